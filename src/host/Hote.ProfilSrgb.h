#pragma once
// The sRGB IEC 61966-2.1 colour profile that PDF/A files carry as their output
// intent, built in memory: an ICC version 2.1 display profile, the same bytes
// in every run.
#include <QByteArray>

// Built once per process; empty when it could not be built.
QByteArray ProfilSrgbIcc();
