// Prices with VAT taken out by rate, subtotals carried over a page, quotes and
// other events' dates.
#include "DevinerTests.h"

// ---- Prices with VAT, subtotals carried over a page, quotes and other events' dates ----


// Lines whose prices include VAT make the total with VAT: the draft's prices are taken out of VAT by rate, so that its
// totals are the document's to the cent, or the lines are flagged; a price with VAT never passes as one without it.
TEST(Entree, PrixTtcRetiresDeLaTva) {
    const auto cellules = [](const QList<TkCase>& ACases) {
        auto d = std::make_shared<TkDocumentLu>();
        Feuille(*d, QStringLiteral("Facture"), ACases);
        return d;
    };
    struct Cas {
        const char* Nom;
        std::shared_ptr<TkDocumentLu> Document;
        std::string Lignes;  // the lines read, without VAT; empty: flagged
        QString Remarque;    // a remark the reading must give, if any
    };
    const QList<Cas> cas = {
        {"un taux, le total TTC d'abord, le HT et la TVA « dont »",
         cellules(FactureTtc({"Désignation", "Qté", "Prix TTC", "Montant TTC"}, {{"Nougat", 3, 12, 36}, {"Calisson", 1, 7.99, 7.99}},
                             R(9, {"", "", "Total TTC", 43.99}) + R(10, {"", "", "dont HT", 36.66}) + R(11, {"", "", "dont TVA 20 %", 7.33}))),
         "Nougat 3x10=30 20%|Calisson 1x6.66=6.66 20%", {}},
        {"deux taux par ligne et un tableau de TVA",
         cellules(FactureTtc({"Désignation", "Qté", "PU TTC", "TVA", "Total TTC"},
                             {{"Pain", 10, 1.1, "5,5 %", 11}, {"Vin", 2, 9, "20 %", 18}},
                             R(9, {"Taux", "Base HT", "TVA", "TTC"}) + R(10, {"5,5 %", 10.43, 0.57, 11}) + R(11, {"20 %", 15, 3, 18}) +
                                 R(13, {"", "", "", "Total TTC", 29}))),
         "Pain 10x1.043=10.43 5.5%|Vin 2x7.5=15 20%", {}},
        {"des arrondis de chaque ligne que la base du taux corrige d'un centime",
         cellules(FactureTtc({"Article", "Qté", "Prix", "Montant"}, {{"Bille", 1, 0.1, 0.1}, {"Craie", 1, 0.1, 0.1}, {"Gomme", 1, 0.1, 0.1}},
                             R(9, {"", "", "Total TTC", 0.3}) + R(10, {"", "", "dont HT", 0.25}) + R(11, {"", "", "dont TVA 20 %", 0.05}))),
         "Bille 1x0.09=0.09 20%|Craie 1x0.08=0.08 20%|Gomme 1x0.08=0.08 20%", {}},
        {"les lignes font le TTC : leurs prix sont TTC sans que l'en-tête le dise",
         cellules(FactureTtc({"Désignation", "Qté", "Prix unitaire", "Montant"}, {{"Séance", 2, 60, 120}},
                             R(9, {"", "", "Total HT", 100}) + R(10, {"", "", "TVA 20 %", 20}) + R(11, {"", "", "Total TTC", 120}))),
         "Séance 2x50=100 20%", {}},
        {"des lignes TTC qui ne font pas la base du document sont signalées",
         cellules(FactureTtc({"Désignation", "Qté", "Prix TTC", "Montant TTC"}, {{"Nougat", 5, 12, 60}},
                             R(9, {"", "", "Total TTC", 100}) + R(10, {"", "", "dont HT", 83.33}) + R(11, {"", "", "dont TVA 20 %", 16.67}))),
         "",
         QStringLiteral("Le prix de 1 ligne (« Nougat ») est lu TTC, et le retirer de la TVA ne fait pas au centime la base HT de son "
                        "taux que dit le document : vérifiez-la.")},
        {"texte d'un PDF, prix TTC",
         Pdf({Pose(40, 20, "FACTURE N° T-12"), Pose(40, 100, "Désignation"), Pose(300, 100, "Qté"), Pose(360, 100, "PU TTC"),
              Pose(440, 100, "Montant TTC"), Pose(40, 122, "Nougat"), PoseADroite(318, 122, "3"), PoseADroite(385, 122, "12,00"),
              PoseADroite(490, 122, "36,00"), Pose(40, 144, "Calisson"), PoseADroite(318, 144, "1"), PoseADroite(385, 144, "7,99"),
              PoseADroite(490, 144, "7,99"), Pose(360, 188, "Total TTC"), PoseADroite(490, 188, "43,99"), Pose(360, 210, "dont HT"),
              PoseADroite(490, 210, "36,66"), Pose(360, 232, "dont TVA 20 %"), PoseADroite(490, 232, "7,33")}),
         "Nougat 3x10=30 20%|Calisson 1x6.66=6.66 20%", {}},
        {"page reconnue, prix TTC",
         Pdf({Reconnu(Pose(40, 20, "FACTURE N° T-12")), Reconnu(Pose(40, 100, "Désignation")), Reconnu(Pose(300, 100, "Qté")),
              Reconnu(Pose(360, 100, "PU TTC")), Reconnu(Pose(440, 100, "Montant TTC")), Reconnu(Pose(40, 122, "Nougat")),
              Reconnu(PoseADroite(318, 122, "3")), Reconnu(PoseADroite(385, 122, "12,00")), Reconnu(PoseADroite(490, 122, "36,00")),
              Reconnu(Pose(40, 144, "Calisson")), Reconnu(PoseADroite(318, 144, "1")), Reconnu(PoseADroite(385, 144, "7,99")),
              Reconnu(PoseADroite(490, 144, "7,99")), Reconnu(Pose(360, 188, "Total TTC")), Reconnu(PoseADroite(490, 188, "43,99")),
              Reconnu(Pose(360, 210, "dont HT")), Reconnu(PoseADroite(490, 210, "36,66")), Reconnu(Pose(360, 232, "dont TVA 20 %")),
              Reconnu(PoseADroite(490, 232, "7,33"))}),
         "Nougat 3x10=30 20%|Calisson 1x6.66=6.66 20%", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkLecture l = DevinerFeuille(*c.Document, 0);
        if (c.Lignes.empty()) {
            EXPECT_TRUE(l.LignesDouteuses()) << LignesLues(l);
        } else {
            EXPECT_EQ(LignesLues(l), c.Lignes) << Remarques(l);
            EXPECT_FALSE(l.LignesDouteuses()) << Remarques(l);
            // The draft's totals, each line's quantity × its price rounded and each rate's VAT on its base, are the
            // document's to the cent.
            const TkFactureSaisie f = PreparerBrouillonLu(l, {}, false);
            EXPECT_TRUE(f.ATotauxLus) << TotauxLus(l);
            EXPECT_FALSE(f.Ecart()) << S(f.EcartEnClair());
        }
        // Whatever is read, no line keeps a price with VAT as its price without it.
        for (const TkLigneLue& ligne : l.Lignes) EXPECT_TRUE(ligne.PrixTtc) << S(ligne.Designation);
        if (!c.Remarque.isEmpty()) EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
    }
}

// The subtotal a page carries to the next is neither the invoice's total nor, read as such, a silent one.
TEST(Entree, SousTotalReporteNEstPasLeTotal) {
    const auto page1 = [](const char* AReport) {
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-31")), T(4, 1, QStringLiteral("Désignation")),
                             T(4, 2, QStringLiteral("Qté")),            T(4, 3, QStringLiteral("P.U. HT")),
                             T(4, 4, QStringLiteral("Montant HT")),     T(5, 1, QStringLiteral("Pose")),
                             N(5, 2, 2),                                N(5, 3, 150),
                             N(5, 4, 300),                              T(7, 3, QString::fromUtf8(AReport)),
                             N(7, 4, 300)};
    };
    const QList<TkCase> page2 = {T(9, 1, QStringLiteral("Facture F-31 – suite (page 2/2)")), T(10, 1, QStringLiteral("Désignation")),
                                 T(10, 2, QStringLiteral("Qté")),       T(10, 3, QStringLiteral("P.U. HT")),
                                 T(10, 4, QStringLiteral("Montant HT")), T(11, 1, QStringLiteral("Dépose")),
                                 N(11, 2, 1),                           N(11, 3, 100),
                                 N(11, 4, 100),                         T(13, 3, QStringLiteral("Total HT")),
                                 N(13, 4, 400),                         T(14, 3, QStringLiteral("TVA 20 %")),
                                 N(14, 4, 80),                          T(15, 3, QStringLiteral("Total TTC")),
                                 N(15, 4, 480)};
    struct Cas {
        const char* Nom;
        QList<TkCase> Cases;
        std::string TotalHt;  // "-" when not read
    };
    const Cas cas[] = {
        {"à reporter, puis le total sur la page 2", page1("Total HT à reporter") + page2, "400"},
        {"sous-total à reporter, puis le report en tête de la page 2", page1("Sous-total HT à reporter") + page2 + QList<TkCase>{T(8, 3, QStringLiteral("Report HT page précédente")), N(8, 4, 300)},
         "400"},
        {"à transporter", page1("Total HT à transporter") + page2, "400"},
        {"la page 1 seule : pas de total HT", page1("Total HT à reporter"), "-"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), c.Cases);
        const TkLecture l = DevinerFeuille(d, 0);
        const std::string ht = l.TotalHtTrouve() ? S(QString::number(l.TotalHt)) : "-";
        // A total read from the carried subtotal would be wrong; the lines' sum may set a total aside, with its remark.
        EXPECT_TRUE(ht == c.TotalHt || (ht == "-" && l.TotalHtContredit && l.TotalHtDuDocument == 400)) << ht << "\n" << Remarques(l);
        EXPECT_NE(l.TotalHtDuDocument, 300) << Remarques(l);
    }
}

