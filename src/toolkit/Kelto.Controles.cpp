#include "Kelto.Controles.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTransform>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "Hote.BarreDeTitre.h"
#include "Hote.Horloge.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
const QString PoliceMenus = QStringLiteral("Segoe UI");
constexpr char16_t GlypheSousMenu = 0xE76C;

bool EstPoliceDesGlyphes(const QString& APolice) {
    return FamilleReelle(APolice).compare(PoliceGlyphes(), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TkPeintreMenu> Peintre;
}  // namespace

// ---- Menus ---------------------------------------------------------------

TkElementMenu TkElementMenu::Trait() {
    TkElementMenu e;
    e.Legende = QStringLiteral("-");
    e.Separateur = true;
    return e;
}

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
    const qsizetype tab = sans.indexOf(QLatin1Char('\t'));
    ALibelle = tab < 0 ? sans : sans.left(tab);
    ARaccourci = tab < 0 ? QString() : sans.mid(tab + 1);
}

QString BadgeDuMenu(const TkElementMenu& AItem, QString& ASorte) {
    const QString& h = AItem.Indice;
    if (h.size() > 2 && h[1] == QLatin1Char('|') && h[0] != QLatin1Char('|')) {
        ASorte = h.left(1);
        return h.mid(2);
    }
    ASorte.clear();
    return QString();
}

bool EstTitreDeSection(const TkElementMenu& AItem) { return !AItem.Actif && AItem.Indice == QLatin1String("t"); }

void CouleursDeBadge(const QString& ASorte, QColor& AFond, QColor& ABord, QColor& ATexte) {
    if (ASorte == QLatin1String("v")) {
        AFond = MelangerCouleurs(CouleurCarte, CouleurSucces, 0.14);
        ABord = MelangerCouleurs(CouleurSurvol, CouleurSucces, 0.55);
        ATexte = CouleurSucces;
    } else {
        AFond = MelangerCouleurs(CouleurCarte, CouleurAttention, 0.1);
        ABord = MelangerCouleurs(CouleurSurvol, CouleurAttention, 0.5);
        ATexte = MelangerCouleurs(CouleurAttention, CouleurTexte, 0.3);
    }
}

int TkPeintreMenu::Px(int N) const { return MulDiv(N, PpiDe(FenetrePrincipale()), 96); }

void TkPeintreMenu::Mesurer(const TkElementMenu& AItem, int& ALargeur, int& AHauteur) const {
    if (AItem.EstSeparateur()) {
        AHauteur = Px(9);
        ALargeur = Px(80);
        return;
    }
    const bool titre = EstTitreDeSection(AItem);
    const QFont police = PoliceEnPixels(PoliceMenus, Px(titre ? 11 : 12), AItem.ParDefaut ? 1 : 0);
    AHauteur = Px(titre ? 24 : 28);
    QString libelle, raccourci, sorte;
    LibelleEtRaccourci(AItem, libelle, raccourci);
    const QFontMetrics m(police);
    ALargeur = m.horizontalAdvance(libelle) + Px(72);
    if (!raccourci.isEmpty()) ALargeur += m.horizontalAdvance(raccourci) + Px(32);
    const QString badge = BadgeDuMenu(AItem, sorte);
    if (!badge.isEmpty())
        ALargeur += QFontMetrics(PoliceEnPixels(PoliceMenus, Px(11), 0)).horizontalAdvance(badge) + Px(40);
}

