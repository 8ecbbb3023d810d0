/*
 * Paints a list of columns and rows by hand and turns mouse, wheel and key events into scrolling,
 * choosing and opening rows. Two indexes carry its state, the first row shown and the current row;
 * painting and hit testing share them, along with column widths worked out afresh from the present
 * size. Setting columns or rows measures their texts once, unscaled, and the width calculation
 * scales those measures later. Whatever moves the first row clamps it afterwards, and the scroll
 * bar receives the present counts before it is drawn or handed a press or a move.
 */
#include "Kelto.Liste.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Kelto.Formulaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"

namespace {
// Room kept at the right of a right-aligned header or cell, else at its right.
int Retrait(const TkColonne& AColonne) { return AColonne.Alignement == 2 ? 20 : 8; }
}  // namespace

TkListe::TkListe(QWidget* AOwner) : QWidget(AOwner), FAscenseur(std::make_unique<TkAscenseur>(this)) {
    // Qt no longer clears the background with this attribute, so paintEvent must cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held: they light the scroll bar and restart the wait for a
    // cell's tip.
    setMouseTracking(true);
    FAttenteIndice = new QTimer(this);
    FAttenteIndice->setSingleShot(true);
    FAttenteIndice->setInterval(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this));
    QObject::connect(FAttenteIndice, &QTimer::timeout, this, [this] { MontrerIndice(); });
}

TkListe::~TkListe() = default;

int TkListe::Px(int N) const { return ArrondiPres(N * EchelleDe(this)); }
int TkListe::HauteurEntete() const { return Px(32); }
int TkListe::HauteurRangee() const { return Px(30); }

// The 8 units added here exceed the 6 that Visibles takes off, so rounding does not lose a row. At
// scale 1, 5 rows need 32 + 150 + 8 = 190, and Visibles finds (190 - 32 - 6) / 30 = 5.
int TkListe::HauteurPour(int N) const { return HauteurEntete() + std::max(N, 1) * HauteurRangee() + Px(8); }

int TkListe::Visibles() const {
    const int hR = std::max(HauteurRangee(), 1);
    return std::max((height() - HauteurEntete() - Px(6)) / hR, 1);
}

int TkListe::RangeeEn(int AY) const {
    // Tested before the division, which truncates toward zero: an ordinate just inside the header
    // would otherwise count as the first row.
    if (AY < HauteurEntete()) return -1;
    const int rang = (AY - HauteurEntete()) / std::max(HauteurRangee(), 1);
    // Below the last row shown lies blank space, not the next row.
    if (rang >= Visibles()) return -1;
    const int i = rang + FPremiere;
    return i < Nombre() ? i : -1;
}

// Walks the same widths from the same left margin as paintEvent, so the two must change together.
// A hidden column adds 0 to x and can never be the one hit.
int TkListe::ColonneEn(int AX) const {
    const QList<int> largeurs = LargeursColonnes();
    int x = Px(12);
    if (AX < x) return -1;
    for (qsizetype c = 0; c < largeurs.size(); ++c) {
        x += largeurs[c];
        if (AX < x) return largeurs[c] > 0 ? static_cast<int>(c) : -1;
    }
    return -1;
}

// The last allowed first row is the one that fills the view to the end: 20 rows with 8 shown stop
// at 12. A list shorter than its view stays at 0, which also keeps the bounds of the clamp in
// order.
void TkListe::BornerPremiere() {
    const int derniere = std::max(Nombre() - Visibles(), 0);
    FPremiere = std::clamp(FPremiere, 0, derniere);
}

