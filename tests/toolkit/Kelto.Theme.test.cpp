/*
 * Checks the theme helpers: keys and indexes, colour mixing and packing, rounding, screen density,
 * and the switch between themes. ChoisirTheme changes process-wide state, namely the colour
 * globals, ThemeCourant and the application palette, so the tests that call it end on theme 0 for
 * those that follow. The language test likewise goes back to fr. The 144-DPI case runs in a child
 * process started by its companion test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

#include "Kelto.Theme.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {
// HexRgb leaves alpha out, and name() gives lower-case digits, hence the upper-casing.
QString Hex(const QColor& C) { return C.name(QColor::HexRgb).toUpper(); }
}  // namespace

TEST(Theme, ClesDesThemes) {
    // Case does not matter, and an empty or unknown key gives 0. Cryo is the displayed name of
    // theme 1, not its key, so it gives 0 as well.
    const struct {
        const char* Cle;
        int Index;
    } cas[] = {{"marine", 1}, {"MaRiNe", 1}, {"rose", 2}, {"ROSE", 2}, {"", 0}, {"CLASSIQUE", 0}, {"classique", 0}, {"Cryo", 0}};
    for (const auto& c : cas) EXPECT_EQ(ThemeDeCle(QString::fromUtf8(c.Cle)), c.Index) << c.Cle;
    EXPECT_EQ(CleDuTheme(0), QStringLiteral("CLASSIQUE"));
    EXPECT_EQ(CleDuTheme(1), QStringLiteral("marine"));
    EXPECT_EQ(CleDuTheme(2), QStringLiteral("rose"));
    EXPECT_EQ(CleDuTheme(7), QStringLiteral("CLASSIQUE"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ThemeDeCle(CleDuTheme(i)), i);
}

TEST(Theme, Voisins) {
    // The result is (index + step) modulo 3, kept non-negative: 2 - 7 = -5, for which C++ gives -5
    // % 3 = -2, and adding 3 yields 1.
    const int cas[][3] = {{0, -1, 2}, {2, 1, 0}, {1, -4, 0}, {0, 3, 0}, {1, 1, 2}, {2, -7, 1}, {255, 1, 1}};
    for (const auto& c : cas) EXPECT_EQ(ThemeVoisin(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(Theme, MelangeEtArgb) {
    const QColor noir(0, 0, 0), blanc(255, 255, 255);
    EXPECT_EQ(Hex(MelangerCouleurs(noir, blanc, 0.5)), QStringLiteral("#808080"));  // 127.5 goes to 128
    EXPECT_EQ(Hex(MelangerCouleurs(noir, blanc, 0)), QStringLiteral("#000000"));
    // The share is held between 0 and 1, so -3 acts as 0 and 1.7 as 1.
    EXPECT_EQ(Hex(MelangerCouleurs(noir, blanc, -3)), QStringLiteral("#000000"));
    EXPECT_EQ(Hex(MelangerCouleurs(noir, blanc, 1.7)), QStringLiteral("#FFFFFF"));
    // Halves go to the even neighbour: 0 + 5 x 0.5 = 2.5 gives 2, 1 + 2 x 0.25 = 1.5 gives 2.
    EXPECT_EQ(MelangerCouleurs(QColor(0, 1, 0), QColor(5, 3, 0), 0.5).red(), 2);
    EXPECT_EQ(MelangerCouleurs(QColor(0, 1, 0), QColor(5, 3, 0), 0.25).green(), 2);
    // A translucent colour blends as its plain colour.
    EXPECT_EQ(MelangerCouleurs(QColor(10, 20, 30, 0), blanc, 0).alpha(), 255);

    EXPECT_EQ(CouleurArgb(QColor(0x1F, 0x6F, 0xC4), 255), 0xFF1F6FC4u);
    // The alpha argument replaces the colour's own: 10 is dropped and 0x80 becomes the top byte.
    EXPECT_EQ(CouleurArgb(QColor(0x1F, 0x6F, 0xC4, 10), 0x80), 0x801F6FC4u);
}

TEST(Theme, CouleursDuRegistre) {
    // -1 stands for no colour in both directions, and 0x1000000 is the first value beyond 24 bits.
    EXPECT_FALSE(CouleurDeRvb(-1).isValid());
    EXPECT_FALSE(CouleurDeRvb(0x1000000).isValid());
    EXPECT_EQ(Hex(CouleurDeRvb(0x1F6FC4)), QStringLiteral("#1F6FC4"));
    EXPECT_EQ(RvbDeCouleur(QColor(0x1F, 0x6F, 0xC4)), 0x1F6FC4);
    EXPECT_EQ(RvbDeCouleur(QColor()), -1);
}

TEST(Theme, ChoisirRemplaceLesDixSeptCouleurs) {
    ChoisirTheme(1);
    // Addresses of the globals, in the same order as the hex values below. A new colour must take
    // the same place in both arrays and raise the loop's 17.
    const QColor* courantes[] = {&CouleurFond,    &CouleurBandeau, &CouleurPanneau, &CouleurCreux,   &CouleurCarte,
                                 &CouleurEnfonce, &CouleurSurvol,  &CouleurBordure, &CouleurReserve, &CouleurTexte,
                                 &CouleurTexte2,  &CouleurTexte3,  &CouleurTextePage, &CouleurInitiale, &CouleurErreur,
                                 &CouleurAccent,  &CouleurSucces};
    const char* cryo[] = {"#091220", "#091220", "#091220", "#091220", "#16233A", "#121D31", "#253A5A", "#2F4A70", "#1C2A44",
                          "#E5E7EB", "#B8C4D6", "#8E9DB5", "#8E9DB5", "#FF0000", "#E2001A", "#4A9EE0", "#22C55E"};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Hex(*courantes[i]), QString::fromLatin1(cryo[i])) << "couleur " << i;
    EXPECT_EQ(ThemeCourant, 1);
    EXPECT_FALSE(ThemeClair());

    ChoisirTheme(2);
    EXPECT_EQ(Hex(CouleurAccent), QStringLiteral("#C2185B"));
    EXPECT_EQ(Hex(CouleurErreur), QStringLiteral("#D81B60"));
    EXPECT_TRUE(ThemeClair());

    // An index beyond the table chooses Classique instead of reading past it.
    ChoisirTheme(7);
    EXPECT_EQ(ThemeCourant, 0);
    EXPECT_EQ(Hex(CouleurCarte), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(Hex(CouleurTexte), QStringLiteral("#1B232E"));
    EXPECT_EQ(Hex(CouleurAttention), QStringLiteral("#F97316"));
    EXPECT_EQ(Hex(CouleursVives[2]), QStringLiteral("#8B5CF6"));
}

TEST(Theme, NomsTraduitsSaufClassique) {
    const QString dossier = NouveauDossier(QStringLiteral("lang"));
    EcrireOctets(dossier + QStringLiteral("/xx.json"),
                 QByteArrayLiteral("{\"_langue\": \"X\", \"Classique\": \"Classic\", \"Cryo\": \"Kryo\", \"Sakura\": \"Kirsche\"}"));
    // The folder has to be set before Charger looks for xx.json in it. The file translates
    // Classique too, yet index 0 keeps the French name, and so does 9, which falls back to it.
    TkLangue::PoserDossier(dossier);
    TkLangue::Charger(QStringLiteral("xx"));
    EXPECT_EQ(NomDuTheme(0), QStringLiteral("Classique"));
    EXPECT_EQ(NomDuTheme(1), QStringLiteral("Kryo"));
    EXPECT_EQ(NomDuTheme(2), QStringLiteral("Kirsche"));
    EXPECT_EQ(NomDuTheme(9), QStringLiteral("Classique"));
    TkLangue::Charger(QStringLiteral("fr"));
    TkLangue::PoserDossier(QString());
}

TEST(Theme, Arrondis) {
    // Halves go to the even neighbour here, whereas MulDiv below sends them away from zero: 2.5
    // gives 2, but 5 × 1 / 2 gives 3. The two cannot replace each other.
    const struct {
        double Valeur;
        int Pres;
    } pres[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {-2.6, -3}};
    for (const auto& c : pres) EXPECT_EQ(ArrondiPres(c.Valeur), c.Pres) << c.Valeur;

    // A zero divisor gives -1, and so does a result too large for 32 bits, such as 0x7FFFFFFF × 2.
    // The first row is 202 × 60 / 240 = 50.5, which gives 51.
    const int muldiv[][4] = {{202, 60, 240, 51}, {9, 144, 96, 14},  {-9, 144, 96, -14}, {9, -144, 96, -14},
                             {5, 1, 2, 3},       {-5, 1, 2, -3},    {7, 1, -2, -4},     {28, 144, 96, 42},
                             {9, 120, 96, 11},   {1, 1, 0, -1},     {0x7FFFFFFF, 2, 1, -1}};
    for (const auto& c : muldiv) EXPECT_EQ(MulDiv(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

TEST(Theme, PpiParDefaut) {
    EXPECT_EQ(PpiDe(nullptr), 96);  // the primary screen of the offscreen platform
    QWidget fenetre;
    QWidget enfant(&fenetre);
    EXPECT_EQ(PpiDe(&enfant), 96);
    // The lookup has already worked while the window had no native handle; showing it must not
    // change the answer.
    fenetre.show();
    EXPECT_EQ(PpiDe(&enfant), 96);
}

// Run in a child process on a 144-DPI screen without Qt's own scaling.
TEST(Theme, DISABLED_Ppi144) {
    EXPECT_EQ(PpiDe(nullptr), 144);  // no widget, no main window: the primary screen
    QWidget fenetre;
    QWidget enfant(&fenetre);
    fenetre.show();
    EXPECT_EQ(PpiDe(&enfant), 144);  // the child has no native window: its window's
    PoserFenetrePrincipale(&fenetre);
    EXPECT_EQ(PpiDe(nullptr), 144);
    // The registered window is a local variable, so it is withdrawn before it is destroyed.
    PoserFenetrePrincipale(nullptr);
}

TEST(Theme, Ppi144SansMiseALEchelleDeQt) {
    QString sortie;
    // The screen density comes from the environment at start-up, so it cannot be changed inside
    // the running test process.
    const int code = RelancerTests(QStringLiteral("Theme.DISABLED_Ppi144"),
                                   {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
                                    QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                                   false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

TEST(Theme, DemarrageStyleEtPaletteDuTheme) {
    DemarrerBoiteAOutils();
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Open Sans"));
    // A theme chosen after start-up must reach the palette as well; #091220 is the CouleurFond of
    // theme 1.
    ChoisirTheme(1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x09, 0x12, 0x20));
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), CouleurTexte);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), CouleurCarte);
    ChoisirTheme(0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xF4, 0xF6, 0xF8));
}
