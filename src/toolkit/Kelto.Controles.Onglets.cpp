// The tab strip: how the tabs share its width (spacing, compressed widths or
// labels broken onto two lines) and the painted strip with its hit zones.
#include "Kelto.Controles.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "Kelto.Controles.Interne.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"

// Splits the strip's width among the tabs, then paints them and turns mouse positions into tab
// indexes. At each repaint the labels are measured, DisposerOnglets picks a gap and a width per
// label, and paintEvent draws from that result while rebuilding FZones. The mouse handlers look
// only at FZones, so hover and clicks follow what was last painted. A click goes through SetIndex,
// which stores the index, asks for a repaint and then notifies.
TkDispositionOnglets DisposerOnglets(const QList<int>& ALargeursLibelles, int ALargeurStrip, double AEchelle,
                                     const QList<int>& ADeuxLignes) {
    TkDispositionOnglets d;
    const qint64 n = ALargeursLibelles.size();
    qint64 total = 0;
    for (int l : ALargeursLibelles) total += l;
    d.Ecart = Pres(32 * AEchelle);
    if (ALargeurStrip < d.Ecart * n + total) d.Ecart = Pres(16 * AEchelle);
    // Tested again because the gap may just have shrunk. Labels of 100, 200 and 100 at scale 1 in
    // a strip of 440: 96 + 400 is too wide, so the gap drops to 16, and 48 + 400 is still too
    // wide.
    d.Comprime = ALargeurStrip < d.Ecart * n + total;
    const qint64 libre = ALargeurStrip - d.Ecart * n;
    const int minimum = Pres(24 * AEchelle);
    for (int l : ALargeursLibelles) {
        int w = l;
        // MulDiv takes ints, hence the range tests; when they fail the label keeps its own width.
        // In the example libre is 392 and the widths become 98, 196 and 98. The minimum can push
        // the sum past the strip.
        if (d.Comprime && total > 0 && total <= std::numeric_limits<int>::max() && libre >= std::numeric_limits<int>::min())
            w = std::max(MulDiv(static_cast<int>(libre), l, static_cast<int>(total)), minimum);
        d.Largeurs << w;
    }
    // The sizes must match since both lists are read with the same index; the default empty list
    // ends here with the compressed widths.
    if (!d.Comprime || ADeuxLignes.size() != ALargeursLibelles.size()) return d;
    // Broken onto two lines, each label takes its narrowest; what is left
    // goes to those that would rather keep one line, in proportion.
    qint64 deux = 0, gain = 0;
    for (qsizetype i = 0; i < ADeuxLignes.size(); ++i) {
        deux += std::min(ADeuxLignes[i], ALargeursLibelles[i]);
        gain += std::max(0, ALargeursLibelles[i] - ADeuxLignes[i]);
    }
    // Not even the narrowest forms fit: the compressed widths computed above stand.
    if (deux > libre) return d;
    const qint64 reste = libre - deux;
    d.Comprime = false;
    d.DeuxLignes = true;
    d.Largeurs.clear();
    for (qsizetype i = 0; i < ADeuxLignes.size(); ++i) {
        const int etroite = std::min(ADeuxLignes[i], ALargeursLibelles[i]);
        // deux + gain equals total, and libre is below total here, so reste is smaller than gain
        // and a label that can narrow stays under its one-line width. With two-line widths of 60,
        // 110 and 60, reste is 162 and gain 170: the shares are 38, 85 and 38. Rounding down keeps
        // the sum within libre.
        const qint64 part = gain > 0 ? reste * std::max(0, ALargeursLibelles[i] - ADeuxLignes[i]) / gain : 0;
        d.Largeurs << static_cast<int>(std::min<qint64>(etroite + part, ALargeursLibelles[i]));
    }
    return d;
}

namespace {
// The width of a label broken at its best space onto two lines.
int LargeurSurDeuxLignes(const QString& ALibelle, const QFontMetrics& AMesures) {
    // Starting from the whole width, a label without a space keeps that width. Each space is tried
    // in turn, and the wider half counts, the space itself left out: halves of 40 and 70 need 70.
    int meilleure = AMesures.horizontalAdvance(ALibelle);
    for (qsizetype i = ALibelle.indexOf(QLatin1Char(' ')); i > 0; i = ALibelle.indexOf(QLatin1Char(' '), i + 1))
        meilleure = std::min(meilleure, std::max(AMesures.horizontalAdvance(ALibelle.left(i)),
                                                 AMesures.horizontalAdvance(ALibelle.mid(i + 1))));
    return meilleure;
}

// The label broken at the space that gives the narrowest two lines.
QString SurDeuxLignes(const QString& ALibelle, const QFontMetrics& AMesures) {
    // Same search as LargeurSurDeuxLignes, to be kept in step with it: the layout reserved the
    // width that function found. On a tie the first space wins, and -1 means no break is narrower.
    qsizetype coupe = -1;
    int meilleure = AMesures.horizontalAdvance(ALibelle);
    for (qsizetype i = ALibelle.indexOf(QLatin1Char(' ')); i > 0; i = ALibelle.indexOf(QLatin1Char(' '), i + 1)) {
        const int l = std::max(AMesures.horizontalAdvance(ALibelle.left(i)), AMesures.horizontalAdvance(ALibelle.mid(i + 1)));
        if (l < meilleure) {
            meilleure = l;
            coupe = i;
        }
    }
    return coupe < 0 ? ALibelle : ALibelle.left(coupe) + QLatin1Char('\n') + ALibelle.mid(coupe + 1);
}
}  // namespace

