/*
 * Turns a text and a style into millimetres by adding up character advances. TkMesure first asks
 * AvancesTrueType for them; when that returns false, each UTF-16 unit goes through CodeWinAnsi to
 * a table of Helvetica widths. Both paths sum in thousandths of the text size, scale by Taille and
 * end in PointsEnMm. LargeurTexte and LargeursPrefixes must keep the same sums in the same order
 * of arithmetic, so that a prefix measures exactly as it would alone.
 */
#include "Orv.Report.Mesure.h"

#include "Orv.Report.Polices.h"

// The width of code c stands at index c - 32, and each row comment gives the code of its first
// entry: the euro sign, code 128, is at index 96 and measures 556. Entry 0, the space, must stay
// non-zero because LargeurHelveticaCode falls back on it.
const std::array<quint16, 224> LargeursHelvetica = {{
     278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,  // 32
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,  // 48
    1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,  // 64
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,  // 80
     333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,  // 96
     556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,    0,  // 112
     556,    0,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,    0,  611,    0,  // 128
       0,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,    0,  500,  667,  // 144
     278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  333,  737,  333,  // 160
     400,  584,  333,  333,  333,  556,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,  // 176
     667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,  // 192
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,  // 208
     556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,  // 224
     556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500,  // 240
}};

// Same indexing as the regular table. The ten digits measure 556 in both, so figures keep their
// width when set in bold.
const std::array<quint16, 224> LargeursHelveticaGras = {{
     278,  333,  474,  556,  556,  889,  722,  238,  333,  333,  389,  584,  278,  333,  278,  278,  // 32
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  333,  333,  584,  584,  584,  611,  // 48
     975,  722,  722,  722,  722,  667,  611,  778,  722,  278,  556,  722,  611,  833,  722,  778,  // 64
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  333,  278,  333,  584,  556,  // 80
     333,  556,  611,  556,  611,  556,  333,  611,  611,  278,  278,  556,  278,  889,  611,  611,  // 96
     611,  611,  389,  556,  333,  611,  556,  778,  556,  556,  500,  389,  280,  389,  584,    0,  // 112
     556,    0,  278,  556,  500, 1000,  556,  556,  333, 1000,  667,  333, 1000,    0,  611,    0,  // 128
       0,  278,  278,  500,  500,  350,  556, 1000,  333, 1000,  556,  333,  944,    0,  500,  667,  // 144
     278,  333,  556,  556,  556,  556,  280,  556,  333,  737,  370,  556,  584,  333,  737,  333,  // 160
     400,  584,  333,  333,  333,  611,  556,  278,  333,  333,  365,  556,  834,  834,  834,  611,  // 176
     722,  722,  722,  722,  722,  722, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,  // 192
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,  // 208
     556,  556,  556,  556,  556,  556,  889,  556,  556,  556,  556,  556,  278,  278,  278,  278,  // 224
     611,  611,  611,  611,  611,  611,  611,  584,  611,  611,  611,  611,  611,  556,  611,  556,  // 240
}};

// One point is 25.4 / 72 mm, so 72 points give 25.4 mm.
double PointsEnMm(double APoints) { return APoints * 0.35277777777777775; }

// Printable ASCII and 160 to 255 have the same number in Unicode and in Windows-1252; only the
// characters that the code page puts between 128 and 159 need the switch.
int CodeWinAnsi(char16_t ACaractere) {
    if ((ACaractere >= 32 && ACaractere <= 126) || (ACaractere >= 160 && ACaractere <= 255)) return ACaractere;
    switch (ACaractere) {
    case 0x20AC: return 128;
    case 0x201A: return 130;
    case 0x0192: return 131;
    case 0x201E: return 132;
    case 0x2026: return 133;
    case 0x2020: return 134;
    case 0x2021: return 135;
    case 0x02C6: return 136;
    case 0x2030: return 137;
    case 0x0160: return 138;
    case 0x2039: return 139;
    case 0x0152: return 140;
    case 0x017D: return 142;
    case 0x2018: return 145;
    case 0x2019: return 146;
    case 0x201C: return 147;
    case 0x201D: return 148;
    case 0x2022: return 149;
    case 0x2013: return 150;
    case 0x2014: return 151;
    case 0x02DC: return 152;
    case 0x2122: return 153;
    case 0x0161: return 154;
    case 0x203A: return 155;
    case 0x0153: return 156;
    case 0x017E: return 158;
    case 0x0178: return 159;
    default: return 0;
    }
}

