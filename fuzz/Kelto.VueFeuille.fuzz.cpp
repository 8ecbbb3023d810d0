// Any bytes as the picture of a page: either a picture at most 1400 pixels
// wide and never empty, or the decoder's reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "Kelto.VueFeuille.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    static QGuiApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nom[] = "fuzz";
        static char* argv[] = {nom, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    QString erreur;
    const QImage image = ImageDePage(octets, erreur);
    if (image.isNull()) {
        if (erreur.isEmpty()) std::abort();
    } else if (image.width() < 1 || image.width() > kLargeurMaxPage || image.height() < 1) {
        std::abort();
    }
    return 0;
}
