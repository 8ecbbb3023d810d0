// The support windows' painted base: the palette they start with, the UI
// font, the base window with its labels and Esc, and the capsule button.
#include "Orv.FenetrePeinte.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Kelto.Controles.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"

namespace {

bool EstEchap(QEvent* AEvenement) {
    // The type is tested first because the cast is valid only for a key event.
    return AEvenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_Escape;
}

}  // namespace

TkCouleursAPropos CouleursAProposParDefaut() {
    TkCouleursAPropos c;
    c.Fond = QColor(0x09, 0x12, 0x20);
    c.Carte = QColor(0x16, 0x23, 0x3A);
    c.Survol = QColor(0x25, 0x3A, 0x5A);
    c.Bordure = QColor(0x2F, 0x4A, 0x70);
    c.Texte = QColor(0xE5, 0xE7, 0xEB);
    c.Texte2 = QColor(0xB8, 0xC4, 0xD6);
    c.Texte3 = QColor(0x8E, 0x9D, 0xB5);
    c.Accent = QColor(0x4A, 0x9E, 0xE0);
    c.Logo = QColor(0xE5, 0xE7, 0xEB);
    c.PoliceUI = PoliceTexte;
    return c;
}

bool EstSombreAPropos(const QColor& ACouleur) {
    const QColor c = ACouleur.toRgb();
    // The default background (9, 18, 32) gives 2.7 + 10.6 + 3.6 = 16.9 and so counts as dark.
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 128;
}

QFont PolicePeinte(const TkCouleursAPropos& ACouleurs, int APixels, bool AGras) {
    QFont police(FamilleReelle(ACouleurs.PoliceUI));
    // A size in pixels leaves the scaling to the caller's Px. QFont refuses a size of zero or
    // less, hence the minimum of 1.
    police.setPixelSize(std::max(1, APixels));
    police.setBold(AGras);
    return police;
}

QPainterPath Capsule(const QRectF& R) {
    QPainterPath p;
    // Half the shorter side: a 110 by 30 button gets a radius of 15. An area taller than wide is
    // rounded at the top and bottom instead.
    const double rayon = std::min(R.width(), R.height()) / 2;
    p.addRoundedRect(R, rayon, rayon);
    return p;
}

// ---- Base window ------------------------------------------------------------------

TkFenetrePeinte::TkFenetrePeinte(QWidget* AProprietaire, const TkCouleursAPropos& ACouleurs, int APpi, int AHauteurBouton)
    : QDialog(AProprietaire), FCouleurs(ACouleurs), FPpi(APpi < 1 ? 96 : APpi), FHauteurBouton(AHauteurBouton) {
    // Must precede setFont below; derived constructors also read the completed name.
    if (FCouleurs.PoliceUI.isEmpty()) FCouleurs.PoliceUI = PoliceTexte;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, FCouleurs.Fond);
    setPalette(p);
    // Qt then fills the background from the palette, so a derived paintEvent draws only its own
    // content.
    setAutoFillBackground(true);
    setFont(PolicePeinte(FCouleurs, Px(12), false));
}

// Rounds to the nearest pixel: 30 at 120 DPI is 37.5 and gives 38.
int TkFenetrePeinte::Px(int N) const { return MulDiv(N, FPpi, 96); }

void TkFenetrePeinte::Colorer(QLabel* AEtiquette, const QColor& ACouleur) {
    // Changes a copy of the label's palette, so that its other colours are kept.
    QPalette p = AEtiquette->palette();
    p.setColor(QPalette::WindowText, ACouleur);
    AEtiquette->setPalette(p);
}

QLabel* TkFenetrePeinte::AjouterTexte(const QString& ATexte, const QRect& AGeometrie, const QFont& APolice,
                                      const QColor& ACouleur, bool ARetour, Qt::Alignment AAlignement) {
    auto* etiquette = new QLabel(ATexte, this);
    etiquette->setWordWrap(ARetour);
    etiquette->setAlignment(AAlignement | Qt::AlignTop);
    etiquette->setAttribute(Qt::WA_TranslucentBackground);
    // Markup characters in a text, such as "<" in a path or name, are shown as they stand instead
    // of being read as rich text.
    etiquette->setTextFormat(Qt::PlainText);
    etiquette->setFont(APolice);
    Colorer(etiquette, ACouleur);
    etiquette->setGeometry(AGeometrie);
    // Routes the label's events through eventFilter, which is how Esc reaches the window first.
    etiquette->installEventFilter(this);
    return etiquette;
}

