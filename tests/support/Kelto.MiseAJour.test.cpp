#include "Kelto.MiseAJour.h"

#include <gtest/gtest.h>

TEST(VersionCourte, FormesAffichees) {
    const struct {
        const char* Version;
        const char* Attendu;
    } cas[] = {
        {"", ""},          {"  ", ""},     {"2", "2.0"},           {"1.2", "1.2"},       {"1.2.0", "1.2"},
        {" 1.2.5 ", "1.2.5"}, {"1.2.3.4", "1.2.3"}, {"1.2.x", "1.2"}, {"1.1.3", "1.1.3"},
    };
    for (const auto& c : cas) EXPECT_EQ(VersionCourte(QString::fromUtf8(c.Version)), QString::fromUtf8(c.Attendu)) << c.Version;
}
