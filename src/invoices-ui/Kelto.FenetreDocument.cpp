#include "Kelto.FenetreDocument.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
const QString PoliceTexte = QStringLiteral("Segoe UI");
constexpr char16_t GlypheDocument = 0xE8A5;
constexpr char16_t GlyphePointer = 0xE7C9;
constexpr char16_t GlypheChercher = 0xE721;
constexpr char16_t GlypheAnnuler = 0xE7A7;
constexpr char16_t GlypheAjouter = 0xE710;

// Line feeds and spaces off both ends, and no empty line between two others.
QString BlocSansLignesVides(const QString& ATexte) {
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

TkFenetreDocument::TkFenetreDocument(TkBase& B, const QString& AFichier, const TkDocumentLu* ADoc,
                                     const TkLectureFE& ALu, QWidget* AParent)
    : QDialog(AParent), FB(B), FFichier(AFichier), FDoc(ADoc) {
    FLu = ALu;
    FFe = ADoc == nullptr;
    if (FDoc) {
        const QString format = FDoc->Format;
        FCsv = format == QLatin1String("CSV");
        FWord = format == QLatin1String("DOCX") || format == QLatin1String("DOC");
        FPdf = format == QLatin1String("PDF") || format == QLatin1String("IMAGE");
    }
    FDesigne = -1;
    FEchelle = static_cast<float>(PpiDe(FenetrePrincipale()) / 96.0);

    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setWindowTitle(QStringLiteral("Orv Ledra"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    DonnerTaille();

    CreerControles();
    FEnFranchise = LireEntreprise(FB).EnFranchise();
    LireLeDocument();
}

TkFenetreDocument::~TkFenetreDocument() = default;

int TkFenetreDocument::Px(float AValeur) const { return ArrondiPres(AValeur * FEchelle); }

void TkFenetreDocument::DonnerTaille() {
    QWidget* principale = FenetrePrincipale();
    QScreen* ecran = principale && principale->screen() ? principale->screen() : QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 1280, 720);
    setMinimumSize(Px(900), Px(560));
    const int largeur = std::min(Px(1380), zone.width() - Px(40));
    const int hauteur = std::min(Px(860), zone.height() - Px(60));
    resize(std::max(largeur, Px(900)), std::max(hauteur, Px(560)));
    const QPoint centre = principale ? principale->frameGeometry().center() : zone.center();
    move(centre - QPoint(width() / 2, height() / 2));
}

QString TkFenetreDocument::NomDuChamp(TkChampDoc AChamp) {
    switch (AChamp) {
        case TkChampDoc::cdNumero: return Traduire(QStringLiteral("Numéro"));
        case TkChampDoc::cdDate: return Traduire(QStringLiteral("Date"));
        case TkChampDoc::cdEcheance: return Traduire(QStringLiteral("Échéance"));
        case TkChampDoc::cdClient: return Traduire(QStringLiteral("Client"));
        case TkChampDoc::cdObjet: return Traduire(QStringLiteral("Objet"));
        case TkChampDoc::cdTotalHt: return Traduire(QStringLiteral("Total HT"));
        case TkChampDoc::cdTotalTva: return Traduire(QStringLiteral("TVA"));
        case TkChampDoc::cdTotalTtc: return Traduire(QStringLiteral("Total TTC"));
        case TkChampDoc::cdDejaPaye: return Traduire(QStringLiteral("Acompte déduit"));
    }
    return QString();
}

QString TkFenetreDocument::NomDuRole(int ARole) {
    switch (ARole) {
        case 0: return Traduire(QStringLiteral("Désignation"));
        case 1: return Traduire(QStringLiteral("Quantité"));
        case 2: return Traduire(QStringLiteral("Unité"));
        case 3: return Traduire(QStringLiteral("Prix unitaire"));
        case 4: return Traduire(QStringLiteral("Montant"));
        case 5: return Traduire(QStringLiteral("TVA"));
        default: return QString();
    }
}

void TkFenetreDocument::CreerControles() {
    FVue = new TkVueFeuille(this);
    FVue->setFocusPolicy(Qt::StrongFocus);

    FFeuilles = new TkChoix(this);
    if (FDoc) {
        for (size_t i = 0; i < FDoc->Feuilles.size(); ++i)
            FFeuilles->Ajouter(QString::number(i), FDoc->Feuilles[i]->Nom);
    }
    FFeuilles->setVisible(FDoc && FDoc->Feuilles.size() > 1);

    FDefil = new TkDefilement(this);
    TkSurface* surface = FDefil->Surface();
    const auto valeur = [surface] {
        auto* v = new TkValeur(surface);
        v->SetRetour(true);
        v->SetTaille(13);
        return v;
    };
    for (int i = 0; i < kNbChampsDoc; ++i) {
        FValeurs[i] = valeur();
        auto* b = new TkBouton(surface);
        b->SetTexte(Traduire(QStringLiteral("Désigner")));
        b->SetGlyphe(GlyphePointer);
        b->Tag = i;
        b->setToolTip(Traduire(QStringLiteral("Prendre une autre case du document : cliquez-la ensuite dans le document.")));
        FDesigner[i] = b;
    }
    FInfoClient = valeur();
    FCreerClient = new TkCase(surface);
    FCreerClient->SetSurCarte(true);
    FCreerClient->SetCoche(true);
    FAnnuaire = new TkBouton(surface);
    FAnnuaire->SetTexte(Traduire(QStringLiteral("Chercher dans l'annuaire")));
    FAnnuaire->SetGlyphe(GlypheChercher);
    FInfoLignes = valeur();
    FListeLignes = new TkListe(surface);
    FListeLignes->SetEncadree(false);
    FListeLignes->SetTexteVide(Traduire(QStringLiteral("Aucune ligne lue.")));
    FListeLignes->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Désignation")), 0, 0, 0),
                                   NouvelleColonne(Traduire(QStringLiteral("Quantité")), 74, 2, 0),
                                   NouvelleColonne(Traduire(QStringLiteral("Unité")), 54, 0, 2),
                                   NouvelleColonne(Traduire(QStringLiteral("Prix unitaire HT")), 110, 2, 0),
                                   NouvelleColonne(Traduire(QStringLiteral("TVA")), 58, 2, 1),
                                   NouvelleColonne(Traduire(QStringLiteral("Montant HT")), 110, 2, 0)});
    FRole = new TkChoix(surface);
    FRole->SetSurCarte(true);
    const char* codes[] = {"DESIGNATION", "QUANTITE", "UNITE", "PRIX", "MONTANT", "TVA"};
    for (int r = 0; r < 6; ++r) FRole->Ajouter(QLatin1String(codes[r]), NomDuRole(r));
    FRole->SetIndex(0);
    FDesignerColonne = new TkBouton(surface);
    FDesignerColonne->SetTexte(Traduire(QStringLiteral("Désigner la colonne")));
    FDesignerColonne->SetGlyphe(GlyphePointer);
    FRevenir = new TkBouton(surface);
    FRevenir->SetTexte(Traduire(QStringLiteral("Revenir à la lecture du départ")));
    FRevenir->SetGlyphe(GlypheAnnuler);
    FRevenir->setToolTip(Traduire(QStringLiteral("Oublier les cases et les colonnes désignées dans ce document")));
    FRevenir->hide();
    FInfoTotaux = valeur();
    FAvis = new TkAvis(surface);
    FAvis->SetCarte(QStringLiteral("fourniture-pose"));
    FListeCsv = new TkListe(surface);
    FListeCsv->SetEncadree(false);
    FListeCsv->SetTexteVide(Traduire(QStringLiteral("Aucune facture lue dans ce fichier.")));
    FListeCsv->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Numéro")), 110, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Date")), 90, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Client")), 0, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Lignes")), 60, 2, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Total HT")), 110, 2, 0)});

    FRetenir = new TkCase(this);
    FRetenir->SetSurCarte(true);
    FAnnuler = new TkBouton(this);
    FAnnuler->SetTexte(Traduire(QStringLiteral("Annuler")));
    FAnnuler->OnClick = [this](QWidget*) { reject(); };
    FCreer = new TkBouton(this);
    FCreer->SetTexte(Traduire(QStringLiteral("Créer le brouillon")));
    FCreer->SetGlyphe(GlypheAjouter);
    FCreer->SetPrincipal(true);
}

