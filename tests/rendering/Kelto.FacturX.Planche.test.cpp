/*
 * Exercises the drawing board, which turns text and strokes into positioned primitives, then the
 * helpers that format numbers, dates, addresses and placeholders. Measuring and wrapping need no
 * page; the tests that draw start one with NouvellePage, then read the primitives back in drawing
 * order. Widths are largely measured with the board itself instead of being written as figures.
 * The separator settings used by the format helpers are shared, so the test that changes them puts
 * them back.
 */
#include "FacturXTests.h"

namespace {

// ------------------------------------------------------------ drawing board

TkStyle Dix() { return TkPlanche::Style(10, false, 0); }

// Several widths are those of a sample string, so the case sits exactly on the edge of fitting.
// For "iiiiiii ii w" the width of "ii ii" holds five i but not six; the two left over join the
// next word as "ii ii", an exact fit, and "w" goes below.
TEST(Planche, CouperGivesTheLinesThatFit) {
    TkPlanche b;
    const TkStyle s = Dix();
    // One emoji takes two UTF-16 units in a QString, so a cut by index could separate them into
    // two invalid halves.
    const QString emoji = QStringLiteral("\U0001F600");
    struct TkCas {
        const char* Nom;
        QString Texte;
        double Largeur;
        QStringList Attendu;
    };
    const QList<TkCas> cas = {
        {"two words that do not fit together", QStringLiteral("aaaa bbbb"), b.Largeur(QStringLiteral("aaaa b"), s),
         {QStringLiteral("aaaa"), QStringLiteral("bbbb")}},
        {"two words that fit exactly", QStringLiteral("aaaa bbbb"), b.Largeur(QStringLiteral("aaaa bbbb"), s), {QStringLiteral("aaaa bbbb")}},
        {"a long word cut into maximal prefixes", QStringLiteral("mmmmmmmmmm"), b.Largeur(QStringLiteral("mmm"), s),
         {QStringLiteral("mmm"), QStringLiteral("mmm"), QStringLiteral("mmm"), QStringLiteral("m")}},
        {"a cut word's rest takes the next word", QStringLiteral("iiiiiii ii w"), b.Largeur(QStringLiteral("ii ii"), s),
         {QStringLiteral("iiiii"), QStringLiteral("ii ii"), QStringLiteral("w")}},
        {"a character wider than the width stays alone", QStringLiteral("WW"), 0.5, {QStringLiteral("W"), QStringLiteral("W")}},
        {"empty paragraph kept", QStringLiteral("a\n\nb"), 100, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"CR LF and lone CR", QStringLiteral("a\r\nb\rc"), 100, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"runs of spaces become one", QStringLiteral("  a   b  "), 100, {QStringLiteral("a b")}},
        {"tabs belong to words", QStringLiteral("a\tb c"), 100, {QStringLiteral("a\tb c")}},
        {"nothing at all", QString(), 100, {QString()}},
        {"spaces and breaks only", QStringLiteral("  \n \r\n "), 100, {QString(), QString(), QString()}},
        // Each pair measures as two spaces: a width of three spaces falls inside the second pair.
        {"emoji never cut inside a pair", emoji.repeated(4), b.Largeur(QStringLiteral("   "), s), {emoji, emoji, emoji, emoji}},
        {"emoji pair wider than the width stays whole", emoji + emoji, 0.1, {emoji, emoji}},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        EXPECT_EQ(b.Couper(c.Texte, s, c.Largeur), c.Attendu);
    }
}

TEST(Planche, CouperMatchesMeasuringEveryLineOnItsOwn) {
    // The cuts come from prefix widths; each line must still fit when
    // measured alone, and the next character must not.
    TkPlanche b;
    const TkStyle s = TkPlanche::Style(9.5, true, 0);
    // The word has no space, so wrapping has nothing to drop and the joined lines must give back
    // its 27 x 40 = 1080 characters.
    const QString mot = QStringLiteral("AzértyWÀçlmnopQRS1234567890").repeated(40);
    const double largeur = 31.7;
    const QStringList lignes = b.Couper(mot, s, largeur);
    ASSERT_GT(lignes.size(), 20);
    EXPECT_EQ(lignes.join(QString()), mot);
    qsizetype pos = 0;
    for (qsizetype i = 0; i + 1 < lignes.size(); ++i) {
        EXPECT_LE(b.Largeur(lignes[i], s), largeur);
        // After this addition pos is the index of the next line's first character, the one that
        // must not have fitted on line i. The last line has no such character, so the loop stops
        // before it.
        pos += lignes[i].size();
        if (pos < mot.size()) { EXPECT_GT(b.Largeur(lignes[i] + mot[pos], s), largeur) << i; }
    }
}

// The empty middle line takes height but adds no primitive: "a" is drawn at 50, "b" two steps
// lower, and the returned y is three steps lower.
TEST(Planche, ParagrapheDrawsEachLineAndReturnsTheYBelow) {
    TkPlanche b;
    b.NouvellePage();
    const TkStyle s = Dix();
    const double pas = b.Ligne(s);
    EXPECT_DOUBLE_EQ(b.Paragraphe(20, 50, 100, QStringLiteral("a\n\nb"), s), 50 + 3 * pas);
    ASSERT_EQ(b.Page()->Primitives.size(), 2);
    EXPECT_DOUBLE_EQ(b.Page()->Primitives[1].Y, 50 + 2 * pas);
    // Blanks and breaks alone take no height here, although Couper turns such text into empty
    // lines.
    EXPECT_DOUBLE_EQ(b.Paragraphe(20, 50, 100, QStringLiteral(" \r\n \n"), s), 50);
    EXPECT_EQ(b.Page()->Primitives.size(), 2);
}

TEST(Planche, TextePlacesByItsSide) {
    TkPlanche b;
    b.NouvellePage();
    const TkStyle s = Dix();
    const QString texte = QStringLiteral("Total à payer");
    const double w = b.Largeur(texte, s);
    b.Texte(190, 10, QString(), s, TkCote::coDroite);
    EXPECT_TRUE(b.Page()->Primitives.isEmpty());
    // The x given to Texte is the left edge, the right edge or the middle, while the primitive
    // stores the left edge: with w = 30, 190 becomes 190, 160 or 175.
    const std::pair<TkCote, double> cas[] = {{TkCote::coGauche, 190}, {TkCote::coDroite, 190 - w}, {TkCote::coCentre, 190 - w / 2}};
    for (const auto& [cote, x] : cas) {
        b.Texte(190, 10, texte, s, cote);
        const TkPrimitive& p = b.Page()->Primitives.last();
        EXPECT_DOUBLE_EQ(p.X, x);
        EXPECT_DOUBLE_EQ(p.Largeur, w);
        EXPECT_DOUBLE_EQ(p.Hauteur, b.Ligne(s));
    }
    // A text 20 mm wide ending at 190 starts at 170.
    TkStyle vingt = s;
    // Width grows in proportion to the font size: with w = 25, a size of 10 would become 20 x 10 /
    // 25 = 8.
    vingt.Taille = 20 * s.Taille / w;
    b.Texte(190, 10, texte, vingt, TkCote::coDroite);
    EXPECT_NEAR(b.Page()->Primitives.last().X, 170, 1e-9);
}

// Text added after returning to a page goes under what was drawn there but over the background, in
// the order of the calls: image, line becomes image, un, deux, line. Without a background the list
// is un, deux, line.
TEST(Planche, GoingBackInsertsAboveTheBackground) {
    for (const bool avecFond : {true, false}) {
        SCOPED_TRACE(avecFond);
        TkPlanche b;
        if (avecFond) b.FondPremiere = b.Doc().AjouterImage(Bmp(2, 2));
        b.NouvellePage();
        b.Trait(0, 0, 1, 1, 0, 0.2);
        b.NouvellePage();
        b.Aller(0);
        b.Texte(1, 1, QStringLiteral("un"), Dix());
        b.Texte(1, 1, QStringLiteral("deux"), Dix());
        const QList<TkPrimitive>& ps = b.Doc().Pages[0]->Primitives;
        const int d = avecFond ? 1 : 0;
        ASSERT_EQ(ps.size(), 3 + d);
        EXPECT_EQ(ps[d].Texte, QStringLiteral("un"));
        EXPECT_EQ(ps[d + 1].Texte, QStringLiteral("deux"));
        EXPECT_EQ(ps[d + 2].Sorte, TkSortePrimitive::spTrait);
        if (avecFond) { EXPECT_EQ(ps[0].Sorte, TkSortePrimitive::spImage); }
        // Revenir leads back to the last page, where drawing appends again. The two pages have
        // indexes 0 and 1, so 2 and -1 are refused.
        b.Revenir();
        b.Texte(1, 1, QStringLiteral("fin"), Dix());
        EXPECT_EQ(b.Doc().Pages[1]->Primitives.last().Texte, QStringLiteral("fin"));
        EXPECT_THROW(b.Aller(2), EkReport);
        EXPECT_THROW(b.Aller(-1), EkReport);
    }
}

TEST(Planche, FondSuiteComesFirstOnEveryFollowingPage) {
    TkPlanche b;
    b.FondSuite = b.Doc().AjouterImage(Bmp(3, 3));
    for (int i = 0; i < 3; ++i) {
        b.NouvellePage();
        b.Trait(0, 0, 1, 1, 0, 0.2);
    }
    EXPECT_EQ(b.Doc().Pages[0]->Primitives.first().Sorte, TkSortePrimitive::spTrait);
    for (int k : {1, 2}) {
        const TkPrimitive& p = b.Doc().Pages[size_t(k)]->Primitives.first();
        EXPECT_EQ(p.Sorte, TkSortePrimitive::spImage);
        EXPECT_EQ(p.Cle, b.FondSuite);
        EXPECT_EQ(std::make_tuple(p.X, p.Y, p.Largeur, p.Hauteur), std::make_tuple(0.0, 0.0, 210.0, 297.0));
        EXPECT_EQ(b.Doc().Pages[size_t(k)]->Numero, k + 1);
    }
}

// ------------------------------------------------------------ formats

TEST(Formats, FrenchFormsWhateverTheWorkstation) {
    // Kept so that the shared separators can be restored; otherwise later tests would run with the
    // English ones.
    const TkReglagesFormat avant = ReglagesFormat();
    TkReglagesFormat anglais;
    anglais.SeparateurDecimal = QLatin1Char('.');
    anglais.SeparateurMilliers = QLatin1Char(',');
    PoserReglagesFormat(anglais);
    // The strings are produced while this array is built, with the English separators in force, so
    // French results show that they are ignored. Halves round away from zero: DeBrut counts
    // ten-thousandths, so -123450 is -12.345 and gives -12,35. Decimals marked # vanish when zero:
    // 2 stays 2, while 12.5 keeps two fixed decimals as 12,50. An eight-digit number is not
    // grouped as a SIREN.
    const std::pair<QString, QString> cas[] = {
        {FormatNombre(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1") + Nbsp + QStringLiteral("234,50")},
        {FormatNombre(1234567.0005, QStringLiteral("#,##0.###")), QStringLiteral("1") + Nbsp + QStringLiteral("234") + Nbsp + QStringLiteral("567,001")},
        {FormatNombre(2, QStringLiteral("#,##0.###")), QStringLiteral("2")},
        {FormatNombre(12.5, QStringLiteral("#,##0.00##")), QStringLiteral("12,50")},
        {FormatNombre(0.12345, QStringLiteral("#,##0.00##")), QStringLiteral("0,1235")},
        {TextePourcentage(20), QStringLiteral("20") + Nbsp + QStringLiteral("%")},
        {TextePourcentage(5.5), QStringLiteral("5,5") + Nbsp + QStringLiteral("%")},
        {TextePourcentage(2.125), QStringLiteral("2,13") + Nbsp + QStringLiteral("%")},
        {TexteMontant(M(-1234.5)), QStringLiteral("-1") + Nbsp + QStringLiteral("234,50")},
        {TexteMontantEuro(TkMontant::DeBrut(123450)), QStringLiteral("12,35") + Nbsp + QStringLiteral("€")},
        {TexteMontantEuro(TkMontant::DeBrut(-123450)), QStringLiteral("-12,35") + Nbsp + QStringLiteral("€")},
        {TexteMontantEuro(TkMontant()), QStringLiteral("0,00") + Nbsp + QStringLiteral("€")},
        {TexteDate(TkDate::Encoder(2025, 1, 7)), QStringLiteral("07/01/2025")},
        {TexteDate(TkDate()), QString()},
        {GrouperParQuatre(QStringLiteral("FR7630006000011234567890189")), QStringLiteral("FR76 3000 6000 0112 3456 7890 189")},
        {GrouperParQuatre(QStringLiteral("ABCDEFGH")), QStringLiteral("ABCD EFGH")},
        {GrouperSiren(QStringLiteral("732829320")), QStringLiteral("732 829 320")},
        {GrouperSiren(QStringLiteral("73282932")), QStringLiteral("73282932")},
        {TitreDuGenre(QStringLiteral("381")), QStringLiteral("AVOIR")},
        {TitreDuGenre(QStringLiteral("386")), QStringLiteral("FACTURE D'ACOMPTE")},
        {TitreDuGenre(QStringLiteral("503")), QStringLiteral("AVOIR D'ACOMPTE")},
        {TitreDuGenre(QStringLiteral("380")), QStringLiteral("FACTURE")},
        {MotDuGenre(QStringLiteral("503")), QStringLiteral("Avoir")},
        {MotDuGenre(QStringLiteral("386")), QStringLiteral("Facture")},
    };
    PoserReglagesFormat(avant);
    for (const auto& [obtenu, attendu] : cas) EXPECT_EQ(obtenu, attendu);
}

TEST(Formats, AddressLinesAndSides) {
    TkFeAdresse a;
    a.Ligne1 = QStringLiteral(" 4 quai Est ");
    a.Ligne3 = QStringLiteral("  ");
    a.CodePostal = QStringLiteral("56100");
    a.Subdivision = QStringLiteral("Morbihan");
    // The country is left out when it is empty or France in either letter case. The blank Ligne3
    // and the Subdivision do not appear, and the postcode stands alone while there is no town.
    for (const char* pays : {"FR", "fr", ""}) {
        a.Pays = QString::fromLatin1(pays);
        EXPECT_EQ(LignesAdresse(a), QStringList({QStringLiteral("4 quai Est"), QStringLiteral("56100")}));
    }
    a.Pays = QStringLiteral("de");
    a.Ville = QStringLiteral("Köln");
    EXPECT_EQ(LignesAdresse(a), QStringList({QStringLiteral("4 quai Est"), QStringLiteral("56100 Köln"), QStringLiteral("de")}));
    // A negative colour means none was chosen, so the fallback applies; 0 is a real colour and
    // must not be taken for a missing one.
    EXPECT_EQ(CouleurOu(-1, 7), 7);
    EXPECT_EQ(CouleurOu(0, 7), 0);
    EXPECT_EQ(CoteDe(TkCotePres::cpDroite), TkCote::coDroite);
    EXPECT_EQ(CoteDe(TkCotePres::cpCentre), TkCote::coCentre);
    EXPECT_EQ(CoteDe(TkCotePres::cpGauche), TkCote::coGauche);
}

TEST(Formats, TokensAreReplacedAndUnknownOnesKept) {
    TkFacture f = Facture(1);
    // The third argument fills {objet} and is trimmed on the way; the last two fill {page} and
    // {pages}.
    const QString t = RemplacerJetons(QStringLiteral("{type} {numero} du {date}, {client} pour {vendeur} ({siren}, {tva}) : {total_ttc} "
                                                     "{objet} {page}/{pages} {inconnu} {echeance}"),
                                      f, QStringLiteral("  Boutique "), 2, 3);
    EXPECT_EQ(t, QStringLiteral("FACTURE FA-2025-0107 du 03/06/2025, Ouest Bois SAS pour Atelier Morvan (732 829 320, FR44732829320) : ") +
                     TexteMontantEuro(f.TotalTtc) + QStringLiteral(" Boutique 2/3 {inconnu} 03/07/2025"));
    // Every token a presentation's check lets through is replaced.
    for (const QString& jeton : JetonsPresentation()) {
        // A token that is not known comes back unchanged, so inequality is enough; one replaced by
        // empty text passes too.
        const QString texte = QLatin1Char('{') + jeton + QLatin1Char('}');
        EXPECT_NE(RemplacerJetons(texte, f, QStringLiteral("Boutique"), 2, 3), texte) << qPrintable(jeton);
    }
}

}  // namespace
