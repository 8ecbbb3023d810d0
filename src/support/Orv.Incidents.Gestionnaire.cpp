// The incident unit's top: the handler of an exception that escaped a user
// action (the trail notes it, the error window shows it), the application
// object that hands such exceptions to it, the last log line of an exception
// that ends the program, and the installation that ties them together.
#include "Orv.Incidents.h"

#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "Hote.Exception.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"

#include "Orv.Incidents.Interne.h"

namespace {
std::atomic<bool> Interception = false;
}  // namespace

// ---- Exception handler ---------------------------------------------------------

void TraiterIncident(const std::exception& AException) {
    if (dynamic_cast<const EkAbandon*>(&AException)) return;
    const QString classe = ClasseDe(AException);
    AjouterAuFil(QStringLiteral("erreur ") + classe);
    TkEtatFenetres& etat = Fenetres();
    if (etat.Occupe) return;
    const QString cle = classe + QLatin1Char(' ') + MessageDe(AException);
    if (cle != etat.DerniereCle) {
        etat.DerniereCle = cle;
        etat.Repetitions = 1;
    } else if (++etat.Repetitions > 2) {
        return;
    }
    etat.Occupe = true;
    struct TkLibere {
        ~TkLibere() { Fenetres().Occupe = false; }
    } libere;
    QWidget* proprietaire = QApplication::activeWindow();
    if (!proprietaire) proprietaire = FenetrePrincipale();
    try {
        const TkIncident rapport = IncidentDeException(AException);
        TkFenetreErreur fenetre(proprietaire, rapport);
        if (EnvoiAutomatiqueIncidents()) EnvoyerEnFond(rapport, &fenetre);
        fenetre.exec();
    } catch (...) {
        QMessageBox::critical(proprietaire, QStringLiteral("Orv"), MessageDe(AException));
    }
}

void ActionGardee(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const std::exception& e) {
        TraiterIncident(e);
    } catch (...) {
        TraiterIncident(std::runtime_error("exception inconnue"));
    }
}

TkApplicationIncidents::TkApplicationIncidents(int& argc, char** argv) : QApplication(argc, argv) {}

bool TkApplicationIncidents::notify(QObject* ARecepteur, QEvent* AEvenement) {
    if (!Interception) return QApplication::notify(ARecepteur, AEvenement);
    try {
        return QApplication::notify(ARecepteur, AEvenement);
    } catch (const std::exception& e) {
        TraiterIncident(e);
    } catch (...) {
        TraiterIncident(std::runtime_error("exception inconnue"));
    }
    return false;
}

// ---- Wiring ---------------------------------------------------------------------

namespace {
void TerminerSurErreur() {
    QString quoi = QStringLiteral("exception inconnue");
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            quoi = ClasseDe(x) + QStringLiteral(" : ") + MessageDe(x);
        } catch (...) {
        }
    } else {
        quoi = QStringLiteral("arrêt sans exception");
    }
    Journaliser(QStringLiteral("Arrêt du programme sur une erreur non traitée : ") + quoi);
    std::abort();
}
}  // namespace

void InstallerIncidents(const TkConfigIncidents& AConfig, const TkCouleursAPropos& ACouleurs,
                        TkSurContexteIncident ASurContexte, bool AIntercepter) {
    DefinirConfigIncidents(AConfig);
    DefinirCouleursIncidents(ACouleurs);
    DefinirSurContexteIncident(std::move(ASurContexte));
    // Every exception of the program keeps its stack from the moment it is
    // made (Exception's constructor): there is no hook to install.
    if (AIntercepter) {
        Interception = true;
        std::set_terminate(TerminerSurErreur);
    }
    AjouterAuFil(QStringLiteral("démarrage ") + AConfig.Produit + QLatin1Char(' ') + AConfig.Version);
    RenvoyerEnAttenteEnFond();
}
