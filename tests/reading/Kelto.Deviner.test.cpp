#include <gtest/gtest.h>

#include <string>

#include "FeuillesExemple.h"
#include "Kelto.Deviner.h"

using namespace feuilles;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// One row of texts from column 1, empty texts leaving the cell out.
void Rangee(TkFeuille& AFeuille, int ALigne, const QStringList& ATextes) {
    for (int i = 0; i < ATextes.size(); ++i)
        if (!ATextes[i].isEmpty()) Texte(AFeuille, ALigne, i + 1, ATextes[i]);
}

// One row of numbers from column AColonne.
void Nombres(TkFeuille& AFeuille, int ALigne, int AColonne, const QList<double>& AValeurs) {
    for (int i = 0; i < AValeurs.size(); ++i) Nombre(AFeuille, ALigne, AColonne + i, AValeurs[i]);
}

void ExpectLignes(const QList<TkLigneLue>& AObtenues, const QList<TkLigneLue>& AAttendues) {
    ASSERT_EQ(AObtenues.size(), AAttendues.size());
    for (qsizetype i = 0; i < AObtenues.size(); ++i) {
        const TkLigneLue& o = AObtenues[i];
        const TkLigneLue& a = AAttendues[i];
        SCOPED_TRACE(S(a.Designation));
        EXPECT_EQ(o.Ligne, a.Ligne);
        EXPECT_EQ(S(o.Designation), S(a.Designation));
        EXPECT_DOUBLE_EQ(o.Quantite, a.Quantite);
        EXPECT_EQ(S(o.Unite), S(a.Unite));
        EXPECT_DOUBLE_EQ(o.PrixUnitaire, a.PrixUnitaire);
        EXPECT_DOUBLE_EQ(o.Montant, a.Montant);
        EXPECT_DOUBLE_EQ(o.TauxTva, a.TauxTva);
        EXPECT_EQ(o.MontantLu, a.MontantLu);
        EXPECT_EQ(o.PrixDuMontant, a.PrixDuMontant);
    }
}

TkLecture Lire(const TkFeuille& AFeuille) {
    TkLecture l;
    LireLignesDuTableau(AFeuille, ChercherEnTete(AFeuille), l);
    return l;
}
}  // namespace

// ---- The records of a reading ----

TEST(Lecture, FraicheToutAZero) {
    const TkLecture l;
    EXPECT_EQ(l.Feuille, 0);
    EXPECT_TRUE(l.Numero.isEmpty() && l.Client.isEmpty() && l.Signature.isEmpty());
    EXPECT_TRUE(l.DateFacture.EstVide() && l.DateEcheance.EstVide());
    EXPECT_TRUE(l.Lignes.isEmpty() && l.Tva.isEmpty() && l.Remarques.isEmpty() && l.TextesEcartes.isEmpty());
    EXPECT_EQ(l.Colonnes, TkColonnesLignes());
    EXPECT_EQ(l.TotalHt, 0);
    for (int i = 0; i < kNbChampsDoc; ++i) EXPECT_FALSE(SourceDuChamp(l, TkChampDoc(i)).Trouvee()) << i;
    EXPECT_FALSE(l.TotalHtTrouve());
    EXPECT_FALSE(l.TotalTtcTrouve());
    EXPECT_FALSE(l.TotalTvaTrouve());
    EXPECT_EQ(l.TauxUnique(), -1);
}

TEST(Lecture, TauxUnique) {
    const struct Cas {
        QList<double> Taux;
        double Attendu;
    } cas[] = {
        {{20, 20.0005}, 20},
        {{20, 10}, -1},
        {{-1, 5.5}, 5.5},
        {{5.5, -1, 5.5}, 5.5},
        {{0, 0}, 0},
        {{-1}, -1},
        {{}, -1},
        {{20, 20.002}, -1},
    };
    for (const Cas& k : cas) {
        TkLecture l;
        for (const double t : k.Taux) l.Tva.append(TkTvaLue{t, 0, TkSource()});
        EXPECT_EQ(l.TauxUnique(), k.Attendu) << k.Taux.size();
        // A VAT row counts as read whatever its rate and amount.
        EXPECT_EQ(l.TotalTvaTrouve(), !k.Taux.isEmpty());
    }
}

