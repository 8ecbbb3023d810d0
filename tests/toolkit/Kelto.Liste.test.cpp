#include "Kelto.Liste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <stdexcept>

#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

namespace {
bool Proche(const QColor& A, const QColor& B, int AEcart = 3) { return CouleursProches(A, B, AEcart); }

// A shown, active window that notes the keys its children let through.
struct Fenetre : TkFenetreActive {
    Fenetre() : TkFenetreActive({700, 500}) {}
};

// N rows whose Ids are their index plus one.
QList<TkRangee> Rangees(int N) {
    QList<TkRangee> r;
    for (int i = 0; i < N; ++i) r << NouvelleRangee(i + 1, {QStringLiteral("Facture %1").arg(i + 1)});
    return r;
}

QList<TkRangee> AvecIds(const QList<qint64>& AIds) {
    QList<TkRangee> r;
    for (qint64 id : AIds) r << NouvelleRangee(id, {QString::number(id)});
    return r;
}

// A list of AVisibles rows' height in the window, filled with AN rows.
struct Liste {
    Fenetre F;
    TkListe L{&F};
    int Choix = 0, Ouvertures = 0;
    Liste(int AN, int AVisibles = 10, int ALargeur = 400) {
        L.DefinirColonnes({NouvelleColonne(QStringLiteral("Numéro"), 0, 0, 0)});
        L.Remplir(Rangees(AN));
        L.setGeometry(10, 10, ALargeur, L.HauteurPour(AVisibles));
        L.show();
        L.setFocus();
        L.OnChoix = [this](QWidget* AEmetteur) { Choix += AEmetteur == &L ? 1 : 100; };
        L.OnOuvrir = [this](QWidget* AEmetteur) { Ouvertures += AEmetteur == &L ? 1 : 100; };
    }
    // The ordinate of the middle of visible row I (counting from the first shown).
    int Y(int I) const { return L.HauteurEntete() + I * L.HauteurRangee() + L.HauteurRangee() / 2; }
};

class Listes : public ::testing::Test {
protected:
    void TearDown() override { ChoisirTheme(0); }
};
}  // namespace

TEST_F(Listes, HauteurEtRangeesVisibles) {
    TkListe l;
    EXPECT_EQ(l.HauteurPour(0), 70);
    EXPECT_EQ(l.HauteurPour(1), 70);
    EXPECT_EQ(l.HauteurPour(-4), 70);
    EXPECT_EQ(l.HauteurPour(10), 340);
    for (int n : {1, 2, 3, 10}) {
        Liste l(40, n);
        EXPECT_EQ(l.L.Visibles(), n) << n;
        EXPECT_EQ(l.L.RangeeEn(l.Y(n - 1)), n - 1) << n;
        EXPECT_EQ(l.L.RangeeEn(l.Y(n)), -1) << n;  // the space below the last row shown
        QTest::keyClick(&l.L, Qt::Key_End);
        EXPECT_EQ(l.L.Premiere(), 40 - n) << n;
    }
    Liste bas(40);
    for (int h : {20, 0}) {
        bas.L.resize(400, h);
        EXPECT_EQ(bas.L.Visibles(), 1) << h;
    }
    EXPECT_EQ(bas.L.RangeeEn(5), -1);  // the header
}

