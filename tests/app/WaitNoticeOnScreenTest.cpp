// The wait notice as the clerk sees it: a desk on an X server of the test's own waits on another
// desk's save lock, on a server that does not answer its COMMIT, on a server stopped, or on
// another program's hold on its files, and the screen is read from the X server while it waits.
#include "db/Connection.h"
#include "support/DeskFixture.h"
#include "support/PrivateServer.h"
#include "support/TcpProxy.h"
#include "support/XServer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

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

// The wait desk on the test's X server, ended with the test.
struct Desk {
    Desk(const testsupport::XServer& x, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(env);
        process.start(DALVO_WAIT_DESK, arguments);
    }
    ~Desk()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QProcess process;
};

// How many pixels of a notice's own rendering are found where it was on the screen.
qint64 samePixels(const QImage& screen, const QStringList& at, const QImage& notice)
{
    const QImage seen = screen.copy(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
    if (seen.size() != notice.size())
        return -1;
    qint64 same = 0;
    for (int y = 0; y < notice.height(); ++y)
        for (int px = 0; px < notice.width(); ++px)
            same += notice.pixel(px, y) == seen.pixel(px, y);
    return same;
}

// The window that showed a notice: the top-most of the screen over the whole of where it was.
std::optional<testsupport::XServer::Window> shownAt(const QList<testsupport::XServer::Window>& windows,
                                                    const QStringList& at)
{
    const QRect place(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt());
    for (auto w = windows.crbegin(); w != windows.crend(); ++w)
        if (w->mapped && w->geometry.intersects(place))
            return w->geometry.contains(place) ? std::optional(*w) : std::nullopt;
    return std::nullopt;
}

// The screen as the clerk sees it while the desk waits: its picture, its windows and the pointer
// over the grid.
struct Look {
    QImage screen;
    QList<testsupport::XServer::Window> windows;
    QImage pointer;
};

// The screen looked at every half second while the desk waits, from `afterMs` on, until the
// pointer has been other than `before` for a while (a busy machine draws the notice later than an
// idle one, but within the wait); the last looks.
QList<Look> looksWhileWaiting(const testsupport::XServer& x, int afterMs, const QImage& before)
{
    QThread::msleep(afterMs);
    QList<Look> looks;
    QElapsedTimer looking;
    looking.start();
    for (int changed = 0; changed < 4 && looking.elapsed() < 30000;) {
        looks.append({x.screenshot(), x.windows(), x.pointerAt(100, 100)});
        if (looks.last().pointer != before)
            ++changed;
        if (looks.size() > 6)
            looks.removeFirst();
        QThread::msleep(500);
    }
    return looks;
}

// The look that shows the whole of the notice at `at`, its own picture: the last such.
std::optional<Look> lookShowing(const QList<Look>& looks, const QStringList& at, const QImage& notice)
{
    for (auto l = looks.crbegin(); l != looks.crend(); ++l)
        if (samePixels(l->screen, at, notice) == qint64(notice.width()) * notice.height())
            return *l;
    return std::nullopt;
}

// The notice was drawn without Qt's connection, whose requests and replies belong to the thread
// Qt reads it from, and was gone from the screen once the wait ended.
void expectDrawnApart(const testsupport::XServer& x, const QList<testsupport::XServer::Window>& during,
                      const QStringList& at, uint32_t deskWindow)
{
    const auto shown = shownAt(during, at);
    ASSERT_TRUE(shown) << "a window showed the notice";
    EXPECT_FALSE(x.sameConnection(shown->id, deskWindow)) << "on a connection of its own, not on Qt's";
    for (const auto& w : x.windows())
        EXPECT_FALSE(w.id == shown->id && w.mapped) << "gone after the wait";
}

// Another desk holds the save lock for a few seconds. While the desk waits, the notice
// is on the screen as it renders itself (not the grid beneath it) and the pointer is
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
    Desk started(x, {conn->connectionString(), folder.path()});
    QProcess& desk = started.process;
    ASSERT_TRUE(desk.waitForStarted());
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
    const QList<Look> looks = looksWhileWaiting(x, 300, before);
    other->rollbackTrans();
    told.insert(readDesk(desk, "queued-after"));
    desk.waitForFinished();
    EXPECT_EQ(desk.exitCode(), 0) << desk.readAllStandardError().toStdString();
    if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty() && !looks.isEmpty())
        looks.last().screen.save(QDir(shots).filePath("wait-notice.png"));

    const QStringList at = told.value("notice").split(' ');
    ASSERT_EQ(at.size(), 4) << "the notice was shown";
    const QImage notice = QImage(folder.filePath("notice.png")).convertToFormat(QImage::Format_RGB32);
    const std::optional<Look> shown = lookShowing(looks, at, notice);
    ASSERT_TRUE(shown) << "the notice's own picture on the screen";
    expectDrawnApart(x, shown->windows, at, told.value("waiting").toUInt());

    EXPECT_FALSE(before.isNull());
    EXPECT_NE(shown->pointer, before) << "the wait pointer while it waits";

    EXPECT_EQ(told.value("typed-at-end"), QString()) << "the key waited for the wait's end";
    EXPECT_EQ(told.value("typed-later"), "x") << "and was then delivered";
    EXPECT_EQ(told.value("during-wait"), "0") << "nothing ran on the waiting connection";
    EXPECT_GT(told.value("timer-after").toInt(), 0);
    EXPECT_EQ(told.value("queued-after"), "1");
}

