// The toolkit's gallery: writes pictures of its scenes for the three themes,
// <folder>/<theme>/<scene>.png, to be looked at by eye, one contact sheet per
// theme (<folder>/planche-<theme>.png), the classic theme's scenes and sheet at
// 144 DPI (classique-144/, planche-classique-144.png) and index.html with all of
// them side by side. Each scene builds real controls and paints them as the
// program does.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "DonneesExemple.h"
#include "Galerie.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"
#include "Kelto.Controles.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Formulaire.h"
#include "Kelto.MiseAJour.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"
#include "Orv.FE.Plateforme.h"
#include "Orv.Incidents.h"

namespace {

// The scene being painted and where its data folders go.
QString RacineScenes, SceneCourante;
// DossierDeScene increments this before using it, so the first folder of a scene ends in -1.
// PreparerScene takes that one itself, which leaves -2 for the first call made by the scene.
int DossiersDeLaScene = 0;

// What a scene finds whatever ran before it: no company open and a data
// folder of its own, the gallery's platform addresses and fixed clock (a
// scene may set its own), no mouse button held and the pointer over no
// window, so that nothing a scene before left open, hovered or pressed shows.
void PreparerScene(const QString& ARacine, const char* ANom) {
    // These three are set before DossierDeScene is called below, because it builds the folder's
    // path from them and advances the counter.
    RacineScenes = ARacine;
    SceneCourante = QLatin1String(ANom);
    DossiersDeLaScene = 0;
    // The company is closed before DossierImpose moves, while the folder it was opened from is
    // still the current one.
    FermerEntreprise();
    DossierImpose = DossierDeScene();
    // The .invalid domain is reserved and never resolves, so a request to one of these hosts finds
    // no server even if a scene triggers one.
    PoserConfigurationPlateforme({QStringLiteral("https://api.superpdp.invalid"), QStringLiteral("orv-ledra-bac-a-sable"),
                                  QStringLiteral("orv-ledra"), QStringLiteral("https://annuaire.invalid")});
    // A constant clock gives the same text in the pictures on each run, whatever the day the
    // gallery is painted.
    PoserHorloge([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)); });
    // No check of the update feed started by a window before goes on into
    // this scene, and none reaches a network.
    TkMiseAJour::Reinitialiser();
    TkMiseAJour::PoserAdresseIntegree(QStringLiteral("https://127.0.0.1:9/ledra/version.json"));
    // The main window leaves its help opener behind it.
    OuvrirCarteAide = nullptr;
    // The trail keeps its last 20 lines: these push out what scenes before wrote.
    for (int i = 0; i < 20; ++i) AjouterAuFil(QStringLiteral("galerie : ") + SceneCourante);
    // A button a scene presses and never releases is held in QTest's record
    // and in the application's: the application's would make the next
    // scene's pointer moves drags, which no control shows as a hover.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    // Far from any window, so that neither the releases nor the pointer move below land on a
    // control.
    const QPointF ailleurs(-10000, -10000);
    for (const Qt::MouseButton bouton : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QGuiApplication::mouseButtons() & bouton) {
            // The step of a whole double-click interval keeps the next scene's first press from
            // being taken as the second half of a double click begun before.
            QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
            // The release names the button that goes up and the state left after it: with left and
            // right both held, the first event reports left released and right still down.
            qt_handleMouseEvent(nullptr, ailleurs, ailleurs, QGuiApplication::mouseButtons() & ~bouton, bouton,
                                QEvent::MouseButtonRelease, Qt::NoModifier, QTest::lastMouseTimestamp);
        }
    QCursor::setPos(-10000, -10000);
    // Delivers what is pending now, so that the events of the scene before are not handled in the
    // middle of the next one's painting.
    QCoreApplication::processEvents();
}

// Shorthand for an ordinary item. The rarer settings (default, checked, sub-menu) are set by the
// caller on the returned value before it joins a menu's list.
TkElementMenu Element(const QString& ALegende, const QString& AIndice = QString(), bool AActif = true) {
    TkElementMenu e;
    e.Legende = ALegende;
    e.Indice = AIndice;
    e.Actif = AActif;
    return e;
}

// A fresh blank picture for a scene or a sheet. The fill is needed because a new QImage holds
// undefined pixels, and what the scenes leave uncovered would show them.
QImage Fond(int AW, int AH) {
    QImage image(AW, AH, QImage::Format_RGB32);
    image.fill(CouleurFond);
    return image;
}

// The menus are really opened and driven with the keyboard, then each is grabbed on its own and
// pasted into one picture. The host is declared before the menus it parents, so it is destroyed
// after them.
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
    // The sub-menu's items must be in place before this item is copied into the menu's list below;
    // a later change to the local variable would not reach the menu.
    exporter.SousMenu = {Element(QStringLiteral("En PDF\tCtrl+P")), Element(QStringLiteral("En CII")),
                         Element(QStringLiteral("En UBL"))};
    // The order matters to the key presses below: "Exporter" must stay last but one, since it is
    // reached by two presses of Up from a menu with nothing selected.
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
    // The smallest rectangle holding the menu and its sub-menu, in screen coordinates. Without an
    // open sub-menu it is the menu's alone.
    QRect haut = menu.geometry();
    if (sous) haut |= sous->geometry();
    // The shift that brings that rectangle's corner to (20, 20). With the menu at (20, 20) and a
    // sub-menu whose top is at 10, it is (0, 10): the menu is drawn at y = 30 and the sub-menu at
    // y = 20, so neither is cut at the top.
    const QPoint origine(20 - haut.left(), 20 - haut.top());
    const int basLong = 20 + haut.height() + 30;
    // Wide enough for the larger of the two blocks with 20 pixels on either side, and 20 pixels
    // below the long menu.
    QImage image = Fond(std::max(haut.width(), long_.width()) + 40, basLong + long_.height() + 20);
    {
        // The inner block ends the painter before the menus are closed and the picture is
        // returned.
        QPainter g(&image);
        g.drawPixmap(menu.pos() + origine, menu.grab());
        if (sous) g.drawPixmap(sous->pos() + origine, sous->grab());
        g.drawPixmap(QPoint(20, basLong), long_.grab());
    }
    // The menus are closed after the grabs, because the sub-menu is read through a pointer
    // obtained from the open menu.
    menu.Fermer();
    long_.Fermer();
    return image;
}

