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
#include "Hote.Exception.h"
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
    // While this column is hidden, what a row says of it (TkRangee::Repli)
    // leads the cell of this other column; -1: it says nothing then.
    int Repli = -1;
    // Of a fixed width: its cells show whole, however long, the width
    // widening to the widest (a state that must be read at any size).
    bool Entiere = false;
};

struct TkRangee {
    qint64 Id = 0;
    QStringList Cellules;
    QList<QColor> Couleurs;  // per cell; no colour keeps the row's
    QStringList Indices;     // per cell, the tip the pointer shows over it; empty for none
    bool Discrete = false;
    // Said ahead of a cell when a column that folds into it is hidden; empty
    // when the hidden column's value goes without saying.
    QString Repli;
};

// ---- Helpers ----------------------------------------------------------------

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
// False, with 0, when nothing is left, or the rest is not a number written in
// digits (no exponent), or lies beyond what the money type holds; AErreur then
// says why in a sentence for the user (empty when nothing was typed).
bool LireMontantSaisi(const QString& ATexte, double& AValeur);
bool LireMontantSaisi(const QString& ATexte, double& AValeur, QString& AErreur);
// X with the user's separators: "0.####" for ADecimales 0 or less, else that
// many decimals at least and two more at most, no grouping.
QString FormaterNombre(double X, int ADecimales);
// The amount exactly, grouped, with non-breaking spaces between the groups and
// " €" appended.
QString FormaterMontant(TkMontant AMontant);
// A date typed by the user, day, month then year whatever the system's
// locale: one or two digits for day and month, two (2000 + yy) or four for
// the year, "/", "-" or "." between them. True only for a real date of the
// years 2000 to 2100.
bool LireDateSaisie(const QString& ATexte, TkDate& AD);
// The program's own form of a date, "dd/mm/yyyy" in every locale, which
// LireDateSaisie reads back; empty for no date.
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

// ---- Value and notice -------------------------------------------------------

// A read-only value or line of text, single-line or wrapped. Light control: no
// background of its own (it paints over its parent), never the focus.
class TkValeur : public QWidget {
public:
    explicit TkValeur(QWidget* AOwner = nullptr);

    QString Texte() const { return FTexte; }
    void SetTexte(const QString& AValeur);
    // No colour: the theme's (page or secondary text).
    QColor Couleur() const { return FCouleur; }
    void SetCouleur(const QColor& AValeur);
    // Of a single line: 0 left, 1 centre, 2 right.
    int Alignement() const { return FAlignement; }
    void SetAlignement(int AValeur) { FAlignement = AValeur; }
    bool Gras() const { return FGras; }
    void SetGras(bool AValeur) { FGras = AValeur; }
    // Character height in unscaled pixels.
    float Taille() const { return FTaille; }
    void SetTaille(float AValeur) { FTaille = AValeur; }
    bool Retour() const { return FRetour; }
    void SetRetour(bool AValeur) { FRetour = AValeur; }
    // On the page background rather than on a card.
    bool SurPage() const { return FSurPage; }
    void SetSurPage(bool AValeur) { FSurPage = AValeur; }
    // The height the label needs at that width.
    int HauteurPour(int ALargeur) const;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;

private:
    QString FTexte;
    int FAlignement = 0;
    bool FGras = false;
    float FTaille = 13;
    QColor FCouleur;
    bool FRetour = false;
    bool FSurPage = false;
};

enum class TkGenreAvis { avInfo, avSucces, avAttention, avErreur };

// The colour and the icon code point of a kind of notice.
QColor CouleurDuGenre(TkGenreAvis AGenre);
char16_t GlypheDuGenre(TkGenreAvis AGenre);

