#pragma once
// Spreadsheets and delimited text read into a read document.
#include <memory>

#include "Kelto.Document.h"

// A ".csv" or ".txt" file as one sheet named after the file: every non-blank
// field placed, trimmed, as a number, a date or a text. Raises EkLecture.
std::unique_ptr<TkDocumentLu> LireCsv(const QString& AFichier);
