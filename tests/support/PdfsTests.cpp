#include "PdfsTests.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <map>

QByteArray PdfDePages(const std::vector<TkPageDeTest>& APages) {
    std::map<int, QByteArray> objets;
    QByteArray enfants;
    int prochain = 4;
    int supplementaire = 1000;
    objets[3] = "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>";
    for (const TkPageDeTest& page : APages) {
        const int numero = prochain++;
        const int contenu = prochain++;
        enfants += QByteArray::number(numero) + " 0 R ";
        objets[numero] = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 " + QByteArray::number(page.Largeur, 'f', 2) + ' ' +
                         QByteArray::number(page.Hauteur, 'f', 2) + "]/Rotate " + QByteArray::number(page.Rotation) +
                         "/Resources<</Font<</F1 3 0 R>>" +
                         QByteArray(page.Ressources).replace("@0", QByteArray::number(supplementaire)) + ">>/Contents " +
                         QByteArray::number(contenu) + " 0 R>>";
        objets[contenu] = "<</Length " + QByteArray::number(page.Contenu.size()) + ">>\nstream\n" + page.Contenu +
                          "\nendstream";
        for (const QByteArray& objet : page.Objets) objets[supplementaire++] = objet;
    }
    objets[1] = "<</Type/Catalog/Pages 2 0 R>>";
    objets[2] = "<</Type/Pages/Kids[" + enfants + "]/Count " + QByteArray::number(qsizetype(APages.size())) + ">>";

    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, qsizetype> positions;
    for (const auto& [numero, corps] : objets) {
        positions[numero] = pdf.size();
        pdf += QByteArray::number(numero) + " 0 obj\n" + corps + "\nendobj\n";
    }
    const int taille = objets.rbegin()->first + 1;
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(taille) + "\n0000000000 65535 f \n";
    for (int i = 1; i < taille; ++i) {
        const auto trouve = positions.find(i);
        if (trouve == positions.end())
            pdf += "0000000000 65535 f \n";
        else
            pdf += QByteArray::number(trouve->second).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<</Size " + QByteArray::number(taille) + "/Root 1 0 R>>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TkPageDeTest PageScannee(const QImage& AImage, double ALargeur, double AHauteur) {
    const QByteArray jpeg = Encoder(AImage.convertToFormat(QImage::Format_Grayscale8), "JPG");
    TkPageDeTest page(ALargeur, AHauteur, 0,
                      "q " + QByteArray::number(ALargeur, 'f', 2) + " 0 0 " + QByteArray::number(AHauteur, 'f', 2) +
                          " 0 0 cm /Im1 Do Q");
    page.Ressources = "/XObject<</Im1 @0 0 R>>";
    page.Objets.push_back("<</Type/XObject/Subtype/Image/Width " + QByteArray::number(AImage.width()) + "/Height " +
                          QByteArray::number(AImage.height()) +
                          "/ColorSpace/DeviceGray/BitsPerComponent 8/Filter/DCTDecode/Length " +
                          QByteArray::number(jpeg.size()) + ">>\nstream\n" + jpeg + "\nendstream");
    return page;
}

QByteArray Encoder(const QImage& AImage, const char* AFormat) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    AImage.save(&tampon, AFormat);
    return octets;
}

QImage ImageDeTexte(QSize ATaille, const QStringList& ALignes, int AX, int AY, int APixels) {
    QImage image(ATaille, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter peintre(&image);
    QFont police(QStringLiteral("Liberation Sans"));
    police.setPixelSize(APixels);
    peintre.setFont(police);
    peintre.setPen(Qt::black);
    int y = AY;
    for (const QString& ligne : ALignes) {
        peintre.drawText(QRect(AX, y, ATaille.width() - AX, APixels * 2), Qt::AlignLeft | Qt::AlignTop, ligne);
        y += APixels * 2;
    }
    return image;
}

QByteArray PdfAvecXml(const QByteArray& AXml) {
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    pdf += "1 0 obj\n<< /Type /Catalog /Names << /EmbeddedFiles << /Names [(factur-x.xml) 2 0 R] >> >> >>\nendobj\n";
    pdf += "2 0 obj\n<< /Type /Filespec /F (factur-x.xml) /EF << /F 3 0 R >> >>\nendobj\n";
    pdf += "3 0 obj\n<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " + QByteArray::number(AXml.size()) +
           " >>\nstream\n" + AXml + "\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    return pdf;
}
