/*
 * Opens the desktop's file, folder and colour dialogs, or hands the question to a replacement
 * chooser when one is set. The free routines at the end go through Courant, which picks the
 * replacement if there is one and otherwise a shared desktop object. File and folder starting
 * paths are first brought back to something that exists on disk.
 */
#include "Kelto.Choisisseurs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// The nearest existing folder, written as a folder: the dialogs take a
// path whose last part is not a folder as the file name to select.
QString DossierDOuverture(const QString& ADossier) {
    if (ADossier.trimmed().isEmpty()) return QString();
    QString d = QDir::cleanPath(QDir::fromNativeSeparators(ADossier));
    // Climbs one level at a time: for "/a/b/c" where only "/a" exists, it tries "/a/b", then "/a",
    // and gives "/a/".
    while (!QFileInfo(d).isDir()) {
        const QString parent = QFileInfo(d).path();
        // A root is its own parent, so without this test an absent drive would loop for ever.
        if (parent == d) return QString();
        d = parent;
    }
    return d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/');
}

class TkChoisisseurBureau : public IkChoisisseur {
public:
    QString FichierAOuvrir(QWidget* AParent, const QString& ATitre, const QString& ADossier,
                           const QString& AFiltre) override {
        return QFileDialog::getOpenFileName(AParent, ATitre, DossierDOuverture(ADossier), AFiltre);
    }
    QString FichierAEnregistrer(QWidget* AParent, const QString& ATitre, const QString& ACheminPropose,
                                const QString& AFiltre) override {
        const QFileInfo propose(ACheminPropose);
        // An empty path or one in an existing folder passes unchanged. Otherwise the file name is
        // kept and moved to the nearest folder: "/a/gone/f.pdf" becomes "/a/f.pdf", or plain
        // "f.pdf" when no folder is found.
        const QString chemin = ACheminPropose.isEmpty() || propose.dir().exists()
                                   ? ACheminPropose
                                   : DossierDOuverture(propose.path()) + propose.fileName();
        return QFileDialog::getSaveFileName(AParent, ATitre, chemin, AFiltre);
    }
    QString Dossier(QWidget* AParent, const QString& ATitre, const QString& ADossier) override {
        return QFileDialog::getExistingDirectory(AParent, ATitre, DossierDOuverture(ADossier));
    }
    QColor Couleur(QWidget* AParent, const QString& ATitre, const QColor& AInitiale) override {
        return QColorDialog::getColor(AInitiale, AParent, ATitre);
    }
};

// The one slot that PoserChoisisseur writes and Courant reads; returned by reference so that both
// reach the same pointer.
std::shared_ptr<IkChoisisseur>& Remplacant() {
    static std::shared_ptr<IkChoisisseur> r;
    return r;
}

// The replacement is held for the whole call, even when a test puts another one meanwhile.
std::shared_ptr<IkChoisisseur> Courant() {
    if (Remplacant()) return Remplacant();
    // Built at the first call that finds no replacement, then reused.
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
