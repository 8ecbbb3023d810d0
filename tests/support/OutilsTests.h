#pragma once
// Helpers shared by the tests: each test program runs in its own temporary
// data folder with French format settings.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Hote.Exception.h"

class QProcess;

// The longest wait for one rendering or recognition in the tests: on a loaded
// test machine a page may take minutes, far beyond the program's 60 s.
inline constexpr int kDelaiOcrTests = 600'000;
// The longest wait for a child program of the tests (a sweep of the windows
// re-run on another screen, the inspection program): one took two minutes on
// a machine whose every core was busy; this leaves room for one four times
// slower still.
inline constexpr int kDelaiEnfantTests = 600'000;

// The temporary folder of this test program (removed at its end).
QString DossierTemporaire();
// A fresh empty folder under it, for one test.
QString NouveauDossier(const QString& ANom = QStringLiteral("t"));
QByteArray LireOctets(const QString& AChemin);
void EcrireOctets(const QString& AChemin, const QByteArray& AOctets);
// Every daily log in the log folder ADossierJournal, oldest first, as one
// text; empty while none is written. A test that crosses midnight reads the
// day before as well as the new one.
QString LireJournaux(const QString& ADossierJournal);
// A committed fixture under tests/fixtures.
QString Fixture(const QString& ANomRelatif);

// Runs ASql on the base file ABase with the raw engine, as another program
// would: the triggers are dropped first and created again afterwards under
// their own names with their own text, so that the change leaves the schema
// as it was. Raises std::runtime_error when the engine refuses.
void Falsifier(const QString& ABase, const QString& ASql);
// Runs ASql on the base file ABase with the raw engine, nothing restored.
void AltererBrut(const QString& ABase, const QString& ASql);
// Writes at ADestination the company base ASource as the program of the
// schema before the last would hold it: the tables of the earlier versions'
// scripts, every row of ASource in the columns they know.
void CopierAuSchemaPrecedent(const QString& ASource, const QString& ADestination);
// Runs Debian's python3 (not whatever python3 comes first on PATH) on a
// script; its standard output, or an exception when it fails.
QByteArray LancerPython(const QString& AScript, const QStringList& AArguments = {});
// Runs the tests of this program that match AFiltre (disabled ones included)
// in a child process with extra environment ("NOM=valeur"), under xvfb-run
// when AXvfb; returns the child's exit code (-1 when it crashed or did not
// end within kDelaiEnfantTests) and leaves its output in ASortie.
int RelancerTests(const QString& AFiltre, const QStringList& AEnvironnement, bool AXvfb, QString* ASortie = nullptr);
// The same in two steps, so that children run side by side: the child
// started, then its exit code once it ended (as above) and its output.
std::unique_ptr<QProcess> LancerTests(const QString& AFiltre, const QStringList& AEnvironnement, bool AXvfb);
int FinDesTests(QProcess& AEnfant, QString* ASortie = nullptr);
// The program named is found on the PATH.
bool ProgrammeDisponible(const QString& ANom);
// Runs the main thread's event loop until ACondition holds, at most
// ADelaiMs (a minute by default, room for a machine whose every core is
// busy); false when it still does not hold (the completions of background
// work arrive through that loop).
bool TraiterJusquA(const std::function<bool()>& ACondition, int ADelaiMs = 60000);

// What the inspection program lire-document wrote and its exit code; Code -1
// when it did not end within kDelaiEnfantTests.
struct TkSortieLireDocument {
    int Code = -1;
    QString Texte, Erreur;
};
// Runs lire-document with AArguments under French formats.
TkSortieLireDocument LancerLireDocument(const QStringList& AArguments);

// The message of the error of kind E that AAppel raises, "(aucune erreur)"
// when it raises none.
template <class E = Exception, class F>
QString ErreurLevee(F&& AAppel) {
    try {
        AAppel();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(aucune erreur)");
}
