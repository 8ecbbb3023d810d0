// Any bytes as the platform's preview of a declaration: lines or EkBase,
// never a crash.
#include <cstddef>
#include <cstdint>

#include "Kelto.EReporting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    try {
        LireLignesApercuER(texte);
    } catch (const EkBase&) {
    }
    LireDateCompacte(texte);
    LireMontantPoint(texte);
    return 0;
}
