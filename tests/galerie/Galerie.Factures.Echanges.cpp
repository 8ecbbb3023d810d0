// The gallery's scenes of the invoices page's exchanges with the platform,
// played against a local fake SUPER PDP: the editor's notice after a control
// at the platform (accepted, and rules failing), and the register's fetch
// line after a failed status fetch. Each scene puts the platform
// configuration and the open company back as it found them.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "Galerie.h"
#include "../support/EntrepriseExemple.h"
#include "../support/SaisieTests.h"
#include "DonneesExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Kelto.Emission.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"
#include "PlateformeLocale.h"

namespace {

TkFauxSuperPdp& Faux() {
    static TkFauxSuperPdp faux;
    return faux;
}

// The company of these scenes, once per run: linked to the fake platform,
// with a draft and an issued invoice.
struct TkEchangesExemple {
    QTemporaryDir Dossier;
    qint64 Brouillon = 0;

    TkEchangesExemple() {
        const QString avant = DossierImpose;
        DossierImpose = Dossier.path();
        const qint64 client = CreerEntrepriseExemple();
        TkBase& base = *BaseOuverte();
        ReglerPlateforme(base, QStringLiteral("SUPERPDP"), QString::fromStdString(Faux().Jetons.ClientId),
                         QString::fromStdString(Faux().Jetons.Secret), QStringLiteral("BAC_A_SABLE"));
        const TkDate aujourdhui = Aujourdhui();
        const auto facture = [&](double APrix) {
            return BrouillonDe(client, SerieDeLAnnee(base, aujourdhui.VersQDate().year()), aujourdhui,
                               QStringLiteral("Rénovation de la cuisine"),
                               {LigneService(QStringLiteral("Pose de carrelage"), 12, APrix, QStringLiteral("m²"))});
        };
        TkFactureSaisie emise = facture(60);
        NoterEnvoi(base, Emettre(base, emise, QStringLiteral("CII")), QStringLiteral("4711"));
        TkFactureSaisie brouillon = facture(45);
        Brouillon = EnregistrerFacture(base, brouillon);
        DossierImpose = avant;
    }
};

TkEchangesExemple& Exemple() {
    static TkEchangesExemple exemple;
    return exemple;
}

// The scene's company and the fake platform, for the time of one scene.
struct TkScenePlateforme {
    QString Avant;
    TkConfigurationPlateforme Configuration;
    TkScenePlateforme() : Avant(DossierImpose), Configuration(ConfigurationPlateforme()) {
        Exemple();
        ConfigurerPlateformeLocale({Faux().Racine(), QString(), QString(), Faux().Racine()});
        DossierImpose = Exemple().Dossier.path();
        OuvrirEntreprise();
    }
    ~TkScenePlateforme() {
        OublierPlateformeLocale();
        PoserConfigurationPlateforme(Configuration, true);
        DossierImpose = Avant;
        if (Avant.isEmpty())
            FermerEntreprise();
        else
            OuvrirEntreprise();
    }
};

std::unique_ptr<TkPageFactures> Page() {
    auto p = std::make_unique<TkPageFactures>();
    p->resize(1180, 760);
    p->AppliquerLangue();
    p->Activer();
    p->show();
    (void)QTest::qWaitForWindowExposed(p.get());
    return p;
}

// Runs the event loop until the page's exchanges are over.
QImage Peindre(TkPageFactures& APage) {
    const QDeadlineTimer limite(20000);
    while ((APage.ControleEnCours() || APage.ReleveEnCours()) && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return APage.grab().toImage();
}

QImage Controle(bool AValide) {
    TkScenePlateforme scene;
    if (AValide) Faux().Serveur.Repondre("POST", "/v1.beta/validation_reports", {200, R"({"data":[{"is_valid":true}]})"});
    auto p = Page();
    p->OuvrirFacture(Exemple().Brouillon);
    p->SurControlerPdp();
    return Peindre(*p);
}

}  // namespace

QImage SceneFacturesControlePdp() { return Controle(true); }
QImage SceneFacturesControlePdpEchecs() { return Controle(false); }

QImage SceneFacturesReleveEchec() {
    TkScenePlateforme scene;
    Faux().Panne("GET", "/v1.beta/invoice_events", TkPanne::Erreur500);
    auto p = Page();
    p->Relever(false);
    return Peindre(*p);
}

// The scenes of this file, in their order.
QList<TkScene> ScenesFacturesEchanges() {
    return {{"factures-controle-pdp", SceneFacturesControlePdp},
            {"factures-controle-pdp-echecs", SceneFacturesControlePdpEchecs},
            {"factures-releve-echec", SceneFacturesReleveEchec}};
}
