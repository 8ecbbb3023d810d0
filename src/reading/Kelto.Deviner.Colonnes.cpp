// The header of the lines table and the column of each role: the roles of
// header words, the header texts over one or two rows (merged areas), the
// search of the header row, the designation column, the quantity, price and
// amount columns corrected by arithmetic, the VAT column told by its rates;
// and the layout signature of a sheet, from its name and that header.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "Kelto.Deviner.Calcul.h"
#include "Kelto.Deviner.Interne.h"
#include "Kelto.Deviner.Rangees.h"

namespace {
// The widest lines table the arithmetic looks at, and its deepest sample.
constexpr int kColonnesTrio = 24;
constexpr int kRangeesTrio = 400;
// The rows under the header where ColonneDesTextes looks for the line texts.
constexpr int kLignesTextes = 60;
// A header word is short: a longer comparison form is no header.
constexpr int kLongueurEnTete = 40;

bool ContientMot(const QString& AFormeEntouree, QStringView AMot) {
    return AFormeEntouree.contains(u' ' + AMot.toString() + u' ');
}

quint8 RoleDeLaFormeTelleQuelle(const QString& AForme);

bool NommeUneRemise(const QString& AForme) {
    const QString e = Entoure(AForme);
    return std::any_of(std::begin(MotsDeRemise), std::end(MotsDeRemise), [&](QStringView AMot) { return ContientMot(e, AMot); });
}

// Recognition drops the narrow space between two short words of a heading ("MtHT", "Qtéfact", "Pxunit", "TxTVA"): a
// form of one word that no list knows, but that is a whole word of two letters or more of a list followed by a
// short word (two to four letters), reads as those two words.
quint8 RoleDeLaForme(const QString& AForme) {
    const quint8 role = RoleDeLaFormeTelleQuelle(AForme);
    if (role != kRoleAucun || AForme.contains(u' ') || AForme.size() < 4 || AForme.size() > kLongueurEnTete) return role;
    const auto debut = [&](auto& AListe) -> quint8 {
        for (const QStringView mot : AListe) {
            const qsizetype reste = AForme.size() - mot.size();
            if (mot.size() < 2 || mot.contains(u' ') || reste < 2 || reste > 4 || !AForme.startsWith(mot) ||
                !AForme[mot.size()].isLetter())
                continue;
            if (const quint8 r = RoleDeLaFormeTelleQuelle(mot.toString() + u' ' + AForme.mid(mot.size())); r != kRoleAucun) return r;
        }
        return kRoleAucun;
    };
    for (const quint8 r : {debut(MotsMontant), debut(MotsPrixUnitaire), debut(MotsQuantite), debut(MotsTva), debut(MotsDesignation),
                           debut(MotsReference)})
        if (r != kRoleAucun) return r;
    return kRoleAucun;
}

quint8 RoleDeLaFormeTelleQuelle(const QString& AForme) {
    if (AForme.isEmpty() || AForme.size() > kLongueurEnTete) return kRoleAucun;
    if (CommenceParUnDe(AForme, MotsMontant) || EgalAUnDe(AForme, MotsMontantExacts)) return kRoleMontant;
    if (CommenceParUnDe(AForme, MotsPrixUnitaire) || AForme.contains(u"unitaire")) return kRolePrixUnitaire;
    if (CommenceParUnDe(AForme, MotsQuantite)) return kRoleQuantite;
    if (EgalAUnDe(AForme, MotsUniteExacts) || CommenceParUnDe(AForme, MotsUnite)) return kRoleUnite;
    // A discount's rate ("Remise %", "% remise") is never the VAT's.
    if (CommenceParUnDe(AForme, MotsTva)) return NommeUneRemise(AForme) ? kRoleAucun : kRoleTva;
    if (CommenceParUnDe(AForme, MotsDesignation)) return kRoleDesignation;
    if (CommenceParUnDe(AForme, MotsReference)) return kRoleReference;
    if (EgalAUnDe(AForme, MotsPositionExacts)) return kRolePosition;
    return kRoleAucun;
}

// The upper text of a two-row header: the cell's own text, else the text of
// the last of AFusions whose top row is ALigneHaute and that spans the column.
QString TexteHaut(const TkFeuille& AFeuille, const QList<TkPlage>& AFusions, int ALigneHaute, int AColonne) {
    QString haut = AFeuille.Texte(ALigneHaute, AColonne);
    if (haut.isEmpty()) {
        for (const TkPlage& p : AFusions)
            if (p.Haut == ALigneHaute && p.Gauche <= AColonne && AColonne <= p.Droite)
                haut = AFeuille.Texte(p.Haut, p.Gauche);
    }
    return haut;
}

QString Assembler(const QString& AHaut, const QString& ABas) {
    if (!AHaut.isEmpty() && !ABas.isEmpty()) return AHaut + u' ' + ABas;
    return ABas.isEmpty() ? AHaut : ABas;
}

// The heading's text whole over its rows: the upper row's (or its merged area's), the rows its words wrap onto, the
// lower row's.
QString TexteDEnTeteParmi(const TkFeuille& AFeuille, const QList<TkPlage>& AFusions, int ALigneHaute, int ALigne,
                          int AColonne) {
    const QString bas = AFeuille.Texte(ALigne, AColonne);
    if (ALigneHaute >= ALigne) return bas;
    QString texte = TexteHaut(AFeuille, AFusions, ALigneHaute, AColonne);
    for (int l = std::max(ALigneHaute + 1, ALigne - kRangeesDEnTeteMax); l < ALigne; ++l) texte = Assembler(texte, AFeuille.Texte(l, AColonne));
    return Assembler(texte, bas);
}

// What one header search knows of the sheet: the merged areas by top row,
// the comparison form and role of each header text met, and which columns
// can be visible at all (hidden columns and the print area's columns).
class TkRecherche {
public:
    explicit TkRecherche(const TkFeuille& AFeuille) : F(AFeuille) {
        for (const TkPlage& p : F.Fusions) FFusions[p.Haut].append(p);
    }

    struct TkMot {
        QString FormeEntouree;
        quint8 Role = kRoleAucun;
        bool DesignationForte = false;
    };

    const TkMot& Mot(const QString& ATexte) {
        auto it = FMots.constFind(ATexte);
        if (it == FMots.cend()) {
            const QString forme = NormaliserPourComparer(ATexte);
            TkMot m;
            m.FormeEntouree = Entoure(forme);
            m.Role = RoleDeLaForme(forme);
            m.DesignationForte = CommenceParUnDe(forme, MotsDeDesignationForts);
            it = FMots.insert(ATexte, m);
        }
        return *it;
    }

