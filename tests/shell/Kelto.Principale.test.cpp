// The main window driven in-process: pages, F1, the wheel, placement and
// closing; then the header and the navigation on their own.
#include "Kelto.Principale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "FauxServeur.h"
#include "Hote.Ini.h"
#include "Hote.Systeme.h"
#include "Kelto.Base.h"
#include "Kelto.Dialogue.h"
#include "Kelto.MiseAJour.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

namespace {

// Reads the journal back from its folder on every call, so a test sees what had been written by
// that moment.
QString LireJournal() { return LireJournaux(DossierJournal()); }

// An empty trail gives an empty string, so a test that expects a line fails on the comparison
// instead of calling last() on an empty list.
QString DerniereDuFil() {
    const QStringList fil = LireFil();
    // "hh:nn:ss  " comes first.
    return fil.isEmpty() ? QString() : fil.last().mid(10);
}

// Each test has its own data folder, no switch and the classic theme.
class Fenetre : public ::testing::Test {
protected:
    // The forced folder in place before the test is kept first, then replaced. The switches and
    // the theme are set after that, so a window built in the test body starts from this state.
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        PoserArguments({});
        ChoisirTheme(0);
    }
    // Undoes the global hooks a test may have set. The company is closed while the test's own
    // folder is still in force, and only then does the earlier folder come back.
    void TearDown() override {
        PoserArguments({});
        PoserRepondeur(nullptr);
        OuvrirAide = nullptr;
        FermerEntreprise();
        DossierImpose = FAncien;
        ChoisirTheme(0);
    }
    // Loads the settings file afresh on each call, so the checks compare what is on disk and not
    // what a window still holds in memory.
    static TkFichierIni Reglages() {
        TkFichierIni ini;
        ini.Charger(FichierReglages());
        return ini;
    }

    QString FAncien;
};

// Counts the events of one type that reach one object. It watches as an event filter and returns
// false, so the target still handles the event as it would without the counter.
class Compteur : public QObject {
public:
    explicit Compteur(QObject* ACible, QEvent::Type AType) : FType(AType) { ACible->installEventFilter(this); }
    int N = 0;

protected:
    bool eventFilter(QObject*, QEvent* AEvenement) override {
        if (AEvenement->type() == FType) ++N;
        return false;
    }

private:
    QEvent::Type FType;
};

}  // namespace

TEST_F(Fenetre, LeCommutateurPageChoisitLaPremierePage) {
    // An index in range is taken as it is. One past the end, a negative one, a word or an empty
    // value falls back to page 0.
    const struct {
        const char* Valeur;
        int Index;
    } cas[] = {{"3", 3}, {"4", 4}, {"0", 0}, {"9", 0}, {"-1", 0}, {"x", 0}, {"", 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Valeur);
        // The switch has to be set before the window is built: the page is checked right after
        // construction, and each case builds its own window.
        PoserArguments({QStringLiteral("page=") + QLatin1String(c.Valeur)});
        TkFormPrincipale f;
        EXPECT_EQ(f.Navigation()->Choix(), c.Index);
        ASSERT_EQ(f.PageCourante(), f.Navigation()->Pages().value(c.Index));
        // The window is never shown here, so isVisible() would be false for every page. isHidden()
        // tells the page explicitly left showing from the others.
        EXPECT_FALSE(f.PageCourante()->isHidden());
        for (TkPage* p : f.Navigation()->Pages()) EXPECT_EQ(p->isHidden(), p != f.PageCourante());
    }
}

