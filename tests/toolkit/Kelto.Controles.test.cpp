/*
 * Checks themed Qt controls against expected sizes, colours and events: pop-up menus, drawing
 * routines, a scroll bar, the dark title bar request, the busy overlay and the wordmark. Behaviour
 * is driven by synthetic key and mouse events or by direct calls, and appearance is read back as
 * pixels from a grabbed widget or an image painted in memory. Expected colours are shared globals,
 * so ChoisirTheme has to run before anything is built or compared. The overlay tests set the clock
 * themselves and need no waiting. Two tests prefixed DISABLED_ are run by a companion test in a
 * child process, because Qt picks its platform from the environment at start-up.
 */
#include "ControlesTests.h"

TEST_F(Controles, ReconnaissanceDesElements) {
    // Each row pairs a caption and a hint with what must be read from them. A title needs both a
    // disabled item and the exact hint "t", so "T" does not count. A badge needs a one-character
    // kind, a bar and some text: "v|", "|x" and "vv|x" give none. Only the first tab splits off
    // the shortcut, so "Coller\tCtrl+V\tbis" keeps "Ctrl+V\tbis". A single "&" is dropped, even at
    // the end, and "&&" becomes one "&".
    const struct {
        const char* Legende;
        const char* Indice;
        bool Actif;
        bool Titre;
        const char* Libelle;
        const char* Raccourci;
        const char* Badge;
        const char* Sorte;
    } cas[] = {
        {"Ouvrir", "t", true, false, "Ouvrir", "", "", ""},
        {"Section", "t", false, true, "Section", "", "", ""},
        {"Section", "T", false, false, "Section", "", "", ""},
        {"A", "v|", true, false, "A", "", "", ""},
        {"A", "|x", true, false, "A", "", "", ""},
        {"A", "vv|x", true, false, "A", "", "", ""},
        {"A", "o|Nouveau", true, false, "A", "", "Nouveau", "o"},
        {"A", "v|Actif", true, false, "A", "", "Actif", "v"},
        {"Annuler\tCtrl+Z", "", true, false, "Annuler", "Ctrl+Z", "", ""},
        {"Coller\tCtrl+V\tbis", "", true, false, "Coller", "Ctrl+V\tbis", "", ""},
        {"&Fichier && &Tout", "", true, false, "Fichier & Tout", "", "", ""},
        {"Fin&", "", true, false, "Fin", "", "", ""},
    };
    for (const auto& c : cas) {
        const TkElementMenu e = Element(QString::fromUtf8(c.Legende), QString::fromUtf8(c.Indice), c.Actif);
        // These are fresh for each row, so a kind left over from the previous badge cannot hide a
        // missing result.
        QString libelle, raccourci, sorte;
        LibelleEtRaccourci(e, libelle, raccourci);
        EXPECT_EQ(libelle, QString::fromUtf8(c.Libelle)) << c.Legende;
        EXPECT_EQ(raccourci, QString::fromUtf8(c.Raccourci)) << c.Legende;
        EXPECT_EQ(BadgeDuMenu(e, sorte), QString::fromUtf8(c.Badge)) << c.Indice;
        // Without a badge the kind must be empty too: "vv|x" may not report "vv".
        EXPECT_EQ(sorte, QString::fromUtf8(c.Sorte)) << c.Indice;
        EXPECT_EQ(EstTitreDeSection(e), c.Titre) << c.Legende << " " << c.Indice;
    }
    // A separator can be written as the caption "-" or built with Trait(); both must be
    // recognised.
    EXPECT_TRUE(Element(QStringLiteral("-")).EstSeparateur());
    EXPECT_TRUE(TkElementMenu::Trait().EstSeparateur());
}

// Exact equality works here because the expected values go through the same MelangerCouleurs as
// the result, with the same weights. Changing a weight in CouleursDeBadge means changing it here
// as well.
TEST_F(Controles, CouleursDesBadges) {
    QColor fond, bord, texte;
    CouleursDeBadge(QStringLiteral("v"), fond, bord, texte);
    EXPECT_EQ(fond, MelangerCouleurs(CouleurCarte, CouleurSucces, 0.14));
    EXPECT_EQ(bord, MelangerCouleurs(CouleurSurvol, CouleurSucces, 0.55));
    EXPECT_EQ(texte, CouleurSucces);
    CouleursDeBadge(QStringLiteral("x"), fond, bord, texte);
    EXPECT_EQ(fond, MelangerCouleurs(CouleurCarte, CouleurAttention, 0.1));
    EXPECT_EQ(bord, MelangerCouleurs(CouleurSurvol, CouleurAttention, 0.5));
    // Kind "x" blends its text with the ordinary text colour, whereas kind "v" uses its colour
    // unmixed.
    EXPECT_EQ(texte, MelangerCouleurs(CouleurAttention, CouleurTexte, 0.3));
}

