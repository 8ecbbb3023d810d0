#pragma once
// Work handed to a platform whose outcome belongs to the company base it was
// launched from (a file sent, a declaration made): the work runs through
// HorsDuFil, and its completion is given that base whenever the base open by
// then is the same file, whatever became of the page that started it. The
// program's exit waits a bounded time for the completions of such work, so
// that what a platform received is noted before the runner stops; work still
// under way when that time is over is cut off, and says so through its own
// handler. Once the closing is decided, no new send is to start.
// Main thread only, except the work itself.
#include <QString>
#include <functional>

#include "Kelto.Base.h"

// How long the program's exit waits for the completions of work under way.
inline constexpr int DelaiRemisesMs = 10000;

// Runs ATravail through HorsDuFil; its completion calls ANoter on the main
// thread with the open base when it is the file ACheminBase, else nullptr,
// and the work's error text (empty on success). ALibelle names the work in
// the daily log when the program's exit stops waiting for it; ACoupee, when
// set, is called then, once (with the open base when it is the file
// ACheminBase); ANoter still runs if the answer comes after all.
void RemettreHorsDuFil(const QString& ACheminBase, const QString& ALibelle, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter,
                       std::function<void(TkBase* ABase)> ACoupee = {});
// Work started here whose completion has not run yet.
int RemisesEnCours();
// Runs the main thread's event loop until every such completion has run, at
// most ADelaiMs; true when none is left. Called by the program's exit before
// the base is closed; the work still under way then is cut off (its
// ACoupee), and a later wait waits for it again.
bool AttendreRemises(int ADelaiMs = DelaiRemisesMs);

// The program's closing is decided (or, with false, given up): from then on
// no send starts.
void DeciderFermeture(bool ADecidee = true);
bool FermetureDecidee();
