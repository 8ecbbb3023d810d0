// The toolkit's gallery: writes pictures of its scenes for the three themes,
// <folder>/<theme>/<scene>.png, to be looked at by eye. Each scene builds real
// controls and paints them as the program does.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QDir>
#include <QProcess>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "Kelto.Controles.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"

// The drop-down choice and the list (Galerie.Choix.cpp).
QImage SceneChoix();
QImage SceneChoixOuvert();
QImage SceneListes();

namespace {

struct TkScene {
    const char* Nom;
    std::function<QImage()> Peindre;
};

TkElementMenu Element(const QString& ALegende, const QString& AIndice = QString(), bool AActif = true) {
    TkElementMenu e;
    e.Legende = ALegende;
    e.Indice = AIndice;
    e.Actif = AActif;
    return e;
}

QImage Fond(int AW, int AH) {
    QImage image(AW, AH, QImage::Format_RGB32);
    image.fill(CouleurFond);
    return image;
}

QImage SceneMenus() {
    QWidget hote;
    hote.setGeometry(0, 0, 1200, 900);
    hote.show();

    TkMenu menu(&hote);
    TkElementMenu parDefaut = Element(QStringLiteral("Ouvrir la facture"));
    parDefaut.ParDefaut = true;
    TkElementMenu coche = Element(QStringLiteral("Afficher les brouillons"));
    coche.Coche = true;
    TkElementMenu exporter = Element(QStringLiteral("Exporter"));
    exporter.SousMenu = {Element(QStringLiteral("En PDF\tCtrl+P")), Element(QStringLiteral("En CII")),
                         Element(QStringLiteral("En UBL"))};
    menu.Elements = {Element(QStringLiteral("Facture"), QStringLiteral("t"), false),
                     parDefaut,
                     Element(QStringLiteral("Annuler\tCtrl+Z")),
                     coche,
                     Element(QStringLiteral("Nouveau modèle"), QStringLiteral("o|Nouveau")),
                     Element(QStringLiteral("Plateforme"), QStringLiteral("v|Actif")),
                     Element(QStringLiteral("Indisponible"), QString(), false),
                     TkElementMenu::Trait(),
                     Element(QStringLiteral("Options"), QStringLiteral("t"), false),
                     exporter,
                     Element(QStringLiteral("Dupont && fils"))};
    menu.Montrer(QPoint(20, 20));
    QTest::keyClick(&menu, Qt::Key_Up);     // onto "Dupont & fils"
    QTest::keyClick(&menu, Qt::Key_Up);     // onto "Exporter"
    QTest::keyClick(&menu, Qt::Key_Right);  // its sub-menu, first item selected

    TkMenu long_(&hote);
    for (int i = 1; i <= 65; ++i) long_.Elements << Element(QStringLiteral("Client n° %1").arg(i));
    long_.Montrer(QPoint(0, 0));

    // The menus are placed on the picture as they lie on the screen, the long
    // one below them.
    TkMenu* sous = menu.SousMenuOuvert();
    QRect haut = menu.geometry();
    if (sous) haut |= sous->geometry();
    const QPoint origine(20 - haut.left(), 20 - haut.top());
    const int basLong = 20 + haut.height() + 30;
    QImage image = Fond(std::max(haut.width(), long_.width()) + 40, basLong + long_.height() + 20);
    {
        QPainter g(&image);
        g.drawPixmap(menu.pos() + origine, menu.grab());
        if (sous) g.drawPixmap(sous->pos() + origine, sous->grab());
        g.drawPixmap(QPoint(20, basLong), long_.grab());
    }
    menu.Fermer();
    long_.Fermer();
    return image;
}

QImage SceneAscenseur() {
    const int l = 160, h = 320;
    QImage image = Fond(3 * (l + 20) + 20, h + 40);
    QPainter g(&image);
    for (int etat = 0; etat < 3; ++etat) {
        QWidget controle;
        controle.resize(l, h);
        TkAscenseur a(&controle);
        a.Regler(1000, 200, 300);
        if (etat == 1) a.Survoler(l - 8, 150);
        int position = 0;
        if (etat == 2) a.Appuyer(l - 8, a.Pouce().center().y(), position);
        g.save();
        g.translate(20 + etat * (l + 20), 20);
        g.fillRect(0, 0, l, h, CouleurCarte);
        for (int y = 12; y < h - 12; y += 24)
            DessinerTexte(g, QStringLiteral("Ligne %1").arg(30 + y / 24), QStringLiteral("Segoe UI"), 13, 0, CouleurTexte,
                          QRectF(12, y, l - 40, 20), 0, 1);
        a.Dessiner(g);
        g.restore();
    }
    return image;
}

QImage SceneGlyphes() {
    const QList<TkGlyphe>& table = TableDesGlyphes();
    const int colonnes = 8, l = 130, h = 96;
    const int rangees = static_cast<int>((table.size() + colonnes - 1) / colonnes);
    QImage image = Fond(colonnes * l + 20, rangees * h + 20);
    QPainter g(&image);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const TkGlyphe& glyphe = table[i];
        const QRectF cellule(10 + (i % colonnes) * l, 10 + (i / colonnes) * h, l - 6, h - 6);
        DessinerArrondi(g, cellule, 6, CouleurCarte, CouleurSurvol);
        DessinerGlyphe(g, glyphe.Code, 32, CouleurAccent, QRectF(cellule.left(), cellule.top() + 4, cellule.width(), 40), 1, 1);
        const QString code = QStringLiteral("%1 → %2")
                                 .arg(int(glyphe.Code), 4, 16, QLatin1Char('0'))
                                 .arg(int(TexteDesGlyphes(QString(QChar(glyphe.Code)))[0].unicode()), 4, 16, QLatin1Char('0'))
                                 .toUpper();
        DessinerTexte(g, code, QStringLiteral("Segoe UI"), 12, 1, CouleurTexte, QRectF(cellule.left(), cellule.top() + 48, cellule.width(), 18), 1, 1);
        DessinerTexte(g, QString::fromUtf8(glyphe.Sens), QStringLiteral("Segoe UI"), 11, 0, CouleurTexte3,
                      QRectF(cellule.left(), cellule.top() + 66, cellule.width(), 18), 1, 1);
    }
    return image;
}

