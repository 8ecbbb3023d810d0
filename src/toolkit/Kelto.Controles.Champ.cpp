// The single-line edit field: a borderless edit box in a painted rounded
// frame, its French context menu, and where its cursor stands as the focus
// comes and goes.
#include "Kelto.Controles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Kelto.Controles.Interne.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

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
    if (FEdit->hasFocus()) return CouleurAccent;
    return FAlerte ? CouleurAttention : CouleurBordure;
}

void TkChamp::SetAlerte(bool AValeur) {
    if (FAlerte == AValeur) return;
    FAlerte = AValeur;
    update();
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
