#pragma once
// Sends whose outcome must reach the company base. The platform may accept
// what a send carried while the page that started it is closed, or while the
// program ends: so the recording belongs to the send, not to the page. The
// work leaves through HorsDuFil; its completion is handed the company base
// open at that moment when it is still the file open at launch (nullptr
// otherwise), whatever became of the page; and the program's end waits a
// bounded time for these completions before the runner stops, since the
// runner drops the completions it has not delivered.
#include <QString>
#include <functional>

#include "Kelto.Base.h"

// Runs ATravail on a worker; AFin then runs on the main thread with the base
// to write to (or nullptr) and the work's error text (empty on success).
// Main thread.
void HorsDuFilEtNoter(const QString& ACheminBase, std::function<void()> ATravail,
                      std::function<void(TkBase* ABase, const QString& AErreur)> AFin);
// Sends whose completion has neither run nor been dropped.
int EnvoisEnCours();
// Runs the main thread's event loop until every send's completion has run,
// at most ADelaiMs; false (and a log line) when some are still under way.
// The program's end calls it before closing the company base.
bool AttendreEnvois(int ADelaiMs);
