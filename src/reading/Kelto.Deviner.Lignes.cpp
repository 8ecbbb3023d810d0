// The lines read under the header of the lines table: what ends the table
// (a totals label, a legal mention), a repeated header, a designation wrapped
// onto a second row, a quantity and a price glued into one number, and the
// number and VAT rate of a cell.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Kelto.Deviner.Interne.h"

namespace {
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

}  // namespace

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
    // Measured from top to top against the taller of the two: recognised boxes are as tight as their glyphs, a row
    // without descenders ends higher than its height says.
    const double h = std::max<double>({1, c.Zone.Bas - c.Zone.Haut, dessus.Zone.Bas - dessus.Zone.Haut});
    const double pas = double(c.Zone.Haut) - double(dessus.Zone.Haut);
    return pas <= 1.8 * h && std::fabs(double(c.Zone.Gauche) - double(dessus.Zone.Gauche)) <= 1.5 * h;
}

// The quantity that a line's price and amount call for when its own cell was not read: a number of two decimals
// at most (12, 2,5) whose product with the price is the amount to the cent; 0 when there is none.
double QuantiteDuMontant(double APrix, double AMontant) {
    if (APrix == 0 || AMontant == 0) return 0;
    const double q = std::round(AMontant / APrix * 100) / 100;
    if (q <= 0 || std::fabs(q * APrix - AMontant) >= 0.005) return 0;
    return q;
}

// Numbers in the table's rows under no header cell: the headings of columns that the rows still show (recognition
// drops short words standing alone) were lost, and with them the quantity and the price of every line.
bool NombresSansEnTete(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int ADerniere) {
    QList<int> entetes;
    for (int r = AColonnes.PremiereLigneEnTete; r <= AColonnes.LigneEnTete; ++r)
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) entetes.append(c.Colonne);
    for (const TkPlage& f : AFeuille.Fusions)
        if (f.Haut <= AColonnes.LigneEnTete && f.Bas >= AColonnes.PremiereLigneEnTete)
            for (int c = std::max(1, f.Gauche); c <= std::min(f.Droite, kColonnesMax); ++c) entetes.append(c);
    for (const int r : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        if (r > ADerniere) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        if (std::any_of(cellules.cbegin(), cellules.cend(), EstLibelleDeFin)) break;
        for (const TkCellule& c : cellules)
            if (c.EstNombre && !entetes.contains(c.Colonne)) return true;
    }
    return false;
}

// A unit cell that begins with the line's quantity ("12 m2" under "Unité" when the quantity stands close to its
// unit): the quantity is the other column's, the unit what follows.
QString UniteSansQuantite(const QString& AUnite, double AQuantite) {
    const qsizetype espace = AUnite.indexOf(u' ');
    double n = 0;
    if (espace <= 0 || AQuantite == 0 || !ReconnaitreNombre(AUnite.left(espace), n) || std::fabs(n - AQuantite) >= 0.005)
        return AUnite;
    return Rogner(AUnite.mid(espace + 1));
}

// The units of measure an invoice line gives, in their usual spellings (a final dot or s aside).
bool EstUniteConnue(const QString& AUnite) {
    static const QStringList connues = QString::fromUtf8(
        "u un unite pce pc piece p ex h hr heure j jr jour sem semaine mois an m ml m2 m3 cm mm km kg g t l cl litre "
        "forfait fft ft f ens ensemble lot nb boite carton sac rouleau paire kwh mwh page licence prestation intervention "
        "nuit personne pers vacation seance mn min ha a").split(u' ');
    // A sign that no unit holds ("m?", "|u") is a mark the reading could not tell.
    if (std::any_of(AUnite.cbegin(), AUnite.cend(), [](QChar c) {
            return !c.isLetterOrNumber() && c != u'.' && c != u' ' && c != u'/' && c != QChar(0x00B2) && c != QChar(0x00B3);
        }))
        return false;
    QString forme = NormaliserPourComparer(AUnite);
    if (forme.endsWith(u'.')) forme.chop(1);
    if (connues.contains(forme) || Rogner(AUnite) == QString::fromUtf8("m²") || Rogner(AUnite) == QString::fromUtf8("m³")) return true;
    return forme.size() > 2 && forme.endsWith(u's') && connues.contains(forme.left(forme.size() - 1));
}

}  // namespace

// Two rows of the same texts in the same columns.
bool MemesTextes(const QList<TkCellule>& AA, const QList<TkCellule>& AB) {
    if (AA.size() != AB.size() || AA.isEmpty()) return false;
    for (qsizetype i = 0; i < AA.size(); ++i)
        if (AA[i].Colonne != AB[i].Colonne || AA[i].EstNombre || Rogner(AA[i].Texte) != Rogner(AB[i].Texte)) return false;
    return true;
}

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
    // Without a quantity column, the lines' figures are checked only by a price; when neither column was found
    // but the rows show numbers that no heading names, the quantities were lost, not absent.
    const bool quantitesPerdues =
        AColonnes.Quantite == 0 && AColonnes.PrixUnitaire == 0 && NombresSansEnTete(AFeuille, AColonnes, derniere);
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
            avant.MotsDouteux = avant.MotsDouteux || cellules.front().Douteuse;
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
        // A figure the recognition was unsure of is checked by the line's arithmetic; a word of the designation is not.
        ligne.MotsDouteux = AColonnes.Designation != 0 && AFeuille.Cellule(r, AColonnes.Designation).Douteuse;
        ligne.Montant = m;
        ligne.MontantLu = mLu;
        ligne.Quantite = qLue && q != 0 ? q : 1;
        // A price read that is not the amount, without a quantity column: the line has a quantity the sheet lost.
        const bool prixSansQuantite = AColonnes.Quantite == 0 && mLu && pLu && p != 0 && std::fabs(p - m) >= 0.005;
        if (!qLue && (AColonnes.Quantite != 0 || quantitesPerdues || prixSansQuantite)) {
            // A quantity the amounts confirm, else 1 flagged: recognition drops a digit standing alone in its cell.
            const double deduite = mLu && pLu ? QuantiteDuMontant(p, m) : 0;
            ligne.Quantite = deduite != 0 ? deduite : 1;
            ligne.QuantiteDeduite = deduite != 0 && std::fabs(deduite - 1) >= 0.005;
            ligne.QuantiteNonLue = deduite == 0;
        }
        ligne.PrixUnitaire = pLu && p != 0 ? p : m / ligne.Quantite;
        ligne.PrixLu = pLu && p != 0;
        if (mLu && pLu && p != 0 && std::fabs(ligne.Quantite * p - m) >= 0.005) {
            ligne.PrixUnitaire = m / ligne.Quantite;
            ligne.PrixDuMontant = true;
            ligne.PrixLu = false;
        }
        if (AColonnes.Unite != 0) {
            ligne.Unite = UniteSansQuantite(Rogner(AFeuille.Texte(r, AColonnes.Unite)), qLue ? q : 0);
            ligne.UniteDouteuse = !ligne.Unite.isEmpty() && !EstUniteConnue(ligne.Unite);
        }
        if (!tauxLu) ligne.TauxTva = -1;
        else ligne.TauxTva = taux <= 1 ? ArrondirAuPair(taux * 100, 2) : taux;
        ALecture.Lignes.append(ligne);
        derniereRangee = r;
    }
}
