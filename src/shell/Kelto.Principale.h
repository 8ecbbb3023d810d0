#pragma once
// The program's main window: the header bar across the top, the side
// navigation on the left and one page at a time in the rest; its start-up
// sequence, page switching, placement and closing.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "Kelto.Controles.h"
#include "Orv.APropos.h"
#include "Orv.Incidents.h"

class TkPage;

// How long the closing waits for the platform's answer to sends under way:
// a send's connection time-out (10 s) and its response time-out (60 s), with
// a margin, so that a file the platform received is noted before the end.
inline constexpr int DelaiRemisesFermetureMs = 75000;

// Opens the help on a topic (empty: its index). Set by the help window; until
// then F1 and the help links only note what they asked.
extern std::function<void(const QString& ASujet)> OuvrirAide;
// The open help window follows a language or theme change; set by the help window.
extern std::function<void()> TraduireAide, RethemerAide;

// The support windows the main window opens; set by the incident unit's
// windows. Empty: the request is only noted in the action journal.
// The report window, shown modally on an incident.
extern std::function<void(QWidget* AProprietaire, const TkIncident& AIncident)> MontrerRapportIncident;
// The support request window; its annex callback gives the support report.
extern std::function<void(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe)> MontrerDemandeSupport;
// The incident, report and request windows take a palette.
extern std::function<void(const TkCouleursAPropos& ACouleurs)> PaletteIncidents;
// Unhandled exceptions of the application become incident reports.
extern std::function<void()> InterceptionIncidents;

// The diagnostic lines of the open company: its base, its platform, the
// backup folder and the last copy.
QStringList DiagnosticSession();

// The theme button: +1 for the left button, -1 for the right one.
using TkSurClicTheme = std::function<void(QWidget* AEmetteur, int ASens)>;

// The header bar: the wordmark, the request button in the middle and, on the
// right, the update, theme, language and menu buttons. Each button raises its
// event on the press; the window decides what it does. Hit zones are those
// of the last paint.
class TkEntete : public QWidget {
public:
    enum Zones { zAucune = 0, zLangue = 1, zVersion = 3, zLogo = 4, zTheme = 5, zMenu = 6, zDemande = 7 };

    explicit TkEntete(QWidget* AOwner = nullptr);
    ~TkEntete() override;

    // Shown upper-cased on the language button; empty hides the button.
    QString CodeLangue() const { return FCodeLangue; }
    void SetCodeLangue(const QString& AValeur) {
        if (AValeur == FCodeLangue) return;
        FCodeLangue = AValeur;
        update();
    }
    // Caption of the middle button; empty hides it.
    QString Demande() const { return FDemande; }
    void SetDemande(const QString& AValeur) {
        if (AValeur == FDemande) return;
        FDemande = AValeur;
        update();
    }
    // A newer version's display form; empty hides the update button.
    QString NouvelleVersion() const { return FNouvelleVersion; }
    void SetNouvelleVersion(const QString& AValeur);

    // The zone of a point, in the order language, update, logo, theme, menu, request.
    int ZoneEn(const QPoint& APoint) const;
    QRect ZoneLangue() const { return FZoneLangue; }
    QRect ZoneTheme() const { return FZoneTheme; }
    QRect ZoneLogo() const { return FZoneLogo; }
    QRect ZoneVersion() const { return FZoneVersion; }
    QRect ZoneMenu() const { return FZoneMenu; }
    QRect ZoneDemande() const { return FZoneDemande; }
    int Survol() const { return FSurvol; }
    // The last paint had to drop the update button's text.
    bool Compact() const { return FCompact; }
    // The hint of a zone as the mouse finds it.
    QString IndiceDe(int AZone) const;

    TkNotification SurClicDemande, SurClicLangue, SurClicLogo, SurClicVersion, SurClicMenu;
    TkSurClicTheme SurClicTheme;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void contextMenuEvent(QContextMenuEvent* AEvenement) override;

private:
    // The background, wordmark and right-hand row; returns the row's left end.
    float PeindreRangee(QPainter& G, float S, float& AFinLogo);
    void PeindreDemande(QPainter& G, float S, float AFinLogo, float AGaucheRangee);
    void Survoler(int AZone);

    std::unique_ptr<TkLogo> FLogo;
    QString FCodeLangue;
    QRect FZoneLangue, FZoneTheme, FZoneLogo, FZoneVersion, FZoneMenu, FZoneDemande;
    QString FDemande;
    int FSurvol = zAucune;
    bool FCompact = false;
    QString FNouvelleVersion;
};

// The side navigation: one row per listed page, the chosen one highlighted,
// and the product's name and version at the bottom. The pages belong to the
// window; the navigation holds their order and the choice.
class TkNavigation : public QWidget {
public:
    explicit TkNavigation(QWidget* AOwner = nullptr);

    const QList<TkPage*>& Pages() const { return FPages; }
    void AjouterPage(TkPage* APage);
    int Choix() const { return FChoix; }
    // Stores and repaints; raises no event.
    void SetChoix(int AValeur);
    int Survol() const { return FSurvol; }
    // The pages listed (those in the menu), in order.
    QList<TkPage*> Listees() const;
    int HauteurRangee() const;
    // The index in Pages of the row at that height; -1 for none.
    int PageEn(int AY) const;

