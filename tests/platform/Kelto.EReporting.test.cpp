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

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

TkDate J(int AAnnee, int AMois, int AJour) { return TkDate::Encoder(AAnnee, AMois, AJour); }
QString Iso(TkDate ADate) { return ADate.EnTexteIso(); }
TkMontant M(double AEuros) { return TkMontant::DeDouble(AEuros); }

// ---------------------------------------------------------------- periods

TEST(PeriodesER, PeriodOfADateFollowsTheRegime) {
    struct {
        const char* Regime;
        TkDate Date;
        const char* Debut;
        const char* Fin;
        const char* LimiteVentes;
        const char* LimitePaiements;
        const char* Libelle;
    } cas[] = {
        {"REEL_MENSUEL", J(2026, 3, 15), "2026-03-11", "2026-03-20", "2026-03-30", "2026-04-10", "du 11 au 20 mars 2026"},
        {"REEL_MENSUEL", J(2026, 1, 31), "2026-01-21", "2026-01-31", "2026-02-10", "2026-02-10", "du 21 au 31 janvier 2026"},
        {"REEL_MENSUEL", J(2026, 3, 1), "2026-03-01", "2026-03-10", "2026-03-20", "2026-04-10", "du 1er au 10 mars 2026"},
        {"reel_mensuel", J(2026, 12, 24), "2026-12-21", "2026-12-31", "2027-01-10", "2027-01-10", "du 21 au 31 décembre 2026"},
        {"REEL_TRIMESTRIEL", J(2026, 12, 5), "2026-12-01", "2026-12-31", "2027-01-10", "2027-01-10", "décembre 2026"},
        {"SIMPLIFIE", J(2024, 1, 20), "2024-01-01", "2024-01-31", "2024-02-29", "2024-02-29", "janvier 2024"},
        {"Simplifie", J(2026, 1, 20), "2026-01-01", "2026-01-31", "2026-02-28", "2026-02-28", "janvier 2026"},
        {"SIMPLIFIE", J(2026, 3, 20), "2026-03-01", "2026-03-31", "2026-04-30", "2026-04-30", "mars 2026"},
        {"FRANCHISE", J(2024, 2, 2), "2024-01-01", "2024-02-29", "2024-03-30", "2024-03-30", "janvier-février 2024"},
        {"FRANCHISE", J(2026, 2, 2), "2026-01-01", "2026-02-28", "2026-03-30", "2026-03-30", "janvier-février 2026"},
        {"franchise", J(2026, 12, 30), "2026-11-01", "2026-12-31", "2027-01-30", "2027-01-30", "novembre-décembre 2026"},
        {"", J(2026, 2, 25), "2026-02-21", "2026-02-28", "2026-03-10", "2026-03-10", "du 21 au 28 février 2026"},
        {"MICRO", J(2026, 3, 5), "2026-03-01", "2026-03-10", "2026-03-20", "2026-04-10", "du 1er au 10 mars 2026"},
        {" FRANCHISE", J(2026, 3, 5), "2026-03-01", "2026-03-10", "2026-03-20", "2026-04-10", "du 1er au 10 mars 2026"},
    };
    for (const auto& c : cas) {
        const QString regime = QString::fromUtf8(c.Regime);
        const TkPeriodeER p = PeriodeDeDate(regime, c.Date);
        const QString quoi = regime + QLatin1Char(' ') + Iso(c.Date);
        EXPECT_EQ(Iso(p.Debut), QString::fromLatin1(c.Debut)) << quoi.toStdString();
        EXPECT_EQ(Iso(p.Fin), QString::fromLatin1(c.Fin)) << quoi.toStdString();
        EXPECT_EQ(Iso(p.LimiteVentes), QString::fromLatin1(c.LimiteVentes)) << quoi.toStdString();
        EXPECT_EQ(Iso(p.LimitePaiements), QString::fromLatin1(c.LimitePaiements)) << quoi.toStdString();
        EXPECT_EQ(p.Libelle(), QString::fromUtf8(c.Libelle)) << quoi.toStdString();
        EXPECT_EQ(p.Code(), QString::fromLatin1(c.Debut) + QLatin1Char('/') + QString::fromLatin1(c.Fin));
    }
}

TEST(PeriodesER, NeighbouringPeriodsCrossMonthsAndYears) {
    const QString mensuel = QStringLiteral("REEL_MENSUEL");
    const TkPeriodeER avant = PeriodePrecedente(mensuel, PeriodeDeDate(mensuel, J(2026, 3, 4)));
    EXPECT_EQ(avant.Code(), QStringLiteral("2026-02-21/2026-02-28"));
    EXPECT_EQ(PeriodePrecedente(mensuel, PeriodeDeDate(mensuel, J(2027, 1, 10))).Code(), QStringLiteral("2026-12-21/2026-12-31"));
    EXPECT_EQ(PeriodeSuivante(mensuel, avant).Code(), QStringLiteral("2026-03-01/2026-03-10"));

    const QString franchise = QStringLiteral("FRANCHISE");
    const TkPeriodeER apres = PeriodeSuivante(franchise, PeriodeDeDate(franchise, J(2026, 11, 1)));
    EXPECT_EQ(apres.Code(), QStringLiteral("2027-01-01/2027-02-28"));
    EXPECT_EQ(Iso(apres.LimiteVentes), QStringLiteral("2027-03-30"));
    EXPECT_EQ(apres.Rythme, TkRythmeER::reBimestre);
}

TEST(PeriodesER, RhythmsMonthNamesAndBoundedDays) {
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("franchise")), TkRythmeER::reBimestre);
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("Reel_Trimestriel")), TkRythmeER::reMois);
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("SIMPLIFIE")), TkRythmeER::reMois);
    EXPECT_EQ(RythmeDuRegime(QStringLiteral("REEL_MENSUEL")), TkRythmeER::reDecade);
    EXPECT_EQ(RythmeDuRegime(QString()), TkRythmeER::reDecade);

    const std::pair<int, const char*> mois[] = {{1, "janvier"}, {2, "février"}, {8, "août"}, {11, "novembre"},
                                                {12, "décembre"}, {0, "décembre"}, {13, "décembre"}, {-1, "décembre"}};
    for (const auto& [n, nom] : mois) EXPECT_EQ(NomDuMois(n), QString::fromUtf8(nom)) << n;

    EXPECT_EQ(Iso(DateBornee(2026, 2, 30)), QStringLiteral("2026-02-28"));
    EXPECT_EQ(Iso(DateBornee(2024, 2, 30)), QStringLiteral("2024-02-29"));
    EXPECT_EQ(Iso(DateBornee(2026, 4, 31)), QStringLiteral("2026-04-30"));
    EXPECT_EQ(Iso(DateBornee(2026, 3, 15)), QStringLiteral("2026-03-15"));
    EXPECT_TRUE(DateBornee(2026, 13, 1).EstVide());
}