TEST(Lecture, SourcesEtChamps) {
    EXPECT_EQ(S(SourceEn(3, 2).Ref()), "B3");
    EXPECT_TRUE(SourceEn(3, 2).Trouvee());
    EXPECT_EQ(S(SourceEn(1048576, 16384).Ref()), "XFD1048576");
    EXPECT_TRUE(TkSource().Ref().isEmpty());
    EXPECT_TRUE(SourceEn(0, 4).Ref().isEmpty());

    // Each field with its key and its source, in the order of the ordinals.
    TkLecture l;
    l.SourceNumero = SourceEn(1, 1);
    l.SourceDate = SourceEn(2, 1);
    l.SourceEcheance = SourceEn(3, 1);
    l.SourceClient = SourceEn(4, 1);
    l.SourceObjet = SourceEn(5, 1);
    l.SourceTotalHt = SourceEn(6, 1);
    l.SourceTotalTtc = SourceEn(8, 1);
    l.SourceDejaPaye = SourceEn(9, 1);
    EXPECT_FALSE(SourceDuChamp(l, TkChampDoc::cdTotalTva).Trouvee());
    l.Tva = {TkTvaLue{20, 100, SourceEn(7, 1)}, TkTvaLue{10, 5, SourceEn(7, 2)}};
    const char* cles[] = {"numero", "date", "echeance", "client", "objet", "totalht", "totaltva", "totalttc", "dejapaye"};
    for (int i = 0; i < kNbChampsDoc; ++i) {
        EXPECT_EQ(S(CleDuChamp(TkChampDoc(i))), cles[i]);
        EXPECT_EQ(SourceDuChamp(l, TkChampDoc(i)), SourceEn(i + 1, 1)) << cles[i];
    }
    EXPECT_TRUE(l.TotalHtTrouve());
    EXPECT_TRUE(l.TotalTtcTrouve());

    l.Noter(QStringLiteral("première"));
    l.Noter(QStringLiteral("seconde"));
    EXPECT_EQ(l.Remarques, QStringList({QStringLiteral("première"), QStringLiteral("seconde")}));
}

// ---- Word matchers ----

TEST(Mots, CommenceParUnDe) {
    const struct Cas {
        const char16_t* Texte;
        TkMots Table;
        bool Attendu;
        int Longueur;
    } cas[] = {
        {u"total ht", LibellesTotalHt, true, 8},
        {u"total ht 1 200", LibellesTotalHt, true, 8},
        {u"total htva", LibellesTotalHt, false, 0},
        {u"total  ht", LibellesTotalHt, false, 0},
        {u"Total HT", LibellesTotalHt, false, 0},
        {u"sous total ht", LibellesTotalHt, true, 13},
        {u"montant total ht", LibellesTotalHt, true, 16},
        {u"pu ht 20", MotsPrixUnitaire, true, 5},  // the longest of "pu" and "pu ht"
        {u"pu", MotsPrixUnitaire, true, 2},
        {u"puht", MotsPrixUnitaire, false, 0},
        {u"", MotsPrixUnitaire, false, 0},
    };
    for (const Cas& k : cas) {
        int longueur = -1;
        EXPECT_EQ(CommenceParUnDe(QStringView(k.Texte), k.Table, longueur), k.Attendu) << S(QString::fromUtf16(k.Texte));
        EXPECT_EQ(longueur, k.Longueur) << S(QString::fromUtf16(k.Texte));
    }
    EXPECT_TRUE(EgalAUnDe(u"taxes", LibellesTaxes));
    EXPECT_FALSE(EgalAUnDe(u"taxes 20", LibellesTaxes));
    EXPECT_FALSE(EgalAUnDe(u"", LibellesTaxes));
}

