#include <gtest/gtest.h>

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
