// The painted popup menus: the items' captions, shortcuts and badges, the
// painter that measures and draws them in the current theme, and the menu
// window with its columns, sub-menus, keys and mouse.
#include "Kelto.Controles.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"

namespace {
constexpr char16_t GlypheSousMenu = 0xE76C;

// One painter serves every menu; PeintreMenu makes it when first asked.
std::unique_ptr<TkPeintreMenu> Peintre;
}  // namespace

// ---- Menus ---------------------------------------------------------------

TkElementMenu TkElementMenu::Trait() {
    TkElementMenu e;
    e.Legende = QStringLiteral("-");
    e.Separateur = true;
    return e;
}

// Ampersands are removed before the split: "&Copier", a tab and "Ctrl+C" give "Copier" and
// "Ctrl+C". A doubled one stands for the character itself, so "R&&D" gives "R&D"; a single one at
// the very end is dropped.
void LibelleEtRaccourci(const TkElementMenu& AItem, QString& ALibelle, QString& ARaccourci) {
    QString sans;
    const QString& l = AItem.Legende;
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (l[i] == QLatin1Char('&')) {
            if (i + 1 < l.size() && l[i + 1] == QLatin1Char('&')) {
                sans += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        sans += l[i];
    }
    // The first tab divides the two; without one the whole text is the caption and the shortcut is
    // empty.
    const qsizetype tab = sans.indexOf(QLatin1Char('\t'));
    ALibelle = tab < 0 ? sans : sans.left(tab);
    ARaccourci = tab < 0 ? QString() : sans.mid(tab + 1);
}

// A badge is one character, a bar and at least one more character: "v|Neuf" gives the kind "v" and
// the text "Neuf". Anything else, such as "v|" or "||x", gives two empty strings, so callers test
// the returned text.
QString BadgeDuMenu(const TkElementMenu& AItem, QString& ASorte) {
    const QString& h = AItem.Indice;
    if (h.size() > 2 && h[1] == QLatin1Char('|') && h[0] != QLatin1Char('|')) {
        ASorte = h.left(1);
        return h.mid(2);
    }
    ASorte.clear();
    return QString();
}

// Both conditions count: an active row with the same Indice is an ordinary one. A lone "t" is too
// short to be read as a badge.
bool EstTitreDeSection(const TkElementMenu& AItem) { return !AItem.Actif && AItem.Indice == QLatin1String("t"); }

void CouleursDeBadge(const QString& ASorte, QColor& AFond, QColor& ABord, QColor& ATexte) {
    if (ASorte == QLatin1String("v")) {
        AFond = MelangerCouleurs(CouleurCarte, CouleurSucces, 0.14);
        ABord = MelangerCouleurs(CouleurSurvol, CouleurSucces, 0.55);
        ATexte = CouleurSucces;
    } else {
        // Every kind other than "v" gets the warning colours, an unknown letter included.
        AFond = MelangerCouleurs(CouleurCarte, CouleurAttention, 0.1);
        ABord = MelangerCouleurs(CouleurSurvol, CouleurAttention, 0.5);
        ATexte = MelangerCouleurs(CouleurAttention, CouleurTexte, 0.3);
    }
}

// Turns a size for 96 pixels per inch into the main window's: 28 becomes 42 at 144. Menus follow
// that window's scale even when shown on another screen.
int TkPeintreMenu::Px(int N) const { return MulDiv(N, PpiDe(FenetrePrincipale()), 96); }

// The sizes set aside here must agree with the offsets used in Dessiner; changing one without the
// other makes texts overlap or leaves gaps.
void TkPeintreMenu::Mesurer(const TkElementMenu& AItem, int& ALargeur, int& AHauteur) const {
    if (AItem.EstSeparateur()) {
        AHauteur = Px(9);
        ALargeur = Px(80);
        return;
    }
    const bool titre = EstTitreDeSection(AItem);
    const QFont police = PoliceEnPixels(PoliceTexte, Px(titre ? 11 : 12), AItem.ParDefaut ? 1 : 0);
    AHauteur = Px(titre ? 24 : 28);
    QString libelle, raccourci, sorte;
    LibelleEtRaccourci(AItem, libelle, raccourci);
    const QFontMetrics m(police);
    // Of the 72, 32 lie before the caption, where the check dot goes, and 40 after it, where the
    // sub-menu arrow fits. At 96 pixels per inch a caption of 60 with a shortcut of 40 needs 60 +
    // 72 + 40 + 32 = 204.
    ALargeur = m.horizontalAdvance(libelle) + Px(72);
    if (!raccourci.isEmpty()) ALargeur += m.horizontalAdvance(raccourci) + Px(32);
    const QString badge = BadgeDuMenu(AItem, sorte);
    // The 40 cover the 18 of padding inside the pill, its 12 of right margin and a gap of 10.
    if (!badge.isEmpty())
        ALargeur += QFontMetrics(PoliceEnPixels(PoliceTexte, Px(11), 0)).horizontalAdvance(badge) + Px(40);
}

void TkPeintreMenu::Dessiner(QPainter& ACanvas, const TkElementMenu& AItem, const QRect& ARect, bool ASelectionne) const {
    const int gauche = ARect.left(), droite = ARect.left() + ARect.width();
    const int m = (ARect.top() + ARect.top() + ARect.height()) / 2;
    const bool separateur = AItem.EstSeparateur();
    // An inactive row keeps the plain background even when it is the selected one.
    ACanvas.fillRect(ARect, ASelectionne && AItem.Actif && !separateur ? CouleurSurvol : CouleurCarte);
    if (separateur) {
        ACanvas.setPen(QPen(CouleurBordure, 1));
        ACanvas.drawLine(gauche + Px(12), m, droite - Px(12) - 1, m);
        return;
    }
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing);
    if (AItem.Coche) {
        ACanvas.setPen(CouleurAccent);
        ACanvas.setBrush(CouleurAccent);
        const int r = Px(4);
        ACanvas.drawEllipse(QPointF(gauche + Px(16), m + 0.5), r, r);
    }
    QString libelle, raccourci, sorte;
    LibelleEtRaccourci(AItem, libelle, raccourci);
    // Centres a line of text on the row's middle whatever its font: drawText expects the baseline,
    // so the ascent is added to the top of the line.
    auto texteCentre = [&](const QFont& APolice, const QColor& ACouleur, int AX, const QString& ATexte) {
        const QFontMetrics mesures(APolice);
        ACanvas.setFont(APolice);
        ACanvas.setPen(ACouleur);
        ACanvas.drawText(QPoint(AX, m - mesures.height() / 2 + mesures.ascent()), ATexte);
        return mesures.horizontalAdvance(ATexte);
    };
    // A title shows its caption alone, with no shortcut, badge or arrow; the painter's state must
    // be restored before this early return too.
    if (EstTitreDeSection(AItem)) {
        texteCentre(PoliceEnPixels(PoliceTexte, Px(11), AItem.ParDefaut ? 1 : 0), CouleurTexte3, gauche + Px(32), libelle);
        ACanvas.restore();
        return;
    }
    const QFont police = PoliceEnPixels(PoliceTexte, Px(12), AItem.ParDefaut ? 1 : 0);
    texteCentre(police, AItem.Actif ? CouleurTexte : CouleurTexte3, gauche + Px(32), libelle);
    const QFont reguliere = PoliceEnPixels(PoliceTexte, Px(12), 0);
    if (!raccourci.isEmpty())
        texteCentre(reguliere, CouleurTexte3, droite - Px(16) - QFontMetrics(reguliere).horizontalAdvance(raccourci),
                    raccourci);
    const QString badge = BadgeDuMenu(AItem, sorte);
    if (!badge.isEmpty()) {
        QColor fond, bord, texte;
        CouleursDeBadge(sorte, fond, bord, texte);
        const QFont petite = PoliceEnPixels(PoliceTexte, Px(11), 0);
        const int largeur = QFontMetrics(petite).horizontalAdvance(badge) + Px(18);
        const int hauteur = Px(20);
        // The pill is placed from the right edge, so badges of different lengths line up on that
        // side.
        const QRect pilule(droite - Px(12) - largeur, m - hauteur / 2, largeur, hauteur);
        DessinerArrondi(ACanvas, pilule, Px(10), fond, bord);
        texteCentre(petite, texte, pilule.left() + Px(9), badge);
    }
    if (!AItem.SousMenu.isEmpty())
        DessinerGlyphe(ACanvas, GlypheSousMenu, Px(10), AItem.Actif ? CouleurTexte2 : CouleurTexte3,
                       QRectF(droite - Px(24), ARect.top(), Px(16), ARect.height()), 1, 1);
    ACanvas.restore();
}

