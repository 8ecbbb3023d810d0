#pragma once
// What the program takes from the workstation: its folders (XDG), the
// executable's place, the desktop's way of opening a file or an address, and
// whether the process runs as root. Nothing here goes through a shell.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The executable's folder with a trailing "/".
QString DossierExecutable();
// Tests place the executable elsewhere; an empty text restores the real one.
void PoserDossierExecutable(const QString& ADossier);
// $XDG_DATA_HOME, else ~/.local/share; empty when neither can be known.
QString DossierDonneesUtilisateur();
// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be known.
QString DossierConfigurationUtilisateur();
// The XDG documents folder, else ~/Documents.
QString DossierDocumentsUtilisateur();

// The account name the program shows: $USER, else the system's name of the
// process's user; empty when neither is known.
QString NomDuCompte();
// Every name the account goes by here ($USER, $LOGNAME, $SUDO_USER and the
// system's name), each once, the longest first.
QStringList NomsDuCompte();

// True when a file can be created (and removed) in the folder.
bool DossierInscriptible(const QString& ADossier);

// Starts a program with an argument list and does not wait for it.
// Returns false when it could not be started.
bool LancerDetache(const QString& AProgramme, const QStringList& AArguments);

// Opens a file, folder or address with the desktop's default program.
bool OuvrirAvecLeBureau(const QString& ACible);
// Shows a file selected in the file manager through the session bus; false
// when no file manager answered within DelaiGestionnaireMs or it refused (the
// caller then opens its folder).
constexpr int DelaiGestionnaireMs = 3000;
bool SelectionnerDansGestionnaire(const QString& AFichier);

// True when the process runs as root.
bool ProcessusRoot();
// Tests decide whether the process counts as root; std::nullopt gives back the real answer.
void PoserProcessusRoot(std::optional<bool> ARoot);
// Opens ACible as the user who called sudo (SUDO_UID); false when that user is
// unknown or the drop of rights fails. Nothing is opened as root.
bool OuvrirCommeUtilisateurAppelant(const QString& ACible);

// Tests replace how the desktop is reached: (program, arguments) -> started?
void PoserLanceur(std::function<bool(const QString&, const QStringList&)> ALanceur);
// Tests replace the session-bus call of SelectionnerDansGestionnaire: (file) ->
// shown? An empty function restores the bus.
void PoserGestionnaire(std::function<bool(const QString& AFichier)> AGestionnaire);

// The cause of a failed system call (an errno value), in French: the
// translation's key for the callers that translate it.
QString CauseSysteme(int ANumero);

// What stands at AChemin when it is not a folder (« un simple fichier »,
// « un tube nommé »…); empty for a folder, or when nothing is there.
QString AutreQuUnDossier(const QString& AChemin);

// Opens a plain file (created when AMode writes and it is absent) without
// blocking: a named pipe, a device or a folder in its place is refused with
// the reason in AErreur, never waited on.
bool OuvrirFichierOrdinaire(QFile& AFichier, QIODevice::OpenMode AMode, QString* AErreur = nullptr);

// A whole file of at most AMax bytes, read in blocks so that no more room is
// taken than the file fills; nothing when it cannot be read (AErreur says why)
// or holds more (ATropGros is then set).
std::optional<QByteArray> LireFichierBorne(const QString& AChemin, qint64 AMax, bool* ATropGros = nullptr,
                                           QString* AErreur = nullptr);
