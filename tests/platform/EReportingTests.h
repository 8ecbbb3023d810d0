#pragma once
// The ground of the e-reporting's tests: the clock at a fixed instant, a
// company whose decade holds sales of every kind, what a period lists of them,
// and the sends to the local fake SUPER PDP, from a base of the test's own or
// from the session's open company.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <algorithm>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <ostream>

#include "../einvoice/FactureExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Clients.h"
#include "Kelto.EReporting.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Remises.h"
#include "Kelto.Outils.h"
#include "Kelto.Registre.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"

inline void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

inline TkDate J(int AAnnee, int AMois, int AJour) { return TkDate::Encoder(AAnnee, AMois, AJour); }
inline QString Iso(TkDate ADate) { return ADate.EnTexteIso(); }
inline TkMontant M(double AEuros) { return TkMontant::DeDouble(AEuros); }

inline const QDateTime Instant(QDate(2026, 3, 25), QTime(10, 30));

class EReporting : public ::testing::Test {
protected:
    void SetUp() override { PoserHorloge([] { return Instant; }); }
    void TearDown() override { PoserHorloge({}); }
};

inline TkLigne Ligne(double APrix, double ATaux, const char* ANature) {
    TkLigne l;
    l.Designation = QStringLiteral("Prestation");
    l.Quantite = 1;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

// A company with ten-day periods, a private person and a client abroad, in a
// base of its own or in the one given (the session's open company).
struct TkEntrepriseER {
    std::unique_ptr<TkBase> Propre;
    TkBase* Base;
    qint64 Particulier = 0;
    qint64 Etranger = 0;
    qint64 Serie = 0;

    explicit TkEntrepriseER(TkBase* ABase = nullptr)
        : Propre(ABase ? nullptr : TkBase::Ouvrir(NouveauDossier(QStringLiteral("ereporting")) + QStringLiteral("/base.sqlite"), true)),
          Base(ABase ? ABase : Propre.get()) {
        TkEntreprise e = LireEntreprise(*Base);
        e.RegimeTva = QStringLiteral("REEL_MENSUEL");
        e.RaisonSociale = QStringLiteral("Atelier Orv");
        e.Siren = QStringLiteral("732829320");
        e.TvaIntra = QStringLiteral("FR44732829320");
        EnregistrerEntreprise(*Base, e);
        TkClient p;
        p.Genre = QStringLiteral("PARTICULIER");
        p.Nom = QStringLiteral("Jeanne Martin");
        p.Adresse1 = QStringLiteral("8 rue Haute");
        p.CodePostal = QStringLiteral("35000");
        p.Ville = QStringLiteral("Rennes");
        Particulier = EnregistrerClient(*Base, p);
        TkClient x;
        x.Genre = QStringLiteral("ETRANGER");
        x.Nom = QStringLiteral("Holzbau GmbH");
        x.Pays = QStringLiteral("DE");
        x.TvaIntra = QStringLiteral("DE123456789");
        x.Adresse1 = QStringLiteral("Hauptstraße 1");
        x.CodePostal = QStringLiteral("10115");
        x.Ville = QStringLiteral("Berlin");
        Etranger = EnregistrerClient(*Base, x);
        Serie = SerieDeLAnnee(*Base, 2026);
    }

    qint64 Valider(const char* AType, qint64 AClient, TkDate ADate, const QList<TkLigne>& ALignes, qint64 ACitee = 0) {
        TkFactureSaisie f = NouvelleFacture(QString::fromLatin1(AType));
        f.IdClient = AClient;
        f.IdSerie = Serie;
        f.DateFacture = ADate;
        f.Lignes = ALignes;
        if (ACitee != 0) {
            const TkFactureSaisie citee = LireFacture(*Base, ACitee);
            f.References.append({citee.Numero, citee.DateFacture, ACitee});
        }
        EnregistrerFacture(*Base, f);
        ValiderFacture(*Base, f);
        return f.Id;
    }
    QString Numero(qint64 AId) { return LireFacture(*Base, AId).Numero; }
    qint64 Entier(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base->Valeur(ASql, AValeurs).Entier(); }
    qint64 Journal(const char* AGenre) {
        return Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = ?"), {QString::fromLatin1(AGenre)});
    }
};

// A company with ten-day periods, a private person and a client abroad, and
// in the decade of 11 to 20 March 2026, validated in date order:
//   A 380 to the person on the 12th: services 3000 and goods 1000 at 20 %
//     (base plus VAT at 20 % is 75 % services);
//   B 386 to the person on the 12th;
//   D 381 to the person on the 12th, citing A: services 50 at 20 %;
//   C 386 abroad on the 13th;
//   E 380 to the person on the 14th: goods only, 30 at 20 %;
//   F 380 to the person on the 15th: goods 10 at 5.5 %, services 20 at 10 %
//     and 40 at 20 %, lines in that order;
//   G 380 to the person on the 21st, the next decade.
struct TkMonde : TkEntrepriseER {
    qint64 A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0;
    TkPeriodeER Periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 15));

    explicit TkMonde(TkBase* ABase = nullptr) : TkEntrepriseER(ABase) {
        A = Valider("380", Particulier, J(2026, 3, 12), {Ligne(3000, 20, "SERVICE"), Ligne(1000, 20, "BIEN")});
        B = Valider("386", Particulier, J(2026, 3, 12), {Ligne(200, 20, "SERVICE")});
        D = Valider("381", Particulier, J(2026, 3, 12), {Ligne(50, 20, "SERVICE")}, A);
        C = Valider("386", Etranger, J(2026, 3, 13), {Ligne(500, 20, "SERVICE")});
        E = Valider("380", Particulier, J(2026, 3, 14), {Ligne(30, 20, "BIEN")});
        F = Valider("380", Particulier, J(2026, 3, 15), {Ligne(10, 5.5, "BIEN"), Ligne(20, 10, "SERVICE"), Ligne(40, 20, "SERVICE")});
        G = Valider("380", Particulier, J(2026, 3, 21), {Ligne(70, 20, "SERVICE")});
    }
};