    const QList<TkPlage>& FusionsDe(int ALigneHaute) const {
        static const QList<TkPlage> aucune;
        const auto it = FFusions.constFind(ALigneHaute);
        return it == FFusions.cend() ? aucune : *it;
    }
    QList<int> LignesHautesDesFusions() const { return FFusions.keys(); }

    // The first and last columns of AGauche .. ADroite that can be visible,
    // whatever the row; false when there is none.
    bool ColonnesPossibles(int AGauche, int ADroite, int& APremiere, int& ADerniere) {
        if (FSuivante.empty()) Indexer();
        if (AGauche < 1 || ADroite > F.NbColonnes || AGauche > ADroite) return false;
        APremiere = FSuivante[AGauche];
        ADerniere = FPrecedente[ADroite];
        return APremiere <= ADroite && ADerniere >= AGauche;
    }

    const TkFeuille& F;

private:
    bool ColonnePossible(int AColonne) const {
        if (F.ColonneCachee(AColonne)) return false;
        return F.ZoneL1 == 0 || (AColonne >= F.ZoneC1 && AColonne <= F.ZoneC2);
    }
    void Indexer() {
        const int n = F.NbColonnes;
        FSuivante.assign(n + 2, std::numeric_limits<int>::max());
        FPrecedente.assign(n + 2, 0);
        for (int c = 1; c <= n; ++c) FPrecedente[c] = ColonnePossible(c) ? c : FPrecedente[c - 1];
        for (int c = n; c >= 1; --c) FSuivante[c] = ColonnePossible(c) ? c : FSuivante[c + 1];
    }

    QHash<int, QList<TkPlage>> FFusions;
    QHash<QString, TkMot> FMots;
    std::vector<int> FSuivante, FPrecedente;
};

// One header candidate being built column after column.
struct TkCandidat {
    TkColonnesLignes Colonnes;
    unsigned RolesVus = 0;  // bit r: role r was seen
    QString EnTetePrix;     // comparison form, framed by spaces, of the placed unit-price column
    bool DesignationForte = false;

    bool A(quint8 ARole) const { return (RolesVus >> ARole) & 1u; }

    int Note() const {
        int n = 0;
        for (const quint8 r : {kRoleDesignation, kRoleQuantite, kRolePrixUnitaire, kRoleMontant})
            if (A(r)) n += 2;
        for (const quint8 r : {kRoleUnite, kRoleTva})
            if (A(r)) n += 1;
        if (Colonnes.PremiereLigneEnTete < Colonnes.LigneEnTete) n -= 1;
        return n;
    }
    bool Acceptable() const {
        return (A(kRoleMontant) || A(kRolePrixUnitaire)) && (A(kRoleQuantite) || A(kRoleDesignation));
    }

