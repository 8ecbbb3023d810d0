#pragma once
// The desktop's choosers of a file to open, a file to save, a folder and a
// colour, behind one small interface so that tests answer them without a
// window. Every window asks through the routines below.
#include <QColor>
#include <QString>
#include <memory>

class QWidget;

class IkChoisisseur {
public:
    virtual ~IkChoisisseur() = default;
    // An empty text (or an invalid colour) when the user cancels.
    virtual QString FichierAOuvrir(QWidget* AParent, const QString& ATitre, const QString& ADossier,
                                   const QString& AFiltre) = 0;
    virtual QString FichierAEnregistrer(QWidget* AParent, const QString& ATitre, const QString& ACheminPropose,
                                        const QString& AFiltre) = 0;
    virtual QString Dossier(QWidget* AParent, const QString& ATitre, const QString& ADossier) = 0;
    virtual QColor Couleur(QWidget* AParent, const QString& ATitre, const QColor& AInitiale) = 0;
};

// AFiltre is in the desktop dialogs' form: "Factures (*.pdf *.xml)", several
// joined by ";;".
QString ChoisirFichierAOuvrir(QWidget* AParent, const QString& ATitre, const QString& ADossier, const QString& AFiltre);
QString ChoisirFichierAEnregistrer(QWidget* AParent, const QString& ATitre, const QString& ACheminPropose,
                                   const QString& AFiltre);
QString ChoisirDossier(QWidget* AParent, const QString& ATitre, const QString& ADossier);
QColor ChoisirCouleur(QWidget* AParent, const QString& ATitre, const QColor& AInitiale);

// Replaces the desktop's dialogs; nullptr gives them back.
void PoserChoisisseur(std::shared_ptr<IkChoisisseur> AChoisisseur);
