/*
 * Drives the consent window against a fake server and a fake browser launcher, then checks what
 * AttendreAccord returns, the state of the consent and the window's size. AttendreAccord blocks
 * while the window is open, so a test first hands its clicks and checks to Piloter, which runs
 * them from inside the modal loop. The fixture starts a consent before each of its tests and
 * records the launcher's openings in Ouvertures. Layout at 150% needs other Qt settings and is
 * checked in a child process.
 */
#include "Kelto.FenetreAccord.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

#include "FauxJetons.h"
#include "FauxServeur.h"
#include "Hote.Systeme.h"
#include "Kelto.Controles.h"
#include "NavigateurEssai.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"

namespace {

using TkEtape = std::function<void(TkFenetreAccord*)>;

// Runs AEtape on the consent window once its modal loop runs; a window still
// open a while after the step is closed by cancelling, so that no test hangs.
void Piloter(TkEtape AEtape) {
    // The timer fires once an event loop runs, so Piloter must be called before AttendreAccord.
    // The step is copied into the lambda because Piloter has returned by then.
    QTimer::singleShot(0, [AEtape] {
        auto* f = dynamic_cast<TkFenetreAccord*>(QApplication::activeModalWidget());
        // Null both when no modal window is open and when it is of another class; the step is then
        // skipped and the test fails.
        if (!f) {
            ADD_FAILURE() << "aucune fenêtre d'accord";
            return;
        }
        AEtape(f);
        // The minute starts after the step has returned. The timer can outlive the test, so the
        // QPointer lets it do nothing once the window is destroyed.
        QTimer::singleShot(60000, [fenetre = QPointer<TkFenetreAccord>(f)] {
            if (fenetre && fenetre->isVisible()) {
                ADD_FAILURE() << "la fenêtre est restée ouverte";
                fenetre->reject();
            }
        });
    });
}

class FenetreAccord : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigurerPlateformeLocale({Serveur.Racine(), QString(), QString(), Serveur.Racine()});
        PoserPortsAccord({0});
        PoserLimiteAccord(120000);
        PoserProcessusRoot(false);
        // Must be in place before Demarrer, whose opening of the page is recorded too.
        // LanceurMarche is read at each call, so a test can make the launcher fail midway.
        PoserLanceur([this](const QString&, const QStringList& AArguments) {
            Ouvertures << AArguments.value(0);
            return LanceurMarche;
        });
        Attente = std::make_unique<TkAttenteAccord>(Demande());
        Attente->Demarrer();
    }
    TkDemandeAccord Demande() const {
        TkDemandeAccord d;
        d.ClientId = QString::fromStdString(Jetons.ClientId);
        d.UrlAutorisation = Serveur.Url("/oauth2/authorize");
        d.UrlJeton = Jetons.UrlJeton();
        return d;
    }
    void TearDown() override {
        // The consent goes first, while the launcher and the platform settings it was started with
        // are still there. The launcher captures this fixture and must be replaced before the
        // fixture is destroyed.
        Attente.reset();
        PoserLanceur({});
        PoserProcessusRoot(std::nullopt);
        PoserPortsAccord({});
        PoserLimiteAccord(0);
        OublierPlateformeLocale();
    }

    // Declared before Jetons, which is built from it; members are destroyed in the reverse order,
    // so the server goes last of the two.
    TkFauxServeur Serveur;
    TkFauxJetons Jetons{Serveur};
    std::unique_ptr<TkAttenteAccord> Attente;
    QStringList Ouvertures;
    bool LanceurMarche = true;
};

}  // namespace

