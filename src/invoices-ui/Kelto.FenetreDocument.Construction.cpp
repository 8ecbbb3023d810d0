// The document window's construction and wiring: its controls and the
// handlers they call, the document read and guessed when it opens, its size,
// its keys, and the reading of a file shown modally.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "Hote.Exception.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreDocument.Interne.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.FenetreLecture.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
// Code points of the Unicode private use area: they show as icons only in a font that assigns
// drawings to them.
constexpr char16_t GlyphePointer = 0xE7C9;
constexpr char16_t GlypheChercher = 0xE721;
constexpr char16_t GlypheAnnuler = 0xE7A7;
constexpr char16_t GlypheAjouter = 0xE710;

// Line feeds and spaces off both ends, and no empty line between two others.
QString BlocSansLignesVides(const QString& ATexte) {
    // Both ends move inwards and stop when they meet, so a text made only of spaces and line feeds
    // gives an empty block. Tabs are kept: only those two characters count as blank.
    qsizetype debut = 0, fin = ATexte.size();
    const auto blanc = [](QChar c) { return c == u'\n' || c == u' '; };
    while (debut < fin && blanc(ATexte[debut])) ++debut;
    while (fin > debut && blanc(ATexte[fin - 1])) --fin;
    QString bloc = ATexte.mid(debut, fin - debut);
    bloc.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    return bloc;
}
}  // namespace

std::unique_ptr<TkFenetreDocument> TkFenetreDocument::Creer(TkBase& B, const QString& AFichier,
                                                            const TkDocumentLu* ADoc, const TkLectureFE& ALu,
                                                            QWidget* AParent) {
    // A failure in the constructor unwinds the dialog and every control built so far.
    return std::unique_ptr<TkFenetreDocument>(new TkFenetreDocument(B, AFichier, ADoc, ALu, AParent));
}

// A null ADoc means an electronic invoice, whose content is then all in ALu. ADoc is borrowed and
// kept as a plain pointer, so the caller's document must outlive the window; ALu and the file name
// are copied. The kind flags come first because the control building and the reading below depend
// on them.
TkFenetreDocument::TkFenetreDocument(TkBase& B, const QString& AFichier, const TkDocumentLu* ADoc,
                                     const TkLectureFE& ALu, QWidget* AParent)
    : QDialog(AParent), FB(B), FFichier(AFichier), FDoc(ADoc) {
    FLu = ALu;
    FFe = ADoc == nullptr;
    if (FDoc) {
        const QString format = FDoc->Format;
        // At most one of these three flags is set from the format. A picture counts as a PDF
        // because both bring pages, which LireLeDocument hands to the view.
        FCsv = format == QLatin1String("CSV");
        FWord = format == QLatin1String("DOCX") || format == QLatin1String("DOC");
        FPdf = format == QLatin1String("PDF") || format == QLatin1String("IMAGE");
    }
    // -1 stands for no designation in progress. Zero is already a valid field, so it could not
    // serve for that; SurEchap and CreerBrouillons both test for -1.
    FDesigne = -1;
    FEchelle = static_cast<float>(EchelleDe(FenetrePrincipale()));

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    // It holds the main window while it waits for its answer, not the help
    // window that F1 opens beside it, which must be read and used meanwhile.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Orv Ledra"));
    // Qt no longer erases the background before a paint, so the window's own painting has to cover
    // its whole area, or stale pixels stay on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    DonnerTaille();

    // The controls must exist before LireLeDocument, which fills, hides and focuses them. The
    // company's VAT regime is also read before the document is shown, since the checks on the
    // reading and the drafts use it.
    CreerControles();
    FEnFranchise = LireEntreprise(FB).EnFranchise();
    LireLeDocument();
    // F1 is the window's, not its focused control's: a control may take the
    // key for itself, and a window no manager activated still gets it.
    qApp->installEventFilter(this);
}

