// The reading of one cell of a sheet as a number, as a VAT rate, and the
// text beside a label cell.
#include "Kelto.Deviner.Cases.h"

#include <algorithm>
#include <iterator>

#include "Kelto.Deviner.Interne.h"

namespace {
// TauxDeLaCase upper-cases its text before comparing with these codes, so a trailing "s" counts
// like "S".
const QStringView kCategoriesTva[] = {u"S", u"E", u"Z", u"AE", u"K", u"G", u"O", u"L", u"M"};

// The words of a rate cell without VAT, in comparison form, whole words.
constexpr QStringView kMotsSansTva[] = {u"exo",  u"exon",     u"exonere",   u"exoneree", u"exoneration", u"exempt",
                                        u"exempte", u"neant", u"hors champ", u"hc",       u"non soumis",  u"non assujetti",
                                        u"sans tva", u"non applicable"};
}  // namespace

bool EstMentionSansTva(const QString& ATexte) {
    if (ATexte.size() > 40) return false;
    const QString forme = NormaliserPourComparer(ATexte);
    // No other figure than a 0 rate beside the words.
    for (const QString& mot : forme.split(u' ', Qt::SkipEmptyParts))
        if (ContientUnChiffre(mot) && std::any_of(mot.cbegin(), mot.cend(), [](QChar c) { return c.isDigit() && c != u'0'; }))
            return false;
    // Each entry is sought with a space on both sides, so "hc" is not found inside a longer word,
    // while "hors champ" needs its two words in a row.
    const QString e = Entoure(forme);
    return std::any_of(std::begin(kMotsSansTva), std::end(kMotsSansTva),
                       [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}

bool NombreDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ANombre) {
    ANombre = 0;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    const TkCellule c = AFeuille.Cellule(ALigne, AColonne);
    // A figure held as text is refused here, whereas TauxDeLaCase goes on to parse it.
    if (!c.EstNombre) return false;
    ANombre = c.Nombre;
    return true;
}

bool TauxDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ATaux) {
    ATaux = 0;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    const TkCellule c = AFeuille.Cellule(ALigne, AColonne);
    if (c.EstNombre) {
        // A number cell skips the 0 to 100 check made on text and is not scaled: 0.2 stays 0.2.
        ATaux = c.Nombre;
        return true;
    }
    // ATaux keeps the 0 set on entry, which is the rate reported for such a mention.
    if (EstMentionSansTva(c.Texte)) return true;
    QString t = Rogner(c.Texte).toUpper();
    // Whichever comes last, space or percent sign, opens the suffix: "20 % S" is cut after its
    // second space, "S" is dropped and "20" is left to parse; "20%S" is cut after the sign. With
    // neither, the index is -1 and the text stays whole.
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

// The right side wins over the cell below. LireClientDuLibelle compares the row left in ASource
// with the label's to know which side answered.
QString TexteVoisin(const TkFeuille& AFeuille, const TkCellule& ACellule, TkSource& ASource) {
    const int r = ACellule.Ligne;
    const qint64 droite = std::min<qint64>(AFeuille.NbColonnes, qint64(ACellule.Colonne) + kColonnesVoisines);
    for (const int c : AFeuille.ColonnesPlacees(r)) {
        if (c <= ACellule.Colonne) continue;
        // Stopping here relies on the placed columns coming in ascending order.
        if (c > droite) break;
        const TkCellule voisine = AFeuille.Cellule(r, c);
        // An empty or hidden cell does not end the search; the next placed column is tried.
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
