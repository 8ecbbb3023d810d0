// The send of the e-reporting page against the open company, and what the
// next start takes back: a lost answer, the closing, a program killed on the
// way, and a base put back from a copy.
#include "EReportingTests.h"
#include "Kelto.Schema.h"

TEST_F(EnvoiOuvert, RecordedWhileTheSameBaseIsOpenWhateverBecameOfThePage) {
    TkBase& base = CreerEntreprise();
    const QString chemin = base.Chemin();
    TkMonde m(&base);
    Encaisser(m);
    const TkReglagesPlateforme reglages = SuperPdp(base);

    // The page closed before the answer (its callback, guarded by its
    // liveness, does nothing): the sending is recorded all the same, here
    // through the bounded wait of the program's end.
    int appels = 0;
    EnvoyerEtNoterER(base, reglages, PreparerEnvoiER(base, m.Periode), [&](const TkEnvoiER&, int) { ++appels; });
    EXPECT_TRUE(AttendreRemises(20000));
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE VOIE = 'PLATEFORME'")), 8);
    EXPECT_EQ(m.Journal("EREPORTING"), 1);

    // A recording that fails is told to the page and leaves its trace in the log.
    const TkPeriodeER suivante = PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode);
    base.Executer(QStringLiteral("CREATE TEMP TRIGGER REFUS BEFORE INSERT ON EREPORTING BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    TkEnvoiER fin;
    int notes = -1;
    const auto surFin = [&](const TkEnvoiER& AEnvoi, int ANotes) {
        fin = AEnvoi;
        notes = ANotes;
    };
    EnvoyerEtNoterER(base, reglages, PreparerEnvoiER(base, suivante), surFin);
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(fin.Partis(), 1);  // G went out
    EXPECT_TRUE(fin.Erreur.startsWith(QStringLiteral("Ce qui est parti n'a pas pu être noté : "))) << fin.Erreur.toStdString();
    const QString journal = LireJournaux(DossierJournal());
    EXPECT_TRUE(journal.contains(QStringLiteral("E-reporting de la période 2026-03-21/2026-03-31 reçu par SUPER PDP sans être noté : vente %1=100")
                                     .arg(m.Numero(m.G))))
        << journal.toStdString();
    base.Executer(QStringLiteral("DROP TRIGGER REFUS"));
    // G left with its departure noted and no answer written: it is asked about, never sent again unseen.
    EXPECT_EQ(PreparerEnvoiER(base, suivante).Incertains, QStringList{QStringLiteral("la vente %1").arg(m.Numero(m.G))});

    // Another company opened before the first item left: nothing leaves,
    // nothing is written to either base.
    const QString g = m.Numero(m.G);
    const int recus = Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions");
    notes = -1;
    EnvoyerEtNoterER(base, reglages, PreparerEnvoiER(base, suivante, true), surFin);
    TkBase& autre = CreerEntreprise();
    EXPECT_EQ(autre.Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")).Entier(), 0);
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(fin.Partis(), 0);
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions"), recus);
    EXPECT_TRUE(fin.Erreur.startsWith(QStringLiteral("Une autre entreprise est ouverte : l'envoi s'arrête avant la vente %1, et rien "
                                                     "n'est écrit")
                                          .arg(g)))
        << fin.Erreur.toStdString();
    EXPECT_EQ(BaseOuverte()->Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")).Entier(), 0);
    FermerEntreprise();
    EXPECT_EQ(TkBase::Ouvrir(chemin, false)->Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")).Entier(), 8);
}

// A declaration whose answer is lost may have reached the tax administration:
// the sending stops there, it is noted, and no later plan declares it again.
TEST_F(EnvoiOuvert, ALostAnswerIsNeverDeclaredTwice) {
    TkBase& base = CreerEntreprise();
    TkMonde m(&base);
    Encaisser(m);
    const TkReglagesPlateforme reglages = SuperPdp(base);
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", ReponsePerdue({201, R"({"data":[{"id":1}]})"}, TkPerte::Coupure));
    TkEnvoiER fin;
    int notes = -1;
    const auto surFin = [&](const TkEnvoiER& AEnvoi, int ANotes) {
        fin = AEnvoi;
        notes = ANotes;
    };
    const TkEnvoiER plan = PreparerEnvoiER(base, m.Periode);
    ASSERT_EQ(plan.Ventes.first().IdFacture, m.A);
    EnvoyerEtNoterER(base, reglages, plan, surFin);
    // Two sends of one period never run at once.
    EXPECT_EQ(ErreurLevee([&] { EnvoyerEtNoterER(base, reglages, plan, surFin); }),
              QStringLiteral("L'e-reporting de la période %1 est déjà en cours d'envoi : attendez sa fin.").arg(m.Periode.Libelle()));
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(fin.Partis(), 0);
    EXPECT_TRUE(fin.Ventes.first().Incertaine);
    EXPECT_TRUE(fin.Erreur.contains(QStringLiteral("la déclaration est peut-être arrivée"))) << fin.Erreur.toStdString();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EREPORTING_INCERTAIN' AND OBJET = 'FACTURES' "
                                      "AND ID_OBJET = %1").arg(m.A)),
              1);
    // Only the regime and that one sale went: the sending stopped there.
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions"), 1);

    // The next plan leaves it out and says so; the rest goes, once the first send is over.
    const TkEnvoiER suite = PreparerEnvoiER(base, m.Periode);
    EXPECT_EQ(suite.Incertains, QStringList({QStringLiteral("la vente %1").arg(m.Numero(m.A))}));
    EXPECT_EQ(suite.Nombre(), plan.Nombre() - 1);
    notes = -1;
    EnvoyerEtNoterER(base, reglages, suite, surFin);
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    EXPECT_EQ(notes, plan.Nombre() - 1);
    EXPECT_TRUE(fin.Erreur.startsWith(QStringLiteral("Non déclarés de nouveau, car leur premier envoi est peut-être arrivé : la vente %1.")
                                          .arg(m.Numero(m.A))))
        << fin.Erreur.toStdString();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE ID_FACTURE = %1 AND GENRE = 'VENTE'").arg(m.A)), 0);
}

TEST_F(EnvoiOuvert, TheWaitAtTheEndIsBounded) {
    TkBase& base = CreerEntreprise();
    TkMonde m(&base);
    TkReglagesPlateforme reglages = SuperPdp(base);
    TkReponseFausse lente(200, R"({"id":7})");
    lente.DelaiMs = 1500;
    Faux.Serveur.Repondre("PATCH", "/v1.beta/companies", lente);
    int notes = -1;
    EnvoyerEtNoterER(base, reglages, PreparerEnvoiER(base, m.Periode), [&](const TkEnvoiER&, int ANotes) { notes = ANotes; });
    EXPECT_EQ(RemisesEnCours(), 1);
    EXPECT_FALSE(AttendreRemises(50));
    // Cut off before its first item: nothing more leaves, nothing is uncertain.
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(RemisesEnCours(), 0);
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions"), 0);
    EXPECT_TRUE(IncertainsER(base, m.Periode).isEmpty());
    EXPECT_EQ(PreparerEnvoiER(base, m.Periode).Nombre(), 5);
}

// Cut off by the closing halfway: what was answered stays written, the item
// on its way is uncertain, and the rest never leaves.
TEST_F(EnvoiOuvert, ACutKeepsWhatWasDeclared) {
    TkBase& base = CreerEntreprise();
    TkMonde m(&base);
    TkReglagesPlateforme reglages = SuperPdp(base);
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", {201, R"({"data":[{"id":1}]})"});
    TkReponseFausse lente(201, R"({"data":[{"id":2}]})");
    lente.DelaiMs = 1500;
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", lente);
    const TkEnvoiER plan = PreparerEnvoiER(base, m.Periode);
    int notes = -1;
    EnvoyerEtNoterER(base, reglages, plan, [&](const TkEnvoiER&, int ANotes) { notes = ANotes; });
    ASSERT_TRUE(TraiterJusquA([&] { return Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions") == 2; }));
    EXPECT_FALSE(AttendreRemises(50));
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 1);
    EXPECT_EQ(IncertainsER(base, m.Periode), QStringList{QStringLiteral("la vente %1").arg(plan.Ventes[1].Numero)});
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    // Its late answer is written too; nothing more left.
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions"), 2);
    EXPECT_EQ(PreparerEnvoiER(base, m.Periode).Nombre(), plan.Nombre() - 2);
}

// Before the closing is decided its question names the period under way;
// once it is, only the item on its way leaves, and the waiting box names it
// alone.
TEST_F(EnvoiOuvert, OnceTheClosingIsDecidedOnlyTheItemOnItsWayIsNamed) {
    TkBase& base = CreerEntreprise();
    TkMonde m(&base);
    const TkReglagesPlateforme reglages = SuperPdp(base);
    auto lachee = std::make_shared<std::atomic<bool>>(false);
    Faux.Serveur.PoserGarde([lachee](const TkRequeteRecue& ARequete) -> std::optional<TkReponseFausse> {
        const QDeadlineTimer limite(300000);
        while (ARequete.Chemin == "/v1.beta/b2c_transactions" && !*lachee && !limite.hasExpired()) QThread::msleep(2);
        return std::nullopt;
    });
    int notes = -1;
    const TkEnvoiER plan = PreparerEnvoiER(base, m.Periode);
    EnvoyerEtNoterER(base, reglages, plan, [&](const TkEnvoiER&, int ANotes) { notes = ANotes; });
    EXPECT_EQ(RemisesDecrites(), QStringList{QStringLiteral("l'e-reporting de la période %1 part à SUPER PDP").arg(m.Periode.Libelle())});
    ASSERT_TRUE(TraiterJusquA([&] { return Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions") == 1; }));
    // Every item's departure is marked before the first leaves; on their
    // way in this very program, none is said to have lost its answer.
    EXPECT_EQ(m.Journal("EREPORTING_EN_ROUTE"), plan.Nombre());
    EXPECT_TRUE(IncertainsER(base, m.Periode).isEmpty());
    DeciderFermeture();
    EXPECT_EQ(RemisesDecrites(), QStringList{QStringLiteral("la vente %1 part à SUPER PDP").arg(m.Numero(m.A))});
    *lachee = true;
    ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
    DeciderFermeture(false);
    Faux.Serveur.PoserGarde({});
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions"), 1);
}

// The plan of the decade cut down to its first sale, or its first payment.
TkEnvoiER UnElement(const TkEnvoiER& APlan, bool APaiement) {
    TkEnvoiER r = APlan;
    r.Ventes = APaiement ? QList<TkVenteAEnvoyer>() : r.Ventes.mid(0, 1);
    r.Paiements = APaiement ? r.Paiements.mid(0, 1) : QList<TkPaiementAEnvoyer>();
    return r;
}

// The program, in a child process of the test below: it opens the company of
// LEDRA_ESSAI_DONNEES and sends one item of the decade (LEDRA_ESSAI_ELEMENT)
// to the SUPER PDP fake of its parent, until its parent kills it.
TEST_F(EnvoiER, DISABLED_EnfantEnvoieUnElement) {
    const QString racine = qEnvironmentVariable("LEDRA_ESSAI_RACINE");
    if (racine.isEmpty()) GTEST_SKIP() << "run by its parent test only";
    ConfigurerPlateformeLocale({racine, QString(), QString(), racine});
    DossierImpose = qEnvironmentVariable("LEDRA_ESSAI_DONNEES");
    OuvrirEntreprise();
    TkBase* base = BaseOuverte();
    ASSERT_NE(base, nullptr) << RefusBase().toStdString();
    TkReglagesPlateforme reglages = SuperPdp(*base);
    reglages.ClientId = qEnvironmentVariable("LEDRA_ESSAI_ID");
    reglages.Secret = qEnvironmentVariable("LEDRA_ESSAI_SECRET");
    const TkPeriodeER periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 15));
    const bool paiement = qEnvironmentVariable("LEDRA_ESSAI_ELEMENT") == QLatin1String("paiement");
    EnvoyerEtNoterER(*base, reglages, UnElement(PreparerEnvoiER(*base, periode), paiement), [](const TkEnvoiER&, int) {});
    TraiterJusquA([] { return false; }, 600000);
}

// The program killed (SIGKILL) before an item leaves, while it is on its way,
// and once the platform kept it but before its answer is written: the next
// start names and asks about what may have arrived, and once the user
// answered, the platform holds the item once.
TEST_F(EnvoiOuvert, AProgramKilledOnTheWayCostsAQuestionNeverASecondDeclaration) {
    enum class TkMoment { Avant, EnRoute, Tenu };
    const struct {
        const char* Nom;
        bool Paiement;
        TkMoment Moment;
    } cas[] = {
        {"vente, avant son départ", false, TkMoment::Avant},     {"vente en route", false, TkMoment::EnRoute},
        {"vente tenue, réponse non notée", false, TkMoment::Tenu}, {"paiement, avant son départ", true, TkMoment::Avant},
        {"paiement en route", true, TkMoment::EnRoute},            {"paiement tenu, réponse non notée", true, TkMoment::Tenu},
    };
    const std::string regime = "/v1.beta/companies";
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const std::string chemin = c.Paiement ? "/v1.beta/b2c_payments" : "/v1.beta/b2c_transactions";
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        QString fichier, nom;
        qint64 id = 0;
        {
            TkBase& base = CreerEntreprise();
            TkMonde m(&base);
            Encaisser(m);
            fichier = base.Chemin();
            const TkEnvoiER plan = UnElement(PreparerEnvoiER(base, m.Periode), c.Paiement);
            id = c.Paiement ? plan.Paiements.first().IdEncaissement : plan.Ventes.first().IdFacture;
            nom = c.Paiement ? QStringLiteral("le paiement de 80,55 € du 15/03/2026 de ") + m.Numero(m.F)
                             : QStringLiteral("la vente ") + m.Numero(m.A);
            FermerEntreprise();
        }
        // Whether the plan of the decade sends the item.
        const auto enAttente = [&](const TkEnvoiER& APlan) {
            for (const TkVenteAEnvoyer& v : APlan.Ventes)
                if (!c.Paiement && v.IdFacture == id) return true;
            for (const TkPaiementAEnvoyer& p : APlan.Paiements)
                if (c.Paiement && p.IdEncaissement == id) return true;
            return false;
        };
        const TkPeriodeER periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 15));

        // The platform holds what it answered; the request of the chosen
        // moment waits there until the test lets it go.
        Faux.Serveur.Oublier();
        auto tenus = std::make_shared<std::atomic<int>>(0);
        auto arrivee = std::make_shared<std::atomic<bool>>(false);
        auto lachee = std::make_shared<std::atomic<bool>>(false);
        const std::string declencheur = c.Moment == TkMoment::Avant ? regime : chemin;
        const TkMoment moment = c.Moment;
        Faux.Serveur.PoserGarde([=](const TkRequeteRecue& ARequete) -> std::optional<TkReponseFausse> {
            if (ARequete.Chemin != declencheur && ARequete.Chemin != chemin) return std::nullopt;
            const bool premiere = ARequete.Chemin == declencheur && !arrivee->exchange(true);
            if (premiere) {
                if (moment == TkMoment::Tenu) ++*tenus;
                const QDeadlineTimer limite(300000);
                while (!*lachee && !limite.hasExpired()) QThread::msleep(2);
                if (moment == TkMoment::EnRoute) return TkReponseFausse(503, R"({"message":"Interrompu"})");
                return std::nullopt;
            }
            if (ARequete.Chemin == chemin) ++*tenus;
            return std::nullopt;
        });

        // The base is held from the moment the request arrives: the child can
        // write neither the departure mark of its item nor its answer.
        std::unique_ptr<TkBase> verrou = TkBase::Ouvrir(fichier, false);
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LEDRA_ESSAI_DONNEES"), DossierImpose);
        env.insert(QStringLiteral("LEDRA_ESSAI_RACINE"), Faux.Racine());
        env.insert(QStringLiteral("LEDRA_ESSAI_ID"), QString::fromStdString(Faux.Jetons.ClientId));
        env.insert(QStringLiteral("LEDRA_ESSAI_SECRET"), QString::fromStdString(Faux.Jetons.Secret));
        env.insert(QStringLiteral("LEDRA_ESSAI_ELEMENT"), c.Paiement ? QStringLiteral("paiement") : QStringLiteral("vente"));
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedChannels);
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvoiER.DISABLED_EnfantEnvoieUnElement"),
                                                               QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(enfant.waitForStarted(60000));
        ASSERT_TRUE(TraiterJusquA([&] { return arrivee->load() || enfant.state() == QProcess::NotRunning; }, 300000));
        ASSERT_EQ(enfant.state(), QProcess::Running);
        if (c.Moment != TkMoment::EnRoute) {
            verrou->Debuter();
            *lachee = true;
        }
        enfant.kill();
        ASSERT_TRUE(enfant.waitForFinished(60000));
        EXPECT_EQ(enfant.exitStatus(), QProcess::CrashExit);
        *lachee = true;
        if (verrou->EnTransaction()) verrou->Annuler();
        verrou.reset();

        // The next start.
        OuvrirEntreprise();
        TkBase* base = BaseOuverte();
        ASSERT_NE(base, nullptr) << RefusBase().toStdString();
        const TkReglagesPlateforme reglages = SuperPdp(*base);
        const QStringList incertains = IncertainsER(*base, periode);
        const QString coupes = ERCoupesNonPartis(*base, reglages.NomPlateforme()).join(QLatin1Char(' '));
        // Marked before it left, it is asked about even when it never did.
        EXPECT_EQ(incertains, QStringList{nom});
        EXPECT_TRUE(coupes.contains(nom)) << coupes.toStdString();
        EXPECT_FALSE(enAttente(PreparerEnvoiER(*base, periode)));
        // The user looks at the platform's portal: « Il y est » for what it
        // kept, « Il n'y est pas » otherwise, and the item leaves again.
        if (c.Moment == TkMoment::Tenu) {
            EXPECT_EQ(NoterIncertainsRecusER(*base, reglages, periode), 1);
        } else {
            int notes = -1;
            EnvoyerEtNoterER(*base, reglages, UnElement(PreparerEnvoiER(*base, periode, true), c.Paiement),
                             [&](const TkEnvoiER&, int ANotes) { notes = ANotes; });
            ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }, 120000));
            EXPECT_EQ(notes, 1);
        }
        EXPECT_EQ(tenus->load(), 1);
        EXPECT_TRUE(IncertainsER(*base, periode).isEmpty());
        EXPECT_EQ(ERCoupesNonPartis(*base, reglages.NomPlateforme()), QStringList());
        EXPECT_FALSE(enAttente(PreparerEnvoiER(*base, periode)));
        Faux.Serveur.PoserGarde({});
        FermerEntreprise();
    }
}


