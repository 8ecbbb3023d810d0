#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {
// The widest lines table the arithmetic looks at, and its deepest sample.
constexpr int kColonnesTrio = 24;
constexpr int kRangeesTrio = 400;
// The rows under the header where ColonneDesTextes looks for the line texts.
constexpr int kLignesTextes = 60;
// A header word is short: a longer comparison form is no header.
constexpr int kLongueurEnTete = 40;

QString Entoure(const QString& AForme) { return u' ' + AForme + u' '; }

bool ContientMot(const QString& AFormeEntouree, QStringView AMot) {
    return AFormeEntouree.contains(u' ' + AMot.toString() + u' ');
}

quint8 RoleDeLaForme(const QString& AForme) {
    if (AForme.isEmpty() || AForme.size() > kLongueurEnTete) return kRoleAucun;
    if (CommenceParUnDe(AForme, MotsMontant) || EgalAUnDe(AForme, MotsMontantExacts)) return kRoleMontant;
    if (CommenceParUnDe(AForme, MotsPrixUnitaire) || AForme.contains(u"unitaire")) return kRolePrixUnitaire;
    if (CommenceParUnDe(AForme, MotsQuantite)) return kRoleQuantite;
    if (EgalAUnDe(AForme, MotsUniteExacts) || CommenceParUnDe(AForme, MotsUnite)) return kRoleUnite;
    if (CommenceParUnDe(AForme, MotsTva)) return kRoleTva;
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

QString TexteDEnTeteParmi(const TkFeuille& AFeuille, const QList<TkPlage>& AFusions, int ALigneHaute, int ALigne,
                          int AColonne) {
    const QString bas = AFeuille.Texte(ALigne, AColonne);
    if (ALigneHaute >= ALigne) return bas;
    return Assembler(TexteHaut(AFeuille, AFusions, ALigneHaute, AColonne), bas);
}

// The rows after ALigne that hold at least one placed cell, in increasing order.
QList<int> LignesPlaceesApres(const TkFeuille& AFeuille, int ALigne) {
    QList<int> lignes = AFeuille.LignesPlacees();
    lignes.erase(lignes.begin(), std::upper_bound(lignes.begin(), lignes.end(), ALigne));
    return lignes;
}

// The legal mentions written under a lines table: the exemption, the late-payment penalties and indemnity,
// the registration exemption. They end the table and are never lines.
constexpr QStringView DebutsDeMentionLegale[] = {
    u"tva non applicable", u"penalite",   u"penalites",          u"indemnite forfaitaire", u"en cas de retard",
    u"dispense d immatriculation",       u"aucun escompte",     u"pas d escompte",        u"escompte pour paiement anticipe",
    u"conformement a l article",         u"taux des penalites"};

bool EstMentionLegale(const QString& AForme) {
    return std::any_of(std::begin(DebutsDeMentionLegale), std::end(DebutsDeMentionLegale),
                       [&](QStringView ADebut) { return AForme.startsWith(ADebut); });
}

bool EstLibelleDeFin(const TkCellule& ACellule) {
    if (ACellule.EstNombre) return false;
    const QString forme = NormaliserPourComparer(ACellule.Texte);
    return EstLibelleTotalOuTva(forme) || EstMentionLegale(forme);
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

// The rates of VAT in use in France, past and present, mainland and overseas.
constexpr double kTauxUsuels[] = {0, 0.9, 1.05, 1.75, 2.1, 5.5, 7, 8.5, 10, 13, 19.6, 20};

bool EstTauxUsuel(double ATaux) {
    return std::any_of(std::begin(kTauxUsuels), std::end(kTauxUsuels), [&](double t) { return std::fabs(t - ATaux) < 1e-6; });
}

// A column headed by a code ("Code", "Code TVA") is the VAT column when every value under it, on the rows
// that carry an amount, is a usual rate: a code that names a rate in a legend stays a reference.
void TauxParLeContenu(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes) {
    if (AColonnes.Tva != 0 || AColonnes.Reference == 0 || AColonnes.Montant == 0) return;
    const int c = AColonnes.Reference;
    const QString forme =
        NormaliserPourComparer(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, c));
    if (!forme.startsWith(u"code")) return;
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
};

bool EstEntier(double AValeur) { return AValeur == std::trunc(AValeur); }

// AT rows with the three numbers, AM of them where A x B = C, AU of those where neither factor is 1 (a factor
// of 1 proves nothing of which is which), and AE the balance of those where only A is whole against those
// where only B is: a quantity is mostly a whole number, a price mostly not.
void CompterTrio(const QList<TRangee>& ARangees, int AA, int AB, int AC, int& AT, int& AM, int& AU, int& AE) {
    AT = AM = AU = AE = 0;
    for (const TRangee& g : ARangees) {
        if (!g.A[AA] || !g.A[AB] || !g.A[AC]) continue;
        ++AT;
        const double montant = g.V[AC];
        if (montant == 0 || std::fabs(g.V[AA] * g.V[AB] - montant) > 0.0005 * std::fabs(montant) + 0.011) continue;
        ++AM;
        if (g.V[AA] != 1 && g.V[AB] != 1) ++AU;
        const bool aEntier = EstEntier(g.V[AA]), bEntier = EstEntier(g.V[AB]);
        if (aEntier && !bEntier) ++AE;
        else if (bEntier && !aEntier) --AE;
    }
}

struct TkEnTetesTrio {
    std::array<QString, kColonnesTrio + 1> Formes;  // framed by spaces
    std::array<quint8, kColonnesTrio + 1> Roles{};
};

bool RoleHorsMontant(quint8 ARole) {
    return ARole == kRoleQuantite || ARole == kRoleTva || ARole == kRoleReference || ARole == kRolePosition;
}

int NoterTrio(const QList<TRangee>& ARangees, const TkEnTetesTrio& AEnTetes, int AA, int AB, int AC) {
    int t = 0, m = 0, u = 0, e = 0;
    CompterTrio(ARangees, AA, AB, AC, t, m, u, e);
    if (m == 0 || 10 * m < 6 * t) return 0;
    int note = 10 * m + 6 * u + 6 * e;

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

QString DesignationSurUneLigne(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    for (QChar c : ATexte) {
        if (c == u'\r' || c == u'\n') c = u' ';
        if (c == u' ' && r.endsWith(u' ')) continue;
        r += c;
    }
    return Rogner(r);
}

const QStringView kCategoriesTva[] = {u"S", u"E", u"Z", u"AE", u"K", u"G", u"O", u"L", u"M"};
}  // namespace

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
        if (!(t.Taux >= 0)) continue;
        if (!vu) {
            taux = t.Taux;
            vu = true;
        } else if (std::fabs(t.Taux - taux) > 0.001) {
            return -1;
        }
    }
    return vu ? taux : -1;
}

QString CleDuChamp(TkChampDoc AChamp) {
    const int i = static_cast<int>(AChamp);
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
    case TkChampDoc::cdTotalTva: return ALecture.Tva.isEmpty() ? TkSource() : ALecture.Tva.first().Source;
    case TkChampDoc::cdTotalTtc: return ALecture.SourceTotalTtc;
    case TkChampDoc::cdDejaPaye: return ALecture.SourceDejaPaye;
    }
    return TkSource();
}

bool CommenceParUnDe(QStringView ATexte, TkMots ATable, int& ALongueur) {
    ALongueur = 0;
    bool trouve = false;
    for (const QStringView entree : ATable) {
        const bool egal = ATexte == entree;
        const bool suivi = ATexte.size() > entree.size() && ATexte.startsWith(entree) && ATexte[entree.size()] == u' ';
        if (egal || suivi) {
            trouve = true;
            ALongueur = std::max(ALongueur, static_cast<int>(entree.size()));
        }
    }
    return trouve;
}

bool CommenceParUnDe(QStringView ATexte, TkMots ATable) {
    int longueur = 0;
    return CommenceParUnDe(ATexte, ATable, longueur);
}

bool EgalAUnDe(QStringView ATexte, TkMots ATable) {
    return std::any_of(ATable.begin(), ATable.end(), [&](QStringView AEntree) { return ATexte == AEntree; });
}

quint8 RoleDEnTete(const QString& ATexte) { return RoleDeLaForme(NormaliserPourComparer(ATexte)); }

bool EstLibelleEnTete(const QString& ATexte) { return RoleDEnTete(ATexte) != kRoleAucun; }

int SorteDeColonne(const QString& ATexte) {
    switch (RoleDEnTete(ATexte)) {
    case kRoleDesignation:
    case kRoleReference: return 1;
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
// The line of a deposit invoice ("Acompte de 30 % sur devis n° D-1"), not a deposit already paid
// ("Acompte versé", "Acompte du 12/01").
bool EstLigneDAcompte(const QString& AForme) {
    if (!AForme.startsWith(u"acompte ")) return false;
    const QString entoure = Entoure(AForme);
    for (const QStringView mot : {u" verse ", u" versee ", u" regle ", u" recu ", u" deja ", u" paye ", u" du ", u" le "})
        if (entoure.contains(mot)) return false;
    for (const QStringView mot : {u" sur ", u" de commande ", u" a la commande ", u" a la signature "})
        if (entoure.contains(mot)) return true;
    return false;
}
}  // namespace

bool EstLibelleTotalOuTva(const QString& AForme) {
    if (CommenceParUnDe(AForme, LibellesTotalHt) || CommenceParUnDe(AForme, LibellesTotalTtc) ||
        (CommenceParUnDe(AForme, LibellesAcompte) && !EstLigneDAcompte(AForme)) || EgalAUnDe(AForme, LibellesTaxes))
        return true;
    const bool debutTva = AForme.startsWith(u"tva") || AForme.startsWith(u"t v a") ||
                          AForme.startsWith(u"montant tva") || AForme.startsWith(u"total tva");
    return debutTva && !AForme.contains(u"intra") && !AForme.contains(u"numero") && !AForme.startsWith(u"tva n");
}

bool EstLibelleTotal(const QString& ATexte) { return EstLibelleTotalOuTva(NormaliserPourComparer(ATexte)); }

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
        const int note = ACandidat.Note();
        if (note > meilleureNote && ACandidat.Acceptable()) {
            meilleureNote = note;
            meilleur = ACandidat.Colonnes;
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
        if (meilleur.Designation == 0)
            meilleur.Designation = ColonneDesTextes(AFeuille, meilleur.LigneEnTete,
                                                    {meilleur.Quantite, meilleur.Unite, meilleur.PrixUnitaire,
                                                     meilleur.Montant, meilleur.Tva, meilleur.Reference});
        AffinerColonnes(AFeuille, meilleur);
        TauxParLeContenu(AFeuille, meilleur);
    }
    return meilleur;
}

int ColonneDesTextes(const TkFeuille& AFeuille, int ALigneEnTete, const QList<int>& AExclues) {
    const qint64 fin = std::min<qint64>(AFeuille.NbLignes, qint64(ALigneEnTete) + kLignesTextes);
    QHash<int, int> comptes;
    for (qint64 l = qint64(ALigneEnTete) + 1; l <= fin; ++l) {
        const int r = static_cast<int>(l);
        if (r < 1) continue;
        for (const int c : AFeuille.ColonnesPlacees(r)) {
            if (AExclues.contains(c) || !AFeuille.Visible(r, c)) continue;
            const TkCellule cellule = AFeuille.Cellule(r, c);
            if (cellule.Vide() || cellule.EstNombre || cellule.EstDate || Rogner(cellule.Texte).size() < 6) continue;
            ++comptes[c];
        }
    }
    int colonne = 0, meilleur = 0;
    for (auto it = comptes.cbegin(); it != comptes.cend(); ++it)
        if (it.value() > meilleur || (it.value() == meilleur && it.key() < colonne)) {
            meilleur = it.value();
            colonne = it.key();
        }
    return colonne;
}

void AffinerColonnes(const TkFeuille& AFeuille, TkColonnesLignes& AColonnes) {
    if (AColonnes.LigneEnTete == 0) return;
    const int n = std::min(AFeuille.NbColonnes, kColonnesTrio);

    TkEnTetesTrio enTetes;
    for (int c = 1; c <= n; ++c) {
        const QString forme =
            NormaliserPourComparer(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, c));
        enTetes.Formes[c] = Entoure(forme);
        enTetes.Roles[c] = RoleDeLaForme(forme);
    }

    QList<TRangee> rangees;
    for (const int r : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        if (rangees.size() >= kRangeesTrio) break;
        const QList<int>& colonnes = AFeuille.ColonnesPlacees(r);
        if (std::any_of(colonnes.cbegin(), colonnes.cend(),
                        [&](int AColonne) { return EstLibelleDeFin(AFeuille.Cellule(r, AColonne)); }))
            break;
        TRangee g;
        int nombres = 0;
        for (const int c : colonnes) {
            if (c > n) break;
            double v = 0;
            if (NombreDeLaCase(AFeuille, r, c, v)) {
                g.A[c] = true;
                g.V[c] = v;
                ++nombres;
            }
        }
        if (nombres >= 3) rangees.append(g);
    }
    if (rangees.isEmpty()) return;

    std::vector<int> candidates;
    for (int c = 1; c <= n; ++c)
        if (std::any_of(rangees.cbegin(), rangees.cend(), [c](const TRangee& g) { return g.A[c]; }))
            candidates.push_back(c);

    const int q = AColonnes.Quantite, p = AColonnes.PrixUnitaire, m = AColonnes.Montant;
    int meilleureNote = 0;
    if (q > 0 && p > 0 && m > 0 && q <= n && p <= n && m <= n) meilleureNote = NoterTrio(rangees, enTetes, q, p, m);

    int trioA = 0, trioB = 0, trioC = 0;
    for (const int a : candidates)
        for (const int b : candidates) {
            if (b == a) continue;
            for (const int c : candidates) {
                if (c == a || c == b) continue;
                const int note = NoterTrio(rangees, enTetes, a, b, c);
                if (note > meilleureNote) {
                    meilleureNote = note;
                    trioA = a;
                    trioB = b;
                    trioC = c;
                }
            }
        }
    if (trioA == 0) return;

    AColonnes.Quantite = trioA;
    AColonnes.PrixUnitaire = trioB;
    AColonnes.Montant = trioC;
    const auto dansLeTrio = [&](int AColonne) { return AColonne == trioA || AColonne == trioB || AColonne == trioC; };
    if (dansLeTrio(AColonnes.Unite)) AColonnes.Unite = 0;
    if (dansLeTrio(AColonnes.Tva)) AColonnes.Tva = 0;
    if (dansLeTrio(AColonnes.Reference)) AColonnes.Reference = 0;
    if (dansLeTrio(AColonnes.Designation))
        AColonnes.Designation = ColonneDesTextes(AFeuille, AColonnes.LigneEnTete,
                                                 {trioA, trioB, trioC, AColonnes.Unite, AColonnes.Tva,
                                                  AColonnes.Reference});
}

