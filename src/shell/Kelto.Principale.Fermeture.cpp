// The main window's closing: the unsaved-work question, a closing without
// it (end of session or a signal, also while the question is open), and
// what the closing waits for and saves: sends under way, the placement and
// the backup copy.
#include "Kelto.Principale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>

#include "Hote.Horloge.h"
#include "Kelto.Dialogue.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- closing

bool TkFormPrincipale::PeutFermer() {
    QStringList elements;
    if (AChangementsFactures && AChangementsFactures()) elements << Traduire(QStringLiteral("la facture en cours"));
    if (AChangementsClients && AChangementsClients()) elements << Traduire(QStringLiteral("la fiche du client"));
    if (AChangementsEntreprise && AChangementsEntreprise()) elements << Traduire(QStringLiteral("l'entreprise"));
    // The invoice sends as their page says them, then the other exchanges
    // that leave data at the platform (an e-reporting period, a payment).
    const QStringList envois = (AEnvoisFactures ? AEnvoisFactures() : QStringList()) + RemisesDecrites();
    if (elements.isEmpty() && envois.isEmpty()) return true;
    QStringList phrases;
    if (!elements.isEmpty())
        phrases << FormatTraduit(QStringLiteral("Des changements ne sont pas enregistrés : %s. En quittant, ils sont perdus."),
                                 {elements.join(QStringLiteral(", "))});
    if (!envois.isEmpty())
        phrases << FormatTraduit(QStringLiteral("Des envois à la plateforme ne sont pas finis : %s. En quittant, Orv Ledra attend "
                                                "les réponses de ce qui est parti (%d secondes au plus) et note chaque réponse ; ce "
                                                "qui n'est pas encore parti (un envoi qui attend son tour, le reste d'une période) ne "
                                                "part pas, et il est signalé à la prochaine ouverture."),
                                 {envois.join(QStringLiteral(" ; ")), DelaiRemises / 1000});
    return Confirmer(elements.isEmpty() ? Traduire(QStringLiteral("Quitter pendant les envois ?"))
                                        : Traduire(QStringLiteral("Quitter sans enregistrer ?")),
                     phrases.join(QStringLiteral("\n\n")), Traduire(QStringLiteral("Quitter")), Traduire(QStringLiteral("Rester")), true);
}

void TkFormPrincipale::FermerSansQuestion() {
    if (FQuestionOuverte) {
        // The unsaved-work question runs its own loop inside the closing under
        // way, which Qt would not start again: the question is shut, and that
        // closing goes on as if the user had confirmed it.
        FArretPendantQuestion = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TkDialogue*>(w); d && d->isVisible()) d->reject();
        return;
    }
    FSansQuestion = true;
    close();
    // A closing that did not happen leaves the next one to ask.
    FSansQuestion = false;
}

void TkFormPrincipale::closeEvent(QCloseEvent* AEvenement) {
    if (FFermee) {
        AEvenement->accept();
        return;
    }
    // The closing is an action of its own (the menu's "Quitter" and a signal
    // come here through Qt): an error in it goes to the incident window. One
    // before the closing was decided keeps the window, and the work in it;
    // one after lets the closing end.
    AEvenement->ignore();
    Garder([this, AEvenement] { Fermer(AEvenement); });
    FQuestionOuverte = false;
    if (FFermee) AEvenement->accept();
}

