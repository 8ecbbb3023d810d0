/*
 * Exercises the incident reporting code from end to end: the short log of recent actions, the JSON
 * and text made from a report, the folder where unsent reports wait, and the sending and resending
 * against a fake local HTTP server. The configuration, the context callback and the action log
 * belong to the whole process, so a test that changes either of the first two puts it back, and
 * checks on the log allow for lines left by others. TkQueue gives most queue tests their own
 * folder, and IncidentComplet supplies the report they send. Expected results are read from files
 * on disk, the server's recorded requests and the day's journal.
 */
#include "Orv.Incidents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FauxServeur.h"
#include "Hote.Horloge.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "OutilsTests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

// One line more than the log holds is written, so whatever was there before is pushed out. Action
// 1 falls off as well: index 0 holds action 2 and index 19 holds action 21, hence i + 2 below.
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
    // The log may already hold other tests' lines, so only its last two entries are looked at.
    ASSERT_GE(fil.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  $")).match(fil[fil.size() - 2]).hasMatch());
    EXPECT_TRUE(fil.last().endsWith(QStringLiteral("  ") + long_));
}

// Four writers add 8,000 lines in total while a reader keeps taking copies of the log. A line
// mixed from two writes, or read half written, would not match the strict pattern.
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
                // Lines left by other tests can still be in the log when the reader starts. Only
                // lines that look like the writers' own are held to the pattern.
                if (ligne.contains(QStringLiteral("fil "))) {
                    EXPECT_TRUE(forme.match(ligne).hasMatch()) << ligne.toStdString();
                }
            }
        }
    });
    for (auto& fil : fils) fil.join();
    // Raised only once the writers are joined, so the reader overlaps all of their work. Joining
    // the reader before raising it would wait for ever.
    fini = true;
    lecteur.join();
    EXPECT_EQ(LireFil().size(), 20);
}

// Code that already holds the incident lock must be able to write to the log and read it on the
// same thread. If those calls took a non-recursive lock again, this test would hang instead of
// failing.
TEST(FilDesActions, LeVerrouEstReentrant) {
    QMutexLocker verrou(&VerrouIncidents());
    AjouterAuFil(QStringLiteral("sous le verrou"));
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("sous le verrou")));
}

// ---- Incident reports ----------------------------------------------------------

namespace {

// A report whose every field is set, so the renderings show each of them.
TkIncident IncidentComplet(TkGenreIncident AGenre, const QDateTime& AQuand) {
    // The fields vary with the kind, so that the four reference files cover both filled and empty
    // sections. Only an exception has a class, message, stack, machine name, action and SQL; only
    // a manual report has an attachment but no e-mail or action log; only questions and evolutions
    // have a text and a proof.
    TkIncident r;
    r.Id = QStringLiteral("20261214-093005-0A1B2C3D");
    r.Genre = AGenre;
    r.Quand = AQuand;
    r.Produit = QStringLiteral("Orv Ledra");
    r.Version = QStringLiteral("1.1.3");
    r.Construction = QStringLiteral("675D4A2B");
    r.Langue = QStringLiteral("fr");
    if (AGenre == TkGenreIncident::giException) {
        r.Classe = QStringLiteral("EkBase");
        // One message gathers what a JSON writer must escape: quotes, a backslash, a tab, CR LF, a
        // control character, accents, and an emoji that takes two UTF-16 code units.
        r.Message = QString::fromUtf8("Fichier \"clé\" introuvable :\tC:\\données\r\nligne 2\x01 \xF0\x9F\x98\x80");
        r.Pile = {QStringLiteral("orv-ledra+0x0012AB40"), QStringLiteral("libc.so.6+0x00027249")};
    }
    r.Fenetre = QStringLiteral("TkFormPrincipale");
    r.Controle = QStringLiteral("TkChamp Nom");
    if (AGenre != TkGenreIncident::giManuel) r.Fil = {QStringLiteral("09:29:58  page factures"), QStringLiteral("09:30:01  enregistrer")};
    r.NomPoste = AGenre == TkGenreIncident::giException ? QStringLiteral("poste-compta") : QString();
    r.Poste = {QStringLiteral("Système : Debian GNU/Linux 12 (bookworm), linux 6.1.0"), QStringLiteral("Écran : 100 % (96 points par pouce)")};
    r.Contexte.Ecran = QStringLiteral("TkPageFactures");
    r.Contexte.Action = AGenre == TkGenreIncident::giException ? QStringLiteral("Enregistrer") : QString();
    r.Contexte.Sql = AGenre == TkGenreIncident::giException ? QStringLiteral("select * from factures where id = ?") : QString();
    r.Contexte.Annexe = AGenre == TkGenreIncident::giManuel ? QString::fromUtf8("Orv Ledra 1.1.3\r\n== Journal\r\n  ligne ½\r\n") : QString();
    r.Courriel = AGenre == TkGenreIncident::giManuel ? QString() : QStringLiteral("marie@exemple.fr");
    r.Phrase = QString::fromUtf8("J'enregistrais une facture « urgente »");
    if (AGenre == TkGenreIncident::giQuestion || AGenre == TkGenreIncident::giEvolution) {
        r.Texte = QString::fromUtf8("Peut-on exporter en CSV ?\nMerci d'avance.");
        r.Preuve = QStringLiteral("v1.abc.def");
    }
    return r;
}

// Both values are the same instant, 10:30:05.042 at one hour ahead being 09:30:05.042 UTC. The
// references thus cover a time in UTC and one with an offset. The offset is fixed, so no time zone
// setting of the machine can change the result.
const QDateTime Midi(QDate(2026, 12, 14), QTime(9, 30, 5, 42), Qt::UTC);
const QDateTime MidiParis(QDate(2026, 12, 14), QTime(10, 30, 5, 42), Qt::OffsetFromUTC, 3600);

// A private queue folder and set-up for one test, put back afterwards.
struct TkQueue {
    // Initialised before the constructor body runs, so it holds the configuration as it was before
    // this object replaced it. The destructor relies on that.
    TkConfigIncidents Avant = ConfigIncidents();
    QString Dossier = NouveauDossier(QStringLiteral("attente"));
    explicit TkQueue(const QString& AAdresse = QString()) {
        TkConfigIncidents c;
        c.Produit = QStringLiteral("Orv Ledra");
        c.Version = QStringLiteral("1.1.3");
        c.Adresse = AAdresse;
        c.DossierAttente = Dossier;
        DefinirConfigIncidents(c);
    }
    ~TkQueue() { DefinirConfigIncidents(Avant); }
    // Names start with the date and time, so sorting by name gives the oldest first. The filter
    // leaves out envois.txt, and the refuses subfolder is listed only when asked for by name.
    QStringList Fichiers(const QString& ASous = QString()) const {
        return QDir(Dossier + QLatin1Char('/') + ASous).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }
};

ORV_EXCEPTION(EkEssaiIncident, Exception);

// Kept out of line so that the throw happens in a stack frame of its own, whatever the optimiser
// does with the caller.
[[gnu::noinline]] void LeverEssai() { throw EkEssaiIncident(QStringLiteral("essai")); }

}  // namespace

