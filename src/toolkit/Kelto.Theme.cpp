/*
 * Keeps the current colours in globals that ChoisirTheme overwrites from one row of Themes, and
 * offers the colour, rounding and DPI arithmetic that painting relies on. Until
 * DemarrerBoiteAOutils has run, a theme change touches the globals alone; afterwards it also
 * rebuilds the application palette from them. Replacing the globals does not repaint custom-drawn
 * widgets by itself. Scale questions go from EchelleDe to PpiDe, which may fall back on the window
 * registered with PoserFenetrePrincipale.
 */
#include "Kelto.Theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <limits>

#include "Kelto.Polices.h"
#include "Orv.Langue.h"

namespace {
// Forces full opacity: 0x1F6FC4 becomes 0xFF1F6FC4.
QColor Rvb(quint32 A) { return QColor::fromRgb(QRgb(0xFF000000u | A)); }

bool BoiteDemarree = false;
// The QPointer turns null when the window is destroyed, so FenetrePrincipale and PpiDe do not meet
// a dangling pointer.
QPointer<QWidget> Principale;

// Reads the current colour globals, so it has to run after they have been replaced.
void AppliquerPalette() {
    QPalette p;
    p.setColor(QPalette::Window, CouleurFond);
    p.setColor(QPalette::WindowText, CouleurTexte);
    p.setColor(QPalette::Base, CouleurCarte);
    p.setColor(QPalette::AlternateBase, CouleurCreux);
    p.setColor(QPalette::Text, CouleurTexte);
    p.setColor(QPalette::Button, CouleurCarte);
    p.setColor(QPalette::ButtonText, CouleurTexte);
    p.setColor(QPalette::BrightText, CouleurErreur);
    p.setColor(QPalette::ToolTipBase, CouleurCarte);
    p.setColor(QPalette::ToolTipText, CouleurTexte);
    p.setColor(QPalette::PlaceholderText, CouleurTexte3);
    p.setColor(QPalette::Highlight, CouleurAccent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, CouleurAccent);
    p.setColor(QPalette::LinkVisited, CouleurAccent);
    p.setColor(QPalette::Light, CouleurCarte);
    p.setColor(QPalette::Midlight, CouleurSurvol);
    p.setColor(QPalette::Mid, CouleurBordure);
    p.setColor(QPalette::Dark, CouleurBordure);
    p.setColor(QPalette::Shadow, CouleurTexte3);
    // The calls above set a role for all colour groups, disabled included. This loop must
    // therefore come after them, or its greyed text would be overwritten.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, CouleurTexte3);
    QApplication::setPalette(p);
}
}  // namespace

// The values are matched to the fields of TkTheme by position. All are QColor, so the compiler
// does not notice two swapped ones; a new field needs its value at the same place in each row.
const std::array<TkTheme, 3> Themes = {{
    {Rvb(0xF4F6F8), Rvb(0xF4F6F8), Rvb(0xF4F6F8), Rvb(0xF4F6F8), Rvb(0xFFFFFF), Rvb(0xFAFBFC), Rvb(0xE4E8ED),
     Rvb(0xC9D1DA), Rvb(0xE4E8ED), Rvb(0x1B232E), Rvb(0x3D4856), Rvb(0x5F6B7A), Rvb(0x5F6B7A), Rvb(0xFF0000),
     Rvb(0xE2001A), Rvb(0x1F6FC4), Rvb(0x1D874E)},
    {Rvb(0x091220), Rvb(0x091220), Rvb(0x091220), Rvb(0x091220), Rvb(0x16233A), Rvb(0x121D31), Rvb(0x253A5A),
     Rvb(0x2F4A70), Rvb(0x1C2A44), Rvb(0xE5E7EB), Rvb(0xB8C4D6), Rvb(0x8E9DB5), Rvb(0x8E9DB5), Rvb(0xFF0000),
     Rvb(0xE2001A), Rvb(0x4A9EE0), Rvb(0x22C55E)},
    {Rvb(0xFFF0F6), Rvb(0xFFF0F6), Rvb(0xFFF0F6), Rvb(0xFFF0F6), Rvb(0xFFE3EE), Rvb(0xFBD7E6), Rvb(0xF8C4DB),
     Rvb(0xE892B5), Rvb(0xF3D0E0), Rvb(0x4A1230), Rvb(0x7A3056), Rvb(0xA05C7E), Rvb(0xA05C7E), Rvb(0xFF0000),
     Rvb(0xD81B60), Rvb(0xC2185B), Rvb(0x15803D)},
}};

