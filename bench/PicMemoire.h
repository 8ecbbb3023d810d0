// The peak resident memory of a program run as a whole process, read from
// /usr/bin/time -v, for the benchmarks that weigh a reader against its peers.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

// In mebibytes; 0 when the program or /usr/bin/time is missing or failed.
inline double PicMemoireMo(const QString& AProgramme, const QStringList& AArguments) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/time")) || !QFileInfo::exists(AProgramme)) return 0;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-v"), AProgramme} + AArguments);
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) return 0;
    const auto m = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(QString::fromUtf8(p.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : 0;
}

// "ALibelle : Ledra X Mo, APair Y Mo, rapport Z (objectif ...)", or a line saying what was not measured.
inline void ImprimerPics(const char* ALibelle, double ALedra, const char* APair, double AAutre, const char* AObjectif) {
    if (ALedra <= 0) {
        std::printf("%s : non mesuré\n", ALibelle);
    } else if (AAutre <= 0) {
        std::printf("%s : Ledra %.0f Mo (%s non mesuré)\n", ALibelle, ALedra, APair);
    } else {
        std::printf("%s : Ledra %.0f Mo, %s %.0f Mo, rapport %.2f (objectif %s)\n", ALibelle, ALedra, APair, AAutre, ALedra / AAutre, AObjectif);
    }
}
