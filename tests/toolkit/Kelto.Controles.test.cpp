#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "Hote.BarreDeTitre.h"
#include "Hote.Horloge.h"
#include "Kelto.Polices.h"
#include "Kelto.Controles.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

namespace {

TkElementMenu Element(const QString& ALegende, const QString& AIndice = QString(), bool AActif = true, int ATag = 0) {
    TkElementMenu e;
    e.Legende = ALegende;
    e.Indice = AIndice;
    e.Actif = AActif;
    e.Tag = ATag;
    return e;
}

TkElementMenu Titre(const QString& ALegende) { return Element(ALegende, QStringLiteral("t"), false); }

// A pixel of a widget as it paints itself.
QColor Pixel(QWidget& AWidget, int AX, int AY) { return AWidget.grab().toImage().pixelColor(AX, AY); }

bool Proche(const QColor& A, const QColor& B, int AEcart = 2) { return CouleursProches(A, B, AEcart); }

class Controles : public ::testing::Test {
protected:
    void TearDown() override { ChoisirTheme(0); }
};
}  // namespace

TEST_F(Controles, ReconnaissanceDesElements) {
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
        QString libelle, raccourci, sorte;
        LibelleEtRaccourci(e, libelle, raccourci);
        EXPECT_EQ(libelle, QString::fromUtf8(c.Libelle)) << c.Legende;
        EXPECT_EQ(raccourci, QString::fromUtf8(c.Raccourci)) << c.Legende;
        EXPECT_EQ(BadgeDuMenu(e, sorte), QString::fromUtf8(c.Badge)) << c.Indice;
        EXPECT_EQ(sorte, QString::fromUtf8(c.Sorte)) << c.Indice;
        EXPECT_EQ(EstTitreDeSection(e), c.Titre) << c.Legende << " " << c.Indice;
    }
    EXPECT_TRUE(Element(QStringLiteral("-")).EstSeparateur());
    EXPECT_TRUE(TkElementMenu::Trait().EstSeparateur());
}

TEST_F(Controles, CouleursDesBadges) {
    QColor fond, bord, texte;
    CouleursDeBadge(QStringLiteral("v"), fond, bord, texte);
    EXPECT_EQ(fond, MelangerCouleurs(CouleurCarte, CouleurSucces, 0.14));
    EXPECT_EQ(bord, MelangerCouleurs(CouleurSurvol, CouleurSucces, 0.55));
    EXPECT_EQ(texte, CouleurSucces);
    CouleursDeBadge(QStringLiteral("x"), fond, bord, texte);
    EXPECT_EQ(fond, MelangerCouleurs(CouleurCarte, CouleurAttention, 0.1));
    EXPECT_EQ(bord, MelangerCouleurs(CouleurSurvol, CouleurAttention, 0.5));
    EXPECT_EQ(texte, MelangerCouleurs(CouleurAttention, CouleurTexte, 0.3));
}

namespace {
// Heights of an ordinary item, a title and a separator at the current DPI.
void VerifierHauteurs(int AOrdinaire, int ATitre, int ASeparateur) {
    TkMenu menu;
    menu.Elements = {Element(QStringLiteral("Ouvrir")), Titre(QStringLiteral("Section")), TkElementMenu::Trait()};
    HabillerMenu(&menu);
    EXPECT_EQ(menu.RectDe(0).height(), AOrdinaire);
    EXPECT_EQ(menu.RectDe(1).height(), ATitre);
    EXPECT_EQ(menu.RectDe(2).height(), ASeparateur);
}
}  // namespace

TEST_F(Controles, HauteursDesElementsA96) { VerifierHauteurs(28, 24, 9); }

TEST_F(Controles, DISABLED_HauteursDesElementsA144) {
    QWidget principale;
    principale.show();
    PoserFenetrePrincipale(&principale);
    VerifierHauteurs(42, 36, 14);
    PoserFenetrePrincipale(nullptr);
}

