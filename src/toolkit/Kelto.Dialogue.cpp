/*
 * Builds the message box with which the program asks or tells the user something, and the routines
 * that callers use instead of the box itself. Each routine first looks at the installed answerer:
 * if there is one, the question goes to it as a record and no box is built. Otherwise Creer makes
 * a box sized to its wrapped text, exec() runs it, and the outcome is read from it before it is
 * destroyed. The box places its buttons, options and fields by hand and paints the icon, title,
 * message and field captions itself. A waiting box is the same object with its buttons left out
 * and its ways of closing refused.
 */
#include "Kelto.Dialogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <utility>

#include "Kelto.Controles.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
constexpr char16_t IconeAttention = 0xE7BA, IconeQuestion = 0xE9CE, IconeInformation = 0xE946;

// Shared by all the routines at the end; each tests it before building a box, and PoserRepondeur
// is what replaces it.
TkRepondeur Repondeur;

// The height of a wrapped text at the pixel size, within the width, rounded up.
int HauteurEnveloppee(const QString& ATexte, double ATaille, double ALargeur) {
    // Rounded up because the result becomes part of a fixed window height: 33.2 gives 34, where
    // cutting to 33 would clip the last line.
    return static_cast<int>(
        std::ceil(HauteurTexte(ATexte, static_cast<float>(ATaille), 0, static_cast<float>(ALargeur))));
}
}  // namespace

// CustomizeWindowHint drops the default decorations, so the title bar carries only what is listed
// after it. There is no parent, which is why TenirAuDessus and Centrer look up the main window
// themselves.
TkDialogue::TkDialogue()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {}

// Lengths are written for scale 1 and scaled here: Px(24) at a scale of 1.5 gives 36.
int TkDialogue::Px(double N) const { return ArrondiPres(N * FEchelle); }

std::unique_ptr<TkDialogue> TkDialogue::Creer(const QString& ATitre, const QString& AMessage, const QString& AOui,
                                              const QString& ANon, bool ADanger, const QStringList& AOptions,
                                              int AChoix) {
    std::unique_ptr<TkDialogue> d(new TkDialogue());
    // The scale comes before anything is measured or placed, since Px, the text height and the
    // layout all read it.
    d->FEchelle = EchelleDe(FenetrePrincipale());
    d->setWindowTitle(QStringLiteral("Orv Ledra"));
    // Qt then no longer clears the background, so paintEvent has to fill the whole rectangle.
    d->setAttribute(Qt::WA_OpaquePaintEvent);
    d->FTitre = ATitre;
    d->FMessage = AMessage;
    d->FDanger = ADanger;
    // The second button is what makes the box a question; the icon and the handling of Enter
    // depend on it.
    d->FQuestion = !ANon.isEmpty();

    // The handlers capture the bare pointer. The controls are children of the box and do not
    // outlive it, and moving the unique_ptr out to the caller leaves the address unchanged.
    TkDialogue* self = d.get();
    if (!AOui.isEmpty()) {
        d->FOui = new TkBouton(self);
        d->FOui->SetPrincipal(true);
        d->FOui->SetTexte(AOui);
        d->FOui->OnClick = [self](QWidget*) { self->accept(); };
    }
    if (d->FQuestion) {
        d->FNon = new TkBouton(self);
        d->FNon->SetTexte(ANon);
        d->FNon->OnClick = [self](QWidget*) {
            // Noted before reject(), because the dialog's result is the same for this button,
            // Escape and the close box.
            self->FNonClique = true;
            self->reject();
        };
    }
    d->FChoix = AChoix;
    for (int i = 0; i < AOptions.size(); ++i) {
        auto* option = new TkCase(self);
        option->SetSurCarte(true);
        // One option among several.
        option->SetExclusif(AOptions.size() > 1);
        option->SetTexte(AOptions[i]);
        option->Tag = i;
        // Ticked before the handler is attached, so the initial state cannot reach SurOption.
        option->SetCoche(i == AChoix);
        option->OnChangement = [self](QWidget* AOption) { self->SurOption(AOption); };
        d->FOptions << option;
    }
    // The text column is 388 wide at scale 1: the 480 of the box less 68 on the left, past the
    // icon, and 24 on the right. paintEvent arrives at the same width.
    d->FHautTexte = HauteurEnveloppee(AMessage, 13 * d->FEchelle, 388 * d->FEchelle);
    // 64 lie above the text and 88 below it for the button row. At scale 1, a 20-pixel text with
    // three options gives 64 + 20 + 88 + 96 = 268.
    int hauteur = d->Px(64) + d->FHautTexte + d->Px(88);
    if (!AOptions.isEmpty()) hauteur += d->Px(30.0 * AOptions.size() + 6);
    d->setFixedSize(d->Px(480), hauteur);
    // Disposer reads the width and height just fixed, and Centrer the frame that follows from
    // them, so the size has to be set first.
    d->Disposer();
    d->TenirAuDessus();
    d->Centrer();
    return d;
}

