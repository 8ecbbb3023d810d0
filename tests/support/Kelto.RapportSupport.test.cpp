/*
 * Checks the text a user sends to support: the last log lines gathered across daily files, the
 * report built around them, and the masking of folders and account names. The tests build real log
 * folders, including entries that are not ordinary files, and compare the result line by line.
 * Masking depends on environment variables and the log folder on the global DossierImpose, so
 * tests that change either put it back for those that follow.
 */
#include "Kelto.RapportSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "Hote.Systeme.h"
#include "Kelto.Outils.h"
#include "Orv.APropos.h"
#include "OutilsTests.h"

namespace {

// Environment values for one test, put back afterwards.
struct TkEnvironnement {
    // One entry is kept per call to Poser, in order. nullopt records that the variable was not
    // set, which differs from being set to an empty text.
    QList<std::pair<QByteArray, std::optional<QByteArray>>> Avant;
    // The old value is saved before the change. A null QString removes the variable.
    void Poser(const char* ANom, const QString& AValeur) {
        Avant.append({ANom, qEnvironmentVariableIsSet(ANom) ? std::optional(qgetenv(ANom)) : std::nullopt});
        if (AValeur.isNull())
            qunsetenv(ANom);
        else
            qputenv(ANom, AValeur.toUtf8());
    }
    // Undone from last to first, because a variable may be set twice: USER goes to "marie" and
    // then "m", and going backwards restores "marie" first and the original value last. The other
    // way round would leave "marie" behind.
    ~TkEnvironnement() {
        for (auto i = Avant.rbegin(); i != Avant.rend(); ++i) {
            if (i->second)
                qputenv(i->first.constData(), *i->second);
            else
                qunsetenv(i->first.constData());
        }
    }
};

// Lines are numbered from 1 and end in CRLF, so a test can tell exactly where a cut fell and that
// the line ends were removed.
void EcrireJournal(const QString& AChemin, const QString& AJour, int ANombre) {
    QByteArray octets;
    for (int i = 1; i <= ANombre; ++i) octets += QStringLiteral("%1 ligne %2\r\n").arg(AJour).arg(i).toUtf8();
    EcrireOctets(AChemin, octets);
}

}  // namespace

TEST(RapportSupport, LeJournalFinitSurLeDernierJourEtRemonteAuxPrecedents) {
    const QString d = NouveauDossier(QStringLiteral("journal"));
    // The files are not created in date order, so the right sequence has to come from their names.
    EcrireJournal(d + QStringLiteral("/2026-12-13.log"), QStringLiteral("hier"), 300);
    EcrireJournal(d + QStringLiteral("/2026-12-14.log"), QStringLiteral("aujourdhui"), 150);
    EcrireJournal(d + QStringLiteral("/2026-12-12.log"), QStringLiteral("avant-hier"), 10);
    EcrireOctets(d + QStringLiteral("/notes.txt"), "pas un journal\n");
    // A file the reader cannot take whole is skipped.
    QFile enorme(d + QStringLiteral("/2026-12-13b.log"));
    // Resizing makes a 65 MiB file without writing that much data. Its name sorts between the 13th
    // and the 14th, right where its content would disturb the expected lines.
    ASSERT_TRUE(enorme.open(QIODevice::WriteOnly) && enorme.resize(65LL * 1024 * 1024));
    enorme.close();

    // The newest day gives its 150 lines and the day before fills the other 50, hence 251 to 300.
    // The result still reads from oldest to newest, with the date from the file name put before
    // each line.
    const QStringList lignes = DernieresLignesJournal(d, 200);
    ASSERT_EQ(lignes.size(), 200);
    EXPECT_EQ(lignes.first(), QStringLiteral("2026-12-13 hier ligne 251"));
    EXPECT_EQ(lignes[49], QStringLiteral("2026-12-13 hier ligne 300"));
    EXPECT_EQ(lignes[50], QStringLiteral("2026-12-14 aujourdhui ligne 1"));
    EXPECT_EQ(lignes.last(), QStringLiteral("2026-12-14 aujourdhui ligne 150"));
    // 300 + 150 + 10 = 460: asking for more than exists returns what there is, without the text
    // file or the oversized log.
    EXPECT_EQ(DernieresLignesJournal(d, 1000).size(), 460);
    EXPECT_TRUE(DernieresLignesJournal(d + QStringLiteral("/absent"), 200).isEmpty());
}

// A named pipe, a device or a folder in a log's place is named once in the
// list of logs, with why it is left out; the logs around it are read.
TEST(RapportSupport, CeQuiTientLaPlaceDUnJournalEstNommeAvecSaRaison) {
    const QString d = NouveauDossier(QStringLiteral("journal"));
    EcrireJournal(d + QStringLiteral("/2026-12-11.log"), QStringLiteral("lundi"), 2);
    // Opening a named pipe for reading normally blocks until something writes to it, so the reader
    // has to look at the type before it opens the file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + QStringLiteral("/2026-12-12.log")).constData(), 0600), 0);
    // The entry is a symbolic link, and the reason must describe what it points to, a device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), d + QStringLiteral("/2026-12-13.log")));
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("2026-12-14.log")));
    EcrireJournal(d + QStringLiteral("/2026-12-15.log"), QStringLiteral("vendredi"), 1);
    const QString raison = QStringLiteral(" : journal écarté, ce n'est pas un simple fichier, mais ");
    EXPECT_EQ(DernieresLignesJournal(d, 20),
              QStringList({QStringLiteral("2026-12-11 lundi ligne 1"), QStringLiteral("2026-12-11 lundi ligne 2"),
                           QStringLiteral("2026-12-12.log") + raison + QStringLiteral("un tube nommé"),
                           QStringLiteral("2026-12-13.log") + raison + QStringLiteral("un périphérique"),
                           QStringLiteral("2026-12-14.log") + raison + QStringLiteral("un dossier"),
                           QStringLiteral("2026-12-15 vendredi ligne 1")}));
}

