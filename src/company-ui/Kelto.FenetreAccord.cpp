/*
 * Polls the consent held in FAttente and closes itself once its state is no longer "in progress";
 * until then it offers to reopen the page, copy its address or cancel. The constructor fixes the
 * texts, measures them, sets the window size from those heights, and only then places the buttons,
 * which hang from the bottom edge. Painting adds up the same heights, so the constants of both
 * must change together. A timer drives the normal end through accept(), the button or Esc drives
 * the other through reject(), and AttendreAccord turns the two into its result.
 */
#include "Kelto.FenetreAccord.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Hote.Exception.h"
#include "Kelto.Controles.h"
#include "Kelto.Formulaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
// The window closes at most about this long after the consent ends, as the state is polled and not
// signalled.
constexpr int IntervallePollMs = 300;
}  // namespace

float HauteurDuTexteAccord(const QString& ATexte, float ATaille, float ALargeur) {
    // The 10000 is only a ceiling high enough not to limit the text: the width alone decides the
    // wrapping, and the height returned is what the lines really take.
    const QFontMetricsF mesure(PoliceEnPixels(PoliceTexte, ATaille, 0));
    return static_cast<float>(mesure.boundingRect(QRectF(0, 0, ALargeur, 10000), Qt::TextWordWrap, ATexte).height());
}

TkFenetreAccord::TkFenetreAccord(TkAttenteAccord& AAttente) : QDialog(FenetrePrincipale()), FAttente(AAttente) {
    FEchelle = static_cast<float>(EchelleDe(FenetrePrincipale()));
    setWindowTitle(QStringLiteral("Orv Ledra"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Qt no longer erases the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    FTitre = Traduire(QStringLiteral("La page de SUPER PDP vient de s'ouvrir dans votre navigateur"));
    FTexte = Traduire(QStringLiteral("Connectez-vous, ou inscrivez votre entreprise (SUPER PDP vérifie alors votre identité), "
                                     "choisissez-la, puis donnez votre accord à Orv Ledra. Cette fenêtre se fermera d'elle-même "
                                     "quand le navigateur rendra la main."));
    FAide = Traduire(QStringLiteral("La page ne s'est pas ouverte, ou vous l'avez fermée ? Rouvrez-la ; ou copiez son adresse "
                                    "pour la coller dans votre navigateur."));

    FAnnuler = new TkBouton(this);
    FAnnuler->SetTexte(Traduire(QStringLiteral("Annuler")));
    FAnnuler->OnClick = [this](QWidget*) { reject(); };
    FCopier = new TkBouton(this);
    FCopier->SetTexte(Traduire(QStringLiteral("Copier l'adresse")));
    FCopier->OnClick = [this](QWidget*) { SurCopier(); };
    FRouvrir = new TkBouton(this);
    FRouvrir->SetTexte(Traduire(QStringLiteral("Rouvrir la page")));
    FRouvrir->SetPrincipal(true);
    FRouvrir->OnClick = [this](QWidget*) { SurRouvrir(); };

    // The title wraps rather than lose its end; one line keeps the icon's height.
    FHautTitre = std::max(Px(30), static_cast<int>(std::ceil(HauteurTexte(FTitre, 16 * FEchelle, 1, 448 * FEchelle))));
    // 448 is the text column of paintEvent: 540 wide, less 68 on the left (24 of margin and 44 for
    // the icon) and 24 on the right. Another width here would measure a wrapping that is not the
    // one drawn.
    FHautTexte = static_cast<int>(std::ceil(HauteurDuTexteAccord(FTexte, 13 * FEchelle, 448 * FEchelle)));
    FHautAide = static_cast<int>(std::ceil(HauteurDuTexteAccord(FAide, 12 * FEchelle, 448 * FEchelle)));
    // 34 is the top margin of 24 plus the 10 under the title, and 14 the gap between the two
    // texts. The last 108 hold the information line (8 of gap, 20 of height), 18 of space, then
    // the buttons (38) and their margin (24).
    setFixedSize(Px(540), Px(34) + FHautTitre + FHautTexte + Px(14) + FHautAide + Px(108));

    FMinuterie = new QTimer(this);
    FMinuterie->setInterval(IntervallePollMs);
    connect(FMinuterie, &QTimer::timeout, this, [this] { Garder([this] { SurMinuterie(); }); });
    FMinuterie->start();
    PlacerBoutons();

    QRect cadre;
    if (QWidget* principale = FenetrePrincipale(); principale && principale->isVisible())
        cadre = principale->frameGeometry();
    else if (const QScreen* ecran = QGuiApplication::primaryScreen())
        cadre = ecran->availableGeometry();
    // With neither a visible main window nor a screen the rectangle stays invalid, and the
    // position is left to Qt.
    if (cadre.isValid()) move(cadre.center() - QPoint(width() / 2, height() / 2));
}

TkFenetreAccord::~TkFenetreAccord() = default;

int TkFenetreAccord::Px(float V) const { return ArrondiPres(static_cast<double>(V) * FEchelle); }

void TkFenetreAccord::PlacerBoutons() {
    const int h = Px(38);
    const int haut = height() - Px(24) - h;
    // A translated label may need more than the minimum, so the button grows to the left and
    // pushes the copy button along.
    const int lRouvrir = std::max(Px(140), FRouvrir->LargeurIdeale());
    FRouvrir->setGeometry(width() - Px(24) - lRouvrir, haut, lRouvrir, h);
    const int lCopier = std::max(Px(120), FCopier->LargeurIdeale());
    FCopier->setGeometry(FRouvrir->x() - Px(10) - lCopier, haut, lCopier, h);
    FAnnuler->setGeometry(Px(24), haut, std::max(Px(100), FAnnuler->LargeurIdeale()), h);
}

void TkFenetreAccord::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, !ThemeClair());
}