    void Prendre(int AColonne, const TkRecherche::TkMot& AMot) {
        if (AMot.Role == kRoleAucun) return;
        RolesVus |= 1u << AMot.Role;
        if (AMot.Role == kRolePrixUnitaire && Colonnes.PrixUnitaire != 0 && ContientMot(AMot.FormeEntouree, u"net") &&
            ContientMot(EnTetePrix, u"brut")) {
            Colonnes.PrixUnitaire = AColonne;
            EnTetePrix = AMot.FormeEntouree;
            return;
        }
        Placer(AColonne, AMot);
    }

private:
    static void PrendreSiLibre(int& AChamp, int AColonne) {
        if (AChamp == 0) AChamp = AColonne;
    }
    void Placer(int AColonne, const TkRecherche::TkMot& AMot) {
        switch (AMot.Role) {
        case kRoleDesignation:
            if (Colonnes.Designation == 0) {
                Colonnes.Designation = AColonne;
                DesignationForte = AMot.DesignationForte;
            } else if (AMot.DesignationForte && !DesignationForte) {
                PrendreSiLibre(Colonnes.Reference, Colonnes.Designation);
                Colonnes.Designation = AColonne;
                DesignationForte = true;
            }
            break;
        case kRoleQuantite: PrendreSiLibre(Colonnes.Quantite, AColonne); break;
        case kRoleUnite: PrendreSiLibre(Colonnes.Unite, AColonne); break;
        case kRolePrixUnitaire:
            if (Colonnes.PrixUnitaire == 0) {
                Colonnes.PrixUnitaire = AColonne;
                EnTetePrix = AMot.FormeEntouree;
            }
            break;
        case kRoleMontant: PrendreSiLibre(Colonnes.Montant, AColonne); break;
        case kRoleTva: PrendreSiLibre(Colonnes.Tva, AColonne); break;
        case kRoleReference: PrendreSiLibre(Colonnes.Reference, AColonne); break;
        default: break;  // a position column is never placed
        }
    }
};

// The column the header gave to a reference ("Code", "Code TVA", "Réf. TVA") is the VAT column when every value under
// it, on the rows that carry an amount, is a usual rate: a rate is a rate whatever its heading, and a code that names a
// rate in a legend stays a reference.
void TauxParLeContenu(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes) {
    if (AColonnes.Tva != 0 || AColonnes.Reference == 0 || AColonnes.Montant == 0) return;
    const int c = AColonnes.Reference;
    int taux = 0;
    for (const int r : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        if (std::any_of(cellules.cbegin(), cellules.cend(), EstLibelleDeFin)) break;
        double m = 0;
        if (!NombreDeLaCase(AFeuille, r, AColonnes.Montant, m)) continue;
        const TkCellule cellule = AFeuille.Cellule(r, c);
        if (cellule.Vide()) continue;
        double t = 0;
        if (!TauxDeLaCase(AFeuille, r, c, t) || !EstTauxUsuel(t)) return;
        ++taux;
    }
    if (taux == 0) return;
    AColonnes.Tva = c;
    AColonnes.Reference = 0;
}

TkCandidat Candidat(int APremiereLigne, int ALigne) {
    TkCandidat k;
    k.Colonnes.LigneEnTete = ALigne;
    k.Colonnes.PremiereLigneEnTete = APremiereLigne;
    return k;
}

void EssayerUneLigne(TkRecherche& ARecherche, int ALigne, TkCandidat& ACandidat) {
    const TkFeuille& f = ARecherche.F;
    for (const int c : f.ColonnesPlacees(ALigne))
        if (c <= f.NbColonnes && f.Visible(ALigne, c)) ACandidat.Prendre(c, ARecherche.Mot(f.Texte(ALigne, c)));
}

// A two-row header over ALigne - 1 and ALigne. Only the columns placed in one
// of the rows, or spanned by a merged area whose top row is the upper one, can
// have a header text; within a run of columns that are placed in neither row
// and lie under the same merged areas, every column has the same text, and
// taking the run's first and last visible columns gives what taking each would.
void EssayerDeuxLignes(TkRecherche& ARecherche, int ALigne, TkCandidat& ACandidat) {
    const TkFeuille& f = ARecherche.F;
    const int haute = ALigne - 1;
    const QList<int>& placeesBas = f.ColonnesPlacees(ALigne);
    const QList<int>& placeesHaut = f.ColonnesPlacees(haute);
    const QList<TkPlage>& fusions = ARecherche.FusionsDe(haute);

    std::vector<int> placees;
    placees.reserve(placeesBas.size() + placeesHaut.size());
    std::merge(placeesBas.cbegin(), placeesBas.cend(), placeesHaut.cbegin(), placeesHaut.cend(),
               std::back_inserter(placees));
    placees.erase(std::unique(placees.begin(), placees.end()), placees.end());

    const auto prendrePlacee = [&](int AColonne) {
        if (AColonne <= f.NbColonnes && f.Visible(ALigne, AColonne))
            ACandidat.Prendre(AColonne, ARecherche.Mot(TexteDEnTeteParmi(f, fusions, haute, ALigne, AColonne)));
    };
    if (fusions.isEmpty()) {
        for (const int c : placees) prendrePlacee(c);
        return;
    }

    const int limite = f.NbColonnes + 1;
    std::vector<int> bornes;
    bornes.reserve(2 * (placees.size() + fusions.size()));
    for (const int c : placees) {
        bornes.push_back(std::clamp(c, 1, limite));
        bornes.push_back(std::clamp(c + 1, 1, limite));
    }
    for (const TkPlage& p : fusions) {
        if (p.Gauche > p.Droite) continue;
        bornes.push_back(std::clamp(p.Gauche, 1, limite));
        bornes.push_back(p.Droite >= limite ? limite : std::clamp(p.Droite + 1, 1, limite));
    }
    std::sort(bornes.begin(), bornes.end());
    bornes.erase(std::unique(bornes.begin(), bornes.end()), bornes.end());

    for (size_t i = 0; i + 1 < bornes.size(); ++i) {
        const int debut = bornes[i], fin = bornes[i + 1] - 1;
        if (std::binary_search(placees.cbegin(), placees.cend(), debut)) {
            prendrePlacee(debut);
            continue;
        }
        const TkPlage* derniere = nullptr;
        for (const TkPlage& p : fusions)
            if (p.Gauche <= debut && debut <= p.Droite) derniere = &p;
        if (derniere == nullptr) continue;
        const QString texte = f.Texte(derniere->Haut, derniere->Gauche);
        if (texte.isEmpty()) continue;
        const TkRecherche::TkMot& mot = ARecherche.Mot(texte);
        int premiere = 0, dernierc = 0;
        if (mot.Role == kRoleAucun || !ARecherche.ColonnesPossibles(debut, fin, premiere, dernierc)) continue;
        if (!f.Visible(ALigne, premiere)) continue;  // the row itself is hidden or out of the print area
        ACandidat.Prendre(premiere, mot);
        if (dernierc != premiere) ACandidat.Prendre(dernierc, mot);
    }
}

// The row sample of AffinerColonnes: the numbers of columns 1 to 24.
struct TRangee {
    std::array<bool, kColonnesTrio + 1> A{};
    std::array<double, kColonnesTrio + 1> V{};
    // Per column, the discount's percent (0 when none is read) and the base of a price (1 when none).
    std::array<double, kColonnesTrio + 1> R{};
    std::array<double, kColonnesTrio + 1> B{};
    // Per column, whether the number is written with the currency ("9,20 €", "12,50 EUR").
    std::array<bool, kColonnesTrio + 1> M{};
};

// Whether a figure's text carries the currency: a price or an amount may, a count never does.
bool PorteLaMonnaie(const QString& ATexte) {
    if (ATexte.contains(u'€')) return true;
    const QString e = Entoure(NormaliserPourComparer(ATexte));
    return ContientMot(e, u"eur") || ContientMot(e, u"euro") || ContientMot(e, u"euros");
}

using TMarques = std::array<bool, kColonnesTrio + 1>;

// One row's figures for the trio search, in its first AColonnes columns: each number (a quantity written with its unit,
// "20 Unit(s)", is one as a number is), each discount's rate and each price's base. ABases marks the columns that show a
// base, APourcents (when given) those that show a percent; ANombres counts the figures.
TRangee FiguresDeLaRangee(const TkFeuille& AFeuille, int ALigne, int AColonnes, TMarques* APourcents, TMarques& ABases, int& ANombres) {
    TRangee g;
    g.B.fill(1);
    ANombres = 0;
    for (const int c : AFeuille.ColonnesPlacees(ALigne)) {
        if (c > AColonnes) break;
        if (!AFeuille.Visible(ALigne, c)) continue;
        const TkCellule cellule = AFeuille.Cellule(ALigne, c);
        double v = 0;
        QString unite;
        if (QuantiteDeLaCellule(cellule, v, unite)) {
            g.A[c] = true;
            g.V[c] = v;
            g.M[c] = PorteLaMonnaie(cellule.Texte);
            ++ANombres;
        }
        const bool remise = RemiseDeLaCellule(cellule, g.R[c]);
        if (cellule.EstNombre) continue;
        if (APourcents && remise && cellule.Texte.contains(u'%')) (*APourcents)[c] = true;
        if (!cellule.EstDate && BaseDeLaCellule(cellule, g.B[c])) ABases[c] = true;
    }
    return g;
}

// The columns that may carry a discount (ARemise, and ASeconde taken after it in cascade) or a price's base (ABase)
// beside a trio: 0 for none.
struct TFacteurs {
    int Remise = 0, Base = 0, Seconde = 0;
    double Facteur(const TRangee& AG) const {
        double f = 1;
        if (Remise != 0) f *= 1 - AG.R[Remise] / 100;
        if (Seconde != 0) f *= 1 - AG.R[Seconde] / 100;
        if (Base != 0) f /= AG.B[Base];
        return f;
    }
    bool Contient(int AColonne) const {
        return AColonne != 0 && (AColonne == Remise || AColonne == Base || AColonne == Seconde);
    }
};

bool EstEntier(double AValeur) { return AValeur == std::trunc(AValeur); }

// Whether the row holds the three numbers and A x B (by its factors) makes C, within a cent or a rounding of C.
bool TrioAccorde(const TRangee& AG, int AA, int AB, int AC, const TFacteurs& AF) {
    const double montant = AG.V[AC];
    return AG.A[AA] && AG.A[AB] && AG.A[AC] && montant != 0 &&
           std::fabs(AG.V[AA] * AG.V[AB] * AF.Facteur(AG) - montant) <= 0.0005 * std::fabs(montant) + 0.011;
}

struct TTrio {
    int A = 0, B = 0, C = 0;
    TFacteurs F;
};

// The trio of three distinct candidate columns, under one of the factors, that ANoter rates above AMieux and highest;
// A is 0 when none does.
template <typename TNoter>
TTrio MeilleurTrio(const std::vector<int>& ACandidates, const std::vector<TFacteurs>& AFacteurs, int AMieux, TNoter ANoter) {
    TTrio meilleur;
    for (const TFacteurs& f : AFacteurs)
        for (const int a : ACandidates)
            for (const int b : ACandidates) {
                if (b == a) continue;
                for (const int c : ACandidates) {
                    if (c == a || c == b) continue;
                    const int note = ANoter(a, b, c, f);
                    if (note > AMieux) {
                        AMieux = note;
                        meilleur = {a, b, c, f};
                    }
                }
            }
    return meilleur;
}

// AT rows with the three numbers, AM of them where A x B = C, AU of those where neither factor is 1 (a factor
// of 1 proves nothing of which is which), AE the balance of those where only A is whole against those
// where only B is (a quantity is mostly a whole number, a price mostly not), and AJ those where A x B makes C to the
// cent, as a line's own check asks: a gross price less its discount only comes near the amount that the net price
// printed beside it makes.
void CompterTrio(const QList<TRangee>& ARangees, int AA, int AB, int AC, const TFacteurs& AF, int& AT, int& AM, int& AU,
                 int& AE, int& AJ) {
    AT = AM = AU = AE = AJ = 0;
    for (const TRangee& g : ARangees) {
        if (!g.A[AA] || !g.A[AB] || !g.A[AC]) continue;
        // A free line (no amount, a factor of nought) agrees with any trio: it tells nothing.
        if (g.V[AC] == 0 && g.V[AA] * g.V[AB] == 0) continue;
        ++AT;
        if (!TrioAccorde(g, AA, AB, AC, AF)) continue;
        ++AM;
        if (std::fabs(g.V[AA] * g.V[AB] * AF.Facteur(g) - g.V[AC]) < 0.005) ++AJ;
        if (g.V[AA] != 1 && g.V[AB] != 1) ++AU;
        const bool aEntier = EstEntier(g.V[AA]), bEntier = EstEntier(g.V[AB]);
        if (aEntier && !bEntier) ++AE;
        else if (bEntier && !aEntier) --AE;
    }
}

struct TkEnTetesTrio {
    std::array<QString, kColonnesTrio + 1> Formes;  // framed by spaces
    std::array<quint8, kColonnesTrio + 1> Roles{};
    // Whether the heading names the price, or the quantity, and holds none of the other's words: set with the roles.
    std::array<bool, kColonnesTrio + 1> PrixSeul{}, QuantiteSeule{};
    void Poser(int AColonne, const QString& AForme) {
        Formes[AColonne] = Entoure(AForme);
        Roles[AColonne] = RoleDeLaForme(AForme);
        const auto aucun = [&](TkMots AAutres) {
            return std::none_of(AAutres.begin(), AAutres.end(), [&](QStringView AMot) { return ContientMot(Formes[AColonne], AMot); });
        };
        PrixSeul[AColonne] = Roles[AColonne] == kRolePrixUnitaire && aucun(MotsQuantite);
        QuantiteSeule[AColonne] = Roles[AColonne] == kRoleQuantite && aucun(MotsPrixUnitaire);
    }
};

bool RoleHorsMontant(quint8 ARole) {
    return ARole == kRoleQuantite || ARole == kRoleTva || ARole == kRoleReference || ARole == kRolePosition;
}

int NoterTrio(const QList<TRangee>& ARangees, const TkEnTetesTrio& AEnTetes, int AA, int AB, int AC, const TFacteurs& AF = {}) {
    if (AF.Contient(AA) || AF.Contient(AB) || AF.Contient(AC)) return 0;
    int t = 0, m = 0, u = 0, e = 0, j = 0;
    CompterTrio(ARangees, AA, AB, AC, AF, t, m, u, e, j);
    if (m == 0 || 10 * m < 6 * t) return 0;
    // A count is never written with the currency: where the product agrees and only one factor carries it, that
    // factor is the price. The product being the same both ways, only this and the headings tell them apart, and a
    // heading may be cut or set askew where the figures' own form is not.
    int monnaieA = 0, monnaieB = 0;
    for (const TRangee& g : ARangees)
        if (g.M[AA] != g.M[AB] && TrioAccorde(g, AA, AB, AC, AF)) ++(g.M[AA] ? monnaieA : monnaieB);
    if (monnaieA > monnaieB) return 0;
    // Whole numbers never gainsay the headings: a column named the price ("Taux horaire HT" over 65,00) is the price
    // beside hours of 4,5 and 20,5. A heading that holds the other's words too (two rows of headings set askew,
    // "Prix unitaire" over "Qté.") names neither.
    const int prix = int(AEnTetes.PrixSeul[AB]) - int(AEnTetes.PrixSeul[AA]);
    const int quantite = int(AEnTetes.QuantiteSeule[AA]) - int(AEnTetes.QuantiteSeule[AB]);
    if ((prix + quantite > 0 && e < 0) || (prix + quantite < 0 && e > 0)) e = 0;
    int note = 10 * m + 6 * u + 6 * e + 6 * j;
    // A discount's column named so, or standing between the price and the amount, is the usual way.
    if (AF.Remise != 0 && (NommeUneRemise(AEnTetes.Formes[AF.Remise].trimmed()) || (AB < AF.Remise && AF.Remise < AC)) &&
        std::any_of(ARangees.cbegin(), ARangees.cend(), [&](const TRangee& g) { return g.R[AF.Remise] != 0; }))
        note += 2;

    switch (AEnTetes.Roles[AA]) {
    case kRoleQuantite: note += 6; break;
    case kRoleUnite: note += 3; break;
    case kRolePrixUnitaire:
    case kRoleMontant: note -= 6; break;
    case kRoleTva:
    case kRoleReference:
    case kRolePosition: note -= 8; break;
    default: break;
    }

    const quint8 roleB = AEnTetes.Roles[AB];
    const QString& formeB = AEnTetes.Formes[AB];
    if (RoleHorsMontant(roleB)) {
        note -= 8;
    } else if (roleB == kRolePrixUnitaire) {
        note += 6;
        if (ContientMot(formeB, u"net") || ContientMot(formeB, u"remise") || ContientMot(formeB, u"remis")) note += 2;
        if (ContientMot(formeB, u"brut")) note -= 2;
    } else if (roleB == kRoleMontant) {
        note -= 4;
    }

    const quint8 roleC = AEnTetes.Roles[AC];
    const QString& formeC = AEnTetes.Formes[AC];
    if (RoleHorsMontant(roleC)) {
        note -= 8;
    } else if (roleC == kRolePrixUnitaire) {
        note -= 4;
    } else if (roleC == kRoleMontant) {
        note += 6;
        if (ContientMot(formeC, u"ht") || ContientMot(formeC, u"hors") || ContientMot(formeC, u"net")) note += 2;
        if (ContientMot(formeC, u"ttc")) note -= 6;
    }

    if (AA < AB && AB < AC) note += 2;
    else if (AB < AA && AA < AC) note += 1;
    return std::max(note, 1);
}
}  // namespace

