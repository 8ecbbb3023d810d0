// The road of an issued file from its issue to its status, the sends of the
// pages and what becomes of them, and the national directory.
#include "PlateformeEchangesTests.h"

// ---------------------------------------------------------------- the road of an issued file

TEST_F(Echanges, DeLEmissionAuStatutAvecSuperPdp) {
    // The platform must be set before Emis(): a file issued while the company deposits by hand
    // stays bound to that mode, and PreparerEnvoi refuses it even once a platform is set.
    RegerSuperPdp();
    const qint64 flux = Emis();
    // The answer is laid before the send because EnvoyerPuisRelever fetches straight afterwards.
    // Events 41 and 42 name invoice 4711, the one this flow receives; event 43 names 999, which no
    // flow of the base carries.
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:200","status_text":"Déposée","created_at":"2025-03-20T09:00:00Z"},)"
                                 R"({"id":42,"invoice_id":4711,"status_code":"fr:205","status_text":"Approuvée","created_at":"2025-03-20T09:30:00Z"},)"
                                 R"({"id":43,"invoice_id":999,"status_code":"fr:205","created_at":"2025-03-20T09:30:00Z"}],"has_after":false})"});
    const TkParcours p = EnvoyerPuisRelever(Base(), flux);
    EXPECT_EQ(p.IdPlateforme, QStringLiteral("4711"));
    // Three events are served and two are stored: 43 finds no flow for invoice 999, so it is left
    // out of the count.
    EXPECT_EQ(p.Enregistres, 2);
    // The last status stored is the 205: the flow shows it, and its deposit is the 200's.
    EXPECT_EQ(Entier(QStringLiteral("SELECT STATUT FROM FLUX WHERE ID = ?"), {flux}), 205);
    // The date is 09:00, from event 41, and not the 09:30 of the later 205. It is stored with
    // milliseconds, though the platform sent it without.
    EXPECT_EQ(Texte(QStringLiteral("SELECT DEPOSE_LE FROM FLUX WHERE ID = ?"), {flux}), QStringLiteral("2025-03-20T09:00:00.000Z"));
    // The event of an unknown invoice holds the cursor before it, for the next fetch.
    EXPECT_EQ(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")), 42);
    EXPECT_FALSE(Texte(QStringLiteral("SELECT RELEVE_LE FROM PLATEFORME")).isEmpty());
    EXPECT_TRUE(LogDuJour().contains(QStringLiteral("Fichier émis %1 remis à la plateforme : 4711").arg(flux)));
    // One POST for the whole road: fetching the statuses does not send the invoice again.
    EXPECT_EQ(Super.Serveur.Nombre("POST", "/v1.beta/invoices"), 1);
    // The oldest status entry is event 41's. Its content is a list of lines in a fixed order:
    // flow, numeric status, date, platform code, event number, then an empty last part. The label
    // "Déposée" does not appear in it.
    EXPECT_EQ(Texte(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'STATUT' ORDER BY ID LIMIT 1")),
              QStringLiteral("%1\n200\n2025-03-20T09:00:00.000Z\nfr:200\n41\n").arg(flux));
    // A second fetch of the same events stores nothing more.
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":41,"invoice_id":4711,"status_code":"fr:200","created_at":"2025-03-20T09:00:00Z"}],"has_after":false})"});
    // The settings are read from the base again because the first fetch has moved the cursor
    // since; their VersionLigne goes back with the events when they are recorded.
    const TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    qint64 repere = 0;
    // Event 41 is already stored for this flow, so it counts for nothing, although the server
    // presents it as if it were new.
    EXPECT_EQ(EnregistrerEvenements(Base(), ReleverEvenements(r, repere), repere, r.VersionLigne), 0);
    // The answer stops at event 41, yet the cursor stays at 42: replayed old events do not take it
    // backwards.
    EXPECT_EQ(Entier(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME")), 42);

    // The flow ends at 205; the route is checked on a fresh flow with a 200 last.
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", {201, R"({"id":4712})"});
    // Event 50 lies beyond the cursor left at 42, and its invoice 4712 differs from the first
    // flow's 4711, so it can only belong to the second flow.
    Super.Serveur.Repondre("GET", "/v1.beta/invoice_events",
                           {200, R"({"data":[{"id":50,"invoice_id":4712,"status_code":"fr:200","created_at":"2025-03-20T10:00:00Z"}],"has_after":false})"});
    const qint64 second = Emis();
    EXPECT_EQ(EnvoyerPuisRelever(Base(), second).Enregistres, 1);
    VerifierRoute(Base(), second, QStringLiteral("4712"), QStringLiteral("fr:200"), 3);
}

// With this API the statuses come by two roads: the acknowledgement sits in the listing itself,
// under the flow's own identifier, while a lifecycle message is only announced there and its
// document has to be downloaded to learn the status and the invoice concerned.
TEST_F(Echanges, DeLEmissionAuStatutParLApiAfnor) {
    RegerAfnor();
    const qint64 flux = Emis();
    // The number is needed before the fake answers are built, since both the trackingId and the
    // IssuerAssignedID must cite the invoice really issued.
    const std::string numero = Numero(flux).toStdString();
    // The acknowledgement of the upload (found by the platform's identifier),
    // then a lifecycle message that cites the invoice by its number.
    Afnor.PoserFlux({R"({"flowId":"flux-1","flowType":"CustomerInvoice","flowDirection":"Out","updatedAt":"2025-03-20T09:50:00Z",)"
                     R"("trackingId":")" + numero + R"(","acknowledgement":{"status":"Ok"}})",
                     R"({"flowId":"LC-200","flowType":"CustomerInvoiceLC","flowDirection":"In","updatedAt":"2025-03-20T09:55:00Z"})"});
    // The listing says nothing of the status of LC-200: the code 200 is in ProcessConditionCode
    // and the invoice in IssuerAssignedID. Without this document the second status could not be
    // attached to the flow.
    Afnor.PoserDocument("LC-200", {200,
                                   R"(<CrossDomainAcknowledgementAndResponse xmlns="urn:cdar:rsm"><AcknowledgementDocument><ReferenceReferencedDocument>)"
                                   "<IssuerAssignedID>" + numero + R"(</IssuerAssignedID><ProcessConditionCode>200</ProcessConditionCode>)"
                                   R"(<ProcessCondition>Déposée</ProcessCondition></ReferenceReferencedDocument></AcknowledgementDocument>)"
                                   R"(</CrossDomainAcknowledgementAndResponse>)",
                                   "application/xml"});
    const TkParcours p = EnvoyerPuisRelever(Base(), flux);
    EXPECT_EQ(p.IdPlateforme, QStringLiteral("flux-1"));
    // The acknowledgement and the lifecycle message each give one status, hence two.
    EXPECT_EQ(p.Enregistres, 2);
    ASSERT_EQ(Afnor.Deposes().size(), 1u);
    // An acknowledgement has no numeric code, so its second field is empty, while the lifecycle
    // message gives 200. The event identifiers differ too: the acknowledgement's includes its
    // state (AFNOR:flux-1:Ok), the message's is just its flow (AFNOR:LC-200).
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
    // Noting an identifier directly puts the flow in the "already sent" state without any exchange
    // with the fake server.
    NoterEnvoi(Base(), envoye, QStringLiteral("4711"));
    const qint64 altere = Emis();
    // The file is a BLOB, so it is cast to text for the replacement and back again. Both words
    // have eight characters, so the length is unchanged and the change shows in the fingerprint,
    // not in the size.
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
    // Each case has to fail with its own exact message, which also shows which check stopped it;
    // Cas names the row when one differs.
    for (const auto& c : cas) {
        QByteArray octets;
        QString format, numero;
        EXPECT_EQ(ErreurLevee([&] { PreparerEnvoi(Base(), c.Flux, octets, format, numero); }), c.Message) << c.Cas;
    }
    // These three are filled by the accepted file below and serve again for the manual deposit, so
    // that refusal comes from the settings and not from an empty file.
    QByteArray octets;
    QString format, numero;
    PreparerEnvoi(Base(), bon, octets, format, numero);
    EXPECT_EQ(format, QStringLiteral("CII"));
    EXPECT_EQ(numero, Numero(bon));
    // CrossIndustryInvoice is the root element of a CII invoice: the bytes handed over are the
    // document itself.
    EXPECT_TRUE(octets.contains("CrossIndustryInvoice"));
    // An identifier already noted stays, and nothing is journaled for it.
    const qint64 envois = Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI'"));
    // The first identifier wins: "autre" neither replaces 4711 nor raises an error.
    NoterEnvoi(Base(), envoye, QStringLiteral("autre"));
    EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {envoye}), QStringLiteral("4711"));
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI'")), envois);
    // Manual deposit has no one to send to.
    TkReglagesPlateforme main;
    // Settings built by default stand for deposit by hand, so this needs no base.
    EXPECT_EQ(ErreurLevee([&] { EnvoyerFichier(main, octets, format, numero); }),
              QStringLiteral("L'entreprise est réglée pour le dépôt à la main : aucune plateforme à qui envoyer."));
}

