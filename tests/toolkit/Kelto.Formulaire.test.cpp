/*
 * Tests the pieces that forms are built from: the layout cursor, values and notices, the reading
 * and writing of amounts and dates, background work and the scrolling host. The layout tests start
 * a pass on a surface with Commencer, place cards, blocks and rows from top to bottom, then
 * compare the geometry and the cursor's Y with sums worked out by hand. The painting tests grab a
 * widget into an image and look for colours at known pixels, with a tolerance for smoothing.
 * Theme, number format, message handler and help hook are shared by the whole process, so tests
 * that change them have to put them back.
 */
#include "Kelto.Formulaire.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"

namespace {
// No-break space and narrow no-break space. Reading an amount accepts both between digits, while
// FormaterMontant writes the first one.
const QChar Insecable(0xA0), FineInsecable(0x202F);

// Alpha is not compared, so a caller that may meet transparent pixels has to test it apart.
bool Proches(const QColor& A, const QColor& B, int ATolerance = 2) {
    return std::abs(A.red() - B.red()) <= ATolerance && std::abs(A.green() - B.green()) <= ATolerance &&
           std::abs(A.blue() - B.blue()) <= ATolerance;
}

// Pixels of the rectangle that differ from the background colour.
int PixelsPeints(const QImage& AImage, const QRect& R) {
    // Points outside the image are skipped, not counted. The wide tolerance of 8 keeps faint
    // shades of the background from counting as paint.
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (AImage.rect().contains(x, y) && !Proches(AImage.pixelColor(x, y), CouleurFond, 8)) ++n;
    return n;
}
}  // namespace

// ---- Layout cursor -------------------------------------------------------------

namespace {
// A surface in a window that is never shown: the layout reads the controls'
// own visibility flags.
struct TkFixturePage {
    QWidget Fenetre;
    // Members are initialised in the order they are declared, so Fenetre must stay above Surface,
    // whose initialiser takes its address.
    TkSurface* Surface = new TkSurface(&Fenetre);
    TkMiseEnPage M;
    QWidget* Controle() { return new QWidget(Surface); }
};
}  // namespace

TEST(MiseEnPage, CarteBlocEtFinCarte) {
    TkFixturePage f;
    f.M.Commencer(f.Surface, 30, 500, 100, 1);
    f.M.Carte(QStringLiteral("Client"));
    // The card keeps 20 on each side: 30 + 20 = 50, and 500 - 40 = 460.
    EXPECT_EQ(f.M.X0(), 50);
    EXPECT_EQ(f.M.Interieur(), 460);
    QWidget* c = f.Controle();
    f.M.Bloc(c, 32, QStringLiteral("Nom"));
    f.M.FinCarte();
    // From the top at 100, the titled head of the card takes 46 and the caption 20, which puts the
    // control at 166.
    EXPECT_EQ(c->geometry(), QRect(50, 166, 460, 32));
    ASSERT_EQ(f.Surface->Cartes().size(), 1);
    EXPECT_EQ(f.Surface->Cartes()[0].R, QRect(30, 100, 500, 222 - 100));
    EXPECT_EQ(f.Surface->Cartes()[0].Titre, QStringLiteral("Client"));
    ASSERT_EQ(f.Surface->Etiquettes().size(), 1);
    EXPECT_EQ(f.Surface->Etiquettes()[0].Controle, c);
    // The control ends at 198, the card 24 lower at 222, and 16 more separate it from what
    // follows: 238. Closing the card also gives back the full width and left edge.
    EXPECT_EQ(f.M.Y, 238);
    EXPECT_EQ(f.M.X0(), 30);
    EXPECT_EQ(f.M.Interieur(), 500);

    // Without a title the card takes 20; closing twice adds nothing.
    f.M.Carte(QString());
    EXPECT_EQ(f.M.Y, 258);
    f.M.FinCarte();
    const int y = f.M.Y;
    f.M.FinCarte();
    EXPECT_EQ(f.M.Y, y);
    EXPECT_EQ(f.Surface->Cartes().size(), 2);

    // A new pass starts from an empty surface, at the given scale.
    f.M.Commencer(f.Surface, 0, 600, 10, 1.5f);
    EXPECT_TRUE(f.Surface->Cartes().isEmpty());
    EXPECT_TRUE(f.Surface->Etiquettes().isEmpty());
    f.M.Carte(QStringLiteral("Client"));
    // At scale 1.5 the head of 46 becomes 69, the two margins of 20 become 30 each, and Espace(10)
    // moves the cursor by 15.
    EXPECT_EQ(f.M.Y, 10 + 69);
    EXPECT_EQ(f.M.Interieur(), 600 - 60);
    f.M.Espace(10);
    EXPECT_EQ(f.M.Y, 10 + 69 + 15);
}

TEST(MiseEnPage, ControlesCachesNeChangentRien) {
    TkFixturePage f;
    f.M.Commencer(f.Surface, 0, 400, 50, 1);
    QWidget* cache = f.Controle();
    cache->hide();
    QWidget* autreCache = f.Controle();
    autreCache->hide();
    // Kept to show that a hidden control is not even moved. Null and hidden controls are treated
    // alike: no height, no gap, no caption, so Y stays at 50.
    const QRect avant = cache->geometry();
    f.M.Bloc(cache, 30, QStringLiteral("Ville"));
    f.M.Bloc(nullptr, 30, QStringLiteral("Ville"));
    f.M.Rangee({cache, nullptr, autreCache}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {1, 1, 1}, 34);
    EXPECT_EQ(f.M.Y, 50);
    EXPECT_EQ(cache->geometry(), avant);
    EXPECT_TRUE(f.Surface->Etiquettes().isEmpty());

    // A hidden control between visible ones gives its part to nobody: the
    // parts follow the visible controls.
    QWidget* a = f.Controle();
    QWidget* b = f.Controle();
    // Captions go by place in the list while parts go by rank among the visible controls. "Caché"
    // belongs to the hidden control and is dropped, but the part 3 falls to b: 400 - 12 = 388 is
    // shared as 97 and 291.
    f.M.Rangee({a, cache, b}, {QString(), QStringLiteral("Caché")}, {1, 3}, 34);
    EXPECT_EQ(a->width(), 97);
    EXPECT_EQ(b->width(), 400 - 12 - 97);
    EXPECT_EQ(f.M.Y, 50 + 34 + 14);
    EXPECT_TRUE(f.Surface->Etiquettes().isEmpty());
}

