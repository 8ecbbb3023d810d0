#include "Kelto.HorsDuFil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QList>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "Hote.ArretDuFil.h"
#include "Hote.Exception.h"
#include "Hote.Format.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

namespace {

struct TkTravail {
    std::function<void()> Travail;
    std::function<void(const QString&)> Fin;
};

struct TkEtatHorsDuFil {
    std::mutex Verrou;
    bool Arrete = false;
    bool FinProgrammeInscrite = false;
    int EnCours = 0;
    QList<QThread*> Fils;
    // The number of each thread's work, and the works given up with their
    // outcome recorded.
    QHash<QThread*, quint64> Numeros;
    QSet<quint64> Consignes;
    quint64 Compteur = 0;
    // The reads under way, each with the stop of its requests.
    QHash<quint64, std::shared_ptr<std::atomic<bool>>> Lectures;
};

// Never destroyed: a work that outlives the bound at exit may still reach it.
TkEtatHorsDuFil& Etat() {
    static TkEtatHorsDuFil* const etat = new TkEtatHorsDuFil;
    return *etat;
}

QString TexteSur(const QString& AFrancais) {
    try {
        return Traduire(AFrancais);
    } catch (...) {
        return AFrancais;
    }
}

QString ErreurInattendue() {
    return TexteSur(QStringLiteral("Le travail en arrière-plan s'est interrompu sur une erreur inattendue."));
}

// The error text of the exception being handled.
QString TexteErreurCourante() {
    try {
        throw;
    } catch (const Exception& e) {
        return MessageDe(e);
    } catch (...) {
        return ErreurInattendue();
    }
}

// The guard of the window's actions, and the event-loop level of the action
// it is running (-1 when none). Main thread only.
TkGardeActions GardeActions;
int NiveauGarde = -1;

void Livrer(const std::function<void(const QString&)>& AFin, const QString& AErreur) {
    {
        std::lock_guard verrou(Etat().Verrou);
        if (Etat().Arrete) return;
    }
    // A Qt event handler never lets an exception escape.
    try {
        Garder([&] { AFin(AErreur); });
    } catch (...) {
        Journaliser(QStringLiteral("Hors du fil : ") + TexteErreurCourante());
    }
}

// Called with the lock held; the completion is dropped once the runner stops.
void Poster(TkEtatHorsDuFil& AEtat, std::function<void(const QString&)>& AFin, const QString& AErreur) {
    if (AEtat.Arrete || !AFin) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application, [fin = std::move(AFin), AErreur]() { Livrer(fin, AErreur); }, Qt::QueuedConnection);
}

void Executer(TkTravail& ATravail) {
    std::function<void()> travail = std::move(ATravail.Travail);
    std::function<void(const QString&)> fin = std::move(ATravail.Fin);
    QString erreur;
    try {
        if (travail) travail();
    } catch (...) {
        erreur = TexteErreurCourante();
    }
    travail = nullptr;
    if (!erreur.isEmpty()) Journaliser(QStringLiteral("Hors du fil : ") + erreur);

    TkEtatHorsDuFil& etat = Etat();
    {
        std::lock_guard verrou(etat.Verrou);
        Poster(etat, fin, erreur);
    }
    // The work's closures are gone before the work counts as over.
    fin = nullptr;
    std::lock_guard verrou(etat.Verrou);
    --etat.EnCours;
}

void FinDuProgramme() { ArreterHorsDuFil(DelaiArretHorsDuFilMs); }

}  // namespace

void PoserGardeActions(TkGardeActions AGarde) { GardeActions = std::move(AGarde); }

void Garder(const std::function<void()>& AAction) {
    if (!AAction) return;
    QThread* fil = QThread::currentThread();
    const int niveau = fil ? fil->loopLevel() : 0;
    if (!GardeActions || niveau == NiveauGarde) {
        AAction();
        return;
    }
    // A modal window's loop inside the action guards its own actions.
    struct TkRetour {
        int Avant;
        ~TkRetour() { NiveauGarde = Avant; }
    } retour{std::exchange(NiveauGarde, niveau)};
    // A copy: the action may set another guard.
    const TkGardeActions garde = GardeActions;
    garde(AAction);
}

