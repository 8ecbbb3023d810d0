#include "Kelto.Principale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <typeinfo>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Ini.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreMiseAJour.h"
#include "Kelto.Formulaire.h"
#include "Kelto.MiseAJour.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Page.Entreprise.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.RapportSupport.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Icone.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

std::function<void(const QString& ASujet)> OuvrirAide;
std::function<void()> TraduireAide, RethemerAide;
std::function<void(QWidget*, const TkIncident&)> MontrerRapportIncident;
std::function<void(QWidget*, TkSurAnnexeIncident)> MontrerDemandeSupport;
std::function<void(const TkCouleursAPropos&)> PaletteIncidents;
std::function<void()> InterceptionIncidents;

// The maker's addresses, given by the build.
#ifndef LEDRA_SITE_EDITEUR
#define LEDRA_SITE_EDITEUR "https://www.verizuzezozo.invalid/"
#endif
#ifndef LEDRA_NOM_SITE_EDITEUR
#define LEDRA_NOM_SITE_EDITEUR "www.verizuzezozo.invalid"
#endif
#ifndef LEDRA_COMMUNE_EDITEUR
#define LEDRA_COMMUNE_EDITEUR "Lyon"
#endif
#ifndef LEDRA_SUPPORT_EDITEUR
#define LEDRA_SUPPORT_EDITEUR "support@verizuzezozo.invalid"
#endif

namespace {

const QString PoliceTexte = QStringLiteral("Segoe UI");
const QString VersionProgramme = QStringLiteral(LEDRA_VERSION);
constexpr char16_t GlypheMenu = 0xE700, GlypheLangue = 0xE774, GlypheTheme = 0xE790, GlypheVersion = 0xE896,
                   GlypheDemande = 0xE8BD;
// The wordmark's name in the classic theme.
const QColor BleuNom(0x00, 0x20, 0x60);

QRect Arrondi(const QRectF& R) {
    const int g = ArrondiPres(R.left()), h = ArrondiPres(R.top());
    return QRect(g, h, ArrondiPres(R.right()) - g, ArrondiPres(R.bottom()) - h);
}

float LargeurTexte(const QString& ATexte, float ATaille, int AStyle) {
    return static_cast<float>(QFontMetricsF(PoliceEnPixels(PoliceTexte, ATaille, AStyle)).horizontalAdvance(ATexte));
}

float EchelleDe(const QWidget* AControle) { return static_cast<float>(PpiDe(AControle) / 96.0); }

// The class name of a page, as the action journal shows it.
QString NomDeClasse(const QObject* AObjet) {
    const char* brut = typeid(*AObjet).name();
    int etat = 0;
    char* lisible = abi::__cxa_demangle(brut, nullptr, nullptr, &etat);
    const QString nom = QString::fromLatin1(etat == 0 && lisible ? lisible : brut);
    std::free(lisible);
    return nom;
}

}  // namespace

// ---------------------------------------------------------------- header

TkEntete::TkEntete(QWidget* AOwner) : QWidget(AOwner), FLogo(std::make_unique<TkLogo>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    resize(width(), 64);
}

TkEntete::~TkEntete() = default;

void TkEntete::SetCodeLangue(const QString& AValeur) {
    if (AValeur == FCodeLangue) return;
    FCodeLangue = AValeur;
    update();
}

void TkEntete::SetDemande(const QString& AValeur) {
    if (AValeur == FDemande) return;
    FDemande = AValeur;
    update();
}

void TkEntete::SetNouvelleVersion(const QString& AValeur) {
    if (AValeur == FNouvelleVersion) return;
    FNouvelleVersion = AValeur;
    update();
}

int TkEntete::ZoneEn(const QPoint& APoint) const {
    const std::pair<int, const QRect*> ordre[] = {{zLangue, &FZoneLangue}, {zVersion, &FZoneVersion},
                                                  {zLogo, &FZoneLogo},     {zTheme, &FZoneTheme},
                                                  {zMenu, &FZoneMenu},     {zDemande, &FZoneDemande}};
    for (const auto& [zone, rect] : ordre)
        if (!rect->isEmpty() && rect->contains(APoint)) return zone;
    return zAucune;
}

QString TkEntete::IndiceDe(int AZone) const {
    switch (AZone) {
        case zVersion:
            return FCompact ? FormatTraduit(QStringLiteral("Version %s disponible"), {FNouvelleVersion}) : QString();
        case zLogo: return FormatTraduit(QStringLiteral("À propos de %s"), {QStringLiteral("Orv Ledra")});
        case zTheme:
            return FormatTraduit(QStringLiteral("Thème : %s. Clic : le suivant, clic droit : le précédent."),
                                 {NomDuTheme(ThemeCourant)});
        case zMenu: return Traduire(QStringLiteral("Menu"));
        case zDemande:
            return Traduire(QStringLiteral(
                "Une question, une idée, un problème : le support d'Orv Verizuzezozo vous répond par e-mail"));
        default: return QString();
    }
}

