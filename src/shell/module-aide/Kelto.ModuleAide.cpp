// The module of the help window's web engine (see Kelto.ModuleAide.h).
#include "Kelto.ModuleAide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>
#include <utility>

#include "Kelto.ModuleAide.Objets.h"

namespace module_aide {

namespace {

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

// The pages open no peer connection: WebRTC's connections (STUN, TURN, the
// peers themselves) leave the engine without passing the request policy.
// Run before any script of each document, in every frame.
const char* const ScriptSansWebRtc = R"JS(
(function () {
  ["RTCPeerConnection", "webkitRTCPeerConnection"].forEach(function (nom) {
    try { Object.defineProperty(window, nom, { value: undefined, writable: false, configurable: false }); } catch (e) {}
  });
})();
)JS";

// The engine's own policy, for what a frame the script above does not reach
// (one a page makes) may still try: no UDP that a proxy does not carry (no
// STUN, no UDP relay), and no address resolved, an address written in figures
// included, so that a TURN relay over TCP has nowhere to go: the help's pages
// are local files and need no network. Read once, when the engine starts,
// which is at the first help window of the run: the engine serves nothing else.
void RestreindreWebRtc() {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", AvecRegles(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ReglesDuMoteur));
}

// The channel's client library, shipped inside the web engine.
QString ScriptClientCanal() {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The view, its page and its profile, freed in that order.
class TkCadre : public QWidget {
public:
    TkCadre(QWidget* AParent, const TkRappels& ARappels);
    ~TkCadre() override {
        delete FVue;
        delete FPage;
        delete FProfil;
    }

    QWebEngineProfile* FProfil = nullptr;
    TkPageAide* FPage = nullptr;
    QWebEngineView* FVue = nullptr;
    TkRappels FRappels;
};

TkCadre::TkCadre(QWidget* AParent, const TkRappels& ARappels) : QWidget(AParent), FRappels(ARappels) {
    RestreindreWebRtc();
    FProfil = new QWebEngineProfile(this);
    // Every request of the pages, sub-resources and scripts' reads included,
    // passes the policy: local files of the help folder only, nothing remote.
    FProfil->setUrlRequestInterceptor(new TkIntercepteur(FRappels.Dossier, FRappels.Journaliser, FProfil));
    FPage = new TkPageAide(FProfil, FRappels, this);
    // Local pages reach nothing remote. Their reads of local files stay
    // allowed here, since turning them off refuses the help's own pictures
    // too: the request policy above keeps them to the help folder.
    QWebEngineSettings* reglages = FPage->settings();
    reglages->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    reglages->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    reglages->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    auto* canal = new QWebChannel(FPage);
    canal->registerObject(QStringLiteral("aide"), new TkCanalAide(FPage, FRappels.Repondre));
    FPage->setWebChannel(canal);
    QWebEngineScript script;
    script.setName(QStringLiteral("orvAide"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(ScriptClientCanal() + QLatin1Char('\n') + QLatin1String(ScriptCanal));
    FPage->scripts().insert(script);
    QWebEngineScript sansWebRtc;
    sansWebRtc.setName(QStringLiteral("orvSansWebRtc"));
    sansWebRtc.setInjectionPoint(QWebEngineScript::DocumentCreation);
    sansWebRtc.setWorldId(QWebEngineScript::MainWorld);
    sansWebRtc.setRunsOnSubFrames(true);
    sansWebRtc.setSourceCode(QLatin1String(ScriptSansWebRtc));
    FPage->scripts().insert(sansWebRtc);

    QObject::connect(FPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& AInfo) {
        if (AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus) FRappels.Charge(true);
        else if (AInfo.status() == QWebEngineLoadingInfo::LoadFailedStatus) FRappels.Charge(false);
    });
    QObject::connect(FPage, &QWebEnginePage::renderProcessTerminated, this,
                     [this](QWebEnginePage::RenderProcessTerminationStatus, int ACode) { FRappels.Arrete(ACode); });

    FVue = new QWebEngineView(this);
    FVue->setPage(FPage);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(FVue);
}

TkCadre* Cadre(QWidget* AVue) { return static_cast<TkCadre*>(AVue); }

QWidget* Creer(QWidget* AParent, const TkRappels& ARappels) { return new TkCadre(AParent, ARappels); }
void Charger(QWidget* AVue, const QUrl& AAdresse) { Cadre(AVue)->FPage->load(AAdresse); }
void Fond(QWidget* AVue, const QColor& ACouleur) { Cadre(AVue)->FPage->setBackgroundColor(ACouleur); }
void Executer(QWidget* AVue, const QString& AScript, const std::function<void(const QVariant&)>& ARetour) {
    if (ARetour)
        Cadre(AVue)->FPage->runJavaScript(AScript, ARetour);
    else
        Cadre(AVue)->FPage->runJavaScript(AScript);
}
QUrl Adresse(QWidget* AVue) { return Cadre(AVue)->FPage->url(); }
bool EnChargement(QWidget* AVue) { return Cadre(AVue)->FPage->isLoading(); }

const TkTable kTable{kVersion, Creer, Charger, Fond, Executer, Adresse, EnChargement};

}  // namespace

// ---- Channel ------------------------------------------------------------------

TkCanalAide::TkCanalAide(QWebEnginePage* APage, std::function<QString(const QUrl&, const QString&)> ARepondre)
    : QObject(APage), FPage(APage), FRepondre(std::move(ARepondre)) {}

void TkCanalAide::poser(const QString& ATexte) {
    const QString r = FRepondre(FPage->url(), ATexte);
    if (!r.isEmpty()) emit reponse(r);
}

// ---- Page ---------------------------------------------------------------------

TkPageAide::TkPageAide(QWebEngineProfile* AProfil, const TkRappels& ARappels, QObject* AParent)
    : QWebEnginePage(AProfil, AParent), FNaviguer(ARappels.Naviguer) {
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& ADemande) { FNaviguer(ADemande.requestedUrl(), true, true); });
}

