// The totals and VAT read at the foot of a sheet, and on realistic sheets with
// their header fields.
#include "DevinerTests.h"

// ---- Totals and VAT ----

TEST(Totaux, MontantsEcritsDansLeTexte) {
    // A trailing number is taken as an amount when a label stands before it on the same line and
    // it has either a currency or two decimals. So "Total 12 EUR" gives 12, while "Total 5,5" and
    // "Total HT 1 200" are refused. Spaces, no-break ones included, group the thousands, and a tax
    // mention may follow the number, as in "99.90 H.T.".
    const struct {
        QString Texte;
        bool Lu;
        double Montant;
    } cas[] = {
        {QStringLiteral("Total TTC : 1 440,00 €"), true, 1440},
        {QStringLiteral("Total HT 1 200,00"), true, 1200},
        {QStringLiteral("Total HT 1 200"), false, 0},  // no currency, no decimals
        {QStringLiteral("Total 12 EUR"), true, 12},
        {QStringLiteral("Net\u00A01\u202F250,00\u00A0€ TTC"), true, 1250},
        {QStringLiteral("Total 99.90 H.T."), true, 99.9},
        {QStringLiteral("Total H.T. 2 450,10"), true, 2450.1},  // the abbreviation's point is the label's
        {QStringLiteral("Acompte -300,00 euros"), true, -300},
        {QStringLiteral("1 200,00 €"), false, 0},  // no label before it
        {QStringLiteral("Total\n1 200,00 €"), false, 0},
        {QStringLiteral("Total 5,5"), false, 0},
        {QStringLiteral("Total €"), false, 0},
    };
    // The amount is compared where the text is accepted; for a refused text only the return value
    // matters, and the 0 in its row is filler.
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Texte));
        double m = -1;
        EXPECT_EQ(MontantEnFinDeTexte(c.Texte, m), c.Lu);
        if (c.Lu) {
            EXPECT_DOUBLE_EQ(m, c.Montant);
        }
    }

    // The rate is the number just before a percent sign, and -1 stands for none. With two rates
    // the first wins: "TVA (20 %) 7 %" gives 20. A sign without a number, as in "TVA %", gives -1
    // as well.
    const struct {
        QString Texte;
        double Taux;
    } taux[] = {
        {QStringLiteral("TVA 5,5 %"), 5.5},   {QStringLiteral("TVA 20%"), 20},
        {QStringLiteral("TVA %"), -1},        {QStringLiteral("TVA\u00A010\u00A0%"), 10},
        {QStringLiteral("TVA (20 %) 7 %"), 20}, {QStringLiteral("TVA"), -1},
    };
    for (const auto& c : taux) EXPECT_DOUBLE_EQ(TauxAvantPourcent(c.Texte), c.Taux) << S(c.Texte);

    // A digit must come right after the colon. What follows that number does not matter, so "Taux
    // : 5 = 1 200,00" passes, while a number without a colon, or a word after it, does not.
    EXPECT_TRUE(NombreApresDeuxPoints(QStringLiteral("Total : 12")));
    EXPECT_TRUE(NombreApresDeuxPoints(QStringLiteral("Taux : 5 = 1 200,00")));
    EXPECT_FALSE(NombreApresDeuxPoints(QStringLiteral("Total :")));
    EXPECT_FALSE(NombreApresDeuxPoints(QStringLiteral("Total : douze")));
    EXPECT_FALSE(NombreApresDeuxPoints(QStringLiteral("Total 12")));
}

