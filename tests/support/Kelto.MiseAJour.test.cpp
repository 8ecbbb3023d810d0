/*
 * Exercises the update path from end to end: a version feed is parsed into a TkInfoVersion, the
 * installer it names is downloaded into a folder, the file on disk is judged by fingerprint and
 * signature, and it is then launched. The plain tests cover pure text work such as versions, sizes
 * and file names. The fixture tests run against fake servers, local files and a test signer.
 * TkMiseAJour keeps its address, last result, key and stall limit in static state, so the fixture
 * resets them around each of its tests. Faire runs to its end before returning, while
 * VerifierEnLigne and Telecharger need the event loop to deliver their callbacks.
 */
#include "Kelto.MiseAJour.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "FauxFlux.h"
#include "FauxServeur.h"
#include "FauxSignataire.h"
#include "Hote.Systeme.h"
#include "OutilsTests.h"

namespace {

// AMembres is pasted just before the closing brace, so it must be empty or begin with a comma. An
// empty text gives a feed that holds a version and nothing else.
std::string Annonce(const std::string& AMembres) { return "{\"version\":\"1.2.0\"" + AMembres + "}"; }

// The unit's state, the key and the stall limit start afresh for each test.
class MiseAJour : public ::testing::Test {
protected:
    // The unit gets the public key of this test's own signer, so a signature made by another
    // TkFauxSignataire does not match it.
    void SetUp() override {
        TkMiseAJour::Reinitialiser();
        TkMiseAJour::PoserCle(Signataire.ClePublique());
    }
    // The launcher set by a test captures that test's local variables by reference, so it must be
    // dropped before the next test runs. Passing nullopt takes the test key away, which is not the
    // same as an empty key: an empty key stands for a program that has none.
    void TearDown() override {
        TkMiseAJour::Reinitialiser();
        TkMiseAJour::PoserCle(std::nullopt);
        TkMiseAJour::PoserDelaiInactivite(0);
        PoserLanceur(nullptr);
    }
    TkFauxSignataire Signataire;
};

}  // namespace

TEST(VersionCourte, FormesAffichees) {
    const struct {
        const char* Version;
        const char* Attendu;
    } cas[] = {
        {"", ""},          {"  ", ""},     {"2", "2.0"},           {"1.2", "1.2"},       {"1.2.0", "1.2"},
        {" 1.2.5 ", "1.2.5"}, {"1.2.3.4", "1.2.3"}, {"1.2.x", "1.2"}, {"1.1.3", "1.1.3"},
    };
    for (const auto& c : cas) EXPECT_EQ(VersionCourte(QString::fromUtf8(c.Version)), QString::fromUtf8(c.Attendu)) << c.Version;
}

TEST(MiseAJourFormes, VersionsEtTailles) {
    const struct {
        const char *A, *B;
        // Parts compare as numbers, not as text, so 1.10 ranks above 1.9. A part that is missing,
        // or is not a number, counts as zero, which makes "1.2", "1.2.0" and "1.2.a" equal and the
        // empty text equal to "0".
        int Attendu;
    } comparaisons[] = {{"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.2", "1.2.0", 0}, {"1.2.a", "1.2", 0},
                        {"", "0", 0},       {" 2 ", "1.99.99", 1}, {"1.1.3", "1.1.3.0", 0}};
    for (const auto& c : comparaisons)
        EXPECT_EQ(ComparerVersions(QString::fromUtf8(c.A), QString::fromUtf8(c.B)), c.Attendu) << c.A << " / " << c.B;

    // VersionAffichee leaves "2" as it is, where VersionCourte makes it "2.0". PlusRecente
    // compares with the running program's version: 1.1.3 is not newer and 1.1.4 is, so these rows
    // must follow when the program's own version moves.
    const struct {
        const char* Version;
        const char* Affichee;
        bool PlusRecente;
    } versions[] = {{"2", "2", true},        {"1.2.0", "1.2", true}, {"1.2.3.4", "1.2.3", true},
                    {"1.1.3", "1.1.3", false}, {"1.1.4", "1.1.4", true}, {"1.1", "1.1", false}, {"", "", false}};
    for (const auto& v : versions) {
        TkInfoVersion info;
        info.Version = QString::fromUtf8(v.Version);
        EXPECT_EQ(info.VersionAffichee(), QString::fromUtf8(v.Affichee)) << v.Version;
        EXPECT_EQ(info.PlusRecente(), v.PlusRecente) << v.Version;
    }

    // The unit is chosen before rounding. 1048575 is one octet short of a Mo, so it stays in Ko
    // and rounds up to 1024. From 1048576 on, the size shows one decimal after a French comma.
    EXPECT_EQ(TailleLisible(1023), QStringLiteral("1023 o"));
    EXPECT_EQ(TailleLisible(1024), QStringLiteral("1 Ko"));
    EXPECT_EQ(TailleLisible(1048575), QStringLiteral("1024 Ko"));
    EXPECT_EQ(TailleLisible(1048576), QStringLiteral("1,0 Mo"));
}

