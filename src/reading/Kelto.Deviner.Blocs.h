#pragma once
// The lines of a page that gives them as blocks of labelled values rather than a table: each block a line's
// designation and its figures under their labels, on one row or a row each.
#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"

// The blocks of a few consecutive rows whose labelled values make a line's arithmetic (a quantity × a price = an amount,
// with its rate where one is given), each one line, its designation the words of the block's text value (never a label,
// a figure, a rate, a code or a date), kept only when the lines add up to an amount the page prints under them. They
// replace the lines of ALecture where the table's reading gave none, or where its table was found among the blocks or
// under them (its heading one of their rows, the totals or a VAT breakdown), only blocks whose labels end on colons and
// that hold every line the table's figures confirm; a table that opens above them keeps its lines. Sets its Colonnes to
// the rows the blocks span (no column: the totals are read under them, the header above); false, ALecture unchanged,
// otherwise. Bounded: the page's first rows, once.
bool LireLignesEnBlocs(const TkFeuille& AFeuille, TkLecture& ALecture);
