// Any bytes read as positioned words (a text layer or recognition gone wrong:
// overlapping boxes, zero or negative sizes, words far apart, header words,
// numbers and totals labels mixed) and laid out: the layout ends, and every
// cell it places lies inside the sheet with the text of its words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "Kelto.Disposition.h"

namespace {
const char16_t* const kTextes[] = {u"Désignation", u"Qté", u"P.U. HT", u"Montant", u"TVA", u"Total HT", u"Total TTC",
                                    u"1 250,00", u"12", u"20 %", u"15/03/2024", u"Prix", u"unitaire", u"Réf",
                                    u" ", u"a ", u" b", u"Lyon", u"-3,5", u"Facture"};

double Coordonnee(const uint8_t* AOctets) {
    const int16_t brut = static_cast<int16_t>(AOctets[0] | (AOctets[1] << 8));
    return brut / 8.0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    constexpr size_t kTailleMot = 9;
    if (ATaille < 1 || ATaille > 9 * 4096) return 0;
    QList<TkMotPose> mots;
    for (size_t i = 1; i + kTailleMot <= ATaille; i += kTailleMot) {
        const uint8_t* o = AOctets + i;
        TkMotPose m;
        m.Page = o[0] % 3;
        m.X = Coordonnee(o + 1);
        m.Y = Coordonnee(o + 3);
        m.Largeur = static_cast<int8_t>(o[5]) / 2.0;
        m.Hauteur = static_cast<int8_t>(o[6]) / 4.0;
        m.Texte = QString::fromUtf16(kTextes[o[7] % std::size(kTextes)]);
        if (o[8] & 1) m.Texte += QString::number(o[8]);
        m.CoucheTexte = (o[8] & 2) != 0;
        mots.append(m);
    }
    TkFeuille f;
    kDisposer(f, mots, (AOctets[0] & 1) ? 0.8 : 0.4);
    if (f.NbColonnes > kColonnesMax || f.NbCellules() > mots.size()) std::abort();
    for (const int l : f.LignesPlacees())
        for (const int c : f.ColonnesPlacees(l))
            if (Rogner(f.Texte(l, c)).isEmpty()) std::abort();
    return 0;
}
