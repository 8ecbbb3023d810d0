// The statuses of the files: kept with an uncertain send until its check
// settles it, and fetched from the platform into the register.
#include "PageEchangesTests.h"

// A rejection (213) or a refusal (210) fetched while the send of its file is
// uncertain, once or four times, on a first send as on a corrected file, is
// kept with that send and placed once the check settles it: never lost. A
// status the user puts on a file with « Trancher le statut relevé… » is its
// state, even when another status of the file bears a later date.
TEST_F(PageEchanges, UnStatutReleveAvantLaVerificationNEstJamaisPerdu) {
    auto maintenant = std::make_shared<QDateTime>(Instant);
    PoserHorloge([maintenant] { return *maintenant; });
    const auto a = [](int AHeure, int AMinute) {
        return QDateTime(Instant.date(), QTime(AHeure, AMinute)).toUTC().toString(Qt::ISODate).toStdString();
    };
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    Faux.TenirFactures();
    // SUPER PDP's events, each given once the cursor is before it.
    auto evenements = std::make_shared<std::vector<std::pair<long long, std::string>>>();
    auto verrou = std::make_shared<std::mutex>();
    Faux.Serveur.Router("GET", Evenements, [evenements, verrou](const TkRequeteRecue& R) {
        const long long apres = std::atoll(R.Parametres()["starting_after_id"].c_str());
        std::lock_guard v(*verrou);
        std::string r = R"({"data":[)";
        for (const auto& [id, json] : *evenements)
            if (id > apres) r += (r.back() == '[' ? "" : ",") + json;
        return TkReponseFausse(200, r + R"(],"has_after":false})");
    });
    Ouvrir();
    int n = 0;
    for (const bool estAfnor : {false, true})
        for (const bool corrige : {false, true})
            for (const int code : {213, 210})
                for (const int releves : {1, 4}) {
                    SCOPED_TRACE(Format(QStringLiteral("%s, %s, %d, %d relève(s)"),
                                        {estAfnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPER PDP"),
                                         corrige ? QStringLiteral("fichier corrigé") : QStringLiteral("premier envoi"), code, releves})
                                     .toStdString());
                    ++n;
                    *maintenant = Instant;
                    if (estAfnor) ReglerAfnor(afnor);
                    else Regler(QStringLiteral("SUPERPDP"));
                    const auto perdre = [&] {
                        if (estAfnor) afnor.PerdreReponse(TkPerte::Erreur500);
                        else Faux.PerdreReponse(TkPerte::Erreur500);
                    };
                    qint64 facture = 0;
                    qint64 flux = Emis(facture);
                    const std::string numero = Numero(facture).toStdString();
                    Page->OuvrirFacture(facture);
                    if (corrige) {
                        ASSERT_FALSE(EnvoyeeEtRejetee(facture, flux).isEmpty());
                        *maintenant = QDateTime(Instant.date(), QTime(12, 0));
                        perdre();
                        flux = ReemettreEnCii(facture);
                        PoserRepondeur({});
                        ASSERT_NE(flux, 0);
                    } else {
                        perdre();
                        Page->Envoyer(flux, QString());
                        Attendre();
                    }
                    ASSERT_TRUE(EnvoiIncertain(Base(), flux));
                    // The platform's status of the file whose answer was lost,
                    // dated after it: SUPER PDP names the file's id, AFNOR the number.
                    QString idEvenement;
                    if (estAfnor) {
                        const std::string lc = "LC-" + std::to_string(n);
                        afnor.PoserFlux({R"({"flowId":")" + lc + R"(","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":")" +
                                         a(12, 30) + "\"}"});
                        afnor.PoserDocument(lc, {200,
                                                 "<CrossDomainAcknowledgementAndResponse><AcknowledgementDocument><ReferenceReferencedDocument>"
                                                 "<IssuerAssignedID>" + numero + "</IssuerAssignedID><ProcessConditionCode>" +
                                                     std::to_string(code) + "</ProcessConditionCode><ProcessCondition>Rejet</ProcessCondition>"
                                                     "</ReferenceReferencedDocument></AcknowledgementDocument></CrossDomainAcknowledgementAndResponse>",
                                                 "application/xml"});
                        idEvenement = QString::fromStdString("AFNOR:" + lc);
                    } else {
                        const long long id = 1000 + n;
                        std::lock_guard v(*verrou);
                        evenements->push_back({id, R"({"id":)" + std::to_string(id) + R"(,"invoice_id":)" +
                                                       std::to_string(Faux.Factures().back().first) + R"(,"status_code":"fr:)" +
                                                       std::to_string(code) + R"(","status_text":"Rejet","created_at":")" + a(12, 30) +
                                                       "\"}"});
                        idEvenement = QString::number(id);
                    }
                    *maintenant = QDateTime(Instant.date(), QTime(13, 0));
                    const auto noteSur = [&](qint64 AFlux) {
                        return Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ? AND ID_FLUX = ?"),
                                             {idEvenement, AFlux})
                            .Entier();
                    };
                    for (int r = 0; r < releves; ++r) {
                        Page->Relever(true);
                        Attendre();
                        // Said when it first comes; fetched again, it is nothing new.
                        EXPECT_EQ(Page->Message(),
                                  r == 0 ? QStringLiteral("1 statut relevé porte sur un envoi à vérifier : il sera rangé sur son fichier "
                                                          "dès que « Vérifier l'envoi » l'aura tranché.")
                                         : QStringLiteral("Relève faite : rien de nouveau."));
                        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {idEvenement}).Entier(), 0);
                    }
                    EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));

                    // The check finds the file and takes its id: the status comes to it.
                    Page->OuvrirFacture(facture);
                    Cliquer("FEnvoyer");
                    Attendre();
                    ASSERT_FALSE(IdPlateforme(flux).isEmpty());
                    // Turned to check as the send was settled: said at once.
                    EXPECT_EQ(Page->Message().contains(QStringLiteral("puis « Trancher le statut relevé… »")), corrige && estAfnor)
                        << Page->Message().toStdString();
                    if (corrige && estAfnor) {
                        // Named by its number when both files existed: the user decides.
                        const QList<TkStatutAVerifier> l = StatutsAVerifier(Base(), flux);
                        ASSERT_EQ(l.size(), 1);
                        EXPECT_EQ(l.first().IdEvenement, idEvenement);
                        // A status of the corrected file dated later does not outrank the user's word.
                        TkEvenementPlateforme recu;
                        recu.Id = QStringLiteral("recu-%1").arg(n);
                        recu.IdFacture = IdPlateforme(flux);
                        recu.Code = QStringLiteral("fr:202");
                        recu.Date = TkDate::DeQDateTime(QDateTime(Instant.date(), QTime(14, 0)));
                        const TkReglagesPlateforme reglages = LireReglagesPlateforme(Base());
                        EXPECT_EQ(EnregistrerEvenements(Base(), {recu}, reglages.DernierEvenement, reglages.VersionLigne), 1);
                        PoserRepondeur([](TkQuestion&) { return true; });  // the corrected file
                        Page->OuvrirFacture(facture);
                        Cliquer("FTrancher");
                        PoserRepondeur({});
                    }
                    EXPECT_EQ(noteSur(flux), 1);
                    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT ETAT_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}).Texte(),
                              QStringLiteral("fr:%1").arg(code));
                    EXPECT_EQ(StatutAuRegistre(facture), LibelleStatut(code));
                    // Fetched again, it is not noted twice.
                    Page->Relever(true);
                    Attendre();
                    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {idEvenement}).Entier(), 1);
                }
}