TEST(MiseAJourFormes, LectureDeLAnnonce) {
    const QString web = QStringLiteral("https://editeur.exemple/ledra/version.json");
    const QString local = QStringLiteral("/srv/miroir/version.json");
    // The installer's address is normally the feed's folder plus the file name. A "page" that is a
    // full address replaces that folder, with or without its final slash, while a bare word such
    // as "notes" is ignored. The doubled escapes put the name a\b\l.run in the feed, and its last
    // part alone is kept. A missing or refused name leaves the address empty, yet the parse still
    // succeeds.
    const struct {
        const char* Source;
        std::string Json;
        const char* Adresse;
    } cas[] = {
        {"web", Annonce(",\"fichier\":\"ledra-1.2.run\""), "https://editeur.exemple/ledra/ledra-1.2.run"},
        {"web", Annonce(",\"fichier\":\"ledra-1.2.run\",\"page\":\"notes\""), "https://editeur.exemple/ledra/ledra-1.2.run"},
        {"web", Annonce(",\"fichier\":\"l.run\",\"page\":\"https://cdn.exemple/v12/\""), "https://cdn.exemple/v12/l.run"},
        {"web", Annonce(",\"fichier\":\"l.run\",\"page\":\"https://cdn.exemple/v12\""), "https://cdn.exemple/v12/l.run"},
        {"web", Annonce(",\"fichier\":\"a\\\\b\\\\l.run\""), "https://editeur.exemple/ledra/l.run"},
        {"web", Annonce(",\"fichier\":\"..\""), ""},
        {"web", Annonce(""), ""},
        {"local", Annonce(",\"fichier\":\"ledra-1.2.run\""), "/srv/miroir/ledra-1.2.run"},
    };
    for (const auto& c : cas) {
        TkInfoVersion info;
        QString erreur;
        // The first column is just a label that picks the web or the local feed address; the same
        // file name is then resolved against a URL or against a folder path.
        const QString source = QLatin1String(c.Source) == QLatin1String("web") ? web : local;
        EXPECT_TRUE(TkMiseAJour::Analyser(QByteArray::fromStdString(c.Json), source, info, erreur)) << c.Json;
        EXPECT_EQ(info.Adresse, QString::fromUtf8(c.Adresse)) << c.Json;
        EXPECT_EQ(info.Source, source);
    }

    // Members: trimmed texts, numbers as text, a lower-cased fingerprint, octets from a string or a number.
    TkInfoVersion info;
    QString erreur;
    ASSERT_TRUE(TkMiseAJour::Analyser(R"({"version":" 1.2.0 ","taille":12,"octets":"2048","sha256":"ABCdef",
        "date":null,"signature":"c2ln","autre":[1]})",
                                      web, info, erreur));
    EXPECT_EQ(info.Version, QStringLiteral("1.2.0"));
    EXPECT_EQ(info.Taille, QStringLiteral("12"));
    EXPECT_EQ(info.Octets, 2048);
    EXPECT_EQ(info.Sha256, QStringLiteral("abcdef"));
    EXPECT_TRUE(info.Date.isEmpty());
    EXPECT_EQ(info.Signature, QStringLiteral("c2ln"));

    const struct {
        const char* Json;
        const char* Erreur;
    } erreurs[] = {
        {"pas du json", "Le fichier de version n'est pas lisible."},
        {"[1,2]", "Le fichier de version n'est pas lisible."},
        {R"({"version":"  ","fichier":"x.run"})", "Le fichier de version ne donne pas de version."},
        {R"({"fichier":"x.run"})", "Le fichier de version ne donne pas de version."},
    };
    // info still holds the version read by the successful parse above, so finding it empty here
    // shows that a failed parse clears what it was given. The last two rows do carry a file name,
    // and it must not come through either.
    for (const auto& e : erreurs) {
        EXPECT_FALSE(TkMiseAJour::Analyser(e.Json, web, info, erreur)) << e.Json;
        EXPECT_EQ(erreur, QString::fromUtf8(e.Erreur));
        EXPECT_TRUE(info.Version.isEmpty() && info.Fichier.isEmpty());
    }
}

