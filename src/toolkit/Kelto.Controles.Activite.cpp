// The busy overlay a window lays over its content while background work
// runs: its text, the seconds elapsed and the gliding bar.
#include "Kelto.Controles.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Hote.Horloge.h"
#include "Kelto.Controles.Interne.h"
#include "Kelto.Theme.h"

// ---- Busy overlay ----------------------------------------------------------

TkActivite::TkActivite(QWidget* AOwner) : QWidget(AOwner) {
    // paintEvent covers the whole rectangle from FTampon, so Qt is told not to erase the
    // background first; a painting that left pixels out would show stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

TkActivite::~TkActivite() = default;

// Calling this again while the overlay shows restarts the count from zero and reuses the same
// timer.
void TkActivite::Demarrer(const QString& ATexte) {
    FTexte = ATexte;
    FDebut = CompteurMs();
    // The timer is made at the first start and belongs to the overlay. Its tick only asks for a
    // repaint: Disposition derives every position from the clock, so a late tick skips a step of
    // the bar without slowing it.
    if (!FMinuteur) {
        FMinuteur = new QTimer(this);
        FMinuteur->setInterval(30);
        QObject::connect(FMinuteur, &QTimer::timeout, this, [this] { update(); });
    }
    FMinuteur->start();
    show();
    raise();
    update();
}

// FDebut is left alone, so the seconds keep counting across a change of text.
void TkActivite::ChangerTexte(const QString& ATexte) {
    FTexte = ATexte;
    update();
}

void TkActivite::Arreter() {
    // There is no timer yet when this comes before the first Demarrer.
    if (FMinuteur) FMinuteur->stop();
    hide();
}

void TkActivite::SetFond(const QColor& AValeur) {
    if (AValeur == FFond) return;
    FFond = AValeur;
    update();
}

TkDispositionActivite TkActivite::Disposition() const {
    TkDispositionActivite d;
    const double s = EchelleDe(this);
    const double W = width(), H = height();
    // A clock set back by a test never makes the time run backwards.
    const quint64 maintenant = CompteurMs();
    // Both values are unsigned, so subtracting without the comparison would wrap to an enormous
    // time.
    const quint64 ecoule = maintenant > FDebut ? maintenant - FDebut : 0;
    const quint64 secondes = ecoule / 1000;
    d.Texte = FTexte;
    if (secondes >= quint64(FSecondesDes)) d.Texte += QStringLiteral("  ·  %1 s").arg(secondes);
    const double y = std::min(H / 2, 120 * s);
    d.ZoneTexte = QRectF(0, y - 34 * s, W, 24 * s);
    // The width goes negative when the overlay is narrower than 40 units; paintEvent then draws no
    // bar.
    const double bw = std::min(W - 40 * s, 360 * s);
    d.Barre = QRectF((W - bw) / 2, y, bw, 6 * s);
    // One glide there and back takes 1600 ms, the cosine slowing it at both ends. With bw 360 the
    // segment is 100.8 wide and has 259.2 to travel: it starts at 0, stands at 129.6 after 400 ms,
    // at 259.2 after 800 ms, and is back at 0 after 1600 ms.
    const double p = static_cast<double>(ecoule % 1600) / 1600.0;
    const double ls = 0.28 * bw;
    const double depart = (bw - ls) * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * p));
    d.Segment = QRectF(d.Barre.left() + depart, y, ls, 6 * s);
    return d;
}

void TkActivite::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const double s = EchelleDe(this);
    // The buffer is kept from one tick to the next and made again only when the size changes.
    if (FTampon.size() != QSize(W, H)) FTampon = QImage(W, H, QImage::Format_RGB32);
    if (FTampon.isNull()) return;
    {
        // The enclosing block ends this painter before FTampon is itself drawn on the widget.
        QPainter g(&FTampon);
        PreparerPeintre(g);
        g.fillRect(QRect(0, 0, W, H), FFond.isValid() ? FFond : CouleurFond);
        const TkDispositionActivite d = Disposition();
        DessinerTexte(g, d.Texte, PoliceTexte, static_cast<float>(14 * s), 0, CouleurTexte2, d.ZoneTexte, 1, 1);
        if (d.Barre.width() > 0) {
            DessinerArrondi(g, d.Barre, static_cast<float>(3 * s), CouleurSurvol, QColor());
            DessinerArrondi(g, d.Segment, static_cast<float>(3 * s), CouleurAccent, QColor());
        }
    }
    QPainter(this).drawImage(0, 0, FTampon);
}