float TkEntete::PeindreRangee(QPainter& G, float S, float& AFinLogo) {
    const float W = static_cast<float>(width()), H = static_cast<float>(height()), M = 16 * S;
    G.setRenderHint(QPainter::Antialiasing, false);
    G.fillRect(rect(), CouleurBandeau);
    G.setRenderHint(QPainter::Antialiasing, true);
    G.setRenderHint(QPainter::TextAntialiasing, true);
    G.setPen(CouleurSurvol);
    G.drawLine(QPointF(0, H - 0.5), QPointF(W, H - 0.5));

    const QColor nom = ThemeCourant == 0 ? BleuNom : CouleurTexte;
    AFinLogo = FLogo->Dessiner(G, M, H / 2 + 9 * S, 24 * S, QStringLiteral("Ledra"), nom, CouleurTexte2);
    FZoneLogo = Arrondi(QRectF(M, 0, AFinLogo - M, H));

    float x = W - M + 10 * S;
    const float haut = H / 2 - 13 * S;
    const auto placer = [&x, haut, S](float ALargeur) {
        x -= 10 * S + ALargeur;
        return QRectF(x, haut, ALargeur, 26 * S);
    };
    const auto pilule = [&](const QString& ATexte, char16_t AGlyphe, const QColor& ACouleurGlyphe, float AMin,
                            int AZone) {
        const float t = std::max(ATexte.isEmpty() ? 0.0f : LargeurTexte(ATexte, 12 * S, 1), AMin);
        const QRectF r = placer(ATexte.isEmpty() ? 34 * S : t + 42 * S);
        DessinerArrondi(G, r, 13 * S, FSurvol == AZone ? CouleurSurvol : CouleurCarte, CouleurBordure);
        DessinerGlyphe(G, AGlyphe, 14 * S, ACouleurGlyphe, QRectF(r.left() + 10 * S, r.top(), 20 * S, 26 * S), 0, 1);
        if (!ATexte.isEmpty())
            DessinerTexte(G, ATexte, PoliceTexte, 12 * S, 1, CouleurTexte,
                          QRectF(r.left() + 32 * S, r.top(), t + 4 * S, 26 * S), 0, 1);
        return Arrondi(r);
    };

    const QRectF menu = placer(26 * S);
    DessinerArrondi(G, menu, 13 * S, FSurvol == zMenu ? CouleurSurvol : CouleurCarte, CouleurBordure);
    DessinerGlyphe(G, GlypheMenu, 12 * S, CouleurTexte2, menu, 1, 1);
    FZoneMenu = Arrondi(menu);

    FZoneLangue = FCodeLangue.isEmpty() ? QRect()
                                         : pilule(FCodeLangue.toUpper(), GlypheLangue, CouleurAccent, 0, zLangue);

    // The theme button keeps one width whatever the theme.
    float largeurTheme = 0;
    for (int i = 0; i < 3; ++i) largeurTheme = std::max(largeurTheme, LargeurTexte(NomDuTheme(i), 12 * S, 1));
    FZoneTheme = pilule(NomDuTheme(ThemeCourant), GlypheTheme, CouleurAccent, largeurTheme, zTheme);

    FZoneVersion = FNouvelleVersion.isEmpty()
                       ? QRect()
                       : pilule(FCompact ? QString()
                                         : FormatTraduit(QStringLiteral("Version %s disponible"), {FNouvelleVersion}),
                                GlypheVersion, CouleurSucces, 0, zVersion);
    return x;
}

void TkEntete::PeindreDemande(QPainter& G, float S, float AFinLogo, float AGaucheRangee) {
    FZoneDemande = QRect();
    if (FDemande.isEmpty()) return;
    const float H = static_cast<float>(height());
    const float b = LargeurTexte(FDemande, 12 * S, 1) + 44 * S;
    const float minimum = AFinLogo + 24 * S;
    float x = static_cast<float>(width()) / 2 - b / 2;
    if (x < minimum) x = minimum;
    if (x > AGaucheRangee - 16 * S - b) x = AGaucheRangee - 16 * S - b;
    if (x < minimum) return;
    const QRectF r(x, H / 2 - 13 * S, b, 26 * S);
    const bool survol = FSurvol == zDemande;
    const QColor encre = survol ? CouleurAccent : QColor(Qt::white);
    DessinerArrondi(G, r, 13 * S, survol ? CouleurSurvol : CouleurAccent, CouleurAccent);
    DessinerGlyphe(G, GlypheDemande, 14 * S, encre, QRectF(x + 11 * S, r.top(), 20 * S, 26 * S), 0, 1);
    DessinerTexte(G, FDemande, PoliceTexte, 12 * S, 1, encre, QRectF(x + 33 * S, r.top(), b - 36 * S, 26 * S), 0, 1);
    FZoneDemande = Arrondi(r);
}

void TkEntete::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const float S = EchelleDe(this);
    QPainter g(this);
    float finLogo = 0;
    FCompact = false;
    float gauche = PeindreRangee(g, S, finLogo);
    if (gauche < finLogo + 24 * S && !FNouvelleVersion.isEmpty()) {
        // The row comes too close to the wordmark: the update button loses its text.
        FCompact = true;
        gauche = PeindreRangee(g, S, finLogo);
    }
    PeindreDemande(g, S, finLogo, gauche);
}

void TkEntete::Survoler(int AZone) {
    if (AZone == FSurvol) return;
    FSurvol = AZone;
    setToolTip(IndiceDe(AZone));
    QToolTip::hideText();
    update();
}

void TkEntete::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    const int zone = ZoneEn(AEvenement->position().toPoint());
    setCursor(zone != zAucune ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Survoler(zone);
}

void TkEntete::leaveEvent(QEvent* AEvenement) {
    QWidget::leaveEvent(AEvenement);
    if (FSurvol == zAucune) return;
    FSurvol = zAucune;
    update();
}

void TkEntete::mousePressEvent(QMouseEvent* AEvenement) {
    const int zone = ZoneEn(AEvenement->position().toPoint());
    const Qt::MouseButton bouton = AEvenement->button();
    if (zone == zTheme && SurClicTheme && (bouton == Qt::LeftButton || bouton == Qt::RightButton)) {
        Garder([this, bouton] { SurClicTheme(this, bouton == Qt::LeftButton ? 1 : -1); });
        setToolTip(IndiceDe(zTheme));
        QToolTip::hideText();
        return;
    }
    if (bouton != Qt::LeftButton) return;
    const TkNotification* evenement = nullptr;
    switch (zone) {
        case zLangue: evenement = &SurClicLangue; break;
        case zVersion: evenement = &SurClicVersion; break;
        case zLogo: evenement = &SurClicLogo; break;
        case zMenu: evenement = &SurClicMenu; break;
        case zDemande: evenement = &SurClicDemande; break;
        default: break;
    }
    if (evenement && *evenement) Garder([this, evenement] { (*evenement)(this); });
}

void TkEntete::contextMenuEvent(QContextMenuEvent* AEvenement) {
    // Over a button the right click is the button's; elsewhere the window's general menu opens.
    if (ZoneEn(AEvenement->pos()) != zAucune)
        AEvenement->accept();
    else
        AEvenement->ignore();
}

// ---------------------------------------------------------------- navigation