TEST(MiseAJourFormes, LeFichierResteDansSonDossier) {
    // Both kinds of slash separate folders whatever the platform, and the last part alone is
    // joined to the folder, so "../../x" lands on x inside it. What remains is refused, with an
    // empty path, when it is empty, starts with a dot or a colon, or holds a control character. A
    // colon further in, as in "a:b.run", is allowed.
    const struct {
        const char* Fichier;
        const char* Attendu;
    } cas[] = {
        {"ledra.run", "/d/MiseAJour/ledra.run"}, {"../../x", "/d/MiseAJour/x"}, {"..\\..\\x", "/d/MiseAJour/x"},
        {"C:\\temp\\x.run", "/d/MiseAJour/x.run"}, {"..", ""}, {".", ""}, {"a/", ""}, {".cache", ""},
        {"x\x01y", ""}, {":Adat", ""}, {"C:\\:x", ""}, {"a:b.run", "/d/MiseAJour/a:b.run"},
    };
    for (const auto& c : cas) {
        TkInfoVersion info;
        info.Fichier = QString::fromUtf8(c.Fichier);
        EXPECT_EQ(TkMiseAJour::CheminDans(info, QStringLiteral("/d/MiseAJour")), QString::fromUtf8(c.Attendu)) << c.Fichier;
    }
    const QString dossier = NouveauDossier();
    // The address is a well-formed https one, so the refusal must come from the name, and the
    // message repeats that name for the user.
    for (const QString& nom : {QStringLiteral(".."), QStringLiteral(":Adat")}) {
        TkInfoVersion info;
        info.Fichier = nom;
        info.Adresse = QStringLiteral("https://editeur.exemple/ledra/") + nom;
        QString erreur;
        EXPECT_TRUE(TkMiseAJour::Faire(info, dossier, nullptr, erreur).isEmpty());
        EXPECT_EQ(erreur, QStringLiteral("Le nom de fichier annoncé n'est pas admis : ") + nom);
    }
}

TEST_F(MiseAJour, LectureRefuseeOuEnEchec) {
    TkFauxServeur serveur;
    serveur.Repondre("GET", "/ledra/version.json", TkReponseFausse(404, "absent"));
    const QString manquant = NouveauDossier() + QStringLiteral("/version.json");
    // Each failure has its own message: an HTTP status, a missing local file, an address in plain
    // http, and a host under .invalid, which is reported as no address being configured.
    const struct {
        QString Adresse;
        QString Erreur;
    } cas[] = {
        {serveur.Url("/ledra/version.json"), QStringLiteral("Le site répond 404.")},
        {manquant, QStringLiteral("Fichier introuvable : ") + manquant},
        // Refused before any connection: that host would only time out.
        {QStringLiteral("http://192.0.2.1:9/ledra/version.json"),
         QStringLiteral("Adresse refusée : l'annonce des mises à jour ne se lit qu'en https (http://192.0.2.1:9/ledra/version.json).")},
        {QStringLiteral("https://editeur.invalid/ledra/version.json"), QStringLiteral("Aucune adresse de mise à jour n'est configurée.")},
    };
    for (const auto& c : cas) {
        TkInfoVersion info;
        QString erreur;
        EXPECT_FALSE(TkMiseAJour::Lire(c.Adresse, info, erreur));
        EXPECT_EQ(erreur, c.Erreur);
    }
}

