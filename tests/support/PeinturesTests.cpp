#include "PeinturesTests.h"

#include <QKeyEvent>
#include <QTest>
#include <cstdlib>

bool CouleursProches(const QColor& A, const QColor& B, int AEcart) {
    return std::abs(A.red() - B.red()) <= AEcart && std::abs(A.green() - B.green()) <= AEcart &&
           std::abs(A.blue() - B.blue()) <= AEcart;
}

QColor Encre(const QImage& AImage, const QRect& ARegion, bool ASombre) {
    QColor extreme;
    int meilleur = -1;
    for (int y = ARegion.top(); y <= ARegion.bottom(); ++y)
        for (int x = ARegion.left(); x <= ARegion.right(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            const int somme = c.red() + c.green() + c.blue(), v = ASombre ? somme : 765 - somme;
            if (v > meilleur) {
                meilleur = v;
                extreme = c;
            }
        }
    return extreme;
}

TkFenetreActive::TkFenetreActive(const QSize& ATaille) {
    setGeometry(QRect(QPoint(0, 0), ATaille));
    show();
    activateWindow();
    (void)QTest::qWaitForWindowActive(this);
    QTest::mouseMove(this, QPoint(width() - 1, height() - 1));
}

void TkFenetreActive::keyPressEvent(QKeyEvent* AEvenement) { Touches << AEvenement->key(); }
