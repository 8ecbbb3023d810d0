// The totals of an invoice found by its arithmetic, whatever their labels ("Solde HT des mouvements", "Net TTC
// grossiste", "Coût des travaux TTC"): under the lines, the amount the lines add up to is the total without VAT (the
// total with VAT where the prices include it: another amount plus the VAT makes it); the amount that is the total
// without VAT plus the VAT is the total with VAT. Only what the labels left unfound is filled, and each value so found
// is the sum that confirms it. An amount and the VAT whose sum the page prints under them come before the amount the
// lines make: a sum of some of the lines confirms nothing. The totals written in one sentence are read by the same
// sums; under the VAT franchise the one total printed is the total with VAT.
#include "Kelto.Deviner.h"

#include <algorithm>
#include <cmath>

#include "Kelto.Deviner.Figures.h"
#include "Kelto.Deviner.Interne.h"

namespace {
// An amount under the lines, with the words of its row before it in comparison form.
struct TMontantSousLesLignes {
    double Valeur = 0;
    TkSource Source;
    QString Libelle;
};

// The rows read under the last line: a totals block is short.
constexpr int kRangeesSousLesLignes = 25;

bool Egaux(double AA, double AB, double ATolerance = 0.005) { return std::fabs(AA - AB) < ATolerance; }

bool DitTtc(const QString& ALibelle) {
    const QString e = Entoure(ALibelle);
    return e.contains(u" ttc ") || e.contains(u" t t c ") || e.contains(u" toutes taxes ");
}

// The amounts of the rows under the lines: each number cell, and the amount at the end of a label's own text; none of a
// VAT row, a carried subtotal or a company's identity, none already read as a total.
QList<TMontantSousLesLignes> MontantsSousLesLignes(const TkFeuille& AFeuille, const TkLecture& ALecture, int ADebut) {
    QList<TMontantSousLesLignes> r;
    QList<TkSource> lus = {ALecture.SourceTotalHt, ALecture.SourceTotalTtc, ALecture.SourceDejaPaye};
    for (const TkTvaLue& t : ALecture.Tva) lus.append(t.Source);
    int rangees = 0;
    for (const int ligne : LignesPlaceesDes(AFeuille, ADebut)) {
        if (++rangees > kRangeesSousLesLignes) break;
        QString libelle;
        bool ecartee = false;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstDate) continue;
            const TkSource ici = SourceEn(ligne, c.Colonne);
            if (!c.EstNombre) {
                const QString forme = NormaliserPourComparer(c.Texte);
                if (EstSousTotalReporte(forme) || EstMentionDIdentite(c.Texte) || c.Texte.contains(u'%') ||
                    (EstLibelleTotalOuTva(forme) && CommencePar(forme, DebutsDeLibelleTva)))
                    ecartee = true;
                double v = 0;
                if (!ecartee && !lus.contains(ici) && (MontantEnFinDeTexte(c.Texte, v) || MontantAuSigneIllisible(c.Texte, v))) {
                    r.append({v, ici, libelle.isEmpty() ? forme : libelle + u' ' + forme});
                    continue;
                }
                libelle = libelle.isEmpty() ? forme : libelle + u' ' + forme;
                continue;
            }
            if (!ecartee && !lus.contains(ici)) r.append({c.Nombre, ici, libelle});
        }
    }
    return r;
}

// The VAT that the one rate ATaux (none when 0 or less) makes of AHt.
bool FaitLaTva(double AHt, double ATaux, double ATva) {
    return ATaux > 0 && Egaux(AHt * ATaux / 100, ATva, 0.015 + 0.0005 * std::fabs(ATva));
}

// The amount under AHt that AHt and the VAT make: the total with VAT; none when no amount does.
const TMontantSousLesLignes* TotalAvecLaTva(const QList<TMontantSousLesLignes>& AMontants, const TMontantSousLesLignes& AHt, double ATva) {
    for (const TMontantSousLesLignes& t : AMontants)
        if (t.Source.Ligne > AHt.Source.Ligne && Egaux(AHt.Valeur + ATva, t.Valeur, 0.015)) return &t;
    return nullptr;
}

