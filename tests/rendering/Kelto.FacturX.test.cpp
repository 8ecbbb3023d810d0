/*
 * Lays out whole invoices and checks where blocks, rows, totals, notes, footers and decorations
 * land, and how long content runs over pages. A test typically changes a sample invoice or its
 * presentation, has Mettre turn both into a rendered document, then searches the pages for
 * primitives and compares their millimetres. VerifierInvariants holds the rules for staying on the
 * sheet and above the footer, and is applied to many combinations. Other tests compare listings
 * with stored references or paint the pages with Qt. The last ones cover logo acceptance, image
 * decoding and the generated example invoice.
 */
#include "FacturXTests.h"

namespace {

// ------------------------------------------------------------ heading

TEST(EnTete, NoColumnOrNoRightEdgeLaysOutAsTheDefault) {
    const TkFacture f = Facture(3);
    const QByteArray attendu = Listing(*Mettre(f));
    // Bandeau is changed along with the columns so that equal listings prove the whole
    // presentation gives way to the default one; if only the columns were filled in, the missing
    // band would show. TitreX plays the same part for the zero right edge below.
    EXPECT_EQ(Listing(*Mettre(f, [](TkPresentation& p) {
                  p.Colonnes.clear();
                  p.Bandeau = false;
              })),
              attendu);
    EXPECT_EQ(Listing(*Mettre(f, [](TkPresentation& p) {
                  p.Droite = 0;
                  p.TitreX = 20;
              })),
              attendu);
}

// Vertical distances scale by 11 / 9.5, about 1.158, while x stays put: a client name 6.4 mm under
// the top of its box moves to about 7.41 mm. Differences of y are compared because the start of a
// block also moves with the height of what stands above it.
TEST(EnTete, ElevenPointsStretchEveryVerticalStepOnly) {
    const TkFacture f = Facture(1);
    const auto d95 = Mettre(f);
    const auto d11 = Mettre(f, [](TkPresentation& p) { p.TailleTexte = 11; });
    const double k = 11 / 9.5;
    // Steps between lines of the blocks, and the client's first line below the box top.
    const std::pair<QString, QString> pas[] = {
        {QStringLiteral("Morvan Menuiserie"), QStringLiteral("12 rue de l'Église")},
        {QStringLiteral("N° FA-2025-0107"), QStringLiteral("Date : 03/06/2025")},
        {QStringLiteral("Ouest Bois SAS"), QStringLiteral("4 quai Est")},
        {QStringLiteral("Total HT"), QStringLiteral("TVA 20") + Nbsp + QStringLiteral("% sur 25,00")},
    };
    for (const auto& [a, b] : pas) {
        SCOPED_TRACE(b.toStdString());
        EXPECT_NEAR(YDe(*d11, b) - YDe(*d11, a), (YDe(*d95, b) - YDe(*d95, a)) * k, 1e-9);
    }
    for (const QString& t : {QStringLiteral("Ouest Bois SAS"), QStringLiteral("Total HT"), QStringLiteral("Désignation"), QStringLiteral("Règlement")})
        EXPECT_DOUBLE_EQ(Texte(*d11, t).P->X, Texte(*d95, t).P->X) << t.toStdString();
    const auto cadre = [](const TkDocumentRendu& d) {
        return Toutes(d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond < 0; }).first().P;
    };
    EXPECT_NEAR(YDe(*d11, QStringLiteral("Ouest Bois SAS")) - cadre(*d11)->Y, 6.4 * k, 1e-9);
    EXPECT_NEAR(YDe(*d95, QStringLiteral("Ouest Bois SAS")) - cadre(*d95)->Y, 6.4, 1e-9);
}

TEST(EnTete, LogoFitsItsBoxAndPushesTheSeller) {
    struct TkCas {
        int Pw, Ph;
        TkCotePres Cote;
        double X, L, H;
    };
    // The logo keeps its proportions inside a box of 56 x 26 mm at x 15. A 400 x 100 picture is
    // limited by the width: 56 wide, 56 / 4 = 14 high. A 100 x 400 one is limited by the height:
    // 26 high, 6.5 wide, which leaves 49.5 mm free, so x is 15, 64.5 or 39.75 for left, right and
    // centre.
    const TkCas cas[] = {
        {400, 100, TkCotePres::cpGauche, 15, 56, 14},
        {100, 400, TkCotePres::cpGauche, 15, 6.5, 26},
        {100, 400, TkCotePres::cpDroite, 15 + 56 - 6.5, 6.5, 26},
        {100, 400, TkCotePres::cpCentre, 15 + (56 - 6.5) / 2, 6.5, 26},
    };
    for (const TkCas& c : cas) {
        TkHabillageFacture h = Habillage();
        h.Logo = Bmp(c.Pw, c.Ph);
        h.Presentation.LogoCote = c.Cote;
        const auto d = Mettre(Facture(1), h);
        const QList<TkTrouve> images = Toutes(*d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spImage; });
        ASSERT_EQ(images.size(), 1);
        const TkPrimitive& p = *images.first().P;
        EXPECT_NEAR(p.X, c.X, 1e-9);
        EXPECT_NEAR(p.Y, 14, 1e-9);
        EXPECT_NEAR(p.Largeur, c.L, 1e-9);
        EXPECT_NEAR(p.Hauteur, c.H, 1e-9);
        EXPECT_EQ(d->Image(p.Cle), h.Logo);
        // For the wide logo, a top of 14, a height of 14 and a gap of 4 put the seller at 32.
        if (c.Ph == 100) { EXPECT_NEAR(YDe(*d, QStringLiteral("Atelier Morvan")), 32, 1e-9); }
    }
    // Without a logo, or with one that does not decode, the seller starts at Haut.
    TkHabillageFacture h = Habillage();
    // The bytes begin like a bitmap but hold no picture: the logo is dropped, with no image stored
    // and no room kept for it.
    h.Logo = QByteArray("BM pas une image");
    const auto d = Mettre(Facture(1), h);
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Atelier Morvan")), 14);
    EXPECT_EQ(d->NbImages(), 0);
}

