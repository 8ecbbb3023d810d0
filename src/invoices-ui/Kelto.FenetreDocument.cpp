#include "Kelto.FenetreDocument.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Base.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "Kelto.Registre.h"
#include "Kelto.Theme.h"
#include "Orv.Data.Annuaire.h"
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

// The hourglass while the scope lasts, restored on every path.
class TkSablier {
public:
    TkSablier() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TkSablier() { QGuiApplication::restoreOverrideCursor(); }
    TkSablier(const TkSablier&) = delete;
    TkSablier& operator=(const TkSablier&) = delete;
};

const QColor CouleurClient(0x8B, 0x5C, 0xF6);
const QColor CouleurAcompte(0xF9, 0x73, 0x16);

QColor CouleurDuChamp(TkChampDoc AChamp) {
    switch (AChamp) {
        case TkChampDoc::cdClient: return CouleurClient;
        case TkChampDoc::cdTotalHt:
        case TkChampDoc::cdTotalTva:
        case TkChampDoc::cdTotalTtc: return CouleurSucces;
        case TkChampDoc::cdDejaPaye: return CouleurAcompte;
        default: return CouleurAccent;
    }
}

QString Prix(double AValeur) { return FormaterFlottant(AValeur, QStringLiteral("#,##0.00##")); }

QString Date(TkDate ADate) { return ADate.EstVide() ? QString() : FormaterDate(ADate); }

QString BlocClientSurUneLigne(const QString& AClient) {
    return AClient.trimmed().replace(u'\n', QStringLiteral(" · "));
}

// The series of the draft's year; a draft without date takes this year's, as a new invoice does.
qint64 SerieDuBrouillon(TkBase& ABase, const TkFactureSaisie& ABrouillon) {
    const TkDate date = ABrouillon.DateFacture.EstVide() ? Aujourdhui() : ABrouillon.DateFacture;
    return SerieDeLAnnee(ABase, date.VersQDate().year());
}

// Clears the number of the draft when the register already holds it, and
// gives a draft without number the series it will take one from. True when
// the number was cleared.
bool RegerNumero(TkBase& ABase, TkFactureSaisie& ABrouillon) {
    const QString numero = ABrouillon.Numero.trimmed();
    bool efface = false;
    if (!numero.isEmpty() &&
        ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE NUMERO = ?"), {numero}).Entier() > 0) {
        ABrouillon.Numero.clear();
        efface = true;
    }
    if (ABrouillon.Numero.trimmed().isEmpty()) {
        ABrouillon.Numero.clear();
        ABrouillon.IdSerie = SerieDuBrouillon(ABase, ABrouillon);
    }
    return efface;
}

QString NumeroDejaAuRegistre(const QString& ANumero) {
    return FormatTraduit(QStringLiteral("Le numéro %s est déjà au registre : ce brouillon prendra un numéro de la série. "
                                        "Ce document a-t-il déjà été lu ?"),
                         {ANumero});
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
    FVue->OnCellule = [this](QWidget*, int ALigne, int AColonne) { Garder([=, this] { SurCellule(ALigne, AColonne); }); };

    FFeuilles = new TkChoix(this);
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
    FCreerClient->SetCoche(true);
    FAnnuaire = new TkBouton(surface);
    FAnnuaire->SetTexte(Traduire(QStringLiteral("Chercher dans l'annuaire")));
    FAnnuaire->SetGlyphe(GlypheChercher);
    FAnnuaire->OnClick = [this](QWidget*) { Garder([this] { SurAnnuaire(); }); };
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
    FCreer->OnClick = [this](QWidget*) { CreerBrouillons(); };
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
    AfficherLecture();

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
    // Enter never reaches the dialog's own handling: no button is the default
    // one. Esc ends a designation; outside one it closes the window.
    switch (AEvenement->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: AEvenement->accept(); return;
        case Qt::Key_Escape:
            AEvenement->accept();
            if (FDesigne == -1) {
                reject();
            } else {
                ArreterDesignation();
                Signaler(Traduire(QStringLiteral("Rien n'a été désigné.")), false);
            }
            return;
        default: QDialog::keyPressEvent(AEvenement);
    }
}

bool LireEtMontrerDocument(TkBase& ABase, const QString& ANomFichier, TkBrouillonsLus& ABrouillons, QString& AErreur) {
    ABrouillons = TkBrouillonsLus();
    AErreur.clear();
    std::unique_ptr<TkDocumentLu> doc;
    TkLectureFE lu;
    try {
        TkSablier sablier;
        if (EstFichierFe(ANomFichier))
            lu = LireFichierFe(ABase, ANomFichier);
        else
            doc = LireDocument(ANomFichier);
    } catch (const Exception& e) {
        AErreur = e.Message();
        return false;
    }
    // The window goes before the document it shows.
    std::unique_ptr<TkFenetreDocument> fenetre;
    try {
        fenetre = TkFenetreDocument::Creer(ABase, ANomFichier, doc.get(), lu, FenetrePrincipale());
    } catch (const Exception& e) {
        AErreur = e.Message();
        return false;
    }
    if (fenetre->exec() != QDialog::Accepted) return false;
    ABrouillons = fenetre->Resultat();
    return true;
}

