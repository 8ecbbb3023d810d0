// The gallery's scenes of the main window's menus: the general menu opened
// from the menu button with its language sub-menu, and the language menu
// under the language button, over the window as the program opens it.
#include <QPainter>
#include <QTest>

#include "Galerie.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"

namespace {
// The window's picture with the open menus drawn where they lie on the screen.
QImage AvecMenus(TkFormPrincipale& F, const QList<TkMenu*>& AMenus) {
    QRect tout(QPoint(0, 0), F.size());
    for (TkMenu* m : AMenus) tout |= QRect(F.mapFromGlobal(m->pos()), m->size());
    QImage image(tout.size(), QImage::Format_RGB32);
    image.fill(CouleurFond);
    QPainter g(&image);
    g.drawPixmap(-tout.topLeft(), F.grab());
    for (TkMenu* m : AMenus) g.drawPixmap(F.mapFromGlobal(m->pos()) - tout.topLeft(), m->grab());
    return image;
}

template <typename Ouvrir>
QImage AvecFenetre(Ouvrir AOuvrir) {
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Theme"), CleDuTheme(ThemeCourant));
    QImage image;
    {
        TkFormPrincipale f;
        FinirVerificationMiseAJour();
        f.resize(1000, 640);
        f.move(0, 0);
        f.Entete()->SetNouvelleVersion(QStringLiteral("1.2"));
        f.show();
        (void)QTest::qWaitForWindowExposed(&f);
        image = AOuvrir(f);
    }
    FermerEntreprise();
    return image;
}
}  // namespace

// The general menu with the update entry, its language sub-menu open.
QImage SceneMenuGeneral() {
    return AvecFenetre([](TkFormPrincipale& F) {
        const QRect zone = F.Entete()->ZoneMenu();
        QTest::mousePress(F.Entete(), Qt::LeftButton, Qt::NoModifier, zone.center());
        QTest::mouseRelease(F.Entete(), Qt::LeftButton, Qt::NoModifier, zone.center());
        TkMenu* menu = F.MenuGeneral();
        QList<TkMenu*> menus{menu};
        for (qsizetype i = 0; i < menu->Elements.size(); ++i)
            if (!menu->Elements[i].SousMenu.isEmpty()) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Right);
                break;
            }
        if (menu->SousMenuOuvert()) menus << menu->SousMenuOuvert();
        QImage image = AvecMenus(F, menus);
        menu->Fermer();
        return image;
    });
}

// The language menu under the language button.
QImage SceneMenuLangues() {
    return AvecFenetre([](TkFormPrincipale& F) {
        const QRect zone = F.Entete()->ZoneLangue();
        QTest::mousePress(F.Entete(), Qt::LeftButton, Qt::NoModifier, zone.center());
        QTest::mouseRelease(F.Entete(), Qt::LeftButton, Qt::NoModifier, zone.center());
        QImage image = AvecMenus(F, {F.MenuLangues()});
        F.MenuLangues()->Fermer();
        return image;
    });
}

// The scenes of this file, in their order.
QList<TkScene> ScenesMenus() {
    return {{"menu-general", SceneMenuGeneral},
            {"menu-langues", SceneMenuLangues}};
}
