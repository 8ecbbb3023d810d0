// The exchanges between the company base and its platform: sending an issued
// file and noting it, fetching lifecycle events into statuses, payments and
// the national directory, against the fakes of SUPER PDP and of the AFNOR API.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EntrepriseExemple.h"
#include "FauxAfnor.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

const QString& SirenClient = SirenClientExemple;
const QDateTime Instant(QDate(2025, 3, 20), QTime(10, 30));

QString LogDuJour() {
    return QString::fromUtf8(
        LireOctets(DossierJournal() + QLatin1Char('/') + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

TkLigne Ligne(const char* ADesignation, double AQuantite, double APrix, double ATaux, const char* ANature) {
    TkLigne l;
    l.Designation = QString::fromUtf8(ADesignation);
    l.Quantite = AQuantite;
    l.Unite = QStringLiteral("h");
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

TkEvenementPlateforme Evenement(const char* AId, const char* AIdFacture, const char* ANumero, const char* ACode) {
    TkEvenementPlateforme e;
    e.Id = QString::fromUtf8(AId);
    e.IdFacture = QString::fromUtf8(AIdFacture);
    e.NumeroFacture = QString::fromUtf8(ANumero);
    e.Code = QString::fromUtf8(ACode);
    e.Texte = QStringLiteral("Statut");
    e.Date = TkDate::DeQDateTime(Instant);
    return e;
}

// A company of the session (so the open base of the program) on a fixed
// day, with the fakes of both platforms, a client with its default
// e-invoicing address and a series; flows are issued in CII on demand.
class Echanges : public ::testing::Test {
protected:
    void SetUp() override {
        PoserHorloge([] { return Instant; });
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        ConfigurerPlateformeLocale({Super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), Super.Racine()});
        PoserCertificatDeConfiance(Afnor.Serveur.CertificatPem());
        TkBase& base = CreerEntreprise();
        Chemin = base.Chemin();
        CompleterEntrepriseExemple(base);
        IdClient = NouveauClient(true);
        IdSerie = SerieDeLAnnee(base, 2025);
    }
    void TearDown() override {
        TraiterJusquA([] { return RemisesEnCours() == 0; });
        FermerEntreprise();
        OublierPlateformeLocale();
        PoserHorloge({});
        DossierImpose = FAncien;
    }

    TkBase& Base() { return *BaseOuverte(); }
    qint64 Entier(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base().Valeur(ASql, AValeurs).Entier(); }
    QString Texte(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base().Valeur(ASql, AValeurs).Texte(); }

    qint64 NouveauClient(bool AAvecAdresse) {
        TkClient c = ClientExemple();
        const qint64 id = EnregistrerClient(Base(), c);
        if (AAvecAdresse) AjouterAdresseFe(Base(), id, QStringLiteral("SIREN"), SirenClient, QString(), true, QStringLiteral("SAISIE"));
        return id;
    }

    // 160 € at 20 % and 21 € at 5.5 %: 214.16 € to pay.
    TkFactureSaisie Brouillon(const QString& ATypeCode = QStringLiteral("380")) {
        TkFactureSaisie f = NouvelleFacture(ATypeCode);
        f.DateFacture = TkDate::Encoder(2025, 3, 14);
        f.IdClient = IdClient;
        f.IdSerie = IdSerie;
        f.Objet = QStringLiteral("Travaux de mars");
        f.Lignes << Ligne("Pose d'étagères", 3, 45, 20, "SERVICE") << Ligne("Granulés", 25, 0.84, 5.5, "BIEN")
                 << Ligne("Vis inox", 2, 12.5, 20, "BIEN");
        return f;
    }
    qint64 Emis(TkFactureSaisie* AFacture = nullptr) {
        TkFactureSaisie f = Brouillon();
        const qint64 id = Emettre(Base(), AFacture ? *AFacture : f, QStringLiteral("CII"));
        return id;
    }
    QString Numero(qint64 AIdFlux) { return Texte(QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ?"), {AIdFlux}); }

    void RegerSuperPdp() {
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("SUPERPDP");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QStringLiteral("client-essai");
        r.Secret = QString::fromStdString(Super.Jetons.Secret);
        EnregistrerReglagesPlateforme(Base(), r);
    }
    void RegerAfnor() {
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("AFNOR");
        r.Nom = QStringLiteral("Plateforme Ouest");
        r.UrlFlux = Afnor.UrlFlux();
        r.UrlAnnuaire = Afnor.UrlAnnuaire();
        r.UrlJeton = Afnor.UrlJeton();
        r.ClientId = QString::fromStdString(Afnor.Jetons.ClientId);
        r.Secret = QString::fromStdString(Afnor.Jetons.Secret);
        EnregistrerReglagesPlateforme(Base(), r);
    }

    // The statuses of the base: flow, code, platform code, event id, cents.
    QStringList Statuts() {
        QStringList r;
        TkRequete q = Base().Requete(
            QStringLiteral("SELECT ID_FLUX, CODE, CODE_PLATEFORME, ID_EVENEMENT, MONTANT FROM STATUTS WHERE SOURCE = 'PLATEFORME' ORDER BY ID"));
        while (q.Suivante()) {
            QStringList c;
            for (int i = 0; i < q.NombreColonnes(); ++i) c << q.Colonne(i).Texte();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }

    TkFauxSuperPdp Super;
    TkFauxAfnor Afnor;
    QString Chemin;
    qint64 IdClient = 0;
    qint64 IdSerie = 0;

private:
    QString FAncien;
};

// Sends, fetches and records as the pages do it, the network calls on workers.
struct TkParcours {
    QString IdPlateforme;
    int Enregistres = -1;
};

TkParcours EnvoyerPuisRelever(TkBase& ABase, qint64 AIdFlux) {
    TkParcours r;
    QByteArray octets;
    QString format, numero;
    PreparerEnvoi(ABase, AIdFlux, octets, format, numero);
    const TkReglagesPlateforme reglages = LireReglagesPlateforme(ABase);
    QString id, erreur;
    bool fini = false;
    HorsDuFil([&] { id = EnvoyerFichier(reglages, octets, format, numero); }, [&](const QString& AErreur) {
        erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(erreur, QString());
    NoterEnvoi(ABase, AIdFlux, id);
    r.IdPlateforme = id;

    qint64 repere = reglages.DernierEvenement;
    QList<TkEvenementPlateforme> evenements;
    fini = false;
    HorsDuFil([&] { evenements = ReleverEvenements(reglages, repere); }, [&](const QString& AErreur) {
        erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(erreur, QString());
    r.Enregistres = EnregistrerEvenements(ABase, evenements, repere, reglages.VersionLigne);
    return r;
}

void VerifierRoute(TkBase& ABase, qint64 AIdFlux, const QString& AIdPlateforme, const QString& AEtat, int AStatuts) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT ID_PLATEFORME, STATUT, ETAT_PLATEFORME, DEPOSE_LE FROM FLUX WHERE ID = ?"), {AIdFlux});
    ASSERT_TRUE(q.Suivante());
    EXPECT_EQ(q.Texte(QStringLiteral("ID_PLATEFORME")), AIdPlateforme);
    EXPECT_EQ(q.Entier(QStringLiteral("STATUT")), 200);
    EXPECT_EQ(q.Texte(QStringLiteral("ETAT_PLATEFORME")), AEtat);
    const QString depot = ABase.Valeur(QStringLiteral("SELECT DATE_STATUT FROM STATUTS WHERE ID_FLUX = ? AND CODE = 200"), {AIdFlux}).Texte();
    EXPECT_FALSE(depot.isEmpty());
    EXPECT_EQ(q.Texte(QStringLiteral("DEPOSE_LE")), depot);

    EXPECT_EQ(ABase.Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENVOI' AND ID_OBJET = ?"), {AIdFlux}).Texte(),
              AIdPlateforme);
    TkRequete j = ABase.Requete(QStringLiteral("SELECT J.CONTENU, S.ID_EVENEMENT, S.ID_FLUX FROM JOURNAL J JOIN STATUTS S ON S.ID = J.ID_OBJET "
                                               "WHERE J.GENRE = 'STATUT' AND J.OBJET = 'STATUTS' ORDER BY J.ID"));
    int n = 0;
    while (j.Suivante()) {
        ++n;
        const QStringList lignes = j.Texte(QStringLiteral("CONTENU")).split(QLatin1Char('\n'));
        ASSERT_EQ(lignes.size(), 6);
        EXPECT_EQ(lignes[0], j.Texte(QStringLiteral("ID_FLUX")));
        EXPECT_EQ(lignes[4], j.Texte(QStringLiteral("ID_EVENEMENT")));
    }
    EXPECT_EQ(n, AStatuts);
    EXPECT_TRUE(ABase.Verifier().Bonne());
}


struct TkFinRecue {
    QString Id;
    QString Erreur;
};

TkFinRecue EnvoyerCommeLaPage(TkBase& ABase, qint64 AIdFlux) {
    TkFinRecue r;
    bool fini = false;
    EnvoyerEtNoter(ABase, AIdFlux, [&](const QString& AId, const QString& AErreur) {
        r.Id = AId;
        r.Erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    return r;
}

int StockesPar(TkBase& ABase, const TkReglagesPlateforme& AReglages) {
    qint64 repere = AReglages.DernierEvenement;
    QList<TkEvenementPlateforme> evenements;
    QString erreur;
    bool fini = false;
    HorsDuFil([&] { evenements = ReleverEvenements(AReglages, repere); }, [&](const QString& AErreur) {
        erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(erreur, QString());
    return EnregistrerEvenements(ABase, evenements, repere, AReglages.VersionLigne);
}

}  // namespace

// ---------------------------------------------------------------- the road of an issued file

TEST_F(Echanges, DeLEmissionAuStatutAvecSuperPdp) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:200","status_text":"Déposée","created_at":"2025-03-20T09:00:00Z"},)"
                                 R"({"id":42,"invoice_id":4711,"status_code":"fr:205","status_text":"Approuvée","created_at":"2025-03-20T09:30:00Z"},)"
                                 R"({"id":43,"invoice_id":999,"status_code":"fr:205","created_at":"2025-03-20T09:30:00Z"}],"has_after":false})"});
    const TkParcours p = EnvoyerPuisRelever(Base(), flux);
    EXPECT_EQ(p.IdPlateforme, QStringLiteral("4711"));
    EXPECT_EQ(p.Enregistres, 2);
    // The last status stored is the 205: the flow shows it, and its deposit is the 200's.
    EXPECT_EQ(Entier(QStringLiteral("SELECT STATUT FROM FLUX WHERE ID = ?"), {flux}), 205);
    EXPECT_EQ(Texte(QStringLiteral("SELECT DEPOSE_LE FROM FLUX WHERE ID = ?"), {flux}), QStringLiteral("2025-03-20T09:00:00.000Z"));
    // The event of an unknown invoice holds the cursor before it, for the next fetch.
    EXPECT_EQ(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")), 42);
    EXPECT_FALSE(Texte(QStringLiteral("SELECT RELEVE_LE FROM PLATEFORME")).isEmpty());
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Fichier émis %1 remis à la plateforme : 4711").arg(flux)));
    EXPECT_EQ(Super.Serveur.Nombre("POST", "/v1.beta/invoices"), 1);
    EXPECT_EQ(Texte(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'STATUT' ORDER BY ID LIMIT 1")),
              QStringLiteral("%1\n200\n2025-03-20T09:00:00.000Z\nfr:200\n41\n").arg(flux));
    // A second fetch of the same events stores nothing more.
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:200","created_at":"2025-03-20T09:00:00Z"}],"has_after":false})"});
    const TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    qint64 repere = 0;
    EXPECT_EQ(EnregistrerEvenements(Base(), ReleverEvenements(r, repere), repere, r.VersionLigne), 0);
    EXPECT_EQ(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")), 42);

    // The flow ends at 205; the route is checked on a fresh flow with a 200 last.
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", {201, R"({"id":4712})"});
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":50,"invoice_id":4712,"status_code":"fr:200","created_at":"2025-03-20T10:00:00Z"}],"has_after":false})"});
    const qint64 second = Emis();
    EXPECT_EQ(EnvoyerPuisRelever(Base(), second).Enregistres, 1);
    VerifierRoute(Base(), second, QStringLiteral("4712"), QStringLiteral("fr:200"), 3);
}

TEST_F(Echanges, DeLEmissionAuStatutParLApiAfnor) {
    RegerAfnor();
    const qint64 flux = Emis();
    const std::string numero = Numero(flux).toStdString();
    // The acknowledgement of the upload (found by the platform's identifier),
    // then a lifecycle message that cites the invoice by its number.
    Afnor.PoserFlux({R"({"flowId":"flux-1","flowType":"CustomerInvoice","flowDirection":"Out","updatedAt":"2025-03-20T09:50:00Z",)"
                     R"("trackingId":")" + numero + R"(","acknowledgement":{"status":"Ok"}})",
                     R"({"flowId":"LC-200","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":"2025-03-20T09:55:00Z"})"});
    Afnor.PoserDocument("LC-200", {200,
                                   R"(<CrossDomainAcknowledgementAndResponse xmlns="urn:cdar:rsm"><AcknowledgementDocument><ReferenceReferencedDocument>)"
                                   "<IssuerAssignedID>" + numero + R"(</IssuerAssignedID><ProcessConditionCode>200</ProcessConditionCode>)"
                                   R"(<ProcessCondition>Déposée</ProcessCondition></ReferenceReferencedDocument></AcknowledgementDocument>)"
                                   R"(</CrossDomainAcknowledgementAndResponse>)",
                                   "application/xml"});
    const TkParcours p = EnvoyerPuisRelever(Base(), flux);
    EXPECT_EQ(p.IdPlateforme, QStringLiteral("flux-1"));
    EXPECT_EQ(p.Enregistres, 2);
    ASSERT_EQ(Afnor.Deposes().size(), 1u);
    EXPECT_EQ(Statuts(), QStringList({QStringLiteral("%1||afnor:Ok|AFNOR:flux-1:Ok|").arg(flux),
                                      QStringLiteral("%1|200|fr:200|AFNOR:LC-200|").arg(flux)}));
    VerifierRoute(Base(), flux, QStringLiteral("flux-1"), QStringLiteral("fr:200"), 2);
    // The cursor is the latest update seen, in microseconds.
    EXPECT_GE(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")),
              QDateTime(QDate(2025, 3, 20), QTime(9, 55), QTimeZone::utc()).toMSecsSinceEpoch() * 1000);
}

TEST_F(Echanges, PreparerEnvoiRefuse) {
    const qint64 manuel = Emis();  // issued while the company deposits by hand
    RegerSuperPdp();
    const qint64 envoye = Emis();
    NoterEnvoi(Base(), envoye, QStringLiteral("4711"));
    const qint64 altere = Emis();
    Falsifier(Chemin, QStringLiteral("UPDATE FLUX SET FICHIER = CAST(replace(CAST(FICHIER AS TEXT), 'Vis inox', 'Vis zinc') AS BLOB) "
                                     "WHERE ID = %1").arg(altere));
    const qint64 bon = Emis();
    const struct {
        const char* Cas;
        qint64 Flux;
        QString Message;
    } cas[] = {
        {"inconnu", 999, QStringLiteral("Le fichier émis 999 est introuvable.")},
        {"déjà envoyé", envoye,
         QStringLiteral("La facture %1 est déjà remise à la plateforme : elle ne se renvoie pas.").arg(Numero(envoye))},
        {"émis pour le dépôt à la main", manuel,
         QStringLiteral("La facture %1 a été émise pour le dépôt à la main : déposez son fichier sur le portail de la plateforme.")
             .arg(Numero(manuel))},
        {"modifié dans la base", altere,
         QStringLiteral("Le fichier émis %1.xml ne correspond plus à son empreinte : il a été modifié.").arg(Numero(altere))},
    };
    for (const auto& c : cas) {
        QByteArray octets;
        QString format, numero;
        EXPECT_EQ(ErreurLevee([&] { PreparerEnvoi(Base(), c.Flux, octets, format, numero); }), c.Message) << c.Cas;
    }
    QByteArray octets;
    QString format, numero;
    PreparerEnvoi(Base(), bon, octets, format, numero);
    EXPECT_EQ(format, QStringLiteral("CII"));
    EXPECT_EQ(numero, Numero(bon));
    EXPECT_TRUE(octets.contains("CrossIndustryInvoice"));
    // An identifier already noted stays, and nothing is journaled for it.
    const qint64 envois = Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI'"));
    NoterEnvoi(Base(), envoye, QStringLiteral("autre"));
    EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {envoye}), QStringLiteral("4711"));
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI'")), envois);
    // Manual deposit has no one to send to.
    TkReglagesPlateforme main;
    EXPECT_EQ(ErreurLevee([&] { EnvoyerFichier(main, octets, format, numero); }),
              QStringLiteral("L'entreprise est réglée pour le dépôt à la main : aucune plateforme à qui envoyer."));
}

// ---------------------------------------------------------------- matching and cursor

TEST_F(Echanges, RattachementEtDedoublonnage) {
    RegerSuperPdp();
    const int version = LireReglagesPlateforme(Base()).VersionLigne;
    TkFactureSaisie f = Brouillon();
    const qint64 premier = Emettre(Base(), f, QStringLiteral("CII"));
    NoterEnvoi(Base(), premier, QStringLiteral("A1"));
    NoterStatut(Base(), premier, 213, QStringLiteral("Doublon"), TkMontant(), false);
    TkFactureSaisie relue = LireFacture(Base(), f.Id);
    const qint64 second = Emettre(Base(), relue, QStringLiteral("CII"));  // the same number, a newer flow
    NoterEnvoi(Base(), second, QStringLiteral("A2"));
    const char* numero = "F2025-0001";
    ASSERT_EQ(Numero(second), QString::fromLatin1(numero));

    TkEvenementPlateforme sansDate = Evenement("e9", "A1", "", "fr:206");
    sansDate.Date = TkDate();
    TkEvenementPlateforme paye = Evenement("e10", "A2", "", "fr:212");
    paye.Montant = TkMontant::DeDouble(100.5);
    TkEvenementPlateforme long500 = Evenement("e11", "A2", "", " fr:208 ");
    long500.Texte = QStringLiteral("  ") + QString(600, QLatin1Char('x'));
    long500.Detail = QStringLiteral("  payée  ");

    const struct {
        const char* Cas;
        QList<TkEvenementPlateforme> Evenements;
        int Stockes;
        QStringList Nouveaux;  // flow|code|platform code|event|cents
    } cas[] = {
        {"par identifiant de la plateforme", {Evenement("e1", "A1", numero, "fr:205")}, 1, {QStringLiteral("%1|205|fr:205|e1|").arg(premier)}},
        {"par numéro, au plus récent", {Evenement("e2", "inconnu", numero, "fr:206")}, 1, {QStringLiteral("%1|206|fr:206|e2|").arg(second)}},
        {"sans flux", {Evenement("e3", "inconnu", "F-9", "fr:205"), Evenement("e4", "", "", "fr:205")}, 0, {}},
        {"200 sous deux identifiants", {Evenement("e5", "A2", "", "fr:200"), Evenement("e6", "A2", "", "fr:200")}, 1,
         {QStringLiteral("%1|200|fr:200|e5|").arg(second)}},
        {"207 sous deux identifiants", {Evenement("e7", "A2", "", "fr:207"), Evenement("e8", "A2", "", "fr:207")}, 2,
         {QStringLiteral("%1|207|fr:207|e7|").arg(second), QStringLiteral("%1|207|fr:207|e8|").arg(second)}},
        {"même identifiant", {Evenement("e1", "A1", numero, "fr:205"), Evenement("e7", "A2", "", "fr:207")}, 0, {}},
        {"200 déjà noté, revenu plus tard", {Evenement("e12", "A2", "", "fr:200")}, 0, {}},
        {"sans date", {sansDate}, 1, {QStringLiteral("%1|206|fr:206|e9|").arg(premier)}},
        {"encaissée avec montant", {paye}, 1, {QStringLiteral("%1|212|fr:212|e10|10050").arg(second)}},
        {"texte long", {long500}, 1, {QStringLiteral("%1||fr:208|e11|").arg(second)}},
        // An event without any code is skipped rather than refusing the whole fetch.
        {"sans aucun code", {Evenement("e14", "A2", "", "  "), Evenement("e15", "A1", "", "fr:209")}, 1,
         {QStringLiteral("%1|209|fr:209|e15|").arg(premier)}},
        {"code hors réforme", {Evenement("e13", "A2", "", "accepted")}, 1, {QStringLiteral("%1||accepted|e13|").arg(second)}},
    };
    QStringList attendus = Statuts();
    for (const auto& c : cas) {
        EXPECT_EQ(EnregistrerEvenements(Base(), c.Evenements, 0, version), c.Stockes) << c.Cas;
        attendus << c.Nouveaux;
        EXPECT_EQ(Statuts(), attendus) << c.Cas;
    }
    EXPECT_EQ(Texte(QStringLiteral("SELECT DATE_STATUT FROM STATUTS WHERE ID_EVENEMENT = 'e9'")), HorodatageUtc(QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    EXPECT_EQ(Texte(QStringLiteral("SELECT TEXTE_PLATEFORME FROM STATUTS WHERE ID_EVENEMENT = 'e11'")), QString(498, QLatin1Char('x')));
    EXPECT_EQ(Texte(QStringLiteral("SELECT MOTIF FROM STATUTS WHERE ID_EVENEMENT = 'e11'")), QStringLiteral("payée"));
    EXPECT_EQ(Texte(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'STATUT' ORDER BY ID DESC LIMIT 1")).split(QLatin1Char('\n')),
              QStringList({QString::number(second), QStringLiteral("0"), HorodatageUtc(Instant), QStringLiteral("accepted"),
                           QStringLiteral("e13"), QString()}));
    EXPECT_TRUE(Base().Verifier().Bonne());
}

// An event naming only the invoice number, once a corrected file was issued
// under that number: it belongs to the file current at its date, never to one
// issued after it; a rejection or refusal dated when both existed (or without
// a date) is stored on neither: it is to check on the corrected file, once,
// until the user decides.
TEST_F(Echanges, UnEvenementParNumeroVaAuFichierCourantASaDate) {
    RegerSuperPdp();
    const int version = LireReglagesPlateforme(Base()).VersionLigne;
    const auto a = [](int AHeure, int AMinute) { return TkDate::DeQDateTime(QDateTime(Instant.date(), QTime(AHeure, AMinute))); };
    PoserHorloge([] { return QDateTime(Instant.date(), QTime(10, 0)); });
    TkFactureSaisie f = Brouillon();
    const qint64 premier = Emettre(Base(), f, QStringLiteral("CII"));
    NoterEnvoi(Base(), premier, QStringLiteral("A1"));
    const QByteArray numero = Numero(premier).toUtf8();
    TkEvenementPlateforme rejet = Evenement("r1", "", numero.constData(), "fr:213");
    rejet.Date = a(10, 10);
    ASSERT_EQ(EnregistrerEvenements(Base(), {rejet}, 0, version), 1);
    PoserHorloge([] { return QDateTime(Instant.date(), QTime(11, 0)); });
    TkFactureSaisie relue = LireFacture(Base(), f.Id);
    const qint64 corrige = Emettre(Base(), relue, QStringLiteral("CII"));
    NoterEnvoi(Base(), corrige, QStringLiteral("A2"));

    const struct {
        const char* Cas;
        const char* Code;
        TkDate Date;
        qint64 Flux;  // where it is stored; 0: nowhere (held there already, or to check)
        bool AVerifier;
    } cas[] = {
        {"rejet daté avant le fichier corrigé", "fr:213", a(10, 20), 0, false},
        {"refus daté avant le fichier corrigé", "fr:210", a(10, 25), premier, false},
        {"statut daté avant le fichier corrigé", "fr:205", a(10, 30), premier, false},
        {"daté avant tout fichier, au plus ancien", "fr:206", a(9, 0), premier, false},
        {"déposé, daté après les deux", "fr:200", a(11, 5), corrige, false},
        {"rejet daté après les deux", "fr:213", a(11, 10), 0, true},
        {"refus daté après les deux", "fr:210", a(11, 20), 0, true},
        {"rejet sans date", "fr:213", TkDate(), 0, true},
        {"statut daté après les deux", "fr:206", a(11, 30), corrige, false},
    };
    int n = 0;
    QStringList aVerifier;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const QString id = QStringLiteral("e%1").arg(++n);
        TkEvenementPlateforme e = Evenement(id.toUtf8().constData(), "", numero.constData(), c.Code);
        e.Date = c.Date;
        // Fetched twice: stored, or shown to check, once.
        for (int fois = 0; fois < 2; ++fois) {
            QList<TkStatutAVerifier> releves;
            EXPECT_EQ(EnregistrerEvenements(Base(), {e}, 0, version, &releves), c.Flux && fois == 0 ? 1 : 0);
            EXPECT_EQ(releves.size(), c.AVerifier && fois == 0 ? 1 : 0);
            for (const TkStatutAVerifier& r : std::as_const(releves)) {
                EXPECT_EQ(r.IdEvenement, id);
                EXPECT_EQ(r.Code, e.CodeReforme());
                EXPECT_EQ(r.IdFlux, corrige);
                EXPECT_EQ(r.IdAncien, premier);
            }
        }
        if (c.Flux) EXPECT_EQ(Entier(QStringLiteral("SELECT ID_FLUX FROM STATUTS WHERE ID_EVENEMENT = ?"), {id}), c.Flux);
        else EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {id}), 0);
        if (c.AVerifier) aVerifier << id;
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE IN (210, 213)"), {corrige}), 0);
    }
    EXPECT_EQ(Entier(QStringLiteral("SELECT STATUT FROM FLUX WHERE ID = ?"), {corrige}), 206);
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("montré à vérifier sur le fichier émis %1, rien n'est noté sans l'utilisateur").arg(corrige)));

    // Until the user decides, the corrected file shows them; decided, each is
    // the status of the file chosen, and no longer to check.
    QList<TkStatutAVerifier> restants = StatutsAVerifier(Base(), corrige);
    QStringList ids;
    for (const TkStatutAVerifier& r : std::as_const(restants)) ids << r.IdEvenement;
    EXPECT_EQ(ids, aVerifier);
    EXPECT_TRUE(StatutsAVerifier(Base(), premier).isEmpty());
    ASSERT_EQ(restants.size(), 3);
    TrancherStatut(Base(), restants[0], false);
    TrancherStatut(Base(), restants[1], true);
    EXPECT_EQ(Entier(QStringLiteral("SELECT ID_FLUX FROM STATUTS WHERE ID_EVENEMENT = ?"), {restants[0].IdEvenement}), premier);
    EXPECT_EQ(Entier(QStringLiteral("SELECT ID_FLUX FROM STATUTS WHERE ID_EVENEMENT = ?"), {restants[1].IdEvenement}), corrige);
    // The user's word is the corrected file's state, its code as its platform
    // state, though a status dated later was stored before it.
    EXPECT_EQ(Entier(QStringLiteral("SELECT STATUT FROM FLUX WHERE ID = ?"), {corrige}), 210);
    EXPECT_EQ(Texte(QStringLiteral("SELECT ETAT_PLATEFORME FROM FLUX WHERE ID = ?"), {corrige}), QStringLiteral("fr:210"));
    EXPECT_EQ(StatutsAVerifier(Base(), corrige).size(), 1);
    EXPECT_THROW(TrancherStatut(Base(), restants[1], false), EkBase);
    EXPECT_EQ(StatutsAVerifier(Base(), 0).size(), 1);
    EXPECT_TRUE(Base().Verifier().Bonne());
}

TEST_F(Echanges, RepereEtRelevesDepasses) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    const auto curseur = [&] { return Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")); };
    const auto releve = [&] { return Texte(QStringLiteral("SELECT RELEVE_LE FROM PLATEFORME")); };
    TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    ASSERT_TRUE(releve().isEmpty());

    // No new event: the time of the fetch is still noted.
    EXPECT_EQ(EnregistrerEvenements(Base(), {}, 50, r.VersionLigne), 0);
    EXPECT_EQ(curseur(), 50);
    EXPECT_EQ(releve(), HorodatageMaintenant());
    // An older cursor changes neither.
    PoserHorloge([] { return Instant.addSecs(60); });
    EXPECT_EQ(EnregistrerEvenements(Base(), {Evenement("e1", "4711", "", "fr:205")}, 40, r.VersionLigne), 1);
    EXPECT_EQ(curseur(), 50);
    EXPECT_NE(releve(), HorodatageMaintenant());

    // The settings saved between the launch of a fetch and its completion: nothing is recorded.
    const int lancement = r.VersionLigne;
    const QList<TkEvenementPlateforme> arrives = {Evenement("e2", "4711", "", "fr:206"), Evenement("e3", "4711", "", "fr:207")};
    EnregistrerReglagesPlateforme(Base(), r);
    const QStringList avant = Statuts();
    const QString releveAvant = releve();
    PoserHorloge([] { return Instant.addSecs(120); });
    EXPECT_EQ(EnregistrerEvenements(Base(), arrives, 1700000000000000, lancement), 0);
    EXPECT_EQ(Statuts(), avant);
    EXPECT_EQ(curseur(), 50);
    EXPECT_EQ(releve(), releveAvant);
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Relève des événements ignorée")));
    // The next fetch, under the settings now stored, brings and stores them.
    EXPECT_EQ(EnregistrerEvenements(Base(), arrives, 60, LireReglagesPlateforme(Base()).VersionLigne), 2);
    EXPECT_EQ(curseur(), 60);
}

// Events about a send still uncertain (by its number, or by an identifier no
// flow holds) are kept with it however many fetches bring them, once each,
// while the cursor moves on; settled, the send's own file takes them, and a
// refusal (the platform holds another file under the number) leaves them to
// no file of this base.
TEST_F(Echanges, LesEvenementsDUnEnvoiIncertainAttendentQuIlSoitTranche) {
    RegerSuperPdp();
    for (const bool remis : {true, false}) {
        const qint64 flux = Emis();
        const QByteArray numero = Numero(flux).toUtf8();
        NoterEnvoiIncertain(Base(), flux, QStringLiteral("SUPERPDP"));
        const QString id = QStringLiteral("90%1").arg(flux);
        QList<TkEvenementPlateforme> evenements = {
            Evenement(remis ? "n-1" : "n-2", "", numero.constData(), "fr:213"),
            Evenement(remis ? "i-1" : "i-2", id.toUtf8().constData(), "", "fr:200"),
        };
        evenements[0].Date = TkDate::DeQDateTime(Instant.addSecs(60));
        const auto gardes = [&] {
            return Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EVENEMENT_GARDE' AND ID_OBJET = ?"), {flux});
        };
        for (int releve = 1; releve <= 5; ++releve) {
            int nouveaux = -1;
            const qint64 repere = 100 * releve + (remis ? 0 : 10000);
            EXPECT_EQ(EnregistrerEvenements(Base(), evenements, repere, LireReglagesPlateforme(Base()).VersionLigne, nullptr, &nouveaux), 0);
            EXPECT_EQ(nouveaux, releve == 1 ? 2 : 0) << releve;
            EXPECT_EQ(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")), repere) << "the cursor moves on";
        }
        EXPECT_EQ(gardes(), 2);
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ?"), {flux}), 0);
        if (remis) {
            NoterEnvoi(Base(), flux, id);
            EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND ID_EVENEMENT IN ('n-1', 'i-1')"), {flux}), 2);
            EXPECT_EQ(Texte(QStringLiteral("SELECT ETAT_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), QStringLiteral("fr:213"));
        } else {
            NoterEnvoiRefuse(Base(), flux, QStringLiteral("SUPERPDP"), QStringLiteral("autre"));
            EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT IN ('n-2', 'i-2')")), 0);
        }
        // Placed once: the next fetch neither keeps nor stores them again.
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EVENEMENT_REPRIS'")), remis ? 2 : 4);
        int nouveaux = -1;
        EXPECT_EQ(EnregistrerEvenements(Base(), evenements, remis ? 5000 : 20000, LireReglagesPlateforme(Base()).VersionLigne, nullptr,
                                        &nouveaux),
                  0);
        EXPECT_EQ(nouveaux, 0);
        EXPECT_EQ(gardes(), 2);
    }
    EXPECT_TRUE(Base().Verifier().Bonne());
}

// Events the platform cannot mean: each leaves its line in the daily log,
// none moves the cursor onto itself or reads as a payment, and the ordinary
// event after it is still stored.
TEST_F(Echanges, UnEvenementEmpoisonneNArretePasLaReleve) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    const auto curseur = [&] { return Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")); };
    const auto ordinaire = [](int AId) {
        return R"({"id":)" + std::to_string(AId) + R"(,"invoice_id":4711,"status_code":"fr:207","created_at":"2025-03-20T09:00:00Z"})";
    };
    const auto paye = [](int AId, const std::string& AMontants) {
        return R"({"id":)" + std::to_string(AId) + R"(,"invoice_id":4711,"status_code":"fr:212","created_at":"2025-03-20T09:00:00Z",)"
               R"("details":[{"reported_data":[)" + AMontants + "]}]}";
    };
    const struct {
        const char* Cas;
        std::string Mauvais;
        bool Tenu;        // the cursor waits before it for the next fetch
        const char* Log;  // what the daily log says of it
    } cas[] = {
        {"id au-delà de 2^53", R"({"id":9223372036854775807,"invoice_id":4711,"status_code":"fr:205"})", false,
         "identifiant « 9223372036854775807 » hors des identifiants possibles"},
        {"date en l'an 9999", R"({"id":1010,"invoice_id":4711,"status_code":"fr:205","created_at":"9999-12-31T00:00:00Z"})", true,
         "Événement 1010 sans statut (relève 1 sur 3) : date impossible « 9999-12-31T00:00:00Z »"},
        {"date après demain", R"({"id":1020,"invoice_id":4711,"status_code":"fr:205","created_at":"2025-03-22T12:00:00Z"})", true,
         "Événement 1020 sans statut (relève 1 sur 3) : date impossible"},
        {"invoice_id illisible", R"({"id":1030,"invoice_id":"47x1","status_code":"fr:205"})", true,
         "Événement 1030 sans statut (relève 1 sur 3) : invoice_id illisible"},
        {"montant 1e300", paye(1040, R"({"type_code":"MEN","amount":"1e300","value_percent":"20"})"), true,
         "Événement 1040 sans statut (relève 1 sur 3) : montant hors limites"},
        {"deux parts de 9e13",
         paye(1050, R"({"type_code":"MEN","amount":"9e13","value_percent":"20"},{"type_code":"MEN","amount":"9e13","value_percent":"5.5"})"),
         true, "Événement 1050 sans statut (relève 1 sur 3) : montant hors limites"},
        {"facture inconnue", R"({"id":1060,"invoice_id":999,"status_code":"fr:205"})", true,
         "Événement 1060 sans statut (relève 1 sur 3) : aucun fichier émis de cette entreprise ne lui correspond"},
    };
    for (const auto& c : cas) {
        const QString mauvais = QString::fromStdString(c.Mauvais);
        const qint64 idMauvais = c.Tenu ? mauvais.mid(6, 4).toLongLong() : 1000;
        const int id = static_cast<int>(idMauvais) + 1;
        Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                               {200, R"({"data":[)" + c.Mauvais + "," + ordinaire(id) + R"(],"has_after":false})"});
        const qint64 avant = curseur();
        EXPECT_EQ(StockesPar(Base(), LireReglagesPlateforme(Base())), 1) << c.Cas;
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {QString::number(id)}), 1) << c.Cas;
        EXPECT_GT(idMauvais, avant);
        EXPECT_EQ(curseur(), c.Tenu ? idMauvais - 1 : id) << c.Cas;
        EXPECT_TRUE(LogDuJour().contains(QString::fromUtf8(c.Log))) << c.Cas;
        // The next case starts past this one.
        Falsifier(Chemin, QStringLiteral("UPDATE PLATEFORME SET DERNIER_EVENEMENT = %1").arg(id));
    }
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE = 212"), {flux}), 0);
    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), TkMontant::DeDouble(214.16));

    // The event brought back holds the cursor three fetches in all, then is skipped for good.
    for (int releve = 1; releve <= 4; ++releve) {
        Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                               {200, R"({"data":[{"id":3000,"invoice_id":"47x1","status_code":"fr:205"}],"has_after":false})"});
        StockesPar(Base(), LireReglagesPlateforme(Base()));
        EXPECT_EQ(curseur(), releve <= 3 ? 2999 : 3000) << releve;
    }
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Événement 3000 ignoré pour de bon après 3 relèves : invoice_id illisible")));
    // An invoice_id given as digits in a string is the number.
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":3001,"invoice_id":"4711","status_code":"fr:205","created_at":"2025-03-20T08:00:00Z"}]})"});
    EXPECT_EQ(StockesPar(Base(), LireReglagesPlateforme(Base())), 1);
    // An older status arriving later leaves the platform's state on the newest one.
    EXPECT_EQ(Texte(QStringLiteral("SELECT ETAT_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), QStringLiteral("fr:207"));
    EXPECT_EQ(Entier(QStringLiteral("SELECT STATUT FROM FLUX WHERE ID = ?"), {flux}), 207);
    EXPECT_TRUE(Base().Verifier().Bonne());
}

TEST_F(Echanges, UnFluxAfnorEmpoisonneNArretePasLaReleve) {
    RegerAfnor();
    const qint64 flux = Emis();
    NoterEnvoi(Base(), flux, QStringLiteral("flux-1"));
    Afnor.PoserFlux({R"({"flowId":"LC-DTD","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":"2025-03-20T10:00:00Z"})",
                     R"({"flowId":"LC-9999","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":"9999-01-01T00:00:00Z"})",
                     R"({"flowId":"flux-1","flowType":"CustomerInvoice","flowDirection":"Out","updatedAt":"2025-03-20T10:10:00Z",)"
                     R"("acknowledgement":{"status":"Ok"}})"});
    Afnor.PoserDocument("LC-DTD", {200, R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY e "x">]><r>&e;</r>)", "application/xml"});
    EXPECT_EQ(StockesPar(Base(), LireReglagesPlateforme(Base())), 1);
    EXPECT_EQ(Statuts(), QStringList({QStringLiteral("%1||afnor:Ok|AFNOR:flux-1:Ok|").arg(flux)}));
    // The cursor (set at the settings' save to 09:30) waits before the
    // unreadable document, never on the year 9999.
    EXPECT_EQ(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")),
              QDateTime(QDate(2025, 3, 20), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch() * 1000 - 1);
    const QString log = LogDuJour();
    EXPECT_TRUE(log.contains(QStringLiteral("flux LC-9999 refusé : mis à jour le « 9999-01-01T00:00:00Z », date impossible")));
    EXPECT_TRUE(log.contains(QStringLiteral("Événement AFNOR:LC-DTD sans statut (relève 1 sur 3) : message de cycle de vie illisible")));
}

TEST_F(Echanges, UneReleveSansFinSArreteBornee) {
    RegerSuperPdp();
    const TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    // The fake's own page repeats itself with "more" set: the second page
    // leaves the cursor where it was.
    qint64 repere = 0;
    EXPECT_EQ(ReleverEvenements(r, repere).size(), 4);
    EXPECT_EQ(repere, 42);
    EXPECT_EQ(Super.Serveur.Nombre("GET", "/v1.beta/invoice_events"), 2);

    // Pages that never end: each moves the cursor on and says there is more.
    std::atomic<int> page{0};
    Super.Serveur.Router("GET", "/v1.beta/invoice_events", [&](const TkRequeteRecue&) {
        const int n = ++page;
        return TkReponseFausse(200, R"({"data":[{"id":)" + std::to_string(1000 + n) + R"(,"invoice_id":1,"status_code":"fr:205"}],"has_after":true})");
    });
    repere = 0;
    EXPECT_EQ(ReleverEvenements(r, repere).size(), PagesEvenementsMax);
    EXPECT_EQ(page.load(), PagesEvenementsMax);
    EXPECT_EQ(repere, 1000 + PagesEvenementsMax);
    // Manual deposit fetches nothing.
    TkReglagesPlateforme main;
    repere = 7;
    EXPECT_TRUE(ReleverEvenements(main, repere).isEmpty());
    EXPECT_EQ(repere, 7);
    // Errors of the client pass through unchanged.
    Super.Panne("GET", "/v1.beta/invoice_events", TkPanne::Erreur500);
    EXPECT_EQ(ErreurLevee([&] { ReleverEvenements(r, repere); }),
              QStringLiteral("SUPER PDP refuse la relève des événements (HTTP 500) : Panne interne (internal_error)"));
}

// ---------------------------------------------------------------- the send of the pages

TEST_F(Echanges, UnEnvoiDontLaPageAFermeEstNote) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    const qint64 autre = Emis();
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", [] {
        TkReponseFausse r(201, R"({"id":4711})");
        r.DelaiMs = 300;
        return r;
    }());
    bool vivant = true;
    bool montre = false;
    EnvoyerEtNoter(Base(), flux, [&](const QString&, const QString&) {
        if (vivant) montre = true;
    });
    vivant = false;  // the page closes while the platform answers
    EXPECT_EQ(RemisesEnCours(), 1);
    ASSERT_TRUE(TraiterJusquA([] { return RemisesEnCours() == 0; }));
    EXPECT_FALSE(montre);
    EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), QStringLiteral("4711"));
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI'")), 1);

    // The program's exit waits for a send under way and notes it.
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", [] {
        TkReponseFausse r(201, R"({"id":4712})");
        r.DelaiMs = 300;
        return r;
    }());
    QString recu, erreur = QStringLiteral("(pas de fin)");
    EnvoyerEtNoter(Base(), autre, [&](const QString& AId, const QString& AErreur) {
        recu = AId;
        erreur = AErreur;
    });
    EXPECT_TRUE(AttendreRemises(20000));
    EXPECT_EQ(recu, QStringLiteral("4712"));
    EXPECT_EQ(erreur, QString());
    EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {autre}), QStringLiteral("4712"));

    // Refusals of the preparation come at once; a failed send notes nothing.
    EXPECT_EQ(ErreurLevee([&] { EnvoyerEtNoter(Base(), flux, {}); }),
              QStringLiteral("La facture %1 est déjà remise à la plateforme : elle ne se renvoie pas.").arg(Numero(flux)));
    const qint64 troisieme = Emis();
    Super.Panne("POST", "/v1.beta/invoices", TkPanne::Erreur500);
    erreur.clear();
    EnvoyerEtNoter(Base(), troisieme, [&](const QString& AId, const QString& AErreur) {
        recu = AId;
        erreur = AErreur;
    });
    ASSERT_TRUE(TraiterJusquA([] { return RemisesEnCours() == 0; }));
    EXPECT_TRUE(recu.isEmpty());
    EXPECT_TRUE(erreur.contains(QStringLiteral("Panne interne"))) << erreur.toStdString();
    EXPECT_TRUE(Base().Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {troisieme}).EstNul());
}