// The wanted size is cut down to the screen's free area less a margin, then raised to the minimum,
// so the minimum wins on a very small screen. Where Px leaves numbers unchanged, a free area of
// 1280 by 720 gives 1240 by 660, while one 800 wide gives 760, raised to 900.
void TkFenetreDocument::DonnerTaille() {
    QWidget* principale = FenetrePrincipale();
    QScreen* ecran = principale && principale->screen() ? principale->screen() : QGuiApplication::primaryScreen();
    // Qt may report no screen at all; a fixed area then keeps the computation going.
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 1280, 720);
    setMinimumSize(Px(900), Px(560));
    const int largeur = std::min(Px(1380), zone.width() - Px(40));
    const int hauteur = std::min(Px(860), zone.height() - Px(60));
    // Resized before the move, which takes half of the new width and height to centre the window
    // on the main one.
    resize(std::max(largeur, Px(900)), std::max(hauteur, Px(560)));
    const QPoint centre = principale ? principale->frameGeometry().center() : zone.center();
    move(centre - QPoint(width() / 2, height() / 2));
}

// Each control is owned by its Qt parent and goes with it, so nothing here is deleted by hand.
// Controls built on the scrolling surface move with the right-hand panel; those whose parent is
// the window itself, such as the view and the bottom buttons, do not scroll.
void TkFenetreDocument::CreerControles() {
    FVue = new TkVueFeuille(this);
    FVue->setFocusPolicy(Qt::StrongFocus);
    FVue->OnCellule = [this](QWidget*, int ALigne, int AColonne) { Garder([=, this] { SurCellule(ALigne, AColonne); }); };

    FFeuilles = new TkChoix(this);
    // Sheets are added in document order with their index as code, so a position in this choice is
    // also a sheet number: LireLeDocument relies on it when it selects the sheet of the reading.
    if (FDoc) {
        for (size_t i = 0; i < FDoc->Feuilles.size(); ++i)
            FFeuilles->Ajouter(QString::number(i), FDoc->Feuilles[i]->Nom);
    }
    FFeuilles->setVisible(FDoc && FDoc->Feuilles.size() > 1);
    FFeuilles->OnChange = [this](QWidget*) { Garder([this] { SurFeuille(); }); };

    FDefil = new TkDefilement(this);
    TkSurface* surface = FDefil->Surface();
    const auto valeur = [surface] {
        auto* v = new TkValeur(surface);
        v->SetRetour(true);
        v->SetTaille(13);
        return v;
    };
    // FValeurs and FDesigner are indexed by the field's number. The button carries that number in
    // its Tag, from which the shared handler finds the field; the cast holds because this handler
    // is only given to a TkBouton.
    for (int i = 0; i < kNbChampsDoc; ++i) {
        FValeurs[i] = valeur();
        auto* b = new TkBouton(surface);
        b->SetTexte(Traduire(QStringLiteral("Désigner")));
        b->SetGlyphe(GlyphePointer);
        b->Tag = i;
        b->OnClick = [this](QWidget* AEmetteur) {
            SurDesigner(static_cast<TkChampDoc>(static_cast<TkBouton*>(AEmetteur)->Tag));
        };
        b->setToolTip(Traduire(QStringLiteral("Prendre une autre case du document : cliquez-la ensuite dans le document.")));
        FDesigner[i] = b;
    }
    FInfoClient = valeur();
    FCreerClient = new TkCase(surface);
    FCreerClient->SetSurCarte(true);
    // Ticked from the start, but the creation of drafts also requires that the box is not hidden:
    // a tick left on a hidden box creates no client.
    FCreerClient->SetCoche(true);
    FAnnuaire = new TkBouton(surface);
    FAnnuaire->SetTexte(Traduire(QStringLiteral("Chercher dans l'annuaire")));
    FAnnuaire->SetGlyphe(GlypheChercher);
    FAnnuaire->OnClick = [this](QWidget*) { Garder([this] { SurAnnuaire(); }); };
    FInfoLignes = valeur();
    FListeLignes = new TkListe(surface);
    FListeLignes->SetEncadree(false);
    FListeLignes->SetTexteVide(Traduire(QStringLiteral("Aucune ligne lue.")));
    // The description has a width of 0 and takes what the five fixed columns leave (406 in all),
    // as the client does in the CSV list below.
    FListeLignes->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Désignation")), 0, 0, 0),
                                   NouvelleColonne(Traduire(QStringLiteral("Quantité")), 74, 2, 0),
                                   NouvelleColonne(Traduire(QStringLiteral("Unité")), 54, 0, 2),
                                   NouvelleColonne(Traduire(QStringLiteral("Prix unitaire HT")), 110, 2, 0),
                                   NouvelleColonne(Traduire(QStringLiteral("TVA")), 58, 2, 1),
                                   NouvelleColonne(Traduire(QStringLiteral("Montant HT")), 110, 2, 0)});
    FRole = new TkChoix(surface);
    FRole->SetSurCarte(true);
    // The position in this table is the role's number, also passed to NomDuRole: a new role needs
    // its code here, its name there and a higher loop bound, all in the same order.
    const char* codes[] = {"DESIGNATION", "QUANTITE", "UNITE", "PRIX", "MONTANT", "TVA"};
    for (int r = 0; r < 6; ++r) FRole->Ajouter(QLatin1String(codes[r]), NomDuRole(r));
    FRole->SetIndex(0);
    FDesignerColonne = new TkBouton(surface);
    FDesignerColonne->SetTexte(Traduire(QStringLiteral("Désigner la colonne")));
    FDesignerColonne->SetGlyphe(GlyphePointer);
    FDesignerColonne->OnClick = [this](QWidget*) { SurDesignerColonne(); };
    FRevenir = new TkBouton(surface);
    FRevenir->SetTexte(Traduire(QStringLiteral("Revenir à la lecture du départ")));
    FRevenir->SetGlyphe(GlypheAnnuler);
    FRevenir->setToolTip(Traduire(QStringLiteral("Oublier les cases et les colonnes désignées dans ce document")));
    FRevenir->hide();
    FRevenir->OnClick = [this](QWidget*) { Garder([this] { SurRevenir(); }); };
    FInfoTotaux = valeur();
    FAvis = new TkAvis(surface);
    FAvis->SetCarte(QStringLiteral("fourniture-pose"));
    FListeCsv = new TkListe(surface);
    FListeCsv->SetEncadree(false);
    FListeCsv->SetTexteVide(Traduire(QStringLiteral("Aucune facture lue dans ce fichier.")));
    // Number, date and total as wide as what they hold; the client takes what
    // is left, the count of lines going first when that is too little.
    FListeCsv->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Numéro")), 96, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Date")), 84, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Client")), 0, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Lignes")), 56, 2, 1),
                                NouvelleColonne(Traduire(QStringLiteral("Total HT")), 100, 2, 0)});

    FRetenir = new TkCase(this);
    FRetenir->SetSurCarte(true);
    FAnnuler = new TkBouton(this);
    FAnnuler->SetTexte(Traduire(QStringLiteral("Annuler")));
    FAnnuler->OnClick = [this](QWidget*) { reject(); };
    FCreer = new TkBouton(this);
    FCreer->SetTexte(Traduire(QStringLiteral("Créer le brouillon")));
    FCreer->SetGlyphe(GlypheAjouter);
    FCreer->SetPrincipal(true);
    // CreerBrouillons closes the window itself, and only once the transaction is committed. After
    // a refusal or an error the window stays open with its message.
    FCreer->OnClick = [this](QWidget*) { CreerBrouillons(); };
}