// A shown window in the background colour; a card drawn on it in the card colour.
struct TkHote : QWidget {
    QRect Carte;
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), CouleurFond);
        if (!Carte.isEmpty()) DessinerArrondi(g, Carte, 10, CouleurCarte, CouleurSurvol);
    }
};

void Survoler(QWidget& AControle) {
    QEnterEvent entree(QPointF(2, 2), AControle.mapToGlobal(QPointF(2, 2)), AControle.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&AControle, &entree);
}

QImage SceneCasesBoutons() {
    TkHote hote;
    hote.setGeometry(0, 0, 700, 330);
    hote.Carte = QRect(360, 20, 320, 150);
    const struct {
        const char* Texte;
        bool Coche, Survol, Actif, SurCarte;
    } cases[] = {{"Non cochée", false, false, true, false},     {"Cochée", true, false, true, false},
                 {"Survolée", false, true, true, false},        {"Inactive", false, false, false, false},
                 {"Sur une carte", false, false, true, true},   {"Cochée sur une carte", true, false, true, true},
                 {"Une option bien trop longue pour sa case", false, false, true, true}};
    int y = 24, yCarte = 30;
    for (const auto& c : cases) {
        auto* k = new TkCase(&hote);
        k->SetTexte(QString::fromUtf8(c.Texte));
        k->SetCoche(c.Coche);
        k->SetSurCarte(c.SurCarte);
        k->setEnabled(c.Actif);
        int& ligne = c.SurCarte ? yCarte : y;
        k->setGeometry(c.SurCarte ? 380 : 20, ligne, 280, 32);
        ligne += c.SurCarte ? 44 : 34;
        if (c.Survol) Survoler(*k);
    }
    const struct {
        const char* Texte;
        bool Principal;
        int Etat;  // 0 idle, 1 hovered, 2 pressed, 3 disabled
        char16_t Glyphe;
        bool Drapeau;
    } boutons[] = {{"Enregistrer", true, 0, 0, false}, {"Survolé", true, 1, 0, false},   {"Enfoncé", true, 2, 0, false},
                   {"Inactif", true, 3, 0, false},     {"Annuler", false, 0, 0, false},   {"Survolé", false, 1, 0, false},
                   {"Enfoncé", false, 2, 0, false},    {"Inactif", false, 3, 0, false},   {"Ouvrir", false, 0, 0xE8E5, false},
                   {"Français", false, 0, 0xE8E5, true}, {"Envoyer", true, 0, 0xE8E5, false}, {"Une légende bien trop longue", false, 0, 0, false}};
    for (int i = 0; i < 12; ++i) {
        const auto& b = boutons[i];
        auto* k = new TkBouton(&hote);
        k->SetTexte(QString::fromUtf8(b.Texte));
        k->SetPrincipal(b.Principal);
        k->SetGlyphe(b.Glyphe);
        k->SetDrapeauFrance(b.Drapeau);
        k->setGeometry(20 + (i % 4) * 165, 190 + (i / 4) * 44, 150, 36);
        if (b.Etat == 1) Survoler(*k);
        if (b.Etat == 2) QTest::mousePress(k, Qt::LeftButton, {}, QPoint(10, 10));
        if (b.Etat == 3) k->setEnabled(false);
    }
    hote.show();
    return hote.grab().toImage();
}