TkNavigation::TkNavigation(QWidget* AOwner) : QWidget(AOwner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void TkNavigation::AjouterPage(TkPage* APage) {
    FPages << APage;
    update();
}

void TkNavigation::SetChoix(int AValeur) {
    if (AValeur == FChoix) return;
    FChoix = AValeur;
    update();
}

QList<TkPage*> TkNavigation::Listees() const {
    QList<TkPage*> listees;
    for (TkPage* p : FPages)
        if (p->DansLeMenu()) listees << p;
    return listees;
}

int TkNavigation::HauteurRangee() const {
    const float S = EchelleDe(this);
    int r = ArrondiPres(42 * S);
    const int n = static_cast<int>(Listees().size());
    if (n > 0) {
        r = std::min(r, (height() - ArrondiPres(12 * S) - ArrondiPres(40 * S)) / n);
        r = std::max(r, ArrondiPres(32 * S));
    }
    return r;
}

int TkNavigation::PageEn(int AY) const {
    const int t = ArrondiPres(PpiDe(this) * 12 / 96.0);
    if (AY < t) return -1;
    const int rangee = (AY - t) / HauteurRangee();
    const QList<TkPage*> listees = Listees();
    if (rangee >= listees.size()) return -1;
    return static_cast<int>(FPages.indexOf(listees[rangee]));
}

void TkNavigation::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    const float S = EchelleDe(this);
    QPainter g(this);
    g.fillRect(rect(), CouleurBandeau);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setPen(CouleurSurvol);
    g.drawLine(QPointF(W - 0.5, 0), QPointF(W - 0.5, H));
    const int r = HauteurRangee();
    float y = 12 * S;
    for (TkPage* page : Listees()) {
        const int i = static_cast<int>(FPages.indexOf(page));
        const QRectF rangee(8 * S, y + 2 * S, W - 16 * S, r - 4 * S);
        QColor texte = CouleurTexte2;
        if (i == FChoix) {
            DessinerArrondi(g, rangee, 8 * S, CouleurCarte, CouleurSurvol);
            g.fillRect(QRectF(rangee.left(), rangee.top() + 9 * S, 3 * S, rangee.height() - 18 * S), CouleurErreur);
            texte = CouleurTexte;
        } else if (i == FSurvol) {
            DessinerArrondi(g, rangee, 8 * S, MelangerCouleurs(CouleurBandeau, CouleurCarte, 0.6), QColor());
            texte = CouleurTexte;
        }
        DessinerGlyphe(g, page->GlypheMenu().unicode(), 16 * S, i == FChoix ? CouleurAccent : texte,
                       QRectF(rangee.left() + 14 * S, rangee.top(), 24 * S, rangee.height()), 0, 1);
        DessinerTexte(g, page->NomMenu(), PoliceTexte, 13 * S, i == FChoix ? 1 : 0, texte,
                      QRectF(rangee.left() + 46 * S, rangee.top(), rangee.width() - 52 * S, rangee.height()), 0, 1);
        y += r;
    }
    DessinerTexte(g, QStringLiteral("Orv Ledra ") + VersionCourte(VersionProgramme), PoliceTexte, 11 * S, 0,
                  CouleurTexte3, QRectF(16 * S, H - 30 * S, W - 32 * S, 20 * S), 0, 1);
}

void TkNavigation::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    const int page = PageEn(AEvenement->position().toPoint().y());
    setCursor(page >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (page == FSurvol) return;
    FSurvol = page;
    update();
}

void TkNavigation::leaveEvent(QEvent* AEvenement) {
    QWidget::leaveEvent(AEvenement);
    if (FSurvol == -1) return;
    FSurvol = -1;
    update();
}

void TkNavigation::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
    const int page = PageEn(AEvenement->position().toPoint().y());
    if (page < 0 || page == FChoix) return;
    SetChoix(page);
    if (SurChoix) Garder([this] { SurChoix(this); });
}

void TkNavigation::wheelEvent(QWheelEvent* AEvenement) {
    // The wheel over the navigation stays there: it never scrolls the page or a field behind.
    AEvenement->accept();
}

// ---------------------------------------------------------------- main window

TkFormPrincipale::TkFormPrincipale(QWidget* AOwner) : QWidget(AOwner) { Construire(); }

int TkFormPrincipale::Px(int AValeur) const { return MulDiv(AValeur, PpiDe(this), 96); }

