/*
 * Draws the program's icon from an SVG resource and sets it on the application. IconeProgramme
 * renders the drawing anew for each size instead of scaling one bitmap. If the SVG can't be loaded
 * nothing is drawn, so the images stay transparent.
 */
#include "Orv.Icone.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

const QString SourceIcone = QStringLiteral(":/orv-ledra/orv-ledra.svg");

}  // namespace

void DessinerIcone(QPainter& APainter, const QRectF& ARect) {
    QSvgRenderer rendu(SourceIcone);
    if (!rendu.isValid()) return;
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    rendu.render(&APainter, ARect);
    APainter.restore();
}

QImage ImageIcone(int ACote) {
    QImage image(ACote, ACote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    DessinerIcone(g, QRectF(0, 0, ACote, ACote));
    return image;
}

QIcon IconeProgramme() {
    QIcon icone;
    // QPixmap needs a running GUI application, so the icon can be built only once that exists.
    for (const int cote : {16, 24, 32, 48, 64, 128, 256}) icone.addPixmap(QPixmap::fromImage(ImageIcone(cote)));
    return icone;
}

void PoserIconeProgramme() { QApplication::setWindowIcon(IconeProgramme()); }
