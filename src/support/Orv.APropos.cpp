// The about window and its system-information companion, built on the support
// windows' painted base, with the free helpers they use: the workstation's
// description, the screen's scale, a font or its fallback, the build's date.
#include "Orv.APropos.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSysInfo>
#include <cmath>

#include "Hote.Horloge.h"
#include "Kelto.Controles.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"
#include "Orv.Icone.h"
#include "Orv.Langue.h"

#ifndef LEDRA_HORODATAGE_CONSTRUCTION
// A build that defines no stamp gets 0, which makes DateDeConstruction fall back to the
// executable's file date.
#define LEDRA_HORODATAGE_CONSTRUCTION 0
#endif

namespace {

const QString NomEditeur = QStringLiteral("Orv Verizuzezozo");
// The window is 580 wide at 96 DPI with margins of 24, so 580 - 2 * 24 = 532 remain for the
// content.
constexpr int LargeurContenu = 532;

// Points to pixels at 96 DPI.
int PixelsDePoints(int APoints) { return MulDiv(APoints, 96, 72); }

}  // namespace

// ---- Free helpers ------------------------------------------------------------

QString DescriptionSysteme() {
    return QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion();
}

int PointsParPouceEcran() {
    // Screens exist only under a QGuiApplication. With a plain QCoreApplication, or no application
    // object at all, the cast gives null and 96 is used instead of asking for a screen.
    const QScreen* ecran = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const int ppi = ecran ? static_cast<int>(std::lround(ecran->logicalDotsPerInch())) : 96;
    return ppi < 1 ? 96 : ppi;
}

QStringList LireInformationsSysteme() {
    // Tells the width from the architecture's name: "x86_64" and "arm64" contain "64", "i386" does
    // not.
    const bool bits64 = QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
    const int ppi = PointsParPouceEcran();
    // The percentage is relative to 96 points per inch: 144 gives MulDiv(144, 100, 96) = 150 %.
    return {FormatTraduit(QStringLiteral("Système : %s"),
                          {DescriptionSysteme() + QStringLiteral(", ") +
                           (bits64 ? Traduire(QStringLiteral("64 bits")) : Traduire(QStringLiteral("32 bits")))}),
            FormatTraduit(QStringLiteral("Écran : %d %% (%d points par pouce)"), {MulDiv(ppi, 100, 96), ppi}),
            FormatTraduit(QStringLiteral("Langue de l'interface : %s (%s)"), {TkLangue::Nom(), TkLangue::Code()}),
            FormatTraduit(QStringLiteral("Exécutable : %s"), {QCoreApplication::applicationFilePath()}),
            FormatTraduit(QStringLiteral("Compte : %s, administrateur : %s"),
                          {NomDuCompte(), ProcessusEleve() ? Traduire(QStringLiteral("oui")) : Traduire(QStringLiteral("non"))})};
}

QString PoliceOuRepli(const QString& ANom, const QString& ARepli) {
    // The test runs on the name FamilleReelle returns, but the caller gets ANom back as it was
    // passed. ARepli is returned without being tested.
    return FamilleInstallee(FamilleReelle(ANom)) ? ANom : ARepli;
}

qint64 HorodatageConstruction() { return static_cast<qint64>(LEDRA_HORODATAGE_CONSTRUCTION); }

