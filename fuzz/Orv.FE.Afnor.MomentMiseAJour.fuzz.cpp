// Any text as a flow's update moment: a moment or 0, never a crash; a moment
// of the years the time text can write reads back from that text unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.FE.Afnor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    const qint64 moment = MomentMiseAJour(texte);
    // Up to the first moment of year 10000, written on five digits.
    constexpr qint64 Limite = 253402300800LL * 1000000;
    if (moment > 0 && moment < Limite && MomentMiseAJour(TexteMoment(moment)) != moment) std::abort();
    if (TexteMoment(moment).isEmpty()) std::abort();
    return 0;
}
