// The header of the lines table: its texts, its search, and the roles of its
// columns refined by the arithmetic of the rows.
#include "DevinerTests.h"

// ---- Header texts and the header search ----

TEST(EnTete, TexteSurDeuxLignes) {
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QString(),
                  QStringLiteral("Taux")});
    Rangee(f, 2, {QString(), QString(), QStringLiteral("unitaire"), QStringLiteral("total"), QString(),
                  QStringLiteral("%")});
    // Where several areas span a column, the last one in the list gives the
    // upper text, even an empty one.
    f.Fusions = {TkPlage{4, 1, 5, 1}, TkPlage{3, 1, 4, 1}, TkPlage{5, 1, 7, 1}, TkPlage{7, 1, 8, 1}};
    const struct Cas {
        int Haute, Ligne, Colonne;
        const char* Attendu;
    } cas[] = {
        {1, 2, 1, "Désignation"},
        {1, 2, 3, "Prix unitaire"},
        {1, 2, 4, "Prix total"},
        {1, 2, 5, "Taux"},
        {1, 2, 6, "Taux %"},
        {1, 2, 7, ""},
        {2, 2, 4, "total"},  // one row: the merged text above is not looked at
        {2, 3, 5, ""},  // an area whose top row is not the upper row gives nothing
        {1, 1, 3, "Prix"},
    };
    for (const Cas& k : cas)
        EXPECT_EQ(S(TexteDEnTete(f, k.Haute, k.Ligne, k.Colonne)), k.Attendu) << k.Haute << k.Ligne << k.Colonne;
}

TEST(EnTete, LigneCinqEtNotes) {
    // Row 5 scores 8 (designation, quantity, unit price, amount); a later
    // header with the same score does not replace it, one scoring 9 does.
    const QStringList enTete = {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("PU HT"),
                                QStringLiteral("Montant HT")};
    for (const bool avecTva : {false, true}) {
        TkFeuille f;
        Texte(f, 1, 1, QStringLiteral("Facture"));
        Rangee(f, 5, enTete);
        Texte(f, 6, 1, QStringLiteral("Peinture des murs"));
        Nombres(f, 6, 2, {3, 12.5, 37.5});
        Texte(f, 7, 1, QStringLiteral("Enduit"));
        Nombres(f, 7, 2, {2, 8, 16});
        Rangee(f, 20, enTete + QStringList{avecTva ? QStringLiteral("TVA") : QString()});
        const TkColonnesLignes c = ChercherEnTete(f);
        const int ligne = avecTva ? 20 : 5;
        EXPECT_EQ(c, Colonnes(ligne, ligne, 1, 2, 0, 3, 4, avecTva ? 5 : 0, 0)) << avecTva;
    }
}

