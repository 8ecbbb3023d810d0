// The gallery's scenes of the company page and of the consent window. Each
// page scene works in a data folder of its own, with the example company.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "Galerie.h"
#include "../support/EntrepriseExemple.h"
#include "Kelto.FenetreAccord.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Entreprise.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Core.Secret.h"
#include "Orv.FE.Plateforme.h"

namespace {

// A fresh data folder, no company open.
void NouveauPoste() {
    // The company is closed while DossierImpose still names its folder; only then does the path
    // change.
    FermerEntreprise();
    DossierImpose = DossierDeScene();
}

// Creates the company in the folder DossierImpose names, so NouveauPoste comes first in each
// scene.
TkBase& Exemple() {
    TkBase& base = CreerEntreprise();
    CompleterEntrepriseExemple(base);
    return base;
}

// Finds the first direct child of type T that meets the condition; an empty condition accepts any.
// Grandchildren are not searched, so a widget inside a tab must be looked for from that tab's
// surface. Returns null when nothing matches.
template <class T>
T* Enfant(QWidget* AParent, const std::function<bool(T*)>& ACondition = {}) {
    for (QObject* o : AParent->children())
        if (auto* t = dynamic_cast<T*>(o); t && (!ACondition || ACondition(t))) return t;
    return nullptr;
}

// The page shown on tab AOnglet, AApres run on it before the picture.
QImage Page(int AOnglet, const std::function<void(TkPageEntreprise&)>& AApres = {}) {
    // The window owns the page and destroys it on return. Sizes follow the screen's scale: 1040 x
    // 760 at 1, 1560 x 1140 at 1.5.
    QWidget fenetre;
    const float e = static_cast<float>(EchelleDe(&fenetre));
    fenetre.resize(ArrondiPres(1040 * e), ArrondiPres(760 * e));
    auto* page = new TkPageEntreprise(&fenetre);
    page->setGeometry(fenetre.rect());
    fenetre.show();
    page->Activer();
    // The tab is chosen before AApres runs, so that the callback finds its widgets visible.
    if (TkSections* onglets = Enfant<TkSections>(page)) onglets->SetIndex(AOnglet);
    if (AApres) AApres(*page);
    // Laid out again because AApres may have changed what the tab shows.
    page->Disposer();
    const QImage image = fenetre.grab().toImage();
    // Closed once the picture is taken, so a caller that wants another picture must create or open
    // a company again.
    FermerEntreprise();
    return image;
}

// Reads the stored settings, changes some and writes them back, so the fields not named here keep
// their values. A company must be open. Without AUrlFlux the name and the three addresses are left
// as they were.
void StockerPlateforme(const QString& ACode, const QString& AMode, const QString& AUrlFlux = QString()) {
    TkBase& base = *BaseOuverte();
    TkReglagesPlateforme r = LireReglagesPlateforme(base);
    r.Code = ACode;
    r.ModeAcces = AMode;
    r.ClientId = QStringLiteral("app-atelier");
    r.Secret = QStringLiteral("secret-atelier");
    if (!AUrlFlux.isEmpty()) {
        r.Nom = QStringLiteral("Plateforme Ouest");
        r.UrlFlux = AUrlFlux;
        r.UrlAnnuaire = QStringLiteral("https://pa.exemple.fr/annuaire");
        r.UrlJeton = QStringLiteral("https://pa.exemple.fr/jeton");
    }
    EnregistrerReglagesPlateforme(base, r);
}

// The platform choice as the user would pick it, by the keys of the closed box.
void ChoisirPlateforme(TkPageEntreprise& APage, const QString& ACode) {
    // Keeps the visible scroll area among the page's children, the tab on show; this works only
    // once the window is shown and the tab selected.
    TkDefilement* onglet = nullptr;
    for (QObject* o : APage.children())
        if (auto* d = dynamic_cast<TkDefilement*>(o); d && d->isVisible()) onglet = d;
    if (!onglet) return;
    TkChoix* choix = Enfant<TkChoix>(onglet->Surface());
    if (!choix) return;
    // Each key press moves the choice on by one until the code matches. The bound of ten ends the
    // loop when the list does not hold that code.
    for (int n = 0; n < 10 && choix->Code() != ACode; ++n) QTest::keyClick(choix, Qt::Key_Down);
}

}  // namespace

