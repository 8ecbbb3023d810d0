#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "FeuillesExemple.h"
#include "Kelto.Deviner.h"
#include "Kelto.Disposition.h"
#include "Kelto.Import.h"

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
        // A code or a reference may be all figures: its column is of no sort.
        {QStringLiteral("Réf."), kRoleReference, 0},
        {QStringLiteral("Code article"), kRoleReference, 0},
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
        // Two short heading words that recognition glued together read as the two words.
        {QStringLiteral("MtHT"), kRoleMontant, 2},
        {QStringLiteral("Qtéfact"), kRoleQuantite, 2},
        {QStringLiteral("Pxunit"), kRolePrixUnitaire, 2},
        {QStringLiteral("TxTVA"), kRoleTva, 0},
        {QStringLiteral("Ptolémée"), kRoleAucun, 0},
        {QStringLiteral("Mtx"), kRoleAucun, 0},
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

// ---- Totals and VAT ----

namespace {
// One cell of a small sheet: a text, or a number shown as AAffiche (its
// French writing when empty), or a date.
struct TkCase {
    int Ligne = 0;
    int Colonne = 0;
    QString Texte;
    bool EstNombre = false;
    double Nombre = 0;
    QString Date;  // "yyyy-mm-dd" for a date cell
};

TkCase T(int ALigne, int AColonne, const QString& ATexte) { return {ALigne, AColonne, ATexte, false, 0, {}}; }
TkCase N(int ALigne, int AColonne, double AValeur, const QString& AAffiche = {}) {
    return {ALigne, AColonne, AAffiche, true, AValeur, {}};
}
TkCase D(int ALigne, int AColonne, const QString& AIso) { return {ALigne, AColonne, {}, false, 0, AIso}; }

void Remplir(TkFeuille& AFeuille, const QList<TkCase>& ACases) {
    for (const TkCase& c : ACases) {
        if (!c.Date.isEmpty()) {
            const QDate d = QDate::fromString(c.Date, Qt::ISODate);
            Date(AFeuille, c.Ligne, c.Colonne, d.year(), d.month(), d.day());
        } else if (c.EstNombre) {
            Nombre(AFeuille, c.Ligne, c.Colonne, c.Nombre);
            if (!c.Texte.isEmpty()) {
                TkCellule cellule = AFeuille.Cellule(c.Ligne, c.Colonne);
                cellule.Texte = c.Texte;
                AFeuille.Poser(cellule);
            }
        } else {
            Texte(AFeuille, c.Ligne, c.Colonne, c.Texte);
        }
    }
}

std::string Tvas(const QList<TkTvaLue>& ATva) {
    std::string r;
    for (const TkTvaLue& t : ATva)
        r += QStringLiteral("%1:%2@%3 ").arg(t.Taux).arg(t.Montant).arg(t.Source.Ref()).toStdString();
    return r;
}
}  // namespace

TEST(Totaux, MontantsEcritsDansLeTexte) {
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
        {QStringLiteral("Acompte -300,00 euros"), true, -300},
        {QStringLiteral("1 200,00 €"), false, 0},  // no label before it
        {QStringLiteral("Total\n1 200,00 €"), false, 0},
        {QStringLiteral("Total 5,5"), false, 0},
        {QStringLiteral("Total €"), false, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Texte));
        double m = -1;
        EXPECT_EQ(MontantEnFinDeTexte(c.Texte, m), c.Lu);
        if (c.Lu) {
            EXPECT_DOUBLE_EQ(m, c.Montant);
        }
    }

    const struct {
        QString Texte;
        double Taux;
    } taux[] = {
        {QStringLiteral("TVA 5,5 %"), 5.5},   {QStringLiteral("TVA 20%"), 20},
        {QStringLiteral("TVA %"), -1},        {QStringLiteral("TVA\u00A010\u00A0%"), 10},
        {QStringLiteral("TVA (20 %) 7 %"), 20}, {QStringLiteral("TVA"), -1},
    };
    for (const auto& c : taux) EXPECT_DOUBLE_EQ(TauxAvantPourcent(c.Texte), c.Taux) << S(c.Texte);

    EXPECT_TRUE(NombreApresDeuxPoints(QStringLiteral("Total : 12")));
    EXPECT_TRUE(NombreApresDeuxPoints(QStringLiteral("Taux : 5 = 1 200,00")));
    EXPECT_FALSE(NombreApresDeuxPoints(QStringLiteral("Total :")));
    EXPECT_FALSE(NombreApresDeuxPoints(QStringLiteral("Total : douze")));
    EXPECT_FALSE(NombreApresDeuxPoints(QStringLiteral("Total 12")));
}

TEST(Totaux, FormesDesLibelles) {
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
    for (const auto& c : cas) {
        const QString forme = NormaliserPourComparer(c.Texte);
        EXPECT_EQ(S(LibelleSansMontant(LibelleTotalSansPrefixe(c.Texte, forme))), S(c.Attendu)) << S(c.Texte);
    }
}

TEST(Totaux, Franchise) {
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
        EXPECT_EQ(DetecterFranchise(f), c.Franchise) << (c.Cases.isEmpty() ? "" : S(c.Cases[0].Texte));
    }
    TkFeuille cachee;
    Texte(cachee, 2, 2, QStringLiteral("TVA non applicable"));
    cachee.CacherColonne(2);
    EXPECT_FALSE(DetecterFranchise(cachee));
}

TEST(Totaux, Lecture) {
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
    const auto m = [](double AMontant, const char* ARef) { return QStringLiteral("%1@%2").arg(AMontant).arg(QLatin1String(ARef)); };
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
        l.Colonnes.LigneEnTete = l.Colonnes.PremiereLigneEnTete = c.LigneEnTete;
        l.FranchiseTva = c.Franchise;
        LireTotaux(f, l);
        const auto lu = [&](bool ATrouve, double AMontant, const TkSource& ASource) {
            return ATrouve ? S(QStringLiteral("%1@%2").arg(AMontant).arg(ASource.Ref())) : std::string();
        };
        EXPECT_EQ(lu(l.TotalHtTrouve(), l.TotalHt, l.SourceTotalHt), S(c.Ht));
        EXPECT_EQ(lu(l.TotalTtcTrouve(), l.TotalTtc, l.SourceTotalTtc), S(c.Ttc));
        EXPECT_EQ(lu(l.SourceDejaPaye.Trouvee(), l.DejaPaye, l.SourceDejaPaye), S(c.Deja));
        EXPECT_EQ(Tvas(l.Tva), c.Tva);
        EXPECT_NEAR(l.TotalTva, c.TotalTva, 1e-9);
        if (!l.TotalHtTrouve()) {
            EXPECT_EQ(l.TotalHt, 0);
        }
        if (!l.TotalTtcTrouve()) {
            EXPECT_EQ(l.TotalTtc, 0);
        }
    }
}

// ---- Header fields ----

