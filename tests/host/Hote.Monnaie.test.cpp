/*
 * Checks the rounding and range rules of money amounts held as a whole number of ten-thousandths,
 * so that 1 cent is 100 units. Two roads lead from a double to cents: rounding straight to the
 * cent, or first to ten-thousandths and then to cents. The tables pin where the two differ, how
 * halves go, and that values out of range throw instead of wrapping. The last tests cover text
 * output and checked arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Hote.FormatNombres.h"
#include "Hote.Monnaie.h"

TEST(Monnaie, EnCentimesExactHalvesGoToEven) {
    // 1250 units are 12.5 cents and go to 12, while 1350 are 13.5 and go to 14: the even neighbour
    // wins, whatever the sign.
    struct { qint64 Brut; qint64 Centimes; } cas[] = {
        {1250, 12}, {1350, 14}, {-10050, -100}, {-1637950, -16380}, {1637950, 16380},
        {49, 0}, {51, 1}, {-51, -1}, {0, 0}, {123456789, 1234568},
    };
    for (const auto& c : cas) EXPECT_EQ(EnCentimes(TkMontant::DeBrut(c.Brut)), c.Centimes) << c.Brut;
    EXPECT_EQ(EnCentimes(TkMontant::DeDouble(-163.795)), -16380);
    EXPECT_EQ(DeCentimes(-1).Brut(), -100);
}

TEST(Monnaie, ArrondirAuCentimeHalvesAwayFromZero) {
    // The double nearest 2.675 lies just below the half, yet must count as one. The tolerance is
    // narrow: 0.0049999999 reaches 1 cent, 0.00499999 stays at 0.
    struct { double Valeur; qint64 Centimes; } cas[] = {
        {2.675, 268}, {-2.675, -268}, {1.005, 101}, {-0.125, -13}, {0.0049999999, 1}, {0.00499999, 0},
        {0.0, 0}, {21474836.47, 2147483647}, {1e9 + 0.005, 100000000001},
    };
    for (const auto& c : cas) EXPECT_EQ(EnCentimes(ArrondirAuCentime(c.Valeur)), c.Centimes) << c.Valeur;
}

// Exact binary halves go to the even cent; a value just below a half stays
// below it, where a detour through ten-thousandths would reach the half and
// then the even cent above.
TEST(Monnaie, ArrondirAuCentimePairHalvesToEvenInOneStep) {
    struct { double Valeur; qint64 Centimes; } cas[] = {
        {0.125, 12}, {0.375, 38}, {-0.125, -12}, {-0.375, -38}, {0.13499999, 13}, {-0.13499999, -13},
        {0.0, 0}, {75.0, 7500}, {21474836.47, 2147483647},
    };
    for (const auto& c : cas) EXPECT_EQ(EnCentimes(ArrondirAuCentimePair(c.Valeur)), c.Centimes) << c.Valeur;
    EXPECT_EQ(EnCentimes(TkMontant::DeDouble(0.13499999)), 14);  // the detour lands on the other cent
}

TEST(Monnaie, DoublesBeyondTheLimitAreRefused) {
    // -1e15 is finite, but its 1e19 ten-thousandths exceed what 64 bits hold.
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300, -1e15}) {
        EXPECT_THROW(ArrondirAuCentime(v), EkMontant) << v;
        EXPECT_THROW(ArrondirAuCentimePair(v), EkMontant) << v;
        EXPECT_THROW(TkMontant::DeDouble(v), EkMontant) << v;
        EXPECT_FALSE(TkMontant::EssayerDeDouble(v).has_value()) << v;
    }
}

TEST(Monnaie, CentimesHorsLimitesRefuses) {
    // The bound is tighter than overflow requires: one cent more would still fit once multiplied
    // by 100, yet it is refused.
    const qint64 limite = 10'000'000'000'000'000;  // 1e14 euros
    EXPECT_EQ(DeCentimes(limite).Brut(), limite * 100);
    EXPECT_EQ(DeCentimes(-limite).Brut(), -limite * 100);
    for (qint64 c : {limite + 1, -limite - 1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        EXPECT_THROW(DeCentimes(c), EkMontant) << c;
}

TEST(Monnaie, TexteDecimal) {
    // A value that rounds to zero loses its minus sign. Here halves go away from zero: -50 gives
    // -0.01, where EnCentimes would give 0.
    EXPECT_EQ(TkMontant::DeBrut(-49).VersTexte(2), QStringLiteral("0.00"));
    EXPECT_EQ(TkMontant::DeBrut(-50).VersTexte(2), QStringLiteral("-0.01"));
    EXPECT_EQ(TkMontant::DeBrut(123456).VersTexte(2), QStringLiteral("12.35"));
    EXPECT_EQ(TkMontant::DeBrut(std::numeric_limits<qint64>::min()).VersTexte(4), QStringLiteral("-922337203685477.5808"));
}

TEST(Monnaie, MotifsDeNombres) {
    const TkReglagesFormat fr = ReglagesFrancais();
    struct { double Valeur; const char* Motif; QString Attendu; } cas[] = {
        {1234567.891, "#,##0.00", QStringLiteral("1\u00A0234\u00A0567,89")},
        {2.675, "0.00", QStringLiteral("2,68")},
        {-0.004, "0.00", QStringLiteral("0,00")},
        {1.5, "0", QStringLiteral("2")},
        {999.96, "#,##0.0", QStringLiteral("1\u00A0000,0")},
    };
    for (const auto& c : cas) EXPECT_EQ(FormaterFlottant(c.Valeur, QString::fromLatin1(c.Motif), fr), c.Attendu) << c.Motif;
}

TEST(Monnaie, ArithmetiqueVerifiee) {
    const TkMontant max = TkMontant::DeBrut(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + TkMontant::DeBrut(1), EkMontant);
    // -max is one above the minimum, so subtracting 2 is the smallest step that overflows.
    EXPECT_THROW(-max - TkMontant::DeBrut(2), EkMontant);
    EXPECT_THROW(-TkMontant::DeBrut(std::numeric_limits<qint64>::min()), EkMontant);
    EXPECT_THROW(max * 2, EkMontant);
    EXPECT_EQ((TkMontant::DeEntier(2) - TkMontant::DeBrut(1)).Brut(), 19999);
}
