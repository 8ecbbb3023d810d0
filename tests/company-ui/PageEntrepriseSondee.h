#pragma once
// What the company page's tests share: the page with its controls in reach,
// a private data folder per test, a shown and active window hosting the page,
// and the example company.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "EntrepriseExemple.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Entreprise.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

struct TkPageSondee : TkPageEntreprise {
    using TkPageEntreprise::TkPageEntreprise;
    using TkPageEntreprise::CalculerProblemes;
    using TkPageEntreprise::Charger;
    using TkPageEntreprise::DessinerContenu;
    using TkPageEntreprise::EnregistrerPlateforme;
    using TkPageEntreprise::FAdresse1;
    using TkPageEntreprise::FAdresseFe;
    using TkPageEntreprise::FAnnuaire;
    using TkPageEntreprise::FAvis;
    using TkPageEntreprise::FCategorie;
    using TkPageEntreprise::FChoisirCopies;
    using TkPageEntreprise::FChoisirCouleur;
    using TkPageEntreprise::FChoisirLogo;
    using TkPageEntreprise::FCouleurOrigine;
    using TkPageEntreprise::FImporterPres;
    using TkPageEntreprise::FInfoPres;
    using TkPageEntreprise::FRetirerLogo;
    using TkPageEntreprise::FRetirerPres;
    using TkPageEntreprise::FSiret;
    using TkPageEntreprise::FTva;
    using TkPageEntreprise::FVoirExemple;
    using TkPageEntreprise::FCp;
    using TkPageEntreprise::DossierExemples;
    using TkPageEntreprise::FCopies;
    using TkPageEntreprise::FCourriel;
    using TkPageEntreprise::FDebits;
    using TkPageEntreprise::FDefils;
    using TkPageEntreprise::FDelai;
    using TkPageEntreprise::FDelier;
    using TkPageEntreprise::FEnregistree;
    using TkPageEntreprise::FEnregistrer;
    using TkPageEntreprise::FEnregistrerPlateforme;
    using TkPageEntreprise::FEnt;
    using TkPageEntreprise::FEnvironnement;
    using TkPageEntreprise::FIban;
    using TkPageEntreprise::FIdentifiant;
    using TkPageEntreprise::FInfoCopies;
    using TkPageEntreprise::FInfoFe;
    using TkPageEntreprise::FInfoLogo;
    using TkPageEntreprise::FInfoPlateforme;
    using TkPageEntreprise::FMentions;
    using TkPageEntreprise::FMessage;
    using TkPageEntreprise::FMessageErreur;
    using TkPageEntreprise::FModele;
    using TkPageEntreprise::FModifie;
    using TkPageEntreprise::FNomAfnor;
    using TkPageEntreprise::FPays;
    using TkPageEntreprise::FPlateforme;
    using TkPageEntreprise::FPlateformeModifiee;
    using TkPageEntreprise::FProblemes;
    using TkPageEntreprise::FRaison;
    using TkPageEntreprise::FRegime;
    using TkPageEntreprise::FRelier;
    using TkPageEntreprise::FResultatTest;
    using TkPageEntreprise::FSansMentions;
    using TkPageEntreprise::FSecret;
    using TkPageEntreprise::FSections;
    using TkPageEntreprise::FSiren;
    using TkPageEntreprise::FTester;
    using TkPageEntreprise::FUrlAnnuaire;
    using TkPageEntreprise::FUrlFlux;
    using TkPageEntreprise::FUrlJeton;
    using TkPageEntreprise::FVille;
    using TkPageEntreprise::MettreAJourAvis;
    using TkPageEntreprise::Signaler;
    // What the desktop's choosers answer, in order (an empty queue cancels),
    // and what they were asked: "fichier <title> | <filter>", "dossier
    // <title> | <start>", "couleur <title> | #rrggbb".
    QStringList Chemins;
    QList<QColor> Couleurs;
    QStringList Demandes;
    QString DemanderFichier(const QString& ATitre, const QString& AFiltre) override {
        Demandes << QStringLiteral("fichier %1 | %2").arg(ATitre, AFiltre);
        return Chemins.isEmpty() ? QString() : Chemins.takeFirst();
    }
    QString DemanderDossier(const QString& ATitre, const QString& ADossier) override {
        Demandes << QStringLiteral("dossier %1 | %2").arg(ATitre, ADossier);
        return Chemins.isEmpty() ? QString() : Chemins.takeFirst();
    }
    QColor DemanderCouleur(const QString& ATitre, const QColor& AInitiale) override {
        Demandes << QStringLiteral("couleur %1 | %2").arg(ATitre, AInitiale.name());
        return Couleurs.isEmpty() ? QColor() : Couleurs.takeFirst();
    }
    // The form filled from FEnt as the loading does, without raising a change.
    void RemplirFormulaireParLeCode() {
        FRemplissage = true;
        RemplirFormulaire();
        FRemplissage = false;
    }
};

// Each test in a data folder of its own, no company open, no dialog shown.
class TestPageEntreprise : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        FermerEntreprise();
    }
    void TearDown() override {
        LaPage.reset();
        Hote.reset();
        FermerEntreprise();
        PoserRepondeur({});
        DossierImpose = FAncien;
    }
    // The page in a shown, active window, activated as the main window does.
    TkPageSondee& Montrer() {
        Hote = std::make_unique<TkFenetreActive>(QSize(1100, 900));
        LaPage.reset(new TkPageSondee(Hote.get()));
        LaPage->setGeometry(0, 0, 1100, 900);
        LaPage->show();
        LaPage->Activer();
        return *LaPage;
    }
    // The example company, complete, as the open base.
    TkBase& Exemple() {
        TkBase& base = CreerEntreprise();
        CompleterEntrepriseExemple(base);
        return base;
    }
    // The user's typing into a field.
    // Typed after what the field holds, as after a click past its end (a field
    // nobody edits shows the start of its value, its cursor there).
    static void Taper(TkChamp* AChamp, const QString& ATexte) {
        AChamp->Saisie()->end(false);
        QTest::keyClicks(AChamp->Saisie(), ATexte);
    }
    // The user's choice of a row, through the keys of the closed box.
    static void Choisir(TkChoix* AChoix, const QString& ACode) {
        AChoix->setFocus();
        for (int n = 0; n < 10 && AChoix->Index() > 0; ++n) QTest::keyClick(AChoix, Qt::Key_Up);
        for (int n = 0; n < 10 && AChoix->Code() != ACode; ++n) QTest::keyClick(AChoix, Qt::Key_Down);
        ASSERT_EQ(AChoix->Code(), ACode);
    }

    std::unique_ptr<TkFenetreActive> Hote;
    std::unique_ptr<TkPageSondee> LaPage;

private:
    QString FAncien;
};
