// Any bytes as the header of an installed font: never raises, never reads out of bounds.
#include <cstddef>
#include <cstdint>

#include "Orv.Report.Polices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille));
    QString famille;
    bool gras = false, italique = false;
    (void)LireEnTetePoliceOctets(octets, famille, gras, italique);
    return 0;
}