TEST(EnTete, DeuxLignesAvecPrixFusionne) {
    TkFeuille f;
    Rangee(f, 3, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix")});
    f.Fusions.append(TkPlage{3, 3, 4, 3});
    Rangee(f, 4, {QString(), QString(), QStringLiteral("unitaire"), QStringLiteral("total")});
    Texte(f, 5, 1, QStringLiteral("Vis inox"));
    Nombres(f, 5, 2, {100, 0.12, 12});
    // The two-row header scores 7, the upper row alone 6.
    EXPECT_EQ(ChercherEnTete(f), Colonnes(3, 4, 1, 2, 0, 3, 4, 0, 0));

    // Without the merged area the lower texts alone ("unitaire", "total")
    // still make a two-row header; "Prix" stays over column 3 only.
    f.Fusions.clear();
    EXPECT_EQ(S(TexteDEnTete(f, 3, 4, 4)), "total");
    EXPECT_EQ(ChercherEnTete(f), Colonnes(3, 4, 1, 2, 0, 3, 4, 0, 0));
}

TEST(EnTete, FusionSansCelluleDessous) {
    // A merged "Montant" spans columns the lower row leaves empty: the
    // leftmost visible one takes the amount; a hidden column is passed over.
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Quantité")});
    Texte(f, 1, 5, QStringLiteral("Montant"));
    f.Fusions.append(TkPlage{5, 1, 9, 1});
    Texte(f, 2, 2, QStringLiteral("en heures"));
    f.CacherColonne(5);
    Texte(f, 30, 40, QStringLiteral("pied de page"));
    EXPECT_EQ(ChercherEnTete(f), Colonnes(1, 2, 1, 2, 0, 0, 6, 0, 0));
}

TEST(EnTete, Acceptation) {
    const struct Cas {
        QStringList EnTete;
        TkColonnesLignes Attendu;
    } cas[] = {
        {{QStringLiteral("Montant"), QStringLiteral("Quantité")}, Colonnes(1, 1, 0, 2, 0, 0, 1, 0, 0)},
        {{QStringLiteral("Désignation"), QStringLiteral("Référence")}, TkColonnesLignes()},
        {{QStringLiteral("Qté"), QStringLiteral("Unité"), QStringLiteral("TVA")}, TkColonnesLignes()},
        {{QStringLiteral("Libellé"), QStringLiteral("Tarif")}, Colonnes(1, 1, 1, 0, 0, 2, 0, 0, 0)},
        // Gross then net: the net price takes the unit-price column; net then gross keeps the net.
        {{QStringLiteral("Désignation"), QStringLiteral("Prix brut"), QStringLiteral("Prix net"),
          QStringLiteral("Montant")},
         Colonnes(1, 1, 1, 0, 0, 3, 4, 0, 0)},
        {{QStringLiteral("Désignation"), QStringLiteral("Prix net"), QStringLiteral("Prix brut"),
          QStringLiteral("Montant")},
         Colonnes(1, 1, 1, 0, 0, 2, 4, 0, 0)},
        // A strong designation word takes over; the displaced column becomes the reference.
        {{QStringLiteral("Article"), QStringLiteral("Désignation"), QStringLiteral("Montant")},
         Colonnes(1, 1, 2, 0, 0, 0, 3, 0, 1)},
        {{QStringLiteral("Désignation"), QStringLiteral("Article"), QStringLiteral("Montant")},
         Colonnes(1, 1, 1, 0, 0, 0, 3, 0, 0)},
        {{QStringLiteral("Produit"), QStringLiteral("Description"), QStringLiteral("Libellé"),
          QStringLiteral("Montant"), QStringLiteral("Code")},
         Colonnes(1, 1, 2, 0, 0, 0, 4, 0, 1)},
        // Leftmost wins; a position column is never placed.
        {{QStringLiteral("N°"), QStringLiteral("Qté"), QStringLiteral("Quantité"), QStringLiteral("Total"),
          QStringLiteral("Montant")},
         Colonnes(1, 1, 0, 2, 0, 0, 4, 0, 0)},
    };
    for (const Cas& k : cas) {
        TkFeuille f;
        Rangee(f, 1, k.EnTete);
        EXPECT_EQ(ChercherEnTete(f), k.Attendu) << S(k.EnTete.join(u'|'));
    }
}

TEST(EnTete, DesignationParLeContenu) {
    // No designation header: the column holding most texts of 6 characters
    // or more under the header is taken; numbers, dates and short texts do not count.
    TkFeuille f;
    Rangee(f, 2, {QString(), QString(), QStringLiteral("Qté"), QStringLiteral("Montant")});
    for (int l = 3; l <= 6; ++l) {
        Texte(f, l, 1, QStringLiteral("abc"));
        Texte(f, l, 2, QStringLiteral("Pose de la porte %1").arg(l));
        Nombres(f, l, 3, {1, 10});
    }
    Texte(f, 7, 1, QStringLiteral("Nota : garantie décennale"));
    Date(f, 8, 1, 2024, 5, 1);
    EXPECT_EQ(ChercherEnTete(f).Designation, 2);
    EXPECT_EQ(ColonneDesTextes(f, 2, {2}), 1);
    EXPECT_EQ(ColonneDesTextes(f, 2, {1, 2}), 0);
    // A tie goes to the lower column; only 60 rows under the header are looked at.
    Texte(f, 9, 1, QStringLiteral("Nota : TVA autoliquidée"));
    Texte(f, 10, 1, QStringLiteral("Nota : chantier propre"));
    Texte(f, 11, 1, QStringLiteral("Nota : accès libre"));
    EXPECT_EQ(ColonneDesTextes(f, 2, {}), 1);

    TkFeuille loin;
    Texte(loin, 61, 1, QStringLiteral("Sous la limite"));
    Texte(loin, 62, 2, QStringLiteral("Au-delà de la limite"));
    Texte(loin, 63, 2, QStringLiteral("Au-delà de la limite"));
    EXPECT_EQ(ColonneDesTextes(loin, 1, {}), 1);
    EXPECT_EQ(ColonneDesTextes(loin, 3, {}), 2);
}

TEST(EnTete, DesignationDesMotsAGaucheDesFigures) {
    // Under headings that name no designation: dates written as text, the totals' label in the quantities' column and
    // the foot's mentions under the first column, a remark right of the figures on two rows. The designation is the
    // column of words on the lines, left of their figures.
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Jour"), QStringLiteral("Séance"), QStringLiteral("Qté"), QStringLiteral("Prix"),
                  QStringLiteral("Montant")});
    for (int l = 2; l <= 3; ++l) {
        Rangee(f, l, {QStringLiteral("1%1/03/2024").arg(l), QStringLiteral("Atelier d'écriture en groupe")});
        Nombres(f, l, 3, {2, 30, 60});
    }
    Texte(f, 2, 7, QStringLiteral("Groupe du mardi soir"));
    Texte(f, 3, 7, QStringLiteral("Groupe du jeudi matin"));
    Texte(f, 4, 7, QStringLiteral("Salle municipale"));
    Rangee(f, 6, {QString(), QString(), QStringLiteral("Total"), QString(), QStringLiteral("120,00")});
    Texte(f, 8, 1, QStringLiteral("TVA non applicable, art. 293 B du CGI."));
    Texte(f, 9, 1, QStringLiteral("Paiement à réception de la facture."));
    Texte(f, 10, 1, QStringLiteral("Règlement par chèque à l'ordre de l'atelier."));
    Texte(f, 11, 1, QStringLiteral("Merci de votre confiance."));
    const TkColonnesLignes c = ChercherEnTete(f);
    EXPECT_EQ(c.Designation, 2);
    EXPECT_EQ(c.Quantite, 3);
    EXPECT_EQ(c.Montant, 5);
}

