// Any bytes as a PDF to render or as a picture to recognise: every failure
// is the reader's own error, and a rendered page has the width asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QImage>

#include "Hote.Ocr.h"

// The font lookup of the PDF renderer keeps a few bytes of fontconfig's
// until the process ends: not a leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {
TkLecteurOcr* Lecteur = nullptr;

// A one-page document with a line of text in a base font.
const char* const PdfTexte =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]/Contents 4 0 R"
    "/Resources<</Font<</F1 5 0 R>>>>>>endobj\n"
    "4 0 obj<</Length 38>>stream\nBT /F1 12 Tf 10 50 Td (Facture) Tj ET\nendstream endobj\n"
    "5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";
}  // namespace

// The engine, its language data, the renderer and its fonts start here, once:
// a start takes seconds on a loaded machine, more than one input may.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PoserDelaiOcr(2000);
    TkLecteurOcr::PoserCoteMaxMoteur(200);
    Lecteur = new TkLecteurOcr(QString());
    try {
        // A line of text rendered, then recognised: the recognition's own
        // first use (its networks) is paid here too.
        const auto pdf = TkPdf::OuvrirOctets(QByteArray(PdfTexte));
        (void)Lecteur->LireImage(pdf->RendrePng(0, 200));
    } catch (const EOcr&) {
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    TkLecteurOcr* lecteur = Lecteur;
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    try {
        if (octets.startsWith("%PDF")) {
            const auto pdf = TkPdf::OuvrirOctets(octets);
            for (int i = 0; i < pdf->NombrePages() && i < 3; ++i) {
                pdf->TaillePage(i);
                if (pdf->LargeurPourDpi(i, 72) == 0) std::abort();
                const QImage page = QImage::fromData(pdf->RendrePng(i, 40), "PNG");
                if (page.width() != 40) std::abort();
            }
        } else {
            const TkPageLue page = lecteur->LireImage(octets);
            if (page.Largeur <= 0 || page.Hauteur <= 0 || page.Echelle <= 0 || page.Echelle > 1) std::abort();
        }
    } catch (const EOcr&) {
    }
    return 0;
}