// Three panels side by side, one for each state of the scroll bar: 0 at rest, 1 hovered, 2
// pressed. A new control and bar are made for each panel, so no state carries over to the next.
QImage SceneAscenseur() {
    const int l = 160, h = 320;
    QImage image = Fond(3 * (l + 20) + 20, h + 40);
    QPainter g(&image);
    for (int etat = 0; etat < 3; ++etat) {
        QWidget controle;
        controle.resize(l, h);
        TkAscenseur a(&controle);
        a.Regler(1000, 200, 300);
        // x = 152 in a panel 160 wide: the bar lies along the right edge, so the pointer has to be
        // given close to it.
        if (etat == 1) a.Survoler(l - 8, 150);
        int position = 0;
        // The press aims at the middle of the thumb, as computed from the values given to Regler,
        // so that it lands on the thumb wherever those values put it.
        if (etat == 2) a.Appuyer(l - 8, a.Pouce().center().y(), position);
        // Saved and restored around each panel, otherwise the translations would add up and push
        // the second and third panels out of place.
        g.save();
        g.translate(20 + etat * (l + 20), 20);
        g.fillRect(0, 0, l, h, CouleurCarte);
        // Thirteen lines, at y = 12, 36 and so on to 300. The integer division numbers them from
        // 30 (12 / 24 = 0) to 42 (300 / 24 = 12).
        for (int y = 12; y < h - 12; y += 24)
            DessinerTexte(g, QStringLiteral("Ligne %1").arg(30 + y / 24), PoliceTexte, 13, 0, CouleurTexte,
                          QRectF(12, y, l - 40, 20), 0, 1);
        // Drawn after the card and its lines, so that the bar lies over them. It uses the
        // control's own coordinates, which the translation moves to the panel.
        a.Dessiner(g);
        g.restore();
    }
    return image;
}

// One cell for each entry of the glyph table: the glyph, its code with the code it is mapped to,
// and its meaning. A glyph added to the table appears here without a change to this scene.
QImage SceneGlyphes() {
    const QList<TkGlyphe>& table = TableDesGlyphes();
    const int colonnes = 8, l = 130, h = 96;
    // Division rounded up, so that a last row that is not full still gets its height: 17 glyphs
    // give (17 + 7) / 8 = 3 rows.
    const int rangees = static_cast<int>((table.size() + colonnes - 1) / colonnes);
    QImage image = Fond(colonnes * l + 20, rangees * h + 20);
    QPainter g(&image);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const TkGlyphe& glyphe = table[i];
        // The column is the remainder and the row the integer quotient: glyph 10 goes to column 2,
        // row 1, hence to (270, 106). The 6 pixels taken off each side length are the gap between
        // cells.
        const QRectF cellule(10 + (i % colonnes) * l, 10 + (i / colonnes) * h, l - 6, h - 6);
        DessinerArrondi(g, cellule, 6, CouleurCarte, CouleurSurvol);
        DessinerGlyphe(g, glyphe.Code, 32, CouleurAccent, QRectF(cellule.left(), cellule.top() + 4, cellule.width(), 40), 1, 1);
        // Both codes as four hexadecimal digits, padded with zeros. The second is the first
        // character of what TexteDesGlyphes returns, so that text must hold at least one
        // character.
        const QString code = QStringLiteral("%1 → %2")
                                 .arg(int(glyphe.Code), 4, 16, QLatin1Char('0'))
                                 .arg(int(TexteDesGlyphes(QString(QChar(glyphe.Code)))[0].unicode()), 4, 16, QLatin1Char('0'))
                                 .toUpper();
        DessinerTexte(g, code, PoliceTexte, 12, 1, CouleurTexte, QRectF(cellule.left(), cellule.top() + 48, cellule.width(), 18), 1, 1);
        DessinerTexte(g, QString::fromUtf8(glyphe.Sens), PoliceTexte, 11, 0, CouleurTexte3,
                      QRectF(cellule.left(), cellule.top() + 66, cellule.width(), 18), 1, 1);
    }
    return image;
}

// A shown window in the background colour; a card drawn on it in the card colour.
struct TkHote : QWidget {
    // In the window's own coordinates. Left empty, no card is drawn and the window is plain
    // background.
    QRect Carte;
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), CouleurFond);
        if (!Carte.isEmpty()) DessinerArrondi(g, Carte, 10, CouleurCarte, CouleurSurvol);
    }
};

// Puts a control in its hovered state by sending it the enter event directly, without moving the
// real pointer. The event is handled before this returns, so the control can be painted at once.
// The real pointer has to be elsewhere, as PreparerScene leaves it, or other controls could show
// as hovered too.
void Survoler(QWidget& AControle) {
    QEnterEvent entree(QPointF(2, 2), AControle.mapToGlobal(QPointF(2, 2)), AControle.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&AControle, &entree);
}