TEST_F(Echanges, UnEnvoiFiniSousUneAutreEntrepriseNEcritNullePart) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    const QString numero = Numero(flux);
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", [] {
        TkReponseFausse r(201, R"({"id":4711})");
        r.DelaiMs = 300;
        return r;
    }());
    QString recu, erreur;
    bool fini = false;
    EnvoyerEtNoter(Base(), flux, [&](const QString& AId, const QString& AErreur) {
        recu = AId;
        erreur = AErreur;
        fini = true;
    });
    const qint64 journalAvant = Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL"));
    TkBase& seconde = CreerEntreprise();  // the user opens another company meanwhile
    const QString cheminSeconde = seconde.Chemin();
    const qint64 journalSeconde = seconde.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).Entier();
    ASSERT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(recu, QStringLiteral("4711"));
    EXPECT_EQ(erreur, QStringLiteral("La facture %1 a été remise à la plateforme (identifiant 4711), mais son entreprise n'est plus "
                                     "ouverte : son envoi n'a pas pu être noté.")
                          .arg(numero));
    EXPECT_EQ(Base().Chemin(), cheminSeconde);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).Entier(), journalSeconde);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX")).Entier(), 0);
    FermerEntreprise();
    {
        const std::unique_ptr<TkBase> premiere = TkBase::Ouvrir(Chemin, false);
        EXPECT_TRUE(premiere->Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).EstNul());
        EXPECT_EQ(premiere->Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).Entier(), journalAvant);
    }
    // What the platform holds is known from the daily log.
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Fichier émis %1 (facture %2) remis à la plateforme sous l'identifiant 4711").arg(flux).arg(numero)));
    // The workstation keeps the send uncertain until that base notes it, once.
    {
        const std::unique_ptr<TkBase> premiere = TkBase::Ouvrir(Chemin, false);
        EXPECT_TRUE(EnvoiIncertain(*premiere, flux));
        for (int i = 0; i < 2; ++i) NoterEnvoisEnSuspens(*premiere);
        EXPECT_EQ(premiere->Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI_INCERTAIN' AND ID_OBJET = ?"), {flux})
                      .Entier(),
                  1);
        EXPECT_TRUE(EnvoiIncertain(*premiere, flux));
        NoterEnvoi(*premiere, flux, QStringLiteral("4711"));
        EXPECT_FALSE(EnvoiIncertain(*premiere, flux));
    }
}

