/*
 * Checks the JSON writer byte for byte and the reader with its bounds. The writer's calls are
 * chained in document order and give pure escapes for what is not ASCII, with amounts and rates as
 * texts; what it writes is then read back. The reader must refuse documents that are too deep, too
 * long or too wide, and its member functions must give a default where a member is absent or of
 * the wrong kind.
 */
#include <gtest/gtest.h>

#include "Hote.FormatNombres.h"
#include "Hote.Json.h"

TEST(EcrivainJson, OctetsExacts) {
    TkEcrivainJson e;
    // An amount's raw value counts ten-thousandths and is written with two decimals: 12345678 is
    // 1234.5678 and gives "1234.57", while -50 is -0.0050 and gives "-0.01". The large integer is
    // 2^53 + 1, which a double cannot hold, so it shows that integers do not pass through one.
    e.DebutObjet()
        .Membre(QStringLiteral("texte"), QStringLiteral("Café \"noir\" \\ 1/2"))
        .Membre(QStringLiteral("controle"), QString::fromUtf8("a\tb\r\nc\x01\x7f"))
        .Membre(QStringLiteral("clé"), QString::fromUtf8("€ \xF0\x9D\x84\x9E"))
        .Membre(QStringLiteral("montant"), TkMontant::DeBrut(12345678))
        .Membre(QStringLiteral("negatif"), -TkMontant::DeBrut(50))
        .Membre(QStringLiteral("zero"), TkMontant())
        .Cle(QStringLiteral("taux"))
        .DebutTableau()
        .Taux(20)
        .Taux(5.5)
        .Taux(8.125)
        .Taux(0)
        .Taux(2.10)
        .FinTableau()
        .Membre(QStringLiteral("date"), TkDate::Encoder(2026, 3, 1))
        .Membre(QStringLiteral("sansDate"), TkDate())
        .Membre(QStringLiteral("grand"), qint64(9007199254740993))
        .Membre(QStringLiteral("oui"), true)
        .Cle(QStringLiteral("rien"))
        .Nul()
        .Cle(QStringLiteral("vide"))
        .DebutObjet()
        .FinObjet()
        .FinObjet();
    EXPECT_EQ(e.Octets(),
              QByteArray("{\"texte\":\"Caf\\u00e9 \\\"noir\\\" \\\\ 1/2\","
                         "\"controle\":\"a\\u0009b\\u000d\\u000ac\\u0001\x7f\","
                         "\"cl\\u00e9\":\"\\u20ac \\ud834\\udd1e\","
                         "\"montant\":\"1234.57\",\"negatif\":\"-0.01\",\"zero\":\"0.00\","
                         "\"taux\":[\"20.0\",\"5.5\",\"8.125\",\"0.0\",\"2.1\"],"
                         "\"date\":\"2026-03-01\",\"sansDate\":\"\",\"grand\":9007199254740993,"
                         "\"oui\":true,\"rien\":null,\"vide\":{}}"));
    // What it writes reads back to the same texts.
    const TkJson j = LireJson(e.Octets());
    EXPECT_EQ(JsonTexte(j, "clé"), QString::fromUtf8("€ \xF0\x9D\x84\x9E"));
    EXPECT_EQ(JsonTexte(j, "controle"), QString::fromUtf8("a\tb\r\nc\x01\x7f"));
}

TEST(EcrivainJson, EchappementsCourtsEnMajuscules) {
    const QString texte = QString::fromUtf8("\b\t\n\x0b\f\r\x1f \"\\ é\x7f \xF0\x9D\x84\x9E");
    TkEcrivainJson e(TkEchappementJson::ejCourts);
    e.DebutObjet().Membre(QStringLiteral("clé"), texte).FinObjet();
    EXPECT_EQ(e.Octets(), QByteArray("{\"cl\\u00E9\":\"\\b\\t\\n\\u000B\\f\\r\\u001F \\\"\\\\ \\u00E9\x7f \\uD834\\uDD1E\"}"));
    EXPECT_EQ(JsonTexte(LireJson(e.Octets()), "clé"), texte);
    // The default stays as platforms and stored templates expect it.
    EXPECT_EQ(TkEcrivainJson::Chaine(QStringLiteral("\té")), QByteArray("\"\\u0009\\u00e9\""));
}

TEST(EcrivainJson, TauxIndependantsDesReglages) {
    TkReglagesFormat r = ReglagesFrancais();
    // The French settings put a comma in numbers shown to the user; the writer must keep the point
    // whatever they are.
    PoserReglagesFormat(r);
    TkEcrivainJson e;
    e.DebutTableau().Taux(5.5).Montant(TkMontant::DeEntier(1234)).FinTableau();
    EXPECT_EQ(e.Octets(), QByteArray("[\"5.5\",\"1234.00\"]"));
}

