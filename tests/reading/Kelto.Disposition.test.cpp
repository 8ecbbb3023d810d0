#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "FeuillesExemple.h"
#include "Kelto.Deviner.h"
#include "Kelto.Disposition.h"

using namespace feuilles;

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

TkMotPose Mot(double AX, double AY, double ALargeur, const QString& ATexte, double AHauteur = 10, int APage = 0) {
    return TkMotPose{APage, AX, AY, ALargeur, AHauteur, ATexte};
}

// The sheet as rows of "A1=text" separated by " | ", one string per row from
// row 1, an empty string for an empty row.
QStringList Rangees(const TkFeuille& AFeuille) {
    QStringList r;
    for (int l = 1; l <= AFeuille.NbLignes; ++l) {
        QStringList cellules;
        for (const int c : AFeuille.ColonnesPlacees(l)) cellules.append(RefA1(l, c) + u'=' + AFeuille.Texte(l, c));
        r.append(cellules.join(QStringLiteral(" | ")));
    }
    return r;
}

QStringList Disposer(const QList<TkMotPose>& AMots, double AEspacement = 0.4) {
    TkFeuille f;
    kDisposer(f, AMots, AEspacement);
    return Rangees(f);
}

// Everything a placed cell carries, for sheets that must be equal.
QStringList Empreinte(const TkFeuille& AFeuille) {
    QStringList r;
    for (const int l : AFeuille.LignesPlacees())
        for (const int c : AFeuille.ColonnesPlacees(l)) {
            const TkCellule x = AFeuille.Cellule(l, c);
            r.append(QStringLiteral("%1 %2 n%3:%4 d%5:%6 p%7 %8 %9 %10 %11")
                         .arg(RefA1(l, c), x.Texte)
                         .arg(x.EstNombre)
                         .arg(x.Nombre)
                         .arg(x.EstDate)
                         .arg(x.Date.EnTexteIso())
                         .arg(x.Page)
                         .arg(x.Zone.Gauche)
                         .arg(x.Zone.Haut)
                         .arg(x.Zone.Droite)
                         .arg(x.Zone.Bas));
        }
    return r;
}

// ---- A page written as a text layer (or recognition) gives it ----

// Words of a text of height 10: 5.5 a character, 3.5 between words.
constexpr double kCar = 5.5, kEspace = 3.5;

double Largeur(const QString& AMot) { return kCar * AMot.size(); }

double LargeurTexte(const QString& ATexte) {
    const QStringList mots = ATexte.split(u' ', Qt::SkipEmptyParts);
    double l = 0;
    for (const QString& m : mots) l += Largeur(m);
    return l + kEspace * (mots.size() - 1);
}

// The words of ATexte from AX (or ending at AX when ADroite).
void Ecrire(QList<TkMotPose>& AMots, double AX, double AY, const QString& ATexte, bool ADroite = false, int APage = 0) {
    double x = ADroite ? AX - LargeurTexte(ATexte) : AX;
    for (const QString& m : ATexte.split(u' ', Qt::SkipEmptyParts)) {
        AMots.append(TkMotPose{APage, x, AY, Largeur(m), 10, m});
        x += Largeur(m) + kEspace;
    }
}

// A glazier's invoice: letterhead, a client block on the right, number and
// date, a five-column lines table whose headers are written from the left of
// their columns and whose values sit at the right edge, the totals under the
// amounts and a footer.
QList<TkMotPose> PageDeFacture() {
    QList<TkMotPose> m;
    Ecrire(m, 50, 40, QStringLiteral("Atelier Verrier SARL"));
    Ecrire(m, 50, 54, QStringLiteral("8 quai des Célestins, 69002 Lyon"));
    Ecrire(m, 50, 68, QStringLiteral("SIRET 812 345 678 00021"));
    Ecrire(m, 350, 110, QStringLiteral("Client :"));
    Ecrire(m, 350, 124, QStringLiteral("Boulangerie Martin"));
    Ecrire(m, 350, 138, QStringLiteral("3 place Bellecour"));
    Ecrire(m, 350, 152, QStringLiteral("69002 Lyon"));
    Ecrire(m, 50, 190, QStringLiteral("FACTURE N° F-2024-042"));
    Ecrire(m, 50, 204, QStringLiteral("Date :"));
    Ecrire(m, 120, 204, QStringLiteral("15/03/2024"));

    Ecrire(m, 50, 250, QStringLiteral("Désignation"));
    Ecrire(m, 300, 250, QStringLiteral("Qté"));
    Ecrire(m, 350, 250, QStringLiteral("P.U. HT"));
    Ecrire(m, 420, 250, QStringLiteral("TVA"));
    Ecrire(m, 470, 250, QStringLiteral("Montant HT"));
    const struct {
        const char16_t* Designation;
        const char16_t* Quantite;
        const char16_t* Prix;
        const char16_t* Montant;
    } lignes[] = {
        {u"Vitrage feuilleté 44.2 sur mesure", u"3", u"185,00", u"555,00"},
        {u"Pose et réglage", u"4", u"65,00", u"260,00"},
        {u"Déplacement", u"1", u"45,00", u"45,00"},
    };
    double y = 268;
    for (const auto& l : lignes) {
        Ecrire(m, 50, y, QString::fromUtf16(l.Designation));
        Ecrire(m, 340, y, QString::fromUtf16(l.Quantite), true);
        Ecrire(m, 410, y, QString::fromUtf16(l.Prix), true);
        Ecrire(m, 460, y, QStringLiteral("20 %"), true);
        Ecrire(m, 545, y, QString::fromUtf16(l.Montant), true);
        y += 14;
    }
    Ecrire(m, 380, 330, QStringLiteral("Total HT"));
    Ecrire(m, 545, 330, QStringLiteral("860,00"), true);
    Ecrire(m, 380, 344, QStringLiteral("TVA 20 %"));
    Ecrire(m, 545, 344, QStringLiteral("172,00"), true);
    Ecrire(m, 380, 358, QStringLiteral("Total TTC"));
    Ecrire(m, 545, 358, QStringLiteral("1 032,00"), true);
    Ecrire(m, 50, 800, QStringLiteral("Pénalités de retard : trois fois le taux d'intérêt légal."));
    return m;
}

// The same words as recognition gives them: every box moved by up to a point.
QList<TkMotPose> Secouer(QList<TkMotPose> AMots, unsigned AGraine) {
    std::mt19937 g(AGraine);
    std::uniform_real_distribution<double> un(-1, 1), demi(-0.5, 0.5);
    for (TkMotPose& m : AMots) {
        m.X += un(g);
        m.Y += un(g);
        m.Hauteur += demi(g);
    }
    return AMots;
}
}  // namespace

// ---- Helpers ----

TEST(Disposition, Mediane) {
    EXPECT_EQ(Mediane({}), 10);
    EXPECT_EQ(Mediane({1, 3}), 3);
    EXPECT_EQ(Mediane({1, 2, 3}), 2);
    EXPECT_EQ(Mediane({3, 1, 2}), 2);
    EXPECT_EQ(Mediane({7}), 7);
}

TEST(Disposition, NombresCourtsEtMots) {
    EXPECT_TRUE(EstNombreCourt(QStringLiteral("1 250,00")));
    EXPECT_TRUE(EstNombreCourt(QStringLiteral("20 %")));
    EXPECT_FALSE(EstNombreCourt(QStringLiteral("Qté")));
    EXPECT_FALSE(EstNombreCourt(QStringLiteral("123456789012345678901")));  // 21 digits
    EXPECT_EQ(NombreDeMots(QStringLiteral("  Prix   unitaire ")), 2);
    EXPECT_EQ(NombreDeMots(QStringLiteral("   ")), 0);
    EXPECT_EQ(NombreDeMots(QStringLiteral("Prix")), 1);
}

// ---- Words into lines, lines into pieces ----

