// Scenes of the e-reporting page on a seeded company of the gallery's data
// folder (<folder>/ereporting-donnees), with the SUPER PDP fake for the
// platform's cards. The folder stays behind so that the program can be started
// on it (--donnees=<folder>/ereporting-donnees).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <memory>

#include "Galerie.h"
#include "../support/EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.Clients.h"
#include "Kelto.EReporting.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "PlateformeLocale.h"

namespace {

TkLigne Ligne(double APrix, const char* ANature, double ATaux = 20) {
    TkLigne l;
    l.Designation = QStringLiteral("Prestation");
    l.Quantite = 1;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

qint64 Valider(TkBase& ABase, qint64 AClient, const char* AType, TkDate ADate, const QList<TkLigne>& ALignes, qint64 ACitee = 0) {
    TkFactureSaisie f = NouvelleFacture(QString::fromLatin1(AType));
    f.IdClient = AClient;
    f.IdSerie = SerieDeLAnnee(ABase, 2026);
    f.DateFacture = ADate;
    f.Lignes = ALignes;
    if (ACitee != 0) {
        const TkFactureSaisie citee = LireFacture(ABase, ACitee);
        f.References.append({citee.Numero, citee.DateFacture, ACitee});
    }
    EnregistrerFacture(ABase, f);
    ValiderFacture(ABase, f);
    return f.Id;
}

TkFauxSuperPdp& Faux() {
    static TkFauxSuperPdp faux;
    return faux;
}

void Heure(QDate AJour) {
    const QDateTime t(AJour, QTime(10, 0));
    PoserHorloge([t] { return t; });
}

// The seeded company, once per run: in the decade of 1 to 10 March 2026 a
// sale declared by hand; in the next one a sale of services, its credit
// note, a sale of goods and a payment received, all still to declare.
TkBase& Entreprise() {
    static bool prete = false;
    static QString dossierSeme;
    if (prete && (!BaseOuverte() || DossierImpose != dossierSeme)) {
        // Another scene (a main window) opened or closed its own company since.
        DossierImpose = dossierSeme;
        OuvrirEntreprise();
    }
    if (!prete) {
        prete = true;
        InitialiserHttp();
        // Amounts and dates as a French user sees them.
        PoserReglagesFormat(ReglagesFrancais());
        const QStringList arguments = QCoreApplication::arguments();
        const bool a144 = arguments.value(2) == QLatin1String("--144");
        // Runs of one theme each go side by side: each but the first seeds a folder of its own.
        const bool autreTheme = arguments.value(2) == QLatin1String("--theme") && arguments.value(3) != QLatin1String("0");
        const QString dossier = arguments.value(1, QStringLiteral("galerie")) +
                                (a144          ? QStringLiteral("/ereporting-donnees-144")
                                 : autreTheme ? QStringLiteral("/ereporting-donnees-theme-") + arguments.value(3)
                                              : QStringLiteral("/ereporting-donnees"));
        QDir(dossier).removeRecursively();
        QDir().mkpath(dossier);
        DossierImpose = QDir(dossier).absolutePath();
        dossierSeme = DossierImpose;
        Heure(QDate(2026, 3, 18));
        TkBase& base = CreerEntreprise();
        CompleterEntrepriseExemple(base);
        TkClient p;
        p.Genre = QStringLiteral("PARTICULIER");
        p.Nom = QStringLiteral("Jeanne Martin");
        p.Adresse1 = QStringLiteral("8 rue Haute");
        p.CodePostal = QStringLiteral("35000");
        p.Ville = QStringLiteral("Rennes");
        const qint64 particulier = EnregistrerClient(base, p);
        Valider(base, particulier, "380", TkDate::Encoder(2026, 3, 5), {Ligne(250, "SERVICE")});
        DeclarerALaMain(base, PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), TkDate::Encoder(2026, 3, 5)));
        const qint64 vente = Valider(base, particulier, "380", TkDate::Encoder(2026, 3, 12), {Ligne(100, "SERVICE")});
        Valider(base, particulier, "381", TkDate::Encoder(2026, 3, 13), {Ligne(16.67, "SERVICE")}, vente);
        Valider(base, particulier, "380", TkDate::Encoder(2026, 3, 14), {Ligne(40, "BIEN"), Ligne(10, "BIEN", 5.5)});
        NoterEncaissement(base, vente, TkMontant::DeDouble(60), TkDate::Encoder(2026, 3, 15), QString());

        Faux().Serveur.Router("GET", "/v1.beta/ereportings/preview", [](const TkRequeteRecue& R) {
            const std::string xml =
                R.Parametres().at("kind") == "transaction"
                    ? "<Report><TransactionsReport><Transactions><Date>20260312</Date><CategoryCode>TPS1</CategoryCode>"
                      "<TaxSubtotal><TaxPercent>20</TaxPercent><TaxableAmount>100</TaxableAmount><TaxTotal>20</TaxTotal></TaxSubtotal>"
                      "</Transactions></TransactionsReport></Report>"
                    : "<Report><PaymentsReport><Transactions><Payment><Date>20260315</Date><SubTotals><TaxPercent>20</TaxPercent>"
                      "<Amount>60</Amount></SubTotals></Payment></Transactions></PaymentsReport></Report>";
            return TkReponseFausse(200, xml, "application/xml");
        });
        Faux().Serveur.Router("GET", "/v1.beta/ereportings", [](const TkRequeteRecue&) {
            return TkReponseFausse(
                200,
                R"({"data":[{"id":1,"kind":"transaction","start_period":"2026-03-01","end_period":"2026-03-10","events":[{"status_code":"ppf:ereporting-response-ok","created_at":"2026-03-12T08:00:00Z"}]},)"
                R"({"id":2,"kind":"payment","start_period":"2026-03-01","end_period":"2026-03-20","events":[{"status_code":"ppf:ereporting-rejected","created_at":"2026-03-16T08:00:00Z"}]},)"
                R"({"id":3,"kind":"transaction","start_period":"2026-03-11","end_period":"2026-03-20","events":[{"status_code":"ppf:ereporting-ack","created_at":"2026-03-17T08:00:00Z"}]}],"has_more":false})");
        });
    }
    // Each scene starts with the gallery's own platform addresses.
    ConfigurerPlateformeLocale({Faux().Racine(), QString(), QString(), Faux().Racine()});
    return *BaseOuverte();
}

