#pragma once
// One instance per data folder and per user. The instance holds an exclusive
// lock on a file of its data folder for its whole life (the kernel frees it on
// any exit, a crash included) and answers, from its window's thread, a local
// socket named after the folder: a second start pings it and, when it answers,
// asks it to show its window and stops. The language of the settings, and the
// end of the program on SIGTERM or SIGINT, are the entry's too.
#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

// The lock file in the data folder; it holds the PID of its holder.
inline const QString NomVerrouInstance = QStringLiteral("instance.verrou");
// How long a second start waits for the running instance to answer.
inline constexpr int DelaiReponseInstanceMs = 5000;
inline constexpr int IntervalleEssaisInstanceMs = 200;
// How long an unresponsive instance is given to end on SIGTERM before SIGKILL.
inline constexpr int DelaiArretJumeauMs = 3000;

// What the running instance reads on its socket: a whole message taken off
// the front of the bytes received, or nothing yet, or a refusal (anything but
// the two messages "ping" and "montrer", each ending with a line feed; the
// connection is then cut).
enum class TkMessageInstance { miAttendre, miPing, miMontrer, miRefus };
TkMessageInstance ExtraireMessageInstance(QByteArray& ARecu);

// The name of the local socket of a data folder: the user's id and 16
// hexadecimal digits of the SHA-256 of the canonical folder.
QString NomServeurInstance(const QString& ADossierCanonique);

// True when this start must stop: another instance owns this data folder and
// showed its window, or (with the "donnees" switch) simply owns it, or its
// window does not answer and the user declined to end it, or it could not be
// ended. False when start-up goes on; this process then holds the lock.
bool VerifierInstanceUnique();
// Loads the language of the settings file ("Poste"/"Langue"), French on any
// failure.
void ChargerLangueDesReglages();

// The window the socket's show request brings to the front.
void PoserFenetreInstance(QWidget* AFenetre);

// SIGTERM and SIGINT queue ASurArret to the main thread (through a pipe read
// by the event loop, so that nothing unsafe runs inside the signal handler).
void InstallerArretParSignaux(std::function<void()> ASurArret);

// Tests: the executable whose processes the guard may end (this program's
// own by default; empty restores it), and letting the lock and socket go.
void PoserExecutableInstance(const QString& AExecutable);
void LibererInstance();
// The PID written in the lock file of a data folder; 0 when none.
qint64 PidDuVerrou(const QString& ADossier);