TEST_F(FenetreAccord, SeFermeDElleMemeQuandLeNavigateurRevient) {
    // Accepted and refused at the service alike: the window closes with OK and
    // the caller reads the state.
    for (bool accepte : {true, false}) {
        SCOPED_TRACE(accepte ? "accord" : "refus");
        // The consent from SetUp serves the first turn and has ended by now. The explicit reset
        // destroys it before its successor is built; assigning alone would have both alive for a
        // moment.
        if (!accepte) {
            Attente.reset();
            Attente = std::make_unique<TkAttenteAccord>(Demande());
            Attente->Demarrer();
        }
        // Read after the restart, so that it is the address of this turn's consent.
        const QString page = Attente->UrlPage();
        // The step answers as the browser would and leaves the window alone. If the window did not
        // close by itself, Piloter's timer would fail the test.
        Piloter([this, page, accepte](TkFenetreAccord*) {
            const QByteArray reponse = accepte ? Consentir(Jetons, page) : Refuser(page);
            EXPECT_TRUE(reponse.startsWith("HTTP/1.1 200")) << reponse.constData();
        });
        EXPECT_TRUE(AttendreAccord(*Attente));
        EXPECT_EQ(Attente->Etat(), accepte ? TkEtatAccord::eaRecu : TkEtatAccord::eaRefuse);
    }
}

