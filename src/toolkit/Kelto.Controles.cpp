// The drawing routines every painted control rests on: the rounded
// rectangle, one fitted line of text, text on a baseline, icon glyphs and the
// font at a pixel size; and the request for a light or dark title bar.
#include "Kelto.Controles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "Hote.BarreDeTitre.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"

namespace {
// Compares the family FamilleReelle gives for the name, whatever the case, with PoliceGlyphes().
// On a match the two text routines pass their string through TexteDesGlyphes before measuring or
// drawing it.
bool EstPoliceDesGlyphes(const QString& APolice) {
    return FamilleReelle(APolice).compare(PoliceGlyphes(), Qt::CaseInsensitive) == 0;
}
}  // namespace

// ---- Drawing routines ----------------------------------------------------

QPainterPath CheminArrondi(const QRectF& R, float Rayon) {
    QPainterPath chemin;
    chemin.setFillRule(Qt::OddEvenFill);
    // Limiting the diameter keeps the arcs from overlapping: a radius of 10 in a 100 by 12
    // rectangle gives 12, so the short ends become half circles. A zero radius or an empty
    // rectangle falls into the plain case below.
    const double d = std::min({2.0 * Rayon, R.width(), R.height()});
    if (d < 1) {
        chemin.addRect(R);
        return chemin;
    }
    // Angles turn clockwise on screen, as the y axis points down.
    chemin.arcMoveTo(QRectF(R.left(), R.top(), d, d), 180);
    // Each arcTo first joins the current point to the start of its arc by a straight line, which
    // draws the top, right and bottom sides; closeSubpath adds the left one. The order of the
    // corners therefore matters.
    chemin.arcTo(QRectF(R.left(), R.top(), d, d), 180, -90);
    chemin.arcTo(QRectF(R.right() - d, R.top(), d, d), 90, -90);
    chemin.arcTo(QRectF(R.right() - d, R.bottom() - d, d, d), 0, -90);
    chemin.arcTo(QRectF(R.left(), R.bottom() - d, d, d), 270, -90);
    chemin.closeSubpath();
    return chemin;
}

void DessinerArrondi(QPainter& G, const QRectF& R, float Rayon, const QColor& AFond, const QColor& ABord) {
    G.save();
    G.setRenderHint(QPainter::Antialiasing);
    // An invalid AFond leaves the inside untouched, which allows an outline alone.
    if (AFond.isValid()) G.fillPath(CheminArrondi(R, Rayon), QColor::fromRgba(CouleurArgb(AFond, 255)));
    if (ABord.isValid()) {
        G.setPen(QPen(QColor::fromRgba(CouleurArgb(ABord, 255)), 1));
        // drawPath also fills with the painter's current brush, which would cover the background
        // just painted.
        G.setBrush(Qt::NoBrush);
        // The pen is centred on the path: moved in by half a pixel, a 1-pixel line stays inside R
        // and, on whole coordinates, fills whole pixels along the straight sides.
        G.drawPath(CheminArrondi(R.adjusted(0.5, 0.5, -0.5, -0.5), Rayon));
    }
    G.restore();
}

QFont PoliceEnPixels(const QString& APolice, float ATaille, int AStyle) {
    QFont police(FamilleReelle(APolice));
    // Qt refuses a pixel size of zero or less, so tiny sizes end at 1.
    police.setPixelSize(std::max(1, ArrondiPres(ATaille)));
    // AStyle is a set of bits that add up, with 4 for underline and 8 for strike-out: 5 is bold
    // and underlined.
    police.setBold(AStyle & 1);
    police.setItalic(AStyle & 2);
    police.setUnderline(AStyle & 4);
    police.setStrikeOut(AStyle & 8);
    return police;
}

std::function<void(const QString& ATexte, const QString& ACoupe, double ALargeur)> SurTexteCoupe;

void DessinerTexte(QPainter& G, const QString& ATexte, const QString& APolice, float ATaille, int AStyle,
                   const QColor& ACouleur, const QRectF& R, int AAlignH, int AAlignV) {
    if (ATexte.isEmpty()) return;
    // Translated before measuring, so that the elision works on the characters really drawn.
    const QString texte = EstPoliceDesGlyphes(APolice) ? TexteDesGlyphes(ATexte) : ATexte;
    const QFont police = PoliceEnPixels(APolice, ATaille, AStyle);
    Qt::Alignment alignement = AAlignH == 1 ? Qt::AlignHCenter : AAlignH == 2 ? Qt::AlignRight : Qt::AlignLeft;
    alignement |= AAlignV == 0 ? Qt::AlignTop : AAlignV == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    G.save();
    G.setRenderHint(QPainter::TextAntialiasing);
    G.setFont(police);
    G.setPen(QColor::fromRgba(CouleurArgb(ACouleur, 255)));
    const QString coupe = QFontMetricsF(police).elidedText(texte, Qt::ElideRight, R.width());
    // Calling an empty std::function throws, hence the first test. The comparison uses the
    // translated text, but the listener receives ATexte as the caller gave it.
    if (SurTexteCoupe && coupe != texte) SurTexteCoupe(ATexte, coupe, R.width());
    G.drawText(R, static_cast<int>(alignement) | Qt::TextSingleLine, coupe);
    G.restore();
}

float DessinerSurLigneDeBase(QPainter& G, const QString& ATexte, const QString& APolice, float ATaille, int AStyle,
                             quint32 AArgb, float AX, float ABase) {
    if (ATexte.isEmpty()) return 0;
    const QString texte = EstPoliceDesGlyphes(APolice) ? TexteDesGlyphes(ATexte) : ATexte;
    const QFont police = PoliceEnPixels(APolice, ATaille, AStyle);
    G.save();
    G.setRenderHint(QPainter::TextAntialiasing);
    G.setFont(police);
    G.setPen(QColor::fromRgba(AArgb));
    // Neither elided nor confined to a rectangle: the caller must leave enough room.
    G.drawText(QPointF(AX, ABase), texte);
    G.restore();
    // The advance lets a caller place the next piece of text on the same baseline, at AX plus this
    // value.
    return static_cast<float>(QFontMetricsF(police).horizontalAdvance(texte));
}

void DessinerGlyphe(QPainter& G, char16_t ACode, float ATaille, const QColor& ACouleur, const QRectF& R, int AAlignH,
                    int AAlignV) {
    // A single UTF-16 unit is passed, so a code point above U+FFFF cannot be given.
    DessinerTexte(G, QString(QChar(ACode)), PoliceGlyphes(), ATaille, 0, ACouleur, R, AAlignH, AAlignV);
}

// ---- Title bar -----------------------------------------------------------

void DemanderBarreSombre(QWidget* AFenetre, bool ASombre) {
    if (!AFenetre) return;
    // AFenetre may be any child widget: window() climbs to its top-level one, whose handle is null
    // until the native window is made.
    QWindow* fenetre = AFenetre->window()->windowHandle();
    // Checked before winId(), which would otherwise create the platform window. A request made too
    // early is dropped, not kept, so it has to be repeated once the window exists.
    if (!fenetre || !fenetre->handle()) return;
    PoserVarianteDeBarre(static_cast<quintptr>(fenetre->winId()), ASombre);
}
