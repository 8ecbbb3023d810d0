// Any bytes read as a delimited text file: decoded, parsed with the guessed
// separator and with each imposed one; the grid answers as a rectangle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Orv.Core.FichierTableau.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString texte = DecoderTexteFichier(QByteArray(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille)));
    for (const QChar separateur : {QChar(), QChar(u';'), QChar(u'\t'), QChar(u',')}) {
        const TkTableauFichier t = AnalyserTexte(texte, separateur);
        if (t.NbLignes() > texte.size() + 1) std::abort();
        for (int l = 0; l < t.NbLignes(); ++l) {
            if (t.NbChamps(l) < 0 || t.NbChamps(l) > t.NbColonnes) std::abort();
            // A row keeps its fields up to its last filled one.
            if (t.NbChamps(l) > 0 && t.Cellule(l, t.NbChamps(l) - 1).isEmpty()) std::abort();
            if (!t.Cellule(l, t.NbColonnes).isEmpty()) std::abort();
        }
        if (!separateur.isNull() && t.Separateur != separateur) std::abort();
    }
    return 0;
}