std::unique_ptr<TkDialogue> TkDialogue::CreerAttente(const QString& ATitre, const QString& AMessage) {
    // No button: the box is gone when what it waits for is over.
    std::unique_ptr<TkDialogue> d = Creer(ATitre, AMessage, QString(), QString(), false);
    d->FAttente = true;
    // Changing a flag makes a new native window, which must stand above again.
    d->setWindowFlag(Qt::WindowCloseButtonHint, false);
    d->setModal(false);
    d->TenirAuDessus();
    // Creer left room for a button row; with FAttente now set, the box is sized again without it.
    // At scale 1 a 20-pixel text goes from 172 to 112.
    d->SetMessage(AMessage);
    return d;
}

void TkDialogue::TenirAuDessus() {
    // Owned by no window, the box still stands above the main window.
    if (QWidget* principale = FenetrePrincipale(); principale && principale->windowHandle()) {
        // winId() forces the native window into being; until then windowHandle() is null and there
        // is nothing to give a transient parent to.
        winId();
        windowHandle()->setTransientParent(principale->windowHandle());
    }
}

void TkDialogue::SetMessage(const QString& AMessage) {
    FMessage = AMessage;
    // Kept in the field because Disposer and paintEvent place things by it too.
    FHautTexte = HauteurEnveloppee(AMessage, 13 * FEchelle, 388 * FEchelle);
    // Without buttons the box ends below its text.
    const int hauteur = Px(64) + FHautTexte + (FAttente ? Px(28) : Px(88));
    // When the height stays the same the box is not centred again, so one the user has dragged
    // away stays there while its text changes.
    if (hauteur != height()) {
        setFixedSize(Px(480), hauteur);
        Disposer();
        Centrer();
    }
    update();
}

void TkDialogue::reject() {
    if (!FAttente) QDialog::reject();
}

void TkDialogue::closeEvent(QCloseEvent* AEvenement) {
    if (FAttente) {
        // A close request from the window system arrives as an event, so it is refused here as
        // well as in reject().
        AEvenement->ignore();
        return;
    }
    QDialog::closeEvent(AEvenement);
}

void TkDialogue::AjouterChamps(const QStringList& ALibelles, const QStringList& AValeurs) {
    // To be called once per box: the labels are replaced while the fields are appended, and
    // paintEvent pairs the two by index.
    FEtiquettes = ALibelles;
    for (int i = 0; i < ALibelles.size(); ++i) {
        auto* champ = new TkChamp(this);
        champ->SetFond(CouleurPanneau);
        if (i < AValeurs.size()) champ->SetTexte(AValeurs[i]);
        // The box sees the keys before the field.
        champ->Saisie()->installEventFilter(this);
        FChamps << champ;
    }
    // 62 per field hold its caption, the 32 of the field and the gap to the next; 8 more close the
    // block. Two fields at scale 1 add 132.
    setFixedSize(width(), height() + Px(62.0 * ALibelles.size() + 8));
    Disposer();
    Centrer();
}

