#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;

namespace platform {

// A window with key preview sees every key before its controls do. The handler gets each key
// press meant for a widget of that window (not for the windows it opens) and returns true to
// keep it from the control.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent&)>;
    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
    // A key a control ignores travels on to its parents; the window looks at it once.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace platform
