#pragma once
// Platform settings for tests: every configured root must be a loopback
// address (a fake of this folder), and the time-outs are short.
#include <QString>

#include "Orv.FE.Plateforme.h"

// Raises std::logic_error when a root of AConfiguration is not on loopback;
// otherwise installs it and the short time-outs.
void ConfigurerPlateformeLocale(const TkConfigurationPlateforme& AConfiguration, int AConnexionMs = 1000,
                                int AReponseMs = 400);
// Restores the platform time-outs and the system certificate store alone.
void OublierPlateformeLocale();