int LargeurHelveticaCode(int ACode, bool AGras) {
    // The 0 that CodeWinAnsi returns for an unknown character becomes a space here, which also
    // keeps the index inside the table. A surrogate pair therefore counts as two spaces, 556 in
    // all.
    if (ACode < 32 || ACode > 255) ACode = 32;
    const std::array<quint16, 224>& table = AGras ? LargeursHelveticaGras : LargeursHelvetica;
    const int largeur = table[size_t(ACode - 32)];
    return largeur != 0 ? largeur : table[0];
}

double LargeurHelvetica(const QString& ATexte, bool AGras, double ATaille) {
    // The sum stays an integer until the end, so it carries no rounding. "AV" in regular at 10
    // points: 667 + 667 = 1334, hence 13.34 points.
    qint64 somme = 0;
    for (const QChar c : ATexte) somme += LargeurHelveticaCode(CodeWinAnsi(c.unicode()), AGras);
    return double(somme) * ATaille / 1000.0;
}

double TkMesure::LargeurTexte(const QString& ATexte, const TkStyle& AStyle) const {
    QList<double> avances;
    if (AvancesTrueType(ATexte, AStyle, avances, FPdfA)) {
        double somme = 0;
        for (const double a : avances) somme += a;
        return PointsEnMm(somme * AStyle.Taille / 1000.0);
    }
    return PointsEnMm(LargeurHelvetica(ATexte, AStyle.Gras, AStyle.Taille));
}

// The line height is 1.2 times the text size whatever the font: 10 points give 12 points, about
// 4.23 mm.
double TkMesure::HauteurLigne(const TkStyle& AStyle) const { return PointsEnMm(AStyle.Taille * 1.2); }

QList<double> IkMesure::LargeursPrefixes(const QString& ATexte, const TkStyle& AStyle) const {
    QList<double> r;
    r.reserve(ATexte.size() + 1);
    // Measures each prefix from its start, so the cost grows with the square of the length.
    for (qsizetype i = 0; i <= ATexte.size(); ++i) r.append(i == 0 ? 0.0 : LargeurTexte(ATexte.left(i), AStyle));
    return r;
}

QList<double> TkMesure::LargeursPrefixes(const QString& ATexte, const TkStyle& AStyle) const {
    QList<double> r;
    r.reserve(ATexte.size() + 1);
    r.append(0.0);
    QList<double> avances;
    // One entry is appended per advance, so the size() + 1 entries promised to callers depend on
    // AvancesTrueType giving one advance per UTF-16 unit.
    if (AvancesTrueType(ATexte, AStyle, avances, FPdfA)) {
        // The same running sum as LargeurTexteTrueType, so every prefix measures exactly as on its own.
        double somme = 0;
        for (const double a : avances) {
            somme += a;
            r.append(PointsEnMm(somme * AStyle.Taille / 1000.0));
        }
        return r;
    }
    // Same integer sum and same conversion as LargeurHelvetica followed by PointsEnMm, so the last
    // entry equals LargeurTexte of the whole text.
    qint64 somme = 0;
    for (const QChar c : ATexte) {
        somme += LargeurHelveticaCode(CodeWinAnsi(c.unicode()), AStyle.Gras);
        r.append(PointsEnMm(double(somme) * AStyle.Taille / 1000.0));
    }
    return r;
}
