// The lines read under the header of the lines table: what ends the table
// (a totals label, a legal mention), a repeated header, a designation wrapped
// onto a second row, a line printed on two rows (its designation, then its
// figures), a quantity and a price glued into one number, the numbers under
// no role, a designation cut or mixed with a frame's words, and the number
// and VAT rate of a cell.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "Kelto.Deviner.Calcul.h"
#include "Kelto.Deviner.Figures.h"
#include "Kelto.Deviner.Interne.h"

namespace {
bool EstTitreDeSection(const QString& ATexte);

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

// A designation and the rest its row wrapped onto the next: one space between, none after a word cut at its hyphen
// ("BR2025-" then "0412", "sous-" then "traitance").
QString JoindreLaSuite(const QString& ADebut, const QString& ASuite) {
    const QString debut = Rogner(ADebut);
    const bool coupe = debut.size() >= 2 && debut.back() == u'-' && debut[debut.size() - 2].isLetterOrNumber();
    return DesignationSurUneLigne(debut + (coupe ? QString() : QStringLiteral(" ")) + ASuite);
}

// A designation neither begins on a dash, a bullet, a star or a stop, nor ends on one standing alone, nor ends
// on a colon: on a scan they are specks of the paper read as signs ("Carrelage grès cérame :",
// "- Diagnostic", "*Plinthes bois"); a quotation mark without its partner at its start is one too ("“Reprise
// d'enduit"). A sign glued to the end of a word stays: the hyphen of a word cut at the end of its row
// ("sous-"), an abbreviation's stop ("Fourn."), a note's star. Applied to the designation whole, its wrapped rows
// joined: a row may end on a sign that its next row continues. A line whose designation ended on a colon or a dash
// stays flagged as cut (FinDeDesignationCoupee).
QString SansSignesAuxBouts(QString r) {
    static const QString signes = QStringLiteral("-–—*•·:;,.|_~");
    const auto signe = [](QChar AC) { return signes.contains(AC); };
    for (bool change = true; change && !r.isEmpty();) {
        const qsizetype avant = r.size();
        qsizetype debut = 0;
        while (debut < r.size() && (signe(r[debut]) || ((r[debut] == u'“' || r[debut] == u'«') && !r.contains(u'”') && !r.contains(u'»'))))
            ++debut;
        qsizetype fin = r.size(), signesDeFin = fin;
        while (signesDeFin > debut && signe(r[signesDeFin - 1])) --signesDeFin;
        if (signesDeFin == debut || r[signesDeFin - 1] == u' ') fin = signesDeFin;
        else
            while (fin > signesDeFin && r[fin - 1] == u':') --fin;
        r = Rogner(r.mid(debut, fin - debut));
        change = r.size() != avant;
    }
    return r;
}

// Joins a row that goes on with a line's designation (the row under its figures, the text at the head of the next page)
// to that designation: a sign that opens the row is a speck on a scan, a glyph in a text layer ("- lot 2"); a word the
// recognition was unsure of leaves the line so.
void JoindreALaDesignation(const TkFeuille& AFeuille, const TkCellule& ASuite, TkLigneLue& ALigne) {
    const QString texte = AFeuille.Reconnue ? SansSignesAuxBouts(Rogner(ASuite.Texte)) : Rogner(ASuite.Texte);
    ALigne.Designation = JoindreLaSuite(ALigne.Designation, texte);
    ALigne.MotsDouteux = ALigne.MotsDouteux || ASuite.Douteuse;
}

// Quantities written as prices and prices as counts say a column's headings may be the other way round only where they
// are the table's way of writing: one line of a few square metres at a whole price is no such sign.
void DouterDesColonnesContredites(QList<TkLigneLue>& ALignes) {
    const auto lues = std::count_if(ALignes.cbegin(), ALignes.cend(), [](const TkLigneLue& l) { return l.QuantiteLue && l.PrixLu; });
    const auto contredites = std::count_if(ALignes.cbegin(), ALignes.cend(), [](const TkLigneLue& l) { return l.QuantiteEtPrixSupposes; });
    if (contredites * 2 < lues)
        for (TkLigneLue& l : ALignes) l.QuantiteEtPrixSupposes = false;
}

// The designations of one table are written alike. On a recognised sheet, the one designation of its table that
// begins on a small letter, or ends on a stop, is doubtful: the engine reads a capital for its small letter
// ("intervention sur le réseau" for "Intervention…"), and a speck of the paper after the last word as a stop glued
// to it ("Carottage béton."). Where two designations or more do so, it is the table's way of writing.
void DouterDesBoutsSinguliers(QList<TkLigneLue>& ALignes) {
    using TBout = bool (*)(const QString&);
    const TBout bouts[] = {[](const QString& AD) { return !AD.isEmpty() && AD.front().isLower(); },
                           [](const QString& AD) { return AD.endsWith(u'.'); }};
    for (const TBout bout : bouts) {
        const auto singuliere = std::find_if(ALignes.begin(), ALignes.end(), [&](const TkLigneLue& l) { return bout(l.Designation); });
        if (singuliere != ALignes.end() &&
            std::none_of(singuliere + 1, ALignes.end(), [&](const TkLigneLue& l) { return bout(l.Designation); }))
            singuliere->MotsDouteux = true;
    }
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

// The usual step from the top of a row to the top of the next in the rows ADebut to AFin of a laid-out page: the
// median over the pairs of rows on one page, 0 when there is none. Recognised boxes are as tight as their glyphs:
// an accent or a descender moves a row's box by a third of its height, while the rows of a table keep one step.
double PasUsuelDesRangees(const TkFeuille& AFeuille, int ADebut, int AFin) {
    std::vector<double> pas;
    int page = -1;
    double haut = 0;
    for (const int r : LignesPlaceesDes(AFeuille, ADebut)) {
        if (r > AFin) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        if (cellules.isEmpty() || cellules.front().Zone.Vide()) {
            page = -1;
            continue;
        }
        // The row's top: the median top of its cells, so that one accented word does not move it.
        std::vector<double> hauts;
        for (const TkCellule& c : cellules) hauts.push_back(c.Zone.Haut);
        std::nth_element(hauts.begin(), hauts.begin() + std::ptrdiff_t(hauts.size() / 2), hauts.end());
        const double h = hauts[hauts.size() / 2];
        if (page == cellules.front().Page && h > haut) pas.push_back(h - haut);
        page = cellules.front().Page;
        haut = h;
    }
    if (pas.empty()) return 0;
    std::nth_element(pas.begin(), pas.begin() + std::ptrdiff_t(pas.size() / 2), pas.end());
    return pas[pas.size() / 2];
}

// The cell ACellule set under ADessus as the next line of one paragraph: at its left edge, with no more gap than between
// two lines of one paragraph, or than the table's usual step between rows (APasUsuel, 0 when unknown).
bool AuPasDuParagraphe(const TkCellule& ADessus, const TkCellule& ACellule, double APasUsuel) {
    // Measured from top to top against the taller of the two: recognised boxes are as tight as their glyphs, a row
    // without descenders ends higher than its height says.
    const double h = std::max<double>({1, ACellule.Zone.Bas - ACellule.Zone.Haut, ADessus.Zone.Bas - ADessus.Zone.Haut});
    const double pas = double(ACellule.Zone.Haut) - double(ADessus.Zone.Haut);
    return (pas <= 1.8 * h || (APasUsuel > 0 && pas <= 1.25 * APasUsuel && pas <= 2.5 * h)) &&
           std::fabs(double(ACellule.Zone.Gauche) - double(ADessus.Zone.Gauche)) <= 1.5 * h;
}

// A row of text alone right under a line, in the designation's column and at its left edge, with no more gap
// than between two lines of one paragraph, or than the table's usual step between rows (APasUsuel, 0 when
// unknown): the designation wrapped onto a second line. Only a laid-out page has the positions that tell it
// from a title.
bool ContinueLaDesignation(const TkFeuille& AFeuille, const QList<TkCellule>& ACellules, int ALigneDessus,
                           int ALigneCourante, int AColonne, double APasUsuel) {
    if (AColonne == 0 || ACellules.size() != 1 || ALigneDessus != ALigneCourante - 1) return false;
    const TkCellule& c = ACellules.front();
    // Digits alone at the designation's left edge are its last word ("…, avril" then "2025", "R =" then "7"): figures
    // stand right in their columns; a number with a comma or a group's space is a figure out of its column.
    const QString chiffres = Rogner(c.Texte);
    const bool motDeChiffres = std::all_of(chiffres.cbegin(), chiffres.cend(), [](QChar AC) { return AC.isDigit(); });
    if (c.Colonne != AColonne || c.Zone.Vide() || (c.EstNombre && !motDeChiffres)) return false;
    const TkCellule dessus = AFeuille.Cellule(ALigneDessus, AColonne);
    if (dessus.Zone.Vide() || dessus.Page != c.Page) return false;
    const QString t = Rogner(c.Texte);
    // Capitals alone may head a section; two letters ("AC", "HT") are the end of a designation cut before them.
    if (t.isEmpty() || t.endsWith(u':') || (t == t.toUpper() && t != t.toLower() && t.size() > 2) || EstTitreDeSection(t))
        return false;
    return AuPasDuParagraphe(dessus, c, APasUsuel);
}

// A row of words that a laid-out page sets closer under the row ADessus than the row ADessous stands under it: the
// font's leading alone, where a row of its own adds its cell's padding. It is the text above wrapped in its cell, never
// a heading of what follows.
bool RepliDansLaCase(const TkFeuille& AFeuille, int ADessus, int ALigne, int ADessous, int AColonne) {
    if (ADessus == 0 || AColonne == 0) return false;
    const TkCellule dessus = AFeuille.Cellule(ADessus, AColonne), ici = AFeuille.Cellule(ALigne, AColonne),
                    dessous = AFeuille.Cellule(ADessous, AColonne);
    if (dessus.Zone.Vide() || ici.Zone.Vide() || dessous.Zone.Vide() || dessus.Page != ici.Page || dessous.Page != ici.Page) return false;
    const double pasDessus = double(ici.Zone.Haut) - double(dessus.Zone.Haut), pasDessous = double(dessous.Zone.Haut) - double(ici.Zone.Haut);
    // A few hundredths of a point are the producer's rounding; the padding is tenths.
    return pasDessus > 0 && pasDessus < 0.97 * pasDessous && pasDessous - pasDessus >= 0.2;
}

// A row of text alone at the head of a page, under the table's header printed again there, in the designation's
// column and at the left edge of the designation of the line ALigneDessus on a page before: the end of that
// designation, whose row the page break cut. Only a laid-out page has the pages that tell it.
bool ContinueLaDesignationDeLaPage(const TkFeuille& AFeuille, const QList<TkCellule>& ACellules, int ALigneDessus, int AColonne) {
    if (AColonne == 0 || ALigneDessus == 0 || ACellules.size() != 1) return false;
    const TkCellule& c = ACellules.front();
    if (c.Colonne != AColonne || c.Zone.Vide() || c.EstNombre || c.EstDate) return false;
    const TkCellule dessus = AFeuille.Cellule(ALigneDessus, AColonne);
    if (dessus.Zone.Vide() || dessus.Page >= c.Page) return false;
    const QString t = Rogner(c.Texte);
    if (t.isEmpty() || t.endsWith(u':') || (t == t.toUpper() && t != t.toLower() && t.size() > 2) || EstTitreDeSection(t))
        return false;
    const double h = std::max<double>({1, c.Zone.Bas - c.Zone.Haut, dessus.Zone.Bas - dessus.Zone.Haut});
    return std::fabs(double(c.Zone.Gauche) - double(dessus.Zone.Gauche)) <= 1.5 * h;
}

bool ProduitJuste(double AQuantite, double APrix, double AMontant) { return ProduitAuCentime(AQuantite, APrix, AMontant); }

// Whether a row carries a line's figures: a quantity or a price, an amount where the table has neither column (an
// amount alone is a subtotal's where it has one).
bool PorteLesFiguresDUneLigne(const QList<TkCellule>& ACellules, const TkColonnesLignes& AColonnes) {
    const bool sansQuantiteNiPrix = AColonnes.Quantite == 0 && AColonnes.PrixUnitaire == 0;
    return std::any_of(ACellules.cbegin(), ACellules.cend(), [&](const TkCellule& c) {
        return c.EstNombre && c.Colonne != 0 &&
               (c.Colonne == AColonnes.Quantite || c.Colonne == AColonnes.PrixUnitaire || (sansQuantiteNiPrix && c.Colonne == AColonnes.Montant));
    });
}

// A text that begins with a measure ("930 x 2150 mm, …", "90 mm de large", "12x40"): the size of the thing the line
// above names, never a heading's name.
bool CommenceParUneMesure(const QString& ATexte) {
    static const QRegularExpression fois(QStringLiteral("^[0-9]+(?:[.,][0-9]+)?\\s*[x\\x{00D7}]\\s*[0-9]"));
    static const QRegularExpression nombrePuisMot(QStringLiteral("^[0-9]+(?:[.,][0-9]+)?\\s+([^\\s,;.]+)"));
    const QString t = Rogner(ATexte);
    if (fois.match(t).hasMatch()) return true;
    const QRegularExpressionMatch m = nombrePuisMot.match(t);
    if (!m.hasMatch()) return false;
    // A letter alone is a unit only for the metre: "3 j", "2 a" may be the start of any sentence.
    const QString unite = m.captured(1);
    return (unite.size() >= 2 || unite == u"m") && EstUniteConnue(unite);
}

// A text between parentheses ("(DSN)", "(hors fournitures)"), a recognised page's stray mark before it allowed: the
// gloss of what the line above names, never a heading's name nor a block of the page.
bool EntreParentheses(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    const qsizetype ouvre = t.indexOf(u'(');
    return ouvre >= 0 && ouvre <= 1 && t.size() > ouvre + 2 && t.endsWith(u')') && t.count(u'(') == t.count(u')') &&
           ContientUneLettre(t);
}

// Whether two lines' numbers follow each other inside one section ("1.1" then "1.2", "2.3.4" then "2.3.5"): no section
// opens between them.
bool NumerosALaSuite(const QString& AAvant, const QString& AApres) {
    static const QRegularExpression numero(QStringLiteral("^((?:[0-9]{1,3}\\.)+)([0-9]{1,3})$"));
    const QRegularExpressionMatch avant = numero.match(Rogner(AAvant)), apres = numero.match(Rogner(AApres));
    return avant.hasMatch() && apres.hasMatch() && avant.captured(1) == apres.captured(1) &&
           apres.captured(2).toInt() == avant.captured(2).toInt() + 1;
}

// A recognised page's mark without a letter nor a digit ("-", "'"), read from a speck: no part of its row.
bool EstMarqueSansLettre(const TkCellule& ACellule) {
    const QString t = Rogner(ACellule.Texte);
    return !ACellule.EstNombre && !ACellule.EstDate && t.size() <= 2 && !ContientUneLettre(t) && !ContientUnChiffre(t);
}

// Whether the lines of the table, in its rows ARangees up to ADerniere, print their designation over two rows of its
// cell, the second a row of text alone in the designation's column right under the line's figures (a product then
// its bar code, a title then the sentence that describes it), and whether the table sets headings above its lines.
// It is the table's way when two lines or more, and at least half of them, show such a row (one row of text under
// one line may be a heading or a note as well), and, where a row of text stands above the first line (a section's
// heading), the last line shows one too: a heading never closes a table, while the sections of a table of one line
// each set their headings between the lines alone.
struct TSecondesRangees {
    bool Oui = false;
    bool TitresDessus = false;
};

TSecondesRangees SecondesRangeesDesLignes(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, const QList<int>& ARangees,
                                          int ADerniere) {
    TSecondesRangees r;
    if (AColonnes.Designation == 0 || AColonnes.Montant == 0) return r;
    enum TSorte { sAutre, sLigne, sTexte, sTitre };
    std::vector<TSorte> sortes;
    for (const int rangee : ARangees) {
        if (rangee > ADerniere) break;
        QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(rangee);
        if (AFeuille.Reconnue) cellules.removeIf(EstMarqueSansLettre);
        if (cellules.isEmpty()) continue;
        if (std::any_of(cellules.cbegin(), cellules.cend(), EstLibelleDeFin)) break;
        const bool figures = PorteLesFiguresDUneLigne(cellules, AColonnes);
        const bool texteSeul = std::all_of(cellules.cbegin(), cellules.cend(), [&](const TkCellule& c) {
            return c.Colonne == AColonnes.Designation && !c.EstNombre && !c.EstDate && ContientUneLettre(c.Texte);
        });
        // Words alone on their row in another column (a section's name set from the codes' column) head lines too.
        const bool motsSeuls = cellules.size() == 1 && !cellules.front().EstNombre && !cellules.front().EstDate &&
                               ContientUneLettre(cellules.front().Texte);
        sortes.push_back(figures ? sLigne : texteSeul ? sTexte : motsSeuls ? sTitre : sAutre);
    }
    int lignes = 0, suivies = 0;
    bool derniereSuivie = false, ligneVue = false;
    for (size_t i = 0; i < sortes.size(); ++i) {
        if ((sortes[i] == sTexte || sortes[i] == sTitre) && !ligneVue) r.TitresDessus = true;
        if (sortes[i] != sLigne) continue;
        ligneVue = true;
        ++lignes;
        derniereSuivie = i + 1 < sortes.size() && sortes[i + 1] == sTexte;
        if (derniereSuivie) ++suivies;
    }
    r.Oui = suivies >= 2 && 2 * suivies >= lignes && (!r.TitresDessus || derniereSuivie);
    return r;
}

// A row that carries a subtotal from one page to the next, or that heads the next page of the table: "Total HT à
// reporter", "Report HT page précédente", "Facture F-12 – suite (page 2/2)". Never a line, never the table's end.
bool EstRangeeDeReport(const QString& AForme) {
    const QString e = Entoure(AForme);
    return e.contains(u" a reporter ") || e.contains(u" reporte ") || e.contains(u" report ") || CommenceParLeMot(AForme, u"report") ||
           e.contains(u" page precedente ") || (e.contains(u" suite ") && e.contains(u" page "));
}

// A heading that opens a section of the table by its form ("TRAVAUX DE PEINTURE", "Consommation :"): the lines under it
// are its own, and it is neither a line nor a part of a designation. A section's name in other words is told by its
// place, right above a line of its own text (nommeLaSuite in LireLignesDuTableau). A text whose first letter is a small
// one goes on the text above it ("- lot 2", "de code"): never a heading.
bool EstTitreDeSection(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    const QString forme = NormaliserPourComparer(t);
    const auto lettre = std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); });
    if (forme.isEmpty() || (lettre != t.cend() && lettre->isLower())) return false;
    if (t.endsWith(u':')) return true;
    int lettres = 0;
    for (const QChar c : t) {
        if (c.isLower()) return false;
        if (c.isLetter()) ++lettres;
    }
    return lettres >= 3;
}

