// The desk is told when it starts and stops waiting on the server's answer, so that a wait that
// lasts can be shown while the event loop waits with it.
#include "db/Connection.h"
#include "db/ServerWait.h"
#include "platform/AppError.h"
#include "support/DeskFixture.h"
#include "support/PrivateServer.h"
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

// Every kind of call on the server tells its wait as one wait begun and ended, never one inside
// another and never left begun, also when the call fails; a wait on another thread is not the
// desk's. The data folder has no server to wait on: nothing is told.
TEST(ServerWait, EachCallOnTheServerIsToldAsOneWaitBegunAndEnded)
{
    auto c = db::Connection::openMemory();
    c->execute("CREATE TABLE waited (n INTEGER)");
    QString told;
    db::setServerWaitListener([&](bool waiting) { told += waiting ? '(' : ')'; });
    const auto noListener = qScopeGuard([] { db::setServerWaitListener({}); });
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"a query", [&] { c->query("SELECT n FROM waited"); }},
        {"a failing statement", [&] { EXPECT_THROW(c->execute("INSERT INTO no_such_table VALUES (1)"), platform::AppError); }},
        {"a save",
         [&] {
             db::Transaction t(*c);
             c->execute("INSERT INTO waited (n) VALUES (1)");
             t.commit();
         }},
        {"a save rolled back",
         [&] {
             db::Transaction t(*c);
             c->execute("INSERT INTO waited (n) VALUES (2)");
         }},
        {"a listing handed on row by row",
         [&] { c->forEachRow("SELECT n FROM waited", {}, [&](const QVector<QVariant>&) { told += '.'; }); }},
        {"another thread's statement",
         [&] {
             const QString cs = c->connectionString();
             std::thread([&] { db::Connection::openConnectionString(cs)->query("SELECT 1"); }).join();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        told.clear();
        k.call();
        if (!c->isServer()) {
            EXPECT_EQ(told.remove('.'), QString());
            continue;
        }
        if (QLatin1String(k.what) == QLatin1String("another thread's statement")) {
            EXPECT_EQ(told, QString());
            continue;
        }
        EXPECT_FALSE(told.isEmpty());
        QString waits = told;
        waits.remove('.');
        EXPECT_EQ(waits, QString("()").repeated(waits.size() / 2)) << qPrintable(told);
    }
}

// A lost connection is re-opened through several tries with pauses between them while the
// window waits: the tries and the pauses are one wait on the server, begun before the first try
// and ended after the last, so that the window shows it once it lasts. With the server away
// throughout, the act is told so after that one wait; with the server back at the third try, the
// act goes through, once.
TEST(ServerWait, AReconnectsTriesAndPausesAreOneWait)
{
    if (!testsupport::PrivateServer::available())
        GTEST_SKIP() << "needs a server of its own to stop (the PostgreSQL pass of test.sh)";
    testsupport::OnPrivateServer onPrivate;
    testsupport::PrivateServer& server = onPrivate.server();
    auto c = db::Connection::openMemory();
    c->execute("CREATE TABLE waited (n INTEGER)");
    c->setReconnectTries(4, 300);
    // '(' and ')': the wait begun and ended; a digit: the try the status bar tells; A: the server
    // told away, R: reconnected.
    QString told;
    bool backAtThird = false;
    db::setServerWaitListener([&](bool waiting) { told += waiting ? '(' : ')'; });
    db::setReconnectListener([&](const QString& text, bool settled) {
        if (settled) {
            told += text == db::kServerAwayText ? 'A' : 'R';
            return;
        }
        const int at = int(text.indexOf("(try "));
        told += text.mid(at + 5, 1);
        if (backAtThird && told.endsWith('3'))
            server.start();
    });
    const auto noListeners = qScopeGuard([] {
        db::setServerWaitListener({});
        db::setReconnectListener({});
    });
    const auto written = [&] { return c->scalar("SELECT COUNT(*) FROM waited").toInt(); };

    server.stopImmediately();
    QElapsedTimer took;
    took.start();
    try {
        c->execute("INSERT INTO waited (n) VALUES (1)");
        ADD_FAILURE() << "the server was away";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.description(), db::kServerAwayText);
    }
    EXPECT_GE(took.elapsed(), 900) << "three pauses";
    EXPECT_EQ(told.toStdString(), "(1234A)");

    told.clear();
    backAtThird = true;
    c->execute("INSERT INTO waited (n) VALUES (2)");
    EXPECT_TRUE(told.startsWith("(123R)")) << qPrintable(told);
    EXPECT_EQ(told.count('('), told.count(')')) << qPrintable(told);
    EXPECT_EQ(written(), 1) << "the act went through once";
}

