#pragma once
// Helpers shared by the tests: each test program runs in its own temporary
// data folder with French format settings.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The temporary folder of this test program (removed at its end).
QString DossierTemporaire();
// A fresh empty folder under it, for one test.
QString NouveauDossier(const QString& ANom = QStringLiteral("t"));
QByteArray LireOctets(const QString& AChemin);
void EcrireOctets(const QString& AChemin, const QByteArray& AOctets);
// A committed fixture under tests/fixtures.
QString Fixture(const QString& ANomRelatif);
// Runs Debian's python3 (not whatever python3 comes first on PATH) on a
// script; its standard output, or an exception when it fails.
QByteArray LancerPython(const QString& AScript, const QStringList& AArguments = {});
