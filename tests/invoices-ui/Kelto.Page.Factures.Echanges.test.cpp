// The invoices page's sends to the platform: the issued file remitted once or
// said not to have left, sends that wait their turn and what is said of them,
// also across a change of company, and the control of a draft.
#include "PageEchangesTests.h"

// ---------------------------------------------------------------- send

TEST_F(PageEchanges, LEnvoiRemetLeFichierUneFoisOuDitQuIlNEstPasParti) {
    Faux.TenirFactures();
    const struct {
        const char* Nom;
        int Panne;  // 0 none, 404, 500, or -1 for an answer later than the time-out
    } cas[] = {{"remise", 0}, {"refus 404", 404}, {"erreur 500", 500}, {"sans réponse", -1}};
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Page->OuvrirFacture(facture);
        ASSERT_FALSE(W("FEnvoyer")->isHidden());
        const int releves = Nombre("GET", Evenements);
        const size_t recus = Recus().size();
        if (c.Panne == 404) Faux.Panne("POST", Factures, TkPanne::Introuvable404);
        if (c.Panne == 500) Faux.Panne("POST", Factures, TkPanne::Erreur500);
        if (c.Panne < 0) Faux.PerdreReponse(TkPerte::Silence);

        if (c.Panne == 0) {
            // As the issue hands it over, with its prefix.
            Page->Envoyer(flux, FormatTraduit(QStringLiteral("Émise : %s."), {numero}));
        } else {
            Cliquer("FEnvoyer");
        }
        EXPECT_TRUE(Page->EnvoiEnCours());
        Attendre();

        const std::vector<QByteArray> fichiers = Recus();
        QString nom;
        if (c.Panne == 0) {
            ASSERT_EQ(fichiers.size(), recus + 1);
            EXPECT_EQ(fichiers.back(), LireFichierEmis(Base(), flux, nom));
            EXPECT_FALSE(IdPlateforme(flux).isEmpty());
            EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("Émise : %s. La facture %s est remise à SUPER PDP : ses statuts "
                                                                    "reviennent à la relève."),
                                                     {numero, numero}));
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_GT(Nombre("GET", Evenements), releves) << "a silent fetch follows";
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
        } else if (c.Panne == 404) {
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->Message().startsWith(Format(QStringLiteral("La facture %s n'est pas remise à SUPER PDP ("), {numero})))
                << Page->Message().toStdString();
            EXPECT_TRUE(Page->Message().endsWith(QStringLiteral(") : « Envoyer à SUPER PDP » la remettra.")));
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(Nombre("GET", Evenements), releves);
            EXPECT_FALSE(W("FEnvoyer")->isHidden());
            EXPECT_TRUE(W("FEnvoyer")->isEnabled());
            EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoyer à SUPER PDP"));
            EXPECT_TRUE(JournalDuJour().contains(Format(QStringLiteral("Facture %s non remise : "), {numero})));
        } else {
            // The platform may hold it: nothing says it is not there, nor
            // that a plain send will deliver it.
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("La réponse de SUPER PDP à l'envoi de la facture "))) << Page->Message().toStdString();
            EXPECT_TRUE(Page->Message().contains(QStringLiteral("le prochain envoi lui demandera d'abord si elle le détient")));
            for (const char* faux : {"n'est pas remise", "la remettra"}) EXPECT_FALSE(Page->Message().contains(QString::fromUtf8(faux)));
            EXPECT_TRUE(W("FEnvoyer")->isEnabled());
            EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
            EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(QStringLiteral("Son envoi à SUPER PDP est incertain")));
            // The check asks the platform first: the file leaves again only
            // when it holds nothing (the 500 kept nothing, the silence did).
            // Its search showing nothing, the user is asked, and says so.
            QStringList questions;
            PoserRepondeur([&](TkQuestion& Q) {
                questions << Q.Titre;
                return true;
            });
            Cliquer("FEnvoyer");
            Attendre();
            PoserRepondeur({});
            EXPECT_EQ(questions, c.Panne < 0 ? QStringList() : QStringList{Format(QStringLiteral("SUPER PDP détient-elle la facture %s ?"), {numero})});
            EXPECT_EQ(Recus().size(), recus + 2 - (c.Panne < 0 ? 1 : 0));
            EXPECT_EQ(Tenus(numero.toStdString()), 1);
            EXPECT_EQ(IdPlateforme(flux), QString::number(Faux.Factures().back().first));
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
        }
    }
}

