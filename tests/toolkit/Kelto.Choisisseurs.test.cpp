// The desktop's choosers as Qt draws them where the desktop has none: the
// folder they open in, and Qt's own words in the interface language.
#include "Kelto.Choisisseurs.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "SaisieTests.h"

namespace {

// Holds copies of what the dialog displayed, since its widgets cannot be read once it has closed.
// A text stays empty when the widget it comes from is not found.
struct TkVu {
    QString Dossier, Nom, LookIn, Bouton;
};

// What the open dialog showed when asked to start in ADossier.
TkVu Ouvrir(const QString& ADossier, bool ADossierSeul = false) {
    TkVu vu;
    // The first lambda reads the dialog while it is open; the second makes the call that opens it.
    // Nothing is chosen, so both choosers must return an empty path.
    const bool montre = AvecFenetreModale<QFileDialog>(
        [&vu](QFileDialog& d) {
            vu.Dossier = d.directory().absolutePath();
            // These object names belong to the widgets of Qt's own QFileDialog, so they are found
            // when Qt draws the dialog itself, not when the desktop does.
            if (auto* nom = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) vu.Nom = nom->text();
            if (auto* voir = d.findChild<QLabel*>(QStringLiteral("lookInLabel"))) vu.LookIn = voir->text();
            if (auto* boutons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                if (QPushButton* annuler = boutons->button(QDialogButtonBox::Cancel)) vu.Bouton = annuler->text();
        },
        [&] {
            if (ADossierSeul)
                EXPECT_TRUE(ChoisirDossier(nullptr, QStringLiteral("Le dossier"), ADossier).isEmpty());
            else
                EXPECT_TRUE(ChoisirFichierAOuvrir(nullptr, QStringLiteral("Le document"), ADossier,
                                                  QStringLiteral("Documents (*.pdf)"))
                                .isEmpty());
        });
    EXPECT_TRUE(montre);
    return vu;
}

}  // namespace

TEST(Choisisseurs, LeDossierRetenuEstOuvertJamaisPrisPourUnNomDeFichier) {
    // Made absolute so that it compares as text with the absolutePath() read from the dialog.
    const QString racine = QDir(NouveauDossier(QStringLiteral("choix"))).absolutePath();
    QDir().mkpath(racine + QStringLiteral("/Factures"));
    const struct {
        const char* Cas;
        QString Depart, Ouvert;
        bool DossierSeul;
    } cas[] = {
        {"dossier", racine + QStringLiteral("/Factures"), racine + QStringLiteral("/Factures"), false},
        {"séparateur final", racine + QStringLiteral("/Factures/"), racine + QStringLiteral("/Factures"), false},
        // A Documents folder the desktop names but that was never made.
        {"dossier absent", racine + QStringLiteral("/Documents"), racine, false},
        {"dossiers absents", racine + QStringLiteral("/Documents/Orv Ledra/Copies"), racine, false},
        {"choix d'un dossier absent", racine + QStringLiteral("/Documents"), racine, true},
    };
    // A missing path must open its nearest existing parent: for "/Documents/Orv Ledra/Copies" none
    // of the three levels exists, so the dialog climbs to racine. The name field must stay empty,
    // or the missing part would pass for a file name.
    for (const auto& c : cas) {
        const TkVu vu = Ouvrir(c.Depart, c.DossierSeul);
        EXPECT_EQ(vu.Dossier, c.Ouvert) << c.Cas;
        EXPECT_TRUE(vu.Nom.isEmpty()) << c.Cas << " : " << vu.Nom.toStdString();
    }
}

TEST(Choisisseurs, LesMotsDeQtSuiventLaLangueDeLInterface) {
    const QString dossier = NouveauDossier(QStringLiteral("lang"));
    // A language Qt has no translation for.
    EcrireOctets(dossier + QStringLiteral("/zz.json"), "{\"_langue\": \"Zz\"}");
    TkLangue::PoserDossier(dossier);
    const struct {
        const char* Langue;
        const char* LookIn;
        const char* Annuler;
    } cas[] = {{"fr", "Voir dans :", "Annuler"}, {"zz", "Look in:", "Cancel"}, {"fr", "Voir dans :", "Annuler"}};
    // The language is loaded before the dialog is built. Coming back to "fr" after "zz" checks
    // that Qt's words can be dropped and then restored, and leaves French loaded for later tests.
    for (const auto& c : cas) {
        TkLangue::Charger(QString::fromLatin1(c.Langue));
        const TkVu vu = Ouvrir(QDir::tempPath());
        EXPECT_EQ(vu.LookIn, QString::fromUtf8(c.LookIn)) << c.Langue;
        EXPECT_EQ(vu.Bouton, QString::fromUtf8(c.Annuler)) << c.Langue;
    }
    // The folder is set on the class, not on an object, so it would otherwise stay on this test's
    // folder.
    TkLangue::PoserDossier(QString());
}