TEST(MiseEnPage, RangeeFixesEtPonderes) {
    const struct {
        float Echelle;
        // A positive part is a weight and a negative one a fixed width in final pixels, which the
        // scale does not touch: -300 gives 300 at scale 1.5 too. In the first case 424 less two
        // gaps of 12 and the fixed 100 leaves 300, shared as 100 and 200. In the second 40 is
        // left, and the minimum of 20 each overrides the weights 1 and 2.
        QList<int> Parts;
        int Interieur;
        QList<int> Largeurs;  // then the x of each, from X0
        QList<int> Positions;
        QList<int> Rangs;  // the row each lands on; empty: all on the first
    } cas[] = {
        {1, {1, 2, -100}, 424, {100, 200, 100}, {0, 112, 324}, {}},
        // Just room for 20 each beside the fixed width.
        {1, {1, -300, 2}, 364, {20, 300, 20}, {0, 32, 344}, {}},
        // Not even that: the row goes on, each weighted control alone taking the width.
        {1, {1, -300, 2}, 320, {320, 300, 320}, {0, 0, 0}, {0, 1, 2}},
        {1.5f, {1, -300, 2}, 336, {336, 300, 336}, {0, 0, 0}, {0, 1, 2}},
        // The last weighted control takes what the others left: 301 = 100 + 201.
        {1, {1, 1, 1}, 325, {100, 100, 101}, {0, 112, 224}, {}},
        {1, {-50}, 400, {50}, {0}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << "échelle " << c.Echelle << ", intérieur " << c.Interieur);
        TkFixturePage f;
        f.M.Commencer(f.Surface, 10, c.Interieur, 40, c.Echelle);
        QList<QWidget*> controles;
        for (qsizetype i = 0; i < c.Parts.size(); ++i) controles << f.Controle();
        f.M.Rangee(controles, {}, c.Parts, 30);
        // Height and gap are rounded apart, then added: 30 + 14 = 44 at scale 1, and 45 + 21 = 66
        // at scale 1.5.
        const int pas = ArrondiPres(30 * c.Echelle) + ArrondiPres(14 * c.Echelle);
        for (qsizetype i = 0; i < controles.size(); ++i) {
            EXPECT_EQ(controles[i]->width(), c.Largeurs[i]) << i;
            EXPECT_EQ(controles[i]->x(), 10 + c.Positions[i]) << i;
            // QList::value gives 0 beyond the end, so an empty Rangs puts each control on the
            // first row without listing zeros.
            EXPECT_EQ(controles[i]->y(), 40 + c.Rangs.value(i) * pas) << i;
            EXPECT_EQ(controles[i]->height(), ArrondiPres(30 * c.Echelle));
        }
        // Y ends below the last row used. In the third case the last rank is 2, so three rows
        // count: 40 + 3 * 44 = 172.
        EXPECT_EQ(f.M.Y, 40 + (c.Rangs.isEmpty() ? 1 : c.Rangs.last() + 1) * pas);
    }
}

TEST(MiseEnPage, RangeeDansUneCarteAvecLegendes) {
    TkFixturePage f;
    f.M.Commencer(f.Surface, 0, 464, 0, 1);
    f.M.Carte(QString());
    QWidget* a = f.Controle();
    QWidget* b = f.Controle();
    // One caption for the row lowers it once; the missing caption counts as empty.
    f.M.Rangee({a, b}, {QStringLiteral("Code postal")}, {1, 2}, 34);
    // The inside is 464 - 40 = 424; less one gap of 12, 412 is shared 1 to 2 as 137 and 275. The
    // top is 20 for the untitled card plus 20 for the caption, and b stands at the same height
    // although it has none.
    EXPECT_EQ(a->geometry(), QRect(20, 40, 137, 34));
    EXPECT_EQ(b->geometry(), QRect(169, 40, 275, 34));
    ASSERT_EQ(f.Surface->Etiquettes().size(), 1);
    EXPECT_EQ(f.Surface->Etiquettes()[0].Controle, a);
    EXPECT_EQ(f.M.Y, 40 + 34 + 14);
}

// A control keeps room for its caption, a short field and a drop-down for
// what they show; a row too narrow for that goes on to the next row.
TEST(MiseEnPage, RangeeGardeLegendesEtValeursEntieres) {
    const QString longue = QStringLiteral("Numéro de TVA intracommunautaire"), courte = QStringLiteral("Identifiant");
    const QFontMetrics legende(PoliceEnPixels(QStringLiteral("Segoe UI"), 11, 1));
    // At 320 the three controls share one row. At 200 the long caption needs the row to itself,
    // and the other two go on to the next one together.
    for (int interieur : {320, 200}) {
        SCOPED_TRACE(interieur);
        TkFixturePage f;
        f.M.Commencer(f.Surface, 0, interieur, 0, 1);
        QWidget* a = f.Controle();
        QWidget* b = f.Controle();
        QWidget* c = f.Controle();
        f.M.Rangee({a, b, c}, {longue, courte, QString()}, {1, 1, 1}, 32);
        // A caption may run up to 8 past its control, which stays within the gap of 12 before the
        // next one. Equal parts alone would give about 98 each, (320 - 24) / 3, whatever the
        // caption's length.
        EXPECT_GE(a->width() + 8, legende.horizontalAdvance(longue));
        EXPECT_GE(b->width() + 8, legende.horizontalAdvance(courte));
        // The last pixel inside is at interieur - 1: the row fills the whole width even after
        // widths were moved between controls.
        EXPECT_EQ(c->geometry().right(), interieur - 1);
        const bool deuxRangs = interieur == 200;
        EXPECT_EQ(b->y() > a->y(), deuxRangs);
        EXPECT_EQ(b->y(), c->y());
        if (deuxRangs) EXPECT_EQ(a->width(), interieur);
    }

    TkFixturePage f;
    f.M.Commencer(f.Surface, 0, 300, 0, 1);
    auto* designation = new TkChamp(f.Surface);
    auto* quantite = new TkChamp(f.Surface);
    quantite->SetLongueurMax(16);
    quantite->SetTexte(QStringLiteral("1 234,567"));
    auto* taux = new TkChoix(f.Surface);
    taux->Ajouter(QStringLiteral("5.5"), QStringLiteral("5,5 %"));
    taux->SetIndex(0);
    // By weight alone the two small controls would get (300 - 24) / 22, about 12 pixels each. They
    // must be widened to what they show, at the expense of the first one, and still stay on its
    // row.
    f.M.Rangee({designation, quantite, taux}, {}, {20, 1, 1}, 32);
    const QFontMetrics texte(PoliceEnPixels(QStringLiteral("Segoe UI"), 13, 0));
    EXPECT_GE(quantite->width(), texte.horizontalAdvance(quantite->Texte()) + 30);
    EXPECT_GE(taux->width(), texte.horizontalAdvance(taux->Texte()) + 40);
    EXPECT_EQ(designation->y(), taux->y());
}

