// What Enter does in a window, shown and active: the box's own Enter and nothing after it; the
// button holding the focus; the window's default button only where the window sets one. Qt's own
// message and input boxes keep theirs.
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Window : QDialog {
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(own), static_cast<QWidget*>(plain), static_cast<QWidget*>(first),
                           static_cast<QWidget*>(second)})
            layout->addWidget(w);
        first->setObjectName("first");
        second->setObjectName("second");
        for (QPushButton* b : {first, second})
            connect(b, &QPushButton::clicked, this, [this, b] { pressed << b->objectName(); });
        connect(own, &QLineEdit::returnPressed, this, [this] {
            ++ownEnters;
            if (moveOn)
                second->setFocus();
        });
    }
    QLineEdit* own = new QLineEdit(this);   // acts on Enter
    QLineEdit* plain = new QLineEdit(this); // does not
    QPushButton* first = new QPushButton("First", this);
    QPushButton* second = new QPushButton("Second", this);
    bool moveOn = false; // the box's Enter gives the second button the focus
    int ownEnters = 0;
    QStringList pressed;
};

TEST(EnterKey, EnterDoesOneThingWhereverItIsPressed)
{
    const struct {
        const char* where;
        std::function<QWidget*(Window&)> focus;
        bool moveOn;
        bool secondIsDefault;
        int ownEnters;
        QStringList pressed;
    } cases[] = {
        {"a box with its own Enter", [](Window& w) { return w.own; }, false, false, 1, {}},
        {"a box whose Enter moves on to a button", [](Window& w) { return w.own; }, true, false, 1, {}},
        {"a box with its own Enter, the window's default set", [](Window& w) { return w.own; }, false, true, 1, {}},
        {"a box without one", [](Window& w) { return w.plain; }, false, false, 0, {}},
        {"a box without one, the window's default set", [](Window& w) { return w.plain; }, false, true, 0, {"second"}},
        {"the first button", [](Window& w) { return w.first; }, false, false, 0, {"first"}},
        {"the first button, the window's default set", [](Window& w) { return w.first; }, false, true, 0, {"first"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Window w;
        w.moveOn = c.moveOn;
        w.second->setDefault(c.secondIsDefault);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        c.focus(w)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(10);
        EXPECT_EQ(w.ownEnters, c.ownEnters);
        EXPECT_EQ(w.pressed.join(", ").toStdString(), c.pressed.join(", ").toStdString());
        // A second Enter where the first left the focus does that place's one thing.
        if (c.moveOn) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(w.pressed, QStringList{"second"});
        }
    }
}

// A window's own filter that takes the Enter of its box itself.
struct TakesEnter : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Return)
            return false;
        ++taken;
        return true;
    }
    int taken = 0;
};

// A key a box's window took for itself leaves nothing behind: the next Enter, elsewhere in the
// same window, does that place's one thing, however often the clerk goes between the two.
TEST(EnterKey, AKeyTakenAtABoxLeavesTheNextEnterItsOwn)
{
    Window w;
    TakesEnter filter;
    w.own->installEventFilter(&filter);
    w.second->setDefault(true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int round = 1; round <= 3; ++round) {
        w.own->setFocus();
        QTest::keyClick(w.own, Qt::Key_Return);
        w.plain->setFocus();
        QTest::keyClick(w.plain, Qt::Key_Return);
        EXPECT_EQ(filter.taken, round);
        EXPECT_EQ(w.pressed.size(), round) << "the window's default answers the plain box's Enter";
    }
}

TEST(EnterKey, MessageAndInputBoxesKeepTheirOwnEnter)
{
    QMessageBox box(QMessageBox::Question, "Title", "Go on?", QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.button(QMessageBox::No)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::No));

    QInputDialog input;
    input.setLabelText("Reason");
    input.show();
    input.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&input));
    QTest::keyClicks(QApplication::focusWidget(), "late");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(input.result(), QDialog::Accepted);
    EXPECT_EQ(input.textValue(), "late");
}

} // namespace
