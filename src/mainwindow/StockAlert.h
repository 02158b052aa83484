#pragma once
#include "mainwindow/AlertPoll.h"
#include <QColor>
#include <QObject>
#include <functional>

class QLabel;
class QTimer;

// One stock alert of the toolbar: a minute check and a label that blinks dark red and dark
// blue while the check finds something.
class StockAlert : public QObject {
    Q_OBJECT
public:
    // The check answers whether there is something to report; its failure reaches the caller.
    StockAlert(QLabel* label, const QString& checkTimer, const QString& blinkTimer, std::function<bool()> check,
               AlertPoll::Report report, QObject* parent);

    QTimer* checkTimer = nullptr; // every 60 seconds
    QTimer* blinkTimer = nullptr; // every 500 milliseconds while something is to report

    // The check: something to report starts the blinking, nothing stops it on dark blue.
    void Check();
    // One blink: dark red becomes dark blue and dark blue dark red; any other colour stays.
    void Blink();
    QColor colour() const { return m_colour; }
    void setColour(const QColor& c);

    static const QColor kQuiet; // (0, 0, 128)
    static const QColor kAlert; // (192, 0, 0)

private:
    QLabel* m_label;
    std::function<bool()> m_check;
    AlertPoll m_poll;
    QColor m_colour;
};