QImage SceneCasesBoutons() {
    TkHote hote;
    hote.setGeometry(0, 0, 700, 330);
    // This only paints a card behind the controls; the check boxes laid over it are told so one by
    // one with SetSurCarte.
    hote.Carte = QRect(360, 20, 320, 150);
    const struct {
        const char* Texte;
        bool Coche, Survol, Actif, SurCarte;
    } cases[] = {{"Non cochée", false, false, true, false},     {"Cochée", true, false, true, false},
                 {"Survolée", false, true, true, false},        {"Inactive", false, false, false, false},
                 {"Sur une carte", false, false, true, true},   {"Cochée sur une carte", true, false, true, true},
                 {"Une option bien trop longue pour sa case", false, false, true, true}};
    // Next free top of each column, the page's on the left and the card's on the right.
    int y = 24, yCarte = 30;
    for (const auto& c : cases) {
        // The host owns its controls through Qt's parent link and deletes them when it goes out of
        // scope at the end of the scene.
        auto* k = new TkCase(&hote);
        k->SetTexte(QString::fromUtf8(c.Texte));
        k->SetCoche(c.Coche);
        k->SetSurCarte(c.SurCarte);
        k->setEnabled(c.Actif);
        // A reference, so that the step below advances the column this check box belongs to. The
        // page's tops are 24, 58, 92 and 126, the card's 30, 74 and 118, whatever the order of the
        // entries in the table.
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
    // The bound must follow the number of entries in the table above. Four buttons to a row:
    // button 9 is in column 1, row 2, at (185, 278).
    for (int i = 0; i < 12; ++i) {
        const auto& b = boutons[i];
        auto* k = new TkBouton(&hote);
        k->SetTexte(QString::fromUtf8(b.Texte));
        k->SetPrincipal(b.Principal);
        k->SetGlyphe(b.Glyphe);
        k->SetDrapeauFrance(b.Drapeau);
        k->setGeometry(20 + (i % 4) * 165, 190 + (i / 4) * 44, 150, 36);
        if (b.Etat == 1) Survoler(*k);
        // Pressed and not released, so that the button is still down when the window is grabbed.
        // PreparerScene lets go of the mouse button before the next scene.
        if (b.Etat == 2) QTest::mousePress(k, Qt::LeftButton, {}, QPoint(10, 10));
        if (b.Etat == 3) k->setEnabled(false);
    }
    hote.show();
    return hote.grab().toImage();
}

// Four strips with the same sections and less and less room, from 500 pixels to 140, to show how
// the strip copes when its captions no longer fit.
QImage SceneOnglets() {
    TkHote hote;
    hote.setGeometry(0, 0, 520, 240);
    const int largeurs[] = {500, 300, 250, 140};
    QList<TkSections*> strips;
    for (int i = 0; i < 4; ++i) {
        auto* s = new TkSections(&hote);
        for (const char* l : {"Factures", "Clients", "Déclarations", "Réglages"}) s->Ajouter(QString::fromUtf8(l));
        // The height is asked for after the sections are added, so that it is that of the filled
        // strip.
        s->setGeometry(10, 10 + i * 56, largeurs[i], s->HauteurIdeale());
        s->SetIndex(i % 4);
        strips << s;
    }
    hote.show();
    (void)hote.grab();  // zones exist once painted
    for (int i = 0; i < 4; ++i) {
        TkSections* s = strips[i];
        // The section after the selected one, back to the first for the last strip (3 gives 0), so
        // that hover and selection show on different sections of the same strip.
        const int survol = (i + 1) % 4;
        // A move with no button held, which a control takes as a hover rather than as a drag.
        QMouseEvent mouvement(QEvent::MouseMove, QPointF(s->Zones()[survol].center()), s->mapToGlobal(QPointF(s->Zones()[survol].center())),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s, &mouvement);
    }
    // The second grab is the one kept: it repaints the strips with the hover that the first made
    // it possible to place.
    return hote.grab().toImage();
}

// Editable and read-only fields, filled or showing their hint, on the page and on a card, with the
// first one focused, partly selected and under its context menu.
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
        // The first three fields go down the page at x = 20, the last three down the card at x =
        // 400, with tops at 40, 96 and 152 in both columns.
        c->setGeometry(i < 3 ? 20 : 400, 40 + (i % 3) * 56, 280, 34);
        liste << c;
    }
    hote.show();
    // A widget gets the keyboard focus only in an active window, so the window is activated and
    // waited for before the field is given the focus.
    hote.activateWindow();
    (void)QTest::qWaitForWindowActive(&hote);
    TkChamp* actif = liste[0];
    actif->Saisie()->setFocus();
    // The first six characters, "Dupont", so that the selection covers part of the text and both
    // looks are in the picture.
    actif->Saisie()->setSelection(0, 6);
    // Set before the menu is asked for, so that the menu does not depend on what the clipboard
    // held until then.
    QGuiApplication::clipboard()->setText(QStringLiteral("Lyon"));
    // The request goes to the inner edit box, which has the focus, with the same point in its own
    // coordinates and in the screen's.
    QContextMenuEvent demande(QContextMenuEvent::Mouse, QPoint(30, 10), actif->Saisie()->mapToGlobal(QPoint(30, 10)));
    QCoreApplication::sendEvent(actif->Saisie(), &demande);
    // Read after sendEvent, which returns once the request has been handled and the menu opened.
    TkMenu* menu = actif->Menu();
    QImage image = hote.grab().toImage();
    {
        QPainter g(&image);
        // The menu is a window of its own that a grab of the host does not contain. It is pasted
        // where it lies on the screen, converted to the host's coordinates.
        g.drawPixmap(hote.mapFromGlobal(menu->pos()), menu->grab());
    }
    menu->Fermer();
    return image;
}

