// The payments of an invoice: declared to the platform, one whose answer was
// lost, one whose stored amount does not read, and a sale's noted for
// e-reporting.
#include "PageEchangesTests.h"

// ---------------------------------------------------------------- payments

// 250,00 € including VAT: 195,00 € at 20 % and 55,00 € at 10 %.
TEST_F(PageEchanges, UnEncaissementDeclareAnnonceLeResteEtPartReparti) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture, {{162.5, 20}, {50, 10}});
    NoterEnvoi(Base(), flux, QStringLiteral("9100"));
    const QString numero = Numero(facture);
    const QString ecritures = QStringLiteral("SELECT (SELECT COUNT(*) FROM STATUTS) + (SELECT COUNT(*) FROM ENCAISSEMENTS)");
    const qint64 avant = Compter(ecritures);
    QList<TkQuestion> questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q;
        if (Q.Sorte == TkSorteQuestion::sqSaisirTextes) Q.Valeurs[0] = QStringLiteral("100");
        return true;
    });
    Ouvrir().OuvrirFacture(facture);
    Cliquer("FEncaisser");
    EXPECT_EQ(Page->Message(), QStringLiteral("Déclaration de l'encaissement à SUPER PDP…"));
    Attendre();

    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].Titre, QStringLiteral("Déclarer un encaissement"));
    EXPECT_EQ(questions[0].Message, FormatTraduit(QStringLiteral("Le paiement reçu pour la facture %s. Il reste %s à encaisser."),
                                                  {numero, FormaterMontant(TkMontant::DeEntier(250))}));
    EXPECT_EQ(questions[0].Valeurs, QStringList({QStringLiteral("250,00"), QStringLiteral("15/06/2026")}));
    EXPECT_TRUE(questions[1].Message.endsWith(
        FormatTraduit(QStringLiteral("Il restera %s à encaisser sur la facture %s. L'encaissement est déclaré à SUPER PDP."),
                      {FormaterMontant(TkMontant::DeEntier(150)), numero})))
        << questions[1].Message.toStdString();
    EXPECT_FALSE(questions[1].Danger);

    // One payment per VAT rate, in proportion.
    std::map<double, double> parts;
    for (const TkRequeteRecue& q : Faux.Appels())
        if (q.Methode == "POST" && q.Chemin == Evenements) {
            const std::optional<TkJson> j = EssayerLireJson(QByteArray::fromStdString(q.Corps));
            ASSERT_TRUE(j);
            EXPECT_EQ(j->value("invoice_id", 0), 9100);
            for (const TkJson& p : (*j)["details"][0]["reported_data"]) {
                const auto nombre = [](const TkJson& v) { return v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>(); };
                parts[nombre(p["value_percent"])] = nombre(p["amount"]);
            }
        }
    EXPECT_EQ(parts, (std::map<double, double>{{10, 22}, {20, 78}}));
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("Encaissement déclaré : "))) << Page->Message().toStdString();
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_EQ(Compter(ecritures), avant) << "the payment comes back through the fetch";
    EXPECT_TRUE(EncaissementIncertain(Base(), flux).isEmpty()) << "answered: nothing to ask next time";
    EXPECT_GE(Nombre("GET", Evenements), 1) << "a silent fetch follows";
}

// A payment whose answer was lost may be at the platform: it is said at
// every start until the platform's « Encaissée » status for it comes with a
// fetch. A status of another amount is another payment's and settles nothing.
TEST_F(PageEchanges, UnEncaissementSansReponseSeLeveParLeStatutEncaissee) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("9100"));
    const QString numero = Numero(facture);
    Faux.Serveur.Repondre("POST", Evenements, {500, R"({"message":"panne"})"});
    Faux.Serveur.Repondre("GET", Evenements, {200, R"({"data":[],"has_after":false})"});
    PoserRepondeur([](TkQuestion& Q) {
        if (Q.Sorte == TkSorteQuestion::sqSaisirTextes) Q.Valeurs[0] = QStringLiteral("70");
        return true;
    });
    Ouvrir().OuvrirFacture(facture);
    Cliquer("FEncaisser");
    Attendre();
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("La réponse de SUPER PDP s'est perdue ("))) << Page->Message().toStdString();
    EXPECT_EQ(FacturesAEncaissementIncertain(Base()), QStringList{numero});

    const QString ligne = Format(QStringLiteral("L'encaissement déclaré sur la facture %s est parti à SUPER PDP sans réponse"), {numero});
    const auto ditAuDemarrage = [&] {
        Page.reset();
        Ouvrir();
        Attendre();
        return Page->Message().contains(ligne);
    };
    EXPECT_TRUE(ditAuDemarrage()) << Page->Message().toStdString();
    const auto encaissee = [](int AId, const char* AMontant) {
        return Format(QStringLiteral(R"({"id":%d,"invoice_id":9100,"status_code":"fr:212","created_at":"2026-06-15T09:00:00Z",)"
                                     R"("details":[{"reported_data":[{"type_code":"MEN","amount":"%s","value_percent":"20"}]}]})"),
                      {AId, QString::fromLatin1(AMontant)})
            .toStdString();
    };
    const struct {
        std::string Evenements;
        bool Leve;
    } releves[] = {{encaissee(41, "50.00"), false}, {encaissee(41, "50.00") + "," + encaissee(42, "70.00"), true}};
    for (const auto& r : releves) {
        SCOPED_TRACE(r.Evenements);
        Faux.Serveur.Repondre("GET", Evenements, {200, R"({"data":[)" + r.Evenements + R"(],"has_after":false})"});
        Page->Relever(true);
        Attendre();
        EXPECT_EQ(FacturesAEncaissementIncertain(Base()).isEmpty(), r.Leve);
        EXPECT_EQ(ditAuDemarrage(), !r.Leve) << Page->Message().toStdString();
    }
    // All is collected: nothing more to declare.
    Page->OuvrirFacture(facture);
    EXPECT_TRUE(W("FEncaisser")->isHidden());
    EXPECT_EQ(Nombre("POST", Evenements), 1);
}