namespace {
// A quantity and a price joined into one number across a narrow gap ("1 531,80" for 1 and 531,80): split at
// its first group separator when the two parts multiply to the amount read, and only then.
bool SeparerQuantiteEtPrix(const QString& ATexte, double AMontant, double& AQuantite, double& APrix) {
    const QString t = Rogner(ATexte);
    qsizetype i = 0;
    while (i < t.size() && t[i] != u' ' && t[i] != QChar(0x00A0) && t[i] != QChar(0x202F)) ++i;
    if (i == 0 || i > 4 || i >= t.size()) return false;
    double q = 0, p = 0;
    if (!ReconnaitreNombre(t.left(i), q) || !ReconnaitreNombre(Rogner(t.mid(i + 1)), p) || q <= 0 || p == 0) return false;
    if (std::fabs(q * p - AMontant) >= 0.005) return false;
    AQuantite = q;
    APrix = p;
    return true;
}

// A row of text alone right under a line, in the designation's column and at its left edge, with no more gap
// than between two lines of one paragraph: the designation wrapped onto a second line. Only a laid-out page
// has the positions that tell it from a title.
bool ContinueLaDesignation(const TkFeuille& AFeuille, const QList<TkCellule>& ACellules, int ALigneDessus,
                           int ALigneCourante, int AColonne) {
    if (AColonne == 0 || ACellules.size() != 1 || ALigneDessus != ALigneCourante - 1) return false;
    const TkCellule& c = ACellules.front();
    if (c.Colonne != AColonne || c.EstNombre || c.EstDate || c.Zone.Vide()) return false;
    const TkCellule dessus = AFeuille.Cellule(ALigneDessus, AColonne);
    if (dessus.Zone.Vide() || dessus.Page != c.Page) return false;
    const QString t = Rogner(c.Texte);
    if (t.isEmpty() || t.endsWith(u':') || (t == t.toUpper() && t != t.toLower())) return false;
    const double h = std::max<double>(1, c.Zone.Bas - c.Zone.Haut);
    const double ecart = double(c.Zone.Haut) - double(dessus.Zone.Bas);
    return ecart <= 0.8 * h && std::fabs(double(c.Zone.Gauche) - double(dessus.Zone.Gauche)) <= 1.5 * h;
}

// The quantity that a line's price and amount call for when its own cell was not read: a number of two decimals
// at most (12, 2,5) whose product with the price is the amount to the cent; 0 when there is none.
double QuantiteDuMontant(double APrix, double AMontant) {
    if (APrix == 0 || AMontant == 0) return 0;
    const double q = std::round(AMontant / APrix * 100) / 100;
    if (q <= 0 || std::fabs(q * APrix - AMontant) >= 0.005) return 0;
    return q;
}

// Two rows of the same texts in the same columns.
bool MemesTextes(const QList<TkCellule>& AA, const QList<TkCellule>& AB) {
    if (AA.size() != AB.size() || AA.isEmpty()) return false;
    for (qsizetype i = 0; i < AA.size(); ++i)
        if (AA[i].Colonne != AB[i].Colonne || AA[i].EstNombre || Rogner(AA[i].Texte) != Rogner(AB[i].Texte)) return false;
    return true;
}
}  // namespace

void LireLignesDuTableau(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, TkLecture& ALecture) {
    ALecture.Colonnes = AColonnes;
    ALecture.Lignes.clear();
    ALecture.TextesEcartes.clear();
    ALecture.LignesEcartees = 0;
    if (AColonnes.LigneEnTete == 0) return;

    int derniere = AFeuille.NbLignes;
    if (AFeuille.ZoneL1 > 0) derniere = std::min(derniere, AFeuille.ZoneL2);

    const auto ecarter = [&](const QString& ATexte) {
        ++ALecture.LignesEcartees;
        if (!ATexte.isEmpty()) ALecture.TextesEcartes.append(ATexte);
    };

    // A row without a placed cell has no designation and no number: skipped
    // without being counted, so only the placed rows need to be walked.
    const QList<TkCellule> enTete = AFeuille.CellulesDeLaLigne(AColonnes.LigneEnTete);
    int derniereRangee = 0;  // the row of the last line read, or of its wrapped designation
    for (const int r : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        if (r > derniere) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        // The header repeated on the next page continues the table.
        if (MemesTextes(cellules, enTete)) continue;
        if (std::any_of(cellules.cbegin(), cellules.cend(), EstLibelleDeFin)) break;

        QString d = AColonnes.Designation != 0 ? Rogner(AFeuille.Texte(r, AColonnes.Designation)) : QString();
        double q = 0, p = 0, m = 0, taux = 0;
        bool qLue = NombreDeLaCase(AFeuille, r, AColonnes.Quantite, q);
        bool pLu = NombreDeLaCase(AFeuille, r, AColonnes.PrixUnitaire, p);
        const bool mLu = NombreDeLaCase(AFeuille, r, AColonnes.Montant, m);
        const bool tauxLu = TauxDeLaCase(AFeuille, r, AColonnes.Tva, taux);
        if (mLu && m != 0) {
            double qs = 0, ps = 0;
            if (!qLue && pLu && std::fabs(p - m) >= 0.005 &&
                SeparerQuantiteEtPrix(AFeuille.Texte(r, AColonnes.PrixUnitaire), m, qs, ps)) {
                q = qs;
                p = ps;
                qLue = true;
            } else if (qLue && !pLu && std::fabs(q - m) >= 0.005 &&
                       SeparerQuantiteEtPrix(AFeuille.Texte(r, AColonnes.Quantite), m, qs, ps)) {
                q = qs;
                p = ps;
                pLu = true;
            }
        }
        if (!qLue && !pLu && !mLu && !ALecture.Lignes.isEmpty() &&
            ContinueLaDesignation(AFeuille, cellules, derniereRangee, r, AColonnes.Designation)) {
            TkLigneLue& avant = ALecture.Lignes.last();
            avant.Designation = DesignationSurUneLigne(avant.Designation + u' ' + Rogner(cellules.front().Texte));
            derniereRangee = r;  // the next row may wrap it once more
            continue;
        }

        if (d.isEmpty() && mLu && (qLue || pLu)) {
            QStringList morceaux;
            for (const TkCellule& c : cellules) {
                if (c.EstNombre || c.EstDate) continue;
                const int col = c.Colonne;
                if ((AColonnes.Quantite != 0 && col >= AColonnes.Quantite) ||
                    (AColonnes.PrixUnitaire != 0 && col >= AColonnes.PrixUnitaire) || col >= AColonnes.Montant ||
                    col == AColonnes.Unite || col == AColonnes.Tva)
                    continue;
                const QString t = Rogner(c.Texte);
                if (!t.isEmpty()) morceaux.append(t);
            }
            d = morceaux.join(u' ');
        }
        d = DesignationSurUneLigne(d);

        if (d.isEmpty() && !qLue && !pLu && !mLu) continue;
        const QString forme = NormaliserPourComparer(d);
        if (forme.startsWith(u"total") || forme.startsWith(u"sous total") || forme.startsWith(u"report")) {
            ecarter(d);
            continue;
        }
        if (qLue && pLu && !mLu) m = q * p;
        if (d.isEmpty() || !(m != 0 || (qLue && pLu && q != 0 && p != 0))) {
            ecarter(d);
            continue;
        }

        TkLigneLue ligne;
        ligne.Ligne = r;
        ligne.Designation = d;
        ligne.Montant = m;
        ligne.MontantLu = mLu;
        ligne.Quantite = qLue && q != 0 ? q : 1;
        if (!qLue && AColonnes.Quantite != 0) {
            // A quantity the amounts confirm, else 1 flagged: recognition drops a digit standing alone in its cell.
            const double deduite = mLu && pLu ? QuantiteDuMontant(p, m) : 0;
            ligne.Quantite = deduite != 0 ? deduite : 1;
            ligne.QuantiteDeduite = deduite != 0 && std::fabs(deduite - 1) >= 0.005;
            ligne.QuantiteNonLue = deduite == 0;
        }
        ligne.PrixUnitaire = pLu && p != 0 ? p : m / ligne.Quantite;
        if (mLu && pLu && p != 0 && std::fabs(ligne.Quantite * p - m) >= 0.005) {
            ligne.PrixUnitaire = m / ligne.Quantite;
            ligne.PrixDuMontant = true;
        }
        if (AColonnes.Unite != 0) ligne.Unite = Rogner(AFeuille.Texte(r, AColonnes.Unite));
        if (!tauxLu) ligne.TauxTva = -1;
        else ligne.TauxTva = taux <= 1 ? ArrondirAuPair(taux * 100, 2) : taux;
        ALecture.Lignes.append(ligne);
        derniereRangee = r;
    }
}

bool NombreDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ANombre) {
    ANombre = 0;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    const TkCellule c = AFeuille.Cellule(ALigne, AColonne);
    if (!c.EstNombre) return false;
    ANombre = c.Nombre;
    return true;
}

bool TauxDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ATaux) {
    ATaux = 0;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    const TkCellule c = AFeuille.Cellule(ALigne, AColonne);
    if (c.EstNombre) {
        ATaux = c.Nombre;
        return true;
    }
    QString t = Rogner(c.Texte).toUpper();
    const qsizetype coupure = std::max(t.lastIndexOf(u' '), t.lastIndexOf(u'%'));
    if (coupure >= 0 && coupure < t.size() - 1) {
        const QStringView suite = QStringView(t).mid(coupure + 1);
        if (std::find(std::begin(kCategoriesTva), std::end(kCategoriesTva), suite) != std::end(kCategoriesTva))
            t = Rogner(t.left(coupure + 1));
    }
    t.remove(u'%');
    t = Rogner(t);
    double v = 0;
    if (!ReconnaitreNombre(t, v) || v < 0 || v > 100) return false;
    ATaux = v;
    return true;
}

// ---- Totals and VAT ----

namespace {
bool ContientUnDe(const QString& ATexte, TkMots AMots) {
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return ATexte.contains(AMot); });
}

bool CommencePar(const QString& ATexte, TkMots AMots) {
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return ATexte.startsWith(AMot); });
}

bool ContientUneLettre(const QString& ATexte) {
    return std::any_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return c.isLetter(); });
}

bool EstChiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// The rows from ADebut on that hold a placed cell, in increasing order.
QList<int> LignesPlaceesDes(const TkFeuille& AFeuille, int ADebut) { return LignesPlaceesApres(AFeuille, ADebut - 1); }

// The sum of a breakdown column under its header row: at most eight rows,
// a totals row giving its own value and ending the column.
bool LireColonneDeVentilation(const TkFeuille& AFeuille, int ALigneEnTete, int AColonne, double& ASomme,
                              TkSource& ASource) {
    ASomme = 0;
    bool lu = false;
    const qint64 fin = std::min<qint64>(AFeuille.NbLignes, qint64(ALigneEnTete) + 8);
    for (qint64 l = qint64(ALigneEnTete) + 1; l <= fin; ++l) {
        const int r = static_cast<int>(l);
        const TkCellule c = AFeuille.Cellule(r, AColonne);
        if (c.EstNombre) {
            lu = true;
            ASource = SourceEn(r, AColonne);
            if (NormaliserPourComparer(AFeuille.Texte(r, 1)).startsWith(u"total")) {
                ASomme = c.Nombre;
                break;
            }
            ASomme += c.Nombre;
        } else if (c.Vide() && AFeuille.CellulesDeLaLigne(r).isEmpty()) {
            break;
        }
    }
    return lu;
}

void LireTableauDeVentilation(const TkFeuille& AFeuille, int ADebut, TkLecture& ALecture) {
    for (const int j : LignesPlaceesDes(AFeuille, ADebut)) {
        int base = 0, tva = 0;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(j)) {
            if (c.EstNombre || c.EstDate) continue;
            const QString t = Entoure(NormaliserPourComparer(c.Texte));
            if (t.size() > 40) continue;
            const auto finitPar = [&](QStringView AFin) { return t.endsWith(AFin); };
            if (std::any_of(std::begin(EnTetesDeBase), std::end(EnTetesDeBase), finitPar))
                base = c.Colonne;
            else if (std::any_of(std::begin(EnTetesDeTva), std::end(EnTetesDeTva), finitPar) &&
                     !t.contains(u" taux ") && !t.contains(u" code "))
                tva = c.Colonne;
        }
        if (base == 0) continue;
        double somme = 0;
        TkSource source;
        if (!ALecture.TotalHtTrouve() && LireColonneDeVentilation(AFeuille, j, base, somme, source)) {
            ALecture.TotalHt = somme;
            ALecture.SourceTotalHt = source;
        }
        if (tva != 0 && ALecture.Tva.isEmpty() && LireColonneDeVentilation(AFeuille, j, tva, somme, source)) {
            TkTvaLue ligne;
            ligne.Taux = -1;
            ligne.Montant = somme;
            ligne.Source = source;
            ALecture.Tva = {ligne};
            ALecture.TotalTva = somme;
        }
        return;
    }
}

