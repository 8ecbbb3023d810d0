// Any bytes taken as the rules of a reading template and applied to a small
// invoice of two sheets: nothing fails, every source found stays inside the
// sheet read, and the reading changes only where a field reads its cell, or
// in its sheet, lines and columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../tests/reading/FeuillesExemple.h"
#include "Kelto.Modeles.h"

namespace {
const TkDocumentLu* Document = nullptr;
const TkLecture* Devinee = nullptr;
}  // namespace

// The document and its guessed reading are made once, before the inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto* r = new TkDocumentLu;
    feuilles::Texte(r->AjouterFeuille(QStringLiteral("Notes")), 1, 1, QStringLiteral("Objet : rien"));
    feuilles::RemplirFactureTravaux(r->AjouterFeuille(QStringLiteral("Facture")));
    Document = r;
    Devinee = new TkLecture(DevinerFeuille(*r, 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    if (ATaille > 65536) return 0;
    const QString regles = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    const TkDocumentLu& d = *Document;
    const TkLecture& devinee = *Devinee;
    for (const QString& genre : {QStringLiteral("XLSX"), QStringLiteral("PDF")}) {
        TkLecture l = devinee;
        const bool compte = AppliquerRegles(genre, regles, d, l);
        if (!compte && !(l == devinee)) std::abort();
        if (l.Feuille < 0 || l.Feuille > 1) std::abort();
        const TkFeuille& f = *d.Feuilles[static_cast<size_t>(l.Feuille)];
        for (int i = 0; i < kNbChampsDoc; ++i) {
            const TkSource s = SourceDuChamp(l, TkChampDoc(i));
            if (s.Trouvee() && s != SourceDuChamp(devinee, TkChampDoc(i)) &&
                (s.Ligne > f.NbLignes || s.Colonne < 1 || s.Colonne > f.NbColonnes))
                std::abort();
        }
        // What no field reading and no lines reading touches stays as guessed. A template's columns read the sheet anew,
        // its lines' checks with them: the remarks and the signature are the new reading's.
        TkLecture reste = l;
        reste.Feuille = devinee.Feuille;
        reste.NomFeuille = devinee.NomFeuille;
        reste.Colonnes = devinee.Colonnes;
        reste.Lignes = devinee.Lignes;
        reste.LignesEcartees = devinee.LignesEcartees;
        reste.TextesEcartes = devinee.TextesEcartes;
        if (reste.FranchiseTva != devinee.FranchiseTva || reste.TypeCode != devinee.TypeCode || reste.EstDevis != devinee.EstDevis)
            std::abort();
    }
    return 0;
}
