#include "Orv.Incidents.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <thread>
#include <vector>

TEST(FilDesActions, GardeLesVingtDernieresLignesDansLOrdre) {
    for (int i = 1; i <= 21; ++i) AjouterAuFil(QStringLiteral("action %1").arg(i));
    const QStringList fil = LireFil();
    ASSERT_EQ(fil.size(), 20);
    const QRegularExpression forme(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  action (\\d+)$"));
    for (int i = 0; i < 20; ++i) {
        const auto trouve = forme.match(fil[i]);
        ASSERT_TRUE(trouve.hasMatch()) << fil[i].toStdString();
        EXPECT_EQ(trouve.captured(1).toInt(), i + 2);
    }
}

TEST(FilDesActions, UnTexteVideFaitUneLigneEtUnLongTexteResteEntier) {
    const QString long_(5000, QLatin1Char('x'));
    AjouterAuFil(QString());
    AjouterAuFil(long_);
    const QStringList fil = LireFil();
    ASSERT_GE(fil.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  $")).match(fil[fil.size() - 2]).hasMatch());
    EXPECT_TRUE(fil.last().endsWith(QStringLiteral("  ") + long_));
}

TEST(FilDesActions, DesFilsQuiEcriventNeDechirentAucuneLigne) {
    std::vector<std::thread> fils;
    std::atomic<bool> fini = false;
    for (int f = 0; f < 4; ++f)
        fils.emplace_back([f] {
            for (int i = 0; i < 2000; ++i) AjouterAuFil(QStringLiteral("fil %1 ligne %2").arg(f).arg(i));
        });
    std::thread lecteur([&] {
        const QRegularExpression forme(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  fil \\d ligne \\d+$"));
        while (!fini) {
            for (const QString& ligne : LireFil()) {
                if (ligne.contains(QStringLiteral("fil "))) {
                    EXPECT_TRUE(forme.match(ligne).hasMatch()) << ligne.toStdString();
                }
            }
        }
    });
    for (auto& fil : fils) fil.join();
    fini = true;
    lecteur.join();
    EXPECT_EQ(LireFil().size(), 20);
}

TEST(FilDesActions, LeVerrouEstReentrant) {
    QMutexLocker verrou(&VerrouIncidents());
    AjouterAuFil(QStringLiteral("sous le verrou"));
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("sous le verrou")));
}