QDateTime DateDeConstruction(qint64 AHorodatage) {
    const QDateTime maintenant = MaintenantLocal();
    if (AHorodatage > 0) {
        const QDateTime d = QDateTime::fromSecsSinceEpoch(AHorodatage).toLocalTime();
        // The year is read in local time: 1577836800, midnight UTC on 1 January 2020, is still
        // 2019 west of Greenwich and is refused there. The day of margin accepts a stamp slightly
        // ahead of this machine's clock.
        if (d.date().year() >= 2020 && d <= maintenant.addDays(1)) return d;
    }
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

QDateTime DateDeConstruction() { return DateDeConstruction(HorodatageConstruction()); }

// ---- Painted controls ----------------------------------------------------------

TkLienAPropos::TkLienAPropos(TkFenetreAPropos* AFenetre, const QString& ATexte, const QString& AAdresse)
    : QWidget(AFenetre), FFenetre(AFenetre), FTexte(ATexte), FAdresse(AAdresse) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkLienAPropos::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // Works on a copy, so that the underline never enters the widget's own font, from which
    // AjouterLien measured the link.
    QFont police = font();
    police.setUnderline(FSurvol);
    g.setFont(police);
    // The colour is read from the window at each paint. The window is also the link's Qt parent,
    // so FFenetre stays valid as long as the link does.
    g.setPen(FFenetre->Couleurs().Accent);
    g.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, FTexte);
}

void TkLienAPropos::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkLienAPropos::leaveEvent(QEvent*) {
    FSurvol = false;
    update();
}

void TkLienAPropos::mouseReleaseEvent(QMouseEvent* AEvenement) {
    // A release outside the text is ignored, so dragging the pointer off the link before letting
    // go cancels the click. OnClick may be empty.
    if (AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint()) && OnClick)
        Garder([this] { OnClick(); });
}

// ---- About window --------------------------------------------------------------

TkFenetreAPropos::TkFenetreAPropos(QWidget* AProprietaire, const TkDonneesAPropos& AD, const TkCouleursAPropos& AC,
                                   TkSurActionAPropos ASurAction, TkSurAdresse ASurAdresse)
    : TkFenetrePeinte(AProprietaire, AC, PpiDe(AProprietaire), 30),
      FD(AD),
      FSurAction(std::move(ASurAction)),
      FSurAdresse(std::move(ASurAdresse)) {
    FPoliceInitiale = PoliceOuRepli(QStringLiteral("Bradley Hand ITC"), QStringLiteral("Segoe Script"));
    // FCouleurs is read rather than AC because the base constructor has already replaced an empty
    // font name in it.
    FPoliceNom = PoliceOuRepli(QStringLiteral("Century Gothic"), FCouleurs.PoliceUI);
    // Comes last: Construire reads FD and FCouleurs and creates the controls whose callbacks use
    // the other members.
    Construire();
}

TkFenetreAPropos::~TkFenetreAPropos() = default;

// Adds a label placed at 96 DPI, with its size in points. More than one line also turns word wrap
// on.
QLabel* TkFenetreAPropos::AjouterEtiquette(const QString& ATexte, int AX, int AY, int ALargeur, int ATaille,
                                           const QColor& ACouleur, bool AGras, int ALignes, Qt::Alignment AAlignement) {
    // One line stands within the rows' pitch, so that rows never overlap.
    const double hauteur = ALignes > 1 ? ATaille * 1.7 * ALignes + 4 : ATaille * 1.7 + 2;
    // The bottom edge is scaled, not the height, so that rounding cannot push a row into the next.
    // A 10 point line at y 50 ends at 50 + 19 = 69; at 144 DPI it runs from 75 to 104, and a row
    // at 70 starts at 105.
    const int bas = AY + static_cast<int>(std::lround(hauteur));
    return AjouterTexte(ATexte, QRect(Px(AX), Px(AY), Px(ALargeur), Px(bas) - Px(AY)),
                        PolicePeinte(FCouleurs, Px(PixelsDePoints(ATaille)), AGras), ACouleur, ALignes > 1, AAlignement);
}

