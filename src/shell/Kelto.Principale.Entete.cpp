// The main window's header bar: the wordmark, the request button in the
// middle and the row of update, theme, language and menu buttons on the
// right, their hit zones and hints, and the events their presses raise.
#include "Kelto.Principale.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "Kelto.HorsDuFil.h"
#include "Kelto.Principale.Interne.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {

// These code points lie in Unicode's private use area, so they show an icon only in a font that
// defines them.
constexpr char16_t GlypheMenu = 0xE700, GlypheLangue = 0xE774, GlypheTheme = 0xE790, GlypheVersion = 0xE896,
                   GlypheDemande = 0xE8BD;

// Rounds the four edges and takes the size from them, rather than rounding the size itself: if
// 10.4 goes to 10 and 30.8 to 31, the width is 21, though 20.4 alone would give 20.
QRect Arrondi(const QRectF& R) {
    const int g = ArrondiPres(R.left()), h = ArrondiPres(R.top());
    return QRect(g, h, ArrondiPres(R.right()) - g, ArrondiPres(R.bottom()) - h);
}

// ATaille is in pixels and already scaled by the caller; size and style must match those passed to
// DessinerTexte, or the buttons no longer fit their text.
float LargeurTexte(const QString& ATexte, float ATaille, int AStyle) {
    return static_cast<float>(QFontMetricsF(PoliceEnPixels(PoliceTexte, ATaille, AStyle)).horizontalAdvance(ATexte));
}

}  // namespace

// ---------------------------------------------------------------- header

TkEntete::TkEntete(QWidget* AOwner) : QWidget(AOwner), FLogo(std::make_unique<TkLogo>()) {
    // Qt erases nothing before a paint, so the fill of the whole rectangle at the start of
    // PeindreRangee must stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves arrive only while a button is held, and nothing would light up under
    // the pointer.
    setMouseTracking(true);
    resize(width(), 64);
}

TkEntete::~TkEntete() = default;

// An empty value removes the update button. The button and its hit zone change at the next paint,
// not here.
void TkEntete::SetNouvelleVersion(const QString& AValeur) {
    if (AValeur == FNouvelleVersion) return;
    FNouvelleVersion = AValeur;
    update();
}

// Works on the rectangles left by the last paint, in widget coordinates. An empty one stands for a
// button that is not drawn; where two overlap, the first in this order wins.
int TkEntete::ZoneEn(const QPoint& APoint) const {
    const std::pair<int, const QRect*> ordre[] = {{zLangue, &FZoneLangue}, {zVersion, &FZoneVersion},
                                                  {zLogo, &FZoneLogo},     {zTheme, &FZoneTheme},
                                                  {zMenu, &FZoneMenu},     {zDemande, &FZoneDemande}};
    for (const auto& [zone, rect] : ordre)
        if (!rect->isEmpty() && rect->contains(APoint)) return zone;
    return zAucune;
}

QString TkEntete::IndiceDe(int AZone) const {
    switch (AZone) {
        case zVersion:
            // The hint replaces the label lost in compact form; with the label visible there is
            // none.
            return FCompact ? FormatTraduit(QStringLiteral("Version %s disponible"), {FNouvelleVersion}) : QString();
        case zLogo: return FormatTraduit(QStringLiteral("À propos de %s"), {QStringLiteral("Orv Ledra")});
        case zTheme:
            return FormatTraduit(QStringLiteral("Thème : %s. Clic : le suivant, clic droit : le précédent."),
                                 {NomDuTheme(ThemeCourant)});
        case zMenu: return Traduire(QStringLiteral("Menu"));
        case zDemande:
            return Traduire(QStringLiteral(
                "Une question, une idée, un problème : le support d'Orv Verizuzezozo vous répond par e-mail"));
        default: return QString();
    }
}

