/*
 * Drives the session, the one place that holds the current company's base, through opening,
 * creating, closing, backing up and checking it. The tests work on real files in a data folder of
 * their own, and read results from three sides: the session's state, the settings kept between
 * openings, and the day's log. Closing and reopening stands for a restart of the program, which is
 * how they show what is remembered. The later tests replace or alter the file while it is closed,
 * then check what the next opening makes of it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <ostream>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Hote.Horloge.h"
#include "Kelto.Documents.h"
#include "Kelto.Clients.h"
#include "Kelto.Outils.h"
#include "Kelto.Registre.h"
#include "Kelto.Schema.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the global namespace,
// where QString lives, and not in the anonymous one below. Failures then show readable text.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// Each test has its own data folder, so its own companies and settings.
class Session : public ::testing::Test {
protected:
    // DossierImpose is a global that moves the data folder, and with it the companies, settings
    // and log. The former value is kept so that TearDown can put it back.
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
    }
    // The base is closed first, while the folder still points to the test's own data; closing
    // after the restore would act on another folder. The empty function takes away any clock the
    // test has set.
    void TearDown() override {
        FermerEntreprise();
        PoserHorloge({});
        DossierImpose = FAncien;
    }

    // The returned base is dropped at once, which closes it. What remains is a file on disk that
    // the session has never opened and that no setting names.
    static void Entreprise(int ANumero) { TkBase::Ouvrir(CheminEntreprise(ANumero), true); }
    // Reads the whole file of the current local day again at each call, so the lines of earlier
    // steps in the same test are still there.
    static QString Journal() {
        return QString::fromUtf8(LireOctets(DossierJournal() + QLatin1Char('/') +
                                            MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
    }
    // The moment is captured by value, so the clock outlives the argument. Time stands still until
    // the next call.
    static void Horloge(const QDateTime& AMoment) {
        PoserHorloge([AMoment] { return AMoment; });
    }

private:
    QString FAncien;
};

}  // namespace

TEST_F(Session, NoCompanyYet) {
    OuvrirEntreprise();
    EXPECT_EQ(BaseOuverte(), nullptr);
    // Having no company is a normal first start and not a refusal, so there is no sentence to
    // show.
    EXPECT_EQ(RefusBase(), QString());
    EXPECT_TRUE(NumerosEntreprises().isEmpty());
    EXPECT_TRUE(Journal().contains(QStringLiteral("Aucune entreprise décrite sur ce poste")));
}

TEST_F(Session, TheCurrentCompanyFallsBackToTheLowestNumber) {
    Entreprise(2);
    Entreprise(5);
    struct TkCas {
        const char* Reglage;
        int Ouverte;
    };
    // Only "5" names a company that exists. A missing number, an empty text, letters, a negative
    // number and zero all lead to 2, the lowest present.
    for (const TkCas& c : {TkCas{"5", 5}, TkCas{"3", 2}, TkCas{"", 2}, TkCas{"abc", 2}, TkCas{"-5", 2}, TkCas{"0", 2}}) {
        SCOPED_TRACE(c.Reglage);
        EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::fromLatin1(c.Reglage));
        OuvrirEntreprise();
        ASSERT_NE(BaseOuverte(), nullptr);
        EXPECT_EQ(BaseOuverte()->Chemin(), CheminEntreprise(c.Ouverte));
        // The number really opened is written back: "3" in the settings becomes "2", so the next
        // start does not fall back again.
        EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise")), QString::number(c.Ouverte));
        EXPECT_TRUE(Journal().contains(QStringLiteral("Entreprise %1 ouverte : %2, schéma %3").arg(c.Ouverte).arg(CheminEntreprise(c.Ouverte)).arg(DerniereVersionSchema)));
    }
}

TEST_F(Session, OnlyPlainlyNumberedFoldersWithABaseAreCompanies) {
    Entreprise(2);
    // A folder with a proper number but no base in it: not a company, yet its number counts as
    // taken below.
    QDir().mkpath(DossierEntreprises() + QStringLiteral("/1"));
    for (const char* nom : {"abc", "02", "+4", "0"}) {
        QDir().mkpath(DossierEntreprises() + QLatin1Char('/') + QLatin1String(nom));
        // Each of these folders gets a file of the right name, so that its own name is the sole
        // reason to leave it out.
        EcrireOctets(DossierEntreprises() + QLatin1Char('/') + QLatin1String(nom) + QStringLiteral("/entreprise.sqlite"), "x");
    }
    EXPECT_EQ(NumerosEntreprises(), QList<int>{2});
    // The empty folder 1 is never reused, nor is a file in the way.
    EcrireOctets(DossierEntreprises() + QStringLiteral("/3"), "un fichier");
    // 1 is an empty folder, 2 a company and 3 a plain file, so the first number free of anything
    // is 4.
    const QString chemin = NouvelleBaseEntreprise(DossierEntreprises());
    EXPECT_EQ(chemin, CheminEntreprise(4));
    // Opened with false, so the file must already be there: the creation has left a complete base
    // at the path it returned.
    EXPECT_EQ(TkBase::Ouvrir(chemin, false)->VersionSchema(), DerniereVersionSchema);
    EXPECT_EQ(NumerosEntreprises(), (QList<int>{2, 4}));
    EXPECT_EQ(CheminEntreprise(7), DossierDonnees() + QStringLiteral("/Entreprises/7/entreprise.sqlite"));
}

TEST_F(Session, ATooRecentBaseIsRefusedAndLogged) {
    Entreprise(1);
    {
        sqlite3* base = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(CheminEntreprise(1)).constData(), &base), SQLITE_OK);
        // Goes through SQLite directly, since TkBase sets the version of its own schema. 9 is
        // above the last version known here.
        EXPECT_EQ(sqlite3_exec(base, "PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the session opens the same file, so that the refusal comes from the
        // version and not from a lock.
        sqlite3_close(base);
    }
    OuvrirEntreprise();
    EXPECT_EQ(BaseOuverte(), nullptr);
    EXPECT_TRUE(RefusBase().contains(QStringLiteral("version plus récente"))) << RefusBase().toStdString();
    EXPECT_TRUE(Journal().contains(QStringLiteral("Entreprise 1 refusée : ") + RefusBase()));
    // A refusal does not make a company current.
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise")), QString());
}

TEST_F(Session, CreatingACompanyMakesItCurrent) {
    TkBase& premiere = CreerEntreprise();
    EXPECT_EQ(BaseOuverte(), &premiere);
    EXPECT_EQ(premiere.Chemin(), CheminEntreprise(1));
    // The second company takes the place of the first as the current base, so the reference
    // premiere is not used after this.
    TkBase& seconde = CreerEntreprise();
    EXPECT_EQ(seconde.Chemin(), CheminEntreprise(2));
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise")), QStringLiteral("2"));
    EXPECT_TRUE(Journal().contains(QStringLiteral("Entreprise créée : ") + CheminEntreprise(2)));
    FermerEntreprise();
    EXPECT_EQ(BaseOuverte(), nullptr);
    // The setting decides here: without it, the fallback would open company 1, the lowest number.
    OuvrirEntreprise();
    ASSERT_NE(BaseOuverte(), nullptr);
    EXPECT_EQ(BaseOuverte()->Chemin(), CheminEntreprise(2));
}

TEST_F(Session, BackupFolderSetting) {
    EXPECT_EQ(DossierCopiesParDefaut(), DossierDonnees() + QStringLiteral("/Copies"));
    EXPECT_EQ(DossierCopies(), DossierCopiesParDefaut());
    // Surrounding spaces and trailing slashes are dropped before storing, which leaves
    // /mnt/sauvegardes. The folder is not needed for that; the copy itself deals with it.
    ChoisirDossierCopies(QStringLiteral("  /mnt/sauvegardes//  "));
    EXPECT_EQ(LireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier")), QStringLiteral("/mnt/sauvegardes"));
    EXPECT_EQ(DossierCopies(), QStringLiteral("/mnt/sauvegardes"));
    // The default written in another case stores nothing: the default is followed.
    ChoisirDossierCopies(DossierCopiesParDefaut().toUpper() + QLatin1Char('/'));
    // Reading with a default of its own tells a key that is not there from one stored as an empty
    // text, which would read as empty.
    EXPECT_EQ(LireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier"), QStringLiteral("absent")), QStringLiteral("absent"));

    const QString impose = DossierImpose;
    DossierImpose.clear();
    const QString sansDonnees = DossierCopiesParDefaut();
    // Restored before the comparison, so the test spends no more than one call outside its own
    // data folder.
    DossierImpose = impose;
    EXPECT_EQ(sansDonnees, DossierDocumentsUtilisateur() + QStringLiteral("/Orv Ledra/Copies"));
}

TEST_F(Session, MomentsOfCopiesAsShown) {
    // The first 16 characters hold the moment, and a cause may follow after a space. 02:30 on 31
    // March 2024 did not exist in French local time, so the text must be rearranged without
    // passing through a time zone, which would shift it. A missing time, a month 13, a T separator
    // or the displayed form itself give an empty text.
    const std::vector<std::pair<QString, QString>> cas = {
        {"2024-03-05 14:07", "05/03/2024 14:07"},
        {"2024-03-05 14:07 Disque plein", "05/03/2024 14:07"},
        {"2024-03-31 02:30", "31/03/2024 02:30"},  // inside the spring-forward gap
        {"", ""},
        {"2024-03-05", ""},
        {"2024-13-05 14:07", ""},
        {"2024-03-05T14:07", ""},
        {"05/03/2024 14:07", ""},
    };
    for (const auto& [valeur, attendu] : cas) EXPECT_EQ(FormaterMomentCopie(valeur), attendu) << valeur.toStdString();
    EXPECT_EQ(DerniereCopie(), QString());
    EXPECT_EQ(EchecDeCopie(), QString());
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QStringLiteral("2024-03-05 14:07 Disque plein"));
    // The setting keeps moment and cause in one text; the sentence is made by cutting it after the
    // minutes.
    EXPECT_EQ(EchecDeCopie(), QStringLiteral("La copie de sûreté du 05/03/2024 14:07 a échoué : Disque plein"));
}

TEST_F(Session, TheWorkstationCopyRecordsItsOutcomeAndNeverRaises) {
    // Starts with an old message, to show that a success empties it rather than leaving it
    // untouched.
    QString erreur = QStringLiteral("ancienne");
    // With no company open there is nothing to copy, and that counts as a success.
    EXPECT_TRUE(FaireCopieDeSurete(QStringLiteral("validation"), erreur));  // no company open
    EXPECT_EQ(erreur, QString());

    CreerEntreprise();
    // A plain file where a folder is needed makes the creation of the folder fail whatever rights
    // the test runs with, which a read-only folder would not do for root.
    const QString fichier = DossierDonnees() + QStringLiteral("/occupe");
    EcrireOctets(fichier, "x");
    ChoisirDossierCopies(fichier + QStringLiteral("/copies"));
    Horloge(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_FALSE(FaireCopieDeSurete(QStringLiteral("émission"), erreur));
    const QString cause = QStringLiteral("Le dossier %1/copies/1 ne peut pas être créé.").arg(fichier);
    // The caller gets the place and the cause; the setting and the log below keep the cause, with
    // the moment or the occasion in front. The company number is added to the chosen folder, hence
    // copies/1.
    EXPECT_EQ(erreur, QStringLiteral("La copie de sûreté n'a pas pu se faire dans %1/copies/1 : %2").arg(fichier, cause));
    EXPECT_EQ(LireReglage(QStringLiteral("Copies"), QStringLiteral("Echec")), QStringLiteral("2024-03-05 14:07 ") + cause);
    EXPECT_EQ(EchecDeCopie(), QStringLiteral("La copie de sûreté du 05/03/2024 14:07 a échoué : ") + cause);
    EXPECT_TRUE(Journal().contains(QStringLiteral("Copie de sûreté (émission) en échec : ") + cause));

    // An empty choice goes back to the default folder, which can be created, so the same base can
    // now be copied.
    ChoisirDossierCopies(QString());
    Horloge(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    EXPECT_TRUE(FaireCopieDeSurete(QStringLiteral("fermeture"), erreur));
    EXPECT_EQ(erreur, QString());
    const QString copie = DossierCopiesParDefaut() + QStringLiteral("/1/entreprise-2024-03-05-14h08-00.sqlite");
    EXPECT_TRUE(QFileInfo(copie).isFile());
    EXPECT_EQ(LireReglage(QStringLiteral("Copies"), QStringLiteral("Derniere")), QStringLiteral("2024-03-05 14:08"));
    EXPECT_EQ(DerniereCopie(), QStringLiteral("05/03/2024 14:08"));
    // One success clears the recorded failure, so the user is not warned about a problem that is
    // over.
    EXPECT_EQ(EchecDeCopie(), QString());
    EXPECT_TRUE(Journal().contains(QStringLiteral("Copie de sûreté (fermeture) : ") + copie));

    // Inside a transaction the copy fails, is reported, and leaves the transaction alone.
    BaseOuverte()->Debuter();
    EXPECT_FALSE(FaireCopieDeSurete(QStringLiteral("validation"), erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_TRUE(BaseOuverte()->EnTransaction());
    // Ends the transaction before TearDown closes the base.
    BaseOuverte()->Annuler();
}

// A creation killed once its file exists leaves no company: the next start
// finds none, and the next creation makes a complete one and takes the
// leftover away.
TEST_F(Session, ACreationKilledHalfWayLeavesNoCompany) {
    // The base is built under this temporary name, and the final name appears once it is complete.
    // A kill in between leaves a file that does not count as a company.
    const QString enCreation = DossierEntreprises() + QStringLiteral("/1/entreprise.sqlite.creation");
    // No base is open at this point, which matters because a SQLite connection must not be carried
    // across a fork.
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        NouvelleBaseEntreprise(DossierEntreprises());
        // Leaves the child at once. A normal return would go on with the remaining tests in a
        // second process, and exit would run the parent's exit handlers.
        _exit(0);
    }
    while (!QFileInfo::exists(enCreation)) {
        int etat = 0;
        // Without this look at the child, a creation that finishes between two polls would leave
        // the loop waiting for a file that has already got its final name.
        if (waitpid(enfant, &etat, WNOHANG) == enfant) FAIL() << "the creation ended before its file was seen";
    }
    // SIGKILL cannot be handled, so the child gets no chance to tidy up, as in a power cut of the
    // program.
    kill(enfant, SIGKILL);
    int etat = 0;
    // Waits until the child is really gone, so that it cannot write any more while the files are
    // examined.
    ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
    // Makes sure the signal ended the child. If it had finished by itself just before, the rest
    // would test nothing.
    ASSERT_TRUE(WIFSIGNALED(etat));
    EXPECT_FALSE(QFileInfo::exists(CheminEntreprise(1)));

    EXPECT_TRUE(NumerosEntreprises().isEmpty());
    OuvrirEntreprise();
    EXPECT_EQ(BaseOuverte(), nullptr);
    EXPECT_EQ(RefusBase(), QString());

    TkBase& base = CreerEntreprise();
    // The leftover's folder holds number 1, so the new company gets 2; the half-made file in
    // folder 1 is removed all the same.
    EXPECT_EQ(base.Chemin(), CheminEntreprise(2));
    EXPECT_EQ(base.VersionSchema(), DerniereVersionSchema);
    EXPECT_TRUE(base.Verifier().Bonne());
    EXPECT_FALSE(QFileInfo::exists(enCreation));
    EXPECT_EQ(NumerosEntreprises(), QList<int>{2});
}

// Each company keeps its own ten newest copies, and a copy cut short leaves
// nothing once the next one is made.
TEST_F(Session, EachCompanyKeepsItsOwnCopies) {
    // Shared by both companies and never reset, because a copy's name goes down to the second:
    // company 1 gets 14:07:01 to 14:07:12, company 2 14:07:13 to 14:07:24.
    int seconde = 0;
    const auto copies = [&](int ANombre) {
        for (int i = 0; i < ANombre; ++i) {
            Horloge(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0)).addSecs(++seconde));
            QString erreur;
            ASSERT_TRUE(FaireCopieDeSurete(QStringLiteral("validation"), erreur)) << erreur.toStdString();
        }
    };
    CreerEntreprise();
    copies(12);
    CreerEntreprise();
    copies(12);
    const QString dossier1 = DossierCopies() + QStringLiteral("/1");
    const QString dossier2 = DossierCopies() + QStringLiteral("/2");
    // Twelve were made, so the two oldest, 14h07-01 and 14h07-02, are gone.
    EXPECT_EQ(CopiesDeSurete(dossier1).size(), CopiesGardees);
    EXPECT_EQ(CopiesDeSurete(dossier2).size(), CopiesGardees);
    // The list runs from oldest to newest. Company 1 still ends at its own last copy, so the
    // twelve later ones of company 2 did not push anything out.
    EXPECT_TRUE(QFileInfo(CopiesDeSurete(dossier1).last()).fileName().endsWith(QStringLiteral("14h07-12.sqlite")));

    // The .part suffix belongs to a copy still being written; one that stays behind has to go
    // without counting as a kept copy.
    const QString reste = dossier2 + QStringLiteral("/entreprise-2024-03-05-14h06-00.sqlite.part");
    EcrireOctets(reste, "copie interrompue");
    copies(1);
    EXPECT_TRUE(QDir(dossier2).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    EXPECT_EQ(CopiesDeSurete(dossier2).size(), CopiesGardees);
}

// Opening a base changed by another program runs the integrity check in the
// background: the session holds its sentences, the log names each once, and
// while the check stays bad the pruning keeps the last copy made before it.
TEST_F(Session, ATamperedBaseIsCheckedInTheBackgroundAndItsLastGoodCopyKept) {
    int seconde = 0;
    const auto copies = [&](int ANombre) {
        for (int i = 0; i < ANombre; ++i) {
            Horloge(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0)).addSecs(++seconde));
            QString erreur;
            ASSERT_TRUE(FaireCopieDeSurete(QStringLiteral("validation"), erreur)) << erreur.toStdString();
        }
    };
    CreerEntreprise();
    copies(3);
    // The copy of 14:07:03, the last one taken before the base is altered.
    const QString bonne = CopiesDeSurete(DossierCopies() + QStringLiteral("/1")).last();
    FermerEntreprise();

    // A clean base: a clean check.
    OuvrirEntreprise();
    EXPECT_EQ(EtatVerification(), TkEtatVerification::evEnCours);
    // The check ends while events are being processed, so the test has to let them run instead of
    // just waiting.
    ASSERT_TRUE(TraiterJusquA([] { return EtatVerification() != TkEtatVerification::evEnCours; }));
    EXPECT_EQ(EtatVerification(), TkEtatVerification::evFaite);
    EXPECT_EQ(EcartsDeVerification(), QStringList());
    FermerEntreprise();

    // The freezing trigger would refuse this UPDATE through Executer, so the change is made past
    // it, with the base closed, as another program would.
    Falsifier(CheminEntreprise(1), QStringLiteral("UPDATE JOURNAL SET CONTENU = 'Orv Ledra 0.9' WHERE ID = 1"));
    bool signale = false;
    OnVerification = [&] { signale = true; };
    OuvrirEntreprise();
    // The altered base still opens: the check reports what it finds and does not lock the user
    // out.
    ASSERT_NE(BaseOuverte(), nullptr);
    ASSERT_TRUE(TraiterJusquA([] { return EtatVerification() != TkEtatVerification::evEnCours; }));
    // The callback refers to a local variable, so it is removed before that variable goes away.
    OnVerification = nullptr;
    EXPECT_TRUE(signale);
    const QString ecart = QStringLiteral("Journal : l'entrée 1 a été modifiée.");
    EXPECT_EQ(EcartsDeVerification(), QStringList{ecart});
    EXPECT_EQ(Journal().count(QStringLiteral("Base %1 : %2").arg(CheminEntreprise(1), ecart)), 1);

    // These run from 14:07:04 to 14:07:15. The ten newest start at 14:07:06; the older ones go,
    // except 14:07:03, which the failed check protects. That makes one more than CopiesGardees,
    // with the protected copy first.
    copies(12);
    const QStringList restantes = CopiesDeSurete(DossierCopies() + QStringLiteral("/1"));
    EXPECT_EQ(restantes.size(), CopiesGardees + 1);
    EXPECT_EQ(restantes.first(), bonne);
    EXPECT_TRUE(Journal().contains(QStringLiteral("Copie de sûreté %1 gardée").arg(bonne)));

    // Closed before its check ends, a base leaves nothing of it to the next
    // one, and the check stops rather than hold the program's end.
    LancerVerification();
    // Closed right after the start of a check, with no events processed in between, so its result
    // has not been taken in yet.
    FermerEntreprise();
    EXPECT_EQ(EtatVerification(), TkEtatVerification::evAucune);
    EXPECT_EQ(EcartsDeVerification(), QStringList());
    // Raised before the check begins, so it has to give up with its sentence instead of returning
    // a result that would look complete.
    const std::atomic<bool> arret(true);
    EXPECT_EQ(ErreurLevee<EkBase>([&] { TkBase::VerifierFichier(CheminEntreprise(1), &arret); }),
              QStringLiteral("La vérification de la base a été interrompue."));
}

namespace {

// A client to whom an invoice can be validated, then that invoice.
qint64 ClientValidable(TkBase& ABase) {
    // The SIREN satisfies the Luhn checksum (its digits sum to 40). The electronic address reuses
    // it and needs the ID that saving the client returns, so it comes second.
    TkClient c;
    c.Genre = QStringLiteral("ENTREPRISE");
    c.Nom = QStringLiteral("Dupré et fils");
    c.Siren = QStringLiteral("732829320");
    c.Adresse1 = QStringLiteral("3 rue des Lilas");
    c.CodePostal = QStringLiteral("69003");
    c.Ville = QStringLiteral("Lyon");
    const qint64 id = EnregistrerClient(ABase, c);
    AjouterAdresseFe(ABase, id, QStringLiteral("SIREN"), c.Siren, QString(), true, QStringLiteral("SAISIE"));
    return id;
}

// Prepares an invoice without validating it, though it may add the client and the series to the
// base.
TkFactureSaisie FactureValidable(TkBase& ABase) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.DateFacture = TkDate::Encoder(2025, 3, 14);
    const TkValeurSql client = ABase.Valeur(QStringLiteral("SELECT MIN(ID) FROM CLIENTS"));
    // MIN over an empty table gives one row holding NULL, and the client is then created. Later
    // calls on the same base find it and share it.
    f.IdClient = client.EstNul() ? ClientValidable(ABase) : client.Entier();
    // Same year as the date above, which gives numbers such as F2025-0001.
    f.IdSerie = SerieDeLAnnee(ABase, 2025);
    TkLigne l;
    l.Designation = QStringLiteral("Conseil");
    l.Quantite = 1;
    l.PrixNet = 100;
    l.TauxTva = 20;
    f.Lignes << l;
    return f;
}

// ValiderFacture fills in the number on the invoice it is given, so it is read back from there.
QString Valider(TkBase& ABase) {
    TkFactureSaisie f = FactureValidable(ABase);
    ValiderFacture(ABase, f);
    return f.Numero;
}

}  // namespace

// A copy of the base put back in its place hands out again numbers already
// given: it opens with a warning and validates nothing until it is accepted,
// a copy of the schema before too, once upgraded at the opening.
TEST_F(Session, ABaseOlderThanTheOneLastSeenValidatesNothingUntilAccepted) {
    struct TkCas {
        const char* Nom;
        bool AllongeeAilleurs;  // the copy was used elsewhere meanwhile
        QString Avertissement;
        bool SchemaPrecedent = false;
    };
    const QString suite = QStringLiteral(" Aucune facture ne se valide tant que vous ne l'acceptez pas telle qu'elle est : ses numéros suivants "
                                         "ont peut-être déjà été donnés.");
    // Creation writes journal entry 1 and a validation one more, so the copy stops at 2 and three
    // further validations bring the workstation to 5. In the second case the copy gets four
    // validations elsewhere and reaches 6: it is longer than what was seen, and only the content
    // of entry 5 gives it away. In the third, the upgrade adds an entry, hence 3.
    const std::vector<TkCas> cas = {
        {"copie d'avant trois validations", false,
         QStringLiteral("La base est plus ancienne que la dernière vue sur ce poste : son journal s'arrête à l'entrée 2, ce poste en a vu 5.") + suite},
        {"copie d'avant, allongée ailleurs", true,
         QStringLiteral("La base est plus ancienne que la dernière vue sur ce poste : son entrée 5 du journal n'est pas celle que ce poste a vue.") +
             suite},
        // The upgrade's own entry lengthens it by one.
        {"copie du schéma précédent", false,
         QStringLiteral("La base est plus ancienne que la dernière vue sur ce poste : son journal s'arrête à l'entrée 3, ce poste en a vu 5.") + suite,
         true},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkBase& base = CreerEntreprise();
        const QString chemin = base.Chemin();
        // Every case creates another company, and the numbering starts again with each base.
        EXPECT_EQ(Valider(base), QStringLiteral("F2025-0001"));
        // Closed before copying, so that the file on disk is complete by itself.
        FermerEntreprise();
        const QString copie = NouveauDossier(QStringLiteral("ancienne")) + QStringLiteral("/entreprise.sqlite");
        if (c.SchemaPrecedent) CopierAuSchemaPrecedent(chemin, copie);
        else ASSERT_TRUE(QFile::copy(chemin, copie));
        OuvrirEntreprise();
        for (int i = 0; i < 3; ++i) Valider(*BaseOuverte());
        FermerEntreprise();
        if (c.AllongeeAilleurs) {
            // Opened without the session, so the workstation's memory of entry 5 does not move.
            // The base closes at the end of the block, before its file is copied.
            auto ailleurs = TkBase::Ouvrir(copie, false);
            for (int i = 0; i < 4; ++i) Valider(*ailleurs);
        }
        // QFile::copy does not overwrite an existing file, so the place has to be cleared first.
        ASSERT_TRUE(QFile::remove(chemin));
        ASSERT_TRUE(QFile::copy(copie, chemin));

        OuvrirEntreprise();
        ASSERT_NE(BaseOuverte(), nullptr);
        EXPECT_EQ(BaseOuverte()->VersionSchema(), DerniereVersionSchema);
        EXPECT_EQ(BaseOuverte()->BaseAncienne(), c.Avertissement);
        EXPECT_TRUE(Journal().contains(QStringLiteral("Base %1 : %2").arg(chemin, c.Avertissement)));
        TkFactureSaisie f = FactureValidable(*BaseOuverte());
        // The refusal carries the same sentence as the warning, and the invoice stays a draft.
        EXPECT_EQ(ErreurLevee<EkBase>([&] { ValiderFacture(*BaseOuverte(), f); }), c.Avertissement);
        EXPECT_FALSE(f.EstValidee());
        // Closing keeps nothing of it: the next opening warns again.
        FermerEntreprise();
        OuvrirEntreprise();
        EXPECT_EQ(BaseOuverte()->BaseAncienne(), c.Avertissement);

        // Acceptance is remembered: the warning is gone at once, and still gone after the
        // reopening below.
        AccepterBaseAncienne();
        EXPECT_EQ(BaseOuverte()->BaseAncienne(), QString());
        EXPECT_FALSE(Valider(*BaseOuverte()).isEmpty());
        FermerEntreprise();
        OuvrirEntreprise();
        EXPECT_EQ(BaseOuverte()->BaseAncienne(), QString());
        FermerEntreprise();
    }
}

// A base this workstation never saw (its settings lost, or another company's
// base put at the path of the one it kept) is not called older: nothing of
// it was seen here. With a platform, it may hold sends made elsewhere: it is
// taken as put back, once.
TEST_F(Session, ABaseNeverSeenHereIsTakenAsPutBackOnceAndNeverCalledOlder) {
    const struct {
        const char* Nom;
        bool AutreBase;  // else the workstation's settings are lost
        bool Plateforme;
    } cas[] = {
        {"réglages perdus, avec plateforme", false, true},
        {"réglages perdus, sans plateforme", false, false},
        {"autre base au même chemin, avec plateforme", true, true},
        {"autre base au même chemin, sans plateforme", true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // A new folder for each case, so nothing seen in the previous one remains. TearDown still
        // restores the folder saved before the first.
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        // OR REPLACE, because the table may already hold its row 1.
        const auto plateforme = [&](TkBase& ABase) {
            if (c.Plateforme)
                ABase.Executer(QStringLiteral("INSERT OR REPLACE INTO PLATEFORME (ID, CODE, MODIFIE_LE) VALUES (1, 'SUPERPDP', ?)"),
                               {HorodatageMaintenant()});
        };
        TkBase& base = CreerEntreprise();
        const QString chemin = base.Chemin();
        plateforme(base);
        for (int i = 0; i < 3; ++i) Valider(base);
        FermerEntreprise();
        if (c.AutreBase) {
            const QString autre = NouvelleBaseEntreprise(NouveauDossier(QStringLiteral("ailleurs")));
            {
                auto b = TkBase::Ouvrir(autre, false);
                plateforme(*b);
                // One validation here against three in the replaced base: the journal is shorter
                // than the one seen, and the opening must still not call it older, because it is
                // another base.
                Valider(*b);
            }
            ASSERT_TRUE(QFile::remove(chemin));
            ASSERT_TRUE(QFile::copy(autre, chemin));
        } else {
            // With the settings goes the record of what this workstation has seen.
            ASSERT_TRUE(QFile::remove(FichierReglages()));
        }

        // The second opening shows that the base is taken as put back once: the journal still
        // holds a single BASE_REPRISE entry.
        for (int ouverture = 0; ouverture < 2; ++ouverture) {
            OuvrirEntreprise();
            ASSERT_NE(BaseOuverte(), nullptr) << RefusBase().toStdString();
            EXPECT_EQ(BaseOuverte()->BaseAncienne(), QString());
            const TkReprise r = RepriseDeLaBase(*BaseOuverte());
            EXPECT_EQ(r.Posee, c.Plateforme);
            EXPECT_FALSE(r.Copie);
            // Invoice 1 was there when the base was taken over, so it is covered; 1000 does not
            // exist yet and would be an invoice made here. Without a platform nothing is covered.
            EXPECT_EQ(r.Couvre(QStringLiteral("FACTURES"), 1), c.Plateforme);
            EXPECT_FALSE(r.Couvre(QStringLiteral("FACTURES"), 1000));
            EXPECT_EQ(BaseOuverte()->Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'BASE_REPRISE'")).Entier(),
                      c.Plateforme ? 1 : 0);
            FermerEntreprise();
        }
    }
}