quint8 RoleDEnTete(const QString& ATexte) { return RoleDeLaForme(NormaliserPourComparer(ATexte)); }

bool EstLibelleEnTete(const QString& ATexte) { return RoleDEnTete(ATexte) != kRoleAucun; }
bool NommeUneRemiseEnTete(const QString& ATexte) { return NommeUneRemise(NormaliserPourComparer(ATexte)); }

int SorteDeColonne(const QString& ATexte) {
    switch (RoleDEnTete(ATexte)) {
    // A code or a reference is often all figures (an article's number, a VAT code): only a designation is words.
    case kRoleDesignation: return 1;
    case kRoleQuantite:
    case kRolePrixUnitaire:
    case kRoleMontant: return 2;
    default: return 0;
    }
}

bool EstMotDeDesignation(const QString& ATexte) {
    return CommenceParUnDe(NormaliserPourComparer(ATexte), MotsDeDesignationForts);
}

namespace {
// Under a heading that names the price and the amount but neither the count nor the designation ("Passagers",
// "Sortie"), the count is the column whose figure times the price makes the amount on every row under it that holds
// the three, up to the totals: one row at least, a count other than 1 on one of them.
int QuantiteParLeCalcul(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes) {
    const int n = std::min(AFeuille.NbColonnes, kColonnesTrio);
    const int prix = AColonnes.PrixUnitaire, montant = AColonnes.Montant;
    if (prix == 0 || montant == 0 || prix > n || montant > n) return 0;
    std::array<int, kColonnesTrio + 1> accords{}, desaccords{};
    TMarques autreQueUn{}, bases{};
    int vues = 0;
    for (const int ligne : LignesPlaceesDes(AFeuille, AColonnes.LigneEnTete + 1)) {
        if (++vues > kLignesTextes) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(ligne);
        if (std::any_of(cellules.cbegin(), cellules.cend(), EstLibelleDeFin)) break;
        int nombres = 0;
        const TRangee g = FiguresDeLaRangee(AFeuille, ligne, n, nullptr, bases, nombres);
        if (!g.A[size_t(prix)] || !g.A[size_t(montant)] || g.V[size_t(montant)] == 0) continue;
        for (int c = 1; c <= n; ++c) {
            if (c == prix || c == montant || !g.A[size_t(c)]) continue;
            if (!TrioAccorde(g, c, prix, montant, TFacteurs{})) {
                ++desaccords[size_t(c)];
                continue;
            }
            ++accords[size_t(c)];
            if (g.V[size_t(c)] != 1) autreQueUn[size_t(c)] = true;
        }
    }
    for (int c = 1; c <= n; ++c)
        if (accords[size_t(c)] > 0 && desaccords[size_t(c)] == 0 && autreQueUn[size_t(c)]) return c;
    return 0;
}
}  // namespace

