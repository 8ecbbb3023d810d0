// The gallery's scenes of the invoices page: the register of a company of its
// own (drafts, every state of an issued file, a numbering gap), an issued
// invoice in the editor, the page without a company and with a base that does
// not open. Each scene opens its company and gives the session back as it
// found it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Galerie.h"
#include "../support/EntrepriseExemple.h"
#include "../support/SaisieTests.h"
#include "DonneesExemple.h"
#include "Hote.Horloge.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Emission.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Principale.h"
#include "Kelto.Theme.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"

namespace {

// Fills sample companies in temporary folders, opens one for each scene and returns a grab of the
// invoices page or of the main window. Registre() and Editeur() build their companies on first
// call and keep them in function statics, so later scenes reuse the same databases. DossierImpose
// is the state they share: it names the folder OuvrirEntreprise() works on, and TkAutreDossier
// swaps it for a scene and puts it back. A scene takes its ids from the kept company, opens the
// folder, builds the page and paints it last.
QImage PeindrePage(QWidget& APage) {
    APage.show();
    (void)QTest::qWaitForWindowExposed(&APage);
    QCoreApplication::processEvents();
    return APage.grab().toImage();
}

// The register's company: created once per run.
struct TkRegistreExemple {
    // Belongs to the static instance, so the database outlives the scenes; QTemporaryDir removes
    // the folder when it is destroyed.
    QTemporaryDir Dossier;
    // Overwritten at each call of the emise lambda, so it ends as the id of the last invoice
    // issued, the one at 210.
    qint64 Emise = 0;

