/*
 * Drives the AFNOR platform client against a local fake that serves the flow, directory and token
 * addresses, and compares requests, results and error texts exactly. A client is built from three
 * addresses and a pair of credentials, then sends invoices, collects events page by page, reads
 * lifecycle documents and searches the directory. Collection revolves around a cursor in
 * microseconds since 1970 UTC, passed by reference: it moves forward after a complete run and
 * stays put when a run fails. The time zone, clock, trusted certificate and delays are set outside
 * the client, so the fixture must prepare them before a client is used.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <ctime>
#include <functional>

#include "FauxAfnor.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Orv.FE.Afnor.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"

namespace {

// The name as the client must give it back: Client() passes it with a space on each side.
const QString NomEssai = QStringLiteral("Plateforme Essai");
const QString TroisAdresses =
    QStringLiteral("%1 : les trois adresses de l'API AFNOR (flux, annuaire, jeton) sont demandées, chacune en https://.");
const QString SansSecret = QStringLiteral("%1 : l'identifiant et le secret de l'application manquent (réglages de la plateforme).");

// 2024-05-01T10:00:00Z on the cursor scale.
constexpr qint64 Base = 1714557600LL * 1000000;

// A UTC text as the local date of an event.
TkDate Local(const char* AIso) {
    // The result depends on the zone set by SetUpTestSuite, so this is called from test bodies and
    // not from constants built at program start.
    return TkDate::DeQDateTime(QDateTime::fromString(QString::fromLatin1(AIso), Qt::ISODateWithMs).toLocalTime());
}

TkJson Json(const std::string& ATexte) { return LireJson(QByteArray::fromStdString(ATexte)); }

class Afnor : public ::testing::Test {
protected:
    // Paris time without the time-zone database: the offsets of winter and
    // summer both show.
    static void SetUpTestSuite() {
        // In this POSIX form the sign is reversed: CET-1 is one hour ahead of UTC. Summer time
        // runs from the last Sunday of March to the last Sunday of October. tzset makes the C
        // library read the new value.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    void SetUp() override {
        PoserCertificatDeConfiance(Faux.Serveur.CertificatPem());
        PoserDelaisPlateforme(10000, 10000);
    }
    void TearDown() override {
        // Undoes the fixed clock that some tests set. TearDown runs even when an ASSERT ends the
        // test early, so the next test does not inherit a frozen time.
        PoserHorloge(nullptr);
        OublierPlateformeLocale();
    }
    // Each call gives a client that has kept nothing from earlier ones. The credentials are those
    // the fake's token service accepts.
    std::unique_ptr<TkApiAfnor> Client(bool ABacASable = true, const QString& ASuffixe = QString()) {
        return std::make_unique<TkApiAfnor>(QStringLiteral(" Plateforme Essai "), Faux.UrlFlux() + ASuffixe, Faux.UrlAnnuaire() + ASuffixe,
                                            Faux.UrlJeton(), QString::fromStdString(Faux.Jetons.ClientId),
                                            QString::fromStdString(Faux.Jetons.Secret), ABacASable);
    }
    // Keeps the flow searches only, so that pages can be counted without the document reads made
    // between them.
    std::vector<TkRequeteRecue> Recherches() const {
        std::vector<TkRequeteRecue> r;
        for (const TkRequeteRecue& q : Faux.Appels())
            if (q.Chemin == "/afnor-flow/v1/flows/search") r.push_back(q);
        return r;
    }
    TkFauxAfnor Faux;
};

}  // namespace

TEST_F(Afnor, Constructeur) {
    const QString bon = QStringLiteral("https://plateforme.example/flux");
    const struct {
        const char* Nom;
        QString Flux, Annuaire, Jeton;
        const char* Id;
        const char* Secret;
        QString Erreur;  // empty when accepted
    } cas[] = {
        {"Essai", bon + "//", QStringLiteral(" HTTPS://plateforme.example/annuaire/ "), QStringLiteral(" Https://jeton.example "), "id", "s", {}},
        {"Essai", QStringLiteral("https://ab"), bon, bon, "id", "s", {}},
        {"Essai", QStringLiteral("https://a"), bon, bon, "id", "s", TroisAdresses.arg("Essai")},
        {"Essai", QStringLiteral("https://a/"), bon, bon, "id", "s", TroisAdresses.arg("Essai")},
        {"Essai", QStringLiteral("http://plateforme.example"), bon, bon, "id", "s", TroisAdresses.arg("Essai")},
        {"Essai", bon, QStringLiteral("http://127.0.0.1:8080"), bon, "id", "s", TroisAdresses.arg("Essai")},
        {"Essai", bon, bon, QStringLiteral("ftp://jeton.example"), "id", "s", TroisAdresses.arg("Essai")},
        {"Essai", bon, bon, QString(), "id", "s", TroisAdresses.arg("Essai")},
        {"  ", bon, bon, QStringLiteral("https:/jeton.example"), "id", "s", TroisAdresses.arg("La plateforme")},
        // The missing identifier or secret is said first, whatever the addresses.
        {" Essai ", QStringLiteral("http://x"), bon, bon, " ", "s", SansSecret.arg("Essai")},
        {"", bon, bon, bon, "id", "\t", SansSecret.arg("La plateforme")},
    };
    for (const auto& c : cas) {
        const QString e = ErreurLevee<EPlateformeFe>([&] {
            TkApiAfnor(QString::fromUtf8(c.Nom), c.Flux, c.Annuaire, c.Jeton, QString::fromLatin1(c.Id), QString::fromLatin1(c.Secret), false);
        });
        EXPECT_EQ(e, c.Erreur.isEmpty() ? QStringLiteral("(aucune erreur)") : c.Erreur) << c.Flux.toStdString();
    }

    // Addresses typed with trailing slashes and in capitals reach the same routes.
    QString flux = Faux.UrlFlux();
    flux.replace(QStringLiteral("https://"), QStringLiteral("HTTPS://"));
    TkApiAfnor client(NomEssai, flux + QStringLiteral("///"), Faux.UrlAnnuaire() + QStringLiteral("/ "), Faux.UrlJeton(),
                      QString::fromStdString(Faux.Jetons.ClientId), QString::fromStdString(Faux.Jetons.Secret), false);
    // Entreprise is used here because it calls both the flow API and the directory API, so one
    // call shows that both addresses were tidied.
    client.Entreprise();
    const auto appels = Faux.Appels();
    ASSERT_EQ(appels.size(), 2u);
    EXPECT_EQ(appels[0].Chemin, "/afnor-flow/v1/flows/search");
    EXPECT_EQ(appels[1].Chemin, "/afnor-directory/v1/healthcheck");
}

TEST_F(Afnor, RefusSansRequete) {
    // These operations are refused by the client itself. The server's whole log is checked at the
    // end, so not even a token may be requested.
    auto client = Client();
    EXPECT_EQ(client->Nom(), NomEssai);
    EXPECT_TRUE(client->EstBacASable());
    EXPECT_FALSE(client->SaitDeclarer());
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Controler("<x/>", QStringLiteral("f.xml")); }),
              QStringLiteral("Plateforme Essai : l'API AFNOR ne contrôle pas un fichier sans l'envoyer. "
                             "Le contrôle d'Orv Gestion, lui, est fait avant chaque envoi."));
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Encaisser(QStringLiteral("flux-1"), TkEncaissement()); }),
              QStringLiteral("Plateforme Essai : par l'API AFNOR, Orv Gestion ne déclare pas encore une facture encaissée. "
                             "Déclarez-la sur le portail de Plateforme Essai : le statut Encaissée reviendra à la relève."));
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->DeclarerVentes({TkVenteDeclaree()}); }),
              QStringLiteral("Plateforme Essai : l'e-reporting ne passe pas par cette API."));
    EXPECT_TRUE(Faux.Serveur.Requetes().empty());
}

TEST_F(Afnor, Entreprise) {
    // 09:05:07.250 on a July day is two hours ahead of UTC, hence 07:05:07.250000Z in the body
    // below. Asking for a single flow updated after the present moment tests the credentials
    // without collecting anything.
    PoserHorloge([] { return QDateTime(QDate(2026, 7, 14), QTime(9, 5, 7, 250)); });
    for (const bool bac : {true, false}) {
        Faux.Serveur.Oublier();
        auto client = Client(bac);
        const QString attendu = bac ? QStringLiteral("Plateforme Essai, par l'API AFNOR : identifiants acceptés (bac à sable)")
                                    : QStringLiteral("Plateforme Essai, par l'API AFNOR : identifiants acceptés (production)");
        EXPECT_EQ(client->Entreprise(), attendu);
        EXPECT_EQ(client->Entreprise(), attendu);  // kept: no new request
        EXPECT_EQ(client->EstBacASable(), bac);
        const auto appels = Faux.Appels();
        ASSERT_EQ(appels.size(), 2u);
        EXPECT_EQ(appels[0].Methode, "POST");
        EXPECT_EQ(appels[0].Corps, R"({"where":{"updatedAfter":"2026-07-14T07:05:07.250000Z"},"limit":1})");
        EXPECT_EQ(appels[0].Entete("Content-Type"), "application/json");
        EXPECT_EQ(appels[1].Methode, "GET");
        EXPECT_EQ(appels[1].Entete("Accept"), "application/json");
        // rfind with position 0 looks only at the start of the text, so this means "starts with".
        EXPECT_EQ(appels[1].Entete("Authorization").rfind("Bearer ", 0), 0u);
    }
    // Either request refused: the refusal names the platform and its operation.
    Faux.Serveur.Repondre("GET", "/afnor-directory/v1/healthcheck", {503, R"({"message":"Maintenance"})"});
    // A new client for each refusal: one that had already succeeded would return the answer it
    // kept and send nothing.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { Client()->Entreprise(); }), QStringLiteral("Plateforme Essai refuse l'annuaire (HTTP 503) : Maintenance"));
    Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {403, R"({"message":"Interdit"})"});
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { Client()->Entreprise(); }),
              QStringLiteral("Plateforme Essai refuse la recherche des flux (HTTP 403) : Interdit"));
}

TEST_F(Afnor, Envoyer) {
    auto client = Client();
    // The length is explicit because the bytes include a NUL, where a construction from the
    // pointer alone would stop. It covers the 19 bytes written and the closing NUL of the literal.
    const QByteArray pdf("%PDF-1.7\n\x00\xff binaire", 20);
    const QString longue = QStringLiteral("R") + QString(299, QLatin1Char('x'));
    // The syntax is recognised in any case and decides the file type: PDF for Factur-X, XML for
    // the others. The long reference has 300 characters: the name in flowInfo is cut to 255, which
    // drops its ".xml", and the tracking identifier to 64, while the file name of the second part
    // keeps all 304.
    const struct {
        const char* Syntaxe;
        QString Reference;
        QByteArray Octets;
        const char* FlowSyntax;
        QString Fichier;
        const char* Type;
        QString Nom;       // "name" of flowInfo
        QString Suivi;     // "trackingId"
    } cas[] = {
        {"FACTURX", QStringLiteral("F-2026-001"), pdf, "Factur-X", QStringLiteral("F-2026-001.pdf"), "application/pdf",
         QStringLiteral("F-2026-001.pdf"), QStringLiteral("F-2026-001")},
        {"facturx", QStringLiteral("F-2"), pdf, "Factur-X", QStringLiteral("F-2.pdf"), "application/pdf", QStringLiteral("F-2.pdf"),
         QStringLiteral("F-2")},
        {"cii", QStringLiteral("F-3"), "<rsm:CrossIndustryInvoice/>", "CII", QStringLiteral("F-3.xml"), "application/xml",
         QStringLiteral("F-3.xml"), QStringLiteral("F-3")},
        {"Ubl", longue, "<Invoice/>", "UBL", longue + QStringLiteral(".xml"), "application/xml", longue.left(255), longue.left(64)},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        // The same client serves all the rows. Oublier clears the server's request log but not the
        // deposits, which is why four are expected after the loop.
        const QString id = client->Envoyer(c.Octets, QString::fromLatin1(c.Syntaxe), c.Reference);
        EXPECT_TRUE(id.startsWith(QStringLiteral("flux-"))) << c.Syntaxe;
        const auto appels = Faux.Appels();
        ASSERT_EQ(appels.size(), 1u);
        const TkRequeteRecue& q = appels[0];
        EXPECT_EQ(q.Chemin, "/afnor-flow/v1/flows");
        EXPECT_EQ(q.Entete("Accept"), "application/json");
        EXPECT_EQ(q.Entete("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
        ASSERT_EQ(q.Parties.size(), 2u);
        EXPECT_EQ(q.Parties[0].Nom, "flowInfo");
        EXPECT_EQ(q.Parties[0].TypeContenu, "application/json");
        EXPECT_TRUE(q.Parties[0].NomFichier.empty());
        const TkJson info = Json(q.Parties[0].Contenu);
        ASSERT_EQ(info.size(), 4u);
        EXPECT_EQ(JsonTexte(info, "name"), c.Nom) << c.Syntaxe;
        EXPECT_EQ(JsonTexte(info, "flowSyntax"), QString::fromLatin1(c.FlowSyntax));
        EXPECT_EQ(JsonTexte(info, "trackingId"), c.Suivi);
        EXPECT_EQ(JsonTexte(info, "sha256"),
                  QString::fromLatin1(QCryptographicHash::hash(c.Octets, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(q.Parties[1].Nom, "file");
        EXPECT_EQ(q.Parties[1].NomFichier, c.Fichier.toStdString());
        EXPECT_EQ(q.Parties[1].TypeContenu, c.Type);
        EXPECT_EQ(q.Parties[1].Contenu, c.Octets.toStdString());
    }
    ASSERT_EQ(Faux.Deposes().size(), 4u);  // the fake found every SHA-256 right

    // The info is written compactly, with every character outside ASCII escaped.
    Faux.Serveur.Oublier();
    Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows", {201, R"({"flowId":"flux-x"})"});
    client->Envoyer("<x/>", QStringLiteral("UBL"), QStringLiteral("é\"\n"));
    EXPECT_EQ(Faux.Appels().at(0).Parties.at(0).Contenu,
              R"({"name":"\u00e9\"\u000a.xml","flowSyntax":"UBL","trackingId":"\u00e9\"\u000a","sha256":")" +
                  QCryptographicHash::hash("<x/>", QCryptographicHash::Sha256).toHex().toStdString() + "\"}");

    // After a refused token, the second attempt sends the very same body.
    Faux.Serveur.Oublier();
    // The client still holds the token that the fake has just expired. It must obtain exactly one
    // new token and send again; the boundary is compared because the header has to match the
    // separators inside the repeated body.
    Faux.Jetons.ExpirerMaintenant();
    const int jetons = Faux.Jetons.JetonsEmis();
    EXPECT_FALSE(client->Envoyer(pdf, QStringLiteral("FACTURX"), QStringLiteral("F-9")).isEmpty());
    EXPECT_EQ(Faux.Jetons.JetonsEmis(), jetons + 1);
    const auto essais = Faux.Appels();
    ASSERT_EQ(essais.size(), 2u);
    EXPECT_EQ(essais[0].Entete("Content-Type"), essais[1].Entete("Content-Type"));  // same boundary
    EXPECT_NE(essais[0].Entete("Authorization"), essais[1].Entete("Authorization"));
    ASSERT_EQ(essais[0].Parties.size(), essais[1].Parties.size());
    for (std::size_t i = 0; i < essais[0].Parties.size(); ++i) {
        EXPECT_EQ(essais[0].Parties[i].Nom, essais[1].Parties[i].Nom);
        EXPECT_EQ(essais[0].Parties[i].NomFichier, essais[1].Parties[i].NomFichier);
        EXPECT_EQ(essais[0].Parties[i].TypeContenu, essais[1].Parties[i].TypeContenu);
        EXPECT_EQ(essais[0].Parties[i].Contenu, essais[1].Parties[i].Contenu);
    }

    // An answer without a usable flow identifier.
    for (const char* reponse : {R"({"status":"Received"})", R"({"flowId":"  "})", R"({"flowId":42})", R"(["flux-1"])", "flux-1"}) {
        Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows", {202, reponse});
        EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); }),
                  QStringLiteral("Plateforme Essai a reçu la facture sans en rendre l'identifiant."))
            << reponse;
    }
    Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows", {422, R"({"message":"Syntaxe inconnue"})"});
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F")); }),
              QStringLiteral("Plateforme Essai refuse la facture (HTTP 422) : Syntaxe inconnue"));
}

TEST_F(Afnor, MomentsEtCurseur) {
    // 0 means "no usable moment", so dates before 1970 give it too. A text without a zone is read
    // as UTC, and an offset is subtracted: 10:00+02:00 is 08:00 UTC, 7200 seconds before Base.
    // Digits past the sixth are cut, not rounded: .1234567 gives 123456. The form is strict
    // otherwise: a small "t" or a space may separate date and time, but a small "z", an offset
    // without its colon, a second 60 or a digit outside ASCII is refused.
    const struct {
        const char* Texte;
        qint64 Moment;
    } cas[] = {
        {"2024-05-01T10:00:00Z", Base},
        {"2024-05-01T10:00:00", Base},
        {"2024-05-01t10:00:00Z", Base},
        {"2024-05-01 10:00:00", Base},
        {"2024-05-01T10:00:00+02:00", Base - 7200LL * 1000000},
        {"2024-05-01T10:00:00-01:30", Base + 5400LL * 1000000},
        {"2024-05-01T10:00:00.5Z", Base + 500000},
        {"2024-05-01T10:00:00.1234567Z", Base + 123456},
        {"2024-05-01T10:00:00.000001+00:00", Base + 1},
        {"2024-02-29T00:00:00Z", 1709164800LL * 1000000},
        {"1970-01-01T00:00:01Z", 1000000},
        // Anything else counts 0.
        {"", 0},
        {"2024-05-01", 0},
        {"2024-05-01T10:00", 0},
        {"1969-12-31T23:59:59Z", 0},
        {"2023-02-29T10:00:00Z", 0},
        {"2024-05-01T24:00:00Z", 0},
        {"2024-05-01T10:00:60Z", 0},
        {"2024-05-01T10:00:00.Z", 0},
        {"2024-05-01T10:00:00+0200", 0},
        {"2024-05-01T10:00:00+02:00Z", 0},
        {"2024-05-01T10:00:00ZZ", 0},
        {"2024-05-01T10:00:00z", 0},
        {" 2024-05-01T10:00:00Z", 0},
        {"2024-05-01X10:00:00Z", 0},
        {"2024-05-01T10:00:0\xd9\xa5Z", 0},  // an Arabic-Indic digit
        {"+2024-05-01T10:00:00Z", 0},
    };
    for (const auto& c : cas) EXPECT_EQ(MomentMiseAJour(QString::fromUtf8(c.Texte)), c.Moment) << c.Texte;

    // Six decimals are written even when they are zero, and a negative moment is brought up to the
    // epoch.
    EXPECT_EQ(TexteMoment(0), QStringLiteral("1970-01-01T00:00:00.000000Z"));
    EXPECT_EQ(TexteMoment(-1), QStringLiteral("1970-01-01T00:00:00.000000Z"));
    EXPECT_EQ(TexteMoment(Base + 123456), QStringLiteral("2024-05-01T10:00:00.123456Z"));
    EXPECT_EQ(TexteMoment(Base + 1), QStringLiteral("2024-05-01T10:00:00.000001Z"));

    // Local moments lose the offset in force at that moment: summer and winter in Paris.
    EXPECT_EQ(MicrosecondesUnix(TkDate::DeQDateTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 250)))), Base + 250000);
    EXPECT_EQ(MicrosecondesUnix(TkDate::DeQDateTime(QDateTime(QDate(2024, 1, 15), QTime(11, 0)))), 1705312800LL * 1000000);
    EXPECT_EQ(MicrosecondesUnix(TkDate()), 0);
}

TEST_F(Afnor, Evenements) {
    auto client = Client();
    const qint64 depart = MomentMiseAJour(QStringLiteral("2026-03-01T00:00:00Z"));
    // The cursor is both input and output: it is the lower bound of the search, then receives the
    // greatest update seen. The second argument starts true so that the false expected below has
    // to be written.
    qint64 repere = depart;
    bool encore = true;
    const QList<TkEvenementPlateforme> ev = client->Evenements(repere, encore);
    EXPECT_FALSE(encore);
    // The greatest update, from a flow without identifier; six digits kept.
    EXPECT_EQ(repere, MomentMiseAJour(QStringLiteral("2026-03-04T12:00:00Z")) + 123456);

    // Acknowledgements carry the flow identifier and no invoice number; lifecycle events do the
    // reverse. The event identifier is built from the flow and the status, or from the flow and
    // the rank of the document when it holds several. LC-3#2 is absent and the next one keeps its
    // rank of 3. The status is recognised in any case but copied as received.
    const struct {
        const char* Id;
        const char* IdFacture;
        const char* Numero;
        const char* Code;
        const char* Texte;
        TkDate Date;
    } attendus[] = {
        {"AFNOR:FL-OK:Ok", "FL-OK", "", "afnor:Ok", "Accusé de réception : flux accepté", Local("2026-03-02T09:30:00Z")},
        {"AFNOR:FL-KO:ERROR", "FL-KO", "", "afnor:ERROR", "Accusé de réception : flux refusé. TVA fausse Doublon",
         Local("2026-03-02T09:30:00Z")},
        {"AFNOR:LC-1", "", "F-2026-001", "fr:205", "Approuvée", Local("2026-03-03T08:00:00.500Z")},
        {"AFNOR:LC-3#1", "", "F-2026-010", "fr:210", "Refusée - Montant faux TX_TVA_ERR - DOUBLON", Local("2026-03-03T09:00:00Z")},
        {"AFNOR:LC-3#3", "", "F-2026-012", "fr:212", "- Payée", Local("2026-03-03T09:00:00Z")},
    };
    // A document not found and one that is not XML give each an unreadable
    // event, at the moment of its flow, that holds the cursor before it.
    QList<TkEvenementPlateforme> illisibles;
    QList<TkEvenementPlateforme> lus;
    // Splits the list while keeping the order on each side, so the indexes below follow the order
    // of the flows.
    for (const TkEvenementPlateforme& e : ev) (e.Illisible.isEmpty() ? lus : illisibles) << e;
    ASSERT_EQ(illisibles.size(), 2);
    EXPECT_EQ(illisibles[0].Id, QStringLiteral("AFNOR:LC-404"));
    EXPECT_EQ(illisibles[0].Illisible, QStringLiteral("message de cycle de vie introuvable (HTTP 404)"));
    EXPECT_EQ(illisibles[0].Repere, MomentMiseAJour(QStringLiteral("2026-03-03T10:00:00Z")));
    EXPECT_EQ(illisibles[1].Id, QStringLiteral("AFNOR:LC-TEXTE"));
    EXPECT_TRUE(illisibles[1].Illisible.startsWith(QStringLiteral("message de cycle de vie illisible"))) << illisibles[1].Illisible.toStdString();
    EXPECT_EQ(illisibles[1].Repere, 0);  // "hier" is no moment
    ASSERT_EQ(lus.size(), std::size(attendus));
    for (qsizetype i = 0; i < lus.size(); ++i) {
        const auto& a = attendus[i];
        EXPECT_EQ(lus[i].Id, QString::fromUtf8(a.Id));
        EXPECT_EQ(lus[i].IdFacture, QString::fromUtf8(a.IdFacture)) << a.Id;
        EXPECT_EQ(lus[i].NumeroFacture, QString::fromUtf8(a.Numero)) << a.Id;
        EXPECT_EQ(lus[i].Code, QString::fromUtf8(a.Code)) << a.Id;
        EXPECT_EQ(lus[i].Texte, QString::fromUtf8(a.Texte)) << a.Id;
        EXPECT_NEAR(lus[i].Date.Valeur, a.Date.Valeur, 1e-9) << a.Id;
    }
    EXPECT_EQ(lus[3].CodeReforme(), 210);

    // Three pages, each with the cursor on entry; the next ones with the cursor given.
    const auto pages = Recherches();
    ASSERT_EQ(pages.size(), 3u);
    // nullptr stands for a body with no "cursor" member at all. The lower bound stays the one
    // given on entry for all three pages: moving it during the run would change the search that
    // the cursors belong to.
    const char* curseurs[] = {nullptr, "page-1", "page-2"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TkJson corps = Json(pages[i].Corps);
        EXPECT_EQ(JsonTexte(*JsonMembre(corps, "where"), "updatedAfter"), QStringLiteral("2026-03-01T00:00:00.000000Z"));
        EXPECT_EQ(JsonEntier(corps, "limit"), 100);
        if (curseurs[i]) EXPECT_EQ(JsonTexte(corps, "cursor"), QString::fromLatin1(curseurs[i]));
        else EXPECT_EQ(JsonMembre(corps, "cursor"), nullptr);
    }
    EXPECT_EQ(pages[0].Corps, R"({"where":{"updatedAfter":"2026-03-01T00:00:00.000000Z"},"limit":100})");
    // One document read per lifecycle flow, as deposited.
    std::vector<std::string> documents;
    // Searches are POST requests, so the GET ones left here are the document reads.
    // Acknowledgement flows need none, since their status is in the search answer.
    for (const TkRequeteRecue& q : Faux.Appels())
        if (q.Methode == "GET") {
            documents.push_back(q.Chemin);
            EXPECT_EQ(q.Requete, "docType=Original");
            EXPECT_EQ(q.Entete("Accept"), "*/*");
        }
    EXPECT_EQ(documents, (std::vector<std::string>{"/afnor-flow/v1/flows/LC-1", "/afnor-flow/v1/flows/LC-3",
                                                   "/afnor-flow/v1/flows/LC-404", "/afnor-flow/v1/flows/LC-TEXTE"}));

    // Nothing newer than the cursor: it stays; an unreadable update never moves
    // it and dates its event now.
    PoserHorloge([] { return QDateTime(QDate(2026, 7, 14), QTime(9, 0)); });
    // FL-1 is older than the cursor: its event is still returned, but the cursor does not go back.
    // FL-2 has an update that cannot be read and FL-3 has none, so both take the time of the fixed
    // clock. The last entry, a bare number, is passed over without stopping the run.
    Faux.PoserFlux({R"({"flowId":"FL-1","flowType":"CustomerInvoice","flowDirection":"Out","updatedAt":"2020-01-01T00:00:00Z","acknowledgement":{"status":"ok"}})",
                    R"({"flowId":"FL-2","flowType":"CustomerInvoice","flowDirection":"Out","updatedAt":"demain","acknowledgement":{"status":"error"}})",
                    R"({"flowId":"FL-3","flowType":"CustomerInvoice","flowDirection":"Out","acknowledgement":{"status":"Error","details":"?"}})",
                    R"(7)"});
    repere = depart;
    const QList<TkEvenementPlateforme> seuls = client->Evenements(repere, encore);
    EXPECT_EQ(repere, depart);
    ASSERT_EQ(seuls.size(), 3);
    EXPECT_EQ(seuls[0].Texte, QStringLiteral("Accusé de réception : flux accepté"));
    EXPECT_EQ(seuls[0].Date, Local("2020-01-01T00:00:00Z"));
    EXPECT_EQ(seuls[1].Id, QStringLiteral("AFNOR:FL-2:error"));
    EXPECT_EQ(seuls[1].Texte, QStringLiteral("Accusé de réception : flux refusé."));
    EXPECT_EQ(seuls[1].Date, TkDate::DeQDateTime(QDateTime(QDate(2026, 7, 14), QTime(9, 0))));
    EXPECT_EQ(seuls[2].Date, seuls[1].Date);
}