TEST(Disposition, MotsJointsOuCoupesSelonLEcart) {
    // "ab" is wide, so that a second piece starts a column of its own. Runs of
    // a text layer (0.4) may be cut inside a word; recognised words (0.8) are
    // whole words, however close the engine drew their boxes.
    const struct Cas {
        double Espacement;
        double Ecart;
        const char16_t* Gauche;
        const char16_t* Droite;
        QStringList Attendu;
    } cas[] = {
        {0.4, 3.9, u"ab", u"cd", {QStringLiteral("A1=ab cd")}},
        {0.4, 4.1, u"ab", u"cd", {QStringLiteral("A1=ab | B1=cd")}},
        {0.8, 7.9, u"ab", u"cd", {QStringLiteral("A1=ab cd")}},
        {0.8, 8.1, u"ab", u"cd", {QStringLiteral("A1=ab | B1=cd")}},
        {0.4, 1, u"ab", u"cd", {QStringLiteral("A1=abcd")}},
        {0.4, 1, u"ab ", u"cd", {QStringLiteral("A1=ab cd")}},
        {0.4, 1, u"ab", u" cd", {QStringLiteral("A1=ab cd")}},
        {0.4, 2, u"ab", u"cd", {QStringLiteral("A1=ab cd")}},
        {0.4, 2, u"  ab  ", u"  cd ", {QStringLiteral("A1=ab cd")}},
        {0.8, 1, u"ab", u"cd", {QStringLiteral("A1=ab cd")}},
        {0.8, -3, u"ab", u"cd", {QStringLiteral("A1=ab cd")}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Espacement);
        SCOPED_TRACE(k.Ecart);
        TkMotPose gauche = Mot(0, 0, 100, QString::fromUtf16(k.Gauche)), droite = Mot(100 + k.Ecart, 0, 20, QString::fromUtf16(k.Droite));
        gauche.CoucheTexte = droite.CoucheTexte = k.Espacement < 0.6;
        EXPECT_EQ(Disposer({gauche, droite}, k.Espacement), k.Attendu);
    }
}

// A PDF places each cell of a cramped table as a run of its own: a number run
// set apart from the text before it keeps its cell, however narrow the gap.
// Recognised words carry no such boundary and join by the gap alone.
TEST(Disposition, NombreDUnePassePdfGardeSaCellule) {
    const struct Cas {
        bool CoucheTexte;
        double Ecart;
        const char16_t* Droite;
        QStringList Attendu;
    } cas[] = {
        {true, 3.5, u"12", {QStringLiteral("A1=plaques | B1=12")}},
        {true, 3.5, u" 1 250,00 ", {QStringLiteral("A1=plaques | B1=1 250,00")}},
        {false, 3.5, u"12", {QStringLiteral("A1=plaques 12")}},
        {true, 3.5, u"HT", {QStringLiteral("A1=plaques HT")}},       // text after text: the gap decides
        {true, 1, u"12", {QStringLiteral("A1=plaques12")}},          // a run cut inside a word
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.CoucheTexte);
        SCOPED_TRACE(k.Ecart);
        TkMotPose gauche = Mot(0, 0, 100, QStringLiteral("plaques"));
        TkMotPose droite = Mot(100 + k.Ecart, 0, 20, QString::fromUtf16(k.Droite));
        gauche.CoucheTexte = droite.CoucheTexte = k.CoucheTexte;
        EXPECT_EQ(Disposer({gauche, droite}), k.Attendu);
    }
    // Recognised words of one label and its amount stay one text.
    QList<TkMotPose> ocr;
    Ecrire(ocr, 0, 0, QStringLiteral("Total TTC 1234,56"));
    EXPECT_EQ(Disposer(ocr, 0.8), QStringList{QStringLiteral("A1=Total TTC 1234,56")});
}

// A producer that draws an amount's thousands as runs of their own (« 1 » then « 985,80 » a space apart) gives one
// amount, though a gap that wide sets a number run apart as a cell of its own: read as two values, the lone « 1 »
// makes a column of its own that shifts the table's figures under the wrong headings.
TEST(Disposition, GroupeDeMilliersDUnePassePdf) {
    const auto rangee = [](double AY, const QList<std::pair<double, QString>>& AMots) {
        QList<TkMotPose> r;
        for (const auto& [x, texte] : AMots) r.append(Mot(x, AY, 4.1 * texte.size(), texte, 8));
        return r;
    };
    const double ecart = 2.2;  // a space at this height
    QList<TkMotPose> mots = rangee(0, {{40, QStringLiteral("Désignation")}, {250, QStringLiteral("U")}, {285, QStringLiteral("Qté")},
                                       {325, QStringLiteral("PU HT")}, {390, QStringLiteral("Total HT")}, {465, QStringLiteral("TVA")}});
    mots += rangee(10, {{40, QStringLiteral("Haie champêtre")}, {250, QStringLiteral("ml")}, {311, QStringLiteral("40")},
                        {363, QStringLiteral("12,50")}, {386, QStringLiteral("€")}, {428, QStringLiteral("500,00")},
                        {455, QStringLiteral("€")}, {485, QStringLiteral("10%")}});
    mots += rangee(20, {{40, QStringLiteral("Arrosage")}, {250, QStringLiteral("h")}, {311, QStringLiteral("35")},
                        {363, QStringLiteral("42,00")}, {386, QStringLiteral("€")}, {421, QStringLiteral("1")},
                        {425.1 + ecart, QStringLiteral("470,00")}, {455, QStringLiteral("€")}, {485, QStringLiteral("20%")}});
    mots += rangee(30, {{300, QStringLiteral("Sous-total haies")}, {421, QStringLiteral("1")},
                        {425.1 + ecart, QStringLiteral("970,00")}, {455, QStringLiteral("€")}});
    for (TkMotPose& m : mots) m.CoucheTexte = true;
    const QStringList r = Disposer(mots);
    ASSERT_GE(r.size(), 4);
    EXPECT_EQ(S(r[1]), "A2=Haie champêtre | B2=ml | C2=40 | D2=12,50 € | E2=500,00 € | F2=10%");
    EXPECT_EQ(S(r[2]), "A3=Arrosage | B3=h | C3=35 | D3=42,00 € | E3=1 470,00 € | F3=20%");
    EXPECT_TRUE(r[3].endsWith(QStringLiteral("=1 970,00 €"))) << S(r[3]);
}

// A sentence that cites an amount (« d'un montant de 8 » then « 625,00 € HT » a space apart) keeps it whole in one
// cell; a group without cents, a gap wider than a space or digits stuck to a word leave the number run a cell of its own.
TEST(Disposition, MontantCiteDansUnePhraseDUnePassePdf) {
    const struct Cas {
        const char* Gauche;
        double Ecart;
        const char* Droite;
        const char* Attendu;
    } cas[] = {
        {"Devis D-41 d'un montant de 8", 2.2, "625,00 €", "A1=Devis D-41 d'un montant de 8 625,00 €"},
        {"Devis D-41 d'un montant de 12", 2.2, "040,50 €", "A1=Devis D-41 d'un montant de 12 040,50 €"},
        {"Devis D-41 d'un montant de 8", 2.2, "625", "A1=Devis D-41 d'un montant de 8 | B1=625"},
        {"Devis D-41 d'un montant de 8", 5, "625,00 €", "A1=Devis D-41 d'un montant de 8 | B1=625,00 €"},
        {"Plaques BA13", 2.2, "625,00", "A1=Plaques BA13 | B1=625,00"},
        {"Lot de 1250", 2.2, "625,00", "A1=Lot de 1250 | B1=625,00"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Gauche);
        SCOPED_TRACE(k.Droite);
        const QString gauche = QString::fromUtf8(k.Gauche), droite = QString::fromUtf8(k.Droite);
        TkMotPose a = Mot(40, 0, 4.1 * gauche.size(), gauche, 8);
        TkMotPose b = Mot(a.X + a.Largeur + k.Ecart, 0, 4.1 * droite.size(), droite, 8);
        a.CoucheTexte = b.CoucheTexte = true;
        EXPECT_EQ(S(Disposer({a, b}).value(0)), k.Attendu);
    }
}