// A row of text under a line that details it: it begins on a small letter, a dash, a bullet or a bracket
// ("- dont éco-participation", "(livré le 3 mars)", "coloris blanc").
bool EstRangeeDeDetail(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    if (t.size() < 2 || EstTitreDeSection(t)) return false;
    const QChar c = t.front();
    return c.isLower() || c == u'-' || c == u'–' || c == u'•' || c == u'(' || c == u'*';
}

// The same digits, whatever the comma and the sign ("35" and 3,5; "2213" and 22,13).
bool ChiffresPareils(double A, double B) {
    const auto chiffres = [](double AValeur) {
        QString t = QString::number(std::fabs(AValeur), 'f', 4).remove(u'.');
        while (t.endsWith(u'0')) t.chop(1);
        while (t.startsWith(u'0')) t.remove(0, 1);
        return t;
    };
    return chiffres(A) == chiffres(B);
}

// The quantity that a line's price and amount call for when its own cell was not read: a number of two decimals
// at most (12, 2,5) whose product with the price is the amount to the cent; 0 when there is none.
double QuantiteDuMontant(double APrix, double AMontant) {
    if (APrix == 0 || AMontant == 0) return 0;
    const double q = std::round(AMontant / APrix * 100) / 100;
    if (q <= 0 || std::fabs(q * APrix - AMontant) >= 0.005) return 0;
    return q;
}

// The columns whose rows hold numbers but that the table gives no role: under no header cell (recognition drops
// short words standing alone), or under a heading the reading does not know ("Qtité", "PUHT"). Their numbers may
// be the quantity or the price of every line.
QList<int> ColonnesSansRole(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int ADerniere) {
    const int placees[] = {AColonnes.Designation, AColonnes.Quantite, AColonnes.Unite,  AColonnes.PrixUnitaire, AColonnes.Montant,
                           AColonnes.Tva,         AColonnes.Reference, AColonnes.Remise, AColonnes.BasePrix, AColonnes.SecondeRemise};
    const auto aUnRole = [&](int AColonne) {
        if (std::find(std::begin(placees), std::end(placees), AColonne) != std::end(placees)) return true;
        if (RoleDEnTete(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, AColonne)) != kRoleAucun)
            return true;
        // A heading merged over several columns names each of them.
        return std::any_of(AFeuille.Fusions.cbegin(), AFeuille.Fusions.cend(), [&](const TkPlage& f) {
            return f.Haut <= AColonnes.LigneEnTete && f.Bas >= AColonnes.PremiereLigneEnTete && f.Gauche <= AColonne &&
                   AColonne <= f.Droite && RoleDEnTete(AFeuille.Texte(f.Haut, f.Gauche)) != kRoleAucun;
        });
    };
    QList<int> r;
    QSet<int> vues;  // each column's heading is judged once
    for (const int ligne : LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete)) {
        if (ligne > ADerniere) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(ligne);
        if (std::any_of(cellules.cbegin(), cellules.cend(), EstLibelleDeFin)) break;
        for (const TkCellule& c : cellules) {
            if (!c.EstNombre || vues.contains(c.Colonne)) continue;
            vues.insert(c.Colonne);
            if (!aUnRole(c.Colonne)) r.append(c.Colonne);
        }
    }
    std::sort(r.begin(), r.end());
    return r;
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

}  // namespace

// A designation that ends where none ends: on a preposition, an article or an elided word, a colon or a dash, an
// ellipsis; the words of a label cut from its value (a frame beside the table) or a text cut short.
bool FinDeDesignationCoupee(const QString& ADesignation) {
    const QString t = Rogner(ADesignation);
    if (t.isEmpty()) return false;
    const QChar fin = t.back();
    if (fin == u':' || fin == u'-' || fin == u'–' || fin == u'…' || fin == u'\'' || fin == u'’' || fin == u',' || fin == u';')
        return true;
    const QString dernier = NormaliserPourComparer(t.section(u' ', -1));
    static const QStringList mots = QStringLiteral("du de des le la les au aux en pour par sur et ou avec sans un une").split(u' ');
    return t.contains(u' ') && mots.contains(dernier);
}

namespace {

// A cell of positioned words far wider than its words need (half a line height a character, and three heights of
// slack): its words stand apart on the row, some from beside the table.
bool CelluleEclatee(const TkCellule& ACellule) {
    if (ACellule.Zone.Vide()) return false;
    const double h = std::max<double>(1, ACellule.Zone.Bas - ACellule.Zone.Haut);
    const double largeur = double(ACellule.Zone.Droite) - double(ACellule.Zone.Gauche);
    return largeur > 0.75 * h * double(Rogner(ACellule.Texte).size()) + 3 * h;
}

}  // namespace