// ---------------------------------------------------------------- the send of the pages

TEST_F(Echanges, UnEnvoiDontLaPageAFermeEstNote) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    const qint64 autre = Emis();
    // The 300 ms delay keeps the send under way long enough for the page to close and for the
    // count of sends to be read before the answer.
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", [] {
        TkReponseFausse r(201, R"({"id":4711})");
        r.DelaiMs = 300;
        return r;
    }());
    // Stands for the life of the page. The callback captures it by reference, so it sees the value
    // at the end of the send and not the one at its start.
    bool vivant = true;
    bool montre = false;
    EnvoyerEtNoter(Base(), flux, [&](const QString&, const QString&) {
        if (vivant) montre = true;
    });
    vivant = false;  // the page closes while the platform answers
    // EnvoyerEtNoter has returned without waiting for the answer: the send is still counted as
    // under way.
    EXPECT_EQ(RemisesEnCours(), 1);
    ASSERT_TRUE(TraiterJusquA([] { return RemisesEnCours() == 0; }));
    EXPECT_FALSE(montre);
    // The identifier is in the base although the callback showed nothing: noting the send does not
    // depend on the page.
    EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {flux}), QStringLiteral("4711"));
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI'")), 1);

    // The program's exit waits for a send under way and notes it.
    Super.Serveur.Repondre("POST", "/v1.beta/invoices", [] {
        TkReponseFausse r(201, R"({"id":4712})");
        r.DelaiMs = 300;
        return r;
    }());
    // The starting text is not empty on purpose: finding an empty error later proves that the
    // callback ran, and not merely that nothing failed.
    QString recu, erreur = QStringLiteral("(pas de fin)");
    EnvoyerEtNoter(Base(), autre, [&](const QString& AId, const QString& AErreur) {
        recu = AId;
        erreur = AErreur;
    });
    // The limit of 20 seconds is far above the 300 ms of the answer. When the wait returns true,
    // the identifier is noted and the callback has been called, as the next checks require.
    EXPECT_TRUE(AttendreRemises(20000));
    EXPECT_EQ(recu, QStringLiteral("4712"));
    EXPECT_EQ(erreur, QString());
    EXPECT_EQ(Texte(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {autre}), QStringLiteral("4712"));

    // Refusals of the preparation come at once; a failed send notes nothing.
    EXPECT_EQ(ErreurLevee([&] { EnvoyerEtNoter(Base(), flux, {}); }),
              QStringLiteral("La facture %1 est déjà remise à la plateforme : elle ne se renvoie pas.").arg(Numero(flux)));
    const qint64 troisieme = Emis();
    Super.Panne("POST", "/v1.beta/invoices", TkPanne::Erreur500);
    // Only the error is cleared. recu still holds 4712 from the previous send, so finding it empty
    // below proves that the callback was called with an empty identifier.
    erreur.clear();
    EnvoyerEtNoter(Base(), troisieme, [&](const QString& AId, const QString& AErreur) {
        recu = AId;
        erreur = AErreur;
    });
    ASSERT_TRUE(TraiterJusquA([] { return RemisesEnCours() == 0; }));
    EXPECT_TRUE(recu.isEmpty());
    EXPECT_TRUE(erreur.contains(QStringLiteral("Panne interne"))) << erreur.toStdString();
    // The column stays NULL after the failure, so the flow does not pass for one already handed
    // over.
    EXPECT_TRUE(Base().Valeur(QStringLiteral("SELECT ID_PLATEFORME FROM FLUX WHERE ID = ?"), {troisieme}).EstNul());
}

