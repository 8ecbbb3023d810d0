// The lines table of a builder's invoice found and read (ChercherEnTete then
// LireLignesDuTableau) in the compact sheet, its peer, and in the same sheet
// grown to A1:XFD1048576 by one far cell and holding a million hidden rows,
// then with a thousand full-width merged rows under the table; then the whole
// guessing of a sheet on a thousand lines, a sparse sheet and two million
// cells. The guessing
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

// The whole guessing of one sheet (DevinerFeuille), timed alone: it should stay
// well under a second and follow the placed cells, not the grid.
void Deviner(benchmark::State& AEtat, TkDocumentLu& ADocument) {
    for (auto _ : AEtat) benchmark::DoNotOptimize(DevinerFeuille(ADocument, 0).Lignes.size());
    AEtat.counters["cellules"] = double(ADocument.NbCellules());
}

// A thousand lines under a header, then the totals.
void MilleLignes(benchmark::State& AEtat) {
    TkDocumentLu d;
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    const QStringList enTete = {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("PU HT"),
                                QStringLiteral("Montant HT")};
    for (int c = 0; c < enTete.size(); ++c) feuilles::Texte(f, 5, c + 1, enTete[c]);
    double total = 0;
    for (int l = 6; l < 1006; ++l) {
        feuilles::Texte(f, l, 1, QStringLiteral("Article %1").arg(l));
        feuilles::Nombre(f, l, 2, l % 7 + 1);
        feuilles::Nombre(f, l, 3, 12.5);
        feuilles::Nombre(f, l, 4, (l % 7 + 1) * 12.5);
        total += (l % 7 + 1) * 12.5;
    }
    feuilles::Texte(f, 1008, 3, QStringLiteral("Total HT"));
    feuilles::Nombre(f, 1008, 4, total);
    Deviner(AEtat, d);
}
BENCHMARK(MilleLignes)->Unit(benchmark::kMillisecond);

// Cells at A1 and XFD1048576 around a small invoice.
void FeuilleCreuseDevinee(benchmark::State& AEtat) {
    TkDocumentLu d;
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    feuilles::RemplirFactureTravaux(f);
    feuilles::Texte(f, 1, 1, QStringLiteral("début"));
    feuilles::Texte(f, 1048576, kColonnesMax, QStringLiteral("fin"));
    Deviner(AEtat, d);
}
BENCHMARK(FeuilleCreuseDevinee)->Unit(benchmark::kMillisecond);

// Two million cells: a thousand rows of two thousand numbers under the invoice.
void DeuxMillionsDeCellules(benchmark::State& AEtat) {
    TkDocumentLu d;
    TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
    feuilles::RemplirFactureTravaux(f);
    for (int l = 100; l < 1100; ++l)
        for (int c = 1; c <= 2000; ++c) feuilles::Nombre(f, l, c, c);
    Deviner(AEtat, d);
}
BENCHMARK(DeuxMillionsDeCellules)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