TEST_F(Afnor, RelevesInterrompues) {
    auto client = Client();
    const QString flux500 = QStringLiteral(R"({"flowId":"LC-500","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":"2026-01-01T00:00:00Z"})");
    // Each of these stops the whole run with an error and no events, so the next run can start
    // again from the same cursor. An answer whose "results" is missing, is not an array or is not
    // JSON counts as a failure, not as an empty page.
    const struct {
        const char* Cas;
        std::function<void()> Preparer;
        const char* Erreur;
    } cas[] = {
        {"message de cycle de vie en panne",
         [&] {
             // A document that answers 500 ends the run, unlike the 404 in the Evenements test,
             // which becomes an unreadable event and lets the other flows through.
             Faux.PoserFlux({flux500.toStdString()});
             Faux.PoserDocument("LC-500", {500, R"({"message":"Panne interne"})"});
         },
         "Plateforme Essai refuse le message de cycle de vie (HTTP 500) : Panne interne"},
        {"recherche refusée", [&] { Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {500, R"({"message":"Panne"})"}); },
         "Plateforme Essai refuse la relève des flux (HTTP 500) : Panne"},
        {"sans results", [&] { Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {200, R"({"flows":[]})"}); },
         "Plateforme Essai a répondu sans flux."},
        {"results non tableau", [&] { Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {200, R"({"results":{}})"}); },
         "Plateforme Essai a répondu sans flux."},
        {"pas JSON", [&] { Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {200, "<html/>", "text/html"}); },
         "Plateforme Essai a répondu sans flux."},
        // A later page fails: the pages before it are not kept either.
        {"deuxième page",
         [&] {
             // The two answers are served in order, one for each page. The first is complete; the
             // second has "result" in place of "results".
             Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search",
                                   {200, R"({"results":[{"flowId":"LC-1","flowType":"CustomerInvoiceLC","flowDirection":"In",)"
                                         R"("updatedAt":"2026-01-01T00:00:00Z"}],"nextCursor":"page-1"})"});
             Faux.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {200, R"({"result":[]})"});
         },
         "Plateforme Essai a répondu sans flux."},
    };
    for (const auto& c : cas) {
        c.Preparer();
        // An arbitrary value, different from 0, to show that a failed run neither moves nor resets
        // the cursor.
        qint64 repere = 77;
        bool encore = false;
        EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Evenements(repere, encore); }), QString::fromUtf8(c.Erreur)) << c.Cas;
        EXPECT_EQ(repere, 77) << c.Cas;
    }
}

