/*
 * Checks how TexteExterieur turns outside text into one displayable line. A table pairs each input
 * and length limit with its exact result, and every result is passed through again to prove it
 * stays unchanged. A separate test gives a huge name and no limit, so it relies on the default.
 */
#include <gtest/gtest.h>

#include "Hote.TexteExterieur.h"

namespace {

// The motif is repeated whole, so AFois counts motifs and not characters: X(30, u"mot ") is 120
// characters long.
QString X(int AFois, const char16_t* AMotif = u"x") { return QString::fromUtf16(AMotif).repeated(AFois); }

const QString Points(QChar(0x2026));
const QString Isolat(QChar(0x2068)), FinIsolat(QChar(0x2069));

}  // namespace

TEST(TexteExterieur, MarquesControlesEtLongueurs) {
    // One code point but two UTF-16 units. The case built on it expects 79 of them and the
    // ellipsis for a limit of 80, so length counts code points and no pair is split.
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    // The ellipsis counts in the limit: at 20, five "mot" and their four spaces make 19, plus one.
    // A space left at the cut is dropped, so "abcd efgh" at 6 gives "abcd" and the ellipsis. A
    // single word is cut to 80 even when the limit is 300.
    const struct {
        const char* Cas;
        QString Texte;
        int Max;
        QString Attendu;
    } cas[] = {
        {"ordinaire", QStringLiteral("F2026-0001.xml"), 80, QStringLiteral("F2026-0001.xml")},
        {"renversement", QString::fromUtf16(u"facture\u202Elmx.exe"), 80, QStringLiteral("facturelmx.exe")},
        {"plongements et isolats", QString::fromUtf16(u"\u202Aa\u202Bb\u202Cc\u2066d\u2067e\u2068f\u2069g\u200Eh\u200Fi\u061Cj"), 80,
         QStringLiteral("abcdefghij")},
        {"sauts et contrôles", QString::fromUtf16(u"\n\ta\r\n\r\nb\u0001c\u0085d\u2028e\u007F "), 80, QStringLiteral("a b c d e")},
        {"espaces gardés", QString::fromUtf16(u"a\u00A0: b"), 80, QString::fromUtf16(u"a\u00A0: b")},
        {"long nom", X(200), 80, X(79) + Points},
        {"long nom au juste", X(80), 80, X(80)},
        {"long mot dans une phrase", QStringLiteral("début ") + X(100) + QStringLiteral(" fin"), 300,
         QStringLiteral("début ") + X(79) + Points + QStringLiteral(" fin")},
        {"phrase trop longue", X(30, u"mot ") + QStringLiteral("fin"), 20, QStringLiteral("mot mot mot mot mot") + Points},
        {"coupe après un espace", QStringLiteral("abcd efgh"), 6, QStringLiteral("abcd") + Points},
        {"paires de substitution", X(100, u"\U0001F600"), 80, emoji.repeated(79) + Points},
        {"de droite à gauche", QString::fromUtf16(u"\u202E\u05E9\u05DC\u05D5\u05DD.pdf"), 80,
         Isolat + QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD.pdf") + FinIsolat},
        {"arabe", QString::fromUtf16(u"\u0641\u0627\u062A\u0648\u0631\u0629 1"), 80,
         Isolat + QString::fromUtf16(u"\u0641\u0627\u062A\u0648\u0631\u0629 1") + FinIsolat},
        {"rien que des marques", QString::fromUtf16(u"\u202E\u2066\n"), 80, QString()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const QString r = TexteExterieur(c.Texte, c.Max);
        EXPECT_EQ(r, c.Attendu);
        // Once made safe, a text stays as it is.
        EXPECT_EQ(TexteExterieur(r, c.Max), r);
    }
}

// A name of a million characters without a space is cut as any long name,
// whatever marks and controls it holds.
TEST(TexteExterieur, NomDUnMillionDeCaracteres) {
    // The marks and controls sit at both ends, so the 79 characters kept must all be x.
    const QString nom = QString::fromUtf16(u"\u202E\u2066") + X(1000000) + QString::fromUtf16(u"\u0007\u2069");
    EXPECT_EQ(TexteExterieur(nom), X(79) + Points);
}