// The kind of a column of a VAT breakdown table by its header: 1 the base, 2 the rate, 3 the VAT, 0 other.
int SorteDeVentilation(const TkCellule& ACellule) {
    if (ACellule.EstNombre || ACellule.EstDate) return 0;
    const QString f = Entoure(NormaliserPourComparer(ACellule.Texte));
    if (f.size() > 32 || f.contains(u" ttc ") || f.contains(u" t t c ")) return 0;
    if (f.contains(u" base ") || f == u" ht " || f == u" h t " || f == u" montant ht " || f == u" montant h t " ||
        f == u" total ht " || f == u" net ht " || f == u" hors taxe " || f == u" hors taxes " || f == u" montant hors taxe " ||
        f == u" montant hors taxes ")
        return 1;
    if (f.startsWith(u" taux ") || f.startsWith(u" tx ") || f.startsWith(u" code ") || f.contains(u" % ")) return 2;
    if (f.contains(u" tva ") || f.contains(u" t v a ") || f.contains(u" taxe ") || f.contains(u" taxes ")) return 3;
    return 0;
}

// A row of column headers of the lines' kind ("Désignation | Qté | Total HT"): its labels name columns, and
// the number under a "Total HT" of it is a line's, not the document's total.
bool EstRangeeDEnTetes(const QList<TkCellule>& ACellules) {
    int enTetes = 0;
    bool horsTotaux = false;
    for (const TkCellule& c : ACellules) {
        if (c.EstNombre) return false;
        if (c.EstDate || !EstLibelleEnTete(c.Texte)) continue;
        ++enTetes;
        if (!EstLibelleTotal(c.Texte)) horsTotaux = true;
    }
    return enTetes >= 2 && horsTotaux;
}

// A VAT breakdown read row by row: a header row naming a base, a rate or a VAT column (under any of their
// usual headings), then one row per rate. The columns are the header's when the numbers agree (base x rate =
// VAT), else the three number columns that do agree, the rate being a usual one; a header "TVA" over the
// rates is thus read as the rate it holds, never as an amount.
struct TkVentilation {
    QList<TkTvaLue> Taux;
    QList<int> Rangees;  // the header row and the rows read
    double BaseTotale = 0;
    TkSource SourceBase;
    bool BaseLue = false;
};

double TauxLu(double AValeur) { return AValeur > 0 && AValeur < 1 ? ArrondirAuPair(AValeur * 100, 2) : AValeur; }

bool Concordent(double ABase, double ATaux, double ATva) {
    return std::fabs(ABase * ATaux / 100 - ATva) <= 0.015 + 0.0005 * std::fabs(ATva);
}

TkVentilation LireVentilation(const TkFeuille& AFeuille, int ADebut) {
    TkVentilation v;
    const QList<int> lignes = LignesPlaceesDes(AFeuille, ADebut);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const int j = lignes[i];
        const QList<TkCellule> enTete = AFeuille.CellulesDeLaLigne(j);
        int base = 0, taux = 0, tva = 0;
        QList<int> colonnesDeTaux;
        for (const TkCellule& c : enTete) {
            const int sorte = SorteDeVentilation(c);
            if (sorte == 2) colonnesDeTaux.append(c.Colonne);
            if (sorte == 1 && base == 0) base = c.Colonne;
            else if (sorte == 2 && taux == 0) taux = c.Colonne;
            else if (sorte == 3 && tva == 0) tva = c.Colonne;
        }
        const int sortes = (base != 0) + (taux != 0) + (tva != 0);
        if (sortes < 2 || std::any_of(enTete.cbegin(), enTete.cend(), [](const TkCellule& c) { return c.EstNombre; })) continue;

        // The rows of numbers under it, up to a totals row or a row of fewer than two numbers.
        struct TRang {
            int Ligne = 0;
            QHash<int, double> Nombres;
            double TauxDuTexte = -1;
            bool Total = false;
        };
        QList<TRang> rangs;
        QList<int> colonnes;
        for (qsizetype k = i + 1; k < lignes.size() && k <= i + 8; ++k) {
            const int r = lignes[k];
            if (r != lignes[k - 1] + 1) break;
            TRang g;
            g.Ligne = r;
            for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
                double t = 0;
                if (c.EstNombre) {
                    g.Nombres.insert(c.Colonne, c.Nombre);
                    if (!colonnes.contains(c.Colonne)) colonnes.append(c.Colonne);
                } else if (colonnesDeTaux.contains(c.Colonne) && TauxDeLaCase(AFeuille, r, c.Colonne, t)) {
                    g.Nombres.insert(c.Colonne, t);
                    if (!colonnes.contains(c.Colonne)) colonnes.append(c.Colonne);
                } else if (!c.EstDate) {
                    const QString forme = NormaliserPourComparer(c.Texte);
                    if (forme.startsWith(u"total")) g.Total = true;
                    if (g.TauxDuTexte < 0) g.TauxDuTexte = TauxAvantPourcent(c.Texte);
                }
            }
            if (g.Nombres.size() < 2) break;
            rangs.append(g);
            if (g.Total) break;
        }
        if (rangs.isEmpty()) continue;

        // The columns: the header's when they agree, else the first agreeing trio.
        const auto accord = [&](int B, int T, int M) {
            int vus = 0;
            for (const TRang& g : rangs) {
                if (g.Total) continue;
                if (!g.Nombres.contains(B) || !g.Nombres.contains(T) || !g.Nombres.contains(M)) return false;
                const double t = TauxLu(g.Nombres[T]);
                if (!EstTauxUsuel(t) || !Concordent(g.Nombres[B], t, g.Nombres[M])) return false;
                ++vus;
            }
            return vus > 0;
        };
        int B = 0, T = 0, M = 0;
        if (base && taux && tva && accord(base, taux, tva)) {
            B = base, T = taux, M = tva;
        } else {
            for (const int b : colonnes) {
                if (base != 0 && b != base) continue;
                for (const int t : colonnes)
                    for (const int m : colonnes)
                        if (B == 0 && b != t && b != m && t != m && accord(b, t, m)) B = b, T = t, M = m;
            }
        }
        if (B == 0 && base != 0 && tva != 0 && taux == 0) {
            // No rate column: the rate written in the row's label, when every row has one that agrees.
            bool tous = true;
            for (const TRang& g : rangs)
                if (!g.Total && (!g.Nombres.contains(base) || !g.Nombres.contains(tva) || !EstTauxUsuel(g.TauxDuTexte) ||
                                 !Concordent(g.Nombres[base], g.TauxDuTexte, g.Nombres[tva])))
                    tous = false;
            if (tous) B = base, M = tva;
        }
        if (B == 0) continue;

        v.Rangees.append(j);
        for (const TRang& g : rangs) {
            v.Rangees.append(g.Ligne);
            if (g.Total) {
                if (g.Nombres.contains(B)) {
                    v.BaseTotale = g.Nombres[B];
                    v.SourceBase = SourceEn(g.Ligne, B);
                    v.BaseLue = true;
                }
                break;
            }
            TkTvaLue t;
            t.Taux = T != 0 ? TauxLu(g.Nombres[T]) : g.TauxDuTexte;
            t.Montant = g.Nombres[M];
            t.Base = g.Nombres[B];
            t.Source = SourceEn(g.Ligne, M);
            v.Taux.append(t);
        }
        if (!v.BaseLue) {
            for (const TkTvaLue& t : std::as_const(v.Taux)) v.BaseTotale += t.Base;
            v.SourceBase = SourceEn(rangs.last().Ligne, B);
            v.BaseLue = !v.Taux.isEmpty();
        }
        return v;
    }
    return v;
}

double SommeTva(const QList<TkTvaLue>& ATva) {
    double s = 0;
    for (const TkTvaLue& t : ATva) s += t.Montant;
    return s;
}

// A VAT row equal to the sum of all the others ("Total TVA" under the row of
// each rate) is their total, not one more VAT; a row without a rate goes first.
void RetirerTotalDeTva(TkLecture& ALecture) {
    for (bool sansTaux : {true, false})
        for (qsizetype i = 0; i < ALecture.Tva.size() && ALecture.Tva.size() >= 2; ++i) {
            const TkTvaLue& t = ALecture.Tva[i];
            if ((t.Taux < 0) != sansTaux || std::fabs(t.Montant) < 0.005) continue;
            if (std::fabs(SommeTva(ALecture.Tva) - 2 * t.Montant) > 0.015) continue;
            ALecture.Tva.removeAt(i);
            --i;
        }
}

// Several VAT rows that do not add up to TTC - HT: a repeated total among them.
void ConcilierTva(TkLecture& ALecture) {
    if (!ALecture.TotalHtTrouve() || !ALecture.TotalTtcTrouve() || ALecture.Tva.size() < 2 ||
        std::fabs(ALecture.TotalHt + ALecture.TotalTva - ALecture.TotalTtc) <= 0.015)
        return;
    const double ecart = ALecture.TotalTtc - ALecture.TotalHt;
    QList<TkTvaLue> avecTaux;
    for (const TkTvaLue& t : ALecture.Tva)
        if (t.Taux >= 0) avecTaux.append(t);
    const double s = SommeTva(avecTaux);
    if (!avecTaux.isEmpty() && avecTaux.size() < ALecture.Tva.size() && std::fabs(s - ecart) <= 0.015) {
        ALecture.Tva = avecTaux;
        ALecture.TotalTva = s;
        return;
    }
    for (const TkTvaLue& t : ALecture.Tva)
        if (std::fabs(t.Montant - ecart) <= 0.015) {
            const TkTvaLue seule = t;
            ALecture.Tva = {seule};
            ALecture.TotalTva = seule.Montant;
            return;
        }
}
}  // namespace

bool MontantEnFinDeTexte(const QString& ATexte, double& AMontant) {
    AMontant = 0;
    QString t = ATexte;
    t.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    t = Rogner(t);
    if (t.contains(u'\n')) return false;

    bool monnaie = false;
    for (bool change = true; change;) {
        change = false;
        for (const QStringView suffixe : SuffixesDeMontant) {
            if (!t.endsWith(suffixe, Qt::CaseInsensitive)) continue;
            t = Rogner(t.chopped(suffixe.size()));
            if (suffixe == u"€" || suffixe.startsWith(u"eur", Qt::CaseInsensitive)) monnaie = true;
            change = true;
        }
    }

    qsizetype debut = t.size();
    while (debut > 0) {
        const QChar c = t[debut - 1];
        if (!EstChiffre(c) && c != u' ' && c != u',' && c != u'-' && c != u'.') break;
        --debut;
    }
    const QString montant = Rogner(t.mid(debut));
    if (montant.isEmpty() || debut == 0) return false;
    if (!monnaie) {
        const qsizetype n = montant.size();
        if (n < 4 || (montant[n - 3] != u',' && montant[n - 3] != u'.') || !EstChiffre(montant[n - 2]) ||
            !EstChiffre(montant[n - 1]))
            return false;
    }
    return ReconnaitreNombre(montant, AMontant);
}

bool NombreApresDeuxPoints(const QString& ATexte) {
    const qsizetype p = std::max(ATexte.lastIndexOf(u':'), ATexte.lastIndexOf(u'='));
    if (p < 0 || p == ATexte.size() - 1) return false;
    double v = 0;
    return ReconnaitreNombre(Rogner(ATexte.mid(p + 1)), v);
}

double TauxAvantPourcent(const QString& ATexte) {
    QString t = ATexte;
    t.replace(QChar(0x00A0), u' ');
    qsizetype fin = t.indexOf(u'%');
    if (fin < 0) return -1;
    while (fin > 0 && t[fin - 1] == u' ') --fin;
    qsizetype debut = fin;
    while (debut > 0 && (EstChiffre(t[debut - 1]) || t[debut - 1] == u',' || t[debut - 1] == u'.')) --debut;
    double v = 0;
    if (debut == fin || !ReconnaitreNombre(t.mid(debut, fin - debut), v)) return -1;
    return v;
}

bool LireMontantDuLibelle(const TkFeuille& AFeuille, const TkCellule& ALibelle, double& AMontant, TkSource& ASource) {
    AMontant = 0;
    const int r = ALibelle.Ligne;
    double v = 0;
    if (!ALibelle.EstNombre && NombreApresDeuxPoints(ALibelle.Texte) && MontantEnFinDeTexte(ALibelle.Texte, v)) {
        AMontant = v;
        ASource = SourceEn(r, ALibelle.Colonne);
        return true;
    }

    bool nombre = false;
    for (const int c : AFeuille.ColonnesPlacees(r)) {
        if (c <= ALibelle.Colonne) continue;
        if (!AFeuille.Visible(r, c)) continue;
        const TkCellule cellule = AFeuille.Cellule(r, c);
        if (cellule.Vide() || cellule.EstDate) continue;
        if (cellule.EstNombre) {
            AMontant = cellule.Nombre;
            ASource = SourceEn(r, c);
            nombre = true;
            continue;
        }
        const QString forme = NormaliserPourComparer(cellule.Texte);
        if (forme.isEmpty() || EgalAUnDe(forme, MotsPassesApresLibelle) || !ContientUneLettre(cellule.Texte)) continue;
        break;
    }
    if (nombre) return true;

    if (r < AFeuille.NbLignes && NombreDeLaCase(AFeuille, r + 1, ALibelle.Colonne, v)) {
        AMontant = v;
        ASource = SourceEn(r + 1, ALibelle.Colonne);
        return true;
    }
    if (!ALibelle.EstNombre && MontantEnFinDeTexte(ALibelle.Texte, v)) {
        AMontant = v;
        ASource = SourceEn(r, ALibelle.Colonne);
        return true;
    }
    return false;
}

