/*
 * Drives a TkChoix, a drop-down list of titles and coded rows, through its setters, keys, mouse
 * and menu, and checks what it selects, signals and paints. Several tests share the five rows of
 * Remplir, and the parent window collects in Touches the keys the control lets through. The
 * selection is reached by two paths: setters change it silently, while keys and menu clicks call
 * OnChange when the index really moves. Painting is checked by counting paint events, comparing
 * grabbed images or reading pixels against the current theme's colours. Those colours are global,
 * so the fixture restores the theme after each test.
 */
#include "Kelto.Choix.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "Kelto.Formulaire.h"
#include "Kelto.Theme.h"
#include "PeinturesTests.h"

namespace {
bool Proche(const QColor& A, const QColor& B, int AEcart = 3) { return CouleursProches(A, B, AEcart); }

// A shown, active window that notes the keys its children let through.
struct Fenetre : TkFenetreActive {
    Fenetre() : TkFenetreActive({480, 200}) {}
};

// Counts the paintings of a control.
struct Peintures : QObject {
    int N = 0;
    // Returning false lets the event go on to the control, which still paints normally while being
    // counted.
    bool eventFilter(QObject*, QEvent* AEvenement) override {
        if (AEvenement->type() == QEvent::Paint) ++N;
        return false;
    }
};

// Rows: a title, two choices, a title, a third choice.
void Remplir(TkChoix& AChoix) {
    AChoix.AjouterTitre(QStringLiteral("Régimes"));
    AChoix.Ajouter(QStringLiteral("tva-n"), QStringLiteral("Normal"));
    AChoix.Ajouter(QStringLiteral("été"), QStringLiteral("Été"));
    AChoix.AjouterTitre(QStringLiteral("Autres"));
    // Index 4 repeats the code of row 1 in another case: it can be selected by index, but a search
    // by code stops at row 1.
    AChoix.Ajouter(QStringLiteral("TVA-N"), QStringLiteral("Doublon"));
}

class Choix : public ::testing::Test {
protected:
    // Google Test runs this even when an ASSERT has cut the test short, so a failure does not
    // leave another theme to the next test.
    void TearDown() override { ChoisirTheme(0); }
};
}  // namespace

TEST_F(Choix, CodeEtIndex) {
    TkChoix c;
    int changements = 0;
    c.OnChange = [&](QWidget*) { ++changements; };
    Remplir(c);
    EXPECT_EQ(c.Nombre(), 5);
    const struct {
        const char* Code;
        int Index;
        const char* Lu;  // the code read back: the row's own
    } codes[] = {
        {"tva-n", 1, "tva-n"}, {"TVA-N", 1, "tva-n"}, {"Tva-N", 1, "tva-n"},  // the first row, whatever the case of a to z
        {"été", 2, "été"},     {"ÉTÉ", -1, ""},                               // other letters compare exactly
        {"inconnu", -1, ""},   {"", -1, ""},                                  // the titles' empty code never matches
    };
    for (const auto& k : codes) {
        // Starting from row 4 makes both outcomes visible: "TVA-N" must move the index to 1
        // although row 4 has exactly that code, and an unknown code must clear the selection
        // instead of leaving it at 4.
        c.SetIndex(4);
        c.SetCode(QString::fromUtf8(k.Code));
        EXPECT_EQ(c.Index(), k.Index) << k.Code;
        EXPECT_EQ(c.Code(), QString::fromUtf8(k.Lu)) << k.Code;
    }
    // Outside the rows nothing is selected; a title may be selected by the program.
    const struct {
        int Valeur;
        int Index;
    } index[] = {{5, -1}, {-2, -1}, {-1, -1}, {3, 3}, {4, 4}, {0, 0}};
    for (const auto& k : index) {
        // Row 2 is selected first so that a refused value is seen to clear the selection. With
        // five rows, 5 is the first index past the end.
        c.SetIndex(2);
        c.SetIndex(k.Valeur);
        EXPECT_EQ(c.Index(), k.Index) << k.Valeur;
    }
    // None of the SetIndex and SetCode calls above may signal a change, even where they moved the
    // index.
    EXPECT_EQ(changements, 0);

    c.SetIndex(2);
    EXPECT_EQ(c.Texte(), QStringLiteral("Été"));
    // The forced text takes the place of the selected row's label, "Été", in what Texte() returns.
    c.SetTexteForce(QStringLiteral("Plusieurs"));
    EXPECT_EQ(c.Texte(), QStringLiteral("Plusieurs"));
    c.Vider();
    EXPECT_EQ(c.Nombre(), 0);
    EXPECT_EQ(c.Index(), -1);
    EXPECT_EQ(c.Code(), QString());
}

