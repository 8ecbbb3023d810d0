// The incident windows: their palette, their painted check box and the thin
// scroll bar of a text zone, their base window with its cards, fields and
// text zones (on the support windows' painted base), the report window in
// which the user reads what will leave, and the error window that an
// unhandled exception brings up; both send on the background runner.
#include "Orv.Incidents.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "Orv.APropos.h"
#include "Orv.Langue.h"

#include "Orv.Incidents.Interne.h"

// ---- Incident windows --------------------------------------------------------

// Windows, the handler and the palette live on the main thread.
TkEtatFenetres& Fenetres() {
    // Built on the first call and kept until the program ends. This one record holds the palette
    // and the pointers to the open report and error windows, which both windows and their send
    // callbacks consult.
    static TkEtatFenetres etat;
    return etat;
}

// The palette is handed to a window when it is constructed, so set it before opening one. An empty
// UI font name is replaced by PoliceTexte here, so the painting code need not test for it.
void DefinirCouleursIncidents(const TkCouleursAPropos& ACouleurs) {
    TkCouleursAPropos c = ACouleurs;
    if (c.PoliceUI.isEmpty()) c.PoliceUI = PoliceTexte;
    Fenetres().Couleurs = c;
}

TkCouleursAPropos CouleursIncidents() { return Fenetres().Couleurs; }

bool EstSombreIncident(const QColor& ACouleur) { return EstSombreAPropos(ACouleur); }

TkFenetreSignaler* FenetreSignalerOuverte() { return Fenetres().Signaler; }
TkFenetreErreur* FenetreErreurOuverte() { return Fenetres().Erreur; }

// ---- Painted controls ------------------------------------------------------------

TkCaseIncident::TkCaseIncident(TkFenetreIncident* AFenetre, const QString& ATexte)
    : QWidget(AFenetre), FFenetre(AFenetre), FTexte(ATexte) {
    setCursor(Qt::PointingHandCursor);
}

// Changes the state without calling OnClick; that callback is reserved for the user's own click in
// mouseReleaseEvent.
void TkCaseIncident::SetCochee(bool ACochee) {
    FCochee = ACochee;
    update();
}

void TkCaseIncident::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    QPainter g(this);
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    const double s = FFenetre->Px(16);
    const double y0 = (height() - s) / 2;
    // The half-pixel offset puts the one-pixel left border on a whole pixel column instead of
    // blurring it over two.
    const QRectF boite(0.5, y0, s, s);
    g.fillRect(boite, FCochee ? c.Accent : c.Carte);
    g.setPen(QPen(c.Bordure, 1));
    g.drawRect(boite);
    if (FCochee) {
        g.setPen(QPen(Qt::white, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick is given in fractions of the box side, so it scales with it. With s = 16 in a
        // widget 24 high, y0 is 4 and the points are (3.52, 12.32), (6.72, 15.52) and (12.8, 8.8).
        const QPointF coche[] = {{0.22 * s, y0 + 0.52 * s}, {0.42 * s, y0 + 0.72 * s}, {0.80 * s, y0 + 0.30 * s}};
        g.drawPolyline(coche, 3);
    }
    g.setFont(PolicePeinte(c, FFenetre->Px(12), false));
    g.setPen(c.Texte2);
    const int x = static_cast<int>(std::lround(s)) + FFenetre->Px(10);
    g.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, FTexte);
}

void TkCaseIncident::mouseReleaseEvent(QMouseEvent* AEvenement) {
    // Qt sends the release to the widget that was pressed, even when the pointer has left it.
    // Testing the position lets the user cancel a click by sliding off before letting go.
    if (AEvenement->button() != Qt::LeftButton || !rect().contains(AEvenement->position().toPoint())) return;
    FCochee = !FCochee;
    update();
    // Called last, after the toggle, so that the callback reads the new state.
    if (OnClick) Garder([this] { OnClick(); });
}

// ---- Scroll bar -------------------------------------------------------------------

TkBarreRapport::TkBarreRapport(TkFenetreIncident* AFenetre) : QWidget(AFenetre), FFenetre(AFenetre) {
    setAttribute(Qt::WA_Hover);
}

