#pragma once
// Driving windows as a clerk would: keys go to whatever holds the focus.
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace drive {

inline bool showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

inline QWidget* focus() { return QApplication::focusWidget(); }

inline void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }

inline void type(const QString& text) { QTest::keyClicks(focus(), text); }

inline void mouseMove(QWidget* w, QPoint at = {})
{
    QMouseEvent move(QEvent::MouseMove, at.isNull() ? QPointF(w->rect().center()) : QPointF(at),
                     w->mapToGlobal(at.isNull() ? QPointF(w->rect().center()) : QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace drive