TEST_F(Choix, RepeintSeulementAuChangement) {
    Fenetre f;
    // The window is declared before the control on purpose: locals are destroyed in reverse order,
    // so the control leaves its parent before the parent deletes its remaining children. The other
    // way round, Qt would delete an object living on the stack.
    TkChoix c(&f);
    Remplir(c);
    c.show();
    Peintures p;
    // Installed before the events are processed, so the first painting is already counted when the
    // measures start and does not add to the first difference.
    c.installEventFilter(&p);
    QCoreApplication::processEvents();
    // Gives the number of paintings an action causes. Qt defers a repaint until events are
    // processed, hence the call between the action and the second reading of the counter.
    const auto peindre = [&](auto AAction) {
        const int avant = p.N;
        AAction();
        QCoreApplication::processEvents();
        return p.N - avant;
    };
    // The steps depend on their order, each starting from the state the previous one left.
    // SetCode("TVA-N") finds row 1, already selected, so nothing is painted; SetIndex(7) clears
    // the selection and paints once; SetIndex(-3) finds it already cleared and paints nothing.
    EXPECT_EQ(peindre([&] { c.SetIndex(1); }), 1);
    EXPECT_EQ(peindre([&] { c.SetIndex(1); }), 0);
    EXPECT_EQ(peindre([&] { c.SetCode(QStringLiteral("TVA-N")); }), 0);
    EXPECT_EQ(peindre([&] { c.SetIndex(7); }), 1);
    EXPECT_EQ(peindre([&] { c.SetIndex(-3); }), 0);
    EXPECT_EQ(peindre([&] { c.SetTexteForce(QString()); }), 0);
    EXPECT_EQ(peindre([&] { c.SetLectureSeule(false); }), 0);
    EXPECT_EQ(peindre([&] { c.SetLectureSeule(true); }), 1);
    // The cursor follows the state too: an arrow while the box is read-only, a hand once it can be
    // opened again.
    EXPECT_EQ(c.cursor().shape(), Qt::ArrowCursor);
    c.SetLectureSeule(false);
    EXPECT_EQ(c.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(Choix, Clavier) {
    // From the index before, a key gives the index after; a change fires OnChange once.
    const struct {
        int Avant;
        Qt::Key Touche;
        int Apres;
    } cas[] = {
        {-1, Qt::Key_Down, 1}, {1, Qt::Key_Down, 2}, {2, Qt::Key_Down, 4},  // over the title
        {4, Qt::Key_Down, 4},  {4, Qt::Key_Up, 2},   {2, Qt::Key_Up, 1},
        {1, Qt::Key_Up, 1},  // only a title above
        {-1, Qt::Key_Up, -1},  {0, Qt::Key_Down, 1}, {3, Qt::Key_Up, 2},
    };
    // A new window and control for each case keep the index, the focus and the recorded keys of
    // one case out of the next.
    for (const auto& k : cas) {
        Fenetre f;
        TkChoix c(&f);
        Remplir(c);
        c.show();
        c.setFocus();
        c.SetIndex(k.Avant);
        int changements = 0;
        // The index is checked inside the handler as well: it must already hold the new row when
        // OnChange is called, so that a handler can read it from the control.
        c.OnChange = [&](QWidget* AEmetteur) {
            EXPECT_EQ(AEmetteur, &c);
            EXPECT_EQ(c.Index(), k.Apres);
            ++changements;
        };
        QTest::keyClick(&c, k.Touche);
        EXPECT_EQ(c.Index(), k.Apres) << k.Avant << " " << k.Touche;
        // Down from 2 jumps over the title at 3 and lands on 4 with one call; Down from 4 has
        // nowhere to go and makes none.
        EXPECT_EQ(changements, k.Apres != k.Avant ? 1 : 0) << k.Avant << " " << k.Touche;
        // An arrow that moves nothing, such as Up from row 1, is still consumed and must not reach
        // the window.
        EXPECT_TRUE(f.Touches.isEmpty()) << "consumed: " << k.Touche;
    }

    // Keys of no use to the choice reach the window.
    Fenetre f;
    TkChoix c(&f);
    Remplir(c);
    c.show();
    c.setFocus();
    for (Qt::Key t : {Qt::Key_Left, Qt::Key_Right, Qt::Key_A, Qt::Key_Escape}) QTest::keyClick(&c, t);
    // Comparing the whole list checks that each key arrives once and in the order typed.
    EXPECT_EQ(f.Touches, (QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_A, Qt::Key_Escape}));
}

TEST_F(Choix, OuvertureParLaSourisEtLeClavier) {
    const struct {
        Qt::Key Touche;
        Qt::KeyboardModifiers Modifs;
    } touches[] = {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Return, {}}, {Qt::Key_Enter, {}}, {Qt::Key_Space, {}},
                   {Qt::Key_F4, {}}};
    for (const auto& t : touches) {
        Fenetre f;
        TkChoix c(&f);
        Remplir(c);
        c.setGeometry(20, 30, 200, 32);
        c.show();
        c.setFocus();
        QTest::keyClick(&c, t.Touche, t.Modifs);
        // ASSERT leaves the test at once, since the lines below use the menu.
        ASSERT_TRUE(c.Menu() && c.Menu()->isVisible()) << t.Touche;
        // With Alt, Down opens the list without moving the selection, whereas Down alone would
        // have gone from -1 to 1.
        EXPECT_EQ(c.Index(), -1);
        c.Menu()->Fermer();
    }

    // A click takes the focus and opens the menu 2 px under the bottom-left corner.
    Fenetre f;
    // Another widget holds the focus first, so that the focus found on the choice at the end can
    // be credited to the click.
    auto* autre = new QWidget(&f);
    autre->setFocusPolicy(Qt::StrongFocus);
    autre->show();
    autre->setFocus();
    TkChoix c(&f);
    Remplir(c);
    c.setGeometry(20, 30, 200, 32);
    c.show();
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(50, 10));
    ASSERT_TRUE(c.Menu() && c.Menu()->isVisible());
    // 34 is the height of the box, 32, plus the gap of 2.
    EXPECT_EQ(c.Menu()->pos(), c.mapToGlobal(QPoint(0, 34)));
    c.Menu()->Fermer();
    EXPECT_TRUE(c.hasFocus());
    // Other buttons open nothing.
    QTest::mouseClick(&c, Qt::RightButton, {}, QPoint(50, 10));
    // The menu was opened and closed above, so its visibility is what tells whether the right
    // button opened it again.
    EXPECT_FALSE(c.Menu()->isVisible());
}