TEST_F(Listes, Clavier) {
    // From the current row before (-1: none), a key gives the current and the first row after.
    const struct {
        int Avant;
        Qt::Key Touche;
        int Courante, Premiere;
    } cas[] = {
        {-1, Qt::Key_Down, 0, 0},      {-1, Qt::Key_Up, 0, 0},       {0, Qt::Key_Up, 0, 0},
        {0, Qt::Key_PageDown, 9, 0},   {9, Qt::Key_Down, 10, 1},     {99, Qt::Key_PageUp, 90, 90},
        {0, Qt::Key_End, 99, 90},      {99, Qt::Key_Home, 0, 0},     {95, Qt::Key_PageDown, 99, 90},
        {3, Qt::Key_PageUp, 0, 0},     {99, Qt::Key_Down, 99, 90},   {-1, Qt::Key_PageDown, 9, 0},
        {-1, Qt::Key_End, 99, 90},     {50, Qt::Key_Up, 49, 41},
    };
    for (const auto& c : cas) {
        Liste l(100);
        if (c.Avant >= 0) l.L.ChoisirId(c.Avant + 1);
        QTest::keyClick(&l.L, c.Touche);
        EXPECT_EQ(l.L.Courante(), c.Courante) << c.Avant << " " << c.Touche;
        EXPECT_EQ(l.L.Premiere(), c.Premiere) << c.Avant << " " << c.Touche;
        EXPECT_EQ(l.Choix, c.Courante != c.Avant ? 1 : 0) << c.Avant << " " << c.Touche;
        EXPECT_TRUE(l.F.Touches.isEmpty());
    }
    // End then Page Up: 99 then 90.
    Liste l(100);
    l.L.ChoisirId(1);
    QTest::keyClick(&l.L, Qt::Key_End);
    EXPECT_EQ(l.L.Courante(), 99);
    QTest::keyClick(&l.L, Qt::Key_PageUp);
    EXPECT_EQ(l.L.Courante(), 90);
    EXPECT_EQ(l.Choix, 2);

    // Enter opens the current row only; other keys reach the window.
    Liste e(5);
    QTest::keyClick(&e.L, Qt::Key_Return);
    EXPECT_EQ(e.Ouvertures, 0);
    e.L.ChoisirId(3);
    QTest::keyClick(&e.L, Qt::Key_Return);
    QTest::keyClick(&e.L, Qt::Key_Enter);
    EXPECT_EQ(e.Ouvertures, 2);
    for (Qt::Key t : {Qt::Key_Left, Qt::Key_A, Qt::Key_Escape}) QTest::keyClick(&e.L, t);
    EXPECT_EQ(e.F.Touches, (QList<int>{Qt::Key_Left, Qt::Key_A, Qt::Key_Escape}));
    EXPECT_EQ(e.Choix, 0);

    // An empty list moves nothing and fires nothing.
    Liste vide(0);
    for (Qt::Key t : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Return}) QTest::keyClick(&vide.L, t);
    EXPECT_EQ(vide.L.Courante(), -1);
    EXPECT_EQ(vide.Choix + vide.Ouvertures, 0);
}

TEST_F(Listes, RemplirEtChoisirId) {
    const struct {
        QList<qint64> Avant;
        qint64 Choisi;
        QList<qint64> Apres;
        int Courante;
    } cas[] = {
        {{5, 7, 9}, 7, {7, 1, 7}, 2},    // the last row bearing the Id
        {{5, 7, 9}, 7, {1, 2}, -1},      // no such row: none
        {{0, 3}, 0, {0, 3}, -1},         // an Id of 0 does not survive
        {{5, 7, 9}, 42, {5, 7, 9}, -1},  // nothing current before
    };
    for (const auto& c : cas) {
        Liste l(0);
        l.L.Remplir(AvecIds(c.Avant));
        l.L.ChoisirId(c.Choisi);
        l.L.Remplir(AvecIds(c.Apres));
        EXPECT_EQ(l.L.Courante(), c.Courante) << c.Choisi;
        EXPECT_EQ(l.L.IdCourant(), c.Courante >= 0 ? c.Choisi : 0) << c.Choisi;
        EXPECT_EQ(l.Choix, 0);
    }
    // ChoisirId takes an Id of 0 and the last of equal Ids; an absent Id leaves none.
    Liste l(0);
    l.L.Remplir(AvecIds({4, 0, 8, 0}));
    l.L.ChoisirId(0);
    EXPECT_EQ(l.L.Courante(), 3);
    l.L.ChoisirId(5);
    EXPECT_EQ(l.L.Courante(), -1);
    EXPECT_EQ(l.L.IdCourant(), 0);
    EXPECT_EQ(l.Choix, 0);

    // Scrolled into view: ChoisirId shows the row last when it lies below,
    // a refill shows it first.
    Liste g(100);
    g.L.ChoisirId(81);
    EXPECT_EQ(g.L.Premiere(), 71);
    g.L.ChoisirId(31);
    EXPECT_EQ(g.L.Premiere(), 30);
    QList<TkRangee> r = Rangees(100);
    std::swap(r[30], r[80]);
    g.L.Remplir(r);
    EXPECT_EQ(g.L.Courante(), 80);
    EXPECT_EQ(g.L.Premiere(), 80);
    r.resize(20);
    r[15].Id = 31;
    g.L.Remplir(r);
    EXPECT_EQ(g.L.Courante(), 15);
    EXPECT_EQ(g.L.Premiere(), 10);  // first row bounded to the last full page
    EXPECT_EQ(g.Choix, 0);
}