bool TkPageAide::acceptNavigationRequest(const QUrl& AAdresse, NavigationType, bool APrincipale) {
    return FNaviguer(AAdresse, false, APrincipale);
}

// The request is read from newWindowRequested; no page is ever made for it.
QWebEnginePage* TkPageAide::createWindow(WebWindowType) { return nullptr; }

// ---- Requests -----------------------------------------------------------------

TkIntercepteur::TkIntercepteur(const QString& ADossier, std::function<void(const QString&)> AJournaliser, QObject* AParent)
    : QWebEngineUrlRequestInterceptor(AParent), FJournaliser(std::move(AJournaliser)) {
    const QString reel = QFileInfo(ADossier).canonicalFilePath();
    FDossier = reel.isEmpty() ? QString() : reel + QLatin1Char('/');
}

bool TkIntercepteur::Permise(const QUrl& AAdresse) const {
    const QString schema = AAdresse.scheme().toLower();
    // What a page makes of itself, and the engine's own resources.
    if (schema == QLatin1String("data") || schema == QLatin1String("blob") || schema == QLatin1String("about") ||
        schema == QLatin1String("qrc"))
        return true;
    if (!AAdresse.isLocalFile() || FDossier.isEmpty() || !AAdresse.host().isEmpty()) return false;
    // The file as it really lies: a link out of the folder leads out of it.
    const QFileInfo fichier(AAdresse.toLocalFile());
    QString reel = fichier.canonicalFilePath();
    if (reel.isEmpty()) reel = QDir::cleanPath(fichier.absoluteFilePath());
    return reel.startsWith(FDossier);
}

void TkIntercepteur::interceptRequest(QWebEngineUrlRequestInfo& AInfo) {
    if (Permise(AInfo.requestUrl())) return;
    AInfo.block(true);
    FJournaliser(QStringLiteral("Aide : requête refusée : ") + AInfo.requestUrl().toString(QUrl::FullyEncoded));
}

}  // namespace module_aide

extern "C" __attribute__((visibility("default"))) const module_aide::TkTable* ledra_module_aide() { return &module_aide::kTable; }
