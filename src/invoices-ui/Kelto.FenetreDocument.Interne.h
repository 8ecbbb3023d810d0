#pragma once
// What the document window's files share beyond the public header: the
// hourglass shown while a document is read or its drafts are recorded.
#include <QCursor>
#include <QGuiApplication>

// The hourglass while the scope lasts, restored on every path.
class TkSablier {
public:
    TkSablier() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TkSablier() { QGuiApplication::restoreOverrideCursor(); }
    TkSablier(const TkSablier&) = delete;
    TkSablier& operator=(const TkSablier&) = delete;
};
