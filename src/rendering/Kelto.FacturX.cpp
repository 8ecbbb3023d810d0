// Factur-X files: the Factur-X XMP description and extension schema, the
// invoice laid out and written as PDF/A-3B carrying its CII XML, the file of
// an invoice being issued, and the check of a picture offered as the logo.
#include "Kelto.FacturX.h"

#include "Hote.Format.h"
#include "Kelto.Base.h"
#include "Kelto.Catalogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Registre.h"
#include "Orv.Langue.h"
#include "Orv.Report.PDF.h"

namespace {

// Written twice by XmpFacturX: as the fx prefix on the values and as namespaceURI in the schema
// that declares them. Both must be the same string, or the schema would describe another namespace
// than the one the values use.
const QString NamespaceFx = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");

}  // namespace

// LEDRA_VERSION has to be a string literal macro, because it is joined to the prefix at compile
// time by literal concatenation.
QString CreateurFacturX() { return QStringLiteral("Orv Ledra " LEDRA_VERSION); }

// Builds two rdf:Description blocks. The first gives the four fx values; the second declares those
// properties, since PDF/A accepts custom XMP properties only when an extension schema in the same
// file describes them.
QString XmpFacturX() {
    QStringList l;
    l << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:fx=\"") + NamespaceFx + QStringLiteral("\">")
      << QStringLiteral("<fx:DocumentType>INVOICE</fx:DocumentType>")
      << QStringLiteral("<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>")
      << QStringLiteral("<fx:Version>1.0</fx:Version>")
      << QStringLiteral("<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>")
      << QStringLiteral("</rdf:Description>")
      << QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"")
      << QStringLiteral("  xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
                        "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">")
      << QStringLiteral("<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">")
      << QStringLiteral("<pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>")
      << QStringLiteral("<pdfaSchema:namespaceURI>") + NamespaceFx + QStringLiteral("</pdfaSchema:namespaceURI>")
      << QStringLiteral("<pdfaSchema:prefix>fx</pdfaSchema:prefix>")
      << QStringLiteral("<pdfaSchema:property><rdf:Seq>");
    // Each name here must match an fx element written above. Adding an fx value means adding its
    // row too, or the file carries an undeclared property.
    const std::pair<const char*, const char*> proprietes[] = {
        {"DocumentFileName", "name of the embedded XML invoice file"},
        {"DocumentType", "INVOICE"},
        {"Version", "The actual version of the Factur-X XML schema"},
        {"ConformanceLevel", "The conformance level of the embedded Factur-X data"},
    };
    for (const auto& [nom, description] : proprietes)
        l << QStringLiteral("<rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>") + QLatin1String(nom) +
                 QStringLiteral("</pdfaProperty:name>")
          << QStringLiteral("<pdfaProperty:valueType>Text</pdfaProperty:valueType><pdfaProperty:category>external</pdfaProperty:category>")
          << QStringLiteral("<pdfaProperty:description>") + QLatin1String(description) +
                 QStringLiteral("</pdfaProperty:description></rdf:li>");
    // Closes the elements in the reverse order of their opening: property sequence, schema item,
    // bag, then the description.
    l << QStringLiteral("</rdf:Seq></pdfaSchema:property>") << QStringLiteral("</rdf:li></rdf:Bag></pdfaExtension:schemas>")
      << QStringLiteral("</rdf:Description>");
    return l.join(QLatin1Char('\n'));
}

QByteArray ProduirePdfFacture(const TkFacture& AFacture, const QByteArray& ACii, const TkHabillageFacture& AHabillage) {
    // Owned here, so freed whatever the writer raises.
    const std::unique_ptr<TkDocumentRendu> document = MettreEnPageFacture(AFacture, AHabillage);
    // The invoice's own seller and number feed the metadata, so title and author agree with what
    // the pages show.
    TkOptionsPdfA options;
    options.Titre = Format(QStringLiteral("%s %s"), {MotDuGenre(AFacture.TypeCode), AFacture.Numero});
    options.Auteur = AFacture.Vendeur.Nom;
    options.Sujet = QStringLiteral("Facture électronique Factur-X (EN 16931)");
    options.Createur = AHabillage.Createur;
    options.XmpSupplementaire = XmpFacturX();
    TkFichierJointPdf xml;
    // The same name stands in fx:DocumentFileName of XmpFacturX; a reader finds the XML through
    // it, so the two change together.
    xml.Nom = QStringLiteral("factur-x.xml");
    xml.TypeMime = QStringLiteral("text/xml");
    xml.Relation = QStringLiteral("Alternative");
    xml.Description = QStringLiteral("Factur-X / EN 16931");
    xml.Octets = ACii;
    options.Joints = {xml};
    return ProduirePdf(document.get(), QString(), options);
}

QByteArray ProduireFacturX(TkBase& ABase, const TkFactureSaisie& ASaisie, const TkFacture& AFacture, const QByteArray& ACii) {
    TkHabillageFacture h;
    h.Objet = ASaisie.Objet;
    // One label per entered line, blank ones included, because the layout looks units up by line
    // index. Skipping a line here would shift the labels of those after it.
    for (const TkLigne& l : ASaisie.Lignes) h.Unites.append(l.Unite);
    h.Createur = CreateurFacturX();
    h.Logo = LireLogo(ABase);
    h.Presentation = ChoisirPresentation(ABase);
    return ProduirePdfFacture(AFacture, ACii, h);
}

// The checks run from cheap to costly: byte count, dimensions, full decoding, then a trial PDF.
// The outputs are reset first, so an early refusal leaves a size of 0 × 0.
bool VerifierLogo(const QByteArray& AOctets, QString& AMessage, int& ALargeur, int& AHauteur) {
    AMessage.clear();
    ALargeur = 0;
    AHauteur = 0;
    if (AOctets.isEmpty()) {
        AMessage = Traduire(QStringLiteral("Ce fichier est vide."));
        return false;
    }
    // Exactly 512,000 bytes still pass; that is the 500 Ko of the message, at 1,024 bytes each.
    if (AOctets.size() > TailleLogoMax) {
        AMessage = FormatTraduit(QStringLiteral("Cette image pèse %s : au-delà de 500 Ko, chaque facture serait trop lourde. Réduisez-la."),
                                 {FormaterTaille(AOctets.size())});
        return false;
    }
    int largeur = 0, hauteur = 0;
    // The product is widened to 64 bits first: 50,000 × 50,000 is 2.5 billion, beyond an int. When
    // the dimensions cannot be found, the decoder below decides.
    if (DimensionsImage(AOctets, largeur, hauteur) && qint64(largeur) * hauteur > PixelsLogoMax) {
        // Refused before its pixels are decoded: every invoice would carry them.
        AMessage = FormatTraduit(QStringLiteral("Cette image compte %s × %s pixels : au-delà de 25 millions de pixels, chaque facture "
                                                "serait longue à produire. Réduisez-la."),
                                 {QString::number(largeur), QString::number(hauteur)});
        return false;
    }
    TkImageLue image;
    if (!DecoderImage(AOctets, image) || image.Largeur <= 0 || image.Hauteur <= 0) {
        AMessage = Traduire(QStringLiteral("Cette image ne se lit pas : il faut un PNG, un JPG ou un BMP."));
        return false;
    }
    // Set before the trial page, so a picture that reads but that the PDF writer refuses still
    // reports its size along with false.
    ALargeur = image.Largeur;
    AHauteur = image.Hauteur;
    // A trial page holding the picture where the heading puts a logo: what
    // the PDF/A writer refuses here, it would refuse on every invoice.
    try {
        TkPlanche planche;
        // A page must exist before Image is called, since the board raises when it has none to
        // draw on.
        planche.NouvellePage();
        const QString cle = planche.Doc().AjouterImage(AOctets);
        // The width is fixed at 40 mm and the height follows the proportions: 800 × 600 pixels
        // give 30 mm. The 40.0 keeps the division out of integers.
        planche.Image(15, 14, 40, 40.0 * image.Hauteur / image.Largeur, cle);
        const std::unique_ptr<TkDocumentRendu> document = planche.Prendre();
        // The bytes produced are dropped; only whether the writer raises matters here.
        ProduirePdf(document.get(), QString(), TkOptionsPdfA());
    } catch (const std::exception& e) {
        AMessage = FormatTraduit(QStringLiteral("Cette image ne peut pas entrer dans une facture Factur-X : %s"), {MessageDe(e)});
        return false;
    } catch (...) {
        // An exception of another type carries no message to show, so the sentence ends with an
        // empty reason.
        AMessage = FormatTraduit(QStringLiteral("Cette image ne peut pas entrer dans une facture Factur-X : %s"), {QString()});
        return false;
    }
    return true;
}
