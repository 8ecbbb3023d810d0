// The request window: the user chooses a question, an idea or a problem on
// painted cards, writes the message, and a question or an idea leaves from a
// verified address (a code asked for by e-mail, verified and the request sent
// in one step); a problem goes on to the report window.
#include "Orv.Incidents.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.RapportSupport.h"
#include "Orv.APropos.h"
#include "Orv.Langue.h"

#include "Orv.Incidents.Interne.h"

// ---- Request window ---------------------------------------------------------------

namespace {

// What outlives a single window. Ouverte is a plain pointer that owns nothing: the window sets it
// in its constructor and clears it in its destructor. DernierCourriel fills the address field of
// the next window during the same run.
struct TkEtatDemandes {
    TkFenetreDemande* Ouverte = nullptr;
    QString DernierCourriel;
};

// Main thread only.
TkEtatDemandes& Demandes() {
    static TkEtatDemandes etat;
    return etat;
}

// The index is the card's: this order must match the texts in Construire and the FChoix array.
// MettreAJourLimite also counts on the first two being the kinds under the daily limit.
constexpr TkGenreIncident GenresDesCartes[3] = {TkGenreIncident::giQuestion, TkGenreIncident::giEvolution,
                                                TkGenreIncident::giManuel};

// What questions and ideas carry of the workstation: its description, the
// user's folders and account name masked. The support report with its log
// lines goes only with a problem report, which the user reads before sending.
QString DescriptionDuPoste() { return MasquerChemins(LireInformationsSysteme().join(QStringLiteral("\r\n"))); }

}  // namespace

TkFenetreDemande* FenetreDemandeOuverte() { return Demandes().Ouverte; }
QString DernierCourrielDemande() { return Demandes().DernierCourriel; }

TkChoixDemande::TkChoixDemande(TkFenetreIncident* AFenetre, const QString& ATitre, const QString& ADetail)
    : QWidget(AFenetre), FFenetre(AFenetre), FTitre(ATitre), FDetail(ADetail) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkChoixDemande::SetChoisi(bool AChoisi) {
    FChoisi = AChoisi;
    update();
}

void TkChoixDemande::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    const bool actif = isEnabled();
    QPainter g(this);
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    const double t = FChoisi ? 2 : 1;
    const double rayon = FFenetre->Px(10);
    // A pen is centred on its path, so the outline is moved in by half its width to stay inside
    // the widget: with t = 2 the rectangle starts at 1 and the stroke covers 0 to 2.
    const QRectF r(t / 2, t / 2, width() - t, height() - t);
    QPainterPath forme;
    forme.addRoundedRect(r, rayon, rayon);
    // The hover colour shows only on an enabled card that isn't chosen. A disabled card takes the
    // window's background, so it looks flat.
    g.fillPath(forme, FSurvol && !FChoisi && actif ? c.Survol : actif ? c.Carte : c.Fond);
    g.setPen(QPen(FChoisi ? c.Accent : c.Bordure, t));
    g.drawPath(forme);
    g.setFont(PolicePeinte(c, FFenetre->Px(13), true));
    g.setPen(!actif ? c.Texte3 : FChoisi ? c.Accent : c.Texte);
    const QFontMetrics mt(g.font());
    g.drawText(QPoint(FFenetre->Px(14), FFenetre->Px(10) + mt.ascent()), FTitre);
    g.setFont(PolicePeinte(c, FFenetre->Px(11), false));
    g.setPen(actif ? c.Texte2 : c.Texte3);
    g.drawText(QRect(QPoint(FFenetre->Px(14), FFenetre->Px(30)), QPoint(width() - FFenetre->Px(10), height() - FFenetre->Px(6))),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FDetail);
}

void TkChoixDemande::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkChoixDemande::leaveEvent(QEvent*) {
    FSurvol = false;
    update();
}

// The click counts on release, and only inside the card, so the user can cancel by dragging off it
// before letting go.
void TkChoixDemande::mouseReleaseEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint()) && OnClick)
        Garder([this] { OnClick(); });
}

void TkChoixDemande::changeEvent(QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}

// The order matters: Construire creates the widgets that ChoisirGenre fills in, and
// MettreAJourLimite comes last because it may override the requested kind and move to a problem
// when the day's allowance is used up.
TkFenetreDemande::TkFenetreDemande(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe, TkGenreIncident AGenre)
    : TkFenetreIncident(AProprietaire, NouvelIncident(TkGenreIncident::giQuestion)), FSurAnnexe(std::move(ASurAnnexe)) {
    Demandes().Ouverte = this;
    Construire();
    ChoisirGenre(AGenre);
    MettreAJourLimite();
}