// The check starts with the window, the header's pill shows the newer
// version, and a click on it goes to the update (here, without an installer,
// the new version's page).
TEST_F(Fenetre, LaVersionAnnonceeVaDansLEnTeteEtSonBoutonLaPropose) {
    // The server, the address in the settings and the launcher must all be ready before the window
    // exists, since the check starts with it.
    TkFauxServeur serveur;
    serveur.Router("GET", "/ledra/version.json", [](const TkRequeteRecue&) {
        return TkReponseFausse(200, R"({"version":"1.2.0","page":"https://editeur.exemple/ledra/1.2"})");
    });
    TkFichierIni ini;
    ini.Ecrire(QStringLiteral("MiseAJour"), QStringLiteral("Adresse"), serveur.Url("/ledra/version.json"));
    // The test's data folder is new, so the directory of the settings file is created before
    // saving into it.
    QDir().mkpath(QFileInfo(FichierReglages()).absolutePath());
    ini.Enregistrer(FichierReglages());
    TkMiseAJour::Reinitialiser();
    QStringList ouvert;
    PoserProcessusRoot(false);
    // Stands in for starting a program: the arguments are kept for the check below, and true
    // reports a successful launch.
    PoserLanceur([&](const QString&, const QStringList& AArguments) {
        ouvert = AArguments;
        return true;
    });

    TkFormPrincipale f;
    f.resize(1280, 820);
    f.show();
    // The answer comes through the event loop, so events are processed until the header has it.
    // The announced "1.2.0" is shown as "1.2", while the journal line below keeps all three parts.
    ASSERT_TRUE(TraiterJusquA([&] { return f.Entete()->NouvelleVersion() == QStringLiteral("1.2"); }));
    EXPECT_TRUE(TkMiseAJour::Disponible());
    EXPECT_TRUE(LireJournal().contains(QStringLiteral("Mise à jour : la 1.2.0 est annoncée")));
    const QRect zone = f.Entete()->ZoneVersion();
    // An empty rectangle has no usable centre, so the test stops here rather than click at a
    // meaningless point.
    ASSERT_FALSE(zone.isEmpty());
    QTest::mouseClick(f.Entete(), Qt::LeftButton, {}, zone.center());
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("mise à jour"));
    EXPECT_EQ(ouvert, QStringList{QStringLiteral("https://editeur.exemple/ledra/1.2")});

    // These three are global and the fixture's TearDown does not touch them, so the test puts them
    // back itself.
    PoserLanceur(nullptr);
    PoserProcessusRoot(std::nullopt);
    TkMiseAJour::Reinitialiser();
}

TEST_F(Fenetre, ChaqueChoixDePageSeNoteDansLeFil) {
    TkFormPrincipale f;
    // Building the window already notes its first page, which is why the count below starts from a
    // trail read after this point.
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("page TkPageAVenir"));
    const QStringList avant = LireFil();
    f.ChoisirPage(2);
    f.ChoisirPage(2);  // the page already shown: only the line
    EXPECT_EQ(f.PageCourante()->objectName(), QStringLiteral("FClients"));
    // Both calls add a line, even the one that changes nothing on screen. The trail stops at 20
    // lines: 5 before gives 7, but 19 before gives 20 and not 21.
    EXPECT_EQ(LireFil().size(), std::min<qsizetype>(avant.size() + 2, 20));
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("page TkPageClients"));
}

TEST_F(Fenetre, MontrerPageVaAuxPagesParLeurGenreEtPartAvecLaFenetre) {
    {
        // The inner scope destroys the window before the last check. The global hook is set while
        // the window lives and must be empty once it is gone, or a later call would reach a dead
        // window.
        TkFormPrincipale f;
        ASSERT_TRUE(MontrerPage);
        // Kinds 2, 1 and 0 each have their page, and 7, which has none of its own, leads to the
        // invoices like 0. The order makes each of the first three calls change page.
        const struct {
            quint8 Genre;
            const char* Page;
        } cas[] = {{2, "FEntreprise"}, {1, "FClients"}, {0, "FFactures"}, {7, "FFactures"}};
        for (const auto& c : cas) {
            MontrerPage(c.Genre);
            EXPECT_EQ(f.PageCourante()->objectName(), QLatin1String(c.Page)) << int(c.Genre);
        }
    }
    EXPECT_FALSE(MontrerPage);
}

TEST_F(Fenetre, F1NoteLeSujetEtOuvreLAide) {
    QStringList sujets;
    OuvrirAide = [&sujets](const QString& ASujet) { sujets << ASujet; };
    TkFormPrincipale f;
    f.show();
    // Focus is only dependable once the window is on screen, and F1 takes its topic from the
    // focused control.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The page becomes the parent and so the owner of the field, which is why nothing deletes it
    // here.
    auto* champ = new TkChamp(f.PageCourante());
    champ->setGeometry(20, 120, 200, 34);
    champ->show();
    champ->Saisie()->setFocus();
    QTest::keyClick(champ->Saisie(), Qt::Key_F1);
    EXPECT_EQ(sujets, QStringList{QStringLiteral("premiers-pas")});
    EXPECT_EQ(DerniereDuFil(), QStringLiteral("aide (F1 : premiers-pas)"));
    // F1 was sent to the line edit itself, so this shows that asking for help leaves no trace in
    // what is being typed.
    EXPECT_TRUE(champ->Texte().isEmpty());
}