TEST(EnTeteFacture, TextesDeNumero) {
    const struct {
        QString Texte;
        QString Titre;   // NumeroApresLibelle with the labels of a title cell
        QString Numero;  // ExtraireTexteNumero of that
    } cas[] = {
        {QStringLiteral("FACTURE N° F-2024-017"), QStringLiteral("F-2024-017"), QStringLiteral("F-2024-017")},
        {QStringLiteral("Facture n° F-2024 - 015 du 3 mars 2024"), QStringLiteral("F-2024 - 015 du 3 mars 2024"),
         QStringLiteral("F-2024-015")},
        {QStringLiteral("Facture d'acompte n° 5"), QStringLiteral("5"), QStringLiteral("5")},
        {QStringLiteral("Facture d’acompte : n°7"), QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("AVOIR No. 3 / 2024"), QStringLiteral("3 / 2024"), QStringLiteral("3/2024")},
        {QStringLiteral("Facture numéro : 12 le 4/3/2024"), QStringLiteral("12 le 4/3/2024"), QStringLiteral("12")},
        {QStringLiteral("Facture proforma 88"), QStringLiteral("proforma 88"), QStringLiteral("proforma")},
        {QStringLiteral("Devis # – 44 date 2024"), QStringLiteral("44 date 2024"), QStringLiteral("44")},
        {QStringLiteral("FACTURE"), QString(), QString()},
        {QStringLiteral("Facture n° F-00412."), QStringLiteral("F-00412."), QStringLiteral("F-00412")},  // the sentence's full stop
        {QStringLiteral("Bon de commande 12"), QString(), QString()},
        // U+0130 lowers to two characters in full case mapping: positions must not shift.
        {QStringLiteral("İİ Facture 31"), QStringLiteral("31"), QStringLiteral("31")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(S(c.Texte));
        const QString v = NumeroApresLibelle(c.Texte, LibellesAvantNumeroDeTitre);
        EXPECT_EQ(S(v), S(c.Titre));
        EXPECT_EQ(S(ExtraireTexteNumero(v)), S(c.Numero));
    }
    // The first label found wins, even when nothing follows it.
    EXPECT_EQ(S(NumeroApresLibelle(QStringLiteral("Numéro : —"), LibellesAvantNumero)), "");
    EXPECT_EQ(S(NumeroApresLibelle(QStringLiteral("Client : SARL Dupont"), LibellesAvantClient)), "SARL Dupont");

    const struct {
        QString Texte;
        QString Sans;
    } mots[] = {
        {QStringLiteral(" n° 12"), QStringLiteral("12")},      {QStringLiteral("N ° : 12"), QStringLiteral("12")},
        {QStringLiteral("Numéro. #12"), QStringLiteral("12")}, {QStringLiteral("no: n. 5"), QStringLiteral("5")},
        {QStringLiteral("Nom"), QStringLiteral("Nom")},        {QStringLiteral("n"), QStringLiteral("n")},
        {QStringLiteral("NUM 4"), QStringLiteral("4")},
    };
    for (const auto& c : mots) EXPECT_EQ(S(RetirerMotsDeNumero(c.Texte)), S(c.Sans)) << S(c.Texte);

    const struct {
        QString Texte;
        QString Apres;
    } marques[] = {
        {QStringLiteral("N° 2024-001"), QStringLiteral("2024-001")}, {QStringLiteral("#: 7"), QStringLiteral("7")},
        {QStringLiteral("numero – 8"), QStringLiteral("8")},         {QStringLiteral("No 9"), QStringLiteral("9")},
        {QStringLiteral("2024-001"), QString()},                     {QStringLiteral("Nom"), QString()},
    };
    for (const auto& c : marques) EXPECT_EQ(S(TexteApresMarqueNumero(c.Texte)), S(c.Apres)) << S(c.Texte);

    TkCellule c;
    c.EstNombre = true;
    c.Nombre = 1024;
    c.Texte = QStringLiteral("1 024");
    EXPECT_EQ(S(TexteDeNumero(c)), "1024");
    c.Nombre = -7;
    c.Texte.clear();
    EXPECT_EQ(S(TexteDeNumero(c)), "-7");
    c.Nombre = 12.5;
    c.Texte = QStringLiteral("12,5");
    EXPECT_EQ(S(TexteDeNumero(c)), "12,5");
    c.Nombre = 1e16;
    c.Texte = QStringLiteral("1E+16");
    EXPECT_EQ(S(TexteDeNumero(c)), "1E+16");
    c.EstNombre = false;
    c.Texte = QStringLiteral(" F2024-01 ");
    EXPECT_EQ(S(TexteDeNumero(c)), "F2024-01");
}

TEST(EnTeteFacture, MotsDuTitreEtDesLignes) {
    const auto facture = [](const char* ATexte) { return EstFactureEnTitre(NormaliserPourComparer(QString::fromUtf8(ATexte))); };
    const auto devis = [](const char* ATexte) { return EstDevisEnTitre(NormaliserPourComparer(QString::fromUtf8(ATexte))); };
    EXPECT_TRUE(facture("FACTURE"));
    EXPECT_TRUE(facture("Facture n° 12"));
    EXPECT_TRUE(facture("Facture 2024-01"));
    EXPECT_TRUE(facture("Facture d'acompte N° 5"));
    EXPECT_TRUE(facture("N° de facture 2024-15"));
    EXPECT_TRUE(facture("Note d'honoraires"));
    EXPECT_FALSE(facture("Facture proforma 88"));
    EXPECT_FALSE(facture("Facture à régler sous 30 jours"));
    EXPECT_FALSE(facture("Facturé à"));
    EXPECT_TRUE(devis("DEVIS N° D-12"));
    EXPECT_TRUE(devis("Numéro de devis : 4"));
    EXPECT_FALSE(devis("Devis accepté le 3 mars"));

    const struct {
        const char* Texte;
        bool Echeance, CodePostal, HorsAdresse;
    } cas[] = {
        {"Date d'échéance", true, false, true},
        {"Validité de l'offre : échéance", false, false, false},
        {"À régler avant le 30/04/2024", true, false, false},
        {"69003 Lyon", false, true, false},
        {"75008 PARIS CEDEX 08", false, true, false},
        {"75008", false, false, false},
        {"75008 Paris : bureau", false, false, false},
        {"12 rue des Lilas", false, false, false},
        {"SIRET 123 456 789 00012", false, false, true},
        {"Tél. 04 78 00 00 00", false, false, true},
        {"E-mail : contact@exemple.fr", false, false, true},
        {"Capital de 10 000 €", false, false, true},
    };
    for (const auto& c : cas) {
        const QString t = QString::fromUtf8(c.Texte);
        const QString forme = NormaliserPourComparer(t);
        EXPECT_EQ(EstLibelleEcheance(forme), c.Echeance) << c.Texte;
        EXPECT_EQ(EstLigneCodePostal(t), c.CodePostal) << c.Texte;
        EXPECT_EQ(EstLigneHorsAdresse(forme), c.HorsAdresse) << c.Texte;
    }
    EXPECT_TRUE(EstLigneCodePostal(QStringLiteral("13001 Марсель")));
    EXPECT_FALSE(EstLigneCodePostal(QStringLiteral("13001 ") + QString(43, u'a')));
    EXPECT_TRUE(SansLettre(QStringLiteral("12 345-6\n")));
    EXPECT_FALSE(SansLettre(QStringLiteral("12A")));
    EXPECT_TRUE(ContientUnChiffre(QStringLiteral("F-7")));
    EXPECT_FALSE(ContientUnChiffre(QStringLiteral("F-")));
}

TEST(EnTeteFacture, Voisins) {
    TkFeuille f;
    Remplir(f, {T(1, 1, QStringLiteral("N° :")), T(1, 3, QStringLiteral("Nom")), N(1, 4, 12),
                T(2, 1, QStringLiteral("Date :")), D(4, 1, QStringLiteral("2024-03-01")),
                T(5, 1, QStringLiteral("Réf")), N(5, 8, 9), N(6, 1, 33),
                T(8, 1, QStringLiteral("Échéance")), T(8, 2, QStringLiteral("30/04/2024")),
                T(9, 2, QStringLiteral("caché")), T(9, 3, QStringLiteral("visible"))});
    f.CacherColonne(2);
    TkSource s = SourceEn(99, 99);
    const TkCellule n = f.Cellule(1, 1);
    // The first text to the right stops the search for a number.
    EXPECT_EQ(S(ValeurVoisine(f, n, false, s)), "");
    EXPECT_FALSE(s.Trouvee());
    EXPECT_EQ(S(TexteVoisin(f, n, s)), "Nom");
    EXPECT_EQ(s.Ref(), QStringLiteral("C1"));
    // Below, an empty row is skipped within two rows.
    EXPECT_EQ(S(ValeurVoisine(f, f.Cellule(2, 1), true, s)), "01/03/2024");
    EXPECT_EQ(s.Ref(), QStringLiteral("A4"));
    // Beyond six columns nothing is seen; the cell below is.
    EXPECT_EQ(S(ValeurVoisine(f, f.Cellule(5, 1), false, s)), "33");
    EXPECT_EQ(s.Ref(), QStringLiteral("A6"));
    // A hidden column is passed over.
    EXPECT_EQ(S(ValeurVoisine(f, f.Cellule(8, 1), true, s)), "");
    EXPECT_EQ(S(TexteVoisin(f, f.Cellule(9, 1), s)), "visible");
    s = SourceEn(7, 7);
    EXPECT_EQ(S(TexteVoisin(f, f.Cellule(9, 3), s)), "");
    EXPECT_EQ(s.Ref(), QStringLiteral("G7"));
}

namespace {
struct TkEnTeteAttendu {
    QString Nom;
    QList<TkCase> Cases;
    int PremiereLigneEnTete = 0;
    QString TypeCode;
    bool EstDevis = false;
    QString Numero;  // "numéro@ref"
    QString Date;    // "yyyy-mm-dd@ref"
    QString Echeance;
    QString Client;  // "lignes séparées par |@ref"
    QString Objet;
};

TkLecture LireEnTete(const TkFeuille& AFeuille, int APremiere) {
    TkLecture l;
    l.Colonnes.PremiereLigneEnTete = l.Colonnes.LigneEnTete = APremiere;
    LireEnTeteDeFacture(AFeuille, l);
    return l;
}

std::string Lu(const QString& AValeur, const TkSource& ASource) {
    if (AValeur.isEmpty() && !ASource.Trouvee()) return {};
    return S(QString(AValeur).replace(u'\n', u'|') + u'@' + ASource.Ref());
}
std::string Lu(const TkDate& ADate, const TkSource& ASource) {
    if (ADate.EstVide() && !ASource.Trouvee()) return {};
    return S(ADate.EnTexteIso() + u'@' + ASource.Ref());
}
}  // namespace

// The cases leave out the fields a sheet does not give.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
TEST(EnTeteFacture, Lecture) {
    const auto q = [](const char* ATexte) { return QString::fromUtf8(ATexte); };
    const TkEnTeteAttendu cas[] = {
        {q("devis seul"), {T(1, 1, q("DEVIS N° D-12"))}, 0, {}, true, q("D-12@A1")},
        {q("facture après le devis"), {T(1, 1, q("DEVIS N° D-12")), T(3, 1, q("FACTURE N° F-7"))}, 0, q("380"), false,
         q("F-7@A3")},
        {q("facture sans numéro après le devis"),
         {T(1, 1, q("DEVIS N° D-12 du 02/02/2024")), T(3, 1, q("FACTURE"))}, 0, q("380"), false, {}},
        {q("facture avant le devis"), {T(1, 1, q("FACTURE")), T(3, 1, q("DEVIS N° D-12"))}, 0, q("380"), false, {}},
        {q("acompte"), {T(1, 1, q("Facture d'acompte n° 5"))}, 0, q("386"), false, q("5@A1")},
        {q("avoir"), {T(1, 1, q("AVOIR N° 3"))}, 0, q("381"), false, q("3@A1")},
        {q("proforma"), {T(1, 1, q("Proforma n° 88"))}, 0, q("380"), false, q("88@A1")},
        {q("facture proforma"), {T(1, 1, q("Facture proforma 88"))}, 0, q("380"), false, {}},
        {q("numéro dans la case voisine"), {T(1, 1, q("FACTURE")), T(1, 2, q("N° 2024-001"))}, 0, q("380"), false,
         q("2024-001@B1")},
        {q("numéro sous le titre"), {T(1, 1, q("Facture")), N(2, 1, 2024015)}, 0, q("380"), false,
         q("2024015@A2")},
        {q("libellé de numéro près d'un nombre"), {T(1, 1, q("N° :")), N(1, 2, 1024, q("1 024"))}, 0, {}, false,
         q("1024@B1")},
        {q("numéro et date dans le titre"), {T(1, 1, q("Facture n° F-2024 - 015 du 3 mars 2024"))}, 0, q("380"),
         false, q("F-2024-015@A1"), q("2024-03-03@A1")},
        {q("libellé de numéro sur l'en-tête"), {T(3, 1, q("N° 77")), T(3, 2, q("Désignation"))}, 3, {}, false, {}},
        {q("libellé de numéro au-dessus de l'en-tête"), {T(2, 1, q("N° 77")), T(3, 2, q("Désignation"))}, 3, {},
         false, q("77@A2")},
        {q("sans en-tête, toute la feuille"), {T(40, 1, q("N° 77"))}, 0, {}, false, q("77@A40")},
        {q("échéance"), {T(1, 1, q("Date d'échéance : 15/04/2024"))}, 0, {}, false, {}, {}, q("2024-04-15@A1")},
        // The validity of an offer makes a quote; its date is neither the issue's nor a due date.
        {q("validité"), {T(1, 1, q("Validité de l'offre : 30/04/2024"))}, 0, {}, true, {}, {}, {}},
        {q("livraison"),
         {T(1, 1, q("Date de livraison")), D(1, 2, q("2024-03-05")), T(2, 1, q("Date :")),
          D(2, 2, q("2024-03-01"))},
         0, {}, false, {}, q("2024-03-01@B2")},
        {q("date à côté du numéro"),
         {T(1, 1, q("Facture")), T(1, 2, q("F-9")), T(1, 4, q("échéance 01/05/2024")), D(1, 5, q("2024-03-09"))},
         0, q("380"), false, q("F-9@B1"), q("2024-03-09@E1"), q("2024-05-01@D1")},
        {q("date sous le numéro"),
         {T(1, 2, q("Facture N° 5")), T(2, 1, q("Payable le 01/05/2024")), T(3, 3, q("du 7 mars 2024"))}, 0,
         q("380"), false, q("5@B1"), q("2024-03-07@C3"), q("2024-05-01@A2")},
        {q("date de lettre"), {T(1, 3, q("Lyon, le 3 mars 2024"))}, 0, {}, false, {}, q("2024-03-03@C1")},
        {q("date de lettre trop longue"),
         {T(1, 1, q("Nous vous remercions de votre confiance, fait à Lyon le 3 mars 2024"))}, 0, {}, false, {}, {}},
        {q("échéance sous les lignes"),
         {T(1, 1, q("Date :")), D(1, 2, q("2024-03-01")), T(3, 1, q("Désignation")), T(10, 1, q("Échéance")),
          D(10, 2, q("2024-02-01")), T(11, 1, q("À payer avant le 30/03/2024"))},
         3, {}, false, {}, q("2024-03-01@B1"), q("2024-03-30@A11")},
        {q("échéance sans en-tête"),
         {T(1, 1, q("Date :")), D(1, 2, q("2024-03-01")), T(10, 1, q("Échéance")), D(10, 2, q("2024-02-01"))}, 0,
         {}, false, {}, q("2024-03-01@B1"), q("2024-02-01@B10")},
        {q("client élargi à son bloc"),
         {T(1, 4, q("Client : SARL Dupont")), T(3, 1, q("SARL DUPONT")), T(4, 1, q("12 rue des Lilas")),
          T(5, 1, q("69003 Lyon")), T(8, 1, q("Désignation"))},
         8, {}, false, {}, {}, {}, q("SARL DUPONT|12 rue des Lilas|69003 Lyon@A3")},
        {q("client sous son libellé"),
         {T(1, 2, q("Facturé à :")), T(2, 2, q("M. Martin")), T(3, 2, q("3 allée Verte")), T(4, 2, q("44000 Nantes")),
          T(6, 2, q("hors bloc"))},
         0, q("380"), false, {}, {}, {}, q("M. Martin|3 allée Verte|44000 Nantes@B2")},
        {q("deux blocs"),
         {T(2, 1, q("Émetteur SAS")), T(3, 1, q("1 rue Haute")), T(4, 1, q("38000 Grenoble")),
          T(6, 5, q("Mme Petit")), T(7, 5, q("8 place Bellecour")), T(8, 5, q("69002 Lyon")),
          T(10, 1, q("Désignation"))},
         10, {}, false, {}, {}, {}, q("Mme Petit|8 place Bellecour|69002 Lyon@E6")},
        {q("bloc de l'émetteur"),
         {T(2, 1, q("Émetteur SAS")), T(3, 1, q("1 rue Haute")), T(4, 1, q("38000 Grenoble")),
          T(6, 1, q("SIRET 123 456 789 00012")), T(10, 1, q("Désignation"))},
         10, {}, false, {}, {}, {}, {}},
        {q("objet"), {T(1, 1, q("Objet :")), T(1, 3, q("Rénovation")), T(2, 1, q("Chantier : Lyon"))}, 0, {}, false,
         {}, {}, {}, {}, q("Rénovation@C1")},
    };
    for (const TkEnTeteAttendu& c : cas) {
        SCOPED_TRACE(S(c.Nom));
        TkFeuille f;
        Remplir(f, c.Cases);
        const TkLecture l = LireEnTete(f, c.PremiereLigneEnTete);
        EXPECT_EQ(S(l.TypeCode), S(c.TypeCode));
        EXPECT_EQ(l.EstDevis, c.EstDevis);
        EXPECT_EQ(Lu(l.Numero, l.SourceNumero), S(c.Numero));
        EXPECT_EQ(Lu(l.DateFacture, l.SourceDate), S(c.Date));
        EXPECT_EQ(Lu(l.DateEcheance, l.SourceEcheance), S(c.Echeance));
        EXPECT_EQ(Lu(l.Client, l.SourceClient), S(c.Client));
        EXPECT_EQ(Lu(l.Objet, l.SourceObjet), S(c.Objet));
    }
}
#pragma GCC diagnostic pop

TEST(EnTeteFacture, IdentifiantsDuClient) {
    const struct {
        const char* Client;
        const char* Siren;
        const char* Tva;
    } cas[] = {
        {"SARL X\nTVA : FR 12 345 678 901", "345678901", "FR12345678901"},
        {"SIREN 987 654 321\nSIRET 123 456 789 00012", "123456789", ""},
        {"SIRET 123.456.789.00012\nSIREN 987 654 321", "123456789", ""},
        {"FRANCE\nFR 12 345 678 901\nSIREN 987654321", "987654321", "FR12345678901"},
        {"Tél. 04 78 00 00 00", "", ""},
        // A SIREN whose key holds wins over a number of the same length that is none.
        {"SARL Y\nCode client 123456789\nRCS Nantes 415630433", "415630433", ""},
        {"SARL Y\nSiret n° 833 820 798 00019\nCommande 12345678900012", "833820798", ""},
        {"FR12 345", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cas) {
        TkLecture l;
        l.Client = QString::fromUtf8(c.Client);
        LireIdentifiantsClient(l);
        EXPECT_EQ(S(l.SirenClient), c.Siren) << c.Client;
        EXPECT_EQ(S(l.TvaClient), c.Tva) << c.Client;
    }
    TkLecture garde;
    garde.SirenClient = QStringLiteral("111111111");
    garde.Client = QStringLiteral("SARL Y");
    LireIdentifiantsClient(garde);
    EXPECT_EQ(S(garde.SirenClient), "111111111");
}

// ---- Layout signature ----

TEST(Signature, DeLaFeuille) {
    const auto feuille = [](TkFeuille& f, const QString& ADesignation) {
        f.Nom = QStringLiteral("Facture 2024");
        Texte(f, 1, 1, QStringLiteral("Mon entreprise"));
        Texte(f, 3, 1, ADesignation);
        Texte(f, 3, 2, QStringLiteral("Qté"));
        Texte(f, 2, 4, QStringLiteral("Prix"));
        f.Fusions.append(TkPlage{4, 2, 5, 2});
        Texte(f, 3, 4, QStringLiteral("unitaire"));
        Texte(f, 3, 5, QStringLiteral("total"));
    };
    const TkColonnesLignes enTete = Colonnes(2, 3, 1, 2, 0, 4, 5, 0, 0);
    // printf '%s' '|designation|qte||prix unitaire|prix total' | sha256sum
    const QString attendue = QStringLiteral("88f7cc50c99b0a01d49c576649f8a3c2");
    TkFeuille a, b;
    feuille(a, QStringLiteral("Désignation"));
    feuille(b, QStringLiteral("DESIGNATION "));
    EXPECT_EQ(S(SignatureDeLaFeuille(a, enTete)), S(attendue));
    EXPECT_EQ(S(SignatureDeLaFeuille(b, enTete)), S(attendue));

    TkFeuille cachee;
    feuille(cachee, QStringLiteral("Désignation"));
    cachee.CacherColonne(3);
    EXPECT_NE(SignatureDeLaFeuille(cachee, enTete), attendue);
    TkFeuille renommee;
    feuille(renommee, QStringLiteral("Désignation"));
    renommee.Nom = QStringLiteral("Facture 2025");
    // A workbook names each invoice's sheet anew: the layout is its header's.
    EXPECT_EQ(SignatureDeLaFeuille(renommee, enTete), attendue);
    // Signed before by the sheet's name first: printf '%s' 'facture 2024|designation|qte||prix unitaire|prix total' | sha256sum
    EXPECT_EQ(S(SignatureDeLaFeuille(a, enTete, true)), "196fa6485f42bdd5b9b529dec0246f2d");

    // Without a header row, no layout to know; once signed by the name alone: printf '%s' 'facture 2024' | sha256sum
    EXPECT_TRUE(SignatureDeLaFeuille(a, TkColonnesLignes()).isEmpty());
    EXPECT_EQ(S(SignatureDeLaFeuille(a, TkColonnesLignes(), true)), "93c2120f525a088b414cf1c6c8fa4382");
}

// ---- Realistic sheets: header fields and totals ----

namespace {
// The guessing of one sheet, step by step, as the sheet's reading does it.
TkLecture Deviner(const TkFeuille& AFeuille) {
    TkLecture l = Lire(AFeuille);
    l.FranchiseTva = DetecterFranchise(AFeuille);
    LireTotaux(AFeuille, l);
    LireEnTeteDeFacture(AFeuille, l);
    LireIdentifiantsClient(l);
    l.Signature = SignatureDeLaFeuille(AFeuille, l.Colonnes);
    return l;
}

std::string Montant(double AMontant, const TkSource& ASource) {
    return S(QStringLiteral("%1@%2").arg(AMontant, 0, 'f', 2).arg(ASource.Ref()));
}
}  // namespace

TEST(Feuilles, FactureTravauxEnTeteEtTotaux) {
    TkFeuille f;
    RemplirFactureTravaux(f);
    const TkLecture l = Deviner(f);
    EXPECT_EQ(S(l.TypeCode), "380");
    EXPECT_FALSE(l.EstDevis);
    EXPECT_EQ(Lu(l.Numero, l.SourceNumero), "F-2024-017@A10");
    EXPECT_EQ(Lu(l.DateFacture, l.SourceDate), "2024-03-12@B11");
    EXPECT_EQ(Lu(l.DateEcheance, l.SourceEcheance), "2024-04-11@A39");
    EXPECT_EQ(Lu(l.Client, l.SourceClient), "SARL Dupont|4 avenue Foch|75008 Paris|TVA FR 98 765 432 109@F6");
    EXPECT_EQ(S(l.TvaClient), "FR98765432109");
    EXPECT_EQ(S(l.SirenClient), "765432109");
    EXPECT_EQ(Lu(l.Objet, l.SourceObjet), "rénovation de la cuisine@A13");
    EXPECT_FALSE(l.FranchiseTva);
    EXPECT_EQ(Montant(l.TotalHt, l.SourceTotalHt), "2603.05@H27");
    EXPECT_EQ(Montant(l.TotalTtc, l.SourceTotalTtc), "3028.36@H28");
    EXPECT_EQ(Montant(l.DejaPaye, l.SourceDejaPaye), "1000.00@H29");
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
    EXPECT_EQ(Lu(l.DateEcheance, l.SourceEcheance), "");
    EXPECT_EQ(Lu(l.Client, l.SourceClient), "Mme Claire Petit|8 place Bellecour|69006 Lyon@A6");
    EXPECT_TRUE(l.SirenClient.isEmpty() && l.TvaClient.isEmpty());
    EXPECT_TRUE(l.FranchiseTva);
    EXPECT_EQ(Montant(l.TotalHt, l.SourceTotalHt), "3011.40@C15");
    EXPECT_EQ(Montant(l.TotalTtc, l.SourceTotalTtc), "3011.40@C15");
    EXPECT_FALSE(l.SourceDejaPaye.Trouvee());
    EXPECT_TRUE(l.Tva.isEmpty());
    // printf '%s' '|designation|quantite|prix unitaire|montant ht' | sha256sum
    EXPECT_EQ(S(l.Signature), "7ba205d56a559220bb897215ab2ce03a");
}

TEST(Feuilles, FeuilleCreuseImmenseEnTeteEtTotaux) {
    TkFeuille petite, immense;
    RemplirFactureTravaux(petite);
    RemplirFactureTravaux(immense);
    Texte(immense, 1048576, kColonnesMax, QStringLiteral("fin"));
    for (int l = 40; l < 1000040; ++l) immense.CacherLigne(l);
    TkLecture attendue = Deviner(petite);
    TkLecture lue = Deviner(immense);
    EXPECT_EQ(lue.Signature.size(), 32);
    EXPECT_EQ(lue.Signature, attendue.Signature);  // the empty columns right of the header do not count
    EXPECT_TRUE(lue == attendue);
}

// ---- Entry: sheet choice, checks, delimited text, designated cells ----

namespace {
const QString kAucuneFeuille =
    QStringLiteral("Aucune feuille ne porte un tableau de lignes (désignation, quantité, prix, montant).");
// The remark of a document that never names its kind.
const QString kSansNom = QStringLiteral(
    "Le document ne se nomme nulle part facture, avoir ni facture d'acompte : il est lu comme une facture, vérifiez son type.");
const QString kSansEnTete = QStringLiteral(
    "L'en-tête des lignes n'a pas été trouvé : désignez la colonne de la désignation et celle du montant.");

TkFeuille& Feuille(TkDocumentLu& ADocument, const QString& ANom, const QList<TkCase>& ACases) {
    TkFeuille& f = ADocument.AjouterFeuille(ANom);
    Remplir(f, ACases);
    return f;
}

// A small lines table with a totals label, no header fields.
const QList<TkCase> kTableau = {T(1, 1, QStringLiteral("Désignation")), T(1, 2, QStringLiteral("Qté")),
                                T(1, 3, QStringLiteral("PU")),          T(1, 4, QStringLiteral("Montant")),
                                T(2, 1, QStringLiteral("Pose")),        N(2, 2, 2),
                                N(2, 3, 50),                            N(2, 4, 100),
                                T(3, 1, QStringLiteral("Dépose")),      N(3, 2, 1),
                                N(3, 3, 20.5),                          N(3, 4, 20.5),
                                T(5, 3, QStringLiteral("Total HT")),    N(5, 4, 120.5)};

std::string Remarques(const TkLecture& ALecture) { return S(ALecture.Remarques.join(u'|')); }
}  // namespace

TEST(Entree, NotesDesFeuilles) {
    TkDocumentLu d;
    Feuille(d, QStringLiteral("Vide"), {});
    Feuille(d, QStringLiteral("Note"), {T(1, 1, QStringLiteral("bonjour"))});
    TkFeuille& cachee = Feuille(d, QStringLiteral("Cachée"), kTableau);
    cachee.Cachee = true;
    Feuille(d, QStringLiteral("Totaux"), {T(2, 2, QStringLiteral("Total TTC")), N(2, 1, 12)});
    TkFeuille& zone = Feuille(d, QStringLiteral("Zone"), {T(1, 1, QStringLiteral("bonjour"))});
    zone.ZoneL1 = zone.ZoneC1 = 1;
    zone.ZoneL2 = zone.ZoneC2 = 3;
    Feuille(d, QStringLiteral("Tableau"), kTableau);
    TkFeuille& tableauZone = Feuille(d, QStringLiteral("TableauZone"), kTableau);
    tableauZone.ZoneL1 = tableauZone.ZoneC1 = 1;
    tableauZone.ZoneL2 = tableauZone.ZoneC2 = 5;
    TkFeuille& apresNombre = Feuille(d, QStringLiteral("LibelleApresNombre"), {N(1, 1, 3), T(1, 2, QStringLiteral("TVA"))});
    apresNombre.NbLignes = 0;  // the scan stops at NbLignes
    const int attendues[] = {-1, 0, -1, 3, 2, 13, 15, 0};
    ASSERT_EQ(d.Feuilles.size(), std::size(attendues));
    for (size_t i = 0; i < d.Feuilles.size(); ++i)
        EXPECT_EQ(NoteDeFeuille(*d.Feuilles[i]), attendues[i]) << S(d.Feuilles[i]->Nom);
}

TEST(Entree, MeilleureFeuille) {
    struct Cas {
        const char* Nom;
        QList<QList<TkCase>> Feuilles;
        QList<int> Zones;  // sheets given a print area
        QList<int> Cachees;
        int Attendue;
    };
    const QList<Cas> cas = {
        {"seule feuille pleine cachée", {{}, kTableau}, {}, {1}, -1},
        {"deux feuilles de 15: la première", {{T(1, 1, QStringLiteral("x"))}, kTableau, kTableau}, {1, 2}, {}, 1},
        {"zone seule contre des 0", {{T(1, 1, QStringLiteral("x"))}, {T(1, 1, QStringLiteral("y"))}}, {1}, {}, 1},
        {"toutes à 0", {{T(1, 1, QStringLiteral("x"))}}, {}, {}, -1},
        {"aucune feuille", {}, {}, {}, -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        for (qsizetype i = 0; i < c.Feuilles.size(); ++i) {
            TkFeuille& f = Feuille(d, QString::number(i), c.Feuilles[i]);
            if (c.Zones.contains(i)) {
                f.ZoneL1 = f.ZoneC1 = 1;
                f.ZoneL2 = f.ZoneC2 = 5;
                ASSERT_GE(NoteDeFeuille(f), 2);
            }
            if (c.Cachees.contains(i)) f.Cachee = true;
        }
        if (c.Zones.size() == 2) {
            ASSERT_EQ(NoteDeFeuille(*d.Feuilles[1]), 15);
            ASSERT_EQ(NoteDeFeuille(*d.Feuilles[2]), 15);
        }
        EXPECT_EQ(MeilleureFeuille(d), c.Attendue);
        const TkLecture l = DevinerFeuille(d, -1);
        EXPECT_EQ(l.Feuille, c.Attendue);
        if (c.Attendue < 0) {
            EXPECT_EQ(Remarques(l), S(kAucuneFeuille));
        }
    }
}

TEST(Entree, DevinerFeuille) {
    TkDocumentLu d;
    Feuille(d, QStringLiteral("Note"), {T(1, 1, QStringLiteral("bonjour"))});
    RemplirFactureTravaux(d.AjouterFeuille(QString()));
    TkFeuille& cachee = Feuille(d, QStringLiteral("Totaux"), {T(2, 2, QStringLiteral("Total TTC")), N(2, 3, 12)});
    cachee.Cachee = true;
    // The best sheet, read as the steps read it, then checked.
    TkLecture l = DevinerFeuille(d, -1);
    TkLecture attendue = Deviner(*d.Feuilles[1]);
    attendue.Feuille = 1;
    attendue.NomFeuille = d.Feuilles[1]->Nom;
    VerifierLecture(attendue);
    EXPECT_TRUE(l == attendue);
    EXPECT_EQ(l.Feuille, 1);
    EXPECT_EQ(S(l.NomFeuille), "Facture");
    // A given sheet is read even hidden; without a header its remark comes first, after the kind that nothing names
    // and the total with VAT that nothing confirms.
    l = DevinerFeuille(d, 2);
    EXPECT_EQ(l.Feuille, 2);
    EXPECT_EQ(Montant(l.TotalTtc, l.SourceTotalTtc), "12.00@C2");
    EXPECT_EQ(Remarques(l), S(kSansNom + QStringLiteral("|Le total TTC lu (12,00) n'est pas confirmé par le total HT plus la TVA : vérifiez-le.|") +
                              kSansEnTete + QStringLiteral("|Le numéro de la facture n'a pas été trouvé."
                                                            "|La date de la facture n'a pas été trouvée."
                                                            "|Le client n'a pas été trouvé."
                                                            "|Le total HT n'a pas été trouvé.")));
    EXPECT_THROW(DevinerFeuille(d, 3), EkLecture);
}

TEST(Entree, VerifierLecture) {
    const auto lecture = [] {
        TkLecture l;
        l.Colonnes.LigneEnTete = 3;
        l.Lignes = {Ligne(4, QStringLiteral("a"), 1, {}, 100, 100, -1), Ligne(5, QStringLiteral("b"), 1, {}, 0.1, 0.1, -1),
                    Ligne(6, QStringLiteral("c"), 1, {}, 0.2, 0.2, -1)};
        l.Numero = QStringLiteral("F1");
        l.DateFacture = TkDate::Encoder(2024, 1, 2);
        l.Client = QStringLiteral("SARL");
        l.SourceTotalHt = SourceEn(8, 4);
        l.SourceTotalTtc = SourceEn(9, 4);
        l.TotalHt = 100.3;
        l.Tva = {TkTvaLue{20, 20.06, SourceEn(9, 4)}};
        l.TotalTva = 20.06;
        l.TotalTtc = 120.36;
        l.SourceTotalTtc = SourceEn(10, 4);
        l.Remarques = {QStringLiteral("ancienne")};
        return l;
    };
    enum Ecartes : quint16 { Aucun = 0, Ht = 1 << 5, Tva = 1 << 6, Ttc = 1 << 7 };
    struct Cas {
        const char* Nom;
        std::function<void(TkLecture&)> Changer;
        QString Attendu;
        quint16 Vides = Aucun;  // the amounts set aside
    };
    const QString incoherents =
        QStringLiteral("Les montants lus comme total HT (100,30), TVA (50,00) et total TTC (120,36) ne s'accordent pas : la TVA et le "
                       "total TTC sont laissés vides.");
    const QList<Cas> cas = {
        {"tout trouvé", [](TkLecture&) {}, {}},
        {"écart de 0,004", [](TkLecture& l) { l.TotalHt = 100.304; }, {}},
        {"écart de 0,005", [](TkLecture& l) { l.TotalHt = 100.305; },
         QStringLiteral("Les lignes lues font 100,30 HT, le document dit 100,31 HT (écart de 0,01) : vérifiez les lignes.")},
        {"écart en dessous", [](TkLecture& l) { l.TotalHt = 1100.3; },
         QStringLiteral("Les lignes lues font 100,30 HT, le document dit 1 100,30 HT (écart de 1 000,00) : vérifiez les lignes."
                        "|Le total HT lu (1 100,30) n'est confirmé ni par les lignes ni par la TVA et le total TTC : vérifiez-le.")},
        {"sans total HT, pas de somme", [](TkLecture& l) { l.SourceTotalHt = {}; l.TotalHt = 5; },
         QStringLiteral("Le total HT n'a pas été trouvé.")},
        {"sans lignes", [](TkLecture& l) { l.Lignes.clear(); },
         QStringLiteral("Aucune ligne n'a été lue sous l'en-tête.")},
        {"TTC d'une lecture fautive, TVA au taux", [](TkLecture& l) { l.TotalTtc = 126127; },
         QStringLiteral("Le total TTC lu (126 127,00) n'est pas le total HT plus la TVA (120,36) : il est laissé vide."), Ttc},
        {"TVA fausse, TTC au taux", [](TkLecture& l) { l.Tva.front().Montant = 26; },
         QStringLiteral("Le montant lu comme TVA (26,00) ne répond pas aux taux de la facture, qui font 20,06 : il est laissé vide."), Tva},
        {"TVA sans taux qui ne fait pas le compte", [](TkLecture& l) { l.Tva = {TkTvaLue{-1, 50, SourceEn(2, 1)}}; },
         incoherents, Tva | Ttc},
        {"TVA des taux des lignes", [](TkLecture& l) {
             for (TkLigneLue& ligne : l.Lignes) ligne.TauxTva = ligne.Designation == u"a" ? 20 : 0;
             l.Tva = {TkTvaLue{20, 20, SourceEn(9, 4)}, TkTvaLue{0, 0, SourceEn(10, 4)}};
             l.TotalTtc = 120.3;
         }, {}},
        {"TVA sans TTC qui ne répond pas au taux", [](TkLecture& l) { l.Tva.front().Montant = 30; l.SourceTotalTtc = {}; },
         QStringLiteral("Le montant lu comme TVA (30,00) ne répond pas aux taux de la facture, qui font 20,06 : il est laissé vide."
                        "|Le total TTC n'a pas été trouvé."), Tva},
        {"TTC sous le HT sans TVA", [](TkLecture& l) { l.Tva.clear(); l.TotalTtc = 50; },
         QStringLiteral("Le total TTC lu (50,00) ne répond pas au total HT (100,30) : il est laissé vide."), Ttc},
        {"franchise : TTC égal au HT", [](TkLecture& l) { l.Tva.clear(); l.FranchiseTva = true; l.TotalTtc = 100.3; }, {}},
        {"tout manque, devis",
         [](TkLecture& l) {
             l = TkLecture();
             l.EstDevis = true;
         },
         kSansEnTete + QStringLiteral("|Le numéro de la facture n'a pas été trouvé."
                                      "|La date de la facture n'a pas été trouvée."
                                      "|Le client n'a pas été trouvé."
                                      "|Le total HT n'a pas été trouvé."
                                      "|Le total TTC n'a pas été trouvé."
                                      "|Ce document est un devis : un devis ne devient pas une facture. "
                                      "Lisez la facture qui en a été tirée.")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l = lecture();
        c.Changer(l);
        const TkLecture avant = l;
        VerifierLecture(l);
        EXPECT_EQ(Remarques(l), S(c.Attendu));
        EXPECT_EQ(l.ChampsEcartes, c.Vides);
        EXPECT_EQ(l.TotalHtTrouve(), avant.TotalHtTrouve() && !(c.Vides & Ht));
        EXPECT_EQ(l.TotalTvaTrouve(), avant.TotalTvaTrouve() && !(c.Vides & Tva));
        EXPECT_EQ(l.TotalTtcTrouve(), avant.TotalTtcTrouve() && !(c.Vides & Ttc));
        // A second check, as after a reading template, keeps the reason of what was set aside.
        VerifierLecture(l);
        EXPECT_EQ(Remarques(l), S(c.Attendu));
    }
}

TEST(Entree, LeBlocDuVendeurNEstPasLeClient) {
    struct Cas {
        const char* Nom;
        QString Client;
        bool Ecarte;
    };
    const Cas cas[] = {
        {"SIRET du vendeur", QStringLiteral("Atelier Lumen\n12 rue Neuve\n75011 Paris\nSIRET : 681 748 463 00012"), true},
        {"TVA du vendeur", QStringLiteral("Atelier Lumen\nTVA FR 11 681748463"), true},
        {"nom du vendeur", QStringLiteral("ATELIER LUMEN SARL\n12 rue Neuve"), true},
        {"un vrai client", QStringLiteral("Boulangerie Morel\n3 place du Marché\n69002 Lyon\nSIRET : 552 100 554 00021"), false},
        {"un SIREN voisin n'est pas le sien", QStringLiteral("Boulangerie Morel\nSIREN 681 748 46"), false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l;
        l.Client = c.Client;
        l.SourceClient = SourceEn(3, 1);
        LireIdentifiantsClient(l);
        EXPECT_EQ(EcarterClientVendeur(l, QStringLiteral("681748463"), {QStringLiteral("Atelier Lumen"), QString()}), c.Ecarte);
        EXPECT_EQ(l.Client.isEmpty(), c.Ecarte);
        EXPECT_EQ(l.SourceClient.Trouvee(), !c.Ecarte);
        if (c.Ecarte) {
            EXPECT_TRUE(l.SirenClient.isEmpty() && l.TvaClient.isEmpty());
            VerifierLecture(l);
            EXPECT_TRUE(l.Remarques.contains(QStringLiteral(
                "Le bloc lu comme client porte le nom ou les identifiants de votre entreprise : le client est laissé vide.")));
            EXPECT_FALSE(l.Remarques.contains(QStringLiteral("Le client n'a pas été trouvé.")));
        }
    }
}

TEST(Entree, UnAvoirNePrendPasLeNumeroDeLaFactureQuIlCorrige) {
    TkDocumentLu d;
    Feuille(d, QStringLiteral("Avoir"),
            {T(1, 1, QStringLiteral("Avoir relatif à la facture n° 2025/12/072.")), T(1, 2, QStringLiteral("AV-2026-004")), T(4, 1, QStringLiteral("Désignation")), T(4, 2, QStringLiteral("Montant")),
             T(5, 1, QStringLiteral("Remboursement")), N(5, 2, 50)});
    const TkLecture l = DevinerFeuille(d, 0);
    EXPECT_EQ(S(l.TypeCode), "381");
    EXPECT_EQ(S(l.Numero), "AV-2026-004");
}

TEST(Entree, PetitsDocumentsAuxValeursPiegees) {
    // One small invoice per trap: lines, totals without VAT, VAT and with VAT, deposit already paid; an empty
    // total when it is set aside, with its remark.
    const auto tableau = [](const QString& ADesignation, double AQuantite, double APrix) {
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° F-1")),
                             T(4, 1, QStringLiteral("Désignation")), T(4, 2, QStringLiteral("Quantité")),
                             T(4, 3, QStringLiteral("Prix unitaire")), T(4, 4, QStringLiteral("Montant")),
                             T(5, 1, ADesignation), N(5, 2, AQuantite), N(5, 3, APrix), N(5, 4, AQuantite * APrix)};
    };
    const auto totaux = [](double AHt, double ATva, double ATtc) {
        return QList<TkCase>{T(7, 3, QStringLiteral("Total HT")), N(7, 4, AHt), T(8, 3, QStringLiteral("TVA 20 %")), N(8, 4, ATva),
                             T(9, 3, QStringLiteral("Total TTC")), N(9, 4, ATtc)};
    };
    struct Cas {
        const char* Nom;
        QList<TkCase> Cases;
        std::string Attendu;  // lines, HT, VAT, TTC, already paid; "-" for an amount left empty
        QString Remarque;     // a remark the reading must give, if any
    };
    // Two lines, one of them exempt, then ARows of labels and amounts in columns C and D from row 8.
    const auto exoneree = [](const QList<std::pair<const char*, double>>& ARangees) {
        QList<TkCase> r{T(1, 1, QStringLiteral("FACTURE")),        T(2, 1, QStringLiteral("N° F-1")),
                        T(4, 1, QStringLiteral("Désignation")),    T(4, 2, QStringLiteral("Qté")),
                        T(4, 3, QStringLiteral("P.U. HT")),        T(4, 4, QStringLiteral("Mt HT")),
                        T(5, 1, QStringLiteral("Pose")),           N(5, 2, 1), N(5, 3, 1000), N(5, 4, 1000),
                        T(6, 1, QStringLiteral("Débours exonérés")), N(6, 2, 1), N(6, 3, 200), N(6, 4, 200)};
        int ligne = 8;
        for (const auto& [libelle, montant] : ARangees) {
            r.append({T(ligne, 3, QString::fromUtf8(libelle)), N(ligne, 4, montant)});
            ++ligne;
        }
        return r;
    };
    const QList<Cas> cas = {
        {"une ligne exonérée : la base du taux n'est pas le total HT, le total de TVA ne compte pas deux fois",
         exoneree({{"Base HT 20 %", 1000}, {"TVA 20 %", 200}, {"Total HT", 1200}, {"Total TVA", 200}, {"Total TTC", 1400}}),
         "2 1200 200 1400 -", {}},
        {"les bases des taux, sans total HT, font ensemble le total HT",
         exoneree({{"Base HT 20 %", 1000}, {"TVA 20 %", 200}, {"Base HT exonérée", 200}, {"Total TTC", 1400}}),
         "2 1200 200 1400 -", {}},
        {"la TVA par taux et son total, sans total HT",
         exoneree({{"TVA 20 %", 200}, {"TVA 0 %", 0}, {"Total TVA", 200}, {"Total TTC", 1400}}), "2 - 200 1400 -", {}},
        {"la ligne d'une facture d'acompte n'est pas un acompte versé",
         tableau(QStringLiteral("Acompte de 30 % sur devis n° D-1"), 1, 300) + totaux(300, 60, 360), "1 300 60 360 -", {}},
        {"un acompte versé sous les lignes reste un acompte",
         tableau(QStringLiteral("Pose"), 2, 150) + totaux(300, 60, 360) + QList<TkCase>{T(10, 3, QStringLiteral("Acompte versé")), N(10, 4, 100)},
         "1 300 60 360 100", {}},
        {"la TVA et le capital d'un pied de page",
         tableau(QStringLiteral("Pose"), 1, 1000) + totaux(1000, 200, 1200) +
             QList<TkCase>{T(12, 1, QStringLiteral("TVA : FR11999999998 - SARL au capital de 120 000,00 €"))},
         "1 1000 200 1200 -", {}},
        {"les mentions légales sous les lignes ne sont pas des lignes",
         tableau(QStringLiteral("Pose"), 2, 150) +
             QList<TkCase>{T(6, 1, QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €")), N(6, 4, 40),
                           T(7, 1, QStringLiteral("Dispensé d'immatriculation au RCS")), N(7, 4, 1),
                           T(8, 1, QStringLiteral("Total HT")), N(8, 4, 300), T(9, 1, QStringLiteral("Total TTC")), N(9, 4, 300),
                           T(10, 1, QStringLiteral("TVA non applicable, art. 293 B du CGI"))},
         "1 300 - 300 -", {}},
        {"l'en-tête répété sur la page suivante continue le tableau",
         QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° F-1")),
                       T(4, 1, QStringLiteral("Désignation")), T(4, 2, QStringLiteral("Qté")), T(4, 3, QStringLiteral("P.U. HT")),
                       T(4, 4, QStringLiteral("Total HT")), T(5, 1, QStringLiteral("Pose")), N(5, 2, 2), N(5, 3, 150), N(5, 4, 300),
                       T(7, 1, QStringLiteral("Désignation")), T(7, 2, QStringLiteral("Qté")), T(7, 3, QStringLiteral("P.U. HT")),
                       T(7, 4, QStringLiteral("Total HT")), T(8, 1, QStringLiteral("Dépose")), N(8, 2, 1), N(8, 3, 100), N(8, 4, 100),
                       T(10, 3, QStringLiteral("Total HT")), N(10, 4, 400), T(11, 3, QStringLiteral("Total TTC")), N(11, 4, 400)},
         "2 400 - 400 -", {}},
        {"un total TTC mal lu est laissé vide",
         tableau(QStringLiteral("Pose"), 1, 1067.73) + totaux(1067.73, 213.55, 126127), "1 1067.73 213.55 - -",
         QStringLiteral("Le total TTC lu (126 127,00) n'est pas le total HT plus la TVA (1 281,28) : il est laissé vide.")},
        // The document's totals agree with one another: they stay its own, the gap said against them.
        {"un total HT que les lignes contredisent reste celui du document",
         tableau(QStringLiteral("Pose"), 2, 150) + totaux(3000, 600, 3600), "1 3000 600 3600 -",
         QStringLiteral("Les lignes lues font 300,00 HT, le document dit 3 000,00 HT (écart de 2 700,00) : vérifiez les lignes.")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), c.Cases);
        const TkLecture l = DevinerFeuille(d, 0);
        const auto montant = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
        const QString lu = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(l.Lignes.size())
                               .arg(montant(l.TotalHtTrouve(), l.TotalHt), montant(l.TotalTvaTrouve(), l.TotalTva),
                                    montant(l.TotalTtcTrouve(), l.TotalTtc), montant(l.SourceDejaPaye.Trouvee(), l.DejaPaye));
        EXPECT_EQ(S(lu), c.Attendu) << Remarques(l);
        if (!c.Remarque.isEmpty()) {
            EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
        }
    }
}

// A recognised amount with digit groups and no cents may have lost its decimal separator: where its
// thousands begin is not sure, and it is left empty with its remark; the same text in a text layer stays.
TEST(Entree, MontantsReconnusAuxMilliersIncertains) {
    // Neither document can be checked by its other totals: no VAT row in the first, no total HT in the second.
    const QList<TkCase> lignes = {
        T(1, 1, QStringLiteral("FACTURE")),       T(2, 1, QStringLiteral("N° F-1")),
        T(4, 1, QStringLiteral("Désignation")),   T(4, 2, QStringLiteral("Qté")),
        T(4, 3, QStringLiteral("Prix unitaire")), T(4, 4, QStringLiteral("Montant")),
        T(5, 1, QStringLiteral("Pose")),          N(5, 2, 1, QStringLiteral("1")),
        N(5, 3, 1067.73, QStringLiteral("1 067,73")), N(5, 4, 1067.73, QStringLiteral("1 067,73"))};
    const QList<TkCase> sansTva = lignes + QList<TkCase>{T(7, 3, QStringLiteral("Total HT")), N(7, 4, 1067.73, QStringLiteral("1 067,73")),
                                                         T(8, 3, QStringLiteral("Total TTC")), N(8, 4, 126127, QStringLiteral("126 127"))};
    const QList<TkCase> sansHt = lignes + QList<TkCase>{T(7, 3, QStringLiteral("TVA 20 % : 21.355 €")),
                                                        T(8, 3, QStringLiteral("Total TTC")), N(8, 4, 1281.28, QStringLiteral("1 281,28"))};
    const QString ttc = QStringLiteral("Le total TTC reconnu « 126 127 » n'a pas de centimes : ses milliers ne sont pas sûrs, il est laissé vide.");
    const QString tva = QStringLiteral("Le montant de TVA reconnu « TVA 20 % : 21.355 € » n'a pas de centimes : ses milliers ne sont pas "
                                       "sûrs, il est laissé vide.");
    const struct {
        const char* Nom;
        const QList<TkCase>& Cases;
        bool Reconnue;
        std::string Attendu;  // HT, VAT, TTC; "-" for an amount left empty
        QString Remarque;
    } cas[] = {
        {"total TTC d'une couche de texte", sansTva, false, "1067.73 - 126127", {}},
        {"total TTC reconnu", sansTva, true, "1067.73 - -", ttc},
        {"TVA d'une couche de texte", sansHt, false, "- 21.355 1281.28", {}},
        {"TVA reconnue", sansHt, true, "- - 1281.28", tva},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Document"), c.Cases);
        TkPageDoc page;
        page.ParOcr = c.Reconnue;
        d.Pages = {page};
        const TkLecture l = DevinerFeuille(d, 0);
        const auto montant = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
        EXPECT_EQ(S(QStringLiteral("%1 %2 %3").arg(montant(l.TotalHtTrouve(), l.TotalHt), montant(l.TotalTvaTrouve(), l.TotalTva),
                                                   montant(l.TotalTtcTrouve(), l.TotalTtc))),
                  c.Attendu)
            << Remarques(l);
        EXPECT_EQ(l.Remarques.contains(ttc) || l.Remarques.contains(tva), !c.Remarque.isEmpty()) << Remarques(l);
        if (!c.Remarque.isEmpty()) {
            EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
        }
    }
}

namespace {
// A delimited-text file as its reader leaves it: one sheet, numbers and dates recognised.
QList<TkLecture> Csv(const QList<TkCase>& ACases) {
    TkDocumentLu d;
    d.Format = QStringLiteral("CSV");
    Feuille(d, QStringLiteral("ventes"), ACases);
    return DevinerCsv(d);
}

std::string Resume(const QList<TkLecture>& ALectures) {
    QStringList r;
    for (const TkLecture& l : ALectures) {
        QStringList lignes;
        for (const TkLigneLue& ligne : l.Lignes) lignes.append(QString::number(ligne.Ligne));
        r.append(QStringLiteral("%1@%2 %3 %4@%5 [%6] {%7}")
                     .arg(l.Numero, l.SourceNumero.Ref(),
                          l.DateFacture.EstVide() ? QString() : l.DateFacture.VersQDate().toString(Qt::ISODate),
                          l.Client, l.SourceClient.Ref(), lignes.join(u','), l.Remarques.join(u'|')));
    }
    return S(r.join(u'\n'));
}

QList<TkCase> LigneCsv(int ALigne, const QString& ANumero, const QString& ADate, const QString& AClient,
                       const QString& ADesignation, double AMontant) {
    QList<TkCase> r;
    if (!ANumero.isEmpty()) r.append(T(ALigne, 1, ANumero));
    if (!ADate.isEmpty()) r.append(D(ALigne, 2, ADate));
    if (!AClient.isEmpty()) r.append(T(ALigne, 3, AClient));
    r.append({T(ALigne, 4, ADesignation), N(ALigne, 5, AMontant)});
    return r;
}
}  // namespace

TEST(Entree, DevinerCsv) {
    const QList<TkCase> enTete = {T(1, 1, QStringLiteral("N° facture")), T(1, 2, QStringLiteral("Date")),
                                  T(1, 3, QStringLiteral("Client")), T(1, 4, QStringLiteral("Désignation")),
                                  T(1, 5, QStringLiteral("Montant"))};
    // F1, F2, F1: two readings in that order; date and client from the first line of each.
    QList<TkCase> cases = enTete;
    cases += LigneCsv(2, QStringLiteral("F1"), QStringLiteral("2024-01-05"), QStringLiteral(" Dupont "),
                      QStringLiteral("Pose"), 10);
    cases += LigneCsv(3, QStringLiteral("F2"), {}, QStringLiteral("Martin"), QStringLiteral("Dépose"), 20);
    cases += LigneCsv(4, QStringLiteral("F1"), QStringLiteral("2024-02-01"), QStringLiteral("Autre"),
                      QStringLiteral("Reprise"), 30);
    QList<TkLecture> l = Csv(cases);
    EXPECT_EQ(Resume(l), "F1@A2 2024-01-05 Dupont@C2 [2,4] {}\n"
                         "F2@A3  Martin@C3 [3] {La date de la facture n'a pas été trouvée.}");
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(S(l[0].TypeCode), "380");
    EXPECT_EQ(l[0].Colonnes.LigneEnTete, 1);
    EXPECT_EQ(l[0].Signature.size(), 32);
    EXPECT_EQ(l[0].Signature, l[1].Signature);
    EXPECT_FALSE(l[0].TotalHtTrouve());

    // Empty number cells make one reading of empty number; a number cell gives its digits.
    cases = enTete;
    cases += LigneCsv(2, {}, {}, {}, QStringLiteral("Pose"), 10);
    cases += LigneCsv(3, QStringLiteral("x"), {}, {}, QStringLiteral("Dépose"), 20);
    cases += {N(3, 1, 1024)};
    cases += LigneCsv(4, {}, {}, {}, QStringLiteral("Reprise"), 30);
    EXPECT_EQ(Resume(Csv(cases)), "@A2  @C2 [2,4] {La date de la facture n'a pas été trouvée.|Le client n'a pas été trouvé.}\n"
                                  "1024@A3  @C3 [3] {La date de la facture n'a pas été trouvée.|Le client n'a pas été trouvé.}");

    // "numero client" before the invoice number is taken as the number column.
    cases = {T(1, 1, QStringLiteral("Numéro client")), T(1, 2, QStringLiteral("Facture")),
             T(1, 3, QStringLiteral("Désignation")),   T(1, 4, QStringLiteral("Montant")),
             T(2, 1, QStringLiteral("C7")),            T(2, 2, QStringLiteral("F1")),
             T(2, 3, QStringLiteral("Pose")),          N(2, 4, 10),
             T(3, 1, QStringLiteral("C7")),            T(3, 2, QStringLiteral("F2")),
             T(3, 3, QStringLiteral("Dépose")),        N(3, 4, 20)};
    EXPECT_EQ(Resume(Csv(cases)),
              "C7@A2  @ [2,3] {La date de la facture n'a pas été trouvée.|Le client n'a pas été trouvé.}");

    // No number column: one reading with the base lines.
    cases = {T(1, 1, QStringLiteral("Désignation")), T(1, 2, QStringLiteral("Montant")), T(2, 1, QStringLiteral("Pose")),
             N(2, 2, 10)};
    l = Csv(cases);
    // One invoice laid out in the file is guessed as a sheet: what it lacks is said as for a workbook, and its
    // line, which no total confirms, is named.
    EXPECT_EQ(Resume(l), "@  @ [2] {Le document ne se nomme nulle part facture, avoir ni facture d'acompte : il est lu comme une "
                         "facture, vérifiez son type.|Rien ne confirme 1 ligne (« Pose ») : son montant n'est pas sa quantité × son prix lus, et "
                         "les lignes ne font pas le total HT du document. Vérifiez-la.|Le numéro de la facture n'a pas été trouvé.|La date de la facture n'a pas été trouvée.|"
                         "Le client n'a pas été trouvé.|Le total HT n'a pas été trouvé.|Le total TTC n'a pas été trouvé.|"
                         "Le CSV n'a pas de colonne du numéro de facture : il donne une seule facture.}");
    EXPECT_TRUE(l[0].TypeCode.isEmpty());
    EXPECT_EQ(l[0].Signature.size(), 32);

    // No header: one reading, no columns, no lines, no signature.
    l = Csv({T(1, 1, QStringLiteral("a;b")), N(2, 1, 3)});
    EXPECT_EQ(Resume(l), "@  @ [] {L'en-tête du CSV n'a pas été reconnu : désignez ses colonnes.}");
    EXPECT_EQ(l[0].Colonnes, TkColonnesLignes());
    EXPECT_TRUE(l[0].Signature.isEmpty());
    EXPECT_EQ(l[0].NomFeuille, QStringLiteral("ventes"));

    TkDocumentLu vide;
    EXPECT_TRUE(DevinerCsv(vide).isEmpty());
}

TEST(Entree, ChampDeLaCellule) {
    TkFeuille f;
    Remplir(f, {T(1, 1, QStringLiteral("Facture n° F-2024-007 du 03/02/2024")), N(1, 2, 1024),
                T(1, 3, QStringLiteral("Échéance le 15/03/2024")), D(1, 4, QStringLiteral("2024-02-20")), T(1, 5, QStringLiteral("  ")),
                T(2, 1, QStringLiteral("Client : SARL Dupont")), T(3, 1, QStringLiteral("1 rue A")),
                T(4, 1, QStringLiteral("Bât. B")), T(5, 1, QStringLiteral("75001 Paris")),
                T(6, 1, QStringLiteral("SIREN 123456789")), T(7, 1, QStringLiteral("en trop")),
                T(2, 2, QStringLiteral("M. Petit")), T(3, 2, QStringLiteral("2 rue B")), T(4, 2, QStringLiteral("caché")),
                T(2, 3, QStringLiteral("Objet : toiture")), T(3, 3, QStringLiteral("du 1er juin 2023")), N(8, 1, -50), T(8, 2, QStringLiteral("TVA 20 %")),
                N(8, 3, 40), T(8, 4, QStringLiteral("Total")), T(9, 1, QStringLiteral("TVA")), N(9, 2, 7)});
    f.CacherLigne(4);
    f.CacherColonne(5);
    struct Cas {
        TkChampDoc Champ;
        const char* Ref;
        bool Lu;
        std::string Valeur;
    };
    const auto valeur = [](const TkLecture& l, TkChampDoc c) -> std::string {
        switch (c) {
        case TkChampDoc::cdNumero: return S(l.Numero);
        case TkChampDoc::cdDate: return S(l.DateFacture.VersQDate().toString(Qt::ISODate));
        case TkChampDoc::cdEcheance: return S(l.DateEcheance.VersQDate().toString(Qt::ISODate));
        case TkChampDoc::cdClient: return S(QString(l.Client).replace(u'\n', u'|') + u'/' + l.SirenClient);
        case TkChampDoc::cdObjet: return S(l.Objet);
        case TkChampDoc::cdTotalHt: return QString::number(l.TotalHt).toStdString();
        case TkChampDoc::cdTotalTva: return S(QString::number(l.TotalTva) + u' ' + QString::fromStdString(Tvas(l.Tva)));
        case TkChampDoc::cdTotalTtc: return QString::number(l.TotalTtc).toStdString();
        case TkChampDoc::cdDejaPaye: return QString::number(l.DejaPaye).toStdString();
        }
        return {};
    };
    const QList<Cas> cas = {
        {TkChampDoc::cdNumero, "A1", true, "F-2024-007"},
        {TkChampDoc::cdNumero, "B1", true, "1024"},
        {TkChampDoc::cdNumero, "E1", false, ""},
        {TkChampDoc::cdNumero, "Z99", false, ""},
        {TkChampDoc::cdDate, "D1", true, "2024-02-20"},
        {TkChampDoc::cdDate, "A1", true, "2024-02-03"},
        {TkChampDoc::cdDate, "B3", false, ""},
        {TkChampDoc::cdDate, "C3", true, "2023-06-01"},
        {TkChampDoc::cdEcheance, "C1", true, "2024-03-15"},
        {TkChampDoc::cdClient, "A2", true, "SARL Dupont|1 rue A/"},  // the hidden row 4 ends the block
        {TkChampDoc::cdClient, "B2", true, "M. Petit|2 rue B/"},
        {TkChampDoc::cdClient, "E1", false, ""},
        {TkChampDoc::cdObjet, "C2", true, "toiture"},
        {TkChampDoc::cdTotalHt, "C8", true, "40"},
        {TkChampDoc::cdTotalHt, "D8", false, ""},
        {TkChampDoc::cdTotalTtc, "B9", true, "7"},
        {TkChampDoc::cdDejaPaye, "A8", true, "50"},
        {TkChampDoc::cdTotalTva, "C8", true, "40 20:40@C8 "},
        {TkChampDoc::cdTotalTva, "B9", true, "7 -1:7@B9 "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.Ref) + " " + S(CleDuChamp(c.Champ)));
        int ligne = 0, colonne = 0;
        ASSERT_TRUE(LireRefA1(QString::fromLatin1(c.Ref), ligne, colonne));
        TkLecture l;
        l.Tva = {TkTvaLue{5.5, 3, SourceEn(1, 1)}, TkTvaLue{20, 4, SourceEn(2, 1)}};
        l.SirenClient = QStringLiteral("999999999");
        const TkLecture avant = l;
        EXPECT_EQ(LireChampDeLaCellule(f, c.Champ, ligne, colonne, l), c.Lu);
        if (!c.Lu) {
            EXPECT_TRUE(l == avant);
            continue;
        }
        EXPECT_EQ(valeur(l, c.Champ), c.Valeur);
        EXPECT_EQ(SourceDuChamp(l, c.Champ), SourceEn(ligne, colonne));
    }
    // A block of five rows at most; the identifiers are read again from it.
    TkFeuille g;
    Remplir(g, {T(2, 1, QStringLiteral("Client : SARL Dupont")), T(3, 1, QStringLiteral("1 rue A")),
                T(4, 1, QStringLiteral("Bât. B")), T(5, 1, QStringLiteral("75001 Paris")),
                T(6, 1, QStringLiteral("SIREN 123 456 789")), T(7, 1, QStringLiteral("en trop"))});
    TkLecture l;
    l.TvaClient = QStringLiteral("FR00999999999");
    ASSERT_TRUE(LireChampDeLaCellule(g, TkChampDoc::cdClient, 2, 1, l));
    EXPECT_EQ(S(l.Client), "SARL Dupont\n1 rue A\nBât. B\n75001 Paris\nSIREN 123 456 789");
    EXPECT_EQ(S(l.SirenClient), "123456789");
    EXPECT_TRUE(l.TvaClient.isEmpty());
}

// ---- Layouts the guessing was not written for: every value read right, or flagged ----

namespace {
// One row of cells from column 1: a text, a number (shown as French), or nothing for an empty cell.
struct TkValeurCase {
    QString Texte;
    double Nombre = 0;
    bool EstNombre = false;
    TkValeurCase(const char* ATexte) : Texte(QString::fromUtf8(ATexte)) {}
    TkValeurCase(double ANombre) : Nombre(ANombre), EstNombre(true) {}
};
QList<TkCase> R(int ALigne, const QList<TkValeurCase>& AValeurs) {
    QList<TkCase> r;
    for (int i = 0; i < AValeurs.size(); ++i) {
        const TkValeurCase& v = AValeurs[i];
        if (v.EstNombre) r.append(N(ALigne, i + 1, v.Nombre, QString::number(v.Nombre, 'f', 2).replace(u'.', u',')));
        else if (!v.Texte.isEmpty()) r.append(T(ALigne, i + 1, v.Texte));
    }
    return r;
}

// The invoice around the part that varies: title and number, a client block on the right, a lines table of
// two lines at 20 % and 10 % under AEnTete (row 6), and the totals.
QList<TkCase> Facture(const QList<TkValeurCase>& AEnTete, const QList<TkValeurCase>& ALigne1,
                      const QList<TkValeurCase>& ALigne2, const QList<TkCase>& APied) {
    QList<TkCase> c = {T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025")),
                       T(2, 5, QStringLiteral("SARL Dupont")), T(3, 5, QStringLiteral("4 avenue Foch")),
                       T(4, 5, QStringLiteral("75008 Paris"))};
    return c + R(6, AEnTete) + R(7, ALigne1) + R(8, ALigne2) + APied;
}

const QList<TkCase> kTotaux = {T(10, 4, QStringLiteral("Total HT")), N(10, 5, 625), T(11, 4, QStringLiteral("TVA 20 %")),
                               N(11, 5, 108), T(12, 4, QStringLiteral("TVA 10 %")), N(12, 5, 8.5),
                               T(13, 4, QStringLiteral("Total TTC")), N(13, 5, 741.5)};

// The header fields above a table whose client is the part that varies.
QList<TkCase> AvecClient(const QList<TkCase>& AClient) {
    return AClient + QList<TkCase>{T(9, 1, QStringLiteral("Désignation")), T(9, 2, QStringLiteral("Qté")),
                                   T(9, 3, QStringLiteral("PU HT")), T(9, 4, QStringLiteral("Montant HT")),
                                   T(10, 1, QStringLiteral("Pose")), N(10, 2, 2), N(10, 3, 150), N(10, 4, 300),
                                   T(12, 3, QStringLiteral("Total HT")), N(12, 4, 300)};
}

// A page's text layer as runs of one line each: (x, y, text), height 10, 5 units a character.
TkMotPose Pose(double AX, double AY, const char* ATexte) {
    TkMotPose m;
    m.X = AX;
    m.Y = AY;
    m.Texte = QString::fromUtf8(ATexte);
    m.Hauteur = 10;
    m.Largeur = 5 * m.Texte.size();
    m.CoucheTexte = true;
    return m;
}
// A number run whose right edge is at AFin.
TkMotPose PoseADroite(double AFin, double AY, const char* ATexte) {
    TkMotPose m = Pose(0, AY, ATexte);
    m.X = AFin - m.Largeur;
    return m;
}
// A word as recognition gives it (boxes as tight as their glyphs), of height AHauteur.
TkMotPose Reconnu(TkMotPose AMot, double AHauteur = 10) {
    AMot.CoucheTexte = false;
    AMot.Hauteur = AHauteur;
    return AMot;
}
// A one-page PDF document laid out from AMots.
std::shared_ptr<TkDocumentLu> Pdf(const QList<TkMotPose>& AMots) {
    auto d = std::make_shared<TkDocumentLu>();
    d->Format = QStringLiteral("PDF");
    kDisposer(d->AjouterFeuille(QStringLiteral("Page 1")), AMots, 0.4);
    return d;
}
// A title and the header of a lines table, as a PDF's text layer.
QList<TkMotPose> EnTetePdf() {
    return {Pose(40, 20, "FACTURE N° F-7"), Pose(40, 100, "Désignation"), Pose(300, 100, "Qté"), Pose(360, 100, "PU HT"),
            Pose(440, 100, "Montant HT")};
}

std::string LignesLues(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 %2x%3=%4 %5%").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant).arg(l.TauxTva));
    return S(r.join(u'|'));
}
std::string ClientLu(const TkLecture& ALecture) { return S(QString(ALecture.Client).replace(u'\n', u'|')); }
std::string TotauxLus(const TkLecture& ALecture) {
    const auto m = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
    return S(QStringLiteral("%1 %2 %3").arg(m(ALecture.TotalHtTrouve(), ALecture.TotalHt), m(ALecture.TotalTvaTrouve(), ALecture.TotalTva),
                                           m(ALecture.TotalTtcTrouve(), ALecture.TotalTtc)));
}
}  // namespace

TEST(Entree, DispositionsJamaisVues) {
    const std::function<std::string(const TkLecture&)> lignes = LignesLues, client = ClientLu, totaux = TotauxLus;
    const std::function<std::string(const TkLecture&)> tva = [](const TkLecture& l) { return Tvas(l.Tva) + TotauxLus(l); };
    const std::string deuxLignes = "Pose de parquet 12x45=540 20%|Plinthes 10x8.5=85 10%";
    const auto colonneTva = [](const char* AEnTete, TkValeurCase ATaux1, TkValeurCase ATaux2) {
        return Facture({"Désignation", "Qté", "PU HT", AEnTete, "Montant HT"}, {"Pose de parquet", 12, 45, ATaux1, 540},
                       {"Plinthes", 10, 8.5, ATaux2, 85}, kTotaux);
    };
    const auto ventilation = [](const QList<TkValeurCase>& AEnTete, const QList<TkValeurCase>& A20,
                                const QList<TkValeurCase>& A10, double ATtc = 741.5) {
        return Facture({"Désignation", "Qté", "PU HT", "Montant HT", "TVA"}, {"Pose de parquet", 12, 45, 540, "20 %"},
                       {"Plinthes", 10, 8.5, 85, "10 %"}, R(10, AEnTete) + R(11, A20) + R(12, A10) + R(14, {"", "", "Total TTC", ATtc}));
    };
    struct Cas {
        const char* Nom;
        std::shared_ptr<TkDocumentLu> Document;
        std::function<std::string(const TkLecture&)> Lu;
        std::string Attendu;
        QString Remarque;  // a remark the reading must give besides, if any
    };
    const auto cellules = [](const QList<TkCase>& ACases) {
        auto d = std::make_shared<TkDocumentLu>();
        Feuille(*d, QStringLiteral("Facture"), ACases);
        return d;
    };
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
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkLecture l = DevinerFeuille(*c.Document, 0);
        EXPECT_EQ(c.Lu(l), c.Attendu) << Remarques(l);
        if (!c.Remarque.isEmpty()) {
            EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
        }
    }
}

// Layouts whose values a guessing rule takes wrong: each value is read right, or missed, or flagged with its
// field (ChampsDouteux, a line not confirmed, lines against the stated total), never wrong without a remark.
TEST(Entree, ConfirmerOuSignaler) {
    const QList<TkCase> tableau = R(6, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(7, {"Pose de parquet", 12, 45, 540}) +
                                  R(8, {"Plinthes", 10, 8.5, 85}) + kTotaux;
    const auto avecEnTete = [&](const QList<TkCase>& AEnTete) { return AEnTete + tableau; };
    const QList<TkCase> titre = {T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025"))};
    const QList<TkCase> bloc = {T(3, 5, QStringLiteral("SARL Dupont")), T(4, 5, QStringLiteral("4 avenue Foch")),
                                T(5, 5, QStringLiteral("75008 Paris"))};
    const std::string lignesJustes = "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%";
    const auto enTetePleine = [](std::initializer_list<TkValeurCase> AEnTete, std::initializer_list<TkValeurCase> A1,
                                 std::initializer_list<TkValeurCase> A2, const QList<TkCase>& APied) {
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025")),
                             T(2, 5, QStringLiteral("SARL Dupont")), T(3, 5, QStringLiteral("4 avenue Foch")),
                             T(4, 5, QStringLiteral("75008 Paris"))} +
               R(6, AEnTete) + R(7, A1) + R(8, A2) + APied;
    };
    enum Quoi { Client, Numero, Date, Echeance, Lignes, TotalHt, TotalTtc };
    struct Cas {
        const char* Nom;
        QList<TkCase> Cases;
        Quoi Champ;
        std::string Vrai;
    };
    const QList<TkCase> piedsBas = {T(12, 4, QStringLiteral("Total HT")), N(12, 5, 625), T(13, 4, QStringLiteral("TVA")), N(13, 5, 116.5),
                                    T(14, 4, QStringLiteral("Total TTC")), N(14, 5, 741.5)};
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
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), c.Cases);
        const TkLecture l = DevinerFeuille(d, 0);
        std::string lu;
        bool signale = false;
        switch (c.Champ) {
            case Client: lu = ClientLu(l), signale = l.EstDouteux(TkChampDoc::cdClient); break;
            case Numero: lu = S(l.Numero), signale = l.EstDouteux(TkChampDoc::cdNumero); break;
            case Date: lu = S(l.DateFacture.EnTexteIso()), signale = l.EstDouteux(TkChampDoc::cdDate); break;
            case Echeance: lu = S(l.DateEcheance.EnTexteIso()), signale = l.EstDouteux(TkChampDoc::cdEcheance); break;
            case Lignes: lu = LignesLues(l), signale = l.LignesDouteuses() || l.TotalHtContredit; break;
            case TotalHt: lu = l.TotalHtTrouve() ? S(QString::number(l.TotalHt)) : "", signale = l.EstDouteux(TkChampDoc::cdTotalHt); break;
            case TotalTtc: lu = l.TotalTtcTrouve() ? S(QString::number(l.TotalTtc)) : "", signale = l.EstDouteux(TkChampDoc::cdTotalTtc); break;
        }
        EXPECT_TRUE(lu == c.Vrai || lu.empty() || signale) << lu << "\n" << S(l.Remarques.join(u'|'));
        // What is flagged is said in the remarks.
        if (signale) EXPECT_FALSE(l.Remarques.isEmpty());
    }
}

