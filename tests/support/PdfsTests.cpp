#include "PdfsTests.h"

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
                         "/Resources<</Font<</F1 3 0 R>>" + page.Ressources + ">>/Contents " +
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