TEST_F(MiseAJour, VerificationEnArrierePlan) {
    TkFauxServeur serveur;
    TkReponseFausse annonce(200, Annonce(",\"fichier\":\"ledra.run\""));
    annonce.DelaiMs = 300;  // long enough for the calls made while it runs
    serveur.Router("GET", "/ledra/version.json", [annonce](const TkRequeteRecue&) { return annonce; });

    // The spaces around the address are there on purpose: Adresse must give it back trimmed.
    // Nothing counts as available until a check has succeeded.
    TkMiseAJour::Demarrer(QStringLiteral("  ") + serveur.Url("/ledra/version.json") + QStringLiteral(" "));
    EXPECT_EQ(TkMiseAJour::Adresse(), serveur.Url("/ledra/version.json"));
    EXPECT_FALSE(TkMiseAJour::Disponible());
    int premier = 0, second = 0;
    TkInfoVersion recue;
    // The second call arrives while the first check is still waiting for its delayed answer. It
    // starts no new request but takes over the callback, so the first caller is never told and the
    // second is told once.
    TkMiseAJour::VerifierEnLigne([&](const TkInfoVersion&, const QString&) { ++premier; }, false);
    TkMiseAJour::VerifierEnLigne(
        [&](const TkInfoVersion& AInfo, const QString& AErreur) {
            ++second;
            recue = AInfo;
            EXPECT_TRUE(AErreur.isEmpty());
        },
        false);
    ASSERT_TRUE(TraiterJusquA([&] { return second > 0; }));
    // The condition can never hold, so this simply lets events run for 200 ms. A late or repeated
    // callback would show up in the counts that follow.
    TraiterJusquA([] { return false; }, 200);
    EXPECT_EQ(premier, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(recue.Version, QStringLiteral("1.2.0"));
    EXPECT_TRUE(TkMiseAJour::Disponible());
    EXPECT_EQ(TkMiseAJour::Derniere().Adresse, serveur.Url("/ledra/ledra.run"));
    EXPECT_EQ(serveur.Nombre("GET", "/ledra/version.json"), 1);

    // Completed and not forced: answered at once from the last result.
    int troisieme = 0;
    // Adding the bool makes the count 1 only if the callback ran and was given a newer version. It
    // is checked before any event is processed, so the callback must run inside the call itself.
    TkMiseAJour::VerifierEnLigne([&](const TkInfoVersion& AInfo, const QString&) { troisieme += AInfo.PlusRecente(); }, false);
    EXPECT_EQ(troisieme, 1);
    // Leaves time for a request made behind the immediate answer to reach the server, where the
    // count must still be 1.
    TraiterJusquA([] { return false; }, 100);
    EXPECT_EQ(serveur.Nombre("GET", "/ledra/version.json"), 1);

    // A failed check leaves nothing available.
    serveur.Repondre("GET", "/ledra/version.json", TkReponseFausse(500, "panne"));
    QString erreur;
    // Passing true forces a fresh request although a result is already held; the earlier success
    // must not survive the error 500.
    TkMiseAJour::VerifierEnLigne([&](const TkInfoVersion&, const QString& AErreur) { erreur = AErreur; }, true);
    ASSERT_TRUE(TraiterJusquA([&] { return !erreur.isEmpty(); }));
    EXPECT_EQ(erreur, QStringLiteral("Le site répond 500."));
    EXPECT_FALSE(TkMiseAJour::Disponible());
}

TEST_F(MiseAJour, TelechargementEtTaille) {
    const std::string corps(5000, 'z');
    TkFauxServeur serveur;
    serveur.Router("GET", "/ledra/ledra.run",
                   [corps](const TkRequeteRecue&) { return TkReponseFausse(200, corps, "application/octet-stream"); });
    serveur.Router("GET", "/ledra/absent.run", [](const TkRequeteRecue&) { return TkReponseFausse(404, "non"); });
    // The body is 5000 octets long. An announced 5000 matches; zero, no member or an unreadable
    // text means no size is known and the check is skipped. With 4999 the answer goes over the
    // limit and is cut off, and with 5001 it ends one octet short and is called incomplete.
    const struct {
        const char* Fichier;
        const char* Octets;  // the member as it stands in the feed
        const char* Erreur;
    } cas[] = {
        {"ledra.run", ",\"octets\":5000", ""},
        {"ledra.run", ",\"octets\":0", ""},
        {"ledra.run", "", ""},
        {"ledra.run", ",\"octets\":\"beaucoup\"", ""},
        {"ledra.run", ",\"octets\":4999", "La réponse dépasse la taille admise"},
        {"ledra.run", ",\"octets\":5001", "Le fichier reçu n'a pas la taille annoncée : il est incomplet."},
        {"absent.run", "", "Le site répond 404."},
    };
    for (const auto& c : cas) {
        TkInfoVersion info;
        QString erreur;
        // The announced fingerprint "AB" does not match the body, and the download still succeeds:
        // Faire does not judge the content, it writes the fingerprint beside the file for Examiner
        // to use later.
        ASSERT_TRUE(TkMiseAJour::Analyser(QByteArray::fromStdString(Annonce(",\"fichier\":\"" + std::string(c.Fichier) +
                                                                            "\",\"sha256\":\"AB\"" + c.Octets)),
                                          serveur.Url("/ledra/version.json"), info, erreur));
        // The test does not create this subfolder, so Faire has to make it before it can write
        // there.
        const QString dossier = NouveauDossier() + QStringLiteral("/MiseAJour");
        const QString chemin = TkMiseAJour::Faire(info, dossier, nullptr, erreur);
        const QString attendu = QDir(dossier).filePath(QString::fromUtf8(c.Fichier));
        // The working file must be gone in both outcomes, renamed or removed, so a partial
        // download is never left behind.
        EXPECT_FALSE(QFile::exists(attendu + QStringLiteral(".partiel"))) << c.Octets;
        if (*c.Erreur) {
            EXPECT_TRUE(chemin.isEmpty());
            EXPECT_TRUE(erreur.startsWith(QString::fromUtf8(c.Erreur))) << erreur.toStdString();
            EXPECT_FALSE(QFile::exists(attendu));
        } else {
            EXPECT_EQ(chemin, attendu);
            EXPECT_TRUE(erreur.isEmpty()) << erreur.toStdString();
            EXPECT_EQ(LireOctets(chemin), QByteArray::fromStdString(corps));
            // The side file holds the fingerprint from the feed, lower-cased and ended by CRLF,
            // not one computed from the octets received.
            EXPECT_EQ(LireOctets(chemin + QStringLiteral(".sha256")), QByteArray("ab\r\n"));
        }
    }

    // An address in plain http to another host is refused before any connection.
    TkInfoVersion info;
    info.Fichier = QStringLiteral("x.run");
    info.Adresse = QStringLiteral("http://192.0.2.1:9/x.run");
    QString erreur;
    EXPECT_TRUE(TkMiseAJour::Faire(info, NouveauDossier(), nullptr, erreur).isEmpty());
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("Adresse refusée"))) << erreur.toStdString();
}

