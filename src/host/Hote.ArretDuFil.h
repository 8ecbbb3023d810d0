#pragma once
// The stop of a thread's work: work whose outcome may be given up (a read)
// is told so through a flag that its thread's long steps (the HTTP requests)
// look at. Apart from the HTTP layer, so that the background runner sets it
// without bringing that layer into every program that runs work off the
// main thread.
#include <atomic>

// The requests this thread makes from now on end as soon as *AArret turns
// true (EkHttp, "Transfert interrompu"), and none starts after; nullptr
// ends it. For work whose outcome may be given up, such as a read.
void PoserArretDuFil(const std::atomic<bool>* AArret);
// True once the stop set on this thread turned true.
bool ArretDuFilDemande();
