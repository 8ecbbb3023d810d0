// What a guess confirms and what it flags: layouts whose values a guessing
// rule takes wrong, and what a supposition alone does not confirm.
#include "DevinerTests.h"

// Layouts whose values a guessing rule takes wrong: each value is read right, or missed, or flagged with its
// field (ChampsDouteux, a line not confirmed, lines against the stated total), never wrong without a remark.
TEST(Entree, ConfirmerOuSignaler) {
    // The shared table balances on its own: 12 × 45 = 540 and 10 × 8.5 = 85, so the lines add up
    // to 625 before tax. Changing a quantity, price or amount here means changing the expected
    // line strings too. The heading is on row 6, so the cells put in front of it have to stay on
    // rows 1 to 5.
    const QList<TkCase> tableau = R(6, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(7, {"Pose de parquet", 12, 45, 540}) +
                                  R(8, {"Plinthes", 10, 8.5, 85}) + kTotaux;
    // Puts the cells of one case in front of the shared table, so that cases about the client, the
    // number or the dates differ only by what stands above the lines.
    const auto avecEnTete = [&](const QList<TkCase>& AEnTete) { return AEnTete + tableau; };
    const QList<TkCase> titre = {T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025"))};
    // The address sits in column 5, away from the title and the date in column 1. Starting at row
    // 3, it leaves row 2 of that column free, where some cases put a client code just above the
    // name.
    const QList<TkCase> bloc = {T(3, 5, QStringLiteral("SARL Dupont")), T(4, 5, QStringLiteral("4 avenue Foch")),
                                T(5, 5, QStringLiteral("75008 Paris"))};
    // Each line is written as designation, quantity x unit price = amount, then the VAT rate, with
    // a bar between lines. The rate shows as -1 when the table gives none; the cases with a rate
    // column expect 20% or 10% instead.
    const std::string lignesJustes = "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%";
    // Builds a whole invoice around a table with other columns: the case gives the heading, two
    // rows and the footer. The address starts one row higher than in bloc, at row 2. The footer is
    // a parameter because the total cells have to suit the columns of each table.
    const auto enTetePleine = [](std::initializer_list<TkValeurCase> AEnTete, std::initializer_list<TkValeurCase> A1,
                                 std::initializer_list<TkValeurCase> A2, const QList<TkCase>& APied) {
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025")),
                             T(2, 5, QStringLiteral("SARL Dupont")), T(3, 5, QStringLiteral("4 avenue Foch")),
                             T(4, 5, QStringLiteral("75008 Paris"))} +
               R(6, AEnTete) + R(7, A1) + R(8, A2) + APied;
    };
    // Says which single field a case checks. The switch in the loop turns it into the text read
    // and the matching doubt, so a mistake in another field of the same sheet does not fail the
    // case.
    enum Quoi { Client, Numero, Date, Echeance, Lignes, TotalHt, TotalTtc };
    struct Cas {
        const char* Nom;
        QList<TkCase> Cases;
        Quoi Champ;
        // The value a person would read. An empty text means the sheet holds no such value: the
        // case passes when nothing is read, or when what was read is flagged. A rate of 9 % taken
        // for the invoice number, for example, has to be flagged.
        std::string Vrai;
    };
    // The footer agrees with the tables given to enTetePleine: 540 + 85 = 625 before tax, 20 % of
    // 540 and 10 % of 85 give 108 + 8.5 = 116.5 of VAT, and 625 + 116.5 = 741.5.
    const QList<TkCase> piedsBas = {T(12, 4, QStringLiteral("Total HT")), N(12, 5, 625), T(13, 4, QStringLiteral("TVA")), N(13, 5, 116.5),
                                    T(14, 4, QStringLiteral("Total TTC")), N(14, 5, 741.5)};
    // The layouts tempt a rule with a plausible neighbour. Where only the amount with tax is
    // given, 648 / 1.2 = 540 and 93.5 / 1.1 = 85 lead back to the expected amounts. The due date
    // of 01/02/2025 comes before the invoice date of 03/03/2025, so the expected one is
    // 2025-04-02, thirty days after the invoice. On the deposit invoice, the 1200 of the whole
    // quote stands above the real totals, 300 + 60 = 360, and must not pass for them.
    const QList<Cas> cas = {
        {"code client après le libellé", avecEnTete(titre + QList<TkCase>{T(2, 5, QStringLiteral("Client n° : CL7837"))} + bloc), Client,
         "SARL Dupont|4 avenue Foch|75008 Paris"},
        {"compte client seul", avecEnTete(titre + QList<TkCase>{T(2, 5, QStringLiteral("Compte client : 411DUP"))}), Client, ""},
        {"libellé traditionnel devant le nom", avecEnTete(titre + QList<TkCase>{T(3, 5, QStringLiteral("Doit : SARL Dupont")), bloc[1], bloc[2]}),
         Client, "SARL Dupont|4 avenue Foch|75008 Paris"},
        {"titre pris pour le client",
         avecEnTete(QList<TkCase>{T(1, 1, QStringLiteral("Client :")), T(1, 2, QStringLiteral("PROPOSITION COMMERCIALE")),
                                  T(2, 1, QStringLiteral("N° F-2025-014 du 03/03/2025"))}),
         Client, ""},
        {"valeurs chaînées sur une ligne : numéro",
         avecEnTete(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")),
                                  T(2, 1, QStringLiteral("Réf. : F-00395 – Facturé le : 10/07/2023 – À régler le : 09/08/2023 – Client n° : CL7837"))} +
                    bloc),
         Numero, "F-00395"},
        {"valeurs chaînées sur une ligne : un taux n'est pas un numéro",
         avecEnTete(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")),
                                  T(2, 1, QStringLiteral("Coût des travaux : 80 000,00 € HT – taux d'honoraires : 9 %"))} + bloc),
         Numero, ""},
        {"valeurs chaînées sur une ligne : date",
         avecEnTete(QList<TkCase>{T(2, 1, QStringLiteral("Réf. : F-00395 – À régler le : 09/08/2023 – Facturé le : 10/07/2023"))} + bloc),
         Date, "2023-07-10"},
        {"valeurs chaînées sur une ligne : échéance",
         avecEnTete(QList<TkCase>{T(2, 1, QStringLiteral("Facturé le 10/07/2023 | À régler le 09/08/2023 | Client n° : CL7837"))} + bloc),
         Echeance, "2023-08-09"},
        {"échéance avant la date", avecEnTete(titre + bloc + QList<TkCase>{T(3, 1, QStringLiteral("Échéance : 01/02/2025"))}), Echeance,
         "2025-04-02"},
        {"TVA et TTC par ligne",
         enTetePleine({"Désignation", "Qté", "PU HT", "Montant HT", "TVA", "Montant TVA", "Total TTC"},
                      {"Pose de parquet", 12, 45, 540, "20 %", 108, 648}, {"Plinthes", 10, 8.5, 85, "10 %", 8.5, 93.5}, piedsBas),
         Lignes, "Pose de parquet 12x45=540 20%|Plinthes 10x8.5=85 10%"},
        {"TTC par ligne sans montant HT",
         enTetePleine({"Désignation", "Qté", "PU HT", "TVA", "Montant TTC"}, {"Pose de parquet", 12, 45, "20 %", 648},
                      {"Plinthes", 10, 8.5, "10 %", 93.5}, piedsBas),
         Lignes, "Pose de parquet 12x45=540 20%|Plinthes 10x8.5=85 10%"},
        {"colonne de dates d'abord",
         enTetePleine({"Date", "Désignation", "Qté", "PU HT", "Montant HT"}, {"01/03/25", "Pose de parquet", 12, 45, 540},
                      {"02/03/25", "Plinthes", 10, 8.5, 85}, piedsBas),
         Lignes, lignesJustes},
        {"colonne de codes d'abord",
         enTetePleine({"Code", "Désignation", "Qté", "PU HT", "Montant HT"}, {"A1024", "Pose de parquet", 12, 45, 540},
                      {"B2048", "Plinthes", 10, 8.5, 85}, piedsBas),
         Lignes, lignesJustes},
        {"taux avant la quantité",
         enTetePleine({"Désignation", "Taux", "Qté", "Prix", "Montant"}, {"Pose de parquet", "20 %", 12, 45, 540},
                      {"Plinthes", "10 %", 10, 8.5, 85}, piedsBas),
         Lignes, "Pose de parquet 12x45=540 20%|Plinthes 10x8.5=85 10%"},
        {"ventilation sous les lignes",
         avecEnTete(titre + bloc) + R(9, {"Ventilation par taux"}) + R(10, {"20 %", 540, 108}) + R(11, {"10 %", 85, 8.5}), Lignes, lignesJustes},
        {"totaux encadrés",
         titre + bloc + R(6, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(7, {"Pose de parquet", 12, 45, 540}) +
             R(8, {"Plinthes", 10, 8.5, 85}) + R(10, {"Total HT", 625}) + R(11, {"TVA", 116.5}) + R(12, {"Total TTC", 741.5}),
         TotalTtc, "741.5"},
        {"facture d'acompte",
         QList<TkCase>{T(1, 1, QStringLiteral("FACTURE D'ACOMPTE N° FA-12")), T(2, 1, QStringLiteral("Date : 03/03/2025"))} + bloc +
             R(6, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(7, {"Acompte de 30 % sur devis D-7", 1, 300, 300}) +
             R(9, {"", "", "Montant total du devis TTC", 1200}) + R(10, {"", "", "Total HT", 300}) + R(11, {"", "", "TVA 20 %", 60}) +
             R(12, {"", "", "Total TTC", 360}),
         TotalHt, "300"},
    };
    // The checks are EXPECT ones, so a failing case does not stop those after it, and the trace
    // gives the name of the layout that failed.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        // A new document for each case keeps the cells of one layout out of the next; its only
        // sheet is then read at index 0.
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), c.Cases);
        const TkLecture l = DevinerFeuille(d, 0);
        std::string lu;
        bool signale = false;
        // Each branch sets both the text and the doubt of the same field. A new value of the enum
        // needs its own branch: without one the text stays empty, and the check below accepts an
        // empty text, so the case would pass without testing anything.
        switch (c.Champ) {
            case Client: lu = ClientLu(l), signale = l.EstDouteux(TkChampDoc::cdClient); break;
            case Numero: lu = S(l.Numero), signale = l.EstDouteux(TkChampDoc::cdNumero); break;
            // Dates are compared as year-month-day, which shows a swap of day and month:
            // 10/07/2023 has to give 2023-07-10, not 2023-10-07.
            case Date: lu = S(l.DateFacture.EnTexteIso()), signale = l.EstDouteux(TkChampDoc::cdDate); break;
            case Echeance: lu = S(l.DateEcheance.EnTexteIso()), signale = l.EstDouteux(TkChampDoc::cdEcheance); break;
            // Lines count as flagged in two ways: the lines are doubtful themselves, or the total
            // before tax found on the sheet contradicts them.
            case Lignes: lu = LignesLues(l), signale = l.LignesDouteuses() || l.TotalHtContredit; break;
            // The amount is turned into text only when a total was found, so a missing total gives
            // an empty text and is not mistaken for a total of zero.
            case TotalHt: lu = l.TotalHtTrouve() ? S(QString::number(l.TotalHt)) : "", signale = l.EstDouteux(TkChampDoc::cdTotalHt); break;
            case TotalTtc: lu = l.TotalTtcTrouve() ? S(QString::number(l.TotalTtc)) : "", signale = l.EstDouteux(TkChampDoc::cdTotalTtc); break;
        }
        // Three outcomes pass: the right value, no value at all, or a wrong value that is flagged.
        // Only a wrong value given without a doubt fails, and the message then shows what was read
        // with the remarks.
        EXPECT_TRUE(lu == c.Vrai || lu.empty() || signale) << lu << "\n" << S(l.Remarques.join(u'|'));
        // What is flagged is said in the remarks.
        if (signale) EXPECT_FALSE(l.Remarques.isEmpty());
    }
}

