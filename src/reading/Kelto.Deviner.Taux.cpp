// The VAT rate of the lines read without one, given by the document's sums: the one rate its totals state when the
// lines make that rate's base (or its VAT), or the rate that the legend of each line's VAT code gives (« A : TVA 20 % »,
// « Code TVA 1 = 20,00 % ; 2 = 10,00 % », a small table of code | rate) when each code's lines make their rate's base,
// its VAT, or together the total VAT to the cent. A rate the sums do not confirm is left unread, as the table left it:
// the draft supposes one and says so.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Orv.Langue.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Kelto.Deviner.Cases.h"
#include "Kelto.Deviner.Interne.h"

namespace {
// Half a cent, less what a sum of binary fractions may lose.
constexpr double kDemiCentime = 0.005 - 1e-9;
// The rows read for a legend: a few above the table's heading, more under its last line (the totals, the legal
// mentions and the legend come there), and the cells of a row that may hold one.
constexpr int kRangeesAuDessus = 6;
constexpr int kRangeesDessous = 60;
constexpr int kCasesParRangee = 40;
constexpr int kColonnesCandidates = 32;

bool MemeTaux(double AA, double AB) { return std::fabs(AA - AB) < 0.001; }

double AuCentime(double AMontant) { return std::round(AMontant * 100) / 100; }

// What the document states of one rate: its base and its VAT, -1 when it does not say (or says two things).
struct TTauxDit {
    double Taux = 0;
    double Base = -1;
    double Tva = -1;
};

void Ajouter(QList<TTauxDit>& ADits, double ATaux, double ABase, double ATva) {
    for (TTauxDit& d : ADits)
        if (MemeTaux(d.Taux, ATaux)) {
            if (d.Base < 0) d.Base = ABase;
            else if (ABase >= 0 && std::fabs(d.Base - ABase) >= 0.005) d.Base = -2;
            if (d.Tva < 0) d.Tva = ATva;
            else if (ATva >= 0 && std::fabs(d.Tva - ATva) >= 0.005) d.Tva = -2;
            return;
        }
    ADits.append({ATaux, ABase, ATva});
}

// One entry of a legend: the rate a code stands for, and the base and VAT its row gives when it is a breakdown's.
struct TLegende {
    double Taux = 0;
    double Base = -1;
    double Tva = -1;
};

// The legend read: each code once; a code given two rates is no code of the legend.
struct TLegendes {
    QHash<QString, TLegende> Codes;
    QSet<QString> Contradictoires;

