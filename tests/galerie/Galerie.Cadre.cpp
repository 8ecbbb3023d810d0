// The gallery's scenes of the main window's frame: the whole window on its
// first page, and the header and the navigation in their states.
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "Galerie.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"

namespace {
QImage FondCadre(int AW, int AH) {
    QImage image(AW, AH, QImage::Format_RGB32);
    image.fill(CouleurFond);
    return image;
}
}  // namespace

// The window as the program opens it (on the gallery's own data folder), in
// the theme being painted, the mouse over the second row of the navigation.
QImage SceneCadre() {
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Theme"), CleDuTheme(ThemeCourant));
    QImage image;
    {
        TkFormPrincipale f;
        FinirVerificationMiseAJour();
        const float e = static_cast<float>(EchelleDe(&f));
        f.resize(ArrondiPres(1280 * e), ArrondiPres(820 * e));
        f.Entete()->SetNouvelleVersion(QStringLiteral("1.2"));
        f.show();
        (void)QTest::qWaitForWindowExposed(&f);
        TkNavigation* n = f.Navigation();
        QTest::mouseMove(n, QPoint(n->width() / 2, ArrondiPres(12 * e) + n->HauteurRangee() * 3 / 2));
        image = f.grab().toImage();
    }
    FermerEntreprise();
    return image;
}

// The header at three widths (wide with the update button, medium, narrow
// where the update loses its text and the request button goes), the theme
// button hovered; then the navigation with five and with many pages in a short
// window.
QImage SceneEnteteNavigation() {
    QWidget hote;
    const float e = static_cast<float>(EchelleDe(&hote));
    const int marge = ArrondiPres(20 * e), h = ArrondiPres(64 * e);
    const int largeurs[] = {ArrondiPres(1200 * e), ArrondiPres(760 * e), ArrondiPres(440 * e)};
    const int hNav = ArrondiPres(520 * e), lNav = ArrondiPres(220 * e);
    QImage image = FondCadre(largeurs[0] + 2 * marge, 3 * (h + marge) + marge + hNav + marge);
    QPainter g(&image);
    hote.resize(largeurs[0], h);
    hote.show();
    int y = marge;
    for (int i = 0; i < 3; ++i) {
        TkEntete entete(&hote);
        entete.setGeometry(0, 0, largeurs[i], h);
        entete.SetCodeLangue(QStringLiteral("fr"));
        entete.SetDemande(QStringLiteral("Demandez-moi"));
        entete.SetNouvelleVersion(QStringLiteral("1.2"));
        entete.show();
        (void)entete.grab();
        if (i == 0) QTest::mouseMove(&entete, entete.ZoneTheme().center());
        g.drawImage(marge, y, entete.grab().toImage());
        y += h + marge;
    }
    QList<TkPage*> pages;
    for (int k = 0; k < 2; ++k) {
        TkNavigation navigation(&hote);
        const int n = k == 0 ? 5 : 14;
        for (int i = 0; i < n; ++i) {
            auto* p = new TkPageAVenir(&hote, i == 0 ? QStringLiteral("Tableau de bord") : QStringLiteral("Page %1").arg(i),
                                       QString(), QChar(i % 2 ? 0xE8A5 : 0xE716), {});
            p->hide();
            pages << p;
            navigation.AjouterPage(p);
        }
        navigation.SetChoix(1);
        navigation.setGeometry(0, 0, lNav, k == 0 ? hNav : ArrondiPres(360 * e));
        navigation.show();
        QTest::mouseMove(&navigation, QPoint(lNav / 2, ArrondiPres(12 * e) + navigation.HauteurRangee() * 5 / 2));
        g.drawImage(marge + k * (lNav + marge), y, navigation.grab().toImage());
    }
    qDeleteAll(pages);
    return image;
}

// The scenes of this file, in their order.
QList<TkScene> ScenesCadre() {
    return {{"cadre", SceneCadre},
            {"entete-navigation", SceneEnteteNavigation}};
}