QImage SceneEntreprisePremiereUtilisation() {
    NouveauPoste();
    return Page(0);
}

QImage SceneEntrepriseIdentite() {
    NouveauPoste();
    Exemple();
    return Page(0);
}

QImage SceneEntrepriseAdresse() {
    NouveauPoste();
    Exemple();
    return Page(1);
}

QImage SceneEntrepriseTva() {
    NouveauPoste();
    Exemple();
    return Page(2);
}

QImage SceneEntrepriseReglement() {
    NouveauPoste();
    Exemple();
    return Page(4);
}

// The platform tab in its six states, side by side.
QImage SceneEntreprisePlateformes() {
    // Each entry prepares the base before the page is built. The fifth stores nothing: its state
    // exists only on the page, where the loop below picks it.
    const std::function<void()> etats[] = {
        [] {},
        [] { StockerPlateforme(QStringLiteral("SUPERPDP"), QStringLiteral("IDENTIFIANTS")); },
        [] { StockerPlateforme(QStringLiteral("AFNOR"), QStringLiteral("IDENTIFIANTS"), QStringLiteral("https://pa.exemple.fr/flux")); },
        [] {
            // Same code and access mode as the entry before, but with the address of the first
            // known platform instead of one of its own.
            StockerPlateforme(QStringLiteral("AFNOR"), QStringLiteral("IDENTIFIANTS"), PlateformesAfnorConnues().first().UrlFlux);
        },
        [] {},  // one-click chosen, not linked yet
        [] {
            // Written straight into the single settings row, as a finished link would leave it.
            // The token is passed through ProtegerSecret and bound as a parameter, since the
            // column holds the protected form.
            BaseOuverte()->Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = 'SUPERPDP', MODE_ACCES = 'AUTORISATION', "
                                                   "CLIENT_ID = 'orv-ledra-bac-a-sable', JETON_PROTEGE = ?, "
                                                   "ENTREPRISE = 'Atelier Dupré 732829320 (bac à sable)' WHERE ID = 1"),
                                    {ProtegerSecret(QStringLiteral("jeton-de-galerie"))});
        },
    };
    QList<QImage> images;
    // Page closes the company after its picture, so each state starts again from a new folder and
    // a new example; nothing stored for one shows in the next.
    for (int i = 0; i < 6; ++i) {
        NouveauPoste();
        Exemple();
        etats[i]();
        images << Page(3, [i](TkPageEntreprise& APage) {
            if (i == 4) ChoisirPlateforme(APage, QStringLiteral("SUPERPDP_ACCORD"));
        });
    }
    // The first picture gives the size of every cell, which holds because Page uses one size for
    // all.
    const int l = images[0].width(), h = images[0].height();
    QImage planche(3 * l, 2 * h, QImage::Format_RGB32);
    planche.fill(CouleurFond);
    QPainter g(&planche);
    // Three per row: picture 4 goes to column 1, row 1, so at (l, h).
    for (int i = 0; i < 6; ++i) g.drawImage((i % 3) * l, (i / 3) * h, images[i]);
    return planche;
}

QImage SceneEntrepriseRefusee() {
    NouveauPoste();
    // QFile does not create missing folders, so the company's folder is made first.
    QDir().mkpath(DossierEntreprises() + QStringLiteral("/1"));
    QFile f(CheminEntreprise(1));
    // 6000 bytes of plain text where company 1's database is expected. They lack SQLite's header,
    // so the opening below is refused and the page has that refusal to show.
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray("ceci n'est pas une base SQLite").repeated(200));
    f.close();
    OuvrirEntreprise();
    return Page(0);
}

