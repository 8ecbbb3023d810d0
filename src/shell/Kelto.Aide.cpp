// The help's opening: in the help window of the embedded web engine when it
// is built and may run, else in the default browser; the window following
// the theme and the language, and the main window's help entries.
#include "Kelto.Aide.h"

#include <QDir>
#include <QFileInfo>

#include "Kelto.Dialogue.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Outils.h"
#include "Kelto.Principale.h"
#ifdef LEDRA_AIDE_WEB
#include "Kelto.FenetreAide.h"
#endif
#include "Orv.Langue.h"

namespace {
bool FenetreInterdite = false;
}  // namespace

void OuvrirLAide(const QString& ASujet) {
    if (!QFileInfo::exists(DossierAide() + QStringLiteral("index.html"))) {
        Journaliser(QStringLiteral("Aide : dossier absent ") + DossierAide());
        Informer(Traduire(QStringLiteral("L'aide ne s'ouvre pas")),
                 FormatTraduit(QStringLiteral("Les pages de l'aide ne sont pas à côté du logiciel (%s). Réinstallez Orv Ledra, "
                                              "ou écrivez au support."),
                               {DossierAide()}));
        return;
    }
#ifdef LEDRA_AIDE_WEB
    if (!AideParNavigateur() && !FenetreInterdite) {
        // As root, the web engine ends the whole program when its sandbox is
        // on; it is turned off only by the one who runs the program.
        const bool sansBac = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                             qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
        if (!ProcessusEleve() || sansBac) {
            // Without its module the window is not made, and the help goes to the browser.
            if (TkFenetreAide* f = FenetreDeLAide(true)) {
                f->Ouvrir(ASujet);
                return;
            }
        } else {
            PasserAuNavigateur(QStringLiteral("compte administrateur"));
        }
    }
#endif
    // Without the embedded web view: the default browser for the whole run.
    PasserAuNavigateur(QStringLiteral("non construit"));
    if (OuvrirHorsDeLAide(AdresseAide(ASujet).toString(QUrl::FullyEncoded))) return;
    // Where it is asked (F1 in a window, a notice's link), the user learns it and where the help's file lies.
    const QString fichier = QDir::toNativeSeparators(QFileInfo(DossierAide() + QStringLiteral("index.html")).absoluteFilePath());
    Journaliser(QStringLiteral("Aide : ouverture refusée par le système, ") + fichier);
    throw EkAideNonOuverte(FormatTraduit(QStringLiteral("L'aide ne s'est pas ouverte : le système a refusé de l'ouvrir. Ouvrez son fichier "
                                              "dans votre navigateur : %s"),
                               {fichier}));
}

void RethemerLAide() {
#ifdef LEDRA_AIDE_WEB
    if (TkFenetreAide* f = FenetreDeLAide()) f->AppliquerTheme();
#endif
}

void TraduireLAide() {
#ifdef LEDRA_AIDE_WEB
    if (TkFenetreAide* f = FenetreDeLAide()) f->Traduire();
#endif
}

void InstallerAide() {
    OuvrirAide = OuvrirLAide;
    RethemerAide = RethemerLAide;
    TraduireAide = TraduireLAide;
}

void InterdireFenetreAide(bool AInterdite) { FenetreInterdite = AInterdite; }

void ReinitialiserAide() {
    OublierLeNavigateur();
#ifdef LEDRA_AIDE_WEB
    DetruireFenetreAide();
#endif
}
