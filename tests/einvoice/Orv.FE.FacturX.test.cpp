/*
 * Builds small PDFs in memory and checks what ExtraireXmlDuPdf gets out of them, along with the
 * helpers EstPdf, EstXmlFacture and LongueurFlux. Sample XML is deflated by Compresser, wrapped
 * into a stream object by TkPdfEssai::Flux, added to a TkPdfEssai and turned into bytes by Octets,
 * which then go to the extractor. Object numbers follow the order of the Ajouter calls, so a
 * reference written as text holds only while that order is kept. The last test compares the result
 * with the pdfdetach tool where it is installed.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <zlib.h>

#include "Orv.FE.FacturX.h"
#include "Orv.FE.UBL.h"
#include "OutilsTests.h"

namespace {

// compressBound gives the worst-case size for the buffer; compress2 then overwrites taille with
// the real size, which the truncation needs to drop the zero bytes left at the end.
QByteArray Compresser(const QByteArray& AOctets) {
    uLongf taille = compressBound(uLong(AOctets.size()));
    QByteArray sortie(qsizetype(taille), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(sortie.data()), &taille,
                        reinterpret_cast<const Bytef*>(AOctets.constData()), uLong(AOctets.size()), 9),
              Z_OK);
    sortie.truncate(qsizetype(taille));
    return sortie;
}

// The accented letters make the comparison cover non-ASCII bytes, and the final newline belongs to
// the data: an extractor that trims too much at the end of a stream fails on it.
const QByteArray XmlCii =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\">\n"
    "  <rsm:ExchangedDocument><ram:ID xmlns:ram=\"urn:ram\">F-2024-0042 \xC3\xA9t\xC3\xA9</ram:ID>"
    "</rsm:ExchangedDocument>\n"
    "</rsm:CrossIndustryInvoice>\n";

const QByteArray XmlUbl =
    QByteArray("<Invoice xmlns=\"") + EspaceUblFacture + "\"><ID>U-1</ID></Invoice>";

// Names factur-x.xml but holds no invoice root, so a search that went by the file name or by "any
// XML" would wrongly pick it.
const QByteArray Xmp =
    "<?xpacket begin=\"\xEF\xBB\xBF\"?>\n"
    "<x:xmpmeta xmlns:x=\"urn:exemple:meta\"><rdf:RDF><fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>"
    "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";

// A small but well-formed PDF with a cross-reference table, so that other
// readers of PDF accept it too. Objects 1 to 3 are the catalog, the page tree
// and the page; the caller adds the others.
class TkPdfEssai {
public:
    TkPdfEssai() {
        // The catalog's slot stays empty here because its text depends on whether a file gets
        // attached; Octets fills it in.
        FObjets = {"", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"};
    }
    // PDF object numbers start at 1, so the size after appending is the new object's number: the
    // first call returns 4.
    int Ajouter(const QByteArray& ACorps) {
        FObjets.append(ACorps);
        return int(FObjets.size());
    }
    // The caller writes /Length itself, which lets a test give a missing, indirect or odd one.
    // AAvantFin stands between the data and "endstream" and is not part of the data.
    static QByteArray Flux(const QByteArray& ADictionnaire, const QByteArray& ADonnees,
                           const QByteArray& AAvantFin = "\n") {
        return "<< " + ADictionnaire + " >>\nstream\n" + ADonnees + AAvantFin + "endstream";
    }
    // An attached file named factur-x.xml whose stream is the given object.
    void Joindre(int AFlux) {
        // AFlux must be a number returned by Ajouter. The description becomes one more object, and
        // a second call would replace the reference that the catalog lists.
        const int descripteur =
            Ajouter("<< /Type /Filespec /F (factur-x.xml) /UF (factur-x.xml) /AFRelationship /Data /EF << /F " +
                    QByteArray::number(AFlux) + " 0 R /UF " + QByteArray::number(AFlux) + " 0 R >> >>");
        FJointe = QByteArray::number(descripteur) + " 0 R";
    }
    // Rebuilds the catalog and the whole file from FObjets at each call, so a test may take the
    // bytes, add objects and take them again.
    QByteArray Octets() {
        FObjets[0] = "<< /Type /Catalog /Pages 2 0 R" +
                     (FJointe.isEmpty() ? QByteArray()
                                        : " /Names << /EmbeddedFiles << /Names [(factur-x.xml) " + FJointe +
                                              "] >> >> /AF [" + FJointe + "]") +
                     " >>";
        QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        QList<qsizetype> positions;
        for (int i = 0; i < FObjets.size(); ++i) {
            // Taken before the object is written, since the cross-reference table must point at
            // the first digit of "n 0 obj".
            positions.append(pdf.size());
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + FObjets[i] + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        // The count includes entry 0, the head of the free list: three objects give "0 4". Entries
        // are exactly 20 bytes long, which is why a space precedes the newline.
        pdf += "xref\n0 " + QByteArray::number(FObjets.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype position : positions)
            pdf += QByteArray::number(position).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size " + QByteArray::number(FObjets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               QByteArray::number(xref) + "\n%%EOF\n";
        return pdf;
    }

private:
    QList<QByteArray> FObjets;
    QByteArray FJointe;
};

QByteArray Longueur(const QByteArray& ADonnees) { return "/Length " + QByteArray::number(ADonnees.size()); }

// The usual Factur-X shape: an XMP metadata stream, then factur-x.xml compressed.
QByteArray FacturX(const QByteArray& AXml, bool ALongueurIndirecte) {
    TkPdfEssai pdf;
    pdf.Ajouter(TkPdfEssai::Flux("/Type /Metadata /Subtype /XML " + Longueur(Xmp), Xmp));
    const QByteArray donnees = Compresser(AXml);
    // With an indirect length the end of the data is found from "endstream", less the line end
    // before it. Compressed data that happened to end in CR or LF would lose a byte there.
    EXPECT_FALSE(donnees.endsWith('\n') || donnees.endsWith('\r'));
    // Object numbers: 4 is the metadata, 5 the stream, 6 its length when indirect, then the file description.
    const QByteArray longueur = ALongueurIndirecte ? QByteArray("/Length 6 0 R") : Longueur(donnees);
    // "#2F" is how a PDF name writes a slash. /Length counts the compressed bytes, /Params /Size
    // the original ones.
    const int flux = pdf.Ajouter(TkPdfEssai::Flux("/Type /EmbeddedFile /Subtype /text#2Fxml /Filter /FlateDecode " +
                                                      longueur + " /Params << /Size " +
                                                      QByteArray::number(AXml.size()) + " >>",
                                                  donnees));
    // Added in the direct case too, where nothing refers to it, so the numbering is the same for
    // both shapes and the file description is object 7.
    pdf.Ajouter(QByteArray::number(donnees.size()));
    pdf.Joindre(flux);
    return pdf.Octets();
}

// The data is deflated only if AFiltre names FlateDecode; with another filter or an empty one the
// bytes go in as given.
QByteArray FichierEmbarque(const QByteArray& AXml, const QByteArray& AFiltre = "/Filter /FlateDecode") {
    const QByteArray donnees = AFiltre.contains("FlateDecode") ? Compresser(AXml) : AXml;
    return TkPdfEssai::Flux("/Type /EmbeddedFile " + AFiltre + " " + Longueur(donnees), donnees);
}

}  // namespace

TEST(FacturX, EstPdf) {
    // The five bytes "%PDF-" must stand at the very start, in capitals; a byte-order mark or two
    // spaces before them are enough for a refusal.
    const std::pair<QByteArray, bool> cas[] = {
        {"%PDF", false},     {"%PDF-", true},      {"%PDF-1.7\n%\xE2\xE3", true},
        {"\xEF\xBB\xBF%PDF-1.7", false}, {"  %PDF-1.7", false}, {"%pdf-1.7", false}, {"", false},
    };
    for (const auto& [octets, attendu] : cas) EXPECT_EQ(EstPdf(octets), attendu) << octets.toStdString();
}

TEST(FacturX, EstXmlFacture) {
    const std::pair<QByteArray, bool> cas[] = {
        {XmlCii, true},
        {XmlUbl, true},
        {QByteArray("<CreditNote xmlns=\"") + EspaceUblAvoir + "\"/>", true},
        {Xmp, false},
        {"CrossIndustryInvoice sans chevron", false},
        {"<crossindustryinvoice/>", false},
        // A byte-order mark is removed wherever it stands, even inside a marker.
        {"\xEF\xBB\xBF<Cross\xEF\xBB\xBFIndustryInvoice/>", true},
    };
    for (const auto& [octets, attendu] : cas) EXPECT_EQ(EstXmlFacture(octets), attendu) << octets.toStdString();
}

TEST(FacturX, LongueurFlux) {
    // -1 stands for "no usable direct length". In "/Length1 300" the text after "/Length" is "1
    // 300", which looks like the start of a reference; 99999999999 does not fit an int, while
    // 2147483647 still does.
    const std::pair<QByteArray, int> cas[] = {
        {"<< /Length 42 >>", 42},
        {"<< /Filter /FlateDecode /Length\r\n  1234\n>>", 1234},
        {"<< /Length 12 0 R >>", -1},
        {"<< /Length 12\n\n0 R >>", -1},
        // A digit more than ten bytes after the number is no longer a reference.
        {"<< /Length 42           7 >>", 42},
        // Only the first "/Length" counts, even inside a longer key.
        {"<< /Length1 300 /Length 20 >>", -1},
        {"<< /Length2 >>", 2},
        {"<< /Length /Autre >>", -1},
        {"<< /Length 99999999999 >>", -1},
        {"<< /Length 2147483647 >>", 2147483647},
        {"<< /Type /EmbeddedFile >>", -1},
        {"<< /Length", -1},
    };
    for (const auto& [dictionnaire, attendu] : cas)
        EXPECT_EQ(LongueurFlux(dictionnaire), attendu) << dictionnaire.toStdString();
}

TEST(FacturX, Extraction) {
    struct Cas {
        const char* Nom;
        QByteArray Pdf;
        QByteArray Attendu;
    };
    QList<Cas> cas;
    cas.append({"compressé, longueur directe", FacturX(XmlCii, false), XmlCii});
    cas.append({"compressé, longueur indirecte", FacturX(XmlCii, true), XmlCii});
    {
        // Indirect length, no filter: cut before "endstream", without the CR LF before it.
        TkPdfEssai pdf;
        // Object 9 does not exist, so the length cannot be looked up. XmlCii ends in its own
        // newline, which must stay: just the CR LF added after it goes.
        pdf.Joindre(pdf.Ajouter(TkPdfEssai::Flux("/Type /EmbeddedFile /Length 9 0 R", XmlCii, "\r\n")));
        cas.append({"non compressé, longueur indirecte, CR LF", pdf.Octets(), XmlCii});
    }
    {
        TkPdfEssai pdf;
        const QByteArray donnees = Compresser(XmlCii);
        // Predictor 1 means no prediction, so this data would inflate normally; the mere presence
        // of DecodeParms makes the stream be passed over.
        pdf.Ajouter(TkPdfEssai::Flux("/Type /EmbeddedFile /Filter /FlateDecode /DecodeParms << /Predictor 1 >> " +
                                         Longueur(donnees),
                                     donnees));
        cas.append({"DecodeParms jamais décodé", pdf.Octets(), ""});
    }
    {
        TkPdfEssai pdf;
        pdf.Ajouter(FichierEmbarque(XmlCii.toHex() + ">", "/Filter /ASCIIHexDecode"));
        const QByteArray chaine = Compresser(XmlCii).toHex() + ">";
        // Built with Flux directly, because FichierEmbarque would see FlateDecode in the filter
        // list and compress the hexadecimal text.
        pdf.Ajouter(TkPdfEssai::Flux("/Type /EmbeddedFile /Filter [/ASCIIHexDecode /FlateDecode] " + Longueur(chaine),
                                     chaine));
        cas.append({"autres filtres jamais décodés", pdf.Octets(), ""});
    }
    {
        TkPdfEssai pdf;
        // The damaged streams hold UBL and the intact one CII, so the expected bytes show which
        // stream was read. The /Length of the damaged ones matches their bytes, leaving the zlib
        // data as the sole fault.
        QByteArray abime = Compresser(XmlUbl);
        abime[abime.size() / 2] = char(abime[abime.size() / 2] ^ 0x55);
        pdf.Ajouter(TkPdfEssai::Flux("/Type /EmbeddedFile /Filter /FlateDecode " + Longueur(abime), abime));
        QByteArray coupe = Compresser(XmlUbl).left(20);
        pdf.Ajouter(TkPdfEssai::Flux("/Type /EmbeddedFile /Filter /FlateDecode " + Longueur(coupe), coupe));
        pdf.Ajouter(FichierEmbarque(XmlCii));
        cas.append({"flux abîmés passés", pdf.Octets(), XmlCii});
    }
    {
        TkPdfEssai pdf;
        pdf.Ajouter(TkPdfEssai::Flux(Longueur(XmlUbl), XmlUbl));
        cas.append({"seul XML non joint", pdf.Octets(), XmlUbl});
        // The loose XML comes first in the file, yet the attached one is returned: being an
        // attachment counts more than position.
        pdf.Ajouter(FichierEmbarque(XmlCii));
        cas.append({"fichier joint préféré", pdf.Octets(), XmlCii});
    }
    {
        TkPdfEssai pdf;
        pdf.Ajouter(FichierEmbarque(Xmp));
        pdf.Ajouter(FichierEmbarque("<?xml version=\"1.0\"?><bordereau>annexe</bordereau>", ""));
        pdf.Ajouter(FichierEmbarque(XmlUbl));
        cas.append({"pièces jointes XML sans marqueur passées", pdf.Octets(), XmlUbl});
    }
    {
        TkPdfEssai pdf;
        // The data is a real invoice in all three, so /Type alone decides that they are skipped.
        pdf.Ajouter(TkPdfEssai::Flux("/Type /XObject /Subtype /Image " + Longueur(XmlCii), XmlCii));
        pdf.Ajouter(TkPdfEssai::Flux("/Type /ObjStm " + Longueur(XmlCii), XmlCii));
        pdf.Ajouter(TkPdfEssai::Flux("/Type /XRef " + Longueur(XmlCii), XmlCii));
        cas.append({"images, flux d'objets et de références passés", pdf.Octets(), ""});
    }
    {
        // "stream" without an end of line opens nothing; neither does the tail of "endstream".
        TkPdfEssai pdf;
        pdf.Ajouter("<< /Type /EmbeddedFile >> stream " + XmlCii + "\nendstream");
        // The true stream holds HELLO. Taking the end of "endstream" plus its newline for a new
        // opening would return the XML that follows.
        pdf.Ajouter("<< /Type /EmbeddedFile >>\nstream\nHELLO\nendstream\n" + XmlCii + "\nendstream");
        cas.append({"faux débuts de flux", pdf.Octets(), ""});
    }
    {
        // Inflating beyond the bound passes the stream over, and the scan goes on.
        TkPdfEssai pdf;
        // The invoice root stands in the first bytes, so returning the partly inflated data would
        // give CII instead of the expected UBL.
        pdf.Ajouter(FichierEmbarque(XmlCii + QByteArray(FluxDecompresseMax, ' ')));
        pdf.Ajouter(FichierEmbarque(XmlUbl));
        cas.append({"bombe de décompression passée", pdf.Octets(), XmlUbl});
    }
    cas.append({"pas un PDF", "\xEF\xBB\xBF" + FacturX(XmlCii, false), ""});

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        EXPECT_EQ(ExtraireXmlDuPdf(c.Pdf), c.Attendu);
    }
}

TEST(FacturX, EntreesHostilesTerminees) {
    // Many streams without "obj": each backward scan stops at the previous data.
    QByteArray pdf = "%PDF-1.7\n";
    for (int i = 0; i < 100000; ++i) pdf += "stream\nendstream\n";
    EXPECT_TRUE(ExtraireXmlDuPdf(pdf).isEmpty());
    // These three inputs end right after the opening keyword: no "endstream", a length of 5 with
    // no bytes left, and a CR as the very last byte.
    EXPECT_TRUE(ExtraireXmlDuPdf("%PDF-\nstream\n").isEmpty());
    EXPECT_TRUE(ExtraireXmlDuPdf("%PDF-1 0 obj<</Length 5>>stream\n").isEmpty());
    EXPECT_TRUE(ExtraireXmlDuPdf("%PDF-stream\r").isEmpty());
}

// Another PDF reader of the system agrees with ours on the attached file.
TEST(FacturX, MemesOctetsQuePdfdetach) {
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("pdfdetach"));
    if (outil.isEmpty()) GTEST_SKIP() << "pdfdetach absent";
    for (bool indirecte : {false, true}) {
        SCOPED_TRACE(indirecte);
        const QString dossier = NouveauDossier();
        const QByteArray octets = FacturX(XmlCii, indirecte);
        EcrireOctets(dossier + QStringLiteral("/facture.pdf"), octets);
        QProcess processus;
        // Saves attachment number 1, which the tool finds through the /Names tree that Joindre has
        // the catalog list.
        processus.start(outil, {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"),
                                dossier + QStringLiteral("/extrait.xml"), dossier + QStringLiteral("/facture.pdf")});
        ASSERT_TRUE(processus.waitForFinished(kDelaiEnfantTests));
        ASSERT_EQ(processus.exitCode(), 0) << processus.readAllStandardError().toStdString();
        const QByteArray extrait = LireOctets(dossier + QStringLiteral("/extrait.xml"));
        EXPECT_EQ(extrait, XmlCii);
        EXPECT_EQ(ExtraireXmlDuPdf(octets), extrait);
    }
}
