// The incident windows: the error window, the report window and the request
// window, in the support windows' own dark palette and in a palette taken from
// the current theme, the main window's.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Galerie.h"
#include "Hote.Horloge.h"
#include "Kelto.Principale.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"

namespace {

// The set-up and palette of a scene, put back afterwards; requests count in
// a folder of their own.
struct TkDecor {
    // The two member initialisers run before the constructor's body, so they hold the set-up in
    // force before the scene replaces it.
    TkConfigIncidents Avant = ConfigIncidents();
    TkCouleursAPropos AvantCouleurs = CouleursIncidents();
    // Members are destroyed after the destructor's body: the earlier set-up is back before this
    // folder is removed.
    QTemporaryDir Attente;
    explicit TkDecor(bool ATheme, int ADemandesFaites = 0) {
        TkConfigIncidents c;
        c.Produit = QStringLiteral("Orv Ledra");
        c.Version = QStringLiteral("1.1.3");
        // Both addresses are on the local machine, so a scene does not reach a real support
        // service.
        c.Adresse = QStringLiteral("http://127.0.0.1:9/support/incident/");
        c.AdresseCode = QStringLiteral("http://127.0.0.1:9/support/code/");
        c.DossierAttente = Attente.path();
        DefinirConfigIncidents(c);
        DefinirCouleursIncidents(ATheme ? TkFormPrincipale::CouleursAPropos() : CouleursAProposParDefaut());
        // With zero no file is written and the folder stays empty. Otherwise the count is dated
        // today by MaintenantLocal(), in the key=value lines of the file, before the scene builds
        // its window.
        if (ADemandesFaites > 0) {
            QFile f(Attente.path() + QStringLiteral("/demandes.txt"));
            if (f.open(QIODevice::WriteOnly))
                f.write((QStringLiteral("jour=") + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral("\r\nfaites=%1\r\n").arg(ADemandesFaites))
                            .toUtf8());
        }
    }
    ~TkDecor() {
        DefinirCouleursIncidents(AvantCouleurs);
        DefinirConfigIncidents(Avant);
        // Automatic sending has no saved copy here: Erreur switches it as it needs, and each scene
        // leaves it off for the next.
        DefinirEnvoiAutomatiqueIncidents(false);
    }
};

// The reference and the build are fixed, so that the pictures do not vary with the run. The class,
// message and stack are filled for an exception only; ALignes sets the length of the attached
// journal, and 0 leaves it empty.
TkIncident Exemple(TkGenreIncident AGenre, int ALignes) {
    TkIncident r = NouvelIncident(AGenre);
    r.Id = QStringLiteral("20261214-093005-0A1B2C3D");
    r.Construction = QStringLiteral("675D4A2B");
    if (AGenre == TkGenreIncident::giException) {
        r.Classe = QStringLiteral("EkBase");
        r.Message = QStringLiteral("La facture F-2026-0042 n'a pas pu être enregistrée : la base est verrouillée par un autre programme.");
        r.Pile = {QStringLiteral("orv-ledra+0x0012AB40"), QStringLiteral("orv-ledra+0x00098C11"), QStringLiteral("libc.so.6+0x00027249")};
    }
    r.Fil = {QStringLiteral("09:29:58  page factures"), QStringLiteral("09:30:01  enregistrer")};
    r.Contexte.Ecran = QStringLiteral("TkPageFactures");
    QStringList journal;
    // The minutes wrap at 60 while the invoice number goes on: i = 0 gives 09:00 and F-2026-0001,
    // i = 61 gives 09:01 and F-2026-0062.
    for (int i = 0; i < ALignes; ++i)
        journal << QStringLiteral("2026-12-14 09:%1:00  Facture F-2026-%2 ouverte").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i + 1, 4, 10, QLatin1Char('0'));
    r.Contexte.Annexe = journal.join(QStringLiteral("\r\n"));
    return r;
}

// The window stays open and belongs to the caller; Demande relies on this to click in it after the
// call.
QImage Montrer(QWidget& AFenetre) {
    AFenetre.show();
    (void)QTest::qWaitForWindowExposed(&AFenetre);
    return AFenetre.grab().toImage();
}

QImage Erreur(bool ATheme, bool AAutomatique) {
    // Declared before the window, so the set-up is in place when the window is built and is
    // restored after it is gone.
    TkDecor decor(ATheme);
    DefinirEnvoiAutomatiqueIncidents(AAutomatique);
    TkFenetreErreur f(nullptr, Exemple(TkGenreIncident::giException, 0));
    return Montrer(f);
}

QImage Signaler(bool ATheme, bool AEnvoye) {
    TkDecor decor(ATheme);
    // 120 journal lines make the long report, 4 are enough for the one already sent.
    TkFenetreSignaler f(nullptr, Exemple(TkGenreIncident::giException, AEnvoye ? 4 : 120));
    f.Courriel()->setText(QStringLiteral("marie@exemple.fr"));
    f.Phrase()->setText(QStringLiteral("J'enregistrais une facture"));
    if (AEnvoye) {
        TkResultatEnvoi r;
        r.Issue = TkIssueEnvoi::ieEnvoye;
        r.Numero = QStringLiteral("I-1042");
        // Nothing is sent in this scene: the button is hidden by hand and a made-up result is
        // handed to the window.
        f.BoutonEnvoyer()->hide();
        f.MontrerResultat(r);
    } else {
        f.Case()->SetCochee(true);
    }
    return Montrer(f);
}

