/*
 * Exercises the consent wait over real loopback sockets, with the test playing the browser and a
 * local fake server playing the token service. A wait is built from a request, then started, which
 * gives it a listening port and a page address. It is next fed raw HTTP requests carrying the
 * state found in that address, and once it holds a code, Conclure trades it for tokens. The
 * fixture owns the fakes and the list of launched programs, and its SetUp installs process-wide
 * settings that TearDown must undo before the next test. The last tests cover sockets seen through
 * Linux's /proc, the choice of ports and token revocation.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "FauxJetons.h"
#include "FauxServeur.h"
#include "Hote.Systeme.h"
#include "Orv.FE.Autorisation.h"
#include "PlateformeLocale.h"

namespace {

using namespace std::chrono_literals;

// ---- a browser on raw sockets ----

int Connecter(int APort) {
    // Close-on-exec matters to the test that compares a child's sockets with those of the wait: a
    // client end inherited by a started program would blur what that program holds.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(APort));
    // The kernel completes a connection as soon as it is queued, before the listener accepts it,
    // so a valid descriptor does not show that the listener has seen it. A result of -1 is also
    // used as proof that nothing listens on the port.
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Loops because send may take only part of the bytes; fait counts what has gone so far.
void Envoyer(int ASocket, const QByteArray& AOctets) {
    qsizetype fait = 0;
    while (fait < AOctets.size()) {
        // The listener may close while bytes are still being sent, as with the 9000-byte junk
        // line. Without MSG_NOSIGNAL the resulting SIGPIPE would kill the whole test process.
        const ssize_t n = ::send(ASocket, AOctets.constData() + fait, static_cast<size_t>(AOctets.size() - fait), MSG_NOSIGNAL);
        // Gives up without a report: a peer that has closed early is a normal case here, and
        // callers judge by the answer or by the state of the wait.
        if (n <= 0) return;
        fait += n;
    }
}

// Everything the peer sends until it closes (ten seconds at most).
QByteArray ToutLire(int ASocket) {
    QByteArray r;
    const auto fin = std::chrono::steady_clock::now() + 60s;
    char bloc[4096];
    while (std::chrono::steady_clock::now() < fin) {
        pollfd p{ASocket, POLLIN, 0};
        // Waiting in slices of 100 ms keeps recv from blocking past the deadline: a slice with
        // nothing to read, or a failed poll, goes back to the clock test above.
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(ASocket, bloc, sizeof bloc, 0);
        // Zero is an orderly close and a negative value an error such as a reset. Both end the
        // reading, and what had arrived before is still returned.
        if (n <= 0) break;
        r.append(bloc, n);
    }
    return r;
}

// One request sent in the given pieces, a short pause between them; the whole answer.
QByteArray Echanger(int APort, const QList<QByteArray>& AMorceaux) {
    const int s = Connecter(APort);
    // The failure comes back as if it were the answer, so the caller's comparison prints it.
    if (s < 0) return "(connexion refusée)";
    for (qsizetype i = 0; i < AMorceaux.size(); ++i) {
        // No pause before the first piece. Between pieces it gives the listener time to read the
        // first one alone; sent back to back, TCP could deliver them as one.
        if (i > 0) std::this_thread::sleep_for(300ms);
        Envoyer(s, AMorceaux[i]);
    }
    // Reading until the close works because the listener answers one request per connection and
    // then closes it.
    const QByteArray r = ToutLire(s);
    ::close(s);
    return r;
}

// AQuery goes in as it stands, so the caller must have percent-encoded whatever needs it, and
// characters outside Latin-1 would not survive.
QByteArray Retour(const QString& AQuery) {
    return "GET /superpdp?" + AQuery.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

// True says only that the wait has ended, be it by a code, a refusal, a cancel or a failure, so
// callers check the state as well. False means it was still running at the deadline.
bool AttendreFin(const TkAttenteAccord& AAttente, std::chrono::milliseconds AMax = 60s) {
    const auto fin = std::chrono::steady_clock::now() + AMax;
    while (AAttente.Etat() == TkEtatAccord::eaEnCours && std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(10ms);
    return AAttente.Etat() != TkEtatAccord::eaEnCours;
}

// Turns a thrown EPlateformeFe into its message so that tests can compare it. Other exception
// types pass through, and a call that throws nothing gives a fixed text that fails the comparison
// visibly. ACode is written only when the exception is caught.
QString ErreurDe(const std::function<void()>& AAppel, int* ACode = nullptr) {
    try {
        AAppel();
    } catch (const EPlateformeFe& e) {
        if (ACode) *ACode = e.CodeHttp;
        return e.Message();
    }
    return QStringLiteral("(aucune erreur)");
}

// A parameter that is absent gives an empty string, the same as one present without a value; tests
// that must tell them apart use hasQueryItem.
QString Parametre(const QString& AUrl, const QString& ANom) {
    return QUrlQuery(QUrl(AUrl)).queryItemValue(ANom, QUrl::FullyDecoded);
}

// What the listener sends to a request that is not the awaited return. It is compared byte for
// byte, so the order and spelling of the headers count.
const QByteArray ReponseVide =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 0\r\n"
    "Cache-Control: no-store\r\nConnection: close\r\n\r\n";

// GoogleTest builds a new fixture for each test, so the fakes and the launch list start fresh.
// What SetUp installs through free functions lives outside the object and would otherwise last
// into the next test.
class Accord : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigurerPlateformeLocale({Serveur.Racine(), QString(), QString(), Serveur.Racine()});
        // Port 0 lets the kernel pick a free port, so tests do not depend on fixed ports being
        // available; the real number is read from Port() after the start.
        PoserPortsAccord({0});
        PoserProcessusRoot(false);
        // Records the program and its arguments as one list and claims success, so no desktop
        // browser opens during the tests.
        PoserLanceur([this](const QString& AProgramme, const QStringList& AArguments) {
            Lances << (QStringList{AProgramme} + AArguments);
            return true;
        });
    }
    void TearDown() override {
        // The launcher captured this fixture, so it has to be removed before the object is
        // destroyed.
        PoserLanceur({});
        PoserProcessusRoot(std::nullopt);
        PoserPortsAccord({});
        // Done here rather than in the test that shortens the limit, so an assertion that leaves
        // that test early cannot carry 400 ms into the next one.
        PoserLimiteAccord(0);
        OublierPlateformeLocale();
    }
    // The smallest request that works: its client id is the one the fake expects at the exchange.
    // Tests change the returned copy to add fields or break one.
    TkDemandeAccord Demande() const {
        TkDemandeAccord d;
        d.ClientId = QString::fromStdString(Jetons.ClientId);
        d.NomLogiciel = QStringLiteral("Orv Ledra");
        return d;
    }
    // The code is known to the fake for this wait, as the service would have issued it.
    void Emettre(const TkAttenteAccord& AAttente, const std::string& ACode) {
        // The redirect address and the challenge are read back from the page address, so the wait
        // must have been started. The later exchange is thus checked against what the wait really
        // published, as a real service would do.
        Jetons.AjouterCode(ACode, Parametre(AAttente.UrlPage(), QStringLiteral("redirect_uri")).toStdString(), Jetons.ClientId,
                           Parametre(AAttente.UrlPage(), QStringLiteral("code_challenge")).toStdString());
    }
    QString EtatDe(const TkAttenteAccord& AAttente) const { return Parametre(AAttente.UrlPage(), QStringLiteral("state")); }
    // The browser comes back with a code for this wait.
    void Recevoir(TkAttenteAccord& AAttente, const std::string& ACode = "c1") {
        Emettre(AAttente, ACode);
        Echanger(AAttente.Port(), {Retour(QStringLiteral("code=%1&state=%2").arg(QString::fromStdString(ACode), EtatDe(AAttente)))});
        ASSERT_TRUE(AttendreFin(AAttente));
        ASSERT_EQ(AAttente.Etat(), TkEtatAccord::eaRecu);
    }

    TkFauxServeur Serveur;
    // Built on Serveur, so it must stay declared after it: members are constructed in the order of
    // their declaration and destroyed in reverse.
    TkFauxJetons Jetons{Serveur};
    QList<QStringList> Lances;
};

// ---- the whole road, the test playing the browser ----

TEST_F(Accord, LeNavigateurRevientAvecLeCodeEtLesJetonsSontObtenus) {
    TkDemandeAccord d = Demande();
    // The spaces around the address and the number must be gone from the page address checked
    // below, and the plus sign shows whether encoding is complete, since a bare plus in a query is
    // often read as a space.
    d.Courriel = QStringLiteral(" compta+fe@exemple.fr ");
    d.NumeroEntreprise = QStringLiteral(" 732829320 ");
    d.SchemaNumero = QStringLiteral("0002");
    // Without a lifetime the fake's token answer leaves out expires_in, so Conclure has to fall
    // back on the 1800 seconds expected below.
    Jetons.DureeVie.reset();
    TkAttenteAccord a(d);
    a.Demarrer();
    ASSERT_GT(a.Port(), 0);

    // The page is opened through the desktop, with the address as one argument.
    ASSERT_EQ(Lances.size(), 1);
    EXPECT_EQ(Lances[0], (QStringList{QStringLiteral("xdg-open"), a.UrlPage()}));

    const QUrl url(a.UrlPage());
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery).toString(), Serveur.Url("/oauth2/authorize"));
    const QString retour = QStringLiteral("http://127.0.0.1:%1/superpdp").arg(a.Port());
    const QList<QPair<QString, QString>> elements = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // The names are compared as one ordered list, so a parameter that is missing, added or moved
    // fails the test.
    QStringList noms;
    for (const auto& [nom, valeur] : elements) noms << nom;
    EXPECT_EQ(noms, (QStringList{"response_type", "client_id", "redirect_uri", "state", "code_challenge", "code_challenge_method",
                                 "login_hint", "superpdp_company_number", "superpdp_company_number_scheme",
                                 "superpdp_send_and_receive"}));
    EXPECT_EQ(Parametre(a.UrlPage(), "response_type"), "code");
    EXPECT_EQ(Parametre(a.UrlPage(), "client_id"), "client-essai");
    EXPECT_EQ(Parametre(a.UrlPage(), "redirect_uri"), retour);
    EXPECT_EQ(Parametre(a.UrlPage(), "code_challenge_method"), "S256");
    EXPECT_EQ(Parametre(a.UrlPage(), "login_hint"), "compta+fe@exemple.fr");
    EXPECT_EQ(Parametre(a.UrlPage(), "superpdp_company_number"), "732829320");
    EXPECT_EQ(Parametre(a.UrlPage(), "superpdp_company_number_scheme"), "0002");
    EXPECT_EQ(Parametre(a.UrlPage(), "superpdp_send_and_receive"), "any");
    // Every value percent-encoded, the plus sign included.
    EXPECT_TRUE(a.UrlPage().contains("&login_hint=compta%2Bfe%40exemple.fr&"));
    // QString::arg replaces only the lowest-numbered marker, here %1. The sequences %2F and %3A
    // also look like markers, and a second arg call would damage them.
    EXPECT_TRUE(a.UrlPage().contains(QStringLiteral("&redirect_uri=http%3A%2F%2F127.0.0.1%3A%1%2Fsuperpdp&").arg(a.Port())));
    const QRegularExpression base64url(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // Sizes of unpadded base64url: 16 bytes are 128 bits, which at 6 bits a character take 22
    // characters. The S256 challenge is a SHA-256 digest of 32 bytes, 256 bits, hence the 43
    // expected below.
    EXPECT_EQ(EtatDe(a).size(), 22);
    EXPECT_TRUE(base64url.match(EtatDe(a)).hasMatch());
    EXPECT_EQ(Parametre(a.UrlPage(), "code_challenge").size(), 43);
    EXPECT_EQ(a.Etat(), TkEtatAccord::eaEnCours);

    Emettre(a, "c1");
    const QByteArray reponse = Echanger(a.Port(), {Retour("code=c1&state=" + EtatDe(a))});
    // The whole page is spelled out, so a change of its markup or wording has to be made here too.
    const QByteArray page = QStringLiteral(
        "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>Orv Ledra - Accord reçu</title></head>"
        "<body style=\"margin:0;background:#F4F6FA;font-family:'Segoe UI',Arial,sans-serif;color:#1F2937\">"
        "<div style=\"max-width:560px;margin:72px auto;padding:36px 40px;background:#FFFFFF;border-radius:14px;"
        "box-shadow:0 4px 24px rgba(0,32,96,.12)\">"
        "<div style=\"margin-bottom:28px\"><div style=\"display:inline-flex;align-items:baseline;font-size:44px;"
        "line-height:1;white-space:nowrap\">"
        "<span style=\"font-family:'Bradley Hand ITC','Segoe Script',cursive;font-weight:bold;font-style:italic;"
        "font-size:1.45em;line-height:1;margin-right:1px;color:#FF0000\">O</span>"
        "<span style=\"font-family:'Century Gothic','Futura','Segoe UI',sans-serif;font-weight:bold;"
        "margin-right:.3em;color:#002060\">rv</span>"
        "<span style=\"font-family:'Century Gothic','Futura','Segoe UI',sans-serif;font-weight:400;"
        "color:#94A3B8\">Ledra</span></div></div>"
        "<div style=\"font-size:22px;font-weight:600;color:#1B7F3B;margin-bottom:12px\">Accord reçu</div>"
        "<div style=\"font-size:15px;line-height:1.5\">Votre entreprise est reliée à SUPER PDP. Vous pouvez fermer cette page "
        "et revenir à Orv Ledra.</div></div></body></html>").toUtf8();
    // The length is that of the UTF-8 bytes, not of the characters: each accented letter of the
    // page takes two bytes, and a count of characters would cut the page short.
    EXPECT_EQ(reponse, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                           QByteArray::number(page.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page);
    ASSERT_TRUE(AttendreFin(a));
    EXPECT_EQ(a.Etat(), TkEtatAccord::eaRecu);
    EXPECT_EQ(a.Message(), QString());

    // The fake checks the single-use code, redirect_uri, client_id and the verifier against the challenge.
    const TkJetonsAccord jetons = a.Conclure();
    EXPECT_TRUE(Jetons.AccesValide(jetons.Acces.toStdString()));
    EXPECT_EQ(jetons.Renouvellement.toStdString(), Jetons.DernierRafraichissement());
    EXPECT_EQ(jetons.DureeAcces, 1800);  // no expires_in
    const TkRequeteRecue echange = Serveur.Requetes().back();
    // The verifier is made inside the wait and cannot be known here, so the body is compared only
    // up to it and its length is checked apart.
    EXPECT_EQ(echange.Corps.substr(0, echange.Corps.find("&code_verifier=")),
              "grant_type=authorization_code&code=c1&redirect_uri=" +
                  QUrl::toPercentEncoding(retour).toStdString() + "&client_id=client-essai");
    EXPECT_EQ(echange.Formulaire()["code_verifier"].size(), 64u);
    // The port stays readable after the listener has finished, as the exchange has to repeat the
    // same redirect address.
    EXPECT_EQ(a.Port(), QUrl(retour).port());
    // A cancel that comes after the code was received changes nothing.
    a.Annuler();
    EXPECT_EQ(a.Etat(), TkEtatAccord::eaRecu);
}

// Each row fills the optional fields and looks only at the page address built from them. No
// browser returns, so each wait is still running when its destructor ends it.
TEST_F(Accord, LAdresseNeProposeQueCeQuiEstDonne) {
    struct TkCas {
        const char* Courriel;
        const char* Numero;
        const char* Schema;
        bool Seule;
        QStringList Absents;
        const char* Echange;
    };
    // The company number and its scheme go together or not at all. Row one has a number with a
    // blank scheme and row two a scheme without a number, and both must drop the pair; row three
    // has both and keeps them. Seule turns the last parameter from any into send.
    const QList<TkCas> cas{
        {"  ", "732829320", " ", true, {"login_hint", "superpdp_company_number", "superpdp_company_number_scheme"}, "send"},
        {"", "", "0002", false, {"login_hint", "superpdp_company_number", "superpdp_company_number_scheme"}, "any"},
        {"a@b.fr", "FR 732/829", "0009", false, {}, "any"},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Numero);
        TkDemandeAccord d = Demande();
        d.Courriel = QString::fromUtf8(c.Courriel);
        d.NumeroEntreprise = QString::fromUtf8(c.Numero);
        d.SchemaNumero = QString::fromUtf8(c.Schema);
        d.EmissionSeule = c.Seule;
        d.UrlAutorisation = QStringLiteral("https://consent.invalid/authorize");
        TkAttenteAccord a(d);
        a.PoserOuvrirNavigateur(false);
        a.Demarrer();
        // Reopening must respect the closed browser as well; the empty launch list after the loop
        // covers both calls.
        a.RouvrirPage();
        EXPECT_TRUE(a.UrlPage().startsWith("https://consent.invalid/authorize?response_type=code&client_id=client-essai&"));
        EXPECT_TRUE(a.UrlPage().endsWith(QStringLiteral("&superpdp_send_and_receive=") + QString::fromLatin1(c.Echange)));
        const QUrlQuery q{QUrl(a.UrlPage())};
        for (const QString& absent : c.Absents) EXPECT_FALSE(q.hasQueryItem(absent)) << absent.toStdString();
        if (c.Absents.isEmpty()) {
            // In a value a space becomes %20, not a plus, and a slash becomes %2F, so FR 732/829
            // reads FR%20732%2F829.
            EXPECT_TRUE(a.UrlPage().contains("&superpdp_company_number=FR%20732%2F829&"));
        }
    }
    EXPECT_TRUE(Lances.isEmpty());  // the browser stays closed when asked to
}

// Goes through the ways an exchange can fail, each in its own block so that its wait and servers
// are gone before the next. The first block shows that a wait not yet started and one still
// waiting give the same sentence.
TEST_F(Accord, ConclureRefuseAvecSaPhrase) {
    {
        TkAttenteAccord a(Demande());
        a.PoserOuvrirNavigateur(false);
        EXPECT_EQ(ErreurDe([&] { a.Conclure(); }), "L'accord n'a pas été reçu.");
        a.Demarrer();
        EXPECT_EQ(ErreurDe([&] { a.Conclure(); }), "L'accord n'a pas été reçu.");
    }
    {
        // The verifier does not match the challenge the service kept.
        TkAttenteAccord a(Demande());
        a.PoserOuvrirNavigateur(false);
        a.Demarrer();
        // Redirect address and client id are right and only the challenge belongs to another
        // verifier, so the refusal can come from that check alone.
        Jetons.AjouterCode("c9", Parametre(a.UrlPage(), "redirect_uri").toStdString(), Jetons.ClientId, DefiS256("autre"));
        Echanger(a.Port(), {Retour("code=c9&state=" + EtatDe(a))});
        // The listener cannot judge the code, so the wait still ends as received; the refusal
        // appears only when Conclure sends the exchange.
        ASSERT_TRUE(AttendreFin(a));
        int code = 0;
        EXPECT_EQ(ErreurDe([&] { a.Conclure(); }, &code), "SUPER PDP n'a pas accepté l'accord (HTTP 400) : code does not match");
        EXPECT_EQ(code, 400);
        // The code was spent by the attempt.
        EXPECT_EQ(ErreurDe([&] { a.Conclure(); }, &code), "SUPER PDP n'a pas accepté l'accord (HTTP 400) : unknown code");
    }
    {
        // A refusal that echoes the form, raw or in JSON: neither the code nor
        // the verifier reaches the message.
        for (const bool json : {false, true}) {
            // A new server for each pass keeps the count of one request below true for both forms
            // of the answer.
            TkFauxServeur echo;
            echo.Router("POST", "/oauth2/token", [json](const TkRequeteRecue& R) {
                // A form-encoded body holds no quotes or backslashes, so it can be pasted between
                // JSON quotes and still parse.
                return json ? TkReponseFausse(400, R"({"error_description":"invalid request: )" + R.Corps + R"("})")
                            : TkReponseFausse(400, R.Corps, "text/plain");
            });
            TkDemandeAccord d = Demande();
            d.UrlJeton = echo.Url("/oauth2/token");
            TkAttenteAccord a(d);
            a.PoserOuvrirNavigateur(false);
            a.Demarrer();
            // The code needs no registering with the fake, as this server refuses whatever it is
            // sent.
            Echanger(a.Port(), {Retour(QStringLiteral("code=code-secret-42&state=") + EtatDe(a))});
            ASSERT_TRUE(AttendreFin(a));
            const QString message = ErreurDe([&] { a.Conclure(); });
            ASSERT_EQ(echo.Requetes().size(), 1u);
            const std::string verificateur = echo.Requetes()[0].Formulaire()["code_verifier"];
            ASSERT_GE(verificateur.size(), 43u);
            EXPECT_TRUE(message.startsWith("SUPER PDP n'a pas accepté l'accord (HTTP 400) : ")) << message.toStdString();
            EXPECT_TRUE(message.contains("[masqué]")) << message.toStdString();
            EXPECT_FALSE(message.contains("code-secret-42")) << message.toStdString();
            // Searching for the first twelve characters also catches a verifier that was cut short
            // before it got into the message.
            EXPECT_FALSE(message.contains(QString::fromStdString(verificateur).left(12))) << message.toStdString();
        }
    }
    {
        TkFauxServeur avare;
        // Status 200 with an access token but no refresh token: the pair is incomplete, so
        // Conclure must refuse it despite the success status.
        avare.Repondre("POST", "/oauth2/token", {200, R"({"access_token":"a1","expires_in":60})"});
        TkDemandeAccord d = Demande();
        d.UrlJeton = avare.Url("/oauth2/token");
        TkAttenteAccord a(d);
        a.PoserOuvrirNavigateur(false);
        a.Demarrer();
        Recevoir(a);
        EXPECT_EQ(ErreurDe([&] { a.Conclure(); }), "SUPER PDP a répondu sans les jetons de l'accord.");
    }
    {
        int libre = 0;
        {
            TkFauxServeur ferme;
            // Keeps the number of a port whose server is gone at the end of the block, so the
            // connection is refused at once instead of waiting for an answer.
            libre = ferme.Port();
        }
        TkDemandeAccord d = Demande();
        d.UrlJeton = QStringLiteral("http://127.0.0.1:%1/oauth2/token").arg(libre);
        TkAttenteAccord a(d);
        a.PoserOuvrirNavigateur(false);
        a.Demarrer();
        Recevoir(a);
        EXPECT_TRUE(ErreurDe([&] { a.Conclure(); }).startsWith("SUPER PDP ne répond pas : Connexion refusée"));
    }
    TkDemandeAccord d = Demande();
    // A client id made of spaces counts as none. Demarrer throws before it takes a port, which is
    // why Port() is still 0 afterwards.
    d.ClientId = QStringLiteral("  ");
    TkAttenteAccord a(d);
    EXPECT_EQ(ErreurDe([&] { a.Demarrer(); }), "L'accord en un clic n'a pas d'application pour cet environnement.");
    EXPECT_EQ(a.Port(), 0);
}

// ---- the listener ----

struct TkEnvoi {
    QList<QByteArray> Morceaux;  // "ETAT" stands for the wait's state value
    QByteArray Attendu;          // found in the answer; the whole empty answer when "vide"
};

// One wait with its requests in order, then the state and message it must end in. An empty Code
// marks the refusals, where nothing is issued or exchanged.
struct TkCasEcoute {
    const char* Nom;
    QList<TkEnvoi> Envois;
    TkEtatAccord Etat;
    QString Message;
    std::string Code;  // the code the exchange then uses
};

TEST_F(Accord, LEcouteRepondEtAttendSelonLeRetour) {
    const QByteArray ceRetour = "Ce retour ne vient pas de la demande du logiciel.<br>Revenez à Orv Ledra pour recommencer.";
    // The query is decoded as form data: c%2B1+2 gives c, a plus, 1, a space and 2. In the
    // mixed-case row State=ETAT replaces STATE=faux and CODE=c2 replaces Code=c0, while the final
    // code without a value leaves c2 in place. The description of the refusal stays raw in
    // Message, but its angle brackets are escaped in the page.
    const QList<TkCasEcoute> cas{
        {"icone, puis retour",
         {{{"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"}, "vide"},
          {{"GET /superpdp?code=c1&state=ETAT HTTP/1.1\r\n\r\n"}, "<title>Orv Ledra - Accord reçu</title>"}},
         TkEtatAccord::eaRecu, QString(), "c1"},
        {"autres formes que le retour",
         {{{"get /superpdp?code=c1&state=ETAT HTTP/1.1\r\n\r\n"}, "vide"},
          {{"POST /superpdp?code=c1&state=ETAT HTTP/1.1\r\n\r\n"}, "vide"},
          {{"GET /superpdp/?code=c1&state=ETAT HTTP/1.1\r\n\r\n"}, "vide"},
          {{"GET /superpdp?code=c1&state=ETAT HTTP/1.1\r\n\r\n"}, "Accord reçu"}},
         TkEtatAccord::eaRecu, QString(), "c1"},
        {"état faux d'un caractère, puis le bon",
         {{{"GET /superpdp?code=c1&state=ETAX HTTP/1.1\r\n\r\n"}, ceRetour},
          {{"GET /superpdp?code=c1 HTTP/1.1\r\n\r\n"}, ceRetour},
          {{"GET /superpdp?code=c1&state=ETAT HTTP/1.1\r\n\r\n"}, "Accord reçu"}},
         TkEtatAccord::eaRecu, QString(), "c1"},
        {"refus sans description",
         {{{"GET /superpdp?error=access_denied&state=ETAT HTTP/1.1\r\n\r\n"},
           "<title>Orv Ledra - Accord non donné</title>"}},
         TkEtatAccord::eaRefuse, "L'accord n'a pas été donné : access_denied", ""},
        {"refus décodé et échappé",
         {{{"GET /superpdp?error=access_denied&error_description=Refus+de+l%27utilisateur%20%C3%A9%3Cb%3E&state=ETAT HTTP/1.1\r\n\r\n"},
           "color:#C0392B;margin-bottom:12px\">Accord non donné</div><div style=\"font-size:15px;line-height:1.5\">"
           "L'accord n'a pas été donné : access_denied Refus de l'utilisateur é&lt;b&gt;<br>Revenez à Orv Ledra pour recommencer.</div>"}},
         TkEtatAccord::eaRefuse, "L'accord n'a pas été donné : access_denied Refus de l'utilisateur é<b>", ""},
        {"ni code ni erreur, puis le code",
         {{{"GET /superpdp?state=ETAT&code=&error= HTTP/1.1\r\n\r\n"}, "Le retour ne porte pas d'accord."},
          {{"GET /superpdp?state=ETAT&code=c%2B1+2 HTTP/1.1\r\n\r\n"}, "Accord reçu"}},
         TkEtatAccord::eaRecu, QString(), "c+1 2"},
        {"noms sans casse, dernière valeur gagnante",
         {{{"GET /superpdp?STATE=faux&Code=c0&State=ETAT&CODE=c2&code HTTP/1.1\r\n\r\n"}, "Accord reçu"}},
         TkEtatAccord::eaRecu, QString(), "c2"},
        {"ligne en deux morceaux",
         {{{"GET /superpdp?code=c1&st", "ate=ETAT HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"}, "Accord reçu"}},
         TkEtatAccord::eaRecu, QString(), "c1"},
    };
    for (const TkCasEcoute& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkAttenteAccord a(Demande());
        a.PoserOuvrirNavigateur(false);
        a.Demarrer();
        if (!c.Code.empty()) Emettre(a, c.Code);
        for (const TkEnvoi& e : c.Envois) {
            // Checked before each request, so every request of a case but the last must leave the
            // wait running.
            EXPECT_EQ(a.Etat(), TkEtatAccord::eaEnCours);
            QList<QByteArray> morceaux;
            // The state exists only once the wait has started, so the marker is filled in here, on
            // a copy. Pieces are treated one by one, so the marker must lie whole within one
            // piece.
            for (QByteArray m : e.Morceaux) morceaux << m.replace("ETAT", EtatDe(a).toLatin1());
            const QByteArray reponse = Echanger(a.Port(), morceaux);
            if (e.Attendu == "vide") EXPECT_EQ(reponse, ReponseVide);
            else EXPECT_TRUE(reponse.contains(e.Attendu)) << reponse.toStdString();
        }
        ASSERT_TRUE(AttendreFin(a));
        EXPECT_EQ(a.Etat(), c.Etat);
        EXPECT_EQ(a.Message(), c.Message);
        if (c.Etat == TkEtatAccord::eaRecu) {
            EXPECT_NO_THROW(a.Conclure());  // the fake knows only that code
        }
    }
}

// The silent connection is queued first and stays open during the whole return, so a listener that
// served it to the end before taking another would hold the real browser back.
TEST_F(Accord, UneConnexionMuetteNeRetientPasLEcoute) {
    TkAttenteAccord a(Demande());
    a.PoserOuvrirNavigateur(false);
    a.Demarrer();
    const int muette = Connecter(a.Port());  // a browser's speculative pre-connection
    ASSERT_GE(muette, 0);
    Recevoir(a);
    ::close(muette);
}

// Sends twenty connections of each of five kinds, then a proper return. None of the hundred may
// end the wait or stop the listener.
TEST_F(Accord, CentConnexionsDeCharabiaPuisLeVraiRetour) {
    TkAttenteAccord a(Demande());
    a.PoserOuvrirNavigateur(false);
    a.Demarrer();
    for (int i = 0; i < 100; ++i) {
        const int s = Connecter(a.Port());
        ASSERT_GE(s, 0) << i;
        switch (i % 5) {
            case 0: break;  // connects and leaves
            // The length is given because the bytes include zeros: built from the literal alone,
            // the array would stop at the first one.
            case 1: Envoyer(s, QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)); break;
            // One long line without an end, so the listener has to stop reading at a bound of its
            // own or at the half close below.
            case 2: Envoyer(s, QByteArray(9000, 'A')); break;
            // Twenty bare percent signs are not valid percent-encoding; decoding them must do no
            // harm and must not match the state.
            case 3: Envoyer(s, "GET /superpdp?code=pirate&state=" + QByteArray(20, '%') + " HTTP/1.1\r\n\r\n"); break;
            case 4: Envoyer(s, "GET /superpdp?state=ETAT&code=c1"); break;  // no end of line, then gone
        }
        // Each one goes once the listener is done with it, so the backlog never
        // fills (the kernel would make the next connection wait a second).
        if (i % 5 != 0) {
            ::shutdown(s, SHUT_WR);
            // The half close above tells the listener that no more bytes will come, so an
            // unfinished line ends now rather than after a timeout. Reading to the end then waits
            // until the listener has closed its side.
            ToutLire(s);
        }
        ::close(s);
    }
    EXPECT_EQ(a.Etat(), TkEtatAccord::eaEnCours);
    Recevoir(a);
    EXPECT_NO_THROW(a.Conclure());
}

// ---- cancelling and the limit ----

TEST_F(Accord, AnnulerEtDetruireRendentLaMainMemeAvecUnClientMuet) {
    // These outlive the block on purpose: the wait's destructor runs at its end, so the time
    // measured afterwards includes both the cancel and the destruction, and the port and the
    // silent socket can still be examined.
    int port = 0;
    int muette = -1;
    std::chrono::steady_clock::time_point debut;
    {
        TkAttenteAccord a(Demande());
        a.PoserOuvrirNavigateur(false);
        a.Demarrer();
        port = a.Port();
        muette = Connecter(port);
        ASSERT_GE(muette, 0);
        std::this_thread::sleep_for(300ms);  // the listener now reads the silent connection
        // From the cancel on: the start and the pause above take what a busy machine gives them.
        debut = std::chrono::steady_clock::now();
        a.Annuler();
        // Read without waiting: the state must already be settled when Annuler returns.
        EXPECT_EQ(a.Etat(), TkEtatAccord::eaAnnule);
        EXPECT_EQ(a.Message(), "Annulé.");
    }
    // Well under the time a silent connection is given: the stop flag is seen while reading.
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 2500ms);
    EXPECT_EQ(ToutLire(muette), QByteArray());  // closed without an answer
    ::close(muette);
    EXPECT_LT(Connecter(port), 0);  // nothing listens any more

    // The other order: once the code is in, a cancel leaves state and message as they were, and
    // the exchange still works.
    TkAttenteAccord b(Demande());
    b.PoserOuvrirNavigateur(false);
    b.Demarrer();
    Recevoir(b);
    b.Annuler();
    EXPECT_EQ(b.Etat(), TkEtatAccord::eaRecu);
    EXPECT_EQ(b.Message(), QString());
    EXPECT_NO_THROW(b.Conclure());
}

TEST_F(Accord, SansRetourDansLeDelaiLAttenteEchoue) {
    // Set before the wait starts. The message still speaks of fifteen minutes, as its text does
    // not follow the shortened limit.
    PoserLimiteAccord(400);
    TkAttenteAccord a(Demande());
    a.PoserOuvrirNavigateur(false);
    a.Demarrer();
    ASSERT_TRUE(AttendreFin(a));
    EXPECT_EQ(a.Etat(), TkEtatAccord::eaEchec);
    EXPECT_EQ(a.Message(), "Aucun accord reçu en quinze minutes : recommencez quand vous serez prêt.");
    // The first final state stands: a later cancel does not turn a failure into a cancellation.
    a.Annuler();
    EXPECT_EQ(a.Etat(), TkEtatAccord::eaEchec);
    EXPECT_EQ(ErreurDe([&] { a.Conclure(); }), "L'accord n'a pas été reçu.");
}

// ---- the sockets on this workstation ----

struct TkSocketVue {
    QByteArray Locale;  // "0100007F:B8D9"
    QByteArray Etat;    // "0A" listening, "01" established
    // The same number appears in the target of a process's descriptor link, which is how a line of
    // the table is tied to a process.
    QByteArray Inode;
};

// The IPv4 TCP sockets of the machine whose local port is APort.
QList<TkSocketVue> SocketsDuPort(int APort) {
    // Stays empty when the table cannot be read; the test then fails on finding no listening
    // socket.
    QList<TkSocketVue> r;
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly)) return r;
    // The kernel writes ports as four upper-case digits, so port 80 has to become 0050 to match.
    const QByteArray port = QByteArray::number(APort, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        const QList<QByteArray> c = ligne.simplified().split(' ');
        // Columns once the spaces are collapsed: 1 is the local address, 3 the state, 9 the inode.
        // The size test drops the empty last line, and the header has no local port to match.
        if (c.size() > 9 && c[1].endsWith(":" + port)) r.append({c[1], c[3], c[9]});
    }
    return r;
}

// The socket inodes a process holds open.
QSet<QByteArray> SocketsDuProcessus(qint64 APid) {
    QSet<QByteArray> r;
    const QString dossier = QStringLiteral("/proc/%1/fd").arg(APid);
    // QDir::System is needed because the links to sockets lead to no real file, and QDir lists
    // broken links only with that filter.
    for (const QString& n : QDir(dossier).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString cible = QFile::symLinkTarget(dossier + QLatin1Char('/') + n);
        // The target ends in socket:[12345]; section gives 12345] and chopped removes the bracket.
        // The test uses contains because Qt may put a path in front. A descriptor closed in the
        // meantime has no such target and is skipped.
        if (cible.contains(QLatin1String("socket:["))) r.insert(cible.section('[', 1).chopped(1).toLatin1());
    }
    return r;
}

TEST_F(Accord, LEcouteNEstQueSurLaBoucleLocaleEtNePassePasAuxEnfants) {
    TkAttenteAccord a(Demande());
    a.PoserOuvrirNavigateur(false);
    a.Demarrer();
    const int client = Connecter(a.Port());  // held open and silent: the listener holds the accepted side
    ASSERT_GE(client, 0);

    // The accepted side shows once the listener has taken it, which a busy
    // machine may delay.
    QSet<QByteArray> duPort;
    // Rebuilt on each round together with duPort. Two inodes common to both sets mean that the
    // listening socket and the accepted one are held by this process, which ends the loop.
    QSet<QByteArray> miens;
    bool ecoute = false;
    const auto limite = std::chrono::steady_clock::now() + 60s;
    do {
        std::this_thread::sleep_for(50ms);
        duPort.clear();
        ecoute = false;
        for (const TkSocketVue& s : SocketsDuPort(a.Port())) {
            if (s.Etat == "0A") {
                ecoute = true;
                // A listener bound to all addresses would show 00000000 before the colon and fail
                // here.
                EXPECT_EQ(s.Locale, "0100007F:" + QByteArray::number(a.Port(), 16).toUpper().rightJustified(4, '0'));
            }
            // Inode 0 marks a socket that no process holds, such as one in TIME_WAIT, so it cannot
            // be matched with a descriptor.
            if (s.Inode != "0") duPort.insert(s.Inode);
        }
        miens = SocketsDuProcessus(::getpid());
    } while ((duPort & miens).size() < 2 && std::chrono::steady_clock::now() < limite);
    ASSERT_TRUE(ecoute);
    // The listening socket and the accepted one are ours (the client side too).
    ASSERT_GE((duPort & miens).size(), 2);

    // A child started the way the desktop opens an address.
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, QString(), &pid));
    const auto fin = std::chrono::steady_clock::now() + 60s;
    // Between fork and exec the child still has copies of the parent's descriptors, and
    // close-on-exec acts only at the exec. Its sockets are therefore read once its exe link shows
    // that sleep has replaced the copy.
    while (!QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("sleep")) &&
           std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(10ms);
    // Has to come before the kill, as the process's descriptor list goes away with it.
    const QSet<QByteArray> enfant = SocketsDuProcessus(pid);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE((enfant & duPort).isEmpty());
    ::close(client);
}

// A socket of this test on 127.0.0.1 (APort 0: any free one), closed with it;
// Port() is 0 when the port could not be had.
class TkPrise {
public:
    TkPrise(int APort, bool AEcouter) : F(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Bound with address reuse and never listening, a socket keeps its port from every other socket of the machine
        // (a connection's own end, a server asking for any port) but from a listener that reuses addresses too, as the
        // consent's does: the port is the test's alone to hand over.
        const int oui = 1;
        if (!AEcouter) ::setsockopt(F, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(APort));
        // Must hold the size of the buffer before getsockname, which reads it and then writes the
        // real length back.
        socklen_t taille = sizeof a;
        // The steps are chained so that FPort stays 0 if one of them fails. When APort is 0,
        // getsockname is what reveals the port the kernel picked.
        if (::bind(F, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && (!AEcouter || ::listen(F, 4) == 0) &&
            ::getsockname(F, reinterpret_cast<sockaddr*>(&a), &taille) == 0)
            FPort = ntohs(a.sin_port);
    }
    ~TkPrise() { ::close(F); }
    // A copy would close the same descriptor twice, the second time perhaps hitting one opened
    // since by other code.
    TkPrise(const TkPrise&) = delete;
    TkPrise& operator=(const TkPrise&) = delete;
    int Port() const { return FPort; }

private:
    int F;
    int FPort = 0;
};

TEST_F(Accord, TroisAttentesPrennentLesTroisPortsEtUneQuatriemeEchoue) {
    // The ordinary ports listened on by another program where they are free: the waits below never need them.
    const TkPrise ailleurs[] = {{47321, true}, {47322, true}, {47323, true}};
    // These stay alive until the end of the test, so a port remains reserved even between the end
    // of one wait and the start of the next.
    const TkPrise tenues[] = {{0, false}, {0, false}, {0, false}};
    QList<int> ports;
    for (const TkPrise& t : tenues) {
        ASSERT_GT(t.Port(), 0);
        ports << t.Port();
    }
    // The kernel hands out ports in no set order. Sorting makes the first and last the bounds of
    // the range quoted in the error, and gives the order in which the waits must take them.
    std::sort(ports.begin(), ports.end());
    PoserPortsAccord(ports);

    std::vector<std::unique_ptr<TkAttenteAccord>> attentes;
    for (int i = 0; i < 3; ++i) {
        attentes.push_back(std::make_unique<TkAttenteAccord>(Demande()));
        attentes.back()->PoserOuvrirNavigateur(false);
        attentes.back()->Demarrer();
        EXPECT_EQ(attentes.back()->Port(), ports[i]);
    }
    TkAttenteAccord quatrieme(Demande());
    quatrieme.PoserOuvrirNavigateur(false);
    EXPECT_EQ(ErreurDe([&] { quatrieme.Demarrer(); }),
              QStringLiteral("Les adresses de retour de ce poste (127.0.0.1, ports %1 à %2) sont toutes occupées : fermez l'autre "
                             "fenêtre « Relier à SUPER PDP », ou demandez à l'informaticien quel logiciel les tient.")
                  .arg(ports[0])
                  .arg(ports[2]));
    // No page address is left behind when no port could be had, since a browser sent there could
    // not come back.
    EXPECT_TRUE(quatrieme.UrlPage().isEmpty());
    // The second one freed, its port is taken again.
    attentes[1].reset();
    TkAttenteAccord cinquieme(Demande());
    cinquieme.PoserOuvrirNavigateur(false);
    cinquieme.Demarrer();
    // The first and third waits still hold theirs, so the port just freed is the only one left to
    // take.
    EXPECT_EQ(cinquieme.Port(), ports[1]);
}

TEST_F(Accord, SansReglageLesPortsSontCeuxQueLeServiceConnait) {
    // Undoes the port 0 set in SetUp. Only the list is read and no socket is opened, so these
    // ports need not be free.
    PoserPortsAccord({});
    EXPECT_EQ(PortsAccord(), (QList<int>{47321, 47322, 47323}));
}

// ---- revocation ----

TEST_F(Accord, LaRevocationEnvoieLeJetonEtSeTaitSurLesEchecs) {
    RevoquerJeton(Jetons.UrlRevocation(), QStringLiteral("client-essai"), QStringLiteral("rafraichissement+1"));
    ASSERT_EQ(Serveur.Nombre("POST", "/oauth2/revoke"), 1);
    const TkRequeteRecue r = Serveur.Requetes().back();
    // The plus must go out as %2B: sent bare, form decoding would turn it into a space and the
    // fake would record another token.
    EXPECT_EQ(r.Corps, "token=rafraichissement%2B1&token_type_hint=refresh_token&client_id=client-essai");
    EXPECT_EQ(r.Entete("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(Jetons.Revoques(), std::vector<std::string>{"rafraichissement+1"});

    // A token made of spaces counts as empty, so the count of requests stays at one.
    RevoquerJeton(Jetons.UrlRevocation(), QStringLiteral("client-essai"), QStringLiteral("   "));
    EXPECT_EQ(Serveur.Nombre("POST", "/oauth2/revoke"), 1);  // nothing to revoke

    Serveur.Repondre("POST", "/oauth2/revoke", {500, R"({"error":"server_error"})"});
    EXPECT_NO_THROW(RevoquerJeton(Jetons.UrlRevocation(), QStringLiteral("client-essai"), QStringLiteral("r2")));
    // The second request did reach the server, so the 500 was swallowed after the call rather than
    // avoided by not sending.
    EXPECT_EQ(Serveur.Nombre("POST", "/oauth2/revoke"), 2);
    int libre = 0;
    {
        TkFauxServeur ferme;
        libre = ferme.Port();
    }
    // With no server behind the address, and then with text that is no address at all, there is no
    // request to count; the absence of an exception is the whole check.
    EXPECT_NO_THROW(RevoquerJeton(QStringLiteral("http://127.0.0.1:%1/oauth2/revoke").arg(libre), "client-essai", "r3"));
    EXPECT_NO_THROW(RevoquerJeton(QStringLiteral("not an address"), "client-essai", "r4"));
}

}  // namespace