TEST_F(PageEchanges, UnSecondEnvoiPendantLePremierNePartPas) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    Ouvrir().OuvrirFacture(facture);
    Retarder(800);
    Cliquer("FEnvoyer");
    ASSERT_TRUE(Page->EnvoiEnCours());
    // The button says so and refuses the click; the issue's own call is refused too.
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoi en cours…"));
    EXPECT_FALSE(W("FEnvoyer")->isEnabled());
    QTest::mouseClick(W("FEnvoyer"), Qt::LeftButton);
    Page->Envoyer(flux, QStringLiteral("Émise : F."));
    Attendre();
    EXPECT_EQ(Nombre("POST", Factures), 1);
    EXPECT_EQ(IdPlateforme(flux), QStringLiteral("4711"));
}

// What the platform holds is noted whatever became of the page; with another
// company open, or a base that refuses the write, the flow is made uncertain
// (in its base, or on the workstation until its company opens again), so that
// the next send asks the platform and adopts its id: the platform receives
// the file once.
TEST_F(PageEchanges, UnFichierRemisEstNoteOuRepriseSansSecondEnvoi) {
    enum Sorte { PageDetruite, AutreEntreprise, NotePanne };
    const struct {
        const char* Nom;
        Sorte Quoi;
    } cas[] = {{"page détruite", PageDetruite}, {"autre entreprise", AutreEntreprise}, {"note en panne", NotePanne}};
    const int premiere = NumerosEntreprises().first();
    Faux.TenirFactures();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Ouvrir().OuvrirFacture(facture);
        if (c.Quoi == NotePanne)
            Base().Executer(QStringLiteral("CREATE TEMP TRIGGER NOTE_EN_PANNE BEFORE UPDATE OF ID_PLATEFORME ON FLUX "
                                           "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        Faux.RetarderDepots(c.Quoi == NotePanne ? 0 : 600);
        Cliquer("FEnvoyer");
        ASSERT_TRUE(Page->EnvoiEnCours());
        if (c.Quoi == PageDetruite) Page.reset();
        const QString entreprise = LireEntreprise(Base()).RaisonSociale;
        if (c.Quoi == AutreEntreprise) CompleterEntrepriseExemple(CreerEntreprise());
        Attendre();
        ASSERT_FALSE(Faux.Factures().empty());
        const QString id = QString::number(Faux.Factures().back().first);

        const QString journal = JournalDuJour();
        const QString garde = Format(QStringLiteral("Fichier émis %d (facture %s) remis à la plateforme sous l'identifiant %s, non noté"),
                                     {flux, numero, id});
        if (c.Quoi == PageDetruite) {
            EXPECT_EQ(IdPlateforme(flux), id);
            continue;
        }
        EXPECT_TRUE(journal.contains(garde)) << journal.toStdString();
        if (Page) {
            EXPECT_TRUE(Page->MessageErreur());
            // Said in another company, it names its own.
            const QString sujet = c.Quoi == AutreEntreprise ? Format(QStringLiteral("Entreprise « %s » : la facture"), {entreprise})
                                                            : QStringLiteral("La facture");
            EXPECT_TRUE(Page->Message().startsWith(Format(QStringLiteral("%s %s est remise à SUPER PDP (identifiant %s)"), {sujet, numero, id})))
                << Page->Message().toStdString();
            EXPECT_TRUE(Page->Message().contains(QStringLiteral("Le prochain envoi demandera d'abord à SUPER PDP si elle la détient")));
            EXPECT_FALSE(Page->Message().contains(QStringLiteral("la remettra")));
        }
        if (c.Quoi == AutreEntreprise) {
            EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID_PLATEFORME IS NOT NULL")), 0);
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(premiere));
            OuvrirEntreprise();
            Page->Activer();
            Page->OuvrirFacture(facture);
        } else {
            Base().Executer(QStringLiteral("DROP TRIGGER temp.NOTE_EN_PANNE"));
        }
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        EXPECT_TRUE(EnvoiIncertain(Base(), flux));
        // The editor says so, and its button does not promise a plain send.
        EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
        EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(QStringLiteral("Son envoi à SUPER PDP est incertain")));
        const size_t recus = Recus().size();
        Cliquer("FEnvoyer");
        Attendre();
        EXPECT_EQ(Recus().size(), recus) << "asked, not sent again";
        EXPECT_EQ(IdPlateforme(flux), id);
        EXPECT_EQ(Tenus(numero.toStdString()), 1);
        EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
        Page.reset();
    }
}

