/*
 * Checks the company directory lookup end to end: the query sent, the records read back, the
 * message given on failure, and the copy of a found establishment into a company record. Tests on
 * the fixture search through a local fake directory, while the LectureAnnuaire tests hand JSON
 * text straight to the readers, with no server. The fake's certificate and address are set through
 * free functions rather than passed to the search, so the fixture sets them before each test and
 * forgets the addresses after it. Rules are mainly held as tables of cases run by one loop, where
 * a new rule is a new row.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FauxAnnuaire.h"
#include "OutilsTests.h"
#include "Orv.Data.Annuaire.h"
#include "PairMalveillant.h"
#include "PlateformeLocale.h"

namespace {

// The literals hold accents as UTF-8 bytes; read as Latin-1, "é" would become two characters and
// the comparisons would fail.
QString Q(const char* A) { return QString::fromUtf8(A); }

class Annuaire : public ::testing::Test {
protected:
    void SetUp() override {
        PoserCertificatDeConfiance(Faux.Serveur.CertificatPem());
        // The fourth address is the directory's root. The fake's is given a slash at its end, and
        // Requete still expects the path "/search", so the slash must not be doubled when the two
        // are joined.
        ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), Faux.Racine() + QStringLiteral("/")});
    }
    void TearDown() override { OublierPlateformeLocale(); }
    // GoogleTest builds a new fixture for each test, so requests and prepared answers do not pass
    // from one test to the next, only from one case to the next within a loop.
    TkFauxAnnuaire Faux;
};

}  // namespace

// The query the directory receives, and the user agent that goes with it.
TEST_F(Annuaire, Requete) {
    // The rules behind the rows: a place alone sends nothing; a number, when given, replaces the
    // name as the query; texts are trimmed. The maximum is kept between 1 and 25, so 0 and -3 ask
    // for 1 and 100 asks for 25. A place of five digits goes out as a postcode, "2A", "971" and
    // "975" as a department, and "751" or "7500" as neither. The last row holds characters that
    // have a meaning in a URL and must arrive unchanged.
    const struct {
        const char* Nom;
        const char* Lieu;
        const char* Numero;
        int Max;
        const char* Q;  // nullptr: no request at all
        const char* ParPage;
        const char* CodePostal;
        const char* Departement;
    } cas[] = {
        {"  ", "75002", " \t ", 10, nullptr, "", "", ""},
        {" Atelier Orv ", "", "", 10, "Atelier Orv", "10", "", ""},
        {"Atelier Orv", "", " 732 829 320 ", 10, "732 829 320", "10", "", ""},
        {"Atelier", "", "", 0, "Atelier", "1", "", ""},
        {"Atelier", "", "", -3, "Atelier", "1", "", ""},
        {"Atelier", "", "", 100, "Atelier", "25", "", ""},
        {"Atelier", " 75002 ", "", 5, "Atelier", "5", "75002", ""},
        {"Atelier", "2A", "", 5, "Atelier", "5", "", "2A"},
        {"Atelier", " 971 ", "", 5, "Atelier", "5", "", "971"},
        {"Atelier", "975", "", 5, "Atelier", "5", "", "975"},
        {"Atelier", "751", "", 5, "Atelier", "5", "", ""},
        {"Atelier", "7500", "", 5, "Atelier", "5", "", ""},
        {"Café & fils+1 = 50 %/?#", "", "", 5, "Café & fils+1 = 50 %/?#", "5", "", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // Without this, the requests of earlier cases would still be counted, and the check for
        // exactly one request, or none, would fail.
        Faux.Serveur.Oublier();
        const QList<TkEtablissementAnnuaire> liste = ChercherEtablissements(Q(c.Nom), Q(c.Lieu), Q(c.Numero), c.Max);
        const std::vector<TkRequeteRecue> requetes = Faux.Recherches();
        if (!c.Q) {
            EXPECT_TRUE(liste.isEmpty());
            EXPECT_TRUE(requetes.empty());
            continue;
        }
        ASSERT_EQ(requetes.size(), 1u);
        const TkRequeteRecue& r = requetes.front();
        EXPECT_EQ(r.Methode, "GET");
        EXPECT_EQ(r.Chemin, "/search");
        EXPECT_EQ(r.Entete("User-Agent"), "Orv Gestion");
        std::map<std::string, std::string> p = r.Parametres();
        EXPECT_EQ(p["q"], c.Q);
        EXPECT_EQ(p["per_page"], c.ParPage);
        // An absent parameter is compared as an empty text. The count comes first because
        // operator[] on a map adds the key it does not find.
        EXPECT_EQ(p.count("code_postal") ? p["code_postal"] : "", c.CodePostal);
        EXPECT_EQ(p.count("departement") ? p["departement"] : "", c.Departement);
        // The fake answered the sample: the query was one it accepts.
        EXPECT_EQ(liste.size(), 3);
    }
}

// The sample answer: two companies with establishments, a stray text and a
// company with neither head office nor matching establishment.
TEST(LectureAnnuaire, ReponseExemple) {
    const QList<TkEtablissementAnnuaire> l = LireReponseAnnuaire(QString::fromStdString(TkFauxAnnuaire::ReponseExemple()));
    ASSERT_EQ(l.size(), 3);

    const TkEtablissementAnnuaire& siege = l[0];
    EXPECT_EQ(siege.Siren, Q("732829320"));
    EXPECT_EQ(siege.Siret, Q("73282932000074"));
    EXPECT_TRUE(siege.EstSiege);
    EXPECT_EQ(siege.RaisonSociale, Q("ATELIER ORV"));
    EXPECT_EQ(siege.Enseigne, Q("ORV STUDIO"));
    EXPECT_EQ(siege.Sigle, Q("AO"));
    EXPECT_EQ(siege.Adresse, Q("12 RUE DE LA PAIX\r\nBATIMENT B"));
    EXPECT_EQ(siege.CodePostal, Q("75002"));
    EXPECT_EQ(siege.Ville, Q("PARIS"));
    EXPECT_EQ(siege.Pays, Q("FR"));
    EXPECT_TRUE(siege.Actif);
    EXPECT_EQ(siege.DateFermeture, QString());
    EXPECT_EQ(siege.NatureJuridique, Q("5499"));
    EXPECT_EQ(siege.Ape, Q("62.02A"));
    // The two digits after FR derive from the SIREN: 732829320 modulo 97 is 43, and (12 + 3 x 43)
    // modulo 97 is 44.
    EXPECT_EQ(siege.Tva, Q("FR44732829320"));
    ASSERT_EQ(siege.Dirigeants.size(), 1);
    EXPECT_EQ(siege.Dirigeants[0].Nom, Q("MARTIN"));
    EXPECT_EQ(siege.Dirigeants[0].Prenoms, Q("Claire Anne"));
    EXPECT_EQ(siege.Dirigeants[0].Qualite, Q("Gérante"));
    EXPECT_EQ(siege.Categorie, Q("PME"));
    EXPECT_EQ(siege.AnneeCategorie, 2022);
    EXPECT_EQ(siege.TrancheEffectif, Q("12"));
    EXPECT_EQ(siege.AnneeEffectif, 2021);
    EXPECT_EQ(siege.DateCreation, Q("2010-05-03"));
    EXPECT_EQ(siege.NbEtablissements, 3);
    EXPECT_EQ(siege.NbEtablissementsOuverts, 2);
    EXPECT_TRUE(siege.AvecFinances);
    EXPECT_EQ(siege.AnneeFinances, 2023);
    // Exact equality holds for these amounts because .5 and .25 have an exact binary form; an
    // amount such as 0.1 would need more care.
    EXPECT_EQ(siege.ChiffreAffaires, 250000.5);
    EXPECT_EQ(siege.ResultatNet, -1200.25);
    EXPECT_EQ(siege.DateMiseAJour, Q("2024-11-02T10:00:00"));

    // A closed establishment of an open company; its one-line address loses
    // the postcode and town it ends with, and its complement, the same line
    // in capitals, is not repeated.
    const TkEtablissementAnnuaire& lyon = l[1];
    EXPECT_EQ(lyon.Siret, Q("73282932000082"));
    EXPECT_FALSE(lyon.EstSiege);
    EXPECT_FALSE(lyon.Actif);
    EXPECT_EQ(lyon.DateFermeture, Q("2023-12-31"));
    EXPECT_EQ(lyon.Ape, Q("62.01Z"));
    EXPECT_EQ(lyon.Adresse, Q("ZI des Pins, lot 4"));
    EXPECT_EQ(lyon.Enseigne, Q("LES PINS"));
    // Name and finances belong to the company, so they are repeated on each of its establishments;
    // the status, address and activity code checked above are the establishment's own.
    EXPECT_EQ(lyon.RaisonSociale, siege.RaisonSociale);
    EXPECT_EQ(lyon.AnneeFinances, 2023);

    // A ceased company abroad: inactive although its establishment says
    // nothing; its name from "nom_complet"; a null first VAT number and a null
    // first trade name leave both empty.
    const TkEtablissementAnnuaire& bruxelles = l[2];
    EXPECT_EQ(bruxelles.Siren, Q("552100554"));
    EXPECT_TRUE(bruxelles.EstSiege);
    EXPECT_FALSE(bruxelles.Actif);
    EXPECT_EQ(bruxelles.RaisonSociale, Q("ANCIENNE BOUTIQUE"));
    EXPECT_EQ(bruxelles.Pays, Q("BELGIQUE"));
    EXPECT_EQ(bruxelles.Adresse, Q("RUE NEUVE 5 1000 BRUXELLES"));
    EXPECT_EQ(bruxelles.DateFermeture, Q("2019-06-30"));
    EXPECT_EQ(bruxelles.Tva, QString());
    EXPECT_EQ(bruxelles.Enseigne, QString());
    EXPECT_FALSE(bruxelles.AvecFinances);
    EXPECT_EQ(bruxelles.AnneeFinances, 0);
    EXPECT_EQ(bruxelles.ChiffreAffaires, 0.0);
}

// A page holds 25 companies: an answer that lists thousands of
// establishments is refused rather than filling memory with copies.
TEST(LectureAnnuaire, TropDEtablissements) {
    // Builds one company with the given number of establishments, numbered from 1. The comma goes
    // before each entry but the first. The limit is met exactly: 2500 are read, 2501 raise the
    // same error as unreadable JSON.
    const auto reponse = [](int ANombre) {
        QString r = QStringLiteral(R"({"results":[{"siren":"732829320","matching_etablissements":[)");
        for (int i = 0; i < ANombre; ++i) r += QStringLiteral(R"(%1{"siret":"%2"})").arg(i ? "," : "").arg(i + 1);
        return r + QStringLiteral("]}]}");
    };
    EXPECT_EQ(LireReponseAnnuaire(reponse(2500)).size(), 2500);
    EXPECT_EQ(ErreurLevee<EkAnnuaire>([&] { LireReponseAnnuaire(reponse(2501)); }), Q("La réponse de l'annuaire des entreprises est illisible."));
}

TEST(LectureAnnuaire, Adresses) {
    // The street is built from its parts, trimmed, with inner runs of spaces reduced to one and
    // empty parts skipped. A one-line address loses its end only when both postcode and town
    // match, whatever the case, accented letters included: "13001 Aix" stays when the town is
    // MARSEILLE. The complement goes on a second line unless it repeats the first, and stands
    // alone when there is no street. A JSON number is read as its text.
    const struct {
        const char* Json;
        const char* Adresse;
    } cas[] = {
        {R"({"numero_voie":" 3 ","indice_repetition":"","type_voie":"AV","libelle_voie":"  DU   PORT "})", "3 AV DU PORT"},
        {R"({"adresse":" 4 place Vieille 13001 marseille ","code_postal":"13001","libelle_commune":"MARSEILLE"})", "4 place Vieille"},
        {R"({"adresse":"4 place Vieille 13001 Aix","code_postal":"13001","libelle_commune":"MARSEILLE"})",
         "4 place Vieille 13001 Aix"},
        {R"({"adresse":"Rue des Écoles 38000 Échirolles","code_postal":"38000","libelle_commune":"ÉCHIROLLES"})", "Rue des Écoles"},
        {R"({"adresse":"13001 MARSEILLE","code_postal":"13001","libelle_commune":"MARSEILLE"})", ""},
        {R"({"numero_voie":"1","libelle_voie":"QUAI","complement_adresse":"ESCALIER C"})", "1 QUAI\r\nESCALIER C"},
        {R"({"numero_voie":"1","libelle_voie":"Quai","complement_adresse":"1 QUAI"})", "1 Quai"},
        {R"({"complement_adresse":" LIEU-DIT LES BOIS "})", "LIEU-DIT LES BOIS"},
        {R"({"adresse":null,"numero_voie":7})", "7"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(AdresseDeJson(LireJson(QByteArray(c.Json))), Q(c.Adresse)) << c.Json;
}

TEST(LectureAnnuaire, Finances) {
    // The greatest usable year wins, whatever the order of the keys. A key counts only if it is a
    // year and its value an object, so "0", "2099a" and the text under "2030" are passed over and
    // 2021 remains. An amount may be a number or a text with a decimal point; "12,5" and true give
    // 0, yet the year is still kept.
    const struct {
        const char* Json;
        bool Avec;
        int Annee;
        double Ca;
    } cas[] = {
        {R"({"finances":{"2023":{"ca":5},"2021":{"ca":9}}})", true, 2023, 5},
        {R"({"finances":{"2021":{"ca":9},"0":{"ca":1},"2099a":{"ca":2},"2030":"riche"}})", true, 2021, 9},
        {R"({"finances":{"2022":{"ca":" 12.5 "},"2020":{}}})", true, 2022, 12.5},
        {R"({"finances":{"2022":{"ca":"12,5"}}})", true, 2022, 0},
        {R"({"finances":{"2022":{"ca":true}}})", true, 2022, 0},
        {R"({"finances":[{"ca":1}]})", false, 0, 0},
        {R"({"finances":{}})", false, 0, 0},
        {R"({"finances":{"0":{"ca":1},"année":{"ca":2}}})", false, 0, 0},
    };
    for (const auto& c : cas) {
        // The reader fills the record it is given, so each case needs a new one: a year left by
        // the case before would hide a missing write.
        TkEtablissementAnnuaire e;
        LireFinancesJson(LireJson(QByteArray(c.Json)), e);
        EXPECT_EQ(e.AvecFinances, c.Avec) << c.Json;
        EXPECT_EQ(e.AnneeFinances, c.Annee) << c.Json;
        EXPECT_EQ(e.ChiffreAffaires, c.Ca) << c.Json;
    }
}

TEST(LectureAnnuaire, ResumeEtVider) {
    // The comma appears only when a name and a place are both present, and blank parts leave no
    // stray space.
    const struct {
        const char* Nom;
        const char* CodePostal;
        const char* Ville;
        const char* Resume;
    } cas[] = {
        {" Atelier ", "75002", "Paris", "Atelier, 75002 Paris"},
        {"Atelier", "", " ", "Atelier"},
        {"", "", "Paris", "Paris"},
        {"  ", "75002", "", "75002"},
    };
    for (const auto& c : cas) {
        TkEtablissementAnnuaire e;
        e.RaisonSociale = Q(c.Nom);
        e.CodePostal = Q(c.CodePostal);
        e.Ville = Q(c.Ville);
        EXPECT_EQ(e.Resume(), Q(c.Resume));
    }
    // The third record suits this check because it is inactive, abroad and a head office. Clearing
    // must bring back the defaults, "FR" and active, and not just empty values.
    TkEtablissementAnnuaire e = LireReponseAnnuaire(QString::fromStdString(TkFauxAnnuaire::ReponseExemple())).at(2);
    e.Vider();
    EXPECT_TRUE(e.Siren.isEmpty() && e.Adresse.isEmpty() && e.Dirigeants.isEmpty() && !e.EstSiege && e.AnneeFinances == 0);
    EXPECT_EQ(e.Pays, Q("FR"));
    EXPECT_TRUE(e.Actif);
}

TEST_F(Annuaire, Echecs) {
    const QString attendre = Q("L'annuaire des entreprises demande d'attendre quelques secondes entre deux recherches.");
    const QString illisible = Q("La réponse de l'annuaire des entreprises est illisible.");
    // Only 429 has its own message; other refusals quote their status code. A blank body, or an
    // object whose "results" is absent or not an array, means nothing found. A root that is not an
    // object, or text that does not parse, is unreadable.
    const struct {
        int Statut;
        const char* Corps;
        QString Erreur;  // empty: an empty result
    } cas[] = {
        {429, R"({"erreur":"trop de requetes"})", attendre},
        {500, "Panne", Q("L'annuaire des entreprises a refusé la demande (code 500).")},
        {404, "", Q("L'annuaire des entreprises a refusé la demande (code 404).")},
        {200, " \r\n ", QString()},
        {200, R"({"results":"aucun"})", QString()},
        {200, R"({"total_results":0})", QString()},
        {200, "[]", illisible},
        {200, "<html>Maintenance</html>", illisible},
        {200, R"({"results":[{"siege":{})", illisible},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Corps);
        Faux.Repondre({c.Statut, c.Corps});
        // Starts with one element, so that an empty list afterwards proves the search returned
        // one.
        QList<TkEtablissementAnnuaire> l{TkEtablissementAnnuaire()};
        const QString erreur = ErreurLevee<EkAnnuaire>([&] { l = ChercherEtablissements(Q("Atelier"), QString(), QString(), 10); });
        if (c.Erreur.isEmpty()) {
            EXPECT_EQ(erreur, Q("(aucune erreur)"));
            EXPECT_TRUE(l.isEmpty());
        } else EXPECT_EQ(erreur, c.Erreur);
    }
}

// A directory that accepts the connection and never answers, one that shows
// an untrusted certificate and one that cannot be reached at all.
TEST_F(Annuaire, NeRepondPas) {
    const QString fin = Q(". Sans accès à internet, la fiche se saisit à la main.");
    TkPairMalveillant muet(TkConduite::Muet);
    // The delays are shortened on this client alone, so the silent peer costs little time.
    // DemanderAnnuaire is called directly because it accepts a client and an address.
    TkClientHttp impatient = ClientAnnuaire();
    impatient.DelaiReponse = 300;
    impatient.DelaiTotal = 1000;
    const QString m = ErreurLevee<EkAnnuaire>([&] { DemanderAnnuaire(muet.Racine() + QStringLiteral("/search?q=a&per_page=1"), impatient); });
    EXPECT_TRUE(m.startsWith(Q("L'annuaire des entreprises ne répond pas (Délai d'attente dépassé"))) << m.toStdString();
    EXPECT_TRUE(m.endsWith(fin)) << m.toStdString();

    // A directory whose certificate is not trusted is not spoken to.
    PoserCertificatDeConfiance(QByteArray());
    // The configured address is still the fake's, which is listening: only the trust has changed.
    // Its empty request log shows that the exchange stops before any query is sent.
    const QString t = ErreurLevee<EkAnnuaire>([] { ChercherEtablissements(Q("Atelier"), QString(), QString(), 10); });
    EXPECT_TRUE(t.startsWith(Q("L'annuaire des entreprises ne répond pas ("))) << t.toStdString();
    EXPECT_TRUE(Faux.Recherches().empty());

    // The root is not a directory that listens: no port 1 on loopback.
    ConfigurerPlateformeLocale({QStringLiteral("http://127.0.0.1:1"), QString(), QString(), QStringLiteral("http://127.0.0.1:1")});
    const QString n = ErreurLevee<EkAnnuaire>([] { ChercherEtablissements(Q("Atelier"), QString(), QString(), 10); });
    EXPECT_TRUE(n.startsWith(Q("L'annuaire des entreprises ne répond pas ("))) << n.toStdString();
    EXPECT_TRUE(n.endsWith(fin)) << n.toStdString();
}

TEST(Entreprise, ReprendreEtablissement) {
    // Fields that the copy must leave alone, such as the capital, bank details and payment terms,
    // are given values here so that losing one shows.
    TkEntreprise avant;
    avant.RaisonSociale = Q("Ancien nom");
    avant.NomCommercial = Q("Ancienne enseigne");
    avant.FormeJuridique = Q("SAS");
    avant.Capital = Q("10 000 €");
    avant.Siren = Q("111111111");
    avant.TvaIntra = Q("FR00111111111");
    avant.Rcs = Q("Lyon");
    avant.Adresse1 = Q("1 rue Haute");
    avant.Adresse2 = Q("Bâtiment A");
    avant.CodePostal = Q("69001");
    avant.Ville = Q("Lyon");
    avant.Pays = Q("FR");
    avant.Courriel = Q("contact@atelier.example");
    avant.Telephone = Q("04 00 00 00 00");
    avant.Iban = Q("FR7630006000011234567890189");
    avant.Bic = Q("AGRIFRPP");
    avant.RegimeTva = Q("REEL_MENSUEL");
    avant.OptionDebits = true;
    avant.Categorie = Q("MICRO");
    avant.AdresseFe = Q("111111111_FE");
    avant.SchemaFe = Q("0225");
    avant.MoyenPaiement = Q("58");
    avant.ConditionsPaiement = Q("À réception");
    avant.DelaiPaiement = 30;
    avant.VersionLigne = 4;

    // Written untidily on purpose: the copy must trim the legal code, put country and category in
    // capitals and turn the VAT number into "FR44732829320".
    TkEtablissementAnnuaire complet;
    complet.Siren = Q("732829320");
    complet.Siret = Q("73282932000074");
    complet.RaisonSociale = Q("ATELIER ORV");
    complet.Enseigne = Q("ORV STUDIO");
    complet.Adresse = Q("12 RUE DE LA PAIX\r\nBATIMENT B");
    complet.CodePostal = Q("75002");
    complet.Ville = Q("PARIS");
    complet.Pays = Q("be");
    complet.NatureJuridique = Q(" 5499 ");
    complet.Categorie = Q("eti");
    complet.Tva = Q("fr 44 732 829 320");

    using TkModif = std::function<void(TkEtablissementAnnuaire&, TkEntreprise&)>;
    const struct {
        const char* Cas;
        TkModif Preparer;  // on the establishment and the company before the copy
        TkModif Attendre;  // on the expected company, from "avant" with the copied fields
    } cas[] = {
        {"complet", [](TkEtablissementAnnuaire&, TkEntreprise&) {},
         [](TkEtablissementAnnuaire&, TkEntreprise& E) {
             E.Pays = Q("BE");
             E.Categorie = Q("ETI");
         }},
        {"étranger, pays de l'entreprise gardé",
         [](TkEtablissementAnnuaire& A, TkEntreprise& E) {
             // The directory gives a country name here, not a two-letter code, so it is not
             // copied. The company keeps its own country, or gets "FR" when that is blank, as in
             // the next case.
             A.Pays = Q("BELGIQUE");
             E.Pays = Q("DE");
         },
         [](TkEtablissementAnnuaire&, TkEntreprise& E) {
             E.Pays = Q("DE");
             E.Categorie = Q("ETI");
         }},
        {"étranger, pays de l'entreprise vide",
         [](TkEtablissementAnnuaire& A, TkEntreprise& E) {
             A.Pays = Q("BELGIQUE");
             E.Pays = Q("  ");
         },
         [](TkEtablissementAnnuaire&, TkEntreprise& E) {
             E.Pays = Q("FR");
             E.Categorie = Q("ETI");
         }},
        {"sans TVA : celle du SIREN, sans adresse ni lieu, sans enseigne ni nature",
         [](TkEtablissementAnnuaire& A, TkEntreprise&) {
             // Blank values do not erase what the company already has. The VAT number is the
             // exception: the old one belongs to another SIREN, so it is computed again from the
             // new one.
             A.Tva = Q("  ");
             A.Adresse = Q(" ");
             A.CodePostal = Q(" ");
             A.Ville.clear();
             A.Enseigne.clear();
             A.NatureJuridique = Q("  ");
             A.Categorie = Q("Pme");
             A.Pays = Q("FR");
         },
         [](TkEtablissementAnnuaire&, TkEntreprise& E) {
             E.TvaIntra = TvaIntraDe(Q("732829320"));
             E.Adresse1 = Q("1 rue Haute");
             E.Adresse2 = Q("Bâtiment A");
             E.CodePostal = Q("69001");
             E.Ville = Q("Lyon");
             E.NomCommercial = Q("Ancienne enseigne");
             E.FormeJuridique = Q("SAS");
             E.Categorie = Q("PME");
         }},
        {"SIREN invalide sans TVA, adresse FE vide, catégorie inconnue",
         [](TkEtablissementAnnuaire& A, TkEntreprise& E) {
             // 123456789 fails the Luhn check (its sum is 47, not a multiple of 10), so no VAT
             // number can be derived and the old one is emptied. The SIREN itself is still copied
             // and fills the blank FE address; in the other cases the existing FE address stays.
             // The unknown category leaves "MICRO" in place.
             A.Siren = Q("123456789");
             A.Tva.clear();
             A.Categorie = Q("grande");
             E.AdresseFe = Q("  ");
         },
         [](TkEtablissementAnnuaire&, TkEntreprise& E) {
             E.Siren = Q("123456789");
             E.TvaIntra.clear();
             E.AdresseFe = Q("123456789");
             E.Pays = Q("BE");
         }},
        {"catégorie GE",
         [](TkEtablissementAnnuaire& A, TkEntreprise&) { A.Categorie = Q("gE"); },
         [](TkEtablissementAnnuaire&, TkEntreprise& E) {
             E.Pays = Q("BE");
             E.Categorie = Q("GE");
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        TkEtablissementAnnuaire etab = complet;
        TkEntreprise entreprise = avant;
        c.Preparer(etab, entreprise);
        // Expected: the company as it was, with the establishment's identity.
        TkEntreprise attendu = entreprise;
        // These are the values common to the cases; Attendre then overrides the exceptions, so it
        // must run after them. The expected company is taken before ReprendreEtablissement changes
        // the real one.
        attendu.RaisonSociale = Q("ATELIER ORV");
        attendu.NomCommercial = Q("ORV STUDIO");
        attendu.Siren = Q("732829320");
        attendu.Siret = Q("73282932000074");
        attendu.TvaIntra = Q("FR44732829320");
        attendu.Adresse1 = Q("12 RUE DE LA PAIX\r\nBATIMENT B");
        // The whole address goes into the first field, line break included, and the second is
        // emptied so that no part of the old address remains.
        attendu.Adresse2.clear();
        attendu.CodePostal = Q("75002");
        attendu.Ville = Q("PARIS");
        attendu.FormeJuridique = Q("SARL");
        c.Attendre(etab, attendu);
        ReprendreEtablissement(entreprise, etab);
        // Only the fields listed here are compared: a new field of the company has to be added to
        // be covered.
        const auto champs = [](const TkEntreprise& E) {
            return QStringList{E.RaisonSociale, E.NomCommercial, E.FormeJuridique, E.Capital, E.Siren, E.Siret, E.TvaIntra,
                               E.Rcs, E.Adresse1, E.Adresse2, E.CodePostal, E.Ville, E.Pays, E.Courriel, E.Telephone, E.Iban,
                               E.Bic, E.RegimeTva, QString::number(E.OptionDebits), E.Categorie, E.AdresseFe, E.SchemaFe,
                               E.MoyenPaiement, E.ConditionsPaiement, QString::number(E.DelaiPaiement),
                               QString::number(E.VersionLigne)};
        };
        EXPECT_EQ(champs(entreprise), champs(attendu));
    }
}

TEST(Entreprise, NaturesJuridiques) {
    // An exact code goes before its family: 5720 is SASU while 5710 is SAS, and 6540 is SCI while
    // 6588 and 6599 are plain civil companies. An unknown code comes back trimmed as its own form,
    // so 5306 stays "5306". Both codes that start with 7 give an administration; the others, the
    // empty one included, give a business.
    const struct {
        const char* Code;
        const char* Forme;
        const char* Genre;
    } cas[] = {
        {" 1000 ", "EI", "ENTREPRISE"},       {"5498", "EURL", "ENTREPRISE"},   {"5499", "SARL", "ENTREPRISE"},
        {"5505", "SA", "ENTREPRISE"},         {"5510", "SA", "ENTREPRISE"},     {"5599", "SA", "ENTREPRISE"},
        {"5710", "SAS", "ENTREPRISE"},        {"5720", "SASU", "ENTREPRISE"},   {"5485", "SELARL", "ENTREPRISE"},
        {"6540", "SCI", "ENTREPRISE"},        {"6599", "Société civile", "ENTREPRISE"},
        {"6588", "Société civile", "ENTREPRISE"},                               {"6220", "GIE", "ENTREPRISE"},
        {"9220", "Association", "ENTREPRISE"}, {"7112", "Administration", "ADMINISTRATION"},
        {" 7389", "Administration", "ADMINISTRATION"},                         {"5306", "5306", "ENTREPRISE"},
        {" 9300 ", "9300", "ENTREPRISE"},     {"", "", "ENTREPRISE"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(FormeJuridiqueDeNature(Q(c.Code)), Q(c.Forme)) << c.Code;
        EXPECT_EQ(GenreDeNature(Q(c.Code)), Q(c.Genre)) << c.Code;
    }
}