// A page whose focused control gives no card opens its own topic, if it has one.
TEST_F(Fenetre, F1SurUnePageSansCarteOuvreLeSujetDeLaPage) {
    QStringList sujets;
    OuvrirAide = [&sujets](const QString& ASujet) { sujets << ASujet; };
    TkFormPrincipale f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const struct {
        const char* Page;
        const char* Sujet;
    } cas[] = {{"FAccueil", "premiers-pas"},
               {"FFactures", "qui-recoit"},
               {"FClients", "client-facture"},
               {"FEReporting", "e-reporting-ventes"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Page);
        // The page is found by its object name, so the test does not depend on the order of the
        // navigation. If the name is not found, n stays at -1 and the assertion stops the test
        // before ChoisirPage.
        int n = -1;
        for (int i = 0; i < f.Navigation()->Pages().size(); ++i)
            if (f.Navigation()->Pages()[i]->objectName() == QLatin1String(c.Page)) n = i;
        ASSERT_GE(n, 0);
        f.ChoisirPage(n);
        // Moves the focus out of the page, so no card can supply a topic and the page's own one
        // must be used. Clearing the list next makes each case expect exactly one topic.
        f.Navigation()->setFocus();
        sujets.clear();
        QTest::keyClick(f.Navigation(), Qt::Key_F1);
        EXPECT_EQ(sujets, QStringList{QLatin1String(c.Sujet)});
    }
}

