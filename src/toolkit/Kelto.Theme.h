#pragma once
// The program's three colour themes and the current colours that every
// painter reads when it paints; blending, ARGB values, the text and icon
// fonts, the screen resolution and scale of a control, the two integer
// roundings of sizes and the toolkit's start-up.
//
// Colours are QColor; "no colour" is an invalid QColor. There are no system
// colours.
#include <QColor>
#include <QString>
#include <array>

class QWidget;

struct TkTheme {
    QColor Fond, Bandeau, Panneau, Creux, Carte, Enfonce, Survol, Bordure, Reserve, Texte, Texte2, Texte3, TextePage,
        Initiale, Erreur, Accent, Succes;
};

// Classique (0), Cryo (1, dark), Sakura (2).
extern const std::array<TkTheme, 3> Themes;

// The current colours, replaced together by ChoisirTheme.
extern QColor CouleurFond, CouleurBandeau, CouleurPanneau, CouleurCreux, CouleurCarte, CouleurEnfonce, CouleurSurvol,
    CouleurBordure, CouleurReserve, CouleurTexte, CouleurTexte2, CouleurTexte3, CouleurTextePage, CouleurInitiale,
    CouleurErreur, CouleurAccent, CouleurSucces;
extern quint8 ThemeCourant;
extern const QColor CouleurAttention;
extern const std::array<QColor, 10> CouleursVives;

// Makes theme AIndex current; an index beyond the table chooses Classique.
// Once the toolkit has started, the application palette follows.
void ChoisirTheme(quint8 AIndex);
bool ThemeClair();
QString NomDuTheme(int AIndex);
QString CleDuTheme(int AIndex);
quint8 ThemeDeCle(const QString& ACle);
quint8 ThemeVoisin(int AIndex, int ADelta);

QColor MelangerCouleurs(const QColor& A, const QColor& B, double T);
quint32 CouleurArgb(const QColor& ACouleur, quint8 AAlpha);
// The register keeps colours as 0xRRGGBB integers, -1 for none.
QColor CouleurDeRvb(int ARvb);
int RvbDeCouleur(const QColor& ACouleur);

// ANom when installed, else ASecours.
QString PoliceInstallee(const QString& ANom, const QString& ASecours);
// The family the windows name for their text; drawing resolves it to the
// family installed (FamilleReelle).
inline const QString PoliceTexte = QStringLiteral("Segoe UI");
// The icon font, looked up once.
QString PoliceGlyphes();

// Rounding of sizes: to the nearest integer with halves to the even one, and
// the product-then-quotient of two integers with halves away from zero (-1
// when the divisor is 0 or the result leaves the 32-bit range).
int ArrondiPres(double AValeur);
int MulDiv(int ANombre, int AMultiplicateur, int ADiviseur);

// The window the menus, dialogs and PpiDe fall back on.
void PoserFenetrePrincipale(QWidget* AFenetre);
QWidget* FenetrePrincipale();
// The DPI to scale a control's pixel constants by: its native window's, its
// top-level window's, the main window's, the primary screen's, else 96. No
// native window is created on the way.
int PpiDe(const QWidget* AControle);
// The factor of a control's pixel constants, given at 96 DPI: PpiDe / 96.
double EchelleDe(const QWidget* AControle);

// The toolkit's start-up, called once by the program after the QApplication
// exists: Fusion style, fonts resolved, application palette of the theme.
void DemarrerBoiteAOutils();