namespace {
// Heights of an ordinary item, a title and a separator at the current DPI.
void VerifierHauteurs(int AOrdinaire, int ATitre, int ASeparateur) {
    TkMenu menu;
    menu.Elements = {Element(QStringLiteral("Ouvrir")), Titre(QStringLiteral("Section")), TkElementMenu::Trait()};
    // The menu is never shown here, so this call is what lays it out; the rectangles are read only
    // afterwards.
    HabillerMenu(&menu);
    EXPECT_EQ(menu.RectDe(0).height(), AOrdinaire);
    EXPECT_EQ(menu.RectDe(1).height(), ATitre);
    EXPECT_EQ(menu.RectDe(2).height(), ASeparateur);
}
}  // namespace

// These are the base heights; the 144 DPI test expects them multiplied by 1.5.
TEST_F(Controles, HauteursDesElementsA96) { VerifierHauteurs(28, 24, 9); }

// The prefix keeps this out of an ordinary run, where the screen would not have 144 DPI. The next
// test starts it in a child process with a suitable screen.
TEST_F(Controles, DISABLED_HauteursDesElementsA144) {
    QWidget principale;
    principale.show();
    PoserFenetrePrincipale(&principale);
    // 144 / 96 = 1.5, so 28 becomes 42 and 24 becomes 36; the separator's 13.5 is rounded up to
    // 14.
    VerifierHauteurs(42, 36, 14);
    // The main window is a local variable, so the registration is withdrawn before it is
    // destroyed.
    PoserFenetrePrincipale(nullptr);
}