// Copied from Themes during static initialisation, which runs top to bottom within a source file:
// Themes has to stay defined above. Static objects of other source files cannot count on these
// being ready.
QColor CouleurFond = Themes[0].Fond, CouleurBandeau = Themes[0].Bandeau, CouleurPanneau = Themes[0].Panneau,
       CouleurCreux = Themes[0].Creux, CouleurCarte = Themes[0].Carte, CouleurEnfonce = Themes[0].Enfonce,
       CouleurSurvol = Themes[0].Survol, CouleurBordure = Themes[0].Bordure, CouleurReserve = Themes[0].Reserve,
       CouleurTexte = Themes[0].Texte, CouleurTexte2 = Themes[0].Texte2, CouleurTexte3 = Themes[0].Texte3,
       CouleurTextePage = Themes[0].TextePage, CouleurInitiale = Themes[0].Initiale, CouleurErreur = Themes[0].Erreur,
       CouleurAccent = Themes[0].Accent, CouleurSucces = Themes[0].Succes;
quint8 ThemeCourant = 0;
const QColor CouleurAttention = Rvb(0xF97316);
const std::array<QColor, 10> CouleursVives = {Rvb(0x3B82F6), Rvb(0x14B8A6), Rvb(0x8B5CF6), Rvb(0xEC4899), Rvb(0xF59E0B),
                                              Rvb(0x22C55E), Rvb(0x06B6D4), Rvb(0xF97316), Rvb(0x6366F1), Rvb(0x84CC16)};

void ChoisirTheme(quint8 AIndex) {
    // An index of 3 or 255, say from an outdated setting, ends as 0, and ThemeCourant then holds 0
    // as well.
    if (AIndex >= Themes.size()) AIndex = 0;
    const TkTheme& t = Themes[AIndex];
    CouleurFond = t.Fond;
    CouleurBandeau = t.Bandeau;
    CouleurPanneau = t.Panneau;
    CouleurCreux = t.Creux;
    CouleurCarte = t.Carte;
    CouleurEnfonce = t.Enfonce;
    CouleurSurvol = t.Survol;
    CouleurBordure = t.Bordure;
    CouleurReserve = t.Reserve;
    CouleurTexte = t.Texte;
    CouleurTexte2 = t.Texte2;
    CouleurTexte3 = t.Texte3;
    CouleurTextePage = t.TextePage;
    CouleurInitiale = t.Initiale;
    CouleurErreur = t.Erreur;
    CouleurAccent = t.Accent;
    CouleurSucces = t.Succes;
    ThemeCourant = AIndex;
    // A palette needs a QApplication; with a plain QCoreApplication, or none, the cast gives null
    // and just the globals change.
    if (BoiteDemarree && qobject_cast<QApplication*>(QCoreApplication::instance())) AppliquerPalette();
}

// Tests for the one dark theme by its index, so another dark theme would have to be added here.
bool ThemeClair() { return ThemeCourant != 1; }

// Translated at each call, so the name follows the current language. Any other index, negative
// ones included, gives the first theme's name, which is not translated.
QString NomDuTheme(int AIndex) {
    switch (AIndex) {
        case 1: return Traduire(QStringLiteral("Cryo"));
        case 2: return Traduire(QStringLiteral("Sakura"));
        default: return QStringLiteral("Classique");
    }
}

QString CleDuTheme(int AIndex) {
    switch (AIndex) {
        case 1: return QStringLiteral("marine");
        case 2: return QStringLiteral("rose");
        default: return QStringLiteral("CLASSIQUE");
    }
}

// The inverse of CleDuTheme, so the two lists of keys must change together. "MARINE" gives 1;
// "CLASSIQUE", an empty key and an unknown one all give 0.
quint8 ThemeDeCle(const QString& ACle) {
    if (ACle.compare(QLatin1String("marine"), Qt::CaseInsensitive) == 0) return 1;
    if (ACle.compare(QLatin1String("rose"), Qt::CaseInsensitive) == 0) return 2;
    return 0;
}

quint8 ThemeVoisin(int AIndex, int ADelta) {
    // Added in 64 bits so that extreme arguments do not overflow.
    const qint64 somme = static_cast<qint64>(AIndex) + ADelta;
    // The remainder of a negative number is negative in C++, hence the added 3: from theme 0 with
    // a delta of -1, -1 becomes 2. The 3 must follow the size of Themes.
    return static_cast<quint8>((somme % 3 + 3) % 3);
}

