/*
 * Replaces the program's hooks to the desktop with functions that note each request and return a
 * prepared answer. A constructor installs its hook and the destructor removes it by passing null,
 * so two recorders of the same kind should not live at once. The launcher and file manager
 * recorders share a locked state with their hooks, while the chooser is itself the installed
 * object and has no lock.
 */
#include "EnregistreursTests.h"

#include <mutex>

#include "Hote.Systeme.h"

// The desktop may be reached from a worker thread: the notes are locked.
struct TkLanceurEnregistre::TkEtat {
    mutable std::mutex Verrou;
    QList<QStringList> Lancements;
    bool Reussite = true;
};

TkLanceurEnregistre::TkLanceurEnregistre() : FEtat(std::make_shared<TkEtat>()) {
    // The hook captures the shared state and not this, so a copy still held by another thread
    // stays valid after the recorder is destroyed.
    PoserLanceur([etat = FEtat](const QString& AProgramme, const QStringList& AArguments) {
        std::lock_guard v(etat->Verrou);
        // The program and its arguments form one list, so index 0 is the program and index 1 the
        // first argument.
        etat->Lancements << (QStringList{AProgramme} + AArguments);
        return etat->Reussite;
    });
}

TkLanceurEnregistre::~TkLanceurEnregistre() { PoserLanceur(nullptr); }

QList<QStringList> TkLanceurEnregistre::Lancements() const {
    std::lock_guard v(FEtat->Verrou);
    // Returns a copy made under the lock, so a test can walk through it while another thread adds
    // entries.
    return FEtat->Lancements;
}

QStringList TkLanceurEnregistre::Ouverts() const {
    QStringList cibles;
    // Lancements takes the lock itself. Holding it here as well would deadlock, as std::mutex is
    // not recursive. A start without arguments would give an empty target, since value() tolerates
    // a missing index.
    for (const QStringList& l : Lancements())
        if (l.value(0) == QLatin1String("xdg-open")) cibles << l.value(1);
    return cibles;
}

void TkLanceurEnregistre::SetReussite(bool AValeur) {
    std::lock_guard v(FEtat->Verrou);
    FEtat->Reussite = AValeur;
}

struct TkGestionnaireEnregistre::TkEtat {
    mutable std::mutex Verrou;
    QStringList Fichiers;
    bool Reponse = true;
};

TkGestionnaireEnregistre::TkGestionnaireEnregistre() : FEtat(std::make_shared<TkEtat>()) {
    // Same sharing as in the launcher recorder: the state lives as long as the hook or the
    // recorder needs it.
    PoserGestionnaire([etat = FEtat](const QString& AFichier) {
        std::lock_guard v(etat->Verrou);
        etat->Fichiers << AFichier;
        return etat->Reponse;
    });
}

TkGestionnaireEnregistre::~TkGestionnaireEnregistre() { PoserGestionnaire(nullptr); }

QStringList TkGestionnaireEnregistre::Fichiers() const {
    std::lock_guard v(FEtat->Verrou);
    return FEtat->Fichiers;
}

void TkGestionnaireEnregistre::SetReponse(bool AValeur) {
    std::lock_guard v(FEtat->Verrou);
    FEtat->Reponse = AValeur;
}

TkChoisisseurEnregistre::TkChoisisseurEnregistre() {
    // Not owned by the toolkit: the recorder lives on the test's stack.
    PoserChoisisseur(std::shared_ptr<IkChoisisseur>(std::shared_ptr<IkChoisisseur>(), this));
}

TkChoisisseurEnregistre::~TkChoisisseurEnregistre() { PoserChoisisseur(nullptr); }

// File and folder requests draw from this one queue, so a test must fill it in the order of the
// calls, whatever their kind.
QString TkChoisisseurEnregistre::Chemin() { return Chemins.isEmpty() ? QString() : Chemins.takeFirst(); }

QString TkChoisisseurEnregistre::FichierAOuvrir(QWidget*, const QString& ATitre, const QString& ADossier,
                                                const QString& AFiltre) {
    Demandes << TkDemande{QStringLiteral("ouvrir"), ATitre, ADossier, AFiltre};
    return Chemin();
}

QString TkChoisisseurEnregistre::FichierAEnregistrer(QWidget*, const QString& ATitre, const QString& ACheminPropose,
                                                     const QString& AFiltre) {
    Demandes << TkDemande{QStringLiteral("enregistrer"), ATitre, ACheminPropose, AFiltre};
    return Chemin();
}

QString TkChoisisseurEnregistre::Dossier(QWidget*, const QString& ATitre, const QString& ADossier) {
    Demandes << TkDemande{QStringLiteral("dossier"), ATitre, ADossier, QString()};
    return Chemin();
}

QColor TkChoisisseurEnregistre::Couleur(QWidget*, const QString& ATitre, const QColor& AInitiale) {
    // name() writes the colour as "#rrggbb", so its transparency is not noted.
    Demandes << TkDemande{QStringLiteral("couleur"), ATitre, AInitiale.name(), QString()};
    return Couleurs.isEmpty() ? QColor() : Couleurs.takeFirst();
}