    // Works on the open base, so CreerEntrepriseExemple() has to come before BaseOuverte(). The
    // end puts DossierImpose back but does not reopen the earlier company: the caller opens the
    // one it wants, as the scenes do through TkAutreDossier.
    TkRegistreExemple() {
        const QString avant = DossierImpose;
        DossierImpose = Dossier.path();
        const qint64 client = CreerEntrepriseExemple();
        TkBase& base = *BaseOuverte();
        TkClient p = ParticulierExemple();
        const qint64 particulier = EnregistrerClient(base, p);
        const TkDate aujourdhui = Aujourdhui();
        const qint64 serie = SerieDeLAnnee(base, aujourdhui.VersQDate().year());
        // Advanced by each call of facture, also through emise. The twelve calls below run from 1
        // - 14, thirteen days ago, to 12 - 14, two days ago, so adding more than two calls would
        // date an invoice after today.
        int jour = 0;
        const auto facture = [&](qint64 AClient, double APrix) {
            // Oldest first, as a series takes its dates.
            return BrouillonDe(AClient, serie, TkDate::DeQDate(aujourdhui.VersQDate().addDays(++jour - 14)),
                               QStringLiteral("Travaux"), {LigneService(QStringLiteral("Pose de cloisons"), 3, APrix, QStringLiteral("h"))});
        };
        // Returns the value that NoterStatut and NoterEnvoi take further down, and leaves the
        // invoice's own id in Emise, which OuvrirFacture needs. The two ids are not
        // interchangeable.
        const auto emise = [&](double APrix) {
            TkFactureSaisie f = facture(client, APrix);
            const qint64 flux = Emettre(base, f, QStringLiteral("CII"));
            Emise = f.Id;
            return flux;
        };
        TkFactureSaisie vente = facture(particulier, 45);
        ValiderFacture(base, vente);
        const qint64 deposee = emise(120);
        // The result is dropped on purpose of the list: this invoice gets no status, unlike the
        // one before it.
        emise(310);
        // Set between two groups of issues: the invoices at 120 and 310 are issued before the
        // platform is configured, the six that follow after it. Moving this block changes what the
        // register holds.
        TkReglagesPlateforme r = LireReglagesPlateforme(base);
        r.Code = QStringLiteral("SUPERPDP");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QStringLiteral("galerie");
        r.Secret = QStringLiteral("galerie");
        EnregistrerReglagesPlateforme(base, r);
        const qint64 payee = emise(480);
        const qint64 partielle = emise(1250.5);
        const qint64 refusee = emise(95);
        const qint64 rejetee = emise(60);
        const qint64 remise = emise(730);
        emise(210);
        // A number typed two ahead leaves a gap in the series.
        TkFactureSaisie sautee = facture(client, 88);
        // Has to be set before ValiderFacture. With Dernier at 9 the next number would be 10; this
        // one asks for 12, and 10 and 11 stay missing.
        sautee.Numero = FormaterNumero(LireSerie(base, serie), LireSerie(base, serie).Dernier + 3);
        ValiderFacture(base, sautee);
        TkFactureSaisie brouillon = facture(client, 150);
        EnregistrerFacture(base, brouillon);
        TkFactureSaisie brouillon2 = facture(particulier, 35);
        EnregistrerFacture(base, brouillon2);

        NoterStatut(base, deposee, 200, QString(), TkMontant(), false);
        // 1728 is the whole invoice at 20 % VAT: 3 h at 480 make 1440, plus 288. The 1000 noted on
        // the next line is only a part, since 3 h at 1250.50 already make 3751.50 before tax.
        // Changing a price above means changing these amounts.
        NoterStatut(base, payee, 212, QString(), TkMontant::DeEntier(1728), true);
        NoterStatut(base, partielle, 212, QString(), TkMontant::DeEntier(1000), true);
        NoterStatut(base, refusee, 210, QStringLiteral("Prix non convenu"), TkMontant(), false);
        NoterStatut(base, rejetee, 213, QStringLiteral("Destinataire inconnu"), TkMontant(), false);
        // This invoice has a sending reference and no status, which sets it apart from the five
        // above.
        NoterEnvoi(base, remise, QStringLiteral("pdp-730"));
        DossierImpose = avant;
    }
};

// The first call changes the open company while it builds the example. Callers therefore make it
// before TkAutreDossier opens the scene's folder, either on a line of its own or as the
// constructor's argument.
TkRegistreExemple& Registre() {
    static TkRegistreExemple registre;
    return registre;
}

// Opens the company of AFolder for one scene, and the previous one after it.
struct TkAutreDossier {
    QString Avant;
    // Avant is taken in the initialiser list, before the body replaces DossierImpose. The folder
    // must be set before OuvrirEntreprise(), which takes no argument.
    explicit TkAutreDossier(const QString& ADossier) : Avant(DossierImpose) {
        DossierImpose = ADossier;
        OuvrirEntreprise();
    }
    // Locals are destroyed in reverse order, so a page declared after this object is gone before
    // the company changes under it. An empty Avant means that no folder was imposed: the session
    // is then closed rather than opened again.
    ~TkAutreDossier() {
        DossierImpose = Avant;
        if (Avant.isEmpty())
            FermerEntreprise();
        else
            OuvrirEntreprise();
    }
};

// The editor's company: a draft at two VAT rates, a final invoice deducting
// two deposits, an invoice issued three times after two rejections.
struct TkEditeurExemple {
    QTemporaryDir Dossier;
    // Ids of this folder's own database: a scene has to open Dossier before it hands one to
    // OuvrirFacture.
    qint64 DeuxTaux = 0, Finale = 0, TroisEnvois = 0;

