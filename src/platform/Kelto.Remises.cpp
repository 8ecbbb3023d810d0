#include "Kelto.Remises.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "Hote.Format.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"

namespace {

struct TkRemise {
    quint64 Numero = 0;
    quint64 Travail = 0;  // the runner's number of the work
    QString Libelle;
    std::function<QString()> Decrire;  // its description, asked when the closing says it
    QString CheminBase;
    std::function<void(TkBase*)> Coupee;
    std::function<void(TkBase*)> Decidee;
};

// Touched on the main thread only: launches and completions both run there.
// The work under way, in launch order.
QList<TkRemise> EnCours;
quint64 Compteur = 0;

// The closing's state, read by the workers of sends before each item.
struct TkDeparts {
    std::mutex Verrou;
    std::condition_variable Changement;
    bool Fermeture = false;
    bool Suspendus = false;
};

// Never destroyed: a worker may still ask it while the program ends.
TkDeparts& Departs() {
    static TkDeparts* const departs = new TkDeparts;
    return *departs;
}

// One flag of the closing's state, set (waking the workers that wait on it) or read.
void Poser(bool TkDeparts::*AFanion, bool AValeur) {
    TkDeparts& d = Departs();
    {
        std::lock_guard verrou(d.Verrou);
        d.*AFanion = AValeur;
    }
    d.Changement.notify_all();
}

bool Lire(bool TkDeparts::*AFanion) {
    TkDeparts& d = Departs();
    std::lock_guard verrou(d.Verrou);
    return d.*AFanion;
}

// The open base when it is the file ACheminBase, else nullptr.
TkBase* BaseDe(const QString& ACheminBase) {
    TkBase* base = BaseOuverte();
    return base && !ACheminBase.isEmpty() && base->Chemin() == ACheminBase ? base : nullptr;
}

}  // namespace

void RemettreHorsDuFil(const QString& ACheminBase, const QString& ALibelle, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter, std::function<void(TkBase* ABase)> ACoupee,
                       const QString& ADescription) {
    RemettreHorsDuFil(ACheminBase, ALibelle, std::move(ATravail), std::move(ANoter), std::move(ACoupee),
                      ADescription.isEmpty() ? std::function<QString()>() : [ADescription] { return ADescription; });
}

void RemettreHorsDuFil(const QString& ACheminBase, const QString& ALibelle, std::function<void()> ATravail,
                       std::function<void(TkBase* ABase, const QString& AErreur)> ANoter, std::function<void(TkBase* ABase)> ACoupee,
                       std::function<QString()> ADecrire, std::function<void(TkBase*)> ADecidee) {
    const quint64 numero = ++Compteur;
    EnCours.append({numero, 0, ALibelle, std::move(ADecrire), ACheminBase, std::move(ACoupee), std::move(ADecidee)});
    const quint64 travail = HorsDuFil(std::move(ATravail), [numero, ACheminBase, noter = std::move(ANoter)](const QString& AErreur) {
        for (qsizetype i = 0; i < EnCours.size(); ++i)
            if (EnCours[i].Numero == numero) {
                EnCours.removeAt(i);
                break;
            }
        if (noter) noter(BaseDe(ACheminBase), AErreur);
    });
    for (TkRemise& r : EnCours)
        if (r.Numero == numero) r.Travail = travail;
}

QStringList RemisesDecrites() {
    QStringList r;
    for (const TkRemise& e : std::as_const(EnCours))
        if (const QString d = e.Decrire ? e.Decrire() : QString(); !d.isEmpty()) r << d;
    return r;
}

void SuspendreDeparts(bool ASuspendus) { Poser(&TkDeparts::Suspendus, ASuspendus); }

bool DepartsSuspendus() { return Lire(&TkDeparts::Suspendus); }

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
    if (EnCours.isEmpty()) {
        Journaliser(Format(QStringLiteral("Fin du programme : %d échange(s) avec la plateforme attendu(s) jusqu'à leur réponse"),
                           {static_cast<int>(avant)}));
        return true;
    }
    // The end of the wait is one line; each work cut off says in its own
    // what it recorded, and only those that record nothing are named here.
    QStringList nonNotes;
    for (const TkRemise& r : std::as_const(EnCours))
        if (!r.Coupee) nonNotes << r.Libelle;
    Journaliser(Format(QStringLiteral("Fin du programme : %d échange(s) avec la plateforme sans réponse après %d ms%s"),
                       {static_cast<int>(EnCours.size()), ADelaiMs,
                        nonNotes.isEmpty() ? QString() : QStringLiteral(", non noté : ") + nonNotes.join(QStringLiteral(" ; "))}));
    // Cut off: each says so now, once; an answer that comes all the same
    // (a later wait) is still noted.
    for (qsizetype i = 0; i < EnCours.size(); ++i) {
        const std::function<void(TkBase*)> coupee = std::exchange(EnCours[i].Coupee, {});
        if (!coupee) continue;
        const QString libelle = EnCours[i].Libelle;
        const QString chemin = EnCours[i].CheminBase;
        const quint64 travail = EnCours[i].Travail;
        try {
            coupee(BaseDe(chemin));
            TravailConsigne(travail);
        } catch (const std::exception& e) {
            Journaliser(Format(QStringLiteral("%s : coupure non notée : %s"), {libelle, QString::fromUtf8(e.what())}));
        }
    }
    return false;
}

void DeciderFermeture(bool ADecidee) {
    Poser(&TkDeparts::Fermeture, ADecidee);
    if (!ADecidee) return;
    for (qsizetype i = 0; i < EnCours.size(); ++i) {
        const std::function<void(TkBase*)> decidee = std::exchange(EnCours[i].Decidee, {});
        if (!decidee) continue;
        const QString libelle = EnCours[i].Libelle;
        try {
            decidee(BaseDe(EnCours[i].CheminBase));
        } catch (const std::exception& e) {
            Journaliser(Format(QStringLiteral("%s : ce que la fermeture retient n'est pas noté : %s"), {libelle, QString::fromUtf8(e.what())}));
        }
    }
}

bool FermetureDecidee() { return Lire(&TkDeparts::Fermeture); }

bool AttendreDepart(const std::function<void()>& AMarquer) {
    TkDeparts& d = Departs();
    std::unique_lock verrou(d.Verrou);
    d.Changement.wait(verrou, [&d] { return d.Fermeture || !d.Suspendus; });
    if (d.Fermeture) return false;
    if (AMarquer) AMarquer();
    return true;
}
