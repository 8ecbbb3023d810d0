// The register list on large bases: ListerFactures with and without a state
// filter on registers of 12,500 to 100,000 invoices with as many issued files
// (generated in SQL), to show the time stays well under a second and grows
// linearly. The peer is the plain form of the same list, with four correlated
// sub-queries per invoice on FLUX, each through its index by invoice: it is
// measured on small registers only.
//
// Then the lookups in the journal that grow with the life of the company, on
// registers of 1,000 to 4,000 invoices whose journal holds what years of use
// leave (about five entries per invoice): the state of each unsent file's
// send as the register's rows show it, and a status fetch of 50 events.
// Their time per row must not grow with the journal: the ratio of the
// largest register over the smallest is near 4 when it does not.

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"
#include "RapportTemps.h"

namespace {

std::unique_ptr<QTemporaryDir> Dossier;
QMap<int, std::shared_ptr<TkBase>> Bases;

// A base of AFactures invoices (one in ten a draft, the others validated,
// every draft read from a document whose totals one in two misses) and as
// many files spread over the validated ones, some invoices having several.
TkBase& Base(int AFactures) {
    if (auto b = Bases.value(AFactures)) return *b;
    auto base = std::shared_ptr<TkBase>(
        TkBase::Ouvrir(Dossier->path() + QStringLiteral("/registre-%1.sqlite").arg(AFactures), true).release());
    TkTransaction t(*base);
    base->Executer(QStringLiteral("INSERT INTO CLIENTS (GENRE, NOM, CREE_LE, MODIFIE_LE) "
                                  "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 500) "
                                  "SELECT 'ENTREPRISE', 'Client ' || I, 'x', 'x' FROM N"));
    base->Executer(QStringLiteral(
                       "INSERT INTO FACTURES (ID, ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, ID_CLIENT, CIRCUIT, TOTAL_TTC, TOTAL_HT, "
                       "TOTAL_HT_LU, TOTAL_TTC_LU, VALIDEE_LE, CREE_LE, MODIFIE_LE) "
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                       "SELECT I, CASE WHEN I % 10 = 0 THEN 'BROUILLON' ELSE 'VALIDEE' END, "
                       "CASE WHEN I % 10 = 0 THEN NULL ELSE printf('F-%07d', I) END, '380', "
                       "date('2020-01-01', '+' || (I * 7919 % 2000) || ' days'), I % 500 + 1, "
                       "CASE WHEN I % 10 = 0 THEN NULL ELSE 'FACTURE_ELECTRONIQUE' END, I * 100, I * 80, "
                       "CASE WHEN I % 10 = 0 THEN I * 80 END, CASE WHEN I % 20 = 0 THEN I * 100 + 1 WHEN I % 10 = 0 THEN I * 100 END, "
                       "CASE WHEN I % 10 = 0 THEN NULL ELSE 'x' END, 'x', 'x' FROM N"),
                   {AFactures});
    base->Executer(QStringLiteral("INSERT INTO FLUX (ID_FACTURE, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, "
                                  "EMPREINTE, PLATEFORME, ID_PLATEFORME, CREE_LE, STATUT) "
                                  "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?), "
                                  "C(I, F) AS (SELECT I, I * 13 % ? + 1 FROM N) "
                                  "SELECT CASE WHEN F % 10 = 0 THEN F - 1 ELSE F END, 'n', '380', 'CII', 'f.xml', X'00', 1, "
                                  "printf('%064d', I), 'SUPERPDP', CASE WHEN I % 3 = 0 THEN NULL ELSE 'P-' || I END, 'x', "
                                  "CASE WHEN I % 4 = 0 THEN NULL ELSE 200 + I % 14 END FROM C"),
                   {AFactures, AFactures});
    t.Valider();
    Bases.insert(AFactures, base);
    return *base;
}

void Lister(benchmark::State& AEtat, const QString& AFiltre) {
    TkBase& base = Base(static_cast<int>(AEtat.range(0)));
    qsizetype lignes = 0;
    for (auto _ : AEtat) {
        const QList<TkFactureResume> liste = ListerFactures(base, AFiltre);
        lignes = liste.size();
        benchmark::DoNotOptimize(liste.constData());
    }
    AEtat.counters[QStringLiteral("lignes").toStdString()] = static_cast<double>(lignes);
    AEtat.SetComplexityN(AEtat.range(0));
}

void Registre_Tout(benchmark::State& AEtat) { Lister(AEtat, QString()); }
void Registre_Validees(benchmark::State& AEtat) { Lister(AEtat, QStringLiteral("VALIDEE")); }

// The same rows by four correlated sub-queries per invoice.
void Registre_SousRequetes(benchmark::State& AEtat) {
    TkBase& base = Base(static_cast<int>(AEtat.range(0)));
    const QString sql = QStringLiteral(
        "SELECT F.ID, F.ETAT, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, C.NOM, F.CIRCUIT, F.TOTAL_TTC, "
        "(SELECT X.STATUT FROM FLUX X WHERE X.ID_FACTURE = F.ID ORDER BY X.ID DESC LIMIT 1), "
        "(SELECT X.ID FROM FLUX X WHERE X.ID_FACTURE = F.ID ORDER BY X.ID DESC LIMIT 1), "
        "(SELECT X.PLATEFORME FROM FLUX X WHERE X.ID_FACTURE = F.ID ORDER BY X.ID DESC LIMIT 1), "
        "(SELECT X.ID_PLATEFORME FROM FLUX X WHERE X.ID_FACTURE = F.ID ORDER BY X.ID DESC LIMIT 1) "
        "FROM FACTURES F LEFT JOIN CLIENTS C ON C.ID = F.ID_CLIENT ORDER BY F.DATE_FACTURE DESC, F.ID DESC");
    for (auto _ : AEtat) {
        TkRequete q = base.Requete(sql);
        qint64 n = 0;
        while (q.Suivante()) n += q.Colonne(9).Entier();
        benchmark::DoNotOptimize(n);
    }
}

void Registre_Tout_Petit(benchmark::State& AEtat) { Lister(AEtat, QString()); }

// The register of AFactures invoices with the journal and the statuses its
// use has left: each validation, each file, three statuses per file that
// has reached the platform, and a send noted uncertain or refused on one
// file in thirty of those that have not among the first thousand, so that
// a register of any size holds as many of them.
QSet<int> Journaux;
TkBase& BaseAvecJournal(int AFactures) {
    TkBase& base = Base(AFactures);
    if (Journaux.contains(AFactures)) return base;
    TkTransaction t(base);
    base.Executer(QStringLiteral("INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, SOURCE, CODE_PLATEFORME, ID_EVENEMENT, CREE_LE) "
                                 "SELECT F.ID, 200 + K.K, '2025-01-0' || (K.K + 1) || 'T00:00:00.000Z', 'PLATEFORME', 'fr:' || (200 + K.K), "
                                 "'E-' || F.ID || '-' || K.K, 'x' FROM FLUX F, (SELECT 0 AS K UNION ALL SELECT 1 UNION ALL SELECT 4) K "
                                 "WHERE F.ID_PLATEFORME IS NOT NULL ORDER BY F.ID, K.K"));
    QList<std::pair<QString, qint64>> entrees;
    {
        TkRequete q = base.Requete(QStringLiteral("SELECT ID FROM FACTURES WHERE ETAT = 'VALIDEE' ORDER BY ID"));
        while (q.Suivante()) entrees.append({QStringLiteral("FACTURE"), q.Colonne(0).Entier()});
    }
    {
        TkRequete q = base.Requete(QStringLiteral("SELECT ID, ID_PLATEFORME IS NULL FROM FLUX ORDER BY ID"));
        while (q.Suivante()) {
            const qint64 id = q.Colonne(0).Entier();
            entrees.append({QStringLiteral("FLUX"), id});
            if (q.Colonne(1).Entier() == 0 || id > 1000) continue;
            if (id % 30 == 0) entrees.append({QStringLiteral("ENVOI_INCERTAIN"), id});
            if (id % 30 == 3) entrees.append({QStringLiteral("ENVOI_REFUSE"), id});
        }
    }
    for (const auto& [genre, id] : std::as_const(entrees))
        base.Inscrire(genre, genre == QLatin1String("FACTURE") ? QStringLiteral("FACTURES") : QStringLiteral("FLUX"), id,
                      genre == QLatin1String("ENVOI_REFUSE") ? QStringLiteral("SUPERPDP\nP-tenu\n2025-01-01T00:00:00.000Z")
                                                             : QStringLiteral("SUPERPDP\n2025-01-01T00:00:00.000Z"));
    {
        TkRequete q = base.Requete(QStringLiteral("SELECT ID, ID_FLUX, CODE, ID_EVENEMENT FROM STATUTS ORDER BY ID"));
        while (q.Suivante())
            base.Inscrire(QStringLiteral("STATUT"), QStringLiteral("STATUTS"), q.Colonne(0).Entier(),
                          q.Colonne(1).Texte() + QLatin1Char('\n') + q.Colonne(2).Texte() + QLatin1Char('\n') + q.Colonne(3).Texte());
    }
    t.Valider();
    Journaux.insert(AFactures);
    return base;
}

// What the register's rows ask of each file not yet at the platform: is its
// send to check, or refused.
void Registre_EtatsDesEnvois(benchmark::State& AEtat) {
    TkBase& base = BaseAvecJournal(static_cast<int>(AEtat.range(0)));
    QList<qint64> flux;
    {
        TkRequete q = base.Requete(QStringLiteral("SELECT ID FROM FLUX WHERE ID_PLATEFORME IS NULL ORDER BY ID"));
        while (q.Suivante()) flux << q.Colonne(0).Entier();
    }
    qint64 aVerifier = 0;
    for (auto _ : AEtat) {
        aVerifier = 0;
        for (const qint64 id : std::as_const(flux))
            if (EnvoiIncertain(base, id) || !EnvoiRefuse(base, id).isEmpty()) ++aVerifier;
    }
    AEtat.counters["fichiers"] = static_cast<double>(flux.size());
    AEtat.counters["a_verifier"] = static_cast<double>(aVerifier);
}

// One status fetch of 50 new events, each about another file at the
// platform: each is matched, stored with its journal entry, and its file's
// state worked out again.
void Releve_Statuts(benchmark::State& AEtat) {
    TkBase& base = BaseAvecJournal(static_cast<int>(AEtat.range(0)));
    QStringList ids;
    {
        TkRequete q = base.Requete(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID_PLATEFORME IS NOT NULL ORDER BY ID"));
        while (q.Suivante()) ids << q.Colonne(0).Texte();
    }
    const int version = static_cast<int>(base.Valeur(QStringLiteral("SELECT VERSION_LIGNE FROM PLATEFORME WHERE ID = 1")).Entier());
    static qint64 repere = 0;
    int notes = 0;
    for (auto _ : AEtat) {
        QList<TkEvenementPlateforme> evenements;
        for (int k = 0; k < 50; ++k) {
            TkEvenementPlateforme e;
            e.Repere = ++repere;
            e.Id = QStringLiteral("R-%1").arg(e.Repere);
            e.IdFacture = ids.at(static_cast<qsizetype>(e.Repere * 7919 % ids.size()));
            e.Code = QStringLiteral("fr:205");
            e.Date = TkDate::Encoder(2025, 2, 1);
            evenements << e;
        }
        notes = EnregistrerEvenements(base, evenements, repere, version, nullptr, nullptr);
    }
    AEtat.counters["notes"] = notes;
}

// The same list by the sqlite3 shell, as a process: the same join, ordered
// by the engine as ours is ordered, its rows written to nowhere.
void Registre_Sqlite3(benchmark::State& AEtat) {
    const int n = static_cast<int>(AEtat.range(0));
    (void)Base(n);
    const QString fichier = Dossier->path() + QStringLiteral("/registre-%1.sqlite").arg(n);
    const QString sql = QStringLiteral(
        "SELECT F.ID, F.ETAT, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, C.NOM, F.CIRCUIT, F.TOTAL_TTC, "
        "F.DOUTES_LECTURE IS NOT NULL AND F.ETAT = 'BROUILLON', "
        "F.ETAT = 'BROUILLON' AND F.ECART_ACCEPTE = 0 AND (F.TOTAL_HT_LU IS NOT NULL OR F.TOTAL_TTC_LU IS NOT NULL) AND "
        "(F.TOTAL_HT_LU <> F.TOTAL_HT OR F.TOTAL_TTC_LU <> F.TOTAL_TTC OR F.TOTAL_TVA_LU <> F.TOTAL_TVA), "
        "F.TOTAL_HT_LU, F.TOTAL_TTC_LU, F.TOTAL_HT, "
        "X.STATUT, X.ID, X.PLATEFORME, X.ID_PLATEFORME "
        "FROM FACTURES F LEFT JOIN CLIENTS C ON C.ID = F.ID_CLIENT "
        "LEFT JOIN (SELECT ID_FACTURE, MAX(ID) AS DERNIER FROM FLUX WHERE ID_FACTURE IS NOT NULL GROUP BY ID_FACTURE) D "
        "ON D.ID_FACTURE = F.ID LEFT JOIN FLUX X ON X.ID = D.DERNIER ORDER BY F.DATE_FACTURE DESC, F.ID DESC;");
    for (auto _ : AEtat) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-readonly"), fichier, sql});
        if (!p.waitForFinished(120'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            AEtat.SkipWithError("sqlite3 a échoué");
    }
}

// The whole process as a user meets it: this program started again with
// "--lister", which opens the base (and runs its quick check) and lists it.
void Registre_Processus(benchmark::State& AEtat) {
    const int n = static_cast<int>(AEtat.range(0));
    (void)Base(n);
    const QString fichier = Dossier->path() + QStringLiteral("/registre-%1.sqlite").arg(n);
    for (auto _ : AEtat) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lister"), fichier, Dossier->path() + QStringLiteral("/donnees")});
        if (!p.waitForFinished(120'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            AEtat.SkipWithError("--lister a échoué");
    }
}

// The quick check that opening a base runs, alone, on a connection of its own.
void Registre_VerificationRapide(benchmark::State& AEtat) {
    const int n = static_cast<int>(AEtat.range(0));
    (void)Base(n);
    TkConnexion co(Dossier->path() + QStringLiteral("/registre-%1.sqlite").arg(n), false);
    for (auto _ : AEtat) {
        TkRequete q = co.Preparer(QStringLiteral("PRAGMA quick_check"));
        if (!q.Suivante() || q.Colonne(0).Texte() != QLatin1String("ok")) AEtat.SkipWithError("base abîmée");
    }
}

BENCHMARK(Registre_Tout)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Registre_Validees)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Registre_Tout_Petit)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Registre_SousRequetes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Registre_EtatsDesEnvois)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Releve_Statuts)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The console report, then the peer's time over ours on the small registers.
class TkRapport : public TkRapportTemps {
    void Resumer() override {
        Ratio("1000 factures et autant de fichiers : sous-requêtes / jointure", "Registre_SousRequetes/1000",
              "Registre_Tout_Petit/1000");
        Ratio("2000 factures et autant de fichiers : sous-requêtes / jointure", "Registre_SousRequetes/2000",
              "Registre_Tout_Petit/2000");
        Ratio("états des envois des lignes du registre, 4000 factures / 1000 (4 quand le journal ne pèse pas)",
              "Registre_EtatsDesEnvois/4000/iterations:3", "Registre_EtatsDesEnvois/1000/iterations:3");
        Ratio("relève de 50 statuts, registre de 4000 factures / 1000 (1 quand le journal ne pèse pas)",
              "Releve_Statuts/4000/iterations:3", "Releve_Statuts/1000/iterations:3");
        RatioObjectif("registre de 100000 factures, la liste seule : temps Ledra / shell sqlite3 sur la même requête",
                      "Registre_Tout/100000/real_time", "Registre_Sqlite3/100000/real_time", 1.0);
        RatioObjectif("registre de 100000 factures ouvert et listé, processus entier hors vérification rapide : "
                      "temps Ledra / shell sqlite3",
                      "Registre_Processus/100000/real_time", "Registre_Sqlite3/100000/real_time", 1.5,
                      "Registre_VerificationRapide/100000/real_time");
        Ratio("registre de 100000 factures ouvert et listé, processus entier avec la vérification rapide, dernier tour : "
              "temps Ledra / shell sqlite3",
              "Registre_Processus/100000/real_time", "Registre_Sqlite3/100000/real_time");
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // "--lister BASE DONNEES": the whole process of the goal, as the program opens and lists a register.
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--lister")) {
        DossierImpose = QString::fromLocal8Bit(argv[3]);
        const auto base = TkBase::Ouvrir(QString::fromLocal8Bit(argv[2]), false);
        const QList<TkFactureResume> liste = ListerFactures(*base);
        std::printf("%lld\n", static_cast<long long>(liste.size()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Dossier = std::make_unique<QTemporaryDir>(qEnvironmentVariable("LEDRA_BENCH_DOSSIER", QDir::tempPath()) +
                                              QStringLiteral("/ledra-registre-XXXXXX"));
    DossierImpose = Dossier->path() + QStringLiteral("/donnees");
    // The goals' benchmarks in turns, on the same machine load.
    EnAlternance(ToursObjectif(),
                 {{"Registre_Tout", Registre_Tout}, {"Registre_Sqlite3", Registre_Sqlite3},
                  {"Registre_Processus", Registre_Processus}, {"Registre_VerificationRapide", Registre_VerificationRapide}},
                 [](benchmark::internal::Benchmark* B) { B->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime(); });
    TkRapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    Bases.clear();
    Dossier.reset();
    return 0;
}
