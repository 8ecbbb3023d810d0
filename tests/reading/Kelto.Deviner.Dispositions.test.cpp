// Layouts the guessing was not written for: every value read right, or
// flagged; a line without VAT, and the client and number in their cells.
#include "DevinerTests.h"

// ---- Layouts the guessing was not written for: every value read right, or flagged ----

TEST(Entree, DispositionsJamaisVues) {
    // The three helpers are stored as the same std::function type so that a case can carry
    // whichever one it needs. As the expected strings show, lines come out as designation,
    // quantity x price=amount and rate, with -1% where no rate was read. Client lines are joined
    // by a bar. Totals run without VAT, VAT, with VAT, with a dash for a missing one, as in "300 -
    // 360".
    const std::function<std::string(const TkLecture&)> lignes = LignesLues, client = ClientLu, totaux = TotauxLus;
    // Joins the VAT rows and the totals in one string, so a breakdown case checks both at once. In
    // "20:108@D11" 20 is the rate, 108 its VAT and D11 the cell the amount was taken from. No
    // separator is added here, so the space before the totals has to come from Tvas.
    const std::function<std::string(const TkLecture&)> tva = [](const TkLecture& l) { return Tvas(l.Tva) + TotauxLus(l); };
    // Shared by the cases that change only how the rate is headed or written: 12 x 45 = 540 at 20
    // % and 10 x 8.5 = 85 at 10 %, 625 in all. The figures must stay those of the rows built in
    // colonneTva, or every case that uses this string fails.
    const std::string deuxLignes = "Pose de parquet 12x45=540 20%|Plinthes 10x8.5=85 10%";
    // Builds the same two-line invoice each time, with only the heading of the fourth column and
    // its two cells left open. The rates are TkValeurCase so that a case can pass a number (20), a
    // text ("20 %", "20,00") or a letter that is no rate at all ("A").
    const auto colonneTva = [](const char* AEnTete, TkValeurCase ATaux1, TkValeurCase ATaux2) {
        // The rate column sits between the unit price and the amount, so a reading that misplaced
        // it would also disturb the amounts. Quantity x price agrees with the amount on both rows,
        // which leaves the rate as the one thing in question.
        return Facture({"Désignation", "Qté", "PU HT", AEnTete, "Montant HT"}, {"Pose de parquet", 12, 45, ATaux1, 540},
                       {"Plinthes", 10, 8.5, ATaux2, 85}, kTotaux);
    };
    // Puts a VAT breakdown under the two lines: headings on row 10, one rate on each of rows 11
    // and 12. The default total with VAT is 540 + 85 + 108 + 8.5 = 741.5. A case that changes the
    // VAT amounts must pass its own total: with 100 and 12.5 it is 625 + 112.5 = 737.5.
    const auto ventilation = [](const QList<TkValeurCase>& AEnTete, const QList<TkValeurCase>& A20,
                                const QList<TkValeurCase>& A10, double ATtc = 741.5) {
        // Only the total with VAT is printed, on row 14. The 625 without VAT and the 116.5 of VAT
        // that the cases expect stand nowhere in the sheet, so the reading has to work them out:
        // 540 + 85 and 108 + 8.5. Each breakdown row gives its VAT in the fourth column, hence D11
        // and D12 in the expected text.
        return Facture({"Désignation", "Qté", "PU HT", "Montant HT", "TVA"}, {"Pose de parquet", 12, 45, 540, "20 %"},
                       {"Plinthes", 10, 8.5, 85, "10 %"}, R(10, AEnTete) + R(11, A20) + R(12, A10) + R(14, {"", "", "Total TTC", ATtc}));
    };
    // One row of the table: a document, the view of its reading to compare, and the text that view
    // must give. Sheets of cells and PDF pages share this type, so a single loop checks both
    // kinds.
    struct Cas {
        const char* Nom;
        // Held by shared pointer because the list is filled from copies of its initialisers:
        // copying a case then copies a pointer and not the document.
        std::shared_ptr<TkDocumentLu> Document;
        // Chooses which part of the reading the case is about. The other parts are not compared,
        // so a case on the client says nothing of the lines or totals that were read from the same
        // document.
        std::function<std::string(const TkLecture&)> Lu;
        // Compared as a whole string, so a line too many, a line missing or a different order
        // fails as surely as a wrong figure. An empty string is a real expectation: it demands
        // that no client be read, as when the only address is the seller's.
        std::string Attendu;
        QString Remarque;  // a remark the reading must give besides, if any
    };
    // Turns a list of cells into a document with a single sheet, which is why the loop below can
    // read index 0. The document is allocated here and handed over by shared pointer, as it must
    // outlive this call and stay alive in the table until its case is run.
    const auto cellules = [](const QList<TkCase>& ACases) {
        auto d = std::make_shared<TkDocumentLu>();
        Feuille(*d, QStringLiteral("Facture"), ACases);
        return d;
    };
    // The quantity cases follow from the figures. With the cell empty, 540 / 45 gives a whole 12,
    // which is taken and remarked on. With "l2" and 541, 541 / 45 is about 12.02, so 1 x 541 is
    // put instead, also with a remark. In the same sheet 8.5 / 8.5 gives 1, and that line is not
    // counted in the remark. With 8, 24 and 72 all read, 8 x 24 is 192, so quantity and amount are
    // kept and the price becomes 72 / 8 = 9.
    const QList<Cas> cas = {
        // The VAT column under an abbreviation, a code or a bare sign.
        {"colonne %", cellules(colonneTva("%", 20, 10)), lignes, deuxLignes, {}},
        {"colonne T.V.A. %", cellules(colonneTva("T.V.A. %", "20 %", "10 %")), lignes, deuxLignes, {}},
        {"colonne Tx", cellules(colonneTva("Tx", 20, 10)), lignes, deuxLignes, {}},
        {"colonne Code des taux", cellules(colonneTva("Code", "20,00", "10,00")), lignes, deuxLignes, {}},
        {"une colonne Code qui renvoie à une légende n'est pas un taux", cellules(colonneTva("Code", "A", "B")), lignes,
         "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%", {}},
        // VAT breakdowns under other headings: one row per rate, never their sum without a rate.
        {"ventilation Taux, Base HT, Montant TVA",
         cellules(ventilation({"", "Taux", "Base HT", "Montant TVA"}, {"", "20 %", 540, 108}, {"", "10 %", 85, 8.5})), tva,
         "20:108@D11 10:8.5@D12 625 116.5 741.5", {}},
        {"ventilation dont la colonne TVA porte les taux",
         cellules(ventilation({"", "TVA", "Base", "Montant"}, {"", 20, 540, 108}, {"", 10, 85, 8.5})), tva,
         "20:108@D11 10:8.5@D12 625 116.5 741.5", {}},
        {"ventilation Code, Taux, HT, TVA",
         cellules(ventilation({"Code", "Taux", "HT", "TVA"}, {"1", "20,00", 540, 108}, {"2", "10,00", 85, 8.5})), tva,
         "20:108@D11 10:8.5@D12 625 116.5 741.5", {}},
        {"ventilation dont les bases contredisent les lignes",
         cellules(ventilation({"", "Taux", "Base HT", "Montant TVA"}, {"", "20 %", 500, 100}, {"", "10 %", 125, 12.5}, 737.5)),
         tva, "20:100@D11 10:12.5@D12 625 112.5 737.5",
         QStringLiteral("Les lignes à 20 % font 540,00 HT, le tableau de TVA dit 500,00 pour ce taux : vérifiez les lignes et leurs "
                        "taux.")},
        // Numbers that are not what they seem.
        {"un Total HT d'en-tête de colonne n'est pas le total du document",
         cellules({T(1, 1, QStringLiteral("FACTURE N° 9")), T(5, 1, QStringLiteral("Intervention")), T(5, 2, QStringLiteral("Durée")),
                   T(5, 3, QStringLiteral("Total HT")), T(6, 1, QStringLiteral("Réglage")), N(6, 2, 2), N(6, 3, 150),
                   T(7, 1, QStringLiteral("Contrôle")), N(7, 2, 1), N(7, 3, 150), T(9, 2, QStringLiteral("Total HT")), N(9, 3, 300),
                   T(10, 2, QStringLiteral("Total TTC")), N(10, 3, 360)}),
         totaux, "300 - 360", {}},
        {"note d'honoraires : Nb et Taux horaire",
         cellules({T(1, 1, QStringLiteral("Note d'honoraires n° 31")), T(5, 1, QStringLiteral("Prestation")), T(5, 2, QStringLiteral("Nb")),
                   T(5, 3, QStringLiteral("Taux horaire")), T(5, 4, QStringLiteral("Montant")), T(6, 1, QStringLiteral("Consultation")),
                   N(6, 2, 3), N(6, 3, 80), N(6, 4, 240), T(7, 1, QStringLiteral("Rédaction d'acte")), N(7, 2, 2), N(7, 3, 120),
                   N(7, 4, 240)}),
         lignes, "Consultation 3x80=240 -1%|Rédaction d'acte 2x120=240 -1%", {}},
        {"note d'honoraires : Qté. et Tarif",
         cellules({T(1, 1, QStringLiteral("Note d'honoraires n° 32")), T(5, 1, QStringLiteral("Libellé")), T(5, 2, QStringLiteral("Qté.")),
                   T(5, 3, QStringLiteral("Tarif")), T(5, 4, QStringLiteral("Total")), T(6, 1, QStringLiteral("Consultation")),
                   N(6, 2, 3), N(6, 3, 80), N(6, 4, 240)}),
         lignes, "Consultation 3x80=240 -1%", {}},
        {"quantité et prix joints en un nombre",
         cellules(Facture({"Désignation", "Qté", "PU HT", "Montant HT"}, {"Parquet", "", 265.9, 531.8}, {"Plinthes", 10, 8.5, 85},
                          {N(7, 3, 2265.9, QStringLiteral("2 265,90"))})),
         lignes, "Parquet 2x265.9=531.8 -1%|Plinthes 10x8.5=85 -1%", {}},
        // A quantity cell left empty or unreadable (recognition drops a digit standing alone): never a silent 1.
        {"quantité perdue, déduite du montant et du prix",
         cellules(Facture({"Désignation", "Qté", "PU HT", "Montant HT"}, {"Pose de parquet", "", 45, 540}, {"Plinthes", 10, 8.5, 85}, {})),
         lignes, "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%",
         QStringLiteral("La quantité de 1 ligne n'a pas été lue (« Pose de parquet ») : elle est le montant divisé par le prix "
                        "unitaire, vérifiez-la.")},
        {"quantité et prix perdus",
         cellules(Facture({"Désignation", "Qté", "PU HT", "Montant HT"}, {"Pose de parquet", "", "", 540}, {"Plinthes", 10, 8.5, 85}, {})),
         lignes, "Pose de parquet 1x540=540 -1%|Plinthes 10x8.5=85 -1%",
         QStringLiteral("La quantité de 1 ligne n'a pas été lue (« Pose de parquet ») : 1 est posé, vérifiez-la.")},
        {"quantité illisible que le montant ne confirme pas",
         cellules(Facture({"Désignation", "Qté", "PU HT", "Montant HT"}, {"Pose de parquet", "l2", 45, 541}, {"Plinthes", "", 8.5, 8.5}, {})),
         lignes, "Pose de parquet 1x541=541 -1%|Plinthes 1x8.5=8.5 -1%",
         QStringLiteral("La quantité de 1 ligne n'a pas été lue (« Pose de parquet ») : 1 est posé, vérifiez-la.")},
        {"une quantité mal lue que le prix et le montant contredisent",
         cellules(Facture({"Désignation", "Qté", "PU HT", "Montant HT"}, {"Pose de parquet", 8, 24, 72}, {"Plinthes", 10, 8.5, 85}, {})),
         lignes, "Pose de parquet 8x9=72 -1%|Plinthes 10x8.5=85 -1%",
         QStringLiteral("1 ligne n'a pas pour montant sa quantité × son prix unitaire lus (« Pose de parquet ») : son prix retenu est "
                        "le montant divisé par la quantité (une remise, ou un chiffre mal lu ?), vérifiez-la.")},
        // Headings lost while the rows keep their numbers: never 1 x the amount without a word.
        {"une quantité sans en-tête et pas de prix",
         cellules(Facture({"Désignation", "", "TVA", "Montant HT"}, {"Pose de parquet", 12, "20 %", 540},
                          {"Plinthes", 10, "10 %", 85}, {})),
         lignes, "Pose de parquet 1x540=540 20%|Plinthes 1x85=85 10%",
         QStringLiteral("Les quantités de 2 lignes n'ont pas été lues (« Pose de parquet », « Plinthes ») : 1 est posé, "
                        "vérifiez-les.")},
        {"un prix sans colonne de quantité",
         cellules(Facture({"Désignation", "PU HT", "TVA", "Montant HT"}, {"Pose de parquet", 45, "20 %", 540},
                          {"Plinthes", 85, "10 %", 85}, {})),
         lignes, "Pose de parquet 12x45=540 20%|Plinthes 1x85=85 10%",
         QStringLiteral("La quantité de 1 ligne n'a pas été lue (« Pose de parquet ») : elle est le montant divisé par le prix "
                        "unitaire, vérifiez-la.")},
        // A title alone on its row is no designation of the figures below when a label stands beside them.
        {"récapitulatif de TVA puis un total sous une étiquette hors des totaux connus",
         cellules({T(1, 1, QStringLiteral("FACTURE N° F-12")), T(5, 1, QStringLiteral("Désignation")), T(5, 2, QStringLiteral("Qté")),
                   T(5, 3, QStringLiteral("PU HT")), T(5, 4, QStringLiteral("Montant HT")), T(6, 1, QStringLiteral("Pose")), N(6, 2, 2),
                   N(6, 3, 150), N(6, 4, 300), T(8, 1, QStringLiteral("Récapitulatif TVA")), T(9, 1, QStringLiteral("300,00 60,00")),
                   T(10, 3, QStringLiteral("Montant net HT")), N(10, 4, 300)}),
         lignes, "Pose 2x150=300 -1%", {}},
        {"un titre seul puis un total sous une étiquette hors des totaux connus",
         cellules({T(1, 1, QStringLiteral("FACTURE N° F-12")), T(5, 1, QStringLiteral("Désignation")), T(5, 2, QStringLiteral("Qté")),
                   T(5, 3, QStringLiteral("PU HT")), T(5, 4, QStringLiteral("Montant HT")), T(6, 1, QStringLiteral("Pose")), N(6, 2, 2),
                   N(6, 3, 150), N(6, 4, 300), T(8, 1, QStringLiteral("Conditions particulières")),
                   T(9, 3, QStringLiteral("Montant net HT")), N(9, 4, 300)}),
         lignes, "Pose 2x150=300 -1%", {}},
        // The client block.
        {"Client livré :", cellules(AvecClient({T(3, 4, QStringLiteral("Client livré :")), T(4, 4, QStringLiteral("SARL Dupont")),
                                                T(5, 4, QStringLiteral("4 avenue Foch")), T(6, 4, QStringLiteral("75008 Paris"))})),
         client, "SARL Dupont|4 avenue Foch|75008 Paris", {}},
        {"Facturé à : sur la même case",
         cellules(AvecClient({T(3, 4, QStringLiteral("Facturé à : Boulangerie Morel")), T(4, 4, QStringLiteral("3 place du Marché")),
                              T(5, 4, QStringLiteral("69002 Lyon"))})),
         client, "Boulangerie Morel", {}},
        {"Adressé à :", cellules(AvecClient({T(3, 4, QStringLiteral("Adressé à :")), T(4, 4, QStringLiteral("Mme Claire Petit")),
                                             T(5, 4, QStringLiteral("8 place Bellecour")), T(6, 4, QStringLiteral("69006 Lyon"))})),
         client, "Mme Claire Petit|8 place Bellecour|69006 Lyon", {}},
        {"étiquette coupée par la reconnaissance au-dessus du bloc",
         cellules(AvecClient({T(1, 1, QStringLiteral("Conseil Morel SAS")), T(2, 1, QStringLiteral("9 rue des Lilas")),
                              T(3, 1, QStringLiteral("21000 Dijon")), T(3, 4, QStringLiteral("Adressé")), T(4, 5, QStringLiteral("à :")), T(5, 4, QStringLiteral("EURL Garnier")),
                              T(6, 4, QStringLiteral("109 avenue Foch")), T(7, 4, QStringLiteral("69007 Lyon"))})),
         client, "EURL Garnier|109 avenue Foch|69007 Lyon", {}},
        {"étiquette seule, le titre à sa droite",
         cellules(AvecClient({T(3, 1, QStringLiteral("Client :")), T(3, 3, QStringLiteral("FACTURE N° F-12")),
                              T(4, 1, QStringLiteral("SARL Dupont")), T(5, 1, QStringLiteral("4 avenue Foch")),
                              T(6, 1, QStringLiteral("75008 Paris"))})),
         client, "SARL Dupont|4 avenue Foch|75008 Paris", {}},
        {"la remontée depuis le code postal ne passe pas dans les contacts du vendeur",
         cellules(AvecClient({T(1, 1, QStringLiteral("contact@lumen.example")), T(2, 1, QStringLiteral("01 23 45 67 89")),
                              T(4, 1, QStringLiteral("SARL Dupont")), T(5, 1, QStringLiteral("4 avenue Foch")),
                              T(6, 1, QStringLiteral("75008 Paris"))})),
         client, "SARL Dupont|4 avenue Foch|75008 Paris", {}},
        {"un site n'est pas une ligne du client",
         cellules(AvecClient({T(2, 1, QStringLiteral("lumen-atelier.fr")), T(4, 1, QStringLiteral("SARL Dupont")),
                              T(5, 1, QStringLiteral("75008 Paris"))})),
         client, "SARL Dupont|75008 Paris", {}},
        {"l'en-tête de lettre seul est le vendeur",
         cellules(AvecClient({T(1, 1, QStringLiteral("Atelier Lumen")), T(2, 1, QStringLiteral("12 rue Neuve")),
                              T(3, 1, QStringLiteral("75011 Paris")), T(5, 1, QStringLiteral("FACTURE N° 3"))})),
         client, "", {}},
        {"un téléphone sous le client le coupe",
         cellules(AvecClient({T(3, 4, QStringLiteral("Client :")), T(3, 5, QStringLiteral("SARL Dupont")),
                              T(4, 5, QStringLiteral("4 avenue Foch")), T(5, 5, QStringLiteral("75008 Paris")),
                              T(6, 5, QStringLiteral("Tél. 01 45 67 89 10"))})),
         client, "SARL Dupont|4 avenue Foch|75008 Paris", {}},
        {"un montant sous le client le coupe",
         cellules(AvecClient({T(3, 4, QStringLiteral("Client :")), T(3, 5, QStringLiteral("SARL Dupont")),
                              T(4, 5, QStringLiteral("75008 Paris")), T(5, 5, QStringLiteral("Montant dû : 360,00 €"))})),
         client, "SARL Dupont|75008 Paris", {}},
        {"le bloc qui porte le nom de l'en-tête de lettre est le vendeur",
         cellules(AvecClient({T(1, 1, QStringLiteral("Atelier Lumen")), T(2, 1, QStringLiteral("12 rue Neuve")),
                              T(3, 1, QStringLiteral("75011 Paris")), T(5, 4, QStringLiteral("Client :")),
                              T(5, 5, QStringLiteral("Atelier Lumen")), T(6, 5, QStringLiteral("75011 Paris"))})),
         client, "",
         QStringLiteral("Le texte lu comme client (« Atelier Lumen · 75011 Paris ») n'est pas celui d'un client : le client est "
                        "laissé vide.")},
        // PDF tables.
        {"désignation sur deux lignes d'une page",
         Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Pose de parquet chêne"), PoseADroite(318, 120, "12"),
                                          PoseADroite(385, 120, "45,00"), PoseADroite(490, 120, "540,00"),
                                          Pose(40, 132, "massif, finition vernie"), Pose(40, 150, "Plinthes"),
                                          PoseADroite(318, 150, "10"), PoseADroite(385, 150, "8,50"), PoseADroite(490, 150, "85,00"),
                                          Pose(360, 200, "Total HT"), PoseADroite(490, 200, "625,00")}),
         lignes, "Pose de parquet chêne massif, finition vernie 12x45=540 -1%|Plinthes 10x8.5=85 -1%", {}},
        {"une colonne de référence avant la désignation",
         Pdf({Pose(40, 20, "FACTURE N° F-8"), Pose(40, 100, "Réf."), Pose(75, 100, "Désignation"), Pose(300, 100, "Qté"),
              Pose(360, 100, "PU HT"), Pose(440, 100, "Montant HT"), Pose(40, 120, "PQ-12"), Pose(75, 120, "Pose de parquet"),
              PoseADroite(318, 120, "12"), PoseADroite(385, 120, "45,00"), PoseADroite(490, 120, "540,00"), Pose(40, 132, "PL-3"),
              Pose(75, 132, "Plinthes"), PoseADroite(318, 132, "10"), PoseADroite(385, 132, "8,50"),
              PoseADroite(490, 132, "85,00")}),
         lignes, "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%", {}},
        {"une référence collée à la désignation",
         Pdf({Pose(40, 20, "FACTURE N° F-9"), Pose(40, 100, "Réf."), Pose(68, 100, "Désignation"), Pose(300, 100, "Qté"),
              Pose(360, 100, "PU HT"), Pose(440, 100, "Montant HT"), Pose(40, 120, "PQ-12"), Pose(68, 120, "Pose de parquet"),
              PoseADroite(318, 120, "12"), PoseADroite(385, 120, "45,00"), PoseADroite(490, 120, "540,00"), Pose(40, 132, "PL-3"),
              Pose(68, 132, "Plinthes"), PoseADroite(318, 132, "10"), PoseADroite(385, 132, "8,50"),
              PoseADroite(490, 132, "85,00")}),
         lignes, "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%", {}},
        {"des valeurs poussées au taquet de tabulation suivant par une longue désignation",
         Pdf({Pose(40, 20, "FACTURE N° F-10"), Pose(40, 100, "Désignation"), Pose(110, 100, "Qté"), Pose(180, 100, "PU HT"),
              Pose(250, 100, "Montant HT"), Pose(40, 120, "Pose de parquet en chêne massif"), Pose(250, 120, "12"),
              Pose(320, 120, "45,00"), Pose(390, 120, "540,00"), Pose(40, 132, "Plinthes en chêne massif vernies"),
              Pose(250, 132, "10"), Pose(320, 132, "8,50"), Pose(390, 132, "85,00")}),
         lignes, "Pose de parquet en chêne massif 12x45=540 -1%|Plinthes en chêne massif vernies 10x8.5=85 -1%", {}},
        {"un titre de section sous une ligne n'en est pas la suite",
         Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Pose de parquet"), PoseADroite(318, 120, "12"),
                                          PoseADroite(385, 120, "45,00"), PoseADroite(490, 120, "540,00"),
                                          Pose(40, 132, "FINITIONS"), Pose(40, 144, "Plinthes"), PoseADroite(318, 144, "10"),
                                          PoseADroite(385, 144, "8,50"), PoseADroite(490, 144, "85,00")}),
         lignes, "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%", {}},
        {"une glose entre parenthèses sous une ligne qu'une autre suit en est la fin",
         Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Bulletins de paie et déclarations"), PoseADroite(318, 120, "12"),
                                          PoseADroite(385, 120, "25,00"), PoseADroite(490, 120, "300,00"), Pose(40, 132, "(URSSAF)"),
                                          Pose(40, 144, "Tenue du journal"), PoseADroite(318, 144, "1"),
                                          PoseADroite(385, 144, "80,00"), PoseADroite(490, 144, "80,00"),
                                          Pose(360, 200, "Total HT"), PoseADroite(490, 200, "380,00")}),
         lignes, "Bulletins de paie et déclarations (URSSAF) 12x25=300 -1%|Tenue du journal 1x80=80 -1%", {}},
        // The producer drew the cited amount's thousands as a run of its own: the row stays the line's second.
        {"le montant d'un devis cité sous une ligne d'acompte en est la fin",
         Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Acompte de 40 % à la commande"), PoseADroite(318, 120, "1"),
                                          PoseADroite(385, 120, "1 740,00"), PoseADroite(490, 120, "1 740,00"),
                                          Pose(40, 132, "selon devis D-88 d'un montant de 4"), Pose(212, 132, "350,00 €"),
                                          Pose(254, 132, "HT"),
                                          Pose(360, 200, "Total HT"), PoseADroite(490, 200, "1 740,00")}),
         lignes, "Acompte de 40 % à la commande selon devis D-88 d'un montant de 4 350,00 € HT 1x1740=1740 -1%", {}},
        {"une glose entre parenthèses sous la dernière ligne en est la fin",
         Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Tenue du journal"), PoseADroite(318, 120, "1"),
                                          PoseADroite(385, 120, "80,00"), PoseADroite(490, 120, "80,00"),
                                          Pose(40, 132, "Frais de greffe"), PoseADroite(318, 132, "1"),
                                          PoseADroite(385, 132, "12,50"), PoseADroite(490, 132, "12,50"), Pose(40, 144, "(débours)"),
                                          Pose(360, 200, "Total HT"), PoseADroite(490, 200, "92,50")}),
         lignes, "Tenue du journal 1x80=80 -1%|Frais de greffe (débours) 1x12.5=12.5 -1%", {}},
    };
    // Every case goes through the same steps, so a new layout needs only a new entry in the table.
    // The checks inside are EXPECT and not ASSERT: a layout that fails does not stop the ones
    // after it from being tried.
    for (const Cas& c : cas) {
        // All the cases fail on the same source lines, so without the name in the trace a failure
        // would not tell which layout it came from.
        SCOPED_TRACE(c.Nom);
        const TkLecture l = DevinerFeuille(*c.Document, 0);
        // The remarks are printed when the comparison fails, because they often tell what the
        // reading doubted or replaced, which the bare difference between two strings does not.
        EXPECT_EQ(c.Lu(l), c.Attendu) << Remarques(l);
        // An empty remark means that none is required, not that none may be given. A case whose
        // reading gains an extra remark still passes, so the absence of a remark has to be tested
        // in another way.
        if (!c.Remarque.isEmpty()) {
            // The list must hold the exact sentence, figures and quoted designations included, so
            // a change of wording has to be made here too. In the breakdown that contradicts the
            // lines, the bases 500 and 125 still add up to 625, as 540 and 85 do. The total cannot
            // show the mismatch; only the comparison rate by rate can, and the remark gives both
            // 540,00 and 500,00.
            EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
        }
    }
}