// ---------------------------------------------------------------- lost answers


// An answer lost after the platform kept the invoice: the flow is noted
// uncertain, and the next send asks the platform before sending anything.
TEST_F(Echanges, UneReponsePerdueNeFaitPasDeuxFactures) {
    PoserDelaisPlateforme(5000, 1000);
    Super.TenirFactures();
    const struct {
        const char* Cas;
        bool Afnor;
        TkPerte Perte;
    } cas[] = {
        {"SUPER PDP, connexion coupée", false, TkPerte::Coupure}, {"SUPER PDP, silence", false, TkPerte::Silence},
        {"SUPER PDP, 500", false, TkPerte::Erreur500},           {"AFNOR, connexion coupée", true, TkPerte::Coupure},
        {"AFNOR, silence", true, TkPerte::Silence},              {"AFNOR, 500", true, TkPerte::Erreur500},
    };
    for (const auto& c : cas) {
        if (c.Afnor) RegerAfnor();
        else RegerSuperPdp();
        const qint64 flux = Emis();
        const std::string numero = Numero(flux).toStdString();
        if (c.Afnor) Afnor.PerdreReponse(c.Perte);
        else Super.PerdreReponse(c.Perte);

        const TkFinRecue perdue = EnvoyerCommeLaPage(Base(), flux);
        EXPECT_TRUE(perdue.Id.isEmpty()) << c.Cas;
        EXPECT_TRUE(perdue.Erreur.contains(QStringLiteral("peut-être reçu le fichier"))) << c.Cas << perdue.Erreur.toStdString();
        EXPECT_TRUE(EnvoiIncertain(Base(), flux)) << c.Cas;
        EXPECT_EQ(Texte(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENVOI_INCERTAIN' AND ID_OBJET = ?"), {flux}),
                  QStringLiteral("%1\n%2").arg(c.Afnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPERPDP"), HorodatageMaintenant()))
            << c.Cas;

        const TkFinRecue reprise = EnvoyerCommeLaPage(Base(), flux);
        EXPECT_EQ(reprise.Erreur, QString()) << c.Cas;
        QString attendu;
        if (c.Afnor) {
            const std::vector<std::string> suivis = Afnor.Suivis();
            EXPECT_EQ(std::count(suivis.begin(), suivis.end(), numero), 1) << c.Cas;
            attendu = QStringLiteral("flux-%1").arg(std::find(suivis.begin(), suivis.end(), numero) - suivis.begin() + 1);
            Afnor.PoserFlux({R"({"flowId":")" + attendu.toStdString() +
                             R"(","flowType":"CustomerInvoice","flowDirection":"Out","updatedAt":"2025-03-20T09:50:00Z","trackingId":")" +
                             numero + R"(","acknowledgement":{"status":"Ok"}})"});
        } else {
            int tenues = 0;
            for (const auto& [id, externe] : Super.Factures())
                if (externe == numero) {
                    ++tenues;
                    attendu = QString::number(id);
                }
            EXPECT_EQ(tenues, 1) << c.Cas;
            Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                                   {200, R"({"data":[{"id":)" + std::to_string(900 + flux) + R"(,"invoice_id":)" + attendu.toStdString() +
                                             R"(,"status_code":"fr:200","created_at":"2025-03-20T09:00:00Z"}],"has_after":false})"});
        }
        EXPECT_EQ(reprise.Id, attendu) << c.Cas;
        EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), attendu) << c.Cas;
        EXPECT_FALSE(EnvoiIncertain(Base(), flux)) << c.Cas;
        EXPECT_EQ(StockesPar(Base(), LireReglagesPlateforme(Base())), 1) << c.Cas;
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ?"), {flux}), 1) << c.Cas;
    }
    PoserDelaisPlateforme(0, 0);
    EXPECT_TRUE(Base().Verifier().Bonne());
}