TEST(EnTete, DesignationDesDeuxColonnesDeMotsCelleQuiEnDitLePlus) {
    // Two columns of words on every line, under headings that name no designation: the piece worked on, then the work
    // done. The designation is the work's words, wherever the two stand, and though a last line's words stand in the
    // first column alone and mentions stand in it under the bare « Total » that ends the table.
    for (const bool travailDAbord : {false, true}) {
        TkFeuille f;
        const QStringList objets = {QStringLiteral("Fauteuil Voltaire"), QStringLiteral("Chaise paillée"), QStringLiteral("Bergère")};
        const QStringList travaux = {QStringLiteral("Réfection complète de l'assise, sangles et crin"),
                                     QStringLiteral("Rempaillage en paille de seigle naturelle"),
                                     QStringLiteral("Tissu fourni et posé, passepoil assorti")};
        const QStringList titres = {QStringLiteral("Meuble"), QStringLiteral("Travail")};
        Rangee(f, 1, (travailDAbord ? QStringList{titres[1], titres[0]} : titres) +
                         QStringList{QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Montant")});
        for (int l = 0; l < 3; ++l) {
            Rangee(f, l + 2, travailDAbord ? QStringList{travaux[l], objets[l]} : QStringList{objets[l], travaux[l]});
            Nombres(f, l + 2, 3, {1, 90. + l, 90. + l});
        }
        Rangee(f, 5, {QStringLiteral("Enlèvement et retour à domicile")});
        Nombres(f, 5, 3, {1, 30, 30});
        Rangee(f, 6, {QString(), QString(), QString(), QStringLiteral("Total")});
        Nombres(f, 6, 5, {303});
        Rangee(f, 8, {QStringLiteral("Franchise en base de TVA : TVA non applicable, art. 293 B du CGI.")});
        Rangee(f, 9, {QStringLiteral("Sièges non retirés trois mois après l'avis de fin de travaux : frais de garde.")});
        const TkColonnesLignes c = ChercherEnTete(f);
        EXPECT_EQ(c.Designation, travailDAbord ? 1 : 2);
        EXPECT_EQ(c.Montant, 5);
    }
}

TEST(EnTete, QuantiteParLeCalculSousLePrixEtLeMontant) {
    // The headings name the price and the amount only: the column whose figure times the price makes the amount on
    // every line is the count; where no column does, there is no table.
    const struct Cas {
        QList<double> Figures;  // count, price, amount, rate
        int Quantite;
    } cas[] = {
        {{36, 18.5, 666, 10}, 3},
        {{36, 18.5, 660, 10}, 0},  // nothing makes the amount
        {{1, 660, 660, 10}, 0},    // a count of 1 tells nothing
    };
    for (const Cas& k : cas) {
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Jour"), QStringLiteral("Traversée"), QStringLiteral("Voyageurs"), QStringLiteral("Prix HT"),
                      QStringLiteral("Montant HT"), QStringLiteral("TVA")});
        Rangee(f, 2, {QStringLiteral("12/07/25"), QStringLiteral("Traversée vers l'île, aller et retour")});
        Nombres(f, 2, 3, k.Figures);
        Rangee(f, 4, {QString(), QString(), QString(), QStringLiteral("Total HT"), QStringLiteral("666,00")});
        const TkColonnesLignes c = ChercherEnTete(f);
        EXPECT_EQ(c.Quantite, k.Quantite) << k.Figures[2];
        EXPECT_EQ(c.LigneEnTete, k.Quantite ? 1 : 0) << k.Figures[2];
        if (k.Quantite) EXPECT_EQ(c.Designation, 2);
    }
}

