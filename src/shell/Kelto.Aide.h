#pragma once
// The help: local HTML pages in the "aide" folder, opened at a topic with the
// interface language in their address, in the help window of the embedded
// web engine; without the engine in the build, or when it fails to show the
// first page, the pages open in the default browser. The unit also holds what the
// pages ask of the program: the theme script, the navigation policy and the
// answers to the practical-case questions about e-reporting periods.
#include <QString>
#include <QUrl>
#include <functional>

#include "Hote.Dates.h"
#include "Hote.Exception.h"

ORV_EXCEPTION(EkAide, Exception);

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

// "yyyy-mm-dd" (the separators may be anything): the date, or ADefaut when
// the text is shorter or the parts make no date. Raises EkAide when a part
// reads as a negative number.
TkDate LireDateIso(const QString& ATexte, TkDate ADefaut);
QString DateIso(TkDate ADate);

// The longest question a page may ask, in bytes of UTF-8.
inline constexpr qsizetype TailleMaxQuestion = 64 * 1024;

// The answer to a practical-case question (a JSON object with "regime",
// "date", "cas" and "dates"), as JSON text with every character outside
// 32..127 escaped; the error object when the question is no JSON object
// (or longer than TailleMaxQuestion, or nested deeper than 8).
// Raises EkAide on a negative date part.
QString RepondreQuestion(const QString& AQuestion);
// RepondreQuestion for a page: an error is logged and gives an empty answer.
QString RepondreQuestionDePage(const QString& AQuestion);

// Opens the help at a topic (empty: its index).
void OuvrirLAide(const QString& ASujet);
// The help window, if open, follows the theme, or reloads its topic in the
// current language.
void RethemerLAide();
void TraduireLAide();
// Installs the three help entries of the main window.
void InstallerAide();

// What opens an address outside the program (the desktop's opener unless a
// test sets another); empty gives back the default.
void PoserOuvreurAide(std::function<void(const QString&)> AOuvreur);
// Opens an address with that opener.
void OuvrirHorsDeLAide(const QString& AAdresse);
// Whether the help goes to the default browser for the rest of the run.
bool AideParNavigateur();
// From now on the help goes to the default browser; the reason is logged.
void PasserAuNavigateur(const QString& ARaison);
// The help goes to the default browser as in a build without the web engine
// (tests).
void InterdireFenetreAide(bool AInterdite);
// Forgets the fallback and frees the help window (tests).
void ReinitialiserAide();