// Builds the boxes first, takes their pictures one at a time, then stacks these in two columns.
// Nothing waits for an answer: each box is shown, grabbed and hidden again.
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
    // Three labels for two values: "Note" is given none. The call applies to the box just added,
    // so it must come before the next push_back.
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
    // A first pass that only adds up the columns' heights, since the picture must have its size
    // before it is drawn on. Each column starts at 20 and adds 20 after each box: boxes of 200 and
    // 150 give 20 + 220 + 170 = 410.
    QList<int> hauts(colonnes, 20);
    for (int i = 0; i < images.size(); ++i) hauts[i % colonnes] += images[i].height() + 20;
    hauteur = *std::max_element(hauts.begin(), hauts.end());
    // Each column is 500 pixels from the next, 480 for a box and 20 for the gap; the drawing below
    // uses the same 500.
    largeur = colonnes * (480 + 20) + 20;
    QImage image = Fond(largeur, hauteur);
    QPainter g(&image);
    // The same tally as in the first pass, now used as the top of the next box. Both must add the
    // same gap, or the last boxes would run past the bottom.
    QList<int> y(colonnes, 20);
    for (int i = 0; i < images.size(); ++i) {
        const int c = i % colonnes;
        g.drawImage(20 + c * 500, y[c], images[i]);
        g.setPen(CouleurBordure);
        // The frame lies just outside the box and covers none of it: for a box 100 wide at x = 20,
        // which fills columns 20 to 119, the lines fall on columns 19 and 120.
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
    // The size follows the screen's density: 900 by 320 at 96 DPI, 1350 by 480 at 144. The page is
    // never shown, since grab lays out and paints a hidden widget too.
    page.resize(ArrondiPres(900 * PpiDe(&page) / 96.0), ArrondiPres(320 * PpiDe(&page) / 96.0));
    return page.grab().toImage();
}

// A form laid out by TkMiseEnPage on a scrolling surface and painted part of the way down. The
// layout places controls from top to bottom in the order of the calls, so moving a call moves its
// control in the picture.
QImage SceneFormulaire() {
    QWidget fenetre;
    const float e = static_cast<float>(EchelleDe(&fenetre));
    fenetre.resize(ArrondiPres(640 * e), ArrondiPres(460 * e));
    auto* hote = new TkDefilement(&fenetre);
    hote->setGeometry(fenetre.rect());
    TkSurface* s = hote->Surface();
    // Makes a field as a child of the surface, which owns it. The layout only receives the
    // pointer.
    const auto champ = [s](const char* ATexte = "") {
        auto* c = new TkChamp(s);
        c->SetSurCarte(true);
        c->SetTexte(QString::fromUtf8(ATexte));
        return c;
    };
    // Bloc is handed a height already multiplied by the scale, whereas Rangee is handed the plain
    // 34 or 36: the layout was given the scale in Commencer.
    const int hChamp = ArrondiPres(34 * e);
    TkMiseEnPage m;
    // The width leaves the same 20 scaled pixels on the right as on the left.
    m.Commencer(s, ArrondiPres(20 * e), hote->LargeurUtile() - ArrondiPres(40 * e), ArrondiPres(24 * e), e);
    m.Carte(QStringLiteral("Bloc 1"));
    m.Bloc(champ("Dupont et fils"), hChamp, QStringLiteral("Raison sociale"));
    auto* assujetti = new TkCase(s);
    assujetti->SetTexte(QStringLiteral("Assujetti à la TVA"));
    assujetti->SetSurCarte(true);
    assujetti->SetCoche(true);
    // In the widths, a positive number is a share of the room left and a negative one a fixed
    // width in pixels. The check box takes its ideal width, asked for after its caption is set,
    // and the field takes the rest. There may be fewer labels than controls.
    m.Rangee({champ("552 100 554"), assujetti}, {QStringLiteral("SIREN")}, {1, -assujetti->LargeurIdeale()}, 34);
    m.Bloc(champ(), hChamp, QStringLiteral("Adresse"));
    m.FinCarte();
    m.Carte(QStringLiteral("Bloc 2"), CouleursVives[2]);
    m.Rangee({champ("69002"), champ("Lyon")}, {QStringLiteral("Code postal"), QStringLiteral("Ville")}, {-ArrondiPres(120 * e), 1}, 34);
    m.Bloc(champ(), hChamp, QStringLiteral("Courriel"));
    m.FinCarte();
    m.Carte(QStringLiteral("Bloc 3"));
    m.Rangee({champ("FR76 3000 6000 0112 3456 7890 189"), champ("AGRIFRPP")}, {QStringLiteral("IBAN"), QStringLiteral("BIC")},
             {2, 1}, 34);
    auto* note = new TkValeur(s);
    note->SetRetour(true);
    note->SetTexte(QStringLiteral("Les factures de ce client partent par sa plateforme de réception ; les avoirs aussi."));
    // The height of a wrapped value depends on its text, its wrapping and the width it is given,
    // so it is measured after the first two are set and against the inside of the open card.
    m.Bloc(note, note->HauteurPour(m.Interieur()), QStringLiteral("Note"));
    auto* annuler = new TkBouton(s);
    annuler->SetTexte(QStringLiteral("Annuler"));
    auto* enregistrer = new TkBouton(s);
    enregistrer->SetTexte(QStringLiteral("Enregistrer"));
    enregistrer->SetPrincipal(true);
    // An empty widget that takes the only share in the row and so pushes the two buttons to the
    // right edge.
    auto* vide = new QWidget(s);
    m.Rangee({vide, annuler, enregistrer}, {}, {1, -annuler->LargeurIdeale(), -enregistrer->LargeurIdeale()}, 36);
    m.FinCarte();
    // The layout's running height is final only after the last card is closed. The scrolling area
    // learns it here, before it is asked to move to a position within it.
    hote->Regler(m.Y + ArrondiPres(8 * e));
    hote->SetPosition(ArrondiPres(120 * e));
    fenetre.show();
    return fenetre.grab().toImage();
}

