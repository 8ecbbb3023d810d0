#pragma once
// A small invoice page written in the formats where its layout is met and read through the import's own door: each case
// names the page, the formats, what is read of it and the true value.
#include <functional>
#include <string>

#include "Kelto.Deviner.h"
#include "PagesEnFormats.h"

namespace pages {

// What a case reads of its field: the value, and whether the reading flags it.
struct TkLu {
    std::string Valeur;
    bool Signale = false;
};

template <class TLu = TkLu>
struct TkCasEnFormats {
    const char* Nom;
    TkPage Page;
    QList<TkFormat> Formats;
    std::function<TLu(const TkLecture&)> Lire;
    std::string Vrai;
};

inline const QList<TkFormat> TousLesFormats = {fClasseur, fWord, fPdf};

// The lines table from row ADebut to AFin, and the left edge in points of each of its columns on the PDF.
inline void PoserTableau(TkPage& APage, int ADebut, int AFin, const QList<double>& AX = {40, 250, 310, 370, 430}) {
    APage.TableauDebut = ADebut, APage.TableauFin = AFin;
    APage.X = AX;
}

}  // namespace pages
