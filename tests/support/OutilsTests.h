#pragma once
// Helpers shared by the tests: each test program runs in its own temporary
// data folder with French format settings.
#include <QByteArray>
#include <QString>

// The temporary folder of this test program (removed at its end).
QString DossierTemporaire();
// A fresh empty folder under it, for one test.
QString NouveauDossier(const QString& ANom = QStringLiteral("t"));
QByteArray LireOctets(const QString& AChemin);
void EcrireOctets(const QString& AChemin, const QByteArray& AOctets);
// A committed fixture under tests/fixtures.
QString Fixture(const QString& ANomRelatif);
