/*
 * Builds the about window and the system-information window it creates, then reads their widgets
 * back and samples grabbed pixels. The data comes from a bare set or a full one, which shows what
 * appears only when its data is given. Clicks return through the two callbacks passed to the
 * constructor, one taking an action number and the other an address. Positions are exact pixels at
 * 96 DPI, so a layout change must be carried into the numbers here. The helpers for system lines,
 * build date, colour and font are also called directly.
 */
#include "Orv.APropos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include "Kelto.Outils.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

namespace {

// Fills just the names, versions and date. Everything else keeps its default, which must mean
// "absent": the first test counts two buttons and no link with this set.
TkDonneesAPropos DonneesVides() {
    TkDonneesAPropos d;
    d.Logiciel = QStringLiteral("Orv Ledra");
    d.Produit = QStringLiteral("Ledra");
    d.VersionAffichee = QStringLiteral("1.1");
    d.VersionComplete = QStringLiteral("1.1.3");
    d.DateVersion = TkDate::Encoder(2026, 3, 2);
    return d;
}

// Starts from the bare set, so the names, versions and date are the same and differences between
// the two windows come from the optional fields alone.
TkDonneesAPropos DonneesCompletes() {
    TkDonneesAPropos d = DonneesVides();
    d.AvecRapport = true;
    d.FormeJuridique = QStringLiteral("SAS");
    d.Commune = QStringLiteral("Lyon");
    d.Site = QStringLiteral("orv.example");
    d.AdresseSite = QStringLiteral("https://orv.example/");
    d.AdresseNouveautes = QStringLiteral("https://orv.example/nouveautes");
    d.AdresseCgv = QStringLiteral("https://orv.example/cgv");
    d.AdresseMentions = QStringLiteral("https://orv.example/mentions");
    d.Support = QStringLiteral("support@orv.example");
    d.Revendeur = QStringLiteral("Revendu par Bureau Plus");
    // The two entries are opposites: the first has a role and an address, the second has neither.
    // The second also has the same text as name and licence, which is why its label is counted
    // twice further down.
    d.Composants = {{QStringLiteral("Qt"), QStringLiteral("interface"), QStringLiteral("LGPL 3"), QStringLiteral("https://qt.example/")},
                    {QStringLiteral("zlib"), QString(), QStringLiteral("zlib"), QString()}};
    d.InformationsSysteme = {QStringLiteral("Base : ouverte"), QStringLiteral("Thème : Sombre")};
    return d;
}

// Gathers the text of the labels at any depth, since findChildren searches recursively. Callers
// look for whole label texts, not fragments.
QStringList Textes(const QWidget& AFenetre) {
    QStringList t;
    for (const QLabel* e : AFenetre.findChildren<QLabel*>()) t << e->text();
    return t;
}

// Finds a button by its exact text and gives null when there is none. With duplicate texts the
// first one found would win.
TkBoutonAPropos* Bouton(const QWidget& AFenetre, const QString& ATexte) {
    for (TkBoutonAPropos* b : AFenetre.findChildren<TkBoutonAPropos*>())
        if (b->Texte() == ATexte) return b;
    return nullptr;
}

QLabel* Etiquette(const QWidget& AFenetre, const QString& ATexte) {
    for (QLabel* e : AFenetre.findChildren<QLabel*>())
        if (e->text() == ATexte) return e;
    return nullptr;
}

}  // namespace