// ---------------------------------------------------------------- a seeded base

const QDateTime Instant(QDate(2026, 3, 25), QTime(10, 30));

class EReporting : public ::testing::Test {
protected:
    void SetUp() override { PoserHorloge([] { return Instant; }); }
    void TearDown() override { PoserHorloge({}); }
};

TkLigne Ligne(double APrix, double ATaux, const char* ANature) {
    TkLigne l;
    l.Designation = QStringLiteral("Prestation");
    l.Quantite = 1;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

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
struct TkMonde {
    std::unique_ptr<TkBase> Propre;
    TkBase* Base;
    qint64 Particulier = 0;
    qint64 Etranger = 0;
    qint64 Serie = 0;
    qint64 A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0;
    TkPeriodeER Periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 15));

    // In a base of its own, or in the one given (the session's open company).
    explicit TkMonde(TkBase* ABase = nullptr)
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

        A = Valider("380", Particulier, J(2026, 3, 12), {Ligne(3000, 20, "SERVICE"), Ligne(1000, 20, "BIEN")});
        B = Valider("386", Particulier, J(2026, 3, 12), {Ligne(200, 20, "SERVICE")});
        D = Valider("381", Particulier, J(2026, 3, 12), {Ligne(50, 20, "SERVICE")}, A);
        C = Valider("386", Etranger, J(2026, 3, 13), {Ligne(500, 20, "SERVICE")});
        E = Valider("380", Particulier, J(2026, 3, 14), {Ligne(30, 20, "BIEN")});
        F = Valider("380", Particulier, J(2026, 3, 15), {Ligne(10, 5.5, "BIEN"), Ligne(20, 10, "SERVICE"), Ligne(40, 20, "SERVICE")});
        G = Valider("380", Particulier, J(2026, 3, 21), {Ligne(70, 20, "SERVICE")});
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

QStringList Ventes(TkMonde& AMonde) {
    QStringList r;
    for (const TkVenteER& v : LireVentesER(*AMonde.Base, AMonde.Periode))
        r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(v.Numero, v.TypeCode, Iso(v.DateFacture), v.Circuit, v.NomClient, v.PaysClient, v.TotalHt.VersTexte(),
                      v.TotalTtc.VersTexte(), v.Declaree ? v.Voie : QStringLiteral("-"));
    return r;
}

QStringList Paiements(TkMonde& AMonde) {
    QStringList r;
    for (const TkPaiementER& p : LirePaiementsER(*AMonde.Base, AMonde.Periode))
        r << QStringLiteral("%1 %2 %3 %4 %5").arg(p.Numero, Iso(p.DatePaiement)).arg(p.Taux).arg(p.Montant.VersTexte(), p.Declare ? p.Voie : QStringLiteral("-"));
    return r;
}

// Payments in the decade: 100.00 on A, 30.00 on E (goods only) and the whole
// of F, whose goods rate pays no services.
void Encaisser(TkMonde& AMonde) {
    NoterEncaissement(*AMonde.Base, AMonde.A, M(100), J(2026, 3, 16), QStringLiteral("chèque"));
    NoterEncaissement(*AMonde.Base, AMonde.E, M(36), J(2026, 3, 15), QString());
    NoterEncaissement(*AMonde.Base, AMonde.F, ResteAEncaisserFacture(*AMonde.Base, AMonde.F), J(2026, 3, 15), QString());
}

TEST_F(EReporting, SalesOfAPeriod) {
    TkMonde m;
    const QString n1 = m.Numero(m.A), n3 = m.Numero(m.D), n4 = m.Numero(m.C), n5 = m.Numero(m.E), n6 = m.Numero(m.F);
    // The advance invoice to the person is no sale; abroad it is one. The
    // 21st belongs to the next decade.
    EXPECT_EQ(Ventes(m), (QStringList{
                             n1 + QStringLiteral(" 380 2026-03-12 EREPORTING_PARTICULIER Jeanne Martin FR 4000.00 4800.00 -"),
                             n3 + QStringLiteral(" 381 2026-03-12 EREPORTING_PARTICULIER Jeanne Martin FR 50.00 60.00 -"),
                             n4 + QStringLiteral(" 386 2026-03-13 EREPORTING_INTERNATIONAL Holzbau GmbH DE 500.00 600.00 -"),
                             n5 + QStringLiteral(" 380 2026-03-14 EREPORTING_PARTICULIER Jeanne Martin FR 30.00 36.00 -"),
                             n6 + QStringLiteral(" 380 2026-03-15 EREPORTING_PARTICULIER Jeanne Martin FR 70.00 80.55 -"),
                         }));
}

TEST_F(EReporting, DailyAggregatesOfDomesticSales) {
    TkMonde m;
    QStringList agregats;
    for (const TkAgregatER& a : LireAgregatsER(*m.Base, m.Periode))
        agregats << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(Iso(a.Jour), a.Nature, a.Categorie)
                        .arg(a.Taux)
                        .arg(a.BaseHt.VersTexte(), a.Tva.VersTexte())
                        .arg(a.NbVentes);
    // The credit note lowers the 12th's services and counts as a sale; the
    // advance invoices are in no aggregate; within a day and nature the
    // highest rate comes first.
    EXPECT_EQ(agregats, (QStringList{
                            QStringLiteral("2026-03-12 BIEN S 20 1000.00 200.00 1"),
                            QStringLiteral("2026-03-12 SERVICE S 20 2950.00 590.00 2"),
                            QStringLiteral("2026-03-14 BIEN S 20 30.00 6.00 1"),
                            QStringLiteral("2026-03-15 BIEN S 5.5 10.00 0.55 1"),
                            QStringLiteral("2026-03-15 SERVICE S 20 40.00 8.00 1"),
                            QStringLiteral("2026-03-15 SERVICE S 10 20.00 2.00 1"),
                        }));
}