void TkFenetreDocument::LireLeDocument() {
    if (FFe) {
        FVue->hide();
        FListeLignes->setFocusPolicy(Qt::NoFocus);
        FLecture = TkLecture();
        FLecture.Feuille = -1;
        const TkClient& c = FLu.Client;
        FLecture.Client = BlocSansLignesVides(
            c.Nom + u'\n' + (c.Adresse1 + u' ' + c.Adresse2).trimmed() + u'\n' + (c.CodePostal + u' ' + c.Ville).trimmed());
    } else {
        FLectures = DevinerDocument(FB, *FDoc, FIdModele);
        if (!FCsv) {
            if (!FLectures.isEmpty()) FLecture = FLectures.first();
            FDepart = FLecture;
            if (FIdModele > 0)
                for (const TkModele& m : ListerModelesLecture(FB))
                    if (m.Id == FIdModele) {
                        FNomModele = m.Nom;
                        break;
                    }
        }
    }

    for (const QString& t : FacturesDejaLues(FB, FFichier))
        FDejaLu.append(FormatTraduit(QStringLiteral("Ce document a déjà été lu : il a donné la facture %s."), {t}));

    if (!FCsv && !FFe && FLecture.Feuille >= 0 && FLecture.Feuille < static_cast<int>(FDoc->Feuilles.size()))
        FFeuilles->SetIndex(FLecture.Feuille);

    if (FPdf) FVue->DonnerPages(FDoc->Pages);
    FVue->Montrer(FeuilleCourante());
    ChercherClient();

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
    if (!FVue->isHidden()) FVue->setFocus();
    FDefil->SetPosition(0);
}

