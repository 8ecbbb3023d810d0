/*
 * Gives the platform tests a fixture and free helpers that run the exchange code against two local
 * fakes. SetUp opens a company with a client and a series on a frozen clock; a test then stores
 * one platform's settings, issues an invoice and sends its flow. The helpers prepare and record on
 * the calling thread, hand the network calls to a worker, and wait for its end callback to raise a
 * flag before using what came back. VerifierRoute then rereads the flow, its statuses and the
 * journal to check that they agree.
 */
#pragma once
// The ground of the tests of the exchanges between the company base and its
// platform: a company of the session on a fixed day with the fakes of SUPER
// PDP and of the AFNOR API, and the sends, fetches and records made as the
// pages make them.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EntrepriseExemple.h"
#include "FauxAfnor.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in QString's
// namespace, the global one; failed comparisons then print the text itself.
inline void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

inline const QString& SirenClient = SirenClientExemple;
// Local time, as no time zone is given. The fixture's clock, the events' dates and the log's name
// all derive from this one value.
inline const QDateTime Instant(QDate(2025, 3, 20), QTime(10, 30));

inline QString LogDuJour() {
    // Built from Instant and not from the real day, so the name is 2025-03-20.log whenever the
    // tests run.
    return QString::fromUtf8(
        LireOctets(DossierJournal() + QLatin1Char('/') + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

inline TkLigne Ligne(const char* ADesignation, double AQuantite, double APrix, double ATaux, const char* ANature) {
    TkLigne l;
    l.Designation = QString::fromUtf8(ADesignation);
    l.Quantite = AQuantite;
    // The unit is the same for goods and services; a test that needs another sets it on the
    // returned line.
    l.Unite = QStringLiteral("h");
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

inline TkEvenementPlateforme Evenement(const char* AId, const char* AIdFacture, const char* ANumero, const char* ACode) {
    TkEvenementPlateforme e;
    e.Id = QString::fromUtf8(AId);
    e.IdFacture = QString::fromUtf8(AIdFacture);
    e.NumeroFacture = QString::fromUtf8(ANumero);
    e.Code = QString::fromUtf8(ACode);
    e.Texte = QStringLiteral("Statut");
    // Events built here all share one date, so tests can tell them apart only by their ids, number
    // or code.
    e.Date = TkDate::DeQDateTime(Instant);
    return e;
}

// A company of the session (so the open base of the program) on a fixed
// day, with the fakes of both platforms, a client with its default
// e-invoicing address and a series; flows are issued in CII on demand.
class Echanges : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is fixed before the company is created, so that nothing made below sees the
        // real date.
        PoserHorloge([] { return Instant; });
        // The previous folder is kept before it is replaced, because TearDown has to put it back
        // for the tests that follow.
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        ConfigurerPlateformeLocale({Super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), Super.Racine()});
        PoserCertificatDeConfiance(Afnor.Serveur.CertificatPem());
        TkBase& base = CreerEntreprise();
        Chemin = base.Chemin();
        CompleterEntrepriseExemple(base);
        // The client and the series must exist before Brouillon is called, since it copies both
        // ids into the draft.
        IdClient = NouveauClient(true);
        IdSerie = SerieDeLAnnee(base, 2025);
    }
    void TearDown() override {
        // Deliveries still running are awaited while the company is open and the fakes are
        // configured; the lines below take both away.
        TraiterJusquA([] { return RemisesEnCours() == 0; });
        FermerEntreprise();
        OublierPlateformeLocale();
        PoserHorloge({});
        DossierImpose = FAncien;
    }

    // Asks for the open base at each call instead of keeping a reference, so it follows a base
    // closed and reopened by a test. It needs an open company, as the result is dereferenced
    // unchecked.
    TkBase& Base() { return *BaseOuverte(); }
    qint64 Entier(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base().Valeur(ASql, AValeurs).Entier(); }
    QString Texte(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base().Valeur(ASql, AValeurs).Texte(); }

    qint64 NouveauClient(bool AAvecAdresse) {
        TkClient c = ClientExemple();
        const qint64 id = EnregistrerClient(Base(), c);
        // The address hangs on the id returned by the save, so the client is stored first. Passing
        // false gives a client without this address.
        if (AAvecAdresse) AjouterAdresseFe(Base(), id, QStringLiteral("SIREN"), SirenClient, QString(), true, QStringLiteral("SAISIE"));
        return id;
    }

    // 160 € at 20 % and 21 € at 5.5 %: 214.16 € to pay.
    TkFactureSaisie Brouillon(const QString& ATypeCode = QStringLiteral("380")) {
        TkFactureSaisie f = NouvelleFacture(ATypeCode);
        f.DateFacture = TkDate::Encoder(2025, 3, 14);
        f.IdClient = IdClient;
        f.IdSerie = IdSerie;
        f.Objet = QStringLiteral("Travaux de mars");
        // The 20 % lines give 3 x 45 + 2 x 12.5 = 160, with 32 of VAT; the 5.5 % line gives 25 x
        // 0.84 = 21, with 1.155 of VAT rounded to 1.16. Changing a line changes the total that
        // tests expect.
        f.Lignes << Ligne("Pose d'étagères", 3, 45, 20, "SERVICE") << Ligne("Granulés", 25, 0.84, 5.5, "BIEN")
                 << Ligne("Vis inox", 2, 12.5, 20, "BIEN");
        return f;
    }
    // Issues the caller's invoice, or a fresh standard draft when the pointer is null, and returns
    // the flow's id for Numero and the sending helpers.
    qint64 Emis(TkFactureSaisie* AFacture = nullptr) {
        TkFactureSaisie f = Brouillon();
        const qint64 id = Emettre(Base(), AFacture ? *AFacture : f, QStringLiteral("CII"));
        return id;
    }
    QString Numero(qint64 AIdFlux) { return Texte(QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ?"), {AIdFlux}); }

    void RegerSuperPdp() {
        // Starting from the stored settings keeps the fields not set here, such as the last event
        // read and the row version.
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("SUPERPDP");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QStringLiteral("client-essai");
        r.Secret = QString::fromStdString(Super.Jetons.Secret);
        EnregistrerReglagesPlateforme(Base(), r);
    }
    void RegerAfnor() {
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("AFNOR");
        r.Nom = QStringLiteral("Plateforme Ouest");
        // The three addresses come from the running fake, so flows, directory and token requests
        // all reach it.
        r.UrlFlux = Afnor.UrlFlux();
        r.UrlAnnuaire = Afnor.UrlAnnuaire();
        r.UrlJeton = Afnor.UrlJeton();
        r.ClientId = QString::fromStdString(Afnor.Jetons.ClientId);
        r.Secret = QString::fromStdString(Afnor.Jetons.Secret);
        EnregistrerReglagesPlateforme(Base(), r);
    }

    // The statuses of the base: flow, code, platform code, event id, cents.
    QStringList Statuts() {
        QStringList r;
        // Only rows whose source is the platform are listed, so statuses from another source don't
        // appear. Ordering by ID makes the list comparable as a whole.
        TkRequete q = Base().Requete(
            QStringLiteral("SELECT ID_FLUX, CODE, CODE_PLATEFORME, ID_EVENEMENT, MONTANT FROM STATUTS WHERE SOURCE = 'PLATEFORME' ORDER BY ID"));
        while (q.Suivante()) {
            QStringList c;
            for (int i = 0; i < q.NombreColonnes(); ++i) c << q.Colonne(i).Texte();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }

    // As members, the fakes are built before SetUp and destroyed after TearDown, so they outlive
    // every exchange that TearDown waits for.
    TkFauxSuperPdp Super;
    TkFauxAfnor Afnor;
    QString Chemin;
    qint64 IdClient = 0;
    qint64 IdSerie = 0;

private:
    QString FAncien;
};

// Sends, fetches and records as the pages do it, the network calls on workers.
struct TkParcours {
    QString IdPlateforme;
    // Stays at -1 until the events are recorded, which keeps "not reached" distinct from zero
    // events stored.
    int Enregistres = -1;
};

inline TkParcours EnvoyerPuisRelever(TkBase& ABase, qint64 AIdFlux) {
    TkParcours r;
    QByteArray octets;
    QString format, numero;
    PreparerEnvoi(ABase, AIdFlux, octets, format, numero);
    // Read once, before the send: the worker uses this copy and not the base, and the same copy
    // later supplies the starting mark and the row version.
    const TkReglagesPlateforme reglages = LireReglagesPlateforme(ABase);
    QString id, erreur;
    bool fini = false;
    // Both lambdas capture locals by reference, so the function has to wait for the end callback
    // before it reads id or returns.
    HorsDuFil([&] { id = EnvoyerFichier(reglages, octets, format, numero); }, [&](const QString& AErreur) {
        erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(erreur, QString());
    // The platform's id is written on the flow before any event is fetched, so the flow is already
    // known as sent when its statuses are recorded.
    NoterEnvoi(ABase, AIdFlux, id);
    r.IdPlateforme = id;

    qint64 repere = reglages.DernierEvenement;
    QList<TkEvenementPlateforme> evenements;
    // Without this reset the flag would still be true from the send, and the second wait would end
    // before the events arrived.
    fini = false;
    HorsDuFil([&] { evenements = ReleverEvenements(reglages, repere); }, [&](const QString& AErreur) {
        erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(erreur, QString());
    r.Enregistres = EnregistrerEvenements(ABase, evenements, repere, reglages.VersionLigne);
    return r;
}

// Returns void because the ASSERT macros require it; a missing flow ends the check at once.
// AStatuts counts the status entries of the whole base, not just those of AIdFlux.
inline void VerifierRoute(TkBase& ABase, qint64 AIdFlux, const QString& AIdPlateforme, const QString& AEtat, int AStatuts) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT ID_PLATEFORME, STATUT, ETAT_PLATEFORME, DEPOSE_LE FROM FLUX WHERE ID = ?"), {AIdFlux});
    ASSERT_TRUE(q.Suivante());
    EXPECT_EQ(q.Texte(QStringLiteral("ID_PLATEFORME")), AIdPlateforme);
    EXPECT_EQ(q.Entier(QStringLiteral("STATUT")), 200);
    EXPECT_EQ(q.Texte(QStringLiteral("ETAT_PLATEFORME")), AEtat);
    const QString depot = ABase.Valeur(QStringLiteral("SELECT DATE_STATUT FROM STATUTS WHERE ID_FLUX = ? AND CODE = 200"), {AIdFlux}).Texte();
    // Checked first because two empty dates would satisfy the next comparison.
    EXPECT_FALSE(depot.isEmpty());
    EXPECT_EQ(q.Texte(QStringLiteral("DEPOSE_LE")), depot);

    EXPECT_EQ(ABase.Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENVOI' AND ID_OBJET = ?"), {AIdFlux}).Texte(),
              AIdPlateforme);
    // The join ties each journal entry to its status row, so an entry pointing at no status is
    // left out and makes the count fall short.
    TkRequete j = ABase.Requete(QStringLiteral("SELECT J.CONTENU, S.ID_EVENEMENT, S.ID_FLUX FROM JOURNAL J JOIN STATUTS S ON S.ID = J.ID_OBJET "
                                               "WHERE J.GENRE = 'STATUT' AND J.OBJET = 'STATUTS' ORDER BY J.ID"));
    int n = 0;
    while (j.Suivante()) {
        ++n;
        const QStringList lignes = j.Texte(QStringLiteral("CONTENU")).split(QLatin1Char('\n'));
        ASSERT_EQ(lignes.size(), 6);
        EXPECT_EQ(lignes[0], j.Texte(QStringLiteral("ID_FLUX")));
        EXPECT_EQ(lignes[4], j.Texte(QStringLiteral("ID_EVENEMENT")));
    }
    EXPECT_EQ(n, AStatuts);
    EXPECT_TRUE(ABase.Verifier().Bonne());
}


struct TkFinRecue {
    QString Id;
    QString Erreur;
};

// Unlike EnvoyerPuisRelever, it doesn't expect an empty error but returns it, so refused sends can
// be tested too.
inline TkFinRecue EnvoyerCommeLaPage(TkBase& ABase, qint64 AIdFlux) {
    TkFinRecue r;
    bool fini = false;
    EnvoyerEtNoter(ABase, AIdFlux, [&](const QString& AId, const QString& AErreur) {
        r.Id = AId;
        r.Erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    return r;
}

// Fetches from the mark in the settings it is given, not from those stored in the base. Passing
// the same settings twice therefore starts twice from the same event, and the result is what
// EnregistrerEvenements reports for that pass.
inline int StockesPar(TkBase& ABase, const TkReglagesPlateforme& AReglages) {
    qint64 repere = AReglages.DernierEvenement;
    QList<TkEvenementPlateforme> evenements;
    QString erreur;
    bool fini = false;
    HorsDuFil([&] { evenements = ReleverEvenements(AReglages, repere); }, [&](const QString& AErreur) {
        erreur = AErreur;
        fini = true;
    });
    EXPECT_TRUE(TraiterJusquA([&] { return fini; }));
    EXPECT_EQ(erreur, QString());
    return EnregistrerEvenements(ABase, evenements, repere, AReglages.VersionLigne);
}