// Disbursements at 0 % beside a taxed service: an exempt entry of their own
// in the day's aggregates, in the declared sale and in its payment.
TEST_F(EReporting, DisbursementsAtZeroAreAnExemptEntryOfTheirSale) {
    TkMonde m;
    // On the day of G, in the next decade.
    m.Periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 21));
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.IdClient = m.Particulier;
    f.IdSerie = m.Serie;
    f.DateFacture = J(2026, 3, 21);
    f.Lignes = {Ligne(100, 20, "SERVICE"), Ligne(24, 0, "SERVICE")};
    f.MotifExoneration = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    f.CodeExoneration = QStringLiteral("VATEX-EU-79-C");
    EnregistrerFacture(*m.Base, f);
    ValiderFacture(*m.Base, f);

    QStringList agregats;
    for (const TkAgregatER& a : LireAgregatsER(*m.Base, m.Periode))
        if (a.Jour == J(2026, 3, 21))
            agregats << QStringLiteral("%1 %2 %3 %4 %5").arg(a.Nature, a.Categorie).arg(a.Taux).arg(a.BaseHt.VersTexte(), a.Tva.VersTexte());
    EXPECT_EQ(agregats, (QStringList{QStringLiteral("SERVICE E 0 24.00 0.00"), QStringLiteral("SERVICE S 20 170.00 34.00")}));

    const QList<TkVenteER> ventes = LireVentesER(*m.Base, m.Periode);
    const auto vente = std::find_if(ventes.cbegin(), ventes.cend(), [&](const TkVenteER& v) { return v.IdFacture == f.Id; });
    ASSERT_NE(vente, ventes.cend());
    const QList<TkVenteDeclaree> declarees = VentesDeclarees(*m.Base, *vente, false);
    ASSERT_EQ(declarees.size(), 1);
    EXPECT_EQ(declarees[0].Categorie, QStringLiteral("TPS1"));
    ASSERT_EQ(declarees[0].Tva.size(), 2);
    EXPECT_EQ(declarees[0].Tva[1].Categorie, QStringLiteral("E"));
    EXPECT_EQ(declarees[0].Tva[1].Taux, 0);
    EXPECT_EQ(declarees[0].Tva[1].Base, M(24));
    EXPECT_EQ(declarees[0].TotalHt(), M(124));
    EXPECT_EQ(declarees[0].TotalTva(), M(20));

    NoterEncaissement(*m.Base, f.Id, M(144), J(2026, 3, 21), QString());
    const QStringList paiements = Paiements(m);
    for (const QString& part : {QStringLiteral(" 2026-03-21 20 120.00 -"), QStringLiteral(" 2026-03-21 0 24.00 -")})
        EXPECT_TRUE(paiements.contains(f.Numero + part)) << paiements.join(u'|').toStdString();
    // One payment, declared with a part per rate and counted once.
    const TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
    const auto paiement = std::find_if(plan.Paiements.cbegin(), plan.Paiements.cend(),
                                       [&](const TkPaiementAEnvoyer& p) { return p.IdFacture == f.Id; });
    ASSERT_NE(paiement, plan.Paiements.cend());
    EXPECT_EQ(std::count_if(plan.Paiements.cbegin(), plan.Paiements.cend(), [&](const TkPaiementAEnvoyer& p) { return p.IdFacture == f.Id; }),
              1);
    ASSERT_EQ(paiement->Encaissement.Parts.size(), 2);
    EXPECT_EQ(paiement->Encaissement.Total(), M(144));
    EXPECT_EQ(paiement->Nom, QStringLiteral("le paiement de 144,00 € du 21/03/2026 de %1").arg(f.Numero));
    // Seven sales of March and this one payment.
    EXPECT_EQ(CompterEnRetardER(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)), 8);
}

TEST_F(EReporting, PaymentsListTheirServicesPart) {
    TkMonde m;
    Encaisser(m);
    EXPECT_DOUBLE_EQ(PartServices(*m.Base, m.A, 20), 0.75);
    EXPECT_DOUBLE_EQ(PartServices(*m.Base, m.F, 5.5), 0);
    EXPECT_DOUBLE_EQ(PartServices(*m.Base, m.F, 7), 0);  // no such rate
    // Goods-only E is not listed; F's goods rate gives zero and is dropped;
    // F's rates come highest first though they were recorded lowest first.
    const QString n1 = m.Numero(m.A), n6 = m.Numero(m.F);
    EXPECT_EQ(Paiements(m), (QStringList{
                                n6 + QStringLiteral(" 2026-03-15 20 48.00 -"),
                                n6 + QStringLiteral(" 2026-03-15 10 22.00 -"),
                                n1 + QStringLiteral(" 2026-03-16 20 75.00 -"),
                            }));

    TkEntreprise e = LireEntreprise(*m.Base);
    e.OptionDebits = true;
    EnregistrerEntreprise(*m.Base, e);
    EXPECT_TRUE(LirePaiementsER(*m.Base, m.Periode).isEmpty());
}

TEST_F(EReporting, ServicesPartIsRoundedOnceHalvesToEven) {
    TkMonde m;
    // Services 1.00 and goods 3.00 at 20 %: a quarter of each payment pays
    // services; 0.50 and 1.50 give 0.125 and 0.375, halves going to the even
    // cent.
    const qint64 q = m.Valider("380", m.Particulier, J(2026, 3, 22), {Ligne(1, 20, "SERVICE"), Ligne(3, 20, "BIEN")});
    NoterEncaissement(*m.Base, q, M(0.5), J(2026, 3, 22), QString());
    NoterEncaissement(*m.Base, q, M(1.5), J(2026, 3, 23), QString());
    QStringList montants;
    for (const TkPaiementER& p : LirePaiementsER(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)))
        montants << p.Montant.VersTexte(4);
    EXPECT_EQ(montants, (QStringList{QStringLiteral("0.1200"), QStringLiteral("0.3800")}));
}

TEST_F(EReporting, DeclaredByHandOnce) {
    TkMonde m;
    Encaisser(m);
    const qint64 journal = m.Journal("EREPORTING");
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 7);  // five sales, two payments (F's at two rates)
    EXPECT_EQ(m.Journal("EREPORTING"), journal + 1);
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'EREPORTING' AND OBJET = 'PERIODE' AND ID_OBJET = 0 "
                                            "ORDER BY ID DESC LIMIT 1"))
                  .Texte(),
              QStringLiteral("période 2026-03-11/2026-03-20 déclarée à la main : 7 ventes et paiements"));
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE VOIE = 'MAIN' AND PERIODE = '2026-03-11/2026-03-20'")), 8);
    for (const TkVenteER& v : LireVentesER(*m.Base, m.Periode)) {
        EXPECT_TRUE(v.Declaree && v.Voie == QLatin1String("MAIN")) << v.Numero.toStdString();
        EXPECT_FALSE(v.DeclareeLe.isEmpty());
    }
    for (const TkPaiementER& p : LirePaiementsER(*m.Base, m.Periode)) EXPECT_TRUE(p.Declare && p.Voie == QLatin1String("MAIN"));

    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 0);
    EXPECT_EQ(m.Journal("EREPORTING"), journal + 1);
    EXPECT_EQ(DeclarerALaMain(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)), 1);  // G
}

