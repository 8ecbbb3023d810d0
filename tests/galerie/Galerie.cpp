// The toolkit's gallery: writes pictures of its scenes for the three themes,
// <folder>/<theme>/<scene>.png, to be looked at by eye. Each scene builds real
// controls and paints them as the program does.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "Kelto.Controles.h"
#include "Kelto.Polices.h"
#include "Kelto.Theme.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    DemarrerBoiteAOutils();
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("galerie");
    const TkScene scenes[] = {{"menus", SceneMenus}, {"ascenseur", SceneAscenseur}, {"glyphes", SceneGlyphes}};
    int echecs = 0;
    for (quint8 theme = 0; theme < 3; ++theme) {
        ChoisirTheme(theme);
        const QString sousDossier = dossier + QLatin1Char('/') + NomDuTheme(theme).toLower();
        QDir().mkpath(sousDossier);
        for (const TkScene& scene : scenes) {
            const QString chemin = sousDossier + QLatin1Char('/') + QLatin1String(scene.Nom) + QStringLiteral(".png");
            if (!scene.Peindre().save(chemin)) {
                std::fprintf(stderr, "Image non écrite : %s\n", qUtf8Printable(chemin));
                ++echecs;
            }
        }
    }
    return echecs == 0 ? 0 : 1;
}
