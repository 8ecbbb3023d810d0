/*
 * Provides the common ground of the pages: helpers that create controls already set up, a painted
 * heading, and default hooks that a page replaces as needed. Painting goes from background to
 * title and explanation, then to the page's content, and last to what stays above it unscrolled. A
 * resize or a change of language runs the layout hook again. A ready-made page at the end uses
 * these hooks to list, on a card, what a coming screen will do.
 */
#include "Kelto.Page.Base.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "Kelto.Choix.h"
#include "Kelto.Controles.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
constexpr char16_t GlypheCoche = 0xE73E;
}  // namespace

TkBouton* TkPage::AjouterBouton(QWidget* AParent, const char* ANom, char16_t AGlyphe, bool APrincipal,
                                std::function<void()> AClic) {
    auto* b = new TkBouton(AParent);
    b->setObjectName(QLatin1String(ANom));
    b->SetGlyphe(AGlyphe);
    b->SetPrincipal(APrincipal);
    // Lets the tip show even when the button's window is not the active one.
    b->setAttribute(Qt::WA_AlwaysShowToolTips);
    // The click calls AClic without testing it, and calling an empty std::function throws, so a
    // callable must be given.
    b->OnClick = [AClic](QWidget*) { AClic(); };
    return b;
}

TkChamp* TkPage::AjouterChamp(QWidget* AParent, const char* ANom, int ALongueurMax,
                              std::function<void(QWidget* AControle)> ASurChangement) {
    auto* c = new TkChamp(AParent);
    // A null name leaves the field unnamed, whereas AjouterBouton needs a name.
    if (ANom) c->setObjectName(QLatin1String(ANom));
    c->SetSurCarte(true);
    // Zero or less means no limit is set here, and the field keeps its own.
    if (ALongueurMax > 0) c->SetLongueurMax(ALongueurMax);
    c->OnChange = std::move(ASurChangement);
    return c;
}

TkChoix* TkPage::AjouterChoix(QWidget* AParent, const char* ANom,
                              std::function<void(QWidget* AControle)> ASurChangement) {
    auto* c = new TkChoix(AParent);
    if (ANom) c->setObjectName(QLatin1String(ANom));
    c->SetSurCarte(true);
    c->OnChange = std::move(ASurChangement);
    return c;
}

// Places the field on the page's form surface and sends its changes to SurChangementFormulaire.
// The callback holds a plain pointer to the page, so the page must outlive the field.
TkChamp* TkPage::AjouterChamp(const char* ANom, int ALongueurMax) {
    return AjouterChamp(SurfaceFormulaire(), ANom, ALongueurMax,
                        [this](QWidget* AControle) { SurChangementFormulaire(AControle); });
}

TkChoix* TkPage::AjouterChoix(const char* ANom) {
    return AjouterChoix(SurfaceFormulaire(), ANom, [this](QWidget* AControle) { SurChangementFormulaire(AControle); });
}

QWidget* TkPage::SurfaceFormulaire() { return this; }
void TkPage::SurChangementFormulaire(QWidget*) {}

