// A number the platform already holds a file under: a corrected invoice's
// file, a platform that refuses a second file, and another base's invoice of
// the same number; none takes a file that is not its own.
#include "PageEchangesTests.h"

// A corrected invoice keeps its number, so the platform holds the rejected
// file under the reference the corrected one is sent with: the corrected file
// ends with its own identifier, or shows as not delivered, and never takes
// the rejected file's. What the platform says of each file it holds (the
// AFNOR platform its fingerprint, SUPER PDP's list its date, totals and
// buyer) tells the corrected file's own once the rejected one is set apart.
TEST_F(PageEchanges, UneFactureCorrigeeNePrendJamaisLIdentifiantDuFichierRejete) {
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const std::string depotAfnor = "/afnor-flow/v1/flows";
    // The answer to the corrected file's upload; a lost one is then checked.
    enum class TkReponse { Claire, PerdueSansDepot, PerdueApresDepot, IdentifiantDuRejete };
    const struct {
        const char* Nom;
        bool Afnor;
        bool RefuseDoublons;
        TkReponse Reponse;
        bool Remise;        // under its own identifier; else shown not delivered
    } cas[] = {
        {"SUPER PDP, 500 sans dépôt", false, false, TkReponse::PerdueSansDepot, true},
        {"SUPER PDP, 500 après dépôt", false, false, TkReponse::PerdueApresDepot, true},
        {"SUPER PDP refusant les doublons, 500 sans dépôt", false, true, TkReponse::PerdueSansDepot, false},
        {"SUPER PDP refusant les doublons", false, true, TkReponse::Claire, false},
        {"SUPER PDP rendant l'identifiant qu'il tient", false, false, TkReponse::IdentifiantDuRejete, false},
        {"AFNOR, 500 sans dépôt", true, false, TkReponse::PerdueSansDepot, true},
        {"AFNOR, 500 après dépôt", true, false, TkReponse::PerdueApresDepot, true},
        {"AFNOR refusant les doublons, 500 sans dépôt", true, true, TkReponse::PerdueSansDepot, false},
        {"AFNOR refusant les doublons", true, true, TkReponse::Claire, false},
        {"AFNOR rendant l'identifiant qu'elle tient", true, false, TkReponse::IdentifiantDuRejete, false},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Afnor) {
            ReglerAfnor(afnor);
            afnor.RefuserDoublons(c.RefuseDoublons);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
            Faux.TenirFactures(c.RefuseDoublons);
        }
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        // The first file, delivered, then rejected by the platform.
        qint64 facture = 0;
        const qint64 rejete = Emis(facture);
        const QString numero = Numero(facture);
        const QString idRejete = EnvoyeeEtRejetee(facture, rejete);
        ASSERT_FALSE(idRejete.isEmpty());

        // Corrected (the client's address the platform could not reach) and
        // issued again under the same number: it leaves at once.
        if (c.Reponse == TkReponse::PerdueSansDepot) {
            if (c.Afnor) afnor.Serveur.Repondre("POST", depotAfnor, {500, R"({"message":"Panne interne"})"});
            else Faux.Panne("POST", Factures, TkPanne::Erreur500);
        } else if (c.Reponse == TkReponse::PerdueApresDepot) {
            if (c.Afnor) afnor.PerdreReponse(TkPerte::Erreur500);
            else Faux.PerdreReponse(TkPerte::Erreur500);
        } else if (c.Reponse == TkReponse::IdentifiantDuRejete) {
            if (c.Afnor) afnor.Serveur.Repondre("POST", depotAfnor, {202, R"({"flowId":")" + idRejete.toStdString() + "\"}"});
            else Faux.Serveur.Repondre("POST", Factures, {201, R"({"id":)" + idRejete.toStdString() + "}"});
        }
        const qint64 corrige = ReemettreEnCii(facture);
        ASSERT_NE(corrige, 0);
        EXPECT_EQ(ListerFlux(Base(), facture).last().NumeroFacture, numero);
        if (c.Reponse == TkReponse::PerdueSansDepot || c.Reponse == TkReponse::PerdueApresDepot) {
            EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
            Cliquer("FEnvoyer");
            Attendre();
        }

        const QString id = IdPlateforme(corrige);
        EXPECT_NE(id, idRejete);
        QString fichier;
        const QByteArray octets = LireFichierEmis(Base(), corrige, fichier);
        // What the platform holds of the corrected file: its identifiers.
        QStringList tenus;
        if (c.Afnor) {
            const std::vector<TkPartieRecue> deposes = afnor.Deposes();
            for (std::size_t i = 0; i < deposes.size(); ++i)
                if (QByteArray::fromStdString(deposes[i].Contenu) == octets) tenus << QStringLiteral("flux-%1").arg(i + 1);
        } else {
            for (const auto& [tenu, externe] : Faux.Factures())
                if (QByteArray::fromStdString(Faux.Fichier(tenu)) == octets) tenus << QString::number(tenu);
        }
        const QList<TkFactureResume> registre = ListerFactures(Base());
        const bool remis =
            std::any_of(registre.begin(), registre.end(), [&](const TkFactureResume& f) { return f.Id == facture && f.Remis; });
        if (c.Remise) {
            EXPECT_EQ(tenus, QStringList{id}) << "held once, under the identifier noted";
            EXPECT_EQ(Page->Message(),
                      FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses statuts reviennent à la relève."), {numero, nom}));
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_TRUE(remis);
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
        } else {
            EXPECT_TRUE(tenus.isEmpty());
            EXPECT_TRUE(id.isEmpty());
            const QString refus = FormatTraduit(QStringLiteral("%s détient déjà un autre fichier sous le numéro %s (son identifiant %s) et "
                                                               "refuse d'en recevoir un second : ce fichier ne lui est pas remis. Pour "
                                                               "corriger la facture, suivez la procédure de %s pour une facture "
                                                               "corrigée, ou émettez un avoir qui l'annule, puis une nouvelle facture."),
                                                {nom, numero, idRejete, nom});
            EXPECT_TRUE(Page->Message().endsWith(refus)) << Page->Message().toStdString();
            EXPECT_FALSE(Page->Message().contains(QStringLiteral("la remettra")));
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_FALSE(remis);
            // The file's panel keeps saying it, and nothing offers a send that
            // can only be refused again; the register's row says it too.
            EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(
                FormatTraduit(QStringLiteral("Pas remise à %s : elle détient déjà un autre fichier sous ce numéro (son identifiant %s)"),
                              {nom, idRejete})))
                << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
            EXPECT_TRUE(W("FEnvoyer")->isHidden());
            Page->MontrerRegistre();
            auto* lignes = W<TkListe>("FRegistre");
            for (int i = 0; i < lignes->Nombre(); ++i)
                if (lignes->Rangee(i).Id == facture) {
                    EXPECT_EQ(lignes->Rangee(i).Cellules.value(7), QStringLiteral("Refusée, numéro déjà tenu"));
                    EXPECT_EQ(lignes->Rangee(i).Couleurs.value(7), CouleurErreur);
                }
        }
        EXPECT_EQ(IdPlateforme(rejete), idRejete);
    }
}


