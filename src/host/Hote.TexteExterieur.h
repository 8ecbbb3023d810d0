#pragma once
// A text that comes from outside the program (a platform's listing, status
// or message, a file's name) as it may stand inside one of the program's
// sentences, in a window, a notice, a log line or a report.
#include <QString>

// The longest run without a space such a text keeps whole.
inline constexpr int MotExterieurMax = 80;

// A mark that turns the direction of the text after it: U+202A-202E,
// U+2066-2069, U+200E, U+200F, U+061C.
bool MarqueDeSens(char32_t AC);

// ATexte made safe to set in a sentence: control characters and line
// breaks become spaces (a run of them one space), the marks of direction
// are dropped, a run without a space longer than MotExterieurMax
// characters is cut with "…", and the whole is cut with "…" past AMax
// characters. A text holding right-to-left letters is set between U+2068
// and U+2069, so that it cannot reorder the sentence around it. Applied
// twice, it gives the same text.
QString TexteExterieur(const QString& ATexte, int AMax = MotExterieurMax);
