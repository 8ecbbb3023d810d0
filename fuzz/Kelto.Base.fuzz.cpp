// Any bytes opened as a company base file: an open base or an EkBase with a
// sentence, nothing else (an upgrade may run when the bytes claim to be an
// older base).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Kelto.Base.h"
#include "Kelto.Outils.h"

namespace {
QTemporaryDir* Dossier = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Dossier = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/ledra-fuzz-base-XXXXXX"));
    DossierImpose = Dossier->path() + QStringLiteral("/donnees");
    QDir().mkpath(DossierImpose);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    QDir dossier(Dossier->path() + QStringLiteral("/base"));
    dossier.removeRecursively();
    QDir().mkpath(dossier.path());
    const QString chemin = dossier.filePath(QStringLiteral("entreprise.sqlite"));
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(reinterpret_cast<const char*>(AOctets), static_cast<qint64>(ATaille));
    }
    try {
        auto base = TkBase::Ouvrir(chemin, false);
        (void)base->VersionSchema();
    } catch (const EkBase& e) {
        if (e.Message().isEmpty()) std::abort();
    }
    return 0;
}
