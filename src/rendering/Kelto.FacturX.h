#pragma once
// Invoice PDFs: the drawing board on which an invoice's A4 pages are composed,
// the invoice page layout (heading, lines table, continuation pages, totals,
// payment block, notes, footer and free decorations) and the French forms of
// the numbers, amounts, dates and identifiers printed on an invoice.
//
// Lengths are millimetres from the top-left corner of the page, y downwards;
// text sizes are points; colours 0xRRGGBB, -1 automatic.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.FacturX.Formats.h"
#include "Kelto.FacturX.MiseEnPage.h"
#include "Kelto.FacturX.Planche.h"
#include "Kelto.Presentation.h"
#include "Orv.FE.Modele.h"
#include "Orv.Report.Mesure.h"
#include "Orv.Report.Types.h"

// ------------------------------------------------------------ Factur-X files
//
// A Factur-X file is a PDF/A-3B document showing the laid-out invoice and
// carrying its CII XML as the associated file "factur-x.xml", with the
// Factur-X extension schema in its XMP metadata.

class TkBase;
struct TkFactureSaisie;

// The creating application written into every Factur-X file.
QString CreateurFacturX();
// The Factur-X description and its extension schema, lines joined by LF, as
// the PDF writer inserts it after the standard XMP descriptions.
QString XmpFacturX();

// The Factur-X file of an invoice being issued: its subject and unit labels
// from the register invoice, the company's logo and presentation. The issuing
// reaches it through the producer set at start-up. Failures of the layout, of
// the PDF writer and of the base pass unchanged.
QByteArray ProduireFacturX(TkBase& ABase, const TkFactureSaisie& ASaisie, const TkFacture& AFacture, const QByteArray& ACii);
// The invoice laid out with AHabillage and written as PDF/A-3B carrying ACii;
// titled "Facture N" ("Avoir N" for credit notes), the seller as author.
QByteArray ProduirePdfFacture(const TkFacture& AFacture, const QByteArray& ACii, const TkHabillageFacture& AHabillage);

// Whether a picture can serve as the company's logo on Factur-X files: not
// empty, at most 512,000 bytes and 25 million pixels, a PNG, JPEG or BMP that reads, and one a
// PDF/A page can carry. Never raises for a bad picture: false with a
// translated sentence in AMessage. ALargeur and AHauteur receive the size in
// pixels of a picture that reads, else 0.
bool VerifierLogo(const QByteArray& AOctets, QString& AMessage, int& ALargeur, int& AHauteur);
constexpr qint64 TailleLogoMax = 512'000;
constexpr qint64 PixelsLogoMax = 25'000'000;

// The made-up invoice of the presentation previews, dated today by the
// program's clock: ANbLignes lines (at least one) cycling through six
// designations, one VAT row at 20 %, the seller named ANom ("Votre
// entreprise" when blank) with ASiren when it has nine characters, as its
// legal number and its e-invoicing address.
TkFacture FactureExemple(const QString& ANom, const QString& ASiren, int ANbLignes);
// A sample Factur-X file of APresentation with the company's identity, logo
// and ANbLignes made-up lines. Raises what the base, the layout or the PDF
// writer raise.
QByteArray ProduireExemplePdf(TkBase& ABase, const TkPresentation& APresentation, int ANbLignes);
