#include "Hote.Horloge.h"

#include <QElapsedTimer>
#include <mutex>

namespace {
std::mutex VerrouHorloge;
std::function<QDateTime()>& Horloge() {
    static std::function<QDateTime()> h;
    return h;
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
    static QElapsedTimer minuteur = [] { QElapsedTimer t; t.start(); return t; }();
    return static_cast<quint64>(minuteur.elapsed());
}

void PoserHorloge(std::function<QDateTime()> AHorloge) {
    std::lock_guard verrou(VerrouHorloge);
    Horloge() = std::move(AHorloge);
}