// Run in a child on a 144-DPI screen without Qt's own scaling: every length
// is scaled by 1.5 and rounded.
TEST_F(Listes, DISABLED_GeometrieA144) {
    Liste l(40, 10, 700);
    EXPECT_EQ(l.L.HauteurPour(0), 105);
    EXPECT_EQ(l.L.HauteurPour(10), 510);
    EXPECT_EQ(l.L.height(), 510);
    EXPECT_EQ(l.L.Visibles(), 10);
    EXPECT_EQ(l.L.RangeeEn(47), -1);
    EXPECT_EQ(l.L.RangeeEn(48 + 45 * 9 + 44), 9);
    l.L.DefinirColonnes({NouvelleColonne(QStringLiteral("Date"), 200, 0, 1), NouvelleColonne(QStringLiteral("Objet"), 0, 0, 0)});
    const struct {
        int Largeur;
        QList<int> Colonnes;
    } cas[] = {{525, {300, 165}}, {524, {0, 464}}, {90, {0, 60}}};
    for (const auto& c : cas) {
        l.L.resize(c.Largeur, l.L.height());
        EXPECT_EQ(l.L.LargeursColonnes(), c.Colonnes) << c.Largeur;
    }
}

TEST_F(Listes, GeometrieA144SansMiseALEchelleDeQt) {
    QString sortie;
    const int code =
        RelancerTests(QStringLiteral("Listes.DISABLED_GeometrieA144"),
                      {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
                       QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                      false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

TEST_F(Listes, RangeeHorsDesBornes) {
    Liste l(3);
    EXPECT_EQ(l.L.Rangee(2).Cellules, QStringList{QStringLiteral("Facture 3")});
    for (int i : {-1, 3, 1000}) {
        try {
            (void)l.L.Rangee(i);
            ADD_FAILURE() << i;
        } catch (const std::out_of_range& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::number(i))) << e.what();
        }
    }
}

TEST_F(Listes, LargeursDesColonnes) {
    Liste l(3);
    l.L.DefinirColonnes({NouvelleColonne(QStringLiteral("Date"), 200, 0, 0), NouvelleColonne(QStringLiteral("Client"), 120, 0, 1),
                         NouvelleColonne(QStringLiteral("Statut"), 120, 1, 2), NouvelleColonne(QStringLiteral("Objet"), 0, 0, 0)});
    const struct {
        int Largeur;
        QList<int> Colonnes;
    } cas[] = {
        {800, {200, 120, 120, 320}}, {590, {200, 120, 120, 110}},  // room for the flexible minimum of 110
        {589, {200, 120, 0, 229}},                                 // rank 2 goes first
        {470, {200, 120, 0, 110}},   {469, {200, 0, 0, 229}},      // then rank 1
        // Still short, a fixed column keeps the width of its cells; the flexible one never goes below 40.
        {300, {62, 0, 0, 198}},      {250, {62, 0, 0, 148}},       {100, {62, 0, 0, 40}},
    };
    for (const auto& c : cas) {
        l.L.resize(c.Largeur, l.L.height());
        EXPECT_EQ(l.L.LargeursColonnes(), c.Colonnes) << c.Largeur;
    }
    // Equal ranks: the first goes first; two flexible columns share the rest.
    l.L.DefinirColonnes({NouvelleColonne(QStringLiteral("A"), 100, 0, 3), NouvelleColonne(QStringLiteral("B"), 100, 0, 3),
                         NouvelleColonne(QStringLiteral("C"), -1, 0, 0), NouvelleColonne(QStringLiteral("D"), 0, 0, 0)});
    l.L.resize(460, l.L.height());
    EXPECT_EQ(l.L.LargeursColonnes(), (QList<int>{100, 100, 110, 110}));
    l.L.resize(459, l.L.height());
    EXPECT_EQ(l.L.LargeursColonnes(), (QList<int>{0, 100, 160, 160}));
}

// A column whose cells show whole widens to its widest cell, at any width of
// the list, where a plain one of the same width cuts it; the tip of a cell
// shows over that cell only.
TEST_F(Listes, UneColonneEntiereEtLesIndicesDesCellules) {
    Liste l(0);
    const QString long_ = QStringLiteral("12 valeurs lues à vérifier");
    TkRangee r = NouvelleRangee(1, {QStringLiteral("F-1"), QStringLiteral("Dupont"), long_});
    r.Indices = {QString(), QStringLiteral("Le client du document")};
    const double texte = QFontMetricsF(PoliceEnPixels(PoliceTexte, 12, 0)).horizontalAdvance(long_);
    ASSERT_GT(texte + 8, 80);
    for (const bool entiere : {false, true}) {
        TkColonne statut = NouvelleColonne(QStringLiteral("Statut"), 80, 0, 0);
        statut.Entiere = entiere;
        l.L.DefinirColonnes({NouvelleColonne(QStringLiteral("Numéro"), 100, 0, 0), NouvelleColonne(QStringLiteral("Client"), 0, 0, 0),
                             statut});
        l.L.Remplir({r});
        for (const int largeur : {800, 300}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(entiere).arg(largeur).toStdString());
            l.L.resize(largeur, l.L.height());
            const int montre = l.L.LargeursColonnes().value(2) - 8;  // less the room kept at its right
            EXPECT_EQ(montre >= texte, entiere) << montre << " " << texte;
        }
    }
    l.L.resize(600, l.L.height());
    const QList<int> largeurs = l.L.LargeursColonnes();
    const int y = l.Y(0);
    const struct {
        int X;
        QString Indice;
    } cas[] = {{12 + 20, QString()}, {12 + largeurs[0] + largeurs[1] + 20, QString()}, {5, QString()},
               {12 + largeurs[0] + 20, QStringLiteral("Le client du document")}};  // a tip shown stays a while
    for (const auto& c : cas) {
        QHelpEvent e(QEvent::ToolTip, QPoint(c.X, y), l.L.mapToGlobal(QPoint(c.X, y)));
        QApplication::sendEvent(&l.L, &e);
        EXPECT_EQ(QToolTip::text(), c.Indice) << c.X;
    }
    QToolTip::hideText();
}