void TkFormPrincipale::Fermer(QCloseEvent* AEvenement) {
    if (!FSansQuestion) {
        FArretPendantQuestion = false;
        FQuestionOuverte = true;
        // What the question says waits stays waiting while it is open.
        SuspendreDeparts(true);
        bool peut = false;
        try {
            peut = PeutFermer();
        } catch (...) {
            SuspendreDeparts(false);
            if (AReprendreEnvoisFactures) AReprendreEnvoisFactures();
            throw;
        }
        FQuestionOuverte = false;
        if (!peut && !FArretPendantQuestion) {
            SuspendreDeparts(false);
            if (AReprendreEnvoisFactures) AReprendreEnvoisFactures();
            AEvenement->ignore();
            return;
        }
        // Decided before the departures are free again: nothing waiting leaves in between.
        DeciderFermeture();
        SuspendreDeparts(false);
        if (FArretPendantQuestion)
            Journaliser(QStringLiteral("Arrêt demandé pendant la question des changements non enregistrés : ils ne sont pas gardés"));
    }
    FFermee = true;
    // The closing is decided: an error in one of its steps skips none of the
    // others, the backup copy least of all, and is raised once they ran.
    std::exception_ptr erreur;
    const auto etape = [&erreur](const std::function<void()>& AEtape) {
        try {
            AEtape();
        } catch (...) {
            if (!erreur) erreur = std::current_exception();
        }
    };
    // No send starts from now on; those waiting their turn are noted as not sent.
    DeciderFermeture();
    // A read under way is given up: it would only delay the end, and what it
    // would learn comes back at the next start.
    AbandonnerLectures();
    etape([this] {
        if (AArreterEnvoisFactures) AArreterEnvoisFactures();
    });
    // 0 would read as "no closing requested" (the clock may start at this very reading).
    DemandeFermeture = std::max<quint64>(CompteurMs(), 1);
    Journaliser(QStringLiteral("Fermeture demandée"));
    etape([this] { EnregistrerPlacement(); });
    // What a platform received while the program closes is noted before the
    // copy. The box that says so cannot be dismissed: it says what is waited
    // for and how long at most, until the end of the wait.
    std::unique_ptr<TkDialogue> attente;
    QDeadlineTimer limite(qMax(DelaiRemises, 0));
    const auto texteAttente = [this, &limite] {
        const QStringList envois = (AEnvoisFactures ? AEnvoisFactures() : QStringList()) + RemisesDecrites();
        const int secondes = static_cast<int>((limite.remainingTime() + 999) / 1000);
        QString texte = envois.isEmpty()
                            ? Traduire(QStringLiteral("Orv Ledra se ferme dès que la plateforme a répondu à l'envoi en cours."))
                            : FormatTraduit(QStringLiteral("Orv Ledra se ferme dès que la plateforme a répondu à l'envoi en cours : %s."),
                                            {envois.join(QStringLiteral(" ; "))});
        return texte + QLatin1Char(' ') +
               FormatPluriel(QStringLiteral("Encore %d seconde au plus ; ce qui n'a pas de réponse d'ici là est noté à vérifier."),
                             QStringLiteral("Encore %d secondes au plus ; ce qui n'a pas de réponse d'ici là est noté à vérifier."),
                             secondes, {secondes});
    };
    QTimer horloge;
    etape([&] {
        if (RemisesEnCours() == 0) return;
        attente = TkDialogue::CreerAttente(Traduire(QStringLiteral("Un envoi est en cours")), texteAttente());
        attente->show();
        horloge.setInterval(250);
        QObject::connect(&horloge, &QTimer::timeout, attente.get(), [&] {
            if (attente) attente->SetMessage(texteAttente());
        });
        horloge.start();
    });
    // Past the wait, a send still under way is noted uncertain: the next
    // send asks the platform first. The window takes no new work meanwhile;
    // an action that would send says it does not.
    const bool active = isEnabled();
    if (RemisesEnCours() > 0) setEnabled(false);
    limite = QDeadlineTimer(qMax(DelaiRemises, 0));
    etape([this] { AttendreRemises(DelaiRemises); });
    horloge.stop();
    setEnabled(active);
    attente.reset();
    etape([] {
        QString echec;
        FaireCopieDeSurete(QStringLiteral("fermeture"), echec);  // a failure is logged and kept there
    });
    AEvenement->accept();
    if (erreur) std::rethrow_exception(erreur);
}