// Ties the bar to a text zone. The zone must already have its final font, because the line height
// is measured once here. With a null zone the line counts fall back to 0, 0 and 1, which gives an
// empty thumb and nothing to scroll.
void TkBarreRapport::Brancher(QPlainTextEdit* AMemo) {
    FMemo = AMemo;
    FMemoObjet = AMemo;
    if (!AMemo) return;
    // At least 1, because LignesVisibles divides by it.
    FHauteurLigne = std::max(1, QFontMetrics(AMemo->font()).height());
    AMemo->installEventFilter(this);
    // The thumb's position is not stored: each paint computes it again from the text zone.
    // Whatever moves, lengthens or rewraps the text therefore needs just a repaint.
    connect(AMemo->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(AMemo->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { update(); });
    connect(AMemo, &QPlainTextEdit::textChanged, this, [this] { update(); });
}

int TkBarreRapport::NombreLignes() const { return FMemo ? FMemo->document()->lineCount() : 0; }

// A QPlainTextEdit scrolls vertically by lines, not pixels, so the scroll bar's value is the index
// of the first line shown. It uses the same unit as NombreLignes, where a wrapped line counts as
// several.
int TkBarreRapport::PremiereLigne() const { return FMemo ? FMemo->verticalScrollBar()->value() : 0; }

int TkBarreRapport::LignesVisibles() const { return FMemo ? std::max(1, FMemo->height() / FHauteurLigne) : 1; }

QRect TkBarreRapport::CurseurPour(int ATotal, int AVisibles, int APremiere, int ALargeur, int AHauteur, int AMin) {
    // An empty rectangle tells the callers that everything fits. Leaving here also keeps ATotal -
    // AVisibles above zero for the division below.
    if (AVisibles >= ATotal) return QRect();
    const int h = std::max(AMin, MulDiv(AHauteur, AVisibles, ATotal));
    const int haut = MulDiv(AHauteur - h, std::min(APremiere, ATotal - AVisibles), ATotal - AVisibles);
    return QRect(0, haut, ALargeur, h);
}

// Converts a drag in pixels to a line, the reverse of CurseurPour. With 100 lines, 20 visible and
// 160 free pixels, a drag of 16 moves 16 * 80 / 160 = 8 lines from ADepart. The result may lie
// outside the text; AllerALigne bounds it.
int TkBarreRapport::LigneGlissee(int ADepart, int ADeltaY, int ATotal, int AVisibles, int AHauteurLibre) {
    if (AHauteurLibre <= 0) return ADepart;
    return ADepart + MulDiv(ADeltaY, ATotal - AVisibles, AHauteurLibre);
}

QRect TkBarreRapport::Curseur() const {
    return CurseurPour(NombreLignes(), LignesVisibles(), PremiereLigne(), width(), height(), FFenetre->Px(24));
}

void TkBarreRapport::AllerALigne(int ALigne) {
    if (!FMemo) return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: 5 lines with 20 visible would give -15, and gives 0.
    const int ligne = std::clamp(ALigne, 0, std::max(NombreLignes() - LignesVisibles(), 0));
    FMemo->verticalScrollBar()->setValue(ligne);
    update();
}

void TkBarreRapport::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    QPainter g(this);
    // Painted before the early return, so a thumb left from a longer text is erased once
    // everything fits.
    g.fillRect(rect(), c.Carte);
    const QRect curseur = Curseur();
    if (curseur.isEmpty()) return;
    g.setRenderHint(QPainter::Antialiasing);
    // A drag keeps the bar wide and dark even when the pointer slides off it.
    const bool vif = FSurvol || FTraine;
    const double w = FFenetre->Px(vif ? 6 : 4);
    const double x = (width() - w) / 2;
    g.fillPath(Capsule(QRectF(x, 0, w, height())), c.Survol);
    g.fillPath(Capsule(QRectF(x, curseur.top(), w, curseur.height())), vif ? c.Texte3 : c.Bordure);
}

void TkBarreRapport::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkBarreRapport::leaveEvent(QEvent*) {
    FSurvol = false;
    update();
}

