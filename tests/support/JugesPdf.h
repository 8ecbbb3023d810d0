#pragma once
// The outside judges of the PDF files the program writes, for the tests of
// every folder: qpdf, the poppler utilities, and checks written with pikepdf
// and fontTools of the PDF/A-3B structure and of the Factur-X metadata.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct TkSortieProgramme {
    int Code = -1;
    QByteArray Texte;    // standard output
    QByteArray Erreurs;  // standard error
};

// Runs a program (two minutes at most) and gives what it said.
TkSortieProgramme LancerProgramme(const QString& AProgramme, const QStringList& AArguments);

// The PDF/A-3B structure of a file (header, identifier, XMP agreeing with the
// information dictionary, sRGB output intent, embedded CID TrueType fonts and
// their widths, no transparency nor CMYK, associated files): "ok", or the
// faults found, one a line.
QByteArray StructurePdfA3b(const QString& AFichier);

// Every check a PDF/A file of the program must pass: qpdf --check without
// warning, every font embedded as a CID TrueType subset for pdffonts, and the
// structure above. Empty when it passes, otherwise what went wrong.
QString ErreursPdfA(const QString& AFichier);

// What a Factur-X file says about itself, read with pikepdf: "fautes", the
// list of what breaks the Factur-X rules (fx properties and their values,
// their declaration in the extension schema, the one associated file
// "factur-x.xml" referenced from the catalogue's /AF with its type, relation
// and description, the embedded CII's guideline agreeing with the conformance
// level); and the texts "titre", "titre_xmp", "sujet", "createur",
// "producteur", "auteur".
QJsonObject DescriptionFacturX(const QString& AFichier);
