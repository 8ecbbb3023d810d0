// The check of an uncertain send: what it finds at the platform, the question
// put to the user on a held file, its words and its answers.
#include "PageEchangesTests.h"

// A check of an uncertain send that cannot be made names its invoice and
// says the send stays to check; nothing leaves. A refusal of the platform
// that does not say which file holds the number promises no plain send.
TEST_F(PageEchanges, UneVerificationOuUnRefusSansDetailLaisseLEnvoiAVerifier) {
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    const std::string depotAfnor = "/afnor-flow/v1/flows";
    const struct {
        const char* Nom;
        bool Afnor;
        bool Incertain;  // the send is a check
        TkReponseFausse Reponse;
        const char* Dit;  // {N} the number, {P} the platform's name
    } cas[] = {
        {"SUPER PDP, vérification en échec", false, true, {500, R"({"message":"Panne interne"})"},
         "La vérification de l'envoi de la facture {N} à {P} n'a pas abouti ("},
        {"SUPER PDP, refus 409 sans identifiant", false, false, {409, R"({"message":"external_id already used"})"},
         "{P} refuse la facture {N} : elle détient déjà un fichier sous ce numéro, sans dire lequel ni le montrer (HTTP 409). Aucun "
         "envoi de ce fichier n'est noté avant celui-ci"},
        {"AFNOR, vérification en échec", true, true, {500, R"({"message":"Panne interne"})"},
         "La vérification de l'envoi de la facture {N} à {P} n'a pas abouti ("},
        {"AFNOR, refus 409 sans identifiant", true, false, {409, R"({"message":"trackingId already used"})"},
         "{P} refuse la facture {N} : elle détient déjà un fichier sous ce numéro, sans dire lequel ni le montrer (HTTP 409). Aucun "
         "envoi de ce fichier n'est noté avant celui-ci"},
    };
    Faux.TenirFactures();
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        if (c.Afnor) {
            ReglerAfnor(afnor);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
        }
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        // The uploads the platform received, kept or not.
        const auto depots = [&] {
            if (!c.Afnor) return Recus().size();
            size_t n = 0;
            for (const TkRequeteRecue& q : afnor.Appels()) n += q.Methode == "POST" && q.Chemin == depotAfnor ? 1 : 0;
            return n;
        };
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        if (c.Incertain) NoterEnvoiIncertain(Base(), flux, LireReglagesPlateforme(Base()).Code);
        Page->OuvrirFacture(facture);
        const size_t avant = depots();
        // The check asks first (SUPER PDP by a GET of the invoices, AFNOR by a
        // search of the flows); the plain send uploads.
        if (c.Afnor) afnor.Serveur.Repondre("POST", c.Incertain ? depotAfnor + "/search" : depotAfnor, c.Reponse);
        else Faux.Serveur.Repondre(c.Incertain ? "GET" : "POST", Factures, c.Reponse);
        Cliquer("FEnvoyer");
        Attendre();
        EXPECT_EQ(depots(), avant + (c.Incertain ? 0 : 1));
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        const QString dit = QString::fromUtf8(c.Dit).replace(QStringLiteral("{N}"), numero).replace(QStringLiteral("{P}"), nom);
        EXPECT_TRUE(Page->Message().contains(dit)) << Page->Message().toStdString();
        // A first send has no lost answer to speak of.
        if (!c.Incertain) EXPECT_FALSE(Page->Message().contains(QStringLiteral("réponse"))) << Page->Message().toStdString();
        EXPECT_TRUE(Page->Message().contains(FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom})));
        EXPECT_FALSE(Page->Message().contains(QStringLiteral("la remettra")));
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_TRUE(EnvoiIncertain(Base(), flux));
        EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
    }
}