QString LibelleTotalSansPrefixe(const QString& ATexte, const QString& AForme) {
    if (!Rogner(ATexte).endsWith(u':')) return AForme;
    const QStringList mots = AForme.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < mots.size(); ++i) {
        const QString suite = mots.mid(i).join(u' ');
        if (!EgalAUnDe(suite, LibellesTotalHt) && !EgalAUnDe(suite, LibellesTotalTtc)) continue;
        const QString avant = mots.mid(0, i).join(u' ');
        const bool chiffres =
            std::all_of(avant.cbegin(), avant.cend(), [](QChar c) { return EstChiffre(c) || c == u' '; });
        if (chiffres || EstLibelleEnTete(avant)) return suite;
    }
    return AForme;
}

QString LibelleSansMontant(const QString& AForme) {
    QStringList mots = AForme.split(u' ', Qt::SkipEmptyParts);
    qsizetype groupes = 0;
    for (qsizetype i = mots.size() - 1; i >= 1; --i) {
        if (mots[i].size() > 3 || !EstChiffre(mots[i][0])) break;
        ++groupes;
    }
    if (groupes >= 2) mots.resize(mots.size() - groupes);
    QString t = mots.join(u' ');
    for (const QStringView mot : MotsDeMonnaieFinDeLibelle)
        if (t.endsWith(mot)) t = Rogner(t.chopped(mot.size()));
    return t;
}

bool DetecterFranchise(const TkFeuille& AFeuille) {
    for (const int r : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre || c.EstDate) continue;
            if (ContientUnDe(NormaliserPourComparer(c.Texte), MotsDeFranchise)) return true;
        }
    return false;
}

namespace {
// A company's identity written in a letterhead or footer ("TVA : FR11999999998 - SARL au capital de
// 120 000,00 €"): its amounts are no totals, its VAT label no VAT.
bool EstMentionDIdentite(const QString& ATexte) {
    static const QRegularExpression identifiantTva(QStringLiteral("\\b[A-Z]{2}[0-9A-Z]{2} ?[0-9]{3} ?[0-9]{3} ?[0-9]{3}\\b"));
    if (identifiantTva.match(ATexte).hasMatch()) return true;
    const QString forme = u' ' + NormaliserPourComparer(ATexte) + u' ';
    for (const QStringView mot : {u" capital ", u" siret ", u" siren ", u" rcs "})
        if (forme.contains(mot)) return true;
    return false;
}
}  // namespace

void LireTotaux(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const int debut = std::max(ALecture.Colonnes.LigneEnTete + 1, 1);
    bool general = false;
    double totalGeneral = 0;
    TkSource sourceGenerale;
    // The bases of the VAT rates ("Base HT 20 %") make the total without VAT
    // together, and only until a total labels it: an exempt line has no base.
    bool htDesBases = false;

    const QList<TkCellule> enTete =
        ALecture.Colonnes.LigneEnTete > 0 ? AFeuille.CellulesDeLaLigne(ALecture.Colonnes.LigneEnTete) : QList<TkCellule>();
    const TkVentilation ventilation = LireVentilation(AFeuille, debut);
    for (const int r : LignesPlaceesDes(AFeuille, debut)) {
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        // A header repeated on a later page labels columns, not totals; a breakdown is read as a whole.
        if (MemesTextes(cellules, enTete) || EstRangeeDEnTetes(cellules) || ventilation.Rangees.contains(r)) continue;
        for (const TkCellule& c : cellules) {
            if (c.EstNombre || c.EstDate || EstMentionDIdentite(c.Texte)) continue;
            const QString t = LibelleSansMontant(LibelleTotalSansPrefixe(c.Texte, NormaliserPourComparer(c.Texte)));
            double montant = 0;
            TkSource source;
            const auto montantDuLibelle = [&] {
                if (!LireMontantDuLibelle(AFeuille, c, montant, source)) return false;
                // The number under a column's header of a table row (a text and two numbers) is the row's.
                if (source.Ligne != r + 1) return true;
                const QList<TkCellule> dessous = AFeuille.CellulesDeLaLigne(source.Ligne);
                const auto nombres = std::count_if(dessous.cbegin(), dessous.cend(), [](const TkCellule& d) { return d.EstNombre; });
                return nombres < 2 || std::none_of(dessous.cbegin(), dessous.cend(), [](const TkCellule& d) {
                           return !d.EstNombre && !d.EstDate && ContientUneLettre(d.Texte) && !EstLibelleTotal(d.Texte);
                       });
            };
            if (EgalAUnDe(t, LibellesTotal) && montantDuLibelle()) {
                general = true;
                totalGeneral = montant;
                sourceGenerale = source;
            } else if ((!ALecture.TotalHtTrouve() || htDesBases) && CommenceParUnDe(t, LibellesTotalHt) &&
                       montantDuLibelle()) {
                const bool base = t.startsWith(u"base ");
                if (base && htDesBases) montant += ALecture.TotalHt;
                ALecture.TotalHt = montant;
                ALecture.SourceTotalHt = source;
                htDesBases = base;
            } else if (!ALecture.TotalTtcTrouve() && CommenceParUnDe(t, LibellesTotalTtc) &&
                       montantDuLibelle()) {
                ALecture.TotalTtc = montant;
                ALecture.SourceTotalTtc = source;
            } else if (!ALecture.SourceDejaPaye.Trouvee() && CommenceParUnDe(t, LibellesAcompte) && !EstLigneDAcompte(t) &&
                       montantDuLibelle()) {
                ALecture.DejaPaye = std::fabs(montant);
                ALecture.SourceDejaPaye = source;
            } else if (EstLibelleTotalOuTva(t) && (CommencePar(t, DebutsDeLibelleTva) || EgalAUnDe(t, LibellesTaxes)) &&
                       montantDuLibelle()) {
                TkTvaLue tva;
                tva.Taux = TauxAvantPourcent(c.Texte);
                tva.Montant = montant;
                tva.Source = source;
                ALecture.Tva.append(tva);
            }
        }
    }

    RetirerTotalDeTva(ALecture);
    if (!ventilation.Taux.isEmpty()) {
        // The rows of the breakdown, each with its rate, over VAT rows of labels that miss a rate.
        const bool sansTaux = std::any_of(ALecture.Tva.cbegin(), ALecture.Tva.cend(), [](const TkTvaLue& t) { return t.Taux < 0; });
        if (ALecture.Tva.isEmpty() || sansTaux) ALecture.Tva = ventilation.Taux;
        if (!ALecture.TotalHtTrouve() && ventilation.BaseLue) {
            ALecture.TotalHt = ventilation.BaseTotale;
            ALecture.SourceTotalHt = ventilation.SourceBase;
        }
    }
    ALecture.TotalTva = SommeTva(ALecture.Tva);
    ConcilierTva(ALecture);
    if (ventilation.Taux.isEmpty() && (!ALecture.TotalHtTrouve() || ALecture.Tva.isEmpty()))
        LireTableauDeVentilation(AFeuille, debut, ALecture);

    if (!general) return;
    if (ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve() && totalGeneral >= ALecture.TotalHt - 0.005) {
        ALecture.TotalTtc = totalGeneral;
        ALecture.SourceTotalTtc = sourceGenerale;
    } else if (!ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve()) {
        if (ALecture.FranchiseTva || ALecture.Tva.isEmpty()) {
            ALecture.TotalHt = totalGeneral;
            ALecture.SourceTotalHt = sourceGenerale;
        }
        if (ALecture.FranchiseTva || !ALecture.Tva.isEmpty()) {
            ALecture.TotalTtc = totalGeneral;
            ALecture.SourceTotalTtc = sourceGenerale;
        }
    }
}

// ---- Header fields and layout signature ----

namespace {
// Scan limits of the look-around of a label.
constexpr int kColonnesVoisines = 6;
constexpr int kLignesDuBloc = 5;
constexpr int kRemonteeDuBloc = 9;

bool CommenceParSansCasse(const QString& ATexte, QStringView ADebut) {
    return ATexte.startsWith(ADebut, Qt::CaseInsensitive);
}

QString SansPremiersCaracteres(const QString& ATexte, qsizetype ANombre) { return Rogner(ATexte.mid(ANombre)); }

qsizetype NombreDeMotsDe(const QString& ATexte) { return ATexte.split(u' ', Qt::SkipEmptyParts).size(); }

bool EstDateLue(const QString& ATexte, TkDate& ADate) { return ReconnaitreDate(ATexte, ADate) > 0; }

bool EstDateReconnue(const QString& ATexte) {
    TkDate d;
    return EstDateLue(ATexte, d);
}

bool EstPhraseDEcheance(const QString& AForme) { return ContientUnDe(AForme, PhrasesDEcheance); }

bool EgauxEnAscii(const QString& AA, const QString& AB) {
    if (AA.size() != AB.size()) return false;
    const auto bas = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (qsizetype i = 0; i < AA.size(); ++i)
        if (bas(AA[i]) != bas(AB[i])) return false;
    return true;
}

// The cell's own date, or the one written in its text.
bool DateDeLaCase(const TkCellule& ACellule, TkDate& ADate) {
    if (ACellule.EstDate) {
        ADate = ACellule.Date;
        return !ADate.EstVide();
    }
    return EstDateLue(ACellule.Texte, ADate);
}

// A date of a labelled cell: in its own text, else in its neighbour.
bool DateDuLibelle(const TkFeuille& AFeuille, const TkCellule& ACellule, TkDate& ADate, TkSource& ASource) {
    if (EstDateLue(ACellule.Texte, ADate)) {
        ASource = SourceEn(ACellule.Ligne, ACellule.Colonne);
        return true;
    }
    TkSource s;
    ValeurVoisine(AFeuille, ACellule, true, s);
    if (!s.Trouvee()) return false;
    if (!DateDeLaCase(AFeuille.Cellule(s.Ligne, s.Colonne), ADate)) return false;
    ASource = s;
    return true;
}

struct TBloc {
    QString Texte;
    int Haut = 0;
    int Bas = 0;
    int Colonne = 0;
};

// A line of contact: an e-mail address, a website, a phone number alone.
bool EstLigneDeContact(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    if (t.contains(u'@')) return true;
    const QString bas = t.toLower();
    if (bas.contains(u"www.") || bas.contains(u"http:") || bas.contains(u"https:")) return true;
    static const QRegularExpression site(QStringLiteral("(^|[\\s(])[a-z0-9][a-z0-9-]*\\.(fr|com|net|org|eu|io|biz|info)($|[\\s/)])"));
    if (site.match(bas).hasMatch()) return true;
    int chiffres = 0;
    for (const QChar c : t) {
        if (EstChiffre(c)) ++chiffres;
        else if (!QStringView(u" .-+()/").contains(c)) return false;
    }
    return chiffres >= 9 && chiffres <= 13 && (t.startsWith(u'0') || t.startsWith(u'+'));
}

// A line that no client block holds: a contact line, a label of the invoice (its title, number, dates,
// totals), an amount, or the seller's name (ANomVendeur in comparison form, empty when unknown).
bool EstLigneEtrangereAuClient(const QString& ATexte, const QString& ANomVendeur) {
    const QString t = Rogner(ATexte);
    if (t.isEmpty()) return false;
    if (EstLigneDeContact(t)) return true;
    // The client's own identifiers belong to its block.
    const QString forme = NormaliserPourComparer(t);
    const qsizetype chiffres = std::count_if(t.cbegin(), t.cend(), EstChiffre);
    if (EstMentionDIdentite(t) || (chiffres >= 9 && (forme.startsWith(u"tva") || forme.startsWith(u"n tva") ||
                                                     forme.startsWith(u"siret") || forme.startsWith(u"siren"))))
        return false;
    for (const QStringView contact : {u"tel", u"telephone", u"fax", u"mail", u"email", u"e mail", u"courriel", u"portable",
                                      u"mobile", u"site", u"web"})
        if (CommenceParUnDe(forme, TkMots(&contact, 1))) return true;
    if (EstFactureEnTitre(forme) || EstDevisEnTitre(forme) || CommenceParUnDe(forme, TitresDeDocument) ||
        EstPhraseDEcheance(forme) || EstLibelleTotalOuTva(forme) || CommenceParUnDe(forme, LibellesTotal) ||
        (CommenceParUnDe(forme, LibellesDeDate) && !forme.startsWith(u"le ")) || forme.startsWith(u"page ") ||
        CommenceParUnDe(forme, LibellesDObjet))
        return true;
    if (CommenceParUnDe(forme, LibellesDeNumero) && ContientUnChiffre(forme)) return true;
    // A column header of the lines table under the block.
    if (forme.size() <= 20 && EgalAUnDe(forme, MotsDeDesignationForts)) return true;
    double montant = 0;
    if (ReconnaitreNombre(t, montant) && (t.contains(u',') || t.contains(u'.') || t.contains(u"€"))) return true;
    if (t.contains(u"€") && MontantEnFinDeTexte(t, montant)) return true;
    return ANomVendeur.size() > 3 && Entoure(forme).contains(Entoure(ANomVendeur));
}

bool ArreteLeBloc(const TkCellule& ACellule, const TkZone& ADerniere) {
    const QString texte = Rogner(ACellule.Texte);
    const QString forme = NormaliserPourComparer(ACellule.Texte);
    if (ACellule.EstDate || (ACellule.EstNombre && texte.size() > 6) || texte.endsWith(u':') || EstLigneDeContact(texte) ||
        EstLigneHorsAdresse(forme) || EstLigneCodePostal(ACellule.Texte) || ACellule.Texte.size() > 60 ||
        (CommenceParUnDe(forme, LibellesDeReference) && ContientUnChiffre(forme)) || EstDateReconnue(ACellule.Texte))
        return true;
    if (!ACellule.Zone.Vide() && !ADerniere.Vide()) {
        const double hauteur = std::max<double>(6, ADerniere.Bas - ADerniere.Haut);
        if (double(ADerniere.Haut) - double(ACellule.Zone.Bas) > 2.2 * hauteur) return true;
    }
    return false;
}

// The block of address lines above a postcode line, walking up its column.
TBloc BlocAuDessus(const TkFeuille& AFeuille, const TkCellule& ACodePostal) {
    TBloc b;
    b.Texte = Rogner(ACodePostal.Texte);
    b.Haut = b.Bas = ACodePostal.Ligne;
    b.Colonne = ACodePostal.Colonne;
    TkZone derniere = ACodePostal.Zone;
    int vides = 0, lignes = 1;
    for (int r = ACodePostal.Ligne - 1; r >= 1 && r >= ACodePostal.Ligne - kRemonteeDuBloc; --r) {
        const TkCellule c = AFeuille.Cellule(r, b.Colonne);
        if (c.Vide()) {
            if (++vides > 2) break;
            continue;
        }
        if (ArreteLeBloc(c, derniere)) break;
        b.Texte = Rogner(c.Texte) + u'\n' + b.Texte;
        b.Haut = r;
        derniere = c.Zone;
        vides = 0;
        if (++lignes >= kLignesDuBloc) break;
    }
    return b;
}

bool SuiviDUnePieceDeLEmetteur(const TkFeuille& AFeuille, const TBloc& ABloc) {
    const qint64 fin = std::min<qint64>(AFeuille.NbLignes, qint64(ABloc.Bas) + 3);
    for (qint64 l = qint64(ABloc.Bas) + 1; l <= fin; ++l) {
        const QString t = Rogner(AFeuille.Texte(static_cast<int>(l), ABloc.Colonne));
        if (!t.isEmpty() && EstLigneHorsAdresse(NormaliserPourComparer(t))) return true;
    }
    return false;
}

// The block that opens the sheet (or the first page): it begins on the first row that holds a cell, and no
// block beginning there lies left of it.
const TBloc* EnTeteDeLettre(const TkFeuille& AFeuille, const QList<TBloc>& ABlocs) {
    const QList<int> lignes = AFeuille.LignesPlacees();
    if (lignes.isEmpty()) return nullptr;
    const QList<int>& colonnes = AFeuille.ColonnesPlacees(lignes.first());
    const TBloc* enTete = nullptr;
    for (const TBloc& b : ABlocs)
        if (b.Haut == lignes.first() && !colonnes.isEmpty() && b.Colonne == colonnes.first()) enTete = &b;
    return enTete;
}

QList<TBloc> BlocsDAdresse(const TkFeuille& AFeuille, int AFin) {
    QList<TBloc> blocs;
    for (const int r : LignesPlaceesDes(AFeuille, 2)) {
        if (r > AFin - 1) break;
        for (const TkCellule& p : AFeuille.CellulesDeLaLigne(r)) {
            if (p.EstNombre || p.EstDate || !EstLigneCodePostal(p.Texte)) continue;
            const TBloc b = BlocAuDessus(AFeuille, p);
            if (b.Haut < b.Bas) blocs.append(b);
        }
    }
    return blocs;
}

// The client text cut at the lines no client block holds: those above its postcode line go with what lies
// above them, the others end it. A text left empty is set aside with its remark.
void NettoyerClient(TkLecture& ALecture, const QString& ANomVendeur) {
    if (ALecture.Client.isEmpty()) return;
    const QString avant = ALecture.Client;
    QStringList lignes = ALecture.Client.split(u'\n');
    qsizetype codePostal = -1;
    for (qsizetype i = 0; i < lignes.size() && codePostal < 0; ++i)
        if (EstLigneCodePostal(lignes[i])) codePostal = i;
    qsizetype debut = 0, fin = lignes.size();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (!EstLigneEtrangereAuClient(lignes[i], ANomVendeur)) continue;
        const bool vendeur = !EstLigneEtrangereAuClient(lignes[i], QString());
        if (vendeur && (codePostal < 0 || i <= codePostal)) {
            // The seller's own block.
            debut = fin = 0;
            break;
        }
        if (codePostal >= 0 && i < codePostal) {
            debut = i + 1;
        } else {
            fin = i;
            break;
        }
    }
    lignes = lignes.mid(debut, std::max<qsizetype>(0, fin - debut));
    const QString client = Rogner(lignes.join(u'\n'));
    if (client == avant) return;
    if (!client.isEmpty()) {
        ALecture.Client = client;
        if (debut > 0 && ALecture.SourceClient.Trouvee()) ALecture.SourceClient.Ligne += int(debut);
        return;
    }
    ALecture.Client.clear();
    ALecture.SourceClient = {};
    ALecture.ChampsEcartes |= quint16(1u << unsigned(TkChampDoc::cdClient));
    QString cite = avant;
    cite.replace(u'\n', QStringLiteral(" · "));
    if (cite.size() > 60) cite = cite.left(58).trimmed() + u'…';
    ALecture.Doutes.append(FormatTraduit(
        QStringLiteral("Le texte lu comme client (« %s ») n'est pas celui d'un client : le client est laissé vide."), {cite}));
}

