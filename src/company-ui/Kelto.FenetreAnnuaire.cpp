/*
 * Searches the business directory by name, place or number and hands back the one establishment
 * the user picks. Creer builds the window, Chercher checks the fields and runs the query off the
 * UI thread, and FinRecherche stores the answer in FToutes, from which AfficherListe fills the
 * grid and AfficherResume writes the message. Reprendre then copies the chosen entry to FChoix and
 * accepts. FEnCours bars a second search, a choice or a new filtering while a query runs, and
 * FJeton tells a late completion whether the window still exists.
 */
#include "Kelto.FenetreAnnuaire.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <cmath>

#include "Kelto.Controles.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Import.h"
#include "Kelto.Theme.h"
#include "Orv.FE.Modele.h"
#include "Orv.Langue.h"

namespace {
constexpr char16_t GlypheLoupe = 0xE721;
constexpr int MaxResultats = 25;

QString TexteIntro() {
    return Traduire(QStringLiteral("L'annuaire des entreprises de l'État : tapez un nom ou un numéro, puis « Rechercher ». "
                                   "Rien ne part tant que vous ne cherchez pas."));
}

// What the search closure owns; the worker writes only Essai, Resultats and
// ErreurAnnuaire, and the completion reads them after the worker is done.
struct TkRecherche {
    QString Nom, Cp, Numero;
    QString Essai;
    QList<TkEtablissementAnnuaire> Resultats;
    bool ErreurAnnuaire = false;
};
}  // namespace

// Without a Qt parent; Creer ties the native window to the main one later. The object is not
// usable until Creer has set the scale and made the controls.
TkFenetreAnnuaire::TkFenetreAnnuaire()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {}

TkFenetreAnnuaire::~TkFenetreAnnuaire() {
    // A search still running finds the window gone.
    if (FJeton) FJeton->Eteindre();
}

// Needs FEchelle, so nothing may be measured in Creer before the scale is set.
int TkFenetreAnnuaire::Px(double V) const { return ArrondiPres(V * FEchelle); }

// Groups the digits 3-3-3-5: "12345678900012" gives "123 456 789 00012". A text of any other
// length is returned as it came rather than cut wrongly.
QString TkFenetreAnnuaire::SiretLisible(const QString& ASiret) {
    if (ASiret.size() != 14) return ASiret;
    return ASiret.mid(0, 3) + QLatin1Char(' ') + ASiret.mid(3, 3) + QLatin1Char(' ') + ASiret.mid(6, 3) +
           QLatin1Char(' ') + ASiret.mid(9, 5);
}

// Goes by length, plus the prefix 97 for three characters: "75001", "2A" and "971" pass, "750"
// does not. An empty text fails too, so a caller for whom the place is optional must test for
// empty first.
bool TkFenetreAnnuaire::CodePostalValide(const QString& ATexte) {
    const QString t = ATexte.trimmed();
    return t.size() == 5 || t.size() == 2 || (t.size() == 3 && t.startsWith(QLatin1String("97")));
}