// All three ways of closing share the consent started in SetUp. That works because closing the
// window leaves it running, which the last check of each turn confirms for the next one.
TEST_F(FenetreAccord, AnnulerEchapEtCaseDeFermetureRendentFaux) {
    const struct {
        const char* Nom;
        TkEtape Fermer;
    } cas[] = {
        {"Échap", [](TkFenetreAccord* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"Annuler", [](TkFenetreAccord* f) { QTest::mouseClick(f->BoutonAnnuler(), Qt::LeftButton); }},
        {"case de fermeture", [](TkFenetreAccord* f) { f->close(); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // Capturing c by reference is enough: the step runs during AttendreAccord, within the same
        // turn of the loop.
        Piloter([&c](TkFenetreAccord* f) {
            // Enter closes nothing.
            QTest::keyClick(f, Qt::Key_Return);
            EXPECT_TRUE(f->isVisible());
            c.Fermer(f);
        });
        EXPECT_FALSE(AttendreAccord(*Attente));
        // The consent keeps running: cancelling it is the caller's.
        EXPECT_EQ(Attente->Etat(), TkEtatAccord::eaEnCours);
    }
}

TEST_F(FenetreAccord, CopierEtRouvrirLaPage) {
    // The one opening made by Demarrer in SetUp. It is an ASSERT because the later comparison
    // counts from it.
    ASSERT_EQ(Ouvertures, QStringList{Attente->UrlPage()});
    // Text left on the clipboard by an earlier run cannot then satisfy the check on the copy.
    QApplication::clipboard()->clear();
    Piloter([this](TkFenetreAccord* f) {
        EXPECT_EQ(f->Info(), QString());
        QTest::mouseClick(f->BoutonCopier(), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), Attente->UrlPage());
        EXPECT_EQ(f->Info(), QStringLiteral("Adresse copiée : collez-la dans votre navigateur."));

        QTest::mouseClick(f->BoutonRouvrir(), Qt::LeftButton);
        EXPECT_EQ(Ouvertures, (QStringList{Attente->UrlPage(), Attente->UrlPage()}));
        EXPECT_EQ(f->Info(), QStringLiteral("La page de SUPER PDP est rouverte dans votre navigateur."));

        // The desktop cannot open it: the window says so and stays.
        LanceurMarche = false;
        QTest::mouseClick(f->BoutonRouvrir(), Qt::LeftButton);
        EXPECT_TRUE(f->Info().startsWith(QStringLiteral("Le navigateur ne s'ouvre pas"))) << qPrintable(f->Info());
        EXPECT_TRUE(f->isVisible());
        // No answer comes from the browser in this test, so the step has to close the window
        // itself; AttendreAccord then returns false.
        f->reject();
    });
    EXPECT_FALSE(AttendreAccord(*Attente));
}

TEST_F(FenetreAccord, UneLongueTraductionAgranditLaHauteur) {
    // Serves as the translation key below, so it must match the window's French text to the
    // letter. Otherwise no translation is found and the window does not grow.
    const QString court = QStringLiteral("Connectez-vous, ou inscrivez votre entreprise (SUPER PDP vérifie alors votre identité), "
                                         "choisissez-la, puis donnez votre accord à Orv Ledra. Cette fenêtre se fermera d'elle-même "
                                         "quand le navigateur rendra la main.");
    const QString long_ = QStringLiteral("Sign in. ").repeated(60);
    // Built while French is in use; its twin is built once the test language is loaded, so the
    // text is the difference between them.
    TkFenetreAccord avant(*Attente);
    const QString dossier = NouveauDossier(QStringLiteral("lang"));
    // The JSON is joined without escaping, which works as long as neither text holds a double
    // quote or a backslash.
    EcrireOctets(dossier + QStringLiteral("/zz.json"),
                 (QStringLiteral("{\"_langue\": \"Essai\", \"") + court + QStringLiteral("\": \"") + long_ + QStringLiteral("\"}")).toUtf8());
    TkLangue::PoserDossier(dossier);
    TkLangue::Charger(QStringLiteral("zz"));
    TkFenetreAccord apres(*Attente);
    // The language is shared by the whole process, so it is put back for the tests that follow.
    TkLangue::Charger(QStringLiteral("fr"));
    TkLangue::PoserDossier(QString());
    const float s = apres.EchelleFenetre();
    // Each height is rounded up before subtracting, since whole pixels are compared: 100.9 and
    // 20.1 give 101 - 21 = 80, whereas rounding their difference would give 81.
    const int attendu = static_cast<int>(std::ceil(HauteurDuTexteAccord(long_, 13 * s, 448 * s))) -
                        static_cast<int>(std::ceil(HauteurDuTexteAccord(court, 13 * s, 448 * s)));
    // Makes sure the long text really needs more room; with an expected growth of 0, the next
    // check would prove nothing.
    EXPECT_GT(attendu, 50);
    EXPECT_EQ(apres.height() - avant.height(), attendu);
    EXPECT_EQ(apres.width(), avant.width());
    // The buttons follow the bottom edge.
    EXPECT_EQ(apres.height() - apres.BoutonRouvrir()->geometry().bottom() - 1, avant.height() - avant.BoutonRouvrir()->geometry().bottom() - 1);
}

// Run in a child process on a 144-DPI screen without Qt's own scaling.
TEST_F(FenetreAccord, DISABLED_Echelle150) {
    TkFenetreAccord f(*Attente);
    EXPECT_FLOAT_EQ(f.EchelleFenetre(), 1.5f);
    // The expected sizes are 1.5 times those at 96 DPI: 540 gives 810, a button height of 38 gives
    // 57 and a margin of 24 gives 36.
    EXPECT_EQ(f.width(), 810);
    for (TkBouton* b : {f.BoutonAnnuler(), f.BoutonCopier(), f.BoutonRouvrir()}) {
        EXPECT_EQ(b->height(), 57);
        // QRect::bottom() and right() name the last pixel inside the rectangle, hence the 1 added
        // before measuring the margin.
        EXPECT_EQ(f.height() - (b->geometry().bottom() + 1), 36);
    }
    EXPECT_EQ(f.BoutonAnnuler()->x(), 36);
    EXPECT_EQ(f.width() - (f.BoutonRouvrir()->geometry().right() + 1), 36);
}

// Qt reads its platform and scaling variables when the application starts, so this process cannot
// switch to them. The DISABLED_ prefix keeps the child's test out of ordinary runs.
TEST(FenetreAccordEchelle, A150PourCent) {
    QString sortie;
    const int code = RelancerTests(QStringLiteral("FenetreAccord.DISABLED_Echelle150"),
                                   {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
                                    QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
                                   false, &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    // An exit code of 0 is not enough: GoogleTest also returns it when the filter matches no test,
    // for instance after a renaming.
    EXPECT_TRUE(sortie.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(sortie);
}
