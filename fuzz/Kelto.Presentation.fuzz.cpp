// Any text read as a presentation document: every refusal is an
// EkPresentation, and what reads goes through the checks without fault.
#include <cstddef>
#include <cstdint>

#include "Kelto.Presentation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    TkPresentation p;
    try {
        p = LirePresentation(texte, QString());
    } catch (const EkPresentation&) {
        return 0;
    }
    QStringList avertissements;
    VerifierPresentation(p, avertissements);
    return 0;
}
