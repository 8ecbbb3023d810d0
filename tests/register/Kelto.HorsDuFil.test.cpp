#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <semaphore>
#include <stdexcept>
#include <vector>

#include "Hote.ArretDuFil.h"
#include "Hote.Exception.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "OutilsTests.h"

namespace {

ORV_EXCEPTION(EkEssai, Exception);

// Waits without running the event loop, so no completion is delivered meanwhile.
bool AttendreSansBoucle(const std::function<bool()>& ACondition) {
    QDeadlineTimer limite(20000);
    while (!ACondition()) {
        if (limite.hasExpired()) return false;
        QThread::msleep(1);
    }
    return true;
}

QString JournalDuJour() { return LireJournaux(DossierJournal()); }

bool SurLeFilPrincipal() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace

TEST(HorsDuFil, TexteDErreurSelonCeQueLeTravailLeve) {
    struct TkCas {
        const char* Nom;
        std::function<void()> Travail;
        QString Attendu;  // empty: success; "*": the fixed sentence for foreign exceptions
    };
    const std::vector<TkCas> cas = {
        {"succès", [] {}, QString()},
        {"message", [] { throw EkEssai(QStringLiteral("Plateforme injoignable : délai dépassé")); }, QStringLiteral("Plateforme injoignable : délai dépassé")},
        {"message vide", [] { throw EkEssai(QString()); }, QStringLiteral("EkEssai")},
        {"base vide", [] { throw Exception(); }, QStringLiteral("Exception")},
        {"std::exception", [] { throw std::runtime_error("boom"); }, QStringLiteral("*")},
        {"entier", [] { throw 42; }, QStringLiteral("*")},
    };
    for (const TkCas& c : cas) {
        bool livre = false, travailAilleurs = false, finSurPrincipal = false;
        QString erreur;
        HorsDuFil([&, travail = c.Travail] { travailAilleurs = !SurLeFilPrincipal(); travail(); },
                  [&](const QString& AErreur) {
                      finSurPrincipal = SurLeFilPrincipal();
                      erreur = AErreur;
                      livre = true;
                  });
        ASSERT_TRUE(TraiterJusquA([&] { return livre; })) << c.Nom;
        EXPECT_TRUE(travailAilleurs) << c.Nom;
        EXPECT_TRUE(finSurPrincipal) << c.Nom;
        if (c.Attendu == QStringLiteral("*")) {
            EXPECT_FALSE(erreur.isEmpty()) << c.Nom;
            EXPECT_FALSE(erreur.contains(QStringLiteral("boom"))) << c.Nom;
        } else {
            EXPECT_EQ(erreur, c.Attendu) << c.Nom;
        }
        if (!erreur.isEmpty()) {
            EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("Hors du fil : ") + erreur)) << c.Nom;
        }
    }
}

TEST(HorsDuFil, LesFinsSuiventLOrdreDesTravauxAcheves) {
    constexpr int N = 5;
    std::vector<std::unique_ptr<std::binary_semaphore>> feux;
    for (int i = 0; i < N; ++i) feux.push_back(std::make_unique<std::binary_semaphore>(0));
    std::vector<int> ordre;
    bool toujoursPrincipal = true;
    const int avant = TravauxHorsDuFil();
    for (int i = 0; i < N; ++i)
        HorsDuFil([&, i] { feux[i]->acquire(); },
                  [&, i](const QString&) {
                      toujoursPrincipal = toujoursPrincipal && SurLeFilPrincipal();
                      ordre.push_back(i);
                  });
    // Each work is released only once the previous one has queued its completion.
    const std::vector<int> liberation = {3, 1, 4, 0, 2};
    int restants = N;
    for (int i : liberation) {
        feux[i]->release();
        --restants;
        ASSERT_TRUE(AttendreSansBoucle([&] { return TravauxHorsDuFil() == avant + restants; }));
    }
    EXPECT_TRUE(ordre.empty());  // nothing runs before the event loop does
    ASSERT_TRUE(TraiterJusquA([&] { return ordre.size() == N; }));
    EXPECT_EQ(ordre, liberation);
    EXPECT_TRUE(toujoursPrincipal);
}

TEST(HorsDuFil, UneFinQuiLeveNeTouchePasLaBoucle) {
    bool suivante = false;
    HorsDuFil([] {}, [](const QString&) { throw std::logic_error("fin défaillante"); });
    HorsDuFil([] {}, [&](const QString&) { suivante = true; });
    EXPECT_TRUE(TraiterJusquA([&] { return suivante; }));
}