TkSections::TkSections(QWidget* AOwner) : QWidget(AOwner) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held and hover would not work.
    setMouseTracking(true);
}

int TkSections::Ajouter(const QString& ALibelle) {
    FLibelles << ALibelle;
    update();
    return static_cast<int>(FLibelles.size()) - 1;
}

void TkSections::Nommer(int AIndex, const QString& ALibelle) {
    // An index outside the list is ignored. The selection stays as it is and OnChangement is not
    // fired.
    if (AIndex < 0 || AIndex >= FLibelles.size()) return;
    FLibelles[AIndex] = ALibelle;
    update();
}

int TkSections::HauteurIdeale() const { return Pres(PpiDe(this) * 40 / 96.0); }

void TkSections::SetIndex(int AValeur) {
    // The equality test also stops a handler that sets the same index again from looping.
    if (AValeur < 0 || AValeur >= FLibelles.size() || AValeur == FIndex) return;
    FIndex = AValeur;
    update();
    // Called last, so that the handler already reads the new value from Index().
    if (OnChangement) Garder([this] { OnChangement(this); });
}

void TkSections::paintEvent(QPaintEvent*) {
    const int CW = std::max(width(), 1), CH = std::max(height(), 1);
    const double s = EchelleDe(this);
    // Every label is measured in bold, though only the selected one is drawn so; the tabs
    // therefore keep their places when the selection moves.
    const QFont gras = PoliceEnPixels(PoliceTexte, Pres(13 * s), 1);
    const QFontMetrics mesures(gras);
    // Two lines take a smaller size to stand in the strip's height.
    const float tailleDeux = static_cast<float>(11.5 * s);
    const QFontMetrics mesuresDeux(PoliceEnPixels(PoliceTexte, tailleDeux, 1));
    QList<int> largeurs, deuxLignes;
    for (const QString& l : FLibelles) {
        largeurs << mesures.horizontalAdvance(l);
        deuxLignes << LargeurSurDeuxLignes(l, mesuresDeux) + 2;
    }
    const TkDispositionOnglets d = DisposerOnglets(largeurs, CW, s, deuxLignes);

    QPainter g(this);
    PreparerPeintre(g);
    g.fillRect(QRect(0, 0, CW, CH), CouleurFond);
    const int t = std::max(Pres(s), 1);
    g.fillRect(QRect(0, CH - t, CW, t), CouleurBordure);
    FZones.clear();
    int x = 0;
    const int e = d.Ecart;
    for (int i = 0; i < FLibelles.size(); ++i) {
        const int w = d.Largeurs[i];
        // The zone takes in the whole gap, half on each side of the label, so neighbouring zones
        // touch. With a gap of 32 and a width of 100 it is 132 wide and the text starts 16 in.
        FZones << QRect(x, 0, w + e, CH);
        const bool choisi = i == FIndex, survole = i == FSurvol;
        if (survole && !choisi) g.fillRect(QRect(x, 0, w + e, CH - t), CouleurCarte);
        const QColor couleur = choisi || survole ? CouleurTexte : CouleurTexte3;
        // Only labels given less than their one-line width take the smaller font; one without a
        // space is then drawn small on a single line.
        if (d.DeuxLignes && largeurs[i] > w) {
            g.save();
            g.setFont(PoliceEnPixels(PoliceTexte, tailleDeux, choisi ? 1 : 0));
            g.setPen(couleur);
            // Drawn directly because DessinerTexte works on a single line and would not honour the
            // line break.
            g.drawText(QRectF(x + e / 2.0, 0, w + 2, CH - 3 * s), Qt::AlignLeft | Qt::AlignVCenter,
                       SurDeuxLignes(FLibelles[i], mesuresDeux));
            g.restore();
        } else {
            DessinerTexte(g, FLibelles[i], PoliceTexte, static_cast<float>(13 * s), choisi ? 1 : 0, couleur,
                          QRectF(x + e / 2.0, 0, w + 2, CH - 3 * s), 0, 1);
        }
        // Painted last, over the border line at the bottom of the strip.
        if (choisi) g.fillRect(QRectF(x, CH - 3 * s, w + e, 3 * s), CouleurAccent);
        x += w + e;
    }
}

void TkSections::leaveEvent(QEvent* AEvenement) {
    if (FSurvol >= 0) {
        FSurvol = -1;
        update();
    }
    QWidget::leaveEvent(AEvenement);
}

void TkSections::mouseMoveEvent(QMouseEvent* AEvenement) {
    const QPoint p = AEvenement->position().toPoint();
    int survol = -1;
    for (int i = 0; i < FZones.size(); ++i)
        if (FZones[i].contains(p)) survol = i;
    // Leaves before update(), so moving within one tab causes no repaint.
    if (survol == FSurvol) return;
    FSurvol = survol;
    setCursor(survol >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TkSections::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
    const QPoint p = AEvenement->position().toPoint();
    // Zones are copied: the change handler may rename or repaint.
    const QList<QRect> zones = FZones;
    // The labels may have changed since the last painting; SetIndex drops an index that is no
    // longer valid.
    for (int i = 0; i < zones.size(); ++i)
        if (zones[i].contains(p)) SetIndex(i);
}