// ---- Arithmetic refinement ----

TEST(Affiner, JoursDevientLaQuantite) {
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Jours"), QStringLiteral("Prix"),
                  QStringLiteral("Montant")});
    const QList<QList<double>> rangees = {{3, 450, 1350}, {2, 450, 900}, {5, 380, 1900}, {0.5, 450, 225}};
    for (int i = 0; i < rangees.size(); ++i) {
        Texte(f, i + 2, 1, QStringLiteral("Mission de conseil %1").arg(i));
        Nombres(f, i + 2, 2, rangees[i]);
    }
    EXPECT_EQ(ChercherEnTete(f), Colonnes(1, 1, 1, 2, 0, 3, 4, 0, 0));
}

TEST(Affiner, UneLigneOfferteNeDementPasLaRemise) {
    // One line discounted by its « Remise » column, then a free line: the free line agrees with any reading and makes
    // the discount column no less the line's.
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("PU HT"), QStringLiteral("Remise"),
                  QStringLiteral("Montant HT")});
    Texte(f, 2, 1, QStringLiteral("Révision du mouvement"));
    Nombres(f, 2, 2, {1, 180, 10, 162});
    Texte(f, 3, 1, QStringLiteral("Contrôle de la marche, offert"));
    Nombres(f, 3, 2, {1, 0});
    Nombre(f, 3, 5, 0);
    const TkColonnesLignes c = ChercherEnTete(f);
    EXPECT_EQ(c.Remise, 4);
    EXPECT_EQ(c.Montant, 5);
}

