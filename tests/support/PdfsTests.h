#pragma once
// Small PDF files and pictures written by the tests: pages of any size and
// turn, with a content stream of their own and the standard Helvetica as
// font /F1; pictures of text drawn with Liberation Sans.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <utility>
#include <vector>

struct TkPageDeTest {
    TkPageDeTest(double ALargeur = 612, double AHauteur = 792, int ARotation = 0, QByteArray AContenu = {})
        : Largeur(ALargeur), Hauteur(AHauteur), Rotation(ARotation), Contenu(std::move(AContenu)) {}
    double Largeur = 612;
    double Hauteur = 792;
    int Rotation = 0;     // the page's /Rotate
    QByteArray Contenu;   // its content stream, uncompressed
    QByteArray Ressources;  // extra entries of its /Resources dictionary; "@0" is its first extra object's number
    std::vector<QByteArray> Objets;  // extra objects, numbered from 1000 in order over the file
};

// A well-formed PDF 1.7 file with a cross-reference table.
QByteArray PdfDePages(const std::vector<TkPageDeTest>& APages);

// A page showing only a picture (a scan): AImage stretched over the whole page.
TkPageDeTest PageScannee(const QImage& AImage, double ALargeur = 612, double AHauteur = 792);

// The picture encoded in AFormat ("PNG", "JPG", "BMP"...).
QByteArray Encoder(const QImage& AImage, const char* AFormat);
// A white picture with black lines of text in Liberation Sans, APixels high,
// the first line's top left at (AX, AY), one line every 2 × APixels.
QImage ImageDeTexte(QSize ATaille, const QStringList& ALignes, int AX = 100, int AY = 100, int APixels = 48);

// A minimal Factur-X-like PDF whose one embedded file, "factur-x.xml", is
// AXml stored uncompressed.
QByteArray PdfAvecXml(const QByteArray& AXml);