TEST_F(Controles, HauteursDesElementsA144SansMiseALEchelleDeQt) {
    QString sortie;
    const int code =
        RelancerTests(QStringLiteral("Controles.DISABLED_HauteursDesElementsA144"),
                      {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
                       QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                      false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

TEST_F(Controles, ClavierDuMenu) {
    int choisi = 0;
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
    menu.Elements = {premier, TkElementMenu::Trait(), Titre(QStringLiteral("Section")), inactif, second, avecSous};

    // Down, Down, Enter: the separator, the title and the disabled item are skipped.
    menu.Montrer(fenetre.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Selection(), 0);
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.Selection(), 4);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(choisi, 3);
    EXPECT_FALSE(menu.isVisible());

    // Up from nothing wraps to the last item; Escape closes without an action.
    choisi = 0;
    menu.Montrer(fenetre.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(&menu, Qt::Key_Up);
    EXPECT_EQ(menu.Selection(), 5);
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_EQ(choisi, 0);
    EXPECT_FALSE(menu.isVisible());

    // Right opens the sub-menu on its first item; Space there fires it and closes both.
    menu.Montrer(fenetre.mapToGlobal(QPoint(10, 10)));
    QTest::keyClick(&menu, Qt::Key_Up);
    QTest::keyClick(&menu, Qt::Key_Right);
    TkMenu* sous = menu.SousMenuOuvert();
    ASSERT_NE(sous, nullptr);
    EXPECT_TRUE(sous->isVisible());
    EXPECT_EQ(sous->Selection(), 0);
    EXPECT_GE(sous->geometry().left(), menu.geometry().right());
    QTest::keyClick(sous, Qt::Key_Left);
    EXPECT_EQ(menu.SousMenuOuvert(), nullptr);
    QTest::keyClick(&menu, Qt::Key_Right);
    QTest::keyClick(menu.SousMenuOuvert(), Qt::Key_Escape);
    EXPECT_EQ(menu.SousMenuOuvert(), nullptr);
    EXPECT_EQ(choisi, 0);
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Right);
    QTest::keyClick(menu.SousMenuOuvert(), Qt::Key_Space);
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
    b.Action = [&choisi] { choisi = 2; };
    menu.Elements = {a, b};
    menu.Montrer(fenetre.mapToGlobal(QPoint(0, 0)));
    // A click on a disabled item does nothing; on an enabled one it fires it.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.RectDe(1).center());
    EXPECT_EQ(choisi, 0);
    EXPECT_TRUE(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.RectDe(0).center());
    EXPECT_EQ(choisi, 1);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(Controles, SoixanteCinqElementsEnTroisColonnes) {
    TkMenu menu;
    for (int i = 0; i < 65; ++i) menu.Elements << Element(QStringLiteral("Élément %1").arg(i));
    HabillerMenu(&menu);
    for (int i = 0; i < 65; ++i) EXPECT_EQ(menu.ColonneDe(i), i / 30) << i;
    EXPECT_EQ(menu.RectDe(30).top(), menu.RectDe(0).top());
    EXPECT_EQ(menu.RectDe(60).top(), menu.RectDe(0).top());
    EXPECT_GT(menu.RectDe(30).left(), menu.RectDe(29).right());
    EXPECT_GT(menu.RectDe(60).left(), menu.RectDe(59).right());
    EXPECT_LE(menu.RectDe(64).right(), menu.width());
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
        QTest::mouseMove(&menu, menu.RectDe(0).center());
        ASSERT_EQ(menu.Selection(), 0);
        const QRect r0 = menu.RectDe(0);
        EXPECT_TRUE(Proche(Pixel(menu, r0.left() + 4, r0.top() + 3), CouleurSurvol)) << int(theme);
        EXPECT_TRUE(Proche(Pixel(menu, menu.RectDe(1).left() + 4, menu.RectDe(1).top() + 3), CouleurCarte)) << int(theme);
        // A disabled item under the mouse is not filled.
        QTest::mouseMove(&menu, menu.RectDe(3).center());
        EXPECT_TRUE(Proche(Pixel(menu, menu.RectDe(3).left() + 4, menu.RectDe(3).top() + 3), CouleurCarte)) << int(theme);
        // Inside each pill, just right of its left end: the badge's fill.
        for (int i : {1, 2}) {
            QColor fond, bord, texte;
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
    for (QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29)}) EXPECT_EQ(qGray(plat.pixel(p)), 0) << p.x() << "," << p.y();

    // A radius beyond half the height: half circles of the height at both ends.
    const QImage pilule = Dessin(60, 20, [](QPainter& g) { DessinerArrondi(g, QRectF(0, 0, 60, 20), 50, Qt::black, QColor()); });
    for (QPoint p : {QPoint(1, 1), QPoint(58, 1), QPoint(1, 18), QPoint(58, 18)}) EXPECT_EQ(qGray(pilule.pixel(p)), 255) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 10), QPoint(58, 10), QPoint(10, 0), QPoint(50, 19), QPoint(30, 10)})
        EXPECT_LT(qGray(pilule.pixel(p)), 100) << p.x() << "," << p.y();
    // Still round at 3 px from the corner along the diagonal (a circle of radius 10 leaves it white).
    EXPECT_GT(qGray(pilule.pixel(2, 2)), 200);

    // The outline is one pixel inside the rectangle's edge.
    const QImage bord = Dessin(30, 30, [](QPainter& g) { DessinerArrondi(g, QRectF(5, 5, 20, 20), 0, Qt::white, Qt::black); });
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
    int basDeLEncre = -1, gauche = 999;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(base.pixel(x, y)) < 128) {
                basDeLEncre = std::max(basDeLEncre, y);
                gauche = std::min(gauche, x);
            }
    EXPECT_EQ(basDeLEncre, 39);
    EXPECT_GE(gauche, 10);
    EXPECT_GT(avance, 40.0f);
    EXPECT_LT(avance, 80.0f);
}

// ---- Scroll bar ----------------------------------------------------------

TEST_F(Controles, AscenseurReglage) {
    QWidget controle;
    controle.resize(200, 508);  // a track of 500 px: from 4 to 504
    TkAscenseur a(&controle);
    int position = 77;

    a.Regler(-5, 0, -1);
    EXPECT_FALSE(a.Utile());
    EXPECT_FALSE(a.Appuyer(190, 100, position));
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(Dessin(200, 508, [&](QPainter& g) { a.Dessiner(g); }).pixel(190, 100) == qRgb(255, 255, 255));

    a.Regler(10000, 100, 0);
    EXPECT_EQ(a.Piste(), QRect(184, 4, 14, 500));
    EXPECT_EQ(a.Pouce().height(), 28);  // not 5
    EXPECT_EQ(a.Pouce().top(), 4);
    a.Regler(10000, 100, 9900);
    EXPECT_EQ(a.Pouce().top() + a.Pouce().height(), 504);
    a.Regler(10000, 100, 20000);  // beyond the end: the thumb stays at the bottom
    EXPECT_EQ(a.Pouce().top() + a.Pouce().height(), 504);

    const struct {
        int Position;
        int Y;
        int Attendue;
    } appuis[] = {{30, 4, 0}, {9850, 503, 9900}, {5000, 400, 5100}, {5000, 10, 4900}};
    for (const auto& c : appuis) {
        a.Regler(10000, 100, c.Position);
        EXPECT_TRUE(a.Appuyer(190, c.Y, position));
        EXPECT_EQ(position, c.Attendue) << c.Position;
        EXPECT_FALSE(a.Saisi());
    }
    // Outside the track (left of it, or the right margin) the press is not the bar's.
    EXPECT_FALSE(a.Appuyer(183, 100, position));
    EXPECT_FALSE(a.Appuyer(198, 100, position));
    EXPECT_FALSE(a.Appuyer(190, 3, position));
}

