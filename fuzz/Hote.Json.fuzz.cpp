// Any bytes read as JSON: the bounded reader and the member readers never
// fail other than by their own error, and a string read back through the
// writer reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Hote.Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    std::optional<TkJson> j = EssayerLireJson(octets);
    try {
        LireJson(octets);
        if (!j) std::abort();
    } catch (const EkJson&) {
        if (j) std::abort();
    }
    if (!j) return 0;
    const TkJson& racine = j->is_array() && !j->empty() ? j->front() : *j;
    for (const char* nom : {"access_token", "expires_in", "message", "errorCode", "a"}) {
        const QString t = JsonTexte(racine, nom);
        JsonEntier(racine, nom, -1);
        JsonBooleen(racine, nom);
        TkEcrivainJson e;
        e.DebutObjet().Membre(QStringLiteral("t"), t).FinObjet();
        if (JsonTexte(LireJson(e.Octets()), "t") != t) std::abort();
    }
    return 0;
}