// A payment cut off by the closing, then the invoice noted paid by hand:
// nothing is left to collect, yet « Déclarer un encaissement… », which the
// start-up line names, stays to settle it; its question declares nothing
// more, and the line is gone at the next start.
TEST_F(PageEchanges, UnEncaissementSansReponseSeLeveQuandToutEstEncaisse) {
    qint64 facture = 0;
    const qint64 flux = Emis(facture);
    NoterEnvoi(Base(), flux, QStringLiteral("9100"));
    const QString numero = Numero(facture);
    NoterEncaissementIncertain(Base(), flux, QStringLiteral("120,00 à 20 %"), TkMontant::DeEntier(120));
    NoterStatut(Base(), flux, 212, QString(), TkMontant::DeEntier(120), true);
    QList<TkQuestion> questions;
    PoserRepondeur([&](TkQuestion& Q) {
        questions << Q;
        return false;  // « Il n'y est pas »
    });
    Ouvrir();
    EXPECT_TRUE(Page->Message().contains(numero)) << Page->Message().toStdString();
    Page->OuvrirFacture(facture);
    EXPECT_EQ(Page->Reste(), TkMontant());
    Cliquer("FEncaisser");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].Titre, QStringLiteral("Déjà reçu par SUPER PDP ?"));
    EXPECT_EQ(Page->Message(), Format(QStringLiteral("Rien ne reste à encaisser sur la facture %s : aucun encaissement n'est à déclarer."),
                                      {numero}));
    EXPECT_TRUE(FacturesAEncaissementIncertain(Base()).isEmpty());
    EXPECT_TRUE(W("FEncaisser")->isHidden());
    Attendre();
    EXPECT_EQ(Nombre("POST", Evenements), 0);
    Page.reset();
    Ouvrir();
    EXPECT_FALSE(Page->Message().contains(numero)) << Page->Message().toStdString();
}

