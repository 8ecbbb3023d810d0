// The main window's menus and what they change: the general menu and the
// language menu, the theme button, and the language and theme changes
// applied to the whole window and saved in the settings.
#include "Kelto.Principale.h"

#include <QTimer>

#include "Hote.Ini.h"
#include "Kelto.Outils.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.Interne.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- menus, language and theme

void TkFormPrincipale::ConstruireMenus() {
    // Created empty: MontrerMenuGeneral fills it at each opening.
    FMenuGeneral = new TkMenu(this);
    FMenuGeneral->setObjectName(QStringLiteral("FMenuGeneral"));
    // The header's menu button, the keyboard's menu key and a right click all open the menu
    // through this one callable.
    SurMenuGeneral = [this](const QPoint& APoint, bool AAligneADroite) { MontrerMenuGeneral(APoint, AAligneADroite); };
    // FEntete must exist by now, which is why Construire makes the header before it calls this
    // method.
    FEntete->SurClicLangue = [this](QWidget*) { SurClicLangue(); };
    FEntete->SurClicTheme = [this](QWidget*, int ASens) { SurClicTheme(ASens); };
    FEntete->SurClicLogo = [this](QWidget*) { SurClicLogo(); };
    FEntete->SurClicDemande = [this](QWidget*) { DemanderAuSupportDepuisEntete(); };
}

namespace {
// SurArticleMenu switches on these tags, so a new entry needs both a tag here and a case there.
enum TagsMenu { tMiseAJour = 1, tLangue = 2, tTheme = 3, tSite = 5, tAide = 6, tDemande = 7, tRapport = 8, tAPropos = 9, tQuitter = 10 };

// "Celle du système", a separator, then each language file's language.
QList<TkElementMenu> ElementsLangues(const std::function<TkElementMenu(const QString&, const QString&, bool)>& AElement) {
    // AElement builds each entry, so the general menu and the header's language menu share one
    // list while each attaches its own action.
    QList<TkElementMenu> elements;
    // The empty code is the value ChangerLangue saves for the system's language. This entry is
    // never ticked: the tick goes to the listed code that equals TkLangue::Code(), ignoring case.
    elements << AElement(Traduire(QStringLiteral("Celle du système")), QString(), false) << TkElementMenu::Trait();
    for (const QString& code : TkLangue::Disponibles())
        elements << AElement(TkLangue::NomDe(code), code, code.compare(TkLangue::Code(), Qt::CaseInsensitive) == 0);
    return elements;
}
}  // namespace

void TkFormPrincipale::RemplirMenuGeneral(TkMenu* AMenu, const QString& ANouvelleVersion) {
    // The action copies the tag and the index, since it runs after this method has returned and
    // its arguments are gone.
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
    // The same menu object is refilled at every opening; without this the entries would pile up.
    elements.clear();
    if (!ANouvelleVersion.isEmpty())
        elements << element(FormatTraduit(QStringLiteral("Version %s disponible"), {ANouvelleVersion}) + points, tMiseAJour);
    TkElementMenu langues;
    langues.Legende = Traduire(QStringLiteral("Langue"));
    // Capturing by reference is enough here, as ElementsLangues calls the builder only before it
    // returns.
    langues.SousMenu = ElementsLangues([&](const QString& ALegende, const QString& ACode, bool ACoche) {
        return element(ALegende, tLangue, ACode, ACoche);
    });
    elements << langues;
    TkElementMenu themes;
    themes.Legende = Traduire(QStringLiteral("Thème"));
    // The entry carries the theme's key, not its number; SurArticleMenu turns it back with
    // ThemeDeCle.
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
    // Filling at each opening keeps the captions, the ticks and the announced version in step with
    // the current language, theme and header.
    RemplirMenuGeneral(FMenuGeneral, FEntete->NouvelleVersion());
    HabillerMenu(FMenuGeneral);
    FMenuGeneral->Montrer(APoint, AAligneADroite);
}

