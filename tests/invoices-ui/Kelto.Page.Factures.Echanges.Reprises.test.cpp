// What the invoices page takes back after an interruption: an exchange cut by
// the program's death, checked at the next start, a status fetch under way at
// the end, and a base put back from a copy taken before a send.
#include "PageEchangesTests.h"
#include "Kelto.Schema.h"

// ---------------------------------------------------------------- a process ended while a send is on its way

// The program that sends, run as a child of the test below by this same test
// program: it opens the company of the parent's data folder, sends the flow
// (or declares a payment on it) through the page and waits to be killed.
TEST(EnvoiDUnProcessus, EnvoieEtAttendSaFin) {
    const QString donnees = qEnvironmentVariable("LEDRA_ENFANT_DONNEES");
    if (donnees.isEmpty()) GTEST_SKIP() << "the child of PageEchanges.UnEchangeCoupeParLaMortDuProgrammeSeVerifieAuDemarrage";
    PoserHorloge([] { return TkEssaiPageFactures::Instant; });
    DossierImpose = donnees;
    PoserFichierCleDuPoste(qEnvironmentVariable("LEDRA_ENFANT_CLE"));
    const QString racine = qEnvironmentVariable("LEDRA_ENFANT_RACINE");
    ConfigurerPlateformeLocale({racine, QString(), QString(), racine}, 10000, 60000);
    OuvrirEntreprise();
    ASSERT_NE(BaseOuverte(), nullptr);
    std::unique_ptr<TkPageFactures> page = OuvrirPageFactures(QSize(1300, 800));
    if (qEnvironmentVariableIsSet("LEDRA_ENFANT_RELEVE")) {
        // A status fetch under way, then the program's end.
        page->Relever(true);
        EXPECT_TRUE(page->ReleveEnCours());
        TraiterJusquA([] { return false; }, 300);
        ArreterHorsDuFil(200, 0);
        std::_Exit(3);  // never reached while the fetch runs
    }
    page->OuvrirFacture(qEnvironmentVariable("LEDRA_ENFANT_FACTURE").toLongLong());
    if (qEnvironmentVariableIsSet("LEDRA_ENFANT_ENCAISSER")) {
        // What is left, today, confirmed.
        PoserRepondeur([](TkQuestion&) { return true; });
        ::Cliquer(Enfant<TkBouton>(*page, "FEncaisser"));
        EXPECT_TRUE(page->EncaissementEnCours()) << page->Message().toStdString();
    } else {
        page->Envoyer(qEnvironmentVariable("LEDRA_ENFANT_FLUX").toLongLong(), QString());
        EXPECT_TRUE(page->EnvoiEnCours()) << page->Message().toStdString();
    }
    TraiterJusquA([] { return false; }, 60000);
}

