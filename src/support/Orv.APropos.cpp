#include "Orv.APropos.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSysInfo>
#include <cmath>

#include "Hote.Horloge.h"
#include "Kelto.Controles.h"
#include "Kelto.Outils.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"
#include "Orv.Icone.h"
#include "Orv.Langue.h"

#ifndef LEDRA_HORODATAGE_CONSTRUCTION
#define LEDRA_HORODATAGE_CONSTRUCTION 0
#endif

namespace {

const QString NomEditeur = QStringLiteral("Orv Verizuzezozo");
constexpr int LargeurContenu = 532;

// Points to pixels at 96 DPI.
int PixelsDePoints(int APoints) { return MulDiv(APoints, 96, 72); }

QFont PoliceAPropos(const QString& AFamille, int APixels, bool AGras) {
    QFont police(FamilleReelle(AFamille));
    police.setPixelSize(std::max(1, APixels));
    police.setBold(AGras);
    return police;
}

bool EstEchap(QEvent* AEvenement) {
    return AEvenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_Escape;
}

}  // namespace

// ---- Free helpers ------------------------------------------------------------

QString DescriptionSysteme() {
    return QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion();
}

int PointsParPouceEcran() {
    const QScreen* ecran = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const int ppi = ecran ? static_cast<int>(std::lround(ecran->logicalDotsPerInch())) : 96;
    return ppi < 1 ? 96 : ppi;
}

QStringList LireInformationsSysteme() {
    const bool bits64 = QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
    const int ppi = PointsParPouceEcran();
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
    return FamilleInstallee(FamilleReelle(ANom)) ? ANom : ARepli;
}

qint64 HorodatageConstruction() { return static_cast<qint64>(LEDRA_HORODATAGE_CONSTRUCTION); }

QDateTime DateDeConstruction(qint64 AHorodatage) {
    const QDateTime maintenant = MaintenantLocal();
    if (AHorodatage > 0) {
        const QDateTime d = QDateTime::fromSecsSinceEpoch(AHorodatage).toLocalTime();
        if (d.date().year() >= 2020 && d <= maintenant.addDays(1)) return d;
    }
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

QDateTime DateDeConstruction() { return DateDeConstruction(HorodatageConstruction()); }

// ---- Painted controls ----------------------------------------------------------

TkBoutonAPropos::TkBoutonAPropos(QWidget* AParent, TkFenetreAPropos* AFenetre, const QString& ATexte)
    : QWidget(AParent), FFenetre(AFenetre), FTexte(ATexte) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkBoutonAPropos::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    QPainter g(this);
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, width() - 1, height() - 1);
    QPainterPath pilule;
    pilule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    g.fillPath(pilule, FEnfonce ? c.Bordure : FSurvol ? c.Survol : c.Carte);
    g.setPen(QPen(c.Bordure, 1));
    g.drawPath(pilule);
    g.setFont(PoliceAPropos(c.PoliceUI, FFenetre->Px(12), true));
    g.setPen(c.Texte);
    g.drawText(rect(), Qt::AlignCenter, FTexte);
}

void TkBoutonAPropos::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkBoutonAPropos::leaveEvent(QEvent*) {
    FSurvol = false;
    FEnfonce = false;
    update();
}

void TkBoutonAPropos::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() == Qt::LeftButton) {
        FEnfonce = true;
        update();
    }
}

void TkBoutonAPropos::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const bool clic = FEnfonce && AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint());
    FEnfonce = false;
    update();
    if (clic && OnClick) OnClick();
}

TkLienAPropos::TkLienAPropos(TkFenetreAPropos* AFenetre, const QString& ATexte, const QString& AAdresse)
    : QWidget(AFenetre), FFenetre(AFenetre), FTexte(ATexte), FAdresse(AAdresse) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkLienAPropos::paintEvent(QPaintEvent*) {
    QPainter g(this);
    QFont police = font();
    police.setUnderline(FSurvol);
    g.setFont(police);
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
    if (AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint()) && OnClick) OnClick();
}

// ---- About window --------------------------------------------------------------

TkFenetreAPropos::TkFenetreAPropos(QWidget* AProprietaire, const TkDonneesAPropos& AD, const TkCouleursAPropos& AC,
                                   TkSurActionAPropos ASurAction, TkSurAdresse ASurAdresse)
    : QDialog(AProprietaire), FD(AD), FC(AC), FSurAction(std::move(ASurAction)), FSurAdresse(std::move(ASurAdresse)) {
    if (FC.PoliceUI.isEmpty()) FC.PoliceUI = QStringLiteral("Segoe UI");
    FPpi = PpiDe(AProprietaire);
    if (FPpi < 1) FPpi = 96;
    FPoliceInitiale = PoliceOuRepli(QStringLiteral("Bradley Hand ITC"), QStringLiteral("Segoe Script"));
    FPoliceNom = PoliceOuRepli(QStringLiteral("Century Gothic"), FC.PoliceUI);
    Construire();
}

