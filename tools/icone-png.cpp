// Draws the program's icon (an SVG) at each size given, as
// <folder>/<n>x<n>/orv-ledra.png, for the desktop's icon folders.
//   icone-png ICONE.svg DOSSIER 16 32 48 ...
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// The SVG is parsed once and the same renderer is drawn into a fresh square image for each size,
// so every icon comes from the vector source and none is scaled from another. Exit code 2 means
// arguments that do not fit, 1 an SVG that does not load or a failed write. Sizes are checked one
// at a time, so icons written before a bad size stay on disk.
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "icone-png ICONE.svg DOSSIER TAILLE...\n");
        return 2;
    }
    QSvgRenderer rendu(arguments[1]);
    if (!rendu.isValid()) {
        std::fprintf(stderr, "icone-png : %s ne se lit pas\n", qPrintable(arguments[1]));
        return 1;
    }
    for (const QString& texte : arguments.mid(3)) {
        const int cote = texte.toInt();
        if (cote <= 0 || cote > 1024) return 2;
        QImage image(cote, cote, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter, and with it all drawing on the image, before the
            // image is saved.
            QPainter g(&image);
            g.setRenderHint(QPainter::Antialiasing);
            rendu.render(&g, QRectF(0, 0, cote, cote));
        }
        const QString dossier = arguments[2] + QStringLiteral("/%1x%1").arg(cote);
        if (!QDir().mkpath(dossier) || !image.save(dossier + QStringLiteral("/orv-ledra.png"))) {
            std::fprintf(stderr, "icone-png : %s ne s'écrit pas\n", qPrintable(dossier));
            return 1;
        }
    }
    return 0;
}
