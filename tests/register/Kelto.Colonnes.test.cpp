/*
 * Checks the conversions between values in memory and database columns, in both directions.
 * Writing turns empty values into NULL; reading either gives back exactly what the base writes or
 * reports the value as unreadable. The helpers at the end give the wording that names such a value
 * in a message.
 */
#include <gtest/gtest.h>

#include "Kelto.Base.h"
#include "Kelto.Colonnes.h"

namespace {

TEST(Colonnes, EmptyValuesBecomeNull) {
    EXPECT_TRUE(TexteOuNul(QStringLiteral(" \t\n")).EstNul());
    EXPECT_EQ(TexteOuNul(QStringLiteral("  Lyon ")), TkValeurSql("Lyon"));
    EXPECT_TRUE(DateOuNul(TkDate()).EstNul());
    EXPECT_EQ(DateOuNul(TkDate::Encoder(2024, 2, 29)), TkValeurSql("2024-02-29"));
    // Only 0 means no id; a negative one is kept.
    EXPECT_TRUE(IdOuNul(0).EstNul());
    EXPECT_EQ(IdOuNul(-3), TkValeurSql(-3));
    // The flag decides on NULL, not the amount: 5 with false is NULL, while zero with true is
    // stored as 0.
    EXPECT_TRUE(CentimesOuNul(false, TkMontant::DeEntier(5)).EstNul());
    EXPECT_EQ(CentimesOuNul(true, TkMontant()), TkValeurSql(0));
    EXPECT_EQ(CentimesOuNul(true, TkMontant::DeBrut(-123450)), TkValeurSql(-1234));  // -12.345: ties to even
}

// Fewer than ten characters, or the zero date 1899-12-30, give an empty date. Beyond that the
// first ten must form a real date, and a time after them is ignored.
TEST(Colonnes, StoredDatesAreReadStrictly) {
    EXPECT_EQ(DateDeTexte(QString()), TkDate());
    EXPECT_EQ(DateDeTexte(QStringLiteral("2024-02-2")), TkDate());
    EXPECT_EQ(DateDeTexte(QStringLiteral("2024-02-29")), TkDate::Encoder(2024, 2, 29));
    EXPECT_EQ(DateDeTexte(QStringLiteral("2024-02-29T23:59:59.000Z")), TkDate::Encoder(2024, 2, 29));
    EXPECT_EQ(DateDeTexte(QStringLiteral("1899-12-30")), TkDate());

    for (const QString& texte : {QStringLiteral("2023-02-29"), QStringLiteral("2024-13-01"), QStringLiteral("0000-01-01"),
                                QStringLiteral("2024-1a-01"), QStringLiteral("+024-01-01"), QStringLiteral("29/02/2024")}) {
        try {
            DateDeTexte(texte);
            // Reached only when nothing was thrown; without it a date wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << texte.toStdString();
        } catch (const EkBase& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("La date « %1 » enregistrée dans la base ne se lit pas.").arg(texte));
        }
    }
}

// A stored value reads only as the base writes it; anything else is named,
// never taken for something else.
TEST(Colonnes, AStoredValueReadsOnlyAsItIsWritten) {
    // No value in Montant or Date means that the column does not read as that type, whereas an
    // empty TkDate is a successful reading of NULL or "". Amounts must be integers in cents, so
    // 125000 reads as 1250 and the text "1250" does not. The table accepts -10^16 cents and
    // refuses 10^16 + 1. DateDeColonne is stricter than DateDeTexte: a short text or 1899-12-30 is
    // unreadable here, not empty.
    const struct {
        TkValeurSql Valeur;
        std::optional<TkMontant> Montant;
        std::optional<TkDate> Date;
        const char* Nomme;  // as a sentence names it when it does not read
    } cas[] = {
        {TkValeurSql(125000), TkMontant::DeEntier(1250), std::nullopt, "« 125000 »"},
        {TkValeurSql(-10000000000000000LL), TkMontant::DeEntier(-100000000000000), std::nullopt, "« -10000000000000000 »"},
        {TkValeurSql(10000000000000001LL), std::nullopt, std::nullopt, "« 10000000000000001 »"},
        {TkValeurSql("12abc"), std::nullopt, std::nullopt, "« 12abc »"},
        {TkValeurSql("1250"), std::nullopt, std::nullopt, "« 1250 »"},
        {TkValeurSql(12.5), std::nullopt, std::nullopt, "« 12.5 »"},
        {TkValeurSql(), std::nullopt, TkDate(), "vide"},
        {TkValeurSql(""), std::nullopt, TkDate(), "vide"},
        {TkValeurSql("2024-02-29"), std::nullopt, TkDate::Encoder(2024, 2, 29), "« 2024-02-29 »"},
        {TkValeurSql("2024-02-29T23:59:59.000Z"), std::nullopt, TkDate::Encoder(2024, 2, 29), "« 2024-02-29T23:59:59.000Z »"},
        {TkValeurSql("2026-02-30"), std::nullopt, std::nullopt, "« 2026-02-30 »"},
        {TkValeurSql("2026-3-15"), std::nullopt, std::nullopt, "« 2026-3-15 »"},
        {TkValeurSql("1899-12-30"), std::nullopt, std::nullopt, "« 1899-12-30 »"},
        {TkValeurSql(QByteArray("2024-02-29")), std::nullopt, TkDate::Encoder(2024, 2, 29), "« 2024-02-29 »"},
        {TkValeurSql(20240229), TkMontant::DeBrut(2024022900), std::nullopt, "« 20240229 »"},
    };
    for (const auto& c : cas) {
        // Names the row in a failure, since the three expectations are shared by all of them.
        SCOPED_TRACE(c.Nomme);
        EXPECT_EQ(MontantDeColonne(c.Valeur), c.Montant);
        EXPECT_EQ(DateDeColonne(c.Valeur), c.Date);
        EXPECT_EQ(ValeurEnClair(c.Valeur), QString::fromUtf8(c.Nomme));
    }
    EXPECT_EQ(MontantIllisible(QStringLiteral("total TTC"), TkValeurSql(9223372036854775807LL)),
              QStringLiteral("total TTC 9223372036854775807 centimes"));
    EXPECT_EQ(MontantIllisible(QStringLiteral("total TTC"), TkValeurSql()), QStringLiteral("total TTC vide"));
    // Long values are cut to 40 characters, so 60 nines come out as 40 with no mark of the cut.
    EXPECT_EQ(ValeurEnClair(TkValeurSql(QString(60, QLatin1Char('9')))), QStringLiteral("« %1 »").arg(QString(40, QLatin1Char('9'))));
}

}  // namespace
