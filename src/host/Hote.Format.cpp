/*
 * Turns a pattern and its arguments into text in one left-to-right pass, and gives up with nullopt
 * at the first specifier that does not fit. The two public functions share that pass: Format calls
 * EssayerFormat and turns its refusal into EkFormat. Number settings are copied once per call, so
 * one text cannot mix two sets of separators.
 */
#include "Hote.Format.h"

#include <vector>

#include "Hote.FormatNombres.h"

namespace {

std::optional<QString> Formater(const QString& AModele, const std::vector<const TkArgument*>& AArgs) {
    QString sortie;
    sortie.reserve(AModele.size() + 16);
    // Position of the next argument, counted from 0; an explicit index moves it and later
    // specifiers go on from there.
    size_t suivant = 0;
    const int n = AModele.size();
    const TkReglagesFormat reglages = ReglagesFormat();
    for (int i = 0; i < n; ++i) {
        const QChar c = AModele[i];
        if (c != QLatin1Char('%')) { sortie += c; continue; }
        // A lone "%" at the end of the pattern is refused.
        if (++i >= n) return std::nullopt;
        if (AModele[i] == QLatin1Char('%')) { sortie += QLatin1Char('%'); continue; }
        // Optional explicit index "N:".
        int j = i, nombre = 0;
        // The digits read here are an index only if ":" follows; otherwise i has not moved and
        // they are read again below as the width. "%1:5d" takes the second argument with width 5,
        // "%5d" the next one with width 5.
        bool chiffres = false;
        // The ceiling of 1000 stops the number long before an int could overflow.
        while (j < n && AModele[j].isDigit()) { nombre = nombre * 10 + AModele[j].digitValue(); chiffres = true; ++j; if (nombre > 1000) return std::nullopt; }
        if (chiffres && j < n && AModele[j] == QLatin1Char(':')) { suivant = static_cast<size_t>(nombre); i = j + 1; }
        bool gauche = false;
        if (i < n && AModele[i] == QLatin1Char('-')) { gauche = true; ++i; }
        int largeur = 0;
        while (i < n && AModele[i].isDigit()) { largeur = largeur * 10 + AModele[i].digitValue(); ++i; if (largeur > 1000) return std::nullopt; }
        // -1 means no precision was written, which differs from "%.0f", where it is 0.
        int precision = -1;
        if (i < n && AModele[i] == QLatin1Char('.')) {
            ++i; precision = 0;
            while (i < n && AModele[i].isDigit()) { precision = precision * 10 + AModele[i].digitValue(); ++i; if (precision > 100) return std::nullopt; }
        }
        if (i >= n) return std::nullopt;
        const QChar type = AModele[i].toLower();
        // Too few arguments is a refusal; arguments left over are ignored.
        if (suivant >= AArgs.size()) return std::nullopt;
        const auto& v = AArgs[suivant++]->Valeur();
        QString morceau;
        if (type == QLatin1Char('s')) {
            if (!std::holds_alternative<QString>(v)) return std::nullopt;
            morceau = std::get<QString>(v);
            if (precision >= 0) morceau.truncate(precision);
        } else if (type == QLatin1Char('d') || type == QLatin1Char('u') || type == QLatin1Char('x')) {
            // No conversion between kinds: "%d" given a double is refused, as is "%f" given an
            // integer.
            if (!std::holds_alternative<qint64>(v)) return std::nullopt;
            const qint64 x = std::get<qint64>(v);
            // Hexadecimal shows the 64-bit pattern, so -1 gives sixteen F.
            morceau = type == QLatin1Char('x') ? QString::number(static_cast<quint64>(x), 16).toUpper() : QString::number(x);
            // For integers the precision is a minimum digit count without the sign: "%.3d" of -5
            // gives "-005".
            if (precision > 0) {
                const bool neg = morceau.startsWith(QLatin1Char('-'));
                if (neg) morceau.remove(0, 1);
                morceau = morceau.rightJustified(precision, QLatin1Char('0'));
                if (neg) morceau.prepend(QLatin1Char('-'));
            }
        } else if (type == QLatin1Char('f') || type == QLatin1Char('n') || type == QLatin1Char('e') || type == QLatin1Char('g')) {
            if (!std::holds_alternative<double>(v)) return std::nullopt;
            const double x = std::get<double>(v);
            if (type == QLatin1Char('e') || type == QLatin1Char('g')) {
                morceau = QString::number(x, type.toLatin1(), precision < 0 ? 6 : precision);
                morceau.replace(QLatin1Char('.'), reglages.SeparateurDecimal);
            } else {
                const int dec = precision < 0 ? 2 : precision;
                QString motif = type == QLatin1Char('n') ? QStringLiteral("#,##0") : QStringLiteral("0");
                if (dec > 0) motif += QLatin1Char('.') + QString(dec, QLatin1Char('0'));
                morceau = FormaterFlottant(x, motif, reglages);
            }
        } else {
            return std::nullopt;
        }
        // The width pads but never cuts: "%5d" of 42 gives three spaces, then 42.
        if (morceau.size() < largeur)
            morceau = gauche ? morceau.leftJustified(largeur) : morceau.rightJustified(largeur);
        sortie += morceau;
    }
    return sortie;
}

}  // namespace

std::optional<QString> EssayerFormat(const QString& AModele, TkArguments AArgs) {
    std::vector<const TkArgument*> args;
    args.reserve(AArgs.size());
    // Pointers avoid copying the arguments; the caller's list outlives this call.
    for (const auto& a : AArgs) args.push_back(&a);
    return Formater(AModele, args);
}

QString Format(const QString& AModele, TkArguments AArgs) {
    if (auto r = EssayerFormat(AModele, AArgs)) return *r;
    throw EkFormat(QStringLiteral("Le modèle « %1 » ne convient pas à ses arguments.").arg(AModele));
}