// AFNOR's lifecycle messages name the invoice by its number alone. Once a
// rejected invoice was corrected and its new file delivered, a message dated
// before the corrected file existed goes to the rejected file; one dated
// after it may concern either file: the corrected invoice shows it as a
// status to check (its row, its file's card and the message line name the
// event and its date), nothing is noted or sent on it, and the user decides.
TEST_F(PageEchanges, UnMessageTardifSurUnNumeroCorrigeEstAVerifierParLUtilisateur) {
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    auto maintenant = std::make_shared<QDateTime>(Instant);
    PoserHorloge([maintenant] { return *maintenant; });
    const auto a = [](int AHeure, int AMinute) {
        return QDateTime(Instant.date(), QTime(AHeure, AMinute)).toUTC().toString(Qt::ISODate).toStdString();
    };
    ReglerAfnor(afnor);
    qint64 facture = 0;
    const qint64 rejete = Emis(facture);
    const QString numero = Numero(facture);
    // The flows the search gives, each a lifecycle message with one status.
    std::vector<std::string> messages;
    const auto message = [&](const char* AId, const std::string& AMoment, const char* ACode, const char* ALibelle) {
        messages.push_back(R"({"flowId":")" + std::string(AId) + R"(","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":")" +
                           AMoment + "\"}");
        afnor.PoserFlux(messages);
        afnor.PoserDocument(AId, {200,
                                  "<CrossDomainAcknowledgementAndResponse><AcknowledgementDocument><ReferenceReferencedDocument>"
                                  "<IssuerAssignedID>" + numero.toStdString() + "</IssuerAssignedID><ProcessConditionCode>" +
                                      ACode + "</ProcessConditionCode><ProcessCondition>" + ALibelle +
                                      "</ProcessCondition></ReferenceReferencedDocument></AcknowledgementDocument>"
                                      "</CrossDomainAcknowledgementAndResponse>",
                                  "application/xml"});
        Page->Relever(true);
        Attendre();
    };
    const auto ligne = [&] {
        Page->MontrerRegistre();
        auto* registre = W<TkListe>("FRegistre");
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == facture) return registre->Rangee(i).Cellules.value(7);
        return QString();
    };

    Ouvrir().OuvrirFacture(facture);
    Page->Envoyer(rejete, QString());
    Attendre();
    ASSERT_FALSE(IdPlateforme(rejete).isEmpty());
    message("LC-REJET", a(10, 40), "213", "Rejetée");
    ASSERT_EQ(ligne(), QStringLiteral("Rejetée"));

    // Corrected at noon and issued again: it leaves at once and is delivered.
    *maintenant = QDateTime(Instant.date(), QTime(12, 0));
    TkClient client = LireClient(Base(), IdClient);
    client.Adresse1 = QStringLiteral("3 rue Neuve");
    EnregistrerClient(Base(), client);
    const qint64 corrige = ReemettreEnCii(facture);
    ASSERT_NE(corrige, 0);
    ASSERT_FALSE(IdPlateforme(corrige).isEmpty());
    *maintenant = QDateTime(Instant.date(), QTime(13, 0));
    message("LC-DEPOT", a(12, 10), "200", "Déposée");
    ASSERT_EQ(ligne(), QStringLiteral("Déposée"));

    // The answer to « Trancher le statut relevé… »: the corrected file, the
    // one before it, or neither (the question closed).
    const auto trancher = [&](bool ACorrige, bool AAucune = false) {
        QString titre;
        PoserRepondeur([&](TkQuestion& Q) {
            titre = Q.Titre;
            Q.Aucune = AAucune;
            return ACorrige && !AAucune;
        });
        Cliquer("FTrancher");
        EXPECT_EQ(titre, QStringLiteral("À quel fichier ce statut se rapporte-t-il ?"));
    };
    const auto rejetsSur = [&](qint64 AFlux) {
        return Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE IN (210, 213)"), {AFlux}).Entier();
    };
    const struct {
        const char* Nom;
        const char* Id;
        int Heure, Minute;
        const char* Code;
        const char* Libelle;
        bool AVerifier;  // else it goes to the rejected file
    } cas[] = {
        {"refus daté avant le fichier corrigé", "LC-TARD-1", 11, 0, "210", "Refusée", false},
        {"rejet daté après les deux", "LC-TARD-2", 12, 30, "213", "Rejetée", true},
        {"refus daté après les deux", "LC-TARD-3", 12, 40, "210", "Refusée", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 rejetsAvant = rejetsSur(rejete);
        message(c.Id, a(c.Heure, c.Minute), c.Code, c.Libelle);
        const QString jour = FormaterDate(TkDate::DeQDate(Instant.date())) + QStringLiteral(" %1:%2").arg(c.Heure).arg(c.Minute);
        const QString phrase =
            QStringLiteral("Plateforme Essai a donné le statut « %1 » (événement AFNOR:%2, daté du %3) sous le numéro %4, que portent le "
                           "fichier corrigé et celui d'avant : il peut concerner le fichier corrigé comme le précédent. Rien n'est noté "
                           "ni envoyé sur lui sans vous : voyez sur le portail de Plateforme Essai, puis « Trancher le statut "
                           "relevé… ».")
                .arg(QString::fromUtf8(c.Libelle), QString::fromUtf8(c.Id), jour, numero);
        if (c.AVerifier) {
            EXPECT_TRUE(Page->Message().contains(phrase)) << Page->Message().toStdString();
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(ligne(), QStringLiteral("À vérifier : %1 du %2").arg(QString::fromUtf8(c.Libelle), FormaterDate(TkDate::DeQDate(Instant.date()))));
            EXPECT_EQ(rejetsSur(rejete), rejetsAvant);
        } else {
            EXPECT_EQ(Page->Message(), QStringLiteral("1 statut nouveau relevé."));
            EXPECT_EQ(ligne(), QStringLiteral("Déposée"));
            EXPECT_EQ(rejetsSur(rejete), rejetsAvant + 1);
        }
        Page->OuvrirFacture(facture);
        EXPECT_EQ(W<TkValeur>("FInfoPlateforme")->Texte().contains(phrase), c.AVerifier);
        EXPECT_EQ(W("FTrancher")->isHidden(), !c.AVerifier);
        EXPECT_TRUE(W("FReemettre")->isHidden());
        EXPECT_TRUE(W("FEnvoyer")->isHidden());
        EXPECT_EQ(rejetsSur(corrige), 0);
        if (!c.AVerifier) continue;

        // The user says which file it concerns; closing the question decides nothing.
        trancher(false, true);
        EXPECT_FALSE(W("FTrancher")->isHidden());
        EXPECT_EQ(rejetsSur(corrige) + rejetsSur(rejete), rejetsAvant);
    }
    // The rejection concerned the older file, the refusal the corrected one.
    trancher(false);
    EXPECT_EQ(Page->Message(), QStringLiteral("Statut « Rejetée » noté sur le fichier précédent de la facture %1 : le fichier corrigé garde "
                                              "son état.").arg(numero));
    EXPECT_EQ(rejetsSur(corrige), 0);
    EXPECT_FALSE(W("FTrancher")->isHidden()) << "the refusal is still to check";
    trancher(true);
    EXPECT_EQ(Page->Message(), QStringLiteral("Statut « Refusée » noté sur le fichier corrigé de la facture %1.").arg(numero));
    EXPECT_EQ(rejetsSur(corrige), 1);
    EXPECT_TRUE(W("FTrancher")->isHidden());
    EXPECT_EQ(ligne(), QStringLiteral("Refusée"));
    // The events are noted once: fetched again, nothing comes back to check.
    Page->Relever(true);
    Attendre();
    EXPECT_EQ(Page->Message(), QStringLiteral("Relève faite : rien de nouveau."));
    EXPECT_EQ(afnor.Deposes().size(), 2u) << "each file once, nothing sent without the user";
}