TkBoutonPeint* TkFenetrePeinte::AjouterBouton(const QString& ATexte, int AX, int AY, int ALargeur,
                                              std::function<void()> ASurClic, bool APrincipal) {
    auto* bouton = new TkBoutonPeint(this, ATexte, APrincipal);
    bouton->OnClick = std::move(ASurClic);
    bouton->setGeometry(Px(AX), Px(AY), Px(ALargeur), Px(FHauteurBouton));
    bouton->installEventFilter(this);
    return bouton;
}

void TkFenetrePeinte::keyPressEvent(QKeyEvent* AEvenement) {
    // Handles Esc when the window itself receives the key. Returning before QDialog's handler
    // keeps its built-in reject out, so Echap alone decides what happens.
    if (AEvenement->key() == Qt::Key_Escape) {
        AEvenement->accept();
        Garder([this] { Echap(); });
        return;
    }
    QDialog::keyPressEvent(AEvenement);
}

// Esc belongs to the window before any of its controls sees it.
bool TkFenetrePeinte::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (EstEchap(AEvenement)) {
        Garder([this] { Echap(); });
        // Consumes the key: the control does not see it and it does not travel on to
        // keyPressEvent, so Echap runs once.
        return true;
    }
    return QDialog::eventFilter(AObjet, AEvenement);
}

void TkFenetrePeinte::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, EstSombreAPropos(FCouleurs.Fond));
    // Comes after the base call, which may place the dialog itself. The window's size must be
    // fixed before it is shown, since rect() gives the centre; without an owner the position is
    // left to Qt.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

// ---- Capsule button ----------------------------------------------------------------

TkBoutonPeint::TkBoutonPeint(TkFenetrePeinte* AFenetre, const QString& ATexte, bool APrincipal)
    : QWidget(AFenetre), FFenetre(AFenetre), FTexte(ATexte), FPrincipal(APrincipal) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkBoutonPeint::SetTexte(const QString& ATexte) {
    FTexte = ATexte;
    update();
}

void TkBoutonPeint::SetPrincipal(bool APrincipal) {
    FPrincipal = APrincipal;
    update();
}

void TkBoutonPeint::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    const bool actif = isEnabled();
    QPainter g(this);
    // Paints the corners outside the capsule in the window's colour.
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    // The first matching case wins: an enabled main button stays in the accent colour even when
    // hovered or pressed, and shows those states by its outline only. Disabled, it takes the
    // ordinary face.
    QColor fond = c.Carte;
    if (FPrincipal && actif)
        fond = c.Accent;
    else if (FEnfonce)
        fond = c.Bordure;
    else if (FSurvol && actif)
        fond = c.Survol;
    // The half-pixel inset centres the one-pixel outline on the pixels and keeps it inside the
    // widget.
    const QPainterPath forme = Capsule(QRectF(0.5, 0.5, width() - 1, height() - 1));
    g.fillPath(forme, fond);
    if (FPrincipal && actif && (FSurvol || FEnfonce))
        g.setPen(QPen(c.Texte, 1.5));
    else
        g.setPen(QPen(c.Bordure, 1));
    g.drawPath(forme);
    g.setFont(PolicePeinte(c, FFenetre->Px(12), true));
    g.setPen(!actif ? c.Texte3 : FPrincipal ? QColor(Qt::white) : c.Texte);
    g.drawText(rect(), Qt::AlignCenter, FTexte);
}

void TkBoutonPeint::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkBoutonPeint::leaveEvent(QEvent*) {
    FSurvol = false;
    // Leaving drops the press, so a later release is no longer a click.
    FEnfonce = false;
    update();
}

void TkBoutonPeint::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() == Qt::LeftButton) {
        FEnfonce = true;
        update();
    }
}

void TkBoutonPeint::mouseReleaseEvent(QMouseEvent* AEvenement) {
    // Evaluated before FEnfonce is cleared, since a click needs a press that began on this button.
    const bool clic = FEnfonce && AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint());
    FEnfonce = false;
    update();
    // Runs last because OnClick may close the window or open a modal one; by then the button is
    // already released and its repaint requested.
    if (clic && OnClick) Garder([this] { OnClick(); });
}

void TkBoutonPeint::changeEvent(QEvent* AEvenement) {
    // The face, outline and text colours depend on the enabled state.
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}