namespace {
// A global, because Qt's message handler is a plain function pointer and cannot carry a capture.
QStringList MessagesRecus;
void RetenirMessage(QtMsgType, const QMessageLogContext&, const QString& AMessage) { MessagesRecus << AMessage; }
}  // namespace

TEST(MiseEnPage, PartManquanteCompteUn) {
    TkFixturePage f;
    f.M.Commencer(f.Surface, 0, 324, 0, 1);
    QWidget* a = f.Controle();
    QWidget* b = f.Controle();
    QWidget* c = f.Controle();
    MessagesRecus.clear();
    // Installed around the one call under test, so that other messages are not counted, and
    // restored before the assertions.
    const QtMessageHandler avant = qInstallMessageHandler(RetenirMessage);
    f.M.Rangee({a, b, c}, {}, {2, -100}, 30);
    qInstallMessageHandler(avant);
    // Free 324 - 24 - 100 = 200, weights 2 and 1.
    EXPECT_EQ(a->width(), 133);
    EXPECT_EQ(b->width(), 100);
    EXPECT_EQ(c->width(), 67);
    EXPECT_EQ(c->x(), 133 + 12 + 100 + 12);
#ifndef QT_NO_DEBUG
    // A missing part is taken as weight 1, and builds without QT_NO_DEBUG must also report it,
    // with exactly one message.
    ASSERT_EQ(MessagesRecus.size(), 1);
    EXPECT_TRUE(MessagesRecus[0].contains(QStringLiteral("part")));
#endif
}

// ---- Value and notice -----------------------------------------------------------

TEST(Valeur, HauteurPour) {
    const QString longue = QStringLiteral("Une valeur assez longue pour occuper plusieurs lignes dans une colonne étroite.");
    // Without wrapping the height follows the font size and not the text or width: 13 gives 24 and
    // 20 gives 31. With wrapping it follows the text but does not go below 22, even for an empty
    // one.
    const struct {
        bool Retour;
        float Taille;
        bool Gras;
        QString Texte;
        int Largeur;
        int Attendue;  // -1: the wrapped text's height, rounded up, plus 4
    } cas[] = {
        {false, 13, false, QStringLiteral("Dupont"), 200, 24},
        {false, 13, false, longue, 40, 24},
        {false, 20, true, QString(), 200, 31},
        {true, 13, false, QString(), 200, 22},
        {true, 13, false, QStringLiteral("Lyon"), 200, 22},
        {true, 13, false, longue, 120, -1},
        {true, 13, true, longue, 120, -1},
    };
    for (const auto& c : cas) {
        TkValeur v;
        v.SetRetour(c.Retour);
        v.SetTaille(c.Taille);
        v.SetGras(c.Gras);
        v.SetTexte(c.Texte);
        const int attendue = c.Attendue >= 0
                                 ? c.Attendue
                                 : static_cast<int>(std::ceil(HauteurTexte(c.Texte, c.Taille, c.Gras ? 1 : 0, c.Largeur))) + 4;
        EXPECT_EQ(v.HauteurPour(c.Largeur), attendue) << c.Texte.size() << " " << c.Retour << " " << c.Gras;
    }
    // The rows marked -1 are computed with HauteurTexte itself, so they would agree even if
    // nothing wrapped. This check against a plain number, 3 * 17 = 51, shows that several lines
    // were really counted.
    TkValeur v;
    v.SetRetour(true);
    v.SetTexte(longue);
    EXPECT_GT(v.HauteurPour(120), 3 * 17);
}

TEST(Valeur, CouleurDuTexte) {
    ChoisirTheme(0);
    const QColor rouge(0xD0, 0x10, 0x10);
    // An invalid QColor means that no colour was set, and SurPage then picks between the two theme
    // colours. A valid one wins over SurPage.
    const struct {
        bool SurPage;
        QColor Couleur;
        QColor Attendue;
    } cas[] = {{false, QColor(), CouleurTexte2}, {true, QColor(), CouleurTextePage}, {true, rouge, rouge}};
    for (const auto& c : cas) {
        QWidget fond;
        fond.resize(200, 40);
        auto* v = new TkValeur(&fond);
        v->setGeometry(0, 0, 200, 40);
        // Large bold letters have strokes with solid insides; at a small size smoothing could
        // leave few pixels of the pure colour.
        v->SetTaille(30);
        v->SetGras(true);
        v->SetSurPage(c.SurPage);
        v->SetCouleur(c.Couleur);
        v->SetTexte(QStringLiteral("HHHH"));
        const QImage image = v->grab().toImage();
        // Counts opaque pixels close to the expected colour. Transparent ones are left out because
        // their colour channels say nothing about the text.
        int proches = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255 && Proches(image.pixelColor(x, y), c.Attendue, 3)) ++proches;
        EXPECT_GT(proches, 30) << c.Attendue.name().toStdString();
    }
}

