#pragma once
// The rows of a page read with their whole texts: a table's heading whose
// words wrap onto the rows under it, in the same columns and with no figure
// between, is one heading over all those rows. The cells keep their rows and
// columns: a wrapped heading is a span of rows, never a moved cell.
#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"

// The most rows a heading's words wrap onto under its first row.
inline constexpr int kRangeesDEnTeteMax = 6;

// The last row of the heading whose rows APremiere to ALigne hold the table's column headings: ALigne, or the last of
// the rows right under it that continue those headings (words only, no digit, each word under a column the heading
// names, one word, in lower case or an abbreviation), at most kRangeesDEnTeteMax rows in all. A row that is the table's first
// line printed over its figures (a code, a designation of several words, a word alone on its row) ends it.
int DerniereRangeeDEnTete(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes);