// The offscreen screen description and the scaling switch are read when the Qt application starts,
// so they cannot be changed in this process. With Qt's own scaling off, the menu has to enlarge
// its items itself.
TEST_F(Controles, HauteursDesElementsA144SansMiseALEchelleDeQt) {
    QString sortie;
    const int code =
        RelancerTests(QStringLiteral("Controles.DISABLED_HauteursDesElementsA144"),
                      {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
                       QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                      false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    // The exit code alone is not enough: Google Test also returns 0 when the filter matches no
    // test, for example after a renaming.
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

TEST_F(Controles, ClavierDuMenu) {
    int choisi = 0;
    // Builds an action that records its tag. The tag is captured by value because the parameter is
    // gone when the action runs, while the result is captured by reference and must outlive the
    // menu.
    auto action = [&choisi](int ATag) { return [&choisi, ATag] { choisi = ATag; }; };
    QWidget fenetre;
    fenetre.show();
    TkMenu menu(&fenetre);
    TkElementMenu premier = Element(QStringLiteral("Premier"), {}, true, 1);
    premier.Action = action(1);
    TkElementMenu inactif = Element(QStringLiteral("Inactif"), {}, false, 2);
    inactif.Action = action(2);
    TkElementMenu second = Element(QStringLiteral("Second"), {}, true, 3);
    second.Action = action(3);
    TkElementMenu avecSous = Element(QStringLiteral("Plus"), {}, true, 4);
    TkElementMenu dedans = Element(QStringLiteral("Dedans"), {}, true, 5);
    dedans.Action = action(5);
    avecSous.SousMenu = {dedans};
    // The indices matter below: 0 and 4 are enabled items, 5 opens the sub-menu, and 1, 2 and 3
    // (separator, title, disabled item) can never be selected with the keys.
    menu.Elements = {premier, TkElementMenu::Trait(), Titre(QStringLiteral("Section")), inactif, second, avecSous};

    // Down, Down, Enter: the separator, the title and the disabled item are skipped.
    menu.Montrer(fenetre.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Selection(), 0);
    QTest::keyClick(&menu, Qt::Key_Down);
    // From 0 the selection jumps over 1, 2 and 3 in a single key press.
    EXPECT_EQ(menu.Selection(), 4);
    QTest::keyClick(&menu, Qt::Key_Return);
    // The action records the tag given to the item, 3, and not its index, 4.
    EXPECT_EQ(choisi, 3);
    EXPECT_FALSE(menu.isVisible());

    // Up from nothing wraps to the last item; Escape closes without an action.
    choisi = 0;
    menu.Montrer(fenetre.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(&menu, Qt::Key_Up);
    // Reopening the menu must forget the earlier selection: had 4 been kept, Up would have given
    // 0.
    EXPECT_EQ(menu.Selection(), 5);
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_EQ(choisi, 0);
    EXPECT_FALSE(menu.isVisible());

    // Right opens the sub-menu on its first item; Space there fires it and closes both.
    menu.Montrer(fenetre.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(&menu, Qt::Key_Up);
    QTest::keyClick(&menu, Qt::Key_Right);
    // The sub-menu is a menu of its own, and the following keys are sent to it directly. The
    // assertion stops the test before a null pointer is used.
    TkMenu* sous = menu.SousMenuOuvert();
    ASSERT_NE(sous, nullptr);
    EXPECT_TRUE(sous->isVisible());
    EXPECT_EQ(sous->Selection(), 0);
    // The sub-menu opens beside its parent, on the right, without covering it.
    EXPECT_GE(sous->geometry().left(), menu.geometry().right());
    QTest::keyClick(sous, Qt::Key_Left);
    // Left closes just the sub-menu. The parent keeps item 5 selected, which is why Right can
    // reopen it without another Up.
    EXPECT_EQ(menu.SousMenuOuvert(), nullptr);
    QTest::keyClick(&menu, Qt::Key_Right);
    QTest::keyClick(menu.SousMenuOuvert(), Qt::Key_Escape);
    // Escape closes one level at a time: the sub-menu goes, the parent stays visible and no action
    // runs.
    EXPECT_EQ(menu.SousMenuOuvert(), nullptr);
    EXPECT_EQ(choisi, 0);
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Right);
    QTest::keyClick(menu.SousMenuOuvert(), Qt::Key_Space);
    // Choosing in the sub-menu runs the item's own action, tag 5, and then closes the whole chain,
    // not just the inner level.
    EXPECT_EQ(choisi, 5);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(Controles, ClicEtSurvolDuMenu) {
    int choisi = 0;
    QWidget fenetre;
    fenetre.show();
    TkMenu menu(&fenetre);
    TkElementMenu a = Element(QStringLiteral("A"));
    a.Action = [&choisi] { choisi = 1; };
    TkElementMenu b = Element(QStringLiteral("B"), {}, false);
    // The disabled item has an action on purpose, so that a click wrongly let through would show
    // up as 2.
    b.Action = [&choisi] { choisi = 2; };
    menu.Elements = {a, b};
    menu.Montrer(fenetre.mapToGlobal(QPoint(0, 0)));
    // A click on a disabled item does nothing; on an enabled one it fires it.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.RectDe(1).center());
    EXPECT_EQ(choisi, 0);
    // The menu also has to stay open after the useless click, or the second click would have
    // nothing to hit.
    EXPECT_TRUE(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.RectDe(0).center());
    EXPECT_EQ(choisi, 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(Controles, SoixanteCinqElementsEnTroisColonnes) {
    TkMenu menu;
    // 65 items split into columns of 30, 30 and 5, which covers two full columns and a partial
    // one.
    for (int i = 0; i < 65; ++i) menu.Elements << Element(QStringLiteral("Élément %1").arg(i));
    HabillerMenu(&menu);
    // Integer division gives the column: items 0 to 29 are in column 0, 30 to 59 in column 1, and
    // 60 to 64 in column 2.
    for (int i = 0; i < 65; ++i) EXPECT_EQ(menu.ColonneDe(i), i / 30) << i;
    // Items 30 and 60 each start a column and must line up with the first item.
    EXPECT_EQ(menu.RectDe(30).top(), menu.RectDe(0).top());
    EXPECT_EQ(menu.RectDe(60).top(), menu.RectDe(0).top());
    EXPECT_GT(menu.RectDe(30).left(), menu.RectDe(29).right());
    EXPECT_GT(menu.RectDe(60).left(), menu.RectDe(59).right());
    EXPECT_LE(menu.RectDe(64).right(), menu.width());
    // The first column is full, so its last item sets the least height the menu must have.
    EXPECT_GE(menu.height(), menu.RectDe(29).bottom());
}

TEST_F(Controles, SurvolEtBadgesEnCouleurs) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        QWidget fenetre;
        fenetre.show();
        TkMenu menu(&fenetre);
        menu.Elements = {Element(QStringLiteral("Survolé")), Element(QStringLiteral("Nouveau"), QStringLiteral("o|Nouveau")),
                         Element(QStringLiteral("Actif"), QStringLiteral("v|Actif")),
                         Element(QStringLiteral("Inactif"), {}, false)};
        menu.Montrer(fenetre.mapToGlobal(QPoint(0, 0)));
        // The move goes through the menu's real mouse handling; the assertion after it makes sure
        // the hover took effect before any pixel is judged.
        QTest::mouseMove(&menu, menu.RectDe(0).center());
        ASSERT_EQ(menu.Selection(), 0);
        const QRect r0 = menu.RectDe(0);
        // The sample is taken 4 px in and 3 px down from the item's corner, and the same offset is
        // used for the other items, so only the fill differs.
        EXPECT_TRUE(Proche(Pixel(menu, r0.left() + 4, r0.top() + 3), CouleurSurvol)) << int(theme);
        EXPECT_TRUE(Proche(Pixel(menu, menu.RectDe(1).left() + 4, menu.RectDe(1).top() + 3), CouleurCarte)) << int(theme);
        // A disabled item under the mouse is not filled.
        QTest::mouseMove(&menu, menu.RectDe(3).center());
        EXPECT_TRUE(Proche(Pixel(menu, menu.RectDe(3).left() + 4, menu.RectDe(3).top() + 3), CouleurCarte)) << int(theme);
        // Inside each pill, just right of its left end: the badge's fill.
        for (int i : {1, 2}) {
            QColor fond, bord, texte;
            // Items 1 and 2 carry kinds "o" and "v". The expected fill is asked of
            // CouleursDeBadge, so this checks that the menu paints with the colours that function
            // returns.
            CouleursDeBadge(i == 1 ? QStringLiteral("o") : QStringLiteral("v"), fond, bord, texte);
            const QRect r = menu.RectDe(i);
            const QImage image = menu.grab().toImage();
            // The pill ends 12 px left of the item's right edge and its text 9 px
            // before that: 4 px inside its right end, on the middle line, is the fill.
            const QColor dedans = image.pixelColor(r.left() + r.width() - 12 - 4, r.top() + r.height() / 2);
            EXPECT_TRUE(Proche(dedans, fond)) << int(theme) << " " << i << " " << qPrintable(dedans.name());
        }
        menu.Fermer();
    }
}

// ---- Drawing routines ----------------------------------------------------

namespace {
// Runs a drawing routine on a white image without any widget. The format has no transparency, so
// untouched pixels read as plain white, a grey of 255.
QImage Dessin(int AW, int AH, const std::function<void(QPainter&)>& ADessin) {
    QImage image(AW, AH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    ADessin(g);
    return image;
}
}  // namespace

TEST_F(Controles, Arrondis) {
    // A radius of 0.3: a plain rectangle, its corners filled.
    const QImage plat = Dessin(40, 30, [](QPainter& g) { DessinerArrondi(g, QRectF(0, 0, 40, 30), 0.3f, Qt::black, QColor()); });
    // All four corner pixels must be fully black, as even slight rounding would lighten them.
    for (QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29)}) EXPECT_EQ(qGray(plat.pixel(p)), 0) << p.x() << "," << p.y();

    // A radius beyond half the height: half circles of the height at both ends.
    const QImage pilule = Dessin(60, 20, [](QPainter& g) { DessinerArrondi(g, QRectF(0, 0, 60, 20), 50, Qt::black, QColor()); });
    // A radius of 50 on a 20 px high shape has to be reduced to 10. The corner pixels then stay
    // white, while the middles of the ends and edges are inked.
    for (QPoint p : {QPoint(1, 1), QPoint(58, 1), QPoint(1, 18), QPoint(58, 18)}) EXPECT_EQ(qGray(pilule.pixel(p)), 255) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 10), QPoint(58, 10), QPoint(10, 0), QPoint(50, 19), QPoint(30, 10)})
        EXPECT_LT(qGray(pilule.pixel(p)), 100) << p.x() << "," << p.y();
    // Still round at 3 px from the corner along the diagonal (a circle of radius 10 leaves it white).
    EXPECT_GT(qGray(pilule.pixel(2, 2)), 200);

    // The outline is one pixel inside the rectangle's edge.
    const QImage bord = Dessin(30, 30, [](QPainter& g) { DessinerArrondi(g, QRectF(5, 5, 20, 20), 0, Qt::white, Qt::black); });
    // The rectangle spans 5 to 25, so its outermost pixel columns are 5 and 24. Column 4 must
    // remain white, which shows that the line is not centred on the edge.
    EXPECT_EQ(qGray(bord.pixel(5, 15)), 0);
    EXPECT_EQ(qGray(bord.pixel(24, 15)), 0);
    EXPECT_EQ(qGray(bord.pixel(4, 15)), 255);
    EXPECT_EQ(qGray(bord.pixel(15, 15)), 255);
}

TEST_F(Controles, TexteSurUneLigne) {
    // A long text is cut with an ellipsis: nothing is drawn beyond its rectangle.
    const QString long_ = QStringLiteral("Une désignation bien trop longue pour sa case");
    const QImage image = Dessin(200, 40, [&](QPainter& g) {
        DessinerTexte(g, long_, QStringLiteral("Segoe UI"), 13, 0, Qt::black, QRectF(0, 0, 80, 40), 0, 1);
    });
    // Inside ink is checked as well as outside ink, since a routine that drew nothing would
    // otherwise pass.
    bool encreDehors = false, encreDedans = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 160) (x >= 80 ? encreDehors : encreDedans) = true;
    EXPECT_TRUE(encreDedans);
    EXPECT_FALSE(encreDehors);

    // On a baseline: the ink ends at the baseline, and the advance is returned.
    float avance = 0;
    const QImage base = Dessin(200, 60, [&](QPainter& g) {
        avance = DessinerSurLigneDeBase(g, QStringLiteral("HHHH"), QStringLiteral("Segoe UI"), 20, 0, 0xFF000000u, 10, 40);
    });
    // The starting values mean "no ink found". A blank image leaves -1, which fails the baseline
    // check below.
    int basDeLEncre = -1, gauche = 999;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(base.pixel(x, y)) < 128) {
                basDeLEncre = std::max(basDeLEncre, y);
                gauche = std::min(gauche, x);
            }
    // The baseline is at y = 40, so the last inked row is the one just above it, 39. The letter H
    // is used because it has no descender.
    EXPECT_EQ(basDeLEncre, 39);
    EXPECT_GE(gauche, 10);
    // Four capitals at 20 px should advance by 10 to 20 px each; the wide range allows for
    // different substitute fonts.
    EXPECT_GT(avance, 40.0f);
    EXPECT_LT(avance, 80.0f);
}

