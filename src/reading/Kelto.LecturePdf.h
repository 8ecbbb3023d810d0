#pragma once
// The own PDF text reader. Lowest layer: objects, the tokenizer, the stream
// filters and the indexed document. The index never trusts the offsets a file
// states about itself: it scans the bytes for object headers, so damaged and
// incrementally updated files read like clean ones. Above it: the fonts
// (how a shown string's bytes become codes, text and widths), then the pages
// (a text-only interpretation of each page's content into placed runs).
//
// The bytes come from outside: every size, depth and count is bounded, and
// every failure is an EPdf, which the caller takes as "no usable text layer".
// A malformed object is missing to what refers to it, and a form that passes
// a bound loses only the rest of that form; a bound of the whole file ends
// the reading.
// A document and its objects belong to one thread.
#include <QByteArray>
#include <vector>

#include "Kelto.LecturePdf.Contenu.h"
#include "Kelto.LecturePdf.Fichier.h"
#include "Kelto.LecturePdf.Objets.h"
#include "Kelto.LecturePdf.Polices.h"

// True when "%PDF" occurs within the first 1,024 bytes.
bool SemblePdf(const QByteArray& AOctets);
// The pages of a PDF file, in page-tree order. Raises EPdf, and only EPdf.
std::vector<TkPagePdf> LirePagesPdf(const QByteArray& AOctets, const TkBornesPdf& ABornes = TkBornesPdf());