// The base copied before a period's send, then put back (accepted as older,
// not accepted yet, on a workstation that never saw it, or a copy kept by
// the program of the schema before, upgraded at the opening): nothing it does
// not record as declared leaves unasked. Each item is asked about once, with
// the cause that holds; « Ils y sont » notes them, and the platform holds
// each item once.
TEST_F(EnvoiOuvert, ABasePutBackFromACopyDeclaresNothingTwice) {
    enum class TkRetour { Acceptee, NonAcceptee, PosteNeuf, SchemaPrecedent };
    const struct {
        const char* Nom;
        TkRetour Retour;
        const char* Cause;
    } cas[] = {
        {"copie acceptée", TkRetour::Acceptee, "la base a été reprise d'une copie"},
        {"copie pas encore acceptée", TkRetour::NonAcceptee, "la base a été reprise d'une copie"},
        {"poste qui ne l'a jamais vue", TkRetour::PosteNeuf, "la base est ouverte pour la première fois sur ce poste"},
        {"copie du schéma précédent, acceptée", TkRetour::SchemaPrecedent, "la base a été reprise d'une copie"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        Faux.Serveur.Oublier();
        TkBase& base = CreerEntreprise();
        const QString chemin = base.Chemin();
        TkMonde m(&base);
        Encaisser(m);
        TkReglagesPlateforme avant = SuperPdp(base);
        EnregistrerReglagesPlateforme(base, avant);
        FermerEntreprise();
        const QString copie = NouveauDossier(QStringLiteral("copie")) + QStringLiteral("/entreprise.sqlite");
        if (c.Retour == TkRetour::SchemaPrecedent) CopierAuSchemaPrecedent(chemin, copie);
        else ASSERT_TRUE(QFile::copy(chemin, copie));

        OuvrirEntreprise();
        const TkEnvoiER plan = PreparerEnvoiER(*BaseOuverte(), m.Periode);
        int notes = -1;
        EnvoyerEtNoterER(*BaseOuverte(), SuperPdp(*BaseOuverte()), plan, [&](const TkEnvoiER&, int ANotes) { notes = ANotes; });
        ASSERT_TRUE(TraiterJusquA([&] { return notes >= 0; }));
        ASSERT_EQ(notes, plan.Nombre());
        const auto declares = [&] {
            return Faux.Serveur.Nombre("POST", "/v1.beta/b2c_transactions") + Faux.Serveur.Nombre("POST", "/v1.beta/b2bint_invoices") +
                   Faux.Serveur.Nombre("POST", "/v1.beta/b2c_payments") + Faux.Serveur.Nombre("POST", "/v1.beta/b2bint_payments");
        };
        ASSERT_EQ(declares(), plan.Nombre());
        FermerEntreprise();

        ASSERT_TRUE(QFile::remove(chemin));
        ASSERT_TRUE(QFile::copy(copie, chemin));
        if (c.Retour == TkRetour::PosteNeuf) ASSERT_TRUE(QFile::remove(FichierReglages()));
        OuvrirEntreprise();
        TkBase* b = BaseOuverte();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->BaseAncienne().isEmpty(), c.Retour == TkRetour::PosteNeuf);
        EXPECT_EQ(b->VersionSchema(), DerniereVersionSchema);
        if (c.Retour == TkRetour::Acceptee || c.Retour == TkRetour::SchemaPrecedent) AccepterBaseAncienne();
        const TkReglagesPlateforme reglages = SuperPdp(*b);
        const TkEnvoiER apres = PreparerEnvoiER(*b, m.Periode);
        EXPECT_EQ(apres.Nombre(), 0);
        EXPECT_EQ(apres.Incertains.size(), plan.Nombre());
        EXPECT_EQ(apres.CauseIncertains, QString::fromUtf8(c.Cause));
        QString cause;
        EXPECT_EQ(IncertainsER(*b, m.Periode, &cause).size(), plan.Nombre());
        EXPECT_EQ(cause, QString::fromUtf8(c.Cause));
        // The user sees them on the portal: nothing leaves, nothing is asked again.
        EXPECT_EQ(NoterIncertainsRecusER(*b, reglages, m.Periode), plan.Nombre());
        EXPECT_TRUE(IncertainsER(*b, m.Periode).isEmpty());
        EXPECT_EQ(PreparerEnvoiER(*b, m.Periode).Nombre(), 0);
        EXPECT_EQ(declares(), plan.Nombre());
        // A sale validated since is new: it leaves without a question.
        if (c.Retour != TkRetour::NonAcceptee)
            EXPECT_FALSE(RepriseDeLaBase(*b).Couvre(QStringLiteral("FACTURES"),
                                                    b->Valeur(QStringLiteral("SELECT MAX(ID) FROM FACTURES")).Entier() + 1));
        FermerEntreprise();
    }
}
