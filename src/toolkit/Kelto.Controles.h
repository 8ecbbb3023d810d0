#pragma once
// The shared pieces every painted control rests on: the painted popup menu
// and its painter, the drawing routines (rounded rectangle, one fitted line
// of text, text on a baseline, icon glyphs), the scroll-bar logic and the
// request for a light or dark title bar; then the basic painted controls:
// check box, button, tab strip and edit field; the busy overlay and the
// wordmark.
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>

class QPainter;

// ---- Menus ---------------------------------------------------------------

// One item of a painted menu. A TAB in the caption separates the label from
// the right-aligned shortcut; "&&" shows as "&" and a single "&" is dropped.
// A disabled item whose hint is exactly "t" is a section title; a hint made of
// one letter, a bar and a text puts the text in a badge ("v" green, any other
// letter orange). A caption "-" is a separator too.
struct TkElementMenu {
    QString Legende;
    QString Indice;
    bool Actif = true;
    bool Coche = false;
    bool ParDefaut = false;
    bool Separateur = false;
    int Tag = 0;
    std::function<void()> Action;
    QList<TkElementMenu> SousMenu;  // one level

    bool EstSeparateur() const { return Separateur || Legende == QLatin1String("-"); }
    static TkElementMenu Trait();
};

void LibelleEtRaccourci(const TkElementMenu& AItem, QString& ALibelle, QString& ARaccourci);
QString BadgeDuMenu(const TkElementMenu& AItem, QString& ASorte);
bool EstTitreDeSection(const TkElementMenu& AItem);
void CouleursDeBadge(const QString& ASorte, QColor& AFond, QColor& ABord, QColor& ATexte);

// Measures and draws menu items in the current theme, at the main window's DPI.
class TkPeintreMenu {
public:
    int Px(int N) const;
    void Mesurer(const TkElementMenu& AItem, int& ALargeur, int& AHauteur) const;
    void Dessiner(QPainter& ACanvas, const TkElementMenu& AItem, const QRect& ARect, bool ASelectionne) const;
};

// A painted popup menu: a new column every 30 items with a bar between the
// columns; keys (Up/Down, Enter/Space, Escape, Right/Left for a sub-menu),
// hover and click. Showing it does not block; the chosen item's action runs
// once every menu of the chain is closed.
class TkMenu : public QWidget {
public:
    static constexpr int ElementsParColonne = 30;

    explicit TkMenu(QWidget* AParent = nullptr);
    ~TkMenu() override;

    QList<TkElementMenu> Elements;

    // Shows the menu with its top-left (or top-right) corner at the global
    // point, kept on the screen.
    void Montrer(const QPoint& APoint, bool AAligneADroite = false);
    void Fermer();

    // Lays the items out (HabillerMenu does this before each display).
    void Disposer();
    // Geometry of an item in the menu's own coordinates; empty before Disposer.
    QRect RectDe(int AIndex) const;
    int ColonneDe(int AIndex) const;
    int Selection() const { return FSelection; }
    TkMenu* SousMenuOuvert() const { return FSousMenu.data(); }

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void hideEvent(QHideEvent* AEvenement) override;

private:
    bool Selectionnable(int AIndex) const;
    int ElementA(const QPoint& APoint) const;
    void Deplacer(int ASens);
    void Choisir(int AIndex);
    void OuvrirSousMenu(int AIndex, bool AClavier);
    void FermerSousMenu();
    TkMenu* Racine();

    QList<QRect> FRects;
    QList<int> FColonnes;
    QList<int> FBarres;  // x of the bars between columns
    int FSelection = -1;
    int FIndexSousMenu = -1;
    QPointer<TkMenu> FSousMenu;
    QPointer<TkMenu> FParent;
};

// Prepares a menu (and its sub-menus) for display with the shared painter.
void HabillerMenu(TkMenu* AMenu);
// The menus read the theme's colours when they paint: nothing to do here.
void AccorderMenusAuTheme();
const TkPeintreMenu& PeintreMenu();

// ---- Drawing routines ----------------------------------------------------