// "Émettre et envoyer…" while another invoice is being sent: the new one
// waits its turn, says so, and leaves once the first is over.
TEST_F(PageEchanges, UneFactureEmisePendantUnEnvoiPartASonTour) {
    qint64 premiere = 0;
    const qint64 fluxA = Emis(premiere);
    TkFactureSaisie b = Brouillon();
    const qint64 seconde = EnregistrerFacture(Base(), b);
    TkReponseFausse lente(201, R"({"id":4711})");
    lente.DelaiMs = 600;
    Faux.Serveur.Repondre("POST", Factures, lente);
    Faux.Serveur.Repondre("POST", Factures, {201, R"({"id":4712})"});
    // The silent fetches after each send find nothing to say.
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    Ouvrir().OuvrirFacture(premiere);
    Cliquer("FEnvoyer");
    ASSERT_TRUE(Page->EnvoiEnCours());

    Page->OuvrirFacture(seconde);
    PoserRepondeur([](TkQuestion& Q) {
        if (Q.Sorte == TkSorteQuestion::sqChoisirOptionEtSaisir) {
            Q.Valeurs = {QStringLiteral("120")};
            Q.Choix = 1;  // CII
        }
        return true;
    });
    Cliquer("FEmettre");
    ASSERT_EQ(ListerFlux(Base(), seconde).size(), 1);
    const qint64 fluxB = ListerFlux(Base(), seconde).first().Id;
    const QString numeroB = Numero(seconde);
    EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("Émise : %s. L'envoi de la facture %s à SUPER PDP attend la fin de l'envoi "
                                                            "en cours, puis part."),
                                             {numeroB, numeroB}));
    EXPECT_EQ(Page->EnvoisAttendus(), 1);
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoi en attente…"));
    EXPECT_FALSE(W("FEnvoyer")->isEnabled());
    // Asked again while it waits, it is not sent twice.
    Page->Envoyer(fluxB, QString());
    EXPECT_EQ(Page->EnvoisAttendus(), 1);

    Attendre();
    EXPECT_EQ(Nombre("POST", Factures), 2);
    EXPECT_EQ(IdPlateforme(fluxA), QStringLiteral("4711"));
    EXPECT_EQ(IdPlateforme(fluxB), QStringLiteral("4712"));
    EXPECT_EQ(Page->EnvoisAttendus(), 0);
    EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("Émise : %s. La facture %s est remise à SUPER PDP : ses statuts reviennent "
                                                            "à la relève."),
                                             {numeroB, numeroB}));
    EXPECT_TRUE(W("FEnvoyer")->isHidden());
}