// A check that finds nothing of the file at the platform, the user saying it
// holds nothing, then an upload the platform refuses: what is said is that
// refusal, and the send is no longer to check.
TEST_F(PageEchanges, UneVerificationSansRienPuisUnRefusDitLeRefus) {
    Faux.TenirFactures();
    const struct {
        const char* Nom;
        bool Afnor;
        TkReponseFausse Reponse;
    } cas[] = {
        {"SUPER PDP, 404", false, {404, ""}},
        {"SUPER PDP, 400", false, {400, R"({"message":"Fichier invalide","errorCode":"bad_request"})"}},
        {"AFNOR, 400", true, {400, R"({"message":"Fichier invalide"})"}},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFauxAfnor afnor;
        afnor.PoserFlux({});
        if (c.Afnor) ReglerAfnor(afnor);
        else Regler(QStringLiteral("SUPERPDP"));
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        NoterEnvoiIncertain(Base(), flux, LireReglagesPlateforme(Base()).Code);
        Page->OuvrirFacture(facture);
        if (c.Afnor) afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows", c.Reponse);
        else Faux.Serveur.Repondre("POST", Factures, c.Reponse);
        // Its search shows nothing: the user says it holds nothing, and the file goes.
        PoserRepondeur([](TkQuestion&) { return true; });
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        EXPECT_TRUE(Page->Message().startsWith(FormatTraduit(QStringLiteral("La facture %s n'est pas remise à %s ("), {numero, nom})))
            << Page->Message().toStdString();
        EXPECT_TRUE(Page->Message().endsWith(FormatTraduit(QStringLiteral(") : « Envoyer à %s » la remettra."), {nom})))
            << Page->Message().toStdString();
        EXPECT_FALSE(Page->Message().contains(QStringLiteral("vérification")));
        EXPECT_FALSE(EnvoiIncertain(Base(), flux));
        EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Envoyer à %s"), {nom}));
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("À envoyer"));
    }
}

// The upload reaches the platform and its answer is lost. Whatever the
// platform says of the file it holds, whether it takes or refuses a second
// one and whether its search keeps up with its uploads, it ends with one file
// of the invoice, which the invoice takes; the invoice is never refused for
// its own file. Where the platform cannot tell, the user is asked: here the
// user says what the portal shows (the file is there), except on a platform
// that refuses a second file, where the user, looking at a portal as late as
// the search, says it holds nothing.
TEST_F(PageEchanges, UnFichierQueLaPlateformeNeDistinguePasNeRepartNiNEstRefuse) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    enum Second { Prend, RefuseEnNommant, RefuseSansNommer };
    const char* const noms[] = {"prend un second fichier", "refuse en nommant", "refuse sans nommer"};
    const std::pair<TkPerte, const char*> pertes[] = {
        {TkPerte::Coupure, "coupure"}, {TkPerte::Silence, "silence"}, {TkPerte::Erreur500, "500 après dépôt"}};
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    Ouvrir();
    for (const bool estAfnor : {false, true})
        for (const auto& [perte, nomPerte] : pertes)
            for (const bool decrit : {true, false})
                for (const Second second : {Prend, RefuseEnNommant, RefuseSansNommer})
                    for (const bool retard : {false, true}) {
                        SCOPED_TRACE(Format(QStringLiteral("%s, %s, %s, %s, %s"),
                                            {estAfnor ? QStringLiteral("AFNOR") : QStringLiteral("SUPER PDP"), QString::fromUtf8(nomPerte),
                                             decrit ? QStringLiteral("décrit") : QStringLiteral("sans description"),
                                             QString::fromUtf8(noms[second]), retard ? QStringLiteral("recherche en retard")
                                                                                     : QStringLiteral("recherche à jour")})
                                         .toStdString());
                        const auto retarder = [&](bool ARetard) {
                            if (estAfnor) afnor.RetarderRecherche(ARetard);
                            else Faux.RetarderListe(ARetard);
                        };
                        ReglerTenantLesNumeros(estAfnor ? &afnor : nullptr, decrit, second != Prend, second == RefuseEnNommant);
                        retarder(retard);
                        qint64 facture = 0;
                        const qint64 flux = Emis(facture);
                        const std::string numero = Numero(facture).toStdString();
                        const auto tenus = [&](QString* AId = nullptr) { return Tenus(numero, estAfnor ? &afnor : nullptr, AId); };
                        QStringList questions;
                        PoserRepondeur([&](TkQuestion& Q) {
                            questions << Q.Titre;
                            // « Elle ne détient rien » or « Oui, c'est ce fichier ».
                            return Q.Oui != QStringLiteral("Elle ne détient rien") || second != Prend;
                        });
                        if (estAfnor) afnor.PerdreReponse(perte);
                        else Faux.PerdreReponse(perte);
                        Page->OuvrirFacture(facture);
                        Cliquer("FEnvoyer");
                        Attendre();
                        ASSERT_EQ(tenus(), 1);
                        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
                        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
                        // Checked until settled; the search catches up before the third check.
                        for (int verification = 0; verification < 4 && IdPlateforme(flux).isEmpty(); ++verification) {
                            if (verification == 2) retarder(false);
                            Page->OuvrirFacture(facture);
                            Cliquer("FEnvoyer");
                            Attendre();
                            EXPECT_NE(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
                            EXPECT_TRUE(EnvoiRefuse(Base(), flux).isEmpty());
                        }
                        retarder(false);
                        PoserRepondeur({});
                        QString id;
                        EXPECT_EQ(tenus(&id), 1) << "one file of the invoice at the platform";
                        EXPECT_EQ(IdPlateforme(flux), id);
                        EXPECT_EQ(!questions.isEmpty(), !decrit || retard) << questions.join(QLatin1Char('|')).toStdString();
                        EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
                    }
}

