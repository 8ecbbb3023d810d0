#pragma once
// The help: local HTML pages in the "aide" folder, opened at a topic with the
// interface language in their address, in the help window of the embedded
// web engine; without the engine in the build, or when it fails to show the
// first page, the pages open in the default browser. What the pages ask of
// the program lies below the help window: the addresses, the theme script and
// the navigation policy in Kelto.Aide.Adresses.h, the answers to the
// practical-case questions about e-reporting periods in Kelto.Aide.Questions.h.
#include <QString>

#include "Kelto.Aide.Adresses.h"
#include "Kelto.Aide.Questions.h"

// Opens the help at a topic (empty: its index). EkAideNonOuverte, with the place of the
// help's file, when the system refused to open it.
void OuvrirLAide(const QString& ASujet);
// The help window, if open, follows the theme, or reloads its topic in the
// current language.
void RethemerLAide();
void TraduireLAide();
// Installs the three help entries of the main window.
void InstallerAide();

// The help goes to the default browser as in a build without the web engine
// (tests).
void InterdireFenetreAide(bool AInterdite);
// Forgets the fallback and frees the help window (tests).
void ReinitialiserAide();