const TkFeuille* TkFenetreDocument::FeuilleCourante() const {
    if (!FDoc || FDoc->Feuilles.empty()) return nullptr;
    int i = FFeuilles->Index();
    if (i < 0 || FCsv) i = 0;
    i = std::min(i, static_cast<int>(FDoc->Feuilles.size()) - 1);
    return FDoc->Feuilles[static_cast<size_t>(i)].get();
}

void TkFenetreDocument::Signaler(const QString& AMessage, bool AErreur) {
    FMessage = AMessage;
    FMessageErreur = AErreur;
    update();
}

void TkFenetreDocument::ChercherClient() {
    FClientConnu = 0;
    FNomClientConnu.clear();
    FClientPropose = TkClient();
    FErreursClient.clear();
    if (FFe) {
        FClientConnu = FLu.IdClient;
        if (FClientConnu > 0) {
            FNomClientConnu = LireClient(FB, FClientConnu).Nom;
        } else if (!FLu.Client.Nom.trimmed().isEmpty()) {
            FClientPropose = FLu.Client;
            FErreursClient = VerifierClient(FClientPropose, PlateformeEnBacASable(FB));
        }
    } else if (!FCsv && !FLecture.Client.trimmed().isEmpty()) {
        FClientConnu = ChercherClientConnu(FB, FLecture);
        if (FClientConnu > 0) {
            FNomClientConnu = LireClient(FB, FClientConnu).Nom;
        } else {
            FClientPropose = ProposerClient(FLecture);
            FErreursClient = VerifierClient(FClientPropose, PlateformeEnBacASable(FB));
        }
    }
}