TEST_F(Fenetre, LaMoletteVaAuControleSousLeCurseur) {
    TkFormPrincipale f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto* champ = new TkChamp(f.PageCourante());
    champ->setGeometry(20, 120, 200, 34);
    champ->show();
    // The focus is put in the field on purpose while the pointer will be over the navigation: the
    // two disagree, so the counters show which one the wheel follows.
    champ->Saisie()->setFocus();
    Compteur navigation(f.Navigation(), QEvent::Wheel), saisie(champ->Saisie(), QEvent::Wheel),
        page(f.PageCourante(), QEvent::Wheel);
    const QPoint p = f.Navigation()->geometry().center();
    // One notch downwards (-120), with local and global positions naming the same point. It goes
    // to the native window handle and not to a widget, so that choosing the receiving widget is
    // part of what is tested.
    QWheelEvent e(QPointF(p), QPointF(f.mapToGlobal(p)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.windowHandle(), &e);
    EXPECT_EQ(navigation.N, 1);
    EXPECT_EQ(saisie.N, 0);
    EXPECT_EQ(page.N, 0);
}

TEST_F(Fenetre, DesChangementsNonEnregistresFontPoserLaQuestion) {
    // Gives the window a company to open, so that the closing further down has something to copy.
    NouvelleBaseEntreprise(DossierEntreprises());
    TkQuestion posee;
    int questions = 0;
    PoserRepondeur([&](TkQuestion& AQuestion) {
        posee = AQuestion;
        ++questions;
        return false;  // "Rester"
    });
    // Held by pointer so that the test decides when the window is destroyed: the last journal line
    // is looked for only after reset().
    auto f = std::make_unique<TkFormPrincipale>();
    // Two of the three answer yes, so the message must name the invoice and the company and leave
    // out the clients.
    f->AChangementsFactures = [] { return true; };
    f->AChangementsClients = [] { return false; };
    f->AChangementsEntreprise = [] { return true; };
    f->show();
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(questions, 1);
    EXPECT_EQ(posee.Titre, QStringLiteral("Quitter sans enregistrer ?"));
    EXPECT_EQ(posee.Message, QStringLiteral("Des changements ne sont pas enregistrés : la facture en cours, l'entreprise. En "
                                            "quittant, ils sont perdus."));
    EXPECT_EQ(posee.Oui, QStringLiteral("Quitter"));
    EXPECT_EQ(posee.Non, QStringLiteral("Rester"));
    EXPECT_TRUE(posee.Danger);
    // A refused closing must leave nothing behind: no theme, no placement, no journal line and no
    // backup folder. This also means that the "Fermeture demandée" found later can only come from
    // the second attempt.
    EXPECT_TRUE(Reglages().Lire(QStringLiteral("Poste"), QStringLiteral("Theme")).isEmpty());
    EXPECT_TRUE(Reglages().Lire(QStringLiteral("Fenetre"), QStringLiteral("Hauteur")).isEmpty());
    EXPECT_FALSE(LireJournal().contains(QStringLiteral("Fermeture demandée")));
    EXPECT_FALSE(QDir(DossierCopies()).exists());

    // Nothing unsaved any more: the window closes without asking.
    f->AChangementsFactures = nullptr;
    // An empty function counts as nothing to save. The clients' one is still set and answers
    // false, so both forms are covered.
    f->AChangementsEntreprise = nullptr;
    // Changes the theme from the fixture's 0, so the "rose" read back below must have been written
    // by this closing.
    ChoisirTheme(2);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(questions, 1);
    f.reset();
    const QString journal = LireJournal();
    // indexOf gives -1 for a missing line. The first position must be at least 0 and the next two
    // strictly greater than the one before, so the checks prove both that the three lines exist
    // and that they come in this order.
    const qsizetype fermeture = journal.indexOf(QStringLiteral("Fermeture demandée"));
    const qsizetype copie = journal.indexOf(QStringLiteral("Copie de sûreté (fermeture) : "));
    const qsizetype liberee = journal.indexOf(QStringLiteral("Fenêtre et tâches libérées en "));
    EXPECT_GE(fermeture, 0);
    EXPECT_GT(copie, fermeture);
    EXPECT_GT(liberee, copie) << journal.toStdString();
    EXPECT_EQ(Reglages().Lire(QStringLiteral("Poste"), QStringLiteral("Theme")), QStringLiteral("rose"));
    EXPECT_FALSE(Reglages().Lire(QStringLiteral("Fenetre"), QStringLiteral("Hauteur")).isEmpty());
    EXPECT_EQ(BaseOuverte(), nullptr);
}

TEST_F(Fenetre, LaPlacementGardeCeQueLesReglagesOntEcritEntreTemps) {
    TkFormPrincipale f;
    // Written behind the window's back, after it has loaded its settings. Saving the placement
    // must keep this value, which a copy of the settings taken at start-up would overwrite.
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier"), QStringLiteral("/ailleurs"));
    f.EnregistrerPlacement();
    EXPECT_EQ(Reglages().Lire(QStringLiteral("Copies"), QStringLiteral("Dossier")), QStringLiteral("/ailleurs"));
    EXPECT_EQ(Reglages().Lire(QStringLiteral("Poste"), QStringLiteral("Theme")), QStringLiteral("CLASSIQUE"));
}

TEST_F(Fenetre, LaGenerationBougeAvecLEntrepriseOuverte) {
    // Two companies are needed so that the test can switch from one to the other. The folder of
    // the second is "2", as the path check below shows.
    NouvelleBaseEntreprise(DossierEntreprises());
    NouvelleBaseEntreprise(DossierEntreprises());
    auto f = std::make_unique<TkFormPrincipale>();
    ASSERT_NE(BaseOuverte(), nullptr);
    // Only a difference is checked from here on, never a value or a step: a reader of the
    // generation may compare it for equality and nothing more.
    const quint64 premiere = GenerationEntreprise();
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("2"));
    OuvrirEntreprise();
    ASSERT_NE(BaseOuverte(), nullptr);
    EXPECT_TRUE(BaseOuverte()->Chemin().endsWith(QStringLiteral("/2/entreprise.sqlite")));
    const quint64 seconde = GenerationEntreprise();
    EXPECT_NE(seconde, premiere);
    CreerEntreprise();
    EXPECT_NE(GenerationEntreprise(), seconde);
    const quint64 troisieme = GenerationEntreprise();
    f.reset();  // the window closes the base
    EXPECT_NE(GenerationEntreprise(), troisieme);
}

