// The seeded company and the desktop recorders that the pages' tests rest on.
#include "DonneesExemple.h"

#include <gtest/gtest.h>

#include <QDir>

#include "EnregistreursTests.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Hote.Systeme.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"

TEST(DonneesExemple, UneEntrepriseDontChaquePageADeQuoiMontrer) {
    // DossierImpose is global, so its value is kept and put back at the end. It must point to a
    // new folder before the company is created, or the seeding would use the folder set earlier.
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier();
    const TkDonneesExemple d = SemerEntrepriseExemple();
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(BaseOuverte(), nullptr);
    TkBase& base = *BaseOuverte();

    const QList<TkFactureResume> factures = ListerFactures(base);
    ASSERT_EQ(factures.size(), 4);
    // An unknown id gives a default summary, so a missing invoice fails the expectations below
    // instead of crashing the test.
    const auto resume = [&factures](qint64 AId) {
        for (const TkFactureResume& f : factures)
            if (f.Id == AId) return f;
        return TkFactureResume();
    };
    EXPECT_EQ(resume(d.Brouillon).Etat, QStringLiteral("BROUILLON"));
    EXPECT_EQ(resume(d.Validee).Etat, QStringLiteral("VALIDEE"));
    EXPECT_EQ(resume(d.Validee).Circuit, QStringLiteral("EREPORTING_PARTICULIER"));
    EXPECT_EQ(resume(d.Validee).IdFlux, 0);
    EXPECT_EQ(resume(d.Emise).StatutFichier, 205);
    EXPECT_EQ(resume(d.Emise).Circuit, QStringLiteral("FACTURE_ELECTRONIQUE"));
    EXPECT_EQ(resume(d.Refusee).StatutFichier, 210);
    // Both statuses are kept as history, while the summary above shows just the later one, 205.
    EXPECT_EQ(ListerStatuts(base, d.FluxEmis).size(), 2);
    EXPECT_EQ(ListerClients(base, QString()).size(), 3);
    EXPECT_TRUE(base.Verifier().Bonne());
    // The company is closed while its folder is still the imposed one, before the old value
    // returns.
    FermerEntreprise();
    DossierImpose = ancien;
}

TEST(Enregistreurs, LeGestionnaireEtLeLanceurNotentCeQuIlsRecoivent) {
    const QString dossier = NouveauDossier();
    const QString fichier = dossier + QStringLiteral("/facture.xml");
    EcrireOctets(fichier, "<x/>");
    // Run as root (CI), the program would open nothing as root.
    PoserProcessusRoot(false);
    TkLanceurEnregistre lanceur;
    {
        // The inner block ends this recorder's life early, while the launcher recorder goes on to
        // the last check.
        TkGestionnaireEnregistre gestionnaire;
        MontrerDansExplorateur(fichier);
        EXPECT_EQ(gestionnaire.Fichiers(), QStringList{fichier});
        // The file manager answered true, so no program was started.
        EXPECT_TRUE(lanceur.Lancements().isEmpty());
        // No file manager: the folder opens instead.
        gestionnaire.SetReponse(false);
        MontrerDansExplorateur(fichier);
        EXPECT_EQ(lanceur.Ouverts(), QStringList{dossier});
    }
    OuvrirExterne(QStringLiteral("-rf"));
    // Index 0 is the folder opened above, so this target is at index 1. The "./" prefix keeps
    // xdg-open from reading a name that begins with "-" as an option.
    EXPECT_EQ(lanceur.Ouverts().value(1), QStringLiteral("./-rf"));
    // Undoes the false set at the start, since this setting outlives the test.
    PoserProcessusRoot(std::nullopt);
}

TEST(Enregistreurs, LeChoisisseurRepondDeSesFilesEtNoteLesDemandes) {
    TkChoisisseurEnregistre choisisseur;
    choisisseur.Chemins << QStringLiteral("/tmp/a.pdf");
    choisisseur.Couleurs << QColor(0x12, 0x34, 0x56);
    EXPECT_EQ(ChoisirFichierAOuvrir(nullptr, QStringLiteral("Ouvrir"), QStringLiteral("/tmp"), QStringLiteral("PDF (*.pdf)")),
              QStringLiteral("/tmp/a.pdf"));
    // The single path was used up by the call before, so the empty queue answers like a cancelled
    // chooser. The colour queue is separate and still holds its answer.
    EXPECT_TRUE(ChoisirDossier(nullptr, QStringLiteral("Dossier"), QStringLiteral("/")).isEmpty());
    EXPECT_EQ(ChoisirCouleur(nullptr, QStringLiteral("Couleur"), Qt::red), QColor(0x12, 0x34, 0x56));
    ASSERT_EQ(choisisseur.Demandes.size(), 3);
    EXPECT_EQ(choisisseur.Demandes[0].Filtre, QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(choisisseur.Demandes[1].Sorte, QStringLiteral("dossier"));
    // A colour request notes its starting colour as text, and Qt::red is written "#ff0000".
    EXPECT_EQ(choisisseur.Demandes[2].Depart, QStringLiteral("#ff0000"));
}
