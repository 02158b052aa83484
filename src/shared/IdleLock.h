#pragma once
#include <QObject>

class QTimer;

// The main window's idle lock and its Log-off command: both show the lock screen modally and
// clear LockScreenShown once it has closed. The main window owns one, calls start() at load,
// shows each measured idle time in its hidden label, and after the screen has closed reads
// frmLogOff::Entered() at its next activation.
class IdleLock : public QObject {
    Q_OBJECT
public:
    explicit IdleLock(QObject* parent = nullptr);

    // Ticks once a second while on.
    QTimer* TimerAutoLock = nullptr;
    // Idle seconds after which the desk locks.
    qint64 IdleTimeLimit = 59;

    // The hospital's idle limit in seconds (59 when not set).
    static qint64 GetIdleTimeLimit();

    // At window load: reads the limit and switches the timer on, for every client but HORVI.
    void start();
    // One tick: locks the desk when the idle time is above the limit and no lock screen is up.
    void TimerAutoLock_Timer();
    // The Log-off command: the lock screen, after which the program ends unless someone signs in.
    void LogOff();

signals:
    void idleTimeMeasured(qint64 seconds);

private:
    void showLockScreen();
};
