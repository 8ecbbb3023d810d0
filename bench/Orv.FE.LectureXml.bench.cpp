// The XML reader against libxml2's tree parser (xmlReadMemory), on the XML
// of a 10,000-line invoice and on a 20 MB spreadsheet part. Each pair runs in
// the same process, and the ratio ours / libxml2 is printed at the end.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QByteArray>
#include <cstdio>

#include "Orv.FE.LectureXml.h"
#include "RapportTemps.h"

namespace {

// Space is reserved ahead to spare repeated copies while the text grows. The header leaves the
// root and the transaction element open for the lines to go into.
QByteArray FactureDeDixMilleLignes() {
    QByteArray x;
    x.reserve(16 * 1024 * 1024);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
         "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\" "
         "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
         "  <rsm:ExchangedDocumentContext>\n    <ram:GuidelineSpecifiedDocumentContextParameter>\n"
         "      <ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n"
         "    </ram:GuidelineSpecifiedDocumentContextParameter>\n  </rsm:ExchangedDocumentContext>\n"
         "  <rsm:ExchangedDocument>\n    <ram:ID>F-2024-000123</ram:ID>\n    <ram:TypeCode>380</ram:TypeCode>\n"
         "    <ram:IssueDateTime><udt:DateTimeString format=\"102\">20240315</udt:DateTimeString></ram:IssueDateTime>\n"
         "  </rsm:ExchangedDocument>\n  <rsm:SupplyChainTradeTransaction>\n";
    for (int i = 1; i <= 10000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Lines differ by their number alone, and their amounts agree: 3.000 x 125.50 = 376.50.
        // The &amp; and the two-byte characters make both parsers decode text. A hexadecimal
        // escape swallows every hex digit after it, so the letter following \xA9 must not be one.
        x += "    <ram:IncludedSupplyChainTradeLineItem>\n"
             "      <ram:AssociatedDocumentLineDocument><ram:LineID>" + n +
             "</ram:LineID></ram:AssociatedDocumentLineDocument>\n"
             "      <ram:SpecifiedTradeProduct>\n        <ram:SellerAssignedID>ART-" + n +
             "</ram:SellerAssignedID>\n        <ram:Name>Prestation de conseil n\xC2\xB0" + n +
             " &amp; d\xC3\xA9placement</ram:Name>\n      </ram:SpecifiedTradeProduct>\n"
             "      <ram:SpecifiedLineTradeAgreement>\n        <ram:NetPriceProductTradePrice>"
             "<ram:ChargeAmount>125.50</ram:ChargeAmount></ram:NetPriceProductTradePrice>\n"
             "      </ram:SpecifiedLineTradeAgreement>\n"
             "      <ram:SpecifiedLineTradeDelivery><ram:BilledQuantity unitCode=\"C62\">3.000</ram:BilledQuantity>"
             "</ram:SpecifiedLineTradeDelivery>\n"
             "      <ram:SpecifiedLineTradeSettlement>\n        <ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode>"
             "<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>20.00</ram:RateApplicablePercent>"
             "</ram:ApplicableTradeTax>\n        <ram:SpecifiedTradeSettlementLineMonetarySummation>"
             "<ram:LineTotalAmount>376.50</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation>\n"
             "      </ram:SpecifiedLineTradeSettlement>\n    </ram:IncludedSupplyChainTradeLineItem>\n";
    }
    // Closes the two elements left open by the header; without them neither parser would get a
    // well-formed document.
    x += "  </rsm:SupplyChainTradeTransaction>\n</rsm:CrossIndustryInvoice>\n";
    return x;
}

// The size decides the number of rows. It is tested before each row, so the text passes the
// 20,971,520 bytes by at most one row and the closing tags, which the extra 4,096 bytes hold.
QByteArray FeuilleDeVingtMo() {
    const qsizetype cible = 20 * 1024 * 1024;
    QByteArray x;
    x.reserve(cible + 4096);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<dimension ref=\"A1:J200000\"/><sheetData>";
    static const char* colonnes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    for (int ligne = 1; x.size() < cible; ++ligne) {
        const QByteArray l = QByteArray::number(ligne);
        x += "<row r=\"" + l + "\" spans=\"1:10\">";
        for (int c = 0; c < 10; ++c) {
            // The first literal is wrapped in a QByteArray because two plain C strings cannot be
            // added with +.
            x += QByteArray("<c r=\"") + colonnes[c] + l + "\"";
            // Columns A, D, G and J hold shared string indexes from 0 to 4999, the six others
            // decimals. Row 800 gives index 5600 % 5000 = 600; cell B2 gives 2 x 13.25 + 1 =
            // 27.50.
            if (c % 3 == 0)
                x += " t=\"s\"><v>" + QByteArray::number(ligne * 7 % 5000) + "</v></c>";
            else
                x += " s=\"2\"><v>" + QByteArray::number(ligne * 13.25 + c, 'f', 2) + "</v></c>";
        }
        x += "</row>";
    }
    x += "</sheetData></worksheet>";
    return x;
}

// Built once, on the first call, then handed out by reference: every pass of both parsers reads
// the same bytes.
const QByteArray& Facture() {
    static const QByteArray f = FactureDeDixMilleLignes();
    return f;
}
const QByteArray& Feuille() {
    static const QByteArray f = FeuilleDeVingtMo();
    return f;
}

// The tree is released at the end of each pass, inside the timing, just as xmlFreeDoc is timed for
// the peer.
void Ledra(benchmark::State& AEtat, const QByteArray& AXml) {
    for (auto _ : AEtat) {
        auto racine = LireXml(AXml);
        benchmark::DoNotOptimize(racine.get());
    }
    AEtat.SetBytesProcessed(AEtat.iterations() * AXml.size());
}

void Libxml2(benchmark::State& AEtat, const QByteArray& AXml) {
    for (auto _ : AEtat) {
        // The length is an int here, so a document must stay below 2 GB. "bench.xml" serves as a
        // name in messages and as base address; no such file is opened. XML_PARSE_HUGE lifts the
        // parser's built-in size limits and XML_PARSE_NONET forbids network access.
        xmlDocPtr document = xmlReadMemory(AXml.constData(), int(AXml.size()), "bench.xml", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_HUGE);
        // A null document marks the benchmark as failed; the rest of the pass can still run, since
        // xmlFreeDoc accepts null.
        if (!document) AEtat.SkipWithError("libxml2 n'a pas lu le document");
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
    AEtat.SetBytesProcessed(AEtat.iterations() * AXml.size());
}

// BENCHMARK takes a function of the state alone, hence one wrapper per parser and document. Their
// names are also the keys used in Resumer.
void Facture_Ledra(benchmark::State& AEtat) { Ledra(AEtat, Facture()); }
void Facture_Libxml2(benchmark::State& AEtat) { Libxml2(AEtat, Facture()); }
void Feuille_Ledra(benchmark::State& AEtat) { Ledra(AEtat, Feuille()); }
void Feuille_Libxml2(benchmark::State& AEtat) { Libxml2(AEtat, Feuille()); }

BENCHMARK(Facture_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Facture_Libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(Feuille_Ledra)->Unit(benchmark::kMillisecond);
BENCHMARK(Feuille_Libxml2)->Unit(benchmark::kMillisecond);

// The console output, then one ratio line per document.
class TkRapportRatios : public TkRapportTemps {
    // Our time comes first here, so a ratio below 1 means that our reader is faster.
    void Resumer() override {
        Ratio("Facture : temps Ledra / libxml2", "Facture_Ledra", "Facture_Libxml2");
        Ratio("Feuille : temps Ledra / libxml2", "Feuille_Ledra", "Feuille_Libxml2");
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Must follow Initialize, which takes the options it knows out of argv; whatever remains is
    // reported and ends the program with code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    xmlInitParser();
    // Both documents are built before the first measure.
    std::printf("facture : %lld octets, feuille : %lld octets\n", static_cast<long long>(Facture().size()),
                static_cast<long long>(Feuille().size()));
    TkRapportRatios rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    // Frees libxml2's global state, so it comes after the last parse.
    xmlCleanupParser();
    return 0;
}
