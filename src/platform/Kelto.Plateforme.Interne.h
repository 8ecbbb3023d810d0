#pragma once
// What the platform's units (settings, sending, statuses) share beyond the
// public header.
#include "Hote.Format.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

// What is left of ANetAPayer once the amounts of AMontants' first column
// (stored cents, each read by the column reader) are paid; never below 0.
// Raises EkBase naming the invoice ANumero and the amount that does not read.
TkMontant ResteApres(TkMontant ANetAPayer, TkRequete& AMontants, const QString& ANumero);

inline EkBase FluxIntrouvable(qint64 AIdFlux) {
    return EkBase(FormatTraduit(QStringLiteral("Le fichier émis %d est introuvable."), {AIdFlux}));
}

// A sentence put inside another one loses its own full stop.
inline QString SansPoint(const QString& ATexte) {
    QString t = ATexte.trimmed();
    while (t.endsWith(QLatin1Char('.')) && !t.endsWith(QStringLiteral("…"))) t.chop(1);
    return t;
}

// The total of the file's payment left without an answer, in cents; ALu
// false when none is unsettled or its entry holds no total.
qint64 EncaissementIncertainEnCentimes(TkBase& ABase, qint64 AIdFlux, bool& ALu);