QStringList TkDialogue::Textes() const {
    QStringList textes;
    for (const TkChamp* c : FChamps) textes << c->Texte();
    return textes;
}

char16_t TkDialogue::Icone() const {
    // Danger is tested first, so a dangerous question shows the warning icon and not the question
    // mark.
    return FDanger ? IconeAttention : FQuestion ? IconeQuestion : IconeInformation;
}

QColor TkDialogue::CouleurIcone() const { return FDanger ? CouleurErreur : CouleurAccent; }

// Options and fields are stacked downwards from the text, while the buttons are anchored to the
// bottom right corner. Fields start 22 lower than options would, which leaves room for the caption
// painted above each one.
void TkDialogue::Disposer() {
    const int W = width(), H = height();
    const int blocOptions = FOptions.isEmpty() ? 0 : Px(30.0 * FOptions.size() + 6);
    for (int i = 0; i < FOptions.size(); ++i)
        FOptions[i]->setGeometry(Px(68), Px(70) + FHautTexte + Px(30.0 * i), W - Px(92), Px(28));
    for (int i = 0; i < FChamps.size(); ++i)
        FChamps[i]->setGeometry(Px(68), Px(92) + FHautTexte + blocOptions + Px(62.0 * i), W - Px(92), Px(32));
    // A box without a confirming button has no button row to place.
    if (!FOui) return;
    const int haut = H - Px(24) - Px(38);
    // A button widens with its label but keeps at least 110, so short labels still give buttons of
    // equal width.
    const int w1 = std::max(FOui->LargeurIdeale(), Px(110));
    FOui->setGeometry(W - Px(24) - w1, haut, w1, Px(38));
    if (FNon) {
        const int w2 = std::max(FNon->LargeurIdeale(), Px(110));
        FNon->setGeometry(FOui->x() - Px(10) - w2, haut, w2, Px(38));
    }
}

void TkDialogue::Centrer() {
    QRect cadre;
    // The primary screen stands in when there is no main window. With neither, the rectangle stays
    // empty and the box is not moved.
    if (QWidget* principale = FenetrePrincipale())
        cadre = principale->frameGeometry();
    else if (const QScreen* ecran = QGuiApplication::primaryScreen())
        cadre = ecran->availableGeometry();
    if (cadre.isEmpty()) return;
    // A window is moved by its frame.
    const QSize taille = frameGeometry().size();
    move(cadre.left() + (cadre.width() - taille.width()) / 2, cadre.top() + (cadre.height() - taille.height()) / 2);
}

void TkDialogue::SurOption(QWidget* AOption) {
    const auto* option = static_cast<TkCase*>(AOption);
    // Tag is the index given in Creer, so FChoix indexes the caller's list. The ticks are then
    // rebuilt from it, which clears the option chosen before.
    FChoix = option->Tag;
    for (TkCase* o : FOptions) o->SetCoche(o->Tag == FChoix);
}

// The one key table for both ways a key arrives: at the box itself through keyPressEvent, and at a
// field through the event filter.
bool TkDialogue::Touche(int ATouche) {
    switch (ATouche) {
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Reported as handled although nothing happens, so the key goes no further.
            if (FAttente) return true;
            // A dangerous question without fields is confirmed by a click only.
            if (!(FDanger && FQuestion && FChamps.isEmpty())) accept();
            return true;
        default: return false;
    }
}

void TkDialogue::keyPressEvent(QKeyEvent* AEvenement) {
    // Not QDialog's handling: it has a default button and Escape of its own.
    if (Touche(AEvenement->key())) {
        AEvenement->accept();
        return;
    }
    QWidget::keyPressEvent(AEvenement);
}

bool TkDialogue::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    // Returning true keeps the key from the field; the other keys go on and are typed.
    if (AEvenement->type() == QEvent::KeyPress && Touche(static_cast<QKeyEvent*>(AEvenement)->key())) return true;
    return QDialog::eventFilter(AObjet, AEvenement);
}