// A hidden column that folds into another leads that column's cell with what
// the row says of it; a row that says nothing, a column shown or one that
// does not fold change nothing, and a hidden column shows nothing.
TEST_F(Listes, UneColonneCacheeSeDitDansCelleOuElleSeReplie) {
    Liste l(0);
    TkColonne type = NouvelleColonne(QStringLiteral("Type"), 120, 0, 1);
    type.Repli = 2;
    l.L.DefinirColonnes({NouvelleColonne(QStringLiteral("Numéro"), 100, 0, 0), type, NouvelleColonne(QStringLiteral("Client"), 0, 0, 0),
                         NouvelleColonne(QStringLiteral("Voie"), 100, 0, 2)});
    TkRangee avoir = NouvelleRangee(1, {QStringLiteral("F-1"), QStringLiteral("Avoir"), QStringLiteral("Dupont"), QStringLiteral("FE")});
    avoir.Repli = QStringLiteral("Avoir");
    TkRangee facture = NouvelleRangee(2, {QStringLiteral("F-2"), QStringLiteral("Facture"), QStringLiteral("Dupont"), QStringLiteral("FE")});
    TkRangee sansClient = NouvelleRangee(3, {QStringLiteral("F-3"), QStringLiteral("Acompte"), QString(), QStringLiteral("FE")});
    sansClient.Repli = QStringLiteral("Acompte");
    l.L.Remplir({avoir, facture, sansClient});
    const struct {
        int Largeur;
        QStringList Avoir, Facture, SansClient;
    } cas[] = {
        {600, {"F-1", "Avoir", "Dupont", "FE"}, {"F-2", "Facture", "Dupont", "FE"}, {"F-3", "Acompte", "", "FE"}},
        // The route goes: nothing folds into the client.
        {400, {"F-1", "Avoir", "Dupont", ""}, {"F-2", "Facture", "Dupont", ""}, {"F-3", "Acompte", "", ""}},
        // Then the type: it leads the client's cell.
        {300, {"F-1", "", "Avoir · Dupont", ""}, {"F-2", "", "Dupont", ""}, {"F-3", "", "Acompte", ""}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Largeur);
        l.L.resize(c.Largeur, l.L.height());
        for (const auto& [rangee, attendu] : {std::pair{0, c.Avoir}, std::pair{1, c.Facture}, std::pair{2, c.SansClient}}) {
            QStringList montre;
            for (int col = 0; col < 4; ++col) montre << l.L.TexteMontre(rangee, col);
            EXPECT_EQ(montre, attendu) << rangee;
        }
    }
    EXPECT_EQ(l.L.TexteMontre(3, 2), QString());
    EXPECT_EQ(l.L.TexteMontre(0, 4), QString());
}