QImage SceneOnglets() {
    TkHote hote;
    hote.setGeometry(0, 0, 520, 240);
    const int largeurs[] = {500, 300, 250, 140};
    QList<TkSections*> strips;
    for (int i = 0; i < 4; ++i) {
        auto* s = new TkSections(&hote);
        for (const char* l : {"Factures", "Clients", "Déclarations", "Réglages"}) s->Ajouter(QString::fromUtf8(l));
        s->setGeometry(10, 10 + i * 56, largeurs[i], s->HauteurIdeale());
        s->SetIndex(i % 4);
        strips << s;
    }
    hote.show();
    (void)hote.grab();  // zones exist once painted
    for (int i = 0; i < 4; ++i) {
        TkSections* s = strips[i];
        const int survol = (i + 1) % 4;
        QMouseEvent mouvement(QEvent::MouseMove, QPointF(s->Zones()[survol].center()), s->mapToGlobal(QPointF(s->Zones()[survol].center())),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s, &mouvement);
    }
    return hote.grab().toImage();
}

QImage SceneChamps() {
    TkHote hote;
    hote.setGeometry(0, 0, 720, 420);
    hote.Carte = QRect(380, 20, 320, 200);
    const struct {
        const char* Texte;
        const char* Indice;
        bool LectureSeule, SurCarte;
    } champs[] = {{"Dupont et fils", "", false, false}, {"", "Nom du client", false, false}, {"FA-2026-0042", "", true, false},
                  {"12 rue des Lilas", "", false, true}, {"", "Ville", false, true},        {"Lecture seule", "", true, true}};
    QList<TkChamp*> liste;
    for (int i = 0; i < 6; ++i) {
        auto* c = new TkChamp(&hote);
        c->SetTexte(QString::fromUtf8(champs[i].Texte));
        c->SetIndice(QString::fromUtf8(champs[i].Indice));
        c->SetSurCarte(champs[i].SurCarte);
        c->SetLectureSeule(champs[i].LectureSeule);
        c->setGeometry(i < 3 ? 20 : 400, 40 + (i % 3) * 56, 280, 34);
        liste << c;
    }
    hote.show();
    hote.activateWindow();
    (void)QTest::qWaitForWindowActive(&hote);
    TkChamp* actif = liste[0];
    actif->Saisie()->setFocus();
    actif->Saisie()->setSelection(0, 6);
    QGuiApplication::clipboard()->setText(QStringLiteral("Lyon"));
    QContextMenuEvent demande(QContextMenuEvent::Mouse, QPoint(30, 10), actif->Saisie()->mapToGlobal(QPoint(30, 10)));
    QCoreApplication::sendEvent(actif->Saisie(), &demande);
    TkMenu* menu = actif->Menu();
    QImage image = hote.grab().toImage();
    {
        QPainter g(&image);
        g.drawPixmap(hote.mapFromGlobal(menu->pos()), menu->grab());
    }
    menu->Fermer();
    return image;
}