TEST_F(EReporting, DeclarationInsideACallersTransaction) {
    TkMonde m;
    m.Base->Debuter();
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET VILLE = 'Brest'"));
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 5);
    EXPECT_TRUE(m.Base->EnTransaction());  // the caller's transaction is still open
    m.Base->Annuler();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 0);
    EXPECT_EQ(m.Journal("EREPORTING"), 0);

    // A failure halfway undoes the routine's own rows only: the caller's
    // change stays, and so does its transaction.
    m.Base->Debuter();
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET VILLE = 'Brest'"));
    m.Base->Executer(QStringLiteral("CREATE TEMP TRIGGER REFUS BEFORE INSERT ON EREPORTING WHEN NEW.ID_FACTURE = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refus'); END").arg(m.F));
    EXPECT_NE(ErreurLevee([&] { DeclarerALaMain(*m.Base, m.Periode); }), QStringLiteral("(aucune erreur)"));
    EXPECT_TRUE(m.Base->EnTransaction());
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 0);
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT VILLE FROM ENTREPRISE")).Texte(), QStringLiteral("Brest"));
    m.Base->Annuler();  // the temporary trigger goes with it

    // Committed by the caller, the rows stay.
    m.Base->Debuter();
    EXPECT_EQ(DeclarerALaMain(*m.Base, m.Periode), 5);
    m.Base->Valider();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 5);
}

// ---------------------------------------------------------------- payments

TEST_F(EReporting, PaymentRefusalsInTheirOrder) {
    TkMonde m;
    TkFactureSaisie brouillon = NouvelleFacture(QStringLiteral("380"));
    brouillon.IdClient = m.Particulier;
    brouillon.DateFacture = J(2026, 3, 18);
    brouillon.Lignes << Ligne(10, 20, "SERVICE");
    const qint64 draft = EnregistrerFacture(*m.Base, brouillon);
    // A validated row without lines that another program left with a negative
    // amount already paid: something is due, yet there is no rate to split on.
    m.Base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, CIRCUIT, TOTAL_TTC, DEJA_PAYE, VALIDEE_LE, "
                                    "CREE_LE, MODIFIE_LE) VALUES ('VALIDEE', 'X-1', '380', '2026-03-12', 'EREPORTING_PARTICULIER', 0, -1000, "
                                    "'x', 'x', 'x')"));
    const qint64 sansTaux = m.Base->DernierId();
    const QString n1 = m.Numero(m.A);
    const TkDate demain = J(2026, 3, 26);
    const TkDate aujourdhui = J(2026, 3, 25);
    const TkMontant trop = M(5000);
    // Each case also carries every later fault: the first one in the order wins.
    struct {
        qint64 Facture;
        TkMontant Montant;
        TkDate Date;
        QString Attendu;
    } cas[] = {
        {draft, TkMontant(), demain, QStringLiteral("Seule une vente validée s'encaisse.")},
        {m.D, TkMontant(), demain, QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")},
        {m.A, TkMontant(), demain, QStringLiteral("Le montant encaissé est demandé.")},
        {m.A, M(-1), demain, QStringLiteral("Le montant encaissé est demandé.")},
        {m.A, trop, demain, QStringLiteral("La date du paiement ne peut pas être dans le futur.")},
        // A day no period holds, as the page refuses it.
        {m.A, trop, J(1999, 12, 31), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {m.A, trop, TkDate(), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {m.A, trop, aujourdhui,
         QStringLiteral("5\u00A0000,00 dépasse ce qui reste à encaisser sur la facture %1 : 4\u00A0800,00.").arg(n1)},
        {sansTaux, M(5), aujourdhui, QStringLiteral("La facture X-1 ne porte aucun taux de TVA : l'encaissement ne se répartit pas.")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ErreurLevee([&] { NoterEncaissement(*m.Base, c.Facture, c.Montant, c.Date, QString()); }), c.Attendu);
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS")), 0);
    EXPECT_EQ(m.Journal("ENCAISSEMENT"), 0);
}

TEST_F(EReporting, PaymentUpToTheRemainder) {
    TkMonde m;
    const QString n1 = m.Numero(m.A);
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), M(4800));
    // A later hour of today is not the future.
    NoterEncaissement(*m.Base, m.A, M(100), TkDate(J(2026, 3, 25).Valeur + 0.99), QStringLiteral("  virement "));
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), M(4700));
    EXPECT_EQ(ErreurLevee([&] { NoterEncaissement(*m.Base, m.A, M(4700.01), J(2026, 3, 25), QString()); }),
              QStringLiteral("4\u00A0700,01 dépasse ce qui reste à encaisser sur la facture %1 : 4\u00A0700,00.").arg(n1));
    NoterEncaissement(*m.Base, m.A, M(4700), J(2026, 3, 20), QString());
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), TkMontant());
    EXPECT_EQ(ErreurLevee([&] { NoterEncaissement(*m.Base, m.A, M(0.01), J(2026, 3, 25), QString()); }),
              QStringLiteral("0,01 dépasse ce qui reste à encaisser sur la facture %1 : 0,00.").arg(n1));

    QStringList lignes;
    auto q = m.Base->Requete(QStringLiteral("SELECT DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {m.A});
    while (q.Suivante())
        lignes << QStringLiteral("%1 %2 %3 %4").arg(q.Texte(QStringLiteral("DATE_PAIEMENT"))).arg(q.Reel(QStringLiteral("TAUX_TVA")))
                      .arg(q.Entier(QStringLiteral("MONTANT"))).arg(q.EstNul(QStringLiteral("MOYEN")) ? QStringLiteral("NULL") : q.Texte(QStringLiteral("MOYEN")));
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("2026-03-25 20 10000 virement"), QStringLiteral("2026-03-20 20 470000 NULL")}));
}

TEST_F(EReporting, PaymentSplitOverTheRatesWithItsJournalEntry) {
    TkMonde m;
    TkReglagesFormat anglais = ReglagesFrancais();
    anglais.SeparateurDecimal = QLatin1Char('.');
    PoserReglagesFormat(anglais);
    NoterEncaissement(*m.Base, m.F, M(50), J(2026, 3, 25), QString());
    PoserReglagesFormat(ReglagesFrancais());

    // 50.00 over 10.55 at 5.5 %, 22.00 at 10 % and 48.00 at 20 % (80.55 in
    // all), halves away from zero, the last rate taking the remainder.
    QStringList lignes;
    auto q = m.Base->Requete(QStringLiteral("SELECT TAUX_TVA, MONTANT FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {m.F});
    while (q.Suivante()) lignes << QStringLiteral("%1 %2").arg(q.Reel(QStringLiteral("TAUX_TVA"))).arg(q.Entier(QStringLiteral("MONTANT")));
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("5.5 655"), QStringLiteral("10 1366"), QStringLiteral("20 2979")}));
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENCAISSEMENT' AND OBJET = 'FACTURE' AND ID_OBJET = ?"),
                             {m.F})
                  .Texte(),
              QStringLiteral("50.00 encaissé le 2026-03-25 sur la facture %1").arg(m.Numero(m.F)));
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.F), M(30.55));
}