TEST(Disposition, MotsDansLaLigneOuSurUneAutre) {
    // A line "a" of height 10 at the top left; "b" far to the right.
    const struct Cas {
        const char* Nom;
        TkMotPose B;
        QStringList Attendu;
    } cas[] = {
        {"milieu 4 plus bas", Mot(200, 4, 20, QStringLiteral("b")), {QStringLiteral("A1=a | B1=b")}},
        {"milieu 6 plus bas", Mot(200, 6, 20, QStringLiteral("b")), {QStringLiteral("A1=a"), QStringLiteral("B2=b")}},
        {"petit mot en bas de la ligne", Mot(200, 8, 20, QStringLiteral("b"), 2), {QStringLiteral("A1=a | B1=b")}},
        {"petit mot en haut de la ligne", Mot(200, 0, 20, QStringLiteral("b"), 2), {QStringLiteral("B1=b"), QStringLiteral("A2=a")}},
        {"autre page", Mot(200, 0, 20, QStringLiteral("b"), 10, 1), {QStringLiteral("A1=a"), QString(), QStringLiteral("B3=b")}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        EXPECT_EQ(Disposer({Mot(0, 0, 20, QStringLiteral("a")), k.B}), k.Attendu);
    }
}

// A recognised word drawn taller than its row's words (down into the next
// row) whose top is where theirs are and that fills a gap between them is
// that row's word, in its place; one that overlaps a word of the row, or
// starts clearly lower, stays on a row of its own.
TEST(Disposition, MotReconnuPlusHautQueSaRangee) {
    const QList<TkMotPose> rangees = {
        Mot(0, 100, 60, QStringLiteral("Envoi"), 20),   Mot(70, 101, 40, QStringLiteral("des"), 20),
        Mot(120, 100, 60, QStringLiteral("fiches"), 20), Mot(310, 102, 25, QStringLiteral("de"), 18),
        Mot(345, 100, 45, QStringLiteral("paie"), 22),   Mot(700, 99, 60, QStringLiteral("12,00"), 20),
        Mot(0, 135, 80, QStringLiteral("(urgent)"), 20)};
    const QString seul = QStringLiteral("mensuelles");
    const struct Cas {
        const char* Nom;
        TkMotPose Mot;
        bool DansLaRangee;
    } cas[] = {
        {"dans l'intervalle, haut aligné", Mot(190, 101, 110, seul, 44), true},
        {"sur un mot de la rangée", Mot(170, 101, 110, seul, 44), false},
        {"haut entre deux rangées", Mot(190, 110, 110, seul, 44), false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        const QStringList r = Disposer(rangees + QList<TkMotPose>{k.Mot}, 0.8);
        ASSERT_FALSE(r.isEmpty());
        if (k.DansLaRangee) {
            EXPECT_EQ(S(r.join(u'/')), "A1=Envoi des fiches mensuelles de paie | B1=12,00/A2=(urgent)");
        } else {
            EXPECT_FALSE(r.first().contains(seul)) << r.join(u'/').toStdString();
            EXPECT_EQ(r.filter(seul).size(), 1) << r.join(u'/').toStdString();
        }
    }
}

TEST(Disposition, RangeeVideAuGrandEcartVertical) {
    // The gap between two lines is compared with 1.25 x the larger height.
    const struct Cas {
        double Hauteur2;
        double Y2;
        bool RangeeVide;
    } cas[] = {
        {10, 22.5, false},  // gap 12.5
        {10, 22.6, true},
        {20, 35, false},  // gap 25 under a line of 20
        {20, 35.1, true},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Y2);
        const QStringList r = Disposer({Mot(0, 0, 20, QStringLiteral("a")), Mot(0, k.Y2, 20, QStringLiteral("b"), k.Hauteur2)});
        EXPECT_EQ(r, k.RangeeVide ? QStringList({QStringLiteral("A1=a"), QString(), QStringLiteral("A3=b")})
                                  : QStringList({QStringLiteral("A1=a"), QStringLiteral("A2=b")}));
    }
}

// Recognised boxes are as tight as their glyphs: a row of figures is shorter
// than the word beside it with capitals, a row of small letters starts lower.
// The second row of a wrapped designation stays next to its first; a row set
// well apart still leaves an empty row between.
TEST(Disposition, RangeesDeMotsReconnusAuxBoitesSerrees) {
    const QList<TkMotPose> premiere = {Mot(0, 0, 200, QStringLiteral("Plantation"), 40), Mot(400, 8, 40, QStringLiteral("22"), 22),
                                       Mot(500, 8, 80, QStringLiteral("687,00"), 22)};
    const struct {
        double Y;
        bool RangeeVide;
    } cas[] = {{55, false}, {120, true}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.Y);
        const QStringList r = Disposer(premiere + QList<TkMotPose>{Mot(0, k.Y, 160, QStringLiteral("comprise"), 28),
                                                                   Mot(175, k.Y + 5, 30, QStringLiteral("et"), 20),
                                                                   Mot(220, k.Y + 5, 150, QStringLiteral("arrosage"), 20)},
                                       0.8);
        ASSERT_EQ(r.size(), k.RangeeVide ? 3 : 2) << r.join(u'/').toStdString();
        EXPECT_TRUE(r.last().startsWith(QStringLiteral("A") + QString::number(r.size()) + QStringLiteral("=comprise"))) << r.last().toStdString();
    }
}

TEST(Disposition, DeuxMorceauxDUneColonneFontUneCellule) {
    TkFeuille f;
    // 10 apart: two pieces; their left edges 15 apart: one column start (2.5 x 10 = 25).
    kDisposer(f, {Mot(0, 2, 5, QStringLiteral("12")), Mot(15, 0, 8, QStringLiteral("mars"), 12)}, 0.4);
    ASSERT_EQ(f.NbCellules(), 1);
    const TkCellule c = f.Cellule(1, 1);
    EXPECT_EQ(S(c.Texte), "12 mars");
    EXPECT_EQ(c.Zone, (TkZone{0, 0, 23, 12}));
    // Classified again from the whole text: no longer the number 12.
    EXPECT_FALSE(c.EstNombre);
}

// Two numbers set apart that fall in one column are two values: joined as one they would read as another
// number ("1 531,80" for 1 and 531,80); a thousands group close to its digits stays one number.
TEST(Disposition, DeuxNombresDUneColonneNeFontPasUnNombre) {
    const struct {
        double Ecart;
        const char* Texte;
        bool Nombre;
        double Valeur;
    } cas[] = {{6, "1 | 531,80", false, 0}, {15, "1 | 531,80", false, 0}, {1.5, "1 531,80", true, 1531.8}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.Ecart);
        TkFeuille f;
        QList<TkMotPose> mots = {Mot(0, 0, 5, QStringLiteral("1")), Mot(5 + k.Ecart, 0, 30, QStringLiteral("531,80"))};
        for (TkMotPose& m : mots) m.CoucheTexte = true;
        kDisposer(f, mots, 0.4);
        ASSERT_EQ(f.NbCellules(), 1);
        const TkCellule c = f.Cellule(1, 1);
        EXPECT_EQ(S(c.Texte), k.Texte);
        EXPECT_EQ(c.EstNombre, k.Nombre);
        EXPECT_EQ(c.Nombre, k.Valeur);
    }
}

TEST(Disposition, RienAPlacer) {
    TkFeuille f;
    kDisposer(f, {}, 0.4);
    kDisposer(f, {Mot(0, 0, 10, QStringLiteral("  ")), Mot(0, 20, 10, QString()), Mot(0, 40, 10, QStringLiteral("\t\r\n"))}, 0.4);
    kDisposer(f, {Mot(qQNaN(), 0, 10, QStringLiteral("x")), Mot(0, qInf(), 10, QStringLiteral("y"))}, 0.4);
    EXPECT_EQ(f.NbCellules(), 0);
    EXPECT_EQ(f.NbLignes, 0);
}

TEST(Disposition, CellulesClasseesAvecPageEtZone) {
    TkFeuille f;
    kDisposer(f,
              {Mot(0, 0, 30, QStringLiteral("1 250,50"), 10, 2), Mot(100, 0, 50, QStringLiteral("12/03/2024"), 10, 2),
               Mot(200, 0, 30, QStringLiteral("Lyon"), 10, 2)},
              0.4);
    const TkCellule n = f.Cellule(1, 1), d = f.Cellule(1, 2), t = f.Cellule(1, 3);
    EXPECT_TRUE(n.EstNombre);
    EXPECT_DOUBLE_EQ(n.Nombre, 1250.5);
    EXPECT_TRUE(d.EstDate);
    EXPECT_EQ(d.Date, TkDate::Encoder(2024, 3, 12));
    EXPECT_FALSE(t.EstNombre || t.EstDate);
    EXPECT_EQ(n.Page, 2);
    EXPECT_EQ(d.Zone, (TkZone{100, 0, 150, 10}));
}

// ---- Tables ----