// A rounded rectangle: the diameter limited to the smaller side, four arcs;
// the plain rectangle when the diameter is below 1.
QPainterPath CheminArrondi(const QRectF& R, float Rayon);
// Fills the rounded rectangle with AFond, then, unless ABord is no colour,
// strokes it with a 1-pixel pen.
void DessinerArrondi(QPainter& G, const QRectF& R, float Rayon, const QColor& AFond, const QColor& ABord);
// One line of text inside R, elided with "…": AlignH 0 near, 1 centre, 2 far;
// AlignV 0 top, 2 bottom, else centre. Style: 1 bold, 2 italic. Sizes in pixels.
void DessinerTexte(QPainter& G, const QString& ATexte, const QString& APolice, float ATaille, int AStyle,
                   const QColor& ACouleur, const QRectF& R, int AAlignH, int AAlignV);
// Told of each text DessinerTexte had to shorten, whole and as shown, with
// the width it was given; empty unless a layout check listens.
extern std::function<void(const QString& ATexte, const QString& ACoupe, double ALargeur)> SurTexteCoupe;
// Text whose baseline lies at ABase, starting at AX; returns its advance width.
float DessinerSurLigneDeBase(QPainter& G, const QString& ATexte, const QString& APolice, float ATaille, int AStyle,
                             quint32 AArgb, float AX, float ABase);
// An icon code point in the icon font, through the code-point table.
void DessinerGlyphe(QPainter& G, char16_t ACode, float ATaille, const QColor& ACouleur, const QRectF& R, int AAlignH,
                    int AAlignV);
// The font of a family name given by the windows, at a pixel size.
QFont PoliceEnPixels(const QString& APolice, float ATaille, int AStyle);

// ---- Scroll bar ----------------------------------------------------------

// The logic of a thin painted scroll bar attached to a control (not owned).
class TkAscenseur {
public:
    explicit TkAscenseur(QWidget* AControle);

    void Regler(int ATotal, int APage, int APosition);
    bool Utile() const;
    bool Sous(int AX, int AY) const;
    bool Appuyer(int AX, int AY, int& APosition);
    bool Glisser(int AY, int& APosition);
    void Relacher();
    bool Survoler(int AX, int AY);
    void Dessiner(QPainter& G) const;

    double Echelle() const;
    QRect Piste() const;
    QRect Pouce() const;

    int HautPiste() const { return FHautPiste; }
    void SetHautPiste(int AValeur) { FHautPiste = AValeur; }
    bool Saisi() const { return FSaisi; }
    bool Survole() const { return FSurvol; }

private:
    QWidget* FControle;
    int FTotal = 0;
    int FPage = 0;
    int FPosition = 0;
    int FHautPiste = 0;
    bool FSaisi = false;
    bool FSurvol = false;
    int FDecalage = 0;
};

// ---- Title bar -----------------------------------------------------------

// Asks the window manager for a dark (or light) title bar on the window of
// AFenetre, when its native window exists and the platform has such a request.
void DemanderBarreSombre(QWidget* AFenetre, bool ASombre);

// ---- Basic controls ------------------------------------------------------

// A notification: the control that sends it.
using TkNotification = std::function<void(QWidget* AEmetteur)>;

// The check box and the button are light controls: no background of their
// own (they paint over their parent), never the focus. The click is theirs:
// the left button released inside after a press on the control.

class TkCase : public QWidget {
public:
    explicit TkCase(QWidget* AOwner = nullptr);

    QString Texte() const { return FTexte; }
    void SetTexte(const QString& AValeur);
    bool Coche() const { return FCoche; }
    // Stores and repaints; fires nothing.
    void SetCoche(bool AValeur);
    // On a card the caption takes the secondary text colour; a plain field.
    bool SurCarte() const { return FSurCarte; }
    void SetSurCarte(bool AValeur) { FSurCarte = AValeur; }
    // One choice among several: a round button with a dot rather than a box
    // with a tick (its owner unticks the others).
    bool Exclusif() const { return FExclusif; }
    void SetExclusif(bool AValeur);
    bool Survol() const { return FSurvol; }
    int LargeurIdeale() const;

    int Tag = 0;
    // Fired when the user toggles the box, then OnClick.
    TkNotification OnChangement;
    TkNotification OnClick;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void enterEvent(QEnterEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void changeEvent(QEvent* AEvenement) override;

private:
    QString FTexte;
    bool FCoche = false;
    bool FSurvol = false;
    bool FSurCarte = false;
    bool FExclusif = false;
    bool FAppui = false;
};

class TkBouton : public QWidget {
public:
    explicit TkBouton(QWidget* AOwner = nullptr);