TEST(Affiner, LaQuantiteEstLaColonneDesNombresEntiers) {
    // Quantity x price = amount cannot tell the two factors apart: the quantity is the mostly whole column,
    // whatever the order of the columns and whether the headers name them.
    struct Cas {
        const char* Nom;
        QStringList EnTetes;
        int Quantite, Prix;  // columns expected
        bool QuantiteAvant;  // the quantities are written before the prices
    };
    const Cas cas[] = {
        {"abréviations", {QStringLiteral("N° pièce"), QStringLiteral("Article"), QStringLiteral("Nombre"), QStringLiteral("Px unit."), QStringLiteral("Mt HT")}, 3, 4, true},
        {"en-têtes muets", {QStringLiteral("N° pièce"), QStringLiteral("Article"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Mt HT")}, 3, 4, true},
        {"prix avant la quantité", {QStringLiteral("N° pièce"), QStringLiteral("Article"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Mt HT")}, 4, 3, false},
    };
    const QList<QList<double>> lignes = {{1, 59.5, 59.5}, {1, 12.9, 12.9}, {1, 7.25, 7.25}, {3, 4.5, 13.5}, {2, 18.75, 37.5}, {4, 2.35, 9.4}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        TkFeuille& f = d.AjouterFeuille(QStringLiteral("Facture"));
        Rangee(f, 1, c.EnTetes);
        for (int i = 0; i < lignes.size(); ++i) {
            Nombres(f, i + 2, 1, {double(1000 + i)});
            Texte(f, i + 2, 2, QStringLiteral("Article %1").arg(i));
            const QList<double>& l = lignes[i];
            Nombres(f, i + 2, 3, c.QuantiteAvant ? QList<double>{l[0], l[1], l[2]} : QList<double>{l[1], l[0], l[2]});
        }
        const TkColonnesLignes colonnes = ChercherEnTete(f);
        EXPECT_EQ(colonnes.Quantite, c.Quantite);
        EXPECT_EQ(colonnes.PrixUnitaire, c.Prix);
        EXPECT_EQ(colonnes.Montant, 5);
        // The reading says when the numbers alone chose, and only then.
        const TkLecture l = DevinerFeuille(d, 0);
        ASSERT_EQ(l.Lignes.size(), 6);
        EXPECT_EQ(l.Lignes[0].PrixUnitaire, 59.5);
        const bool remarque = std::any_of(l.Remarques.cbegin(), l.Remarques.cend(),
                                          [](const QString& AR) { return AR.contains(QStringLiteral("choisies par le calcul")); });
        EXPECT_EQ(remarque, c.EnTetes[2] != QStringLiteral("Nombre")) << S(l.Remarques.join(u'|'));
    }
}

TEST(Affiner, LaMonnaieDesigneLePrix) {
    // Headings one column left of their figures (a heading cut in two, figures set to their columns' right edges):
    // "Prix" stands over the quantities and "unitaire" over the prices. The product is the same both ways; the
    // prices written with the currency tell them apart, as a count never carries it, where the whole-number vote
    // alone would take the whole price (15,00 €) beside a measured quantity (13,3) for the count. The figures are
    // number cells that keep their printed text, as a laid-out page gives them.
    const auto chiffre = [](TkFeuille& AFeuille, int ALigne, int AColonne, double AValeur, const QString& ATexte) {
        TkCellule c;
        c.Ligne = ALigne;
        c.Colonne = AColonne;
        c.EstNombre = true;
        c.Nombre = AValeur;
        c.Texte = ATexte;
        AFeuille.Poser(c);
    };
    const QList<QList<double>> rangees = {{37.83, 9.2, 348.04}, {13.3, 15, 199.5}, {1, 285, 285}};
    for (const QString& monnaie : {QStringLiteral(" €"), QStringLiteral(" EUR")}) {
        SCOPED_TRACE(S(monnaie));
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("unitaire"),
                      QStringLiteral("Montant HT")});
        for (int i = 0; i < rangees.size(); ++i) {
            const QList<double>& r = rangees[i];
            const auto ecrit = [](double AValeur) { return QString::number(AValeur, 'f', 2).replace(u'.', u','); };
            Texte(f, i + 2, 1, QStringLiteral("Peinture des plafonds %1").arg(i));
            chiffre(f, i + 2, 3, r[0], QString::number(r[0]).replace(u'.', u','));
            chiffre(f, i + 2, 4, r[1], ecrit(r[1]) + monnaie);
            chiffre(f, i + 2, 5, r[2], ecrit(r[2]) + monnaie);
        }
        const TkColonnesLignes c = ChercherEnTete(f);
        EXPECT_EQ(c.Quantite, 3);
        EXPECT_EQ(c.PrixUnitaire, 4);
        EXPECT_EQ(c.Montant, 5);
    }
}

TEST(Affiner, SoixantePourCentDesRangees) {
    // Neutral headers over three numbers: the trio is taken only when at
    // least 60 % of the rows holding all three agree.
    for (const int justes : {5, 6}) {
        TkFeuille f;
        Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("Temps"), QStringLiteral("Coût"),
                      QStringLiteral("Montant")});
        for (int i = 0; i < 10; ++i) {
            const double h = 2 + i, t = 40;
            Texte(f, i + 2, 1, QStringLiteral("Intervention %1").arg(i));
            Nombres(f, i + 2, 2, {h, t, i < justes ? h * t : h * t + 7});
        }
        const TkColonnesLignes c = ChercherEnTete(f);
        EXPECT_EQ(c.Quantite, justes == 6 ? 2 : 0) << justes;
        EXPECT_EQ(c.Montant, 4);
    }
}

TEST(Affiner, LeTrioRemplaceLesRolesQuIlPrend) {
    // The header puts the unit in column 2 and the designation in column 4,
    // but the numbers say columns 2 x 3 = 4: the unit goes, and the
    // designation moves to the texts outside the trio.
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Ref"), QStringLiteral("U"), QStringLiteral("Tarif"), QStringLiteral("Désignation"),
                  QStringLiteral("TVA"), QStringLiteral("Commentaire")});
    const QList<QList<double>> rangees = {{4, 25, 100}, {3, 12, 36}, {7, 2, 14}};
    for (int i = 0; i < rangees.size(); ++i) {
        Texte(f, i + 2, 1, QStringLiteral("R%1").arg(i));
        Nombres(f, i + 2, 2, rangees[i]);
        Texte(f, i + 2, 6, QStringLiteral("Fourniture numéro %1").arg(i));
    }
    EXPECT_EQ(ChercherEnTete(f), Colonnes(1, 1, 6, 2, 0, 3, 4, 5, 1));
}