// A platform that refuses any second file under a number without naming
// the holder: the corrected invoice's file, refused, reads « Refusée, numéro
// déjà tenu » as soon as the platform's list shows the rejected file under
// the number; when that list could not be read at the refusal, the send is to
// check, and the check reads it again without ever uploading the file again.
TEST_F(PageEchanges, UnFichierRefuseEnDoubleNeRepartJamais) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const struct {
        const char* Nom;
        bool Afnor;
        bool ListeEnPanne;  // the list asked at the refusal fails once
    } cas[] = {
        {"SUPER PDP", false, false},
        {"SUPER PDP, liste en panne au refus", false, true},
        {"AFNOR", true, false},
        {"AFNOR, liste en panne au refus", true, true},
    };
    // One platform of each kind, its identifiers given once.
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    afnor.RefuserDoublons(true, false);
    Faux.TenirFactures(true, false);
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Afnor) ReglerAfnor(afnor);
        else Regler(QStringLiteral("SUPERPDP"));
        const TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        qint64 facture = 0;
        const qint64 rejete = Emis(facture);
        const QString numero = Numero(facture);
        const QString idRejete = EnvoyeeEtRejetee(facture, rejete);
        ASSERT_FALSE(idRejete.isEmpty());

        const size_t avant = Depots(a);
        if (c.ListeEnPanne) {
            if (c.Afnor) afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows/search", {500, R"({"message":"Panne interne"})"});
            else Faux.Panne("GET", Factures, TkPanne::Erreur500);
        }
        const qint64 corrige = ReemettreEnCii(facture);
        ASSERT_NE(corrige, 0);
        EXPECT_EQ(Depots(a), avant + 1);
        if (c.ListeEnPanne) {
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
            Page->OuvrirFacture(facture);
            EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().endsWith(QStringLiteral("le fichier ne lui est pas renvoyé.")))
                << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
            // Asked again and again, the check never uploads the refused file.
            for (int clic = 0; clic < 3 && !W("FEnvoyer")->isHidden(); ++clic) {
                EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
                Cliquer("FEnvoyer");
                Attendre();
            }
            EXPECT_TRUE(Page->Message().endsWith(RefusDuNumero(nom, numero, idRejete))) << Page->Message().toStdString();
        }
        EXPECT_EQ(Depots(a), avant + 1) << "the corrected file was uploaded once in all";
        EXPECT_TRUE(IdPlateforme(corrige).isEmpty());
        EXPECT_EQ(EnvoiRefuse(Base(), corrige), idRejete);
        Page->OuvrirFacture(facture);
        EXPECT_TRUE(W("FEnvoyer")->isHidden());
        EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().startsWith(
            FormatTraduit(QStringLiteral("Pas remise à %s : elle détient déjà un autre fichier sous ce numéro (son identifiant %s)"),
                          {nom, idRejete})))
            << W<TkValeur>("FInfoPlateforme")->Texte().toStdString();
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
    }
}