std::unique_ptr<TkFenetreAnnuaire> TkFenetreAnnuaire::Creer(const QString& ANom, const QString& ACodePostal,
                                                            const QString& ANumero) {
    std::unique_ptr<TkFenetreAnnuaire> f(new TkFenetreAnnuaire());
    // The handlers below keep this raw pointer, not f: f is a local that gives up the window on
    // return, while the window's address stays the same.
    TkFenetreAnnuaire* self = f.get();
    f->FJeton = NouveauJeton();
    f->FChoix.Vider();
    f->FEchelle = static_cast<float>(EchelleDe(FenetrePrincipale()));

    f->setObjectName(QStringLiteral("TkFenetreAnnuaire"));
    f->setWindowTitle(QStringLiteral("Orv Ledra"));
    f->setAttribute(Qt::WA_OpaquePaintEvent);

    // The main window's screen wins over the primary one; the fixed rectangle serves only if Qt
    // reports no screen.
    QRect ecran(0, 0, 1280, 800);
    if (const QScreen* s = QGuiApplication::primaryScreen()) ecran = s->availableGeometry();
    if (QWidget* principale = FenetrePrincipale())
        if (const QScreen* s = principale->screen()) ecran = s->availableGeometry();
    // At scale 1 a screen of 1280 by 800 gives the full 1080 by 640, while one of 1024 by 768
    // narrows the window to 984. The size is fixed afterwards, so Disposer runs once.
    const int largeur = std::min(f->Px(1080), ecran.width() - f->Px(40));
    const int hauteur = std::min(f->Px(640), ecran.height() - f->Px(60));
    f->setFixedSize(largeur, hauteur);

    // Measured at the width paintEvent draws it, the window less two margins of 24. Disposer
    // places everything below the introduction from this height, so it must be known before that
    // call.
    f->FHautIntro = static_cast<int>(
        std::ceil(HauteurTexte(TexteIntro(), 13 * f->FEchelle, 0, static_cast<float>(largeur - 2 * f->Px(24)))));

    // A place the search would refuse is dropped instead of prefilled, so that the user does not
    // start with an error: "750" leaves the field empty.
    QString cp = ACodePostal.trimmed();
    if (!CodePostalValide(cp)) cp.clear();

    const auto champ = [self](const char* ANomObjet, const QString& AIndice, int AMax, const QString& ATexte) {
        auto* c = new TkChamp(self);
        c->setObjectName(QLatin1String(ANomObjet));
        c->SetFond(CouleurPanneau);
        c->SetIndice(AIndice);
        c->SetLongueurMax(AMax);
        c->SetTexte(ATexte);
        // The window sees Enter and Esc before the edit box.
        c->Saisie()->installEventFilter(self);
        return c;
    };
    // The number field takes 20 characters, room for a SIRET typed with its spaces (14 digits and
    // 3 spaces make 17).
    f->FNom = champ("FNom", Traduire(QStringLiteral("Raison sociale ou enseigne")), 120, ANom.trimmed());
    f->FCp = champ("FCp", Traduire(QStringLiteral("2A, 971 ou 75001")), 5, cp);
    f->FNumero = champ("FNumero", Traduire(QStringLiteral("9 ou 14 chiffres")), 20, ANumero.trimmed());

    const auto bouton = [self](const char* ANomObjet, const QString& ATexte, char16_t AGlyphe, bool APrincipal) {
        auto* b = new TkBouton(self);
        b->setObjectName(QLatin1String(ANomObjet));
        b->SetTexte(ATexte);
        b->SetGlyphe(AGlyphe);
        b->SetPrincipal(APrincipal);
        return b;
    };
    f->FRechercher = bouton("FRechercher", Traduire(QStringLiteral("Rechercher")), GlypheLoupe, false);
    f->FRechercher->OnClick = [self](QWidget*) { self->Chercher(); };
    f->FAnnuler = bouton("FAnnuler", Traduire(QStringLiteral("Annuler")), 0, false);
    f->FAnnuler->OnClick = [self](QWidget*) { self->reject(); };
    f->FReprendre = bouton("FReprendre", Traduire(QStringLiteral("Reprendre")), 0, true);
    f->FReprendre->OnClick = [self](QWidget*) { self->Reprendre(); };

    f->FFermes = new TkCase(self);
    f->FFermes->setObjectName(QStringLiteral("FFermes"));
    f->FFermes->SetTexte(Traduire(QStringLiteral("Voir aussi les établissements fermés")));
    f->FFermes->SetSurCarte(true);
    f->FFermes->OnChangement = [self](QWidget*) { self->SurFermes(); };

    f->FListe = new TkListe(self);
    f->FListe->setObjectName(QStringLiteral("FListe"));
    f->FListe->SetFond(CouleurPanneau);
    f->FListe->SetTexteVide(Traduire(
        QStringLiteral("Aucun établissement pour l'instant : tapez un nom ou un numéro, puis « Rechercher ».")));
    f->FListe->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Raison sociale")), 0, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("SIRET")), 135, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Type")), 110, 0, 2),
                                NouvelleColonne(Traduire(QStringLiteral("Adresse")), 240, 0, 1),
                                NouvelleColonne(Traduire(QStringLiteral("Code postal et ville")), 200, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("État")), 80, 0, 0)});
    f->FListe->OnOuvrir = [self](QWidget*) { self->Reprendre(); };
    f->FListe->OnChoix = [self](QWidget*) { self->MettreAJourBoutons(); };
    // The grid is filtered as well, so that Esc closes the window when the focus is there.
    f->FListe->installEventFilter(self);

    // Created after the grid, so it is stacked above it and covers it when shown; Disposer gives
    // both the same rectangle.
    f->FActivite = new TkActivite(self);
    f->FActivite->setObjectName(QStringLiteral("FActivite"));
    f->FActivite->SetFond(CouleurPanneau);
    f->FActivite->hide();

    // A complete number handed in by the caller is enough to search at once; a name alone waits
    // for the user. The search itself starts in showEvent, not here.
    const int chiffres = static_cast<int>(ChiffresDe(ANumero).size());
    f->FChercherOuverture = chiffres == 9 || chiffres == 14;

    f->FNom->Saisie()->setFocus();
    f->Disposer();
    f->MettreAJourBoutons();

    // Centred on the main window when there is one, else on the screen.
    QRect cadre = ecran;
    if (QWidget* principale = FenetrePrincipale()) {
        cadre = principale->frameGeometry();
        if (principale->windowHandle()) {
            // winId() forces the native window to exist; before that windowHandle() may be null.
            // The transient parent keeps the dialog above the main window although it has no Qt
            // parent.
            f->winId();
            f->windowHandle()->setTransientParent(principale->windowHandle());
        }
    }
    f->move(cadre.left() + (cadre.width() - largeur) / 2, cadre.top() + (cadre.height() - hauteur) / 2);
    return f;
}