TkLienAPropos* TkFenetreAPropos::AjouterLien(const QString& ATexte, const QString& AAdresse, int AX, int AY, int ATaille,
                                             std::function<void()> ASurClic) {
    auto* lien = new TkLienAPropos(this, ATexte, AAdresse);
    lien->setFont(PolicePeinte(FCouleurs, Px(PixelsDePoints(ATaille)), false));
    if (ASurClic) {
        lien->OnClick = std::move(ASurClic);
    } else {
        // Without a handler of its own the link opens the address it carries, through
        // OuvrirAdresse and so through the caller's callback if there is one.
        lien->OnClick = [this, lien] { OuvrirAdresse(lien->Adresse()); };
    }
    const QFontMetrics m(lien->font());
    // The link is only as wide as its text plus a small margin, so the empty space after it is not
    // clickable. The font must be set before this measure.
    lien->setGeometry(Px(AX), Px(AY), m.horizontalAdvance(ATexte) + Px(2), m.height());
    // Lets the base window's eventFilter see Esc here, as it does for the labels and buttons.
    lien->installEventFilter(this);
    return lien;
}

// Lays the window out from top to bottom, with y as a running position at 96 DPI; an absent
// optional part leaves y alone or moves it by a fixed step. With no reseller, legal links or
// components, the separators fall at 104 and 230, the closing notice at 262, the close button at
// 302 and the height is 348.
void TkFenetreAPropos::Construire() {
    constexpr int W = LargeurContenu;
    setWindowTitle(FormatTraduit(QStringLiteral("À propos de %s"), {FD.Logiciel}));

    const QDate date = FD.DateVersion.EstVide() ? DateDeConstruction().date() : FD.DateVersion.VersQDate();
    // The date is written with the interface language's locale, so the month's name matches the
    // sentence around it. Starting at 88, a width of W - 64 = 468 ends at the right margin, 556.
    AjouterEtiquette(FormatTraduit(QStringLiteral("Version %s du %s"),
                                   {FD.VersionComplete, QLocale(TkLangue::Code()).toString(date, QStringLiteral("d MMMM yyyy"))}),
                     88, 50, W - 64, 10, FCouleurs.Texte2, false, 1);
    AjouterEtiquette(FormatTraduit(QStringLiteral("© %d %s. Tous droits réservés."), {MaintenantLocal().date().year(), NomEditeur}),
                     88, 70, W - 64, 9, FCouleurs.Texte3, false, 1);
    int y = 104;
    // Only the position is recorded here; paintEvent scales it and draws the line.
    FFilets.append(y);

    y += 12;
    AjouterEtiquette(Traduire(QStringLiteral("ÉDITEUR ET AIDE")), 24, y, W, 8, FCouleurs.Texte3, true, 1);
    y += 20;
    QString editeur = NomEditeur;
    // Each separator is added with its part, so an empty legal form or town leaves no stray comma
    // or dash.
    if (!FD.FormeJuridique.isEmpty()) editeur += QStringLiteral(", ") + FD.FormeJuridique;
    if (!FD.Commune.isEmpty()) editeur += QStringLiteral(" — ") + FD.Commune;
    AjouterEtiquette(editeur, 24, y, W, 10, FCouleurs.Texte, false, 1);
    y += 22;
    // Both links share one row, at 24 and 274. The row keeps its height even when neither is
    // present.
    if (!FD.Site.isEmpty()) AjouterLien(FD.Site, FD.AdresseSite, 24, y, 10);
    // The prefix lets a mail address take the same path as a web address: the callback in
    // OuvrirAdresse receives it with "mailto:" included.
    if (!FD.Support.isEmpty()) AjouterLien(FD.Support, QStringLiteral("mailto:") + FD.Support, 274, y, 10);
    if (!FD.Revendeur.isEmpty()) {
        y += 22;
        AjouterEtiquette(FD.Revendeur, 24, y, W, 10, FCouleurs.Texte, false, 1);
    }
    y += 28;

    // x packs the buttons to the left, 8 apart, so an absent one leaves no hole. With all three,
    // the last starts at 24 + 198 + 178 = 400 and ends at 556, exactly the right margin: a wider
    // caption needs the widths shared out again.
    int x = 24;
    if (!FD.AdresseNouveautes.isEmpty()) {
        AjouterBouton(Traduire(QStringLiteral("Nouveautés de cette version")), x, y, 190,
                      [this] { OuvrirAdresse(FD.AdresseNouveautes); });
        x += 198;
    }
    if (FD.AvecRapport) {
        AjouterBouton(Traduire(QStringLiteral("Rapport pour le support")), x, y, 170, [this] {
            // Calling an empty std::function throws, hence the test; without a callback the button
            // does nothing.
            if (FSurAction) FSurAction(ActionRapportSupport);
        });
        x += 178;
    }
    // The temporary unique_ptr lives until exec returns, so the companion window is destroyed as
    // soon as it is closed.
    AjouterBouton(Traduire(QStringLiteral("Informations système")), x, y, 156, [this] { CreerInformations()->exec(); });
    y += 44;
    FFilets.append(y);

    y += 12;
    AjouterEtiquette(Traduire(QStringLiteral("MENTIONS")), 24, y, W, 8, FCouleurs.Texte3, true, 1);
    y += 20;
    x = 24;
    if (!FD.AdresseCgv.isEmpty()) {
        AjouterLien(Traduire(QStringLiteral("Conditions de vente")), FD.AdresseCgv, x, y, 10);
        // Advanced only when the first link exists; otherwise the legal notice link takes its
        // place at the margin.
        x += 160;
    }
    if (!FD.AdresseMentions.isEmpty()) AjouterLien(Traduire(QStringLiteral("Mentions légales")), FD.AdresseMentions, x, y, 10);
    if (!FD.AdresseCgv.isEmpty() || !FD.AdresseMentions.isEmpty()) y += 24;

    if (!FD.Composants.isEmpty()) {
        AjouterEtiquette(Traduire(QStringLiteral("Composants libres et leurs licences")), 24, y, W, 10, FCouleurs.Texte3, false, 1);
        y += 20;
        for (const TkComposantLibre& composant : FD.Composants) {
            // A component without an address becomes a plain label. Its width of 146 ends at 182,
            // just before the second column at 186.
            if (!composant.Adresse.isEmpty())
                AjouterLien(composant.Nom, composant.Adresse, 36, y, 10);
            else
                AjouterEtiquette(composant.Nom, 36, y, 146, 10, FCouleurs.Texte, false, 1);
            AjouterEtiquette(composant.Role.isEmpty() ? composant.Licence : composant.Role + QStringLiteral(" — ") + composant.Licence,
                             186, y, W - 162, 10, FCouleurs.Texte2, false, 1);
            // A 10 point line is 10 * 1.7 + 2 = 19 high, so this pitch is the smallest that keeps
            // the rows apart.
            y += 19;
        }
        y += 6;
    }

    AjouterEtiquette(FormatTraduit(QStringLiteral("%s est une œuvre protégée d'Orv Verizuzezozo. Les composants libres qu'il "
                                                  "utilise restent sous leurs propres licences."),
                                   {FD.Logiciel}),
                     24, y, W, 9, FCouleurs.Texte3, false, 2);
    y += 40;
    AjouterBouton(Traduire(QStringLiteral("Fermer")), 446, y, 110, [this] { close(); });
    // Fixed last, once y is known: the button is 30 high and 16 remain below it.
    setFixedSize(Px(580), Px(y + 46));
}