// The answer lost and the search behind the uploads, a status kept with the
// send names the file the platform holds: the question says so and offers
// it; « Oui » takes it, nothing is sent again, and the status is placed.
TEST_F(PageEchanges, UnStatutGardeQuiNommeLeFichierTenuEstMontreEtAdopte) {
    Faux.TenirFactures();
    Faux.RetarderListe(true);
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    const QString numero = Numero(facture);
    Ouvrir().OuvrirFacture(facture);
    Faux.PerdreReponse(TkPerte::Erreur500);
    Cliquer("FEnvoyer");
    Attendre();
    ASSERT_EQ(Faux.Factures().size(), 1u);
    const QString tenu = QString::number(Faux.Factures().front().first);
    ASSERT_TRUE(EnvoiIncertain(Base(), flux));
    // The same fetch brings a status of another invoice, delivered: each is said.
    qint64 livree = 0;
    NoterEnvoi(Base(), Emis(livree), QStringLiteral("4711"));
    Faux.Serveur.Router("GET", Evenements, [tenu](const TkRequeteRecue&) {
        return TkReponseFausse(200, R"({"data":[{"id":3000,"invoice_id":4711,"status_code":"fr:200","created_at":"2026-06-15T08:40:00Z"},)"
                                    R"({"id":3001,"invoice_id":)" + tenu.toStdString() +
                                        R"(,"status_code":"fr:213","status_text":"Rejetée","created_at":"2026-06-15T08:45:00Z"}],"has_after":false})");
    });
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Page->Message(), QStringLiteral("1 statut nouveau relevé. 1 statut relevé porte sur un envoi à vérifier : il sera rangé sur "
                                              "son fichier dès que « Vérifier l'envoi » l'aura tranché."));
    ASSERT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = '3001'")).Entier(), 0);

    QStringList messages;
    PoserRepondeur([&](TkQuestion& Q) {
        messages << Q.Message;
        return Q.Oui == QStringLiteral("Oui");
    });
    const size_t recus = Recus().size();
    Cliquer("FEnvoyer");
    Attendre();
    PoserRepondeur({});
    ASSERT_EQ(messages.size(), 1);
    const QDateTime releve = QDateTime::fromString(QStringLiteral("2026-06-15T08:45:00Z"), Qt::ISODate).toLocalTime();
    EXPECT_TRUE(messages.first().contains(FormatTraduit(QStringLiteral("un statut relevé le %s à %s nomme le fichier %s"),
                                                        {FormaterDate(TkDate::DeQDate(releve.date())),
                                                         releve.time().toString(QStringLiteral("HH:mm")),
                                                         tenu})))
        << messages.first().toStdString();
    EXPECT_EQ(Recus().size(), recus) << "nothing sent again";
    EXPECT_EQ(IdPlateforme(flux), tenu);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT ID_FLUX FROM STATUTS WHERE ID_EVENEMENT = '3001'")).Entier(), flux);
    EXPECT_EQ(StatutAuRegistre(facture), LibelleStatut(213));
    Faux.RetarderListe(false);
}

