// The figures rows found by their sums, and the lines of sentences found by their figures.
#include "Kelto.Deviner.Figures.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <utility>

#include "Kelto.Deviner.Calcul.h"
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
        // A number of the row that some run's amounts add up to is its total: the run is the table. So is the amount
        // that ends a label's own text ("Total HT     8 662,50 €"), wherever the label stands.
        for (int c = 1; c <= n; ++c) {
            const TSuite& s = suites[size_t(c)];
            if (s.Lignes < 2 || s.Somme <= 0) continue;
            const auto total = [&](const TkCellule& k) {
                double v = 0;
                if (k.EstNombre) return k.Colonne >= c - 1 && AuCentime(k.Nombre, s.Somme);
                return !k.EstDate && ContientUneLettre(k.Texte) && MontantEnFinDeTexte(k.Texte, v) && AuCentime(v, s.Somme);
            };
            for (const TkCellule& k : cellules)
                if (total(k) && s.Premiere > 1) {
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

namespace {
// The longest text read as sentences, and the rows of a page looked at for them and under them.
constexpr qsizetype kLongueurDePhrase = 400;
constexpr int kRangeesDePhrases = 400;
constexpr int kRangeesSousLesPhrases = 25;

// The words of a designation without the signs that open a sentence's item or end its label ("– 4 robinets", "Plinthes
// bois : 32 mètres").
QString SansSignesDePhrase(const QString& ATexte) {
    static const QString signes = QStringLiteral("-–—•*·:;,");
    QString t = Rogner(ATexte);
    while (!t.isEmpty() && (signes.contains(t.front()) || t.front().isSpace())) t.remove(0, 1);
    while (!t.isEmpty() && (signes.contains(t.back()) || t.back().isSpace())) t.chop(1);
    return t;
}

// A small word that joins a name to the figure after it or a figure to its price ("de", "à", "au").
bool EstMotDeLiaison(const QString& AMot) { return !AMot.isEmpty() && AMot.size() <= 3 && AMot.front().isLower(); }

// The words between a quantity and its price, without the small words that join them ("robinets thermostatiques à",
// "heures de pose au prix de").
QString SansMotsDeLiaison(const QString& ATexte) {
    QStringList mots = SansSignesDePhrase(ATexte).split(u' ', Qt::SkipEmptyParts);
    while (!mots.isEmpty() && EstMotDeLiaison(mots.last())) mots.removeLast();
    return SansSignesDePhrase(mots.join(u' '));
}
}  // namespace

QList<TkChiffreDePhrase> ChiffresDeLaPhrase(const QString& ATexte) {
    QList<TkChiffreDePhrase> r;
    if (ATexte.size() > kLongueurDePhrase) return r;
    // Groups of three digits after a space, then the decimals; never glued to a letter, a slash or another figure.
    static const QRegularExpression chiffre(
        QStringLiteral("(?<![\\w/.,-])(?:\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|\\d+)(?:[,.]\\d+)?(?![\\w/]|[.,]\\d)"),
        QRegularExpression::UseUnicodePropertiesOption);
    for (QRegularExpressionMatchIterator it = chiffre.globalMatch(ATexte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        TkChiffreDePhrase c;
        if (!ReconnaitreNombre(m.captured(), c.Valeur)) continue;
        c.Debut = m.capturedStart();
        c.Fin = m.capturedEnd();
        const QString apres = ATexte.mid(c.Fin, 6).trimmed();
        const QString texte = m.captured();
        c.Pourcent = apres.startsWith(u'%');
        const qsizetype n = texte.size();
        c.Montant = !c.Pourcent && ((n >= 4 && (texte[n - 3] == u',' || texte[n - 3] == u'.')) || apres.startsWith(u'€') ||
                                    apres.startsWith(QStringLiteral("eur"), Qt::CaseInsensitive));
        r.append(c);
    }
    return r;
}

bool LigneDeLaPhrase(const QString& ATexte, TkLigneLue& ALigne, std::optional<double> AMontant) {
    if (!ContientUneLettre(ATexte)) return false;
    const QList<TkChiffreDePhrase> chiffres = ChiffresDeLaPhrase(ATexte);
    for (qsizetype i = 0; i < chiffres.size(); ++i) {
        const TkChiffreDePhrase& q = chiffres[i];
        if (q.Pourcent || q.Valeur <= 0) continue;
        for (qsizetype j = i + 1; j < chiffres.size(); ++j) {
            const TkChiffreDePhrase& p = chiffres[j];
            if (!p.Montant) continue;
            // The amount given apart is made with the rounding a line's figures allow; one of the sentence to the cent.
            std::optional<double> montant;
            if (AMontant) {
                if (ProduitAuCentime(q.Valeur, p.Valeur, *AMontant)) montant = AMontant;
            } else {
                for (qsizetype k = j + 1; k < chiffres.size() && !montant; ++k)
                    if (chiffres[k].Montant && AuCentime(q.Valeur * p.Valeur, chiffres[k].Valeur)) montant = chiffres[k].Valeur;
            }
            if (!montant) continue;
            // The words before the quantity, carried on by those up to the price where a small word joins them to the
            // quantity ("Pose de 4 robinets à" names "Pose de robinets"); the words up to the price alone where none
            // stand before it.
            const QString avant = ATexte.left(q.Debut);
            const QString entre = SansMotsDeLiaison(ATexte.mid(q.Fin, p.Debut - q.Fin));
            QString designation = SansSignesDePhrase(avant);
            if (!ContientUneLettre(designation)) designation = entre;
            else if (EstMotDeLiaison(Rogner(avant).split(u' ', Qt::SkipEmptyParts).last()) && ContientUneLettre(entre))
                designation += u' ' + entre;
            if (!ContientUneLettre(designation)) return false;
            ALigne = TkLigneLue();
            ALigne.Designation = designation.simplified();
            ALigne.Quantite = q.Valeur;
            ALigne.PrixUnitaire = p.Valeur;
            ALigne.Montant = *montant;
            ALigne.TauxTva = -1;
            ALigne.MontantLu = ALigne.PrixLu = ALigne.QuantiteLue = true;
            return true;
        }
    }
    return false;
}

namespace {
// The line of each row of the page's first rows that a sentence gives, with its row.
QList<TkLigneLue> LignesDesPhrases(const TkFeuille& AFeuille, bool AUneSeule) {
    QList<TkLigneLue> r;
    int vues = 0;
    for (const int ligne : AFeuille.LignesPlacees()) {
        if (++vues > kRangeesDePhrases || ligne > AFeuille.NbLignes) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            TkLigneLue l;
            if (c.EstNombre || c.EstDate || c.Texte.size() < 8 || !LigneDeLaPhrase(c.Texte, l)) continue;
            l.Ligne = ligne;
            r.append(l);
            if (AUneSeule) return r;
            break;
        }
    }
    return r;
}
}  // namespace

bool PorteUneLigneEnPhrase(const TkFeuille& AFeuille) { return !LignesDesPhrases(AFeuille, true).isEmpty(); }

bool LireLignesEnPhrases(const TkFeuille& AFeuille, TkLecture& ALecture) {
    if (!ALecture.Lignes.isEmpty()) return false;
    const QList<TkLigneLue> lignes = LignesDesPhrases(AFeuille, false);
    if (lignes.isEmpty()) return false;
    double somme = 0;
    for (const TkLigneLue& l : lignes) somme += l.Montant;
    // The lines add up to an amount the page prints under them, in a cell of its own or in a sentence.
    bool imprimee = false;
    int rangees = 0;
    for (const int ligne : LignesPlaceesApres(AFeuille, lignes.last().Ligne)) {
        if (imprimee || ++rangees > kRangeesSousLesPhrases) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstNombre) imprimee = imprimee || AuCentime(c.Nombre, somme);
            else if (!c.EstDate)
                for (const TkChiffreDePhrase& f : ChiffresDeLaPhrase(c.Texte)) imprimee = imprimee || (f.Montant && AuCentime(f.Valeur, somme));
        }
    }
    if (!imprimee) return false;
    PoserLignesHorsTableau(ALecture, lignes, lignes.front().Ligne, lignes.last().Ligne);
    return true;
}