TEST(Disposition, LignesDEnTete) {
    // A header has at least 3 pieces, 2 header words and no number: only
    // then does the amount, written from 270 to its right edge 360, fall
    // under "Montant" (from 300) rather than start a column of its own.
    const struct Cas {
        const char* Nom;
        QStringList EnTete;  // texts at 0, 200 and 300 (an empty one left out)
        bool Tableau;
    } cas[] = {
        {"trois morceaux dont deux mots d'en-tête", {QStringLiteral("Désignation"), QStringLiteral("Qté"), QStringLiteral("Montant")}, true},
        {"un seul mot d'en-tête", {QStringLiteral("Objet"), QStringLiteral("Lyon"), QStringLiteral("Montant")}, false},
        {"deux mots d'en-tête seulement", {QString(), QStringLiteral("Qté"), QStringLiteral("Montant")}, false},
        {"un nombre parmi les morceaux", {QStringLiteral("Désignation"), QStringLiteral("2024"), QStringLiteral("Montant")}, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        QList<TkMotPose> m;
        const double x[] = {0, 200, 300};
        for (int i = 0; i < 3; ++i)
            if (!k.EnTete[i].isEmpty()) m.append(Mot(x[i], 0, 40, k.EnTete[i]));
        m.append(Mot(0, 14, 60, QStringLiteral("Article")));
        m.append(Mot(270, 14, 90, QStringLiteral("1 250,00")));
        TkFeuille f;
        kDisposer(f, m, 0.4);
        const int colonneMontant = f.ColonnesPlacees(1).last();
        EXPECT_EQ(f.ColonnesPlacees(2).last() == colonneMontant, k.Tableau);
    }
}

TEST(Disposition, CinqMorceauxQuatreBornes) {
    // Header pieces from 0 to 40, 100 to 140, ...: boundaries at 70, 170, 270, 370.
    QList<TkMotPose> m;
    const QStringList tetes = {QStringLiteral("Réf"), QStringLiteral("Désignation"), QStringLiteral("Qté"),
                               QStringLiteral("Prix"), QStringLiteral("Montant")};
    for (int i = 0; i < 5; ++i) m.append(Mot(100 * i, 0, 40, tetes[i]));
    // One probe a line: texts by their left edge, a lone number by its right edge.
    const struct Sonde {
        double X, Largeur;
        const char16_t* Texte;
        int Colonne;
    } sondes[] = {
        {69.5, 10, u"a", 1}, {70.5, 10, u"b", 2}, {169.5, 10, u"c", 2}, {170.5, 10, u"d", 3},
        {269.5, 10, u"e", 3}, {270.5, 10, u"f", 4}, {369.5, 10, u"g", 4}, {370.5, 10, u"h", 5},
        {250, 19.5, u"12", 3}, {250, 20.5, u"13", 4},
    };
    double y = 14;
    for (const Sonde& s : sondes) {
        m.append(Mot(s.X, y, s.Largeur, QString::fromUtf16(s.Texte)));
        y += 14;
    }
    TkFeuille f;
    kDisposer(f, m, 0.4);
    EXPECT_EQ(f.ColonnesPlacees(1), QList<int>({1, 2, 3, 4, 5}));
    for (int i = 0; i < int(std::size(sondes)); ++i) {
        SCOPED_TRACE(S(QString::fromUtf16(sondes[i].Texte)));
        EXPECT_EQ(f.ColonnesPlacees(i + 2), QList<int>({sondes[i].Colonne}));
    }
}

TEST(Disposition, CorpsDuTableauArreteAuLibelleDeTotal) {
    // A continuation text from 150 leans into the quantity's boundary (140)
    // but overlaps the designation band more: inside the body it stays in
    // the designation column, after the totals label it keeps its boundary column.
    QList<TkMotPose> m;
    m.append(Mot(0, 0, 80, QStringLiteral("Désignation")));
    m.append(Mot(200, 0, 30, QStringLiteral("Qté")));
    m.append(Mot(300, 0, 60, QStringLiteral("Montant")));
    double y = 14;
    const auto valeurs = [&](const QString& ADesignation) {
        m.append(Mot(0, y, 180, ADesignation));
        m.append(Mot(220, y, 10, QStringLiteral("2")));
        m.append(Mot(320, y, 40, QStringLiteral("100,00")));
        y += 14;
    };
    const auto suite = [&](const QString& ATexte) {
        m.append(Mot(150, y, 100, ATexte));
        y += 14;
    };
    valeurs(QStringLiteral("Article un"));
    suite(QStringLiteral("suite"));
    valeurs(QStringLiteral("Article deux"));
    m.append(Mot(0, y, 60, QStringLiteral("Total HT")));
    m.append(Mot(320, y, 40, QStringLiteral("200,00")));
    y += 14;
    suite(QStringLiteral("après"));
    valeurs(QStringLiteral("Article trois"));

    EXPECT_EQ(Disposer(m), QStringList({
                               QStringLiteral("A1=Désignation | B1=Qté | C1=Montant"),
                               QStringLiteral("A2=Article un | B2=2 | C2=100,00"),
                               QStringLiteral("A3=suite"),
                               QStringLiteral("A4=Article deux | B4=2 | C4=100,00"),
                               QStringLiteral("A5=Total HT | C5=200,00"),
                               QStringLiteral("B6=après"),
                               QStringLiteral("A7=Article trois | B7=2 | C7=100,00"),
                           }));
}

TEST(Disposition, LigneAuDessusDeLEnTeteRattachee) {
    // "Prix" over "unitaire": the upper half of a two-line header takes its
    // column when the gap above the header is at most 0.9 x the height.
    const struct Cas {
        double Y;  // of "Prix", 10 high, over the header at 20
        bool Rattachee;
    } cas[] = {{5, true}, {1, true}, {0.9, false}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Y);
        const QStringList r = Disposer({Mot(0, -100, 60, QStringLiteral("Garage")), Mot(265, k.Y, 30, QStringLiteral("Prix")),
                                        Mot(0, 20, 80, QStringLiteral("Désignation")), Mot(200, 20, 30, QStringLiteral("Qté")),
                                        Mot(260, 20, 50, QStringLiteral("unitaire"))});
        EXPECT_EQ(r[2], k.Rattachee ? QStringLiteral("C3=Prix") : QStringLiteral("B3=Prix"));
        EXPECT_EQ(r[3], QStringLiteral("A4=Désignation | B4=Qté | C4=unitaire"));
    }
}