// Paints the background, the wordmark and the buttons from right to left, renewing their hit zones
// on the way. Returns the left edge of the last button placed and puts the wordmark's right end in
// AFinLogo; paintEvent compares the two.
float TkEntete::PeindreRangee(QPainter& G, float S, float& AFinLogo) {
    const float W = static_cast<float>(width()), H = static_cast<float>(height()), M = 16 * S;
    G.setRenderHint(QPainter::Antialiasing, false);
    G.fillRect(rect(), CouleurBandeau);
    G.setRenderHint(QPainter::Antialiasing, true);
    G.setRenderHint(QPainter::TextAntialiasing, true);
    G.setPen(CouleurSurvol);
    G.drawLine(QPointF(0, H - 0.5), QPointF(W, H - 0.5));

    const QColor nom = ThemeCourant == 0 ? BleuNom : CouleurTexte;
    AFinLogo = FLogo->Dessiner(G, M, H / 2 + 9 * S, 24 * S, QStringLiteral("Ledra"), nom, CouleurTexte2);
    FZoneLogo = Arrondi(QRectF(M, 0, AFinLogo - M, H));

    // Starts one gap too far right because placer takes a gap off before every button. With S = 1
    // and W = 1000, x is 994 and the 26 wide menu button spans 958 to 984, exactly the margin of
    // 16.
    float x = W - M + 10 * S;
    const float haut = H / 2 - 13 * S;
    // Each call moves x to the left, so the order of the calls is the order of the buttons from
    // the right edge.
    const auto placer = [&x, haut, S](float ALargeur) {
        x -= 10 * S + ALargeur;
        return QRectF(x, haut, ALargeur, 26 * S);
    };
    const auto pilule = [&](const QString& ATexte, char16_t AGlyphe, const QColor& ACouleurGlyphe, float AMin,
                            int AZone) {
        const float t = std::max(ATexte.isEmpty() ? 0.0f : LargeurTexte(ATexte, 12 * S, 1), AMin);
        // The 42 is 32 before the text, 4 of slack in its rectangle and 6 after it. Without text
        // only the glyph is housed and AMin has no effect.
        const QRectF r = placer(ATexte.isEmpty() ? 34 * S : t + 42 * S);
        DessinerArrondi(G, r, 13 * S, FSurvol == AZone ? CouleurSurvol : CouleurCarte, CouleurBordure);
        DessinerGlyphe(G, AGlyphe, 14 * S, ACouleurGlyphe, QRectF(r.left() + 10 * S, r.top(), 20 * S, 26 * S), 0, 1);
        if (!ATexte.isEmpty())
            DessinerTexte(G, ATexte, PoliceTexte, 12 * S, 1, CouleurTexte,
                          QRectF(r.left() + 32 * S, r.top(), t + 4 * S, 26 * S), 0, 1);
        return Arrondi(r);
    };

    const QRectF menu = placer(26 * S);
    DessinerArrondi(G, menu, 13 * S, FSurvol == zMenu ? CouleurSurvol : CouleurCarte, CouleurBordure);
    DessinerGlyphe(G, GlypheMenu, 12 * S, CouleurTexte2, menu, 1, 1);
    FZoneMenu = Arrondi(menu);

    // Without a language code the button takes no room, and its zone is emptied so that an earlier
    // one cannot be clicked.
    FZoneLangue = FCodeLangue.isEmpty() ? QRect()
                                         : pilule(FCodeLangue.toUpper(), GlypheLangue, CouleurAccent, 0, zLangue);

    // The theme button keeps one width whatever the theme.
    float largeurTheme = 0;
    // Takes the widest of the three names, so that a click on the theme does not shift what stands
    // to its left.
    for (int i = 0; i < 3; ++i) largeurTheme = std::max(largeurTheme, LargeurTexte(NomDuTheme(i), 12 * S, 1));
    FZoneTheme = pilule(NomDuTheme(ThemeCourant), GlypheTheme, CouleurAccent, largeurTheme, zTheme);

    // Placed last, hence leftmost: shortening it frees room towards the wordmark without moving
    // the other buttons.
    FZoneVersion = FNouvelleVersion.isEmpty()
                       ? QRect()
                       : pilule(FCompact ? QString()
                                         : FormatTraduit(QStringLiteral("Version %s disponible"), {FNouvelleVersion}),
                                GlypheVersion, CouleurSucces, 0, zVersion);
    return x;
}