// Both sources end in FLecture, which the display works from: an electronic invoice fills in just
// the client's text, another document is guessed. The FFe case has to be split off first because
// FDoc is null there.
void TkFenetreDocument::LireLeDocument() {
    if (FFe) {
        FVue->hide();
        FListeLignes->setFocusPolicy(Qt::NoFocus);
        FLecture = TkLecture();
        FLecture.Feuille = -1;
        const TkClient& c = FLu.Client;
        // Without a street, a client "Atelier" in "69000 Lyon" gives two line feeds in a row
        // between name and town; the helper reduces them to one, so the block has no gap.
        FLecture.Client = BlocSansLignesVides(
            c.Nom + u'\n' + (c.Adresse1 + u' ' + c.Adresse2).trimmed() + u'\n' + (c.CodePostal + u' ' + c.Ville).trimmed());
    } else {
        // A CSV file keeps its whole list, one reading per invoice, and CreerBrouillons goes
        // through it. Other documents use the first reading only; when there is none, FLecture
        // stays empty and no draft can come of it.
        FLectures = DevinerDocument(FB, *FDoc, FIdModele);
        if (!FCsv) {
            if (!FLectures.isEmpty()) FLecture = FLectures.first();
            // A copy taken before the user can designate anything, so it keeps the reading as it
            // was first guessed.
            FDepart = FLecture;
            if (FIdModele > 0)
                for (const TkModele& m : ListerModelesLecture(FB))
                    if (m.Id == FIdModele) {
                        FNomModele = m.Nom;
                        break;
                    }
        }
    }

    // One sentence for each invoice this file has already given. It only informs: CreerBrouillons
    // does not test it, and the same file can be read again.
    for (const QString& t : FacturesDejaLues(FB, FFichier))
        FDejaLu.append(FormatTraduit(QStringLiteral("Ce document a déjà été lu : il a donné la facture %s."), {t}));

    // The order of the tests matters: FDoc may be followed only once FFe is ruled out. A reading
    // without a sheet, or with one out of range, leaves the choice as it is.
    if (!FCsv && !FFe && FLecture.Feuille >= 0 && FLecture.Feuille < static_cast<int>(FDoc->Feuilles.size()))
        FFeuilles->SetIndex(FLecture.Feuille);

    // FPdf is set only when there is a document, so FDoc needs no test here.
    if (FPdf) FVue->DonnerPages(FDoc->Pages);
    FVue->Montrer(FeuilleCourante());
    ChercherClient();
    AfficherLecture();

    // Only the first case that holds is announced, so the order is a priority. A quote recognised
    // by a model is announced as a quote, because no draft will be made of it, and the model's
    // message would invite the user to create one.
    if (FFe && !FLu.PeutDevenirBrouillon())
        Signaler(Traduire(QStringLiteral("Ce fichier ne devient pas un brouillon : la raison est dite à droite.")), true);
    else if (FFe)
        Signaler(FormatTraduit(QStringLiteral("Une facture électronique (%s) se lit telle quelle : vérifiez-la, puis "
                                              "créez le brouillon."),
                               {FLu.Syntaxe}),
                 false);
    else if (!FCsv && FLecture.EstDevis)
        Signaler(Traduire(QStringLiteral("Ce document est un devis : rien ne sera créé. Lisez la facture qui en a été "
                                         "tirée.")),
                 true);
    else if (FIdModele >= 1)
        Signaler(FormatTraduit(QStringLiteral("Le modèle « %s » est reconnu : les cases retenues ont été reprises. "
                                              "Vérifiez, puis créez le brouillon."),
                               {FNomModele}),
                 false);
    else if (FCsv)
        Signaler(Traduire(QStringLiteral("Vérifiez les factures que ce fichier porte, puis créez leurs brouillons.")), false);
    else
        Signaler(Traduire(QStringLiteral("Vérifiez ce qui a été lu. Une case mal lue ? « Désigner », puis cliquez la "
                                         "bonne case dans le document.")),
                 false);

    Disposer();
    // isHidden rather than isVisible: the window is not shown yet, so isVisible would be false for
    // every control. The view is hidden only for an electronic invoice.
    if (!FVue->isHidden()) FVue->setFocus();
    FDefil->SetPosition(0);
}