TEST(RapportSupport, LeRapportPorteLEnTeteLesLignesEtLeJournalMasque) {
    // DossierImpose is global and moves the log folder for the whole process, so its value is kept
    // and put back at the end.
    const QString avant = DossierImpose;
    DossierImpose = NouveauDossier(QStringLiteral("donnees"));
    EcrireJournal(DossierJournal() + QStringLiteral("/2026-12-14.log"), QStringLiteral("ouverture"), 3);
    const QString rapport = ComposerRapportSupport({QStringLiteral("Système : Debian"), QStringLiteral("Thème : Sombre")});
    EXPECT_EQ(rapport, QStringLiteral("Orv Ledra 1.1.3\r\nSystème : Debian\r\nThème : Sombre\r\n\r\n"
                                      "== Journal des derniers jours\r\n"
                                      "  2026-12-14 ouverture ligne 1\r\n  2026-12-14 ouverture ligne 2\r\n"
                                      "  2026-12-14 ouverture ligne 3\r\n"));
    // Without any log the title line still closes the report.
    QDir(DossierJournal()).removeRecursively();
    EXPECT_EQ(ComposerRapportSupport({}), QStringLiteral("Orv Ledra 1.1.3\r\n\r\n== Journal des derniers jours\r\n"));
    // A file in the logs' folder's place is named.
    const QString journal = DossierJournal();
    // The temporary QFile creates an empty file and closes it at the end of the statement, which
    // leaves a plain file where the folder is expected.
    ASSERT_TRUE(QDir(journal).removeRecursively() && QFile(journal).open(QIODevice::WriteOnly));
    // The expected path goes through MasquerChemins as well, since what gets masked in it depends
    // on the machine's own variables.
    EXPECT_EQ(ComposerRapportSupport({}), QStringLiteral("Orv Ledra 1.1.3\r\n\r\n== Journal des derniers jours\r\n"
                                                         "  Aucun journal : %1 n'est pas un dossier, mais un simple fichier\r\n")
                                              .arg(MasquerChemins(journal)));
    DossierImpose = avant;
}

TEST(RapportSupport, LesDossiersEtLeCompteSontMasques) {
    TkEnvironnement env;
    env.Poser("HOME", QStringLiteral("/home/marie"));
    // This folder lies inside HOME, so the longer match must win: the first row expects
    // %XDG_DATA_HOME% and not %HOME%/.local/share.
    env.Poser("XDG_DATA_HOME", QStringLiteral("/home/marie/.local/share"));
    env.Poser("XDG_CONFIG_HOME", QStringLiteral("/c/"));
    env.Poser("XDG_CACHE_HOME", QString());
    env.Poser("XDG_RUNTIME_DIR", QStringLiteral("/run/user/1000"));
    env.Poser("TMPDIR", QString());
    env.Poser("USER", QStringLiteral("marie"));
    // Matching ignores letter case for folders and for the account name. The short folder "/c/" is
    // left alone, as replacing it would damage ordinary text.
    const struct {
        const char* Texte;
        const char* Masque;
    } cas[] = {
        {"/home/marie/.local/share/Orv/base.db", "%XDG_DATA_HOME%/Orv/base.db"},
        {"/HOME/Marie/Documents/f.pdf", "%HOME%/Documents/f.pdf"},
        {"socket /run/user/1000/orv", "socket %XDG_RUNTIME_DIR%/orv"},
        {"compte MARIE, tâche de marie", "compte %USER%, tâche de %USER%"},
        {"dossier /c/ court", "dossier /c/ court"},
    };
    for (const auto& c : cas) EXPECT_EQ(MasquerChemins(QString::fromUtf8(c.Texte)), QString::fromUtf8(c.Masque)) << c.Texte;

    // A one-letter account name is not masked; otherwise each "m" in "mon mot" would be replaced.
    env.Poser("USER", QStringLiteral("m"));
    EXPECT_EQ(MasquerChemins(QStringLiteral("mon mot")), QStringLiteral("mon mot"));
}

// The about window's account line, whatever gave the name, leaves masked.
TEST(RapportSupport, LeCompteMontreEstMasqueQuellesQueSoientSesSources) {
    TkEnvironnement env;
    // With these three removed, the name can no longer come from them and has to come from the
    // system account.
    for (const char* nom : {"USER", "LOGNAME", "SUDO_USER"}) env.Poser(nom, QString());
    const QString systeme = NomDuCompte();
    // A one-letter name would not be masked, and the checks below would fail for that reason
    // alone.
    ASSERT_GT(systeme.size(), 1);
    const QStringList lignes = LireInformationsSysteme();
    // Makes sure the name is really in the lines before masking; without it, its absence from the
    // report would prove nothing.
    ASSERT_TRUE(lignes.join(QLatin1Char('\n')).contains(systeme));
    const QString rapport = ComposerRapportSupport(lignes);
    EXPECT_FALSE(rapport.contains(systeme, Qt::CaseInsensitive)) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains(QStringLiteral("Compte : %USER%"))) << rapport.toStdString();

    // A name given by the session beside the system's is masked too.
    env.Poser("LOGNAME", QStringLiteral("marie"));
    // Two different names are now known at once, and both must give the same mask.
    EXPECT_EQ(MasquerChemins(QStringLiteral("marie et ") + systeme), QStringLiteral("%USER% et %USER%"));
}
