// The arithmetic of an invoice line's figures: a quantity written with its
// unit in one cell, a price's base, a discount's rate, the net price.
#include "Kelto.Deviner.Calcul.h"

#include <cmath>

#include "Kelto.Deviner.Interne.h"

namespace {
// A unit word: letters, with a plural mark "(s)", a stop, a square or cube sign, a slash ("m2", "kg", "Unit(s)",
// "h.", "m²", "j/h"); at most 12 characters. Digits inside are allowed after a letter ("m2", "m3").
bool EstMotDUnite(const QString& AMot) {
    if (AMot.isEmpty() || AMot.size() > 12 || !AMot.front().isLetter()) return false;
    QString m = AMot;
    if (m.endsWith(QStringLiteral("(s)"))) m.chop(3);
    for (const QChar c : m)
        if (!c.isLetter() && c != u'.' && c != u'/' && c != QChar(0x00B2) && c != QChar(0x00B3) && c != u'2' && c != u'3')
            return false;
    return !m.isEmpty();
}
}  // namespace

bool QuantiteEtUniteDuTexte(const QString& ATexte, double& AQuantite, QString& AUnite) {
    AQuantite = 0;
    const QString t = Rogner(ATexte);
    if (t.isEmpty() || t.size() > 40 || !EstChiffre(t.front())) return false;
    // The number runs up to the first letter; the unit is what follows, one word.
    qsizetype i = 0;
    while (i < t.size() && !t[i].isLetter()) ++i;
    if (i == 0 || i >= t.size()) return false;
    const QString unite = Rogner(t.mid(i));
    if (unite.contains(u' ') || !EstMotDUnite(unite)) return false;
    double q = 0;
    if (!ReconnaitreNombre(Rogner(t.left(i)), q)) return false;
    AQuantite = q;
    AUnite = unite;
    return true;
}

bool QuantiteDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& AQuantite, QString& AUnite) {
    AQuantite = 0;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    return QuantiteDeLaCellule(AFeuille.Cellule(ALigne, AColonne), AQuantite, AUnite);
}

bool QuantiteDeLaCellule(const TkCellule& c, double& AQuantite, QString& AUnite) {
    AQuantite = 0;
    if (c.EstNombre) {
        AQuantite = c.Nombre;
        return true;
    }
    return !c.EstDate && QuantiteEtUniteDuTexte(c.Texte, AQuantite, AUnite);
}

bool BaseDuTexte(const QString& ATexte, double& ABase) {
    ABase = 1;
    QString t = NormaliserPourComparer(ATexte);
    const QString brut = Rogner(ATexte);
    if (t.isEmpty() || brut.size() > 20) return false;
    if (t == u"%") {
        ABase = 100;
        return true;
    }
    for (const QStringView debut : {u"les ", u"le ", u"par ", u"pour ", u"p "})
        if (t.startsWith(debut)) {
            t = t.mid(debut.size());
            break;
        }
    // "/kg", "le kg", "/m2": the price is per unit of measure.
    if (!ContientUnChiffre(t)) {
        if (!(brut.startsWith(u'/') || brut != t) || t.contains(u' ')) return false;
        return EstMotDUnite(t) || t == u"mille" || t == u"cent";
    }
    double b = 0;
    if (!ReconnaitreNombre(t, b)) return false;
    if (b != 1 && b != 10 && b != 100 && b != 1000) return false;
    ABase = b;
    return true;
}

bool BaseDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ABase) {
    ABase = 1;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    return BaseDeLaCellule(AFeuille.Cellule(ALigne, AColonne), ABase);
}

bool BaseDeLaCellule(const TkCellule& c, double& ABase) {
    ABase = 1;
    if (c.Vide()) return false;
    if (c.EstNombre) {
        if (c.Nombre != 1 && c.Nombre != 10 && c.Nombre != 100 && c.Nombre != 1000) return false;
        ABase = c.Nombre;
        return true;
    }
    return BaseDuTexte(c.Texte, ABase);
}

bool RemiseDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ARemise) {
    ARemise = 0;
    if (AColonne == 0 || !AFeuille.Visible(ALigne, AColonne)) return false;
    return RemiseDeLaCellule(AFeuille.Cellule(ALigne, AColonne), ARemise);
}

bool RemiseDeLaCellule(const TkCellule& c, double& ARemise) {
    ARemise = 0;
    if (c.Vide() || c.EstDate) return false;
    double v = 0;
    if (c.EstNombre) {
        v = c.Nombre;
        // A percent cell keeps its fraction and shows its percent.
        if (c.Texte.contains(u'%') && std::fabs(v) < 1) v *= 100;
    } else {
        QString t = Rogner(c.Texte);
        t.remove(u'%');
        if (!ReconnaitreNombre(Rogner(t), v)) return false;
    }
    v = std::fabs(v);
    if (v >= 100) return false;
    ARemise = v;
    return true;
}

double PrixNet(double APrix, double ARemise, double ABase) {
    return APrix * (1 - ARemise / 100) / (ABase > 0 ? ABase : 1);
}

bool ProduitAuCentime(double AQuantite, double APrix, double AMontant) {
    return std::fabs(AQuantite * APrix - AMontant) < std::max(0.005, 0.005 * std::fabs(AQuantite)) + 1e-9;
}