    TkEditeurExemple() {
        const QString avant = DossierImpose;
        DossierImpose = Dossier.path();
        const qint64 client = CreerEntrepriseExemple();
        TkBase& base = *BaseOuverte();
        const TkDate aujourdhui = Aujourdhui();
        const qint64 serie = SerieDeLAnnee(base, aujourdhui.VersQDate().year());
        // Only fills the structure, with one line of 12 m² dated today. Saving, validating or
        // issuing is left to the code below, which picks a different one for each example.
        const auto facture = [&](const QString& AType, double APrix, double ATaux) {
            TkFactureSaisie f = NouvelleFacture(AType);
            f.DateFacture = aujourdhui;
            f.IdClient = client;
            f.IdSerie = serie;
            f.Objet = QStringLiteral("Rénovation de la cuisine");
            TkLigne l;
            l.Designation = QStringLiteral("Pose de carrelage");
            l.Quantite = 12;
            l.Unite = QStringLiteral("m²");
            l.PrixNet = APrix;
            l.TauxTva = ATaux;
            l.Nature = QStringLiteral("SERVICE");
            f.Lignes << l;
            return f;
        };
        TkFactureSaisie deux = facture(QStringLiteral("380"), 45, 20);
        // Copied from the first line, so Nature stays the same while the rest is replaced. The
        // total is 12 × 45 = 540 plus 108 of VAT, and 850 plus 46.75, which makes 1544.75:
        // SceneFacturesTotal types that amount, so the two go together.
        TkLigne l = deux.Lignes[0];
        l.Designation = QStringLiteral("Travaux d'isolation");
        l.Quantite = 1;
        l.Unite = QStringLiteral("forfait");
        l.PrixNet = 850;
        l.TauxTva = 5.5;
        deux.Lignes << l;
        DeuxTaux = EnregistrerFacture(base, deux);

        QList<TkReference> acomptes;
        // Each deposit is validated before its reference is built, because the reference carries
        // its number and id. Before tax they make 12 × 50 = 600 and 12 × 25 = 300, against 12 × 90
        // = 1080 on the final invoice, which leaves 180.
        for (double prix : {50.0, 25.0}) {
            TkFactureSaisie a = facture(QStringLiteral("386"), prix, 20);
            ValiderFacture(base, a);
            acomptes << TkReference{a.Numero, a.DateFacture, a.Id};
        }
        TkFactureSaisie finale = facture(QStringLiteral("380"), 90, 20);
        finale.References = acomptes;
        Finale = EnregistrerFacture(base, finale);

        TkFactureSaisie trois = facture(QStringLiteral("380"), 60, 20);
        // The same object goes through Emettre on each pass, and its status is noted before the
        // next one. Passes 0 and 1 get 213 with a reason, pass 2 gets 200 without one.
        for (int i = 0; i < 3; ++i) {
            const qint64 flux = Emettre(base, trois, QStringLiteral("CII"));
            NoterStatut(base, flux, i < 2 ? 213 : 200, i < 2 ? QStringLiteral("Destinataire inconnu") : QString(), TkMontant(),
                        false);
        }
        TroisEnvois = trois.Id;
        DossierImpose = avant;
    }
};

TkEditeurExemple& Editeur() {
    static TkEditeurExemple editeur;
    return editeur;
}

// Called once the scene's company is open. The page comes back activated but not shown, so that a
// scene can still open an invoice or set a text before PeindrePage shows it.
std::unique_ptr<TkPageFactures> Page(const QSize& ATaille = QSize(1180, 760)) {
    auto p = std::make_unique<TkPageFactures>();
    p->resize(ATaille);
    p->AppliquerLangue();
    p->Activer();
    return p;
}

}  // namespace

QImage SceneFacturesRegistre() {
    TkAutreDossier dossier(Registre().Dossier.path());
    auto p = Page();
    // A fixed text, so the hour in the picture does not change from one run to the next.
    p->SetDerniereReleve(QStringLiteral("Relevé aujourd'hui à 10:30 : 2 nouveaux statuts"), false);
    return PeindrePage(*p);
}

QImage SceneFacturesEditeur() {
    const qint64 id = Registre().Emise;
    TkAutreDossier dossier(Registre().Dossier.path());
    auto p = Page();
    p->OuvrirFacture(id);
    return PeindrePage(*p);
}

QImage SceneFacturesSansBase() {
    // Declared before dossier, hence destroyed after it: the session has left the folder by the
    // time it is deleted.
    QTemporaryDir vide;
    TkAutreDossier dossier(vide.path());
    auto p = Page();
    return PeindrePage(*p);
}

