#pragma once
// The clients page: on the left the search, "Nouveau client" and the list of
// the open company's clients; on the right "Enregistrer", "Supprimer", the
// message line and the scrolled form of the client shown (identity, postal
// address, the route its invoices take, its e-invoicing addresses). The page
// fills a client from the company directory, adds, defaults and deletes its
// e-invoicing addresses, and reads them in the national e-invoicing directory
// through the company's platform, in the background.
#include <QString>
#include <QStringList>
#include <memory>

#include "Kelto.Clients.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Page.Base.h"
#include "Orv.Data.Annuaire.h"

// The short name and the explaining sentence of a client's route (the codes
// of CircuitDuClient, compared exactly); "—" and an empty text for any other.
QString LibelleCircuit(const QString& ACircuit);
QString ExplicationCircuit(const QString& ACircuit);

class TkPageClients : public TkPage {
public:
    explicit TkPageClients(QWidget* AOwner = nullptr);
    ~TkPageClients() override;

    void Disposer() override;
    void AppliquerLangue() override;
    void AppliquerTheme() override;
    // Called each time the page is shown: a company opened since the last
    // time makes the page forget its client.
    void Activer() override;

    // Unsaved changes in the form.
    bool AChangements() const { return FModifie; }
    const TkClient& Client() const { return FClient; }
    QString Message() const { return FMessage; }
    bool MessageErreur() const { return FMessageErreur; }
    const QStringList& Problemes() const { return FProblemes; }
    bool AnnuaireFeEnCours() const { return FAnnuaireFeEnCours; }

    // The actions of the buttons.
    void Nouveau();
    bool Enregistrer();
    void Supprimer();
    void RemplirParAnnuaire();
    void RemplirDepuisEtablissement(const TkEtablissementAnnuaire& AEtab);
    void AjouterAdresse();
    void DefinirParDefaut();
    void SupprimerAdresse();
    // "Récupérer dans l'annuaire" (AVerifier false) and "Vérifier": the
    // client's addresses read in the national directory in the background.
    void SurAnnuaireFe(bool AVerifier);

protected:
    QString Titre() override;
    QString Explication() override;
    QChar Glyphe() override;
    void DessinerContenu(QPainter& G, float AHaut) override;

    // The form's fields sit on its scrolled surface and mark the client changed.
    QWidget* SurfaceFormulaire() override;
    void SurChangementFormulaire(QWidget* AControle) override;

private:
    void PoserTextes();
    void DefinirColonnes();
    void Charger();
    void RemplirListe();
    void Montrer(const TkClient& AClient);
    void RemplirFormulaire();
    void LireFormulaire();
    void AfficherCircuit();
    void AfficherAdresses();
    void MettreAJourAvis();
    void Signaler(const QString& AMessage, bool AErreur);
    bool DemanderEnregistrement();
    void SurChangement(QWidget* ASender);
    void SurGenre();
    void SurTypeAdresse();
    void SurRecherche();
    void SurChoixListe();
    void DecrireEntreprise();
    // The kind chosen: ENTREPRISE or PUBLIC.
    bool Identifiable() const;
    // Identifiable, a base open and the client saved.
    bool AdressesPossibles() const;

    std::shared_ptr<IkJeton> FJeton;
    TkChamp* FRecherche = nullptr;
    TkBouton* FNouveau = nullptr;
    TkListe* FListe = nullptr;
    TkBouton* FEnregistrer = nullptr;
    TkBouton* FSupprimer = nullptr;
    TkDefilement* FDefil = nullptr;
    TkAvis* FAvis = nullptr;
    TkAvis* FSansBase = nullptr;
    TkBouton* FDecrire = nullptr;
    TkChoix* FGenre = nullptr;
    TkChamp *FNom = nullptr, *FSiren = nullptr, *FSiret = nullptr, *FTva = nullptr, *FAutreId = nullptr,
            *FCourriel = nullptr, *FAdresse1 = nullptr, *FAdresse2 = nullptr, *FCp = nullptr, *FVille = nullptr,
            *FPays = nullptr;
    TkBouton* FAnnuaire = nullptr;
    TkValeur* FVoie = nullptr;
    TkListe* FAdresses = nullptr;
    TkChoix* FTypeAdresse = nullptr;
    TkChamp* FValeurAdresse = nullptr;
    TkChamp* FLibelleAdresse = nullptr;
    TkBouton *FAjouterAdresse = nullptr, *FParDefaut = nullptr, *FSupprimerAdresse = nullptr, *FRecuperer = nullptr,
             *FVerifier = nullptr;
    bool FAnnuaireFeEnCours = false;
    TkValeur* FInfoAdresses = nullptr;
    TkClient FClient;
    QList<TkClient> FClients;
    bool FModifie = false;
    bool FRemplissage = false;
    QStringList FProblemes;
    QString FMessage;
    bool FMessageErreur = false;
    // The company base the page last showed, known by its file.
    quint64 FBaseVue = 0;
};
