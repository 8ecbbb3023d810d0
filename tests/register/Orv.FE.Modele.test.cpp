/*
 * Tests the invoice model: its totals, the findings that VerifierFacture lists, the comparison of
 * amounts and rates, the checks on company numbers and the methods that tidy addresses, notes and
 * references. The tests on findings start from an invoice that has none, change it, usually
 * recompute the totals with CalculerTotaux, and compare the findings with those expected. The
 * later tests also write the same model as CII and UBL and submit both to the official rules, so
 * that the model's own verdict and the outside one are held together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../einvoice/FactureExemple.h"
#include "Orv.FE.CII.h"
#include "Orv.FE.Lecture.h"
#include "Orv.FE.Modele.h"
#include "Orv.FE.UBL.h"

namespace {

// Amounts carry four decimals and one raw unit is 0.0001, so M(100.3333) is exact and DeBrut(49)
// stands for 0.0049.
TkMontant M(double AEuros) { return TkMontant::DeDouble(AEuros); }

// The net amount is passed in and not worked out from quantity and price, so a case can make them
// disagree. Net and gross price start equal, which means no discount on the price. The base
// quantity keeps its default, which counts as one: 10 x 10 gives 100.
TkFeLigne Ligne(const QString& ANumero, double AQuantite, double APrix, double AMontant, const QString& ACategorie, double ATaux) {
    TkFeLigne l;
    l.Numero = ANumero;
    l.Designation = QStringLiteral("Prestation");
    l.Unite = QStringLiteral("C62");
    l.Quantite = AQuantite;
    l.PrixNet = APrix;
    l.PrixBrut = APrix;
    l.MontantNet = M(AMontant);
    l.Categorie = ACategorie;
    l.TauxTva = ATaux;
    return l;
}

// Base and VAT amount are given separately for the same reason as in Ligne: a test decides whether
// 20 % of the base really is the amount.
TkFeTva Tva(const QString& ACategorie, double ATaux, double ABase, double AMontant) {
    TkFeTva t;
    t.Categorie = ACategorie;
    t.Taux = ATaux;
    t.Base = M(ABase);
    t.Montant = M(AMontant);
    return t;
}

// A complete invoice: one line of 10 x 10.00 at 20 %, no finding at all.
TkFacture Complete() {
    TkFacture f;
    // Vider also sets the defaults for profile, type and currency, which is why this function
    // never assigns them.
    f.Vider();
    f.Numero = QStringLiteral("F2024-001");
    f.DateEmission = TkDate::Encoder(2024, 3, 15);
    f.Vendeur.Nom = QStringLiteral("Atelier Morvan");
    // A Belgian seller: the French rules do not apply here (they have their
    // own table below).
    f.Vendeur.Adresse.Pays = QStringLiteral("BE");
    // The seller needs a VAT number because a line in category S is refused without one (BR-S-02).
    // The buyer has none, and the reverse-charge case below counts on that.
    f.Vendeur.NumeroTva = QStringLiteral("BE0123456749");
    f.Acheteur.Nom = QStringLiteral("Client SARL");
    f.Acheteur.Adresse.Pays = QStringLiteral("FR");
    f.Lignes << Ligne(QStringLiteral("1"), 10, 10, 100, QStringLiteral("S"), 20);
    f.Tva << Tva(QStringLiteral("S"), 20, 100, 20);
    // Has to come after the lines and the VAT rows, since the totals are summed from them: 100.00
    // of lines, 20.00 of VAT, 120.00 in all.
    f.CalculerTotaux();
    return f;
}

}  // namespace

TEST(Modele, ViderListeExactementLesTermesManquants) {
    TkFacture f = Complete();
    f.Manques << QStringLiteral("x");
    f.Vider();
    EXPECT_EQ(f.Profil, QStringLiteral("urn:cen.eu:en16931:2017"));
    EXPECT_TRUE(f.Manques.isEmpty());
    EXPECT_TRUE(f.Tva.isEmpty());
    // The list is compared whole and in order. It has no entry for type, currency or totals: the
    // first two have defaults after Vider, and totals of zero agree with an invoice that has no
    // lines.
    EXPECT_EQ(VerifierFacture(f), QStringList({
        QStringLiteral("le numéro de la facture manque (BT-1)"),
        QStringLiteral("la date de la facture manque (BT-2)"),
        QStringLiteral("le nom du vendeur manque (BT-27)"),
        QStringLiteral("le pays du vendeur manque (BT-40)"),
        QStringLiteral("le nom de l'acheteur manque (BT-44)"),
        QStringLiteral("le pays de l'acheteur manque (BT-55)"),
        QStringLiteral("la facture n'a aucune ligne (BG-25)"),
    }));
}

TEST(Modele, VerifierFacture) {
    const QString A = QStringLiteral("avertissement : ");
    // Attendu is the complete list of findings in the order in which VerifierFacture gives them,
    // so one finding too many fails the case just as a missing one does. Recalculer is set to
    // false where the totals themselves are falsified, because CalculerTotaux would overwrite the
    // falsified values before they are checked.
    struct Cas {
        const char* Nom;
        std::function<void(TkFacture&)> Changer;
        QStringList Attendu;
        bool Recalculer = true;  // totals follow the change
    };
    // Builds a change that gives the invoice a line of 3 x 10 with the stated amount, and a VAT
    // row that follows it: 30.02 gets a base of 30.02 and a VAT of 6.004. Only the line amount can
    // then be wrong. The amount is captured by value because the inner function runs long after
    // this call has returned.
    const auto ligne3x10 = [](double AMontant) {
        return [AMontant](TkFacture& f) {
            f.Lignes[0] = Ligne(QStringLiteral("1"), 3, 10, AMontant, QStringLiteral("S"), 20);
            f.Tva[0] = Tva(QStringLiteral("S"), 20, AMontant, AMontant / 5);
        };
    };
    // Changes category and rate on the line and on the VAT row together, so the two still match
    // and the base stays at 100.00; what remains to be judged is the VAT amount, the rate and the
    // exemption reason. A reason or code made of spaces counts as missing. The captured pointers
    // outlive the call because the cases pass string literals.
    const auto tva = [](const char* ACat, double ATaux, double AMontant, const char* AMotif = "", const char* ACode = "") {
        return [=](TkFacture& f) {
            f.Lignes[0].Categorie = f.Tva[0].Categorie = QString::fromUtf8(ACat);
            f.Lignes[0].TauxTva = f.Tva[0].Taux = ATaux;
            f.Tva[0].Montant = M(AMontant);
            f.Tva[0].MotifExoneration = QString::fromUtf8(AMotif);
            f.Tva[0].CodeExoneration = QString::fromUtf8(ACode);
        };
    };
    // A header field of spaces counts as missing. In the incomplete line, -10 x -10 is still 100,
    // so the amount raises no finding while the negative price does; its empty category matches no
    // row, which leaves the S row with lines worth 0.00. In the case of 1000000 x 0.00001 the
    // product is 10, far from 100.00. With a base quantity of 100, 1000 x 10 / 100 gives 100.00
    // and passes. A lower-case category is both an unknown code and a mismatch with the row in S.
    const Cas cas[] = {
        {"complete", [](TkFacture&) {}, {}},
        {"entete blanc", [](TkFacture& f) { f.Numero = QStringLiteral("  "); f.TypeCode = QStringLiteral(" "); f.Devise.clear(); },
         {QStringLiteral("le numéro de la facture manque (BT-1)"), QStringLiteral("le type de la facture manque (BT-3)"),
          QStringLiteral("la devise manque (BT-5)")}},
        {"ligne incomplete", [](TkFacture& f) { f.Lignes[0].Designation = QStringLiteral(" "); f.Lignes[0].Unite.clear(); f.Lignes[0].Categorie.clear(); f.Lignes[0].PrixNet = -10; f.Lignes[0].Quantite = -10; },
         {QStringLiteral("ligne 1 : la désignation manque (BT-153)"), QStringLiteral("ligne 1 : l'unité manque (BT-130)"),
          QStringLiteral("ligne 1 : la catégorie de TVA manque (BT-151)"), QStringLiteral("ligne 1 : un prix net ne peut pas être négatif (BT-146)"),
          QStringLiteral("TVA S à 20 % : la base 100,00 ne vaut pas lignes - remises + charges = 0,00 (BT-116)"),
          QStringLiteral("ligne 1 : sa TVA  à 20 % n'a pas de ventilation (BG-23)")}},
        // BT-131: tolerance |3| x 0.000001 + 0.01
        {"3 x 10 = 30.00", ligne3x10(30.00), {}},
        {"3 x 10 = 30.01", ligne3x10(30.01), {}},
        {"3 x 10 = 30.02", ligne3x10(30.02), {A + QStringLiteral("ligne 1 : 30,02 ne vaut pas 3 x 10, remises et charges comprises (BT-131)")}},
        {"3 x 10 - 5 = 25", [&](TkFacture& f) {
             // Reuses the change above and then adds an allowance to the line: 3 x 10 - 5 = 25,
             // which is the stated amount.
             ligne3x10(25)(f);
             TkFeRemiseCharge r;
             r.Montant = M(5);
             f.Lignes[0].RemisesCharges << r;
         }, {}},
        {"3 x 10 + 2 - 5 = 30 is wrong", [&](TkFacture& f) {
             // The allowance is subtracted and the charge added: 30 - 5 + 2 = 27, so the stated
             // 30.00 is off by 3.
             ligne3x10(30)(f);
             TkFeRemiseCharge r, c;
             r.Montant = M(5);
             c.EstCharge = true;
             c.Montant = M(2);
             f.Lignes[0].RemisesCharges << r << c;
         }, {A + QStringLiteral("ligne 1 : 30,00 ne vaut pas 3 x 10, remises et charges comprises (BT-131)")}},
        // Numbers are written as plain decimals, never in exponent form.
        {"1000000 x 0.00001 = 100", [](TkFacture& f) { f.Lignes[0].Quantite = 1e6; f.Lignes[0].PrixNet = 1e-5; },
         {A + QStringLiteral("ligne 1 : 100,00 ne vaut pas 1000000 x 0,00001, remises et charges comprises (BT-131)")}},
        {"1000 x 10 par 100", [](TkFacture& f) { f.Lignes[0].Quantite = 1000; f.Lignes[0].QuantiteBase = 100; }, {}},
        {"grande quantite elargit la tolerance", [](TkFacture& f) {
             // 100000 x 0.001 is 100.00 and the line says 100.10. The allowed gap is 100000 x
             // 0.000001 + 0.01 = 0.11, so a difference of 0.10 passes; with a quantity of 3 it
             // would not. The VAT row follows the amount, 20 % of 100.10 being 20.02, to keep
             // other findings out.
             f.Lignes[0].Quantite = 100000;
             f.Lignes[0].PrixNet = 0.001;
             f.Lignes[0].MontantNet = M(100.10);  // tolerance 0.11
             f.Tva[0] = Tva(QStringLiteral("S"), 20, 100.10, 20.02);
         }, {}},
        // BT-117 on 100.00 at 20 %: warning above 0.01, error above 1
        {"TVA 20.01", tva("S", 20, 20.01), {}},
        {"TVA 20.02", tva("S", 20, 20.02), {A + QStringLiteral("TVA S à 20 % : 20,02 s'écarte de plus d'un centime de 100,00 x 20 % (BT-117)")}},
        {"TVA 21.00", tva("S", 20, 21.00), {A + QStringLiteral("TVA S à 20 % : 21,00 s'écarte de plus d'un centime de 100,00 x 20 % (BT-117)")}},
        {"TVA 21.01", tva("S", 20, 21.01), {QStringLiteral("TVA S à 20 % : 21,01 ne vaut pas 100,00 x 20 % (BT-117)")}},
        {"TVA 18.99", tva("S", 20, 18.99), {QStringLiteral("TVA S à 20 % : 18,99 ne vaut pas 100,00 x 20 % (BT-117)")}},
        {"TVA 21.50", tva("S", 20, 21.50), {QStringLiteral("TVA S à 20 % : 21,50 ne vaut pas 100,00 x 20 % (BT-117)")}},
        {"TVA 5.5", tva("S", 5.5, 5.50), {}},
        {"S sans taux", tva("S", 0, 0), {QStringLiteral("TVA au taux normal sans taux (BT-119)"),
                                         QStringLiteral("ligne 1 : la catégorie S exige un taux supérieur à zéro (BR-S-05)")}},
        {"E sans motif", tva("E", 0, 0), {QStringLiteral("TVA E sans motif d'exonération (BT-120 ou BT-121)")}},
        {"E avec code", tva("E", 0, 0, "", "VATEX-EU-G"), {}},
        {"AE avec motif", tva("AE", 0, 0, "Autoliquidation"),
         {QStringLiteral("l'acheteur n'a ni numéro de TVA ni identifiant légal : l'autoliquidation (catégorie AE) l'exige (BR-AE-02)")}},
        {"O motif blanc", tva("O", 0, 0, " ", " "), {QStringLiteral("TVA O sans motif d'exonération (BT-120 ou BT-121)"),
            QStringLiteral("le vendeur a un numéro de TVA : une facture hors champ de la TVA (catégorie O) n'en porte pas (BR-O-02)")}},
        {"e minuscule", tva("e", 0, 0), {QStringLiteral("ligne 1 : la catégorie de TVA « e » n'est pas un code admis (BR-CL-18)"),
                                         QStringLiteral("la catégorie de TVA d'une ventilation « e » n'est pas un code admis (BR-CL-17)")}},
        // rate tolerance 0.00001
        {"5.5 contre 5.500005", [](TkFacture& f) {
             // The rates differ by 0.000005, less than the tolerance, so the line still belongs to
             // this row.
             f.Lignes[0].TauxTva = 5.5;
             f.Tva[0] = Tva(QStringLiteral("S"), 5.500005, 100, 5.50);
         }, {}},
        {"5.6 contre 5.5", [](TkFacture& f) {
             // A gap of 0.1 separates line and row, and each side reports it: the row finds no
             // line to make up its base, and the line finds no row for its rate.
             f.Lignes[0].TauxTva = 5.6;
             f.Tva[0] = Tva(QStringLiteral("S"), 5.5, 100, 5.50);
         }, {QStringLiteral("TVA S à 5,5 % : la base 100,00 ne vaut pas lignes - remises + charges = 0,00 (BT-116)"),
             QStringLiteral("ligne 1 : sa TVA S à 5,6 % n'a pas de ventilation (BG-23)")}},
        {"categorie sensible a la casse", [](TkFacture& f) { f.Lignes[0].Categorie = QStringLiteral("s"); },
         {QStringLiteral("TVA S à 20 % : la base 100,00 ne vaut pas lignes - remises + charges = 0,00 (BT-116)"),
          QStringLiteral("ligne 1 : sa TVA s à 20 % n'a pas de ventilation (BG-23)"),
          QStringLiteral("ligne 1 : la catégorie de TVA « s » n'est pas un code admis (BR-CL-18)")}},
        {"deux taux", [](TkFacture& f) {
             f.Lignes << Ligne(QStringLiteral("2"), 1, 50, 50, QStringLiteral("S"), 5.5);
             f.Lignes << Ligne(QStringLiteral("3"), 1, 50, 50, QStringLiteral("S"), 20);
             f.Tva[0] = Tva(QStringLiteral("S"), 20, 150, 30);
             f.Tva << Tva(QStringLiteral("S"), 5.5, 50, 2.75);
         }, {}},
        {"remise et charge de document", [](TkFacture& f) {
             TkFeRemiseCharge r, c, autre;
             r.Montant = M(15);
             r.Categorie = QStringLiteral("S");
             r.TauxTva = 20;
             c.EstCharge = true;
             c.Montant = M(5);
             c.Categorie = QStringLiteral("S");
             // Within the rate tolerance of 20, so this charge counts in the 20 % row: 100 - 15 +
             // 5 = 90, with 18 of VAT.
             c.TauxTva = 20.000001;
             autre.Montant = M(1);
             autre.Categorie = QStringLiteral("S");
             // Were this allowance counted in the row, the base would have to be 89. It is left
             // out of the base, and the model raises no finding about it.
             autre.TauxTva = 10;  // belongs to no row
             f.RemisesCharges << r << c << autre;
             f.Tva[0] = Tva(QStringLiteral("S"), 20, 90, 18);
         }, {}},
        // document totals: equal below half a cent
        {"TTC a 0.0049", [](TkFacture& f) { f.TotalTtc += TkMontant::DeBrut(49); f.NetAPayer = f.TotalTtc; }, {}, false},
        {"TTC a 0.005", [](TkFacture& f) { f.TotalTtc += TkMontant::DeBrut(50); f.NetAPayer = f.TotalTtc; },
         {QStringLiteral("le TTC ne vaut pas HT + TVA (BT-112)")}, false},
        {"totaux faux", [](TkFacture& f) {
             // Three wrong totals give five findings, because a total is also checked against the
             // others: the untouched HT of 100 no longer equals lines of 99, and the untouched TTC
             // of 120 no longer equals 100 + 19. A change in one total therefore reaches the
             // findings of the totals built on it.
             f.TotalLignes = M(99);
             f.TotalTva = M(19);
             f.NetAPayer = M(1);
         }, {QStringLiteral("le total des lignes 99,00 ne vaut pas leur somme 100,00 (BT-106)"),
             QStringLiteral("le total HT ne vaut pas lignes - remises + charges (BT-109)"),
             QStringLiteral("le total de TVA ne vaut pas la somme des TVA par taux (BT-110)"),
             QStringLiteral("le TTC ne vaut pas HT + TVA (BT-112)"),
             QStringLiteral("le net à payer ne vaut pas TTC - déjà payé + arrondi (BT-115)")}, false},
        {"deja paye et arrondi", [](TkFacture& f) { f.DejaPaye = M(50); f.Arrondi = M(0.01); }, {}},
    };
    for (const Cas& c : cas) {
        TkFacture f = Complete();
        c.Changer(f);
        // Runs after the change, so that the totals agree with the altered lines and only the
        // intended fault shows.
        if (c.Recalculer) f.CalculerTotaux();
        EXPECT_EQ(VerifierFacture(f), c.Attendu) << c.Nom << "\n" << VerifierFacture(f).join(QLatin1Char('\n')).toStdString();
    }
}

// Values that are not numbers, or too large for an amount, have to end as a blocking finding and
// not as an exception or a silent pass. The test goes from single line values to VAT rates and
// then to sums at the limits of the raw 64-bit amount.
TEST(Modele, NombresIllisiblesDonnentDesConstats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString horsLimites = QStringLiteral("ligne 1 : montant hors limites");
    struct {
        const char* Nom;
        std::function<void(TkFeLigne&)> Changer;
    } lignes[] = {
        {"quantite NaN", [&](TkFeLigne& l) { l.Quantite = nan; }},
        {"prix infini", [&](TkFeLigne& l) { l.PrixNet = inf; }},
        {"prix moins infini", [&](TkFeLigne& l) { l.PrixNet = -inf; }},
        {"quantite enorme", [](TkFeLigne& l) { l.Quantite = 1e300; }},
        {"zero fois infini", [&](TkFeLigne& l) { l.Quantite = 0; l.PrixNet = inf; }},
        {"base minuscule", [](TkFeLigne& l) { l.QuantiteBase = 1e-320; }},
        {"base NaN", [&](TkFeLigne& l) { l.QuantiteBase = nan; }},
    };
    for (const auto& c : lignes) {
        TkFacture f = Complete();
        c.Changer(f.Lignes[0]);
        const QStringList r = VerifierFacture(f);
        EXPECT_TRUE(r.contains(horsLimites)) << c.Nom << r.join(QLatin1Char('|')).toStdString();
        // The finding must survive the filter for warnings, otherwise an unreadable line would not
        // hold the invoice back.
        EXPECT_FALSE(SansAvertissements(r).isEmpty()) << c.Nom;
    }

    // A rate that is not a number matches no row and makes its VAT amount wrong.
    TkFacture f = Complete();
    // NaN is not equal to itself, so line and row do not match even though both hold the same
    // value.
    f.Lignes[0].TauxTva = nan;
    f.Tva[0].Taux = nan;
    QStringList r = VerifierFacture(f);
    EXPECT_TRUE(r.contains(QStringLiteral("TVA S à nan % : 20,00 ne vaut pas 100,00 x nan % (BT-117)"))) << r.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("ligne 1 : sa TVA S à nan % n'a pas de ventilation (BG-23)")));
    f = Complete();
    // The largest amount times this rate passes the range of a double, and the check still has to
    // come back with a blocking finding.
    f.Tva[0].Taux = 1e308;
    f.Tva[0].Base = TkMontant::DeBrut(std::numeric_limits<qint64>::max());
    EXPECT_FALSE(SansAvertissements(VerifierFacture(f)).isEmpty());

    // Amounts at the edge of the 64-bit range: sums neither wrap nor fault.
    f = Complete();
    const TkMontant max = TkMontant::DeBrut(std::numeric_limits<qint64>::max());
    f.Lignes[0].MontantNet = max;
    // Three lines at the maximum add up to 3 x 9223372036854775807 = 27670116110564327421 raw
    // units, about three times what 64 bits hold. The message expected below, 2767011611056432,74,
    // can come out only if the sum is made in a wider type.
    f.Lignes << f.Lignes[0] << f.Lignes[0];
    f.Tva[0].Montant = TkMontant::DeBrut(std::numeric_limits<qint64>::min());
    f.Tva << f.Tva[0];
    r = VerifierFacture(f);
    EXPECT_TRUE(r.contains(QStringLiteral("le total des lignes 100,00 ne vaut pas leur somme 2767011611056432,74 (BT-106)"))) << r.join(QLatin1Char('|')).toStdString();
    // Checking may report such a sum, but storing it is impossible, so CalculerTotaux throws. The
    // totals must then keep their former values: a caller that catches the exception still has the
    // set computed before.
    EXPECT_THROW(f.CalculerTotaux(), EkMontant);
    EXPECT_TRUE(MontantsEgaux(f.TotalLignes, M(100))) << "a failed computation leaves the totals";
    // In 64-bit arithmetic, maximum minus minimum wraps round to -1, which would look like a
    // difference of one raw unit and make the two extremes equal.
    EXPECT_FALSE(MontantsEgaux(max, TkMontant::DeBrut(std::numeric_limits<qint64>::min())));
}

TEST(Modele, CalculerTotaux) {
    TkFacture f = Complete();
    TkFeRemiseCharge r, c;
    r.Montant = M(12.3456);
    c.EstCharge = true;
    c.Montant = M(2.0001);
    f.RemisesCharges << r << c << r;
    f.Lignes << Ligne(QStringLiteral("2"), 1, 0.3333, 0.3333, QStringLiteral("S"), 20);
    f.Tva[0].Montant = M(17.6543);
    f.DejaPaye = M(10);
    f.Arrondi = M(-0.0043);
    f.CalculerTotaux();
    EXPECT_EQ(f.TotalLignes, M(100.3333));
    EXPECT_EQ(f.TotalRemises, M(24.6912));
    EXPECT_EQ(f.TotalCharges, M(2.0001));
    EXPECT_EQ(f.TotalHt, M(77.6422));
    EXPECT_EQ(f.TotalTva, M(17.6543));
    EXPECT_EQ(f.TotalTtc, M(95.2965));
    EXPECT_EQ(f.NetAPayer, M(85.2922));
}

TEST(Modele, MontantsEtTaux) {
    // Amounts are equal when they differ by less than 50 raw units, half a cent, whatever their
    // signs: -25 and 24 are 49 apart and equal, -25 and 25 are 50 apart and not. The last pair
    // makes sure that the subtraction does not overflow.
    struct { qint64 A, B; bool Egaux; } montants[] = {
        {0, 49, true}, {0, -49, true}, {0, 50, false}, {-25, 24, true}, {-25, 25, false},
        {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), false},
    };
    for (const auto& c : montants)
        EXPECT_EQ(MontantsEgaux(TkMontant::DeBrut(c.A), TkMontant::DeBrut(c.B)), c.Egaux) << c.A << " " << c.B;
    // Display rounds to two decimals with a comma: -1.2345 becomes -1,23 and 123456.7895 becomes
    // 123456,79. An amount that rounds to zero loses its minus sign, as -0.0049 does.
    EXPECT_EQ(MontantTexte(TkMontant::DeBrut(-12345)), QStringLiteral("-1,23"));
    EXPECT_EQ(MontantTexte(TkMontant::DeBrut(-49)), QStringLiteral("0,00"));
    EXPECT_EQ(MontantTexte(TkMontant::DeBrut(1234567895)), QStringLiteral("123456,79"));
    // The rate may lie 0.000005 to either side, while 0.00002 is too far. The category is compared
    // with its case, and two NaN rates never match, which the test on unreadable numbers relies
    // on.
    EXPECT_TRUE(MemeTva(QStringLiteral("S"), 5.5, QStringLiteral("S"), 5.500005));
    EXPECT_TRUE(MemeTva(QStringLiteral("S"), 5.5, QStringLiteral("S"), 5.499995));
    EXPECT_FALSE(MemeTva(QStringLiteral("S"), 5.5, QStringLiteral("S"), 5.50002));
    EXPECT_FALSE(MemeTva(QStringLiteral("S"), 5.5, QStringLiteral("s"), 5.5));
    EXPECT_FALSE(MemeTva(QStringLiteral("S"), std::nan(""), QStringLiteral("S"), std::nan("")));
}

TEST(Modele, SansAvertissementsGardeLesBloquants) {
    // A warning is recognised by the exact prefix at the very start. A capital letter or a leading
    // space turns the entry into a blocking one, so a producer of findings must write the prefix
    // to the letter. The bare prefix with no text after it is still a warning. The entries that
    // remain keep their order.
    const QStringList manques = {
        QStringLiteral("avertissement : ligne 1 : x"), QStringLiteral("le TTC ne vaut pas HT + TVA (BT-112)"),
        QStringLiteral("Avertissement : casse"), QStringLiteral(" avertissement : espace"), QStringLiteral("avertissement : "),
    };
    EXPECT_EQ(SansAvertissements(manques), QStringList({QStringLiteral("le TTC ne vaut pas HT + TVA (BT-112)"),
                                                        QStringLiteral("Avertissement : casse"),
                                                        QStringLiteral(" avertissement : espace")}));
}

TEST(Modele, NumerosDEntreprise) {
    // A SIREN has nine digits and a SIRET fourteen, and both must pass the Luhn check. SirenDe
    // asks only for the right number of digits: 732829321 fails the check yet is returned, and so
    // are the first nine digits of the SIRET ending in 75. Ordinary spaces are dropped first,
    // whereas hyphens, non-breaking spaces and digits of other scripts make the text invalid.
    struct { const char* Texte; bool Siren; bool Siret; const char* SirenDe; } cas[] = {
        {"732829320", true, false, "732829320"},
        {"732 829 320", true, false, "732829320"},
        {" 732829320 ", true, false, "732829320"},
        {"732829321", false, false, "732829321"},
        {"73282932A", false, false, ""},
        {"7328293200", false, false, ""},
        {"12345678", false, false, ""},
        {"73282932000074", false, true, "732829320"},
        {"732 829 320 00074", false, true, "732829320"},
        {"73282932000075", false, false, "732829320"},
        {"7328293200007", false, false, ""},
        {"732-829-320", false, false, ""},
        {"732\u00A0829\u00A0320", false, false, ""},
        {"\u0667\u0663\u0662829320", false, false, ""},  // digits of another script
        {"", false, false, ""},
    };
    for (const auto& c : cas) {
        const QString t = QString::fromUtf8(c.Texte);
        EXPECT_EQ(SirenValide(t), c.Siren) << c.Texte;
        EXPECT_EQ(SiretValide(t), c.Siret) << c.Texte;
        EXPECT_EQ(SirenDe(t), QString::fromUtf8(c.SirenDe)) << c.Texte;
    }
    // Counting from the right, every second digit is doubled, 9 is taken off results above 9, and
    // the sum must be a multiple of 10: 18 gives 8 + 2 = 10, 59 gives 9 + 1 = 10, 19 gives 9 + 2 =
    // 11. Unlike the SIREN check, this one strips nothing, so a space is enough to fail, and an
    // empty text fails as well.
    struct { const char* Chiffres; bool Valide; } luhn[] = {
        {"0", true}, {"18", true}, {"59", true}, {"19", false}, {"542107651", true}, {"35600000000048", true},
        {"", false}, {"12a", false}, {"4992739871 6", false},
    };
    for (const auto& c : luhn) EXPECT_EQ(LuhnValide(QString::fromUtf8(c.Chiffres)), c.Valide) << c.Chiffres;
    // Here everything but the digits 0 to 9 is dropped, including the Arabic digit in the middle.
    EXPECT_EQ(ChiffresDe(QStringLiteral("FR 12-345\u0663 678 9x")), QStringLiteral("123456789"));
}

TEST(Modele, PoserLignes) {
    // CR, LF and CR LF all end a line; blank lines are skipped and the rest trimmed. From the
    // third line on, the texts are joined with a comma into Ligne3, so a long address loses
    // nothing.
    struct { const char* Texte; const char* L1; const char* L2; const char* L3; } cas[] = {
        {"A\r\n\r\n  B  \nC\rD", "A", "B", "C, D"},
        {"A\rB", "A", "B", ""},
        {"\n \t\nA", "A", "", ""},
        {"A\nB\nC\nD\nE", "A", "B", "C, D, E"},
        {"", "", "", ""},
        {"\r\r\n\n", "", "", ""},
    };
    for (const auto& c : cas) {
        TkFeAdresse a;
        // An old value that has to disappear even when the new text has fewer than three lines,
        // while the town must stay as it is.
        a.Ligne3 = QStringLiteral("ancienne");
        a.Ville = QStringLiteral("Brest");
        a.PoserLignes(QString::fromUtf8(c.Texte));
        EXPECT_EQ(a.Ligne1, QString::fromUtf8(c.L1)) << c.Texte;
        EXPECT_EQ(a.Ligne2, QString::fromUtf8(c.L2)) << c.Texte;
        EXPECT_EQ(a.Ligne3, QString::fromUtf8(c.L3)) << c.Texte;
        EXPECT_EQ(a.Ville, QStringLiteral("Brest"));
    }
}

TEST(Modele, AjoutsSansDoublons) {
    TkFacture f;
    f.Vider();
    f.NoterManque(QStringLiteral("le pays manque"));
    f.NoterManque(QStringLiteral("le pays manque"));
    // Findings are compared exactly, so a different capital makes a second entry.
    f.NoterManque(QStringLiteral("Le pays manque"));
    EXPECT_EQ(f.Manques.size(), 2);

    f.AjouterFactureAnterieure(QStringLiteral(" FA-12 "), TkDate::Encoder(2024, 1, 5));
    // References are trimmed and compared without regard to case, so this one is a duplicate of
    // FA-12. The first entry wins and keeps its date, even though the second call brings none; a
    // blank number is ignored.
    f.AjouterFactureAnterieure(QStringLiteral("fa-12"));
    f.AjouterFactureAnterieure(QStringLiteral("  "));
    f.AjouterFactureAnterieure(QStringLiteral("FA-13"));
    ASSERT_EQ(f.FacturesAnterieures.size(), 2);
    EXPECT_EQ(f.FacturesAnterieures[0].Numero, QStringLiteral("FA-12"));
    EXPECT_EQ(f.FacturesAnterieures[0].Date, TkDate::Encoder(2024, 1, 5));
    EXPECT_TRUE(f.FacturesAnterieures[1].Date.EstVide());

    // The text is trimmed before it is stored, and a note with nothing but white space is not
    // added at all.
    f.AjouterNote(QStringLiteral("  Merci  "), QStringLiteral("AAI"));
    f.AjouterNote(QStringLiteral(" \n "));
    ASSERT_EQ(f.Notes.size(), 1);
    EXPECT_EQ(f.Notes[0].Texte, QStringLiteral("Merci"));
    EXPECT_EQ(f.Notes[0].Sujet, QStringLiteral("AAI"));
}

// One of three things is enough to make a delivery: an address with a country, a date or a name.
// Each is tried alone, with Vider in between so that the previous one does not answer for it.
TEST(Modele, Livraison) {
    TkFacture f;
    f.Vider();
    EXPECT_FALSE(f.ALivraison());
    f.LivraisonAdresse.Subdivision = QStringLiteral("Bretagne");
    EXPECT_FALSE(f.ALivraison()) << "a subdivision alone is no address";
    f.LivraisonAdresse.Pays = QStringLiteral("FR");
    EXPECT_TRUE(f.ALivraison());
    f.Vider();
    f.DateLivraison = TkDate::Encoder(2024, 2, 1);
    EXPECT_TRUE(f.ALivraison());
    f.Vider();
    f.LivraisonNom = QStringLiteral("Entrepôt");
    EXPECT_TRUE(f.ALivraison());
}

// ---------------------------------------------------------------------------
// The rules the model can decide, judged from outside: each case breaks one
// rule of a complete French invoice; the check names it, and the official
// rules run on the CII and UBL written from the same model refuse it with
// that rule. Mended, the same model has no finding and passes every judge.

namespace {



// Every line, allowance and charge in one category; one VAT row.
void UneSeuleCategorie(TkFacture& F, const char* ACategorie, double ATaux, const char* AMotif, const char* ACode) {
    const QString categorie = QString::fromLatin1(ACategorie);
    for (TkFeLigne& l : F.Lignes) {
        l.Categorie = categorie;
        l.TauxTva = ATaux;
    }
    for (TkFeRemiseCharge& rc : F.RemisesCharges) {
        rc.Categorie = categorie;
        rc.TauxTva = ATaux;
    }
    F.CalculerTotaux();
    const TkMontant base = F.TotalHt;
    F.Tva = {TkFeTva{categorie, ATaux, base, TkMontant::DeDouble(base.VersDouble() * ATaux / 100.0),
                     QString::fromUtf8(AMotif), QString::fromLatin1(ACode)}};
    F.CalculerTotaux();
}

void Franchise(TkFacture& F) { UneSeuleCategorie(F, "E", 0, "TVA non applicable, article 293 B du CGI", "VATEX-FR-FRANCHISE"); }
void Intracommunautaire(TkFacture& F) { UneSeuleCategorie(F, "K", 0, "Livraison intracommunautaire", "VATEX-EU-IC"); }
// Category O goes with parties that show no VAT number, so both are cleared here. The cases for
// BR-O-02 put back one number at a time.
void HorsChamp(TkFacture& F) {
    UneSeuleCategorie(F, "O", 0, "Hors du champ de la TVA", "VATEX-EU-O");
    F.Vendeur.NumeroTva.clear();
    F.Acheteur.NumeroTva.clear();
}

// The rule's finding among the blocking ones.
bool Constate(const QStringList& AConstats, const QString& ARegle) {
    for (const QString& c : SansAvertissements(AConstats))
        if (c.endsWith(QLatin1Char('(') + ARegle + QLatin1Char(')'))) return true;
    return false;
}

// The judges report a rule by its id, or by an id of its own that begins
// with it ("BR-FR-05_BT-22-3" for BR-FR-05, "BR-FR-32-LEGALID" for BR-FR-32).
bool Refuse(const Assertions& AAssertions, const QString& ARegle) {
    for (const AssertionEchouee& a : AAssertions)
        if (a.Drapeau == QLatin1String("fatal") &&
            (a.Id == ARegle || a.Id.startsWith(ARegle + QLatin1Char('_')) || a.Id.startsWith(ARegle + QLatin1Char('-'))))
            return true;
    return false;
}

}  // namespace

TEST(Modele, ReglesOfficiellesDecidablesSurLeModele) {
    using Changement = std::function<void(TkFacture&)>;
    // Preparer is applied to the invoice that must pass, and Casser only to a copy of it, so the
    // two differ by the one fault under test. RegleCii is set when the CII verdict differs from
    // that of the UBL.
    struct Cas {
        const char* Nom;
        const char* Regle;
        Changement Preparer;  // a complete invoice of another kind; may be empty
        Changement Casser;    // breaks the one rule
        // Left null, CII has to report Regle like UBL does. The value "-" means that no refusal is
        // expected from CII.
        const char* RegleCii = nullptr;  // CII's own id for the rule, when it has one
    };
    const Changement rien = [](TkFacture&) {};
    // The cases pick lines, rows and notes of the sample invoice by position, such as the third
    // VAT row or the last note. Reordering that sample moves the fault to another element, so
    // these positions have to be revisited along with it.
    const Cas cas[] = {
        {"franchise sans numero de TVA", "BR-E-02", Franchise, [](TkFacture& f) { f.Vendeur.NumeroTva.clear(); }},
        {"taux normal sans numero de TVA", "BR-S-02", rien, [](TkFacture& f) { f.Vendeur.NumeroTva.clear(); }},
        {"taux zero avec exoneration", "BR-Z-10", [](TkFacture& f) { UneSeuleCategorie(f, "Z", 0, "", ""); },
         [](TkFacture& f) { f.Tva[0].MotifExoneration = QStringLiteral("Exonéré"); }},
        {"autoliquidation sans identifiant de l'acheteur", "BR-AE-02",
         [](TkFacture& f) { UneSeuleCategorie(f, "AE", 0, "Autoliquidation", "VATEX-EU-AE"); },
         [](TkFacture& f) { f.Acheteur.NumeroTva.clear(); f.Acheteur.IdentifiantLegal = {}; }},
        {"export sans numero de TVA", "BR-G-02", [](TkFacture& f) { UneSeuleCategorie(f, "G", 0, "Exportation", "VATEX-EU-G"); },
         [](TkFacture& f) { f.Vendeur.NumeroTva.clear(); }},
        {"hors champ avec numero de TVA de l'acheteur", "BR-O-02", HorsChamp,
         [](TkFacture& f) { f.Acheteur.NumeroTva = QStringLiteral("FR61542107651"); }},
        {"hors champ avec numero de TVA du vendeur", "BR-O-02", HorsChamp,
         [](TkFacture& f) { f.Vendeur.NumeroTva = QStringLiteral("FR44732829320"); }},
        {"intracommunautaire sans date", "BR-IC-11", Intracommunautaire,
         [](TkFacture& f) {
             // A delivery date or an invoicing period satisfies the rule, so removing just one of
             // them would break nothing.
             f.DateLivraison = f.PeriodeDebut = f.PeriodeFin = TkDate();
             f.CodeDateTva.clear();
         }},
        {"intracommunautaire sans pays de livraison", "BR-IC-12", Intracommunautaire,
         [](TkFacture& f) { f.LivraisonAdresse = TkFeAdresse(); }},
        {"virement sans IBAN", "BR-61", rien, [](TkFacture& f) { f.Iban.clear(); f.Bic.clear(); }, "CII-SR-470"},
        {"devise inconnue", "BR-CL-04", rien, [](TkFacture& f) { f.Devise = QStringLiteral("EUX"); }},
        {"numero de TVA de l'acheteur sans prefixe", "BR-CO-09", rien,
         [](TkFacture& f) { f.Acheteur.NumeroTva = QStringLiteral("12345678901"); }},
        {"numero de TVA du vendeur au prefixe en minuscules", "BR-CO-09", rien,
         [](TkFacture& f) { f.Vendeur.NumeroTva = QStringLiteral("fr44732829320"); }},
        {"pays inconnu", "BR-CL-14", rien, [](TkFacture& f) { f.Acheteur.Adresse.Pays = QStringLiteral("XX"); }},
        {"moyen de paiement inconnu", "BR-CL-16", rien, [](TkFacture& f) { f.MoyenPaiement = QStringLiteral("999"); }},
        {"motif de remise inconnu", "BR-CL-19", rien, [](TkFacture& f) { f.Lignes[1].RemisesCharges[0].CodeMotif = QStringLiteral("999"); }},
        {"code d'exoneration inconnu", "BR-CL-22", rien, [](TkFacture& f) { f.Tva[2].CodeExoneration = QStringLiteral("VATEX-XX-1"); }},
        {"unite inconnue", "BR-CL-23", rien, [](TkFacture& f) { f.Lignes[0].Unite = QStringLiteral("HEURE"); }},
        {"schema d'adresse electronique inconnu", "BR-CL-25", rien,
         [](TkFacture& f) { f.Vendeur.AdresseElectronique.Schema = QStringLiteral("9999"); }},
        {"numero de plus de 35 caracteres", "BR-FR-01", rien, [](TkFacture& f) { f.Numero = QString(36, QLatin1Char('7')); }},
        {"numero avec un caractere interdit", "BR-FR-02", rien, [](TkFacture& f) { f.Numero = QStringLiteral("FA-2024#42"); }},
        {"sans note AAB", "BR-FR-05", rien, [](TkFacture& f) { f.Notes.removeLast(); }},
        {"note PMD en double", "BR-FR-06", rien, [](TkFacture& f) { f.AjouterNote(QStringLiteral("Pénalités : 10 %."), QStringLiteral("PMD")); }},
        {"cadre de facturation inconnu", "BR-FR-08", rien, [](TkFacture& f) { f.CadreFacturation = QStringLiteral("Z9"); }},
        {"SIREN du vendeur tronque", "BR-FR-10", rien, [](TkFacture& f) { f.Vendeur.IdentifiantLegal.Valeur = QStringLiteral("7328293"); }},
        {"sans adresse electronique de l'acheteur", "BR-FR-12", rien, [](TkFacture& f) { f.Acheteur.AdresseElectronique = {}; }},
        {"sans adresse electronique du vendeur", "BR-FR-13", rien, [](TkFacture& f) { f.Vendeur.AdresseElectronique = {}; }},
        {"adresse electronique avec espace", "BR-FR-23", rien,
         [](TkFacture& f) { f.Acheteur.AdresseElectronique.Valeur = QStringLiteral("542107651 FACTURES"); }},
        {"taux non francais", "BR-FR-16", rien, [](TkFacture& f) {
             // The rate changes on the line and on its row alike, and the VAT amount and totals
             // follow. The invoice stays consistent in itself, and what is left to object to is
             // the rate.
             f.Lignes[2].TauxTva = f.Tva[1].Taux = 6;
             f.Tva[1].Montant = M(0.48);
             f.CalculerTotaux();
         }},
        {"type hors de la liste francaise", "BR-FR-04", rien, [](TkFacture& f) { f.TypeCode = QStringLiteral("325"); }},
        {"avoir sans facture citee", "BR-FR-CO-05", [](TkFacture& f) { f.TypeCode = QStringLiteral("381"); },
         [](TkFacture& f) { f.FacturesAnterieures.clear(); }},
        {"avoir citant une facture sans date", "BR-FR-CO-05", [](TkFacture& f) { f.TypeCode = QStringLiteral("381"); },
         [](TkFacture& f) { f.FacturesAnterieures[0].Date = TkDate(); }},
        {"echeance en 2126", "BR-FR-03", rien, [](TkFacture& f) { f.DateEcheance = TkDate::Encoder(2126, 4, 14); }},
        {"echeance avant la facture", "BR-FR-CO-07", rien, [](TkFacture& f) { f.DateEcheance = f.DateEmission + (-1); }},
        {"SIRET du vendeur hors de son SIREN", "BR-FR-09", rien,
         [](TkFacture& f) { f.Vendeur.Identifiant.Valeur = QStringLiteral("54210765100016"); }},
        {"SIRET de l'acheteur de treize chiffres", "BR-FR-09", rien,
         [](TkFacture& f) { f.Acheteur.Identifiant.Valeur = QStringLiteral("5421076510001"); }},
        {"SIRET de l'acheteur sans son SIREN", "BR-FR-09", rien, [](TkFacture& f) { f.Acheteur.IdentifiantLegal = {}; }},
        {"SIREN de l'acheteur de huit chiffres", "BR-FR-32", rien,
         [](TkFacture& f) { f.Acheteur.IdentifiantLegal.Valeur = QStringLiteral("54210765"); }},
        // CII writes an identifier without scheme as a plain identifier, which the rule leaves alone.
        {"identifiant du vendeur sans schema", "BR-FR-CO-10", rien, [](TkFacture& f) { f.Vendeur.Identifiant.Schema.clear(); }, "-"},
        {"devise sans TVA en euros", "BR-FR-CO-12", rien, [](TkFacture& f) { f.Devise = QStringLiteral("USD"); }},
        {"periode finie avant de commencer", "BR-29", rien, [](TkFacture& f) { std::swap(f.PeriodeDebut, f.PeriodeFin); }},
        {"cadre definitif pour un acompte", "BR-FR-CO-08", [](TkFacture& f) { f.TypeCode = QStringLiteral("386"); },
         [](TkFacture& f) { f.CadreFacturation = QStringLiteral("M4"); }},
        {"cadre deja payee sans paiement", "BR-FR-CO-09", rien, [](TkFacture& f) { f.CadreFacturation = QStringLiteral("M2"); }},
        {"note TXD en double", "BR-FR-06", rien, [](TkFacture& f) {
             // One TXD note is allowed, as CeQueLesReglesAdmettent shows, so it takes two to break
             // the rule.
             f.AjouterNote(QStringLiteral("Taxe A."), QStringLiteral("TXD"));
             f.AjouterNote(QStringLiteral("Taxe B."), QStringLiteral("TXD"));
         }},
    };

    // The documents of all cases are collected first and then judged in one call per set, the
    // broken ones apart from the mended ones.
    DocumentsXml documents, repares;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFacture repare = exemple::FactureFrancaise();
        c.Preparer(repare);
        TkFacture casse = repare;
        c.Casser(casse);
        const QString regle = QString::fromLatin1(c.Regle);
        // No finding of any kind is accepted here, warnings included. Without this check, a fault
        // in the sample or in Preparer could pass for the one that Casser introduces.
        EXPECT_EQ(VerifierFacture(repare), QStringList()) << VerifierFacture(repare).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Constate(VerifierFacture(casse), regle)) << VerifierFacture(casse).join(QLatin1Char('\n')).toStdString();
        // The name becomes the key under which the verdict is found again: "export sans numero de
        // TVA" gives export_sans_numero_de_TVA-cii. Two cases with the same name would share a
        // key, so names must stay distinct.
        const QString nom = QString::fromLatin1(c.Nom).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('\''));
        repares << qMakePair(nom + QStringLiteral("-cii"), EcrireCii(repare)) << qMakePair(nom + QStringLiteral("-ubl"), EcrireUbl(repare));
        documents << qMakePair(nom + QStringLiteral("-cii"), EcrireCii(casse)) << qMakePair(nom + QStringLiteral("-ubl"), EcrireUbl(casse));
    }
    // Only the mended documents are validated against the schema and required to be free of fatal
    // assertions; the broken ones are judged for their rule alone.
    EXPECT_EQ(ErreursXsd(repares), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(repares, Regles::Toutes)), "");
    const QMap<QString, Assertions> jugements = AssertionsEchouees(documents, Regles::Toutes);
    for (const Cas& c : cas) {
        // Must be built exactly as in the first loop. A key that is not found gives an empty list
        // of assertions, which fails the case as if the judges had accepted the document.
        const QString nom = QString::fromLatin1(c.Nom).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('\''));
        const Assertions cii = jugements.value(nom + QStringLiteral("-cii")), ubl = jugements.value(nom + QStringLiteral("-ubl"));
        if (!c.RegleCii || QLatin1String(c.RegleCii) != QLatin1String("-")) {
            EXPECT_TRUE(Refuse(cii, QString::fromLatin1(c.RegleCii ? c.RegleCii : c.Regle))) << c.Nom << " CII: " << Fatales(cii);
        }
        EXPECT_TRUE(Refuse(ubl, QString::fromLatin1(c.Regle))) << c.Nom << " UBL: " << Fatales(ubl);
    }

    // The finding says what is missing in plain words.
    TkFacture franchise = exemple::FactureFrancaise();
    // The wording is checked in full because the seller reads it; the cases above look only at the
    // rule's id.
    Franchise(franchise);
    franchise.Vendeur.NumeroTva.clear();
    EXPECT_TRUE(VerifierFacture(franchise).contains(
        QStringLiteral("le vendeur en franchise n'a pas de numéro de TVA : une facture électronique en catégorie E l'exige (BR-E-02)")));
}

// The French rules hold for a seller in France only; their findings are a
// group of their own.
TEST(Modele, ReglesFrancaisesPourUnVendeurEnFrance) {
    TkFacture f = exemple::FactureFrancaise();
    // Without its notes the invoice breaks French rules and no others, which is why each of the
    // three findings must be recognised by EstRegleFrancaise.
    f.Notes.clear();
    const QStringList francaises = VerifierFacture(f);
    ASSERT_EQ(francaises.size(), 3) << francaises.join(QLatin1Char('\n')).toStdString();
    for (const QString& c : francaises) EXPECT_TRUE(EstRegleFrancaise(c)) << c.toStdString();
    EXPECT_EQ(francaises[0], QStringLiteral("règle française : la note PMT sur l'indemnité forfaitaire pour frais de recouvrement manque (BR-FR-05)"));
    // The notes are still missing. Moving the seller abroad is enough to silence all three
    // findings.
    f.Vendeur.Adresse.Pays = QStringLiteral("BE");
    EXPECT_EQ(VerifierFacture(f), QStringList());
}

// What the rules accept, the check accepts: an e-mail address (scheme EM) and
// a French address with "+"; a single TXD note; a due date before the date of
// an advance invoice; a paid invoice with its payment and due date.
TEST(Modele, CeQueLesReglesAdmettent) {
    using Changement = std::function<void(TkFacture&)>;
    // Each change sits close to a case that is refused above, and marks the other side of the same
    // limit. Warnings are tolerated here, blocking findings are not.
    const struct {
        const char* Nom;
        Changement Changer;
    } cas[] = {
        {"adresse courriel", [](TkFacture& f) { f.Acheteur.AdresseElectronique = {QStringLiteral("factures.client@exemple.fr"), QStringLiteral("EM")}; }},
        {"adresse avec plus", [](TkFacture& f) { f.Acheteur.AdresseElectronique.Valeur = QStringLiteral("542107651+ACHATS"); }},
        {"numero de TVA grec de l'acheteur", [](TkFacture& f) { f.Acheteur.NumeroTva = QStringLiteral("EL 094259216"); }},
        {"une note TXD", [](TkFacture& f) { f.AjouterNote(QStringLiteral("Taxe."), QStringLiteral("TXD")); }},
        {"acompte payable avant sa date", [](TkFacture& f) {
             // For an ordinary invoice a due date even one day before the invoice date is refused
             // (BR-FR-CO-07); type 386, an advance, may fall due three days before.
             f.TypeCode = QStringLiteral("386");
             f.DateEcheance = f.DateEmission + (-3);
         }},
        {"facture deja payee", [](TkFacture& f) {
             // The totals are computed twice on purpose. The rounding is removed and the first
             // pass gives the TTC, which is then entered as already paid; the second pass brings
             // the net to zero. With the rounding left in, the net would be that rounding instead.
             f.CadreFacturation = QStringLiteral("M2");
             f.Arrondi = TkMontant();
             f.CalculerTotaux();
             f.DejaPaye = f.TotalTtc;
             f.CalculerTotaux();
         }},
    };
    DocumentsXml documents;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkFacture f = exemple::FactureFrancaise();
        c.Changer(f);
        EXPECT_EQ(SansAvertissements(VerifierFacture(f)), QStringList()) << VerifierFacture(f).join(u'\n').toStdString();
        const QString nom = QString::fromLatin1(c.Nom).replace(QLatin1Char(' '), QLatin1Char('_'));
        documents << qMakePair(nom + QStringLiteral("-cii"), EcrireCii(f)) << qMakePair(nom + QStringLiteral("-ubl"), EcrireUbl(f));
    }
    EXPECT_EQ(ErreursXsd(documents), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(documents, Regles::Toutes)), "");
}

// A price base quantity of more than four decimals is written multiplied by a
// power of ten with its prices: the price per unit and the line amount stay
// those of the model, and the check says so in a warning.
TEST(Modele, QuantiteDeBaseDePlusDeQuatreDecimales) {
    // The factor is the smallest power of ten that leaves at most four decimals: 0.00101 x 10 =
    // 0.0101 and 0.123456 x 100 = 12.3456. A value of 0.1, which a double cannot hold exactly,
    // must still count as one decimal. Zero and NaN give 1, so they are never scaled.
    EXPECT_EQ(FacteurQuantiteBase(0), 1);
    EXPECT_EQ(FacteurQuantiteBase(0.1), 1);
    EXPECT_EQ(FacteurQuantiteBase(12.3456), 1);
    EXPECT_EQ(FacteurQuantiteBase(0.00101), 10);
    EXPECT_EQ(FacteurQuantiteBase(0.123456), 100);
    EXPECT_EQ(FacteurQuantiteBase(std::numeric_limits<double>::quiet_NaN()), 1);

    TkFacture f = exemple::FactureFrancaise();
    TkFeLigne& l = f.Lignes[0];
    // Taken before the line is changed, as the reference for the comparison at the end. A base
    // quantity of zero stands for one.
    const double prixUnitaire = l.PrixNet / (l.QuantiteBase == 0 ? 1 : l.QuantiteBase);
    l.QuantiteBase = 0.00101;
    // Price and base shrink together, so the price per unit and the line amount remain right. The
    // gross price and its discount are cleared because they belonged to the old price.
    l.PrixNet = prixUnitaire * 0.00101;
    l.PrixBrut = 0;
    l.RemisePrix = 0;
    const QStringList constats = VerifierFacture(f);
    ASSERT_EQ(constats.size(), 1) << constats.join(u'\n').toStdString();
    EXPECT_TRUE(constats[0].startsWith(QStringLiteral("avertissement : ligne "))) << constats[0].toStdString();
    EXPECT_TRUE(constats[0].endsWith(QStringLiteral("(BT-149)")));

    for (const QByteArray& octets : {EcrireCii(f), EcrireUbl(f)}) {
        const auto racine = LireXml(octets);
        TkFacture relue;
        relue.Vider();
        // Each format has its own reader, chosen by the root element, and both fill a model
        // emptied beforehand.
        if (racine->Nom() == QLatin1String("CrossIndustryInvoice")) LireCii(*racine, relue);
        else LireUbl(*racine, false, relue);
        const TkFeLigne& r = relue.Lignes[0];
        // 0.00101 is written as 0.0101 and read back that way; the scaling is not undone. Since
        // the price was multiplied by the same 10, the quotient below is still the unit price of
        // the original model.
        EXPECT_DOUBLE_EQ(r.QuantiteBase, 0.0101);
        EXPECT_NEAR(r.PrixNet / r.QuantiteBase, prixUnitaire, 1e-9);
        EXPECT_EQ(r.MontantNet, l.MontantNet);
        // The model read back must hold up by itself, without a blocking finding caused by the
        // scaling.
        EXPECT_TRUE(SansAvertissements(VerifierFacture(relue)).isEmpty()) << VerifierFacture(relue).join(u'\n').toStdString();
    }
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees({qMakePair(QStringLiteral("base-cii"), EcrireCii(f)),
                                                    qMakePair(QStringLiteral("base-ubl"), EcrireUbl(f))},
                                                   Regles::Toutes)),
              "");
}
