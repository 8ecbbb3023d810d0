// The main window's side navigation: one row per listed page, the chosen
// one highlighted, the product's name and version at the bottom.
#include "Kelto.Principale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "Kelto.HorsDuFil.h"
#include "Kelto.MiseAJour.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.Interne.h"
#include "Kelto.Theme.h"

// ---------------------------------------------------------------- navigation

TkNavigation::TkNavigation(QWidget* AOwner) : QWidget(AOwner) {
    // The paint fills the whole rectangle first, so Qt need not clear the widget beforehand. Any
    // area a changed paintEvent left unfilled would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends move events only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
}

// A page's index in FPages is its identity for FChoix and FSurvol. Appending keeps earlier indices
// valid; inserting or reordering would shift them.
void TkNavigation::AjouterPage(TkPage* APage) {
    FPages << APage;
    update();
}

void TkNavigation::SetChoix(int AValeur) {
    if (AValeur == FChoix) return;
    FChoix = AValeur;
    update();
}

QList<TkPage*> TkNavigation::Listees() const {
    QList<TkPage*> listees;
    for (TkPage* p : FPages)
        if (p->DansLeMenu()) listees << p;
    return listees;
}

int TkNavigation::HauteurRangee() const {
    const float S = EchelleDe(this);
    int r = ArrondiPres(42 * S);
    const int n = static_cast<int>(Listees().size());
    if (n > 0) {
        // Rows shrink to share the height left by the top margin and the version text, but not
        // below 32. At scale 1 with ten pages, a height of 400 gives 348 / 10 = 34, while 300
        // gives 24, raised to 32.
        r = std::min(r, (height() - ArrondiPres(12 * S) - ArrondiPres(40 * S)) / n);
        r = std::max(r, ArrondiPres(32 * S));
    }
    return r;
}

int TkNavigation::PageEn(int AY) const {
    const int t = ArrondiPres(PpiDe(this) * 12 / 96.0);
    // Integer division rounds toward zero, so without this test a point just above the first row
    // would count as row 0.
    if (AY < t) return -1;
    const int rangee = (AY - t) / HauteurRangee();
    const QList<TkPage*> listees = Listees();
    if (rangee >= listees.size()) return -1;
    // Rows count only listed pages, while callers expect an index into FPages. If the second of
    // three pages is unlisted, the second row returns 2.
    return static_cast<int>(FPages.indexOf(listees[rangee]));
}

void TkNavigation::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const float S = EchelleDe(this);
    QPainter g(this);
    g.fillRect(rect(), CouleurBandeau);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setPen(CouleurSurvol);
    g.drawLine(QPointF(W - 0.5, 0), QPointF(W - 0.5, H));
    const int r = HauteurRangee();
    float y = 12 * S;
    for (TkPage* page : Listees()) {
        const int i = static_cast<int>(FPages.indexOf(page));
        const QRectF rangee(8 * S, y + 2 * S, W - 16 * S, r - 4 * S);
        QColor texte = CouleurTexte2;
        // The choice is tested before the hover, so the chosen row keeps its look under the
        // pointer.
        if (i == FChoix) {
            DessinerArrondi(g, rangee, 8 * S, CouleurCarte, CouleurSurvol);
            g.fillRect(QRectF(rangee.left(), rangee.top() + 9 * S, 3 * S, rangee.height() - 18 * S), CouleurErreur);
            texte = CouleurTexte;
        } else if (i == FSurvol) {
            DessinerArrondi(g, rangee, 8 * S, MelangerCouleurs(CouleurBandeau, CouleurCarte, 0.6), QColor());
            texte = CouleurTexte;
        }
        DessinerGlyphe(g, page->GlypheMenu().unicode(), 16 * S, i == FChoix ? CouleurAccent : texte,
                       QRectF(rangee.left() + 14 * S, rangee.top(), 24 * S, rangee.height()), 0, 1);
        DessinerTexte(g, page->NomMenu(), PoliceTexte, 13 * S, i == FChoix ? 1 : 0, texte,
                      QRectF(rangee.left() + 46 * S, rangee.top(), rangee.width() - 52 * S, rangee.height()), 0, 1);
        y += r;
    }
    DessinerTexte(g, QStringLiteral("Orv Ledra ") + VersionCourte(VersionProgramme), PoliceTexte, 11 * S, 0,
                  CouleurTexte3, QRectF(16 * S, H - 30 * S, W - 32 * S, 20 * S), 0, 1);
}

void TkNavigation::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    const int page = PageEn(AEvenement->position().toPoint().y());
    setCursor(page >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The cursor is set on each move, but a repaint is asked only when the pointer changes row.
    if (page == FSurvol) return;
    FSurvol = page;
    update();
}

void TkNavigation::leaveEvent(QEvent* AEvenement) {
    QWidget::leaveEvent(AEvenement);
    if (FSurvol == -1) return;
    FSurvol = -1;
    update();
}

void TkNavigation::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
    const int page = PageEn(AEvenement->position().toPoint().y());
    if (page < 0 || page == FChoix) return;
    SetChoix(page);
    // The choice is stored before the event is raised, so the handler can read the new page from
    // Choix().
    if (SurChoix) Garder([this] { SurChoix(this); });
}

void TkNavigation::wheelEvent(QWheelEvent* AEvenement) {
    // The wheel over the navigation stays there: it never scrolls the page or a field behind.
    AEvenement->accept();
}
