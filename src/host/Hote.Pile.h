#pragma once
// The call stack at the moment an exception is made, kept as raw return
// addresses and turned into text only when a report needs it. Each line names
// the module and the offset from its base, which the build's separate debug
// symbols turn back into source lines.
#include <QStringList>
#include <array>

inline constexpr int TaillePileMax = 32;

struct TkPile {
    std::array<void*, TaillePileMax> Adresses{};
    int Nombre = 0;
};

// The return addresses of the caller's stack, the caller's own frame first,
// at most TaillePileMax.
TkPile CapturerPile();
// "<module file name>+0x<offset, at least 8 upper-case hex digits>", or
// "0x<16 hex digits>" when no module holds the address.
QString AdresseEnTexte(const void* AAdresse);
// One AdresseEnTexte per captured address, in capture order.
QStringList PileEnTexte(const TkPile& APile);