TEST(RapportIncident, JsonEtTexteDeChaqueGenreSontCeuxDesFichiersDeReference) {
    const struct {
        TkGenreIncident Genre;
        const char* Nom;
        QDateTime Quand;
    } cas[] = {{TkGenreIncident::giException, "exception", Midi},
               {TkGenreIncident::giManuel, "manuel", MidiParis},
               {TkGenreIncident::giQuestion, "question", Midi},
               {TkGenreIncident::giEvolution, "evolution", MidiParis}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkIncident incident = IncidentComplet(c.Genre, c.Quand);
        const QString base = QStringLiteral("incidents/") + QLatin1String(c.Nom);
        const QString json = JsonIncident(incident, incident.Contexte.Annexe);
        // Compared byte for byte, so any change in key order, spacing, escaping or line ends needs
        // new reference files.
        EXPECT_EQ(json.toUtf8(), LireOctets(Fixture(base + QStringLiteral(".json"))));
        EXPECT_EQ(TexteIncident(incident).toUtf8(), LireOctets(Fixture(base + QStringLiteral(".txt"))));
        // Plain ASCII that reads back to the same texts.
        for (const QChar q : json) EXPECT_LT(q.unicode(), 128);
        const std::optional<TkJson> relu = LireObjetJson(json);
        ASSERT_TRUE(relu);
        EXPECT_EQ(JsonTexte((*relu)["quoi"], "message"), incident.Message);
        EXPECT_EQ(ValeurJson(relu, "phrase"), incident.Phrase);
        // The key itself is missing for the other kinds; it is not written with an empty value.
        EXPECT_EQ(relu->contains("texte"), c.Genre == TkGenreIncident::giQuestion || c.Genre == TkGenreIncident::giEvolution);
    }
}