// Near the bottom of the window the list opens upward, its bottom 2 px above the box.
TEST_F(Choix, OuvreVersLeHautSansPlaceDessous) {
    Fenetre f;
    f.resize(400, 300);
    TkChoix c(&f);
    for (int i = 0; i < 6; ++i) c.Ajouter(QString::number(i), QStringLiteral("Statut %1").arg(i));
    // The box covers y 250 to 281 in a window 300 high, which leaves 18 px below it, too little
    // for six rows.
    c.setGeometry(20, 250, 200, 32);
    c.show();
    c.Ouvrir();
    ASSERT_TRUE(c.Menu() && c.Menu()->isVisible());
    // QRect::bottom() is the last row of pixels inside the rectangle, so adding 1 gives the edge
    // just below the menu, here y 248 in the window.
    EXPECT_EQ(c.Menu()->geometry().bottom() + 1, c.mapToGlobal(QPoint(0, -2)).y());
    c.Menu()->Fermer();
    // With room below, under it as before.
    c.move(20, 20);
    // From y 20 the box ends at 52, leaving 248 px below it.
    c.Ouvrir();
    EXPECT_EQ(c.Menu()->pos(), c.mapToGlobal(QPoint(0, 34)));
    c.Menu()->Fermer();
}

// A read-only box is no place to fill: it paints no hint.
TEST_F(Choix, LectureSeuleSansIndice) {
    Fenetre f;
    // Two boxes alike in everything but the hint. They overlap in the window, but grab() renders
    // one widget by itself, so neither shows in the other's image.
    TkChoix avec(&f), sans(&f);
    avec.SetIndice(QStringLiteral("Choisir un statut"));
    for (TkChoix* c : {&avec, &sans}) {
        c->setGeometry(20, 20, 200, 32);
        c->SetLectureSeule(true);
        c->show();
    }
    EXPECT_EQ(avec.grab().toImage(), sans.grab().toImage());
    // The counter-check: once editable, the two must differ, which proves that the equality above
    // comes from the read-only state and not from a hint that never paints.
    for (TkChoix* c : {&avec, &sans}) c->SetLectureSeule(false);
    EXPECT_NE(avec.grab().toImage(), sans.grab().toImage());
}

