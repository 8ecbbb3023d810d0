#pragma once
// The fonts of the PDF reader: how the strings shown in one font become
// codes, text and widths.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kelto.LecturePdf.Objets.h"

// How the strings shown in one font become codes, text and widths.
class TkPolicePdf {
public:
    bool Composee = false;                          // a composite font (Type0)
    std::unordered_map<quint32, QString> Unicode;   // the ToUnicode map: it wins over every other source
    std::vector<std::array<quint32, 3>> Plages;     // codespace ranges: byte length, first code, last code
    std::array<QString, 256> Encodage;              // a simple font's text of each byte
    std::unordered_map<quint32, double> Largeurs;   // widths in thousandths of the text size
    double LargeurDefaut = 500;
    bool Lisible = true;                            // false when the font's text cannot be trusted
    // A simple font without codespace ranges: each byte's text and width as
    // Decouper finds them, filled by Preparer (empty until then).
    std::vector<std::pair<QString, double>> ParOctet;

    // One entry per code of AS, in the order of its bytes; each text is the
    // font's own (or kRemplacement), valid as long as the font.
    // Fills ParOctet once the font is read, so that Decouper looks up no map per glyph.
    void Preparer();
    void Decouper(QByteArrayView AS, std::vector<quint32>& ACodes, std::vector<const QString*>& ATextes,
                  std::vector<double>& ALargeurs) const;
};

// Reads a ToUnicode map into the ranges and mappings of APolice. Raises EPdf
// on a malformed map; what was read before stays.
void LireToUnicode(const QByteArray& AOctets, TkPolicePdf& APolice);
// The text of a glyph name; empty when it cannot be mapped.
QString UnicodeDuGlyphe(const QString& AGlyphe);
// The built-in widths of a Courier, Helvetica, Arial or Times face, following
// the font's encoding.
void LargeursStandard(const QString& ABaseFont, TkPolicePdf& APolice);
