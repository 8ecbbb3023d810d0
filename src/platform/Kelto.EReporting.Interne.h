#pragma once
// What the e-reporting's units (periods and their contents, payments and
// their corrections, sending and its marks) share beyond the public header.
#include <QString>

#include "Kelto.EReporting.h"

// AMot, case aside: the regime's words are stored as the user's settings
// wrote them.
inline bool MemeMot(const QString& A, const char* AMot) { return A.compare(QLatin1String(AMot), Qt::CaseInsensitive) == 0; }

// The condition that the payment part whose ID is AColonne was not cancelled
// by a correction of its day, nor is the opposite of one: those two are
// never listed, named or declared. The subquery does not depend on the row:
// the journal is read once per query, not once per payment.
QString NonAnnule(const QString& AColonne);

// The condition on a stored day that the period queries place right: a text
// "yyyy-mm-dd" of a day that exists, from 1 January 2000 on (the first day
// any period or late count reaches). Any other value falls outside every
// period, or inside one it is not of. The engine's date() keeps an
// impossible day as written; through julianday() it moves to another day.
QString JourMalRange(const QString& AColonne);

// How a declaration is recorded: VOIE MAIN (noted by hand) or PLATEFORME
// (Plateforme its code), the period's code and the moment.
struct TkVoieER {
    QString Voie;
    QString Plateforme;
    QString Periode;
    QString Le;
};
// Records one item as declared: a sale when AParts is empty, else a payment,
// a row for each of its parts (AIdPlateforme: what the platform answered).
// Returns 1: an item counts once, whatever its parts.
int NoterDeclare(TkBase& ABase, const TkVoieER& AVoie, qint64 AIdFacture, const QList<qint64>& AParts,
                 const QString& AIdPlateforme = QString());

// The sentence's first letter in capital: a name put at its start.
inline QString Capitale(const QString& ATexte) { return ATexte.isEmpty() ? ATexte : ATexte.left(1).toUpper() + ATexte.mid(1); }

// « de » and a name that follows it, as French joins them: « de la vente
// F-1 », « du paiement de… », « d'un paiement de F-1 ».
inline QString DeNom(const QString& ANom) {
    if (ANom.startsWith(QLatin1String("le "))) return QStringLiteral("du ") + ANom.mid(3);
    if (ANom.startsWith(QLatin1String("les "))) return QStringLiteral("des ") + ANom.mid(4);
    if (!ANom.isEmpty() && QStringLiteral("aeiouyéèêàâîôûAEIOUYÉ").contains(ANom.front())) return QStringLiteral("d'") + ANom;
    return QStringLiteral("de ") + ANom;
}