// The names and moments a listing gives are the platform's words: in the
// question that decides whether the file leaves again, they neither reorder
// the sentence (bidirectional overrides and isolates) nor break it (control
// characters), a long name is cut with an ellipsis, and the moment reads as
// a date.
TEST_F(PageEchanges, LesMotsDeLaPlateformeNeRenversentPasLaQuestion) {
    Faux.TenirFactures();
    const struct {
        const char* Cas;
        std::string Nom;  // JSON-escaped
    } cas[] = {
        {"renversement", R"(facture\u202Efdp.exe)"},
        {"isolement ouvert", R"(\u2066\u202Bfacture\u202C)"},
        {"caractères de contrôle", R"(fac\u0000ture\r\n\u0007\u001b[2J.pdf)"},
        {"un mégaoctet sans espace", std::string(1 << 20, 'x')},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const std::string numero = Numero(facture).toStdString();
        Page->OuvrirFacture(facture);
        Faux.PerdreReponse(TkPerte::Erreur500);
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_TRUE(EnvoiIncertain(Base(), flux));
        const std::string nom = c.Nom;
        Faux.Serveur.Router("GET", Factures, [numero, nom](const TkRequeteRecue&) {
            return TkReponseFausse(200, R"({"data":[{"id":6001,"external_id":")" + numero + R"(","file_name":")" + nom +
                                            R"(","created_at":"2026-06-15T08:40:00Z"}],"has_more":false})");
        });
        QString message;
        PoserRepondeur([&](TkQuestion& Q) {
            message = Q.Message;
            Q.Aucune = true;
            return false;
        });
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        ASSERT_FALSE(message.isEmpty());
        // Only the question's own paragraphs break it.
        for (const QChar ch : message) {
            if (ch != QLatin1Char('\n')) EXPECT_NE(ch.category(), QChar::Other_Control) << "U+" << std::hex << static_cast<int>(ch.unicode());
            if (ch.category() == QChar::Other_Format)
                EXPECT_TRUE(ch.unicode() == 0x2068 || ch.unicode() == 0x2069) << "U+" << std::hex << static_cast<int>(ch.unicode());
        }
        EXPECT_EQ(message.count(QChar(0x2068)), message.count(QChar(0x2069)));
        const QDateTime moment = QDateTime::fromString(QStringLiteral("2026-06-15T08:40:00Z"), Qt::ISODate).toLocalTime();
        const QString date = FormaterDate(TkDate::DeQDate(moment.date())) + QStringLiteral(" à ") + moment.time().toString(QStringLiteral("HH:mm"));
        // The sentence's own words, in their order.
        const QStringList ordre = {QStringLiteral("détient sous le numéro"), QStringLiteral("enregistré le ") + date, QStringLiteral("nommé « "),
                                   QStringLiteral("sans en dire assez"), QStringLiteral("Oui : ce fichier devient celui de la facture")};
        qsizetype apres = 0;
        for (const QString& mot : ordre) {
            const qsizetype i = message.indexOf(mot, apres);
            EXPECT_GE(i, apres) << mot.toStdString() << " in " << message.toStdString();
            apres = qMax(apres, i);
        }
        const qsizetype debut = message.indexOf(QStringLiteral("nommé « "));
        const qsizetype fin = message.indexOf(QStringLiteral(" »"), debut);
        ASSERT_GT(fin, debut);
        EXPECT_LE(fin - debut, 8 + MotExterieurMax + 2) << "a long name is cut";
        if (c.Nom.size() > 1000) EXPECT_TRUE(message.contains(QStringLiteral("… »"))) << message.toStdString();
    }
}

