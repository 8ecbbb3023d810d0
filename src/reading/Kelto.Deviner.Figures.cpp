// The figures rows found by their sums.
#include "Kelto.Deviner.Figures.h"

#include <array>
#include <cmath>

#include "Kelto.Deviner.h"
#include "Kelto.Deviner.Interne.h"

namespace {
// The widest table and the deepest run of rows the sums look at.
constexpr int kColonnesVues = 24;
constexpr int kRangeesVues = 2000;

bool AuCentime(double A, double B) { return std::fabs(A - B) < 0.005; }

// The column of the lines' texts in the rows APremiere to before AFin: left of the amounts' column AMontant, the one
// that holds a text of letters on most rows, the leftmost of those; 0 when none does.
int ColonneDesTextesDeLaSuite(const TkFeuille& AFeuille, int APremiere, int AFin, int AMontant) {
    std::array<int, kColonnesVues + 1> textes{};
    for (const int ligne : LignesPlaceesDes(AFeuille, APremiere)) {
        if (ligne >= AFin) break;
        for (const TkCellule& k : AFeuille.CellulesDeLaLigne(ligne))
            if (k.Colonne < AMontant && !k.EstNombre && !k.EstDate && ContientUneLettre(k.Texte)) ++textes[size_t(k.Colonne)];
    }
    int colonne = 0;
    for (int c = 1; c < AMontant; ++c)
        if (textes[size_t(c)] > textes[size_t(colonne)]) colonne = c;
    return colonne;
}
}  // namespace

bool PartsDuMontant(const QList<TkCellule>& ACellules, const QList<int>& AColonnes, double AMontant) {
    double somme = 0;
    int parts = 0;
    for (const TkCellule& c : ACellules)
        if (c.EstNombre && AColonnes.contains(c.Colonne)) {
            if (c.Nombre < 0) return false;
            somme += c.Nombre;
            ++parts;
        }
    return parts >= 1 && AuCentime(somme, AMontant);
}

TkColonnesLignes ChercherTableauParLesSommes(const TkFeuille& AFeuille) {
    TkColonnesLignes r;
    const int n = std::min(AFeuille.NbColonnes, kColonnesVues);
    // Per column, the run of rows being summed: its first row, its sum and its count.
    struct TSuite {
        int Premiere = 0;
        double Somme = 0;
        int Lignes = 0;
    };
    std::array<TSuite, kColonnesVues + 1> suites{};
    int vues = 0;
    for (const int ligne : AFeuille.LignesPlacees()) {
        if (++vues > kRangeesVues || ligne > AFeuille.NbLignes) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(ligne);
        // A number of the row that some run's amounts add up to is its total: the run is the table.
        for (int c = 1; c <= n; ++c) {
            const TSuite& s = suites[size_t(c)];
            if (s.Lignes < 2 || s.Somme <= 0) continue;
            for (const TkCellule& k : cellules)
                if (k.EstNombre && k.Colonne >= c - 1 && AuCentime(k.Nombre, s.Somme) && s.Premiere > 1) {
                    r.LigneEnTete = r.PremiereLigneEnTete = s.Premiere - 1;
                    r.Montant = c;
                    r.Designation = ColonneDesTextesDeLaSuite(AFeuille, s.Premiere, ligne, c);
                    if (r.Designation == 0) return TkColonnesLignes();
                    return r;
                }
        }
        // A line of the run: a text left of its one number; any other row ends the run of that number's column.
        int colonne = 0, nombres = 0;
        bool texte = false;
        for (const TkCellule& k : cellules) {
            if (k.EstNombre) {
                ++nombres;
                colonne = k.Colonne;
            } else if (!k.EstDate && ContientUneLettre(k.Texte) && (colonne == 0)) {
                texte = true;
            }
        }
        for (int c = 1; c <= n; ++c) {
            TSuite& s = suites[size_t(c)];
            if (nombres == 1 && texte && colonne == c) {
                if (s.Lignes == 0) s.Premiere = ligne;
                s.Somme += AFeuille.Cellule(ligne, c).Nombre;
                ++s.Lignes;
            } else if (nombres > 0) {
                s = TSuite();
            }
        }
    }
    return TkColonnesLignes();
}
