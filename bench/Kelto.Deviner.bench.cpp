// The lines table of a builder's invoice found and read (ChercherEnTete then
// LireLignesDuTableau) in the compact sheet, its peer, and in the same sheet
// grown to A1:XFD1048576 by one far cell and holding a million hidden rows,
// then with a thousand full-width merged rows under the table. The guessing
// walks the placed cells and the merged areas, never the grid: the ratios
// to the compact sheet stay small and do not follow the grid's size.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "../tests/reading/FeuillesExemple.h"

namespace {
qint64 Lire(const TkFeuille& AFeuille) {
    QElapsedTimer t;
    t.start();
    TkLecture l;
    LireLignesDuTableau(AFeuille, ChercherEnTete(AFeuille), l);
    benchmark::DoNotOptimize(l.Lignes.size());
    return t.nsecsElapsed();
}

void Comparer(benchmark::State& AEtat, const TkFeuille& AFeuille) {
    TkFeuille compacte;
    feuilles::RemplirFactureTravaux(compacte);
    qint64 pair = 0, mesure = 0;
    for (auto _ : AEtat) {
        pair += Lire(compacte);
        mesure += Lire(AFeuille);
    }
    AEtat.counters["rapport_a_la_compacte"] = double(mesure) / double(std::max<qint64>(pair, 1));
}

void FeuilleCreuse(benchmark::State& AEtat) {
    TkFeuille f;
    feuilles::RemplirFactureTravaux(f);
    feuilles::Texte(f, 1048576, kColonnesMax, QStringLiteral("fin"));
    for (int l = 40; l < 1000040; ++l) f.CacherLigne(l);
    Comparer(AEtat, f);
}
BENCHMARK(FeuilleCreuse)->Unit(benchmark::kMillisecond);

void FusionsPleineLargeur(benchmark::State& AEtat) {
    TkFeuille f;
    feuilles::RemplirFactureTravaux(f);
    feuilles::Texte(f, 2000, kColonnesMax, QStringLiteral("fin"));
    for (int l = 100; l < 1100; ++l) {
        feuilles::Texte(f, l, 1, QStringLiteral("Quantité"));
        f.Fusions.append(TkPlage{1, l, kColonnesMax, l});
    }
    Comparer(AEtat, f);
}
BENCHMARK(FusionsPleineLargeur)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
