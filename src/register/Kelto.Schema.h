#pragma once
// The SQL scripts that build a company base, one per schema version. This is
// the one place where tables, constraints, indexes, triggers and seeded rows
// are defined; the base runs each version's statements in one transaction.
#include <QString>
#include <QStringList>

// The latest schema version; a base's version is its user_version.
inline constexpr int DerniereVersionSchema = 8;

// The statements of version AVersion (1 to DerniereVersionSchema), in the
// order in which they are run. Any other version raises Exception.
QStringList ScriptDuSchema(int AVersion);

// The body statement of a freezing trigger: an abort whose text is
// "E_FIGE : " followed by AMessage.
QString RefusFige(const QString& AMessage);