// A value that something itself guessed seems to confirm (a quantity of 1 posed, a label that belongs to another
// value, a designation cut or joined to its neighbours), and lines the reading once left the user no way to: each
// is read right, or flagged with its remark, never wrong without a word.
TEST(Entree, CeQuUneSuppositionNeConfirmePas) {
    const QList<TkCase> titre = {T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025"))};
    const QList<TkCase> bloc = {T(3, 5, QStringLiteral("SARL Dupont")), T(4, 5, QStringLiteral("4 avenue Foch")),
                                T(5, 5, QStringLiteral("75008 Paris"))};
    const QList<TkCase> tableau = R(6, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(7, {"Pose de parquet", 12, 45, 540}) +
                                  R(8, {"Plinthes", 10, 8.5, 85}) + kTotaux;
    const std::string lignesJustes = "Pose de parquet 12x45=540 -1%|Plinthes 10x8.5=85 -1%";
    // The lines of a table whose heading for the quantity the reading does not know.
    const auto qtite = [](const QList<TkValeurCase>& AEnTete, const QList<TkValeurCase>& A1, const QList<TkValeurCase>& A2) {
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-88")), T(2, 1, QStringLiteral("Date : 03/03/2025"))} +
               R(6, AEnTete) + R(7, A1) + R(8, A2) + R(10, {"", "", "Total HT", 2658});
    };
    enum Quoi { Client, Numero, Date, Lignes };
    struct Cas {
        const char* Nom;
        std::shared_ptr<TkDocumentLu> Document;
        Quoi Champ;
        std::string Vrai;
        bool RienDEcarte = false;  // every row of the table is a line
    };
    const auto cellules = [](const QList<TkCase>& ACases) {
        auto d = std::make_shared<TkDocumentLu>();
        Feuille(*d, QStringLiteral("Facture"), ACases);
        return d;
    };
    QList<Cas> cas;
    cas.append({"quantité sous un en-tête inconnu, sans prix : 1 × le montant ne se confirme pas",
                cellules(qtite({"Désignation", "Qtité", "UM", "Montant HT"}, {"Rayonnage", 12, "u", 2508}, {"Pose", 3, "h", 150})),
                Lignes, "Rayonnage 12x209=2508 -1%|Pose 3x50=150 -1%"});
    cas.append({"quantité collée à son unité, prix sous un en-tête inconnu",
                cellules(qtite({"Désignation", "Qtité UM", "PUHT", "Montant HT"}, {"Rayonnage", "12 u", 209, 2508},
                               {"Pose", "3 h", 50, 150})),
                Lignes, "Rayonnage 12x209=2508 -1%|Pose 3x50=150 -1%"});
    cas.append({"numéro coupé à son séparateur", cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F2024 – 0079")), titre[1]} + bloc + tableau),
                Numero, "F2024-0079"});
    cas.append({"montant pris pour le numéro",
                cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° :")),
                                       N(2, 2, 1250, QStringLiteral("1 250,00")), T(3, 1, QStringLiteral("Date : 03/03/2025"))} +
                         bloc + tableau),
                Numero, "F-2025-014"});
    cas.append({"bloc de livraison à droite du bloc de facturation",
                cellules(titre + QList<TkCase>{T(3, 1, QStringLiteral("Facturation :")), T(4, 1, QStringLiteral("SARL Dupont")),
                                               T(5, 1, QStringLiteral("4 avenue Foch")), T(6, 1, QStringLiteral("75008 Paris")),
                                               T(3, 5, QStringLiteral("Livraison :")), T(4, 5, QStringLiteral("DUPONT – Atelier")),
                                               T(5, 5, QStringLiteral("12 rue des Forges")), T(6, 5, QStringLiteral("93100 Montreuil"))} +
                         R(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(9, {"Pose de parquet", 12, 45, 540}) +
                         R(11, {"", "", "Total HT", 540})),
                Client, "SARL Dupont|4 avenue Foch|75008 Paris"});
    cas.append({"blocs titrés côte à côte, le bloc de facturation collé à la ligne du code client",
                cellules(titre + QList<TkCase>{T(2, 1, QStringLiteral("Code client : C042")),
                                               T(3, 1, QStringLiteral("Adresse de facturation")), T(4, 1, QStringLiteral("SARL Dupont")),
                                               T(5, 1, QStringLiteral("4 avenue Foch")), T(6, 1, QStringLiteral("75008 Paris")),
                                               T(3, 5, QStringLiteral("Adresse de livraison")), T(4, 5, QStringLiteral("SARL Dupont – Atelier")),
                                               T(5, 5, QStringLiteral("12 rue des Forges")), T(6, 5, QStringLiteral("93100 Montreuil"))} +
                         R(8, {"Désignation", "Qté", "PU HT", "Montant HT"}) + R(9, {"Pose de parquet", 12, 45, 540}) +
                         R(11, {"", "", "Total HT", 540})),
                Client, "SARL Dupont|4 avenue Foch|75008 Paris"});
    cas.append({"date de livraison avant la date d'émission",
                cellules(QList<TkCase>{titre[0], T(2, 1, QStringLiteral("Livré le 28/02/2025")),
                                       T(3, 1, QStringLiteral("Facture émise le 03/03/2025"))} +
                         bloc + tableau),
                Date, "2025-03-03"});
    cas.append({"une date de livraison, la seule du document, n'est pas la date de facture",
                cellules(QList<TkCase>{titre[0], T(2, 1, QStringLiteral("Livré le 28/02/2025"))} + bloc + tableau), Date, ""});
    cas.append({"date d'une commande sous un simple « Date », la facture datée ailleurs",
                cellules(QList<TkCase>{titre[0], T(2, 1, QStringLiteral("Commande n° C-77")), T(2, 2, QStringLiteral("Date : 28/02/2025")),
                                       T(3, 1, QStringLiteral("Facturé le 03/03/2025"))} +
                         bloc + tableau),
                Date, "2025-03-03"});
    cas.append({"échéance du talon de paiement au pied",
                cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° F-31")), T(2, 2, QStringLiteral("01/06/2023")),
                                       T(4, 1, QStringLiteral("Conseil de gestion, juin 2023")), N(4, 4, 1000),
                                       T(6, 3, QStringLiteral("Total HT")), N(6, 4, 1000), T(7, 3, QStringLiteral("TVA 20 %")), N(7, 4, 200),
                                       T(8, 3, QStringLiteral("Total TTC")), N(8, 4, 1200),
                                       T(11, 1, QStringLiteral("TALON À JOINDRE AU RÈGLEMENT")), T(12, 1, QStringLiteral("Date : 30/06/2023")),
                                       T(13, 1, QStringLiteral("Montant : 1 200,00 €"))}),
                Date, "2023-06-01"});
    cas.append({"mots d'un cadre posé dans la bande de la désignation",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Pose de parquet"), PoseADroite(318, 120, "12"),
                                                 PoseADroite(385, 120, "45,00"), PoseADroite(490, 120, "540,00"),
                                                 Pose(150, 120, "Livraison du"), Pose(150, 132, "12/03/2025"), Pose(40, 150, "Plinthes"),
                                                 PoseADroite(318, 150, "10"), PoseADroite(385, 150, "8,50"), PoseADroite(490, 150, "85,00"),
                                                 Pose(360, 200, "Total HT"), PoseADroite(490, 200, "625,00")}),
                Lignes, lignesJustes});
    cas.append({"désignation dont la fin passe à la ligne",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Tenue de la comptabilité, avril"), PoseADroite(318, 120, "1"),
                                                 PoseADroite(385, 120, "450,00"), PoseADroite(490, 120, "450,00"), Pose(40, 132, "2025"),
                                                 Pose(40, 150, "Bilan annuel"), PoseADroite(318, 150, "1"), PoseADroite(385, 150, "900,00"),
                                                 PoseADroite(490, 150, "900,00"), Pose(360, 200, "Total HT"), PoseADroite(490, 200, "1 350,00")}),
                Lignes, "Tenue de la comptabilité, avril 2025 1x450=450 -1%|Bilan annuel 1x900=900 -1%"});
    cas.append({"désignation passée à la ligne après une virgule",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Plantation d'arbustes,"), PoseADroite(318, 120, "2"),
                                                 PoseADroite(385, 120, "450,00"), PoseADroite(490, 120, "900,00"),
                                                 Pose(40, 132, "fourniture comprise"), Pose(40, 150, "Bilan annuel"),
                                                 PoseADroite(318, 150, "1"), PoseADroite(385, 150, "900,00"), PoseADroite(490, 150, "900,00"),
                                                 Pose(360, 200, "Total HT"), PoseADroite(490, 200, "1 800,00")}),
                Lignes, "Plantation d'arbustes, fourniture comprise 2x450=900 -1%|Bilan annuel 1x900=900 -1%"});
    cas.append({"lignes sur deux rangées : la désignation, puis la référence et les nombres",
                cellules(titre + bloc + R(7, {"Désignation", "Réf.", "Qté", "Unité", "PU HT", "Montant HT"}) +
                         R(8, {"Plantation d'arbustes, fourniture comprise"}) + R(9, {"", "PLA515", 25, "u", 34.07, 851.75}) +
                         R(10, {"Taille de haies"}) + R(11, {"", "TAI02", 3, "h", 45, 135}) + R(13, {"", "", "", "", "Total HT", 986.75})),
                Lignes, "Plantation d'arbustes, fourniture comprise 25x34.07=851.75 -1%|Taille de haies 3x45=135 -1%", true});
    cas.append({"lignes d'une page sur deux rangées : la référence sous la désignation",
                Pdf(EnTetePdf() + QList<TkMotPose>{Pose(40, 120, "Plantation d'arbustes, fourniture comprise"), Pose(40, 132, "PLA515"),
                                                 PoseADroite(318, 132, "25"), PoseADroite(385, 132, "34,07"), PoseADroite(490, 132, "851,75"),
                                                 Pose(40, 150, "Taille de haies"), Pose(40, 162, "TAI02"), PoseADroite(318, 162, "3"),
                                                 PoseADroite(385, 162, "45,00"), PoseADroite(490, 162, "135,00"), Pose(360, 200, "Total HT"),
                                                 PoseADroite(490, 200, "986,75")}),
                Lignes, "Plantation d'arbustes, fourniture comprise 25x34.07=851.75 -1%|Taille de haies 3x45=135 -1%", true});
    cas.append({"taux de TVA dont la virgule s'est perdue",
                cellules(titre + bloc + R(6, {"Désignation", "Qté", "PU HT", "TVA", "Montant HT"}) +
                         R(7, {"Pose de parquet", 12, 45, "55 %", 540}) + R(8, {"Plinthes", 10, 8.5, "5,5 %", 85}) +
                         R(10, {"", "", "", "Total HT", 625})),
                Lignes, "Pose de parquet 12x45=540 5.5%|Plinthes 10x8.5=85 5.5%"});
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
    // A recognised table of three lines: each row's designation, quantity, price and amount.
    const auto reconnues = [](const std::array<std::array<const char*, 4>, 3>& ARangees, const char* ATotal) {
        QList<TkMotPose> mots = {Reconnu(Pose(40, 20, "FACTURE N° F-9")), Reconnu(Pose(40, 100, "Désignation")),
                                 Reconnu(Pose(300, 100, "Qté")), Reconnu(Pose(360, 100, "PU HT")), Reconnu(Pose(440, 100, "Montant HT"))};
        double y = 122;
        for (const auto& r : ARangees) {
            mots << Reconnu(Pose(40, y, r[0])) << Reconnu(PoseADroite(318, y, r[1])) << Reconnu(PoseADroite(385, y, r[2]))
                 << Reconnu(PoseADroite(490, y, r[3]));
            y += 22;
        }
        return Pdf(mots << Reconnu(Pose(360, y + 22, "Total HT")) << Reconnu(PoseADroite(490, y + 22, ATotal)));
    };
    cas.append({"désignation reconnue qui seule commence par une minuscule",
                reconnues({{{"intervention sur le réseau", "4", "472,00", "1 888,00"}, {"Frais de port", "1", "25,00", "25,00"},
                            {"Vidange", "2", "80,00", "160,00"}}},
                          "2 073,00"),
                Lignes, "Intervention sur le réseau 4x472=1888 -1%|Frais de port 1x25=25 -1%|Vidange 2x80=160 -1%"});
    cas.append({"désignation reconnue qui seule finit sur un point",
                reconnues({{{"Élagage", "4", "472,00", "1 888,00"}, {"Carottage béton.", "1", "25,00", "25,00"},
                            {"Vidange", "2", "80,00", "160,00"}}},
                          "2 073,00"),
                Lignes, "Élagage 4x472=1888 -1%|Carottage béton 1x25=25 -1%|Vidange 2x80=160 -1%"});
    cas.append({"date au premier du mois", cellules(QList<TkCase>{T(1, 1, QStringLiteral("FACTURE N° F-3 du 1er juin 2023"))} + bloc + tableau),
                Date, "2023-06-01"});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkLecture l = DevinerFeuille(*c.Document, 0);
        std::string lu;
        bool signale = false;
        switch (c.Champ) {
            case Client: lu = ClientLu(l), signale = l.EstDouteux(TkChampDoc::cdClient); break;
            case Numero: lu = S(l.Numero), signale = l.EstDouteux(TkChampDoc::cdNumero); break;
            case Date: lu = S(l.DateFacture.EnTexteIso()), signale = l.EstDouteux(TkChampDoc::cdDate); break;
            case Lignes: lu = LignesLues(l), signale = l.LignesDouteuses() || l.TotalHtContredit; break;
        }
        EXPECT_TRUE(lu == c.Vrai || signale) << lu << "\n" << Remarques(l);
        // What is flagged is said in the remarks.
        if (signale) EXPECT_FALSE(l.Remarques.isEmpty());
        // The invoice's own lines are never called titles or subtotals set aside.
        if (c.RienDEcarte) EXPECT_EQ(l.LignesEcartees, 0) << Remarques(l);
    }
}

