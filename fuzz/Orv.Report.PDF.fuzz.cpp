// Any bytes as a picture: never raises, never reads out of bounds, never
// allocates beyond the picture bounds.
#include <cstddef>
#include <cstdint>

#include "Orv.Report.PDF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille));
    TkImageLue image;
    (void)DecoderImage(octets, image);
    // Also as each kind, whatever the first bytes are.
    (void)DecoderImage("\x89PNG\r\n\x1A\n" + octets, image);
    (void)DecoderImage("BM" + octets, image);
    (void)DecoderImage("\xFF\xD8" + octets, image);
    // The size read from the headers alone agrees with the decoding.
    int largeur = 0, hauteur = 0;
    const bool taille = DimensionsImage(octets, largeur, hauteur);
    if (DecoderImage(octets, image) && (!taille || largeur != image.Largeur || hauteur != image.Hauteur)) __builtin_trap();
    return 0;
}
