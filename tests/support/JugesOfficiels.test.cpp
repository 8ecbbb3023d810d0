#include "JugesOfficiels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "OutilsTests.h"

namespace {

// The French invoice written by the program, which both judges accept, with
// one change that one judge must catch.
QByteArray Casse(const char* AFixture, std::initializer_list<std::pair<const char*, const char*>> AChangements) {
    QByteArray o = LireOctets(Fixture(QString::fromLatin1(AFixture)));
    for (const auto& [de, vers] : AChangements) {
        EXPECT_EQ(o.count(de), 1) << AFixture << ": " << de;
        o.replace(de, vers);
    }
    return o;
}

constexpr const char* Cii = "einvoice/facture-francaise.cii.xml";
constexpr const char* Ubl = "einvoice/facture-francaise.ubl.xml";

}  // namespace

TEST(JugesOfficiels, SchemaRefuseUnElementInconnu) {
    const struct {
        const char* Fixture;
        const char* De;
        const char* Vers;
        const char* Message;
    } cas[] = {
        {Cii, "<ram:TypeCode>380</ram:TypeCode>", "<ram:Type>380</ram:Type>", "Type': This element is not expected"},
        {Ubl, "<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>", "<cbc:InvoiceType>380</cbc:InvoiceType>",
         "InvoiceType': This element is not expected"},
    };
    for (const auto& c : cas) {
        const QByteArray casse = Casse(c.Fixture, {{c.De, c.Vers}});
        EXPECT_EQ(ErreursXsd({{QStringLiteral("intacte"), LireOctets(Fixture(QString::fromLatin1(c.Fixture)))}}), QString()) << c.Fixture;
        const QString erreurs = ErreursXsd({{QStringLiteral("cassee"), casse}});
        EXPECT_TRUE(erreurs.contains(QString::fromLatin1(c.Message))) << erreurs.toStdString();
        // The schema given by hand is the one used: the other syntax's refuses the whole document.
        EXPECT_NE(ErreursXsd(c.Fixture == Cii ? SchemaUblFacture : SchemaCii, {{QStringLiteral("intacte"), LireOctets(Fixture(QString::fromLatin1(c.Fixture)))}}),
                  QString());
    }
    EXPECT_TRUE(ErreursXsd({{QStringLiteral("autre"), "<facture/>"}}).contains(QStringLiteral("autre: root element is not a CII or UBL invoice")));
}

// Each broken document fails exactly the rule that describes the break, in
// either rule set, with its id; the untouched fixtures pass both.
TEST(JugesOfficiels, ReglesNommentLaRegleEnfreinte) {
    const struct {
        const char* Nom;
        const char* Fixture;
        std::initializer_list<std::pair<const char*, const char*>> Changements;
        const char* Fatales;
    } cas[] = {
        // Net total plus VAT no longer equals the grand total (the amount due
        // follows it, so that only this rule fails).
        {"cii-total", Cii, {{"1258.44", "1259.44"}, {"1158.40", "1159.40"}}, "BR-CO-15"},
        {"ubl-total", Ubl, {{"1258.44", "1259.44"}, {"1158.40", "1159.40"}}, "BR-CO-15"},
        // The amount due alone is wrong.
        {"ubl-du", Ubl, {{"1158.40", "1159.40"}}, "BR-CO-16"},
        // The note on recovery costs is gone.
        {"cii-pmt", Cii, {{"<ram:SubjectCode>PMT</ram:SubjectCode>", "<ram:SubjectCode>AAI</ram:SubjectCode>"}}, "BR-FR-05_BT-22_PMT"},
        {"ubl-pmt", Ubl, {{"<cbc:Note>#PMT#", "<cbc:Note>#AAI#"}}, "BR-FR-05_BT-22-1"},
        {"cii-intacte", Cii, {}, ""},
        {"ubl-intacte", Ubl, {}, ""},
    };
    DocumentsXml documents;
    for (const auto& c : cas) documents << qMakePair(QString::fromLatin1(c.Nom), Casse(c.Fixture, c.Changements));
    const QMap<QString, Assertions> resultats = AssertionsEchouees(documents, Regles::Toutes);
    for (const auto& c : cas) {
        const Assertions a = resultats.value(QString::fromLatin1(c.Nom));
        EXPECT_EQ(Fatales(a), c.Fatales) << c.Nom << "\n" << Detail(a);
    }
    // The id comes with its flag and the rule's own text.
    const Assertions total = resultats.value(QStringLiteral("cii-total"));
    ASSERT_FALSE(total.isEmpty());
    EXPECT_EQ(total[0].Drapeau, QStringLiteral("fatal"));
    EXPECT_TRUE(total[0].Texte.startsWith(QStringLiteral("[BR-CO-15]"))) << total[0].Texte.toStdString();
}

TEST(JugesOfficiels, PanneDuJugeSignalee) {
    const Assertions a = AssertionsEchouees(QByteArray("<facture/>"), Regles::En16931);
    EXPECT_EQ(Fatales(a), "JUGE") << Detail(a);
    const Assertions b = AssertionsEchouees(QByteArray("pas du XML"), Regles::BrFr);
    EXPECT_EQ(Fatales(b), "JUGE") << Detail(b);
}
