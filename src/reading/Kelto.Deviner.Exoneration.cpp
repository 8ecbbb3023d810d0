// The reason of the lines without VAT: a rate cell that says exempt, out of
// scope or none reads as 0 %, and the draft takes its exemption from the
// sentence the document prints about it.
#include "Kelto.Deviner.h"

#include "Orv.Langue.h"

#include <algorithm>
#include <cmath>

#include "Kelto.Deviner.Interne.h"

namespace {
constexpr int kLongueurDuMotif = 300;

// A sentence that puts sales out of VAT: an exemption, out-of-scope or not-liable wording ("non assujettie à la
// TVA") beside "TVA" or an article of the tax code; never the small business's franchise, which is its own mention.
bool EstPhraseDExoneration(const QString& AForme) {
    if (AForme.size() < 12 || AForme.contains(u"293 b") || AForme.contains(u"non applicable")) return false;
    const QString e = Entoure(AForme);
    const bool exoneration = e.contains(u" hors champ ") || e.contains(u" exonere") || e.contains(u" exoneration") ||
                             e.contains(u" non soumis") || e.contains(u" non assujetti") ||
                             e.contains(u" exempte");
    return exoneration && (e.contains(u" tva ") || e.contains(u" cgi "));
}
}  // namespace

void ExonererParLaMention(const TkFeuille& AFeuille, TkLecture& ALecture) {
    // A document that says why it bears no VAT (an exemption's article) and states none: its lines are at 0 %, and its
    // one total is the total with VAT as well as the one without. A rate of a line's own, a VAT the totals state or a
    // total with VAT above the one without say the sentence concerns some lines only.
    if (ALecture.FranchiseTva || ALecture.Lignes.isEmpty() ||
        std::ranges::any_of(ALecture.Lignes, [](const TkLigneLue& l) { return l.TauxTva >= 0; }) ||
        std::ranges::any_of(ALecture.Tva, [](const TkTvaLue& t) { return t.Montant > 0.005 || t.Taux > 0; }) ||
        (ALecture.TotalHtTrouve() && ALecture.TotalTtcTrouve() && std::fabs(ALecture.TotalTtc - ALecture.TotalHt) > 0.005))
        return;
    const auto phrase = [&] {
        for (const int r : AFeuille.LignesPlacees())
            for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r))
                if (!c.EstNombre && !c.EstDate && EstPhraseDExoneration(NormaliserPourComparer(c.Texte))) return true;
        return false;
    };
    if (!phrase()) return;
    for (TkLigneLue& l : ALecture.Lignes) l.TauxTva = 0;
    UnSeulTotalSansTva(ALecture);
}

void LireMotifExoneration(const TkFeuille& AFeuille, TkLecture& ALecture) {
    ALecture.MotifExoneration.clear();
    ALecture.MotifSuppose = false;
    if (std::ranges::none_of(ALecture.Lignes, &TkLigneLue::SansTva)) return;
    const int colonneTva = ALecture.Colonnes.Tva;
    for (const int r : AFeuille.LignesPlacees()) {
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre || c.EstDate || c.Colonne == colonneTva) continue;
            if (!EstPhraseDExoneration(NormaliserPourComparer(c.Texte))) continue;
            QString phrase = c.Texte.simplified();
            if (phrase.size() > kLongueurDuMotif) phrase = phrase.left(kLongueurDuMotif - 1).trimmed() + u'…';
            ALecture.MotifExoneration = phrase;
            return;
        }
    }
    // Without a sentence, the words of the rate cell say which it is.
    bool horsChamp = false;
    bool exonere = false;
    for (const TkLigneLue& l : ALecture.Lignes) {
        if (!l.SansTva() || colonneTva == 0) continue;
        const QString e = Entoure(NormaliserPourComparer(AFeuille.Texte(l.Ligne, colonneTva)));
        horsChamp = horsChamp || e.contains(u" hors champ ") || e.contains(u" hc ") || e.contains(u" neant ") ||
                    e.contains(u" non soumis ");
        exonere = exonere || e.contains(u" exo") || e.contains(u" exempt");
    }
    ALecture.MotifExoneration =
        horsChamp ? Traduire(QStringLiteral("Hors champ de TVA")) : Traduire(QStringLiteral("Exonération de TVA"));
    ALecture.MotifSuppose = !horsChamp && !exonere;
}