// The send starts under one company and ends under another. A flow's number has meaning only in
// its own base, so the answer must not be written in whichever base is open when it arrives.
TEST_F(Echanges, UnEnvoiFiniSousUneAutreEntrepriseNEcritNullePart) {
    RegerSuperPdp();
    const qint64 flux = Emis();
    // Read while the first company is open: the expected messages are compared when Base() is
    // already another one.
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
    // Counted after the send has started, so the equality checked at the end is about what the
    // answer's arrival writes, not about the start of the send.
    const qint64 journalAvant = Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL"));
    // From here on Base() is the second company, while the first one's answer is still awaited.
    TkBase& seconde = CreerEntreprise();  // the user opens another company meanwhile
    const QString cheminSeconde = seconde.Chemin();
    const qint64 journalSeconde = seconde.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).Entier();
    ASSERT_TRUE(TraiterJusquA([&] { return fini; }));
    // The identifier and the error come together: the platform did accept the invoice, and only
    // the noting failed. A caller must not read a non-empty error as "nothing was sent".
    EXPECT_EQ(recu, QStringLiteral("4711"));
    EXPECT_EQ(erreur, QStringLiteral("La facture %1 a été remise à la plateforme (identifiant 4711), mais son entreprise n'est plus "
                                     "ouverte : son envoi n'a pas pu être noté.")
                          .arg(numero));
    EXPECT_EQ(Base().Chemin(), cheminSeconde);
    // The second company's journal has not grown and its table of flows is still empty: the answer
    // left no trace there.
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")).Entier(), journalSeconde);
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX")).Entier(), 0);
    FermerEntreprise();
    {
        // The first base is opened by its path, apart from Base(), and the block closes it before
        // it is opened again below.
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
        // Two calls on purpose: the count of one entry checked next shows that the second call
        // adds nothing.
        for (int i = 0; i < 2; ++i) NoterEnvoisEnSuspens(*premiere);
        EXPECT_EQ(premiere->Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'ENVOI_INCERTAIN' AND ID_OBJET = ?"), {flux})
                      .Entier(),
                  1);
        // The journal entry reports the doubt without settling it: the flow stays uncertain until
        // an identifier is noted for it.
        EXPECT_TRUE(EnvoiIncertain(*premiere, flux));
        // Noting the platform's identifier is what ends the uncertainty.
        NoterEnvoi(*premiere, flux, QStringLiteral("4711"));
        EXPECT_FALSE(EnvoiIncertain(*premiere, flux));
    }
}