// A new report takes its product from the configuration, its log from the recent actions and its
// context from a callback. A callback that throws must cost only the context, never the report.
TEST(RapportIncident, UnNouveauRapportPrendLaConfigurationLeFilEtUnContexteQuiNeCassePas) {
    TkQueue q;
    AjouterAuFil(QStringLiteral("ouvrir la page"));
    DefinirSurContexteIncident([] {
        TkContexteIncident c;
        c.Ecran = QStringLiteral("TkPageClients");
        return c;
    });
    TkIncident r = IncidentManuel();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-[0-9A-F]{8}$")).match(r.Id).hasMatch()) << r.Id.toStdString();
    // 8 digits of date, 6 of time and 8 hexadecimal digits, with two hyphens, make 24 characters.
    // The queue file takes this name, which is what lets names sort by age.
    EXPECT_EQ(r.Id.size(), 24);
    EXPECT_EQ(r.Genre, TkGenreIncident::giManuel);
    EXPECT_EQ(r.Produit, QStringLiteral("Orv Ledra"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(r.Construction).hasMatch());
    EXPECT_TRUE(r.Fil.last().endsWith(QStringLiteral("ouvrir la page")));
    EXPECT_EQ(r.Contexte.Ecran, QStringLiteral("TkPageClients"));
    EXPECT_TRUE(r.NomPoste.isEmpty());
    ASSERT_GE(r.Poste.size(), 4);
    EXPECT_TRUE(r.Poste[0].startsWith(QStringLiteral("Système : ")));
    EXPECT_EQ(r.Poste[3], QStringLiteral("Administrateur : ") + (ProcessusEleve() ? QStringLiteral("oui") : QStringLiteral("non")));

    DefinirSurContexteIncident([]() -> TkContexteIncident { throw std::runtime_error("contexte"); });
    r = NouvelIncident(TkGenreIncident::giQuestion);
    EXPECT_TRUE(r.Contexte.Ecran.isEmpty());
    // The callback is shared by the whole process. Left in place, the throwing one would be called
    // for the reports made by later tests.
    DefinirSurContexteIncident({});
}

// An exception declared with ORV_EXCEPTION brings the stack of its throw, between 1 and 32 frames
// here. A standard exception brings none: the JSON then keeps an empty array, while the text drops
// the whole section.
TEST(RapportIncident, UneExceptionDuProgrammePorteSaPileEtLesAutresAucune) {
    try {
        LeverEssai();
    } catch (const EkEssaiIncident& e) {
        const TkIncident r = IncidentDeException(e);
        EXPECT_EQ(r.Classe, QStringLiteral("EkEssaiIncident"));
        EXPECT_EQ(r.Message, QStringLiteral("essai"));
        ASSERT_GE(r.Pile.size(), 1);
        EXPECT_LE(r.Pile.size(), 32);
        // Each frame is a module name without its folder, then an offset of at least eight
        // hexadecimal digits.
        const QRegularExpression forme(QStringLiteral("^[^/]+\\+0x[0-9A-F]{8,}$"));
        for (const QString& ligne : r.Pile) EXPECT_TRUE(forme.match(ligne).hasMatch()) << ligne.toStdString();
        EXPECT_TRUE(TexteIncident(r).contains(QStringLiteral("La pile d'appels")));
    }
    try {
        throw std::bad_alloc();
    } catch (const std::bad_alloc& e) {
        const TkIncident r = IncidentDeException(e);
        EXPECT_EQ(r.Classe, QStringLiteral("std::bad_alloc"));
        EXPECT_TRUE(r.Pile.isEmpty());
        EXPECT_TRUE(JsonIncident(r, QString()).contains(QStringLiteral("\"pile\":[]")));
        EXPECT_FALSE(TexteIncident(r).contains(QStringLiteral("La pile d'appels")));
    }
}

TEST(RapportIncident, LaBorneCoupeLAnnexeSansCouperDePaire) {
    TkIncident r = IncidentComplet(TkGenreIncident::giManuel, Midi);
    // An attachment of 10,000 characters of 6 bytes each, the rest filled to 70,000 bytes.
    r.Contexte.Annexe = QString(10000, QChar(0xE9));
    // The phrase is emptied before measuring, so the JSON size is exactly what remains to be
    // filled. Each p adds one byte, and as the JSON is plain ASCII its length in characters is
    // also its length in bytes.
    r.Phrase.clear();
    r.Phrase = QString(70000 - JsonIncident(r, r.Contexte.Annexe).size(), QLatin1Char('p'));
    ASSERT_EQ(JsonIncident(r, r.Contexte.Annexe).toUtf8().size(), 70000);
    // (70,000 - 65,536) div 6 + 64 = 808 characters go in one cut.
    QString borne = JsonIncidentBorne(r);
    EXPECT_LE(borne.toUtf8().size(), TailleJsonIncidentMax);
    // The 808 characters free 4,848 bytes and the mark adds 9, as its ellipsis is escaped too:
    // 70,000 becomes 65,161, within the limit after a single cut.
    EXPECT_EQ(ValeurJson(LireObjetJson(borne), "annexe"), QString(10000 - 808, QChar(0xE9)) + QStringLiteral(" […]"));

    // One byte per character: the cut repeats until the document fits.
    r.Contexte.Annexe = QString(10000, QLatin1Char('a'));
    r.Phrase.clear();
    // Measured without the attachment, whose 10,000 one-byte characters are taken off separately,
    // to aim again at 70,000 bytes.
    r.Phrase = QString(70000 - JsonIncident(r, QString()).size() - 10000, QLatin1Char('p'));
    borne = JsonIncidentBorne(r);
    const QString annexe = ValeurJson(LireObjetJson(borne), "annexe");
    EXPECT_LE(borne.toUtf8().size(), TailleJsonIncidentMax);
    // The first cut is the largest, about 808 characters, and the later ones shrink with the
    // excess. The last one therefore cannot land 1,000 bytes below the limit, which shows that no
    // more was cut than needed.
    EXPECT_GT(borne.toUtf8().size(), TailleJsonIncidentMax - 1000);
    EXPECT_TRUE(annexe.endsWith(QStringLiteral("a […]")));

    // Emoji: two code units each; whichever parity the cut has, no half pair is left.
    r.Contexte.Annexe = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(5000);
    r.Phrase.clear();
    const qsizetype sansPhrase = JsonIncident(r, r.Contexte.Annexe).size();
    // By the same formula, 7 bytes too many cut 7 div 6 + 64 = 65 code units, and 13 cut 66. One
    // odd and one even cut are both tried, since only the odd one falls inside a pair.
    for (const int exces : {6 + 1, 12 + 1}) {
        r.Phrase = QString(TailleJsonIncidentMax + exces - sansPhrase, QLatin1Char('p'));
        const QString a = ValeurJson(LireObjetJson(JsonIncidentBorne(r)), "annexe");
        ASSERT_TRUE(a.endsWith(QStringLiteral(" […]"))) << exces;
        // The mark is four characters long, so the fifth from the end is the last one kept of the
        // attachment. It must be the second half of a pair.
        EXPECT_TRUE(a.at(a.size() - 5).isLowSurrogate()) << exces;
        EXPECT_EQ(a.size() % 2, 0) << exces;
    }

    // Too big without attachment: sent as it is.
    r.Contexte.Annexe.clear();
    r.Phrase = QString(70000, QLatin1Char('p'));
    EXPECT_EQ(JsonIncidentBorne(r), JsonIncident(r, QString()));
}

// An empty configuration sends the queue to a folder under the application's data. Reports can
// hold personal details, so the folder is open to its owner alone (0700) and so is the file
// (0600).
TEST(FileIncidents, LeDossierParDefautEstPriveAuCompte) {
    const TkConfigIncidents avant = ConfigIncidents();
    DefinirConfigIncidents(TkConfigIncidents());
    EXPECT_EQ(DossierAttenteIncidents(), DossierDonnees() + QStringLiteral("/incidents/"));
    const QString chemin = MettreIncidentEnAttente(IncidentComplet(TkGenreIncident::giManuel, Midi));
    ASSERT_FALSE(chemin.isEmpty());
    EXPECT_EQ(IncidentsEnAttente(), QStringList{chemin});
    const auto mode = [](const QString& AChemin) {
        struct stat s{};
        // A failed stat gives 0xFFFF, which the mask 07777 can never produce, so a missing file
        // cannot pass for one with the right mode.
        return ::stat(QFile::encodeName(AChemin).constData(), &s) == 0 ? s.st_mode & 07777 : 0xFFFF;
    };
    EXPECT_EQ(mode(DossierAttenteIncidents()), 0700u);
    EXPECT_EQ(mode(chemin), 0600u);
    // This folder is not private to the test as TkQueue's is, and the check above expects to find
    // a single file in it.
    QFile::remove(chemin);
    DefinirConfigIncidents(avant);
}

TEST(FileIncidents, LeCompteDuJourNeVautQuePourAujourdhui) {
    // A byte order mark and a final line end are accepted; another date, a doubled space, a word
    // or an extra field all count as 0. The mark is a separate literal because a hexadecimal
    // escape would otherwise swallow the digits of the year that follow it.
    const struct {
        QByteArray Octets;
        int Compte;
    } cas[] = {{"2026-12-14 7", 7},      {"\xEF\xBB\xBF" "2026-12-14 7\r\n", 7}, {"2026-12-13 9", 0},
               {"2026-12-14  7", 0},     {"2026-12-14 sept", 0},                {"", 0},
               {"2026-12-14 7 8", 0},    {"\xFF\xFE garbage", 0}};
    for (const auto& c : cas) EXPECT_EQ(CompteEnvoisDuJour(c.Octets, QStringLiteral("2026-12-14")), c.Compte) << c.Octets.toStdString();

    TkQueue q;
    const QString aujourdhui = MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
    // The 9 is no date format letter, so it comes out as it stands and gives yesterday's date with
    // a count of 9. Noting a send today must restart at 1 and not go on to 10.
    EcrireOctets(q.Dossier + QStringLiteral("/envois.txt"), MaintenantLocal().date().addDays(-1).toString(QStringLiteral("yyyy-MM-dd 9")).toUtf8());
    EXPECT_EQ(EnvoisDuJour(), 0);
    NoterEnvoiDuJour();
    EXPECT_EQ(LireOctets(q.Dossier + QStringLiteral("/envois.txt")), (aujourdhui + QStringLiteral(" 1")).toUtf8());

    // Ten sent today: the next report waits without reaching the network.
    EcrireOctets(q.Dossier + QStringLiteral("/envois.txt"), (aujourdhui + QStringLiteral(" 10")).toUtf8());
    TkIncident r = IncidentComplet(TkGenreIncident::giManuel, Midi);
    const TkResultatEnvoi resultat = EnvoyerIncident(r);
    // The daily limit has an outcome of its own, apart from a failed send, yet the report is still
    // written to the queue under its Id.
    EXPECT_EQ(resultat.Issue, TkIssueEnvoi::ieLimite);
    EXPECT_EQ(resultat.Detail, QStringLiteral("10 envois aujourd'hui"));
    EXPECT_TRUE(TexteResultatEnvoi(resultat).startsWith(QStringLiteral("Dix rapports sont déjà partis aujourd'hui")));
    EXPECT_EQ(q.Fichiers(), QStringList{r.Id + QStringLiteral(".json")});
}

TEST(EnvoiIncident, ChaqueReponseDuServiceDonneSonIssue) {
    TkFauxServeur serveur;
    TkQueue q(serveur.Url("/support/incident/"));
    // Garde tells whether the report must still be in the queue afterwards. A success status
    // without a number is not taken as delivered, so the report is kept. A 403 is settled by its
    // reason: limite_ip waits, adresse_non_verifiee is final. The restant_ip given as the string
    // "3" must be ignored, as only a JSON number counts.
    const struct {
        int Statut;
        const char* Corps;
        TkIssueEnvoi Issue;
        const char* Detail;
        bool Garde;
    } cas[] = {
        {200, R"({"numero":"I-42","restant_ip":7})", TkIssueEnvoi::ieEnvoye, "", false},
        {201, "{}", TkIssueEnvoi::ieEnAttente, "réponse sans numéro", true},
        {200, "", TkIssueEnvoi::ieEnAttente, "réponse sans numéro", true},
        {403, R"({"raison":"adresse_non_verifiee"})", TkIssueEnvoi::ieRefuse, "HTTP 403, adresse_non_verifiee", false},
        {403, R"({"raison":"limite_ip","restant_ip":"3"})", TkIssueEnvoi::ieEnAttente, "HTTP 403, limite_ip", true},
        {500, "oups", TkIssueEnvoi::ieEnAttente, "HTTP 500", true},
        {413, R"({"raison":"trop_gros"})", TkIssueEnvoi::ieRefuse, "HTTP 413, trop_gros", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Corps);
        serveur.Repondre("POST", "/support/incident/", TkReponseFausse(c.Statut, c.Corps));
        TkIncident r = IncidentComplet(TkGenreIncident::giManuel, Midi);
        // Status and Garde make each Id unique: 200 and not kept gives 2000, so 00002000, while
        // 200 and kept gives 00002001. With a shared Id, a file kept by one case would spoil the
        // check of the next.
        r.Id = QStringLiteral("20261214-093005-%1").arg(c.Statut * 10 + (c.Garde ? 1 : 0), 8, 10, QLatin1Char('0'));
        const TkResultatEnvoi resultat = EnvoyerIncident(r);
        EXPECT_EQ(resultat.Issue, c.Issue);
        EXPECT_EQ(resultat.Statut, c.Statut);
        EXPECT_EQ(resultat.Detail, QString::fromUtf8(c.Detail));
        EXPECT_EQ(q.Fichiers().contains(r.Id + QStringLiteral(".json")), c.Garde);
        if (c.Issue == TkIssueEnvoi::ieEnvoye) {
            EXPECT_EQ(r.Numero, QStringLiteral("I-42"));
            EXPECT_TRUE(resultat.RestantIpConnu);
            EXPECT_EQ(resultat.RestantIp, 7);
            EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("incident I-42 signalé")));
            EXPECT_EQ(TexteResultatEnvoi(resultat), QStringLiteral("Incident I-42 signalé au support. Merci."));
        } else {
            EXPECT_FALSE(resultat.RestantIpConnu);
        }
    }
    const std::vector<TkRequeteRecue> recues = serveur.Requetes();
    // One request per case also shows that sending a report does not resend those already waiting.
    ASSERT_EQ(recues.size(), std::size(cas));
    EXPECT_EQ(recues[0].Entete("User-Agent"), "Orv-Incidents/1 (Orv Ledra 1.1.3)");
    EXPECT_EQ(recues[0].Entete("Content-Type"), "application/json; charset=utf-8");
    // The first case was sent under the Id ending in 00002000, so the expected JSON, built with
    // the usual Id, has that part replaced before the comparison.
    EXPECT_EQ(QByteArray::fromStdString(recues[0].Corps),
              JsonIncidentBorne(IncidentComplet(TkGenreIncident::giManuel, Midi)).toUtf8().replace("093005-0A1B2C3D", "093005-00002000"));
}