void TkPeintreMenu::Dessiner(QPainter& ACanvas, const TkElementMenu& AItem, const QRect& ARect, bool ASelectionne) const {
    const int gauche = ARect.left(), droite = ARect.left() + ARect.width();
    const int m = (ARect.top() + ARect.top() + ARect.height()) / 2;
    const bool separateur = AItem.EstSeparateur();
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
    auto texteCentre = [&](const QFont& APolice, const QColor& ACouleur, int AX, const QString& ATexte) {
        const QFontMetrics mesures(APolice);
        ACanvas.setFont(APolice);
        ACanvas.setPen(ACouleur);
        ACanvas.drawText(QPoint(AX, m - mesures.height() / 2 + mesures.ascent()), ATexte);
        return mesures.horizontalAdvance(ATexte);
    };
    if (EstTitreDeSection(AItem)) {
        texteCentre(PoliceEnPixels(PoliceMenus, Px(11), AItem.ParDefaut ? 1 : 0), CouleurTexte3, gauche + Px(32), libelle);
        ACanvas.restore();
        return;
    }
    const QFont police = PoliceEnPixels(PoliceMenus, Px(12), AItem.ParDefaut ? 1 : 0);
    texteCentre(police, AItem.Actif ? CouleurTexte : CouleurTexte3, gauche + Px(32), libelle);
    const QFont reguliere = PoliceEnPixels(PoliceMenus, Px(12), 0);
    if (!raccourci.isEmpty())
        texteCentre(reguliere, CouleurTexte3, droite - Px(16) - QFontMetrics(reguliere).horizontalAdvance(raccourci),
                    raccourci);
    const QString badge = BadgeDuMenu(AItem, sorte);
    if (!badge.isEmpty()) {
        QColor fond, bord, texte;
        CouleursDeBadge(sorte, fond, bord, texte);
        const QFont petite = PoliceEnPixels(PoliceMenus, Px(11), 0);
        const int largeur = QFontMetrics(petite).horizontalAdvance(badge) + Px(18);
        const int hauteur = Px(20);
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
    if (AMenu) AMenu->Disposer();
}

void AccorderMenusAuTheme() {}

TkMenu::TkMenu(QWidget* AParent)
    : QWidget(AParent ? AParent : FenetrePrincipale(), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TkMenu::~TkMenu() = default;

bool TkMenu::Selectionnable(int AIndex) const {
    if (AIndex < 0 || AIndex >= Elements.size()) return false;
    const TkElementMenu& e = Elements[AIndex];
    return e.Actif && !e.EstSeparateur() && !EstTitreDeSection(e);
}

void TkMenu::Disposer() {
    const TkPeintreMenu& peintre = PeintreMenu();
    const int bord = 1, marge = peintre.Px(4), ecart = peintre.Px(9);
    FRects.clear();
    FColonnes.clear();
    FBarres.clear();
    int x = bord, hauteurMax = 0;
    for (qsizetype debut = 0; debut < Elements.size(); debut += ElementsParColonne) {
        const qsizetype fin = std::min<qsizetype>(debut + ElementsParColonne, Elements.size());
        int largeur = 0, y = bord + marge;
        QList<int> hauteurs;
        for (qsizetype i = debut; i < fin; ++i) {
            int l = 0, h = 0;
            peintre.Mesurer(Elements[i], l, h);
            largeur = std::max(largeur, l);
            hauteurs << h;
        }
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
    HabillerMenu(this);
    FSelection = -1;
    QPoint p = APoint;
    if (AAligneADroite) p.rx() -= width();
    QScreen* ecran = QGuiApplication::screenAt(APoint);
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    if (ecran) {
        const QRect dispo = ecran->availableGeometry();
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
    FermerSousMenu();
    QWidget::hideEvent(AEvenement);
}

void TkMenu::FermerSousMenu() {
    if (FSousMenu) {
        FSousMenu->hide();
        FSousMenu->deleteLater();
    }
    FSousMenu = nullptr;
    FIndexSousMenu = -1;
}

void TkMenu::OuvrirSousMenu(int AIndex, bool AClavier) {
    if (!Selectionnable(AIndex) || Elements[AIndex].SousMenu.isEmpty()) return;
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
    const int haut = r.top() - 1 - PeintreMenu().Px(4);
    QPoint p = mapToGlobal(QPoint(r.left() + r.width(), haut));
    bool aDroite = false;
    if (QScreen* ecran = QGuiApplication::screenAt(p)) {
        const QRect dispo = ecran->availableGeometry();
        if (p.x() + sous->width() > dispo.left() + dispo.width()) {
            p = mapToGlobal(QPoint(r.left(), haut));
            aDroite = true;
        }
    }
    FSousMenu = sous;
    FIndexSousMenu = AIndex;
    sous->Montrer(p, aDroite);
    if (AClavier) sous->Deplacer(1);
}

void TkMenu::Deplacer(int ASens) {
    const int n = static_cast<int>(Elements.size());
    if (n == 0) return;
    int i = FSelection;
    for (int pas = 0; pas < n; ++pas) {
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
    if (!Elements[AIndex].SousMenu.isEmpty()) {
        OuvrirSousMenu(AIndex, true);
        return;
    }
    // Closed first: the action may open a window or free this menu.
    const std::function<void()> action = Elements[AIndex].Action;
    Racine()->Fermer();
    Garder(action);
}

int TkMenu::ElementA(const QPoint& APoint) const {
    for (qsizetype i = 0; i < FRects.size(); ++i)
        if (FRects[i].contains(APoint)) return static_cast<int>(i);
    return -1;
}

void TkMenu::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), CouleurCarte);
    const TkPeintreMenu& peintre = PeintreMenu();
    for (qsizetype i = 0; i < FRects.size() && i < Elements.size(); ++i)
        peintre.Dessiner(g, Elements[i], FRects[i], i == FSelection);
    g.setPen(QPen(CouleurBordure, 1));
    const int marge = peintre.Px(4);
    for (int x : FBarres) g.drawLine(x, 1 + marge, x, height() - 2 - marge);
    g.setBrush(Qt::NoBrush);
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
            if (FParent)
                FParent->FermerSousMenu();
            else
                Fermer();
            break;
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
                QMouseEvent relais(QEvent::MouseMove, q, AEvenement->globalPosition(), AEvenement->button(),
                                   AEvenement->buttons(), AEvenement->modifiers());
                FParent->mouseMoveEvent(&relais);
            }
        }
        return;
    }
    const int i = ElementA(p);
    const int choisi = i >= 0 && !Elements[i].EstSeparateur() ? i : -1;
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
    for (TkMenu* m = this; m; m = m->FParent)
        if (m->rect().contains(m->mapFromGlobal(global))) return;
    Racine()->Fermer();
}

