// The light painted controls: the check box (or round choice) and the push
// button with its glyph or flag, each clicked by a left press and release
// inside it.
#include "Kelto.Controles.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "Kelto.Controles.Interne.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"

// ---- Basic controls ------------------------------------------------------

namespace {
constexpr char16_t GlypheCoche = 0xE73E;

// Width of a caption at the character height near(13 s).
int LargeurLegende(const QString& ATexte, double AEchelle, bool AGras) {
    return QFontMetrics(PoliceEnPixels(PoliceTexte, Pres(13 * AEchelle), AGras ? 1 : 0)).horizontalAdvance(ATexte);
}

// The click of a light control: the left button released inside after a press on it.
bool EstUnClic(const QWidget* AControle, const QMouseEvent* AEvenement, bool AAppui) {
    // Qt sends the release to the control that got the press, even when the pointer has left it,
    // hence the test on the rectangle.
    return AAppui && AEvenement->button() == Qt::LeftButton && AControle->rect().contains(AEvenement->position().toPoint());
}
}  // namespace

TkCase::TkCase(QWidget* AOwner) : QWidget(AOwner) {
    // A click takes no keyboard focus, so a field being edited keeps it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    resize(160, 32);
}

void TkCase::SetTexte(const QString& AValeur) {
    if (AValeur == FTexte) return;
    FTexte = AValeur;
    update();
}

// Fires neither OnChangement nor OnClick; those come only from mouseReleaseEvent, so a handler may
// set the state without calling itself again.
void TkCase::SetCoche(bool AValeur) {
    if (AValeur == FCoche) return;
    FCoche = AValeur;
    update();
}

// Changes the drawing only: a click toggles FCoche alike in both modes, and nothing in this class
// unchecks a neighbouring choice.
void TkCase::SetExclusif(bool AValeur) {
    if (AValeur == FExclusif) return;
    FExclusif = AValeur;
    update();
}

int TkCase::LargeurIdeale() const {
    const double s = EchelleDe(this);
    // The caption is drawn 28 units from the left, the box of 18 and a gap of 10; the other 6 are
    // spare room at its right.
    return LargeurLegende(FTexte, s, false) + Pres(34 * s);
}

void TkCase::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const double s = EchelleDe(this);
    QPainter g(this);
    PreparerPeintre(g);
    const double b = 18 * s;
    // The box stands one pixel in from the left edge, which leaves room for its smoothed outline.
    const QRectF carre(1, (H - b) / 2, b, b);
    if (FExclusif) {
        DessinerArrondi(g, carre, static_cast<float>(b / 2), CouleurCarte,
                        FCoche || FSurvol ? CouleurAccent : CouleurBordure);
        if (FCoche) {
            // An inset of 5 turns the circle of 18 into a dot of 8, and the radius of 9 less 5
            // gives 4, so the dot stays round.
            const double p = 5 * s;
            DessinerArrondi(g, carre.adjusted(p, p, -p, -p), static_cast<float>(b / 2 - p), CouleurAccent, CouleurAccent);
        }
    } else if (FCoche) {
        DessinerArrondi(g, carre, static_cast<float>(4 * s), CouleurAccent, CouleurAccent);
        DessinerGlyphe(g, GlypheCoche, static_cast<float>(12 * s), QColor(0xFF, 0xFF, 0xFF), carre, 1, 1);
    } else {
        DessinerArrondi(g, carre, static_cast<float>(4 * s), CouleurCarte, FSurvol ? CouleurAccent : CouleurBordure);
    }
    // Being disabled takes precedence over the colour chosen for the background the control lies
    // on.
    const QColor texte = !isEnabled() ? CouleurTexte3 : FSurCarte ? CouleurTexte2 : CouleurTextePage;
    DessinerTexte(g, FTexte, PoliceTexte, static_cast<float>(13 * s), 0, texte, QRectF(b + 10 * s, 0, W - b - 10 * s, H),
                  0, 1);
}

void TkCase::enterEvent(QEnterEvent* AEvenement) {
    FSurvol = true;
    update();
    QWidget::enterEvent(AEvenement);
}

void TkCase::leaveEvent(QEvent* AEvenement) {
    FSurvol = false;
    update();
    QWidget::leaveEvent(AEvenement);
}

void TkCase::mousePressEvent(QMouseEvent* AEvenement) {
    // FAppui ties the release to a press that began here; without it, a release alone would toggle
    // the box.
    if (AEvenement->button() == Qt::LeftButton) FAppui = true;
}

void TkCase::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const bool clic = EstUnClic(this, AEvenement, FAppui);
    // Cleared after EstUnClic has read it and before the handlers run, so that one press gives at
    // most one click.
    if (AEvenement->button() == Qt::LeftButton) FAppui = false;
    // A disabled control receives no mouse events at all.
    if (!clic || !isEnabled()) return;
    // The state is flipped before the handlers are called, so both read the new value;
    // OnChangement comes before OnClick.
    FCoche = !FCoche;
    update();
    Garder([this] {
        if (OnChangement) OnChangement(this);
        if (OnClick) OnClick(this);
    });
}

void TkCase::changeEvent(QEvent* AEvenement) {
    // The caption's colour depends on the enabled state, so a change of it needs a repaint.
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}

TkBouton::TkBouton(QWidget* AOwner) : QWidget(AOwner) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    resize(120, 32);
}

