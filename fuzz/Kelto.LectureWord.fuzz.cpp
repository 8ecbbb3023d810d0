// Any bytes read as a word-processing document: a read document or an
// EkLecture, never a crash, a hang or an unbounded allocation.
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "Hote.Zip.h"
#include "Kelto.LectureWord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    static const QString fichier = QDir::tempPath() + QStringLiteral("/fuzz-word-%1.docx").arg(getpid());
    // Small limits keep each run short; they are checked the same way as the real ones.
    TkArchiveZip::PoserLimites(8 * 1024 * 1024, 16 * 1024 * 1024);
    {
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(AOctets), qint64(ATaille));
    }
    try {
        const auto document = LireWord(fichier);
        if (document->Feuilles.size() != 1 || document->NbCellules() == 0) std::abort();
    } catch (const EkLecture& e) {
        if (e.Message().isEmpty()) std::abort();
    }
    QFile::remove(fichier);
    return 0;
}