// The units of measure an invoice line gives, in their usual spellings (a final dot or s aside).
bool EstUniteConnue(QString AUnite) {
    if (AUnite.endsWith(QStringLiteral("(s)"))) AUnite.chop(3);
    static const QStringList connues = QString::fromUtf8(
        "u un unite pce pc piece p ex h hr heure j jr jour sem semaine mois an m ml m2 m3 cm mm km kg g t l cl litre "
        "forfait fft ft f ens ensemble lot nb boite carton sac rouleau paire kwh mwh page licence prestation intervention "
        "nuit personne pers vacation seance mn min ha a unit").split(u' ');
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

namespace {

// The headings of a laid-out table: each column of the header row with the edges of its text, left to right.
struct TEnTetePose {
    int Colonne = 0;
    double Gauche = 0, Droite = 0;
};

QList<TEnTetePose> EnTetesPoses(const TkFeuille& AFeuille, int ALigneEnTete) {
    QList<TEnTetePose> r;
    for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ALigneEnTete))
        if (!c.Zone.Vide() && !Rogner(c.Texte).isEmpty()) r.append({c.Colonne, c.Zone.Gauche, c.Zone.Droite});
    std::sort(r.begin(), r.end(), [](const TEnTetePose& A, const TEnTetePose& B) { return A.Gauche < B.Gauche; });
    return r;
}

// The words of a laid-out cell given each to the heading it stands under: a word's place is its share of the cell's
// width, and the headings part at the middle of the gap between two neighbours. Empty when the cell stands under one
// heading only.
QMap<int, QString> MotsSousLesEnTetes(const TkCellule& ACellule, const QList<TEnTetePose>& AEnTetes) {
    QMap<int, QString> r;
    const QString t = Rogner(ACellule.Texte);
    const double gauche = ACellule.Zone.Gauche, droite = ACellule.Zone.Droite;
    if (ACellule.Zone.Vide() || AEnTetes.size() < 2 || t.isEmpty() || droite <= gauche) return r;
    for (qsizetype i = 0; i < t.size();) {
        if (t[i] == u' ') {
            ++i;
            continue;
        }
        const qsizetype debut = i;
        while (i < t.size() && t[i] != u' ') ++i;
        const double x = gauche + (droite - gauche) * (double(debut) + double(i - debut) / 2) / double(t.size());
        int colonne = AEnTetes.first().Colonne;
        for (qsizetype k = 0; k + 1 < AEnTetes.size(); ++k)
            if (x > (AEnTetes[k].Droite + AEnTetes[k + 1].Gauche) / 2) colonne = AEnTetes[k + 1].Colonne;
        QString& mots = r[colonne];
        if (!mots.isEmpty()) mots += u' ';
        mots += t.mid(debut, i - debut);
    }
    if (r.size() < 2) r.clear();
    return r;
}

// What a cell that stands under several headings gives its line: the quantity and the price its words read under
// their headings, a number under a heading of no role taking the place of the one missing when the two make the
// amount, and the unit.
struct TCaseJointe {
    bool Trouvee = false;  // a cell of the row stands under several headings
    bool QuantiteLue = false, PrixLu = false;
    double Quantite = 0, Prix = 0;
    QString Unite;
    bool DansLaDesignation = false;  // the cell is the designation's
};

TCaseJointe LireCaseJointe(const QList<TkCellule>& ACellules, const QList<TEnTetePose>& AEnTetes, const TkColonnesLignes& AColonnes) {
    TCaseJointe r;
    for (const TkCellule& c : ACellules) {
        if (c.EstNombre || c.EstDate || !ContientUnChiffre(c.Texte)) continue;
        const QMap<int, QString> mots = MotsSousLesEnTetes(c, AEnTetes);
        QList<double> libres;
        bool figure = false;
        TCaseJointe k;
        k.Trouvee = true;
        for (auto it = mots.cbegin(); it != mots.cend(); ++it) {
            double v = 0;
            const bool nombre = ReconnaitreNombre(it.value(), v);
            const int col = it.key();
            if (col == AColonnes.Designation || col == AColonnes.Reference) continue;
            figure = figure || nombre;
            if (col == AColonnes.PrixUnitaire && nombre) k.PrixLu = true, k.Prix = v;
            else if (col == AColonnes.Quantite && nombre) k.QuantiteLue = true, k.Quantite = v;
            else if (col == AColonnes.Unite && !nombre) k.Unite = it.value();
            else if (nombre && col != AColonnes.Montant && col != AColonnes.Tva) libres.append(v);
        }
        if (!figure) continue;
        k.DansLaDesignation = c.Colonne == AColonnes.Designation;
        if (libres.size() == 1 && k.PrixLu != k.QuantiteLue) {
            if (k.PrixLu) k.QuantiteLue = true, k.Quantite = libres.first();
            else k.PrixLu = true, k.Prix = libres.first();
        }
        return k;
    }
    return r;
}
}  // namespace

namespace {
// The figures of a row: its quantity, price and amount read in their columns (a quantity and a price joined in one
// number, a cell standing under several headings, read apart when their product makes the amount), its rate, and its
// price less its discount for one unit of its base.
struct TFigures {
    double Q = 0, P = 0, M = 0, Taux = 0;
    bool QLue = false, PLu = false, MLu = false, TauxLu = false;
    QString UniteDeLaQuantite;  // the unit written in the quantity's cell ("20 Unit(s)")
    QString UniteJointe;        // the unit read in a cell under several headings
    bool CasesJointes = false;  // such a cell whose words could not be given to their headings
    double Remise = 0, PrixBrut = 0, Base = 1;
};

TFigures LireFigures(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int r, const QList<TkCellule>& ACellules,
                     const QList<TEnTetePose>& AEnTetes) {
    TFigures f;
    double &q = f.Q, &p = f.P, &m = f.M;
    bool &qLue = f.QLue, &pLu = f.PLu;
    qLue = QuantiteDeLaCase(AFeuille, r, AColonnes.Quantite, q, f.UniteDeLaQuantite);
    pLu = NombreDeLaCase(AFeuille, r, AColonnes.PrixUnitaire, p);
    const bool mLu = f.MLu = NombreDeLaCase(AFeuille, r, AColonnes.Montant, m);
    f.TauxLu = TauxDeLaCase(AFeuille, r, AColonnes.Tva, f.Taux);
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
    // A cell that stands under several headings ("2 u 4,74" under the quantity, the unit and the price): its words
    // are read under their headings when the quantity × the price they give make the amount; else the line is flagged.
    if (mLu && m != 0 && (!qLue || !pLu) && !AEnTetes.isEmpty()) {
        const TCaseJointe j = LireCaseJointe(ACellules, AEnTetes, AColonnes);
        if (j.Trouvee) {
            const double qj = qLue ? q : j.Quantite, pj = pLu ? p : j.Prix;
            // The designation's own cell is not split: where its words end and the figures begin, positions alone
            // do not tell.
            if (!j.DansLaDesignation && (qLue || j.QuantiteLue) && (pLu || j.PrixLu) && qj != 0 && ProduitJuste(qj, pj, m)) {
                q = qj, p = pj, qLue = pLu = true;
                f.UniteJointe = j.Unite;
            } else {
                f.CasesJointes = true;
            }
        }
    }
    // The price read less the row's discount, for one unit of its base: the amount is quantity × that net price.
    if (pLu && p != 0 && (AColonnes.Remise != 0 || AColonnes.BasePrix != 0)) {
        RemiseDeLaCase(AFeuille, r, AColonnes.Remise, f.Remise);
        // A second discount in cascade is taken off what the first leaves: the line's discount is the two together.
        if (double seconde = 0; RemiseDeLaCase(AFeuille, r, AColonnes.SecondeRemise, seconde))
            f.Remise = 100 - (100 - f.Remise) * (1 - seconde / 100);
        BaseDeLaCase(AFeuille, r, AColonnes.BasePrix, f.Base);
        const double net = PrixNet(p, f.Remise, f.Base);
        if ((f.Remise != 0 || f.Base != 1) && (!mLu || ProduitJuste(qLue && q != 0 ? q : 1, net, m))) {
            f.PrixBrut = p;
            p = net;
        }
    }
    return f;
}

// The line of a figures row: its figures as read, the one the amount confirms where recognition lost a comma, a
// quantity the amount and the price give where none was read, and what of it is in doubt.
TkLigneLue FaireLaLigne(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int r, const QList<TkCellule>& ACellules,
                        const QString& d, bool AMotsDouteux, TFigures f, bool AQuantitesPerdues, const QList<int>& AColonnesSansRole) {
    double &q = f.Q, &p = f.P;
    const double m = f.M;
    const bool qLue = f.QLue, pLu = f.PLu, mLu = f.MLu;
    TkLigneLue ligne;
    ligne.Ligne = r;
    ligne.Designation = d;
    // A figure the recognition was unsure of is checked by the line's arithmetic; a word of the designation is not.
    ligne.MotsDouteux = AMotsDouteux;
    ligne.Montant = m;
    ligne.MontantLu = mLu;
    // A figure whose comma recognition lost ("35" for 3,5, "2213" for 22,13): when the amount divided by the other
    // figure gives its very digits, that is the figure, taken from the amount and flagged as such.
    bool quantiteDuMontant = false, prixDuMontant = false;
    if (mLu && qLue && pLu && q != 0 && p != 0 && !ProduitJuste(q, p, m)) {
        const double qm = std::round(m / p * 100) / 100, pm = std::round(m / q * 100) / 100;
        if (qm != 0 && ChiffresPareils(q, qm) && ProduitJuste(qm, p, m)) {
            q = qm;
            quantiteDuMontant = true;
        } else if (pm != 0 && ChiffresPareils(p, pm) && ProduitJuste(q, pm, m)) {
            p = pm;
            prixDuMontant = true;
        }
    }
    ligne.Quantite = qLue && q != 0 ? q : 1;
    ligne.QuantiteDeduite = quantiteDuMontant;
    // A price read that is not the amount, without a quantity column: the line has a quantity the sheet lost.
    const bool prixSansQuantite = AColonnes.Quantite == 0 && mLu && pLu && p != 0 && std::fabs(p - m) >= 0.005;
    if (!qLue && (AColonnes.Quantite != 0 || AQuantitesPerdues || prixSansQuantite)) {
        // A quantity the amounts confirm, else 1 flagged: recognition drops a digit standing alone in its cell.
        const double deduite = mLu && pLu ? QuantiteDuMontant(p, m) : 0;
        ligne.Quantite = deduite != 0 ? deduite : 1;
        ligne.QuantiteDeduite = deduite != 0 && std::fabs(deduite - 1) >= 0.005;
        ligne.QuantiteNonLue = deduite == 0;
    }
    ligne.PrixUnitaire = pLu && p != 0 ? p : m / ligne.Quantite;
    if (f.PrixBrut != 0 && !prixDuMontant) {
        ligne.PrixBrut = f.PrixBrut;
        ligne.Remise = f.Remise;
    }
    ligne.PrixLu = pLu && p != 0 && !prixDuMontant;
    ligne.PrixDuMontant = prixDuMontant;
    // A discounted line's amount is its gross product less the discount, rounded to the cent: the net price gives it
    // within half a cent, as the discount's check found.
    const bool produitFaux = f.PrixBrut != 0 ? !ProduitJuste(ligne.Quantite, p, m) : std::fabs(ligne.Quantite * p - m) >= 0.005;
    if (!prixDuMontant && mLu && pLu && p != 0 && produitFaux) {
        ligne.PrixUnitaire = m / ligne.Quantite;
        ligne.PrixDuMontant = true;
        ligne.PrixLu = false;
    }
    ligne.QuantiteLue = qLue && q != 0 && !quantiteDuMontant;
    ligne.DesignationDouteuse =
        FinDeDesignationCoupee(d) ||
        (AColonnes.Designation != 0 && CelluleEclatee(AFeuille.Cellule(r, AColonnes.Designation)));
    // Numbers under no role on a row that its own quantity × price read does not confirm: they may be its
    // quantity or its price; unless they are the parts its amount adds up (supplies and labour).
    // A free line (a price of 0 for an amount of 0: a bottle given) is confirmed as well.
    const bool gratuite = pLu && p == 0 && mLu && m == 0;
    ligne.NombresSansRole = !(ligne.QuantiteLue && (ligne.PrixLu || gratuite) && ligne.MontantLu) &&
                            std::any_of(ACellules.cbegin(), ACellules.cend(), [&](const TkCellule& c) {
                                return c.EstNombre && AColonnesSansRole.contains(c.Colonne);
                            }) &&
                            !(mLu && PartsDuMontant(ACellules, AColonnesSansRole, m));
    ligne.CasesJointes = f.CasesJointes;
    // The product reads the same both ways: the headings tell which is the quantity. Where the figures say otherwise (the
    // quantity's cell written as a price, with its cents, the price's as a count), the two may be the other way round.
    if (qLue && pLu && std::fabs(q - p) >= 0.005) {
        static const QRegularExpression centimes(QStringLiteral("^-?[0-9][0-9 \\x{00A0}\\x{202F}.]*,[0-9]{2}(?:\\s*€)?$"));
        static const QRegularExpression compte(QStringLiteral("^[0-9]{1,6}$"));
        const QString tq = Rogner(AFeuille.Texte(r, AColonnes.Quantite)), tp = Rogner(AFeuille.Texte(r, AColonnes.PrixUnitaire));
        if (centimes.match(tq).hasMatch() && compte.match(tp).hasMatch()) ligne.QuantiteEtPrixSupposes = true;
    }
    if (AColonnes.Unite != 0) {
        ligne.Unite = UniteSansQuantite(Rogner(AFeuille.Texte(r, AColonnes.Unite)), qLue ? q : 0);
        if (ligne.Unite.isEmpty()) ligne.Unite = f.UniteJointe;
    }
    if (ligne.Unite.isEmpty()) ligne.Unite = f.UniteDeLaQuantite;
    // Under a heading no list names, a usual unit in its own cell between the quantity and the price.
    if (ligne.Unite.isEmpty() && AColonnes.Unite == 0 && AColonnes.Quantite != 0)
        for (const TkCellule& c : ACellules)
            if (c.Colonne > AColonnes.Quantite && (AColonnes.PrixUnitaire == 0 || c.Colonne < AColonnes.PrixUnitaire) &&
                c.Colonne < AColonnes.Montant && !c.EstNombre && EstUniteConnue(Rogner(c.Texte))) {
                ligne.Unite = Rogner(c.Texte);
                break;
            }
    ligne.UniteDouteuse = !ligne.Unite.isEmpty() && !EstUniteConnue(ligne.Unite);
    // A price per hundred or per thousand: the line keeps its quantity and its price for one unit, as the document
    // gives them; the draft counts in hundreds or thousands where its price would lose the amount's cent.
    if (f.Base > 1 && ligne.PrixBrut != 0) ligne.BasePrix = f.Base;
    if (!f.TauxLu) ligne.TauxTva = -1;
    else ligne.TauxTva = f.Taux <= 1 ? ArrondirAuPair(f.Taux * 100, 2) : f.Taux;
    ligne.TauxDouteux = f.TauxLu && !EstTauxUsuel(ligne.TauxTva);
    return ligne;
}
}  // namespace