// ---------------------------------------------------------------- the national directory

TEST(AnnuaireFe, TypesDesAdresses) {
    // The spaces of the SIREN are dropped before the comparison. An address equal to it is SIREN;
    // followed by "_" and exactly fourteen ASCII digits, SIRET; followed by "_" and whatever else,
    // even nothing, SUFFIXE. The rest is AUTRE: 5421076510 starts with the SIREN but lacks the
    // "_", 0225:542107651 still has its scheme in front, and an empty SIREN matches nothing.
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
    // The addresses are decoded as UTF-8 for the row of Arabic-Indic digits. QChar::isDigit
    // accepts such digits, so a check built on it would wrongly give SIRET there.
    for (const auto& c : cas)
        EXPECT_EQ(TypeAdresseAnnuaire(QString::fromUtf8(c.Adresse), QString::fromUtf8(c.Siren)), QString::fromLatin1(c.Type)) << c.Adresse;
}

TEST_F(Echanges, LAnnuaireRemplitLesAdressesDuClient) {
    TkReglagesPlateforme main = LireReglagesPlateforme(Base());
    EXPECT_EQ(ErreurLevee([&] { LireAnnuaireFe(main, SirenClient); }),
              QStringLiteral("L'annuaire de la facturation électronique se lit par votre plateforme : réglez-la d'abord (page Entreprise)."));

    // Gives one line per address, in order of insertion, as
    // type|address|scheme|default|active|source. A NULL reads as an empty field, which tells
    // "activity unknown" from 0, inactive.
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
    // An entry without a scheme is stored under 0225, as the lines expected below show.
    const auto entree = [](const char* AAdresse, bool AActive, const char* ASchema = "") {
        TkEntreeAnnuaire e;
        e.Adresse = QString::fromLatin1(AAdresse);
        e.Active = AActive;
        e.Schema = QString::fromLatin1(ASchema);
        return e;
    };

    // A client without address: only the first active new one becomes its default.
    const qint64 nu = NouveauClient(false);
    // The first entry is inactive, so it is kept but passed over as default; ACHATS, the first
    // active one, takes the place, and the two active ones after it do not. All four are new,
    // hence 4.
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
    // Typed in lower case, while the directory will give COMPTA: this row shows what a difference
    // of case alone does.
    AjouterAdresseFe(Base(), IdClient, QStringLiteral("SUFFIXE"), QStringLiteral("542107651_compta"), QString(), false, QStringLiteral("SAISIE"));
    // The result counts the added addresses, here COMPTA and ACHATS; the update of the existing
    // 542107651 is not counted.
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), IdClient, {entree("542107651", true), entree("542107651_COMPTA", true), entree("542107651_ACHATS", true)}), 2);
    // "vieux" is absent from the list and becomes inactive. "compta" is neither confirmed nor
    // marked inactive, its activity staying empty, since the list has it in capitals, and COMPTA
    // is added as a row of its own. The source of the typed rows remains SAISIE.
    EXPECT_EQ(adresses(IdClient), QStringList({"SIREN|542107651|0225|1|1|SAISIE", "SUFFIXE|542107651_vieux|0225|0|0|SAISIE",
                                               "SUFFIXE|542107651_compta|0225|0||SAISIE", "SUFFIXE|542107651_COMPTA|0225|0|1|ANNUAIRE",
                                               "SUFFIXE|542107651_ACHATS|0225|0|1|ANNUAIRE"}));
    // Marking an address inactive also dates the check.
    EXPECT_FALSE(Texte(QStringLiteral("SELECT VERIFIEE_LE FROM CLIENTS_ADRESSES_FE WHERE ADRESSE = '542107651_vieux'")).isEmpty());

    // An empty list changes nothing.
    const QString avant = adresses(IdClient).join(QLatin1Char('\n'));
    // group_concat skips NULLs, so each missing date is turned into "-" to keep its place in the
    // comparison.
    const QString verifiees = Texte(QStringLiteral("SELECT group_concat(COALESCE(VERIFIEE_LE, '-')) FROM CLIENTS_ADRESSES_FE"));
    // The clock moves on by a minute so that a rewritten check date would differ; with the same
    // instant, a rewrite would go unnoticed.
    PoserHorloge([] { return Instant.addSecs(60); });
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), IdClient, {}), 0);
    EXPECT_EQ(adresses(IdClient).join(QLatin1Char('\n')), avant);
    EXPECT_EQ(Texte(QStringLiteral("SELECT group_concat(COALESCE(VERIFIEE_LE, '-')) FROM CLIENTS_ADRESSES_FE")), verifiees);

    // Read through each platform.
    RegerSuperPdp();
    // The SIREN is given with its spaces; the request checked below carries it without them.
    const QList<TkEntreeAnnuaire> super = LireAnnuaireFe(LireReglagesPlateforme(Base()), QStringLiteral("542 107 651"));
    ASSERT_EQ(super.size(), 2);
    EXPECT_NE(Super.Appels().back().Requete.find("number=542107651"), std::string::npos);
    RegerAfnor();
    const QList<TkEntreeAnnuaire> afnor = LireAnnuaireFe(LireReglagesPlateforme(Base()), SirenClient);
    ASSERT_EQ(afnor.size(), 3);
    EXPECT_EQ(afnor[0].Adresse, QStringLiteral("542107651_ACHATS"));
    // ACHATS is in the base since the earlier recording, so it is not counted again.
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), IdClient, afnor), 1);  // only "_SIEGE" is new
}

