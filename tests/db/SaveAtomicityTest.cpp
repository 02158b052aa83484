/*
 * Runs a child process over one folder of databases, kills it up to 20 ms after its first line of
 * output, then opens the folder afresh and compares the slip numbers of both tables in each
 * direction. The rounds share the folder, so those comparisons also cover what earlier rounds
 * left. The numbers the child printed set the bounds for the rows of its own round.
 */
#include "db/Connection.h"
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Killed at any moment, a save that writes INVENTORY and BILLING is there whole or not at all.
TEST(SaveAtomicity, SavesAcrossDatabasesSurviveAKillAtAnyMoment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Connection::openFolder(dir.path()); // the schema, before the child saves
    QRandomGenerator random(20261213);
    constexpr int kKills = 25;
    for (int run = 1; run <= kKills; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        child.start(DALVO_SAVE_LOOP, {dir.path(), "R" + QString::number(run)});
        ASSERT_TRUE(child.waitForStarted());
        // Once it saves, let it run a little and kill it wherever it is.
        while (!child.canReadLine() && child.state() == QProcess::Running)
            child.waitForReadyRead(5000);
        // The loop above also ends when the child exits by itself; without a line printed there is
        // nothing to time the kill from.
        ASSERT_TRUE(child.canReadLine()) << child.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(20000));
        child.kill();
        child.waitForFinished();
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        // The empty piece after the last newline converts to 0, and a number cut short by the kill
        // is smaller than the whole one, so neither can raise the maximum.
        int last = 0;
        for (const QByteArray& l : lines)
            last = std::max(last, l.toInt());

        auto c = db::Connection::openConnectionString("Data Source=" + dir.path());
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM (SELECT RefNum FROM tbInvStockCard "
                            "EXCEPT SELECT RefNum FROM BILLING.tbBillingLedger)").toInt(), 0) << "issued, not billed";
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM (SELECT RefNum FROM BILLING.tbBillingLedger "
                            "EXCEPT SELECT RefNum FROM tbInvStockCard)").toInt(), 0) << "billed, not issued";
        // The dash keeps rounds apart: "R1-%" does not take in the rows of R10.
        const int kept = c->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum LIKE ?", {"R" + QString::number(run) + "-%"}).toInt();
        EXPECT_GE(kept, last) << "a committed save is missing";
        // The kill may fall after a commit but before its number is printed: with last at 7, 7 or
        // 8 rows pass.
        EXPECT_LE(kept, last + 1);
        for (const QString& name : db::databaseNames()) {
            // The connection reaches INVENTORY as SQLite's main schema, the others under their own
            // names.
            const QString schema = name == "INVENTORY" ? QStringLiteral("main") : name;
            EXPECT_EQ(c->scalar("PRAGMA " + schema + ".integrity_check").toString(), "ok") << qPrintable(name);
        }
        // A damaged folder would make the later rounds fail as well.
        if (HasFailure())
            break;
    }
}

} // namespace
