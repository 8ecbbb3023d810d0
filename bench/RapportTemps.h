// The console reporter of the benchmarks. It keeps the real time of every run
// (in the benchmark's own unit) under the run's full name ("Pango/250",
// "CopieEnLigne/iterations:3/real_time") and under its function's name
// ("Pango"); when runs are repeated, the median replaces the last run. A goal's
// pair registered in turns (EnAlternance) is kept turn by turn: the goal is
// judged on the median of the turns' ratios, printed with their minimum and
// maximum, so that a load that comes and goes on a shared machine weighs on
// both sides alike and one unlucky run decides nothing. After the usual table
// it prints the summary that each benchmark writes in `Resumer`, where our
// measures are set against those of their peers.
#pragma once

#include <benchmark/benchmark.h>

#include <QList>
#include <QMap>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>

class TkRapportTemps : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override {
        for (const Run& run : ARuns) {
            if (run.error_occurred) continue;
            const QString complet = QString::fromStdString(run.run_name.str());
            const QString fonction = QString::fromStdString(run.run_name.function_name);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                FMedianes[complet] = run.GetAdjustedRealTime();
                FMedianes[fonction] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                FTemps[complet] = run.GetAdjustedRealTime();
                FTemps[fonction] = run.GetAdjustedRealTime();
                FTours[complet].append(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(ARuns);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (auto i = FMedianes.cbegin(); i != FMedianes.cend(); ++i) FTemps[i.key()] = i.value();
        Resumer();
    }

    // The time of a run, 0 when it was not measured (left out by a filter, or failed).
    double Temps(const QString& ANom) const { return FTemps.value(ANom, 0); }
    double Temps(const char* ANom) const { return Temps(QString::fromUtf8(ANom)); }

    // Prints "ALibelle = ratio" of the two times when both were measured.
    void Ratio(const char* ALibelle, const QString& ANumerateur, const QString& ADenominateur) const {
        const double numerateur = Temps(ANumerateur), denominateur = Temps(ADenominateur);
        if (numerateur > 0 && denominateur > 0) std::printf("%s = %.2f\n", ALibelle, numerateur / denominateur);
    }

    // Prints the ratio beside its goal, "AObjectif" at most, and whether it is
    // met. Runs measured in turns give one ratio per turn (ANumerateur less
    // AMoins, when named, over ADenominateur): the median is judged, and
    // printed with the minimum and the maximum.
    void RatioObjectif(const char* ALibelle, const QString& ANumerateur, const QString& ADenominateur, double AObjectif,
                       const QString& AMoins = QString()) const {
        const QList<double> numerateurs = FTours.value(ANumerateur), denominateurs = FTours.value(ADenominateur);
        const QList<double> moins = AMoins.isEmpty() ? QList<double>(numerateurs.size(), 0.0) : FTours.value(AMoins);
        const qsizetype tours = std::min({numerateurs.size(), denominateurs.size(), moins.size()});
        QList<double> ratios;
        for (qsizetype i = 0; i < tours; ++i)
            if (denominateurs[i] > 0) ratios.append((numerateurs[i] - moins[i]) / denominateurs[i]);
        if (ratios.size() < 2) {
            const double numerateur = Temps(ANumerateur) - (AMoins.isEmpty() ? 0 : Temps(AMoins)), denominateur = Temps(ADenominateur);
            if (numerateur > 0 && denominateur > 0)
                std::printf("%s = %.2f (objectif <= %.2f : %s)\n", ALibelle, numerateur / denominateur, AObjectif,
                            numerateur / denominateur <= AObjectif ? "atteint" : "NON ATTEINT");
            return;
        }
        std::sort(ratios.begin(), ratios.end());
        const qsizetype n = ratios.size();
        const double mediane = Mediane(ratios);
        std::printf("%s = %.2f (min %.2f / médiane %.2f / max %.2f sur %d tours ; objectif <= %.2f : %s)\n", ALibelle, mediane,
                    ratios.first(), mediane, ratios.last(), int(n), AObjectif, mediane <= AObjectif ? "atteint" : "NON ATTEINT");
    }

    // The median time of a run measured in turns; its time when it ran once.
    double TempsMedian(const QString& ANom) const {
        QList<double> tours = FTours.value(ANom);
        if (tours.size() < 2) return Temps(ANom);
        std::sort(tours.begin(), tours.end());
        return Mediane(tours);
    }

protected:
    virtual void Resumer() = 0;

    // The median of sorted values.
    static double Mediane(const QList<double>& ATries) {
        const qsizetype n = ATries.size();
        return n % 2 ? ATries[n / 2] : (ATries[n / 2 - 1] + ATries[n / 2]) / 2;
    }

private:
    QMap<QString, double> FTemps;
    QMap<QString, double> FMedianes;
    QMap<QString, QList<double>> FTours;
};

// Registers the benchmarks of a goal (ours, the peer's, and what is measured
// beside them) in ATours turns, one after the other in each turn: their runs
// alternate. Each registration is set by AReglages (unit, real time...).
inline void EnAlternance(int ATours, const std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>>& ABancs,
                         const std::function<void(benchmark::internal::Benchmark*)>& AReglages) {
    for (int t = 0; t < ATours; ++t)
        for (const auto& [nom, fonction] : ABancs) AReglages(benchmark::RegisterBenchmark(nom.c_str(), fonction));
}

// How many turns a goal's pair runs: LEDRA_BENCH_TOURS, else 5.
inline int ToursObjectif() {
    const int tours = qEnvironmentVariableIntValue("LEDRA_BENCH_TOURS");
    return tours > 0 ? tours : 5;
}

// The usual main of a benchmark program, with its reporter.
inline int ExecuterBancs(int& argc, char** argv, TkRapportTemps& ARapport) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&ARapport);
    benchmark::Shutdown();
    return 0;
}