// Placement needs screens larger than the window: these run in a child
// program on two offscreen screens side by side.
TEST_F(Fenetre, DISABLED_PlacementDansUnEnfantADeuxEcrans) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // Lies on the second screen, so the maximized window must come back there and not on the
    // primary one.
    const QRect normal(2000, 80, 1000, 700);
    {
        TkFormPrincipale f;
        f.show();
        // Set before maximizing, so this is the normal geometry that has to survive both the
        // saving and the next start, until showNormal() brings it back.
        f.setGeometry(normal);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.showMaximized();
        ASSERT_TRUE(TraiterJusquA([&] { return f.isMaximized(); }));
        f.close();
    }
    EXPECT_EQ(Reglages().Lire(QStringLiteral("Fenetre"), QStringLiteral("Agrandie")), QStringLiteral("1"));
    {
        TkFormPrincipale f;
        // Checked before show(): the constructor itself must restore the state, so the window does
        // not first appear at its normal size.
        EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_TRUE(f.isMaximized());
        f.showNormal();
        ASSERT_TRUE(TraiterJusquA([&] { return !f.isMaximized(); }));
        EXPECT_EQ(f.geometry(), normal);
    }

    // Off every screen: moved wholly onto the nearest one.
    const struct {
        // The expected places put the first screen's right edge at 1920 and bottom at 1080, the
        // second's at 3520 and 900. A window at 1200, 1000 wide, has its centre at 1700, on the
        // first screen, and moves to 1920 - 1000 = 920 and 1080 - 700 = 380. At 1500 the centre is
        // 2000, so it goes to the second screen, at 1920 and 900 - 700 = 200.
        const char* Nom;
        QRect Rangee;
        QRect Attendue;
    } cas[] = {{"à droite de tout", QRect(5000, 100, 1000, 700), QRect(2520, 100, 1000, 700)},
               {"au-dessus", QRect(300, -2000, 1000, 700), QRect(300, 0, 1000, 700)},
               {"à cheval, centre à gauche", QRect(1200, 500, 1000, 700), QRect(920, 380, 1000, 700)},
               {"à cheval, centre à droite", QRect(1500, 500, 1000, 700), QRect(1920, 200, 1000, 700)}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The first part of the test left "1" here. It is cleared so that geometry() gives the
        // placed rectangle and not a maximized one.
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Agrandie"), QStringLiteral("0"));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Gauche"), QString::number(c.Rangee.left()));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Haut"), QString::number(c.Rangee.top()));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Largeur"), QString::number(c.Rangee.width()));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Hauteur"), QString::number(c.Rangee.height()));
        TkFormPrincipale f;
        EXPECT_EQ(f.geometry(), c.Attendue);
    }

    // Damaged values: the window opens as without any placement, centred at
    // its default size, and closing saves that.
    QRect defaut;
    {
        // Without a settings file the constructor finds no placement at all, which yields the
        // default the damaged cases are measured against.
        QFile::remove(FichierReglages());
        TkFormPrincipale f;
        defaut = f.geometry();
    }
    ASSERT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(defaut))
        << defaut.x() << "," << defaut.y() << " " << defaut.width() << "x" << defaut.height();
    // Each row spoils the placement in its own way. 2147483000 + 1000 exceeds the largest int, so
    // a right edge computed in int would overflow. 99999999999 does not fit an int at all, "cent"
    // is not a number, and the others have a negative, zero or huge size, or the smallest int as
    // position.
    const struct {
        const char* Gauche;
        const char* Haut;
        const char* Largeur;
        const char* Hauteur;
    } abimes[] = {{"2147483000", "2147483000", "1000", "700"},
                  {"100", "100", "2147483647", "2147483647"},
                  {"-2147483648", "100", "1000", "700"},
                  {"100", "100", "-1000", "700"},
                  {"100", "100", "1000", "0"},
                  {"100", "99999999999", "1000", "700"},
                  {"cent", "100", "1000", "700"}};
    for (const auto& c : abimes) {
        SCOPED_TRACE(std::string(c.Gauche) + " " + c.Haut + " " + c.Largeur + " " + c.Hauteur);
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Gauche"), QLatin1String(c.Gauche));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Haut"), QLatin1String(c.Haut));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Largeur"), QLatin1String(c.Largeur));
        EcrireReglage(QStringLiteral("Fenetre"), QStringLiteral("Hauteur"), QLatin1String(c.Hauteur));
        {
            TkFormPrincipale f;
            EXPECT_EQ(f.geometry(), defaut);
            f.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            f.close();
        }
        // A missing or unreadable value reads as 0, which would make the saved size differ from
        // the default and fail the check.
        const auto lu = [](const char* ACle) { return Reglages().Lire(QStringLiteral("Fenetre"), QLatin1String(ACle)).toInt(); };
        const QRect enregistre(lu("Gauche"), lu("Haut"), lu("Largeur"), lu("Hauteur"));
        // The size must be exactly the default, but the position only has to keep the whole window
        // within one of the screens.
        EXPECT_EQ(enregistre.size(), defaut.size());
        EXPECT_TRUE(std::any_of(QGuiApplication::screens().cbegin(), QGuiApplication::screens().cend(),
                                [&](const QScreen* AEcran) { return AEcran->geometry().contains(enregistre); }))
            << enregistre.x() << "," << enregistre.y();
    }
}

TEST_F(Fenetre, PlacementRestaureSurDeuxEcrans) {
    QString sortie;
    // The screens are fixed when the application starts, so they cannot be changed in this
    // process. The disabled test is run in a child program with its own platform setting.
    const int code = RelancerTests(
        QStringLiteral("Fenetre.DISABLED_PlacementDansUnEnfantADeuxEcrans"),
        {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("shell/deux-ecrans.json"))}, false,
        &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    // An exit code of 0 is not enough: googletest by default also succeeds when its filter matches
    // no test. This line proves that the child ran one.
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}

