#pragma once
// The company directory window: a modal dialog in which the user looks a
// company up in the State's public directory by name, postcode or number, sees
// the establishments found (closed ones hidden unless asked), and takes one
// back to the form that opened it. Nothing leaves the workstation until a
// search runs; the search runs off the main thread, and the window never
// writes anywhere.
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

#include "Kelto.Formulaire.h"
#include "Orv.Data.Annuaire.h"

class TkFenetreAnnuaire : public QDialog {
public:
    // The window, pre-filled; a postcode that is neither 5 characters, nor 2,
    // nor 3 beginning with "97" is dropped. A number of 9 or 14 digits is
    // searched as soon as the window is shown.
    static std::unique_ptr<TkFenetreAnnuaire> Creer(const QString& ANom, const QString& ACodePostal, const QString& ANumero);
    ~TkFenetreAnnuaire() override;

    // Starts a search from the criteria typed (the button, Enter outside the
    // grid, the opening search); refused criteria go to the message line.
    void Chercher();
    // Takes the current row and closes the window with OK.
    void Reprendre();

    const TkEtablissementAnnuaire& Choix() const { return FChoix; }
    QString Message() const { return FMessage; }
    bool MessageErreur() const { return FMessageErreur; }
    bool EnCours() const { return FEnCours; }
    // Every establishment of the last search, open and closed, as received.
    const QList<TkEtablissementAnnuaire>& Toutes() const { return FToutes; }
    // The end of a search, on the main thread: the establishments found and
    // the name that found them, or the error text and whether the directory
    // itself raised it.
    void FinRecherche(const QList<TkEtablissementAnnuaire>& AResultats, const QString& AEssai, const QString& AErreur,
                      bool AErreurAnnuaire);

    // "123456789 01234" style: 3-3-3-5 for exactly 14 characters, else as is.
    static QString SiretLisible(const QString& ASiret);
    // 5 or 2 characters, or 3 beginning with "97", once trimmed.
    static bool CodePostalValide(const QString& ATexte);

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

private:
    TkFenetreAnnuaire();
    int Px(double V) const;
    int HautChamps() const;
    int HautMessage() const;
    void Disposer();
    void Signaler(const QString& AMessage, bool AErreur);
    void Focaliser(QWidget* AControle);
    void AfficherListe(bool APremiere);
    void AfficherResume();
    void MettreAJourBoutons();
    void SurFermes();
    // True when the key was the window's own (Enter or Esc).
    bool Touche(int ATouche);

    float FEchelle = 1;
    TkChamp* FNom = nullptr;
    TkChamp* FCp = nullptr;
    TkChamp* FNumero = nullptr;
    TkBouton* FRechercher = nullptr;
    TkBouton* FAnnuler = nullptr;
    TkBouton* FReprendre = nullptr;
    TkCase* FFermes = nullptr;
    TkListe* FListe = nullptr;
    TkActivite* FActivite = nullptr;
    int FHautIntro = 0;
    QString FMessage;
    bool FMessageErreur = false;
    QList<TkEtablissementAnnuaire> FToutes;
    QString FNomCherche;
    QString FEssai;
    QString FNumeroCherche;
    bool FEnCours = false;
    std::shared_ptr<IkJeton> FJeton;
    bool FChercherOuverture = false;
    TkEtablissementAnnuaire FChoix;
};

// Shows the directory window modally, pre-filled with a name, a postcode and a
// number. True, with the chosen establishment in AEtab, when the user took a
// row; false otherwise, AEtab then emptied. The caller decides what to copy.
bool ChoisirEtablissement(const QString& ANom, const QString& ACodePostal, const QString& ANumero,
                          TkEtablissementAnnuaire& AEtab);