// The flags of one header scan.
struct TkEtatEnTete {
    bool TitreFacture = false;
    bool TitreDevis = false;
    bool NumeroDeDevis = false;
    TkSource PositionDevis;
};

void LireTitre(const TkFeuille& AFeuille, const TkCellule& C, const QString& T, TkEtatEnTete& AEtat,
               TkLecture& ALecture) {
    const TkSource p = SourceEn(C.Ligne, C.Colonne);
    if (T.startsWith(u"devis")) {
        AEtat.NumeroDeDevis = true;
        AEtat.PositionDevis = p;
    } else if (T.startsWith(u"avoir") || T.contains(u"facture d avoir")) {
        ALecture.TypeCode = QStringLiteral("381");
    } else if (T.contains(u"acompte")) {
        ALecture.TypeCode = QStringLiteral("386");
    } else {
        ALecture.TypeCode = QStringLiteral("380");
    }

    // The invoice a credit note or a corrective invoice refers to is not its own number.
    QString titre = C.Texte;
    for (const QStringView renvoi : {u"relatif à la facture", u"relative à la facture", u"relatif a la facture", u"relative a la facture",
                                     u"se rapportant à la facture", u"annule la facture", u"annulant la facture",
                                     u"rectifiant la facture", u"sur la facture", u"sur facture"})
        if (const qsizetype r = titre.indexOf(renvoi, 0, Qt::CaseInsensitive); r >= 0) titre.truncate(r);
    QString v = NumeroApresLibelle(titre, LibellesAvantNumeroDeTitre);
    TkSource s = p;
    if (ExtraireTexteNumero(v).isEmpty()) {
        v = TexteVoisin(AFeuille, C, s);
        const TkCellule voisine = AFeuille.Cellule(s.Ligne, s.Colonne);
        if (voisine.EstNombre) v = TexteDeNumero(voisine);
        else if (const QString apres = TexteApresMarqueNumero(v); !apres.isEmpty()) v = apres;
    }
    const QString numero = ExtraireTexteNumero(v);
    if (numero.isEmpty() || !ContientUnChiffre(numero) || AFeuille.Cellule(s.Ligne, s.Colonne).EstDate) return;
    ALecture.Numero = numero;
    ALecture.SourceNumero = s;
    TkDate d;
    if (ALecture.DateFacture.EstVide() && EstDateLue(C.Texte, d)) {
        ALecture.DateFacture = d;
        ALecture.SourceDate = p;
    }
}

void LireLibelleDeNumero(const TkFeuille& AFeuille, const TkCellule& C, const QString& T, TkEtatEnTete& AEtat,
                         TkLecture& ALecture) {
    TkSource s = SourceEn(C.Ligne, C.Colonne);
    QString v = NumeroApresLibelle(C.Texte, LibellesAvantNumero);
    if (v.isEmpty() && T.startsWith(u"n ")) {
        const QString t = Rogner(C.Texte);
        if (const qsizetype espace = t.indexOf(u' '); espace >= 0) v = Rogner(t.mid(espace + 1));
    }
    if (v.isEmpty()) {
        v = ValeurVoisine(AFeuille, C, false, s);
        if (s.Trouvee()) {
            const TkCellule voisine = AFeuille.Cellule(s.Ligne, s.Colonne);
            if (voisine.EstNombre) v = TexteDeNumero(voisine);
        }
    }
    const QString numero = ExtraireTexteNumero(v);
    if (!s.Trouvee() || numero.isEmpty() || !ContientUnChiffre(numero)) return;
    ALecture.Numero = numero;
    ALecture.SourceNumero = s;
    if (AEtat.TitreFacture) AEtat.NumeroDeDevis = false;
}

// A label followed by its text, in its own cell or in a neighbour.
bool LireTexteDuLibelle(const TkFeuille& AFeuille, const TkCellule& C, TkMots ALibelles, QString& ATexte,
                        TkSource& ASource) {
    TkSource s = SourceEn(C.Ligne, C.Colonne);
    QString v = NumeroApresLibelle(C.Texte, ALibelles);
    if (v.isEmpty()) v = TexteVoisin(AFeuille, C, s);
    if (v.isEmpty()) return false;
    ATexte = v;
    ASource = s;
    return true;
}

// What follows a client label, past a qualifier of the label ("Client livré : X", "Client final"): the
// lower-case words before a colon, or alone, are no name.
QString SansQualificatif(const QString& AValeur) {
    const QString v = Rogner(AValeur);
    if (v.isEmpty() || !v[0].isLower() || ContientUnChiffre(v)) return v;
    const qsizetype deuxPoints = v.indexOf(u':');
    const QString avant = deuxPoints >= 0 ? v.left(deuxPoints) : v;
    if (avant.size() > 30 || NombreDeMotsDe(avant) > 3) return v;
    return deuxPoints >= 0 ? Rogner(v.mid(deuxPoints + 1)) : QString();
}

void LireClientDuLibelle(const TkFeuille& AFeuille, const TkCellule& C, TkLecture& ALecture) {
    TkSource s = SourceEn(C.Ligne, C.Colonne);
    QString v = SansQualificatif(NumeroApresLibelle(C.Texte, LibellesAvantClient));
    if (v.isEmpty()) {
        v = TexteVoisin(AFeuille, C, s);
        // A label alone beside the invoice's title, number or date: its client is the block under it.
        const TkCellule voisine = AFeuille.Cellule(s.Ligne, s.Colonne);
        if (!v.isEmpty() && s.Ligne == C.Ligne &&
            (voisine.EstNombre || voisine.EstDate || EstLigneEtrangereAuClient(v, QString()))) {
            v.clear();
            s = SourceEn(C.Ligne, C.Colonne);
            if (C.Ligne < AFeuille.NbLignes && AFeuille.Visible(C.Ligne + 1, C.Colonne)) {
                const TkCellule dessous = AFeuille.Cellule(C.Ligne + 1, C.Colonne);
                if (!dessous.Vide() && !dessous.EstNombre && !dessous.EstDate) {
                    v = Rogner(dessous.Texte);
                    s = SourceEn(C.Ligne + 1, C.Colonne);
                }
            }
        }
        if (v.isEmpty()) return;
        for (int i = 1; i <= 4 && qint64(s.Ligne) + i <= AFeuille.NbLignes; ++i) {
            const int r = s.Ligne + i;
            const QString t = Rogner(AFeuille.Texte(r, s.Colonne));
            if (t.isEmpty() || !AFeuille.Visible(r, s.Colonne)) break;
            v += u'\n' + t;
        }
    }
    if (v.isEmpty()) return;
    ALecture.Client = v;
    ALecture.SourceClient = s;
}

void DateACoteDuNumero(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const TkSource n = ALecture.SourceNumero;
    const int fin = static_cast<int>(std::min<qint64>(AFeuille.NbColonnes, qint64(n.Colonne) + 4));
    for (int c = n.Colonne; c <= fin; ++c) {
        const TkCellule cellule = AFeuille.Cellule(n.Ligne, c);
        TkDate d;
        if (cellule.Vide() || !DateDeLaCase(cellule, d) || EstPhraseDEcheance(NormaliserPourComparer(cellule.Texte)))
            continue;
        ALecture.DateFacture = d;
        ALecture.SourceDate = SourceEn(n.Ligne, c);
        return;
    }
}

void DateSousLeNumero(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const TkSource n = ALecture.SourceNumero;
    const int derniere = static_cast<int>(std::min<qint64>(AFeuille.NbLignes, qint64(n.Ligne) + 2));
    const int gauche = std::max(1, n.Colonne - 1);
    const int droite = static_cast<int>(std::min<qint64>(AFeuille.NbColonnes, qint64(n.Colonne) + 1));
    for (int r = n.Ligne + 1; r <= derniere; ++r)
        for (int c = gauche; c <= droite; ++c) {
            const TkCellule cellule = AFeuille.Cellule(r, c);
            const QString forme = NormaliserPourComparer(cellule.Texte);
            TkDate d;
            if (cellule.Vide() || !CommencePar(forme, DebutsDeDateSousNumero) || !EstDateLue(cellule.Texte, d) ||
                EstPhraseDEcheance(forme))
                continue;
            ALecture.DateFacture = d;
            ALecture.SourceDate = SourceEn(r, c);
            return;
        }
}

void DateDeLettre(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    for (const int r : AFeuille.LignesPlacees()) {
        if (r > AFin) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            const QString forme = NormaliserPourComparer(c.Texte);
            const QString entouree = Entoure(forme);
            TkDate d;
            if (!entouree.contains(u" le ") || entouree.size() > 60 || EstPhraseDEcheance(forme) ||
                ContientUnDe(entouree, MotsHorsDateDeLettre) || !EstDateLue(c.Texte, d))
                continue;
            ALecture.DateFacture = d;
            ALecture.SourceDate = SourceEn(r, c.Colonne);
            return;
        }
    }
}

void EcheanceSousLesLignes(const TkFeuille& AFeuille, TkLecture& ALecture) {
    int debut = ALecture.Colonnes.LigneEnTete + 1;
    for (const TkLigneLue& l : ALecture.Lignes) debut = std::max(debut, l.Ligne + 1);
    for (const int r : LignesPlaceesDes(AFeuille, debut))
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre && !c.EstDate) continue;
            const QString forme = NormaliserPourComparer(c.Texte);
            if (forme.size() > 60 || !EstLibelleEcheance(forme)) continue;
            TkDate d;
            TkSource s;
            if (EstDateLue(c.Texte, d)) {
                s = SourceEn(r, c.Colonne);
            } else if (forme.size() <= 30) {
                ValeurVoisine(AFeuille, c, true, s);
                if (s.Trouvee()) DateDeLaCase(AFeuille.Cellule(s.Ligne, s.Colonne), d);
            }
            if (!s.Trouvee() || d.EstVide() || (!ALecture.DateFacture.EstVide() && d < ALecture.DateFacture))
                continue;
            ALecture.DateEcheance = d;
            ALecture.SourceEcheance = s;
            return;
        }
}
}  // namespace

