// The heading of a table read whole over the rows its words wrap onto.
#include "Kelto.Deviner.Rangees.h"

#include <algorithm>

#include "Kelto.Deviner.h"
#include "Kelto.Deviner.Interne.h"

namespace {
int NombreDeMotsDe(const QString& ATexte) { return int(ATexte.split(u' ', Qt::SkipEmptyParts).size()); }

bool SansMinuscule(const QString& ATexte) { return std::none_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return c.isLower(); }); }

// Words that go on a heading's text: one word (« grossiste », « Unitaire »), words in lower case (« unitaire HT », « hors
// taxes »), an abbreviation or a sign (« HT », « (€) »), or whatever follows a heading cut at its hyphen (« Main- »). Words
// of a capital and small letters (« Confiture d'abricot ») are a line's text, never a heading's.
bool ContinueUnEnTete(const QString& AEnTete, const QString& ATexte) {
    const QString t = Rogner(QString(ATexte).replace(u'\n', u' '));
    if (t.isEmpty() || ContientUnChiffre(t)) return false;
    return NombreDeMotsDe(t) == 1 || t.front().isLower() || SansMinuscule(t) || Rogner(AEnTete).endsWith(u'-');
}
}  // namespace

int DerniereRangeeDEnTete(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes) {
    int derniere = AColonnes.LigneEnTete;
    if (derniere == 0) return 0;
    const int premiere = std::max(1, AColonnes.PremiereLigneEnTete);
    for (const int r : LignesPlaceesApres(AFeuille, derniere)) {
        if (r != derniere + 1 || r - premiere >= kRangeesDEnTeteMax) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        if (cellules.isEmpty()) break;
        bool continue_ = true;
        for (const TkCellule& c : cellules) {
            if (c.EstNombre || c.EstDate) return derniere;
            const QString enTete = Rogner(TexteDEnTete(AFeuille, premiere, derniere, c.Colonne));
            if (enTete.isEmpty() || !ContinueUnEnTete(enTete, c.Texte)) return derniere;
        }
        // A text alone on its row is the table's first line printed over its figures ("Forfait"), unless it goes on a
        // word cut at its hyphen, begins in lower case or is an abbreviation or a sign ("HT", "TTC", "(€)"). A word in
        // capitals under the heading of the designations or their codes written in small letters ("FOURNITURES" under
        // "Désignation" or "Réf.") is the first section's name: it goes on that heading only where the heading too is
        // in capitals; over a column of figures, it may name their unit ("HTVA").
        if (cellules.size() == 1) {
            const QString t = Rogner(cellules.front().Texte);
            const QString enTete = Rogner(TexteDEnTete(AFeuille, premiere, derniere, cellules.front().Colonne));
            const auto lettres = std::count_if(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); });
            const int colonne = cellules.front().Colonne;
            const bool desTextes = colonne == AColonnes.Designation || colonne == AColonnes.Reference || colonne < AColonnes.Designation;
            continue_ = t.front().isLower() || enTete.endsWith(u'-') || (SansMinuscule(t) && (lettres <= 3 || SansMinuscule(enTete) || !desTextes));
        }
        if (!continue_) break;
        derniere = r;
    }
    return derniere;
}
