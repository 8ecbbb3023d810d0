#pragma once
// The built-in widths of the six standard Latin faces and the WinAnsi glyph
// names, generated once from the standard metrics (Kelto.LecturePdf.Largeurs.py).
#include <array>
#include <cstdint>

// One character's advance width, in thousandths of the text size, in the faces
// Helvetica, Helvetica-Bold, Times-Roman, Times-Bold, Times-Italic, Times-BoldItalic.
struct TkLargeursStandard {
    char16_t Car;
    std::uint16_t L[6];
};
extern const std::array<TkLargeursStandard, 216> kLargeursStandard;

// The WinAnsi glyph name of a printable code (32 to 126 and 160 to 255).
struct TkNomWinAnsi {
    std::uint8_t Code;
    const char* Nom;
};
extern const std::array<TkNomWinAnsi, 191> kNomsWinAnsi;
