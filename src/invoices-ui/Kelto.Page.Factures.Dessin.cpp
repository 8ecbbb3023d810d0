// The invoices page's painting: beside the toolbar, the message line or the
// register's next number and last status fetch; in the editor's lines card,
// the totals block.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// Draws text directly with the painter, from state that the layout and the actions have left in
// the page's fields, and changes none of those fields itself. DessinerContenu fits its text
// between the toolbar buttons by reading their geometry, so Disposer must have placed them first.
// DessinerTotaux runs as the paint handler of the scrolled surface and fills FRectTotaux, which
// DisposerEditeur computes. In both, sizes are multiplied by the display scale, and the row
// heights must agree with those the layout reserves.
void TkPageFactures::DessinerContenu(QPainter& G, float AHaut) {
    const int W = width();
    if (FMode == TkModeFactures::mfSaisie && BaseOuverte()) {
        if (!FMessage.isEmpty())
            DessinerTexte(G, FMessage, PoliceTexte, 12.5f * Echelle(), 1, FMessageErreur ? CouleurErreur : CouleurSucces,
                          QRectF(Px(24), AHaut + Px(38), W - Px(48), Px(22)), 0, 1);
        return;
    }
    if (!BaseOuverte()) return;
    const float s = Echelle();
    // QRect::right() is left + width - 1, hence the + 1 to reach the button's true edge.
    const float xa = static_cast<float>(FNouvelAcompte->geometry().right() + 1) + 16 * s;
    const float xb = FReleverRegistre->isHidden() ? static_cast<float>(W) - 24 * s
                                                  : static_cast<float>(FReleverRegistre->geometry().left()) - 14 * s;
    const float l = xb - xa;
    if (l <= 0) return;
    // An error is not drawn here: Disposer shows it in FAvisRegistre, and the next number keeps
    // its place beside the toolbar.
    if (!FMessage.isEmpty() && !FMessageErreur) {
        DessinerTexte(G, FMessage, PoliceTexte, 12.5f * s, 1, CouleurTexte3, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        return;
    }
    QString libelle, numero;
    TexteProchain(libelle, numero);
    const QString pn = libelle + numero;
    const QColor couleurReleve = FReleveEchouee ? CouleurErreur : CouleurTexte3;
    // Two rows of 17 fill the 34 of the buttons' height; with no next number, the fetch status
    // takes the full height alone.
    if (FReglages.EstApi() && !FDerniereReleve.isEmpty()) {
        if (!pn.isEmpty()) {
            DessinerTexte(G, pn, PoliceTexte, 12 * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 17 * s), 2, 1);
            DessinerTexte(G, FDerniereReleve, PoliceTexte, 12 * s, 0, couleurReleve, QRectF(xa, AHaut + 17 * s, l, 17 * s), 2, 1);
        } else {
            DessinerTexte(G, FDerniereReleve, PoliceTexte, 12.5f * s, 0, couleurReleve, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        }
    } else if (!pn.isEmpty()) {
        const QFontMetricsF m(PoliceEnPixels(PoliceTexte, 12.5f * s, 0));
        // Measured in the font it is drawn with. Without a number there is nothing to move to a
        // second row, so the label stays on one, even when too long.
        if (m.horizontalAdvance(pn) <= l || numero.isEmpty()) {
            DessinerTexte(G, pn, PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 34 * s), 2, 1);
        } else {
            DessinerTexte(G, libelle.trimmed(), PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut, l, 17 * s), 2, 1);
            DessinerTexte(G, numero, PoliceTexte, 12.5f * s, 0, CouleurTexte3, QRectF(xa, AHaut + 17 * s, l, 17 * s), 2, 1);
        }
    }
}

void TkPageFactures::DessinerTotaux(QPainter& G) {
    if (FMode != TkModeFactures::mfSaisie || FRectTotaux.width() <= 0) return;
    const float s = Echelle();
    const float X = static_cast<float>(FRectTotaux.left()), W = static_cast<float>(FRectTotaux.width());
    float Y = static_cast<float>(FRectTotaux.top());
    // This row height must stay equal to the 24 per row that DisposerEditeur reserves in
    // FRectTotaux; its 6 extra leave room for the 4 a separator adds.
    const float H = 24 * s;
    // A draft whose totals cannot be computed shows no amount that could be read as one.
    const bool incalculable = !FFacture.EstValidee() && !FCalculImpossible.isEmpty();
    for (const TkLigneTotal& l : LignesTotaux()) {
        if (l.Filet) {
            G.fillRect(QRectF(X, Y + 2 * s, W, std::max(1.0f, s)), CouleurBordure);
            Y += 4 * s;
        }
        const float taille = l.Gras ? 14 : 13;
        const QColor c = l.Gras ? CouleurTexte : CouleurTexte2;
        DessinerTexte(G, l.Libelle, PoliceTexte, taille * s, l.Gras ? 1 : 0, c, QRectF(X, Y, 0.62f * W, H), 0, 1);
        // When the totals cannot be computed, the bold rows say so in words and the others show a
        // dash.
        DessinerTexte(G, incalculable ? (l.Gras ? Traduire(QStringLiteral("hors limites")) : QStringLiteral("—")) : FormaterMontant(l.Montant),
                      PoliceTexte, taille * s, l.Gras ? 1 : 0, incalculable && l.Gras ? CouleurErreur : c,
                      QRectF(X + 0.4f * W, Y, 0.6f * W, H), 2, 1);
        Y += H;
        if (!l.Ecart.isEmpty()) {
            DessinerTexte(G, l.Ecart, PoliceTexte, 12 * s, 0, CouleurAttention, QRectF(X, Y, W, H), 2, 1);
            Y += H;
        }
    }
}
