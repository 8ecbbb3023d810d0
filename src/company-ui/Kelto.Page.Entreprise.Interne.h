#pragma once
// What the company page's files share beyond its public header: the codes of
// the platform choices and the wait cursor of a long action.
#include <QGuiApplication>
#include <QString>
#include <exception>

#include "Hote.Exception.h"

// The page's two choices that the row keeps under another code (the platform's
// header gives the codes): SUPER PDP by the one-click consent (SuperPdp), and
// the SUPER PDP account through the AFNOR API (Afnor).
const QString SuperPdpAccord = QStringLiteral("SUPERPDP_ACCORD");
const QString SuperPdpAfnor = QStringLiteral("SUPERPDP_AFNOR");

// Restores the cursor however the action ends.
struct TkSablier {
    TkSablier() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TkSablier() { QGuiApplication::restoreOverrideCursor(); }
    TkSablier(const TkSablier&) = delete;
    TkSablier& operator=(const TkSablier&) = delete;
};
