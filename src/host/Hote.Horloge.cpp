/*
 * Gives the local time and a millisecond counter, each from an injected function when one is set
 * and otherwise from Qt. One mutex guards both functions and stays held while an injected one
 * runs, so that function must not call back into this clock.
 */
#include "Hote.Horloge.h"

#include <QElapsedTimer>
#include <mutex>

namespace {
std::mutex VerrouHorloge;
std::function<QDateTime()>& Horloge() {
    static std::function<QDateTime()> h;
    return h;
}
std::function<quint64()>& Compteur() {
    static std::function<quint64()> c;
    return c;
}
}  // namespace

QDateTime MaintenantLocal() {
    std::lock_guard verrou(VerrouHorloge);
    if (Horloge()) return Horloge()();
    return QDateTime::currentDateTime();
}

TkDate Maintenant() { return TkDate::DeQDateTime(MaintenantLocal()); }
TkDate Aujourdhui() { return TkDate::DeQDate(MaintenantLocal().date()); }

quint64 CompteurMs() {
    {
        std::lock_guard verrou(VerrouHorloge);
        if (Compteur()) return Compteur()();
    }
    // Starts at the first call without an injected counter; only differences between two values
    // mean something.
    static QElapsedTimer minuteur = [] { QElapsedTimer t; t.start(); return t; }();
    return static_cast<quint64>(minuteur.elapsed());
}

void PoserCompteur(std::function<quint64()> ACompteur) {
    std::lock_guard verrou(VerrouHorloge);
    Compteur() = std::move(ACompteur);
}

void PoserHorloge(std::function<QDateTime()> AHorloge) {
    std::lock_guard verrou(VerrouHorloge);
    Horloge() = std::move(AHorloge);
}
