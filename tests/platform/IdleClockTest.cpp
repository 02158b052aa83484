/*
 * Checks the idle time computed from two 32-bit millisecond ticks, and which events move the
 * last-input tick. The tests set the current tick by hand, so no real waiting is needed and the
 * wrap past 2^32 can be reached.
 */
#include "platform/IdleClock.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform;

class IdleClock : public ::testing::Test {
protected:
    // Drops the tick set by hand, so that no later test runs on a frozen clock.
    void TearDown() override { setTickCount(std::nullopt); }
};

TEST_F(IdleClock, IdleTimeIsTheDifferenceModulo2To32)
{
    struct Case {
        quint32 now, lastInput, idleMs;
    } cases[] = {
        {5000, 1000, 4000},
        {0x80000100u, 0x7FFFFF00u, 0x200},    // passing 2^31
        {1000, 0xFFFFFC18u, 2000},            // wrapped past 2^32
        {0, 0xFFFFFFFFu, 1},
        {0x12345678u, 0x12345678u, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idleMilliseconds(c.now, c.lastInput), c.idleMs) << c.now << " " << c.lastInput;
}

TEST_F(IdleClock, SecondsAreRoundedAndCountFromTheLastInput)
{
    setLastInputTick(0xFFFFF000u);
    // Rounding is to the nearest second: 59499 ms gives 59 and 59500 gives 60.
    for (auto [msAfter, seconds] : {std::pair{59499u, 59}, {59500u, 60}, {1000000u, 1000}}) {
        setTickCount(0xFFFFF000u + msAfter); // wraps
        EXPECT_EQ(idleSeconds(), seconds) << msAfter;
    }
}

TEST_F(IdleClock, KeyAndMouseInputAreNoted)
{
    installIdleClock();
    QLineEdit box;
    setTickCount(1000);
    setLastInputTick(0);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&box, &key);
    EXPECT_EQ(lastInputTick(), 1000u);

    setTickCount(7000);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&box, &click);
    EXPECT_EQ(lastInputTick(), 7000u);

    setTickCount(9000);
    QEvent paint(QEvent::UpdateRequest); // not an input
    QApplication::sendEvent(&box, &paint);
    EXPECT_EQ(lastInputTick(), 7000u);
}
