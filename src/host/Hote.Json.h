#pragma once
// JSON in and out. Reading goes through nlohmann::ordered_json (document order
// kept), bounded in size and nesting depth, and small readers that never
// raise. Writing is our own small writer, because the bytes sent to platforms
// and the stored templates are fixed: compact, members in the given order,
// every character below 32 or above 127 as a "\u" escape, amounts "0.00",
// rates "0.0##" and dates "yyyy-mm-dd" as strings.
#include <QByteArray>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "Hote.Dates.h"
#include "Hote.Exception.h"
#include "Hote.Monnaie.h"

ORV_EXCEPTION(EkJson, Exception);

using TkJson = nlohmann::ordered_json;

inline constexpr qsizetype TailleMaxJson = 16 * 1024 * 1024;
inline constexpr int ProfondeurMaxJson = 64;
// Members of one object at most: far beyond any document the program reads.
inline constexpr qsizetype ClesMaxJson = 4096;

// The document, or EkJson "Document JSON illisible…" when the bytes are not
// JSON, exceed ATailleMax, nest deeper than AProfondeurMax or hold an object
// of more than ClesMaxJson members.
TkJson LireJson(const QByteArray& AOctets, qsizetype ATailleMax = TailleMaxJson, int AProfondeurMax = ProfondeurMaxJson);
// The same, nothing instead of raising.
std::optional<TkJson> EssayerLireJson(const QByteArray& AOctets, qsizetype ATailleMax = TailleMaxJson,
                                      int AProfondeurMax = ProfondeurMaxJson);

// Members of an object; anything else (or a missing member) reads as absent.
const TkJson* JsonMembre(const TkJson& AObjet, const char* ANom);
// A string member as it is, a number member as its JSON digits; else empty.
QString JsonTexte(const TkJson& AObjet, const char* ANom);
// True only for the JSON value true.
bool JsonBooleen(const TkJson& AObjet, const char* ANom);
// A whole-number member within 64 bits; else ADefaut.
qint64 JsonEntier(const TkJson& AObjet, const char* ANom, qint64 ADefaut = 0);
// A string or number value as text (the same rule as JsonTexte).
QString JsonValeurTexte(const TkJson& AValeur);

// How a writer escapes the characters outside 32..127.
enum class TkEchappementJson {
    ejMinuscules,  // every one as "\u" and lower-case hexadecimal
    ejCourts       // \b \t \n \f \r, the others as "\u" and upper-case hexadecimal
};

class TkEcrivainJson {
public:
    explicit TkEcrivainJson(TkEchappementJson AEchappement = TkEchappementJson::ejMinuscules)
        : FEchappement(AEchappement) {}

    TkEcrivainJson& DebutObjet();
    TkEcrivainJson& FinObjet();
    TkEcrivainJson& DebutTableau();
    TkEcrivainJson& FinTableau();
    // The name of the next member of the open object.
    TkEcrivainJson& Cle(const QString& ANom);

    TkEcrivainJson& Texte(const QString& AValeur);
    TkEcrivainJson& Montant(TkMontant AValeur);  // "1234.50", "-3.00"
    TkEcrivainJson& Taux(double AValeur);        // "20.0", "5.5", "8.125"
    TkEcrivainJson& Date(TkDate AValeur);        // "2026-03-01"; "" for none
    TkEcrivainJson& Entier(qint64 AValeur);
    TkEcrivainJson& Booleen(bool AValeur);
    TkEcrivainJson& Nul();

    // A member by the type of its value: text, amount, date, rate (a double),
    // whole number or Boolean.
    template <typename T>
    TkEcrivainJson& Membre(const QString& ANom, const T& AValeur) {
        Cle(ANom);
        return Valeur(AValeur);
    }

    QByteArray Octets() const { return FOctets; }
    // A JSON string literal, quotes included, escaped as above.
    static QByteArray Chaine(const QString& ATexte, TkEchappementJson AEchappement = TkEchappementJson::ejMinuscules);

private:
    TkEcrivainJson& Valeur(const QString& A) { return Texte(A); }
    TkEcrivainJson& Valeur(const char* A) { return Texte(QString::fromUtf8(A)); }
    TkEcrivainJson& Valeur(TkMontant A) { return Montant(A); }
    TkEcrivainJson& Valeur(TkDate A) { return Date(A); }
    TkEcrivainJson& Valeur(double A) { return Taux(A); }
    TkEcrivainJson& Valeur(qint64 A) { return Entier(A); }
    TkEcrivainJson& Valeur(int A) { return Entier(A); }
    TkEcrivainJson& Valeur(bool A) { return Booleen(A); }
    void AvantValeur();
    TkEchappementJson FEchappement;
    QByteArray FOctets;
    QList<bool> FPremier;  // per open level: nothing written in it yet
    bool FApresCle = false;
};
