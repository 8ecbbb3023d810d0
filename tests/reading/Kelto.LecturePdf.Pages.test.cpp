// The PDF reader's upper layers: fonts and text decoding, then the pages
// (content interpretation, runs and readability), on small files made here
// and on text PDFs made by Debian tools, compared with pdftotext -bbox.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <string>

#include "Kelto.LecturePdf.h"
#include "OutilsTests.h"

namespace {
// Wraps ADonnees as a stream object. ADico holds bare dictionary entries without the angle
// brackets, and may be empty. /Length counts the data alone: the line feed put before endstream is
// not part of it.
QByteArray Flux(const QByteArray& ADico, const QByteArray& ADonnees) {
    return "<<" + ADico + "/Length " + QByteArray::number(ADonnees.size()) + ">>\nstream\n" + ADonnees + "\nendstream";
}

// A file of numbered objects, the first being number 1; the reader's index
// needs no cross-reference table.
QByteArray Fichier(const QList<QByteArray>& AObjets, const QByteArray& ATrailer = "<</Root 1 0 R>>") {
    // AObjets[0] becomes object 1 and so on, all of generation 0, so a reference such as "2 0 R"
    // in a test means the second element of the list. Inserting an object in the middle shifts
    // every later reference.
    QByteArray r = "%PDF-1.4\n";
    for (qsizetype i = 0; i < AObjets.size(); ++i) r += QByteArray::number(i + 1) + " 0 obj\n" + AObjets[i] + "\nendobj\n";
    return r + "trailer\n" + ATrailer + "\n%%EOF\n";
}

// The font of object 1 in a file of AObjets.
std::unique_ptr<TkPolicePdf> Police(const QList<QByteArray>& AObjets) {
    // The document is local and is destroyed on return, while the tests go on using the font: a
    // font must not depend on its document once it has been read.
    TkDocPdf doc(Fichier(AObjets));
    return doc.LirePolice(doc.Objet(1));
}

// The codes of a string: "hex=text/width", the text's characters above 126 as U+XXXX.
std::string Decoupe(const TkPolicePdf& APolice, const QByteArray& AOctets) {
    // Three parallel vectors filled by Decouper: element i of each describes the same code. The
    // texts are pointers, so they are read here while APolice is still alive.
    std::vector<quint32> codes;
    std::vector<const QString*> textes;
    std::vector<double> largeurs;
    APolice.Decouper(AOctets, codes, textes, largeurs);
    std::string r;
    for (size_t i = 0; i < codes.size(); ++i) {
        QString t;
        // Control characters are written as U+XXXX too, not just those above 126. A character
        // outside the basic plane shows as its two surrogates, one after the other, such as
        // U+D83DU+FFFF.
        for (const QChar c : *textes[i])
            t += c.unicode() > 126 || c.unicode() < 32 ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper() : QString(c);
        // The code is printed without leading zeros, so one byte 41 and two bytes 0041 both give
        // "41". What tells them apart in an expected string is the number of codes. A code without
        // text leaves nothing between "=" and "/".
        r += (r.empty() ? "" : " ") + QString::number(codes[i], 16).toStdString() + "=" + t.toStdString() + "/" +
             QString::number(largeurs[i]).toStdString();
    }
    return r;
}

// Runs AAction and returns the message of the EPdf it throws, or "aucun" when it ends normally.
// Other exception types are not caught, so they fail the test instead of passing for a refusal.
template <typename F>
std::string Echec(F AAction) {
    try {
        AAction();
    } catch (const EPdf& e) {
        return e.Message().toStdString();
    }
    return "aucun";
}

// A one-page file: ACorps in a page of font F1 (every code 500 wide; code 200
// has no text) with APage added to the page's dictionary, ARessources to its
// resources, and AAutres as objects 7 and on.
QByteArray UnePage(const QByteArray& AContenu, const QByteArray& APage = {}, const QByteArray& ARessources = {},
                   const QList<QByteArray>& AAutres = {}, const QByteArray& ANoeud = {}) {
    // 256 widths from FirstChar 0 cover all one-byte codes. At size 10 a glyph advances 500 / 1000
    // * 10 = 5 points, the number behind most positions expected below.
    QByteArray largeurs;
    for (int i = 0; i < 256; ++i) largeurs += "500 ";
    // The order of this list gives the object numbers: 1 catalog, 2 page tree, 3 page, 4
    // resources, 5 content, 6 font F1. Some tests edit the finished file by searching for exact
    // pieces such as "/Contents 5 0 R" or "/Kids[3 0 R]", so a change of spelling here would make
    // those replacements do nothing.
    QList<QByteArray> objets = {
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1" + ANoeud + ">>",
        "<</Type/Page/Parent 2 0 R/Resources 4 0 R/Contents 5 0 R" + APage + ">>",
        "<</Font<</F1 6 0 R>>" + ARessources + ">>",
        Flux({}, AContenu),
        "<</Type/Font/Subtype/Type1/BaseFont/Essai/FirstChar 0/Widths[" + largeurs +
            "]/Encoding<</Type/Encoding/Differences[200/zzz]>>>>",
    };
    return Fichier(objets + AAutres);
}

// Rounds to two decimals, then prints without trailing zeros: 14.44 stays "14.44" and 5.0 becomes
// "5". Comparing text this way hides the last bits of the floating-point sums.
std::string Nombre(double AValeur) { return QString::number(std::round(AValeur * 100) / 100, 'g', 10).toStdString(); }

// The runs of a page: "X,Y,W,H:text" joined by " | ".
std::string Runs(const TkPagePdf& APage) {
    // Y is measured downwards from the top of the page to the top of the run, which lies 0.8 of
    // the height above the baseline. With a baseline at 700 on a page 842 high and a size of 10, Y
    // = 842 - 700 - 8 = 134.
    std::string r;
    for (const TkTextePose& t : APage.Textes)
        r += (r.empty() ? "" : " | ") + Nombre(t.X) + "," + Nombre(t.Y) + "," + Nombre(t.Largeur) + "," + Nombre(t.Hauteur) +
             ":" + t.Texte.toStdString();
    return r;
}

// Only the texts of the runs, joined by " | ".
std::string Textes(const TkPagePdf& APage) {
    std::string r;
    for (const TkTextePose& t : APage.Textes) r += (r.empty() ? "" : " | ") + t.Texte.toStdString();
    return r;
}

// Reads a whole file and keeps its first page. Without pages it records a failure and returns an
// empty page, so the caller's checks fail in turn instead of indexing an empty vector. EXPECT is
// used because ASSERT needs a function that returns void.
TkPagePdf Premiere(const QByteArray& AFichier) {
    const std::vector<TkPagePdf> pages = LirePagesPdf(AFichier);
    EXPECT_FALSE(pages.empty());
    return pages.empty() ? TkPagePdf() : pages[0];
}
}  // namespace

TEST(LecturePdfPolices, Matrices) {
    // Translate, then scale: the left operand applies first.
    const TkMatrice m = TkMatrice::De(1, 0, 0, 1, 10, 0).Fois(TkMatrice::De(2, 0, 0, 3, 0, 0));
    // The translation of 10 is itself scaled: 10 * 2 = 20. With the operands applied the other way
    // round, E would stay 10.
    EXPECT_EQ(m.E, 20);
    EXPECT_EQ(m.F, 0);
    // A quarter turn followed by a translation: the turn leaves the origin in place, so the
    // translation 5 arrives unchanged in E, and A, B and C are those of the turn.
    const TkMatrice r = TkMatrice::De(0, 1, -1, 0, 0, 0).Fois(TkMatrice::De(1, 0, 0, 1, 5, 7));
    EXPECT_EQ(r.A, 0);
    EXPECT_EQ(r.B, 1);
    EXPECT_EQ(r.C, -1);
    EXPECT_EQ(r.E, 5);
    // The identity as left operand must give back m, including its two different scales 2 and 3,
    // which would reveal swapped axes.
    const TkMatrice i = TkMatrice::Identite().Fois(m);
    EXPECT_EQ(i.A, 2);
    EXPECT_EQ(i.D, 3);
}