// The platform refuses a reference it already holds and names the holder:
// the flow takes that identifier instead of being refused for ever.
TEST_F(Echanges, UnDoublonNommeDonneSonIdentifiant) {
    Super.TenirFactures(true);
    Afnor.RefuserDoublons();
    for (const bool afnor : {false, true}) {
        if (afnor) RegerAfnor();
        else RegerSuperPdp();
        const qint64 flux = Emis();
        QByteArray octets;
        QString format, numero;
        PreparerEnvoi(Base(), flux, octets, format, numero);
        // Received before, its answer lost with nothing noted.
        const QString premier = EnvoyerFichier(LireReglagesPlateforme(Base()), octets, format, numero);
        const TkFinRecue r = EnvoyerCommeLaPage(Base(), flux);
        EXPECT_EQ(r.Erreur, QString()) << afnor;
        EXPECT_EQ(r.Id, premier) << afnor;
        EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), premier) << afnor;
    }
    EXPECT_EQ(Super.Factures().size(), 1u);
    EXPECT_EQ(Afnor.Suivis().size(), 1u);
}

// A file of the same number that no flow of the base holds (another program,
// another workstation) is told apart by the fingerprint the AFNOR platform
// gives: it is never taken for the flow's own.
TEST_F(Echanges, UnAutreFichierDuMemeNumeroNEstPasPrisPourCeluiDuFlux) {
    RegerAfnor();
    const struct {
        const char* Cas;
        bool RefuseDoublons;
        bool Incertain;  // the flow's last send lost its answer: the platform is asked first
    } cas[] = {{"vérification", false, true}, {"doublon refusé", true, false}};
    for (const auto& c : cas) {
        Afnor.RefuserDoublons(c.RefuseDoublons);
        const qint64 flux = Emis();
        const QString numero = Numero(flux);
        const QString etranger = EnvoyerFichier(LireReglagesPlateforme(Base()), "<Invoice>autre</Invoice>", QStringLiteral("CII"), numero);
        if (c.Incertain) NoterEnvoiIncertain(Base(), flux, QStringLiteral("AFNOR"));
        const TkFinRecue r = EnvoyerCommeLaPage(Base(), flux);
        EXPECT_NE(r.Id, etranger) << c.Cas;
        if (c.RefuseDoublons) {
            EXPECT_TRUE(r.Id.isEmpty()) << c.Cas;
            EXPECT_TRUE(r.Erreur.startsWith(QStringLiteral("Plateforme Ouest détient déjà un autre fichier sous le numéro %1 (son "
                                                           "identifiant %2)")
                                                .arg(numero, etranger)))
                << c.Cas << r.Erreur.toStdString();
            EXPECT_TRUE(Base().Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).EstNul()) << c.Cas;
            EXPECT_EQ(EnvoiRefuse(Base(), flux), etranger) << c.Cas;
            EXPECT_FALSE(EnvoiIncertain(Base(), flux)) << c.Cas;
        } else {
            EXPECT_EQ(r.Erreur, QString()) << c.Cas;
            ASSERT_FALSE(r.Id.isEmpty()) << c.Cas;
            EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), r.Id) << c.Cas;
            QString nom;
            const std::vector<TkPartieRecue> deposes = Afnor.Deposes();
            EXPECT_EQ(QByteArray::fromStdString(deposes.back().Contenu), LireFichierEmis(Base(), flux, nom)) << c.Cas;
            EXPECT_EQ(r.Id, QStringLiteral("flux-%1").arg(deposes.size())) << c.Cas;
        }
    }
}

