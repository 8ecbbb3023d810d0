// Any bytes: a tree or an EXmlLecture, nothing else. The tree is walked so
// that every node and mark is touched.
#include <cstddef>
#include <cstdint>

#include "Orv.FE.LectureXml.h"

namespace {
void Parcourir(const TkNoeudXml& ANoeud) {
    (void)ANoeud.Valeur({});
    (void)ANoeud.Attribut(QStringLiteral("a"));
    for (const TkNoeudXml* enfant : ANoeud.Enfants()) Parcourir(*enfant);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    try {
        const auto racine = LireXml(QByteArray(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille)));
        Parcourir(*racine);
        if (!racine->Enfants().empty()) (void)racine->Enfant(racine->Enfants().front()->Nom());
        (void)racine->NonLus();
    } catch (const EXmlLecture&) {
    }
    return 0;
}