TEST(Affiner, EchantillonBorne) {
    // The sample ends at a totals label; rows after it do not vote.
    TkFeuille f;
    Rangee(f, 1, {QStringLiteral("Désignation"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Texte(f, 2, 1, QStringLiteral("Ligne juste"));
    Nombres(f, 2, 2, {2, 5, 10});
    Texte(f, 3, 1, QStringLiteral("Total HT"));
    for (int l = 4; l < 10; ++l) Nombres(f, l, 2, {9, 3, 3});  // B x C = A here
    TkColonnesLignes c = Colonnes(1, 1, 1, 0, 0, 0, 4, 0, 0);
    AffinerColonnes(f, c);
    EXPECT_EQ(c, Colonnes(1, 1, 1, 2, 0, 3, 4, 0, 0));

    // Nothing happens without a header row or without a sampled row.
    TkColonnesLignes sans = Colonnes(0, 0, 1, 0, 0, 0, 4, 0, 0);
    AffinerColonnes(f, sans);
    EXPECT_EQ(sans, Colonnes(0, 0, 1, 0, 0, 0, 4, 0, 0));
    TkColonnesLignes sous = Colonnes(3, 3, 1, 0, 0, 0, 4, 0, 0);
    AffinerColonnes(f, sous);
    EXPECT_EQ(sous.Quantite, 3);  // below the label, B x C = A
}
