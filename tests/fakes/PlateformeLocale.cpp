/*
 * Checks both roots before installing anything, so a refused configuration leaves the earlier
 * settings in force; the undoing function resets the time-outs and the trusted certificate but
 * does not put earlier roots back.
 */
#include "PlateformeLocale.h"

#include <stdexcept>

#include "Hote.Http.h"

void ConfigurerPlateformeLocale(const TkConfigurationPlateforme& AConfiguration, int AConnexionMs, int AReponseMs) {
    for (const QString& racine : {AConfiguration.RacineSuperPdp, AConfiguration.RacineAnnuaire})
        if (!EstAdresseLocale(racine))
            throw std::logic_error("a test platform root must be a loopback address: " + racine.toStdString());
    PoserConfigurationPlateforme(AConfiguration, true);
    PoserDelaisPlateforme(AConnexionMs, AReponseMs);
}

void OublierPlateformeLocale() {
    PoserDelaisPlateforme(0, 0);
    PoserCertificatDeConfiance(QByteArray());
}
