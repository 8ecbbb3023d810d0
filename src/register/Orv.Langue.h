#pragma once
// Texts and translation: every user-visible text is written in French and
// passes through Traduire; a language file of the folder "lang" gives the
// translations, a missing key yields the French text itself.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "Hote.Format.h"

QString Traduire(const QString& ATexte);
// Tests: every French text asked for is handed to AReleve too (from any
// thread); nullptr stops it.
using TkReleveTraductions = void (*)(const QString& ATexte);
void PoserReleveTraductions(TkReleveTraductions AReleve);
QString TraduirePluriel(const QString& ASingulier, const QString& APluriel, int N);

// Format of a French pattern through its translation; when the translated
// pattern does not fit the arguments, the French pattern is used instead.
QString FormatTraduit(const QString& AFrancais, TkArguments AArgs);
// The chosen form of a counted sentence, translated and filled with AArgs; the
// French form when its translation does not fit the arguments.
QString FormatPluriel(const QString& ASingulier, const QString& APluriel, int N, TkArguments AArgs);

// The user's language as an ISO 639 code in lower case; "fr" when none.
QString LangueUtilisateur();

class TkLangue {
public:
    TkLangue() = delete;
    static QString Code();
    static QString Nom();
    // "lang" beside the executable, else <prefix>/share/orv-ledra/lang for an
    // executable in <prefix>/bin; with a trailing separator.
    static QString Dossier();
    static QString Fichier(const QString& ACode);
    // The language's texts, and with them the way the window writes numbers
    // and Qt's own translation (never the system locale's).
    static void Charger(const QString& ACode);
    static QStringList Disponibles();
    static QString NomDe(const QString& ACode);
    // The folder the language files are read from (tests and installed layouts).
    static void PoserDossier(const QString& ADossier);
};
