/*
 * Gives the font folders, from the list set by PoserDossiersPolices or else from fontconfig's
 * configuration, and walks them for TrueType files. The set list is shared under VerrouDossiers;
 * while it is empty, fontconfig is asked again at each call.
 */
#include "Hote.Polices.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace {

std::mutex VerrouDossiers;

QStringList& DossiersPoses() {
    static QStringList dossiers;
    return dossiers;
}

QStringList DossiersFontconfig() {
    QStringList dossiers;
    // The configuration alone: no font is scanned here.
    FcConfig* config = FcInitLoadConfig();
    if (config == nullptr) return dossiers;
    FcStrList* liste = FcConfigGetFontDirs(config);
    if (liste != nullptr) {
        while (FcChar8* d = FcStrListNext(liste)) dossiers.append(QString::fromUtf8(reinterpret_cast<const char*>(d)));
        FcStrListDone(liste);
    }
    FcConfigDestroy(config);
    return dossiers;
}

}  // namespace

QStringList DossiersPolices() {
    {
        std::lock_guard v(VerrouDossiers);
        // The list is copied while the lock is held; the lock is released before fontconfig is
        // loaded.
        if (!DossiersPoses().isEmpty()) return DossiersPoses();
    }
    return DossiersFontconfig();
}

void PoserDossiersPolices(const QStringList& ADossiers) {
    std::lock_guard v(VerrouDossiers);
    DossiersPoses() = ADossiers;
}

QStringList FichiersTrueType() {
    QStringList fichiers;
    QSet<QString> vus;
    for (const QString& dossier : DossiersPolices()) {
        if (!QFileInfo(dossier).isDir()) continue;
        QStringList ici;
        // Qt keeps a followed link from being entered twice, so a loop ends.
        QDirIterator it(dossier, QDir::Files | QDir::Readable, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString chemin = it.next();
            if (!chemin.endsWith(QStringLiteral(".ttf"), Qt::CaseInsensitive)) continue;
            ici.append(chemin);
        }
        // The iterator promises no order; sorting also settles which of two paths to one file is
        // kept.
        ici.sort();
        for (const QString& chemin : ici) {
            const QString reel = QFileInfo(chemin).canonicalFilePath();
            // The canonical path is empty for a link whose target is gone. A font reached through
            // two folders keeps the first path met.
            if (reel.isEmpty() || vus.contains(reel)) continue;
            vus.insert(reel);
            fichiers.append(chemin);
        }
    }
    return fichiers;
}