TEST_F(Choix, InerteQuandLectureSeuleOuInactif) {
    for (bool lectureSeule : {true, false}) {
        Fenetre f;
        auto* autre = new QWidget(&f);
        autre->setFocusPolicy(Qt::StrongFocus);
        autre->show();
        TkChoix c(&f);
        Remplir(c);
        c.show();
        c.SetIndex(1);
        int changements = 0;
        c.OnChange = [&](QWidget*) { ++changements; };
        // The focus is given while the control is still active; the state under test comes
        // afterwards, as it may when a form locks a field in use.
        c.setFocus();
        if (lectureSeule) c.SetLectureSeule(true);
        else c.setEnabled(false);
        for (Qt::Key t : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_F4, Qt::Key_Space}) QTest::keyClick(&c, t);
        QTest::keyClick(&c, Qt::Key_Down, Qt::AltModifier);
        // The focus is moved away before the click, so the last check shows that the click did not
        // bring it back.
        autre->setFocus();
        QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(20, 10));
        c.Ouvrir();
        // Menu() may be null for a control that never opened, so the pointer is tested before the
        // visibility.
        EXPECT_FALSE(c.Menu() && c.Menu()->isVisible()) << lectureSeule;
        EXPECT_EQ(c.Index(), 1) << lectureSeule;
        EXPECT_EQ(changements, 0) << lectureSeule;
        EXPECT_FALSE(c.hasFocus()) << lectureSeule;
    }
    // An empty choice opens nothing either.
    Fenetre f;
    TkChoix vide(&f);
    vide.show();
    vide.Ouvrir();
    EXPECT_FALSE(vide.Menu() && vide.Menu()->isVisible());
}

TEST_F(Choix, LeMenuDesRangees) {
    Fenetre f;
    TkChoix c(&f);
    c.setGeometry(10, 10, 200, 32);
    c.AjouterTitre(QStringLiteral("Clients & prospects"));
    c.Ajouter(QStringLiteral("a"), QStringLiteral("Dupont & fils"), QStringLiteral("v|Actif"), true);
    c.Ajouter(QStringLiteral("b"), QStringLiteral("A && B"), QString(), true);
    c.Ajouter(QStringLiteral("c"), QStringLiteral("&Martin"), QStringLiteral("o|Suspendu"));
    c.show();
    // Row 3 is selected before opening, so "&Martin" is the one expected to carry the tick.
    c.SetIndex(3);
    int changements = 0;
    c.OnChange = [&](QWidget*) { ++changements; };
    c.Ouvrir();
    TkMenu* m = c.Menu();
    ASSERT_TRUE(m);
    // The size is asserted because the loop below reads the elements 0 to 3 directly.
    ASSERT_EQ(m->Elements.size(), 4);
    const struct {
        const char* Libelle;
        bool Titre, Coche, Gras;
        const char* Indice;
    } attendus[] = {{"Clients & prospects", true, false, false, "t"},
                    {"Dupont & fils", false, false, true, "v|Actif"},
                    {"A && B", false, false, true, ""},
                    {"&Martin", false, true, false, "o|Suspendu"}};
    for (int i = 0; i < 4; ++i) {
        const TkElementMenu& e = m->Elements[i];
        QString libelle, raccourci;
        // The caption is compared as the menu reads it back, not in its raw form: an ampersand in
        // a client's name must come out as typed, neither lost nor taken for a shortcut mark. "A
        // && B" must keep both of its own.
        LibelleEtRaccourci(e, libelle, raccourci);
        EXPECT_EQ(libelle, QString::fromUtf8(attendus[i].Libelle)) << i;
        EXPECT_EQ(EstTitreDeSection(e), attendus[i].Titre) << i;
        EXPECT_EQ(e.Coche, attendus[i].Coche) << i;
        EXPECT_EQ(e.ParDefaut, attendus[i].Gras) << i;
        EXPECT_EQ(e.Indice, QString::fromUtf8(attendus[i].Indice)) << i;
        // The tag is the index of the row, titles counted, which ties a menu element back to its
        // row.
        EXPECT_EQ(e.Tag, i);
    }
    // A click on the title chooses nothing and leaves the menu open; on a row, chooses it.
    QTest::mouseClick(m, Qt::LeftButton, {}, m->RectDe(0).center());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(changements, 0);
    QTest::mouseClick(m, Qt::LeftButton, {}, m->RectDe(1).center());
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(c.Index(), 1);
    EXPECT_EQ(changements, 1);
    // Choosing the selected row again changes nothing.
    c.Ouvrir();
    // The tick must have moved from row 3 to row 1, so the elements reflect the selection at the
    // time of opening.
    EXPECT_TRUE(c.Menu()->Elements[1].Coche);
    QTest::mouseClick(m, Qt::LeftButton, {}, m->RectDe(1).center());
    EXPECT_EQ(changements, 1);
}