void TkFormPrincipale::Construire() {
    setObjectName(QStringLiteral("TkFormPrincipale"));
    setWindowTitle(QStringLiteral("Orv Ledra"));
    // On the application: the task bar and every window, dialogs too, show it.
    PoserIconeProgramme();
    // Logical pixels: Qt scales them on a high-density screen; where it does
    // not, the sizes follow the screen's DPI as every length of the window
    // does, the smallest one within the screen.
    QSize minimum(Px(900), Px(640));
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        minimum = minimum.boundedTo(ecran->availableGeometry().size().expandedTo(QSize(900, 640)));
    resize(QSize(Px(1280), Px(820)).expandedTo(minimum));
    setMinimumSize(minimum);
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        // Centred; on a screen smaller than the window its title bar stays on the screen.
        const QRect zone = ecran->availableGeometry();
        const QPoint centre = zone.center() - QPoint(width() / 2, height() / 2);
        move(std::max(centre.x(), zone.left()), std::max(centre.y(), zone.top()));
    }
    PoserFenetrePrincipale(this);

    Demarre = true;
    Journaliser(Format(QStringLiteral("Démarrage de Orv Ledra %s"), {VersionProgramme}));

    FIniFichier = FichierReglages();
    TkFichierIni ini;
    try {
        ini.Charger(FIniFichier);
    } catch (const Exception&) {
        // An unreadable settings file leaves every default.
    }
    TkLangue::Charger(ini.Lire(QStringLiteral("Poste"), QStringLiteral("Langue")));
    ChoisirTheme(ThemeDeCle(ini.Lire(QStringLiteral("Poste"), QStringLiteral("Theme"), QStringLiteral("CLASSIQUE"))));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CouleurFond);
    setPalette(palette);
    AccorderMenusAuTheme();

    FEntete = new TkEntete(this);
    FEntete->setObjectName(QStringLiteral("FEntete"));
    FEntete->SurClicMenu = [this](QWidget*) { SurClicMenu(); };
    FEntete->SurClicVersion = [this](QWidget*) { SurMiseAJour(); };
    FEntete->SetDemande(Traduire(QStringLiteral("Demandez-moi")));
    FEntete->SetCodeLangue(TkLangue::Code());
    ConstruireMenus();

    OuvrirEntreprise();
    MontrerPage = [this](quint8 AGenre) { MontrerPageParGenre(AGenre); };

    FNavigation = new TkNavigation(this);
    FNavigation->setObjectName(QStringLiteral("FNavigation"));
    FNavigation->SurChoix = [this](QWidget*) { ChoisirPage(FNavigation->Choix()); };

    const auto aVenir = [this](const char* ANom, const QString& ATitre, const QString& AExplication, char16_t AGlyphe,
                               const QStringList& APrevu) {
        TkPage* page = new TkPageAVenir(this, ATitre, AExplication, QChar(AGlyphe), APrevu);
        page->setObjectName(QLatin1String(ANom));
        AjouterPage(page);
        return page;
    };
    FAccueil = aVenir("FAccueil", QStringLiteral("Tableau de bord"), QStringLiteral("Où en sont vos factures, d'un coup d'œil."),
                      0xE80F,
                      {QStringLiteral("Les factures à déposer, celles qui attendent un statut, celles qui sont refusées."),
                       QStringLiteral("Les ventes aux particuliers du mois et la prochaine déclaration."),
                       QStringLiteral("Ouvrir un document d'un glisser-déposer : Excel, CSV, Word ou PDF.")});
    const auto reelle = [this](TkPage* APage, const char* ANom) {
        APage->setObjectName(QLatin1String(ANom));
        AjouterPage(APage);
        return APage;
    };
    auto* factures = new TkPageFactures(this);
    FFactures = reelle(factures, "FFactures");
    auto* clients = new TkPageClients(this);
    FClients = reelle(clients, "FClients");
    FEReporting = reelle(new TkPageEReporting(this), "FEReporting");
    auto* entreprise = new TkPageEntreprise(this);
    FEntreprise = reelle(entreprise, "FEntreprise");
    // Closing asks before unsaved work on these pages is lost.
    AChangementsFactures = [factures] { return factures->AChangements(); };
    AChangementsClients = [clients] { return clients->AChangements(); };
    AChangementsEntreprise = [entreprise] { return entreprise->AChangements(); };

    RestaurerPlacement();
    AppliquerTextes();
    ConfigurerLesIncidents();

    OuvrirCarteAide = [](const QString& ACle) {
        if (OuvrirAide) OuvrirAide(ACle);
    };
    SuivreControleActif();
    // F1 is the window's wherever the focus lies.
    qApp->installEventFilter(this);

    bool entier = false;
    const int n = ValeurParametre(QStringLiteral("page")).trimmed().toInt(&entier);
    ChoisirPage(entier && n >= 0 && n < FNavigation->Pages().size() ? n : 0);

    TkMiseAJour::Demarrer(ini.Lire(QStringLiteral("MiseAJour"), QStringLiteral("Adresse")));
    const QPointer<TkFormPrincipale> moi(this);
    TkMiseAJour::VerifierEnLigne(
        [moi](const TkInfoVersion& AInfo, const QString& AErreur) {
            if (!AErreur.isEmpty())
                Journaliser(QStringLiteral("Mise à jour : ") + AErreur);
            else if (AInfo.PlusRecente())
                Journaliser(QStringLiteral("Mise à jour : la ") + AInfo.Version + QStringLiteral(" est annoncée"));
            if (!moi || QCoreApplication::closingDown() || !moi->FEntete) return;
            moi->FEntete->SetNouvelleVersion(TkMiseAJour::Disponible() ? TkMiseAJour::Derniere().VersionAffichee() : QString());
        },
        false);

    factures->DemarrerReleve();
    const QString document = FichierEnParametre();
    if (!document.isEmpty()) {
        ChoisirPage(static_cast<int>(FNavigation->Pages().indexOf(FFactures)));
        factures->LireDocumentAuDemarrage(document);
    }

    const QString aide = ValeurParametre(QStringLiteral("aide"));
    if (!aide.isEmpty())
        QTimer::singleShot(500, this, [aide] {
            if (OuvrirAide) OuvrirAide(aide);
        });
}

TkFormPrincipale::~TkFormPrincipale() {
    const quint64 debut = CompteurMs();
    qApp->removeEventFilter(this);
    MontrerPage = nullptr;
    if (FenetrePrincipale() == this) PoserFenetrePrincipale(nullptr);
    // The pages go before the base they read.
    FPageCourante = nullptr;
    const QList<TkPage*> pages = FNavigation->Pages();
    delete FNavigation;
    delete FEntete;
    qDeleteAll(pages);
    FermerEntreprise();
    Journaliser(Format(QStringLiteral("Fenêtre et tâches libérées en %d ms"), {qint64(CompteurMs() - debut)}));
}

void TkFormPrincipale::AjouterPage(TkPage* APage) {
    APage->setParent(this);
    APage->hide();
    FNavigation->AjouterPage(APage);
}

void TkFormPrincipale::ChoisirPage(int AIndex) {
    const QList<TkPage*>& pages = FNavigation->Pages();
    if (pages.isEmpty()) return;
    if (AIndex < 0 || AIndex >= pages.size()) AIndex = 0;
    FNavigation->SetChoix(AIndex);
    TkPage* page = pages[AIndex];
    AjouterAuFil(QStringLiteral("page ") + NomDeClasse(page));
    if (page == FPageCourante) return;
    page->show();
    page->raise();
    if (FPageCourante) FPageCourante->hide();
    FPageCourante = page;
    Disposer();
    page->Activer();
}

void TkFormPrincipale::MontrerPageParGenre(quint8 AGenre) {
    TkPage* page = AGenre == 0 ? FFactures : AGenre == 1 ? FClients : AGenre == 2 ? FEntreprise : nullptr;
    if (!page) return;
    ChoisirPage(static_cast<int>(FNavigation->Pages().indexOf(page)));
}

void TkFormPrincipale::Disposer() {
    if (!FEntete) return;
    const int h = Px(64), l = Px(220), W = width(), H = height();
    FEntete->setGeometry(0, 0, W, h);
    FNavigation->setGeometry(0, h, l, H - h);
    for (TkPage* page : FNavigation->Pages()) page->setGeometry(l, h, W - l, H - h);
}

void TkFormPrincipale::AppliquerTextes() {
    FEntete->SetDemande(Traduire(QStringLiteral("Demandez-moi")));
    FEntete->SetCodeLangue(TkLangue::Code());
    for (TkPage* page : FNavigation->Pages()) page->AppliquerLangue();
    FNavigation->update();
}

void TkFormPrincipale::AppliquerTheme() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CouleurFond);
    setPalette(palette);
    AppliquerBarreDeTitre();
    FEntete->update();
    FNavigation->update();
    for (TkPage* page : FNavigation->Pages()) page->AppliquerTheme();
}

void TkFormPrincipale::AppliquerBarreDeTitre() { DemanderBarreSombre(this, !ThemeClair()); }

