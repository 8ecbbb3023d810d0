#pragma once
// Reading templates: how the user corrected the reading of one layout of
// document, kept in the table MODELES of the company base under the
// document's genre and the sheet's layout signature, and applied to the next
// document laid out the same way. The rules are a compact JSON text: the
// sheet, the lines table's header and columns, and where each header field
// was read (a cell, an anchor label and an offset, or a totals label and a
// column).
#include <QList>
#include <QString>
#include <QtGlobal>

#include "Hote.Json.h"
#include "Kelto.Deviner.h"
#include "Kelto.Document.h"

class TkBase;
class TkRequete;

// One row of MODELES; Id 0 means no template. The time stamps stay in the base.
struct TkModele {
    qint64 Id = 0;
    QString Genre;
    QString Nom;
    QString Signature;
    QString Regles;
    int NbUtilisations = 0;
};

// The key a reading's layout files its template under: its heading's texts by place, where the heading names the role of
// a column; a table without one (lines as sentences, rows under no heading) is known by the seller's identifiers printed
// on the page and the places of its columns by role, never by a sheet's name. Empty when neither is there.
QString SignatureDeLaLecture(const TkFeuille& AFeuille, const TkLecture& ALecture);

// The template of that genre and signature (exact comparison), or an empty record.
TkModele ChercherModeleLecture(TkBase& ABase, const QString& AGenre, const QString& ASignature);
// Every template, the most recently used first, never-used ones last (newer first).
QList<TkModele> ListerModelesLecture(TkBase& ABase);
// Stores the layout of the corrected reading as the template of its genre and
// signature, updating the one already there; the template's id. Opens no
// transaction of its own: it works inside the caller's.
qint64 EnregistrerModeleLecture(TkBase& ABase, const QString& AGenre, const QString& ANom, const TkFeuille& AFeuille,
                                const TkLecture& ALecture);
// The template of the document's layout: the one filed under the reading's signature (or under the signature that began
// with the sheet's name), else the one whose lines table's header stands on the sheet near the template's row, which
// the reading's header rows then become. An empty record when none is.
TkModele ReconnaitreModeleLecture(TkBase& ABase, const QString& AGenre, const TkDocumentLu& ADocument, TkLecture& ALecture);
// Applies the template to the reading and counts its use, unless the template
// is empty, its rules are not a JSON object or no sheet can be read.
void AppliquerModeleLecture(TkBase& ABase, const TkModele& AModele, const TkDocumentLu& ADocument,
                            TkLecture& ALecture);

// The rules text of a reading of that genre from the sheet.
QString ReglesDeLaLecture(const QString& AGenre, const TkFeuille& AFeuille, const TkLecture& ALecture);
// Applies the rules text to the reading without touching the base; true when
// the rules reached a sheet, so that the use is to be counted.
bool AppliquerRegles(const QString& AGenre, const QString& ARegles, const TkDocumentLu& ADocument,
                     TkLecture& ALecture);

// The record of the current row of a query on MODELES.
TkModele ModeleDeLaRequete(const TkRequete& ARequete);
// The normalised text of the first cell left of the source, on its row, that
// is neither a number nor a date; empty when none.
QString LibelleAGauche(const TkFeuille& AFeuille, const TkSource& ASource);
// Not empty and no digit 0 to 9.
bool SansChiffre(const QString& ATexte);
// The digit-free label that locates a field's value: the nearest on its row
// to the left (ADc columns away), else one of the three cells above (ADl rows up).
bool AncreDuChamp(const TkFeuille& AFeuille, const TkSource& ASource, QString& AAncre, int& ADl, int& ADc);
// A member of the object as a 32-bit integer; 0 when missing, not a number or out of range.
int EntierJson(const TkJson& AObjet, const char* ANom);