// Qt paints no background for the page with these attributes; paintEvent fills the whole rectangle
// instead.
TkPage::TkPage(QWidget* AOwner) : QWidget(AOwner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TkPage::Disposer() {}

void TkPage::AppliquerLangue() {
    // Layout comes before the repaint because translated texts may need other widths.
    Disposer();
    update();
}

void TkPage::AppliquerTheme() {
    update();
    // Direct child widgets are each asked to repaint too; those nested deeper are not reached by
    // this loop.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o)) w->update();
}

void TkPage::Activer() {}
QString TkPage::CarteAide() { return QString(); }
QString TkPage::NomMenu() { return Titre(); }
bool TkPage::DansLeMenu() { return true; }
QString TkPage::Explication() { return QString(); }
QChar TkPage::Glyphe() { return QChar(); }
void TkPage::DessinerContenu(QPainter&, float) {}
int TkPage::Decalage() { return 0; }
void TkPage::DessinerAuDessus(QPainter&) {}

float TkPage::Echelle() const { return static_cast<float>(EchelleDe(this)); }
int TkPage::Px(float V) const { return ArrondiPres(static_cast<double>(V) * Echelle()); }

void TkPage::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const float s = Echelle();
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    const int decalage = Decalage();
    // A positive offset moves the heading and the content up together, so the heading scrolls away
    // with the page.
    if (decalage != 0) g.translate(0, -decalage);
    const float m = 24 * s;
    float x = m;
    const QChar glyphe = Glyphe();
    if (!glyphe.isNull()) {
        DessinerGlyphe(g, glyphe.unicode(), 26 * s, CouleurAccent, QRectF(x, 18 * s, 34 * s, 34 * s), 0, 1);
        // The title and explanation start further right only when there is a glyph: at scale 1, x
        // goes from 24 to 68.
        x += 44 * s;
    }
    DessinerTexte(g, Titre(), PoliceTexte, 24 * s, 1, CouleurTextePage, QRectF(x, 14 * s, W - x - m, 40 * s), 0, 1);
    // An explanation too long for its line takes two, a size smaller.
    const QString explication = Explication();
    const float largeur = W - x - m;
    // Two lines are used only if the text overflows at size 13 and its wrapped height at size 12
    // stays within 34 units; a longer text falls back to the single line.
    const float deux = HauteurTexte(explication, 12 * s, 0, largeur);
    if (QFontMetricsF(PoliceEnPixels(PoliceTexte, 13 * s, 0)).horizontalAdvance(explication) > largeur && deux <= 34 * s)
        DessinerTexteAvecRetour(g, explication, 12 * s, 0, CouleurTextePage, QRectF(x, 49 * s, largeur, deux + 2));
    else
        DessinerTexte(g, explication, PoliceTexte, 13 * s, 0, CouleurTextePage, QRectF(x, 52 * s, largeur, 22 * s), 0, 1);
    DessinerContenu(g, static_cast<float>(HautContenu()));
    // Drops the scroll offset so that what DessinerAuDessus paints keeps its place in the window.
    g.resetTransform();
    DessinerAuDessus(g);
}

void TkPage::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    Disposer();
}

TkPageAVenir::TkPageAVenir(QWidget* AOwner, const QString& ATitre, const QString& AExplication, QChar AGlyphe,
                           const QStringList& APrevu)
    : TkPage(AOwner), FTitre(ATitre), FExplication(AExplication), FGlyphe(AGlyphe), FPrevu(APrevu) {}

// The texts are kept untranslated and translated on each call, so a repaint is enough after a
// change of language.
QString TkPageAVenir::Titre() { return Traduire(FTitre); }
QString TkPageAVenir::Explication() { return Traduire(FExplication); }

void TkPageAVenir::DessinerContenu(QPainter& G, float AHaut) {
    const float s = Echelle();
    const int n = static_cast<int>(FPrevu.size());
    // The card grows by 30 units a line, up to 720 wide. At scale 1, 3 lines make it 150 high:
    // they start at 50, 80 and 110, and the last ends at 134, leaving 16 below.
    const QRectF r(24 * s, AHaut, std::min(width() - 48 * s, 720 * s), (30.0f * n + 60) * s);
    DessinerArrondi(G, r, 10 * s, CouleurCarte, CouleurSurvol);
    DessinerTexte(G, Traduire(QStringLiteral("Cet écran arrive dans une prochaine étape. Il fera :")), PoliceTexte,
                  14 * s, 1, CouleurTexte, QRectF(r.left() + 20 * s, r.top() + 14 * s, r.width() - 40 * s, 26 * s), 0,
                  1);
    for (int i = 0; i < n; ++i) {
        const qreal y = r.top() + (50 + 30 * i) * s;
        DessinerGlyphe(G, GlypheCoche, 12 * s, CouleurSucces, QRectF(r.left() + 22 * s, y, 20 * s, 24 * s), 0, 1);
        DessinerTexte(G, Traduire(FPrevu[i]), PoliceTexte, 13 * s, 0, CouleurTexte2,
                      QRectF(r.left() + 46 * s, y, r.width() - 66 * s, 24 * s), 0, 1);
    }
}