void TkFormPrincipale::showEvent(QShowEvent* AEvenement) {
    QWidget::showEvent(AEvenement);
    AppliquerBarreDeTitre();
    if (FEcranSuivi || !windowHandle()) return;
    FEcranSuivi = true;
    // Another screen may have another density: the lengths and the pictures follow.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        Disposer();
        AppliquerTheme();
    });
}

void TkFormPrincipale::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    Disposer();
}

bool TkFormPrincipale::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_F1) {
        auto* w = qobject_cast<QWidget*>(AObjet);
        if (w && w->window() == this) {
            Garder([this] { SurAideF1(); });
            return true;
        }
    }
    return QWidget::eventFilter(AObjet, AEvenement);
}

void TkFormPrincipale::SurAideF1() {
    const QList<TkPage*>& pages = FNavigation->Pages();
    const int choix = FNavigation->Choix();
    TkPage* page = choix >= 0 && choix < pages.size() ? pages[choix] : nullptr;
    QString sujet = page ? page->CarteAide() : QString();
    // Pages whose controls give no card open the topic of the page itself.
    if (sujet.isEmpty() && dynamic_cast<TkPageFactures*>(page)) sujet = QStringLiteral("qui-recoit");
    if (sujet.isEmpty() && dynamic_cast<TkPageEReporting*>(page)) sujet = QStringLiteral("e-reporting-ventes");
    AjouterAuFil(QStringLiteral("aide (F1 : ") + sujet + QLatin1Char(')'));
    if (OuvrirAide) OuvrirAide(sujet);
}

void TkFormPrincipale::SurMiseAJour() {
    AjouterAuFil(QStringLiteral("mise à jour"));
    ProposerMiseAJour();
}

void TkFormPrincipale::SurClicMenu() {
    const QRect zone = FEntete->ZoneMenu();
    if (SurMenuGeneral) SurMenuGeneral(FEntete->mapToGlobal(QPoint(zone.right() + 1, zone.bottom() + 1 + 4)), true);
}

void TkFormPrincipale::contextMenuEvent(QContextMenuEvent* AEvenement) {
    AEvenement->accept();
    if (AEvenement->reason() == QContextMenuEvent::Keyboard) {
        SurClicMenu();
        return;
    }
    if (SurMenuGeneral) SurMenuGeneral(AEvenement->globalPos(), false);
}

// ---------------------------------------------------------------- menus, language and theme

void TkFormPrincipale::ConstruireMenus() {
    FMenuGeneral = new TkMenu(this);
    FMenuGeneral->setObjectName(QStringLiteral("FMenuGeneral"));
    SurMenuGeneral = [this](const QPoint& APoint, bool AAligneADroite) { MontrerMenuGeneral(APoint, AAligneADroite); };
    FEntete->SurClicLangue = [this](QWidget*) { SurClicLangue(); };
    FEntete->SurClicTheme = [this](QWidget*, int ASens) { SurClicTheme(ASens); };
    FEntete->SurClicLogo = [this](QWidget*) { SurClicLogo(); };
    FEntete->SurClicDemande = [this](QWidget*) { DemanderAuSupportDepuisEntete(); };
}

namespace {
enum TagsMenu { tMiseAJour = 1, tLangue = 2, tTheme = 3, tSite = 5, tAide = 6, tDemande = 7, tRapport = 8, tAPropos = 9, tQuitter = 10 };

// "Celle du système", a separator, then each language file's language.
QList<TkElementMenu> ElementsLangues(const std::function<TkElementMenu(const QString&, const QString&, bool)>& AElement) {
    QList<TkElementMenu> elements;
    elements << AElement(Traduire(QStringLiteral("Celle du système")), QString(), false) << TkElementMenu::Trait();
    for (const QString& code : TkLangue::Disponibles())
        elements << AElement(TkLangue::NomDe(code), code, code.compare(TkLangue::Code(), Qt::CaseInsensitive) == 0);
    return elements;
}
}  // namespace

void TkFormPrincipale::RemplirMenuGeneral(TkMenu* AMenu, const QString& ANouvelleVersion) {
    const auto element = [this](const QString& ALegende, int ATag, const QString& AIndice = QString(), bool ACoche = false) {
        TkElementMenu e;
        e.Legende = ALegende;
        e.Tag = ATag;
        e.Indice = AIndice;
        e.Coche = ACoche;
        e.Action = [this, ATag, AIndice] { SurArticleMenu(ATag, AIndice); };
        return e;
    };
    const QString points = QStringLiteral("…");
    QList<TkElementMenu>& elements = AMenu->Elements;
    elements.clear();
    if (!ANouvelleVersion.isEmpty())
        elements << element(FormatTraduit(QStringLiteral("Version %s disponible"), {ANouvelleVersion}) + points, tMiseAJour);
    TkElementMenu langues;
    langues.Legende = Traduire(QStringLiteral("Langue"));
    langues.SousMenu = ElementsLangues([&](const QString& ALegende, const QString& ACode, bool ACoche) {
        return element(ALegende, tLangue, ACode, ACoche);
    });
    elements << langues;
    TkElementMenu themes;
    themes.Legende = Traduire(QStringLiteral("Thème"));
    for (int i = 0; i < 3; ++i) themes.SousMenu << element(NomDuTheme(i), tTheme, CleDuTheme(i), i == ThemeCourant);
    elements << themes << TkElementMenu::Trait();
    elements << element(FormatTraduit(QStringLiteral("Site d'%s"), {QStringLiteral("Orv Verizuzezozo")}), tSite)
             << element(Traduire(QStringLiteral("Aide et assistance")), tAide)
             << element(Traduire(QStringLiteral("Demandez-moi")) + points, tDemande)
             << element(Traduire(QStringLiteral("Rapport pour le support")) + points, tRapport)
             << element(FormatTraduit(QStringLiteral("À propos de %s"), {QStringLiteral("Orv Ledra")}) + points, tAPropos)
             << TkElementMenu::Trait()
             << element(FormatTraduit(QStringLiteral("Quitter %s"), {QStringLiteral("Orv Ledra")}), tQuitter);
}

void TkFormPrincipale::MontrerMenuGeneral(const QPoint& APoint, bool AAligneADroite) {
    RemplirMenuGeneral(FMenuGeneral, FEntete->NouvelleVersion());
    HabillerMenu(FMenuGeneral);
    FMenuGeneral->Montrer(APoint, AAligneADroite);
}

