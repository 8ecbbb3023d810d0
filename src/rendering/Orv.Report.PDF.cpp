// The PDF writer's assembly: the writer's construction and the whole file
// (catalogue, pages, pictures, fonts, associated files, cross-reference table
// and trailer); ProduirePdf, its entry point. Pictures, fonts, drawing, value
// syntax with the byte stream, and PDF/A each have their own file beside this
// one (Orv.Report.PDF.*.cpp).
#include "Orv.Report.PDF.h"

#include <QCryptographicHash>
#include <QStringList>
#include <cstdio>

#include "Hote.Compression.h"
#include "Hote.Format.h"
#include "Orv.Report.PDF.Interne.h"
#include "Orv.Report.Polices.h"

// Assembles the complete PDF in memory. Produire first takes the census of images and fonts, gives
// every object its number and runs the checks that can refuse a document; only then does it write,
// in strictly increasing number order. Objects 1 to 6 are fixed, followed by two for each page,
// one for each image, five for each font and two for each associated file. The table and trailer
// come last, built from the offsets gathered in FDecalages.
TkEcrivainPdf::TkEcrivainPdf(const TkDocumentRendu& ADocument, const QString& ADossierImages)
    : FDocument(ADocument), FHauteurPt(ADocument.HauteurPage * K), FDossierImages(ADossierImages) {}

TkEcrivainPdf::~TkEcrivainPdf() = default;

