/*
 * Checks a sheet view in a real shown window: the text of a cell, column widths, the cell under a
 * point, and how wheel and clicks scroll. Tests build a small TkFeuille, hand it over with
 * Montrer, add page images with DonnerPages when the page mode is wanted, then send events and
 * read back state or grabbed pixels. Expected positions are worked out by hand: the grid has a
 * 44-pixel gutter, a 26-pixel header and 24-pixel rows; pages have a 10-pixel margin and 12 pixels
 * between them. They hold only for the view size and 96 ppi checked by the fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include "../reading/FeuillesExemple.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "Kelto.VueFeuille.h"
#include "OutilsTests.h"
#include "PdfsTests.h"
#include "PeinturesTests.h"

using namespace feuilles;

namespace {
// googletest prints a std::string as readable text when a comparison fails.
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// A shown view of 634 x 400: pages 600 units wide are drawn at a factor of 1.
struct Vue : ::testing::Test {
    TkVueFeuille V;
    void SetUp() override {
        // Colours are shared by the whole program, so this undoes the theme another test may have
        // chosen.
        ChoisirTheme(0);
        V.setGeometry(0, 0, 634, 400);
        V.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&V));
        // Widths and positions below are in pixels at 96 ppi. A fatal failure here keeps the test
        // body from running.
        ASSERT_EQ(PpiDe(&V), 96);
    }
    // AAngle is in Qt's wheel units, 120 for one notch, and negative moves forward in the sheet.
    // ACote puts the angle on the horizontal axis, as a tilting wheel does.
    void Tourner(int AAngle, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier, bool ACote = false) {
        const QPointF p(300, 200);
        QWheelEvent e(p, V.mapToGlobal(p), QPoint(), ACote ? QPoint(AAngle, 0) : QPoint(0, AAngle), Qt::NoButton,
                      AModificateurs, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so callers can check the new position on the next line.
        QCoreApplication::sendEvent(&V, &e);
    }
};

// AZone gives left, top, right and bottom in page units, not pixels. APage counts from 0.
TkCellule Posee(int ALigne, int AColonne, TkZone AZone, int APage = 0) {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = QStringLiteral("x");
    c.Page = APage;
    c.Zone = AZone;
    return c;
}

QByteArray Png(int ALargeur, int AHauteur) {
    QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
    image.fill(Qt::white);
    return Encoder(image, "PNG");
}

// Cell positions follow ALargeur and AHauteur, not the pixel size of the image, so tests can use
// tiny pictures: 300 x 400 pixels still stand for a page of 600 x 800.
TkPageDoc Page(const QByteArray& AImage, double ALargeur = 600, double AHauteur = 800) {
    TkPageDoc p;
    p.Largeur = ALargeur;
    p.Hauteur = AHauteur;
    p.Image = AImage;
    return p;
}

QString Journal() {
    QString tout;
    // Joining every log file spares the tests from knowing the name of the current one.
    QDirIterator it(DossierJournal(), {QStringLiteral("*.log")}, QDir::Files);
    while (it.hasNext()) tout += QString::fromUtf8(LireOctets(it.next()));
    return tout;
}
}  // namespace

TEST(VueFeuilleSeule, TexteDeCellule) {
    const struct {
        const char* Texte;
        bool Nombre;
        double Valeur;
        const char* Attendu;
    } cas[] = {{"abc", false, 0, "abc"},
               {"", true, 1234, "1\u00a0234"},
               {"1234", true, 1234, "1\u00a0234"},
               {"", true, 1234.5, "1\u00a0234,50"},
               {"", true, 0.12345, "0,1235"},
               {"12 %", true, 0.12, "12 %"},
               {"45 €", true, 45, "45 €"},
               {"1\u00a0000", true, 1000, "1\u00a0000"}};
    for (const auto& c : cas) {
        TkCellule cellule;
        cellule.Texte = QString::fromUtf8(c.Texte);
        cellule.EstNombre = c.Nombre;
        cellule.Nombre = c.Valeur;
        EXPECT_EQ(S(TkVueFeuille::TexteDeCellule(cellule)), c.Attendu) << c.Texte << " " << c.Valeur;
    }
}

TEST_F(Vue, LargeursDesColonnes) {
    TkFeuille f;
    f.NbLignes = 20;
    f.NbColonnes = 5;
    // B: nothing; C: long texts; D: short texts and one of 12 characters; E: hidden.
    Texte(f, 1, 1, QStringLiteral("Réf"));
    for (int n = 1; n <= 10; ++n) {
        Texte(f, n, 3, QString(60, u'x'));
        Texte(f, n, 4, n == 5 ? QStringLiteral("douze lettre") : QStringLiteral("abc"));
        Texte(f, n, 5, QString(40, u'y'));
    }
    f.CacherColonne(5);
    V.Montrer(&f);
    // Index 0 is unused, as columns count from 1. Widths have a floor of 46 (3 x 6.6 + 14 = 33.8
    // for A, nothing for B) and a cap of 250 (60 x 6.6 + 14 = 410 for C). One longer text among
    // ten is enough to widen D, and a hidden column keeps 12 whatever it holds.
    const QList<int> attendu = {0, 46, 46, 250, 93, 12};  // 12 x 6.6 + 14 = 93.2
    EXPECT_EQ(V.Largeurs(), attendu);
    // Grid mode: the hit test walks those widths from the gutter.
    int l = 0, c = 0;
    // x is 10 pixels into C, after the gutter, A and B; y is 3 pixels into the second row.
    EXPECT_TRUE(V.CelluleEn(44 + 46 + 46 + 10, 26 + 24 + 3, l, c));
    EXPECT_EQ(std::pair(l, c), std::pair(2, 3));
}

TEST_F(Vue, MontrerPartAuDessusDeLaPremiereLigneEtRemetLesMarques) {
    TkFeuille f;
    f.NbLignes = 80;
    f.NbColonnes = 30;
    Texte(f, 3, 1, QStringLiteral(" "));  // placed but blank: no content
    for (int n = 10; n <= 80; ++n)
        for (int c = 1; c <= 30; ++c) Texte(f, n, c, QString(30, u'a'));
    V.Montrer(&f);
    // Row 10 is the first with real content, and the view starts one row above it.
    EXPECT_EQ(V.Premiere(), 9);
    V.Marquer(10, 2, Qt::red);
    V.MarquerEnTete(10, 10);
    Tourner(-120, Qt::ShiftModifier);
    ASSERT_EQ(V.DecalageX(), 80);
    ASSERT_TRUE(V.Marque(10, 2).isValid());
    // Showing the same sheet again must still reset the sideways offset, the marks and the first
    // row.
    V.Montrer(&f);
    EXPECT_EQ(V.DecalageX(), 0);
    EXPECT_FALSE(V.Marque(10, 2).isValid());
    EXPECT_EQ(V.Premiere(), 9);
}

TEST_F(Vue, SansFeuilleLeFondEtLeCadre) {
    ChoisirTheme(1);
    const QImage image = V.grab().toImage();
    EXPECT_TRUE(CouleursProches(image.pixelColor(317, 200), CouleurFond, 2));
    EXPECT_TRUE(CouleursProches(image.pixelColor(0, 200), CouleurBordure, 40));
    EXPECT_TRUE(CouleursProches(image.pixelColor(633, 200), CouleurBordure, 40));
    EXPECT_TRUE(CouleursProches(image.pixelColor(317, 0), CouleurBordure, 40));
    // The rounded corner leaves the background outside the frame.
    EXPECT_TRUE(CouleursProches(image.pixelColor(0, 0), CouleurFond, 2));
    // Without a sheet the wheel is not taken.
    const QPointF p(300, 200);
    // Built by hand rather than with Tourner, because the accepted flag has to be read after
    // delivery.
    QWheelEvent e(p, V.mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&V, &e);
    EXPECT_FALSE(e.isAccepted());
}

TEST_F(Vue, DonnerPages) {
    TkFeuille f;
    f.NbLignes = 1;
    f.NbColonnes = 1;
    f.Poser(Posee(1, 1, {10, 10, 50, 20}));
    V.Montrer(&f);

    // Images wider than 1400 pixels are reduced to that width, keeping proportions: 3508 x 1400 /
    // 2480 = 1980.3, so 1980. The 900-pixel one is left alone.
    V.DonnerPages({Page(Png(2480, 3508)), Page(Png(900, 1200))});
    ASSERT_EQ(V.Pages().size(), 2);
    EXPECT_EQ(V.Pages()[0].size(), QSize(1400, 1980));
    EXPECT_EQ(V.Pages()[1].size(), QSize(900, 1200));
    EXPECT_TRUE(V.EnPages());

    const QByteArray bon = Png(300, 400);
    // One page without an image drops all of them, even the good ones, and the view returns to the
    // grid.
    V.DonnerPages({Page(bon), Page(QByteArray()), Page(bon)});
    EXPECT_TRUE(V.Pages().isEmpty());
    EXPECT_FALSE(V.EnPages());

    // Here the second page has bytes, but they do not decode. The result is the same, and the log
    // names the page counting from 1.
    V.DonnerPages({Page(bon), Page(QByteArray("\x89PNG\r\n\x1a\n") + " pas une image"), Page(bon)});
    EXPECT_TRUE(V.Pages().isEmpty());
    EXPECT_FALSE(V.EnPages());
    EXPECT_TRUE(Journal().contains(QStringLiteral("l'image de la page 2 ne se décode pas"))) << S(Journal());
    // The grid then shows: column letters in the header band.
    const QImage image = V.grab().toImage();
    // The rectangle lies in the header over column A, which starts at x 44 and is 46 wide. Ink
    // unlike this blend of background and border means a letter is drawn there.
    EXPECT_FALSE(CouleursProches(Encre(image, QRect(44, 2, 46, 22), false), MelangerCouleurs(CouleurFond, CouleurBordure, 0.55), 30));
}

TEST_F(Vue, CelluleEnSurLesPages) {
    TkFeuille f;
    f.NbLignes = 6;
    f.NbColonnes = 3;
    f.Poser(Posee(1, 1, {100, 100, 300, 140}));  // large
    f.Poser(Posee(2, 1, {120, 110, 180, 130}));  // inside the large one, smaller
    f.Poser(Posee(3, 2, {400, 300, 450, 320}));  // same zone as row 4 and as column 3
    f.Poser(Posee(4, 1, {400, 300, 450, 320}));
    f.Poser(Posee(3, 3, {400, 300, 450, 320}));
    f.Poser(Posee(5, 1, {100, 500, 200, 520}, 1));  // no such page
    f.Poser(Posee(6, 1, {}));                       // no zone
    f.Poser(Posee(6, 2, {0, 200, 620, 300}));      // reaches under the scroll bar
    V.DonnerPages({Page(Png(300, 400))});
    V.Montrer(&f);
    ASSERT_TRUE(V.EnPages());
    // The page starts at 10, 10 and the outline goes 2 pixels beyond the zone on each side: 100 +
    // 10 - 2 = 108, and 200 + 4 = 204 wide.
    EXPECT_EQ(V.RectDeCellule(f.Cellule(1, 1)), QRectF(108, 108, 204, 44));

    const struct {
        int X, Y, Ligne, Colonne;
    } cas[] = {
        {160, 130, 2, 1},  // the smaller of two overlapping zones
        {250, 130, 1, 1},  // only the large one
        {106, 106, 1, 1},  // 2 device pixels around the outline still hit
        {105, 105, 0, 0},
        {430, 320, 3, 2},  // equal areas: the first row, then the leftmost cell
        {150, 520, 0, 0},  // the zone of a page not held
        {5, 5, 0, 0},      // an empty zone is nowhere
    };
    for (const auto& c : cas) {
        // Starting from -1 shows that a miss writes 0 to both, rather than leaving them untouched.
        int l = -1, col = -1;
        const bool trouve = V.CelluleEn(c.X, c.Y, l, col);
        EXPECT_EQ(trouve, c.Ligne > 0) << c.X << "," << c.Y;
        EXPECT_EQ(std::pair(l, col), std::pair(c.Ligne, c.Colonne)) << c.X << "," << c.Y;
    }
    // A cell that cannot be placed gets an empty rectangle far outside the view.
    EXPECT_EQ(V.RectDeCellule(f.Cellule(5, 1)), QRectF(-1000, -1000, 0, 0));
    EXPECT_EQ(V.RectDeCellule(f.Cellule(6, 1)), QRectF(-1000, -1000, 0, 0));

    QList<std::pair<int, int>> clics;
    V.OnCellule = [&](QWidget*, int l, int c) { clics.append({l, c}); };
    QTest::mouseClick(&V, Qt::LeftButton, Qt::NoModifier, QPoint(160, 130));
    // This point hits cell 1, 1, yet the right button must report nothing.
    QTest::mouseClick(&V, Qt::RightButton, Qt::NoModifier, QPoint(250, 130));
    // The scroll bar (content 820 high in a view of 400) takes its clicks.
    ASSERT_TRUE(V.Ascenseur().Utile());
    // The point is also inside the zone of cell 6, 2, which spans x 10 to 630 and y 210 to 310, so
    // only the priority of the scroll bar keeps the click from being reported.
    QTest::mouseClick(&V, Qt::LeftButton, Qt::NoModifier, QPoint(625, 260));
    EXPECT_EQ(clics, (QList<std::pair<int, int>>{{2, 1}}));
    EXPECT_GT(V.DefilY(), 0);
    // Rows and columns of 0 or less carry no mark.
    V.Marquer(0, 1, Qt::red);
    V.Marquer(1, -1, Qt::red);
    EXPECT_FALSE(V.Marque(0, 1).isValid());
    EXPECT_FALSE(V.Marque(1, -1).isValid());
}

TEST_F(Vue, CelluleEnSurLaGrille) {
    TkFeuille f;
    f.NbLignes = 40;
    f.NbColonnes = 3;
    for (int n = 1; n <= 40; ++n) Texte(f, n, 1, QStringLiteral("abc"));
    V.Montrer(&f);
    // In order: the first cell; a point exactly on a border, which belongs to the next row and
    // column; the gutter; the header; just past the third column (3 x 46 = 138); and row 16, of
    // which only 14 pixels show but which can still be hit.
    const struct {
        int X, Y, Ligne, Colonne;
    } cas[] = {{50, 30, 1, 1},    {44 + 46, 26 + 24 * 3, 4, 2}, {43, 30, 0, 0}, {50, 25, 0, 0},
               {44 + 138, 30, 0, 0}, {50, 26 + 24 * 15 + 1, 16, 1}};
    for (const auto& c : cas) {
        int l = -1, col = -1;
        EXPECT_EQ(V.CelluleEn(c.X, c.Y, l, col), c.Ligne > 0) << c.X << "," << c.Y;
        EXPECT_EQ(std::pair(l, col), std::pair(c.Ligne, c.Colonne)) << c.X << "," << c.Y;
    }
    // Rows past the last one are nothing.
    TkFeuille courte;
    courte.NbLignes = 2;
    courte.NbColonnes = 1;
    Texte(courte, 1, 1, QStringLiteral("a"));
    V.Montrer(&courte);
    int l = 0, c = 0;
    EXPECT_FALSE(V.CelluleEn(50, 26 + 24 * 2 + 2, l, c));

    // A click on the scroll bar moves the grid and reports nothing.
    V.Montrer(&f);
    int clics = 0;
    V.OnCellule = [&](QWidget*, int, int) { ++clics; };
    QTest::mouseClick(&V, Qt::LeftButton, Qt::NoModifier, QPoint(625, 380));
    EXPECT_EQ(clics, 0);
    EXPECT_GT(V.Premiere(), 1);
    QTest::mouseClick(&V, Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
    EXPECT_EQ(clics, 1);
}

TEST_F(Vue, LaCaseSurvoleeNeSeDessineQuEnDesignation) {
    TkFeuille f;
    f.NbLignes = 10;
    f.NbColonnes = 3;
    Texte(f, 1, 1, QStringLiteral("a"));
    V.Montrer(&f);
    const QPoint centre(44 + 46 + 23, 26 + 24 * 2 + 12);  // B3, empty
    QTest::mouseMove(&V, centre);
    // The hovered cell is tracked outside designation mode too; only its tint depends on the mode,
    // so no second mouse move is needed after SetDesigner.
    ASSERT_EQ(std::pair(V.SurvolL(), V.SurvolC()), std::pair(3, 2));
    EXPECT_TRUE(CouleursProches(V.grab().toImage().pixelColor(centre), CouleurFond, 2));
    V.SetDesigner(true);
    EXPECT_EQ(V.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(CouleursProches(V.grab().toImage().pixelColor(centre), MelangerCouleurs(CouleurFond, CouleurAccent, 0.22), 3));
    // A marked cell is tinted by its mark in every mode.
    V.SetDesigner(false);
    V.Marquer(4, 2, QColor(0xF97316));
    EXPECT_TRUE(CouleursProches(V.grab().toImage().pixelColor(centre + QPoint(0, 24)),
                                MelangerCouleurs(CouleurFond, QColor(0xF97316), 0.3), 3));
}

TEST_F(Vue, Molette) {
    TkFeuille f;
    f.NbLignes = 100;
    f.NbColonnes = 20;
    for (int n = 1; n <= 100; ++n)
        for (int c = 1; c <= 20; ++c) Texte(f, n, c, QString(60, u'z'));
    V.Montrer(&f);
    // (400 - 26) / 24 gives 15 full rows, so the last possible first row is 100 - 15 + 1 = 86.
    ASSERT_EQ(V.RangeesVisibles(), 15);
    // Each case starts where the previous one stopped, so their order matters. A notch moves 3
    // rows, or 80 pixels sideways with Shift, and both stop at the ends: 20 columns of 250 make
    // 5000, less the 570 pixels visible, so 4430 at most.
    const struct {
        int Angle;
        bool Shift;
        int Premiere, DecalageX;
    } cas[] = {{-120, false, 4, 0},     {-240, false, 10, 0},    {1200, false, 1, 0}, {-12000, false, 86, 0},
               {-120, true, 86, 80},    {120, true, 86, 0},      {240, true, 86, 0},  {-120000, true, 86, 5000 - (634 - 64)}};
    for (const auto& c : cas) {
        Tourner(c.Angle, c.Shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(V.Premiere(), c.Premiere) << c.Angle << " " << c.Shift;
        EXPECT_EQ(V.DecalageX(), c.DecalageX) << c.Angle << " " << c.Shift;
    }
    // The sideways wheel, without Shift.
    Tourner(120, Qt::NoModifier, true);
    EXPECT_EQ(V.DecalageX(), 5000 - (634 - 64) - 80);

    // Pages: 90 pixels a notch, within the content.
    TkFeuille p;
    p.NbLignes = 1;
    p.NbColonnes = 1;
    p.Poser(Posee(1, 1, {10, 10, 50, 20}));
    V.DonnerPages({Page(Png(60, 80)), Page(Png(60, 80))});
    V.Montrer(&p);
    // 10 above, two pages of 800 with 12 between them, and 10 below: 1632.
    ASSERT_EQ(V.HauteurContenu(), 10 + 2 * (800 + 12) - 2);
    Tourner(-120);
    EXPECT_EQ(V.DefilY(), 90);
    // On pages Shift does not turn the wheel sideways: the view goes down another 90.
    Tourner(-120, Qt::ShiftModifier);
    EXPECT_EQ(V.DefilY(), 180);
    // Three notches would go back 270 from 180, so the position stops at 0.
    Tourner(360);
    EXPECT_EQ(V.DefilY(), 0);
    Tourner(-12000);
    EXPECT_EQ(V.DefilY(), 1632 - 400);
}