// Both totals by their sums where no label gave them right: an amount and the amount under it that it and the VAT make,
// the VAT's rate making it of the first while one of them is under a total's words, or the first under a total's words
// and the other under words that say the taxes are in (a VAT of several rates, or net of returns).
bool TotauxParLaTva(const QList<TMontantSousLesLignes>& AMontants, double ATva, double ATaux, TkLecture& ALecture) {
    for (const TMontantSousLesLignes& m : AMontants) {
        const bool parLeTaux = FaitLaTva(m.Valeur, ATaux, ATva), motsDeTotal = EstLibelleDeTotalParSesMots(m.Libelle);
        if (DitTtc(m.Libelle) || !(parLeTaux || motsDeTotal)) continue;
        const TMontantSousLesLignes* total = TotalAvecLaTva(AMontants, m, ATva);
        if (!total || !(parLeTaux ? motsDeTotal || DitTtc(total->Libelle) : DitTtc(total->Libelle))) continue;
        ALecture.TotalHt = m.Valeur;
        ALecture.SourceTotalHt = m.Source;
        ALecture.TotalTtc = total->Valeur;
        ALecture.SourceTotalTtc = total->Source;
        return true;
    }
    return false;
}
}  // namespace

namespace {
// The rate in use that makes ATva of AHt; 0 when none does.
double TauxQuiFaitLaTva(double AHt, double ATva) {
    if (AHt <= 0 || ATva <= 0) return 0;
    for (const int decimales : {1, 2})
        if (const double taux = ArrondirAuPair(ATva / AHt * 100, decimales); EstTauxUsuel(taux) && FaitLaTva(AHt, taux, ATva)) return taux;
    return 0;
}

bool DitTva(const QString& ALibelle) {
    const QString e = Entoure(ALibelle);
    return e.contains(u" tva ") || e.contains(u" t v a ");
}

// The totals written in one sentence ("Total 797,56 € HT, TVA 10 % 79,76 €, soit 877,32 € TTC."): an amount, then its
// VAT, which a rate of the sentence or in use makes of it, then their sum.
bool TotauxDUnePhrase(const TkFeuille& AFeuille, int ADebut, TkLecture& ALecture) {
    int rangees = 0;
    for (const int ligne : LignesPlaceesDes(AFeuille, ADebut)) {
        if (++rangees > kRangeesSousLesLignes) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstNombre || c.EstDate) continue;
            const QList<TkChiffreDePhrase> chiffres = ChiffresDeLaPhrase(c.Texte);
            if (chiffres.size() < 3) continue;
            double tauxDit = 0;
            for (const TkChiffreDePhrase& f : chiffres)
                if (f.Pourcent) tauxDit = f.Valeur;
            for (qsizetype i = 0; i < chiffres.size(); ++i)
                for (qsizetype j = i + 1; j < chiffres.size(); ++j)
                    for (qsizetype k = j + 1; k < chiffres.size(); ++k) {
                        const TkChiffreDePhrase &ht = chiffres[i], &tva = chiffres[j], &ttc = chiffres[k];
                        if (!ht.Montant || !tva.Montant || !ttc.Montant || !Egaux(ht.Valeur + tva.Valeur, ttc.Valeur, 0.015)) continue;
                        const double taux = tauxDit > 0 && FaitLaTva(ht.Valeur, tauxDit, tva.Valeur) ? tauxDit : TauxQuiFaitLaTva(ht.Valeur, tva.Valeur);
                        if (taux <= 0) continue;
                        const TkSource source = SourceEn(ligne, c.Colonne);
                        ALecture.TotalHt = ht.Valeur;
                        ALecture.SourceTotalHt = source;
                        ALecture.TotalTtc = ttc.Valeur;
                        ALecture.SourceTotalTtc = source;
                        TkTvaLue t;
                        t.Taux = taux;
                        t.Montant = tva.Valeur;
                        t.Source = source;
                        ALecture.Tva = {t};
                        ALecture.TotalTva = t.Montant;
                        return true;
                    }
        }
    }
    return false;
}

// A row's amount under the lines: its last number, else the amount that ends a text of it; with its words.
struct TRangeeDeTotaux {
    int Ligne = 0;
    double Montant = 0;
    QString Libelle;
};
}  // namespace

