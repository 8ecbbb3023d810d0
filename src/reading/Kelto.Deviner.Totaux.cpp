// The totals and VAT of a document: total and VAT labels, the usual rates,
// the amount of a label (in its text, beside it or under it), the VAT
// breakdown tables, the VAT rows reconciled with the totals, the exemption
// statement, and the totals, deposit and VAT rows read under the lines.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Kelto.Deviner.Interne.h"

namespace {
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
        // A figure printed with "%" is a rate, never a base or a VAT amount.
        if (c.EstNombre && !c.Texte.contains(u'%')) {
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

}  // namespace

double SommeTva(const QList<TkTvaLue>& ATva) {
    double s = 0;
    for (const TkTvaLue& t : ATva) s += t.Montant;
    return s;
}

namespace {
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
    // The sign of a currency that the page's font could not map ("1 234,56 ?"): the two decimals still make the amount.
    if (t.endsWith(u'?') || t.endsWith(QChar(0xFFFD))) t = Rogner(t.chopped(1));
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
    // The point that ends an abbreviated label ("Total H.T. 1 598,96") is the label's.
    while (debut < t.size() && (t[debut] == u'.' || t[debut] == u',' || t[debut] == u' ')) ++debut;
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

bool MontantAuSigneIllisible(const QString& ATexte, double& AMontant) {
    AMontant = 0;
    QString t = Rogner(ATexte);
    if (!t.endsWith(u'?') && !t.endsWith(QChar(0xFFFD))) return false;
    t = Rogner(t.chopped(1));
    const qsizetype n = t.size();
    return n >= 4 && (t[n - 3] == u',' || t[n - 3] == u'.') && EstChiffre(t[n - 2]) && EstChiffre(t[n - 1]) &&
           ReconnaitreNombre(t, AMontant);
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
        // A rate beside the label ("20 %") is no amount of it.
        if (cellule.EstNombre && cellule.Texte.contains(u'%')) continue;
        if (cellule.EstNombre) {
            AMontant = cellule.Nombre;
            ASource = SourceEn(r, c);
            nombre = true;
            continue;
        }
        const QString forme = NormaliserPourComparer(cellule.Texte);
        // An amount written as a text the numbers' reader refused ("7 687,74 ?").
        if (MontantAuSigneIllisible(cellule.Texte, v)) {
            AMontant = v;
            ASource = SourceEn(r, c);
            nombre = true;
            continue;
        }
        if (forme.isEmpty() || EgalAUnDe(forme, MotsPassesApresLibelle) || !ContientUneLettre(cellule.Texte)) continue;
        break;
    }
    if (nombre) return true;

