/*
 * Polls for waiting returns and turns the answer into a pulsing button. The slow timer's handler
 * starts or stops the fast timer, whose ticks walk a step counter through a shade table and
 * restyle the button. Neither timer is started in the constructor, so polling begins once tmrComm
 * is started from outside.
 */
#include "mainwindow/ReturnsAlert.h"
#include "db/Procedures.h"
#include "shared/WriteBacks.h"
#include "shared/mdlMain.h"
#include <QTimer>
#include <QToolButton>

QColor returnPulseColour(int step)
{
    static const QColor shades[] = {QColor(255, 255, 192), QColor(255, 255, 128), QColor(255, 255, 0),
                                    QColor(192, 192, 0),   QColor(128, 128, 0),   QColor(64, 64, 0)};
    // In C++ % keeps the sign, so 12 is added before the second %: -1 becomes 11, a valid step.
    step = ((step % 12) + 12) % 12;
    // The second half reads the table backwards: step 7 takes shade 4, and steps 5 and 6 both show
    // the darkest.
    return shades[step < 6 ? step : 11 - step];
}

ReturnsAlert::ReturnsAlert(QToolButton* button, QString& pendingReturnIDNum, AlertPoll::Report report, QObject* parent)
    : QObject(parent)
    , tmrComm(new QTimer(this))
    , tmrBlinkComm(new QTimer(this))
    , m_button(button)
    , m_pendingReturnIDNum(pendingReturnIDNum)
    , m_poll("the returns from stations", std::move(report))
{
    tmrComm->setObjectName("tmrComm");
    tmrComm->setInterval(60000);
    tmrBlinkComm->setObjectName("tmrBlinkComm");
    tmrBlinkComm->setInterval(50);
    connect(tmrComm, &QTimer::timeout, this, &ReturnsAlert::tmrComm_Timer);
    connect(tmrBlinkComm, &QTimer::timeout, this, &ReturnsAlert::tmrBlinkComm_Timer);
}

void ReturnsAlert::tmrComm_Timer()
{
    m_poll.run([this] {
        const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_ConfirmReturnMeds", {QStringLiteral("CC")});
        if (rs.isEmpty()) {
            tmrBlinkComm->stop();
            // Stopping the timer alone would leave the last shade on the button.
            setColour({});
            return;
        }
        if (mdlMain::IsNoDirectReturnSupplies())
            m_pendingReturnIDNum = rs.value("IDNum").toString();
        tmrBlinkComm->start();
    });
}

void ReturnsAlert::tmrBlinkComm_Timer()
{
    setColour(returnPulseColour(CommBlinkStep));
    CommBlinkStep = CommBlinkStep >= 11 ? 0 : CommBlinkStep + 1;
}

void ReturnsAlert::setColour(const QColor& c)
{
    m_colour = c;
    // No colour of its own: the button face.
    m_button->setStyleSheet(c.isValid() ? QString("QToolButton#cmdCommunication { background: %1; }").arg(c.name())
                                        : QString());
}
