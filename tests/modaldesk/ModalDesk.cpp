// The desk of the modal pointer's on-screen test, on the test's own X server: a window, then the
// desk's wait pointer held while it works, and over that work a modal window opened as every work
// window is (platform::showModal). It tells on its output, and waits for a line on its input after
// each:
//   plain <window id>    the window is up, nothing held
//   busy                 the wait pointer is set for the work
//   modal <window id>    the modal window is up (the work still holding its wait pointer)
//   after                the modal window is gone, the work still going on
// It ends after the last line.
#include "mainwindow/WaitPointer.h"
#include "platform/ModalDisplay.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Events handled for a while, so that what the desk set reaches the X server.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool nextLine()
{
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    window.show();
    window.activateWindow();
    settle(1500);
    say(QString("plain %1").arg(window.winId()));
    if (!nextLine())
        return 2;

    const WaitPointer work;
    settle(500);
    say("busy");
    if (!nextLine())
        return 2;

    QDialog dialog(&window);
    dialog.setObjectName("frmModalTrial");
    (new QVBoxLayout(&dialog))->addWidget(new QLabel("A work window"));
    dialog.setGeometry(100, 100, 400, 300);
    // Closed at the next line on the input, read while the window's own loop runs.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &dialog, [&] {
        input.setEnabled(false);
        nextLine();
        dialog.accept();
    });
    QTimer::singleShot(1000, &dialog, [&] { say(QString("modal %1").arg(dialog.winId())); });
    platform::showModal(dialog);
    settle(500);
    say("after");
    return nextLine() ? 0 : 2;
}
