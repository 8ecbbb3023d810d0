#include "Orv.Incidents.h"

#include <QMutexLocker>
#include <array>

#include "Hote.Horloge.h"

namespace {
constexpr int TailleFil = 20;

struct TkFil {
    std::array<QString, TailleFil> Lignes;
    int Suivante = 0;
    int Nombre = 0;
};

TkFil& Fil() {
    static TkFil fil;
    return fil;
}
}  // namespace

QRecursiveMutex& VerrouIncidents() {
    static QRecursiveMutex verrou;
    return verrou;
}

void AjouterAuFil(const QString& ATexte) {
    const QString ligne = MaintenantLocal().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + ATexte;
    QMutexLocker verrou(&VerrouIncidents());
    TkFil& fil = Fil();
    fil.Lignes[fil.Suivante] = ligne;
    fil.Suivante = (fil.Suivante + 1) % TailleFil;
    if (fil.Nombre < TailleFil) ++fil.Nombre;
}

QStringList LireFil() {
    QMutexLocker verrou(&VerrouIncidents());
    const TkFil& fil = Fil();
    QStringList lignes;
    lignes.reserve(fil.Nombre);
    for (int i = 0; i < fil.Nombre; ++i) lignes.append(fil.Lignes[(fil.Suivante - fil.Nombre + i + TailleFil) % TailleFil]);
    return lignes;
}