namespace {
// The designation of a laid-out cell whose first word stands under the code's heading, a code's shape ("BH1060 Boulon HM
// 10x60", the page's layout made the two one run): the code stays a code, the words after it are the designation. The
// cell's text as it is otherwise.
bool EstFormeDeCode(const QString& AMot) {
    return !AMot.isEmpty() && !AMot.contains(u' ') && (ContientUnChiffre(AMot) || (AMot.size() >= 2 && AMot == AMot.toUpper()));
}

QString SansLeCode(const TkCellule& ACellule, const QList<TEnTetePose>& AEnTetes, const TkColonnesLignes& AColonnes) {
    const QString t = Rogner(ACellule.Texte);
    if (ACellule.EstNombre || ACellule.EstDate) return t;
    // A code of a column of its own that no heading names ("ACPT", then "Acompte versé"): the layout joined it to the
    // designation. The cell begins well left of the designation's heading, and the words after the code start under it.
    const auto designation = std::find_if(AEnTetes.cbegin(), AEnTetes.cend(), [&](const TEnTetePose& e) { return e.Colonne == AColonnes.Designation; });
    if (const qsizetype espace = t.indexOf(u' '); designation != AEnTetes.cend() && espace > 0 && !ACellule.Zone.Vide()) {
        const double h = std::max<double>(1, double(ACellule.Zone.Bas) - double(ACellule.Zone.Haut));
        const double gauche = ACellule.Zone.Gauche, droite = ACellule.Zone.Droite;
        const double suite = gauche + (droite - gauche) * double(espace + 1) / double(t.size());
        if (EstFormeDeCode(t.left(espace)) && gauche < designation->Gauche - h && std::fabs(suite - designation->Gauche) <= 2.5 * h)
            return Rogner(t.mid(espace + 1));
    }
    if (AColonnes.Reference == 0) return t;
    const QString code = MotsSousLesEnTetes(ACellule, AEnTetes).value(AColonnes.Reference);
    if (!EstFormeDeCode(code) || !t.startsWith(code + u' ')) return t;
    return Rogner(t.mid(code.size()));
}
}  // namespace

namespace {
// The words the page's layout joined to the unit's cell from the end of the designation ("… majorées à", then "25 % h"):
// the cell begins well left of the unit's heading and ends on a unit; the words before that unit end the designation.
void RendreALaDesignation(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, const QList<TEnTetePose>& AEnTetes,
                          TkLigneLue& ALigne) {
    const qsizetype espace = ALigne.Unite.lastIndexOf(u' ');
    if (AColonnes.Unite == 0 || AColonnes.Designation == 0 || espace <= 0 || !EstUniteConnue(ALigne.Unite.mid(espace + 1))) return;
    const auto unite = std::find_if(AEnTetes.cbegin(), AEnTetes.cend(), [&](const TEnTetePose& e) { return e.Colonne == AColonnes.Unite; });
    const TkCellule cellule = AFeuille.Cellule(ALigne.Ligne, AColonnes.Unite);
    const double h = std::max<double>(1, double(cellule.Zone.Bas) - double(cellule.Zone.Haut));
    if (unite == AEnTetes.cend() || cellule.Zone.Vide() || double(cellule.Zone.Gauche) >= unite->Gauche - 2 * h) return;
    ALigne.Designation = DesignationSurUneLigne(ALigne.Designation + u' ' + ALigne.Unite.left(espace));
    ALigne.Unite = ALigne.Unite.mid(espace + 1);
    ALigne.UniteDouteuse = false;
    ALigne.DesignationDouteuse = FinDeDesignationCoupee(ALigne.Designation) ||
                                 CelluleEclatee(AFeuille.Cellule(ALigne.Ligne, AColonnes.Designation));
}
}  // namespace

// Two rows of the same texts in the same columns.
bool MemesTextes(const QList<TkCellule>& AA, const QList<TkCellule>& AB) {
    if (AA.size() != AB.size() || AA.isEmpty()) return false;
    for (qsizetype i = 0; i < AA.size(); ++i)
        if (AA[i].Colonne != AB[i].Colonne || AA[i].EstNombre || Rogner(AA[i].Texte) != Rogner(AB[i].Texte)) return false;
    return true;
}

namespace {
// The words of a row's texts in comparison form, whatever the columns a page's layout put them in.
QString MotsDeLaRangee(const QList<TkCellule>& ACellules) {
    QStringList r;
    for (const TkCellule& c : ACellules)
        if (!c.EstNombre) r.append(c.Texte);
    return NormaliserPourComparer(r.join(u' '));
}

// A row under the header set aside, its text kept for the user.
void Ecarter(TkLecture& ALecture, const QString& ATexte) {
    ++ALecture.LignesEcartees;
    if (!ATexte.isEmpty()) ALecture.TextesEcartes.append(ATexte);
}

// Why a row under the header made no line, for the first few: the user sees which column to designate.
void SansLigne(TkLecture& ALecture, int ARangee, const QList<TkCellule>& ACellules, const QString& APourquoi) {
    if (ALecture.RangeesSansLigne.size() >= 6) return;
    QString texte;
    for (const TkCellule& c : ACellules)
        if (const QString t = c.Texte.simplified(); !t.isEmpty()) {
            texte = t.size() > 40 ? t.left(38).trimmed() + u'…' : t;
            break;
        }
    ALecture.RangeesSansLigne.append(FormatTraduit(QStringLiteral("rangée %d (« %s ») : %s"), {ARangee, texte, APourquoi}));
}

// The row's reason for no amount: a cell that holds the figures of several columns, an amount of 0, or none.
QString SansMontant(const TkColonnesLignes& AColonnes, const QList<TkCellule>& ACellules, bool AMontantLu) {
    static const QRegularExpression montantAuBout(QStringLiteral("[0-9][0-9 .\\x{00A0}\\x{202F}]*[,.][0-9]{2}\\s*€?$"));
    for (const TkCellule& c : ACellules)
        if (!c.EstNombre && c.Colonne != AColonnes.Montant && ContientUneLettre(c.Texte) && montantAuBout.match(Rogner(c.Texte)).hasMatch())
            return FormatTraduit(QStringLiteral("une case joint plusieurs colonnes (la case %s porte à la fois le texte et les "
                                                "nombres)"),
                                 {RefA1(c.Ligne, c.Colonne)});
    if (AColonnes.Montant == 0) return Traduire(QStringLiteral("la colonne du montant n'est pas connue"));
    if (AMontantLu) return Traduire(QStringLiteral("son montant est 0"));
    return FormatTraduit(QStringLiteral("pas de montant dans la colonne du montant (%s)"), {ColonneEnLettres(AColonnes.Montant)});
}

// The row where the header of words AEnTete is repeated within a page's rows after ALigne (the table continued on
// the next page), 0 when it is not.
int EnTeteRepete(const TkFeuille& AFeuille, const QString& AEnTete, qsizetype ACellulesDEnTete, int ALigne, int ADerniere) {
    constexpr int kRangeesDUnePage = 80;
    int vues = 0;
    if (AEnTete.isEmpty()) return 0;
    for (const int r : LignesPlaceesApres(AFeuille, ALigne)) {
        if (r > ADerniere || ++vues > kRangeesDUnePage) break;
        // A row of many more cells than the header is not it: its cells are not fetched.
        if (AFeuille.ColonnesPlacees(r).size() > 2 * ACellulesDEnTete + 2) continue;
        if (MotsDeLaRangee(AFeuille.CellulesDeLaLigne(r)) == AEnTete) return r;
    }
    return 0;
}
}  // namespace