QString TexteDEnTete(const TkFeuille& AFeuille, int ALigneHaute, int ALigne, int AColonne) {
    return TexteDEnTeteParmi(AFeuille, AFeuille.Fusions, ALigneHaute, ALigne, AColonne);
}

TkColonnesLignes ChercherEnTete(const TkFeuille& AFeuille) {
    TkRecherche recherche(AFeuille);

    // Only rows that hold a cell, or lie under one or under a merged area, can
    // carry a header; the others have empty header texts everywhere.
    const QList<int> placees = AFeuille.LignesPlacees();
    std::vector<int> lignes;
    lignes.reserve(2 * placees.size());
    for (const int l : placees) {
        lignes.push_back(l);
        if (l < AFeuille.NbLignes) lignes.push_back(l + 1);
    }
    for (const int haut : recherche.LignesHautesDesFusions())
        if (haut >= 1 && haut < AFeuille.NbLignes) lignes.push_back(haut + 1);
    std::sort(lignes.begin(), lignes.end());
    lignes.erase(std::unique(lignes.begin(), lignes.end()), lignes.end());

    TkColonnesLignes meilleur;
    int meilleureNote = 0;
    const auto juger = [&](const TkCandidat& ACandidat) {
        int note = ACandidat.Note();
        if (note > meilleureNote && ACandidat.Acceptable()) {
            meilleureNote = note;
            meilleur = ACandidat.Colonnes;
        } else if (note + 2 > meilleureNote && ACandidat.A(kRoleMontant) && ACandidat.A(kRolePrixUnitaire) &&
                   !ACandidat.Acceptable()) {
            // The price and the amount named, the count told by the figures under them.
            TkColonnesLignes colonnes = ACandidat.Colonnes;
            if ((colonnes.Quantite = QuantiteParLeCalcul(AFeuille, colonnes)) != 0) {
                meilleureNote = note + 2;
                meilleur = colonnes;
            }
        }
    };
    for (const int r : lignes) {
        if (r < 1 || r > AFeuille.NbLignes) continue;
        TkCandidat uneLigne = Candidat(r, r);
        EssayerUneLigne(recherche, r, uneLigne);
        juger(uneLigne);
        if (r > 1) {
            TkCandidat deuxLignes = Candidat(r - 1, r);
            EssayerDeuxLignes(recherche, r, deuxLignes);
            juger(deuxLignes);
        }
    }

    if (meilleur.LigneEnTete != 0) {
        // The heading read whole: its words wrapped onto the rows under it name the columns with it.
        if (const int derniere = DerniereRangeeDEnTete(AFeuille, meilleur); derniere != meilleur.LigneEnTete) {
            // Each column's role from its whole heading ("Montant" over "TVA" is the VAT's amount, never the line's).
            TkCandidat entier = Candidat(meilleur.PremiereLigneEnTete, derniere);
            std::vector<int> colonnes;
            for (int l = meilleur.PremiereLigneEnTete; l <= derniere; ++l)
                for (const int c : AFeuille.ColonnesPlacees(l)) colonnes.push_back(c);
            std::sort(colonnes.begin(), colonnes.end());
            colonnes.erase(std::unique(colonnes.begin(), colonnes.end()), colonnes.end());
            for (const int c : colonnes)
                if (c <= AFeuille.NbColonnes && AFeuille.Visible(derniere, c))
                    entier.Prendre(c, recherche.Mot(TexteDEnTete(AFeuille, meilleur.PremiereLigneEnTete, derniere, c)));
            if (entier.Acceptable()) meilleur = entier.Colonnes;
            else meilleur.LigneEnTete = derniere;
        }
        if (meilleur.Designation == 0)
            meilleur.Designation = ColonneDesTextes(AFeuille, meilleur.LigneEnTete,
                                                    {meilleur.Quantite, meilleur.Unite, meilleur.PrixUnitaire,
                                                     meilleur.Montant, meilleur.Tva, meilleur.Reference});
        AffinerColonnes(AFeuille, meilleur);
        TauxParLeContenu(AFeuille, meilleur);
        // A rate column whose heading, over its rows and the row above them, names a discount ("Remise" over "%") gives
        // way to the next column a heading names as the VAT's, else to none.
        const auto remise = [&](int AColonne) {
            const int haut = std::max(1, meilleur.PremiereLigneEnTete - 1);
            QString texte;
            for (int l = haut; l <= meilleur.LigneEnTete; ++l) texte += u' ' + AFeuille.Texte(l, AColonne);
            return NommeUneRemise(NormaliserPourComparer(texte));
        };
        if (meilleur.Tva != 0 && remise(meilleur.Tva)) {
            const int avant = meilleur.Tva;
            meilleur.Tva = 0;
            for (const int c : AFeuille.ColonnesPlacees(meilleur.LigneEnTete))
                if (c != avant && c != meilleur.Montant && c != meilleur.PrixUnitaire && c != meilleur.Quantite && !remise(c) &&
                    RoleDEnTete(TexteDEnTete(AFeuille, meilleur.PremiereLigneEnTete, meilleur.LigneEnTete, c)) == kRoleTva) {
                    meilleur.Tva = c;
                    break;
                }
        }
    }
    return meilleur;
}