    if (r < AFeuille.NbLignes && NombreDeLaCase(AFeuille, r + 1, ALibelle.Colonne, v) &&
        !AFeuille.Cellule(r + 1, ALibelle.Colonne).Texte.contains(u'%')) {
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

namespace {
// The text of a cell from its first word on, when only figures come before it ("18,96 1,04 Total H.T. 1 598,96": a VAT
// summary's base and VAT laid out in one cell with a totals frame's label beside it); the text itself otherwise.
QString TexteDepuisLeLibelle(const QString& ATexte) {
    qsizetype i = 0;
    bool chiffre = false;
    for (; i < ATexte.size() && !ATexte[i].isLetter(); ++i) {
        const QChar c = ATexte[i];
        if (EstChiffre(c)) chiffre = true;
        else if (!c.isSpace() && c != u',' && c != u'.' && c != u'%' && c != u'-' && c != u'€') return ATexte;
    }
    return chiffre && i < ATexte.size() ? ATexte.mid(i) : ATexte;
}
}  // namespace

bool DetecterFranchise(const TkFeuille& AFeuille) {
    for (const int r : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre || c.EstDate) continue;
            if (ContientUnDe(NormaliserPourComparer(c.Texte), MotsDeFranchise)) return true;
        }
    return false;
}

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

bool EstSousTotalReporte(const QString& AForme) {
    const QString e = Entoure(AForme);
    for (const QStringView mot : {u" report ", u" reports ", u" reporter ", u" reporte ", u" reportes ", u" transport ", u" a transporter ",
                                  u" suite ", u" page precedente ", u" page suivante "})
        if (e.contains(mot)) return true;
    return false;
}

void LireTotaux(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const int debut = std::max(ALecture.Colonnes.LigneEnTete + 1, 1);
    bool general = false;
    double totalGeneral = 0;
    TkSource sourceGenerale;
    // The bases of the VAT rates ("Base HT 20 %") make the total without VAT
    // together, and only until a total labels it: an exempt line has no base.
    bool htDesBases = false;
    // A subtotal ("Sous-total HT") is the total without VAT until a total under it says otherwise (a deduction
    // between them: "Remise commerciale 5 %", then "Total HT").
    bool htDUnSousTotal = false;

    const QList<TkCellule> enTete =
        ALecture.Colonnes.LigneEnTete > 0 ? AFeuille.CellulesDeLaLigne(ALecture.Colonnes.LigneEnTete) : QList<TkCellule>();
    const TkVentilation ventilation = LireVentilation(AFeuille, debut);
    for (const int r : LignesPlaceesDes(AFeuille, debut)) {
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        // A header repeated on a later page labels columns, not totals; a breakdown is read as a whole.
        if (MemesTextes(cellules, enTete) || EstRangeeDEnTetes(cellules) || ventilation.Rangees.contains(r)) continue;
        for (const TkCellule& c : cellules) {
            if (c.EstNombre || c.EstDate || EstMentionDIdentite(c.Texte)) continue;
            // The label of a cell is what follows the figures of another table printed before it on its row.
            const QString texte = TexteDepuisLeLibelle(c.Texte);
            const QString forme = NormaliserPourComparer(texte);
            // The subtotal a page carries to the next is the sum of that page's lines, never the invoice's total.
            if (EstSousTotalReporte(forme)) continue;
            const QString t0 = LibelleSansMontant(LibelleTotalSansPrefixe(texte, forme));
            // Under a total with VAT, "dont HT" and "dont TVA 20 %" give the parts it holds.
            const bool dont = t0.startsWith(u"dont ");
            const QString t = dont ? t0.mid(5) : t0;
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
            // Under a deposit already paid, what is left to pay (« Reste à payer », « Net à payer ») is the total above
            // less that deposit, never the invoice's total.
            const auto resteApresAcompte = [&] {
                if (!ALecture.SourceDejaPaye.Trouvee() || ALecture.SourceDejaPaye.Ligne >= source.Ligne ||
                    !(t.endsWith(u"a payer") || t.endsWith(u"a regler")))
                    return false;
                const auto laisse = [&](double ATotal) { return std::fabs(ATotal - ALecture.DejaPaye - montant) < 0.005; };
                return (general && laisse(totalGeneral)) || (ALecture.TotalHtTrouve() && laisse(ALecture.TotalHt + SommeTva(ALecture.Tva)));
            };
            if (!dont && EgalAUnDe(t, LibellesTotal) && montantDuLibelle()) {
                if (!general || !resteApresAcompte()) {
                    general = true;
                    totalGeneral = montant;
                    sourceGenerale = source;
                }
            } else if ((!ALecture.TotalHtTrouve() || htDesBases || htDUnSousTotal) &&
                       (CommenceParUnDe(t, LibellesTotalHt) ||
                        (dont && (t == u"ht" || t == u"h t" || t == u"hors taxe" || t == u"hors taxes" || t == u"total hors taxes"))) &&
                       montantDuLibelle()) {
                const bool base = t.startsWith(u"base ");
                if (base && htDesBases) montant += ALecture.TotalHt;
                ALecture.TotalHt = montant;
                ALecture.SourceTotalHt = source;
                htDesBases = base;
                htDUnSousTotal = t.startsWith(u"sous total");
            } else if (!dont && !ALecture.TotalTtcTrouve() && CommenceParUnDe(t, LibellesTotalTtc) &&
                       montantDuLibelle()) {
                if (!resteApresAcompte()) {
                    ALecture.TotalTtc = montant;
                    ALecture.SourceTotalTtc = source;
                }
            } else if (!ALecture.SourceDejaPaye.Trouvee() && CommenceParUnDe(t, LibellesAcompte) && !EstLigneDAcompte(t) &&
                       montantDuLibelle()) {
                ALecture.DejaPaye = std::fabs(montant);
                ALecture.SourceDejaPaye = source;
            } else if (EstLibelleTotalOuTva(t) && (CommencePar(t, DebutsDeLibelleTva) || EgalAUnDe(t, LibellesTaxes)) &&
                       montantDuLibelle()) {
                TkTvaLue tva;
                tva.Taux = TauxAvantPourcent(texte);
                if (tva.Taux < 0) tva.Taux = TauxAvantPourcent(c.Texte);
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