// Three ways of getting no answer: a port where nobody listens any more, a server slower than the
// client is willing to wait, and a plain http address on another host. Each leaves status 0, a
// reason in Detail and the report in the queue.
TEST(EnvoiIncident, SansReponseLeRapportAttend) {
    TkFauxServeur lent;
    lent.Repondre("POST", "/support/incident/", [] {
        TkReponseFausse r(200, R"({"numero":"trop tard"})");
        // The late answer carries a number, so a client that waited the full 15 s would report a
        // success and fail the test.
        r.DelaiMs = 15000;
        return r;
    }());
    QString fermee;
    {
        TkFauxServeur ferme;
        fermee = ferme.Url("/support/incident/");
    }
    for (const QString& adresse : {fermee, lent.Url("/support/incident/"), QStringLiteral("http://exemple.fr/support/incident/")}) {
        SCOPED_TRACE(adresse.toStdString());
        TkQueue q(adresse);
        TkIncident r = IncidentComplet(TkGenreIncident::giManuel, Midi);
        const TkResultatEnvoi resultat = EnvoyerIncident(r);
        EXPECT_EQ(resultat.Issue, TkIssueEnvoi::ieEnAttente);
        EXPECT_EQ(resultat.Statut, 0);
        EXPECT_FALSE(resultat.Detail.isEmpty());
        EXPECT_EQ(q.Fichiers().size(), 1);
        EXPECT_TRUE(TexteResultatEnvoi(resultat).startsWith(QStringLiteral("Pas de réponse du site")));
    }
}

