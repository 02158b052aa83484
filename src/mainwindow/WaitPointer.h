#pragma once
#include <QApplication>

// The hourglass while the desk works. A box or modal window opened meanwhile lifts it for as
// long as it is up (platform::PointerLifted): the clerk works there.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};
