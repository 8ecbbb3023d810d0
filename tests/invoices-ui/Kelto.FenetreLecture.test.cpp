// A scan read through « Lire un document… »: the window that follows the
// reading shows at once and names its steps while the program's windows stay
// alive, then gives way to the document window; stopped, the reading leaves
// nothing and says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "EntrepriseExemple.h"
#include "Kelto.Controles.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.FenetreLecture.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "SaisieTests.h"

namespace {
std::string S(const QString& ATexte) { return ATexte.toStdString(); }

const QString Scan = Fixture(QStringLiteral("lecture/facture-scannee.pdf"));

qint64 Compter(TkBase& B, const char* ATable) {
    return B.Valeur(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(ATable)).Entier();
}

struct FenetreLecture : ::testing::Test {
    TkBase* B = nullptr;
    void SetUp() override {
        ChoisirTheme(0);
        B = &CreerEntreprise();
        CompleterEntrepriseExemple(*B);
    }
    void TearDown() override {
        // A stopped reading's thread ends on its own; none outlives the test.
        QTRY_COMPARE_WITH_TIMEOUT(TravauxHorsDuFil(), 0, 120000);
        FermerEntreprise();
    }
};
}  // namespace

// The reading's window shows before anything is read, names the page being
// recognised while the window's thread answers (the probe that reads it runs
// on that thread), then closes by itself for the document window, which shows
// what was read.
TEST_F(FenetreLecture, SuitLaLecturePuisMontreLeDocument) {
    QStringList etapes;
    int lignes = -1;
    TkBrouillonsLus lus;
    QString erreur;
    const bool documentMontre = AvecFenetreModale<TkFenetreDocument>(
        [&](TkFenetreDocument& D) { lignes = D.ListeLignes()->Nombre(); }, [&] {
            AvecFenetreModale<TkFenetreLecture>(
                [&](TkFenetreLecture& F) {
                    EXPECT_FALSE(F.BoutonArreter()->isHidden());
                    // The seconds waited are shown from the first.
                    EXPECT_TRUE(F.Activite()->Disposition().Texte.contains(QRegularExpression(QStringLiteral("  ·  \\d+ s$"))))
                        << S(F.Activite()->Disposition().Texte);
                    const auto noter = [&] {
                        if (!F.isVisible()) return true;
                        if (etapes.isEmpty() || etapes.last() != F.Activite()->Texte()) etapes << F.Activite()->Texte();
                        return false;
                    };
                    QTRY_VERIFY_WITH_TIMEOUT(noter(), 300000);
                },
                [&] { EXPECT_FALSE(LireEtMontrerDocument(*B, Scan, lus, erreur)); });
        });
    ASSERT_FALSE(etapes.isEmpty());
    EXPECT_EQ(S(etapes.first()), "Ouverture de facture-scannee.pdf…");
    EXPECT_TRUE(etapes.contains(QStringLiteral("Reconnaissance du texte de la page…"))) << S(etapes.join(u'|'));
    EXPECT_TRUE(documentMontre);
    EXPECT_GT(lignes, 0);
    EXPECT_TRUE(erreur.isEmpty()) << S(erreur);
}

// Stopped while its page is being recognised, by « Arrêter » or by Escape,
// the reading shows no document window, creates nothing, and says so.
TEST_F(FenetreLecture, ArreteeNeLaisseRien) {
    const std::function<void(TkFenetreLecture&)> gestes[] = {
        [](TkFenetreLecture& F) { QTest::mouseClick(F.BoutonArreter(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); },
        [](TkFenetreLecture& F) { QTest::keyClick(&F, Qt::Key_Escape); },
    };
    for (const auto& geste : gestes) {
        TkBrouillonsLus lus;
        QString erreur;
        bool ok = true;
        const bool documentMontre = AvecFenetreModale<TkFenetreDocument>([](TkFenetreDocument&) {}, [&] {
            AvecFenetreModale<TkFenetreLecture>(
                [&](TkFenetreLecture& F) {
                    QTRY_VERIFY_WITH_TIMEOUT(F.Etape().startsWith(QStringLiteral("Reconnaissance du texte")), 120000);
                    geste(F);
                    EXPECT_FALSE(F.isVisible());
                },
                [&] { ok = LireEtMontrerDocument(*B, Scan, lus, erreur); });
        });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(documentMontre);
        EXPECT_EQ(S(erreur), "Lecture arrêtée : rien n'a été lu ni créé.");
        EXPECT_TRUE(lus.Ids.isEmpty());
        EXPECT_EQ(Compter(*B, "FACTURES"), 0);
        EXPECT_EQ(Compter(*B, "DOCUMENTS"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(TravauxHorsDuFil(), 0, 120000);
    }
}