void TkFenetreDocument::Disposer() {
    if (!FCreer) return;
    const int m = Px(24), W = width() - 2 * m, T = Px(116), hB = Px(38), yB = height() - m - hB;

    const int lCreer = std::max(FCreer->LargeurIdeale(), Px(150));
    FCreer->setGeometry(width() - m - lCreer, yB, lCreer, hB);
    const int lAnnuler = std::max(FAnnuler->LargeurIdeale(), Px(110));
    FAnnuler->setGeometry(FCreer->x() - Px(10) - lAnnuler, yB, lAnnuler, hB);
    FRetenir->setGeometry(m, yB + Px(5), std::min(FRetenir->LargeurIdeale(), FAnnuler->x() - m - Px(16)), Px(28));

    const int wv = ArrondiPres(W * 0.55);
    if (!FFeuilles->isHidden()) {
        FFeuilles->setGeometry(m + Px(70), T, std::min(Px(320), wv - Px(70)), Px(32));
        FVue->setGeometry(m, T + Px(42), wv, yB - Px(16) - T - Px(42));
    } else {
        FVue->setGeometry(m, T, wv, yB - Px(16) - T);
    }

    if (FFe)
        FDefil->setGeometry(m, T - Px(8), W, yB - Px(8) - T);
    else
        FDefil->setGeometry(m + wv + Px(16), T - Px(8), W - wv - Px(16), yB - Px(8) - T);
    int wu = FDefil->LargeurUtile();
    if (FFe) wu = std::min(wu, Px(1040));

    TkMiseEnPage mp;
    mp.Commencer(FDefil->Surface(), 0, wu, Px(8), FEchelle);
    const auto champ = [&](TkChampDoc AChamp) {
        TkBouton* b = BoutonDesigner(AChamp);
        mp.Rangee({Valeur(AChamp), b}, {NomDuChamp(AChamp), QString()},
                  {1, -std::max(b->LargeurIdeale(), Px(110))}, 32);
    };
    if (FCsv) {
        for (int i = 0; i < kNbChampsDoc; ++i) {
            FValeurs[i]->hide();
            FDesigner[i]->hide();
        }
        for (QWidget* c : {static_cast<QWidget*>(FInfoClient), static_cast<QWidget*>(FCreerClient),
                           static_cast<QWidget*>(FAnnuaire), static_cast<QWidget*>(FListeLignes),
                           static_cast<QWidget*>(FRole), static_cast<QWidget*>(FDesignerColonne),
                           static_cast<QWidget*>(FRevenir), static_cast<QWidget*>(FInfoTotaux)})
            c->hide();
        mp.Bloc(FAvis, FAvis->HauteurPour(wu));
        mp.Carte(Traduire(QStringLiteral("Les factures du fichier")));
        mp.Bloc(FInfoLignes, FInfoLignes->HauteurPour(mp.Interieur()));
        mp.Bloc(FListeCsv, FListeCsv->HauteurPour(std::clamp(FListeCsv->Nombre(), 3, 14)));
    } else {
        FListeCsv->hide();
        mp.Bloc(FAvis, FAvis->HauteurPour(wu));
        mp.Carte(Traduire(QStringLiteral("La facture")));
        for (TkChampDoc c : {TkChampDoc::cdNumero, TkChampDoc::cdDate, TkChampDoc::cdEcheance, TkChampDoc::cdObjet})
            champ(c);
        mp.FinCarte();

        mp.Carte(Traduire(QStringLiteral("Le client")));
        TkBouton* bClient = BoutonDesigner(TkChampDoc::cdClient);
        const float besoin = Valeur(TkChampDoc::cdClient)->HauteurPour(wu - Px(170)) / FEchelle;
        mp.Rangee({Valeur(TkChampDoc::cdClient), bClient}, {Traduire(QStringLiteral("Texte lu")), QString()},
                  {1, -std::max(bClient->LargeurIdeale(), Px(110))}, std::max(32, static_cast<int>(besoin + 0.5f)));
        if (!FAnnuaire->isHidden()) mp.Rangee({FAnnuaire}, {}, {-FAnnuaire->LargeurIdeale()}, 38);
        mp.Bloc(FInfoClient, FInfoClient->HauteurPour(mp.Interieur()));
        if (!FCreerClient->isHidden()) mp.Bloc(FCreerClient, Px(28));
        mp.FinCarte();

        mp.Carte(Traduire(QStringLiteral("Les lignes")));
        mp.Bloc(FInfoLignes, FInfoLignes->HauteurPour(mp.Interieur()));
        mp.Bloc(FListeLignes, FListeLignes->HauteurPour(std::clamp(FListeLignes->Nombre(), 3, 10)));
        mp.Rangee({FRole, FDesignerColonne}, {Traduire(QStringLiteral("Une colonne mal lue")), QString()},
                  {1, -FDesignerColonne->LargeurIdeale()}, 32);
        FRevenir->setVisible(FModifiee);
        if (FModifiee) mp.Rangee({FRevenir}, {}, {-FRevenir->LargeurIdeale()}, 38);
        mp.FinCarte();

        mp.Carte(Traduire(QStringLiteral("Les totaux")));
        mp.Bloc(FInfoTotaux, FInfoTotaux->HauteurPour(mp.Interieur()));
        for (TkChampDoc c : {TkChampDoc::cdTotalHt, TkChampDoc::cdTotalTva, TkChampDoc::cdTotalTtc, TkChampDoc::cdDejaPaye})
            champ(c);
    }
    mp.FinCarte();
    FDefil->Regler(mp.Y + Px(8));
    FDefil->Surface()->update();
    update();
}