// ---- Scroll bar ----------------------------------------------------------

TEST_F(Controles, AscenseurReglage) {
    QWidget controle;
    controle.resize(200, 508);  // a track of 500 px: from 4 to 504
    TkAscenseur a(&controle);
    // An arbitrary value that cannot be mistaken for a result, so the expected 0 proves that the
    // refused press wrote to it.
    int position = 77;

    a.Regler(-5, 0, -1);
    // Meaningless sizes must leave the bar unused: it refuses presses, reports position 0 and
    // paints nothing.
    EXPECT_FALSE(a.Utile());
    EXPECT_FALSE(a.Appuyer(190, 100, position));
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(Dessin(200, 508, [&](QPainter& g) { a.Dessiner(g); }).pixel(190, 100) == qRgb(255, 255, 255));

    a.Regler(10000, 100, 0);
    // The track is 14 px wide and stops 2 px before the control's right edge: 200 - 2 - 14 = 184.
    // Margins of 4 px at the top and bottom leave 508 - 8 = 500.
    EXPECT_EQ(a.Piste(), QRect(184, 4, 14, 500));
    // In proportion the thumb would be 500 x 100 / 10000 = 5 px, which is raised to the least
    // height of 28.
    EXPECT_EQ(a.Pouce().height(), 28);  // not 5
    EXPECT_EQ(a.Pouce().top(), 4);
    a.Regler(10000, 100, 9900);
    // 9900 is the last position, 10000 - 100. The thumb then travels the free 500 - 28 = 472 px
    // and ends exactly at the track's bottom, 504.
    EXPECT_EQ(a.Pouce().top() + a.Pouce().height(), 504);
    a.Regler(10000, 100, 20000);  // beyond the end: the thumb stays at the bottom
    EXPECT_EQ(a.Pouce().top() + a.Pouce().height(), 504);

    const struct {
        int Position;
        int Y;
        int Attendue;
    } appuis[] = {{30, 4, 0}, {9850, 503, 9900}, {5000, 400, 5100}, {5000, 10, 4900}};
    for (const auto& c : appuis) {
        // A press beside the thumb moves by one page of 100, kept within 0 to 9900: 30 - 100 gives
        // 0 and 9850 + 100 gives 9900. At 5000 the thumb covers about 242 to 270, so y = 400 pages
        // down and y = 10 pages up.
        a.Regler(10000, 100, c.Position);
        EXPECT_TRUE(a.Appuyer(190, c.Y, position));
        EXPECT_EQ(position, c.Attendue) << c.Position;
        // Paging does not take hold of the thumb, so later mouse moves must not drag it.
        EXPECT_FALSE(a.Saisi());
    }
    // Outside the track (left of it, or the right margin) the press is not the bar's.
    EXPECT_FALSE(a.Appuyer(183, 100, position));
    // The track covers x from 184 to 197, so 198 is already in the margin.
    EXPECT_FALSE(a.Appuyer(198, 100, position));
    EXPECT_FALSE(a.Appuyer(190, 3, position));
}