QColor MelangerCouleurs(const QColor& A, const QColor& B, double T) {
    const QColor a = QColor::fromRgb(A.rgb()), b = QColor::fromRgb(B.rgb());
    // Written as a negation so that NaN also returns the first colour.
    if (!(T > 0)) return a;
    if (T >= 1) return b;
    // Halves go to the even value: from 0 to 255 at 0.5 gives 127.5, then 128. The alpha of both
    // colours is ignored.
    auto canal = [T](int x, int y) { return ArrondiPres(x + (y - x) * T); };
    return QColor(canal(a.red(), b.red()), canal(a.green(), b.green()), canal(a.blue(), b.blue()));
}

quint32 CouleurArgb(const QColor& ACouleur, quint8 AAlpha) {
    // rgb() comes with an alpha of 0xFF, which has to be masked out before AAlpha takes its place:
    // red at 128 gives 0x80FF0000.
    return (static_cast<quint32>(AAlpha) << 24) | (ACouleur.rgb() & 0x00FFFFFFu);
}

QColor CouleurDeRvb(int ARvb) {
    if (ARvb < 0 || ARvb > 0xFFFFFF) return QColor();
    return Rvb(static_cast<quint32>(ARvb));
}

// Black gives 0, distinct from the -1 of an invalid colour. Alpha is lost.
int RvbDeCouleur(const QColor& ACouleur) {
    if (!ACouleur.isValid()) return -1;
    return static_cast<int>(ACouleur.rgb() & 0x00FFFFFFu);
}

QString PoliceInstallee(const QString& ANom, const QString& ASecours) {
    return FamilleInstallee(ANom) ? ANom : ASecours;
}

QString PoliceGlyphes() { return PoliceDuRole(TkRolePolice::rpGlyphes); }

// 2.5 gives 2 and 3.5 gives 4; NaN and the infinities give 0.
int ArrondiPres(double AValeur) {
    if (!std::isfinite(AValeur)) return 0;
    const double r = std::nearbyint(AValeur);  // the default rounding mode: halves to even
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

int MulDiv(int ANombre, int AMultiplicateur, int ADiviseur) {
    if (ADiviseur == 0) return -1;
    // The product of two 32-bit numbers always fits in 64 bits.
    const qint64 produit = static_cast<qint64>(ANombre) * AMultiplicateur;
    // Works on magnitudes and puts the sign back afterwards, since integer division truncates
    // towards zero. 13 * 144 / 96 is 19.5: (1872 + 48) / 96 gives 20, and -13 gives -20.
    const qint64 p = produit < 0 ? -produit : produit;
    const qint64 d = ADiviseur < 0 ? -static_cast<qint64>(ADiviseur) : ADiviseur;
    const qint64 q = (p + d / 2) / d;
    const qint64 resultat = (produit < 0) != (ADiviseur < 0) ? -q : q;
    if (resultat > std::numeric_limits<int>::max() || resultat < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(resultat);
}

void PoserFenetrePrincipale(QWidget* AFenetre) { Principale = AFenetre; }
QWidget* FenetrePrincipale() { return Principale.data(); }

int PpiDe(const QWidget* AControle) {
    // A widget's logical DPI comes from the screen of its window; with Qt's
    // high-DPI scaling on, this is 96 and Qt scales the painting itself.
    auto dpiFenetre = [](const QWidget* W) -> int {
        // A child widget without a native window of its own has no windowHandle, so it gives 0
        // here and its top-level window is asked next.
        if (!W || !W->windowHandle() || !W->windowHandle()->handle()) return 0;
        return W->logicalDpiX();
    };
    if (AControle) {
        if (int d = dpiFenetre(AControle); d > 0) return d;
        if (int d = dpiFenetre(AControle->window()); d > 0) return d;
    }
    if (int d = dpiFenetre(Principale.data()); d > 0) return d;
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        const int d = ArrondiPres(ecran->logicalDotsPerInchX());
        if (d > 0) return d;
    }
    return 96;
}

// The divisor is a double to keep the fraction: 120 DPI gives 1.25.
double EchelleDe(const QWidget* AControle) { return PpiDe(AControle) / 96.0; }

void DemarrerBoiteAOutils() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The results are dropped on purpose: each call fills the role's slot in the font cache.
    for (TkRolePolice r : {TkRolePolice::rpTexte, TkRolePolice::rpGlyphes, TkRolePolice::rpInitiale, TkRolePolice::rpNom})
        PoliceDuRole(r);
    QFont police(PoliceDuRole(TkRolePolice::rpTexte));
    police.setPixelSize(13);
    QApplication::setFont(police);
    // A theme chosen before this point has changed the globals without a palette; the call below
    // catches up with it.
    BoiteDemarree = true;
    AppliquerPalette();
}
