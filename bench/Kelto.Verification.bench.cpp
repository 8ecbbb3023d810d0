// The integrity check and the validation on a large register.
//
// A register of validated invoices (LEDRA_BENCH_FACTURES, default 20,000;
// --factures=100000 on the command line) is built by the validation itself,
// a few hundred per transaction, each invoice with four lines, its VAT rows
// and its journal entry. Measured on it:
// - Verifier, against its peer: one plain read of every journal entry and
//   every invoice row, the floor any check of them must pay; the peak memory
//   the check adds is printed;
// - one validation in its own transaction (flushed to the disk), against the
//   same validation on a fresh register: the checks of a number and of the
//   order of dates must not grow with the register.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "Kelto.Clients.h"
#include "Kelto.Outils.h"
#include "Kelto.Registre.h"
#include "RapportTemps.h"

namespace {

int NombreFactures = 20000;
std::unique_ptr<QTemporaryDir> Dossier;

struct TkRegistre {
    std::unique_ptr<TkBase> Base;
    qint64 Client = 0;
    qint64 Serie = 0;
};

TkFactureSaisie Facture(const TkRegistre& ARegistre) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.DateFacture = TkDate::Encoder(2025, 3, 14);
    f.IdClient = ARegistre.Client;
    f.IdSerie = ARegistre.Serie;
    for (int l = 1; l <= 4; ++l) {
        TkLigne ligne;
        ligne.Designation = QStringLiteral("Journée d'intervention, ligne %1").arg(l);
        ligne.Quantite = l;
        ligne.PrixNet = 450.0 + l;
        ligne.TauxTva = l % 2 ? 20 : 5.5;
        ligne.Nature = l % 2 ? QStringLiteral("SERVICE") : QStringLiteral("BIEN");
        f.Lignes << ligne;
    }
    return f;
}

TkRegistre NouveauRegistre(const QString& ANom, int AFactures) {
    TkRegistre r;
    r.Base = TkBase::Ouvrir(Dossier->path() + QLatin1Char('/') + ANom + QStringLiteral("/entreprise.sqlite"), true);
    TkClient c;
    c.Genre = QStringLiteral("ENTREPRISE");
    c.Nom = QStringLiteral("Dupré et fils");
    c.Siren = QStringLiteral("732829320");
    c.Adresse1 = QStringLiteral("3 rue des Lilas");
    c.CodePostal = QStringLiteral("69003");
    c.Ville = QStringLiteral("Lyon");
    r.Client = EnregistrerClient(*r.Base, c);
    AjouterAdresseFe(*r.Base, r.Client, QStringLiteral("SIREN"), c.Siren, QString(), true, QStringLiteral("SAISIE"));
    r.Serie = SerieDeLAnnee(*r.Base, 2025);
    QElapsedTimer chrono;
    chrono.start();
    for (int fait = 0; fait < AFactures;) {
        TkTransaction t(*r.Base);
        for (int n = 0; n < 500 && fait < AFactures; ++n, ++fait) {
            TkFactureSaisie f = Facture(r);
            ValiderFacture(*r.Base, f);
        }
        t.Valider();
    }
    if (AFactures > 0)
        std::printf("Register of %d validated invoices built in %.1f s\n", AFactures, static_cast<double>(chrono.elapsed()) / 1000.0);
    return r;
}

TkRegistre& Grand() {
    static TkRegistre registre = NouveauRegistre(QStringLiteral("grand"), NombreFactures);
    return registre;
}

long PicMemoireKo() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

long MemoireAjoutee = -1;

void Verification(benchmark::State& AEtat) {
    TkBase& base = *Grand().Base;
    const long avant = PicMemoireKo();
    for (auto _ : AEtat) {
        const TkVerification v = base.Verifier();
        if (!v.Bonne()) AEtat.SkipWithError(v.Ecarts.first().toStdString().c_str());
        benchmark::DoNotOptimize(v);
    }
    if (MemoireAjoutee < 0) MemoireAjoutee = PicMemoireKo() - avant;
    AEtat.SetItemsProcessed(AEtat.iterations() * NombreFactures);
}

void LecturePlate(benchmark::State& AEtat) {
    TkBase& base = *Grand().Base;
    for (auto _ : AEtat) {
        qint64 octets = 0;
        for (const char* sql : {"SELECT * FROM JOURNAL", "SELECT * FROM FACTURES"}) {
            TkRequete q = base.Requete(QString::fromLatin1(sql));
            while (q.Suivante())
                for (int c = 0; c < q.NombreColonnes(); ++c) octets += q.Colonne(c).Texte().size();
        }
        benchmark::DoNotOptimize(octets);
    }
    AEtat.SetItemsProcessed(AEtat.iterations() * NombreFactures);
}

void Valider(benchmark::State& AEtat, TkRegistre& ARegistre) {
    for (auto _ : AEtat) {
        TkFactureSaisie f = Facture(ARegistre);
        ValiderFacture(*ARegistre.Base, f);
    }
    AEtat.SetItemsProcessed(AEtat.iterations());
}

void ValidationGrandRegistre(benchmark::State& AEtat) { Valider(AEtat, Grand()); }
void ValidationRegistreNeuf(benchmark::State& AEtat) {
    static TkRegistre neuf = NouveauRegistre(QStringLiteral("neuf"), 0);
    Valider(AEtat, neuf);
}

BENCHMARK(Verification)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LecturePlate)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ValidationGrandRegistre)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ValidationRegistreNeuf)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then the two ratios.
class TkRapport : public TkRapportTemps {
    void Resumer() override {
        const double verification = Temps("Verification");
        const double lecture = Temps("LecturePlate");
        const double grand = Temps("ValidationGrandRegistre");
        const double neuf = Temps("ValidationRegistreNeuf");
        if (lecture > 0)
            std::printf("\nVerifier on %d invoices   %.0f ms   plain read %.0f ms   Verifier / plain read %.2f   peak memory added %ld KB\n",
                        NombreFactures, verification, lecture, verification / lecture, MemoireAjoutee);
        if (grand > 0 && neuf > 0)
            std::printf("Validation   on %d invoices %.2f ms (%.0f per second)   on a fresh register %.2f ms (%.0f per second)   ratio %.2f\n",
                        NombreFactures, grand, 1000.0 / grand, neuf, 1000.0 / neuf, grand / neuf);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (const int n = qEnvironmentVariableIntValue("LEDRA_BENCH_FACTURES"); n > 0) NombreFactures = n;
    for (int i = 1; i < argc; ++i)
        if (const QString a = QString::fromLocal8Bit(argv[i]); a.startsWith(QLatin1String("--factures=")))
            NombreFactures = a.mid(11).toInt();
    Dossier = std::make_unique<QTemporaryDir>(qEnvironmentVariable("LEDRA_BENCH_DOSSIER", QDir::tempPath()) +
                                              QStringLiteral("/ledra-bench-XXXXXX"));
    DossierImpose = Dossier->path() + QStringLiteral("/donnees");
    TkRapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