TEST_F(Afnor, Pages) {
    auto client = Client();
    // A flow with an empty identifier gives no event, so no document is read, but its update still
    // counts for the cursor.
    const std::string flux = R"({"flowId":"","updatedAt":"2026-05-01T00:00:00Z"})";
    const qint64 maj = MomentMiseAJour(QStringLiteral("2026-05-01T00:00:00Z"));
    // A cursor already seen ends the run normally, wherever it was first met: with A, B, A the
    // third answer repeats the first, so three requests are made. An empty cursor also ends it.
    // Cursors that are always new are stopped at PagesMax requests, and this is an error that
    // leaves the cursor at 5, since the flows were not all read.
    const struct {
        const char* Cas;
        std::function<std::string(int)> Curseur;  // of the answer to the n-th page, from 1
        int Requetes;
        bool Erreur;
    } cas[] = {
        {"curseur répété", [](int) { return std::string("A"); }, 2, false},
        {"curseurs alternés", [](int n) { return std::string(n % 2 ? "A" : "B"); }, 3, false},
        {"retour au premier", [](int n) { return n < 4 ? "c" + std::to_string(n) : std::string("c1"); }, 4, false},
        {"curseur vide", [](int n) { return n < 3 ? "c" + std::to_string(n) : std::string(); }, 3, false},
        {"curseurs sans fin", [](int n) { return "c" + std::to_string(n); }, TkApiAfnor::PagesMax, true},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        int n = 0;
        // The handler holds references to n and c, which last for one pass of the loop, so each
        // pass installs its own before making a request.
        Faux.Serveur.Router("POST", "/afnor-flow/v1/flows/search", [&](const TkRequeteRecue&) {
            return TkReponseFausse(200, R"({"results":[)" + flux + R"(],"nextCursor":)" +
                                            TkEcrivainJson::Chaine(QString::fromStdString(c.Curseur(++n))).toStdString() + "}");
        });
        qint64 repere = 5;
        bool encore = true;
        const QString e = ErreurLevee<EPlateformeFe>([&] { client->Evenements(repere, encore); });
        const auto pages = Recherches();
        EXPECT_EQ(static_cast<int>(pages.size()), c.Requetes) << c.Cas;
        if (c.Erreur) {
            EXPECT_EQ(e, QStringLiteral("Plateforme Essai : la relève des flux ne finit pas (plus de 1000 pages) ; réessayez plus tard."));
            EXPECT_EQ(repere, 5) << c.Cas;
        } else {
            EXPECT_EQ(e, QStringLiteral("(aucune erreur)")) << c.Cas;
            EXPECT_EQ(repere, maj) << c.Cas;
            EXPECT_FALSE(encore);
        }
        // Each page sends the cursor of the answer before it.
        for (std::size_t i = 1; i < pages.size(); ++i)
            EXPECT_EQ(JsonTexte(Json(pages[i].Corps), "cursor"), QString::fromStdString(c.Curseur(static_cast<int>(i)))) << c.Cas;
    }
}

