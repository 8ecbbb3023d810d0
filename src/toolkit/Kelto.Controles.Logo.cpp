// The maker's wordmark: the slanted initial, the bold name and the following
// word raised onto the bold one's baseline.
#include "Kelto.Controles.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>

#include "Kelto.Polices.h"
#include "Kelto.Theme.h"

// ---- Wordmark ---------------------------------------------------------------

namespace {
// Dessiner splits this name: the first character is the slanted initial, the rest is set in bold.
const QString Marque = QStringLiteral("Orv");

// The lowest row holding a dark pixel of "F" drawn on its baseline 150, 150
// when none does; -1 when the picture cannot be made.
int LigneDuF(const QString& APolice, float ACorps, int AStyle, QPainter::RenderHints AIndices) {
    QImage image(200, 200, QImage::Format_RGB32);
    if (image.isNull()) return -1;
    image.fill(Qt::white);
    {
        QPainter g(&image);
        g.setRenderHints(AIndices);
        DessinerSurLigneDeBase(g, QStringLiteral("F"), APolice, ACorps, AStyle, 0xFF000000u, 20, 150);
    }
    // Scanning upwards from the bottom makes the first dark pixel found the foot of the letter;
    // the threshold of 128 passes over the faint pixels of smoothing.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(ligne[x]) < 128) return y;
    }
    return 150;
}
}  // namespace

TkLogo::TkLogo()
    : FPoliceInitiale(PoliceDuRole(TkRolePolice::rpInitiale)), FPoliceNom(PoliceDuRole(TkRolePolice::rpNom)) {}

void TkLogo::MesurerDecalage(float ACorps, QPainter::RenderHints AIndices) {
    // The size is recorded before measuring, so a picture that cannot be made leaves a shift of 0
    // and is not tried again at each drawing.
    FCorpsMesure = ACorps;
    FDecalageSuite = 0;
    const int regulier = LigneDuF(FPoliceNom, ACorps, 0, AIndices);
    const int gras = LigneDuF(FPoliceNom, ACorps, 1, AIndices);
    if (regulier < 0 || gras < 0) return;
    // The shift is held within a fifth of the character height. At 20 the limit is 4: feet found
    // at rows 152 and 150 give 2, and Dessiner raises the following word by 2.
    const float limite = 0.2f * ACorps;
    FDecalageSuite = std::clamp(static_cast<float>(regulier - gras), -limite, limite);
}

float TkLogo::Dessiner(QPainter& G, float X, float ABase, float ACorps, const QString& ASuite, const QColor& ACouleurNom,
                       const QColor& ACouleurSuite) {
    // The measuring draws and scans two pictures, so it is repeated only when the size changes.
    if (ACorps != FCorpsMesure) MesurerDecalage(ACorps, G.renderHints());
    G.save();
    G.translate(X, ABase);
    // A slant around the baseline: y grows downwards, so a point 20 above the baseline moves 5 to
    // the right while the baseline itself stays put. The translation must come first, as it puts
    // the origin on that baseline.
    G.setTransform(QTransform(1, 0, -0.25, 1, 0, 0), true);
    const float w = DessinerSurLigneDeBase(G, Marque.left(1), FPoliceInitiale, 1.45f * ACorps, 1,
                                           CouleurArgb(CouleurInitiale, 255), 0, 0);
    G.restore();
    // The rest of the name is pulled back a little towards the slanted initial.
    const float x1 = X + w - 0.08f * ACorps;
    const float e = x1 + DessinerSurLigneDeBase(G, Marque.mid(1), FPoliceNom, ACorps, 1, ACouleurNom.rgba(), x1, ABase);
    if (ASuite.isEmpty()) return e;
    const float debut = e + 0.3f * ACorps;
    // Like the return above it, this gives the x where the drawing ends, so a caller can carry on
    // from there.
    return debut + DessinerSurLigneDeBase(G, ASuite, FPoliceNom, ACorps, 0, ACouleurSuite.rgba(), debut,
                                          ABase - FDecalageSuite);
}