namespace {
// An object of ANombre members "k0": 0, "k1": 1…
QByteArray ObjetDe(int ANombre) {
    QByteArray o = "{";
    for (int i = 0; i < ANombre; ++i) o += (i ? "," : "") + QByteArray("\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return o + "}";
}
}  // namespace

TEST(LectureJson, BornesEtErreurs) {
    // A reader that calls itself for each level could run out of stack on this one; the depth has
    // to be refused before that.
    const QByteArray profond = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct {
        QByteArray Octets;
        const char* Debut;
    } cas[] = {
        {profond, "Document JSON illisible : plus de 64 niveaux"},
        {QByteArray(65, '{'), "Document JSON illisible : plus de 64 niveaux"},
        {"{\"a\":", "Document JSON illisible : la syntaxe"},
        {"{\"a\":\"\xff\"}", "Document JSON illisible : la syntaxe"},
        {"", "Document JSON illisible : la syntaxe"},
        {"<html></html>", "Document JSON illisible : la syntaxe"},
        {ObjetDe(ClesMaxJson + 1), "Document JSON illisible : un objet a plus de 4096 membres"},
        {"[" + ObjetDe(ClesMaxJson + 1) + "]", "Document JSON illisible : un objet a plus de 4096 membres"},
    };
    // The 65 open braces are also bad syntax, yet the depth is what must be reported: it is
    // checked first. EssayerLireJson fails on the same documents, without throwing.
    for (const auto& c : cas) {
        try {
            LireJson(c.Octets);
            ADD_FAILURE() << c.Octets.left(20).toStdString();
        } catch (const EkJson& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Debut))) << e.Message().toStdString();
        }
        EXPECT_FALSE(EssayerLireJson(c.Octets).has_value());
    }
    // The second argument bounds the size in bytes: 22 here for 10 allowed, though the document
    // itself is valid.
    EXPECT_THROW(LireJson(QByteArray(20, ' ') + "{}", 10), EkJson);
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(EssayerLireJson("{\"a\":\"" + QByteArray(200, '[') + "\\\"\"}").has_value());
    // Exactly 64 levels still pass; the 65 above do not.
    EXPECT_TRUE(EssayerLireJson(QByteArray(64, '[') + QByteArray(64, ']')).has_value());
    // The bound counts one object's members: commas in its strings, its
    // arrays and its inner objects are not its own.
    const std::optional<TkJson> plein = EssayerLireJson(ObjetDe(ClesMaxJson));
    ASSERT_TRUE(plein.has_value());
    // The names k0, k1 and so on all differ, so none replaces another and the size is the full
    // bound.
    EXPECT_EQ(plein->size(), size_t(ClesMaxJson));
    // The outer object has two members only, while its list holds 12288 objects of two members and
    // its text as many commas: a count that mixed levels would refuse it.
    QByteArray liste = "{\"a\":[";
    for (int i = 0; i < 3 * ClesMaxJson; ++i) liste += (i ? "," : "") + ObjetDe(2);
    EXPECT_TRUE(EssayerLireJson(liste + "],\"b\":\"" + QByteArray(3 * ClesMaxJson, ',') + "\"}").has_value());
}

TEST(LectureJson, LecteursDeMembres) {
    const TkJson j = LireJson(
        "{\"t\":\"é\",\"n\":42,\"f\":1.5,\"b\":true,\"nul\":null,\"o\":{},\"a\":[1],\"grand\":18446744073709551615,"
        "\"neg\":-3,\"entierFlottant\":3600.0,\"faux\":false}");
    const struct {
        const char* Nom;
        const char* Texte;
        qint64 Entier;
        bool Booleen;
    } cas[] = {
        {"t", "é", -1, false},   {"n", "42", 42, false},    {"f", "1.5", -1, false},   {"b", "", -1, true},
        {"nul", "", -1, false},  {"o", "", -1, false},      {"a", "", -1, false},      {"absent", "", -1, false},
        {"grand", "18446744073709551615", -1, false},       {"neg", "-3", -3, false},  {"entierFlottant", "3600.0", 3600, false},
        {"faux", "", -1, false},
    };
    // The default of -1 shows where no integer could be read: 1.5 has a fraction and
    // 18446744073709551615 exceeds a qint64, while 3600.0 is whole and gives 3600. Numbers can be
    // read as text, booleans cannot. For JsonBooleen an absent member and false look the same.
    for (const auto& c : cas) {
        EXPECT_EQ(JsonTexte(j, c.Nom), QString::fromUtf8(c.Texte)) << c.Nom;
        EXPECT_EQ(JsonEntier(j, c.Nom, -1), c.Entier) << c.Nom;
        EXPECT_EQ(JsonBooleen(j, c.Nom), c.Booleen) << c.Nom;
    }
    // Not an object: every member is absent.
    EXPECT_EQ(JsonTexte(LireJson("[1,2]"), "0"), QString());
    // Without a default given, an integer that cannot be read is 0.
    EXPECT_EQ(JsonEntier(LireJson("\"x\""), "x"), 0);
}
