// What a period has to declare, counted one way everywhere, and what the
// register says becomes of each sale, a deposit invoice to a private person
// included.
#include <functional>

#include "EReportingTests.h"

namespace {

const QString Mensuel = QStringLiteral("REEL_MENSUEL");

// The company of the e-reporting's tests, with no sale yet; "today" is
// 25 March 2026.
class PeriodeER : public EReporting {
protected:
    void SetUp() override {
        EReporting::SetUp();
        Entreprise = std::make_unique<TkEntrepriseER>();
        Particulier = Entreprise->Particulier;
        Etranger = Entreprise->Etranger;
    }

    TkBase& B() { return *Entreprise->Base; }
    qint64 Valider(const char* AType, qint64 AClient, TkDate ADate, const QList<TkLigne>& ALignes, qint64 ACitee = 0) {
        return Entreprise->Valider(AType, AClient, ADate, ALignes, ACitee);
    }
    qint64 Lignes(const char* ASql) { return B().Valeur(QString::fromLatin1(ASql)).Entier(); }

    std::unique_ptr<TkEntrepriseER> Entreprise;
    qint64 Particulier = 0, Etranger = 0;
};

// One sale and one payment of it at two rates (two rows, one payment): every
// way of counting the period says two items, and the note by hand writes a
// row per part.
TEST_F(PeriodeER, APaymentIsOneItemWhateverItsRates) {
    const qint64 vente = Valider("380", Particulier, J(2026, 3, 12), {Ligne(100, 20, "SERVICE"), Ligne(50, 10, "SERVICE")});
    NoterEncaissement(B(), vente, ResteAEncaisserFacture(B(), vente), J(2026, 3, 14), QString());
    const TkPeriodeER periode = PeriodeDeDate(Mensuel, J(2026, 3, 12));
    ASSERT_EQ(LirePaiementsER(B(), periode).size(), 2);

    const struct {
        const char* Quoi;
        std::function<int()> Compte;
    } comptes[] = {
        {"the page's count", [&] { return AFaireER(LireVentesER(B(), periode), LirePaiementsER(B(), periode)).Nombre(); }},
        {"the plan", [&] { return PreparerEnvoiER(B(), periode).Nombre(); }},
        {"the late count of the next period", [&] { return CompterEnRetardER(B(), PeriodeSuivante(Mensuel, periode)); }},
    };
    for (const auto& c : comptes) EXPECT_EQ(c.Compte(), 2) << c.Quoi;
    const TkAFaireER aFaire = AFaireER(LireVentesER(B(), periode), LirePaiementsER(B(), periode));
    EXPECT_EQ(aFaire.Ventes, 1);
    EXPECT_EQ(aFaire.Paiements, 1);

    EXPECT_EQ(DeclarerALaMain(B(), periode), 2);
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM EREPORTING WHERE GENRE = 'PAIEMENT'"), 2);
    EXPECT_EQ(B().Valeur(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'EREPORTING' ORDER BY ID DESC LIMIT 1")).Texte(),
              QStringLiteral("période 2026-03-11/2026-03-20 déclarée à la main : 2 ventes et paiements"));
    for (const auto& c : comptes) EXPECT_EQ(c.Compte(), 0) << c.Quoi;
}

// What the register says of each sale of an e-reporting route, and that the
// periods do as it says: a deposit invoice to a private person is no sale of
// any period; its payment of services is what is declared.
TEST_F(PeriodeER, TheRegisterSaysWhatBecomesOfEachSale) {
    const qint64 vente = Valider("380", Particulier, J(2026, 3, 12), {Ligne(100, 20, "SERVICE")});
    const qint64 acompte = Valider("386", Particulier, J(2026, 3, 12), {Ligne(200, 20, "SERVICE"), Ligne(100, 10, "BIEN")});
    const qint64 acompteBiens = Valider("386", Particulier, J(2026, 3, 13), {Ligne(300, 20, "BIEN")});
    const qint64 acompteEtranger = Valider("386", Etranger, J(2026, 3, 13), {Ligne(500, 20, "SERVICE")});
    const qint64 avoirAcompte = Valider("503", Particulier, J(2026, 3, 14), {Ligne(30, 20, "BIEN")}, acompteBiens);
    const TkPeriodeER periode = PeriodeDeDate(Mensuel, J(2026, 3, 12));
    const QString aVenir = QStringLiteral("E-reporting à venir"), finale = QStringLiteral("Se déclare avec la facture finale");
    const auto etats = [&](std::initializer_list<std::pair<qint64, QString>> AAttendus) {
        const QHash<qint64, QString> lus = EtatsERDuRegistre(B());
        EXPECT_EQ(lus.size(), 5);
        for (const auto& [id, etat] : AAttendus) EXPECT_EQ(lus.value(id), etat) << LireFacture(B(), id).Numero.toStdString();
    };
    etats({{vente, aVenir},
           {acompte, QStringLiteral("Se déclare à l'encaissement")},
           {acompteBiens, finale},
           {avoirAcompte, QStringLiteral("Rien à déclarer")},
           {acompteEtranger, aVenir}});

    // Paid: its services part waits in the period of the payment, and the
    // register says so until it is declared.
    NoterEncaissement(B(), acompte, M(100), J(2026, 3, 16), QString());
    QList<qint64> listes;
    for (const TkPaiementER& p : LirePaiementsER(B(), periode)) listes << p.IdFacture;
    EXPECT_EQ(listes, QList<qint64>{acompte});
    etats({{acompte, QStringLiteral("Encaissement à déclarer")}});
    DeclarerALaMain(B(), periode);
    etats({{vente, QStringLiteral("Déclarée")}, {acompte, QStringLiteral("Encaissement déclaré")}, {acompteEtranger, QStringLiteral("Déclarée")}});

    // Under VAT on debits no payment is declared: the final invoice carries it.
    TkEntreprise e = LireEntreprise(B());
    e.OptionDebits = true;
    EnregistrerEntreprise(B(), e);
    etats({{acompte, finale}});
}

}  // namespace
