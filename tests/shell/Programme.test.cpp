#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>

#include "OutilsTests.h"

TEST(Programme, DemarreEtDitOuSontSesDonnees) {
    // The switch is read with its dashes or without.
    for (const QString& commutateur : {QStringLiteral("--donnees="), QStringLiteral("donnees=")}) {
        SCOPED_TRACE(commutateur.toStdString());
        const QString racine = NouveauDossier();
        QProcess programme;
        programme.start(QStringLiteral(LEDRA_EXECUTABLE), {commutateur + racine + QStringLiteral("/d/")});
        ASSERT_TRUE(programme.waitForFinished(30000));
        EXPECT_EQ(programme.exitCode(), 0);
        const QString sortie = QString::fromUtf8(programme.readAllStandardOutput());
        EXPECT_TRUE(sortie.contains(QStringLiteral("« ") + racine + QStringLiteral("/d »"))) << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(racine + QStringLiteral("/d/OrvLedra.ini"))) << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(QStringLiteral("Aucune entreprise n'est encore décrite sur ce poste."))) << sortie.toStdString();
        const QByteArray journal = LireOctets(racine + QStringLiteral("/d/Journal/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
        EXPECT_TRUE(journal.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(journal.contains("  D\xC3\xA9marrage de Orv Ledra 1.1.3\r\n"));
        EXPECT_TRUE(journal.contains("  Arr\xC3\xAAt complet"));
    }
}
