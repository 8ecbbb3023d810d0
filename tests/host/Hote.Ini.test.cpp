#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "Hote.Ini.h"

// What is read, written back and read again keeps its keys and values, and
// the lines the file does not understand come back byte for byte.
TEST(FichierIni, RelectureFidele) {
    const struct {
        const char* Cas;
        QByteArray Octets;
        QString Cle;
        QString Valeur;
    } cas[] = {
        {"marque d'ordre en tête du fichier", "\xEF\xBB\xBF[Poste]\nLangue=fr\n", QStringLiteral("Langue"), QStringLiteral("fr")},
        {"marque d'ordre au début d'une clé", "[Poste]\ne=1\n\xEF\xBB\xBF\xEF\xBB\xBF" "e=2\n", QStringLiteral("e"),
         QStringLiteral("1")},
        {"ligne qui n'est pas de l'UTF-8", "[Poste]\nNom=\xC0\xAF\nCle=v\n", QStringLiteral("Cle"), QStringLiteral("v")},
        {"casse de la section et de la clé", "[POSTE]\nlangue=de\n", QStringLiteral("Langue"), QStringLiteral("de")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        TkFichierIni ini;
        ini.ChargerOctets(c.Octets);
        EXPECT_EQ(ini.Lire(QStringLiteral("Poste"), c.Cle), c.Valeur);
        const QByteArray ecrits = ini.Octets();
        TkFichierIni relu;
        relu.ChargerOctets(ecrits);
        EXPECT_EQ(relu.Lire(QStringLiteral("Poste"), c.Cle), c.Valeur);
        EXPECT_EQ(relu.Octets(), ecrits);
    }
}

TEST(FichierIni, FichierAbsentOuTropGrand) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("reglages.ini"));
    TkFichierIni ini;
    ini.Charger(chemin);  // absent: an empty file
    EXPECT_TRUE(ini.Octets().isEmpty());

    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[Poste]\nLangue=fr\n").leftJustified(TkFichierIni::TailleMax + 1, ';'));
    f.close();
    try {
        ini.Charger(chemin);
        ADD_FAILURE() << "un fichier trop grand est lu";
    } catch (const EkIni& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("est trop grand."))) << e.Message().toStdString();
    }
}

// Only a plain file is read: a named pipe (which would hold the reading until
// a writer comes) or a folder is refused at once, with the reason.
TEST(FichierIni, UnFichierQuiNEnEstPasUnEstRefuseSansAttendre) {
    QTemporaryDir dossier;
    const QString tube = dossier.filePath(QStringLiteral("tube.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const struct {
        QString Chemin;
        const char* Raison;
    } cas[] = {{tube, "ce n'est pas un simple fichier, mais un tube nommé"},
               {dossier.path(), "ce n'est pas un simple fichier, mais un dossier"}};
    for (const auto& c : cas) {
        TkFichierIni ini;
        try {
            ini.Charger(c.Chemin);
            ADD_FAILURE() << "lu : " << c.Chemin.toStdString();
        } catch (const EkIni& e) {
            EXPECT_TRUE(e.Message().endsWith(QString::fromUtf8(c.Raison))) << e.Message().toStdString();
        }
    }
}