TEST(LecturePdfPolices, NomsDeGlyphes) {
    // Rules shown by the pairs: "uni" takes the first four hexadecimal digits and leaves the rest,
    // so uni00E90301 gives U+00E9 alone; three digits are too few. A suffix after a dot is
    // dropped, as in a.sc. Case matters in glyph names but not in the digits. A code above U+FFFF,
    // an unknown name and breve give an empty text, and minus gives the plain hyphen.
    const std::pair<const char*, const char16_t*> cas[] = {
        {"uni20AC", u"\u20AC"}, {"u20AC", u"\u20AC"}, {"u1F600", u""}, {"g123", u""}, {"Euro", u"\u20AC"},
        {"quotesingle", u"'"}, {"grave", u"`"}, {"space", u" "}, {"hyphen", u"-"}, {"eacute", u"\u00E9"},
        {"a.sc", u"a"}, {"one.oldstyle", u"1"}, {".notdef", u""}, {"uni00E90301", u"\u00E9"}, {"uniZZZZ", u""},
        {"ffi", u"ffi"}, {"nbspace", u"\u00A0"}, {"minus", u"-"}, {"dotlessi", u"\u0131"}, {"Quotesingle", u""},
        {"quoteright", u"\u2019"}, {"breve", u""}, {"u00e9", u"\u00E9"}, {"uni20A", u""},
    };
    for (const auto& [nom, texte] : cas)
        EXPECT_EQ(UnicodeDuGlyphe(QString::fromLatin1(nom)), QString::fromUtf16(texte)) << nom;
}

TEST(LecturePdfPolices, PolicesSimples) {
    // First row traced: FirstChar 32 with Widths [250 2 0 R 300] gives 250 to code 20, 333 to code
    // 21 through object 2, and 300 to code 22. Codes outside the array take the default 500, and
    // the control codes 0a and 1f have a width but no text.
    const struct {
        // More than a label: the last check of the loop compares this name with "pas un
        // dictionnaire" to know which font must be unreadable. Renaming that row means changing
        // the comparison as well.
        const char* Nom;
        // Object 1 is the font; a second object, where there is one, is the target of a "2 0 R"
        // placed inside Widths or Differences.
        QList<QByteArray> Objets;
        // Rows containing a zero byte give their length, since a QByteArray built from a plain
        // literal stops at the first zero. "\xff" is cut from "AB" because a hexadecimal escape
        // would otherwise swallow the letters that follow.
        QByteArray Octets;
        // In the Differences row, 255 takes Euro and the next name, at 256, falls outside the
        // table and is dropped. After 65 the reference to /C neither names a glyph nor advances
        // the code, so B lands on 65. With FirstChar -2 and Widths [100 200 300 400], codes 0 and
        // 1 get 300 and 400. Type 3 widths come back as written, without FontMatrix applied.
        std::string Attendu;
    } cas[] = {
        {"WinAnsi et largeurs",
         {"<</Type/Font/Subtype/TrueType/BaseFont/Arial/Encoding/WinAnsiEncoding/FirstChar 32/Widths[250 2 0 R 300]>>", "333"},
         QByteArray("\x80\x92\x0a\x1f\x20\x21\x22", 7),
         "80=U+20AC/500 92=U+2019/500 a=/500 1f=/500 20= /250 21=!/333 22=\"/300"},
        {"Mac Roman", {"<</Type/Font/Subtype/Type1/BaseFont/X/Encoding/MacRomanEncoding>>"}, "\x8e\xdb", "8e=U+00E9/500 db=U+20AC/500"},
        {"StandardEncoding", {"<</Subtype/Type1/Encoding<</BaseEncoding/StandardEncoding>>>>"}, "'`\x92", "27=U+2019/500 60=U+2018/500 92=U+2019/500"},
        {"Differences",
         {"<</Subtype/Type1/Encoding<</Differences[24/breve/caron 39/quotesingle 255/Euro/A 65 2 0 R/B]>>>>", "/C"},
         "\x18\x19'\xff" "AB", "18=/500 19=/500 27='/500 ff=U+20AC/500 41=B/500 42=B/500"},
        {"Differences sur un nombre hors des entiers", {"<</Subtype/Type1/Encoding<</Differences[1e30/A 66/B]>>>>"}, "AB", "41=A/500 42=B/500"},
        // Widths: a code below FirstChar keeps the default; a negative code is skipped.
        {"FirstChar négatif", {"<</Subtype/Type1/FirstChar -2/Widths[100 200 300 400]>>"}, QByteArray("\x00\x01\x02", 3), "0=/300 1=/400 2=/500"},
        {"Type3", {"<</Subtype/Type3/FontMatrix[0.01 0 0 0.01 0 0]/FirstChar 65/Widths[7 9]/Encoding<</Differences[65/A/B]>>>>"}, "AB", "41=A/7 42=B/9"},
        // Built-in widths of the standard faces, following the final encoding.
        {"Arial gras sous-ensemble", {"<</Subtype/TrueType/BaseFont/ABCDEF+Arial-BoldMT>>"}, "A ", "41=A/722 20= /278"},
        {"Times gras italique", {"<</Subtype/TrueType/BaseFont/TimesNewRomanPS-BoldItalicMT>>"}, "A", "41=A/667"},
        {"Times italique", {"<</Subtype/Type1/BaseFont/Times-Italic>>"}, "A", "41=A/611"},
        {"Times", {"<</Subtype/Type1/BaseFont/Times-Roman>>"}, "A\x80", "41=A/722 80=U+20AC/500"},
        {"Helvetica oblique", {"<</Subtype/Type1/BaseFont/Helvetica-Oblique>>"}, "A", "41=A/667"},
        {"Courier", {"<</Subtype/Type1/BaseFont/Courier-Bold/Encoding<</Differences[65/breve]>>>>"}, "AB\x05", "41=/500 42=B/600 5=/500"},
        {"Calibri", {"<</Subtype/TrueType/BaseFont/Calibri>>"}, "A ", "41=A/500 20= /500"},
        {"Helvetica et Differences", {"<</Subtype/Type1/BaseFont/Helvetica/Encoding<</Differences[65/quotesingle]>>>>"}, "A", "41='/191"},
        {"pas un dictionnaire", {"12"}, "A", "41=/500"},
        // The symbol font reads its bytes through its own encoding, the arrow an office program writes with it included;
        // a code page named by the font still wins.
        {"Symbol sans codage", {"<</Subtype/TrueType/BaseFont/ABCDEF+SymbolMT>>"}, "\xae\xb7" "a", "ae=U+2192/500 b7=U+2022/500 61=U+03B1/500"},
        {"Symbol en WinAnsi", {"<</Subtype/TrueType/BaseFont/Symbol/Encoding/WinAnsiEncoding>>"}, "\xae", "ae=U+00AE/500"},
        {"Differences d'une flèche", {"<</Subtype/Type1/BaseFont/F/Encoding<</Differences[174/arrowright]>>>>"}, "\xae", "ae=U+2192/500"},
    };
    // The built-in widths follow the glyph that a code ends up with: in Helvetica, code 65 renamed
    // quotesingle gets 191, not the 667 of A. A code left without text keeps 500 even in Courier,
    // and a face outside the standard ones, such as Calibri, has 500 throughout its row.
    for (const auto& c : cas) {
        // The pointer is used without a test, so an object that is not even a dictionary must
        // still yield a font: one with empty texts and the default width.
        const auto p = Police(c.Objets);
        EXPECT_EQ(Decoupe(*p, c.Octets), c.Attendu) << c.Nom;
        EXPECT_FALSE(p->Composee) << c.Nom;
        // Readability here depends on the font's being a dictionary. A font with codes that have
        // no text, such as the one with breve and caron, still counts as readable.
        EXPECT_EQ(p->Lisible, std::string(c.Nom) != "pas un dictionnaire") << c.Nom;
    }
}