// ---------------------------------------------------------------- header

namespace {
// A header alone in a window 64 high. No layout is involved, so a test that resizes the window
// must resize the header too. The window owns the header as its child.
struct Entete : TkFenetreActive {
    TkEntete* E;
    explicit Entete(int ALargeur) : TkFenetreActive({ALargeur, 64}) {
        E = new TkEntete(this);
        E->setGeometry(0, 0, ALargeur, 64);
        E->SetCodeLangue(QStringLiteral("fr"));
        E->SetDemande(QStringLiteral("Demandez-moi"));
        E->show();
    }
    // grab() paints at once, without waiting for the event loop. The tests below call it after
    // changing the header and before reading its zones.
    QImage Peindre() { return E->grab().toImage(); }
};
}  // namespace

TEST(EnTete, ChaqueZoneEstTrouveeEtLeResteNEstRien) {
    Entete h(1200);
    h.E->SetNouvelleVersion(QStringLiteral("1.2"));
    const QImage image = h.Peindre();
    const struct {
        int Zone;
        QRect R;
    } zones[] = {{TkEntete::zLangue, h.E->ZoneLangue()}, {TkEntete::zVersion, h.E->ZoneVersion()},
                 {TkEntete::zLogo, h.E->ZoneLogo()},     {TkEntete::zTheme, h.E->ZoneTheme()},
                 {TkEntete::zMenu, h.E->ZoneMenu()},     {TkEntete::zDemande, h.E->ZoneDemande()}};
    // Goes both ways: the centre of each rectangle must be reported as that same zone, so the
    // drawing and the hit test cannot drift apart.
    for (const auto& z : zones) {
        ASSERT_FALSE(z.R.isEmpty()) << z.Zone;
        EXPECT_EQ(h.E->ZoneEn(z.R.center()), z.Zone);
    }
    // Right to left: menu, language, theme, update.
    EXPECT_LT(h.E->ZoneLangue().right(), h.E->ZoneMenu().left());
    EXPECT_LT(h.E->ZoneTheme().right(), h.E->ZoneLangue().left());
    EXPECT_LT(h.E->ZoneVersion().right(), h.E->ZoneTheme().left());
    // A point 8 pixels past the logo belongs to no button. The same column is then read in the
    // image: band colour near the top, and a different colour on the last row, 63, where the
    // header has its bottom edge.
    EXPECT_EQ(h.E->ZoneEn(QPoint(h.E->ZoneLogo().right() + 8, 4)), TkEntete::zAucune);
    EXPECT_TRUE(CouleursProches(image.pixelColor(h.E->ZoneLogo().right() + 8, 4), CouleurBandeau, 2));
    EXPECT_TRUE(CouleursProches(image.pixelColor(h.E->ZoneLogo().right() + 8, 63), CouleurSurvol, 2));
    // A hidden button has no zone.
    h.E->SetCodeLangue(QString());
    h.E->SetNouvelleVersion(QString());
    h.Peindre();
    EXPECT_TRUE(h.E->ZoneLangue().isEmpty());
    EXPECT_TRUE(h.E->ZoneVersion().isEmpty());
}

TEST(EnTete, LeThemeSuitLesDeuxBoutonsSansMenuContextuel) {
    Entete h(1200);
    QList<int> sens;
    int menus = 0;
    h.E->SurClicTheme = [&sens](QWidget*, int ASens) { sens << ASens; };
    // Sits on the parent window and counts the context menu events that get there. Qt passes such
    // an event up to the parent only when the child leaves it unaccepted.
    struct Hote : QObject {
        int* Menus;
        bool eventFilter(QObject*, QEvent* AEvenement) override {
            if (AEvenement->type() == QEvent::ContextMenu) ++*Menus;
            return false;
        }
    } hote;
    hote.Menus = &menus;
    h.installEventFilter(&hote);
    h.Peindre();
    const QPoint theme = h.E->ZoneTheme().center();
    QTest::mousePress(h.E, Qt::LeftButton, {}, theme);
    QTest::mouseRelease(h.E, Qt::LeftButton, {}, theme);
    QTest::mousePress(h.E, Qt::RightButton, {}, theme);
    QTest::mouseRelease(h.E, Qt::RightButton, {}, theme);
    // A left click gives 1 and a right click -1, in the order of the clicks, and each press and
    // release pair counts once.
    EXPECT_EQ(sens, (QList<int>{1, -1}));

    // The context menu: kept by the header over a button, passed to the window elsewhere.
    const QPoint ailleurs(h.E->ZoneLogo().right() + 8, 32);
    for (const QPoint& p : {theme, ailleurs}) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, h.E->mapToGlobal(p));
        QApplication::sendEvent(h.E, &e);
    }
    // Two events were sent and one got through: the header kept the one over the theme button and
    // let the one beside the logo go up.
    EXPECT_EQ(menus, 1);
}

