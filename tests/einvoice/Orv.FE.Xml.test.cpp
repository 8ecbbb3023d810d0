/*
 * Checks the XML writer and the functions that turn values into its text. TkEcrivainXml builds the
 * document line by line: Ouvrir and Fermer keep track of the open elements and the indentation,
 * while Element writes one value or, when it is blank, nothing. The fixed tables pin down
 * trimming, escaping, rounding and dates. Two seeded random runs then compare number texts with
 * the program's general rounding, and whole documents with what two XML parsers read back. Nettoye
 * is a separate model of the cleaning rules, so it has to change whenever those of the writer do.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

#include "OutilsTests.h"
#include "Hote.FormatNombres.h"
#include "Orv.FE.Xml.h"

namespace {

// A new writer already holds this declaration, so expected texts start with it and LigneElement
// cuts it off.
const QString Decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// The one line an Element call adds at depth 0, or nothing.
QString LigneElement(const QString& AValeur, const QString& AAttributs = QString()) {
    TkEcrivainXml w;
    w.Element(QStringLiteral("v"), AValeur, AAttributs);
    return w.Texte().mid(Decl.size());
}

// What a reader gets back from a written value: the characters XML cannot hold
// dropped, the ends trimmed, and CR read as LF as every XML parser does.
QString Nettoye(const QString& AValeur) {
    QString r;
    for (qsizetype i = 0; i < AValeur.size(); ++i) {
        const char16_t c = AValeur[i].unicode();
        // A valid pair is copied whole and i moves past its second half. A surrogate without its
        // partner falls through to the next test and is dropped.
        if (QChar::isHighSurrogate(c) && i + 1 < AValeur.size() && QChar::isLowSurrogate(AValeur[i + 1].unicode())) {
            r += AValeur[i];
            r += AValeur[++i];
        } else if (!QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF && (c >= 0x20 || c == 9 || c == 10 || c == 13)) {
            r += AValeur[i];
        }
    }
    while (!r.isEmpty() && r.front().unicode() <= 0x20) r.remove(0, 1);
    while (!r.isEmpty() && r.back().unicode() <= 0x20) r.chop(1);
    // The pair CR LF has to be replaced first. Otherwise each half would give its own line break
    // and one line end would become two.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return r;
}

}  // namespace

TEST(EcrivainXml, DispositionDesLignes) {
    TkEcrivainXml w;
    EXPECT_EQ(w.Texte(), Decl);
    w.Ouvrir(QStringLiteral("a"));
    w.Element(QStringLiteral("b"), QStringLiteral(" x & y "));
    // An element with nothing inside still takes two lines, its closing tag at the same
    // indentation as its opening tag.
    w.Ouvrir(QStringLiteral("c"), AttributXml(QStringLiteral("k"), QStringLiteral("1")));
    // Fermer takes no name: it closes the element opened last, so calls must nest in reverse order
    // of Ouvrir.
    w.Fermer();
    w.Ouvrir(QStringLiteral("d"));
    w.Ouvrir(QStringLiteral("e"));
    w.Element(QStringLiteral("f"), QStringLiteral("1"));
    w.Fermer();
    w.Fermer();
    w.Fermer();
    EXPECT_EQ(w.Profondeur(), 0);
    w.Fermer();  // nothing open: nothing written
    EXPECT_EQ(w.Texte(), Decl + QStringLiteral("<a>\n"
                                               "  <b>x &amp; y</b>\n"
                                               "  <c k=\"1\">\n"
                                               "  </c>\n"
                                               "  <d>\n"
                                               "    <e>\n"
                                               "      <f>1</f>\n"
                                               "    </e>\n"
                                               "  </d>\n"
                                               "</a>\n"));
    // Deep nesting keeps two spaces per level.
    TkEcrivainXml p;
    for (int i = 0; i < 40; ++i) p.Ouvrir(QStringLiteral("n"));
    p.Element(QStringLiteral("v"), QStringLiteral("x"));
    // 40 open elements at two spaces each make the 80 spaces expected before the value.
    EXPECT_TRUE(p.Texte().endsWith(QString(80, QLatin1Char(' ')) + QStringLiteral("<v>x</v>\n")));
}

TEST(EcrivainXml, Valeurs) {
    const QString k = AttributXml(QStringLiteral("k"), QStringLiteral("1"));
    // Each value is written with the attribute k="1", so an empty expected line also proves that
    // the attribute does not survive on its own.
    struct { QString Valeur; QString Ligne; } cas[] = {
        // blank values give no line, their attributes go with them
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral(" \t\r\n "), QString()},
        {QStringLiteral("\u0001\u001F\u0008"), QString()},
        {QStringLiteral("\uFFFE\uFFFF"), QString()},
        {QString(QChar(0xD800)), QString()},
        {QStringLiteral(" \uFFFF x \uFFFE "), QStringLiteral("<v k=\"1\">x</v>\n")},
        // trimming stops at the no-break space; inner white space stays
        {QStringLiteral("  a  b  "), QStringLiteral("<v k=\"1\">a  b</v>\n")},
        {QStringLiteral("\u00A0a\u00A0"), QStringLiteral("<v k=\"1\">\u00A0a\u00A0</v>\n")},
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("<v k=\"1\">a\tb\nc\rd</v>\n")},
        // escaping, the ampersand first
        {QStringLiteral("a<b>&'\""), QStringLiteral("<v k=\"1\">a&lt;b&gt;&amp;&apos;&quot;</v>\n")},
        {QStringLiteral("&amp;"), QStringLiteral("<v k=\"1\">&amp;amp;</v>\n")},
        // characters XML cannot hold are dropped, pairs of surrogates kept
        {QStringLiteral("a\u0001b\u001Fc"), QStringLiteral("<v k=\"1\">abc</v>\n")},
        {QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b") + QChar(0xD83D), QStringLiteral("<v k=\"1\">ab</v>\n")},
        {QStringLiteral("\U0001F600 \U0001FFFE"), QStringLiteral("<v k=\"1\">\U0001F600 \U0001FFFE</v>\n")},
        {QStringLiteral("€ é \uFFFD"), QStringLiteral("<v k=\"1\">€ é \uFFFD</v>\n")},
    };
    for (const auto& c : cas) EXPECT_EQ(LigneElement(c.Valeur, k), c.Ligne) << c.Valeur.toStdString();

    // EchapperXml drops the forbidden characters and escapes the rest, but leaves blanks at the
    // ends alone. Trimming belongs to Element.
    EXPECT_EQ(EchapperXml(QStringLiteral("x\u0002<\uFFFF")), QStringLiteral("x&lt;"));
    EXPECT_EQ(EchapperXml(QStringLiteral(" a ")), QStringLiteral(" a "));
    // An attribute is written even for an empty value, with the space that separates it from the
    // element name. Its value is escaped but not trimmed.
    EXPECT_EQ(AttributXml(QStringLiteral("schemeID"), QString()), QStringLiteral(" schemeID=\"\""));
    EXPECT_EQ(AttributXml(QStringLiteral("n"), QStringLiteral(" \"a&b\" ")), QStringLiteral(" n=\" &quot;a&amp;b&quot; \""));
    // A no-break space alone counts as blank here, although Element does not trim one from the
    // ends of a text.
    EXPECT_TRUE(VideXml(QStringLiteral("\u00A0")));
    EXPECT_TRUE(VideXml(QStringLiteral(" \u0001\uFFFE ")));
    EXPECT_FALSE(VideXml(QStringLiteral(" \u0001x ")));
}

TEST(EcrivainXml, TextesNombres) {
    // Raw amounts count ten-thousandths: 12345000 is 1234.50. Halves round away from zero, so 50
    // gives 0.01 and -50 gives -0.01, while -49 gives 0.00 without a minus sign. The lowest qint64
    // is included because it has no positive counterpart, so simply negating it would overflow.
    struct { qint64 Brut; const char* Texte; } montants[] = {
        {0, "0.00"}, {12345000, "1234.50"}, {-71000, "-7.10"}, {-40, "0.00"}, {-49, "0.00"}, {-50, "-0.01"},
        {50, "0.01"}, {12345, "1.23"}, {12355, "1.24"}, {std::numeric_limits<qint64>::max(), "922337203685477.58"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.58"},
    };
    for (const auto& c : montants) EXPECT_EQ(MontantXml(TkMontant::DeBrut(c.Brut)), QLatin1String(c.Texte)) << c.Brut;

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Quantities keep up to 4 decimals, prices 6 and percentages 2, with trailing zeros removed:
    // 2/3 gives 0.6667, 0.666667 and 0.67. A value that rounds to zero loses its sign, and NaN or
    // infinity is written as 0.
    struct { double Valeur; const char* Quantite; const char* Prix; const char* Pourcentage; } nombres[] = {
        {0, "0", "0", "0"}, {1, "1", "1", "1"}, {2.5, "2.5", "2.5", "2.5"}, {20, "20", "20", "20"}, {2.10, "2.1", "2.1", "2.1"},
        {5.5, "5.5", "5.5", "5.5"}, {0.3333333, "0.3333", "0.333333", "0.33"}, {80.0 / 60.0, "1.3333", "1.333333", "1.33"},
        {2.0 / 3.0, "0.6667", "0.666667", "0.67"}, {-2.0 / 3.0, "-0.6667", "-0.666667", "-0.67"},
        {0.00005, "0.0001", "0.00005", "0"}, {-0.00005, "-0.0001", "-0.00005", "0"}, {0.0000004, "0", "0", "0"},
        {-0.0000004, "0", "0", "0"}, {-7.125, "-7.125", "-7.125", "-7.13"}, {19.999, "19.999", "19.999", "20"},
        {0.1 + 0.2, "0.3", "0.3", "0.3"}, {1e15, "1000000000000000", "1000000000000000", "1000000000000000"},
        {123456.0000009, "123456", "123456.000001", "123456"}, {1e-300, "0", "0", "0"}, {nan, "0", "0", "0"}, {inf, "0", "0", "0"},
    };
    for (const auto& c : nombres) {
        EXPECT_EQ(QuantiteXml(c.Valeur), QLatin1String(c.Quantite)) << c.Valeur;
        EXPECT_EQ(PrixXml(c.Valeur), QLatin1String(c.Prix)) << c.Valeur;
        EXPECT_EQ(PourcentageXml(c.Valeur), QLatin1String(c.Pourcentage)) << c.Valeur;
    }
    // A 1 followed by 300 digits: large values are written out in full, without an exponent.
    EXPECT_EQ(QuantiteXml(1e300).size(), 301);

    // Values with few decimals take a short road; it must agree with the
    // general rounding of the program's decimal texts.
    const auto general = [](double AValeur, int ADecimales) {
        QString t = DecimalArrondi(AValeur, ADecimales);
        // Zeros are cut only after a decimal point, or 20 would become 2. With a point, "2.1000"
        // becomes "2.1" and "20.00" first becomes "20.", which then loses its point.
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return t;
    };
    // A fixed seed repeats the same sequence, so a failure can be reproduced.
    QRandomGenerator alea(7);
    const double puissances[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int i = 0; i < 20000; ++i) {
        // A whole number below two billion divided by up to 1e8 has at most eight decimals. Some
        // values therefore fit the precision kept and others have to be rounded, for all three
        // functions.
        const double v = (alea.bounded(2) ? -1.0 : 1.0) * static_cast<double>(alea.bounded(2000000000)) / puissances[alea.bounded(9)];
        ASSERT_EQ(QuantiteXml(v), general(v, 4)) << v;
        ASSERT_EQ(PrixXml(v), general(v, 6)) << v;
        ASSERT_EQ(PourcentageXml(v), general(v, 2)) << v;
    }

    // Day 0 is 1899-12-30 and is the null date, which gives an empty text, while day -1 is a real
    // date. NaN and days outside the supported range give an empty text too.
    struct { TkDate Date; const char* Compact; const char* Tirets; } dates[] = {
        {TkDate::Encoder(2024, 2, 29), "20240229", "2024-02-29"}, {TkDate(), "", ""}, {TkDate(-1), "18991229", "1899-12-29"},
        {TkDate::Encoder(1, 1, 1), "00010101", "0001-01-01"}, {TkDate(1e300), "", ""}, {TkDate(nan), "", ""}, {TkDate(-1e7), "", ""},
    };
    for (const auto& c : dates) {
        EXPECT_EQ(DateXml(c.Date, false), QLatin1String(c.Compact)) << c.Date.Valeur;
        EXPECT_EQ(DateXml(c.Date, true), QLatin1String(c.Tirets)) << c.Date.Valeur;
    }
}

// Whatever the texts hold, the document stays well-formed XML and reads back
// as the cleaned, trimmed text.
TEST(EcrivainXml, ToujoursBienForme) {
    QRandomGenerator alea(20240315);
    TkEcrivainXml w;
    // The attribute of the root gets markup signs, forbidden characters and a lone surrogate as
    // well, since attribute values must be cleaned just like element texts.
    w.Ouvrir(QStringLiteral("racine"), AttributXml(QStringLiteral("a"), QStringLiteral("\u0001<&\"'\uFFFF") + QChar(0xDFFF)));
    QStringList attendus;
    for (int i = 0; i < 2000; ++i) {
        QString s;
        // Between 0 and 11 UTF-16 units, so empty texts occur too.
        const int n = alea.bounded(12);
        for (int j = 0; j < n; ++j) {
            // Mostly the troublesome corners of UTF-16, sometimes anything.
            static const char16_t coins[] = {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x20, u'&', u'<', u'>', u'"', u'\'',
                                             0xA0, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF};
            s += alea.bounded(3) == 0 ? QChar(static_cast<char16_t>(alea.bounded(0x10000)))
                                      : QChar(coins[alea.bounded(static_cast<int>(std::size(coins)))]);
        }
        w.Element(QStringLiteral("v"), s);
        // Element writes no line for a text that is blank once cleaned. Such texts are left out
        // here as well, or the two lists would no longer match index by index.
        if (!Nettoye(s).isEmpty()) attendus << s;
    }
    w.Fermer();
    const QByteArray octets = w.Texte().toUtf8();

    QXmlStreamReader lecteur(octets);
    QStringList lus;
    while (!lecteur.atEnd())
        if (lecteur.readNext() == QXmlStreamReader::StartElement && lecteur.name() == QLatin1String("v"))
            lus << lecteur.readElementText();
    // Both checks use ASSERT because the loop below relies on them: after a read error or with
    // lists of different lengths, comparing by index would mean nothing.
    ASSERT_FALSE(lecteur.hasError()) << lecteur.errorString().toStdString() << " line " << lecteur.lineNumber();
    ASSERT_EQ(lus.size(), attendus.size());
    for (qsizetype i = 0; i < lus.size(); ++i) EXPECT_EQ(lus[i], Nettoye(attendus[i])) << i;

    // And the strict outside parser agrees.
    const QString chemin = NouveauDossier() + QStringLiteral("/aleatoire.xml");
    EcrireOctets(chemin, octets);
    QProcess xmllint;
    // The --noout option keeps xmllint from printing the document, so only errors appear. The
    // program has to be installed and found through the path.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), chemin});
    // This is false when xmllint could not start as well as when it runs past the time limit, so
    // the exit code is read only after a real finish.
    ASSERT_TRUE(xmllint.waitForFinished(kDelaiEnfantTests));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}
