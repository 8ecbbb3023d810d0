// The gallery's scenes of the drop-down choice and the list.
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "Galerie.h"
#include "Kelto.Choix.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Liste.h"
#include "Kelto.Theme.h"

namespace {
// A shown window in the background colour with cards in the card colour.
struct TkHoteChoix : QWidget {
    // In the host's own coordinates. Qt paints a parent before its children, so the cards lie
    // under the controls; they are set before the host is shown.
    QList<QRect> Cartes;
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), CouleurFond);
        for (const QRect& c : Cartes) DessinerArrondi(g, c, 12, CouleurCarte, CouleurSurvol);
    }
};

// Keyboard focus shows only in an active window, so callers set it after this. The pointer is
// parked in the bottom right corner, lest it hover a control by chance.
void Activer(QWidget& AHote) {
    AHote.show();
    AHote.activateWindow();
    (void)QTest::qWaitForWindowActive(&AHote);
    QTest::mouseMove(&AHote, QPoint(AHote.width() - 1, AHote.height() - 1));
}

// The enter event is sent straight to the control: the real pointer can be over one place only,
// while a scene may need several controls hovered at once.
void Survoler(QWidget& AControle) {
    QEnterEvent entree(QPointF(2, 2), AControle.mapToGlobal(QPointF(2, 2)), AControle.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&AControle, &entree);
}

// Mixes group titles, entries with and without a badge, and a label holding an ampersand, which Qt
// can take for a mnemonic mark. The codes are those the scenes select by.
void RemplirRegimes(TkChoix& AChoix) {
    AChoix.AjouterTitre(QStringLiteral("Régimes de TVA"));
    AChoix.Ajouter(QStringLiteral("RN"), QStringLiteral("Réel normal"), QStringLiteral("v|Conseillé"), true);
    AChoix.Ajouter(QStringLiteral("RS"), QStringLiteral("Réel simplifié"));
    AChoix.Ajouter(QStringLiteral("FR"), QStringLiteral("Franchise en base"), QStringLiteral("o|Plafond"));
    AChoix.AjouterTitre(QStringLiteral("Autres"));
    AChoix.Ajouter(QStringLiteral("MS"), QStringLiteral("Dupont & fils, mandataire"), QString(), true);
}

// Places the grabbed popup on the picture of its host, where it lies on the screen.
QImage AvecMenu(QWidget& AHote, TkMenu* AMenu) {
    // The popup is a window of its own with a screen position, so it is brought back to the host's
    // coordinates. The picture covers both, plus 20 pixels of background to the right of and below
    // the menu.
    const QRect menu(AHote.mapFromGlobal(AMenu->pos()), AMenu->size());
    const QRect tout = QRect(QPoint(0, 0), AHote.size()) | menu.adjusted(0, 0, 20, 20);
    QImage image(tout.size(), QImage::Format_RGB32);
    image.fill(CouleurFond);
    QPainter g(&image);
    g.drawPixmap(0, 0, AHote.grab());
    g.drawPixmap(menu.topLeft(), AMenu->grab());
    return image;
}
}  // namespace

