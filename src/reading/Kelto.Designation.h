#pragma once
// What the user designates on a read document: one cell for a header field, or
// one cell of a column of the lines table for a role (the amount, then the
// designation), clicked on the first line of the invoice. The document window
// and the reading tool designate through these routines alone, so that both
// read the same lines from the same clicks.
#include <QString>

#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"

// The roles of a column of the lines table, in the order the window lists them.
inline constexpr int kRolesDeColonne = 6;
// "Désignation", "Quantité", "Unité", "Prix unitaire", "Montant", "TVA"; empty out of range.
QString NomDuRoleDeColonne(int ARole);
// The role of its key ("designation", "quantite", "unite", "prix", "montant", "tva"); -1 for another key.
int RoleDeColonneDeCle(const QString& ACle);

// The name of a header field, as the window shows it: "Numéro", "Date", …, "Acompte déduit".
QString NomDuChampDoc(TkChampDoc AChamp);

// What one designation did: the reading changed or not, and the sentence that says it.
struct TkDesignation {
    bool Retenue = false;
    bool Erreur = false;
    QString Message;
};

// Reads the field from the cell; a value the user designates is confirmed by that designation, and stays so through
// the later checks of the reading.
TkDesignation DesignerChamp(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne, TkLecture& ALecture);
// Gives the column of the cell clicked the role (taken from any other role that held it), and reads the lines again:
// the cell clicked stands on the first line of the invoice. A designation after which no line would read any more,
// where some did, changes nothing.
TkDesignation DesignerColonne(const TkFeuille& AFeuille, int ARole, int ALigne, int AColonne, TkLecture& ALecture);
