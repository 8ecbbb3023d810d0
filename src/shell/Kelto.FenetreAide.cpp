#include "Kelto.FenetreAide.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <utility>

#include "Kelto.Aide.h"
#include "Kelto.Controles.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {

TkFenetreAide* Fenetre = nullptr;

// What the pages' own script finds at its start: window.orvAide.poser(text)
// sends a question; each answer arrives as a "message" event on window whose
// data is the answer object. Questions asked before the channel is up wait.
const char* const ScriptCanal = R"JS(
(function () {
  if (!window.qt || !window.qt.webChannelTransport || typeof QWebChannel !== "function" || window.orvAide) return;
  var canal = null, attente = [];
  window.orvAide = {
    poser: function (texte) {
      texte = String(texte);
      if (canal) canal.poser(texte); else attente.push(texte);
    }
  };
  new QWebChannel(window.qt.webChannelTransport, function (c) {
    canal = c.objects.aide;
    canal.reponse.connect(function (r) {
      var donnees;
      try { donnees = JSON.parse(r); } catch (e) { return; }
      window.dispatchEvent(new MessageEvent("message", { data: donnees }));
    });
    attente.splice(0).forEach(function (t) { canal.poser(t); });
  });
})();
)JS";

// The channel's client library, shipped inside the web engine.
QString ScriptClientCanal() {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A page of the help itself, not about:blank nor anything else.
bool PageDeLAide(const QUrl& AAdresse) {
    return AAdresse.isLocalFile() && DecisionNavigation(AAdresse, false) == TkDecisionAide::daCharger;
}

QString Adresse(const QUrl& AAdresse) { return AAdresse.toString(QUrl::FullyEncoded); }

}  // namespace

// ---- Channel ------------------------------------------------------------------

TkCanalAide::TkCanalAide(QWebEnginePage* APage) : QObject(APage), FPage(APage) {}

void TkCanalAide::poser(const QString& ATexte) {
    if (!PageDeLAide(FPage->url())) {
        Journaliser(QStringLiteral("Aide : question d'une page hors de l'aide refusée : ") + Adresse(FPage->url()));
        return;
    }
    const QString reponse = RepondreQuestionDePage(ATexte);
    if (!reponse.isEmpty()) emit this->reponse(reponse);
}

// ---- Page ---------------------------------------------------------------------

TkPageAide::TkPageAide(QWebEngineProfile* AProfil, QObject* AParent) : QWebEnginePage(AProfil, AParent) {
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& ADemande) { SurNouvelleFenetre(ADemande.requestedUrl()); });
}

bool TkPageAide::acceptNavigationRequest(const QUrl& AAdresse, NavigationType, bool APrincipale) {
    switch (DecisionNavigation(AAdresse, false)) {
        case TkDecisionAide::daCharger:
            return true;
        case TkDecisionAide::daExterne:
            OuvrirHorsDeLAide(Adresse(AAdresse));
            return false;
        case TkDecisionAide::daRefuser:
            break;
    }
    Journaliser(QStringLiteral("Aide : adresse refusée : ") + Adresse(AAdresse));
    emit adresseRefusee(AAdresse, APrincipale);
    return false;
}

// The request is read from newWindowRequested; no page is ever made for it.
QWebEnginePage* TkPageAide::createWindow(WebWindowType) { return nullptr; }

void TkPageAide::SurNouvelleFenetre(const QUrl& AAdresse) {
    if (DecisionNavigation(AAdresse, true) == TkDecisionAide::daExterne)
        OuvrirHorsDeLAide(Adresse(AAdresse));
    else
        Journaliser(QStringLiteral("Aide : nouvelle fenêtre refusée : ") + Adresse(AAdresse));
}

// ---- Window -------------------------------------------------------------------

TkFenetreAide::TkFenetreAide() : QWidget(nullptr, Qt::Window) {
    // A window of its own beside the main window, which does not keep the
    // program running once the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(::Traduire(QStringLiteral("Aide d'Orv Ledra")));
    setAutoFillBackground(true);

    // Off the record: nothing of the pages is kept on disk.
    FProfil = new QWebEngineProfile(this);
    FPage = new TkPageAide(FProfil, this);
    FCanal = new QWebChannel(FPage);
    FCanal->registerObject(QStringLiteral("aide"), new TkCanalAide(FPage));
    FPage->setWebChannel(FCanal);
    QWebEngineScript canal;
    canal.setName(QStringLiteral("orvAide"));
    canal.setInjectionPoint(QWebEngineScript::DocumentCreation);
    canal.setWorldId(QWebEngineScript::MainWorld);
    canal.setRunsOnSubFrames(false);
    canal.setSourceCode(ScriptClientCanal() + QLatin1Char('\n') + QLatin1String(ScriptCanal));
    FPage->scripts().insert(canal);

    connect(FPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& AInfo) {
        if (AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus) SurChargement(true);
        else if (AInfo.status() == QWebEngineLoadingInfo::LoadFailedStatus) SurChargement(false);
    });
    // The help's own first page refused (gone, or leading out of the help):
    // the browser rather than an empty window.
    connect(FPage, &TkPageAide::adresseRefusee, this, [this](const QUrl&, bool APrincipale) {
        if (APrincipale) Echouer(QStringLiteral("adresse refusée"));
    });
    connect(FPage, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int ACode) {
                Echouer(QStringLiteral("processus d'affichage arrêté, code %1").arg(ACode));
            });

    FVue = new QWebEngineView(this);
    FVue->setPage(FPage);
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
}

TkFenetreAide::~TkFenetreAide() {
    // The page goes before its profile.
    delete FVue;
    delete FPage;
    delete FProfil;
}

QWebEnginePage* TkFenetreAide::Page() const { return FPage; }

void TkFenetreAide::Ouvrir(const QString& ASujet) {
    FCarte = ASujet;
    show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    FPage->load(AdresseAide(ASujet));
}

void TkFenetreAide::AppliquerTheme() {
    QPalette p = palette();
    p.setColor(QPalette::Window, CouleurPanneau);
    setPalette(p);
    FPage->setBackgroundColor(CouleurPanneau);
    if (FPrete) FPage->runJavaScript(ScriptTheme());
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
    if (!PageDeLAide(FPage->url())) return;
    FPrete = true;
    FPage->runJavaScript(ScriptTheme());
}

// Only the first load decides: once a page showed, the window stays.
void TkFenetreAide::Echouer(const QString& ARaison) {
    if (FPrete || FEchouee) return;
    FEchouee = true;
    PasserAuNavigateur(ARaison);
    OuvrirHorsDeLAide(Adresse(AdresseAide(FCarte)));
    hide();
}

TkFenetreAide* FenetreDeLAide(bool ACreer) {
    static bool relie = false;
    if (!Fenetre && ACreer) {
        Fenetre = new TkFenetreAide();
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