void TkMenu::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const QPoint p = AEvenement->position().toPoint();
    if (rect().contains(p)) {
        const int i = ElementA(p);
        if (Selectionnable(i)) Choisir(i);
        return;
    }
    if (FParent) {
        const QPoint q = FParent->mapFromGlobal(AEvenement->globalPosition().toPoint());
        if (FParent->rect().contains(q)) {
            QMouseEvent relais(QEvent::MouseButtonRelease, q, AEvenement->globalPosition(), AEvenement->button(),
                               AEvenement->buttons(), AEvenement->modifiers());
            FParent->mouseReleaseEvent(&relais);
        }
    }
}

void TkMenu::leaveEvent(QEvent* AEvenement) {
    if (!FSousMenu && FSelection >= 0) {
        FSelection = -1;
        update();
    }
    QWidget::leaveEvent(AEvenement);
}

// ---- Drawing routines ----------------------------------------------------

QPainterPath CheminArrondi(const QRectF& R, float Rayon) {
    QPainterPath chemin;
    chemin.setFillRule(Qt::OddEvenFill);
    const double d = std::min({2.0 * Rayon, R.width(), R.height()});
    if (d < 1) {
        chemin.addRect(R);
        return chemin;
    }
    // Angles turn clockwise on screen, as the y axis points down.
    chemin.arcMoveTo(QRectF(R.left(), R.top(), d, d), 180);
    chemin.arcTo(QRectF(R.left(), R.top(), d, d), 180, -90);
    chemin.arcTo(QRectF(R.right() - d, R.top(), d, d), 90, -90);
    chemin.arcTo(QRectF(R.right() - d, R.bottom() - d, d, d), 0, -90);
    chemin.arcTo(QRectF(R.left(), R.bottom() - d, d, d), 270, -90);
    chemin.closeSubpath();
    return chemin;
}

void DessinerArrondi(QPainter& G, const QRectF& R, float Rayon, const QColor& AFond, const QColor& ABord) {
    G.save();
    G.setRenderHint(QPainter::Antialiasing);
    if (AFond.isValid()) G.fillPath(CheminArrondi(R, Rayon), QColor::fromRgba(CouleurArgb(AFond, 255)));
    if (ABord.isValid()) {
        G.setPen(QPen(QColor::fromRgba(CouleurArgb(ABord, 255)), 1));
        G.setBrush(Qt::NoBrush);
        G.drawPath(CheminArrondi(R.adjusted(0.5, 0.5, -0.5, -0.5), Rayon));
    }
    G.restore();
}

QFont PoliceEnPixels(const QString& APolice, float ATaille, int AStyle) {
    QFont police(FamilleReelle(APolice));
    police.setPixelSize(std::max(1, ArrondiPres(ATaille)));
    police.setBold(AStyle & 1);
    police.setItalic(AStyle & 2);
    police.setUnderline(AStyle & 4);
    police.setStrikeOut(AStyle & 8);
    return police;
}

std::function<void(const QString& ATexte, double ALargeur)> SurTexteCoupe;

void DessinerTexte(QPainter& G, const QString& ATexte, const QString& APolice, float ATaille, int AStyle,
                   const QColor& ACouleur, const QRectF& R, int AAlignH, int AAlignV) {
    if (ATexte.isEmpty()) return;
    const QString texte = EstPoliceDesGlyphes(APolice) ? TexteDesGlyphes(ATexte) : ATexte;
    const QFont police = PoliceEnPixels(APolice, ATaille, AStyle);
    Qt::Alignment alignement = AAlignH == 1 ? Qt::AlignHCenter : AAlignH == 2 ? Qt::AlignRight : Qt::AlignLeft;
    alignement |= AAlignV == 0 ? Qt::AlignTop : AAlignV == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    G.save();
    G.setRenderHint(QPainter::TextAntialiasing);
    G.setFont(police);
    G.setPen(QColor::fromRgba(CouleurArgb(ACouleur, 255)));
    const QString coupe = QFontMetricsF(police).elidedText(texte, Qt::ElideRight, R.width());
    if (SurTexteCoupe && coupe != texte) SurTexteCoupe(ATexte, R.width());
    G.drawText(R, static_cast<int>(alignement) | Qt::TextSingleLine, coupe);
    G.restore();
}

float DessinerSurLigneDeBase(QPainter& G, const QString& ATexte, const QString& APolice, float ATaille, int AStyle,
                             quint32 AArgb, float AX, float ABase) {
    if (ATexte.isEmpty()) return 0;
    const QString texte = EstPoliceDesGlyphes(APolice) ? TexteDesGlyphes(ATexte) : ATexte;
    const QFont police = PoliceEnPixels(APolice, ATaille, AStyle);
    G.save();
    G.setRenderHint(QPainter::TextAntialiasing);
    G.setFont(police);
    G.setPen(QColor::fromRgba(AArgb));
    G.drawText(QPointF(AX, ABase), texte);
    G.restore();
    return static_cast<float>(QFontMetricsF(police).horizontalAdvance(texte));
}

