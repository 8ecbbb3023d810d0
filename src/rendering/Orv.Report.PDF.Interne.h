#pragma once
// What the PDF writer's files share beyond the public header: the points per
// millimetre, the line feed, the producer's name, and the writers of numbers,
// object references and four-digit hexadecimal codes.
#include <QString>

#include "Orv.Report.PDF.Ecrivain.h"

constexpr double K = 2.834645669291339;  // points per millimetre
constexpr char LF = '\n';
inline const QString Producteur = QStringLiteral("Orv Report");

inline QString Nb(double A) { return TkEcrivainPdf::Nombre(A); }

// "n 0 R" of an object number.
inline QString Ref(int ANumero) { return QString::number(ANumero) + QStringLiteral(" 0 R"); }

// Four upper-case hexadecimal digits; written for every glyph shown.
inline QString Hexa4(quint32 AValeur) {
    static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
    const char16_t c[4] = {kChiffres[(AValeur >> 12) & 0xF], kChiffres[(AValeur >> 8) & 0xF], kChiffres[(AValeur >> 4) & 0xF],
                           kChiffres[AValeur & 0xF]};
    return QString(reinterpret_cast<const QChar*>(c), 4);
}
