#pragma once
// Recorders of what the program hands to the desktop: the programs it starts
// (xdg-open...), the files it asks the file manager to show, and the file,
// folder and colour choosers. Each one replaces the real way while it lives
// and gives it back when it goes.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.Choisisseurs.h"

class TkLanceurEnregistre {
public:
    TkLanceurEnregistre();
    ~TkLanceurEnregistre();
    TkLanceurEnregistre(const TkLanceurEnregistre&) = delete;
    TkLanceurEnregistre& operator=(const TkLanceurEnregistre&) = delete;

    // Each start: the program, then its arguments.
    QList<QStringList> Lancements() const;
    // The targets handed to xdg-open, in order.
    QStringList Ouverts() const;
    // What the starts answer (started or not).
    void SetReussite(bool AValeur);

private:
    struct TkEtat;
    std::shared_ptr<TkEtat> FEtat;
};

class TkGestionnaireEnregistre {
public:
    TkGestionnaireEnregistre();
    ~TkGestionnaireEnregistre();
    TkGestionnaireEnregistre(const TkGestionnaireEnregistre&) = delete;
    TkGestionnaireEnregistre& operator=(const TkGestionnaireEnregistre&) = delete;

    // The files shown selected, absolute.
    QStringList Fichiers() const;
    // False: no file manager answered (the caller then opens the folder).
    void SetReponse(bool AValeur);

private:
    struct TkEtat;
    std::shared_ptr<TkEtat> FEtat;
};

// Answers the choosers from queues (an empty queue answers "cancelled") and
// notes each request.
class TkChoisisseurEnregistre : public IkChoisisseur {
public:
    struct TkDemande {
        QString Sorte;  // "ouvrir", "enregistrer", "dossier", "couleur"
        QString Titre;
        QString Depart;  // folder, proposed path, or the initial colour's name
        QString Filtre;
    };

    TkChoisisseurEnregistre();
    ~TkChoisisseurEnregistre() override;

    QStringList Chemins;   // answers of the file and folder choosers, in order
    QList<QColor> Couleurs;
    QList<TkDemande> Demandes;

    QString FichierAOuvrir(QWidget* AParent, const QString& ATitre, const QString& ADossier, const QString& AFiltre) override;
    QString FichierAEnregistrer(QWidget* AParent, const QString& ATitre, const QString& ACheminPropose,
                                const QString& AFiltre) override;
    QString Dossier(QWidget* AParent, const QString& ATitre, const QString& ADossier) override;
    QColor Couleur(QWidget* AParent, const QString& ATitre, const QColor& AInitiale) override;

private:
    QString Chemin();
};