TEST_F(EReporting, PaymentInsideACallersTransactionGoesWithIt) {
    TkMonde m;
    m.Base->Debuter();
    NoterEncaissement(*m.Base, m.A, M(10), J(2026, 3, 25), QString());
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.A), M(4790));
    m.Base->Annuler();
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS")), 0);
    EXPECT_EQ(m.Journal("ENCAISSEMENT"), 0);
}

// A payment of F (three parts, one per rate) whose stored day no period holds
// is corrected: any part names the payment; every part is
// cancelled by its opposite at the old day and noted again at the new one;
// the cancelled rows are never listed or named again.
TEST_F(EReporting, APaymentsDayNoPeriodHoldsIsCorrectedByOppositeParts) {
    TkMonde m;
    NoterEncaissement(*m.Base, m.A, M(100), J(2026, 3, 16), QString());
    const qint64 bon = m.Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS"));
    NoterEncaissement(*m.Base, m.A, M(10), J(2026, 3, 16), QString());
    const qint64 declare = m.Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS"));
    m.Base->Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, ID_ENCAISSEMENT, VOIE, PERIODE, DECLARE_LE) "
                                    "VALUES ('PAIEMENT', ?, ?, 'MAIN', '2026-03-11/2026-03-20', 'x')"),
                     {m.A, declare});
    NoterEncaissement(*m.Base, m.F, M(50), J(2026, 3, 25), QStringLiteral("chèque"));
    const qint64 deuxieme = m.Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS")) - 1;
    Falsifier(m.Base->Chemin(), QStringLiteral("UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '2026-03-1x' WHERE ID_FACTURE = %1").arg(m.F));
    Falsifier(m.Base->Chemin(), QStringLiteral("UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = 'zzzz' WHERE ID = %1").arg(declare));
    const TkMontant reste = ResteAEncaisserFacture(*m.Base, m.F);
    const QString n1 = m.Numero(m.A), n6 = m.Numero(m.F);
    ASSERT_EQ(DatesIllisiblesER(*m.Base).size(), 1);
    EXPECT_TRUE(DatesIllisiblesER(*m.Base).first().startsWith(QStringLiteral("Le paiement de 50,00 € de %1 porte ").arg(n6)));

    const struct {
        qint64 Paiement;
        TkDate Jour;
        QString Attendu;
    } refus[] = {
        {9999, J(2026, 3, 20), QStringLiteral("Le paiement 9999 n'est pas au registre.")},
        {declare, J(2026, 3, 20), QStringLiteral("Le paiement de 10,00 € de %1 est déjà déclaré : sa date ne se corrige plus.").arg(n1)},
        {bon, J(2026, 3, 20),
         QStringLiteral("Le paiement de 100,00 € du 16/03/2026 de %1 porte un jour qu'une période range : sa date n'a rien à corriger.").arg(n1)},
        {deuxieme, J(1999, 12, 31), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {deuxieme, TkDate(), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")},
        {deuxieme, J(2026, 3, 26), QStringLiteral("La date du paiement ne peut pas être dans le futur.")},
    };
    const qint64 lignes = m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS"));
    for (const auto& r : refus) EXPECT_EQ(ErreurLevee([&] { CorrigerDateEncaissement(*m.Base, r.Paiement, r.Jour); }), r.Attendu);
    EXPECT_EQ(m.Entier(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS")), lignes);
    EXPECT_EQ(m.Journal("ENCAISSEMENT_ANNULE"), 0);

    CorrigerDateEncaissement(*m.Base, deuxieme, J(2026, 3, 20));
    QStringList rangees;
    auto q = m.Base->Requete(QStringLiteral("SELECT DATE_PAIEMENT, TAUX_TVA, MONTANT, MOYEN FROM ENCAISSEMENTS WHERE ID_FACTURE = ? ORDER BY ID"), {m.F});
    while (q.Suivante())
        rangees << QStringLiteral("%1 %2 %3 %4").arg(q.Texte(QStringLiteral("DATE_PAIEMENT"))).arg(q.Reel(QStringLiteral("TAUX_TVA")))
                       .arg(q.Entier(QStringLiteral("MONTANT"))).arg(q.Texte(QStringLiteral("MOYEN")));
    EXPECT_EQ(rangees, (QStringList{QStringLiteral("2026-03-1x 5.5 655 chèque"), QStringLiteral("2026-03-1x 10 1366 chèque"),
                                    QStringLiteral("2026-03-1x 20 2979 chèque"), QStringLiteral("2026-03-1x 5.5 -655 chèque"),
                                    QStringLiteral("2026-03-1x 10 -1366 chèque"), QStringLiteral("2026-03-1x 20 -2979 chèque"),
                                    QStringLiteral("2026-03-20 5.5 655 chèque"), QStringLiteral("2026-03-20 10 1366 chèque"),
                                    QStringLiteral("2026-03-20 20 2979 chèque")}));
    EXPECT_EQ(ResteAEncaisserFacture(*m.Base, m.F), reste);
    EXPECT_EQ(m.Journal("ENCAISSEMENT_ANNULE"), 6);
    EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENCAISSEMENT' ORDER BY ID DESC LIMIT 1")).Texte(),
              QStringLiteral("date du paiement %1 corrigée : « 2026-03-1x » devient 2026-03-20, 50,00 sur la facture %2").arg(deuxieme).arg(n6));
    EXPECT_TRUE(DatesIllisiblesER(*m.Base).isEmpty());
    // The period lists the services of the payment at its new day, once:
    // neither the cancelled parts nor their opposites, whose day sorts inside
    // it.
    EXPECT_EQ(Paiements(m), (QStringList{QStringLiteral("%1 2026-03-16 20 75.00 -").arg(n1), QStringLiteral("%1 2026-03-20 20 29.79 -").arg(n6),
                                         QStringLiteral("%1 2026-03-20 10 13.66 -").arg(n6)}));
    // Any of its old rows, or an opposite, is corrected already.
    for (const qint64 id : {deuxieme, deuxieme + 3})
        EXPECT_EQ(ErreurLevee([&] { CorrigerDateEncaissement(*m.Base, id, J(2026, 3, 21)); }),
                  QStringLiteral("Le paiement de 50,00 € de %1 est déjà corrigé : il ne compte plus.").arg(n6));
    EXPECT_TRUE(m.Base->Verifier().Bonne());
}

// ---------------------------------------------------------------- sending

TEST(MotRegimeTvaER, RegimeWords) {
    const std::pair<const char*, const char*> cas[] = {
        {"REEL_MENSUEL", "monthly"}, {"reel_mensuel", "monthly"}, {"REEL_TRIMESTRIEL", "quarterly"}, {"Simplifie", "simplified"},
        {"FRANCHISE", "vat_exemption"}, {"REEL_NORMAL", ""}, {"", ""}, {" FRANCHISE", ""},
    };
    for (const auto& [regime, mot] : cas) EXPECT_EQ(MotRegimeTva(QString::fromLatin1(regime)), QString::fromLatin1(mot)) << regime;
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

QStringList Lignes(TkBase& ABase, const QString& ASql) {
    QStringList r;
    TkRequete q = ABase.Requete(ASql);
    while (q.Suivante()) {
        QStringList l;
        for (int i = 0; i < q.NombreColonnes(); ++i) l << (q.Colonne(i).EstNul() ? QStringLiteral("NULL") : q.Colonne(i).Texte());
        r << l.join(QLatin1Char(' '));
    }
    return r;
}

TEST_F(EnvoiER, APeriodGoesOutItemByItemAndIsRecorded) {
    for (const bool debits : {false, true}) {
        Faux.Serveur.Oublier();
        TkMonde m;
        TkEntreprise e = LireEntreprise(*m.Base);
        e.OptionDebits = debits;
        EnregistrerEntreprise(*m.Base, e);
        Encaisser(m);
        NoterEncaissement(*m.Base, m.C, M(120), J(2026, 3, 17), QString());

        TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
        EXPECT_EQ(plan.Regime, QStringLiteral("monthly"));
        EXPECT_EQ(plan.Debits, debits);
        // A (goods and services at 20 %), D (its credit note), C (abroad), E,
        // F (goods at 5.5 %, services at 20 % and 10 %); with debits no
        // payment is declared. F's payment is one, in two parts.
        ASSERT_EQ(plan.Ventes.size(), 5);
        EXPECT_EQ(plan.Paiements.size(), debits ? 0 : 3);
        EXPECT_TRUE(plan.Ventes[2].International);
        ASSERT_EQ(plan.Ventes[4].Ventes.size(), 2);
        EXPECT_EQ(plan.Ventes[4].Ventes[0].Categorie, QStringLiteral("TLB1"));
        EXPECT_EQ(plan.Ventes[4].Ventes[0].Tva.size(), 1);
        EXPECT_EQ(plan.Ventes[4].Ventes[1].Categorie, QStringLiteral("TPS1"));
        EXPECT_EQ(plan.Ventes[4].Ventes[1].Tva.size(), 2);

        const TkReglagesPlateforme reglages = SuperPdp(*m.Base);
        EnvoyerER(reglages, plan);
        EXPECT_EQ(plan.Erreur, QString());
        EXPECT_EQ(plan.Partis(), plan.Nombre());
        // The regime first, then one request per sale and per payment.
        exemple::ComparerReference(Recu(), debits ? QStringLiteral("ereporting/envoi-debits.txt") : QStringLiteral("ereporting/envoi.txt"));

        const qint64 journal = m.Journal("EREPORTING");
        EXPECT_EQ(NoterEnvoiER(*m.Base, reglages, plan), plan.Nombre());
        EXPECT_EQ(m.Journal("EREPORTING"), journal + 1);
        EXPECT_EQ(m.Base->Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'EREPORTING' ORDER BY ID DESC LIMIT 1")).Texte(),
                  QStringLiteral("période 2026-03-11/2026-03-20 envoyée à SUPER PDP : %1 ventes et paiements").arg(plan.Nombre()));
        const QString ventes = QStringLiteral("SELECT ID_FACTURE, VOIE, PLATEFORME, ID_PLATEFORME, PERIODE FROM EREPORTING "
                                              "WHERE GENRE = 'VENTE' ORDER BY ID");
        const QString periode = QStringLiteral(" PLATEFORME SUPERPDP %1 2026-03-11/2026-03-20");
        // The fake numbers the entries of a domestic sale from 100 and a sale abroad from 300.
        EXPECT_EQ(Lignes(*m.Base, ventes), (QStringList{QString::number(m.A) + periode.arg(QStringLiteral("100 101")),
                                                        QString::number(m.D) + periode.arg(QStringLiteral("100")),
                                                        QString::number(m.C) + periode.arg(QStringLiteral("300")),
                                                        QString::number(m.E) + periode.arg(QStringLiteral("100")),
                                                        QString::number(m.F) + periode.arg(QStringLiteral("100 101"))}));
        if (!debits) {
            EXPECT_EQ(Lignes(*m.Base, QStringLiteral("SELECT E.ID_FACTURE, E.ID_PLATEFORME FROM EREPORTING E JOIN ENCAISSEMENTS N "
                                                      "ON N.ID = E.ID_ENCAISSEMENT WHERE GENRE = 'PAIEMENT' ORDER BY E.ID")),
                      (QStringList{QStringLiteral("%1 200").arg(m.F), QStringLiteral("%1 200").arg(m.F), QStringLiteral("%1 200").arg(m.A),
                                   QStringLiteral("%1 400").arg(m.C)}));
        }
        // Everything is declared: the next plan is empty.
        EXPECT_EQ(PreparerEnvoiER(*m.Base, m.Periode).Nombre(), 0);
    }
}

TEST_F(EnvoiER, AFailureStopsTheSendingAndKeepsWhatLeft) {
    TkMonde m;
    Encaisser(m);
    const TkReglagesPlateforme reglages = SuperPdp(*m.Base);
    TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
    ASSERT_EQ(plan.Nombre(), 7);
    ASSERT_TRUE(plan.Ventes[2].International);

    // A payment whose answer never comes after the request left stays unsent.
    ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()}, 10000, 1000);
    TkReponseFausse lente(201, R"({"data":[{"id":1}]})");
    lente.DelaiMs = 3500;
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_payments", lente);
    TkEnvoiER lent = plan;
    EnvoyerER(reglages, lent);
    EXPECT_EQ(lent.Partis(), 5);
    EXPECT_TRUE(lent.Erreur.contains(QStringLiteral("ne répond pas"))) << lent.Erreur.toStdString();
    ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()});

    // A refusal of the third sale: the two before it keep their marks.
    Faux.Serveur.Oublier();
    Faux.Serveur.Repondre("POST", "/v1.beta/b2bint_invoices", {422, R"({"message":"Vente refusée"})"});
    EnvoyerER(reglages, plan);
    EXPECT_EQ(plan.Partis(), 2);
    EXPECT_TRUE(plan.Ventes[1].Partie);
    EXPECT_FALSE(plan.Ventes[2].Partie);
    EXPECT_FALSE(plan.Ventes[2].Incertaine);
    EXPECT_EQ(plan.Erreur, QStringLiteral("SUPER PDP refuse la vente internationale (HTTP 422) : Vente refusée"));
    // No new attempt: the regime, two sales, the refused one.
    EXPECT_EQ(Faux.Appels().size(), 4u);

    EXPECT_EQ(NoterEnvoiER(*m.Base, reglages, plan), 2);
    const TkEnvoiER reste = PreparerEnvoiER(*m.Base, m.Periode);
    EXPECT_EQ(reste.Nombre(), 5);
    EXPECT_EQ(reste.Ventes.first().IdFacture, m.C);
    // A 500 may hide a declaration that was kept: that sale is not declared again.
    Faux.Panne("POST", "/v1.beta/b2bint_invoices", TkPanne::Erreur500);
    TkEnvoiER cinqCents = reste;
    EnvoyerER(reglages, cinqCents);
    EXPECT_TRUE(cinqCents.Ventes.first().Incertaine);
    EXPECT_TRUE(cinqCents.Erreur.contains(QStringLiteral("SUPER PDP refuse la vente internationale (HTTP 500)"))) << cinqCents.Erreur.toStdString();
    EXPECT_EQ(NoterEnvoiER(*m.Base, reglages, cinqCents), 0);
    EXPECT_EQ(PreparerEnvoiER(*m.Base, m.Periode).Incertains, QStringList({QStringLiteral("la vente %1").arg(m.Numero(m.C))}));
}

