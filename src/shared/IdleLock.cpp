/*
 * Polls the idle time once a second and puts up the modal lock screen when the limit is passed.
 * LogOff reaches the same screen directly, without the timer.
 */
#include "shared/IdleLock.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/IdleClock.h"
#include "platform/ModalDisplay.h"
#include "shared/frmLogOff.h"
#include <QTimer>
#include <cmath>

IdleLock::IdleLock(QObject* parent)
    : QObject(parent)
    , TimerAutoLock(new QTimer(this))
{
    TimerAutoLock->setObjectName("TimerAutoLock");
    TimerAutoLock->setInterval(1000);
    connect(TimerAutoLock, &QTimer::timeout, this, [this] {
        platform::handlerGuard("frmPharma", "TimerAutoLock_Timer", [&](platform::Line& line) {
            line = 100;
            TimerAutoLock_Timer();
        });
    });
}

qint64 IdleLock::GetIdleTimeLimit()
{
    const QVariant v =
        mdlMain::conn().scalar("SELECT COALESCE(PHDalvoIdleTime, 59) AS PHDalvoIdleTime FROM PATIENT_DATA.tbHospitalInfo");
    // COALESCE covers a row with a null limit; this covers a query that yields no value.
    return v.isNull() ? 59 : qint64(std::llround(v.toDouble()));
}

void IdleLock::start()
{
    IdleTimeLimit = GetIdleTimeLimit();
    platform::installIdleClock();
    if (mdlMain::ClientName != "HORVI")
        TimerAutoLock->start();
}

void IdleLock::TimerAutoLock_Timer()
{
    const qint64 idle = platform::idleSeconds();
    emit idleTimeMeasured(idle);
    // The limit itself is still allowed: with 59, the desk locks at 60. The timer keeps ticking
    // under the modal screen, and the -1 test prevents a second one on top.
    if (idle > IdleTimeLimit && mdlMain::LockScreenShown != -1)
        showLockScreen();
}

void IdleLock::LogOff()
{
    // Cleared first, so an earlier sign-in is not taken for an answer to this screen.
    frmLogOff::setEntered(false);
    showLockScreen();
}

void IdleLock::showLockScreen()
{
    frmLogOff screen(mdlMain::MainWindow);
    platform::showModal(screen);
    mdlMain::LockScreenShown = 0;
}
