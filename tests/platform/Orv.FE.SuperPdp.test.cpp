/*
 * Drives a TkSuperPdp client against a fake platform that the SuperPdp fixture starts for each
 * test, and checks both directions: the exact requests sent and what is made of the answers. A
 * typical test builds a client, calls one operation, then looks at the last request recorded by
 * the fake or at the value or exception that came back. Answers are the fake's own by default, and
 * a test replaces them through Repondre or Panne for one method and path. The recordings add up
 * during a test, so Oublier must run before a call whose requests are to be counted. The parsers
 * LireEvenements, LireDeclarations and LireEnvoisTenus are also called directly on JSON text,
 * without a request. The last test leaves the fake aside and uses a misbehaving peer to check
 * failures of the connection itself.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "../einvoice/FactureExemple.h"
#include "FauxSuperPdp.h"
#include "OutilsTests.h"
#include "PairMalveillant.h"
#include "PlateformeLocale.h"
#include "Orv.FE.SuperPdp.h"

namespace {

using exemple::ComparerReference;

TkMontant M(const char* ATexte) { return TkMontant::DeBrut(qRound64(QByteArray(ATexte).toDouble() * 10000)); }

// Fills in four fields and leaves the exemption reason and code untouched, which a caller with an
// exempt line sets afterwards. The category is "S" unless given, even for a rate of 0, so a
// zero-rated line that needs another category must pass it, as with "Z" or "K".
TkFeTva Ligne(double ATaux, const char* ABase, const char* AMontant, const char* ACategorie = "S") {
    TkFeTva l;
    l.Categorie = QString::fromLatin1(ACategorie);
    l.Taux = ATaux;
    l.Base = M(ABase);
    l.Montant = M(AMontant);
    return l;
}

// Takes the parts by value and moves them in, so that callers can write the list in place. Tests
// that do not look at the date pass an empty TkDate.
TkEncaissement Paiement(TkDate ADate, QList<TkPartEncaissee> AParts) {
    TkEncaissement e;
    e.Date = ADate;
    e.Parts = std::move(AParts);
    return e;
}

// The instant is brought to local time before it becomes a TkDate, so expected values follow the
// time zone of the machine that runs the tests. At UTC+1, "2026-03-02T09:30:00Z" is thus expected
// as 10:30. Leaving out toLocalTime would tie the tests to machines set to UTC.
TkDate Moment(const char* AIso) { return TkDate::DeQDateTime(QDateTime::fromString(QString::fromLatin1(AIso), Qt::ISODate).toLocalTime()); }

// An international sale: a French seller, a buyer abroad known by its VAT number.
TkFacture VenteInternationale() {
    TkFacture f;
    f.Vider();
    // The spaces around this number, the legal identifier, the buyer's VAT number and the country
    // are deliberate test data. The refusal messages and the JSON expected further down hold the
    // trimmed values, so removing them here would weaken those tests.
    f.Numero = QStringLiteral(" FA-2026-7 ");
    f.CadreFacturation = QStringLiteral("B1");
    f.DateEmission = TkDate::Encoder(2026, 3, 4);
    f.TypeCode = QStringLiteral("380");
    f.Vendeur.IdentifiantLegal = {QStringLiteral(" 732829320 "), QString()};
    f.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
    f.Vendeur.Adresse.Pays = QStringLiteral("FR");
    // The VAT number is the buyer's sole identification in this invoice. RefusAvantToutEnvoi
    // relies on that: blanking this one field is enough to have the sale refused.
    f.Acheteur.NumeroTva = QStringLiteral(" DE123456789 ");
    f.Acheteur.Adresse.Pays = QStringLiteral(" DE ");
    f.AjouterNote(QStringLiteral("Autoliquidation — art. 283-2"), QStringLiteral("REG"));
    // A zero rate under category K, with a reason and a code for the exemption, so that the golden
    // body covers those two members as well as the amounts.
    TkFeTva t = Ligne(0, "1500.00", "0.00", "K");
    t.MotifExoneration = QStringLiteral("Livraison intracommunautaire");
    t.CodeExoneration = QStringLiteral("VATEX-EU-IC");
    f.Tva << t;
    f.TotalHt = M("1500.00");
    f.TotalTva = M("0.00");
    return f;
}

class SuperPdp : public ::testing::Test {
protected:
    // Runs before each test body, once the fake is already built as a member, since its root
    // address is needed here.
    void SetUp() override { ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()}); }
    // Undone before the fixture is destroyed, so the configuration does not outlive the fake
    // server whose address it holds.
    void TearDown() override { OublierPlateformeLocale(); }
    // Each call gives a new client with nothing remembered from an earlier one. Tests depend on
    // this when they change the company answer, which a client asks for once and then keeps.
    std::unique_ptr<TkSuperPdp> Client() {
        return std::make_unique<TkSuperPdp>(QString::fromStdString(Faux.Jetons.ClientId),
                                            QString::fromStdString(Faux.Jetons.Secret), Faux.Racine());
    }
    // Gives a copy of the latest API call, or an empty request if there was none. Calling back()
    // on an empty list would be undefined behaviour, whereas an empty request merely makes the
    // expectations fail.
    TkRequeteRecue Dernier() const {
        const auto a = Faux.Appels();
        return a.empty() ? TkRequeteRecue() : a.back();
    }
    // Held by value, so its server, tokens and recordings start afresh with each test, as
    // googletest builds a new fixture object every time.
    TkFauxSuperPdp Faux;
};

}  // namespace

TEST_F(SuperPdp, Constructeurs) {
    // Blank text counts as missing: a space for the identifier here and a line feed for the secret
    // below give the same message. Both are refused by the constructor itself, before any
    // operation is tried.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TkSuperPdp(QStringLiteral(" "), QStringLiteral("s"), Faux.Racine()); }),
              QStringLiteral("SUPER PDP : l'identifiant et le secret de l'application manquent (réglages de la plateforme)."));
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TkSuperPdp(QStringLiteral("c"), QStringLiteral("\n"), Faux.Racine()); }),
              QStringLiteral("SUPER PDP : l'identifiant et le secret de l'application manquent (réglages de la plateforme)."));

    // A vault that reports its own destruction through a flag owned by the test. The flag is held
    // by reference, so it must be declared before the vault and outlive it.
    struct TkCoffreSuivi : TkCoffreMemoire {
        explicit TkCoffreSuivi(bool& ALibere) : TkCoffreMemoire(QStringLiteral("r")), FLibere(ALibere) {}
        ~TkCoffreSuivi() override { FLibere = true; }
        bool& FLibere;
    };
    bool libere = false;
    // The vault is handed over by unique_ptr to a constructor that then throws for want of an
    // application identifier. The flag proves that the vault is released on that path too and does
    // not leak.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TkSuperPdp(QString(), std::make_unique<TkCoffreSuivi>(libere), Faux.Racine()); }),
              QStringLiteral("SUPER PDP : l'accord en un clic n'a pas d'application pour cet environnement."));
    EXPECT_TRUE(libere);

    // Consent: the refresh token of the vault opens the API.
    auto coffre = std::make_unique<TkCoffreMemoire>(QString::fromStdString(Faux.Jetons.NouveauRafraichissement()));
    TkSuperPdp accord(QString::fromStdString(Faux.Jetons.ClientId), std::move(coffre), Faux.Racine());
    EXPECT_TRUE(accord.EstAccord());
    // The label is put together from the company's name, its number and the environment in
    // brackets, all read from the company answer. Getting it at all shows that the vault's refresh
    // token was exchanged for an access token.
    EXPECT_EQ(accord.Entreprise(), QStringLiteral("Atelier Orv 732829320 (bac à sable)"));
    EXPECT_EQ(accord.Nom(), QStringLiteral("SUPER PDP"));
    EXPECT_TRUE(accord.SaitDeclarer());
    EXPECT_TRUE(Faux.Appels().front().Parametres().empty());
}

TEST_F(SuperPdp, EntrepriseEtEnvironnement) {
    // The cases fix how the label is built. Name and number are trimmed, a number may arrive as a
    // JSON number or as text, and the environment is compared without regard to case. With both
    // name and number empty, what remains is " (production)", leading space included.
    const struct {
        const char* Corps;
        const char* Libelle;
        bool Bac;
    } cas[] = {
        {R"({"formal_name":" Atelier Orv","number":"732829320 ","env":"production"})", "Atelier Orv 732829320 (production)", false},
        {R"({"formal_name":"","number":"","env":"production"})", " (production)", false},
        {R"({"formal_name":"","number":"","env":"sandbox"})", " (bac à sable)", true},
        {R"({"formal_name":"Orv","number":732829320,"env":"SANDBOX"})", "Orv 732829320 (bac à sable)", true},
    };
    for (const auto& c : cas) {
        // Clears the recordings so that the count of 1 at the end of the pass concerns this case
        // alone.
        Faux.Serveur.Oublier();
        Faux.Serveur.Repondre("GET", "/v1.beta/companies/me", {200, c.Corps});
        auto client = Client();
        EXPECT_EQ(client->EstBacASable(), c.Bac) << c.Corps;
        EXPECT_EQ(client->Entreprise(), QString::fromUtf8(c.Libelle)) << c.Corps;
        // Asked a second time on purpose. Together with EstBacASable above, that makes three reads
        // of the company, and the count below shows that one request served them all.
        EXPECT_EQ(client->Entreprise(), QString::fromUtf8(c.Libelle)) << c.Corps;
        EXPECT_EQ(Faux.Serveur.Nombre("GET", "/v1.beta/companies/me"), 1) << c.Corps;
    }
    // No "env": the platform did not say, and nothing is guessed.
    Faux.Serveur.Repondre("GET", "/v1.beta/companies/me", {200, R"({"formal_name":"Orv"})"});
    auto client = Client();
    // The label still comes out when the environment is missing and says so, while the question
    // itself throws. A caller that must tell sandbox from production therefore gets an error and
    // not a default answer.
    EXPECT_EQ(client->Entreprise(), QStringLiteral("Orv (environnement non indiqué)"));
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->EstBacASable(); }),
              QStringLiteral("SUPER PDP n'a pas indiqué son environnement (bac à sable ou production) : le réglage ne peut pas être "
                             "vérifié. Réessayez plus tard."));
}

// Every operation's request: method, path and query, headers and, for JSON,
// the very bytes of the body.
TEST_F(SuperPdp, Requetes) {
    // One client serves all the cases, so a token obtained in the first can be used by those that
    // follow.
    auto client = Client();
    const TkDate jour = TkDate::Encoder(2026, 3, 4);
    TkVenteDeclaree vente;
    vente.Date = jour;
    vente.Categorie = QStringLiteral("TLB1");
    // Three rates in one sale, with a decimal rate and a zero rate under another category, to pin
    // the order and the number format of the subtotals in the golden body. The amounts agree with
    // the rates: 5.5 % of 10.00 is 0.55.
    vente.Tva = {Ligne(20, "100.00", "20.00"), Ligne(5.5, "10.00", "0.55"), Ligne(0, "3.00", "0.00", "Z")};
    TkVenteDeclaree service;
    service.Date = jour + 1;
    service.Categorie = QStringLiteral("TPS1");
    service.Devise = QStringLiteral("CHF");
    // A rate with three decimals shows whether the client shortens rates when it writes them. The
    // tax is 1234.56 × 8.125 % = 100.308, rounded to 100.31.
    service.Tva = {Ligne(8.125, "1234.56", "100.31")};
    service.CodeExigibilite = QStringLiteral("72");
    const TkEncaissement paye = Paiement(jour, {{20, M("69.46")}, {5.5, M("30.54")}});
    TkEncaissementInternational international;
    international.NumeroFacture = QStringLiteral(" FA-2026-7 ");
    international.DateFacture = TkDate::Encoder(2026, 2, 27);
    international.Encaissement = Paiement(jour, {{0, M("1500")}});

    // The query strings pin several rules. The external reference is cut to 36 characters, so
    // "ABC…XYZ0123456789é/+-XYZ" loses everything from the é on, and what is kept is
    // percent-encoded as UTF-8: "é&=" becomes %C3%A9%26%3D. The format decides the content type:
    // "facturx" goes as PDF, "CII" and "UBL" as XML. An empty Type means that the request carries
    // no Content-Type. The identifier 9223372036854775807 is the largest that fits a signed 64-bit
    // integer.
    const struct {
        const char* Cas;
        std::function<void()> Appel;
        const char* Methode;
        const char* Chemin;
        const char* Requete;
        const char* Accepte;
        const char* Type;
        const char* Reference;  // golden body, or none
    } cas[] = {
        {"entreprise", [&] { client->Entreprise(); }, "GET", "/v1.beta/companies/me", "", "application/json", "", nullptr},
        {"envoi", [&] { EXPECT_EQ(client->Envoyer("<x/>", QStringLiteral("CII"), QStringLiteral("F 1")), QStringLiteral("4711")); },
         "POST", "/v1.beta/invoices", "external_id=F%201", "application/json", "application/xml", nullptr},
        {"envoi Factur-X", [&] { client->Envoyer("%PDF", QStringLiteral("facturx"), QStringLiteral("F1")); }, "POST", "/v1.beta/invoices",
         "external_id=F1", "application/json", "application/pdf", nullptr},
        {"référence longue", [&] { client->Envoyer("<x/>", QStringLiteral("UBL"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789é/+-XYZ")); },
         "POST", "/v1.beta/invoices", "external_id=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "application/json", "application/xml", nullptr},
        {"référence accentuée", [&] { client->Envoyer("<x/>", QStringLiteral("UBL"), QStringLiteral("é&=")); }, "POST", "/v1.beta/invoices",
         "external_id=%C3%A9%26%3D", "application/json", "application/xml", nullptr},
        {"événements", [&] { qint64 r = 12; bool e = false; client->Evenements(r, e); }, "GET", "/v1.beta/invoice_events",
         "starting_after_id=12&limit=200", "application/json", "", nullptr},
        {"encaissée", [&] { EXPECT_EQ(client->Encaisser(QStringLiteral(" 4711 "), paye), QStringLiteral("88")); }, "POST",
         "/v1.beta/invoice_events", "", "application/json", "application/json", "superpdp/encaisser.json"},
        {"encaissée sans parts", [&] { client->Encaisser(QStringLiteral("9223372036854775807"), Paiement(jour, {})); }, "POST",
         "/v1.beta/invoice_events", "", "application/json", "application/json", "superpdp/encaisser-sans-parts.json"},
        {"annuaire", [&] { client->Annuaire(QStringLiteral(" 123 456&789 ")); }, "GET", "/v1.beta/french_directory/entries",
         "number=123%20456%26789", "application/json", "", nullptr},
        {"régime", [&] { client->DeclarerRegimeTva(QStringLiteral("quarterly"), true); }, "PATCH", "/v1.beta/companies", "",
         "application/json", "application/json", "superpdp/regime.json"},
        {"ventes", [&] { EXPECT_EQ(client->DeclarerVentes({vente, service}), QStringList({"100", "101"})); }, "POST",
         "/v1.beta/b2c_transactions", "", "application/json", "application/json", "superpdp/ventes.json"},
        {"encaissements", [&] { EXPECT_EQ(client->DeclarerEncaissements({paye}), QStringList({"200"})); }, "POST", "/v1.beta/b2c_payments",
         "", "application/json", "application/json", "superpdp/encaissements.json"},
        {"vente internationale", [&] { EXPECT_EQ(client->DeclarerVenteInternationale(VenteInternationale()), QStringLiteral("300")); },
         "POST", "/v1.beta/b2bint_invoices", "", "application/json", "application/json", "superpdp/vente-internationale.json"},
        {"vente internationale complète", [&] { client->DeclarerVenteInternationale(exemple::FactureComplete()); }, "POST",
         "/v1.beta/b2bint_invoices", "", "application/json", "application/json", "superpdp/vente-internationale-complete.json"},
        {"encaissements internationaux", [&] { EXPECT_EQ(client->DeclarerEncaissementsInternationaux({international}), QStringList({"400"})); },
         "POST", "/v1.beta/b2bint_payments", "", "application/json", "application/json", "superpdp/encaissements-internationaux.json"},
        {"aperçu", [&] { EXPECT_EQ(client->ApercuDeclaration(jour, QStringLiteral("payment")), QStringLiteral("<?xml version=\"1.0\"?><Rapport>Période déclarée</Rapport>")); },
         "GET", "/v1.beta/ereportings/preview", "date=2026-03-04&kind=payment&role_code=SE", "application/xml", "", nullptr},
        {"déclarations", [&] { qint64 a = 3; bool e = true; client->Declarations(a, e); }, "GET", "/v1.beta/ereportings",
         "role_code=SE&order=asc&starting_after_id=3&limit=100", "application/json", "", nullptr},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        c.Appel();
        // One entry is expected even for the first case, where the client has yet to obtain its
        // token: Appels() does not count the token request. The check is an ASSERT because the
        // lines below describe that single request.
        ASSERT_EQ(Faux.Appels().size(), 1u) << c.Cas;
        const TkRequeteRecue r = Dernier();
        EXPECT_EQ(r.Methode, c.Methode) << c.Cas;
        EXPECT_EQ(r.Chemin, c.Chemin) << c.Cas;
        EXPECT_EQ(r.Requete, c.Requete) << c.Cas;
        EXPECT_EQ(r.Entete("Accept"), c.Accepte) << c.Cas;
        EXPECT_EQ(r.Entete("Content-Type"), c.Type) << c.Cas;
        // Searching backwards from position 0 can match at position 0 and nowhere else, so this
        // tests that the header starts with "Bearer ". The token itself is left out of the
        // comparison.
        EXPECT_EQ(r.Entete("Authorization").rfind("Bearer ", 0), 0u) << c.Cas;
        // Cases without a golden file have a null Reference: their request has no JSON body to
        // compare.
        if (c.Reference) ComparerReference(QByteArray::fromStdString(r.Corps), QString::fromLatin1(c.Reference));
    }
    // The file goes as it is.
    Faux.Serveur.Oublier();
    // The length is given because the first byte is zero and would otherwise end the text at once.
    // With 0xFF, which is not valid UTF-8, the six bytes would come out changed if the file passed
    // through a string conversion on its way.
    client->Envoyer(QByteArray("\x00\xff<x/>", 6), QStringLiteral("UBL"), QStringLiteral("F"));
    EXPECT_EQ(Dernier().Corps, std::string("\x00\xff<x/>", 6));
}

TEST_F(SuperPdp, Controle) {
    auto client = Client();
    // The content type follows the end of the file name, in either case, and the dot is part of
    // it: a file named just "pdf" goes as XML.
    const struct {
        const char* Fichier;
        const char* Type;
    } cas[] = {{"FA-1.PDF", "application/pdf"}, {"fa-1.pdf", "application/pdf"}, {"FA-1.xml", "application/xml"}, {"pdf", "application/xml"}};
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        const TkRapportPlateforme r = client->Controler("octets", QString::fromLatin1(c.Fichier));
        ASSERT_EQ(Faux.Appels().size(), 1u);
        const TkRequeteRecue q = Dernier();
        EXPECT_EQ(q.Chemin, "/v1.beta/validation_reports");
        EXPECT_EQ(q.Entete("Accept"), "application/json");
        // The file travels as the one part of a multipart body, and its field is named "file_name"
        // even though it holds the contents.
        ASSERT_EQ(q.Parties.size(), 1u);
        EXPECT_EQ(q.Parties[0].Nom, "file_name");
        EXPECT_EQ(q.Parties[0].NomFichier, c.Fichier);
        EXPECT_EQ(q.Parties[0].TypeContenu, c.Type);
        EXPECT_EQ(q.Parties[0].Contenu, "octets");
        EXPECT_FALSE(r.Valide);
        // This is the fake's default report. Messages keep their order, an empty one keeps its
        // place in the list, and line breaks inside a message become spaces.
        EXPECT_EQ(r.Echecs, QStringList({"Fichier incomplet", "BR-01   manque", "", "BR-FR-12"}));
    }
    // An "error" made of spaces is not a failure, so a valid report keeps an empty list.
    Faux.Serveur.Repondre("POST", "/v1.beta/validation_reports", {200, R"({"data":[{"is_valid":true,"error":"  "}]})"});
    const TkRapportPlateforme bon = client->Controler("o", QStringLiteral("f.xml"));
    EXPECT_TRUE(bon.Valide);
    EXPECT_TRUE(bon.Echecs.isEmpty());
    // A carriage return and a line feed are replaced one by one, so "a\r\nb" gives two spaces.
    // Unlike the blank "error" above, an empty message inside "failures" stays in the list: it
    // still marks a failed check.
    Faux.Serveur.Repondre("POST", "/v1.beta/validation_reports", {200, R"({"data":[{"subreports":[{"failures":[{"message":"a\r\nb"},{"message":""}]}]}]})"});
    EXPECT_EQ(client->Controler("o", QStringLiteral("f.xml")).Echecs, QStringList({"a  b", ""}));

    // A refused token is not tried again: one request, the refusal.
    Faux.Serveur.Oublier();
    // The fake drops its tokens while the client still holds the one used for the controls above,
    // so the next request goes out with a token that the platform turns down.
    Faux.Jetons.ExpirerMaintenant();
    const QString e = ErreurLevee<EPlateformeFe>([&] { client->Controler("o", QStringLiteral("f.xml")); });
    EXPECT_TRUE(e.startsWith(QStringLiteral("SUPER PDP refuse le contrôle (HTTP 401) : jeton refusé"))) << e.toStdString();
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/v1.beta/validation_reports"), 1);
}

TEST_F(SuperPdp, Evenements) {
    auto client = Client();
    // The marker goes in and out: 40 is sent as the starting point and comes back as 42, the
    // highest id read. A caller keeps it to ask for the next page.
    qint64 repere = 40;
    bool encore = false;
    const QList<TkEvenementPlateforme> ev = client->Evenements(repere, encore);
    ASSERT_EQ(ev.size(), 2);
    EXPECT_TRUE(encore);
    EXPECT_EQ(repere, 42);
    EXPECT_EQ(ev[0].Id, QStringLiteral("41"));
    EXPECT_EQ(ev[0].IdFacture, QStringLiteral("4711"));
    EXPECT_EQ(ev[0].Code, QStringLiteral("fr:205"));
    EXPECT_EQ(ev[0].Texte, QStringLiteral("Approuvée"));
    EXPECT_EQ(ev[0].Date, Moment("2026-03-02T09:30:00Z"));
    // An event without payment details has a zero amount and an empty detail text, so a zero here
    // does not mean a payment of nothing.
    EXPECT_TRUE(ev[0].Montant == TkMontant());
    EXPECT_TRUE(ev[0].Detail.isEmpty());
    EXPECT_EQ(ev[1].Texte, QStringLiteral("Encaissée : payée"));
    EXPECT_EQ(ev[1].Date, Moment("2026-03-03T09:00:00Z"));
    EXPECT_TRUE(ev[1].NumeroFacture.isEmpty());
    // The expected detail is the plain text of a payment with the same parts and no date, so the
    // event must build its text the same way. The amount is the sum of the parts: 100.00 + 50.50 =
    // 150.50.
    const TkEncaissement attendu = Paiement(TkDate(), {{20, M("100.00")}, {5.5, M("50.50")}});
    EXPECT_TRUE(ev[1].Montant == M("150.50"));
    EXPECT_EQ(ev[1].Detail, attendu.EnClair());

    // The marker moves forward and not back: ids 3 and 7 read from a marker of 40 leave it at 40,
    // otherwise events already handled would be fetched again. A missing "has_after" means that
    // nothing follows. Entries that are not objects are dropped without failing the page, and an
    // id written as text, such as "60", still counts.
    const struct {
        const char* Cas;
        const char* Page;
        qint64 Repere;
        qint64 RepereApres;
        bool Encore;
        int Nombre;
    } pages[] = {
        {"sans has_after", R"({"data":[{"id":50}]})", 40, 50, false, 1},
        {"sous le repère", R"({"data":[{"id":3},{"id":7}],"has_after":true})", 40, 40, true, 2},
        {"vide", R"({"data":[],"has_after":false})", 40, 40, false, 0},
        {"éléments non objets, id en chiffres", R"({"data":[1,"x",null,{"id":"60"}]})", 40, 60, false, 1},
    };
    for (const auto& p : pages) {
        Faux.Serveur.Repondre("GET", "/v1.beta/invoice_events", {200, p.Page});
        qint64 r = p.Repere;
        // Starts at the opposite of the expected value, so the check fails if the method leaves
        // the flag untouched.
        bool e = !p.Encore;
        EXPECT_EQ(client->Evenements(r, e).size(), p.Nombre) << p.Cas;
        EXPECT_EQ(r, p.RepereApres) << p.Cas;
        EXPECT_EQ(e, p.Encore) << p.Cas;
    }
}

TEST_F(SuperPdp, DetailsEncaissement) {
    auto client = Client();
    // The cases fix how parts are found. The type code MEN is matched in either case, and entries
    // with another code or none are ignored. "reported_data" is read before "amounts", so the
    // first amount is 1 and not 99, and "net_amount" serves when "amount" is absent. Text that is
    // no number, such as "7,25" with its comma, counts as 0. Parts of several details are joined:
    // 1 + 2 = 3.00.
    const struct {
        const char* Cas;
        const char* Details;
        const char* Total;
        QList<TkPartEncaissee> Parts;
    } cas[] = {
        {"amounts et minuscules", R"([{"amounts":[{"type_code":"Men","amount":12.5,"value_percent":10}]}])", "12.50", {{10, M("12.50")}}},
        {"reported_data d'abord", R"([{"reported_data":[{"type_code":"MEN","amount":"1"}],"amounts":[{"type_code":"MEN","amount":"99"}]}])", "1.00", {{0, M("1")}}},
        {"net_amount", R"([{"reported_data":[{"type_code":"MEN","net_amount":"7.25","value_percent":"2.1"}]}])", "7.25", {{2.1, M("7.25")}}},
        {"illisibles à 0", R"([{"reported_data":[{"type_code":"MEN","amount":"7,25","value_percent":"vingt"}]}])", "0", {{0, M("0")}}},
        {"autres types", R"([{"reported_data":[{"type_code":"MPA","amount":"5"},{"amount":"6"}]},"x",{"amounts":{}}])", "0", {}},
        {"plusieurs détails", R"([{"reported_data":[{"type_code":"MEN","amount":"1"}]},{"amounts":[{"type_code":"MEN","amount":"2","value_percent":"20"}]}])", "3.00", {{0, M("1")}, {20, M("2")}}},
    };
    for (const auto& c : cas) {
        // The details are set into a one-event page and given straight to the parser, so no
        // request is made and the fake's default answer plays no part.
        const std::string page = std::string(R"({"data":[{"id":1,"details":)") + c.Details + "}]}";
        qint64 r = 0;
        bool e = false;
        const QList<TkEvenementPlateforme> ev = client->LireEvenements(QByteArray::fromStdString(page), r, e);
        ASSERT_EQ(ev.size(), 1) << c.Cas;
        EXPECT_TRUE(ev[0].Montant == M(c.Total)) << c.Cas;
        EXPECT_EQ(ev[0].Detail, Paiement(TkDate(), c.Parts).EnClair()) << c.Cas;
    }
    // Amounts beyond the range of money leave that event unread, never at 0.
    std::string parts;
    // Twelve amounts of 99999999999999 add up to about 1.2e15. In ten-thousandths that is 1.2e19,
    // more than a signed 64-bit integer can hold, so an unchecked sum would overflow.
    for (int i = 0; i < 12; ++i) parts += std::string(i ? "," : "") + R"({"type_code":"MEN","amount":"99999999999999"})";
    // The last case shows that the limit is tighter than the integer type. Twice 9e13 is 1.8e14,
    // or 1.8e18 in ten-thousandths, which would still fit in 64 bits but is refused all the same.
    for (const std::string& montants : {parts, std::string(R"({"type_code":"MEN","amount":"1e300"})"),
                                        std::string(R"({"type_code":"MEN","amount":"9e13"},{"type_code":"MEN","amount":"9e13"})")}) {
        qint64 r = 0;
        bool e = false;
        const QList<TkEvenementPlateforme> ev = client->LireEvenements(
            QByteArray::fromStdString(R"({"data":[{"id":3,"invoice_id":1,"details":[{"amounts":[)" + montants + "]}]}]}"), r, e);
        ASSERT_EQ(ev.size(), 1) << montants;
        EXPECT_EQ(ev[0].Illisible, QStringLiteral("montant hors limites")) << montants;
        // The event is returned with its own marker and the page's marker moves on to 3, so an
        // unreadable amount is reported without blocking the events behind it.
        EXPECT_EQ(ev[0].Repere, 3);
        EXPECT_EQ(r, 3);
    }
}

TEST_F(SuperPdp, DatesDesEvenements) {
    auto client = Client();
    qint64 r = 5;
    bool e = true;
    // A missing date is not an error: the event is read with an empty date. This differs from a
    // date that is present but unreadable, covered by the loop below.
    EXPECT_EQ(client->LireEvenements(R"({"data":[{"id":6}]})", r, e).at(0).Date, TkDate());
    // The offset is applied, so 10:00 at +01:00 is 09:00 UTC, and the milliseconds are kept. In
    // the next check, finer digits are cut and not rounded up: .123456 gives .123.
    EXPECT_EQ(client->LireEvenements(R"({"data":[{"id":6,"created_at":"2026-03-03T10:00:00.250+01:00"}]})", r, e).at(0).Date,
              Moment("2026-03-03T09:00:00.250Z"));
    EXPECT_EQ(client->LireEvenements(R"({"data":[{"id":6,"created_at":"2026-03-03T10:00:00.123456Z"}]})", r, e).at(0).Date,
              Moment("2026-03-03T10:00:00.123Z"));
    // A date without a time is taken as midnight in local time, not in UTC, which could otherwise
    // fall on the day before or after.
    EXPECT_EQ(client->LireEvenements(R"({"data":[{"id":6,"created_at":"2026-03-03"}]})", r, e).at(0).Date,
              TkDate::DeQDateTime(QDate(2026, 3, 3).startOfDay()));
    // Near misses matter most here: a space in place of the T, a space after the Z, month 13, hour
    // 25 and a bare count of seconds. None may be repaired or partly read.
    for (const char* mauvaise : {"hier", "2026-13-01T00:00:00Z", "03/03/2026", "2026-03-03 10:00", "2026-03-03T10:00:00Z ", "1741000000", "2026-03-03T25:00"}) {
        r = 5;
        e = false;
        const std::string page = std::string(R"({"data":[{"id":6},{"id":7,"created_at":")") + mauvaise + R"("}],"has_after":true})";
        Faux.Serveur.Repondre("GET", "/v1.beta/invoice_events", {200, page});
        // The unreadable one does not fail the page: it is left unread, at its place.
        const QList<TkEvenementPlateforme> ev = client->Evenements(r, e);
        ASSERT_EQ(ev.size(), 2) << mauvaise;
        EXPECT_TRUE(ev[0].Illisible.isEmpty()) << mauvaise;
        EXPECT_EQ(ev[1].Illisible, QStringLiteral("date impossible « %1 »").arg(QString::fromLatin1(mauvaise)));
        EXPECT_EQ(ev[1].Repere, 7) << mauvaise;
        // The marker goes past the unreadable event, so the next page starts behind it. The caller
        // learns of it through Illisible and Repere, and must use them if the event is not to be
        // lost.
        EXPECT_EQ(r, 7) << mauvaise;
        EXPECT_TRUE(e) << mauvaise;
    }
}

TEST_F(SuperPdp, AnnuaireEtDeclarations) {
    auto client = Client();
    const QList<TkEntreeAnnuaire> a = client->Annuaire(QStringLiteral("123456789"));
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].Schema, QStringLiteral("0225"));
    EXPECT_EQ(a[0].Adresse, QStringLiteral("123456789_42"));
    EXPECT_TRUE(a[0].Active);
    EXPECT_EQ(a[0].Nom, QStringLiteral("Client SA"));
    EXPECT_EQ(a[1].Schema, QStringLiteral("0225"));
    EXPECT_EQ(a[1].Adresse, QStringLiteral("123456789"));
    EXPECT_FALSE(a[1].Active);
    // The identifier is split at its first colon and no further: "0009:1:2" gives the scheme
    // "0009" and the address "1:2".
    Faux.Serveur.Repondre("GET", "/v1.beta/french_directory/entries", {200, R"({"data":[{"identifier":"0009:1:2"}]})"});
    const QList<TkEntreeAnnuaire> b = client->Annuaire(QStringLiteral("1"));
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].Schema, QStringLiteral("0009"));
    EXPECT_EQ(b[0].Adresse, QStringLiteral("1:2"));

    qint64 apres = 2;
    bool encore = true;
    const QList<TkDeclaration> d = client->Declarations(apres, encore);
    ASSERT_EQ(d.size(), 1);
    EXPECT_FALSE(encore);
    EXPECT_EQ(apres, 9);
    EXPECT_EQ(d[0].Id, QStringLiteral("9"));
    EXPECT_EQ(d[0].Nature, QStringLiteral("transaction"));
    EXPECT_EQ(d[0].Role, QStringLiteral("SE"));
    // The bounds of a period are plain dates and are therefore expected as local midnight, while
    // the time of the state, further down, is an instant converted from UTC.
    EXPECT_EQ(d[0].Debut, TkDate::DeQDateTime(QDate(2026, 2, 1).startOfDay()));
    EXPECT_EQ(d[0].Fin, TkDate::DeQDateTime(QDate(2026, 2, 28).startOfDay()));
    EXPECT_EQ(d[0].Etat, QStringLiteral("accepted"));
    EXPECT_EQ(d[0].EtatLe, Moment("2026-03-02T08:00:00Z"));

    // A declaration takes the state of its most recent event, whatever the order of the list.
    // Times are compared as instants, so 09:00 at +01:00 equals 08:00Z, and on a tie the later
    // entry wins. A missing or unreadable date counts as the earliest: two of them tie and give
    // "b", but one that follows a real date loses to it. With no usable event the state is empty.
    const struct {
        const char* Cas;
        const char* Evenements;
        const char* Etat;
    } cas[] = {
        {"égalité : le dernier", R"([{"status_code":"a","created_at":"2026-03-01T08:00:00Z"},{"status_code":"b","created_at":"2026-03-01T09:00:00+01:00"}])", "b"},
        {"le plus récent", R"([{"status_code":"a","created_at":"2026-03-05T08:00:00Z"},{"status_code":"b","created_at":"2026-03-01T08:00:00Z"}])", "a"},
        {"dates illisibles à 0", R"([{"status_code":"a","created_at":"x"},{"status_code":"b"}])", "b"},
        {"illisible après une date", R"([{"status_code":"a","created_at":"2026-03-01"},{"status_code":"b","created_at":"x"}])", "a"},
        {"aucun", R"([1,"x"])", ""},
    };
    for (const auto& c : cas) {
        // The page also carries a start of period that cannot be read, which must give an empty
        // date and not an error. Its id of 1 lies below the marker of 4, which must stay where it
        // is. The flag is named "has_more" here, whereas events use "has_after".
        const std::string page = std::string(R"({"data":[{"id":1,"start_period":"février","events":)") + c.Evenements + "}],\"has_more\":true}";
        qint64 x = 4;
        bool e = false;
        const QList<TkDeclaration> l = client->LireDeclarations(QByteArray::fromStdString(page), x, e);
        ASSERT_EQ(l.size(), 1) << c.Cas;
        EXPECT_EQ(l[0].Etat, QString::fromLatin1(c.Etat)) << c.Cas;
        EXPECT_EQ(l[0].Debut, TkDate()) << c.Cas;
        EXPECT_EQ(x, 4) << c.Cas;
        EXPECT_TRUE(e) << c.Cas;
    }
}

// What the invoices list says of each invoice under a reference: its date,
// totals and buyer when they read, nothing of them otherwise, and its moment
// and file name for the user; an invoice of another reference, or without an
// id, is no invoice of this one.
TEST_F(SuperPdp, FacturesTenuesSousUneReference) {
    auto client = Client();
    // The totals are optional so that an unreadable one can be told from a true zero. One is given
    // as text and the other as a number, since both forms are to be read. "F-10" checks that
    // references are compared whole and not by their beginning.
    const struct {
        const char* Cas;
        const char* Objet;
        const char* Id;  // nullptr: not listed
        TkDate Date;
        std::optional<TkMontant> Ht, Tva;
        const char* Acheteur;
        const char* Moment;
        const char* Nom;
    } cas[] = {
        {"tout dit", R"({"id":5001,"external_id":"F-1","issue_date":"2026-06-01","total":{"tax_exclusive_amount":"100.00","tax_amount":20},)"
                     R"("buyer":{"company_id":" 123456789 "},"created_at":" 2026-06-01T10:00:00Z ","file_name":"F-1.xml"})",
         "5001", TkDate::Encoder(2026, 6, 1), TkMontant::DeEntier(100), TkMontant::DeEntier(20), "123456789", "2026-06-01T10:00:00Z",
         "F-1.xml"},
        {"rien de lisible", R"({"id":5002,"external_id":"F-1","issue_date":"juin","total":{"tax_exclusive_amount":"cent"},"buyer":"x",)"
                            R"("created_at":[],"file_name":{}})",
         "5002", TkDate(), std::nullopt, std::nullopt, "", "", ""},
        {"rien dit", R"({"id":5003,"external_id":"F-1"})", "5003", TkDate(), std::nullopt, std::nullopt, "", "", ""},
        {"une autre référence", R"({"id":5004,"external_id":"F-10","issue_date":"2026-06-01"})", nullptr, TkDate(), std::nullopt,
         std::nullopt, "", "", ""},
        {"sans identifiant", R"({"external_id":"F-1","issue_date":"2026-06-01"})", nullptr, TkDate(), std::nullopt, std::nullopt, "", "",
         ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const QList<TkEnvoiTenu> l =
            client->LireEnvoisTenus(QByteArray(R"({"data":[)") + c.Objet + "]}", QStringLiteral("F-1"));
        ASSERT_EQ(l.size(), c.Id ? 1 : 0);
        if (!c.Id) continue;
        EXPECT_EQ(l[0].Id, QString::fromLatin1(c.Id));
        EXPECT_TRUE(l[0].Empreinte.isEmpty());
        // Compares whole days, as an issue date has no time of day.
        EXPECT_EQ(l[0].Date.Jours(), c.Date.Jours());
        // An empty optional equals another empty one but no amount, not even zero, so a total that
        // could not be read must not come back as 0.
        EXPECT_EQ(l[0].TotalHt, c.Ht);
        EXPECT_EQ(l[0].TotalTva, c.Tva);
        EXPECT_EQ(l[0].Acheteur, QString::fromLatin1(c.Acheteur));
        EXPECT_EQ(l[0].Moment, QString::fromLatin1(c.Moment));
        EXPECT_EQ(l[0].Nom, QString::fromLatin1(c.Nom));
    }
    // A name and a moment that would turn the sentence showing them around,
    // with controls, the name a million characters long.
    const QByteArray retourne = R"({"data":[{"id":5005,"external_id":"F-1","created_at":"\u202e2026-06-01T10:00:00Z",)"
                                R"("file_name":"\u202eF-1\u2066\u0007)" + QByteArray(1000000, 'x') + R"("}]})";
    const QList<TkEnvoiTenu> l = client->LireEnvoisTenus(retourne, QStringLiteral("F-1"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Moment, QStringLiteral("2026-06-01T10:00:00Z"));
    // The text direction marks are removed and the control character leaves a space. The result is
    // cut to 80 characters: the 4 of "F-1 ", 75 times x, and the ellipsis that shows the cut.
    EXPECT_EQ(l[0].Nom, QStringLiteral("F-1 ") + QString(75, QLatin1Char('x')) + QChar(0x2026));
    // An answer whose "data" is not a list must throw. Returning an empty list would tell the
    // caller that the platform holds no invoice under this reference.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->LireEnvoisTenus(R"({"data":{}})", QStringLiteral("F-1")); }),
              QStringLiteral("SUPER PDP a répondu sans liste de factures."));
}

TEST_F(SuperPdp, PartiesInternationales) {
    auto client = Client();
    TkFacture f = VenteInternationale();
    f.Acheteur = TkFePartie();
    // A legal identifier is preferred to the other identifier when both are there, and goes out
    // under scheme 0002 when it has none of its own.
    f.Acheteur.IdentifiantLegal = {QStringLiteral("542107651"), QString()};
    f.Acheteur.Identifiant = {QStringLiteral("54210765100016"), QStringLiteral("0009")};
    f.Acheteur.Adresse.Pays = QStringLiteral("FR");
    client->DeclarerVenteInternationale(f);
    EXPECT_NE(Dernier().Corps.find(R"("buyer":{"country":"FR","company_id":"542107651","company_id_scheme_id":"0002"})"), std::string::npos)
        << Dernier().Corps;
    // The invoice is changed step by step from here on. Without a legal identifier, the other one
    // is used and keeps its own scheme, 0009.
    f.Acheteur.IdentifiantLegal = TkFeIdentifiant();
    f.Acheteur.Adresse.Pays = QStringLiteral("BE");
    client->DeclarerVenteInternationale(f);
    EXPECT_NE(Dernier().Corps.find(R"("buyer":{"country":"BE","company_id":"54210765100016","company_id_scheme_id":"0009"})"), std::string::npos)
        << Dernier().Corps;
    f.Acheteur.Identifiant = {QStringLiteral("X-1"), QString()};
    client->DeclarerVenteInternationale(f);
    // The searched text runs through the closing brace to the next member, which proves that no
    // scheme is sent when the identifier has none. Searching for the identifier alone would miss
    // an added one.
    EXPECT_NE(Dernier().Corps.find(R"("buyer":{"country":"BE","company_id":"X-1"},"notes")"), std::string::npos) << Dernier().Corps;
    // Optional members: a period with its end only, an earlier invoice without date.
    f.PeriodeFin = TkDate::Encoder(2026, 2, 28);
    f.AjouterFactureAnterieure(QStringLiteral("FA-2026-1"));
    f.DateEcheance = TkDate::Encoder(2026, 4, 3);
    client->DeclarerVenteInternationale(f);
    // An absent value is left out, never sent empty.
    EXPECT_NE(Dernier().Corps.find(R"("currency_code":"EUR","due_date":"2026-04-03","business_process")"), std::string::npos) << Dernier().Corps;
    // Searches the whole body for a member whose value is an empty string, so it covers fields
    // that the other checks do not name.
    EXPECT_EQ(Dernier().Corps.find(R"(:"")"), std::string::npos) << Dernier().Corps;
    EXPECT_NE(Dernier().Corps.find(R"("invoice_period":{"end":"2026-02-28"},"references":[{"ref_id":"FA-2026-1"}],"tax_subtotals")"),
              std::string::npos)
        << Dernier().Corps;
    EXPECT_NE(Dernier().Corps.find(R"("seller":{"country":"FR","company_id":"732829320","company_id_scheme_id":"0002","tax_registration_id":"FR44732829320","tax_registration_id_qualifying_id":"VAT"})"),
              std::string::npos);
}

// Every refusal of the data comes before any request.
TEST_F(SuperPdp, RefusAvantToutEnvoi) {
    auto client = Client();
    TkVenteDeclaree vente;
    vente.Categorie = QStringLiteral("TLB1");
    vente.Tva = {Ligne(0, "10", "0")};
    TkVenteDeclaree minuscule = vente;
    // Categories are matched exactly, without folding the case. In the table this sale comes
    // second, behind a correct one, so the whole list has to be checked before anything is sent.
    minuscule.Categorie = QStringLiteral("tlb1");
    TkVenteDeclaree sansTva = vente;
    sansTva.Tva.clear();
    // Starts from a complete invoice and changes one thing, so that a refusal can come from that
    // change alone.
    const auto international = [](const std::function<void(TkFacture&)>& AChanger) {
        TkFacture f = VenteInternationale();
        AChanger(f);
        return f;
    };
    TkEncaissementInternational sansNumero;
    sansNumero.Encaissement = Paiement(TkDate(), {{20, M("1")}});
    TkEncaissementInternational sansParts;
    sansParts.NumeroFacture = QStringLiteral("F1");

    // Blank text counts as missing for the number, the country and the VAT number. The case
    // without the seller's country also clears the buyer's, and the message must name the seller.
    // The identifier 9223372036854775808 is one more than the largest signed 64-bit integer, so it
    // must be refused as no number and not wrap round or be capped.
    const struct {
        const char* Cas;
        std::function<void()> Appel;
        const char* Message;
    } cas[] = {
        {"catégorie", [&] { client->DeclarerVentes({vente, minuscule}); }, "Catégorie de vente inconnue : tlb1 (TLB1, TPS1, TNT1 ou TMA1)."},
        {"vente sans TVA", [&] { client->DeclarerVentes({vente, sansTva}); }, "Une vente déclarée porte au moins un taux de TVA, même à 0 %."},
        {"encaissement sans parts", [&] { client->DeclarerEncaissements({Paiement(TkDate(), {{20, M("1")}}), Paiement(TkDate(), {})}); },
         "Un encaissement déclaré porte au moins un taux de TVA."},
        {"sans numéro", [&] { client->DeclarerVenteInternationale(international([](TkFacture& f) { f.Numero = QStringLiteral(" "); })); },
         "Une vente internationale porte le numéro de sa facture."},
        {"sans cadre", [&] { client->DeclarerVenteInternationale(international([](TkFacture& f) { f.CadreFacturation.clear(); })); },
         "La facture FA-2026-7 ne dit pas son cadre de facturation (B1, S1, M1...)."},
        {"sans TVA", [&] { client->DeclarerVenteInternationale(international([](TkFacture& f) { f.Tva.clear(); })); },
         "La facture FA-2026-7 ne porte aucun taux de TVA."},
        {"vendeur sans pays", [&] { client->DeclarerVenteInternationale(international([](TkFacture& f) { f.Vendeur.Adresse.Pays = QStringLiteral(" "); f.Acheteur.Adresse.Pays.clear(); })); },
         "Une vente internationale porte le pays du vendeur."},
        {"client sans identifiant", [&] { client->DeclarerVenteInternationale(international([](TkFacture& f) { f.Acheteur.NumeroTva = QStringLiteral(" "); })); },
         "Une vente internationale porte l'identifiant ou le numéro de TVA du client."},
        {"encaissement international sans numéro", [&] { client->DeclarerEncaissementsInternationaux({sansNumero}); },
         "Un encaissement international porte le numéro de sa facture et au moins un taux de TVA."},
        {"encaissement international sans parts", [&] { client->DeclarerEncaissementsInternationaux({sansParts}); },
         "Un encaissement international porte le numéro de sa facture et au moins un taux de TVA."},
        {"régime", [&] { client->DeclarerRegimeTva(QStringLiteral("Monthly"), false); }, "Régime de TVA inconnu de SUPER PDP : Monthly."},
        {"nature", [&] { client->ApercuDeclaration(TkDate(), QStringLiteral("sale")); }, "Nature de déclaration inconnue : sale (transaction ou payment)."},
        {"identifiant de facture", [&] { client->Encaisser(QStringLiteral("F-12"), Paiement(TkDate(), {})); },
         "SUPER PDP : l'identifiant de facture « F-12 » n'est pas un nombre."},
        {"identifiant trop grand", [&] { client->Encaisser(QStringLiteral("9223372036854775808"), Paiement(TkDate(), {})); },
         "SUPER PDP : l'identifiant de facture « 9223372036854775808 » n'est pas un nombre."},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ErreurLevee<EPlateformeFe>(c.Appel), QString::fromUtf8(c.Message)) << c.Cas;
        // Looks at everything the server received since the start of the test, so a request from
        // an earlier case would show here too. That is why the loop has no call to Oublier.
        EXPECT_TRUE(Faux.Serveur.Requetes().empty()) << c.Cas;
    }
    // Nothing to declare, nothing sent.
    EXPECT_TRUE(client->DeclarerVentes({}).isEmpty());
    EXPECT_TRUE(client->DeclarerEncaissements({}).isEmpty());
    EXPECT_TRUE(client->DeclarerEncaissementsInternationaux({}).isEmpty());
    EXPECT_TRUE(Faux.Serveur.Requetes().empty());
}

// Each operation's unusable answer has its own sentence; refusals name the operation.
TEST_F(SuperPdp, ReponsesInutilisables) {
    auto client = Client();
    TkVenteDeclaree vente;
    vente.Categorie = QStringLiteral("TMA1");
    vente.Tva = {Ligne(20, "10", "2")};
    TkEncaissementInternational ei;
    ei.NumeroFacture = QStringLiteral("F1");
    ei.Encaissement = Paiement(TkDate(), {{20, M("1")}});
    const QString enregistre = QStringLiteral("SUPER PDP a répondu sans rendre ce qu'il a enregistré.");
    // SansReponse is the sentence for an answer accepted by its status but without usable content.
    // Operation is the wording put into a refusal. The company case builds its own client, since a
    // client that has already read its company would not ask again.
    const struct {
        const char* Cas;
        const char* Methode;
        const char* Chemin;
        std::function<void()> Appel;
        QString SansReponse;
        const char* Operation;
    } cas[] = {
        {"entreprise", "GET", "/v1.beta/companies/me", [&] { auto c = Client(); c->Entreprise(); }, QStringLiteral("SUPER PDP a répondu sans entreprise."), "l'entreprise"},
        {"contrôle", "POST", "/v1.beta/validation_reports", [&] { client->Controler("o", QStringLiteral("f.xml")); },
         QStringLiteral("SUPER PDP a répondu sans rapport de contrôle."), "le contrôle"},
        {"envoi", "POST", "/v1.beta/invoices", [&] { client->Envoyer("o", QStringLiteral("UBL"), QStringLiteral("F")); },
         QStringLiteral("SUPER PDP a reçu la facture sans en rendre l'identifiant."), "la facture"},
        {"événements", "GET", "/v1.beta/invoice_events", [&] { qint64 r = 0; bool e = false; client->Evenements(r, e); },
         QStringLiteral("SUPER PDP a répondu sans événements."), "la relève des événements"},
        {"annuaire", "GET", "/v1.beta/french_directory/entries", [&] { client->Annuaire(QStringLiteral("1")); },
         QStringLiteral("SUPER PDP a répondu sans annuaire."), "la lecture de l'annuaire"},
        {"ventes", "POST", "/v1.beta/b2c_transactions", [&] { client->DeclarerVentes({vente}); }, enregistre, "les ventes déclarées"},
        {"encaissements", "POST", "/v1.beta/b2c_payments", [&] { client->DeclarerEncaissements({ei.Encaissement}); }, enregistre,
         "les encaissements déclarés"},
        {"vente internationale", "POST", "/v1.beta/b2bint_invoices", [&] { client->DeclarerVenteInternationale(VenteInternationale()); },
         enregistre, "la vente internationale"},
        {"encaissements internationaux", "POST", "/v1.beta/b2bint_payments", [&] { client->DeclarerEncaissementsInternationaux({ei}); },
         enregistre, "les encaissements internationaux"},
        {"déclarations", "GET", "/v1.beta/ereportings", [&] { qint64 r = 0; bool e = false; client->Declarations(r, e); },
         QStringLiteral("SUPER PDP a répondu sans déclarations."), "la liste des déclarations"},
    };
    for (const auto& c : cas) {
        // Four kinds of useless content, from no body at all to a JSON array in place of an
        // object, must lead to the same sentence, so the user is not shown a parser error.
        for (TkPanne p : {TkPanne::SansContenu204, TkPanne::PageHtml, TkPanne::TableauJson, TkPanne::PasJson}) {
            // The control takes a 204 as a refusal and not as an empty answer, so its message
            // differs and is checked after the loop.
            if (p == TkPanne::SansContenu204 && std::string(c.Chemin) == "/v1.beta/validation_reports") continue;
            Faux.Panne(c.Methode, c.Chemin, p);
            EXPECT_EQ(ErreurLevee<EPlateformeFe>(c.Appel), c.SansReponse) << c.Cas << " " << static_cast<int>(p);
        }
        Faux.Panne(c.Methode, c.Chemin, TkPanne::Erreur500);
        // When the error body can be read, its message and code follow the status. The 404 below
        // has neither to show, and its sentence ends after the status.
        EXPECT_EQ(ErreurLevee<EPlateformeFe>(c.Appel), QStringLiteral("SUPER PDP refuse %1 (HTTP 500) : Panne interne (internal_error)").arg(QString::fromUtf8(c.Operation)))
            << c.Cas;
        Faux.Panne(c.Methode, c.Chemin, TkPanne::Introuvable404);
        EXPECT_EQ(ErreurLevee<EPlateformeFe>(c.Appel), QStringLiteral("SUPER PDP refuse %1 (HTTP 404).").arg(QString::fromUtf8(c.Operation))) << c.Cas;
    }
    // The control wants 200 exactly; the sentences of answers read without a check.
    Faux.Panne("POST", "/v1.beta/validation_reports", TkPanne::SansContenu204);
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->Controler("o", QStringLiteral("f.xml")); }), QStringLiteral("SUPER PDP refuse le contrôle (HTTP 204)."));
    Faux.Panne("POST", "/v1.beta/invoice_events", TkPanne::PageHtml);
    // An unreadable answer gives an empty identifier and no exception, so the caller must not take
    // an empty result for a payment that was turned down.
    EXPECT_EQ(client->Encaisser(QStringLiteral("1"), Paiement(TkDate(), {})), QString());
    Faux.Panne("PATCH", "/v1.beta/companies", TkPanne::PasJson);
    // "(aucune erreur)" is what ErreurLevee returns when nothing is thrown. The content of this
    // answer is not read, so text that is not JSON does no harm.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->DeclarerRegimeTva(QStringLiteral("monthly"), false); }), QStringLiteral("(aucune erreur)"));
    Faux.Panne("GET", "/v1.beta/ereportings/preview", TkPanne::Erreur500);
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->ApercuDeclaration(TkDate(), QStringLiteral("transaction")); }),
              QStringLiteral("SUPER PDP refuse l'aperçu de la déclaration (HTTP 500) : Panne interne (internal_error)"));
    // Here the list and its entry are there but the entry has no "id", which has a sentence of its
    // own, different from an answer without any list.
    Faux.Serveur.Repondre("POST", "/v1.beta/b2bint_invoices", {201, R"({"data":[{"ref":"x"}]})"});
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { client->DeclarerVenteInternationale(VenteInternationale()); }),
              QStringLiteral("SUPER PDP a reçu la vente internationale sans en rendre l'identifiant."));
    // Identifiers keep their places: an entry that gives none yields an empty string and is not
    // skipped, so later ones do not shift. A numeric id is expected here, and "6" written as text
    // counts as absent, unlike the ids of events.
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_payments", {201, R"({"data":[{"id":5},"x",{"id":"6"},{}]})"});
    EXPECT_EQ(client->DeclarerEncaissements({ei.Encaissement}), QStringList({"5", "", "", ""}));
}

TEST_F(SuperPdp, PairsDefaillants) {
    for (TkConduite c : {TkConduite::Muet, TkConduite::Charabia, TkConduite::CoupeEnCours}) {
        // Built anew on each pass, so its count of connections starts from zero for each
        // behaviour.
        TkPairMalveillant pair(c);
        // Replaces the configuration made by SetUp, since the client must now talk to this peer
        // and not to the fake.
        ConfigurerPlateformeLocale({pair.Racine(), QString(), QString(), pair.Racine()}, 2000, 1000);
        TkSuperPdp client(QStringLiteral("c"), QStringLiteral("s"), pair.Racine());
        // The access token is set by hand so that no token request is needed. The failure and the
        // single connection counted below then belong to the reading of events itself.
        client.PoserAcces(QStringLiteral("jeton-de-test"), 3600);
        const QString e = ErreurLevee<EPlateformeFe>([&] { qint64 r = 0; bool x = false; client.Evenements(r, x); });
        // Only the beginning is compared, because the rest of the message depends on how the
        // connection failed.
        EXPECT_TRUE(e.startsWith(QStringLiteral("SUPER PDP ne répond pas : "))) << e.toStdString();
        // One connection means that the client neither connected when it was built nor tried again
        // after the failure.
        EXPECT_EQ(pair.Connexions(), 1);
    }
}
