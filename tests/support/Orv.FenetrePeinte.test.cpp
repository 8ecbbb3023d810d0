/*
 * Tests the base painted window and its button without any dialog built on them. A palette of
 * clearly different colours lets one sampled pixel identify the state that was painted, while
 * recorded clicks and Esc counts show how input is handled. Buttons are placed in 96-DPI units
 * that the window scales itself, whereas a text's rectangle is passed already scaled through Px.
 */
#include "Orv.FenetrePeinte.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "PeinturesTests.h"

namespace {

// The four replaced colours are far apart compared with the tolerance of 4 used when sampling, so
// no state can pass for another.
TkCouleursAPropos Palette() {
    TkCouleursAPropos c = CouleursAProposParDefaut();
    c.Carte = QColor(0x20, 0x80, 0x30);
    c.Survol = QColor(0xC0, 0x40, 0x40);
    c.Bordure = QColor(0x40, 0x40, 0xC0);
    c.Accent = QColor(0xE0, 0xA0, 0x10);
    return c;
}

// A base window that counts its Esc instead of closing.
struct TkFenetreEchap : TkFenetrePeinte {
    int Echaps = 0;
    // 144 DPI gives a scale of 1.5, and 32 is the button height before scaling.
    TkFenetreEchap() : TkFenetrePeinte(nullptr, Palette(), 144, 32) {}
    QLabel* Texte(const QString& ATexte) {
        return AjouterTexte(ATexte, QRect(Px(24), Px(18), Px(200), Px(20)), font(), Couleurs().Texte, false);
    }

protected:
    // The base version isn't called, so the window stays open and several Esc keys can be counted
    // in one test.
    void Echap() override { ++Echaps; }
};

}  // namespace

TEST(BoutonPeint, LaFaceSuitLEtatEtLeClicVeutAppuiEtRelacheDedans) {
    struct TkCas {
        const char* Nom;
        bool Principal, Actif, Survol, Enfonce;
        // A pointer to a palette member, so each row names the colour expected for the face rather
        // than repeating its value.
        QColor TkCouleursAPropos::*Face;
    };
    // The rows fix the priorities: pressed wins over hovered, the main button keeps its accent
    // under the pointer, and a disabled button shows the plain card colour even if it is main or
    // hovered.
    const TkCas cas[] = {
        {"repos", false, true, false, false, &TkCouleursAPropos::Carte},
        {"survol", false, true, true, false, &TkCouleursAPropos::Survol},
        {"enfonce", false, true, true, true, &TkCouleursAPropos::Bordure},
        {"principal", true, true, true, false, &TkCouleursAPropos::Accent},
        {"principal inactif", true, false, false, false, &TkCouleursAPropos::Carte},
        {"inactif survole", false, false, true, false, &TkCouleursAPropos::Carte},
    };
    for (const TkCas& c : cas) {
        // A new window for each row, so no hover or press carries over.
        TkFenetrePeinte f(nullptr, Palette(), 96, 30);
        int clics = 0;
        TkBoutonPeint* b = f.AjouterBouton(QStringLiteral("Fermer"), 20, 20, 110, [&clics] { ++clics; }, c.Principal);
        EXPECT_EQ(b->geometry(), QRect(20, 20, 110, 30)) << c.Nom;
        b->setEnabled(c.Actif);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        if (c.Survol) {
            QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(b, &entree);
        }
        // The button is held down while the picture is taken; the release comes after it and
        // completes the click.
        if (c.Enfonce) QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 15));
        const QImage image = b->grab().toImage();
        EXPECT_TRUE(CouleursProches(image.pixelColor(14, 15), Palette().*c.Face, 4)) << c.Nom;
        // Outside the capsule's round end the window's background shows.
        EXPECT_TRUE(CouleursProches(image.pixelColor(1, 1), Palette().Fond, 4)) << c.Nom;
        if (c.Enfonce) QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 15));
        EXPECT_EQ(clics, c.Enfonce ? 1 : 0) << c.Nom;
    }

    // Three gestures that must not click: a press released at x = 150, beyond the width of 110,
    // then a release with no press before it, then a right click.
    TkFenetrePeinte f(nullptr, Palette(), 96, 30);
    int clics = 0;
    TkBoutonPeint* b = f.AjouterBouton(QStringLiteral("Copier"), 20, 20, 110, [&clics] { ++clics; });
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 15));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(150, 15));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(50, 15));
    QTest::mouseClick(b, Qt::RightButton, {}, QPoint(50, 15));
    EXPECT_EQ(clics, 0);
    EXPECT_FALSE(b->Enfonce());
}

TEST(FenetrePeinte, EchelleEtEchapQuiAppartientALaFenetre) {
    TkFenetreEchap f;
    EXPECT_EQ(f.Px(32), 48);
    EXPECT_EQ(f.Couleurs().PoliceUI, QStringLiteral("Segoe UI"));
    TkBoutonPeint* b = f.AjouterBouton(QStringLiteral("Envoyer"), 24, 100, 150, {});
    // Each value is multiplied by 1.5: 24 gives 36, 100 gives 150, 150 gives 225, and the height
    // of 32 gives 48.
    EXPECT_EQ(b->geometry(), QRect(36, 150, 225, 48));
    QLabel* texte = f.Texte(QStringLiteral("Un texte"));
    EXPECT_EQ(texte->geometry(), QRect(36, 27, 300, 30));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Esc typed on a label or a button is the window's, once each.
    QTest::keyClick(texte, Qt::Key_Escape);
    QTest::keyClick(b, Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.Echaps, 3);
    EXPECT_TRUE(f.isVisible());
    // Another key on the same button must leave the Esc count at 3.
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(f.Echaps, 3);

    // Without an override Esc closes; a scale below 1 is 96 DPI and an empty font name the UI font.
    TkCouleursAPropos sansPolice = Palette();
    sansPolice.PoliceUI.clear();
    TkFenetrePeinte simple(nullptr, sansPolice, 0, 30);
    EXPECT_EQ(simple.Ppi(), 96);
    EXPECT_EQ(simple.Couleurs().PoliceUI, QStringLiteral("Segoe UI"));
    simple.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&simple));
    QTest::keyClick(&simple, Qt::Key_Escape);
    EXPECT_FALSE(simple.isVisible());
}