TEST_F(MiseAJour, ProgresSurLeFilPrincipalEtFinEnDernier) {
    const std::string corps(1'000'000, 'q');
    TkFauxServeur serveur;
    serveur.Router("GET", "/ledra/ledra.run",
                   [corps](const TkRequeteRecue&) { return TkReponseFausse(200, corps, "application/octet-stream"); });
    TkInfoVersion info;
    QString erreur;
    ASSERT_TRUE(TkMiseAJour::Analyser(Annonce(",\"fichier\":\"ledra.run\"").c_str(), serveur.Url("/ledra/version.json"), info,
                                      erreur));
    std::vector<std::pair<qint64, qint64>> progres;
    // finApresProgres turns false if a progress report arrives once the end has been told. A
    // window that closes on the end callback relies on that order.
    bool fini = false, finApresProgres = true;
    // An empty text means success, so the starting value must be something else, or a callback
    // that gave no text could not be told from one that succeeded.
    QString fin = QStringLiteral("(aucune)");
    TkMiseAJour::Telecharger(
        info, NouveauDossier(),
        [&](qint64 AFait, qint64 ATotal) {
            finApresProgres = finApresProgres && !fini;
            progres.push_back({AFait, ATotal});
        },
        [&](const QString& AErreur) {
            fini = true;
            fin = AErreur;
        });
    ASSERT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_TRUE(fin.isEmpty()) << fin.toStdString();
    EXPECT_TRUE(finApresProgres);
    ASSERT_FALSE(progres.empty());
    EXPECT_EQ(progres.back(), std::make_pair(qint64(1'000'000), qint64(1'000'000)));
    // Reports are spaced by at least 0x40000 (262144) octets, except the last, which tells the end
    // whatever remains. After a first report at any point, three more steps make 786432 and a
    // fourth would pass 1,000,000, so with the final one there are at most five.
    for (size_t i = 1; i + 1 < progres.size(); ++i) EXPECT_GE(progres[i].first - progres[i - 1].first, 0x40000) << i;
    EXPECT_LE(progres.size(), 5u);

    // Without an announced length every block is told.
    TkServeurFlux flux({{"abc", "def", "ghi"}, 50, false, false});
    info.Adresse = flux.Url("/ledra/ledra.run");
    progres.clear();
    const QString chemin = TkMiseAJour::Faire(info, NouveauDossier(), [&](qint64 AFait, qint64 ATotal) { progres.push_back({AFait, ATotal}); },
                                              erreur);
    ASSERT_FALSE(chemin.isEmpty()) << erreur.toStdString();
    // The three pieces are sent 50 ms apart and are smaller than the usual step, so the spacing
    // rule must not apply here. The last count is 3 x 3 = 9, and a total of zero or less means the
    // length is unknown.
    ASSERT_EQ(progres.size(), 3u);
    EXPECT_EQ(progres.back().first, 9);
    EXPECT_LE(progres.back().second, 0);
}

