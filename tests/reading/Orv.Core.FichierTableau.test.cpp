/*
 * Checks the reading of delimited text stage by stage: bytes decoded to text, a separator guessed,
 * the text parsed into a table, and whole files read from disk. The earlier tests feed literals
 * straight to one stage; the last ones also write files to a fresh folder and send them through
 * LireFichierTableau, which joins the stages. Many cases sit in input/expected tables walked by a
 * loop, so a failing case prints its input and the rest still run. Refusals are caught as
 * EFichierTableau and compared by their full message, so a reworded message breaks these tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <string>

#include "Kelto.Document.h"
#include "Kelto.PagesDeCode.h"
#include "Orv.Core.FichierTableau.h"
#include "OutilsTests.h"

namespace {
using Grille = QList<QStringList>;

// The grid as the caller sees it: NbLignes rows of NbColonnes cells.
Grille Rectangle(const TkTableauFichier& ATableau) {
    // Goes through Cellule rather than Lignes, so a short row comes back padded with empty
    // strings: "a,b,c\n1,2" gives {"1", "2", ""} for its second row. A missing field and an empty
    // one therefore compare equal here; NbChamps is what tells them apart.
    Grille r;
    for (int l = 0; l < ATableau.NbLignes(); ++l) {
        QStringList ligne;
        for (int c = 0; c < ATableau.NbColonnes; ++c) ligne.append(ATableau.Cellule(l, c));
        r.append(ligne);
    }
    return r;
}

// Flattens a grid for failure messages: {{"a", "b"}, {"c"}} becomes "[a|b] [c]".
std::string S(const Grille& AGrille) {
    QStringList lignes;
    for (const QStringList& l : AGrille) lignes.append(QLatin1Char('[') + l.join(QStringLiteral("|")) + QLatin1Char(']'));
    return lignes.join(u' ').toStdString();
}
}  // namespace

TEST(FichierTableau, Decodage) {
    // The euro sign is outside Latin-1 but is byte 0x80 in code page 1252, so this text also tells
    // those two encodings apart.
    const QString accents = QStringLiteral("Désignation;Prix €");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (const QChar c : accents) {
        // Low byte first, then high: the euro sign, U+20AC, is stored as AC 20 here and as 20 AC
        // in the big-endian copy.
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const std::pair<QByteArray, QString> cas[] = {
        {accents.toUtf8(), accents},
        {"\xEF\xBB\xBF" + accents.toUtf8(), accents},
        {"D\xE9signation;Prix \x80", accents},  // code page 1252 fails the UTF-8 test
        {utf16le, accents},
        {utf16be, accents},
        {utf16le + "x", accents},  // a last odd byte is no character
        {"\xEF\xBB\xBF", QString()},
        {"\xFF\xFE", QString()},
        {QByteArray(), QString()},
        {"\xEF\xBB", QStringLiteral("ï»")},
        {"plain ascii", QStringLiteral("plain ascii")},
        {"\xC3", QStringLiteral("Ã")},                       // a truncated sequence
        {"a\x81\x8D\x8F\x90\x9D", QStringLiteral("a\u0081\u008D\u008F\u0090\u009D")},
        {"\xF0\x9F\x98\x80", QStringLiteral("😀")},
        {"\xF8\x88\x80\x80\x80", QStringLiteral("ø\u02C6€€€")},  // five-byte forms are not UTF-8
    };
    // The input is printed in hexadecimal because several cases are not valid text in any one
    // encoding.
    for (const auto& [octets, attendu] : cas)
        EXPECT_EQ(DecoderTexteFichier(octets), attendu) << octets.toHex().toStdString();
}

TEST(FichierTableau, PagesDeCodeCompletes) {
    // Code page 1252: Latin-1 outside 0x80-0x9F, whose five unassigned bytes
    // keep their value; Mac Roman by its best-known letters.
    QByteArray tous;
    // Byte o sits at index o, so after decoding one character per byte, a position in the result
    // is also the byte value it came from.
    for (int o = 0; o < 256; ++o) tous.append(char(o));
    const QString nous = DecoderCp1252(tous);
    // Must stop the test on failure, since the loop below indexes up to 255.
    ASSERT_EQ(nous.size(), 256);
    for (int o = 0; o < 256; ++o) {
        const bool memeValeur = o < 0x80 || o >= 0xA0 || o == 0x81 || o == 0x8D || o == 0x8F || o == 0x90 || o == 0x9D;
        if (memeValeur) {
            EXPECT_EQ(nous[o].unicode(), o);
        }
    }
    // The whole 0x80-0x9F block, which covers the 27 bytes the loop above skips because their
    // value changes.
    EXPECT_EQ(nous.mid(0x80, 32), QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ"));
    // The final "a" is a separate literal because a hex escape takes every hex digit that follows:
    // "\xFFa" would be read as one escape.
    EXPECT_EQ(DecoderMacRoman("\x80\x87\x8E\x8F\xA5\xCA\xCE\xD0\xD5\xDB\xDE\xF0\xFF" "a"), QStringLiteral("Äáéè•\u00A0Œ–’€ﬁ\uF8FFˇa"));
}

TEST(FichierTableau, Separateur) {
    // Separators inside quotes do not count, and a tie goes to the semicolon. In "Dupont,
    // Jean";12,50 one comma and one semicolon remain outside the quotes, hence the semicolon;
    // counting the quoted comma would make it two to one. "a,b\tc" ties comma and tab, and still
    // yields the semicolon, which the text does not contain.
    const std::pair<const char*, char16_t> cas[] = {
        {"a;b,c", u';'},
        {"a,b;c,d", u','},
        {"a\tb;c", u';'},
        {"a\tb\tc;d", u'\t'},
        {"a,b\tc", u';'},
        {"\"Dupont, Jean\";12,50", u';'},
        {"\"a;b\",c", u','},
        {"titre seul\r\n\r\nx\tb", u'\t'},  // the first line holding one of the three
        {"sans separateur\nnulle part", u';'},
        {"", u';'},
        {"a,b\rc,d", u','},
    };
    for (const auto& [texte, sep] : cas) EXPECT_EQ(DevinerSeparateur(QString::fromUtf8(texte)), QChar(sep)) << texte;
}

TEST(FichierTableau, Analyse) {
    const auto L = [](std::initializer_list<const char*> AChamps) {
        QStringList r;
        for (const char* c : AChamps) r.append(QString::fromUtf8(c));
        return r;
    };
    // A quote opens a quoted field only at the field's start: ab"cd keeps its quote, while "ab"cd
    // loses both and joins the rest. An unclosed quote runs to the end of the text, taking in
    // separators and line breaks. A final line break adds no row, yet a blank line is a row of one
    // empty field, so "\n" gives one row and "" gives none.
    const std::pair<const char*, Grille> cas[] = {
        {"\"Dupont, Jean\";12,50", {L({"Dupont, Jean", "12,50"})}},
        {"a,b,c\n1,2", {L({"a", "b", "c"}), L({"1", "2", ""})}},
        {"\"ligne 1\nligne 2\";x", {L({"ligne 1\nligne 2", "x"})}},
        {"\"ligne 1\r\nligne 2\";x\r\ny;z", {L({"ligne 1\r\nligne 2", "x"}), L({"y", "z"})}},
        {"\"il dit \"\"oui\"\"\"", {L({"il dit \"oui\""})}},
        {"\"ab\"cd;e", {L({"abcd", "e"})}},
        {"ab\"cd;e", {L({"ab\"cd", "e"})}},
        {"a;b\r\nc;d\r\n", {L({"a", "b"}), L({"c", "d"})}},
        {"a;b\nc;d\n", {L({"a", "b"}), L({"c", "d"})}},
        {"a;b\rc;d\r", {L({"a", "b"}), L({"c", "d"})}},
        {"a\n\nb", {L({"a"}), L({""}), L({"b"})}},
        {"un\ndeux\ntrois", {L({"un"}), L({"deux"}), L({"trois"})}},
        {"a;\n;", {L({"a", ""}), L({"", ""})}},
        {"\"non ferme;x\ny", {L({"non ferme;x\ny"})}},
        {"\"\"", {L({""})}},
        {"\"", {L({""})}},
        {"x;\"a;b\"\"\";\"\"", {L({"x", "a;b\"", ""})}},
        {"", {}},
        {"\n", {L({""})}},
        {"\r\n\r\n", {L({""}), L({""})}},
    };
    for (const auto& [texte, attendu] : cas) {
        const TkTableauFichier t = AnalyserTexte(QString::fromUtf8(texte));
        EXPECT_EQ(Rectangle(t), attendu) << texte << " -> " << S(Rectangle(t));
        EXPECT_EQ(t.Format, QStringLiteral("csv"));
    }
    // An imposed separator wins over the guess.
    const TkTableauFichier t = AnalyserTexte(QStringLiteral("a;b,c"), u',');
    // The same text is guessed as semicolon-separated in the Separateur test, so the comma can
    // only come from the argument.
    EXPECT_EQ(t.Separateur, QChar(u','));
    EXPECT_EQ(Rectangle(t), (Grille{L({"a;b", "c"})}));
}

TEST(FichierTableau, CelluleHorsDeLaGrille) {
    const TkTableauFichier t = AnalyserTexte(QStringLiteral("a;b;c\n1"));
    EXPECT_EQ(t.NbLignes(), 2);
    EXPECT_EQ(t.NbColonnes, 3);
    EXPECT_EQ(t.Cellule(0, 2), QStringLiteral("c"));
    // (1, 1) and (1, 2) lie inside the grid but past the single field of row 1; the other pairs
    // lie outside it. Both kinds read as empty.
    for (const auto& [l, c] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {1, 1}, {1, 2}, {1000, 1000}}) EXPECT_TRUE(t.Cellule(l, c).isEmpty()) << l << "," << c;
    EXPECT_EQ(t.NbChamps(0), 3);
    EXPECT_EQ(t.NbChamps(1), 1);
    EXPECT_EQ(t.NbChamps(2), 0);
}

TEST(FichierTableau, GrilleCreuseSansRectangle) {
    // One row of 100,000 empty fields above 100,000 one-field rows: each row
    // keeps its fields up to its last filled one, the grid still answers as a
    // rectangle.
    QString texte = QString(99999, u';') + u'\n';
    texte.reserve(texte.size() + 300000);
    for (int i = 0; i < 100000; ++i) texte += QStringLiteral("x\n");
    const TkTableauFichier t = AnalyserTexte(texte);
    EXPECT_EQ(t.NbLignes(), 100001);
    // The width counts fields as written, 99,999 separators making 100,000, even though row 0 then
    // keeps none of them. Stored as a full rectangle, this grid would need about ten billion
    // cells.
    EXPECT_EQ(t.NbColonnes, 100000);
    EXPECT_EQ(t.NbChamps(0), 0);
    EXPECT_EQ(t.NbChamps(1), 1);
    EXPECT_EQ(t.Lignes[100000].size(), 1);
    EXPECT_EQ(t.Cellule(100000, 0), QStringLiteral("x"));
    EXPECT_TRUE(t.Cellule(100000, 99999).isEmpty());
    EXPECT_TRUE(t.Cellule(50000, 1).isEmpty());
}

TEST(FichierTableau, TropDeChamps) {
    // The cap as the messages print it, with no-break spaces between the groups. It is spelled out
    // while the inputs are sized from kCellulesMaxDocument, so the two must be changed together.
    const QString limite = QStringLiteral("2") + QChar(0xA0) + QStringLiteral("000") + QChar(0xA0) + QStringLiteral("000");
    // The cap counts filled cells: one more than it is refused, naming the document once.
    QString pleins = QStringLiteral("x;").repeated(kCellulesMaxDocument + 1);
    // Without the last separator the text ends on a filled field, giving exactly one cell over the
    // cap.
    pleins.chop(1);
    try {
        AnalyserTexte(pleins, QChar(), QStringLiteral("/tmp/trop.csv"));
        FAIL() << "accepted";
    } catch (const EFichierTableau& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le document trop.csv a trop de cellules pour être lu (") + limite + QStringLiteral(" au plus)."));
    }
    // Dropping the last ";x" leaves exactly the cap, which is accepted.
    EXPECT_EQ(AnalyserTexte(pleins.left(pleins.size() - 2)).NbColonnes, kCellulesMaxDocument);
    // An export whose fields are mostly empty: three million fields, a few filled.
    QString creux;
    creux.reserve(3'100'000);
    // Ten of the rows are filled. Their two inner separators plus the 99 added make 102 fields,
    // the width expected below; the other rows have 100 empty ones.
    for (int r = 0; r < 30'000; ++r) creux += (r % 3000 == 0 ? QStringLiteral("F-1;Pose;12,50") : QString()) + QString(99, u';') + u'\n';
    const TkTableauFichier t = AnalyserTexte(creux, QChar(), QStringLiteral("/tmp/creux.csv"));
    EXPECT_EQ(t.NbLignes(), 30'000);
    EXPECT_EQ(t.NbColonnes, 102);
    EXPECT_EQ(t.NbChamps(0), 3);
    EXPECT_EQ(t.NbChamps(1), 0);
    EXPECT_EQ(t.Cellule(3000, 2), QStringLiteral("12,50"));
    // Empty fields between filled ones are kept, and bounded apart; a file's
    // refusal leaves its naming to the caller, who names it once.
    const QString fichier = NouveauDossier() + QStringLiteral("/espaces.csv");
    // Only one cell is filled, far under the cap, but being last it keeps the eight million empty
    // fields before it from being dropped as trailing ones.
    EcrireOctets(fichier, QByteArray(int(4 * kCellulesMaxDocument), ';') + "x");
    try {
        LireFichierTableau(fichier);
        FAIL() << "accepted";
    } catch (const EFichierTableau& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le texte a trop de cellules pour être lu (") + limite + QStringLiteral(" au plus)."));
    }
}

TEST(FichierTableau, Fichiers) {
    const QString dossier = NouveauDossier();
    const QString absent = dossier + QStringLiteral("/absent.csv");
    try {
        LireFichierTableau(absent);
        FAIL();
    } catch (const EFichierTableau& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier ") + absent + QStringLiteral(" n'existe pas."));
    }
    try {
        // A folder exists but cannot be read as a file, so it gets the other message.
        LireFichierTableau(dossier);
        FAIL();
    } catch (const EFichierTableau& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier ") + dossier + QStringLiteral(" ne peut pas être lu."));
    }
    const QString illisible = dossier + QStringLiteral("/illisible.csv");
    EcrireOctets(illisible, "a;b");
    QFile::setPermissions(illisible, QFileDevice::WriteOwner);
    if (!QFile(illisible).open(QIODevice::ReadOnly)) {  // root reads anyway
        try {
            LireFichierTableau(illisible);
            FAIL();
        } catch (const EFichierTableau& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Le fichier ") + illisible + QStringLiteral(" ne peut pas être lu."));
        }
    }

    const QString enorme = dossier + QStringLiteral("/énorme.csv");
    {
        // The inner block closes the file before it is read back.
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(300LL * 1024 * 1024));  // sparse: nothing written, nothing read
    }
    try {
        LireFichierTableau(enorme);
        FAIL();
    } catch (const EFichierTableau& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier énorme.csv est trop gros pour être lu (256,0 Mo au plus)."));
    }

    const QString bom = dossier + QStringLiteral("/bom.csv");
    EcrireOctets(bom, "\xEF\xBB\xBF");
    // A file holding just a byte order mark is an empty table, not an error.
    const TkTableauFichier vide = LireFichierTableau(bom);
    EXPECT_EQ(vide.NbLignes(), 0);
    EXPECT_EQ(vide.NbColonnes, 0);

    const QString cp1252 = dossier + QStringLiteral("/ancien.txt");
    // Runs the stages together: the lone E9 bytes force code page 1252, the tab in the first line
    // sets the separator despite the comma in the second, the quotes go, and the final line break
    // adds no third row.
    EcrireOctets(cp1252, "D\xE9signation\tPrix\r\n\"Caf\xE9\"\t2,50\r\n");
    const TkTableauFichier t = LireFichierTableau(cp1252);
    EXPECT_EQ(t.Separateur, QChar(u'\t'));
    EXPECT_EQ(Rectangle(t), (Grille{{QStringLiteral("Désignation"), QStringLiteral("Prix")}, {QStringLiteral("Café"), QStringLiteral("2,50")}}));
}