// The answers to the question do what they say: Escape changes nothing;
// « Non » names the held file another's, and only then does this one leave;
// after a refusal whose search shows nothing, « Elle ne détient rien » sends
// the file once.
TEST_F(PageEchanges, LesReponsesSurLeFichierTenuFontCeQuEllesDisent) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    enum Sorte { Autre, AutreRefuse, RienApresRefus };
    const struct {
        const char* Nom;
        bool Afnor;
        Sorte Quoi;
    } cas[] = {
        {"SUPER PDP sans description, second fichier pris", false, Autre},
        {"AFNOR sans empreinte, second fichier refusé", true, AutreRefuse},
        {"SUPER PDP, refus sans rien montrer", false, RienApresRefus},
        {"AFNOR, refus sans rien montrer", true, RienApresRefus},
    };
    TkFauxAfnor afnor;
    afnor.PoserFlux({});
    afnor.DonnerEmpreintes(false);
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        if (c.Afnor) {
            ReglerAfnor(afnor);
            afnor.RefuserDoublons(c.Quoi == AutreRefuse);
        } else {
            Regler(QStringLiteral("SUPERPDP"));
            Faux.TenirFactures(c.Quoi == AutreRefuse);
            Faux.DecrireFactures(false);
        }
        const QString nom = LireReglagesPlateforme(Base()).NomPlateforme();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        Page->OuvrirFacture(facture);
        if (c.Quoi == RienApresRefus) {
            // Refused as a second file, and nothing to be seen under the number.
            const TkReponseFausse refus(409, R"({"message":"already used"})");
            if (c.Afnor) afnor.Serveur.Repondre("POST", "/afnor-flow/v1/flows", refus);
            else Faux.Serveur.Repondre("POST", Factures, refus);
        } else if (c.Afnor) {
            afnor.PerdreReponse(TkPerte::Erreur500);
        } else {
            Faux.PerdreReponse(TkPerte::Erreur500);
        }
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_TRUE(EnvoiIncertain(Base(), flux));
        const size_t depots = Depots(a);
        const qint64 notes = Compter(QStringLiteral("SELECT COUNT(*) FROM JOURNAL"));

        // The question closed: nothing changes, and the next check asks again.
        QStringList messages;
        bool oui = false;
        bool aucune = true;
        PoserRepondeur([&](TkQuestion& Q) {
            messages << Q.Message;
            Q.Aucune = aucune;
            return oui;
        });
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(Depots(a), depots);
        EXPECT_TRUE(EnvoiIncertain(Base(), flux));
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
        EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")), notes + 1) << "the check's finding alone";
        Page->OuvrirFacture(facture);
        EXPECT_EQ(W("FEnvoyer")->Texte(), FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {nom}));
        const QString info = W<TkValeur>("FInfoPlateforme")->Texte();
        if (c.Quoi == RienApresRefus) {
            EXPECT_TRUE(messages.first().startsWith(FormatTraduit(QStringLiteral("%s ne montre aucun fichier sous le numéro %s"), {nom, numero})))
                << messages.first().toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("le fichier ne repart que si vous dites qu'elle ne détient rien"))) << info.toStdString();
        } else {
            QString tenu;
            if (c.Afnor) tenu = QStringLiteral("flux-%1").arg(afnor.Suivis().size());
            else tenu = QString::number(Faux.Factures().back().first);
            EXPECT_TRUE(messages.first().startsWith(
                FormatTraduit(QStringLiteral("%s détient sous le numéro %s un fichier (identifiant %s"),
                              {nom, numero, tenu})))
                << messages.first().toStdString();
            EXPECT_TRUE(info.contains(FormatTraduit(QStringLiteral("elle détient sous ce numéro le fichier %s"), {tenu}))) << info.toStdString();
        }

        // « Non » to the held file (another's), « Elle ne détient rien » when nothing shows.
        aucune = false;
        oui = c.Quoi == RienApresRefus;
        Cliquer("FEnvoyer");
        Attendre();
        EXPECT_EQ(messages.size(), 2);
        EXPECT_EQ(Depots(a), depots + 1) << "sent once";
        PoserRepondeur({});
        if (c.Quoi == AutreRefuse) {
            // The user's word: the platform holds another file under the number.
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
        } else {
            ASSERT_FALSE(IdPlateforme(flux).isEmpty());
            QString dernier;
            if (c.Afnor) dernier = QStringLiteral("flux-%1").arg(afnor.Suivis().size());
            else dernier = QString::number(Faux.Factures().back().first);
            EXPECT_EQ(IdPlateforme(flux), dernier) << "the file just sent, never the one named another's";
            EXPECT_FALSE(EnvoiIncertain(Base(), flux));
            EXPECT_TRUE(Page->Message().endsWith(FormatTraduit(QStringLiteral("La facture %s est remise à %s : ses statuts reviennent à la "
                                                                              "relève."),
                                                               {numero, nom})))
                << Page->Message().toStdString();
        }
    }
}

