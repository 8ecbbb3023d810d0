/*
 * Holds one borrowed stop flag per thread; the flag must outlive its use.
 */
#include "Hote.ArretDuFil.h"

namespace {
thread_local const std::atomic<bool>* Arret = nullptr;
}  // namespace

void PoserArretDuFil(const std::atomic<bool>* AArret) { Arret = AArret; }

bool ArretDuFilDemande() { return Arret && Arret->load(); }