// Columns with a Largeur of 1 or more are fixed; the others share what is left equally. Columns
// that may hide go one by one until the rest fit. At scale 1 and width 400, 360 is available:
// fixed columns of 150 and 120 and a shared one needing 110 make 380, so if the 120 one may hide
// it goes, and the shared one gets 360 - 150 = 210.
QList<int> TkListe::LargeursColonnes() const {
    // Of the 40 units held back, 12 lie left of the first column, where painting starts; the other
    // 28 stay free at the right.
    const int disponible = width() - Px(40), minimum = Px(110);
    QList<bool> visible(FColonnes.size(), true);
    const auto pleine = [&](qsizetype i) {
        const int l = Px(FColonnes[i].Largeur);
        return FColonnes[i].Entiere ? std::max(l, Px(FContenus.value(i, FColonnes[i].Largeur))) : l;
    };
    // A shared column keeps at least its title: a column hides first.
    const auto souplePlein = [&](qsizetype i) { return std::max(minimum, Px(FTitres.value(i))); };
    int fixes = 0, souples = 0, minimums = 0;
    // The sums are redone on each pass because hiding a column changes them. The loop ends since
    // each pass either hides one more column or leaves.
    for (;;) {
        fixes = 0;
        souples = 0;
        minimums = 0;
        for (qsizetype i = 0; i < FColonnes.size(); ++i) {
            if (!visible[i]) continue;
            if (FColonnes[i].Largeur >= 1) {
                fixes += pleine(i);
            } else {
                ++souples;
                minimums += souplePlein(i);
            }
        }
        if (disponible >= fixes + minimums) break;
        qsizetype cachee = -1;
        // The highest Masquage hides first, and on a tie the leftmost; a column at 0 or below
        // never hides.
        for (qsizetype i = 0; i < FColonnes.size(); ++i)
            if (visible[i] && FColonnes[i].Masquage > 0 &&
                (cachee < 0 || FColonnes[i].Masquage > FColonnes[cachee].Masquage))
                cachee = i;
        if (cachee < 0) break;
        visible[cachee] = false;
    }
    // Short of room once the columns that may hide are hidden, the shared
    // columns (a client's name) take what the fixed ones leave beyond their
    // cells.
    const bool serre = souples > 0 && disponible < fixes + minimums;
    // When room is short, a fixed column shrinks to its measured contents but never grows, hence
    // the minimum.
    const auto fixe = [&](qsizetype i) {
        const int l = pleine(i);
        return serre ? std::min(l, Px(FContenus.value(i, FColonnes[i].Largeur))) : l;
    };
    // The sum must follow the shrunken widths, or the shared columns would not receive the room
    // gained. With 300 available, a fixed column of 220 whose contents take 150 and a shared one
    // needing 110 do not fit; the fixed one drops to 150 and the shared one gets 150.
    if (serre) {
        fixes = 0;
        for (qsizetype i = 0; i < FColonnes.size(); ++i)
            if (visible[i] && FColonnes[i].Largeur >= 1) fixes += fixe(i);
    }
    // The floor of 40 wins over fitting, so in a very narrow list the columns may add up to more
    // than the room. The divisor of at least 1 covers a list without shared columns, where the
    // result goes unused.
    const int souple = std::max(Px(40), ArrondiPres(static_cast<double>(disponible - fixes) / std::max(souples, 1)));
    QList<int> largeurs;
    for (qsizetype i = 0; i < FColonnes.size(); ++i)
        largeurs << (!visible[i] ? 0 : FColonnes[i].Largeur >= 1 ? fixe(i) : souple);
    return largeurs;
}

void TkListe::MesurerContenus() {
    // Measured once a fill at the unscaled size of the cells' font; the
    // margin covers the rounding of scaled fonts. A title wider than its
    // cells shortens first; an empty list keeps its titles whole.
    const QFontMetricsF cellule(PoliceEnPixels(PoliceTexte, 12, 0)), titre(PoliceEnPixels(PoliceTexte, 11, 1));
    FContenus.clear();
    FTitres.clear();
    for (const TkColonne& c : FColonnes) FTitres << static_cast<int>(std::ceil(titre.horizontalAdvance(c.Titre))) + Retrait(c) + 2;
    // Shared columns get an entry too, though their cells are not measured, so that FContenus
    // stays indexed like FColonnes.
    for (qsizetype c = 0; c < FColonnes.size(); ++c) {
        double l = 0;
        if (FColonnes[c].Largeur >= 1)
            for (const TkRangee& r : FRangees) l = std::max(l, cellule.horizontalAdvance(r.Cellules.value(c)));
        FContenus << (FRangees.isEmpty() ? FColonnes[c].Largeur : static_cast<int>(std::ceil(l)) + Retrait(FColonnes[c]) + 2);
    }
}

QString TkListe::TexteMontre(int ARangee, int AColonne) const {
    if (ARangee < 0 || ARangee >= Nombre() || AColonne < 0 || AColonne >= FColonnes.size()) return QString();
    return TexteMontre(FRangees[ARangee], AColonne, LargeursColonnes());
}

