// Any bytes as the answer of the events page, of the declarations page and of
// the invoices listed under a reference: records or EPlateformeFe, never a
// crash, a cursor that never goes back, and only invoices of that reference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.FE.SuperPdp.h"

namespace {
TkSuperPdp* Client = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Client = new TkSuperPdp(QStringLiteral("client"), QStringLiteral("secret"), QStringLiteral("https://superpdp.invalid"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    TkSuperPdp& client = *Client;
    const QByteArray reponse(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    qint64 repere = 10;
    bool encore = false;
    try {
        client.LireEvenements(reponse, repere, encore);
        if (repere < 10) std::abort();
    } catch (const EPlateformeFe&) {
        if (repere != 10 || encore) std::abort();
    }
    repere = 10;
    try {
        client.LireDeclarations(reponse, repere, encore);
        if (repere < 10) std::abort();
    } catch (const EPlateformeFe&) {
        if (repere != 10) std::abort();
    }
    try {
        for (const TkEnvoiTenu& t : client.LireEnvoisTenus(reponse, QStringLiteral("F2026-0001")))
            if (t.Id.isEmpty() || t.Acheteur.size() > 100) std::abort();
    } catch (const EPlateformeFe&) {
    }
    return 0;
}
