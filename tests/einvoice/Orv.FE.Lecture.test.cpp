/*
 * Checks LireFactureFe, which turns a CII, a UBL or a PDF holding one of them into a TkFacture,
 * and the value parsers for numbers, amounts, codes and dates. Most tests build a short XML with
 * Cii or Ubl, read it through Lire, and compare the fields as well as Manques, which lists what
 * was met but not kept; ErreurLecture serves for refused input. Round trips write a model with
 * EcrireCii or EcrireUbl and compare the flattened texts of what was expected and what came back.
 * The last tests read fixture files and check those against the schemas.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>
#include <limits>

#include "FactureExemple.h"
#include "ModeleAplati.h"
#include "Orv.FE.CII.h"
#include "Orv.FE.Lecture.h"
#include "PdfsTests.h"
#include "Orv.FE.UBL.h"
#include "OutilsTests.h"

using namespace exemple;

// Readable failures for texts and lists of texts.
static void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// When LireFactureFe throws, the exception leaves before the assignment, so the caller's ASyntaxe
// keeps its former value.
TkFacture Lire(const QByteArray& AOctets, int* ASyntaxe = nullptr) {
    TkFacture f;
    const int syntaxe = LireFactureFe(AOctets, f);
    if (ASyntaxe) *ASyntaxe = syntaxe;
    return f;
}

// The model is thrown away; the message of the EXmlLecture is what the tests compare, so the
// wording is part of what they fix.
QString ErreurLecture(const QByteArray& AOctets) {
    return ErreurLevee<EXmlLecture>([&] { (void)Lire(AOctets); });
}

// Just the opening tag with its three prefixes, left open: whoever uses it must add the content
// and the closing tag, as Cii does and as LignesEtErreurs does for incomplete documents.
const char* const EntreeCii =
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\""
    " xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\""
    " xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">";

// A small CII document: the seller's children, the settlement's children
// (after the currency EUR), lines, and the children of ExchangedDocument.
QByteArray Cii(const QString& AVendeur, const QString& AReglement = QString(), const QString& ALignes = QString(),
               const QString& ADocument = QString()) {
    // The parameters are not in document order: ALignes is written before the seller, ADocument
    // right after the number F1. Texts are inserted as raw XML without escaping. The settlement
    // element is present even when AReglement is empty, because a CII without it is refused.
    return (QString::fromLatin1(EntreeCii) + QStringLiteral("<rsm:ExchangedDocument><ram:ID>F1</ram:ID>") + ADocument +
            QStringLiteral("</rsm:ExchangedDocument><rsm:SupplyChainTradeTransaction>") + ALignes +
            QStringLiteral("<ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty>") + AVendeur +
            QStringLiteral("</ram:SellerTradeParty></ram:ApplicableHeaderTradeAgreement>"
                           "<ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>") +
            AReglement +
            QStringLiteral("</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>"))
        .toUtf8();
}

// A UBL Invoice (or CreditNote) whose root holds AEnfants.
QByteArray Ubl(const QString& AEnfants, bool AAvoir = false) {
    // One word serves for the root's name, its closing tag and its namespace, so the three agree:
    // CreditNote gives "...xsd:CreditNote-2".
    const QString racine = AAvoir ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
    return (QLatin1Char('<') + racine + QStringLiteral(" xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:") + racine +
            QStringLiteral("-2\" xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\""
                           " xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">") +
            AEnfants + QStringLiteral("</") + racine + QLatin1Char('>'))
        .toUtf8();
}

TkFacture AvoirComplet() {
    // Type code and number are the only differences from the complete invoice; amounts keep their
    // sign, so both documents exercise the same fields.
    TkFacture f = FactureComplete();
    f.TypeCode = QStringLiteral("381");
    f.Numero = QStringLiteral("AV-2024-0007");
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Value parsers

TEST(LectureValeurs, Nombres) {
    // Empty or blank text is 0, not an error. A value too small for a double, 1e-400, also becomes
    // 0, whereas 1e400 in the refused list below is too large and raises.
    const std::pair<const char*, double> lisibles[] = {
        {"", 0},         {"  ", 0},        {"12", 12},         {" 12.5 ", 12.5},   {"-3.25", -3.25},
        {"+7", 7},       {".5", 0.5},      {"5.", 5},          {"0.000001", 1e-6}, {"1e3", 1000},
        {"2.5E-2", 0.025}, {"1e+2", 100},  {"1e300", 1e300},   {"1e-400", 0},      {"007", 7},
    };
    for (const auto& [texte, attendu] : lisibles) EXPECT_EQ(LireNombreXml(QString::fromUtf8(texte)), attendu) << texte;

    // Holds forms that general number parsers may accept, such as nan, inf, hexadecimal, and
    // digits of another script, next to the decimal comma and spaces between digits. The message
    // must repeat the text as it was given.
    const char* const illisibles[] = {"1,5",  "nan",   "NaN",  "inf",   "-Infinity", "0x1p3", "1 000", "12 EUR",
                                      "1e",   "e5",    ".",    "-",     "+-1",       "1.2.3", "1e400", "١٢",
                                      "1e5.5", "--1", "1_000"};
    for (const char* texte : illisibles)
        EXPECT_EQ(ErreurLevee<EXmlLecture>([&] { LireNombreXml(QString::fromUtf8(texte)); }), QStringLiteral("nombre illisible : ") + QString::fromUtf8(texte))
            << texte;
}

TEST(LectureValeurs, Montants) {
    // Exact from the text, never through a double; a fifth decimal rounds, an exact half to even.
    const std::pair<const char*, qint64> lisibles[] = {
        {"", 0},
        {"0.00", 0},
        {"-0", 0},
        {"1049.54", 10495400},
        {" -0.23 ", -2300},
        {"0.1", 1000},
        {"12.34565", 123456},
        {"12.34575", 123458},
        {"12.345650001", 123457},
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.000049999", 0},
        {"1.5e2", 1500000},
        {"125e-2", 12500},
        {"100000000000000", 1000000000000000000},
        {"-100000000000000", -1000000000000000000},
        {"99999999999999.9999", 999999999999999999},
        {"1e-300", 0},
    };
    // Brut counts ten-thousandths, so 1049.54 is 10495400. Halves go to even: 12.34565 is 123456.5
    // and gives 123456, 12.34575 is 123457.5 and gives 123458. The tail of 12.345650001 lifts it
    // above the half, hence 123457.
    for (const auto& [texte, brut] : lisibles) EXPECT_EQ(LireMontantXml(QString::fromUtf8(texte)).Brut(), brut) << texte;

    // The bound is 100000000000000 itself, accepted above with either sign; one ten-thousandth
    // more is refused. 18446744073709551616 is two to the power 64, which would wrap round to 0 in
    // unsigned 64-bit arithmetic.
    const char* const illisibles[] = {"1e300", "100000000000000.0001", "1e15", "18446744073709551616", "1,50",
                                      "nan",   "inf",                  "€12",  "12 €",                 "0x10"};
    for (const char* texte : illisibles)
        EXPECT_EQ(ErreurLevee<EXmlLecture>([&] { LireMontantXml(QString::fromUtf8(texte)); }), QStringLiteral("montant illisible : ") + QString::fromUtf8(texte))
            << texte;
}

TEST(LectureValeurs, BooleensCodesEtNoms) {
    // Spaces and case do not matter for "true", and "1" counts as true. Other texts, even "yes" or
    // "01", are false without raising, unlike unreadable numbers.
    const std::pair<const char*, bool> booleens[] = {{"true", true},   {"TRUE", true},  {"True", true}, {"  true \n", true},
                                                     {"1", true},      {"false", false}, {"0", false},  {"yes", false},
                                                     {"", false},      {"01", false}};
    for (const auto& [texte, attendu] : booleens) EXPECT_EQ(LireBooleenXml(QString::fromUtf8(texte)), attendu) << texte;

    // Three codes are translated; one outside the table, such as 99, passes through unchanged, as
    // do an empty code and a 3 that is already in the target form.
    const std::pair<const char*, const char*> codes[] = {{"5", "3"}, {"29", "35"}, {"72", "432"}, {"99", "99"}, {"", ""}, {"3", "3"}};
    for (const auto& [code, attendu] : codes) EXPECT_EQ(CodeDateTvaDeCii(QString::fromUtf8(code)), QString::fromUtf8(attendu));

    const std::pair<int, const char*> noms[] = {{1, "CII"}, {2, "UBL"}, {3, "Factur-X"}, {0, "inconnu"}, {4, "inconnu"}, {-1, "inconnu"}};
    for (const auto& [syntaxe, nom] : noms) EXPECT_EQ(NomSyntaxe(syntaxe), QString::fromUtf8(nom));
}

TEST(LectureValeurs, DatesUbl) {
    // Text that does not have the shape of a date gives an empty date. The separators may be
    // slashes, and what follows the tenth character is ignored, so a time and zone do no harm. A
    // sign in place of a digit, as in "2024-+1-31", breaks the shape.
    const std::pair<const char*, QDate> cas[] = {
        {"2024-01-31", QDate(2024, 1, 31)}, {" 2024-02-29 ", QDate(2024, 2, 29)}, {"2024/03/05", QDate(2024, 3, 5)},
        {"2024-01-31T10:00:00+01:00", QDate(2024, 1, 31)}, {"2024-1-31", QDate()}, {"", QDate()},
        {"24-01-31XX", QDate()}, {"2024-01-3a", QDate()}, {"2024-+1-31", QDate()},
    };
    for (const auto& [texte, attendu] : cas) EXPECT_EQ(LireDateUbl(QString::fromUtf8(texte)).VersQDate(), attendu) << texte;
    // These have the right shape but name no day of the calendar, and that raises instead of
    // giving an empty date: 2023 is no leap year, and month 00 or 13 does not exist.
    for (const char* texte : {"2024-02-30", "2023-02-29", "2024-13-01", "2024-04-31", "0000-01-01", "2024-00-10"})
        EXPECT_EQ(ErreurLevee<EXmlLecture>([&] { LireDateUbl(QString::fromUtf8(texte)); }), QStringLiteral("date impossible : ") + QString::fromUtf8(texte));
}

TEST(LectureValeurs, DatesCii) {
    const auto date = [](const char* AElement) {
        // The udt prefix is bound to a made-up namespace "u" and the dates are still read, so the
        // reading does not depend on the real one here.
        const auto racine = LireXml(QByteArray("<D xmlns:udt=\"u\">") + AElement + "</D>");
        const TkDate d = LireDateCii(racine.get());
        // The element and its format attribute must count as read even when the date comes back
        // empty; otherwise they would turn up again among the unread items. If LireDateCii throws,
        // this check is not reached.
        EXPECT_TRUE(racine->NonLus().isEmpty()) << AElement;
        return d.VersQDate();
    };
    EXPECT_EQ(date("<udt:DateTimeString format=\"102\">20240131</udt:DateTimeString>"), QDate(2024, 1, 31));
    EXPECT_EQ(date("<udt:DateTimeString>20240131</udt:DateTimeString>"), QDate(2024, 1, 31));
    // Format 610 holds year and month, and the day becomes the first: 202401 gives 1 January 2024.
    // A missing format, one line above, is taken as year, month and day.
    EXPECT_EQ(date("<udt:DateTimeString format=\"610\">202401</udt:DateTimeString>"), QDate(2024, 1, 1));
    EXPECT_EQ(date("<udt:DateTimeString format=\"616\">202405</udt:DateTimeString>"), QDate());
    EXPECT_EQ(date("<udt:DateTimeString format=\"102\">2024-01-31</udt:DateTimeString>"), QDate());
    // The text must fit the stated format: eight digits under 610 give an empty date, though they
    // would be a good date under 102.
    EXPECT_EQ(date("<udt:DateTimeString format=\"610\">20240131</udt:DateTimeString>"), QDate());
    EXPECT_EQ(date("<udt:DateTimeString format=\"102\">2024013a</udt:DateTimeString>"), QDate());
    EXPECT_EQ(date("<udt:DateTimeString format=\"102\"> 20240131 </udt:DateTimeString>"), QDate(2024, 1, 31));
    // A null element is allowed and gives an empty date, so a caller may pass the result of a
    // search that found nothing.
    EXPECT_EQ(LireDateCii(nullptr).VersQDate(), QDate());
    EXPECT_EQ(ErreurLevee<EXmlLecture>([&] { date("<udt:DateTimeString format=\"102\">20240230</udt:DateTimeString>"); }),
              QStringLiteral("date impossible : 20240230"));
    // The message shows the text of the file, 202413, and not a date completed with a day.
    EXPECT_EQ(ErreurLevee<EXmlLecture>([&] { date("<udt:DateTimeString format=\"610\">202413</udt:DateTimeString>"); }),
              QStringLiteral("date impossible : 202413"));
}

// ---------------------------------------------------------------------------
// Round trips through our own writers

TEST(LectureAllerRetour, ModeleCompletRelu) {
    // Each row pairs a model with the writer to use and the syntax the reader must then report;
    // the function pointer lets one loop serve both writers.
    struct {
        const char* Nom;
        TkFacture Modele;
        QByteArray (*Ecrire)(const TkFacture&);
        int Syntaxe;
    } cas[] = {
        {"CII facture", FactureComplete(), EcrireCii, SyntaxeCii},
        {"CII avoir", AvoirComplet(), EcrireCii, SyntaxeCii},
        {"UBL facture", FactureComplete(), EcrireUbl, SyntaxeUbl},
        {"UBL avoir", AvoirComplet(), EcrireUbl, SyntaxeUbl},
    };
    // Gathers the written documents with their case names so that the schema and rule checks below
    // run once over the four of them.
    DocumentsXml ecrits;
    for (const auto& c : cas) {
        int syntaxe = 0;
        const QByteArray octets = c.Ecrire(c.Modele);
        const TkFacture lu = Lire(octets, &syntaxe);
        EXPECT_EQ(syntaxe, c.Syntaxe) << c.Nom;
        // The expected model goes through CommeRelu before the comparison, so the differences it
        // applies do not count as failures. Comparing flattened text makes a failure show which
        // fields differ.
        EXPECT_EQ(Texte(Aplatir(lu)), Texte(Aplatir(CommeRelu(c.Modele)))) << c.Nom;
        ecrits << qMakePair(QString::fromUtf8(c.Nom), octets);
    }
    // What went out was a complete invoice for both judges.
    EXPECT_EQ(ErreursXsd(ecrits), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(ecrits, Regles::En16931)), "");
}

// What cannot come back the way it went: each case changes the model written
// and says how the model read differs from it.
TEST(LectureAllerRetour, Asymetries) {
    // Changer alters the model before it is written; Relu then alters the expected model to what
    // the file can still tell. For example, a price reduction of 2 without a gross price comes
    // back with a gross price of 452, the net 450 plus 2, and a quantity of 80/60 comes back as
    // 1.3333.
    struct {
        const char* Nom;
        QByteArray (*Ecrire)(const TkFacture&);
        std::function<void(TkFacture&)> Changer;
        std::function<void(TkFacture&)> Relu;
    } cas[] = {
        {"CII sans ventilation de TVA : pas de code de date de TVA", EcrireCii,
         [](TkFacture& f) { f.Tva.clear(); },
         [](TkFacture& f) { f.CodeDateTva.clear(); }},
        {"CII quantité de base 1 non écrite", EcrireCii,
         [](TkFacture& f) { f.Lignes[0].QuantiteBase = 1; },
         [](TkFacture& f) { f.Lignes[0].QuantiteBase = 0; }},
        {"CII catégorie d'une remise de ligne non écrite", EcrireCii,
         [](TkFacture& f) { f.Lignes[1].RemisesCharges[0].Categorie = QStringLiteral("S"); f.Lignes[1].RemisesCharges[0].TauxTva = 20; },
         [](TkFacture& f) { f.Lignes[1].RemisesCharges[0].Categorie.clear(); f.Lignes[1].RemisesCharges[0].TauxTva = 0; }},
        {"UBL sans ventilation : TaxTotal non lu, TVA nulle", EcrireUbl,
         [](TkFacture& f) { f.Tva.clear(); },
         [](TkFacture& f) { f.TotalTva = TkMontant(); f.NoterManque(QStringLiteral("non lu : Invoice/TaxTotal")); }},
        {"UBL avoir avec échéance sans moyen de paiement", EcrireUbl,
         [](TkFacture& f) {
             // With means, account and reference emptied, nothing remains to write but the due
             // date. The empty Relu says that this credit note comes back unchanged.
             f.TypeCode = QStringLiteral("381");
             f.MoyenPaiement.clear();
             f.Iban.clear();
             f.Bic.clear();
             f.ReferencePaiement.clear();
         },
         [](TkFacture&) {}},
        {"UBL avoir avec référence et compte sans moyen de paiement : code 1", EcrireUbl,
         [](TkFacture& f) { f.TypeCode = QStringLiteral("381"); f.MoyenPaiement.clear(); },
         [](TkFacture& f) { f.MoyenPaiement = QStringLiteral("1"); }},
        {"UBL facture avec référence sans moyen de paiement : code 1", EcrireUbl,
         [](TkFacture& f) { f.MoyenPaiement.clear(); f.Iban.clear(); f.Bic.clear(); },
         [](TkFacture& f) { f.MoyenPaiement = QStringLiteral("1"); }},
        {"UBL avoir au moyen de paiement 1 sans rien d'autre : perdu", EcrireUbl,
         [](TkFacture& f) {
             // A lone code 1 reads back as no payment means. In the two cases before this one a
             // reference goes with it, and the 1 stays in the model read.
             f.TypeCode = QStringLiteral("381");
             f.MoyenPaiement = QStringLiteral("1");
             f.Iban.clear();
             f.Bic.clear();
             f.ReferencePaiement.clear();
         },
         [](TkFacture& f) { f.MoyenPaiement.clear(); }},
        {"remise sur prix sans prix brut : prix brut = net + remise", EcrireUbl,
         [](TkFacture& f) { f.Lignes[0].RemisePrix = 2; },
         [](TkFacture& f) { f.Lignes[0].PrixBrut = 452; }},
        {"CII remise sur prix sans prix brut : prix brut = net + remise", EcrireCii,
         [](TkFacture& f) { f.Lignes[0].RemisePrix = 2; },
         [](TkFacture& f) { f.Lignes[0].PrixBrut = 452; }},
        {"CII deux factures antérieures : la première en référence, les deux dans une note", EcrireCii,
         [](TkFacture& f) { f.AjouterFactureAnterieure(QStringLiteral("FA-2024-0041")); },
         [](TkFacture& f) {
             // The earlier invoice added by Changer is last in the list, so removing the last
             // entry leaves the first as the reference. It has no date, which is why its number
             // stands in the note without one.
             f.FacturesAnterieures.removeLast();
             f.AjouterNote(QStringLiteral("Factures antérieures : FA-2024-0040 du 28/02/2024, FA-2024-0041"));
         }},
        {"quantité à plus de quatre décimales", EcrireCii,
         [](TkFacture& f) { f.Lignes[0].Quantite = 80.0 / 60.0; },
         [](TkFacture& f) { f.Lignes[0].Quantite = 1.3333; }},
        {"UBL BIC sans IBAN non écrit", EcrireUbl,
         [](TkFacture& f) { f.Iban.clear(); },
         [](TkFacture& f) { f.Bic.clear(); }},
    };
    for (const auto& c : cas) {
        // A fresh model for each case keeps one change from leaking into the next.
        TkFacture modele = FactureComplete();
        c.Changer(modele);
        // Must come after Changer and before Relu: the expected model starts from what was really
        // written, and Relu has the last word on its fields.
        TkFacture attendu = CommeRelu(modele);
        c.Relu(attendu);
        EXPECT_EQ(Texte(Aplatir(Lire(c.Ecrire(modele)))), Texte(Aplatir(attendu))) << c.Nom;
    }
}

// ---------------------------------------------------------------------------
// CII particulars

TEST(LectureCii, IdentifiantsEtEnregistrementsDuVendeur) {
    // Two identifiers and three tax registrations compete here for one field each. The number
    // under VA is kept without its surrounding spaces; the FC one and the lower-case "va" one are
    // left over.
    const TkFacture f = Lire(Cii(QStringLiteral("<ram:ID>V-42</ram:ID><ram:GlobalID schemeID=\"0009\">41234567000001</ram:GlobalID>"
                                                "<ram:Name>Vendeur</ram:Name>"
                                                "<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"FC\">2904123456</ram:ID></ram:SpecifiedTaxRegistration>"
                                                "<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"VA\"> FR96412345670 </ram:ID></ram:SpecifiedTaxRegistration>"
                                                "<ram:SpecifiedTaxRegistration><ram:ID schemeID=\"va\">FR00</ram:ID></ram:SpecifiedTaxRegistration>")));
    // ID comes first in the document and wins, so the schema stays empty; 0009 belongs to the
    // GlobalID, which is reported with its value.
    EXPECT_EQ(f.Vendeur.Identifiant.Valeur, QStringLiteral("V-42"));
    EXPECT_EQ(f.Vendeur.Identifiant.Schema, QString());
    EXPECT_EQ(f.Vendeur.NumeroTva, QStringLiteral("FR96412345670"));
    // Paths in findings carry no namespace prefixes. A leaf element is followed by its value,
    // whereas one with children is named by its path alone.
    const QString partie = QStringLiteral("non lu : CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement/SellerTradeParty/");
    // Both refused registrations give the same finding, noted once.
    EXPECT_EQ(f.Manques, QStringList({partie + QStringLiteral("GlobalID = 41234567000001"),
                                      partie + QStringLiteral("SpecifiedTaxRegistration")}));

    // The first in document order, whichever it is; a blank one does not count.
    const TkFacture g = Lire(Cii(QStringLiteral("<ram:ID> </ram:ID><ram:GlobalID schemeID=\"0009\">41234567000001</ram:GlobalID><ram:ID>V-42</ram:ID>")));
    EXPECT_EQ(g.Vendeur.Identifiant.Valeur, QStringLiteral("41234567000001"));
    EXPECT_EQ(g.Vendeur.Identifiant.Schema, QStringLiteral("0009"));
    // The blank ID is neither used nor reported; the later V-42 is reported because the GlobalID
    // has already filled the field.
    EXPECT_EQ(g.Manques, QStringList({partie + QStringLiteral("ID = V-42")}));
}

TEST(LectureCii, TotauxNotesEtCodes) {
    // The invoice currency set by Cii is EUR, so the second amount is the VAT total: 118.88 is
    // 1188800 ten-thousandths. The USD amount and the one without a currency must show up as
    // findings and not be added in.
    const QString totaux = QStringLiteral(
        "<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
        "<ram:TaxTotalAmount currencyID=\"USD\">128.71</ram:TaxTotalAmount>"
        "<ram:TaxTotalAmount currencyID=\"EUR\">118.88</ram:TaxTotalAmount>"
        "<ram:TaxTotalAmount>1.00</ram:TaxTotalAmount>"
        "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>");
    const QString tva = QStringLiteral("<ram:ApplicableTradeTax><ram:CategoryCode>S</ram:CategoryCode><ram:DueDateTypeCode>%1</ram:DueDateTypeCode></ram:ApplicableTradeTax>");
    // The first note has a subject code but blank content. It is dropped without a finding, and
    // its AAI must not slip over to the note that follows.
    const QString notes = QStringLiteral("<ram:IncludedNote><ram:Content> </ram:Content><ram:SubjectCode>AAI</ram:SubjectCode></ram:IncludedNote>"
                                         "<ram:IncludedNote><ram:Content>Merci</ram:Content></ram:IncludedNote>");
    // Three breakdowns in turn: code 5, which becomes 3, then 99, then an empty code. The empty
    // one must not erase the 99.
    const TkFacture f = Lire(Cii(QString(), tva.arg(QStringLiteral("5")) + tva.arg(QStringLiteral("99")) + tva.arg(QString()) + totaux, QString(), notes));
    EXPECT_EQ(f.TotalTva, TkMontant::DeBrut(1188800));
    EXPECT_EQ(f.Manques, QStringList({QStringLiteral("non lu : CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement/"
                                                     "SpecifiedTradeSettlementHeaderMonetarySummation/TaxTotalAmount = 128.71"),
                                      QStringLiteral("non lu : CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement/"
                                                     "SpecifiedTradeSettlementHeaderMonetarySummation/TaxTotalAmount = 1.00")}));
    EXPECT_EQ(f.CodeDateTva, QStringLiteral("99"));  // the last breakdown that has a code
    ASSERT_EQ(f.Notes.size(), 1);
    EXPECT_EQ(f.Notes[0].Texte, QStringLiteral("Merci"));
    EXPECT_EQ(f.Notes[0].Sujet, QString());

    // A single breakdown shows the translation that the 99 hid above: CII code 5 is held in the
    // model as 3.
    EXPECT_EQ(Lire(Cii(QString(), tva.arg(QStringLiteral("5")))).CodeDateTva, QStringLiteral("3"));
}

TEST(LectureCii, LignesEtErreurs) {
    // %1 is the quantity and %2 the line amount, so one template serves for the good line and for
    // the two unreadable ones.
    const QString ligne = QStringLiteral(
        "<ram:IncludedSupplyChainTradeLineItem>"
        "<ram:SpecifiedLineTradeDelivery><ram:BilledQuantity unitCode=\"KGM\">%1</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>"
        "<ram:SpecifiedLineTradeSettlement><ram:SpecifiedTradeSettlementLineMonetarySummation>"
        "<ram:LineTotalAmount>%2</ram:LineTotalAmount>"
        "</ram:SpecifiedTradeSettlementLineMonetarySummation></ram:SpecifiedLineTradeSettlement>"
        "</ram:IncludedSupplyChainTradeLineItem>");
    const TkFacture f = Lire(Cii(QString(), QString(), ligne.arg(QStringLiteral("1.5"), QString())));
    ASSERT_EQ(f.Lignes.size(), 1);
    EXPECT_EQ(f.Lignes[0].Quantite, 1.5);
    EXPECT_EQ(f.Lignes[0].Unite, QStringLiteral("KGM"));
    // The empty LineTotalAmount reads as zero and leaves no finding, in keeping with the parsers,
    // which take empty text as 0.
    EXPECT_TRUE(f.Lignes[0].MontantNet.EstNul());
    EXPECT_TRUE(f.Manques.isEmpty()) << f.Manques.join(u'\n').toStdString();

    // An unreadable value stops the whole reading with an error; it is not merely noted in
    // Manques. The comma makes the quantity unreadable, and 1e300 further down is a valid number
    // but too large for an amount.
    EXPECT_EQ(ErreurLecture(Cii(QString(), QString(), ligne.arg(QStringLiteral("1,5"), QStringLiteral("1")))),
              QStringLiteral("nombre illisible : 1,5"));
    EXPECT_EQ(ErreurLecture(Cii(QString(), QString(), ligne.arg(QStringLiteral("1"), QStringLiteral("1e300")))),
              QStringLiteral("montant illisible : 1e300"));
    EXPECT_EQ(ErreurLecture(Cii(QString(), QString(), QString(), QStringLiteral("<ram:IssueDateTime><udt:DateTimeString format=\"102\">20240230</udt:DateTimeString></ram:IssueDateTime>"))),
              QStringLiteral("date impossible : 20240230"));
    // Cii cannot leave out its transaction or settlement, so these two documents are put together
    // by hand from the opening tag.
    const QByteArray entree = QByteArray(EntreeCii);
    EXPECT_EQ(ErreurLecture(entree + "<rsm:ExchangedDocument/></rsm:CrossIndustryInvoice>"),
              QStringLiteral("CII sans SupplyChainTradeTransaction"));
    // The agreement is present, which gets past the check for the transaction and leaves the
    // settlement as the missing part.
    EXPECT_EQ(ErreurLecture(entree + "<rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeAgreement/></rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>"),
              QStringLiteral("CII sans ApplicableHeaderTradeSettlement"));
}

// ---------------------------------------------------------------------------
// UBL particulars

TEST(LectureUbl, Notes) {
    // A subject code is taken when it stands between two # signs and is not empty. "#Merci" and
    // "##Merci" therefore remain whole as text, and "  #PMD#  Pénalités " loses its outer and
    // inner spaces. "#A#" has a code but no text and gives no note, so six elements make five
    // notes.
    const TkFacture f = Lire(Ubl(QStringLiteral("<cbc:Note>#AAI#Merci</cbc:Note><cbc:Note>#Merci</cbc:Note><cbc:Note>##Merci</cbc:Note>"
                                                "<cbc:Note>  #PMD#  Pénalités </cbc:Note><cbc:Note>#A#</cbc:Note><cbc:Note>#AB</cbc:Note>")));
    QStringList notes;
    // Joining subject and text with a bar lets one comparison check both, along with the order and
    // the number of notes.
    for (const TkFeNote& n : f.Notes) notes << n.Sujet + QLatin1Char('|') + n.Texte;
    EXPECT_EQ(notes, QStringList({QStringLiteral("AAI|Merci"), QStringLiteral("|#Merci"), QStringLiteral("|##Merci"),
                                  QStringLiteral("PMD|Pénalités"), QStringLiteral("|#AB")}));
}

TEST(LectureUbl, PartiesEtTotauxDeTva) {
    // The first PartyIdentification fills the identifier and the second is reported. The scheme "
    // vat " is accepted despite its spaces and lower case, while the number under TAX is reported
    // and does not replace the VAT number.
    const QString partie = QStringLiteral(
        "<cac:AccountingSupplierParty><cac:Party>"
        "<cac:PartyIdentification><cbc:ID schemeID=\"0009\">50231234100006</cbc:ID></cac:PartyIdentification>"
        "<cac:PartyIdentification><cbc:ID>V-9</cbc:ID></cac:PartyIdentification>"
        "<cac:PartyTaxScheme><cbc:CompanyID>FR34502312341</cbc:CompanyID><cac:TaxScheme><cbc:ID> vat </cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>"
        "<cac:PartyTaxScheme><cbc:CompanyID>2904998877</cbc:CompanyID><cac:TaxScheme><cbc:ID>TAX</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>"
        "</cac:Party></cac:AccountingSupplierParty>");
    // Three totals: one without a breakdown, one with a full breakdown, and a later one whose
    // breakdown is empty. The second supplies the total, 69.33 or 693300 ten-thousandths, and the
    // single VAT entry.
    const QString totaux = QStringLiteral(
        "<cac:TaxTotal><cbc:TaxAmount currencyID=\"USD\">75.06</cbc:TaxAmount></cac:TaxTotal>"
        "<cac:TaxTotal><cbc:TaxAmount currencyID=\"EUR\">69.33</cbc:TaxAmount>"
        "<cac:TaxSubtotal><cbc:TaxableAmount>346.65</cbc:TaxableAmount><cbc:TaxAmount>69.33</cbc:TaxAmount>"
        "<cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>20</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>"
        "<cac:TaxTotal><cbc:TaxAmount currencyID=\"EUR\">1</cbc:TaxAmount><cac:TaxSubtotal/></cac:TaxTotal>");
    const TkFacture f = Lire(Ubl(partie + totaux));
    EXPECT_EQ(f.Vendeur.Identifiant.Valeur, QStringLiteral("50231234100006"));
    EXPECT_EQ(f.Vendeur.NumeroTva, QStringLiteral("FR34502312341"));
    EXPECT_EQ(f.TotalTva, TkMontant::DeBrut(693300));
    ASSERT_EQ(f.Tva.size(), 1);
    EXPECT_EQ(f.Tva[0].Taux, 20);
    EXPECT_EQ(f.Tva[0].Base, TkMontant::DeBrut(3466500));
    // Two TaxTotal elements add nothing to the model, yet the path appears once, since equal
    // findings are not repeated.
    EXPECT_EQ(f.Manques, QStringList({QStringLiteral("non lu : Invoice/AccountingSupplierParty/Party/PartyIdentification"),
                                      QStringLiteral("non lu : Invoice/AccountingSupplierParty/Party/PartyTaxScheme"),
                                      QStringLiteral("non lu : Invoice/TaxTotal")}));
}

TEST(LectureUbl, LignesDAvoir) {
    // A credit note line may count with InvoicedQuantity; when both are given the first kind wins.
    const TkFacture f = Lire(Ubl(QStringLiteral("<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"
                                                "<cac:PaymentMeans><cbc:PaymentMeansCode> 1 </cbc:PaymentMeansCode></cac:PaymentMeans>"
                                                "<cac:CreditNoteLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity unitCode=\"C62\">3</cbc:InvoicedQuantity></cac:CreditNoteLine>"
                                                "<cac:InvoiceLine><cbc:ID>2</cbc:ID><cbc:InvoicedQuantity>2</cbc:InvoicedQuantity>"
                                                "<cbc:CreditedQuantity>5</cbc:CreditedQuantity></cac:InvoiceLine>"),
                                 true));
    EXPECT_EQ(f.TypeCode, QStringLiteral("381"));
    // The code 1, even with spaces round it, stands alone without account or reference, so the
    // model shows no payment means. RienNEstPerduEnSilence has the opposite case, where an account
    // makes it stay.
    EXPECT_EQ(f.MoyenPaiement, QString());
    // A CreditNote root may hold both kinds of line element, and both are read, in document order.
    ASSERT_EQ(f.Lignes.size(), 2);
    EXPECT_EQ(f.Lignes[0].Quantite, 3);
    EXPECT_EQ(f.Lignes[0].Unite, QStringLiteral("C62"));
    // The second line gives 2 as invoiced and 5 as credited quantity; the 5 is not added or
    // preferred but reported with its value below.
    EXPECT_EQ(f.Lignes[1].Quantite, 2);
    EXPECT_EQ(f.Manques, QStringList({QStringLiteral("non lu : CreditNote/InvoiceLine/CreditedQuantity = 5")}));
}

// ---------------------------------------------------------------------------
// Reading entry

TEST(LectureEntree, ChoixDeLaSyntaxe) {
    // The CII root has no namespace at all and is accepted, whereas an Invoice without one is
    // refused in the next test.
    int syntaxe = 0;
    const TkFacture f = Lire("<CrossIndustryInvoice><ExchangedDocument><ID>S-1</ID></ExchangedDocument>"
                             "<SupplyChainTradeTransaction><ApplicableHeaderTradeSettlement/></SupplyChainTradeTransaction>"
                             "</CrossIndustryInvoice>",
                             &syntaxe);
    EXPECT_EQ(syntaxe, SyntaxeCii);
    EXPECT_EQ(f.Numero, QStringLiteral("S-1"));
    // Nothing of a fresh model's defaults survives into what was read.
    EXPECT_EQ(f.Profil, QString());
    EXPECT_EQ(f.TypeCode, QString());
    EXPECT_EQ(f.Devise, QString());

    const TkFacture u = Lire(Ubl(QStringLiteral("<cbc:ID>U-1</cbc:ID>")), &syntaxe);
    EXPECT_EQ(syntaxe, SyntaxeUbl);
    EXPECT_EQ(u.Numero, QStringLiteral("U-1"));

    // The syntax reported for a PDF is Factur-X even when the XML inside is UBL: it tells the
    // container, not the language of the invoice. Findings still start from the XML root, as for a
    // plain file.
    const TkFacture x = Lire(PdfAvecXml(Ubl(QStringLiteral("<cbc:ID>U-2</cbc:ID><cbc:Inconnu>?</cbc:Inconnu>"))), &syntaxe);
    EXPECT_EQ(syntaxe, SyntaxeFacturX);
    EXPECT_EQ(x.Numero, QStringLiteral("U-2"));
    EXPECT_EQ(x.Manques, QStringList({QStringLiteral("non lu : Invoice/Inconnu = ?")}));

    // Here the PDF holds CII, and the result is the same SyntaxeFacturX. Lire sets syntaxe during
    // this statement, so its check has to come after.
    EXPECT_EQ(Lire(PdfAvecXml(EcrireCii(FactureComplete())), &syntaxe).Numero, QStringLiteral("FA-2024-0042"));
    EXPECT_EQ(syntaxe, SyntaxeFacturX);
}

TEST(LectureEntree, Refus) {
    const QString pasUneFacture = QStringLiteral("ce XML n'est pas une facture CII ni UBL : ");
    // Root name and namespace must fit together: a CreditNote in the Invoice namespace is refused,
    // and so is a CII root whose namespace ends in 99. The message gives the local name without
    // prefix, followed by the namespace in brackets if there is one.
    const std::pair<QByteArray, QString> cas[] = {
        {"<Invoice><ID>1</ID></Invoice>", pasUneFacture + QStringLiteral("Invoice")},
        {"<Facture xmlns=\"urn:x\"/>", pasUneFacture + QStringLiteral("Facture (urn:x)")},
        {"<x:CreditNote xmlns:x=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"/>",
         pasUneFacture + QStringLiteral("CreditNote (urn:oasis:names:specification:ubl:schema:xsd:Invoice-2)")},
        {"<CrossIndustryInvoice xmlns=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:99\"/>",
         pasUneFacture + QStringLiteral("CrossIndustryInvoice (urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:99)")},
        {"%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n",
         QStringLiteral("PDF sans facture XML jointe : ce n'est pas un Factur-X")},
    };
    for (const auto& [octets, message] : cas) EXPECT_EQ(ErreurLecture(octets), message) << octets.toStdString();

    // Neither PDF nor XML: the XML reader's own error.
    for (const QByteArray& octets : {QByteArray("PK\x03\x04 pas du XML"), QByteArray()}) {
        // The expected message is taken from LireXml itself, so the test does not depend on the
        // XML reader's wording.
        const QString attendu = ErreurLevee<EXmlLecture>([&] { (void)LireXml(octets); });
        // Without this, two empty messages would compare equal and the test would pass although
        // nothing was raised.
        ASSERT_FALSE(attendu.isEmpty());
        EXPECT_EQ(ErreurLecture(octets), attendu);
    }

    // A failed reading leaves an empty model, whatever the caller held.
    TkFacture f = FactureComplete();
    // The number U stands before the impossible date and has been read by the time the error
    // comes. A reader that filled the caller's model as it went would leave U or the old number
    // behind.
    EXPECT_THROW(LireFactureFe(Ubl(QStringLiteral("<cbc:ID>U</cbc:ID><cbc:IssueDate>2024-02-30</cbc:IssueDate>")), f), EXmlLecture);
    EXPECT_EQ(f.Numero, QString());
    EXPECT_EQ(f.Profil, QString());
    EXPECT_TRUE(f.Lignes.isEmpty());
}

// ---------------------------------------------------------------------------
// Files written elsewhere, after the standards' published examples

namespace {

// The field names of a model with one entry in every list, indices removed.
QSet<QString> Champs(const QStringList& ALignes, bool ARemplisSeulement) {
    // Turns "Lignes[0].Unite = KGM" into "Lignes[].Unite", so that a field filled in one line of
    // the invoice counts as covered, whichever line it is.
    static const QRegularExpression indice(QStringLiteral("\\[\\d+\\]"));
    QSet<QString> r;
    for (const QString& l : ALignes) {
        const qsizetype egal = l.indexOf(QStringLiteral(" = "));
        // The separator is three characters long, so a text that ends right after it has an empty
        // value; with ARemplisSeulement such a field is left out.
        if (ARemplisSeulement && egal + 3 == l.size()) continue;
        r << l.left(egal).replace(indice, QStringLiteral("[]"));
    }
    return r;
}

QSet<QString> TousLesChamps() {
    // The lists are empty in a new model and would hide the fields of their entries, so each gets
    // one. A list added to TkFacture needs an entry here too, or the coverage check will not see
    // its fields.
    TkFacture f;
    f.FacturesAnterieures.resize(1);
    f.Notes.resize(1);
    f.Lignes.resize(1);
    f.Lignes[0].RemisesCharges.resize(1);
    f.RemisesCharges.resize(1);
    f.Tva.resize(1);
    f.Manques << QString();
    return Champs(Aplatir(f), false);
}

}  // namespace

// What other producers' files hold and the reading used to lose without a word.
TEST(LectureExterieure, RienNEstPerduEnSilence) {
    // Windows-1252 bytes in a UTF-8 file.
    const QByteArray latin = Cii(QStringLiteral("<ram:Name>Vendeur</ram:Name><ram:PostalTradeAddress>\n"
                                                "<ram:LineOne>35 rue de la R@publique</ram:LineOne></ram:PostalTradeAddress>"))
                                 .replace('@', '\xE9');
    // The newline inside the address puts the bad byte on the second line, which the message must
    // name.
    EXPECT_EQ(ErreurLevee<EXmlLecture>([&] { Lire(latin); }), QStringLiteral("XML illisible, ligne 2 : octets invalides pour l'encodage « utf-8 »"));

    // A file with Windows line ends: notes and payment terms come without CR.
    QByteArray crlf = Cii(QString(), QStringLiteral("<ram:SpecifiedTradePaymentTerms><ram:Description>30 jours\nnets</ram:Description>"
                                                   "</ram:SpecifiedTradePaymentTerms>"),
                          QString(), QStringLiteral("<ram:IncludedNote><ram:Content>Ligne 1\nLigne 2</ram:Content></ram:IncludedNote>"));
    // Replacing in the finished bytes gives CR LF inside the texts of the note and the payment
    // terms, as in a file saved under Windows.
    crlf.replace("\n", "\r\n");
    const TkFacture windows = Lire(crlf);
    ASSERT_EQ(windows.Notes.size(), 1);
    EXPECT_EQ(windows.Notes[0].Texte, QStringLiteral("Ligne 1\nLigne 2"));
    EXPECT_EQ(windows.ConditionsPaiement, QStringLiteral("30 jours\nnets"));

    // A UBL credit note paid by an unspecified means (1) to an account: the
    // CII written from it keeps the account.
    const TkFacture avoir = Lire(Ubl(QStringLiteral("<cbc:ID>AV-1</cbc:ID><cac:PaymentMeans>"
                                                    "<cbc:PaymentMeansCode name=\"Virement\">1</cbc:PaymentMeansCode>"
                                                    "<cac:PayeeFinancialAccount><cbc:ID>FR7630006000011234567890189</cbc:ID>"
                                                    "<cac:FinancialInstitutionBranch><cbc:ID>AGRIFRPPXXX</cbc:ID></cac:FinancialInstitutionBranch>"
                                                    "</cac:PayeeFinancialAccount></cac:PaymentMeans>"),
                                     true));
    // The same code 1 that LignesDAvoir sees dropped is kept here because an account comes with
    // it. Dropping it would leave the account without a payment means when the CII is written.
    EXPECT_EQ(avoir.MoyenPaiement, QStringLiteral("1"));
    const QString cii = QString::fromUtf8(EcrireCii(avoir));
    EXPECT_TRUE(cii.contains(QStringLiteral("<ram:IBANID>FR7630006000011234567890189</ram:IBANID>")));
    EXPECT_TRUE(cii.contains(QStringLiteral("<ram:BICID>AGRIFRPPXXX</ram:BICID>")));
    // The means' name is a business term the model does not hold.
    EXPECT_EQ(avoir.Manques, QStringList({QStringLiteral("non lu : CreditNote/PaymentMeans/PaymentMeansCode/@name = Virement")}));

    // A CII date whose text does not match its format.
    const TkFacture dates = Lire(Cii(QString(),
                                     QStringLiteral("<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime>"
                                                    "<udt:DateTimeString format=\"102\">2024-01-15</udt:DateTimeString>"
                                                    "</ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>"),
                                     QString(),
                                     QStringLiteral("<ram:IssueDateTime><udt:DateTimeString format=\"610\">20240115</udt:DateTimeString>"
                                                    "</ram:IssueDateTime>")));
    // A text that does not fit its format leaves the date empty and adds a finding. It does not
    // raise, unlike a day that does not exist, such as 20240230.
    EXPECT_TRUE(dates.DateEcheance.EstVide());
    EXPECT_TRUE(dates.DateEmission.EstVide());
    // Findings follow the document: the issue date stands in ExchangedDocument, ahead of the due
    // date in the settlement.
    EXPECT_EQ(dates.Manques, QStringList({QStringLiteral("date illisible : 20240115"), QStringLiteral("date illisible : 2024-01-15")}));
}

TEST(LectureExterieure, FichiersDesExemplesPublies) {
    // Never written in these syntaxes at line level (EN 16931 gives a line
    // allowance no VAT category), or never carried by them at all.
    const QSet<QString> jamais = {
        QStringLiteral("Lignes[].EstService"), QStringLiteral("Lignes[].RemisesCharges[].Categorie"),
        QStringLiteral("Lignes[].RemisesCharges[].TauxTva"), QStringLiteral("Acheteur.InfosJuridiques"),
    };
    // Complet asks that the file fill each field of the model except those in jamais; the credit
    // note is exempt from that and is compared with its expected text alone.
    struct {
        const char* Fichier;
        int Syntaxe;
        bool Complet;
    } cas[] = {
        {"lecture/facture.cii.xml", SyntaxeCii, true},
        {"lecture/facture.ubl.xml", SyntaxeUbl, true},
        {"lecture/avoir.ubl.xml", SyntaxeUbl, false},
    };
    for (const auto& c : cas) {
        const QString fichier = QString::fromUtf8(c.Fichier);
        int syntaxe = 0;
        const TkFacture f = Lire(LireOctets(Fixture(fichier)), &syntaxe);
        EXPECT_EQ(syntaxe, c.Syntaxe) << c.Fichier;
        // The expected reading, field by field (empty fields left out), then the findings.
        QStringList lu;
        // Leaving out empty fields keeps the .attendu files short, but an expected value that is
        // lost still shows as a missing line.
        for (const QString& l : Aplatir(f))
            if (!l.endsWith(QStringLiteral(" = "))) lu << l;
        // Trimmed because a text file normally ends in a newline, which the joined list is not
        // expected to have.
        const QString attendu = QString::fromUtf8(LireOctets(Fixture(fichier + QStringLiteral(".attendu")))).trimmed();
        EXPECT_EQ(Texte(lu), attendu.toStdString()) << c.Fichier;
        if (c.Complet) {
            // What remains is the fields no entry of this file fills. A field newly added to the
            // model therefore fails here until the complete fixtures carry it or jamais names it.
            const QSet<QString> manquants = TousLesChamps() - Champs(Aplatir(f), true) - jamais;
            EXPECT_TRUE(manquants.isEmpty()) << c.Fichier << ": " << QStringList(manquants.values()).join(u' ').toStdString();
        }
    }
}

TEST(LectureExterieure, FixturesConformesAuxSchemas) {
    // The outside files must stay what the standards allow, or the reading test proves nothing.
    const auto fixture = [](const char* ANom) { return qMakePair(QString::fromLatin1(ANom).section(u'/', -1), LireOctets(Fixture(QString::fromLatin1(ANom)))); };
    // Each file is checked against the schema given by name, since invoice and credit note have
    // different UBL schemas. An empty text means no error.
    EXPECT_EQ(ErreursXsd(SchemaCii, {fixture("lecture/facture.cii.xml")}), QString());
    EXPECT_EQ(ErreursXsd(SchemaUblFacture, {fixture("lecture/facture.ubl.xml")}), QString());
    EXPECT_EQ(ErreursXsd(SchemaUblAvoir, {fixture("lecture/avoir.ubl.xml")}), QString());
}
