// Lines whose prices include VAT: the table gives a price with VAT per line, the document its total with VAT first,
// the amount without VAT ("dont HT") and a breakdown by rate below. The lines add up to the total with VAT, not to
// the total without it: each line is taken out of VAT by its rate, each rate's lines so that they make the base the
// document states to the cent, and each price so that the quantity × the price makes the line's amount. Lines that
// cannot be made to agree are flagged; a price with VAT never stands as a price without it.
#include "Kelto.Deviner.h"

#include "Kelto.Base.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "Kelto.Deviner.Interne.h"

namespace {
qint64 EnCentimes(double AMontant) { return std::llround(AMontant * 100); }

bool MemeTaux(double AA, double AB) { return std::fabs(AA - AB) < 0.001; }

// The column's header says the figures include VAT ("Prix TTC", "Montant T.T.C.").
bool EnTeteTtc(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int AColonne) {
    if (AColonne <= 0 || AColonnes.LigneEnTete <= 0) return false;
    const QString e = Entoure(NormaliserPourComparer(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, AColonne)));
    return e.contains(u" ttc ") || e.contains(u" t t c ");
}

bool EnTeteHt(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int AColonne) {
    if (AColonne <= 0 || AColonnes.LigneEnTete <= 0) return false;
    const QString e = Entoure(NormaliserPourComparer(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, AColonne)));
    return e.contains(u" ht ") || e.contains(u" h t ") || e.contains(u" hors taxe ") || e.contains(u" hors taxes ");
}

// The base without VAT, in cents, of a rate's lines that make ATtc with VAT: the one the document states for the rate
// (its breakdown's base, else its total with VAT less the rate's VAT), else the base whose VAT rounded once makes
// ATtc. False when none does.
// The totals the document states, those set aside by an earlier check included (a window's designation reads the
// lines again after it).
struct TTotauxDits {
    bool HtDit = false;
    double Ht = 0;
    QList<TkTvaLue> Tva;
};

bool BaseDuTaux(const TTotauxDits& ADits, double ATaux, qint64 ATtc, bool ASeulTaux, qint64& ABase) {
    for (const TkTvaLue& t : ADits.Tva)
        if (t.Taux >= 0 && MemeTaux(t.Taux, ATaux) && t.Base >= 0) {
            ABase = EnCentimes(t.Base);
            return true;
        }
    if (ASeulTaux && ADits.HtDit) {
        ABase = EnCentimes(ADits.Ht);
        return true;
    }
    for (const TkTvaLue& t : ADits.Tva)
        if (t.Taux >= 0 && MemeTaux(t.Taux, ATaux)) {
            ABase = ATtc - EnCentimes(t.Montant);
            return true;
        }
    if (ASeulTaux && ADits.Tva.size() == 1) {
        ABase = ATtc - EnCentimes(ADits.Tva.front().Montant);
        return true;
    }
    const qint64 estime = std::llround(double(ATtc) / (1 + ATaux / 100));
    for (const qint64 ecart : {0, -1, 1, -2, 2}) {
        const qint64 b = estime + ecart;
        if (b + std::llround(double(b) * ATaux / 100) == ATtc) {
            ABase = b;
            return true;
        }
    }
    return false;
}

// The price of four decimals (as a draft keeps it) whose product by the quantity, rounded to the cent, is the amount;
// false when none near the quotient is.
bool PrixDeQuatreDecimales(double AQuantite, qint64 AMontant, double& APrix) {
    if (std::fabs(AQuantite) < 1e-9) return false;
    const double quotient = std::round(double(AMontant) / AQuantite * 100) / 10000;
    for (int k = 0; k <= 50; ++k)
        for (const int signe : {1, -1}) {
            const double p = quotient + signe * k * 0.0001;
            if (std::llround(AQuantite * std::round(p * 10000) / 10000 * 100) == AMontant) {
                APrix = std::round(p * 10000) / 10000;
                return true;
            }
        }
    return false;
}
}  // namespace