TEST(Mots, RoleEtSorteDesEnTetes) {
    const struct Cas {
        QString Texte;
        int Role, Sorte;
    } cas[] = {
        {QStringLiteral("Désignation"), kRoleDesignation, 1},
        {QStringLiteral("PRESTATIONS"), kRoleDesignation, 1},
        {QStringLiteral("Qté"), kRoleQuantite, 2},
        {QStringLiteral("Nombre de jours"), kRoleQuantite, 2},
        {QStringLiteral("PU HT"), kRolePrixUnitaire, 2},
        {QStringLiteral("Coût unitaire"), kRolePrixUnitaire, 2},
        {QStringLiteral("Montant HT"), kRoleMontant, 2},
        {QStringLiteral("Somme"), kRoleMontant, 2},
        {QStringLiteral("Somme due"), kRoleAucun, 0},
        {QStringLiteral("U"), kRoleUnite, 0},
        {QStringLiteral("Unité de mesure"), kRoleUnite, 0},
        {QStringLiteral("Unités"), kRoleUnite, 0},
        {QStringLiteral("Taux"), kRoleTva, 0},
        {QStringLiteral("Réf."), kRoleReference, 1},
        {QStringLiteral("Code article"), kRoleReference, 1},
        {QStringLiteral("N°"), kRolePosition, 0},
        {QStringLiteral("Jours"), kRoleAucun, 0},
        {QString(), kRoleAucun, 0},
        {QStringLiteral("---"), kRoleAucun, 0},
        // The order of the tests settles the overlaps.
        {QStringLiteral("prix total HT"), kRoleMontant, 2},
        {QStringLiteral("prix HT"), kRolePrixUnitaire, 2},
        {QStringLiteral("montant TVA"), kRoleMontant, 2},
        {QStringLiteral("Total unitaire"), kRoleMontant, 2},
        {QStringLiteral("Quantité unitaire"), kRolePrixUnitaire, 2},
        // A comparison form of 40 characters is still a header word; of 41 it is not.
        {QStringLiteral("designation ") + QString(28, u'x'), kRoleDesignation, 1},
        {QStringLiteral("designation ") + QString(29, u'x'), kRoleAucun, 0},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(RoleDEnTete(k.Texte), k.Role) << S(k.Texte);
        EXPECT_EQ(EstLibelleEnTete(k.Texte), k.Role != kRoleAucun) << S(k.Texte);
        EXPECT_EQ(SorteDeColonne(k.Texte), k.Sorte) << S(k.Texte);
    }
    EXPECT_TRUE(EstMotDeDesignation(QStringLiteral("Description du produit")));
    EXPECT_TRUE(EstMotDeDesignation(QStringLiteral("LIBELLÉS")));
    EXPECT_FALSE(EstMotDeDesignation(QStringLiteral("Article")));
}

TEST(Mots, LibellesDeTotalOuDeTva) {
    const struct Cas {
        QString Texte;
        bool Attendu;
    } cas[] = {
        {QStringLiteral("Sous-total HT"), true},
        {QStringLiteral("Total H.T. :"), true},
        {QStringLiteral("Net à payer"), true},
        {QStringLiteral("TTC"), true},
        {QStringLiteral("Acompte versé"), true},
        {QStringLiteral("Taxes"), true},
        {QStringLiteral("Taxes locales"), false},
        {QStringLiteral("TVA 20 %"), true},
        {QStringLiteral("T.V.A."), true},
        {QStringLiteral("Montant TVA"), true},
        {QStringLiteral("Total TVA"), true},
        {QStringLiteral("TVA intracommunautaire FR12345678901"), false},
        {QStringLiteral("TVA n° FR12345678901"), false},
        {QStringLiteral("TVA non applicable, art. 293 B du CGI"), false},
        {QStringLiteral("TVA : numéro FR12"), false},
        {QStringLiteral("Total général"), false},
        {QStringLiteral("Report à nouveau"), false},
        {QStringLiteral("Total"), false},
        {QString(), false},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(EstLibelleTotal(k.Texte), k.Attendu) << S(k.Texte);
        EXPECT_EQ(EstLibelleTotalOuTva(NormaliserPourComparer(k.Texte)), k.Attendu) << S(k.Texte);
    }
}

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

namespace {
void ExpectFactureTravaux(const TkFeuille& AFeuille) {
    const TkLecture l = Lire(AFeuille);
    EXPECT_EQ(l.Colonnes, ColonnesFactureTravaux());
    ExpectLignes(l.Lignes, LignesFactureTravaux());
    EXPECT_EQ(l.LignesEcartees, EcartesFactureTravaux().size());
    EXPECT_EQ(l.TextesEcartes, EcartesFactureTravaux());
}
}  // namespace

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
