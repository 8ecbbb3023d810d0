/*
 * Tests the helpers for the daily log, command-line switches, size texts, the settings file, path
 * checks and opening things on the desktop, against real files, pipes, threads and a private D-Bus
 * daemon. Much of what they depend on is process-wide: the imposed data folder, the arguments, the
 * executable's folder, the launcher. A test sets these first, calls the helper, then looks at the
 * bytes on disk or at the launches recorded. The fixtures put the overrides back afterwards, so
 * the tests can follow one another in one process.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Hote.Horloge.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"

namespace {
// Runs a test body with another data folder and other arguments, then restores them.
class Outils : public ::testing::Test {
protected:
    // The data folder is a global that the test program may already have set, so its value is kept
    // here and put back in TearDown. The arguments and the executable's folder are simply reset to
    // empty.
    void SetUp() override { FImpose = DossierImpose; }
    void TearDown() override {
        DossierImpose = FImpose;
        PoserArguments({});
        PoserDossierExecutable(QString());
    }
    QString FImpose;
};

// Reads the log of the current local date and returns its lines without the byte order mark or the
// line ends. It also checks the framing, so a test that calls it covers both the mark at the start
// and the CR LF at the end.
QStringList LignesDuJournal() {
    const QString nom = DossierJournal() + QLatin1Char('/') + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    const QByteArray octets = LireOctets(nom);
    EXPECT_TRUE(octets.startsWith("\xEF\xBB\xBF"));
    // The mark takes three bytes, hence mid(3). Splitting "a CR LF b CR LF" gives "a", "b" and an
    // empty last element; that element is taken off below, and it would hold text if the last line
    // were cut short.
    QStringList lignes = QString::fromUtf8(octets.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lignes.takeLast(), QString());  // the file ends with CR LF
    return lignes;
}
}  // namespace

TEST_F(Outils, DossierImposeEtJournal) {
    const QString racine = NouveauDossier();
    // The trailing slash is deliberate: the paths expected below have a single separator, so the
    // folder must come back without it.
    DossierImpose = racine + QStringLiteral("/d/");
    EXPECT_EQ(DossierDonnees(), racine + QStringLiteral("/d"));
    EXPECT_EQ(FichierReglages(), racine + QStringLiteral("/d/OrvLedra.ini"));
    EXPECT_EQ(DossierEntreprises(), racine + QStringLiteral("/d/Entreprises"));
    Journaliser(QStringLiteral("première ligne é"));
    Journaliser(QStringLiteral("deuxième"));
    const QStringList lignes = LignesDuJournal();
    ASSERT_EQ(lignes.size(), 2);
    // A line is the time as hh:mm:ss, two spaces, then the text. The anchors at both ends prove
    // that nothing else is on the line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  première ligne é$")).match(lignes[0]).hasMatch()) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[1].endsWith(QStringLiteral("  deuxième")));
}

TEST_F(Outils, JournalUneLigneParAppel) {
    DossierImpose = NouveauDossier();
    // The text imitates a second log entry. CR and LF become one space each, which is why two
    // spaces stand before 12:00:00 in the expected line.
    Journaliser(QStringLiteral("Fichier « a\r\n12:00:00  faux.pdf » lu"));
    // Tab, U+0085 (next line), U+2028 (line separator) and escape are replaced one for one by a
    // space. The escape comes last, so the expected text ends with a space. The direction marks in
    // the next call are removed instead, with no space left in their place.
    Journaliser(QStringLiteral("t\tu") + QChar(0x85) + QStringLiteral("v") + QChar(0x2028) + QStringLiteral("w\x1b"));
    // Nor does a mark of direction turn the rest of the line around.
    Journaliser(QString::fromUtf16(u"Fichier « \u202Efdp.exe\u2066 » lu"));
    const QStringList lignes = LignesDuJournal();
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes[0].endsWith(QStringLiteral("  Fichier « a  12:00:00  faux.pdf » lu"))) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[1].endsWith(QStringLiteral("  t u v w "))) << lignes[1].toStdString();
    EXPECT_TRUE(lignes[2].endsWith(QStringLiteral("  Fichier « fdp.exe » lu"))) << lignes[2].toStdString();
}

TEST_F(Outils, JournalExistantVideSansMarque) {
    DossierImpose = NouveauDossier();
    const QString nom = DossierJournal() + QLatin1Char('/') + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    // The file is there before the first log call, but empty. The mark goes with the creation of
    // the file, so none is added here, and LignesDuJournal, which requires it, cannot be used.
    EcrireOctets(nom, QByteArray());
    Journaliser(QStringLiteral("x"));
    const QByteArray octets = LireOctets(nom);
    EXPECT_FALSE(octets.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(octets.endsWith("  x\r\n"));
}

// A named pipe in the day's log place is never waited on: the line is lost,
// the caller goes on, and the pipe stays as it was.
TEST_F(Outils, JournalTubeNommeSansAttente) {
    DossierImpose = NouveauDossier();
    QDir().mkpath(DossierJournal());
    const QString nom = DossierJournal() + QLatin1Char('/') + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    // Opening a pipe for writing in the ordinary blocking way waits until somebody reads it.
    // Nobody does here, so a log that opened it that way would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(nom).constData(), 0600), 0);
    Journaliser(QStringLiteral("x"));
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(nom).constData(), &etat), 0);
    EXPECT_TRUE(S_ISFIFO(etat.st_mode));
}

// What the standard error receives while AAction runs.
QString ErreurStandard(const std::function<void()>& AAction) {
    const QString fichier = NouveauDossier() + QStringLiteral("/stderr");
    std::fflush(stderr);
    // The exchange is made on descriptor 2 itself, so text written through stdio and text written
    // straight to the descriptor both land in the file. The duplicate kept here is what makes the
    // return to the real standard error possible.
    const int avant = ::dup(2);
    const int vers = ::open(QFile::encodeName(fichier).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(vers, 2);
    ::close(vers);
    AAction();
    // This flush must come before descriptor 2 is put back, or text still buffered would go to the
    // real standard error and be missing from the result.
    std::fflush(stderr);
    ::dup2(avant, 2);
    ::close(avant);
    return QString::fromLocal8Bit(LireOctets(fichier));
}

// A named pipe, a device or a folder in place of the day's log, or a file in
// place of the logs' folder: its lines are lost, the caller goes on, and the
// standard error says why, in French, once.
TEST_F(Outils, UnJournalQuiNEstPasUnFichierLeDitUneFois) {
    const QString nonOrdinaire = QStringLiteral("ce n'est pas un simple fichier, mais ");
    const struct {
        const char* Nom;
        std::function<bool(const QByteArray&)> Poser;
        QString Raison;  // %dossier: the logs' folder
    } cas[] = {
        {"tube nommé", [](const QByteArray& AChemin) { return ::mkfifo(AChemin.constData(), 0600) == 0; },
         nonOrdinaire + QStringLiteral("un tube nommé")},
        {"périphérique", [](const QByteArray& AChemin) { return ::symlink("/dev/null", AChemin.constData()) == 0; },
         nonOrdinaire + QStringLiteral("un périphérique")},
        {"dossier", [](const QByteArray& AChemin) { return ::mkdir(AChemin.constData(), 0700) == 0; },
         nonOrdinaire + QStringLiteral("un dossier")},
        {"fichier au lieu du dossier",
         [](const QByteArray& AChemin) {
             // Here the obstacle is one level up: the logs' folder is removed and a plain file
             // takes its name, so the log's path cannot even be reached.
             const QString dossier = QFileInfo(QFile::decodeName(AChemin)).path();
             return QDir(dossier).removeRecursively() && QFile(dossier).open(QIODevice::WriteOnly);
         },
         QStringLiteral("%dossier n'est pas un dossier, mais un simple fichier")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // A new folder gives each case another log path. The message is expected again in every
        // case, so "once" does not mean once for the whole process.
        DossierImpose = NouveauDossier();
        QDir().mkpath(DossierJournal());
        const QString nom =
            DossierJournal() + QLatin1Char('/') + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        ASSERT_TRUE(c.Poser(QFile::encodeName(nom)));
        // Two lines are logged so that the count below tells a message given once from one
        // repeated at every lost line.
        const QString dit = ErreurStandard([] {
            Journaliser(QStringLiteral("x"));
            Journaliser(QStringLiteral("y"));
        });
        EXPECT_EQ(dit.count(nom), 1) << dit.toStdString();
        // QString::replace changes the string in place and the case is const, so the work is done
        // on a copy.
        const QString raison = QString(c.Raison).replace(QStringLiteral("%dossier"), QFileInfo(nom).path());
        EXPECT_TRUE(dit.contains(QStringLiteral("Le journal %1 ne s'écrit pas : %2").arg(nom, raison))) << dit.toStdString();
        EXPECT_FALSE(QFileInfo(nom).isFile());
    }
}

TEST_F(Outils, JournalDepuisHuitFils) {
    DossierImpose = NouveauDossier();
    std::vector<std::thread> fils;
    for (int f = 0; f < 8; ++f)
        fils.emplace_back([f] {
            // Eight threads write 1000 lines each. The total of 8000 shows that none is lost, and
            // the pattern, with its run of exactly 40 x, that none is cut or mixed with another.
            // The order between threads is not checked.
            for (int i = 0; i < 1000; ++i) Journaliser(QStringLiteral("fil %1 ligne %2 ").arg(f).arg(i) + QString(40, QLatin1Char('x')));
        });
    for (auto& f : fils) f.join();
    const QStringList lignes = LignesDuJournal();
    ASSERT_EQ(lignes.size(), 8000);
    const QRegularExpression entiere(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  fil \\d ligne \\d+ x{40}$"));
    for (const QString& l : lignes) ASSERT_TRUE(entiere.match(l).hasMatch()) << l.toStdString();
}

TEST_F(Outils, Commutateurs) {
    const QString dossier = NouveauDossier();
    // Two of these files bear the text of switches, "page=3" and "sansreleve". They really exist,
    // so only the rule that a known switch comes first keeps them from being taken as the
    // document.
    for (const char* nom : {"-x.pdf", "facture.pdf", "a=b.pdf", "page=3", "sansreleve"})
        EcrireOctets(dossier + QLatin1Char('/') + QString::fromUtf8(nom), "x");
    QDir::setCurrent(dossier);
    const QString facture = dossier + QStringLiteral("/facture.pdf");
    // An empty text means that the value is absent. In the longest row, "--PAGE=3" gives the page
    // whatever its case or dashes; "pages=4" is neither a known switch nor an existing file;
    // "-x.pdf" exists but begins with a dash; "absent.pdf" does not exist; so "facture.pdf" is the
    // document.
    struct {
        QStringList Arguments;
        QString Donnees, Page, Fichier;
        bool SansReleve;
    } cas[] = {
        {{QStringLiteral("donnees=D")}, QStringLiteral("D"), {}, {}, false},
        {{QStringLiteral("--donnees=D")}, QStringLiteral("D"), {}, {}, false},
        {{QStringLiteral("-DONNEES=D")}, QStringLiteral("D"), {}, {}, false},
        // On Linux an argument beginning with "/" is a path, never a switch.
        {{QStringLiteral("/page=3"), facture}, {}, {}, facture, false},
        {{QStringLiteral("/home/u/x.pdf"), facture}, {}, {}, facture, false},
        // A known switch is never a document, even when a file bears its text.
        {{QStringLiteral("page=3"), QStringLiteral("sansreleve"), QStringLiteral("facture.pdf")}, {}, QStringLiteral("3"), facture, true},
        {{QStringLiteral("a=b.pdf")}, {}, {}, dossier + QStringLiteral("/a=b.pdf"), false},
        {{QStringLiteral("--PAGE=3"), QStringLiteral("pages=4"), QStringLiteral("-x.pdf"), QStringLiteral("---SansReleve"),
          QStringLiteral("absent.pdf"), QStringLiteral("facture.pdf")},
         {}, QStringLiteral("3"), facture, true},
        {{QStringLiteral("pages=3")}, {}, {}, {}, false},
    };
    for (const auto& c : cas) {
        PoserArguments(c.Arguments);
        const std::string quoi = c.Arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ValeurParametre(QStringLiteral("donnees")), c.Donnees) << quoi;
        EXPECT_EQ(ValeurParametre(QStringLiteral("page")), c.Page) << quoi;
        EXPECT_EQ(FichierEnParametre(), c.Fichier) << quoi;
        EXPECT_EQ(ParametrePresent(QStringLiteral("sansreleve")), c.SansReleve) << quoi;
        // "page" carries a value, so it does not count as a bare switch, even in the rows where
        // page=3 is given.
        EXPECT_FALSE(ParametrePresent(QStringLiteral("page"))) << quoi;
    }
}

TEST_F(Outils, FormaterTaille) {
    // Negative sizes count as 0, and 0 and 1 take the singular. Units go by 1024: Ko has no
    // decimals, so 1536 / 1024 = 1.5 is shown as 2; Mo has one, Go and To have two, after a comma.
    // The LL suffix matters, since 1073741824 * 3 does not fit in 32 bits.
    struct { qint64 Octets; QString Texte; } cas[] = {
        {-5, QStringLiteral("0 octet")}, {0, QStringLiteral("0 octet")}, {1, QStringLiteral("1 octet")},
        {2, QStringLiteral("2 octets")}, {1023, QStringLiteral("1023 octets")}, {1024, QStringLiteral("1 Ko")},
        {1536, QStringLiteral("2 Ko")}, {1048576, QStringLiteral("1,0 Mo")}, {1073741824LL * 3 / 2, QStringLiteral("1,50 Go")},
        {1099511627776LL * 2, QStringLiteral("2,00 To")},
    };
    for (const auto& c : cas) EXPECT_EQ(FormaterTaille(c.Octets), c.Texte) << c.Octets;
}

TEST_F(Outils, EmplacementDuFichierDeReglages) {
    // An imposed folder decides where the settings go, as the first test shows. It has to be empty
    // for the executable's folder to count.
    DossierImpose.clear();
    const QString portable = NouveauDossier(QStringLiteral("portable"));
    PoserDossierExecutable(portable);
    EXPECT_EQ(FichierReglages(), portable + QStringLiteral("/OrvLedra.ini"));  // writable folder

    // A folder nobody may create files in, not even root.
    PoserDossierExecutable(QStringLiteral("/proc"));
    EXPECT_EQ(FichierReglages(), DossierDonnees() + QStringLiteral("/OrvLedra.ini"));
    // The file must be created while the folder still accepts it; the right to write is taken away
    // only afterwards.
    EcrireOctets(portable + QStringLiteral("/OrvLedra.ini"), "");
    QFile::setPermissions(portable, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    PoserDossierExecutable(portable);
    EXPECT_EQ(FichierReglages(), portable + QStringLiteral("/OrvLedra.ini"));  // an existing file is used as it is
    // Gives the right to write back, since an ordinary user cannot delete files from a folder
    // without it.
    QFile::setPermissions(portable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Outils, InstalleSousUsr) {
    DossierImpose.clear();
    PoserDossierExecutable(QStringLiteral("/usr/bin"));
    EXPECT_EQ(FichierReglages(), DossierDonnees() + QStringLiteral("/OrvLedra.ini"));
    EXPECT_TRUE(DossierDonnees().endsWith(QStringLiteral("/Orv Verizuzezozo/Orv Ledra")));
}

TEST_F(Outils, Reglages) {
    DossierImpose = NouveauDossier();
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Theme"), QStringLiteral("CLASSIQUE")), QStringLiteral("CLASSIQUE"));
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("2"));
    // The value tries to open a section of its own and set another company. Its line breaks become
    // spaces, two for CR LF and one for LF, so it stays on one line and [Poste] keeps its 2, as
    // the next read shows. That read also changes the case of both names.
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier"), QStringLiteral("/tmp/a\r\n[Poste]\nEntreprise=9"));
    EXPECT_EQ(LireReglage(QStringLiteral("poste"), QStringLiteral("ENTREPRISE")), QStringLiteral("2"));
    EXPECT_EQ(LireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier")), QStringLiteral("/tmp/a  [Poste] Entreprise=9"));
    // An empty value makes the next read fall back to its default. The raw bytes are checked as
    // well, to show that the old line has left the file.
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString());
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_FALSE(QString::fromUtf8(LireOctets(FichierReglages())).contains(QStringLiteral("Entreprise=2")));
}

TEST_F(Outils, ReglagesGardentLesOctetsIncompris) {
    DossierImpose = NouveauDossier();
    // A folder name saved in Latin-1 by another tool, a comment, a section
    // whose name is not UTF-8, and a line before any section.
    const QByteArray latin1 = "Dossier=/home/u/Re\xE7us\r";
    const QByteArray avant = "Entreprise=7";
    // The literal is in two parts because "c" is a hexadecimal digit: written in one piece, \xE9c
    // would be read as a single escape.
    const QByteArray entete = "[Sp\xE9" "cial]";
    EcrireOctets(FichierReglages(), avant + "\n[Documents]\n" + latin1 + "\n; note\nAutre=\xC3\xA9\n" + entete + "\nCle=1\n");
    // [Poste] is not in the file yet, so this write has to add the section, while the next one
    // replaces a line that exists.
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Langue"), QStringLiteral("de"));
    EcrireReglage(QStringLiteral("Documents"), QStringLiteral("Autre"), QStringLiteral("ü"));
    const QByteArray octets = LireOctets(FichierReglages());
    // Whole lines are compared as bytes, including the CR that ends the Latin-1 one. Only "Autre"
    // differs from what was put in, its é (C3 A9) having become ü (C3 BC).
    for (const QByteArray& ligne : {avant, latin1, QByteArray("; note"), entete, QByteArray("Cle=1"), QByteArray("Autre=\xC3\xBC")})
        EXPECT_TRUE(octets.split('\n').contains(ligne)) << ligne.toStdString() << "\n" << octets.toStdString();
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Langue")), QStringLiteral("de"));
    // The bytes of this value are kept in the file but are not valid UTF-8, so reading it gives
    // the default.
    EXPECT_EQ(LireReglage(QStringLiteral("Documents"), QStringLiteral("Dossier"), QStringLiteral("?")), QStringLiteral("?"));
    // "Entreprise=7" stands before any section, so it does not belong to [Poste], even now that
    // this section exists.
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("?")), QStringLiteral("?"));
}

TEST_F(Outils, ReglageNonEcritEstJournalise) {
    DossierImpose = NouveauDossier();
    QDir().mkpath(FichierReglages());  // a folder where the file should be
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Langue"), QStringLiteral("de"));
    const QStringList lignes = LignesDuJournal();
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.last().contains(QStringLiteral("Réglage [Poste] Langue non écrit : "))) << lignes.last().toStdString();
}

TEST_F(Outils, Chemins) {
    const QString d = NouveauDossier();
    QDir().mkpath(d + QStringLiteral("/a/b"));
    // Trailing slashes make no difference, and a folder counts as inside itself. "/ab" is not
    // inside "/a", because a match must end at a separator; case matters, and an empty parent
    // contains nothing.
    EXPECT_TRUE(EstDansDossier(d + QStringLiteral("/a/b/"), d + QStringLiteral("/a")));
    EXPECT_TRUE(EstDansDossier(d + QStringLiteral("/a"), d + QStringLiteral("/a/")));
    EXPECT_FALSE(EstDansDossier(d + QStringLiteral("/ab"), d + QStringLiteral("/a")));
    EXPECT_FALSE(EstDansDossier(d + QStringLiteral("/A/b"), d + QStringLiteral("/a")));
    EXPECT_FALSE(EstDansDossier(d + QStringLiteral("/a"), QString()));
    // Neither "c" nor "d.txt" exists, so the search climbs two levels to "/a/b".
    EXPECT_EQ(DossierExistantLePlusProche(d + QStringLiteral("/a/b/c/d.txt")), d + QStringLiteral("/a/b"));
}

TEST_F(Outils, OuvrirPasseUneListeDArguments) {
    QStringList vus;
    PoserLanceur([&](const QString& p, const QStringList& a) { vus << p << a; return true; });
    // A target beginning with a dash would look like an option to the program launched, so it gets
    // "./" in front. The semicolon and spaces stay inside one argument, as no shell command line
    // is built.
    OuvrirAvecLeBureau(QStringLiteral("-rf; rm x"));
    // The launcher refers to a local variable, so it is taken away before the assertions, the
    // first of which leaves the test if it fails.
    PoserLanceur({});
    ASSERT_EQ(vus.size(), 2);
    EXPECT_EQ(vus[0], QStringLiteral("xdg-open"));
    EXPECT_EQ(vus[1], QStringLiteral("./-rf; rm x"));
}

namespace {
// A file manager on a session bus of the test's own: it notes the addresses
// it is asked to show and answers, or keeps silent.
class TkFauxGestionnaire : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& AMessage, const QDBusConnection& AConnexion) override {
        // Returning false leaves the message unhandled, and Qt then answers the caller with an
        // error.
        if (AMessage.member() != QLatin1String("ShowItems") || AMessage.arguments().isEmpty()) return false;
        {
            // Messages are handled on the thread this object was moved to, while the test reads
            // the list from its own; the lock covers both.
            std::lock_guard v(FVerrou);
            FRecus << AMessage.arguments().at(0).toStringList();
        }
        // Without a reply the message still counts as handled, so Qt sends no error and the caller
        // waits out its own time-out. The request is noted beforehand, so it can be counted even
        // in silence.
        if (Repond) AConnexion.send(AMessage.createReply());
        return true;
    }
    QList<QStringList> Recus() {
        std::lock_guard v(FVerrou);
        return FRecus;
    }
    std::atomic<bool> Repond{true};

private:
    std::mutex FVerrou;
    QList<QStringList> FRecus;
};

const QString NomGestionnaire = QStringLiteral("org.freedesktop.FileManager1");

// One bus daemon serves the whole suite, hence the static members. The list of launches belongs to
// the fixture object, which GoogleTest creates anew for each test.
class GestionnaireDeFichiers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const QString dossier = NouveauDossier(QStringLiteral("bus"));
        // No activation: only what the test puts on the bus answers.
        EcrireOctets(dossier + QStringLiteral("/bus.conf"),
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                     "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:dir=" + dossier.toUtf8() + "</listen>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // The configuration names only a folder to listen in, so the daemon chooses its socket
        // there, and the address it prints is the only way to know it. The output may arrive in
        // pieces and is read up to the line end. If the daemon does not start, the address stays
        // empty and SetUp fails the test.
        Bus = new QProcess;
        Bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + dossier + QStringLiteral("/bus.conf"),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QByteArray adresse;
        while (!adresse.contains('\n') && Bus->waitForReadyRead(kDelaiEnfantTests)) adresse += Bus->readAllStandardOutput();
        Adresse = QString::fromUtf8(adresse).trimmed();
        // Qt keeps its session bus connection once opened, so the variable has to be set before
        // the process first uses that bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", Adresse.toUtf8());
    }
    static void TearDownTestSuite() {
        Bus->terminate();
        // Waits up to five seconds for the daemon to leave; destroying a QProcess whose program
        // still runs kills it.
        Bus->waitForFinished(5000);
        delete Bus;
    }
    void SetUp() override {
        ASSERT_FALSE(Adresse.isEmpty()) << "dbus-daemon ne démarre pas";
        PoserProcessusRoot(false);
        // Launches are noted as one list, the program followed by its arguments, and reported as
        // successful, so nothing is really opened.
        PoserLanceur([this](const QString& p, const QStringList& a) { FLances << (QStringList{p} + a); return true; });
    }
    void TearDown() override {
        // The launcher holds a pointer to this fixture and must not outlive it.
        PoserLanceur({});
        PoserProcessusRoot(std::nullopt);
    }
    inline static QProcess* Bus = nullptr;
    inline static QString Adresse;
    QList<QStringList> FLances;
};
}  // namespace

TEST_F(GestionnaireDeFichiers, MontrerUnFichierOuSonDossier) {
    const QString dossier = NouveauDossier(QStringLiteral("montrer"));
    const QString fichier = dossier + QStringLiteral("/Facture 12, mars.pdf");
    EcrireOctets(fichier, "x");

    // The fake lives on its own connection and thread, so that it can answer
    // while the caller waits.
    TkFauxGestionnaire faux;
    // Declared after the fake, so it is destroyed first: its destructor ends the thread before the
    // object living there goes away.
    struct TkFil : QThread {
        ~TkFil() override { quit(); wait(); }
    } fil;
    fil.start();
    faux.moveToThread(&fil);
    QDBusConnection connexion = QDBusConnection::connectToBus(Adresse, QStringLiteral("faux-gestionnaire"));
    ASSERT_TRUE(connexion.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &faux));
    // The name is taken once the object is in place, so whoever finds the service also finds
    // something to answer at its path.
    ASSERT_TRUE(connexion.registerService(NomGestionnaire));

    MontrerDansExplorateur(fichier);
    ASSERT_EQ(faux.Recus().size(), 1);
    ASSERT_EQ(faux.Recus()[0].size(), 1);  // one address, whole, comma included
    // The address is decoded before the comparison, so the way the space and the comma are encoded
    // does not matter.
    EXPECT_EQ(QUrl(faux.Recus()[0][0]).toLocalFile(), fichier);
    EXPECT_TRUE(FLances.isEmpty());

    // A file manager that never answers: the folder opens after the time-out.
    faux.Repond = false;
    MontrerDansExplorateur(fichier);
    // The second request did reach the fake; the folder was opened because no answer came, not
    // because the call was skipped.
    EXPECT_EQ(faux.Recus().size(), 2);
    ASSERT_EQ(FLances.size(), 1);
    EXPECT_EQ(FLances[0], (QStringList{QStringLiteral("xdg-open"), dossier}));

    // No file manager on the bus at all.
    connexion.unregisterService(NomGestionnaire);
    MontrerDansExplorateur(fichier);
    // The object is still registered, but its name is gone, so no further request arrives and the
    // count stays at 2.
    EXPECT_EQ(faux.Recus().size(), 2);
    ASSERT_EQ(FLances.size(), 2);
    EXPECT_EQ(FLances[1], (QStringList{QStringLiteral("xdg-open"), dossier}));

    // The connection is still open and refers to the local fake, so the object is withdrawn before
    // the connection is dropped.
    connexion.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("faux-gestionnaire"));
}
