#pragma once
// The e-reporting page: for one declaration period at a time, the daily
// aggregates of the sales to private persons, the period's sales and payments
// with their state, a notice that sums up what is due and by when, and, when
// the platform takes e-reporting, what the platform received and what it has
// passed on to the administration. Its actions: the platform read (off the
// main thread, only the latest read applies), the navigation between periods,
// the note that a period was declared by hand, the sending of a period, and
// the correction of a payment's day that no period holds.
#include <QList>
#include <QString>
#include <memory>

#include "Kelto.EReporting.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Plateforme.h"

// Cell texts of the page's lists.
QString TexteTvaER(const QString& ACategorie, double ATaux);
QString TexteVoieER(bool ADeclaree, const QString& AVoie);
QString TexteNatureApercuER(const TkLigneApercuER& ALigne);
QString TexteEtatDeclaration(const TkDeclaration& ADeclaration);
QString TexteNombreEnvois(int AVentes, int APaiements);
// For the log: " vente <number>=<platform id>;" for each sale that left, then
// " paiement <payment id>=<platform id>;" for each payment that left.
QString TexteElementsPartis(const TkEnvoiER& AEnvoi);

class TkPageEReporting : public TkPage {
public:
    explicit TkPageEReporting(QWidget* AOwner = nullptr);
    ~TkPageEReporting() override;

    void Disposer() override;
    void AppliquerLangue() override;
    void Activer() override;
    QString CarteAide() override { return QStringLiteral("e-reporting-ventes"); }

    // Rebuilds the three local lists and the notice from the open base.
    void Rafraichir();
    void ActiverBoutons();
    // Fills the two platform lists from the last read.
    void RemplirPlateforme();
    // Starts a platform read of the shown period (when the platform takes e-reporting).
    void LireChezPlateforme();
    void SurPrecedente();
    void SurSuivante();
    void SurDeclarer();
    void SurEnvoyer();
    // Asks the right day of a payment whose stored day no period holds (which
    // one, when several) and notes it again at that day.
    void SurCorrigerDate();

    // What the page shows, for its owner and its tests.
    const TkPeriodeER& Periode() const { return FPeriode; }
    QString Message() const { return FMessage; }
    bool MessageErreur() const { return FMessageErreur; }
    int AFaire() const { return FAFaire; }
    bool EnvoiEnCours() const { return FEnvoiEnCours; }
    bool LectureEnCours() const { return FLectureEnCours; }
    int Demande() const { return FDemande; }
    TkBouton* Precedente() const { return FPrecedente; }
    TkBouton* Suivante() const { return FSuivante; }
    TkBouton* Declarer() const { return FDeclarer; }
    TkBouton* Envoyer() const { return FEnvoyer; }
    TkBouton* CorrigerDate() const { return FCorrigerDate; }
    TkDefilement* Defil() const { return FDefil; }
    TkAvis* Avis() const { return FAvis; }
    TkAvis* SansBase() const { return FSansBase; }
    TkListe* Agregat() const { return FAgregat; }
    TkListe* Ventes() const { return FVentes; }
    TkListe* Paiements() const { return FPaiements; }
    TkListe* Apercu() const { return FApercu; }
    TkListe* Transmises() const { return FTransmises; }

protected:
    QString Titre() override;
    QString Explication() override;
    QChar Glyphe() override { return QChar(0xE787); }
    void DessinerContenu(QPainter& G, float AHaut) override;
    // The line under the period: the last message, else the period's deadlines.
    QString LigneSousLaPeriode() const;
    bool LigneSurDeuxRangs() const;

private:
    TkListe* AjouterListe();

    TkPeriodeER FPeriode;
    QString FRegime;
    TkReglagesPlateforme FReglages;
    TkBouton* FPrecedente = nullptr;
    TkBouton* FSuivante = nullptr;
    TkBouton* FDeclarer = nullptr;
    TkBouton* FEnvoyer = nullptr;
    TkBouton* FCorrigerDate = nullptr;  // under the notice, while a payment's day needs it
    TkDefilement* FDefil = nullptr;
    TkAvis* FAvis = nullptr;
    TkListe* FAgregat = nullptr;
    TkListe* FVentes = nullptr;
    TkListe* FPaiements = nullptr;
    TkListe* FApercu = nullptr;
    TkListe* FTransmises = nullptr;
    TkAvis* FSansBase = nullptr;
    QList<TkVenteER> FVentesLues;
    QList<TkPaiementER> FPaiementsLus;
    QList<TkPaiementHorsPeriodeER> FHorsPeriode;
    QList<TkLigneApercuER> FLignesApercu;
    QList<TkDeclaration> FDeclarations;
    QString FMessage;
    bool FMessageErreur = false;
    std::shared_ptr<IkJeton> FJeton;
    bool FEnvoiEnCours = false;
    bool FLectureEnCours = false;
    QString FLectureErreur;
    int FDemande = 0;
    int FAFaire = 0;
};