// ---------------------------------------------------------------- payments

TEST_F(Echanges, PreparerUnEncaissement) {
    RegerSuperPdp();
    const qint64 nonEnvoye = Emis();
    TkFactureSaisie f = Brouillon();
    const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    TkFactureSaisie a = Brouillon(QStringLiteral("381"));
    a.Lignes.removeLast();
    a.References << TkReference{f.Numero, f.DateFacture, f.Id};
    const qint64 avoir = Emettre(Base(), a, QStringLiteral("CII"));
    NoterEnvoi(Base(), avoir, QStringLiteral("4800"));
    const QString numero = Numero(flux);
    const TkDate aujourdhui = Aujourdhui();
    const auto M = [](double AEuros) { return TkMontant::DeDouble(AEuros); };

    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(214.16));
    const struct {
        const char* Cas;
        qint64 Flux;
        TkMontant Montant;
        TkDate Date;
        QString Message;
    } refus[] = {
        {"inconnu", 999, M(10), aujourdhui, QStringLiteral("Le fichier émis 999 est introuvable.")},
        {"non remis", nonEnvoye, M(0), aujourdhui + 1,
         QStringLiteral("Cette facture n'a pas été remise à la plateforme : notez son encaissement à la main.")},
        {"avoir", avoir, M(0), aujourdhui + 1, QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")},
        {"montant nul", flux, M(0), aujourdhui + 1, QStringLiteral("Le montant encaissé est demandé.")},
        {"montant négatif", flux, M(-1), aujourdhui, QStringLiteral("Le montant encaissé est demandé.")},
        {"demain", flux, M(999), aujourdhui + 1, QStringLiteral("La date du paiement ne peut pas être dans le futur.")},
        {"un centime de trop", flux, M(214.17), aujourdhui,
         QStringLiteral("214,17 dépasse ce qui reste à encaisser sur la facture %1 : 214,16.").arg(numero)},
    };
    for (const auto& c : refus) {
        QString id;
        EXPECT_EQ(ErreurLevee([&] { PreparerEncaissement(Base(), c.Flux, c.Montant, c.Date, id); }), c.Message) << c.Cas;
    }
    // Tonight is still today; the whole remainder is accepted.
    QString id;
    const TkEncaissement tout = PreparerEncaissement(Base(), flux, M(214.16), TkDate(aujourdhui.Valeur + 0.99), id);
    EXPECT_EQ(id, QStringLiteral("4711"));
    EXPECT_EQ(tout.Total(), M(214.16));

    // A split of 100 € over both rates goes to SUPER PDP as the platform expects it.
    const TkEncaissement cent = PreparerEncaissement(Base(), flux, M(100), TkDate::Encoder(2025, 3, 19), id);
    {
        const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(LireReglagesPlateforme(Base()));
        Super.Serveur.Oublier();
        client->Encaisser(id, cent);
    }
    ASSERT_EQ(Super.Appels().size(), 1u);
    EXPECT_EQ(Super.Appels()[0].Corps, LireOctets(Fixture(QStringLiteral("superpdp/encaisser-facture.json"))).toStdString());

    // A payment the platform reports lowers the remainder; one without amount closes it.
    TkEvenementPlateforme paye = Evenement("p1", "4711", "", "fr:212");
    paye.Montant = M(100);
    const int version = LireReglagesPlateforme(Base()).VersionLigne;
    EnregistrerEvenements(Base(), {paye}, 0, version);
    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(114.16));
    EXPECT_EQ(ErreurLevee([&] { PreparerEncaissement(Base(), flux, M(114.17), aujourdhui, id); }),
              QStringLiteral("114,17 dépasse ce qui reste à encaisser sur la facture %1 : 114,16.").arg(numero));
    EnregistrerEvenements(Base(), {Evenement("p2", "4711", "", "fr:212")}, 0, version);
    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), TkMontant());
    EXPECT_EQ(ErreurLevee([&] { PreparerEncaissement(Base(), flux, M(0.01), aujourdhui, id); }),
              QStringLiteral("0,01 dépasse ce qui reste à encaisser sur la facture %1 : 0,00.").arg(numero));
}

