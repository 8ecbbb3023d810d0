// The content streams of the pages of invoice PDFs: texts (rotated,
// underlined, with simulated bold and slant), lines, rectangles (filled,
// stroked, rounded, open at the top or bottom) and pictures.
#include "Orv.Report.PDF.Ecrivain.h"

#include <cmath>
#include <numbers>

#include "Orv.Report.PDF.Interne.h"
#include "Orv.Report.Polices.h"

// A PDF picture fills a unit square, which the cm matrix stretches to w by h and moves into place.
// q and Q confine that matrix to this picture; without them everything drawn later on the page
// would be scaled too.
void TkEcrivainPdf::DessinerImage(const TkPrimitive& APrimitive, QString& ABuilder) {
    const int i = IndiceImage(APrimitive);
    const double w = APrimitive.Largeur * K, h = APrimitive.Hauteur * K;
    // Written as !(w > 0) so that a NaN size is refused along with zero and negative ones.
    if (i < 0 || !(w > 0) || !(h > 0)) return;
    // PDF measures y upwards from the bottom of the page while Y is the top edge measured
    // downwards, so h is subtracted as well to reach the lower-left corner. Resource names start
    // at 1: index 0 is drawn as /Im1.
    ABuilder += QStringLiteral("q ") + Nb(w) + QStringLiteral(" 0 0 ") + Nb(h) + QLatin1Char(' ') + Nb(APrimitive.X * K) +
                QLatin1Char(' ') + Nb(FHauteurPt - APrimitive.Y * K - h) + QStringLiteral(" cm /Im") +
                QString::number(i + 1) + QStringLiteral(" Do Q\n");
}

namespace {

// Stroke colour operator with its trailing space. Here -1 means black, whereas DessinerRectangle
// takes -1 as no outline and tests it before setting a colour.
QString Trait(int AEncre) {
    return AEncre == -1 ? QStringLiteral("0 0 0 RG ") : TkEcrivainPdf::Couleur(AEncre, false) + QLatin1Char(' ');
}

// Numbers each followed by one space.
QString Nbs(std::initializer_list<double> AValeurs) {
    QString r;
    for (const double v : AValeurs) r += Nb(v) + QLatin1Char(' ');
    return r;
}

}  // namespace

// Colour and width are set without q and Q and so stay in force afterwards; this works because
// each drawing method sets the ones it uses before painting.
void TkEcrivainPdf::DessinerTrait(const TkPrimitive& APrimitive, QString& ABuilder) const {
    const double e = APrimitive.Epaisseur > 0 ? APrimitive.Epaisseur : 0.3;
    ABuilder += Trait(APrimitive.Style.Encre) + Nb(e * K) + QStringLiteral(" w ") + Nb(APrimitive.X * K) +
                QLatin1Char(' ') + Nb(FHauteurPt - APrimitive.Y * K) + QStringLiteral(" m ") + Nb(APrimitive.X2 * K) +
                QLatin1Char(' ') + Nb(FHauteurPt - APrimitive.Y2 * K) + QStringLiteral(" l S\n");
}