quint64 HorsDuFil(std::function<void()> ATravail, std::function<void(const QString&)> AFin) {
    TkEtatHorsDuFil& etat = Etat();
    auto travail = std::make_shared<TkTravail>(TkTravail{std::move(ATravail), std::move(AFin)});
    QList<QThread*> finis;
    quint64 numero = 0;
    {
        std::lock_guard verrou(etat.Verrou);
        if (etat.Arrete) return 0;
        if (!etat.FinProgrammeInscrite && QCoreApplication::instance()) {
            qAddPostRoutine(FinDuProgramme);
            etat.FinProgrammeInscrite = true;
        }
        for (qsizetype i = etat.Fils.size() - 1; i >= 0; --i)
            if (etat.Fils[i]->isFinished()) {
                etat.Consignes.remove(etat.Numeros.take(etat.Fils[i]));
                finis.append(etat.Fils.takeAt(i));
            }

        QThread* fil = QThread::create([travail] { Executer(*travail); });
        numero = ++etat.Compteur;
        etat.Fils.append(fil);
        etat.Numeros.insert(fil, numero);
        ++etat.EnCours;
        fil->start();
        if (!fil->isRunning() && !fil->isFinished()) {
            // The system gave no thread: the work never runs, its completion says so.
            etat.Fils.removeOne(fil);
            etat.Numeros.remove(fil);
            --etat.EnCours;
            delete fil;
            const QString erreur = TexteSur(QStringLiteral("Le travail en arrière-plan n'a pas pu démarrer."));
            Journaliser(QStringLiteral("Hors du fil : ") + erreur);
            Poster(etat, travail->Fin, erreur);
        }
    }
    for (QThread* fil : finis) {
        fil->wait();
        delete fil;
    }
    return numero;
}

quint64 LectureHorsDuFil(std::function<void()> ATravail, std::function<void(const QString&)> AFin) {
    auto arret = std::make_shared<std::atomic<bool>>(false);
    auto numero = std::make_shared<quint64>(0);
    const quint64 n = HorsDuFil(
        [arret, travail = std::move(ATravail)] {
            PoserArretDuFil(arret.get());
            struct TkFin {
                ~TkFin() { PoserArretDuFil(nullptr); }
            } fin;
            try {
                if (travail) travail();
            } catch (...) {
                // Given up: the failure is only the stop's echo, and nothing
                // waits for it (the abandon is logged once, for every read).
                if (!arret->load()) throw;
            }
        },
        [arret, numero, fin = std::move(AFin)](const QString& AErreur) {
            {
                std::lock_guard verrou(Etat().Verrou);
                Etat().Lectures.remove(*numero);
            }
            if (!arret->load() && fin) fin(AErreur);
        });
    if (n == 0) return 0;
    *numero = n;  // before any completion: they run on this thread
    std::lock_guard verrou(Etat().Verrou);
    Etat().Lectures.insert(n, arret);
    // A read changes nothing where it asks: cut by the program's end, it
    // loses nothing, whether or not the closing gave it up first.
    Etat().Consignes.insert(n);
    return n;
}

void AbandonnerLectures() {
    TkEtatHorsDuFil& etat = Etat();
    int abandonnees = 0;
    {
        std::lock_guard verrou(etat.Verrou);
        for (auto i = etat.Lectures.cbegin(); i != etat.Lectures.cend(); ++i) {
            i.value()->store(true);
            etat.Consignes.insert(i.key());
        }
        abandonnees = static_cast<int>(etat.Lectures.size());
        etat.Lectures.clear();
    }
    if (abandonnees > 0) Journaliser(Format(QStringLiteral("Hors du fil : %d lecture(s) en cours abandonnée(s)"), {abandonnees}));
}

void SurFilPrincipal(std::function<void()> AAction) {
    if (!AAction) return;
    std::function<void(const QString&)> fin = [action = std::move(AAction)](const QString&) { action(); };
    TkEtatHorsDuFil& etat = Etat();
    std::lock_guard verrou(etat.Verrou);
    Poster(etat, fin, QString());
}

void TravailConsigne(quint64 ANumero) {
    if (ANumero == 0) return;
    TkEtatHorsDuFil& etat = Etat();
    std::lock_guard verrou(etat.Verrou);
    etat.Consignes.insert(ANumero);
}

int TravauxHorsDuFil() {
    std::lock_guard verrou(Etat().Verrou);
    return Etat().EnCours;
}

void ArreterHorsDuFil(int ADelaiMs, int ACodeSansPerte) {
    TkEtatHorsDuFil& etat = Etat();
    QList<QThread*> fils;
    QHash<QThread*, quint64> numeros;
    QSet<quint64> consignes;
    {
        std::lock_guard verrou(etat.Verrou);
        etat.Arrete = true;
        fils = std::exchange(etat.Fils, {});
        numeros = std::exchange(etat.Numeros, {});
        consignes = std::exchange(etat.Consignes, {});
    }
    const QDeadlineTimer limite(qMax(ADelaiMs, 0));
    int restants = 0, perdus = 0;
    for (QThread* fil : fils) {
        if (fil->wait(limite)) {
            delete fil;
        } else {
            ++restants;  // left running and never freed: the process ends below
            if (!consignes.contains(numeros.value(fil))) ++perdus;
        }
    }
    if (restants == 0) return;
    Journaliser(Format(QStringLiteral("Hors du fil : %d travail(s) encore en cours après %d ms, fin immédiate du programme%s"),
                       {restants, ADelaiMs, perdus == 0 ? QStringLiteral(" (leur issue est notée)") : QString()}));
    std::fflush(nullptr);
    // A work given up with its outcome recorded loses nothing by the cut.
    std::_Exit(perdus == 0 ? ACodeSansPerte : EXIT_FAILURE);
}