TkFenetreDemande::~TkFenetreDemande() {
    // The comparison keeps a window that is going away from clearing the pointer to another one.
    if (Demandes().Ouverte == this) Demandes().Ouverte = nullptr;
}

std::unique_ptr<TkFenetreDemande> TkFenetreDemande::CreerDemande(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe,
                                                                TkGenreIncident AGenre) {
    return std::make_unique<TkFenetreDemande>(AProprietaire, std::move(ASurAnnexe), AGenre);
}

void TkFenetreDemande::Construire() {
    const TkCouleursAPropos& c = FCouleurs;
    constexpr int W = 592;
    AjouterEtiquette(Traduire(QStringLiteral("Que pouvons-nous faire pour vous ?")), 24, 18, W, 14, c.Texte, true, 1);
    AjouterEtiquette(Traduire(QStringLiteral("Posez une question sur le logiciel, proposez une idée ou signalez un problème : le "
                                             "support d'Orv Verizuzezozo vous répond par e-mail.")),
                     24, 52, W, 10, c.Texte2, false, 2);
    FLimite = AjouterEtiquette(QString(), 24, 98, W, 9, c.Texte2, false, 2);
    const QString cartes[3][2] = {
        {Traduire(QStringLiteral("Une question")), Traduire(QStringLiteral("Comment faire, où trouver, à quoi sert…"))},
        {Traduire(QStringLiteral("Une idée")), Traduire(QStringLiteral("Une amélioration, un autre fonctionnement"))},
        {Traduire(QStringLiteral("Un problème")), Traduire(QStringLiteral("Quelque chose ne marche pas comme prévu"))}};
    // Two gaps of 12 are taken off before dividing: (592 - 24) / 3 = 189, so the cards start at
    // 24, 225 and 426 and the last ends at 615, within the column that ends at 616.
    constexpr int largeurCarte = (W - 24) / 3;
    for (int i = 0; i < 3; ++i) {
        FChoix[i] = new TkChoixDemande(this, cartes[i][0], cartes[i][1]);
        FChoix[i]->setGeometry(Px(24 + i * (largeurCarte + 12)), Px(136), Px(largeurCarte), Px(66));
        FChoix[i]->OnClick = [this, i] { SurChoix(i); };
    }
    FTitreTexte = AjouterEtiquette(QString(), 24, 216, W, 9, c.Texte3, false, 1);
    FTexte = AjouterZoneTexte(24, 236, W, 150, false);
    connect(FTexte, &QPlainTextEdit::textChanged, this, [this] {
        // A QTextDocument counts its final paragraph separator as a character, hence the - 1.
        if (FTexte->document()->characterCount() - 1 <= TexteDemandeMax) return;
        // Setting the text again would emit textChanged and re-enter this handler. setPlainText
        // also puts the cursor back at the start, so it is then moved to the end, where a user
        // typing or pasting expects it.
        const QSignalBlocker bloque(FTexte);
        FTexte->setPlainText(FTexte->toPlainText().left(TexteDemandeMax));
        FTexte->moveCursor(QTextCursor::End);
    });
    AjouterEtiquette(Traduire(QStringLiteral("Votre e-mail, pour recevoir la réponse")), 24, 398, W - 182, 9, c.Texte3, false, 1);
    FCodeLibelle = AjouterEtiquette(Traduire(QStringLiteral("Code reçu par e-mail")), W - 146, 398, 170, 9, c.Texte3, false, 1);
    FCourriel = AjouterChamp(24, 418, W - 182);
    FCourriel->setText(Demandes().DernierCourriel);
    FCode = AjouterChamp(W - 146, 418, 170);
    FCode->setMaxLength(6);
    FCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), FCode));
    // Must directly follow the creation of FCode, since it takes the last frame of the list. The
    // frame is set aside so that none is painted around a hidden field; MontrerCode puts it back.
    FCadreCode = FCadres.takeLast();
    FCode->hide();
    FCodeLibelle->hide();
    AjouterEtiquette(Traduire(QStringLiteral("Votre adresse e-mail ne sert qu'à vous répondre : seule Orv Verizuzezozo la voit. Votre "
                                             "message, sans votre adresse ni les informations de votre poste, peut être lu par l'IA "
                                             "qui prépare la réponse.")),
                     24, 458, W, 9, c.Texte3, false, 2);
    FInfo = AjouterEtiquette(QString(), 24, 498, W, 9, c.Texte3, false, 2);
    FEtat = AjouterEtiquette(QString(), 24, 536, W, 9, c.Texte2, false, 2);
    FVoir = AjouterBouton(Traduire(QStringLiteral("Voir ce qui part")), 24, 572, 170, [this] { SurVoir(); }, false);
    FEnvoyer = AjouterBouton(Traduire(QStringLiteral("Envoyer")), 324, 572, 150, [this] { SurEnvoyer(); }, true);
    FFermer = AjouterBouton(Traduire(QStringLiteral("Annuler")), 486, 572, 130, [this] { close(); }, false);
    FixerTaille(640, 622);
    FTexte->setFocus();
}

