/*
 * Checks text widths and line heights in three settings: the built-in Helvetica tables, an
 * installed TrueType font, and the PDF/A measure. Expected values come from outside the measuring
 * class: literal numbers, AFM files read through a Python script, or glyph advances summed from
 * the font itself. Font folders are shared by the whole process, since TkMesure is given none, so
 * a test that sets them calls PoserDossiersPolices then OublierPolicesPourTests before measuring,
 * and repeats the pair with an empty list at its end. Widths are summed in thousandths of an em,
 * scaled by the point size, then turned into millimetres.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Hote.Polices.h"
#include "OutilsTests.h"
#include "Orv.Report.Mesure.h"
#include "Orv.Report.Polices.h"

namespace {

// The trailing slash matters: file names are appended to this string directly.
const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");

TkStyle Style(const char* APolice, double ATaille, bool AGras = false) {
    TkStyle s;
    s.Police = QString::fromUtf8(APolice);
    s.Taille = ATaille;
    s.Gras = AGras;
    return s;
}

// Widths of Windows-1252 codes 32 to 255 in an AFM file, read by fontTools.
QList<int> LargeursAfm(const QString& AFichier) {
    // Codes that cp1252 leaves undefined give 0, and so does 127, whose name is never looked up
    // because the conditional tests the code first. Each code thus yields exactly one number, and
    // position i in the output stands for code i + 32.
    const QString script = QStringLiteral(R"(
import sys
from fontTools import afmLib, agl
afm = afmLib.AFM(sys.argv[1])
noms = {0xB2: 'twosuperior', 0xB3: 'threesuperior', 0xB9: 'onesuperior'}
sortie = []
for code in range(32, 256):
    try:
        u = ord(bytes([code]).decode('cp1252'))
    except UnicodeDecodeError:
        sortie.append(0)
        continue
    nom = agl.UV2AGL.get(u) or noms.get(u) or 'uni%04X' % u
    sortie.append(0 if code == 127 else afm[nom][1])
print(' '.join(map(str, sortie)))
)");
    QList<int> largeurs;
    // An empty output still splits into one empty item, read as 0, so a failed script gives a list
    // of size 1 rather than 224.
    for (const QByteArray& l : LancerPython(script, {AFichier}).trimmed().split(' ')) largeurs << l.toInt();
    return largeurs;
}

}  // namespace

TEST(Mesure, Helvetica) {
    const TkMesure mesure;
    // A and V are 667 thousandths each, with no kerning: 1334 * 10 / 1000 = 13.34 points, or 4.706
    // mm. The line height below is 12 points, 1.2 times the size.
    EXPECT_NEAR(mesure.LargeurTexte(QStringLiteral("AV"), Style("Helvetica", 10)), 4.706, 0.0005);
    EXPECT_NEAR(mesure.HauteurLigne(Style("Helvetica", 10)), 4.2333, 0.00005);
    EXPECT_EQ(mesure.LargeurTexte(QString(), Style("Arial", 10)), 0);
    EXPECT_DOUBLE_EQ(PointsEnMm(72), 25.4);

    const struct {
        QString Texte;
        bool Gras;
        int Mille;  // width in thousandths of an em
    } cas[] = {
        {QStringLiteral("\t"), false, 278},
        {QStringLiteral("中"), false, 278},
        {QStringLiteral("\u007F\u0081"), false, 556},  // codes with no character measure as a space
        {QStringLiteral("@"), false, 1015},
        {QStringLiteral("@"), true, 975},
        {QStringLiteral("€"), true, 556},
        {QStringLiteral("Œœ—"), false, 1000 + 944 + 1000},
        {QStringLiteral("AA"), true, 2 * 722},
        {QString::fromUcs4(U"\U0001F600"), false, 2 * 278},
    };
    // At size 1000 the result is directly in thousandths. The second check goes through an empty
    // family name, which takes the built-in widths: bold "AA" at 12 points is 1444 * 12 / 1000 =
    // 17.328 points, about 6.113 mm. The emoji counts as two spaces because each half of its
    // surrogate pair is measured separately.
    for (const auto& c : cas) {
        EXPECT_DOUBLE_EQ(LargeurHelvetica(c.Texte, c.Gras, 1000), c.Mille) << c.Texte.toStdString();
        EXPECT_NEAR(mesure.LargeurTexte(c.Texte, Style("", 12, c.Gras)), PointsEnMm(c.Mille * 12 / 1000.0), 1e-9);
    }

    const struct {
        char16_t Unite;
        int Code;
    } codes[] = {{u'A', 65}, {u'\u00E9', 0xE9}, {u'\u20AC', 128}, {u'\u0178', 159}, {u'\u2122', 153},
                 {u'\u0080', 0}, {u'\u007F', 0}, {u'\t', 0}, {u'\u4E2D', 0}, {u'\u00A0', 160}};
    // 0 means "no code". U+0080 gives 0 although it is below 256, because code 128 belongs to the
    // euro sign.
    for (const auto& c : codes) EXPECT_EQ(CodeWinAnsi(c.Unite), c.Code) << int(c.Unite);
}

// The tables are the standard Helvetica metrics, of which these AFM files are metric clones.
TEST(Mesure, TablesCommeLesFichiersAfm) {
    const QString dossier = QStringLiteral("/usr/share/fonts/type1/urw-base35/");
    const QList<int> normale = LargeursAfm(dossier + QStringLiteral("NimbusSans-Regular.afm"));
    const QList<int> grasse = LargeursAfm(dossier + QStringLiteral("NimbusSans-Bold.afm"));
    // Codes 32 to 255 make 224 entries. A wrong size must stop the test here, before the loop
    // indexes past the end of a list.
    ASSERT_EQ(normale.size(), 224);
    ASSERT_EQ(grasse.size(), 224);
    for (int i = 0; i < 224; ++i) {
        EXPECT_EQ(LargeursHelvetica[i], normale[i]) << "code " << i + 32;
        EXPECT_EQ(LargeursHelveticaGras[i], grasse[i]) << "code " << i + 32;
    }

    // Liberation Sans, which draws these families in PDF/A, differs from them at five characters only.
    for (const auto& [fichier, table] : {std::pair{QStringLiteral("LiberationSans-Regular.ttf"), &LargeursHelvetica},
                                         std::pair{QStringLiteral("LiberationSans-Bold.ttf"), &LargeursHelveticaGras}}) {
        auto police = TkPoliceTrueType::Charger(Liberation + fichier);
        QList<int> differents;
        // The counter is wider than char16_t so that it can reach 0x10000 and end the loop.
        for (char32_t u = 32; u < 0x10000; ++u) {
            const int code = CodeWinAnsi(char16_t(u));
            // The test for 0 comes first because code - 32 would otherwise be a negative index.
            // Entries of width 0 have no character to compare.
            if (code == 0 || (*table)[size_t(code - 32)] == 0) continue;
            if (qRound(police->AvanceMille(police->Glyphe(u))) != (*table)[size_t(code - 32)]) differents << code;
        }
        // Characters are visited in Unicode order, which is not code order: the euro sign, code
        // 128, comes after U+00FF.
        std::sort(differents.begin(), differents.end());
        EXPECT_EQ(differents, (QList<int>{0xAF, 0xB1, 0xB5, 0xB7, 0xF7})) << fichier.toStdString();
    }
}

TEST(Mesure, AvecUnePoliceInstallee) {
    const QString dossier = NouveauDossier();
    ASSERT_TRUE(QFile::copy(Liberation + QStringLiteral("LiberationSerif-Regular.ttf"), dossier + QStringLiteral("/serif.ttf")));
    PoserDossiersPolices({dossier});
    OublierPolicesPourTests();
    const TkMesure mesure;
    const QString texte = QStringLiteral("Total TTC : 1 250,00 €");
    auto police = TkPoliceTrueType::Charger(dossier + QStringLiteral("/serif.ttf"));
    const double normale = mesure.LargeurTexte(texte, Style("Liberation Serif", 9));
    EXPECT_NEAR(normale, PointsEnMm(police->LargeurMille(texte) * 9 / 1000), 1e-9);
    EXPECT_NE(normale, mesure.LargeurTexte(texte, Style("Helvetica", 9)));
    // Only the regular file: bold is simulated, 32 thousandths wider per character.
    const double grasse = mesure.LargeurTexte(texte, Style("Liberation Serif", 9, true));
    // The text has 22 characters, so bold adds 32 * 22 * 9 / 1000 = 6.336 points, about 2.235 mm.
    EXPECT_NEAR(grasse - normale, PointsEnMm(32.0 * texte.size() * 9 / 1000), 1e-9);
    EXPECT_EQ(mesure.LargeurTexte(QString(), Style("Liberation Serif", 9, true)), 0);
    // The widths of all prefixes in one pass are those of each prefix measured alone,
    // with the installed font, its simulated bold and the built-in widths, across a surrogate pair.
    const QString long_ = texte + QStringLiteral(" 😀 fin");
    for (const TkStyle& s : {Style("Liberation Serif", 9), Style("Liberation Serif", 9, true), Style("Arial", 11, true)}) {
        const QList<double> prefixes = mesure.LargeursPrefixes(long_, s);
        // Entry 0 is the empty prefix, hence one entry more than there are UTF-16 units. The
        // comparison below has no tolerance, and one of the prefixes ends in the middle of the
        // surrogate pair.
        ASSERT_EQ(prefixes.size(), long_.size() + 1);
        for (qsizetype i = 0; i <= long_.size(); ++i) EXPECT_EQ(prefixes[i], mesure.LargeurTexte(long_.left(i), s)) << i;
    }
    PoserDossiersPolices({});
    OublierPolicesPourTests();
}

// The PDF/A measure takes the advances of the glyphs the PDF/A writer draws:
// the embedded stand-in of the built-in or missing families, the space for
// space-like characters it lacks and "?" for any other.
TEST(Mesure, PdfAMeasuresWithTheEmbeddedFontAndItsReplacements) {
    PoserDossiersPolices({Liberation});
    OublierPolicesPourTests();
    const TkMesure pdfA(true);
    auto sans = TkPoliceTrueType::Charger(Liberation + QStringLiteral("LiberationSans-Regular.ttf"));
    auto gras = TkPoliceTrueType::Charger(Liberation + QStringLiteral("LiberationSans-Bold.ttf"));
    // Sums advances by code point, stepping over the second half of a surrogate pair. It replaces
    // nothing itself, so it is given the text as drawn, and a high surrogate must be followed by
    // its other half.
    const auto mille = [](const TkPoliceTrueType& APolice, const QString& ATexte) {
        double s = 0;
        for (int i = 0; i < ATexte.size(); ++i) {
            const char32_t c = ATexte.at(i).isHighSurrogate() ? QChar::surrogateToUcs4(ATexte[i], ATexte[i + 1]) : ATexte[i].unicode();
            if (c > 0xFFFF) ++i;
            s += APolice.AvanceMille(APolice.Glyphe(c));
        }
        return s;
    };
    // Replacement works by character, not by UTF-16 unit: the emoji becomes a single "?", where
    // the built-in widths count two spaces. The ideographic space U+3000 becomes an ordinary
    // space.
    const struct {
        const char* Police;
        bool Gras;
        QString Texte;
        QString Dessine;  // what the page shows
    } cas[] = {
        {"Arial", false, QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Zażółć gęślą jaźń")},
        {"", true, QStringLiteral("Příliš žluťoučký kůň"), QStringLiteral("Příliš žluťoučký kůň")},
        {"Famille absente", false, QStringLiteral("Тепловой насос"), QStringLiteral("Тепловой насос")},
        {"Helvetica", false, QStringLiteral("Thé vert 抹茶 \U0001F600"), QStringLiteral("Thé vert ?? ?")},
        {"Arial", false, QStringLiteral("a\u3000b"), QStringLiteral("a b")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Texte.toStdString());
        const TkStyle s = Style(c.Police, 10, c.Gras);
        const double attendu = PointsEnMm(mille(c.Gras ? *gras : *sans, c.Dessine) * 10 / 1000);
        EXPECT_NEAR(pdfA.LargeurTexte(c.Texte, s), attendu, 1e-9);
        // The last prefix is the whole text, so both ways of measuring must apply the same
        // replacements.
        EXPECT_NEAR(pdfA.LargeursPrefixes(c.Texte, s).last(), attendu, 1e-9);
    }
    // The built-in widths counted a letter outside Windows-1252 as a space.
    EXPECT_LT(TkMesure().LargeurTexte(QStringLiteral("Тепловой насос"), Style("Arial", 10)),
              pdfA.LargeurTexte(QStringLiteral("Тепловой насос"), Style("Arial", 10)) - 5);
    PoserDossiersPolices({});
    OublierPolicesPourTests();
}
