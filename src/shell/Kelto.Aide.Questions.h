#pragma once
// The answers the help's pages get to their practical-case questions about
// e-reporting periods, and the dates they are written with.
#include <QString>

#include "Hote.Dates.h"
#include "Hote.Exception.h"

ORV_EXCEPTION(EkAide, Exception);

// "yyyy-mm-dd" (the separators may be anything): the date, or ADefaut when
// the text is shorter or the parts make no date. Raises EkAide when a part
// reads as a negative number.
TkDate LireDateIso(const QString& ATexte, TkDate ADefaut);
QString DateIso(TkDate ADate);

// The longest question a page may ask, in bytes of UTF-8.
inline constexpr qsizetype TailleMaxQuestion = 64 * 1024;

// The answer to a practical-case question (a JSON object with "regime",
// "date", "cas" and "dates"), as JSON text with every character outside
// 32..127 escaped; the error object when the question is no JSON object
// (or longer than TailleMaxQuestion, or nested deeper than 8).
// Raises EkAide on a negative date part.
QString RepondreQuestion(const QString& AQuestion);
// RepondreQuestion for a page: an error is logged and gives an empty answer.
QString RepondreQuestionDePage(const QString& AQuestion);
