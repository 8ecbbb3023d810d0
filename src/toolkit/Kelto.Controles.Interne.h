#pragma once
// What the basic controls' files share beyond the public header: the
// rounding of a size and the painter's hints. Internal to each
// file that includes it, as other units have helpers of these names; inline,
// as not every file uses each.
#include <QPainter>
#include <QString>
#include <QWidget>

#include "Kelto.Theme.h"

namespace {
inline int Pres(double AValeur) { return ArrondiPres(AValeur); }

inline void PreparerPeintre(QPainter& G) {
    G.setRenderHint(QPainter::Antialiasing);
    G.setRenderHint(QPainter::TextAntialiasing);
}
}  // namespace