TEST(FenetreAPropos, SansDonneesFacultativesLaFenetreSeResserre) {
    TkFenetreAPropos f(nullptr, DonneesVides(), CouleursAProposParDefaut(), {}, {});
    // The geometry below is written in unscaled pixels and holds only at 96 DPI, so the test stops
    // here on another scale.
    ASSERT_EQ(f.Ppi(), 96);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("À propos de Orv Ledra"));
    const QList<TkBoutonAPropos*> boutons = f.findChildren<TkBoutonAPropos*>();
    // An assertion rather than an expectation, because the next lines index both entries.
    ASSERT_EQ(boutons.size(), 2);
    EXPECT_EQ(boutons[0]->Texte(), QStringLiteral("Informations système"));
    EXPECT_EQ(boutons[0]->geometry(), QRect(24, 186, 156, 30));
    EXPECT_EQ(boutons[1]->Texte(), QStringLiteral("Fermer"));
    // The right edge is 446 + 110 = 556, which leaves a margin of 24 in a width of 580. The bottom
    // is 302 + 30 = 332, 16 above the window's end at 348.
    EXPECT_EQ(boutons[1]->geometry(), QRect(446, 302, 110, 30));
    EXPECT_TRUE(f.findChildren<TkLienAPropos*>().isEmpty());
    EXPECT_EQ(f.size(), QSize(580, 348));
    // The y positions of the horizontal rules. The system button ends at 186 + 30 = 216, 14 pixels
    // above the second one.
    EXPECT_EQ(f.Filets(), (QList<int>{104, 230}));
    const QLabel* mentions = Etiquette(f, QStringLiteral("MENTIONS"));
    ASSERT_TRUE(mentions);
    // Right under the title comes the closing notice.
    const QLabel* avis = Etiquette(f, QStringLiteral("Orv Ledra est une œuvre protégée d'Orv Verizuzezozo. Les composants libres qu'il "
                                                     "utilise restent sous leurs propres licences."));
    ASSERT_TRUE(avis);
    EXPECT_EQ(avis->y(), mentions->y() + 20);
    EXPECT_TRUE(Textes(f).contains(QStringLiteral("Version 1.1.3 du 2 mars 2026")));
}

TEST(FenetreAPropos, LesDonneesCompletesDonnentLiensBoutonsEtComposants) {
    QStringList ouvertes;
    QList<int> actions;
    // Both callbacks only record what they receive, so no browser or report window opens during
    // the test.
    TkFenetreAPropos f(nullptr, DonneesCompletes(), CouleursAProposParDefaut(), [&](int A) { actions << A; },
                       [&](const QString& A) { ouvertes << A; });
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QStringList liens;
    for (const TkLienAPropos* l : f.findChildren<TkLienAPropos*>()) liens << l->Texte() + QStringLiteral(" > ") + l->Adresse();
    // The list fixes the order as well as the content. The support address is stored bare in the
    // data and gains its mailto: prefix in the window.
    EXPECT_EQ(liens, (QStringList{QStringLiteral("orv.example > https://orv.example/"),
                                  QStringLiteral("support@orv.example > mailto:support@orv.example"),
                                  QStringLiteral("Conditions de vente > https://orv.example/cgv"),
                                  QStringLiteral("Mentions légales > https://orv.example/mentions"),
                                  QStringLiteral("Qt > https://qt.example/")}));
    const QStringList textes = Textes(f);
    EXPECT_TRUE(textes.contains(QStringLiteral("Orv Verizuzezozo, SAS — Lyon")));
    EXPECT_TRUE(textes.contains(QStringLiteral("Revendu par Bureau Plus")));
    EXPECT_TRUE(textes.contains(QStringLiteral("interface — LGPL 3")));
    // Without a role the licence stands alone; without an address the name is plain text.
    EXPECT_TRUE(textes.contains(QStringLiteral("zlib")));
    // One label for the component's name and one for its licence; a single one would mean that
    // either had been dropped.
    EXPECT_EQ(textes.count(QStringLiteral("zlib")), 2);

    for (TkLienAPropos* l : f.findChildren<TkLienAPropos*>())
        if (l->Texte() == QStringLiteral("Mentions légales")) QTest::mouseClick(l, Qt::LeftButton);
    QTest::mouseClick(Bouton(f, QStringLiteral("Nouveautés de cette version")), Qt::LeftButton);
    QTest::mouseClick(Bouton(f, QStringLiteral("Rapport pour le support")), Qt::LeftButton);
    // The link and the news button both go through the address callback, in click order. The
    // report button uses the action callback instead and must add nothing here.
    EXPECT_EQ(ouvertes, (QStringList{QStringLiteral("https://orv.example/mentions"), QStringLiteral("https://orv.example/nouveautes")}));
    EXPECT_EQ(actions, QList<int>{ActionRapportSupport});
    ASSERT_TRUE(Bouton(f, QStringLiteral("Informations système")));
    // Two buttons now come before this one, taking 198 and 178 pixels with their gaps, so it moves
    // from x = 24 to 400. At its width of 156 it ends at 556, level with the right margin.
    EXPECT_EQ(Bouton(f, QStringLiteral("Informations système"))->x(), 24 + 198 + 178);
}

