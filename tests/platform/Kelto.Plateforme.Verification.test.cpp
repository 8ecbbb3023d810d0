// A send whose answer was lost: checked at the platform before anything
// leaves again, and never taken for another file of the same number.
#include "PlateformeEchangesTests.h"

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
