#include "Hote.TexteExterieur.h"

#include <QList>
#include <algorithm>

namespace {

constexpr char32_t Isolat = 0x2068;     // first strong isolate
constexpr char32_t FinIsolat = 0x2069;  // pop directional isolate
constexpr char32_t Points = 0x2026;

bool Controle(char32_t AC) { return AC < 0x20 || (AC >= 0x7F && AC < 0xA0) || AC == 0x2028 || AC == 0x2029; }

bool Espace(char32_t AC) { return Controle(AC) || QChar::isSpace(AC); }

bool DeDroiteAGauche(char32_t AC) {
    const QChar::Direction d = QChar::direction(AC);
    return d == QChar::DirR || d == QChar::DirAL;
}

}  // namespace

bool MarqueDeSens(char32_t AC) {
    return (AC >= 0x202A && AC <= 0x202E) || (AC >= 0x2066 && AC <= 0x2069) || AC == 0x200E || AC == 0x200F || AC == 0x061C;
}

QString TexteExterieur(const QString& ATexte, int AMax) {
    const qsizetype max = std::max(AMax, 1);
    const int motMax = std::clamp(AMax, 1, MotExterieurMax);
    // Characters kept, one space for each run of spaces and controls, each
    // run without a space cut at motMax; enough of them to tell whether the
    // whole needs its cut.
    QList<char32_t> gardes;
    gardes.reserve(std::min<qsizetype>(ATexte.size(), max + 1));
    int mot = 0;
    bool droiteAGauche = false;
    const QList<uint> points = ATexte.toUcs4();
    for (qsizetype i = 0; i < points.size() && gardes.size() <= max; ++i) {
        const char32_t c = points[i];
        if (MarqueDeSens(c)) continue;
        if (Espace(c)) {
            mot = 0;
            if (!gardes.isEmpty() && !Espace(gardes.last())) gardes.append(Controle(c) ? U' ' : c);
            continue;
        }
        if (mot > motMax) continue;  // the rest of a run already cut
        if (++mot == motMax) {
            // Past the longest run kept whole, its last place holds the ellipsis.
            qsizetype j = i + 1;
            while (j < points.size() && MarqueDeSens(points[j])) ++j;
            if (j < points.size() && !Espace(points[j])) {
                gardes.append(Points);
                ++mot;
                continue;
            }
        }
        gardes.append(c);
        droiteAGauche = droiteAGauche || DeDroiteAGauche(c);
    }
    if (gardes.size() > max) {
        gardes.resize(max - 1);
        while (!gardes.isEmpty() && Espace(gardes.last())) gardes.removeLast();
        gardes.append(Points);
    }
    while (!gardes.isEmpty() && Espace(gardes.last())) gardes.removeLast();
    if (droiteAGauche) {
        gardes.prepend(Isolat);
        gardes.append(FinIsolat);
    }
    return QString::fromUcs4(gardes.constData(), gardes.size());
}