void TkFenetreDocument::Garder(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
    }
}

// ---- The report ----

QString TkFenetreDocument::ValeurLue(TkChampDoc AChamp) const {
    const TkLecture& l = FLecture;
    switch (AChamp) {
        case TkChampDoc::cdNumero: return l.Numero;
        case TkChampDoc::cdDate: return Date(l.DateFacture);
        case TkChampDoc::cdEcheance: return Date(l.DateEcheance);
        case TkChampDoc::cdClient: return BlocClientSurUneLigne(l.Client);
        case TkChampDoc::cdObjet: return l.Objet;
        case TkChampDoc::cdTotalHt: return l.TotalHtTrouve() ? FormaterMontantFr(l.TotalHt) : QString();
        case TkChampDoc::cdTotalTva: return l.TotalTvaTrouve() ? FormaterMontantFr(l.TotalTva) : QString();
        case TkChampDoc::cdTotalTtc: return l.TotalTtcTrouve() ? FormaterMontantFr(l.TotalTtc) : QString();
        case TkChampDoc::cdDejaPaye: return l.SourceDejaPaye.Trouvee() ? FormaterMontantFr(l.DejaPaye) : QString();
    }
    return QString();
}

QString TkFenetreDocument::ValeurFe(TkChampDoc AChamp) const {
    const TkFactureSaisie& s = FLu.Saisie;
    const TkFacture& f = FLu.Facture;
    switch (AChamp) {
        case TkChampDoc::cdNumero: return s.Numero;
        case TkChampDoc::cdDate: return Date(s.DateFacture);
        case TkChampDoc::cdEcheance: return Date(s.DateEcheance);
        case TkChampDoc::cdClient: return BlocClientSurUneLigne(FLecture.Client);
        case TkChampDoc::cdObjet: return s.Objet;
        case TkChampDoc::cdTotalHt: return FormaterMontantFr(f.TotalHt.VersDouble());
        case TkChampDoc::cdTotalTva: return FormaterMontantFr(f.TotalTva.VersDouble());
        case TkChampDoc::cdTotalTtc: return FormaterMontantFr(f.TotalTtc.VersDouble());
        case TkChampDoc::cdDejaPaye: return f.DejaPaye.Brut() != 0 ? FormaterMontantFr(f.DejaPaye.VersDouble()) : QString();
    }
    return QString();
}

