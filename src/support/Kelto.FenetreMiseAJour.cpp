/*
 * Shows the dialog that announces a new version and takes the user through download, verification
 * and launch of its installer. Creer builds the text first, since its measured height fixes the
 * window's size and the place of the state line. A click starts the chain SurMettreAJour,
 * Telecharger, VerifierEtLancer, Lancer; an error along the way ends in Rendre, which allows
 * another try. FEnCours holds the window open while the chain runs, and FFerme makes late
 * callbacks do nothing once it has closed.
 */
#include "Kelto.FenetreMiseAJour.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "Hote.Format.h"
#include "Kelto.Controles.h"
#include "Kelto.Formulaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
constexpr char16_t GlypheMiseAJour = 0xE896;

bool EstAdresseSure(const QString& AAdresse) { return AAdresse.startsWith(QLatin1String("https://"), Qt::CaseInsensitive); }
}  // namespace

QString SiteEditeur() { return QStringLiteral(LEDRA_SITE_EDITEUR); }

// Both halves count: a version announced without an installer file gives false, and
// ProposerMiseAJour then goes to the browser instead of opening the window.
bool MiseAJourInstallable() { return TkMiseAJour::Disponible() && !TkMiseAJour::Derniere().Fichier.isEmpty(); }

QString DossierMiseAJour() {
    const QString dossier = QDir(DossierDonnees()).filePath(QStringLiteral("MiseAJour"));
    QDir().mkpath(dossier);
    // Set on each call, so a folder that already existed is narrowed too. The owner's execute
    // right is what lets the program enter the folder.
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dossier;
}

// Weight 0 here must match the weight paintEvent gives the body's font, or the measured height no
// longer fits the drawn text.
float HauteurDuTexte(const QString& ATexte, float ATaille, float ALargeur) { return HauteurTexte(ATexte, ATaille, 0, ALargeur); }

void ProposerMiseAJour() {
    if (MiseAJourInstallable()) {
        const std::unique_ptr<TkFenetreMiseAJour> fenetre = TkFenetreMiseAJour::Creer(TkMiseAJour::Derniere());
        // exec returns Accepted only after Lancer has succeeded, so a postponed or failed update
        // leaves the main window open.
        if (fenetre->exec() == QDialog::Accepted)
            if (QWidget* principale = FenetrePrincipale()) principale->close();
        return;
    }
    const TkInfoVersion derniere = TkMiseAJour::Derniere();
    // The opener opens local files too: only a web page in https is followed.
    OuvrirExterne(TkMiseAJour::Disponible() && EstAdresseSure(derniere.Page) ? derniere.Page
                                                                             : SiteEditeur());
}

TkFenetreMiseAJour::TkFenetreMiseAJour()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {}

// Turns a design length into pixels at the window's scale: at 1.5, Px(38) gives 57.
int TkFenetreMiseAJour::Px(double N) const { return ArrondiPres(N * FEchelle); }

