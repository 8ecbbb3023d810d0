#include "Kelto.MiseAJour.h"

#include <QStringList>

QString VersionCourte(const QString& AVersion) {
    const QString version = AVersion.trimmed();
    if (version.isEmpty()) return {};
    const QStringList parties = version.split(QLatin1Char('.'));
    if (parties.size() == 1) return parties[0] + QStringLiteral(".0");
    if (parties.size() == 2) return parties[0] + QLatin1Char('.') + parties[1];
    bool nombre = false;
    const qlonglong troisieme = parties[2].toLongLong(&nombre);
    if (nombre && troisieme != 0) return parties.mid(0, 3).join(QLatin1Char('.'));
    return parties[0] + QLatin1Char('.') + parties[1];
}