// File 1 is accepted and deleted, file 2 is refused for good and moved to refuses, file 3 meets a
// 503 and ends the pass. File 4 is not tried although an answer is ready for it, so three requests
// are made and two files remain.
TEST(EnvoiIncident, LeRenvoiSuitLOrdreEtSArreteALaPremiereAttente) {
    TkFauxServeur serveur;
    TkQueue q(serveur.Url("/support/incident/"));
    const QString d = q.Dossier + QLatin1Char('/');
    // The file starts with a byte order mark, which must not reach the service: the body received
    // below begins at the brace.
    EcrireOctets(d + QStringLiteral("20261201-080000-00000001.json"), "\xEF\xBB\xBF{\"id\":\"a\"}");
    EcrireOctets(d + QStringLiteral("20261201-080000-00000002.json"), "{\"id\":\"b\"}");
    EcrireOctets(d + QStringLiteral("20261201-080000-00000003.json"), "{\"id\":\"c\"}");
    EcrireOctets(d + QStringLiteral("20261201-080000-00000004.json"), "{\"id\":\"d\"}");
    QDir().mkpath(d + QStringLiteral("refuses"));
    // A file of the same name was set aside earlier. The move has to replace it; otherwise the
    // refused report would stay in the queue.
    EcrireOctets(d + QStringLiteral("refuses/20261201-080000-00000002.json"), "ancien");
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"1"})"));
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(422, R"({"raison":"format"})"));
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(503, ""));
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"4"})"));
    RenvoyerEnAttente();
    const std::vector<TkRequeteRecue> recues = serveur.Requetes();
    ASSERT_EQ(recues.size(), 3u);
    EXPECT_EQ(recues[0].Corps, "{\"id\":\"a\"}");
    EXPECT_EQ(recues[1].Corps, "{\"id\":\"b\"}");
    EXPECT_EQ(q.Fichiers(), (QStringList{QStringLiteral("20261201-080000-00000003.json"), QStringLiteral("20261201-080000-00000004.json")}));
    EXPECT_EQ(LireOctets(d + QStringLiteral("refuses/20261201-080000-00000002.json")), "{\"id\":\"b\"}");
    // Only the accepted report counts towards the day's limit, not the refused one or the one left
    // waiting.
    EXPECT_EQ(EnvoisDuJour(), 1);

    // The stop asked between two files leaves the rest for the next start.
    serveur.Oublier();
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"3"})"));
    int demandes = 0;
    // The callback is asked before each file: the first call gives 1 > 1, false, and file 3 goes;
    // the second gives 2 > 1, true, and file 4 stays.
    RenvoyerEnAttente([&demandes] { return ++demandes > 1; });
    EXPECT_EQ(serveur.Requetes().size(), 1u);
    EXPECT_EQ(q.Fichiers(), QStringList{QStringLiteral("20261201-080000-00000004.json")});

    // In the background, through the runner.
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"4"})"));
    RenvoyerEnAttenteEnFond();
    EXPECT_TRUE(TraiterJusquA([&q] { return q.Fichiers().isEmpty(); }));
    // The queue can be empty a little before the background job ends. Waiting for the job keeps it
    // from running on after the server and the configuration of this test are gone.
    EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
}