QImage SceneChoix() {
    TkHoteChoix hote;
    hote.setGeometry(0, 0, 640, 420);
    hote.Cartes = {QRect(330, 10, 300, 400)};
    enum { Repos, Focus, Survol, LectureSeule, Inactif };
    // One row per state to paint. The nine rows fill the left column on the background, and the
    // six marked SurLaCarte come again in the right column on the card.
    const struct {
        const char* Code;
        const char* Force;
        int Etat;
        bool SurLaCarte;
    } cas[] = {{"", "", Repos, false},    {"RS", "", Repos, true},          {"RN", "", Repos, true},
               {"FR", "", Focus, true},   {"RS", "", Survol, true},         {"RN", "Plusieurs régimes", Repos, false},
               {"FR", "", LectureSeule, true}, {"RS", "", Inactif, true},   {"MS", "", Repos, false}};
    QList<TkChoix*> survoles;
    TkChoix* actif = nullptr;
    for (int carte = 0; carte < 2; ++carte)
        for (int i = 0, y = 20 + carte * 10; i < 9; ++i) {
            // y moves on only for the rows painted, so skipped ones leave no gap: the six on the
            // card start at 30 and end with the one at 30 + 5 * 44 = 250.
            if (carte == 1 && !cas[i].SurLaCarte) continue;
            auto* c = new TkChoix(&hote);
            RemplirRegimes(*c);
            c->SetSurCarte(carte == 1);
            c->SetIndice(QStringLiteral("Choisir un régime"));
            c->SetCode(QString::fromUtf8(cas[i].Code));
            c->SetTexteForce(QString::fromUtf8(cas[i].Force));
            // The last row, with the longest label, gets 170 pixels instead of 260 to show how a
            // text short of room is painted.
            c->setGeometry(carte == 0 ? 20 : 350, y, i == 8 ? 170 : 260, 32);
            y += 44;
            if (cas[i].Etat == LectureSeule) c->SetLectureSeule(true);
            if (cas[i].Etat == Inactif) c->setEnabled(false);
            // Only one widget can hold the focus, so the left copy gets it and the right one is
            // painted at rest. Hovering has no such limit and applies to both copies.
            if (cas[i].Etat == Focus && carte == 0) actif = c;
            if (cas[i].Etat == Survol) survoles << c;
        }
    Activer(hote);
    if (actif) actif->setFocus();
    for (TkChoix* c : survoles) Survoler(*c);
    return hote.grab().toImage();
}

QImage SceneChoixOuvert() {
    TkHoteChoix hote;
    hote.setGeometry(0, 0, 360, 80);
    auto* c = new TkChoix(&hote);
    RemplirRegimes(*c);
    c->SetCode(QStringLiteral("RS"));
    c->setGeometry(20, 20, 280, 32);
    Activer(hote);
    // Opened once the host is on the screen, since the menu's place is measured against it, and
    // grabbed before it is closed.
    c->Ouvrir();
    const QImage haut = AvecMenu(hote, c->Menu());
    c->Menu()->Fermer();

    TkHoteChoix hote65;
    hote65.setGeometry(0, 0, 360, 80);
    auto* long_ = new TkChoix(&hote65);
    for (int i = 0; i < 65; ++i)
        long_->Ajouter(QString::number(i), QStringLiteral("Client n° %1").arg(i + 1), i % 7 == 3 ? QStringLiteral("v|Actif") : QString(),
                       i % 10 == 0);
    // Index 41 is "Client n° 42", well down the 65 entries, so the picture shows the menu opened
    // on a distant choice.
    long_->SetIndex(41);
    long_->setGeometry(20, 20, 280, 32);
    Activer(hote65);
    long_->Ouvrir();
    const QImage bas = AvecMenu(hote65, long_->Menu());
    long_->Menu()->Fermer();

    QImage image(std::max(haut.width(), bas.width()), haut.height() + bas.height(), QImage::Format_RGB32);
    image.fill(CouleurFond);
    QPainter g(&image);
    g.drawImage(0, 0, haut);
    g.drawImage(0, haut.height(), bas);
    return image;
}