QString NumeroApresLibelle(const QString& ATexte, TkMots ALibelles) {
    const QString bas = EnMinusculesSimples(ATexte);
    for (const QStringView libelle : ALibelles) {
        const qsizetype p = bas.indexOf(libelle);
        if (p < 0) continue;
        QString t = Rogner(ATexte.mid(p + libelle.size()));
        for (bool change = true; change && !t.isEmpty();) {
            change = true;
            const QChar c = t[0];
            if (c == u':' || c == u'-' || c == u'.' || c == u'#' || c == u'—' || c == u'–' || c == u'°' || c == u'º')
                t = SansPremiersCaracteres(t, 1);
            else if (CommenceParSansCasse(t, u"n°") || CommenceParSansCasse(t, u"nº"))
                t = SansPremiersCaracteres(t, 2);
            else if (CommenceParSansCasse(t, u"numéro") || CommenceParSansCasse(t, u"numero"))
                t = SansPremiersCaracteres(t, 6);
            else if (CommenceParSansCasse(t, u"no ") || CommenceParSansCasse(t, u"n "))
                t = SansPremiersCaracteres(t, t.indexOf(u' ') + 1);
            else if (CommenceParSansCasse(t, u"no:") || CommenceParSansCasse(t, u"no."))
                t = SansPremiersCaracteres(t, 3);
            else
                change = false;
        }
        return t;
    }
    return QString();
}

QString RetirerMotsDeNumero(const QString& ATexte) {
    static constexpr QStringView kMarques[] = {u"n°", u"nº", u"n °"};
    static constexpr QStringView kMots[] = {u"numéro", u"numero", u"num", u"no", u"n"};
    QString t = Rogner(ATexte);
    for (bool change = true; change;) {
        const QString avant = t;
        for (const QStringView marque : kMarques)
            if (CommenceParSansCasse(t, marque)) t = SansPremiersCaracteres(t, marque.size());
        for (const QStringView mot : kMots) {
            if (!CommenceParSansCasse(t, mot) || t.size() <= mot.size()) continue;
            const QChar suivant = t[mot.size()];
            if (suivant == u' ' || suivant == u'.' || suivant == u':') t = SansPremiersCaracteres(t, mot.size() + 1);
        }
        while (!t.isEmpty() && (t[0] == u'#' || t[0] == u'.' || t[0] == u':')) t = SansPremiersCaracteres(t, 1);
        change = t != avant;
    }
    return t;
}

QString ExtraireTexteNumero(const QString& ATexte) {
    QString t = Entoure(RetirerMotsDeNumero(ATexte));
    for (const QStringView mot : MotsDeDateFinDeNumero) {
        const qsizetype p = EnMinusculesSimples(t).indexOf(mot);
        if (p >= 0) t.truncate(p);
    }
    t = Rogner(t);
    static constexpr QStringView kSeparateurs[][2] = {{u" -", u"-"}, {u"- ", u"-"}, {u" /", u"/"}, {u"/ ", u"/"}};
    for (bool change = true; change;) {
        change = false;
        for (const auto& s : kSeparateurs)
            if (t.contains(s[0])) {
                t.replace(s[0].toString(), s[1].toString());
                change = true;
            }
    }
    const qsizetype espace = t.indexOf(u' ');
    if (espace >= 0) t.truncate(espace);
    // The full stop or comma of the sentence the number ends.
    while (!t.isEmpty() && (t.back() == u'.' || t.back() == u',' || t.back() == u';')) t.chop(1);
    return t;
}

QString TexteDeNumero(const TkCellule& ACellule) {
    const QString t = Rogner(ACellule.Texte);
    if (!ACellule.EstNombre) return t;
    const bool queDesChiffres = !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), EstChiffre);
    const double v = ACellule.Nombre;
    if (!queDesChiffres && std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return t;
}

QString TexteApresMarqueNumero(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    QString r;
    if (CommenceParSansCasse(t, u"n°") || CommenceParSansCasse(t, u"nº")) r = t.mid(2);
    else if (t.startsWith(u'#')) r = t.mid(1);
    else if (CommenceParSansCasse(t, u"numéro") || CommenceParSansCasse(t, u"numero")) r = t.mid(6);
    else if (CommenceParSansCasse(t, u"no ") || CommenceParSansCasse(t, u"n ")) r = t.mid(t.indexOf(u' ') + 1);
    else return QString();
    r = Rogner(r);
    while (!r.isEmpty() && (r[0] == u':' || r[0] == u'—' || r[0] == u'–' || r[0] == u'-'))
        r = SansPremiersCaracteres(r, 1);
    return r;
}

bool EstTitre(const QString& AForme, TkMots ATitres) {
    for (const QStringView titre : ATitres) {
        if (AForme == titre) return true;
        if (AForme.size() <= titre.size() + 1 || !AForme.startsWith(titre) || AForme[titre.size()] != u' ') continue;
        const QString suite = AForme.mid(titre.size() + 1);
        if (EstChiffre(suite[0]) || CommencePar(suite, MotsDeNumeroApresTitre)) return true;
    }
    return false;
}

bool EstFactureEnTitre(const QString& AForme) {
    return EstTitre(AForme, TitresDeFacture) || CommencePar(AForme, DebutsDeTitreDeFacture);
}

bool EstDevisEnTitre(const QString& AForme) {
    return EstTitre(AForme, TitresDeDevis) || CommencePar(AForme, DebutsDeTitreDeDevis);
}

bool EstLibelleEcheance(const QString& AForme) {
    return EstPhraseDEcheance(AForme) && !AForme.contains(u"validite");
}

bool EstLigneCodePostal(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    if (t.size() < 8 || t.size() > 48) return false;
    for (int i = 0; i < 5; ++i)
        if (!EstChiffre(t[i])) return false;
    if (t[5] != u' ' || t.contains(u'@') || t.contains(u':')) return false;
    return std::any_of(t.cbegin() + 6, t.cend(), [](QChar c) { return c.isLetter(); });
}

bool EstLigneHorsAdresse(const QString& AForme) {
    return ContientUnDe(AForme, MotsHorsAdresse) || CommencePar(AForme, DebutsHorsAdresse);
}

bool ContientUnChiffre(const QString& ATexte) { return std::any_of(ATexte.cbegin(), ATexte.cend(), EstChiffre); }

bool SansLettre(const QString& ATexte) {
    return std::none_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

QString TexteVoisin(const TkFeuille& AFeuille, const TkCellule& ACellule, TkSource& ASource) {
    const int r = ACellule.Ligne;
    const qint64 droite = std::min<qint64>(AFeuille.NbColonnes, qint64(ACellule.Colonne) + kColonnesVoisines);
    for (const int c : AFeuille.ColonnesPlacees(r)) {
        if (c <= ACellule.Colonne) continue;
        if (c > droite) break;
        const TkCellule voisine = AFeuille.Cellule(r, c);
        if (voisine.Vide() || !AFeuille.Visible(r, c)) continue;
        ASource = SourceEn(r, c);
        return Rogner(voisine.Texte);
    }
    if (r < AFeuille.NbLignes) {
        const TkCellule dessous = AFeuille.Cellule(r + 1, ACellule.Colonne);
        if (!dessous.Vide() && AFeuille.Visible(r + 1, ACellule.Colonne)) {
            ASource = SourceEn(r + 1, ACellule.Colonne);
            return Rogner(dessous.Texte);
        }
    }
    return QString();
}

QString ValeurVoisine(const TkFeuille& AFeuille, const TkCellule& ACellule, bool ADate, TkSource& ASource) {
    ASource = TkSource();
    const auto acceptable = [&](const TkCellule& AVoisine) {
        if (AVoisine.Vide() || !AFeuille.Visible(AVoisine.Ligne, AVoisine.Colonne)) return false;
        if (ADate) return AVoisine.EstDate || EstDateReconnue(AVoisine.Texte);
        return !AVoisine.EstDate && ContientUnChiffre(AVoisine.Texte) && !EstDateReconnue(AVoisine.Texte);
    };
    const auto prendre = [&](const TkCellule& AVoisine) {
        ASource = SourceEn(AVoisine.Ligne, AVoisine.Colonne);
        return Rogner(AVoisine.Texte);
    };

    const int r = ACellule.Ligne;
    const qint64 droite = std::min<qint64>(AFeuille.NbColonnes, qint64(ACellule.Colonne) + kColonnesVoisines);
    for (const int c : AFeuille.ColonnesPlacees(r)) {
        if (c <= ACellule.Colonne) continue;
        if (c > droite) break;
        const TkCellule voisine = AFeuille.Cellule(r, c);
        if (voisine.Vide() || !AFeuille.Visible(r, c)) continue;
        if (acceptable(voisine)) return prendre(voisine);
        break;
    }
    for (int i = 1; i <= 2 && qint64(r) + i <= AFeuille.NbLignes; ++i) {
        const TkCellule dessous = AFeuille.Cellule(r + i, ACellule.Colonne);
        if (dessous.Vide()) continue;
        if (acceptable(dessous)) return prendre(dessous);
        break;
    }
    return QString();
}

void LireEnTeteDeFacture(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const int premiere = ALecture.Colonnes.PremiereLigneEnTete;
    const int fin = premiere > 0 ? premiere + 1 : AFeuille.NbLignes;
    TkEtatEnTete etat;

    for (const int r : AFeuille.LignesPlacees()) {
        if (r > fin) break;
        for (const TkCellule& C : AFeuille.CellulesDeLaLigne(r)) {
            if (C.EstNombre && !C.EstDate) continue;
            const QString T = NormaliserPourComparer(C.Texte);
            const bool titreFacture = EstFactureEnTitre(T);
            if (titreFacture) etat.TitreFacture = true;
            if (EstDevisEnTitre(T)) etat.TitreDevis = true;

            if (etat.NumeroDeDevis && titreFacture) {
                ALecture.Numero.clear();
                ALecture.SourceNumero = TkSource();
                if (ALecture.SourceDate == etat.PositionDevis) {
                    ALecture.DateFacture = TkDate();
                    ALecture.SourceDate = TkSource();
                }
                etat.NumeroDeDevis = false;
            }

            if (ALecture.Numero.isEmpty() &&
                (CommenceParUnDe(T, TitresDeDocument) || T.contains(u"facture n") || T.contains(u"n facture")))
                LireTitre(AFeuille, C, T, etat, ALecture);

            if ((ALecture.Numero.isEmpty() || (etat.NumeroDeDevis && etat.TitreFacture)) &&
                CommenceParUnDe(T, LibellesDeNumero) && (premiere == 0 || r < premiere))
                LireLibelleDeNumero(AFeuille, C, T, etat, ALecture);

            if (ALecture.DateFacture.EstVide() && CommenceParUnDe(T, LibellesDeDate) && !EstPhraseDEcheance(T) &&
                !ContientUnDe(T, MotsHorsDateDeFacture)) {
                TkDate d;
                TkSource s;
                if (DateDuLibelle(AFeuille, C, d, s)) {
                    ALecture.DateFacture = d;
                    ALecture.SourceDate = s;
                }
            }

            if (ALecture.DateEcheance.EstVide() && EstLibelleEcheance(T)) {
                TkDate d;
                TkSource s;
                if (DateDuLibelle(AFeuille, C, d, s)) {
                    ALecture.DateEcheance = d;
                    ALecture.SourceEcheance = s;
                }
            }

            if (ALecture.Client.isEmpty() && CommenceParUnDe(T, LibellesDeClient))
                LireClientDuLibelle(AFeuille, C, ALecture);

            if (ALecture.Objet.isEmpty() && CommenceParUnDe(T, LibellesDObjet))
                LireTexteDuLibelle(AFeuille, C, LibellesAvantObjet, ALecture.Objet, ALecture.SourceObjet);
        }
    }

    if (ALecture.DateFacture.EstVide() && ALecture.SourceNumero.Trouvee()) DateACoteDuNumero(AFeuille, ALecture);
    if (ALecture.DateFacture.EstVide() && ALecture.SourceNumero.Trouvee()) DateSousLeNumero(AFeuille, ALecture);
    if (ALecture.DateFacture.EstVide()) DateDeLettre(AFeuille, fin, ALecture);
    if (ALecture.DateEcheance.EstVide() && fin < AFeuille.NbLignes) EcheanceSousLesLignes(AFeuille, ALecture);
    ClientParSonAdresse(AFeuille, fin, ALecture);
    {
        const QList<TBloc> blocs = BlocsDAdresse(AFeuille, fin);
        const TBloc* enTete = EnTeteDeLettre(AFeuille, blocs);
        NettoyerClient(ALecture, enTete ? NormaliserPourComparer(enTete->Texte.section(u'\n', 0, 0)) : QString());
    }
    ALecture.EstDevis = etat.TitreDevis && !etat.TitreFacture;
    if (etat.TitreFacture && etat.NumeroDeDevis) {
        ALecture.Numero.clear();
        ALecture.SourceNumero = TkSource();
    }
}

void ClientParSonAdresse(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    const QList<TBloc> blocs = BlocsDAdresse(AFeuille, AFin);
    if (blocs.isEmpty()) return;

    if (!ALecture.Client.isEmpty()) {
        if (ALecture.Client.contains(u'\n')) return;
        const QString client = Rogner(ALecture.Client);
        for (const TBloc& b : blocs)
            if (EgauxEnAscii(b.Texte.section(u'\n', 0, 0), client)) {
                ALecture.Client = b.Texte;
                ALecture.SourceClient = SourceEn(b.Haut, b.Colonne);
                return;
            }
        return;
    }

    // The letterhead, the block that opens the first page at its left, is the seller's and never the client.
    const TBloc* enTete = EnTeteDeLettre(AFeuille, blocs);
    const TBloc* choisi = nullptr;
    for (const TBloc& b : blocs)
        if (&b != enTete && (!choisi || b.Colonne > choisi->Colonne || (b.Colonne == choisi->Colonne && b.Haut > choisi->Haut)))
            choisi = &b;
    if (!choisi) return;
    if (blocs.size() == 1 && SuiviDUnePieceDeLEmetteur(AFeuille, *choisi)) return;
    ALecture.Client = choisi->Texte;
    ALecture.SourceClient = SourceEn(choisi->Haut, choisi->Colonne);
}

void LireIdentifiantsClient(TkLecture& ALecture) {
    QString x = ALecture.Client;
    x.remove(u' ').remove(u'.');
    x = x.toUpper();

    for (qsizetype i = x.indexOf(QStringLiteral("FR")); i >= 0 && i + 13 <= x.size();
         i = x.indexOf(QStringLiteral("FR"), i + 2)) {
        if (SansLettre(x.mid(i + 2, 11))) {
            ALecture.TvaClient = x.mid(i, 13);
            break;
        }
    }

    qsizetype debut = -1;
    for (qsizetype i = 0; i <= x.size(); ++i) {
        const bool chiffre = i < x.size() && EstChiffre(x[i]);
        if (chiffre) {
            if (debut < 0) debut = i;
            continue;
        }
        if (debut < 0) continue;
        const qsizetype n = i - debut;
        if (n == 14) ALecture.SirenClient = x.mid(debut, 9);
        else if (n == 9 && ALecture.SirenClient.isEmpty()) ALecture.SirenClient = x.mid(debut, 9);
        debut = -1;
    }
    if (ALecture.SirenClient.isEmpty() && !ALecture.TvaClient.isEmpty()) ALecture.SirenClient = ALecture.TvaClient.mid(4, 9);
}

QString SignatureDeLaFeuille(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes) {
    QString s = NormaliserPourComparer(AFeuille.Nom);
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
    return EmpreinteTexte(s).left(32);
}

// ---- Entry: sheet choice, checks, delimited text, designated cells ----

int NoteDeFeuille(const TkFeuille& AFeuille) {
    if (AFeuille.Cachee || AFeuille.NbCellules() == 0) return -1;
    int note = 0;
    if (ChercherEnTete(AFeuille).LigneEnTete > 0) note += 10;
    if (AFeuille.ZoneL1 > 0) note += 2;
    // Only the rows holding a cell can hold a label: the scan follows the placed cells.
    for (const int ligne : AFeuille.LignesPlacees()) {
        if (ligne > AFeuille.NbLignes) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstNombre) continue;
            if (EstLibelleTotalOuTva(NormaliserPourComparer(c.Texte))) return note + 3;
        }
    }
    return note;
}

