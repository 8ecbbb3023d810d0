/*
 * Checks the page base class through what it paints and which hooks it calls. Small pages derived
 * from TkPage are rendered with grab() or shown, and their pixels are compared with the theme's
 * global colours. Coloured markers show where the base puts the content, while counters and a
 * journal record its calls. A second page records the change notices of form controls. The 144-DPI
 * case is run by its companion test in a child process.
 */
#include "Kelto.Page.Base.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "Kelto.Choix.h"
#include "Kelto.Controles.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"

namespace {
// Alpha is ignored; red, green and blue must each lie within ATolerance, so by default 250 matches
// 252 but not 253.
bool Proches(const QColor& A, const QColor& B, int ATolerance = 2) {
    return std::abs(A.red() - B.red()) <= ATolerance && std::abs(A.green() - B.green()) <= ATolerance &&
           std::abs(A.blue() - B.blue()) <= ATolerance;
}

// Counts pixels that differ from the background by more than 8 on some channel. The bounds are
// inclusive because QRect::right() is left + width - 1. Points outside the image are skipped, so a
// rectangle wholly outside it gives 0.
int PixelsPeints(const QImage& AImage, const QRect& R) {
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (AImage.rect().contains(x, y) && !Proches(AImage.pixelColor(x, y), CouleurFond, 8)) ++n;
    return n;
}

const QColor Rouge(0xFF, 0, 0), Bleu(0, 0, 0xFF);

// A page that records what the base asks of it and leaves two markers: a red
// square over everything at (300, 10) and a blue one at the top of the content.
class TkPageDeTest : public TkPage {
public:
    using TkPage::Echelle;
    using TkPage::HautContenu;
    using TkPage::Px;

    QChar FGlyphe;
    QString FExplication;
    int FDecalage = 0;
    int Contenus = 0, Disposes = 0, Peints = 0;
    float HautRecu = -1;
    // One letter per call, D for Disposer and P for a paint, so one comparison checks number and
    // order.
    QString Journal;

    explicit TkPageDeTest(QWidget* AOwner = nullptr) : TkPage(AOwner) {}
    void Disposer() override {
        ++Disposes;
        Journal += QLatin1Char('D');
    }

protected:
    QString Titre() override { return QStringLiteral("MMMM"); }
    QString Explication() override { return FExplication; }
    QChar Glyphe() override { return FGlyphe; }
    int Decalage() override { return FDecalage; }
    void DessinerContenu(QPainter& G, float AHaut) override {
        ++Contenus;
        HautRecu = AHaut;
        G.fillRect(QRectF(400, AHaut, 10, 10), Bleu);
    }
    void DessinerAuDessus(QPainter& G) override { G.fillRect(QRect(300, 10, 10, 10), Rouge); }
    void paintEvent(QPaintEvent* AEvenement) override {
        ++Peints;
        Journal += QLatin1Char('P');
        TkPage::paintEvent(AEvenement);
    }
};
// A page whose form is a child surface and which notes the controls it is told changed.
class TkPageFormulaire : public TkPage {
public:
    using TkPage::AjouterChamp;
    using TkPage::AjouterChoix;

    // Owned by the page as its child. It is created after the TkPage constructor has run, so
    // SurfaceFormulaire() has nothing valid to return before then.
    QWidget* Surface = new QWidget(this);
    QList<QWidget*> Changes;

protected:
    QString Titre() override { return QStringLiteral("Formulaire"); }
    QWidget* SurfaceFormulaire() override { return Surface; }
    void SurChangementFormulaire(QWidget* AControle) override { Changes << AControle; }
};
}  // namespace