void DessinerGlyphe(QPainter& G, char16_t ACode, float ATaille, const QColor& ACouleur, const QRectF& R, int AAlignH,
                    int AAlignV) {
    DessinerTexte(G, QString(QChar(ACode)), PoliceGlyphes(), ATaille, 0, ACouleur, R, AAlignH, AAlignV);
}

// ---- Scroll bar ----------------------------------------------------------

TkAscenseur::TkAscenseur(QWidget* AControle) : FControle(AControle) {}

void TkAscenseur::Regler(int ATotal, int APage, int APosition) {
    FTotal = std::max(ATotal, 0);
    FPage = std::max(APage, 1);
    FPosition = std::max(APosition, 0);
}

bool TkAscenseur::Utile() const { return FPage < FTotal; }

double TkAscenseur::Echelle() const { return PpiDe(FControle) / 96.0; }

QRect TkAscenseur::Piste() const {
    const double s = Echelle();
    const int w = FControle ? FControle->width() : 0, h = FControle ? FControle->height() : 0;
    const int gauche = w - ArrondiPres(16 * s), haut = FHautPiste + ArrondiPres(4 * s);
    const int droite = w - ArrondiPres(2 * s), bas = h - ArrondiPres(4 * s);
    return QRect(gauche, haut, droite - gauche, bas - haut);
}

QRect TkAscenseur::Pouce() const {
    const QRect piste = Piste();
    const int h = piste.height();
    int hauteur = ArrondiPres(static_cast<double>(h) * FPage / std::max(FTotal, 1));
    hauteur = std::min(std::max(hauteur, ArrondiPres(28 * Echelle())), h);
    const int libre = h - hauteur;
    int haut = piste.top();
    if (FPage < FTotal)
        haut += ArrondiPres(libre * std::min(1.0, static_cast<double>(FPosition) / (FTotal - FPage)));
    return QRect(piste.left(), haut, piste.width(), hauteur);
}

bool TkAscenseur::Sous(int AX, int AY) const {
    if (!Utile()) return false;
    const QRect p = Piste();
    return AX >= p.left() && AX < p.left() + p.width() && AY >= p.top() && AY < p.top() + p.height();
}

bool TkAscenseur::Appuyer(int AX, int AY, int& APosition) {
    APosition = FPosition;
    if (!Sous(AX, AY)) return false;
    const QRect pouce = Pouce();
    if (AY >= pouce.top() && AY < pouce.top() + pouce.height()) {
        FSaisi = true;
        FDecalage = AY - pouce.top();
    } else if (AY < pouce.top()) {
        APosition = std::max(FPosition - FPage, 0);
    } else {
        APosition = std::min(FTotal - FPage, FPosition + FPage);
    }
    return true;
}

bool TkAscenseur::Glisser(int AY, int& APosition) {
    APosition = FPosition;
    if (!FSaisi) return false;
    const QRect piste = Piste();
    const int libre = piste.height() - Pouce().height();
    if (libre <= 0) return true;
    const int etendue = FTotal - FPage;
    const int p = ArrondiPres(static_cast<double>(AY - FDecalage - piste.top()) / libre * etendue);
    APosition = std::max(0, std::min(p, std::max(etendue, 0)));
    return true;
}

void TkAscenseur::Relacher() { FSaisi = false; }

bool TkAscenseur::Survoler(int AX, int AY) {
    const bool sous = Sous(AX, AY);
    const bool change = sous != FSurvol;
    FSurvol = sous;
    return change;
}

void TkAscenseur::Dessiner(QPainter& G) const {
    if (!Utile()) return;
    const double s = Echelle();
    const bool actif = FSurvol || FSaisi;
    const double w = (actif ? 8 : 4) * s;
    const QRect piste = Piste();
    const double x = piste.left() + piste.width() - 2 * s - w;
    if (actif)
        DessinerArrondi(G, QRectF(x - 2 * s, piste.top(), w + 4 * s, piste.height()), static_cast<float>((w + 4 * s) / 2),
                        MelangerCouleurs(CouleurCarte, CouleurSurvol, 0.6), QColor());
    const QRect pouce = Pouce();
    const QColor couleur =
        FSaisi ? CouleurAccent : FSurvol ? MelangerCouleurs(CouleurBordure, CouleurTexte3, 0.45) : CouleurBordure;
    DessinerArrondi(G, QRectF(x, pouce.top(), w, pouce.height()), static_cast<float>(w / 2), couleur, QColor());
}

// ---- Title bar -----------------------------------------------------------

void DemanderBarreSombre(QWidget* AFenetre, bool ASombre) {
    if (!AFenetre) return;
    QWindow* fenetre = AFenetre->window()->windowHandle();
    if (!fenetre || !fenetre->handle()) return;
    PoserVarianteDeBarre(static_cast<quintptr>(fenetre->winId()), ASombre);
}

// ---- Basic controls ------------------------------------------------------

