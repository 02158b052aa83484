// Saves against a server that goes away: a restart in the middle of a run of saves, a
// connection cut at the commit, a lock held past the lock timeout. What each save left on the
// server is compared with what the clerk was told.
#include "db/Connection.h"
#include "mainwindow/AlertPoll.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/PostingSave.h"
#include "shared/SaveFailure.h"
#include "support/DeskFixture.h"
#include "support/PrivateServer.h"
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {
using postingsave::Posted;
using testsupport::PrivateServer;

const QString kAway =
    QStringLiteral("The database server cannot be reached. Nothing was saved; the entry is kept so that you can try again.");
const QString kLost = QStringLiteral(
    "The connection to the database server was lost. Nothing was saved; the entry is kept so that you can try again.");

struct Outcome {
    Posted posted;
    QString box; // the last box the save showed; empty when it showed none
};

// A save as the work windows run it: a charge slip whose stock-card line and ledger line carry
// a tag, so that the test finds what each save left behind. The hook runs last before the commit.
Outcome save(testsupport::ScriptedPrompter& prompts, const QString& tag,
             const std::function<void(db::Connection&)>& beforeCommit = {})
{
    postingsave::PostingPlan plan;
    plan.patientId = "1001";
    plan.lines = {{1, "ITM1", "PARACETAMOL 500MG", 1, 10}};
    plan.postLine = [tag](const postingsave::PostingLine& line, const QString& slip) {
        db::Connection& c = mdlMain::conn();
        c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, ?, '1001', 1, ?)",
                  {slip, line.itemId, tag});
        c.execute("INSERT INTO BILLING.tbBillingLedger (RefNum, IDNum, RevenueID, Amount, RequestDocID) "
                  "VALUES (?, '1001', 'CS', 10, ?)",
                  {slip, tag});
    };
    plan.takeNumber = [](db::Connection& c) { return mdlMain::TakeChargeSlipNumber(QString(), c); };
    plan.finishRows = [](db::Connection&, const QString&) {};
    if (beforeCommit)
        plan.writeBacks = [beforeCommit](db::Connection& c, const QString&) {
            beforeCommit(c);
            return true;
        };
    const qsizetype boxes = prompts.shown.size();
    Outcome o{postingsave::postAndReport(plan), {}};
    if (prompts.shown.size() > boxes)
        o.box = prompts.shown.last().text;
    return o;
}

// The stock-card and ledger lines a save left.
std::pair<int, int> left(const QString& tag, db::Connection& c = mdlMain::conn())
{
    return {c.scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ?", {tag}).toInt(),
            c.scalar("SELECT COUNT(*) FROM BILLING.tbBillingLedger WHERE RequestDocID = ?", {tag}).toInt()};
}

// A desk on a server of the test's own, which the test stops and starts.
class ServerOutage : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        if (!PrivateServer::available())
            GTEST_SKIP() << "needs a server of its own to stop (the PostgreSQL pass of test.sh)";
        server = std::make_unique<PrivateServer>();
        sharedServer = qgetenv("DALVO_TEST_PG");
        qputenv("DALVO_TEST_PG", server->socketFolder().toLocal8Bit());
        DeskFixture::SetUp();
        mdlMain::ClientName = "JEM_old"; // slip numbers from the clerk's own counter
        prompts->allowUnscriptedOk();
        conn().setReconnectTries(3, 100);
    }
    void TearDown() override
    {
        if (!server)
            return;
        DeskFixture::TearDown();
        server.reset();
        qputenv("DALVO_TEST_PG", sharedServer);
    }

    // A standby that never answers holds a commit that asks for one after it is recorded: the
    // moment between the server's commit and the desk hearing of it.
    void holdCommitsForAStandby() const
    {
        server->adminStatement("ALTER SYSTEM SET synchronous_standby_names = 'nobody'");
        server->adminStatement("ALTER SYSTEM SET synchronous_commit = 'local'");
        server->adminStatement("SELECT pg_reload_conf()");
        QThread::msleep(300);
    }

    // A save whose commit is cut off by the server going away, and staying away past the
    // desk's tries: after the server recorded the commit, or before.
    Outcome cutAway(const QString& tag, bool recorded)
    {
        std::thread stop;
        const Outcome o = save(*prompts, tag, [&](db::Connection& c) {
            if (!recorded) {
                server->stopImmediately();
                return;
            }
            c.scalar("SELECT set_config('synchronous_commit', 'on', true)");
            stop = std::thread([this, line = server->stopLine()] {
                if (commitWaiting())
                    std::system(line.constData());
            });
        });
        if (stop.joinable())
            stop.join();
        return o;
    }

    // Waits (in a thread of its own) until the desk's commit waits for a standby that never
    // answers: the commit is recorded, and the desk has not heard so yet. Returns its session.
    int commitWaiting() const
    {
        for (int i = 0; i < 200; ++i) {
            const QVariant pid = server->adminStatement("SELECT pid FROM pg_stat_activity WHERE wait_event = 'SyncRep'");
            if (!pid.isNull())
                return pid.toInt();
            QThread::msleep(50);
        }
        return 0;
    }

    std::unique_ptr<PrivateServer> server;
    QByteArray sharedServer;
};