void TkFenetreDocument::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    // Asked for here because the native window, which carries the title bar, exists by the time of
    // the show event.
    DemanderBarreSombre(this, !ThemeClair());
    FDefil->SetPosition(0);
}

void TkFenetreDocument::keyPressEvent(QKeyEvent* AEvenement) {
    // Enter never reaches the dialog's own handling: no button is the default
    // one. Esc ends a designation; outside one it closes the window, asking
    // first when cells or columns were designated.
    switch (AEvenement->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: AEvenement->accept(); return;
        case Qt::Key_Escape:
            // Left to QDialog, Esc would reject at once, without ending a designation first or
            // asking about what would be lost.
            AEvenement->accept();
            ::Garder([this] { Garder([this] { SurEchap(); }); });
            return;
        default: QDialog::keyPressEvent(AEvenement);
    }
}

// Installed on the application, this filter sees the events of every object, so all but an F1
// press while the window is visible goes straight to the base class.
bool TkFenetreDocument::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (AEvenement->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(AEvenement)->key() != Qt::Key_F1 || !isVisible())
        return QDialog::eventFilter(AObjet, AEvenement);
    // The window's own platform window, any control of the window, and what
    // it opened over itself (a list unfolded, a question).
    bool ici = AObjet == static_cast<QObject*>(windowHandle());
    // Climbing the parents also finds popups and questions whose parent chain leads here. An
    // object that is not a widget gives null and skips the loop, which is why the platform window
    // is compared beforehand.
    for (auto* w = qobject_cast<QWidget*>(AObjet); w && !ici; w = w->parentWidget()) ici = w == this;
    if (!ici) return QDialog::eventFilter(AObjet, AEvenement);
    AEvenement->accept();
    ::Garder([this] {
        Garder([] {
            // The hook may be unset; F1 is then consumed without effect.
            if (OuvrirCarteAide) OuvrirCarteAide(QStringLiteral("lire-un-document"));
        });
    });
    // Qt delivers a key first to the platform window, then to the focused widget, and the filter
    // sees both. Stopping it at the first keeps one press from opening the help twice.
    return true;
}