namespace {
const QString PoliceTexte = QStringLiteral("Segoe UI");
constexpr char16_t GlypheCoche = 0xE73E;

double EchelleDe(const QWidget* AControle) { return PpiDe(AControle) / 96.0; }
int Pres(double AValeur) { return ArrondiPres(AValeur); }

// Width of a caption at the character height near(13 s).
int LargeurLegende(const QString& ATexte, double AEchelle, bool AGras) {
    return QFontMetrics(PoliceEnPixels(PoliceTexte, Pres(13 * AEchelle), AGras ? 1 : 0)).horizontalAdvance(ATexte);
}

void PreparerPeintre(QPainter& G) {
    G.setRenderHint(QPainter::Antialiasing);
    G.setRenderHint(QPainter::TextAntialiasing);
}

// The click of a light control: the left button released inside after a press on it.
bool EstUnClic(const QWidget* AControle, const QMouseEvent* AEvenement, bool AAppui) {
    return AAppui && AEvenement->button() == Qt::LeftButton && AControle->rect().contains(AEvenement->position().toPoint());
}
}  // namespace

TkCase::TkCase(QWidget* AOwner) : QWidget(AOwner) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    resize(160, 32);
}

void TkCase::SetTexte(const QString& AValeur) {
    if (AValeur == FTexte) return;
    FTexte = AValeur;
    update();
}

void TkCase::SetCoche(bool AValeur) {
    if (AValeur == FCoche) return;
    FCoche = AValeur;
    update();
}

void TkCase::SetExclusif(bool AValeur) {
    if (AValeur == FExclusif) return;
    FExclusif = AValeur;
    update();
}

int TkCase::LargeurIdeale() const {
    const double s = EchelleDe(this);
    return LargeurLegende(FTexte, s, false) + Pres(34 * s);
}

void TkCase::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const double s = EchelleDe(this);
    QPainter g(this);
    PreparerPeintre(g);
    const double b = 18 * s;
    const QRectF carre(1, (H - b) / 2, b, b);
    if (FExclusif) {
        DessinerArrondi(g, carre, static_cast<float>(b / 2), CouleurCarte,
                        FCoche || FSurvol ? CouleurAccent : CouleurBordure);
        if (FCoche) {
            const double p = 5 * s;
            DessinerArrondi(g, carre.adjusted(p, p, -p, -p), static_cast<float>(b / 2 - p), CouleurAccent, CouleurAccent);
        }
    } else if (FCoche) {
        DessinerArrondi(g, carre, static_cast<float>(4 * s), CouleurAccent, CouleurAccent);
        DessinerGlyphe(g, GlypheCoche, static_cast<float>(12 * s), QColor(0xFF, 0xFF, 0xFF), carre, 1, 1);
    } else {
        DessinerArrondi(g, carre, static_cast<float>(4 * s), CouleurCarte, FSurvol ? CouleurAccent : CouleurBordure);
    }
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
    if (AEvenement->button() == Qt::LeftButton) FAppui = true;
}

void TkCase::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const bool clic = EstUnClic(this, AEvenement, FAppui);
    if (AEvenement->button() == Qt::LeftButton) FAppui = false;
    // A disabled control receives no mouse events at all.
    if (!clic || !isEnabled()) return;
    FCoche = !FCoche;
    update();
    Garder([this] {
        if (OnChangement) OnChangement(this);
        if (OnClick) OnClick(this);
    });
}

void TkCase::changeEvent(QEvent* AEvenement) {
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
    int l = LargeurLegende(FTexte, s, FPrincipal) + Pres(32 * s);
    if (FGlyphe != 0 || FDrapeau) l += Pres(24 * s);
    return l;
}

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
    const QRectF face(0.5, 0.5, W - 1, H - 1);
    DessinerArrondi(g, face, static_cast<float>(6 * s), fond, bord);
    const int style = FPrincipal ? 1 : 0;
    const float taille = static_cast<float>(13 * s);
    if (FGlyphe == 0 && !FDrapeau) {
        DessinerTexte(g, FTexte, PoliceTexte, taille, style, texte, face, 1, 1);
        return;
    }
    const double groupe = LargeurLegende(FTexte, s, FPrincipal) + 24 * s;
    const double x0 = (W - groupe) / 2;
    if (FDrapeau) {
        const double haut = (H - 13 * s) / 2;
        const QColor bandes[] = {QColor(0x00, 0x55, 0xA4), QColor(0xFF, 0xFF, 0xFF), QColor(0xEF, 0x41, 0x35)};
        g.save();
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
    FEnfonce = false;
    update();
    QWidget::leaveEvent(AEvenement);
}

void TkBouton::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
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
    if (clic && isEnabled() && OnClick) Garder([this] { OnClick(this); });
}

void TkBouton::changeEvent(QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}