TEST(LecturePdfPolices, LargeursStandard) {
    // One font object serves all the calls, with its encoding filled by hand. This tests the width
    // tables alone, without a file to parse.
    TkPolicePdf p;
    // Each code from 32 stands for the character of the same number, except 0x80, which is given
    // the euro sign so that its width can be asked for too.
    for (int c = 32; c < 256; ++c) p.Encodage[size_t(c)] = QString(QChar(char16_t(c == 0x80 ? 0x20AC : c)));
    const auto largeurs = [&](const char* ANom, QByteArrayView ACodes) {
        // Clearing first keeps the widths of the previous face from showing up in the result of
        // this one.
        p.Largeurs.clear();
        LargeursStandard(QString::fromLatin1(ANom), p);
        std::string r;
        // The cast to uchar matters: where char is signed, the byte 0xAF would otherwise become a
        // negative number and look up another code.
        for (const char c : ACodes) r += (r.empty() ? "" : " ") + QString::number(p.Largeurs[uchar(c)]).toStdString();
        return r;
    };
    // The first ten printable codes of Helvetica, in order from space to the closing parenthesis.
    // A table shifted by one place would show at once, as neighbours such as % (889) and & (667)
    // differ widely.
    EXPECT_EQ(largeurs("Helvetica", " !\"#$%&'()"), "278 278 355 556 556 889 667 191 333 333");
    // The fixed entries: macron, plus-minus, divide, mu, middle dot; then the euro.
    const QByteArrayView fixes("\xaf\xb1\xf7\xb5\xb7\x80");
    // The results follow the order of the six codes. Plus-minus, divide and mu keep 549, 549 and
    // 576 in all six faces tested here. The macron, the middle dot and the euro are the ones that
    // change with the family or the style.
    EXPECT_EQ(largeurs("Helvetica", fixes), "552 549 549 576 333 556");
    EXPECT_EQ(largeurs("Arial,Bold", fixes), "552 549 549 576 333 556");
    EXPECT_EQ(largeurs("Times-Roman", fixes), "500 549 549 576 333 500");
    EXPECT_EQ(largeurs("Times-Bold", fixes), "500 549 549 576 333 500");
    // The middle dot is what separates the italic faces from the upright ones in this list: 250
    // here against 333 in Times-Roman and Times-Bold.
    EXPECT_EQ(largeurs("Times-Italic", fixes), "500 549 549 576 250 500");
    EXPECT_EQ(largeurs("Times-BoldItalic", fixes), "500 549 549 576 250 500");
    // Non-breaking space and soft hyphen take the widths of space and hyphen.
    EXPECT_EQ(largeurs("Helvetica-Bold", "\xa0 \xad-"), "278 278 333 333");
}

TEST(LecturePdfPolices, PolicesComposees) {
    // A map with codes of mixed length: two bytes from 8140 to FFFF, one byte from 00 to 80. The
    // bytes 41 81 40 90 are cut as 41, then 8140 because 81 is outside the one-byte range, then a
    // lone 90 that has no second byte and comes out as U+FFFD.
    const QByteArray carteDeuxPlages =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "2 begincodespacerange <8140> <FFFF> <00> <80> endcodespacerange\n"
        "2 beginbfchar <41> <0041> <8140> <3042> endbfchar endcmap end end";
    // Without codespace ranges, codes are read two bytes at a time and a last odd byte becomes a
    // code by itself: 00 41 01 gives 41 and 1, and 01 02 03 gives 102 and 3.
    const struct {
        const char* Nom;
        // The default width depends on the descendant font: 1000 when DescendantFonts has an
        // entry, even one that refers to a missing object, DW when it is given, and 500 when there
        // is no descendant at all.
        QList<QByteArray> Objets;
        QByteArray Octets;
        // The W row traced: 1[10 20] sets codes 1 and 2, 5 6 30 sets 5 and 6, and 100 followed by
        // a reference to [11] sets code 64 in hexadecimal. The reversed range 9 7, the ranges
        // starting at -3 and -1, the start at 5000000000 and the range 0 to 70000 are dropped
        // whole, so code 2 keeps 20 and code 0 keeps DW, here 1.
        std::string Attendu;
        // A composite font is readable here when it has a ToUnicode map that could be read, even
        // if some codes are missing from it. Without one, each code gives U+FFFD.
        bool Lisible;
    } cas[] = {
        {"sans ToUnicode ni DW", {"<</Subtype/Type0/BaseFont/X/Encoding/Identity-H/DescendantFonts[2 0 R]>>", "<</Subtype/CIDFontType2>>"},
         QByteArray("\x00\x41\x01", 3), "41=U+FFFD/1000 1=U+FFFD/1000", false},
        {"sans ToUnicode, DW", {"<</Subtype/Type0/DescendantFonts[<</DW 750.5>>]>>"}, QByteArray("\x00\x41", 2), "41=U+FFFD/750.5", false},
        {"sans descendante", {"<</Subtype/Type0>>"}, QByteArray("\x00\x41", 2), "41=U+FFFD/500", false},
        {"descendante manquante", {"<</Subtype/Type0/DescendantFonts[9 0 R]>>"}, QByteArray("\x00\x41", 2), "41=U+FFFD/1000", false},
        {"plages de une et deux octets",
         {"<</Subtype/Type0/DescendantFonts[<</W[65 [600]]>>]/ToUnicode 2 0 R>>", Flux({}, carteDeuxPlages)},
         "\x41\x81\x40\x90", "41=A/600 8140=U+3042/1000 90=U+FFFD/1000", true},
        {"W: tableaux, plages, codes hors bornes",
         {"<</Subtype/Type0/DescendantFonts[<</DW 1/W[1[10 20]5 6 30 9 7 40 -3[50]-1 2 60 5000000000[70]0 70000 80 100 2 0 R 90]>>]>>", "[11]"},
         QByteArray("\x00\x01\x00\x02\x00\x05\x00\x06\x00\x07\x00\x09\x00\x64\x00\x00", 16),
         "1=U+FFFD/10 2=U+FFFD/20 5=U+FFFD/30 6=U+FFFD/30 7=U+FFFD/1 9=U+FFFD/1 64=U+FFFD/11 0=U+FFFD/1", false},
        {"trois octets sans plages", {"<</Subtype/Type0/ToUnicode 2 0 R>>", Flux({}, "beginbfchar <0102> <0041> endbfchar")},
         "\x01\x02\x03", "102=A/500 3=U+FFFD/500", true},
    };
    for (const auto& c : cas) {
        const auto p = Police(c.Objets);
        EXPECT_EQ(Decoupe(*p, c.Octets), c.Attendu) << c.Nom;
        EXPECT_TRUE(p->Composee) << c.Nom;
        EXPECT_EQ(p->Lisible, c.Lisible) << c.Nom;
    }
}

TEST(LecturePdfPolices, CartesToUnicode) {
    // An entry with an empty text and a missing entry are different results: a target of /zzz or
    // <> gives an empty text, while a code that the map does not hold gives U+FFFD.
    const struct {
        const char* Nom;
        // In a range with a text target, the last UTF-16 unit goes up by the distance from the
        // start and wraps without touching the unit before it: D83D FFFF is followed by D83D 0000.
        // A later entry replaces an earlier one for the same code.
        QByteArray Carte;
        QByteArray Octets;
        // The reversed range <0005> <0003> ends the reading of the map: code 1, read before it,
        // keeps X, and code 2, defined after it, is left without an entry. Operands of the wrong
        // kind merely leave their own entry out.
        std::string Attendu;
    } cas[] = {
        {"plage vers un texte", "1 beginbfrange <0000> <0002> <0041> endbfrange", QByteArray("\x00\x00\x00\x01\x00\x02", 6),
         "0=A/500 1=B/500 2=C/500"},
        {"plage vers un tableau", "beginbfrange <0000> <0001> [<0041> <00420043>] endbfrange", QByteArray("\x00\x00\x00\x01", 4),
         "0=A/500 1=BC/500"},
        {"dernière unité sans retenue", "beginbfrange <0000> <0001> <D83DFFFF> endbfrange", QByteArray("\x00\x00\x00\x01", 4),
         "0=U+D83DU+FFFF/500 1=U+D83DU+0000/500"},
        {"plage à l'envers", "beginbfchar <0001> <0058> endbfchar beginbfrange <0005> <0003> <0041> endbfrange beginbfchar <0002> <0059> endbfchar",
         QByteArray("\x00\x01\x00\x02", 4), "1=X/500 2=U+FFFD/500"},
        {"cible nommée", "beginbfchar <0001> /Euro <0002> /zzz <0003> <41> <0004> <> endbfchar", QByteArray("\x00\x01\x00\x02\x00\x03\x00\x04", 8),
         "1=U+20AC/500 2=/500 3=A/500 4=/500"},
        {"remplacement plus tard", "beginbfchar <0001> <0041> endbfchar beginbfchar <0001> <0042> endbfchar", QByteArray("\x00\x01", 2), "1=B/500"},
        {"opérandes de mauvaise sorte", "beginbfchar 1 <0041> <0002> 7 endbfchar beginbfrange <0001> 5 <0041> endbfrange", QByteArray("\x00\x02", 2),
         "2=U+FFFD/500"},
    };
    for (const auto& c : cas) {
        // The font has no descendant, which is why 500 is the width expected in each row.
        const auto p = Police({"<</Subtype/Type0/ToUnicode 2 0 R>>", Flux({}, c.Carte)});
        EXPECT_EQ(Decoupe(*p, c.Octets), c.Attendu) << c.Nom;
    }
    // A simple font whose map declares two-byte codes: texts from the map only.
    const auto simple = Police({"<</Subtype/TrueType/Encoding/WinAnsiEncoding/ToUnicode 2 0 R>>",
                                Flux({}, "begincodespacerange <0000> <FFFF> endcodespacerange beginbfchar <0041> <00E9> endbfchar")});
    // The seven bytes are cut as 0041, 1234, 0042 and a lone 07. The first takes its text from the
    // map; 42, absent from the map, takes B from the WinAnsi encoding; 1234 lies beyond a one-byte
    // encoding and gives U+FFFD; 07 has no text.
    EXPECT_EQ(Decoupe(*simple, QByteArray("\x00\x41\x12\x34\x00\x42\x07", 7)), "41=U+00E9/500 1234=U+FFFD/500 42=B/500 7=/500");
    // A map in a filter the reader does not know is ignored.
    const auto filtre = Police({"<</Subtype/Type0/ToUnicode 2 0 R>>", Flux("/Filter/LZWDecode", "beginbfchar <0001> <0041> endbfchar")});
    // With its only map ignored, the font is in the same state as a composite font without
    // ToUnicode, hence unreadable. No exception may escape from the failed decoding.
    EXPECT_FALSE(filtre->Lisible);
}