// A press on the thumb starts a drag; a press above or below it moves by one page of visible
// lines.
void TkBarreRapport::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
    const QRect curseur = Curseur();
    if (curseur.isEmpty()) return;
    const int y = AEvenement->position().toPoint().y();
    if (y >= curseur.top() && y < curseur.top() + curseur.height()) {
        FTraine = true;
        // The drag keeps its starting point and starting line, and each move is computed from
        // these. Rounding errors therefore do not add up, and returning to the starting point
        // returns to the starting line.
        FDepartY = y;
        FDepartLigne = PremiereLigne();
        update();
    } else if (y < curseur.top()) {
        AllerALigne(PremiereLigne() - LignesVisibles());
    } else {
        AllerALigne(PremiereLigne() + LignesVisibles());
    }
}

void TkBarreRapport::mouseMoveEvent(QMouseEvent* AEvenement) {
    if (!FTraine) return;
    const int libre = height() - Curseur().height();
    // A thumb as high as the bar has no room to travel, so there is no ratio from pixels to lines.
    if (libre <= 0) return;
    AllerALigne(LigneGlissee(FDepartLigne, AEvenement->position().toPoint().y() - FDepartY, NombreLignes(), LignesVisibles(), libre));
}

void TkBarreRapport::mouseReleaseEvent(QMouseEvent*) {
    FTraine = false;
    update();
}

bool TkBarreRapport::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    // A resize changes the number of visible lines, and so the thumb, without necessarily touching
    // the scroll bar's value or range. The event is only observed here and still goes on to the
    // text zone.
    if (AObjet == FMemoObjet && (AEvenement->type() == QEvent::Resize || AEvenement->type() == QEvent::Show)) update();
    return QWidget::eventFilter(AObjet, AEvenement);
}

// ---- Base window ------------------------------------------------------------------

TkFenetreIncident::TkFenetreIncident(QWidget* AProprietaire, const TkIncident& AIncident)
    : TkFenetrePeinte(AProprietaire, CouleursIncidents(), AProprietaire ? PpiDe(AProprietaire) : PointsParPouceEcran(), 32),
      FIncident(AIncident) {
    const QString produit = ConfigIncidents().Produit;
    setWindowTitle(produit.isEmpty() ? QStringLiteral("Orv") : produit);
}

// Sizes and positions are given in unscaled units throughout these windows, and Px adapts them to
// the screen. The fixed size means the layout never has to be recomputed.
void TkFenetreIncident::FixerTaille(int ALargeur, int AHauteur) { setFixedSize(Px(ALargeur), Px(AHauteur)); }

QLabel* TkFenetreIncident::AjouterEtiquette(const QString& ATexte, int AX, int AY, int ALargeur, int ATaille,
                                            const QColor& ACouleur, bool AGras, int ALignes) {
    // The height follows from the point size and the number of lines: 10 points on 2 lines gives
    // 10 * 1.7 * 2 + 4 = 38. The font goes from points to 96-per-inch pixels first, so 9 points
    // become 12. Text longer than ALignes lines does not enlarge the label.
    return AjouterTexte(ATexte, QRect(Px(AX), Px(AY), Px(ALargeur), Px(static_cast<int>(std::lround(ATaille * 1.7 * ALignes + 4)))),
                        PolicePeinte(FCouleurs, Px(MulDiv(ATaille, 96, 72)), AGras), ACouleur, ALignes > 1);
}

// The field has no frame of its own; its card is added to FCadres and drawn by paintEvent. At
// scale 1, a call with (24, 350, 592) gives a card from x 24 to 616 and y 350 to 382, with the
// input at (34, 357), 572 wide and 18 high.
QLineEdit* TkFenetreIncident::AjouterChamp(int AX, int AY, int ALargeur) {
    auto* champ = new QLineEdit(this);
    champ->setFrame(false);
    QPalette p = champ->palette();
    p.setColor(QPalette::Base, FCouleurs.Carte);
    p.setColor(QPalette::Text, FCouleurs.Texte);
    champ->setPalette(p);
    champ->setFont(PolicePeinte(FCouleurs, Px(13), false));
    champ->setTextMargins(0, 0, 0, 0);
    champ->setGeometry(Px(AX + 10), Px(AY + 7), Px(ALargeur - 20), Px(18));
    champ->installEventFilter(this);
    FCadres.append(QRect(QPoint(Px(AX), Px(AY)), QPoint(Px(AX + ALargeur), Px(AY + 32))));
    return champ;
}