TEST_F(Controles, AscenseurGlisser) {
    QWidget controle;
    controle.resize(200, 508);
    TkAscenseur a(&controle);
    int position = -1;
    a.Regler(1000, 100, 0);
    EXPECT_FALSE(a.Glisser(100, position));  // not held
    const QRect pouce = a.Pouce();          // 50 px high: 500 x 100 / 1000
    EXPECT_EQ(pouce.height(), 50);
    ASSERT_TRUE(a.Appuyer(190, pouce.top() + 10, position));
    EXPECT_TRUE(a.Saisi());
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(a.Glisser(pouce.top() + 10 + 225, position));  // half of the free 450 px
    EXPECT_EQ(position, 450);
    EXPECT_TRUE(a.Glisser(2000, position));
    EXPECT_EQ(position, 900);
    EXPECT_TRUE(a.Glisser(-2000, position));
    EXPECT_EQ(position, 0);
    a.Relacher();
    EXPECT_FALSE(a.Saisi());

    // A track shorter than the least thumb: the thumb fills it and dragging changes nothing.
    controle.resize(200, 30);
    a.Regler(1000, 100, 300);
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
        EXPECT_TRUE(Proche(image.pixelColor(89, 15), CouleurCarte)) << int(theme);
        // Hovered: an 8 px thumb (88..96) over a rail (86..98).
        EXPECT_TRUE(a.Survoler(94, 100));
        EXPECT_FALSE(a.Survoler(94, 101));
        image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(90, 15), MelangerCouleurs(CouleurBordure, CouleurTexte3, 0.45))) << int(theme);
        EXPECT_TRUE(Proche(image.pixelColor(92, 100), MelangerCouleurs(CouleurCarte, CouleurSurvol, 0.6))) << int(theme);
        // Held: the accent colour.
        int position = 0;
        ASSERT_TRUE(a.Appuyer(94, 15, position));
        image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(90, 15), CouleurAccent)) << int(theme);
        a.Relacher();
        EXPECT_TRUE(a.Survoler(10, 10));
        image = peindre();
        EXPECT_TRUE(Proche(image.pixelColor(92, 100), CouleurCarte)) << int(theme);
    }
}

// ---- Title bar -----------------------------------------------------------

TEST_F(Controles, BarreSombreSansX11NeFaitRien) {
    QWidget fenetre;
    fenetre.show();
    DemanderBarreSombre(&fenetre, true);
    DemanderBarreSombre(nullptr, true);
    EXPECT_FALSE(PoserVarianteDeBarre(fenetre.windowHandle()->winId(), true));
}

namespace {
QString Variante(QWidget& AFenetre) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(AFenetre.windowHandle()->winId()),
                                          QStringLiteral("_GTK_THEME_VARIANT")});
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}
}  // namespace

TEST_F(Controles, DISABLED_EnfantBarreSombreSousX11) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget fenetre;
    fenetre.show();
    DemanderBarreSombre(&fenetre, true);
    EXPECT_EQ(Variante(fenetre), QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\""));
    DemanderBarreSombre(&fenetre, false);
    EXPECT_EQ(Variante(fenetre), QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"light\""));
}

TEST_F(Controles, BarreSombreSousX11) {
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

// ---- Check box and button ------------------------------------------------

namespace {
// A shown, active window to hold the controls under test.
struct Fenetre {
    QWidget W;
    Fenetre() {
        W.setGeometry(0, 0, 480, 200);
        W.show();
        W.activateWindow();
        (void)QTest::qWaitForWindowActive(&W);
        // The pointer left by an earlier test would hover the new controls.
        QTest::mouseMove(&W, QPoint(W.width() - 1, W.height() - 1));
    }
};

void Entrer(QWidget& AControle) {
    QTest::mouseMove(&AControle, QPoint(AControle.width() / 2, AControle.height() / 2));
    if (!AControle.underMouse()) {
        QEnterEvent entree(QPointF(2, 2), AControle.mapToGlobal(QPointF(2, 2)), AControle.mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(&AControle, &entree);
    }
}

void Sortir(QWidget& AControle) {
    QEvent sortie(QEvent::Leave);
    QCoreApplication::sendEvent(&AControle, &sortie);
}
}  // namespace

TEST_F(Controles, CaseCliquee) {
    Fenetre f;
    TkCase c(&f.W);
    c.setGeometry(10, 10, 160, 32);
    c.show();
    QStringList journal;
    c.OnChangement = [&](QWidget* AEmetteur) { journal << (AEmetteur == &c ? "changement" : "autre"); };
    c.OnClick = [&](QWidget*) { journal << "clic"; };

    QTest::mouseClick(&c, Qt::LeftButton);
    EXPECT_TRUE(c.Coche());
    EXPECT_EQ(journal, QStringList({"changement", "clic"}));
    QTest::mouseClick(&c, Qt::LeftButton);
    EXPECT_FALSE(c.Coche());
    EXPECT_EQ(journal.size(), 4);

    // Not clicks: the right button; a press released outside the box.
    journal.clear();
    QTest::mouseClick(&c, Qt::RightButton);
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_FALSE(c.Coche());

    // Disabled, it ignores the click; ticked by program, nothing fires.
    c.setEnabled(false);
    QTest::mouseClick(&c, Qt::LeftButton);
    EXPECT_FALSE(c.Coche());
    c.setEnabled(true);
    c.SetCoche(true);
    EXPECT_TRUE(c.Coche());
    EXPECT_TRUE(journal.isEmpty()) << qPrintable(journal.join(','));
}

TEST_F(Controles, CaseEnCouleurs) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        Fenetre f;
        TkCase c(&f.W);
        c.setGeometry(10, 10, 160, 32);
        c.SetTexte(QStringLiteral("Option"));
        c.show();
        // The square: x 1..19, y 7..25; its middle is the card colour, then the accent once ticked.
        EXPECT_TRUE(Proche(Pixel(c, 4, 16), CouleurCarte)) << int(theme);
        c.SetCoche(true);
        EXPECT_TRUE(Proche(Pixel(c, 4, 16), CouleurAccent)) << int(theme);
    }
}