void TkFormPrincipale::SurArticleMenu(int ATag, const QString& AIndice) {
    switch (ATag) {
        case tMiseAJour:
            if (FEntete->SurClicVersion) FEntete->SurClicVersion(FEntete);
            break;
        case tLangue: ChangerLangue(AIndice); break;
        case tTheme: ChangerTheme(ThemeDeCle(AIndice)); break;
        case tSite: OuvrirExterne(QStringLiteral(LEDRA_SITE_EDITEUR)); break;
        case tAide:
            if (OuvrirAide) OuvrirAide(QString());
            break;
        case tDemande: DemanderAuSupportDepuisEntete(); break;
        case tRapport: RapportPourLeSupport(); break;
        case tAPropos: SurClicLogo(); break;
        case tQuitter:
            // Queued: the closing goes through the unsaved-work question.
            QTimer::singleShot(0, this, [this] { close(); });
            break;
        default: break;
    }
}

void TkFormPrincipale::SurClicLangue() {
    if (!FMenuLangues) {
        FMenuLangues = new TkMenu(this);
        FMenuLangues->setObjectName(QStringLiteral("FMenuLangues"));
    }
    FMenuLangues->Elements = ElementsLangues([this](const QString& ALegende, const QString& ACode, bool ACoche) {
        TkElementMenu e;
        e.Legende = ALegende;
        e.Indice = ACode;
        e.Coche = ACoche;
        e.Tag = tLangue;
        e.Action = [this, ACode] { ChangerLangue(ACode); };
        return e;
    });
    HabillerMenu(FMenuLangues);
    const QRect zone = FEntete->ZoneLangue();
    FMenuLangues->Montrer(FEntete->mapToGlobal(QPoint(zone.left(), zone.bottom() + 1 + 4)), false);
}

void TkFormPrincipale::SurClicTheme(int ASens) { ChangerTheme(ThemeVoisin(ThemeCourant, ASens)); }

void TkFormPrincipale::ChangerLangue(const QString& ACode) {
    TkLangue::Charger(ACode);
    AjouterAuFil(QStringLiteral("langue ") + ACode);
    if (TraduireAide) TraduireAide();
    // An empty value (the system's language) is written as such. A failed save
    // is ignored: the change holds for this run.
    try {
        TkFichierIni ini;
        ini.Charger(FIniFichier);
        ini.Ecrire(QStringLiteral("Poste"), QStringLiteral("Langue"), ACode);
        ini.Enregistrer(FIniFichier);
    } catch (...) {
    }
    AppliquerTextes();
}

void TkFormPrincipale::ChangerTheme(quint8 AIndex) {
    ChoisirTheme(AIndex);
    if (PaletteIncidents) PaletteIncidents(CouleursAPropos());
    if (RethemerAide) RethemerAide();
    AjouterAuFil(QStringLiteral("thème ") + CleDuTheme(ThemeCourant));
    AccorderMenusAuTheme();
    AppliquerTheme();
    EnregistrerPlacement();
}

// ---------------------------------------------------------------- about, support and incidents

QStringList DiagnosticSession() {
    QStringList lignes;
    if (TkBase* base = BaseOuverte()) {
        lignes << FormatTraduit(QStringLiteral("Base : %s"), {base->Chemin()});
        int version = 0;
        try {
            version = base->VersionSchema();
        } catch (...) {
        }
        lignes << FormatTraduit(QStringLiteral("Version du schéma de la base : %d"), {version});
        if (!base->EcartsDeSchema().isEmpty())
            lignes << FormatTraduit(QStringLiteral("Écarts du schéma : %s"), {base->EcartsDeSchema().join(QStringLiteral("; "))});
        try {
            const TkReglagesPlateforme reglages = LireReglagesPlateforme(*base);
            lignes << FormatTraduit(QStringLiteral("Plateforme : %s"), {reglages.EnClair()});
            if (!reglages.ReleveLe.isEmpty())
                lignes << FormatTraduit(QStringLiteral("Dernière relève des statuts : %s"), {reglages.ReleveLe});
        } catch (const Exception& e) {
            lignes << FormatTraduit(QStringLiteral("Plateforme : %s"), {e.Message()});
        } catch (const std::exception& e) {
            lignes << FormatTraduit(QStringLiteral("Plateforme : %s"), {QString::fromUtf8(e.what())});
        }
    } else if (!RefusBase().isEmpty()) {
        lignes << FormatTraduit(QStringLiteral("Base refusée : %s"), {RefusBase()});
    } else {
        lignes << Traduire(QStringLiteral("Base : aucune entreprise décrite"));
    }
    lignes << FormatTraduit(QStringLiteral("Copies de sûreté : %s"), {DossierCopies()});
    if (!DerniereCopie().isEmpty()) lignes << FormatTraduit(QStringLiteral("Dernière copie : %s"), {DerniereCopie()});
    if (!EchecDeCopie().isEmpty()) lignes << EchecDeCopie();
    return lignes;
}