namespace {

// A small logo, as a PNG.
QByteArray LogoExemple() {
    QImage image(180, 60, QImage::Format_RGB32);
    image.fill(QColor(0x24, 0x42, 0x5F));
    QPainter g(&image);
    g.fillRect(QRect(20, 15, 30, 30), QColor(0xF2, 0xB1, 0x34));
    // The painter must let go of the image before it is saved.
    g.end();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// The company page whose choosers answer a too-heavy image and white.
struct TkPageRefus : TkPageEntreprise {
    using TkPageEntreprise::TkPageEntreprise;
    using TkPageEntreprise::SurChoisirCouleur;
    using TkPageEntreprise::SurChoisirLogo;
    // The path DemanderFichier answers; set it before calling SurChoisirLogo.
    QString Lourd;
    // Answering directly keeps a file dialog from opening and blocking the scene.
    QString DemanderFichier(const QString&, const QString&) override { return Lourd; }
    QColor DemanderCouleur(const QString&, const QColor&) override { return QColor(Qt::white); }
};

}  // namespace

// The logo stored and the invoices following a custom presentation.
QImage SceneEntreprisePresentationPerso() {
    NouveauPoste();
    TkBase& base = Exemple();
    // Logo and presentation are both stored before Page builds and activates the page, so it finds
    // them from the start.
    EnregistrerLogo(base, LogoExemple());
    EnregistrerPresentationEntreprise(base, QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, )"
                                                           R"("nom": "Maison Dupré", "siren": "732 829 320", "demande": "D-7", )"
                                                           R"("couleurs": {"principale": "#24425F"}})"));
    return Page(0);
}

// A logo refused for its weight and a colour refused as too light, both in red.
QImage SceneEntreprisePresentationRefus() {
    NouveauPoste();
    TkBase& base = Exemple();
    // A valid logo is stored first, so the refusal is shown on a company that already has one.
    EnregistrerLogo(base, LogoExemple());
    const QString lourd = DossierDonnees() + QStringLiteral("/lourd.png");
    QFile f(lourd);
    // 600,000 bytes, made for their weight alone: the content is not a PNG in spite of the file's
    // name.
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(600 * 1000, 'x'));
    f.close();
    QWidget fenetre;
    const float e = static_cast<float>(EchelleDe(&fenetre));
    fenetre.resize(ArrondiPres(1040 * e), ArrondiPres(760 * e));
    // Page always builds a plain TkPageEntreprise, so this scene repeats its steps with the
    // derived page.
    auto* page = new TkPageRefus(&fenetre);
    page->Lourd = lourd;
    page->setGeometry(fenetre.rect());
    fenetre.show();
    page->Activer();
    // Both choosers run before the single Disposer, so the two refusals appear on the same
    // picture.
    page->SurChoisirLogo();
    page->SurChoisirCouleur();
    page->Disposer();
    const QImage image = fenetre.grab().toImage();
    FermerEntreprise();
    return image;
}

QImage SceneFenetreAccord() {
    TkDemandeAccord d;
    d.ClientId = QStringLiteral("orv-ledra-bac-a-sable");
    // The window is built on this object, so it is declared first and destroyed after it.
    TkAttenteAccord attente(d);
    TkFenetreAccord fenetre(attente);
    fenetre.show();
    return fenetre.grab().toImage();
}

// The scenes of this file, in their order.
QList<TkScene> ScenesEntreprise() {
    return {{"entreprise-premiere", SceneEntreprisePremiereUtilisation},
            {"entreprise-identite", SceneEntrepriseIdentite},
            {"entreprise-adresse", SceneEntrepriseAdresse},
            {"entreprise-tva", SceneEntrepriseTva},
            {"entreprise-plateformes", SceneEntreprisePlateformes},
            {"entreprise-reglement", SceneEntrepriseReglement},
            {"entreprise-refusee", SceneEntrepriseRefusee},
            {"fenetre-accord", SceneFenetreAccord},
            {"entreprise-presentation-perso", SceneEntreprisePresentationPerso},
            {"entreprise-presentation-refus", SceneEntreprisePresentationRefus}};
}