// The request window with the example's reference: a new request draws the
// end of its reference by chance.
struct TkDemandeExemple : TkFenetreDemande {
    TkDemandeExemple(TkGenreIncident AGenre) : TkFenetreDemande(nullptr, {}, AGenre) {
        FIncident.Id = QStringLiteral("20261214-093005-0A1B2C3D");
    }
};

// AEtat chooses the scene: 0 the code being asked for, 1 the daily limit reached, 2 the preview of
// an idea. The first two return the request window itself, the last one the window that opens over
// it.
QImage Demande(bool ATheme, int AEtat) {
    // For state 1 the file already counts DemandesParJourMax requests today; the other states
    // start with one.
    TkDecor decor(ATheme, AEtat == 1 ? DemandesParJourMax : 1);
    TkDemandeExemple f(AEtat == 2 ? TkGenreIncident::giEvolution : TkGenreIncident::giQuestion);
    f.Courriel()->setText(QStringLiteral("marie@exemple.fr"));
    if (AEtat == 0) {
        f.Texte()->setPlainText(QStringLiteral("Comment exporter le registre des factures vers un tableur ?"));
        f.MontrerCode();
        f.Code()->setText(QStringLiteral("4821"));
        f.MontrerEtat(QStringLiteral("Un code à 6 chiffres vient d'être envoyé à marie@exemple.fr, valable 15 minutes : entrez-le à "
                                     "droite de votre e-mail, puis cliquez sur Envoyer."),
                      true);
        return Montrer(f);
    }
    if (AEtat == 1) {
        f.Texte()->setPlainText(QStringLiteral("L'aperçu de la facture reste vide."));
        return Montrer(f);
    }
    // The preview of an idea, over its request window.
    f.Texte()->setPlainText(QStringLiteral("Pouvoir envoyer la facture par e-mail directement depuis la liste."));
    // The picture is dropped: the call serves to show the window, so that its button can be
    // clicked.
    Montrer(f);
    QImage apercu;
    // Taken once the preview's own loop runs, however long it takes to come.
    QTimer sonde;
    sonde.setInterval(5);
    // The click below does not return while the preview runs its own loop, so the picture has to
    // be taken from a timer that this loop serves.
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        if (auto* a = qobject_cast<TkFenetreIncident*>(QApplication::activeModalWidget())) {
            // Stopped first, because waiting for the window runs events and the timer could fire
            // again inside its own handler.
            sonde.stop();
            (void)QTest::qWaitForWindowExposed(a);
            apercu = a->grab().toImage();
            // Ends the preview's loop, which lets mouseClick return with apercu filled.
            a->close();
        }
    });
    sonde.start();
    QTest::mouseClick(f.BoutonVoir(), Qt::LeftButton);
    return apercu;
}

}  // namespace

// The scene table takes functions without parameters, so each of these fixes one combination of
// palette and state.
QImage SceneErreur() { return Erreur(false, false); }
QImage SceneErreurAutomatique() { return Erreur(false, true); }
QImage SceneSignalerLong() { return Signaler(false, false); }
QImage SceneSignalerEnvoye() { return Signaler(false, true); }
QImage SceneDemandeCode() { return Demande(false, 0); }
QImage SceneDemandeLimite() { return Demande(false, 1); }
QImage SceneDemandeApercu() { return Demande(false, 2); }
QImage SceneErreurTheme() { return Erreur(true, false); }
QImage SceneErreurAutomatiqueTheme() { return Erreur(true, true); }
QImage SceneSignalerLongTheme() { return Signaler(true, false); }
QImage SceneSignalerEnvoyeTheme() { return Signaler(true, true); }
QImage SceneDemandeCodeTheme() { return Demande(true, 0); }
QImage SceneDemandeLimiteTheme() { return Demande(true, 1); }
QImage SceneDemandeApercuTheme() { return Demande(true, 2); }

// The scenes of this file, in their order.
QList<TkScene> ScenesIncidents() {
    return {{"erreur", SceneErreur},
            {"erreur-automatique", SceneErreurAutomatique},
            {"signaler-long", SceneSignalerLong},
            {"signaler-envoye", SceneSignalerEnvoye},
            {"demande-code", SceneDemandeCode},
            {"demande-limite", SceneDemandeLimite},
            {"demande-apercu", SceneDemandeApercu},
            {"erreur-theme", SceneErreurTheme},
            {"erreur-automatique-theme", SceneErreurAutomatiqueTheme},
            {"signaler-long-theme", SceneSignalerLongTheme},
            {"signaler-envoye-theme", SceneSignalerEnvoyeTheme},
            {"demande-code-theme", SceneDemandeCodeTheme},
            {"demande-limite-theme", SceneDemandeLimiteTheme},
            {"demande-apercu-theme", SceneDemandeApercuTheme}};
}
