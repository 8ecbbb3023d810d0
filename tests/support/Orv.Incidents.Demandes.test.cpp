// Support requests: the unwanted-word search, the e-mail code exchange, the
// proofs and the day's allowance, and the sending of a question.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QUrl>
#include <functional>

#include "FauxServeur.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"

namespace {

// A set-up whose queue folder and addresses belong to one test.
struct TkPoste {
    // The set-up is global to the process. It is saved here, before the constructor's body
    // replaces it, because members are initialised first.
    TkConfigIncidents Avant = ConfigIncidents();
    QString Dossier = NouveauDossier(QStringLiteral("attente"));
    explicit TkPoste(const QString& AAdresse = QString(), const QString& AAdresseCode = QString()) {
        TkConfigIncidents c;
        c.Produit = QStringLiteral("Orv Ledra");
        c.Version = QStringLiteral("1.1.3");
        // Without an address from the test, requests aim at a local port where no answer is
        // expected, so they stay on this machine.
        c.Adresse = AAdresse.isEmpty() ? QStringLiteral("http://127.0.0.1:9/support/incident/") : AAdresse;
        c.AdresseCode = AAdresseCode.isEmpty() ? QStringLiteral("http://127.0.0.1:9/support/code/") : AAdresseCode;
        c.DossierAttente = Dossier;
        DefinirConfigIncidents(c);
    }
    // Puts the saved set-up back even when an assertion ends the test early, since the destructor
    // runs on any return.
    ~TkPoste() { DefinirConfigIncidents(Avant); }
    QString Fichier(const QString& ANom) const { return Dossier + QLatin1Char('/') + ANom; }
};

// The day is taken from MaintenantLocal() and moved by whole days: -1 is yesterday. The format is
// the one the proofs and counters files hold, so results can be compared as text.
QString Jour(int ADecalage = 0) { return MaintenantLocal().date().addDays(ADecalage).toString(QStringLiteral("yyyy-MM-dd")); }

// A negative ARestantIp leaves the connection's allowance unknown. Zero is a known value and means
// that nothing is left.
TkResultatEnvoi Resultat(TkIssueEnvoi AIssue, const QString& ARaison = QString(), int ARestantIp = -1) {
    TkResultatEnvoi r;
    r.Issue = AIssue;
    r.Raison = ARaison;
    if (ARestantIp >= 0) {
        r.RestantIp = ARestantIp;
        r.RestantIpConnu = true;
    }
    return r;
}

}  // namespace

// Checks how text is cut into words before the search. Positions start at 1 and lengths count the
// characters as typed, not those of the folded form: "coûûte" covers 6 characters but becomes
// "coute", and "ŒUVRE" covers 5 but becomes the six letters "oeuvre". The digits 0, 1, 3 and 4 are
// read as o, i, e and a, while 2 and 5 to 9 stay digits.
TEST(MotsIndesirables, LesMotsSontRepliesEtLeursLettresRedoubleesFondues) {
    const struct {
        const char* Texte;
        QList<TkJetonTexte> Mots;
    } cas[] = {
        {"ç@ coûûte", {{1, 2, QStringLiteral("ca")}, {4, 6, QStringLiteral("coute")}}},
        {"aa1", {{1, 3, QStringLiteral("ai")}}},
        {"25 5-6789", {{1, 2, QStringLiteral("25")}, {4, 1, QStringLiteral("5")}, {6, 4, QStringLiteral("6789")}}},
        {"0134 22", {{1, 4, QStringLiteral("oiea")}, {6, 2, QStringLiteral("22")}}},  // digits never fold together
        {"ŒUVRE, Ægide", {{1, 5, QStringLiteral("oeuvre")}, {8, 5, QStringLiteral("aegide")}}},
        {"  ...  ", {}},
    };
    for (const auto& c : cas) {
        const QList<TkJetonTexte> mots = DecouperEnMots(QString::fromUtf8(c.Texte));
        // The counts must agree before the loop below uses the same index in both lists.
        ASSERT_EQ(mots.size(), c.Mots.size()) << c.Texte;
        for (qsizetype i = 0; i < mots.size(); ++i) {
            EXPECT_EQ(mots[i].Debut, c.Mots[i].Debut) << c.Texte << " " << i;
            EXPECT_EQ(mots[i].Longueur, c.Mots[i].Longueur) << c.Texte << " " << i;
            EXPECT_EQ(mots[i].Forme, c.Mots[i].Forme) << c.Texte << " " << i;
        }
    }
}