void TkDialogue::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    // The theme is read at each showing, so the title bar follows the one in force at that moment.
    DemanderBarreSombre(this, !ThemeClair());
}

void TkDialogue::paintEvent(QPaintEvent*) {
    const int W = width();
    // x1 is 24 + 44 = 68 at scale 1, the column in which Disposer also puts options and fields.
    const double s = FEchelle, m = 24 * s, x1 = m + 44 * s;
    QPainter g(this);
    g.fillRect(rect(), CouleurPanneau);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    DessinerGlyphe(g, Icone(), static_cast<float>(26 * s), CouleurIcone(), QRectF(m, m, 34 * s, 30 * s), 0, 1);
    DessinerTexte(g, FTitre, PoliceTexte, static_cast<float>(17 * s), 1, CouleurTexte, QRectF(x1, m, W - x1 - m, 30 * s),
                  0, 1);
    if (!FMessage.isEmpty()) {
        g.setFont(PoliceEnPixels(PoliceTexte, static_cast<float>(13 * s), 0));
        g.setPen(QColor::fromRgba(CouleurArgb(CouleurTexte2, 255)));
        // Font, width and wrapping must stay those of HauteurEnveloppee, or the text would break
        // into more lines than the box has room for.
        g.drawText(QRectF(x1, m + 40 * s, W - x1 - m, FHautTexte + 4), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   FMessage);
    }
    for (int i = 0; i < FChamps.size() && i < FEtiquettes.size(); ++i) {
        const QRect c = FChamps[i]->geometry();
        DessinerTexte(g, FEtiquettes[i], PoliceTexte, static_cast<float>(11 * s), 1, CouleurTexte3,
                      QRectF(c.left() + 2, c.top() - 19 * s, c.width(), 17 * s), 0, 1);
    }
}

// ---- The six routines ----------------------------------------------------

void PoserRepondeur(TkRepondeur ARepondeur) { Repondeur = std::move(ARepondeur); }

namespace {
// exec() runs its own event loop and returns once the box is closed; the object survives, so
// callers can still read the choice and the texts.
bool Montrer(TkDialogue& ADialogue) { return ADialogue.exec() == QDialog::Accepted; }

// Fills in what all questions share; options and fields are set by the caller beforehand. The
// record is passed by reference so that the answerer's changes can be read back. Repondeur must
// not be empty here, as calling an empty std::function throws.
bool Demander(TkSorteQuestion ASorte, const QString& ATitre, const QString& AMessage, const QString& AOui,
              const QString& ANon, bool ADanger, TkQuestion& AQuestion) {
    AQuestion.Sorte = ASorte;
    AQuestion.Titre = ATitre;
    AQuestion.Message = AMessage;
    AQuestion.Oui = AOui;
    AQuestion.Non = ANon;
    AQuestion.Danger = ADanger;
    return Repondeur(AQuestion);
}
}  // namespace

bool Confirmer(const QString& ATitre, const QString& AMessage, const QString& AOui, const QString& ANon, bool ADanger) {
    if (Repondeur) {
        TkQuestion q;
        return Demander(TkSorteQuestion::sqConfirmer, ATitre, AMessage, AOui, ANon, ADanger, q);
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, AOui, ANon, ADanger);
    return Montrer(*d);
}

TkReponse ConfirmerOuRester(const QString& ATitre, const QString& AMessage, const QString& AOui, const QString& ANon,
                            bool ADanger) {
    if (Repondeur) {
        TkQuestion q;
        if (Demander(TkSorteQuestion::sqConfirmer, ATitre, AMessage, AOui, ANon, ADanger, q)) return TkReponse::rpOui;
        // Aucune is looked at only after a false answer; with a true one it has no effect.
        return q.Aucune ? TkReponse::rpAucune : TkReponse::rpNon;
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, AOui, ANon, ADanger);
    if (Montrer(*d)) return TkReponse::rpOui;
    return d->NonClique() ? TkReponse::rpNon : TkReponse::rpAucune;
}