// 64 is where paintEvent starts the introduction, and the 34 below it leave room for the field
// labels, drawn from 19 above each field.
int TkFenetreAnnuaire::HautChamps() const { return Px(64) + FHautIntro + Px(34); }
int TkFenetreAnnuaire::HautMessage() const { return HautChamps() + Px(42); }

// Places the fields from left to right and the footer from right to left, then gives the grid what
// remains between them. At scale 1 in a height of 640, with an introduction of 18, the fields are
// at 116, the message at 158 and the grid at 200; the buttons start at 578, which leaves the grid
// 364 high.
void TkFenetreAnnuaire::Disposer() {
    const int m = Px(24), W = width() - 2 * m, gap = Px(12), y = HautChamps();
    const int b = std::max(FRechercher->LargeurIdeale(), Px(130));
    // The name field takes what the two fixed fields, the button and three gaps leave: for a width
    // of 1080 and a button of 130, 1032 - 130 - 400 - 36 = 466.
    FNom->setGeometry(m, y, std::max(Px(40), W - b - 2 * Px(200) - 3 * gap), Px(32));
    // QRect::right() is the last pixel inside the rectangle, hence the 1 added before the gap.
    FCp->setGeometry(FNom->geometry().right() + 1 + gap, y, Px(200), Px(32));
    FNumero->setGeometry(FCp->geometry().right() + 1 + gap, y, Px(200), Px(32));
    // The button is 6 taller than the fields, so it starts 3 higher to share their middle line.
    FRechercher->setGeometry(FNumero->geometry().right() + 1 + gap, y - Px(3), b, Px(38));
    const int yb = height() - Px(24) - Px(38);
    const int wr = std::max(FReprendre->LargeurIdeale(), Px(120));
    FReprendre->setGeometry(width() - Px(24) - wr, yb, wr, Px(38));
    const int wa = std::max(FAnnuler->LargeurIdeale(), Px(110));
    FAnnuler->setGeometry(FReprendre->x() - Px(10) - wa, yb, wa, Px(38));
    // Capped before the cancel button, so a long translation is shortened rather than laid under
    // it.
    FFermes->setGeometry(m, yb + Px(5), std::min(FFermes->LargeurIdeale(), FAnnuler->x() - m - gap), Px(28));
    const int t = HautMessage() + Px(42);
    FListe->setGeometry(m, t, W, std::max(Px(40), yb - Px(14) - t));
    FActivite->setGeometry(FListe->geometry());
}