// What escapes a completion or an action reaches the guard posed; nested in
// a guarded action of the same loop it gives up the outermost action, while
// a loop opened inside an action guards its own.
TEST(HorsDuFil, LaGardeRecoitCeQuiEchappeAUneFinOuAUneAction) {
    // The completions of the tests before have all run.
    ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    QCoreApplication::processEvents();
    QStringList gardees;
    int gardes = 0;
    PoserGardeActions([&](const std::function<void()>& AAction) {
        ++gardes;
        try {
            AAction();
        } catch (const std::exception& e) {
            gardees << QString::fromUtf8(e.what());
        }
    });
    bool fini = false;
    HorsDuFil([] {}, [&](const QString&) {
        fini = true;
        throw std::logic_error("fin gardée");
    });
    ASSERT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(gardees, QStringList{QStringLiteral("fin gardée")});

    gardees.clear();
    gardes = 0;
    bool apres = false;
    Garder([&] {
        Garder([] { throw std::runtime_error("dedans"); });
        apres = true;
    });
    EXPECT_FALSE(apres);
    EXPECT_EQ(gardes, 1);
    EXPECT_EQ(gardees, QStringList{QStringLiteral("dedans")});

    gardees.clear();
    gardes = 0;
    Garder([&] {
        QEventLoop boucle;
        QTimer::singleShot(0, [&] {
            Garder([] { throw std::runtime_error("dans la boucle"); });
            boucle.quit();
        });
        boucle.exec();
        apres = true;
    });
    EXPECT_TRUE(apres);
    EXPECT_EQ(gardes, 2);
    EXPECT_EQ(gardees, QStringList{QStringLiteral("dans la boucle")});
    PoserGardeActions({});
}

// The end of the program runs in a child process (the runner stops for good);
// the child's exit status tells what it saw.
namespace {

[[noreturn]] void ArretApresTravaux() {
    std::atomic<bool> lentFini{false};
    std::atomic<bool> refuseAExecute{false};
    std::atomic<int> fins{0};
    HorsDuFil([] {}, [&](const QString&) { ++fins; });
    HorsDuFil([&] { QThread::msleep(300); lentFini = true; }, [&](const QString&) { ++fins; });
    // The quick work's completion is queued but not yet run.
    AttendreSansBoucle([] { return TravauxHorsDuFil() == 1; });
    ArreterHorsDuFil(10000);
    const bool attendu = lentFini;
    HorsDuFil([&] { refuseAExecute = true; }, [&](const QString&) { ++fins; });
    QThread::msleep(100);
    QCoreApplication::processEvents();
    std::_Exit(attendu && fins == 0 && !refuseAExecute ? 0 : 2);
}

[[noreturn]] void ArretAvecTravailSansFin() {
    HorsDuFil([] { for (;;) QThread::msleep(20); }, {});
    ArreterHorsDuFil(200);
    std::_Exit(0);  // not reached: the process ends inside the stop
}

}  // namespace

TEST(HorsDuFilDeathTest, ALArretRienNeTournePlus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ArretApresTravaux(), ::testing::ExitedWithCode(0), "");
}

TEST(HorsDuFilDeathTest, UnTravailSansFinNeRetientPasLArret) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ArretAvecTravailSansFin(), ::testing::ExitedWithCode(1), "");
}

// A read given up ends without a word: its completion does not run, and the
// failure its stop caused is not logged as the read's; a read that fails on
// its own is logged and completed as any work.
TEST(HorsDuFil, UneLectureAbandonneeSeTait) {
    for (const bool abandonnee : {true, false}) {
        SCOPED_TRACE(abandonnee ? "abandonnée" : "en échec");
        const QString erreur = abandonnee ? QStringLiteral("Lecture arrêtée par son abandon") : QStringLiteral("Lecture en échec d'elle-même");
        std::atomic<bool> commencee{false};
        bool livree = false;
        LectureHorsDuFil(
            [&commencee, abandonnee, erreur] {
                commencee = true;
                if (abandonnee) AttendreSansBoucle([] { return ArretDuFilDemande(); });
                throw EkEssai(erreur);
            },
            [&livree](const QString&) { livree = true; });
        if (abandonnee) {
            ASSERT_TRUE(AttendreSansBoucle([&] { return commencee.load(); }));
            AbandonnerLectures();
        }
        ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
        // A completion queued by then has run.
        TraiterJusquA([] { return false; }, 50);
        EXPECT_EQ(livree, !abandonnee);
        EXPECT_EQ(JournalDuJour().contains(QStringLiteral("Hors du fil : ") + erreur), !abandonnee);
    }
    EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("Hors du fil : 1 lecture(s) en cours abandonnée(s)")));
}
