#pragma once
// What the base's files share beyond its public header.
#include <QLatin1Char>
#include <QString>

class EkSqlite;

struct sqlite3;

// The engine's online backup of ASource into the new file ACible in one step.
void CopierEnLigne(sqlite3* ASource, const QString& ACible);

// The fingerprint before the journal's first entry.
inline const QString ZerosEmpreinte(64, QLatin1Char('0'));

// An engine's refusal rethrown in French where it is a common one.
[[noreturn]] void Relancer(const EkSqlite& AErreur);