// Notices of the four kinds, one with a second block and one with its help
// link; values on the page and on a card, single-line and wrapped.
QImage SceneAvisValeurs() {
    // The link shows only once the help opener is set.
    OuvrirCarteAide = [](const QString&) {};
    TkHote fenetre;
    const float e = static_cast<float>(EchelleDe(&fenetre));
    const int largeur = ArrondiPres(760 * e);
    auto* s = new TkSurface(&fenetre);
    TkMiseEnPage m;
    m.Commencer(s, ArrondiPres(20 * e), largeur - ArrondiPres(40 * e), ArrondiPres(16 * e), e);
    auto* surPage = new TkValeur(s);
    surPage->SetSurPage(true);
    surPage->SetGras(true);
    surPage->SetTaille(15);
    surPage->SetTexte(QStringLiteral("Une valeur sur la page, en gras"));
    // Measured after the weight and the size are set, since both change the height the text needs.
    m.Bloc(surPage, surPage->HauteurPour(m.Interieur()));

    m.Carte(QStringLiteral("Avis"));
    const struct {
        TkGenreAvis Genre;
        const char* Titre;
        QStringList Lignes;
        const char* TitreSuite;
        QStringList Suite;
        const char* Carte;
    } avis[] = {
        {TkGenreAvis::avInfo, "Facture prête à partir", {QStringLiteral("Elle sera déposée sur la plateforme du client.")}, "", {}, ""},
        {TkGenreAvis::avSucces, "Facture envoyée", {QStringLiteral("La plateforme l'a reçue le 14/12/2026 à 10:42.")}, "", {}, ""},
        {TkGenreAvis::avAttention, "Mentions à compléter",
         {QStringLiteral("Le SIREN du client manque."),
          QStringLiteral("La date d'échéance est absente : sans elle, la pénalité de retard et l'indemnité forfaitaire de "
                         "recouvrement ne peuvent pas être calculées.")},
         "", {}, "mentions"},
        {TkGenreAvis::avErreur, "Facture refusée", {QStringLiteral("Le numéro de TVA du vendeur est invalide.")}, "À vérifier aussi",
         {QStringLiteral("Le code du mode de paiement."), QStringLiteral("Le taux de TVA de la ligne 3.")}, ""},
    };
    for (const auto& a : avis) {
        auto* n = new TkAvis(s);
        n->Definir(a.Genre, QString::fromUtf8(a.Titre), a.Lignes, QString::fromUtf8(a.TitreSuite), a.Suite);
        n->SetCarte(QString::fromUtf8(a.Carte));
        // The notice is measured once its texts and its help card are set, so that the block gets
        // the height of the finished content.
        m.Bloc(n, n->HauteurPour(m.Interieur()));
    }
    m.FinCarte();

    m.Carte(QStringLiteral("Valeurs"), CouleursVives[4]);
    const struct {
        const char* Texte;
        int Alignement;
        bool Gras;
    } valeurs[] = {{"À gauche", 0, false}, {"Au centre", 1, true}, {"1 234,50 €", 2, true}};
    QList<QWidget*> rangee;
    for (const auto& v : valeurs) {
        auto* c = new TkValeur(s);
        c->SetTexte(QString::fromUtf8(v.Texte));
        c->SetAlignement(v.Alignement);
        c->SetGras(v.Gras);
        rangee << c;
    }
    // Three equal shares, so that the left, centred and right alignments can be compared in
    // columns of the same width.
    m.Rangee(rangee, {QStringLiteral("Client"), QStringLiteral("Statut"), QStringLiteral("Total TTC")}, {1, 1, 1}, 24);
    auto* coupee = new TkValeur(s);
    coupee->SetTexte(QStringLiteral("Une seule ligne trop longue pour sa place est coupée avec des points de suspension, "
                                    "quoi qu'il arrive à la fenêtre"));
    m.Bloc(coupee, coupee->HauteurPour(m.Interieur()), QStringLiteral("Sur une ligne"));
    auto* retour = new TkValeur(s);
    retour->SetRetour(true);
    retour->SetTexte(QStringLiteral("Une valeur longue revient à la ligne dans la largeur de la carte : elle prend toute la "
                                    "hauteur qu'il lui faut, mesurée avant la mise en page, sans jamais déborder sur le bloc "
                                    "suivant."));
    m.Bloc(retour, retour->HauteurPour(m.Interieur()), QStringLiteral("Sur plusieurs lignes"));
    auto* rouge = new TkValeur(s);
    rouge->SetCouleur(CouleurErreur);
    rouge->SetTexte(QStringLiteral("Une valeur de sa propre couleur"));
    m.Bloc(rouge, rouge->HauteurPour(m.Interieur()));
    m.FinCarte();

    // The surface and its window get their height last, from what the layout has used, so the
    // picture holds the whole content without scrolling.
    s->setGeometry(0, 0, largeur, m.Y);
    fenetre.resize(largeur, m.Y);
    fenetre.show();
    const QImage image = fenetre.grab().toImage();
    // Put back only after the grab, which still needs the opener to show the link.
    OuvrirCarteAide = nullptr;
    return image;
}

