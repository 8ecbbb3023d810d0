#include "Kelto.FenetreAide.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

#include "Hote.Format.h"
#include "Hote.Module.h"
#include "Kelto.Aide.Adresses.h"
#include "Kelto.Aide.Questions.h"
#include "Kelto.Controles.h"
#include "Kelto.ModuleAide.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {

TkFenetreAide* Fenetre = nullptr;

// A page of the help itself, not about:blank nor anything else.
bool PageDeLAide(const QUrl& AAdresse) {
    return AAdresse.isLocalFile() && DecisionNavigation(AAdresse, false) == TkDecisionAide::daCharger;
}

QString Adresse(const QUrl& AAdresse) { return AAdresse.toString(QUrl::FullyEncoded); }

// Every navigation of the pages: the help's own files load, web and mail
// addresses open outside, the rest is refused and logged; a new window never
// loads.
TkDecisionAide Naviguer(const QUrl& AAdresse, bool ANouvelleFenetre) {
    const TkDecisionAide decision = DecisionNavigation(AAdresse, ANouvelleFenetre);
    if (decision == TkDecisionAide::daExterne) {
        OuvrirHorsDeLAide(Adresse(AAdresse));
    } else if (ANouvelleFenetre) {
        Journaliser(QStringLiteral("Aide : nouvelle fenêtre refusée : ") + Adresse(AAdresse));
        return TkDecisionAide::daRefuser;
    } else if (decision == TkDecisionAide::daRefuser) {
        Journaliser(QStringLiteral("Aide : adresse refusée : ") + Adresse(AAdresse));
    }
    return decision;
}

// The engine's module, loaded once; nullptr with the reason when it does not load.
const module_aide::TkTable* Module(QString& AErreur) {
    static const std::pair<const module_aide::TkTable*, QString> charge = []() -> std::pair<const module_aide::TkTable*, QString> {
        QString erreur;
        using TkEntree = const module_aide::TkTable* (*)();
        const auto entree = reinterpret_cast<TkEntree>(
            ChargerModule(QStringLiteral("libledra-aide.so"), "ledra_module_aide", QStringLiteral(LEDRA_MODULE_AIDE), erreur));
        if (!entree) return {nullptr, erreur};
        const module_aide::TkTable* table = entree();
        if (!table || table->Version != module_aide::kVersion) return {nullptr, QStringLiteral("version inattendue")};
        return {table, QString()};
    }();
    AErreur = charge.second;
    return charge.first;
}

}  // namespace

// ---- Window -------------------------------------------------------------------

TkFenetreAide::TkFenetreAide(const module_aide::TkTable& AModule) : QWidget(nullptr, Qt::Window), FModule(AModule) {
    // A window of its own beside the main window, which does not keep the
    // program running once the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(::Traduire(QStringLiteral("Aide d'Orv Ledra")));
    setAutoFillBackground(true);

    module_aide::TkRappels rappels;
    rappels.Naviguer = [this](const QUrl& AAdresse, bool ANouvelle, bool APrincipale) {
        const TkDecisionAide decision = Naviguer(AAdresse, ANouvelle);
        // The help's own first page refused (gone, or leading out of the
        // help): the browser rather than an empty window.
        if (decision == TkDecisionAide::daRefuser && !ANouvelle && APrincipale) Echouer(QStringLiteral("adresse refusée"));
        return decision == TkDecisionAide::daCharger;
    };
    rappels.Repondre = [](const QUrl& APage, const QString& AQuestion) {
        if (!PageDeLAide(APage)) {
            Journaliser(QStringLiteral("Aide : question d'une page hors de l'aide refusée : ") + ::Adresse(APage));
            return QString();
        }
        return RepondreQuestionDePage(AQuestion);
    };
    rappels.Charge = [this](bool AReussi) { SurChargement(AReussi); };
    rappels.Arrete = [this](int ACode) { Echouer(QStringLiteral("processus d'affichage arrêté, code %1").arg(ACode)); };
    rappels.Journaliser = [](const QString& ALigne) { Journaliser(ALigne); };
    rappels.Dossier = DossierAide();
    FVue = FModule.Creer(this, rappels);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(FVue);

    // Against the top right of the work area, 980 x 860 at most.
    const QWidget* principale = FenetrePrincipale();
    QScreen* ecran = principale && principale->screen() ? principale->screen() : QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 980, 860);
    const int l = std::min(980, zone.width()), h = std::min(860, zone.height());
    resize(l, h);
    move(std::max(zone.left(), zone.right() + 1 - l), zone.top());
    AppliquerTheme();
    qApp->installEventFilter(this);
}

// The view (and with it the page and its profile) goes with the window.
TkFenetreAide::~TkFenetreAide() { qApp->removeEventFilter(this); }

bool TkFenetreAide::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(AEvenement)->modifiers() == Qt::NoModifier) {
        auto* w = qobject_cast<QWidget*>(AObjet);
        if (w && w->window() == this) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(AObjet, AEvenement);
}

QUrl TkFenetreAide::Adresse() const { return FModule.Adresse(FVue); }
bool TkFenetreAide::EnChargement() const { return FModule.EnChargement(FVue); }

void TkFenetreAide::Executer(const QString& AScript, std::function<void(const QVariant&)> ARetour) {
    FModule.Executer(FVue, AScript, ARetour);
}

void TkFenetreAide::Ouvrir(const QString& ASujet) {
    FCarte = ASujet;
    show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    FModule.Charger(FVue, AdresseAide(ASujet));
}

void TkFenetreAide::AppliquerTheme() {
    QPalette p = palette();
    p.setColor(QPalette::Window, CouleurPanneau);
    setPalette(p);
    FModule.Fond(FVue, CouleurPanneau);
    if (FPrete) Executer(ScriptTheme());
}

void TkFenetreAide::Traduire() {
    setWindowTitle(::Traduire(QStringLiteral("Aide d'Orv Ledra")));
    if (isVisible()) Ouvrir(FCarte);
}

void TkFenetreAide::showEvent(QShowEvent* AEvenement) {
    QWidget::showEvent(AEvenement);
    // The title bar keeps the look of the theme of its first showing.
    if (!FBarre) {
        FBarre = true;
        DemanderBarreSombre(this, !ThemeClair());
    }
}

void TkFenetreAide::SurChargement(bool AReussi) {
    if (!AReussi) {
        Echouer(QStringLiteral("chargement échoué"));
        return;
    }
    if (!PageDeLAide(Adresse())) return;
    FPrete = true;
    Executer(ScriptTheme());
}

// Only the first load decides: once a page showed, the window stays.
void TkFenetreAide::Echouer(const QString& ARaison) {
    if (FPrete || FEchouee) return;
    FEchouee = true;
    PasserAuNavigateur(ARaison);
    OuvrirHorsDeLAide(::Adresse(AdresseAide(FCarte)));
    hide();
}

TkFenetreAide* FenetreDeLAide(bool ACreer) {
    static bool relie = false;
    if (!Fenetre && ACreer) {
        QString erreur;
        const module_aide::TkTable* module = Module(erreur);
        if (!module) {
            PasserAuNavigateur(Format(QStringLiteral("module libledra-aide.so : %s"), {erreur}));
            return nullptr;
        }
        Fenetre = new TkFenetreAide(*module);
        // Freed as the event loop ends, while the web engine and the widgets
        // it paints into are still there.
        if (!std::exchange(relie, true)) QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, DetruireFenetreAide);
    }
    return Fenetre;
}

void DetruireFenetreAide() {
    delete Fenetre;
    Fenetre = nullptr;
}