// The single place where the kind changes: it brings the cards, titles, notes and buttons in line
// with it. An unexpected kind becomes a question. It also clears the status line, so a caller with
// a message to show must do so afterwards.
void TkFenetreDemande::ChoisirGenre(TkGenreIncident AGenre) {
    if (AGenre != TkGenreIncident::giManuel && AGenre != TkGenreIncident::giQuestion && AGenre != TkGenreIncident::giEvolution)
        AGenre = TkGenreIncident::giQuestion;
    FGenre = AGenre;
    for (int i = 0; i < 3; ++i) FChoix[i]->SetChoisi(GenresDesCartes[i] == AGenre);
    const QString information = Traduire(QStringLiteral("Avec votre message partent le nom et la version du logiciel, l'écran ouvert et "
                                                        "la description de votre poste ; aucune donnée de votre dossier, aucune image de "
                                                        "l'écran."));
    const bool manuel = AGenre == TkGenreIncident::giManuel;
    switch (AGenre) {
        case TkGenreIncident::giEvolution:
            FTitreTexte->setText(Traduire(QStringLiteral("Votre idée : ce que vous aimeriez, et à quoi cela vous servirait")));
            break;
        case TkGenreIncident::giManuel:
            FTitreTexte->setText(Traduire(QStringLiteral("Ce qui ne va pas : ce que vous faisiez, ce que vous attendiez")));
            break;
        default: FTitreTexte->setText(Traduire(QStringLiteral("Votre question"))); break;
    }
    FInfo->setText(manuel ? Traduire(QStringLiteral("L'étape suivante vous montre le rapport complet, tel qu'il partira, avant tout envoi."))
                          : information);
    FEnvoyer->SetTexte(manuel ? Traduire(QStringLiteral("Continuer")) : Traduire(QStringLiteral("Envoyer")));
    FVoir->setVisible(!manuel && !FEnvoi && !FFini);
    // A problem needs no verified address, so the code field has no use there.
    if (manuel) CacherCode();
    FEtat->clear();
}

void TkFenetreDemande::SurChoix(int AIndex) {
    // A click is ignored while a send is running and after the request has gone, so the kind can't
    // change under a request already under way.
    if (FEnvoi || FFini || !FChoix[AIndex]->isEnabled()) return;
    ChoisirGenre(GenresDesCartes[AIndex]);
}

void TkFenetreDemande::MettreAJourLimite() {
    const int restant = RestantAujourdhui();
    FLimite->setText(TexteRestant(restant));
    Colorer(FLimite, restant > 0 ? FCouleurs.Texte2 : FCouleurs.Accent);
    // Only the question and idea cards depend on the allowance; the problem card stays available
    // when nothing is left.
    for (int i = 0; i < 2; ++i) FChoix[i]->setEnabled(restant > 0);
    // After a finished send the form is left as it is; otherwise a user with no allowance left is
    // moved to the one kind still open.
    if (restant <= 0 && FGenre != TkGenreIncident::giManuel && !FFini) ChoisirGenre(TkGenreIncident::giManuel);
}

void TkFenetreDemande::MontrerCode() {
    // The test on isHidden keeps the frame from being added twice. Unlike isVisible, it gives the
    // field's own state even before the window is on screen.
    if (FCode->isHidden()) {
        FCadres.append(FCadreCode);
        FCode->show();
        FCodeLibelle->show();
        update();
    }
    FCode->setFocus();
}