// A quote titled with more words is still a quote; an order date and a payment deadline are never the issue date.
TEST(EnTeteFacture, DevisAuxTitresLongsEtDatesDAutresEvenements) {
    struct Cas {
        const char* Nom;
        QList<TkCase> Cases;
        bool EstDevis;
        std::string Date;      // the issue date, empty when none
        std::string Echeance;  // the due date, empty when none
    };
    const Cas cas[] = {
        {"DEVIS DE FOURNITURES", {T(1, 1, QStringLiteral("DEVIS DE FOURNITURES")), T(2, 1, QStringLiteral("N° D2025-17"))}, true, "", ""},
        {"le devis après le lieu et la date",
         {T(1, 1, QStringLiteral("Lille, le 5 juin 2025 – Devis n° D2025-282"))}, true, "2025-06-05", ""},
        {"une facture qui cite son devis reste une facture",
         {T(1, 1, QStringLiteral("FACTURE N° F-9")), T(2, 1, QStringLiteral("Lille, le 5 juin 2025 – Devis n° D2025-282"))}, false,
         "2025-06-05", ""},
        {"la commande web dans le titre",
         {T(1, 1, QStringLiteral("FACTURE N° F-7 – Commande web du 12/05/2025")), T(2, 1, QStringLiteral("Date : 14/05/2025"))}, false,
         "2025-05-14", ""},
        {"la commande web à côté du numéro",
         {T(1, 1, QStringLiteral("N° F-7")), T(1, 2, QStringLiteral("Commande web du")), D(1, 3, QStringLiteral("2025-05-12"))}, false, "",
         ""},
        {"la date d'exigibilité",
         {T(1, 1, QStringLiteral("FACTURE N° F-8")), T(2, 1, QStringLiteral("Date d'exigibilité : 10 août 2025"))}, false, "",
         "2025-08-10"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFeuille f;
        Remplir(f, c.Cases);
        const TkLecture l = LireEnTete(f, 0);
        EXPECT_EQ(l.EstDevis, c.EstDevis);
        EXPECT_EQ(S(l.DateFacture.EnTexteIso()), c.Date);
        EXPECT_EQ(S(l.DateEcheance.EnTexteIso()), c.Echeance);
    }
}