// Another program holds the embedded engine's files (a backup or a copy being taken: BEGIN
// EXCLUSIVE on a connection of its own) while the clerk acts. Once the wait has lasted as long as a
// server's is let last untold, it is told in its own words, and untold as it ends: the act then
// goes through, once, or the wait runs out and is told busy. A wait on another thread is not the
// window's: nothing is told.
TEST(ServerWait, AWaitOnAnotherProgramsHoldOnTheFilesIsToldUntilItEnds)
{
    QTemporaryDir folder;
    auto c = db::Connection::openFolder(folder.path());
    const QByteArray file = QDir(folder.path()).filePath("INVENTORY.db").toUtf8();
    QList<std::pair<QString, qint64>> told;
    QElapsedTimer clock;
    db::setWaitListener([&](const QString& text) { told.append({text, clock.elapsed()}); });
    const auto noListener = qScopeGuard([] { db::setWaitListener({}); });
    const qint64 toldAfter = db::waitToldAfter().count();
    const auto written = [&] { return c->scalar("SELECT COUNT(*) FROM tbInvSwitch").toInt(); };
    const struct {
        const char* what;
        int heldMs;
        int timeoutSeconds;
        std::function<void()> act;
        bool toldAtAll;
        int writes;
    } cases[] = {
        {"a look-up", 3000, 30, [&] { EXPECT_EQ(written(), 0); }, true, 0},
        {"a save", 3000, 30,
         [&] {
             db::Transaction t(*c);
             c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('held', 1)");
             t.commit();
         },
         true, 1},
        {"a save whose wait runs out", 5000, 3,
         [&] {
             try {
                 db::Transaction t(*c);
                 c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('busy', 1)");
                 t.commit();
                 ADD_FAILURE() << "no error raised";
             } catch (const platform::AppError& e) {
                 EXPECT_EQ(e.description(), db::kBusyText);
             }
         },
         true, 0},
        {"another thread's look-up", 1500, 30,
         [&] {
             std::thread([&, cs = c->connectionString()] {
                 EXPECT_EQ(db::Connection::openConnectionString(cs)->scalar("SELECT COUNT(*) FROM tbInvSwitch").toInt(), 1);
             }).join();
         },
         false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c->setCommandTimeout(k.timeoutSeconds);
        const int before = written();
        told.clear();
        std::atomic<bool> held = false;
        std::atomic<std::chrono::steady_clock::time_point> letGo{};
        std::thread holder([&] {
            sqlite3* other = nullptr;
            sqlite3_open(file.constData(), &other);
            EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(k.heldMs));
            letGo = std::chrono::steady_clock::now();
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        while (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto started = std::chrono::steady_clock::now();
        clock.start();
        k.act();
        const qint64 ended = clock.elapsed();
        holder.join();
        // When the other program let go, by the same clock.
        const qint64 letGoAt = std::chrono::duration_cast<std::chrono::milliseconds>(letGo.load() - started).count();
        EXPECT_EQ(written(), before + k.writes);
        if (!k.toldAtAll) {
            EXPECT_TRUE(told.isEmpty());
            continue;
        }
        ASSERT_EQ(told.size(), 2);
        EXPECT_EQ(told[0].first, db::kFilesWaitText);
        // Told once the wait lasted that long, not as it ended: nearer the first than the last.
        const qint64 waitEnds = std::min<qint64>(k.heldMs, k.timeoutSeconds * 1000);
        EXPECT_GE(told[0].second, toldAfter);
        EXPECT_LT(told[0].second, toldAfter + (waitEnds - toldAfter) / 2);
        EXPECT_EQ(told[1].first, QString()) << "untold as the wait ends";
        EXPECT_LE(told[1].second, ended);
        EXPECT_GE(told[1].second, std::min<qint64>(letGoAt, k.timeoutSeconds * 1000 - 100)) << "told until then";
    }
}

} // namespace