// Two companies on one platform account both issue their first invoice of
// the year under the same number. The file the other company holds under it
// is never taken for this invoice's own, whether a check lists it or a
// refusal names it: the platform says of it other totals (SUPER PDP's list),
// or nothing that tells it apart (AFNOR without fingerprint).
TEST_F(PageEchanges, LeFichierDUneAutreBaseSousLeMemeNumeroNEstJamaisAdopte) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const struct {
        const char* Nom;
        bool Afnor;
        bool RefuseDoublons;  // and names the holder
        bool Verification;    // the send of the second company is a check
    } cas[] = {
        {"SUPER PDP, vérification", false, false, true},
        {"SUPER PDP refusant les doublons", false, true, false},
        {"SUPER PDP refusant les doublons, vérification", false, true, true},
        {"AFNOR sans empreinte, vérification", true, false, true},
        {"AFNOR sans empreinte refusant les doublons", true, true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFauxAfnor afnor;
        afnor.PoserFlux({});
        afnor.DonnerEmpreintes(false);
        afnor.RefuserDoublons(c.RefuseDoublons);
        Faux.OublierFactures();
        Faux.TenirFactures(c.RefuseDoublons);
        const TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        const auto regler = [&] {
            if (c.Afnor) ReglerAfnor(afnor);
        };
        // The other company's invoice, delivered.
        NouvelleEntreprise();
        regler();
        qint64 autre = 0;
        const qint64 fluxAutre = Emis(autre, {{250, 20}});
        const QString numero = Numero(autre);
        Ouvrir().OuvrirFacture(autre);
        Page->Envoyer(fluxAutre, QString());
        Attendre();
        const QString idAutre = IdPlateforme(fluxAutre);
        ASSERT_FALSE(idAutre.isEmpty());

        // This company's invoice, under the same number.
        Page.reset();
        NouvelleEntreprise();
        regler();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        ASSERT_EQ(Numero(facture), numero);
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        if (c.Verification) NoterEnvoiIncertain(Base(), flux, LireReglagesPlateforme(Base()).Code);
        Ouvrir().OuvrirFacture(facture);
        const size_t avant = Depots(a);
        // A held file the platform says nothing of: after a send that may have
        // left it, the user, asked, says it is not this invoice's; on a first
        // send, nothing recorded could have left it, and it is another's at once.
        QStringList questions;
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q.Titre;
            return false;
        });
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        EXPECT_EQ(questions.size(), c.Afnor && c.Verification ? 1 : 0);
        EXPECT_NE(IdPlateforme(flux), idAutre);
        EXPECT_EQ(Depots(a), avant + 1) << "nothing adopted: the file goes up";
        if (c.RefuseDoublons) {
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->Message().endsWith(RefusDuNumero(nom, numero, idAutre))) << Page->Message().toStdString();
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
        } else {
            EXPECT_FALSE(IdPlateforme(flux).isEmpty());
            EXPECT_TRUE(Page->Message().endsWith(FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses statuts reviennent à la "
                                                                              "relève."),
                                                               {numero, nom})))
                << Page->Message().toStdString();
        }
        Page.reset();
    }
}
