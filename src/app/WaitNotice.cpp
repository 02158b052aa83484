#include "app/WaitNotice.h"
#include "db/PgSession.h"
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
// The event loop waits with the desk: the notice is drawn without it.
std::unique_ptr<platform::DrawnWhileBlocked> g_drawn;

void show(const QString& text)
{
    if (!g_notice) {
        g_notice = new QLabel;
        g_notice->setObjectName("lblWaitNotice");
        g_notice->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        g_notice->setAttribute(Qt::WA_ShowWithoutActivating);
        g_notice->setWordWrap(true);
        g_notice->setMargin(12);
        g_notice->setFixedWidth(420);
        g_notice->setStyleSheet("QLabel { background-color: rgb(255, 255, 192); color: black; "
                                "border: 1px solid rgb(128, 128, 128); }");
    }
    g_notice->setText(text);
    g_notice->adjustSize();
    // Over the window the clerk works in, else the middle of the screen.
    const QWidget* over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect(0, 0, 800, 600));
    g_notice->move(area.center() - g_notice->rect().center());
    g_notice->show();
    g_notice->raise();
    if (!g_pointer) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_pointer = true;
    }
    g_drawn = std::make_unique<platform::DrawnWhileBlocked>(g_notice);
}

void hide()
{
    g_drawn.reset();
    if (g_notice)
        g_notice->hide();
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
}

} // namespace app
