#pragma once
// The incident unit. First of all its action journal: the short trail of the
// user's last actions that every incident report and support request carries.
#include <QRecursiveMutex>
#include <QStringList>

// Appends "hh:nn:ss  " and ATexte to the trail; beyond 20 lines the oldest goes.
void AjouterAuFil(const QString& ATexte);
// The lines held, oldest first.
QStringList LireFil();

// The unit's one lock: it serialises the trail and the incident queue's small
// files. Re-entrant, so that a holder of the files may write to the trail.
QRecursiveMutex& VerrouIncidents();