const TkPeintreMenu& PeintreMenu() {
    if (!Peintre) Peintre = std::make_unique<TkPeintreMenu>();
    return *Peintre;
}

void HabillerMenu(TkMenu* AMenu) {
    // Laying the rows out again is all it takes: the colours are read from the theme at each
    // painting.
    if (AMenu) AMenu->Disposer();
}

// Nothing to do on a change of theme, as neither the painter nor the menus keep a colour between
// two paintings.
void AccorderMenusAuTheme() {}

TkMenu::TkMenu(QWidget* AParent)
    : QWidget(AParent ? AParent : FenetrePrincipale(), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    // Without tracking, Qt reports moves only while a button is held, and the highlight would not
    // follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TkMenu::~TkMenu() = default;

// The bounds are tested first, so callers may pass the -1 that ElementA and FSelection use for no
// row.
bool TkMenu::Selectionnable(int AIndex) const {
    if (AIndex < 0 || AIndex >= Elements.size()) return false;
    const TkElementMenu& e = Elements[AIndex];
    return e.Actif && !e.EstSeparateur() && !EstTitreDeSection(e);
}

// Must run again whenever Elements changes: the painting and the mouse rely on FRects, which holds
// one rectangle per element in the same order. Montrer does it through HabillerMenu.
void TkMenu::Disposer() {
    const TkPeintreMenu& peintre = PeintreMenu();
    const int bord = 1, marge = peintre.Px(4), ecart = peintre.Px(9);
    FRects.clear();
    FColonnes.clear();
    FBarres.clear();
    int x = bord, hauteurMax = 0;
    // Each turn lays out one column. If ElementsParColonne were 20, 45 rows would give columns of
    // 20, 20 and 5.
    for (qsizetype debut = 0; debut < Elements.size(); debut += ElementsParColonne) {
        const qsizetype fin = std::min<qsizetype>(debut + ElementsParColonne, Elements.size());
        int largeur = 0, y = bord + marge;
        QList<int> hauteurs;
        // The column is measured in full before any row is placed, because all its rows take the
        // width of the widest.
        for (qsizetype i = debut; i < fin; ++i) {
            int l = 0, h = 0;
            peintre.Mesurer(Elements[i], l, h);
            largeur = std::max(largeur, l);
            hauteurs << h;
        }
        // Every column but the first is preceded by a gap with a dividing line in its middle.
        if (debut > 0) {
            FBarres << x + ecart / 2;
            x += ecart;
        }
        for (qsizetype i = debut; i < fin; ++i) {
            const int h = hauteurs[i - debut];
            FRects << QRect(x, y, largeur, h);
            FColonnes << static_cast<int>(debut / ElementsParColonne);
            y += h;
        }
        hauteurMax = std::max(hauteurMax, y - bord - marge);
        x += largeur;
    }
    // The height follows the tallest column. A menu without rows still gets a small, valid size.
    resize(std::max(x + bord, peintre.Px(80) + 2 * bord), hauteurMax + 2 * (bord + marge));
}

QRect TkMenu::RectDe(int AIndex) const { return AIndex >= 0 && AIndex < FRects.size() ? FRects[AIndex] : QRect(); }
int TkMenu::ColonneDe(int AIndex) const { return AIndex >= 0 && AIndex < FColonnes.size() ? FColonnes[AIndex] : -1; }

TkMenu* TkMenu::Racine() {
    TkMenu* m = this;
    while (m->FParent) m = m->FParent;
    return m;
}

void TkMenu::Montrer(const QPoint& APoint, bool AAligneADroite) {
    // The layout comes first: the alignment and the limits below need the final width and height.
    HabillerMenu(this);
    FSelection = -1;
    QPoint p = APoint;
    if (AAligneADroite) p.rx() -= width();
    // No screen is found for a point outside them all; the primary one is used instead.
    QScreen* ecran = QGuiApplication::screenAt(APoint);
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    if (ecran) {
        const QRect dispo = ecran->availableGeometry();
        // Limiting to the far edge first and the near edge last keeps the top left corner visible
        // when the menu is larger than the screen. On a screen from 0 to 1920, a menu 200 wide
        // asked for at 1800 moves to 1720.
        p.setX(std::max(dispo.left(), std::min(p.x(), dispo.left() + dispo.width() - width())));
        p.setY(std::max(dispo.top(), std::min(p.y(), dispo.top() + dispo.height() - height())));
    }
    move(p);
    show();
    // The control that had the focus sees a popup taking it, not a move elsewhere.
    setFocus(Qt::PopupFocusReason);
}

void TkMenu::Fermer() {
    FermerSousMenu();
    hide();
}

void TkMenu::hideEvent(QHideEvent* AEvenement) {
    // Qt may hide a popup by itself, without going through Fermer; the sub-menu has to go then
    // too.
    FermerSousMenu();
    QWidget::hideEvent(AEvenement);
}

void TkMenu::FermerSousMenu() {
    if (FSousMenu) {
        // Hiding the sub-menu triggers its own hideEvent, which closes the next level down, and so
        // on to the deepest one.
        FSousMenu->hide();
        // Deletion is put off because this may be called from inside the sub-menu's own event
        // handler, as when Escape is pressed in it.
        FSousMenu->deleteLater();
    }
    FSousMenu = nullptr;
    FIndexSousMenu = -1;
}

void TkMenu::OuvrirSousMenu(int AIndex, bool AClavier) {
    if (!Selectionnable(AIndex) || Elements[AIndex].SousMenu.isEmpty()) return;
    // The row's sub-menu is already open: it is kept as it is, and the keyboard only enters it if
    // nothing is selected there.
    if (FSousMenu && FIndexSousMenu == AIndex) {
        if (AClavier && FSousMenu->FSelection < 0) FSousMenu->Deplacer(1);
        return;
    }
    FermerSousMenu();
    auto* sous = new TkMenu(this);
    sous->Elements = Elements[AIndex].SousMenu;
    sous->FParent = this;
    HabillerMenu(sous);
    const QRect r = RectDe(AIndex);
    // Takes off the border and margin that Disposer puts above the first row, so that the
    // sub-menu's first row is level with the row that opened it.
    const int haut = r.top() - 1 - PeintreMenu().Px(4);
    QPoint p = mapToGlobal(QPoint(r.left() + r.width(), haut));
    bool aDroite = false;
    if (QScreen* ecran = QGuiApplication::screenAt(p)) {
        const QRect dispo = ecran->availableGeometry();
        // With no room on the right, the sub-menu opens from the row's left side, and Montrer then
        // subtracts its width.
        if (p.x() + sous->width() > dispo.left() + dispo.width()) {
            p = mapToGlobal(QPoint(r.left(), haut));
            aDroite = true;
        }
    }
    FSousMenu = sous;
    FIndexSousMenu = AIndex;
    sous->Montrer(p, aDroite);
    // Opened by key, the sub-menu starts on its first row that can be chosen; opened by the mouse,
    // it starts with none.
    if (AClavier) sous->Deplacer(1);
}

// Moves to the next row that can be chosen, past lines, titles and inactive rows, and wraps at the
// ends. At most n steps are tried, so a menu with nothing to choose leaves the selection
// unchanged.
void TkMenu::Deplacer(int ASens) {
    const int n = static_cast<int>(Elements.size());
    if (n == 0) return;
    int i = FSelection;
    for (int pas = 0; pas < n; ++pas) {
        // With no selection, the search starts at the first or the last row according to the
        // direction. Adding n keeps the remainder positive: from row 0 of 5 going up, -1 becomes
        // 4.
        i = i < 0 ? (ASens > 0 ? 0 : n - 1) : ((i + ASens) % n + n) % n;
        if (Selectionnable(i)) {
            FSelection = i;
            update();
            return;
        }
    }
}

void TkMenu::Choisir(int AIndex) {
    if (!Selectionnable(AIndex)) return;
    // A row with a sub-menu opens it, and its own Action is not run.
    if (!Elements[AIndex].SousMenu.isEmpty()) {
        OuvrirSousMenu(AIndex, true);
        return;
    }
    // Closed first: the action may open a window or free this menu.
    const std::function<void()> action = Elements[AIndex].Action;
    // The action was copied out beforehand because closing from the root hides the whole chain and
    // schedules the sub-menus, with their elements, for deletion.
    Racine()->Fermer();
    Garder(action);
}

int TkMenu::ElementA(const QPoint& APoint) const {
    for (qsizetype i = 0; i < FRects.size(); ++i)
        if (FRects[i].contains(APoint)) return static_cast<int>(i);
    // The margins and the gaps between columns belong to no row.
    return -1;
}

void TkMenu::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), CouleurCarte);
    const TkPeintreMenu& peintre = PeintreMenu();
    // Both bounds are tested, as Elements may have changed since the last layout.
    for (qsizetype i = 0; i < FRects.size() && i < Elements.size(); ++i)
        peintre.Dessiner(g, Elements[i], FRects[i], i == FSelection);
    g.setPen(QPen(CouleurBordure, 1));
    const int marge = peintre.Px(4);
    for (int x : FBarres) g.drawLine(x, 1 + marge, x, height() - 2 - marge);
    g.setBrush(Qt::NoBrush);
    // The frame is drawn last, over the rows. A one-pixel pen draws on the far edges, hence the
    // rectangle reduced by one.
    g.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TkMenu::keyPressEvent(QKeyEvent* AEvenement) {
    switch (AEvenement->key()) {
        case Qt::Key_Down: Deplacer(1); break;
        case Qt::Key_Up: Deplacer(-1); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: Choisir(FSelection); break;
        case Qt::Key_Escape:
            // Escape goes back one level, and only at the root does it close the menu altogether.
            if (FParent)
                FParent->FermerSousMenu();
            else
                Fermer();
            break;
        // Does nothing on a row without a sub-menu, or when no row is selected.
        case Qt::Key_Right: OuvrirSousMenu(FSelection, true); break;
        case Qt::Key_Left:
            if (FParent) FParent->FermerSousMenu();
            break;
        default: AEvenement->ignore(); return;
    }
    AEvenement->accept();
}

