/*
 * Exercises the in-memory sheet that is filled through Poser and queried through Cellule, Texte,
 * Visible and CellulesDeLaLigne, along with helpers that recognise references, numbers and dates,
 * format and round amounts, and enforce size limits. The sheet tests change the print area, titles
 * and hidden columns between queries on one object, so the order of their statements matters. The
 * helper tests are largely tables of cases run in one loop, with the input streamed on failure.
 * Several helpers answer through an out-parameter, which the loops preload with an odd value to
 * prove that a refusal overwrites it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <clocale>
#include <cmath>
#include <string>

#include "Kelto.Document.h"
#include "OutilsTests.h"

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// Sets the position and text alone; the number and date flags keep their defaults, and a test that
// needs them sets them on the returned cell.
TkCellule Texte(int ALigne, int AColonne, const QString& ATexte) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = ATexte;
    return c;
}

// Keeps the order of the cells, so one list comparison checks both which cells were handed out and
// in what sequence.
QList<int> Colonnes(const QList<TkCellule>& ACellules) {
    QList<int> r;
    for (const TkCellule& c : ACellules) r.append(c.Colonne);
    return r;
}
}  // namespace

TEST(Feuille, VideEtRemplacement) {
    TkFeuille f;
    EXPECT_EQ(f.NbLignes, 0);
    EXPECT_EQ(f.NbColonnes, 0);
    EXPECT_TRUE(f.CellulesDeLaLigne(1).isEmpty());
    // Reading an empty position gives a blank cell that still carries the position asked for, so
    // it can be named: row 5, column 3 is C5. The row comes first in the arguments, the column
    // first in the reference.
    const TkCellule absente = f.Cellule(5, 3);
    EXPECT_EQ(absente.Ligne, 5);
    EXPECT_EQ(absente.Colonne, 3);
    EXPECT_TRUE(absente.Texte.isEmpty());
    EXPECT_FALSE(absente.EstNombre);
    EXPECT_EQ(RefA1(absente.Ligne, absente.Colonne), QStringLiteral("C5"));

    f.Poser(Texte(2, 3, QStringLiteral("premier")));
    f.Poser(Texte(2, 3, QStringLiteral("second")));
    // A second cell at the same position replaces the first instead of adding to the count.
    // NbLignes and NbColonnes are the furthest row and column used, not tallies: one cell at row
    // 2, column 3 gives 2 and 3.
    EXPECT_EQ(f.NbCellules(), 1);
    EXPECT_EQ(f.Texte(2, 3), QStringLiteral("second"));
    EXPECT_EQ(f.NbLignes, 2);
    EXPECT_EQ(f.NbColonnes, 3);

    // Nothing is placed outside rows from 1 and columns A to XFD.
    f.Poser(Texte(0, 1, QStringLiteral("x")));
    f.Poser(Texte(1, 0, QStringLiteral("x")));
    f.Poser(Texte(1, kColonnesMax + 1, QStringLiteral("x")));
    f.Poser(Texte(-4, -2, QStringLiteral("x")));
    // A refused cell must leave the extents alone too; had column kColonnesMax + 1 been recorded,
    // NbColonnes would no longer be 3.
    EXPECT_EQ(f.NbCellules(), 1);
    EXPECT_EQ(f.NbColonnes, 3);
    EXPECT_TRUE(f.Texte(1, kColonnesMax + 1).isEmpty());
}

// A placed cell comes back as it was placed, whatever the texts around it share
// and however long its text (cells are kept compact, texts in one pool per sheet).
TEST(Feuille, CelluleRendueTelleQuellePosee) {
    TkFeuille f;
    TkCellule complete;
    complete.Ligne = 3;
    complete.Colonne = 2;
    complete.Texte = QStringLiteral("12/03/2025");
    complete.EstNombre = true;
    // This value and the zone's 1.5 and 12.25 are exact in binary, so the plain equality checks
    // below hold without a tolerance.
    complete.Nombre = -0.5;
    complete.EstDate = true;
    complete.Date = TkDate::Encoder(2025, 3, 12);
    complete.Formule = true;
    complete.Page = 4;
    complete.Zone = TkZone{1.5f, 2, 30, 12.25f};
    const QString long_(100000, u'é');
    f.Poser(Texte(1, 1, QStringLiteral("Désignation")));
    f.Poser(Texte(2, 1, long_));
    f.Poser(complete);
    f.Poser(Texte(4, 1, QStringLiteral("Désignation")));
    // A cell with empty text is still placed: it is one of the five counted at the end, although
    // its text reads like that of an absent cell.
    f.Poser(Texte(1, 5, QString()));
    const TkCellule lue = f.Cellule(3, 2);
    EXPECT_EQ(lue.Texte, complete.Texte);
    EXPECT_TRUE(lue.EstNombre && lue.EstDate && lue.Formule);
    EXPECT_EQ(lue.Nombre, -0.5);
    EXPECT_EQ(lue.Date, complete.Date);
    EXPECT_EQ(lue.Page, 4);
    EXPECT_EQ(lue.Zone, complete.Zone);
    EXPECT_EQ(f.Texte(2, 1), long_);
    EXPECT_EQ(f.Texte(4, 1), QStringLiteral("Désignation"));
    // The neighbours must not pick up the page and zone of the full cell; they keep page 0 and an
    // empty zone.
    EXPECT_EQ(f.Cellule(1, 1).Page, 0);
    EXPECT_TRUE(f.Cellule(1, 1).Zone.Vide());
    EXPECT_TRUE(f.Texte(1, 5).isEmpty());
    EXPECT_EQ(f.NbCellules(), 5);
}

// A cell is blank when its text holds nothing but ordinary spaces and control characters and
// neither flag is set. A no-break space counts as content, and a number or date flag makes even an
// empty text count as filled.
TEST(Feuille, CelluleVide) {
    struct Cas {
        QString Texte;
        bool Nombre, Date, Vide;
    } cas[] = {
        {QString(), false, false, true},
        {QStringLiteral("   "), false, false, true},
        {QStringLiteral("\t\r\n \x01"), false, false, true},
        {QStringLiteral(" x "), false, false, false},
        {QString(QChar(0x00A0)), false, false, false},
        {QString(), true, false, false},
        {QStringLiteral("  "), false, true, false},
    };
    for (const Cas& k : cas) {
        TkCellule c = Texte(1, 1, k.Texte);
        c.EstNombre = k.Nombre;
        c.EstDate = k.Date;
        EXPECT_EQ(c.Vide(), k.Vide) << S(k.Texte) << k.Nombre << k.Date;
    }
}

TEST(Feuille, VisibleDansLaZoneDImpression) {
    TkFeuille f;
    // The print area is A10:F40. Its first row also acts as the switch: once ZoneL1 goes back to 0
    // at the end of the test, the limits no longer apply.
    f.ZoneL1 = 10;
    f.ZoneC1 = 1;
    f.ZoneL2 = 40;
    f.ZoneC2 = 6;
    struct Cas {
        int Ligne, Colonne, Titres;
        bool Visible;
    } cas[] = {
        {3, 2, 0, true},     // above the print area: the letterhead
        {10, 1, 0, true},    {40, 6, 0, true},  {20, 7, 0, false}, {3, 7, 0, false},
        {41, 2, 0, false},   // below the print area
        {41, 2, 45, true},   // ... unless within the print titles
        {45, 2, 45, true},   {46, 2, 45, false}, {41, 7, 45, false},
    };
    // The columns of the area bind on every row, so column 7 stays out even above the area or
    // within the titles. Rows are bounded only below: row 3 shows, row 41 does not, unless the
    // titles reach it. With TitresL2 at 45, row 45 shows and row 46 does not.
    for (const Cas& k : cas) {
        f.TitresL2 = k.Titres;
        EXPECT_EQ(f.Visible(k.Ligne, k.Colonne), k.Visible) << k.Ligne << "," << k.Colonne << " titres " << k.Titres;
    }
    f.TitresL2 = 0;
    f.CacherColonne(2);
    // Hiding a column twice must list it once, as the {2, 9} expected below shows.
    f.CacherColonne(2);
    f.CacherLigne(12);
    f.CacherColonne(9);
    EXPECT_FALSE(f.Visible(20, 2));
    EXPECT_FALSE(f.Visible(12, 3));
    EXPECT_TRUE(f.Visible(13, 3));
    EXPECT_TRUE(f.ColonneCachee(2));
    EXPECT_TRUE(f.ColonneCachee(9));
    // Column 7 is outside the print area, yet it is not reported as hidden: ColonneCachee answers
    // for explicit hiding, while Visible combines both.
    EXPECT_FALSE(f.ColonneCachee(7));
    EXPECT_EQ(f.ColonnesCachees(), (QList<int>{2, 9}));
    EXPECT_EQ(f.LignesCachees(), (QList<int>{12}));

    f.ZoneL1 = 0;
    EXPECT_TRUE(f.Visible(500, 500));
    // Hidden columns stay hidden when there is no print area.
    EXPECT_FALSE(f.Visible(500, 2));
}

TEST(Feuille, CellulesDeLaLigneDansLOrdreDesColonnes) {
    TkFeuille f;
    // Placed out of order on purpose, so that the sorted result cannot come from the order of
    // insertion.
    for (const int c : {7, 2, 5, 1, 3}) f.Poser(Texte(4, c, QString::number(c)));
    f.Poser(Texte(4, 4, QStringLiteral("  ")));  // blank: placed but never handed out
    TkCellule nombre = Texte(4, 6, QString());
    nombre.EstNombre = true;
    f.Poser(nombre);
    f.CacherColonne(3);
    // Column 3 is hidden and column 4 is blank, so both are left out, while column 6 has no text
    // but passes thanks to its number flag. ColonnesPlacees applies neither filter and lists all
    // seven.
    EXPECT_EQ(Colonnes(f.CellulesDeLaLigne(4)), (QList<int>{1, 2, 5, 6, 7}));
    EXPECT_EQ(f.ColonnesPlacees(4), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(f.NbCellules(), 7);
    // Each column keeps its own cell, whatever the order of placing, and a
    // cell placed again replaces only its own.
    f.Poser(Texte(4, 5, QStringLiteral("cinq")));
    // Column 3 is hidden by now, yet its text still reads back: hiding filters the cells handed
    // out by row, not a direct read.
    for (const auto& [colonne, texte] : {std::pair{1, "1"}, {2, "2"}, {3, "3"}, {5, "cinq"}, {7, "7"}})
        EXPECT_EQ(f.Texte(4, colonne), QString::fromUtf8(texte)) << colonne;
    EXPECT_EQ(f.Cellule(4, 5).Colonne, 5);
    EXPECT_TRUE(f.Texte(4, 8).isEmpty());
    EXPECT_TRUE(f.Texte(3, 5).isEmpty());
    EXPECT_EQ(f.NbCellules(), 7);
    f.ZoneL1 = 1;
    f.ZoneC1 = 2;
    f.ZoneL2 = 10;
    f.ZoneC2 = 5;
    // The area now spans columns 2 to 5; taking away hidden 3 and blank 4 leaves 2 and 5.
    EXPECT_EQ(Colonnes(f.CellulesDeLaLigne(4)), (QList<int>{2, 5}));
    f.CacherLigne(4);
    EXPECT_TRUE(f.CellulesDeLaLigne(4).isEmpty());
}

TEST(Feuille, DeuxCellulesAuxCoinsDUneFeuilleDeTableur) {
    TkFeuille f;
    f.Poser(Texte(1, 1, QStringLiteral("haut")));
    int ligne = 0, colonne = 0;
    ASSERT_TRUE(LireRefA1(QStringLiteral("XFD1048576"), ligne, colonne));
    f.Poser(Texte(ligne, colonne, QStringLiteral("bas")));
    // The two cells span 1048576 × 16384 positions, over 17 billion, so the sheet has to store
    // placed cells and not a full grid.
    EXPECT_EQ(f.NbLignes, 1048576);
    EXPECT_EQ(f.NbColonnes, 16384);
    EXPECT_EQ(f.LignesPlacees(), (QList<int>{1, 1048576}));
    // Probes both filled rows, their neighbours, a row in the empty middle and one past the last
    // row, which must answer with an empty list.
    for (const int l : {1, 2, 100000, 1048575, 1048576, 1048577}) {
        const QList<TkCellule> cellules = f.CellulesDeLaLigne(l);
        if (l == 1) {
            // An ASSERT, because the next line indexes the first cell and would read out of bounds
            // on an empty list.
            ASSERT_EQ(cellules.size(), 1);
            EXPECT_EQ(cellules[0].Texte, QStringLiteral("haut"));
        } else if (l == 1048576) {
            ASSERT_EQ(cellules.size(), 1);
            EXPECT_EQ(cellules[0].Colonne, 16384);
        } else {
            EXPECT_TRUE(cellules.isEmpty()) << l;
        }
    }
    EXPECT_TRUE(f.Visible(1048576, 16384));
    f.ZoneL1 = 1;
    f.ZoneC1 = 1;
    f.ZoneL2 = 1;
    f.ZoneC2 = 1;
    EXPECT_FALSE(f.Visible(1048576, 16384));
    EXPECT_TRUE(f.CellulesDeLaLigne(1048576).isEmpty());
    EXPECT_EQ(f.CellulesDeLaLigne(1).size(), 1);
}

TEST(ReferencesA1, ColonnesEnLettres) {
    // The letters count in base 26 without a zero digit: 26 is Z, 27 is AA, 702 (26 × 26 + 26) is
    // ZZ and 703 is AAA. XFD is 24 × 676 + 6 × 26 + 4 = 16384. Zero and negative numbers give an
    // empty string.
    const std::pair<int, const char*> cas[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {0, ""}, {-3, ""}};
    for (const auto& [n, lettres] : cas) EXPECT_EQ(ColonneEnLettres(n), QString::fromLatin1(lettres)) << n;
    EXPECT_EQ(RefA1(3, 2), QStringLiteral("B3"));
}

// Letters may be in either case and dollar signs are accepted, but spaces, ranges and row 0 are
// refused. The column is checked against the sheet's last one (XFD passes, XFE does not), whereas
// the row is bounded only by what an int holds: 2147483647 passes, 2147483648 does not.
TEST(ReferencesA1, Lecture) {
    struct Cas {
        const char* Texte;
        bool Reference;
        int Ligne, Colonne;
    } cas[] = {
        {"a1", true, 1, 1},          {"$B$12", true, 12, 2},     {"AA7", true, 7, 27},
        {"$ab$10", true, 10, 28},    {"XFD1", true, 1, 16384},   {"XFD1048576", true, 1048576, 16384},
        {"XFE1", false, 0, 0},       {"AAAAAAAAAAAAAAA1", false, 0, 0},
        {"A2147483647", true, 2147483647, 1}, {"A2147483648", false, 0, 0}, {"A99999999999999999999", false, 0, 0},
        {"A", false, 0, 0},          {"12", false, 0, 0},        {"A0", false, 0, 0},
        {"A1:B2", false, 0, 0},      {" A1", false, 0, 0},       {"A1 ", false, 0, 0},
        {"", false, 0, 0},           {"A-1", false, 0, 0},       {"É1", false, 0, 0},
    };
    for (const Cas& k : cas) {
        // Starting from -1 shows that a refusal writes 0 into both outputs instead of leaving them
        // untouched.
        int ligne = -1, colonne = -1;
        EXPECT_EQ(LireRefA1(QString::fromUtf8(k.Texte), ligne, colonne), k.Reference) << k.Texte;
        EXPECT_EQ(ligne, k.Ligne) << k.Texte;
        EXPECT_EQ(colonne, k.Colonne) << k.Texte;
    }
}

// The comparison form lowers case, strips accents, turns runs of punctuation and symbols into one
// space and trims the ends. The percent sign is kept as a word of its own, so « 5,5% » becomes « 5
// 5 % ». Œ and Æ shrink to their first letter, while ß and ø stay as they are.
TEST(Textes, FormeDeComparaison) {
    const std::pair<const char*, const char*> cas[] = {
        {"N° Facture :", "n facture"},
        {"Prix unit. HT (€)", "prix unit ht"},
        {"TVA 5,5%", "tva 5 5 %"},
        {"TVA 20%HT", "tva 20 % ht"},
        {"%", "%"},
        {"Désignation", "designation"},
        {"ŒUVRE", "ouvre"},
        {"Æsop", "asop"},
        {"  Total T.T.C.  ", "total t t c"},
        {"", ""},
        {"m² 3½", "m 3"},
        {"ÀÂÄÁÃÅÇÉÈÊËÍÌÎÏÑÓÒÔÖÕÚÙÛÜÝŸ", "aaaaaaceeeeiiiinooooouuuuyy"},
        {"Straße Ø", "straße ø"},
        {"e\u0301t\u00e9", "e te"},  // a combining mark separates
        {"TITRE", "titre"},
        {"İSTANBUL ıi", "istanbul ıi"},
        {"ǅ", "ǆ"},
        {"日本 ١٢", "日本 ١٢"},
        {"\U0001D400\U00010400x", "\U0001D400\U00010428x"},
    };
    for (const auto& [entree, attendu] : cas) {
        const QString forme = QString::fromUtf8(attendu);
        EXPECT_EQ(NormaliserPourComparer(QString::fromUtf8(entree)), forme) << entree;
        // Its length, counted without the form, and only as far as a bound asks.
        EXPECT_EQ(LongueurPourComparer(QString::fromUtf8(entree)), forme.size()) << entree;
        // With a bound of 4 the count may stop early, so only the side of the bound is compared:
        // for « n facture », 9 long, any answer above 4 will do.
        EXPECT_EQ(LongueurPourComparer(QString::fromUtf8(entree), 4) > 4, forme.size() > 4) << entree;
    }
}

TEST(Textes, MemeFormeSousUneLangueTurque) {
    const QLocale avant;
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string cAvant = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Where the machine has a Turkish locale, the process runs under it too.
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    EXPECT_EQ(NormaliserPourComparer(QStringLiteral("TITRE")), QStringLiteral("titre"));
    EXPECT_EQ(NormaliserPourComparer(QStringLiteral("İ")), QStringLiteral("i"));
    EXPECT_EQ(NormaliserPourComparer(QStringLiteral("FACTURE N° 12")), QStringLiteral("facture n 12"));
    double n = 0;
    EXPECT_TRUE(ReconnaitreNombre(QStringLiteral("1.234,5"), n));
    EXPECT_DOUBLE_EQ(n, 1234.5);
    EXPECT_EQ(FormaterMontantFr(1234.5), QStringLiteral("1 234,50"));
    TkDate d;
    EXPECT_GT(ReconnaitreDate(QStringLiteral("LE 1 AVRIL 2025"), d), 0);
    EXPECT_EQ(d, TkDate::Encoder(2025, 4, 1));
    // Both locales are process-wide and must be restored for the tests that follow. The checks
    // above are EXPECTs for that reason: a failing ASSERT would return before reaching these
    // lines.
    QLocale::setDefault(avant);
    std::setlocale(LC_ALL, cAvant.c_str());
}

TEST(Textes, Nombres) {
    // The no-break, narrow no-break and thin spaces, built from their codes because they look like
    // a plain space in source. All three must group thousands as it does.
    const QString nbsp(QChar(0x00A0)), nnbsp(QChar(0x202F)), fin(QChar(0x2009));
    struct Cas {
        QString Texte;
        bool Nombre;
        double Valeur;
    } cas[] = {
        {QStringLiteral("1 234,56"), true, 1234.56},
        {QStringLiteral("1") + nbsp + QStringLiteral("234,56"), true, 1234.56},
        {QStringLiteral("1") + nnbsp + QStringLiteral("234,56"), true, 1234.56},
        {QStringLiteral("1") + fin + QStringLiteral("234,56"), true, 1234.56},
        {QStringLiteral("12 345 678"), true, 12345678},
        {QStringLiteral("- 1 234"), true, -1234},
        {QStringLiteral("1 234,567"), true, 1234.567},
        {QStringLiteral("1 23"), false, 0},
        {QStringLiteral("12 34"), false, 0},
        {QStringLiteral("1 2345"), false, 0},
        {QStringLiteral("1'234.50"), true, 1234.5},
        {QStringLiteral("12'34"), true, 1234},
        {QStringLiteral("1’234"), false, 0},
        {QStringLiteral("(12)"), true, -12},
        {QStringLiteral("(1234,50)"), true, -1234.5},
        {QStringLiteral("()"), false, 0},
        {QString(), false, 0},
        {QStringLiteral("   "), false, 0},
        {QStringLiteral("1,5"), true, 1.5},
        {QStringLiteral("1,234"), true, 1.234},
        {QStringLiteral("1.234"), true, 1.234},
        {QStringLiteral("1,234,567"), true, 1234567},
        {QStringLiteral("15.01.2025"), false, 0},  // a date, not 15012025
        {QStringLiteral("40,15 80,20"), false, 0},  // two amounts, never one
        {QStringLiteral("20,00 % 119,56"), false, 0},
        {QStringLiteral("1234 567"), false, 0},
        {QStringLiteral("12.34.567"), false, 0},
        {QStringLiteral("1.234.567"), true, 1234567},
        {QStringLiteral("1.234.567,8"), true, 1234567.8},
        {QStringLiteral("1,234.56"), true, 1234.56},
        {QStringLiteral("+3"), true, 3},
        {QStringLiteral("3 €"), true, 3},
        {QStringLiteral("1 234,56 €"), true, 1234.56},
        {QStringLiteral("EUR 100"), true, 100},
        {QStringLiteral("100 eur"), true, 100},
        {QStringLiteral("3 Eur"), false, 0},
        {QStringLiteral("20 %"), true, 20},
        {QStringLiteral("12€50"), true, 1250},
        {QStringLiteral("Total 100"), false, 0},
        {QStringLiteral("1234-"), false, 0},
        {QStringLiteral("--5"), false, 0},
        {QStringLiteral("-"), false, 0},
        {QStringLiteral("."), false, 0},
        {QStringLiteral("1,2.3,4"), false, 0},
        {QStringLiteral("1e5"), false, 0},
        {QStringLiteral("0x10"), false, 0},
        {QStringLiteral("١٢"), false, 0},
        {QStringLiteral("-0"), true, 0},
        {QString(400, QLatin1Char('9')), false, 0},
        {QStringLiteral("\t 42 \r\n"), true, 42},
    };
    // A lone comma or point is the decimal mark (« 1,234 » is 1.234), the same mark repeated
    // groups thousands (« 1,234,567 »), and with both present the last one is decimal. Groups set
    // apart by spaces need three figures, so « 1 23 » is refused. Parentheses mean a negative. The
    // 400 nines exceed what a double can hold and are refused.
    for (const Cas& k : cas) {
        // A refusal must reset the output to 0, which the -1 set here would reveal if it did not.
        double n = -1;
        EXPECT_EQ(ReconnaitreNombre(k.Texte, n), k.Nombre) << S(k.Texte);
        EXPECT_DOUBLE_EQ(n, k.Valeur) << S(k.Texte);
        // EXPECT_DOUBLE_EQ treats -0 and 0 as equal, so the sign bit is checked apart: « -0 » must
        // come out as a plain zero.
        EXPECT_FALSE(std::signbit(n) && n == 0) << S(k.Texte);
    }
}

// Figures are read day first unless the year leads, and a two-figure year falls in the 2000s (99
// is 2099). Both separators must match. An impossible date is passed over and the search goes on,
// so « 31/02/2025 ou 28/02/2025 » gives the second. Beside a month's name the year needs four
// figures. 4294967308 is 2^32 + 12, a day that would pass for 12 if it wrapped in 32 bits.
TEST(Textes, Dates) {
    struct Cas {
        const char* Texte;
        int Annee, Mois, Jour;  // 0: no date
    } cas[] = {
        {"Facture 2025-001 du 15/01/2025", 2025, 1, 15},
        {"12/03/2025", 2025, 3, 12},
        {"03/12/2025", 2025, 12, 3},
        {"2025-03-12", 2025, 3, 12},
        {"2025/3/1", 2025, 3, 1},
        {"1.3.25", 2025, 3, 1},
        {"31-12-99", 2099, 12, 31},
        {"05/06/07", 2007, 6, 5},
        // A year of three figures, or before 1000, is a figure misread.
        {"1/2/025", 0, 0, 0},
        {"15/08/0202", 0, 0, 0},
        {"0202-08-15", 0, 0, 0},
        {"31/02/2025", 0, 0, 0},
        {"31/02/2025 ou 28/02/2025", 2025, 2, 28},
        {"29/02/2024", 2024, 2, 29},
        {"29/02/2023", 0, 0, 0},
        {"12/03-2025", 0, 0, 0},
        {"12 / 03 / 2025", 0, 0, 0},
        {"12345/03/2025", 0, 0, 0},
        {"12/03/20255", 0, 0, 0},
        {"0000-01-01", 0, 0, 0},
        {"le 5 mai 2025", 2025, 5, 5},
        {"12 mars 2025", 2025, 3, 12},
        {"le 1 août 2025", 2025, 8, 1},
        {"3 sept. 2025", 2025, 9, 3},
        {"March 12, 2025", 2025, 3, 12},
        {"décembre 5 2025", 2025, 12, 5},
        {"5 Feb 2026", 2026, 2, 5},
        {"12 mars 25", 0, 0, 0},
        {"1er mars 2025", 2025, 3, 1},
        {"du 1er juin 2023", 2023, 6, 1},
        {"1erjuin 2023", 0, 0, 0},
        {"32 mars 2025", 0, 0, 0},
        {"12 mars 10000", 0, 0, 0},
        {"4294967308 mars 2025", 0, 0, 0},
        {"mars 2025", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const Cas& k : cas) {
        // Starts from a non-empty date to prove that finding none clears the output.
        TkDate d(42);
        const int p = ReconnaitreDate(QString::fromUtf8(k.Texte), d);
        EXPECT_EQ(p > 0, k.Annee != 0) << k.Texte;
        EXPECT_EQ(d, k.Annee ? TkDate::Encoder(k.Annee, k.Mois, k.Jour) : TkDate()) << k.Texte;
    }
    TkDate d;
    // The result is the position of the date counted from 1, so a date at the very start still
    // gives more than 0. Here « 2025-001 » is passed over and the date begins at the 21st
    // character.
    EXPECT_EQ(ReconnaitreDate(QStringLiteral("Facture 2025-001 du 15/01/2025"), d), 21);
    EXPECT_EQ(ReconnaitreDate(QStringLiteral("Payé le 12 MARS 2025"), d), 9);
}

TEST(Textes, DatesCourtes) {
    TkDate d;
    // The answer says whether the text is little more than a date, not whether it holds one: this
    // sentence gives false, yet the date found is still written out, as the next line checks.
    EXPECT_FALSE(ReconnaitreDateCourte(QStringLiteral("Date de la facture : 12/03/2025 à régler sous 30 jours"), d));
    EXPECT_EQ(d, TkDate::Encoder(2025, 3, 12));
    EXPECT_TRUE(ReconnaitreDateCourte(QStringLiteral("12/03/2025"), d));
    EXPECT_TRUE(ReconnaitreDateCourte(QStringLiteral("le 12 mars 2025"), d));
    EXPECT_FALSE(ReconnaitreDateCourte(QStringLiteral("Facture du 12 mars 2025, payable à réception"), d));
    EXPECT_FALSE(ReconnaitreDateCourte(QStringLiteral("rien"), d));
    // The first call filled this date, so a text without one must clear it.
    EXPECT_TRUE(d.EstVide());
}

// Expects words already in comparison form: « fevr » and « mar » are known, but « février » with
// its accent and « Mars » with its capital give 0, so a caller has to normalise first.
TEST(Textes, Mois) {
    const std::pair<const char*, int> cas[] = {
        {"janvier", 1}, {"fevr", 2}, {"feb", 2}, {"mar", 3}, {"apr", 4}, {"may", 5}, {"juil", 7}, {"aug", 8},
        {"sept", 9}, {"sep", 9}, {"october", 10}, {"dec", 12}, {"decembre", 12}, {"février", 0}, {"Mars", 0}, {"", 0},
    };
    for (const auto& [mot, n] : cas) EXPECT_EQ(NumeroDuMois(QString::fromUtf8(mot)), n) << mot;
}

// Halves go away from zero, on both sides: 0.125 gives 0,13 and -0.125 gives -0,13. The value
// 2.675 is stored slightly below itself in binary, yet must round as it is written, to 2,68.
// 999.995 carries into a new group of thousands.
TEST(Textes, MontantsALaFrancaise) {
    const std::pair<double, const char*> cas[] = {
        {1234.5, "1 234,50"}, {0, "0,00"}, {1234567.891, "1 234 567,89"}, {-1234.5, "-1 234,50"},
        {0.125, "0,13"}, {-0.125, "-0,13"}, {2.675, "2,68"}, {999.995, "1 000,00"}, {100, "100,00"},
    };
    for (const auto& [v, texte] : cas) EXPECT_EQ(FormaterMontantFr(v), QString::fromUtf8(texte)) << v;
}

TEST(Limites, FichierTropGrosRefuseSansEtreLu) {
    const QString chemin = NouveauDossier() + QStringLiteral("/énorme.csv");
    {
        // The inner block closes the file before its size is checked.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024));  // sparse: nothing written
    }
    try {
        VerifierTailleDocument(chemin);
        // Reached only if nothing was thrown; without it, a missing refusal would pass unnoticed.
        FAIL() << "accepted";
    } catch (const EkLecture& e) {
        // The message gives the file's name without its folder.
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier énorme.csv est trop gros pour être lu (256,0 Mo au plus)."));
    }
    EXPECT_NO_THROW(VerifierTailleDocument(Fixture(QStringLiteral("lecture/facture.cii.xml"))));
    // The cell limit is inclusive: the maximum itself passes and one more is refused. The
    // oversized file does not matter here, since this check goes by the count it is given.
    EXPECT_NO_THROW(VerifierCellulesDocument(chemin, kCellulesMaxDocument));
    try {
        VerifierCellulesDocument(chemin, kCellulesMaxDocument + 1);
        FAIL() << "accepted";
    } catch (const EkLecture& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le document énorme.csv a trop de cellules pour être lu (2") + QChar(0x00A0) +
                                   QStringLiteral("000") + QChar(0x00A0) + QStringLiteral("000 au plus)."));
    }
}

TEST(Arrondi, AuPair) {
    const struct Cas {
        double Valeur;
        int Decimales;
        double Attendu;
    } cas[] = {
        {0.125, 2, 0.12}, {0.375, 2, 0.38}, {-0.125, 2, -0.12}, {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2},
        {5.500000000000001, 2, 5.5}, {19.999999999999996, 2, 20}, {1.23456789, 4, 1.2346}, {-0.001, 2, 0},
        {1e300, 2, 1e300}, {12345.6789, 20, 12345.6789},
    };
    for (const Cas& k : cas) EXPECT_DOUBLE_EQ(ArrondirAuPair(k.Valeur, k.Decimales), k.Attendu) << k.Valeur;
    // The table above cannot tell -0 from 0, hence this check that a small negative rounded to
    // nothing loses its sign.
    EXPECT_FALSE(std::signbit(ArrondirAuPair(-0.001, 2)));
    EXPECT_TRUE(std::isnan(ArrondirAuPair(std::nan(""), 2)));
}
