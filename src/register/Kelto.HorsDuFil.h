#pragma once
// The background runner: every long task (network, recognition,
// conversion) leaves the main thread through HorsDuFil, and its completion
// comes back to the main thread's Qt event loop, where results may be written
// to the company base under the guard of the window's actions.
#include <QString>
#include <QtGlobal>
#include <functional>

// How long the end of the program waits for work still running.
inline constexpr int DelaiArretHorsDuFilMs = 5000;

// Runs ATravail on a new thread and returns at once. When the work has ended,
// a call of AFin with the error text (empty on success) is queued to the main
// thread's event loop; completions run in the order they were queued.
// No exception of the work escapes its thread: the error text is the
// exception's message, or its class name when the message is empty, or a fixed
// sentence for anything outside the program's own exception classes; it is
// logged "Hors du fil : " + the error text. Once the runner is stopped,
// neither a new work nor any completion runs any more.
// The work uses copies of what it needs (never the open company base).
// Returns the work's number (0 when the runner refused it).
quint64 HorsDuFil(std::function<void()> ATravail, std::function<void(const QString&)> AFin);

// A read (work that only asks, such as a status fetch): as HorsDuFil, until
// AbandonnerLectures gives it up; then its requests stop, its completion
// no longer runs, and the end of the program does not count it as work
// that could be lost.
quint64 LectureHorsDuFil(std::function<void()> ATravail, std::function<void(const QString&)> AFin);
// Gives up every read under way: the program's closing is decided, and
// what they would learn comes back at the next start. Main thread.
void AbandonnerLectures();

// Queues AAction to the main thread's event loop from a work, as a
// completion is queued (and run under the same guard); dropped once the
// runner is stopped. For what a work learns before it ends.
void SurFilPrincipal(std::function<void()> AAction);

// The work of that number was given up by its owner, and what it may still
// do has been recorded: the end of the program no longer counts it as work
// that could be lost (see ArreterHorsDuFil). Main thread.
void TravailConsigne(quint64 ANumero);

// ---- the guard of the window's actions
// How an action of the window runs (a click, a menu entry, a change, a timer
// tick, a background completion): set once at start-up to the incident
// unit's guard, so that an error escaping an action becomes the incident
// window instead of unwinding through Qt's event dispatch; an empty function
// removes it, and then an action runs as it is.
using TkGardeActions = std::function<void(const std::function<void()>& AAction)>;
void PoserGardeActions(TkGardeActions AGarde);
// Runs AAction under the guard. Inside an action already guarded in the same
// event loop it runs as it is, so that an error gives up the outermost action
// as a whole rather than the half of it. Main thread only.
void Garder(const std::function<void()>& AAction);

// Works started and not yet over; a work is over once its completion is queued.
int TravauxHorsDuFil();

// Stops the runner as the program ends: completions not yet run are dropped,
// new work is refused, and running work is waited for at most ADelaiMs. When
// some is still running after that, the fact is logged and the process ends
// at once, so that no work runs while static objects are being destroyed:
// with exit status 1, or ACodeSansPerte (the program's own status) when each
// work still running was given up with its outcome recorded (TravailConsigne).
// Called from the main thread; also called by itself when the Qt
// application object is destroyed, so the program entry only calls it to
// choose the moment (before the log's closing line).
void ArreterHorsDuFil(int ADelaiMs = DelaiArretHorsDuFilMs, int ACodeSansPerte = 0);
