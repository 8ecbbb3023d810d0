// Any bytes as the company directory's answer: establishments or the
// directory's own error, never anything else; every establishment read can be
// taken into a company.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.Data.Annuaire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    QList<TkEtablissementAnnuaire> liste;
    try {
        liste = LireReponseAnnuaire(QString::fromUtf8(octets));
    } catch (const EkAnnuaire& e) {
        if (e.Message().isEmpty()) std::abort();
        return 0;
    }
    for (const TkEtablissementAnnuaire& e : liste) {
        if (e.Pays.isEmpty()) std::abort();
        TkEntreprise entreprise;
        ReprendreEtablissement(entreprise, e);
        if (entreprise.Pays.isEmpty() || entreprise.RaisonSociale != e.RaisonSociale) std::abort();
        e.Resume();
        GenreDeNature(e.NatureJuridique);
    }
    return 0;
}
