#pragma once
// Where the workstation keeps its data, where the settings file lies, the
// command-line switches, sizes as text, opening things with the desktop and
// the daily log.
#include <QString>
#include <QStringList>
#include <atomic>

#include "Hote.Systeme.h"

// The data folder given by the switch "donnees" (made absolute), empty when none.
extern QString DossierImpose;
// Set by the main window when it logs its start-up.
extern std::atomic<bool> Demarre;
// Monotonic milliseconds noted when closing is requested, 0 until then.
extern std::atomic<quint64> DemandeFermeture;

// The program's arguments (after its name); the entry sets them, tests too.
void PoserArguments(const QStringList& AArguments);
QStringList Arguments();

QString DossierDonnees();
QString DossierJournal();
QString DossierEntreprises();
QString FichierReglages();

bool ParametrePresent(const QString& ANom);
QString ValeurParametre(const QString& ANom);
QString FichierEnParametre();

QString FormaterTaille(qint64 AOctets);

// False when the desktop could not be asked to open it.
bool OuvrirExterne(const QString& ACible);
void MontrerDansExplorateur(const QString& AChemin);
void Journaliser(const QString& ATexte);

QString NormaliserChemin(const QString& AChemin);
bool EstDansDossier(const QString& AChemin, const QString& ADossier);
bool ProcessusEleve();
bool OuvrirNonEleve(const QString& ACible);
QString DossierExistantLePlusProche(const QString& AChemin);

// Writes the closing line of the log ("Arrêt complet…") when the program had
// started; called once by the program entry as it ends.
void TerminerJournal();
