#pragma once
// The figures rows of a lines table, where neither a heading nor a line's
// product names them: the parts a line's amount adds up, and the column of
// amounts that adds up to a total the page prints.
#include <QList>

#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"

// The numbers of a row under the columns AColonnes are the parts of its amount: one or more, none negative, adding up
// to it to the cent (supplies and labour, a price and its eco-contribution; labour alone, the supplies' cell empty).
bool PartsDuMontant(const QList<TkCellule>& ACellules, const QList<int>& AColonnes, double AMontant);
// The lines table found by its sums alone, where no heading names it and no product holds: the first run of rows,
// each with a text and an amount in one column, whose amounts (two or more) add up to a number a row under them
// prints (the total). Its LigneEnTete is the row above the run, Montant the amounts' column, Designation the column of
// the rows' texts; LigneEnTete 0 when no such run is found. Bounded: the first columns and rows of the sheet only.
TkColonnesLignes ChercherTableauParLesSommes(const TkFeuille& AFeuille);
