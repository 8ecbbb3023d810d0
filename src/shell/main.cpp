// Program entry: one instance per data folder, then the main window and the
// event loop. SIGTERM and SIGINT close the window through its normal closing.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "Hote.Http.h"
#include "Kelto.Emission.h"
#include "Kelto.FacturX.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Aide.h"
#include "Kelto.Instance.h"
#include "Kelto.Outils.h"
#include "Kelto.Principale.h"
#include "Kelto.Remises.h"
#include "Kelto.Theme.h"
#include "Orv.FE.Plateforme.h"
#include "Orv.Icone.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

namespace {
const char* const VersionProgramme = LEDRA_VERSION;

// Without a display Qt would abort with a message of its own.
bool AffichageDisponible() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv) {
    if (!AffichageDisponible()) {
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(Traduire(QStringLiteral("Orv Ledra a besoin d'un affichage graphique : lancez-le "
                                                            "dans une session de bureau, ou avec QT_QPA_PLATFORM=offscreen."))));
        return 1;
    }
    // The help window's web engine shares its OpenGL contexts with the
    // application's, which must be asked before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The application object through which an error escaping a window's
    // handler becomes an incident report.
    TkApplicationIncidents application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orv Ledra"));
    // The desktop finds the menu entry, and so the icon, of the windows by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("orv-ledra"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(VersionProgramme));
    PoserArguments(application.arguments().mid(1));
    InitialiserHttp();
    // The issuing reaches the Factur-X producer only through this hook, set
    // before anything can issue.
    PoserProducteurFacturX(ProduireFacturX);
    try {
        PoserConfigurationPlateforme({QStringLiteral(LEDRA_RACINE_SUPERPDP), QStringLiteral(LEDRA_CLIENT_ACCORD_BAC_A_SABLE),
                                      QStringLiteral(LEDRA_CLIENT_ACCORD_PRODUCTION), QStringLiteral(LEDRA_RACINE_ANNUAIRE)});
    } catch (const EPlateformeFe& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    const QString impose = ValeurParametre(QStringLiteral("donnees"));
    if (!impose.isEmpty()) DossierImpose = QFileInfo(impose).absoluteFilePath();

    DemarrerBoiteAOutils();
    // Every window shows it, the second start's question too.
    PoserIconeProgramme();
    if (VerifierInstanceUnique()) return 0;
    InstallerAide();
    // The main window reaches the incident windows through these hooks.
    MontrerRapportIncident = [](QWidget* AProprietaire, const TkIncident& AIncident) { SignalerIncident(AProprietaire, AIncident); };
    MontrerDemandeSupport = [](QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe) {
        DemanderAuSupport(AProprietaire, std::move(ASurAnnexe));
    };
    PaletteIncidents = [](const TkCouleursAPropos& ACouleurs) { DefinirCouleursIncidents(ACouleurs); };
    InterceptionIncidents = [] { InstallerIncidents(ConfigIncidents(), CouleursIncidents(), SurContexteIncident(), true); };
    // The window's actions and the background completions run under the
    // incident guard: an error becomes the incident window where it arose,
    // without unwinding through Qt's event dispatch.
    PoserGardeActions([](const std::function<void()>& AAction) { ActionGardee(AAction); });

    int code = 0;
    {
        // A signal that comes while the window is being built is read by the
        // event loop, once the window stands.
        std::unique_ptr<TkFormPrincipale> fenetre;
        // The closing runs as an event of its own, under its own guard.
        InstallerArretParSignaux([&fenetre] {
            if (fenetre) QTimer::singleShot(0, fenetre.get(), [w = fenetre.get()] { w->FermerSansQuestion(); });
        });
        fenetre = std::make_unique<TkFormPrincipale>();
        PoserFenetreInstance(fenetre.get());
        fenetre->show();
        code = application.exec();
        // The window's closing has waited already (and cut off what was left);
        // a loop ended otherwise has not, and the company is still open while
        // the window stands.
        if (!FermetureDecidee()) {
            // Nothing more leaves from now on, as after the window's closing.
            DeciderFermeture();
            AbandonnerLectures();
            AttendreRemises(DelaiRemisesFermetureMs);
        }
        InstallerArretParSignaux(nullptr);
        PoserFenetreInstance(nullptr);
    }
    PoserGardeActions({});
    // Work cut off with its outcome recorded loses nothing: the status stays the program's.
    ArreterHorsDuFil(DelaiArretHorsDuFilMs, code);
    TerminerJournal();
    return code;
}
