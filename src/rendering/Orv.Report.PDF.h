#pragma once
// Invoice PDFs: a rendered document in, the bytes of a PDF/A-3B file out.
#include <QByteArray>
#include <QString>

#include "Orv.Report.PDF.Ecrivain.h"
#include "Orv.Report.Types.h"

// A PDF/A-3B file of the document; ADossierImages resolves relative picture
// file names. Raises EkReport, the document untouched.
QByteArray ProduirePdf(const TkDocumentRendu* ADocument, const QString& ADossierImages, const TkOptionsPdfA& AOptions);
