// Any bytes read as a language file: a result or a refusal with its reason,
// never a crash; what is kept is a translation (no note, nothing blank), and a
// translated pattern that does not fit its arguments falls back to French.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.Langue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    QString erreur;
    const std::optional<TkFichierLangue> lu = TkLangue::Lire(octets, &erreur);
    if (!lu) {
        if (erreur.isEmpty()) std::abort();
        return 0;
    }
    if (lu->Traductions.size() > EntreesMaxFichierLangue) std::abort();
    for (auto it = lu->Traductions.constBegin(); it != lu->Traductions.constEnd(); ++it) {
        if (it.key().isEmpty() || it.key().startsWith(QLatin1Char('_')) || it.value().trimmed().isEmpty()) std::abort();
        // The translation as a pattern, as FormatTraduit tries it before the French one.
        EssayerFormat(it.value(), {QStringLiteral("x"), 1, 2.5});
    }
    return 0;
}
