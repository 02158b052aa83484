#pragma once
#include "mainwindow/AlertPoll.h"
#include <QColor>
#include <QObject>

class QTimer;
class QToolButton;

// The background of the returns button at a step of its pulse, 0 to 11: pale yellow to dark
// olive and back.
QColor returnPulseColour(int step);

// The station-returns alert: every minute it asks whether returns filed by the stations wait,
// and while they do the returns button pulses.
class ReturnsAlert : public QObject {
    Q_OBJECT
public:
    // The first waiting return's patient id is written into pendingReturnIDNum.
    ReturnsAlert(QToolButton* button, QString& pendingReturnIDNum, AlertPoll::Report report, QObject* parent);

    QTimer* tmrComm = nullptr;      // every 60 seconds
    QTimer* tmrBlinkComm = nullptr; // every 50 milliseconds while returns wait
    int CommBlinkStep = 0;

    void tmrComm_Timer();
    void tmrBlinkComm_Timer();
    // The button's background; invalid while it has the button face.
    QColor colour() const { return m_colour; }

private:
    void setColour(const QColor& c);
    QToolButton* m_button;
    QString& m_pendingReturnIDNum;
    AlertPoll m_poll;
    QColor m_colour;
};