// A total's label is reduced in two steps before it is compared: what stands before the total is
// removed, then the amount or currency at its end.
TEST(Totaux, FormesDesLibelles) {
    // The final colon decides whether a column word before the total is dropped: "Prix Total HT :"
    // becomes "total ht", but without the colon "prix" stays. A leading number goes too, as in "12
    // Total TTC :". At the end, "1 250,00" is cut away whole, yet the 20 of "TVA 20" is kept,
    // since it tells the rate.
    const struct {
        QString Texte;
        QString Attendu;
    } cas[] = {
        {QStringLiteral("Prix Total HT :"), QStringLiteral("total ht")},
        {QStringLiteral("Montant Total HT :"), QStringLiteral("montant total ht")},
        {QStringLiteral("12 Total TTC :"), QStringLiteral("total ttc")},
        {QStringLiteral("Prix Total HT"), QStringLiteral("prix total ht")},      // no colon
        {QStringLiteral("Remise Total HT :"), QStringLiteral("remise total ht")},  // not a column word
        {QStringLiteral("Total 1 250,00"), QStringLiteral("total")},
        {QStringLiteral("TVA 20"), QStringLiteral("tva 20")},
        {QStringLiteral("Total en euros"), QStringLiteral("total")},
        {QStringLiteral("Total HT euros"), QStringLiteral("total ht")},
        {QStringLiteral("1 250 00"), QStringLiteral("1")},  // the first word stays
    };
    // The raw text is passed along with its normalised form, because the expected labels depend on
    // punctuation such as the final colon and carry none of it themselves.
    for (const auto& c : cas) {
        const QString forme = NormaliserPourComparer(c.Texte);
        EXPECT_EQ(S(LibelleSansMontant(LibelleTotalSansPrefixe(c.Texte, forme))), S(c.Attendu)) << S(c.Texte);
    }
}

TEST(Totaux, Franchise) {
    // The mention may stand in any of the cells tried here, and the article number "293 B" is
    // enough without the word TVA. "TVA applicable" must not match, and a sheet without cells
    // gives false.
    const struct {
        QList<TkCase> Cases;
        bool Franchise;
    } cas[] = {
        {{T(9, 1, QStringLiteral("TVA non applicable, art. 293 B du CGI"))}, true},
        {{T(1, 3, QStringLiteral("Franchise en base de TVA"))}, true},
        {{T(1, 1, QStringLiteral("Article 293 B"))}, true},
        {{T(1, 1, QStringLiteral("TVA applicable"))}, false},
        {{}, false},
    };
    for (const auto& c : cas) {
        TkFeuille f;
        Remplir(f, c.Cases);
        // The failure message tests for an empty list first, because one case has no cells and
        // reading Cases[0] there would be out of range.
        EXPECT_EQ(DetecterFranchise(f), c.Franchise) << (c.Cases.isEmpty() ? "" : S(c.Cases[0].Texte));
    }
    // Text in a hidden column does not count as a mention, so the exemption is not detected from
    // words the sheet does not display.
    TkFeuille cachee;
    Texte(cachee, 2, 2, QStringLiteral("TVA non applicable"));
    cachee.CacherColonne(2);
    EXPECT_FALSE(DetecterFranchise(cachee));
}