namespace {
// What a row is to the table before it may be a line: a line's row (bLigne), the header repeated on the next page
// (bPasser), a subtotal carried from one page to the next or the foot of a page the table goes on after (bOublier:
// the texts before it belong to no line under it), the totals that end it (bFin). Before the first line a row of words
// alone never ends it: it goes on the heading, or is a line's text.
enum class TBord { bLigne, bPasser, bOublier, bFin };

TBord RangeeDeBord(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, int r, const QList<TkCellule>& ACellules,
                   const QList<TkCellule>& AEnTete, const QString& AMotsDEnTete, int ADerniere, int& AReprise, TkLecture& ALecture) {
    if (MemesTextes(ACellules, AEnTete)) return TBord::bPasser;
    // A row with a quantity or a price is neither the header repeated nor a subtotal carried: its words are not
    // compared.
    const bool figuresDeLigne = std::any_of(ACellules.cbegin(), ACellules.cend(), [&](const TkCellule& c) {
        return c.EstNombre && c.Colonne != 0 && (c.Colonne == AColonnes.Quantite || c.Colonne == AColonnes.PrixUnitaire);
    });
    const QString textesDeLaRangee = figuresDeLigne ? QString() : [&] {
        QStringList textes;
        for (const TkCellule& c : ACellules)
            if (!c.EstNombre && !Rogner(c.Texte).isEmpty()) textes.append(Rogner(c.Texte));
        return DesignationSurUneLigne(textes.join(u' '));
    }();
    const QString texteDeLaRangee = figuresDeLigne ? QString() : NormaliserPourComparer(textesDeLaRangee);
    // The header repeated on the next page continues the table, whatever the columns its words fell in.
    if (!AMotsDEnTete.isEmpty() && texteDeLaRangee == AMotsDEnTete) return TBord::bPasser;
    // A subtotal carried to the next page, or the heading of that page: the table goes on under it.
    if (!figuresDeLigne && EstRangeeDeReport(texteDeLaRangee)) {
        Ecarter(ALecture, textesDeLaRangee);
        SansLigne(ALecture, r, ACellules, Traduire(QStringLiteral("prise pour un report d'une page à l'autre")));
        return TBord::bOublier;
    }
    const bool sansNombre = std::none_of(ACellules.cbegin(), ACellules.cend(), [](const TkCellule& c) { return c.EstNombre; });
    // A total under words no list holds ("Montant hors taxes", "Net TTC grossiste") ends the table too: never a line.
    const bool total = std::any_of(ACellules.cbegin(), ACellules.cend(), EstLibelleDeFin) ||
                       (!figuresDeLigne && EstLibelleDeTotalParSesMots(texteDeLaRangee));
    if ((ALecture.Lignes.isEmpty() && sansNombre) || !total) return TBord::bLigne;
    // A row whose quantity × price makes its amount is a line's, whatever its words ("Acompte de 30 % sur…"): a total
    // has no such figures.
    double q = 0, p = 0, m = 0;
    if (NombreDeLaCase(AFeuille, r, AColonnes.Quantite, q) && NombreDeLaCase(AFeuille, r, AColonnes.PrixUnitaire, p) &&
        NombreDeLaCase(AFeuille, r, AColonnes.Montant, m) && q != 0 && p != 0 && m != 0 && ProduitJuste(q, p, m))
        return TBord::bLigne;
    // The header repeated further down continues the table there (the foot of one page, the head of the next).
    if (const int suite = EnTeteRepete(AFeuille, AMotsDEnTete, AEnTete.size(), r, ADerniere); suite != 0) {
        AReprise = suite;
        return TBord::bOublier;
    }
    if (ALecture.Lignes.isEmpty())
        SansLigne(ALecture, r, ACellules, Traduire(QStringLiteral("prise pour la rangée d'un total : la lecture des lignes s'y arrête")));
    return TBord::bFin;
}

}  // namespace