namespace {
QString JournalDuJour() {
    QFile f(DossierJournal() + QLatin1Char('/') + MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")) +
            QStringLiteral(".log"));
    // A journal that cannot be opened reads as empty, so a check for a line in it fails plainly.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The address is copied out before the server is destroyed on return, which leaves a well-formed
// address with nobody behind it.
QString AdresseFermee() {
    TkFauxServeur ferme;
    return ferme.Url("/support/incident/");
}
}  // namespace

// A report too big to send whole is queued shortened; a file the resend cannot
// read is set aside, and the ones after it still go.
TEST(EnvoiIncident, UnGrosRapportNArretePasLaFile) {
    TkQueue q(AdresseFermee());
    const QString d = q.Dossier + QLatin1Char('/');
    // Left by an older version: bigger than the resend reads.
    EcrireOctets(d + QStringLiteral("20261201-080000-00000001.json"), QByteArray(5 * 1024 * 1024, ' ') + "{}");

    TkIncident gros = IncidentComplet(TkGenreIncident::giQuestion, Midi);
    gros.Id = QStringLiteral("20261214-093005-00000002");
    gros.Contexte.Annexe.clear();
    gros.Texte = QStringLiteral("début ") + QString(5 * 1000 * 1000, QLatin1Char('x'));
    gros.Message = QString(3000, QLatin1Char('m'));
    EXPECT_EQ(EnvoyerIncident(gros).Issue, TkIssueEnvoi::ieEnAttente);
    TkIncident petit = IncidentComplet(TkGenreIncident::giManuel, Midi);
    petit.Id = QStringLiteral("20261214-093006-00000003");
    EXPECT_EQ(EnvoyerIncident(petit).Issue, TkIssueEnvoi::ieEnAttente);

    const QByteArray attente = LireOctets(d + gros.Id + QStringLiteral(".json"));
    EXPECT_LE(attente.size(), TailleJsonIncidentMax);
    // The text must be cut to fit, but by little more than needed: the result stays within 256
    // bytes of the limit.
    EXPECT_GT(attente.size(), TailleJsonIncidentMax - 256);
    const std::optional<TkJson> json = LireObjetJson(QString::fromUtf8(attente));
    ASSERT_TRUE(json);
    EXPECT_TRUE(ValeurJson(json, "texte").startsWith(QStringLiteral("début xxx")));
    EXPECT_TRUE(ValeurJson(json, "texte").endsWith(QStringLiteral("x […]")));
    EXPECT_EQ(JsonTexte(*JsonMembre(*json, "quoi"), "message"), gros.Message);  // the shorter texts stay whole

    TkFauxServeur serveur;
    // One answer more than the two requests expected. If the oversized file were sent too, it
    // would be accepted and show up as a third request.
    for (int i = 0; i < 3; ++i) serveur.Repondre("POST", "/support/incident/", TkReponseFausse(201, R"({"numero":"N"})"));
    // Starts from the current configuration so that only the address changes and the queue folder
    // stays that of q.
    TkConfigIncidents c = ConfigIncidents();
    c.Adresse = serveur.Url("/support/incident/");
    DefinirConfigIncidents(c);
    RenvoyerEnAttente();
    EXPECT_EQ(serveur.Requetes().size(), 2u);
    EXPECT_TRUE(q.Fichiers().isEmpty());
    EXPECT_EQ(q.Fichiers(QStringLiteral("refuses")), QStringList{QStringLiteral("20261201-080000-00000001.json")});
    EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("Rapport en attente mis de côté (plus de 4194304 octets) : "
                                                        "20261201-080000-00000001.json")));
}