TEST_F(ServerOutage, SavesGoOnAcrossAnImmediateRestart)
{
    QStringList bar;
    db::setReconnectListener([&](const QString& text, bool) { bar << text; });
    const auto noListener = qScopeGuard([] { db::setReconnectListener({}); });
    QStringList polled;
    AlertPoll poll("the returns from stations", [&](const QString& m) { polled << m; });
    const auto tick = [&] { return poll.run([] { mdlMain::conn().query("SELECT COUNT(*) FROM tbInvStockCard"); }); };
    ASSERT_EQ(save(*prompts, "before").posted, Posted::Saved);

    // While the server is away a save is told so plainly, and nothing is written; the status
    // bar tells the tries.
    server->stopImmediately();
    const Outcome away = save(*prompts, "away");
    EXPECT_EQ(away.posted, Posted::Failed);
    EXPECT_EQ(away.box, kAway);
    EXPECT_EQ(bar, QStringList({"The connection to the database server was lost: reconnecting (try 1 of 3)...",
                                "The connection to the database server was lost: reconnecting (try 2 of 3)...",
                                "The connection to the database server was lost: reconnecting (try 3 of 3)...", db::kServerAwayText}));
    // A polled check tries once, without the pauses, and is told once.
    conn().setReconnectTries(3, 2000);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_LT(took.elapsed(), 2000);
    EXPECT_EQ(polled, QStringList({"Could not check the returns from stations: " + db::kServerAwayText}));

    // Started again: the checks go on by themselves, and the same desk saves again, without a
    // restart of its own.
    server->start();
    EXPECT_TRUE(tick());
    EXPECT_EQ(polled.last(), "");
    EXPECT_EQ(bar.last(), "Reconnected to the database server.");
    EXPECT_EQ(save(*prompts, "back").posted, Posted::Saved);
    EXPECT_EQ(left("away"), std::make_pair(0, 0));

    // Stopped at once in the middle of a run of saves and started again: every save is what
    // the clerk was told, whole or not at all.
    conn().setReconnectTries(40, 250);
    std::atomic<bool> restarted = false;
    std::thread restart;
    QList<std::pair<QString, Outcome>> run;
    int afterRestart = 0;
    for (int n = 1; n <= 500 && afterRestart < 5; ++n) {
        if (n == 5)
            restart = std::thread([line = server->restartLine(), &restarted] {
                std::system(line.constData());
                restarted = true;
            });
        const QString tag = "run-" + QString::number(n);
        run.append({tag, save(*prompts, tag)});
        if (restarted)
            ++afterRestart;
    }
    restart.join();
    ASSERT_TRUE(restarted);
    for (const auto& [tag, o] : run) {
        SCOPED_TRACE(qPrintable(tag + ": " + o.box));
        const auto [stock, ledger] = left(tag);
        EXPECT_EQ(stock, ledger) << "half written";
        if (o.posted == Posted::Saved) {
            EXPECT_EQ(stock, 1) << "a save told done is missing";
            EXPECT_TRUE(o.box.isEmpty());
        } else {
            EXPECT_TRUE(o.box == kLost || o.box == kAway || o.box.startsWith(db::kUnconfirmedText)) << "told in other words";
            if (!o.box.startsWith(db::kUnconfirmedText))
                EXPECT_EQ(stock, 0) << "told nothing was saved, yet saved";
        }
    }
    EXPECT_EQ(run.last().second.posted, Posted::Saved);
}