TEST(EnTete, TitleSellerAndClientLines) {
    TkFacture f = Facture(1);
    f.TypeCode = QStringLiteral("381");
    // A credit note gets one line for each earlier invoice, and the date part is left out when
    // there is no date, as for FA-2.
    f.AjouterFactureAnterieure(QStringLiteral("FA-1"), TkDate::Encoder(2025, 2, 1));
    f.AjouterFactureAnterieure(QStringLiteral("FA-2"));
    // Differs from the seller's legal name only by case and outer spaces, so the name must be
    // printed once, as counted below.
    f.Vendeur.NomCommercial = QStringLiteral(" ATELIER morvan ");
    f.Vendeur.Contact.Telephone = QStringLiteral("  ");
    f.Acheteur.Adresse.Pays = QStringLiteral("de");
    const auto d = Mettre(f);
    Texte(*d, QStringLiteral("AVOIR"));
    Texte(*d, QStringLiteral("Avoir sur la facture FA-1 du 01/02/2025"));
    Texte(*d, QStringLiteral("Avoir sur la facture FA-2"));
    EXPECT_EQ(Toutes(*d, [](const TkPrimitive& p) { return p.Texte.trimmed().compare(QStringLiteral("atelier morvan"), Qt::CaseInsensitive) == 0; }).size(), 1);
    Texte(*d, QStringLiteral("atelier@morvan.example"));
    Texte(*d, QStringLiteral("de"));
    Texte(*d, QStringLiteral("SIREN 732 829 320  \u00B7  TVA FR44732829320"));
    EXPECT_EQ(Texte(*d, QStringLiteral("TVA FR61542107651")).P->Style.Encre, 0x5F6B7A);
    EXPECT_TRUE(Textes(*d, QStringLiteral("fr")).isEmpty());
    // The title block sits on the right edge.
    const TkPrimitive* titre = Texte(*d, QStringLiteral("AVOIR")).P;
    EXPECT_NEAR(titre->X + titre->Largeur, 195, 1e-9);
}

TEST(EnTete, ClientBoxLabelAndTableTop) {
    for (const bool libelle : {true, false}) {
        SCOPED_TRACE(libelle);
        TkFacture f = Facture(1);
        // An empty address shortens the seller's side, so the client box ends lowest and decides
        // where the table starts.
        f.Vendeur.Adresse = TkFeAdresse();
        const auto d = Mettre(f, [&](TkPresentation& p) {
            if (!libelle) p.ClientLibelle = QStringLiteral("  ");
        });
        const TkPrimitive* cadre =
            Toutes(*d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond < 0; }).first().P;
        // The label takes 4.2 mm: the name starts 6.4 mm below the top of the box with it, and 2.2
        // mm with a label of spaces, which counts as none.
        EXPECT_NEAR(YDe(*d, QStringLiteral("Ouest Bois SAS")) - cadre->Y, libelle ? 6.4 : 2.2, 1e-9);
        EXPECT_DOUBLE_EQ(Texte(*d, QStringLiteral("Ouest Bois SAS")).P->X, 116);
        // The lowest block here is the client box: the table band starts 7 mm below it.
        const TkPrimitive* bande = Toutes(*d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond >= 0; }).first().P;
        EXPECT_NEAR(bande->Y, cadre->Y + cadre->Hauteur + 7, 1e-9);
    }
    const auto d = Mettre(Facture(1), [](TkPresentation& p) { p.TableauY = 150; });
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Désignation")), 150 + 1.7);
    TkHabillageFacture h = Habillage();
    h.Objet = QStringLiteral("  Agencement  ");
    const auto o = Mettre(Facture(1), h);
    EXPECT_DOUBLE_EQ(Texte(*o, QStringLiteral("Agencement")).P->X, 15 + 14);
    // Taking 1.7 off the header text gives the top of the table band, which must lie one line of
    // 9.5 points plus 4 mm below the subject's y.
    EXPECT_NEAR(YDe(*o, QStringLiteral("Désignation")) - 1.7, YDe(*o, QStringLiteral("Objet :")) + TkPlanche().Ligne(TkPlanche::Style(9.5, false, 0)) + 4,
                1e-9);
}

// ------------------------------------------------------------ table, totals and footer

TEST(Tableau, OneLineInvoiceOnOnePage) {
    const auto d = Mettre(Facture(1));
    ASSERT_EQ(d->NbPages(), 1);
    const double yRangee = YDe(*d, QStringLiteral("Planche de chêne n° 1"));
    const double yEnTete = YDe(*d, QStringLiteral("Désignation"));
    EXPECT_NEAR(yRangee, yEnTete - 1.7 + 9, 1e-9);
    EXPECT_EQ(Textes(*d, QStringLiteral("Page 1 / 1")).size(), 1);
    // The totals and the payment block stand at the bottom of the page, both from the same top.
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Total HT")), YDe(*d, QStringLiteral("Règlement")));
    // With a single row the table ends far above, so a y over 200 shows that the totals are held
    // at the foot of the page and do not follow the row.
    EXPECT_GT(YDe(*d, QStringLiteral("Total HT")), 200);
    EXPECT_EQ(Textes(*d, QStringLiteral("By Orv Ledra")).size(), 1);
}

TEST(Tableau, ThreeLineDesignationAndItsCells) {
    TkFacture f = Facture(1);
    f.Lignes[0].Designation = QStringLiteral("Première ligne\nDeuxième ligne\nTroisième ligne");
    f.Lignes[0].Quantite = 1234.5;
    const auto d = Mettre(f);
    const double y = YDe(*d, QStringLiteral("Première ligne"));
    // Lines are 4.5 mm apart, so the third stands 9 mm below the first, while the quantity and the
    // rate stay level with the first line.
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Troisième ligne")), y + 9);
    const TkPrimitive* qte = Texte(*d, QStringLiteral("1") + Nbsp + QStringLiteral("234,5")).P;
    EXPECT_DOUBLE_EQ(qte->Y, y);
    // Numbers are right-aligned, so the right edge is checked: 115 + 9 - 2 = 122, whatever the
    // width of the text.
    EXPECT_NEAR(qte->X + qte->Largeur, 115 + 9 - 2, 1e-9);
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("20") + Nbsp + QStringLiteral("%")), y);
    // The rule under the row: row height 4.5 x 3 + 2.6, less 1.3.
    const QList<TkTrouve> regles = Toutes(*d, [&](const TkPrimitive& p) {
        // A horizontal rule has the same y at both ends. The 20 mm window under the first line
        // leaves out the header above and the totals far below; the expected rule is 13.5 + 2.6 -
        // 1.3 = 14.8 mm down.
        return p.Sorte == TkSortePrimitive::spTrait && p.Y > y && p.Y < y + 20 && p.Y == p.Y2;
    });
    ASSERT_FALSE(regles.isEmpty());
    EXPECT_NEAR(regles.first().P->Y, y + 4.5 * 3 + 2.6 - 1.3, 1e-9);
}

