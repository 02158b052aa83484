#pragma once
#include "mainwindow/AlertPoll.h"
#include <QObject>
#include <QVariantList>

class QFrame;
class QLabel;
class QTimer;
class QWidget;

// The statements behind the pending-request checks.
enum class PendingCheck { In, Out, OutER, InCount, OutCount };
struct PendingCall {
    QString procedure;
    QVariantList arguments;
};
// Client MOVREL adds the desk's stock location to every check but the E.R. one.
PendingCall pendingCall(PendingCheck check, const QString& department, const QString& client, const QString& location);

// The pulse's next colour (as red + 256 × green + 65536 × blue); any colour off the cycle stays.
int nextPulseColour(int colour);

// The toolbar's strip of pending-request alerts: in-patient, out-patient and E.R. watches,
// each quiet (dark blue) while nothing waits and pulsing through reds while requests wait,
// with a count badge for in- and out-patients.
class PendingAlerts : public QObject {
    Q_OBJECT
public:
    PendingAlerts(QWidget* toolbar, AlertPoll::Report report, QObject* parent);

    QFrame* strip = nullptr; // everything below, for the toolbar
    QFrame* pictPending = nullptr;
    QLabel* lblPendingBlue = nullptr;
    QLabel* lblPendingRed = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* lblPendingBlueIn = nullptr;
    QLabel* lblPendingBlackIn = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* lblPendingBlueOut = nullptr;
    QLabel* lblPendingBlackOut = nullptr;
    QFrame* Picture3 = nullptr;
    QLabel* lblPendingBlueER = nullptr;
    QLabel* lblPendingBlackER = nullptr;
    QFrame* Picture4 = nullptr;
    QLabel* lblCountInReq = nullptr;
    QFrame* Picture5 = nullptr;
    QLabel* lblCountOutReq = nullptr;

    QTimer* timerDetect = nullptr;
    QTimer* timerB = nullptr;
    QTimer* TimerOut = nullptr;
    QTimer* TimerOutB = nullptr;
    QTimer* TimerER = nullptr;
    QTimer* TimerERB = nullptr;
    QTimer* TimerColor = nullptr;

    // The checks: true when requests of the department wait. The in- and out-patient checks
    // refresh their badges.
    bool CheckPendingRequest(const QString& department);
    bool CheckPendingRequest2(const QString& department);
    bool CheckPendingRequest3(const QString& department);
    bool CheckPendingRequestCount(const QString& department);
    bool CheckPendingRequestCountOut(const QString& department);

    // The timers as the window's load leaves them.
    void start();
    void stop();
    void timerDetect_Timer();
    void TimerOut_Timer();
    void TimerER_Timer();
    void TimerColor_Timer();
    // Every node click of the category tree: all three watches back to watching.
    void Acknowledge();
    // A request form has seen the in-patient alert: the pulse stops until the next tick.
    void AcknowledgeInPatient();

    // A label's background as red + 256 × green + 65536 × blue.
    static int background(const QLabel* label);

signals:
    // 1 in-patient, 2 out-patient, 3 E.R.: a click on a pulsing label.
    void alertClicked(int which);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Watch {
        QTimer* detector;
        QTimer* pulse;
        QLabel* quiet;
        QLabel* alerting;
    };
    void detect(const Watch& w, bool waiting, bool quietWhenNot);
    bool runCheck(PendingCheck which, const QString& department);
    bool checkAndCount(PendingCheck which, const QString& department, QLabel* label, QFrame* box);
    bool setBadge(PendingCheck which, const QString& department, QLabel* label, QFrame* box);
    void pulse(QLabel* alerting);
    Watch m_in{}, m_out{}, m_er{};
    AlertPoll m_inPoll, m_outPoll, m_erPoll;
};
