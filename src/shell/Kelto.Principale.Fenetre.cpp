// The main window itself: its construction and start-up sequence (settings,
// language and theme, header, navigation and pages, update check, a
// document or help topic given on the command line), the wiring of its
// parts, page switching, their layout, F1 and its context menu.
#include "Kelto.Principale.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Ini.h"
#include "Kelto.FenetreMiseAJour.h"
#include "Kelto.Formulaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.MiseAJour.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Page.Entreprise.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Principale.Interne.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Icone.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- main window

TkFormPrincipale::TkFormPrincipale(QWidget* AOwner) : QWidget(AOwner) {
    // A window of its own: no closing is decided yet.
    DeciderFermeture(false);
    Construire();
}

int TkFormPrincipale::Px(int AValeur) const { return MulDiv(AValeur, PpiDe(this), 96); }

void TkFormPrincipale::Construire() {
    setObjectName(QStringLiteral("TkFormPrincipale"));
    setWindowTitle(QStringLiteral("Orv Ledra"));
    // On the application: the task bar and every window, dialogs too, show it.
    PoserIconeProgramme();
    // Logical pixels: Qt scales them on a high-density screen; where it does
    // not, the sizes follow the screen's DPI as every length of the window
    // does, within the screen.
    const QSize minimum = MinimumSurEcran();
    QSize taille(Px(1280), Px(820));
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) taille = taille.boundedTo(ecran->availableGeometry().size());
    resize(taille.expandedTo(minimum));
    setMinimumSize(minimum);
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        // Centred; on a screen smaller than the window its title bar stays on the screen.
        const QRect zone = ecran->availableGeometry();
        const QPoint centre = zone.center() - QPoint(width() / 2, height() / 2);
        move(std::max(centre.x(), zone.left()), std::max(centre.y(), zone.top()));
    }
    PoserFenetrePrincipale(this);

    Demarre = true;
    Journaliser(Format(QStringLiteral("Démarrage de Orv Ledra %s"), {VersionProgramme}));

    FIniFichier = FichierReglages();
    TkFichierIni ini;
    try {
        ini.Charger(FIniFichier);
    } catch (const Exception& e) {
        // An unreadable settings file leaves every default, and the log says why.
        Journaliser(QStringLiteral("Réglages non lus, les valeurs par défaut s'appliquent : ") + e.Message());
    }
    TkLangue::Charger(ini.Lire(QStringLiteral("Poste"), QStringLiteral("Langue")));
    ChoisirTheme(ThemeDeCle(ini.Lire(QStringLiteral("Poste"), QStringLiteral("Theme"), QStringLiteral("CLASSIQUE"))));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CouleurFond);
    setPalette(palette);
    AccorderMenusAuTheme();

    FEntete = new TkEntete(this);
    FEntete->setObjectName(QStringLiteral("FEntete"));
    FEntete->SurClicMenu = [this](QWidget*) { SurClicMenu(); };
    FEntete->SurClicVersion = [this](QWidget*) { SurMiseAJour(); };
    FEntete->SetDemande(Traduire(QStringLiteral("Demandez-moi")));
    FEntete->SetCodeLangue(TkLangue::Code());
    ConstruireMenus();

    OuvrirEntreprise();
    MontrerPage = [this](quint8 AGenre) { MontrerPageParGenre(AGenre); };

    FNavigation = new TkNavigation(this);
    FNavigation->setObjectName(QStringLiteral("FNavigation"));
    FNavigation->SurChoix = [this](QWidget*) { ChoisirPage(FNavigation->Choix()); };

    const auto aVenir = [this](const char* ANom, const QString& ATitre, const QString& AExplication, char16_t AGlyphe,
                               const QStringList& APrevu) {
        TkPage* page = new TkPageAVenir(this, ATitre, AExplication, QChar(AGlyphe), APrevu);
        page->setObjectName(QLatin1String(ANom));
        AjouterPage(page);
        return page;
    };
    FAccueil = aVenir("FAccueil", QStringLiteral("Tableau de bord"), QStringLiteral("Où en sont vos factures, d'un coup d'œil."),
                      0xE80F,
                      {QStringLiteral("Les factures à déposer, celles qui attendent un statut, celles qui sont refusées."),
                       QStringLiteral("Les ventes aux particuliers du mois et la prochaine déclaration."),
                       QStringLiteral("Ouvrir un document d'un glisser-déposer : Excel, CSV, Word ou PDF.")});
    const auto reelle = [this](TkPage* APage, const char* ANom) {
        APage->setObjectName(QLatin1String(ANom));
        AjouterPage(APage);
        return APage;
    };
    auto* factures = new TkPageFactures(this);
    FFactures = reelle(factures, "FFactures");
    auto* clients = new TkPageClients(this);
    FClients = reelle(clients, "FClients");
    FEReporting = reelle(new TkPageEReporting(this), "FEReporting");
    auto* entreprise = new TkPageEntreprise(this);
    FEntreprise = reelle(entreprise, "FEntreprise");
    // Closing asks before unsaved work on these pages is lost.
    AChangementsFactures = [factures] { return factures->AChangements(); };
    AChangementsClients = [clients] { return clients->AChangements(); };
    AChangementsEntreprise = [entreprise] { return entreprise->AChangements(); };
    AEnvoisFactures = [factures] { return factures->EnvoisDecrits(); };
    AArreterEnvoisFactures = [factures] { factures->ArreterEnvoisAttendus(); };
    AReprendreEnvoisFactures = [factures] { factures->ReprendreEnvoisAttendus(); };

    RestaurerPlacement();
    AppliquerTextes();
    ConfigurerLesIncidents();

    OuvrirCarteAide = [](const QString& ACle) {
        if (OuvrirAide) OuvrirAide(ACle);
    };
    SuivreControleActif();
    // F1 is the window's wherever the focus lies.
    qApp->installEventFilter(this);

    bool entier = false;
    const int n = ValeurParametre(QStringLiteral("page")).trimmed().toInt(&entier);
    ChoisirPage(entier && n >= 0 && n < FNavigation->Pages().size() ? n : 0);

    TkMiseAJour::Demarrer(ini.Lire(QStringLiteral("MiseAJour"), QStringLiteral("Adresse")));
    const QPointer<TkFormPrincipale> moi(this);
    TkMiseAJour::VerifierEnLigne(
        [moi](const TkInfoVersion& AInfo, const QString& AErreur) {
            if (!AErreur.isEmpty())
                Journaliser(QStringLiteral("Mise à jour : ") + AErreur);
            else if (AInfo.PlusRecente())
                Journaliser(QStringLiteral("Mise à jour : la ") + AInfo.Version + QStringLiteral(" est annoncée"));
            if (!moi || QCoreApplication::closingDown() || !moi->FEntete) return;
            moi->FEntete->SetNouvelleVersion(TkMiseAJour::Disponible() ? TkMiseAJour::Derniere().VersionAffichee() : QString());
        },
        false);

    factures->DemarrerReleve();
    const QString document = FichierEnParametre();
    if (!document.isEmpty()) {
        ChoisirPage(static_cast<int>(FNavigation->Pages().indexOf(FFactures)));
        factures->LireDocumentAuDemarrage(document);
    }

    const QString aide = ValeurParametre(QStringLiteral("aide"));
    if (!aide.isEmpty())
        QTimer::singleShot(500, this, [aide] {
            Garder([&aide] {
                OuvrirAideOuDire([&aide] {
                    if (OuvrirAide) OuvrirAide(aide);
                });
            });
        });
}