// A payment left without an answer may be at the platform: what is left to
// collect counts it once, beside another payment's status, whichever way it
// is settled.
TEST_F(Echanges, UnEncaissementSansReponseCompteUneFois) {
    RegerSuperPdp();
    const int version = LireReglagesPlateforme(Base()).VersionLigne;
    const auto M = [](double AEuros) { return TkMontant::DeDouble(AEuros); };
    const auto statut = [&](const char* AId, const char* AIdFacture, double AMontant) {
        TkEvenementPlateforme e = Evenement(AId, AIdFacture, "", "fr:212");
        e.Montant = M(AMontant);
        EnregistrerEvenements(Base(), {e}, 0, version);
    };
    const struct {
        const char* Cas;
        const char* IdFacture;
        std::function<void(qint64 AFlux)> Regler;
        TkMontant Reste;
        bool SonStatutEnsuite = false;  // its own status comes after the user's word
    } cas[] = {
        {"son statut arrive", "4711", [&](qint64) { statut("p2-4711", "4711", 50); }, M(134.16)},
        {"l'utilisateur ne l'y voit pas", "4712", [&](qint64 AFlux) { LeverEncaissementIncertain(Base(), AFlux); }, M(184.16)},
        {"l'utilisateur l'y voit", "4713", [&](qint64 AFlux) { ConfirmerEncaissementIncertain(Base(), AFlux); }, M(134.16), true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        TkFactureSaisie f = Brouillon();
        const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
        NoterEnvoi(Base(), flux, QString::fromLatin1(c.IdFacture));
        NoterEncaissementIncertain(Base(), flux, QStringLiteral("50,00 à 20 %"), M(50));
        EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(164.16));
        // Another payment's status: both count.
        statut((std::string("p1-") + c.IdFacture).c_str(), c.IdFacture, 30);
        EXPECT_FALSE(EncaissementIncertain(Base(), flux).isEmpty());
        EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(134.16));
        c.Regler(flux);
        EXPECT_EQ(EncaissementIncertain(Base(), flux), QString());
        EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), c.Reste);
        // Seen at the platform, its own status, fetched later, does not count it twice.
        if (c.SonStatutEnsuite) {
            statut((std::string("p3-") + c.IdFacture).c_str(), c.IdFacture, 50);
            EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(134.16));
        }
    }
}

