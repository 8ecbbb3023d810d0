// Backup copy of a large company base: the engine's VACUUM INTO against its
// online backup, each writing a consistent image through the open connection
// and flushing it to the disk, side by side on the same base.
//
// The base's size in megabytes is a parameter: --mo=1024 on the command line
// or LEDRA_BENCH_BASE_MO=1024 in the environment (default 256, so that
// `make bench` stays short). The base is built once in a temporary folder
// (LEDRA_BENCH_DOSSIER, else the system's temporary folder): validated
// invoices with their lines and journal entries, each with an issued file of
// 48 KB of random bytes, as a company's base grows.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Kelto.Base.h"
#include "Kelto.Outils.h"
#include "RapportTemps.h"

namespace {

qint64 TailleVoulueMo = 256;
constexpr int TailleFichierEmis = 48 * 1024;

struct TkBanc {
    std::unique_ptr<QTemporaryDir> Dossier;
    std::unique_ptr<TkBase> Base;
    qint64 Octets = 0;
};

TkBanc& Banc() {
    static TkBanc banc;
    if (banc.Base) return banc;
    const QString racine = qEnvironmentVariable("LEDRA_BENCH_DOSSIER", QDir::tempPath());
    banc.Dossier = std::make_unique<QTemporaryDir>(racine + QStringLiteral("/ledra-bench-XXXXXX"));
    DossierImpose = banc.Dossier->path() + QStringLiteral("/donnees");
    banc.Base = TkBase::Ouvrir(banc.Dossier->path() + QStringLiteral("/entreprise.sqlite"), true);
    TkBase& base = *banc.Base;

    QByteArray reserve(8 << 20, Qt::Uninitialized);
    QRandomGenerator graine(20240305);
    graine.fillRange(reinterpret_cast<quint32*>(reserve.data()), reserve.size() / 4);

    const qint64 voulu = TailleVoulueMo * 1024 * 1024;
    const QString quand = QStringLiteral("2024-03-05T14:07:09.000Z");
    int numero = 0;
    while (QFileInfo(base.Chemin()).size() < voulu) {
        TkTransaction t(base);
        for (int n = 0; n < 200; ++n) {
            ++numero;
            const QString facture = QStringLiteral("F-%1").arg(numero, 6, 10, QLatin1Char('0'));
            base.Executer(QStringLiteral("INSERT INTO FACTURES (OBJET, CREE_LE, MODIFIE_LE) VALUES (?, ?, ?)"),
                          {QStringLiteral("Prestations du mois, facture ") + facture, quand, quand});
            const qint64 id = base.DernierId();
            for (int l = 1; l <= 5; ++l)
                base.Executer(QStringLiteral("INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) "
                                             "VALUES (?, ?, ?, ?, ?, ?, 20)"),
                              {id, l, QStringLiteral("Journée d'intervention sur site, ligne %1").arg(l), l, 450.0, l * 45000});
            base.Executer(QStringLiteral("UPDATE FACTURES SET ETAT = 'VALIDEE', NUMERO = ?, DATE_FACTURE = '2024-03-05', "
                                         "CIRCUIT = 'FACTURE_ELECTRONIQUE', TOTAL_TTC = 810000, VALIDEE_LE = ? WHERE ID = ?"),
                          {facture, quand, id});
            const qsizetype debut = QRandomGenerator::global()->bounded(reserve.size() - TailleFichierEmis);
            const QByteArray fichier = reserve.mid(debut, TailleFichierEmis);
            base.Executer(QStringLiteral("INSERT INTO FLUX (ID_FACTURE, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, "
                                         "EMPREINTE, PLATEFORME, CREE_LE) VALUES (?, ?, '380', 'FACTURX', ?, ?, ?, ?, 'MANUEL', ?)"),
                          {id, facture, facture + QStringLiteral(".pdf"), fichier, fichier.size(), EmpreinteOctets(fichier), quand});
            base.Inscrire(QStringLiteral("VALIDATION"), QStringLiteral("FACTURE"), id, facture);
        }
        t.Valider();
    }
    banc.Octets = QFileInfo(base.Chemin()).size();
    std::printf("Base of %lld MB, %d validated invoices with their issued files\n", static_cast<long long>(banc.Octets >> 20), numero);
    return banc;
}

void Copier(benchmark::State& AEtat, TkMethodeCopie AMethode) {
    TkBanc& banc = Banc();
    const QString cible = banc.Dossier->path() + QStringLiteral("/copie.sqlite");
    for (auto _ : AEtat) {
        banc.Base->CopierVers(cible, AMethode);
        AEtat.PauseTiming();
        QFile::remove(cible);
        AEtat.ResumeTiming();
    }
    AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations()) * banc.Octets);
}

void CopieVacuumInto(benchmark::State& AEtat) { Copier(AEtat, TkMethodeCopie::mcVacuumInto); }
void CopieEnLigne(benchmark::State& AEtat) { Copier(AEtat, TkMethodeCopie::mcEnLigne); }

BENCHMARK(CopieVacuumInto)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopieEnLigne)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then both times and their ratio.
class TkRapport : public TkRapportTemps {
    void Resumer() override {
        const double vacuum = Temps("CopieVacuumInto/iterations:3/real_time");
        const double enLigne = Temps("CopieEnLigne/iterations:3/real_time");
        if (vacuum <= 0 || enLigne <= 0) return;
        std::printf("\nBackup of a %lld MB base   VACUUM INTO %.0f ms   online backup %.0f ms   VACUUM INTO / online backup %.2f\n",
                    static_cast<long long>(Banc().Octets >> 20), vacuum, enLigne, vacuum / enLigne);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TailleVoulueMo = qEnvironmentVariableIntValue("LEDRA_BENCH_BASE_MO");
    for (int i = 1; i < argc; ++i)
        if (const QString a = QString::fromLocal8Bit(argv[i]); a.startsWith(QLatin1String("--mo="))) TailleVoulueMo = a.mid(5).toLongLong();
    if (TailleVoulueMo <= 0) TailleVoulueMo = 256;
    TkRapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