void TkBouton::SetTexte(const QString& AValeur) {
    if (AValeur == FTexte) return;
    FTexte = AValeur;
    update();
}

void TkBouton::SetGlyphe(char16_t AValeur) {
    if (AValeur == FGlyphe) return;
    FGlyphe = AValeur;
    update();
}

void TkBouton::SetSansGlyphe(bool AValeur) {
    if (AValeur == FSansGlyphe) return;
    FSansGlyphe = AValeur;
    update();
}

void TkBouton::SetPrincipal(bool AValeur) {
    if (AValeur == FPrincipal) return;
    FPrincipal = AValeur;
    update();
}

void TkBouton::SetDrapeauFrance(bool AValeur) {
    if (AValeur == FDrapeau) return;
    FDrapeau = AValeur;
    update();
}

int TkBouton::LargeurIdeale() const {
    const double s = EchelleDe(this);
    // The caption is measured in bold for a principal button, as paintEvent draws it. At scale 1 a
    // caption of 60 gives 60 + 32 = 92, and 116 with a glyph or the flag.
    int l = LargeurLegende(FTexte, s, FPrincipal) + Pres(32 * s);
    if ((FGlyphe != 0 && !FSansGlyphe) || FDrapeau) l += Pres(24 * s);
    return l;
}

// The order of the cases is the precedence: disabled over principal, and within each enabled look
// pressed over hovered.
void TkBouton::Couleurs(QColor& AFond, QColor& ABord, QColor& ATexte) const {
    const QColor blanc(0xFF, 0xFF, 0xFF), noir(0, 0, 0);
    if (!isEnabled()) {
        AFond = CouleurEnfonce;
        ABord = CouleurCarte;
        ATexte = CouleurTexte3;
    } else if (FPrincipal) {
        AFond = FEnfonce ? MelangerCouleurs(CouleurErreur, noir, 0.25)
                : FSurvol ? MelangerCouleurs(CouleurErreur, blanc, 0.12)
                          : CouleurErreur;
        ABord = AFond;
        ATexte = blanc;
    } else {
        AFond = FEnfonce ? CouleurEnfonce : FSurvol ? CouleurSurvol : CouleurCarte;
        ABord = CouleurBordure;
        ATexte = CouleurTexte;
    }
}

void TkBouton::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const double s = EchelleDe(this);
    QPainter g(this);
    PreparerPeintre(g);
    QColor fond, bord, texte;
    Couleurs(fond, bord, texte);
    // The half-pixel inset centres a one-pixel outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF face(0.5, 0.5, W - 1, H - 1);
    DessinerArrondi(g, face, static_cast<float>(6 * s), fond, bord);
    const int style = FPrincipal ? 1 : 0;
    const float taille = static_cast<float>(13 * s);
    // FSansGlyphe hides the glyph but not the flag. With neither to draw, the caption alone is
    // centred in the face.
    if ((FGlyphe == 0 || FSansGlyphe) && !FDrapeau) {
        DessinerTexte(g, FTexte, PoliceTexte, taille, style, texte, face, 1, 1);
        return;
    }
    // Picture and caption are centred as one group. In a button 200 wide at scale 1, a caption of
    // 60 makes a group of 84 that starts at 58, with the caption at 82.
    const double groupe = LargeurLegende(FTexte, s, FPrincipal) + 24 * s;
    const double x0 = (W - groupe) / 2;
    // The flag replaces the glyph when both are set.
    if (FDrapeau) {
        const double haut = (H - 13 * s) / 2;
        const QColor bandes[] = {QColor(0x00, 0x55, 0xA4), QColor(0xFF, 0xFF, 0xFF), QColor(0xEF, 0x41, 0x35)};
        g.save();
        // Smoothing is turned off so that neighbouring stripes meet without a blended seam; the
        // restore brings it back for the caption.
        g.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < 3; ++i) g.fillRect(QRectF(x0 + i * 6 * s, haut, 6 * s, 13 * s), bandes[i]);
        g.restore();
    } else {
        DessinerGlyphe(g, FGlyphe, static_cast<float>(14 * s), texte, QRectF(x0, 0, 20 * s, H), 0, 1);
    }
    DessinerTexte(g, FTexte, PoliceTexte, taille, style, texte, QRectF(x0 + 24 * s, 0, groupe, H), 0, 1);
}

void TkBouton::enterEvent(QEnterEvent* AEvenement) {
    FSurvol = true;
    update();
    QWidget::enterEvent(AEvenement);
}

void TkBouton::leaveEvent(QEvent* AEvenement) {
    FSurvol = false;
    // Only the pressed look is dropped. FAppui stays set, so a release back inside the button
    // still counts as a click.
    FEnfonce = false;
    update();
    QWidget::leaveEvent(AEvenement);
}

void TkBouton::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
    // Two flags for one press: FEnfonce drives the colours, FAppui decides whether the release is
    // a click.
    FEnfonce = true;
    FAppui = true;
    update();
}

void TkBouton::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const bool clic = EstUnClic(this, AEvenement, FAppui);
    if (AEvenement->button() == Qt::LeftButton) FAppui = false;
    if (FEnfonce) {
        FEnfonce = false;
        update();
    }
    // The handler runs last, once both flags are reset, so it finds the button at rest even if it
    // opens a window and takes a while to return.
    if (clic && isEnabled() && OnClick) Garder([this] { OnClick(this); });
}

void TkBouton::changeEvent(QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}