QPlainTextEdit* TkFenetreIncident::AjouterZoneTexte(int AX, int AY, int ALargeur, int AHauteur, bool ALectureSeule,
                                                    int ATaillePolice, TkBarreRapport** ABarre) {
    const QRect carte(QPoint(Px(AX), Px(AY)), QPoint(Px(AX + ALargeur), Px(AY + AHauteur)));
    FCadres.append(carte);
    auto* memo = new QPlainTextEdit(this);
    memo->setFrameShape(QFrame::NoFrame);
    // The native bar is hidden but still works: TkBarreRapport reads its value and moves the text
    // through it.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setReadOnly(ALectureSeule);
    // Without a document margin, the zone's height divided by the line height gives the number of
    // visible lines that the bar relies on.
    memo->document()->setDocumentMargin(0);
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, FCouleurs.Carte);
    p.setColor(QPalette::Text, ALectureSeule ? FCouleurs.Texte2 : FCouleurs.Texte);
    memo->setPalette(p);
    memo->setFont(PolicePeinte(FCouleurs, Px(ATaillePolice), false));
    // The text stops 22 units before the card's right edge. The bar starts 18 units before it and
    // is 12 wide, which leaves 4 between text and bar and 6 beyond the bar.
    memo->setGeometry(carte.left() + Px(10), carte.top() + Px(8), carte.width() - Px(32), carte.height() - Px(16));
    memo->installEventFilter(this);
    auto* barre = new TkBarreRapport(this);
    barre->setGeometry(carte.left() + carte.width() - Px(18), carte.top() + Px(8), Px(12), carte.height() - Px(16));
    // Must come after setFont, since Brancher measures the line height from the zone's font.
    barre->Brancher(memo);
    if (ABarre) *ABarre = barre;
    return memo;
}

void TkFenetreIncident::reject() {
    // Dismissing the dialog and closing its window both ask PeutFermer, so a subclass blocks the
    // two ways out with one answer.
    if (PeutFermer()) QDialog::reject();
}

void TkFenetreIncident::Echap() { reject(); }

void TkFenetreIncident::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setPen(QPen(FCouleurs.Bordure, 1));
    g.setBrush(FCouleurs.Carte);
    // A parent is painted before its children, so the cards lie beneath the fields and text zones
    // placed on them.
    for (const QRect& cadre : FCadres) g.drawRoundedRect(cadre, Px(5), Px(5));
}

void TkFenetreIncident::closeEvent(QCloseEvent* AEvenement) {
    if (!PeutFermer()) {
        AEvenement->ignore();
        return;
    }
    QDialog::closeEvent(AEvenement);
}

// ---- Report window --------------------------------------------------------------------

