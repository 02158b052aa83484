#include "app/WaitNotice.h"
#include "db/PgSession.h"
#include "db/ServerWait.h"
#include "platform/DrawnWhileBlocked.h"
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <memory>

namespace app {
namespace {
QPointer<QLabel> g_notice;
bool g_pointer = false;
// The event loop waits with the desk: the notice is drawn without it. The label is never shown by
// Qt; it holds the picture and where it goes.
std::unique_ptr<platform::DrawnWhileBlocked> g_drawn;

// A wait on a server that does not answer comes without warning: its notice is made once and
// shown by a watch of its own once the wait has lasted about a second. The label is never shown
// by Qt; it holds the picture and where it goes.
QPointer<QLabel> g_serverNotice;
std::unique_ptr<platform::DrawnIfBlocked> g_serverWatch;

QLabel* makeNotice(const char* name)
{
    auto* notice = new QLabel;
    notice->setObjectName(name);
    notice->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setWordWrap(true);
    notice->setMargin(12);
    notice->setFixedWidth(420);
    notice->setStyleSheet("QLabel { background-color: rgb(255, 255, 192); color: black; "
                          "border: 1px solid rgb(128, 128, 128); }");
    return notice;
}

// Over the window the clerk works in, else the middle of the screen.
void place(QLabel* notice)
{
    const QWidget* over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect(0, 0, 800, 600));
    notice->move(area.center() - notice->rect().center());
}

void armServerWatch()
{
    if (!g_serverNotice) {
        g_serverNotice = makeNotice("lblServerWaitNotice");
        g_serverNotice->setText(db::kServerWaitText);
        g_serverNotice->adjustSize();
        g_serverWatch->setPicture(g_serverNotice->grab().toImage());
    }
    place(g_serverNotice);
    const QWidget* over = QApplication::activeWindow();
    g_serverWatch->arm(g_serverNotice->pos(), over ? over->geometry() : QRect());
}

void disarmServerWatch() { g_serverWatch->disarm(); }

void show(const QString& text)
{
    // A wait on another desk says so in its own words, not as a server that does not answer.
    disarmServerWatch();
    if (!g_notice)
        g_notice = makeNotice("lblWaitNotice");
    g_notice->setText(text);
    g_notice->adjustSize();
    place(g_notice);
    if (!g_pointer) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_pointer = true;
    }
    g_drawn = std::make_unique<platform::DrawnWhileBlocked>(g_notice);
}

void hide()
{
    g_drawn.reset();
    if (g_pointer) {
        QApplication::restoreOverrideCursor();
        g_pointer = false;
    }
}
} // namespace

void installWaitNotice()
{
    db::setWaitListener([](const QString& text) {
        if (text.isEmpty())
            hide();
        else
            show(text);
    });
    g_serverWatch = std::make_unique<platform::DrawnIfBlocked>(std::chrono::seconds(1));
    // Ended while the X server's connection is still there.
    qAddPostRoutine([] {
        db::setServerWaitListener({});
        g_serverWatch.reset();
    });
    db::setServerWaitListener([](bool waiting) {
        if (waiting)
            armServerWatch();
        else
            disarmServerWatch();
    });
}

} // namespace app
