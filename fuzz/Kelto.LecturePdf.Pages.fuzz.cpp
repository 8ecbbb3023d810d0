// Any bytes as a PDF file read page by page: fonts, content streams, forms
// and the page tree; the reader ends in pages or in EPdf, never anything else.
#include <cstddef>
#include <cstdint>

#include "Kelto.LecturePdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille));
    // Small bounds keep each input fast; the mechanism is the one of a real reading.
    TkBornesPdf bornes;
    bornes.DecodeTotal = qint64(64) << 20;
    bornes.Objets = 200'000;
    bornes.Parcours = qint64(32) << 20;
    try {
        (void)LirePagesPdf(octets, bornes);
    } catch (const EPdf&) {
    }
    return 0;
}
