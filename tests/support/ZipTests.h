#pragma once
// Small ZIP packages written by the tests themselves: workbooks and
// word-processing documents made of a few XML strings.
#include <QByteArray>
#include <QList>
#include <QString>

struct TkMembreZip {
    QString Nom;
    QByteArray Octets;
};

// Writes the members, deflated, in order; raises std::runtime_error when libzip refuses.
void EcrireZip(const QString& AChemin, const QList<TkMembreZip>& AMembres);

// The XML of a worksheet whose body (sheetData, cols, mergeCells...) is given.
QByteArray FeuilleXml(const QByteArray& ACorps);
// A cell of a worksheet at ARef holding that text (inline) or that number.
QByteArray Cellule(const char* ARef, const char* ATexte);
QByteArray Cellule(const char* ARef, double ANombre);
// A row of a worksheet, numbered ARang, holding those cells.
QByteArray Rangee(int ARang, const QByteArray& ACellules);
// A workbook: one sheet per body of AFeuilles, named Feuil1, Feuil2...;
// AAutres adds members or replaces the ones written by default
// ("xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheetN.xml").
void EcrireClasseur(const QString& AChemin, const QList<QByteArray>& AFeuilles, const QList<TkMembreZip>& AAutres = {});

// The XML of a word-processing part (root "document", "hdr" or "ftr") whose
// body is given, with the prefixes w, r, wp, a, wps, mc, v and o declared.
QByteArray PartieWordXml(const QByteArray& ARacine, const QByteArray& ACorps);
// A word-processing document whose "word/document.xml" has the body ACorps
// (inside w:body); AAutres adds members or replaces those written by default.
void EcrireDocumentWord(const QString& AChemin, const QByteArray& ACorps, const QList<TkMembreZip>& AAutres = {});
