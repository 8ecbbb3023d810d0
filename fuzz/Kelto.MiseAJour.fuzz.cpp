// Any bytes read as the update feed: the reader answers with an
// announcement or a sentence, never both, and whatever it computes keeps the
// installer inside the download folder.
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Kelto.MiseAJour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    for (const QString& source : {QStringLiteral("https://editeur.exemple/ledra/version.json"), QStringLiteral("/srv/version.json")}) {
        TkInfoVersion info;
        QString erreur;
        const bool lu = TkMiseAJour::Analyser(octets, source, info, erreur);
        if (lu == !erreur.isEmpty()) std::abort();
        if (!lu && !info.Version.isEmpty()) std::abort();
        if (!lu) continue;
        info.VersionAffichee();
        info.PlusRecente();
        const QString chemin = TkMiseAJour::CheminDans(info, QStringLiteral("/d/MiseAJour"));
        if (!chemin.isEmpty() && QDir::cleanPath(chemin).section(QLatin1Char('/'), 0, -2) != QStringLiteral("/d/MiseAJour"))
            std::abort();
    }
    return 0;
}