void TkEcrivainPdf::DessinerRectangle(const TkPrimitive& APrimitive, QString& ABuilder) const {
    const bool remplir = APrimitive.Style.Fond != -1;
    const bool tracer = APrimitive.Style.Encre != -1;
    if (!remplir && !tracer) return;
    const double x = APrimitive.X * K, w = APrimitive.Largeur * K, h = APrimitive.Hauteur * K;
    const double yb = FHauteurPt - APrimitive.Y * K - h, yt = yb + h;
    QString& s = ABuilder;
    if (remplir) s += Couleur(APrimitive.Style.Fond, true) + QLatin1Char(' ');
    if (tracer)
        s += Couleur(APrimitive.Style.Encre, false) + QLatin1Char(' ') +
             Nb((APrimitive.Epaisseur > 0 ? APrimitive.Epaisseur : 0.3) * K) + QStringLiteral(" w ");

    if (!APrimitive.Ouvert) {
        // The radius is held to half of each side so that opposite corners cannot overlap: a 20 by
        // 6 box with a radius of 5 gets 3. A radius that ends at zero or below takes the plain
        // rectangle operator.
        double r = APrimitive.Arrondi * K;
        r = qMin(r, w / 2);
        r = qMin(r, h / 2);
        if (!(r > 0)) {
            s += Nbs({x, yb, w, h}) + QStringLiteral("re ");
        } else {
            // 0.5523 times the radius is the usual control distance for a Bézier quarter circle.
            // The path starts on the bottom edge after the left corner and runs counter-clockwise.
            const double b = 0.5523 * r;
            s += Nbs({x + r, yb}) + QStringLiteral("m ") + Nbs({x + w - r, yb}) + QStringLiteral("l ") +
                 Nbs({x + w - r + b, yb, x + w, yb + r - b, x + w, yb + r}) + QStringLiteral("c ") +
                 Nbs({x + w, yb + h - r}) + QStringLiteral("l ") +
                 Nbs({x + w, yb + h - r + b, x + w - r + b, yb + h, x + w - r, yb + h}) + QStringLiteral("c ") +
                 Nbs({x + r, yb + h}) + QStringLiteral("l ") +
                 Nbs({x + r - b, yb + h, x, yb + h - r + b, x, yb + h - r}) + QStringLiteral("c ") + Nbs({x, yb + r}) +
                 QStringLiteral("l ") + Nbs({x, yb + r - b, x + r - b, yb, x + r, yb}) + QStringLiteral("c h ");
        }
        s += (remplir && tracer) ? QStringLiteral("B") : remplir ? QStringLiteral("f") : QStringLiteral("S");
        s += QLatin1Char(LF);
        return;
    }

    const bool hautOuvert = APrimitive.Ouvert.testFlag(TkBordCadre::bcHaut);
    const bool basOuvert = APrimitive.Ouvert.testFlag(TkBordCadre::bcBas);
    // An open side keeps square corners, so that its vertical lines run right to the edge.
    double rT = hautOuvert ? 0 : APrimitive.Arrondi * K;
    double rB = basOuvert ? 0 : APrimitive.Arrondi * K;
    rT = qBound(0.0, rT, qMax(0.0, w / 2));
    rB = qBound(0.0, rB, qMax(0.0, w / 2));
    // A single rounded end may take the whole height, while two have to share it. With h = 4, a
    // wide box and a radius of 6, a frame open at the bottom gets rT = 4.
    const double limite = rT > 0 && rB > 0 ? h / 2 : h;
    rT = qMin(rT, limite);
    rB = qMin(rB, limite);
    const double bT = 0.5523 * rT, bB = 0.5523 * rB;
    // These arcs continue from the current point and run clockwise: up the left side, along the
    // top, down the right, back along the bottom. They fit only paths drawn in that direction.
    auto arcHautGauche = [&] { return Nbs({x, yt - rT + bT, x + rT - bT, yt, x + rT, yt}) + QStringLiteral("c "); };
    auto arcHautDroit = [&] { return Nbs({x + w - rT + bT, yt, x + w, yt - rT + bT, x + w, yt - rT}) + QStringLiteral("c "); };
    auto arcBasDroit = [&] { return Nbs({x + w, yb + rB - bB, x + w - rB + bB, yb, x + w - rB, yb}) + QStringLiteral("c "); };
    auto arcBasGauche = [&] { return Nbs({x + rB - bB, yb, x, yb + rB - bB, x, yb + rB}) + QStringLiteral("c "); };
    // The fill has its own path, closed across the open edges too, and comes before the outline so
    // that it does not cover the inner half of the line.
    if (remplir) {
        s += Nbs({x, yb + rB}) + QStringLiteral("m ") + Nbs({x, yt - rT}) + QStringLiteral("l ");
        if (rT > 0) s += arcHautGauche();
        s += Nbs({x + w - rT, yt}) + QStringLiteral("l ");
        if (rT > 0) s += arcHautDroit();
        s += Nbs({x + w, yb + rB}) + QStringLiteral("l ");
        if (rB > 0) s += arcBasDroit();
        s += Nbs({x + rB, yb}) + QStringLiteral("l ");
        if (rB > 0) s += arcBasGauche();
        s += QStringLiteral("h f ");
    }
    if (tracer) {
        if (hautOuvert && basOuvert) {
            s += Nbs({x, yt}) + QStringLiteral("m ") + Nbs({x, yb}) + QStringLiteral("l ") + Nbs({x + w, yt}) +
                 QStringLiteral("m ") + Nbs({x + w, yb}) + QStringLiteral("l ");
        } else if (hautOuvert) {
            // Drawn as a U, down the left side and up the right, so the bottom arcs are written in
            // the reverse direction of arcBasDroit and arcBasGauche. The path is not closed, since
            // closing it would draw the open top.
            s += Nbs({x, yt}) + QStringLiteral("m ") + Nbs({x, yb + rB}) + QStringLiteral("l ");
            if (rB > 0) s += Nbs({x, yb + rB - bB, x + rB - bB, yb, x + rB, yb}) + QStringLiteral("c ");
            s += Nbs({x + w - rB, yb}) + QStringLiteral("l ");
            if (rB > 0) s += Nbs({x + w - rB + bB, yb, x + w, yb + rB - bB, x + w, yb + rB}) + QStringLiteral("c ");
            s += Nbs({x + w, yt}) + QStringLiteral("l ");
        } else {
            s += Nbs({x, yb}) + QStringLiteral("m ") + Nbs({x, yt - rT}) + QStringLiteral("l ");
            if (rT > 0) s += arcHautGauche();
            s += Nbs({x + w - rT, yt}) + QStringLiteral("l ");
            if (rT > 0) s += arcHautDroit();
            s += Nbs({x + w, yb}) + QStringLiteral("l ");
        }
        s += QStringLiteral("S");
    }
    s += QLatin1Char(LF);
}