namespace {
// A notice in a shown window, painted once.
struct TkFixtureAvis {
    QWidget Fenetre;
    TkAvis* Avis = new TkAvis(&Fenetre);
    // The notice is 500 wide and starts 50 high; the tests give points and rectangles relative to
    // it, not to the window.
    TkFixtureAvis() {
        Fenetre.resize(520, 200);
        Avis->setGeometry(10, 10, 500, 50);
    }
    QImage Peindre() { return Avis->grab().toImage(); }
    void Montrer() {
        Fenetre.show();
        // ASSERT_TRUE needs a function returning void and leaves just this one: after a failure
        // the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Fenetre));
    }
};

// Sets the global help hook for the life of the object and clears it at the end, even when an
// assertion leaves the test early. The hook captures this, so the object must not be copied or
// moved while it is set.
struct TkCrochet {
    QStringList Appels;
    TkCrochet() {
        OuvrirCarteAide = [this](const QString& ACle) { Appels << ACle; };
    }
    ~TkCrochet() { OuvrirCarteAide = nullptr; }
};
}  // namespace

TEST(Avis, TeinteEtIconeDeChaqueGenre) {
    for (quint8 theme = 0; theme < 3; ++theme) {
        ChoisirTheme(theme);
        for (TkGenreAvis genre : {TkGenreAvis::avInfo, TkGenreAvis::avSucces, TkGenreAvis::avAttention, TkGenreAvis::avErreur}) {
            SCOPED_TRACE(testing::Message() << "thème " << int(theme) << ", genre " << int(genre));
            TkFixtureAvis f;
            f.Avis->Definir(genre, QStringLiteral("Titre"), {});
            const QImage image = f.Peindre();
            const QColor k = CouleurDuGenre(genre);
            // A point in the lower right, away from the icon and the title, shows the bare tint:
            // the card colour with 8% of the kind's colour.
            EXPECT_TRUE(Proches(image.pixelColor(470, 42), MelangerCouleurs(CouleurCarte, k, 0.08)));
            int icone = 0;
            for (int y = 14; y < 40; ++y)
                for (int x = 18; x < 44; ++x)
                    if (Proches(image.pixelColor(x, y), k, 12)) ++icone;
            // A few pixels are enough, and the tolerance is wide, because thin smoothed strokes
            // seldom reach the full colour.
            EXPECT_GE(icone, 5);
        }
    }
    // The loops take their expected colour from CouleurDuGenre itself, so one kind is also tied to
    // its theme colour here, under the last theme chosen.
    EXPECT_EQ(CouleurDuGenre(TkGenreAvis::avAttention), CouleurAttention);
    ChoisirTheme(0);
}

TEST(Avis, PucesRougesPuisOrangesDansUneErreur) {
    ChoisirTheme(0);
    TkFixtureAvis f;
    f.Avis->Definir(TkGenreAvis::avErreur, QStringLiteral("Facture refusée"),
                    {QStringLiteral("Le numéro manque."), QStringLiteral("La date est vide.")}, QStringLiteral("À vérifier aussi"),
                    {QStringLiteral("Le taux de TVA.")});
    // The height must fit the lines first; at the initial 50 the bullets would fall outside the
    // image.
    f.Avis->resize(500, f.Avis->HauteurPour(500));
    const QImage image = f.Peindre();
    QList<char> puces;  // r (red) or o (orange), top to bottom, one per bullet
    char avant = 0;
    // Walks down one column that crosses the bullets. A run of one colour counts once, and the gap
    // between two bullets resets avant to 0, so two red ones in a row give 'r', 'r' and not a
    // single 'r'.
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(54, y);
        const char sorte = Proches(c, CouleurErreur, 10) ? 'r' : Proches(c, CouleurAttention, 10) ? 'o' : 0;
        if (sorte && sorte != avant) puces << sorte;
        avant = sorte;
    }
    EXPECT_EQ(puces, (QList<char>{'r', 'r', 'o'}));
}

TEST(Avis, HauteurPour) {
    const QString courte = QStringLiteral("Le client n'a pas de SIREN.");
    const QString longue = QStringLiteral("La facture porte une date postérieure à la date de l'envoi, ce qui est refusé "
                                          "par la plateforme de réception du client.");
    // Expected height of one line: its text wrapped in the width less 80, plus 6. The notice adds
    // 50 for its head, and 32 for the second heading when the second list is not empty; the
    // heading text alone adds nothing.
    const auto ligne = [](const QString& ATexte, int ALargeur) { return HauteurTexte(ATexte, 12.5f, 0, ALargeur - 80.0f) + 6; };
    const struct {
        QStringList Lignes;
        QStringList Suite;
        int Largeur;
        double Attendue;
    } cas[] = {
        {{}, {}, 500, 50},
        {{}, {}, 200, 50},
        {{courte}, {}, 500, 50 + ligne(courte, 500)},
        {{courte, courte}, {}, 500, 50 + 2 * ligne(courte, 500)},
        {{courte}, {courte}, 500, 50 + 2 * ligne(courte, 500) + 32},
        {{longue}, {}, 300, 50 + ligne(longue, 300)},
    };
    for (const auto& c : cas) {
        TkAvis avis;
        avis.Definir(TkGenreAvis::avAttention, QStringLiteral("Titre"), c.Lignes, QStringLiteral("Suite"), c.Suite);
        // The tiny amount taken off before rounding up absorbs floating-point noise: a sum of
        // 87.00001 must give 87, not 88.
        EXPECT_EQ(avis.HauteurPour(c.Largeur), static_cast<int>(std::ceil(c.Attendue - 1e-4)))
            << c.Lignes.size() << " " << c.Suite.size() << " " << c.Largeur;
    }
    // A line that wraps takes more than one text line.
    EXPECT_GT(ligne(longue, 300), 2 * ligne(courte, 500) - 6);
}

