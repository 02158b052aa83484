#include "app/WaitNotice.h"
#include "db/PgSession.h"
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace app {
namespace {
QPointer<QLabel> g_notice;
bool g_pointer = false;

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
    g_notice->repaint();
    if (!g_pointer) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_pointer = true;
    }
}

void hide()
{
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
