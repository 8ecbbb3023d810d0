/*
 * Finds the running program through /proc/self/exe, tries the candidate paths in order and returns
 * the first entry that dlsym finds.
 */
#include "Hote.Module.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

void* ChargerModule(const QString& AFichier, const char* AEntree, const QString& AConstruit, QString& AErreur) {
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString dossier = QFileInfo(programme).absolutePath();
    QStringList chemins = {dossier + QLatin1Char('/') + AFichier, dossier + QStringLiteral("/../lib/orv-ledra/") + AFichier};
    // The slash after the build folder keeps a sibling folder whose name merely begins the same
    // from matching.
    if (programme.startsWith(QStringLiteral(LEDRA_DOSSIER_CONSTRUCTION "/"))) chemins << AConstruit;
    AErreur.clear();
    for (const QString& chemin : chemins) {
        if (!QFileInfo::exists(chemin)) continue;
        void* module = dlopen(QFile::encodeName(chemin).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // A copy that fails does not end the search, so AErreur keeps the last copy's reason.
            AErreur = QString::fromLocal8Bit(dlerror());
            continue;
        }
        if (void* entree = dlsym(module, AEntree)) return entree;
        AErreur = QStringLiteral("entrée absente");
    }
    if (AErreur.isEmpty()) AErreur = QStringLiteral("introuvable");
    return nullptr;
}
