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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    static TkLecteurOcr* lecteur = [] {
        PoserDelaiOcr(2000);
        TkLecteurOcr::PoserCoteMaxMoteur(200);
        return new TkLecteurOcr(QString());
    }();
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
