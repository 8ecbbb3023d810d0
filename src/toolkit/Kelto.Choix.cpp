/*
 * A drop-down choice box: it paints the chosen row, opens a menu of all rows and moves through
 * them with the arrow keys. The rows live in parallel lists sharing one index, and FIndex is the
 * chosen row or -1 for none. SetIndex and SetCode change the choice silently, while menu clicks
 * and arrow keys go through Choisir, which tells OnChange. The menu is refilled from the lists at
 * each opening, so it follows the current rows.
 */
#include "Kelto.Choix.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "Kelto.Formulaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"

namespace {
constexpr char16_t GlypheChevron = 0xE70D;

// Codes are compared with the letters a to z folded, every other character exactly.
bool MemeCode(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    // So "FR" equals "fr", but "É" and "é" stay different.
    auto replier = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < A.size(); ++i)
        if (replier(A[i].unicode()) != replier(B[i].unicode())) return false;
    return true;
}
}  // namespace

TkChoix::TkChoix(QWidget* AOwner) : QWidget(AOwner) {
    // Qt then no longer clears the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    resize(160, 32);
}

TkChoix::~TkChoix() = default;

void TkChoix::Vider() {
    FCodes.clear();
    FTextes.clear();
    FEtiquettes.clear();
    FGras.clear();
    FTitres.clear();
    FIndex = -1;
    update();
}

// Every list gets one entry per row; a list left out would shift the later rows against each
// other. AEtiquette becomes a badge when its second character is a bar, as paintEvent reads it.
void TkChoix::Ajouter(const QString& ACode, const QString& ATexte, const QString& AEtiquette, bool AGras) {
    FCodes << ACode;
    FTextes << ATexte;
    FEtiquettes << AEtiquette;
    FGras << AGras;
    FTitres << false;
    update();
}

// A heading takes an index like a choice, with an empty code. FTitres is what keeps SetCode,
// Choisir and the arrow keys from landing on it.
void TkChoix::AjouterTitre(const QString& ATexte) {
    FCodes << QString();
    FTextes << ATexte;
    FEtiquettes << QString();
    FGras << false;
    FTitres << true;
}

// The forced text changes only what is displayed; Code still answers for FIndex.
QString TkChoix::Texte() const {
    if (!FTexteForce.isEmpty()) return FTexteForce;
    return FIndex >= 0 ? FTextes[FIndex] : QString();
}

void TkChoix::SetIndex(int AValeur) {
    // Any index out of range means no choice: with 3 rows, 3 and -5 both become -1.
    if (AValeur < -1 || AValeur >= Nombre()) AValeur = -1;
    if (AValeur == FIndex) return;
    FIndex = AValeur;
    update();
}

QString TkChoix::Code() const { return FIndex >= 0 ? FCodes[FIndex] : QString(); }

void TkChoix::SetCode(const QString& AValeur) {
    // The first matching row wins when codes repeat. Headings are skipped, or an empty AValeur
    // would match their empty code. An unknown code clears the choice.
    for (int i = 0; i < Nombre(); ++i)
        if (!FTitres[i] && MemeCode(FCodes[i], AValeur)) {
            SetIndex(i);
            return;
        }
    SetIndex(-1);
}

void TkChoix::SetTexteForce(const QString& AValeur) {
    if (AValeur == FTexteForce) return;
    FTexteForce = AValeur;
    update();
}

