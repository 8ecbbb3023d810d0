// The gallery's scene of the update window: idle, downloading (its progress
// line, the buttons that wait), and after a refused installer.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>
#include <vector>

#include "Galerie.h"
#include "Kelto.Controles.h"
#include "Kelto.FenetreMiseAJour.h"
#include "Kelto.Theme.h"

// Creates three update windows from one description, puts the last two by hand in the state to
// show, and stacks their pictures on a single canvas. Each window is shown, grabbed and hidden in
// turn, and the sizes gathered on the way give the canvas its dimensions before anything is drawn.
QImage SceneMiseAJour() {
    TkInfoVersion info;
    info.Version = QStringLiteral("1.2.0");
    info.Date = QStringLiteral("12 mars 2027");
    info.Taille = QStringLiteral("48,0 Mo");
    info.Page = QStringLiteral("https://editeur.exemple/ledra/1.2");
    info.Fichier = QStringLiteral("ledra-1.2.0.run");
    std::vector<std::unique_ptr<TkFenetreMiseAJour>> fenetres;
    fenetres.push_back(TkFenetreMiseAJour::Creer(info));
    fenetres.push_back(TkFenetreMiseAJour::Creer(info));
    fenetres.back()->MettreAJour()->setEnabled(false);
    fenetres.back()->Nouveautes()->setEnabled(false);
    fenetres.back()->AfficherEtat(QStringLiteral("Téléchargement : 12,4 Mo sur 48,0 Mo (26 %)"), false);
    // Cleared after the first two windows are created, so only the third is built without a page
    // and a date.
    info.Page.clear();
    info.Date.clear();
    fenetres.push_back(TkFenetreMiseAJour::Creer(info));
    fenetres.back()->AfficherEtat(
        QStringLiteral("Ce fichier ne s'installe pas : EMPREINTE DIFFÉRENTE de celle annoncée : fichier à refaire, "
                       "SIGNATURE NON RECONNUE : refusé"),
        true);

    std::vector<QImage> images;
    // The height starts at the top margin: three windows of 200 give 20 + 3 × 220 = 680.
    int largeur = 0, hauteur = 20;
    for (auto& f : fenetres) {
        f->show();
        (void)QTest::qWaitForWindowExposed(f.get());
        images.push_back(f->grab().toImage());
        f->hide();
        largeur = std::max(largeur, images.back().width());
        hauteur += images.back().height() + 20;
    }
    QImage image(largeur + 40, hauteur, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(CouleurFond);
    QPainter g(&image);
    int y = 20;
    for (const QImage& i : images) {
        g.drawImage(20, y, i);
        g.setPen(CouleurBordure);
        // The frame falls just outside the picture: for a width of 300, drawn in columns 20 to
        // 319, its sides are at 19 and 320.
        g.drawRect(QRect(20, y, i.width(), i.height()).adjusted(-1, -1, 0, 0));
        y += i.height() + 20;
    }
    return image;
}

// The scenes of this file, in their order.
QList<TkScene> ScenesMiseAJour() {
    return {{"mise-a-jour", SceneMiseAJour}};
}