QImage SceneFacturesBaseRefusee() {
    const QString abimee = DossierDeScene();
    QString chemin;
    {
        // A real company is created just to learn the path of its file, then closed before the
        // file is overwritten. The end of the block gives the session back its previous company.
        TkAutreDossier dossier(abimee);
        chemin = CreerEntreprise().Chemin();
        FermerEntreprise();
    }
    QFile f(chemin);
    // WriteOnly empties the file first, so nothing of the real base remains, only 4096 letters.
    // The close that follows flushes them before the folder is opened again.
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(4096, 'x'));
    f.close();
    TkAutreDossier dossier(abimee);
    auto p = Page();
    return PeindrePage(*p);
}

QImage SceneFacturesDeuxTaux() {
    const qint64 id = Editeur().DeuxTaux;
    TkAutreDossier dossier(Editeur().Dossier.path());
    auto p = Page();
    p->OuvrirFacture(id);
    return PeindrePage(*p);
}

QImage SceneFacturesAcomptes() {
    const qint64 id = Editeur().Finale;
    TkAutreDossier dossier(Editeur().Dossier.path());
    auto p = Page(QSize(1180, 900));
    p->OuvrirFacture(id);
    return PeindrePage(*p);
}

QImage SceneFacturesTroisEnvois() {
    const qint64 id = Editeur().TroisEnvois;
    TkAutreDossier dossier(Editeur().Dossier.path());
    auto p = Page(QSize(1180, 1000));
    p->OuvrirFacture(id);
    return PeindrePage(*p);
}

// The control of a draft whose company has no IBAN for its transfers.
QImage SceneFacturesControle() {
    const qint64 id = Editeur().DeuxTaux;
    TkAutreDossier dossier(Editeur().Dossier.path());
    TkBase& base = *BaseOuverte();
    TkEntreprise e = LireEntreprise(base);
    const QString iban = e.Iban;
    // The change is saved in the company shared with the other editor scenes, which is why the old
    // value is kept and written back below. It must come before PreparerEmission, whose result is
    // displayed.
    e.Iban.clear();
    EnregistrerEntreprise(base, e);
    auto p = Page();
    p->OuvrirFacture(id);
    TkFactureSaisie f = p->Facture();
    p->AfficherControle(PreparerEmission(base, f));
    const QImage image = PeindrePage(*p);
    // Read again so that only the IBAN is put back and other fields keep what the base holds now.
    // The picture is already taken.
    e = LireEntreprise(base);
    e.Iban = iban;
    EnregistrerEntreprise(base, e);
    return image;
}

// The narrow editor: its toolbar folds to glyphs, the issue button last.
QImage SceneFacturesEtroit(int ALargeur) {
    const qint64 id = Editeur().DeuxTaux;
    TkAutreDossier dossier(Editeur().Dossier.path());
    auto p = Page(QSize(ALargeur, 700));
    p->OuvrirFacture(id);
    return PeindrePage(*p);
}
QImage SceneFacturesEtroit1() { return SceneFacturesEtroit(640); }
QImage SceneFacturesEtroit2() { return SceneFacturesEtroit(420); }

// ---------------------------------------------------------------- the main window on the invoices page