TEST(FenetreAPropos, LesBoutonsSontPeintsDansLaPaletteEtEchapFermeSansPasserAuxControles) {
    // Strong colours replace the card and hover shades, so that a sampled pixel tells which
    // palette entry was painted.
    TkCouleursAPropos c = CouleursAProposParDefaut();
    c.Carte = QColor(0x20, 0x80, 0x30);
    c.Survol = QColor(0xC0, 0x40, 0x40);
    TkFenetreAPropos f(nullptr, DonneesVides(), c, {}, {});
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TkBoutonAPropos* fermer = Bouton(f, QStringLiteral("Fermer"));
    ASSERT_TRUE(fermer);
    const QImage image = f.grab().toImage();
    // The pill's face left of the text; the window's background outside it.
    EXPECT_TRUE(CouleursProches(image.pixelColor(fermer->x() + 14, fermer->y() + 15), c.Carte, 4));
    EXPECT_TRUE(CouleursProches(image.pixelColor(fermer->x() + 1, fermer->y() + 1), c.Fond, 4));
    // Samples the first horizontal rule, at the y = 104 that Filets() reports in the first test.
    EXPECT_TRUE(CouleursProches(image.pixelColor(300, 104), c.Bordure, 4));
    // The enter event is sent by hand, so the hover state doesn't depend on where the real pointer
    // is.
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(fermer, &entree);
    EXPECT_TRUE(CouleursProches(fermer->grab().toImage().pixelColor(14, 15), c.Survol, 4));

    // The key goes to the focused button, not to the window, and must still close the window.
    fermer->setFocus();
    QTest::keyClick(fermer, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());

    // The window was closed just above and is shown again, to prove that Esc in the information
    // window closes that one alone.
    f.show();
    std::unique_ptr<TkFenetreInformations> infos = f.CreerInformations();
    infos->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(infos.get()));
    QTest::keyClick(infos.get(), Qt::Key_Escape);
    EXPECT_FALSE(infos->isVisible());
    EXPECT_TRUE(f.isVisible());
}

TEST(FenetreAPropos, CopierMetLesLignesMontreesDansLePressePapiers) {
    const TkDonneesAPropos d = DonneesCompletes();
    TkFenetreAPropos f(nullptr, d, CouleursAProposParDefaut(), {}, {});
    std::unique_ptr<TkFenetreInformations> infos = f.CreerInformations();
    // Five lines read from the machine come first, then the two supplied with the data, which
    // makes seven.
    const QStringList attendues = LireInformationsSysteme() + d.InformationsSysteme;
    ASSERT_EQ(attendues.size(), 7);
    EXPECT_EQ(infos->Lignes(), attendues);
    infos->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(infos.get()));
    // One label per line, 38 pixels apart, then the buttons.
    EXPECT_EQ(Etiquette(*infos, attendues[6])->y(), 18 + 6 * 38);
    // 18 + 266 for the seven lines, then 6 and 46, gives 336.
    EXPECT_EQ(infos->height(), 18 + 7 * 38 + 6 + 46);
    // Emptied first, so that text left from an earlier copy can't satisfy the check.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(Bouton(*infos, QStringLiteral("Copier")), Qt::LeftButton);
    // The line ends stand between the lines only; none follows the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), attendues.join(QStringLiteral("\r\n")));
    EXPECT_EQ(infos->Mot()->text(), QStringLiteral("Copié dans le presse-papiers."));
    QTest::mouseClick(Bouton(*infos, QStringLiteral("Fermer")), Qt::LeftButton);
    EXPECT_FALSE(infos->isVisible());
}

TEST(InformationsSysteme, LesCinqLignesDecriventLePoste) {
    const QStringList l = LireInformationsSysteme();
    ASSERT_EQ(l.size(), 5);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Système : ")));
    EXPECT_TRUE(l[0].endsWith(QStringLiteral(", 64 bits")) || l[0].endsWith(QStringLiteral(", 32 bits")));
    EXPECT_EQ(l[1], QStringLiteral("Écran : 100 % (96 points par pouce)"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("Langue de l'interface : ")));
    EXPECT_EQ(l[3], QStringLiteral("Exécutable : ") + QCoreApplication::applicationFilePath());
    // The answer is forced both ways, so both endings are checked whatever account runs the tests.
    // The lines are read again after each change.
    for (const bool root : {true, false}) {
        PoserProcessusRoot(root);
        EXPECT_TRUE(LireInformationsSysteme()[4].endsWith(root ? QStringLiteral(", administrateur : oui")
                                                               : QStringLiteral(", administrateur : non")));
    }
    // Leaves no forced answer behind for the tests that follow.
    PoserProcessusRoot(std::nullopt);
}