TEST_F(Afnor, CycleDeVie) {
    const TkDate le = TkDate::Encoder(2026, 3, 3);
    // Only a reference that carries a code gives an event. The "#" rank appears when there are
    // several references and counts those without a code, so the second of two stays "#2".
    // Elements are matched whatever their namespace, but the acknowledgement must be a direct
    // child of the root. An entity declared in the document is not used as a code, and truncated
    // or empty text gives an empty list rather than an error.
    const struct {
        const char* Cas;
        std::string Document;
        QStringList Ids;
    } cas[] = {
        {"un document", TkFauxAfnor::CycleUnDocument(), {"AFNOR:F"}},
        {"trois documents", TkFauxAfnor::CycleTroisDocuments(), {"AFNOR:F#1", "AFNOR:F#3"}},
        {"deux documents dont un sans code",
         "<a:R xmlns:a='u'><a:AcknowledgementDocument><a:ReferenceReferencedDocument/>"
         "<a:ReferenceReferencedDocument><a:ProcessConditionCode>213</a:ProcessConditionCode></a:ReferenceReferencedDocument>"
         "</a:AcknowledgementDocument></a:R>",
         {"AFNOR:F#2"}},
        {"code blanc", "<R><AcknowledgementDocument><ReferenceReferencedDocument><ProcessConditionCode> </ProcessConditionCode>"
                       "</ReferenceReferencedDocument></AcknowledgementDocument></R>", {}},
        {"accusé plus profond", "<R><X><AcknowledgementDocument><ReferenceReferencedDocument><ProcessConditionCode>205</ProcessConditionCode>"
                                "</ReferenceReferencedDocument></AcknowledgementDocument></X></R>", {}},
        {"entité déclarée", "<!DOCTYPE R [<!ENTITY c \"205\">]><R><AcknowledgementDocument><ReferenceReferencedDocument>"
                            "<ProcessConditionCode>&c;</ProcessConditionCode></ReferenceReferencedDocument></AcknowledgementDocument></R>", {}},
        {"tronqué", TkFauxAfnor::CycleUnDocument().substr(0, 300), {}},
        {"vide", "", {}},
    };
    for (const auto& c : cas) {
        QStringList ids;
        for (const TkEvenementPlateforme& e : TkApiAfnor::EvenementsCycleDeVie(QByteArray::fromStdString(c.Document), QStringLiteral("F"), le)) {
            ids << e.Id;
            // The date is the one passed by the caller, not one read from the document.
            EXPECT_EQ(e.Date, le);
            EXPECT_TRUE(e.IdFacture.isEmpty());
        }
        EXPECT_EQ(ids, c.Ids) << c.Cas;
    }

    // The flow identifier travels URL-encoded.
    auto client = Client();
    // The space, slash and accent would break the path if sent as they are: a bare slash would
    // read as one more path segment. The event keeps the identifier in its original form.
    Faux.PoserDocument("LC 1/é", {200, TkFauxAfnor::CycleUnDocument(), "application/xml"});
    const QList<TkEvenementPlateforme> ev = client->LireCycleDeVie(QStringLiteral("LC 1/é"), le);
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(ev[0].Id, QStringLiteral("AFNOR:LC 1/é"));
}

