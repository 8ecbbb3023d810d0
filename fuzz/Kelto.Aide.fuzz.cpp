// Any text a help page asks as a practical-case question: the answer is a
// JSON object written in printable ASCII, or the question is refused with
// EkAide (a negative date part).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Hote.Json.h"
#include "Kelto.Aide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString question = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    QString reponse;
    try {
        reponse = RepondreQuestion(question);
    } catch (const EkAide&) {
        return 0;
    }
    for (const QChar c : reponse)
        if (c.unicode() < 32 || c.unicode() > 127) std::abort();
    const std::optional<TkJson> relue = EssayerLireJson(reponse.toUtf8());
    if (!relue || !relue->is_object()) std::abort();
    return 0;
}
