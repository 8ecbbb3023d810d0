#pragma once
// Work handed to a platform whose outcome belongs to the company base it was
// launched from (a file sent, a declaration made): the work runs through
// HorsDuFil, and its completion is given that base whenever the base open by
// then is the same file, whatever became of the page that started it. The
// program's exit waits a bounded time for the completions of such work, so
// that what a platform received is noted before the runner stops; work still
// under way when that time is over is cut off, and says so through its own
// handler. Once the closing is decided, no new send is to start, and each
// action that would start one says so.
// Main thread only, except the work itself.
#include <QString>
#include <QStringList>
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
// ADescription names the work to the user in the closing's question while it
// runs; work that its page names itself (an invoice send) leaves it empty.
void RemettreHorsDuFil(const QString& ACheminBase, const QString& ALibelle, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter,
                       std::function<void(TkBase* ABase)> ACoupee = {}, const QString& ADescription = QString());
// The same, its description asked each time the closing says it (empty: not
// named): a send made of several items names the one on its way. ADecidee,
// when set, is called once when the closing is decided while the work runs
// (with the open base when it is the file ACheminBase): it records at once
// what the closing keeps from leaving, so that a process ended during the
// closing's wait still names it at the next start.
void RemettreHorsDuFil(const QString& ACheminBase, const QString& ALibelle, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter, std::function<void(TkBase* ABase)> ACoupee,
                       std::function<QString()> ADecrire, std::function<void(TkBase* ABase)> ADecidee = {});
// Work started here whose completion has not run yet.
int RemisesEnCours();
// Runs the main thread's event loop until every such completion has run, at
// most ADelaiMs; true when none is left. Called by the program's exit before
// the base is closed; the work still under way then is cut off (its
// ACoupee), and a later wait waits for it again. A work whose ACoupee ran
// without error counts, at the program's end, as work whose outcome is
// recorded (TravailConsigne).
bool AttendreRemises(int ADelaiMs = DelaiRemisesMs);

// The descriptions of the work under way (their ADescription), in launch order.
QStringList RemisesDecrites();

// The closing's question is open: nothing that waits for its turn starts
// until it is answered (what the question says stays true).
void SuspendreDeparts(bool ASuspendus);
bool DepartsSuspendus();

// The program's closing is decided (or, with false, given up): from then on
// no send starts.
void DeciderFermeture(bool ADecidee = true);
bool FermetureDecidee();

// Before each item of a send made of several (a period's e-reporting) leaves,
// from its worker: waits while the closing's question is open, then true when
// the item may leave, false once the closing is decided. AMarquer runs before
// the closing can be decided, so that what it marks as on its way is all that
// leaves after the decision. Any thread.
bool AttendreDepart(const std::function<void()>& AMarquer = {});
