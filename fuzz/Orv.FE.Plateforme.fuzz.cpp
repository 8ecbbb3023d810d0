// Any response body turned into the readable error of a platform: never more
// than the body itself when nothing readable is found, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.FE.Plateforme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString corps = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    const QString texte = TkPlateformeHttp::TexteErreurReponse(corps);
    if (texte.isEmpty() && !corps.trimmed().isEmpty()) std::abort();
    return 0;
}