TEST(EnTete, UneFenetreEtroiteOteLeTexteDeLaMiseAJour) {
    Entete h(1200);
    h.E->SetNouvelleVersion(QStringLiteral("1.2"));
    h.Peindre();
    EXPECT_FALSE(h.E->Compact());
    const int large = h.E->ZoneVersion().width();
    // While the text is readable in the button there is no hint. Once the text is gone, the
    // tooltip takes over, as checked at the end.
    EXPECT_TRUE(h.E->IndiceDe(TkEntete::zVersion).isEmpty());

    h.resize(420, 64);
    h.E->resize(420, 64);
    h.Peindre();
    EXPECT_TRUE(h.E->Compact());
    EXPECT_EQ(h.E->ZoneVersion().width(), 34);
    EXPECT_LT(h.E->ZoneVersion().width(), large);
    QTest::mouseMove(h.E, h.E->ZoneVersion().center());
    EXPECT_EQ(h.E->Survol(), TkEntete::zVersion);
    EXPECT_EQ(h.E->toolTip(), QStringLiteral("Version 1.2 disponible"));
}

TEST(EnTete, LeBoutonDeDemandeResteCentreTantQuIlTient) {
    bool centre = false, disparu = false;
    // Wide enough a range to meet a header with no room for the button as well as one where it
    // sits in the middle. The two flags checked after the loop prove that both happened.
    for (int largeur = 300; largeur <= 1400; largeur += 20) {
        SCOPED_TRACE(largeur);
        Entete h(largeur);
        h.Peindre();
        const QRect d = h.E->ZoneDemande();
        // The button must keep 24 pixels from the logo and 16 from the row of buttons. No new
        // version is set here, so the theme button is the one that bounds it on the right.
        const int minimum = h.E->ZoneLogo().right() + 24;
        const int rangee = h.E->ZoneTheme().left();  // the leftmost button of the row
        if (d.isEmpty()) {
            disparu = true;
            continue;
        }
        EXPECT_GE(d.left(), minimum - 1);
        EXPECT_LE(d.right(), rangee - 16 + 1);
        // Centring is demanded only where the centred button would respect both margins. Otherwise
        // it may be shifted, as long as it stays within the limits checked just above, which allow
        // one pixel for rounding.
        if (largeur / 2 - d.width() / 2 >= minimum && largeur / 2 + d.width() / 2 <= rangee - 16) {
            EXPECT_NEAR(d.center().x(), largeur / 2, 1);
            centre = true;
        }
    }
    EXPECT_TRUE(centre);
    EXPECT_TRUE(disparu);
}

TEST(EnTete, LeBoutonDeThemeALaMemeLargeurDansLesTroisThemes) {
    Entete h(1200);
    QList<int> largeurs;
    for (quint8 t = 0; t < 3; ++t) {
        ChoisirTheme(t);
        h.Peindre();
        largeurs << h.E->ZoneTheme().width();
    }
    // The theme is global and this test has no fixture to restore it, so the classic one is put
    // back before the checks.
    ChoisirTheme(0);
    EXPECT_EQ(largeurs[0], largeurs[1]);
    EXPECT_EQ(largeurs[0], largeurs[2]);
}

// ---------------------------------------------------------------- navigation

namespace {
// A navigation alone, 220 wide, with its pages as children of the same window. The pages are
// hidden so that they do not cover the rows or take the clicks.
struct Navigation : TkFenetreActive {
    TkNavigation* N;
    QList<TkPage*> Pages;
    // Counts the calls of SurChoix, unlike N->Choix(), which is the index of the chosen row.
    int Choix = 0;
    explicit Navigation(int AHauteur, int APages = 5) : TkFenetreActive({220, AHauteur}) {
        N = new TkNavigation(this);
        N->setGeometry(0, 0, 220, AHauteur);
        for (int i = 0; i < APages; ++i) {
            Pages << new TkPageAVenir(this, QStringLiteral("Page %1").arg(i), QString(), QChar(0xE80F), {});
            Pages.last()->hide();
            N->AjouterPage(Pages.last());
        }
        N->SurChoix = [this](QWidget*) { ++Choix; };
        N->show();
    }
};
}  // namespace