// A payment declared after the copy a base was put back from (accepted as
// older, not yet, or on a workstation that never saw it) is not recorded:
// the next declaration on a file delivered before the copy asks first, once,
// with that cause; a file issued since asks nothing. A payment the platform
// already shows (its status « Encaissée » of that day and amount) is known.
TEST_F(Echanges, UnEncaissementApresLaCopieDemandeUneFois) {
    RegerSuperPdp();
    const auto M = [](double AEuros) { return TkMontant::DeDouble(AEuros); };
    const struct {
        const char* Cas;
        int Retour;  // 0 accepted, 1 not yet, 2 a workstation that never saw it
        bool IlYEst;
        const char* Id;  // the file's at the platform
    } cas[] = {
        {"copie acceptée, il y est", 0, true, "4711"},
        {"copie pas encore acceptée, il n'y est pas", 1, false, "4712"},
        {"poste qui ne l'a jamais vue, il y est", 2, true, "4713"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const qint64 flux = Emis();
        NoterEnvoi(Base(), flux, QString::fromLatin1(c.Id));
        FermerEntreprise();
        const QString copie = NouveauDossier(QStringLiteral("copie")) + QStringLiteral("/entreprise.sqlite");
        ASSERT_TRUE(QFile::copy(Chemin, copie));
        OuvrirEntreprise();
        // The payment leaves and is answered: the copy knows nothing of it.
        NoterEncaissementIncertain(Base(), flux, QStringLiteral("50,00 à 20 %"), M(50));
        LeverEncaissementIncertain(Base(), flux, QStringLiteral("déclaré"));
        FermerEntreprise();
        ASSERT_TRUE(QFile::remove(Chemin));
        ASSERT_TRUE(QFile::copy(copie, Chemin));
        if (c.Retour == 2) ASSERT_TRUE(QFile::remove(FichierReglages()));
        OuvrirEntreprise();
        ASSERT_NE(BaseOuverte(), nullptr);
        if (c.Retour == 0) AccepterBaseAncienne();
        bool copieDite = false;
        EXPECT_TRUE(EncaissementIncertain(Base(), flux).isEmpty());
        EXPECT_TRUE(EncaissementPeutEtreRepris(Base(), flux, copieDite));
        EXPECT_EQ(copieDite, c.Retour != 2);
        if (c.IlYEst) ConfirmerEncaissementIncertain(Base(), flux);
        else LeverEncaissementIncertain(Base(), flux);
        EXPECT_FALSE(EncaissementPeutEtreRepris(Base(), flux, copieDite)) << "asked once";
        if (c.Retour != 1) {
            const qint64 nouveau = Emis();
            NoterEnvoi(Base(), nouveau, QString::fromLatin1(c.Id) + QStringLiteral("-n"));
            EXPECT_FALSE(EncaissementPeutEtreRepris(Base(), nouveau, copieDite)) << "issued since";
        }
        // Its status fetched: the same day and amount is known, another is not.
        TkEvenementPlateforme e = Evenement((std::string("p-") + c.Id).c_str(), c.Id, "", "fr:212");
        e.Montant = M(50);
        EnregistrerEvenements(Base(), {e}, 0, LireReglagesPlateforme(Base()).VersionLigne);
        const TkDate jour = TkDate::DeQDateTime(Instant);
        EXPECT_TRUE(EncaissementMontre(Base(), flux, M(50), jour));
        EXPECT_FALSE(EncaissementMontre(Base(), flux, M(30), jour));
        EXPECT_FALSE(EncaissementMontre(Base(), flux, M(50), TkDate::Encoder(2025, 1, 2)));
        if (c.Retour == 1) AccepterBaseAncienne();
    }
}

// ---------------------------------------------------------------- the national directory

TEST(AnnuaireFe, TypesDesAdresses) {
    const struct {
        const char* Adresse;
        const char* Siren;
        const char* Type;
    } cas[] = {
        {"542107651", "542 107 651", "SIREN"},
        {"542107651_54210765100015", "542107651", "SIRET"},
        {"542107651_5421076510001", "542107651", "SUFFIXE"},    // thirteen digits
        {"542107651_542107651000150", "542107651", "SUFFIXE"},  // fifteen
        {"542107651_ACHATS", "542107651", "SUFFIXE"},
        {"542107651_", "542107651", "SUFFIXE"},
        {"542107651_٥٤٢١٠٧٦٥١٠٠٠١٥", "542107651", "SUFFIXE"},  // digits, not ASCII ones
        {"5421076510", "542107651", "AUTRE"},
        {"0225:542107651", "542107651", "AUTRE"},
        {"542107651", "", "AUTRE"},
        {"ACHATS", "542107651", "AUTRE"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TypeAdresseAnnuaire(QString::fromUtf8(c.Adresse), QString::fromUtf8(c.Siren)), QString::fromLatin1(c.Type)) << c.Adresse;
}

TEST_F(Echanges, LAnnuaireRemplitLesAdressesDuClient) {
    TkReglagesPlateforme main = LireReglagesPlateforme(Base());
    EXPECT_EQ(ErreurLevee([&] { LireAnnuaireFe(main, SirenClient); }),
              QStringLiteral("L'annuaire de la facturation électronique se lit par votre plateforme : réglez-la d'abord (page Entreprise)."));

    const auto adresses = [&](qint64 AClient) {
        QStringList r;
        TkRequete q = Base().Requete(QStringLiteral("SELECT TYPE_ADRESSE, ADRESSE, SCHEMA, PAR_DEFAUT, ACTIVE, SOURCE FROM CLIENTS_ADRESSES_FE "
                                                    "WHERE ID_CLIENT = ? ORDER BY ID"),
                                     {AClient});
        while (q.Suivante()) {
            QStringList c;
            for (int i = 0; i < q.NombreColonnes(); ++i) c << q.Colonne(i).Texte();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    };
    const auto entree = [](const char* AAdresse, bool AActive, const char* ASchema = "") {
        TkEntreeAnnuaire e;
        e.Adresse = QString::fromLatin1(AAdresse);
        e.Active = AActive;
        e.Schema = QString::fromLatin1(ASchema);
        return e;
    };

    // A client without address: only the first active new one becomes its default.
    const qint64 nu = NouveauClient(false);
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), nu,
                                    {entree("542107651_54210765100015", false), entree("542107651_ACHATS", true, "0009"),
                                     entree("542107651", true), entree("ailleurs@exemple", true)}),
              4);
    EXPECT_EQ(adresses(nu), QStringList({"SIRET|542107651_54210765100015|0225|0|0|ANNUAIRE", "SUFFIXE|542107651_ACHATS|0009|1|1|ANNUAIRE",
                                         "SIREN|542107651|0225|0|1|ANNUAIRE", "AUTRE|ailleurs@exemple|0225|0|1|ANNUAIRE"}));

    // A client with a typed default: the directory's line for it updates it,
    // a typed address the directory no longer lists is marked inactive
    // (letter case aside), and the default stays.
    AjouterAdresseFe(Base(), IdClient, QStringLiteral("SUFFIXE"), QStringLiteral("542107651_vieux"), QString(), false, QStringLiteral("SAISIE"));
    AjouterAdresseFe(Base(), IdClient, QStringLiteral("SUFFIXE"), QStringLiteral("542107651_compta"), QString(), false, QStringLiteral("SAISIE"));
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), IdClient, {entree("542107651", true), entree("542107651_COMPTA", true), entree("542107651_ACHATS", true)}), 2);
    EXPECT_EQ(adresses(IdClient), QStringList({"SIREN|542107651|0225|1|1|SAISIE", "SUFFIXE|542107651_vieux|0225|0|0|SAISIE",
                                               "SUFFIXE|542107651_compta|0225|0||SAISIE", "SUFFIXE|542107651_COMPTA|0225|0|1|ANNUAIRE",
                                               "SUFFIXE|542107651_ACHATS|0225|0|1|ANNUAIRE"}));
    EXPECT_FALSE(Texte(QStringLiteral("SELECT VERIFIEE_LE FROM CLIENTS_ADRESSES_FE WHERE ADRESSE = '542107651_vieux'")).isEmpty());

    // An empty list changes nothing.
    const QString avant = adresses(IdClient).join(QLatin1Char('\n'));
    const QString verifiees = Texte(QStringLiteral("SELECT group_concat(COALESCE(VERIFIEE_LE, '-')) FROM CLIENTS_ADRESSES_FE"));
    PoserHorloge([] { return Instant.addSecs(60); });
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), IdClient, {}), 0);
    EXPECT_EQ(adresses(IdClient).join(QLatin1Char('\n')), avant);
    EXPECT_EQ(Texte(QStringLiteral("SELECT group_concat(COALESCE(VERIFIEE_LE, '-')) FROM CLIENTS_ADRESSES_FE")), verifiees);

    // Read through each platform.
    RegerSuperPdp();
    const QList<TkEntreeAnnuaire> super = LireAnnuaireFe(LireReglagesPlateforme(Base()), QStringLiteral("542 107 651"));
    ASSERT_EQ(super.size(), 2);
    EXPECT_NE(Super.Appels().back().Requete.find("number=542107651"), std::string::npos);
    RegerAfnor();
    const QList<TkEntreeAnnuaire> afnor = LireAnnuaireFe(LireReglagesPlateforme(Base()), SirenClient);
    ASSERT_EQ(afnor.size(), 3);
    EXPECT_EQ(afnor[0].Adresse, QStringLiteral("542107651_ACHATS"));
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), IdClient, afnor), 1);  // only "_SIEGE" is new
}