TkDispositionOnglets DisposerOnglets(const QList<int>& ALargeursLibelles, int ALargeurStrip, double AEchelle,
                                     const QList<int>& ADeuxLignes) {
    TkDispositionOnglets d;
    const qint64 n = ALargeursLibelles.size();
    qint64 total = 0;
    for (int l : ALargeursLibelles) total += l;
    d.Ecart = Pres(32 * AEchelle);
    if (ALargeurStrip < d.Ecart * n + total) d.Ecart = Pres(16 * AEchelle);
    d.Comprime = ALargeurStrip < d.Ecart * n + total;
    const qint64 libre = ALargeurStrip - d.Ecart * n;
    const int minimum = Pres(24 * AEchelle);
    for (int l : ALargeursLibelles) {
        int w = l;
        if (d.Comprime && total > 0 && total <= std::numeric_limits<int>::max() && libre >= std::numeric_limits<int>::min())
            w = std::max(MulDiv(static_cast<int>(libre), l, static_cast<int>(total)), minimum);
        d.Largeurs << w;
    }
    if (!d.Comprime || ADeuxLignes.size() != ALargeursLibelles.size()) return d;
    // Broken onto two lines, each label takes its narrowest; what is left
    // goes to those that would rather keep one line, in proportion.
    qint64 deux = 0, gain = 0;
    for (qsizetype i = 0; i < ADeuxLignes.size(); ++i) {
        deux += std::min(ADeuxLignes[i], ALargeursLibelles[i]);
        gain += std::max(0, ALargeursLibelles[i] - ADeuxLignes[i]);
    }
    if (deux > libre) return d;
    const qint64 reste = libre - deux;
    d.Comprime = false;
    d.DeuxLignes = true;
    d.Largeurs.clear();
    for (qsizetype i = 0; i < ADeuxLignes.size(); ++i) {
        const int etroite = std::min(ADeuxLignes[i], ALargeursLibelles[i]);
        const qint64 part = gain > 0 ? reste * std::max(0, ALargeursLibelles[i] - ADeuxLignes[i]) / gain : 0;
        d.Largeurs << static_cast<int>(std::min<qint64>(etroite + part, ALargeursLibelles[i]));
    }
    return d;
}