TEST_F(Listes, Souris) {
    Liste l(100);
    // A press makes the row under it current and fires once; again on it, nothing.
    QTest::mouseClick(&l.L, Qt::LeftButton, {}, QPoint(50, l.Y(3)));
    EXPECT_EQ(l.L.Courante(), 3);
    EXPECT_EQ(l.Choix, 1);
    QTest::mouseClick(&l.L, Qt::LeftButton, {}, QPoint(50, l.Y(3)));
    EXPECT_EQ(l.Choix, 1);
    // The header and the blank space below the rows choose nothing.
    QTest::mouseClick(&l.L, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseClick(&l.L, Qt::LeftButton, {}, QPoint(50, l.L.height() - 3));
    EXPECT_EQ(l.L.Courante(), 3);
    EXPECT_EQ(l.Choix, 1);

    // A double click as Qt sends it (press, release, double click, release)
    // makes its row current and opens it once.
    const QPoint p(50, l.Y(6));
    QTest::mousePress(&l.L, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&l.L, Qt::LeftButton, {}, p);
    QTest::mouseDClick(&l.L, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&l.L, Qt::LeftButton, {}, p);
    EXPECT_EQ(l.L.Courante(), 6);
    EXPECT_EQ(l.Choix, 2);
    EXPECT_EQ(l.Ouvertures, 1);
    // On the header, nothing opens.
    QTest::mouseDClick(&l.L, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(l.Ouvertures, 1);

    // A press on the scroll bar below the thumb moves a page, the current row stays.
    QTest::mouseClick(&l.L, Qt::LeftButton, {}, QPoint(l.L.width() - 8, l.L.height() - 10));
    EXPECT_EQ(l.L.Premiere(), 10);
    EXPECT_EQ(l.L.Courante(), 6);
    EXPECT_EQ(l.Choix, 2);

    // The focus comes with a click.
    auto* autre = new QWidget(&l.F);
    autre->setFocusPolicy(Qt::StrongFocus);
    autre->show();
    autre->setFocus();
    QTest::mouseClick(&l.L, Qt::LeftButton, {}, QPoint(50, l.Y(1)));
    EXPECT_TRUE(l.L.hasFocus());

    // The thumb dragged half its free run shows the middle rows; the current row stays.
    Liste d(100);
    d.L.ChoisirId(3);
    const int x = d.L.width() - 8, haut = d.L.HauteurEntete() + 4 + 15;  // the thumb is 30 px high at the track's top
    QTest::mousePress(&d.L, Qt::LeftButton, {}, QPoint(x, haut));
    QTest::mouseMove(&d.L, QPoint(x, haut + 135));  // 135 of 270 free pixels
    EXPECT_EQ(d.L.Premiere(), 45);
    QTest::mouseRelease(&d.L, Qt::LeftButton, {}, QPoint(x, haut + 135));
    QTest::mouseMove(&d.L, QPoint(x, haut + 200));
    EXPECT_EQ(d.L.Premiere(), 45);
    EXPECT_EQ(d.L.Courante(), 2);
    EXPECT_EQ(d.Choix, 0);
}

TEST_F(Listes, Molette) {
    const auto tourner = [](QWidget& AW, int ADelta) {
        QWheelEvent m(QPointF(50, 100), AW.mapToGlobal(QPointF(50, 100)), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&AW, &m);
        return m.isAccepted();
    };
    Liste l(100);
    const struct {
        int Delta, Premiere;
    } pas[] = {{-120, 3}, {-240, 9}, {120, 6}, {-60, 8}, {600, 0}, {-120 * 40, 90}, {-120, 90}};
    for (const auto& p : pas) {
        EXPECT_TRUE(tourner(l.L, p.Delta));
        EXPECT_EQ(l.L.Premiere(), p.Premiere) << p.Delta;
    }
    EXPECT_EQ(l.Choix, 0);
    // Rows that all fit: the wheel is left to the window.
    Liste court(10);
    EXPECT_FALSE(tourner(court.L, -120));
    EXPECT_EQ(court.L.Premiere(), 0);
}

TEST_F(Listes, Surlignage) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        for (bool focus : {true, false}) {
            Liste l(5);
            auto* autre = new QWidget(&l.F);
            autre->setFocusPolicy(Qt::StrongFocus);
            autre->show();
            if (!focus) autre->setFocus();
            l.L.ChoisirId(2);
            const QImage image = l.L.grab().toImage();
            const int y = l.Y(1), droite = l.L.width() - 21;  // the highlight spans 5 .. width - 21
            const QColor fond = focus ? MelangerCouleurs(CouleurCarte, CouleurAccent, 0.16)
                                      : MelangerCouleurs(CouleurCarte, CouleurSurvol, 0.7);
            const QString quoi = QStringLiteral("%1 %2").arg(theme).arg(focus);
            EXPECT_TRUE(Proche(image.pixelColor(droite - 6, y), fond)) << qPrintable(quoi);
            EXPECT_TRUE(Proche(image.pixelColor(droite - 1, y), focus ? CouleurAccent : fond, 40)) << qPrintable(quoi);
            EXPECT_TRUE(Proche(image.pixelColor(droite + 3, y), CouleurCarte)) << qPrintable(quoi);
            EXPECT_TRUE(Proche(image.pixelColor(droite - 6, l.Y(2)), CouleurCarte)) << qPrintable(quoi);
            if (theme == 0 && focus) {
                EXPECT_EQ(image.pixelColor(droite - 6, y), QColor(0xDB, 0xE8, 0xF6));
            }
        }
    }
}