// One choice among several is round: the square's corner stays the parent's,
// and once ticked only the dot in the middle takes the accent.
TEST_F(Controles, CaseExclusiveRonde) {
    Fenetre f;
    TkCase c(&f.W);
    c.setGeometry(10, 10, 160, 32);
    c.SetExclusif(true);
    c.show();
    EXPECT_EQ(Pixel(c, 2, 8), Pixel(c, 2, 2));
    c.SetCoche(true);
    EXPECT_EQ(Pixel(c, 2, 8), Pixel(c, 2, 2));
    EXPECT_TRUE(Proche(Pixel(c, 10, 16), CouleurAccent));
    EXPECT_TRUE(Proche(Pixel(c, 4, 16), CouleurCarte));
}

TEST_F(Controles, BoutonClique) {
    Fenetre f;
    TkBouton b(&f.W);
    b.setGeometry(10, 10, 120, 32);
    b.show();
    int clics = 0;
    b.OnClick = [&](QWidget* AEmetteur) { clics += AEmetteur == &b ? 1 : 100; };
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clics, 1);
    QTest::mouseClick(&b, Qt::RightButton);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b.Enfonce());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_FALSE(b.Enfonce());
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clics, 1);
}

TEST_F(Controles, BoutonEnCouleurs) {
    enum Etat { Repos, Survole, Enfonce, Inactif };
    const struct {
        quint8 Theme;
        bool Principal;
        Etat E;
        QRgb Fond;  // 0: the theme colour below
        QColor* Couleur;
    } cas[] = {
        {0, true, Repos, 0xE2001A, nullptr},     {0, true, Survole, 0xE51F35, nullptr},
        {0, true, Enfonce, 0xAA0014, nullptr},   {1, true, Repos, 0xE2001A, nullptr},
        {2, true, Repos, 0xD81B60, nullptr},     {0, false, Repos, 0, &CouleurCarte},
        {0, false, Survole, 0, &CouleurSurvol},  {0, false, Enfonce, 0, &CouleurEnfonce},
        {0, false, Inactif, 0, &CouleurEnfonce}, {1, false, Repos, 0, &CouleurCarte},
        {1, false, Survole, 0, &CouleurSurvol},  {1, false, Enfonce, 0, &CouleurEnfonce},
        {2, false, Survole, 0, &CouleurSurvol},  {2, true, Inactif, 0, &CouleurEnfonce},
    };
    for (const auto& c : cas) {
        ChoisirTheme(c.Theme);
        Fenetre f;
        TkBouton b(&f.W);
        b.setGeometry(10, 10, 120, 32);
        b.SetTexte(QStringLiteral("Enregistrer"));
        b.SetPrincipal(c.Principal);
        b.show();
        if (c.E == Survole) Entrer(b);
        if (c.E == Enfonce) QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(60, 16));
        if (c.E == Inactif) b.setEnabled(false);
        const QColor attendue = c.Couleur ? *c.Couleur : QColor::fromRgb(c.Fond);
        const QColor vue = Pixel(b, 4, 16);
        EXPECT_TRUE(Proche(vue, attendue, 1))
            << int(c.Theme) << " " << c.Principal << " " << c.E << " " << qPrintable(vue.name()) << " "
            << qPrintable(attendue.name());
        if (c.E == Enfonce) {
            QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(60, 16));
            EXPECT_TRUE(Proche(Pixel(b, 4, 16), c.Principal ? CouleurErreur : b.underMouse() ? CouleurSurvol : CouleurCarte, 1));
        }
        // Leaving cancels the hovered and the pressed looks.
        if (c.E == Survole) {
            QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(60, 16));
            Sortir(b);
            EXPECT_FALSE(b.Enfonce());
            EXPECT_FALSE(b.Survol());
            QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(60, 16));
        }
    }
}

