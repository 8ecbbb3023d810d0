#include "Kelto.Choisisseurs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {
class TkChoisisseurBureau : public IkChoisisseur {
public:
    QString FichierAOuvrir(QWidget* AParent, const QString& ATitre, const QString& ADossier,
                           const QString& AFiltre) override {
        return QFileDialog::getOpenFileName(AParent, ATitre, ADossier, AFiltre);
    }
    QString FichierAEnregistrer(QWidget* AParent, const QString& ATitre, const QString& ACheminPropose,
                                const QString& AFiltre) override {
        return QFileDialog::getSaveFileName(AParent, ATitre, ACheminPropose, AFiltre);
    }
    QString Dossier(QWidget* AParent, const QString& ATitre, const QString& ADossier) override {
        return QFileDialog::getExistingDirectory(AParent, ATitre, ADossier);
    }
    QColor Couleur(QWidget* AParent, const QString& ATitre, const QColor& AInitiale) override {
        return QColorDialog::getColor(AInitiale, AParent, ATitre);
    }
};

std::shared_ptr<IkChoisisseur>& Remplacant() {
    static std::shared_ptr<IkChoisisseur> r;
    return r;
}

// The replacement is held for the whole call, even when a test puts another one meanwhile.
std::shared_ptr<IkChoisisseur> Courant() {
    if (Remplacant()) return Remplacant();
    static const std::shared_ptr<IkChoisisseur> bureau = std::make_shared<TkChoisisseurBureau>();
    return bureau;
}
}  // namespace

QString ChoisirFichierAOuvrir(QWidget* AParent, const QString& ATitre, const QString& ADossier, const QString& AFiltre) {
    return Courant()->FichierAOuvrir(AParent, ATitre, ADossier, AFiltre);
}

QString ChoisirFichierAEnregistrer(QWidget* AParent, const QString& ATitre, const QString& ACheminPropose,
                                   const QString& AFiltre) {
    return Courant()->FichierAEnregistrer(AParent, ATitre, ACheminPropose, AFiltre);
}

QString ChoisirDossier(QWidget* AParent, const QString& ATitre, const QString& ADossier) {
    return Courant()->Dossier(AParent, ATitre, ADossier);
}

QColor ChoisirCouleur(QWidget* AParent, const QString& ATitre, const QColor& AInitiale) {
    return Courant()->Couleur(AParent, ATitre, AInitiale);
}

void PoserChoisisseur(std::shared_ptr<IkChoisisseur> AChoisisseur) { Remplacant() = std::move(AChoisisseur); }