TEST(Tableau, RowsGoOnContinuationPagesWithTheirHeader) {
    const auto d = Mettre(Facture(34));
    ASSERT_EQ(d->NbPages(), 2);
    Texte(*d, QStringLiteral("Facture n° FA-2025-0107 (suite)"));
    EXPECT_EQ(Textes(*d, QStringLiteral("Désignation")).size(), 2);
    const TkTrouve suite = Texte(*d, QStringLiteral("Facture n° FA-2025-0107 (suite)"));
    EXPECT_EQ(suite.Page, 1);
    EXPECT_DOUBLE_EQ(suite.P->Y, 14);
    EXPECT_NEAR(suite.P->X + suite.P->Largeur, 195, 1e-9);
    // The reminder stands at 14, the table band 9 mm lower and the header text 1.7 mm inside it,
    // at 24.7.
    EXPECT_DOUBLE_EQ(Textes(*d, QStringLiteral("Désignation")).last().P->Y, 14 + 9 + 1.7);
    // No row crosses Pied - 4.
    for (const TkTrouve& t : Toutes(*d, [](const TkPrimitive& p) { return p.Texte.startsWith(QStringLiteral("Planche")); }))
        EXPECT_LE(t.P->Y + 4.5 + 2.6, 277 + 1e-9) << t.P->Texte.toStdString();
    // An avoir's reminder line.
    TkFacture a = Facture(34);
    a.TypeCode = QStringLiteral("381");
    Texte(*Mettre(a), QStringLiteral("Avoir n° FA-2025-0107 (suite)"));
}

TEST(Tableau, TotalsThatDoNotFitTakeTheLastRowWithThem) {
    // Find the number of lines that fills the first page without room for the totals.
    for (int n = 20; n < 34; ++n) {
        const auto d = Mettre(Facture(n));
        if (d->NbPages() == 1) continue;
        ASSERT_EQ(d->NbPages(), 2);
        // Never the totals alone: the last row goes with them, under the header again.
        EXPECT_EQ(Textes(*d, QStringLiteral("Désignation")).size(), 2);
        EXPECT_EQ(Texte(*d, QStringLiteral("Total HT")).Page, 1);
        EXPECT_EQ(Texte(*d, QStringLiteral("Planche de chêne n° %1").arg(n)).Page, 1);
        EXPECT_EQ(Texte(*d, QStringLiteral("Planche de chêne n° %1").arg(n - 1)).Page, 0);
        EXPECT_EQ(Texte(*d, QStringLiteral("Page 1 / 2")).Page, 0);
        EXPECT_EQ(Texte(*d, QStringLiteral("Page 2 / 2")).Page, 1);
        return;
    }
    FAIL() << "no invoice length pushed the totals alone onto a second page";
}

TEST(Tableau, ExemptLinePrepaidAmountAndNotes) {
    TkFacture f = Facture(1);
    // Category E with rate 0 makes an exempt line: its rate shows as a dash, and the totals give
    // the exempt base of 300,00 and the reason taken from the VAT group.
    f.Lignes.append(Ligne(QStringLiteral("Formation"), 1, 300, 0, QStringLiteral("E")));
    TkFeTva e;
    e.Categorie = QStringLiteral("E");
    e.Base = M(300);
    e.MotifExoneration = QStringLiteral("Exonération, article 261 du CGI");
    f.Tva.append(e);
    f.DejaPaye = M(50);
    f.Notes.clear();
    f.AjouterNote(QStringLiteral("agencement"), QStringLiteral("AAA"));
    f.AjouterNote(QStringLiteral("Une note de service"), QStringLiteral("aab"));
    // Called once the line, the VAT group and the prepaid amount are in, because the totals depend
    // on them.
    f.CalculerTotaux();
    TkHabillageFacture h = Habillage();
    h.Objet = QStringLiteral("Agencement");
    const auto d = Mettre(f, h);
    Texte(*d, QStringLiteral("\u2014"));
    Texte(*d, QStringLiteral("Sans TVA, sur 300,00"));
    Texte(*d, QStringLiteral("Exonération, article 261 du CGI"));
    const QStringList ordre = {QStringLiteral("Total HT"), QStringLiteral("Total TTC"), QStringLiteral("Déjà payé"), QStringLiteral("Net à payer")};
    for (qsizetype i = 1; i < ordre.size(); ++i) EXPECT_GT(YDe(*d, ordre[i]), YDe(*d, ordre[i - 1]));
    // The two highlighted lines stand on the band colour and so do their values.
    for (const QString& t : {QStringLiteral("Total TTC"), QStringLiteral("Net à payer")}) {
        // The highlight is a rectangle starting 0.4 + 1.2 = 1.6 mm above its text, and exactly one
        // must exist at that height.
        const double y = YDe(*d, t);
        EXPECT_EQ(Toutes(*d, [&](const TkPrimitive& p) {
                      return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond == 0xF1F3F6 && std::abs(p.Y - (y - 0.4 - 1.2)) < 1e-9;
                  }).size(),
                  1);
        EXPECT_TRUE(Texte(*d, t).P->Style.Gras);
    }
    EXPECT_FALSE(Texte(*d, QStringLiteral("Déjà payé")).P->Style.Gras);
    // The note equal to the subject is left out; the other carries its code.
    EXPECT_TRUE(Textes(*d, QStringLiteral("agencement")).isEmpty());
    // The code was given as aab and is printed in capitals at x 15, with the note's text 9 mm to
    // its right. The block is placed from the bottom: the last note ends at 281 - 2 - 0.9 = 278.1,
    // just above the footer.
    const TkPrimitive* code = Texte(*d, QStringLiteral("AAB")).P;
    const TkPrimitive* note = Texte(*d, QStringLiteral("Une note de service")).P;
    EXPECT_DOUBLE_EQ(code->X, 15);
    EXPECT_DOUBLE_EQ(note->X, 15 + 9);
    EXPECT_DOUBLE_EQ(code->Y, note->Y + 0.25);
    EXPECT_NEAR(note->Y + note->Hauteur, 281 - 2 - 0.9, 1e-9);
}