void TkFenetreAnnuaire::paintEvent(QPaintEvent*) {
    const float s = FEchelle;
    const float W = static_cast<float>(width());
    QPainter g(this);
    // The window has WA_OpaquePaintEvent set: Qt erases nothing, and this fill must come first and
    // cover it all.
    g.fillRect(rect(), CouleurPanneau);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    DessinerGlyphe(g, GlypheLoupe, 24 * s, CouleurAccent, QRectF(24 * s, 24 * s, 34 * s, 30 * s), 0, 1);
    DessinerTexte(g, Traduire(QStringLiteral("Annuaire des entreprises")), PoliceTexte, 17 * s, 1, CouleurTexte,
                  QRectF((24 + 40) * s, 24 * s, W - (48 + 40) * s, 30 * s), 0, 1);
    DessinerTexteAvecRetour(g, TexteIntro(), 13 * s, 0, CouleurTexte2,
                            QRectF(24 * s, (24 + 40) * s, W - 48 * s, FHautIntro + 4));
    const struct {
        TkChamp* Champ;
        const char* Texte;
    } etiquettes[] = {{FNom, "Nom de l'entreprise"}, {FCp, "Code postal ou département"}, {FNumero, "SIREN ou SIRET"}};
    // The labels are painted, not widgets; they take their position from the fields, so moving a
    // field in Disposer moves its label too.
    for (const auto& e : etiquettes) {
        const QRect c = e.Champ->geometry();
        DessinerTexte(g, Traduire(QString::fromUtf8(e.Texte)), PoliceTexte, 11 * s, 1, CouleurTexte3,
                      QRectF(c.left() + 2, c.top() - 19 * s, c.width(), 17 * s), 0, 1);
    }
    if (!FMessage.isEmpty())
        DessinerTexteAvecRetour(g, FMessage, 13 * s, 0, FMessageErreur ? CouleurErreur : CouleurTexte2,
                                QRectF(24 * s, HautMessage(), W - 48 * s, 38 * s));
}

void TkFenetreAnnuaire::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, !ThemeClair());
    if (FChercherOuverture) {
        // Cleared before the search, so that showing the window again does not start another one.
        FChercherOuverture = false;
        Garder([this] { Chercher(); });
    }
}

// Returns true when the key has been dealt with. Both paths come here: eventFilter for keys typed
// in a field or the grid, keyPressEvent for those that reach the window itself.
bool TkFenetreAnnuaire::Touche(int ATouche) {
    switch (ATouche) {
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In the grid, Enter opens the row: the grid's own key.
            if (QApplication::focusWidget() == FListe) return false;
            Garder([this] { Chercher(); });
            return true;
        default: return false;
    }
}

void TkFenetreAnnuaire::keyPressEvent(QKeyEvent* AEvenement) {
    // Not QDialog's handling: no default button, Esc and Enter are the window's.
    if (Touche(AEvenement->key())) {
        AEvenement->accept();
        return;
    }
    QWidget::keyPressEvent(AEvenement);
}

bool TkFenetreAnnuaire::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    // Returning true stops the key before the field or grid sees it; Enter in the grid gets false
    // from Touche and goes through.
    if (AEvenement->type() == QEvent::KeyPress && Touche(static_cast<QKeyEvent*>(AEvenement)->key())) return true;
    return QDialog::eventFilter(AObjet, AEvenement);
}

void TkFenetreAnnuaire::Signaler(const QString& AMessage, bool AErreur) {
    FMessage = AMessage;
    FMessageErreur = AErreur;
    update();
}