TkDonneesAPropos TkFormPrincipale::DonneesAPropos() const {
    TkDonneesAPropos d;
    d.Logiciel = QStringLiteral("Orv Ledra");
    d.Produit = QStringLiteral("Ledra");
    d.VersionAffichee = VersionCourte(VersionProgramme);
    d.VersionComplete = VersionProgramme;
    d.AvecRapport = true;
    d.FormeJuridique = QStringLiteral("SAS");
    d.Commune = QStringLiteral(LEDRA_COMMUNE_EDITEUR);
    d.Site = QStringLiteral(LEDRA_NOM_SITE_EDITEUR);
    d.AdresseSite = QStringLiteral(LEDRA_SITE_EDITEUR);
    d.AdresseNouveautes = d.AdresseSite;
    const QString site = d.AdresseSite.endsWith(QLatin1Char('/')) ? d.AdresseSite : d.AdresseSite + QLatin1Char('/');
    d.AdresseCgv = site + QStringLiteral("cgv/");
    d.AdresseMentions = site + QStringLiteral("mentions-legales/");
    d.Support = QStringLiteral(LEDRA_SUPPORT_EDITEUR);
    const auto composant = [](const char* ANom, const QString& ARole, const QString& ALicence, const char* AAdresse) {
        return TkComposantLibre{QLatin1String(ANom), ARole, ALicence, QLatin1String(AAdresse)};
    };
    d.Composants = {
        composant("Qt", Traduire(QStringLiteral("fenêtres et réseau")), "LGPL-3.0", "https://www.qt.io/"),
#ifdef LEDRA_AIDE_WEB
        // The help window's engine; the link leads to the notices of the components it carries.
        composant("Qt WebEngine", Traduire(QStringLiteral("fenêtre d'aide")), "LGPL-3.0",
                  "file:///usr/share/doc/libqt6webenginecore6/copyright"),
#endif
        composant("SQLite", Traduire(QStringLiteral("registre des factures")), Traduire(QStringLiteral("domaine public")),
                  "https://sqlite.org/"),
        composant("zlib", Traduire(QStringLiteral("compression")), "Zlib", "https://zlib.net/"),
        composant("libcurl", Traduire(QStringLiteral("échanges avec la plateforme")), "curl", "https://curl.se/"),
        composant("OpenSSL", Traduire(QStringLiteral("chiffrement et signatures")), "Apache-2.0", "https://www.openssl.org/"),
        composant("libzip", Traduire(QStringLiteral("archives")), "BSD-3-Clause", "https://libzip.org/"),
        composant("Tesseract", Traduire(QStringLiteral("lecture des documents scannés")), "Apache-2.0",
                  "https://github.com/tesseract-ocr/tesseract"),
        composant("Poppler", Traduire(QStringLiteral("lecture des PDF")), "GPL-2.0-or-later", "https://poppler.freedesktop.org/"),
        composant("Little CMS", Traduire(QStringLiteral("profils de couleur des PDF")), "MIT", "https://www.littlecms.com/"),
        composant("Liberation", Traduire(QStringLiteral("polices des factures")), "OFL-1.1",
                  "https://github.com/liberationfonts/liberation-fonts"),
    };
    d.InformationsSysteme << FormatTraduit(QStringLiteral("Réglages : %s"), {FichierReglages()})
                          << FormatTraduit(QStringLiteral("Données : %s"), {DossierDonnees()})
                          << FormatTraduit(QStringLiteral("Entreprises : %s"), {DossierEntreprises()})
                          << DiagnosticSession()
                          << FormatTraduit(QStringLiteral("Thème : %s"), {NomDuTheme(ThemeCourant)});
    return d;
}

TkCouleursAPropos TkFormPrincipale::CouleursAPropos() const {
    TkCouleursAPropos c;
    c.Fond = CouleurPanneau;
    c.Carte = CouleurCarte;
    c.Survol = CouleurSurvol;
    c.Bordure = CouleurBordure;
    c.Texte = CouleurTexte;
    c.Texte2 = CouleurTexte2;
    c.Texte3 = CouleurTexte3;
    c.Accent = CouleurAccent;
    c.Logo = ThemeCourant == 0 ? BleuNom : CouleurTexte;
    c.PoliceUI = PoliceTexte;
    return c;
}

QStringList TkFormPrincipale::LignesRapport(const TkDonneesAPropos& ADonnees) const {
    return LireInformationsSysteme() + ADonnees.InformationsSysteme;
}

QString TkFormPrincipale::RapportSupport() const { return ComposerRapportSupport(LignesRapport(DonneesAPropos())); }

void TkFormPrincipale::SurClicLogo() {
    MontrerAPropos(this, DonneesAPropos(), CouleursAPropos(), [this](int AAction) { SurActionAPropos(AAction); },
                   [](const QString& AAdresse) { OuvrirExterne(AAdresse); });
}

void TkFormPrincipale::SurActionAPropos(int AAction) {
    if (AAction == ActionRapportSupport) RapportPourLeSupport();
}

void TkFormPrincipale::DemanderAuSupportDepuisEntete() {
    AjouterAuFil(QStringLiteral("demandez-moi"));
    if (MontrerDemandeSupport) MontrerDemandeSupport(this, [this] { return RapportSupport(); });
}

void TkFormPrincipale::RapportPourLeSupport() {
    AjouterAuFil(QStringLiteral("rapport pour le support"));
    TkIncident incident = IncidentManuel();
    incident.Contexte.Annexe = RapportSupport();
    if (MontrerRapportIncident) MontrerRapportIncident(this, incident);
}

void TkFormPrincipale::ConfigurerLesIncidents() {
    TkConfigIncidents config;
    config.Produit = QStringLiteral("Orv Ledra");
    config.Version = VersionProgramme;
    config.AvecNomDuPoste = false;
    DefinirConfigIncidents(config);
    // The callback may outlive the window (a report made after it closed).
    DefinirSurContexteIncident([fenetre = QPointer<TkFormPrincipale>(this)] {
        return fenetre ? fenetre->ContexteIncident() : TkContexteIncident();
    });
    if (PaletteIncidents) PaletteIncidents(CouleursAPropos());
    if (InterceptionIncidents) InterceptionIncidents();
}

TkContexteIncident TkFormPrincipale::ContexteIncident() const {
    TkContexteIncident contexte;
    try {
        if (FNavigation) {
            const QList<TkPage*>& pages = FNavigation->Pages();
            const int choix = FNavigation->Choix();
            if (choix >= 0 && choix < pages.size()) contexte.Ecran = NomDeClasse(pages[choix]);
        }
        contexte.Annexe = RapportSupport();
    } catch (...) {
        // The report goes out with what could be gathered.
    }
    return contexte;
}

// ---------------------------------------------------------------- placement

namespace {
// The available area nearest to a rectangle: the screen holding its centre,
// else the one closest to it.
QRect ZoneDisponiblePres(const QRect& R) {
    const QPoint centre = R.center();
    QRect meilleure;
    qint64 distance = -1;
    for (const QScreen* ecran : QGuiApplication::screens()) {
        const QRect zone = ecran->availableGeometry();
        if (zone.contains(centre)) return zone;
        const qint64 dx = std::max({qint64(zone.left()) - centre.x(), qint64(0), qint64(centre.x()) - zone.right()});
        const qint64 dy = std::max({qint64(zone.top()) - centre.y(), qint64(0), qint64(centre.y()) - zone.bottom()});
        const qint64 d = dx * dx + dy * dy;
        if (distance < 0 || d < distance) {
            distance = d;
            meilleure = zone;
        }
    }
    return meilleure;
}

QRect SurLaZone(QRect R, const QRect& AZone) {
    if (AZone.isEmpty()) return R;
    R.setWidth(std::min(R.width(), AZone.width()));
    R.setHeight(std::min(R.height(), AZone.height()));
    if (R.right() > AZone.right()) R.moveRight(AZone.right());
    if (R.bottom() > AZone.bottom()) R.moveBottom(AZone.bottom());
    if (R.left() < AZone.left()) R.moveLeft(AZone.left());
    if (R.top() < AZone.top()) R.moveTop(AZone.top());
    return R;
}

// Far beyond any desktop, and small enough that no sum of two overflows.
constexpr int PlacementMax = 1 << 20;

// The value of the key, ADefaut when absent; nothing when it is not a whole
// number between AMin and PlacementMax.
std::optional<int> EntierLu(const TkFichierIni& AIni, const QString& ACle, int ADefaut, int AMin) {
    const QString absent = QStringLiteral("\x01");
    const QString texte = AIni.Lire(QStringLiteral("Fenetre"), ACle, absent);
    if (texte == absent) return ADefaut;
    bool ok = false;
    const int v = texte.trimmed().toInt(&ok);
    if (!ok || v < AMin || v > PlacementMax) return std::nullopt;
    return v;
}
}  // namespace

