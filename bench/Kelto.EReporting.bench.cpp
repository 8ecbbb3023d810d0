// The sending of an e-reporting period, item by item, against the local fake
// of the platform.
//
// A company of LEDRA_BENCH_VENTES sales to private persons in one month
// (default 1,000) is built once; each run puts a copy of it in place, opens
// it as the current company and sends the month through the page's own way
// (EnvoyerEtNoterER), each sale in a request of its own, with its mark and
// its answer written in the base. Measured per sale, against its peer: the
// same requests to the same fake with nothing written, the floor any send
// must pay. The two run in turns (LEDRA_BENCH_TOURS); the median of the
// turns' ratios is what the marks and the answers cost.
//
// The fake lives in the tests' folder: this benchmark is built with the
// tests (LEDRA_TESTS=ON), and says so otherwise.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "RapportTemps.h"

#ifdef LEDRA_BANC_FAUX
#include "FauxSuperPdp.h"
#include "Kelto.Clients.h"
#include "Kelto.EReporting.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.FE.Plateforme.h"
#include "PlateformeLocale.h"

namespace {

int NombreVentes = 1000;
std::unique_ptr<QTemporaryDir> Dossier;
std::unique_ptr<TkFauxSuperPdp> Faux;
TkPeriodeER Periode;  // March 2026
QString Modele;  // the company's base, nothing declared
QString Chemin;  // where the current company's base is put for each run
// A send that notes its answers alone takes about 1.4× its bare requests
// (1.1 to 1.8 on a loaded machine, in memory or on disk); the marks written
// before the items leave may add a fifth at most.
constexpr double ObjectifEnvoi = 1.7;

TkReglagesPlateforme Reglages(TkBase& ABase) {
    TkReglagesPlateforme r = LireReglagesPlateforme(ABase);
    r.Code = QStringLiteral("SUPERPDP");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QString::fromStdString(Faux->Jetons.ClientId);
    r.Secret = QString::fromStdString(Faux->Jetons.Secret);
    return r;
}

void Preparer() {
    TkBase& base = CreerEntreprise();
    Chemin = base.Chemin();
    TkEntreprise e = LireEntreprise(base);
    e.RegimeTva = QStringLiteral("REEL_MENSUEL");
    e.RaisonSociale = QStringLiteral("Atelier Orv");
    e.Siren = QStringLiteral("732829320");
    e.TvaIntra = QStringLiteral("FR44732829320");
    EnregistrerEntreprise(base, e);
    TkClient p;
    p.Genre = QStringLiteral("PARTICULIER");
    p.Nom = QStringLiteral("Jeanne Martin");
    p.Adresse1 = QStringLiteral("8 rue Haute");
    p.CodePostal = QStringLiteral("35000");
    p.Ville = QStringLiteral("Rennes");
    const qint64 client = EnregistrerClient(base, p);
    const qint64 serie = SerieDeLAnnee(base, 2026);
    TkReglagesPlateforme r = Reglages(base);
    EnregistrerReglagesPlateforme(base, r);
    for (int fait = 0; fait < NombreVentes;) {
        TkTransaction t(base);
        for (int n = 0; n < 250 && fait < NombreVentes; ++n, ++fait) {
            TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
            f.IdClient = client;
            f.IdSerie = serie;
            f.DateFacture = TkDate::Encoder(2026, 3, 12);
            TkLigne l;
            l.Designation = QStringLiteral("Réglage de porte");
            l.Quantite = 1;
            l.PrixNet = 40 + fait % 7;
            l.TauxTva = 20;
            l.Nature = QStringLiteral("SERVICE");
            f.Lignes << l;
            EnregistrerFacture(base, f);
            ValiderFacture(base, f);
        }
        t.Valider();
    }
    FermerEntreprise();
    Modele = Dossier->path() + QStringLiteral("/modele.sqlite");
    QFile::copy(Chemin, Modele);
    // What the workstation keeps of the base goes back with it: the copy is
    // the base last seen, not an older one.
    QFile::copy(FichierReglages(), Modele + QStringLiteral(".ini"));
}

// The page's send of the month, from a base where nothing is declared.
void Envoi(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        QFile::remove(Chemin);
        QFile::copy(Modele, Chemin);
        QFile::remove(FichierReglages());
        QFile::copy(Modele + QStringLiteral(".ini"), FichierReglages());
        OuvrirEntreprise();
        // The integrity check that an opening starts is the start's, not the send's.
        while (EtatVerification() == TkEtatVerification::evEnCours) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        TkBase& base = *BaseOuverte();
        const TkEnvoiER plan = PreparerEnvoiER(base, Periode);
        const TkReglagesPlateforme reglages = Reglages(base);
        int notes = -1;
        QString erreur;
        QElapsedTimer chrono;
        chrono.start();
        EnvoyerEtNoterER(base, reglages, plan, [&](const TkEnvoiER& AEnvoi, int ANotes) {
            notes = ANotes;
            erreur = AEnvoi.Erreur;
        });
        while (notes < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        AEtat.SetIterationTime(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
        if (notes != NombreVentes)
            AEtat.SkipWithError(QStringLiteral("%1 of %2 sales recorded: %3").arg(notes).arg(plan.Nombre()).arg(erreur).toStdString().c_str());
        FermerEntreprise();
    }
    AEtat.SetItemsProcessed(AEtat.iterations() * NombreVentes);
}

// The peer: the same requests, one sale each, to the same fake, with nothing
// written anywhere.
void Requetes(benchmark::State& AEtat) {
    TkVenteDeclaree v;
    v.Date = TkDate::Encoder(2026, 3, 12);
    v.Categorie = QStringLiteral("TPS1");
    v.Devise = QStringLiteral("EUR");
    TkFeTva t;
    t.Categorie = QStringLiteral("S");
    t.Taux = 20;
    t.Base = DeCentimes(4000);
    t.Montant = DeCentimes(800);
    v.Tva << t;
    OuvrirEntreprise();
    const TkReglagesPlateforme reglages = Reglages(*BaseOuverte());
    FermerEntreprise();
    for (auto _ : AEtat) {
        QElapsedTimer chrono;
        chrono.start();
        const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(reglages);
        client->DeclarerRegimeTva(QStringLiteral("monthly"), false);
        for (int i = 0; i < NombreVentes; ++i) benchmark::DoNotOptimize(client->DeclarerVentes({v}));
        AEtat.SetIterationTime(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
    }
    AEtat.SetItemsProcessed(AEtat.iterations() * NombreVentes);
}

class TkRapport : public TkRapportTemps {
    void Resumer() override {
        const QString envoi = QStringLiteral("Envoi/iterations:1/manual_time");
        const QString requetes = QStringLiteral("Requetes/iterations:1/manual_time");
        if (TempsMedian(envoi) > 0 && TempsMedian(requetes) > 0)
            std::printf("\nE-reporting of %d sales (median of the turns)   send %.3f ms per sale   requests alone %.3f ms per sale\n",
                        NombreVentes, TempsMedian(envoi) / NombreVentes, TempsMedian(requetes) / NombreVentes);
        RatioObjectif("send / requests alone, per sale", envoi, requetes, ObjectifEnvoi);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (const int n = qEnvironmentVariableIntValue("LEDRA_BENCH_VENTES"); n > 0) NombreVentes = n;
    Dossier = std::make_unique<QTemporaryDir>(qEnvironmentVariable("LEDRA_BENCH_DOSSIER", QDir::tempPath()) +
                                              QStringLiteral("/ledra-bench-XXXXXX"));
    DossierImpose = Dossier->path() + QStringLiteral("/donnees");
    Periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), TkDate::Encoder(2026, 3, 15));
    Faux = std::make_unique<TkFauxSuperPdp>();
    ConfigurerPlateformeLocale({Faux->Racine(), QString(), QString(), Faux->Racine()});
    Preparer();
    // The send and its peer in turns: a shared machine's load weighs on both alike.
    EnAlternance(ToursObjectif(), {{"Envoi", Envoi}, {"Requetes", Requetes}},
                 [](benchmark::internal::Benchmark* B) { B->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime(); });
    TkRapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    AttendreRemises();
    OublierPlateformeLocale();
    return 0;
}
#else
int main() {
    std::printf("This benchmark sends to the platform's local fake: build it with the tests (LEDRA_TESTS=ON).\n");
    return 0;
}
#endif