// The program killed (SIGKILL) before its request leaves, while it is on its
// way, and once the platform kept what it carried but before its answer is
// recorded, for an invoice's upload and a payment's declaration: the next
// start names it, checks or asks before anything leaves again, and the
// platform ends up holding it once.
TEST_F(PageEchanges, UnEchangeCoupeParLaMortDuProgrammeSeVerifieAuDemarrage) {
    enum Moment { AvantDepart, EnRoute, TenuSansReponse };
    const char* const moments[] = {"avant le départ", "en route", "tenu, réponse non notée"};
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const int entreprise = NumerosEntreprises().first();
    for (const bool encaisser : {false, true})
        for (const Moment quand : {AvantDepart, EnRoute, TenuSansReponse}) {
            SCOPED_TRACE(std::string(encaisser ? "encaissement, " : "envoi, ") + moments[quand]);
            qint64 facture = 0;
            const qint64 flux = Emis(facture);
            const QString numero = Numero(facture);
            if (encaisser) NoterEnvoi(Base(), flux, QStringLiteral("4711"));
            const int declarationsAvant = Nombre("POST", Evenements);
            // The request the child is killed on holds until then; then it
            // answers, the platform keeping nothing but a payment killed
            // once kept.
            auto arrivee = std::make_shared<std::atomic<bool>>(false);
            auto lachee = std::make_shared<std::atomic<bool>>(false);
            const std::string retenue = quand == AvantDepart ? "/oauth2/token"
                                        : encaisser          ? Evenements
                                        : quand == EnRoute   ? Factures
                                                             : "";
            const bool garde = quand == TenuSansReponse;
            Faux.Serveur.PoserGarde([arrivee, lachee, retenue, garde](const TkRequeteRecue& Q) -> std::optional<TkReponseFausse> {
                if (Q.Chemin != retenue || Q.Methode == "GET" || *lachee) return std::nullopt;
                *arrivee = true;
                for (int i = 0; i < 6000 && !*lachee; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return garde ? TkReponseFausse(201, R"({"id":88})") : TkReponseFausse(503);
            });
            Faux.RetarderDepots(!encaisser && quand == TenuSansReponse ? 4000 : 0);
            const size_t tenuesAvant = Faux.Factures().size();
            FermerEntreprise();

            QProcess enfant;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LEDRA_ENFANT_DONNEES"), DossierImpose);
            env.insert(QStringLiteral("LEDRA_ENFANT_CLE"), FichierCleDuPoste());
            env.insert(QStringLiteral("LEDRA_ENFANT_RACINE"), Faux.Racine());
            env.insert(QStringLiteral("LEDRA_ENFANT_FACTURE"), QString::number(facture));
            env.insert(QStringLiteral("LEDRA_ENFANT_FLUX"), QString::number(flux));
            if (encaisser) env.insert(QStringLiteral("LEDRA_ENFANT_ENCAISSER"), QStringLiteral("1"));
            enfant.setProcessEnvironment(env);
            enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            enfant.setStandardOutputFile(QProcess::nullDevice());
            enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvoiDUnProcessus.EnvoieEtAttendSaFin")});
            ASSERT_TRUE(enfant.waitForStarted());
            const bool atteint = TraiterJusquA(
                [&] { return !encaisser && quand == TenuSansReponse ? Faux.Factures().size() > tenuesAvant : arrivee->load(); }, 60000);
            enfant.kill();  // SIGKILL
            ASSERT_TRUE(enfant.waitForFinished());
            *lachee = true;
            ASSERT_TRUE(atteint);
            EXPECT_EQ(enfant.exitStatus(), QProcess::CrashExit);
            Faux.RetarderDepots(0);

            // The next start.
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
            OuvrirEntreprise();
            ASSERT_NE(BaseOuverte(), nullptr);
            Ouvrir();
            EXPECT_TRUE(Page->MessageErreur());
            const QString dit = encaisser ? FormatTraduit(QStringLiteral("L'encaissement déclaré sur la facture %s est parti à SUPER PDP "
                                                                         "sans réponse"),
                                                          {numero})
                                          : FormatTraduit(QStringLiteral("L'envoi de la facture %s à SUPER PDP était en route quand Orv "
                                                                         "Ledra s'est arrêté"),
                                                          {numero});
            EXPECT_TRUE(Page->Message().startsWith(dit)) << Page->Message().toStdString();
            if (!encaisser) EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
            Page->OuvrirFacture(facture);
            if (!encaisser) EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
            // The user, who sees the portal, says what it holds.
            QStringList questions;
            PoserRepondeur([&](TkQuestion& Q) {
                if (Q.Oui == QStringLiteral("Elle ne détient rien") || Q.Oui == QStringLiteral("Il y est")) questions << Q.Oui;
                return Q.Oui == QStringLiteral("Il y est") ? quand == TenuSansReponse : true;
            });
            Cliquer(encaisser ? "FEncaisser" : "FEnvoyer");
            Attendre();
            PoserRepondeur({});
            if (encaisser) {
                EXPECT_EQ(questions, QStringList{QStringLiteral("Il y est")});
                EXPECT_EQ(Nombre("POST", Evenements) - declarationsAvant - (quand == EnRoute ? 1 : 0), 1) << "one declaration held";
            } else {
                EXPECT_EQ(questions, quand == TenuSansReponse ? QStringList() : QStringList{QStringLiteral("Elle ne détient rien")});
                QString id;
                EXPECT_EQ(Tenus(numero.toStdString(), nullptr, &id), 1);
                EXPECT_EQ(IdPlateforme(flux), id);
                EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Remise"));
            }
            Faux.Serveur.PoserGarde({});
            Page.reset();
        }
}

// A status fetch changes nothing at the platform: one under way when the
// program ends does not make its end a failure, and none starts while the
// closing's question is open.
TEST_F(PageEchanges, UneReleveEnCoursNeFaitPasEchouerLaFinDuProgramme) {
    Ouvrir();
    SuspendreDeparts(true);
    Page->Relever(true);
    EXPECT_FALSE(Page->ReleveEnCours());
    SuspendreDeparts(false);
    EXPECT_EQ(Nombre("GET", Evenements), 0);
    Page.reset();

    auto lachee = std::make_shared<std::atomic<bool>>(false);
    Faux.Serveur.PoserGarde([lachee](const TkRequeteRecue& Q) -> std::optional<TkReponseFausse> {
        if (Q.Chemin != Evenements || *lachee) return std::nullopt;
        for (int i = 0; i < 6000 && !*lachee; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TkReponseFausse(503);
    });
    const int entreprise = NumerosEntreprises().first();
    FermerEntreprise();
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDRA_ENFANT_DONNEES"), DossierImpose);
    env.insert(QStringLiteral("LEDRA_ENFANT_CLE"), FichierCleDuPoste());
    env.insert(QStringLiteral("LEDRA_ENFANT_RACINE"), Faux.Racine());
    env.insert(QStringLiteral("LEDRA_ENFANT_RELEVE"), QStringLiteral("1"));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.setStandardOutputFile(QProcess::nullDevice());
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvoiDUnProcessus.EnvoieEtAttendSaFin")});
    ASSERT_TRUE(enfant.waitForStarted());
    const bool fini = enfant.waitForFinished(60000);
    *lachee = true;
    ASSERT_TRUE(fini);
    EXPECT_EQ(Nombre("GET", Evenements), 1);
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(enfant.exitCode(), 0);
    Faux.Serveur.PoserGarde({});
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
    OuvrirEntreprise();
}

// A base put back from a copy taken before the send, accepted or not yet, on
// a workstation that never saw it, or a copy of the schema before, upgraded
// at the opening and accepted: the file the platform holds is not sent
// a second time, and never called another's. Described, it is taken at once;
// otherwise the user, who sees it on the portal, says it is this invoice's.
TEST_F(PageEchanges, UneBaseRemiseDUneCopieNeRenvoiePasCeQuiEstParti) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    enum Second { Prend, RefuseEnNommant, RefuseSansNommer };
    const char* const noms[] = {"prend un second fichier", "refuse en nommant", "refuse sans nommer"};
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    const int entreprise = NumerosEntreprises().first();
    for (const bool estAfnor : {false, true})
        for (const bool decrit : {true, false})
            for (const Second second : {Prend, RefuseEnNommant, RefuseSansNommer})
                for (const int retour : {0, 1, 2, 3}) {
                    const bool schemaPrecedent = retour == 3;
                    const bool accepter = retour == 0 || schemaPrecedent;
                    const bool posteNeuf = retour == 2;
                    const char* const retours[] = {"base acceptée", "base pas encore acceptée", "poste qui ne l'a jamais vue",
                                                   "copie du schéma précédent, acceptée"};
                    SCOPED_TRACE(Format(QStringLiteral("%s, %s, %s, %s"),
                                        {estAfnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPER PDP"),
                                         decrit ? QStringLiteral("décrit") : QStringLiteral("sans description"), QString::fromUtf8(noms[second]),
                                         QString::fromUtf8(retours[retour])})
                                     .toStdString());
                    ReglerTenantLesNumeros(estAfnor ? &afnor : nullptr, decrit, second != Prend, second == RefuseEnNommant);
                    qint64 facture = 0;
                    const qint64 flux = Emis(facture);
                    const std::string numero = Numero(facture).toStdString();
                    const auto tenus = [&](QString* AId = nullptr) { return Tenus(numero, estAfnor ? &afnor : nullptr, AId); };
                    const QString chemin = Base().Chemin();
                    const QString copie = chemin + QStringLiteral(".copie");
                    FermerEntreprise();
                    QFile::remove(copie);
                    if (schemaPrecedent) CopierAuSchemaPrecedent(chemin, copie);
                    else ASSERT_TRUE(QFile::copy(chemin, copie));
                    OuvrirEntreprise();
                    Ouvrir().OuvrirFacture(facture);
                    Cliquer("FEnvoyer");
                    Attendre();
                    QString id;
                    ASSERT_EQ(tenus(&id), 1);
                    ASSERT_EQ(IdPlateforme(flux), id);
                    Page.reset();

                    FermerEntreprise();
                    ASSERT_TRUE(QFile::remove(chemin));
                    ASSERT_TRUE(QFile::rename(copie, chemin));
                    if (posteNeuf) ASSERT_TRUE(QFile::remove(FichierReglages()));
                    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
                    OuvrirEntreprise();
                    ASSERT_EQ(BaseOuverte()->BaseAncienne().isEmpty(), posteNeuf);
                    EXPECT_EQ(BaseOuverte()->VersionSchema(), DerniereVersionSchema);
                    Ouvrir();
                    if (accepter) ::Cliquer(W("FAccepterBase"));
                    if (accepter || posteNeuf) {
                        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
                        // Above the register, before any send: why, as the base records it.
                        const auto* alerte = W<TkAvis>("FAlerte");
                        EXPECT_TRUE(alerte->isVisible());
                        EXPECT_EQ(alerte->Titre(), posteNeuf ? QStringLiteral("La base est ouverte pour la première fois sur ce poste")
                                                             : QStringLiteral("La base a été reprise d'une copie"));
                        const QString ligne = alerte->Lignes().join(QLatin1Char(' '));
                        EXPECT_TRUE(ligne.contains(QStringLiteral("L'envoi de la facture ") + Numero(facture)) &&
                                    ligne.contains(posteNeuf ? QStringLiteral("un envoi fait ailleurs avant que la base soit ouverte sur ce poste")
                                                             : QStringLiteral("un envoi fait après la copie dont la base a été reprise")))
                            << ligne.toStdString();
                    }
                    QStringList questions;
                    PoserRepondeur([&](TkQuestion& Q) {
                        questions << Q.Titre;
                        return Q.Oui == QStringLiteral("Oui");
                    });
                    Page->OuvrirFacture(facture);
                    if (accepter || posteNeuf)
                        EXPECT_EQ(W("FEnvoyer")->Texte(), estAfnor ? QStringLiteral("Vérifier l'envoi à Plateforme Essai")
                                                                  : QStringLiteral("Vérifier l'envoi à SUPER PDP"));
                    Cliquer("FEnvoyer");
                    Attendre();
                    PoserRepondeur({});
                    EXPECT_EQ(tenus(), 1) << "one file of the invoice at the platform";
                    EXPECT_EQ(IdPlateforme(flux), id);
                    EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Remise"));
                    EXPECT_EQ(questions.size(), decrit ? 0 : 1) << questions.join(QLatin1Char('|')).toStdString();
                    Page.reset();
                    // The next invoices are validated.
                    AccepterBaseAncienne();
                }
}

// A base put back from a copy taken before a payment was declared on each of
// two invoices (accepted, not yet, on a workstation that never saw it, or a
// copy of the schema before, upgraded and accepted): the first declaration
// asks once for both, with the cause that holds; after the fetch, the same
// payment (its day and amount) that the platform shows is asked before it
// leaves again, and the platform holds each payment once.
TEST_F(PageEchanges, UneBaseRemiseDUneCopieNeRedeclarePasSesEncaissements) {
    const int entreprise = NumerosEntreprises().first();
    const struct {
        const char* Cas;
        int Retour;  // 0 accepted, 1 not yet, 2 a workstation that never saw it, 3 the schema before, accepted
        bool IlsYSont;
        const char* Cause;
    } cas[] = {
        {"base acceptée, ils y sont", 0, true, "la base a été reprise d'une copie"},
        {"base pas encore acceptée, ils n'y sont pas", 1, false, "la base a été reprise d'une copie"},
        {"poste qui ne l'a jamais vue, ils y sont", 2, true, "la base est ouverte pour la première fois sur ce poste"},
        {"copie du schéma précédent, acceptée, ils n'y sont pas", 3, false, "la base a été reprise d'une copie"},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        qint64 factures[2] = {};
        std::string ids[2];
        for (int i = 0; i < 2; ++i) {
            const qint64 flux = Emis(factures[i]);
            ids[i] = std::to_string(9200 + 2 * n + i);
            NoterEnvoi(Base(), flux, QString::fromStdString(ids[i]));
        }
        ++n;
        Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
        const QString chemin = Base().Chemin();
        const QString copie = chemin + QStringLiteral(".copie");
        FermerEntreprise();
        QFile::remove(copie);
        if (c.Retour == 3) CopierAuSchemaPrecedent(chemin, copie);
        else ASSERT_TRUE(QFile::copy(chemin, copie));
        OuvrirEntreprise();
        // 50,00 € today on each, declared and answered: the copy knows nothing of them.
        const auto cinquante = [](TkQuestion& Q) {
            if (Q.Sorte == TkSorteQuestion::sqSaisirTextes) Q.Valeurs[0] = QStringLiteral("50");
        };
        PoserRepondeur([&](TkQuestion& Q) {
            cinquante(Q);
            return true;
        });
        Ouvrir();
        const int avant = Nombre("POST", Evenements);
        for (const qint64 f : factures) {
            Page->OuvrirFacture(f);
            Cliquer("FEncaisser");
            Attendre();
        }
        ASSERT_EQ(Nombre("POST", Evenements) - avant, 2);
        Page.reset();

        FermerEntreprise();
        ASSERT_TRUE(QFile::remove(chemin));
        ASSERT_TRUE(QFile::rename(copie, chemin));
        if (c.Retour == 2) ASSERT_TRUE(QFile::remove(FichierReglages()));
        EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(entreprise));
        OuvrirEntreprise();
        ASSERT_NE(BaseOuverte(), nullptr);
        EXPECT_EQ(Base().VersionSchema(), DerniereVersionSchema);
        if (c.Retour == 0 || c.Retour == 3) AccepterBaseAncienne();
        // The platform's statuses of both payments come with a fetch.
        Faux.Serveur.Router("GET", Evenements, [ids](const TkRequeteRecue&) {
            std::string data;
            for (const std::string& id : ids)
                data += std::string(data.empty() ? "" : ",") + R"({"id":)" + id + R"(1,"invoice_id":)" + id +
                        R"(,"status_code":"fr:212","created_at":"2026-06-15T09:00:00Z",)"
                        R"("details":[{"reported_data":[{"type_code":"MEN","amount":"50.00","value_percent":"20"}]}]})";
            return TkReponseFausse(200, R"({"data":[)" + data + R"(],"has_after":false})");
        });
        QStringList questions;
        PoserRepondeur([&](TkQuestion& Q) {
            cinquante(Q);
            if (Q.Sorte != TkSorteQuestion::sqSaisirTextes && Q.Oui != QStringLiteral("Déclarer")) questions << Q.Titre + QLatin1Char('|') + Q.Message;
            if (Q.Oui == QStringLiteral("Ils y sont")) return c.IlsYSont;
            return true;  // « Il y est » for a payment the platform shows
        });
        Ouvrir();
        Page->Relever(true);
        Attendre();
        for (const qint64 f : factures) {
            Page->OuvrirFacture(f);
            Cliquer("FEncaisser");
            Attendre();
        }
        PoserRepondeur({});
        EXPECT_EQ(Nombre("POST", Evenements) - avant, 2) << "each payment once at the platform";
        ASSERT_EQ(questions.size(), c.IlsYSont ? 2 : 3) << questions.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Déjà reçus par SUPER PDP ?|"))) << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains(QString::fromUtf8(c.Cause))) << questions[0].toStdString();
        for (int i = 1; i < questions.size(); ++i)
            EXPECT_TRUE(questions[i].contains(QStringLiteral("montre déjà"))) << questions[i].toStdString();
        Page.reset();
        AccepterBaseAncienne();
    }
}
