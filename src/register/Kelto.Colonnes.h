#pragma once
// The column converters shared by the writers and readers of the company
// base's tables: optional columns are NULL when empty (blank texts, ids and
// dates of 0, absent amounts), and stored dates are read back strictly.
#include <QString>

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
