#pragma once
// A delimited text file (".csv", or ".txt" exported by accounting or sales
// software) read into a grid of strings, rows and columns from 0: the text
// encoding decided from the bytes, the field separator guessed, quoted
// fields in the usual spreadsheet export style, lines inside quotes included.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "Hote.Exception.h"

ORV_EXCEPTION(EFichierTableau, Exception);

// Rows keep the fields they were read with up to their last filled one; the
// grid answers as a rectangle of NbColonnes columns, shorter rows padded with
// empty strings.
struct TkTableauFichier {
    QList<QStringList> Lignes;
    int NbColonnes = 0;  // fields of the longest row, empty ones included
    QString Format = QStringLiteral("csv");
    QChar Separateur = u';';

    int NbLignes() const { return static_cast<int>(Lignes.size()); }
    // Empty outside the grid.
    QString Cellule(int ALigne, int AColonne) const;
    // How many fields row ALigne keeps: up to its last filled one (0 outside the grid).
    int NbChamps(int ALigne) const;
};

// Raises EFichierTableau when the file is missing, unreadable, over the size
// limit or over the cell limit (counted in filled fields; that refusal leaves
// the naming of the file to the caller).
TkTableauFichier LireFichierTableau(const QString& AFichier);
// The decoded text of the file.
QString LireTexteFichier(const QString& AFichier);
// The text of a file's bytes: UTF-8 or UTF-16 after a byte-order mark,
// well-formed UTF-8, else code page 1252.
QString DecoderTexteFichier(const QByteArray& AOctets);
// The separator of the text: ";", tab or ",", ties going to ";".
QChar DevinerSeparateur(const QString& ATexte);
// ASeparateur null: guessed. ANom names the document in the refusal of a
// grid over the cell limit, which counts the filled fields only.
TkTableauFichier AnalyserTexte(const QString& ATexte, QChar ASeparateur = QChar(), const QString& ANom = QString());