// A rate cell that says the line bears no VAT reads as 0 %, never as a rate to suppose, with the reason the document
// prints about it (else the one its words give); a figure beside the words is no such mention.
TEST(Entree, UneLigneSansTvaGardeSonMotif) {
    // Expected back word for word as the reason, article included. The PDF further down spells the
    // same sentence out again and is compared with this string, so the two texts must be changed
    // together.
    const QString pied = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    // Only the second line's rate cell and the foot vary. The totals fit a second line without
    // VAT: 100 + 24 = 124, VAT is 20 % of the first 100 only, thus 20, and 144 is the total. They
    // stay the same even for the cells that are no such mention, so "5,5 % exo." must remain
    // unread although the totals would agree with 0.
    const auto facture = [](const char* ATaux, const QList<TkCase>& APied) {
        // Each cell carries its own row and column, so the foot can come first in the list and
        // still stand on row 15, below the totals of rows 10 to 12.
        return Facture({"Désignation", "Qté", "PU HT", "TVA", "Montant HT"}, {"Transport frigorifique", 1, 100, "20 %", 100},
                       {"Débours péage", 1, 24, ATaux, 24},
                       APied + QList<TkCase>{T(10, 4, QStringLiteral("Total HT")), N(10, 5, 124), T(11, 4, QStringLiteral("TVA 20 %")),
                                             N(11, 5, 20), T(12, 4, QStringLiteral("Total TTC")), N(12, 5, 144)});
    };
    // The first six cells say that the line bears no VAT, in words, by an abbreviation or by a
    // bare zero. The last two do not: one has a rate other than zero beside the word, the other
    // only points to a note.
    const struct {
        const char* Taux;
        // With the foot, the printed sentence must win over the reason that the cell's own words
        // would give. Without it, the cell is all there is: "Hors champ" and "HC" lead to one
        // reason, "Exonéré" and "0,00 %" to the other.
        bool AvecPied;
        // "0" is a rate that was read, "-1" stands for no rate read. The two must not be mixed up,
        // since a zero states that the line bears no VAT while -1 leaves the question open.
        const char* Lu;  // the second line's rate
        // Empty where the cell is not accepted as a mention: no reason may then be given, even
        // though the word "exo." is there.
        QString Motif;
    } cas[] = {
        {"0 % exo.", true, "0", pied},
        {"Néant", true, "0", pied},
        {"Exonéré", false, "0", QStringLiteral("Exonération de TVA")},
        {"Hors champ", false, "0", QStringLiteral("Hors champ de TVA")},
        {"HC", false, "0", QStringLiteral("Hors champ de TVA")},
        {"0,00 %", false, "0", QStringLiteral("Exonération de TVA")},
        {"5,5 % exo.", false, "-1", QString()},
        {"Voir note", false, "-1", QString()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Taux);
        // A new document for each case, so that index 0 is the sheet just built and no foot is
        // left over from the case before.
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), facture(c.Taux, c.AvecPied ? QList<TkCase>{T(15, 1, pied)} : QList<TkCase>{}));
        const TkLecture l = DevinerFeuille(d, 0);
        // ASSERT here because the checks below index both lines, and going on with fewer would
        // read past the end of the list. It leaves the whole test, so the cases that follow are
        // not run either.
        ASSERT_EQ(l.Lignes.size(), 2);
        // The mention belongs to one line only: the transport line must keep its 20 % beside an
        // exempt one, and not be drawn to 0 by the foot sentence.
        EXPECT_EQ(l.Lignes[0].TauxTva, 20);
        // Compared as text so that the table can hold "0" and "-1" as they are shown on failure.
        EXPECT_EQ(QString::number(l.Lignes[1].TauxTva).toStdString(), c.Lu);
        // Holds for all the cells, the unread ones too: a rate left at -1 is reported as missing
        // by its value, and is not flagged as doubtful on top of that.
        EXPECT_FALSE(l.Lignes[1].TauxDouteux);
        EXPECT_EQ(S(l.MotifExoneration), S(c.Motif));
        // A bare figure says nothing of why: that reason is the reading's own.
        EXPECT_EQ(l.MotifSuppose, QLatin1String(c.Taux) == QLatin1String("0,00 %"));
    }
    // The same in a PDF's text layer, the rate's words in their own run.
    for (const char* taux : {"0 % exo.", "Néant"}) {
        SCOPED_TRACE(taux);
        // Words that share a second coordinate form a row: headings at 100, lines at 120 and 140,
        // totals from 180 to 220, foot at 260. The labels of the totals start at 370, exactly
        // where the VAT heading and the rates do, so position alone does not tell a rate from a
        // label such as "Total HT".
        const auto pdf = Pdf({Pose(40, 20, "FACTURE N° F-7"), Pose(40, 100, "Désignation"), Pose(250, 100, "Qté"),
                              Pose(300, 100, "PU HT"), Pose(370, 100, "TVA"), Pose(440, 100, "Montant HT"),
                              Pose(40, 120, "Transport frigorifique"), PoseADroite(260, 120, "1"), PoseADroite(340, 120, "100,00"),
                              Pose(370, 120, "20 %"), PoseADroite(500, 120, "100,00"), Pose(40, 140, "Débours péage"),
                              PoseADroite(260, 140, "1"), PoseADroite(340, 140, "24,00"), Pose(370, 140, taux),
                              PoseADroite(500, 140, "24,00"), Pose(370, 180, "Total HT"), PoseADroite(500, 180, "124,00"),
                              Pose(370, 200, "TVA 20 %"), PoseADroite(500, 200, "20,00"), Pose(370, 220, "Total TTC"),
                              PoseADroite(500, 220, "144,00"),
                              Pose(40, 260, "Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)")});
        const TkLecture l = DevinerFeuille(*pdf, 0);
        // The whole lines are compared here, not the rate alone, since in a PDF the columns come
        // from positions: words such as "Néant" must become 0 % without slipping into the price or
        // the amount next to them.
        EXPECT_EQ(LignesLues(l), "Transport frigorifique 1x100=100 20%|Débours péage 1x24=24 0%");
        EXPECT_EQ(S(l.MotifExoneration), S(pied));
    }
}