// Centres the request button in the header, then pushes it right of the wordmark or left of the
// row. With S = 1, width 1000, b = 200 and the wordmark ending at 150, x starts at 400; a row
// starting at 600 brings it to 384.
void TkEntete::PeindreDemande(QPainter& G, float S, float AFinLogo, float AGaucheRangee) {
    // Emptied first, so that both early returns leave nothing to click.
    FZoneDemande = QRect();
    if (FDemande.isEmpty()) return;
    const float H = static_cast<float>(height());
    const float b = LargeurTexte(FDemande, 12 * S, 1) + 44 * S;
    const float minimum = AFinLogo + 24 * S;
    float x = static_cast<float>(width()) / 2 - b / 2;
    if (x < minimum) x = minimum;
    if (x > AGaucheRangee - 16 * S - b) x = AGaucheRangee - 16 * S - b;
    // No room between the two limits: with the row at 380 in the same example, x would be 164,
    // below the minimum of 174, and the button is left out.
    if (x < minimum) return;
    const QRectF r(x, H / 2 - 13 * S, b, 26 * S);
    const bool survol = FSurvol == zDemande;
    const QColor encre = survol ? CouleurAccent : QColor(Qt::white);
    DessinerArrondi(G, r, 13 * S, survol ? CouleurSurvol : CouleurAccent, CouleurAccent);
    DessinerGlyphe(G, GlypheDemande, 14 * S, encre, QRectF(x + 11 * S, r.top(), 20 * S, 26 * S), 0, 1);
    DessinerTexte(G, FDemande, PoliceTexte, 12 * S, 1, encre, QRectF(x + 33 * S, r.top(), b - 36 * S, 26 * S), 0, 1);
    FZoneDemande = Arrondi(r);
}

void TkEntete::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const float S = EchelleDe(this);
    QPainter g(this);
    float finLogo = 0;
    // Every paint tries the full label again, so a widened window gets it back.
    FCompact = false;
    float gauche = PeindreRangee(g, S, finLogo);
    if (gauche < finLogo + 24 * S && !FNouvelleVersion.isEmpty()) {
        // The row comes too close to the wordmark: the update button loses its text.
        FCompact = true;
        // The second pass covers the first entirely and renews the zones, which must match what is
        // finally shown.
        gauche = PeindreRangee(g, S, finLogo);
    }
    PeindreDemande(g, S, finLogo, gauche);
}

// Acts only on a change of zone, which spares a repaint at each mouse move.
void TkEntete::Survoler(int AZone) {
    if (AZone == FSurvol) return;
    FSurvol = AZone;
    setToolTip(IndiceDe(AZone));
    QToolTip::hideText();
    update();
}

void TkEntete::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    const int zone = ZoneEn(AEvenement->position().toPoint());
    setCursor(zone != zAucune ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Survoler(zone);
}

void TkEntete::leaveEvent(QEvent* AEvenement) {
    QWidget::leaveEvent(AEvenement);
    if (FSurvol == zAucune) return;
    FSurvol = zAucune;
    update();
}

// Buttons act on the press, not on the release. The theme takes the left and right buttons, the
// others the left one only.
void TkEntete::mousePressEvent(QMouseEvent* AEvenement) {
    const int zone = ZoneEn(AEvenement->position().toPoint());
    const Qt::MouseButton bouton = AEvenement->button();
    if (zone == zTheme && SurClicTheme && (bouton == Qt::LeftButton || bouton == Qt::RightButton)) {
        Garder([this, bouton] { SurClicTheme(this, bouton == Qt::LeftButton ? 1 : -1); });
        // The hint names the current theme, and the pointer has not changed zone, so Survoler
        // would not renew it; it is read after the handler has run.
        setToolTip(IndiceDe(zTheme));
        QToolTip::hideText();
        return;
    }
    if (bouton != Qt::LeftButton) return;
    const TkNotification* evenement = nullptr;
    switch (zone) {
        case zLangue: evenement = &SurClicLangue; break;
        case zVersion: evenement = &SurClicVersion; break;
        case zLogo: evenement = &SurClicLogo; break;
        case zMenu: evenement = &SurClicMenu; break;
        case zDemande: evenement = &SurClicDemande; break;
        default: break;
    }
    // An event without a handler is skipped, as is a press outside the zones.
    if (evenement && *evenement) Garder([this, evenement] { (*evenement)(this); });
}

// An ignored event goes on to the parent widget; an accepted one stops here, so a right click on
// the theme button opens no menu as well.
void TkEntete::contextMenuEvent(QContextMenuEvent* AEvenement) {
    // Over a button the right click is the button's; elsewhere the window's general menu opens.
    if (ZoneEn(AEvenement->pos()) != zAucune)
        AEvenement->accept();
    else
        AEvenement->ignore();
}
