// The lines read under the table's header, on small sheets and on realistic
// ones.
#include "DevinerTests.h"

// ---- Reading the lines ----

TEST(Lignes, FinDuTableauEtRangeesEcartees) {
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"),
                  QStringLiteral("Montant")});
    Texte(f, 2, 1, QStringLiteral("Report à nouveau"));
    Nombre(f, 2, 4, 1200);
    Texte(f, 3, 1, QStringLiteral("Fourniture"));  // a quantity and a price, no amount
    Nombres(f, 3, 2, {3, 10});
    Texte(f, 4, 1, QStringLiteral("Total général"));
    Nombre(f, 4, 4, 1230);
    Texte(f, 5, 1, QStringLiteral("Prestation offerte"));
    Nombre(f, 5, 4, 0);
    Nombres(f, 6, 2, {2, 5});  // no text anywhere: set aside without a text
    Texte(f, 7, 1, QStringLiteral("Main d'œuvre"));  // an amount only
    Nombre(f, 7, 4, 180);
    Texte(f, 8, 1, QStringLiteral("Sous-total HT"));
    Nombre(f, 8, 4, 1440);
    Texte(f, 9, 1, QStringLiteral("Ligne sous le total"));
    Nombre(f, 9, 4, 99);

    TkLecture l;
    l.Lignes.append(TkLigneLue());
    l.LignesEcartees = 7;
    l.TextesEcartes = {QStringLiteral("ancien")};
    LireLignesDuTableau(f, ChercherEnTete(f), l);
    EXPECT_EQ(l.Colonnes, Colonnes(1, 1, 1, 2, 0, 3, 4, 0, 0));
    ExpectLignes(l.Lignes, {Ligne(3, QStringLiteral("Fourniture"), 3, QString(), 10, 30, -1, false),
                            Ligne(7, QStringLiteral("Main d'œuvre"), 1, QString(), 180, 180, -1)});
    EXPECT_EQ(l.LignesEcartees, 4);
    EXPECT_EQ(l.TextesEcartes, QStringList({QStringLiteral("Report à nouveau"), QStringLiteral("Total général"),
                                            QStringLiteral("Prestation offerte")}));

    // Without a header the reading keeps no line of an earlier call.
    LireLignesDuTableau(f, TkColonnesLignes(), l);
    EXPECT_TRUE(l.Lignes.isEmpty());
    EXPECT_EQ(l.LignesEcartees, 0);
    EXPECT_TRUE(l.TextesEcartes.isEmpty());
}

// A line given free (its quantity, a price and an amount of nothing) is a line of the invoice; an amount of nothing
// alone is not.
TEST(Lignes, UneLigneOfferteResteUneLigne) {
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Montant")});
    Texte(f, 2, 1, QStringLiteral("Pose de cloison"));
    Nombres(f, 2, 2, {2, 50, 100});
    Texte(f, 3, 1, QStringLiteral("Cartouche de joint offerte"));
    Nombres(f, 3, 2, {3, 0, 0});
    Texte(f, 4, 1, QStringLiteral("Geste commercial"));
    Nombre(f, 4, 4, 0);
    const TkLecture l = Lire(f);
    ExpectLignes(l.Lignes, {Ligne(2, QStringLiteral("Pose de cloison"), 2, QString(), 50, 100, -1),
                            Ligne(3, QStringLiteral("Cartouche de joint offerte"), 3, QString(), 0, 0, -1)});
    EXPECT_EQ(l.TextesEcartes, QStringList({QStringLiteral("Geste commercial")}));
}

// A total's word must be the row's first word, whole: a designation that only begins with its letters ("Reportage…",
// "Totalité…") is a line, even the first one under the header; a row labelled as a total with no tax named
// ("Montant total", where no VAT is charged) never is.
TEST(Lignes, LibellesDeTotalEtMotsQuiEnCommencentPareil) {
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Description"), QStringLiteral("Qté"), QStringLiteral("Prix unitaire"), QStringLiteral("Total")});
    Texte(f, 2, 1, QStringLiteral("Reportage baptême formule « Découverte » : église et repas"));
    Nombres(f, 2, 2, {1, 950, 950});
    Texte(f, 3, 1, QStringLiteral("Totalité des tirages sur papier mat"));
    Nombres(f, 3, 2, {40, 2.5, 100});
    Texte(f, 4, 1, QStringLiteral("Reports de séance"));
    Nombres(f, 4, 2, {2, 30, 60});
    Texte(f, 5, 1, QStringLiteral("Montant total"));
    Nombre(f, 5, 4, 1110);
    const TkLecture l = Lire(f);
    ExpectLignes(l.Lignes, {Ligne(2, QStringLiteral("Reportage baptême formule « Découverte » : église et repas"), 1, QString(), 950, 950, -1),
                            Ligne(3, QStringLiteral("Totalité des tirages sur papier mat"), 40, QString(), 2.5, 100, -1),
                            Ligne(4, QStringLiteral("Reports de séance"), 2, QString(), 30, 60, -1)});
    EXPECT_EQ(l.TextesEcartes, QStringList({QStringLiteral("Montant total")}));
}