TEST_F(Controles, BoutonDrapeauEtGlyphe) {
    Fenetre f;
    auto bouton = [&](bool ADrapeau, char16_t AGlyphe) {
        auto* b = new TkBouton(&f.W);
        b->setGeometry(10, 10, 200, 32);
        b->SetTexte(QStringLiteral("Français"));
        b->SetDrapeauFrance(ADrapeau);
        b->SetGlyphe(AGlyphe);
        b->show();
        return std::unique_ptr<TkBouton>(b);
    };
    const auto seul = bouton(false, 0), drapeau = bouton(true, 0), glyphe = bouton(false, 0xE8E5), deux = bouton(true, 0xE8E5);
    EXPECT_EQ(drapeau->LargeurIdeale() - seul->LargeurIdeale(), 24);
    EXPECT_EQ(glyphe->LargeurIdeale() - seul->LargeurIdeale(), 24);
    EXPECT_EQ(deux->LargeurIdeale() - seul->LargeurIdeale(), 24);
    // Flag and glyph together: the flag alone.
    const QImage avecDrapeau = drapeau->grab().toImage(), avecLesDeux = deux->grab().toImage();
    EXPECT_EQ(avecDrapeau, avecLesDeux);
    EXPECT_NE(avecLesDeux, glyphe->grab().toImage());
    // The group (caption + 24) is centred; the three bands start at its left.
    const int legende = seul->LargeurIdeale() - 32;
    const int x0 = (200 - (legende + 24)) / 2;
    EXPECT_EQ(avecLesDeux.pixelColor(x0 + 3, 16), QColor(0x00, 0x55, 0xA4));
    EXPECT_EQ(avecLesDeux.pixelColor(x0 + 9, 16), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(avecLesDeux.pixelColor(x0 + 15, 16), QColor(0xEF, 0x41, 0x35));
    EXPECT_EQ(avecLesDeux.pixelColor(x0 + 3, 3), CouleurCarte);  // 13 px high, centred
}

// ---- Tab strip -----------------------------------------------------------

TEST_F(Controles, OngletsSeRepartissentLaLargeur) {
    const struct {
        QList<int> Libelles;
        int Largeur;
        double Echelle;
        int Ecart;
        bool Comprime;
        QList<int> Largeurs;
    } cas[] = {
        {{60, 80, 100}, 400, 1, 32, false, {60, 80, 100}},
        {{60, 80, 100}, 336, 1, 32, false, {60, 80, 100}},
        {{60, 80, 100}, 300, 1, 16, false, {60, 80, 100}},
        {{60, 80, 100}, 250, 1, 16, true, {51, 67, 84}},
        {{10, 200, 200}, 100, 1, 16, true, {24, 25, 25}},  // the 24 px floor
        {{60, 80, 100}, 400, 1.5, 48, false, {60, 80, 100}},
        {{60, 80, 100}, 300, 1.5, 24, true, {57, 76, 95}},
        {{}, 10, 1, 32, false, {}},
        {{0, 0}, 10, 1, 16, true, {0, 0}},
    };
    for (const auto& c : cas) {
        const TkDispositionOnglets d = DisposerOnglets(c.Libelles, c.Largeur, c.Echelle);
        EXPECT_EQ(d.Ecart, c.Ecart) << c.Largeur << " " << c.Echelle;
        EXPECT_EQ(d.Comprime, c.Comprime) << c.Largeur << " " << c.Echelle;
        EXPECT_EQ(d.Largeurs, c.Largeurs) << c.Largeur << " " << c.Echelle;
    }
}

// Labels too long for the strip break at their best space onto two lines
// when that is enough; what is left goes to those that would rather keep one.
TEST_F(Controles, OngletsSurDeuxLignes) {
    const struct {
        QList<int> Libelles, DeuxLignes;
        int Largeur;
        bool Comprime, DeuxRangs;
        QList<int> Largeurs;
    } cas[] = {
        // Room enough on one line: the broken widths are not used.
        {{60, 80, 100}, {40, 50, 60}, 300, false, false, {60, 80, 100}},
        // 250 - 48 = 202 left; the two-line widths take 150, the 52 left go
        // in proportion of what each gains on one line (20, 30, 40).
        {{60, 80, 100}, {40, 50, 60}, 250, false, true, {51, 67, 83}},
        // A label without space keeps its own width.
        {{60, 80, 100}, {60, 50, 60}, 230, false, true, {60, 55, 66}},
        // Even two lines do not stand: compressed as before.
        {{60, 80, 100}, {40, 50, 60}, 150, true, false, {26, 34, 43}},
    };
    for (const auto& c : cas) {
        const TkDispositionOnglets d = DisposerOnglets(c.Libelles, c.Largeur, 1, c.DeuxLignes);
        EXPECT_EQ(d.Comprime, c.Comprime) << c.Largeur;
        EXPECT_EQ(d.DeuxLignes, c.DeuxRangs) << c.Largeur;
        EXPECT_EQ(d.Largeurs, c.Largeurs) << c.Largeur;
    }
}

TEST_F(Controles, OngletsIndexEtClics) {
    Fenetre f;
    TkSections s(&f.W);
    s.setGeometry(0, 0, 400, 40);
    int changements = 0;
    s.OnChangement = [&](QWidget* AEmetteur) { changements += AEmetteur == &s ? 1 : 100; };
    EXPECT_EQ(s.Index(), 0);
    EXPECT_EQ(s.Ajouter(QStringLiteral("Factures")), 0);
    EXPECT_EQ(s.Ajouter(QStringLiteral("Clients")), 1);
    EXPECT_EQ(s.Ajouter(QStringLiteral("Réglages")), 2);
    EXPECT_EQ(s.HauteurIdeale(), 40);

    // Before any painting the zones are empty: a click selects nothing.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(380, 20));
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(5, 20));
    EXPECT_EQ(s.Index(), 0);
    EXPECT_EQ(changements, 0);

    s.show();
    (void)s.grab();
    ASSERT_EQ(s.Zones().size(), 3);
    QTest::mouseClick(&s, Qt::LeftButton, {}, s.Zones()[2].center());
    EXPECT_EQ(s.Index(), 2);
    EXPECT_EQ(changements, 1);
    QTest::mouseClick(&s, Qt::LeftButton, {}, s.Zones()[2].center());
    QTest::mouseClick(&s, Qt::RightButton, {}, s.Zones()[0].center());
    EXPECT_EQ(changements, 1);

    for (int i : {2, -1, 3}) s.SetIndex(i);
    EXPECT_EQ(s.Index(), 2);
    EXPECT_EQ(changements, 1);
    s.SetIndex(1);
    EXPECT_EQ(changements, 2);

    s.Nommer(3, QStringLiteral("Rien"));
    s.Nommer(-1, QStringLiteral("Rien"));
    s.Nommer(0, QStringLiteral("Ventes"));
    EXPECT_EQ(s.Libelle(0), QStringLiteral("Ventes"));
    EXPECT_EQ(s.Nombre(), 3);
}

TEST_F(Controles, OngletsEnCouleurs) {
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        Fenetre f;
        TkSections s(&f.W);
        s.setGeometry(0, 0, 400, 40);
        for (const char* l : {"Factures", "Clients", "Réglages"}) s.Ajouter(QString::fromUtf8(l));
        s.show();
        (void)s.grab();
        QTest::mouseMove(&s, s.Zones()[1].center());
        ASSERT_EQ(s.Survol(), 1) << int(theme);
        const QImage image = s.grab().toImage();
        const QRect z0 = s.Zones()[0], z1 = s.Zones()[1], z2 = s.Zones()[2];
        // Selected: underline in the accent colour, no card behind.
        EXPECT_TRUE(Proche(image.pixelColor(z0.left() + 2, 38), CouleurAccent)) << int(theme);
        EXPECT_TRUE(Proche(image.pixelColor(z0.left() + 2, 3), CouleurFond)) << int(theme);
        // Hovered: the card colour down to the bottom line.
        EXPECT_TRUE(Proche(image.pixelColor(z1.left() + 2, 3), CouleurCarte)) << int(theme);
        EXPECT_TRUE(Proche(image.pixelColor(z1.left() + 2, 38), CouleurCarte)) << int(theme);
        EXPECT_TRUE(Proche(image.pixelColor(z1.left() + 2, 39), CouleurBordure)) << int(theme);
        // Neither: the background.
        EXPECT_TRUE(Proche(image.pixelColor(z2.left() + 2, 3), CouleurFond)) << int(theme);
        EXPECT_TRUE(Proche(image.pixelColor(399, 3), CouleurFond)) << int(theme);
        // Leaving: nothing hovered any more.
        Sortir(s);
        EXPECT_EQ(s.Survol(), -1);
        EXPECT_TRUE(Proche(Pixel(s, z1.left() + 2, 3), CouleurFond)) << int(theme);
    }
}