TkFenetreAPropos::~TkFenetreAPropos() = default;

int TkFenetreAPropos::Px(int N) const { return MulDiv(N, FPpi, 96); }

QLabel* TkFenetreAPropos::AjouterEtiquette(const QString& ATexte, int AX, int AY, int ALargeur, int ATaille,
                                           const QColor& ACouleur, bool AGras, int ALignes, Qt::Alignment AAlignement) {
    auto* etiquette = new QLabel(ATexte, this);
    etiquette->setWordWrap(ALignes > 1);
    etiquette->setAlignment(AAlignement | Qt::AlignTop);
    etiquette->setAttribute(Qt::WA_TranslucentBackground);
    etiquette->setTextFormat(Qt::PlainText);
    etiquette->setFont(PoliceAPropos(FC.PoliceUI, Px(PixelsDePoints(ATaille)), AGras));
    QPalette p = etiquette->palette();
    p.setColor(QPalette::WindowText, ACouleur);
    etiquette->setPalette(p);
    // One line stands within the rows' pitch, so that rows never overlap.
    const double hauteur = ALignes > 1 ? ATaille * 1.7 * ALignes + 4 : ATaille * 1.7 + 2;
    const int bas = AY + static_cast<int>(std::lround(hauteur));
    etiquette->setGeometry(Px(AX), Px(AY), Px(ALargeur), Px(bas) - Px(AY));
    etiquette->installEventFilter(this);
    return etiquette;
}

TkBoutonAPropos* TkFenetreAPropos::AjouterBouton(const QString& ATexte, int AX, int AY, int ALargeur,
                                                 std::function<void()> ASurClic) {
    auto* bouton = new TkBoutonAPropos(this, this, ATexte);
    bouton->OnClick = std::move(ASurClic);
    bouton->setGeometry(Px(AX), Px(AY), Px(ALargeur), Px(30));
    bouton->installEventFilter(this);
    return bouton;
}

TkLienAPropos* TkFenetreAPropos::AjouterLien(const QString& ATexte, const QString& AAdresse, int AX, int AY, int ATaille,
                                             std::function<void()> ASurClic) {
    auto* lien = new TkLienAPropos(this, ATexte, AAdresse);
    lien->setFont(PoliceAPropos(FC.PoliceUI, Px(PixelsDePoints(ATaille)), false));
    if (ASurClic) {
        lien->OnClick = std::move(ASurClic);
    } else {
        lien->OnClick = [this, lien] { OuvrirAdresse(lien->Adresse()); };
    }
    const QFontMetrics m(lien->font());
    lien->setGeometry(Px(AX), Px(AY), m.horizontalAdvance(ATexte) + Px(2), m.height());
    lien->installEventFilter(this);
    return lien;
}