TEST_F(EnvoiER, PlatformsThatTakeNoDeclarationSendNothing) {
    TkMonde m;
    Encaisser(m);
    TkReglagesPlateforme manuel = LireReglagesPlateforme(*m.Base);
    TkReglagesPlateforme afnor = manuel;
    afnor.Code = QStringLiteral("AFNOR");
    afnor.Nom = QStringLiteral("Plateforme Ouest");
    afnor.UrlFlux = QStringLiteral("https://pa.exemple.fr/flux");
    afnor.UrlAnnuaire = QStringLiteral("https://pa.exemple.fr/annuaire");
    afnor.UrlJeton = QStringLiteral("https://pa.exemple.fr/jeton");
    afnor.ClientId = QStringLiteral("app-ouest");
    afnor.Secret = QStringLiteral("secret-ouest");
    const struct {
        TkReglagesPlateforme Reglages;
        QString Erreur;
    } cas[] = {
        {manuel, QStringLiteral("En dépôt à la main, rien ne part : déclarez sur le portail de votre plateforme, puis notez la période déclarée.")},
        {afnor, QStringLiteral("Plateforme Ouest ne reçoit pas l'e-reporting par cette API : déclarez sur son portail, puis notez la période déclarée.")},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        TkEnvoiER plan = PreparerEnvoiER(*m.Base, m.Periode);
        EnvoyerER(c.Reglages, plan);
        EXPECT_EQ(plan.Erreur, c.Erreur);
        EXPECT_EQ(plan.Partis(), 0);
        EXPECT_TRUE(Faux.Serveur.Requetes().empty());
        EXPECT_EQ(NoterEnvoiER(*m.Base, c.Reglages, plan), 0);
        EXPECT_EQ(m.Journal("EREPORTING"), 0);
        EXPECT_TRUE(ReleverDeclarations(c.Reglages).isEmpty());
        EXPECT_EQ(LireApercuER(c.Reglages, J(2026, 3, 4), QStringLiteral("transaction")), QString());
        EXPECT_TRUE(Faux.Serveur.Requetes().empty());
    }
}