std::unique_ptr<TkFenetreInformations> TkFenetreAPropos::CreerInformations() {
    // The application's own lines follow the five standard ones. The result also has this window
    // as Qt parent, so the caller must release it before this window is destroyed, or it would be
    // deleted twice.
    return std::make_unique<TkFenetreInformations>(this, LireInformationsSysteme() + FD.InformationsSysteme, FCouleurs);
}

void TkFenetreAPropos::OuvrirAdresse(const QString& AAdresse) {
    if (AAdresse.isEmpty()) return;
    // A callback replaces OuvrirExterne entirely; the address is never opened by both.
    if (FSurAdresse)
        FSurAdresse(AAdresse);
    else
        OuvrirExterne(AAdresse);
}

void TkFenetreAPropos::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setPen(QPen(FCouleurs.Bordure, 1));
    for (const int y : FFilets) g.drawLine(Px(24), Px(y), Px(556), Px(y));
    DessinerEntete(g);
}

// Draws the icon, then the wordmark, product and version on one baseline in several fonts and
// sizes. Each call's result is added to x, so the order of the calls is the order on screen.
void TkFenetreAPropos::DessinerEntete(QPainter& G) {
    G.save();
    DessinerIcone(G, QRectF(Px(24), Px(18), Px(48), Px(48)));
    const float base = static_cast<float>(Px(44));
    const int taille = Px(22);
    float x = static_cast<float>(Px(88));
    // The initial is larger than the rest: at 96 DPI, 22 * 1.45 = 31.9 gives 32 pixels against 22.
    x += DessinerSurLigneDeBase(G, QStringLiteral("O"), FPoliceInitiale, static_cast<float>(std::lround(taille * 1.45)), 3,
                                CouleurArgb(QColor(Qt::red), 255), x, base);
    x += DessinerSurLigneDeBase(G, QStringLiteral("rv"), FPoliceNom, static_cast<float>(taille), 1,
                                CouleurArgb(FCouleurs.Logo, 255), x, base);
    x += static_cast<float>(std::lround(taille * 0.3));
    x += DessinerSurLigneDeBase(G, FD.Produit, FPoliceNom, static_cast<float>(taille), 0, CouleurArgb(FCouleurs.Texte3, 255), x, base);
    x += static_cast<float>(Px(10));
    DessinerSurLigneDeBase(G, FD.VersionAffichee, FCouleurs.PoliceUI, static_cast<float>(Px(14)), 0, CouleurArgb(FCouleurs.Texte2, 255), x, base);
    G.restore();
}