    QString Texte() const { return FTexte; }
    void SetTexte(const QString& AValeur);
    // One character of the icon font; 0 for none.
    char16_t Glyphe() const { return FGlyphe; }
    void SetGlyphe(char16_t AValeur);
    // The glyph set aside, the words alone (a narrow toolbar); it stays known.
    bool SansGlyphe() const { return FSansGlyphe; }
    void SetSansGlyphe(bool AValeur);
    bool Principal() const { return FPrincipal; }
    void SetPrincipal(bool AValeur);
    // The French flag where a glyph would be; it wins over a glyph.
    bool DrapeauFrance() const { return FDrapeau; }
    void SetDrapeauFrance(bool AValeur);
    bool Survol() const { return FSurvol; }
    bool Enfonce() const { return FEnfonce; }
    int LargeurIdeale() const;
    // Fill, outline and text of the button in its present state.
    void Couleurs(QColor& AFond, QColor& ABord, QColor& ATexte) const;

    int Tag = 0;
    TkNotification OnClick;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void enterEvent(QEnterEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void changeEvent(QEvent* AEvenement) override;

private:
    QString FTexte;
    char16_t FGlyphe = 0;
    bool FSansGlyphe = false;
    bool FPrincipal = false;
    bool FSurvol = false;
    bool FEnfonce = false;
    bool FDrapeau = false;
    bool FAppui = false;
};

// How the tabs share a strip: the spacing after each label and the width of
// each label, from the labels' own widths, the strip's width and the scale.
struct TkDispositionOnglets {
    int Ecart = 0;
    bool Comprime = false;
    QList<int> Largeurs;
    // Labels too wide for one line are broken onto two (ADeuxLignes given and
    // room enough for them so); Comprime stays false then.
    bool DeuxLignes = false;
};
// ADeuxLignes, when given, holds the width of each label broken onto two lines
// at its best word gap (its own width when it has none).
TkDispositionOnglets DisposerOnglets(const QList<int>& ALargeursLibelles, int ALargeurStrip, double AEchelle,
                                     const QList<int>& ADeuxLignes = {});

// A strip of tabs sharing the width, the selected one underlined. Its hit
// zones are those of its last painting (none before the first).
class TkSections : public QWidget {
public:
    explicit TkSections(QWidget* AOwner = nullptr);

    int Ajouter(const QString& ALibelle);
    void Nommer(int AIndex, const QString& ALibelle);
    int HauteurIdeale() const;
    int Index() const { return FIndex; }
    // Ignored outside the tabs or when equal to the current index; otherwise
    // fires OnChangement.
    void SetIndex(int AValeur);
    int Nombre() const { return static_cast<int>(FLibelles.size()); }
    QString Libelle(int AIndex) const { return FLibelles.value(AIndex); }
    const QList<QRect>& Zones() const { return FZones; }
    int Survol() const { return FSurvol; }

    TkNotification OnChangement;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;

private:
    QStringList FLibelles;
    QList<QRect> FZones;
    int FIndex = 0;
    int FSurvol = -1;
};

// A single-line edit field: a borderless edit box (its focus proxy) inside a
// painted rounded frame, with its own French context menu. OnChange follows
// every change of the text, also one made by the program; sortie is sent when
// the edit box loses the focus, except to another window being activated or
// to a popup (its own context menu) opening.
class TkChamp : public QWidget {
    Q_OBJECT
public:
    explicit TkChamp(QWidget* AOwner = nullptr);
    ~TkChamp() override;

    QLineEdit* Saisie() const { return FEdit; }
    TkMenu* Menu() const { return FMenu; }
    // Sets the menu's captions and states from the edit box and the clipboard.
    void PreparerMenu();
    // Gives the edit box its colours from the current theme and repaints.
    void AppliquerTheme();