void TkFenetreDocument::AfficherLecture() {
    if (FCsv) {
        AfficherCsv();
        return;
    }
    for (int i = 0; i < kNbChampsDoc; ++i) {
        const auto champ = static_cast<TkChampDoc>(i);
        FDesigner[i]->setVisible(!FFe);
        const TkSource source = SourceDuChamp(FLecture, champ);
        QString texte = FFe ? ValeurFe(champ) : ValeurLue(champ);
        if (champ == TkChampDoc::cdTotalTva && FLecture.FranchiseTva && texte.isEmpty())
            texte = Traduire(QStringLiteral("non applicable (article 293 B du CGI)"));
        if (texte.isEmpty()) {
            FValeurs[i]->SetTexte(Traduire(QStringLiteral("— pas trouvé")));
            FValeurs[i]->SetCouleur(CouleurTexte3);
        } else {
            if (source.Trouvee() && !FPdf) texte += FormatTraduit(QStringLiteral(" (case %s)"), {source.Ref()});
            FValeurs[i]->SetTexte(texte);
            FValeurs[i]->SetCouleur(QColor());
        }
    }
    AfficherClient();
    if (FFe) {
        AfficherLectureFe();
        return;
    }

    // The lines.
    QList<TkRangee> rangees;
    double somme = 0;
    for (qsizetype i = 0; i < FLecture.Lignes.size(); ++i) {
        const TkLigneLue& l = FLecture.Lignes[i];
        TkRangee r = NouvelleRangee(i + 1, {l.Designation, FormaterNombre(l.Quantite, 0), l.Unite, Prix(l.PrixUnitaire),
                                            l.TauxTva < 0 ? QStringLiteral("—") : FormaterNombre(l.TauxTva, 0) + QStringLiteral(" %"),
                                            FormaterMontantFr(l.Montant)});
        if (l.PrixDuMontant || l.QuantiteNonLue || l.QuantiteDeduite) {
            r.Couleurs = {QColor(), QColor(), QColor(), QColor(), QColor(), QColor()};
            if (l.QuantiteNonLue || l.QuantiteDeduite) r.Couleurs[1] = CouleurAttention;
            if (l.PrixDuMontant) r.Couleurs[3] = CouleurAttention;
        }
        rangees << r;
        somme += l.Montant;
    }
    FListeLignes->Remplir(rangees);
    const TkColonnesLignes& cols = FLecture.Colonnes;
    const int n = static_cast<int>(FLecture.Lignes.size());
    if (cols.LigneEnTete != 0) {
        QString t = FormatPluriel(QStringLiteral("%d ligne lue sous l'en-tête de la rangée %d"),
                                  QStringLiteral("%d lignes lues sous l'en-tête de la rangée %d"), n, {n, cols.LigneEnTete});
        if (FLecture.LignesEcartees > 0)
            t += FormatPluriel(QStringLiteral(" ; %d ligne du tableau non reprise (un titre, un sous-total, une ligne à 0 €)"),
                               QStringLiteral(" ; %d lignes du tableau non reprises (titres, sous-totaux, lignes à 0 €)"),
                               FLecture.LignesEcartees, {FLecture.LignesEcartees});
        const int colonnes[] = {cols.Designation, cols.Quantite, cols.Unite, cols.PrixUnitaire, cols.Montant, cols.Tva};
        QStringList roles;
        for (int r = 0; r < 6; ++r)
            if (colonnes[r] > 0) roles << NomDuRole(r) + u' ' + ColonneEnLettres(colonnes[r]);
        t += QStringLiteral(". ") + FormatTraduit(QStringLiteral("Colonnes : %s."), {roles.join(QStringLiteral(", "))});
        FInfoLignes->SetTexte(t);
    } else {
        FInfoLignes->SetTexte(Traduire(QStringLiteral("L'en-tête des lignes n'a pas été trouvé : désignez la colonne de la "
                                                      "désignation, puis celle du montant, en cliquant la première ligne.")));
    }

    // The totals.
    QStringList totaux;
    if (FLecture.TotalHtTrouve())
        totaux << FormatTraduit(QStringLiteral("Le document dit %s HT ; les lignes lues font %s."),
                                {FormaterMontantFr(FLecture.TotalHt), FormaterMontantFr(somme)});
    else
        totaux << FormatTraduit(QStringLiteral("Les lignes lues font %s HT ; le document ne dit pas son total HT."),
                                {FormaterMontantFr(somme)});
    if (FEnFranchise) {
        totaux << Traduire(QStringLiteral("TVA non applicable (article 293 B du CGI) : la vente est en franchise."));
    } else if (FLecture.TotalTvaTrouve()) {
        QStringList taux;
        for (const TkTvaLue& t : FLecture.Tva)
            if (t.Taux >= 0)
                taux << FormatTraduit(QStringLiteral("%s %% : %s"), {FormaterNombre(t.Taux, 0), FormaterMontantFr(t.Montant)});
        if (!taux.isEmpty()) totaux << FormatTraduit(QStringLiteral("TVA : %s."), {taux.join(QStringLiteral(", "))});
    }
    FInfoTotaux->SetTexte(totaux.join(u'\n'));

    // The notice, the template box and the button.
    QStringList remarques = FDoc ? FDoc->Remarques : QStringList();
    remarques << FDejaLu << FLecture.Remarques;
    if (!FLecture.EstDevis) remarques << RemarquesDuBrouillonLu(FLecture, FEnFranchise);
    if (FLecture.EstDevis)
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Un devis ne devient pas une facture")), remarques);
    else if (cols.LigneEnTete == 0 || n == 0)
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui manque pour faire la facture")), remarques);
    else if (remarques.isEmpty())
        FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Tout a été lu")),
                       {Traduire(QStringLiteral("Le brouillon reprendra ces champs, ces lignes et ces totaux."))});
    else
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À regarder avant de créer le brouillon")), remarques);

    if (FIdModele < 1) {
        FRetenir->SetTexte(FWord || FPdf ? Traduire(QStringLiteral("Retenir ce modèle : les prochaines factures de ce modèle "
                                                                   "de document se liront de la même façon"))
                                         : Traduire(QStringLiteral("Retenir ce modèle : les prochaines factures de ce classeur "
                                                                   "se liront de la même façon")));
        FRetenir->SetCoche(true);
    } else {
        FRetenir->SetTexte(FormatTraduit(QStringLiteral("Mettre à jour le modèle « %s » avec ce qui a été désigné"), {FNomModele}));
    }
    FRetenir->setVisible(!FLecture.EstDevis);
    FRole->show();
    FDesignerColonne->show();
    FCreer->SetTexte(Traduire(QStringLiteral("Créer le brouillon")));
    FCreer->setEnabled(n > 0 && !FLecture.EstDevis);
    MarquerLecture();
    Disposer();
}

