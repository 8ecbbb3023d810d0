// Any bytes as the page that the recognition engine's process answers: the
// page is read or refused, never read past its bytes, and a page read writes
// back as the very same bytes (nothing is taken that the process could not
// have meant).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../src/host/module-ocr/Hote.EchangeMoteur.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const char* octets = reinterpret_cast<const char*>(AOctets);
    module_ocr::TkLecture lecture(octets, ATaille);
    module_ocr::TkIssue issue = module_ocr::TkIssue::iOk;
    TkPageLue page;
    if (!module_ocr::LirePage(lecture, issue, page)) return 0;
    module_ocr::TkEcriture ecriture;
    module_ocr::EcrirePage(ecriture, issue, page);
    if (ecriture.Octets != QByteArray(octets, qsizetype(ATaille))) std::abort();
    return 0;
}