void TkFenetreAPropos::Construire() {
    constexpr int W = LargeurContenu;
    setWindowTitle(FormatTraduit(QStringLiteral("À propos de %s"), {FD.Logiciel}));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, FC.Fond);
    setPalette(p);
    setAutoFillBackground(true);
    setFont(PoliceAPropos(FC.PoliceUI, Px(12), false));

    const QDate date = FD.DateVersion.EstVide() ? DateDeConstruction().date() : FD.DateVersion.VersQDate();
    AjouterEtiquette(FormatTraduit(QStringLiteral("Version %s du %s"),
                                   {FD.VersionComplete, QLocale(TkLangue::Code()).toString(date, QStringLiteral("d MMMM yyyy"))}),
                     88, 50, W - 64, 10, FC.Texte2, false, 1);
    AjouterEtiquette(FormatTraduit(QStringLiteral("© %d %s. Tous droits réservés."), {MaintenantLocal().date().year(), NomEditeur}),
                     88, 70, W - 64, 9, FC.Texte3, false, 1);
    int y = 104;
    FFilets.append(y);

    y += 12;
    AjouterEtiquette(Traduire(QStringLiteral("ÉDITEUR ET AIDE")), 24, y, W, 8, FC.Texte3, true, 1);
    y += 20;
    QString editeur = NomEditeur;
    if (!FD.FormeJuridique.isEmpty()) editeur += QStringLiteral(", ") + FD.FormeJuridique;
    if (!FD.Commune.isEmpty()) editeur += QStringLiteral(" — ") + FD.Commune;
    AjouterEtiquette(editeur, 24, y, W, 10, FC.Texte, false, 1);
    y += 22;
    if (!FD.Site.isEmpty()) AjouterLien(FD.Site, FD.AdresseSite, 24, y, 10);
    if (!FD.Support.isEmpty()) AjouterLien(FD.Support, QStringLiteral("mailto:") + FD.Support, 274, y, 10);
    if (!FD.Revendeur.isEmpty()) {
        y += 22;
        AjouterEtiquette(FD.Revendeur, 24, y, W, 10, FC.Texte, false, 1);
    }
    y += 28;

    int x = 24;
    if (!FD.AdresseNouveautes.isEmpty()) {
        AjouterBouton(Traduire(QStringLiteral("Nouveautés de cette version")), x, y, 190,
                      [this] { OuvrirAdresse(FD.AdresseNouveautes); });
        x += 198;
    }
    if (FD.AvecRapport) {
        AjouterBouton(Traduire(QStringLiteral("Rapport pour le support")), x, y, 170, [this] {
            if (FSurAction) FSurAction(ActionRapportSupport);
        });
        x += 178;
    }
    AjouterBouton(Traduire(QStringLiteral("Informations système")), x, y, 156, [this] { CreerInformations()->exec(); });
    y += 44;
    FFilets.append(y);

    y += 12;
    AjouterEtiquette(Traduire(QStringLiteral("MENTIONS")), 24, y, W, 8, FC.Texte3, true, 1);
    y += 20;
    x = 24;
    if (!FD.AdresseCgv.isEmpty()) {
        AjouterLien(Traduire(QStringLiteral("Conditions de vente")), FD.AdresseCgv, x, y, 10);
        x += 160;
    }
    if (!FD.AdresseMentions.isEmpty()) AjouterLien(Traduire(QStringLiteral("Mentions légales")), FD.AdresseMentions, x, y, 10);
    if (!FD.AdresseCgv.isEmpty() || !FD.AdresseMentions.isEmpty()) y += 24;

    if (!FD.Composants.isEmpty()) {
        AjouterEtiquette(Traduire(QStringLiteral("Composants libres et leurs licences")), 24, y, W, 10, FC.Texte3, false, 1);
        y += 20;
        for (const TkComposantLibre& composant : FD.Composants) {
            if (!composant.Adresse.isEmpty())
                AjouterLien(composant.Nom, composant.Adresse, 36, y, 10);
            else
                AjouterEtiquette(composant.Nom, 36, y, 146, 10, FC.Texte, false, 1);
            AjouterEtiquette(composant.Role.isEmpty() ? composant.Licence : composant.Role + QStringLiteral(" — ") + composant.Licence,
                             186, y, W - 162, 10, FC.Texte2, false, 1);
            y += 19;
        }
        y += 6;
    }

    AjouterEtiquette(FormatTraduit(QStringLiteral("%s est une œuvre protégée d'Orv Verizuzezozo. Les composants libres qu'il "
                                                  "utilise restent sous leurs propres licences."),
                                   {FD.Logiciel}),
                     24, y, W, 9, FC.Texte3, false, 2);
    y += 40;
    AjouterBouton(Traduire(QStringLiteral("Fermer")), 446, y, 110, [this] { close(); });
    setFixedSize(Px(580), Px(y + 46));
}

std::unique_ptr<TkFenetreInformations> TkFenetreAPropos::CreerInformations() {
    return std::make_unique<TkFenetreInformations>(this, LireInformationsSysteme() + FD.InformationsSysteme, FC);
}

void TkFenetreAPropos::OuvrirAdresse(const QString& AAdresse) {
    if (AAdresse.isEmpty()) return;
    if (FSurAdresse)
        FSurAdresse(AAdresse);
    else
        OuvrirExterne(AAdresse);
}

void TkFenetreAPropos::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setPen(QPen(FC.Bordure, 1));
    for (const int y : FFilets) g.drawLine(Px(24), Px(y), Px(556), Px(y));
    DessinerEntete(g);
}

void TkFenetreAPropos::DessinerEntete(QPainter& G) {
    G.save();
    DessinerIcone(G, QRectF(Px(24), Px(18), Px(48), Px(48)));
    const float base = static_cast<float>(Px(44));
    const int taille = Px(22);
    float x = static_cast<float>(Px(88));
    x += DessinerSurLigneDeBase(G, QStringLiteral("O"), FPoliceInitiale, static_cast<float>(std::lround(taille * 1.45)), 3,
                                CouleurArgb(QColor(Qt::red), 255), x, base);
    x += DessinerSurLigneDeBase(G, QStringLiteral("rv"), FPoliceNom, static_cast<float>(taille), 1,
                                CouleurArgb(FC.Logo, 255), x, base);
    x += static_cast<float>(std::lround(taille * 0.3));
    x += DessinerSurLigneDeBase(G, FD.Produit, FPoliceNom, static_cast<float>(taille), 0, CouleurArgb(FC.Texte3, 255), x, base);
    x += static_cast<float>(Px(10));
    DessinerSurLigneDeBase(G, FD.VersionAffichee, FC.PoliceUI, static_cast<float>(Px(14)), 0, CouleurArgb(FC.Texte2, 255), x, base);
    G.restore();
}

