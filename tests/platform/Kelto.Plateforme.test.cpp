/*
 * Checks how platform settings are stored, turned into clients and kept in step with a consent,
 * against fake servers. The fixture gives each test a new base and a fake SUPER PDP, and points
 * the platform configuration at that fake. Most tests change settings in memory, save them, read
 * them again, then compare the row, the log or the requests the fake received. The consent tests
 * rest on one rule: a refresh token is replaced at each grant, so the base must end with the last
 * one issued or with none. The vault tests put worker threads against the main thread, which owns
 * the base connection, and steer them by holding a grant at the fake or by keeping a write
 * transaction open.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FauxAfnor.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Hote.Secret.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Orv.Core.Secret.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"

// Failures show texts as texts.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }
// Both overloads stay outside the unnamed namespace: GoogleTest finds PrintTo by
// argument-dependent lookup, in the namespace of the Qt types. A list of a and b prints as { "a"
// "b" }, and an empty one as { }.
void PrintTo(const QStringList& ATextes, std::ostream* AFlux) {
    *AFlux << '{';
    for (const QString& t : ATextes) *AFlux << ' ' << '"' << t.toStdString() << '"';
    *AFlux << " }";
}

namespace {

using namespace std::chrono_literals;

const QString ClientBac = QStringLiteral("client-essai");  // the fake's client
// The fake accepts this client only once a test has put it in Faux.Jetons.ClientId.
const QString ClientProduction = QStringLiteral("client-production-essai");
const QString SecretEssai = QStringLiteral("secret-essai-tres-confidentiel");
// Raised when a client is already made and the vault no longer finds a consent it can read.
// CreerPlateforme words its own refusal with "n'est pas" instead of "n'est plus", so the two texts
// are not interchangeable.
const QString PlusSurCePoste = QStringLiteral(
    "L'accord avec SUPER PDP n'est plus sur ce poste : reliez de nouveau la plateforme (page Entreprise, onglet Plateforme agréée).");

// Every column of the row, to show that nothing changed.
QString Ligne(TkBase& ABase) {
    // SELECT * lets a column added later enter the comparison by itself. Each value goes with its
    // column name, as in CODE=MANUEL, so a failure shows which one moved.
    TkRequete q = ABase.Requete(QStringLiteral("SELECT * FROM PLATEFORME"));
    QStringList r;
    while (q.Suivante())
        for (int i = 0; i < q.NombreColonnes(); ++i) r << q.NomColonne(i) + QLatin1Char('=') + q.Colonne(i).Texte();
    return r.join(QLatin1Char('|'));
}

// Unprotects with the workstation key in force at the time of the call, so that the result can be
// compared with the tokens the fake issued.
QString JetonStocke(TkBase& ABase) {
    return DeprotegerSecret(ABase.Valeur(QStringLiteral("SELECT JETON_PROTEGE FROM PLATEFORME WHERE ID = 1")).Texte());
}

QString LogDuJour() { return LireJournaux(DossierJournal()); }

// A grant held at the fake until the test lets it go.
class TkRetenue {
public:
    // The hook runs on the thread that serves the grant and blocks it there. Only the first grant
    // is held: exchange returns true for the later ones, which pass at once. Without that, a test
    // that makes a new consent on the main thread during the hold would wait for itself.
    explicit TkRetenue(TkFauxJetons& AJetons) : FJetons(AJetons) {
        AJetons.PoserApresRafraichissement([this] {
            if (FPrise.exchange(true)) return;
            std::unique_lock v(FVerrou);
            FJeton = FJetons.DernierRafraichissement();
            FArrivee = true;
            FSignal.notify_all();
            FSignal.wait(v, [this] { return FLibre; });
        });
    }
    // Lets the held grant go before taking the hook away: the hook uses this object, and a grant
    // still waiting in it would never end.
    ~TkRetenue() {
        Liberer();
        FJetons.PoserApresRafraichissement({});
    }
    // The token the held grant issued, once it is held.
    std::string Attendre() {
        // Waits at most 20 seconds and returns an empty text if no grant came, so a caller that
        // needs the token checks it. The predicate also covers a grant that arrived before this
        // call.
        std::unique_lock v(FVerrou);
        FSignal.wait_for(v, 20s, [this] { return FArrivee; });
        return FJeton;
    }
    // May be called twice, by the test and then by the destructor, as FLibre never goes back to
    // false.
    void Liberer() {
        std::lock_guard v(FVerrou);
        FLibre = true;
        FSignal.notify_all();
    }

private:
    TkFauxJetons& FJetons;
    // Atomic because it is tested before the lock is taken. The two flags and the token below are
    // read and written under FVerrou.
    std::atomic<bool> FPrise{false};
    std::mutex FVerrou;
    // Shared by two waits, one for the arrival and one for the release, hence notify_all and a
    // predicate on each side.
    std::condition_variable FSignal;
    bool FArrivee = false;
    bool FLibre = false;
    std::string FJeton;
};

// Fixture of the tests that need a base. What it sets through free functions outlives the object,
// so TearDown puts it back before the next test.
class Plateforme : public ::testing::Test {
protected:
    void SetUp() override {
        // The sandbox client comes before the production one, and both addresses are the fake's
        // root. The order matters: PreparerDemandeAccord picks its client from this configuration.
        ConfigurerPlateformeLocale({Faux.Racine(), ClientBac, ClientProduction, Faux.Racine()});
        Base = TkBase::Ouvrir(NouveauDossier(QStringLiteral("base")) + QStringLiteral("/entreprise.sqlite"), true);
    }
    void TearDown() override {
        Base.reset();
        OublierPlateformeLocale();
        // The clock, the key file and the consent ports are changed by a few tests only, yet reset
        // after each one, so that a test that stops early leaves nothing to the next.
        PoserHorloge({});
        PoserFichierCleDuPoste(QString());
        PoserPortsAccord({});
    }

    // Starts from the stored row to carry its version and the path of the base, so call it after
    // the last save or the version is stale. The client is the sandbox one even when
    // AEnvironnement says PRODUCTION, which TesterPlateformeRefuseLAutreEnvironnement relies on.
    TkReglagesPlateforme Identifiants(const QString& AEnvironnement = QStringLiteral("BAC_A_SABLE")) {
        TkReglagesPlateforme r = LireReglagesPlateforme(*Base);
        r.Code = QStringLiteral("SUPERPDP");
        r.Environnement = AEnvironnement;
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = ClientBac;
        r.Secret = SecretEssai;
        return r;
    }
    // Like Identifiants, starts from the stored row and so carries its current version. The spaces
    // around the name are there to be trimmed, and AFlux lets a test change the flow address
    // alone.
    TkReglagesPlateforme Afnor(const QString& AFlux = QStringLiteral("https://pa.exemple.fr/flux")) {
        TkReglagesPlateforme r = LireReglagesPlateforme(*Base);
        r.Code = QStringLiteral("AFNOR");
        r.ModeAcces = QString();
        r.Nom = QStringLiteral(" Plateforme Ouest ");
        r.UrlFlux = AFlux;
        r.UrlAnnuaire = QStringLiteral("https://pa.exemple.fr/annuaire");
        r.UrlJeton = QStringLiteral("https://pa.exemple.fr/jeton");
        r.ClientId = QStringLiteral("app-ouest");
        r.Secret = QStringLiteral("secret-ouest");
        return r;
    }
    // A consent of the sandbox stored as the consent window would store it;
    // the access token given is stale, so the check rotates the refresh token.
    QString Relier(const QString& AEnvironnement = QStringLiteral("BAC_A_SABLE")) {
        TkJetonsAccord jetons;
        jetons.Acces = QStringLiteral("acces-perime");
        jetons.Renouvellement = QString::fromStdString(Faux.Jetons.NouveauRafraichissement());
        jetons.DureeAcces = 3600;
        // Writes the row and raises its version, so settings read before this call can no longer
        // be saved. Throws EPlateformeFe when the company found at the fake belongs to the other
        // environment.
        return EnregistrerAccord(*Base, AEnvironnement, jetons);
    }
    // The fake's own company is a sandbox one. This answer replaces it for the next check, so call
    // it again before each check that must see a production company.
    void ProchaineEntrepriseEnProduction() {
        Faux.Serveur.Repondre("GET", "/v1.beta/companies/me",
                              {200, R"({"id":7,"formal_name":"Atelier Orv","number":"732829320","env":"production"})"});
    }

    // Declared before Base, so it is built first and destroyed last: the base never outlives the
    // server its configuration names.
    TkFauxSuperPdp Faux;
    std::unique_ptr<TkBase> Base;
};

}  // namespace

// ---- the record ----

TEST(ReglagesPlateforme, MethodesEtLigneEnClair) {
    // SuperPdp is the answer expected from SaitControler, SaitEncaisser and SaitDeclarer alike.
    // NomPlateforme and EnClair are the texts shown to the user.
    struct TkCas {
        const char* Code;
        const char* Environnement;
        const char* Mode;
        const char* Nom;
        bool Api, Accord, EstAfnor, Bac, SuperPdp;
        const char* NomPlateforme;
        const char* EnClair;
    };
    // Codes and modes count only when written exactly: "superpdp" falls back to manual deposit,
    // and "autorisation" is not a consent. AFNOR never works by consent, whatever its mode says,
    // and a blank name becomes "la plateforme".
    const TkCas cas[] = {
        {"MANUEL", "BAC_A_SABLE", "IDENTIFIANTS", "", false, false, false, false, false, "", "dépôt à la main"},
        {"", "", "", "", false, false, false, false, false, "", "dépôt à la main"},
        {"superpdp", "BAC_A_SABLE", "AUTORISATION", "", false, false, false, false, false, "", "dépôt à la main"},
        {"AFNOR", "BAC_A_SABLE", "IDENTIFIANTS", " Plateforme Ouest ", true, false, true, true, false, "Plateforme Ouest",
         "Plateforme Ouest par l'API AFNOR, bac à sable"},
        {"AFNOR", "PRODUCTION", "AUTORISATION", "  ", true, false, true, false, false, "la plateforme",
         "la plateforme par l'API AFNOR, production"},
        {"SUPERPDP", "BAC_A_SABLE", "AUTORISATION", "x", true, true, false, true, true, "SUPER PDP",
         "SUPER PDP, accord en un clic, bac à sable"},
        {"SUPERPDP", "PRODUCTION", "AUTORISATION", "", true, true, false, false, true, "SUPER PDP",
         "SUPER PDP, accord en un clic, production"},
        {"SUPERPDP", "BAC_A_SABLE", "IDENTIFIANTS", "", true, false, false, true, true, "SUPER PDP", "SUPER PDP, bac à sable"},
        {"SUPERPDP", "PRODUCTION", "autorisation", "", true, false, false, false, true, "SUPER PDP", "SUPER PDP, production"},
        // Only the exact code of the sandbox is the sandbox.
        {"SUPERPDP", "bac_a_sable", "IDENTIFIANTS", "", true, false, false, false, true, "SUPER PDP", "SUPER PDP, production"},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(std::string(c.Code) + " " + c.Environnement + " " + c.Mode);
        TkReglagesPlateforme r;
        r.Code = QString::fromUtf8(c.Code);
        r.Environnement = QString::fromUtf8(c.Environnement);
        r.ModeAcces = QString::fromUtf8(c.Mode);
        r.Nom = QString::fromUtf8(c.Nom);
        // Filled in for each case, manual deposit included, to show that holding credentials does
        // not make settings an API or a consent.
        r.Secret = SecretEssai;
        r.ClientId = ClientBac;
        EXPECT_EQ(r.EstApi(), c.Api);
        EXPECT_EQ(r.EstAccord(), c.Accord);
        EXPECT_EQ(r.EstAfnor(), c.EstAfnor);
        EXPECT_EQ(r.EstBacASable(), c.Bac);
        EXPECT_EQ(r.SaitControler(), c.SuperPdp);
        EXPECT_EQ(r.SaitEncaisser(), c.SuperPdp);
        EXPECT_EQ(r.SaitDeclarer(), c.SuperPdp);
        EXPECT_EQ(r.NomPlateforme(), QString::fromUtf8(c.NomPlateforme));
        EXPECT_EQ(r.EnClair(), QString::fromUtf8(c.EnClair));
    }
}

// ---- reading and saving ----

TEST_F(Plateforme, UneBaseSansLigneLitLesValeursParDefautEtSEnregistre) {
    // A new base already holds the single row, ID 1. Once it is deleted, reading must give
    // defaults with version 0 instead of failing.
    Base->Executer(QStringLiteral("DELETE FROM PLATEFORME"));
    TkReglagesPlateforme r = LireReglagesPlateforme(*Base);
    EXPECT_EQ(r.Code, "MANUEL");
    EXPECT_EQ(r.Environnement, "BAC_A_SABLE");
    EXPECT_EQ(r.CheminBase, Base->Chemin());
    EXPECT_EQ(r.VersionLigne, 0);
    EXPECT_FALSE(r.ASecret);
    EXPECT_FALSE(r.AJeton);
    // The lost row comes back with the first save instead of a refusal that no reopening cures.
    r = Identifiants();
    EnregistrerReglagesPlateforme(*Base, r);
    // The save writes the new version back into the settings it was given, so the same object can
    // be saved again without being reread.
    EXPECT_EQ(r.VersionLigne, 1);
    EXPECT_EQ(LireReglagesPlateforme(*Base).Code, "SUPERPDP");
}

TEST_F(Plateforme, ChaqueModeSEnregistreEtSeRelit) {
    // The spaces put around the client and the secret must be gone after the save, hence the
    // comparison with the bare values below.
    TkReglagesPlateforme superPdp = Identifiants(QStringLiteral("PRODUCTION"));
    superPdp.ClientId = QStringLiteral("  ") + ClientBac + QStringLiteral(" ");
    superPdp.Secret = QStringLiteral(" ") + SecretEssai + QStringLiteral("  ");
    superPdp.ModeAcces = QString();  // empty: credentials
    TkReglagesPlateforme afnor = Afnor();
    afnor.Environnement = QStringLiteral("production");  // anything but PRODUCTION is the sandbox
    TkReglagesPlateforme manuel = LireReglagesPlateforme(*Base);
    // Fields that mean nothing for manual deposit are filled on purpose: the save must drop them
    // instead of leaving an old platform's address in the row.
    manuel.Nom = QStringLiteral("ignoré");
    manuel.UrlFlux = QStringLiteral("https://ignore.exemple.fr");

    // The three settings were read at version 0, but each save raises the row by one. The version
    // is therefore set by hand before each save: 0, 1, 2 going in, 1, 2, 3 coming out.
    int version = 0;
    for (TkReglagesPlateforme r : {superPdp, afnor, manuel}) {
        SCOPED_TRACE(r.Code.toStdString());
        r.VersionLigne = version;
        EnregistrerReglagesPlateforme(*Base, r);
        EXPECT_EQ(r.VersionLigne, ++version);
        const TkReglagesPlateforme lu = LireReglagesPlateforme(*Base);
        EXPECT_EQ(lu.Code, r.Code);
        EXPECT_EQ(lu.VersionLigne, version);
        EXPECT_EQ(lu.ModeAcces, "IDENTIFIANTS");
        // The save may restart the cursor, and it reports the value it kept in r. The row and the
        // caller's object must agree on it.
        EXPECT_EQ(lu.DernierEvenement, r.DernierEvenement);
        if (r.Code == "SUPERPDP") {
            EXPECT_EQ(lu.Environnement, "PRODUCTION");
            EXPECT_EQ(lu.ClientId, ClientBac);
            EXPECT_EQ(lu.Secret, SecretEssai);
            EXPECT_TRUE(lu.ASecret);
            EXPECT_TRUE(r.ASecret);
            EXPECT_EQ(lu.Nom, QString());
        } else if (r.Code == "AFNOR") {
            // "production" was stored as the sandbox. Settings in memory lean the other way:
            // EstBacASable is true for the exact BAC_A_SABLE only, so any other text there reads
            // as production until it is saved.
            EXPECT_EQ(lu.Environnement, "BAC_A_SABLE");
            EXPECT_EQ(lu.Nom, "Plateforme Ouest");
            EXPECT_EQ(lu.UrlFlux, "https://pa.exemple.fr/flux");
            EXPECT_EQ(lu.UrlAnnuaire, "https://pa.exemple.fr/annuaire");
            EXPECT_EQ(lu.UrlJeton, "https://pa.exemple.fr/jeton");
            EXPECT_EQ(lu.Secret, "secret-ouest");
        } else {
            EXPECT_EQ(lu.Nom, QString());
            EXPECT_EQ(lu.UrlFlux, QString());
            EXPECT_EQ(lu.DernierEvenement, 0);
        }
    }
    // The secret is stored protected, never as typed.
    EXPECT_FALSE(LireOctets(Base->Chemin()).contains(SecretEssai.toUtf8()));
    // The log repeats the EnClair text of each of the three settings, which names the platform and
    // the environment but no credential.
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Plateforme réglée : SUPER PDP, production")));
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Plateforme réglée : Plateforme Ouest par l'API AFNOR, bac à sable")));
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Plateforme réglée : dépôt à la main")));
}

TEST_F(Plateforme, UnEnregistrementRefuseNeChangeRien) {
    TkReglagesPlateforme premier = Identifiants();
    // Copied before the save, so it stays at version 0 while the row moves to 1. It plays a window
    // left open during a change made elsewhere.
    const TkReglagesPlateforme perime = premier;
    EnregistrerReglagesPlateforme(*Base, premier);
    const QString avant = Ligne(*Base);

    TkReglagesPlateforme inconnue = premier;
    inconnue.Code = QStringLiteral("superpdp");
    TkReglagesPlateforme incomplete = Afnor();
    // Takes the current version so that the missing address is the only reason to refuse. An
    // address made of spaces counts as missing.
    incomplete.VersionLigne = premier.VersionLigne;
    incomplete.UrlJeton = QStringLiteral("   ");
    TkReglagesPlateforme ancien = perime;
    ancien.Code = QStringLiteral("MANUEL");
    // Version tells which exception is expected: EkVersion for a stale row, EkBase for settings
    // that are wrong in themselves. Callers can then offer to reopen in one case and to correct in
    // the other.
    const struct {
        TkReglagesPlateforme Reglages;
        QString Message;
        bool Version;
    } cas[] = {
        {inconnue, QStringLiteral("Plateforme inconnue : superpdp."), false},
        {incomplete, QStringLiteral("L'API AFNOR d'une plateforme demande ses trois adresses : flux, annuaire, jeton."), false},
        {ancien, QStringLiteral("Les réglages de la plateforme ont été modifiés ailleurs depuis leur ouverture : rouvrez-les."), true},
    };
    for (const auto& c : cas) {
        TkReglagesPlateforme r = c.Reglages;
        const int version = r.VersionLigne;
        if (c.Version) EXPECT_EQ(ErreurLevee<EkVersion>([&] { EnregistrerReglagesPlateforme(*Base, r); }), c.Message);
        else EXPECT_EQ(ErreurLevee<EkBase>([&] { EnregistrerReglagesPlateforme(*Base, r); }), c.Message);
        // A refused save leaves the caller's version alone, so corrected settings can be sent
        // again, and leaves every column of the row as it was.
        EXPECT_EQ(r.VersionLigne, version);
        EXPECT_EQ(Ligne(*Base), avant);
    }
}

TEST_F(Plateforme, UnSecretLaisseVideGardeCeluiQuiEstStocke) {
    TkReglagesPlateforme r = Identifiants();
    EnregistrerReglagesPlateforme(*Base, r);
    // Kept in its protected form: comparing it after the save shows that the stored text itself
    // was left in place, not merely that some secret can be read.
    const QString protege = Base->Valeur(QStringLiteral("SELECT SECRET_PROTEGE FROM PLATEFORME")).Texte();
    r = LireReglagesPlateforme(*Base);
    // Spaces count as no input. The environment changes in the same save, which shows that a real
    // change elsewhere in the row does not cost the secret.
    r.Secret = QStringLiteral("   ");
    r.Environnement = QStringLiteral("PRODUCTION");
    EnregistrerReglagesPlateforme(*Base, r);
    EXPECT_EQ(Base->Valeur(QStringLiteral("SELECT SECRET_PROTEGE FROM PLATEFORME")).Texte(), protege);
    const TkReglagesPlateforme lu = LireReglagesPlateforme(*Base);
    EXPECT_EQ(lu.Secret, SecretEssai);
    EXPECT_TRUE(lu.ASecret);
    EXPECT_EQ(lu.Environnement, "PRODUCTION");
}

TEST_F(Plateforme, DesSecretsProtegesSurUnAutrePosteSeLisentVides) {
    Relier();
    TkReglagesPlateforme r = Identifiants();
    r.ModeAcces = QStringLiteral("AUTORISATION");  // keeps the consent's token
    EnregistrerReglagesPlateforme(*Base, r);
    ASSERT_TRUE(LireReglagesPlateforme(*Base).AJeton);
    ASSERT_TRUE(LireReglagesPlateforme(*Base).ASecret);

    // Another key file plays another workstation. The row still holds both protected values, but
    // they read as absent without any exception, so the page can open and ask for them again.
    PoserFichierCleDuPoste(NouveauDossier(QStringLiteral("autre-poste")) + QStringLiteral("/cle-du-poste"));
    TkReglagesPlateforme lu = LireReglagesPlateforme(*Base);
    EXPECT_EQ(lu.Secret, QString());
    EXPECT_FALSE(lu.ASecret);
    EXPECT_FALSE(lu.AJeton);
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { CreerPlateforme(lu); }),
              QStringLiteral("L'accord avec SUPER PDP n'est pas sur ce poste : reliez de nouveau la plateforme "
                             "(page Entreprise, onglet Plateforme agréée)."));
    // The same unreadable row gives another message according to the mode: a consent lacks its
    // token and must be linked again, credentials lack their secret and must be typed again.
    lu.ModeAcces = QStringLiteral("IDENTIFIANTS");
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { CreerPlateforme(lu); }),
              QStringLiteral("Il manque l'identifiant ou le secret de votre application chez la plateforme "
                             "(un secret protégé sur un autre poste se ressaisit ici)."));
    // The vault, too, finds no consent it can read.
    TkCoffreBase coffre(Base->Chemin());
    // The renewal must fail before the callback runs, since there is no stored token to give it.
    bool appele = false;
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { coffre.Renouveler([&](const QString& A) { appele = true; return A; }); }),
              PlusSurCePoste);
    EXPECT_FALSE(appele);
}

TEST_F(Plateforme, LeCurseurRepartQuandLaPlateformeChange) {
    // A fixed clock makes the starting cursor exact. The 250 milliseconds check that the time is
    // not cut to the second.
    const QDateTime maintenant(QDate(2026, 3, 10), QTime(14, 30, 15, 250));
    PoserHorloge([=] { return maintenant; });
    // The AFNOR cursor is a time in microseconds since the epoch, set one hour back: at
    // 14:30:15.250 it starts from 13:30:15.250. Milliseconds less 3,600,000 are multiplied by
    // 1000.
    const qint64 uneHeureAvant = (maintenant.toMSecsSinceEpoch() - 3600 * 1000) * 1000;
    // Moves the cursor without touching the row's version, so settings opened before it can still
    // be saved.
    const auto fetch = [&](qint64 ACurseur) {
        Base->Executer(QStringLiteral("UPDATE PLATEFORME SET DERNIER_EVENEMENT = ? WHERE ID = 1"), {ACurseur});
    };

    TkReglagesPlateforme r = Identifiants();
    EnregistrerReglagesPlateforme(*Base, r);
    fetch(4711);
    r = LireReglagesPlateforme(*Base);
    fetch(4712);  // a fetch between the opening and the saving is not undone
    EnregistrerReglagesPlateforme(*Base, r);
    // The platform is unchanged, so the save keeps the row's 4712 and not the 4711 read at the
    // opening, and hands it back in r.
    EXPECT_EQ(r.DernierEvenement, 4712);

    TkReglagesPlateforme a = Afnor();
    EnregistrerReglagesPlateforme(*Base, a);
    EXPECT_EQ(a.DernierEvenement, uneHeureAvant);
    EXPECT_EQ(LireReglagesPlateforme(*Base).DernierEvenement, uneHeureAvant);

    // The 99 microseconds tell a kept cursor from one that has just restarted, as the clock does
    // not move.
    fetch(uneHeureAvant + 99);
    // Only spaces and letter case differ from the stored address. It is the same service, so the
    // cursor stays.
    a = Afnor(QStringLiteral("  HTTPS://PA.Exemple.FR/flux "));
    EnregistrerReglagesPlateforme(*Base, a);
    EXPECT_EQ(a.DernierEvenement, uneHeureAvant + 99);

    // Another path is another service, whose past flows are unknown here: the cursor starts again
    // one hour back even though the code is still AFNOR.
    a = Afnor(QStringLiteral("https://pa.exemple.fr/flux-v2"));
    EnregistrerReglagesPlateforme(*Base, a);
    EXPECT_EQ(a.DernierEvenement, uneHeureAvant);

    // Coming back to SUPER PDP starts from 0, neither from the old 4712 nor from the AFNOR time,
    // which has no meaning there.
    r = Identifiants();
    EnregistrerReglagesPlateforme(*Base, r);
    EXPECT_EQ(r.DernierEvenement, 0);
}

TEST_F(Plateforme, UnEnregistrementHorsAccordOteLeJeton) {
    Relier();
    TkReglagesPlateforme r = LireReglagesPlateforme(*Base);
    ASSERT_TRUE(r.EstAccord());
    // Saves the consent settings as they are, to show that the token is lost by leaving the
    // consent and not by saving.
    r.Environnement = QStringLiteral("BAC_A_SABLE");
    EnregistrerReglagesPlateforme(*Base, r);  // still the consent: the token stays
    EXPECT_TRUE(LireReglagesPlateforme(*Base).AJeton);

    r = LireReglagesPlateforme(*Base);
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.Secret = SecretEssai;
    EnregistrerReglagesPlateforme(*Base, r);
    EXPECT_FALSE(r.AJeton);
    // The column must be NULL in the base: a token merely hidden by the mode would come back with
    // the next change to AUTORISATION.
    EXPECT_TRUE(Base->Valeur(QStringLiteral("SELECT JETON_PROTEGE FROM PLATEFORME")).EstNul());
    EXPECT_FALSE(LireReglagesPlateforme(*Base).AJeton);
}

TEST_F(Plateforme, LeNomNoteGardeDeuxCentsCaracteres) {
    // A character outside the basic plane, which takes two QChar. It shows that the limit counts
    // characters: 199 letters and this face make 200 characters but 201 QChar, and a plain cut at
    // 200 QChar would split the pair.
    const QString visage = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString Donne;
        // An SQL value and not a text, because a blank name must be stored as NULL.
        TkValeurSql Stocke;
    } cas[] = {
        {QString(250, QLatin1Char('A')), QString(200, QLatin1Char('A'))},
        {QString(199, QLatin1Char('b')) + visage + QStringLiteral("cc"), QString(199, QLatin1Char('b')) + visage},
        {QStringLiteral("  Atelier Orv (bac à sable) "), QStringLiteral("Atelier Orv (bac à sable)")},
        {QStringLiteral("   "), TkValeurSql()},
    };
    for (const auto& c : cas) {
        NoterEntreprisePlateforme(*Base, c.Donne);
        EXPECT_EQ(Base->Valeur(QStringLiteral("SELECT ENTREPRISE FROM PLATEFORME")), c.Stocke);
    }
    // Noting the name does not raise the version, so a settings page already open can still be
    // saved after a test of the connection.
    EXPECT_EQ(LireReglagesPlateforme(*Base).VersionLigne, 0);
}

// ---- clients ----

TEST_F(Plateforme, CreerPlateformeSelonLesReglages) {
    TkReglagesPlateforme accord = Identifiants();
    accord.ModeAcces = QStringLiteral("AUTORISATION");
    // Set by hand while the base holds no token: creating the client only looks at this flag and
    // at the path. The stored token matters later, when the client renews it through the vault.
    accord.AJeton = true;
    TkReglagesPlateforme sansJeton = accord;
    sansJeton.AJeton = false;
    // The vault opens the base by its path, so a consent without a path is refused like one
    // without a token.
    TkReglagesPlateforme sansChemin = accord;
    sansChemin.CheminBase = QStringLiteral("  ");
    TkReglagesPlateforme sansId = Identifiants();
    sansId.ClientId = QStringLiteral(" ");
    TkReglagesPlateforme afnorSansSecret = Afnor();
    afnorSansSecret.Secret = QStringLiteral("  ");
    TkReglagesPlateforme autre = Identifiants();
    autre.Code = QStringLiteral("AUTRE");

    const QString pasSurCePoste = QStringLiteral(
        "L'accord avec SUPER PDP n'est pas sur ce poste : reliez de nouveau la plateforme (page Entreprise, onglet Plateforme agréée).");
    const QString manque = QStringLiteral(
        "Il manque l'identifiant ou le secret de votre application chez la plateforme (un secret protégé sur un autre poste se ressaisit ici).");
    const struct {
        const char* Nom;
        TkReglagesPlateforme Reglages;
        QString Client;  // Nom() of the client, empty for none
        QString Erreur;
    } cas[] = {
        {"accord", accord, QStringLiteral("SUPER PDP"), QString()},
        {"accord sans jeton", sansJeton, QString(), pasSurCePoste},
        {"accord sans base", sansChemin, QString(), pasSurCePoste},
        {"identifiant vide", sansId, QString(), manque},
        {"secret AFNOR vide", afnorSansSecret, QString(), manque},
        {"SUPERPDP", Identifiants(), QStringLiteral("SUPER PDP"), QString()},
        {"AFNOR", Afnor(), QStringLiteral("Plateforme Ouest"), QString()},
        {"MANUEL", LireReglagesPlateforme(*Base), QString(), QString()},
        {"AUTRE", autre, QString(), QString()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (!c.Erreur.isEmpty()) {
            EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { CreerPlateforme(c.Reglages); }), c.Erreur);
            continue;
        }
        // Manual deposit and an unknown code give a null pointer, not an exception, so callers
        // must test the result before using it.
        const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(c.Reglages);
        EXPECT_EQ(client ? client->Nom() : QString(), c.Client);
        if (auto* http = dynamic_cast<TkPlateformeHttp*>(client.get())) {
            EXPECT_EQ(http->EstAccord(), c.Reglages.ModeAcces == QLatin1String("AUTORISATION"));
        }
    }
}

TEST_F(Plateforme, TesterPlateformeRefuseLAutreEnvironnement) {
    EXPECT_EQ(TesterPlateforme(LireReglagesPlateforme(*Base)), "Dépôt à la main : rien à tester.");
    EXPECT_EQ(TesterPlateforme(Identifiants()), "Atelier Orv 732829320 (bac à sable)");
    // The identifiers are the sandbox ones and are accepted as such. The refusal comes from
    // comparing the environment the platform reports with the one in the settings.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TesterPlateforme(Identifiants(QStringLiteral("PRODUCTION"))); }),
              QStringLiteral("Ces identifiants sont ceux d'une application du bac à sable, et les réglages disent Production : "
                             "choisissez Bac à sable, ou les identifiants de votre application de production."));
    ProchaineEntrepriseEnProduction();
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TesterPlateforme(Identifiants()); }),
              QStringLiteral("Ces identifiants sont ceux d'une application de production, et les réglages disent Bac à sable : "
                             "choisissez Production, ou les identifiants de votre application du bac à sable."));
    ProchaineEntrepriseEnProduction();
    EXPECT_EQ(TesterPlateforme(Identifiants(QStringLiteral("PRODUCTION"))), "Atelier Orv 732829320 (production)");
    // An answer without its environment blames no identifiers.
    Faux.Serveur.Repondre("GET", "/v1.beta/companies/me", {200, R"({"id":7,"formal_name":"Atelier Orv","number":"732829320"})"});
    // Without an environment neither mismatch message may appear, as both would tell the user to
    // change a setting that may be right.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TesterPlateforme(Identifiants()); }),
              QStringLiteral("SUPER PDP n'a pas indiqué son environnement (bac à sable ou production) : le réglage ne peut pas être "
                             "vérifié. Réessayez plus tard."));
    // Wrong credentials reach the caller as the client words them.
    TkReglagesPlateforme faux = Identifiants();
    faux.Secret = QStringLiteral("pas-le-bon");
    EXPECT_TRUE(ErreurLevee<EPlateformeFe>([&] { TesterPlateforme(faux); }).startsWith("SUPER PDP refuse ces identifiants"));
}

TEST_F(Plateforme, TesterUnePlateformeAfnor) {
    TkFauxAfnor afnor;
    // The AFNOR fake has its own certificate, which must be trusted before the first request goes
    // out.
    PoserCertificatDeConfiance(afnor.Serveur.CertificatPem());
    TkReglagesPlateforme r = Afnor();
    r.UrlFlux = afnor.UrlFlux();
    r.UrlAnnuaire = afnor.UrlAnnuaire();
    r.UrlJeton = afnor.UrlJeton();
    r.ClientId = QString::fromStdString(afnor.Jetons.ClientId);
    r.Secret = QString::fromStdString(afnor.Jetons.Secret);
    EXPECT_EQ(TesterPlateforme(r), "Plateforme Ouest, par l'API AFNOR : identifiants acceptés (bac à sable)");
    // The same fake passes as sandbox and as production: the AFNOR check does not compare
    // environments, and the text only repeats the setting.
    r.Environnement = QStringLiteral("PRODUCTION");
    EXPECT_EQ(TesterPlateforme(r), "Plateforme Ouest, par l'API AFNOR : identifiants acceptés (production)");
    // An address whose search answers, but not as a flow service does.
    afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {200, "<html>Bienvenue</html>", "text/html"});
    // A 200 status and accepted credentials are not enough: the search must return a list of
    // flows, otherwise any web page would pass for the service.
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { TesterPlateforme(r); }),
              QStringLiteral("Plateforme Ouest : l'adresse des flux ne répond pas comme une API AFNOR (aucune liste de flux) : vérifiez-la."));
}

TEST_F(Plateforme, PlateformesAfnorConnuesSontCellesDeLaRacine) {
    // The known addresses are built from the configured root, so here they lead to the fake.
    const QList<TkPlateformeAfnorConnue> connues = PlateformesAfnorConnues();
    ASSERT_EQ(connues.size(), 1);
    EXPECT_EQ(connues[0].Nom, "SUPER PDP");
    EXPECT_EQ(connues[0].UrlFlux, Faux.Racine() + "/afnor-flow");
    EXPECT_EQ(connues[0].UrlAnnuaire, Faux.Racine() + "/afnor-directory");
    EXPECT_EQ(connues[0].UrlJeton, Faux.Racine() + "/oauth2/token");
}

// ---- consent ----

TEST_F(Plateforme, LaDemandeDAccordPorteLeSirenEnProductionSeulement) {
    // The spaces around the address check that it is trimmed before it goes into the request.
    Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET SIREN = '732829320', COURRIEL = ' compta@exemple.fr ' WHERE ID = 1"));
    const struct {
        const char* Environnement;
        QString ClientId, Numero, Schema;
    } cas[] = {
        {"PRODUCTION", ClientProduction, QStringLiteral("732829320"), QStringLiteral("fr_siren")},
        {"BAC_A_SABLE", ClientBac, QString(), QString()},
        {"production", ClientBac, QString(), QString()},
    };
    // The client and the company number follow the same test, the exact PRODUCTION code:
    // "production" gives the sandbox client and no number.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Environnement);
        const TkDemandeAccord d = PreparerDemandeAccord(*Base, QString::fromUtf8(c.Environnement));
        EXPECT_EQ(d.ClientId, c.ClientId);
        EXPECT_EQ(d.NumeroEntreprise, c.Numero);
        EXPECT_EQ(d.SchemaNumero, c.Schema);
        EXPECT_EQ(d.UrlAutorisation, Faux.Racine() + "/oauth2/authorize");
        EXPECT_EQ(d.UrlJeton, Faux.Racine() + "/oauth2/token");
        EXPECT_EQ(d.Courriel, "compta@exemple.fr");
        EXPECT_TRUE(d.EmissionSeule);
        EXPECT_EQ(d.NomLogiciel, "Orv Ledra");
    }
    // A company without a SIREN can still ask for a production consent; the request simply carries
    // no number.
    Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET SIREN = NULL WHERE ID = 1"));
    EXPECT_EQ(PreparerDemandeAccord(*Base, QStringLiteral("PRODUCTION")).NumeroEntreprise, QString());
}

TEST_F(Plateforme, UnAccordStockeLeJetonRenouveleProtege) {
    // The row is already on SUPER PDP, so the cursor 77 must survive the consent.
    Base->Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = 'SUPERPDP', DERNIER_EVENEMENT = 77 WHERE ID = 1"));
    TkJetonsAccord jetons;
    jetons.Acces = QStringLiteral("acces-perime");
    jetons.Renouvellement = QString::fromStdString(Faux.Jetons.NouveauRafraichissement());
    jetons.DureeAcces = 3600;
    EXPECT_EQ(EnregistrerAccord(*Base, QStringLiteral("BAC_A_SABLE"), jetons), "Atelier Orv 732829320 (bac à sable)");

    // Checking the company consumes the refresh token received and brings a new one. Only the new
    // one may be stored, as the first is already spent; the ASSERT makes sure that a rotation did
    // take place.
    const QString tourne = QString::fromStdString(Faux.Jetons.DernierRafraichissement());
    ASSERT_NE(tourne, jetons.Renouvellement);
    EXPECT_EQ(JetonStocke(*Base), tourne);
    const TkReglagesPlateforme lu = LireReglagesPlateforme(*Base);
    EXPECT_TRUE(lu.EstAccord());
    EXPECT_TRUE(lu.AJeton);
    EXPECT_FALSE(lu.ASecret);
    EXPECT_EQ(lu.Environnement, "BAC_A_SABLE");
    EXPECT_EQ(lu.ClientId, ClientBac);
    EXPECT_EQ(lu.Entreprise, "Atelier Orv 732829320 (bac à sable)");
    EXPECT_EQ(lu.DernierEvenement, 77);
    EXPECT_EQ(lu.VersionLigne, 1);
    // Reads the raw file, where neither the spent token nor the current one may appear.
    const QByteArray fichier = LireOctets(Base->Chemin());
    EXPECT_FALSE(fichier.contains(tourne.toUtf8()));
    EXPECT_FALSE(fichier.contains(jetons.Renouvellement.toUtf8()));
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Plateforme reliée par l'accord en un clic : SUPER PDP, BAC_A_SABLE")));

    // From another platform the cursor starts again.
    Base->Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = 'AFNOR', DERNIER_EVENEMENT = 88 WHERE ID = 1"));
    // The row now says AFNOR with cursor 88, so this consent changes platform and the cursor falls
    // to 0.
    Relier();
    EXPECT_EQ(LireReglagesPlateforme(*Base).DernierEvenement, 0);
}

TEST_F(Plateforme, UnAccordDeLAutreEnvironnementNeStockeRien) {
    const QString avant = Ligne(*Base);
    // Makes the fake accept the production client; otherwise the token request would fail first
    // and the environments would never be compared. The fake's company is still a sandbox one,
    // hence the mismatch.
    Faux.Jetons.ClientId = ClientProduction.toStdString();
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { Relier(QStringLiteral("PRODUCTION")); }),
              QStringLiteral("Cette entreprise est celle du bac à sable de SUPER PDP, et les réglages disent Production : "
                             "choisissez Bac à sable, ou reliez votre entreprise de production."));
    // The refresh token was used for the check, but a refused consent leaves no trace in the row,
    // not even a new version.
    EXPECT_EQ(Ligne(*Base), avant);
    Faux.Jetons.ClientId = ClientBac.toStdString();
    ProchaineEntrepriseEnProduction();
    EXPECT_EQ(ErreurLevee<EPlateformeFe>([&] { Relier(); }),
              QStringLiteral("Cette entreprise est une entreprise de production, et les réglages disent Bac à sable : "
                             "choisissez Production, ou reliez une entreprise du bac à sable."));
    EXPECT_EQ(Ligne(*Base), avant);
}

TEST_F(Plateforme, RetirerLAccordRevoqueEtRevientALaMain) {
    // The second round makes the revocation fail with a 500. The withdrawal must end the same way
    // here, since the user cannot be kept linked by a platform that is down.
    for (const bool panne : {false, true}) {
        SCOPED_TRACE(panne ? "révocation en panne" : "révocation acceptée");
        Relier(QStringLiteral("BAC_A_SABLE"));
        // Read before the withdrawal empties the column, to check that this very token was sent
        // for revocation.
        const std::string stocke = JetonStocke(*Base).toStdString();
        const int version = LireReglagesPlateforme(*Base).VersionLigne;
        if (panne) Faux.Serveur.Repondre("POST", "/oauth2/revoke", {500, R"({"error":"server_error"})"});
        const int avant = Faux.Serveur.Nombre("POST", "/oauth2/revoke");
        RetirerAccord(*Base);
        EXPECT_EQ(Faux.Serveur.Nombre("POST", "/oauth2/revoke"), avant + 1);
        // The revocation is the last request received: nothing else is asked of the platform after
        // it.
        const TkRequeteRecue revocation = Faux.Serveur.Requetes().back();
        EXPECT_EQ(revocation.Formulaire()["token"], stocke);
        EXPECT_EQ(revocation.Formulaire()["client_id"], ClientBac.toStdString());
        const TkReglagesPlateforme lu = LireReglagesPlateforme(*Base);
        EXPECT_EQ(lu.Code, "MANUEL");
        EXPECT_EQ(lu.ModeAcces, "IDENTIFIANTS");
        EXPECT_EQ(lu.Environnement, "BAC_A_SABLE");
        EXPECT_EQ(lu.ClientId, QString());
        EXPECT_EQ(lu.Entreprise, QString());
        EXPECT_FALSE(lu.AJeton);
        EXPECT_EQ(lu.VersionLigne, version + 1);
    }
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Accord avec SUPER PDP retiré : dépôt à la main")));
    // Without a consent there is nothing to revoke.
    const int avant = Faux.Serveur.Nombre("POST", "/oauth2/revoke");
    // The loop ended on manual deposit, so this second withdrawal finds no token and must send
    // nothing.
    RetirerAccord(*Base);
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/oauth2/revoke"), avant);
}

// ---- the vault, from worker threads ----

TEST_F(Plateforme, CoffreHuitFilsRenouvellentLUnApresLAutre) {
    Relier();
    // Read once on the main thread, then shared by the workers as constant data: they never touch
    // Base, and the vault opens the base by its path.
    const TkReglagesPlateforme reglages = LireReglagesPlateforme(*Base);
    const int emis = Faux.Jetons.JetonsEmis();
    // Each grant lingers a little at the fake, so two at once would be seen.
    Faux.Jetons.PoserApresRafraichissement([] { std::this_thread::sleep_for(2ms); });
    std::mutex verrou;
    QStringList erreurs;
    std::vector<std::thread> fils;
    for (int f = 0; f < 8; ++f)
        fils.emplace_back([&] {
            for (int tour = 0; tour < 20; ++tour) {
                try {
                    // A new client on each turn has no access token yet, so each call must renew
                    // through the vault.
                    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(reglages);
                    client->Entreprise();
                } catch (const Exception& e) {
                    std::lock_guard v(verrou);
                    erreurs << e.Message();
                }
            }
        });
    for (std::thread& f : fils) f.join();
    Faux.Jetons.PoserApresRafraichissement({});
    EXPECT_EQ(erreurs, QStringList());
    // 8 threads of 20 turns make 160 grants, one for each client. Fewer would mean that a turn was
    // skipped, more that a grant was repeated.
    EXPECT_EQ(Faux.Jetons.JetonsEmis() - emis, 160);
    // No token presented twice, never two grants at once, and the last token issued is the one
    // stored: together they show that reading, renewing and storing form a single step for the
    // vault.
    EXPECT_EQ(Faux.Jetons.Reutilisations(), 0);
    EXPECT_EQ(Faux.Jetons.SimultanesMax(), 1);
    EXPECT_EQ(JetonStocke(*Base).toStdString(), Faux.Jetons.DernierRafraichissement());
}

TEST_F(Plateforme, CoffreCeQueLeFilPrincipalEcritPendantUnRenouvellementGagne) {
    // The three ways the main thread can replace the consent while a worker's grant is under way:
    // remove it, switch to credentials, or store another one.
    const struct {
        const char* Nom;
        std::function<void()> Action;
    } cas[] = {
        {"retrait", [&] { RetirerAccord(*Base); }},
        {"identifiants",
         [&] {
             TkReglagesPlateforme r = LireReglagesPlateforme(*Base);
             r.ModeAcces = QStringLiteral("IDENTIFIANTS");
             r.Secret = SecretEssai;
             EnregistrerReglagesPlateforme(*Base, r);
         }},
        {"nouvel accord", [&] { Relier(); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // Links before the hold is set; otherwise the grant of this consent would be the one held,
        // and the main thread would block.
        Relier();
        const TkReglagesPlateforme reglages = LireReglagesPlateforme(*Base);
        QString message;
        std::string tourne;
        {
            TkRetenue retenue(Faux.Jetons);
            std::thread fil([&] {
                try {
                    CreerPlateforme(reglages)->Entreprise();
                } catch (const EPlateformeFe& e) {
                    message = e.Message();
                }
            });
            // Returns once the fake has issued the worker's new token and before the worker has
            // its answer, so the action below falls exactly in between.
            tourne = retenue.Attendre();
            EXPECT_FALSE(tourne.empty());
            c.Action();
            // The row as the main thread left it. The worker resumes with a token that is now out
            // of date and must not write it over this.
            const QString apres = Ligne(*Base);
            retenue.Liberer();
            fil.join();
            EXPECT_EQ(Ligne(*Base), apres);
        }
        EXPECT_EQ(message, PlusSurCePoste);
        // The token the worker could not store would stay valid at the platform with nobody
        // holding it, so it must have been revoked.
        const std::vector<std::string> revoques = Faux.Jetons.Revoques();
        EXPECT_NE(std::find(revoques.begin(), revoques.end(), tourne), revoques.end());
        EXPECT_NE(JetonStocke(*Base).toStdString(), tourne);
    }
}

TEST_F(Plateforme, CoffreAttendLaFinDUneEcritureDuFilPrincipal) {
    Relier();
    const TkReglagesPlateforme reglages = LireReglagesPlateforme(*Base);
    const int emis = Faux.Jetons.JetonsEmis();
    std::atomic<bool> valide{false};
    bool finiApres = false;
    QString erreur;
    Base->Debuter();
    // Any write takes SQLite's write lock. This one is on another table, so the consent itself
    // does not change and the worker has only to wait.
    Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET MODIFIE_LE = ? WHERE ID = 1"), {HorodatageMaintenant()});
    std::thread fil([&] {
        try {
            CreerPlateforme(reglages)->Entreprise();
        } catch (const Exception& e) {
            erreur = e.Message();
        }
        // Read when the worker's call has ended: true means that it did wait for the main thread's
        // transaction.
        finiApres = valide.load();
    });
    // The grant is made and its answer waits for the write lock.
    for (int i = 0; i < 6000 && Faux.Jetons.JetonsEmis() == emis; ++i) std::this_thread::sleep_for(10ms);
    // Longer than the busy time-out of the base's own connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(DelaiOccupeMs + 1000));
    // Set before the commit, since the worker may finish as soon as the lock is released; set
    // after, the flag could still read false in a correct run.
    valide = true;
    Base->Valider();
    fil.join();
    EXPECT_EQ(erreur, QString());
    EXPECT_TRUE(finiApres);
    // A single grant shows that the worker waited with its answer in hand. Asking again would have
    // presented a refresh token already spent.
    EXPECT_EQ(Faux.Jetons.JetonsEmis() - emis, 1);
    EXPECT_EQ(JetonStocke(*Base).toStdString(), Faux.Jetons.DernierRafraichissement());
}

// ---- no secret in clear ----

TEST_F(Plateforme, AucunSecretNiJetonEnClairDansLeJournalNiLaBase) {
    // Credentials saved and tested.
    TkReglagesPlateforme r = Identifiants();
    EnregistrerReglagesPlateforme(*Base, r);
    NoterEntreprisePlateforme(*Base, TesterPlateforme(LireReglagesPlateforme(*Base)));

    // The whole consent, the test playing the browser.
    PoserPortsAccord({0});
    // Port 0 lets the system choose a free port, so the return address is not known in advance and
    // is read from the page's address below.
    TkAttenteAccord attente(PreparerDemandeAccord(*Base, QStringLiteral("BAC_A_SABLE")));
    // No browser is opened: the test reads the page's address and calls the return address itself.
    attente.PoserOuvrirNavigateur(false);
    attente.Demarrer();
    const QUrlQuery page(QUrl(attente.UrlPage()));
    const QString retour = page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const std::string code = "code-accord-a-usage-unique";
    // Ties the code to the return address, the client and the challenge of this request, so the
    // fake can check the exchange that follows.
    Faux.Jetons.AjouterCode(code, retour.toStdString(), ClientBac.toStdString(),
                            page.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded).toStdString());
    TkClientHttp().Get(retour + QStringLiteral("?code=") + QString::fromStdString(code) + QStringLiteral("&state=") +
                       page.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    // Waits up to 60 seconds, as the return is handled outside this thread. The ASSERT then tells
    // a refusal or a time-out from a consent received.
    for (int i = 0; i < 6000 && attente.Etat() == TkEtatAccord::eaEnCours; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(attente.Etat(), TkEtatAccord::eaRecu);
    EnregistrerAccord(*Base, QStringLiteral("BAC_A_SABLE"), attente.Conclure());

    // A rotation by the vault, a rotation lost to a withdrawal, the withdrawal.
    CreerPlateforme(LireReglagesPlateforme(*Base))->Entreprise();
    {
        // Set after the rotation above, so the grant it holds is the worker's.
        TkRetenue retenue(Faux.Jetons);
        const TkReglagesPlateforme reglages = LireReglagesPlateforme(*Base);
        std::thread fil([&] {
            try {
                CreerPlateforme(reglages)->Entreprise();
            } catch (const Exception&) {
            }
        });
        // The token is not needed here, only the moment: the withdrawal must come after the fake
        // has issued it and before the worker can store it.
        retenue.Attendre();
        RetirerAccord(*Base);
        retenue.Liberer();
        fil.join();
    }

    // The list is built from what really travelled: the secrets found in the forms the fake
    // received, besides the two known beforehand.
    QStringList secrets{SecretEssai, QString::fromStdString(code)};
    for (const TkRequeteRecue& q : Faux.Serveur.Requetes()) {
        auto champs = q.Formulaire();
        for (const char* nom : {"code_verifier", "refresh_token", "token", "client_secret"})
            if (!champs[nom].empty()) secrets << QString::fromStdString(champs[nom]);
    }
    // Added apart because the last token issued may never have been sent back in a form.
    secrets << QString::fromStdString(Faux.Jetons.DernierRafraichissement());
    // Guards against an empty search: with too few secrets collected, the checks below would pass
    // without proving anything. The ASSERT on the log does the same for the text searched.
    ASSERT_GE(secrets.size(), 6);
    QByteArray fichiers = LogDuJour().toUtf8();
    ASSERT_TRUE(fichiers.contains("Accord avec SUPER PDP retiré"));
    // Takes every file beside the base, so that a journal SQLite keeps next to it is searched too.
    for (const QFileInfo& f : QDir(QFileInfo(Base->Chemin()).absolutePath()).entryInfoList(QDir::Files))
        fichiers += LireOctets(f.absoluteFilePath());
    for (const QString& s : std::as_const(secrets)) EXPECT_FALSE(fichiers.contains(s.toUtf8())) << s.toStdString();
    // The access tokens, too.
    EXPECT_FALSE(fichiers.contains("jeton-porteur"));
}