TEST_F(MiseAJour, UnCorpsLentPasseUnCorpsMuetCoupe) {
    // The limit has to lie between the 300 ms gap and the 1.5 s total of the slow body. Outside
    // that range the test could not tell a limit on silence from a limit on the whole download.
    TkMiseAJour::PoserDelaiInactivite(700);
    TkInfoVersion info;
    info.Fichier = QStringLiteral("ledra.run");
    QString erreur;
    {
        // Six pieces 300 ms apart: 1.5 s in all, never 700 ms silent.
        TkServeurFlux lent({{"a", "b", "c", "d", "e", "f"}, 300, true, false});
        info.Adresse = lent.Url("/ledra.run");
        const QString chemin = TkMiseAJour::Faire(info, NouveauDossier(), nullptr, erreur);
        ASSERT_FALSE(chemin.isEmpty()) << erreur.toStdString();
        EXPECT_EQ(LireOctets(chemin), QByteArray("abcdef"));
    }
    {
        // One piece arrives and then nothing more, so the wait must end with the timeout message
        // and no installer under its final name.
        TkServeurFlux muet({{"debut"}, 0, true, true});
        info.Adresse = muet.Url("/ledra.run");
        const QString dossier = NouveauDossier();
        EXPECT_TRUE(TkMiseAJour::Faire(info, dossier, nullptr, erreur).isEmpty());
        EXPECT_TRUE(erreur.startsWith(QStringLiteral("Délai d'attente dépassé"))) << erreur.toStdString();
        EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/ledra.run")));
    }
}

