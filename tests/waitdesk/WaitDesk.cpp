// The desk of the wait notice's test, on the test's own X server: a work window with a grid and
// a box with the focus, a poll on a timer and a call queued on the desk's connection, then a
// save that waits on another desk's save lock. It tells on its output what it saw:
//   waiting <window id>          just before the save starts to wait
//   typed-at-end <text>          the box as the wait ended, before the program went on
//   typed-later <text>           the box once the queued events were handled
//   during-wait <n>              statements run on the connection while it waited
//   timer-after <n>, queued-after <0|1>   the poll's and the queued call's runs after the wait
//   notice <x> <y> <w> <h>       where the notice was; its own rendering is <folder>/notice.png
// Given a third argument, it makes one act of the clerk's once a line comes on its input, after
// telling "acting <window id>"; then it tells where the notice was ("notice", as above) and
// "acted". The act waits on:
//   server     a server that does not answer: the COMMIT of a save opened before
//   reconnect  a server stopped before the act: a save into wait_desk_acts, re-opening the
//              connection through its tries until the server is back
//   files      another program's lock on the embedded engine's files: a save into wait_desk_acts
#include "app/WaitNotice.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace {
// The notice a wait left among the windows: its own rendering and where it was.
void tellNotice(const char* name, const QString& folder, const std::function<void(const QString&)>& say)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name)) {
            w->grab().save(folder + "/notice.png");
            const QRect g = w->geometry();
            say(QString("notice %1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
        }
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: wait_desk <connection string> <folder> [server|reconnect|files]\n");
        return 2;
    }
    const auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    try {
        auto c = db::Connection::openConnectionString(QString::fromLocal8Bit(argv[1]));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new QTableWidget(40, 6);
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int col = 0; col < grid->columnCount(); ++col)
                grid->setItem(r, col, new QTableWidgetItem(QString("ITEM %1-%2").arg(r).arg(col)));
        auto* typed = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(typed);
        window.setGeometry(0, 0, 1024, 768);
        window.show();
        window.activateWindow();
        typed->setFocus();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        app::installWaitNotice();
        if (argc == 4) {
            const QString mode = QString::fromLocal8Bit(argv[3]);
            const char* notice = mode == QLatin1String("files") ? "lblWaitNotice" : "lblServerWaitNotice";
            std::function<void()> act = [&] {
                db::Transaction t(*c);
                c->execute("INSERT INTO wait_desk_acts (n) VALUES (1)");
                t.commit();
            };
            if (mode == QLatin1String("server")) {
                c->beginTrans();
                c->execute("CREATE TABLE wait_desk_commit (n integer)");
                act = [&] { c->commitTrans(); };
            } else if (mode == QLatin1String("reconnect"))
                c->setReconnectTries(40, 250);
            say(QString("acting %1").arg(window.winId()));
            char go[16];
            if (!std::fgets(go, sizeof go, stdin))
                return 2;
            act();
            tellNotice(notice, QString::fromLocal8Bit(argv[2]), say);
            // The window beneath is drawn again while the test looks.
            for (const int ms : {500, 1000}) {
                QElapsedTimer drawn;
                drawn.start();
                while (drawn.elapsed() < ms)
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                if (ms == 500)
                    say("acted");
            }
            return 0;
        }

        bool waiting = false;
        int duringWait = 0;
        int timerAfter = 0;
        bool queuedAfter = false;
        c->watchStatements([&](const QString& sql, const QVariantList&) {
            if (waiting && sql != QLatin1String("BEGIN"))
                ++duringWait;
        });
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (c->transactionDepth() == 0) {
                c->scalar("SELECT 1");
                ++timerAfter;
            }
        });
        poll.start();
        QMetaObject::invokeMethod(
            &app,
            [&] {
                c->scalar("SELECT 2");
                queuedAfter = true;
            },
            Qt::QueuedConnection);
        say(QString("waiting %1").arg(window.winId()));
        waiting = true;
        c->beginTrans();
        waiting = false;
        say("typed-at-end " + typed->text());
        c->rollbackTrans();
        tellNotice("lblWaitNotice", QString::fromLocal8Bit(argv[2]), say);
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        say("typed-later " + typed->text());
        say(QString("during-wait %1").arg(duringWait));
        say(QString("timer-after %1").arg(timerAfter));
        say(QString("queued-after %1").arg(queuedAfter ? 1 : 0));
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "wait_desk: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