// ---- Edit field ----------------------------------------------------------

namespace {
void OuvrirMenuDe(TkChamp& AChamp) {
    QLineEdit* e = AChamp.Saisie();
    QContextMenuEvent demande(QContextMenuEvent::Mouse, QPoint(4, 4), e->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(e, &demande);
}

bool Actif(const TkChamp& AChamp, int ATag) { return AChamp.Menu()->Elements[ATag].Actif; }

// The items of a field's menu, by their place in it.
enum { Annuler = 0, Couper = 2, Copier = 3, Coller = 4, Supprimer = 5, Tout = 7 };

// A field shown in a window of its own, the focus in its edit box.
struct TkChampAuFocus {
    Fenetre F;
    TkChamp Champ{&F.W};
    TkChampAuFocus() {
        Champ.setGeometry(10, 10, 200, 32);
        Champ.show();
        Champ.Saisie()->setFocus();
    }
};
}  // namespace

TEST_F(Controles, ChampEnCouleurs) {
    const struct {
        bool LectureSeule;
        bool SurCarte;
        bool Focus;
        QColor* Boite;
        QColor* Cadre;
        QColor* Texte;
    } cas[] = {
        {true, false, false, &CouleurCarte, &CouleurSurvol, &CouleurTexte2},
        {true, false, true, &CouleurCarte, &CouleurSurvol, &CouleurTexte2},
        {true, true, true, &CouleurCarte, &CouleurSurvol, &CouleurTexte2},
        {false, false, false, &CouleurCarte, &CouleurBordure, &CouleurTexte},
        {false, false, true, &CouleurCarte, &CouleurAccent, &CouleurTexte},
        {false, true, true, &CouleurCreux, &CouleurAccent, &CouleurTexte},
    };
    for (quint8 theme : {0, 1, 2}) {
        ChoisirTheme(theme);
        for (const auto& c : cas) {
            Fenetre f;
            TkChamp champ(&f.W);
            QLineEdit autre(&f.W);
            autre.setGeometry(0, 150, 100, 30);
            champ.setGeometry(10, 10, 300, 36);
            // Full blocks: whole pixels of ink, the colour itself.
            champ.SetTexte(QStringLiteral("████████"));
            champ.SetSurCarte(c.SurCarte);
            champ.SetLectureSeule(c.LectureSeule);
            autre.show();
            champ.show();
            if (c.Focus)
                champ.Saisie()->setFocus();
            else
                autre.setFocus();
            ASSERT_EQ(champ.Saisie()->hasFocus(), c.Focus);
            const QImage image = champ.grab().toImage();
            const QString quoi = QStringLiteral("%1 %2 %3 %4").arg(theme).arg(c.LectureSeule).arg(c.SurCarte).arg(c.Focus);
            EXPECT_TRUE(Proche(image.pixelColor(6, 18), *c.Boite)) << qPrintable(quoi);
            EXPECT_TRUE(Proche(image.pixelColor(280, 18), *c.Boite)) << qPrintable(quoi);  // the edit box, past the text
            // The outline is 1 px wide, centred on the line between the first two pixel columns.
            const QColor cadre = image.pixelColor(1, 18), attendu = MelangerCouleurs(*c.Cadre, *c.Boite, 0.5);
            EXPECT_TRUE(Proche(cadre, attendu, 3)) << qPrintable(quoi) << " " << qPrintable(cadre.name()) << " "
                                                   << qPrintable(attendu.name());
            const QColor encre = Encre(image, QRect(14, 4, 30, 28), !ThemeClair());  // short of the text cursor
            EXPECT_TRUE(Proche(encre, *c.Texte, 6)) << qPrintable(quoi) << " " << qPrintable(encre.name());
        }
    }
}

TEST_F(Controles, ChampChangeEtSortie) {
    Fenetre f;
    TkChamp champ(&f.W);
    champ.setGeometry(10, 10, 200, 32);
    QLineEdit suivant(&f.W);
    suivant.setGeometry(10, 60, 200, 30);
    champ.show();
    suivant.show();
    int changements = 0, sorties = 0;
    champ.OnChange = [&](QWidget* AEmetteur) { changements += AEmetteur == &champ ? 1 : 100; };
    QObject::connect(&champ, &TkChamp::sortie, [&] { ++sorties; });

    // Typed and programmatic texts both fire OnChange.
    champ.Saisie()->setFocus();
    QTest::keyClicks(champ.Saisie(), QStringLiteral("ab"));
    EXPECT_EQ(changements, 2);
    champ.SetTexte(QStringLiteral("xyz"));
    EXPECT_EQ(changements, 3);
    EXPECT_EQ(champ.Texte(), QStringLiteral("xyz"));

    // Its own context menu opening and closing: no exit.
    OuvrirMenuDe(champ);
    ASSERT_TRUE(champ.Menu()->isVisible());
    QTest::keyClick(champ.Menu(), Qt::Key_Escape);
    EXPECT_FALSE(champ.Menu()->isVisible());
    EXPECT_EQ(sorties, 0);

    // Another window activated: no exit.
    QWidget ailleurs;
    ailleurs.setGeometry(600, 0, 100, 100);
    ailleurs.show();
    ailleurs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ailleurs));
    f.W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.W));
    EXPECT_TRUE(champ.Saisie()->hasFocus());
    EXPECT_EQ(sorties, 0);

    // Tab leaves the field: an exit.
    QTest::keyClick(champ.Saisie(), Qt::Key_Tab);
    EXPECT_TRUE(suivant.hasFocus());
    EXPECT_EQ(sorties, 1);

    // A press on the frame, outside the edit box, gives it the focus.
    QTest::mouseClick(&champ, Qt::LeftButton, {}, QPoint(3, 16));
    EXPECT_TRUE(champ.Saisie()->hasFocus());
}