void TkEcrivainPdf::DessinerTexte(const TkPrimitive& APrimitive, QString& ABuilder) const {
    const QString t = TexteAvecTotal(APrimitive.Texte);
    // Emptiness is judged after TexteAvecTotal, on the text that would really be written.
    if (t.isEmpty()) return;
    const TkStyle& style = APrimitive.Style;
    QString police, chaine;
    bool grasSimule = false;
    double s = 0;
    if (const TkPoliceIncorporee* p = PoliceIncorporeeDe(style)) {
        police = QLatin1Char('/') + p->Nom;
        chaine = QLatin1Char('<') + GlyphesEnHexa(*p, t) + QLatin1Char('>');
        grasSimule = GrasASimuler(style);
        // The slant is a shear: a point 10 points above the baseline moves 2.1256 points to the
        // right, about 12 degrees.
        s = ItaliqueASimuler(style) ? 0.21256 : 0;
    } else {
        // PDF/A requires embedded fonts, so writing stops here instead of falling back on a base
        // font.
        if (FPdfA) throw EkReport(QStringLiteral("PDF/A : texte sans police incorporée"));
        police = NomPoliceDeBase(style);
        chaine = QLatin1Char('(') + EchapperChaine(t) + QLatin1Char(')');
    }
    const double z = style.Taille > 0 ? style.Taille : 10;
    const double e = APrimitive.X * K;
    // Y is the top of the text and PDF places the baseline, taken as 0.8 of the size lower: 8
    // points at size 10.
    const double f = FHauteurPt - APrimitive.Y * K - 0.8 * z;
    QString& b = ABuilder;
    // Tr, Tc, w and j outlive ET, so simulated bold would spread to later texts without the
    // closing Q. The q has to come before BT because it is not allowed inside a text object.
    const bool enveloppe = grasSimule || s != 0;
    if (enveloppe) b += QStringLiteral("q ");
    b += QStringLiteral("BT ") + police + QLatin1Char(' ') + Nb(z) + QStringLiteral(" Tf ");
    b += style.Encre == -1 ? QStringLiteral("0 0 0 rg ") : Couleur(style.Encre, true) + QLatin1Char(' ');
    // Bold is imitated by filling and stroking the glyphs (2 Tr) with round joins. At size 10 the
    // stroke is 0.32 points wide, half of it on each side, and Tc widens every advance by the same
    // 0.32.
    if (grasSimule)
        b += Trait(style.Encre) + Nb(z * 32 / 1000) + QStringLiteral(" w 1 j 2 Tr ") + Nb(z * 32 / 1000) +
             QStringLiteral(" Tc ");
    // The C++ remainder keeps the sign, hence the second step: -90 becomes 270 and 450 becomes 90.
    const int a = ((APrimitive.Rotation % 360) + 360) % 360;
    if (a == 0) {
        if (s != 0) b += QStringLiteral("1 0 ") + Nb(s) + QStringLiteral(" 1 ") + Nbs({e, f}) + QStringLiteral("Tm ");
        else b += Nbs({e, f}) + QStringLiteral("Td ");
        b += chaine + QStringLiteral(" Tj ET\n");
        // The underline comes after ET since paths cannot be drawn inside a text object. Its
        // length is the primitive's Largeur; nothing is measured here.
        if (style.Souligne)
            b += Trait(style.Encre) + Nb(z * 0.05) + QStringLiteral(" w ") + Nbs({e, f - 0.1 * z}) + QStringLiteral("m ") +
                 Nbs({e + APrimitive.Largeur * K, f - 0.1 * z}) + QStringLiteral("l S\n");
    } else {
        double cs, sn;
        // Quarter turns use exact values because the computed cosine of 90 degrees is not exactly
        // zero.
        switch (a) {
        case 90: cs = 0; sn = 1; break;
        case 180: cs = -1; sn = 0; break;
        case 270: cs = 0; sn = -1; break;
        default:
            cs = std::cos(a * std::numbers::pi / 180);
            sn = std::sin(a * std::numbers::pi / 180);
        }
        // The drop from the top to the baseline turns with the text, around the point X, Y. At 90
        // degrees and size 10 the text reads upwards and its baseline lies 8 points to the right
        // of X.
        const double tx = e + 0.8 * z * sn;
        const double u = FHauteurPt - APrimitive.Y * K - 0.8 * z * cs;
        // The shear is applied first, then the rotation; with s = 0 the first form reduces to the
        // second.
        if (s != 0) b += Nbs({cs, sn, s * cs - sn, s * sn + cs});
        else b += Nbs({cs, sn, -sn, cs});
        b += Nbs({tx, u}) + QStringLiteral("Tm ") + chaine + QStringLiteral(" Tj ET\n");
        if (style.Souligne) {
            // d is measured across the baseline and l along it, so the underline stays beneath the
            // text at any angle.
            const double d = -0.1 * z, l = APrimitive.Largeur * K;
            b += Trait(style.Encre) + Nb(z * 0.05) + QStringLiteral(" w ") + Nbs({tx - d * sn, u + d * cs}) +
                 QStringLiteral("m ") + Nbs({tx + l * cs - d * sn, u + l * sn + d * cs}) + QStringLiteral("l S\n");
        }
    }
    if (enveloppe) b += QStringLiteral("Q\n");
}

// Primitives are painted in list order, so a later one covers an earlier one: backgrounds must
// come before the texts they carry.
QString TkEcrivainPdf::ContenuPage(const TkPageRendue& APage) {
    QString b;
    for (const TkPrimitive& p : APage.Primitives) {
        switch (p.Sorte) {
        case TkSortePrimitive::spTexte: DessinerTexte(p, b); break;
        case TkSortePrimitive::spTrait: DessinerTrait(p, b); break;
        case TkSortePrimitive::spRectangle: DessinerRectangle(p, b); break;
        case TkSortePrimitive::spImage: DessinerImage(p, b); break;
        }
    }
    return b;
}