TEST(Tableau, GridRules) {
    const auto compter = [](const TkDocumentRendu& d) {
        // A vertical rule has the same x at both ends and different y, so the horizontal rules
        // between rows are not counted.
        return Toutes(d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spTrait && p.X == p.X2 && p.Y != p.Y2; }).size();
    };
    EXPECT_EQ(compter(*Mettre(Facture(3))), 0);
    const auto d = Mettre(Facture(34), [](TkPresentation& p) { p.Traits = TkTraitsTableau::ttGrille; });
    // Left and right edges and the five columns right of the left edge, on both pages.
    EXPECT_EQ(compter(*d), 2 * 7);
    const auto sans = Mettre(Facture(3), [](TkPresentation& p) { p.Traits = TkTraitsTableau::ttAucun; });
    // Looks only between y 60 and 200, where the three rows stand, so that rules belonging to the
    // totals and the footer are left out.
    EXPECT_TRUE(Toutes(*sans, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spTrait && p.Y < 200 && p.Y > 60; }).isEmpty());
}

TEST(Pied, SignatureHeight) {
    // The gap between Pied and the signature shrinks as the footer goes down: 10 mm at 281, 8.6 at
    // 284 and 3.5 at 290, which keeps the signature on the 297 mm sheet.
    const std::pair<double, double> cas[] = {{281, 291}, {284, 292.6}, {290, 293.5}};
    for (const auto& [pied, y] : cas) {
        // A lambda cannot capture a structured binding by name before C++20, hence the capture
        // with an initialiser.
        const auto d = Mettre(Facture(1), [pied = pied](TkPresentation& p) { p.Pied = pied; });
        const TkPrimitive* s = Texte(*d, QStringLiteral("By Orv Ledra")).P;
        EXPECT_NEAR(s->Y, y, 1e-9);
        EXPECT_NEAR(s->X + s->Largeur / 2, 105, 1e-9);
        EXPECT_DOUBLE_EQ(s->Style.Taille, 5);
    }
    EXPECT_TRUE(Textes(*Mettre(Facture(1), [](TkPresentation& p) { p.SansSignature = true; }), QStringLiteral("By Orv Ledra")).isEmpty());
}

// A long legal line (long name, long legal form, a capital of seven digits
// and its RCS) wraps with its legal mention whole on one line, and the footer
// grows upward so that each of its lines stands between the rule and the
// page's foot, in every preset.
TEST(Pied, LongLegalLineKeepsItsMentionWholeInEveryPreset) {
    TkFacture f = Facture(34);
    f.Vendeur.Nom = QStringLiteral("Menuiserie, charpente et agencement intérieur des Landiers et du Coglais réunis");
    const QString mention =
        QStringLiteral("Société par actions simplifiée unipersonnelle au capital de 1 250 000,00 € - RCS Lyon B 732 829 320");
    f.Vendeur.InfosJuridiques = mention;
    for (const TkModeleFacture& m : ModelesFacture()) {
        SCOPED_TRACE(m.Code.toStdString());
        TkHabillageFacture h = Habillage(PresentationDuModele(m.Code, -1));
        const auto d = Mettre(f, h);
        for (int k = 0; k < d->NbPages(); ++k) {
            SCOPED_TRACE(k + 1);
            const QList<TkPrimitive>& ps = d->Pages[size_t(k)]->Primitives;
            double regle = -1;  // the footer rule: the lowest thin rule across the text width
            for (const TkPrimitive& p : ps)
                if (p.Sorte == TkSortePrimitive::spTrait && p.Y == p.Y2 && p.Epaisseur == 0.2 && p.X2 - p.X > 150) regle = std::max(regle, p.Y);
            // regle is still -1 when no such rule was found, so this also stops the test before
            // text from the whole page is taken for the footer.
            ASSERT_GT(regle, 200);
            bool entiere = false;
            for (const TkPrimitive& p : ps) {
                if (p.Sorte != TkSortePrimitive::spTexte || p.Y < regle) continue;
                EXPECT_LE(p.Y + p.Hauteur, 297) << p.Texte.toStdString();
                // The drawn text may hold no-break spaces and other words on the same line, so the
                // spaces are made plain on a copy and the mention is searched for inside it. One
                // line that holds it whole is enough.
                entiere = entiere || QString(p.Texte).replace(QChar(0x00A0), QLatin1Char(' ')).contains(mention);
            }
            EXPECT_TRUE(entiere);
        }
    }
}

