// Checking invoice models: throughput on small models and the cost growth
// with the number of lines (it must stay linear). The models are complete
// French invoices, so that every check, the French rules included, runs.
#include <benchmark/benchmark.h>

#include "Orv.FE.Modele.h"

namespace {

TkFacture Modele(int ALignes) {
    const double taux[] = {20, 10, 5.5, 2.1};
    TkFacture f;
    f.Vider();
    f.Numero = QStringLiteral("F-1");
    f.DateEmission = TkDate::Encoder(2024, 5, 2);
    f.CadreFacturation = QStringLiteral("S1");
    f.Vendeur.Nom = QStringLiteral("Vendeur");
    f.Vendeur.Adresse.Pays = QStringLiteral("FR");
    f.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
    f.Vendeur.IdentifiantLegal = {QStringLiteral("732829320"), QStringLiteral("0002")};
    f.Vendeur.AdresseElectronique = {QStringLiteral("732829320"), QStringLiteral("0225")};
    f.Acheteur.Nom = QStringLiteral("Acheteur");
    f.Acheteur.Adresse.Pays = QStringLiteral("FR");
    f.Acheteur.AdresseElectronique = {QStringLiteral("542107651"), QStringLiteral("0225")};
    f.AjouterNote(QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €."), QStringLiteral("PMT"));
    f.AjouterNote(QStringLiteral("Pénalités de retard : 3 fois le taux d'intérêt légal."), QStringLiteral("PMD"));
    f.AjouterNote(QStringLiteral("Pas d'escompte pour paiement anticipé."), QStringLiteral("AAB"));
    for (const double t : taux) {
        TkFeTva v;
        v.Categorie = QStringLiteral("S");
        v.Taux = t;
        f.Tva << v;
    }
    for (int i = 0; i < ALignes; ++i) {
        TkFeLigne l;
        l.Numero = QString::number(i + 1);
        l.Designation = QStringLiteral("Article");
        l.Unite = QStringLiteral("C62");
        l.Quantite = 1 + i % 7;
        l.PrixNet = 12.5;
        l.MontantNet = TkMontant::DeDouble(l.Quantite * l.PrixNet);
        l.Categorie = QStringLiteral("S");
        l.TauxTva = taux[i % 4];
        f.Lignes << l;
        f.Tva[i % 4].Base += l.MontantNet;
    }
    for (TkFeTva& v : f.Tva) v.Montant = ArrondirAuCentime(v.Base.VersDouble() * v.Taux / 100);
    f.CalculerTotaux();
    return f;
}

// 100,000 complete models of 10 lines; items per second = models per second.
void ModelesDeDixLignes(benchmark::State& AEtat) {
    const TkFacture f = Modele(10);
    if (!VerifierFacture(f).isEmpty()) AEtat.SkipWithError("the model is not complete");
    for (auto _ : AEtat) benchmark::DoNotOptimize(VerifierFacture(f));
    AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(ModelesDeDixLignes)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// One model of 10 to 10,000 lines; the fitted complexity should read O(N).
void UnModeleDeNLignes(benchmark::State& AEtat) {
    const TkFacture f = Modele(static_cast<int>(AEtat.range(0)));
    if (!VerifierFacture(f).isEmpty()) AEtat.SkipWithError("the model is not complete");
    for (auto _ : AEtat) benchmark::DoNotOptimize(VerifierFacture(f));
    AEtat.SetItemsProcessed(AEtat.iterations());
    AEtat.SetComplexityN(AEtat.range(0));
}
BENCHMARK(UnModeleDeNLignes)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