// Runs the totals reader alone on small hand-made sheets and checks both the amount and the cell
// it came from, so a right figure taken from the wrong cell fails too.
TEST(Totaux, Lecture) {
    // Tva lists the rows kept as "rate:amount@ref", each followed by a space, with -1 for a row
    // without a rate. TotalTva is the sum of those rows: 200 and 11 make 211.
    struct TkAttendu {
        QString Nom;
        QList<TkCase> Cases;
        int LigneEnTete = 0;
        bool Franchise = false;
        QString Ht;  // "montant@ref", empty when not found
        QString Ttc;
        QString Deja;
        std::string Tva;
        double TotalTva = 0;
    };
    // Builds the expected text with the same number format as the lambda that prints the result
    // below, so the two can be compared as strings.
    const auto m = [](double AMontant, const char* ARef) { return QStringLiteral("%1@%2").arg(AMontant).arg(QLatin1String(ARef)); };
    // VAT rows without a rate are checked against the totals: with 1000 before VAT and 1200 with
    // it, the row of 200 stays and the "Taxes" row of 50 goes. Rows with rates stay even when they
    // disagree, 150 + 20 = 170 against 200. In a breakdown, bases 1000 and 500 add up to 1500,
    // sourced at the last row added, and a blank row ends the table. A printed Total row wins over
    // that sum: 1600 is read, not 1500.
    const TkAttendu cas[] = {
        {QStringLiteral("monnaie passée entre le libellé et le montant"),
         {T(1, 1, QStringLiteral("Total HT")), T(1, 2, QStringLiteral("€")), N(1, 3, 1200)},
         0, false, m(1200, "C1"), {}, {}, "", 0},
        {QStringLiteral("le dernier nombre avant un mot l'emporte"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1200), T(1, 3, QStringLiteral("Remise")), N(1, 4, 50),
          T(2, 1, QStringLiteral("Total")), N(2, 2, 12), N(2, 3, 1440)},
         0, false, m(1200, "B1"), m(1440, "C2"), {}, "", 0},
        {QStringLiteral("montant dans le libellé"),
         {T(1, 1, QStringLiteral("Total TTC : 1 440,00 €")), T(2, 1, QStringLiteral("Total HT 1 200"))},
         0, false, {}, m(1440, "A1"), {}, "", 0},
        {QStringLiteral("montant sous le libellé, puis en fin de texte"),
         {T(1, 1, QStringLiteral("Total HT")), N(2, 1, 900), T(4, 2, QStringLiteral("TTC 1 080,00"))},
         0, false, m(900, "A2"), m(1080, "B4"), {}, "", 0},
        {QStringLiteral("acompte négatif"),
         {T(1, 1, QStringLiteral("Acompte versé")), N(1, 2, -300), T(2, 1, QStringLiteral("Déjà réglé")),
          N(2, 2, 50)},
         0, false, {}, {}, m(300, "B1"), "", 0},
        {QStringLiteral("une ligne de TVA par taux"),
         {T(1, 1, QStringLiteral("TVA 20 %")), N(1, 2, 200), T(2, 1, QStringLiteral("TVA 5,5 %")), N(2, 2, 11)},
         0, false, {}, {}, {}, "20:200@B1 5.5:11@B2 ", 211},
        {QStringLiteral("le total répété sans taux est écarté"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1000), T(2, 1, QStringLiteral("TVA 20 %")), N(2, 2, 200),
          T(3, 1, QStringLiteral("Total TVA")), N(3, 2, 200), T(4, 1, QStringLiteral("Total TTC")), N(4, 2, 1200)},
         0, false, m(1000, "B1"), m(1200, "B4"), {}, "20:200@B2 ", 200},
        {QStringLiteral("sans taux, la ligne égale à TTC - HT reste seule"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1000), T(2, 1, QStringLiteral("Taxes")), N(2, 2, 50),
          T(3, 1, QStringLiteral("TVA")), N(3, 2, 200), T(4, 1, QStringLiteral("Net à payer")), N(4, 2, 1200)},
         0, false, m(1000, "B1"), m(1200, "B4"), {}, "-1:200@B3 ", 200},
        {QStringLiteral("lignes de TVA qui ne se concilient pas"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1000), T(2, 1, QStringLiteral("TVA 20 %")), N(2, 2, 150),
          T(3, 1, QStringLiteral("TVA 10 %")), N(3, 2, 20), T(4, 1, QStringLiteral("Total TTC")), N(4, 2, 1200)},
         0, false, m(1000, "B1"), m(1200, "B4"), {}, "20:150@B2 10:20@B3 ", 170},
        {QStringLiteral("tableau de ventilation"),
         {T(1, 1, QStringLiteral("Base hors taxes")), T(1, 2, QStringLiteral("Montant de TVA")), N(2, 1, 1000),
          N(2, 2, 200), N(3, 1, 500), N(3, 2, 27.5), N(5, 1, 77), N(5, 2, 7)},
         0, false, m(1500, "A3"), {}, {}, "-1:227.5@B3 ", 227.5},
        {QStringLiteral("la rangée Total du tableau de ventilation donne sa base ; chaque taux garde sa TVA"),
         {T(1, 1, QStringLiteral("Taux")), T(1, 2, QStringLiteral("Base hors taxes")),
          T(1, 3, QStringLiteral("Montant de TVA")), T(2, 1, QStringLiteral("20 %")), N(2, 2, 1000), N(2, 3, 200),
          T(3, 1, QStringLiteral("5,5 %")), N(3, 2, 500), N(3, 3, 27.5), T(4, 1, QStringLiteral("Total")),
          N(4, 2, 1600), N(4, 3, 247.5), N(5, 2, 999), N(5, 3, 99)},
         0, false, m(1600, "B4"), {}, {}, "20:200@C2 5.5:27.5@C3 ", 227.5},
        // A VAT summary printed on the rows of the totals frame: its base and VAT share the frame's cells, before their
        // labels, and its rates stand under "Base HT". The labels carry their amounts; the rates are no base.
        {QStringLiteral("résumé de TVA sur les rangées du cadre des totaux"),
         {T(1, 1, QStringLiteral("Taux")), T(1, 2, QStringLiteral("Base HT")), T(1, 3, QStringLiteral("TVA")),
          N(2, 2, 10, QStringLiteral("10 %")), T(2, 3, QStringLiteral("84,00 8,40 Total H.T. 1 284,00")),
          N(3, 2, 20, QStringLiteral("20 %")), T(3, 3, QStringLiteral("1 200,00 240,00 TVA à 10 % 8,40")),
          T(4, 3, QStringLiteral("TVA à 20 % 240,00")), T(5, 3, QStringLiteral("Total TTC 1 532,40"))},
         0, false, m(1284, "C2"), m(1532.4, "C5"), {}, "10:8.4@C3 20:240@C4 ", 248.4},
        {QStringLiteral("des taux seuls sous Base HT ne font pas de base"),
         {T(1, 1, QStringLiteral("Base HT")), T(1, 2, QStringLiteral("Montant TVA")), N(2, 1, 10, QStringLiteral("10 %")),
          N(2, 2, 8.4), N(3, 1, 20, QStringLiteral("20 %")), N(3, 2, 240)},
         0, false, {}, {}, {}, "-1:8.4@B2 ", 8.4},
        {QStringLiteral("un taux à droite du libellé n'en est pas le montant"),
         {T(1, 1, QStringLiteral("TVA")), N(1, 2, 200), N(1, 3, 20, QStringLiteral("20 %"))},
         0, false, {}, {}, {}, "-1:200@B1 ", 200},
        {QStringLiteral("Montant TVA est un libellé"),
         {T(1, 1, QStringLiteral("Base hors taxes")), T(1, 2, QStringLiteral("Montant TVA")), N(2, 1, 1000),
          N(2, 2, 200), N(3, 1, 500), N(3, 2, 27.5)},
         0, false, m(1500, "A3"), {}, {}, "-1:200@B2 ", 200},
        {QStringLiteral("Taux TVA n'est pas la colonne de TVA"),
         {T(1, 1, QStringLiteral("Base hors taxes")), T(1, 2, QStringLiteral("Taux TVA")), N(2, 1, 1000),
          N(2, 2, 20)},
         0, false, m(1000, "A2"), {}, {}, "", 0},
        {QStringLiteral("total général sous la franchise"),
         {T(1, 1, QStringLiteral("Total : 1 000,00 €"))}, 0, true, m(1000, "A1"), m(1000, "A1"), {}, "", 0},
        {QStringLiteral("sous la franchise, le reste à payer après l'acompte n'est pas le total"),
         {T(1, 1, QStringLiteral("Total")), N(1, 2, 3600), T(2, 1, QStringLiteral("Acompte reçu le 02/03/2025")), N(2, 2, -1080),
          T(3, 1, QStringLiteral("Reste à payer")), N(3, 2, 2520)},
         0, true, m(3600, "B1"), m(3600, "B1"), m(1080, "B2"), "", 0},
        {QStringLiteral("total général avec TVA"),
         {T(1, 1, QStringLiteral("TVA 20 %")), N(1, 2, 166.67), T(2, 1, QStringLiteral("Total : 1 000,00 €"))},
         0, false, {}, m(1000, "A2"), {}, "20:166.67@B1 ", 166.67},
        {QStringLiteral("total général seul"),
         {T(1, 1, QStringLiteral("Total : 1 000,00 €"))}, 0, false, m(1000, "A1"), {}, {}, "", 0},
        {QStringLiteral("total général inférieur au total HT"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1000), T(2, 1, QStringLiteral("Total")), N(2, 2, 12)},
         0, false, m(1000, "B1"), {}, {}, "", 0},
        {QStringLiteral("colonne avant le total"),
         {T(1, 1, QStringLiteral("Prix Total HT :")), N(1, 2, 1200)}, 0, false, m(1200, "B1"), {}, {}, "", 0},
        {QStringLiteral("le premier total HT reste"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1200), T(2, 1, QStringLiteral("Total HT")), N(2, 2, 1)},
         0, false, m(1200, "B1"), {}, {}, "", 0},
        {QStringLiteral("la TVA et le capital d'une mention d'identité ne sont pas des montants"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1000),
          T(2, 1, QStringLiteral("TVA : FR11999999998 - SARL au capital de 120 000,00 €")),
          T(3, 1, QStringLiteral("TVA 20 %")), N(3, 2, 200), T(4, 1, QStringLiteral("Capital social : 8 000,00 €"))},
         0, false, m(1000, "B1"), {}, {}, "20:200@B3 ", 200},
        {QStringLiteral("rien au-dessus de l'en-tête des lignes"),
         {T(1, 1, QStringLiteral("Total HT")), N(1, 2, 1200), T(3, 1, QStringLiteral("Désignation")),
          T(5, 1, QStringLiteral("Total TTC")), N(5, 2, 1440)},
         3, false, {}, m(1440, "B5"), {}, "", 0},
    };
    for (const TkAttendu& c : cas) {
        SCOPED_TRACE(S(c.Nom));
        TkFeuille f;
        Remplir(f, c.Cases);
        TkLecture l;
        // Rows above the line table's header are not searched for totals. With the header on row
        // 3, the "Total HT" of row 1 is ignored and the "Total TTC" of row 5 is read; 0 means no
        // header, so the search covers the sheet from its top.
        l.Colonnes.LigneEnTete = l.Colonnes.PremiereLigneEnTete = c.LigneEnTete;
        // The exemption has to be set before the totals are read, because it changes what a bare
        // "Total" means. Exempt, 1000 fills both totals from the same cell; not exempt and alone,
        // it is the total before VAT; beside a VAT row, it is the total with VAT.
        l.FranchiseTva = c.Franchise;
        LireTotaux(f, l);
        // Gives an empty string for a total that was not found, which matches the default of the
        // expected fields.
        const auto lu = [&](bool ATrouve, double AMontant, const TkSource& ASource) {
            return ATrouve ? S(QStringLiteral("%1@%2").arg(AMontant).arg(ASource.Ref())) : std::string();
        };
        EXPECT_EQ(lu(l.TotalHtTrouve(), l.TotalHt, l.SourceTotalHt), S(c.Ht));
        EXPECT_EQ(lu(l.TotalTtcTrouve(), l.TotalTtc, l.SourceTotalTtc), S(c.Ttc));
        // An advance is stored as a positive amount whatever its sign on the sheet, -300 giving
        // 300, and the first one found stays: the later "Déjà réglé" of 50 does not replace it.
        EXPECT_EQ(lu(l.SourceDejaPaye.Trouvee(), l.DejaPaye, l.SourceDejaPaye), S(c.Deja));
        EXPECT_EQ(Tvas(l.Tva), c.Tva);
        // The total is a sum of doubles, so it is compared with a tolerance.
        EXPECT_NEAR(l.TotalTva, c.TotalTva, 1e-9);
        // The comparison above ignores the amount when nothing was found, so a leftover value
        // would go unseen without this check; the same holds for the total with VAT below.
        if (!l.TotalHtTrouve()) {
            EXPECT_EQ(l.TotalHt, 0);
        }
        if (!l.TotalTtcTrouve()) {
            EXPECT_EQ(l.TotalTtc, 0);
        }
    }
}

