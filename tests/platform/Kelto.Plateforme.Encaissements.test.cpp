// The payments declared to the platform: prepared, counted once when their
// answer was lost, and asked about once after a base put back from a copy.
#include "PlateformeEchangesTests.h"
#include "Kelto.Schema.h"

// ---------------------------------------------------------------- payments

TEST_F(Echanges, PreparerUnEncaissement) {
    RegerSuperPdp();
    const qint64 nonEnvoye = Emis();
    TkFactureSaisie f = Brouillon();
    const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
    NoterEnvoi(Base(), flux, QStringLiteral("4711"));
    TkFactureSaisie a = Brouillon(QStringLiteral("381"));
    a.Lignes.removeLast();
    a.References << TkReference{f.Numero, f.DateFacture, f.Id};
    const qint64 avoir = Emettre(Base(), a, QStringLiteral("CII"));
    NoterEnvoi(Base(), avoir, QStringLiteral("4800"));
    const QString numero = Numero(flux);
    const TkDate aujourdhui = Aujourdhui();
    const auto M = [](double AEuros) { return TkMontant::DeDouble(AEuros); };

    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(214.16));
    const struct {
        const char* Cas;
        qint64 Flux;
        TkMontant Montant;
        TkDate Date;
        QString Message;
    } refus[] = {
        {"inconnu", 999, M(10), aujourdhui, QStringLiteral("Le fichier émis 999 est introuvable.")},
        {"non remis", nonEnvoye, M(0), aujourdhui + 1,
         QStringLiteral("Cette facture n'a pas été remise à la plateforme : notez son encaissement à la main.")},
        {"avoir", avoir, M(0), aujourdhui + 1, QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")},
        {"montant nul", flux, M(0), aujourdhui + 1, QStringLiteral("Le montant encaissé est demandé.")},
        {"montant négatif", flux, M(-1), aujourdhui, QStringLiteral("Le montant encaissé est demandé.")},
        {"demain", flux, M(999), aujourdhui + 1, QStringLiteral("La date du paiement ne peut pas être dans le futur.")},
        {"un centime de trop", flux, M(214.17), aujourdhui,
         QStringLiteral("214,17 dépasse ce qui reste à encaisser sur la facture %1 : 214,16.").arg(numero)},
    };
    for (const auto& c : refus) {
        QString id;
        EXPECT_EQ(ErreurLevee([&] { PreparerEncaissement(Base(), c.Flux, c.Montant, c.Date, id); }), c.Message) << c.Cas;
    }
    // Tonight is still today; the whole remainder is accepted.
    QString id;
    const TkEncaissement tout = PreparerEncaissement(Base(), flux, M(214.16), TkDate(aujourdhui.Valeur + 0.99), id);
    EXPECT_EQ(id, QStringLiteral("4711"));
    EXPECT_EQ(tout.Total(), M(214.16));

    // A split of 100 € over both rates goes to SUPER PDP as the platform expects it.
    const TkEncaissement cent = PreparerEncaissement(Base(), flux, M(100), TkDate::Encoder(2025, 3, 19), id);
    {
        const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(LireReglagesPlateforme(Base()));
        Super.Serveur.Oublier();
        client->Encaisser(id, cent);
    }
    ASSERT_EQ(Super.Appels().size(), 1u);
    EXPECT_EQ(Super.Appels()[0].Corps, LireOctets(Fixture(QStringLiteral("superpdp/encaisser-facture.json"))).toStdString());

    // A payment the platform reports lowers the remainder; one without amount closes it.
    TkEvenementPlateforme paye = Evenement("p1", "4711", "", "fr:212");
    paye.Montant = M(100);
    const int version = LireReglagesPlateforme(Base()).VersionLigne;
    EnregistrerEvenements(Base(), {paye}, 0, version);
    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(114.16));
    EXPECT_EQ(ErreurLevee([&] { PreparerEncaissement(Base(), flux, M(114.17), aujourdhui, id); }),
              QStringLiteral("114,17 dépasse ce qui reste à encaisser sur la facture %1 : 114,16.").arg(numero));
    EnregistrerEvenements(Base(), {Evenement("p2", "4711", "", "fr:212")}, 0, version);
    EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), TkMontant());
    EXPECT_EQ(ErreurLevee([&] { PreparerEncaissement(Base(), flux, M(0.01), aujourdhui, id); }),
              QStringLiteral("0,01 dépasse ce qui reste à encaisser sur la facture %1 : 0,00.").arg(numero));
}

// A payment left without an answer may be at the platform: what is left to
// collect counts it once, beside another payment's status, whichever way it
// is settled.
TEST_F(Echanges, UnEncaissementSansReponseCompteUneFois) {
    RegerSuperPdp();
    const int version = LireReglagesPlateforme(Base()).VersionLigne;
    const auto M = [](double AEuros) { return TkMontant::DeDouble(AEuros); };
    const auto statut = [&](const char* AId, const char* AIdFacture, double AMontant) {
        TkEvenementPlateforme e = Evenement(AId, AIdFacture, "", "fr:212");
        e.Montant = M(AMontant);
        EnregistrerEvenements(Base(), {e}, 0, version);
    };
    const struct {
        const char* Cas;
        const char* IdFacture;
        std::function<void(qint64 AFlux)> Regler;
        TkMontant Reste;
        bool SonStatutEnsuite = false;  // its own status comes after the user's word
    } cas[] = {
        {"son statut arrive", "4711", [&](qint64) { statut("p2-4711", "4711", 50); }, M(134.16)},
        {"l'utilisateur ne l'y voit pas", "4712", [&](qint64 AFlux) { LeverEncaissementIncertain(Base(), AFlux); }, M(184.16)},
        {"l'utilisateur l'y voit", "4713", [&](qint64 AFlux) { ConfirmerEncaissementIncertain(Base(), AFlux); }, M(134.16), true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        TkFactureSaisie f = Brouillon();
        const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
        NoterEnvoi(Base(), flux, QString::fromLatin1(c.IdFacture));
        NoterEncaissementIncertain(Base(), flux, QStringLiteral("50,00 à 20 %"), M(50));
        EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(164.16));
        // Another payment's status: both count.
        statut((std::string("p1-") + c.IdFacture).c_str(), c.IdFacture, 30);
        EXPECT_FALSE(EncaissementIncertain(Base(), flux).isEmpty());
        EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(134.16));
        c.Regler(flux);
        EXPECT_EQ(EncaissementIncertain(Base(), flux), QString());
        EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), c.Reste);
        // Seen at the platform, its own status, fetched later, does not count it twice.
        if (c.SonStatutEnsuite) {
            statut((std::string("p3-") + c.IdFacture).c_str(), c.IdFacture, 50);
            EXPECT_EQ(ResteAEncaisserFlux(Base(), flux), M(134.16));
        }
    }
}