TEST_F(EnvoiER, ThePlanRefusesAnUnknownRegimeAndCountsWhatIsLate) {
    TkMonde m;
    Encaisser(m);
    // The schema admits only the four regimes the platform knows, or none.
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = NULL"));
    EXPECT_EQ(ErreurLevee([&] { PreparerEnvoiER(*m.Base, m.Periode); }),
              QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit : notez-le dans la page Entreprise avant d'envoyer "
                             "l'e-reporting. Il donne le rythme des déclarations."));
    // Nothing before the decade; from the first decade of the next year, every
    // undeclared sale and payment since 2000: six sales, two payments (F's,
    // at two rates, counts once).
    EXPECT_EQ(CompterEnRetardER(*m.Base, m.Periode), 0);
    const TkPeriodeER janvier = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2027, 1, 4));
    EXPECT_EQ(CompterEnRetardER(*m.Base, janvier), 8);
    DeclarerALaMain(*m.Base, m.Periode);
    EXPECT_EQ(CompterEnRetardER(*m.Base, janvier), 1);
    EXPECT_EQ(CompterEnRetardER(*m.Base, PeriodeSuivante(QStringLiteral("REEL_MENSUEL"), m.Periode)), 0);

    // A domestic sale without VAT rows, as another program left it, is refused by name.
    m.Base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, TYPE_CODE, DATE_FACTURE, CIRCUIT, TOTAL_TTC, VALIDEE_LE, CREE_LE, "
                                    "MODIFIE_LE) VALUES ('VALIDEE', 'X-1', '380', '2026-03-12', 'EREPORTING_PARTICULIER', 0, 'x', 'x', 'x')"));
    TkVenteER x;
    x.IdFacture = m.Base->DernierId();
    x.Numero = QStringLiteral("X-1");
    EXPECT_EQ(ErreurLevee([&] { VentesDeclarees(*m.Base, x, false); }),
              QStringLiteral("La vente X-1 ne porte aucun taux de TVA : elle ne se déclare pas ainsi."));
    m.Base->Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = 'FRANCHISE'"));
    EXPECT_EQ(ErreurLevee([&] { PreparerEnvoiER(*m.Base, m.Periode); }), ErreurLevee([&] { VentesDeclarees(*m.Base, x, false); }));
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

// ---------------------------------------------------------------- declarations and previews

TEST_F(EnvoiER, DeclarationsArePagedToTheEndWithinBounds) {
    TkMonde m;
    const TkReglagesPlateforme reglages = SuperPdp(*m.Base);
    // A page of the ids after the cursor, up to ADernier; "more" as told.
    const auto page = [](qint64 AApres, int ANombre, bool AEncore) {
        std::string data;
        for (int i = 1; i <= ANombre; ++i)
            data += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(AApres + i) + R"(,"kind":"transaction"})";
        return TkReponseFausse(200, R"({"data":[)" + data + "],\"has_more\":" + (AEncore ? "true" : "false") + "}");
    };
    const auto apres = [](const TkRequeteRecue& R) { return std::stoll(R.Parametres().at("starting_after_id")); };
    const struct {
        const char* Cas;
        TkTraitementFaux Traitement;
        int Declarations;
        int Requetes;
    } cas[] = {
        {"to the end", [&](const TkRequeteRecue& R) { return page(apres(R), 2, apres(R) < 4); }, 6, 3},
        {"an empty page", [&](const TkRequeteRecue& R) { return page(apres(R), apres(R) < 2 ? 2 : 0, true); }, 2, 2},
        {"a repeated page", [&](const TkRequeteRecue&) { return page(8, 1, true); }, 1, 2},
        {"pages without end", [&](const TkRequeteRecue& R) { return page(apres(R), 1, true); }, PagesDeclarationsMax, PagesDeclarationsMax},
    };
    for (const auto& c : cas) {
        Faux.Serveur.Oublier();
        Faux.Serveur.Router("GET", "/v1.beta/ereportings", c.Traitement);
        EXPECT_EQ(ReleverDeclarations(reglages).size(), c.Declarations) << c.Cas;
        EXPECT_EQ(Faux.Serveur.Nombre("GET", "/v1.beta/ereportings"), c.Requetes) << c.Cas;
    }
    EXPECT_EQ(LireApercuER(reglages, J(2026, 3, 4), QStringLiteral("payment")),
              QStringLiteral("<?xml version=\"1.0\"?><Rapport>Période déclarée</Rapport>"));
}