// The directory's addresses pass the rule of a typed one: an empty or a
// tabbed address is skipped with a log line and never becomes the default.
TEST_F(Echanges, LAnnuaireNeGardeQueLesAdressesValables) {
    RegerSuperPdp();
    const qint64 nu = NouveauClient(false);
    // The raw literal leaves \t and \r\n to the JSON reader, which turns them into real control
    // characters. The "0225:" in front is the scheme: once it is removed, the first address is
    // empty.
    Super.Serveur.Repondre("GET", "/v1.beta/french_directory/entries",
                           {200, R"({"data":[{"identifier":"0225:","is_active":true},{"identifier":"0225:542107651\t_X","is_active":true},)"
                                 R"({"identifier":"0225:542107651\r\n","is_active":true},{"identifier":"0225:542107651_ACHATS","is_active":true}]})"});
    const QList<TkEntreeAnnuaire> lues = LireAnnuaireFe(LireReglagesPlateforme(Base()), SirenClient);
    // Reading returns all four entries, bad ones included: it is the recording that sorts them.
    ASSERT_EQ(lues.size(), 4);
    EXPECT_EQ(EnregistrerAnnuaireFe(Base(), nu, lues), 1);
    const QList<TkAdresseFe> gardees = LireAdressesFe(Base(), nu);
    ASSERT_EQ(gardees.size(), 1);
    EXPECT_EQ(gardees[0].Adresse, QStringLiteral("542107651_ACHATS"));
    // Three active entries came before this one. Being refused, they do not use up the place of
    // the default.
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
    // The preparation returns its obstacles as a list instead of throwing, so the check looks for
    // this one among any others.
    const TkPreparation p = PreparerEmission(Base(), Brouillon());
    EXPECT_TRUE(p.Bloquants.contains(QStringLiteral("L'adresse de facturation électronique du client %1 ne peut pas servir : Une adresse de "
                                                    "facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE. "
                                                    "(fiche du client)")
                                         .arg(LireClient(Base(), IdClient).Nom)))
        << p.Bloquants.join(QLatin1Char('\n')).toStdString();
}