TkFormPrincipale::~TkFormPrincipale() {
    const quint64 debut = CompteurMs();
    qApp->removeEventFilter(this);
    MontrerPage = nullptr;
    if (FenetrePrincipale() == this) PoserFenetrePrincipale(nullptr);
    // The pages go before the base they read.
    FPageCourante = nullptr;
    const QList<TkPage*> pages = FNavigation->Pages();
    delete FNavigation;
    delete FEntete;
    qDeleteAll(pages);
    FermerEntreprise();
    // The closing it decided ends with it.
    DeciderFermeture(false);
    Journaliser(Format(QStringLiteral("Fenêtre et tâches libérées en %d ms"), {qint64(CompteurMs() - debut)}));
}

void TkFormPrincipale::AjouterPage(TkPage* APage) {
    APage->setParent(this);
    APage->hide();
    FNavigation->AjouterPage(APage);
}

void TkFormPrincipale::ChoisirPage(int AIndex) {
    const QList<TkPage*>& pages = FNavigation->Pages();
    if (pages.isEmpty()) return;
    if (AIndex < 0 || AIndex >= pages.size()) AIndex = 0;
    FNavigation->SetChoix(AIndex);
    TkPage* page = pages[AIndex];
    AjouterAuFil(QStringLiteral("page ") + NomDeClasse(page));
    if (page == FPageCourante) return;
    page->show();
    page->raise();
    if (FPageCourante) FPageCourante->hide();
    FPageCourante = page;
    Disposer();
    page->Activer();
}