void TkFenetreAPropos::keyPressEvent(QKeyEvent* AEvenement) {
    if (AEvenement->key() == Qt::Key_Escape) {
        AEvenement->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(AEvenement);
}

// Esc is the window's before any of its controls sees it.
bool TkFenetreAPropos::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (EstEchap(AEvenement)) {
        close();
        return true;
    }
    return QDialog::eventFilter(AObjet, AEvenement);
}

void TkFenetreAPropos::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, EstSombreAPropos(FC.Fond));
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

// ---- System-information window ---------------------------------------------------

TkFenetreInformations::TkFenetreInformations(TkFenetreAPropos* AProprietaire, const QStringList& ALignes,
                                             const TkCouleursAPropos& AC)
    : QDialog(AProprietaire), FLignes(ALignes), FC(AC) {
    FPpi = AProprietaire ? AProprietaire->Ppi() : PpiDe(nullptr);
    if (FC.PoliceUI.isEmpty()) FC.PoliceUI = QStringLiteral("Segoe UI");
    setWindowTitle(Traduire(QStringLiteral("Informations système")));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, FC.Fond);
    setPalette(p);
    setAutoFillBackground(true);
    const QFont police = PoliceAPropos(FC.PoliceUI, Px(12), false);
    setFont(police);
    const auto etiquette = [&](const QString& ATexte, const QColor& ACouleur, const QRect& R, bool ARetour) {
        auto* e = new QLabel(ATexte, this);
        e->setTextFormat(Qt::PlainText);
        e->setWordWrap(ARetour);
        e->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        e->setAttribute(Qt::WA_TranslucentBackground);
        e->setFont(police);
        QPalette pe = e->palette();
        pe.setColor(QPalette::WindowText, ACouleur);
        e->setPalette(pe);
        e->setGeometry(R);
        e->installEventFilter(this);
        return e;
    };
    int y = 18;
    for (const QString& ligne : FLignes) {
        etiquette(ligne, FC.Texte, QRect(Px(24), Px(y), Px(532), Px(36)), true);
        y += 38;
    }
    y += 6;
    FMot = etiquette(QString(), FC.Texte3, QRect(Px(24), Px(y + 7), Px(300), Px(20)), false);
    auto* copier = new TkBoutonAPropos(this, AProprietaire, Traduire(QStringLiteral("Copier")));
    copier->setGeometry(Px(326), Px(y), Px(110), Px(30));
    copier->OnClick = [this] {
        QGuiApplication::clipboard()->setText(FLignes.join(QStringLiteral("\r\n")));
        FMot->setText(Traduire(QStringLiteral("Copié dans le presse-papiers.")));
    };
    auto* fermer = new TkBoutonAPropos(this, AProprietaire, Traduire(QStringLiteral("Fermer")));
    fermer->setGeometry(Px(446), Px(y), Px(110), Px(30));
    fermer->OnClick = [this] { close(); };
    for (QWidget* b : {static_cast<QWidget*>(copier), static_cast<QWidget*>(fermer)}) b->installEventFilter(this);
    setFixedSize(Px(580), Px(y + 46));
}

int TkFenetreInformations::Px(int N) const { return MulDiv(N, FPpi, 96); }

void TkFenetreInformations::keyPressEvent(QKeyEvent* AEvenement) {
    if (AEvenement->key() == Qt::Key_Escape) {
        AEvenement->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(AEvenement);
}

bool TkFenetreInformations::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (EstEchap(AEvenement)) {
        close();
        return true;
    }
    return QDialog::eventFilter(AObjet, AEvenement);
}

void TkFenetreInformations::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, EstSombreAPropos(FC.Fond));
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

void MontrerAPropos(QWidget* AProprietaire, const TkDonneesAPropos& ADonnees, const TkCouleursAPropos& ACouleurs,
                    TkSurActionAPropos ASurAction, TkSurAdresse ASurAdresse) {
    TkFenetreAPropos fenetre(AProprietaire, ADonnees, ACouleurs, std::move(ASurAction), std::move(ASurAdresse));
    fenetre.exec();
}
