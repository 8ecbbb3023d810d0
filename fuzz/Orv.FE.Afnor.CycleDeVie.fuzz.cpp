// Any bytes as a lifecycle message: its events or nothing, never a crash;
// every event carries the flow, a status code and the date given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.FE.Afnor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray document(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    const TkDate le(46000.5);
    for (const TkEvenementPlateforme& e : TkApiAfnor::EvenementsCycleDeVie(document, QStringLiteral("FL"), le))
        if (!e.Id.startsWith(QLatin1String("AFNOR:FL")) || e.Code.size() <= 3 || !e.Code.startsWith(QLatin1String("fr:")) ||
            e.Date != le || !e.IdFacture.isEmpty())
            std::abort();
    return 0;
}