void TkMenu::mouseMoveEvent(QMouseEvent* AEvenement) {
    const QPoint p = AEvenement->position().toPoint();
    if (!rect().contains(p)) {
        // The mouse belongs to the open sub-menu; moves back over the menu
        // that opened it go to that menu.
        if (FParent) {
            const QPoint q = FParent->mapFromGlobal(AEvenement->globalPosition().toPoint());
            if (FParent->rect().contains(q)) {
                // The position is rewritten in the parent's coordinates. The parent runs the same
                // method, so a move can climb several levels until a menu contains it.
                QMouseEvent relais(QEvent::MouseMove, q, AEvenement->globalPosition(), AEvenement->button(),
                                   AEvenement->buttons(), AEvenement->modifiers());
                FParent->mouseMoveEvent(&relais);
            }
        }
        return;
    }
    const int i = ElementA(p);
    // An inactive row may become the selection here, unlike with the keys; Dessiner does not
    // highlight it and Choisir refuses it.
    const int choisi = i >= 0 && !Elements[i].EstSeparateur() ? i : -1;
    // Moving within the same row changes nothing, which keeps its sub-menu open.
    if (choisi == FSelection) return;
    FSelection = choisi;
    update();
    if (choisi >= 0 && !Elements[choisi].SousMenu.isEmpty())
        OuvrirSousMenu(choisi, false);
    else
        FermerSousMenu();
}

