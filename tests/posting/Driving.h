#pragma once
// Driving windows as a clerk would: keys go to whatever holds the focus.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include "platform/FlexGrid.h"
#include <gtest/gtest.h>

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

// Each key to whatever holds the focus when it is pressed, as a clerk's keys go: a capital with
// Shift held.
inline void typeEach(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(focus(), c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

// The widths the out-patient and employee grids give their first seven columns (twips): laid
// out on a 10275-twip grid, the description keeps its 4494.
inline void expectVisitGridWidths(const platform::FlexGrid& g)
{
    const int designed[] = {400, 1042, 4494, 0, 1284, 1284, 1284};
    for (int c = 0; c < 7; ++c)
        EXPECT_NEAR(g.ColWidth(c), designed[c], 15) << "column " << c;
}

inline void mouseMove(QWidget* w, QPoint at = {})
{
    QMouseEvent move(QEvent::MouseMove, at.isNull() ? QPointF(w->rect().center()) : QPointF(at),
                     w->mapToGlobal(at.isNull() ? QPointF(w->rect().center()) : QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace drive