TEST_F(Afnor, Annuaire) {
    auto client = Client();
    const QList<TkEntreeAnnuaire> lignes = client->Annuaire(QStringLiteral(" 732829320 "));
    const auto appels = Faux.Appels();
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].Chemin, "/afnor-directory/v1/directory-line/search");
    EXPECT_EQ(appels[0].Entete("Content-Type"), "application/json");
    // The number is trimmed before it enters the filter. The whole body is compared, so a change
    // in the order of the members or in the limit shows here.
    EXPECT_EQ(appels[0].Corps, R"({"filters":{"siren":{"op":"strict","value":"732829320"}},"include":["siren"],"limit":100})");
    ASSERT_EQ(lignes.size(), 3);
    const struct {
        const char* Adresse;
        bool Active;
        const char* Nom;
    } attendus[] = {{"732829320_ACHATS", true, "Client SA"}, {"732829320", false, ""}, {"732829320_SIEGE", true, ""}};
    // An inactive address is returned too, with its flag, and a line without a name gives an empty
    // one, so the caller has to look at Active.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        EXPECT_EQ(lignes[i].Adresse, QString::fromLatin1(attendus[i].Adresse));
        EXPECT_EQ(lignes[i].Schema, QStringLiteral("0225"));
        EXPECT_EQ(lignes[i].Active, attendus[i].Active) << attendus[i].Adresse;
        EXPECT_EQ(lignes[i].Nom, QString::fromLatin1(attendus[i].Nom));
    }

    // The number is a JSON string whatever it holds.
    Faux.Serveur.Oublier();
    // The text tries to close the string and add a member of its own. Its quotes must be escaped
    // so that the body keeps the same structure.
    client->Annuaire(QStringLiteral("1\"}],\"x\":[é"));
    EXPECT_EQ(Faux.Appels().at(0).Corps,
              R"({"filters":{"siren":{"op":"strict","value":"1\"}],\"x\":[\u00e9"}},"include":["siren"],"limit":100})");

    // An answer without an array of results is an error, so it cannot be mistaken for a company
    // that has no address in the directory.
    for (const char* reponse : {R"({"lines":[]})", R"({"results":"aucun"})", R"([])", "rien"}) {
        Faux.Serveur.Repondre("POST", "/afnor-directory/v1/directory-line/search", {200, reponse});
        EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Annuaire(QStringLiteral("732829320")); }), QStringLiteral("Plateforme Essai a répondu sans annuaire."))
            << reponse;
    }
}