void TkFormPrincipale::RestaurerPlacement() {
    TkFichierIni ini;
    try {
        ini.Charger(FIniFichier);
    } catch (const Exception&) {
        return;
    }
    const QString absent = QStringLiteral("\x01");
    bool section = false;
    for (const char* cle : {"Gauche", "Haut", "Largeur", "Hauteur", "Agrandie"})
        section = section || ini.Lire(QStringLiteral("Fenetre"), QLatin1String(cle), absent) != absent;
    if (!section) return;
    const QRect actuel = geometry();
    const std::optional<int> gauche = EntierLu(ini, QStringLiteral("Gauche"), actuel.left(), -PlacementMax);
    const std::optional<int> haut = EntierLu(ini, QStringLiteral("Haut"), actuel.top(), -PlacementMax);
    const std::optional<int> largeur = EntierLu(ini, QStringLiteral("Largeur"), actuel.width(), 1);
    const std::optional<int> hauteur = EntierLu(ini, QStringLiteral("Hauteur"), actuel.height(), 1);
    // A damaged placement is not half applied: the window stays centred at its
    // default size, and that is what closing saves.
    if (gauche && haut && largeur && hauteur) {
        QRect r(*gauche, *haut, *largeur, *hauteur);
        r.setWidth(std::max(r.width(), minimumWidth()));
        r.setHeight(std::max(r.height(), minimumHeight()));
        setGeometry(SurLaZone(r, ZoneDisponiblePres(r)));
    } else {
        Journaliser(QStringLiteral("Placement de la fenêtre hors limites dans les réglages : ignoré"));
    }
    const QString agrandie = ini.Lire(QStringLiteral("Fenetre"), QStringLiteral("Agrandie")).trimmed();
    if (agrandie == QLatin1String("1") || agrandie.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TkFormPrincipale::EnregistrerPlacement() {
    try {
        // Read afresh: what was written meanwhile through the settings stays.
        TkFichierIni ini;
        ini.Charger(FIniFichier);
        ini.Ecrire(QStringLiteral("Poste"), QStringLiteral("Theme"), CleDuTheme(ThemeCourant));
        const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
        if (normal.isValid()) {
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Gauche"), QString::number(normal.left()));
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Haut"), QString::number(normal.top()));
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Largeur"), QString::number(normal.width()));
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Hauteur"), QString::number(normal.height()));
        }
        ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Agrandie"), isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
        ini.Enregistrer(FIniFichier);
    } catch (...) {
        // The placement is a comfort: a failed save never stops the closing.
    }
}

// ---------------------------------------------------------------- closing

bool TkFormPrincipale::PeutFermer() {
    QStringList elements;
    if (AChangementsFactures && AChangementsFactures()) elements << Traduire(QStringLiteral("la facture en cours"));
    if (AChangementsClients && AChangementsClients()) elements << Traduire(QStringLiteral("la fiche du client"));
    if (AChangementsEntreprise && AChangementsEntreprise()) elements << Traduire(QStringLiteral("l'entreprise"));
    if (elements.isEmpty()) return true;
    return Confirmer(Traduire(QStringLiteral("Quitter sans enregistrer ?")),
                     FormatTraduit(QStringLiteral("Des changements ne sont pas enregistrés : %s. En quittant, ils sont perdus."),
                                   {elements.join(QStringLiteral(", "))}),
                     Traduire(QStringLiteral("Quitter")), Traduire(QStringLiteral("Rester")), true);
}

void TkFormPrincipale::FermerSansQuestion() {
    if (FQuestionOuverte) {
        // The unsaved-work question runs its own loop inside the closing under
        // way, which Qt would not start again: the question is shut, and that
        // closing goes on as if the user had confirmed it.
        FArretPendantQuestion = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TkDialogue*>(w); d && d->isVisible()) d->reject();
        return;
    }
    FSansQuestion = true;
    close();
    // A closing that did not happen leaves the next one to ask.
    FSansQuestion = false;
}

void TkFormPrincipale::closeEvent(QCloseEvent* AEvenement) {
    if (FFermee) {
        AEvenement->accept();
        return;
    }
    if (!FSansQuestion) {
        FArretPendantQuestion = false;
        FQuestionOuverte = true;
        const bool peut = PeutFermer();
        FQuestionOuverte = false;
        if (!peut && !FArretPendantQuestion) {
            AEvenement->ignore();
            return;
        }
        if (FArretPendantQuestion)
            Journaliser(QStringLiteral("Arrêt demandé pendant la question des changements non enregistrés : ils ne sont pas gardés"));
    }
    FFermee = true;
    // 0 would read as "no closing requested" (the clock may start at this very reading).
    DemandeFermeture = std::max<quint64>(CompteurMs(), 1);
    Journaliser(QStringLiteral("Fermeture demandée"));
    EnregistrerPlacement();
    // What a platform received while the program closes is noted before the copy.
    std::unique_ptr<TkDialogue> attente;
    if (RemisesEnCours() > 0) {
        attente = TkDialogue::Creer(Traduire(QStringLiteral("Un envoi est en cours")),
                                    Traduire(QStringLiteral("Orv Ledra se ferme dès que la plateforme a répondu à l'envoi en cours.")),
                                    Traduire(QStringLiteral("OK")), QString(), false);
        attente->setModal(false);
        attente->show();
    }
    AttendreRemises(DelaiRemisesFermetureMs);
    attente.reset();
    QString erreur;
    FaireCopieDeSurete(QStringLiteral("fermeture"), erreur);  // a failure is logged and kept there
    AEvenement->accept();
}