void TkChoix::SetLectureSeule(bool AValeur) {
    if (AValeur == FLectureSeule) return;
    FLectureSeule = AValeur;
    setCursor(AValeur ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Qt gives the focus to a clicked control before it sees the press: a
    // read-only choice is reached by Tab only.
    setFocusPolicy(AValeur ? Qt::TabFocus : Qt::StrongFocus);
    update();
}

// Stops the user's actions only: SetIndex and SetCode don't ask it, so the program can still
// change a read-only box.
bool TkChoix::Inerte() const { return FLectureSeule || !isEnabled(); }

// Choosing the current row again does nothing, so OnChange hears of real changes only.
void TkChoix::Choisir(int AIndex) {
    if (Inerte() || AIndex < 0 || AIndex >= Nombre() || AIndex == FIndex || FTitres[AIndex]) return;
    FIndex = AIndex;
    update();
    // Called last, so that the handler already reads the new Code and Texte.
    if (OnChange) Garder([this] { OnChange(this); });
}

void TkChoix::Ouvrir() {
    if (Inerte() || Nombre() == 0) return;
    // Created at the first opening, then kept and refilled.
    if (!FMenu) FMenu = new TkMenu(this);
    FMenu->Elements.clear();
    for (int i = 0; i < Nombre(); ++i) {
        TkElementMenu e;
        // Doubled, no ampersand of a row's text becomes an accelerator.
        e.Legende = QString(FTextes[i]).replace(QLatin1Char('&'), QStringLiteral("&&"));
        e.Tag = i;
        if (FTitres[i]) {
            e.Actif = false;
            e.Indice = QStringLiteral("t");
        } else {
            e.Coche = i == FIndex;
            e.Indice = FEtiquettes[i];
            e.ParDefaut = FGras[i];
            // The index is captured by value because the action runs after the loop has ended.
            e.Action = [this, i] { Choisir(i); };
        }
        FMenu->Elements << e;
    }
    HabillerMenu(FMenu);
    // Under the box; above it when the list would pass the bottom of the
    // window (or of the screen) and there is more room above.
    const int ecart = ArrondiPres(2 * EchelleDe(this));
    const QPoint dessous = mapToGlobal(QPoint(0, height() + ecart));
    const QPoint dessus = mapToGlobal(QPoint(0, -ecart - FMenu->height()));
    int bas = window()->geometry().bottom();
    if (const QScreen* ecran = screen()) bas = std::min(bas, ecran->availableGeometry().bottom());
    const int haut = window()->geometry().top();
    // The +1 counts the bottom row itself, as bottom() is the last row inside. With bas 999,
    // dessous.y() 900, a gap of 2, a box 32 high and haut 100, there are 100 rows below and 764
    // above: a menu 200 high opens above, at 664.
    const int placeDessous = bas - dessous.y() + 1, placeDessus = mapToGlobal(QPoint(0, -ecart)).y() - haut;
    const bool enHaut = FMenu->height() > placeDessous && placeDessus > placeDessous;
    FMenu->Montrer(enHaut ? dessus : dessous);
}

QColor TkChoix::CouleurCadre() const {
    // The order sets the priority: inert, then focus, then hover, then alert. Hover mixes the
    // accent into the alert colour, so the alert still shows under the mouse.
    if (Inerte()) return CouleurSurvol;
    if (hasFocus()) return CouleurAccent;
    if (FSurvol) return MelangerCouleurs(FAlerte ? CouleurAttention : CouleurBordure, CouleurAccent, 0.45);
    return FAlerte ? CouleurAttention : CouleurBordure;
}

void TkChoix::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const float s = EchelleDe(this);
    auto px = [s](int N) { return ArrondiPres(N * s); };
    QPainter g(this);
    g.setRenderHint(QPainter::TextAntialiasing);
    // Covers the corners that the rounded box leaves bare.
    g.fillRect(rect(), FSurCarte ? CouleurCarte : CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    const bool inerte = Inerte();
    const QColor face = inerte ? CouleurCarte : FSurCarte ? CouleurCreux : CouleurCarte;
    DessinerArrondi(g, QRectF(0.5, 0.5, W - 1, H - 1), px(8), face, CouleurCadre());

    QString texte = Texte();
    QColor couleur = inerte ? CouleurTexte2 : CouleurTexte;
    if (texte.isEmpty()) {
        // A read-only box is no place to fill: no hint.
        if (!FLectureSeule) texte = FIndice;
        couleur = CouleurTexte3;
    }
    // The right limit for the badge, short of the chevron, which starts at W - px(28).
    int r = W - px(40);
    bool badge = false;
    // The badge belongs to the chosen row, so a forced text hides it.
    if (FTexteForce.isEmpty() && FIndex >= 0) {
        const QString& etiquette = FEtiquettes[FIndex];
        // "a|Lu" gives the style "a" and the content "Lu"; "a|" or a label without the bar draws
        // no badge. The size is tested first so that etiquette[1] exists.
        const QString contenu = etiquette.size() >= 2 && etiquette[1] == QLatin1Char('|') ? etiquette.mid(2) : QString();
        if (!contenu.isEmpty()) {
            QColor fond, bord, encre;
            CouleursDeBadge(etiquette.left(1), fond, bord, encre);
            const QFont petite = PoliceEnPixels(PoliceTexte, px(11), 0);
            const int w = QFontMetrics(petite).horizontalAdvance(contenu) + px(18);
            const QRectF pilule(r - w, H / 2.0 - px(10), w, px(20));
            DessinerArrondi(g, pilule, px(10), fond, bord);
            DessinerTexte(g, contenu, PoliceTexte, px(11), 0, encre, pilule, 1, 1);
            // At scale 1 with W 160 and a content 30 wide, w is 48, the pill runs from 72 to 120
            // and r becomes 64. The text then goes from 12 to 64, leaving 8 before the pill.
            r -= w + px(8);
            badge = true;
        }
    }
    DessinerTexte(g, texte, PoliceTexte, px(13), 0, couleur, QRectF(px(12), 0, badge ? r - px(12) : W - px(40), H), 0, 1);
    if (!inerte) DessinerGlyphe(g, GlypheChevron, px(10), CouleurTexte3, QRectF(W - px(28), 0, px(18), H), 1, 1);
}

void TkChoix::enterEvent(QEnterEvent* AEvenement) {
    FSurvol = true;
    update();
    QWidget::enterEvent(AEvenement);
}

void TkChoix::leaveEvent(QEvent* AEvenement) {
    FSurvol = false;
    update();
    QWidget::leaveEvent(AEvenement);
}

void TkChoix::mousePressEvent(QMouseEvent* AEvenement) {
    // The base class ignores the press, which lets it go on to the parent.
    if (AEvenement->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(AEvenement);
        return;
    }
    // Ouvrir does its own test for an inert box, so only the focus needs one here.
    if (!FLectureSeule && isEnabled() && (focusPolicy() & Qt::ClickFocus)) setFocus(Qt::MouseFocusReason);
    Ouvrir();
}

void TkChoix::keyPressEvent(QKeyEvent* AEvenement) {
    switch (AEvenement->key()) {
        case Qt::Key_Up:
            // Nothing moves from the first row or from no choice. With headings at 0 and 2, Up
            // from 3 goes to 1. The break must follow Choisir, or the loop would go on choosing up
            // to the top.
            for (int i = FIndex - 1; FIndex > 0 && i >= 0; --i)
                if (!FTitres[i]) {
                    Choisir(i);
                    break;
                }
            break;
        case Qt::Key_Down:
            if (AEvenement->modifiers() & Qt::AltModifier) {
                Ouvrir();
                break;
            }
            // With no choice, FIndex + 1 is 0, so Down takes the first row that is not a heading.
            // It stops at the last row without wrapping.
            for (int i = FIndex + 1; i < Nombre(); ++i)
                if (!FTitres[i]) {
                    Choisir(i);
                    break;
                }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_F4: Ouvrir(); break;
        // Returns before accept, so that keys not handled here keep their usual effect.
        default: QWidget::keyPressEvent(AEvenement); return;
    }
    // Also reached when an arrow key finds no further row, so the parent doesn't act on it.
    AEvenement->accept();
}

void TkChoix::focusInEvent(QFocusEvent* AEvenement) {
    // The frame colour depends on the focus.
    update();
    QWidget::focusInEvent(AEvenement);
}

void TkChoix::focusOutEvent(QFocusEvent* AEvenement) {
    update();
    QWidget::focusOutEvent(AEvenement);
}

void TkChoix::changeEvent(QEvent* AEvenement) {
    // Inerte depends on isEnabled, so the face, text, frame and chevron all change.
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}