TEST(Decors, TokensPagesAndImages) {
    TkDecor numero;
    // On the last of three pages this gives 3/3, so the total must be known when it is drawn;
    // {rien} is no token and stays.
    numero.Texte = QStringLiteral("{page}/{pages} {rien}");
    numero.Pages = TkPagesPres::ppDerniere;
    numero.X = 100;
    numero.Y = 5;
    numero.Taille = 8;
    TkDecor premiere = numero;
    premiere.Pages = TkPagesPres::ppPremiere;
    premiere.Texte = QStringLiteral("une\r\ndeux");
    TkDecor image;
    image.Sorte = TkSorteDecor::deImage;
    image.Pages = TkPagesPres::ppSuivantes;
    // A height left unset follows the picture's proportions: 200 x 100 pixels at 40 mm wide give
    // 20 mm. When both sides are set, as 40 x 10 in petite, the picture is fitted inside them and
    // becomes 20 x 10.
    image.Image = Bmp(200, 100);
    image.X = 10;
    image.Y = 10;
    image.Largeur = 40;
    TkDecor petite = image;
    petite.Hauteur = 10;
    TkDecor cadre;
    cadre.Sorte = TkSorteDecor::deRectangle;
    cadre.Fond = 0x112233;
    cadre.Couleur = 0x445566;
    cadre.Largeur = 5;
    cadre.Hauteur = 5;
    TkFacture f = Facture(70);
    const auto d = Mettre(f, [&](TkPresentation& p) {
        p.Decors = {premiere, image, petite, cadre, numero};
        p.FondSuite = Bmp(4, 4);
    });
    ASSERT_EQ(d->NbPages(), 3);
    const TkTrouve t = Texte(*d, QStringLiteral("3/3 {rien}"));
    EXPECT_EQ(t.Page, 2);
    EXPECT_EQ(Texte(*d, QStringLiteral("deux")).Page, 0);
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("deux")) - YDe(*d, QStringLiteral("une")), TkPlanche().Ligne(TkPlanche::Style(8, false, 0)));
    for (int k : {1, 2}) {
        const QList<TkPrimitive>& ps = d->Pages[size_t(k)]->Primitives;
        // Background, then the decorations in their order, then the page's content.
        ASSERT_GE(ps.size(), 5);
        EXPECT_EQ(std::make_tuple(ps[0].Sorte, ps[0].Largeur), std::make_tuple(TkSortePrimitive::spImage, 210.0));
        EXPECT_EQ(std::make_tuple(ps[1].Largeur, ps[1].Hauteur), std::make_tuple(40.0, 20.0));
        EXPECT_EQ(std::make_tuple(ps[2].Largeur, ps[2].Hauteur), std::make_tuple(20.0, 10.0));
        // One rectangle decoration becomes two primitives, the fill first and then the outline
        // without a fill, so it takes indexes 3 and 4.
        EXPECT_EQ(std::make_tuple(ps[3].Style.Fond, ps[4].Style.Fond, ps[4].Style.Encre), std::make_tuple(0x112233, -1, 0x445566));
    }
    EXPECT_EQ(d->Pages[0]->Primitives[0].Texte, QStringLiteral("une"));
    // Three pictures are placed but two are stored: image and petite have the same bytes, and the
    // page background is the other.
    EXPECT_EQ(d->NbImages(), 2);
}

// ------------------------------------------------------------ what cannot fit one page

TEST(Debordement, LongDesignationAndNotesGoOnOverPages) {
    TkFacture f = Facture(2);
    QStringList designation, notes;
    for (int i = 0; i < 120; ++i) designation << QStringLiteral("désignation %1").arg(i);
    for (int i = 0; i < 80; ++i) notes << QStringLiteral("note %1").arg(i);
    f.Lignes[1].Designation = designation.join(QLatin1Char('\n'));
    f.Notes.clear();
    f.AjouterNote(notes.join(QLatin1Char('\n')), QStringLiteral("AAI"));
    for (const double pied : {281.0, 250.0}) {
        SCOPED_TRACE(pied);
        const auto d = Mettre(f, [&](TkPresentation& p) { p.Pied = pied; });
        for (const QStringList& lignes : {designation, notes})
            for (const QString& l : lignes) {
                const QList<TkTrouve> t = Textes(*d, l);
                // Exactly one hit for each line means that nothing was lost or drawn twice where
                // the text passed from one page to the next.
                ASSERT_EQ(t.size(), 1) << l.toStdString();
                EXPECT_LE(t.first().P->Y + t.first().P->Hauteur, pied + 1e-9) << l.toStdString();
            }
        // The row's other cells stand on its first part only.
        EXPECT_EQ(Textes(*d, TexteMontant(f.Lignes[1].MontantNet)).size(), 1);
        EXPECT_EQ(YDe(*d, TexteMontant(f.Lignes[1].MontantNet)), YDe(*d, QStringLiteral("désignation 0")));
        EXPECT_EQ(Texte(*d, QStringLiteral("désignation 0")).Page, 0);
        EXPECT_EQ(Texte(*d, QStringLiteral("AAI")).Page, Texte(*d, QStringLiteral("note 0")).Page);
        // Every continuation page of the row repeats the header.
        const int pagesRangee = Texte(*d, QStringLiteral("désignation 119")).Page + 1;
        // The row starts on page index 0, so the index of its last line plus one is the number of
        // pages it covers: ending on index 2 calls for three headers.
        EXPECT_EQ(Textes(*d, QStringLiteral("Désignation")).size(), pagesRangee);
    }
}

TEST(Debordement, PresentationsLeavingNoRoomStillEnd) {
    // Settings that leave little or no usable height: a text size of 0 or 40, and a foot level
    // with the top of the continuation page or above it. The layout must still advance on each
    // turn, or it would never return, and the page count must stay bounded.
    const QList<std::function<void(TkPresentation&)>> reglages = {
        [](TkPresentation& p) { p.TailleTexte = 0; },
        [](TkPresentation& p) { p.TailleTexte = 40; },
        [](TkPresentation& p) { p.Pied = p.HautSuite; },
        [](TkPresentation& p) { p.Pied = 0; p.HautSuite = 200; },
    };
    for (const auto& r : reglages) {
        TkFacture f = Facture(30);
        f.Lignes[3].Designation = LongTexte(200);
        f.AjouterNote(LongTexte(300));
        const auto d = Mettre(f, r);
        EXPECT_GE(d->NbPages(), 1);
        EXPECT_LE(d->NbPages(), 2000);
    }
}

// ------------------------------------------------------------ invariants and references

