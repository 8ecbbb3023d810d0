// The main of every test program: a Qt core application (so queued work can
// reach the main thread), French format settings and a private data folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "Hote.FormatNombres.h"
#include "Hote.Http.h"
#include "Kelto.Outils.h"
#include "OutilsTests.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    InitialiserHttp();
    PoserReglagesFormat(ReglagesFrancais());
    DossierImpose = DossierTemporaire() + QStringLiteral("/donnees");
    QDir().mkpath(DossierImpose);
    // Settings and documents folders of the user are kept inside the test folder too.
    qputenv("XDG_CONFIG_HOME", (DossierTemporaire() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (DossierTemporaire() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (DossierTemporaire() + QStringLiteral("/documents")).toUtf8());
    return RUN_ALL_TESTS();
}