namespace {
// A bare total's word ("Total", "Net", "Solde") with its sum after it in its cell or right of it on its row: the table's
// end, under a heading "Total" of the amounts as well.
bool EstTotalNuAvecSaSomme(const TkFeuille& AFeuille, const TkCellule& ACellule) {
    static constexpr QStringView kMots[] = {u"total", u"totaux", u"net", u"solde", u"somme", u"sous total"};
    const QString forme = NormaliserPourComparer(ACellule.Texte);
    const qsizetype chiffre = std::find_if(forme.cbegin(), forme.cend(), [](QChar ACar) { return EstChiffre(ACar); }) - forme.cbegin();
    if (std::find(std::begin(kMots), std::end(kMots), Rogner(forme.left(chiffre))) == std::end(kMots)) return false;
    if (chiffre < forme.size()) return true;
    for (const int c : AFeuille.ColonnesPlacees(ACellule.Ligne))
        if (c > ACellule.Colonne && AFeuille.Cellule(ACellule.Ligne, c).EstNombre) return true;
    return false;
}
}  // namespace

int ColonneDesTextes(const TkFeuille& AFeuille, int ALigneEnTete, const QList<int>& AExclues) {
    const qint64 fin = std::min<qint64>(AFeuille.NbLignes, qint64(ALigneEnTete) + kLignesTextes);
    struct TComptes {
        int Rangees = 0;
        qint64 Lettres = 0;
    };
    QHash<int, TComptes> comptes;
    for (qint64 l = qint64(ALigneEnTete) + 1; l <= fin; ++l) {
        const int r = static_cast<int>(l);
        if (r < 1) continue;
        QList<std::pair<int, int>> textes;  // column, length
        bool fin = false;
        for (const int c : AFeuille.ColonnesPlacees(r)) {
            if (!AFeuille.Visible(r, c)) continue;
            const TkCellule cellule = AFeuille.Cellule(r, c);
            if (cellule.Vide() || cellule.EstNombre || cellule.EstDate) continue;
            // The table ends at its totals, whichever column holds their label ("Total 192,50" under the quantities):
            // the texts under it are no line's.
            if (EstLibelleDeFin(cellule) || EstTotalNuAvecSaSomme(AFeuille, cellule)) {
                fin = true;
                break;
            }
            // Only a designation is words: a date or a code written as text is not one.
            if (!AExclues.contains(c) && Rogner(cellule.Texte).size() >= 6 && ContientUneLettre(cellule.Texte))
                textes.append({c, int(std::min<qsizetype>(Rogner(cellule.Texte).size(), 1000))});
        }
        if (fin) break;
        for (const auto& [c, longueur] : textes) {
            ++comptes[c].Rangees;
            comptes[c].Lettres += longueur;
        }
    }
    // A line's words stand left of its figures: a column of texts right of every figure's column holds remarks
    // ("Bon d'intervention n° …" beside the rate), taken only where no column left of them holds a text. Of the columns
    // of texts on nearly as many rows as the fullest (a line whose words span both columns leaves one a row short), the
    // designation is the one that says more: the object a line works on ("Fauteuil Louis XV") or its place stands
    // beside the words of the work done.
    const int figures = AExclues.isEmpty() ? 0 : *std::max_element(AExclues.cbegin(), AExclues.cend());
    const bool aGauche = std::any_of(comptes.keyBegin(), comptes.keyEnd(), [&](int AColonne) { return AColonne < figures; });
    int rangees = 0;
    for (auto it = comptes.cbegin(); it != comptes.cend(); ++it)
        if ((it.key() < figures) == aGauche) rangees = std::max(rangees, it.value().Rangees);
    int colonne = 0;
    TComptes meilleur;
    for (auto it = comptes.cbegin(); it != comptes.cend(); ++it) {
        const TComptes& n = it.value();
        if ((it.key() < figures) != aGauche || n.Rangees * 4 < rangees * 3) continue;
        if (colonne == 0 || n.Lettres > meilleur.Lettres || (n.Lettres == meilleur.Lettres && it.key() < colonne)) {
            meilleur = n;
            colonne = it.key();
        }
    }
    return colonne;
}

