// Any bytes a local process may send to the consent's loopback listener, read
// as its request line and query: never a crash, names always in lower case,
// nothing read from what is not a return.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.FE.Autorisation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    // The listener reads at most 8192 bytes of a connection.
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille > 8192 ? 8192 : ATaille));
    const TkRequeteRetour r = LireRequeteRetour(octets);
    if (!r.EstRetour && !r.Valeurs.isEmpty()) std::abort();
    for (auto i = r.Valeurs.cbegin(); i != r.Valeurs.cend(); ++i)
        if (i.key() != i.key().toLower()) std::abort();
    // The page built from what was read escapes it whole.
    const QString page = PageRetour(QStringLiteral("Orv Ledra"), false, r.Valeur(QStringLiteral("error_description")));
    if (page.count(QLatin1Char('<')) != PageRetour(QStringLiteral("Orv Ledra"), false, QString()).count(QLatin1Char('<')))
        std::abort();
    return 0;
}
