#pragma once
// The clock of the program, replaceable by tests.
#include <QDateTime>
#include <functional>

#include "Hote.Dates.h"

// The current local moment (the injected clock when one is set).
QDateTime MaintenantLocal();
TkDate Maintenant();
TkDate Aujourdhui();
// Milliseconds of a monotonic clock, for durations.
quint64 CompteurMs();
// Tests replace the monotonic clock; an empty function restores it.
void PoserCompteur(std::function<quint64()> ACompteur);
// Sets the clock; an empty function restores the system clock.
void PoserHorloge(std::function<QDateTime()> AHorloge);
