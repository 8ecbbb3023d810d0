#pragma once
// The lines of a page that gives them as blocks of labelled values rather than a table: each block a line's
// designation and its figures under their labels, on one row or a row each.
#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"

// Where the table's reading found no line: the blocks of a few consecutive rows whose labelled values make a line's
// arithmetic (a quantity × a price = an amount, with its rate where one is given), each one line, its designation the
// words of the block's text value (never a label, a figure, a rate, a code or a date), kept only when the lines add up
// to an amount the page prints under them. Replaces the lines of ALecture and sets its Colonnes to the rows the blocks
// span (no column); false, ALecture unchanged, when no such blocks are found. Bounded: the page's first rows, once.
bool LireLignesEnBlocs(const TkFeuille& AFeuille, TkLecture& ALecture);