// Opens the help window on the card of that key. Empty until the main window
// sets it while it is built; the notices show and follow their help link only
// once it is set.
extern std::function<void(const QString& ACle)> OuvrirCarteAide;
// The help did not open where the system refused to open it: the sentence
// says so and where its file lies, for the user to open it.
ORV_EXCEPTION(EkAideNonOuverte, Exception);
// Runs AOuvrir, an opening of the help; when the help does not open (EkAideNonOuverte),
// a box says why and where its file lies.
void OuvrirAideOuDire(const std::function<void()>& AOuvrir);

// A notice: a rounded panel tinted by its kind, with an icon, a title, bulleted
// lines, an optional second block whose bullets are always orange, and an
// optional link to the help card behind it. Light control like TkValeur.
class TkAvis : public QWidget {
public:
    explicit TkAvis(QWidget* AOwner = nullptr);

    // The texts are shown as given: the callers translate them.
    void Definir(TkGenreAvis AGenre, const QString& ATitre, const QStringList& ALignes,
                 const QString& ATitreSuite = QString(), const QStringList& ASuite = QStringList());
    TkGenreAvis Genre() const { return FGenre; }
    QString Titre() const { return FTitre; }
    const QStringList& Lignes() const { return FLignes; }
    // Key of the help card behind the notice; empty for none.
    QString Carte() const { return FCarte; }
    void SetCarte(const QString& AValeur);
    // The height the notice needs at that width.
    int HauteurPour(int ALargeur) const;
    // Where the help link was last painted; empty when none was.
    QRect RectRegle() const { return FRectRegle; }
    // The title's box at the last painting (narrower when the link is shown).
    QRect RectTitre() const { return FRectTitre; }

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;

private:
    QString FTitre;
    QStringList FLignes;
    QStringList FSuite;
    QString FTitreSuite;
    TkGenreAvis FGenre = TkGenreAvis::avInfo;
    QString FCarte;
    QRect FRectRegle;
    QRect FRectTitre;
};

// ---- Layout cursor ------------------------------------------------------------

class TkSurface;

// Places a form's controls on its surface top to bottom: inside cards, in
// full-width blocks and in rows of controls side by side. One per layout pass;
// lengths given unscaled are multiplied by S and rounded. Hidden controls (their
// own flag, so a form laid out before its window shows is complete) take no room.
struct TkMiseEnPage {
    TkSurface* Surface = nullptr;  // not owned
    float S = 1;
    int Gauche = 0;
    int Largeur = 0;
    int Y = 0;
    int DebutCarte = -1;  // -1: no card open
    QString TitreCarte;
    QColor AccentCarte;

    // Starts a pass: empties the surface of its cards and captions.
    void Commencer(TkSurface* ASurface, int AGauche, int ALargeur, int AHaut, float AEchelle);
    // Left and width of the content: the column's, or inside the open card's margins.
    int X0() const;
    int Interieur() const;
    // Opens a card at Y (an open one is forgotten).
    void Carte(const QString& ATitre, const QColor& AAccent = QColor());
    // Closes the open card and adds it to the surface; nothing when none is open.
    void FinCarte();
    // One control over the content's width, AHauteur device pixels high.
    void Bloc(QWidget* C, int AHauteur, const QString& AEtiquette = QString());
    // Controls side by side, AHauteur unscaled pixels high. A part of 0 or less
    // is a fixed width of minus that many device pixels, a positive part a
    // weight in sharing what remains; the last weighted control takes the rest
    // and none is narrower than 20. Every visible control needs a part: a
    // missing one counts as weight 1. Missing captions count as empty.
    void Rangee(const QList<QWidget*>& AControles, const QStringList& AEtiquettes, const QList<int>& AParts,
                int AHauteur);
    // A form's row: Rangee with captions and parts given one for one with the
    // controls, a hidden control's caption and part left out with it (a
    // missing part weighs 1). A row of hidden controls takes no room.
    void RangeeVisible(const QList<QWidget*>& AControles, const QStringList& AEtiquettes, const QList<int>& AParts,
                       int AHauteur = 32);
    void Espace(int N);

private:
    int Px(int N) const;
};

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