// A status kept with an uncertain send names a file that the check does not
// take (it finds the invoice's own under another id): it is not dropped but
// shown to check on the invoice, said when the send is settled, and the user
// notes it on the file or sets it aside.
TEST_F(PageEchanges, UnStatutGardeQuAucunFichierNeTientResteAVerifier) {
    Faux.TenirFactures();
    Ouvrir();
    for (const bool ceFichier : {true, false}) {
        SCOPED_TRACE(ceFichier ? "noté sur le fichier" : "écarté");
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Page->OuvrirFacture(facture);
        Faux.PerdreReponse(TkPerte::Erreur500);
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_TRUE(EnvoiIncertain(Base(), flux));
        const std::string evenement = ceFichier ? "3101" : "3102";
        Faux.Serveur.Router("GET", Evenements, [evenement](const TkRequeteRecue&) {
            return TkReponseFausse(200, R"({"data":[{"id":)" + evenement +
                                            R"(,"invoice_id":9999,"status_code":"fr:213","status_text":"Rejetée","created_at":"2026-06-15T08:45:00Z"}],"has_after":false})");
        });
        Page->Relever(true);
        Attendre();
        // The check finds the invoice's own file and takes it.
        Page->OuvrirFacture(facture);
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_FALSE(IdPlateforme(flux).isEmpty());
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_TRUE(Page->Message().contains(QStringLiteral("pour un fichier qu'elle détenait pendant que l'envoi de celui-ci était à "
                                                            "vérifier")))
            << Page->Message().toStdString();
        EXPECT_EQ(StatutAuRegistre(facture),
                  QStringLiteral("À vérifier : %1 du %2").arg(LibelleStatut(213), FormaterDate(TkDate::DeQDate(Instant.date()))));
        QString titre;
        PoserRepondeur([&](TkQuestion& Q) {
            titre = Q.Titre;
            return ceFichier;
        });
        Page->OuvrirFacture(facture);
        Cliquer("FTrancher");
        PoserRepondeur({});
        EXPECT_EQ(titre, QStringLiteral("Ce statut est-il celui de ce fichier ?"));
        EXPECT_TRUE(W("FTrancher")->isHidden());
        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ? AND ID_FLUX = ?"),
                                {QString::fromStdString(evenement), flux})
                      .Entier(),
                  ceFichier ? 1 : 0);
        EXPECT_EQ(StatutAuRegistre(facture), ceFichier ? LibelleStatut(213) : QStringLiteral("Remise"));
        // Fetched again, it does not come back.
        Page->Relever(true);
        Attendre();
        EXPECT_EQ(Page->Message(), QStringLiteral("Relève faite : rien de nouveau."));
    }
}

// ---------------------------------------------------------------- status fetch

TEST_F(PageEchanges, LaReleveRangeLesStatutsUneFoisEtLeRegistreLesMontre) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    Faux.Serveur.Repondre(
        "GET", Evenements,
        {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:205","created_at":"2026-06-10T09:30:00Z"},)"
              R"({"id":42,"invoice_id":4711,"status_code":"fr:212","created_at":"2026-06-12T10:00:00Z",)"
              R"("details":[{"reported_data":[{"type_code":"MEN","amount":"50.00","value_percent":"20"}]}]}],"has_after":false})"});
    const QString plateforme = QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE SOURCE = 'PLATEFORME'");
    Ouvrir();
    Page->Relever(true);
    EXPECT_EQ(Page->Message(), QStringLiteral("Relève des statuts chez SUPER PDP…"));
    EXPECT_EQ(W("FReleverRegistre")->Texte(), QStringLiteral("Relève en cours…"));
    // A fetch asked while one runs is ignored.
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Nombre("GET", Evenements), 1);
    EXPECT_EQ(Compter(plateforme), 2);
    EXPECT_EQ(Page->Message(), QStringLiteral("2 statuts nouveaux relevés."));
    EXPECT_EQ(Page->DerniereReleve(), QStringLiteral("statuts relevés à 10:30"));
    EXPECT_FALSE(Page->ReleveEchouee());
    auto* registre = W<TkListe>("FRegistre");
    ASSERT_EQ(registre->Nombre(), 1);
    EXPECT_EQ(registre->Rangee(0).Cellules.value(7), QStringLiteral("Encaissée en partie"));
    EXPECT_EQ(registre->Rangee(0).Couleurs.value(7), CouleurSucces);

    // The sample answer brings the same events again: nothing more is stored.
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Compter(plateforme), 2);
    EXPECT_EQ(Page->Message(), QStringLiteral("Relève faite : rien de nouveau."));
    Page->Signaler(QString(), false);
    Page->Relever(false);
    Attendre();
    EXPECT_EQ(Page->Message(), QString());
}

