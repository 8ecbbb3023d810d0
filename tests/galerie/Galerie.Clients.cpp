// The gallery's scenes of the company directory window and of the clients
// page, the page on a company of its own in a temporary data folder.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Galerie.h"
#include "../support/EntrepriseExemple.h"
#include "Hote.Horloge.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"

namespace {

// Builds one directory entry of the results scene. The SIREN is fixed, so each ASiret passed must
// begin with 732829320, as 73282932000074 does. Only the head office gets an Enseigne; the others
// get a null string. Address and town are read as UTF-8 so that accents survive, while the digits
// need only Latin-1.
TkEtablissementAnnuaire Etablissement(const char* ASiret, bool ASiege, bool AActif, const char* AAdresse,
                                      const char* ACodePostal, const char* AVille) {
    TkEtablissementAnnuaire e;
    // Fields not assigned below keep the state Vider leaves.
    e.Vider();
    e.Siren = QStringLiteral("732829320");
    e.Siret = QString::fromLatin1(ASiret);
    e.EstSiege = ASiege;
    e.Actif = AActif;
    e.RaisonSociale = QStringLiteral("ATELIER ORV");
    e.Enseigne = ASiege ? QStringLiteral("ORV STUDIO") : QString();
    e.Adresse = QString::fromUtf8(AAdresse);
    e.CodePostal = QString::fromLatin1(ACodePostal);
    e.Ville = QString::fromUtf8(AVille);
    return e;
}

// Shows the window and runs the pending events before grabbing it, so that layouts and first
// paints are done. The result of the wait is dropped: after a timeout the picture is taken all the
// same.
QImage Peindre(QWidget& AFenetre) {
    AFenetre.show();
    (void)QTest::qWaitForWindowExposed(&AFenetre);
    QCoreApplication::processEvents();
    return AFenetre.grab().toImage();
}

// The company of the page scenes: created once per run, with clients of each
// kind and addresses in their three states.
struct TkSociete {
    QTemporaryDir Dossier;
    qint64 Entreprise = 0, Particulier = 0, Public = 0;

    // Dossier is a member, so it already exists when the body runs. DossierImpose must point at it
    // before CreerEntreprise, or the company would be created in whichever folder was set last.
    TkSociete() {
        DossierImpose = Dossier.path();
        TkBase& base = CreerEntreprise();
        CompleterEntrepriseExemple(base);
        TkClient c = ClientExemple();
        Entreprise = EnregistrerClient(base, c);
        TkEntreeAnnuaire compta{QStringLiteral("542107651_COMPTA"), QStringLiteral("0225"), true, QString()};
        TkEntreeAnnuaire achats{QStringLiteral("542107651_ACHATS"), QStringLiteral("0225"), false, QString()};
        EnregistrerAnnuaireFe(base, Entreprise, {compta, achats});
        AjouterAdresseFe(base, Entreprise, QStringLiteral("SIRET"), QStringLiteral("542107651_54210765100011"),
                         QStringLiteral("Siège"), false, QStringLiteral("SAISIE"));
        TkClient p = ParticulierExemple();
        p.Courriel = QStringLiteral("jeanne.martin@exemple.fr");
        Particulier = EnregistrerClient(base, p);
        // Starts from the same example as the first client; the kind, name and SIREN are changed
        // so that the two stay distinct on the page.
        TkClient a = ClientExemple();
        a.Genre = QStringLiteral("PUBLIC");
        a.Nom = QStringLiteral("Mairie de Lorient");
        a.Siren = QStringLiteral("732829320");
        Public = EnregistrerClient(base, a);
    }
};

// The company of the page scenes, open again when another scene (of this
// theme or of the one before) has closed it or opened its own.
TkSociete& Societe() {
    // Built on the first call and kept until the program ends, so the ids read from it stay valid
    // from one scene to the next.
    static TkSociete societe;
    if (!BaseOuverte() || DossierImpose != societe.Dossier.path()) {
        DossierImpose = societe.Dossier.path();
        OuvrirEntreprise();
    }
    return societe;
}

// Returns the page activated but not shown; Peindre shows it. Activer runs here, so the company
// must be opened, or closed on purpose, before this call.
std::unique_ptr<TkPageClients> Page() {
    auto p = std::make_unique<TkPageClients>();
    p->resize(1180, 900);
    p->AppliquerLangue();
    p->Activer();
    return p;
}

// Selects a client as the page's list would. The list is looked up by its object name, so renaming
// FListe in the page breaks the scenes that use this.
void Montrer(TkPageClients& APage, qint64 AId) {
    auto* liste = APage.findChild<TkListe*>(QStringLiteral("FListe"));
    liste->ChoisirId(AId);
    // The handler is called by hand so that the form follows the selection without a real click.
    if (liste->OnChoix) liste->OnChoix(liste);
}

}  // namespace

