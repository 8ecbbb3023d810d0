#pragma once
// Texts and translation: every user-visible text is written in French and
// passes through Traduire; a language file of the folder "lang" gives the
// translations, a missing key yields the French text itself.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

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

// What a language file gives: the name of its language (empty when it gives
// none) and its translations. A key starting with "_" is a note, and a value
// that is not a text, or is blank, leaves its key in French.
struct TkFichierLangue {
    QString Nom;
    QHash<QString, QString> Traductions;
    // How the language writes numbers, when its file says so.
    std::optional<QString> SeparateurDecimal;
    std::optional<QString> SeparateurMilliers;
};

// Bounds of a language file: its bytes, its nesting and its entries.
inline constexpr qint64 TailleMaxFichierLangue = 16 * 1024 * 1024;
inline constexpr int ProfondeurMaxFichierLangue = 16;
inline constexpr int EntreesMaxFichierLangue = 100000;

class TkLangue {
public:
    // The bytes of a language file; nothing when they are not a JSON object
    // within the bounds above (AErreur then says why, in French).
    static std::optional<TkFichierLangue> Lire(const QByteArray& AOctets, QString* AErreur = nullptr);
    TkLangue() = delete;
    static QString Code();
    static QString Nom();
    // "lang" beside the executable, else <prefix>/share/orv-ledra/lang for an
    // executable in <prefix>/bin; with a trailing separator.
    static QString Dossier();
    static QString Fichier(const QString& ACode);
    // The language's texts, and with them the way the window writes numbers
    // and Qt's own translation (never the system locale's). A file that cannot
    // be read leaves the built-in French, with one line in the log for each
    // version of that file.
    static void Charger(const QString& ACode);
    // "fr", then the code of every language file that reads; a file that does
    // not is left out (and logged once).
    static QStringList Disponibles();
    static QString NomDe(const QString& ACode);
    // The folder the language files are read from (tests and installed layouts).
    static void PoserDossier(const QString& ADossier);
};
