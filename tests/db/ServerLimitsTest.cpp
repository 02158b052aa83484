// What the person who looks after the server sets for every session (a statement time limit, a
// database that takes no changes) meets a desk that sets its own waits and says what it met.
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/AppError.h"
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// What a save on `c` was told: empty when it went through.
QString saveOn(db::Connection& c, const QString& tag)
{
    try {
        db::Transaction t(c);
        c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', 1, ?)",
                  {tag, tag});
        t.commit();
        return {};
    } catch (const platform::AppError& e) {
        return e.description();
    }
}

// A keeper's statement time limit for the database, below the desk's lock wait, and a keeper's
// table lock held past it (as a VACUUM FULL or CLUSTER of a big table holds it): the save waits
// for the lock and lands; it is never cut short, nor told refused.
TEST(ServerLimits, AKeepersStatementLimitNeitherCutsASavesWaitNorRefusesIt)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "on the server";
    const auto owner = db::Connection::openMemory();
    const QString cs = owner->connectionString();
    const QString database = db::connectionStringElement(cs, "Catalog");
    // The name is the test server's own, never a clerk's.
    owner->execute("ALTER DATABASE " + database + " SET statement_timeout = '1s'");
    const auto desk = db::Connection::openConnectionString(cs);
    std::promise<void> locked;
    std::thread keeper([&] {
        const QString name = "keeper_" + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase k = QSqlDatabase::addDatabase("QPSQL", name);
            k.setHostName(db::connectionStringElement(cs, "Data Source"));
            k.setPort(db::connectionStringElement(cs, "Port").toInt());
            k.setDatabaseName(database);
            k.setUserName(db::connectionStringElement(cs, "User ID"));
            EXPECT_TRUE(k.open());
            QSqlQuery q(k);
            for (const char* step : {"SET statement_timeout = 0", "BEGIN",
                                     "LOCK TABLE inventory.tbInvStockCard IN ACCESS EXCLUSIVE MODE"})
                EXPECT_TRUE(q.exec(QString::fromLatin1(step))) << q.lastError().text().toStdString();
            locked.set_value();
            EXPECT_TRUE(q.exec("SELECT pg_sleep(2.5)"));
            EXPECT_TRUE(q.exec("COMMIT"));
        }
        QSqlDatabase::removeDatabase(name);
    });
    locked.get_future().wait();
    QElapsedTimer took;
    took.start();
    const QString told = saveOn(*desk, "behind the keeper");
    keeper.join();
    EXPECT_EQ(told.toStdString(), "");
    EXPECT_GE(took.elapsed(), 2000) << "waited for the keeper's lock";
    EXPECT_EQ(owner->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = 'behind the keeper'").toInt(), 1);
}

// A running desk whose database stopped taking changes (made read-only, or a standby after a
// failover) meets it at its next save on a new session: told so at each save while it holds, and
// nothing is saved. Once the keeper has taken it back, the same desk's next save lands, once.
TEST(ServerLimits, ASaveOnADatabaseThatTakesNoChangesIsToldSo)
{
    if (!db::pg::testServerConfigured())
        GTEST_SKIP() << "on the server";
    const auto owner = db::Connection::openMemory();
    const QString database = db::connectionStringElement(owner->connectionString(), "Catalog");
    const auto desk = db::Connection::openConnectionString(owner->connectionString());
    ASSERT_EQ(saveOn(*desk, "before").toStdString(), "");
    owner->execute("ALTER DATABASE " + database + " SET default_transaction_read_only = on");
    owner->scalar("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = current_database() "
                  "AND pid <> pg_backend_pid()");
    for (const char* at : {"a save", "the next save"}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(saveOn(*desk, "read only").toStdString(),
                  "The database server refused the save: the database takes no changes (it is read-only, or a "
                  "standby's copy). Please tell the person who looks after the server.");
    }
    owner->execute("ALTER DATABASE " + database + " RESET default_transaction_read_only");
    EXPECT_EQ(owner->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = 'read only'").toInt(), 0);
    EXPECT_EQ(saveOn(*desk, "read only").toStdString(), "");
    EXPECT_EQ(owner->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = 'read only'").toInt(), 1);
}

} // namespace
