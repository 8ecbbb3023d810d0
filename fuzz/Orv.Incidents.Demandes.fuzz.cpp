// What the support requests read from outside: the unwanted-word list file,
// the code service's answers and the proofs and counters files of the queue
// folder. Any bytes give a result, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.Incidents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    if (ATaille < 2) return 0;
    const int statut = (AOctets[0] | (AOctets[1] << 8)) % 600;
    const QByteArray octets(reinterpret_cast<const char*>(AOctets + 2), static_cast<qsizetype>(ATaille - 2));
    const QString texte = QString::fromUtf8(octets);

    LireListeMots(texte);
    for (const QString& mot : MotsIndesirables())
        if (mot.isEmpty()) std::abort();
    int position = 0;
    int longueur = 0;
    const QString trouve = ChercherMotIndesirable(texte, position, longueur);
    if (!trouve.isEmpty() && (position < 1 || longueur < 1 || position - 1 + longueur > texte.size())) std::abort();
    for (const TkJetonTexte& j : DecouperEnMots(texte))
        if (j.Debut < 1 || j.Longueur < 1 || j.Debut - 1 + j.Longueur > texte.size() || j.Forme.isEmpty()) std::abort();

    const TkReponseCode r = LireReponseCode(statut, texte);
    if (r.Ok != (statut == 200) || r.Statut != statut) std::abort();
    TexteRefusCode(r);

    PreuveDansTexte(octets, QStringLiteral("a@b.c"), QStringLiteral("2026-12-14"));
    LireDemandesDuJour(octets, QStringLiteral("2026-12-14"));
    CourrielValide(texte);
    return 0;
}
