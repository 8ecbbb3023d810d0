// The thin painted scroll bar a control attaches: its track and thumb at the
// control's scale, the press, drag and hover logic, and its painting.
#include "Kelto.Controles.h"

#include <QPainter>
#include <algorithm>

#include "Kelto.Theme.h"

// ---- Scroll bar ----------------------------------------------------------

TkAscenseur::TkAscenseur(QWidget* AControle) : FControle(AControle) {}

// A page of at least 1 and a total of at least 0 are what the other methods count on. The position
// has no upper bound here; Pouce caps its ratio instead.
void TkAscenseur::Regler(int ATotal, int APage, int APosition) {
    FTotal = std::max(ATotal, 0);
    FPage = std::max(APage, 1);
    FPosition = std::max(APosition, 0);
}

bool TkAscenseur::Utile() const { return FPage < FTotal; }

double TkAscenseur::Echelle() const { return EchelleDe(FControle); }

QRect TkAscenseur::Piste() const {
    const double s = Echelle();
    const int w = FControle ? FControle->width() : 0, h = FControle ? FControle->height() : 0;
    // The track lies between 16 and 2 units from the right edge: a control 300 wide at scale 1
    // gives 284 to 298, so 14 wide. FHautPiste is added unscaled.
    const int gauche = w - ArrondiPres(16 * s), haut = FHautPiste + ArrondiPres(4 * s);
    const int droite = w - ArrondiPres(2 * s), bas = h - ArrondiPres(4 * s);
    return QRect(gauche, haut, droite - gauche, bas - haut);
}

QRect TkAscenseur::Pouce() const {
    const QRect piste = Piste();
    const int h = piste.height();
    // The thumb takes the page's share of the track, but at least 28 units and never more than the
    // track. With a track of 200, a page of 50 and a total of 1000, the share of 10 becomes 28 and
    // leaves 172 free; position 475 of 950 puts the thumb 86 below the top.
    int hauteur = ArrondiPres(static_cast<double>(h) * FPage / std::max(FTotal, 1));
    hauteur = std::min(std::max(hauteur, ArrondiPres(28 * Echelle())), h);
    const int libre = h - hauteur;
    int haut = piste.top();
    // The test also keeps the division below from having a zero divisor.
    if (FPage < FTotal)
        haut += ArrondiPres(libre * std::min(1.0, static_cast<double>(FPosition) / (FTotal - FPage)));
    return QRect(piste.left(), haut, piste.width(), hauteur);
}

bool TkAscenseur::Sous(int AX, int AY) const {
    // A bar with nothing to scroll covers no point, so Appuyer and Survoler ignore it.
    if (!Utile()) return false;
    const QRect p = Piste();
    return AX >= p.left() && AX < p.left() + p.width() && AY >= p.top() && AY < p.top() + p.height();
}

// Returns whether the bar took the press. APosition receives the position wanted; FPosition is not
// touched, so the caller must hand the new value back through Regler.
bool TkAscenseur::Appuyer(int AX, int AY, int& APosition) {
    APosition = FPosition;
    if (!Sous(AX, AY)) return false;
    const QRect pouce = Pouce();
    if (AY >= pouce.top() && AY < pouce.top() + pouce.height()) {
        FSaisi = true;
        // The distance from the thumb's top to the pointer is kept, so that the thumb does not
        // jump under the mouse when Glisser starts.
        FDecalage = AY - pouce.top();
    } else if (AY < pouce.top()) {
        APosition = std::max(FPosition - FPage, 0);
    } else {
        APosition = std::min(FTotal - FPage, FPosition + FPage);
    }
    return true;
}

bool TkAscenseur::Glisser(int AY, int& APosition) {
    APosition = FPosition;
    if (!FSaisi) return false;
    const QRect piste = Piste();
    const int libre = piste.height() - Pouce().height();
    // A thumb filling the track has nowhere to go: the drag is still taken, with the position
    // unchanged.
    if (libre <= 0) return true;
    const int etendue = FTotal - FPage;
    // The inverse of Pouce: with 172 free pixels and a range of 950, a thumb dragged 86 below the
    // track's top gives position 475.
    const int p = ArrondiPres(static_cast<double>(AY - FDecalage - piste.top()) / libre * etendue);
    APosition = std::max(0, std::min(p, std::max(etendue, 0)));
    return true;
}

void TkAscenseur::Relacher() { FSaisi = false; }

// Returns true only when the hover state changes, which is when the bar needs repainting.
bool TkAscenseur::Survoler(int AX, int AY) {
    const bool sous = Sous(AX, AY);
    const bool change = sous != FSurvol;
    FSurvol = sous;
    return change;
}

void TkAscenseur::Dessiner(QPainter& G) const {
    if (!Utile()) return;
    const double s = Echelle();
    const bool actif = FSurvol || FSaisi;
    const double w = (actif ? 8 : 4) * s;
    const QRect piste = Piste();
    // The thumb is placed from its right side, so it widens from 4 to 8 units towards the left.
    const double x = piste.left() + piste.width() - 2 * s - w;
    if (actif)
        DessinerArrondi(G, QRectF(x - 2 * s, piste.top(), w + 4 * s, piste.height()), static_cast<float>((w + 4 * s) / 2),
                        MelangerCouleurs(CouleurCarte, CouleurSurvol, 0.6), QColor());
    const QRect pouce = Pouce();
    const QColor couleur =
        FSaisi ? CouleurAccent : FSurvol ? MelangerCouleurs(CouleurBordure, CouleurTexte3, 0.45) : CouleurBordure;
    DessinerArrondi(G, QRectF(x, pouce.top(), w, pouce.height()), static_cast<float>(w / 2), couleur, QColor());
}