    // The user picked another page.
    TkNotification SurChoix;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void wheelEvent(QWheelEvent* AEvenement) override;

private:
    QList<TkPage*> FPages;
    int FChoix = 0;
    int FSurvol = -1;
};

class TkFormPrincipale : public QWidget {
public:
    explicit TkFormPrincipale(QWidget* AOwner = nullptr);
    ~TkFormPrincipale() override;

    int Px(int AValeur) const;
    void AjouterPage(TkPage* APage);
    // Shows the page of that index (an index out of range shows the first).
    void ChoisirPage(int AIndex);
    // 0 the invoices, 1 the clients, 2 the company; anything else does nothing.
    void MontrerPageParGenre(quint8 AGenre);
    void Disposer();
    // The smallest size: 900 × 640 at 96 DPI, never more than the available
    // area of the window's screen (the pages scroll).
    QSize MinimumSurEcran() const;
    void RestaurerPlacement();
    void EnregistrerPlacement();
    // Closes without the unsaved-work question (the end of the session or a
    // signal: nobody is there to answer).
    void FermerSansQuestion();
    // The header's version zone and the general menu's version entry: the update window.
    void SurMiseAJour();

    TkEntete* Entete() const { return FEntete; }
    TkNavigation* Navigation() const { return FNavigation; }
    TkPage* PageCourante() const { return FPageCourante; }
    QString FichierIni() const { return FIniFichier; }

    // Whether each page holds unsaved work; the pages that can hold some set
    // them when they take their place.
    std::function<bool()> AChangementsFactures, AChangementsClients, AChangementsEntreprise;
    // The sends to the platform under way and waiting, each a part of a
    // sentence; and, once the closing is decided, the stop of those waiting.
    std::function<QStringList()> AEnvoisFactures;
    std::function<void()> AArreterEnvoisFactures;
    // The closing was given up: the sends held while its question was open go on.
    std::function<void()> AReprendreEnvoisFactures;
    // How long the closing waits for the platform's answers, in ms.
    int DelaiRemises = DelaiRemisesFermetureMs;
    // The general menu asked at a screen point (the menu button's, right-aligned,
    // or a right click's). Empty until the menus exist.
    std::function<void(const QPoint& APoint, bool AAligneADroite)> SurMenuGeneral;

    // ---- menus, language and theme
    // Clears AMenu and fills it with the general menu; a non-empty version
    // puts the update entry at the top.
    void RemplirMenuGeneral(TkMenu* AMenu, const QString& ANouvelleVersion);
    void MontrerMenuGeneral(const QPoint& APoint, bool AAligneADroite);
    // The language menu under the header's language button.
    void SurClicLangue();
    void SurClicTheme(int ASens);
    // An empty code: the system's language.
    void ChangerLangue(const QString& ACode);
    void ChangerTheme(quint8 AIndex);
    TkMenu* MenuGeneral() const { return FMenuGeneral; }
    TkMenu* MenuLangues() const { return FMenuLangues; }

    // ---- about, support and incidents
    TkDonneesAPropos DonneesAPropos() const;
    // The about and support windows' palette, taken from the current theme.
    static TkCouleursAPropos CouleursAPropos();
    QStringList LignesRapport(const TkDonneesAPropos& ADonnees) const;
    // Built afresh at each call.
    QString RapportSupport() const;
    void SurClicLogo();
    void SurActionAPropos(int AAction);
    void DemanderAuSupportDepuisEntete();
    void RapportPourLeSupport();
    // Never raises: what failed is left empty.
    TkContexteIncident ContexteIncident() const;

protected:
    void closeEvent(QCloseEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void contextMenuEvent(QContextMenuEvent* AEvenement) override;
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;

private:
    void Construire();
    void ConstruireMenus();
    void ConfigurerLesIncidents();
    void SurArticleMenu(int ATag, const QString& AIndice);
    void AppliquerTextes();
    void AppliquerTheme();
    void AppliquerBarreDeTitre();
    void SurAideF1();
    void SurClicMenu();
    // True when the window may close.
    bool PeutFermer();
    // The closing itself, under the guard of closeEvent.
    void Fermer(QCloseEvent* AEvenement);

    TkEntete* FEntete = nullptr;
    TkNavigation* FNavigation = nullptr;
    TkPage* FPageCourante = nullptr;
    TkPage* FAccueil = nullptr;
    TkPage* FFactures = nullptr;
    TkPage* FClients = nullptr;
    TkPage* FEReporting = nullptr;
    TkPage* FEntreprise = nullptr;
    QString FIniFichier;
    bool FSansQuestion = false;
    bool FFermee = false;
    // The unsaved-work question is open, and a signal asked to stop meanwhile.
    bool FQuestionOuverte = false;
    bool FArretPendantQuestion = false;
    bool FEcranSuivi = false;
    TkMenu* FMenuGeneral = nullptr;
    TkMenu* FMenuLangues = nullptr;
};