TEST(PageBase, ChampsEtChoixDuFormulaire) {
    TkPageFormulaire page;
    // The name becomes the object name and 5 limits the length. The limit 0 below still lets a
    // letter in, so it means no limit.
    TkChamp* nom = page.AjouterChamp("FNom", 5);
    TkChamp* libre = page.AjouterChamp(nullptr, 0);
    TkChoix* genre = page.AjouterChoix("FGenre");
    for (QWidget* c : std::initializer_list<QWidget*>{nom, libre, genre}) EXPECT_EQ(c->parentWidget(), page.Surface);
    EXPECT_EQ(nom->objectName(), QStringLiteral("FNom"));
    EXPECT_TRUE(libre->objectName().isEmpty());
    EXPECT_EQ(nom->LongueurMax(), 5);
    EXPECT_EQ(libre->LongueurMax(), 0);

    // Each change the user makes reaches the page's handler, naming the control.
    QTest::keyClicks(nom->Saisie(), QStringLiteral("Dupontel"));
    EXPECT_EQ(nom->Texte(), QStringLiteral("Dupon"));
    genre->Ajouter(QStringLiteral("A"), QStringLiteral("Entreprise"));
    genre->Ajouter(QStringLiteral("B"), QStringLiteral("Particulier"));
    QTest::keyClick(genre, Qt::Key_Down);
    QTest::keyClick(libre->Saisie(), Qt::Key_X);
    EXPECT_EQ(page.Changes.count(libre), 1);
    // Five of the eight letters fit, and the three refused ones raise no notice. The count of 1
    // for genre shows that filling its list is silent and only the Down key reports.
    EXPECT_EQ(page.Changes.count(nom), 5);
    EXPECT_EQ(page.Changes.count(genre), 1);

    // The makers that take their parent and handler: on that parent, that handler alone.
    QWidget autre;
    int appels = 0;
    TkChamp* seul = TkPageFormulaire::AjouterChamp(&autre, "FSeul", 0, [&](QWidget* AControle) {
        EXPECT_EQ(AControle->objectName(), QStringLiteral("FSeul"));
        ++appels;
    });
    TkChamp* muet = TkPageFormulaire::AjouterChamp(&autre, "FMuet", 0, nullptr);
    EXPECT_EQ(seul->parentWidget(), &autre);
    QTest::keyClick(seul->Saisie(), Qt::Key_X);
    QTest::keyClick(muet->Saisie(), Qt::Key_X);
    EXPECT_EQ(appels, 1);
    EXPECT_FALSE(page.Changes.contains(seul));
    EXPECT_FALSE(page.Changes.contains(muet));
}

TEST(PageBase, PageVideNePeintRien) {
    TkPageDeTest page;
    page.resize(0, 0);
    // Qt sends no paint event to an empty widget, so the test sends one by hand, first with both
    // sides 0, then with only the height 0.
    QPaintEvent e(QRect(0, 0, 10, 10));
    QApplication::sendEvent(&page, &e);
    page.resize(500, 0);
    QApplication::sendEvent(&page, &e);
    EXPECT_EQ(page.Contenus, 0);
}

TEST(PageBase, EnTeteEtContenu) {
    // The title starts at 24 without a glyph, at 68 after one; the content at 84.
    for (bool glyphe : {false, true}) {
        TkPageDeTest page;
        page.resize(600, 300);
        if (glyphe) page.FGlyphe = QChar(0xE8A5);
        const QImage image = page.grab().toImage();
        const int debut = glyphe ? 68 : 24;
        // The ten columns before the title stay blank. With a glyph they are x 58 to 67, the gap
        // after its 34 px box: 24 + 34 + 10 = 68.
        EXPECT_EQ(PixelsPeints(image, QRect(debut - 10, 20, 10, 30)), 0) << glyphe;
        EXPECT_GT(PixelsPeints(image, QRect(debut, 20, 8, 30)), 10) << glyphe;
        if (glyphe) {
            EXPECT_GT(PixelsPeints(image, QRect(24, 18, 34, 34)), 10);
        }
        EXPECT_EQ(PixelsPeints(image, QRect(0, 0, 24, 300)), 0) << glyphe;
        EXPECT_FLOAT_EQ(page.HautRecu, 84);
        EXPECT_TRUE(Proches(image.pixelColor(405, 88), Bleu));
        EXPECT_TRUE(Proches(image.pixelColor(405, 80), CouleurFond));
        EXPECT_EQ(page.GlypheMenu(), page.FGlyphe);
        EXPECT_EQ(page.NomMenu(), QStringLiteral("MMMM"));
        EXPECT_TRUE(page.DansLeMenu());
        EXPECT_TRUE(page.CarteAide().isEmpty());
    }
}

