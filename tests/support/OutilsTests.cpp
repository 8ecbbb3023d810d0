#include "OutilsTests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <stdexcept>

QTemporaryDir& RacineTemporaire() {
    static QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/ledra-test-XXXXXX"));
    return dossier;
}

QString DossierTemporaire() { return RacineTemporaire().path(); }

QString NouveauDossier(const QString& ANom) {
    static std::atomic<int> compteur{0};
    const QString d = DossierTemporaire() + QLatin1Char('/') + ANom + QLatin1Char('-') + QString::number(++compteur);
    QDir().mkpath(d);
    return d;
}

QByteArray LireOctets(const QString& AChemin) {
    QFile f(AChemin);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("unreadable: " + AChemin.toStdString());
    return f.readAll();
}

void EcrireOctets(const QString& AChemin, const QByteArray& AOctets) {
    QDir().mkpath(QFileInfo(AChemin).absolutePath());
    QFile f(AChemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("unwritable: " + AChemin.toStdString());
    f.write(AOctets);
}

QString Fixture(const QString& ANomRelatif) { return QStringLiteral(LEDRA_FIXTURES "/") + ANomRelatif; }

QByteArray LancerPython(const QString& AScript, const QStringList& AArguments) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), AScript} + AArguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("python3: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}