// A value longer than its field shows its start while nobody edits it: when
// the program sets it and when the user leaves the field; read-only, the
// field shows no entry hint.
TEST_F(Controles, ChampMontreLeDebutEtSansIndiceEnLectureSeule) {
    Fenetre f;
    TkChamp champ(&f.W);
    champ.setGeometry(10, 10, 120, 32);
    QLineEdit suivant(&f.W);
    suivant.setGeometry(10, 60, 200, 30);
    champ.show();
    suivant.show();
    const QString iban = QStringLiteral("FR76 3000 6000 0112 3456 7890 189");
    champ.SetTexte(iban);
    EXPECT_EQ(champ.Saisie()->cursorPosition(), 0);
    champ.Saisie()->setFocus();
    champ.Saisie()->end(false);
    QTest::keyClicks(champ.Saisie(), QStringLiteral(" 12"));
    EXPECT_EQ(champ.Saisie()->cursorPosition(), iban.size() + 3);
    QTest::keyClick(champ.Saisie(), Qt::Key_Tab);
    ASSERT_TRUE(suivant.hasFocus());
    EXPECT_EQ(champ.Saisie()->cursorPosition(), 0);

    champ.SetTexte(QString());
    champ.SetIndice(QStringLiteral("jj/mm/aaaa"));
    champ.SetLectureSeule(true);
    EXPECT_TRUE(champ.Saisie()->placeholderText().isEmpty());
    EXPECT_EQ(champ.Indice(), QStringLiteral("jj/mm/aaaa"));
    champ.SetIndice(QStringLiteral("u, h, …"));
    EXPECT_TRUE(champ.Saisie()->placeholderText().isEmpty());
    champ.SetLectureSeule(false);
    EXPECT_EQ(champ.Saisie()->placeholderText(), QStringLiteral("u, h, …"));
}

TEST_F(Controles, ChampGeometrieEtLimite) {
    Fenetre f;
    TkChamp champ(&f.W);
    champ.setGeometry(0, 0, 300, 40);
    champ.show();
    const QRect e = champ.Saisie()->geometry();
    EXPECT_EQ(e.left(), 12);
    EXPECT_EQ(e.width(), 276);
    EXPECT_EQ(e.top(), (40 - e.height()) / 2);
    EXPECT_EQ(champ.Saisie()->font().pixelSize(), 13);
    champ.resize(20, 40);
    EXPECT_EQ(champ.Saisie()->width(), 10);

    champ.SetLongueurMax(3);
    champ.SetTexte(QStringLiteral("abcdef"));
    EXPECT_EQ(champ.Texte(), QStringLiteral("abc"));
    champ.SetLongueurMax(0);
    const QString long_(5000, QLatin1Char('x'));
    champ.SetTexte(long_);
    EXPECT_EQ(champ.Texte(), long_);
    champ.SetIndice(QStringLiteral("Nom du client"));
    EXPECT_EQ(champ.Saisie()->placeholderText(), QStringLiteral("Nom du client"));
}

TEST_F(Controles, ChampMenuSuitLEtat) {
    TkChampAuFocus f;
    TkChamp& champ = f.Champ;
    QClipboard* pp = QGuiApplication::clipboard();

    // An empty field, nothing to paste, nothing to undo.
    pp->clear();
    OuvrirMenuDe(champ);
    ASSERT_EQ(champ.Menu()->Elements.size(), 8);
    EXPECT_TRUE(champ.Menu()->Elements[1].EstSeparateur());
    EXPECT_TRUE(champ.Menu()->Elements[6].EstSeparateur());
    for (int tag : {Annuler, Couper, Copier, Coller, Supprimer, Tout}) EXPECT_FALSE(Actif(champ, tag)) << tag;
    QTest::keyClick(champ.Menu(), Qt::Key_Escape);

    // Typed text that can be undone, a selection, text on the clipboard.
    QTest::keyClicks(champ.Saisie(), QStringLiteral("abc"));
    champ.Saisie()->setSelection(0, 2);
    pp->setText(QStringLiteral("xyz"));
    champ.PreparerMenu();
    for (int tag : {Annuler, Couper, Copier, Coller, Supprimer, Tout}) EXPECT_TRUE(Actif(champ, tag)) << tag;

    // Undone: "Annuler" follows the edit box's own state.
    champ.Saisie()->undo();
    champ.PreparerMenu();
    EXPECT_EQ(Actif(champ, Annuler), champ.Saisie()->isUndoAvailable());
    EXPECT_FALSE(Actif(champ, Tout));  // back to empty

    // Items act on the edit box.
    champ.SetTexte(QStringLiteral("Dupont"));
    champ.PreparerMenu();
    champ.Menu()->Elements[Tout].Action();
    EXPECT_EQ(champ.Saisie()->selectedText(), QStringLiteral("Dupont"));
    champ.PreparerMenu();
    champ.Menu()->Elements[Coller].Action();
    EXPECT_EQ(champ.Texte(), QStringLiteral("xyz"));
}

