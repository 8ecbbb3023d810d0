/*
 * Checks a SQLite base through TkBase: its creation, its upgrade from older schema versions, the
 * files it refuses, its chained journal, bound values, error messages, nested transactions and
 * locking. The helpers work beside the code under test: they run the sqlite3 tool, compute SHA-256
 * with OpenSSL and build older bases script by script over a bare TkConnexion, so that a result is
 * not judged only by the class that made it. Upgrade tests follow one path: build an old base, fix
 * the clock, open the base, then compare the folder, the journal and the schema. The clock set
 * through PoserHorloge is shared state, so a fixed clock has to end with its scope. A base that
 * the tool is to read after its creation is closed first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

#include "Hote.Horloge.h"
#include "Kelto.Base.h"
#include "Kelto.Outils.h"
#include "Kelto.Schema.h"
#include "OutilsTests.h"

namespace {

// Takes the place of the previous fingerprint in the first journal entry, which has none before
// it. It has the length of a SHA-256 in hexadecimal: 32 bytes, 64 digits.
const QString Zeros(64, QLatin1Char('0'));

// Gives a path only; the file is left for the caller to create. Tests that list the folder count
// on finding nothing there but what the base and the test put in it.
QString NouveauChemin() { return NouveauDossier(QStringLiteral("base")) + QStringLiteral("/entreprise.sqlite"); }

// The sqlite3 command-line tool, as an outsider sees the file.
QString Cli(const QString& AChemin, const QString& ASql) {
    // The arguments go to the tool as a list, without a shell, so the SQL needs no quoting for
    // one.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-noheader"), AChemin, ASql});
    EXPECT_TRUE(p.waitForFinished(kDelaiEnfantTests));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Trimming takes off the last newline, so expected texts separate results with \n but do not
    // end with one.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Computed directly with OpenSSL, so that the program's fingerprints are compared with a value it
// did not produce itself.
QString Sha256(const QByteArray& AOctets) {
    unsigned char resume[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    EVP_Digest(AOctets.constData(), static_cast<size_t>(AOctets.size()), resume, &taille, EVP_sha256(), nullptr);
    // Only the first taille bytes of the buffer are filled: 32 for SHA-256, hence 64 lowercase
    // hexadecimal digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(resume), static_cast<int>(taille)).toHex());
}

// Rows come in the order the objects were created, so two schemas compare equal only if their
// objects have the same SQL text and were also created in the same order.
QString SchemaDe(TkBase& ABase) {
    QString texte;
    auto q = ABase.Requete(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"));
    while (q.Suivante()) texte += q.Texte("type") + QLatin1Char(' ') + q.Texte("name") + QLatin1Char('\n') + q.Texte("sql") + QLatin1Char('\n');
    return texte;
}

// A base of version AVersion as an earlier program left it, built from the
// scripts up to that version, its journal holding AEntrees after its creation.
QString BaseAnterieure(int AVersion, const QList<std::pair<QString, qint64>>& AEntrees = {}) {
    const QString chemin = NouveauChemin();
    TkConnexion co(chemin, true);
    // Prepares, binds and runs one statement. It bypasses TkBase, whose opening would upgrade the
    // base being built.
    const auto executer = [&](const QString& ASql, const TkValeursSql& AValeurs = {}) {
        auto q = co.Preparer(ASql);
        q.LierTout(AValeurs);
        q.Executer();
    };
    // The scripts, the rows and the version numbers go in as one transaction, committed at the
    // end.
    executer(QStringLiteral("BEGIN"));
    for (int v = 1; v <= AVersion; ++v) {
        for (const QString& s : ScriptDuSchema(v)) executer(s);
        // One row for each version, as in a new base; the upgrade test later counts these rows
        // together with those added by the upgrade.
        executer(QStringLiteral("INSERT INTO BASE_VERSIONS (VERSION, APPLIQUEE_LE, PAR) VALUES (?, 'x', '1.0.0')"), {v});
    }
    executer(QStringLiteral("INSERT INTO ENTREPRISE (ID, MODIFIE_LE) VALUES (1, 'x')"));
    executer(QStringLiteral("INSERT INTO PLATEFORME (ID, MODIFIE_LE) VALUES (1, 'x')"));
    const QString quand = QStringLiteral("2023-01-01T00:00:00.000Z");
    // Values are given by position: ID, QUAND, GENRE, OBJET, ID_OBJET, CONTENU, PRECEDENTE,
    // EMPREINTE. A change in the order of the table's columns has to be followed here.
    executer(QStringLiteral("INSERT INTO JOURNAL VALUES (1, ?, 'CREATION', 'BASE', 0, 'Orv Ledra 1.0.0', ?, ?)"),
             {quand, Zeros, EmpreinteEntree(Zeros, 1, quand, "CREATION", "BASE", 0, "Orv Ledra 1.0.0")});
    QString precedente = EmpreinteEntree(Zeros, 1, quand, "CREATION", "BASE", 0, "Orv Ledra 1.0.0");
    qint64 id = 1;
    for (const auto& [genre, objet] : AEntrees) {
        // The number goes up before it is used, so the first added entry has ID 2, right after the
        // creation. The empty content hashed here matches the '' stored by the next statement.
        const QString empreinte = EmpreinteEntree(precedente, ++id, quand, genre, "FLUX", objet, QString());
        executer(QStringLiteral("INSERT INTO JOURNAL VALUES (?, ?, ?, 'FLUX', ?, '', ?, ?)"), {id, quand, genre, objet, precedente, empreinte});
        // Carries the chain on: the fingerprint just stored is the PRECEDENTE of the next entry.
        precedente = empreinte;
    }
    // The same number that the first test reads back from a base created by TkBase; it marks the
    // file as one of the program's own.
    executer(QStringLiteral("PRAGMA application_id = 1332901451"));
    executer(QStringLiteral("PRAGMA user_version = %1").arg(AVersion));
    executer(QStringLiteral("COMMIT"));
    return chemin;
}

// Checks the chain of the whole journal and returns its "GENRE:ID_OBJET" list.
QStringList Journal(TkBase& ABase) {
    QStringList entrees;
    QString precedente = Zeros;
    auto q = ABase.Requete(QStringLiteral("SELECT * FROM JOURNAL ORDER BY ID"));
    while (q.Suivante()) {
        // Numbers must run from 1 without a gap: the list holds one item fewer than the entry
        // being read.
        EXPECT_EQ(q.Entier("ID"), entrees.size() + 1);
        EXPECT_EQ(q.Texte("PRECEDENTE"), precedente);
        // Recomputed from the stored fields, so a change to any one of them shows even where the
        // links between entries still agree.
        EXPECT_EQ(q.Texte("EMPREINTE"), EmpreinteEntree(q.Texte("PRECEDENTE"), q.Entier("ID"), q.Texte("QUAND"), q.Texte("GENRE"),
                                                        q.Texte("OBJET"), q.Entier("ID_OBJET"), q.Texte("CONTENU")));
        precedente = q.Texte("EMPREINTE");
        // ID_OBJET is an integer read as text, which keeps its sign: FACTURE with -42 gives
        // "FACTURE:-42".
        entrees << q.Texte("GENRE") + QLatin1Char(':') + q.Texte("ID_OBJET");
    }
    return entrees;
}

// Sorted by name, so that tests can compare the whole list. Folders are included, so an unexpected
// one shows up too.
QStringList Fichiers(const QString& ADossier) { return QDir(ADossier).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

// Holds the clock at one moment for the length of a scope. The destructor clears the clock rather
// than putting back an earlier one, so two of these must not overlap.
struct HorlogeFixe {
    explicit HorlogeFixe(QDateTime AMoment) {
        // The moment is captured by value because the function is called long after the
        // constructor's argument is gone.
        PoserHorloge([AMoment] { return AMoment; });
    }
    ~HorlogeFixe() { PoserHorloge({}); }
};

// The second is what tells two copies apart in their file names: 9 gives "2024-03-05-14h07-09", 10
// gives "2024-03-05-14h07-10".
QDateTime Le5Mars(int ASeconde) { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, ASeconde)); }

}  // namespace

TEST(Base, NewBaseAsTheCommandLineToolSeesIt) {
    const QString chemin = NouveauChemin();
    { auto base = TkBase::Ouvrir(chemin, true); EXPECT_EQ(base->VersionSchema(), DerniereVersionSchema); }
    // The output has one line per query: application id, schema version 8, "ok", 1 journal entry,
    // 5 mentions, 1 row each in ENTREPRISE and PLATEFORME, the eight applied versions, and the
    // journal mode.
    EXPECT_EQ(Cli(chemin, QStringLiteral("PRAGMA application_id; PRAGMA user_version; PRAGMA quick_check; "
                                         "SELECT COUNT(*) FROM JOURNAL; SELECT COUNT(*) FROM MENTIONS; "
                                         "SELECT COUNT(*) FROM ENTREPRISE; SELECT COUNT(*) FROM PLATEFORME; "
                                         "SELECT group_concat(VERSION || '/' || PAR) FROM BASE_VERSIONS; PRAGMA journal_mode;")),
              QStringLiteral("1332901451\n8\nok\n1\n5\n1\n1\n1/" LEDRA_VERSION ",2/" LEDRA_VERSION ",3/" LEDRA_VERSION
                             ",4/" LEDRA_VERSION ",5/" LEDRA_VERSION ",6/" LEDRA_VERSION ",7/" LEDRA_VERSION ",8/" LEDRA_VERSION
                             "\ndelete"));
    // In "delete" mode the engine removes its rollback journal when a transaction ends, so a
    // closed base is a single file.
    EXPECT_FALSE(QFile::exists(chemin + QStringLiteral("-journal")));
    // Creating over an existing base simply opens it.
    auto base = TkBase::Ouvrir(chemin, true);
    // Still one entry: opening a base that is up to date writes nothing to the journal.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).Entier(), 1);
    EXPECT_EQ(base->Chemin(), chemin);
    EXPECT_EQ(base->Dossier(), QFileInfo(chemin).absolutePath());
}

TEST(Base, FirstJournalEntryFingerprintIsTheSha256OfItsSevenFields) {
    auto base = TkBase::Ouvrir(NouveauChemin(), true);
    auto q = base->Requete(QStringLiteral("SELECT * FROM JOURNAL"));
    ASSERT_TRUE(q.Suivante());
    EXPECT_EQ(q.Texte("CONTENU"), QStringLiteral("Orv Ledra " LEDRA_VERSION));
    EXPECT_EQ(q.Texte("PRECEDENTE"), Zeros);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")).match(q.Texte("QUAND")).hasMatch());
    // The seven fields are joined by newlines, with none at the end: previous fingerprint, ID,
    // QUAND, GENRE, OBJET, ID_OBJET, CONTENU. Changing this layout would break the chain of bases
    // already written.
    const QByteArray joint = Zeros.toUtf8() + "\n1\n" + q.Texte("QUAND").toUtf8() + "\nCREATION\nBASE\n0\nOrv Ledra " LEDRA_VERSION;
    EXPECT_EQ(q.Texte("EMPREINTE"), Sha256(joint));
    EXPECT_FALSE(q.Suivante());
}

TEST(Base, JournalEntriesChainAndStandOrFallWithTheirTransaction) {
    auto base = TkBase::Ouvrir(NouveauChemin(), true);
    base->Debuter();
    // Returns the number of the new entry; the creation holds 1, so this one is 2.
    EXPECT_EQ(base->Inscrire("FACTURE", "FACTURES", 7, "perdue"), 2);
    base->Annuler();
    base->Debuter();
    // Number 2 is given again because the rollback took the first one away, so the journal keeps
    // no gap. The content holds a newline and accents to show that they pass through the
    // fingerprint unharmed.
    EXPECT_EQ(base->Inscrire("FACTURE", "FACTURES", -42, QStringLiteral("é\nà")), 2);
    EXPECT_EQ(base->Inscrire("FLUX", "FLUX", 3, ""), 3);
    base->Valider();
    EXPECT_EQ(Journal(*base), (QStringList{"CREATION:0", "FACTURE:-42", "FLUX:3"}));
    const TkEntreeJournal derniere = base->DerniereEntree();
    EXPECT_EQ(derniere.Id, 3);
    EXPECT_EQ(derniere.Empreinte, base->Valeur(QStringLiteral("SELECT EMPREINTE FROM JOURNAL WHERE ID = 3")).Texte());
    // A negative object id is written with its minus sign.
    EXPECT_EQ(EmpreinteEntree(Zeros, 2, "q", "G", "O", -42, "c"), Sha256(Zeros.toUtf8() + "\n2\nq\nG\nO\n-42\nc"));
}

TEST(Base, UpgradeFromVersion3CopiesFirstThenAppliesEachVersion) {
    const QString chemin = BaseAnterieure(3);
    const QString dossier = QFileInfo(chemin).absolutePath();
    // Fixes both the time in the copy's name and the date that names the log file read below.
    HorlogeFixe horloge(Le5Mars(9));
    auto base = TkBase::Ouvrir(chemin, false);
    EXPECT_EQ(base->VersionSchema(), DerniereVersionSchema);
    // One copy serves the whole upgrade, although five versions are applied; its name carries the
    // first version to be applied, 4.
    EXPECT_EQ(Fichiers(dossier), (QStringList{"avant-schema-4-2024-03-05-14h07-09.sqlite", "entreprise.sqlite"}));
    // The copy still says version 3, so it was taken before the first script ran, and it keeps the
    // application id.
    EXPECT_EQ(Cli(dossier + "/avant-schema-4-2024-03-05-14h07-09.sqlite", "PRAGMA user_version; PRAGMA application_id"),
              QStringLiteral("3\n1332901451"));
    EXPECT_EQ(Journal(*base), (QStringList{"CREATION:0", "SCHEMA:4", "SCHEMA:5", "SCHEMA:6", "SCHEMA:7", "SCHEMA:8"}));
    // Entry 1 is the creation and entries 2 to 6 are versions 4 to 8, so ID 4 is version 6.
    EXPECT_EQ(base->Valeur("SELECT CONTENU FROM JOURNAL WHERE ID = 4").Texte(), QStringLiteral("version 6 du schéma, par Orv Ledra " LEDRA_VERSION));
    // Three rows from the older base and five from the upgrade.
    EXPECT_EQ(base->Valeur("SELECT COUNT(*) FROM BASE_VERSIONS").Entier(), 8);
    // The upgraded schema is the very schema of a new base.
    auto neuve = TkBase::Ouvrir(NouveauChemin(), true);
    // Holds only if the upgrade scripts create objects in the order a new base does, since
    // SchemaDe follows that order.
    EXPECT_EQ(SchemaDe(*base), SchemaDe(*neuve));
    const QString log = QString::fromUtf8(LireOctets(DossierJournal() + QStringLiteral("/2024-03-05.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Base %1 : copie avant la version 4 du schéma, %2/avant-schema-4-").arg(chemin, dossier)));
    for (int v : {4, 5, 6, 7, 8}) EXPECT_TRUE(log.contains(QStringLiteral("Base %1 : version %2 du schéma appliquée").arg(chemin).arg(v))) << v;
}

TEST(Base, FailedUpgradeKeepsTheLastVersionAppliedAndTheNextOpeningResumes) {
    const QString chemin = BaseAnterieure(3);
    const QString dossier = QFileInfo(chemin).absolutePath();
    // A column in the way makes version 5 fail half-way through its script.
    TkConnexion(chemin, false).Executer(QStringLiteral("ALTER TABLE ENTREPRISE ADD COLUMN PRESENTATION TEXT"));
    {
        // The inner scope ends this clock before the second opening sets its own.
        HorlogeFixe horloge(Le5Mars(9));
        try {
            TkBase::Ouvrir(chemin, false);
            FAIL() << "opened";
        } catch (const EkBase& e) {
            // The engine's own text is kept after the French sentence, so the cause can be found.
            EXPECT_EQ(e.Message(), QStringLiteral("La base %1 ne s'ouvre pas : duplicate column name: PRESENTATION").arg(chemin));
        }
    }
    // Each version stands by itself: version 4 is kept with its journal entry, while version 5
    // leaves neither an entry nor its COULEUR_FACTURE column.
    EXPECT_EQ(Cli(chemin, "PRAGMA user_version; SELECT group_concat(GENRE || ':' || ID_OBJET) FROM JOURNAL; "
                          "SELECT COUNT(*) FROM pragma_table_info('ENTREPRISE') WHERE name = 'COULEUR_FACTURE'"),
              QStringLiteral("4\nCREATION:0,SCHEMA:4\n0"));
    // Takes the obstacle away, so that version 5 can now run whole.
    TkConnexion(chemin, false).Executer(QStringLiteral("ALTER TABLE ENTREPRISE DROP COLUMN PRESENTATION"));
    HorlogeFixe horloge(Le5Mars(10));
    auto base = TkBase::Ouvrir(chemin, false);
    EXPECT_EQ(base->VersionSchema(), DerniereVersionSchema);
    // SCHEMA:4 appears once: the second opening resumes at version 5 instead of starting again
    // from 3.
    EXPECT_EQ(Journal(*base), (QStringList{"CREATION:0", "SCHEMA:4", "SCHEMA:5", "SCHEMA:6", "SCHEMA:7", "SCHEMA:8"}));
    // The second attempt makes its own copy, named after version 5, where it starts. The first
    // copy stays.
    EXPECT_EQ(Fichiers(dossier), (QStringList{"avant-schema-4-2024-03-05-14h07-09.sqlite", "avant-schema-5-2024-03-05-14h07-10.sqlite",
                                              "entreprise.sqlite"}));
}

TEST(Base, UpgradeFromVersion7IndexesTheJournalAlreadyWrittenAndTheCheckKnowsTheIndexes) {
    // These three entries get IDs 2, 3 and 4 after the creation, all written before the indexes of
    // version 8 exist.
    const QString chemin = BaseAnterieure(7, {{"ENVOI_INCERTAIN", 3}, {"STATUT_TRANCHE", 3}, {"ENVOI_INCERTAIN", 4}});
    const QString dossier = QFileInfo(chemin).absolutePath();
    HorlogeFixe horloge(Le5Mars(9));
    auto base = TkBase::Ouvrir(chemin, false);
    EXPECT_EQ(base->VersionSchema(), 8);
    EXPECT_EQ(Fichiers(dossier), (QStringList{"avant-schema-8-2024-03-05-14h07-09.sqlite", "entreprise.sqlite"}));
    EXPECT_EQ(Cli(dossier + "/avant-schema-8-2024-03-05-14h07-09.sqlite", "PRAGMA user_version"), QStringLiteral("7"));
    // The upgrade's entry continues the chain of the older ones; Journal checks each link on the
    // way.
    EXPECT_EQ(Journal(*base), (QStringList{"CREATION:0", "ENVOI_INCERTAIN:3", "STATUT_TRANCHE:3", "ENVOI_INCERTAIN:4", "SCHEMA:8"}));
    EXPECT_EQ(SchemaDe(*base), SchemaDe(*TkBase::Ouvrir(NouveauChemin(), true)));
    EXPECT_EQ(base->EcartsDeSchema(), QStringList());
    EXPECT_EQ(base->Verifier().Ecarts, QStringList());
    // The entries written before the upgrade are in the index.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT group_concat(ID) FROM JOURNAL INDEXED BY JOURNAL_OBJET WHERE GENRE = 'ENVOI_INCERTAIN' "
                                          "AND OBJET = 'FLUX' AND ID_OBJET IN (3, 4)"))
                  .Texte(),
              QStringLiteral("2,4"));

    // Each case alters the schema, expects exactly one reported difference, then puts the schema
    // back. Together they cover an index that is missing, one that has the right name but other
    // columns, and one that is foreign to the schema.
    struct {
        const char* Changer;
        const char* Remettre;
        QString Ecart;
    } cas[] = {
        {"DROP INDEX JOURNAL_OBJET", "CREATE INDEX JOURNAL_OBJET ON JOURNAL (GENRE, OBJET, ID_OBJET)", "L'index JOURNAL_OBJET manque."},
        {"DROP INDEX STATUTS_FLUX; CREATE INDEX STATUTS_FLUX ON STATUTS (ID_FLUX, CODE)",
         "DROP INDEX STATUTS_FLUX; CREATE INDEX STATUTS_FLUX ON STATUTS (ID_FLUX)", "L'index STATUTS_FLUX a été changé."},
        {"CREATE INDEX JOURNAL_QUAND ON JOURNAL (QUAND)", "DROP INDEX JOURNAL_QUAND",
         "L'objet JOURNAL_QUAND (index) ne fait pas partie du schéma."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Changer);
        // Statements are separated by "; " and run one at a time.
        for (const QString& sql : QString::fromLatin1(c.Changer).split(QStringLiteral("; "))) base->Executer(sql);
        EXPECT_EQ(base->Verifier().Ecarts, QStringList{c.Ecart});
        for (const QString& sql : QString::fromLatin1(c.Remettre).split(QStringLiteral("; "))) base->Executer(sql);
        // Also makes sure the next case starts from a schema without differences.
        EXPECT_EQ(base->Verifier().Ecarts, QStringList());
    }
}

// The copy before an upgrade killed half-way leaves no file that passes for
// a copy; the next opening makes a whole one.
TEST(Base, UpgradeCopyCutShortLeavesNoCopyAndTheNextOpeningMakesAWholeOne) {
    const QString chemin = BaseAnterieure(3);
    const QString dossier = QFileInfo(chemin).absolutePath();
    {
        // Enough pages that the copy takes a while.
        TkConnexion co(chemin, false);
        // 2000 rows of 10,000 random bytes, each doubled by hex() to 20,000 characters: about 40
        // MB to copy, which leaves time to catch the copy under way.
        co.Executer(QStringLiteral("INSERT INTO MENTIONS (GROUPE, TEXTE) SELECT 'X', hex(randomblob(10000)) FROM "
                                   "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT i FROM n)"));
    }
    // The name a copy bears while it is being written; only a finished copy ends in ".sqlite".
    const QStringList partie = {QStringLiteral("avant-schema-*.sqlite.part")};
    // The upgrade runs in a child process because it has to be killed outright, which a thread
    // could not be without ending the tests.
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        HorlogeFixe horloge(Le5Mars(9));
        try {
            TkBase::Ouvrir(chemin, false);
        } catch (...) {
        }
        // Leaves at once, without the exit handlers, so the child never goes on to run the
        // parent's remaining tests.
        _exit(0);
    }
    while (QDir(dossier).entryList(partie, QDir::Files).isEmpty()) {
        int etat = 0;
        // Without this check, a child that ended early would leave the loop waiting forever for a
        // file that no longer comes.
        if (waitpid(enfant, &etat, WNOHANG) == enfant) FAIL() << "the upgrade ended before its copy was seen";
    }
    // SIGKILL cannot be caught, so the child runs no clean-up, as in a power cut or a forced stop.
    kill(enfant, SIGKILL);
    int etat = 0;
    ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
    // Proves that the signal ended the child, and not a normal exit just before it.
    ASSERT_TRUE(WIFSIGNALED(etat));
    // A leftover ".part" file is allowed at this point; what must not exist is a file with the
    // name of a finished copy.
    for (const QString& f : Fichiers(dossier))
        EXPECT_FALSE(f.endsWith(QLatin1String(".sqlite")) && f != u"entreprise.sqlite") << f.toStdString();
    EXPECT_EQ(Cli(chemin, "PRAGMA user_version"), QStringLiteral("3"));

    HorlogeFixe horloge(Le5Mars(10));
    EXPECT_EQ(TkBase::Ouvrir(chemin, false)->VersionSchema(), DerniereVersionSchema);
    // The exact list also shows that the interrupted ".part" file is gone after the new copy.
    EXPECT_EQ(Fichiers(dossier), (QStringList{"avant-schema-4-2024-03-05-14h07-10.sqlite", "entreprise.sqlite"}))
        << Fichiers(dossier).join(QLatin1Char(' ')).toStdString();
    // Intact and complete: still version 3, with all 2000 added rows.
    EXPECT_EQ(Cli(dossier + "/avant-schema-4-2024-03-05-14h07-10.sqlite", "PRAGMA user_version; PRAGMA quick_check; "
                                                                             "SELECT COUNT(*) FROM MENTIONS WHERE GROUPE = 'X'"),
              QStringLiteral("3\nok\n2000"));
}

// A base whose file or folder cannot be written is refused in French before
// its upgrade copies anything, however often it is opened; opened again
// once writable, it upgrades. Run by an ordinary user (the administrator
// writes anywhere).
TEST(Base, UpgradeOfABaseThatCannotBeWrittenIsRefusedBeforeAnyCopy) {
    // The two ways to be blocked: the file itself cannot be written, or it can but the engine
    // cannot create its rollback journal beside it in the folder.
    struct {
        const char* Nom;
        mode_t Fichier, Dossier;
    } cas[] = {{"fichier en lecture seule", 0444, 0755}, {"dossier en lecture seule", 0644, 0555}};
    const uid_t personne = 65534;
    // The ordinary user reaches the test's folders.
    if (geteuid() == 0) ASSERT_EQ(chmod(QFile::encodeName(DossierTemporaire()).constData(), 0711), 0);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QString chemin = BaseAnterieure(3);
        const QString dossier = QFileInfo(chemin).absolutePath();
        const QByteArray f = QFile::encodeName(chemin), d = QFile::encodeName(dossier);
        // Run as administrator, the test gives the file and folder to the ordinary user, so that
        // the owner's permission bits apply to the child.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(f.constData(), personne, personne), 0);
            ASSERT_EQ(chown(d.constData(), personne, personne), 0);
        }
        ASSERT_EQ(chmod(f.constData(), c.Fichier), 0);
        ASSERT_EQ(chmod(d.constData(), c.Dossier), 0);
        // The second attempt shows that the first refusal left nothing behind that changes the
        // answer.
        for (int tentative = 0; tentative < 2; ++tentative) {
            // The child's memory is its own, so the message of its exception comes back through a
            // pipe.
            int tube[2];
            ASSERT_EQ(pipe(tube), 0);
            const pid_t enfant = fork();
            ASSERT_GE(enfant, 0);
            if (enfant == 0) {
                close(tube[0]);
                // The group is changed first: once the user id is given up, the process no longer
                // has the right to change its group.
                if (geteuid() == 0 && (setgid(personne) != 0 || setuid(personne) != 0)) _exit(2);
                // Sent if the base opens after all, which then fails the comparison with the
                // expected refusal.
                QByteArray message = "ouverte";
                try {
                    TkBase::Ouvrir(chemin, false);
                } catch (const Exception& e) {
                    message = e.Message().toUtf8();
                }
                // The exit codes tell a child that could not change user (2) from one that could
                // not send its message (3).
                if (write(tube[1], message.constData(), static_cast<size_t>(message.size())) != message.size()) _exit(3);
                _exit(0);
            }
            // The parent must close its own writing end, or the read below would never see the end
            // of the pipe and would hang.
            close(tube[1]);
            QByteArray message;
            char bloc[512];
            // Reads until the child closes its end, since one read may return only part of the
            // message.
            for (ssize_t n; (n = read(tube[0], bloc, sizeof bloc)) > 0;) message.append(bloc, n);
            close(tube[0]);
            int etat = 0;
            ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
            ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
            EXPECT_EQ(QString::fromUtf8(message),
                      QStringLiteral("La base %1 ne peut pas être mise à jour pour cette version d'Orv Ledra : son fichier ou son "
                                     "dossier est en lecture seule. Rendez-les modifiables, puis rouvrez-la.")
                          .arg(chemin));
            // The base alone: the refusal came before a copy was started.
            EXPECT_EQ(Fichiers(dossier), QStringList{"entreprise.sqlite"});
        }
        ASSERT_EQ(chmod(d.constData(), 0755), 0);
        ASSERT_EQ(chmod(f.constData(), 0644), 0);
        EXPECT_EQ(TkBase::Ouvrir(chemin, false)->VersionSchema(), DerniereVersionSchema);
        // The base and the copy made by the upgrade that now succeeds.
        EXPECT_EQ(Fichiers(dossier).size(), 2);
    }
}

TEST(Base, RefusedFilesKeepTheirBytes) {
    // Makes a valid base, then lets the outside tool alter it; an empty text leaves it as created.
    const auto nouvelleBase = [](const QString& ASql) {
        const QString chemin = NouveauChemin();
        TkBase::Ouvrir(chemin, true);
        if (!ASql.isEmpty()) Cli(chemin, ASql);
        return chemin;
    };
    const auto fichier = [](const QByteArray& AOctets) {
        const QString chemin = NouveauChemin();
        EcrireOctets(chemin, AOctets);
        return chemin;
    };
    // WAL mode is recorded in the file itself, so opening it carelessly could change its bytes or
    // leave "-wal" and "-shm" files beside it. The version number 3 alone must not make it pass
    // for one of the program's bases.
    const auto etrangere = [] {
        const QString chemin = NouveauChemin();
        Cli(chemin, QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE T (X); INSERT INTO T VALUES (1); PRAGMA user_version = 3"));
        return chemin;
    };
    // A damaged index page: the file opens but its check fails.
    const auto abimee = [&] {
        const QString chemin = nouvelleBase(QString());
        // The automatic index of JOURNAL is found by its root page, so the damage lands on a page
        // in use whatever the layout.
        const qint64 page = Cli(chemin, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_JOURNAL_1'")).toLongLong();
        QByteArray octets = LireOctets(chemin);
        // Pages count from 1 and hold 4096 bytes here. For page 3, bytes 8200 to 12279 are
        // overwritten: the whole page except its first and last 8 bytes.
        for (qint64 i = (page - 1) * 4096 + 8; i < page * 4096 - 8; ++i) octets[i] = static_cast<char>(0x5A);
        EcrireOctets(chemin, octets);
        return chemin;
    };
    // In a message, (*) stands for a detail from the engine that the test does not fix.
    struct {
        const char* Nom;
        QString Chemin;
        QString Message;  // %1: the path
    } cas[] = {
        {"foreign SQLite file", etrangere(), "Le fichier %1 n'est pas une base d'Orv Ledra."},
        {"empty file", fichier(QByteArray()), "Le fichier %1 n'est pas une base d'Orv Ledra."},
        {"our id, no table", nouvelleBase("PRAGMA writable_schema = ON; DELETE FROM sqlite_master; PRAGMA writable_schema = OFF; VACUUM"),
         "Le fichier %1 n'est pas une base d'Orv Ledra."},
        {"not SQLite", fichier(QByteArray("Ceci n'est pas une base.\n").repeated(200)), "La base %1 ne s'ouvre pas : file is not a database"},
        {"version 9", nouvelleBase("PRAGMA user_version = 9"),
         "La base %1 vient d'une version plus récente d'Orv Ledra : mettez le logiciel à jour pour l'ouvrir."},
        {"damaged", abimee(), "La base %1 est abîmée (*) : reprenez la dernière copie de sûreté."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QByteArray avant = LireOctets(c.Chemin);
        const QStringList fichiersAvant = Fichiers(QFileInfo(c.Chemin).absolutePath());
        try {
            // Creation is allowed on purpose: it must not replace a file that already exists, not
            // even an empty one.
            TkBase::Ouvrir(c.Chemin, true);
            ADD_FAILURE() << "opened";
        } catch (const EkBase& e) {
            const QString attendu = QString(c.Message).arg(c.Chemin);
            if (attendu.contains(QLatin1String("(*)"))) {
                // The split removes "(*)", brackets included, so they are added back before
                // comparing the start and the end. "(ok)" is ruled out because it would name a
                // successful check as the damage.
                const QStringList parts = attendu.split(QStringLiteral("(*)"));
                EXPECT_TRUE(e.Message().startsWith(parts[0] + "(") && e.Message().endsWith(")" + parts[1]) && !e.Message().contains("(ok)"))
                    << e.Message().toStdString();
            } else {
                EXPECT_EQ(e.Message(), attendu);
            }
        }
        // A refusal must leave the file as it was, byte for byte, and add nothing to its folder.
        EXPECT_EQ(LireOctets(c.Chemin), avant);
        EXPECT_EQ(Fichiers(QFileInfo(c.Chemin).absolutePath()), fichiersAvant);
    }
}

TEST(Base, MissingFilesAndFailedCreations) {
    const QString absent = NouveauChemin();
    try {
        TkBase::Ouvrir(absent, false);
        ADD_FAILURE();
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La base %1 est introuvable.").arg(absent));
    }
    // Without leave to create, a failed opening must not leave an empty file that the next one
    // would find.
    EXPECT_FALSE(QFile::exists(absent));

    // An ordinary file stands where a folder is needed, so no folder can be created beneath it,
    // whoever runs the test.
    const QString obstacle = NouveauDossier() + QStringLiteral("/fichier");
    EcrireOctets(obstacle, "x");
    try {
        TkBase::Ouvrir(obstacle + QStringLiteral("/sous/entreprise.sqlite"), true);
        ADD_FAILURE();
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le dossier %1/sous ne peut pas être créé.").arg(obstacle));
    }

    // The engine cannot write its rollback journal while the file under
    // creation exists: the creation fails and takes that file away, and no
    // file takes the base's name, so that a later creation starts afresh.
    const QString chemin = NouveauChemin();
    // A folder bearing the name of the engine's rollback journal blocks it. The name shows that a
    // base is first built as ".creation" and takes its own name only once complete.
    QDir().mkpath(chemin + QStringLiteral(".creation-journal"));
    try {
        TkBase::Ouvrir(chemin, true);
        ADD_FAILURE();
    } catch (const EkBase& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("La base %1 ne s'ouvre pas : ").arg(chemin))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_FALSE(QFile::exists(chemin + QStringLiteral(".creation")));
    // With the obstacle gone, the same path must work, which shows that the failure left nothing
    // in the way.
    QDir().rmdir(chemin + QStringLiteral(".creation-journal"));
    EXPECT_EQ(TkBase::Ouvrir(chemin, true)->VersionSchema(), DerniereVersionSchema);
}

TEST(Base, ValuesAreBoundByTheirOwnType) {
    // Amounts and dates must be turned into their stored form first, with EnCentimes or
    // DateEnTexte; binding one directly is stopped at compile time.
    static_assert(!std::is_constructible_v<TkValeurSql, TkMontant>);
    static_assert(!std::is_constructible_v<TkValeurSql, TkDate>);
    static_assert(!std::is_constructible_v<TkValeurSql, QDate>);
    static_assert(!std::is_constructible_v<TkValeurSql, QDateTime>);
    auto base = TkBase::Ouvrir(NouveauChemin(), true);
    // The edges matter most here. -9007199254740993 does not fit a double exactly, so a detour
    // through one would change it. A null QString stays text and an empty QByteArray stays a blob;
    // only an empty TkValeurSql is NULL. The two-byte blob starts with a zero, hence its explicit
    // length.
    struct {
        TkValeurSql Valeur;
        const char* Type;
    } cas[] = {
        {TkValeurSql(), "null"},
        {42, "integer"},
        {Q_INT64_C(-9007199254740993), "integer"},
        {true, "integer"},
        {false, "integer"},
        {2.5, "real"},
        {QStringLiteral("é"), "text"},
        {QString(), "text"},
        {QByteArray("\0\1", 2), "blob"},
        {QByteArray(), "blob"},
        {EnCentimes(TkMontant::DeBrut(12345)), "integer"},
        {DateEnTexte(TkDate::Encoder(2024, 3, 5)), "text"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Type);
        // Writing ?1 twice uses one bound value both for its type and for its return trip.
        auto q = base->Requete(QStringLiteral("SELECT typeof(?1) AS T, ?1 AS V"), {c.Valeur});
        ASSERT_TRUE(q.Suivante());
        // The column is named T and asked for as "t": names are matched without regard to case.
        EXPECT_EQ(q.Texte("t"), QString::fromLatin1(c.Type));
        EXPECT_EQ(q.Colonne("V"), c.Valeur);
    }
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT ?"), {true}).Entier(), 1);
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT ?"), {DateEnTexte(TkDate::Encoder(2024, 3, 5))}).Texte(), QStringLiteral("2024-03-05"));
    // 12345 raw units give 123 centimes: the last two digits are finer than a centime and are not
    // stored.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT ?"), {EnCentimes(TkMontant::DeBrut(12345))}).Entier(), 123);
}

TEST(Base, ParametersAreCountedByTheStatement) {
    auto base = TkBase::Ouvrir(NouveauChemin(), true);
    // The question mark inside quotes in the third case is plain text, so that statement has one
    // parameter, not two. Both too many and too few values are refused.
    for (const auto& [sql, valeurs, message] : std::initializer_list<std::tuple<QString, TkValeursSql, QString>>{
             {"SELECT ?, ?", {1}, "1 valeurs pour 2 paramètres"},
             {"SELECT 1", {1}, "1 valeurs pour 0 paramètres"},
             {"SELECT '?', ?", {}, "0 valeurs pour 1 paramètres"},
         }) {
        try {
            base->Executer(sql, valeurs);
            ADD_FAILURE() << sql.toStdString();
        } catch (const EkBase& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT '?' || ? || '?'"), {"x"}).Texte(), QStringLiteral("?x?"));
    // A query without a row and a NULL column, as on the next line, both give a null value; Valeur
    // alone does not tell them apart.
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT ID FROM JOURNAL WHERE ID = ?"), {99}).EstNul());
    EXPECT_TRUE(base->Valeur(QStringLiteral("SELECT NOM_COMMERCIAL FROM ENTREPRISE")).EstNul());
    EXPECT_EQ(base->Executer(QStringLiteral("UPDATE MENTIONS SET ACTIVE = 0 WHERE GROUPE = ?"), {"OBLIGATOIRE"}), 3);
    // The previous statement changed 3 rows; one that changes no row must answer 0 and not repeat
    // that count.
    EXPECT_EQ(base->Executer(QStringLiteral("CREATE TABLE T (X)")), 0);
    base->Executer(QStringLiteral("INSERT INTO T VALUES (?)"), {1});
    EXPECT_EQ(base->DernierId(), 1);
}

TEST(Base, FrozenRefusalsBecomeEkFigeAndOtherErrorsStayTheEngines) {
    auto base = TkBase::Ouvrir(NouveauChemin(), true);
    EXPECT_THROW(base->Executer(QStringLiteral("UPDATE JOURNAL SET CONTENU = 'x'")), EkFige);
    try {
        // RETURNING makes this deletion go through Valeur, so the refusal is shown to be
        // translated when reading a row too, not just in Executer.
        base->Valeur(QStringLiteral("DELETE FROM JOURNAL RETURNING ID"));
        ADD_FAILURE();
    } catch (const EkFige& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le journal ne se supprime pas."));
    }
    try {
        // An ordinary constraint keeps the engine's type, text and extended code. The handler for
        // EkBase stands first, so that an error wrapped in that type would be noticed.
        base->Executer(QStringLiteral("INSERT INTO MENTIONS (CODE, GROUPE, TEXTE) VALUES ('ESCOMPTE', 'X', 'y')"));
        ADD_FAILURE();
    } catch (const EkBase&) {
        ADD_FAILURE() << "engine error wrapped";
    } catch (const EkSqlite& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("UNIQUE constraint failed: MENTIONS.CODE"));
        EXPECT_EQ(e.Code(), SQLITE_CONSTRAINT_UNIQUE);
    }
    // A trigger's own sentence already ending with a full stop keeps one.
    base->Executer(QStringLiteral("CREATE TEMP TRIGGER T BEFORE INSERT ON SERIES BEGIN SELECT RAISE(ABORT, 'E_FIGE : déjà fini.'); END"));
    try {
        base->Executer(QStringLiteral("INSERT INTO SERIES (PREFIXE, CREE_LE) VALUES ('A', 'x')"));
        ADD_FAILURE();
    } catch (const EkFige& e) {
        // The "E_FIGE :" mark is removed and the first letter becomes a capital: "déjà fini."
        // gives "Déjà fini."
        EXPECT_EQ(e.Message(), QStringLiteral("Déjà fini."));
    }
}

// The engine's common refusals say in French what happened, its own text after.
TEST(Base, CommonEngineRefusalsInFrench) {
    const QString chemin = NouveauChemin();
    auto base = TkBase::Ouvrir(chemin, true);
    // Copies whose every write fails as on a full disk.
    const QStringList pleins = {NouveauChemin(), NouveauChemin()};
    // Every write to /dev/full fails for lack of space, so a link to it acts as a full disk. Each
    // copy method gets a link of its own.
    for (const QString& plein : pleins) ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), plein));
    // The action is kept as a function and run later inside the try block, so building the table
    // triggers no error.
    struct TkCas {
        const char* Nom;
        std::function<void()> Action;
        QString Message;
        int Code;
    };
    const std::vector<TkCas> cas = {
        {"CHECK", [&] { base->Executer(QStringLiteral("INSERT INTO SERIES (PREFIXE, CHIFFRES, CREE_LE) VALUES ('A', 99, 'x')")); },
         QStringLiteral("La base refuse une valeur hors de ses règles (CHECK constraint failed: CHIFFRES BETWEEN 1 AND 12)."),
         SQLITE_CONSTRAINT_CHECK},
        {"clé étrangère",
         [&] { base->Executer(QStringLiteral("INSERT INTO FACTURES (ID_CLIENT, CREE_LE, MODIFIE_LE) VALUES (999, 'x', 'x')")); },
         QStringLiteral("La base refuse ce changement : il cite une donnée absente, ou une autre en dépend (FOREIGN KEY constraint failed)."),
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"disque plein",
         [&] {
             // The page limit is set to the present size, so the 100,000 characters inserted next
             // cannot find room, without filling a real disk.
             base->Executer(QStringLiteral("PRAGMA max_page_count = %1").arg(base->Valeur(QStringLiteral("PRAGMA page_count")).Entier()));
             base->Executer(QStringLiteral("INSERT INTO MENTIONS (GROUPE, TEXTE) VALUES ('X', ?)"), {QString(100000, QLatin1Char('x'))});
         },
         QStringLiteral("Il n'y a plus de place sur le disque pour la base (database or disk is full)."), SQLITE_FULL},
        {"copie en ligne sur un disque plein", [&] { base->CopierVers(pleins[0], TkMethodeCopie::mcEnLigne); },
         QStringLiteral("Il n'y a plus de place sur le disque pour la copie %1 (database or disk is full).").arg(pleins[0]), SQLITE_FULL},
        {"copie compactée sur un disque plein", [&] { base->CopierVers(pleins[1], TkMethodeCopie::mcVacuumInto); },
         QStringLiteral("Il n'y a plus de place sur le disque pour la copie %1 (database or disk is full).").arg(pleins[1]), SQLITE_FULL},
        {"base occupée",
         [&] {
             TkConnexion autre(chemin, false);
             autre.Executer(QStringLiteral("BEGIN EXCLUSIVE"));
             // Cuts the wait to almost nothing; otherwise Debuter would wait its full time for a
             // lock that is not released while this action runs.
             base->Connexion().PoserDelaiOccupe(1);
             base->Debuter();
         },
         QStringLiteral("La base est occupée par un autre programme : réessayez dans un instant (database is locked)."), SQLITE_BUSY},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        try {
            c.Action();
            ADD_FAILURE() << "accepted";
        } catch (const EkSqlite& e) {
            EXPECT_EQ(e.Message(), c.Message);
            // The French sentence does not replace the code, so callers can still tell one refusal
            // from another.
            EXPECT_EQ(e.Code(), c.Code);
        }
    }
}

TEST(Base, NestedTransactions) {
    auto base = TkBase::Ouvrir(NouveauChemin(), true);
    auto& b = *base;
    b.Executer(QStringLiteral("CREATE TABLE T (X)"));
    // Sorted in the inner query so the text does not depend on the order of insertion; IFNULL
    // gives an empty text for an empty table.
    const auto contenu = [&] { return b.Valeur(QStringLiteral("SELECT IFNULL(group_concat(X), '') FROM (SELECT X FROM T ORDER BY X)")).Texte(); };
    const auto ajouter = [&](int X) { b.Executer(QStringLiteral("INSERT INTO T VALUES (?)"), {X}); };

    b.Annuler();  // nothing open: nothing done
    // Unlike Annuler, Valider refuses when nothing is open: its caller would otherwise believe
    // something had been saved.
    EXPECT_THROW(b.Valider(), EkBase);

    b.Debuter();
    ajouter(1);
    b.Debuter();
    ajouter(2);
    // Undoes the inner level only: row 2 goes, while row 1 and the outer transaction remain.
    b.Annuler();
    EXPECT_TRUE(b.EnTransaction());
    b.Valider();
    EXPECT_FALSE(b.EnTransaction());
    EXPECT_EQ(contenu(), QStringLiteral("1"));

    // An inner level released into an outer one that is rolled back goes too.
    b.Debuter();
    ajouter(3);
    b.Debuter();
    b.Debuter();
    ajouter(4);
    b.Valider();
    b.Valider();
    // Row 4 had been validated twice, but only into the outer level, so it goes with row 3.
    b.Annuler();
    EXPECT_EQ(contenu(), QStringLiteral("1"));

    {
        // Leaving the scope without Valider rolls back, so 5 is lost; the next block validates and
        // keeps 6.
        TkTransaction t(b);
        ajouter(5);
    }
    {
        TkTransaction t(b);
        ajouter(6);
        t.Valider();
    }
    EXPECT_EQ(contenu(), QStringLiteral("1,6"));

    // The engine ends the transaction by itself: the levels follow, so the
    // callers' Annuler calls pass and the next Debuter begins afresh.
    b.Executer(QStringLiteral("CREATE TEMP TRIGGER FIN BEFORE INSERT ON T WHEN NEW.X = 0 BEGIN SELECT RAISE(ROLLBACK, 'fin'); END"));
    b.Debuter();
    ajouter(7);
    b.Debuter();
    // RAISE(ROLLBACK) ends the whole transaction, both levels at once, and takes row 7 with it.
    EXPECT_THROW(ajouter(0), EkSqlite);
    EXPECT_FALSE(b.EnTransaction());
    // The levels are already gone, so validating must fail rather than appear to save row 7.
    EXPECT_THROW(b.Valider(), EkBase);
    // One call for each of the two Debuter calls above, as callers unwinding from the error would
    // make; both must pass quietly.
    b.Annuler();
    b.Annuler();
    // Two levels opened and validated must end with no transaction open, which would fail if the
    // count still held levels from before the error.
    b.Debuter();
    ajouter(8);
    b.Debuter();
    ajouter(9);
    b.Valider();
    b.Valider();
    EXPECT_FALSE(b.EnTransaction());
    EXPECT_EQ(contenu(), QStringLiteral("1,6,8,9"));
}

TEST(Base, SecondConnectionWaitsForTheWriteLock) {
    const QString chemin = NouveauChemin();
    auto base = TkBase::Ouvrir(chemin, true);
    auto autre = TkBase::Connecter(chemin);

    // The outermost Debuter takes the write lock at once.
    base->Debuter();
    // With no waiting time, a held lock shows as an immediate refusal.
    autre->PoserDelaiOccupe(0);
    try {
        autre->Executer(QStringLiteral("BEGIN IMMEDIATE"));
        ADD_FAILURE() << "lock not taken";
    } catch (const EkSqlite& e) {
        EXPECT_EQ(e.CodePrimaire(), SQLITE_BUSY);
    }
    base->Valider();

    // A writer on another thread: Debuter waits for it instead of failing.
    autre->PoserDelaiOccupe(DelaiOccupeMs);
    // The lock is taken before the thread starts, so Debuter is certain to find it held.
    autre->Executer(QStringLiteral("BEGIN IMMEDIATE"));
    autre->Executer(QStringLiteral("UPDATE PLATEFORME SET JETON_PROTEGE = 'j'"));
    std::thread ecrivain([&] {
        // The pause has to stay well below the time the base waits for a lock, or Debuter would
        // give up before the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        autre->Executer(QStringLiteral("COMMIT"));
    });
    // A failure here must not leave the test, because the thread still has to be joined:
    // destroying a running std::thread ends the program.
    EXPECT_NO_THROW(base->Debuter());
    ecrivain.join();
    // Seeing the other connection's value proves that Debuter returned only after its COMMIT.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT JETON_PROTEGE FROM PLATEFORME")).Texte(), QStringLiteral("j"));
    base->Valider();
}

TEST(Base, StoredForms) {
    // The well-known SHA-256 of "abc", which checks the function against the standard and not just
    // against another call.
    EXPECT_EQ(EmpreinteOctets("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Text is hashed in its UTF-8 form: "é" is the two bytes C3 A9.
    EXPECT_EQ(EmpreinteTexte(QStringLiteral("é")), Sha256("\xC3\xA9"));
    const QString fichier = NouveauDossier() + QStringLiteral("/f.bin");
    // Three million bytes, so that a file read in smaller blocks is hashed across several of them.
    const QByteArray octets = QByteArray("0123456789").repeated(300000);
    EcrireOctets(fichier, octets);
    EXPECT_EQ(EmpreinteFichier(fichier), Sha256(octets));
    EXPECT_THROW(EmpreinteFichier(fichier + QStringLiteral(".absent")), EkBase);
    EXPECT_EQ(DateEnTexte(TkDate::Encoder(2024, 3, 5) + 0), QStringLiteral("2024-03-05"));
    // A time of day, here 0.99 of a day, is dropped and not rounded up to 6 March.
    EXPECT_EQ(DateEnTexte(TkDate(TkDate::Encoder(2024, 3, 5).Valeur + 0.99)), QStringLiteral("2024-03-05"));
    {
        // The clock gives local time while the stored form is UTC, so the result is the same in
        // every time zone. The 42 milliseconds are padded to three digits: ".042".
        HorlogeFixe horloge(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42), Qt::UTC).toLocalTime());
        EXPECT_EQ(HorodatageMaintenant(), QStringLiteral("2024-03-05T14:07:09.042Z"));
    }
}