// ---- System-information window ---------------------------------------------------

TkFenetreInformations::TkFenetreInformations(TkFenetreAPropos* AProprietaire, const QStringList& ALignes,
                                             const TkCouleursAPropos& AC)
    : TkFenetrePeinte(AProprietaire, AC, AProprietaire ? AProprietaire->Ppi() : PpiDe(nullptr), 30), FLignes(ALignes) {
    setWindowTitle(Traduire(QStringLiteral("Informations système")));
    const QFont police = PolicePeinte(FCouleurs, Px(12), false);
    int y = 18;
    // Each line gets a box 36 high on a pitch of 38. Five lines bring y from 18 to 208, then 214
    // for the buttons, and a window 260 high.
    for (const QString& ligne : FLignes) {
        AjouterTexte(ligne, QRect(Px(24), Px(y), Px(532), Px(36)), police, FCouleurs.Texte, true);
        y += 38;
    }
    y += 6;
    // Created empty to reserve its place; the copy button fills it in later.
    FMot = AjouterTexte(QString(), QRect(Px(24), Px(y + 7), Px(300), Px(20)), police, FCouleurs.Texte3, false);
    AjouterBouton(Traduire(QStringLiteral("Copier")), 326, y, 110, [this] {
        // CR LF stands between the lines, with none after the last.
        QGuiApplication::clipboard()->setText(FLignes.join(QStringLiteral("\r\n")));
        FMot->setText(Traduire(QStringLiteral("Copié dans le presse-papiers.")));
    });
    AjouterBouton(Traduire(QStringLiteral("Fermer")), 446, y, 110, [this] { close(); });
    setFixedSize(Px(580), Px(y + 46));
}

void MontrerAPropos(QWidget* AProprietaire, const TkDonneesAPropos& ADonnees, const TkCouleursAPropos& ACouleurs,
                    TkSurActionAPropos ASurAction, TkSurAdresse ASurAdresse) {
    // The window lives on the stack and exec returns once it is closed, so whatever the callbacks
    // capture must remain valid until then.
    TkFenetreAPropos fenetre(AProprietaire, ADonnees, ACouleurs, std::move(ASurAction), std::move(ASurAdresse));
    fenetre.exec();
}
