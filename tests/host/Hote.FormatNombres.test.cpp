/*
 * Checks how numbers become text: French patterns with optional decimals, then DecimalesUtiles,
 * which is compared over seeded random values with the slower decimal rounding and pinned on a few
 * ties.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "Hote.FormatNombres.h"

TEST(FormatNombres, DecimalesFacultatives) {
    TkReglagesFormat fr = ReglagesFrancais();
    const struct {
        double Valeur;
        const char* Motif;
        const char* Attendu;
    } cas[] = {
        {20, "0.##", "20"},       {5.5, "0.##", "5,5"},     {8.125, "0.##", "8,13"},  {0.004, "0.##", "0"},
        {-0.004, "0.##", "0"},    {20, "0.0##", "20,0"},    {2.1, "0.0##", "2,1"},    {8.1255, "0.0##", "8,126"},
        {1234.5, "0.00", "1234,50"}, {-1.5, "0.##", "-1,5"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FormaterFlottant(c.Valeur, QString::fromLatin1(c.Motif), fr), QString::fromUtf8(c.Attendu))
            << c.Valeur << " " << c.Motif;
}

TEST(FormatNombres, DecimalesUtilesCommeLArrondiDecimal) {
    // The quick path must give what rounding the 15 significant digits gives,
    // halves and near-halves included, at every scale.
    QRandomGenerator hasard(19);
    // The reference: DecimalArrondi without its useless zeros, "20.00" giving "20". Zeros are cut
    // only after a point, or a whole 20 would become 2.
    auto attendu = [](double AValeur, int ADecimales) {
        QString t = DecimalArrondi(AValeur, ADecimales);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return t;
    };
    for (int i = 0; i < 60000; ++i) {
        const int decimales = int(hasard.bounded(7));
        // Scales run from 0.0001 to 10^11.
        const double echelle = std::pow(10.0, int(hasard.bounded(16)) - 4);
        double v = (hasard.generateDouble() - 0.5) * echelle;
        // One value in three is put on a half: with 2 decimals, 1.234 gives (123 + 0.5) / 100 =
        // 1.235.
        if (i % 3 == 0) v = (std::floor(v * std::pow(10.0, decimales)) + 0.5) / std::pow(10.0, decimales);
        ASSERT_EQ(DecimalesUtiles(v, decimales), attendu(v, decimales)) << v << " " << decimales;
    }
    // Ties go away from zero, and a value rounded to nothing loses its minus sign.
    EXPECT_EQ(DecimalesUtiles(1.0005, 3), QStringLiteral("1.001"));
    EXPECT_EQ(DecimalesUtiles(-0.0004, 3), QStringLiteral("0"));
    EXPECT_EQ(DecimalesUtiles(-2.5, 0), QStringLiteral("-3"));
}
