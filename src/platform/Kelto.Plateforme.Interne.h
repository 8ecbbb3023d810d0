#pragma once
// What the platform's units (settings, sending, statuses) share beyond the
// public header.
#include "Hote.Format.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

inline EkBase FluxIntrouvable(qint64 AIdFlux) {
    return EkBase(FormatTraduit(QStringLiteral("Le fichier émis %d est introuvable."), {AIdFlux}));
}