    void Ajouter(const QString& ACode, const TLegende& AEntree) {
        if (Contradictoires.contains(ACode)) return;
        const auto it = Codes.find(ACode);
        if (it == Codes.end()) {
            Codes.insert(ACode, AEntree);
        } else if (!MemeTaux(it->Taux, AEntree.Taux)) {
            Codes.erase(it);
            Contradictoires.insert(ACode);
        } else if (it->Base < 0) {
            it->Base = AEntree.Base;
            it->Tva = AEntree.Tva;
        }
    }
};

// A VAT code as a cell writes it: one or two capitals or digits (« A », « N », « T1 », « 2 »), or a number 0 to 9;
// empty otherwise.
QString CodeDeLaCase(const TkCellule& ACellule) {
    if (ACellule.EstDate) return QString();
    if (ACellule.EstNombre) {
        const double n = ACellule.Nombre;
        return n >= 0 && n <= 9 && n == std::floor(n) ? QString::number(int(n)) : QString();
    }
    QString t = Rogner(ACellule.Texte);
    if (t.startsWith(u'(') && t.endsWith(u')')) t = t.mid(1, t.size() - 2);
    if (t.endsWith(u':') || t.endsWith(u')')) t.chop(1);
    t = Rogner(t);
    if (t.isEmpty() || t.size() > 2) return QString();
    for (const QChar c : t)
        if (!(c >= u'A' && c <= u'Z') && !EstChiffre(c)) return QString();
    return t;
}

// The rate a cell of a legend's row gives: a text with its « % » or a mention of no VAT, a fraction (0,2 for 20 %), or
// a usual rate; -1 otherwise.
double TauxDeLegende(const TkCellule& ACellule) {
    if (ACellule.EstDate) return -1;
    if (ACellule.EstNombre) {
        const double n = ACellule.Nombre > 0 && ACellule.Nombre < 1 ? ArrondirAuPair(ACellule.Nombre * 100, 2) : ACellule.Nombre;
        return n > 0 && EstTauxUsuel(n) ? n : -1;
    }
    if (ACellule.Texte.size() > 40) return -1;
    if (EstMentionSansTva(ACellule.Texte)) return 0;
    const double t = TauxAvantPourcent(ACellule.Texte);
    return EstTauxUsuel(t) ? t : -1;
}

// A row of a legend laid out as a table: a code (under labels only), a rate right of it, and, when the row is a
// breakdown's, the base and the VAT that agree with that rate.
bool LireRangeeDeLegende(const QList<TkCellule>& ACellules, QString& ACode, TLegende& AEntree) {
    qsizetype k = 0;
    for (; k < ACellules.size(); ++k) {
        if (ACellules[k].EstNombre || ACellules[k].EstDate) {
            if (!CodeDeLaCase(ACellules[k]).isEmpty()) break;
            return false;
        }
        if (!CodeDeLaCase(ACellules[k]).isEmpty()) break;
    }
    if (k >= ACellules.size()) return false;
    // A rate written with its « % » (or a fraction) before a bare number that is a usual rate: « 10,00 » may be a base.
    qsizetype j = -1;
    for (const bool fort : {true, false}) {
        for (qsizetype i = k + 1; j < 0 && i < ACellules.size(); ++i) {
            const TkCellule& c = ACellules[i];
            const bool ecrit = !c.EstNombre || c.Texte.contains(u'%') || (c.Nombre > 0 && c.Nombre < 1);
            if (ecrit == fort && TauxDeLegende(c) >= 0) j = i;
        }
        if (j >= 0) break;
    }
    if (j < 0) return false;
    ACode = CodeDeLaCase(ACellules[k]);
    AEntree = {TauxDeLegende(ACellules[j]), -1, -1};
    QList<double> nombres;
    for (qsizetype i = k + 1; i < ACellules.size(); ++i)
        if (i != j && ACellules[i].EstNombre) nombres.append(ACellules[i].Nombre);
    for (const double b : nombres)
        for (const double v : nombres)
            if (AEntree.Base < 0 && b > v && std::fabs(AuCentime(b * AEntree.Taux / 100) - v) <= 0.015) {
                AEntree.Base = b;
                AEntree.Tva = v;
            }
    return true;
}

// A legend written as text: each code followed by its rate (« A : TVA 20 % — B : TVA 5,5 % », « Code TVA 1 = 20,00 % ;
// 2 = 10,00 % », « (N) exonéré »).
void LireLegendeEcrite(const QString& ATexte, TLegendes& ALegendes) {
    static const QRegularExpression entree(
        QStringLiteral("(?<![\\p{L}\\p{N}.,])\\(?([A-Z0-9]{1,2})\\)?(?![\\p{L}\\p{N}]|[.,]\\d)\\s*[:=\\-–]?\\s*"
                       "(?:(?:tva|t\\.v\\.a\\.?|taux|à|au|de|normal|r[ée]duit|interm[ée]diaire)\\s*[:=]?\\s*){0,4}"
                       "(?:(\\d{1,2}(?:[.,]\\d{1,3})?)\\s*%|(exon[ée]r[ée]e?s?|non soumise?s?|hors champ))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = entree.globalMatch(ATexte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString code = m.captured(1);
        // The code is written in capitals; « à 20 % » is no code.
        if (std::any_of(code.cbegin(), code.cend(), [](QChar c) { return c.isLower(); })) continue;
        double taux = 0;
        if (!m.captured(2).isEmpty() && (!ReconnaitreNombre(m.captured(2), taux) || !EstTauxUsuel(taux))) continue;
        ALegendes.Ajouter(code, {taux, -1, -1});
    }
}

TLegendes LireLegendes(const TkFeuille& AFeuille, int ADebut, int AFin, const QSet<int>& ARangeesDesLignes) {
    TLegendes legendes;
    for (const int r : LignesPlaceesDes(AFeuille, ADebut)) {
        if (r > AFin) break;
        if (ARangeesDesLignes.contains(r)) continue;
        QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        if (cellules.size() > kCasesParRangee) cellules.resize(kCasesParRangee);
        QString code;
        TLegende entree;
        if (LireRangeeDeLegende(cellules, code, entree)) legendes.Ajouter(code, entree);
        QString texte;
        for (const TkCellule& c : std::as_const(cellules)) {
            if (c.Texte.size() > 200) continue;
            texte += c.Texte;
            texte += QStringLiteral("  ");
        }
        if (texte.contains(u'%') || texte.contains(u"xon", Qt::CaseInsensitive) || texte.contains(u"soumis", Qt::CaseInsensitive) ||
            texte.contains(u"champ", Qt::CaseInsensitive))
            LireLegendeEcrite(texte, legendes);
    }
    return legendes;
}

// A line whose rate is to be given: none read, or one read that is no rate in use (a code read as a rate).
bool SansTauxSur(const TkLigneLue& ALigne) { return ALigne.TauxTva < 0 || ALigne.TauxDouteux; }

// The column whose cells give a code of the legend to the lines without a rate: every such line's cell is a code of
// the legend, or empty; one at least is. The rate column and the code column first, then the others.
int ColonneDesCodes(const TkFeuille& AFeuille, const TkLecture& ALecture, const TLegendes& ALegendes) {
    const TkColonnesLignes& c = ALecture.Colonnes;
    QList<int> candidates;
    for (const int col : {c.Tva, c.Reference})
        if (col > 0 && !candidates.contains(col)) candidates.append(col);
    const QList<int> exclues = {c.Designation, c.Quantite, c.PrixUnitaire, c.Montant, c.Remise, c.SecondeRemise, c.BasePrix};
    QList<int> autres;
    for (const TkLigneLue& l : ALecture.Lignes) {
        if (!SansTauxSur(l)) continue;
        for (const int col : AFeuille.ColonnesPlacees(l.Ligne))
            if (!exclues.contains(col) && !candidates.contains(col) && !autres.contains(col)) autres.append(col);
        if (autres.size() >= kColonnesCandidates) break;
    }
    // A column whose heading names the VAT or a code before the others (a line's number is no VAT code).
    const auto nommee = [&](int ACol) {
        if (c.LigneEnTete <= 0) return false;
        const QString e = Entoure(NormaliserPourComparer(TexteDEnTete(AFeuille, c.PremiereLigneEnTete, c.LigneEnTete, ACol)));
        return e.contains(u" tva ") || e.contains(u" code ") || e.contains(u" taux ") || e.contains(u" tx ");
    };
    std::sort(autres.begin(), autres.end());
    std::stable_partition(autres.begin(), autres.end(), nommee);
    candidates += autres;
    for (const int col : std::as_const(candidates)) {
        if (exclues.contains(col)) continue;
        bool unCode = false, juste = true;
        for (const TkLigneLue& l : ALecture.Lignes) {
            if (!SansTauxSur(l)) continue;
            const TkCellule cellule = AFeuille.Cellule(l.Ligne, col);
            if (cellule.Vide() || !AFeuille.Visible(l.Ligne, col)) continue;
            if (!ALegendes.Codes.contains(CodeDeLaCase(cellule))) {
                juste = false;
                break;
            }
            unCode = true;
        }
        if (juste && unCode) return col;
    }
    return 0;
}

// The lines of one rate: the sum of their amounts and their VAT, rounded once or line by line.
struct TGroupe {
    double Taux = 0;
    QList<qsizetype> Lignes;
    double Somme = 0;
    double TvaParLigne = 0;
    bool AConfirmer = false;  // holds a line whose rate is to be given
    bool Confirme = false;
    bool Contredit = false;  // the base or the VAT stated for its rate is not what its lines make

    double TvaUneFois() const { return AuCentime(Somme * Taux / 100); }
    // Its VAT is the one stated, to the cent, however the document rounds it.
    bool FaitLaTva(double ATva) const {
        return std::fabs(TvaUneFois() - ATva) < 0.005 + 1e-9 || std::fabs(AuCentime(TvaParLigne) - ATva) < 0.005 + 1e-9;
    }
};
// A line the document names as a disbursement, re-invoiced outside VAT (« débours », « frais de greffe », « hors champ »).
bool EstUnDebours(const TkLigneLue& ALigne) {
    const QString e = Entoure(NormaliserPourComparer(ALigne.Designation));
    return e.contains(u" debours ") || e.contains(u" frais de greffe ") || e.contains(u" hors champ ");
}

// The assignments tried to share the lines among the rates: beyond them, only the disbursements' share is tried.
constexpr double kEssaisDuPartage = 1 << 16;

// The lines without a rate of their own shared among the rates the totals state, by the bases (or the VAT) each rate
// states, the rest of the total before VAT standing at 0 % when no rate says it: each line takes the rate whose base
// its amount belongs to, where one sharing only makes every base and the lines make the total before VAT. The lines
// named as disbursements are the 0 % share first when the lines are too many to try every sharing. False, nothing
// given, when no sharing or more than one does.
bool PartagerParLesBases(const TkFeuille& AFeuille, TkLecture& ALecture, const QList<TTauxDit>& ADits) {
    if (!ALecture.TotalHtTrouve()) return false;
    // Each share: its rate and what checks it (its base, else its VAT; the rest of the total when neither).
    struct TPart {
        double Taux = 0;
        double Base = -1;
        double Tva = -1;
    };
    QList<TPart> parts;
    double somme = 0;
    for (const TkLigneLue& l : std::as_const(ALecture.Lignes)) somme += l.Montant;
    if (std::fabs(somme - ALecture.TotalHt) >= kDemiCentime) return false;
    bool zero = false;  // a rate of 0 % stated
    double basesDites = 0;
    for (const TTauxDit& d : ADits) {
        if (d.Base < -1 || d.Tva < -1) return false;
        if (d.Base >= 0) {
            parts.append({d.Taux, d.Base, -1});
            basesDites += d.Base;
        } else if (d.Tva >= 0 && d.Taux > 0) {
            parts.append({d.Taux, -1, d.Tva});
            basesDites += d.Tva * 100 / d.Taux;
        } else if (d.Taux < 0.001) {
            parts.append({0, -1, -1});
        } else {
            return false;
        }
        zero = zero || d.Taux < 0.001;
    }
    // The rest of the total before VAT, at 0 %, when the stated bases leave some.
    if (!zero) {
        const double reste = ALecture.TotalHt - basesDites;
        if (reste < -0.05) return false;
        if (reste >= 0.05) parts.append({0, -1, -1});
    }
    if (parts.size() < 2) return false;

    QList<qsizetype> libres;
    QList<qsizetype> choix(ALecture.Lignes.size(), -1);
    for (qsizetype i = 0; i < ALecture.Lignes.size(); ++i) {
        const TkLigneLue& l = ALecture.Lignes[i];
        if (SansTauxSur(l)) {
            // A rate cell that says something not read as a rate is the document's word, not the sums' to replace.
            if (ALecture.Colonnes.Tva > 0 && !AFeuille.Cellule(l.Ligne, ALecture.Colonnes.Tva).Vide()) return false;
            libres.append(i);
            continue;
        }
        const auto p = std::find_if(parts.cbegin(), parts.cend(), [&](const TPart& AP) { return MemeTaux(AP.Taux, l.TauxTva); });
        if (p == parts.cend()) return false;
        choix[i] = p - parts.cbegin();
    }
    if (libres.isEmpty()) return false;
    const auto juste = [&](const QList<qsizetype>& AChoix) {
        for (qsizetype k = 0; k < parts.size(); ++k) {
            TGroupe g;
            g.Taux = parts[k].Taux;
            for (qsizetype i = 0; i < AChoix.size(); ++i) {
                if (AChoix[i] != k) continue;
                g.Somme += ALecture.Lignes[i].Montant;
                g.TvaParLigne += AuCentime(ALecture.Lignes[i].Montant * g.Taux / 100);
                g.Lignes.append(i);
            }
            // Every share holds a line: a rate stated is a rate some line bears.
            if (g.Lignes.isEmpty()) return false;
            if (parts[k].Base >= 0 && std::fabs(g.Somme - parts[k].Base) >= kDemiCentime) return false;
            if (parts[k].Tva >= 0 && !g.FaitLaTva(parts[k].Tva)) return false;
        }
        return true;
    };

    QList<qsizetype> retenu;
    if (std::pow(double(parts.size()), double(libres.size())) <= kEssaisDuPartage) {
        // Every sharing, counted in base parts.size(): the one that makes every base, if it is the only one.
        int trouves = 0;
        QList<qsizetype> essai = choix;
        QList<qsizetype> compteur(libres.size(), 0);
        for (;;) {
            for (qsizetype j = 0; j < libres.size(); ++j) essai[libres[j]] = compteur[j];
            if (juste(essai)) {
                if (++trouves > 1) return false;
                retenu = essai;
            }
            qsizetype j = 0;
            while (j < compteur.size() && ++compteur[j] == parts.size()) compteur[j++] = 0;
            if (j == compteur.size()) break;
        }
    } else if (parts.size() == 2) {
        // Too many lines: the disbursements named are the 0 % share, the others the rate stated.
        const qsizetype kZero = std::find_if(parts.cbegin(), parts.cend(), [](const TPart& AP) { return AP.Taux < 0.001; }) - parts.cbegin();
        QList<qsizetype> essai = choix;
        for (const qsizetype i : std::as_const(libres)) essai[i] = EstUnDebours(ALecture.Lignes[i]) ? kZero : 1 - kZero;
        if (juste(essai)) retenu = essai;
    }
    if (retenu.isEmpty()) return false;
    const QList<TkLigneLue> avant = ALecture.Lignes;
    bool aZero = false, debours = true;
    for (const qsizetype i : std::as_const(libres)) {
        TkLigneLue& l = ALecture.Lignes[i];
        l.TauxTva = parts[retenu[i]].Taux;
        l.TauxDouteux = false;
        if (!l.SansTva()) continue;
        aZero = true;
        debours = debours && EstUnDebours(l);
    }
    if (!aZero) return true;
    // The lines at 0 % take the document's sentence as their reason. A rest at 0 % that no base states is no more than
    // arithmetic: its lines are named as disbursements, or the page says why some bear no VAT; else nothing is given.
    LireMotifExoneration(AFeuille, ALecture);
    if (zero || debours || !ALecture.MotifSuppose) return true;
    ALecture.Lignes = avant;
    LireMotifExoneration(AFeuille, ALecture);
    return false;
}
}  // namespace

void DonnerLesTauxParLesSommes(const TkFeuille& AFeuille, TkLecture& ALecture) {
    // Under the VAT franchise no line bears VAT: a line without a rate of its own is at 0 %, unless the totals state a
    // VAT after all (the mention is then another's).
    if (ALecture.FranchiseTva) {
        if (std::none_of(ALecture.Tva.cbegin(), ALecture.Tva.cend(), [](const TkTvaLue& t) { return t.Montant > 0.005 || t.Taux > 0; }))
            for (TkLigneLue& l : ALecture.Lignes)
                if (l.TauxTva < 0) l.TauxTva = 0;
        return;
    }
    if (ALecture.Lignes.isEmpty() || std::none_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), SansTauxSur))
        return;

    // The rates the totals state, each with its base and its VAT; the one rate when they state one only.
    QList<TTauxDit> dits;
    bool sansTaux = false;
    for (const TkTvaLue& t : std::as_const(ALecture.Tva)) {
        if (t.Taux < 0) sansTaux = true;
        else Ajouter(dits, t.Taux, t.Base, t.Montant);
    }
    const double tauxUnique = !sansTaux && dits.size() == 1 ? dits.front().Taux : -1;

    // The legend of the codes, read around the table and under it.
    QSet<int> rangeesDesLignes;
    int premiere = std::numeric_limits<int>::max(), derniere = 0;
    for (const TkLigneLue& l : std::as_const(ALecture.Lignes)) {
        rangeesDesLignes.insert(l.Ligne);
        premiere = std::min(premiere, l.Ligne);
        derniere = std::max(derniere, l.Ligne);
    }
    const int haut = ALecture.Colonnes.PremiereLigneEnTete > 0 ? std::min(ALecture.Colonnes.PremiereLigneEnTete, premiere) : premiere;
    const int debut = std::max(1, haut - kRangeesAuDessus);
    const int fin = derniere > std::numeric_limits<int>::max() - kRangeesDessous ? derniere : derniere + kRangeesDessous;
    TLegendes legendes = LireLegendes(AFeuille, debut, premiere - 1, rangeesDesLignes);
    const TLegendes dessous = LireLegendes(AFeuille, derniere + 1, fin, rangeesDesLignes);
    for (auto it = dessous.Codes.cbegin(); it != dessous.Codes.cend(); ++it) legendes.Ajouter(it.key(), it.value());
    for (const QString& code : dessous.Contradictoires) {
        legendes.Codes.remove(code);
        legendes.Contradictoires.insert(code);
    }
    const int colonneCodes = legendes.Codes.isEmpty() ? 0 : ColonneDesCodes(AFeuille, ALecture, legendes);
    if (colonneCodes == 0 && tauxUnique < 0) return;
    for (auto it = legendes.Codes.cbegin(); it != legendes.Codes.cend(); ++it)
        if (colonneCodes != 0 && (it->Base >= 0 || it->Tva >= 0)) Ajouter(dits, it->Taux, it->Base, it->Tva);

    // Each line's rate: its own, else its code's, else the document's one rate; the lines grouped by rate.
    QList<double> taux;
    for (const TkLigneLue& l : std::as_const(ALecture.Lignes)) {
        double t = SansTauxSur(l) ? -1 : l.TauxTva;
        if (t < 0 && colonneCodes != 0) {
            const auto it = legendes.Codes.constFind(CodeDeLaCase(AFeuille.Cellule(l.Ligne, colonneCodes)));
            if (it != legendes.Codes.constEnd()) t = it->Taux;
        }
        if (t < 0 && colonneCodes == 0) t = tauxUnique;
        taux.append(t);
    }
    QList<TGroupe> groupes;
    bool tousLesTaux = true;
    double somme = 0;
    for (qsizetype i = 0; i < ALecture.Lignes.size(); ++i) {
        const TkLigneLue& l = ALecture.Lignes[i];
        somme += l.Montant;
        if (taux[i] < 0) {
            tousLesTaux = false;
            continue;
        }
        auto g = std::find_if(groupes.begin(), groupes.end(), [&](const TGroupe& AG) { return MemeTaux(AG.Taux, taux[i]); });
        if (g == groupes.end()) {
            TGroupe nouveau;
            nouveau.Taux = taux[i];
            g = groupes.insert(groupes.end(), nouveau);
        }
        g->Lignes.append(i);
        g->Somme += l.Montant;
        g->TvaParLigne += AuCentime(l.Montant * taux[i] / 100);
        g->AConfirmer = g->AConfirmer || SansTauxSur(l);
    }

    // Each rate's lines make the base it states, or the VAT it states (a rate of 0 % states none).
    for (TGroupe& g : groupes) {
        for (const TTauxDit& d : std::as_const(dits)) {
            if (!MemeTaux(d.Taux, g.Taux)) continue;
            if (d.Base >= 0) g.Confirme = std::fabs(g.Somme - d.Base) < kDemiCentime;
            else if (d.Tva >= 0 && g.Taux > 0) g.Confirme = g.FaitLaTva(d.Tva);
            else continue;
            g.Contredit = !g.Confirme;
        }
    }
    // Else all the lines together: they make the total before VAT (or, with it, the total with VAT) and their rates the
    // total VAT, to the cent; never against what a rate's own base or VAT says.
    const bool tvaConnue = !ALecture.Tva.isEmpty() || (ALecture.TotalHtTrouve() && ALecture.TotalTtcTrouve());
    const double tvaTotale = !ALecture.Tva.isEmpty() ? SommeTva(ALecture.Tva) : ALecture.TotalTtc - ALecture.TotalHt;
    if (tousLesTaux && tvaConnue && std::none_of(groupes.cbegin(), groupes.cend(), [](const TGroupe& g) { return g.Contredit; }) &&
        std::any_of(groupes.cbegin(), groupes.cend(), [](const TGroupe& g) { return g.AConfirmer && !g.Confirme; })) {
        double uneFois = 0, parLigne = 0;
        for (const TGroupe& g : std::as_const(groupes)) {
            uneFois += g.TvaUneFois();
            parLigne += AuCentime(g.TvaParLigne);
        }
        const bool tva = std::fabs(uneFois - tvaTotale) < 0.005 + 1e-9 || std::fabs(parLigne - tvaTotale) < 0.005 + 1e-9;
        // Lines at 0 % bear no VAT that would confirm them: the total before VAT, or with VAT, must.
        const bool sansTva = std::any_of(groupes.cbegin(), groupes.cend(), [](const TGroupe& g) { return g.Taux < 0.001; });
        const bool ht = ALecture.TotalHtTrouve()    ? std::fabs(somme - ALecture.TotalHt) < kDemiCentime
                        : ALecture.TotalTtcTrouve() ? std::fabs(somme + tvaTotale - ALecture.TotalTtc) < 0.005 + 1e-9
                                                    : !sansTva;
        const bool sansTvaSeule = std::all_of(groupes.cbegin(), groupes.cend(), [](const TGroupe& g) { return g.Taux < 0.001; });
        if (tva && ht && !sansTvaSeule)
            for (TGroupe& g : groupes) g.Confirme = true;
    }

    // A rate the document gives that its sums do not confirm is left unread, and said.
    QStringList nonConfirmes;
    for (const TGroupe& g : std::as_const(groupes))
        if (g.AConfirmer && !g.Confirme) nonConfirmes.append(FormaterFlottant(g.Taux, QStringLiteral("0.##")) + QStringLiteral(" %"));
    // Lines that miss the total before VAT are said by its check; lines priced with VAT are taken out of it by their rate
    // after this.
    const bool lignesDuHt = !ALecture.TotalHtTrouve() || std::fabs(somme - ALecture.TotalHt) < kDemiCentime;
    const bool lignesTtc = ALecture.TotalTtcTrouve() && std::fabs(somme - ALecture.TotalTtc) < kDemiCentime;
    // The one rate's base is part of the lines only: the rest of them stand at 0 % where one sharing only makes it.
    if (!nonConfirmes.isEmpty() && colonneCodes == 0 && lignesDuHt && !lignesTtc && PartagerParLesBases(AFeuille, ALecture, dits))
        return;
    if (!nonConfirmes.isEmpty() && lignesDuHt && !lignesTtc) {
        const QString doute = FormatTraduit(QStringLiteral("Les lignes sans taux de TVA lu ne font ni la base ni la TVA du taux que le "
                                                           "document leur donne (%s) : leur taux n'est pas lu, vérifiez-le."),
                                            {nonConfirmes.join(QStringLiteral(", "))});
        // A designation reads the lines again over the same reading: the doubt is said once.
        if (!ALecture.Doutes.contains(doute)) ALecture.Doutes.append(doute);
    }
    for (const TGroupe& g : std::as_const(groupes)) {
        if (!g.Confirme) continue;
        for (const qsizetype i : g.Lignes) {
            TkLigneLue& l = ALecture.Lignes[i];
            if (!SansTauxSur(l)) continue;
            l.TauxTva = g.Taux;
            l.TauxDouteux = false;
        }
    }
}