// A document that says in its foot why it bears no VAT, without a rate column nor a VAT row: its lines are at 0 % with
// that reason, and its one total, whatever its words, is the total with VAT as well. A VAT the totals state says the
// sentence is about some lines only; without a sentence nothing tells the rate.
TEST(Entree, UnDocumentExonereParSaMention) {
    // The one total equals the sum of the lines, 600 + 120 = 720, so nothing in the figures tells
    // whether it is with or without VAT. Only the foot sentence can settle it.
    const QList<TkCase> total = {T(10, 3, QStringLiteral("Montant total")), N(10, 4, 720)};
    // The same amount under words that usually announce what is to be paid. It must lead to the
    // same two totals as "Montant total".
    const QList<TkCase> netAPayer = {T(10, 3, QStringLiteral("Net à payer")), N(10, 4, 720)};
    // The counter-example: 20 % of 720 is 144, and 720 + 144 = 864. These rows outweigh the
    // sentence in the foot, so both lines are expected at 20 % and no reason is kept.
    const QList<TkCase> avecTva = {T(10, 3, QStringLiteral("Total HT")), N(10, 4, 720), T(11, 3, QStringLiteral("TVA 20 %")),
                                   N(11, 4, 144), T(12, 3, QStringLiteral("Total TTC")), N(12, 4, 864)};
    const struct {
        const char* Pied;
        QList<TkCase> Totaux;
        const char* Taux;  // of both lines
        // "720 - 720" is the exempt document: the single total serves on both sides and VAT stays
        // absent, not zero. With a foot about payment only, the expected "720 - -" shows that the
        // total with VAT must not be filled in by guesswork.
        const char* Lus;  // the totals without VAT, of VAT, with VAT
        // False does not always mean that the rate is unknown. With "TVA non applicable" the lines
        // are at 0 % all the same, yet the sentence is not expected as their reason.
        bool Motif;  // the sentence is the lines' reason
    } cas[] = {
        {"Exonération de TVA, article 261-4-4° a du CGI.", total, "0", "720 - 720", true},
        {"Exonéré de TVA en application de l'article 261 4 4° du CGI", total, "0", "720 - 720", true},
        {"Exonération de TVA – article 132 de la directive 2006/112/CE", total, "0", "720 - 720", true},
        {"TVA non applicable, art. 261-4-4° a du Code général des impôts", total, "0", "720 - 720", false},
        {"Règlement à réception de facture.", total, "-1", "720 - -", false},
        {"Exonération de TVA, article 261-4-4° a du CGI.", avecTva, "20", "720 144 864", false},
        {"Association non assujettie à la TVA (art. 261-7-1° du CGI).", total, "0", "720 - 720", true},
        {"Association non assujettie à la TVA (art. 261-7-1° du CGI).", netAPayer, "0", "720 - 720", true},
        {"Organisme non soumis à la TVA, article 256 B du CGI", total, "0", "720 - 720", true},
        {"Association non assujettie à la TVA (art. 261-7-1° du CGI).", avecTva, "20", "720 144 864", false},
    };
    for (const auto& c : cas) {
        // Some sentences are tried both with and without VAT in the totals, so the foot alone
        // would not name the case. The list with VAT has six cells and the other two lists have
        // two each, which is what the size tells apart.
        SCOPED_TRACE(std::string(c.Pied) + (c.Totaux.size() > 2 ? " (avec TVA)" : ""));
        TkDocumentLu d;
        // There is no VAT column among the headings, so no line can give its own rate. The lines
        // are 3 x 200 = 600 and 3 x 40 = 120. The foot is decoded as UTF-8 because its accents and
        // degree signs must come back unchanged in the reason compared below.
        Feuille(d, QStringLiteral("Facture"),
                Facture({"Intitulé", "Nombre", "Tarif", "Montant"}, {"Atelier d'écriture, une journée", 3, 200, 600},
                        {"Recueil des textes imprimé", 3, 40, 120}, c.Totaux + QList<TkCase>{T(15, 1, QString::fromUtf8(c.Pied))}));
        const TkLecture l = DevinerFeuille(d, 0);
        // Without this check an empty list would let the loop on the next line pass without having
        // compared a single rate.
        ASSERT_EQ(l.Lignes.size(), 2);
        for (const TkLigneLue& ligne : l.Lignes) EXPECT_EQ(QString::number(ligne.TauxTva).toStdString(), c.Taux);
        EXPECT_EQ(TotauxLus(l), c.Lus);
        // The reason is the entire sentence as printed, with its final full stop where it has one,
        // and not an extract around the article number.
        EXPECT_EQ(S(l.MotifExoneration), c.Motif ? std::string(c.Pied) : std::string());
    }
}