void TkFenetreDocument::AfficherClient() {
    FCreerClient->hide();
    FAnnuaire->hide();
    FAnnuaire->SetPrincipal(false);
    QString info;
    if (FLecture.Client.trimmed().isEmpty()) {
        info = Traduire(QStringLiteral("Aucun client lu : vous le choisirez dans la facture."));
    } else if (FClientConnu >= 1) {
        const QString nomFichier = FLu.Client.Nom.trimmed();
        if (FFe && !nomFichier.isEmpty() && nomFichier.compare(FNomClientConnu.trimmed(), Qt::CaseInsensitive) != 0)
            info = FormatTraduit(QStringLiteral("Client connu par son SIREN : %s (le fichier le nomme « %s »)."),
                                 {FNomClientConnu, nomFichier});
        else
            info = FormatTraduit(QStringLiteral("Client connu : %s."), {FNomClientConnu});
    } else if (FClientPropose.Nom.trimmed().isEmpty()) {
        info = Traduire(QStringLiteral("Le texte du client ne se lit pas : vous le choisirez dans la facture."));
    } else {
        const TkClient& c = FClientPropose;
        QStringList parties;
        for (const QString& p : {c.Adresse1, c.CodePostal, c.Ville})
            if (!p.trimmed().isEmpty()) parties << p.trimmed();
        const QString adresse = parties.isEmpty() ? Traduire(QStringLiteral("adresse à compléter")) : parties.join(u' ');
        const bool particulier = c.Genre == QLatin1String("PARTICULIER");
        info = FormatTraduit(QStringLiteral("Nouveau client : %s, %s (%s)."),
                             {c.Nom.trimmed(), adresse,
                              particulier ? Traduire(QStringLiteral("particulier")) : Traduire(QStringLiteral("entreprise"))});
        FAnnuaire->setVisible(!particulier);
        FAnnuaire->SetPrincipal(!particulier && !FErreursClient.isEmpty());
        if (!FErreursClient.isEmpty()) {
            info += u' ';
            if (!particulier)
                info += Traduire(QStringLiteral("Pour la facture électronique, il lui faut son SIREN : le bouton « Chercher dans "
                                                "l'annuaire » le trouve, avec son adresse. Sinon, le brouillon se crée sans "
                                                "client, et vous le créerez depuis la facture."));
            else
                info += FormatTraduit(QStringLiteral("Sa fiche est incomplète (%s) : le brouillon se crée sans client, vous le "
                                                     "choisirez dans la facture."),
                                      {FErreursClient.join(u' ')});
        } else {
            FCreerClient->SetTexte(Traduire(QStringLiteral("Créer ce client avec le brouillon")));
            FCreerClient->show();
        }
    }
    if (!FFe && FLecture.EstDevis) {
        FCreerClient->hide();
        FAnnuaire->hide();
    }
    FInfoClient->SetTexte(info);
}

void TkFenetreDocument::AfficherLectureFe() {
    const TkFactureSaisie& s = FLu.Saisie;
    QList<TkRangee> rangees;
    for (qsizetype i = 0; i < s.Lignes.size(); ++i) {
        const TkLigne& l = s.Lignes[i];
        rangees << NouvelleRangee(i + 1, {l.Designation, FormaterNombre(l.Quantite, 0), l.Unite, Prix(l.PrixNet),
                                          FormaterNombre(l.TauxTva, 0) + QStringLiteral(" %"),
                                          FormaterMontantFr(l.MontantHt.VersDouble())});
    }
    FListeLignes->Remplir(rangees);
    const int n = static_cast<int>(s.Lignes.size());
    FInfoLignes->SetTexte(FormatPluriel(QStringLiteral("%d ligne, lue telle quelle dans le fichier %s."),
                                        QStringLiteral("%d lignes, lues telles quelles dans le fichier %s."), n,
                                        {n, FLu.Syntaxe}));

    const TkFacture& f = FLu.Facture;
    QStringList totaux;
    totaux << FormatTraduit(QStringLiteral("Le fichier dit %s HT, %s de TVA, %s TTC."),
                            {FormaterMontantFr(f.TotalHt.VersDouble()), FormaterMontantFr(f.TotalTva.VersDouble()),
                             FormaterMontantFr(f.TotalTtc.VersDouble())});
    if (s.Ecart())
        totaux << FormatTraduit(QStringLiteral("Les lignes donnent %s HT et %s TTC : corrigez-les, ou acceptez les totaux "
                                               "recalculés."),
                                {FormaterMontantFr(s.TotalHt.VersDouble()), FormaterMontantFr(s.TotalTtc.VersDouble())});
    else
        totaux << Traduire(QStringLiteral("Les lignes donnent les mêmes totaux."));
    FInfoTotaux->SetTexte(totaux.join(u'\n'));

    const QStringList remarques = FDejaLu + FLu.Remarques;
    if (!FLu.PeutDevenirBrouillon()) {
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce fichier ne devient pas un brouillon")), FLu.Refus);
        FCreerClient->hide();
        FAnnuaire->hide();
    } else if (remarques.isEmpty()) {
        FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Tout a été lu")),
                       {Traduire(QStringLiteral("Le brouillon reprendra ces champs, ces lignes et ces totaux."))});
    } else {
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À regarder avant de créer le brouillon")), remarques);
    }
    FRetenir->hide();
    FRole->hide();
    FDesignerColonne->hide();
    FRevenir->hide();
    FCreer->SetTexte(Traduire(QStringLiteral("Créer le brouillon")));
    FCreer->setEnabled(FLu.PeutDevenirBrouillon() && n > 0);
    Disposer();
}