// Does nothing on a hidden window or a control that cannot take the focus. A TkChamp is only the
// frame around its edit box, so the focus must go to the box inside.
void TkFenetreAnnuaire::Focaliser(QWidget* AControle) {
    if (!isVisible() || !AControle || !AControle->isVisible() || !AControle->isEnabled()) return;
    if (auto* champ = dynamic_cast<TkChamp*>(AControle)) champ->Saisie()->setFocus();
    else if (AControle->focusPolicy() != Qt::NoFocus) AControle->setFocus();
}

// Checks the input, freezes the window, then starts the query; the answer comes back through
// FinRecherche. A refused input leaves the list and the last search as they were, and puts the
// focus on the field at fault.
void TkFenetreAnnuaire::Chercher() {
    // The disabled button is not enough: Enter calls this method directly.
    if (FEnCours) return;
    const QString nom = FNom->Texte().trimmed();
    const QString cp = FCp->Texte().trimmed();
    // The length is judged on what ChiffresDe returns, not on the text as typed.
    const QString numero = ChiffresDe(FNumero->Texte());
    if (nom.isEmpty() && numero.isEmpty()) {
        Signaler(Traduire(QStringLiteral("Tapez un nom, ou un numéro SIREN ou SIRET, puis « Rechercher ».")), true);
        Focaliser(FNom);
        return;
    }
    if (!numero.isEmpty() && numero.size() != 9 && numero.size() != 14) {
        Signaler(Traduire(QStringLiteral("Un SIREN a 9 chiffres, un SIRET 14 : vérifiez le numéro, ou videz-le pour "
                                         "chercher par le nom.")),
                 true);
        Focaliser(FNumero);
        return;
    }
    if (!cp.isEmpty() && !CodePostalValide(cp)) {
        Signaler(Traduire(QStringLiteral("Le lieu se donne par un code postal (75001) ou un département (2A, 971) : "
                                         "corrigez-le, ou videz le champ.")),
                 true);
        Focaliser(FCp);
        return;
    }
    FEnCours = true;
    // Kept apart from the fields, which may be edited while the query runs: the summary must speak
    // of what was searched.
    FNomCherche = nom;
    FNumeroCherche = numero;
    Signaler(QString(), false);
    FActivite->Demarrer(Traduire(QStringLiteral("Recherche dans l'annuaire des entreprises…")));
    MettreAJourBoutons();

    // Shared by both closures, so the worker can finish writing even if the window has been
    // destroyed meanwhile. The worker gets copies of the inputs and never touches a widget.
    auto r = std::make_shared<TkRecherche>();
    r->Nom = nom;
    r->Cp = cp;
    r->Numero = numero;
    r->Essai = nom;
    // The completion holds its own reference to the token, since the member goes away with the
    // window.
    std::shared_ptr<IkJeton> j = FJeton;
    LectureHorsDuFil(
        [r] {
            try {
                r->Resultats = ChercherEtablissements(r->Nom, r->Cp, r->Numero, MaxResultats);
                // The directory knows whole words only: a name without a match
                // is tried again without its last word, down to one word.
                QStringList mots = r->Nom.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                // "Boulangerie Martin Lyon" is tried whole, then as "Boulangerie Martin", then as
                // "Boulangerie", stopping at the first match. A search with a number is not
                // widened: another company would be a wrong answer, not a near one.
                while (r->Resultats.isEmpty() && r->Numero.isEmpty() && mots.size() > 1) {
                    mots.removeLast();
                    r->Essai = mots.join(QLatin1Char(' '));
                    r->Resultats = ChercherEtablissements(r->Essai, r->Cp, QString(), MaxResultats);
                }
            } catch (const EkAnnuaire&) {
                // Marks the error as coming from the directory, then lets it go on, so that its
                // text still reaches the completion as AErreur.
                r->ErreurAnnuaire = true;
                throw;
            }
        },
        [this, r, j](const QString& AErreur) {
            // Must stay ahead of any use of this: once the token is out, the window no longer
            // exists.
            if (!j->Vivant()) return;
            FinRecherche(r->Resultats, r->Essai, AErreur, r->ErreurAnnuaire);
        });
}