TEST(ApercuER, LinesOfAPreview) {
    const QString xml = QStringLiteral(
        "\uFEFF<?xml version=\"1.0\"?><r:Report xmlns:r=\"urn:r\"><r:TransactionsReport>"
        "<r:Invoice><r:ID> F-3 </r:ID><r:IssueDate>20260313</r:IssueDate>"
        "<r:TaxSubTotal><r:TaxableAmount>500</r:TaxableAmount><r:TaxAmount>100.005</r:TaxAmount><r:TaxCategory><r:Percent>20</r:Percent></r:TaxCategory></r:TaxSubTotal>"
        "<r:TaxSubtotal><r:TaxableAmount>1</r:TaxableAmount></r:TaxSubtotal></r:Invoice>"
        "<r:Transactions><r:Date>20260312</r:Date><r:CategoryCode>TLB1</r:CategoryCode>"
        "<r:TaxSubtotal><r:TaxPercent>20</r:TaxPercent><r:TaxableAmount>1234.5</r:TaxableAmount><r:TaxTotal>246,90</r:TaxTotal></r:TaxSubtotal>"
        "<r:TaxSubtotal><r:TaxPercent>5.5</r:TaxPercent><r:TaxableAmount>-10.015</r:TaxableAmount></r:TaxSubtotal>"
        "<r:TaxSubTotal><r:TaxPercent>7</r:TaxPercent></r:TaxSubTotal></r:Transactions>"
        "</r:TransactionsReport><PaymentsReport>"
        "<Invoice><InvoiceID>F-3</InvoiceID><Payment><Date>20260230</Date><SubTotals><TaxPercent>20</TaxPercent><Amount>120</Amount></SubTotals></Payment></Invoice>"
        "<Transactions><Payment><Date>20260316</Date><SubTotals><TaxPercent>10</TaxPercent><Amount>22.00</Amount></SubTotals>"
        "<SubTotals><TaxPercent>20</TaxPercent><Amount>48</Amount></SubTotals></Payment></Transactions>"
        "</PaymentsReport></r:Report>");
    QStringList lignes;
    for (const TkLigneApercuER& l : LireLignesApercuER(xml))
        lignes << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(Iso(l.Jour), l.Nature, l.Numero).arg(l.Taux).arg(l.Base.VersTexte(4), l.Tva.VersTexte(4));
    // Subtotals under transactions, then under invoices (each with its own
    // spelling), then payments without and with their invoice.
    EXPECT_EQ(lignes, (QStringList{
                          QStringLiteral("2026-03-12|TLB1||20|1234.5000|0.0000"),
                          QStringLiteral("2026-03-12|TLB1||5.5|-10.0200|0.0000"),
                          QStringLiteral("2026-03-13|FACTURE|F-3|20|500.0000|100.0000"),
                          QStringLiteral("2026-03-16|PAIEMENT||10|22.0000|0.0000"),
                          QStringLiteral("2026-03-16|PAIEMENT||20|48.0000|0.0000"),
                          QStringLiteral("|PAIEMENT|F-3|20|120.0000|0.0000"),
                      }));

    EXPECT_TRUE(LireLignesApercuER(QString()).isEmpty());
    EXPECT_TRUE(LireLignesApercuER(QStringLiteral("\uFEFF \r\n")).isEmpty());
    EXPECT_TRUE(LireLignesApercuER(QStringLiteral("<Report/>")).isEmpty());
    for (const char* texte : {"{\"data\":[]}", "<Report>", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"}) {
        const QString m = ErreurLevee([&] { LireLignesApercuER(QString::fromLatin1(texte)); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("L'aperçu de la plateforme ne se lit pas : XML illisible"))) << m.toStdString();
    }
}

TEST(ApercuER, CompactDatesAndPointAmounts) {
    const std::pair<const char*, const char*> dates[] = {
        {"20260312", "2026-03-12"}, {"20240229", "2024-02-29"}, {"20260312T10:00", "2026-03-12"}, {"20250229", ""},
        {"2026031", ""}, {"2026-03-12", ""}, {" 20260312", ""}, {"20261301", ""}, {"00000000", ""}, {"", ""},
    };
    for (const auto& [texte, attendu] : dates) EXPECT_EQ(Iso(LireDateCompacte(QString::fromLatin1(texte))), QString::fromLatin1(attendu)) << texte;

    const std::pair<const char*, const char*> montants[] = {
        {"1234.5", "1234.5000"}, {" 1234.50 ", "1234.5000"}, {"0.125", "0.1200"}, {"0.135", "0.1400"}, {"0.1251", "0.1300"},
        {"-2.675", "-2.6800"}, {"+3", "3.0000"}, {".5", "0.5000"}, {"7.", "7.0000"}, {"1234,5", "0.0000"}, {"1e3", "0.0000"},
        {"", "0.0000"}, {".", "0.0000"}, {"-", "0.0000"}, {"1.2.3", "0.0000"}, {"12 3", "0.0000"},
        {"99999999999999999999999", "0.0000"}, {"0.00000000000000000000000000001", "0.0000"},
    };
    for (const auto& [texte, attendu] : montants)
        EXPECT_EQ(LireMontantPoint(QString::fromLatin1(texte)).VersTexte(4), QString::fromLatin1(attendu)) << texte;
}

}  // namespace

// The base copied before a period's send, then put back (accepted as older,
// not accepted yet, or on a workstation that never saw it): nothing it does
// not record as declared leaves unasked. Each item is asked about once, with
// the cause that holds; « Ils y sont » notes them, and the platform holds
// each item once.
TEST_F(EnvoiOuvert, ABasePutBackFromACopyDeclaresNothingTwice) {
    enum class TkRetour { Acceptee, NonAcceptee, PosteNeuf };
    const struct {
        const char* Nom;
        TkRetour Retour;
        const char* Cause;
    } cas[] = {
        {"copie acceptée", TkRetour::Acceptee, "la base a été reprise d'une copie"},
        {"copie pas encore acceptée", TkRetour::NonAcceptee, "la base a été reprise d'une copie"},
        {"poste qui ne l'a jamais vue", TkRetour::PosteNeuf, "la base est ouverte pour la première fois sur ce poste"},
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
        ASSERT_TRUE(QFile::copy(chemin, copie));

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
        if (c.Retour == TkRetour::Acceptee) AccepterBaseAncienne();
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
