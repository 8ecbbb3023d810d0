#pragma once
// Word-processing documents read into a read document of one sheet named
// "Document": a paragraph becomes a row, its tab stops split it into columns,
// a table row becomes a row whose cells keep their grid columns (a row of
// several-paragraph cells and no amount, one row per paragraph); the header of
// the document comes first and the footer last. Packages of the
// WordprocessingML family are read from their ZIP package; legacy documents,
// RTF and OpenDocument text are converted to that format by the office suite
// first. Every failure is an EkLecture.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.Document.h"

class TkConversionOffice;
class TkElementXml;
class TkFluxXml;

// ".docx", ".docm", ".dotx", ".dotm", whatever the case (the extension with its dot).
bool EstExtensionDocx(const QString& AExtension);
// ".doc", ".dot", ".rtf", ".odt", whatever the case.
bool EstExtensionDoc(const QString& AExtension);

// The entry for both groups of extensions.
std::unique_ptr<TkDocumentLu> LireWord(const QString& AFichier);
// A package of the WordprocessingML family, Format "DOCX".
std::unique_ptr<TkDocumentLu> LireDocx(const QString& AFichier);
// The ".docx" copy of another word-processing file, in AConversion's private
// folder (removed with it). Raises EkLecture.
QString ConvertirEnDocx(const QString& AFichier, TkConversionOffice& AConversion);

// The walker that writes the rows of one sheet: header, body and footer run on.
class TkLecteurWord {
public:
    // With AFichier, placing more cells than a document may hold raises EkLecture.
    explicit TkLecteurWord(TkFeuille& AFeuille, const QString& AFichier = QString()) : FFeuille(AFeuille), FFichier(AFichier) {}
    // Walks the block-level children of AN (paragraphs, tables, containers); nullptr does nothing.
    void Bloc(const TkElementXml* AN);
    // The same over a flow whose current token starts the container (the
    // body): each paragraph and table row is read, written and dropped in turn.
    void BlocEnFlux(TkFluxXml& AFlux);
    // Exactly one empty row between two blocks of text, none at the start.
    void Separer();
    // The last row used, 0 before the first.
    int Ligne() const { return FLigne; }

private:
    void PoserCellule(int ALigne, int AColonne, const QString& ATexte);
    void PoserLigne(const QStringList& APieces);
    void Paragraphe(const TkElementXml& AN);
    void Tableau(const TkElementXml& AN);
    void TableauEnFlux(TkFluxXml& AFlux);
    void Rangee(const TkElementXml& ARangee);

    TkFeuille& FFeuille;
    QString FFichier;
    int FLigne = 0;
    bool FDerniereVide = true;
    int FDecalage = 0;  // columns added to those of the text: one per text box on the right half of the page
};