TEST_F(Controles, ChampEnLectureSeuleRienNeLeChange) {
    TkChampAuFocus f;
    TkChamp& champ = f.Champ;
    QTest::keyClicks(champ.Saisie(), QStringLiteral("abc"));
    champ.SetLectureSeule(true);
    champ.Saisie()->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));

    OuvrirMenuDe(champ);
    for (int tag : {Annuler, Couper, Coller, Supprimer}) EXPECT_FALSE(Actif(champ, tag)) << tag;
    for (int tag : {Copier, Tout}) EXPECT_TRUE(Actif(champ, tag)) << tag;
    QTest::keyClick(champ.Menu(), Qt::Key_Escape);
    // Even run directly, the items that would change the text do nothing.
    for (int tag : {Annuler, Couper, Coller, Supprimer}) {
        champ.Saisie()->selectAll();
        champ.Menu()->Elements[tag].Action();
        EXPECT_EQ(champ.Texte(), QStringLiteral("abc")) << tag;
    }
    champ.Saisie()->selectAll();
    champ.Menu()->Elements[Copier].Action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}

// ---- Busy overlay -------------------------------------------------------------

namespace {
// The monotonic clock set by the test, restored at the end.
struct TkCompteurPose {
    quint64 Ms = 0;
    TkCompteurPose() { PoserCompteur([this] { return Ms; }); }
    ~TkCompteurPose() { PoserCompteur(nullptr); }
};
}  // namespace

TEST_F(Controles, ActiviteSecondesApresTrois) {
    TkCompteurPose horloge;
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
        EXPECT_EQ(a.Disposition().Texte, c.Texte) << c.Ecoule;
    }
    // A second start replaces the text and counts again from 0.
    a.Demarrer(QStringLiteral("Envoi"));
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi"));
    horloge.Ms += 2900;
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi"));
    horloge.Ms += 100;
    EXPECT_EQ(a.Disposition().Texte, QStringLiteral("Envoi  ·  3 s"));
    // A clock read before the start counts as no time at all.
    horloge.Ms = 0;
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
        EXPECT_EQ(d.Barre, c.Barre) << c.L << "×" << c.H;
        EXPECT_EQ(d.ZoneTexte, c.Texte) << c.L << "×" << c.H;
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
            horloge.Ms = c.Ms;
            const QImage image = a.grab().toImage();
            // Bar from 20 to 280, rows 120 to 126.
            EXPECT_EQ(Proche(image.pixelColor(22, 123), CouleurAccent), c.AGauche) << int(theme) << " " << c.Ms;
            EXPECT_EQ(Proche(image.pixelColor(277, 123), CouleurAccent), c.ADroite) << int(theme) << " " << c.Ms;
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
    TkActivite a(&parent);
    auto* apres = new QWidget(&parent);
    parent.show();
    // Stopped before any start: hidden, nothing more.
    a.show();
    a.Arreter();
    EXPECT_TRUE(a.isHidden());
    EXPECT_EQ(a.Minuteur(), nullptr);

    a.Demarrer(QStringLiteral("Calcul"));
    EXPECT_FALSE(a.isHidden());
    ASSERT_NE(a.Minuteur(), nullptr);
    EXPECT_TRUE(a.Minuteur()->isActive());
    EXPECT_EQ(a.Minuteur()->interval(), 30);
    EXPECT_EQ(parent.children().last(), &a);  // in front of its siblings
    QTimer* minuteur = a.Minuteur();
    a.Arreter();
    EXPECT_TRUE(a.isHidden());
    EXPECT_FALSE(minuteur->isActive());
    a.Demarrer(QStringLiteral("Calcul"));
    EXPECT_EQ(a.Minuteur(), minuteur);
    EXPECT_TRUE(minuteur->isActive());
    (void)devant;
    (void)apres;
}

// ---- Wordmark --------------------------------------------------------------------

TEST_F(Controles, LogoPolicesDeSecours) {
    const TkLogo logo;
    if (!FamilleInstallee(QStringLiteral("Bradley Hand ITC")) && !FamilleInstallee(QStringLiteral("Segoe Script"))) {
        EXPECT_EQ(logo.PoliceInitiale(), QStringLiteral("Dancing Script"));
    }
    if (!FamilleInstallee(QStringLiteral("Century Gothic"))) {
        EXPECT_EQ(logo.PoliceNom(), QStringLiteral("URW Gothic"));
    }
    EXPECT_TRUE(FamilleInstallee(logo.PoliceInitiale())) << logo.PoliceInitiale().toStdString();
    EXPECT_TRUE(FamilleInstallee(logo.PoliceNom())) << logo.PoliceNom().toStdString();
}

namespace {
// The rightmost column holding a pixel darker than the white background; -1 for none.
int DerniereColonneEncree(const QImage& AImage) {
    for (int x = AImage.width() - 1; x >= 0; --x)
        for (int y = 0; y < AImage.height(); ++y)
            if (qGray(AImage.pixel(x, y)) < 200) return x;
    return -1;
}
}  // namespace

TEST_F(Controles, LogoSansSuiteSArreteAuNom) {
    const float corps = 40;
    const auto dessiner = [&](const QString& ASuite, float& AFin) {
        QImage image(700, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter g(&image);
        g.setRenderHint(QPainter::TextAntialiasing);
        TkLogo logo;
        AFin = logo.Dessiner(g, 20, 110, corps, ASuite, QColor(0, 0, 0), QColor(0x40, 0x40, 0x40));
        EXPECT_EQ(logo.CorpsMesure(), corps);
        EXPECT_LE(std::abs(logo.DecalageSuite()), 0.2f * corps);
        return image;
    };
    float finNom = 0, finSuite = 0;
    const QImage nom = dessiner(QString(), finNom);
    const QImage suite = dessiner(QStringLiteral("Ledra"), finSuite);
    // The name ends where its last letter's ink ends, give or take its side bearing.
    EXPECT_NEAR(DerniereColonneEncree(nom), finNom, 6);
    EXPECT_GT(finSuite, finNom + 0.3f * corps + corps);
    EXPECT_NEAR(DerniereColonneEncree(suite), finSuite, 6);
    // Up to the end of the name both drawings are the same.
    EXPECT_EQ(nom.copy(0, 0, static_cast<int>(finNom), 160), suite.copy(0, 0, static_cast<int>(finNom), 160));
}
