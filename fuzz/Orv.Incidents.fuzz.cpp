// What the incident unit reads from outside: the support service's answers
// and the day's count file of its queue folder. Any bytes give a result, never
// a crash, and an answer is sent only when the service gave it a number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.Incidents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    if (ATaille < 2) return 0;
    const int statut = (AOctets[0] | (AOctets[1] << 8)) % 600;
    const QByteArray octets(reinterpret_cast<const char*>(AOctets + 2), static_cast<qsizetype>(ATaille - 2));
    const TkResultatEnvoi r = LireReponseSupport(statut, QString::fromUtf8(octets));
    if (r.Issue == TkIssueEnvoi::ieEnvoye && (r.Numero.isEmpty() || (statut != 200 && statut != 201))) std::abort();
    if (r.Issue == TkIssueEnvoi::ieLimite || r.Statut != statut) std::abort();
    TexteResultatEnvoi(r);
    CompteEnvoisDuJour(octets, QStringLiteral("2026-12-14"));
    return 0;
}
