#include "ControlesTests.h"

// ---- Check box and button ------------------------------------------------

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
