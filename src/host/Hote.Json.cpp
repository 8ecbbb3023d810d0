/*
 * Parses JSON bytes under limits of size, nesting and members per object, looks members up with a
 * fallback when they are absent, and writes JSON as ASCII bytes. Both parsing functions run
 * FormeAdmise before the parser; EssayerLireJson answers a refusal with an empty optional,
 * LireJson with an EkJson naming the cause. The writer's calls append to FOctets in document
 * order, while FPremier and FApresCle tell AvantValeur whether a comma is due.
 */
#include "Hote.Json.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Hote.FormatNombres.h"

namespace {
enum class TkForme { Admise, TropProfonde, TropDeMembres };

// The deepest nesting of the document and the members of its largest object,
// counted without parsing: a deep document is refused before any recursion
// could start, and an object of more members than ClesMaxJson before the
// reader, which looks each new member up among the object's earlier ones,
// spends time in the square of their number.
TkForme FormeAdmise(const QByteArray& AOctets, int AMax) {
    // Per open bracket: the members of an object so far, or -1 for an array.
    std::vector<qsizetype> membres;
    // Brackets and commas inside a string are text, so the scan follows quotes; echappe keeps an
    // escaped quote from ending the string.
    bool chaine = false;
    bool echappe = false;
    for (const char c : AOctets) {
        if (chaine) {
            if (echappe) echappe = false;
            else if (c == '\\') echappe = true;
            else if (c == '"') chaine = false;
        } else if (c == '"') {
            chaine = true;
        } else if (c == '[' || c == '{') {
            // Tested before the push, so AMax levels pass and one more is refused: with AMax 2,
            // the third "[" of "[[[" finds two open.
            if (static_cast<int>(membres.size()) >= AMax) return TkForme::TropProfonde;
            // An object starts at 1 because commas separate members: {"a":1,"b":2} has one comma
            // and ends at 2.
            membres.push_back(c == '{' ? 1 : -1);
        } else if (c == ']' || c == '}') {
            // A stray or mismatched closing bracket is not judged here; the parser refuses it as
            // bad syntax.
            if (!membres.empty()) membres.pop_back();
        } else if (c == ',' && !membres.empty() && membres.back() > 0) {
            if (++membres.back() > ClesMaxJson) return TkForme::TropDeMembres;
        }
    }
    return TkForme::Admise;
}
}  // namespace