TEST_F(PageEchanges, UneReleveEnEchecLeDitEnRouge) {
    const struct {
        const char* Nom;
        bool Manuelle;
    } cas[] = {{"manuelle", true}, {"silencieuse", false}};
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        Page->Signaler(QString(), false);
        Faux.Panne("GET", Evenements, TkPanne::Erreur500);
        Page->Relever(c.Manuelle);
        Attendre();
        EXPECT_EQ(Page->DerniereReleve(), QStringLiteral("relève en échec à 10:30"));
        EXPECT_TRUE(Page->ReleveEchouee());
        EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("Relève des statuts en échec : ")));
        if (c.Manuelle) {
            EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("La relève des statuts n'a pas pu se faire : "))) << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur());
        } else {
            EXPECT_EQ(Page->Message(), QString());
            // The header's fetch line, between the last button and "Relever les statuts", in red.
            QCoreApplication::processEvents();
            const QImage image = Page->grab().toImage();
            const qreal r = image.devicePixelRatio();
            const QRect zone(QPoint(int((W("FNouvelAcompte")->geometry().right() + 1) * r), int(W("FReleverRegistre")->geometry().top() * r)),
                             QPoint(int(W("FReleverRegistre")->geometry().left() * r) - 1, int(W("FReleverRegistre")->geometry().bottom() * r)));
            bool rouge = false;
            for (int y = zone.top(); y <= zone.bottom() && !rouge; ++y)
                for (int x = zone.left(); x <= zone.right() && !rouge; ++x)
                    rouge = CouleursProches(image.pixelColor(x, y), CouleurErreur, 12);
            EXPECT_TRUE(rouge);
        }
    }
}

// The events fetched while the company changed, or while its settings were
// saved, are not stored and leave the cursor where it was.
TEST_F(PageEchanges, UneReleveNeRangeRienSiLEntrepriseOuSesReglagesOntChange) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    const int premiere = NumerosEntreprises().first();
    const auto porte = Retenir(
        "GET", Evenements,
        {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:205","created_at":"2026-06-10T09:30:00Z"}],"has_after":false})"});
    const struct {
        const char* Nom;
        bool AutreEntreprise;
    } cas[] = {{"autre entreprise", true}, {"réglages enregistrés", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        *porte = false;
        Ouvrir();
        Page->Relever(true);
        ASSERT_TRUE(Page->ReleveEnCours());
        if (c.AutreEntreprise) {
            // Another company whose sent file the platform knows by the same
            // id, its settings at the same row version.
            NouvelleEntreprise();
            qint64 autre = 0;
            NoterEnvoi(Base(), Emis(autre), QStringLiteral("4711"));
        } else {
            TkReglagesPlateforme r = LireReglagesPlateforme(Base());
            EnregistrerReglagesPlateforme(Base(), r);
        }
        const qint64 repere = LireReglagesPlateforme(Base()).DernierEvenement;
        *porte = true;
        Attendre();
        EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM STATUTS")), 0);
        EXPECT_EQ(LireReglagesPlateforme(Base()).DernierEvenement, repere);
        if (c.AutreEntreprise) {
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(premiere));
            OuvrirEntreprise();
            EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM STATUTS")), 0);
            EXPECT_EQ(LireReglagesPlateforme(Base()).DernierEvenement, 0);
        }
        Page.reset();
    }
}

TEST_F(PageEchanges, AuDepotALaMainLaReleveDitQueLesStatutsSeNotentALaMain) {
    Regler(QStringLiteral("MANUEL"));
    Ouvrir().Relever(true);
    EXPECT_EQ(Page->Message(), QStringLiteral("Dépôt à la main : les statuts se notent à la main, sur chaque facture."));
    EXPECT_FALSE(Page->ReleveEnCours());
    EXPECT_TRUE(Faux.Appels().empty());
}