TkFenetreSignaler::TkFenetreSignaler(QWidget* AProprietaire, const TkIncident& AIncident)
    : TkFenetreIncident(AProprietaire, AIncident) {
    // Registers this window as the open one, which SurEnvoyer's callback checks before showing a
    // result.
    Fenetres().Signaler = this;
    const TkCouleursAPropos& c = FCouleurs;
    // Only an exception report offers the check box. It takes 32 units, so the status moves from
    // 456 to 488, the buttons from 492 to 524 and the window's height from 542 to 574.
    const bool avecCase = FIncident.Genre == TkGenreIncident::giException;
    AjouterEtiquette(Traduire(QStringLiteral("Signaler au support")), 24, 18, 592, 14, c.Texte, true, 1);
    AjouterEtiquette(Traduire(QStringLiteral("Voici tout ce qui sera envoyé au support d'Orv Verizuzezozo. Rien ne part sans votre "
                                             "clic, et rien d'autre : ni vos documents, ni vos mots de passe.")),
                     24, 52, 592, 10, c.Texte2, false, 2);
    FRapport = AjouterZoneTexte(24, 98, 592, 220, true, 12, &FBarre);
    FRapport->setPlainText(TexteIncident(FIncident));
    AjouterEtiquette(Traduire(QStringLiteral("Votre e-mail, pour recevoir une réponse (facultatif)")), 24, 330, 592, 9, c.Texte3,
                     false, 1);
    FCourriel = AjouterChamp(24, 350, 592);
    FCourriel->setText(FIncident.Courriel);
    AjouterEtiquette(Traduire(QStringLiteral("Ce que vous faisiez (facultatif)")), 24, 392, 592, 9, c.Texte3, false, 1);
    FPhrase = AjouterChamp(24, 412, 592);
    FPhrase->setText(FIncident.Phrase);
    if (avecCase) {
        FCase = new TkCaseIncident(this, Traduire(QStringLiteral("Ne plus me demander jusqu'à la fermeture du logiciel")));
        FCase->setGeometry(Px(24), Px(456), Px(592), Px(24));
    }
    FEtat = AjouterEtiquette(QString(), 24, avecCase ? 488 : 456, 592, 9, c.Texte2, false, 2);
    const int yBoutons = avecCase ? 524 : 492;
    FEnvoyer = AjouterBouton(Traduire(QStringLiteral("Envoyer")), 324, yBoutons, 150, [this] { SurEnvoyer(); }, true);
    FFermer = AjouterBouton(Traduire(QStringLiteral("Annuler")), 486, yBoutons, 130, [this] { close(); }, false);
    FixerTaille(640, yBoutons + 50);
}

TkFenetreSignaler::~TkFenetreSignaler() {
    // Clears the pointer only if it is still this window's, so that a window opened later stays
    // registered.
    if (Fenetres().Signaler == this) Fenetres().Signaler = nullptr;
}

// Starts the one send this window allows: the Send button is hidden here and MontrerResultat does
// not bring it back. The fields are read now, before the work leaves for the runner, which uses a
// copy of the incident and never touches the widgets.
void TkFenetreSignaler::SurEnvoyer() {
    if (FEnvoi) return;
    FIncident.Courriel = FCourriel->text().trimmed();
    FIncident.Phrase = FPhrase->text().trimmed();
    // The choice takes effect on sending, not on ticking, so cancelling leaves the setting alone.
    // FCase is tested because reports other than exceptions have no check box.
    if (FCase && FCase->Cochee()) DefinirEnvoiAutomatiqueIncidents(true);
    FEnvoi = true;
    FEnvoyer->hide();
    FFermer->setEnabled(false);
    Colorer(FEtat, FCouleurs.Texte2);
    FEtat->setText(Traduire(QStringLiteral("Envoi au support…")));
    // Shared by the two lambdas, so the result stays valid even if the window is destroyed before
    // the send ends.
    auto resultat = std::make_shared<TkResultatEnvoi>();
    const QPointer<TkFenetreSignaler> fenetre(this);
    HorsDuFil(
        [copie = FIncident, resultat]() mutable {
            // An exception becomes an ordinary result, so the window still gets an answer and its
            // Close button is enabled again.
            try {
                *resultat = EnvoyerIncident(copie);
            } catch (const std::exception& e) {
                *resultat = TkResultatEnvoi();
                resultat->Detail = MessageDe(e);
            } catch (...) {
                *resultat = TkResultatEnvoi();
            }
        },
        [fenetre, resultat](const QString&) {
            // The result is shown only if the window still exists and is still the registered one.
            // Otherwise it is dropped, which does not affect the report: EnvoyerIncident does its
            // own queueing.
            if (fenetre && fenetre.data() == FenetreSignalerOuverte()) fenetre->MontrerResultat(*resultat);
        });
}

void TkFenetreSignaler::MontrerResultat(const TkResultatEnvoi& AResultat) {
    FEnvoi = false;
    // The send wrote the number into its own copy of the incident, so it is carried back here.
    FIncident.Numero = AResultat.Numero;
    Colorer(FEtat, AResultat.Issue == TkIssueEnvoi::ieEnvoye ? FCouleurs.Accent : FCouleurs.Texte2);
    FEtat->setText(TexteResultatEnvoi(AResultat));
    FFermer->SetTexte(Traduire(QStringLiteral("Fermer")));
    FFermer->SetPrincipal(true);
    FFermer->setEnabled(true);
}