QString TkListe::TexteMontre(const TkRangee& ARangee, qsizetype AColonne, const QList<int>& ALargeurs) const {
    if (ALargeurs.value(AColonne) <= 0) return QString();
    QString texte = ARangee.Cellules.value(AColonne);
    if (ARangee.Repli.isEmpty()) return texte;
    // A row has a single fold text, so the first hidden column folding into this one settles the
    // result and the text never appears twice. With a fold text of "A" and a cell of "B", the cell
    // shows "A · B".
    for (qsizetype c = 0; c < FColonnes.size(); ++c)
        if (FColonnes[c].Repli == AColonne && ALargeurs.value(c) <= 0)
            return texte.isEmpty() ? ARangee.Repli : ARangee.Repli + QStringLiteral(" · ") + texte;
    return texte;
}

void TkListe::DefinirColonnes(const QList<TkColonne>& AColonnes) {
    FColonnes = AColonnes;
    // Measuring reads both the columns and the rows, so it follows the assignment here as in
    // Remplir; either may be set first.
    MesurerContenus();
    update();
}

void TkListe::Remplir(const QList<TkRangee>& ARangees) {
    // Read before the rows are replaced, because FCourante still indexes the old ones.
    const qint64 id = IdCourant();
    FRangees = ARangees;
    MesurerContenus();
    FCourante = -1;
    // IdCourant also gives 0 when no row is current, so a 0 cannot lead back to a row.
    if (id != 0)
        for (int i = Nombre() - 1; i >= 0; --i)
            if (FRangees[i].Id == id) {
                FCourante = i;
                break;
            }
    BornerPremiere();
    // The first clamp has already adapted to the new row count; only a current row outside the
    // view moves it again. With 20 rows, 8 shown and row 15 current, the first row becomes 15,
    // then is clamped to 12, which still shows row 15.
    if (FCourante >= 0 && (FCourante < FPremiere || FCourante >= FPremiere + Visibles())) {
        FPremiere = FCourante;
        BornerPremiere();
    }
    update();
}

TkRangee TkListe::Rangee(int I) const {
    if (I < 0 || I >= Nombre())
        throw std::out_of_range(QStringLiteral("Rangée %1 absente d'une liste de %2 rangées.").arg(I).arg(Nombre()).toStdString());
    return FRangees[I];
}

// Scrolls by the least that brings the current row into view: with 8 rows shown from 0, row 10
// makes the first row 3, so it appears last.
void TkListe::MontrerCourante() {
    if (FCourante < 0) return;
    const int v = Visibles();
    if (FCourante < FPremiere)
        FPremiere = FCourante;
    else if (FCourante >= FPremiere + v)
        FPremiere = FCourante - v + 1;
    BornerPremiere();
}

void TkListe::ChoisirId(qint64 AId) {
    // An Id that no row bears leaves the list without a current row, and MontrerCourante then
    // leaves the scroll position alone.
    FCourante = -1;
    for (int i = Nombre() - 1; i >= 0; --i)
        if (FRangees[i].Id == AId) {
            FCourante = i;
            break;
        }
    MontrerCourante();
    update();
}

void TkListe::RendreCourante(int AIndex) {
    if (Nombre() == 0) return;
    // Callers may pass an index beyond either end, as the paging keys do; it lands on the nearest
    // row. Staying on the same row reports nothing.
    AIndex = std::clamp(AIndex, 0, Nombre() - 1);
    if (AIndex == FCourante) return;
    FCourante = AIndex;
    MontrerCourante();
    update();
    if (OnChoix) Garder([this] { OnChoix(this); });
}

// Needed before each use of the bar, since a refill, a resize or a wheel turn changes these values
// without telling it.
void TkListe::PreparerAscenseur() {
    FAscenseur->SetHautPiste(HauteurEntete());
    FAscenseur->Regler(Nombre(), Visibles(), FPremiere);
}