TEST_F(Controles, AscenseurGlisser) {
    QWidget controle;
    controle.resize(200, 508);
    TkAscenseur a(&controle);
    int position = -1;
    a.Regler(1000, 100, 0);
    // Dragging without a press on the thumb is refused.
    EXPECT_FALSE(a.Glisser(100, position));  // not held
    const QRect pouce = a.Pouce();          // 50 px high: 500 x 100 / 1000
    EXPECT_EQ(pouce.height(), 50);
    // The press is 10 px below the thumb's top. That offset must be kept during the drag, so the
    // position stays 0 and the thumb does not jump under the pointer.
    ASSERT_TRUE(a.Appuyer(190, pouce.top() + 10, position));
    EXPECT_TRUE(a.Saisi());
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(a.Glisser(pouce.top() + 10 + 225, position));  // half of the free 450 px
    // The thumb has 500 - 50 = 450 px to travel for 1000 - 100 = 900 positions, so 225 px are
    // worth 450.
    EXPECT_EQ(position, 450);
    EXPECT_TRUE(a.Glisser(2000, position));
    // Far outside the control the drag still counts and stops at the ends, 900 below and 0 above.
    EXPECT_EQ(position, 900);
    EXPECT_TRUE(a.Glisser(-2000, position));
    EXPECT_EQ(position, 0);
    a.Relacher();
    EXPECT_FALSE(a.Saisi());

    // A track shorter than the least thumb: the thumb fills it and dragging changes nothing.
    controle.resize(200, 30);
    a.Regler(1000, 100, 300);
    // The track is 30 - 8 = 22 px high, less than the least thumb of 28. The thumb has no free
    // travel, so the drag must not divide by it and keeps position 300.
    EXPECT_EQ(a.Pouce().height(), a.Piste().height());
    ASSERT_TRUE(a.Appuyer(190, 10, position));
    EXPECT_TRUE(a.Saisi());
    EXPECT_TRUE(a.Glisser(25, position));
    EXPECT_EQ(position, 300);
}

