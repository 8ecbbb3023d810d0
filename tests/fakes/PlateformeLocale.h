#pragma once
// Platform settings for tests: every configured root must be a loopback
// address (a fake of this folder), and the time-outs are the given ones
// (roomy by default; the tests of time-outs pass short ones).
#include <QString>

#include "Orv.FE.Plateforme.h"

// Raises std::logic_error when a root of AConfiguration is not on loopback;
// otherwise installs it and the time-outs.
void ConfigurerPlateformeLocale(const TkConfigurationPlateforme& AConfiguration, int AConnexionMs = 10000,
                                int AReponseMs = 10000);
// Restores the platform time-outs and the system certificate store alone.
void OublierPlateformeLocale();