// A header found under which no line reads: the rows seen under it each say why they made no line, and the
// check of the reading says so for the user, who then sees which column to designate.
TEST(Lignes, PourquoiAucuneLigneSousLEnTete) {
    const struct {
        const char* Nom;
        std::function<void(TkFeuille&)> Remplir;
        const char* Pourquoi;
    } cas[] = {
        {"les montants hors de leur colonne",
         [](TkFeuille& f) {
             Texte(f, 2, 1, QStringLiteral("Taille de haie"));
             Nombre(f, 2, 5, 135);
         },
         "rangée 2 (« Taille de haie ») : pas de montant dans la colonne du montant (D)"},
        {"une case joignant les colonnes", [](TkFeuille& f) { Texte(f, 2, 1, QStringLiteral("Taille de haie 3 45,00 135,00")); },
         "rangée 2 (« Taille de haie 3 45,00 135,00 ») : une case joint plusieurs colonnes (la case A2 porte à la fois le texte et "
         "les nombres)"},
        {"un total d'abord",
         [](TkFeuille& f) {
             Texte(f, 2, 3, QStringLiteral("Total HT"));
             Nombre(f, 2, 4, 135);
         },
         "rangée 2 (« Total HT ») : prise pour la rangée d'un total : la lecture des lignes s'y arrête"},
        {"un montant de 0",
         [](TkFeuille& f) {
             Texte(f, 2, 1, QStringLiteral("Prestation offerte"));
             Nombre(f, 2, 4, 0);
         },
         "rangée 2 (« Prestation offerte ») : son montant est 0"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Montant")});
        c.Remplir(f);
        TkLecture l = Lire(f);
        ASSERT_EQ(l.Colonnes.LigneEnTete, 1);
        EXPECT_TRUE(l.Lignes.isEmpty());
        EXPECT_EQ(S(l.RangeesSansLigne.join(u'|')), c.Pourquoi);
        VerifierLecture(l);
        EXPECT_TRUE(l.Remarques.contains(QStringLiteral("Aucune ligne n'a été lue sous l'en-tête de la rangée 1 : ") +
                                         QString::fromUtf8(c.Pourquoi) + u'.'))
            << S(l.Remarques.join(u'|'));
    }
}

// A line whose designation is only a number ("370") is no line while nothing confirms its amount: set aside, and
// named among the rows that made none. Its own quantity × price, or the lines' sum making the total, keeps it.
TEST(Lignes, UneDesignationQuiNEstQuUnNombre) {
    const struct {
        const char* Nom;
        TkLigneLue Chiffre;
        double TotalHt;
        bool Gardee;
    } cas[] = {
        {"rien ne la confirme", Ligne(5, QStringLiteral("370"), 1, {}, 28897, 28897, -1), 100, false},
        {"le total la confirme", Ligne(5, QStringLiteral("370"), 1, {}, 28897, 28897, -1), 28997, true},
        {"son calcul la confirme",
         [] {
             TkLigneLue l = Ligne(5, QStringLiteral("199"), 2, {}, 10, 20, -1);
             l.QuantiteLue = l.PrixLu = true;
             return l;
         }(),
         100, true},
        {"une désignation de lettres", Ligne(5, QStringLiteral("Pose 370"), 1, {}, 28897, 28897, -1), 100, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l;
        l.Colonnes.LigneEnTete = 3;
        l.Lignes = {Ligne(4, QStringLiteral("Pose"), 1, {}, 100, 100, -1), c.Chiffre};
        l.TotalHt = c.TotalHt;
        l.SourceTotalHt = SourceEn(8, 4);
        VerifierLecture(l);
        EXPECT_EQ(l.Lignes.size(), c.Gardee ? 2 : 1);
        EXPECT_EQ(l.LignesEcartees, c.Gardee ? 0 : 1);
        EXPECT_EQ(l.RangeesSansLigne.isEmpty(), c.Gardee) << S(l.RangeesSansLigne.join(u'|'));
    }
}

// Signs at the ends of a designation that no designation has (specks of a scan read as signs) go; a sign glued
// to the end of a word stays.
TEST(Lignes, SignesAuxBoutsDeLaDesignation) {
    const struct {
        const char* Lu;
        const char* Retenu;
    } cas[] = {{"Carrelage grès cérame :", "Carrelage grès cérame"},
               {"Plinthes bois:", "Plinthes bois"},
               {"Plinthes bois,", "Plinthes bois,"},
               {"- Diagnostic énergétique", "Diagnostic énergétique"},
               {"*Plinthes bois", "Plinthes bois"},
               {"Location de nacelle *", "Location de nacelle"},
               {"“Reprise d'enduit", "Reprise d'enduit"},
               {"« Pack Sérénité » annuel", "« Pack Sérénité » annuel"},
               {"Abonnement mensuel - .", "Abonnement mensuel"},
               {"Fourn. et pose, etc.", "Fourn. et pose, etc."},
               {"Pompe de relevage du sous-", "Pompe de relevage du sous-"},
               {"Remise 10 %", "Remise 10 %"}};
    for (const auto& k : cas) {
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Montant")});
        Texte(f, 2, 1, QString::fromUtf8(k.Lu));
        Nombres(f, 2, 2, {2, 15, 30});
        TkLecture l;
        LireLignesDuTableau(f, ChercherEnTete(f), l);
        ASSERT_EQ(l.Lignes.size(), 1) << k.Lu;
        EXPECT_EQ(l.Lignes[0].Designation.toStdString(), k.Retenu);
    }
}

// A figure whose comma recognition lost is the amount divided by the other figure when that gives its very digits,
// and the line says it was taken from the amount; other digits leave the price taken from the amount as before.
TEST(Lignes, VirguleDUnChiffrePerdue) {
    const struct {
        double Quantite, Prix, Montant;
        double QuantiteRetenue, PrixRetenu;
        bool QuantiteDeduite, PrixDuMontant;
    } cas[] = {{35, 22.13, 77.46, 3.5, 22.13, true, false},
               {3.5, 2213, 77.46, 3.5, 22.13, false, true},
               {3, 10, 29, 3, 29.0 / 3, false, true},
               {12, 45, 540, 12, 45, false, false}};
    for (const auto& k : cas) {
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Montant")});
        Texte(f, 2, 1, QStringLiteral("Paramétrage poste"));
        Nombres(f, 2, 2, {k.Quantite, k.Prix, k.Montant});
        TkLecture l;
        LireLignesDuTableau(f, ChercherEnTete(f), l);
        ASSERT_EQ(l.Lignes.size(), 1);
        const TkLigneLue& ligne = l.Lignes[0];
        SCOPED_TRACE(testing::Message() << k.Quantite << " x " << k.Prix);
        EXPECT_DOUBLE_EQ(ligne.Quantite, k.QuantiteRetenue);
        EXPECT_NEAR(ligne.PrixUnitaire, k.PrixRetenu, 1e-9);
        EXPECT_EQ(ligne.QuantiteDeduite, k.QuantiteDeduite);
        EXPECT_EQ(ligne.QuantiteLue, !k.QuantiteDeduite);
        EXPECT_EQ(ligne.PrixDuMontant, k.PrixDuMontant);
        EXPECT_EQ(ligne.Douteuse(), k.QuantiteDeduite || k.PrixDuMontant);
    }
}

TEST(Lignes, PrixEtTaux) {
    const struct Cas {
        double Quantite, Prix, Montant;
        QString Taux;      // a text cell, or a number when it reads as one below
        double TauxNombre; // used when Taux is empty
        double PrixLu, TauxLu;
        bool PrixDuMontant;
    } cas[] = {
        {3, 10, 29.00, QString(), 0.2, 29.0 / 3, 20, true},
        {3, 10, 30.004, QString(), 0.055, 10, 5.5, false},
        {3, 10, 30.01, QString(), 1, 30.01 / 3, 100, true},
        {0, 10, 30, QString(), 20, 30, 20, true},  // quantity 0 counts as 1
        {2, 0, 30, QStringLiteral("20 % S"), 0, 15, 20, false},
        {2, 15, 30, QStringLiteral("120 %"), 0, 15, -1, false},
        {2, 15, 30, QStringLiteral("5,5%"), 0, 15, 5.5, false},
        {2, 15, 30, QStringLiteral("0 % E"), 0, 15, 0, false},
        {2, 15, 30, QStringLiteral("20 % TVA"), 0, 15, -1, false},
        {2, 15, 30, QStringLiteral("-5 %"), 0, 15, -1, false},
    };
    for (const Cas& k : cas) {
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("PU"),
                      QStringLiteral("Montant"), QStringLiteral("TVA")});
        Texte(f, 2, 1, QStringLiteral("Article"));
        Nombres(f, 2, 2, {k.Quantite, k.Prix, k.Montant});
        if (k.Taux.isEmpty()) Nombre(f, 2, 5, k.TauxNombre);
        else Texte(f, 2, 5, k.Taux);
        TkLecture l;
        LireLignesDuTableau(f, Colonnes(1, 1, 1, 2, 0, 3, 4, 5, 0), l);
        ASSERT_EQ(l.Lignes.size(), 1);
        SCOPED_TRACE(k.Montant);
        SCOPED_TRACE(S(k.Taux));
        EXPECT_DOUBLE_EQ(l.Lignes[0].PrixUnitaire, k.PrixLu);
        EXPECT_EQ(l.Lignes[0].PrixDuMontant, k.PrixDuMontant);
        EXPECT_DOUBLE_EQ(l.Lignes[0].TauxTva, k.TauxLu);
    }
}