void TkFenetreDemande::CacherCode() {
    if (FCode->isHidden()) return;
    FCode->hide();
    FCodeLibelle->hide();
    FCadres.removeAll(FCadreCode);
    update();
}

void TkFenetreDemande::MontrerEtat(const QString& ATexte, bool AAlerte) {
    Colorer(FEtat, AAlerte ? FCouleurs.Accent : FCouleurs.Texte2);
    FEtat->setText(ATexte);
}

// FEnvoi is the guard that SurEnvoyer and SurChoix test, and the buttons follow it. SurEnvoyer
// sets it before the work starts and TerminerEnvoi lifts it first thing, whatever the outcome.
void TkFenetreDemande::DefinirEnvoi(bool AEnCours) {
    FEnvoi = AEnCours;
    FEnvoyer->setVisible(!AEnCours);
    FVoir->setVisible(!AEnCours && FGenre != TkGenreIncident::giManuel);
    FFermer->setEnabled(!AEnCours);
}

// Builds a copy and leaves FIncident as it was, so the preview and the send can each call it on
// the current fields. Questions and ideas get the stored proof, if one is still valid, and the
// workstation's description; a problem gets neither.
TkIncident TkFenetreDemande::PreparerDemande() const {
    TkIncident r = FIncident;
    r.Genre = FGenre;
    r.Courriel = FCourriel->text().trimmed();
    const QString message = FTexte->toPlainText();
    if (FGenre == TkGenreIncident::giManuel) {
        QString phrase = message;
        // The pairs go first: replacing the lone line feeds before them would leave carriage
        // returns in the one-line phrase.
        phrase.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        phrase.replace(QLatin1Char('\n'), QLatin1Char(' '));
        r.Phrase = phrase.trimmed().left(PhraseDemandeMax);
    } else {
        r.Texte = message.trimmed().left(TexteDemandeMax);
        r.Preuve = PreuveValide(r.Courriel);
        r.Contexte.Annexe = DescriptionDuPoste();
    }
    return r;
}

void TkFenetreDemande::SurVoir() {
    TkFenetreIncident apercu(this, PreparerDemande());
    // FDetail points to a local window, so it is good only while exec runs and is reset before
    // that window is destroyed.
    FDetail = &apercu;
    apercu.AjouterEtiquette(Traduire(QStringLiteral("Ce qui part avec votre message")), 24, 18, 592, 14, FCouleurs.Texte, true, 1);
    QPlainTextEdit* zone = apercu.AjouterZoneTexte(24, 56, 592, 300, true);
    zone->setPlainText(TexteIncident(apercu.Incident()));
    apercu.AjouterBouton(Traduire(QStringLiteral("Fermer")), 486, 372, 130, [&apercu] { apercu.close(); }, true);
    apercu.FixerTaille(640, 422);
    apercu.exec();
    FDetail = nullptr;
}