void TkFenetreDocument::AfficherCsv() {
    QList<TkRangee> rangees;
    int aCreer = 0;
    for (qsizetype i = 0; i < FLectures.size(); ++i) {
        const TkLecture& l = FLectures[i];
        double somme = 0;
        for (const TkLigneLue& ligne : l.Lignes) somme += ligne.Montant;
        if (!l.Lignes.isEmpty()) ++aCreer;
        rangees << NouvelleRangee(i + 1, {l.Numero, l.DateFacture.EstVide() ? QStringLiteral("—") : FormaterDate(l.DateFacture),
                                          BlocClientSurUneLigne(l.Client), QString::number(l.Lignes.size()),
                                          FormaterMontantFr(somme)});
    }
    FListeCsv->Remplir(rangees);
    const int n = static_cast<int>(FLectures.size());
    FInfoLignes->SetTexte(FormatPluriel(QStringLiteral("Ce fichier porte %d facture."), QStringLiteral("Ce fichier porte %d factures."),
                                        n, {n}) +
                          u' ' +
                          Traduire(QStringLiteral("Les clients sont retrouvés par leur nom ; ceux qui manquent sont créés quand "
                                                  "leur fiche est complète, sinon vous les choisirez dans leurs factures.")));
    QStringList remarques = FDejaLu;
    if (!FLectures.isEmpty()) remarques << RemarquesDuBrouillonLu(FLectures.first(), FEnFranchise);
    if (aCreer == 0)
        FAvis->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui manque pour faire les factures")),
                       remarques << Traduire(QStringLiteral("Aucune ligne n'a été lue : la première rangée du fichier doit nommer "
                                                            "ses colonnes (désignation, quantité, prix, montant).")));
    else if (remarques.isEmpty())
        FAvis->Definir(TkGenreAvis::avSucces, Traduire(QStringLiteral("Tout a été lu")),
                       {Traduire(QStringLiteral("Chaque facture devient un brouillon."))});
    else
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("À regarder avant de créer les brouillons")), remarques);
    FRetenir->hide();
    FCreer->SetTexte(aCreer <= 1 ? Traduire(QStringLiteral("Créer le brouillon"))
                                 : FormatPluriel(QStringLiteral("Créer %d brouillon"), QStringLiteral("Créer les %d brouillons"),
                                                 aCreer, {aCreer}));
    FCreer->setEnabled(aCreer > 0);
    MarquerLecture();
    Disposer();
}

void TkFenetreDocument::MarquerLecture() {
    FVue->ViderMarques();
    if (FCsv) {
        FVue->MarquerEnTete(1, 1);
        for (const TkLecture& l : FLectures)
            for (const TkLigneLue& ligne : l.Lignes) FVue->MarquerRangee(ligne.Ligne);
    } else if (!FFe) {
        const TkColonnesLignes& cols = FLecture.Colonnes;
        if (cols.LigneEnTete > 0) FVue->MarquerEnTete(std::max(1, cols.PremiereLigneEnTete), cols.LigneEnTete);
        for (const TkLigneLue& ligne : FLecture.Lignes) FVue->MarquerRangee(ligne.Ligne);
        for (int i = 0; i < kNbChampsDoc; ++i) {
            const auto champ = static_cast<TkChampDoc>(i);
            const TkSource s = SourceDuChamp(FLecture, champ);
            if (s.Trouvee()) FVue->Marquer(s.Ligne, s.Colonne, CouleurDuChamp(champ));
        }
        for (const TkTvaLue& t : FLecture.Tva)
            if (t.Source.Trouvee()) FVue->Marquer(t.Source.Ligne, t.Source.Colonne, CouleurSucces);
        // The column of a designation, over the rows read (over the header alone before any line).
        if (FColonneDesignee > 0) {
            for (const TkLigneLue& ligne : FLecture.Lignes) FVue->Marquer(ligne.Ligne, FColonneDesignee, CouleurAccent);
            if (FLecture.Lignes.isEmpty() && cols.LigneEnTete > 0) FVue->Marquer(cols.LigneEnTete, FColonneDesignee, CouleurAccent);
        }
    }
    FVue->update();
}

// ---- Designation ----

void TkFenetreDocument::SurFeuille() {
    if (FCsv || FFe || FFeuilles->Index() < 0) return;
    ArreterDesignation();
    FLecture = DevinerFeuille(*FDoc, FFeuilles->Index());
    FDepart = FLecture;
    FModifiee = false;
    FColonneDesignee = 0;
    FVue->Montrer(FeuilleCourante());
    ChercherClient();
    AfficherLecture();
    Signaler(FormatTraduit(QStringLiteral("La feuille « %s » est lue."), {FeuilleCourante()->Nom}), false);
}

void TkFenetreDocument::SurDesigner(TkChampDoc AChamp) {
    FDesigne = static_cast<int>(AChamp);
    FVue->SetDesigner(true);
    Signaler(FormatTraduit(QStringLiteral("Cliquez dans le document la case : %s. (Échap pour renoncer)"), {NomDuChamp(AChamp)}),
             false);
    if (FVue->isVisible()) FVue->setFocus();
}

void TkFenetreDocument::SurDesignerColonne() {
    const int role = FRole->Index();
    if (role < 0) return;
    FDesigne = 100 + role;
    FVue->SetDesigner(true);
    const TkColonnesLignes& c = FLecture.Colonnes;
    const int colonnes[6] = {c.Designation, c.Quantite, c.Unite, c.PrixUnitaire, c.Montant, c.Tva};
    FColonneDesignee = role < 6 ? colonnes[role] : 0;
    MarquerLecture();
    Signaler(FormatTraduit(QStringLiteral("Cliquez dans le document une case de la colonne : %s, sur la première ligne de la "
                                          "facture. (Échap pour renoncer)"),
                           {NomDuRole(role)}),
             false);
    if (FVue->isVisible()) FVue->setFocus();
}