void TkListe::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const int hE = HauteurEntete(), hR = HauteurRangee();
    QPainter g(this);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.fillRect(rect(), FFond.isValid() ? FFond : FEncadree ? CouleurFond : CouleurCarte);
    g.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset lets an antialiased one-pixel outline fall on whole pixels instead of
    // straddling two.
    const QRectF cadre(0.5, 0.5, W - 1, H - 1);
    if (FEncadree)
        DessinerArrondi(g, cadre, Px(10), CouleurCarte, CouleurSurvol);
    else
        DessinerArrondi(g, cadre, Px(8), CouleurCreux, CouleurSurvol);

    // Worked out once per painting and passed to TexteMontre, which would otherwise need the whole
    // calculation for each cell.
    const QList<int> largeurs = LargeursColonnes();
    int x = Px(12);
    for (qsizetype c = 0; c < FColonnes.size(); ++c) {
        if (largeurs[c] <= 0) continue;
        DessinerTexte(g, FColonnes[c].Titre, PoliceTexte, Px(11), 1, CouleurTexte3,
                      QRectF(x, 0, largeurs[c] - Px(Retrait(FColonnes[c])), hE), FColonnes[c].Alignement, 1);
        x += largeurs[c];
    }
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(CouleurSurvol, 1));
    g.drawLine(Px(8), hE - 1, W - Px(8), hE - 1);
    g.restore();

    if (FRangees.isEmpty()) {
        // The message of an empty list wraps when the list is narrow.
        const QRectF ligne(Px(14), hE + Px(8), W - Px(28), Px(24));
        // The message wraps only if it exceeds one line and its wrapped height fits under the
        // header; otherwise it stays on a single line.
        const float h = HauteurTexte(FTexteVide, Px(12), 0, static_cast<float>(ligne.width()));
        if (h > ligne.height() && h <= H - hE - Px(12))
            DessinerTexteAvecRetour(g, FTexteVide, Px(12), 0, CouleurTexte3,
                                    QRectF(ligne.left(), ligne.top() + Px(4), ligne.width(), h + 4));
        else
            DessinerTexte(g, FTexteVide, PoliceTexte, Px(12), 0, CouleurTexte3, ligne, 0, 1);
    }

    // An empty list gives -1 here, so the loop below does not run.
    const int derniere = std::min(FPremiere + Visibles() - 1, Nombre() - 1);
    for (int i = FPremiere, y = hE; i <= derniere; ++i, y += hR) {
        const TkRangee& rangee = FRangees[i];
        if (i == FCourante) {
            const QRectF surligne(Px(5), y + Px(1), W - Px(26), hR - Px(2));
            if (hasFocus())
                DessinerArrondi(g, surligne, Px(5), MelangerCouleurs(CouleurCarte, CouleurAccent, 0.16), CouleurAccent);
            else
                DessinerArrondi(g, surligne, Px(5), MelangerCouleurs(CouleurCarte, CouleurSurvol, 0.7), QColor());
        }
        const QColor couleurRangee = rangee.Discrete ? CouleurTexte3 : CouleurTexte;
        x = Px(12);
        for (qsizetype c = 0; c < FColonnes.size(); ++c) {
            if (largeurs[c] <= 0) continue;
            // A row may list fewer colours than there are columns: value() then returns an invalid
            // colour and the row's own colour applies.
            const QColor propre = rangee.Couleurs.value(c);
            if (c < rangee.Cellules.size())
                DessinerTexte(g, TexteMontre(rangee, c, largeurs), PoliceTexte, Px(12), 0, propre.isValid() ? propre : couleurRangee,
                              QRectF(x, y, largeurs[c] - Px(Retrait(FColonnes[c])), hR), FColonnes[c].Alignement, 1);
            x += largeurs[c];
        }
    }

    PreparerAscenseur();
    FAscenseur->Dessiner(g);
}

QString TkListe::IndiceEn(const QPoint& APoint) const {
    const int i = RangeeEn(APoint.y()), c = ColonneEn(APoint.x());
    return i >= 0 && c >= 0 ? FRangees[i].Indices.value(c) : QString();
}

// The timer may fire after the list was hidden or while the last recorded position lies outside
// it, so both are checked again.
void TkListe::MontrerIndice() {
    // The display gives the tip's event only to the active window's widgets.
    if (!isVisible() || !rect().contains(FPointeur)) return;
    if (const QString indice = IndiceEn(FPointeur); !indice.isEmpty()) QToolTip::showText(mapToGlobal(FPointeur), indice, this);
}

void TkListe::leaveEvent(QEvent* AEvenement) {
    FAttenteIndice->stop();
    QWidget::leaveEvent(AEvenement);
}

bool TkListe::event(QEvent* AEvenement) {
    // Other events must reach QWidget::event, which dispatches them to the handlers of this class.
    if (AEvenement->type() != QEvent::ToolTip) return QWidget::event(AEvenement);
    // The tip of the cell under the pointer, when its row gives one.
    const QString indice = IndiceEn(static_cast<QHelpEvent*>(AEvenement)->pos());
    if (indice.isEmpty()) {
        // Another cell's tip goes; the list's own tip, if it has one, shows.
        QToolTip::hideText();
        return QWidget::event(AEvenement);
    }
    QToolTip::showText(static_cast<QHelpEvent*>(AEvenement)->globalPos(), indice, this);
    return true;
}