// Builds the window without showing it; the caller owns it and decides when to run it.
std::unique_ptr<TkFenetreSignaler> CreerFenetreSignaler(QWidget* AProprietaire, const TkIncident& AIncident) {
    return std::make_unique<TkFenetreSignaler>(AProprietaire, AIncident);
}

void SignalerIncident(QWidget* AProprietaire, const TkIncident& AIncident) {
    const std::unique_ptr<TkFenetreSignaler> fenetre = CreerFenetreSignaler(AProprietaire, AIncident);
    // Blocks until the window is closed; it is then destroyed, and its destructor clears the
    // registered pointer.
    fenetre->exec();
}

// ---- Error window ----------------------------------------------------------------------

TkFenetreErreur::TkFenetreErreur(QWidget* AProprietaire, const TkIncident& AIncident)
    : TkFenetreIncident(AProprietaire, AIncident) {
    Fenetres().Erreur = this;
    const TkCouleursAPropos& c = FCouleurs;
    // With automatic sending on, the window opens already announcing the send, has no report
    // button and makes Close the main one. The constructor itself sends nothing; EnvoyerEnFond
    // does that and delivers the outcome.
    const bool automatique = EnvoiAutomatiqueIncidents();
    AjouterEtiquette(Traduire(QStringLiteral("Une erreur imprévue s'est produite")), 24, 18, 492, 14, c.Texte, true, 1);
    AjouterEtiquette(FIncident.Message, 24, 52, 492, 10, c.Texte2, false, 4);
    AjouterEtiquette(FormatTraduit(QStringLiteral("%s peut continuer, mais ce qui était en cours n'a pas abouti. Signaler l'erreur "
                                                  "aide à la corriger : le support la reçoit avec ce qu'il faut pour la comprendre."),
                                   {ConfigIncidents().Produit}),
                     24, 128, 492, 9, c.Texte3, false, 3);
    FEtat = AjouterEtiquette(automatique ? Traduire(QStringLiteral("Envoi au support…")) : QString(), 24, 180, 492, 9, c.Texte2,
                             false, 2);
    if (!automatique)
        AjouterBouton(Traduire(QStringLiteral("Signaler au support")), 184, 214, 190,
                      [this] {
                          // Runs the report window on top and waits for it. This window then
                          // closes whether the report was sent or cancelled.
                          SignalerIncident(this, FIncident);
                          close();
                      },
                      true);
    AjouterBouton(Traduire(QStringLiteral("Fermer")), 386, 214, 130, [this] { close(); }, automatique);
    FixerTaille(540, 264);
}

TkFenetreErreur::~TkFenetreErreur() {
    if (Fenetres().Erreur == this) Fenetres().Erreur = nullptr;
}

void TkFenetreErreur::MontrerResultat(const TkResultatEnvoi& AResultat) { FEtat->setText(TexteResultatEnvoi(AResultat)); }

QList<TkBoutonIncident*> TkFenetreErreur::Boutons() const { return findChildren<TkBoutonIncident*>(); }

// Sends a copy of the incident without asking the user. AFenetre may be null: the send still takes
// place and its result is not shown.
void EnvoyerEnFond(const TkIncident& AIncident, TkFenetreErreur* AFenetre) {
    auto resultat = std::make_shared<TkResultatEnvoi>();
    const QPointer<TkFenetreErreur> fenetre(AFenetre);
    HorsDuFil(
        [copie = AIncident, resultat]() mutable {
            try {
                *resultat = EnvoyerIncident(copie);
            } catch (...) {
                *resultat = TkResultatEnvoi();
            }
        },
        [fenetre, resultat](const QString&) {
            // The error window may have been closed or replaced during the send, so both its
            // existence and its registration are checked.
            if (fenetre && fenetre.data() == FenetreErreurOuverte()) fenetre->MontrerResultat(*resultat);
        });
}