// ---- Realistic sheets: header fields and totals ----

TEST(Feuilles, FactureTravauxEnTeteEtTotaux) {
    // From here the whole reading runs, so the header fields, the line table and the totals must
    // agree on one sheet.
    TkFeuille f;
    RemplirFactureTravaux(f);
    const TkLecture l = Deviner(f);
    // 380 is the standard document type code for a commercial invoice.
    EXPECT_EQ(S(l.TypeCode), "380");
    EXPECT_FALSE(l.EstDevis);
    EXPECT_EQ(Lu(l.Numero, l.SourceNumero), "F-2024-017@A10");
    EXPECT_EQ(Lu(l.DateFacture, l.SourceDate), "2024-03-12@B11");
    EXPECT_EQ(Lu(l.DateEcheance, l.SourceEcheance), "2024-04-11@A39");
    // The client block is kept as one value, its lines shown here joined by a bar, with the
    // reference of a single cell as its source.
    EXPECT_EQ(Lu(l.Client, l.SourceClient), "SARL Dupont|4 avenue Foch|75008 Paris|TVA FR 98 765 432 109@F6");
    // The number is stored without the spaces it has in the client block.
    EXPECT_EQ(S(l.TvaClient), "FR98765432109");
    // A French VAT number is FR, two key characters and the nine digits of the SIREN, so FR 98 765
    // 432 109 gives 765432109.
    EXPECT_EQ(S(l.SirenClient), "765432109");
    EXPECT_EQ(Lu(l.Objet, l.SourceObjet), "rénovation de la cuisine@A13");
    EXPECT_FALSE(l.FranchiseTva);
    EXPECT_EQ(Montant(l.TotalHt, l.SourceTotalHt), "2603.05@H27");
    // The total with VAT stays whole although an advance was paid: 2603.05 + 425.31 = 3028.36, and
    // the 1000.00 is kept apart in DejaPaye.
    EXPECT_EQ(Montant(l.TotalTtc, l.SourceTotalTtc), "3028.36@H28");
    EXPECT_EQ(Montant(l.DejaPaye, l.SourceDejaPaye), "1000.00@H29");
    // The VAT comes from rows below the totals, one for each rate, and 330 + 95.31 makes the
    // 425.31 checked next.
    EXPECT_EQ(Tvas(l.Tva), "20:330@C35 10:95.31@C36 ");
    EXPECT_DOUBLE_EQ(l.TotalTva, 425.31);
    // printf '%s' '|ref|lot|designation|qte|u|prix unitaire ht|prix total ht|tva' | sha256sum
    EXPECT_EQ(S(l.Signature), "5dee8c6f8a59cbed1c80f3230d15e919");
}

