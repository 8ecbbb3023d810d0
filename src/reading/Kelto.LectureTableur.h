#pragma once
// Spreadsheets and delimited text read into a read document: Office Open XML
// workbooks (".xlsx", ".xlsm") read from their ZIP package, legacy ".xls"
// workbooks converted to that format by the office suite first, and ".csv" or
// ".txt" files as one sheet. Every failure is an EkLecture.
#include <memory>

#include "Kelto.Document.h"

class TkConversionOffice;

// Dispatch on the lower-cased extension.
std::unique_ptr<TkDocumentLu> LireTableur(const QString& AFichier);
// A workbook of the Office Open XML family, one sheet per sheet of the workbook.
std::unique_ptr<TkDocumentLu> LireXlsx(const QString& AFichier);
// A ".csv" or ".txt" file as one sheet named after the file: every non-blank
// field placed, trimmed, as a number, a date or a text. Raises EkLecture.
std::unique_ptr<TkDocumentLu> LireCsv(const QString& AFichier);
// The ".xlsx" copy of a legacy workbook, in AConversion's private folder
// (removed with it). Raises EkLecture.
QString ConvertirXls(const QString& AFichier, TkConversionOffice& AConversion);

// A number format code that shows a date (a, d, j or y outside quotes and brackets).
bool FormatEstDate(const QString& ACode);
// The first range of a print area ("Feuil1!$A$1:$F$40,..."); false for whole
// rows, whole columns and single cells.
bool LirePlage(const QString& ATexte, int& AL1, int& AC1, int& AL2, int& AC2);
// The last row of print titles ("Feuil1!$1:$3" gives 3), 0 when they are columns.
int DerniereLigneDesTitres(const QString& ATexte);
// The text of a cell's number: "1 234,50" with a fraction, digits only without.
QString TexteDuNombre(double AValeur);