// A writer serves once, because the stream, offsets and fonts accumulate in its fields. The flag
// is set before any work, so a call that throws cannot be repeated on the same writer either.
QByteArray TkEcrivainPdf::Produire() {
    if (FProduit) throw EkReport(QStringLiteral("PDF : ce document a déjà été produit"));
    FProduit = true;
    const int p = FDocument.NbPages();
    if (p == 0) throw EkReport(QStringLiteral("PDF : le document n'a aucune page"));

    // Images are counted before fonts are numbered, since their objects come first and shift the
    // font numbers.
    RecenserImages();
    const int nbImages = int(FImages.size());
    for (int j = 0; j < nbImages; ++j) {
        TkImageObjet& image = FImages[j];
        // The PDF/A output intent written below is an RGB profile, which does not cover DeviceCMYK
        // colours.
        if (FPdfA && image.Image.Composantes == 4)
            throw EkReport(QStringLiteral("PDF/A : ") +
                           (image.Chemin.isEmpty() ? QStringLiteral("l'image d'un champ")
                                                   : QStringLiteral("l'image « ") + image.Chemin + QStringLiteral(" »")) +
                           QStringLiteral(" est en CMJN ; un PDF/A de profil RVB ne la porte pas (l'enregistrer en RVB)"));
        // Objects 1 to 6 and two for each page come before. With 2 pages and 3 images, the images
        // are 11, 12 and 13.
        image.Numero = 7 + 2 * p + j;
    }

    RecenserPolices();
    QString partPolices;
    for (size_t i = 0; i < FPolices.size(); ++i) {
        // A damaged outline stops the writer here rather than halfway through the file.
        QList<quint16> glyphes;
        for (const auto& [g, c] : FPolices[i]->Glyphes) glyphes.append(g);
        // The subset is kept in Programme and EcrirePolice reuses it, so it is not built twice.
        FPolices[i]->Programme = FPolices[i]->Police->SousEnsemble(glyphes);
        // Five numbers for each font, as EcrirePolice writes five objects. With 2 pages and 3
        // images, the first font starts at 14 and the second at 19.
        FPolices[i]->Numero = 7 + 2 * p + nbImages + 5 * int(i);
        partPolices += QStringLiteral(" /") + FPolices[i]->Nom + QLatin1Char(' ') + Ref(FPolices[i]->Numero);
    }
    QString partImages;
    for (int j = 0; j < nbImages; ++j)
        partImages += QStringLiteral("/Im") + QString::number(j + 1) + QLatin1Char(' ') + Ref(FImages[j].Numero) +
                      QLatin1Char(' ');
    if (!partImages.isEmpty()) partImages = QStringLiteral(" /XObject << ") + partImages + QStringLiteral(">>");

    // First number after the fonts. With 2 pages, 3 images and 2 fonts it is 24: the first file
    // has its description in 24 and its data in 25.
    const int k = 7 + 2 * p + nbImages + 5 * int(FPolices.size());
    QList<TkFichierJointPdf> joints;
    QByteArray profil;
    // Done before writing, because both calls can throw.
    if (FPdfA) {
        joints = JointsPrepares(FOptions.Joints, FOptions.Date);
        profil = ProfilSrgb();
    }

    QString catalogue = QStringLiteral("<< /Type /Catalog /Pages 2 0 R");
    if (FPdfA) {
        catalogue += QStringLiteral(" /Metadata 3 0 R /OutputIntents [6 0 R]");
        if (!joints.isEmpty()) {
            QStringList noms, refs;
            for (int a = 0; a < joints.size(); ++a) {
                const QString& nom = joints[a].Nom;
                // The choice between a literal and a hexadecimal string must match CleTextePdf, by
                // which JointsPrepares sorted the list; otherwise the written keys would be out of
                // order.
                const QString cle = EstAsciiImprimable(nom) ? QLatin1Char('(') + EchapperChaine(nom) + QLatin1Char(')')
                                                            : ChaineHexaUtf16(nom);
                noms << cle + QLatin1Char(' ') + Ref(k + 2 * a);
                // The same file descriptions are listed twice: under a name in /EmbeddedFiles and,
                // through /AF, as files associated with the document.
                refs << Ref(k + 2 * a);
            }
            catalogue += QStringLiteral(" /Names << /EmbeddedFiles << /Names [") + noms.join(QLatin1Char(' ')) +
                         QStringLiteral("] >> >> /AF [") + refs.join(QLatin1Char(' ')) + QStringLiteral("]");
        }
    }
    catalogue += QStringLiteral(" >>");

    // Writing: nothing below refuses a document.
    FFlux.reserve(1 << 16);
    EcrireTexte(FPdfA ? QStringLiteral("%PDF-1.7\n") : QStringLiteral("%PDF-1.4\n"));
    // A comment line with bytes above 127 marks the file as binary for transfer tools. It bypasses
    // EcrireTexte, which would run it through the code page conversion.
    EcrireOctets(QByteArray("\x25\xE2\xE3\xCF\xD3\x0A", 6));
    auto objet = [this](int ANumero, const QString& ATexte) {
        DebuterObjet(ANumero);
        EcrireTexte(ATexte);
        EcrireTexte(QStringLiteral("\nendobj\n"));
    };
    // The dictionary passed in must already carry a /Length equal to the size of AOctets. The line
    // break before endstream is not part of that count.
    auto flux = [this](int ANumero, const QString& ADictionnaire, const QByteArray& AOctets) {
        DebuterObjet(ANumero);
        EcrireTexte(ADictionnaire);
        EcrireTexte(QStringLiteral("\nstream\n"));
        EcrireOctets(AOctets);
        EcrireTexte(QStringLiteral("\nendstream\nendobj\n"));
    };
    objet(1, catalogue);
    QStringList kids;
    // Page i is object 7 + 2i and its content 8 + 2i, so two pages give the kids 7 and 9.
    for (int i = 0; i < p; ++i) kids << Ref(7 + 2 * i);
    objet(2, QStringLiteral("<< /Type /Pages /Kids [") + kids.join(QLatin1Char(' ')) + QStringLiteral("] /Count ") +
                 QString::number(p) + QStringLiteral(" >>"));
    // Numbers 3 to 6 mean different things in the two kinds of file: metadata, profile,
    // information and output intent here, the four Helvetica fonts in a plain file. Both branches
    // must write exactly four objects, or the page numbers would no longer fit.
    if (FPdfA) {
        const QByteArray xmp = Xmp();
        // No filter is applied, so the packet stays readable to tools that scan the file for it.
        flux(3, QStringLiteral("<< /Type /Metadata /Subtype /XML /Length ") + QString::number(xmp.size()) +
                    QStringLiteral(" >>"),
             xmp);
        const QByteArray icc = Deflater(profil);
        flux(4, QStringLiteral("<< /N 3 /Filter /FlateDecode /Length ") + QString::number(icc.size()) + QStringLiteral(" >>"),
             icc);
        QString info = QStringLiteral("<<");
        // These texts are the ones cleaned by DefinirPdfA and also used by Xmp. Hexadecimal
        // strings need no escaping and can hold any character.
        const std::pair<const char*, const QString*> entrees[] = {
            {" /Title ", &FOptions.Titre}, {" /Author ", &FOptions.Auteur}, {" /Subject ", &FOptions.Sujet},
            {" /Creator ", &FOptions.Createur}};
        for (const auto& [cle, texte] : entrees)
            if (!texte->isEmpty()) info += QLatin1String(cle) + ChaineHexaUtf16(*texte);
        const QString date = DatePdf(FOptions.Date);
        // Producteur goes unescaped into a literal string here and into XML in Xmp, so it must
        // stay free of parentheses, backslashes and markup characters.
        info += QStringLiteral(" /Producer (") + Producteur + QStringLiteral(") /CreationDate (") + date +
                QStringLiteral(") /ModDate (") + date + QStringLiteral(") >>");
        objet(5, info);
        objet(6, QStringLiteral("<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) "
                                "/RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) /DestOutputProfile 4 0 R >>"));
    } else {
        const char* noms[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};
        for (int i = 0; i < 4; ++i)
            objet(3 + i, QStringLiteral("<< /Type /Font /Subtype /Type1 /BaseFont /") + QLatin1String(noms[i]) +
                             QStringLiteral(" /Encoding /WinAnsiEncoding >>"));
    }

    QString ressourcesPolices;
    // The built-in fonts are declared only in a plain file, since PDF/A requires embedded fonts. A
    // PDF/A without text has no /Font entry at all.
    if (!FPdfA) ressourcesPolices = QStringLiteral(" /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R") + partPolices + QStringLiteral(" >>");
    else if (!FPolices.empty()) ressourcesPolices = QStringLiteral(" /Font <<") + partPolices + QStringLiteral(" >>");
    // All pages share one size, converted to points by K.
    const QString boite = QStringLiteral(" /MediaBox [0 0 ") + Nb(FDocument.LargeurPage * K) + QLatin1Char(' ') +
                          Nb(FDocument.HauteurPage * K) + QStringLiteral("]");
    for (int i = 0; i < p; ++i) {
        objet(7 + 2 * i, QStringLiteral("<< /Type /Page /Parent 2 0 R") + boite + QStringLiteral(" /Resources <<") +
                             ressourcesPolices + partImages + QStringLiteral(" >> /Contents ") + Ref(8 + 2 * i) +
                             QStringLiteral(" >>"));
        // Converted to bytes before measuring, because /Length counts bytes and a surrogate pair
        // shrinks to one.
        const QByteArray contenu = EnWinAnsi(ContenuPage(*FDocument.Pages[size_t(i)]));
        flux(8 + 2 * i, QStringLiteral("<< /Length ") + QString::number(contenu.size()) + QStringLiteral(" >>"), contenu);
    }

    for (const TkImageObjet& objetImage : FImages) {
        const TkImageLue& image = objetImage.Image;
        const QString espace = image.Composantes == 1   ? QStringLiteral("/DeviceGray")
                               : image.Composantes == 4 ? QStringLiteral("/DeviceCMYK")
                                                        : QStringLiteral("/DeviceRGB");
        const bool jpeg = image.Filtre == QLatin1String("DCTDecode");
        // JPEG data is already compressed and goes in unchanged under DCTDecode; other pixels are
        // deflated here.
        const QByteArray octets = jpeg ? image.Octets : Deflater(image.Octets);
        QString filtre = jpeg ? QStringLiteral(" /Filter /DCTDecode") : QStringLiteral(" /Filter /FlateDecode");
        // Four pairs, one for each CMYK component, each swapping 0 and 1 for JPEG files that store
        // their values inverted.
        if (jpeg && image.Inverse) filtre += QStringLiteral(" /Decode [1 0 1 0 1 0 1 0]");
        flux(objetImage.Numero,
             QStringLiteral("<< /Type /XObject /Subtype /Image /Width ") + QString::number(image.Largeur) +
                 QStringLiteral(" /Height ") + QString::number(image.Hauteur) + QStringLiteral(" /ColorSpace ") + espace +
                 QStringLiteral(" /BitsPerComponent 8") + filtre + QStringLiteral(" /Length ") +
                 QString::number(octets.size()) + QStringLiteral(" >>"),
             octets);
    }

    // Same order as the numbering loop above, which DebuterObjet enforces.
    for (const auto& police : FPolices) EcrirePolice(*police);

    for (int a = 0; a < joints.size(); ++a) {
        const TkFichierJointPdf& j = joints[a];
        const int c = k + 2 * a;
        QString f = j.Nom;
        for (QChar& ch : f)
            if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) ch = QLatin1Char('_');
        QString descripteur = QStringLiteral("<< /Type /Filespec /F (") + EchapperChaine(f) + QStringLiteral(") /UF ") +
                       ChaineHexaUtf16(j.Nom);
        if (!j.Description.isEmpty()) descripteur += QStringLiteral(" /Desc ") + ChaineHexaUtf16(j.Description);
        // Both /F and /UF point to the same data stream, the next object.
        descripteur += QStringLiteral(" /AFRelationship /") + j.Relation + QStringLiteral(" /EF << /F ") + Ref(c + 1) +
                QStringLiteral(" /UF ") + Ref(c + 1) + QStringLiteral(" >> >>");
        objet(c, descripteur);
        const QByteArray compresse = Deflater(j.Octets);
        // /Size is the length of the original file, /Length that of the compressed stream.
        flux(c + 1,
             QStringLiteral("<< /Type /EmbeddedFile /Subtype ") + NomPdf(j.TypeMime) + QStringLiteral(" /Params << /Size ") +
                 QString::number(j.Octets.size()) + QStringLiteral(" /ModDate (") + DatePdf(j.Date) +
                 QStringLiteral(") >> /Filter /FlateDecode /Length ") + QString::number(compresse.size()) +
                 QStringLiteral(" >>"),
             compresse);
    }

    // Taken before the table is added, as startxref must give the offset of the word xref.
    const qint64 x = FFlux.size();
    const int nbObjets = int(FDecalages.size());
    QByteArray table;
    table.reserve(32 + 20 * (nbObjets + 1));
    // Entry 0 is the head of the free list, so the table and /Size count one more than the objects
    // written.
    table += "xref\n0 " + QByteArray::number(nbObjets + 1) + "\n0000000000 65535 f \n";
    char entree[24];
    for (const qint64 d : FDecalages) {
        // Each entry must be exactly 20 bytes, as readers jump to an entry by multiplication: 10
        // digits, a space, 5 digits, a space, n, a space and the line feed.
        std::snprintf(entree, sizeof entree, "%.10lld 00000 n \n", static_cast<long long>(d));
        table += entree;
    }
    QByteArray identifiant;
    // The hash covers everything written before the table, so identical content gives an identical
    // identifier. Both halves of /ID are equal, as befits a file that has not been updated since
    // its creation.
    if (FPdfA) identifiant = QCryptographicHash::hash(FFlux, QCryptographicHash::Md5).toHex().toUpper();
    EcrireOctets(table);
    QByteArray fin = "trailer\n<< /Size " + QByteArray::number(nbObjets + 1) + " /Root 1 0 R";
    if (FPdfA) fin += " /Info 5 0 R /ID [<" + identifiant + "> <" + identifiant + ">]";
    fin += " >>\nstartxref\n" + QByteArray::number(x) + "\n%%EOF";
    EcrireOctets(fin);
    return FFlux;
}

// DefinirPdfA is called unconditionally, so this entry point yields a PDF/A whatever the options
// hold; the plain form needs a writer on which it was not called. A new writer for each call
// respects the single use of Produire.
QByteArray ProduirePdf(const TkDocumentRendu* ADocument, const QString& ADossierImages, const TkOptionsPdfA& AOptions) {
    if (ADocument == nullptr) throw EkReport(QStringLiteral("PDF : aucun document"));
    TkEcrivainPdf ecrivain(*ADocument, ADossierImages);
    ecrivain.DefinirPdfA(AOptions);
    return ecrivain.Produire();
}