void VerifierInvariants(const TkDocumentRendu& ADoc, const TkPresentation& APres) {
    const double e = 1e-9;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        SCOPED_TRACE(k + 1);
        for (const TkPrimitive& p : ADoc.Pages[size_t(k)]->Primitives) {
            // A stroke stores its two ends, which may come in either order, so they are sorted
            // here; the other kinds store a corner and a size.
            const bool trait = p.Sorte == TkSortePrimitive::spTrait;
            const double x1 = trait ? std::min(p.X, p.X2) : p.X, x2 = trait ? std::max(p.X, p.X2) : p.X + p.Largeur;
            const double y1 = trait ? std::min(p.Y, p.Y2) : p.Y, y2 = trait ? std::max(p.Y, p.Y2) : p.Y + p.Hauteur;
            EXPECT_TRUE(x1 >= -e && x2 <= 210 + e && y1 >= -e && y2 <= 297 + e) << p.Texte.toStdString() << " "
                                                                                 << x1 << " " << y1 << " " << x2 << " " << y2;
            // What starts above the footer ends above it (backgrounds and decorations aside).
            const bool fond = p.Sorte == TkSortePrimitive::spImage && p.Largeur == 210 && p.Hauteur == 297;
            // With Pied at 281, a text from 279 to 283.5 fails, while one starting at 283 belongs
            // to the footer and is not tested here. A full-page image has to cross that height and
            // is skipped; callers clear the presets' decorations for the same reason.
            if (!fond && y1 < APres.Pied - e) { EXPECT_LE(y2, APres.Pied + e) << p.Texte.toStdString() << " " << y1; }
        }
        // The label is counted over the whole document, so two pages carrying the same number
        // would be caught too.
        if (APres.PiedPages) { EXPECT_EQ(Textes(ADoc, QStringLiteral("Page %1 / %2").arg(k + 1).arg(ADoc.NbPages())).size(), 1); }
    }
}

TEST(Debordement, LongHeadingGoesOnOverPages) {
    // A credit note on eighty invoices and a subject of many lines, with the
    // title beside the seller or under it.
    TkFacture f = Facture(3);
    f.TypeCode = QStringLiteral("381");
    // The formula keeps the day between 1 and 28; for i = 30 it is 3, and the loop below looks for
    // the same day written 03.
    for (int i = 1; i <= 80; ++i) f.AjouterFactureAnterieure(QStringLiteral("FA-%1").arg(i), TkDate::Encoder(2025, 1, 1 + i % 28));
    TkHabillageFacture h = Habillage();
    h.Objet = LongTexte(1200);
    for (const QString& code : {QStringLiteral("CLASSIQUE"), QStringLiteral("ARTISAN")}) {
        SCOPED_TRACE(code.toStdString());
        h.Presentation = PresentationDuModele(code, -1);
        h.Presentation.Decors.clear();
        const auto d = Mettre(f, h);
        VerifierInvariants(*d, h.Presentation);
        for (int i = 1; i <= 80; ++i) Texte(*d, QStringLiteral("Avoir sur la facture FA-%1 du %2/01/2025").arg(i).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        // The subject's last word ends a line, either alone or after a space. The two searches
        // cannot match the same text, so their sum is 1 when the word was drawn once.
        EXPECT_EQ(Textes(*d, QStringLiteral("mot1199")).size() + Toutes(*d, [](const TkPrimitive& p) { return p.Texte.endsWith(QStringLiteral(" mot1199")); }).size(), 1u);
        Texte(*d, QStringLiteral("Total TTC"));
    }
}

TEST(Exemples, EverySampleWithEveryPresentationKeepsToThePage) {
    QList<std::pair<QString, TkPresentation>> presentations{{QStringLiteral("DOrigine"), TkPresentation::DOrigine()}};
    for (const TkModeleFacture& m : ModelesFacture()) {
        TkPresentation p = PresentationDuModele(m.Code, -1);
        p.Decors.clear();  // drawn where the presentation says, footer included
        presentations.append({m.Code, p});
    }
    int documents = 0;
    for (const auto& [nom, pres] : presentations)
        for (const TkExemple& x : Exemples(pres)) {
            if (nom != QLatin1String("DOrigine") && x.Nom != QLatin1String("34-lignes") && x.Nom != QLatin1String("avoir")) continue;
            SCOPED_TRACE((nom + QLatin1Char('/') + x.Nom).toStdString());
            const auto d = Mettre(x.Facture, x.Habillage);
            VerifierInvariants(*d, x.Habillage.Presentation);
            ++documents;
        }
    // Eight samples with the default presentation and two with each of 13 presets make 34. Adding
    // or removing a preset, or renaming one of the two samples chosen above, changes the count, so
    // coverage cannot shrink unnoticed.
    EXPECT_EQ(documents, 8 + 13 * 2);
}

// Every page painted by Qt straight from its primitives, 4 pixels a millimetre.
void Peindre(const TkDocumentRendu& ADoc, const QString& ADossier, const QString& ANom) {
    constexpr double e = 4;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        QImage page(int(210 * e), int(297 * e), QImage::Format_RGB32);
        // The resolution puts point sizes on the same scale as the millimetres: 4000 dots a metre
        // are about 101.6 an inch, so 9.5 points give about 13.4 pixels.
        page.setDotsPerMeterX(int(e * 1000));
        page.setDotsPerMeterY(int(e * 1000));
        page.fill(Qt::white);
        QPainter peintre(&page);
        peintre.setRenderHint(QPainter::Antialiasing);
        // Colours are held as 0xRRGGBB without opacity, so full alpha is added here. A negative
        // value means no colour and has to be handled before the call.
        const auto couleur = [](int ACouleur) { return QColor(QRgb(0xFF000000u | quint32(ACouleur))); };
        for (const TkPrimitive& p : ADoc.Pages[size_t(k)]->Primitives) {
            const QRectF cadre(p.X * e, p.Y * e, p.Largeur * e, p.Hauteur * e);
            switch (p.Sorte) {
            case TkSortePrimitive::spTexte: {
                // The family the widths were measured with: the installed font, else the Helvetica metrics' clone.
                const TkPoliceTrueType* installee = TrouverPoliceTrueType(p.Style);
                QFont police(installee != nullptr ? installee->Famille() : QStringLiteral("Liberation Sans"));
                police.setPointSizeF(std::max(p.Style.Taille, 0.5));
                police.setBold(p.Style.Gras);
                police.setItalic(p.Style.Italique);
                peintre.setFont(police);
                peintre.setPen(couleur(std::max(p.Style.Encre, 0)));
                // The frame comes from the measured widths, and Qt's own metrics may be slightly
                // wider; TextDontClip keeps the end of the text visible.
                peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, p.Texte);
                break;
            }
            case TkSortePrimitive::spTrait:
                peintre.setPen(QPen(couleur(std::max(p.Style.Encre, 0)), std::max(p.Epaisseur, 0.05) * e));
                peintre.drawLine(QPointF(p.X * e, p.Y * e), QPointF(p.X2 * e, p.Y2 * e));
                break;
            case TkSortePrimitive::spRectangle:
                // Fill and outline are independent: a negative Fond or Encre switches off that
                // part alone.
                peintre.setBrush(p.Style.Fond >= 0 ? QBrush(couleur(p.Style.Fond)) : QBrush(Qt::NoBrush));
                peintre.setPen(p.Style.Encre >= 0 ? QPen(couleur(p.Style.Encre), p.Epaisseur * e) : QPen(Qt::NoPen));
                peintre.drawRoundedRect(cadre, p.Arrondi * e, p.Arrondi * e);
                break;
            case TkSortePrimitive::spImage:
                peintre.drawImage(cadre, QImage::fromData(ADoc.Image(p.Cle)));
                break;
            }
        }
        peintre.end();
        // A fatal assertion returns from this function only, so after a failed save the caller
        // still goes on to the next document.
        ASSERT_TRUE(page.save(QStringLiteral("%1/%2-p%3.png").arg(ADossier, ANom).arg(k + 1)));
    }
}