// A rate cell that says the line bears no VAT reads as 0 %, never as a rate to suppose, with the reason the document
// prints about it (else the one its words give); a figure beside the words is no such mention.
TEST(Entree, UneLigneSansTvaGardeSonMotif) {
    const QString pied = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    const auto facture = [](const char* ATaux, const QList<TkCase>& APied) {
        return Facture({"Désignation", "Qté", "PU HT", "TVA", "Montant HT"}, {"Transport frigorifique", 1, 100, "20 %", 100},
                       {"Débours péage", 1, 24, ATaux, 24},
                       APied + QList<TkCase>{T(10, 4, QStringLiteral("Total HT")), N(10, 5, 124), T(11, 4, QStringLiteral("TVA 20 %")),
                                             N(11, 5, 20), T(12, 4, QStringLiteral("Total TTC")), N(12, 5, 144)});
    };
    const struct {
        const char* Taux;
        bool AvecPied;
        const char* Lu;  // the second line's rate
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
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), facture(c.Taux, c.AvecPied ? QList<TkCase>{T(15, 1, pied)} : QList<TkCase>{}));
        const TkLecture l = DevinerFeuille(d, 0);
        ASSERT_EQ(l.Lignes.size(), 2);
        EXPECT_EQ(l.Lignes[0].TauxTva, 20);
        EXPECT_EQ(QString::number(l.Lignes[1].TauxTva).toStdString(), c.Lu);
        EXPECT_FALSE(l.Lignes[1].TauxDouteux);
        EXPECT_EQ(S(l.MotifExoneration), S(c.Motif));
        // A bare figure says nothing of why: that reason is the reading's own.
        EXPECT_EQ(l.MotifSuppose, QLatin1String(c.Taux) == QLatin1String("0,00 %"));
    }
    // The same in a PDF's text layer, the rate's words in their own run.
    for (const char* taux : {"0 % exo.", "Néant"}) {
        SCOPED_TRACE(taux);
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
        EXPECT_EQ(LignesLues(l), "Transport frigorifique 1x100=100 20%|Débours péage 1x24=24 0%");
        EXPECT_EQ(S(l.MotifExoneration), S(pied));
    }
}