// The directory's addresses pass the rule of a typed one: an empty or a
// tabbed address is skipped with a log line and never becomes the default.
TEST_F(Echanges, LAnnuaireNeGardeQueLesAdressesValables) {
    RegerSuperPdp();
    const qint64 nu = NouveauClient(false);
    Super.Serveur.Repondre("GET", "/v1.beta/french_directory/entries",
                           {200, R"({"data":[{"identifier":"0225:","is_active":true},{"identifier":"0225:542107651\t_X","is_active":true},)"
                                 R"({"identifier":"0225:542107651\r\n","is_active":true},{"identifier":"0225:542107651_ACHATS","is_active":true}]})"});
    const QList<TkEntreeAnnuaire> lues = LireAnnuaireFe(LireReglagesPlateforme(Base()), SirenClient);
    ASSERT_EQ(lues.size(), 4);
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), nu, lues), 1);
    const QList<TkAdresseFe> gardees = LireAdressesFe(Base(), nu);
    ASSERT_EQ(gardees.size(), 1);
    EXPECT_EQ(gardees[0].Adresse, QStringLiteral("542107651_ACHATS"));
    EXPECT_EQ(AdresseFeParDefaut(Base(), nu), QStringLiteral("542107651_ACHATS"));
    const QString log = LogDuJour();
    EXPECT_TRUE(log.contains(QStringLiteral("Annuaire : adresse «  » du client %1 ignorée").arg(nu)));
    EXPECT_TRUE(log.contains(QStringLiteral("Annuaire : adresse « 542107651?_X » du client %1 ignorée").arg(nu)));
    EXPECT_TRUE(log.contains(QStringLiteral("Annuaire : adresse « 542107651?? » du client %1 ignorée").arg(nu)));
    // Nothing valid at all changes nothing.
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), nu, {lues[0], lues[1]}), 0);
    EXPECT_EQ(LireAdressesFe(Base(), nu).size(), 1);

    // A default address that the rule refuses (written before the rule, or
    // by another program) blocks the issue, naming the client.
    Falsifier(Chemin, QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ADRESSE = '542107651' || char(9) || 'X' WHERE ID_CLIENT = %1").arg(IdClient));
    const TkPreparation p = PreparerEmission(Base(), Brouillon());
    EXPECT_TRUE(p.Bloquants.contains(QStringLiteral("L'adresse de facturation électronique du client %1 ne peut pas servir : Une adresse de "
                                                    "facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE. "
                                                    "(fiche du client)")
                                         .arg(LireClient(Base(), IdClient).Nom)))
        << p.Bloquants.join(QLatin1Char('\n')).toStdString();
}
