#pragma once
// Where the help's pages are and what the help window decides about them:
// the pages' folder and the address of a topic, the theme script handed to
// the pages, the navigation policy, the opener of outside addresses and the
// fallback to the default browser for the rest of the run.
#include <QString>
#include <QUrl>
#include <functional>

// "aide" beside the executable, else <prefix>/share/orv-ledra/aide for an
// executable in <prefix>/bin; with a trailing separator.
QString DossierAide();
// Tests and installed layouts; empty gives back the default.
void PoserDossierAide(const QString& ADossier);

// The local address of "index.html" with "?langue=" and the current language,
// and the topic as fragment when there is one.
QUrl AdresseAide(const QString& ASujet);

// The script that hands the current theme's colours to a page defining
// window.orvTheme.
QString ScriptTheme();

// What the window does with an address a page asks for.
enum class TkDecisionAide { daCharger, daExterne, daRefuser };
// In the window, only the help's own files (and about:blank) load; web and
// mail addresses open outside; everything else is refused. A new-window
// request never loads in the window.
TkDecisionAide DecisionNavigation(const QUrl& AAdresse, bool ANouvelleFenetre);

// What opens an address outside the program (the desktop's opener unless a
// test sets another); empty gives back the default.
void PoserOuvreurAide(std::function<void(const QString&)> AOuvreur);
// Opens an address with that opener; false when the system refused to open
// it (the desktop's opener could not start, or would run as the
// administrator).
bool OuvrirHorsDeLAide(const QString& AAdresse);
// Whether the help goes to the default browser for the rest of the run.
bool AideParNavigateur();
// From now on the help goes to the default browser; the reason is logged.
void PasserAuNavigateur(const QString& ARaison);
// The help goes to its window again (ReinitialiserAide).
void OublierLeNavigateur();