// The busy overlay at three moments of the injected clock, then the wordmark
// at two sizes, with and without its following word.
QImage SceneActivite() {
    const float e = static_cast<float>(EchelleDe(nullptr));
    const int l = ArrondiPres(360 * e), h = ArrondiPres(200 * e), marge = ArrondiPres(20 * e);
    QImage image = Fond(3 * (l + marge) + marge, h + ArrondiPres(220 * e));
    QPainter g(&image);
    quint64 maintenant = 0;
    // The counter reads the local variable by reference, so the scene moves time by assigning to
    // it. It must be taken away again before this function returns, as the call with nullptr
    // further down does.
    PoserCompteur([&maintenant] { return maintenant; });
    QWidget parent;
    parent.resize(l, h);
    const quint64 moments[] = {0, 400, 3200};
    for (int i = 0; i < 3; ++i) {
        TkActivite a(&parent);
        a.setGeometry(0, 0, l, h);
        if (i == 1) a.SetFond(CouleurPanneau);
        // Back to zero before the start, then on to the chosen moment: the overlay measures from
        // 0, so the third one is painted as it looks 3200 counts after starting, without any real
        // wait.
        maintenant = 0;
        a.Demarrer(QStringLiteral("Recherche dans l'annuaire des entreprises…"));
        maintenant = moments[i];
        // At a scale of 1 the three frames start at x = 20, 400 and 780, in a picture 1160 wide.
        const QRect cadre(marge + i * (l + marge), marge, l, h);
        g.drawImage(cadre.topLeft(), a.grab().toImage());
        g.setPen(CouleurBordure);
        g.drawRect(cadre.adjusted(-1, -1, 0, 0));
        a.Arreter();
    }
    PoserCompteur(nullptr);

    TkLogo logo;
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    float y = static_cast<float>(h + marge + 60 * e);
    for (float corps : {22.0f, 40.0f}) {
        // Dessiner returns where the wordmark ends, and the second one, followed by its word,
        // starts 60 scaled pixels further. The gap therefore holds at both sizes.
        const float fin = logo.Dessiner(g, static_cast<float>(marge), y, corps * e, QString(), CouleurTexte, CouleurTexte2);
        logo.Dessiner(g, fin + 60 * e, y, corps * e, QStringLiteral("Ledra"), CouleurTexte, CouleurTexte2);
        y += 70 * e;
    }
    return image;
}

// One picture of every scene of a theme, each under its name, laid out in
// rows no wider than the widest scene or 1,800 pixels (scaled).
QImage Planche(const QString& ATitre, const QList<std::pair<QString, QImage>>& AScenes, double AEchelle) {
    const int marge = ArrondiPres(24 * AEchelle), legende = ArrondiPres(28 * AEchelle);
    // A minimum rather than a limit: one picture wider than this widens the sheet, margins
    // included, so none is cut.
    int largeurMax = ArrondiPres(1800 * AEchelle);
    for (const auto& [nom, image] : AScenes) largeurMax = std::max(largeurMax, image.width() + 2 * marge);
    // Where a picture goes and which one it is. Positions are worked out first because the sheet's
    // height is known only once the last row is filled.
    struct TkTuile { QPoint Position; int Index; };
    QList<TkTuile> tuiles;
    int x = marge, y = marge + ArrondiPres(44 * AEchelle), hauteurRangee = 0;
    for (int i = 0; i < AScenes.size(); ++i) {
        const QImage& image = AScenes[i].second;
        // A row is closed when the next picture would cross the right margin. With a margin of 24
        // and a width of 1800, pictures of 1000 and 900 do not share a row: 1048 + 900 + 24 =
        // 1972. The first test keeps a picture that is alone in its row from leaving an empty row
        // above it.
        if (x > marge && x + image.width() + marge > largeurMax) {
            x = marge;
            y += hauteurRangee + marge;
            hauteurRangee = 0;
        }
        tuiles << TkTuile{QPoint(x, y), i};
        x += image.width() + marge;
        // The row is as high as its tallest picture with its caption.
        hauteurRangee = std::max(hauteurRangee, image.height() + legende);
    }
    // The last row's height is added here, since y moves on only when another row begins.
    QImage planche = Fond(largeurMax, y + hauteurRangee + marge);
    QPainter g(&planche);
    DessinerTexte(g, ATitre, PoliceTexte, static_cast<float>(22 * AEchelle), 1, CouleurTextePage,
                  QRectF(marge, marge, largeurMax - 2 * marge, 32 * AEchelle), 0, 1);
    for (const TkTuile& t : tuiles) {
        const auto& [nom, image] = AScenes[t.Index];
        DessinerTexte(g, nom, PoliceTexte, static_cast<float>(14 * AEchelle), 1, CouleurTexte3,
                      QRectF(t.Position.x(), t.Position.y(), image.width(), legende - 6 * AEchelle), 0, 1);
        // The caption takes the top of the tile and the picture starts right under it.
        const QRect cadre(t.Position + QPoint(0, legende), image.size());
        g.drawImage(cadre.topLeft(), image);
        g.setPen(CouleurBordure);
        g.drawRect(cadre.adjusted(-1, -1, 0, 0));
    }
    return planche;
}

// The pictures side by side: the scenes as rows, the themes (and the
// 144-DPI classic theme) as columns.
bool EcrireIndex(const QString& ADossier, const QStringList& AScenes, const QStringList& AColonnes,
                 const QStringList& ATitres) {
    // The page refers to the pictures by relative paths, so the folder can be moved as a whole.
    // The existence of the pictures is not checked here.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>Galerie de la boîte "
                                  "à outils</title>\n<style>body{font-family:sans-serif;background:#eee}td{vertical-align:top;"
                                  "padding:8px}img{max-width:560px;border:1px solid #999}</style></head><body>\n"
                                  "<h1>Galerie de la boîte à outils</h1>\n<p>");
    // AColonnes holds the folder names and ATitres the headings, read with the same index: both
    // lists must have the same length and order.
    for (int c = 0; c < AColonnes.size(); ++c)
        html += QStringLiteral("<a href=\"planche-%1.png\">Planche %2</a> ").arg(AColonnes[c], ATitres[c].toHtmlEscaped());
    html += QStringLiteral("</p>\n<table>\n<tr><th></th>");
    for (const QString& t : ATitres) html += QStringLiteral("<th>%1</th>").arg(t.toHtmlEscaped());
    html += QStringLiteral("</tr>\n");
    for (const QString& scene : AScenes) {
        html += QStringLiteral("<tr><th>%1</th>").arg(scene.toHtmlEscaped());
        for (const QString& c : AColonnes)
            html += QStringLiteral("<td><a href=\"%1/%2.png\"><img src=\"%1/%2.png\" alt=\"%2\"></a></td>").arg(c, scene);
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    QFile fichier(ADossier + QStringLiteral("/index.html"));
    // A short write counts as a failure too: the number of bytes written must be that of the UTF-8
    // text, not the number of characters.
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) && fichier.write(html.toUtf8()) == html.toUtf8().size();
}
}  // namespace

