// The main of every test program: a Qt application (so queued work can reach
// the main thread and windows can be painted, and whose event dispatch the
// incident handler can guard) and a private data folder. Numbers are written
// the French way as the program writes them, whatever the machine's locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "Hote.Http.h"
#include "Hote.Ocr.h"
#include "Kelto.MiseAJour.h"
#include "Kelto.Outils.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the programs too, without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Asked before the application object, as the program does, for the help window's web engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The application object that can turn an escaped exception into an
    // incident report, once a test installs the incident handler.
    TkApplicationIncidents application(argc, argv);
    InitialiserHttp();
    PoserDelaiOcr(kDelaiOcrTests);
    DossierImpose = DossierTemporaire() + QStringLiteral("/donnees");
    QDir().mkpath(DossierImpose);
    // Settings and documents folders of the user are kept inside the test folder too.
    qputenv("XDG_CONFIG_HOME", (DossierTemporaire() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (DossierTemporaire() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (DossierTemporaire() + QStringLiteral("/documents")).toUtf8());
    // The update check of every main window goes to a closed loopback port, never to the maker's site.
    TkMiseAJour::PoserAdresseIntegree(QStringLiteral("https://127.0.0.1:9/ledra/version.json"));
    return RUN_ALL_TESTS();
}