// The pictures are meant for the eye: the test checks only that the folder can be made and the
// pages saved. The folder is emptied first so that a page from an earlier run is not mistaken for
// a current one.
TEST(Exemples, PicturesToLookAt) {
    const QString dossier = QStringLiteral(LEDRA_CONSTRUCTION "/rendu");
    QDir(dossier).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const TkExemple& x : Exemples()) Peindre(*Mettre(x.Facture, x.Habillage), dossier, QStringLiteral("DOrigine-") + x.Nom);
    for (const TkModeleFacture& m : ModelesFacture())
        for (const TkExemple& x : Exemples(PresentationDuModele(m.Code, -1)))
            if (x.Nom == QLatin1String("34-lignes") || x.Nom == QLatin1String("avoir"))
                Peindre(*Mettre(x.Facture, x.Habillage), dossier, m.Code + QLatin1Char('-') + x.Nom);
    std::cout << "Pages de factures dessinées dans " << dossier.toStdString() << std::endl;
}

// Four samples are compared as full listings with stored text files, such as
// mise-en-page/une-ligne.txt, so a shift that the targeted tests do not look for can show here.
TEST(Exemples, ReferenceListings) {
    const QList<TkExemple> exemples = Exemples();
    for (const TkExemple& x : exemples) {
        if (x.Nom != QLatin1String("une-ligne") && x.Nom != QLatin1String("avoir") && x.Nom != QLatin1String("longs-textes") &&
            x.Nom != QLatin1String("exoneree"))
            continue;
        SCOPED_TRACE(x.Nom.toStdString());
        exemple::ComparerReference(Listing(*Mettre(x.Facture, x.Habillage)), QStringLiteral("mise-en-page/%1.txt").arg(x.Nom));
    }
}

// ------------------------------------------------------------ logo check

QByteArray Picture(int ALargeur, int AHauteur, const char* AFormat) {
    QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
    image.fill(QColor(0x1B, 0x6E, 0xC2));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&tampon, AFormat));
    return octets;
}

QByteArray Hex(const char* AHexa) { return QByteArray::fromHex(AHexa); }

TEST(Logo, EachRefusalWithItsMessageAndTheSizeOfWhatReads) {
    // A JPEG is kept as it is: bytes after its end make a file of any size.
    const QByteArray jpeg = Picture(64, 32, "JPEG");
    const auto pese = [&](qsizetype ATaille) { return jpeg + QByteArray(ATaille - jpeg.size(), '\0'); };
    // A JPEG's size is read from its frame header: a few bytes stand for a large picture.
    const auto cadre = [](const char* AHauteur, const char* ALargeur) {
        // Height comes before width, four hex digits each: 1388 is 5000 and 1389 is 5001.
        return Hex("FFD8" "FFC00011" "08") + Hex(AHauteur) + Hex(ALargeur) + Hex("03" "012200" "021101" "031101" "FFD9");
    };
    // The limits are inclusive: 512 000 bytes (500 x 1024) and 5000 x 5000 = 25 million pixels
    // pass, while one byte or one row more is refused. The refusals here report a size of 0 x 0,
    // except for the CMYK picture, which reports its 10 x 10 pixels although it is turned down.
    const struct {
        const char* Nom;
        QByteArray Octets;
        bool Accepte;
        const char* Message;
        int Largeur, Hauteur;
    } cas[] = {
        {"vide", {}, false, "Ce fichier est vide.", 0, 0},
        {"512 000 octets", pese(512000), true, "", 64, 32},
        {"512 001 octets", pese(512001), false,
         "Cette image pèse 500 Ko : au-delà de 500 Ko, chaque facture serait trop lourde. Réduisez-la.", 0, 0},
        {"pas une image", "GIF89a ce n'est pas une image que ce logiciel lit", false,
         "Cette image ne se lit pas : il faut un PNG, un JPG ou un BMP.", 0, 0},
        {"JPEG CMJN", Hex("FFD8" "FFC0001408000A000A04" "0111000211000311000411" "FFD9"), false,
         "Cette image ne peut pas entrer dans une facture Factur-X : PDF/A : l'image d'un champ est en CMJN ; "
         "un PDF/A de profil RVB ne la porte pas (l'enregistrer en RVB)", 10, 10},
        {"PNG RVB 300 x 150", Picture(300, 150, "PNG"), true, "", 300, 150},
        {"BMP 400 x 100", Bmp(400, 100), true, "", 400, 100},
        {"25 millions de pixels", cadre("1388", "1388"), true, "", 5000, 5000},
        {"un rang de plus", cadre("1389", "1388"), false,
         "Cette image compte 5000 × 5001 pixels : au-delà de 25 millions de pixels, chaque facture serait longue à produire. Réduisez-la.", 0,
         0},
    };
    for (const auto& c : cas) {
        // The outputs start with leftovers, so the comparisons show that VerifierLogo sets all
        // three in each case, including an empty message on success.
        QString message = QStringLiteral("reste d'avant");
        int largeur = -1, hauteur = -1;
        EXPECT_EQ(VerifierLogo(c.Octets, message, largeur, hauteur), c.Accepte) << c.Nom;
        EXPECT_EQ(message, QString::fromUtf8(c.Message)) << c.Nom;
        EXPECT_EQ(largeur, c.Largeur) << c.Nom;
        EXPECT_EQ(hauteur, c.Hauteur) << c.Nom;
    }
}

