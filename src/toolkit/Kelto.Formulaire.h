#pragma once
// The building blocks of the forms: the liveness token that background
// completions check, the helpers that measure and wrap texts and read and
// write amounts and dates as the user types them, the painted surface on
// which a form's controls sit (cards and captions), and its vertical scroll
// host.
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"
#include "Kelto.Controles.h"

class QPainter;

// ---- Liveness token --------------------------------------------------------

// Held by a page or window that starts background work, switched off in its
// destructor; each completion captures the token and does nothing once it is
// off. The token never comes back to life. Read and switched off on the main
// thread only; the shared count lets worker threads hold and release it.
class IkJeton {
public:
    virtual ~IkJeton() = default;
    virtual bool Vivant() const = 0;
    virtual void Eteindre() = 0;
};

class TkJeton : public IkJeton {
public:
    bool Vivant() const override;
    void Eteindre() override;

private:
    bool FVivant = true;
};

std::shared_ptr<IkJeton> NouveauJeton();

// ---- Columns and rows of a list --------------------------------------------

struct TkColonne {
    QString Titre;
    int Largeur = 0;     // unscaled pixels; 0 or less: shares the remaining width
    int Alignement = 0;  // 0 left, 1 centre, 2 right
    int Masquage = 0;    // hiding priority; 0 or less: never hidden
};

struct TkRangee {
    qint64 Id = 0;
    QStringList Cellules;
    QList<QColor> Couleurs;  // per cell; no colour keeps the row's
    bool Discrete = false;
};

// ---- Helpers ----------------------------------------------------------------

// The control's DPI divided by 96.
float EchelleDuControle(const QWidget* AControle);
TkColonne NouvelleColonne(const QString& ATitre, int ALargeur, int AAlignement, int AMasquage);
TkRangee NouvelleRangee(qint64 AId, const QStringList& ACellules);
// The height the text takes wrapped within ALargeur pixels in the UI font of
// ATaille pixels (style 0 regular, 1 bold); 0 for an empty text or a width of
// 1 or less.
float HauteurTexte(const QString& ATexte, float ATaille, int AStyle, float ALargeur);
// The text wrapped inside R, top-left, opaque colour; nothing for an empty text.
void DessinerTexteAvecRetour(QPainter& G, const QString& ATexte, float ATaille, int AStyle, const QColor& ACouleur,
                             const QRectF& R);
// An amount typed by the user: comma or point as decimal separator, spaces
// (ordinary, non-breaking, narrow non-breaking) and the euro sign ignored.
// False, with 0, when nothing is left or the rest is not a finite number.
bool LireMontantSaisi(const QString& ATexte, double& AValeur);
// X with the user's separators: "0.####" for ADecimales 0 or less, else that
// many decimals at least and two more at most, no grouping.
QString FormaterNombre(double X, int ADecimales);
// The amount exactly, grouped, with non-breaking spaces between the groups and
// " €" appended.
QString FormaterMontant(TkMontant AMontant);
// A date typed by the user in the order of the locale's short format: one or
// two digits for day and month, two (2000 + yy) or four for the year, "/", "-"
// or "." between them. True only for a real date of the years 2000 to 2100.
bool LireDateSaisie(const QString& ATexte, TkDate& AD);
// The locale's short date; empty for no date.
QString FormaterDate(TkDate AD);
// A stored ISO 8601 stamp as the local short date and "hh:mm"; empty for a
// blank text; a text that is no stamp comes back unchanged.
QString FormaterDateHeureIso(const QString& ATexte);
// Scrolls the host of the surface holding the focused control so that the
// surface's child around it is in view.
void MontrerControleActif(QWidget* AControle);
// Connects MontrerControleActif to every focus change of the application;
// called once by the main window.
void SuivreControleActif();
// Re-themes a control and every control inside it.
void AppliquerThemeArbre(QWidget* AControle);

// ---- Surface ----------------------------------------------------------------

struct TkCarteForm {
    QRect R;
    QString Titre;
    QColor Accent;  // no colour: the plain border
};

struct TkEtiquetteForm {
    QWidget* Controle = nullptr;
    QString Texte;
};

using TkSurDessin = std::function<void(QObject* ASender, QPainter& G)>;

// The painted surface of a form: cards under its controls and small captions
// above them. Its owner rebuilds cards and captions at every layout.
class TkSurface : public QWidget {
public:
    explicit TkSurface(QWidget* AOwner = nullptr);

    void Vider();
    void AjouterCarte(const QRect& R, const QString& ATitre, const QColor& AAccent = QColor());
    void Etiqueter(QWidget* C, const QString& ATexte);

    const QList<TkCarteForm>& Cartes() const { return FCartes; }
    const QList<TkEtiquetteForm>& Etiquettes() const { return FEtiquettes; }

    // Called at the end of each paint, in surface coordinates.
    TkSurDessin OnDessin;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void childEvent(QChildEvent* AEvenement) override;

private:
    QList<TkCarteForm> FCartes;
    QList<TkEtiquetteForm> FEtiquettes;
};

// The vertical scroll host of one surface, with a painted scroll bar in a strip
// at its right.
class TkDefilement : public QWidget {
public:
    explicit TkDefilement(QWidget* AOwner = nullptr);
    ~TkDefilement() override;

    TkSurface* Surface() const { return FSurface; }
    // The width left to the surface: the host's minus the strip, at least 10.
    int LargeurUtile() const;
    // Sets the content height and places the surface again.
    void Regler(int AHauteur);
    int Position() const { return FPosition; }
    void SetPosition(int AValeur);
    int Hauteur() const { return FHauteur; }
    // Scrolls so that C, lying on the surface at any depth, is in view.
    void Montrer(QWidget* C);

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void wheelEvent(QWheelEvent* AEvenement) override;

private:
    void Placer();

    TkSurface* FSurface;
    std::unique_ptr<TkAscenseur> FAscenseur;
    int FPosition = 0;
    int FHauteur = 0;
};

// The drop-down choice and the list belong to the forms too.
#include "Kelto.Choix.h"
#include "Kelto.Liste.h"
