/*
 * Exercises a platform client built on TkPlateformeHttp, from its plain records and text helpers
 * up to whole HTTP exchanges with fake peers on the local machine. A minimal subclass makes the
 * calls; the base class first gets a token, then sends the request with it, and turns failures
 * into EPlateformeFe, whose message and HTTP code the tests compare. The fixture runs the token
 * service and the API on one fake server, while some tests add a second server or a misbehaving
 * peer so that attempts are counted apart. The platform configuration, the time counter and the
 * journal lines outlive a single client, so the fixture clears the first two after each test and
 * the journal test empties the lines before it starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>

#include "FauxJetons.h"
#include "FauxServeur.h"
#include "Hote.Horloge.h"
#include "PairMalveillant.h"
#include "PlateformeLocale.h"
#include "Orv.FE.Plateforme.h"

namespace {

TkMontant M(const char* ATexte) { return TkMontant::DeBrut(qRound64(QByteArray(ATexte).toDouble() * 10000)); }

// The tax amount is taken as given and not derived from the rate, so a case can hold a line whose
// amounts are both zero or whose tax does not match its rate.
TkFeTva Ligne(double ATaux, const char* ABase, const char* AMontant) {
    TkFeTva l;
    l.Taux = ATaux;
    l.Base = M(ABase);
    l.Montant = M(AMontant);
    return l;
}

// The smallest client: the API calls go to ARacine with the shared request.
class TkClientEssai : public TkPlateformeHttp {
public:
    using TkPlateformeHttp::TkPlateformeHttp;
    // Set after construction, because the API may live on another server than the token service.
    // It must be filled before a call whose token request succeeds, since the API paths are
    // appended to it.
    QString Racine;

    // The error messages name the platform with this text, so the expected messages below depend
    // on it.
    QString Nom() const override { return QStringLiteral("Plateforme d'essai"); }
    // Returns the JSON body as it came, which is why the tests expect the quotes around
    // "Entreprise" to be part of the result.
    QString Entreprise() override {
        return EnvoyerRequeteJson(QStringLiteral("GET"), Racine + QStringLiteral("/api/entreprise"), QByteArray(), QString(),
                                  QStringLiteral("l'entreprise"));
    }
    bool EstBacASable() override { return false; }
    TkRapportPlateforme Controler(const QByteArray&, const QString&) override { return {}; }
    // The empty last argument is the Accept type: no such header goes out, whereas the JSON calls
    // ask for application/json. UnJetonPourDeuxAppels checks both.
    QString Envoyer(const QByteArray& AOctets, const QString&, const QString&) override {
        return QString::fromUtf8(EnvoyerRequete(QStringLiteral("POST"), Racine + QStringLiteral("/api/factures"), AOctets,
                                                QStringLiteral("application/xml"), QStringLiteral("la facture"), QString()));
    }
    QList<TkEvenementPlateforme> Evenements(qint64&, bool& AEncore) override {
        // Tells the caller that no further page follows, so a loop driven by this flag ends after
        // one call.
        AEncore = false;
        return {};
    }
    QString Encaisser(const QString&, const TkEncaissement&) override {
        return EnvoyerRequeteJson(QStringLiteral("PATCH"), Racine + QStringLiteral("/api/statuts"), "{}",
                                  QStringLiteral("application/json"), QStringLiteral("le statut"));
    }
    QList<TkEntreeAnnuaire> Annuaire(const QString&) override { return {}; }
    QList<TkEnvoiTenu> ChercherEnvois(const QString&) override { return {}; }

    using TkPlateformeHttp::Jeton;
    using TkPlateformeHttp::JetonParAccord;
};

// Runs the call and hands back its platform error by value, so that a test can check the message
// and the code together. Another type of exception is not caught here and fails the test.
EPlateformeFe ErreurDe(const std::function<void()>& AAppel) {
    try {
        AAppel();
    } catch (const EPlateformeFe& e) {
        return e;
    }
    // The call did not throw. A comparison with an expected message then fails and shows this
    // text, while cases that expect success ignore it.
    return EPlateformeFe(QStringLiteral("(aucune erreur)"));
}

// Every line the clients of this program wrote to their Journal.
QStringList& LignesJournal() {
    // Created on first use and kept until the process ends, so lines from earlier tests stay in it
    // until something clears it.
    static QStringList l;
    return l;
}

// Gives each test its own fake server and token service, with counts that start at zero. Tests
// that need scripted API replies usually start another server and point Racine at it, leaving this
// one to hand out tokens.
class PlateformeHttp : public ::testing::Test {
protected:
    void SetUp() override {
        // Both roots must be local addresses here: the helper throws std::logic_error as soon as
        // one of them is an https root, as ConfigurationRefuseLesRacinesNonHttps shows.
        ConfigurerPlateformeLocale({Serveur.Racine(), QString(), QString(), Serveur.Racine()});
        Jetons.ProtegerApi("/api/");
        Serveur.Router("GET", "/api/entreprise", [](const TkRequeteRecue&) { return TkReponseFausse(200, "\"Entreprise\""); });
        Serveur.Router("POST", "/api/factures", [](const TkRequeteRecue&) { return TkReponseFausse(201, "id-1"); });
    }
    void TearDown() override {
        OublierPlateformeLocale();
        // A test may have installed a counter that captures one of its local variables by
        // reference. That variable is gone by now, so the function has to be dropped before a
        // later test reads the time through it.
        PoserCompteur({});
    }
    // The spaces around the address and the line feed after the secret are deliberate: they
    // imitate values pasted by hand. The constructor has to trim them, or the form body expected
    // in UnJetonPourDeuxAppels would not match.
    std::unique_ptr<TkClientEssai> Client() {
        auto c = std::make_unique<TkClientEssai>(QStringLiteral(" ") + Jetons.UrlJeton() + QStringLiteral(" "),
                                                 QString::fromStdString(Jetons.ClientId),
                                                 QString::fromStdString(Jetons.Secret) + QStringLiteral("\n"));
        c->Racine = Serveur.Racine();
        c->Journal = [](const QString& L) { LignesJournal() << L; };
        return c;
    }
    // Builds a client that works from a refresh token held in a vault instead of a secret. ACoffre
    // receives a borrowed pointer so the test can look inside the vault; the client owns the
    // vault, so the pointer is valid only while that client lives.
    std::unique_ptr<TkClientEssai> ClientAccord(TkCoffreMemoire*& ACoffre, const std::string& AJeton) {
        auto coffre = std::make_unique<TkCoffreMemoire>(QString::fromStdString(AJeton));
        ACoffre = coffre.get();
        auto c = std::make_unique<TkClientEssai>(Jetons.UrlJeton(), QString::fromStdString(Jetons.ClientId), std::move(coffre));
        c->Racine = Serveur.Racine();
        c->Journal = [](const QString& L) { LignesJournal() << L; };
        return c;
    }
    // Counts requests received, including those answered with a refusal, so a test can tell a
    // reused token from a renewed one by the difference between two readings.
    int DemandesJeton() const { return Serveur.Nombre("POST", "/oauth2/token"); }

    // The order of these two members matters: Jetons is built on a reference to Serveur, so the
    // server must be constructed first and destroyed last.
    TkFauxServeur Serveur;
    TkFauxJetons Jetons{Serveur};
};

}  // namespace

// The number is returned for a known code behind the exact lower-case prefix, and 0 stands for
// everything else. Being between two known codes is not enough: "fr:213" gives 213 and "fr:220"
// gives 220, but "fr:214" gives 0.
TEST(Enregistrements, CodeReforme) {
    const struct {
        const char* Code;
        int Attendu;
    } cas[] = {{"fr:205", 205}, {"fr:200", 200}, {"fr:213", 213}, {"fr:220", 220}, {"fr:501", 501}, {"fr:214", 0},
               {"fr:199", 0},   {"FR:205", 0},   {"fr:abc", 0},   {"205", 0},      {"fr:", 0},     {"", 0}};
    for (const auto& c : cas) {
        TkEvenementPlateforme e;
        e.Code = QString::fromLatin1(c.Code);
        EXPECT_EQ(e.CodeReforme(), c.Attendu) << c.Code;
    }
}

// A payment is shared between the tax rates in proportion to their amounts including tax. In the
// first case the weights are 120.00 and 52.75 out of 172.75, so 100.00 gives 100 × 120 / 172.75 =
// 69.46 to the 20 % rate, and the remaining 30.54 goes to the other. The 20.00001 line counts as
// 20 %, which raises that weight to 240.00 of 292.75 and its share to 81.98.
TEST(Enregistrements, RepartirEncaissement) {
    const struct {
        const char* Cas;
        const char* Paye;
        QList<TkFeTva> Tva;
        QList<QPair<double, const char*>> Attendu;
    } cas[] = {
        {"exemple", "100.00", {Ligne(20, "100.00", "20.00"), Ligne(5.5, "50.00", "2.75")}, {{20, "69.46"}, {5.5, "30.54"}}},
        {"taux repris",
         "100.00",
         {Ligne(20, "100.00", "20.00"), Ligne(5.5, "50.00", "2.75"), Ligne(20.00001, "100.00", "20.00")},
         {{20, "81.98"}, {5.5, "18.02"}}},
        {"poids nuls", "90.00", {Ligne(20, "0", "0"), Ligne(10, "0", "0"), Ligne(5.5, "0", "0")}, {{20, "0"}, {10, "0"}, {5.5, "90.00"}}},
        {"négatif", "-100.00", {Ligne(20, "100.00", "20.00"), Ligne(5.5, "50.00", "2.75")}, {{20, "-69.46"}, {5.5, "-30.54"}}},
        {"moitié négative", "-0.01", {Ligne(20, "1.00", "0"), Ligne(10, "1.00", "0")}, {{20, "-0.01"}, {10, "0"}}},
        {"aucune ligne", "10.00", {}, {}},
    };
    // The edge cases fix where the remainder goes. With zero weights the last rate receives the
    // full 90.00. With -0.01 over two equal weights, the first half of -0.005 rounds away from
    // zero to -0.01 and leaves 0 for the last.
    for (const auto& c : cas) {
        const QList<TkPartEncaissee> parts = RepartirEncaissement(M(c.Paye), c.Tva);
        // Stops the test on a wrong size, since the loop below reads the expected list at the same
        // indexes.
        ASSERT_EQ(parts.size(), c.Attendu.size()) << c.Cas;
        TkMontant somme;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_DOUBLE_EQ(parts[i].Taux, c.Attendu[i].first) << c.Cas;
            EXPECT_EQ(parts[i].Montant, M(c.Attendu[i].second)) << c.Cas << " " << i;
            somme += parts[i].Montant;
        }
        // The parts must add up to the payment to the last unit, whatever the rounding did.
        // Without a tax line there is nothing to carry the money, so 10.00 gives an empty list and
        // the sum is not compared.
        if (!parts.isEmpty()) {
            EXPECT_EQ(somme, M(c.Paye)) << c.Cas;
        }
    }
}

TEST(Enregistrements, EncaissementEnClairEtTotaux) {
    TkEncaissement e;
    EXPECT_EQ(e.EnClair(), QString());
    EXPECT_EQ(e.Total(), TkMontant());
    // The values are picked for their display: one needs a thousands separator, one has no
    // decimals, and one is negative. The rate 8.125 is shown with two decimals as 8,13, while 20
    // and 5.5 keep no trailing zeros. The total is 1234.5 + 61 - 0.5 = 1295.
    e.Parts = {{20, M("1234.5")}, {5.5, M("61")}, {8.125, M("-0.5")}};
    EXPECT_EQ(e.EnClair(), QStringLiteral("1\u00A0234,50 à 20 % ; 61,00 à 5,5 % ; -0,50 à 8,13 %"));
    EXPECT_EQ(e.Total(), M("1295"));

    TkVenteDeclaree v;
    v.Tva = {Ligne(20, "100.00", "20.00"), Ligne(5.5, "50.00", "2.75")};
    EXPECT_EQ(v.TotalHt(), M("150"));
    EXPECT_EQ(v.TotalTva(), M("22.75"));
}

// Accepted and refused are not opposites: a state may be neither, as with an empty text, an
// intermediate acknowledgement or a known state in capitals. Code that treats "not refused" as
// accepted would be wrong for these.
TEST(Enregistrements, EtatDeDeclaration) {
    const struct {
        const char* Etat;
        bool Acceptee, Refusee;
    } cas[] = {{"ppf:ereporting-response-ok", true, false}, {"ppf:ereporting-ack-error", false, true},
               {"ppf:ereporting-rejected", false, true},    {"PPF:EREPORTING-RESPONSE-OK", false, false},
               {"", false, false},                          {"ppf:ereporting-ack-ok", false, false}};
    for (const auto& c : cas) {
        TkDeclaration d;
        d.Etat = QString::fromLatin1(c.Etat);
        EXPECT_EQ(d.EstAcceptee(), c.Acceptee) << c.Etat;
        EXPECT_EQ(d.EstRefusee(), c.Refusee) << c.Etat;
    }
}

// A client that does not override the declaration methods must refuse them itself. The exact
// message and the code 0 show that the refusal comes from the base class and not from a failed
// connection to the address given here.
TEST(Plateforme, LesCreneauxDeDeclarationRefusent) {
    TkClientEssai client(QStringLiteral("http://127.0.0.1:1/jeton"), QStringLiteral("id"), QStringLiteral("secret"));
    EXPECT_FALSE(client.SaitDeclarer());
    qint64 repere = 0;
    bool encore = true;
    const std::function<void()> appels[] = {
        [&] { client.DeclarerRegimeTva(QStringLiteral("REEL_MENSUEL"), false); },
        [&] { client.DeclarerVentes({}); },
        [&] { client.DeclarerEncaissements({}); },
        [&] { client.DeclarerVenteInternationale(TkFacture()); },
        [&] { client.DeclarerEncaissementsInternationaux({}); },
        [&] { client.ApercuDeclaration(Aujourdhui(), QStringLiteral("X")); },
        [&] { client.Declarations(repere, encore); },
    };
    for (const auto& appel : appels) {
        const EPlateformeFe e = ErreurDe(appel);
        EXPECT_EQ(e.Message(), QStringLiteral("Plateforme d'essai : l'e-reporting ne passe pas par cette API."));
        EXPECT_EQ(e.CodeHttp, 0);
    }
}

// Finds the most useful text in an error body. Blank or non-scalar fields are passed over, a
// number is accepted as text, and an errorCode is added in brackets or stands alone when no text
// was found. If the object offers nothing usable, or the body is not an object, the trimmed body
// is returned, cut to 300 characters: the 12 of "<html><body>" and 288 of the 400 x.
TEST(Plateforme, TexteErreurReponse) {
    const struct {
        QString Corps;
        QString Attendu;
    } cas[] = {
        {"{\"message\":\"  \",\"detail\":\"Le SIREN est inconnu.\"}", "Le SIREN est inconnu."},
        {"{\"error\":\"invalid_grant\",\"errorCode\":\"E42\"}", "invalid_grant (E42)"},
        {"{\"errorCode\":\"E42\"}", "E42"},
        {"{\"errorCode\":12,\"error_description\":\" espace \"}", " espace  (12)"},
        {"{\"message\":{\"a\":1},\"details\":404}", "404"},
        {"{\"message\":\"\"}", "{\"message\":\"\"}"},
        {"  <html><body>" + QString(400, QLatin1Char('x')) + "</body></html>", "<html><body>" + QString(288, QLatin1Char('x'))},
        {"[{\"message\":\"dans un tableau\"}]", "[{\"message\":\"dans un tableau\"}]"},
        {"\n\t ", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(TkPlateformeHttp::TexteErreurReponse(c.Corps), c.Attendu) << c.Corps.toStdString();
}

// A platform's moment as the user reads it, in Paris time (winter and
// summer); anything else as the platform wrote it, made safe.
TEST(Plateforme, MomentLisible) {
    // Kept so that the time zone can be put back at the end, because it belongs to the whole
    // process and would shift the local times of later tests.
    const QByteArray tz = qgetenv("TZ");
    // A rule written in full does not depend on the time zone database of the machine. It means
    // one hour ahead of UTC, and two from the last Sunday of March to the last Sunday of October,
    // so 09:00Z reads 10:00 in March before the change and 11:00 in July.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // The C library keeps the zone it has already read, so a change of TZ is certain to count only
    // after this call.
    tzset();
    const struct {
        const char16_t* Moment;
        const char16_t* Attendu;
    } cas[] = {
        {u"2025-03-20T09:00:00Z", u"le 20/03/2025 à 10:00"},
        {u"2025-07-01T09:00:00Z", u"le 01/07/2025 à 11:00"},
        {u" 2025-03-20T10:00:00.123+01:00 ", u"le 20/03/2025 à 10:00"},
        {u"\u202E2025-12-31T23:30:00Z\u2069", u"le 01/01/2026 à 00:30"},
        {u"2026-06-01", u"le 01/06/2026"},
        {u"2025-13-45T99:00:00Z", u"2025-13-45T99:00:00Z"},
        {u"hier\nà midi", u"hier à midi"},
        {u"", u""},
    };
    // The conversion may change the date too: 23:30Z on 31 December is 00:30 on 1 January. A date
    // without a time stays a plain date, and an impossible one is returned as written. Direction
    // marks are removed and a line feed becomes a space, so the text stays on one line.
    for (const auto& c : cas)
        EXPECT_EQ(MomentLisible(QString::fromUtf16(c.Moment)), QString::fromUtf16(c.Attendu)) << QString::fromUtf16(c.Moment).toStdString();
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being given an empty value.
    if (tz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", tz);
    tzset();
}

TEST(Plateforme, LeCoffreEstPossedeMemeSiLeConstructeurEchoue) {
    // Static because the member functions of a local class cannot use the automatic variables of
    // the enclosing function.
    static std::atomic<bool> libere{false};
    struct TkCoffreSuivi : TkCoffreMemoire {
        TkCoffreSuivi() : TkCoffreMemoire(QStringLiteral("r")) {}
        ~TkCoffreSuivi() override { libere = true; }
    };
    struct TkClientQuiEchoue : TkClientEssai {
        explicit TkClientQuiEchoue(std::unique_ptr<TkCoffreJeton> ACoffre)
            : TkClientEssai(QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("id"), std::move(ACoffre)) {
            // The base part is complete at this point, so C++ runs its destructor although the
            // derived object never existed. The vault must be freed on that path, which the flag
            // set by its destructor proves.
            throw EPlateformeFe(QStringLiteral("réglages incomplets"));
        }
    };
    EXPECT_THROW(TkClientQuiEchoue(std::make_unique<TkCoffreSuivi>()), EPlateformeFe);
    EXPECT_TRUE(libere);
}

TEST(Plateforme, ConfigurationRefuseLesRacinesNonHttps) {
    const TkConfigurationPlateforme sure{QStringLiteral("https://api.exemple.invalid"), QStringLiteral("a"), QStringLiteral("b"),
                                        QStringLiteral("https://annuaire.exemple.invalid")};
    EXPECT_NO_THROW(PoserConfigurationPlateforme(sure));
    EXPECT_EQ(ConfigurationPlateforme().RacineAnnuaire, sure.RacineAnnuaire);
    // Each of these values replaces one root of an otherwise valid configuration. Even the
    // loopback address is refused here, because plain http needs the explicit second argument used
    // further down. The local helper refuses the same mixtures, since the other root is still
    // https.
    for (const char* racine : {"http://api.exemple.invalid", "http://127.0.0.1:8080", "", "ftp://api.exemple.invalid"}) {
        TkConfigurationPlateforme c = sure;
        c.RacineSuperPdp = QString::fromLatin1(racine);
        EXPECT_THROW(PoserConfigurationPlateforme(c), EPlateformeFe) << racine;
        EXPECT_THROW(ConfigurerPlateformeLocale(c), std::logic_error) << racine;
    }
    TkConfigurationPlateforme locale = sure;
    locale.RacineSuperPdp = locale.RacineAnnuaire = QStringLiteral("http://127.0.0.1:8080");
    EXPECT_NO_THROW(PoserConfigurationPlateforme(locale, true));
    EXPECT_THROW(ConfigurerPlateformeLocale(sure), std::logic_error);
    // The configuration accepted just above is still in force, and this test has no fixture to
    // remove it.
    OublierPlateformeLocale();
}

// Two API calls share one token, so the server sees three requests in this order: the token, the
// GET and the POST. The token request itself carries no Authorization header, as the identifiers
// travel in the form body.
TEST_F(PlateformeHttp, UnJetonPourDeuxAppels) {
    auto client = Client();
    EXPECT_EQ(client->Entreprise(), QStringLiteral("\"Entreprise\""));
    EXPECT_EQ(client->Envoyer("<Invoice/>", QStringLiteral("UBL"), QStringLiteral("F-1")), QStringLiteral("id-1"));
    EXPECT_EQ(DemandesJeton(), 1);
    const auto requetes = Serveur.Requetes();
    ASSERT_EQ(requetes.size(), 3u);
    EXPECT_EQ(requetes[0].Corps,
              "grant_type=client_credentials&client_id=client-essai&client_secret=secret-essai-tres-confidentiel");
    EXPECT_EQ(requetes[0].Entete("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requetes[0].Entete("Authorization"), "");
    EXPECT_EQ(requetes[1].Entete("Accept"), "application/json");
    // Skips the seven characters of "Bearer " to keep the bare token, which the fake service must
    // recognise as one it issued.
    EXPECT_TRUE(Jetons.AccesValide(requetes[1].Entete("Authorization").substr(7)));
    EXPECT_EQ(requetes[2].Entete("Content-Type"), "application/xml");
    EXPECT_EQ(requetes[2].Entete("Accept"), "");
    EXPECT_EQ(requetes[2].Corps, "<Invoice/>");
}

// A 401 may only mean that the token is out of date, so the client renews it and sends the request
// once more; a second 401 is final and its own message is the one reported. Other failures end
// after one attempt, so an invoice is not posted twice on a 500 or a 503, and a redirect is
// reported without being followed.
TEST_F(PlateformeHttp, UneSeuleNouvelleTentativeEtSeulementApres401) {
    const struct {
        const char* Cas;
        std::vector<TkReponseFausse> Reponses;
        int Tentatives;
        int Jetons;
        int Code;  // -1: success
        const char* Texte;
    } cas[] = {
        {"401 deux fois", {{401, "{\"message\":\"non\"}"}, {401, "{\"message\":\"toujours non\"}"}}, 2, 2, 401,
         "Plateforme d'essai refuse la facture (HTTP 401) : toujours non"},
        {"401 puis 200", {{401}, {201, "second"}}, 2, 2, -1, "second"},
        {"204", {{204}}, 1, 1, -1, ""},
        {"404", {{404, "{\"detail\":\"inconnue\"}"}}, 1, 1, 404, "Plateforme d'essai refuse la facture (HTTP 404) : inconnue"},
        {"500", {{500, "panne"}}, 1, 1, 500, "Plateforme d'essai refuse la facture (HTTP 500) : panne"},
        {"503", {{503}}, 1, 1, 503, "Plateforme d'essai refuse la facture (HTTP 503)."},
        {"3xx", {{302}}, 1, 1, 302,
         "Plateforme d'essai renvoie la facture vers une autre adresse (HTTP 302), qui n'est pas suivie : vérifiez l'adresse de la plateforme."},
        {"429 sans délai", {{429}}, 1, 1, 429,
         "Plateforme d'essai demande d'attendre avant la facture (HTTP 429) : réessayez dans quelques minutes."},
    };
    for (const auto& c : cas) {
        // A fresh server per case keeps its scripted replies and its count apart from the others.
        // Tokens still come from the fixture's server, hence the reading taken before the call and
        // subtracted after it.
        TkFauxServeur api;
        for (const TkReponseFausse& r : c.Reponses) api.Repondre("POST", "/api/factures", r);
        auto client = Client();
        client->Racine = api.Racine();
        const int avant = DemandesJeton();
        QString resultat;
        const EPlateformeFe e = ErreurDe([&] { resultat = client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); });
        EXPECT_EQ(api.Nombre("POST", "/api/factures"), c.Tentatives) << c.Cas;
        EXPECT_EQ(DemandesJeton() - avant, c.Jetons) << c.Cas;
        if (c.Code < 0) {
            EXPECT_EQ(resultat, QString::fromUtf8(c.Texte)) << c.Cas;
        } else {
            EXPECT_EQ(e.CodeHttp, c.Code) << c.Cas;
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Texte)) << c.Cas;
        }
    }
    // A wait asked with its delay in seconds.
    {
        TkFauxServeur api;
        TkReponseFausse attendre(429);
        attendre.Entetes = {{"Retry-After", "30"}};
        api.Repondre("POST", "/api/factures", attendre);
        auto client = Client();
        client->Racine = api.Racine();
        EXPECT_EQ(ErreurDe([&] { client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); }).Message(),
                  QStringLiteral("Plateforme d'essai demande d'attendre avant la facture (HTTP 429) : réessayez dans 30 seconde(s)."));
    }
    // The second attempt carried the new token.
    TkFauxServeur api;
    api.Repondre("POST", "/api/factures", {401});
    api.Repondre("POST", "/api/factures", {200});
    auto client = Client();
    client->Racine = api.Racine();
    client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F"));
    const auto r = api.Requetes();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0].Entete("Authorization"), r[1].Entete("Authorization"));
}

// After a timeout or a lost connection the client cannot know whether the platform already took
// the invoice, so sending it again could create a duplicate. Exactly one attempt must reach the
// peer.
TEST_F(PlateformeHttp, NiDelaiNiConnexionPerdueNeDonnentDeNouvelleTentative) {
    // Both limits lie below the 4000 of the late answer, so the client gives up before the reply
    // arrives.
    PoserDelaisPlateforme(1000, 2000);
    TkFauxServeur lent;
    TkReponseFausse tardive(200, "trop tard");
    tardive.DelaiMs = 4000;
    lent.Repondre("POST", "/api/factures", tardive);
    TkPairMalveillant coupe(TkConduite::CoupeEnCours);
    // The counts are functions because they have to be read after the call; a plain number would
    // be fixed at 0 when the table is built.
    const struct {
        const char* Cas;
        QString Racine;
        std::function<int()> Tentatives;
    } cas[] = {
        {"délai", lent.Racine(), [&] { return lent.Nombre("POST", "/api/factures"); }},
        {"connexion perdue", coupe.Racine(), [&] { return coupe.Connexions(); }},
    };
    for (const auto& c : cas) {
        auto client = Client();
        client->Racine = c.Racine;
        const EPlateformeFe e = ErreurDe([&] { client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); });
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Plateforme d'essai ne répond pas : "))) << e.Message().toStdString();
        EXPECT_EQ(e.CodeHttp, 0);
        EXPECT_EQ(c.Tentatives(), 1) << c.Cas;
    }
}

TEST_F(PlateformeHttp, JetonExpireCoteServeurRedemandeUneFois) {
    auto client = Client();
    client->Entreprise();
    // The service forgets the token while the client still believes it is in date. The next call
    // therefore costs two requests, one answered 401 and one with the new token, which makes three
    // GET requests in total.
    Jetons.ExpirerMaintenant();
    EXPECT_EQ(client->Entreprise(), QStringLiteral("\"Entreprise\""));
    EXPECT_EQ(Jetons.JetonsEmis(), 2);
    EXPECT_EQ(Serveur.Nombre("GET", "/api/entreprise"), 3);
}

// The cases agree with a lifetime cut by 60 seconds and never below 30: 3600 gives 3540, while 50
// and -5 both give 30. With no lifetime announced, the token serves 1740 seconds, as if 1800 had
// been given.
TEST_F(PlateformeHttp, DureesDeReutilisation) {
    quint64 maintenant = 1000000;
    // Replaces the clock with a variable in milliseconds, so an hour passes at once and the limits
    // can be tested to the millisecond.
    PoserCompteur([&] { return maintenant; });
    const struct {
        std::optional<int> DureeVie;
        quint64 Reutilise;  // seconds
    } cas[] = {{3600, 3540}, {50, 30}, {std::nullopt, 1740}, {-5, 30}};
    for (const auto& c : cas) {
        Jetons.DureeVie = c.DureeVie;
        auto client = Client();
        const int debut = DemandesJeton();
        const QString premier = client->Jeton();
        // Stops one millisecond before the limit, where the token must be the same, then the next
        // step lands exactly on it and must bring a new one. For 3600 that is 3,539,999 and then
        // 3,540,000 milliseconds.
        maintenant += c.Reutilise * 1000 - 1;
        EXPECT_EQ(client->Jeton(), premier);
        EXPECT_EQ(DemandesJeton(), debut + 1) << c.Reutilise;
        maintenant += 1;
        EXPECT_NE(client->Jeton(), premier);
        EXPECT_EQ(DemandesJeton(), debut + 2) << c.Reutilise;
    }
    // A token installed from elsewhere follows the same rule.
    auto client = Client();
    client->PoserAcces(QStringLiteral("venu-d-ailleurs"), 3600);
    // One second before the 3540 that a lifetime of 3600 allows. The service itself is still set
    // to the lifetime of the last case, which has no effect on a token that it did not issue.
    maintenant += 3539 * 1000;
    EXPECT_EQ(client->Jeton(), QStringLiteral("venu-d-ailleurs"));
}

TEST_F(PlateformeHttp, EchecsDuJeton) {
    // A 400 or 401 from the token service points to the identifiers, and other HTTP failures keep
    // their own code and text. An answer of 200 without a usable token gives code 0, because the
    // exchange itself succeeded. In the raw strings the escapes reach the JSON parser unchanged,
    // so the token it yields holds a real line break or a null character.
    const struct {
        TkReponseFausse Reponse;
        int Code;
        const char* Texte;
    } cas[] = {
        {{400, "{\"error\":\"invalid_client\",\"error_description\":\"secret inconnu\"}"}, 400,
         "Plateforme d'essai refuse ces identifiants : vérifiez l'identifiant et le secret de l'application (secret inconnu)."},
        {{401, "{\"error\":\"invalid_client\"}"}, 401,
         "Plateforme d'essai refuse ces identifiants : vérifiez l'identifiant et le secret de l'application (invalid_client)."},
        {{200, "{\"token_type\":\"Bearer\"}"}, 0, "Plateforme d'essai a répondu sans jeton."},
        {{200, "{\"access_token\":42}"}, 0, "Plateforme d'essai a répondu sans jeton."},
        {{200, "pas du json"}, 0, "Plateforme d'essai a répondu sans jeton."},
        {{200, std::string(5000, '[') + std::string(5000, ']')}, 0, "Plateforme d'essai a répondu sans jeton."},
        {{503, "maintenance"}, 503, "Plateforme d'essai n'a pas donné de jeton (HTTP 503) : maintenance"},
        // A token that would add a header line of its own.
        {{200, R"({"access_token":"ACC\r\nX-Injecte: oui","expires_in":3600})"}, 0,
         "Plateforme d'essai a donné un jeton d'accès qui porte un caractère de contrôle : il est refusé."},
        {{200, R"({"access_token":"ACC\u0000","expires_in":3600})"}, 0,
         "Plateforme d'essai a donné un jeton d'accès qui porte un caractère de contrôle : il est refusé."},
    };
    for (const auto& c : cas) {
        Serveur.Repondre("POST", "/oauth2/token", c.Reponse);
        auto client = Client();
        const EPlateformeFe e = ErreurDe([&] { client->Entreprise(); });
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.Texte));
        EXPECT_EQ(e.CodeHttp, c.Code) << c.Texte;
    }
    // Without a token no API request may leave, so the count stays at zero after all the cases.
    EXPECT_EQ(Serveur.Nombre("GET", "/api/entreprise"), 0);
    // The real check of the fake service refuses a wrong secret.
    auto faux = std::make_unique<TkClientEssai>(Jetons.UrlJeton(), QStringLiteral("client-essai"), QStringLiteral("autre"));
    EXPECT_EQ(ErreurDe([&] { faux->Jeton(); }).CodeHttp, 401);
}

TEST_F(PlateformeHttp, PairsQuiSeConduisentMalDonnentUneErreurDePlateforme) {
    const struct {
        TkConduite Conduite;
        const char* Debut;
    } cas[] = {
        {TkConduite::Muet, "Plateforme d'essai ne répond pas : Délai d'attente dépassé"},
        {TkConduite::EntetesPuisSilence, "Plateforme d'essai ne répond pas : Délai d'attente dépassé"},
        {TkConduite::GoutteAGoutte, "Plateforme d'essai ne répond pas : Délai d'attente dépassé"},
        {TkConduite::Charabia, "Plateforme d'essai ne répond pas : Réponse illisible"},
        {TkConduite::LongueurEnorme, "Plateforme d'essai ne répond pas : La réponse dépasse la taille admise"},
        {TkConduite::FileSaturee, "Plateforme d'essai ne répond pas : Délai d'attente dépassé"},
    };
    // Short limits keep the silent peers from holding up the test. The peer is met at the token
    // address, so the call fails before the empty Racine of this client is used.
    PoserDelaisPlateforme(1000, 2000);
    for (const auto& c : cas) {
        TkPairMalveillant pair(c.Conduite);
        TkClientEssai client(pair.Racine() + QStringLiteral("/oauth2/token"), QStringLiteral("id"), QStringLiteral("s"));
        const EPlateformeFe e = ErreurDe([&] { client.Entreprise(); });
        // Only the beginning is compared, since the rest of the message may carry further detail.
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Debut))) << e.Message().toStdString();
    }
}

// A vault that holds nothing, or just blanks, means that the folder is not linked. The client must
// say so before it contacts even the token service, and must leave the vault as it found it. It
// still counts as an agreement client, because that depends on how it was built and not on what
// the vault contains.
TEST_F(PlateformeHttp, AccordSansJetonNeContacteRien) {
    TkCoffreMemoire* coffre = nullptr;
    for (const char* vide : {"", "  \t"}) {
        auto client = ClientAccord(coffre, vide);
        EXPECT_TRUE(client->EstAccord());
        const EPlateformeFe e = ErreurDe([&] { client->Entreprise(); });
        EXPECT_EQ(e.Message(), QStringLiteral("Le dossier n'est pas relié à Plateforme d'essai : reliez-le dans « Plateforme… »."));
        EXPECT_EQ(coffre->Jeton(), QString::fromLatin1(vide));
    }
    EXPECT_TRUE(Serveur.Requetes().empty());
    EXPECT_FALSE(Client()->EstAccord());
}

// Each renewal spends the refresh token and returns another, which must replace the old one in the
// vault. If the new one were lost, the next renewal would present a spent token. The request
// carries the client identifier but no secret.
TEST_F(PlateformeHttp, AccordFaitTournerLeJeton) {
    TkCoffreMemoire* coffre = nullptr;
    const std::string initial = Jetons.NouveauRafraichissement();
    auto client = ClientAccord(coffre, initial);
    EXPECT_EQ(client->Entreprise(), QStringLiteral("\"Entreprise\""));
    EXPECT_EQ(coffre->Jeton().toStdString(), Jetons.DernierRafraichissement());
    EXPECT_NE(coffre->Jeton().toStdString(), initial);
    const auto demande = Serveur.Requetes().at(0);
    EXPECT_EQ(demande.Corps, "grant_type=refresh_token&refresh_token=" + initial + "&client_id=client-essai");

    // A 401 renews through the vault once more; the spent token is never sent again.
    Jetons.ExpirerMaintenant();
    const QString avant = coffre->Jeton();
    client->Entreprise();
    EXPECT_NE(coffre->Jeton(), avant);
    EXPECT_EQ(Jetons.Reutilisations(), 0);
    // Asks for one more renewal directly, to see that the lifetime announced by the service comes
    // back through the reference.
    int duree = 0;
    client->JetonParAccord(duree);
    EXPECT_EQ(duree, 3600);
}

// Whatever goes wrong during a renewal, the vault must still hold the initial token, or the user
// would have to link the folder again after a mere outage. An answer with an access token but no
// refresh token is a failure too, as there would be nothing to store for the next time.
TEST_F(PlateformeHttp, EchecDuRenouvellementGardeLAncienJeton) {
    TkPairMalveillant coupe(TkConduite::CoupeEnCours);
    const struct {
        const char* Cas;
        std::optional<TkReponseFausse> Reponse;  // none: the connection is lost
        int Code;
        const char* Texte;
    } cas[] = {
        {"sans refresh_token", TkReponseFausse(200, "{\"access_token\":\"a\",\"expires_in\":60}"), 0,
         "Plateforme d'essai a renouvelé l'accès sans rendre les jetons."},
        {"400", TkReponseFausse(400, "{\"error\":\"invalid_grant\",\"error_description\":\"retiré\"}"), 400,
         "L'accord donné à Plateforme d'essai n'est plus valable : il a été retiré, ou n'a pas servi depuis un an. Reliez de "
         "nouveau le dossier dans « Plateforme… » (retiré)."},
        {"500", TkReponseFausse(500, "{\"message\":\"panne\"}"), 500,
         "Plateforme d'essai n'a pas renouvelé l'accès (HTTP 500) : panne"},
        {"connexion perdue", std::nullopt, 0, "Plateforme d'essai ne répond pas : Connexion interrompue"},
    };
    for (const auto& c : cas) {
        const std::string initial = Jetons.NouveauRafraichissement();
        auto coffre = std::make_unique<TkCoffreMemoire>(QString::fromStdString(initial));
        // Borrowed before the vault moves into the client. It can be read after the failed call
        // because the client lives until the end of this round of the loop.
        TkCoffreMemoire* vu = coffre.get();
        const QString url = c.Reponse ? Jetons.UrlJeton() : coupe.Racine() + QStringLiteral("/oauth2/token");
        TkClientEssai client(url, QStringLiteral("client-essai"), std::move(coffre));
        client.Racine = Serveur.Racine();
        client.Journal = [](const QString& L) { LignesJournal() << L; };
        if (c.Reponse) Serveur.Repondre("POST", "/oauth2/token", *c.Reponse);
        const EPlateformeFe e = ErreurDe([&] { client.Entreprise(); });
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Texte))) << c.Cas << ": " << e.Message().toStdString();
        EXPECT_EQ(e.CodeHttp, c.Code) << c.Cas;
        EXPECT_EQ(vu->Jeton().toStdString(), initial) << c.Cas;
    }
}

TEST_F(PlateformeHttp, LeJournalNeRecoitNiSecretNiLigneForgee) {
    // The list is shared by the process, and lines left by earlier tests could satisfy or break
    // the checks at the end.
    LignesJournal().clear();
    TkFauxServeur api;
    auto client = Client();
    client->Racine = api.Racine();
    // Fetched first so that the reply can quote the very token that the next request will carry;
    // the client reuses it for that request.
    const QString jeton = client->Jeton();
    // A peer that echoes the token and tries to forge a log line, one that
    // reads backwards.
    api.Repondre("POST", "/api/factures",
                 {400, "{\"message\":\"refus\\r\\n\\u202e2026-01-01 faux : jeton " + jeton.toStdString() + " secret-essai-tres-confidentiel\"}"});
    // The journal line expected below shows the cleaning: the carriage return and the line feed
    // become two spaces, the direction mark disappears, and the token is replaced by [masqué]. The
    // error shown to the user must be cleaned in the same way.
    const EPlateformeFe e = ErreurDe([&] { client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); });
    EXPECT_FALSE(e.Message().contains(QLatin1Char('\n')));
    EXPECT_FALSE(e.Message().contains(jeton));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("[masqué]")));
    // A client that throws from its log callback changes nothing.
    client->Journal = [](const QString&) { throw std::runtime_error("journal plein"); };
    api.Repondre("POST", "/api/factures", {404});
    EXPECT_EQ(ErreurDe([&] { client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); }).CodeHttp, 404);

    // The refresh exchange: a rotation, a refusal that echoes the token, an unreachable service.
    TkCoffreMemoire* coffre = nullptr;
    // The client is a temporary, so the vault dies with it at the end of the statement. The
    // pointer is there to satisfy the signature and is not read afterwards.
    ClientAccord(coffre, Jetons.NouveauRafraichissement())->Entreprise();
    // A genuine refresh token, quoted in the refusal, checks that this kind of token is masked as
    // well as the access token.
    const std::string refuse = Jetons.NouveauRafraichissement();
    Serveur.Repondre("POST", "/oauth2/token", {400, "{\"error_description\":\"jeton " + refuse + " refusé\"}"});
    EXPECT_EQ(ErreurDe([&] { ClientAccord(coffre, refuse)->Entreprise(); }).CodeHttp, 400);
    // Takes the port of a server that is destroyed at the end of the block, so that nothing
    // listens there any more and the connection is refused at once instead of timing out.
    int ferme = 0;
    {
        TkFauxServeur parti;
        ferme = parti.Port();
    }
    auto injoignable = std::make_unique<TkClientEssai>(QStringLiteral("http://127.0.0.1:%1/oauth2/token").arg(ferme),
                                                       QStringLiteral("client-essai"),
                                                       std::make_unique<TkCoffreMemoire>(QStringLiteral("rafraichissement-x")));
    injoignable->Journal = [](const QString& L) { LignesJournal() << L; };
    EXPECT_EQ(ErreurDe([&] { injoignable->Entreprise(); }).CodeHttp, 0);

    const QStringList attendus = {QStringLiteral("refus de la facture (HTTP 400) : refus  2026-01-01 faux : jeton [masqué]"),
                                  QStringLiteral("renouvellement de l'accès : HTTP 200"),
                                  QStringLiteral("accord refusé : jeton [masqué] refusé"),
                                  QStringLiteral("renouvellement de l'accès : injoignable - Connexion refusée"),
                                  QStringLiteral("injoignable : Connexion refusée")};
    // Compares beginnings and ignores the order, so additional journal lines or a longer ending do
    // not break the test.
    for (const QString& debut : attendus)
        EXPECT_TRUE(std::any_of(LignesJournal().begin(), LignesJournal().end(), [&](const QString& L) { return L.startsWith(debut); }))
            << debut.toStdString();
    // Applies to every line collected, including those from the successful calls. std::as_const
    // keeps the loop from detaching the shared Qt list. The forbidden words cover the secret, both
    // kinds of token, the authorization header, the form body and the invoice itself.
    for (const QString& l : std::as_const(LignesJournal())) {
        EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << l.toStdString();
        for (const char* interdit : {"secret-essai", "rafraichissement-", "acces-", "Bearer", "grant_type", "<x/>"})
            EXPECT_FALSE(l.contains(QString::fromLatin1(interdit))) << l.toStdString();
    }
}