std::unique_ptr<TkFenetreMiseAJour> TkFenetreMiseAJour::Creer(const TkInfoVersion& AInfo) {
    std::unique_ptr<TkFenetreMiseAJour> f(new TkFenetreMiseAJour());
    // The buttons' handlers keep this plain pointer. It stays good when the unique_ptr is
    // returned, since the window itself does not move, and the buttons are its children.
    TkFenetreMiseAJour* self = f.get();
    f->FInfo = AInfo;
    f->FEchelle = EchelleDe(FenetrePrincipale());
    f->setObjectName(QStringLiteral("TkFenetreMiseAJour"));
    f->setWindowTitle(QStringLiteral("Orv Ledra"));
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // window itself.
    f->setAttribute(Qt::WA_OpaquePaintEvent);

    // Either part may be missing. A date and a size give "Publiée le D, T. ", a size alone gives
    // "T. ", and with neither the text starts at the user's own version.
    QString phrase;
    if (!AInfo.Date.isEmpty()) phrase = FormatTraduit(QStringLiteral("Publiée le %s"), {AInfo.Date});
    if (!AInfo.Taille.isEmpty()) phrase += (phrase.isEmpty() ? QString() : QStringLiteral(", ")) + AInfo.Taille;
    if (!phrase.isEmpty()) phrase += QStringLiteral(". ");
    f->FTexte = phrase + FormatTraduit(QStringLiteral("Vous avez la %s."), {VersionCourte(QStringLiteral(LEDRA_VERSION))}) +
                QStringLiteral("\n\n") +
                Traduire(QStringLiteral(
                    "La mise à jour se télécharge, puis se vérifie : son empreinte, et sa signature au nom d'Orv "
                    "Verizuzezozo. Ensuite Orv Ledra se ferme, l'installation démarre, et le logiciel repart à jour. "
                    "Vos factures et vos réglages ne bougent pas."));

    const auto bouton = [self](const char* ANom, const QString& ATexte, bool APrincipal) {
        auto* b = new TkBouton(self);
        b->setObjectName(QLatin1String(ANom));
        b->SetTexte(ATexte);
        b->SetPrincipal(APrincipal);
        return b;
    };
    f->FPlusTard = bouton("FPlusTard", Traduire(QStringLiteral("Plus tard")), false);
    f->FPlusTard->OnClick = [self](QWidget*) { self->reject(); };
    f->FNouveautes = bouton("FNouveautes", Traduire(QStringLiteral("Nouveautés")), false);
    f->FNouveautes->OnClick = [self](QWidget*) { OuvrirExterne(self->FInfo.Page); };
    // The click handler opens the page without testing it again: hiding the button is what keeps
    // an address that is not https from being opened there.
    f->FNouveautes->setVisible(EstAdresseSure(AInfo.Page));
    f->FMettreAJour = bouton("FMettreAJour", Traduire(QStringLiteral("Mettre à jour")), true);
    f->FMettreAJour->OnClick = [self](QWidget*) { self->SurMettreAJour(); };

    // 468 is the text width paintEvent uses: 560 less the two margins of 24 and the 44 kept for
    // the glyph. Change one and the other must follow. Rounding up keeps the last line whole.
    f->FHautTexte = static_cast<int>(std::ceil(HauteurDuTexte(f->FTexte, static_cast<float>(13 * f->FEchelle),
                                                              static_cast<float>(468 * f->FEchelle))));
    // 64 lies above the text. The 136 below holds a gap of 16, the state line's 36, a gap of 22,
    // the buttons' 38 and the margin of 24. Disposer reads this size, so it comes after.
    f->setFixedSize(f->Px(560), f->Px(64) + f->FHautTexte + f->Px(136));
    f->Disposer();
    QRect cadre;
    if (QWidget* principale = FenetrePrincipale()) {
        if (principale->windowHandle()) {
            // Asking for the id creates the native window; before that windowHandle() is null and
            // could not be given a transient parent.
            f->winId();
            f->windowHandle()->setTransientParent(principale->windowHandle());
        }
        cadre = principale->frameGeometry();
    } else if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        cadre = ecran->availableGeometry();
    }
    if (!cadre.isEmpty())
        f->move(cadre.left() + (cadre.width() - f->width()) / 2, cadre.top() + (cadre.height() - f->height()) / 2);
    return f;
}

void TkFenetreMiseAJour::Disposer() {
    // The buttons are placed from the bottom right corner leftwards, each at least its minimum
    // width and wider when a translated caption needs it.
    const int h = Px(38), y = height() - Px(24) - h;
    const int w1 = std::max(Px(150), FMettreAJour->LargeurIdeale());
    FMettreAJour->setGeometry(width() - Px(24) - w1, y, w1, h);
    // Placed even when hidden: its place stays empty.
    const int w2 = std::max(Px(120), FNouveautes->LargeurIdeale());
    FNouveautes->setGeometry(FMettreAJour->x() - Px(10) - w2, y, w2, h);
    const int w3 = std::max(Px(100), FPlusTard->LargeurIdeale());
    FPlusTard->setGeometry(Px(24), y, w3, h);
}

void TkFenetreMiseAJour::AfficherEtat(const QString& ATexte, bool AErreur) {
    FEtat = ATexte;
    FEtatErreur = AErreur;
    update();
}

// Clearing FEnCours lets the window close again and lets a new click restart the whole chain from
// the download.
void TkFenetreMiseAJour::Rendre(const QString& AErreur) {
    FEnCours = false;
    FMettreAJour->setEnabled(true);
    FNouveautes->setEnabled(true);
    AfficherEtat(AErreur, true);
}

void TkFenetreMiseAJour::SurMettreAJour() {
    if (FEnCours) return;
    // Stays true through the download and the verification, until Rendre or a successful launch
    // clears it. "Plus tard" remains enabled meanwhile, but its reject ends in done, which returns
    // at once.
    FEnCours = true;
    FMettreAJour->setEnabled(false);
    FNouveautes->setEnabled(false);
    AfficherEtat(Traduire(QStringLiteral("Téléchargement…")), false);
    // The window outlives its download (it cannot close meanwhile); the
    // guard only covers the program ending under it.
    const QPointer<TkFenetreMiseAJour> moi(this);
    TkMiseAJour::Telecharger(
        FInfo, DossierMiseAJour(),
        [moi](qint64 AFait, qint64 ATotal) {
            if (!moi || moi->FFerme) return;
            // Without a known total only the amount received is shown, which also avoids dividing
            // by zero. With one, 30 received of 120 shows 25 %.
            if (ATotal <= 0)
                moi->AfficherEtat(FormatTraduit(QStringLiteral("Téléchargement : %s"), {TailleLisible(AFait)}), false);
            else
                moi->AfficherEtat(FormatTraduit(QStringLiteral("Téléchargement : %s sur %s (%d %%)"),
                                                {TailleLisible(AFait), TailleLisible(ATotal),
                                                 qint64(ArrondiPres(AFait * 100.0 / ATotal))}),
                                  false);
        },
        [moi](const QString& AErreur) {
            if (!moi || moi->FFerme) return;
            if (!AErreur.isEmpty())
                moi->Rendre(FormatTraduit(QStringLiteral("Le téléchargement n'a pas abouti : %s"), {AErreur}));
            else
                moi->VerifierEtLancer();
        });
}

