#include <gtest/gtest.h>

#include <QDate>
#include <QThread>
#include <semaphore>

#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"

namespace {

class Remises : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
    }
    void TearDown() override {
        TraiterJusquA([] { return RemisesEnCours() == 0; });
        FermerEntreprise();
        DossierImpose = FAncien;
    }

private:
    QString FAncien;
};

QString JournalDuJour() { return LireJournaux(DossierJournal()); }

}  // namespace

// The completion gets the open base only when it is the file of the launch:
// the same file opened again counts, another company or none does not.
TEST_F(Remises, LaBaseDonneeEstCelleDuLancement) {
    const QString premiere = CreerEntreprise().Chemin();
    const struct {
        const char* Cas;
        std::function<void()> Pendant;
        bool Donnee;
    } cas[] = {
        {"inchangée", [] {}, true},
        {"fermée puis rouverte", [] { FermerEntreprise(); OuvrirEntreprise(); }, true},
        {"une autre entreprise", [] { CreerEntreprise(); }, false},
        {"aucune", [] { FermerEntreprise(); }, false},
    };
    for (const auto& c : cas) {
        FermerEntreprise();
        EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("1"));
        OuvrirEntreprise();
        ASSERT_EQ(BaseOuverte()->Chemin(), premiere) << c.Cas;
        std::binary_semaphore feu(0);
        bool fini = false;
        TkBase* recue = nullptr;
        QString erreur = QStringLiteral("(rien)");
        RemettreHorsDuFil(premiere, QStringLiteral("essai"), [&] { feu.acquire(); }, [&](TkBase* ABase, const QString& AErreur) {
            recue = ABase;
            erreur = AErreur;
            fini = true;
        });
        EXPECT_EQ(RemisesEnCours(), 1) << c.Cas;
        c.Pendant();
        feu.release();
        ASSERT_TRUE(TraiterJusquA([&] { return fini; })) << c.Cas;
        EXPECT_EQ(erreur, QString()) << c.Cas;
        EXPECT_EQ(recue != nullptr, c.Donnee) << c.Cas;
        if (recue) {
            EXPECT_EQ(recue, BaseOuverte()) << c.Cas;
        }
        EXPECT_EQ(RemisesEnCours(), 0) << c.Cas;
    }
}

// The exit's wait runs the completions that come within its bound and gives
// up on the others.
TEST_F(Remises, LAttenteDeSortieEstBornee) {
    EXPECT_TRUE(AttendreRemises(0));
    std::binary_semaphore feu(0);
    bool fini = false;
    QString erreur;
    RemettreHorsDuFil(QString(), QStringLiteral("envoi du fichier émis 7 (facture F-7)"), [&] { feu.acquire(); throw EkBase(QStringLiteral("Plateforme injoignable")); },
                      [&](TkBase*, const QString& AErreur) {
                          erreur = AErreur;
                          fini = true;
                      });
    EXPECT_FALSE(AttendreRemises(50));
    EXPECT_FALSE(fini);
    EXPECT_TRUE(JournalDuJour().contains(
        QStringLiteral("1 échange(s) avec la plateforme sans réponse après 50 ms, non noté : envoi du fichier émis 7 (facture F-7)")));
    feu.release();
    EXPECT_TRUE(AttendreRemises(20000));
    EXPECT_TRUE(fini);
    EXPECT_EQ(erreur, QStringLiteral("Plateforme injoignable"));
}

// Work still under way when the exit's wait ends is cut off: its handler runs
// once, with the base of its launch, whatever later wait ends too; an answer
// that comes afterwards is still given to its completion.
TEST_F(Remises, UneRemiseCoupeeLeDitUneFois) {
    TkBase& base = CreerEntreprise();
    std::binary_semaphore feu(0);
    QList<TkBase*> coupures;
    bool fini = false;
    RemettreHorsDuFil(base.Chemin(), QStringLiteral("envoi du fichier émis 3 (facture F-3)"), [&] { feu.acquire(); },
                      [&](TkBase*, const QString&) { fini = true; }, [&](TkBase* ABase) { coupures << ABase; });
    EXPECT_FALSE(AttendreRemises(30));
    EXPECT_EQ(coupures, QList<TkBase*>{&base});
    // Its handler says what it recorded: the wait's line does not call it unrecorded.
    EXPECT_FALSE(JournalDuJour().contains(QStringLiteral("non noté"))) << JournalDuJour().toStdString();
    EXPECT_FALSE(AttendreRemises(30));
    EXPECT_EQ(coupures.size(), 1);
    EXPECT_FALSE(fini);
    feu.release();
    EXPECT_TRUE(AttendreRemises(20000));
    EXPECT_TRUE(fini);
    EXPECT_EQ(coupures.size(), 1);
}

// The program's end runs in a child process: a send cut off by the exit's
// wait, its cut recorded by its handler, loses nothing, and the program ends
// with status 0 although the work still runs; a work cut off with nothing
// recorded (no handler, or a handler that fails) ends it with status 1.
namespace {

[[noreturn]] void FinApresUneCoupure(int ACas) {
    std::function<void(TkBase*)> coupee;
    if (ACas == 0) coupee = [](TkBase*) {};
    if (ACas == 2) coupee = [](TkBase*) { throw EkBase(QStringLiteral("base fermée")); };
    RemettreHorsDuFil(QString(), QStringLiteral("e-reporting de la période 2026-03-11/2026-03-20"),
                      [] { for (;;) QThread::msleep(20); }, {}, coupee, QStringLiteral("l'e-reporting part"));
    AttendreRemises(30);
    ArreterHorsDuFil(100);
    std::_Exit(3);  // not reached: the process ends inside the stop
}

}  // namespace

TEST(RemisesDeathTest, UneCoupureNoteeFinitSansEchec) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FinApresUneCoupure(0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(FinApresUneCoupure(1), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(FinApresUneCoupure(2), ::testing::ExitedWithCode(1), "");
}