// Each call to LireListeMots replaces the list that MotsIndesirables and the search share, so the
// steps of this test depend on their order.
TEST(MotsIndesirables, LaListeEtSaRecherche) {
    LireListeMots(QString::fromUtf8(LireOctets(Fixture(QStringLiteral("incidents/mots-indesirables.json")))));
    // Entries of a single letter in all, or without any letter, are left out.
    EXPECT_EQ(MotsIndesirables(), (QStringList{QStringLiteral("arnaque"), QStringLiteral("gros  mot"), QStringLiteral("zut")}));
    const struct {
        const char* Texte;
        const char* Trouve;
        int Position, Longueur;
    } cas[] = {
        {"Quelle ARNAQUE !", "arnaque", 8, 7},
        {"un gros ,;  mot ici", "gros  mot", 4, 12},  // across the separators
        {"zut, c'est une arn@qque", "arnaque", 16, 8},  // the list's first entry wins
        {"gros motard", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const auto& c : cas) {
        // Both start at -1, so the rows without a match prove that the search itself writes 0 to
        // them.
        int position = -1, longueur = -1;
        // The entry is returned as it stands in the list, while position and length describe the
        // typed text. "arn@qque" thus gives "arnaque", with a length of 8. "gros motard" gives
        // nothing, because the last word must match whole.
        EXPECT_EQ(ChercherMotIndesirable(QString::fromUtf8(c.Texte), position, longueur), QString::fromUtf8(c.Trouve)) << c.Texte;
        EXPECT_EQ(position, c.Position) << c.Texte;
        EXPECT_EQ(longueur, c.Longueur) << c.Texte;
    }
    // Without "mots" the whole document is walked; anything else than JSON gives no list.
    LireListeMots(QStringLiteral(R"(["bof", {"a": "flûte"}])"));
    EXPECT_EQ(MotsIndesirables(), (QStringList{QStringLiteral("bof"), QStringLiteral("flûte")}));
    // The text isn't JSON, and the earlier list is dropped rather than kept.
    LireListeMots(QStringLiteral("arnaque"));
    EXPECT_TRUE(MotsIndesirables().isEmpty());
}

TEST(CodeCourriel, LesReponsesDuServiceDonnentLeurPhrase) {
    // Essais is -1 when the number of tries left is missing or isn't a JSON number, as with "2" in
    // quotes; the sentence then leaves the count out. A body that isn't JSON falls back on a
    // sentence that quotes the HTTP status.
    const struct {
        int Statut;
        const char* Corps;
        bool Ok;
        int Essais;
        const char* Phrase;
    } cas[] = {
        {400, R"({"raison":"code_faux","essais_restants":2})", false, 2, "Code incorrect : encore 2 essais."},
        {400, R"({"raison":"code_faux","essais_restants":1})", false, 1, "Code incorrect : encore 1 essai."},
        {400, R"({"raison":"code_faux"})", false, -1, "Code incorrect."},
        {400, R"({"raison":"code_faux","essais_restants":"2"})", false, -1, "Code incorrect."},
        {410, R"({"raison":"code_epuise"})", false, -1, "Trop d'essais : ce code ne vaut plus."},
        {410, R"({"raison":"code_expire"})", false, -1, "Ce code a expiré"},
        {429, R"({"raison":"codes_adresse"})", false, -1, "Trop de codes envoyés aujourd'hui à cette adresse"},
        {429, R"({"raison":"codes_ip"})", false, -1, "Trop de codes demandés aujourd'hui depuis cette connexion"},
        {503, "oups", false, -1, "Le site a refusé la demande (HTTP 503)."},
        {0, "", false, -1, "Pas de réponse du site : vérifiez la connexion internet, puis réessayez."},
    };
    for (const auto& c : cas) {
        TkReponseCode r = LireReponseCode(c.Statut, QString::fromUtf8(c.Corps));
        // Status 0 means that no HTTP answer came, so there is no body to explain it. The detail
        // is set by hand, and the sentence must still open with the general advice.
        if (c.Statut == 0) r.Detail = QStringLiteral("connexion refusée");
        EXPECT_EQ(r.Ok, c.Ok) << c.Corps;
        EXPECT_EQ(r.EssaisRestants, c.Essais) << c.Corps;
        // Only the beginning is compared, since some sentences continue after the expected part.
        EXPECT_TRUE(TexteRefusCode(r).startsWith(QString::fromUtf8(c.Phrase))) << TexteRefusCode(r).toStdString();
    }
    const TkReponseCode bon = LireReponseCode(200, R"({"preuve":"p-1","jusqu_au":"2027-01-31"})");
    EXPECT_TRUE(bon.Ok);
    EXPECT_EQ(bon.Preuve, QStringLiteral("p-1"));
    EXPECT_EQ(bon.JusquAu, QStringLiteral("2027-01-31"));
    EXPECT_TRUE(bon.Detail.isEmpty());
}

TEST(CodeCourriel, LesDeuxDemandesPartentAuServiceDesCodes) {
    TkFauxServeur serveur;
    // Two answers are queued for the same path and served in order: the first for sending a code,
    // the second for checking it.
    serveur.Repondre("POST", "/support/code/", TkReponseFausse(200, "{}"));
    serveur.Repondre("POST", "/support/code/", TkReponseFausse(200, R"({"preuve":"p-9","jusqu_au":"2027-01-31"})"));
    TkPoste poste(QString(), serveur.Url("/support/code/"));
    EXPECT_TRUE(DemanderCodeCourriel(QStringLiteral("  Élise@Exemple.fr ")).Ok);
    const TkReponseCode verifie = VerifierCodeCourriel(QStringLiteral("elise@exemple.fr"), QStringLiteral(" 123456 "));
    EXPECT_EQ(verifie.Preuve, QStringLiteral("p-9"));
    const std::vector<TkRequeteRecue> recues = serveur.Requetes();
    ASSERT_EQ(recues.size(), 2u);
    EXPECT_EQ(recues[0].Corps,
              R"({"format":1,"demande":"envoyer","produit":"Orv Ledra","langue":"fr","courriel":"\u00C9lise@Exemple.fr"})");
    // The check carries neither product nor language, and the code has lost its surrounding
    // spaces.
    EXPECT_EQ(recues[1].Corps, R"({"format":1,"demande":"verifier","courriel":"elise@exemple.fr","code":"123456"})");
    EXPECT_EQ(recues[0].Entete("Content-Type"), "application/json; charset=utf-8");
}

// Without an address of its own set-up, each request goes to the address the
// build was configured with: a fake service answering on that host (reached
// on this machine, under its own name and certificate) receives it.
TEST(CodeCourriel, SansReglageLesDemandesVontAuxAdressesDeLaConstruction) {
    // Each address fixed at build time is paired with the call that should use it, so both
    // services go through the same steps.
    const struct {
        const char* Construite;
        std::function<void()> Envoyer;
    } cas[] = {
        {LEDRA_ADRESSE_CODE_CONSTRUITE, [] { DemanderCodeCourriel(QStringLiteral("elise@exemple.fr")); }},
        {LEDRA_ADRESSE_INCIDENTS_CONSTRUITE, [] { PosterIncident(QStringLiteral("{}")); }},
    };
    for (const auto& c : cas) {
        const QUrl adresse(QString::fromUtf8(c.Construite));
        SCOPED_TRACE(adresse.toString().toStdString());
        const bool https = adresse.scheme() == QStringLiteral("https");
        // The fake server takes its scheme and host name from the built address, so that the
        // certificate check, if there is one, sees the expected name.
        TkFauxServeur serveur(https, adresse.host().toStdString());
        serveur.Repondre("POST", adresse.path().toStdString(), TkReponseFausse(200, "{}"));
        TkPoste poste;
        // Starts from the current set-up and empties only the two addresses, so the queue folder
        // stays the test's own.
        TkConfigIncidents sansAdresse = ConfigIncidents();
        sansAdresse.Adresse.clear();
        sansAdresse.AdresseCode.clear();
        DefinirConfigIncidents(sansAdresse);
        // The certificate and the redirection must both be in place before the request leaves. The
        // port is the address's own or, if it gives none, the usual one for its scheme.
        PoserCertificatDeConfiance(serveur.CertificatPem());
        PoserConnexionDEssai(adresse.host(), adresse.port(https ? 443 : 80), serveur.Port());
        c.Envoyer();
        // Both settings are cleared before the checks: the assertion below may leave the test
        // early, and they would then affect later connections.
        PoserConnexionDEssai(QString(), 0, 0);
        PoserCertificatDeConfiance(QByteArray());
        const std::vector<TkRequeteRecue> recues = serveur.Requetes();
        ASSERT_EQ(recues.size(), 1u);
        EXPECT_EQ(recues[0].Chemin, adresse.path().toStdString());
        // The Host header may carry a port, so only the part before the colon is compared.
        EXPECT_EQ(QString::fromStdString(recues[0].Entete("Host")).section(QLatin1Char(':'), 0, 0), adresse.host());
    }
}

// Proofs are kept in a text file, one line per address with tabs between address, proof and last
// day. Addresses are trimmed and put in lower case both when stored and when looked up, so
// differences of case or outer spaces don't matter. The last day itself still counts: a proof that
// ends today is valid, one that ended yesterday isn't.
TEST(Preuves, UnePreuveVautJusquASonDernierJourEtSOublie) {
    TkPoste poste;
    NoterPreuve(QStringLiteral(" Marie@Exemple.FR "), QStringLiteral("p-aujourdhui"), Jour());
    NoterPreuve(QStringLiteral("paul@exemple.fr"), QStringLiteral("p-hier"), Jour(-1));
    EXPECT_EQ(PreuveValide(QStringLiteral("marie@exemple.fr")), QStringLiteral("p-aujourdhui"));
    EXPECT_EQ(PreuveValide(QStringLiteral("paul@exemple.fr")), QString());
    EXPECT_EQ(PreuveValide(QStringLiteral("  ")), QString());
    // A new proof replaces the old one; a proof that would break the lines is not kept.
    NoterPreuve(QStringLiteral("paul@exemple.fr"), QStringLiteral("p-neuve"), Jour(30));
    NoterPreuve(QStringLiteral("jean@exemple.fr"), QStringLiteral("p\tcassee"), Jour(30));
    // The whole file is compared: one line for each of the two valid addresses, CRLF endings, and
    // no trace of the proof that holds a tab.
    EXPECT_EQ(LireOctets(poste.Fichier(QStringLiteral("preuves.txt"))),
              (QStringLiteral("marie@exemple.fr\tp-aujourdhui\t") + Jour() + QStringLiteral("\r\npaul@exemple.fr\tp-neuve\t") + Jour(30) +
               QStringLiteral("\r\n"))
                  .toUtf8());
    OublierPreuve(QStringLiteral("MARIE@exemple.fr"));
    EXPECT_EQ(PreuveValide(QStringLiteral("marie@exemple.fr")), QString());
    EXPECT_EQ(PreuveValide(QStringLiteral("paul@exemple.fr")), QStringLiteral("p-neuve"));

    // The day is passed as an argument here. The first line ended the day before, so the search
    // goes on to the second line for the same address, which also has no line end.
    EXPECT_EQ(PreuveDansTexte("a@b.c\tp1\t2026-12-14\r\na@b.c\tp2\t2026-12-20", QStringLiteral("a@b.c"), QStringLiteral("2026-12-15")),
              QStringLiteral("p2"));
    // The date would still be valid, but a fourth field makes the line unusable.
    EXPECT_EQ(PreuveDansTexte("a@b.c\tp1\t2026-12-14\textra", QStringLiteral("a@b.c"), QStringLiteral("2026-12-01")), QString());
}

// What is left is the smaller of two allowances: five a day for the workstation, less those
// already made, and the number the service last gave for the connection, when known.
TEST(DemandesDuJour, LaLimiteDuPosteEtCelleDeLaConnexion) {
    TkPoste poste;
    EXPECT_EQ(RestantAujourdhui(), 5);
    EXPECT_EQ(TexteRestant(5), QStringLiteral("Il vous reste 5 questions ou idées aujourd'hui."));
    EXPECT_EQ(TexteRestant(1), QStringLiteral("Il vous reste 1 question ou idée aujourd'hui."));
    EXPECT_EQ(TexteRestant(0), QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain."));

    NoterDemande(Resultat(TkIssueEnvoi::ieEnvoye, QString(), 2));
    EXPECT_EQ(RestantAujourdhui(), 2);  // 4 for the workstation, 2 for the connection
    EXPECT_EQ(LireOctets(poste.Fichier(QStringLiteral("demandes.txt"))),
              (QStringLiteral("jour=") + Jour() + QStringLiteral("\r\nfaites=1\r\nrestant_ip=2\r\n")).toUtf8());
    // A request held back because the connection reached its limit brings the rest to 0, though
    // the workstation has made only two.
    NoterDemande(Resultat(TkIssueEnvoi::ieEnAttente, QStringLiteral("limite_ip")));
    EXPECT_EQ(RestantAujourdhui(), 0);

    // Another day's counters are forgotten; five sent use the day up.
    EcrireOctets(poste.Fichier(QStringLiteral("demandes.txt")), (QStringLiteral("jour=") + Jour(-1) + QStringLiteral("\r\nfaites=5\r\n")).toUtf8());
    EXPECT_EQ(RestantAujourdhui(), 5);
    // These results carry no number for the connection, so only the workstation's own count brings
    // the rest to 0.
    for (int i = 0; i < 5; ++i) NoterDemande(Resultat(TkIssueEnvoi::ieEnvoye));
    EXPECT_EQ(RestantAujourdhui(), 0);

    // Empty optionals mean that the file holds no counters for the day asked, because it is for
    // another day or is empty. A byte order mark and plain LF endings are accepted. An unreadable
    // count becomes 0, and a missing or blank remainder becomes -1, for unknown.
    const struct {
        QByteArray Octets;
        std::optional<int> Faites, RestantIp;
    } cas[] = {{"jour=2026-12-14\r\nfaites=3\r\nrestant_ip=1\r\n", 3, 1},
               {"\xEF\xBB\xBFjour=2026-12-14\nfaites=trois\n", 0, -1},
               {"jour=2026-12-14\r\nfaites=2\r\nrestant_ip=\r\n", 2, -1},
               {"jour=2026-12-13\r\nfaites=2\r\n", std::nullopt, std::nullopt},
               {"", std::nullopt, std::nullopt}};
    for (const auto& c : cas) {
        const std::optional<TkDemandesDuJour> d = LireDemandesDuJour(c.Octets, QStringLiteral("2026-12-14"));
        ASSERT_EQ(d.has_value(), c.Faites.has_value()) << c.Octets.toStdString();
        // The assertion has already shown that both sides are empty, so there is nothing to
        // compare in this row.
        if (!d) continue;
        EXPECT_EQ(d->Faites, *c.Faites) << c.Octets.toStdString();
        EXPECT_EQ(d->RestantIp, *c.RestantIp) << c.Octets.toStdString();
    }
}

// Follows three requests through the three outcomes: accepted by the service, kept for later after
// a 503, and refused on the workstation because the day's count is used up.
TEST(EnvoiDemande, LaDemandePartAttendOuResteSurLePosteSelonLaLimite) {
    TkFauxServeur serveur;
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(200, R"({"numero":"Q-12","restant_ip":9})"));
    serveur.Repondre("POST", "/support/incident/", TkReponseFausse(503, ""));
    TkPoste poste(serveur.Url("/support/incident/"));
    TkIncident demande = NouvelIncident(TkGenreIncident::giQuestion);
    demande.Courriel = QStringLiteral("marie@exemple.fr");
    demande.Texte = QStringLiteral("Peut-on exporter en CSV ?");
    demande.Preuve = QStringLiteral("p-1");
    TkResultatEnvoi r = EnvoyerDemande(demande);
    EXPECT_EQ(r.Issue, TkIssueEnvoi::ieEnvoye);
    // The number given by the service is written back into the request, so the caller's object
    // changes.
    EXPECT_EQ(demande.Numero, QStringLiteral("Q-12"));
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("  demande Q-12 envoyée")));
    // The service answered that 9 are left for the connection, but the workstation has 5 - 1 = 4,
    // and the smaller number counts.
    EXPECT_EQ(RestantAujourdhui(), 4);
    EXPECT_FALSE(QFile::exists(poste.Fichier(QStringLiteral("envois.txt"))));  // the reports' count is not theirs

    TkIncident seconde = demande;
    // The copy needs its own identifier, since the waiting file is named after it.
    seconde.Id = QStringLiteral("20261214-100000-00000002");
    r = EnvoyerDemande(seconde);
    EXPECT_EQ(r.Issue, TkIssueEnvoi::ieEnAttente);
    EXPECT_TRUE(QFile::exists(poste.Fichier(QStringLiteral("20261214-100000-00000002.json"))));

    // Writing the counters file directly uses up the day without sending anything; the next call
    // reads it afresh.
    EcrireOctets(poste.Fichier(QStringLiteral("demandes.txt")), (QStringLiteral("jour=") + Jour() + QStringLiteral("\r\nfaites=5\r\n")).toUtf8());
    r = EnvoyerDemande(demande);
    EXPECT_EQ(r.Issue, TkIssueEnvoi::ieLimite);
    EXPECT_EQ(r.Raison, QStringLiteral("limite_poste"));
    // Still two: the refused request never reached the server, whose queue of answers was already
    // used up.
    EXPECT_EQ(serveur.Requetes().size(), 2u);
    const std::optional<TkJson> json = LireObjetJson(QString::fromStdString(serveur.Requetes()[0].Corps));
    EXPECT_EQ(ValeurJson(json, "genre"), QStringLiteral("question"));
    EXPECT_EQ(ValeurJson(json, "preuve"), QStringLiteral("p-1"));
}