TEST(Logo, APictureIsDecodedOncePerDocumentWhateverThePagesThatDrawIt) {
    TkFacture f = Facture(300);
    TkHabillageFacture h = Habillage();
    h.Logo = Picture(900, 900, "PNG");
    TkDecor decor;
    decor.Sorte = TkSorteDecor::deImage;
    decor.X = 180;
    decor.Y = 4;
    decor.Largeur = 8;
    decor.Image = h.Logo;
    h.Presentation.Decors << decor;
    // With ten pages or more, decoding once per page would push the count far above 1. This layout
    // runs before the counter is read, so its own decodings are not included. The decoration uses
    // the logo's bytes, so both must share one decoding.
    ASSERT_GE(MettreEnPageFacture(f, h)->NbPages(), 10);
    const qint64 avant = NombreDecodagesImages();
    ProduirePdfFacture(f, QByteArray("<x/>"), h);
    EXPECT_EQ(NombreDecodagesImages() - avant, 1);
}

// ------------------------------------------------------------ sample invoice

const char* const Designations[] = {
    "Dépose et évacuation de l'existant",
    "Fourniture et pose de plaques de plâtre BA13 sur ossature métallique",
    "Main-d'œuvre : préparation des supports, ponçage, une sous-couche et deux couches de peinture acrylique mate sur murs et plafonds",
    "Fourniture de peinture velours, teinte au choix du client",
    "Déplacement",
    "Nettoyage du chantier",
};

TEST(Exemple, ThirtyFourLinesCycleThroughDesignationsQuantitiesAndPrices) {
    // The example takes its dates from the clock, so the clock is fixed first and released with an
    // empty function as soon as the invoice is built. The due date falls 30 days later: 18 days to
    // the end of February and 12 in March.
    PoserHorloge([] { return QDateTime(QDate(2025, 2, 10), QTime(9, 15)); });
    const TkFacture f = FactureExemple(QStringLiteral("  Atelier Dupré "), QStringLiteral("732829320"), 34);
    PoserHorloge({});
    EXPECT_EQ(f.Numero, QStringLiteral("EXEMPLE"));
    EXPECT_EQ(f.DateEmission.VersQDate(), QDate(2025, 2, 10));
    EXPECT_EQ(f.DateEcheance.VersQDate(), QDate(2025, 3, 12));
    EXPECT_EQ(f.Vendeur.Nom, QStringLiteral("Atelier Dupré"));
    EXPECT_EQ(f.Vendeur.IdentifiantLegal.Valeur, QStringLiteral("732829320"));
    EXPECT_EQ(f.Vendeur.IdentifiantLegal.Schema, QStringLiteral("0002"));
    EXPECT_EQ(f.Vendeur.AdresseElectronique.Valeur, QStringLiteral("732829320"));
    EXPECT_EQ(f.Vendeur.AdresseElectronique.Schema, QStringLiteral("0225"));
    EXPECT_FALSE(f.Acheteur.AdresseElectronique.EstVide());
    EXPECT_EQ(f.CadreFacturation, QStringLiteral("M1"));
    ASSERT_EQ(f.Lignes.size(), 34);
    const double quantites[] = {2, 3, 4, 1, 2, 3, 4, 1};
    const double prix[] = {87.5, 59.5, 108.5, 80.5, 52.5, 101.5, 73.5, 45.5, 94.5, 66.5, 38.5, 87.5};
    TkMontant somme;
    for (int i = 0; i < 34; ++i) {
        const TkFeLigne& l = f.Lignes[i];
        EXPECT_EQ(l.Numero, QString::number(i + 1));
        EXPECT_EQ(l.Designation, QString::fromUtf8(Designations[i % 6])) << i;
        if (i < 8) { EXPECT_EQ(l.Quantite, quantites[i]) << i; }
        if (i < 12) { EXPECT_EQ(l.PrixNet, prix[i]) << i; }
        EXPECT_EQ(l.PrixBrut, l.PrixNet);
        // Amounts are rounded to the cent line by line, and the VAT base must equal the sum of
        // these rounded amounts.
        EXPECT_EQ(l.MontantNet, ArrondirAuCentime(l.Quantite * l.PrixNet)) << i;
        somme += l.MontantNet;
    }
    ASSERT_EQ(f.Tva.size(), 1);
    EXPECT_EQ(f.Tva[0].Base, somme);
    EXPECT_EQ(f.Tva[0].Taux, 20);
    EXPECT_EQ(f.Tva[0].Montant, ArrondirAuCentime(somme.VersDouble() / 5));
    EXPECT_EQ(f.TotalTtc, somme + f.Tva[0].Montant);
    EXPECT_EQ(f.Notes.size(), 3);
    // Complete for the checks, once the seller has a VAT number.
    TkFacture complete = f;
    complete.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
    EXPECT_EQ(SansAvertissements(exemple::ConstatsEn16931(complete)), QStringList());
    EXPECT_GT(Mettre(f, Habillage())->NbPages(), 1);
}

TEST(Exemple, SellerNameAndNumberAndAtLeastOneLine) {
    // Eight digits do not make a SIREN, so neither identifier is filled in. A blank name gives way
    // to a default one, and a line count of 0 or -3 is raised to 1.
    const TkFacture sansNom = FactureExemple(QStringLiteral("  "), QStringLiteral("73282932"), 0);
    EXPECT_EQ(sansNom.Vendeur.Nom, QStringLiteral("Votre entreprise"));
    EXPECT_TRUE(sansNom.Vendeur.IdentifiantLegal.EstVide());
    EXPECT_TRUE(sansNom.Vendeur.AdresseElectronique.EstVide());
    EXPECT_EQ(sansNom.Lignes.size(), 1);
    EXPECT_EQ(FactureExemple(QString(), QString(), -3).Lignes.size(), 1);
}

}  // namespace