// The client is whom the invoice is billed to, with the identifiers printed in its block; a label and its value in
// one cell give the value.
TEST(Entree, LeClientEtLeNumeroDansLeursCases) {
    const auto tableau = [](int ALigne) {
        return QList<TkCase>{T(ALigne, 1, QStringLiteral("Désignation")), T(ALigne, 2, QStringLiteral("Qté")),
                             T(ALigne, 3, QStringLiteral("PU HT")), T(ALigne, 4, QStringLiteral("Montant HT")),
                             T(ALigne + 1, 1, QStringLiteral("Plateaux de fromages")), N(ALigne + 1, 2, 4), N(ALigne + 1, 3, 25),
                             N(ALigne + 1, 4, 100), T(ALigne + 3, 3, QStringLiteral("Total HT")), N(ALigne + 3, 4, 100),
                             T(ALigne + 4, 3, QStringLiteral("TVA 5,5 %")), N(ALigne + 4, 4, 5.5),
                             T(ALigne + 5, 3, QStringLiteral("Total TTC")), N(ALigne + 5, 4, 105.5)};
    };
    const QList<TkCase> enTete = {T(1, 1, QStringLiteral("Fromagerie des Prés")), T(2, 1, QStringLiteral("2 route de Caen")),
                                  T(3, 1, QStringLiteral("14400 Bayeux")), T(5, 1, QStringLiteral("FACTURE N° FP-2026-088")),
                                  T(6, 1, QStringLiteral("Date : 12/06/2026"))};
    const struct {
        const char* Nom;
        QList<TkCase> Cases;
        const char* Client;
        const char* Siren;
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
        EXPECT_EQ(ClientLu(l), c.Client);
        EXPECT_EQ(S(l.SirenClient), c.Siren);
        EXPECT_EQ(S(l.Numero), c.Numero);
        EXPECT_FALSE(l.EstDouteux(TkChampDoc::cdClient)) << S(l.Remarques.join(u'|'));
        EXPECT_FALSE(l.EstDouteux(TkChampDoc::cdNumero)) << S(l.Remarques.join(u'|'));
    }
    // A delivery block is never the client, even without a billing label: the other block is, left to check.
    {
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"),
                enTete + QList<TkCase>{T(9, 1, QStringLiteral("SARL Cave Bellot")), T(10, 1, QStringLiteral("7 place Saint-Sauveur")),
                                       T(11, 1, QStringLiteral("14000 Caen")), T(8, 5, QStringLiteral("Adresse de livraison")),
                                       T(9, 5, QStringLiteral("Entrepôt Bellot")), T(10, 5, QStringLiteral("2 rue de la Gare")),
                                       T(11, 5, QStringLiteral("14100 Lisieux"))} +
                    tableau(14));
        const TkLecture l = DevinerFeuille(d, 0);
        EXPECT_EQ(ClientLu(l), "SARL Cave Bellot|7 place Saint-Sauveur|14000 Caen");
        EXPECT_TRUE(l.EstDouteux(TkChampDoc::cdClient));
    }
    // The cell designated (or kept by a template) gives its value, not its label.
    TkDocumentLu d;
    TkFeuille& f = Feuille(d, QStringLiteral("Facture"),
                           {T(5, 1, QStringLiteral("Document n° 2026-0412")), T(6, 1, QStringLiteral("Pièce comptable n° : PC-7781")),
                            T(7, 1, QStringLiteral("FA-NOV-12"))});
    for (const auto& [ligne, numero] : {std::pair{5, "2026-0412"}, std::pair{6, "PC-7781"}, std::pair{7, "FA-NOV-12"}}) {
        TkLecture l;
        ASSERT_TRUE(LireChampDeLaCellule(f, TkChampDoc::cdNumero, ligne, 1, l));
        EXPECT_EQ(S(l.Numero), numero);
    }
}

// ---- Prices with VAT, subtotals carried over a page, quotes and other events' dates ----

namespace {
// A table of prices with VAT: title, header AEnTete on row 4, the lines from row 5, then APied.
QList<TkCase> FactureTtc(const QList<TkValeurCase>& AEnTete, const QList<QList<TkValeurCase>>& ALignes, const QList<TkCase>& APied) {
    QList<TkCase> c = {T(1, 1, QStringLiteral("FACTURE N° T-12")), T(2, 1, QStringLiteral("Date : 03/03/2025"))};
    c += R(4, AEnTete);
    for (int i = 0; i < ALignes.size(); ++i) c += R(5 + i, ALignes[i]);
    return c + APied;
}
}  // namespace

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