TEST_F(Controles, AscenseurCouleurs) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        QWidget controle;
        controle.resize(100, 208);
        TkAscenseur a(&controle);
        a.Regler(1000, 100, 0);  // thumb from 4 to 24 -> at least 28: 4..32
        auto peindre = [&] {
            return Dessin(100, 208, [&](QPainter& g) {
                g.fillRect(0, 0, 100, 208, CouleurCarte);
                a.Dessiner(g);
            });
        };
        // At rest: a 4 px thumb ending 2 px left of the track's right (98): x 92..96.
        QImage image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(94, 15), CouleurBordure)) << int(theme);
        EXPECT_TRUE(Proche(image.pixelColor(94, 100), CouleurCarte)) << int(theme);
        // x = 89 is left of the resting thumb but inside the wider hovered one, so this tells the
        // two states apart.
        EXPECT_TRUE(Proche(image.pixelColor(89, 15), CouleurCarte)) << int(theme);
        // Hovered: an 8 px thumb (88..96) over a rail (86..98).
        EXPECT_TRUE(a.Survoler(94, 100));
        // Survoler reports whether the look changed. The pointer is still over the bar, so the
        // second call returns false and no repaint is needed.
        EXPECT_FALSE(a.Survoler(94, 101));
        image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(90, 15), MelangerCouleurs(CouleurBordure, CouleurTexte3, 0.45))) << int(theme);
        // y = 100 is well below the thumb, which ends at 32, so this pixel shows the rail alone.
        EXPECT_TRUE(Proche(image.pixelColor(92, 100), MelangerCouleurs(CouleurCarte, CouleurSurvol, 0.6))) << int(theme);
        // Held: the accent colour.
        int position = 0;
        ASSERT_TRUE(a.Appuyer(94, 15, position));
        image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(90, 15), CouleurAccent)) << int(theme);
        a.Relacher();
        // Leaving the bar is a change again, hence true, and the rail must vanish from the next
        // drawing.
        EXPECT_TRUE(a.Survoler(10, 10));
        image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(92, 100), CouleurCarte)) << int(theme);
    }
}

// ---- Title bar -----------------------------------------------------------

TEST_F(Controles, BarreSombreSansX11NeFaitRien) {
    QWidget fenetre;
    fenetre.show();
    // Both calls only have to return without harm, with a real window and with none.
    DemanderBarreSombre(&fenetre, true);
    DemanderBarreSombre(nullptr, true);
    // The window handle exists because the window was shown first. Without X11 the property cannot
    // be set, and the function says so by returning false.
    EXPECT_FALSE(PoserVarianteDeBarre(fenetre.windowHandle()->winId(), true));
}

namespace {
// Reads the property back through an outside program, so the check does not rely on the code that
// wrote it. If xprop cannot run, the result is empty and the comparisons fail.
QString Variante(QWidget& AFenetre) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(AFenetre.windowHandle()->winId()),
                                          QStringLiteral("_GTK_THEME_VARIANT")});
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}
}  // namespace

TEST_F(Controles, DISABLED_EnfantBarreSombreSousX11) {
    // On another platform the window's number would mean nothing to xprop, so the test stops here
    // at once.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget fenetre;
    fenetre.show();
    DemanderBarreSombre(&fenetre, true);
    EXPECT_EQ(Variante(fenetre), QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\""));
    DemanderBarreSombre(&fenetre, false);
    // Turning the dark bar off writes "light" over the old value; the property is not removed.
    EXPECT_EQ(Variante(fenetre), QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"light\""));
}

