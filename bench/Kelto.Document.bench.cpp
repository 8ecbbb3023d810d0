// Walking the rows of a sheet and asking whether a cell is visible: the cost
// of a sparse walk follows the rows, not the rows times the columns, and a
// look-up does not grow with the hidden rows. No peer does this: the times
// per row and per look-up are printed.
#include <benchmark/benchmark.h>

#include "Kelto.Document.h"

namespace {
TkCellule Texte(int ALigne, int AColonne) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = QStringLiteral("x");
    return c;
}

void Parcourir(benchmark::State& AEtat, const TkFeuille& AFeuille) {
    qint64 cellules = 0;
    for (auto _ : AEtat) {
        for (int l = 1; l <= AFeuille.NbLignes; ++l) cellules += AFeuille.CellulesDeLaLigne(l).size();
        benchmark::DoNotOptimize(cellules);
    }
    AEtat.counters["lignes"] = AFeuille.NbLignes;
    AEtat.counters["par_ligne"] = benchmark::Counter(double(AFeuille.NbLignes) * double(AEtat.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ParcoursCreux(benchmark::State& AEtat) {
    TkFeuille f;
    f.Poser(Texte(1, 1));
    f.Poser(Texte(1048576, 16384));
    Parcourir(AEtat, f);
}
BENCHMARK(ParcoursCreux)->Unit(benchmark::kMillisecond);

void ParcoursDense(benchmark::State& AEtat) {
    TkFeuille f;
    for (int l = 1; l <= 20000; ++l)
        for (int c = 1; c <= 100; ++c) f.Poser(Texte(l, c));
    Parcourir(AEtat, f);
}
BENCHMARK(ParcoursDense)->Unit(benchmark::kMillisecond);

// Visible on a sheet with AEtat.range(0) hidden rows.
void VisibleAvecLignesCachees(benchmark::State& AEtat) {
    TkFeuille f;
    const int cachees = static_cast<int>(AEtat.range(0));
    for (int l = 1; l <= cachees; ++l) f.CacherLigne(2 * l);
    int ligne = 1;
    qint64 visibles = 0;
    for (auto _ : AEtat) {
        visibles += f.Visible(ligne, 3);
        ligne = ligne % (2 * cachees + 1) + 1;
    }
    benchmark::DoNotOptimize(visibles);
}
BENCHMARK(VisibleAvecLignesCachees)->Arg(10)->Arg(1000000);
}  // namespace

BENCHMARK_MAIN();
