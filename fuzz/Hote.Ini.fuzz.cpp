// Any bytes read as a settings file: values come back, and what is written
// back reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Hote.Ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    TkFichierIni ini;
    try {
        ini.ChargerOctets(QByteArray(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille)));
    } catch (const EkIni&) {
        return 0;
    }
    ini.Lire(QStringLiteral("Poste"), QStringLiteral("Entreprise"));
    ini.Ecrire(QStringLiteral("Poste"), QStringLiteral("Langue"), QStringLiteral("de\nEntreprise=9"));
    const QByteArray octets = ini.Octets();
    TkFichierIni relu;
    relu.ChargerOctets(octets);
    if (relu.Octets() != octets) std::abort();
    if (relu.Lire(QStringLiteral("poste"), QStringLiteral("LANGUE")) != QStringLiteral("de Entreprise=9")) std::abort();
    return 0;
}
