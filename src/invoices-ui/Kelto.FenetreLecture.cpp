/*
 * Lets the caller wait for a document read on another thread as if it were a plain call that
 * returns the result or throws. Lire starts the work and enters the modal loop, which ends either
 * by the work's completion or by reject. The work and the window share one TkLectureEnFond through
 * a shared_ptr, so it outlives whichever finishes first. Progress is polled: a timer calls Suivre,
 * which shows the sentence Etape builds from the shared follow-up.
 */
#include "Kelto.FenetreLecture.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "Hote.Ocr.h"
#include "Kelto.Controles.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Import.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// What the reading's thread and the window share: the follow-up, then, once
// the work is over, its document or its error. The completion runs on the
// window's thread after the work, so it reads them without a lock.
struct TkLectureEnFond {
    // The part used from both sides during the work: the window reads the step and pages from it
    // and sets Arret.
    TkSuiviLecture Suivi;
    std::unique_ptr<TkDocumentLu> Document;
    QString Erreur;
    // Set by the completion alone, so it is still false when the user stopped the reading first.
    bool Finie = false;
};

namespace {
constexpr char16_t GlypheArreter = 0xE711;
constexpr int SuiviMs = 100;
}  // namespace

std::unique_ptr<TkDocumentLu> TkFenetreLecture::Lire(const QString& AFichier, bool& AArretee) {
    AArretee = false;
    auto etat = std::make_shared<TkLectureEnFond>();
    TkFenetreLecture fenetre(AFichier, etat);
    const QPointer<TkFenetreLecture> vivante(&fenetre);
    // Capturing etat by value keeps the document and the follow-up alive when the work goes on
    // after Lire has returned.
    HorsDuFil([etat, AFichier] { etat->Document = LireDocument(AFichier, &etat->Suivi); },
              [etat, vivante](const QString& AErreur) {
                  etat->Erreur = AErreur;
                  // Must precede accept(), since Lire tests it once exec() returns. After a stop
                  // the window is destroyed, vivante is null and only the state is written.
                  etat->Finie = true;
                  if (vivante) vivante->accept();
              });
    fenetre.exec();
    if (!etat->Finie) {
        AArretee = true;
        return nullptr;
    }
    if (!etat->Erreur.isEmpty()) throw EkLecture(etat->Erreur);
    return std::move(etat->Document);
}

TkFenetreLecture::TkFenetreLecture(const QString& AFichier, std::shared_ptr<TkLectureEnFond> AEtat)
    : QDialog(FenetrePrincipale(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FEtat(std::move(AEtat)),
      FNom(QFileInfo(AFichier).fileName()) {
    // Needed before the first Px: at a scale of 1.5 the fixed size becomes 690 by 285.
    FEchelle = EchelleDe(FenetrePrincipale());
    setWindowTitle(QStringLiteral("Orv Ledra"));
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Px(460), Px(190));
    FActivite = new TkActivite(this);
    FActivite->setObjectName(QStringLiteral("FActivite"));
    // The window is there only to wait: the seconds it waits are counted from the start.
    FActivite->SetSecondesDes(0);
    FArreter = new TkBouton(this);
    FArreter->setObjectName(QStringLiteral("FArreter"));
    FArreter->SetTexte(Traduire(QStringLiteral("Arrêter")));
    FArreter->SetGlyphe(GlypheArreter);
    FArreter->setToolTip(Traduire(QStringLiteral("Arrêter la lecture : rien ne sera lu ni créé.")));
    FArreter->OnClick = [this](QWidget*) { reject(); };
    FActivite->Demarrer(Etape());
    FSuivi = new QTimer(this);
    FSuivi->setInterval(SuiviMs);
    QObject::connect(FSuivi, &QTimer::timeout, this, [this] { Suivre(); });
    FSuivi->start();
}

TkFenetreLecture::~TkFenetreLecture() = default;

int TkFenetreLecture::Px(double AValeur) const { return ArrondiPres(AValeur * FEchelle); }

QString TkFenetreLecture::Etape() const {
    const TkSuiviLecture& s = FEtat->Suivi;
    // Copied once, so the test and the sentence use the same numbers even if the reading moves on
    // meanwhile. Page 2 of 5 is numbered; page 1 of 1 is not.
    const int page = s.Page, pages = s.Pages;
    switch (s.Etape.load()) {
        case TkSuiviLecture::seDessin:
            if (page > 0 && pages > 1)
                return FormatTraduit(QStringLiteral("Dessin de la page %d sur %d…"), {page, pages});
            return Traduire(QStringLiteral("Dessin de la page…"));
        case TkSuiviLecture::seReconnaissance:
            if (page > 0 && pages > 1)
                return FormatTraduit(QStringLiteral("Reconnaissance du texte de la page %d sur %d…"), {page, pages});
            if (page > 0) return Traduire(QStringLiteral("Reconnaissance du texte de la page…"));
            return Traduire(QStringLiteral("Reconnaissance du texte de l'image…"));
        case TkSuiviLecture::seMiseEnPage: return Traduire(QStringLiteral("Lecture des mots reconnus, case par case…"));
        default: return FormatTraduit(QStringLiteral("Ouverture de %s…"), {FNom});
    }
}

void TkFenetreLecture::Suivre() {
    const QString etape = Etape();
    if (etape != FActivite->Texte()) FActivite->ChangerTexte(etape);
}

// Asks the work to stop without waiting for it, then quiets the timer and the activity before the
// modal loop ends.
void TkFenetreLecture::reject() {
    FEtat->Suivi.Arret = true;
    FSuivi->stop();
    FActivite->Arreter();
    QDialog::reject();
}

void TkFenetreLecture::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    DessinerTexte(g, FormatTraduit(QStringLiteral("Lecture de %s"), {FNom}), PoliceTexte, static_cast<float>(15 * FEchelle), 1,
                  CouleurTexte, QRectF(Px(20), Px(14), width() - Px(40), Px(24)), 0, 1);
}

void TkFenetreLecture::resizeEvent(QResizeEvent* AEvenement) {
    QDialog::resizeEvent(AEvenement);
    const int hautBouton = Px(32), marge = Px(16);
    // At scale 1 and height 190 the activity gets 86, from 40 to 126, and the button starts at
    // 142, one margin below.
    FActivite->setGeometry(0, Px(40), width(), height() - Px(40) - hautBouton - 2 * marge);
    const int largeur = std::max(Px(110), FArreter->LargeurIdeale());
    FArreter->setGeometry(width() - marge - largeur, height() - marge - hautBouton, largeur, hautBouton);
}

void TkFenetreLecture::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, !ThemeClair());
}

void TkFenetreLecture::keyPressEvent(QKeyEvent* AEvenement) {
    // Escape stops the reading (QDialog's own handling calls reject); Enter never closes the window.
    if (AEvenement->key() == Qt::Key_Return || AEvenement->key() == Qt::Key_Enter) {
        // Marks the key as handled; this is the event's accept, not the dialog's.
        AEvenement->accept();
        return;
    }
    QDialog::keyPressEvent(AEvenement);
}