void TkListe::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    // A taller list shows more rows, so its first row may have to move back: with 20 rows, going
    // from 8 to 10 shown lowers the limit from 12 to 10.
    BornerPremiere();
}

void TkListe::mousePressEvent(QMouseEvent* AEvenement) {
    const QPoint p = AEvenement->position().toPoint();
    FDernierY = p.y();
    if (isEnabled() && (focusPolicy() & Qt::ClickFocus)) setFocus(Qt::MouseFocusReason);
    if (AEvenement->button() != Qt::LeftButton) return;
    PreparerAscenseur();
    int position = FPremiere;
    // The bar is asked first: a press it takes scrolls and must not also choose the row at that
    // height.
    if (FAscenseur->Appuyer(p.x(), p.y(), position)) {
        FPremiere = position;
        BornerPremiere();
        update();
        return;
    }
    const int i = RangeeEn(p.y());
    if (i < 0 || i == FCourante) return;
    // No scrolling is needed, as RangeeEn returns only rows in view. The callback comes after the
    // change so that it reads the new row.
    FCourante = i;
    update();
    if (OnChoix) Garder([this] { OnChoix(this); });
}

void TkListe::mouseMoveEvent(QMouseEvent* AEvenement) {
    const QPoint p = AEvenement->position().toPoint();
    FPointeur = p;
    // Starting a running timer restarts it, so the tip waits until the pointer rests; moves with a
    // button held do not start it.
    if (AEvenement->buttons() == Qt::NoButton) FAttenteIndice->start();
    PreparerAscenseur();
    if (FAscenseur->Saisi()) {
        int position = FPremiere;
        if (FAscenseur->Glisser(p.y(), position) && position != FPremiere) {
            FPremiere = position;
            BornerPremiere();
            update();
        }
    } else if (FAscenseur->Survoler(p.x(), p.y())) {
        update();
    }
}

void TkListe::mouseReleaseEvent(QMouseEvent*) {
    if (!FAscenseur->Saisi()) return;
    FAscenseur->Relacher();
    update();
}

void TkListe::mouseDoubleClickEvent(QMouseEvent* AEvenement) {
    // Qt sends press, release, double click, release: the double click opens
    // the row its own press has made current, once.
    FDernierY = AEvenement->position().toPoint().y();
    if (AEvenement->button() != Qt::LeftButton) return;
    if (RangeeEn(FDernierY) >= 0 && OnOuvrir) Garder([this] { OnOuvrir(this); });
}

void TkListe::wheelEvent(QWheelEvent* AEvenement) {
    // With nothing to scroll, the event is ignored so that a parent may use it. Otherwise it is
    // accepted even at either end, which keeps the parent still.
    if (Nombre() <= Visibles()) {
        AEvenement->ignore();
        return;
    }
    // One notch of 120 moves 3 rows; a positive delta goes toward the top.
    FPremiere -= static_cast<int>(std::lround(AEvenement->angleDelta().y() / 120.0 * 3));
    BornerPremiere();
    update();
    AEvenement->accept();
}

void TkListe::keyPressEvent(QKeyEvent* AEvenement) {
    // A page keeps one row of overlap: with 8 rows shown, Page Down takes row 3 to row 10.
    const int pas = std::max(Visibles() - 1, 1);
    const int base = std::max(FCourante, FPremiere);
    switch (AEvenement->key()) {
        case Qt::Key_Home: RendreCourante(0); break;
        case Qt::Key_End: RendreCourante(Nombre() - 1); break;
        case Qt::Key_Up: RendreCourante(FCourante >= 0 ? FCourante - 1 : FPremiere); break;
        case Qt::Key_Down: RendreCourante(FCourante >= 0 ? FCourante + 1 : 0); break;
        case Qt::Key_PageUp: RendreCourante(base - pas); break;
        case Qt::Key_PageDown: RendreCourante(base + pas); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (FCourante >= 0 && OnOuvrir) Garder([this] { OnOuvrir(this); });
            break;
        // Returning here skips the accept below, so keys the list does not use can still reach its
        // parent.
        default: QWidget::keyPressEvent(AEvenement); return;
    }
    AEvenement->accept();
}

void TkListe::focusInEvent(QFocusEvent* AEvenement) {
    // The current row is painted differently with and without the focus, so both focus handlers
    // repaint.
    update();
    QWidget::focusInEvent(AEvenement);
}

void TkListe::focusOutEvent(QFocusEvent* AEvenement) {
    update();
    QWidget::focusOutEvent(AEvenement);
}