// With the service out of reach, the folder keeps its bounds, the oldest
// files going first.
TEST(EnvoiIncident, LaFileGardeSesBornes) {
    TkQueue q(AdresseFermee());
    const QString d = q.Dossier + QLatin1Char('/');
    // nom(1, 3) gives 20261201-080000-00000003.json. The zero padding makes the order of names
    // follow the day, then the index, which is how the oldest file is found.
    const auto nom = [](int AJour, int I) {
        return QStringLiteral("202612%1-080000-%2.json").arg(AJour, 2, 10, QLatin1Char('0')).arg(I, 8, 10, QLatin1Char('0'));
    };
    // Two places are left free and five reports arrive, so the three oldest files, indexes 0 to 2,
    // must go and index 3 becomes the first.
    for (int i = 0; i < FichiersEnAttenteMax - 2; ++i) EcrireOctets(d + nom(1, i), "{}");
    for (int i = 0; i < 5; ++i) {
        TkIncident r = IncidentComplet(TkGenreIncident::giManuel, Midi);
        // Drops the five characters of .json, as the queue adds the extension to the Id itself.
        r.Id = nom(14, i).chopped(5);
        EXPECT_EQ(EnvoyerIncident(r).Issue, TkIssueEnvoi::ieEnAttente);
    }
    QStringList fichiers = q.Fichiers();
    EXPECT_EQ(fichiers.size(), FichiersEnAttenteMax);
    EXPECT_EQ(fichiers.first(), nom(1, 3));
    EXPECT_EQ(fichiers.last(), nom(14, 4));
    EXPECT_TRUE(JournalDuJour().contains(nom(1, 2) + QStringLiteral(", la plus ancienne, est supprimée")));

    // The bytes too: three big files leave room for the newest.
    QDir(q.Dossier).removeRecursively();
    QDir().mkpath(q.Dossier);
    // Three files of 3 MiB are few in number but too many in bytes once the report arrives.
    // Dropping the oldest is enough, so the other two must stay.
    for (int i = 0; i < 3; ++i) EcrireOctets(d + nom(2, i), QByteArray(3 * 1024 * 1024, ' ') + "{}");
    TkIncident r = IncidentComplet(TkGenreIncident::giManuel, Midi);
    EXPECT_EQ(EnvoyerIncident(r).Issue, TkIssueEnvoi::ieEnAttente);
    fichiers = q.Fichiers();
    EXPECT_EQ(fichiers, (QStringList{nom(2, 1), nom(2, 2), r.Id + QStringLiteral(".json")}));

    // A folder found beyond its bounds (left by an older version, or copied
    // in) is brought back within them when the queue is read, even by a
    // resend that never gets through, and nothing new is queued then.
    QDir(q.Dossier).removeRecursively();
    QDir().mkpath(q.Dossier);
    for (int i = 0; i < 2 * FichiersEnAttenteMax; ++i) EcrireOctets(d + nom(3, i), QByteArray(60 * 1024, ' ') + "{}");
    RenvoyerEnAttente();
    fichiers = q.Fichiers();
    ASSERT_FALSE(fichiers.isEmpty());
    // Either bound may be the one that bites, so both are checked as upper limits only. The newest
    // file must survive in any case.
    EXPECT_LE(fichiers.size(), FichiersEnAttenteMax);
    qint64 octets = 0;
    for (const QString& f : fichiers) octets += QFileInfo(d + f).size();
    EXPECT_LE(octets, OctetsEnAttenteMax);
    EXPECT_EQ(fichiers.last(), nom(3, 2 * FichiersEnAttenteMax - 1));
}

