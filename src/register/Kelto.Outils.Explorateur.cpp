// Showing a file in the file manager, in an object of its own: a program that
// never does so does not load the session bus.
#include <QFileInfo>

#include "Hote.Systeme.h"
#include "Kelto.Outils.h"

void MontrerDansExplorateur(const QString& AChemin) {
    const QFileInfo info(AChemin);
    if (info.isDir()) { OuvrirExterne(info.absoluteFilePath()); return; }
    if (info.isFile()) {
        if (!ProcessusEleve() && SelectionnerDansGestionnaire(info.absoluteFilePath())) return;
        OuvrirExterne(info.absolutePath());
        return;
    }
    const QString proche = DossierExistantLePlusProche(AChemin);
    if (!proche.isEmpty()) OuvrirExterne(proche + QLatin1Char('/'));
}
