#include <gtest/gtest.h>

#include "Kelto.Base.h"
#include "Kelto.Colonnes.h"

namespace {

TEST(Colonnes, EmptyValuesBecomeNull) {
    EXPECT_TRUE(TexteOuNul(QStringLiteral(" \t\n")).EstNul());
    EXPECT_EQ(TexteOuNul(QStringLiteral("  Lyon ")), TkValeurSql("Lyon"));
    EXPECT_TRUE(DateOuNul(TkDate()).EstNul());
    EXPECT_EQ(DateOuNul(TkDate::Encoder(2024, 2, 29)), TkValeurSql("2024-02-29"));
    EXPECT_TRUE(IdOuNul(0).EstNul());
    EXPECT_EQ(IdOuNul(-3), TkValeurSql(-3));
    EXPECT_TRUE(CentimesOuNul(false, TkMontant::DeEntier(5)).EstNul());
    EXPECT_EQ(CentimesOuNul(true, TkMontant()), TkValeurSql(0));
    EXPECT_EQ(CentimesOuNul(true, TkMontant::DeBrut(-123450)), TkValeurSql(-1234));  // -12.345: ties to even
}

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
            ADD_FAILURE() << texte.toStdString();
        } catch (const EkBase& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("La date « %1 » enregistrée dans la base ne se lit pas.").arg(texte));
        }
    }
}

}  // namespace