void Plateforme(bool ASuperPdp) {
    TkBase& base = Entreprise();
    TkReglagesPlateforme r = LireReglagesPlateforme(base);
    r.Code = ASuperPdp ? QStringLiteral("SUPERPDP") : QStringLiteral("MANUEL");
    r.Environnement = QStringLiteral("BAC_A_SABLE");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = ASuperPdp ? QString::fromStdString(Faux().Jetons.ClientId) : QString();
    r.Secret = ASuperPdp ? QString::fromStdString(Faux().Jetons.Secret) : QString();
    EnregistrerReglagesPlateforme(base, r);
}

// The page on the day given, moved back ARetours periods, once its platform read is over.
QImage PeindrePage(QDate AJour, int ARetours, bool ASuperPdp, int AHauteur) {
    Entreprise();
    Plateforme(ASuperPdp);
    Heure(AJour);
    TkPageEReporting page;
    const double e = EchelleDe(&page);
    page.resize(ArrondiPres(1100 * e), ArrondiPres(AHauteur * e));
    page.Activer();
    for (int i = 0; i < ARetours; ++i) page.SurPrecedente();
    const QDeadlineTimer limite(20000);
    while (page.LectureEnCours() && !limite.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = page.grab().toImage();
    PoserHorloge({});
    return image;
}

}  // namespace

QImage SceneEReportingADeclarer() { return PeindrePage(QDate(2026, 3, 18), 0, false, 900); }
QImage SceneEReportingLimitePassee() { return PeindrePage(QDate(2026, 3, 31), 1, false, 900); }
QImage SceneEReportingDeclaree() { return PeindrePage(QDate(2026, 3, 18), 1, true, 1150); }
QImage SceneEReportingPlateforme() { return PeindrePage(QDate(2026, 3, 18), 0, true, 1300); }

// The scenes of this file, in their order.
QList<TkScene> ScenesEReporting() {
    return {{"ereporting-a-declarer", SceneEReportingADeclarer},
            {"ereporting-limite-passee", SceneEReportingLimitePassee},
            {"ereporting-declaree", SceneEReportingDeclaree},
            {"ereporting-plateforme", SceneEReportingPlateforme}};
}
