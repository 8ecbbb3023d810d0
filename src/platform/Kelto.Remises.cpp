#include "Kelto.Remises.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <utility>

#include "Hote.Format.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"

namespace {

// Touched on the main thread only: launches and completions both run there.
int EnCours = 0;

}  // namespace

void RemettreHorsDuFil(const QString& ACheminBase, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter) {
    ++EnCours;
    HorsDuFil(std::move(ATravail), [ACheminBase, noter = std::move(ANoter)](const QString& AErreur) {
        --EnCours;
        TkBase* base = BaseOuverte();
        if (base && (ACheminBase.isEmpty() || base->Chemin() != ACheminBase)) base = nullptr;
        if (noter) noter(base, AErreur);
    });
}

int RemisesEnCours() { return EnCours; }

bool AttendreRemises(int ADelaiMs) {
    if (EnCours <= 0) return true;
    if (!QCoreApplication::instance()) return false;
    const int avant = EnCours;
    const QDeadlineTimer limite(qMax(ADelaiMs, 0));
    while (EnCours > 0 && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (EnCours > 0) QThread::msleep(2);
    }
    if (EnCours > 0)
        Journaliser(Format(QStringLiteral("Fin du programme : %d envoi(s) à la plateforme sans réponse après %d ms, non noté(s)"),
                           {EnCours, ADelaiMs}));
    else
        Journaliser(Format(QStringLiteral("Fin du programme : %d envoi(s) à la plateforme attendu(s) jusqu'à leur réponse"), {avant}));
    return EnCours == 0;
}