TEST_F(ServerOutage, ACommitCutOffIsToldAsTheServerRecordedIt)
{
    holdCommitsForAStandby();
    auto other = testsupport::secondConnection(conn());

    // The session ended just before the commit reaches it: nothing was saved.
    const Outcome before = save(*prompts, "cut-before", [&](db::Connection& c) {
        other->scalar("SELECT pg_terminate_backend(CAST(? AS integer), 5000)", {c.scalar("SELECT pg_backend_pid()")});
    });
    EXPECT_EQ(before.posted, Posted::Failed);
    EXPECT_EQ(before.box, kLost);
    EXPECT_EQ(left("cut-before"), std::make_pair(0, 0));

    // Ended just after the commit is recorded: the save is done, as after any save.
    std::thread cut;
    const Outcome after = save(*prompts, "cut-after", [&](db::Connection& c) {
        c.scalar("SELECT set_config('synchronous_commit', 'on', true)");
        cut = std::thread([this] {
            if (const int pid = commitWaiting())
                server->adminStatement("SELECT pg_terminate_backend(?)", {pid});
        });
    });
    if (cut.joinable())
        cut.join();
    EXPECT_EQ(after.posted, Posted::Saved);
    EXPECT_EQ(after.box, "");
    EXPECT_EQ(left("cut-after"), std::make_pair(1, 1));

    // The server gone just after the commit, and still away: the desk cannot know. It says
    // so, and while the server stays away the same lines are not saved again unless the clerk
    // says so.
    const Outcome unknown = cutAway("cut-away", true);
    EXPECT_EQ(unknown.posted, Posted::Failed);
    EXPECT_TRUE(unknown.box.startsWith(db::kUnconfirmedText)) << qPrintable(unknown.box);
    EXPECT_TRUE(unknown.box.contains("posted list")) << qPrintable(unknown.box);
    EXPECT_FALSE(unknown.box.contains("Nothing was saved")) << qPrintable(unknown.box);

    prompts->answer(platform::BoxAnswer::No);
    const Outcome declined = save(*prompts, "cut-away-again");
    EXPECT_EQ(declined.posted, Posted::Refused);
    EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::YesNo);
    prompts->answer(platform::BoxAnswer::Yes);
    EXPECT_EQ(save(*prompts, "cut-away-again").box, kAway);
    server->start();
    EXPECT_EQ(left("cut-away"), std::make_pair(1, 1)) << "the posted list shows it";
    EXPECT_EQ(left("cut-away-again"), std::make_pair(0, 0));
    EXPECT_EQ(save(*prompts, "cut-away-again").posted, Posted::Saved);
    EXPECT_EQ(left("cut-away-again"), std::make_pair(1, 1));
}

TEST_F(ServerOutage, AnUnconfirmedSaveIsSettledByTheServerOnceItAnswers)
{
    holdCommitsForAStandby();
    // recorded: the server had the commit when it went away. atAction: the first thing the
    // desk does once the server is back is not a save.
    struct Case {
        const char* tag;
        bool recorded;
        bool atAction;
    };
    for (const Case& k : {Case{"kept-save", true, false}, Case{"kept-action", true, true},
                          Case{"gone-save", false, false}, Case{"gone-action", false, true}}) {
        SCOPED_TRACE(k.tag);
        const QString tag = QString::fromLatin1(k.tag);
        const Outcome cut = cutAway(tag, k.recorded);
        ASSERT_TRUE(cut.box.startsWith(db::kUnconfirmedText)) << qPrintable(cut.box);
        const qsizetype boxes = prompts->shown.size();
        server->start();
        // Read aside, so that the desk's own first action is the one below.
        auto aside = testsupport::secondConnection(conn());
        const QString slip = aside->scalar("SELECT RefNum FROM tbInvStockCard WHERE Remarks = ?", {tag}).toString();
        EXPECT_EQ(slip.isEmpty(), !k.recorded);
        const QString told = "The earlier save went through: charge slip " + slip +
                             " is saved, and the patient's posted list shows it. It was not saved again.";
        if (k.atAction) {
            conn().scalar("SELECT 1");
            EXPECT_EQ(prompts->shown.size() - boxes, k.recorded ? 1 : 0);
            if (k.recorded)
                EXPECT_EQ(prompts->last().text, told);
        }
        // The same entry saved again: posted again only when the first save is known gone.
        const Outcome again = save(*prompts, tag);
        EXPECT_EQ(again.posted, k.recorded ? Posted::Refused : Posted::Saved);
        EXPECT_EQ(again.box, k.recorded ? told : QString());
        EXPECT_EQ(left(tag, *aside), std::make_pair(1, 1));
        for (qsizetype i = boxes; i < prompts->shown.size(); ++i)
            EXPECT_NE(prompts->shown[i].buttons, platform::BoxButtons::YesNo) << qPrintable(prompts->shown[i].text);
        // Settled: the next save asks nothing.
        EXPECT_EQ(save(*prompts, tag + "-next").box, "");
        EXPECT_EQ(left(tag + "-next", *aside), std::make_pair(1, 1));
    }
}