// What a send says, one sentence per fact and each naming its invoice: alone,
// as the next send starts behind a failed one (the failure stays in front, as
// an error), and when another company opened before the answer came.
TEST_F(PageEchanges, LesMessagesDesEnvoisDisentChaqueFaitUneFois) {
    enum Sorte { Seule, DerriereUnEchec, AutreEntreprise, PerdueAutreEntreprise };
    // {A} and {B} are the invoices' numbers, {ID} the platform's identifier
    // of A, {E} the name of their company, "…" the platform's own words.
    const struct {
        const char* Nom;
        Sorte Quoi;
        const char* EnCours;  // while B's send runs
        const char* Fin;
    } cas[] = {
        {"remise", Seule, nullptr, "La facture {A} est remise à SUPER PDP : ses statuts reviennent à la relève."},
        {"derrière un échec", DerriereUnEchec,
         "La facture {A} n'est pas remise à SUPER PDP (…) : « Envoyer à SUPER PDP » la remettra. Envoi de la facture {B} à "
         "SUPER PDP…",
         "La facture {A} n'est pas remise à SUPER PDP (…) : « Envoyer à SUPER PDP » la remettra. La facture {B} est remise à "
         "SUPER PDP : ses statuts reviennent à la relève."},
        {"remise, une autre entreprise ouverte", AutreEntreprise, nullptr,
         "Entreprise « {E} » : la facture {A} est remise à SUPER PDP (identifiant {ID}), mais son envoi n'a pas pu être noté : son "
         "entreprise n'est plus ouverte. Le prochain envoi demandera d'abord à SUPER PDP si elle la détient et reprendra son "
         "identifiant, sans la remettre une seconde fois."},
        {"réponse perdue, une autre entreprise ouverte", PerdueAutreEntreprise, nullptr,
         "Entreprise « {E} » : la réponse de SUPER PDP à l'envoi de la facture {A} s'est perdue : la plateforme a peut-être reçu "
         "le fichier. L'envoi est noté incertain ; le prochain envoi lui demandera d'abord si elle le détient (…)"},
    };
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        NouvelleEntreprise();
        qint64 factureA = 0, factureB = 0;
        Emis(factureA);
        const qint64 fluxB = Emis(factureB);
        const QString a = Numero(factureA), b = Numero(factureB);
        Ouvrir().OuvrirFacture(factureA);
        Faux.RetarderDepots(c.Quoi == Seule ? 0 : 400);
        if (c.Quoi == DerriereUnEchec) Faux.Panne("POST", Factures, TkPanne::Introuvable404);
        if (c.Quoi == PerdueAutreEntreprise) Faux.PerdreReponse(TkPerte::Silence);
        Cliquer("FEnvoyer");
        ASSERT_TRUE(Page->EnvoiEnCours());
        if (c.Quoi == DerriereUnEchec) Page->Envoyer(fluxB, QString());
        const QString entreprise = LireEntreprise(Base()).RaisonSociale;
        if (c.Quoi == AutreEntreprise || c.Quoi == PerdueAutreEntreprise) CompleterEntrepriseExemple(CreerEntreprise());
        const auto motif = [&](const char* ATexte) {
            QString m = QRegularExpression::escape(QString::fromUtf8(ATexte));
            m.replace(QStringLiteral("\\{E\\}"), QRegularExpression::escape(entreprise))
                .replace(QStringLiteral("\\{A\\}"), QRegularExpression::escape(a))
                .replace(QStringLiteral("\\{B\\}"), QRegularExpression::escape(b));
            if (!Faux.Factures().empty()) m.replace(QStringLiteral("\\{ID\\}"), QString::number(Faux.Factures().back().first));
            return QRegularExpression(QStringLiteral("^") + m.replace(QStringLiteral("\\…"), QStringLiteral(".+")) + u'$');
        };
        if (c.EnCours) {
            ASSERT_TRUE(TraiterJusquA([&] { return Page->Message().contains(QStringLiteral("Envoi de la facture ") + b); }));
            EXPECT_TRUE(motif(c.EnCours).match(Page->Message()).hasMatch()) << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur()) << "the failure before it is still an error";
        }
        Attendre();
        EXPECT_TRUE(motif(c.Fin).match(Page->Message()).hasMatch()) << Page->Message().toStdString();
        EXPECT_EQ(Page->MessageErreur(), c.Quoi != Seule);
        Page.reset();
        Faux.RetarderDepots(0);
    }
}

