// The wait notice as the clerk sees it: a desk on an X server of the test's own waits on another
// desk's save lock, and the screen is read from the X server while it waits.
#include "db/Connection.h"
#include "support/DeskFixture.h"
#include "support/XServer.h"
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// What the desk told on its output, by the line's first word.
QHash<QString, QString> readDesk(QProcess& desk, const QString& until)
{
    QHash<QString, QString> told;
    while (desk.state() == QProcess::Running || desk.canReadLine()) {
        if (!desk.canReadLine() && !desk.waitForReadyRead(60000))
            break;
        while (desk.canReadLine()) {
            const QString line = QString::fromLocal8Bit(desk.readLine()).chopped(1);
            const int blank = int(line.indexOf(' '));
            told.insert(blank < 0 ? line : line.left(blank), blank < 0 ? QString() : line.mid(blank + 1));
            if (line.startsWith(until))
                return told;
        }
    }
    return told;
}

// Another desk holds the save lock for a few seconds. Within about a second of the desk's wait,
// the notice is on the screen as it renders itself (not the grid beneath it) and the pointer is
// no longer the one the desk showed before; nothing runs on
// the waiting connection meanwhile (the poll's timer and a queued call run after it); a key typed
// during the wait is not acted on then and is in its box after it.
TEST(WaitNoticeOnScreen, AWaitOnAnotherDeskIsDrawnAndNothingRunsMeanwhile)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "needs the PostgreSQL test server: only a server's save lock is waited for";
    testsupport::XServer x;
    ASSERT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
    auto conn = db::Connection::openMemory();
    auto other = testsupport::secondConnection(*conn);
    other->beginTrans();
    QTemporaryDir folder;
    QProcess desk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    desk.setProcessEnvironment(env);
    desk.start(DALVO_WAIT_DESK, {conn->connectionString(), folder.path()});
    ASSERT_TRUE(desk.waitForStarted());
    const auto ended = qScopeGuard([&] {
        if (desk.state() != QProcess::NotRunning) {
            desk.kill();
            desk.waitForFinished();
        }
    });
    QHash<QString, QString> told = readDesk(desk, "waiting");
    ASSERT_TRUE(told.contains("waiting")) << desk.readAllStandardError().toStdString();
    // The pointer over the grid as the desk set it before the wait.
    const QImage before = x.pointerAt(100, 100);
    for (int i = 0; i < 600; ++i) {
        if (conn->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                         "AND wait_event_type = 'Lock'")
                .toInt() > 0)
            break;
        QThread::msleep(50);
    }
    QThread::msleep(1500);
    x.typeKey(told.value("waiting").toUInt(), 'x');
    QThread::msleep(300);
    const QImage screen = x.screenshot();
    const QImage during = x.pointerAt(100, 100);
    other->rollbackTrans();
    told.insert(readDesk(desk, "queued-after"));
    desk.waitForFinished();
    EXPECT_EQ(desk.exitCode(), 0) << desk.readAllStandardError().toStdString();
    if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty())
        screen.save(QDir(shots).filePath("wait-notice.png"));

    const QStringList at = told.value("notice").split(' ');
    ASSERT_EQ(at.size(), 4) << "the notice was shown";
    const QImage notice = QImage(folder.filePath("notice.png")).convertToFormat(QImage::Format_RGB32);
    const QImage seen = screen.copy(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
    ASSERT_EQ(seen.size(), notice.size());
    qint64 same = 0;
    for (int y = 0; y < notice.height(); ++y)
        for (int px = 0; px < notice.width(); ++px)
            same += notice.pixel(px, y) == seen.pixel(px, y);
    EXPECT_EQ(same, qint64(notice.width()) * notice.height()) << "the notice's own picture on the screen";

    EXPECT_FALSE(before.isNull());
    EXPECT_NE(during, before) << "the wait pointer while it waits";

    EXPECT_EQ(told.value("typed-at-end"), QString()) << "the key waited for the wait's end";
    EXPECT_EQ(told.value("typed-later"), "x") << "and was then delivered";
    EXPECT_EQ(told.value("during-wait"), "0") << "nothing ran on the waiting connection";
    EXPECT_GT(told.value("timer-after").toInt(), 0);
    EXPECT_EQ(told.value("queued-after"), "1");
}

} // namespace
