#pragma once
// The update window: says which version is announced, when it was published,
// how large it is, which version the user has and what updating does; puts the
// update off, opens the page of the new version, or downloads the installer
// into the data folder's "MiseAJour", verifies it, starts it and ends with
// OK, upon which the main window closes so that the installer can replace
// the program.
#include <QDialog>
#include <QString>
#include <memory>

#include "Kelto.MiseAJour.h"

class TkBouton;

// From the main window's update entry: the window for the last check's
// announcement when it has an installer, else the new version's page (https
// only) or the maker's site in the browser.
void ProposerMiseAJour();
// The maker's site, opened when no page of a new version can be.
QString SiteEditeur();
// A newer version is known and announces an installer file.
bool MiseAJourInstallable();
// The data folder's "MiseAJour", made private to the user (0700).
QString DossierMiseAJour();
// The height of ATexte wrapped within ALargeur pixels in the UI font of ATaille pixels.
float HauteurDuTexte(const QString& ATexte, float ATaille, float ALargeur);

class TkFenetreMiseAJour : public QDialog {
public:
    static std::unique_ptr<TkFenetreMiseAJour> Creer(const TkInfoVersion& AInfo);

    const TkInfoVersion& Info() const { return FInfo; }
    QString Texte() const { return FTexte; }
    QString Etat() const { return FEtat; }
    bool EtatErreur() const { return FEtatErreur; }
    bool EnCours() const { return FEnCours; }
    int HautTexte() const { return FHautTexte; }
    TkBouton* PlusTard() const { return FPlusTard; }
    TkBouton* Nouveautes() const { return FNouveautes; }
    TkBouton* MettreAJour() const { return FMettreAJour; }

    // The state line under the body, in red when AErreur.
    void AfficherEtat(const QString& ATexte, bool AErreur);

    void done(int AResultat) override;

protected:
    void closeEvent(QCloseEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;
    void paintEvent(QPaintEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;

private:
    TkFenetreMiseAJour();
    int Px(double N) const;
    void Disposer();
    void SurMettreAJour();
    void VerifierEtLancer();
    void Rendre(const QString& AErreur);  // back to idle with an error line

    TkInfoVersion FInfo;
    double FEchelle = 1;
    TkBouton* FPlusTard = nullptr;
    TkBouton* FNouveautes = nullptr;
    TkBouton* FMettreAJour = nullptr;
    QString FTexte;
    QString FEtat;
    bool FEtatErreur = false;
    bool FEnCours = false;
    bool FFerme = false;
    int FHautTexte = 0;
};