int TotalHtConfirmeSous(const TkFeuille& AFeuille, int ALigne, double& AHt) {
    QList<TRangeeDeTotaux> rangees;
    int vues = 0;
    for (const int ligne : LignesPlaceesApres(AFeuille, ALigne)) {
        if (++vues > 2 * kRangeesSousLesLignes) break;
        TRangeeDeTotaux g;
        bool montant = false;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstDate) continue;
            double v = 0;
            if (c.EstNombre) {
                g.Montant = c.Nombre, montant = true;
                continue;
            }
            const QString forme = NormaliserPourComparer(c.Texte);
            g.Libelle = g.Libelle.isEmpty() ? forme : g.Libelle + u' ' + forme;
            if (MontantEnFinDeTexte(c.Texte, v)) g.Montant = v, montant = true;
        }
        g.Ligne = ligne;
        if (montant) rangees.append(g);
    }
    // An amount, the VAT rows under it (or one amount a rate in use makes of it), and their sum printed under them.
    constexpr qsizetype kRangeesDuBloc = 8;
    for (qsizetype i = 0; i < rangees.size(); ++i) {
        const TRangeeDeTotaux& ht = rangees[i];
        if (ht.Montant <= 0 || DitTtc(ht.Libelle) || DitTva(ht.Libelle)) continue;
        double tva = 0, autre = 0;
        int lignesDeTva = 0, autres = 0;
        for (qsizetype k = i + 1; k < rangees.size() && k <= i + kRangeesDuBloc; ++k) {
            const TRangeeDeTotaux& g = rangees[k];
            const bool parLaTva = lignesDeTva > 0 && Egaux(ht.Montant + tva, g.Montant, 0.015);
            const bool parLeTaux = lignesDeTva == 0 && autres == 1 && TauxQuiFaitLaTva(ht.Montant, autre) > 0 &&
                                   Egaux(ht.Montant + autre, g.Montant, 0.015);
            if (parLaTva || parLeTaux) {
                AHt = ht.Montant;
                return ht.Ligne;
            }
            if (DitTva(g.Libelle)) tva += g.Montant, ++lignesDeTva;
            else autre = g.Montant, ++autres;
        }
    }
    return 0;
}