TEST(InformationsSysteme, DateDeConstructionEtAidesLibres) {
    const QDateTime executable = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    const QDateTime valable = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
    // A plausible timestamp is used as it is. Zero, a day in 2019 and a time three days ahead are
    // refused, and the executable's modification time takes their place.
    const struct {
        qint64 Horodatage;
        QDateTime Attendue;
    } cas[] = {{valable.toSecsSinceEpoch(), valable},
               {0, executable},
               {QDateTime(QDate(2019, 12, 31), QTime(12, 0)).toSecsSinceEpoch(), executable},
               {QDateTime::currentDateTime().addDays(3).toSecsSinceEpoch(), executable}};
    for (const auto& c : cas) EXPECT_EQ(DateDeConstruction(c.Horodatage), c.Attendue) << c.Horodatage;
    EXPECT_GT(HorodatageConstruction(), 0);

    // The version line falls back on the build date.
    TkDonneesAPropos d = DonneesVides();
    // An empty date makes the window use DateDeConstruction() without an argument, written out in
    // French with the month in letters.
    d.DateVersion = TkDate();
    TkFenetreAPropos f(nullptr, d, CouleursAProposParDefaut(), {}, {});
    EXPECT_TRUE(Textes(f).contains(QStringLiteral("Version 1.1.3 du ") +
                                   QLocale(QLocale::French).toString(DateDeConstruction().date(), QStringLiteral("d MMMM yyyy"))));

    EXPECT_TRUE(EstSombreAPropos(CouleursAProposParDefaut().Fond));
    EXPECT_FALSE(EstSombreAPropos(QColor(0xF3, 0xF4, 0xF6)));
    // One step of blue below middle grey still counts as dark, which holds the threshold close to
    // the middle of the range.
    EXPECT_TRUE(EstSombreAPropos(QColor(0x80, 0x80, 0x7F)));
    EXPECT_EQ(PoliceOuRepli(QStringLiteral("Police Qui N'Existe Pas"), QStringLiteral("Repli")), QStringLiteral("Repli"));
    EXPECT_EQ(PoliceOuRepli(QStringLiteral("Segoe UI"), QStringLiteral("Repli")), QStringLiteral("Segoe UI"));
}

// The header's square holds the program's icon: the red "O" on its light
// tile, the window's background at the tile's rounded corner.
TEST(FenetreAPropos, LEnTetePeintLIconeDuProgramme) {
    const TkCouleursAPropos c = CouleursAProposParDefaut();
    TkFenetreAPropos f(nullptr, DonneesVides(), c, {}, {});
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage image = f.grab().toImage();
    // The grabbed picture can be larger than the 580-pixel layout on a scaled screen, so the
    // icon's square at (24, 18), 48 wide, is scaled by the same ratio.
    const double s = image.width() / 580.0;
    const QRect carre(qRound(24 * s), qRound(18 * s), qRound(48 * s), qRound(48 * s));
    int rouges = 0;
    for (int y = carre.top(); y <= carre.bottom(); ++y)
        for (int x = carre.left(); x <= carre.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            rouges += p.red() > 200 && p.green() < 150 && p.blue() < 150;
        }
    // At scale 1 the square has 48 * 48 = 2304 pixels, so more than 192 must be red.
    EXPECT_GT(rouges, carre.width() * carre.height() / 12);
    // Inside the loop of the "O", the tile; outside the tile, the window.
    EXPECT_TRUE(CouleursProches(image.pixelColor(carre.left() + qRound(23 * s), carre.top() + qRound(26 * s)), Qt::white, 8));
    EXPECT_TRUE(CouleursProches(image.pixelColor(carre.left() + 1, carre.top() + 1), c.Fond, 8));
}
