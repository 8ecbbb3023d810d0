#pragma once
// How wide a line of text is and how tall a line is, in millimetres, with the
// metrics the PDF writer uses: the style's TrueType font when one is found,
// otherwise the built-in Helvetica widths.
#include <QList>
#include <QString>
#include <array>
#include <memory>

#include "Orv.Report.Types.h"

class IkMesure {
public:
    virtual ~IkMesure() = default;
    virtual double LargeurTexte(const QString& ATexte, const TkStyle& AStyle) const = 0;
    virtual double HauteurLigne(const TkStyle& AStyle) const = 0;
    // The width of every prefix of ATexte: entry i is LargeurTexte of its
    // first i UTF-16 units (ATexte.size() + 1 entries, the first 0; a prefix
    // ending inside a surrogate pair may count the whole pair). This one
    // measures every prefix; a measure whose widths add up does it in one pass.
    virtual QList<double> LargeursPrefixes(const QString& ATexte, const TkStyle& AStyle) const;
};

class TkMesure : public IkMesure {
public:
    // APdfA: measures with the fonts and replacement glyphs of the PDF/A
    // writer, which embeds a stand-in where the style names a built-in or
    // missing family.
    explicit TkMesure(bool APdfA = false) : FPdfA(APdfA) {}
    double LargeurTexte(const QString& ATexte, const TkStyle& AStyle) const override;
    double HauteurLigne(const TkStyle& AStyle) const override;
    // One pass over the advances, each prefix converted as LargeurTexte converts the whole.
    QList<double> LargeursPrefixes(const QString& ATexte, const TkStyle& AStyle) const override;

private:
    bool FPdfA = false;
};

// Advances in thousandths of an em of Windows-1252 codes 32 to 255 in the
// standard Helvetica and Helvetica-Bold fonts (0 where the code page has no character).
extern const std::array<quint16, 224> LargeursHelvetica;
extern const std::array<quint16, 224> LargeursHelveticaGras;

double PointsEnMm(double APoints);
// Width in points of a text in the built-in Helvetica fonts.
double LargeurHelvetica(const QString& ATexte, bool AGras, double ATaille);
// The Windows-1252 code of a UTF-16 unit, 0 when the code page lacks it.
int CodeWinAnsi(char16_t ACaractere);
// Width in thousandths of an em; codes outside 32..255 and empty places measure as a space.
int LargeurHelveticaCode(int ACode, bool AGras);
