// The records of a guessed reading: the reference of a source, the one VAT
// rate of a reading, and the key and source of a designated field.
#include "Kelto.Deviner.Lecture.h"

#include <algorithm>
#include <cmath>

#include "Kelto.Document.h"

QString TkSource::Ref() const { return Trouvee() ? RefA1(Ligne, Colonne) : QString(); }

TkSource SourceEn(int ALigne, int AColonne) {
    TkSource s;
    s.Ligne = ALigne;
    s.Colonne = AColonne;
    return s;
}

double TkLecture::TauxUnique() const {
    bool vu = false;
    double taux = -1;
    for (const TkTvaLue& t : Tva) {
        // Skips the rows without a rate (-1); written as a negation, the test also drops a NaN,
        // which would fail every comparison below.
        if (!(t.Taux >= 0)) continue;
        if (!vu) {
            taux = t.Taux;
            vu = true;
        } else if (std::fabs(t.Taux - taux) > 0.001) {
            // Later rates are compared with the first one kept: 20, -1, 20 gives 20, but 20 then
            // 5.5 gives -1.
            return -1;
        }
    }
    return vu ? taux : -1;
}

// The ordinal is the bit's position: cdTotalHt, ordinal 5, tests the mask 32, so reordering the
// enum changes what stored masks mean.
bool TkLecture::EstDouteux(TkChampDoc AChamp) const { return (ChampsDouteux & (1u << unsigned(AChamp))) != 0; }

// A reading without lines gives false.
bool TkLecture::LignesDouteuses() const {
    return std::any_of(Lignes.cbegin(), Lignes.cend(), [](const TkLigneLue& ALigne) { return ALigne.Douteuse(); });
}

QString CleDuChamp(TkChampDoc AChamp) {
    const int i = static_cast<int>(AChamp);
    // The enum's base type is unsigned, so only the upper bound needs a check.
    return i < kNbChampsDoc ? ClesDesChamps[i].toString() : QString();
}

TkSource SourceDuChamp(const TkLecture& ALecture, TkChampDoc AChamp) {
    switch (AChamp) {
    case TkChampDoc::cdNumero: return ALecture.SourceNumero;
    case TkChampDoc::cdDate: return ALecture.SourceDate;
    case TkChampDoc::cdEcheance: return ALecture.SourceEcheance;
    case TkChampDoc::cdClient: return ALecture.SourceClient;
    case TkChampDoc::cdObjet: return ALecture.SourceObjet;
    case TkChampDoc::cdTotalHt: return ALecture.SourceTotalHt;
    // first() requires a non-empty list, hence the test before it.
    case TkChampDoc::cdTotalTva: return ALecture.Tva.isEmpty() ? TkSource() : ALecture.Tva.first().Source;
    case TkChampDoc::cdTotalTtc: return ALecture.SourceTotalTtc;
    case TkChampDoc::cdDejaPaye: return ALecture.SourceDejaPaye;
    }
    return TkSource();
}