namespace {
// The width of a label broken at its best space onto two lines.
int LargeurSurDeuxLignes(const QString& ALibelle, const QFontMetrics& AMesures) {
    int meilleure = AMesures.horizontalAdvance(ALibelle);
    for (qsizetype i = ALibelle.indexOf(QLatin1Char(' ')); i > 0; i = ALibelle.indexOf(QLatin1Char(' '), i + 1))
        meilleure = std::min(meilleure, std::max(AMesures.horizontalAdvance(ALibelle.left(i)),
                                                 AMesures.horizontalAdvance(ALibelle.mid(i + 1))));
    return meilleure;
}

// The label broken at the space that gives the narrowest two lines.
QString SurDeuxLignes(const QString& ALibelle, const QFontMetrics& AMesures) {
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

int TkSections::Ajouter(const QString& ALibelle) {
    FLibelles << ALibelle;
    update();
    return static_cast<int>(FLibelles.size()) - 1;
}

void TkSections::Nommer(int AIndex, const QString& ALibelle) {
    if (AIndex < 0 || AIndex >= FLibelles.size()) return;
    FLibelles[AIndex] = ALibelle;
    update();
}

int TkSections::HauteurIdeale() const { return Pres(PpiDe(this) * 40 / 96.0); }

void TkSections::SetIndex(int AValeur) {
    if (AValeur < 0 || AValeur >= FLibelles.size() || AValeur == FIndex) return;
    FIndex = AValeur;
    update();
    if (OnChangement) Garder([this] { OnChangement(this); });
}

void TkSections::paintEvent(QPaintEvent*) {
    const int CW = std::max(width(), 1), CH = std::max(height(), 1);
    const double s = EchelleDe(this);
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
        FZones << QRect(x, 0, w + e, CH);
        const bool choisi = i == FIndex, survole = i == FSurvol;
        if (survole && !choisi) g.fillRect(QRect(x, 0, w + e, CH - t), CouleurCarte);
        const QColor couleur = choisi || survole ? CouleurTexte : CouleurTexte3;
        if (d.DeuxLignes && largeurs[i] > w) {
            g.save();
            g.setFont(PoliceEnPixels(PoliceTexte, tailleDeux, choisi ? 1 : 0));
            g.setPen(couleur);
            g.drawText(QRectF(x + e / 2.0, 0, w + 2, CH - 3 * s), Qt::AlignLeft | Qt::AlignVCenter,
                       SurDeuxLignes(FLibelles[i], mesuresDeux));
            g.restore();
        } else {
            DessinerTexte(g, FLibelles[i], PoliceTexte, static_cast<float>(13 * s), choisi ? 1 : 0, couleur,
                          QRectF(x + e / 2.0, 0, w + 2, CH - 3 * s), 0, 1);
        }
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
    for (int i = 0; i < zones.size(); ++i)
        if (zones[i].contains(p)) SetIndex(i);
}

// ---- Edit field ----------------------------------------------------------

namespace {
enum TagMenuChamp { tmAnnuler = 0, tmCouper = 2, tmCopier = 3, tmColler = 4, tmSupprimer = 5, tmTout = 7 };

QString LegendeMenu(const char* ALibelle, const QString& ARaccourci) {
    return Traduire(QString::fromUtf8(ALibelle)) + QLatin1Char('\t') + ARaccourci;
}
QString Ctrl(const char* ATouche) { return Traduire(QStringLiteral("Ctrl")) + QLatin1String(ATouche); }
}  // namespace

TkChamp::TkChamp(QWidget* AOwner) : QWidget(AOwner), FEdit(new QLineEdit(this)), FMenu(new TkMenu(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    FEdit->setFrame(false);
    FEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    FEdit->installEventFilter(this);
    setFocusProxy(FEdit);
    QObject::connect(FEdit, &QLineEdit::textChanged, this, [this] {
        if (OnChange) Garder([this] { OnChange(this); });
    });
    QObject::connect(FEdit, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& APosition) { OuvrirMenu(FEdit->mapToGlobal(APosition)); });
    FMenu->hide();
    for (int tag = 0; tag < 8; ++tag) {
        TkElementMenu e = tag == 1 || tag == 6 ? TkElementMenu::Trait() : TkElementMenu();
        e.Tag = tag;
        FMenu->Elements << e;
    }
    resize(160, 32);
    AppliquerTheme();
}

TkChamp::~TkChamp() = default;

void TkChamp::PreparerMenu() {
    // A read-only field: nothing in the menu may change its text.
    const bool modifiable = !FLectureSeule && !FEdit->isReadOnly();
    const bool selection = FEdit->hasSelectedText();
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    const bool texteAColler = donnees && donnees->hasText();
    QLineEdit* edit = FEdit;
    auto si = [this](std::function<void()> AAction, bool AModifie) {
        return [this, AAction, AModifie] {
            if (AModifie && (FLectureSeule || FEdit->isReadOnly())) return;
            AAction();
        };
    };
    struct {
        int Tag;
        QString Legende;
        bool Actif;
        std::function<void()> Action;
        bool Modifie;
    } const elements[] = {
        {tmAnnuler, LegendeMenu("Annuler", Ctrl("+Z")), modifiable && edit->isUndoAvailable(), [edit] { edit->undo(); }, true},
        {tmCouper, LegendeMenu("Couper", Ctrl("+X")), modifiable && selection, [edit] { edit->cut(); }, true},
        {tmCopier, LegendeMenu("Copier", Ctrl("+C")), selection, [edit] { edit->copy(); }, false},
        {tmColler, LegendeMenu("Coller", Ctrl("+V")), modifiable && texteAColler, [edit] { edit->paste(); }, true},
        {tmSupprimer, LegendeMenu("Supprimer", Traduire(QStringLiteral("Suppr"))), modifiable && selection,
         [edit] { edit->del(); }, true},
        {tmTout, LegendeMenu("Tout sélectionner", Ctrl("+A")), !edit->text().isEmpty(), [edit] { edit->selectAll(); },
         false},
    };
    for (const auto& e : elements) {
        TkElementMenu& item = FMenu->Elements[e.Tag];
        item.Legende = e.Legende;
        item.Actif = e.Actif;
        item.Action = si(e.Action, e.Modifie);
    }
    HabillerMenu(FMenu);
}

void TkChamp::OuvrirMenu(const QPoint& APosition) {
    PreparerMenu();
    FMenu->Montrer(APosition);
}

void TkChamp::AppliquerTheme() {
    QPalette p = FEdit->palette();
    p.setColor(QPalette::Base, FSurCarte && !FLectureSeule ? CouleurCreux : CouleurCarte);
    p.setColor(QPalette::Text, FLectureSeule ? CouleurTexte2 : CouleurTexte);
    p.setColor(QPalette::PlaceholderText, CouleurTexte3);
    FEdit->setPalette(p);
    update();
}

void TkChamp::SetFond(const QColor& AValeur) {
    FFond = AValeur;
    update();
}

void TkChamp::SetSurCarte(bool AValeur) {
    FSurCarte = AValeur;
    AppliquerTheme();
}

void TkChamp::SetLectureSeule(bool AValeur) {
    FLectureSeule = AValeur;
    FEdit->setReadOnly(AValeur);
    SetIndice(FIndice);
    AppliquerTheme();
}

QString TkChamp::Texte() const { return FEdit->text(); }
void TkChamp::SetTexte(const QString& AValeur) {
    FEdit->setText(AValeur);
    // A value longer than the field shows its start while nobody edits it.
    if (!FEdit->hasFocus()) FEdit->setCursorPosition(0);
}
QString TkChamp::Indice() const { return FIndice; }
void TkChamp::SetIndice(const QString& AValeur) {
    FIndice = AValeur;
    // A read-only field is no place to fill: it shows no hint.
    FEdit->setPlaceholderText(FLectureSeule ? QString() : FIndice);
}

void TkChamp::SetLongueurMax(int AValeur) {
    FLongueurMax = std::max(AValeur, 0);
    // No limit of ours: the edit box's own, as it has at creation.
    constexpr int LimiteDeLaSaisie = 32767;
    FEdit->setMaxLength(FLongueurMax > 0 ? FLongueurMax : LimiteDeLaSaisie);
}

QColor TkChamp::CouleurBoite() const { return FEdit->palette().color(QPalette::Base); }

QColor TkChamp::CouleurCadre() const {
    if (FLectureSeule) return CouleurSurvol;
    return FEdit->hasFocus() ? CouleurAccent : CouleurBordure;
}

void TkChamp::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const double s = EchelleDe(this);
    QPainter g(this);
    PreparerPeintre(g);
    g.fillRect(rect(), FFond.isValid() ? FFond : FSurCarte ? CouleurCarte : CouleurFond);
    DessinerArrondi(g, QRectF(0.5, 0.5, W - 1, H - 1), static_cast<float>(8 * s), CouleurBoite(), CouleurCadre());
}

void TkChamp::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    const double s = EchelleDe(this);
    FEdit->setFont(PoliceEnPixels(PoliceTexte, Pres(13 * s), 0));
    const int h = FEdit->sizeHint().height();
    FEdit->setGeometry(Pres(12 * s), (height() - h) / 2, std::max(width() - Pres(24 * s), 10), h);
}