// A send waiting its turn when another company opens does not leave. Back in
// its company, the message line, the invoice's row and its editor say so;
// "Envoyer à" sends it then, and nothing more is said of it.
TEST_F(PageEchanges, UnEnvoiEnAttenteArreteParUnChangementDEntrepriseSeDitAuRetour) {
    const int premiere = NumerosEntreprises().first();
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    qint64 factureA = 0, factureB = 0;
    const qint64 fluxA = Emis(factureA);
    const qint64 fluxB = Emis(factureB);
    const QString b = Numero(factureB);
    Faux.RetarderDepots(400);
    Ouvrir().OuvrirFacture(factureA);
    Cliquer("FEnvoyer");
    Page->Envoyer(fluxB, QString());
    ASSERT_EQ(Page->EnvoisAttendus(), 1);
    CompleterEntrepriseExemple(CreerEntreprise());
    Attendre();
    Faux.RetarderDepots(0);
    EXPECT_EQ(Nombre("POST", Factures), 1) << "the one waiting never left";
    EXPECT_EQ(Page->EnvoisAttendus(), 0);

    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(premiere));
    OuvrirEntreprise();
    Page->Activer();
    EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("L'envoi de la facture %s à SUPER PDP n'est pas parti : une autre entreprise "
                                                            "a été ouverte avant son tour. « Envoyer à SUPER PDP », dans la facture, "
                                                            "la remet."),
                                             {b}));
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(W<TkAvis>("FAvisRegistre")->isVisible());
    // Each row as its editor says it: A may be at the platform, B did not leave.
    auto* registre = W<TkListe>("FRegistre");
    const auto statut = [&](qint64 AFacture) {
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == AFacture) return registre->Rangee(i);
        return TkRangee();
    };
    EXPECT_EQ(statut(factureA).Cellules.value(7), QStringLiteral("Envoi à vérifier"));
    EXPECT_EQ(statut(factureB).Cellules.value(7), QStringLiteral("Envoi non parti"));
    EXPECT_EQ(statut(factureB).Couleurs.value(7), CouleurErreur);
    Page->OuvrirFacture(factureA);
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Vérifier l'envoi à SUPER PDP"));
    Page->OuvrirFacture(factureB);
    EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(QStringLiteral("Son envoi à SUPER PDP n'est pas parti")))
        << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
    EXPECT_EQ(W("FEnvoyer")->Texte(), QStringLiteral("Envoyer à SUPER PDP"));

    Cliquer("FEnvoyer");
    Attendre();
    EXPECT_FALSE(IdPlateforme(fluxB).isEmpty());
    EXPECT_TRUE(IdPlateforme(fluxA).isEmpty()) << "A waits for its check";
    Page->MontrerRegistre();
    EXPECT_EQ(statut(factureB).Cellules.value(7), QStringLiteral("Remise"));
    EXPECT_TRUE(EnvoisAbandonnes(Base().Chemin()).isEmpty());
}

// A send waiting its turn while the user visits another company: back in its
// company before its turn, it leaves; still away, it does not, and what is
// said there of the send under way names the company it belongs to, whose
// numbers the company open may use too.
TEST_F(PageEchanges, UnEnvoiEnAttentePendantUneVisiteAilleursPartOuSeDit) {
    const struct {
        const char* Nom;
        bool Retour;  // back in its company before the first send ends
    } cas[] = {{"revenue avant son tour", true}, {"encore ailleurs à son tour", false}};
    Faux.TenirFactures();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        NouvelleEntreprise();
        const int sienne = NumerosEntreprises().last();
        TkEntreprise e = LireEntreprise(Base());
        e.RaisonSociale = QStringLiteral("Menuiserie Arnaud");
        EnregistrerEntreprise(Base(), e);
        qint64 factureA = 0, factureB = 0;
        const qint64 fluxA = Emis(factureA);
        const qint64 fluxB = Emis(factureB);
        const QString a = Numero(factureA);
        const int envois = Nombre("POST", Factures);
        // Roomy: the visit to the other company ends well before the answer.
        Faux.RetarderDepots(1500);
        if (!c.Retour) {
            TkReponseFausse refus(404, "");
            refus.DelaiMs = 1500;
            Faux.Serveur.Repondre("POST", Factures, refus);
        }
        Ouvrir().OuvrirFacture(factureA);
        Cliquer("FEnvoyer");
        Page->Envoyer(fluxB, QString());
        ASSERT_EQ(Page->EnvoisAttendus(), 1);
        CompleterEntrepriseExemple(CreerEntreprise());
        Page->Activer();
        if (c.Retour) {
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(sienne));
            OuvrirEntreprise();
            Page->Activer();
        }
        Attendre();
        Faux.RetarderDepots(0);
        if (c.Retour) {
            EXPECT_EQ(Nombre("POST", Factures), envois + 2);
            EXPECT_FALSE(IdPlateforme(fluxA).isEmpty());
            EXPECT_FALSE(IdPlateforme(fluxB).isEmpty());
            EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
            EXPECT_TRUE(EnvoisAbandonnes(Base().Chemin()).isEmpty());
        } else {
            EXPECT_EQ(Nombre("POST", Factures), envois + 1) << "the one waiting never left";
            EXPECT_TRUE(Page->Message().startsWith(
                Format(QStringLiteral("Entreprise « Menuiserie Arnaud » : la facture %s n'est pas remise à SUPER PDP ("), {a})))
                << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur());
        }
        Page.reset();
    }
}

