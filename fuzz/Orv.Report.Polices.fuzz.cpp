// Any bytes as a font: loading raises EkReport or gives a font whose map,
// advances and subsets never read out of bounds nor run long.
#include <cstddef>
#include <cstdint>

#include "Orv.Report.Polices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), qsizetype(ATaille));
    try {
        const std::unique_ptr<TkPoliceTrueType> police = TkPoliceTrueType::ChargerOctets(octets);
        for (const quint32 code : {0x41u, 0xC4u, 0xE9u, 0x20ACu, 0xF041u, 0x1F600u}) (void)police->Glyphe(code);
        (void)police->AvancesMille(QStringLiteral("Facture n° 42 : 1 250,00 € \U0001F600"));
        (void)police->CadreMille();
        QList<quint16> glyphes;
        for (const quint32 code : {0x41u, 0xC4u, 0xE9u}) glyphes << police->Glyphe(code);
        glyphes << quint16(police->NbGlyphes() - 1) << 0xFFFF;
        (void)police->SousEnsemble(glyphes);
    } catch (const EkReport&) {
    }
    return 0;
}
