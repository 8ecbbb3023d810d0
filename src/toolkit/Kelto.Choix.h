#pragma once
// The painted drop-down choice: a closed box showing the selected row (with
// an optional badge and a chevron) that opens a painted menu of its rows.
// Rows carry a code (what the program stores), a text (what the user reads),
// a badge label and a bold flag; title rows group the others and are never
// chosen by the user.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "Kelto.Controles.h"

class TkChoix : public QWidget {
public:
    explicit TkChoix(QWidget* AOwner = nullptr);
    ~TkChoix() override;

    // Removes every row and selects nothing.
    void Vider();
    // A selectable row. AEtiquette is empty or a badge: one letter naming its
    // colours ("v" success, any other warning), a bar and the badge's text.
    void Ajouter(const QString& ACode, const QString& ATexte, const QString& AEtiquette = QString(), bool AGras = false);
    // A title row; it does not repaint by itself.
    void AjouterTitre(const QString& ATexte);
    int Nombre() const { return static_cast<int>(FCodes.size()); }
    // The forced text when there is one, else the selected row's text.
    QString Texte() const;

    int Index() const { return FIndex; }
    // Outside -1 .. Nombre - 1 selects nothing; a title row may be selected
    // this way. Fires nothing.
    void SetIndex(int AValeur);
    QString Code() const;
    // Selects the first row, titles excepted, whose code equals the value, the
    // letters a to z compared without regard to case; else nothing. Fires nothing.
    void SetCode(const QString& AValeur);
    QString TexteForce() const { return FTexteForce; }
    void SetTexteForce(const QString& AValeur);
    bool LectureSeule() const { return FLectureSeule; }
    void SetLectureSeule(bool AValeur);
    // Plain fields read when painting.
    QString Indice() const { return FIndice; }
    void SetIndice(const QString& AValeur) { FIndice = AValeur; }
    bool SurCarte() const { return FSurCarte; }
    void SetSurCarte(bool AValeur) { FSurCarte = AValeur; }
    bool Survol() const { return FSurvol; }
    // A choice to check (read from a document and not confirmed): its frame is in the warning colour.
    bool Alerte() const { return FAlerte; }
    void SetAlerte(bool AValeur) {
        if (AValeur == FAlerte) return;
        FAlerte = AValeur;
        update();
    }

    // Opens the drop-down under the box; nothing when read-only, disabled or empty.
    void Ouvrir();
    // The drop-down, built at each opening; none before the first.
    TkMenu* Menu() const { return FMenu; }
    // The border's colour in the present state.
    QColor CouleurCadre() const;

    // Fired only by a choice of the user, once the row is selected and painted.
    TkNotification OnChange;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void enterEvent(QEnterEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;
    void focusInEvent(QFocusEvent* AEvenement) override;
    void focusOutEvent(QFocusEvent* AEvenement) override;
    void changeEvent(QEvent* AEvenement) override;

private:
    bool Inerte() const;
    void Choisir(int AIndex);

    QStringList FCodes, FTextes, FEtiquettes;
    QList<bool> FGras, FTitres;
    int FIndex = -1;
    QString FIndice;
    QString FTexteForce;
    bool FSurCarte = false;
    bool FLectureSeule = false;
    bool FSurvol = false;
    bool FAlerte = false;
    TkMenu* FMenu = nullptr;
};