TEST_F(MiseAJour, VerdictSurLInstallateur) {
    const QByteArray octets = QByteArrayLiteral("#!/bin/sh\necho installateur\n");
    const QString bon = Sha256Hex(octets);
    // The signature covers the version together with the octets. That is why the same file and
    // signature are refused further down when the feed announces 1.3.0.
    const QString signature = Signataire.Signer(octets, QStringLiteral("1.2.0"));
    TkFauxSignataire autre;
    const QString dossier = NouveauDossier();
    const QString chemin = dossier + QStringLiteral("/ledra.run");
    EcrireOctets(chemin, octets);

    // Pret needs both a matching fingerprint and a recognised signature, and the message reports
    // the two findings side by side, so one failure does not hide the other. Letter case in the
    // fingerprint and spaces around the version do not matter. When the feed gives no fingerprint,
    // the first word of the side file takes its place.
    const struct {
        const char* Cas;
        QString Sha256, Version, Signature, Fiche;  // Fiche: the side file's content
        // nullopt means the fixture's key is used, while a present but empty value means that the
        // program has no key at all.
        std::optional<QByteArray> Cle;
        bool Pret;
        QString Message;
    } cas[] = {
        {"bon", bon, "1.2.0", signature, "", std::nullopt, true, "empreinte vérifiée, signé par Orv Verizuzezozo"},
        {"majuscules", bon.toUpper(), "1.2.0", signature, "", std::nullopt, true, "empreinte vérifiée, signé par Orv Verizuzezozo"},
        {"fiche", "", " 1.2.0 ", signature, bon + "  ledra.run\n", std::nullopt, true, "empreinte vérifiée, signé par Orv Verizuzezozo"},
        {"empreinte fausse", QString(64, QLatin1Char('0')), "1.2.0", signature, "", std::nullopt, false,
         "EMPREINTE DIFFÉRENTE de celle annoncée : fichier à refaire, signé par Orv Verizuzezozo"},
        {"sans empreinte", "", "1.2.0", signature, "", std::nullopt, false,
         "empreinte inconnue : téléchargez-le depuis cet écran, signé par Orv Verizuzezozo"},
        {"sans signature", bon, "1.2.0", "", "", std::nullopt, false, "empreinte vérifiée, NON SIGNÉ : refusé"},
        {"autre clé", bon, "1.2.0", autre.Signer(octets, "1.2.0"), "", std::nullopt, false,
         "empreinte vérifiée, SIGNATURE NON RECONNUE : refusé"},
        {"autre version", bon, "1.3.0", signature, "", std::nullopt, false, "empreinte vérifiée, SIGNATURE NON RECONNUE : refusé"},
        {"signature illisible", bon, "1.2.0", "%%%", "", std::nullopt, false, "empreinte vérifiée, SIGNATURE NON RECONNUE : refusé"},
        {"sans clé", bon, "1.2.0", signature, "", QByteArray(), false,
         "empreinte vérifiée, aucune clé de vérification dans ce programme : refusé"},
    };
    for (const auto& c : cas) {
        // A side file left by an earlier row would supply the fingerprint that the "sans
        // empreinte" row needs to be missing.
        QFile::remove(chemin + QStringLiteral(".sha256"));
        if (!c.Fiche.isEmpty()) EcrireOctets(chemin + QStringLiteral(".sha256"), c.Fiche.toUtf8());
        TkMiseAJour::PoserCle(c.Cle ? c.Cle : Signataire.ClePublique());
        TkInfoVersion annonce;
        annonce.Version = c.Version;
        annonce.Sha256 = c.Sha256;
        annonce.Signature = c.Signature;
        const TkEtatFichier e = TkMiseAJour::Examiner(chemin, annonce);
        EXPECT_EQ(e.Pret, c.Pret) << c.Cas;
        EXPECT_EQ(e.Message, c.Message) << c.Cas;
        // Empreinte is computed from the file itself, so it stays the same even when the announced
        // value is wrong or absent.
        EXPECT_EQ(e.Empreinte, bon) << c.Cas;
        EXPECT_EQ(e.Octets, octets.size());
    }
    TkInfoVersion annonce;
    annonce.Sha256 = bon;
    // A missing file gets its own message, ahead of any talk of fingerprint or signature.
    const TkEtatFichier absent = TkMiseAJour::Examiner(dossier + QStringLiteral("/autre.run"), annonce);
    EXPECT_FALSE(absent.Existe || absent.Pret);
    EXPECT_EQ(absent.Message, QStringLiteral("Le fichier n'est pas là."));
}