QString TkFenetreDocument::SousTitre() const {
    QString t = QFileInfo(FFichier).fileName();
    const QString point = QStringLiteral(" · ");
    if (FFe)
        t += point + FormatTraduit(QStringLiteral("facture électronique %s"), {FLu.Syntaxe});
    else if (FWord)
        t += point + Traduire(QStringLiteral("document Word"));
    else if (FPdf && FDoc->Format == QLatin1String("IMAGE"))
        t += point + Traduire(QStringLiteral("image, lue par la reconnaissance de caractères"));
    else if (FPdf)
        t += point + Traduire(QStringLiteral("document PDF"));
    else if (!FCsv && FeuilleCourante())
        t += point + FormatTraduit(QStringLiteral("feuille « %s »"), {FeuilleCourante()->Nom});
    if (FIdModele > 0) t += point + FormatTraduit(QStringLiteral("modèle « %s »"), {FNomModele});
    return t;
}

void TkFenetreDocument::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    const float e = FEchelle;
    const float w = static_cast<float>(width());
    DessinerGlyphe(g, GlypheDocument, 24 * e, CouleurAccent, QRectF(24 * e, 24 * e, 34 * e, 30 * e), 0, 1);
    DessinerTexte(g, Traduire(QStringLiteral("Lire un document")), PoliceTexte, 17 * e, 1, CouleurTexte,
                  QRectF(64 * e, 24 * e, w - 88 * e, 30 * e), 0, 1);
    DessinerTexte(g, SousTitre(), PoliceTexte, 12.5f * e, 0, CouleurTexte2, QRectF(64 * e, 54 * e, w - 88 * e, 22 * e), 0,
                  1);
    if (!FMessage.isEmpty())
        DessinerTexteAvecRetour(g, FMessage, 13 * e, 0, FMessageErreur ? CouleurErreur : CouleurTexte2,
                                QRectF(24 * e, 82 * e, w - 48 * e, 30 * e));
    if (!FFeuilles->isHidden())
        DessinerTexte(g, Traduire(QStringLiteral("Feuille")), PoliceTexte, 12 * e, 1, CouleurTexte3,
                      QRectF(24 * e, FFeuilles->y(), 64 * e, FFeuilles->height()), 0, 1);
}

void TkFenetreDocument::resizeEvent(QResizeEvent* AEvenement) {
    QDialog::resizeEvent(AEvenement);
    Disposer();
}

void TkFenetreDocument::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, !ThemeClair());
    FDefil->SetPosition(0);
}

void TkFenetreDocument::keyPressEvent(QKeyEvent* AEvenement) {
    // Enter and Esc never reach the dialog's own handling: no button is the
    // default one, and Esc belongs to the designation.
    switch (AEvenement->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: AEvenement->accept(); return;
        default: QDialog::keyPressEvent(AEvenement);
    }
}
