// Any bytes received on the instance's socket: every call takes a message off
// the front or stops, and the bytes kept never grow beyond one message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Kelto.Instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    QByteArray recu(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    while (true) {
        const qsizetype avant = recu.size();
        const TkMessageInstance m = ExtraireMessageInstance(recu);
        if (m == TkMessageInstance::miRefus) break;
        if (m == TkMessageInstance::miAttendre) {
            if (recu.size() != avant || recu.size() > 16 || recu.contains('\n')) std::abort();
            break;
        }
        if (recu.size() >= avant) std::abort();
    }
    return 0;
}