// A unit cell as a scan gives it: the quantity glued before the unit is the
// quantity's, and a unit that is none of the usual ones is kept but named.
TEST(Lignes, Unites) {
    const struct {
        const char* Lue;
        const char* Retenue;
        bool Douteuse;
    } cas[] = {
        {"m²", "m²", false},      {"12 m2", "m2", false},  {"h", "h", false},     {"Forfait", "Forfait", false},
        {"jours", "jours", false}, {"pce.", "pce.", false}, {"lu", "lu", true},    {"m?", "m?", true},
        {"|u", "|u", true},        {"13 m2", "13 m2", true}, {"", "", false},
    };
    for (const auto& k : cas) {
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Unité"), QStringLiteral("PU"),
                      QStringLiteral("Montant")});
        Texte(f, 2, 1, QStringLiteral("Dalle béton"));
        Nombre(f, 2, 2, 12);
        if (*k.Lue) Texte(f, 2, 3, QString::fromUtf8(k.Lue));
        Nombres(f, 2, 4, {10, 120});
        TkLecture l;
        LireLignesDuTableau(f, Colonnes(1, 1, 1, 2, 3, 4, 5, 0, 0), l);
        ASSERT_EQ(l.Lignes.size(), 1) << k.Lue;
        EXPECT_EQ(S(l.Lignes[0].Unite), k.Retenue) << k.Lue;
        EXPECT_EQ(l.Lignes[0].UniteDouteuse, k.Douteuse) << k.Lue;
        VerifierLecture(l);
        EXPECT_EQ(l.Remarques.join(u'\n').contains(QStringLiteral("unité")), k.Douteuse) << k.Lue;
    }
}