// The client is whom the invoice is billed to, with the identifiers printed in its block; a label and its value in
// one cell give the value.
TEST(Entree, LeClientEtLeNumeroDansLeursCases) {
    // A small table that can be set at any row: headings on the given row, one line below, totals
    // three to five rows further down. The figures agree: 4 x 25 = 100, 5.5 % of it is 5.5, total
    // 105.5. The cases use row 14, below the lowest address line, which is on row 12, so the
    // blocks and the table never share a row.
    const auto tableau = [](int ALigne) {
        return QList<TkCase>{T(ALigne, 1, QStringLiteral("Désignation")), T(ALigne, 2, QStringLiteral("Qté")),
                             T(ALigne, 3, QStringLiteral("PU HT")), T(ALigne, 4, QStringLiteral("Montant HT")),
                             T(ALigne + 1, 1, QStringLiteral("Plateaux de fromages")), N(ALigne + 1, 2, 4), N(ALigne + 1, 3, 25),
                             N(ALigne + 1, 4, 100), T(ALigne + 3, 3, QStringLiteral("Total HT")), N(ALigne + 3, 4, 100),
                             T(ALigne + 4, 3, QStringLiteral("TVA 5,5 %")), N(ALigne + 4, 4, 5.5),
                             T(ALigne + 5, 3, QStringLiteral("Total TTC")), N(ALigne + 5, 4, 105.5)};
    };
    // The seller's own name, street and postcode stand in the first column, in the same shape as a
    // client block. Each case that uses it therefore also checks that this address is not taken
    // for the client. The two cases about where the number is printed write their own head, since
    // row 5 is what they change.
    const QList<TkCase> enTete = {T(1, 1, QStringLiteral("Fromagerie des Prés")), T(2, 1, QStringLiteral("2 route de Caen")),
                                  T(3, 1, QStringLiteral("14400 Bayeux")), T(5, 1, QStringLiteral("FACTURE N° FP-2026-088")),
                                  T(6, 1, QStringLiteral("Date : 12/06/2026"))};
    const struct {
        const char* Nom;
        QList<TkCase> Cases;
        // The lines of the block without its label. When name, street and town are printed in one
        // cell, they are expected as three parts, cut before the street number and before the
        // postcode.
        const char* Client;
        // Nine digits without spaces, or empty when the block prints no identifier. A SIRET begins
        // with the SIREN, so "833 820 798 00019" gives 833820798. The line that carries the
        // identifier may stay in the client text, as the RCS one between name and street does, or
        // be left out, as the SIRET one under the address is.
        const char* Siren;
        // The value alone, whether its label is in the same cell ("Document n° 2026-0412") or in
        // the cell to its left ("Pièce comptable n°", then PC-7781).
        const char* Numero;
    } cas[] = {
        {"le payeur, pas la livraison",
         enTete + QList<TkCase>{T(8, 1, QStringLiteral("Adresse de livraison")), T(9, 1, QStringLiteral("Restaurant Le Quai")),
                                T(10, 1, QStringLiteral("3 quai Vendeuvre")), T(11, 1, QStringLiteral("14000 Caen")),
                                T(8, 5, QStringLiteral("Adresse du payeur")), T(9, 5, QStringLiteral("SAS Marée Gestion")),
                                T(10, 5, QStringLiteral("18 rue Écuyère")), T(11, 5, QStringLiteral("14000 Caen"))} +
             tableau(14),
         "SAS Marée Gestion|18 rue Écuyère|14000 Caen", "", "FP-2026-088"},
        {"la livraison à droite du facturé à",
         enTete + QList<TkCase>{T(8, 1, QStringLiteral("Facturé à")), T(9, 1, QStringLiteral("SAS Marée Gestion")),
                                T(10, 1, QStringLiteral("18 rue Écuyère")), T(11, 1, QStringLiteral("14000 Caen")),
                                T(8, 5, QStringLiteral("Adresse de livraison")), T(9, 5, QStringLiteral("Restaurant Le Quai")),
                                T(10, 5, QStringLiteral("3 quai Vendeuvre")), T(11, 5, QStringLiteral("14000 Caen"))} +
             tableau(14),
         "SAS Marée Gestion|18 rue Écuyère|14000 Caen", "", "FP-2026-088"},
        {"le RCS sous le nom",
         enTete + QList<TkCase>{T(8, 5, QStringLiteral("Client :")), T(9, 5, QStringLiteral("SAS Primeurs de l'Ouest")),
                                T(10, 5, QStringLiteral("RCS Nantes 415630433")), T(11, 5, QStringLiteral("5 rue du Marché")),
                                T(12, 5, QStringLiteral("44000 Nantes"))} +
             tableau(14),
         "SAS Primeurs de l'Ouest|RCS Nantes 415630433|5 rue du Marché|44000 Nantes", "415630433", "FP-2026-088"},
        {"le SIRET sous l'adresse",
         enTete + QList<TkCase>{T(8, 5, QStringLiteral("SARL Cave Bellot")), T(9, 5, QStringLiteral("7 place Saint-Sauveur")),
                                T(10, 5, QStringLiteral("14000 Caen")), T(11, 5, QStringLiteral("Siret n° 833 820 798 00019"))} +
             tableau(14),
         "SARL Cave Bellot|7 place Saint-Sauveur|14000 Caen", "833820798", "FP-2026-088"},
        {"le numéro dans la case de son libellé",
         QList<TkCase>{T(1, 1, QStringLiteral("Fromagerie des Prés")), T(2, 1, QStringLiteral("2 route de Caen")),
                       T(3, 1, QStringLiteral("14400 Bayeux")), T(5, 1, QStringLiteral("Document n° 2026-0412")),
                       T(6, 1, QStringLiteral("Date : 12/06/2026")), T(8, 5, QStringLiteral("SARL Cave Bellot")),
                       T(9, 5, QStringLiteral("7 place Saint-Sauveur")), T(10, 5, QStringLiteral("14000 Caen"))} +
             tableau(14),
         "SARL Cave Bellot|7 place Saint-Sauveur|14000 Caen", "", "2026-0412"},
        {"le numéro à côté de son libellé",
         QList<TkCase>{T(1, 1, QStringLiteral("Fromagerie des Prés")), T(2, 1, QStringLiteral("2 route de Caen")),
                       T(3, 1, QStringLiteral("14400 Bayeux")), T(5, 1, QStringLiteral("Pièce comptable n°")),
                       T(5, 2, QStringLiteral("PC-7781")), T(6, 1, QStringLiteral("Date : 12/06/2026")),
                       T(8, 5, QStringLiteral("SARL Cave Bellot")), T(9, 5, QStringLiteral("7 place Saint-Sauveur")),
                       T(10, 5, QStringLiteral("14000 Caen"))} +
             tableau(14),
         "SARL Cave Bellot|7 place Saint-Sauveur|14000 Caen", "", "PC-7781"},
        {"le client et son adresse dans la case de son libellé",
         enTete + QList<TkCase>{T(8, 5, QStringLiteral("Acquéreur : Mme Christophe Roussel 14 rue des Écoles 14000 CAEN"))} +
             tableau(14),
         "Mme Christophe Roussel|14 rue des Écoles|14000 CAEN", "", "FP-2026-088"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), c.Cases);
        const TkLecture l = DevinerFeuille(d, 0);
        // The first two cases swap the sides: the billed party is on the right in one and on the
        // left in the other. A reading that simply preferred one column would pass one of them and
        // fail the other.
        EXPECT_EQ(ClientLu(l), c.Client);
        EXPECT_EQ(S(l.SirenClient), c.Siren);
        EXPECT_EQ(S(l.Numero), c.Numero);
        // A right value is not enough: it must also be given without a doubt, or the user would be
        // asked to check what the document states plainly. This covers the blocks without a label
        // too, where nothing else on the page competes for the role of client.
        EXPECT_FALSE(l.EstDouteux(TkChampDoc::cdClient)) << S(l.Remarques.join(u'|'));
        EXPECT_FALSE(l.EstDouteux(TkChampDoc::cdNumero)) << S(l.Remarques.join(u'|'));
    }
    // A delivery block is never the client, even without a billing label: the other block is, left to check.
    {
        // The inner braces keep this document and its reading apart from those declared after the
        // block under the same names.
        TkDocumentLu d;
        // Both blocks have a name, a street and a postcode on rows 9 to 11, so their shape does
        // not tell them apart. The only clue is the delivery label above the right one, which
        // rules that block out; nothing names the left one as the client.
        Feuille(d, QStringLiteral("Facture"),
                enTete + QList<TkCase>{T(9, 1, QStringLiteral("SARL Cave Bellot")), T(10, 1, QStringLiteral("7 place Saint-Sauveur")),
                                       T(11, 1, QStringLiteral("14000 Caen")), T(8, 5, QStringLiteral("Adresse de livraison")),
                                       T(9, 5, QStringLiteral("Entrepôt Bellot")), T(10, 5, QStringLiteral("2 rue de la Gare")),
                                       T(11, 5, QStringLiteral("14100 Lisieux"))} +
                    tableau(14));
        const TkLecture l = DevinerFeuille(d, 0);
        EXPECT_EQ(ClientLu(l), "SARL Cave Bellot|7 place Saint-Sauveur|14000 Caen");
        // Here the doubt is required. The left block is chosen by ruling out the other, not
        // because a label says so, and the reading must show that it was a choice.
        EXPECT_TRUE(l.EstDouteux(TkChampDoc::cdClient));
    }
    // The cell designated (or kept by a template) gives its value, not its label.
    TkDocumentLu d;
    // The three cells cover a label followed directly by its value, a label with a colon, and a
    // value with no label. The sheet is kept by reference because the call below reads one cell of
    // it directly, without the guessing done on the whole document.
    TkFeuille& f = Feuille(d, QStringLiteral("Facture"),
                           {T(5, 1, QStringLiteral("Document n° 2026-0412")), T(6, 1, QStringLiteral("Pièce comptable n° : PC-7781")),
                            T(7, 1, QStringLiteral("FA-NOV-12"))});
    for (const auto& [ligne, numero] : {std::pair{5, "2026-0412"}, std::pair{6, "PC-7781"}, std::pair{7, "FA-NOV-12"}}) {
        // A fresh reading for each cell: with a shared one, a number left by the cell before could
        // hide a call that wrote nothing.
        TkLecture l;
        // The cell is given by row and column, both counted from 1 as in the list above. A refused
        // cell stops the test here, since there would be no number to compare.
        ASSERT_TRUE(LireChampDeLaCellule(f, TkChampDoc::cdNumero, ligne, 1, l));
        // The last value checks the other side of the rule: "FA-NOV-12" starts with letters but
        // has no label, so nothing may be cut from it.
        EXPECT_EQ(S(l.Numero), numero);
    }
}
