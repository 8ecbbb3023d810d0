#pragma once
// What the register's files share beyond its public header.
#include <QString>

#include "Kelto.Registre.h"

class TkRequete;

// The sale category of an ordinary sale under VAT.
inline const QString Normale = QStringLiteral("NORMALE");

inline bool Egal(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

inline QString Sql(const char* ATexte) { return QString::fromUtf8(ATexte); }

// An amount as the window writes it (Kelto.Formulaire), with its currency.
QString Euros(TkMontant AMontant);

TkSerie SerieDeLaLigne(const TkRequete& AQ);

// The counter value after the series' last, refused when none is left.
qint64 Suivant(const TkSerie& ASerie);