std::optional<TkJson> EssayerLireJson(const QByteArray& AOctets, qsizetype ATailleMax, int AProfondeurMax) {
    if (AOctets.size() > ATailleMax || FormeAdmise(AOctets, AProfondeurMax) != TkForme::Admise) return std::nullopt;
    // With false as last argument the parser does not raise on bad syntax but returns a discarded
    // value; empty input ends that way too.
    TkJson j = TkJson::parse(AOctets.constBegin(), AOctets.constEnd(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

TkJson LireJson(const QByteArray& AOctets, qsizetype ATailleMax, int AProfondeurMax) {
    if (AOctets.size() > ATailleMax)
        throw EkJson(QStringLiteral("Document JSON illisible : il dépasse %1 octets.").arg(ATailleMax));
    switch (FormeAdmise(AOctets, AProfondeurMax)) {
        case TkForme::TropProfonde:
            throw EkJson(QStringLiteral("Document JSON illisible : plus de %1 niveaux d'imbrication.").arg(AProfondeurMax));
        case TkForme::TropDeMembres:
            throw EkJson(QStringLiteral("Document JSON illisible : un objet a plus de %1 membres.").arg(ClesMaxJson));
        case TkForme::Admise: break;
    }
    // Size and shape have passed above with the same limits, so an empty result here can only mean
    // bad syntax.
    std::optional<TkJson> j = EssayerLireJson(AOctets, ATailleMax, AProfondeurMax);
    if (!j) throw EkJson(QStringLiteral("Document JSON illisible : la syntaxe n'est pas celle de JSON."));
    return std::move(*j);
}

// The pointer leads into AObjet and must not outlive it. A member holding JSON null is found, so
// it does not give nullptr.
const TkJson* JsonMembre(const TkJson& AObjet, const char* ANom) {
    if (!AObjet.is_object()) return nullptr;
    const auto i = AObjet.find(ANom);
    return i == AObjet.end() ? nullptr : &*i;
}

QString JsonValeurTexte(const TkJson& AValeur) {
    if (AValeur.is_string()) return QString::fromStdString(AValeur.get_ref<const std::string&>());
    // The parsed value is printed, not the source spelling: 1.50 gives "1.5".
    if (AValeur.is_number()) return QString::fromStdString(AValeur.dump());
    return QString();
}

QString JsonTexte(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    return m ? JsonValeurTexte(*m) : QString();
}

// The text "true" and the number 1 both give false, like a missing member.
bool JsonBooleen(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    return m && m->is_boolean() && m->get<bool>();
}

qint64 JsonEntier(const TkJson& AObjet, const char* ANom, qint64 ADefaut) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    if (!m) return ADefaut;
    if (m->is_number_integer()) return m->get<qint64>();
    if (m->is_number_unsigned()) {
        const auto v = m->get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? ADefaut : static_cast<qint64>(v);
    }
    if (m->is_number_float()) {
        const double v = m->get<double>();
        // A float with a whole value is accepted: 1e3 gives 1000, 1.5 gives ADefaut. The bound
        // lies under 2^63, about 9.22e18, so the cast cannot overflow.
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e18) return static_cast<qint64>(v);
    }
    return ADefaut;
}

QByteArray TkEcrivainJson::Chaine(const QString& ATexte, TkEchappementJson AEchappement) {
    const bool courts = AEchappement == TkEchappementJson::ejCourts;
    // The style also sets the case of the hex digits: U+00E9 ends in 00E9 with ejCourts and in
    // 00e9 otherwise.
    const char* const Hex = courts ? "0123456789ABCDEF" : "0123456789abcdef";
    QByteArray r;
    r.reserve(ATexte.size() + 2);
    r += '"';
    for (const QChar q : ATexte) {
        const char16_t u = q.unicode();
        if (u == '"' || u == '\\') {
            r += '\\';
            r += static_cast<char>(u);
        } else if (courts && (u == 8 || u == 9 || u == 10 || u == 12 || u == 13)) {
            r += '\\';
            // Indexed from code 8 (b) to 13 (r). The "?" fills the place of 11, which the test
            // above leaves to the hex form.
            r += "btn?fr"[u - 8];
        } else if (u < 32 || u > 127) {
            // UTF-16 units, so a character above U+FFFF is its surrogate pair.
            r += "\\u";
            r += Hex[(u >> 12) & 15];
            r += Hex[(u >> 8) & 15];
            r += Hex[(u >> 4) & 15];
            r += Hex[u & 15];
        } else {
            r += static_cast<char>(u);
        }
    }
    r += '"';
    return r;
}

// FPremier holds one flag per open bracket, true until its first element. In {"a":1,"b":2} key "a"
// clears the flag, 1 follows a key and gets no comma, and key "b" finds the flag false and writes
// one.
void TkEcrivainJson::AvantValeur() {
    if (FApresCle) {
        FApresCle = false;
        return;
    }
    if (!FPremier.isEmpty()) {
        if (!FPremier.last()) FOctets += ',';
        FPremier.last() = false;
    }
}

TkEcrivainJson& TkEcrivainJson::DebutObjet() {
    // Must precede the push: the comma belongs to the enclosing level.
    AvantValeur();
    FOctets += '{';
    FPremier.append(true);
    return *this;
}

TkEcrivainJson& TkEcrivainJson::FinObjet() {
    FOctets += '}';
    if (!FPremier.isEmpty()) FPremier.removeLast();
    return *this;
}

TkEcrivainJson& TkEcrivainJson::DebutTableau() {
    AvantValeur();
    FOctets += '[';
    FPremier.append(true);
    return *this;
}

TkEcrivainJson& TkEcrivainJson::FinTableau() {
    FOctets += ']';
    if (!FPremier.isEmpty()) FPremier.removeLast();
    return *this;
}

TkEcrivainJson& TkEcrivainJson::Cle(const QString& ANom) {
    AvantValeur();
    FOctets += Chaine(ANom, FEchappement) + ':';
    // Set after AvantValeur, which would otherwise consume it; the next call must write this key's
    // value.
    FApresCle = true;
    return *this;
}

TkEcrivainJson& TkEcrivainJson::Texte(const QString& AValeur) {
    AvantValeur();
    FOctets += Chaine(AValeur, FEchappement);
    return *this;
}

TkEcrivainJson& TkEcrivainJson::Montant(TkMontant AValeur) { return Texte(AValeur.VersTexte(2)); }

TkEcrivainJson& TkEcrivainJson::Taux(double AValeur) {
    TkReglagesFormat point;
    // Fixes the decimal separator whatever default TkReglagesFormat has; the rate goes out as a
    // quoted string.
    point.SeparateurDecimal = QLatin1Char('.');
    return Texte(FormaterFlottant(AValeur, QStringLiteral("0.0##"), point));
}

TkEcrivainJson& TkEcrivainJson::Date(TkDate AValeur) { return Texte(AValeur.EnTexteIso()); }

TkEcrivainJson& TkEcrivainJson::Entier(qint64 AValeur) {
    AvantValeur();
    // A bare JSON number, unlike Montant and Taux, which are quoted.
    FOctets += QByteArray::number(AValeur);
    return *this;
}

TkEcrivainJson& TkEcrivainJson::Booleen(bool AValeur) {
    AvantValeur();
    FOctets += AValeur ? "true" : "false";
    return *this;
}

TkEcrivainJson& TkEcrivainJson::Nul() {
    AvantValeur();
    FOctets += "null";
    return *this;
}
