#pragma once
// What the painted controls' tests share: their menu items, a pixel as a widget paints it, the theme put back
// after each test and a shown window to hold the controls.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "Hote.BarreDeTitre.h"
#include "Hote.Horloge.h"
#include "Kelto.Polices.h"
#include "Kelto.Controles.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"

inline TkElementMenu Element(const QString& ALegende, const QString& AIndice = QString(), bool AActif = true, int ATag = 0) {
    TkElementMenu e;
    e.Legende = ALegende;
    e.Indice = AIndice;
    e.Actif = AActif;
    e.Tag = ATag;
    return e;
}

inline TkElementMenu Titre(const QString& ALegende) { return Element(ALegende, QStringLiteral("t"), false); }

// A pixel of a widget as it paints itself.
inline QColor Pixel(QWidget& AWidget, int AX, int AY) { return AWidget.grab().toImage().pixelColor(AX, AY); }

inline bool Proche(const QColor& A, const QColor& B, int AEcart = 2) { return CouleursProches(A, B, AEcart); }

class Controles : public ::testing::Test {
protected:
    void TearDown() override { ChoisirTheme(0); }
};

// A shown, active window to hold the controls under test.
struct Fenetre {
    QWidget W;
    Fenetre() {
        W.setGeometry(0, 0, 480, 200);
        W.show();
        W.activateWindow();
        (void)QTest::qWaitForWindowActive(&W);
        // The pointer left by an earlier test would hover the new controls.
        QTest::mouseMove(&W, QPoint(W.width() - 1, W.height() - 1));
    }
};

inline void Entrer(QWidget& AControle) {
    QTest::mouseMove(&AControle, QPoint(AControle.width() / 2, AControle.height() / 2));
    if (!AControle.underMouse()) {
        QEnterEvent entree(QPointF(2, 2), AControle.mapToGlobal(QPointF(2, 2)), AControle.mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(&AControle, &entree);
    }
}

inline void Sortir(QWidget& AControle) {
    QEvent sortie(QEvent::Leave);
    QCoreApplication::sendEvent(&AControle, &sortie);
}