namespace {
// A text that names a total, with or without the tax it counts: "Total", "Montant total", "Net à payer", "Total TTC".
bool NommeUnTotal(const QString& ATexte) {
    const QString forme = NormaliserPourComparer(ATexte);
    return CommenceParLeMot(forme, u"total") || CommenceParLeMot(forme, u"montant total") || CommenceParLeMot(forme, u"net a payer") ||
           EstLibelleTotalOuTva(forme);
}

// A row that prints AMontant, in a number cell or at the end of a label's text ("Total fournitures HT 312,40").
bool RangeeImprime(const QList<TkCellule>& ACellules, double AMontant) {
    return std::any_of(ACellules.cbegin(), ACellules.cend(), [&](const TkCellule& c) {
        double v = 0;
        return c.EstNombre ? std::fabs(c.Nombre - AMontant) < 0.005
                           : !c.EstDate && MontantEnFinDeTexte(c.Texte, v) && std::fabs(v - AMontant) < 0.005;
    });
}

// The lines under the header; a totals row above row ASousTotauxAvant that the lines of its section make is their
// subtotal, and the lines go on under it. The row of the totals that ended the table, 0 when none did.
int LireLesLignes(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, TkLecture& ALecture, int ASousTotauxAvant) {
    ALecture.Colonnes = AColonnes;
    ALecture.Lignes.clear();
    ALecture.TextesEcartes.clear();
    ALecture.RangeesSansLigne.clear();
    ALecture.LignesEcartees = 0;
    ALecture.ColonnesSansRole.clear();
    if (AColonnes.LigneEnTete == 0) return 0;

    int derniere = AFeuille.NbLignes;
    if (AFeuille.ZoneL1 > 0) derniere = std::min(derniere, AFeuille.ZoneL2);

    const auto ecarter = [&](const QString& ATexte) { Ecarter(ALecture, ATexte); };
    const auto sansLigne = [&](int ARangee, const QList<TkCellule>& ACellules, const QString& APourquoi) {
        SansLigne(ALecture, ARangee, ACellules, APourquoi);
    };

    // A row without a placed cell has no designation and no number: skipped
    // without being counted, so only the placed rows need to be walked.
    const QList<TkCellule> enTete = AFeuille.CellulesDeLaLigne(AColonnes.LigneEnTete);
    const QString motsDEnTete = MotsDeLaRangee(enTete);
    // Each row of a header on two rows, as printed again at the head of the next page.
    QList<QList<TkCellule>> rangeesDEnTete = {enTete};
    if (AColonnes.PremiereLigneEnTete != 0 && AColonnes.PremiereLigneEnTete < AColonnes.LigneEnTete)
        rangeesDEnTete.append(AFeuille.CellulesDeLaLigne(AColonnes.PremiereLigneEnTete));
    // Without a quantity column, the lines' figures are checked only by a price; when neither column was found
    // but the rows show numbers that no heading names, the quantities were lost, not absent.
    ALecture.ColonnesSansRole = ColonnesSansRole(AFeuille, AColonnes, derniere);
    const bool quantitesPerdues = AColonnes.Quantite == 0 && AColonnes.PrixUnitaire == 0 && !ALecture.ColonnesSansRole.isEmpty();
    int derniereRangee = 0;  // the row of the last line read, or of its wrapped designation
    // A row of a designation alone, set aside, and the row before the current one: a line printed on two rows has
    // its designation on the first and its figures on the second.
    QString designationSeule;
    bool designationSeuleDouteuse = false;  // some word of it the recognition was unsure of
    int rangeeDesignationSeule = 0, precedente = 0;
    // The columns the table spans: words beyond them on a row belong to a frame beside it.
    int premiereColonne = INT_MAX, derniereColonne = 0;
    for (const int c : {AColonnes.Designation, AColonnes.Quantite, AColonnes.Unite, AColonnes.PrixUnitaire, AColonnes.Montant,
                        AColonnes.Tva, AColonnes.Reference, AColonnes.Remise, AColonnes.BasePrix, AColonnes.SecondeRemise})
        if (c != 0) {
            premiereColonne = std::min(premiereColonne, c);
            derniereColonne = std::max(derniereColonne, c);
        }
    const double pasUsuel = PasUsuelDesRangees(AFeuille, AColonnes.LigneEnTete + 1, derniere);
    const auto dansLeTableau = [&](const QList<TkCellule>& ACellules) {
        QList<TkCellule> r;
        for (const TkCellule& c : ACellules)
            if (c.Colonne >= premiereColonne && c.Colonne <= derniereColonne) r.append(c);
        return r;
    };
    // A speck of a laid-out page read as a letter or two in a column of figures ("Ê", "oo"), or as a mark without a
    // letter anywhere on a recognised page ("-"): no part of its row, and a row of such specks alone is no row, between a
    // designation and its second row.
    const auto poussiere = [&](const TkCellule& ACellule) {
        const QString t = Rogner(ACellule.Texte);
        return !ACellule.Zone.Vide() && !ACellule.EstNombre && !ACellule.EstDate && t.size() <= 2 && !ContientUnChiffre(t) && !EstUniteConnue(t) &&
               (ACellule.Colonne != AColonnes.Designation || (AFeuille.Reconnue && EstMarqueSansLettre(ACellule))) &&
               ACellule.Colonne != AColonnes.Unite && ACellule.Colonne != AColonnes.Tva && ACellule.Colonne != AColonnes.Reference &&
               ACellule.Colonne >= premiereColonne && ACellule.Colonne <= derniereColonne;
    };
    int rangeesDePoussiere = 0;  // rows of specks alone since the row before
    // The headings of a laid-out table, under which a cell may stand across several columns.
    const QList<TEnTetePose> enTetesPoses = EnTetesPoses(AFeuille, AColonnes.LigneEnTete);
    bool unPrixLu = false;
    // The row of the header repeated further down, where the table goes on after its end on a page; 0 when none.
    int reprise = 0;
    int fin = 0;  // the row of the totals that ended the table
    // The lines' sum since the last section heading or subtotal, and how many: a row of an amount alone that makes it
    // is the section's subtotal.
    double sommeDeSection = 0;
    int lignesDeSection = 0;
    // Where the lines so far set the rest of their designation: on the rows under their figures, or over them. A row
    // that a page break cuts leaves the rest of its text at the head of the next page when it goes under.
    int textesDessous = 0, textesDessus = 0;
    bool sousLEnTeteRepete = false;  // the row before was the header printed again
    const QList<int> rangees = LignesPlaceesApres(AFeuille, AColonnes.LigneEnTete);
    const TSecondesRangees secondesRangees = SecondesRangeesDesLignes(AFeuille, AColonnes, rangees, derniere);
    int rangeeDeFigures = 0;  // the row of the last line's figures
    // A row that names a total and prints the sum of all the lines read closes them: under it, a figure without words
    // of its row nor a quantity and a price (a page's number at its foot) makes no line of the text above it.
    bool sousLeTotalDesLignes = false;
    // A table in sections names a section before its first line: where the first line stands right under the column
    // headings, no row of text heads the lines, and a row of text alone under a line's figures is that line's.
    const bool sansTitreDessus = [&] {
        const auto premiere = std::find_if(rangees.cbegin(), rangees.cend(), [&](int AR) { return AR <= derniere; });
        if (premiere == rangees.cend() || AColonnes.Designation == 0) return false;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(*premiere);
        return PorteLesFiguresDUneLigne(cellules, AColonnes) && ContientUneLettre(AFeuille.Texte(*premiere, AColonnes.Designation));
    }();
    // A row of one or two words without a figure is a group's name ("Consommation", "Pièces détachées"); the end of a
    // designation reads as a phrase of its terms ("Tarif par stagiaire").
    const auto nomDeGroupe = [](const QString& ATexte) {
        return !ContientUnChiffre(ATexte) && ATexte.split(u' ', Qt::SkipEmptyParts).size() <= 2;
    };
    // Whether the row ARangee is a subtotal's.
    const auto sousTotal = [&](int ARangee) {
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(ARangee);
        return std::any_of(cellules.cbegin(), cellules.cend(), [](const TkCellule& c) {
            return !c.EstNombre && CommenceParLeMot(NormaliserPourComparer(c.Texte), u"sous total");
        });
    };
    // Whether a subtotal closes the lines under the row ARangee before another row of text alone: the row heads a group.
    const auto fermeParUnSousTotal = [&](int ARangee) {
        for (auto it = std::upper_bound(rangees.cbegin(), rangees.cend(), ARangee); it != rangees.cend() && *it <= derniere; ++it)
            if (!PorteLesFiguresDUneLigne(AFeuille.CellulesDeLaLigne(*it), AColonnes)) return sousTotal(*it);
        return false;
    };
    // Whether the table closes its groups by subtotals before it names the next: a subtotal, then a row of text over a
    // line's figures.
    const bool groupesFermes = [&] {
        for (qsizetype i = 0; i + 2 < rangees.size() && rangees[i + 2] <= derniere; ++i)
            if (sousTotal(rangees[i]) && !PorteLesFiguresDUneLigne(AFeuille.CellulesDeLaLigne(rangees[i + 1]), AColonnes) &&
                ContientUneLettre(AFeuille.Texte(rangees[i + 1], AColonnes.Designation)) &&
                PorteLesFiguresDUneLigne(AFeuille.CellulesDeLaLigne(rangees[i + 2]), AColonnes))
                return true;
        return false;
    }();
    // Whether the row ARangee stands inside a group that a row of text names above its first line and that no subtotal
    // has closed yet, in such a table (a subtotal follows the row): a group's name heads its lines and never stands
    // between two of them.
    const auto dansUnGroupeOuvert = [&](int ARangee) {
        if (!groupesFermes) return false;
        const auto ici = std::lower_bound(rangees.cbegin(), rangees.cend(), ARangee);
        bool nomme = false;
        for (auto it = ici; it != rangees.cbegin() && !nomme;) {
            --it;
            if (sousTotal(*it)) return false;
            const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(*it);
            nomme = !PorteLesFiguresDUneLigne(cellules, AColonnes) && std::next(it) != ici &&
                    PorteLesFiguresDUneLigne(AFeuille.CellulesDeLaLigne(*std::next(it)), AColonnes) &&
                    ContientUneLettre(AFeuille.Texte(*it, AColonnes.Designation));
        }
        if (!nomme) return false;
        for (auto it = std::upper_bound(rangees.cbegin(), rangees.cend(), ARangee); it != rangees.cend() && *it <= derniere; ++it)
            if (sousTotal(*it)) return true;
        return false;
    };
    // The table's row after ARangee, -1 past the table's last.
    const auto rangeeSuivante = [&](int ARangee) {
        const auto suivante = std::upper_bound(rangees.cbegin(), rangees.cend(), ARangee);
        return suivante == rangees.cend() || *suivante > derniere ? -1 : *suivante;
    };
    // Whether the row ARangee stands between the line of the row ALigne and the next line, their numbers following each
    // other inside one section (the number in the row's first cell): a section's name never stands there.
    const auto entreDeuxNumerosALaSuite = [&](int ARangee, int ALigne) {
        const int suivante = rangeeSuivante(ARangee);
        if (suivante < 0) return false;
        const QList<TkCellule> dessus = AFeuille.CellulesDeLaLigne(ALigne), dessous = AFeuille.CellulesDeLaLigne(suivante);
        return !dessus.isEmpty() && !dessous.isEmpty() && NumerosALaSuite(dessus.front().Texte, dessous.front().Texte);
    };
    // The one text of a row of words alone, wherever the page set it (a section's number and name may stand under the
    // lines' numbers, left of the designations); an empty cell when the row holds figures or more than one text.
    const auto texteSeulDeLaRangee = [&](int ARangee) {
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(ARangee);
        if (PorteLesFiguresDUneLigne(cellules, AColonnes)) return TkCellule();
        TkCellule seul;
        for (const TkCellule& c : cellules) {
            if (Rogner(c.Texte).isEmpty()) continue;
            if (c.EstNombre || c.EstDate || !seul.Texte.isEmpty() || !ContientUneLettre(c.Texte)) return TkCellule();
            seul = c;
        }
        return seul;
    };
    // Whether the row after ARangee, within the table, carries a line's figures; that row's placed cells.
    const auto ligneSuivante = [&](int ARangee, QList<TkCellule>& ACellules) {
        const int suivante = rangeeSuivante(ARangee);
        if (suivante < 0) return false;
        ACellules = AFeuille.CellulesDeLaLigne(suivante);
        return !std::any_of(ACellules.cbegin(), ACellules.cend(), EstLibelleDeFin) && PorteLesFiguresDUneLigne(ACellules, AColonnes);
    };
    const auto suivieDUneLigne = [&](int ARangee) {
        QList<TkCellule> dessous;
        return ligneSuivante(ARangee, dessous);
    };
    // Whether the table goes on right under the row ARangee without a line: a subtotal closes the group, or a section's
    // heading opens the next lines. A row of text there heads nothing and ends no table.
    const auto leTableauContinue = [&](int ARangee) {
        const int suivante = rangeeSuivante(ARangee);
        if (suivante < 0) return false;
        if (sousTotal(suivante)) return true;
        const TkCellule titre = texteSeulDeLaRangee(suivante);
        return !titre.Texte.isEmpty() && EstTitreDeSection(titre.Texte) && suivieDUneLigne(suivante);
    };
    // The table's first group heading: the row of words alone right under the column headings, over the first line's
    // figures, set apart from the lines' designations (left of them on the page, or in a column of its own).
    const TkCellule premierTitre = [&] {
        const auto premiere = std::find_if(rangees.cbegin(), rangees.cend(), [&](int AR) { return AR > AColonnes.LigneEnTete; });
        QList<TkCellule> dessous;
        if (premiere == rangees.cend() || *premiere > derniere || AColonnes.Designation == 0 || !ligneSuivante(*premiere, dessous))
            return TkCellule();
        const TkCellule titre = texteSeulDeLaRangee(*premiere);
        const auto designation = std::find_if(dessous.cbegin(), dessous.cend(), [&](const TkCellule& c) { return c.Colonne == AColonnes.Designation; });
        if (titre.Texte.isEmpty() || designation == dessous.cend()) return TkCellule();
        const double h = std::max<double>(1, double(titre.Zone.Bas) - double(titre.Zone.Haut));
        const bool aPart = titre.Zone.Vide() || designation->Zone.Vide()
                               ? titre.Colonne != AColonnes.Designation
                               : std::fabs(double(titre.Zone.Gauche) - double(designation->Zone.Gauche)) > h;
        return aPart ? titre : TkCellule();
    }();
    // A row of words alone over a line's figures that heads the lines under it, never the end of the designation above:
    // its leading number begins the next line's number ("2 - Bureau" over "2.1"), or it stands where the table's first
    // group heading stood, apart from the designations.
    const auto titreDesLignesSuivantes = [&](int ARangee) {
        const TkCellule titre = texteSeulDeLaRangee(ARangee);
        QList<TkCellule> dessous;
        if (titre.Texte.isEmpty() || !ligneSuivante(ARangee, dessous)) return false;
        static const QRegularExpression numero(QStringLiteral("^([0-9]{1,3}(?:\\.[0-9]{1,3})*)(?:\\s*[-\\x{2013}\\x{2014}.):]\\s*|\\s+)\\p{L}"));
        if (const QRegularExpressionMatch m = numero.match(Rogner(titre.Texte)); m.hasMatch() && !dessous.isEmpty()) {
            const QString numeroDeLaLigne = Rogner(dessous.front().Texte), prefixe = m.captured(1);
            if (numeroDeLaLigne.size() > prefixe.size() + 1 && numeroDeLaLigne.startsWith(prefixe) &&
                (numeroDeLaLigne[prefixe.size()] == u'.' || numeroDeLaLigne[prefixe.size()] == u',') &&
                numeroDeLaLigne[prefixe.size() + 1].isDigit())
                return true;
        }
        if (premierTitre.Texte.isEmpty()) return false;
        if (titre.Zone.Vide() || premierTitre.Zone.Vide()) return titre.Colonne == premierTitre.Colonne && titre.Colonne != AColonnes.Designation;
        const double h = std::max<double>(1, double(titre.Zone.Bas) - double(titre.Zone.Haut));
        const auto designation = std::find_if(dessous.cbegin(), dessous.cend(), [&](const TkCellule& c) { return c.Colonne == AColonnes.Designation; });
        return titre.Page == premierTitre.Page && std::fabs(double(titre.Zone.Gauche) - double(premierTitre.Zone.Gauche)) < 0.5 * h &&
               designation != dessous.cend() && !designation->Zone.Vide() &&
               std::fabs(double(titre.Zone.Gauche) - double(designation->Zone.Gauche)) > h;
    };
    // The sign of a figure's cell wrapped under it ("20,00" over "%" in a narrow column): the rest of the figure above,
    // no part of its own row.
    const auto signeDuChiffreDessus = [&](const TkCellule& ACellule) {
        const QString t = Rogner(ACellule.Texte);
        if (ACellule.Zone.Vide() || ACellule.EstNombre || (t != u"%" && t != u"€") || ACellule.Colonne == AColonnes.Designation)
            return false;
        const auto ici = std::lower_bound(rangees.cbegin(), rangees.cend(), ACellule.Ligne);
        return ici != rangees.cbegin() && AFeuille.Cellule(*std::prev(ici), ACellule.Colonne).EstNombre;
    };
    int suitesSuivies = 0;  // rows of text joined under a line's figures though another line follows them
    for (const int r : rangees) {
        if (r > derniere) break;
        if (r <= reprise) continue;
        QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        // A row of the header printed again is compared whole: its short words ("HT", "%") are no specks.
        const bool enTeteRepete = std::any_of(rangeesDEnTete.cbegin(), rangeesDEnTete.cend(),
                                              [&](const QList<TkCellule>& AEnTete) { return MemesTextes(cellules, AEnTete); });
        cellules.removeIf([&](const TkCellule& c) { return poussiere(c) || signeDuChiffreDessus(c); });
        if (cellules.isEmpty()) {
            ++rangeesDePoussiere;
            continue;
        }
        // The row as ContinueLaDesignation counts it: as if the rows of specks right above it were not there.
        const int rangee = r - std::exchange(rangeesDePoussiere, 0);
        const int rangeePrecedente = std::exchange(precedente, r);
        bool jointe = false;  // the line's designation is the one of the row above its figures
        // The rows that are no line: the header repeated, a subtotal carried, the totals that end the table.
        const TBord bord =
            enTeteRepete ? TBord::bPasser : RangeeDeBord(AFeuille, AColonnes, r, cellules, enTete, motsDEnTete, derniere, reprise, ALecture);
        if (bord == TBord::bFin && r < ASousTotauxAvant && lignesDeSection > 0 && RangeeImprime(cellules, sommeDeSection)) {
            sansLigne(r, cellules, Traduire(QStringLiteral("prise pour un sous-total : son montant est la somme des lignes au-dessus")));
            sommeDeSection = 0, lignesDeSection = 0;
            rangeeDesignationSeule = 0;
            continue;
        }
        if (bord == TBord::bFin) {
            fin = r;
            break;
        }
        if (bord == TBord::bOublier) rangeeDesignationSeule = 0;
        const bool enTeteDessus = std::exchange(sousLEnTeteRepete, bord == TBord::bPasser || (bord == TBord::bOublier && reprise > r));
        if (bord != TBord::bLigne) continue;

        QString d = AColonnes.Designation != 0 ? SansLeCode(AFeuille.Cellule(r, AColonnes.Designation), enTetesPoses, AColonnes) : QString();
        // The code's cell that took the designation after it in one run, the designation's own cell empty.
        if (d.isEmpty() && AColonnes.Designation != 0 && AColonnes.Reference != 0) {
            const TkCellule code = AFeuille.Cellule(r, AColonnes.Reference);
            if (const QString reste = SansLeCode(code, enTetesPoses, AColonnes); reste != Rogner(code.Texte)) d = reste;
        }
        TFigures f = LireFigures(AFeuille, AColonnes, r, cellules, enTetesPoses);
        double &q = f.Q, &p = f.P, &m = f.M;
        const bool &qLue = f.QLue, &pLu = f.PLu, &mLu = f.MLu;
        if (!sousLeTotalDesLignes && !ALecture.Lignes.isEmpty() && !(qLue && pLu) &&
            std::any_of(cellules.cbegin(), cellules.cend(), [](const TkCellule& c) { return !c.EstNombre && NommeUnTotal(c.Texte); })) {
            double somme = 0;
            for (const TkLigneLue& l : ALecture.Lignes) somme += l.Montant;
            sousLeTotalDesLignes = RangeeImprime(cellules, somme);
        }
        if (!qLue && !pLu && !mLu && titreDesLignesSuivantes(r)) {
            ecarter(Rogner(texteSeulDeLaRangee(r).Texte));
            sansLigne(r, cellules, Traduire(QStringLiteral("prise pour le titre d'une section")));
            sommeDeSection = 0, lignesDeSection = 0;
            rangeeDesignationSeule = 0;
            continue;
        }
        // A section's name between figures rows is neither a line nor part of one: a word begun anew (a capital, then small
        // letters) under the heading or a designation that ends whole, right above a line of its own text (words, not a
        // code alone), names the lines under it.
        const auto nommeLaSuite = [&] {
            const QString t = Rogner(AFeuille.Texte(r, AColonnes.Designation));
            if (t.size() < 2 || !t[0].isUpper() || !t[1].isLower() ||
                (!ALecture.Lignes.isEmpty() && FinDeDesignationCoupee(ALecture.Lignes.last().Designation)))
                return false;
            const auto suivante = std::upper_bound(rangees.cbegin(), rangees.cend(), r);
            double montant = 0;
            if (suivante == rangees.cend() || !NombreDeLaCase(AFeuille, *suivante, AColonnes.Montant, montant)) return false;
            if (RepliDansLaCase(AFeuille, derniereRangee == rangeePrecedente ? derniereRangee : 0, r, *suivante, AColonnes.Designation))
                return false;
            // Its own text: words, not a code alone.
            const QString texte = Rogner(AFeuille.Texte(*suivante, AColonnes.Designation));
            return !texte.isEmpty() && (texte.contains(u' ') || !ContientUnChiffre(texte));
        };
        // The second row of the designation's cell, where the table's lines print one: the row of text alone right under
        // the line's figures. Only its first row: a row after it is what it is (a heading of the lines under it). Where
        // headings stand above the lines, a heading's form keeps it one; a row in other words is taken for the line's
        // end, but where a line follows it, it may as well name the lines under it as a heading: unless a figure or a
        // clause reads it as a designation's end ("1er choix, crochets inox") or it begins as a detail, the line is
        // flagged.
        if (secondesRangees.Oui && !qLue && !pLu && !mLu && !ALecture.Lignes.isEmpty() && rangeeDeFigures != 0 &&
            rangeeDeFigures == rangeePrecedente && derniereRangee == rangeeDeFigures) {
            const QList<TkCellule> texte = dansLeTableau(cellules);
            const QString t = texte.size() == 1 ? Rogner(texte.front().Texte) : QString();
            if (!t.isEmpty() && texte.front().Colonne == AColonnes.Designation && !texte.front().EstNombre && !texte.front().EstDate &&
                ContientUneLettre(t) && !t.endsWith(u':') && !(secondesRangees.TitresDessus && EstTitreDeSection(t))) {
                JoindreALaDesignation(AFeuille, texte.front(), ALecture.Lignes.last());
                if (secondesRangees.TitresDessus && suivieDUneLigne(r) && !ContientUnChiffre(t) && !t.contains(u',') &&
                    !EstRangeeDeDetail(t))
                    ALecture.Lignes.last().SuiteOuTitre = t;
                derniereRangee = r;
                ++textesDessous;
                continue;
            }
        }
        // A row of text alone in the designation's column under a line's figures, or under the rows of text already
        // joined to it, at the line's own leading on a laid-out page: where no line follows it, it heads nothing and closes
        // the line above ("Lames 90 mm, verni mat" before a heading, a quote's number before the totals). Where a line
        // follows, only a measure right under the figures is told for the line's ("930 x 2150 mm, …"), or a phrase where
        // the table's first line stands right under its headings and no subtotal closes the lines under it: another text
        // may name the lines under it. A heading's form keeps a row one, but for a reference's code ("CMD-2025-77"): a word
        // of capitals and digits names no group. A gloss between parentheses ("(DSN)") is the line's wherever it stands.
        if (!qLue && !pLu && !mLu && !ALecture.Lignes.isEmpty() && rangeeDeFigures != 0 && ALecture.Lignes.last().Ligne == rangeeDeFigures &&
            derniereRangee == rangeePrecedente && derniereRangee >= rangeeDeFigures) {
            const QList<TkCellule> texte = dansLeTableau(cellules);
            const QString t = texte.size() == 1 ? Rogner(texte.front().Texte) : QString();
            const auto auPas = [&] {
                const TkCellule dessus = AFeuille.Cellule(derniereRangee, AColonnes.Designation), ici = texte.front();
                if (dessus.Zone.Vide() || ici.Zone.Vide()) return !AFeuille.Reconnue && dessus.Zone.Vide() && ici.Zone.Vide();
                return dessus.Page == ici.Page && AuPasDuParagraphe(dessus, ici, pasUsuel);
            };
            // Under the table's last line, a block of the page may follow ("Récapitulatif TVA", "Conditions particulières",
            // a total in words): only a row that reads as the rest of a designation, a figure or a clause in it, goes on it.
            // Where a subtotal or the next section's heading follows the row, the table goes on: the row is the line's.
            const auto completeLaLigne = [&] {
                const QString forme = NormaliserPourComparer(t);
                return (ContientUnChiffre(t) || t.contains(u',')) && !EstLibelleDeFin(texte.front()) && !CommenceParLeMot(forme, u"total") &&
                       !CommenceParLeMot(forme, u"sous total") && !EgalAUnDe(forme, LibellesTotal);
            };
            const bool seule = !t.isEmpty() && texte.front().Colonne == AColonnes.Designation && !texte.front().EstNombre &&
                               !texte.front().EstDate && ContientUneLettre(t) && !t.endsWith(u':') &&
                               (!EstTitreDeSection(t) || EstCodeDeLigne(t) || EntreParentheses(t)) && auPas();
            const bool suivie = seule && suivieDUneLigne(r), sousLesFigures = derniereRangee == rangeeDeFigures;
            // A phrase of terms (« Cuvette étanche, capiton satin ») is the rest of a designation, and so is a phrase
            // inside a group that a row names above its lines and a subtotal closes: a group's name never stands
            // between two of its lines.
            const bool entreNumeros = suivie && entreDeuxNumerosALaSuite(r, rangeeDeFigures);
            const bool dansSonGroupe = !nomDeGroupe(t) && (t.contains(u',') || dansUnGroupeOuvert(r) || entreNumeros);
            if (seule && (suivie ? sousLesFigures && (CommenceParUneMesure(t) || EntreParentheses(t) ||
                                                      (sansTitreDessus && !nomDeGroupe(t) && !fermeParUnSousTotal(r)) || dansSonGroupe)
                                 : completeLaLigne() || EntreParentheses(t) || leTableauContinue(r))) {
                JoindreALaDesignation(AFeuille, texte.front(), ALecture.Lignes.last());
                // Inside a named group, a phrase without a figure or a clause may still name a group of its own.
                if (suivie && !sansTitreDessus && !entreNumeros && !CommenceParUneMesure(t) && !EntreParentheses(t) &&
                    !ContientUnChiffre(t) && !t.contains(u',') && !EstRangeeDeDetail(t))
                    ALecture.Lignes.last().SuiteOuTitre = t;
                if (suivie) ++suitesSuivies;
                derniereRangee = r;
                ++textesDessous;
                continue;
            }
            // A phrase right under a line's figures and over another line, taken for the heading of the lines under it:
            // where the table sets the rest of another line's designation on such a row, it may be this line's (kept
            // below when the table shows one).
            if (suivie && sousLesFigures && !nomDeGroupe(t) && !EstTitreDeSection(t)) ALecture.Lignes.last().TitreOuSuite = t;
        }
        if (!qLue && !pLu && !mLu && !ALecture.Lignes.isEmpty() &&
            ContinueLaDesignation(AFeuille, dansLeTableau(cellules), derniereRangee, rangee, AColonnes.Designation, pasUsuel) &&
            !nommeLaSuite()) {
            TkLigneLue& avant = ALecture.Lignes.last();
            const TkCellule suite = AFeuille.Cellule(r, AColonnes.Designation);
            JoindreALaDesignation(AFeuille, suite, avant);
            avant.DesignationDouteuse = FinDeDesignationCoupee(avant.Designation) ||
                                        CelluleEclatee(AFeuille.Cellule(avant.Ligne, AColonnes.Designation)) || CelluleEclatee(suite);
            derniereRangee = r;  // the next row may wrap it once more
            ++textesDessous;
            continue;
        }
        // The rest of the last line's designation at the head of the next page, under the header printed again: it is
        // that line's where the lines' texts go on under their figures, and in doubt where nothing showed which way.
        if (!qLue && !pLu && !mLu && enTeteDessus && !ALecture.Lignes.isEmpty() && textesDessus == 0 &&
            ContinueLaDesignationDeLaPage(AFeuille, dansLeTableau(cellules), derniereRangee, AColonnes.Designation) && !nommeLaSuite()) {
            TkLigneLue& avant = ALecture.Lignes.last();
            JoindreALaDesignation(AFeuille, AFeuille.Cellule(r, AColonnes.Designation), avant);
            avant.DesignationDouteuse = avant.DesignationDouteuse || textesDessous == 0 || FinDeDesignationCoupee(avant.Designation);
            derniereRangee = r;
            continue;
        }

        if (sousLeTotalDesLignes && mLu && !(qLue && pLu) &&
            std::none_of(cellules.cbegin(), cellules.cend(), [](const TkCellule& c) { return !c.EstNombre && ContientUneLettre(c.Texte); })) {
            sansLigne(r, cellules, Traduire(QStringLiteral("prise pour une figure sous le total des lignes")));
            rangeeDesignationSeule = 0;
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
                // The designation is words: a line's number or a rate written as text is none of it.
                const QString t = Rogner(c.Texte);
                if (ContientUneLettre(t)) morceaux.append(t);
            }
            d = morceaux.join(u' ');
        }
        // The text of a row without figures, left of the amounts, may be a line's designation printed on its own row:
        // without a designation column, or set by the page's layout under the first heading of figures (a long text
        // that runs over the quantity's), its code aside.
        int premiereFigure = AColonnes.Montant;
        for (const int c : {AColonnes.Quantite, AColonnes.PrixUnitaire})
            if (c != 0) premiereFigure = std::min(premiereFigure, c);
        if (d.isEmpty() && !qLue && !pLu && !mLu) {
            QStringList morceaux;
            for (const TkCellule& c : cellules) {
                const QString t = Rogner(c.Texte);
                if (c.EstNombre || c.EstDate || c.Colonne >= AColonnes.Montant || t.isEmpty()) continue;
                if (AColonnes.Designation != 0 &&
                    (c.Colonne > premiereFigure || c.Colonne == AColonnes.Reference || EstCodeDeLigne(t) || !ContientUneLettre(t)))
                    continue;
                morceaux.append(t);
            }
            d = morceaux.join(u' ');
        }
        d = DesignationSurUneLigne(d);
        // The figures of a line whose designation stands alone on the row above: their row has no text but the
        // line's reference code, its unit (under its heading or of a usual one, or after its quantity in one run) and
        // its rate (a label beside an amount makes a totals row).
        const auto code = [](const QString& ATexte) { return !ATexte.contains(u' ') && ContientUnChiffre(ATexte); };
        const bool quedesFigures = std::all_of(cellules.cbegin(), cellules.cend(), [&](const TkCellule& c) {
            double quantite = 0;
            QString unite;
            return c.EstNombre || c.EstDate || c.Colonne == AColonnes.Reference || c.Colonne == AColonnes.Unite ||
                   c.Colonne == AColonnes.Tva || code(Rogner(c.Texte)) ||
                   (c.Colonne > AColonnes.Designation &&
                    (EstUniteConnue(Rogner(c.Texte)) || QuantiteEtUniteDuTexte(c.Texte, quantite, unite)));
        });
        if (mLu && rangeeDesignationSeule != 0 && rangeeDesignationSeule == rangeePrecedente && quedesFigures &&
            (d.isEmpty() || code(d))) {
            d = designationSeule;
            jointe = true;
            --ALecture.LignesEcartees;
            ALecture.TextesEcartes.removeLast();
        }
        // The rows of words alone right above this one: one text, the line's when its figures follow.
        const bool suiteDUnTexteSeul = rangeeDesignationSeule != 0 && rangeeDesignationSeule == rangeePrecedente;
        rangeeDesignationSeule = 0;

        if (d.isEmpty() && !qLue && !pLu && !mLu) continue;
        const QString forme = NormaliserPourComparer(d);
        // A row labelled as a total, with or without the tax it counts ("Montant total" where no VAT is charged), is
        // never a line.
        if (CommenceParLeMot(forme, u"total") || CommenceParLeMot(forme, u"sous total") || CommenceParLeMot(forme, u"report") ||
            EgalAUnDe(forme, LibellesTotal)) {
            ecarter(d);
            sansLigne(r, cellules, Traduire(QStringLiteral("prise pour un total")));
            sommeDeSection = 0, lignesDeSection = 0;
            continue;
        }
        // An amount alone that is the sum of the lines above it: the subtotal of a section or the table's total, whatever
        // its label.
        // Where the lines give no quantity nor price, a line may make the sum of those above: only an amount followed by
        // the totals' labels is taken for it.
        const auto suiviDesTotaux = [&] {
            const QList<int> suivantes = LignesPlaceesApres(AFeuille, r);
            if (suivantes.isEmpty() || suivantes.front() > derniere) return false;
            const QList<TkCellule> dessous = AFeuille.CellulesDeLaLigne(suivantes.front());
            return std::any_of(dessous.cbegin(), dessous.cend(), EstLibelleDeFin);
        };
        // A row whose amount, with all the lines above it, makes the total without VAT printed under it (the next totals
        // row, or the one its VAT confirms) is a line, whatever its amount adds up to: 605 + 1 210 + 1 815 = 3 630.
        const auto faitLeTotal = [&] {
            double tout = m, ht = 0;
            for (const TkLigneLue& l : ALecture.Lignes) tout += l.Montant;
            const QList<int> suivantes = LignesPlaceesApres(AFeuille, r);
            if (!suivantes.isEmpty() && suivantes.front() <= derniere && RangeeImprime(AFeuille.CellulesDeLaLigne(suivantes.front()), tout))
                return true;
            return TotalHtConfirmeSous(AFeuille, r, ht) != 0 && std::fabs(ht - tout) < 0.005;
        };
        if (mLu && !qLue && !pLu && lignesDeSection >= 2 && std::fabs(m - sommeDeSection) < 0.005 * lignesDeSection &&
            (AColonnes.Quantite != 0 || AColonnes.PrixUnitaire != 0 || suiviDesTotaux()) && !faitLeTotal()) {
            ecarter(d);
            sansLigne(r, cellules, Traduire(QStringLiteral("prise pour un sous-total : son montant est la somme des lignes au-dessus")));
            sommeDeSection = 0, lignesDeSection = 0;
            continue;
        }
        if (qLue && pLu && !mLu) m = q * p;
        // On a recognised page, a row with a designation whose figures' cells hold digits that were not read as numbers
        // is a line whose figures are unsure: kept and flagged (its amount read from nothing is not confirmed), never dropped.
        const bool chiffresIncertains =
            AFeuille.Reconnue && !mLu && ContientUneLettre(d) && !EstTitreDeSection(d) &&
            std::any_of(cellules.cbegin(), cellules.cend(), [&](const TkCellule& c) {
                return !c.EstNombre && (c.Colonne == AColonnes.Quantite || c.Colonne == AColonnes.PrixUnitaire || c.Colonne == AColonnes.Montant) &&
                       (ContientUnChiffre(c.Texte) || c.Douteuse);
            });
        if (chiffresIncertains && m == 0 && pLu) m = p * (qLue && q != 0 ? q : 1);
        // Goods given free: a quantity at a price and an amount of 0,00, printed as such, make a line of amount 0.
        const bool gratuite = qLue && pLu && mLu && q != 0 && p == 0 && m == 0 && ContientUneLettre(d);
        if (!chiffresIncertains && !gratuite && (d.isEmpty() || !(m != 0 || (qLue && pLu && q != 0 && p != 0)))) {
            const bool texteSeul = ContientUneLettre(d) && !qLue && !pLu && !mLu;
            // A section's heading: neither a line nor a designation of the row under it.
            if (texteSeul && (EstTitreDeSection(d) || nommeLaSuite())) {
                ecarter(d);
                sansLigne(r, cellules, Traduire(QStringLiteral("prise pour le titre d'une section")));
                sommeDeSection = 0, lignesDeSection = 0;
                continue;
            }
            // A detail of the line right above: joined to its designation.
            if (texteSeul && !ALecture.Lignes.isEmpty() && derniereRangee != 0 && derniereRangee == rangeePrecedente &&
                EstRangeeDeDetail(d)) {
                TkLigneLue& avant = ALecture.Lignes.last();
                avant.Designation = DesignationSurUneLigne(avant.Designation + u' ' + d);
                derniereRangee = r;
                continue;
            }
            if (texteSeul && suiteDUnTexteSeul && !ALecture.TextesEcartes.isEmpty()) {
                designationSeule = DesignationSurUneLigne(designationSeule + u' ' + d);
                ALecture.TextesEcartes.last() = designationSeule;
                designationSeuleDouteuse = designationSeuleDouteuse || std::any_of(cellules.cbegin(), cellules.cend(), [](const TkCellule& c) {
                                               return c.Douteuse && !c.EstNombre;
                                           });
                rangeeDesignationSeule = r;
                continue;
            }
            ecarter(d);
            sansLigne(r, cellules, d.isEmpty() ? Traduire(QStringLiteral("des nombres sans désignation")) : SansMontant(AColonnes, cellules, mLu));
            if (texteSeul) {
                designationSeule = d;
                designationSeuleDouteuse = std::any_of(cellules.cbegin(), cellules.cend(),
                                                       [](const TkCellule& c) { return c.Douteuse && !c.EstNombre; });
                rangeeDesignationSeule = r;
            }
            continue;
        }

        const bool motsDouteux =
            jointe ? designationSeuleDouteuse : AColonnes.Designation != 0 && AFeuille.Cellule(r, AColonnes.Designation).Douteuse;
        unPrixLu = unPrixLu || (pLu && p != 0);
        TkLigneLue ligne = FaireLaLigne(AFeuille, AColonnes, r, cellules, d, motsDouteux, f, quantitesPerdues, ALecture.ColonnesSansRole);
        RendreALaDesignation(AFeuille, AColonnes, enTetesPoses, ligne);
        if (jointe) ++textesDessus;
        // A designation the page's layout made one cell over its rows: its rows go on under the figures, or over them.
        if (AColonnes.Designation != 0 && AColonnes.Montant != 0) {
            const TkCellule texte = AFeuille.Cellule(r, AColonnes.Designation), montant = AFeuille.Cellule(r, AColonnes.Montant);
            const double h = double(montant.Zone.Bas) - double(montant.Zone.Haut);
            const bool posees = !texte.Zone.Vide() && !montant.Zone.Vide();
            if (posees && double(texte.Zone.Bas) - double(montant.Zone.Bas) > 0.5 * h &&
                std::fabs(double(texte.Zone.Haut) - double(montant.Zone.Haut)) < 0.5 * h)
                ++textesDessous;
            else if (posees && double(montant.Zone.Haut) - double(texte.Zone.Haut) > 0.5 * h)
                ++textesDessus;
        }
        sommeDeSection += ligne.Montant;
        ++lignesDeSection;
        ALecture.Lignes.append(ligne);
        // Nothing continues a designation printed above its figures from under them: the rows after its figures are the
        // next line's.
        derniereRangee = jointe ? 0 : r;
        rangeeDeFigures = jointe ? 0 : r;
    }
    for (TkLigneLue& l : ALecture.Lignes)
        if (suitesSuivies == 0 || l.Designation.endsWith(l.TitreOuSuite)) l.TitreOuSuite.clear();
    // A column its heading names as the unit price, that reads no number on any line: its figures stand in another
    // column's cell, and no line's price is read.
    if (!unPrixLu && AColonnes.PrixUnitaire != 0 &&
        RoleDEnTete(TexteDEnTete(AFeuille, AColonnes.PremiereLigneEnTete, AColonnes.LigneEnTete, AColonnes.PrixUnitaire)) ==
            kRolePrixUnitaire)
        for (TkLigneLue& l : ALecture.Lignes) l.PrixNonLu = true;
    for (TkLigneLue& l : ALecture.Lignes)
        if (QString d = SansSignesAuxBouts(l.Designation); !d.isEmpty()) l.Designation = std::move(d);
    if (AFeuille.Reconnue) DouterDesBoutsSinguliers(ALecture.Lignes);
    DouterDesColonnesContredites(ALecture.Lignes);
    return fin;
}
}  // namespace

