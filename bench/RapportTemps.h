// The console reporter of the benchmarks. It keeps the real time of every run
// (in the benchmark's own unit) under the run's full name ("Pango/250",
// "CopieEnLigne/iterations:3/real_time") and under its function's name
// ("Pango"); when runs are repeated, the median replaces the last run. After
// the usual table it prints the summary that each benchmark writes in
// `Resumer`, where our measures are set against those of their peers.
#pragma once

#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>
#include <cstdio>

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

    // Prints the ratio beside its goal, "AObjectif" at most, and whether it is met.
    void RatioObjectif(const char* ALibelle, const QString& ANumerateur, const QString& ADenominateur, double AObjectif) const {
        const double numerateur = Temps(ANumerateur), denominateur = Temps(ADenominateur);
        if (numerateur > 0 && denominateur > 0)
            std::printf("%s = %.2f (objectif <= %.2f : %s)\n", ALibelle, numerateur / denominateur, AObjectif,
                        numerateur / denominateur <= AObjectif ? "atteint" : "NON ATTEINT");
    }

protected:
    virtual void Resumer() = 0;

private:
    QMap<QString, double> FTemps;
    QMap<QString, double> FMedianes;
};

// The usual main of a benchmark program, with its reporter.
inline int ExecuterBancs(int& argc, char** argv, TkRapportTemps& ARapport) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&ARapport);
    benchmark::Shutdown();
    return 0;
}
