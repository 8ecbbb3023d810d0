// Lifecycle events fetched into statuses: matched to their file, never twice,
// the cursor, and fetches that a bad event or an endless platform does not stop.
#include "PlateformeEchangesTests.h"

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