// The result is dropped, since closing the box in whatever way means the same.
void Informer(const QString& ATitre, const QString& AMessage) {
    if (Repondeur) {
        TkQuestion q;
        Demander(TkSorteQuestion::sqInformer, ATitre, AMessage, Traduire(QStringLiteral("OK")), QString(), false, q);
        return;
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, Traduire(QStringLiteral("OK")), QString(), false);
    Montrer(*d);
}

// Marked as dangerous but without a second button, so it is no question and Enter still closes it.
void Avertir(const QString& ATitre, const QString& AMessage) {
    if (Repondeur) {
        TkQuestion q;
        Demander(TkSorteQuestion::sqAvertir, ATitre, AMessage, Traduire(QStringLiteral("OK")), QString(), true, q);
        return;
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, Traduire(QStringLiteral("OK")), QString(), true);
    Montrer(*d);
}

bool ChoisirOption(const QString& ATitre, const QString& AMessage, const QStringList& AOptions, int& AChoix,
                   const QString& AOui, const QString& ANon, bool ADanger) {
    if (Repondeur) {
        TkQuestion q;
        q.Options = AOptions;
        q.Choix = AChoix;
        if (!Demander(TkSorteQuestion::sqChoisirOption, ATitre, AMessage, AOui, ANon, ADanger, q)) return false;
        AChoix = q.Choix;
        return true;
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, AOui, ANon, ADanger, AOptions, AChoix);
    if (!Montrer(*d)) return false;
    AChoix = d->Choix();
    return true;
}

bool SaisirTextes(const QString& ATitre, const QString& AMessage, const QStringList& ALibelles, QStringList& AValeurs,
                  const QString& AOui, const QString& ANon) {
    if (Repondeur) {
        TkQuestion q;
        q.Libelles = ALibelles;
        q.Valeurs = AValeurs;
        if (!Demander(TkSorteQuestion::sqSaisirTextes, ATitre, AMessage, AOui, ANon, false, q)) return false;
        // One text per field, as the box gives them.
        QStringList textes;
        // value(i) gives an empty text where the answerer left none: two labels and one text
        // become that text and an empty one.
        for (int i = 0; i < ALibelles.size(); ++i) textes << q.Valeurs.value(i);
        AValeurs = textes;
        return true;
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, AOui, ANon, false);
    d->AjouterChamps(ALibelles, AValeurs);
    // Set before exec(), so that typing can start as soon as the box appears.
    if (!d->Champs().isEmpty()) d->Champs().first()->Saisie()->setFocus();
    if (!Montrer(*d)) return false;
    AValeurs = d->Textes();
    return true;
}

bool ChoisirOptionEtSaisir(const QString& ATitre, const QString& AMessage, const QStringList& AOptions, int& AChoix,
                           const QString& ALibelle, QString& ATexte, const QString& AOui, const QString& ANon,
                           bool ADanger) {
    ATexte.clear();
    if (Repondeur) {
        TkQuestion q;
        q.Options = AOptions;
        q.Choix = AChoix;
        q.Libelles = {ALibelle};
        // One empty text for the one label, as the box would show its field.
        q.Valeurs = {QString()};
        if (!Demander(TkSorteQuestion::sqChoisirOptionEtSaisir, ATitre, AMessage, AOui, ANon, ADanger, q)) return false;
        AChoix = q.Choix;
        ATexte = q.Valeurs.value(0);
        return true;
    }
    const auto d = TkDialogue::Creer(ATitre, AMessage, AOui, ANon, ADanger, AOptions, AChoix);
    d->AjouterChamps({ALibelle}, {});
    // The single label above guarantees a first field.
    d->Champs().first()->Saisie()->setFocus();
    if (!Montrer(*d)) return false;
    AChoix = d->Choix();
    ATexte = d->Champs().first()->Texte();
    return true;
}