// Esc undoes one level at a time: during a designation it only ends that, and a second press is
// needed to close. The question comes only when FModifiee is set, and a refusal keeps the window
// and its designations.
void TkFenetreDocument::SurEchap() {
    if (FDesigne != -1) {
        ArreterDesignation();
        Signaler(Traduire(QStringLiteral("Rien n'a été désigné.")), false);
        return;
    }
    if (FModifiee && !Confirmer(Traduire(QStringLiteral("Fermer sans créer le brouillon ?")),
                                Traduire(QStringLiteral("Les cases et les colonnes que vous avez désignées dans ce document "
                                                        "seront perdues.")),
                                Traduire(QStringLiteral("Fermer")), Traduire(QStringLiteral("Rester")), true)) {
        Signaler(Traduire(QStringLiteral("Ce que vous avez désigné est gardé.")), false);
        return;
    }
    reject();
}

// Returns true only when the window was accepted, with the drafts in ABrouillons. On false,
// AErreur tells the cases apart: a text for a failed or stopped reading, empty when the user
// simply closed the window. Both outputs are cleared first, so nothing remains from an earlier
// call.
bool LireEtMontrerDocument(TkBase& ABase, const QString& ANomFichier, TkBrouillonsLus& ABrouillons, QString& AErreur) {
    ABrouillons = TkBrouillonsLus();
    AErreur.clear();
    std::unique_ptr<TkDocumentLu> doc;
    TkLectureFE lu;
    try {
        // Only one of the two is filled: doc stays null for an electronic invoice, which is how
        // the window recognises it, and lu stays empty for any other file.
        if (EstFichierFe(ANomFichier)) {
            TkSablier sablier;
            lu = LireFichierFe(ABase, ANomFichier);
        } else {
            // A scan or a photo takes seconds: it is read off the window's thread, under a window that follows it.
            bool arretee = false;
            doc = TkFenetreLecture::Lire(ANomFichier, arretee);
            // A stop by the user is no exception: it comes back through the flag, and must be
            // tested before doc is used.
            if (arretee) {
                AErreur = Traduire(QStringLiteral("Lecture arrêtée : rien n'a été lu ni créé."));
                return false;
            }
        }
    } catch (const Exception& e) {
        AErreur = e.Message();
        return false;
    }
    // The window goes before the document it shows.
    std::unique_ptr<TkFenetreDocument> fenetre;
    // The constructor already guesses the document and queries the base, so those failures arrive
    // here, before anything is shown.
    try {
        fenetre = TkFenetreDocument::Creer(ABase, ANomFichier, doc.get(), lu, FenetrePrincipale());
    } catch (const Exception& e) {
        AErreur = e.Message();
        return false;
    }
    if (fenetre->exec() != QDialog::Accepted) return false;
    // The result is copied while the window still exists. It is filled only after the commit, so
    // its identifiers belong to recorded drafts.
    ABrouillons = fenetre->Resultat();
    return true;
}