TEST(Navigation, LesRangeesRetrecissentJusquA32) {
    // The expected heights agree with (height - 52) / pages, held between 32 and 42: 232 gives 180
    // / 5 = 36, while 200 gives 29 and is raised to 32. With no page there is nothing to divide
    // by, and the row keeps 42.
    const struct {
        int Hauteur;
        int Pages;
        int Rangee;
    } cas[] = {{800, 5, 42}, {262, 5, 42}, {232, 5, 36}, {200, 5, 32}, {100, 5, 32}, {800, 30, 32}, {60, 0, 42}};
    for (const auto& c : cas) {
        Navigation n(c.Hauteur, c.Pages);
        EXPECT_EQ(n.N->HauteurRangee(), c.Rangee) << c.Hauteur << " " << c.Pages;
    }
}

TEST(Navigation, UnClicChoisitUneAutreRangeeEtRienDAutre) {
    Navigation n(600);
    const int r = n.N->HauteurRangee();
    // The rows start 12 pixels from the top. With rows of 42 the clicks fall at 33, 117, 226 and
    // 6. The cases share one navigation, so the expected values build up: after the second click,
    // the index stays 2 and the count 1.
    const struct {
        int Y;
        int Choix;
        int Evenements;
    } clics[] = {{12 + r / 2, 0, 0},          // the chosen row
                 {12 + 2 * r + r / 2, 2, 1},  // another one
                 {12 + 5 * r + 4, 2, 1},      // below the last row
                 {6, 2, 1}};                  // above the first
    for (const auto& c : clics) {
        QTest::mouseClick(n.N, Qt::LeftButton, {}, QPoint(110, c.Y));
        EXPECT_EQ(n.N->Choix(), c.Choix) << c.Y;
        EXPECT_EQ(n.Choix, c.Evenements) << c.Y;
    }
    QTest::mouseClick(n.N, Qt::RightButton, {}, QPoint(110, 12 + r / 2));
    EXPECT_EQ(n.N->Choix(), 2);

    // The chosen row carries the red bar at its left edge.
    const QImage image = n.N->grab().toImage();
    EXPECT_TRUE(CouleursProches(image.pixelColor(9, 12 + 2 * r + r / 2), CouleurErreur, 8));
    // The row chosen at the start shows plain background in the same column, so the bar has moved
    // and was not simply added.
    EXPECT_TRUE(CouleursProches(image.pixelColor(9, 12 + r / 2), CouleurBandeau, 2));
}

// At 144 DPI without Qt's scaling every length of the frame is one and a half times longer.
TEST_F(Fenetre, DISABLED_CadreA144) {
    TkFormPrincipale f;
    f.resize(1800, 1100);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // From the sizes at 96 DPI: the header goes from 64 to 96, the navigation from 220 to 330, a
    // row from 42 to 63 and the space above the rows from 12 to 18. So y = 17 is still above the
    // first row and 18 is in it.
    EXPECT_EQ(f.Entete()->geometry(), QRect(0, 0, 1800, 96));
    EXPECT_EQ(f.Navigation()->geometry(), QRect(0, 96, 330, 1100 - 96));
    EXPECT_EQ(f.PageCourante()->geometry(), QRect(330, 96, 1800 - 330, 1100 - 96));
    EXPECT_EQ(f.Navigation()->HauteurRangee(), 63);
    EXPECT_EQ(f.Navigation()->PageEn(17), -1);
    EXPECT_EQ(f.Navigation()->PageEn(18), 0);
    EXPECT_EQ(f.Navigation()->PageEn(18 + 63), 1);
    (void)f.Entete()->grab();
    EXPECT_EQ(f.Entete()->ZoneMenu().width(), 39);
    // QRect::right() is the last pixel inside, hence the + 1 to get the edge itself, 24 pixels
    // from the side of the window.
    EXPECT_EQ(f.Entete()->ZoneMenu().right() + 1, 1800 - 24);
}

TEST_F(Fenetre, CadreA144) {
    QString sortie;
    // Qt reads both variables as the application starts, so this needs a child program. With
    // scaling off, widget coordinates stay in screen pixels, and the window has to enlarge its own
    // lengths.
    const int code = RelancerTests(
        QStringLiteral("Fenetre.DISABLED_CadreA144"),
        {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
         QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
        false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}