// Requests kept on the workstation count against the day's allowance, so
// that a service out of reach does not let them pile up.
TEST(EnvoiDemande, LesDemandesGardeesComptentDansLaLimite) {
    TkPoste poste;  // nothing listens on its addresses
    QList<TkIssueEnvoi> issues;
    for (int i = 0; i < 25; ++i) {
        TkIncident demande = NouvelIncident(TkGenreIncident::giQuestion);
        // The index is padded to eight digits, 7 giving 00000007, so each request gets an
        // identifier and a waiting file of its own.
        demande.Id = QStringLiteral("20261214-100000-%1").arg(i, 8, 10, QLatin1Char('0'));
        demande.Texte = QStringLiteral("Question %1").arg(i);
        issues << EnvoyerDemande(demande).Issue;
    }
    EXPECT_EQ(issues.count(TkIssueEnvoi::ieEnAttente), DemandesParJourMax);
    // The order matters as well as the count: the first requests wait, and every one after the
    // limit is refused. With five a day, that makes 20 refusals out of 25.
    EXPECT_EQ(issues.mid(DemandesParJourMax), QList<TkIssueEnvoi>(25 - DemandesParJourMax, TkIssueEnvoi::ieLimite));
    // Refused requests leave no file, so the queue can't grow beyond the day's limit.
    EXPECT_EQ(IncidentsEnAttente().size(), DemandesParJourMax);
    EXPECT_EQ(RestantAujourdhui(), 0);
}

TEST(EnvoiDemande, LaVraisemblanceDUneAdresse) {
    // Spaces around the address are accepted, but not inside it. There must be one @ with
    // something before it, and the domain needs a dot that is neither its first nor its last
    // character.
    const struct {
        const char* Adresse;
        bool Valide;
    } cas[] = {{"a@b.c", true},      {"  marie.dupont@exemple.fr ", true}, {"@b.c", false},   {"a@bc", false},
               {"a@.bc", false},     {"a b@c.d", false},                   {"a@b@c.d", false}, {"a@b.c.", false},
               {"", false},          {"a@b.\tc", false}};
    for (const auto& c : cas) EXPECT_EQ(CourrielValide(QString::fromUtf8(c.Adresse)), c.Valide) << c.Adresse;
    // 190 letters and the 11 characters of the ending make 201, which is too long. Without the
    // first two letters it is 199, which passes, so the limit lies between them.
    const QString long_ = QString(190, QLatin1Char('a')) + QStringLiteral("@exemple.fr");
    EXPECT_FALSE(CourrielValide(long_));
    EXPECT_TRUE(CourrielValide(long_.mid(2)));
}
