// Any bytes as a PDF file: every object, the trailer and every stream are
// read; the reader ends in a result or in EPdf, never anything else.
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
        TkDocPdf doc(octets, bornes);
        if (const TkObj* t = doc.Trailer()) (void)doc.Suivre(t->Cle(u"Root"));
        for (const int n : doc.Numeros()) {
            try {
                if (const TkObj* o = doc.Objet(n); o && o->EstFlux) (void)doc.DecoderFlux(*o);
            } catch (const EPdf&) {
            }
        }
    } catch (const EPdf&) {
    }
    // The tokenizer alone, as a content stream's reader uses it.
    try {
        TkLexeur lexeur(octets);
        while (!lexeur.AuBout())
            if (!lexeur.LireObjet()) ++lexeur.FP;
    } catch (const EPdf&) {
    }
    return 0;
}