TEST_F(Choix, MenuDeSoixanteCinqRangeesEnTroisColonnes) {
    Fenetre f;
    TkChoix c(&f);
    for (int i = 0; i < 65; ++i) c.Ajouter(QString::number(i), QStringLiteral("Client %1").arg(i));
    c.show();
    c.Ouvrir();
    TkMenu* m = c.Menu();
    ASSERT_TRUE(m && m->isVisible());
    // Columns hold 30 rows, so they start at rows 0, 30 and 60, and the last one has just five.
    const int gauches[] = {m->RectDe(0).left(), m->RectDe(30).left(), m->RectDe(60).left()};
    EXPECT_LT(gauches[0], gauches[1]);
    EXPECT_LT(gauches[1], gauches[2]);
    for (int i = 0; i < 65; ++i) {
        // Row 64, for example, falls in column 64 / 30 = 2 at position 64 % 30 = 4, so its top is
        // four row heights below that of row 60.
        const int colonne = i / 30;
        EXPECT_EQ(m->RectDe(i).left(), gauches[colonne]) << i;
        EXPECT_EQ(m->RectDe(i).top(), m->RectDe(colonne * 30).top() + (i % 30) * m->RectDe(0).height()) << i;
    }
    EXPECT_GE(m->RectDe(30).left(), m->RectDe(29).right());
    // One index past the last row gives an empty rectangle rather than a neighbour's.
    EXPECT_TRUE(m->RectDe(65).isEmpty());
    // The last row is chosen from the third column.
    QTest::mouseClick(m, Qt::LeftButton, {}, m->RectDe(64).center());
    EXPECT_EQ(c.Index(), 64);
}

TEST_F(Choix, CouleursDuCadreEtDuBadge) {
    enum Etat { Repos, Focus, Survol, LectureSeule, Inactif };
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        // Three themes, two grounds and five states make 30 combinations, each painted with both
        // badges.
        for (bool surCarte : {false, true})
            for (Etat etat : {Repos, Focus, Survol, LectureSeule, Inactif}) {
                Fenetre f;
                auto* autre = new QWidget(&f);
                autre->setFocusPolicy(Qt::StrongFocus);
                autre->show();
                // The focus is parked on another widget so that the resting box is not drawn as
                // focused.
                autre->setFocus();
                TkChoix c(&f);
                c.setGeometry(10, 10, 240, 32);
                c.SetSurCarte(surCarte);
                c.Ajouter(QStringLiteral("a"), QStringLiteral("Actif"), QStringLiteral("v|Actif"));
                c.Ajouter(QStringLiteral("b"), QStringLiteral("Suspendu"), QStringLiteral("o|Suspendu"));
                c.show();
                if (etat == Focus) c.setFocus();
                if (etat == Survol) {
                    // The enter event is sent by hand, so the hovered look does not depend on
                    // where the real pointer is.
                    QEnterEvent entree(QPointF(2, 2), c.mapToGlobal(QPointF(2, 2)), c.mapToGlobal(QPointF(2, 2)));
                    QCoreApplication::sendEvent(&c, &entree);
                }
                if (etat == LectureSeule) c.SetLectureSeule(true);
                if (etat == Inactif) c.setEnabled(false);
                const bool inerte = etat == LectureSeule || etat == Inactif;
                // The order sets the priority: an inert box ignores focus and hover, and focus
                // wins over hover.
                const QColor cadre = inerte ? CouleurSurvol
                                     : etat == Focus ? CouleurAccent
                                     : etat == Survol ? MelangerCouleurs(CouleurBordure, CouleurAccent, 0.45)
                                                      : CouleurBordure;
                // The hollow colour is kept for an editable box on a card; an inert one takes the
                // card colour on either ground.
                const QColor face = !inerte && surCarte ? CouleurCreux : CouleurCarte;
                const QString quoi = QStringLiteral("%1 %2 %3").arg(theme).arg(surCarte).arg(etat);
                EXPECT_EQ(c.CouleurCadre(), cadre) << qPrintable(quoi);
                for (int index : {0, 1}) {
                    c.SetIndex(index);
                    const QImage image = c.grab().toImage();
                    // The corner pixel lies outside the rounded frame, so it shows the ground the
                    // box stands on.
                    EXPECT_TRUE(Proche(image.pixelColor(0, 0), surCarte ? CouleurCarte : CouleurFond)) << qPrintable(quoi);
                    // At x 1 the edge of the frame covers half the pixel, hence an even mix of
                    // frame and face; x 4 is fully inside.
                    EXPECT_TRUE(Proche(image.pixelColor(1, 16), MelangerCouleurs(cadre, face, 0.5))) << qPrintable(quoi);
                    EXPECT_TRUE(Proche(image.pixelColor(4, 16), face)) << qPrintable(quoi);
                    // The badge ends 40 px from the right edge; its fill just inside that end.
                    QColor fond, bord, encre;
                    CouleursDeBadge(index == 0 ? QStringLiteral("v") : QStringLiteral("o"), fond, bord, encre);
                    EXPECT_TRUE(Proche(image.pixelColor(240 - 40 - 4, 16), fond)) << qPrintable(quoi) << index;
                    // At x 190 and y 6 this falls on the top edge of the badge, where the line is
                    // thin and smoothed, hence the wider tolerance of 12.
                    EXPECT_TRUE(Proche(image.pixelColor(240 - 40 - 10, 16 - 10), bord, 12)) << qPrintable(quoi) << index;
                    // The chevron shows only while the choice can be opened.
                    bool chevron = false;
                    // Looks for a pixel that departs from the face in x 212 to 229, to the right
                    // of the badge, which ends at 200.
                    for (int y = 4; y < 28; ++y)
                        for (int x = 240 - 28; x < 240 - 10; ++x)
                            if (!Proche(image.pixelColor(x, y), face, 10)) chevron = true;
                    EXPECT_EQ(chevron, !inerte) << qPrintable(quoi);
                }
            }
    }
}