void TkMenu::mousePressEvent(QMouseEvent* AEvenement) {
    const QPoint global = AEvenement->globalPosition().toPoint();
    // The deepest open menu receives the mouse, so a press counts as outside only if no menu from
    // this one up to the root contains it. A press inside does nothing yet: the choice is made at
    // the release.
    for (TkMenu* m = this; m; m = m->FParent)
        if (m->rect().contains(m->mapFromGlobal(global))) return;
    Racine()->Fermer();
}

void TkMenu::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const QPoint p = AEvenement->position().toPoint();
    if (rect().contains(p)) {
        const int i = ElementA(p);
        // A release on a title, a line or an inactive row leaves the menu open.
        if (Selectionnable(i)) Choisir(i);
        return;
    }
    if (FParent) {
        const QPoint q = FParent->mapFromGlobal(AEvenement->globalPosition().toPoint());
        if (FParent->rect().contains(q)) {
            QMouseEvent relais(QEvent::MouseButtonRelease, q, AEvenement->globalPosition(), AEvenement->button(),
                               AEvenement->buttons(), AEvenement->modifiers());
            // The parent handles the release as its own, so a row of the menu underneath can be
            // chosen while its sub-menu is open.
            FParent->mouseReleaseEvent(&relais);
        }
    }
}

void TkMenu::leaveEvent(QEvent* AEvenement) {
    // While a sub-menu is open, the row that opened it stays highlighted even though the mouse has
    // left this menu.
    if (!FSousMenu && FSelection >= 0) {
        FSelection = -1;
        update();
    }
    QWidget::leaveEvent(AEvenement);
}