// A value that something itself guessed seems to confirm (a quantity of 1 posed, a label that belongs to another
// value, a designation cut or joined to its neighbours), and lines the reading once left the user no way to: each
// is read right, or flagged with its remark, never wrong without a word.
TEST(Entree, CeQuUneSuppositionNeConfirmePas) {
    // The cases below also take these two cells one at a time: titre[0] keeps the invoice number
    // while the case brings its own dates, and titre[1] keeps the date while the case writes the
    // number differently.
    const QList<TkCase> titre = {T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025"))};
    const QList<TkCase> bloc = {T(3, 5, QStringLiteral("SARL Dupont")), T(4, 5, QStringLiteral("4 avenue Foch")),
                                T(5, 5, QStringLiteral("75008 Paris"))};
    const QList<TkCase> tableau = R(6, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(7, {"Pose de parquet", 12, 45, 540}) +
                                  R(8, {"Plinthes", 10, 8.5, 85}) + kTotaux;
    const std::string lignesJustes = "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%";
    // The lines of a table whose heading for the quantity the reading does not know.
    const auto qtite = [](const QList<TkValeurCase>& AEnTete, const QList<TkValeurCase>& A1, const QList<TkValeurCase>& A2) {
        // The total before tax, 2658, is the sum of the two amounts given by the cases that use
        // this sheet: 2508 + 150. It can support the amounts, but it says nothing about how each
        // one splits into quantity and price.
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-88")), T(2, 1, QStringLiteral("Date : 03/03/2025"))} +
               R(6, AEnTete) + R(7, A1) + R(8, A2) + R(10, {"", "", "Total HT", 2658});
    };
    enum Quoi { Client, Numero, Date, Lignes };
    struct Cas {
        const char* Nom;
        // Holds a document that is already built, from cells or from words placed on a page, so
        // that the loop reads both kinds in the same way. The shared pointer lets a case be copied
        // into the list without copying its document.
        std::shared_ptr<TkDocumentLu> Document;
        Quoi Champ;
        std::string Vrai;
        // Off unless a case sets it, since other layouts do hold rows that are not lines, such as
        // a group's heading. When set, the count of rows set aside has to be exactly zero, even if
        // the lines were flagged.
        bool RienDEcarte = false;  // every row of the table is a line
    };
    const auto cellules = [](const QList<TkCase>& ACases) {
        auto d = std::make_shared<TkDocumentLu>();
        Feuille(*d, QStringLiteral("Facture"), ACases);
        return d;
    };
    QList<Cas> cas;
    // Without a price column, a supposed quantity of 1 always fits: 1 × 2508 = 2508 proves
    // nothing. The quantity is in the column with the unknown heading, and the price has to be
    // worked out from it: 2508 / 12 = 209 and 150 / 3 = 50.
    cas.append({"quantité sous un en-tête inconnu, sans prix : 1 × le montant ne se confirme pas",
                cellules(qtite({"Désignation", "Qtité", "UM", "Montant HT"}, {"Rayonnage", 12, "u", 2508}, {"Pose", 3, "h", 150})),
                Lignes, "Rayonnage 12x209=2508 -1%|Pose 3x50=150 -1%"});
    // The quantity has to be taken out of "12 u" and "3 h". Here the price is on the sheet, so the
    // product is a real check: 12 × 209 = 2508 and 3 × 50 = 150.
    cas.append({"quantité collée à son unité, prix sous un en-tête inconnu",
                cellules(qtite({"Désignation", "Qtité UM", "PUHT", "Montant HT"}, {"Rayonnage", "12 u", 209, 2508},
                               {"Pose", "3 h", 50, 150})),
                Lignes, "Rayonnage 12x209=2508 -1%|Pose 3x50=150 -1%"});
    // The spaced dash belongs to the number. Stopping at the first space would give F2024, a
    // believable number but an incomplete one; the expected text joins both halves with a plain
    // hyphen.
    cas.append({"numéro coupé à son séparateur", cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F2024 – 0079")), titre[1]} + bloc + tableau),
                Numero, "F2024-0079"});
    // The cell to the right of the label holds an amount, shown as 1 250,00. The expected number
    // is in none of the cells written here, so this case is met by the doubt on the number, not by
    // reading it.
    cas.append({"montant pris pour le numéro",
                cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° :")),
                                       N(2, 2, 1250, QStringLiteral("1 250,00")), T(3, 1, QStringLiteral("Date : 03/03/2025"))} +
                         bloc + tableau),
                Numero, "F-2025-014"});
    // Two complete addresses share rows 4 to 6, one in column 1 and one in column 5, and only
    // their headings on row 3 tell them apart. The blocks go down to row 6, so the table starts at
    // row 8 here.
    cas.append({"bloc de livraison à droite du bloc de facturation",
                cellules(titre + QList<TkCase>{T(3, 1, QStringLiteral("Facturation :")), T(4, 1, QStringLiteral("SARL Dupont")),
                                               T(5, 1, QStringLiteral("4 avenue Foch")), T(6, 1, QStringLiteral("75008 Paris")),
                                               T(3, 5, QStringLiteral("Livraison :")), T(4, 5, QStringLiteral("DUPONT – Atelier")),
                                               T(5, 5, QStringLiteral("12 rue des Forges")), T(6, 5, QStringLiteral("93100 Montreuil"))} +
                         R(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(9, {"Pose de parquet", 12, 45, 540}) +
                         R(11, {"", "", "Total HT", 540})),
                Client, "SARL Dupont|4 avenue Foch|75008 Paris"});
    // No empty row parts the client code on row 2 from the billing heading on row 3, so the block
    // cannot be found by the gap above it. Both names begin with SARL Dupont, which makes the
    // street and the town the parts that show which block was taken.
    cas.append({"blocs titrés côte à côte, le bloc de facturation collé à la ligne du code client",
                cellules(titre + QList<TkCase>{T(2, 1, QStringLiteral("Code client : C042")),
                                               T(3, 1, QStringLiteral("Adresse de facturation")), T(4, 1, QStringLiteral("SARL Dupont")),
                                               T(5, 1, QStringLiteral("4 avenue Foch")), T(6, 1, QStringLiteral("75008 Paris")),
                                               T(3, 5, QStringLiteral("Adresse de livraison")), T(4, 5, QStringLiteral("SARL Dupont – Atelier")),
                                               T(5, 5, QStringLiteral("12 rue des Forges")), T(6, 5, QStringLiteral("93100 Montreuil"))} +
                         R(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(9, {"Pose de parquet", 12, 45, 540}) +
                         R(11, {"", "", "Total HT", 540})),
                Client, "SARL Dupont|4 avenue Foch|75008 Paris"});
    // Both dates carry a label, and the delivery comes first. Taking the first date on the sheet
    // would give 2025-02-28; the verb beside each date has to decide.
    cas.append({"date de livraison avant la date d'émission",
                cellules(QList<TkCase>{titre[0], T(2, 1, QStringLiteral("Livré le 28/02/2025")),
                                       T(3, 1, QStringLiteral("Facture émise le 03/03/2025"))} +
                         bloc + tableau),
                Date, "2025-03-03"});
    // The expected text is empty: with no other date above the table, the delivery date may be
    // left out, or given with a doubt, but not passed off as the date of the invoice.
    cas.append({"une date de livraison, la seule du document, n'est pas la date de facture",
                cellules(QList<TkCase>{titre[0], T(2, 1, QStringLiteral("Livré le 28/02/2025"))} + bloc + tableau), Date, ""});
    // The label in column 2 says only "Date", but the order number to its left on the same row
    // makes it the date of the order. The invoice date comes one row lower, with a verb instead of
    // that label.
    cas.append({"date d'une commande sous un simple « Date », la facture datée ailleurs",
                cellules(QList<TkCase>{titre[0], T(2, 1, QStringLiteral("Commande n° C-77")), T(2, 2, QStringLiteral("Date : 28/02/2025")),
                                       T(3, 1, QStringLiteral("Facturé le 03/03/2025"))} +
                         bloc + tableau),
                Date, "2025-03-03"});
    // The real date, 01/06/2023, has no label and stands beside the number, while the payment slip
    // at the foot has a date that is clearly labelled. This sheet also has no table heading, only
    // one described amount with its totals: 1000 + 200 = 1200.
    cas.append({"échéance du talon de paiement au pied",
                cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° F-31")), T(2, 2, QStringLiteral("01/06/2023")),
                                       T(4, 1, QStringLiteral("Conseil de gestion, juin 2023")), N(4, 4, 1000),
                                       T(6, 3, QStringLiteral("Total HT")), N(6, 4, 1000), T(7, 3, QStringLiteral("TVA 20 %")), N(7, 4, 200),
                                       T(8, 3, QStringLiteral("Total TTC")), N(8, 4, 1200),
                                       T(11, 1, QStringLiteral("TALON À JOINDRE AU RÈGLEMENT")), T(12, 1, QStringLiteral("Date : 30/06/2023")),
                                       T(13, 1, QStringLiteral("Montant : 1 200,00 €"))}),
                Date, "2023-06-01"});
    // The words of the box stand at x 150, between the designation at 40 and the quantity at 318,
    // and the first of them share the height of the first row. They must not end up in its
    // designation, nor make a line of their own from the row at 132.
    cas.append({"mots d'un cadre posé dans la bande de la désignation",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Pose de parquet"), PoseADroite(318, 120, "12"),
                                                 PoseADroite(385, 120, "45,00"), PoseADroite(490, 120, "540,00"),
                                                 Pose(150, 120, "Livraison du"), Pose(150, 132, "12/03/2025"), Pose(40, 150, "Plinthes"),
                                                 PoseADroite(318, 150, "10"), PoseADroite(385, 150, "8,50"), PoseADroite(490, 150, "85,00"),
                                                 Pose(360, 200, "Total HT"), PoseADroite(490, 200, "625,00")}),
                Lignes, lignesJustes});
    // The end of the designation, "2025", looks like a number but stands at the left edge of the
    // designations. It is 12 below its row and 18 above the next, so it goes with the line above.
    // The total also agrees: 450 + 900 = 1350.
    cas.append({"désignation dont la fin passe à la ligne",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Tenue de la comptabilité, avril"), PoseADroite(318, 120, "1"),
                                                 PoseADroite(385, 120, "450,00"), PoseADroite(490, 120, "450,00"), Pose(40, 132, "2025"),
                                                 Pose(40, 150, "Bilan annuel"), PoseADroite(318, 150, "1"), PoseADroite(385, 150, "900,00"),
                                                 PoseADroite(490, 150, "900,00"), Pose(360, 200, "Total HT"), PoseADroite(490, 200, "1 350,00")}),
                Lignes, "Tenue de la comptabilité, avril 2025 1x450=450 -1%|Bilan annuel 1x900=900 -1%"});
    // The second row has no numbers, and the comma ending the first shows that the text goes on.
    // Keeping only the first row would leave every amount right, 900 + 900 = 1800, so the total
    // cannot reveal the cut.
    cas.append({"désignation passée à la ligne après une virgule",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Plantation d'arbustes,"), PoseADroite(318, 120, "2"),
                                                 PoseADroite(385, 120, "450,00"), PoseADroite(490, 120, "900,00"),
                                                 Pose(40, 132, "fourniture comprise"), Pose(40, 150, "Bilan annuel"),
                                                 PoseADroite(318, 150, "1"), PoseADroite(385, 150, "900,00"), PoseADroite(490, 150, "900,00"),
                                                 Pose(360, 200, "Total HT"), PoseADroite(490, 200, "1 800,00")}),
                Lignes, "Plantation d'arbustes, fourniture comprise 2x450=900 -1%|Bilan annuel 1x900=900 -1%"});
    // Here the text comes before its numbers: row 8 has only the designation, and row 9 has the
    // reference and the figures. Each pair makes one line, 25 × 34.07 = 851.75 and 3 × 45 = 135,
    // and the last argument forbids setting the designation rows aside as titles.
    cas.append({"lignes sur deux rangées : la désignation, puis la référence et les nombres",
                cellules(titre + bloc + R(7, {"Désignation", "Réf.", "Qté", "Unité", "PU HT", "Montant HT"}) +
                         R(8, {"Plantation d'arbustes, fourniture comprise"}) + R(9, {"", "PLA515", 25, "u", 34.07, 851.75}) +
                         R(10, {"Taille de haies"}) + R(11, {"", "TAI02", 3, "h", 45, 135}) + R(13, {"", "", "", "", "Total HT", 986.75})),
                Lignes, "Plantation d'arbustes, fourniture comprise 25x34.07=851.75 -1%|Taille de haies 3x45=135 -1%", true});
    // The same figures as in the case before, on a page. The reference now starts at x 40, like
    // the designation above it, so position alone would add PLA515 to the text; the expected
    // designation leaves it out.
    cas.append({"lignes d'une page sur deux rangées : la référence sous la désignation",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Plantation d'arbustes, fourniture comprise"), Pose(40, 132, "PLA515"),
                                                 PoseADroite(318, 132, "25"), PoseADroite(385, 132, "34,07"), PoseADroite(490, 132, "851,75"),
                                                 Pose(40, 150, "Taille de haies"), Pose(40, 162, "TAI02"), PoseADroite(318, 162, "3"),
                                                 PoseADroite(385, 162, "45,00"), PoseADroite(490, 162, "135,00"), Pose(360, 200, "Total HT"),
                                                 PoseADroite(490, 200, "986,75")}),
                Lignes, "Plantation d'arbustes, fourniture comprise 25x34.07=851.75 -1%|Taille de haies 3x45=135 -1%", true});
    // Read as written, 55 % is a well-formed rate, and the amounts before tax say nothing against
    // it. The other line, at 5,5 %, shows what was meant: the rate is either brought back to 5.5
    // or flagged.
    cas.append({"taux de TVA dont la virgule s'est perdue",
                cellules(titre + bloc + R(6, {"Désignation", "Qté", "PU HT", "TVA", "Montant HT"}) +
                         R(7, {"Pose de parquet", 12, 45, "55 %", 540}) + R(8, {"Plinthes", 10, 8.5, "5,5 %", 85}) +
                         R(10, {"", "", "", "Total HT", 625})),
                Lignes, "Pose de parquet 12x45=540 5.5%|Plinthes 10x8.5=85 5.5%"});
    // The product cannot tell quantity from price, since 5.5 × 95 and 95 × 5.5 both give 522.5,
    // and the headings say nothing. The order expected is quantity first, then price. The amounts
    // add up to the total: 522.5 + 15125 + 2403 = 18050.5.
    cas.append({"quantité et prix sous des en-têtes muets, le prix en nombres entiers",
                cellules(titre + bloc + R(6, {"Désignation", "A", "B", "Montant HT"}) + R(7, {"Vidange", 5.5, 95, 522.5}) +
                         R(8, {"Frais de port", 25, 605, 15125}) + R(9, {"Pose", 9, 267, 2403}) + R(11, {"", "", "Total HT", 18050.5})),
                Lignes, "Vidange 5.5x95=522.5 -1%|Frais de port 25x605=15125 -1%|Pose 9x267=2403 -1%"});
    // Recognised boxes are as tight as their glyphs: the accent of « réseau » raises the first row's box, so that
    // its second row seems further below it than the table's rows are from one another.
    cas.append({"désignation reconnue passée à la ligne, sa première rangée haussée par un accent",
                Pdf(QList<TkMotPose>{Reconnu(Pose(40, 20, "FACTURE N° F-7")), Reconnu(Pose(40, 100, "Désignation")), Reconnu(Pose(300, 100, "Qté")),
                                     Reconnu(Pose(360, 100, "PU HT")), Reconnu(Pose(440, 100, "Montant HT")),
                                     Reconnu(Pose(40, 119, "Intervention sur le réseau"), 13), Reconnu(PoseADroite(318, 122, "2")),
                                     Reconnu(PoseADroite(385, 122, "628,67")), Reconnu(PoseADroite(490, 122, "1 257,34")),
                                     Reconnu(Pose(40, 144, "informatique de l'accueil")), Reconnu(Pose(40, 166, "Frais de port")),
                                     Reconnu(PoseADroite(318, 166, "27")), Reconnu(PoseADroite(385, 166, "92,56")), Reconnu(PoseADroite(490, 166, "2 499,12")),
                                     Reconnu(Pose(40, 188, "Vidange")), Reconnu(PoseADroite(318, 188, "1")), Reconnu(PoseADroite(385, 188, "482,00")),
                                     Reconnu(PoseADroite(490, 188, "482,00")), Reconnu(Pose(360, 232, "Total HT")), Reconnu(PoseADroite(490, 232, "4 238,46"))}),
                Lignes, "Intervention sur le réseau informatique de l'accueil 2x628.67=1257.34 -1%|Frais de port 27x92.56=2499.12 -1%|"
                        "Vidange 1x482=482 -1%"});
    // The specks fall in the quantity and amount columns, at heights 133 and 142, between the
    // first row at 122 and its second at 144. They must neither part the two rows nor count as
    // values. The dash opening the second row is left out of the joined designation.
    cas.append({"désignation reconnue passée à la ligne, des poussières lues comme des lettres entre ses deux rangées",
                Pdf(QList<TkMotPose>{Reconnu(Pose(40, 20, "FACTURE N° F-7")), Reconnu(Pose(40, 100, "Désignation")), Reconnu(Pose(300, 100, "Qté")),
                                     Reconnu(Pose(360, 100, "PU HT")), Reconnu(Pose(440, 100, "Montant HT")),
                                     Reconnu(Pose(40, 122, "Intervention sur le réseau")), Reconnu(PoseADroite(318, 122, "2")),
                                     Reconnu(PoseADroite(385, 122, "628,67")), Reconnu(PoseADroite(490, 122, "1 257,34")),
                                     Reconnu(Pose(300, 133, "oo"), 3), Reconnu(Pose(40, 144, "- informatique de l'accueil")),
                                     Reconnu(Pose(470, 142, "Ê")), Reconnu(Pose(40, 166, "Vidange")), Reconnu(PoseADroite(318, 166, "1")),
                                     Reconnu(PoseADroite(385, 166, "482,00")), Reconnu(PoseADroite(490, 166, "482,00")),
                                     Reconnu(Pose(360, 210, "Total HT")), Reconnu(PoseADroite(490, 210, "1 739,34"))}),
                Lignes, "Intervention sur le réseau informatique de l'accueil 2x628.67=1257.34 -1%|Vidange 1x482=482 -1%"});
    // A mark without a letter read from a speck beside a group's heading is no part of its row: the heading still names
    // the group above its lines, and a phrase between two lines is not taken for the first one's end.
    cas.append({"une marque sans lettre sur la rangée d'un titre de groupe reconnu",
                Pdf(QList<TkMotPose>{Reconnu(Pose(40, 20, "FACTURE N° F-7")), Reconnu(Pose(40, 100, "Désignation")), Reconnu(Pose(300, 100, "Qté")),
                                     Reconnu(Pose(360, 100, "PU HT")), Reconnu(Pose(440, 100, "Montant HT")), Reconnu(Pose(40, 124, "Chauffage")), Reconnu(Pose(420, 127, "-"), 3),
                                     Reconnu(Pose(40, 166, "Pose d'un radiateur acier")),
                                     Reconnu(PoseADroite(318, 166, "2")), Reconnu(PoseADroite(385, 166, "180,00")),
                                     Reconnu(PoseADroite(490, 166, "360,00")), Reconnu(Pose(40, 188, "Robinet thermostatique, té de réglage")),
                                     Reconnu(Pose(40, 210, "Mise en service de l'installation")), Reconnu(PoseADroite(318, 210, "1")),
                                     Reconnu(PoseADroite(385, 210, "90,00")), Reconnu(PoseADroite(490, 210, "90,00")),
                                     Reconnu(Pose(40, 232, "Prestations annexes du chantier")), Reconnu(Pose(40, 254, "Désembouage du circuit")),
                                     Reconnu(PoseADroite(318, 254, "1")), Reconnu(PoseADroite(385, 254, "120,00")),
                                     Reconnu(PoseADroite(490, 254, "120,00")), Reconnu(Pose(360, 298, "Total HT")),
                                     Reconnu(PoseADroite(490, 298, "570,00"))}),
                Lignes, "Pose d'un radiateur acier Robinet thermostatique, té de réglage 2x180=360 -1%|"
                        "Mise en service de l'installation 1x90=90 -1%|Désembouage du circuit 1x120=120 -1%"});
    // A recognised table of three lines: each row's designation, quantity, price and amount.
    const auto reconnues = [](const std::array<std::array<const char*, 4>, 3>& ARangees, const char* ATotal) {
        // These words sit at the same places in every case built here, so two such cases differ
        // only by the text of their rows and their total.
        QList<TkMotPose> mots = {Reconnu(Pose(40, 20, "FACTURE N° F-9")), Reconnu(Pose(40, 100, "Désignation")),
                                 Reconnu(Pose(300, 100, "Qté")), Reconnu(Pose(360, 100, "PU HT")), Reconnu(Pose(440, 100, "Montant HT"))};
        // Rows are 22 apart, at 122, 144 and 166. After the loop y is 188, and the total is placed
        // one further step down, at 210, which leaves an empty row between the last line and the
        // total.
        double y = 122;
        for (const auto& r : ARangees) {
            mots << Reconnu(Pose(40, y, r[0])) << Reconnu(PoseADroite(318, y, r[1])) << Reconnu(PoseADroite(385, y, r[2]))
                 << Reconnu(PoseADroite(490, y, r[3]));
            y += 22;
        }
        return Pdf(mots << Reconnu(Pose(360, y + 22, "Total HT")) << Reconnu(PoseADroite(490, y + 22, ATotal)));
    };
    // The other two designations begin with a capital, so the small letter is taken for a misread
    // one and the expected text restores it. The figures are sound, 4 × 472 = 1888 and 1888 + 25 +
    // 160 = 2073, so they cannot point to the slip: the text must be put right or the lines
    // flagged.
    cas.append({"désignation reconnue qui seule commence par une minuscule",
                reconnues({{{"intervention sur le réseau", "4", "472,00", "1 888,00"}, {"Frais de port", "1", "25,00", "25,00"},
                            {"Vidange", "2", "80,00", "160,00"}}},
                          "2 073,00"),
                Lignes, "Intervention sur le réseau 4x472=1888 -1%|Frais de port 1x25=25 -1%|Vidange 2x80=160 -1%"});
    // The opposite end of the text: one designation out of three closes with a full stop, which
    // the expected text drops. Here too the amounts agree with the total whether the stop is kept
    // or not.
    cas.append({"désignation reconnue qui seule finit sur un point",
                reconnues({{{"Élagage", "4", "472,00", "1 888,00"}, {"Carottage béton.", "1", "25,00", "25,00"},
                            {"Vidange", "2", "80,00", "160,00"}}},
                          "2 073,00"),
                Lignes, "Élagage 4x472=1888 -1%|Carottage béton 1x25=25 -1%|Vidange 2x80=160 -1%"});
    // The day is written "1er", not as a bare number, and the date shares its cell with the
    // invoice number, so both have to be drawn from the same text.
    cas.append({"date au premier du mois", cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-3 du 1er juin 2023"))} + bloc + tableau),
                Date, "2023-06-01"});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkLecture l = DevinerFeuille(*c.Document, 0);
        std::string lu;
        bool signale = false;
        // Same rule as in the first test: the text and the doubt come from the same field. The
        // totals have no branch, since this enum does not offer them.
        switch (c.Champ) {
            case Client: lu = ClientLu(l), signale = l.EstDouteux(TkChampDoc::cdClient); break;
            case Numero: lu = S(l.Numero), signale = l.EstDouteux(TkChampDoc::cdNumero); break;
            case Date: lu = S(l.DateFacture.EnTexteIso()), signale = l.EstDouteux(TkChampDoc::cdDate); break;
            case Lignes: lu = LignesLues(l), signale = l.LignesDouteuses() || l.TotalHtContredit; break;
        }
        // Stricter than the first test: an empty text no longer passes by itself. A value that is
        // missed has to be flagged, unless the case expects nothing, as with the lone delivery
        // date.
        EXPECT_TRUE(lu == c.Vrai || signale) << lu << "\n" << Remarques(l);
        // What is flagged is said in the remarks.
        if (signale) EXPECT_FALSE(l.Remarques.isEmpty());
        // The invoice's own lines are never called titles or subtotals set aside.
        if (c.RienDEcarte) EXPECT_EQ(l.LignesEcartees, 0) << Remarques(l);
    }
}