int MeilleureFeuille(const TkDocumentLu& ADocument) {
    int meilleure = -1;
    int note = 0;
    for (size_t i = 0; i < ADocument.Feuilles.size(); ++i) {
        const int n = NoteDeFeuille(*ADocument.Feuilles[i]);
        if (n > note) {
            note = n;
            meilleure = static_cast<int>(i);
        }
    }
    return meilleure;
}

namespace {
void EcarterLesGroupesIncertains(const TkDocumentLu& ADocument, const TkFeuille& AFeuille, TkLecture& ALecture);

// The remark of a quantity and a price told apart by their numbers alone: the
// headers name neither, and a line would read otherwise with the two swapped.
QString ColonnesChoisiesParCalcul(const TkFeuille& AFeuille, const TkLecture& ALecture) {
    const TkColonnesLignes& c = ALecture.Colonnes;
    if (c.LigneEnTete == 0 || c.Quantite == 0 || c.PrixUnitaire == 0) return QString();
    const auto role = [&](int AColonne) {
        return RoleDEnTete(TexteDEnTete(AFeuille, c.PremiereLigneEnTete, c.LigneEnTete, AColonne));
    };
    if (role(c.Quantite) == kRoleQuantite || role(c.PrixUnitaire) == kRolePrixUnitaire) return QString();
    if (std::none_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(),
                     [](const TkLigneLue& ALigne) { return ALigne.Quantite != ALigne.PrixUnitaire; }))
        return QString();
    return Traduire(QStringLiteral("Les en-têtes ne disent pas où sont la quantité et le prix unitaire : leurs colonnes ont été "
                                   "choisies par le calcul, la quantité étant la colonne des nombres entiers. Vérifiez-les."));
}
}  // namespace

TkLecture DevinerFeuille(const TkDocumentLu& ADocument, int AIndexFeuille) {
    TkLecture l;
    int index = AIndexFeuille < 0 ? MeilleureFeuille(ADocument) : AIndexFeuille;
    if (index < 0) {
        l.Feuille = -1;
        l.Noter(Traduire(QStringLiteral("Aucune feuille ne porte un tableau de lignes (désignation, quantité, prix, montant).")));
        return l;
    }
    if (static_cast<size_t>(index) >= ADocument.Feuilles.size())
        throw EkLecture(Format(QStringLiteral("La feuille %d n'existe pas dans le document."), {index + 1}));
    const TkFeuille& f = *ADocument.Feuilles[static_cast<size_t>(index)];
    l.Feuille = index;
    l.NomFeuille = f.Nom;
    const TkColonnesLignes colonnes = ChercherEnTete(f);
    LireLignesDuTableau(f, colonnes, l);
    // Kept as a doubt, so that a later check keeps it.
    if (const QString calcul = ColonnesChoisiesParCalcul(f, l); !calcul.isEmpty()) l.Doutes.append(calcul);
    l.FranchiseTva = DetecterFranchise(f);
    LireTotaux(f, l);
    EcarterLesGroupesIncertains(ADocument, f, l);
    LireEnTeteDeFacture(f, l);
    LireIdentifiantsClient(l);
    l.Signature = SignatureDeLaFeuille(f, l.Colonnes);
    VerifierLecture(l);
    return l;
}