// ---------------------------------------------------------------- control at the platform

TEST_F(PageEchanges, LeControleChezLaPlateformeMontreSonVerdict) {
    TkFactureSaisie f = Brouillon();
    const qint64 id = EnregistrerFacture(Base(), f);
    const struct {
        const char* Nom;
        bool Valide;
    } cas[] = {{"acceptée", true}, {"règles en échec", false}};
    Ouvrir().OuvrirFacture(id);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The sample answer reports failures.
        if (c.Valide) Faux.Serveur.Repondre("POST", Rapports, {200, R"({"data":[{"is_valid":true}]})"});
        Cliquer("FControlerPdp");
        EXPECT_EQ(Page->Message(), QStringLiteral("Contrôle chez SUPER PDP…"));
        Attendre();
        auto* avis = W<TkAvis>("FAvis");
        EXPECT_FALSE(avis->isHidden());
        if (c.Valide) {
            EXPECT_EQ(avis->Genre(), TkGenreAvis::avSucces);
            EXPECT_EQ(avis->Titre(), QStringLiteral("SUPER PDP accepte la facture"));
            EXPECT_EQ(avis->Lignes(), QStringList{QStringLiteral("Aucune règle en échec : elle peut partir.")});
            EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée chez SUPER PDP : rien ne bloque."));
            EXPECT_FALSE(Page->MessageErreur());
        } else {
            EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
            EXPECT_EQ(avis->Titre(), QStringLiteral("Les règles en échec chez SUPER PDP"));
            ASSERT_FALSE(avis->Lignes().isEmpty());
            EXPECT_TRUE(avis->Lignes().join(QLatin1Char('|')).contains(QStringLiteral("BR-FR-12"))) << avis->Lignes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Page->Message(), Format(QStringLiteral("Contrôlée chez SUPER PDP : %d règles en échec."),
                                              {static_cast<int>(avis->Lignes().size())}));
            EXPECT_TRUE(Page->MessageErreur());
        }
    }
    // An edit withdraws the platform's verdict on the draft as it stood, from the notice and from the message line.
    ::Taper(Page->Lignes()[0]->Quantite, QStringLiteral("2"));
    EXPECT_TRUE(W<TkAvis>("FAvis")->isHidden());
    EXPECT_EQ(Page->Message(), QString());
    // The draft's CII went to the platform, and nothing was sent for good.
    ASSERT_EQ(Nombre("POST", Rapports), 2);
    EXPECT_EQ(Nombre("POST", Factures), 0);
    EXPECT_FALSE(Page->Facture().EstValidee());
}

TEST_F(PageEchanges, UnePlateformeQuiNeControlePasNeFaitRien) {
    TkFactureSaisie f = Brouillon();
    const qint64 id = EnregistrerFacture(Base(), f);
    Regler(QStringLiteral("AFNOR"));
    Ouvrir().OuvrirFacture(id);
    EXPECT_TRUE(W("FControlerPdp")->isHidden());
    Page->Signaler(QStringLiteral("avant"), false);
    Page->SurControlerPdp();
    EXPECT_FALSE(Page->ControleEnCours());
    EXPECT_EQ(Page->Message(), QStringLiteral("avant"));
    EXPECT_TRUE(Faux.Appels().empty());
}
