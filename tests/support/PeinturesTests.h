#pragma once
// What the tests of painted controls share: colour comparison, the ink of
// a painted text, and a shown, active window to host the controls.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

class QKeyEvent;

// Colours within AEcart of each other on every channel.
bool CouleursProches(const QColor& A, const QColor& B, int AEcart);
// The darkest, or in a dark theme the lightest, pixel of a region: the ink of the text.
QColor Encre(const QImage& AImage, const QRect& ARegion, bool ASombre);

// A shown, active window at the top-left of the screen, the mouse parked in
// its far corner, that notes the keys its children let through.
struct TkFenetreActive : QWidget {
    QList<int> Touches;
    explicit TkFenetreActive(const QSize& ATaille);
    void keyPressEvent(QKeyEvent* AEvenement) override;
};