QImage SceneAnnuaireResultats() {
    auto f = TkFenetreAnnuaire::Creer(QStringLiteral("Atelier Orv"), QStringLiteral("75"), QString());
    // The box is clicked before the results are handed over, so they arrive with its new state in
    // place. The second of the three establishments is the inactive one.
    QTest::mouseClick(f->findChild<TkCase*>(QStringLiteral("FFermes")), Qt::LeftButton);
    f->FinRecherche({Etablissement("73282932000074", true, true, "12 RUE DE LA PAIX\r\nBATIMENT B", "75002", "PARIS"),
                     Etablissement("73282932000082", false, false, "ZI DES PINS, LOT 4", "69007", "LYON"),
                     Etablissement("73282932000090", false, true, "3 QUAI DU PORT", "13002", "MARSEILLE")},
                    QString(), QString(), false);
    return Peindre(*f);
}

QImage SceneAnnuaireErreur() {
    auto f = TkFenetreAnnuaire::Creer(QStringLiteral("Atelier Orv"), QString(), QString());
    // An empty list with a message in the third argument and true in the last: the failed outcome,
    // where the results scene passes empty strings and false.
    f->FinRecherche({}, QString(), QStringLiteral("L'annuaire des entreprises a refusé la demande (code 500)."), true);
    return Peindre(*f);
}

QImage SceneAnnuaireRecherche() {
    auto f = TkFenetreAnnuaire::Creer(QStringLiteral("Atelier Orv"), QStringLiteral("75002"), QString());
    // The bar at a fixed moment of the search, not at the time the painting took.
    quint64 maintenant = 0;
    // The counter reads a local by reference, so it must be taken away before this function
    // returns.
    PoserCompteur([&maintenant] { return maintenant; });
    auto* activite = f->findChild<TkActivite*>(QStringLiteral("FActivite"));
    activite->Demarrer(QStringLiteral("Recherche dans l'annuaire des entreprises…"));
    // Moved on after Demarrer, which saw 0: the bar is painted as if 400 had elapsed, however long
    // the window takes to appear.
    maintenant = 400;
    const QImage image = Peindre(*f);
    activite->Arreter();
    PoserCompteur(nullptr);
    return image;
}

QImage SceneClientsEntreprise() {
    const qint64 id = Societe().Entreprise;
    auto p = Page();
    Montrer(*p, id);
    // The addresses and their states, at the foot of the form.
    p->findChild<TkDefilement*>(QStringLiteral("FDefil"))->Montrer(p->findChild<TkValeur*>(QStringLiteral("FInfoAdresses")));
    return Peindre(*p);
}

QImage SceneClientsParticulier() {
    const qint64 id = Societe().Particulier;
    auto p = Page();
    Montrer(*p, id);
    return Peindre(*p);
}

QImage SceneClientsPublic() {
    const qint64 id = Societe().Public;
    auto p = Page();
    Montrer(*p, id);
    return Peindre(*p);
}

QImage SceneClientsAvis() {
    Societe();
    auto p = Page();
    // A SIREN has nine digits and the one typed has eight, so Enregistrer is given a form with
    // something to report.
    p->Nouveau();
    p->findChild<TkChamp*>(QStringLiteral("FNom"))->SetTexte(QStringLiteral("Scierie du Blavet"));
    p->findChild<TkChamp*>(QStringLiteral("FSiren"))->SetTexte(QStringLiteral("5421 0765"));
    p->Enregistrer();
    return Peindre(*p);
}

QImage SceneClientsSansBase() {
    // Makes sure DossierImpose is the shared company's folder before closing it, so that the
    // OuvrirEntreprise at the end reopens that same company for later scenes.
    Societe();
    FermerEntreprise();
    // Declared outside the block so that it survives the page, which is destroyed before the
    // company opens again.
    QImage image;
    {
        auto p = Page();
        image = Peindre(*p);
    }
    OuvrirEntreprise();
    return image;
}

// The scenes of this file, in their order.
QList<TkScene> ScenesClients() {
    return {{"annuaire-resultats", SceneAnnuaireResultats},
            {"annuaire-erreur", SceneAnnuaireErreur},
            {"annuaire-recherche", SceneAnnuaireRecherche},
            {"clients-entreprise", SceneClientsEntreprise},
            {"clients-particulier", SceneClientsParticulier},
            {"clients-public", SceneClientsPublic},
            {"clients-avis", SceneClientsAvis},
            {"clients-sans-base", SceneClientsSansBase}};
}