void LireLignesDuTableau(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes, TkLecture& ALecture) {
    const int fin = LireLesLignes(AFeuille, AColonnes, ALecture, 0);
    // The table ended on a total its lines make while the page prints further down a total without VAT that its VAT and
    // its total with VAT confirm: that first total was a section's, and the lines go on across the sections' headings
    // and subtotals when all of them make the total confirmed. A deduction between two totals is no line.
    if (fin == 0 || ALecture.Lignes.isEmpty()) return;
    const auto somme = [](const QList<TkLigneLue>& ALignes) {
        double s = 0;
        for (const TkLigneLue& l : ALignes) s += l.Montant;
        return s;
    };
    double ht = 0;
    if (!RangeeImprime(AFeuille.CellulesDeLaLigne(fin), somme(ALecture.Lignes))) return;
    const int total = TotalHtConfirmeSous(AFeuille, fin, ht);
    if (total == 0 || std::fabs(ht - somme(ALecture.Lignes)) < 0.005) return;
    TkLecture suite;
    LireLesLignes(AFeuille, AColonnes, suite, total);
    if (std::fabs(somme(suite.Lignes) - ht) >= 0.005 ||
        std::any_of(suite.Lignes.cbegin(), suite.Lignes.cend(), [&](const TkLigneLue& l) { return l.Ligne > fin && l.Montant <= 0; }))
        return;
    ALecture.Lignes = suite.Lignes;
    ALecture.TextesEcartes = suite.TextesEcartes;
    ALecture.RangeesSansLigne = suite.RangeesSansLigne;
    ALecture.LignesEcartees = suite.LignesEcartees;
    ALecture.ColonnesSansRole = suite.ColonnesSansRole;
}