TEST(Avis, LienVersLaCarteSeulementAvecLeCrochet) {
    // A hook left by an earlier test would make the first half meaningless, so the test stops here
    // if one is set.
    ASSERT_FALSE(OuvrirCarteAide);
    TkFixtureAvis f;
    f.Avis->Definir(TkGenreAvis::avInfo, QStringLiteral("Mentions obligatoires"), {QStringLiteral("Ajoutez le SIREN.")});
    f.Avis->SetCarte(QStringLiteral("mentions"));
    f.Montrer();
    (void)f.Peindre();
    EXPECT_TRUE(f.Avis->RectRegle().isEmpty());
    EXPECT_EQ(f.Avis->RectTitre().width(), 500 - 70);

    // Set after the painting without a link: a click where the link would be does nothing.
    TkCrochet crochet;
    const QPoint lien(500 - 40, 25);
    QTest::mouseClick(f.Avis, Qt::LeftButton, Qt::NoModifier, lien);
    EXPECT_TRUE(crochet.Appels.isEmpty());

    const QImage image = f.Peindre();
    // The link ends 14 from the right edge, 382 + 104 = 486, and contains the test point (460,
    // 25). The title gives up 110 of its width to make room, from 430 to 320.
    EXPECT_EQ(f.Avis->RectRegle(), QRect(382, 12, 104, 26));
    EXPECT_EQ(f.Avis->RectTitre().width(), 500 - 180);
    int accent = 0;
    for (int y = 12; y < 38; ++y)
        for (int x = 382; x < 486; ++x)
            if (Proches(image.pixelColor(x, y), CouleurAccent, 20)) ++accent;
    EXPECT_GT(accent, 20);

    QTest::mouseMove(f.Avis, lien);
    EXPECT_EQ(f.Avis->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(f.Avis, QPoint(100, 40));
    EXPECT_EQ(f.Avis->cursor().shape(), Qt::ArrowCursor);

    // Pressed on the link but released away from it: nothing.
    QTest::mousePress(f.Avis, Qt::LeftButton, Qt::NoModifier, lien);
    QTest::mouseRelease(f.Avis, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_TRUE(crochet.Appels.isEmpty());
    QTest::mouseClick(f.Avis, Qt::RightButton, Qt::NoModifier, lien);
    EXPECT_TRUE(crochet.Appels.isEmpty());
    QTest::mouseClick(f.Avis, Qt::LeftButton, Qt::NoModifier, lien);
    EXPECT_EQ(crochet.Appels, QStringList{QStringLiteral("mentions")});

    // Without a card key the link goes away again.
    f.Avis->SetCarte(QString());
    (void)f.Peindre();
    // The painting just before is needed here too, since the rectangle is brought up to date by it
    // and not by setting the key.
    EXPECT_TRUE(f.Avis->RectRegle().isEmpty());
    QTest::mouseClick(f.Avis, Qt::LeftButton, Qt::NoModifier, lien);
    EXPECT_EQ(crochet.Appels.size(), 1);
}

TEST(Formulaire, LireMontantSaisi) {
    const QString chiffres = QStringLiteral("Écrivez le nombre en chiffres, par exemple 1 234,50.");
    const QString limite = QStringLiteral("Le nombre dépasse 100") + Insecable + QStringLiteral("000") + Insecable +
                           QStringLiteral("000") + Insecable + QStringLiteral("000") + Insecable + QStringLiteral("000") +
                           QStringLiteral(", le plus grand que le programme sait compter.");
    // A refusal without a message means that nothing was typed, a lone euro sign included; a
    // message means that the text is wrong or too large. Comma and point both serve as the decimal
    // mark, but not together, so "1.234,56" is refused. The limit of 1e14 is itself accepted, and
    // one cent beyond it is not.
    const struct {
        QString Texte;
        bool Lu;
        double Valeur;
        QString Erreur;
    } cas[] = {
        {QString(), false, 0, {}},
        {QStringLiteral(" € "), false, 0, {}},
        {QStringLiteral("12,5"), true, 12.5, {}},
        {QStringLiteral("1 000"), true, 1000, {}},
        {QStringLiteral("1") + Insecable + QStringLiteral("000"), true, 1000, {}},
        {QStringLiteral("1") + FineInsecable + QStringLiteral("000 €"), true, 1000, {}},
        {QStringLiteral("-3,20"), true, -3.2, {}},
        {QStringLiteral("12.5"), true, 12.5, {}},
        {QStringLiteral("1 234,50 €"), true, 1234.5, {}},
        {QStringLiteral("1.234,56"), false, 0, chiffres},
        {QStringLiteral("douze"), false, 0, chiffres},
        {QStringLiteral("inf"), false, 0, chiffres},
        {QStringLiteral("-inf"), false, 0, chiffres},
        {QStringLiteral("nan"), false, 0, chiffres},
        {QStringLiteral("0x10"), false, 0, chiffres},
        // An exponent is refused at entry, large or small, before the money type can overflow.
        {QStringLiteral("1e400"), false, 0, chiffres},
        {QStringLiteral("1,5e308"), false, 0, chiffres},
        {QStringLiteral("2E3"), false, 0, chiffres},
        {QStringLiteral("100 000 000 000 000"), true, 1e14, {}},
        {QStringLiteral("-100 000 000 000 000,01"), false, 0, limite},
        {QStringLiteral("99999999999999999999"), false, 0, limite},
    };
    for (const auto& c : cas) {
        // Starting from 99 and "x" shows that both outputs are overwritten in each case: a refusal
        // gives 0, and a success empties the message.
        double v = 99;
        QString erreur = QStringLiteral("x");
        EXPECT_EQ(LireMontantSaisi(c.Texte, v, erreur), c.Lu) << qPrintable(c.Texte);
        EXPECT_DOUBLE_EQ(v, c.Valeur) << qPrintable(c.Texte);
        EXPECT_EQ(erreur, c.Erreur) << qPrintable(c.Texte);
        EXPECT_EQ(LireMontantSaisi(c.Texte, v), c.Lu) << qPrintable(c.Texte);
    }
}

TEST(Formulaire, FormaterMontantEtNombre) {
    EXPECT_EQ(FormaterMontant(TkMontant()), QStringLiteral("0,00 €"));
    // The raw value counts ten-thousandths: 12345000 / 10000 = 1234.50.
    const QString negatif = FormaterMontant(TkMontant::DeBrut(-12345000));
    EXPECT_EQ(negatif, QStringLiteral("-1") + Insecable + QStringLiteral("234,50 €"));
    // Exact from the fixed-point value, where a double would lose the cents.
    EXPECT_EQ(FormaterMontant(TkMontant::DeBrut(9007199254740993LL * 100 + 100)),
              QStringLiteral("90") + Insecable + QStringLiteral("071") + Insecable + QStringLiteral("992") + Insecable +
                  QStringLiteral("547") + Insecable + QStringLiteral("409,94 €"));
    // Whatever the locale's group separator, digit groups never break.
    TkReglagesFormat r = ReglagesFrancais();
    for (QChar separateur : {QChar(0x202F), QChar(QLatin1Char(' '))}) {
        r.SeparateurMilliers = separateur;
        PoserReglagesFormat(r);
        const QString texte = FormaterMontant(TkMontant::DeEntier(1234567));
        EXPECT_EQ(texte, QStringLiteral("1") + Insecable + QStringLiteral("234") + Insecable + QStringLiteral("567,00 €"));
        // The one ordinary space left is the one before the euro sign; the groups use the no-break
        // space even when the settings ask for another.
        EXPECT_EQ(texte.count(QLatin1Char(' ')), 1);
    }
    PoserReglagesFormat(ReglagesFrancais());

    // The second number is the fewest decimals to show, and four is the most: 2.5 with 2 is padded
    // to "2,50", 2.125 with 0 keeps its three, and 2.123456 is rounded to "2,1235". Unlike
    // amounts, thousands are not grouped.
    const struct {
        double X;
        int Decimales;
        const char* Attendu;
    } nombres[] = {{2.5, 2, "2,50"},   {2.125, 0, "2,125"}, {3, 0, "3"},        {2.123456, 2, "2,1235"},
                   {1234.5, 0, "1234,5"}, {-0.5, 1, "-0,5"},  {2.12345, 0, "2,1235"}};
    for (const auto& n : nombres) EXPECT_EQ(FormaterNombre(n.X, n.Decimales), QLatin1String(n.Attendu)) << n.X;
}

TEST(Formulaire, LireDateSaisie) {
    // Day, month and year come in that order, split by a slash, dash or point. A two-digit year
    // falls in the 2000s, so 24 is 2024; three digits are refused, and so are years outside 2000
    // to 2100 and days that do not exist.
    const struct {
        const char* Texte;
        int Annee, Mois, Jour;  // 0: refused
    } cas[] = {
        {"31/12/2100", 2100, 12, 31}, {"1/2/2024", 2024, 2, 1},  {"01/02/24", 2024, 2, 1}, {" 5-6-2030 ", 2030, 6, 5},
        {"7.8.25", 2025, 8, 7},       {"01/01/1999", 0, 0, 0},   {"01/01/2101", 0, 0, 0},  {"31/02/2024", 0, 0, 0},
        {"29/02/2024", 2024, 2, 29},  {"01/02/024", 0, 0, 0},    {"001/02/2024", 0, 0, 0}, {"2024-02-01", 0, 0, 0},
        {"", 0, 0, 0},                {"demain", 0, 0, 0},       {"1/2", 0, 0, 0},
    };
    for (const auto& c : cas) {
        // Starts from a valid date to show that a refusal empties it and does not leave the old
        // value behind.
        TkDate d = TkDate::Encoder(2020, 1, 1);
        EXPECT_EQ(LireDateSaisie(QString::fromUtf8(c.Texte), d), c.Annee != 0) << c.Texte;
        EXPECT_EQ(d.VersQDate(), c.Annee ? QDate(c.Annee, c.Mois, c.Jour) : QDate()) << c.Texte;
    }
    EXPECT_EQ(FormaterDate(TkDate()), QString());
    // Dates are written in the program's own form and read back whatever the
    // system's short format, the C locale's "1 Mar 2026" included.
    TkReglagesFormat r = ReglagesFrancais();
    for (const char* courte : {"dd/MM/yyyy", "d MMM yyyy", "M/d/yy", "yyyy-MM-dd", "dd.MM.yy"}) {
        r.DateCourte = QString::fromLatin1(courte);
        // The settings are shared by the process, so the French ones are put back after the loop
        // for the tests that follow.
        PoserReglagesFormat(r);
        EXPECT_EQ(FormaterDate(TkDate::Encoder(2026, 3, 1)), QStringLiteral("01/03/2026")) << courte;
        for (const QDate& q : {QDate(2026, 3, 1), QDate(2000, 1, 1), QDate(2024, 2, 29), QDate(2100, 12, 31), QDate(2025, 11, 9)}) {
            TkDate d;
            EXPECT_TRUE(LireDateSaisie(FormaterDate(TkDate::DeQDate(q)), d)) << courte << " " << qPrintable(q.toString());
            EXPECT_EQ(d.VersQDate(), q) << courte;
        }
        TkDate d;
        EXPECT_TRUE(LireDateSaisie(QStringLiteral("9.3.26"), d)) << courte;
        EXPECT_EQ(d.VersQDate(), QDate(2026, 3, 9)) << courte;
    }
    PoserReglagesFormat(ReglagesFrancais());
}

// Run in a child process under TZ=Europe/Paris.
TEST(Formulaire, DISABLED_DateHeureIsoAParis) {
    // Paris is two hours ahead of UTC in July, so 10:05 becomes 12:05, and one hour ahead in
    // January, where 23:30 passes into the next day. Blank text gives an empty string, and text
    // that is no valid date comes back unchanged, month 13 included.
    EXPECT_EQ(FormaterDateHeureIso(QStringLiteral("2026-07-01T10:05:30.123Z")), QStringLiteral("01/07/2026 12:05"));
    EXPECT_EQ(FormaterDateHeureIso(QStringLiteral("2026-01-15T23:30:00.000Z")), QStringLiteral("16/01/2026 00:30"));
    EXPECT_EQ(FormaterDateHeureIso(QStringLiteral("   ")), QString());
    EXPECT_EQ(FormaterDateHeureIso(QString()), QString());
    EXPECT_EQ(FormaterDateHeureIso(QStringLiteral("hier soir")), QStringLiteral("hier soir"));
    EXPECT_EQ(FormaterDateHeureIso(QStringLiteral("2026-13-01T10:00:00.000Z")), QStringLiteral("2026-13-01T10:00:00.000Z"));
}

TEST(Formulaire, DateHeureIsoEnHeureLocale) {
    QString sortie;
    // The zone has to be in the environment when the process starts to be sure it is used, hence a
    // second process. The DISABLED_ prefix keeps the test out of ordinary runs, where the local
    // zone could be any.
    const int code = RelancerTests(QStringLiteral("Formulaire.DISABLED_DateHeureIsoAParis"),
                                   {QStringLiteral("TZ=Europe/Paris")}, false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    // The exit code is not enough: a filter that matched no test would also end with 0. The output
    // must say that one test ran and passed.
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

TEST(Formulaire, HauteurTexteEtColonnes) {
    const QString texte = QStringLiteral("Une phrase assez longue pour tenir sur plusieurs lignes dans une boîte étroite.");
    // Width 1 and empty text both give 0, so a caller gets no height for a column too narrow to
    // hold text.
    EXPECT_EQ(HauteurTexte(texte, 13, 0, 1), 0);
    EXPECT_EQ(HauteurTexte(QString(), 13, 0, 300), 0);
    const float uneLigne = HauteurTexte(QStringLiteral("Court"), 13, 0, 300);
    EXPECT_GT(uneLigne, 10);
    EXPECT_GT(HauteurTexte(texte, 13, 0, 120), 2.5f * uneLigne);

    const TkColonne c = NouvelleColonne(QStringLiteral("Montant"), 120, 2, 3);
    EXPECT_EQ(c.Titre, QStringLiteral("Montant"));
    EXPECT_EQ(c.Largeur, 120);
    EXPECT_EQ(c.Alignement, 2);
    EXPECT_EQ(c.Masquage, 3);
    const TkRangee r = NouvelleRangee(42, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(r.Id, 42);
    EXPECT_EQ(r.Cellules, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(r.Couleurs.isEmpty());
    EXPECT_FALSE(r.Discrete);
}

TEST(Formulaire, JetonEteintAvantLaFinDuTravail) {
    const std::shared_ptr<IkJeton> eteint = NouveauJeton(), vivant = NouveauJeton();
    bool finsRecues[2] = {false, false}, effets[2] = {false, false};
    const std::shared_ptr<IkJeton> jetons[2] = {eteint, vivant};
    // Two identical jobs, each with its own token. The closing function holds the shared pointer
    // by copy, so the token outlives the work, but it holds the two arrays by reference.
    for (int i = 0; i < 2; ++i)
        HorsDuFil([] { QThread::msleep(30); },
                  [jeton = jetons[i], i, &finsRecues, &effets](const QString&) {
                      finsRecues[i] = true;
                      if (!jeton->Vivant()) return;
                      effets[i] = true;
                  });
    // Put out after the launch, while the work sleeps. The closing function still runs for this
    // token; it is the test of Vivant() inside it that prevents the effect.
    eteint->Eteindre();
    // Both ends must have come before the test returns, as they write into its local arrays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finsRecues[0] && finsRecues[1]; }, 5000));
    EXPECT_FALSE(effets[0]);
    EXPECT_TRUE(effets[1]);
    EXPECT_FALSE(eteint->Vivant());
}

namespace {
// A window whose 400-px host shows a 2,000-px surface of 30 fields in three cards.
struct TkFormulaireDeTest {
    QWidget Fenetre;
    TkDefilement* Hote;
    QList<TkChamp*> Champs;

    TkFormulaireDeTest() : Hote(new TkDefilement(&Fenetre)) {
        Fenetre.resize(600, 400);
        Hote->setGeometry(0, 0, 600, 400);
        TkSurface* s = Hote->Surface();
        for (int i = 0; i < 30; ++i) {
            auto* c = new TkChamp(s);
            // One field each 64 pixels: the last starts at 40 + 29 * 64 = 1896 and ends at 1930,
            // inside the 2,000 declared below. The furthest scroll position is therefore 2000 -
            // 400 = 1600.
            c->setGeometry(40, 40 + i * 64, 300, 34);
            s->Etiqueter(c, QStringLiteral("Champ %1").arg(i + 1));
            Champs << c;
        }
        for (int k = 0; k < 3; ++k) s->AjouterCarte(QRect(20, 10 + k * 640, 520, 630), QStringLiteral("Carte %1").arg(k + 1));
        Hote->Regler(2000);
    }
};
}  // namespace

TEST(Formulaire, TabGardeLeChampActifEnVue) {
    TkFormulaireDeTest f;
    // Following the focus is switched on apart from the host; without it Tab would move the focus
    // but leave the view where it is.
    SuivreControleActif();
    f.Fenetre.show();
    f.Fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Fenetre));
    f.Champs[0]->Saisie()->setFocus();
    EXPECT_EQ(f.Hote->Position(), 0);
    bool descendu = false, remonte = false, immobile = false;
    for (int i = 1; i <= 30; ++i) {
        const int avant = f.Hote->Position();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The 30th Tab goes round to the first field, which gives the one upward move of the test.
        TkChamp* champ = f.Champs[i % 30];
        ASSERT_TRUE(champ->Saisie()->hasFocus()) << i;
        const int y = champ->y(), h = champ->height(), p = f.Hote->Position();
        EXPECT_GE(y - p, 0) << i;
        EXPECT_LE(y + h - p, 400) << i;
        if (p > avant) {
            descendu = true;
            // Going down leaves 16 below the field. The fifth Tab reaches y = 360, ending at 394,
            // so the view moves to 394 + 16 - 400 = 10.
            EXPECT_EQ(p, std::min(y + h + 16 - 400, 1600)) << i;
        } else if (p < avant) {
            remonte = true;
            // Going up leaves 30 above the field for its caption: back on the first one, 40 - 30 =
            // 10 and not 0.
            EXPECT_EQ(p, std::max(y - 30, 0)) << i;
        } else {
            immobile = true;
            // The view may stay still only if at least 10 remain below the field. This holds for
            // the first four Tabs; the fourth field reached ends at 330.
            EXPECT_GE(p + 400, y + h + 10) << i;
        }
    }
    EXPECT_TRUE(descendu && remonte && immobile);
    EXPECT_EQ(f.Hote->Surface()->y(), -f.Hote->Position());
}

namespace {
// Whether the host took the wheel (else it goes on to the parent).
bool Molette(QWidget* ACible, int ACrans) {
    const QPointF p(100, 100);
    // One notch is 120 units of angle, the usual step of a mouse wheel, and a negative count
    // scrolls down. sendEvent delivers at once, so the accepted flag can be read on return.
    QWheelEvent e(p, ACible->mapToGlobal(p), QPoint(), QPoint(0, 120 * ACrans), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(ACible, &e);
    return e.isAccepted();
}
}  // namespace

TEST(Formulaire, MoletteRegleEtLargeurUtile) {
    QWidget parent;
    parent.resize(600, 400);
    auto* hote = new TkDefilement(&parent);
    hote->setGeometry(0, 0, 600, 400);
    parent.show();
    hote->Regler(2000);
    hote->SetPosition(300);
    EXPECT_TRUE(Molette(hote, -1));
    // One notch moves 60: 300 becomes 360, then two notches up give 240. Ten up would go to -360
    // and stop at 0.
    EXPECT_EQ(hote->Position(), 360);
    Molette(hote, 2);
    EXPECT_EQ(hote->Position(), 240);
    Molette(hote, 10);
    EXPECT_EQ(hote->Position(), 0);

    hote->SetPosition(1600);
    hote->Regler(1000);
    // With shorter content the old position 1600 is brought back to the new end, 1000 - 400 = 600.
    // The surface moves up by as much and leaves 20 of the width for the scroll strip.
    EXPECT_EQ(hote->Position(), 600);
    EXPECT_EQ(hote->Surface()->geometry(), QRect(0, -600, 580, 1000));

    hote->Regler(300);
    EXPECT_EQ(hote->Position(), 0);
    // The surface is at least as high as the host, so content of 300 still fills the 400. With
    // nowhere to scroll the wheel is not accepted and is left to the parent.
    EXPECT_EQ(hote->Surface()->height(), 400);
    EXPECT_FALSE(Molette(hote, -1));
    EXPECT_EQ(hote->Position(), 0);

    hote->resize(25, 400);
    // 25 less the strip of 20 would leave 5; the usable width does not go below 10.
    EXPECT_EQ(hote->LargeurUtile(), 10);
    EXPECT_EQ(hote->Surface()->width(), 10);
}

TEST(Formulaire, SourisSurLaPiste) {
    TkFormulaireDeTest f;
    f.Fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.Fenetre));
    // A click on the strip below the thumb turns a page; a drag of the thumb follows the mouse.
    QTest::mouseClick(f.Hote, Qt::LeftButton, Qt::NoModifier, QPoint(590, 380));
    // A page is the height of the host, 400. The point x = 590 lies in the strip, to the right of
    // the 580 that the surface covers.
    EXPECT_EQ(f.Hote->Position(), 400);
    const int avant = f.Hote->Position();
    QTest::mousePress(f.Hote, Qt::LeftButton, Qt::NoModifier, QPoint(590, 100));
    QTest::mouseMove(f.Hote, QPoint(590, 200));
    EXPECT_GT(f.Hote->Position(), avant);
    QTest::mouseRelease(f.Hote, Qt::LeftButton, Qt::NoModifier, QPoint(590, 200));
    // Kept to show that releasing the button ends the drag: the later move must not scroll.
    const int lache = f.Hote->Position();
    QTest::mouseMove(f.Hote, QPoint(590, 300));
    EXPECT_EQ(f.Hote->Position(), lache);
}

TEST(Formulaire, EtiquettesEtCartes) {
    QWidget fenetre;
    fenetre.resize(500, 300);
    auto* surface = new TkSurface(&fenetre);
    surface->setGeometry(0, 0, 500, 300);
    auto* visible = new TkChamp(surface);
    visible->setGeometry(40, 60, 200, 30);
    auto* cache = new TkChamp(surface);
    cache->setGeometry(260, 60, 200, 30);
    cache->hide();
    surface->Etiqueter(visible, QStringLiteral("Nom du client"));
    surface->Etiqueter(cache, QStringLiteral("Ville"));
    surface->Etiqueter(visible, QString());
    surface->Etiqueter(nullptr, QStringLiteral("Rien"));
    // An empty caption and a null control are ignored, while the hidden control's caption is kept
    // and merely not painted.
    ASSERT_EQ(surface->Etiquettes().size(), 2);
    const QColor rouge(0xE0, 0x20, 0x20);
    surface->AjouterCarte(QRect(20, 120, 200, 150), QString());
    surface->AjouterCarte(QRect(260, 120, 200, 150), QStringLiteral("Paiement"), rouge);
    QRect zoneDessinee;
    surface->OnDessin = [&zoneDessinee](QObject*, QPainter& G) { zoneDessinee = G.clipBoundingRect().toRect(); };
    fenetre.show();
    // Only the band of the caption, as the visible control's would be drawn.
    const QImage image = surface->grab().toImage();
    // The caption lies in the band just above its control, which starts at y = 60. The same band
    // over the hidden control must hold no paint at all.
    EXPECT_GT(PixelsPeints(image, QRect(42, 41, 200, 17)), 20);
    EXPECT_EQ(PixelsPeints(image, QRect(262, 41, 200, 17)), 0);
    // Points on the left edge, halfway down, read the card's border: the plain colour for one, 55%
    // of the way to red for the other. The point at x = 100 reads the inside.
    EXPECT_TRUE(Proches(image.pixelColor(20, 195), CouleurSurvol));
    EXPECT_TRUE(Proches(image.pixelColor(260, 195), MelangerCouleurs(CouleurSurvol, rouge, 0.55)));
    EXPECT_TRUE(Proches(image.pixelColor(100, 195), CouleurCarte));
    EXPECT_FALSE(zoneDessinee.isEmpty());

    // A caption goes with its control, whether the control is deleted or moved away.
    cache->setParent(nullptr);
    EXPECT_EQ(surface->Etiquettes().size(), 1);
    // Once taken from its parent the control has no owner, so the test deletes it itself.
    delete cache;
    delete visible;
    EXPECT_TRUE(surface->Etiquettes().isEmpty());
}

TEST(Formulaire, ThemeDeLArbre) {
    ChoisirTheme(0);
    QWidget racine;
    // The field sits two levels below the root, which shows that the theme is applied down the
    // tree and not just to direct children.
    auto* groupe = new QWidget(&racine);
    auto* champ = new TkChamp(groupe);
    ChoisirTheme(1);
    // Read after the theme change, so the difference found below comes from AppliquerThemeArbre
    // and not from ChoisirTheme.
    const QColor avant = champ->Saisie()->palette().color(QPalette::Text);
    AppliquerThemeArbre(&racine);
    EXPECT_NE(champ->Saisie()->palette().color(QPalette::Text), avant);
    ChoisirTheme(0);
}