void PoserLignesHorsTableau(TkLecture& ALecture, QList<TkLigneLue> ALignes, int APremiere, int ADerniere) {
    ALecture.Lignes = std::move(ALignes);
    ALecture.RangeesSansLigne.clear();
    ALecture.TextesEcartes.clear();
    ALecture.LignesEcartees = 0;
    ALecture.ColonnesSansRole.clear();
    TkColonnesLignes c;
    c.PremiereLigneEnTete = APremiere;
    c.LigneEnTete = ADerniere;
    ALecture.Colonnes = c;
}

void DonnerLesFiguresDesPhrases(TkLecture& ALecture) {
    for (TkLigneLue& l : ALecture.Lignes) {
        TkLigneLue phrase;
        if (!l.MontantLu || l.QuantiteLue || l.PrixLu || !LigneDeLaPhrase(l.Designation, phrase, l.Montant) ||
            std::fabs(phrase.Quantite - 1) < 0.005)
            continue;
        l.Designation = phrase.Designation;
        l.Quantite = phrase.Quantite;
        l.PrixUnitaire = phrase.PrixUnitaire;
        l.QuantiteLue = l.PrixLu = true;
        l.QuantiteNonLue = l.QuantiteDeduite = l.PrixDuMontant = l.PrixNonLu = false;
    }
}
