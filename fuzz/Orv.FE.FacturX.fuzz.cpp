// Any bytes: never raises, never reads out of bounds.
#include <cstddef>
#include <cstdint>

#include "Orv.FE.FacturX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille));
    (void)EstXmlFacture(octets);
    (void)LongueurFlux(octets);
    // Also as a PDF, whatever the first bytes are.
    (void)ExtraireXmlDuPdf(octets);
    (void)ExtraireXmlDuPdf("%PDF-" + octets);
    return 0;
}