void OterLaTvaDesPrix(const TkFeuille& AFeuille, TkLecture& ALecture) {
    // Lines already taken out of VAT are not taken out twice.
    if (ALecture.Lignes.isEmpty() || ALecture.FranchiseTva ||
        std::any_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [](const TkLigneLue& l) { return l.PrixTtc; }))
        return;
    const TkColonnesLignes& c = ALecture.Colonnes;
    TTotauxDits dits;
    dits.HtDit = ALecture.TotalHtTrouve() || ALecture.TotalHtContredit;
    dits.Ht = ALecture.TotalHtTrouve() ? ALecture.TotalHt : ALecture.TotalHtDuDocument;
    dits.Tva = ALecture.Tva.isEmpty() ? ALecture.TvaDuDocument : ALecture.Tva;
    double somme = 0;
    for (const TkLigneLue& l : ALecture.Lignes) somme += l.Montant;
    // The headers say so, or the lines make the total with VAT while the document counts VAT besides.
    const bool enTete = EnTeteTtc(AFeuille, c, c.Montant) || (EnTeteTtc(AFeuille, c, c.PrixUnitaire) && !EnTeteHt(AFeuille, c, c.Montant));
    const bool avecTva = dits.HtDit ? ALecture.TotalTtc - dits.Ht > 0.005 : SommeTva(dits.Tva) > 0.005;
    const bool parLaSomme = ALecture.TotalTtcTrouve() && avecTva && std::fabs(somme - ALecture.TotalTtc) < 0.005 &&
                            !(dits.HtDit && std::fabs(somme - dits.Ht) < 0.005);
    if (!enTete && !parLaSomme) return;

    // Each line's rate: its own, else the document's one rate, else the one the total without VAT and the total with
    // it imply; without any, the rate a draft would suppose, and the lines are flagged.
    double tauxDuDocument = -1;
    for (const TkTvaLue& t : dits.Tva)
        if (t.Taux >= 0 && tauxDuDocument == -1) tauxDuDocument = t.Taux;
        else if (t.Taux >= 0 && !MemeTaux(t.Taux, tauxDuDocument)) tauxDuDocument = -2;
    if (tauxDuDocument < 0) tauxDuDocument = -1;
    if (tauxDuDocument < 0 && dits.Tva.isEmpty() && dits.HtDit && ALecture.TotalTtcTrouve() && dits.Ht > 0.005) {
        const double implique = std::round((ALecture.TotalTtc / dits.Ht - 1) * 1000) / 10;
        if (EstTauxUsuel(implique)) tauxDuDocument = implique;
    }
    QList<double> taux;
    QList<bool> suppose;
    for (const TkLigneLue& l : ALecture.Lignes) {
        const double t = l.TauxTva >= 0 ? l.TauxTva : tauxDuDocument;
        suppose.append(t < 0);
        taux.append(t < 0 ? 20 : t);
    }
    QList<double> groupes;
    for (const double t : taux)
        if (std::none_of(groupes.cbegin(), groupes.cend(), [&](double g) { return MemeTaux(g, t); })) groupes.append(t);

    for (const double g : groupes) {
        QList<qsizetype> indices;
        qint64 ttc = 0;
        bool douteux = false;
        for (qsizetype i = 0; i < ALecture.Lignes.size(); ++i)
            if (MemeTaux(taux[i], g)) {
                indices.append(i);
                ttc += EnCentimes(ALecture.Lignes[i].Montant);
                douteux = douteux || suppose[i];
            }
        // Each line's amount without VAT, to the cent, then the cents the rounding lost or gained, given to the lines
        // whose rounding was the furthest, so that the lines make the rate's base.
        QList<qint64> ht;
        QList<double> reste;
        qint64 sommeHt = 0;
        for (const qsizetype i : indices) {
            const double exact = double(EnCentimes(ALecture.Lignes[i].Montant)) / (1 + g / 100);
            ht.append(std::llround(exact));
            reste.append(exact - double(ht.last()));
            sommeHt += ht.last();
        }
        qint64 base = 0;
        if (!BaseDuTaux(dits, g, ttc, groupes.size() == 1, base)) {
            douteux = true;
            base = sommeHt;
        }
        qint64 ecart = base - sommeHt;
        if (std::abs(ecart) > indices.size()) {
            // The lines do not make the rate's base: lines lost, or a rate that is not theirs.
            douteux = true;
            ecart = 0;
        }
        QList<qsizetype> ordre(indices.size());
        for (qsizetype k = 0; k < ordre.size(); ++k) ordre[k] = k;
        std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) { return ecart > 0 ? reste[a] > reste[b] : reste[a] < reste[b]; });
        for (qsizetype k = 0; ecart != 0 && k < ordre.size(); ++k) {
            const qint64 pas = ecart > 0 ? 1 : -1;
            ht[ordre[k]] += pas;
            ecart -= pas;
        }
        for (qsizetype k = 0; k < indices.size(); ++k) {
            TkLigneLue& l = ALecture.Lignes[indices[k]];
            double prix = 0;
            l.Montant = double(ht[k]) / 100;
            if (PrixDeQuatreDecimales(l.Quantite, ht[k], prix)) {
                l.PrixUnitaire = prix;
            } else {
                l.PrixUnitaire = l.Quantite != 0 ? l.Montant / l.Quantite : l.Montant;
                l.TtcNonReparti = true;
            }
            l.PrixTtc = true;
            if (!suppose[indices[k]]) l.TauxTva = g;
            if (douteux) l.TtcNonReparti = true;
        }
    }
}