// ---- words from the platform in the question on a held file

// A held file whose listing entry carries marks that turn the text around,
// controls and a name of a million characters: the question reads in order,
// its moment as a date, its name cut.
TEST_F(PageEchanges, LeFichierTenuSeDitDansLOrdreQuelQueSoitSonNom) {
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    Faux.TenirFactures();
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    const QString numero = Numero(facture);
    const std::string liste = R"({"data":[{"id":5001,"external_id":")" + numero.toStdString() +
                              R"(","created_at":"\u202e2025-03-20T09:00:00Z","file_name":"\u202eF2026-0001\u2066\u0007\n)" +
                              std::string(1000000, 'x') + R"("}]})";
    Faux.Serveur.Router("GET", Factures, [liste](const TkRequeteRecue&) { return TkReponseFausse(200, liste); });
    Ouvrir().OuvrirFacture(facture);
    Faux.PerdreReponse(TkPerte::Erreur500);
    Cliquer("FEnvoyer");
    Attendre();
    ASSERT_TRUE(EnvoiIncertain(Base(), flux));

    QList<TkQuestion> questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q;
        Q.Aucune = true;
        return false;
    });
    Cliquer("FEnvoyer");
    Attendre();
    PoserRepondeur({});
    ASSERT_EQ(questions.size(), 1);
    const TkQuestion& q = questions.first();
    for (const QString& texte : {q.Titre, q.Message})
        for (QChar c : texte)
            EXPECT_FALSE((c.unicode() >= 0x202A && c.unicode() <= 0x202E) || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069) ||
                         (c.unicode() < 32 && c != QLatin1Char('\n')))
                << std::hex << int(c.unicode());
    const QString nom = QStringLiteral("F2026-0001 ") + QString(68, QLatin1Char('x')) + QChar(0x2026);
    EXPECT_TRUE(q.Message.startsWith(FormatTraduit(QStringLiteral("SUPER PDP détient sous le numéro %s un fichier (identifiant 5001, "
                                                                  "enregistré le 20/03/2025 à 10:00, nommé « %s ») sans en dire assez"),
                                                   {numero, nom})))
        << q.Message.toStdString();
    EXPECT_TRUE(q.Message.contains(QStringLiteral("\n\nOui : ce fichier devient celui de la facture, et ses statuts lui reviennent.")))
        << q.Message.toStdString();
    EXPECT_LT(q.Message.size(), 1000);
    if (tz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", tz);
    tzset();
}

// ---- a holder the platform does not show