inline QStringList Ventes(TkMonde& AMonde) {
    QStringList r;
    for (const TkVenteER& v : LireVentesER(*AMonde.Base, AMonde.Periode))
        r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(v.Numero, v.TypeCode, Iso(v.DateFacture), v.Circuit, v.NomClient, v.PaysClient, v.TotalHt.VersTexte(),
                      v.TotalTtc.VersTexte(), v.Declaree ? v.Voie : QStringLiteral("-"));
    return r;
}

inline QStringList Paiements(TkMonde& AMonde) {
    QStringList r;
    for (const TkPaiementER& p : LirePaiementsER(*AMonde.Base, AMonde.Periode))
        r << QStringLiteral("%1 %2 %3 %4 %5").arg(p.Numero, Iso(p.DatePaiement)).arg(p.Taux).arg(p.Montant.VersTexte(), p.Declare ? p.Voie : QStringLiteral("-"));
    return r;
}

// Payments in the decade: 100.00 on A, 30.00 on E (goods only) and the whole
// of F, whose goods rate pays no services.
inline void Encaisser(TkMonde& AMonde) {
    NoterEncaissement(*AMonde.Base, AMonde.A, M(100), J(2026, 3, 16), QStringLiteral("chèque"));
    NoterEncaissement(*AMonde.Base, AMonde.E, M(36), J(2026, 3, 15), QString());
    NoterEncaissement(*AMonde.Base, AMonde.F, ResteAEncaisserFacture(*AMonde.Base, AMonde.F), J(2026, 3, 15), QString());
}

// The SUPER PDP fake, the settings that reach it, and the requests it received.
class EnvoiER : public EReporting {
protected:
    void SetUp() override {
        EReporting::SetUp();
        ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()});
    }
    void TearDown() override {
        OublierPlateformeLocale();
        EReporting::TearDown();
    }
    TkReglagesPlateforme SuperPdp(TkBase& ABase) {
        TkReglagesPlateforme r = LireReglagesPlateforme(ABase);
        r.Code = QStringLiteral("SUPERPDP");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QString::fromStdString(Faux.Jetons.ClientId);
        r.Secret = QString::fromStdString(Faux.Jetons.Secret);
        return r;
    }
    // Each request of the API: its method and path on one line, its body on the next.
    QByteArray Recu() const {
        QByteArray r;
        for (const TkRequeteRecue& q : Faux.Appels()) r += QByteArray::fromStdString(q.Methode + ' ' + q.Chemin + '\n' + q.Corps + '\n');
        return r;
    }
    TkFauxSuperPdp Faux;
};

inline QStringList Lignes(TkBase& ABase, const QString& ASql) {
    QStringList r;
    TkRequete q = ABase.Requete(ASql);
    while (q.Suivante()) {
        QStringList l;
        for (int i = 0; i < q.NombreColonnes(); ++i) l << (q.Colonne(i).EstNul() ? QStringLiteral("NULL") : q.Colonne(i).Texte());
        r << l.join(QLatin1Char(' '));
    }
    return r;
}

// The send of the e-reporting page, against the session's open company.
class EnvoiOuvert : public EnvoiER {
protected:
    void SetUp() override {
        EnvoiER::SetUp();
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
    }
    void TearDown() override {
        TraiterJusquA([] { return RemisesEnCours() == 0; });
        FermerEntreprise();
        DossierImpose = FAncien;
        EnvoiER::TearDown();
    }

private:
    QString FAncien;
};
