// The pointer while a box or modal window is up over work that shows the wait pointer: the clerk
// works in the window, so it shows no wait; the work's pointer is back once it is gone.
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "support/XServer.h"
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The override pointers set, top first.
QList<Qt::CursorShape> overridePointers()
{
    QList<Qt::CursorShape> shapes;
    QList<QCursor> taken;
    while (const QCursor* c = QGuiApplication::overrideCursor()) {
        shapes << c->shape();
        taken.prepend(*c);
        QGuiApplication::restoreOverrideCursor();
    }
    for (const QCursor& c : taken)
        QGuiApplication::setOverrideCursor(c);
    return shapes;
}

// A modal window through the handler a test installs and through its own loop, and a box: each
// runs with no override pointer, however many the work set, and each set is back afterwards.
TEST(ModalPointer, AWindowOrBoxOverWorkShowsNoWaitAndTheWorkGetsItsPointerBack)
{
    const QList<QList<Qt::CursorShape>> held{{}, {Qt::WaitCursor}, {Qt::WaitCursor, Qt::BusyCursor}};
    const struct Way {
        const char* what;
        std::function<void(std::optional<QList<Qt::CursorShape>>& inside)> show;
    } ways[] = {
        {"a modal window a test answers",
         [](auto& inside) {
             platform::setModalHandler("QDialog", [&inside](QDialog&) {
                 inside = overridePointers();
                 return 1;
             });
             QDialog d;
             platform::showModal(d);
             platform::clearModalHandlers();
         }},
        {"a modal window's own loop",
         [](auto& inside) {
             QDialog d;
             QTimer::singleShot(0, &d, [&] {
                 inside = overridePointers();
                 d.accept();
             });
             platform::showModal(d);
         }},
        {"a box",
         [](auto& inside) {
             QTimer::singleShot(0, [&] {
                 inside = overridePointers();
                 if (QWidget* box = QApplication::activeModalWidget())
                     static_cast<QDialog*>(box)->accept();
             });
             platform::QtPrompter().box("Saved.", "MESSAGE", platform::BoxIcon::Information, platform::BoxButtons::Ok);
         }},
    };
    for (const Way& way : ways)
        for (const QList<Qt::CursorShape>& work : held) {
            SCOPED_TRACE(std::string(way.what) + ", pointers held: " + std::to_string(work.size()));
            for (auto s = work.crbegin(); s != work.crend(); ++s)
                QGuiApplication::setOverrideCursor(*s);
            std::optional<QList<Qt::CursorShape>> inside;
            way.show(inside);
            ASSERT_TRUE(inside) << "the window was shown";
            EXPECT_EQ(*inside, QList<Qt::CursorShape>());
            EXPECT_EQ(overridePointers(), work);
            for (int i = 0; i < work.size(); ++i)
                QGuiApplication::restoreOverrideCursor();
        }
}

// Whether the desk's next line on its output is the step `word` (it tells them in order).
bool stepTold(QProcess& desk, const char* word)
{
    while (!desk.canReadLine())
        if (!desk.waitForReadyRead(20000))
            return false;
    return desk.readLine().startsWith(word);
}

// On a screen: the desk's wait pointer for its work, then a modal window opened over that work,
// the pointer left still over it for three seconds: the pointer is the one the desk showed before
// the work, not the wait; once the window is gone the work's wait pointer is back.
TEST(ModalPointer, OnAScreenTheModalWindowOverWorkShowsNoWait)
{
    testsupport::XServer x;
    ASSERT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess desk;
    desk.setProcessEnvironment(env);
    desk.start(DALVO_MODAL_DESK, {});
    ASSERT_TRUE(desk.waitForStarted());
    const auto go = [&] {
        desk.write("go\n");
        desk.waitForBytesWritten();
    };
    const QPoint over(200, 200); // within the window, and within the modal window once it is up

    ASSERT_TRUE(stepTold(desk, "plain")) << desk.readAllStandardError().toStdString();
    const QImage plain = x.pointerAt(over.x(), over.y());
    go();
    ASSERT_TRUE(stepTold(desk, "busy"));
    const QImage busy = x.pointerAt(over.x(), over.y());
    go();
    ASSERT_TRUE(stepTold(desk, "modal"));
    x.pointerAt(over.x(), over.y());
    QThread::sleep(3);
    const QImage modal = x.pointerAt(over.x(), over.y());
    go();
    ASSERT_TRUE(stepTold(desk, "after"));
    const QImage after = x.pointerAt(over.x(), over.y());
    go();
    desk.waitForFinished();
    EXPECT_EQ(desk.exitCode(), 0) << desk.readAllStandardError().toStdString();

    ASSERT_FALSE(plain.isNull());
    EXPECT_NE(busy, plain) << "the wait pointer while the desk works";
    EXPECT_EQ(modal, plain) << "no wait over the modal window the clerk works in";
    // The wait pointer may be drawn in frames: known by being other than the plain one.
    EXPECT_NE(after, plain) << "the work's wait pointer back once the window is gone";
}

} // namespace