void TkFormPrincipale::MontrerPageParGenre(quint8 AGenre) {
    TkPage* page = AGenre == 0 ? FFactures : AGenre == 1 ? FClients : AGenre == 2 ? FEntreprise : nullptr;
    if (!page) return;
    ChoisirPage(static_cast<int>(FNavigation->Pages().indexOf(page)));
}

QSize TkFormPrincipale::MinimumSurEcran() const {
    QSize minimum(Px(900), Px(640));
    const QScreen* ecran = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!ecran) return minimum;
    // The frame around the window (known once shown) stays on the screen too.
    const QSize cadre = isVisible() ? (frameGeometry().size() - size()).expandedTo(QSize(0, 0)) : QSize(0, 0);
    return minimum.boundedTo((ecran->availableGeometry().size() - cadre).expandedTo(QSize(1, 1)));
}

void TkFormPrincipale::Disposer() {
    if (!FEntete) return;
    // Another screen, another density or area: the smallest size follows.
    if (const QSize minimum = MinimumSurEcran(); minimum != minimumSize()) setMinimumSize(minimum);
    const int h = Px(64), l = Px(220), W = width(), H = height();
    FEntete->setGeometry(0, 0, W, h);
    FNavigation->setGeometry(0, h, l, H - h);
    for (TkPage* page : FNavigation->Pages()) page->setGeometry(l, h, W - l, H - h);
}

void TkFormPrincipale::showEvent(QShowEvent* AEvenement) {
    QWidget::showEvent(AEvenement);
    // The frame is known now: the smallest size leaves room for it on the screen.
    Disposer();
    AppliquerBarreDeTitre();
    if (FEcranSuivi || !windowHandle()) return;
    FEcranSuivi = true;
    // Another screen may have another density: the lengths and the pictures follow.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        Garder([this] {
            Disposer();
            AppliquerTheme();
        });
    });
}

void TkFormPrincipale::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    Disposer();
}

bool TkFormPrincipale::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_F1) {
        auto* w = qobject_cast<QWidget*>(AObjet);
        if (w && w->window() == this) {
            Garder([this] { SurAideF1(); });
            return true;
        }
    }
    return QWidget::eventFilter(AObjet, AEvenement);
}

void TkFormPrincipale::SurAideF1() {
    const QList<TkPage*>& pages = FNavigation->Pages();
    const int choix = FNavigation->Choix();
    TkPage* page = choix >= 0 && choix < pages.size() ? pages[choix] : nullptr;
    QString sujet = page ? page->CarteAide() : QString();
    // Pages whose controls give no card open the topic of the page itself.
    if (sujet.isEmpty() && dynamic_cast<TkPageFactures*>(page)) sujet = QStringLiteral("qui-recoit");
    if (sujet.isEmpty() && dynamic_cast<TkPageEReporting*>(page)) sujet = QStringLiteral("e-reporting-ventes");
    if (sujet.isEmpty() && dynamic_cast<TkPageClients*>(page)) sujet = QStringLiteral("client-facture");
    // The dashboard to come: where to begin.
    if (sujet.isEmpty() && page && page == FAccueil) sujet = QStringLiteral("premiers-pas");
    AjouterAuFil(QStringLiteral("aide (F1 : ") + sujet + QLatin1Char(')'));
    OuvrirAideOuDire([&sujet] {
        if (OuvrirAide) OuvrirAide(sujet);
    });
}

void TkFormPrincipale::SurMiseAJour() {
    AjouterAuFil(QStringLiteral("mise à jour"));
    ProposerMiseAJour();
}

void TkFormPrincipale::contextMenuEvent(QContextMenuEvent* AEvenement) {
    AEvenement->accept();
    const bool clavier = AEvenement->reason() == QContextMenuEvent::Keyboard;
    const QPoint point = AEvenement->globalPos();
    Garder([this, clavier, point] {
        if (clavier)
            SurClicMenu();
        else if (SurMenuGeneral)
            SurMenuGeneral(point, false);
    });
}