void TkFenetreMiseAJour::VerifierEtLancer() {
    // Built from the same announcement and folder as the download, so that the file examined, and
    // later launched, is the one just fetched.
    const QString chemin = TkMiseAJour::CheminDans(FInfo, DossierMiseAJour());
    AfficherEtat(Traduire(QStringLiteral("Vérification…")), false);
    // Hashing a large installer is disk work: off the window's thread.
    auto etat = std::make_shared<TkEtatFichier>();
    // The work gets its own copy of the announcement and writes only to the shared etat, so it
    // touches no member of the window. Both functions hold etat, which therefore lives until the
    // second has read it.
    const TkInfoVersion annonce = FInfo;
    const QPointer<TkFenetreMiseAJour> moi(this);
    HorsDuFil([etat, chemin, annonce] { *etat = TkMiseAJour::Examiner(chemin, annonce); },
              [moi, etat, chemin](const QString& AErreur) {
                  if (!moi || moi->FFerme) return;
                  // Two kinds of failure meet here: AErreur when the work itself failed, else the
                  // examination's own message when the file is not ready. AErreur is shown first.
                  if (!AErreur.isEmpty() || !etat->Pret) {
                      moi->Rendre(FormatTraduit(QStringLiteral("Ce fichier ne s'installe pas : %s"),
                                                {AErreur.isEmpty() ? etat->Message : AErreur}));
                      return;
                  }
                  moi->AfficherEtat(Traduire(QStringLiteral("Vérifié. Lancement de l'installation…")), false);
                  QString erreur;
                  if (!TkMiseAJour::Lancer(chemin, erreur)) {
                      moi->Rendre(FormatTraduit(QStringLiteral("L'installation ne s'est pas lancée : %s"), {erreur}));
                      return;
                  }
                  // Must come before done, which returns without closing while FEnCours is true;
                  // exec would then never give Accepted.
                  moi->FEnCours = false;
                  moi->done(QDialog::Accepted);
              });
}

void TkFenetreMiseAJour::done(int AResultat) {
    // "Plus tard", Esc and the close box all end here: refused while working.
    if (FEnCours) return;
    // Never reset, so a window serves for one showing only: after this, the download and
    // verification callbacks return without touching it.
    FFerme = true;
    QDialog::done(AResultat);
}

void TkFenetreMiseAJour::closeEvent(QCloseEvent* AEvenement) {
    if (FEnCours) {
        // Ignoring the event is what keeps the window on screen; the close box has no other guard
        // before QDialog's own handling.
        AEvenement->ignore();
        return;
    }
    FFerme = true;
    QDialog::closeEvent(AEvenement);
}

void TkFenetreMiseAJour::keyPressEvent(QKeyEvent* AEvenement) {
    // Not QDialog's handling: no default button, and Escape only when idle.
    if (AEvenement->key() == Qt::Key_Escape) {
        if (!FEnCours) reject();
        AEvenement->accept();
        return;
    }
    QWidget::keyPressEvent(AEvenement);
}

void TkFenetreMiseAJour::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    // Asked at each show and not in Creer, so the title bar follows the theme in force at that
    // moment.
    DemanderBarreSombre(this, !ThemeClair());
}

void TkFenetreMiseAJour::paintEvent(QPaintEvent*) {
    // At scale 1 this gives m = 24, x = 68 and l = 468 in a window 560 wide.
    const double s = FEchelle, m = 24 * s, x = m + 44 * s, l = width() - x - m;
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    DessinerGlyphe(g, GlypheMiseAJour, static_cast<float>(26 * s), CouleurAccent, QRectF(m, m, 34 * s, 30 * s), 0, 1);
    DessinerTexte(g, FormatTraduit(QStringLiteral("%s %s est disponible"), {QStringLiteral("Orv Ledra"), FInfo.VersionAffichee()}),
                  PoliceTexte, static_cast<float>(16 * s), 1, CouleurTexte, QRectF(x, m, l, 30 * s), 0, 1);
    g.setFont(PoliceEnPixels(PoliceTexte, static_cast<float>(13 * s), 0));
    g.setPen(QColor::fromRgba(CouleurArgb(CouleurTexte2, 255)));
    // FHautTexte is already in pixels and must not be multiplied by s again. The 4 extra pixels
    // give the last line some slack.
    g.drawText(QRectF(x, m + 40 * s, l, FHautTexte + 4), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, FTexte);
    if (!FEtat.isEmpty())
        DessinerTexteAvecRetour(g, FEtat, static_cast<float>(12 * s), 1, FEtatErreur ? CouleurErreur : CouleurAccent,
                                QRectF(x, m + 40 * s + FHautTexte + 16 * s, l, 36 * s));
}
