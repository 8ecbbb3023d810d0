/*
 * Drives the HTTP client against servers run by the tests themselves: TkFauxServeur gives prepared
 * answers and keeps the requests it got, TkPairMalveillant misbehaves in a chosen way. A test
 * prepares the answers, makes the call, then checks both what the client returned or threw and
 * what reached the server. Failures are recognised by the opening words of the EkHttp message. The
 * trusted certificate and a thread's stop flag are set outside the client object, so the tests
 * that set them also clear them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FauxServeur.h"
#include "Hote.Http.h"
#include "OutilsTests.h"
#include "PairMalveillant.h"

namespace {

// Ordinary calls get room even on a loaded machine; the misbehaving peers
// meet short time-outs.
TkClientHttp ClientPresse() {
    TkClientHttp c;
    c.DelaiConnexion = 10000;
    c.DelaiReponse = 10000;
    c.DelaiTotal = 30000;
    // ClientImpatient keeps this bound as well; the two oversized answers of
    // PairsQuiSeConduisentMal must go past it.
    c.TailleMax = 1024 * 1024;
    return c;
}

TkClientHttp ClientImpatient() {
    TkClientHttp c = ClientPresse();
    c.DelaiConnexion = 1000;
    c.DelaiReponse = 2000;
    c.DelaiTotal = 5000;
    return c;
}

class CertificatDeConfiance : public ::testing::Test {
protected:
    // The certificate is set by a free function and holds for clients made afterwards. Emptying it
    // here, which also happens when an assertion stops the test, keeps it from the next test.
    void TearDown() override { PoserCertificatDeConfiance(QByteArray()); }
};

}  // namespace

TEST(Http, MethodesEntetesEtCorpsArriventTelsQuels) {
    TkFauxServeur serveur;
    serveur.Repondre("GET", "/a", {200, "{\"ok\":1}"});
    serveur.Repondre("POST", "/b", {201, "cree"});
    serveur.Repondre("PATCH", "/c", {204});
    TkClientHttp c = ClientPresse();
    c.AgentUtilisateur = "Orv Ledra/essai";

    const TkReponseHttp a = c.Get(serveur.Url("/a?x=1&y=%C3%A9"), {{"Accept", "application/json"}, {"X-Un", "1"}});
    EXPECT_EQ(a.Statut, 200);
    EXPECT_EQ(a.Corps, "{\"ok\":1}");
    // No type was given with the prepared answer, so this one comes from the fake server. The name
    // is asked for in lower case.
    EXPECT_EQ(a.Entete("content-type"), "application/json");
    // The length is given because the first byte is a NUL, at which a plain C string would end.
    // The body must arrive with all five bytes.
    const QByteArray binaire("\x00\x01\xff\r\n", 5);
    EXPECT_EQ(c.Post(serveur.Url("/b"), binaire, {{"Content-Type", "application/octet-stream"}}).Statut, 201);
    const TkReponseHttp vide = c.Patch(serveur.Url("/c"), "{}", {{"Content-Type", "application/json"}});
    EXPECT_EQ(vide.Statut, 204);
    EXPECT_TRUE(vide.Corps.isEmpty());

    const auto requetes = serveur.Requetes();
    // A failed size check has to stop the test here, since the lines below index the list.
    ASSERT_EQ(requetes.size(), 3u);
    EXPECT_EQ(requetes[0].Methode, "GET");
    // The query reaches the server still percent-encoded: the client neither decodes nor encodes
    // it a second time.
    EXPECT_EQ(requetes[0].Requete, "x=1&y=%C3%A9");
    EXPECT_EQ(requetes[0].Entete("Accept"), "application/json");
    EXPECT_EQ(requetes[0].Entete("X-Un"), "1");
    EXPECT_EQ(requetes[0].Entete("User-Agent"), "Orv Ledra/essai");
    EXPECT_EQ(requetes[1].Methode, "POST");
    EXPECT_EQ(requetes[1].Corps, binaire.toStdString());
    EXPECT_EQ(requetes[1].Entete("Content-Type"), "application/octet-stream");
    EXPECT_EQ(requetes[2].Methode, "PATCH");
    EXPECT_EQ(requetes[2].Corps, "{}");
}

TEST(Http, PostSansTypeNeDevineRien) {
    TkFauxServeur serveur;
    serveur.Repondre("POST", "/b", {200});
    ClientPresse().Post(serveur.Url("/b"), "a=1");
    // A header that was not sent reads as an empty text. The client must add no type of its own,
    // even for a body that looks like a form, and no Expect.
    EXPECT_EQ(serveur.Requetes().at(0).Entete("Content-Type"), "");
    EXPECT_EQ(serveur.Requetes().at(0).Entete("Expect"), "");
}

TEST(Http, EncodagePourcent) {
    const struct {
        const char* Texte;
        const char* Attendu;
    } cas[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d+e/f?", "a%20b%26c%3Dd%2Be%2Ff%3F"},
        {"é€", "%C3%A9%E2%82%AC"},
        {"\xF0\x9D\x84\x9E", "%F0%9D%84%9E"},
        {"%\n", "%25%0A"},
    };
    // The escapes are made from the UTF-8 bytes, in upper-case hexadecimal: é gives two, € three,
    // and the last sign, which a QString holds as two UTF-16 units, four.
    for (const auto& c : cas) EXPECT_EQ(EncoderPourcent(QString::fromUtf8(c.Texte)), QByteArray(c.Attendu)) << c.Texte;
    // A space becomes %20 and not "+", and an empty value keeps its name and its "=".
    EXPECT_EQ(CorpsFormulaire({{"grant_type", "client_credentials"}, {"client_id", "a b"}, {"vide", ""}}),
              "grant_type=client_credentials&client_id=a%20b&vide=");
}

TEST(Http, MultipartMemesOctetsEtPartiesLues) {
    TkFauxServeur serveur;
    serveur.Repondre("POST", "/depot", {200});
    serveur.Repondre("POST", "/depot", {200});
    TkCorpsMultipart corps;
    corps.AjouterChamp("reference", "F-2026-001");
    const QByteArray pdf("%PDF-1.7\r\n\x00\xff binaire", 20);
    corps.AjouterFichier("fichier", QStringLiteral("facture é.pdf"), "application/pdf", pdf);
    // A body keeps its boundary for life, so asking for the bytes again gives the same ones and
    // they still match TypeContenu; another body has another boundary.
    EXPECT_EQ(corps.Octets(), corps.Octets());
    EXPECT_NE(TkCorpsMultipart().Frontiere(), corps.Frontiere());
    const TkClientHttp c = ClientPresse();
    // The same body goes out twice, as in a second attempt, and the server must read the same file
    // content both times.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(c.Post(serveur.Url("/depot"), corps.Octets(), {{"Content-Type", corps.TypeContenu()}}).Statut, 200);

    const auto requetes = serveur.Requetes();
    ASSERT_EQ(requetes.size(), 2u);
    ASSERT_EQ(requetes[0].Parties.size(), 2u);
    EXPECT_EQ(requetes[0].Parties[0].Nom, "reference");
    EXPECT_EQ(requetes[0].Parties[0].Contenu, "F-2026-001");
    EXPECT_EQ(requetes[0].Parties[1].Nom, "fichier");
    EXPECT_EQ(requetes[0].Parties[1].NomFichier, "facture é.pdf");
    EXPECT_EQ(requetes[0].Parties[1].TypeContenu, "application/pdf");
    EXPECT_EQ(requetes[0].Parties[1].Contenu, pdf.toStdString());
    EXPECT_EQ(requetes[1].Parties[1].Contenu, pdf.toStdString());
}

TEST(Http, EnteteAvecCaractereDeControleRefuseAvantToutEnvoi) {
    TkFauxServeur serveur;
    // A line break would start a new header and a colon in a name would move its end. The NUL case
    // gives its length, 10, so that the bytes after the NUL are part of the value.
    const TkEntetesHttp cas[] = {
        {{"Authorization", "Bearer ACC\r\nX-Injecte: oui"}},
        {{"Authorization", QByteArray("Bearer A\0B", 10)}},
        {{"X-Note", "a\tb"}},
        {{"X-Bad\nName", "v"}},
        {{"X:Deux", "v"}},
    };
    for (const TkEntetesHttp& entetes : cas)
        EXPECT_TRUE(ErreurLevee<EkHttp>([&] { ClientPresse().Get(serveur.Url("/x"), entetes); }).startsWith(QStringLiteral("En-tête refusé")));
    // The message alone would not prove that the refusal comes first; an empty request list does.
    EXPECT_TRUE(serveur.Requetes().empty());
    // A lost answer after the connection stood says that the request may have left.
    TkReponseFausse coupee(201, R"({"id":1})");
    coupee.Couper = true;
    serveur.Repondre("POST", "/depot", coupee);
    try {
        ClientPresse().Post(serveur.Url("/depot"), "x");
        ADD_FAILURE() << "pas d'erreur";
    } catch (const EkHttp& e) {
        // Parti lets the caller tell a request that may have been carried out from one that never
        // left, which matters before a POST is sent again.
        EXPECT_TRUE(e.Parti) << e.Message().toStdString();
    }
}

TEST(Http, DesEnTetesQuiArriventSontDeLActivite) {
    TkPairMalveillant pair(TkConduite::EntetesLents);
    TkClientHttp c = ClientPresse();
    // This delay bounds the silence and not the whole wait for the answer: headers that keep
    // coming must not use it up, and only DelaiTotal limits the sum.
    c.DelaiReponse = 1000;
    c.DelaiTotal = 20000;
    const TkReponseHttp r = c.Get(pair.Racine() + QStringLiteral("/lent"));
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Corps, "{}");
    EXPECT_EQ(r.Entete("X-Lent-4"), "oui");
}

// The requests of a work given up end as soon as it is, the one under way
// as those it would make next; another thread's go on.
TEST(Http, UnFilArreteNeDemandePlusRien) {
    // Declared before the server, so that they outlive it: its handler refers to both.
    std::atomic<bool> recue{false}, liberee{false};
    TkFauxServeur serveur;
    serveur.Router("GET", "/lent", [&](const TkRequeteRecue&) {
        // Tells the main thread that the request is under way, so that the stop falls in the
        // middle of the transfer and not before it.
        recue = true;
        while (!liberee) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(200, "{}");
    });
    serveur.Repondre("GET", "/suivant", {200, "{}"});
    std::atomic<bool> arret{false};
    QString enCours, suivant;
    std::thread fil([&] {
        // The flag belongs to the thread that sets it, hence the call from inside. The thread
        // keeps a pointer to it, which is taken back before the thread ends.
        PoserArretDuFil(&arret);
        enCours = ErreurLevee<EkHttp>([&] { ClientPresse().Get(serveur.Url("/lent")); });
        suivant = ErreurLevee<EkHttp>([&] { ClientPresse().Get(serveur.Url("/suivant")); });
        PoserArretDuFil(nullptr);
    });
    while (!recue) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    arret = true;
    fil.join();
    // The handler is released only after the join: the thread can have ended only because of the
    // stop, as no answer had been given yet.
    liberee = true;
    EXPECT_TRUE(enCours.startsWith(QStringLiteral("Transfert interrompu"))) << enCours.toStdString();
    EXPECT_TRUE(suivant.startsWith(QStringLiteral("Transfert interrompu"))) << suivant.toStdString();
    // This thread set no flag, so the same address still answers it.
    EXPECT_EQ(ClientPresse().Get(serveur.Url("/suivant")).Statut, 200);
}

TEST(Http, AdressesRefuseesAvantToutContact) {
    const struct {
        const char* Url;
        const char* Debut;
    } cas[] = {
        {"http://api.plateforme.invalid/v1", "Adresse refusée"},
        {"http://10.0.0.1/", "Adresse refusée"},
        {"ftp://127.0.0.1/x", "Adresse invalide"},
        {"file:///etc/passwd", "Adresse invalide"},
        {"pas une adresse", "Adresse invalide"},
    };
    // The refusal is our own sentence: nothing was resolved nor connected.
    for (const auto& c : cas)
        EXPECT_TRUE(ErreurLevee<EkHttp>([&] { ClientPresse().Get(QString::fromUtf8(c.Url)); }).startsWith(QString::fromUtf8(c.Debut)))
            << c.Url;
    EXPECT_TRUE(EstAdresseLocale(QStringLiteral("http://[::1]:8080/")));
    EXPECT_TRUE(EstAdresseLocale(QStringLiteral("http://localhost/")));
    EXPECT_FALSE(EstAdresseLocale(QStringLiteral("http://127.0.0.1.nip.invalid/")));
}

TEST(Http, ConnexionRefusee) {
    int port = 0;
    {
        TkFauxServeur ferme;
        // The port was just in use by a server that is closed at the end of this block, so nobody
        // should be listening on it when the client calls.
        port = ferme.Port();
    }
    const QString m = ErreurLevee<EkHttp>([&] { ClientPresse().Get(QStringLiteral("http://127.0.0.1:%1/").arg(port)); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Connexion refusée ("))) << m.toStdString();
}

TEST_F(CertificatDeConfiance, HttpsAccepteSeulementLeCertificatDeConfiance) {
    TkFauxServeur serveur(true);
    serveur.Repondre("GET", "/s", {200, "sur"});
    serveur.Repondre("GET", "/s", {200, "sur"});
    ASSERT_TRUE(serveur.Racine().startsWith(QStringLiteral("https://")));

    // First no trusted certificate at all, then a valid one that is not the server's: both must
    // fail.
    for (const QByteArray& autre : {QByteArray(), QByteArray::fromStdString(GenererCertificat().CertificatPem)}) {
        PoserCertificatDeConfiance(autre);
        const QString m = ErreurLevee<EkHttp>([&] { ClientPresse().Get(serveur.Url("/s")); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Certificat refusé"))) << m.toStdString();
    }
    // The refusal comes during the handshake, before any request is sent, so the prepared answers
    // are still there for the accepted call below.
    EXPECT_EQ(serveur.Requetes().size(), 0u);

    PoserCertificatDeConfiance(serveur.CertificatPem());
    EXPECT_EQ(ClientPresse().Get(serveur.Url("/s")).Corps, "sur");
}

TEST_F(CertificatDeConfiance, RedirectionsSuiviesSeulementVersHttpsMemeHote) {
    TkFauxServeur serveur(true);
    TkFauxServeur clair;
    PoserCertificatDeConfiance(serveur.CertificatPem());
    const std::string port = std::to_string(serveur.Port());
    const auto aller = [](int AStatut, const std::string& ALieu) {
        TkReponseFausse r(AStatut);
        r.Entetes = {{"Location", ALieu}};
        return r;
    };
    serveur.Router("GET", "/fin", [](const TkRequeteRecue&) { return TkReponseFausse(200, "arrivé"); });
    // Sends the body back behind "POST:", so that the answer shows whether the method and the body
    // survived the redirect.
    serveur.Router("POST", "/fin", [](const TkRequeteRecue& R) { return TkReponseFausse(200, "POST:" + R.Corps); });

    // Same host, https, relative or absolute: followed.
    serveur.Repondre("GET", "/r", aller(302, "/fin"));
    EXPECT_EQ(ClientPresse().Get(serveur.Url("/r")).Corps, "arrivé");
    serveur.Repondre("GET", "/r", aller(301, "https://127.0.0.1:" + port + "/fin"));
    EXPECT_EQ(ClientPresse().Get(serveur.Url("/r")).Corps, "arrivé");

    // Another host name, another port, or plain http: the 3xx comes back as it is.
    const std::string ailleurs[] = {"https://localhost:" + port + "/fin", "https://127.0.0.1:1/fin",
                                    clair.Racine().toStdString() + "/fin"};
    for (const std::string& lieu : ailleurs) {
        serveur.Repondre("GET", "/r", aller(302, lieu));
        EXPECT_EQ(ClientPresse().Get(serveur.Url("/r")).Statut, 302) << lieu;
    }
    // The status alone could hide a contact; the plain server must not have been called at all.
    EXPECT_EQ(clair.Requetes().size(), 0u);

    // 303 continues as GET without the body; 307 keeps the method and the body.
    serveur.Repondre("POST", "/p", aller(303, "/fin"));
    EXPECT_EQ(ClientPresse().Post(serveur.Url("/p"), "corps").Corps, "arrivé");
    serveur.Repondre("POST", "/p", aller(307, "/fin"));
    EXPECT_EQ(ClientPresse().Post(serveur.Url("/p"), "corps").Corps, "POST:corps");

    // At most three redirects.
    serveur.Router("GET", "/boucle", [&](const TkRequeteRecue&) { return aller(302, "/boucle"); });
    serveur.Oublier();
    EXPECT_EQ(ClientPresse().Get(serveur.Url("/boucle")).Statut, 302);
    // The first request and three redirects followed make four; the fourth 302 is handed back to
    // the caller as it is, without an error.
    EXPECT_EQ(serveur.Nombre("GET", "/boucle"), 4);
}

TEST(Http, PairsQuiSeConduisentMal) {
    const struct {
        TkConduite Conduite;
        const char* Debut;
    } cas[] = {
        {TkConduite::Muet, "Délai d'attente dépassé"},
        {TkConduite::EntetesPuisSilence, "Délai d'attente dépassé"},
        {TkConduite::GoutteAGoutte, "Délai d'attente dépassé"},
        {TkConduite::CoupeEnCours, "Connexion interrompue"},
        {TkConduite::Charabia, "Réponse illisible"},
        {TkConduite::CorpsEnorme, "La réponse dépasse la taille admise"},
        {TkConduite::LongueurEnorme, "La réponse dépasse la taille admise"},
        {TkConduite::FileSaturee, "Délai d'attente dépassé"},
    };
    for (const auto& c : cas) {
        // A fresh peer for each case, so that a connection left hanging by one cannot disturb the
        // next.
        TkPairMalveillant pair(c.Conduite);
        // The impatient client keeps the silent and trickling peers from holding the test for
        // long: 5 seconds at most in all for a call.
        const QString m = ErreurLevee<EkHttp>([&] { ClientImpatient().Post(pair.Racine() + QStringLiteral("/jeton"), "a=1"); });
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.Debut))) << static_cast<int>(c.Conduite) << " " << m.toStdString();
    }
}