void TkFenetreAnnuaire::FinRecherche(const QList<TkEtablissementAnnuaire>& AResultats, const QString& AEssai,
                                     const QString& AErreur, bool AErreurAnnuaire) {
    // Reset before AfficherListe, which updates the buttons from this flag; otherwise they would
    // stay disabled.
    FEnCours = false;
    FActivite->Arreter();
    // An error empties the list, so that the rows of an earlier search cannot be taken for the
    // answer to this one.
    if (!AErreur.isEmpty()) {
        FToutes.clear();
        AfficherListe(false);
        QString message;
        // The case is chosen by words found in the error text, so they must stay in step with the
        // text raised. A failure that is not the directory's own is reported as no answer; a
        // directory error with neither phrase is shown as it is.
        if (!AErreurAnnuaire || AErreur.contains(QStringLiteral("ne répond pas")))
            message = Traduire(QStringLiteral(
                "L'annuaire des entreprises ne répond pas : sans accès à internet, la fiche se remplit à la main."));
        else if (AErreur.contains(QStringLiteral("refusé la demande")))
            message = Traduire(QStringLiteral("L'annuaire des entreprises a refusé la demande : réessayez dans un moment."));
        else
            message = AErreur;
        Signaler(message, true);
        Focaliser(FNom);
        return;
    }
    FToutes = AResultats;
    FEssai = AEssai;
    AfficherListe(true);
    AfficherResume();
    // With rows, the focus goes to the grid, where Enter takes the selected one; without, it
    // returns to the name for another try.
    Focaliser(FListe->Nombre() > 0 ? static_cast<QWidget*>(FListe) : FNom);
}

// Rebuilds the grid from FToutes without a new query. APremiere is true for a fresh answer and
// selects the first row; otherwise the first row is selected only if the grid has no current one.
void TkFenetreAnnuaire::AfficherListe(bool APremiere) {
    QList<TkRangee> rangees;
    for (int i = 0; i < FToutes.size(); ++i) {
        const TkEtablissementAnnuaire& e = FToutes[i];
        if (!e.Actif && !FFermes->Coche()) continue;
        QString nom = e.RaisonSociale;
        const QString enseigne = e.Enseigne.trimmed();
        // The trade name is added only when it says something more: "Martin" with "MARTIN" stays
        // "Martin", with "Le Fournil" it becomes "Martin · Le Fournil".
        if (!enseigne.isEmpty() && enseigne.compare(e.RaisonSociale.trimmed(), Qt::CaseInsensitive) != 0)
            nom += QStringLiteral(" · ") + enseigne;
        QString adresse = e.Adresse;
        // The pair is replaced before the lone line feed, or a carriage return would be left in
        // the cell.
        adresse.replace(QLatin1String("\r\n"), QLatin1String(", "));
        adresse.replace(QLatin1Char('\n'), QLatin1String(", "));
        // The id is the position in FToutes plus one, not the row number: if the second of three
        // is closed and hidden, the rows have ids 1 and 3. Reprendre relies on this.
        TkRangee r = NouvelleRangee(i + 1, {nom, SiretLisible(e.Siret),
                                            e.EstSiege ? Traduire(QStringLiteral("Siège"))
                                                       : Traduire(QStringLiteral("Établissement")),
                                            adresse, e.CodePostal.trimmed() + QLatin1Char(' ') + e.Ville,
                                            e.Actif ? Traduire(QStringLiteral("Ouvert")) : Traduire(QStringLiteral("Fermé"))});
        r.Discrete = !e.Actif;
        rangees << r;
    }
    FListe->Remplir(rangees);
    if ((APremiere || FListe->Courante() < 0) && !rangees.isEmpty()) FListe->ChoisirId(rangees.first().Id);
    MettreAJourBoutons();
}

