#pragma once
// What the PDF reader's files share beyond the public headers: the byte
// classes of the syntax, the rounding of numbers to integers, the bounded
// filters, the replacement character and the value of a number object.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

class TkObj;

enum : quint8 { cRegulier = 0, cBlanc = 1, cDelimiteur = 2 };

constexpr std::array<quint8, 256> kClasses = [] {
    std::array<quint8, 256> t{};
    for (const unsigned char c : {0, 9, 10, 12, 13, 32}) t[c] = cBlanc;
    for (const unsigned char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) t[c] = cDelimiteur;
    return t;
}();

inline bool EstBlanc(unsigned char AOctet) { return kClasses[AOctet] == cBlanc; }
inline bool EstRegulier(unsigned char AOctet) { return kClasses[AOctet] == cRegulier; }
inline bool EstChiffre(unsigned char AOctet) { return AOctet >= '0' && AOctet <= '9'; }

int EntierDe(double AValeur);
[[noreturn]] void FluxTropGrand();
// The filters up to AMax bytes of output; ADepasse tells that more was cut.
QByteArray Flate(QByteArrayView AOctets, qsizetype AMax, bool& ADepasse);
QByteArray Ascii85(QByteArrayView AOctets, qsizetype AMax, bool& ADepasse);

inline const QString kRemplacement(QChar(0xFFFD));
double NombreDe(const TkObj* AObjet);