QImage SceneListes() {
    TkHoteChoix hote;
    hote.setGeometry(0, 0, 1400, 890);
    hote.Cartes = {QRect(700, 10, 690, 420)};
    const QList<TkColonne> colonnes = {NouvelleColonne(QStringLiteral("Numéro"), 110, 0, 0),
                                       NouvelleColonne(QStringLiteral("Date"), 100, 0, 2),
                                       NouvelleColonne(QStringLiteral("Client"), 0, 0, 0),
                                       NouvelleColonne(QStringLiteral("Statut"), 110, 1, 1),
                                       NouvelleColonne(QStringLiteral("Montant TTC"), 120, 2, 0)};
    const char* clients[] = {"Dupont et fils", "Boulangerie Martin", "Atelier des Lilas", "SCI du Port",
                             "Transports Lefèvre et associés, succursale de Lyon"};
    const char* statuts[] = {"Envoyée", "Payée", "Brouillon", "Refusée"};
    QList<TkRangee> rangees;
    // Customers repeat every 5 rows and statuses every 4, so 20 rows pass before a pair comes
    // back. The day wraps after 28, which keeps the dates valid in March: row 28 reads 01/03/2026
    // again.
    for (int i = 0; i < 40; ++i) {
        TkRangee r = NouvelleRangee(i + 1, {QStringLiteral("FA-2026-%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                            QStringLiteral("%1/03/2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                                            QString::fromUtf8(clients[i % 5]), QString::fromUtf8(statuts[i % 4]),
                                            QStringLiteral("%1,00 €").arg(120 + i * 37)});
        // These tests follow the order of statuts: remainder 2 is "Brouillon", 3 "Refusée" and 1
        // "Payée". The colours go by cell, so the fourth place is the status.
        if (i % 4 == 2) r.Discrete = true;
        if (i % 4 == 3) r.Couleurs = {QColor(), QColor(), QColor(), CouleurErreur};
        if (i % 4 == 1) r.Couleurs = {QColor(), QColor(), QColor(), CouleurSucces};
        if (i == 5) r.Cellules.resize(2);  // a short row
        rangees << r;
    }
    // Lists start with a height of 0 because HauteurPour is asked of the list itself, once it is
    // configured; the caller then resizes it. With ARangees at 0 the list stays empty, which is
    // the case for the empty text.
    const auto nouvelle = [&](const QRect& R, int ARangees, bool AEncadree) {
        auto* l = new TkListe(&hote);
        l->DefinirColonnes(colonnes);
        l->SetEncadree(AEncadree);
        l->SetTexteVide(QStringLiteral("Aucune facture pour cette période."));
        l->Remplir(rangees.mid(0, ARangees));
        l->setGeometry(R);
        return l;
    };
    TkListe* focalisee = nouvelle(QRect(20, 20, 660, 0), 8, true);
    focalisee->resize(660, focalisee->HauteurPour(8));
    // Ids start at 1 while the loop starts at 0: id 3 is the row FA-2026-0003, a draft.
    focalisee->ChoisirId(3);
    TkListe* sansFocus = nouvelle(QRect(720, 30, 650, 0), 8, false);
    // Room for six rows out of eight, with the seventh chosen: the selection lies past the first
    // screenful.
    sansFocus->resize(650, sansFocus->HauteurPour(6));
    sansFocus->ChoisirId(7);
    TkListe* vide = nouvelle(QRect(720, 270, 650, 0), 0, false);
    vide->resize(650, vide->HauteurPour(3));
    TkListe* defilee = nouvelle(QRect(20, 330, 660, 0), 40, true);
    defilee->resize(660, defilee->HauteurPour(8));
    defilee->ChoisirId(30);
    // One list at three widths: the columns of highest rank hidden first.
    int y = 450;
    for (int largeur : {640, 500, 380}) {
        TkListe* l = nouvelle(QRect(720, y, largeur, 0), 3, true);
        l->resize(largeur, l->HauteurPour(3));
        // Replaces the first three rows by those numbered 3 to 5, which carry a discreet row, a
        // coloured status and a plain one.
        l->Remplir(rangees.mid(2, 3));
        y += l->height() + 10;
    }
    Activer(hote);
    // Only this list takes the focus, so its selection can be compared with that of the unfocused
    // ones.
    focalisee->setFocus();
    // The scrolled list with its scroll bar hovered.
    QMouseEvent survol(QEvent::MouseMove, QPointF(defilee->width() - 8, 120), defilee->mapToGlobal(QPointF(defilee->width() - 8, 120)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent after Activer has parked the pointer, and aimed 8 pixels from the right edge, where the
    // scroll bar is.
    QCoreApplication::sendEvent(defilee, &survol);
    return hote.grab().toImage();
}

// The scenes of this file, in their order.
QList<TkScene> ScenesChoix() {
    return {{"choix", SceneChoix},
            {"choix-ouvert", SceneChoixOuvert},
            {"listes", SceneListes}};
}