void TkFenetreDocument::ArreterDesignation() {
    FDesigne = -1;
    FVue->SetDesigner(false);
}

void TkFenetreDocument::SurCellule(int ALigne, int AColonne) {
    if (FDesigne == -1) return;
    const TkFeuille* f = FeuilleCourante();
    if (!f) return;
    if (FDesigne < 100) {
        const auto champ = static_cast<TkChampDoc>(FDesigne);
        if (!LireChampDeLaCellule(*f, champ, ALigne, AColonne, FLecture)) {
            Signaler(FormatTraduit(QStringLiteral("La case %s ne porte pas ce qu'il faut pour : %s. Cliquez une autre case, ou "
                                                  "Échap."),
                                   {RefA1(ALigne, AColonne), NomDuChamp(champ)}),
                     true);
            return;
        }
        VerifierLecture(FLecture);
        if (champ == TkChampDoc::cdClient) ChercherClient();
        Signaler(FormatTraduit(QStringLiteral("%s : la case %s est retenue."), {NomDuChamp(champ), RefA1(ALigne, AColonne)}),
                 false);
        ArreterDesignation();
        FModifiee = true;
        FRetenir->SetCoche(true);
        AfficherLecture();
        return;
    }

    const int role = FDesigne - 100;
    TkColonnesLignes cols = FLecture.Colonnes;
    if (cols.LigneEnTete == 0) {
        // No header yet: a number clicked stands on the first line, under the header.
        const int entete = f->Cellule(ALigne, AColonne).EstNombre || ALigne == 1 ? std::max(1, ALigne - 1) : ALigne;
        cols.LigneEnTete = entete;
        cols.PremiereLigneEnTete = entete;
    }
    int* roles[6] = {&cols.Designation, &cols.Quantite, &cols.Unite, &cols.PrixUnitaire, &cols.Montant, &cols.Tva};
    int avant = -1;
    for (int r = 0; r < 6; ++r)
        if (*roles[r] == AColonne) {
            avant = r;
            break;
        }
    const TkLecture copie = FLecture;
    // The designation's controls stay where the user sees them, whatever the cards above them become (a
    // notice of fewer remarks): the next role is chosen and designated from there.
    const int ecran = FDesignerColonne->y() - FDefil->Position();
    const auto garderPosition = [this, ecran] { FDefil->SetPosition(FDesignerColonne->y() - ecran); };
    for (int* r : roles)
        if (*r == AColonne) *r = 0;
    *roles[role] = AColonne;
    LireLignesDuTableau(*f, cols, FLecture);
    ArreterDesignation();
    const QString lettres = ColonneEnLettres(AColonne);
    const bool memeRole = avant < 0 || avant == role;
    if (!copie.Lignes.isEmpty() && FLecture.Lignes.isEmpty()) {
        FLecture = copie;
        AfficherLecture();
        garderPosition();
        if (memeRole)
            Signaler(FormatTraduit(QStringLiteral("Avec la colonne %s pour : %s, aucune ligne ne se lirait plus : rien n'est "
                                                  "changé. Choisissez le rôle dans la liste, puis cliquez une case de la bonne "
                                                  "colonne."),
                                   {lettres, NomDuRole(role)}),
                     true);
        else
            Signaler(FormatTraduit(QStringLiteral("La colonne %s porte déjà : %s. La prendre pour : %s ne laisserait aucune "
                                                  "ligne : rien n'est changé. Choisissez le rôle dans la liste, puis cliquez "
                                                  "une case de la bonne colonne."),
                                   {lettres, NomDuRole(avant), NomDuRole(role)}),
                     true);
        return;
    }
    FLecture.Signature = SignatureDeLaFeuille(*f, FLecture.Colonnes);
    VerifierLecture(FLecture);
    FModifiee = true;
    FRetenir->SetCoche(true);
    FColonneDesignee = AColonne;
    AfficherLecture();
    garderPosition();
    if (memeRole)
        Signaler(FormatTraduit(QStringLiteral("La colonne %s est désormais : %s."), {lettres, NomDuRole(role)}), false);
    else
        Signaler(FormatTraduit(QStringLiteral("La colonne %s est désormais : %s (elle était : %s)."),
                               {lettres, NomDuRole(role), NomDuRole(avant)}),
                 false);
}

void TkFenetreDocument::SurRevenir() {
    ArreterDesignation();
    FLecture = FDepart;
    FModifiee = false;
    FColonneDesignee = 0;
    ChercherClient();
    AfficherLecture();
    Signaler(Traduire(QStringLiteral("La lecture du départ est revenue.")), false);
}