namespace {
// Without a trio that the arithmetic confirms, the amount's column that no heading names ("Valeur", "Net"): the
// rightmost column right of the price's (else of the designation's) that holds a number on every row where the price's
// column holds one, under no heading of another role, and not a column of VAT rates. The lines' sum against the
// document's total then confirms it, or flags them.
void MontantSansTrio(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes, const TkEnTetesTrio& AEnTetes, int AN) {
    if (AColonnes.Montant != 0 || (AColonnes.PrixUnitaire == 0 && AColonnes.Designation == 0)) return;
    const int gauche = std::max({AColonnes.PrixUnitaire, AColonnes.Designation, AColonnes.Quantite});
    if (gauche >= AN) return;
    std::array<int, kColonnesTrio + 1> nombres{}, taux{};
    int rangees = 0;
    for (const int r : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        if (rangees >= kRangeesTrio) break;
        const QList<int>& colonnes = AFeuille.ColonnesPlacees(r);
        if (std::any_of(colonnes.cbegin(), colonnes.cend(), [&](int c) { return EstLibelleDeFin(AFeuille.Cellule(r, c)); })) break;
        double v = 0;
        if (AColonnes.PrixUnitaire != 0 ? !NombreDeLaCase(AFeuille, r, AColonnes.PrixUnitaire, v)
                                        : Rogner(AFeuille.Texte(r, AColonnes.Designation)).isEmpty())
            continue;
        ++rangees;
        for (const int c : colonnes) {
            if (c <= gauche) continue;
            if (c > AN) break;
            if (!NombreDeLaCase(AFeuille, r, c, v)) continue;
            ++nombres[c];
            if (EstTauxUsuel(v) || (v > 0 && v < 1 && EstTauxUsuel(v * 100))) ++taux[c];
        }
    }
    if (rangees == 0) return;
    for (int c = AN; c > gauche; --c) {
        const quint8 role = AEnTetes.Roles[c];
        if (nombres[c] < rangees || taux[c] == nombres[c] || c == AColonnes.Tva || c == AColonnes.Unite || c == AColonnes.Reference ||
            (role != kRoleAucun && role != kRoleMontant && role != kRolePrixUnitaire))
            continue;
        AColonnes.Montant = c;
        return;
    }
}
}  // namespace

void AffinerColonnes(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes) {
    if (AColonnes.LigneEnTete == 0) return;
    const int n = std::min(AFeuille.NbColonnes, kColonnesTrio);

    TkEnTetesTrio enTetes;
    for (int c = 1; c <= n; ++c) {
        const QString forme =
            NormaliserPourComparer(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, c));
        enTetes.Poser(c, forme);
    }

    QList<TRangee> rangees;
    // The columns that show a percent or a price's base on some row.
    std::array<bool, kColonnesTrio + 1> pourcents{}, bases{};
    for (const int r : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        if (rangees.size() >= kRangeesTrio) break;
        const QList<int>& colonnes = AFeuille.ColonnesPlacees(r);
        if (std::any_of(colonnes.cbegin(), colonnes.cend(),
                        [&](int AColonne) { return EstLibelleDeFin(AFeuille.Cellule(r, AColonne)); }))
            break;
        int nombres = 0;
        const TRangee g = FiguresDeLaRangee(AFeuille, r, n, &pourcents, bases, nombres);
        if (nombres >= 3) rangees.append(g);
    }
    if (rangees.isEmpty()) {
        MontantSansTrio(AFeuille, AColonnes, enTetes, n);
        return;
    }

    std::vector<int> candidates;
    for (int c = 1; c <= n; ++c)
        if (std::any_of(rangees.cbegin(), rangees.cend(), [c](const TRangee& g) { return g.A[c]; }))
            candidates.push_back(c);

    // The discount's columns: a percent on some row, or a heading that names a discount, with no number of 100 or
    // more; the base's columns: a base on some row. A few of each at most, so that the search stays bounded.
    std::vector<TFacteurs> facteurs{TFacteurs{}};
    std::vector<int> remises{0}, basesPossibles{0};
    for (int c = 1; c <= n && remises.size() < 3; ++c) {
        // A rate of VAT is no discount.
        if (c == AColonnes.Tva || enTetes.Roles[c] == kRoleTva || (!pourcents[c] && !NommeUneRemise(enTetes.Formes[c].trimmed())))
            continue;
        if (std::all_of(rangees.cbegin(), rangees.cend(), [c](const TRangee& g) { return !g.A[c] || std::fabs(g.V[c]) < 100; }))
            remises.push_back(c);
    }
    for (int c = 1; c <= n && basesPossibles.size() < 3; ++c)
        if (bases[c]) basesPossibles.push_back(c);
    for (const int r : remises)
        for (const int b : basesPossibles)
            if (r != 0 || b != 0) facteurs.push_back(TFacteurs{r, b});
    // Two discounts in cascade ("1re rem.", "2e rem."): the second is taken off what the first leaves.
    if (remises.size() == 3) facteurs.push_back(TFacteurs{remises[1], 0, remises[2]});

    const int q = AColonnes.Quantite, p = AColonnes.PrixUnitaire, m = AColonnes.Montant;
    int meilleureNote = 0;
    if (q > 0 && p > 0 && m > 0 && q <= n && p <= n && m <= n) meilleureNote = NoterTrio(rangees, enTetes, q, p, m);

    const TTrio trio = MeilleurTrio(candidates, facteurs, meilleureNote, [&](int a, int b, int c, const TFacteurs& f) {
        return NoterTrio(rangees, enTetes, a, b, c, f);
    });
    const int trioA = trio.A, trioB = trio.B, trioC = trio.C;
    const TFacteurs retenus = trio.F;
    if (trioA == 0) {
        MontantSansTrio(AFeuille, AColonnes, enTetes, n);
        return;
    }

    AColonnes.Quantite = trioA;
    AColonnes.PrixUnitaire = trioB;
    AColonnes.Montant = trioC;
    AColonnes.Remise = retenus.Remise;
    AColonnes.SecondeRemise = retenus.Seconde;
    AColonnes.BasePrix = retenus.Base;
    const auto dansLeTrio = [&](int AColonne) {
        return AColonne == trioA || AColonne == trioB || AColonne == trioC || retenus.Contient(AColonne);
    };
    if (dansLeTrio(AColonnes.Unite)) AColonnes.Unite = 0;
    if (dansLeTrio(AColonnes.Tva)) AColonnes.Tva = 0;
    if (dansLeTrio(AColonnes.Reference)) AColonnes.Reference = 0;
    if (dansLeTrio(AColonnes.Designation))
        AColonnes.Designation = ColonneDesTextes(AFeuille, AColonnes.LigneEnTete,
                                                 {trioA, trioB, trioC, AColonnes.Unite, AColonnes.Tva,
                                                  AColonnes.Reference, retenus.Remise, retenus.Base, retenus.Seconde});
}