TEST_F(Controles, BarreSombreSousX11) {
    // A missing tool fails the test, with the package to install, and does not skip it silently.
    ASSERT_TRUE(ProgrammeDisponible(QStringLiteral("xvfb-run"))) << "xvfb-run manque : installez le paquet xvfb.";
    ASSERT_TRUE(ProgrammeDisponible(QStringLiteral("xprop"))) << "xprop manque : installez le paquet x11-utils.";
    QString sortie;
    // The X server's client libraries that Qt's xcb plugin loads and unloads leave allocations the leak checker
    // cannot even name (an unloaded module): what this child checks is the window's property, not them.
    const int code = RelancerTests(QStringLiteral("Controles.DISABLED_EnfantBarreSombreSousX11"),
                                   {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0")}, true, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

// ---- Busy overlay -------------------------------------------------------------
namespace {
// The monotonic clock set by the test, restored at the end.
struct TkCompteurPose {
    quint64 Ms = 0;
    // The clock reads Ms through this object, so assigning Ms moves time for the code under test.
    // The object must stay in place while it is installed: a copy would have its own Ms, which
    // nobody reads.
    TkCompteurPose() { PoserCompteur([this] { return Ms; }); }
    // Needed because the installed function holds a pointer to this object, which would dangle
    // once the test ends.
    ~TkCompteurPose() { PoserCompteur(nullptr); }
};
}  // namespace

TEST_F(Controles, ActiviteSecondesApresTrois) {
    TkCompteurPose horloge;
    // A start other than 0 makes sure the overlay shows the difference from its start and not the
    // clock itself.
    horloge.Ms = 50000;
    QWidget parent;
    TkActivite a(&parent);
    a.setGeometry(0, 0, 400, 300);
    a.Demarrer(QStringLiteral("Recherche dans l'annuaire des entreprises…"));
    const struct {
        quint64 Ecoule;
        QString Texte;
    } cas[] = {
        {0, QStringLiteral("Recherche dans l'annuaire des entreprises…")},
        {2999, QStringLiteral("Recherche dans l'annuaire des entreprises…")},
        {3000, QStringLiteral("Recherche dans l'annuaire des entreprises…  ·  3 s")},
        {61500, QStringLiteral("Recherche dans l'annuaire des entreprises…  ·  61 s")},
    };
    for (const auto& c : cas) {
        horloge.Ms = 50000 + c.Ecoule;
        // The count appears from 3000 ms on, in whole seconds rounded down: 2999 shows nothing and
        // 61500 gives 61 s, with no change to minutes.
        EXPECT_EQ(a.Disposition().Texte, c.Texte) << c.Ecoule;
    }
    // A second start replaces the text and counts again from 0.
    a.Demarrer(QStringLiteral("Envoi"));
    // The clock now stands at 111500 and the new start is taken from there, so the earlier 61 s
    // are gone.
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi"));
    horloge.Ms += 2900;
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi"));
    horloge.Ms += 100;
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi  ·  3 s"));
    // A clock read before the start counts as no time at all.
    horloge.Ms = 0;
    // The start is at 111500 and the clock at 0. Both are unsigned, so a plain subtraction would
    // wrap round to a huge number of seconds.
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi"));
}

TEST_F(Controles, ActiviteGeometrie) {
    TkCompteurPose horloge;
    const struct {
        int L, H;
        QRectF Barre, Texte;
    } cas[] = {
        {300, 240, QRectF(20, 120, 260, 6), QRectF(0, 86, 300, 24)},
        {1000, 240, QRectF(320, 120, 360, 6), QRectF(0, 86, 1000, 24)},
        {1000, 600, QRectF(320, 120, 360, 6), QRectF(0, 86, 1000, 24)},
        {300, 100, QRectF(20, 50, 260, 6), QRectF(0, 16, 300, 24)},
    };
    for (const auto& c : cas) {
        QWidget parent;
        TkActivite a(&parent);
        a.resize(c.L, c.H);
        a.Demarrer(QStringLiteral("Calcul"));
        const TkDispositionActivite d = a.Disposition();
        // The bar leaves 20 px on each side and is at most 360 px wide: 300 gives 260, and 1000
        // gives 360 starting at (1000 - 360) / 2 = 320. Its top is half the height but no lower
        // than 120, so heights 240 and 600 agree and 100 gives 50.
        EXPECT_EQ(d.Barre, c.Barre) << c.L << "×" << c.H;
        // The text zone takes the full width and starts 34 px above the bar: 120 - 34 = 86 and 50
        // - 34 = 16.
        EXPECT_EQ(d.ZoneTexte, c.Texte) << c.L << "×" << c.H;
        // The moving segment is 28 % of the bar: 72.8 px of 260, or 100.8 px of 360.
        EXPECT_DOUBLE_EQ(d.Segment.width(), 0.28 * c.Barre.width());
    }
}

TEST_F(Controles, ActiviteSegmentVaEtVient) {
    for (quint8 theme = 0; theme < 3; ++theme) {
        ChoisirTheme(theme);
        TkCompteurPose horloge;
        QWidget parent;
        parent.resize(300, 240);
        TkActivite a(&parent);
        a.setGeometry(0, 0, 300, 240);
        a.Demarrer(QStringLiteral("Calcul"));
        const struct {
            quint64 Ms;
            bool AGauche, ADroite;
        } cas[] = {{0, true, false}, {800, false, true}, {1600, true, false}, {400, false, false}};
        for (const auto& c : cas) {
            // The clock started at 0, so this is the elapsed time. The segment goes across in 800
            // ms and is back at 1600. Going from 1600 back to 400 also shows that its place
            // depends on the time and not on the number of repaints.
            horloge.Ms = c.Ms;
            const QImage image = a.grab().toImage();
            // Bar from 20 to 280, rows 120 to 126.
            EXPECT_EQ(Proche(image.pixelColor(22, 123), CouleurAccent), c.AGauche) << int(theme) << " " << c.Ms;
            EXPECT_EQ(Proche(image.pixelColor(277, 123), CouleurAccent), c.ADroite) << int(theme) << " " << c.Ms;
            // Row 114 lies between the text zone, which ends at 110, and the bar, which starts at
            // 120, so it shows the plain background.
            EXPECT_TRUE(Proche(image.pixelColor(150, 114), CouleurFond)) << int(theme);
            if (!c.AGauche) {
                EXPECT_TRUE(Proche(image.pixelColor(22, 123), CouleurSurvol)) << int(theme) << " " << c.Ms;
            }
            if (!c.ADroite) {
                EXPECT_TRUE(Proche(image.pixelColor(277, 123), CouleurSurvol)) << int(theme) << " " << c.Ms;
            }
        }
        // The background of its own, when given.
        a.SetFond(CouleurPanneau);
        EXPECT_TRUE(Proche(a.grab().toImage().pixelColor(5, 5), CouleurPanneau));
    }
}

TEST_F(Controles, ActiviteDemarrerEtArreter) {
    QWidget parent;
    auto* devant = new QWidget(&parent);
    // The overlay is on the stack and declared after its parent, so it is destroyed first and the
    // parent does not try to delete it. The two siblings are on the heap and belong to the parent.
    TkActivite a(&parent);
    auto* apres = new QWidget(&parent);
    parent.show();
    // Stopped before any start: hidden, nothing more.
    a.show();
    a.Arreter();
    EXPECT_TRUE(a.isHidden());
    // The timer is created by the first start, so a stop before that has to cope with having none.
    EXPECT_EQ(a.Minuteur(), nullptr);

    a.Demarrer(QStringLiteral("Calcul"));
    EXPECT_FALSE(a.isHidden());
    ASSERT_NE(a.Minuteur(), nullptr);
    EXPECT_TRUE(a.Minuteur()->isActive());
    EXPECT_EQ(a.Minuteur()->interval(), 30);
    // Qt keeps children in stacking order, the front one last. The sibling created after the
    // overlay was last until now, so the start must have raised the overlay.
    EXPECT_EQ(parent.children().last(), &a);  // in front of its siblings
    QTimer* minuteur = a.Minuteur();
    a.Arreter();
    EXPECT_TRUE(a.isHidden());
    EXPECT_FALSE(minuteur->isActive());
    a.Demarrer(QStringLiteral("Calcul"));
    // A restart reuses the same timer; a new one at each start would leave the old ones piling up.
    EXPECT_EQ(a.Minuteur(), minuteur);
    EXPECT_TRUE(minuteur->isActive());
    (void)devant;
    (void)apres;
}

// ---- Wordmark --------------------------------------------------------------------

TEST_F(Controles, LogoPolicesDeSecours) {
    const TkLogo logo;
    // The fallback can only be checked where the preferred fonts are absent, so the expectation
    // depends on what the machine has installed.
    if (!FamilleInstallee(QStringLiteral("Bradley Hand ITC")) && !FamilleInstallee(QStringLiteral("Segoe Script"))) {
        EXPECT_EQ(logo.PoliceInitiale(), QStringLiteral("Dancing Script"));
    }
    if (!FamilleInstallee(QStringLiteral("Century Gothic"))) {
        EXPECT_EQ(logo.PoliceNom(), QStringLiteral("URW Gothic"));
    }
    // Whichever family was chosen, it must exist, or Qt would quietly substitute another font.
    EXPECT_TRUE(FamilleInstallee(logo.PoliceInitiale())) << logo.PoliceInitiale().toStdString();
    EXPECT_TRUE(FamilleInstallee(logo.PoliceNom())) << logo.PoliceNom().toStdString();
}

namespace {
// The rightmost column holding a pixel darker than the white background; -1 for none.
int DerniereColonneEncree(const QImage& AImage) {
    // The threshold of 200 ignores the faintest smoothed edge pixels. Scanning from the right lets
    // the first hit be the answer.
    for (int x = AImage.width() - 1; x >= 0; --x)
        for (int y = 0; y < AImage.height(); ++y)
            if (qGray(AImage.pixel(x, y)) < 200) return x;
    return -1;
}
}  // namespace

TEST_F(Controles, LogoSansSuiteSArreteAuNom) {
    const float corps = 40;
    // Draws the wordmark on a fresh white image and hands back, through AFin, the x where the
    // drawing ended. A new TkLogo each time keeps one drawing's measurements from reaching the
    // next.
    const auto dessiner = [&](const QString& ASuite, float& AFin) {
        QImage image(700, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter g(&image);
        g.setRenderHint(QPainter::TextAntialiasing);
        TkLogo logo;
        AFin = logo.Dessiner(g, 20, 110, corps, ASuite, QColor(0, 0, 0), QColor(0x40, 0x40, 0x40));
        EXPECT_EQ(logo.CorpsMesure(), corps);
        // The suffix may be shifted by at most a fifth of the size, 8 px at 40, in either
        // direction.
        EXPECT_LE(std::abs(logo.DecalageSuite()), 0.2f * corps);
        return image;
    };
    float finNom = 0, finSuite = 0;
    const QImage nom = dessiner(QString(), finNom);
    const QImage suite = dessiner(QStringLiteral("Ledra"), finSuite);
    // The name ends where its last letter's ink ends, give or take its side bearing.
    EXPECT_NEAR(DerniereColonneEncree(nom), finNom, 6);
    // The suffix must add a gap of more than 0.3 x 40 = 12 px plus at least one body size, 40, so
    // the second end lies more than 52 px further right.
    EXPECT_GT(finSuite, finNom + 0.3f * corps + corps);
    EXPECT_NEAR(DerniereColonneEncree(suite), finSuite, 6);
    // Up to the end of the name both drawings are the same.
    EXPECT_EQ(nom.copy(0, 0, static_cast<int>(finNom), 160), suite.copy(0, 0, static_cast<int>(finNom), 160));
}
