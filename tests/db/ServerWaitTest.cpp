// The desk is told when it starts and stops waiting on the server's answer, so that a wait that
// lasts can be shown while the event loop waits with it.
#include "db/Connection.h"
#include "db/ServerWait.h"
#include "platform/AppError.h"
#include "support/DeskFixture.h"
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>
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

} // namespace