// Start-up's schema check on a connection that breaks while one of its statements waits; the
// advisory lock that keeps two desks from upgrading at once is given back by the session that
// took it, or goes with it.
TEST_F(ServerOutage, AStartUpCutOffIsToldAsALostConnection)
{
    const QString database = db::connectionStringElement(conn().connectionString(), "Catalog");
    const QString user = db::connectionStringElement(conn().connectionString(), "User ID");
    struct Case {
        const char* what;
        std::function<void(int pid)> cut; // empty: the statement is refused, the session read-only
        QString told;
        bool unlocked;
    };
    const QList<Case> cases{
        {"server stopped", [this](int) { std::system(server->stopLine().constData()); }, db::kConnectionLostText, false},
        {"session ended", [this](int pid) { server->adminStatement("SELECT pg_terminate_backend(?)", {pid}); },
         db::kConnectionLostText, false},
        {"statement refused", {}, "Server functions: cannot execute CREATE EXTENSION in a read-only transaction", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!k.cut)
            conn().execute("SET default_transaction_read_only = on");
        // Another session replaces the server functions and holds them in its transaction.
        const QString holderName = "holder_" + QString::fromLatin1(k.what).replace(' ', '_');
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", holderName);
            holder.setHostName(server->socketFolder());
            holder.setDatabaseName(database);
            holder.setUserName(user);
            ASSERT_TRUE(holder.open());
            QSqlQuery q(holder);
            ASSERT_TRUE(q.exec("BEGIN"));
            ASSERT_TRUE(q.exec(db::pg::helperScript())) << q.lastError().text().toStdString();
        }
        QStringList statements;
        conn().watchStatements([&](const QString& sql, const QVariantList&) { statements << sql; });
        std::thread cut([&] {
            for (int i = 0; i < 200 && k.cut; ++i) {
                const QVariant pid = server->adminStatement(
                    "SELECT pid FROM pg_stat_activity WHERE application_name = 'Dalvo' AND wait_event_type = 'Lock'");
                if (!pid.isNull()) {
                    k.cut(pid.toInt());
                    return;
                }
                QThread::msleep(50);
            }
        });
        QString told;
        try {
            conn().migrate();
        } catch (const platform::AppError& e) {
            told = e.description();
        }
        cut.join();
        conn().watchStatements({});
        if (!k.cut)
            conn().execute("SET default_transaction_read_only = off");
        EXPECT_EQ(told.toStdString(), k.told.toStdString());
        EXPECT_EQ(statements.filter("pg_advisory_unlock").size(), k.unlocked ? 1 : 0) << qPrintable(statements.join('\n'));
        QSqlDatabase::removeDatabase(holderName);
        if (qstrcmp(k.what, "server stopped") == 0)
            server->start();
        EXPECT_EQ(server->adminStatement("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 20152").toInt(), 0);
    }
    // The desk goes on: its next check brings the schema up to date.
    EXPECT_NO_THROW(conn().migrate());
}

// Another desk holding the save lock past this desk's lock timeout: on either engine.
class SaveLockWait : public testsupport::DeskFixture {};

TEST_F(SaveLockWait, ALockHeldPastTheTimeoutIsBusyThenTheSaveWorks)
{
    mdlMain::ClientName = "JEM_old";
    prompts->allowUnscriptedOk();
    conn().setCommandTimeout(1);
    auto other = testsupport::secondConnection(conn());
    other->beginTrans();
    const Outcome busy = save(*prompts, "held");
    EXPECT_EQ(busy.posted, Posted::Failed);
    EXPECT_EQ(busy.box, "The database is busy. Please try again.\n\nNothing was saved; the entry is kept so that you can try again.");
    EXPECT_EQ(conn().transactionDepth(), 0);
    other->rollbackTrans();
    EXPECT_EQ(left("held"), std::make_pair(0, 0));
    const Outcome released = save(*prompts, "held");
    EXPECT_EQ(released.posted, Posted::Saved) << qPrintable(released.box);
    EXPECT_EQ(left("held"), std::make_pair(1, 1));
}

} // namespace
