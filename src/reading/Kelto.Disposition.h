#pragma once
// The layout of positioned words (a PDF text layer, recognised words) into
// the rows and columns of one sheet, so that the guessing that reads
// spreadsheets reads pages too. Words become lines, lines are cut into pieces
// at wide gaps, pieces get columns (global column starts for ordinary text,
// the header's columns aligned with its value bands for a table), and every
// line becomes a row of cells.
//
// Coordinates are those of the caller's words, in one unit for a whole call:
// X to the right, Y downwards from the top-left corner of each word's page,
// Y being a word's top edge. Every routine is a pure function of its
// arguments and may be called from any thread.
#include <QList>
#include <QString>
#include <optional>

#include "Kelto.Document.h"

// One positioned word.
struct TkMotPose {
    int Page = 0;
    double X = 0;  // left edge
    double Y = 0;  // top edge
    double Largeur = 0;
    double Hauteur = 0;
    QString Texte;
    // A whole run of a PDF's text layer, placed by the PDF's own text
    // operators (not a recognised word): a gap before it is a real boundary.
    bool CoucheTexte = false;
    // A recognised word the engine was unsure of: its cell is marked doubtful (TkCellule::Douteuse).
    bool Douteux = false;
    // A recognised word whose left edge a table's rule drew: a cell begins there, however close the word before.
    bool ApresUnTrait = false;
};
Q_DECLARE_TYPEINFO(TkMotPose, Q_RELOCATABLE_TYPE);

// A run of words of one line that belong to one cell.
struct TkMorceau {
    int Page = 0;
    double X1 = 0, X2 = 0;  // left and right edges
    double Y1 = 0, Y2 = 0;  // top and bottom edges
    QString Texte;
    bool Nombre = false;  // a short number (EstNombreCourt)
    int Colonne = 0;      // from 1
    bool Douteux = false;  // holds a doubtful word
};
Q_DECLARE_TYPEINFO(TkMorceau, Q_RELOCATABLE_TYPE);

// One laid-out line.
struct TkLigneDisposee {
    int Page = 0;
    double Milieu = 0;   // the first word's vertical middle, while words are grouped
    double Haut = 0;     // the first word's Y while grouping, then the smallest Y of the words
    double Hauteur = 0;  // the first word's height while grouping, then the median height of the words
    // Its words, [Premier, Fin) of the words in the order of the layout (by page,
    // middle and X), then sorted by X once grouping ends.
    qsizetype Premier = 0, Fin = 0;
    QList<TkMorceau> Morceaux;  // left to right
    bool EnTete = false;        // a table header
    int Tableau = -1;           // index of the line's table, -1 for none
    // The lowest edge of a line that took in the rows of its wrapped cells; none for the others, whose bottom is Haut + Hauteur.
    std::optional<double> Bas;
};

Q_DECLARE_TYPEINFO(TkLigneDisposee, Q_RELOCATABLE_TYPE);

// A vertical band of table values, while a table's columns are aligned.
struct TkBande {
    double X1 = 0, X2 = 0;
    int Nombres = 0;  // number pieces in the band
    int Textes = 0;   // other pieces
    int Colonne = 0;
};

// Places the words as cells of the sheet (TkFeuille::Poser). AEspacement is
// the widest gap between two words of a line, in multiples of the line's
// median word height, that still joins them into one cell (0.4 for text
// layers, 0.8 for recognised words); a number run of a text layer that
// stands apart from the piece before it (a gap wider than a glyph's spacing)
// always begins a piece of its own, since the PDF placed it as a cell of its
// own. The words are copied, never reordered;
// blank words are passed over, and so are words whose position or size is not
// a finite number. The same words give the same sheet whatever their order.
void kDisposer(TkFeuille& AFeuille, const QList<TkMotPose>& AMots, double AEspacement);

// Gives the lines of the table under the header line AEnTete the header's
// columns, aligned with the bands of the table's values: by distance, or cell
// by cell when every line of values has one piece in each band and the bands
// are as many as the header's pieces (tab stops that push values past their
// headers).
void PlacerParLesLignes(QList<TkLigneDisposee>& ALignes, int AEnTete);
// Attaches the line just above the header line AEnTete to its table when it
// reads as the upper half of a two-line header.
void RattacherLigneDessus(QList<TkLigneDisposee>& ALignes, int AEnTete);
// A text layer writes a table cell whose text wraps as rows set at the font's
// leading, closer to one another than the table's rows are to each other: in
// each table, the rows bound by such gaps (or overlapping) are one row of the
// table. When those rows hold one line of figures, the rows of words alone
// join it, column by column (a wrapped designation whose figures stand on its
// first, last or middle row); when they hold the table's header and no figure,
// they join the header (a wrapped heading). A row of words over the figures
// that left room in its column for the next row's first word was ended on
// purpose, not wrapped (a section's heading over its first line): it and the
// rows above it stay rows of their own. Lines whose gaps are all alike say
// nothing of their cells and are kept as they are.
void JoindreLesCellulesRepliees(QList<TkLigneDisposee>& ALignes);

// The element at position n div 2 of the values in ascending order (the
// upper median for an even count); 10 for no value.
double Mediane(QList<double> AValeurs);
// A number (ReconnaitreNombre) whose comparison form has at most 20 characters.
bool EstNombreCourt(const QString& ATexte);
// The non-empty parts of the trimmed text split at spaces.
int NombreDeMots(const QString& ATexte);