void TkFenetreDocument::SurAnnuaire() {
    TkEtablissementAnnuaire e;
    if (!ChoisirEtablissement(FClientPropose.Nom, FClientPropose.CodePostal, FClientPropose.Siren, e)) return;
    const qint64 id =
        FB.Valeur(QStringLiteral("SELECT ID FROM CLIENTS WHERE SIREN = ? ORDER BY ID LIMIT 1"), {e.Siren}).Entier();
    if (id > 0) {
        FClientConnu = id;
        FNomClientConnu = LireClient(FB, id).Nom;
        AfficherLecture();
        Signaler(FormatTraduit(QStringLiteral("%s est déjà dans vos clients : la facture sera à son nom."), {FNomClientConnu}),
                 false);
        return;
    }
    TkClient& c = FClientPropose;
    c.Genre = GenreDeNature(e.NatureJuridique) == QLatin1String("ADMINISTRATION") ? QStringLiteral("PUBLIC")
                                                                                     : QStringLiteral("ENTREPRISE");
    c.Nom = e.RaisonSociale;
    c.Siren = e.Siren;
    c.Siret = e.Siret;
    c.TvaIntra = !e.Tva.trimmed().isEmpty() ? EpurerCode(e.Tva) : TvaIntraDe(e.Siren);
    if (!e.Adresse.trimmed().isEmpty()) {
        c.Adresse1 = e.Adresse.trimmed();
        c.Adresse2.clear();
    }
    if (!e.CodePostal.trimmed().isEmpty()) c.CodePostal = e.CodePostal;
    if (!e.Ville.trimmed().isEmpty()) c.Ville = e.Ville;
    c.Pays = e.Pays.size() == 2 ? e.Pays.toUpper() : QStringLiteral("FR");
    FErreursClient = VerifierClient(c, PlateformeEnBacASable(FB));
    FCreerClient->SetCoche(true);
    AfficherLecture();
    if (!FErreursClient.isEmpty())
        Signaler(FErreursClient.join(u' '), true);
    else
        Signaler(FormatTraduit(QStringLiteral("%s, trouvé dans l'annuaire : le client sera créé avec le brouillon."), {c.Nom}),
                 false);
}

// ---- The drafts ----