QImage SceneDialogues() {
    const QString message = QStringLiteral("La facture FA-2026-0042 sera envoyée à la plateforme de réception du client. "
                                           "Cette opération ne peut pas être annulée.");
    std::vector<std::unique_ptr<TkDialogue>> boites;
    boites.push_back(TkDialogue::Creer(QStringLiteral("Envoyer la facture ?"), message, QStringLiteral("Envoyer"),
                                       QStringLiteral("Annuler"), false));
    boites.push_back(TkDialogue::Creer(QStringLiteral("Supprimer le brouillon ?"), QStringLiteral("Le brouillon sera perdu."),
                                       QStringLiteral("Supprimer"), QStringLiteral("Garder"), true));
    boites.push_back(TkDialogue::Creer(QStringLiteral("Facture envoyée"), QStringLiteral("La plateforme a reçu la facture."),
                                       QStringLiteral("OK"), QString(), false));
    boites.push_back(TkDialogue::Creer(QStringLiteral("Fichier illisible"), QStringLiteral("Le fichier n'est pas une facture électronique."),
                                       QStringLiteral("OK"), QString(), true));
    boites.push_back(TkDialogue::Creer(QStringLiteral("Mode de paiement"), QStringLiteral("Comment le client a-t-il payé ?"),
                                       QStringLiteral("Choisir"), QStringLiteral("Annuler"), false,
                                       {QStringLiteral("Virement"), QStringLiteral("Carte bancaire"), QStringLiteral("Chèque")}, 1));
    boites.push_back(TkDialogue::Creer(QStringLiteral("Nouveau client"), QStringLiteral("Complétez sa fiche."),
                                       QStringLiteral("Enregistrer"), QStringLiteral("Annuler"), false));
    boites.back()->AjouterChamps({QStringLiteral("Nom"), QStringLiteral("Ville"), QStringLiteral("Note")},
                                 {QStringLiteral("Dupont et fils"), QStringLiteral("Lyon")});
    boites.push_back(TkDialogue::Creer(QStringLiteral("Annuler la facture ?"), QStringLiteral("Indiquez le motif de l'annulation."),
                                       QStringLiteral("Annuler la facture"), QStringLiteral("Garder"), true,
                                       {QStringLiteral("Erreur de saisie"), QStringLiteral("Litige")}, 0));
    boites.back()->AjouterChamps({QStringLiteral("Motif")}, {});
    int largeur = 0, hauteur = 20;
    QList<QImage> images;
    for (auto& b : boites) {
        b->show();
        images << b->grab().toImage();
        b->hide();
    }
    const int colonnes = 2;
    QList<int> hauts(colonnes, 20);
    for (int i = 0; i < images.size(); ++i) hauts[i % colonnes] += images[i].height() + 20;
    hauteur = *std::max_element(hauts.begin(), hauts.end());
    largeur = colonnes * (480 + 20) + 20;
    QImage image = Fond(largeur, hauteur);
    QPainter g(&image);
    QList<int> y(colonnes, 20);
    for (int i = 0; i < images.size(); ++i) {
        const int c = i % colonnes;
        g.drawImage(20 + c * 500, y[c], images[i]);
        g.setPen(CouleurBordure);
        g.drawRect(QRect(20 + c * 500, y[c], images[i].width(), images[i].height()).adjusted(-1, -1, 0, 0));
        y[c] += images[i].height() + 20;
    }
    return image;
}
QImage ScenePageAVenir() {
    TkPageAVenir page(nullptr, QStringLiteral("Tableau de bord"),
                      QStringLiteral("Vue d'ensemble de l'activité et des échéances."), QChar(0xE80F),
                      {QStringLiteral("Montrer le chiffre d'affaires du mois"), QStringLiteral("Suivre les factures en retard"),
                       QStringLiteral("Rappeler les déclarations à transmettre")});
    page.resize(ArrondiPres(900 * PpiDe(&page) / 96.0), ArrondiPres(320 * PpiDe(&page) / 96.0));
    return page.grab().toImage();
}

