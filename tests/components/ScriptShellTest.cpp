/*
 * Checks that a Tab sent through SendKeys moves the focus past a hidden field, and that text sent
 * next lands in the newly focused one.
 */
#include "components/ScriptShell.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ScriptShell, TabMovesTheFocusOnAndKeysReachTheFocusedWidget)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* first = new QLineEdit(&w);
    auto* hidden = new QLineEdit(&w);
    auto* second = new QLineEdit(&w);
    layout->addWidget(first);
    layout->addWidget(hidden);
    layout->addWidget(second);
    // Sits between the two in tab order, so focus must skip it.
    hidden->hide();
    w.show();
    // Without an active window, setFocus would leave focusWidget() null.
    QApplication::setActiveWindow(&w);
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);

    ScriptShell shell;
    shell.SendKeys("{tab}");
    EXPECT_EQ(QApplication::focusWidget(), second);
    shell.SendKeys("ab");
    EXPECT_EQ(second->text(), "ab");
}
