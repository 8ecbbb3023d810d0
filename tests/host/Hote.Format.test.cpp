/*
 * Checks the %-style templates of Format with its French output (decimal comma, no-break space
 * between thousands), and that a template its arguments do not suit gives no value from
 * EssayerFormat and an EkFormat from Format.
 */
#include <gtest/gtest.h>

#include "Hote.Format.h"

TEST(Format, Specificateurs) {
    EXPECT_EQ(Format(QStringLiteral("%s a %d ans"), {"Zoé", 7}), QStringLiteral("Zoé a 7 ans"));
    EXPECT_EQ(Format(QStringLiteral("%.2f %%"), {2.5}), QStringLiteral("2,50 %"));
    EXPECT_EQ(Format(QStringLiteral("[%-4s|%4d|%.3d]"), {"a", 12, 5}), QStringLiteral("[a   |  12|005]"));
    EXPECT_EQ(Format(QStringLiteral("%1:s %0:s"), {"b", "a"}), QStringLiteral("a b"));
    EXPECT_EQ(Format(QStringLiteral("%n"), {1234.5}), QStringLiteral("1\u00A0234,50"));
}

TEST(Format, ModeleQuiNeConvientPas) {
    // With "x" as the only argument, "%s %s" lacks a second one and "%d" and "%f" get a text.
    const char* modeles[] = {"%s %s", "%d", "%f", "%", "%q", "%99999999d"};
    for (const char* m : modeles) {
        EXPECT_FALSE(EssayerFormat(QString::fromLatin1(m), {"x"}).has_value()) << m;
        EXPECT_THROW(Format(QString::fromLatin1(m), {"x"}), EkFormat) << m;
    }
}