TkColonnesLignes ChercherTableauParLeCalcul(const TkFeuille& AFeuille) {
    // The rows looked at, from the top: an invoice's table starts within its first page or two.
    constexpr int kRangeesVues = 2000;
    const int n = std::min(AFeuille.NbColonnes, kColonnesTrio);
    TkColonnesLignes r;
    if (n < 3) return r;
    QList<TRangee> rangees;
    QList<int> numeros;  // the sheet's row of each sample row
    std::array<bool, kColonnesTrio + 1> bases{};
    int vues = 0;
    for (const int ligne : AFeuille.LignesPlacees()) {
        if (++vues > kRangeesVues || rangees.size() >= kRangeesTrio || ligne > AFeuille.NbLignes) break;
        int nombres = 0;
        const TRangee g = FiguresDeLaRangee(AFeuille, ligne, n, nullptr, bases, nombres);
        if (nombres < 3) continue;
        rangees.append(g);
        numeros.append(ligne);
    }
    if (rangees.size() < 2) return r;

    // A column of VAT rates as fractions (0,2 shown as "20 %") is none of the trio's: base x rate = VAT is no line.
    const auto colonneDeTaux = [&](int AColonne) {
        return std::all_of(rangees.cbegin(), rangees.cend(), [&](const TRangee& g) {
            return !g.A[AColonne] || (g.V[AColonne] > 0 && g.V[AColonne] < 1 && EstTauxUsuel(g.V[AColonne] * 100));
        });
    };
    std::vector<int> candidates;
    for (int c = 1; c <= n; ++c)
        if (std::count_if(rangees.cbegin(), rangees.cend(), [c](const TRangee& g) { return g.A[c]; }) >= 2 && !colonneDeTaux(c))
            candidates.push_back(c);
    std::vector<TFacteurs> facteurs{TFacteurs{}};
    for (int c = 1; c <= n && facteurs.size() < 3; ++c)
        if (bases[c]) facteurs.push_back(TFacteurs{0, c});
    TkEnTetesTrio sansNom;
    const TTrio trio = MeilleurTrio(candidates, facteurs, 0, [&](int a, int b, int c, const TFacteurs& f) {
        int t = 0, m = 0, u = 0, e = 0, j = 0;
        CompterTrio(rangees, a, b, c, f, t, m, u, e, j);
        // Two rows at least whose figures agree, neither factor 1 on one of them at least, on most of the rows that
        // hold the three numbers.
        if (m < 2 || u == 0 || 10 * m < 6 * t) return 0;
        return NoterTrio(rangees, sansNom, a, b, c, f);
    });
    const int trioA = trio.A, trioB = trio.B, trioC = trio.C;
    const TFacteurs retenus = trio.F;
    if (trioA == 0) return r;
    // The run starts at the first sample row whose figures agree; the row above it is the table's header.
    int premiere = 0;
    for (qsizetype i = 0; i < rangees.size() && premiere == 0; ++i)
        if (TrioAccorde(rangees[i], trioA, trioB, trioC, retenus)) premiere = numeros[i];
    if (premiere <= 1) return r;
    r.LigneEnTete = r.PremiereLigneEnTete = premiere - 1;
    r.Quantite = trioA;
    r.PrixUnitaire = trioB;
    r.Montant = trioC;
    r.BasePrix = retenus.Base;
    // A column of usual VAT rates on every row of the trio is the VAT's.
    for (const int c : candidates) {
        if (c == trioA || c == trioB || c == trioC || retenus.Contient(c)) continue;
        int lignes = 0, taux = 0;
        for (const TRangee& g : rangees) {
            if (!g.A[trioC]) continue;
            ++lignes;
            const double v = g.V[c];
            if (g.A[c] && (EstTauxUsuel(v) || (v > 0 && v < 1 && EstTauxUsuel(v * 100)))) ++taux;
        }
        if (lignes > 0 && taux == lignes) {
            r.Tva = c;
            break;
        }
    }
    r.Designation = ColonneDesTextes(AFeuille, r.LigneEnTete, {trioA, trioB, trioC, r.Tva, r.BasePrix});
    return r;
}

QString SignatureDeLaFeuille(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, bool AAvecLeNom) {
    QString s = AAvecLeNom ? NormaliserPourComparer(AFeuille.Nom) : QString();
    const int ligne = AColonnes.LigneEnTete;
    if (ligne > 0) {
        // Only the merged areas whose top row is the upper header row can give an upper text.
        QList<TkPlage> fusions;
        for (const TkPlage& p : AFeuille.Fusions)
            if (p.Haut == AColonnes.PremiereLigneEnTete) fusions.append(p);
        const int n = std::min(AFeuille.NbColonnes, kColonnesMax);
        for (int c = 1; c <= n; ++c) {
            if (!AFeuille.Visible(ligne, c)) continue;
            s += u'|';
            s += NormaliserPourComparer(
                TexteDEnTeteParmi(AFeuille, fusions, AColonnes.PremiereLigneEnTete, ligne, c));
        }
    }
    if (!AAvecLeNom) {
        // The empty columns right of the header (a page's layout makes more or fewer of them) do not count.
        while (s.endsWith(u'|')) s.chop(1);
        if (s.isEmpty()) return QString();
    }
    return EmpreinteTexte(s).left(32);
}