// The first case that fits wins: all matches hidden, a shortened name, one row, several, an
// unknown number, nothing at all. It reads the grid's row count, so AfficherListe has to run
// first.
void TkFenetreAnnuaire::AfficherResume() {
    const int n = FListe->Nombre();
    // Rows are left out only for being closed, so the difference is the number of closed ones:
    // three found with one closed reads "2 établissements trouvés (1 fermé masqué)".
    const int masques = static_cast<int>(FToutes.size()) - n;
    QString compte =
        FormatPluriel(QStringLiteral("%d établissement trouvé"), QStringLiteral("%d établissements trouvés"), n, {n});
    if (masques > 0)
        compte += FormatPluriel(QStringLiteral(" (%d fermé masqué)"), QStringLiteral(" (%d fermés masqués)"), masques,
                                {masques});
    if (!FToutes.isEmpty() && n == 0)
        Signaler(FormatPluriel(QStringLiteral("%d établissement correspond, mais il est fermé : cochez « Voir aussi "
                                                       "les établissements fermés » pour le voir."),
                                        QStringLiteral("%d établissements correspondent, mais tous sont fermés : cochez "
                                                       "« Voir aussi les établissements fermés » pour les voir."),
                               masques, {masques}),
                 true);
    else if (!FToutes.isEmpty() && FNumeroCherche.isEmpty() && FEssai != FNomCherche)
        Signaler(FormatTraduit(QStringLiteral("Rien pour « %s » : l'annuaire ne connaît que des mots entiers. Voici « %s » : %s."),
                               {FNomCherche, FEssai, compte}),
                 false);
    else if (n == 1)
        Signaler(FormatTraduit(QStringLiteral("%s : « Reprendre » le met dans la fiche."), {compte}), false);
    else if (n > 1)
        Signaler(FormatTraduit(QStringLiteral("%s, le siège de chaque entreprise en premier : choisissez le vôtre, puis "
                                              "« Reprendre »."),
                               {compte}),
                 false);
    else if (!FNumeroCherche.isEmpty())
        Signaler(Traduire(QStringLiteral("L'annuaire ne connaît pas ce numéro : vérifiez-le, ou cherchez par le nom.")), true);
    else
        Signaler(Traduire(QStringLiteral("Aucune entreprise ne correspond. Essayez un nom plus court, ou sans le code postal.")),
                 true);
}

void TkFenetreAnnuaire::MettreAJourBoutons() {
    FRechercher->setEnabled(!FEnCours);
    FReprendre->setEnabled(!FEnCours && FListe->Courante() >= 0);
}

void TkFenetreAnnuaire::Reprendre() {
    if (FEnCours) return;
    // Undoes the plus one of AfficherListe: id 3 is FToutes[2]. An id of 0 gives -1 and is refused
    // below, as is one past the end.
    const qint64 position = FListe->IdCourant() - 1;
    if (position < 0 || position >= FToutes.size()) {
        Signaler(Traduire(QStringLiteral("Choisissez une ligne de la liste, puis « Reprendre ».")), true);
        return;
    }
    // A copy, so the choice does not depend on the list any more once the window has closed.
    FChoix = FToutes[static_cast<int>(position)];
    accept();
}

void TkFenetreAnnuaire::SurFermes() {
    if (FEnCours) return;
    AfficherListe(false);
    // Before a first search both are empty, and the summary would announce that nothing matches
    // when nothing was asked.
    if (!FNomCherche.isEmpty() || !FNumeroCherche.isEmpty()) AfficherResume();
}

bool ChoisirEtablissement(const QString& ANom, const QString& ACodePostal, const QString& ANumero,
                          TkEtablissementAnnuaire& AEtab) {
    // Emptied first, so after a cancel the caller finds a blank record, not the one it passed in.
    AEtab.Vider();
    const std::unique_ptr<TkFenetreAnnuaire> f = TkFenetreAnnuaire::Creer(ANom, ACodePostal, ANumero);
    if (f->exec() != QDialog::Accepted) return false;
    AEtab = f->Choix();
    return true;
}