namespace {
void TotauxParLesSommes(const TkFeuille& AFeuille, TkLecture& ALecture) {
    // A total without VAT that the VAT and the total with VAT contradict, or that the one rate of the VAT does not make
    // (a block's "Montant HT" read before the document's own total): an amount under it that makes them agree is the
    // total when its rate makes the VAT too or its words are a total's; without a total with VAT, the totals the VAT's
    // rate makes (TotauxParLaTva).
    if (ALecture.TotalHtTrouve() && !ALecture.Tva.isEmpty()) {
        const double tva = SommeTva(ALecture.Tva), taux = ALecture.TauxUnique();
        const bool ttc = ALecture.TotalTtcTrouve();
        if (ttc ? !Egaux(ALecture.TotalHt + tva, ALecture.TotalTtc, 0.015) : taux > 0 && !FaitLaTva(ALecture.TotalHt, taux, tva)) {
            const QList<TMontantSousLesLignes> montants = MontantsSousLesLignes(AFeuille, ALecture, ALecture.SourceTotalHt.Ligne + 1);
            // The net to pay read for the total with VAT, a deposit deducted from it: the amount printed under the total
            // without VAT that the VAT makes up to is the total with VAT.
            if (ttc && ALecture.SourceDejaPaye.Trouvee() && Egaux(ALecture.TotalHt + tva - ALecture.DejaPaye, ALecture.TotalTtc, 0.015))
                for (const TMontantSousLesLignes& m : montants)
                    if (Egaux(m.Valeur, ALecture.TotalHt + tva, 0.015)) {
                        ALecture.TotalTtc = m.Valeur;
                        ALecture.SourceTotalTtc = m.Source;
                        return;
                    }
            if (!ttc) {
                if (TotauxParLaTva(montants, tva, taux, ALecture)) return;
            } else {
                for (const TMontantSousLesLignes& m : montants)
                    if (!DitTtc(m.Libelle) && Egaux(m.Valeur + tva, ALecture.TotalTtc, 0.015) &&
                        (FaitLaTva(m.Valeur, taux, tva) || EstLibelleDeTotalParSesMots(m.Libelle))) {
                        ALecture.TotalHt = m.Valeur;
                        ALecture.SourceTotalHt = m.Source;
                        break;
                    }
            }
        }
        if (ttc) return;
    }
    // Without a line, the sums of the totals alone (with VAT − VAT = without VAT) under the table's header still hold.
    if ((ALecture.Lignes.isEmpty() && ALecture.Colonnes.LigneEnTete == 0) || (ALecture.TotalHtTrouve() && ALecture.TotalTtcTrouve()))
        return;
    int debut = ALecture.Colonnes.LigneEnTete + 1;
    for (const TkLigneLue& l : ALecture.Lignes) debut = std::max(debut, l.Ligne + 1);
    const QList<TMontantSousLesLignes> montants = MontantsSousLesLignes(AFeuille, ALecture, debut);
    if (montants.isEmpty()) return;
    double somme = 0;
    for (const TkLigneLue& l : ALecture.Lignes) somme += l.Montant;
    const double tva = SommeTva(ALecture.Tva);
    const auto trouver = [&](const auto& ACondition) -> const TMontantSousLesLignes* {
        for (const TMontantSousLesLignes& m : montants)
            if (ACondition(m)) return &m;
        return nullptr;
    };

    // The totals block the page confirms by its sums comes first: an amount the lines make is the total only where
    // nothing under it does.
    if (!ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve() && tva > 0.005 && TotauxParLaTva(montants, tva, ALecture.TauxUnique(), ALecture))
        return;
    if (!ALecture.Lignes.isEmpty() && !ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve()) {
        const TMontantSousLesLignes* lignes = trouver([&](const TMontantSousLesLignes& m) { return Egaux(m.Valeur, somme); });
        if (lignes) {
            // The lines make the total with VAT when another amount plus the VAT makes it too.
            const TMontantSousLesLignes* sansTva =
                tva > 0.005 ? trouver([&](const TMontantSousLesLignes& m) { return &m != lignes && Egaux(m.Valeur + tva, somme, 0.015); })
                            : nullptr;
            if (sansTva || (DitTtc(lignes->Libelle) && tva > 0.005)) {
                ALecture.TotalTtc = lignes->Valeur;
                ALecture.SourceTotalTtc = lignes->Source;
                if (sansTva) {
                    ALecture.TotalHt = sansTva->Valeur;
                    ALecture.SourceTotalHt = sansTva->Source;
                }
                return;
            }
            ALecture.TotalHt = lignes->Valeur;
            ALecture.SourceTotalHt = lignes->Source;
        }
    }
    if (!ALecture.TotalHtTrouve() && ALecture.TotalTtcTrouve() && tva > 0.005) {
        if (const TMontantSousLesLignes* m =
                trouver([&](const TMontantSousLesLignes& m) { return Egaux(m.Valeur + tva, ALecture.TotalTtc, 0.015) && !DitTtc(m.Libelle); })) {
            ALecture.TotalHt = m->Valeur;
            ALecture.SourceTotalHt = m->Source;
        }
    }
    if (ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve() && !ALecture.Tva.isEmpty()) {
        const double ttc = ALecture.TotalHt + tva;
        if (const TMontantSousLesLignes* m = trouver([&](const TMontantSousLesLignes& m) {
                return m.Source != ALecture.SourceTotalHt && Egaux(m.Valeur, ttc, 0.015);
            })) {
            ALecture.TotalTtc = m->Valeur;
            ALecture.SourceTotalTtc = m->Source;
        }
    }
}
}  // namespace

void LireTotauxParLesSommes(const TkFeuille& AFeuille, TkLecture& ALecture) {
    if (!ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve() && ALecture.Tva.isEmpty())
        TotauxDUnePhrase(AFeuille, std::max(1, ALecture.Colonnes.LigneEnTete + 1), ALecture);
    TotauxParLesSommes(AFeuille, ALecture);
    // Under the VAT franchise the one total the page prints, whatever its words, is the total with VAT; without VAT it is
    // the total without VAT as well.
    if (!ALecture.FranchiseTva || !ALecture.Tva.isEmpty()) return;
    UnSeulTotalSansTva(ALecture);
}

void UnSeulTotalSansTva(TkLecture& ALecture) {
    if (ALecture.TotalHtTrouve() && !ALecture.TotalTtcTrouve()) {
        ALecture.TotalTtc = ALecture.TotalHt;
        ALecture.SourceTotalTtc = ALecture.SourceTotalHt;
    } else if (!ALecture.TotalHtTrouve() && ALecture.TotalTtcTrouve()) {
        ALecture.TotalHt = ALecture.TotalTtc;
        ALecture.SourceTotalHt = ALecture.SourceTotalTtc;
    }
}
