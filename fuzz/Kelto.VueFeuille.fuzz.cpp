// Any bytes as the picture of a page: either a picture at most 1400 pixels
// wide and never empty, or the decoder's reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "Kelto.VueFeuille.h"

// The application and the picture decoders start here, once, not in an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "fuzz";
    static char* argv[] = {nom, nullptr};
    new QGuiApplication(argc, argv);
    QString erreur;
    (void)ImageDePage(QByteArray("\x89PNG\r\n\x1A\n"), erreur);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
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