TEST_F(Choix, TexteForceEtIndice) {
    Fenetre f;
    // Builds a new control at the same place for each image, so two images can differ only by the
    // arguments. The control is destroyed on return and leaves nothing behind in the window.
    const auto image = [&](const QString& ATexte, const QString& AEtiquette, const QString& AForce, const QString& AIndice,
                           bool ASelection) {
        TkChoix c(&f);
        c.setGeometry(10, 10, 240, 32);
        c.Ajouter(QStringLiteral("x"), ATexte, AEtiquette);
        if (ASelection) c.SetIndex(0);
        c.SetTexteForce(AForce);
        c.SetIndice(AIndice);
        c.show();
        return c.grab().toImage();
    };
    // The forced text shows as a row of that text without badge would.
    EXPECT_EQ(image(QStringLiteral("Normal"), QStringLiteral("v|Actif"), QStringLiteral("Plusieurs"), QString(), true),
              image(QStringLiteral("Plusieurs"), QString(), QString(), QString(), true));
    // The same words with the badge kept must look different; otherwise the equality above would
    // not show that forcing a text removes the badge.
    EXPECT_NE(image(QStringLiteral("Plusieurs"), QStringLiteral("v|Actif"), QString(), QString(), true),
              image(QStringLiteral("Plusieurs"), QString(), QString(), QString(), true));
    // A label without its bar, or with nothing after it, is no badge.
    for (const char* sansBadge : {"v", "vActif", "v|", "|v|x"})
        EXPECT_EQ(image(QStringLiteral("Normal"), QString::fromUtf8(sansBadge), QString(), QString(), true),
                  image(QStringLiteral("Normal"), QString(), QString(), QString(), true))
            << sansBadge;
    // Nothing selected and no cue: the box holds no ink; the cue shows in its place.
    const QImage vide = image(QStringLiteral("Normal"), QString(), QString(), QString(), false);
    // The face is sampled inside the zone scanned below, which stops at x 199, short of the
    // chevron. The comparison is exact, so a single smoothed pixel of text would count as ink.
    const QColor face = vide.pixelColor(12, 16);
    int encre = 0;
    for (int y = 4; y < 28; ++y)
        for (int x = 8; x < 240 - 40; ++x)
            if (vide.pixelColor(x, y) != face) ++encre;
    EXPECT_EQ(encre, 0);
    EXPECT_NE(image(QStringLiteral("Normal"), QString(), QString(), QStringLiteral("Choisir"), false), vide);
}