// The desk (wait_desk with `mode`, on `connection`) makes its act while `hold` keeps it waiting;
// the screen is read `lookAfterMs` after the act, then `release` lets the act go on. The notice
// was on the screen as it renders itself, drawn apart from Qt's connection, with the wait
// pointer, and was gone once the act went on.
void expectShownWhileTheActWaits(const testsupport::XServer& x, const QString& connection, const QString& mode,
                                 int lookAfterMs, const std::function<void()>& hold,
                                 const std::function<void()>& release)
{
    QTemporaryDir folder;
    Desk started(x, {connection, folder.path(), mode});
    QProcess& desk = started.process;
    ASSERT_TRUE(desk.waitForStarted());
    QHash<QString, QString> told = readDesk(desk, "acting");
    ASSERT_TRUE(told.contains("acting")) << desk.readAllStandardError().toStdString();
    const QImage before = x.pointerAt(100, 100);
    hold();
    desk.write("go\n");
    desk.waitForBytesWritten();
    const QList<Look> looks = looksWhileWaiting(x, lookAfterMs, before);
    release();
    told.insert(readDesk(desk, "acted"));
    desk.waitForFinished();
    EXPECT_EQ(desk.exitCode(), 0) << desk.readAllStandardError().toStdString();
    EXPECT_TRUE(told.contains("acted"));
    if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty() && !looks.isEmpty())
        looks.last().screen.save(QDir(shots).filePath(mode + "-wait-notice.png"));

    const QStringList at = told.value("notice").split(' ');
    ASSERT_EQ(at.size(), 4) << "the notice was made";
    const QImage notice = QImage(folder.filePath("notice.png")).convertToFormat(QImage::Format_RGB32);
    const std::optional<Look> shown = lookShowing(looks, at, notice);
    ASSERT_TRUE(shown) << "the notice's own picture on the screen";
    EXPECT_LT(samePixels(x.screenshot(), at, notice), qint64(notice.width()) * notice.height() / 2)
        << "gone once the wait ended";
    expectDrawnApart(x, shown->windows, at, told.value("acting").toUInt());
    EXPECT_FALSE(before.isNull());
    EXPECT_NE(shown->pointer, before) << "the wait pointer while it waits";
}

// The desk's COMMIT goes out on a network that has stopped carrying anything: the server never
// answers. While it waits the notice that the desk waits for the server's answer is on the
// screen as it renders itself, with the wait pointer; once the network carries again the COMMIT
// is answered, the save is on the server and the notice is gone from the screen.
TEST(WaitNoticeOnScreen, ACommitThatTheServerDoesNotAnswerIsShownInTheServersWords)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "needs the PostgreSQL test server: only a server can fail to answer";
    testsupport::XServer x;
    ASSERT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
    auto conn = db::Connection::openMemory();
    const db::ServerSettings server = db::pg::testServer();
    testsupport::TcpProxy proxy(server.host + "/.s.PGSQL." + QString::number(server.port));
    const auto flowing = qScopeGuard([&] { proxy.flow(); });
    expectShownWhileTheActWaits(
        x,
        "Provider=" + db::pg::kProvider + ";Data Source=127.0.0.1;Port=" + QString::number(proxy.port()) +
            ";Catalog=" + db::connectionStringElement(conn->connectionString(), "Catalog") +
            ";User ID=" + db::connectionStringElement(conn->connectionString(), "User ID"),
        "server", 2500, [&] { proxy.swallow(); }, [&] { proxy.flow(); });
    EXPECT_EQ(conn->scalar("SELECT CASE WHEN to_regclass('inventory.wait_desk_commit') IS NULL THEN 0 ELSE 1 END").toInt(), 1)
        << "the COMMIT went through once answered";
}

// The server is stopped, then the clerk saves: the desk re-opens its connection through its tries
// and the pauses between them. While it waits the notice is on the screen with the
// wait pointer; once the server is back the save goes through, once, and the notice is gone.
TEST(WaitNoticeOnScreen, AReconnectsTriesAndPausesAreShownAsAWaitOnTheServer)
{
    if (!testsupport::PrivateServer::available())
        GTEST_SKIP() << "needs a server of its own to stop (the PostgreSQL pass of test.sh)";
    testsupport::XServer x;
    ASSERT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
    testsupport::OnPrivateServer onPrivate;
    auto conn = db::Connection::openMemory();
    conn->execute("CREATE TABLE wait_desk_acts (n integer)");
    expectShownWhileTheActWaits(
        x, conn->connectionString(), "reconnect", 1500, [&] { onPrivate.server().stopImmediately(); },
        [&] { onPrivate.server().start(); });
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM wait_desk_acts").toInt(), 1) << "the save went through once";
}

// Another program holds the embedded engine's files (BEGIN EXCLUSIVE, as a backup or a copy being
// taken) while the clerk saves. While it waits the notice is on the screen with the
// wait pointer; once the files are let go the save goes through, once, and the notice is gone.
TEST(WaitNoticeOnScreen, AWaitOnAnotherProgramsHoldOnTheFilesIsShown)
{
    testsupport::XServer x;
    ASSERT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
    QTemporaryDir data;
    auto conn = db::Connection::openFolder(data.path());
    conn->execute("CREATE TABLE wait_desk_acts (n integer)");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(data.path()).filePath("INVENTORY.db").toUtf8().constData(), &other), SQLITE_OK);
    const auto closed = qScopeGuard([&] { sqlite3_close(other); });
    expectShownWhileTheActWaits(
        x, conn->connectionString(), "files", 1500,
        [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); },
        [&] { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); });
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM wait_desk_acts").toInt(), 1) << "the save went through once";
}

} // namespace
