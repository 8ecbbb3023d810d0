// Any bytes through the e-invoice reading entry: a model or an EXmlLecture,
// nothing else. Short inputs also go through the value parsers as text.
#include <cstddef>
#include <cstdint>

#include "Orv.FE.Lecture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille));
    try {
        TkFacture facture;
        (void)LireFactureFe(octets, facture);
        (void)facture.Manques.size();
    } catch (const EXmlLecture&) {
    }
    if (ATaille <= 64) {
        const QString texte = QString::fromUtf8(octets);
        try { (void)LireNombreXml(texte); } catch (const EXmlLecture&) {}
        try { (void)LireMontantXml(texte); } catch (const EXmlLecture&) {}
        try { (void)LireDateUbl(texte); } catch (const EXmlLecture&) {}
        (void)LireBooleenXml(texte);
    }
    return 0;
}