    // The colour around the frame; no colour chooses it from SurCarte.
    QColor Fond() const { return FFond; }
    void SetFond(const QColor& AValeur);
    bool SurCarte() const { return FSurCarte; }
    void SetSurCarte(bool AValeur);
    bool LectureSeule() const { return FLectureSeule; }
    void SetLectureSeule(bool AValeur);
    QString Texte() const;
    void SetTexte(const QString& AValeur);
    // The cue shown greyed while the box is empty.
    QString Indice() const;
    void SetIndice(const QString& AValeur);
    // 0: no limit of our own (the edit box's own limit remains).
    int LongueurMax() const { return FLongueurMax; }
    void SetLongueurMax(int AValeur);
    // A value to check (read from a document and not confirmed): its frame is in the warning colour.
    bool Alerte() const { return FAlerte; }
    void SetAlerte(bool AValeur);
    // The fill and the outline of the frame in the present state.
    QColor CouleurBoite() const;
    QColor CouleurCadre() const;

    TkNotification OnChange;

signals:
    void sortie();

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

private:
    void OuvrirMenu(const QPoint& APosition);

    QLineEdit* FEdit;
    TkMenu* FMenu;
    QColor FFond;
    bool FSurCarte = false;
    bool FAlerte = false;
    bool FLectureSeule = false;
    int FLongueurMax = 0;
    QString FIndice;
};

// ---- Busy overlay and wordmark --------------------------------------------

class QTimer;

// What the busy overlay paints at a moment, in its own coordinates.
struct TkDispositionActivite {
    QString Texte;     // the text, with the seconds once they reach the overlay's threshold (3 unless set)
    QRectF ZoneTexte;  // the box the text is centred in
    QRectF Barre;
    QRectF Segment;    // the gliding part of the bar
};

// The overlay a window lays over its content while background work runs: a
// text, the whole seconds elapsed from 3 on, and a bar whose highlighted
// segment glides back and forth. Self-painting and opaque; it repaints every
// 30 ms while started. Time is read from the program's monotonic clock.
class TkActivite : public QWidget {
public:
    explicit TkActivite(QWidget* AOwner = nullptr);
    ~TkActivite() override;

    // Stores the text and the start, then shows the overlay in front of its
    // siblings and animates it; a second call restarts the count of seconds.
    void Demarrer(const QString& ATexte);
    // Another text, the count of seconds going on.
    void ChangerTexte(const QString& ATexte);
    // Stops the animation and hides the overlay.
    void Arreter();
    // No colour: the theme's background.
    QColor Fond() const { return FFond; }
    void SetFond(const QColor& AValeur);
    QString Texte() const { return FTexte; }
    // The seconds are shown once they reach this count (3 unless set): a window that only waits shows them from 0.
    void SetSecondesDes(int ASecondes) { FSecondesDes = std::max(0, ASecondes); }
    // Null until the first Demarrer.
    QTimer* Minuteur() const { return FMinuteur; }
    // The picture's parts at the clock's present reading.
    TkDispositionActivite Disposition() const;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;

private:
    QImage FTampon;
    QTimer* FMinuteur = nullptr;
    QString FTexte;
    quint64 FDebut = 0;
    int FSecondesDes = 3;
    QColor FFond;
};

// The painter of the maker's wordmark "Orv": a slanted initial in a script
// font, the rest in a bold geometric sans-serif, then an optional following
// word in the regular weight, all on one baseline.
class TkLogo {
public:
    TkLogo();

    // Draws at X on the baseline ABase with the name ACorps pixels high;
    // returns the x where the drawing ends.
    float Dessiner(QPainter& G, float X, float ABase, float ACorps, const QString& ASuite, const QColor& ACouleurNom,
                   const QColor& ACouleurSuite);
    // Measures, for that size, how far the following word's baseline is raised
    // so that the regular "F" stands on the bold one's line; 0 when it fails.
    void MesurerDecalage(float ACorps, QPainter::RenderHints AIndices = QPainter::TextAntialiasing);

    QString PoliceInitiale() const { return FPoliceInitiale; }
    QString PoliceNom() const { return FPoliceNom; }
    float DecalageSuite() const { return FDecalageSuite; }
    float CorpsMesure() const { return FCorpsMesure; }

private:
    QString FPoliceInitiale;
    QString FPoliceNom;
    float FDecalageSuite = 0;
    float FCorpsMesure = 0;
};