namespace {
constexpr quint16 Bit(TkChampDoc AChamp) { return quint16(1u << unsigned(AChamp)); }

void Ecarter(TkLecture& ALecture, TkChampDoc AChamp, const QString& ARemarque) {
    switch (AChamp) {
        case TkChampDoc::cdTotalHt:
            ALecture.TotalHt = 0;
            ALecture.SourceTotalHt = {};
            break;
        case TkChampDoc::cdTotalTva:
            ALecture.Tva.clear();
            ALecture.TotalTva = 0;
            break;
        case TkChampDoc::cdTotalTtc:
            ALecture.TotalTtc = 0;
            ALecture.SourceTotalTtc = {};
            break;
        default:
            return;
    }
    ALecture.ChampsEcartes |= Bit(AChamp);
    ALecture.Doutes.append(ARemarque);
}

// The amount written at the end of a recognised text has digit groups but no
// cents: recognition may have lost or moved its decimal separator ("1 281,27"
// read "126 127"), so where its thousands begin is not sure.
bool GroupesIncertains(const QString& ATexte) {
    static const QRegularExpression montant(
        QStringLiteral("([0-9][0-9 .,\\x{00A0}\\x{202F}]*[0-9])\\s*(€|eur|euros?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = montant.match(ATexte);
    if (!m.hasMatch()) return false;
    const QString nombre = m.captured(1);
    static const QRegularExpression separateur(QStringLiteral("[ .,\\x{00A0}\\x{202F}]"));
    static const QRegularExpression centimes(QStringLiteral("[.,][0-9]{2}$"));
    return nombre.contains(separateur) && !centimes.match(nombre).hasMatch();
}

void EcarterLesGroupesIncertains(const TkDocumentLu& ADocument, const TkFeuille& AFeuille, TkLecture& ALecture) {
    const auto incertain = [&](const TkSource& ASource) {
        if (!ASource.Trouvee()) return false;
        const TkCellule c = AFeuille.Cellule(ASource.Ligne, ASource.Colonne);
        const bool reconnue = c.Page >= 0 && c.Page < ADocument.Pages.size() && ADocument.Pages[c.Page].ParOcr;
        return reconnue && GroupesIncertains(c.Texte);
    };
    const auto remarque = [&](const TkSource& ASource, const char* AChamp) {
        return FormatTraduit(QStringLiteral("Le %s reconnu « %s » n'a pas de centimes : ses milliers ne sont pas sûrs, il est "
                                            "laissé vide."),
                             {Traduire(QString::fromUtf8(AChamp)), Rogner(AFeuille.Cellule(ASource.Ligne, ASource.Colonne).Texte)});
    };
    if (incertain(ALecture.SourceTotalHt)) Ecarter(ALecture, TkChampDoc::cdTotalHt, remarque(ALecture.SourceTotalHt, "total HT"));
    if (incertain(ALecture.SourceTotalTtc)) Ecarter(ALecture, TkChampDoc::cdTotalTtc, remarque(ALecture.SourceTotalTtc, "total TTC"));
    for (const TkTvaLue& t : std::as_const(ALecture.Tva))
        if (incertain(t.Source)) {
            Ecarter(ALecture, TkChampDoc::cdTotalTva, remarque(t.Source, "montant de TVA"));
            break;
        }
}

// The VAT the lines call for when every line carries its rate; false otherwise.
bool TvaDesLignes(const TkLecture& ALecture, double& ATva) {
    ATva = 0;
    if (ALecture.Lignes.isEmpty()) return false;
    for (const TkLigneLue& ligne : ALecture.Lignes) {
        if (ligne.TauxTva < 0) return false;
        ATva += ligne.Montant * ligne.TauxTva / 100;
    }
    return true;
}

// Sets aside the totals and VAT that the others contradict.
void EcarterLesMontantsIncertains(TkLecture& ALecture) {
    // Each line's VAT may be rounded on its own: half a cent per line, and a cent besides.
    const double tolerance = 0.015 + 0.005 * double(ALecture.Lignes.size());
    if (ALecture.TotalHtTrouve() && !ALecture.Lignes.isEmpty()) {
        double somme = 0;
        for (const TkLigneLue& ligne : ALecture.Lignes) somme += ligne.Montant;
        // A cent's half, less what the sum of binary fractions may lose.
        if (std::fabs(somme - ALecture.TotalHt) >= 0.005 - 1e-9) {
            ALecture.TotalHtContredit = true;
            ALecture.TotalHtDuDocument = ALecture.TotalHt;
            Ecarter(ALecture, TkChampDoc::cdTotalHt,
                    FormatTraduit(QStringLiteral("Les lignes lues font %s HT, le document dit %s : le total HT est laissé vide."),
                                  {FormaterMontantFr(somme), FormaterMontantFr(ALecture.TotalHt)}));
        }
    }
    if (!ALecture.TotalHtTrouve()) return;
    const double ht = ALecture.TotalHt;

    // The VAT the invoice calls for: from its lines' rates, else from the one rate of its one VAT row.
    double attendue = 0;
    bool tvaConnue = TvaDesLignes(ALecture, attendue);
    if (!tvaConnue && ALecture.Tva.size() == 1 && ALecture.Tva.front().Taux >= 0) {
        attendue = ht * ALecture.Tva.front().Taux / 100;
        tvaConnue = true;
    }
    const double tva = SommeTva(ALecture.Tva);
    const bool tvaLue = !ALecture.Tva.isEmpty();
    const bool tvaJuste = tvaLue && tvaConnue && std::fabs(tva - attendue) <= tolerance;

    if (ALecture.TotalTtcTrouve()) {
        const double ttc = ALecture.TotalTtc;
        if (!tvaLue) {
            // Without VAT rows the total with VAT is the total without it, or more.
            const bool juste = ALecture.FranchiseTva ? std::fabs(ttc - ht) <= 0.005 : ttc >= ht - 0.005;
            if (!juste)
                Ecarter(ALecture, TkChampDoc::cdTotalTtc,
                        FormatTraduit(QStringLiteral("Le total TTC lu (%s) ne répond pas au total HT (%s) : il est laissé vide."),
                                      {FormaterMontantFr(ttc), FormaterMontantFr(ht)}));
            return;
        }
        if (std::fabs(ht + tva - ttc) <= 0.015) return;
        if (tvaJuste) {
            Ecarter(ALecture, TkChampDoc::cdTotalTtc,
                    FormatTraduit(QStringLiteral("Le total TTC lu (%s) n'est pas le total HT plus la TVA (%s) : il est laissé vide."),
                                  {FormaterMontantFr(ttc), FormaterMontantFr(ht + tva)}));
        } else if (tvaConnue && std::fabs(ttc - ht - attendue) <= tolerance) {
            Ecarter(ALecture, TkChampDoc::cdTotalTva,
                    FormatTraduit(QStringLiteral("La TVA lue (%s) ne répond pas aux taux de la facture (%s) : elle est laissée vide."),
                                  {FormaterMontantFr(tva), FormaterMontantFr(attendue)}));
        } else {
            const QString remarque = FormatTraduit(
                QStringLiteral("Le total HT (%s), la TVA (%s) et le total TTC (%s) lus ne s'accordent pas : la TVA et le total TTC sont "
                               "laissés vides."),
                {FormaterMontantFr(ht), FormaterMontantFr(tva), FormaterMontantFr(ttc)});
            Ecarter(ALecture, TkChampDoc::cdTotalTva, remarque);
            ALecture.Doutes.removeLast();
            Ecarter(ALecture, TkChampDoc::cdTotalTtc, remarque);
        }
        return;
    }
    if (tvaLue && tvaConnue && !tvaJuste)
        Ecarter(ALecture, TkChampDoc::cdTotalTva,
                FormatTraduit(QStringLiteral("La TVA lue (%s) ne répond pas aux taux de la facture (%s) : elle est laissée vide."),
                              {FormaterMontantFr(tva), FormaterMontantFr(attendue)}));
}
}  // namespace

bool EcarterClientVendeur(TkLecture& ALecture, const QString& ASirenEntreprise, const QStringList& ANomsEntreprise) {
    if (ALecture.Client.isEmpty()) return false;
    QString chiffres;
    for (const QChar c : ALecture.Client)
        if (EstChiffre(c)) chiffres += c;
        else if (c != u' ' && c != u'.' && c != QChar(0x00A0) && c != QChar(0x202F)) chiffres += u'|';
    QString siren;
    for (const QChar c : ASirenEntreprise)
        if (EstChiffre(c)) siren += c;
    bool vendeur = siren.size() == 9 && (ALecture.SirenClient == siren || chiffres.contains(siren));
    const QString bloc = u' ' + NormaliserPourComparer(ALecture.Client) + u' ';
    for (const QString& nom : ANomsEntreprise) {
        const QString forme = NormaliserPourComparer(nom);
        // Short names (‘SNC’, ‘A2B’) would be found in too many blocks.
        if (forme.size() > 3 && bloc.contains(u' ' + forme + u' ')) vendeur = true;
    }
    if (!vendeur) return false;
    ALecture.Client.clear();
    ALecture.SourceClient = {};
    ALecture.SirenClient.clear();
    ALecture.TvaClient.clear();
    ALecture.ChampsEcartes |= Bit(TkChampDoc::cdClient);
    ALecture.Doutes.append(Traduire(QStringLiteral(
        "Le bloc lu comme client porte le nom ou les identifiants de votre entreprise : le client est laissé vide.")));
    return true;
}

namespace {
// The lines of each rate of a VAT breakdown against the base it states, when every line carries its rate.
QStringList BasesContredites(const TkLecture& ALecture) {
    QStringList r;
    if (ALecture.Lignes.isEmpty() ||
        std::any_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [](const TkLigneLue& l) { return l.TauxTva < 0; }))
        return r;
    for (const TkTvaLue& t : ALecture.Tva) {
        if (t.Taux < 0 || t.Base < 0) continue;
        double somme = 0;
        int n = 0;
        for (const TkLigneLue& l : ALecture.Lignes)
            if (std::fabs(l.TauxTva - t.Taux) < 0.001) {
                somme += l.Montant;
                ++n;
            }
        if (std::fabs(somme - t.Base) < 0.005 + 0.005 * n) continue;
        r.append(FormatTraduit(QStringLiteral("Les lignes à %s %% font %s HT, le tableau de TVA dit %s pour ce taux : vérifiez les "
                                              "lignes et leurs taux."),
                               {FormaterFlottant(t.Taux, QStringLiteral("0.##")), FormaterMontantFr(somme), FormaterMontantFr(t.Base)}));
    }
    return r;
}

// The lines whose quantity cell was not read, named by their designations.
QStringList QuantitesNonLues(const TkLecture& ALecture) {
    QStringList nonLues, deduites;
    for (const TkLigneLue& l : ALecture.Lignes) {
        const QString cite = QStringLiteral("« ") + (l.Designation.size() > 40 ? l.Designation.left(38).trimmed() + u'…' : l.Designation) +
                             QStringLiteral(" »");
        if (l.QuantiteNonLue) nonLues.append(cite);
        else if (l.QuantiteDeduite) deduites.append(cite);
    }
    const auto liste = [](const QStringList& ACites) {
        return ACites.size() > 3 ? ACites.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(", …") : ACites.join(QStringLiteral(", "));
    };
    QStringList r;
    const int n = static_cast<int>(nonLues.size()), d = static_cast<int>(deduites.size());
    if (n > 0)
        r.append(FormatPluriel(QStringLiteral("La quantité de %d ligne n'a pas été lue (%s) : 1 est posé, vérifiez-la."),
                               QStringLiteral("Les quantités de %d lignes n'ont pas été lues (%s) : 1 est posé, vérifiez-les."), n,
                               {n, liste(nonLues)}));
    if (d > 0)
        r.append(FormatPluriel(QStringLiteral("La quantité de %d ligne n'a pas été lue (%s) : elle est le montant divisé par le "
                                              "prix unitaire, vérifiez-la."),
                               QStringLiteral("Les quantités de %d lignes n'ont pas été lues (%s) : elles sont le montant divisé "
                                              "par le prix unitaire, vérifiez-les."),
                               d, {d, liste(deduites)}));
    return r;
}
}  // namespace

void VerifierLecture(TkLecture& ALecture) {
    EcarterLesMontantsIncertains(ALecture);
    ALecture.Remarques = ALecture.Doutes + BasesContredites(ALecture) + QuantitesNonLues(ALecture);
    const auto ecarte = [&ALecture](TkChampDoc AChamp) { return (ALecture.ChampsEcartes & Bit(AChamp)) != 0; };
    if (ALecture.Colonnes.LigneEnTete == 0)
        ALecture.Noter(Traduire(QStringLiteral(
            "L'en-tête des lignes n'a pas été trouvé : désignez la colonne de la désignation et celle du montant.")));
    else if (ALecture.Lignes.isEmpty())
        ALecture.Noter(Traduire(QStringLiteral("Aucune ligne n'a été lue sous l'en-tête.")));
    if (ALecture.Numero.isEmpty())
        ALecture.Noter(Traduire(QStringLiteral("Le numéro de la facture n'a pas été trouvé.")));
    if (ALecture.DateFacture.EstVide())
        ALecture.Noter(Traduire(QStringLiteral("La date de la facture n'a pas été trouvée.")));
    if (ALecture.Client.isEmpty() && !ecarte(TkChampDoc::cdClient))
        ALecture.Noter(Traduire(QStringLiteral("Le client n'a pas été trouvé.")));
    if (!ALecture.TotalHtTrouve() && !ecarte(TkChampDoc::cdTotalHt))
        ALecture.Noter(Traduire(QStringLiteral("Le total HT n'a pas été trouvé.")));
    if (!ALecture.TotalTtcTrouve() && !ecarte(TkChampDoc::cdTotalTtc))
        ALecture.Noter(Traduire(QStringLiteral("Le total TTC n'a pas été trouvé.")));
    if (ALecture.EstDevis)
        ALecture.Noter(Traduire(QStringLiteral(
            "Ce document est un devis : un devis ne devient pas une facture. Lisez la facture qui en a été tirée.")));
}

QList<TkLecture> DevinerCsv(const TkDocumentLu& ADocument) {
    QList<TkLecture> resultat;
    if (ADocument.Feuilles.empty()) return resultat;
    const TkFeuille& f = *ADocument.Feuilles.front();
    TkLecture base;
    base.Feuille = 0;
    base.NomFeuille = f.Nom;
    const TkColonnesLignes colonnes = ChercherEnTete(f);
    if (colonnes.LigneEnTete == 0) {
        base.Noter(Traduire(QStringLiteral("L'en-tête du CSV n'a pas été reconnu : désignez ses colonnes.")));
        resultat.append(base);
        return resultat;
    }
    int colNumero = 0, colDate = 0, colClient = 0;
    const int nb = std::min(f.NbColonnes, kColonnesMax);
    for (int c = 1; c <= nb; ++c) {
        const QString forme = NormaliserPourComparer(f.Texte(colonnes.LigneEnTete, c));
        if (colNumero == 0 && CommenceParUnDe(forme, MotsColonneNumeroCsv)) colNumero = c;
        else if (colDate == 0 && CommenceParUnDe(forme, MotsColonneDateCsv)) colDate = c;
        else if (colClient == 0 && CommenceParUnDe(forme, MotsColonneClientCsv)) colClient = c;
    }
    base.Signature = SignatureDeLaFeuille(f, colonnes);
    LireLignesDuTableau(f, colonnes, base);
    if (colNumero == 0) {
        // One invoice laid out in the file: its header fields and totals are
        // read as a sheet's, so that it reads as the same invoice in a workbook.
        TkLecture l = DevinerFeuille(ADocument, 0);
        l.Noter(Traduire(QStringLiteral("Le CSV n'a pas de colonne du numéro de facture : il donne une seule facture.")));
        resultat.append(l);
        return resultat;
    }
    QHash<QString, qsizetype> parNumero;
    for (const TkLigneLue& ligne : std::as_const(base.Lignes)) {
        const TkCellule cNumero = f.Cellule(ligne.Ligne, colNumero);
        const QString numero = cNumero.EstNombre ? TexteDeNumero(cNumero) : Rogner(cNumero.Texte);
        auto it = parNumero.constFind(numero);
        qsizetype index;
        if (it == parNumero.constEnd()) {
            TkLecture l;
            l.Feuille = 0;
            l.NomFeuille = f.Nom;
            l.Colonnes = colonnes;
            l.Signature = base.Signature;
            l.TypeCode = QStringLiteral("380");
            l.Numero = numero;
            l.SourceNumero = SourceEn(ligne.Ligne, colNumero);
            if (colDate > 0) {
                const TkCellule cDate = f.Cellule(ligne.Ligne, colDate);
                if (cDate.EstDate) {
                    l.DateFacture = cDate.Date;
                    l.SourceDate = SourceEn(ligne.Ligne, colDate);
                }
            }
            if (colClient > 0) {
                l.Client = Rogner(f.Texte(ligne.Ligne, colClient));
                l.SourceClient = SourceEn(ligne.Ligne, colClient);
            }
            index = resultat.size();
            parNumero.insert(numero, index);
            resultat.append(l);
        } else {
            index = *it;
        }
        resultat[index].Lignes.append(ligne);
    }
    if (const QString calcul = ColonnesChoisiesParCalcul(f, base); !calcul.isEmpty())
        for (TkLecture& l : resultat) l.Noter(calcul);
    for (TkLecture& l : resultat)
        if (l.DateFacture.EstVide()) l.Noter(Traduire(QStringLiteral("La date de la facture n'a pas été trouvée.")));
    for (TkLecture& l : resultat)
        if (l.Client.isEmpty()) l.Noter(Traduire(QStringLiteral("Le client n'a pas été trouvé.")));
    return resultat;
}

namespace {
// The text after one of the labels, else the text itself.
QString ApresLibelleOuTexte(const QString& ATexte, TkMots ALibelles) {
    const QString apres = NumeroApresLibelle(ATexte, ALibelles);
    return apres.isEmpty() ? ATexte : apres;
}
}  // namespace

bool LireChampDeLaCellule(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne,
                          TkLecture& ALecture) {
    if (ALigne < 1 || AColonne < 1 || AColonne > kColonnesMax) return false;
    const TkCellule cellule = AFeuille.Cellule(ALigne, AColonne);
    const QString texte = Rogner(cellule.Texte);
    const TkSource source = SourceEn(ALigne, AColonne);
    switch (AChamp) {
    case TkChampDoc::cdNumero: {
        const QString brut = cellule.EstNombre ? TexteDeNumero(cellule) : ApresLibelleOuTexte(texte, LibellesNumeroDesigne);
        const QString numero = ExtraireTexteNumero(brut);
        if (numero.isEmpty()) return false;
        ALecture.Numero = numero;
        ALecture.SourceNumero = source;
        return true;
    }
    case TkChampDoc::cdDate:
    case TkChampDoc::cdEcheance: {
        TkDate date;
        if (cellule.EstDate) date = cellule.Date;
        else if (ReconnaitreDate(texte, date) <= 0) date = TkDate();
        if (date.EstVide()) return false;
        if (AChamp == TkChampDoc::cdDate) {
            ALecture.DateFacture = date;
            ALecture.SourceDate = source;
        } else {
            ALecture.DateEcheance = date;
            ALecture.SourceEcheance = source;
        }
        return true;
    }
    case TkChampDoc::cdClient: {
        QString bloc = ApresLibelleOuTexte(texte, LibellesClientDesigne);
        for (int k = 1; k <= 4 && ALigne <= std::numeric_limits<int>::max() - k; ++k) {
            if (!AFeuille.Visible(ALigne + k, AColonne)) break;
            const QString dessous = Rogner(AFeuille.Texte(ALigne + k, AColonne));
            if (dessous.isEmpty()) break;
            bloc += u'\n';
            bloc += dessous;
        }
        if (bloc.isEmpty()) return false;
        ALecture.Client = bloc;
        ALecture.SourceClient = source;
        ALecture.SirenClient.clear();
        ALecture.TvaClient.clear();
        LireIdentifiantsClient(ALecture);
        return true;
    }
    case TkChampDoc::cdObjet: {
        const QString objet = ApresLibelleOuTexte(texte, LibellesObjetDesigne);
        if (objet.isEmpty()) return false;
        ALecture.Objet = objet;
        ALecture.SourceObjet = source;
        return true;
    }
    case TkChampDoc::cdTotalHt:
    case TkChampDoc::cdTotalTva:
    case TkChampDoc::cdTotalTtc:
    case TkChampDoc::cdDejaPaye: break;
    }
    if (!cellule.EstNombre) return false;
    const double nombre = cellule.Nombre;
    switch (AChamp) {
    case TkChampDoc::cdTotalHt:
        ALecture.TotalHt = nombre;
        ALecture.SourceTotalHt = source;
        break;
    case TkChampDoc::cdTotalTtc:
        ALecture.TotalTtc = nombre;
        ALecture.SourceTotalTtc = source;
        break;
    case TkChampDoc::cdDejaPaye:
        ALecture.DejaPaye = std::fabs(nombre);
        ALecture.SourceDejaPaye = source;
        break;
    case TkChampDoc::cdTotalTva: {
        QString texteTaux;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ALigne))
            if (!c.EstNombre && c.Texte.contains(u'%')) texteTaux = c.Texte;
        TkTvaLue tva;
        tva.Taux = texteTaux.isEmpty() ? -1 : TauxAvantPourcent(texteTaux);
        tva.Montant = nombre;
        tva.Source = source;
        ALecture.Tva = {tva};
        ALecture.TotalTva = nombre;
        break;
    }
    default: break;
    }
    return true;
}