void TkFenetreDocument::CreerBrouillons() {
    if (FFe) {
        CreerBrouillonFe();
        return;
    }
    if (FDesigne != -1) ArreterDesignation();
    if (!FCsv && FLecture.EstDevis) return;
    if (const QString ecart = EcartAvecLeDocument();
        !ecart.isEmpty() && !Confirmer(Traduire(QStringLiteral("Les lignes ne font pas le total du document")), ecart,
                                       Traduire(QStringLiteral("Créer quand même")),
                                       Traduire(QStringLiteral("Revenir à la lecture")), false)) {
        Signaler(Traduire(QStringLiteral("Rien n'a été créé : vérifiez les lignes, ou désignez la bonne colonne.")), false);
        return;
    }
    const QList<TkLecture> lectures = FCsv ? FLectures : QList<TkLecture>{FLecture};
    FResultat = TkBrouillonsLus();
    TkBrouillonsLus r;
    try {
        TkSablier sablier;
        TkTransaction transaction(FB);
        const qint64 idDocument = FB.RangerDocument(FFichier);
        int nonCrees = 0;
        for (const TkLecture& lecture : lectures) {
            if (lecture.Lignes.isEmpty()) continue;
            qint64 idClient = 0;
            if (FCsv) {
                idClient = ChercherClientConnu(FB, lecture);
                if (idClient == 0 && !lecture.Client.trimmed().isEmpty()) {
                    TkClient c = ProposerClient(lecture);
                    if (!c.Nom.trimmed().isEmpty() && VerifierClient(c, PlateformeEnBacASable(FB)).isEmpty())
                        idClient = EnregistrerClient(FB, c);
                    else
                        ++nonCrees;
                }
            } else {
                idClient = FClientConnu;
                const QString nom = FClientPropose.Nom.trimmed();
                if (idClient == 0 && !FCreerClient->isHidden() && FCreerClient->Coche() && !nom.isEmpty()) {
                    TkClient c = FClientPropose;
                    idClient = EnregistrerClient(FB, c);
                } else if (idClient == 0 && !nom.isEmpty()) {
                    ++nonCrees;
                    if (r.ClientLu.isEmpty()) {
                        r.ClientLu = nom;
                        r.ClientLuCp = FClientPropose.CodePostal.trimmed();
                    }
                }
            }
            TkFactureSaisie brouillon = PreparerBrouillonLu(lecture, {idDocument, idClient}, FEnFranchise);
            const QString numero = brouillon.Numero.trimmed();
            const bool efface = RegerNumero(FB, brouillon);
            r.Ids << EnregistrerFacture(FB, brouillon);
            if (r.Ids.size() == 1) {
                r.Remarques = RemarquesDuBrouillonLu(lecture, FEnFranchise);
                if (efface && !lecture.EstDevis) r.Remarques.prepend(NumeroDejaAuRegistre(numero));
            }
        }
        if (nonCrees > 0) {
            if (!FCsv && !r.ClientLu.isEmpty())
                r.Remarques.prepend(FormatTraduit(
                    QStringLiteral("Le client « %s » n'est pas encore dans vos clients : sa fiche serait incomplète, son SIREN "
                                   "manque. Dans la liste Client, « Nouveau client, trouvé dans l'annuaire… » le crée."),
                    {r.ClientLu}));
            else
                r.Remarques.prepend(FormatPluriel(
                    QStringLiteral("Le client n'a pas été créé : sa fiche serait incomplète. Dans la liste Client de la facture, "
                                   "« Nouveau client, trouvé dans l'annuaire… » le crée."),
                    QStringLiteral("%d clients n'ont pas été créés : leur fiche serait incomplète. Dans la liste Client de "
                                   "chaque facture, « Nouveau client, trouvé dans l'annuaire… » les crée."),
                    nonCrees, {nonCrees}));
        }
        const TkFeuille* feuille = FeuilleCourante();
        if (!FCsv && feuille && !FRetenir->isHidden() && FRetenir->Coche() && !FLecture.Signature.isEmpty())
            EnregistrerModeleLecture(FB, GenreDuDocument(*FDoc), QFileInfo(FFichier).completeBaseName(), *feuille, FLecture);
        transaction.Valider();
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FResultat = r;
    if (!FResultat.Ids.isEmpty()) accept();
}

QString TkFenetreDocument::EcartAvecLeDocument() const {
    if (FFe || FCsv || FLecture.EstDevis || FLecture.Lignes.isEmpty()) return QString();
    TkFactureSaisie brouillon;
    try {
        brouillon = PreparerBrouillonLu(FLecture, TkAttachesBrouillon(), FEnFranchise);
    } catch (const Exception&) {
        return QString();  // the creation says why
    }
    const QString suite = Traduire(QStringLiteral("Le brouillon serait fait de ces lignes : il faudra les compléter. Désignez plutôt "
                                                  "la bonne colonne, ou créez-le pour le corriger ensuite."));
    // The total without VAT the document states, also when the check of the reading set it aside.
    const bool htDit = FLecture.TotalHtTrouve() || FLecture.TotalHtContredit;
    const double htDuDocument = FLecture.TotalHtTrouve() ? FLecture.TotalHt : FLecture.TotalHtDuDocument;
    const double ht = brouillon.TotalHt.VersDouble();
    if (htDit && std::fabs(ht - htDuDocument) >= 0.005)
        return FormatTraduit(QStringLiteral("Les lignes lues font %s HT, le document dit %s HT."),
                             {FormaterMontantFr(ht), FormaterMontantFr(htDuDocument)}) +
               u' ' + suite;
    if (!htDit && FLecture.TotalTtcTrouve()) {
        // Each line's VAT may be rounded on its own; a deposit deducted may make the amount to pay.
        const double tolerance = 0.01 + 0.005 * double(FLecture.Lignes.size());
        const double ttc = brouillon.TotalTtc.VersDouble();
        const double deja = FLecture.SourceDejaPaye.Trouvee() ? FLecture.DejaPaye : 0;
        if (std::fabs(ttc - FLecture.TotalTtc) > tolerance && std::fabs(ttc - deja - FLecture.TotalTtc) > tolerance)
            return FormatTraduit(QStringLiteral("Les lignes lues font %s TTC, le document dit %s TTC."),
                                 {FormaterMontantFr(ttc), FormaterMontantFr(FLecture.TotalTtc)}) +
                   u' ' + suite;
    }
    return QString();
}

void TkFenetreDocument::CreerBrouillonFe() {
    if (!FLu.PeutDevenirBrouillon()) return;
    FResultat = TkBrouillonsLus();
    TkBrouillonsLus r;
    try {
        TkSablier sablier;
        TkTransaction transaction(FB);
        const qint64 idDocument = FB.RangerDocument(FFichier);
        qint64 idClient = FClientConnu;
        QString refusAdresse;
        const QString nom = FClientPropose.Nom.trimmed();
        if (idClient == 0 && !FCreerClient->isHidden() && FCreerClient->Coche() && !nom.isEmpty()) {
            TkLectureFE copie = FLu;
            copie.Client = FClientPropose;
            copie.Client.Id = 0;
            idClient = CreerClientLu(FB, copie, refusAdresse);
        }
        TkFactureSaisie brouillon = FLu.Saisie;
        brouillon.IdDocument = idDocument;
        brouillon.IdClient = idClient;
        const QString numero = brouillon.Numero.trimmed();
        const bool efface = RegerNumero(FB, brouillon);
        r.Ids << EnregistrerFacture(FB, brouillon);
        r.Remarques = FLu.Remarques;
        if (efface) r.Remarques.prepend(NumeroDejaAuRegistre(numero));
        if (idClient == 0 && !nom.isEmpty())
            r.Remarques.prepend(Traduire(QStringLiteral("Le client n'a pas été créé : sa fiche serait incomplète. Choisissez-le "
                                                        "dans la facture, ou créez-le dans Clients (l'annuaire y trouve une "
                                                        "entreprise).")));
        if (!refusAdresse.isEmpty()) r.Remarques.prepend(refusAdresse);
        transaction.Valider();
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FResultat = r;
    accept();
}