// A known reason chooses the sentence shown to the user, whether the report waits or is refused.
// Without a reason the sentence comes from the outcome and quotes Detail, as in the last case.
TEST(EnvoiIncident, LesRaisonsDuServicePassentAvantLIssue) {
    const struct {
        const char* Raison;
        TkIssueEnvoi Issue;
        const char* Debut;
    } cas[] = {{"limite_ip", TkIssueEnvoi::ieEnAttente, "La limite du jour est atteinte pour votre connexion"},
               {"limite_site", TkIssueEnvoi::ieEnAttente, "Le support reçoit beaucoup de messages"},
               {"limite_poste", TkIssueEnvoi::ieRefuse, "Limite du jour atteinte pour les questions"},
               {"mot_indesirable", TkIssueEnvoi::ieRefuse, "Mot indésirable détecté"},
               {"adresse_non_verifiee", TkIssueEnvoi::ieRefuse, "Votre adresse doit être vérifiée de nouveau"},
               {"", TkIssueEnvoi::ieRefuse, "Le site a refusé ce rapport (HTTP 400)."}};
    for (const auto& c : cas) {
        TkResultatEnvoi r;
        r.Issue = c.Issue;
        r.Raison = QString::fromUtf8(c.Raison);
        r.Detail = QStringLiteral("HTTP 400");
        EXPECT_TRUE(TexteResultatEnvoi(r).startsWith(QString::fromUtf8(c.Debut))) << c.Raison;
    }
}

// Run by the test below in a program of its own, which ends right after it.
TEST(EnvoiIncident, DISABLED_RenvoiLanceAvantLaFinDuProgramme) {
    TkConfigIncidents c;
    c.Adresse = qEnvironmentVariable("ORV_ESSAI_ADRESSE");
    c.DossierAttente = qEnvironmentVariable("ORV_ESSAI_ATTENTE");
    DefinirConfigIncidents(c);
    RenvoyerEnAttenteEnFond();
    // Long enough for the first request to leave, yet shorter than the 900 ms the server takes to
    // answer, so the program ends with that request under way.
    QTest::qWait(300);
}

// The request in progress is allowed to finish and its file is deleted, then the stop is seen
// before the second file. That makes one request and four files left for the next start.
TEST(EnvoiIncident, LaFinDuProgrammeArreteLeRenvoiAuFichierSuivant) {
    TkFauxServeur serveur;
    for (int i = 0; i < 5; ++i) {
        TkReponseFausse r(200, QStringLiteral("{\"numero\":\"%1\"}").arg(i).toStdString());
        // Five answers of 900 ms take 4.5 s, under the 5 s allowed at exit. A resend that ignored
        // the stop would thus empty the queue and be noticed, instead of being hidden by the time
        // limit.
        r.DelaiMs = 900;
        serveur.Repondre("POST", "/support/incident/", r);
    }
    const QString d = NouveauDossier(QStringLiteral("attente-fin"));
    for (int i = 1; i <= 5; ++i) EcrireOctets(d + QStringLiteral("/20261201-080000-0000000%1.json").arg(i), "{}");
    QString sortie;
    // Unstopped, the five answers would all come within the runner's 5 s at exit.
    EXPECT_EQ(RelancerTests(QStringLiteral("EnvoiIncident.DISABLED_RenvoiLanceAvantLaFinDuProgramme"),
                            {QStringLiteral("ORV_ESSAI_ADRESSE=") + serveur.Url("/support/incident/"),
                             QStringLiteral("ORV_ESSAI_ATTENTE=") + d},
                            false, &sortie),
              0)
        << sortie.toStdString();
    EXPECT_EQ(serveur.Requetes().size(), 1u);
    EXPECT_EQ(QDir(d).entryList({QStringLiteral("*.json")}, QDir::Files).size(), 4);
}