TEST(Feuilles, FactureEnFranchiseEnTeteEtTotaux) {
    TkFeuille f;
    RemplirFactureZoneImpression(f);
    const TkLecture l = Deviner(f);
    EXPECT_EQ(S(l.TypeCode), "380");
    EXPECT_EQ(Lu(l.Numero, l.SourceNumero), "2024-031@C9");
    EXPECT_EQ(Lu(l.DateFacture, l.SourceDate), "2024-03-03@C2");
    // An empty string means that no due date was read; none is made up from the invoice date.
    EXPECT_EQ(Lu(l.DateEcheance, l.SourceEcheance), "");
    EXPECT_EQ(Lu(l.Client, l.SourceClient), "Mme Claire Petit|8 place Bellecour|69006 Lyon@A6");
    EXPECT_TRUE(l.SirenClient.isEmpty() && l.TvaClient.isEmpty());
    EXPECT_TRUE(l.FranchiseTva);
    // Under the exemption both totals come from the same cell, C15, and no VAT row is expected.
    EXPECT_EQ(Montant(l.TotalHt, l.SourceTotalHt), "3011.40@C15");
    EXPECT_EQ(Montant(l.TotalTtc, l.SourceTotalTtc), "3011.40@C15");
    EXPECT_FALSE(l.SourceDejaPaye.Trouvee());
    EXPECT_TRUE(l.Tva.isEmpty());
    // printf '%s' '|designation|quantite|prix unitaire|montant ht' | sha256sum
    EXPECT_EQ(S(l.Signature), "7ba205d56a559220bb897215ab2ce03a");
}

TEST(Feuilles, FeuilleCreuseImmenseEnTeteEtTotaux) {
    // Two sheets with the same invoice, one of them stretched to a huge extent, must give the same
    // reading.
    TkFeuille petite, immense;
    RemplirFactureTravaux(petite);
    RemplirFactureTravaux(immense);
    // A single text in the last row and the last column pushes the used area to its limits while
    // leaving nearly all of it empty.
    Texte(immense, 1048576, kColonnesMax, QStringLiteral("fin"));
    // Hides a million rows, starting at 40 because the invoice still has content on row 39, where
    // its due date is read; hiding that row could change the result.
    for (int l = 40; l < 1000040; ++l) immense.CacherLigne(l);
    TkLecture attendue = Deviner(petite);
    TkLecture lue = Deviner(immense);
    // Checking the length first rules out two empty signatures passing as equal. The 32 characters
    // are half of the 64 hexadecimal digits that sha256sum prints.
    EXPECT_EQ(lue.Signature.size(), 32);
    EXPECT_EQ(lue.Signature, attendue.Signature);  // the empty columns right of the header do not count
    // Compares the two readings as whole objects, so a difference outside the signature can fail
    // the test too.
    EXPECT_TRUE(lue == attendue);
}