// A payment declared after the copy a base was put back from (accepted as
// older, not yet, on a workstation that never saw it, or a copy of the schema
// before, upgraded at the opening and accepted) is not recorded: the next
// declaration on a file delivered before the copy asks first, with that
// cause, and the one answer settles every such file, before the acceptance
// or after it; a file issued since asks nothing. A payment the platform
// already shows (its status « Encaissée » of that day and amount) is known.
TEST_F(Echanges, UnEncaissementApresLaCopieDemandeUneFois) {
    RegerSuperPdp();
    const auto M = [](double AEuros) { return TkMontant::DeDouble(AEuros); };
    enum Retour { Acceptee, NonAcceptee, PosteNeuf, SchemaPrecedent };
    const struct {
        const char* Cas;
        Retour Comment;
        bool IlYEst;
        const char* Id;  // the file's at the platform
    } cas[] = {
        {"copie acceptée, il y est", Acceptee, true, "4711"},
        {"copie pas encore acceptée, il n'y est pas", NonAcceptee, false, "4712"},
        {"poste qui ne l'a jamais vue, il y est", PosteNeuf, true, "4713"},
        {"copie du schéma précédent, acceptée, il n'y est pas", SchemaPrecedent, false, "4714"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        const qint64 flux = Emis();
        NoterEnvoi(Base(), flux, QString::fromLatin1(c.Id));
        const qint64 autre = Emis();
        NoterEnvoi(Base(), autre, QString::fromLatin1(c.Id) + QStringLiteral("-b"));
        FermerEntreprise();
        const QString copie = NouveauDossier(QStringLiteral("copie")) + QStringLiteral("/entreprise.sqlite");
        if (c.Comment == SchemaPrecedent) CopierAuSchemaPrecedent(Chemin, copie);
        else ASSERT_TRUE(QFile::copy(Chemin, copie));
        OuvrirEntreprise();
        // The payment leaves and is answered: the copy knows nothing of it.
        NoterEncaissementIncertain(Base(), flux, QStringLiteral("50,00 à 20 %"), M(50));
        LeverEncaissementIncertain(Base(), flux, QStringLiteral("déclaré"));
        FermerEntreprise();
        ASSERT_TRUE(QFile::remove(Chemin));
        ASSERT_TRUE(QFile::copy(copie, Chemin));
        if (c.Comment == PosteNeuf) ASSERT_TRUE(QFile::remove(FichierReglages()));
        OuvrirEntreprise();
        ASSERT_NE(BaseOuverte(), nullptr);
        EXPECT_EQ(Base().VersionSchema(), DerniereVersionSchema);
        if (c.Comment == Acceptee || c.Comment == SchemaPrecedent) AccepterBaseAncienne();
        bool copieDite = false;
        EXPECT_TRUE(EncaissementIncertain(Base(), flux).isEmpty());
        for (const qint64 f : {flux, autre}) {
            EXPECT_TRUE(EncaissementPeutEtreRepris(Base(), f, copieDite));
            EXPECT_EQ(copieDite, c.Comment != PosteNeuf);
        }
        RepondreEncaissementsRepris(Base(), c.IlYEst);
        for (const qint64 f : {flux, autre}) EXPECT_FALSE(EncaissementPeutEtreRepris(Base(), f, copieDite)) << "asked once for all";
        if (c.Comment != NonAcceptee) {
            const qint64 nouveau = Emis();
            NoterEnvoi(Base(), nouveau, QString::fromLatin1(c.Id) + QStringLiteral("-n"));
            EXPECT_FALSE(EncaissementPeutEtreRepris(Base(), nouveau, copieDite)) << "issued since";
        }
        // Its status fetched: the same day and amount is known, another is not.
        TkEvenementPlateforme e = Evenement((std::string("p-") + c.Id).c_str(), c.Id, "", "fr:212");
        e.Montant = M(50);
        EnregistrerEvenements(Base(), {e}, 0, LireReglagesPlateforme(Base()).VersionLigne);
        const TkDate jour = TkDate::DeQDateTime(Instant);
        EXPECT_TRUE(EncaissementMontre(Base(), flux, M(50), jour));
        EXPECT_FALSE(EncaissementMontre(Base(), flux, M(30), jour));
        EXPECT_FALSE(EncaissementMontre(Base(), flux, M(50), TkDate::Encoder(2025, 1, 2)));
        if (c.Comment == NonAcceptee) {
            AccepterBaseAncienne();
            EXPECT_FALSE(EncaissementPeutEtreRepris(Base(), autre, copieDite)) << "answered before the acceptance";
        }
    }
}
