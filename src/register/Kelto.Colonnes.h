#pragma once
// The column converters shared by the writers and readers of the company
// base's tables: optional columns are NULL when empty (blank texts, ids and
// dates of 0, absent amounts), and stored dates are read back strictly.
#include <QString>
#include <QStringList>
#include <optional>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"
#include "Hote.Sqlite.h"

// The trimmed text, or NULL when the trimmed text is empty.
TkValeurSql TexteOuNul(const QString& ATexte);
// "yyyy-mm-dd" (DateEnTexte), or NULL for no date.
TkValeurSql DateOuNul(TkDate ADate);
// The id, or NULL when it is 0.
TkValeurSql IdOuNul(qint64 AId);
// The amount in whole cents (EnCentimes) when APresent, else NULL.
TkValeurSql CentimesOuNul(bool APresent, TkMontant AMontant);

// A stored date text "yyyy-mm-dd…": the first ten characters give the date;
// an empty or shorter text gives no date. A text whose year, month or day is
// not a real date raises EkBase naming the text.
TkDate DateDeTexte(const QString& ATexte);

// The readers of one stored value, shared by every list and loader of the
// register, so that a row whose value does not read is named rather than
// read as something else: nothing means the value does not read.
//
// Stored cents: an integer within the money's bound (DeCentimes). NULL, a
// text ("12abc" is not 0,12 €), a real or bytes do not read.
std::optional<TkMontant> MontantDeColonne(const TkValeurSql& AValeur);
// The sum of the stored cents in the first column of ARequete's rows, each
// read by MontantDeColonne (a sum in SQL would read « 12abc » as 0,12 €):
// nothing when one of them does not read, or when the sum leaves the money's
// bound; AIllisible then names that value (MontantIllisible under ALibelle).
std::optional<TkMontant> SommeDeColonne(TkRequete& ARequete, const QString& ALibelle, QString& AIllisible);
// A stored date: NULL or an empty text is no date; any other value reads
// only as a text (or bytes) "yyyy-mm-dd…" naming a real day (DateDeTexte).
std::optional<TkDate> DateDeColonne(const TkValeurSql& AValeur);
// DateDeColonne; when the value does not read, its ValeurIllisible sentence
// under ALibelle is appended to AIllisibles.
std::optional<TkDate> DateOuIllisible(const TkValeurSql& AValeur, const QString& ALibelle, QStringList& AIllisibles);
// A value that does not read as a sentence shows it: « 12abc », « 2026-02-30 »,
// « 9223372036854775807 », or "vide" for NULL or an empty text; at most 40 characters of it.
QString ValeurEnClair(const TkValeurSql& AValeur);
// "ALibelle « value »", as the sentences that name what does not read list it.
QString ValeurIllisible(const QString& ALibelle, const TkValeurSql& AValeur);
// The same for stored cents: an integer beyond the bound is "ALibelle N centimes".
QString MontantIllisible(const QString& ALibelle, const TkValeurSql& AValeur);