TEST(PageBase, DecalageDeplaceLEnTeteSansLeDessus) {
    TkPageDeTest page;
    page.resize(600, 300);
    page.FDecalage = 40;
    const QImage image = page.grab().toImage();
    EXPECT_TRUE(Proches(image.pixelColor(305, 15), Rouge));
    // 84 - 40 = 44, so the blue marker now covers rows 44 to 53 and row 88 is background again.
    // The red one keeps rows 10 to 19.
    EXPECT_TRUE(Proches(image.pixelColor(405, 48), Bleu));
    EXPECT_TRUE(Proches(image.pixelColor(405, 88), CouleurFond));
    // The title's band (14 to 54) is now -26 to 14.
    EXPECT_EQ(PixelsPeints(image, QRect(24, 16, 260, 28)), 0);
    // Only the band's last 14 rows are left, 0 to 13. The blank area checked above stops short of
    // both markers.
    EXPECT_GT(PixelsPeints(image, QRect(24, 0, 60, 14)), 0);
}

TEST(PageBase, DisposerApresRedimensionnementEtLangue) {
    TkPageDeTest page;
    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Lets the paints caused by showing the window finish, so that none adds a stray P later.
    QTest::qWait(20);
    page.Journal.clear();
    const int disposes = page.Disposes;
    page.resize(500, 300);
    EXPECT_EQ(page.Disposes, disposes + 1);
    page.Journal.clear();
    page.AppliquerLangue();
    // Disposer runs inside the call, while the paint waits for the event loop that qWaitFor turns.
    // DP demands exactly one of each, in that order.
    EXPECT_EQ(page.Journal, QStringLiteral("D"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.Journal == QStringLiteral("DP"); }, 2000)) << qPrintable(page.Journal);
}

TEST(PageBase, PageAVenir) {
    // With no feature the card is 60 px high, and never wider than 720 px.
    TkPageAVenir page(nullptr, QStringLiteral("Tableau de bord"), QStringLiteral("Vue d'ensemble"), QChar(0xE80F), {});
    page.resize(1000, 300);
    const QImage image = page.grab().toImage();
    // The page leaves 1000 - 2 × 24 = 952 px, cut to 720, so the card spans x 24 to 743 and y 84
    // to 143. The points sit just inside or outside its edges.
    EXPECT_TRUE(Proches(image.pixelColor(700, 140), CouleurCarte));
    EXPECT_TRUE(Proches(image.pixelColor(740, 120), CouleurCarte));
    EXPECT_TRUE(Proches(image.pixelColor(748, 120), CouleurFond));
    EXPECT_TRUE(Proches(image.pixelColor(700, 148), CouleurFond));
    EXPECT_TRUE(Proches(image.pixelColor(740, 80), CouleurFond));
    EXPECT_EQ(page.NomMenu(), QStringLiteral("Tableau de bord"));
    EXPECT_EQ(page.GlypheMenu(), QChar(0xE80F));

    TkPageAVenir etroite(nullptr, QStringLiteral("Clients"), QString(), QChar(), {QStringLiteral("Lister"), QStringLiteral("Créer")});
    etroite.resize(500, 300);
    const QImage petite = etroite.grab().toImage();
    // Under the cap the width follows the page: 500 - 48 = 452 puts the right edge at x 475, and
    // the bottom row is 84 + 120 - 1 = 203.
    EXPECT_TRUE(Proches(petite.pixelColor(460, 84 + 110), CouleurCarte));  // 30 × 2 + 60 high, 452 wide
    EXPECT_TRUE(Proches(petite.pixelColor(480, 100), CouleurFond));
    EXPECT_TRUE(Proches(petite.pixelColor(100, 84 + 125), CouleurFond));
}

// Run in a child process on a 144-DPI screen without Qt's own scaling.
TEST(PageBase, DISABLED_Echelle144) {
    TkPageDeTest page;
    page.resize(600, 300);
    EXPECT_FLOAT_EQ(page.Echelle(), 1.5f);
    EXPECT_EQ(page.HautContenu(), 126);
    EXPECT_EQ(page.Px(3), 4);  // 4.5: half to even
    EXPECT_EQ(page.Px(5), 8);  // 7.5
    (void)page.grab();
    // 84 × 144 / 96 = 126: DessinerContenu receives a height already scaled to the screen, so an
    // override must not scale it again.
    EXPECT_FLOAT_EQ(page.HautRecu, 126);
}

TEST(PageBase, Echelle144SansMiseALEchelleDeQt) {
    QString sortie;
    // Qt reads the platform and scaling settings when the application object is created, so
    // another density needs a new process with these variables set.
    const int code =
        RelancerTests(QStringLiteral("PageBase.DISABLED_Echelle144"),
                      {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
                       QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                      false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    // Googletest also exits with 0 when no test was selected, so this text is what proves that the
    // one test ran.
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}
