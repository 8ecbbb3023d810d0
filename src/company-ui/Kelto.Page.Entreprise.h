#pragma once
// The company page: the company described once (identity, address, VAT and
// e-invoicing address, payment terms, legal mentions, backup folder, logo and
// invoice presentation) and its connection to an approved e-invoicing
// platform, in five tabs. The page loads the open company base on its first
// showing and whenever the open base is no longer the one it showed; a base
// that was refused is shown read-only with the reason.
//
// Its code lies in one file per concern: Kelto.Page.Entreprise.Construction
// builds and wires the page and calls on the others (Enregistrement above
// Formulaire, above Plateforme and Presentation, above Disposition), and
// Kelto.Page.Entreprise.cpp holds the ground they all stand on.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.Entreprise.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Plateforme.h"

// One row of the mentions card: the mention as read, its box and its text.
struct TkLigneMention {
    TkMention Origine;
    TkCase* Active = nullptr;
    TkChamp* Texte = nullptr;
};

class TkPageEntreprise : public TkPage {
public:
    explicit TkPageEntreprise(QWidget* AOwner = nullptr);
    ~TkPageEntreprise() override;

    void Disposer() override;
    void AppliquerLangue() override;
    void AppliquerTheme() override;
    void Activer() override;
    QString CarteAide() override;

    // Unsaved changes of the company or of the platform settings.
    bool AChangements() const { return FModifie || FPlateformeModifiee; }

    // The points to review the notice lists: those of the company's own check,
    // then what the invoices' check would refuse on every invoice (VAT number
    // in franchise, IBAN for a transfer, e-invoicing address's characters and
    // length, the legal notes PMT, PMD and AAB).
    static QStringList PointsARevoir(const TkEntreprise& AEntreprise, const QList<TkMention>& AMentions, bool ABacASable);

protected:
    QString Titre() override;
    QString Explication() override;
    QChar Glyphe() override;
    void DessinerContenu(QPainter& G, float AHaut) override;

    // ---- construction and display
    // The fields and choices go on the tab being built, FSurface, and mark the company changed.
    QWidget* SurfaceFormulaire() override;
    void SurChangementFormulaire(QWidget* AControle) override;
    TkValeur* AjouterValeur();
    void RemplirChoix();
    void Charger();
    void RemplirFormulaire();
    void LireFormulaire();
    void CreerLignesMentions(const QList<TkMention>& AMentions);
    void AppliquerLectureSeule();
    void MettreAJourAvis();
    void Signaler(const QString& AMessage, bool AErreur);
    void SurChangement();
    void SurOnglet();
    TkDefilement* DefilementCourant() const;
    void MontrerChamp(TkChamp* AChamp);
    void AfficherLogo();
    void AfficherPresentation();
    void RemplirModeles();
    void CalculerProblemes();
    // The mentions as the form shows them: ticks and texts of the rows.
    QList<TkMention> MentionsDuFormulaire() const;

    // ---- actions: saving the company, the directory fill, the logo, the
    // invoice presentation and the backup folder
    void SurEnregistrer();
    void SurAnnuaire();
    void SurChoisirLogo();
    void SurRetirerLogo();
    void SurModele();
    // The presentation card keeps the focus on its own choice: back from a
    // dialog or the sample's viewer, the active window brings back that card,
    // not the first field of the tab.
    void GarderLaCartePresentation();
    void SurChoisirCouleur();
    void SurCouleurOrigine();
    void SurVoirExemple();
    void SurImporterPresentation();
    void SurRetirerPresentation();
    void SurChoisirCopies();
    // The form's checks before a save; false with the message shown and the
    // offending field in view.
    bool VerifierFormulaire();
    // The folder of the sample invoices, private to the user, made when missing.
    static QString DossierExemples();

    // ---- the desktop's choosers, which tests answer. An empty text or an
    // invalid colour when the user cancels.
    virtual QString DemanderFichier(const QString& ATitre, const QString& AFiltre);
    virtual QString DemanderDossier(const QString& ATitre, const QString& ADossier);
    virtual QColor DemanderCouleur(const QString& ATitre, const QColor& AInitiale);

    // ---- the platform tab
    bool Editable() const;
    bool Reliee() const;
    void ChargerPlateforme();
    void RemplirPlateforme();
    TkReglagesPlateforme LireReglagesDuFormulaire() const;
    void AjouterChoixSuperPdpAfnor();
    void AfficherPlateforme();
    void SurChangementPlateforme();
    void SurPlateforme();
    bool EnregistrerPlateforme();
    void SurEnregistrerPlateforme();
    void SurRelier();
    void SurDelier();
    void SurTester();
    // Resets the stored settings to the deposit by hand now and revokes the
    // consent's token at the service in the background.
    void RetirerAccordSansAttendre(TkBase& ABase);

    std::shared_ptr<IkJeton> FJeton;
    TkBouton* FEnregistrer = nullptr;
    TkSections* FSections = nullptr;
    TkDefilement* FDefils[5] = {};
    TkSurface* FSurface = nullptr;
    TkAvis* FAvis = nullptr;
    TkChamp *FRaison = nullptr, *FNomCommercial = nullptr, *FForme = nullptr, *FCapital = nullptr, *FRcs = nullptr,
            *FSiren = nullptr, *FSiret = nullptr, *FTva = nullptr, *FAdresse1 = nullptr, *FAdresse2 = nullptr,
            *FCp = nullptr, *FVille = nullptr, *FPays = nullptr, *FTelephone = nullptr, *FCourriel = nullptr,
            *FAdresseFe = nullptr, *FIban = nullptr, *FBic = nullptr, *FDelai = nullptr, *FConditions = nullptr,
            *FCopies = nullptr;
    TkChoix *FRegime = nullptr, *FCategorie = nullptr;
    TkCase* FDebits = nullptr;
    TkBouton *FAnnuaire = nullptr, *FChoisirCopies = nullptr;
    TkValeur *FInfoFe = nullptr, *FInfoCopies = nullptr, *FSansMentions = nullptr;
    TkBouton *FChoisirLogo = nullptr, *FRetirerLogo = nullptr;
    TkValeur* FInfoLogo = nullptr;
    QString FLogoRefuse;
    TkBouton *FChoisirCouleur = nullptr, *FCouleurOrigine = nullptr, *FVoirExemple = nullptr, *FImporterPres = nullptr,
             *FRetirerPres = nullptr;
    TkValeur* FInfoPres = nullptr;
    QString FPresRefus;
    TkChoix* FModele = nullptr;
    bool FDansActualiser = false;
    TkChoix *FPlateforme = nullptr, *FEnvironnement = nullptr;
    TkChamp *FNomAfnor = nullptr, *FUrlFlux = nullptr, *FUrlAnnuaire = nullptr, *FUrlJeton = nullptr,
            *FIdentifiant = nullptr, *FSecret = nullptr;
    TkBouton *FTester = nullptr, *FEnregistrerPlateforme = nullptr, *FRelier = nullptr, *FDelier = nullptr;
    TkValeur *FInfoPlateforme = nullptr, *FResultatTest = nullptr;
    TkReglagesPlateforme FReglages;
    bool FPlateformeModifiee = false;
    QList<TkLigneMention> FMentions;
    TkEntreprise FEnt;
    // The open company's generation when the page was last loaded.
    quint64 FBaseVue = 0;
    bool FChargee = false;
    bool FModifie = false;
    bool FRemplissage = false;
    QStringList FProblemes;
    bool FEnregistree = false;
    QString FMessage;
    bool FMessageErreur = false;
    bool FConstruite = false;
};
