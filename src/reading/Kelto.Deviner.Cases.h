#pragma once
// The reading of one cell of a sheet as a number, as a VAT rate, and the text
// beside a label cell.
#include <QString>

#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"

// A visible number cell (AColonne not 0); ANombre is 0 otherwise.
bool NombreDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ANombre);
// A VAT rate in the cell: a number as it is, or a text read as 0 to 100
// (with or without "%" and a trailing VAT category code), or a mention of no
// VAT (EstMentionSansTva) read as 0; ATaux is 0 otherwise.
bool TauxDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ATaux);
// A rate cell that says the line bears no VAT: exempt, out of scope, none ("0 % exo.", "Exonéré", "Hors champ",
// "Néant"), with no other figure than 0.
bool EstMentionSansTva(const QString& ATexte);
// The text right of the cell (at most six columns) or just below it; ASource
// moves to where it was read and is left alone when nothing is found.
QString TexteVoisin(const TkFeuille& AFeuille, const TkCellule& ACellule, TkSource& ASource);