TEST_F(MiseAJour, LancementDirectSansShell) {
    std::vector<std::pair<QString, QStringList>> lances;
    bool accepte = true;
    // Stands in for the system call that starts a program: it records what it was asked and
    // answers with accepte, so nothing is really run.
    PoserLanceur([&](const QString& AProgramme, const QStringList& AArguments) {
        lances.push_back({AProgramme, AArguments});
        return accepte;
    });
    const QString chemin = NouveauDossier() + QStringLiteral("/ledra.run");
    EcrireOctets(chemin, "binaire");
    // The file starts readable by others and not executable, so the check below sees both changes:
    // the owner gains execution and others lose reading.
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QString erreur;
    ASSERT_TRUE(TkMiseAJour::Lancer(chemin, erreur));
    ASSERT_EQ(lances.size(), 1u);
    EXPECT_EQ(lances[0].first, chemin);
    // The path travels as the program itself with no arguments, so spaces or special characters in
    // it are not interpreted by a shell.
    EXPECT_TRUE(lances[0].second.isEmpty());
    // The mask keeps Qt's owner, group and others digits and leaves out the 0x0700 digit, which
    // describes the current user and would repeat the owner's rights.
    EXPECT_EQ(QFileInfo(chemin).permissions() & 0x7077,  // owner, group, others
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    accepte = false;
    EXPECT_FALSE(TkMiseAJour::Lancer(chemin, erreur));
    EXPECT_EQ(erreur, QStringLiteral("Le système a refusé le lancement de ledra.run."));
    // The missing file is caught before the launcher is reached: the count stays at two, one
    // accepted launch and one refused.
    EXPECT_FALSE(TkMiseAJour::Lancer(chemin + QStringLiteral("x"), erreur));
    EXPECT_EQ(erreur, QStringLiteral("Fichier introuvable : ") + chemin + QStringLiteral("x"));
    EXPECT_EQ(lances.size(), 2u);
}

// A local feed file (offline use): its installer is read beside it and verified the same way.
TEST_F(MiseAJour, AnnonceLocale) {
    const QString dossier = NouveauDossier();
    const QByteArray octets = QByteArrayLiteral("installateur local");
    EcrireOctets(dossier + QStringLiteral("/ledra.run"), octets);
    // The feed begins with a UTF-8 byte order mark, as some editors write one, and the reader must
    // accept it. The signature is made for 1.2.0 because that is the version Annonce puts in the
    // feed.
    EcrireOctets(dossier + QStringLiteral("/version.json"),
                 "\xEF\xBB\xBF" + QByteArray::fromStdString(Annonce(",\"fichier\":\"ledra.run\",\"sha256\":\"" +
                                                                    Sha256Hex(octets).toStdString() + "\",\"signature\":\"" +
                                                                    Signataire.Signer(octets, "1.2.0").toStdString() + "\"")));
    TkInfoVersion info;
    QString erreur;
    ASSERT_TRUE(TkMiseAJour::Lire(dossier + QStringLiteral("/version.json"), info, erreur)) << erreur.toStdString();
    EXPECT_EQ(info.Adresse, dossier + QStringLiteral("/ledra.run"));
    // The source is a path on disk here, so Faire copies the installer into the subfolder instead
    // of fetching it, and Examiner then judges the copy.
    const QString chemin = TkMiseAJour::Faire(info, dossier + QStringLiteral("/MiseAJour"), nullptr, erreur);
    ASSERT_FALSE(chemin.isEmpty()) << erreur.toStdString();
    EXPECT_TRUE(TkMiseAJour::Examiner(chemin, info).Pret);
}