// An earlier send of the file is recorded; the platform's search shows
// nothing under the number, the user says it holds nothing, and the upload
// is refused for a file (another base's) that the search does not list. The
// question names the send the base records as it happened and what the
// platform showed; it cannot make that file the invoice's, whichever button
// is pressed first. Asked again, the check looks at the platform once more,
// uploads nothing and asks the same; named another's, the file is refused.
TEST_F(PageEchanges, UnFichierQueLaPlateformeNeMontrePasNeDevientJamaisCeluiDeLaFacture) {
    Faux.Serveur.Router("GET", Evenements, [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"data":[],"has_after":false})"); });
    const struct {
        const char* Nom;
        bool Afnor;
        bool Copie;         // the base's restore, else a lost answer
        const char* Cause;  // how the base says the earlier send
    } cas[] = {
        {"SUPER PDP, réponse perdue", false, false, "la réponse s'est perdue"},
        {"SUPER PDP, base reprise", false, true, "après la copie dont la base a été reprise"},
        {"AFNOR, réponse perdue", true, false, "la réponse s'est perdue"},
        {"AFNOR, base reprise", true, true, "après la copie dont la base a été reprise"},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFauxAfnor afnor;
        afnor.PoserFlux({});
        TkFauxAfnor* a = c.Afnor ? &afnor : nullptr;
        ReglerTenantLesNumeros(a, true, true, true);
        const TkReglagesPlateforme reglages = LireReglagesPlateforme(Base());
        const QString nom = reglages.NomPlateforme();
        qint64 facture = 0;
        const qint64 flux = Emis(facture);
        const QString numero = Numero(facture);
        // Another base's file under the number, which the search lags behind.
        if (c.Afnor) afnor.RetarderRecherche(true);
        else Faux.RetarderListe(true);
        const QString etranger = EnvoyerFichier(reglages, "<Invoice>autre</Invoice>", QStringLiteral("CII"), numero);
        NoterEnvoiIncertainPar(Base(), flux, reglages.Code, c.Copie ? MotifCopie : QString());
        Page->OuvrirFacture(facture);

        QList<TkQuestion> questions;
        bool autre = false;
        PoserRepondeur([&](TkQuestion& Q) {
            questions << Q;
            return Q.Oui == QStringLiteral("Elle ne détient rien") || !autre;
        });
        Cliquer("FEnvoyer");
        Attendre();
        ASSERT_EQ(questions.size(), 2);
        const size_t depots = Depots(a);
        for (int fois = 0; fois < 2; ++fois) {
            const TkQuestion& q = questions.last();
            EXPECT_NE(q.Oui, QStringLiteral("Oui"));
            EXPECT_TRUE(q.Message.contains(FormatTraduit(QStringLiteral("(identifiant %s), mais sa recherche ne le montre pas"), {etranger})))
                << q.Message.toStdString();
            EXPECT_TRUE(q.Message.contains(QString::fromUtf8(c.Cause))) << q.Message.toStdString();
            EXPECT_FALSE(q.Message.contains(QStringLiteral("en route"))) << q.Message.toStdString();
            EXPECT_TRUE(IdPlateforme(flux).isEmpty());
            EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Envoi à vérifier"));
            EXPECT_THROW(AdopterTenu(Base(), flux, etranger), Exception);
            if (fois == 0) {
                Page->OuvrirFacture(facture);
                EXPECT_TRUE(W<TkValeur>("FInfoPlateforme")->Texte().contains(QStringLiteral("que sa recherche ne montre pas")));
                Cliquer("FEnvoyer");
                Attendre();
                ASSERT_EQ(questions.size(), 3) << "one question, no loop";
                EXPECT_EQ(Depots(a), depots) << "nothing uploaded to be refused again";
            }
        }
        // The user names it another's: the search still shows nothing, the
        // user says the platform holds nothing else, and this file leaves
        // once, refused for that one.
        autre = true;
        Page->OuvrirFacture(facture);
        Cliquer("FEnvoyer");
        Attendre();
        PoserRepondeur({});
        EXPECT_EQ(questions.size(), 5);
        EXPECT_EQ(Depots(a), depots + 1);
        EXPECT_TRUE(IdPlateforme(flux).isEmpty());
        EXPECT_EQ(StatutAuRegistre(facture), QStringLiteral("Refusée, numéro déjà tenu"));
        if (c.Afnor) afnor.RetarderRecherche(false);
        else Faux.RetarderListe(false);
    }
}