// Gives a new empty folder at each call: for the scene "menus", menus-1, then menus-2. Whatever an
// earlier run left under the same name is removed first. The path returned is absolute, since the
// gallery's folder may be given relative to the current one.
QString DossierDeScene() {
    const QString chemin = RacineScenes + QLatin1Char('/') + SceneCourante + QLatin1Char('-') + QString::number(++DossiersDeLaScene);
    QDir(chemin).removeRecursively();
    QDir().mkpath(chemin);
    return QDir(chemin).absolutePath();
}

void FinirVerificationMiseAJour() {
    // Shared with the callback rather than a plain local variable: if the wait below gives up, the
    // answer may still come after this function has returned.
    const auto fini = std::make_shared<bool>(false);
    TkMiseAJour::VerifierEnLigne([fini](const TkInfoVersion&, const QString&) { *fini = true; }, false);
    // The wait keeps the event loop running, which the answer needs, for a minute at most. Without
    // an answer it is reported on the error output and the scene goes on.
    if (!QTest::qWaitFor([&fini] { return *fini; }, 60000))
        std::fprintf(stderr, "Vérification des mises à jour sans réponse (%s)\n", qUtf8Printable(SceneCourante));
}

int main(int argc, char** argv) {
    // Must come before the application object, which loads its platform when it is built. A
    // platform already chosen in the environment is kept, and this is how the 144-DPI run gets its
    // own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // For the help window's web engine, as the program does.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // Numbers are written the French way whatever the settings of the machine.
    PoserReglagesFormat(ReglagesFrancais());
    // "--donnees <folder>": a seeded company in that data folder, for the program to show.
    if (argc > 2 && QLatin1String(argv[1]) == QLatin1String("--donnees")) {
        // Made absolute so that the path printed below is usable from another current folder.
        DossierImpose = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
        try {
            SemerEntrepriseExemple();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // The path of the seeded database goes alone to the standard output, for the caller to
        // read; errors go to the error output. It must be read before the company is closed.
        std::printf("%s\n", qUtf8Printable(BaseOuverte()->Chemin()));
        FermerEntreprise();
        return 0;
    }
    // The window scenes read and write a data folder of their own, never the user's.
    QTemporaryDir donnees;
    // Set before the toolkit starts, so that nothing read at start comes from another folder. The
    // temporary folder is deleted when main returns.
    DossierImpose = donnees.path();
    DemarrerBoiteAOutils();
#ifdef LEDRA_AIDE_WEB
    // "--aide <theme> <picture>": the help window's scene alone.
    if (argc > 3 && QLatin1String(argv[1]) == QLatin1String("--aide"))
        return PeindreAide(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
#endif
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("galerie");
    // The toolkit's scenes, then each window's, as its gallery file lists them.
    QList<TkScene> scenes = {{"menus", SceneMenus},           {"ascenseur", SceneAscenseur}, {"glyphes", SceneGlyphes},
                             {"cases-boutons", SceneCasesBoutons}, {"onglets", SceneOnglets},     {"champs", SceneChamps},
                             {"dialogues", SceneDialogues}, {"page-avenir", ScenePageAVenir},
                             {"formulaire", SceneFormulaire},
                             {"avis-valeurs", SceneAvisValeurs}, {"activite", SceneActivite}};
    // Each entry is a function that returns its own list of scenes. The order here is that of the
    // sheets and of the rows in the index.
    for (const auto& fichier : {ScenesChoix, ScenesClients, ScenesDocument, ScenesAPropos, ScenesEntreprise, ScenesFactures,
                                ScenesCadre, ScenesEReporting, ScenesIncidents, ScenesMiseAJour, ScenesFacturesEchanges,
                                ScenesMenus})
        scenes << fichier();
#ifdef LEDRA_AIDE_WEB
    scenes << ScenesAide();
#endif
    // The second run, on a 144-DPI screen without Qt's scaling, paints the page
    // scene in every theme and every scene in the classic theme, for its sheet.
    const bool a144 = argc > 2 && QLatin1String(argv[2]) == QLatin1String("--144");
    // "--theme N" paints theme N alone, and "--144-et-index" only starts the
    // 144-DPI run and writes the index: the test suite runs these side by side,
    // so that no single run holds the whole gallery on a slow machine.
    const bool seulTheme = argc > 3 && QLatin1String(argv[2]) == QLatin1String("--theme");
    // Without "--theme" this is -1, which equals no theme's number.
    const int themeSeul = seulTheme ? QString::fromLocal8Bit(argv[3]).toInt() : -1;
    const bool seulement144 = argc > 2 && QLatin1String(argv[2]) == QLatin1String("--144-et-index");
    // "--inverse" last paints the scenes in the reverse order, to show that no
    // picture depends on the scenes painted before it; the files and sheets
    // are the same.
    const bool inverse = QCoreApplication::arguments().last() == QLatin1String("--inverse");
    // Finds a scene's painting function by name, for the 144-DPI list below. A name that no scene
    // bears gives an empty function, which throws when called, so a scene renamed in its list must
    // be renamed here too.
    const auto peinture = [&scenes](const char* ANom) {
        for (const TkScene& scene : scenes)
            if (qstrcmp(scene.Nom, ANom) == 0) return scene.Peindre;
        return std::function<QImage()>();
    };
    const TkScene scenes144[] = {{"page-avenir-144", peinture("page-avenir")}, {"fenetre-accord-144", peinture("fenetre-accord")},
                                 {"cadre-144", peinture("cadre")}};
    const double echelle = EchelleDe(nullptr);
    int echecs = 0;
    // A picture that cannot be written is reported and counted, and the run goes on with the
    // others. The count decides the exit code at the end of main.
    const auto ecrire = [&echecs](const QImage& AImage, const QString& AChemin) {
        if (AImage.save(AChemin)) return;
        std::fprintf(stderr, "Image non écrite : %s\n", qUtf8Printable(AChemin));
        ++echecs;
    };
    QStringList colonnes, titres;
    for (quint8 theme = 0; theme < 3; ++theme) {
        const QString cle = NomDuTheme(theme).toLower();
        // Filled before the test that skips themes, because the index needs a column for each
        // theme even when this run paints none of them.
        colonnes << cle;
        titres << NomDuTheme(theme);
        if (seulement144 || (seulTheme && theme != themeSeul)) continue;
        // Before any scene of this theme is built, since the scenes read the theme's colours as
        // they paint.
        ChoisirTheme(theme);
        const QString sousDossier = dossier + QLatin1Char('/') + cle;
        QDir().mkpath(sousDossier);
        // The data folders of the scenes, one run's apart from another's.
        const QString racine = dossier + QStringLiteral("/scenes-donnees/") + (a144 ? cle + QStringLiteral("-144") : cle);
        if (a144) {
            for (int i = 0; i < static_cast<int>(std::size(scenes144)); ++i) {
                // In the reverse order, i = 0, 1, 2 takes the scenes 2, 1, 0.
                const TkScene& scene = scenes144[inverse ? std::size(scenes144) - 1 - i : i];
                // These scenes bear names ending in -144, so their data folders stay apart from
                // those of the plain scenes painted under the same root just after.
                PreparerScene(racine, scene.Nom);
                ecrire(scene.Peindre(), sousDossier + QLatin1Char('/') + QLatin1String(scene.Nom) + QStringLiteral(".png"));
            }
            // In the 144-DPI run the other two themes stop here, with the few pictures just
            // written and no sheet.
            if (theme != 0) continue;
        }
        // At 144 DPI the classic theme's scenes go to a folder of their own.
        const QString cible = a144 ? sousDossier + QStringLiteral("-144") : sousDossier;
        QDir().mkpath(cible);
        // Sized in advance so that each picture is stored at its scene's own place, whichever
        // order they are painted in. The sheet is then laid out the same way in both orders.
        QList<QImage> images(scenes.size());
        for (qsizetype i = 0; i < scenes.size(); ++i) {
            const qsizetype k = inverse ? scenes.size() - 1 - i : i;
            PreparerScene(racine, scenes[k].Nom);
            images[k] = scenes[k].Peindre();
            ecrire(images[k], cible + QLatin1Char('/') + QLatin1String(scenes[k].Nom) + QStringLiteral(".png"));
        }
        QList<std::pair<QString, QImage>> planche;
        for (qsizetype k = 0; k < scenes.size(); ++k) planche.push_back({QLatin1String(scenes[k].Nom), images[k]});
        // A scene on a company shows it in every theme, not the page without one.
        const auto image = [&planche](const char* ANom) {
            for (const auto& [nom, i] : planche)
                if (nom == QLatin1String(ANom)) return i;
            return QImage();
        };
        for (const char* nom : {"clients-entreprise", "clients-particulier", "clients-public", "clients-avis"}) {
            // The pictures are compared by content. A client scene identical to the one without a
            // database means that its company was not shown, and counts as a failure.
            if (image(nom) != image("clients-sans-base")) continue;
            std::fprintf(stderr, "Scène %s sans entreprise (%s)\n", nom, qUtf8Printable(cle));
            ++echecs;
        }
        const QString titre = a144 ? NomDuTheme(theme) + QStringLiteral(" à 144 ppp") : NomDuTheme(theme);
        const QString nom = a144 ? cle + QStringLiteral("-144") : cle;
        // Drawn while the theme is still the chosen one, since the sheet's background, captions
        // and frames take its colours.
        ecrire(Planche(titre, planche, echelle), dossier + QStringLiteral("/planche-") + nom + QStringLiteral(".png"));
    }
    // Not in the 144-DPI run itself, which would otherwise start another without end, nor in a run
    // for one theme, which leaves this to a separate run.
    if (!a144 && !seulTheme) {
        // A process of its own, because the platform and its screen are fixed once the application
        // object exists.
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=" LEDRA_FIXTURES "/toolkit/ecran-144.json"));
        // With Qt's scaling off, the controls see the 144 DPI themselves and must size themselves
        // by it.
        env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        enfant.setProcessEnvironment(env);
        // The child's messages, such as a picture that could not be written, come out with this
        // run's.
        enfant.setProcessChannelMode(QProcess::ForwardedChannels);
        // "--inverse" is added after the others because it is recognised only as the last
        // argument.
        QStringList arguments = {dossier, QStringLiteral("--144")};
        if (inverse) arguments << QStringLiteral("--inverse");
        enfant.start(QCoreApplication::applicationFilePath(), arguments);
        // Waits without a time limit. A child that did not start, crashed or counted failures of
        // its own adds one failure here.
        if (!enfant.waitForFinished(-1) || enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0) {
            std::fprintf(stderr, "Scènes à 144 ppp non écrites\n");
            ++echecs;
        }
        QStringList noms;
        for (const TkScene& scene : scenes) noms << QLatin1String(scene.Nom);
        // The added column must bear the name under which the 144-DPI run writes its folder and
        // its sheet, the classic theme's key followed by -144, or the links of that column lead
        // nowhere.
        if (!EcrireIndex(dossier, noms, colonnes << QStringLiteral("classique-144"),
                         titres << QStringLiteral("Classique à 144 ppp"))) {
            std::fprintf(stderr, "Index de la galerie non écrit\n");
            ++echecs;
        }
    }
    // Any failure counted on the way gives exit code 1, after everything that could be written has
    // been.
    return echecs == 0 ? 0 : 1;
}
