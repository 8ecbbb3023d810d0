#pragma once
// The one door through which a document to import is read, chosen by the
// lower-cased extension of its file name alone.
#include <memory>

#include "Kelto.Document.h"

// Spreadsheets and delimited text, word-processing documents, PDF files and
// pictures; any other
// extension (or none) is refused without opening the file. Raises EkLecture.
std::unique_ptr<TkDocumentLu> LireDocument(const QString& AFichier);
