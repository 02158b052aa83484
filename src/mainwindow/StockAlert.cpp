/*
 * Runs a caller-supplied check on one timer and flips a label between two colours on another. The
 * current colour is the blink's whole state: each tick reads it to pick the next. Construction
 * leaves both timers stopped, so the minute check runs once checkTimer is started from outside.
 */
#include "mainwindow/StockAlert.h"
#include <QLabel>
#include <QTimer>

const QColor StockAlert::kQuiet(0, 0, 128);
const QColor StockAlert::kAlert(192, 0, 0);

StockAlert::StockAlert(QLabel* label, const QString& checkTimerName, const QString& blinkTimerName,
                       std::function<bool()> check, AlertPoll::Report report, QObject* parent)
    : QObject(parent)
    , checkTimer(new QTimer(this))
    , blinkTimer(new QTimer(this))
    , m_label(label)
    , m_check(std::move(check))
    , m_poll(label->text().trimmed().toLower(), std::move(report))
{
    checkTimer->setObjectName(checkTimerName);
    checkTimer->setInterval(60000);
    blinkTimer->setObjectName(blinkTimerName);
    blinkTimer->setInterval(500);
    connect(blinkTimer, &QTimer::timeout, this, &StockAlert::Blink);
    // A check that cannot reach the server leaves the alert as it was until the next minute.
    connect(checkTimer, &QTimer::timeout, this, [this] { m_poll.run([this] { Check(); }); });
    setColour(kQuiet);
}

void StockAlert::Check()
{
    // If the check throws, neither the blink timer nor the colour has been touched yet.
    if (m_check()) {
        blinkTimer->start();
        return;
    }
    blinkTimer->stop();
    // The blink may have stopped on red, so the resting colour is set again.
    setColour(kQuiet);
}

void StockAlert::Blink()
{
    if (m_colour == kAlert)
        setColour(kQuiet);
    else if (m_colour == kQuiet)
        setColour(kAlert);
}

void StockAlert::setColour(const QColor& c)
{
    m_colour = c;
    m_label->setStyleSheet(QString("QLabel { background: %1; color: rgb(255, 255, 128); }").arg(c.name()));
}