TEST_F(Listes, CouleursDesCellules) {
    Liste l(0, 6, 500);
    l.L.DefinirColonnes({NouvelleColonne(QStringLiteral("A"), 120, 0, 0), NouvelleColonne(QStringLiteral("B"), 120, 0, 0),
                         NouvelleColonne(QStringLiteral("C"), 120, 2, 0)});
    const QString bloc = QStringLiteral("████");
    const QColor rouge(0xC0, 0x10, 0x10);
    QList<TkRangee> r;
    r << NouvelleRangee(1, {bloc, bloc, bloc});
    r.back().Couleurs = {QColor(), rouge};  // no colour keeps the row's; the third has none
    r << NouvelleRangee(2, {bloc, bloc, bloc});
    r.back().Discrete = true;
    r.back().Couleurs = {rouge};
    r << NouvelleRangee(3, {bloc});  // a short row
    l.L.Remplir(r);
    const QImage image = l.L.grab().toImage();
    const auto cellule = [&](int ARangee, int AColonne) {
        return QRect(12 + AColonne * 120, l.L.HauteurEntete() + ARangee * l.L.HauteurRangee() + 4, 120 - 20, l.L.HauteurRangee() - 8);
    };
    const struct {
        int Rangee, Colonne;
        const QColor* Attendue;
    } cas[] = {{0, 0, &CouleurTexte}, {0, 1, &rouge}, {0, 2, &CouleurTexte}, {1, 0, &rouge}, {1, 1, &CouleurTexte3},
               {1, 2, &CouleurTexte3}, {2, 0, &CouleurTexte}, {2, 1, &CouleurCarte}, {2, 2, &CouleurCarte}};
    for (const auto& c : cas) {
        const QColor encre = Encre(image, cellule(c.Rangee, c.Colonne), false);
        EXPECT_TRUE(Proche(encre, *c.Attendue, 8)) << c.Rangee << "," << c.Colonne << " " << qPrintable(encre.name());
    }
    // The empty text shows only without rows.
    Liste vide(0, 3);
    vide.L.SetTexteVide(QStringLiteral("Aucune facture"));
    const QImage sans = vide.L.grab().toImage();
    const QRect zone(14, vide.L.HauteurEntete() + 8, 200, 24);
    EXPECT_TRUE(Proche(Encre(sans, zone, false), CouleurTexte3, 8));
    vide.L.Remplir(AvecIds({1}));
    vide.L.Remplir({});
    EXPECT_EQ(vide.L.grab().toImage(), sans);
}

TEST_F(Listes, FondEtCadre) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        const struct {
            bool Encadree;
            QColor Fond;
            QColor Dehors, Dedans;
        } cas[] = {{true, QColor(), CouleurFond, CouleurCarte},
                   {false, QColor(), CouleurCarte, CouleurCreux},
                   {true, QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), CouleurCarte}};
        for (const auto& c : cas) {
            Liste l(2, 4);
            l.L.SetEncadree(c.Encadree);
            l.L.SetFond(c.Fond);
            const QImage image = l.L.grab().toImage();
            EXPECT_TRUE(Proche(image.pixelColor(0, 0), c.Dehors)) << int(theme) << c.Encadree;
            EXPECT_TRUE(Proche(image.pixelColor(l.L.width() / 2, l.L.height() - 6), c.Dedans)) << int(theme) << c.Encadree;
            EXPECT_TRUE(Proche(image.pixelColor(l.L.width() / 2, l.L.HauteurEntete() - 1), CouleurSurvol)) << int(theme);
        }
    }
}