void TkChamp::mousePressEvent(QMouseEvent* AEvenement) {
    if (FEdit->isEnabled() && FEdit->isVisible() && FEdit->focusPolicy() != Qt::NoFocus)
        FEdit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(AEvenement);
}

bool TkChamp::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (AObjet == FEdit) {
        if (AEvenement->type() == QEvent::FocusIn) {
            // Entered by the keyboard or the program (a click places the
            // cursor; back from a popup or another window it stays), the field
            // is edited from the end of its value, as before it showed its start.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(AEvenement)->reason();
            if (r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) FEdit->end(false);
            update();
        } else if (AEvenement->type() == QEvent::FocusOut) {
            // Back to the start of the value, unless a popup (the field's own
            // menu) or another window took the focus for a moment.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(AEvenement)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) FEdit->setCursorPosition(0);
            update();
            const Qt::FocusReason raison = static_cast<QFocusEvent*>(AEvenement)->reason();
            if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason) emit sortie();
        }
    }
    return QWidget::eventFilter(AObjet, AEvenement);
}

// ---- Busy overlay ----------------------------------------------------------

TkActivite::TkActivite(QWidget* AOwner) : QWidget(AOwner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

TkActivite::~TkActivite() = default;

void TkActivite::Demarrer(const QString& ATexte) {
    FTexte = ATexte;
    FDebut = CompteurMs();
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

void TkActivite::Arreter() {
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
    const quint64 ecoule = maintenant > FDebut ? maintenant - FDebut : 0;
    const quint64 secondes = ecoule / 1000;
    d.Texte = FTexte;
    if (secondes >= 3) d.Texte += QStringLiteral("  ·  %1 s").arg(secondes);
    const double y = std::min(H / 2, 120 * s);
    d.ZoneTexte = QRectF(0, y - 34 * s, W, 24 * s);
    const double bw = std::min(W - 40 * s, 360 * s);
    d.Barre = QRectF((W - bw) / 2, y, bw, 6 * s);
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
    if (FTampon.size() != QSize(W, H)) FTampon = QImage(W, H, QImage::Format_RGB32);
    if (FTampon.isNull()) return;
    {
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

// ---- Wordmark ---------------------------------------------------------------

namespace {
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
    FCorpsMesure = ACorps;
    FDecalageSuite = 0;
    const int regulier = LigneDuF(FPoliceNom, ACorps, 0, AIndices);
    const int gras = LigneDuF(FPoliceNom, ACorps, 1, AIndices);
    if (regulier < 0 || gras < 0) return;
    const float limite = 0.2f * ACorps;
    FDecalageSuite = std::clamp(static_cast<float>(regulier - gras), -limite, limite);
}

float TkLogo::Dessiner(QPainter& G, float X, float ABase, float ACorps, const QString& ASuite, const QColor& ACouleurNom,
                       const QColor& ACouleurSuite) {
    if (ACorps != FCorpsMesure) MesurerDecalage(ACorps, G.renderHints());
    G.save();
    G.translate(X, ABase);
    G.setTransform(QTransform(1, 0, -0.25, 1, 0, 0), true);
    const float w = DessinerSurLigneDeBase(G, Marque.left(1), FPoliceInitiale, 1.45f * ACorps, 1,
                                           CouleurArgb(CouleurInitiale, 255), 0, 0);
    G.restore();
    const float x1 = X + w - 0.08f * ACorps;
    const float e = x1 + DessinerSurLigneDeBase(G, Marque.mid(1), FPoliceNom, ACorps, 1, ACouleurNom.rgba(), x1, ABase);
    if (ASuite.isEmpty()) return e;
    const float debut = e + 0.3f * ACorps;
    return debut + DessinerSurLigneDeBase(G, ASuite, FPoliceNom, ACorps, 0, ACouleurSuite.rgba(), debut,
                                          ABase - FDecalageSuite);
}
