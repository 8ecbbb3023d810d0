#include "Kelto.Remises.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <utility>

#include "Hote.Format.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"

namespace {

// Touched on the main thread only: launches and completions both run there.
// The labels of the work under way, one per work, in launch order.
QStringList EnCours;

}  // namespace

void RemettreHorsDuFil(const QString& ACheminBase, const QString& ALibelle, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter) {
    EnCours.append(ALibelle);
    HorsDuFil(std::move(ATravail), [ACheminBase, ALibelle, noter = std::move(ANoter)](const QString& AErreur) {
        EnCours.removeOne(ALibelle);
        TkBase* base = BaseOuverte();
        if (base && (ACheminBase.isEmpty() || base->Chemin() != ACheminBase)) base = nullptr;
        if (noter) noter(base, AErreur);
    });
}

int RemisesEnCours() { return static_cast<int>(EnCours.size()); }

bool AttendreRemises(int ADelaiMs) {
    if (EnCours.isEmpty()) return true;
    const qsizetype avant = EnCours.size();
    const QDeadlineTimer limite(qMax(ADelaiMs, 0));
    if (QCoreApplication::instance())
        while (!EnCours.isEmpty() && !limite.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!EnCours.isEmpty()) QThread::msleep(2);
        }
    if (!EnCours.isEmpty())
        Journaliser(Format(QStringLiteral("Fin du programme : sans réponse de la plateforme après %d ms, non noté : %s"),
                           {ADelaiMs, EnCours.join(QStringLiteral(" ; "))}));
    else
        Journaliser(Format(QStringLiteral("Fin du programme : %d échange(s) avec la plateforme attendu(s) jusqu'à leur réponse"),
                           {static_cast<int>(avant)}));
    return EnCours.isEmpty();
}
