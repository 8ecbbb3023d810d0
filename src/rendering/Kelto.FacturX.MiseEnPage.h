#pragma once
// The invoice page layout: heading, lines table, continuation pages, totals,
// payment block, notes, footer and free decorations.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.Presentation.h"
#include "Orv.FE.Modele.h"
#include "Orv.Report.Types.h"

// What the layout needs besides the invoice model.
struct TkHabillageFacture {
    QByteArray Logo;        // JPEG, PNG or BMP; empty: no logo
    QString Objet;          // the subject as entered
    QStringList Unites;     // unit label of each line, by line index
    QString Createur;       // the creating application, for the PDF's metadata
    TkPresentation Presentation;
};

// The invoice laid out on A4 pages with its presentation, owned by the caller.
// Nothing of its own is raised; a failure of the measuring or of the image
// store passes unchanged, nothing kept.
std::unique_ptr<TkDocumentRendu> MettreEnPageFacture(const TkFacture& AFacture, const TkHabillageFacture& AHabillage);