namespace {
// The main window as the program opens it on the invoices page (no status
// fetch), on the company of AFolder, in the theme being painted, ALargeur ×
// AHauteur at 96 DPI, a newer version announced when given.
QImage FenetreSurLesFactures(const QString& ADossier, int ALargeur, int AHauteur, const QString& AVersion = QString()) {
    TkAutreDossier dossier(ADossier);
    // Written before the window is built, so that a theme left in the settings cannot differ from
    // the one being painted.
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Theme"), CleDuTheme(ThemeCourant));
    const QStringList arguments = Arguments();
    // Set before the window is constructed and put back once it is destroyed, at the end of the
    // inner block, since the arguments are shared by the whole program.
    PoserArguments({QStringLiteral("--page=1"), QStringLiteral("--sansreleve")});
    QImage image;
    {
        TkFormPrincipale f;
        const float e = static_cast<float>(EchelleDe(&f));
        // The sizes are given for 96 DPI: at a scale of 1.25, 1280 × 820 becomes 1600 × 1025.
        f.resize(ArrondiPres(ALargeur * e), ArrondiPres(AHauteur * e));
        f.show();
        (void)QTest::qWaitForWindowExposed(&f);
        // The cast gives null when the current page is another one, and the text is then skipped.
        if (auto* p = dynamic_cast<TkPageFactures*>(f.PageCourante()))
            p->SetDerniereReleve(QStringLiteral("Relevé aujourd'hui à 10:30 : 2 nouveaux statuts"), false);
        QCoreApplication::processEvents();
        FinirVerificationMiseAJour();
        if (!AVersion.isEmpty()) f.Entete()->SetNouvelleVersion(AVersion);
        image = f.grab().toImage();
    }
    PoserArguments(arguments);
    return image;
}
}  // namespace

QImage SceneCadreSansEntreprise() {
    QTemporaryDir vide;
    return FenetreSurLesFactures(vide.path(), 1280, 820);
}

QImage SceneCadreBaseRefusee() {
    const QString abimee = DossierDeScene();
    QString chemin;
    {
        TkAutreDossier dossier(abimee);
        chemin = CreerEntreprise().Chemin();
        FermerEntreprise();
    }
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(4096, 'x'));
    f.close();
    // The block above has already restored the session, so the damaged file is met when
    // FenetreSurLesFactures opens the folder.
    return FenetreSurLesFactures(abimee, 1280, 820);
}

// The register at the window's narrowest, the header compact with a newer version announced.
QImage SceneCadreEtroit() { return FenetreSurLesFactures(Registre().Dossier.path(), 900, 640, QStringLiteral("1.2")); }
// The confirmation of the total before an issue, with its three formats: the
// box the page asks for, shown as the user sees it.
QImage SceneFacturesTotal() {
    const qint64 id = Editeur().DeuxTaux;
    TkAutreDossier dossier(Editeur().Dossier.path());
    auto p = Page();
    p->OuvrirFacture(id);
    TkQuestion question;
    // Stands in for the user: it copies the question and answers no, so the shared draft is not
    // issued and stays usable by the other scenes.
    PoserRepondeur([&question](TkQuestion& AQuestion) {
        question = AQuestion;
        return false;
    });
    p->SurEmettre();
    // Removed before the function ends, because the lambda holds a reference to the local
    // question.
    PoserRepondeur({});
    // The box is built anew from the copied question, since the answering function took the place
    // of the one on screen.
    const auto boite = TkDialogue::Creer(question.Titre, question.Message, question.Oui, question.Non, question.Danger,
                                         question.Options, question.Choix);
    boite->AjouterChamps(question.Libelles, {QStringLiteral("1 544,75")});
    boite->show();
    const QImage image = boite->grab().toImage();
    boite->hide();
    return image;
}

// The scenes of this file, in their order.
QList<TkScene> ScenesFactures() {
    return {{"factures-registre", SceneFacturesRegistre},
            {"factures-editeur", SceneFacturesEditeur},
            {"factures-sans-base", SceneFacturesSansBase},
            {"factures-base-refusee", SceneFacturesBaseRefusee},
            {"cadre-sans-entreprise", SceneCadreSansEntreprise},
            {"cadre-base-refusee", SceneCadreBaseRefusee},
            {"cadre-etroit", SceneCadreEtroit},
            {"factures-deux-taux", SceneFacturesDeuxTaux},
            {"factures-acomptes", SceneFacturesAcomptes},
            {"factures-trois-envois", SceneFacturesTroisEnvois},
            {"factures-controle", SceneFacturesControle},
            {"factures-etroit-1", SceneFacturesEtroit1},
            {"factures-etroit-2", SceneFacturesEtroit2},
            {"factures-total", SceneFacturesTotal}};
}