// A payment whose stored amount does not read (the base edited by hand):
// what is left to collect is not computed from it (« 12abc » is not 0,12 €):
// the invoice's card says which value does not read, no payment is offered,
// and one asked is refused, nothing written.
TEST_F(PageEchanges, UnEncaissementIllisibleNeDonneAucunReste) {
    TkClient p = ParticulierExemple();
    const qint64 particulier = EnregistrerClient(Base(), p);
    const QString chemin = Base().Chemin();
    const struct {
        const char* Stockee;
        const char* Dite;
    } valeurs[] = {{"'12abc'", "montant « 12abc »"},
                   {"''", "montant vide"},
                   {"1.5", "montant « 1.5 »"},
                   {"20000000000000000", "montant 20000000000000000 centimes"}};
    for (const bool vente : {true, false}) {
        for (const auto& v : valeurs) {
            SCOPED_TRACE(std::string(vente ? "vente, " : "facture remise, ") + v.Stockee);
            // 60 € of 120 € paid: a sale's payment noted here, an invoice's brought by the platform.
            qint64 facture = 0;
            QString table;
            if (vente) {
                TkFactureSaisie f = Brouillon({{100, 20}}, particulier);
                ValiderFacture(Base(), f);
                facture = f.Id;
                NoterEncaissement(Base(), facture, TkMontant::DeEntier(60), Juin(14), QString());
                table = QStringLiteral("UPDATE ENCAISSEMENTS SET MONTANT = %1 WHERE ID_FACTURE = %2");
            } else {
                const qint64 flux = Emis(facture);
                const QString id = QStringLiteral("77%1").arg(flux);
                NoterEnvoi(Base(), flux, id);
                TkEvenementPlateforme e;
                e.Id = QStringLiteral("paye-") + id;
                e.IdFacture = id;
                e.Code = QStringLiteral("fr:212");
                e.Date = Juin(14);
                e.Montant = TkMontant::DeEntier(60);
                const TkReglagesPlateforme r = LireReglagesPlateforme(Base());
                ASSERT_EQ(EnregistrerEvenements(Base(), {e}, r.DernierEvenement, r.VersionLigne), 1);
                table = QStringLiteral("UPDATE STATUTS SET MONTANT = %1 WHERE CODE = 212 AND ID_FLUX = (SELECT MAX(ID) FROM FLUX WHERE "
                                       "ID_FACTURE = %2)");
            }
            const QString numero = Numero(facture);
            Page.reset();
            FermerEntreprise();
            ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
            Falsifier(chemin, table.arg(QLatin1String(v.Stockee)).arg(facture));
            OuvrirEntreprise();
            ASSERT_TRUE(BaseOuverte());
            const QString ecritures = QStringLiteral("SELECT (SELECT COUNT(*) FROM STATUTS) + (SELECT COUNT(*) FROM ENCAISSEMENTS)");
            const qint64 avant = Compter(ecritures);

            const QString phrase =
                QStringLiteral("Un encaissement de la facture %1 porte au registre une valeur qu'Orv Ledra ne lit pas (%2) : ce qui reste "
                               "à encaisser ne se calcule pas sans lui, et aucun autre encaissement ne s'y ajoute. Reprenez une copie de "
                               "sûreté d'avant ce changement.")
                    .arg(numero, QString::fromUtf8(v.Dite));
            Ouvrir().OuvrirFacture(facture);
            EXPECT_TRUE(W<TkValeur>(vente ? "FInfoEReporting" : "FInfoFichier")->Texte().contains(phrase))
                << W<TkValeur>(vente ? "FInfoEReporting" : "FInfoFichier")->Texte().toStdString();
            EXPECT_TRUE(W(vente ? "FNoterEncaissement" : "FEncaisser")->isHidden());
            // Asked anyway: 100 € where 60 € are left is refused, as is any amount.
            try {
                if (vente) {
                    NoterEncaissement(Base(), facture, TkMontant::DeEntier(100), Juin(15), QString());
                } else {
                    QString idPlateforme;
                    PreparerEncaissement(Base(), ListerFlux(Base(), facture).last().Id, TkMontant::DeEntier(100), Juin(15), idPlateforme);
                }
                ADD_FAILURE() << "accepted";
            } catch (const EkBase& e) {
                EXPECT_EQ(e.Message(), phrase);
            }
            EXPECT_EQ(Compter(ecritures), avant);
            Page.reset();
        }
    }
    EXPECT_TRUE(Faux.Appels().empty());
}

TEST_F(PageEchanges, LEncaissementDUneVenteSeNoteSurLaFacture) {
    TkClient p = ParticulierExemple();
    p.Adresse1 = QStringLiteral("8 rue Haute");
    const qint64 particulier = EnregistrerClient(Base(), p);
    TkFactureSaisie f = Brouillon({{100, 20}}, particulier);
    ValiderFacture(Base(), f);
    const QString ligne = QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS");

    const struct {
        const char* Montant;
        const char* Date;
        QString Message;  // empty: noted
    } cas[] = {
        {"abc", "15/06/2026", QStringLiteral("Le montant encaissé n'est pas un nombre.")},
        {"50", "32/13/2026", QStringLiteral("La date du paiement ne se lit pas : écrivez-la jj/mm/aaaa.")},
        {"500", "15/06/2026", QStringLiteral("*")},
        {"50", "14/06/2026", QString()},
    };
    Ouvrir().OuvrirFacture(f.Id);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Montant);
        PoserRepondeur([&](TkQuestion& Q) {
            EXPECT_EQ(Q.Titre, QStringLiteral("Noter un encaissement"));
            EXPECT_EQ(Q.Valeurs.value(0), QStringLiteral("120,00"));
            Q.Valeurs = {QLatin1String(c.Montant), QLatin1String(c.Date)};
            return true;
        });
        Cliquer("FNoterEncaissement");
        if (c.Message.isEmpty()) {
            EXPECT_EQ(Page->Message(), FormatTraduit(QStringLiteral("%s encaissés le 14/06/2026, notés sur la facture %s."),
                                                     {FormaterMontant(TkMontant::DeEntier(50)), f.Numero}));
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_GT(Compter(ligne), 0);
            EXPECT_EQ(ResteAEncaisserFacture(Base(), f.Id), TkMontant::DeEntier(70));
        } else {
            if (c.Message != QLatin1String("*")) {
                EXPECT_EQ(Page->Message(), c.Message);
            }
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(Compter(ligne), 0);
        }
    }
    EXPECT_TRUE(Faux.Appels().empty());
}
