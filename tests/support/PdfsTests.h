#pragma once
// Small PDF files written by the tests: pages of any size and turn, with a
// content stream of their own and the standard Helvetica as font /F1.
#include <QByteArray>
#include <utility>
#include <vector>

struct TkPageDeTest {
    TkPageDeTest(double ALargeur = 612, double AHauteur = 792, int ARotation = 0, QByteArray AContenu = {})
        : Largeur(ALargeur), Hauteur(AHauteur), Rotation(ARotation), Contenu(std::move(AContenu)) {}
    double Largeur = 612;
    double Hauteur = 792;
    int Rotation = 0;     // the page's /Rotate
    QByteArray Contenu;   // its content stream, uncompressed
    QByteArray Ressources;  // extra entries of its /Resources dictionary
    std::vector<QByteArray> Objets;  // extra objects, numbered from 1000 in order
};

// A well-formed PDF 1.7 file with a cross-reference table.
QByteArray PdfDePages(const std::vector<TkPageDeTest>& APages);