// Runs the cheap checks first, then takes one of two paths. A problem closes the window and leaves
// FIncident for DemanderAuSupport to pass on. A question or an idea needs a valid address and some
// allowance, then goes to a background task whose outcome comes back through TerminerEnvoi.
void TkFenetreDemande::SurEnvoyer() {
    if (FEnvoi || FFini) return;
    const QString message = FTexte->toPlainText();
    if (message.trimmed().isEmpty()) {
        MontrerEtat(Traduire(QStringLiteral("Écrivez votre message avant de l'envoyer.")), true);
        return;
    }
    int position = 0;
    int longueur = 0;
    // The position found here isn't used: MontrerMotIndesirable searches again by itself in order
    // to select the word.
    if (!ChercherMotIndesirable(message, position, longueur).isEmpty()) {
        MontrerMotIndesirable(QString());
        return;
    }
    TkIncident demande = PreparerDemande();
    if (FGenre == TkGenreIncident::giManuel) {
        // The address is optional for a problem, so an invalid one isn't refused, just not
        // remembered.
        if (!demande.Courriel.isEmpty() && CourrielValide(demande.Courriel)) Demandes().DernierCourriel = demande.Courriel;
        if (FSurAnnexe) {
            // The annex is an extra: if building it fails, the report goes on without it.
            try {
                demande.Contexte.Annexe = FSurAnnexe();
            } catch (...) {
                demande.Contexte.Annexe.clear();
            }
        }
        FIncident = demande;
        FVersSignaler = true;
        close();
        return;
    }
    if (!CourrielValide(demande.Courriel)) {
        MontrerEtat(Traduire(QStringLiteral("Indiquez votre e-mail : c'est par lui que la réponse vous arrive.")), true);
        return;
    }
    if (RestantAujourdhui() <= 0) {
        // Comes before the message, because it may change the kind, and ChoisirGenre clears the
        // status line.
        MettreAJourLimite();
        MontrerEtat(Traduire(QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain.")), true);
        return;
    }
    Demandes().DernierCourriel = demande.Courriel;
    const QString code = FCode->text().trimmed();
    // Step 0 asks for a code, 1 verifies the typed code and then sends, 2 sends at once with a
    // stored proof. A visible but empty code field leads to step 0, so clearing the field and
    // clicking again asks for a new code.
    int etape = 0;
    if (!demande.Preuve.isEmpty()) {
        etape = 2;
    } else if (!FCode->isHidden() && !code.isEmpty()) {
        if (code.size() != 6) {
            MontrerEtat(Traduire(QStringLiteral("Le code reçu par e-mail a 6 chiffres.")), true);
            return;
        }
        etape = 1;
    }
    DefinirEnvoi(true);
    switch (etape) {
        case 0: MontrerEtat(FormatTraduit(QStringLiteral("Envoi d'un code de vérification à %s…"), {demande.Courriel}), false); break;
        case 1: MontrerEtat(Traduire(QStringLiteral("Vérification du code…")), false); break;
        default: MontrerEtat(Traduire(QStringLiteral("Envoi au support…")), false); break;
    }
    struct TkIssues {
        TkReponseCode Code;
        TkResultatEnvoi Resultat;
    };
    // Shared by both closures, so the results live until the last one is gone, even if the window
    // is closed in the meantime.
    auto issues = std::make_shared<TkIssues>();
    const QPointer<TkFenetreDemande> fenetre(this);
    HorsDuFil(
        [demande, code, etape, issues]() mutable {
            try {
                if (etape == 0) {
                    issues->Code = DemanderCodeCourriel(demande.Courriel);
                    return;
                }
                if (etape == 1) {
                    issues->Code = VerifierCodeCourriel(demande.Courriel, code);
                    if (issues->Code.Ok && !issues->Code.Preuve.isEmpty()) {
                        // Stored before the send, so if the send fails the next click finds the
                        // proof and goes straight to step 2 without another code.
                        NoterPreuve(demande.Courriel, issues->Code.Preuve, issues->Code.JusquAu);
                        demande.Preuve = issues->Code.Preuve;
                    } else if (issues->Code.Ok) {
                        // Accepted without a proof: nothing can leave, and the
                        // user is told so rather than shown a send that never was.
                        issues->Code.Ok = false;
                        issues->Code.Detail = QStringLiteral("réponse sans preuve");
                    }
                    if (demande.Preuve.isEmpty()) return;
                }
                issues->Resultat = EnvoyerDemande(demande);
            } catch (const std::exception& e) {
                // Drops a partly filled result, so that TerminerEnvoi doesn't take a send cut
                // short by an exception for a finished one.
                issues->Resultat = TkResultatEnvoi();
                issues->Resultat.Detail = MessageDe(e);
            } catch (...) {
                issues->Resultat = TkResultatEnvoi();
            }
        },
        [fenetre, etape, issues](const QString&) {
            // The QPointer turns null once the window is destroyed, and the second test makes sure
            // that it is still the current one. Otherwise the outcome isn't shown anywhere.
            if (fenetre && fenetre.data() == FenetreDemandeOuverte()) fenetre->TerminerEnvoi(etape, issues->Code, issues->Resultat);
        });
}

// AResultat means something only if a send was tried: step 0 ends with the code's answer, and so
// does step 1 when the code was refused. Step 2, and step 1 with an accepted code, go on to the
// result of the send.
void TkFenetreDemande::TerminerEnvoi(int AEtape, const TkReponseCode& AReponse, const TkResultatEnvoi& AResultat) {
    DefinirEnvoi(false);
    if (AEtape == 0) {
        if (AReponse.Ok) {
            MontrerCode();
            MontrerEtat(FormatTraduit(QStringLiteral("Un code à 6 chiffres vient d'être envoyé à %s, valable 15 minutes : entrez-le à "
                                                     "droite de votre e-mail, puis cliquez sur Envoyer."),
                                      {FCourriel->text().trimmed()}),
                        true);
        } else {
            MontrerEtat(TexteRefusCode(AReponse), true);
        }
        return;
    }
    if (AEtape == 1 && !AReponse.Ok) {
        // A used-up or expired code is cleared so that the next click asks for a new one. A merely
        // wrong code stays in place for the user to correct.
        if (AReponse.Raison == QStringLiteral("code_epuise") || AReponse.Raison == QStringLiteral("code_expire")) FCode->clear();
        MontrerEtat(TexteRefusCode(AReponse), true);
        return;
    }
    // Done ahead of the messages below, which a change of kind would otherwise erase.
    MettreAJourLimite();
    if (AResultat.Issue == TkIssueEnvoi::ieEnvoye) {
        FFini = true;
        // The background task numbered its own copy of the request, so the number has to be
        // carried over here.
        FIncident.Numero = AResultat.Numero;
        MontrerEtat(FormatTraduit(QStringLiteral("Votre message est parti (n° %s). La réponse vous arrivera par e-mail."),
                                  {AResultat.Numero}),
                    true);
    } else if (AResultat.Raison == QStringLiteral("adresse_non_verifiee")) {
        // The stored proof would send the next click straight to step 2 and to the same refusal.
        // With the proof forgotten and the code field empty, that click asks for a new code.
        OublierPreuve(FCourriel->text());
        FCode->clear();
        MontrerCode();
        MontrerEtat(TexteResultatEnvoi(AResultat), true);
    } else if (AResultat.Raison == QStringLiteral("mot_indesirable")) {
        MontrerMotIndesirable(AResultat.Mot);
    } else {
        MontrerEtat(TexteResultatEnvoi(AResultat), true);
        // The request is already in the queue, and a second click would send it twice, so the
        // window counts as finished. After other failures it stays open for another try.
        if (AResultat.Issue == TkIssueEnvoi::ieEnAttente) FFini = true;
    }
    if (FFini) {
        FEnvoyer->hide();
        FVoir->hide();
        FFermer->SetTexte(Traduire(QStringLiteral("Fermer")));
        FFermer->SetPrincipal(true);
    }
}

// Selects the offending word in the message. The local list is tried first; if it finds nothing,
// AMot, the word named in the send's result, is searched for without regard to case, even inside a
// longer word.
void TkFenetreDemande::MontrerMotIndesirable(const QString& AMot) {
    const QString message = FTexte->toPlainText();
    int position = 0;
    int longueur = 0;
    ChercherMotIndesirable(message, position, longueur);
    if (position == 0 && !AMot.isEmpty()) {
        const qsizetype i = QLocale().toLower(message).indexOf(QLocale().toLower(AMot));
        if (i >= 0) {
            // Moved to the 1-based count that ChercherMotIndesirable uses, so that 0 still means
            // not found: a match at index 4 gives position 5, and the cursor is then set at 4.
            position = static_cast<int>(i) + 1;
            longueur = static_cast<int>(AMot.size());
        }
    }
    if (position > 0) {
        QTextCursor curseur = FTexte->textCursor();
        curseur.setPosition(position - 1);
        // Setting the second position with KeepAnchor is what makes the selection. The end is
        // capped at the text's length, as a cursor position past the document isn't valid.
        curseur.setPosition(std::min<int>(position - 1 + longueur, FTexte->document()->characterCount() - 1), QTextCursor::KeepAnchor);
        FTexte->setTextCursor(curseur);
        FTexte->setFocus();
    }
    MontrerEtat(Traduire(QStringLiteral("Mot indésirable détecté : merci de reformuler votre message.")), true);
}

// Does nothing if a request window is already open. Otherwise it returns only once that window is
// closed and, for a problem, the report step has been started in its turn.
void DemanderAuSupport(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe) {
    if (FenetreDemandeOuverte()) return;
    AjouterAuFil(QStringLiteral("demande au support"));
    std::unique_ptr<TkFenetreDemande> fenetre =
        TkFenetreDemande::CreerDemande(AProprietaire, std::move(ASurAnnexe), TkGenreIncident::giQuestion);
    fenetre->exec();
    const bool versSignaler = fenetre->VersSignaler();
    // Copied before the window is destroyed. The reset comes ahead of SignalerIncident so that the
    // request window is gone, and FenetreDemandeOuverte is null again, by the time the report
    // starts.
    const TkIncident rapport = fenetre->Incident();
    fenetre.reset();
    if (versSignaler) SignalerIncident(AProprietaire, rapport);
}