void TkFormPrincipale::SurArticleMenu(int ATag, const QString& AIndice) {
    switch (ATag) {
        case tMiseAJour:
            // Going through the header's own callback makes this entry do the same as a click on
            // the version shown there.
            if (FEntete->SurClicVersion) FEntete->SurClicVersion(FEntete);
            break;
        case tLangue: ChangerLangue(AIndice); break;
        case tTheme: ChangerTheme(ThemeDeCle(AIndice)); break;
        case tSite: OuvrirExterne(QStringLiteral(LEDRA_SITE_EDITEUR)); break;
        case tAide:
            OuvrirAideOuDire([] {
                if (OuvrirAide) OuvrirAide(QString());
            });
            break;
        case tDemande: DemanderAuSupportDepuisEntete(); break;
        case tRapport: RapportPourLeSupport(); break;
        case tAPropos: SurClicLogo(); break;
        // Even a zero delay waits for the event loop, so closeEvent, whose question runs a loop of
        // its own, starts after this handler has returned.
        case tQuitter:
            // Queued: the closing goes through the unsaved-work question.
            QTimer::singleShot(0, this, [this] { close(); });
            break;
        default: break;
    }
}

void TkFormPrincipale::SurClicLangue() {
    // Made at the first click, then reused; the window owns it as its parent.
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
    // QRect::bottom() is the last row inside the rectangle: with a top of 10 and a height of 20 it
    // gives 29, so the menu opens at 34, four pixels below the edge.
    FMenuLangues->Montrer(FEntete->mapToGlobal(QPoint(zone.left(), zone.bottom() + 1 + 4)), false);
}

void TkFormPrincipale::SurClicTheme(int ASens) { ChangerTheme(ThemeVoisin(ThemeCourant, ASens)); }

void TkFormPrincipale::ChangerLangue(const QString& ACode) {
    // Loaded first, because the help and the texts refreshed below are translated with it.
    TkLangue::Charger(ACode);
    AjouterAuFil(QStringLiteral("langue ") + ACode);
    if (TraduireAide) TraduireAide();
    // An empty value (the system's language) is written as such. A failed save
    // is ignored: the change holds for this run.
    try {
        TkFichierIni ini;
        // The file is read again before the write so that its other settings are kept. If reading
        // throws, the save is skipped too and the file stays as it was.
        ini.Charger(FIniFichier);
        ini.Ecrire(QStringLiteral("Poste"), QStringLiteral("Langue"), ACode);
        ini.Enregistrer(FIniFichier);
    } catch (...) {
    }
    // Outside the try block, so the window changes language even when the save failed.
    AppliquerTextes();
}

void TkFormPrincipale::ChangerTheme(quint8 AIndex) {
    // Must come first: the steps below read the current theme and its colours.
    ChoisirTheme(AIndex);
    if (PaletteIncidents) PaletteIncidents(CouleursAPropos());
    if (RethemerAide) RethemerAide();
    AjouterAuFil(QStringLiteral("thème ") + CleDuTheme(ThemeCourant));
    AccorderMenusAuTheme();
    AppliquerTheme();
    // Unlike ChangerLangue, this method writes no setting itself; it relies on the save that the
    // closing also runs.
    EnregistrerPlacement();
}

void TkFormPrincipale::SurClicMenu() {
    const QRect zone = FEntete->ZoneMenu();
    if (SurMenuGeneral) SurMenuGeneral(FEntete->mapToGlobal(QPoint(zone.right() + 1, zone.bottom() + 1 + 4)), true);
}

// Needs the header, the navigation and its pages in place. The menus are absent here because they
// take their captions at each opening.
void TkFormPrincipale::AppliquerTextes() {
    FEntete->SetDemande(Traduire(QStringLiteral("Demandez-moi")));
    FEntete->SetCodeLangue(TkLangue::Code());
    for (TkPage* page : FNavigation->Pages()) page->AppliquerLangue();
    FNavigation->update();
}

void TkFormPrincipale::AppliquerTheme() {
    // The palette holds a copy of the background colour, so it has to be set again after each
    // theme change.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CouleurFond);
    setPalette(palette);
    AppliquerBarreDeTitre();
    FEntete->update();
    FNavigation->update();
    for (TkPage* page : FNavigation->Pages()) page->AppliquerTheme();
}

// Asked for again at each showing of the window as well as at each theme change.
void TkFormPrincipale::AppliquerBarreDeTitre() { DemanderBarreSombre(this, !ThemeClair()); }