void TkFenetreAccord::keyPressEvent(QKeyEvent* AEvenement) {
    // QDialog normally rejects on Esc and hides the window; the isVisible() test then keeps
    // reject() from running a second time.
    QDialog::keyPressEvent(AEvenement);
    // Esc cancels like the button, whatever the dialog did with it.
    if (AEvenement->key() == Qt::Key_Escape && isVisible()) reject();
}

void TkFenetreAccord::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    const float s = FEchelle;
    const float m = 24 * s;
    const float x = m + 44 * s;
    const float w = width() - x - m;
    g.fillRect(rect(), CouleurPanneau);
    DessinerGlyphe(g, 0xE774, 26 * s, CouleurAccent, QRectF(m, m, 34 * s, 30 * s), 0, 1);
    // A title of one line is centred on the icon's height; a taller one starts at the top margin
    // and wraps.
    if (FHautTitre <= Px(30))
        DessinerTexte(g, FTitre, PoliceTexte, 16 * s, 1, CouleurTexte, QRectF(x, m, w, 30 * s), 0, 1);
    else
        DessinerTexteAvecRetour(g, FTitre, 16 * s, 1, CouleurTexte, QRectF(x, m, w, FHautTitre + 4));
    float y = m + FHautTitre + 10 * s;
    DessinerTexteAvecRetour(g, FTexte, 13 * s, 0, CouleurTexte2, QRectF(x, y, w, FHautTexte + 4));
    y += FHautTexte + 14 * s;
    DessinerTexteAvecRetour(g, FAide, 12 * s, 0, CouleurTexte3, QRectF(x, y, w, FHautAide + 4));
    y += FHautAide + 8 * s;
    if (!FInfo.isEmpty()) DessinerTexte(g, FInfo, PoliceTexte, 12 * s, 1, CouleurAccent, QRectF(x, y, w, 20 * s), 0, 1);
}

void TkFenetreAccord::SurMinuterie() {
    // Every other state closes the window with accept(), a failed consent included: accepted means
    // "no longer waiting", not "granted".
    if (FAttente.Etat() == TkEtatAccord::eaEnCours) return;
    FMinuterie->stop();
    accept();
}

void TkFenetreAccord::SurCopier() {
    QGuiApplication::clipboard()->setText(FAttente.UrlPage());
    FInfo = Traduire(QStringLiteral("Adresse copiée : collez-la dans votre navigateur."));
    update();
}

void TkFenetreAccord::SurRouvrir() {
    // A failure to reopen is shown in the information line and the wait goes on, since the user
    // can still copy the address.
    try {
        FAttente.RouvrirPage();
        FInfo = Traduire(QStringLiteral("La page de SUPER PDP est rouverte dans votre navigateur."));
    } catch (const Exception& e) {
        FInfo = e.Message();
    } catch (const std::exception& e) {
        FInfo = QString::fromUtf8(e.what());
    }
    update();
}

bool AttendreAccord(TkAttenteAccord& AAttente) {
    TkFenetreAccord fenetre(AAttente);
    return fenetre.exec() == QDialog::Accepted;
}