QImage SceneFormulaire() {
    QWidget fenetre;
    fenetre.resize(640, 460);
    auto* hote = new TkDefilement(&fenetre);
    hote->setGeometry(0, 0, 640, 460);
    TkSurface* s = hote->Surface();
    const char* libelles[] = {"Raison sociale", "SIREN", "Adresse", "Code postal", "Ville", "Courriel",
                              "IBAN",           "BIC",   "Note"};
    int y = 24;
    const QColor accents[] = {QColor(), CouleursVives[2], QColor()};
    for (int k = 0; k < 3; ++k) {
        const int haut = y;
        y += 52;
        for (int i = 0; i < 3; ++i) {
            auto* c = new TkChamp(s);
            c->SetSurCarte(true);
            c->setGeometry(44, y + 20, 280, 34);
            if (i == 0) c->SetTexte(QStringLiteral("Dupont et fils"));
            s->Etiqueter(c, QString::fromUtf8(libelles[k * 3 + i]));
            y += 66;
        }
        s->AjouterCarte(QRect(20, haut, 580, y - haut + 10), QStringLiteral("Bloc %1").arg(k + 1), accents[k]);
        y += 30;
    }
    hote->Regler(y);
    hote->SetPosition(120);
    fenetre.show();
    return fenetre.grab().toImage();
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    DemarrerBoiteAOutils();
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("galerie");
    const TkScene scenes[] = {{"menus", SceneMenus},           {"ascenseur", SceneAscenseur}, {"glyphes", SceneGlyphes},
                              {"cases-boutons", SceneCasesBoutons}, {"onglets", SceneOnglets},     {"champs", SceneChamps},
                              {"dialogues", SceneDialogues}, {"page-avenir", ScenePageAVenir},
                              {"formulaire", SceneFormulaire},
                              {"choix", SceneChoix}, {"choix-ouvert", SceneChoixOuvert}, {"listes", SceneListes}};
    // The second run, on a 144-DPI screen without Qt's scaling, paints the page scene alone.
    const bool a144 = argc > 2 && QLatin1String(argv[2]) == QLatin1String("--144");
    const TkScene scenes144[] = {{"page-avenir-144", ScenePageAVenir}};
    int echecs = 0;
    for (quint8 theme = 0; theme < 3; ++theme) {
        ChoisirTheme(theme);
        const QString sousDossier = dossier + QLatin1Char('/') + NomDuTheme(theme).toLower();
        QDir().mkpath(sousDossier);
        for (const TkScene& scene : a144 ? std::vector<TkScene>(std::begin(scenes144), std::end(scenes144))
                                         : std::vector<TkScene>(std::begin(scenes), std::end(scenes))) {
            const QString chemin = sousDossier + QLatin1Char('/') + QLatin1String(scene.Nom) + QStringLiteral(".png");
            if (!scene.Peindre().save(chemin)) {
                std::fprintf(stderr, "Image non écrite : %s\n", qUtf8Printable(chemin));
                ++echecs;
            }
        }
    }
    if (!a144) {
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=" LEDRA_FIXTURES "/toolkit/ecran-144.json"));
        env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedChannels);
        enfant.start(QCoreApplication::applicationFilePath(), {dossier, QStringLiteral("--144")});
        if (!enfant.waitForFinished(120000) || enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0) {
            std::fprintf(stderr, "Scènes à 144 ppp non écrites\n");
            ++echecs;
        }
    }
    return echecs == 0 ? 0 : 1;
}