TEST(LecturePdfPolices, CartesHostiles) {
    // 100,000 ranges of 65,536 codes: the map stops at its bound, keeping what it read.
    QByteArray carte = "100000 beginbfrange\n";
    // The products need 64 bits: the last range ends at 6,553,599,999, beyond 32 bits. The digits
    // are padded to eight, and the highest values simply take nine.
    for (qint64 i = 0; i < 100'000; ++i) carte += "<" + QByteArray::number(i * 65'536, 16).rightJustified(8, '0') + "> <" +
                                                QByteArray::number(i * 65'536 + 65'535, 16).rightJustified(8, '0') + "> <0041>\n";
    carte += "endbfrange";
    const auto p = Police({"<</Subtype/Type0/ToUnicode 2 0 R>>", Flux({}, carte)});
    // Equality, not an upper limit: the map must be filled right up to the bound, and the font
    // must stay usable with what was kept.
    EXPECT_EQ(p->Unicode.size(), size_t(kPdfCodesPoliceMax));
    EXPECT_TRUE(p->Lisible);
    // As many widths.
    QByteArray w;
    // Ten ranges in the "first last width" form, 655,360 codes in all. A few dozen bytes of W are
    // enough to ask for that many entries, so the size of the input does not limit the size of the
    // table.
    for (qint64 i = 0; i < 10; ++i) w += QByteArray::number(i * 65'536) + " " + QByteArray::number(i * 65'536 + 65'535) + " 100 ";
    const auto l = Police({"<</Subtype/Type0/DescendantFonts[<</W[" + w + "]>>]>>"});
    EXPECT_EQ(l->Largeurs.size(), size_t(kPdfCodesPoliceMax));
    // Many codespace ranges end the map.
    QByteArray plages = "begincodespacerange";
    // One thousand ranges are declared and 256 are kept. Reading stops there, before the bfchar
    // that follows, which is why the Unicode table is expected empty and not with one entry.
    for (int i = 0; i < 1000; ++i) plages += " <00> <FF>";
    plages += " endcodespacerange beginbfchar <41> <0042> endbfchar";
    const auto q = Police({"<</Subtype/Type0/ToUnicode 2 0 R>>", Flux({}, plages)});
    EXPECT_EQ(q->Plages.size(), 256u);
    EXPECT_TRUE(q->Unicode.empty());
}

TEST(LecturePdfPages, Refus) {
    // A correct page, so that the bytes put in front of it are the sole reason for a refusal in
    // the first two rows.
    const QByteArray page = UnePage("BT /F1 10 Tf 100 700 Td (A) Tj ET");
    const struct {
        const char* Nom;
        QByteArray Octets;
        // The header may begin at offset 1020 but not at offset 1024. The presence of /Encrypt is
        // enough for a refusal, even with the value null. A catalog without a trailer pointing to
        // it gives the same message as a missing or empty page tree.
        std::string Attendu;
    } cas[] = {
        {"en-tête après 1 020 octets", QByteArray(1020, 'x') + page, "aucun"},
        {"en-tête après 1 024 octets", QByteArray(1024, 'x') + page, "Ce fichier n'est pas un PDF."},
        {"vide", QByteArray(), "Ce fichier n'est pas un PDF."},
        {"chiffré", Fichier({"<</Type/Catalog/Pages 2 0 R>>"}, "<</Root 1 0 R/Encrypt null>>"), "Ce PDF est chiffré : il se lit en image."},
        {"sans trailer", "%PDF-1.4\n1 0 obj <</Type/Catalog>> endobj", "Ce PDF ne dit pas où sont ses pages."},
        {"arbre vide", Fichier({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[]/Count 0>>"}), "Ce PDF ne dit pas où sont ses pages."},
        {"pages manquantes", Fichier({"<</Type/Catalog/Pages 9 0 R>>"}), "Ce PDF ne dit pas où sont ses pages."},
    };
    // The pages themselves are discarded: what is compared is the message, or "aucun" for the one
    // row that must be read.
    for (const auto& c : cas) EXPECT_EQ(Echec([&] { LirePagesPdf(c.Octets); }), c.Attendu) << c.Nom;
}

TEST(LecturePdfPages, BoitesEtPositions) {
    // The same point, 110 380, goes through each box. With the box 10 20 300 400, X = 110 - 10 =
    // 100 and Y = 400 - 380 - 8 = 12. Without a box the page is 595 by 842, and Y = 842 - 380 - 8
    // = 454.
    const QByteArray texte = "BT /F1 10 Tf 110 380 Td (A) Tj ET";
    const struct {
        const char* Nom;
        // CropBox wins over MediaBox, but one with three numbers is passed over and MediaBox is
        // used. Corners given in the wrong order are sorted, and a box missing from the page is
        // taken from its parent node.
        QByteArray Fichier;
        // Last row traced: Tz 50 halves the advances, so AB is 5 wide, and Ts 2 raises the
        // baseline to 702, so Y = 132. T* and then ' each go down 12, giving 156 for C. The
        // operator " goes down 12 again and sets a character spacing of 1, so D is (5 + 1) * 0.5 =
        // 3 wide.
        std::string Taille, Runs;
    } cas[] = {
        {"sans boîte", UnePage(texte), "595x842", "110,454,5,10:A"},
        {"boîte de découpe", UnePage(texte, "/CropBox[10 20 300 400]/MediaBox[0 0 600 800]"), "290x380", "100,12,5,10:A"},
        {"boîte à l'envers", UnePage(texte, "/MediaBox[300 400 10 20]"), "290x380", "100,12,5,10:A"},
        {"boîte courte", UnePage(texte, "/CropBox[0 0 9]/MediaBox[0 0 200 500]"), "200x500", "110,112,5,10:A"},
        {"boîte héritée", UnePage(texte, {}, {}, {}, "/MediaBox[0 0 200 500]"), "200x500", "110,112,5,10:A"},
        {"matrice de la page", UnePage("2 0 0 2 0 0 cm BT /F1 10 Tf 50 350 Td (AB) Tj ET"), "595x842", "100,126,20,20:AB"},
        {"q et Q", UnePage("q 2 0 0 2 0 0 cm Q Q BT /F1 10 Tf 100 700 Td (A) Tj ET"), "595x842", "100,134,5,10:A"},
        {"Tm, Tz, Ts, TL et T*",
         UnePage("BT /F1 10 Tf 1 0 0 1 100 700 Tm 50 Tz 2 Ts (AB) Tj 12 TL T* (C) ' 3 1 (D) \" ET"), "595x842",
         "100,132,5,10:AB | 100,156,2.5,10:C | 100,168,3,10:D"},
    };
    for (const auto& c : cas) {
        const TkPagePdf p = Premiere(c.Fichier);
        // The size is that of the box chosen, in points, before any run is looked at: a wrong box
        // shows here first.
        EXPECT_EQ(Nombre(p.Largeur) + "x" + Nombre(p.Hauteur), c.Taille) << c.Nom;
        EXPECT_EQ(Runs(p), c.Runs) << c.Nom;
    }
}

TEST(LecturePdfPages, Runs) {
    // F1 at size 10: every glyph advances 5 points, h = 10.
    const struct {
        // Td moves from the start of the line, not from the end of the text. After A, drawn from
        // 100 to 105, "10 0 Td" puts B at 110: a gap of 5 points, or 0.5 h, which becomes a space.
        // "6 0 Td" leaves 0.1 h and joins without one; "15 0 Td" leaves 1.0 h and opens another
        // run.
        const char* Nom;
        // Placed between "BT /F1 10 Tf " and " ET", so a row starts with the font already set; the
        // rows on size zero, the unknown font and the missing name set it again to undo that.
        QByteArray Contenu;
        // In the TJ row, -500 moves 5 points forward and gives a space, -1000 moves 10 and opens a
        // run, and 500 moves back 5 points, or 0.5 h, which still joins. A move back of 0.6 h does
        // not. Word and character spacing belong to the advance, so they create no gap and no
        // space between the letters of one string.
        std::string Textes;
    } cas[] = {
        {"écart de 0,5 h", "100 700 Td (A) Tj 10 0 Td (B) Tj", "A B"},
        {"écart de 0,9 h", "100 700 Td (A) Tj 14 0 Td (B) Tj", "A B"},
        {"écart de 1,0 h", "100 700 Td (A) Tj 15 0 Td (B) Tj", "A | B"},
        {"écart de 0,1 h", "100 700 Td (A) Tj 6 0 Td (B) Tj", "AB"},
        {"0,6 h à gauche", "100 700 Td (A) Tj -1 0 Td (B) Tj", "A | B"},
        {"0,4 h à gauche", "100 700 Td (A) Tj 1 0 Td (B) Tj", "AB"},
        {"ligne de base à 0,25 h", "100 700 Td (A) Tj 5 2.5 Td (B) Tj", "AB"},
        {"ligne de base à 0,35 h", "100 700 Td (A) Tj 5 3.5 Td (B) Tj", "A | B"},
        {"que des espaces", "100 700 Td (   ) Tj", ""},
        {"espaces aux deux bouts", "100 700 Td ( AB ) Tj", " AB "},
        {"Tj et Td sur une ligne", "100 700 Td (Hel) Tj 15 0 Td (lo) Tj", "Hello"},
        {"TJ", "100 700 Td [(A) -500 (B) -1000 (C) 500 (D)] TJ", "A B | CD"},
        {"texte vertical", "0 1 -1 0 100 700 Tm (AB) Tj", ""},
        {"texte en miroir", "-1 0 0 1 100 700 Tm (AB) Tj", ""},
        {"taille nulle", "/F1 0 Tf 100 700 Td (AB) Tj", ""},
        {"police inconnue", "/F9 10 Tf 100 700 Td (AB) Tj", ""},
        {"Tf sans nom", "10 Tf 100 700 Td (AB) Tj", ""},  // the size is the missing second operand
        {"texte invisible", "3 Tr 100 700 Td (AB) Tj", "AB"},
        {"espacement des mots", "100 700 Td 20 Tw (A B) Tj 30 0 Td (C) Tj", "A BC"},
        {"espacement des caractères", "100 700 Td 10 Tc (AB) Tj 30 0 Td (C) Tj", "ABC"},
        {"glyphe sans texte", "100 700 Td (A\310B) Tj", "AB"},
        {"ET ferme le run", "100 700 Td (A) Tj ET BT /F1 10 Tf 105 700 Td (B) Tj", "A | B"},
        {"BT ne ferme pas le run", "100 700 Td (A) Tj BT 105 700 Td (B) Tj", "AB"},
        {"opérandes de mauvaise sorte", "(x) (y) Td 100 700 Td (A) 5 Tj [1] Tj (B) Tj", "B"},
        // A run wholly outside the page box is never seen; one astride its edge is.
        {"au-dessus de la page", "100 700 Td (A) Tj 0 200 Td (B) Tj", "A"},
        {"sous la page", "100 -12 Td (A) Tj", ""},
        {"à gauche et à droite de la page", "-20 700 Td (A) Tj 620 0 Td (B) Tj", ""},
        {"à cheval sur le bord", "100 838 Td (A) Tj -104 -138 Td (B) Tj", "A | B"},
    };
    for (const auto& c : cas) {
        const TkPagePdf p = Premiere(UnePage("BT /F1 10 Tf " + c.Contenu + " ET"));
        // In the row on ET, B starts exactly where A ends, so the break can come from ET alone. At
        // the edges the whole height counts: a baseline at -12 puts the top of the glyph at -4,
        // still below the page, while a baseline at 838 leaves part of the glyph inside.
        EXPECT_EQ(Textes(p), c.Textes) << c.Nom;
    }
    // A glyph kept out adds nothing to the counts.
    const TkPagePdf vertical = Premiere(UnePage("BT /F1 10 Tf 0 1 -1 0 100 700 Tm (ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET"));
    // 26 letters would be enough to make a page readable. Vertical text is left out of both
    // counts, so a page made of it cannot pass as readable or be marked down for unreadable
    // glyphs.
    EXPECT_EQ(vertical.GlyphesLisibles + vertical.GlyphesIllisibles, 0);
}

TEST(LecturePdfPages, Lisibilite) {
    // Exactly the smallest number of readable glyphs that makes a page readable in this table: the
    // row with 19 fails and those with 20 can pass.
    const QByteArray vingt = "(ABCDEFGHIJKLMNOPQRST) Tj ";
    const struct {
        const char* Nom;
        // Page goes into the page's own dictionary and Noeud into its parent node, which is how
        // the row with an inherited Rotate is built.
        QByteArray Contenu, Page, Noeud;
        // With 20 readable glyphs, two without text are tolerated and a third tips the page over.
        // A rotation of 90, 180 or -90 makes the page unreadable whatever its text; 360 amounts to
        // none, and a Rotate that is not a number is ignored.
        bool Lisible;
        // Code 200, printable but without text, counts as unreadable. Control codes without text
        // count as readable: 20 letters and 4 of them give 24. Rotation leaves both counts as they
        // are.
        int Lisibles, Illisibles;
    } cas[] = {
        {"19 glyphes", "(ABCDEFGHIJKLMNOPQRS) Tj", {}, {}, false, 19, 0},
        {"20 + 2", vingt + "(\310\310) Tj", {}, {}, true, 20, 2},
        {"20 + 3", vingt + "(\310\310\310) Tj", {}, {}, false, 20, 3},
        {"codes de contrôle sans texte", vingt + "(\001\002\003\004) Tj", {}, {}, true, 24, 0},
        {"Rotate 90", vingt, "/Rotate 90", {}, false, 20, 0},
        {"Rotate 180 hérité", vingt, {}, "/Rotate 180", false, 20, 0},
        {"Rotate -90", vingt, "/Rotate -90", {}, false, 20, 0},
        {"Rotate 360", vingt, "/Rotate 360", {}, true, 20, 0},
        {"Rotate qui n'est pas un nombre", vingt, "/Rotate/Droite", {}, true, 20, 0},
    };
    for (const auto& c : cas) {
        const TkPagePdf p = Premiere(UnePage("BT /F1 10 Tf 100 700 Td " + c.Contenu + " ET", c.Page, {}, {}, c.Noeud));
        EXPECT_EQ(p.Lisible, c.Lisible) << c.Nom;
        EXPECT_EQ(p.GlyphesLisibles, c.Lisibles) << c.Nom;
        EXPECT_EQ(p.GlyphesIllisibles, c.Illisibles) << c.Nom;
        EXPECT_FALSE(p.Textes.empty()) << c.Nom;  // an unreadable page keeps its runs
    }
}

TEST(LecturePdfPages, ContenusEtFormes) {
    // Forms nested six deep: the sixth is not read.
    QList<QByteArray> formes;
    // Form k is object k + 6 and its resources point to object k + 7, the next form. Each draws
    // its number 20 points lower than the one before, so that no two numbers can join in one run.
    for (int k = 1; k <= 6; ++k)
        formes.append(Flux("/Type/XObject/Subtype/Form/Resources<</Font<</F1 6 0 R>>/XObject<</X" + QByteArray::number(k + 1) + " " +
                               QByteArray::number(k + 7) + " 0 R>>>>",
                           "BT /F1 10 Tf 100 " + QByteArray::number(700 - 20 * k) + " Td (" + QByteArray::number(k) + ") Tj ET /X" +
                               QByteArray::number(k + 1) + " Do"));
    EXPECT_EQ(Textes(Premiere(UnePage("/X1 Do", {}, "/XObject<</X1 7 0 R>>", formes))), "1 | 2 | 3 | 4 | 5");

    // In the first row the form's matrix shifts B by 5 points, to 105, right where A ends, so the
    // two join. The form names no resources and finds F1 in those of the page. Its ET closes the
    // run, and C, drawn with the page's font and position unchanged by the form, opens another.
    const struct {
        const char* Nom;
        // In the inline image, EI inside the data does not end it unless it stands alone: neither
        // the one between two control bytes nor "EIx" counts. The open parenthesis would swallow
        // the rest of the page if the data were read as operators. When no such EI comes, the
        // image runs to the end of the content and what follows is not shown.
        QByteArray Fichier;
        std::string Textes;
    } cas[] = {
        {"forme avec matrice et ressources de la page",
         UnePage("BT /F1 10 Tf 100 700 Td (A) Tj /Fm Do (C) Tj ET", {}, "/XObject<</Fm 7 0 R>>",
                 {Flux("/Subtype/Form/Matrix[1 0 0 1 5 0]", "BT /F1 10 Tf 100 700 Td (B) Tj ET")}),
         "AB | C"},
        {"image et objet sans sous-type ignorés",
         UnePage("/Im Do /Sans Do BT /F1 10 Tf 100 700 Td (A) Tj ET", {}, "/XObject<</Im 7 0 R/Sans 8 0 R>>",
                 {Flux("/Subtype/Image/Width 1/Height 1", "BT /F1 10 Tf (X) Tj ET"), Flux({}, "BT /F1 10 Tf (Y) Tj ET")}),
         "A"},
        {"forme indéchiffrable", UnePage("BT /F1 10 Tf 100 700 Td (A) Tj ET /Fm Do", {}, "/XObject<</Fm 7 0 R>>",
                                         {Flux("/Subtype/Form/Filter/LZWDecode", "BT /F1 10 Tf (X) Tj ET")}),
         "A"},
        {"image en ligne", UnePage("BI /W 2 /H 1 /BPC 8 /CS /G ID \001EI\002 EIx ( EI BT /F1 10 Tf 100 700 Td (A) Tj ET"), "A"},
        {"image en ligne sans fin", UnePage("BT /F1 10 Tf 100 700 Td (A) Tj ET BI ID EI(B) Tj"), "A"},
    };
    for (const auto& c : cas) EXPECT_EQ(Textes(Premiere(c.Fichier)), c.Textes) << c.Nom;

    // A Contents array whose second element is not a stream: the others joined by a line feed.
    QByteArray tableau = UnePage({});
    // The three replacements work on the text of the finished file. The empty stream must be
    // filled before object 8 is added, while it is the one stream in the file.
    tableau.replace("/Contents 5 0 R", "/Contents[5 0 R 7 0 R 8 0 R]");
    // /Length was written for an empty stream and stays 0, so the A expected below also requires
    // the reader to find the data up to endstream in spite of the declared length.
    tableau.replace("stream\n\nendstream", "stream\nBT /F1 10 Tf 100 700 Td (A) Tj\nendstream");
    // Object 7 is a plain number and is skipped. Object 8 goes on inside the BT opened in object
    // 5, with the same font and position: the parts of a Contents array form one program, not
    // separate ones.
    tableau.replace("trailer", "7 0 obj 42 endobj\n8 0 obj\n" + Flux({}, "(B) Tj ET") + "\nendobj\ntrailer");
    EXPECT_EQ(Textes(Premiere(tableau)), "AB");

    // A page whose content cannot be decoded is not readable; the next page is read.
    QList<QByteArray> objets = {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R 5 0 R]>>",
                                "<</Type/Page/Contents 4 0 R/Resources<</Font<</F1 6 0 R>>>>>>",
                                Flux("/Filter/LZWDecode", "BT /F1 10 Tf (AB) Tj ET"),
                                "<</Type/Page/Contents 7 0 R/Resources<</Font<</F1 6 0 R>>>>>>",
                                "<</Subtype/Type1/BaseFont/Helvetica>>", Flux({}, "BT /F1 10 Tf 100 700 Td (CD) Tj ET")};
    const std::vector<TkPagePdf> pages = LirePagesPdf(Fichier(objets));
    // ASSERT, because both pages are indexed below. The page that failed keeps its place in the
    // list, so positions in the list still match those in the document.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[0].Lisible);
    EXPECT_TRUE(pages[0].Textes.empty());
    EXPECT_EQ(Textes(pages[1]), "CD");
    // Pages are counted from 0, so the runs of the second page carry 1.
    EXPECT_EQ(pages[1].Textes[0].Page, 1);
    // C and D are both 722 wide: 2 * 722 / 1000 * 10 = 14.44.
    EXPECT_EQ(Nombre(pages[1].Textes[0].Largeur), "14.44");  // Helvetica's built-in widths
}

TEST(LecturePdfPages, UneFormeOuUnObjetMalFormeNePerdQueCeQuiEnDepend) {
    // The page's own text around a form that passes a bound of the content
    // reader; the form keeps what it showed before.
    const QByteArray page = "BT /F1 10 Tf 100 700 Td (ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET /Fm Do BT /F1 10 Tf 100 600 Td (APRES) Tj ET";
    // Drawn by the form before the fault, and expected to stay.
    const QByteArray debut = "BT /F1 10 Tf 100 650 Td (DEDANS) Tj ET ";
    // Drawn after the fault, and expected to be missing from the result: the rest of the form is
    // given up, not just the faulty operand.
    const QByteArray fin = " BT /F1 10 Tf 100 640 Td (PERDU) Tj ET";
    // The array is closed properly, so it is the number of objects waiting for an operator,
    // 100,001 and more, that stops the form here, not the depth of nesting.
    const QByteArray objetsEnAttente = "[" + QByteArray("1 ").repeated(100'001) + "] pop";
    const struct {
        const char* Nom;
        // The 70,000 spaces draw nothing; they make the same content large, so that the same fault
        // is met in a small form and in a large one.
        QByteArray Forme;
    } cas[] = {
        {"imbrication, forme gardée découpée", debut + QByteArray(100, '[') + fin},
        {"imbrication, grande forme", debut + QByteArray(70'000, ' ') + QByteArray(100, '[') + fin},
        {"objets en attente, grande forme", debut + objetsEnAttente + fin},
    };
    for (const auto& c : cas) {
        const TkPagePdf p = Premiere(UnePage(page, {}, "/XObject<</Fm 7 0 R>>", {Flux("/Subtype/Form", c.Forme)}));
        // Three runs in the order of drawing: the page goes on after the form with its own
        // operators, and its baselines 700, 650 and 600 keep the texts apart.
        EXPECT_EQ(Textes(p), "ABCDEFGHIJKLMNOPQRSTUVWXYZ | DEDANS | APRES") << c.Nom;
        EXPECT_TRUE(p.Lisible) << c.Nom;
    }
    // A malformed form object, then a malformed font: only the text that
    // depends on it is lost.
    const QByteArray malForme = "<<" + QByteArray(100, '[') + ">>";
    // Here the object itself cannot be parsed, unlike the forms above whose content fails midway.
    // /Fm then draws nothing, and the text on both sides of it is kept.
    const TkPagePdf sansForme = Premiere(UnePage(page, {}, "/XObject<</Fm 7 0 R>>", {malForme}));
    EXPECT_EQ(Textes(sansForme), "ABCDEFGHIJKLMNOPQRSTUVWXYZ | APRES");
    EXPECT_TRUE(sansForme.Lisible);
    // The malformed object 7 now serves as font F2. No XObject is declared this time, so /Fm names
    // nothing and is passed over as well.
    QByteArray deuxPolices = UnePage(page + " BT /F2 10 Tf 100 500 Td (XY) Tj ET", {}, {}, {malForme});
    // F2 has to be added beside F1 in the finished file, because UnePage writes the Font
    // dictionary itself.
    deuxPolices.replace("/Font<</F1 6 0 R>>", "/Font<</F1 6 0 R/F2 7 0 R>>");
    const TkPagePdf sansPolice = Premiere(deuxPolices);
    EXPECT_EQ(Textes(sansPolice), "ABCDEFGHIJKLMNOPQRSTUVWXYZ | APRES");
    EXPECT_TRUE(sansPolice.Lisible);
}

TEST(LecturePdfPages, NomsDeRessourcesSensiblesALaCasse) {
    // /F1 and /f1 are two fonts: Helvetica's "A" is 6.67 wide at 10 points, Courier's "B" 6.
    const QList<QByteArray> objets = {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]>>",
                                      "<</Type/Page/Contents 4 0 R/Resources<</Font<</F1 5 0 R/f1 6 0 R>>>>>>",
                                      Flux({}, "BT /F1 10 Tf 100 700 Td (A) Tj /f1 10 Tf (B) Tj ET"),
                                      "<</Subtype/Type1/BaseFont/Helvetica>>", "<</Subtype/Type1/BaseFont/Courier>>"};
    const std::vector<TkPagePdf> pages = LirePagesPdf(Fichier(objets));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Textes(pages[0]), "AB");
    double largeur = 0;
    for (const auto& t : pages[0].Textes) largeur += t.Largeur;
    // 6.67 for A in Helvetica plus 6 for B in Courier. If both names led to one font, the sum
    // would be 13.34 or 12.
    EXPECT_EQ(Nombre(largeur), "12.67");
}

TEST(LecturePdfPages, ArbresEtContenusHostiles) {
    // A page tree with a cycle: the node already on the path is skipped.
    EXPECT_EQ(LirePagesPdf(Fichier({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[2 0 R 3 0 R 2 0 R]>>",
                                    "<</Type/Page/Parent 2 0 R>>"}))
                  .size(),
              1u);
    // Kids [X X] at every level of 30: 2^30 pages if nothing stopped it.
    QList<QByteArray> eventail = {"<</Type/Catalog/Pages 2 0 R>>"};
    // Node i is object i + 2 and names object i + 3 twice. No node is its own ancestor, so the
    // check on cycles does not help: the bound on the number of pages is what ends the walk.
    for (int i = 0; i < 30; ++i)
        eventail.append("<</Type/Pages/Kids[" + QByteArray::number(i + 3) + " 0 R " + QByteArray::number(i + 3) + " 0 R]>>");
    eventail.append("<</Type/Page>>");
    EXPECT_EQ(Echec([&] { LirePagesPdf(Fichier(eventail)); }), "Le PDF compte plus de 2000 pages.");
    // A form drawing a hundred times the next, five levels deep: past the form's bound the rest of
    // the form is dropped and the page keeps its own text; past the page's bound the page has none.
    QList<QByteArray> formes;
    // Form k is object k + 6 and its /X is the next one. Unbounded, the fifth form would be drawn
    // 100^4 = 100,000,000 times from a file of a few kilobytes. Five levels are as deep as forms
    // are read, so depth alone does not cut this short.
    for (int k = 1; k <= 5; ++k) {
        QByteArray appels;
        for (int i = 0; i < 100; ++i) appels += "/X Do ";
        formes.append(Flux("/Subtype/Form/Resources<</Font<</F1 6 0 R>>/XObject<</X " + QByteArray::number(k + 7) + " 0 R>>>>",
                           k < 5 ? appels : "BT /F1 10 Tf 100 700 Td (A) Tj ET"));
    }
    // (A smaller bound keeps the sanitized test short; the benchmark reads it with the real bounds.)
    TkBornesPdf bornes;
    // Three bounds work together: one for a form, one for a page and one for the whole file. These
    // two are shared by the tests below; the one for a form is set in each turn of the loop.
    bornes.OperateursPage = 100'000;
    bornes.Operateurs = 250'000;
    const QByteArray eventailDeFormes = UnePage("BT /F1 10 Tf 100 700 Td (ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET /X Do", {},
                                                "/XObject<</X 7 0 R>>", formes);
    // With 50,000 the form's bound is met before the page's 100,000, so the form is cut and the
    // page stays readable. With 200,000 the page's bound comes first and the page loses all its
    // text, even what it drew before the form.
    for (const auto& [borneForme, lisible] : {std::pair{qint64(50'000), true}, {qint64(200'000), false}}) {
        TkBornesPdf b = bornes;
        b.OperateursForme = borneForme;
        const std::vector<TkPagePdf> fan = LirePagesPdf(eventailDeFormes, b);
        ASSERT_EQ(fan.size(), 1u);
        EXPECT_EQ(fan[0].Lisible, lisible) << borneForme;
        // (The forms' own text before the bound stays too.)
        EXPECT_EQ(Textes(fan[0]).substr(0, 26), lisible ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "") << borneForme;
    }
    // Past the bound of the file, every further page ends the same way.
    QByteArray troisPages = UnePage("BT /F1 10 Tf 100 700 Td (ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET /X Do", {}, "/XObject<</X 7 0 R>>",
                                    QList<QByteArray>{Flux("/Subtype/Form", QByteArray("0 0 Td ").repeated(90'000))});
    // The same page object three times, which is allowed since it is not its own ancestor. Each
    // reading costs a little over 90,000 operators, below the page's bound: two make about 180,000
    // and the third would pass the 250,000 of the file.
    troisPages.replace("/Kids[3 0 R]", "/Kids[3 0 R 3 0 R 3 0 R]");
    const std::vector<TkPagePdf> trois = LirePagesPdf(troisPages, bornes);
    ASSERT_EQ(trois.size(), 3u);
    EXPECT_TRUE(trois[0].Lisible);
    EXPECT_TRUE(trois[1].Lisible);
    EXPECT_FALSE(trois[2].Lisible);
    // The letters are drawn before the form, so an empty list shows that the text already gathered
    // for the page is discarded, not merely marked as unreadable.
    EXPECT_TRUE(trois[2].Textes.empty());
    // Millions of operands before one operator.
    QByteArray operandes = "BT /F1 10 Tf 100 700 Td ";
    // Operands cost memory without counting as operators, so bounds on operators would not stop
    // them. The 26 letters that follow would make the page readable if the reading went on.
    for (int i = 0; i < 2'000'000; ++i) operandes += "1 ";
    const TkPagePdf nombres = Premiere(UnePage(operandes + "(ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET"));
    EXPECT_FALSE(nombres.Lisible);
    // Deep nesting in content, and states saved without end.
    EXPECT_FALSE(Premiere(UnePage(QByteArray(100, '[') + " BT /F1 10 Tf (ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET")).Lisible);
    // The 5,000 saved states are never restored. Unlike the nesting above, this does not make the
    // page fail: its text is still read.
    EXPECT_EQ(Textes(Premiere(UnePage(QByteArray("q ").repeated(5000) + "BT /F1 10 Tf 100 700 Td (A) Tj ET"))), "A");
}

namespace {
// A word and its box as pdftotext gives them, in points from the top left corner, the same
// directions as the runs, so the two can be compared without conversion.
struct TkMot {
    QString Texte;
    double X1, Y1, X2, Y2;
};

// The words pdftotext -bbox finds, page by page.
std::vector<std::vector<TkMot>> MotsDeReference(const QString& AFichier) {
    QProcess p;
    // The final "-" sends the result to standard output instead of a file beside the PDF.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), AFichier, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(kDelaiEnfantTests));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<TkMot>> r;
    // One pattern with two branches: a page opening, or a word with its four coordinates. Reading
    // both in a single pass keeps each word with the page that precedes it.
    static const QRegularExpression e(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = e.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A page without words still adds an empty entry, which keeps the number of pages
        // comparable with that of the reader.
        if (m.captured(0) == u"<page ") {
            r.emplace_back();
            continue;
        }
        QString texte = m.captured(5);
        // &amp; is replaced last. Done first, it would turn "&amp;lt;" into "&lt;" and then into
        // "<", a character that was not in the document.
        for (const auto& [entite, caractere] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}})
            texte.replace(QLatin1String(entite), QLatin1String(caractere));
        r.back().push_back({texte, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return r;
}
}  // namespace

TEST(LecturePdfPages, FichiersDeTexte) {
    ASSERT_TRUE(ProgrammeDisponible(QStringLiteral("pdftotext")));
    for (const char* nom : {"writer-facture.pdf", "reportlab-standard.pdf"}) {
        const QString fichier = Fixture(QStringLiteral("lecture-pdf-texte/") + QLatin1String(nom));
        const std::vector<TkPagePdf> pages = LirePagesPdf(LireOctets(fichier));
        const auto reference = MotsDeReference(fichier);
        // Fatal for this test, since the loop below indexes both lists with the same number.
        ASSERT_EQ(pages.size(), reference.size()) << nom;
        int mots = 0, trouves = 0;
        std::string absents;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_TRUE(pages[p].Lisible) << nom << " page " << p;
            for (const TkMot& m : reference[p]) {
                ++mots;
                // A word is found when a single run contains its text and encloses its box, with 2
                // points of tolerance on each side. The position is needed because a common word
                // could otherwise be matched by a run elsewhere on the page.
                const bool dedans = std::any_of(pages[p].Textes.begin(), pages[p].Textes.end(), [&](const TkTextePose& t) {
                    return t.Texte.contains(m.Texte) && m.X1 >= t.X - 2 && m.X2 <= t.X + t.Largeur + 2 && m.Y1 >= t.Y - 2 &&
                           m.Y2 <= t.Y + t.Hauteur + 2;
                });
                // The missing words are collected for the failure message, and the collection
                // stops once it reaches 2,000 characters, so that a broken reading does not flood
                // the output.
                if (dedans) ++trouves;
                else if (absents.size() < 2000) absents += " [" + m.Texte.toStdString() + "]";
            }
        }
        // Guards the ratio that follows: with no words at all, 0 >= 0 would pass.
        EXPECT_GT(mots, 300) << nom;
        // At least 99 words in 100, in whole numbers: out of 400 words, 396 must be found.
        EXPECT_GE(trouves * 100, mots * 99) << nom << ": " << trouves << " sur " << mots << absents;
    }
    // A page holding only a picture has no text to trust.
    const std::vector<TkPagePdf> image = LirePagesPdf(LireOctets(Fixture(QStringLiteral("lecture-pdf-texte/image.pdf"))));
    ASSERT_EQ(image.size(), 1u);
    EXPECT_FALSE(image[0].Lisible);
    EXPECT_TRUE(image[0].Textes.empty());
}

// A file whose owner password alone is set opens as a viewer opens it, in
// every method of the standard handler, its object streams included; a file
// that asks for a user password is refused.
TEST(LecturePdfPages, CopiesChiffrees) {
    ASSERT_TRUE(ProgrammeDisponible(QStringLiteral("qpdf")));
    const QString source = Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf"));
    const QString dossier = NouveauDossier();
    // Flattens the pages to one string with the positions to one decimal, so that a copy must
    // match the source in text, place and order.
    const auto texte = [](const std::vector<TkPagePdf>& APages) {
        QString r;
        for (const TkPagePdf& p : APages)
            for (const TkTextePose& t : p.Textes) r += QStringLiteral("%1 %2 %3|").arg(t.X, 0, 'f', 1).arg(t.Y, 0, 'f', 1).arg(t.Texte);
        return r.toStdString();
    };
    const std::string attendu = texte(LirePagesPdf(LireOctets(source)));
    // A word known to be in the source must be there first. If the source read as empty, each copy
    // that read as empty would seem correct.
    ASSERT_NE(attendu.find("Facture"), std::string::npos);
    const struct {
        const char* Nom;
        // Empty means that the file opens without asking for a password. The loop also uses it to
        // choose between the two expectations: same text, or refusal.
        QString Utilisateur;
        // The key length in bits comes first, then the options that go with it, in the order qpdf
        // expects after the two passwords.
        QStringList Methode;
    } cas[] = {
        {"RC4 40 bits", {}, {QStringLiteral("40")}},
        {"RC4 128 bits", {}, {QStringLiteral("128"), QStringLiteral("--use-aes=n")}},
        {"RC4 128 bits, filtres nommés", {}, {QStringLiteral("128"), QStringLiteral("--use-aes=n"), QStringLiteral("--force-V4")}},
        {"AES 128 bits", {}, {QStringLiteral("128"), QStringLiteral("--use-aes=y")}},
        {"AES 256 bits, révision 5", {}, {QStringLiteral("256"), QStringLiteral("--force-R5")}},
        {"AES 256 bits", {}, {QStringLiteral("256")}},
        {"AES 128 bits, flux d'objets", {}, {QStringLiteral("128"), QStringLiteral("--use-aes=y")}},
        {"mot de passe d'ouverture, RC4", QStringLiteral("secret"), {QStringLiteral("128"), QStringLiteral("--use-aes=n")}},
        {"mot de passe d'ouverture, AES 256", QStringLiteral("secret"), {QStringLiteral("256")}},
    };
    int n = 0;
    for (const auto& c : cas) {
        const QString copie = dossier + QStringLiteral("/chiffre%1.pdf").arg(++n);
        // qpdf refuses to write the older methods, such as RC4, unless this is given. It is passed
        // in all cases, including those that do not need it.
        QStringList arguments{QStringLiteral("--allow-weak-crypto")};
        // The case's name switches this option on. Renaming the row would leave the test passing
        // without any object stream in the file.
        if (std::string(c.Nom).find("flux d'objets") != std::string::npos) arguments << QStringLiteral("--object-streams=generate");
        // The user password is added even when empty: qpdf reads these arguments by position, and
        // leaving it out would make the owner password take its place.
        arguments << QStringLiteral("--encrypt") << c.Utilisateur << QStringLiteral("proprietaire") << c.Methode << QStringLiteral("--")
                  << source << copie;
        QProcess p;
        p.start(QStringLiteral("qpdf"), arguments);
        ASSERT_TRUE(p.waitForFinished(kDelaiEnfantTests));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QByteArray octets = LireOctets(copie);
        // Makes sure that qpdf did encrypt the copy; otherwise the comparison with the source
        // would prove nothing.
        ASSERT_TRUE(octets.contains("/Encrypt")) << c.Nom;
        if (c.Utilisateur.isEmpty()) {
            std::string lu;
            // The reading goes through Echec so that a refusal is reported with its message and
            // its case, and the remaining cases still run.
            EXPECT_EQ(Echec([&] { lu = texte(LirePagesPdf(octets)); }), "aucun") << c.Nom;
            EXPECT_EQ(lu, attendu) << c.Nom;
        } else {
            EXPECT_EQ(Echec([&] { LirePagesPdf(octets); }), "Ce PDF est chiffré : il se lit en image.") << c.Nom;
        }
    }
}

// The inspection program prints a PDF's text layer, and the sheet laid out
// from that layer alone.
TEST(ProgrammeDInspection, TexteEtDispositionDUnPdf) {
    const QString pdf = Fixture(QStringLiteral("lecture-pdf-texte/writer-facture.pdf"));
    // Runs the program to its end and returns its exit code and its standard output. The error
    // output is read only when a caller asks for it.
    const auto lancer = [](const QStringList& AArguments, QString* AErreur = nullptr) {
        QProcess p;
        // LEDRA_LIRE_DOCUMENT is a string literal supplied by the build, which QStringLiteral
        // requires: it cannot take a variable.
        p.start(QStringLiteral(LEDRA_LIRE_DOCUMENT), AArguments);
        EXPECT_TRUE(p.waitForFinished(kDelaiEnfantTests));
        if (AErreur) *AErreur = QString::fromUtf8(p.readAllStandardError());
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    };
    const auto [codeTexte, texte] = lancer({QStringLiteral("--texte-pdf"), pdf});
    EXPECT_EQ(codeTexte, 0);
    // The first line describes the page, with tabs between its fields: number, size to two
    // decimals, and whether its text is readable.
    EXPECT_TRUE(texte.startsWith(QStringLiteral("page 1\t595.30 x 841.89\tlisible\t"))) << texte.left(200).toStdString();
    // A run takes one line: four numbers to two decimals, then its text. The line feeds at both
    // ends of the expected piece make it match a whole line.
    EXPECT_TRUE(texte.contains(QStringLiteral("\n56.80\t113.80\t66.00\t10.00\tDésignation\n"))) << texte.left(600).toStdString();

    const auto [codeDisposition, disposition] = lancer({QStringLiteral("--disposer"), pdf});
    EXPECT_EQ(codeDisposition, 0);
    // The start of the output is fixed to the letter: the format, then the sheet, then its first
    // cell with its address and kind. The later columns are left out of the comparison.
    EXPECT_TRUE(disposition.startsWith(QStringLiteral("format\tPDF\nfeuille 1\tDocument\n"
                                                      "A1\ttexte\t\tAtelier Lumière SARL — 12 rue des Écoles, 69003 Lyon\t")))
        << disposition.left(300).toStdString();
    // The same word as in the text layer above, now given a cell address: this ties the layout to
    // the runs it was made from.
    EXPECT_TRUE(disposition.contains(QStringLiteral("\nA6\ttexte\t\tDésignation\t"))) << disposition.left(800).toStdString();

    QString erreur;
    // A path in a new directory, so the file is certain to be absent.
    const QString absent = NouveauDossier() + QStringLiteral("/absent.pdf");
    // A missing file must give exit code 1 and a message on the error output that names the path,
    // not an empty sheet with code 0.
    EXPECT_EQ(lancer({QStringLiteral("--disposer"), absent}, &erreur).first, 1);
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("Le fichier ") + absent)) << erreur.toStdString();
}