TEST(Lignes, CasesLues) {
    TkFeuille f;
    Nombre(f, 1, 1, 0.2);
    Texte(f, 1, 2, QStringLiteral(" 20%s "));
    Texte(f, 1, 3, QStringLiteral("12"));
    Nombre(f, 1, 4, 250);
    Texte(f, 1, 5, QStringLiteral("AE"));
    f.CacherColonne(4);
    double v = -1;
    EXPECT_TRUE(TauxDeLaCase(f, 1, 1, v));
    EXPECT_EQ(v, 0.2);
    EXPECT_TRUE(TauxDeLaCase(f, 1, 2, v));
    EXPECT_EQ(v, 20);
    EXPECT_TRUE(TauxDeLaCase(f, 1, 3, v));
    EXPECT_EQ(v, 12);
    EXPECT_FALSE(TauxDeLaCase(f, 1, 4, v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TauxDeLaCase(f, 1, 5, v));
    EXPECT_FALSE(TauxDeLaCase(f, 1, 0, v));
    EXPECT_FALSE(TauxDeLaCase(f, 1, 9, v));
    // Only a visible number cell is a number; a number written as text is not.
    EXPECT_TRUE(NombreDeLaCase(f, 1, 1, v));
    EXPECT_EQ(v, 0.2);
    EXPECT_FALSE(NombreDeLaCase(f, 1, 3, v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(NombreDeLaCase(f, 1, 4, v));
    EXPECT_FALSE(NombreDeLaCase(f, 1, 0, v));
}

// ---- Realistic sheets ----

TEST(Feuilles, FactureTravaux) {
    TkFeuille f;
    RemplirFactureTravaux(f);
    ExpectFactureTravaux(f);
}

TEST(Feuilles, ZoneDImpressionAvantLePied) {
    TkFeuille f;
    RemplirFactureZoneImpression(f);
    const TkLecture l = Lire(f);
    EXPECT_EQ(l.Colonnes, ColonnesFactureZoneImpression());
    ExpectLignes(l.Lignes, LignesFactureZoneImpression());
    EXPECT_EQ(l.LignesEcartees, 0);
}

TEST(Feuilles, FeuilleCreuseImmense) {
    // The same table in a sheet spanning A1:XFD1048576 with a million hidden
    // rows reads the same: the guessing walks the placed cells, not the grid.
    TkFeuille f;
    RemplirFactureTravaux(f);
    Texte(f, 1048576, kColonnesMax, QStringLiteral("fin"));
    for (int l = 40; l < 1000040; ++l) f.CacherLigne(l);
    ASSERT_EQ(f.NbColonnes, kColonnesMax);
    ExpectFactureTravaux(f);
}
