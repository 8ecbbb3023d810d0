#pragma once
// The small modal window shown while the one-click consent runs in the
// user's browser: what to do there, the page opened again or its address
// copied, and a close of its own as soon as the consent is no longer waiting.
// It neither starts, concludes nor cancels the consent: it watches it.
#include <QDialog>
#include <QString>

#include "Orv.FE.Autorisation.h"

class QTimer;
class TkBouton;

// The height of ATexte wrapped ALargeur pixels wide in the UI font of ATaille
// pixels, regular.
float HauteurDuTexteAccord(const QString& ATexte, float ATaille, float ALargeur);

class TkFenetreAccord : public QDialog {
public:
    explicit TkFenetreAccord(TkAttenteAccord& AAttente);
    ~TkFenetreAccord() override;

    TkBouton* BoutonAnnuler() const { return FAnnuler; }
    TkBouton* BoutonCopier() const { return FCopier; }
    TkBouton* BoutonRouvrir() const { return FRouvrir; }
    QTimer* Minuterie() const { return FMinuterie; }
    QString Info() const { return FInfo; }
    float EchelleFenetre() const { return FEchelle; }

protected:
    void keyPressEvent(QKeyEvent* AEvenement) override;
    void paintEvent(QPaintEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;

private:
    int Px(float V) const;
    void PlacerBoutons();
    void SurMinuterie();
    void SurCopier();
    void SurRouvrir();

    TkAttenteAccord& FAttente;
    float FEchelle = 1;
    TkBouton* FAnnuler = nullptr;
    TkBouton* FCopier = nullptr;
    TkBouton* FRouvrir = nullptr;
    QTimer* FMinuterie = nullptr;
    QString FTitre;
    QString FTexte;
    QString FAide;
    QString FInfo;
    int FHautTitre = 0;
    int FHautTexte = 0;
    int FHautAide = 0;
};

// Shows the window for the running consent until the consent leaves the
// waiting state (true) or the user cancels (false: Esc, "Annuler" or the
// close box). The caller reads the outcome and cancels the consent itself.
bool AttendreAccord(TkAttenteAccord& AAttente);
