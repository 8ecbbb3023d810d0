#pragma once
// The figures rows of a lines table, where neither a heading nor a line's
// product names them: the parts a line's amount adds up, and the column of
// amounts that adds up to a total the page prints; and the figures of the
// sentences that give a page's lines where no table holds them.
#include <QList>
#include <QString>
#include <optional>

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

// A figure written in a sentence ("4 robinets à 81,00 € HT, soit 324,00 €"): its value, its place in the text, a rate
// when a "%" follows it, an amount when it is written with cents or a currency follows it.
struct TkChiffreDePhrase {
    double Valeur = 0;
    qsizetype Debut = 0, Fin = 0;
    bool Pourcent = false;
    bool Montant = false;
};
// The figures of a text, left to right (none of a date, a code or a reference: a figure stands apart from letters and
// slashes); none in a text longer than a few sentences.
QList<TkChiffreDePhrase> ChiffresDeLaPhrase(const QString& ATexte);
// The line a sentence gives by its figures: a quantity, then a price and an amount written as amounts, the quantity ×
// the price making the amount to the cent; or, with AMontant (the amount its row gives in a cell of its own), a quantity
// and a price whose product makes AMontant as a line's figures make its amount. Its designation the words before the
// quantity (with those up to the price where a small word joins them to it: "Pose de 4 robinets à" names "Pose de
// robinets"), else those between the quantity and the price. False for any other text.
bool LigneDeLaPhrase(const QString& ATexte, TkLigneLue& ALigne, std::optional<double> AMontant = std::nullopt);
// The lines read with their amount alone whose text is a sentence that holds their quantity and their price: the figures
// of the sentence whose product makes the amount are theirs, and the sentence names them as the reading names a line
// written as a sentence. A sentence whose figures make no such pair, or only 1 × the amount (a number that tells nothing:
// "Lot 1 : forfait 150,00 €"), leaves its line its whole text, at 1 × the amount.
void DonnerLesFiguresDesPhrases(TkLecture& ALecture);
// The lines of a page written as sentences where no table holds them: the rows whose text is a line's sentence, kept when
// they add up to an amount the page prints under them. They replace nothing: ALecture's lines must be none. Sets its
// Colonnes to the rows they span (no column: the totals are read under them, the header above); false, ALecture
// unchanged, otherwise. Bounded: the page's first rows.
bool LireLignesEnPhrases(const TkFeuille& AFeuille, TkLecture& ALecture);
// A page that holds such a line's sentence, in its first rows.
bool PorteUneLigneEnPhrase(const TkFeuille& AFeuille);
