#pragma once
// What the company page's files share beyond its public header: the codes of
// the platform choices and the wait cursor of a long action.
#include <QGuiApplication>
#include <QString>
#include <exception>

#include "Hote.Exception.h"

const QString Manuel = QStringLiteral("MANUEL");
const QString SuperPdpAccord = QStringLiteral("SUPERPDP_ACCORD");
const QString SuperPdp = QStringLiteral("SUPERPDP");
const QString Afnor = QStringLiteral("AFNOR");
const QString SuperPdpAfnor = QStringLiteral("SUPERPDP_AFNOR");
const QString BacASable = QStringLiteral("BAC_A_SABLE");

// Restores the cursor however the action ends.
struct TkSablier {
    TkSablier() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TkSablier() { QGuiApplication::restoreOverrideCursor(); }
    TkSablier(const TkSablier&) = delete;
    TkSablier& operator=(const TkSablier&) = delete;
};