// A text layer writes a wrapped cell as rows at the font's leading (here 11.5 for words 10 high), closer than the
// table's rows (16 apart): those rows are one row of the table, whichever of them holds the figures; rows all set
// at the leading show no cell, and a code under its designation is no wrap, though a date under a text cut before it is.
TEST(Disposition, RangeesDUneCelluleRepliee) {
    const auto mot = [](double AX, double AY, double ALargeur, const char* ATexte) {
        TkMotPose m = Mot(AX, AY, ALargeur, QString::fromUtf8(ATexte));
        m.CoucheTexte = true;
        return m;
    };
    const auto chiffres = [&](double AY) {
        return QList<TkMotPose>{mot(210, AY, 5, "2"), mot(260, AY, 30, "35,00"), mot(340, AY, 30, "70,00")};
    };
    const char* plaquettes = "A3=Plaquettes de frein avant marque AC | B3=2 | C3=35,00 | D3=70,00 / A4=Pose | B4=1 | C4=60,00 | D4=60,00";
    const struct Cas {
        const char* Nom;
        double Pas;  // between the rows of a line, and from one line to the next
        QList<TkMotPose> Ligne;
        const char* Attendu;  // rows 3 and 4
    } cas[] = {
        {"chiffres sur la première rangée", 16, chiffres(32) + QList{mot(0, 32, 100, "Plaquettes de frein avant"), mot(0, 43.5, 45, "marque AC")},
         plaquettes},
        {"chiffres sur la dernière rangée", 16, chiffres(43.5) + QList{mot(0, 32, 100, "Plaquettes de frein avant"), mot(0, 43.5, 45, "marque AC")},
         plaquettes},
        {"chiffres au milieu", 16, chiffres(37.75) + QList{mot(0, 32, 100, "Plaquettes de frein avant"), mot(0, 43.5, 45, "marque AC")},
         plaquettes},
        {"mot coupé après son trait d'union", 16, chiffres(32) + QList{mot(0, 32, 60, "Plaquettes anti-"), mot(0, 43.5, 45, "bruit")},
         "A3=Plaquettes anti-bruit | B3=2 | C3=35,00 | D3=70,00 / A4=Pose | B4=1 | C4=60,00 | D4=60,00"},
        {"toutes les rangées à l'interligne", 11.5,
         chiffres(23) + QList{mot(0, 23, 100, "Plaquettes de frein avant"), mot(0, 34.5, 45, "marque AC")},
         "A3=Plaquettes de frein avant | B3=2 | C3=35,00 | D3=70,00 / A4=marque AC"},
        {"une référence sous sa désignation", 16, chiffres(43.5) + QList{mot(0, 32, 100, "Plaquettes de frein avant"), mot(0, 43.5, 30, "PLQ515")},
         "A3=Plaquettes de frein avant / A4=PLQ515 | B4=2 | C4=35,00 | D4=70,00"},
        {"l'intitulé en capitales de la section suivante", 16,
         chiffres(32) + QList{mot(0, 32, 100, "Plaquettes de frein avant"), mot(0, 43.5, 50, "ENTRETIEN")},
         "A3=Plaquettes de frein avant | B3=2 | C3=35,00 | D3=70,00 / A4=ENTRETIEN"},
        {"des capitales qui finissent un texte coupé sur un article", 16,
         chiffres(32) + QList{mot(0, 32, 130, "Couteau gravé au logo du"), mot(0, 43.5, 20, "CSE")},
         "A3=Couteau gravé au logo du CSE | B3=2 | C3=35,00 | D3=70,00 / A4=Pose | B4=1 | C4=60,00 | D4=60,00"},
        {"une date qui finit le texte coupé avant elle", 16, chiffres(32) + QList{mot(0, 32, 100, "Entretien du 02/03/2025 au"), mot(0, 43.5, 45, "09/03/2025")},
         "A3=Entretien du 02/03/2025 au 09/03/2025 | B3=2 | C3=35,00 | D3=70,00 / A4=Pose | B4=1 | C4=60,00 | D4=60,00"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        QList<TkMotPose> mots = {mot(0, 0, 80, "Désignation"), mot(200, 0, 20, "Qté"), mot(250, 0, 40, "PU HT"), mot(320, 0, 60, "Montant HT"),
                                 mot(0, k.Pas, 40, "Vidange"), mot(210, k.Pas, 5, "1"), mot(260, k.Pas, 30, "40,00"), mot(340, k.Pas, 30, "40,00")};
        mots += k.Ligne;
        const double apres = k.Pas == 16 ? 59.5 : 46;
        mots += {mot(0, apres, 30, "Pose"), mot(210, apres, 5, "1"), mot(260, apres, 30, "60,00"), mot(340, apres, 30, "60,00")};
        const QStringList r = Disposer(mots);
        ASSERT_GE(r.size(), 4);
        EXPECT_EQ(S(r.mid(2, 2).join(QStringLiteral(" / "))), k.Attendu);
    }
}

// A number that ends a designation and did not fit on its row wraps onto a row of its own, left-aligned under the
// text: it is the end of that text, with the rows of words under it. A number the text had room for was set apart on
// purpose and keeps its row.
TEST(Disposition, NombreQuiFinitUneDesignationRepliee) {
    const auto mot = [](double AX, double AY, double ALargeur, const char* ATexte) {
        TkMotPose m = Mot(AX, AY, ALargeur, QString::fromUtf8(ATexte));
        m.CoucheTexte = true;
        return m;
    };
    const struct Cas {
        const char* Nom;
        QList<TkMotPose> Rangees;  // the rows of words beside and under the line's figures (at 32)
        const char* Attendu;       // rows 3 and 4
    } cas[] = {
        {"le texte n'avait pas la place du nombre",
         {mot(0, 32, 150, "Disques ventilés diamètre 280 mm, ép. ="), mot(0, 43.5, 20, "22,5"), mot(0, 55, 90, "Visserie comprise")},
         "A3=Disques ventilés diamètre 280 mm, ép. = 22,5 Visserie comprise | B3=2 | C3=35,00 | D3=70,00 / A4=Pose | B4=1 | "
         "C4=60,00 | D4=60,00"},
        {"le texte avait la place du nombre", {mot(0, 32, 70, "Disques ventilés"), mot(0, 43.5, 20, "22,5")},
         "A3=Disques ventilés | B3=2 | C3=35,00 | D3=70,00 / A4=22,5"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        QList<TkMotPose> mots = {mot(0, 0, 80, "Désignation"), mot(200, 0, 20, "Qté"), mot(250, 0, 40, "PU HT"), mot(320, 0, 60, "Montant HT"),
                                 mot(0, 16, 150, "Remplacement du kit de distribution"), mot(210, 16, 5, "1"), mot(255, 16, 35, "420,00"),
                                 mot(335, 16, 35, "420,00"), mot(210, 32, 5, "2"), mot(260, 32, 30, "35,00"), mot(340, 32, 30, "70,00"),
                                 mot(0, 75, 30, "Pose"), mot(210, 75, 5, "1"), mot(260, 75, 30, "60,00"), mot(340, 75, 30, "60,00")};
        mots += k.Rangees;
        const QStringList r = Disposer(mots);
        ASSERT_GE(r.size(), 4);
        QStringList pleines;
        for (const QString& rangee : r.mid(2))
            if (!rangee.isEmpty()) pleines.append(rangee);
        EXPECT_EQ(S(pleines.mid(0, 2).join(QStringLiteral(" / "))), k.Attendu);
    }
}

// A text wraps only before a word that would not fit in its cell: a short row of words over a line whose figures stand
// on its own row (a section's heading) ends there on purpose and stays a row of its own, while a row that the next
// word would have overrun joins the line, however short it is beside the table's widest designation.
TEST(Disposition, IntituleDeSectionSurUneLigneALInterligne) {
    const auto mot = [](double AX, double AY, double ALargeur, const char* ATexte) {
        TkMotPose m = Mot(AX, AY, ALargeur, QString::fromUtf8(ATexte));
        m.CoucheTexte = true;
        return m;
    };
    const struct Cas {
        const char* Nom;
        TkMotPose Haut, Bas;  // the row of words alone, then the line's designation beside its figures
        const char* Attendu;  // rows 3 and 4
    } cas[] = {
        {"un intitulé court", mot(0, 32, 30, "Freins"), mot(0, 43.5, 108, "Disques et plaquettes avant"),
         "A3=Freins / A4=Disques et plaquettes avant | B4=2 | C4=35,00 | D4=70,00"},
        {"une désignation coupée avant un mot trop long", mot(0, 32, 132, "Plaquettes de frein avant haute"),
         mot(0, 43.5, 44, "performance"),
         "A3=Plaquettes de frein avant haute performance | B3=2 | C3=35,00 | D3=70,00 / A4=Pose | B4=1 | C4=60,00 | D4=60,00"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        const QList<TkMotPose> mots = {
            mot(0, 0, 80, "Désignation"), mot(200, 0, 20, "Qté"), mot(250, 0, 40, "PU HT"), mot(320, 0, 60, "Montant HT"),
            mot(0, 16, 150, "Remplacement du kit de distribution"), mot(210, 16, 5, "1"), mot(255, 16, 35, "420,00"),
            mot(335, 16, 35, "420,00"), k.Haut, k.Bas, mot(210, 43.5, 5, "2"), mot(260, 43.5, 30, "35,00"),
            mot(340, 43.5, 30, "70,00"), mot(0, 59.5, 30, "Pose"), mot(210, 59.5, 5, "1"), mot(260, 59.5, 30, "60,00"),
            mot(340, 59.5, 30, "60,00")};
        const QStringList r = Disposer(mots);
        ASSERT_GE(r.size(), 4);
        EXPECT_EQ(S(r.mid(2, 2).join(QStringLiteral(" / "))), k.Attendu);
    }
}

// The rows of a wrapped cell start at its margin: a group's heading set from the code column's edge and running into
// the designation's column, at the leading over a line's code, designation and figures, is a row of its own, not that
// designation's first row; a designation wrapped at its margin, or a glyph left of it (an opening quote), is one cell.
TEST(Disposition, IntituleDeGroupeDepuisLaColonneDesCodes) {
    const auto mot = [](double AX, double AY, double ALargeur, const char* ATexte) {
        TkMotPose m = Mot(AX, AY, ALargeur, QString::fromUtf8(ATexte));
        m.CoucheTexte = true;
        return m;
    };
    const struct Cas {
        const char* Nom;
        TkMotPose Haut, Bas;  // the row of words alone, then the line's designation beside its code and figures
        const char* Attendu;  // rows 3 and 4
    } cas[] = {
        {"un intitulé depuis le bord des codes", mot(0, 32, 150, "Atelier 2 - Fourgon utilitaire long"),
         mot(40, 43.5, 150, "Contrôle offert (travaux acceptés)"),
         "B3=Atelier 2 - Fourgon utilitaire long / A4=CTRL | B4=Contrôle offert (travaux acceptés) | C4=2 | D4=35,00 | E4=70,00"},
        {"une désignation repliée à sa marge", mot(40, 32, 150, "Filtre à particules, nettoyage"),
         mot(40, 43.5, 50, "complet"),
         "A3=CTRL | B3=Filtre à particules, nettoyage complet | C3=2 | D3=35,00 | E3=70,00 / A4=POSE | B4=Pose | C4=1 | D4=60,00 | "
         "E4=60,00"},
        {"une désignation ouverte d'un guillemet", mot(36, 32, 154, "« Filtre à particules, nettoyage"),
         mot(40, 43.5, 50, "complet »"),
         "A3=CTRL | B3=« Filtre à particules, nettoyage complet » | C3=2 | D3=35,00 | E3=70,00 / A4=POSE | B4=Pose | C4=1 | "
         "D4=60,00 | E4=60,00"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        const QList<TkMotPose> mots = {
            mot(0, 0, 25, "Code"), mot(40, 0, 80, "Désignation"), mot(200, 0, 20, "Qté"), mot(250, 0, 40, "PU HT"),
            mot(320, 0, 60, "Montant HT"), mot(0, 16, 25, "VID"), mot(40, 16, 150, "Vidange et remplacement du filtre"),
            mot(210, 16, 5, "1"), mot(255, 16, 35, "120,00"), mot(335, 16, 35, "120,00"), k.Haut, mot(0, 43.5, 25, "CTRL"), k.Bas,
            mot(210, 43.5, 5, "2"), mot(260, 43.5, 30, "35,00"), mot(340, 43.5, 30, "70,00"), mot(0, 59.5, 25, "POSE"),
            mot(40, 59.5, 30, "Pose"), mot(210, 59.5, 5, "1"), mot(260, 59.5, 30, "60,00"), mot(340, 59.5, 30, "60,00")};
        const QStringList r = Disposer(mots);
        ASSERT_GE(r.size(), 4);
        EXPECT_EQ(S(r.mid(2, 2).join(QStringLiteral(" / "))), k.Attendu);
    }
}

// Headings wrapped in their cells, right-aligned ("Prix" over "unitaire", wider and starting left of it): the rows of
// the header are one header, each part under the heading it overlaps, and the table's lines keep their columns.
TEST(Disposition, EnTeteReplieDansSesCellules) {
    QList<TkMotPose> mots = {Mot(0, 0, 70, QStringLiteral("Désignation des")), Mot(200, 0, 20, QStringLiteral("Qté")),
                             Mot(272, 0, 18, QStringLiteral("Prix")),           Mot(330, 0, 40, QStringLiteral("Montant")),
                             Mot(0, 11.5, 35, QStringLiteral("travaux")),       Mot(238, 11.5, 52, QStringLiteral("unitaire HT")),
                             Mot(355, 11.5, 15, QStringLiteral("HT")),          Mot(0, 27.5, 40, QStringLiteral("Vidange")),
                             Mot(215, 27.5, 5, QStringLiteral("1")),            Mot(260, 27.5, 30, QStringLiteral("40,00")),
                             Mot(340, 27.5, 30, QStringLiteral("40,00"))};
    for (TkMotPose& m : mots) m.CoucheTexte = true;
    EXPECT_EQ(S(Disposer(mots).join(QStringLiteral(" / "))),
              "A1=Désignation des travaux | B1=Qté | C1=Prix unitaire HT | D1=Montant HT / A2=Vidange | B2=1 | C2=40,00 | D2=40,00");
}

// A narrow table as office programs lay one out: each heading at the left of its cell, wrapped onto a second row,
// each figure at the right of its cell, closer to the next heading than to its own, and a discount's cell left blank.
// Each figure goes under the heading of its cell: a total's or the VAT's words on the heading's second row (« TVA »
// under « Code ») end nothing, and a column of codes is figures as much as any.
TEST(Disposition, ChiffresADroiteSousDesTitresRepliesAGauche) {
    const auto mot = [](double AX, double AY, double ALargeur, const char* ATexte) {
        TkMotPose m = Mot(AX, AY, ALargeur, QString::fromUtf8(ATexte));
        m.CoucheTexte = true;
        return m;
    };
    // The cells' edges: code, designation, cartons, quantity, gross price, discount, net price, amount, VAT code.
    const double bords[] = {0, 40, 150, 185, 220, 265, 300, 345, 405, 440};
    const char* titres[] = {"Réf.", "Libellé", "Nb", "Qté", "Tarif", "Rabais", "Prix", "Total net", "Code"};
    const double largeurs[] = {20, 38, 12, 18, 25, 30, 22, 52, 24};
    const auto ligne = [&](double AY, const QStringList& AChiffres) {
        QList<TkMotPose> m = {mot(2, AY, 30, "PL204"), mot(42, AY, 75, "Raccord laiton")};
        for (qsizetype k = 0; k < AChiffres.size(); ++k)
            if (!AChiffres[k].isEmpty()) {
                const double l = 5.5 * AChiffres[k].size();
                m.append(mot(bords[k + 3] - 2 - l, AY, l, AChiffres[k].toUtf8().constData()));
            }
        return m;
    };
    const struct Cas {
        const char* Nom;
        const char* SousCode;  // the VAT code's heading on the second row, if any
        const char* Attendu;
    } cas[] = {
        {"les mots de la TVA sur la seconde rangée", "TVA",
         "A1=Réf. | B1=Libellé | C1=Nb | D1=Qté | E1=Tarif HT | F1=Rabais % | G1=Prix net | H1=Total net HT | I1=Code TVA"},
        {"un code sur une rangée", "",
         "A1=Réf. | B1=Libellé | C1=Nb | D1=Qté | E1=Tarif HT | F1=Rabais % | G1=Prix net | H1=Total net HT | I1=Code"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        QList<TkMotPose> mots;
        for (int i = 0; i < 9; ++i) mots.append(mot(bords[i] + 2, 0, largeurs[i], titres[i]));
        mots += {mot(222, 11.5, 12, "HT"), mot(267, 11.5, 6, "%"), mot(302, 11.5, 18, "net"), mot(347, 11.5, 12, "HT")};
        if (*k.SousCode) mots.append(mot(407, 11.5, 20, k.SousCode));
        mots += ligne(30, {"2", "20", "3,80", "10", "3,42", "68,40", "1"});
        mots += ligne(46, {"1", "25", "4,60", "", "4,60", "115,00", "2"});
        mots += ligne(62, {"3", "150", "0,50", "20", "0,40", "60,00", "1"});
        EXPECT_EQ(S(Disposer(mots).join(QStringLiteral("\n"))),
                  std::string(k.Attendu) +
                      "\nA2=PL204 | B2=Raccord laiton | C2=2 | D2=20 | E2=3,80 | F2=10 | G2=3,42 | H2=68,40 | I2=1"
                      "\nA3=PL204 | B3=Raccord laiton | C3=1 | D3=25 | E3=4,60 | G3=4,60 | H3=115,00 | I3=2"
                      "\nA4=PL204 | B4=Raccord laiton | C4=3 | D4=150 | E4=0,50 | F4=20 | G4=0,40 | H4=60,00 | I4=1");
    }
}

TEST(Disposition, ChiffresAuBordDroitDeColonnesTitreesAGauche) {
    // Headings set at the start of their columns, figures at the columns' right edges: each quantity stands nearer the
    // price's heading than its own, each price nearer the amount's. A row without a pack size keeps the table from
    // being read cell by cell. Every figure stays under the heading its column starts with.
    const auto mot = [](double AX, double AY, double ALargeur, const char* ATexte) {
        TkMotPose m = Mot(AX, AY, ALargeur, QString::fromUtf8(ATexte), 8);
        m.CoucheTexte = true;
        return m;
    };
    QList<TkMotPose> mots = {mot(69, 0, 15, "Code"),     mot(119, 0, 45, "Article"), mot(274, 0, 22, "Colis."),
                             mot(315, 0, 13, "Qté"),     mot(352, 0, 24, "PU HT"),   mot(416, 0, 44, "Montant HT"),
                             mot(484, 0, 15, "TVA")};
    const auto ligne = [&](double AY, const char* AColis, const char* AQuantite, const char* APrix, const char* AMontant,
                           const char* ATaux) {
        mots += {mot(69, AY, 30, "CF12"), mot(119, AY, 100, "Confiture de myrtilles, 340 g")};
        if (*AColis) mots.append(mot(274, AY, 15, AColis));
        const double q = 4.4 * double(std::strlen(AQuantite)), m = 5.5 * double(std::strlen(AMontant));
        mots += {mot(348 - q, AY, q, AQuantite), mot(390, AY, 22, APrix), mot(480 - m, AY, m, AMontant),
                 mot(501, AY, 20, ATaux)};
    };
    ligne(13, "x 12", "24", "5,10 €", "122,40 €", "5,5 %");
    ligne(26, "x 6", "18", "6,50 €", "117,00 €", "20 %");
    ligne(39, "", "1", "0,00 €", "0,00 €", "20 %");
    EXPECT_EQ(S(Disposer(mots).join(QStringLiteral("\n"))),
              "A1=Code | B1=Article | C1=Colis. | D1=Qté | E1=PU HT | F1=Montant HT | G1=TVA"
              "\nA2=CF12 | B2=Confiture de myrtilles, 340 g | C2=x 12 | D2=24 | E2=5,10 € | F2=122,40 € | G2=5,5 %"
              "\nA3=CF12 | B3=Confiture de myrtilles, 340 g | C3=x 6 | D3=18 | E3=6,50 € | F3=117,00 € | G3=20 %"
              "\nA4=CF12 | B4=Confiture de myrtilles, 340 g | D4=1 | E4=0,00 € | F4=0,00 € | G4=20 %");
}

TEST(Disposition, TitresSerresCoupesSeulementSurLeursPropresChiffres) {
    // Recognised headings a space apart come as one piece, and so do a text layer's set a few points apart. Two headings
    // set close ("Tarif HT Montant HT") are cut where a figure stands under each; one heading of two words ("Prix
    // unitaire") stays whole when the figure under its first word is the quantity's, set to its column's right edge and
    // reaching in from the left.
    const struct Cas {
        const char* Nom;
        QList<std::pair<double, const char*>> Titres, Chiffres;
        const char* Attendu;
        bool CoucheTexte = false;
    } cas[] = {
        {"un titre de deux mots",
         {{0, "Désignation"}, {150, "Qté"}, {200, "Prix"}, {225, "unitaire"}, {300, "Montant"}, {341, "HT"}},
         {{180, "37,83"}, {262, "9,20 €"}, {330, "348,04 €"}},
         "A1=Désignation | B1=Qté | C1=Prix unitaire | D1=Montant HT\n"
         "A2=Peinture des murs | B2=37,83 | C2=9,20 € | D2=348,04 €"},
        {"deux titres serrés",
         {{0, "Désignation"}, {150, "Qté"}, {200, "Tarif"}, {231, "HT"}, {245, "Montant"}, {286, "HT"}},
         {{160, "3"}, {205, "12,50"}, {265, "37,50"}},
         "A1=Désignation | B1=Qté | C1=Tarif HT | D1=Montant HT\n"
         "A2=Peinture des murs | B2=3 | C2=12,50 | D2=37,50"},
        // A text layer's narrow cell: its heading ends a few points before the next one begins.
        {"deux titres serrés d'une couche de texte",
         {{0, "Désignation"}, {150, "Qté"}, {200, "Remise"}, {236.5, "%"}, {245, "Total"}, {276, "HT"}},
         {{160, "3"}, {225, "10"}, {270, "33,75"}},
         "A1=Désignation | B1=Qté | C1=Remise % | D1=Total HT\n"
         "A2=Peinture des murs | B2=3 | C2=10 | D2=33,75",
         true},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        const auto ligne = [&](double AY, const QList<std::pair<double, const char*>>& AMots) {
            QList<TkMotPose> m;
            for (const auto& [x, texte] : AMots) {
                m.append(Mot(x, AY, 5.5 * double(QString::fromUtf8(texte).size()), QString::fromUtf8(texte)));
                m.last().CoucheTexte = k.CoucheTexte;
            }
            return m;
        };
        QList<TkMotPose> mots = ligne(0, k.Titres) + ligne(20, k.Chiffres) + ligne(20, {{0, "Peinture"}, {48, "des"}, {68, "murs"}});
        EXPECT_EQ(S(Disposer(mots).join(u'\n')), k.Attendu);
    }
}

TEST(Disposition, LigneSousLEnTeteQuiLeContinue) {
    // A header line whose headings wrap onto the line right under it ("Code" over "grossiste", "Prix" over "unitaire",
    // "Taux" over "TVA"): that line, though it reads as a header of fewer pieces, lays its words in the header's columns,
    // and a line's code and designation printed over its figures keep theirs.
    const QList<TkMotPose> enTete = {Mot(0, 20, 30, QStringLiteral("Code")),       Mot(60, 20, 70, QStringLiteral("Désignation")),
                                     Mot(200, 20, 30, QStringLiteral("Qté")),      Mot(260, 20, 30, QStringLiteral("Prix")),
                                     Mot(320, 20, 30, QStringLiteral("Taux")),     Mot(380, 20, 50, QStringLiteral("Montant"))};
    const QList<TkMotPose> suite = {Mot(0, 31, 50, QStringLiteral("grossiste")), Mot(260, 31, 50, QStringLiteral("unitaire")),
                                    Mot(320, 31, 25, QStringLiteral("TVA")), Mot(380, 31, 20, QStringLiteral("HT"))};
    const QList<TkMotPose> lignes = {Mot(0, 50, 35, QStringLiteral("VIS440")),  Mot(60, 50, 80, QStringLiteral("Vis inox")),
                                     Mot(210, 65, 20, QStringLiteral("100")),   Mot(270, 65, 25, QStringLiteral("0,12")),
                                     Mot(325, 65, 25, QStringLiteral("20 %")),  Mot(400, 65, 30, QStringLiteral("12,00"))};
    EXPECT_EQ(S(Disposer(enTete + suite + lignes).join(u'\n')),
              "A1=Code | B1=Désignation | C1=Qté | D1=Prix | E1=Taux | F1=Montant\n"
              "A2=grossiste | D2=unitaire | E2=TVA | F2=HT\n"
              "A3=VIS440 | B3=Vis inox\n"
              "C4=100 | D4=0,12 | E4=20 % | F4=12,00");
}

TEST(Disposition, ColonnesBorneesALaDerniere) {
    // Thousands of distinct left edges at a tiny height: the columns stop at
    // the sheet's last one, which takes whatever lies beyond.
    QList<TkMotPose> m;
    for (int i = 0; i < kColonnesMax + 100; ++i) m.append(Mot(i, 0, 0.5, QString::number(i % 7), 0.01));
    TkFeuille f;
    kDisposer(f, m, 0.4);
    EXPECT_EQ(f.NbColonnes, kColonnesMax);
    EXPECT_EQ(f.ColonnesPlacees(1).size(), kColonnesMax);
    EXPECT_EQ(NombreDeMots(f.Texte(1, kColonnesMax)), 101);
}

// ---- Whole pages ----

TEST(Disposition, FactureLueParLaDevinette) {
    const QList<TkLigneLue> attendues = {
        Ligne(14, QStringLiteral("Vitrage feuilleté 44.2 sur mesure"), 3, QString(), 185, 555, 20),
        Ligne(15, QStringLiteral("Pose et réglage"), 4, QString(), 65, 260, 20),
        Ligne(16, QStringLiteral("Déplacement"), 1, QString(), 45, 45, 20),
    };
    const struct Cas {
        const char* Nom;
        QList<TkMotPose> Mots;
        double Espacement;
    } cas[] = {
        {"couche de texte", PageDeFacture(), 0.4},
        {"reconnaissance", Secouer(PageDeFacture(), 7), 0.8},
        {"reconnaissance, autres secousses", Secouer(PageDeFacture(), 2024), 0.8},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.Nom);
        TkFeuille f;
        kDisposer(f, k.Mots, k.Espacement);
        SCOPED_TRACE(S(Rangees(f).join(u'\n')));

        const TkColonnesLignes colonnes = ChercherEnTete(f);
        EXPECT_EQ(colonnes, Colonnes(13, 13, 1, 2, 0, 3, 5, 4, 0));
        TkLecture lecture;
        LireLignesDuTableau(f, colonnes, lecture);
        ASSERT_EQ(lecture.Lignes.size(), attendues.size());
        for (qsizetype i = 0; i < attendues.size(); ++i) {
            const TkLigneLue& o = lecture.Lignes[i];
            const TkLigneLue& a = attendues[i];
            EXPECT_EQ(o.Ligne, a.Ligne);
            EXPECT_EQ(S(o.Designation), S(a.Designation));
            EXPECT_DOUBLE_EQ(o.Quantite, a.Quantite);
            EXPECT_DOUBLE_EQ(o.PrixUnitaire, a.PrixUnitaire);
            EXPECT_DOUBLE_EQ(o.Montant, a.Montant);
            EXPECT_DOUBLE_EQ(o.TauxTva, a.TauxTva);
            EXPECT_TRUE(o.MontantLu);
        }

        // The totals: each label with its amount on one row, the amounts in the amount column.
        const struct {
            int Rangee;
            const char* Libelle;
            double Montant;
        } totaux[] = {{18, "Total HT", 860}, {19, "TVA 20 %", 172}, {20, "Total TTC", 1032}};
        for (const auto& t : totaux) {
            const QList<TkCellule> cellules = f.CellulesDeLaLigne(t.Rangee);
            ASSERT_EQ(cellules.size(), 2) << t.Libelle;
            EXPECT_EQ(S(cellules[0].Texte), t.Libelle);
            EXPECT_TRUE(EstLibelleTotal(cellules[0].Texte));
            EXPECT_EQ(cellules[1].Colonne, colonnes.Montant);
            EXPECT_TRUE(cellules[1].EstNombre);
            EXPECT_DOUBLE_EQ(cellules[1].Nombre, t.Montant);
        }

        // The header fields: the seller's letterhead at the top left, the
        // client block on the right in a column of its own, number and date.
        EXPECT_EQ(S(f.Texte(1, 1)), "Atelier Verrier SARL");
        EXPECT_EQ(S(f.Texte(2, 1)), "8 quai des Célestins, 69002 Lyon");
        QStringList client;
        for (int r = 5; r <= 8; ++r) {
            const QList<TkCellule> cellules = f.CellulesDeLaLigne(r);
            ASSERT_EQ(cellules.size(), 1);
            EXPECT_EQ(cellules[0].Colonne, 3);
            client.append(cellules[0].Texte);
        }
        EXPECT_EQ(S(client.join(u'\n')), "Client :\nBoulangerie Martin\n3 place Bellecour\n69002 Lyon");
        EXPECT_EQ(S(f.Texte(10, 1)), "FACTURE N° F-2024-042");
        EXPECT_EQ(S(f.Texte(11, 1)), "Date :");
        EXPECT_EQ(f.Cellule(11, 2).Date, TkDate::Encoder(2024, 3, 15));
        EXPECT_EQ(S(f.Texte(22, 1)), "Pénalités de retard : trois fois le taux d'intérêt légal.");
        EXPECT_EQ(f.NbLignes, 22);
    }
}

TEST(Disposition, MemeFeuilleQuelQueSoitLOrdreDesMots) {
    const QList<TkMotPose> mots = Secouer(PageDeFacture(), 11);
    TkFeuille reference;
    kDisposer(reference, mots, 0.8);
    // Words that tie on page, middle and left edge too.
    QList<TkMotPose> doubles = {Mot(0, 0, 10, QStringLiteral("x")), Mot(0, 0, 10, QStringLiteral("y")),
                                Mot(0, 0, 12, QStringLiteral("x"))};
    TkFeuille referenceDoubles;
    kDisposer(referenceDoubles, doubles, 0.4);
    for (const unsigned graine : {1u, 2u, 3u}) {
        SCOPED_TRACE(graine);
        QList<TkMotPose> melanges = mots;
        std::shuffle(melanges.begin(), melanges.end(), std::mt19937(graine));
        TkFeuille f;
        kDisposer(f, melanges, 0.8);
        EXPECT_EQ(Empreinte(f), Empreinte(reference));

        std::shuffle(doubles.begin(), doubles.end(), std::mt19937(graine));
        TkFeuille g;
        kDisposer(g, doubles, 0.4);
        EXPECT_EQ(Empreinte(g), Empreinte(referenceDoubles));
    }
}

// ---- The table routines on their own ----

TEST(Disposition, AlignementParBandes) {
    // Header columns 1 to 3; values right-aligned far past the header's
    // boundaries: the bands follow the header in order, a text band never
    // under a number header.
    const auto morceau = [](double AX1, double AX2, const QString& ATexte, int AColonne) {
        TkMorceau p;
        p.X1 = AX1;
        p.X2 = AX2;
        p.Texte = ATexte;
        p.Nombre = EstNombreCourt(ATexte);
        p.Colonne = AColonne;
        return p;
    };
    const auto ligne = [](const QList<TkMorceau>& AMorceaux, bool AEnTete = false) {
        TkLigneDisposee l;
        l.Hauteur = 10;
        l.Morceaux = AMorceaux;
        l.EnTete = AEnTete;
        l.Tableau = 0;
        return l;
    };
    QList<TkLigneDisposee> lignes = {
        ligne({morceau(0, 60, QStringLiteral("Désignation"), 1), morceau(100, 120, QStringLiteral("Qté"), 2),
               morceau(150, 190, QStringLiteral("Montant"), 3)},
              true),
        ligne({morceau(0, 70, QStringLiteral("Pose"), 3), morceau(125, 135, QStringLiteral("2"), 3),
               morceau(200, 240, QStringLiteral("80,00"), 3)}),
        ligne({morceau(70, 130, QStringLiteral("sans pose"), 9)}),
        ligne({morceau(0, 50, QStringLiteral("Dépose"), 3), morceau(128, 135, QStringLiteral("1"), 3),
               morceau(205, 240, QStringLiteral("40,00"), 3)}),
    };
    PlacerParLesLignes(lignes, 0);
    const auto colonnes = [&](int ALigne) {
        QList<int> r;
        for (const TkMorceau& p : lignes[ALigne].Morceaux) r.append(p.Colonne);
        return r;
    };
    EXPECT_EQ(colonnes(1), QList<int>({1, 2, 3}));
    EXPECT_EQ(colonnes(3), QList<int>({1, 2, 3}));
    // Overlaps the designation band (0 to 70) by nothing, the quantity band
    // (125 to 135) by 5: the quantity's column.
    EXPECT_EQ(colonnes(2), QList<int>({2}));

    // Numbers nearer the designation header than the amount header still go
    // under the amount: a band of numbers under a text header costs 6 more.
    QList<TkLigneDisposee> proches = {
        ligne({morceau(0, 60, QStringLiteral("Désignation"), 1), morceau(200, 240, QStringLiteral("Montant"), 2)}, true),
        ligne({morceau(0, 40, QStringLiteral("Pose"), 1), morceau(100, 104, QStringLiteral("2"), 1),
               morceau(106, 110, QStringLiteral("3"), 1)}),
    };
    PlacerParLesLignes(proches, 0);
    EXPECT_EQ(proches[1].Morceaux[1].Colonne, 2);
    EXPECT_EQ(proches[1].Morceaux[2].Colonne, 2);
    EXPECT_EQ(proches[1].Morceaux[0].Colonne, 1);

    // No value line under the header: nothing changes.
    QList<TkLigneDisposee> seule = {lignes[0], ligne({morceau(0, 70, QStringLiteral("Pose"), 7)})};
    PlacerParLesLignes(seule, 0);
    EXPECT_EQ(seule[1].Morceaux[0].Colonne, 7);
}
