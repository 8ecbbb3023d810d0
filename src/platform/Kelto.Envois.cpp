/*
 * Counts each send from its launch until its completion closure is destroyed, so the wait at
 * program end can pump events until the count reaches zero or the delay runs out.
 */
#include "Kelto.Envois.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <utility>

#include "Hote.Format.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"

namespace {

std::atomic<int> EnCours{0};

// Lives as long as the completion's closure: whether the completion runs or
// the runner drops it, the send stops counting once the closure is gone.
struct TkCompteEnvoi {
    TkCompteEnvoi() { ++EnCours; }
    ~TkCompteEnvoi() { --EnCours; }
    TkCompteEnvoi(const TkCompteEnvoi&) = delete;
    TkCompteEnvoi& operator=(const TkCompteEnvoi&) = delete;
};

}  // namespace

void HorsDuFilEtNoter(const QString& ACheminBase, std::function<void()> ATravail,
                      std::function<void(TkBase* ABase, const QString& AErreur)> AFin) {
    // Counted before the work is handed over, so a wait started right afterwards already sees it.
    // The closure must be copyable, hence the shared pointer: its copies hold one count between
    // them.
    auto compte = std::make_shared<TkCompteEnvoi>();
    HorsDuFil(std::move(ATravail), [compte, chemin = ACheminBase, fin = std::move(AFin)](const QString& AErreur) {
        TkBase* base = BaseOuverte();
        // Another company may have been opened meanwhile, and the outcome must not be written into
        // its base.
        if (base && base->Chemin() != chemin) base = nullptr;
        if (fin) fin(base, AErreur);
    });
}

int EnvoisEnCours() { return EnCours.load(); }

bool AttendreEnvois(int ADelaiMs) {
    // Clamped because -1 would mean a timer that never expires; with 0, pending sends give false
    // at once.
    const QDeadlineTimer limite(qMax(ADelaiMs, 0));
    while (EnCours.load() > 0) {
        if (limite.hasExpired()) {
            Journaliser(Format(QStringLiteral("Fin du programme : %d envoi(s) encore en cours après %d ms, leur résultat ne sera pas noté"),
                               {EnCours.load(), ADelaiMs}));
            return false;
        }
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
