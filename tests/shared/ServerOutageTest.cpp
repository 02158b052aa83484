// Saves against a server that goes away: a restart in the middle of a run of saves, a
// connection cut at the commit, a lock held past the lock timeout. What each save left on the
// server is compared with what the clerk was told.
#include "shared/AssessmentNumbering.h"
#include "components/Session.h"
#include "db/AwaitedSaves.h"
#include "db/Connection.h"
#include "db/ServerWait.h"
#include "mainwindow/frmPharma.h"
#include "shared/clsCashInfo.h"
#include "support/AwaitedMarks.h"
#include "support/FileModes.h"
#include "mainwindow/AlertPoll.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/PostingSave.h"
#include "shared/SaveFailure.h"
#include "support/DeskFixture.h"
#include "support/PrivateServer.h"
#include "support/RefusingTrigger.h"
#include "support/TcpProxy.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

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

// An entry a window keeps on screen, its subject the tag: cleared as after its own save when
// the server confirms its save late.
struct Entry {
    explicit Entry(QString tag)
        : tag(std::move(tag))
    {
    }
    QString tag;
    bool onScreen = true;
    QString clearedWith; // the number the late save took
    savefailure::KeptEntry kept{[this] { return tag; },
                                [this](const QString& number) {
                                    onScreen = false;
                                    clearedWith = number;
                                },
                                {}, [this] { return "the charges of " + tag; }};
};

// A stock-card line and a ledger line under a slip, carrying a tag.
void writeTagged(db::Connection& c, const QString& slip, const QString& itemId, const QString& tag)
{
    c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, ?, '1001', 1, ?)",
              {slip, itemId, tag});
    c.execute("INSERT INTO BILLING.tbBillingLedger (RefNum, IDNum, RevenueID, Amount, RequestDocID) "
              "VALUES (?, '1001', 'CS', 10, ?)",
              {slip, tag});
}

// A save as the work windows run it: a charge slip whose stock-card line and ledger line carry
// a tag, so that the test finds what each save left behind. The hook runs last before the commit.
Outcome save(testsupport::ScriptedPrompter& prompts, const QString& tag,
             const std::function<void(db::Connection&)>& beforeCommit = {}, Entry* entry = nullptr)
{
    postingsave::PostingPlan plan;
    plan.patientId = "1001";
    plan.lines = {{1, "ITM1", "PARACETAMOL 500MG", 1, 10}};
    plan.postLine = [tag](const postingsave::PostingLine& line, const QString& slip) {
        writeTagged(mdlMain::conn(), slip, line.itemId, tag);
    };
    plan.takeNumber = [](db::Connection& c) { return mdlMain::TakeChargeSlipNumber(QString(), c); };
    plan.finishRows = [](db::Connection&, const QString&) {};
    if (beforeCommit)
        plan.writeBacks = [beforeCommit](db::Connection& c, const QString&) {
            beforeCommit(c);
            return true;
        };
    plan.entry = entry ? &entry->kept : nullptr;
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
class ServerOutage : public testsupport::PrivateServerFixture<testsupport::DeskFixture> {
protected:
    void SetUp() override
    {
        PrivateServerFixture::SetUp();
        if (IsSkipped())
            return;
        server = &privateServer();
        mdlMain::ClientName = "JEM_old"; // slip numbers from the clerk's own counter
        prompts->allowUnscriptedOk();
        conn().setReconnectTries(3, 100);
    }

    void holdCommitsForAStandby() const { server->holdCommitsForAStandby(); }
    int commitWaiting() const { return server->commitWaiting(); }

    // A save whose commit is cut off by the server going away, and staying away past the
    // desk's tries: after the server recorded the commit, or before.
    Outcome cutAway(const QString& tag, bool recorded, Entry* entry = nullptr)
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
        }, entry);
        if (stop.joinable())
            stop.join();
        return o;
    }

    // Where a desk signs in on the private server: the test's own database, or another one.
    db::ServerSettings deskSettings(const QString& database = {})
    {
        db::ServerSettings settings;
        settings.host = server->socketFolder();
        settings.port = db::connectionStringElement(conn().connectionString(), "Port").toInt();
        settings.database = database.isEmpty() ? db::connectionStringElement(conn().connectionString(), "Catalog") : database;
        settings.user = db::connectionStringElement(conn().connectionString(), "User ID");
        return settings;
    }

    // A database of its own, owned by a login of its own and set up by that login's first sign-in.
    db::ServerSettings ownersDesk(const QString& database, const QString& owner);
    // The test's desk signed in on such a database as its owner, after a first save. With a
    // password, every login but the test's own signs in with one from then on, the desk with this.
    db::ServerSettings signedInDesk(const QString& database, const QString& owner, const QString& password = {});

    // A desk's sign-in: its connection, or none and what it was told.
    static std::unique_ptr<db::Connection> signIn(const db::ServerSettings& settings, QString& refused)
    {
        try {
            return db::Connection::openServer(settings);
        } catch (const platform::AppError& e) {
            refused = e.description();
        }
        return nullptr;
    }

    PrivateServer* server = nullptr;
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
    // A polled check tries once, without the pauses (a reconnect that pauses tells each try),
    // and is told once.
    conn().setReconnectTries(3, 2000);
    bar.clear();
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_TRUE(bar.filter("(try ").isEmpty()) << qPrintable(bar.join(" | "));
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

// A listing handed on as it is read whose session ends part way is told as a lost connection:
// the rows handed on before are never handed on again from a new line, which a report adding
// them up would count twice.
TEST_F(ServerOutage, AListingCutPartWayIsToldAndNoRowIsHandedOnTwice)
{
    auto other = testsupport::secondConnection(conn());
    const QVariant pid = conn().scalar("SELECT pg_backend_pid()");
    const int lines = 2000000;
    qint64 handed = 0, last = 0;
    bool again = false;
    try {
        conn().forEachRow("SELECT k FROM generate_series(1, ?) AS g(k)", {lines}, [&](const QVector<QVariant>& row) {
            if (handed++ == 0)
                other->scalar("SELECT pg_terminate_backend(CAST(? AS integer), 5000)", {pid});
            again = again || row.at(0).toLongLong() <= last;
            last = row.at(0).toLongLong();
        });
        ADD_FAILURE() << "the listing went through";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(db::failureOf(e.description()), db::Failure::ConnectionLost) << e.description().toStdString();
    }
    EXPECT_FALSE(again) << "rows handed on again";
    EXPECT_LT(handed, lines);
    // The next read opens the line again.
    EXPECT_EQ(conn().scalar("SELECT 1").toInt(), 1);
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

    // The server gone just after the commit, and still away: the desk cannot know yet. It says
    // so, and never that nothing was saved.
    const Outcome unknown = cutAway("cut-away", true);
    EXPECT_EQ(unknown.posted, Posted::Failed);
    EXPECT_TRUE(unknown.box.startsWith(db::kUnconfirmedText)) << qPrintable(unknown.box);
    EXPECT_FALSE(unknown.box.contains("Nothing was saved")) << qPrintable(unknown.box);
    server->start();
    EXPECT_EQ(left("cut-away"), std::make_pair(1, 1));
}

// A save whose commit is cut off by an immediate stop: recorded by the server or not, the
// server back within the desk's tries or only after them, another session committing first
// once it is back (it may be given the cut transaction's id), and the clerk's next step. The
// clerk is told the truth each time, and each entry is on the server exactly once.
enum class Next { SameEntry, OtherEntry, Action };
struct CutCase {
    bool recorded;
    bool backAtOnce;
    bool otherFirst;
    Next next;
};

void PrintTo(const CutCase& k, std::ostream* os)
{
    *os << (k.recorded ? "recorded" : "not recorded") << (k.backAtOnce ? ", back at once" : ", back after the tries")
        << (k.otherFirst ? ", another session first" : "");
}

class CutSaves : public ServerOutage, public ::testing::WithParamInterface<CutCase> {
protected:
    // Transactions of another session, which take the next transaction ids.
    void othersCommit() const
    {
        for (int i = 0; i < 3; ++i)
            server->adminStatement("SELECT pg_current_xact_id()");
    }
};

TEST_P(CutSaves, TheClerkIsToldTheTruthAndEachEntryIsSavedOnce)
{
    const CutCase k = GetParam();
    holdCommitsForAStandby();
    const QString tag = QStringLiteral("kept");
    // Back within the desk's tries: started while the commit's reconnect waits for its second try.
    std::atomic<bool> down = false;
    bool armed = k.backAtOnce;
    db::setReconnectListener([&](const QString& text, bool settled) {
        if (!armed || settled || !text.contains("try 2 of"))
            return;
        armed = false;
        while (!down)
            QThread::msleep(20);
        server->start();
        if (k.otherFirst)
            othersCommit();
    });
    const auto noListener = qScopeGuard([] { db::setReconnectListener({}); });
    conn().setReconnectTries(4, 100);

    std::thread stop;
    Entry entry(tag);
    const Outcome cut = save(*prompts, tag, [&](db::Connection& c) {
        if (!k.recorded) {
            server->stopImmediately();
            down = true;
            return;
        }
        c.scalar("SELECT set_config('synchronous_commit', 'on', true)");
        stop = std::thread([&, line = server->stopLine()] {
            if (commitWaiting())
                std::system(line.constData());
            down = true;
        });
    }, &entry);
    if (stop.joinable())
        stop.join();
    // Still on screen: not saved, or not known to be.
    bool kept = true;
    if (k.backAtOnce) {
        EXPECT_EQ(cut.posted, k.recorded ? Posted::Saved : Posted::Failed);
        EXPECT_EQ(cut.box, k.recorded ? QString() : kLost);
        kept = !k.recorded;
    } else {
        EXPECT_EQ(cut.posted, Posted::Failed);
        EXPECT_TRUE(cut.box.startsWith(db::kUnconfirmedText)) << qPrintable(cut.box);
        EXPECT_FALSE(cut.box.contains("Nothing was saved")) << qPrintable(cut.box);
        server->start();
        if (k.otherFirst)
            othersCommit();
    }
    auto aside = testsupport::secondConnection(conn());
    const QString slip = aside->scalar("SELECT RefNum FROM tbInvStockCard WHERE Remarks = ?", {tag}).toString();
    EXPECT_EQ(slip.isEmpty(), !k.recorded);
    const QString told = "The earlier save went through: charge slip " + slip +
                         " is saved, and the patient's posted list shows it. It was not saved again.";
    // The desk tells that the kept entry went through only when it did, and only once. Until
    // the server answered for it, the entry could not be changed; one that was not saved is
    // opened again, and the clerk told so unless the entry's own save asked.
    const bool tellsWentThrough = kept && k.recorded;
    const bool unconfirmed = !k.backAtOnce;
    const bool tellsReopened = unconfirmed && !k.recorded && k.next != Next::SameEntry;
    EXPECT_EQ(entry.kept.held(), unconfirmed);
    const qsizetype boxes = prompts->shown.size();

    switch (k.next) {
    case Next::SameEntry:
        if (kept) {
            const Outcome again = save(*prompts, tag, {}, &entry);
            EXPECT_EQ(again.posted, tellsWentThrough ? Posted::Refused : Posted::Saved);
            EXPECT_EQ(again.box, tellsWentThrough ? told : QString());
        }
        break;
    case Next::OtherEntry: {
        Entry other(tag + "-other");
        const Outcome otherSaved = save(*prompts, other.tag, {}, &other);
        EXPECT_EQ(otherSaved.posted, Posted::Saved);
        EXPECT_EQ(otherSaved.box, tellsWentThrough ? told : tellsReopened ? savefailure::kReopenedText : QString());
        EXPECT_EQ(left(tag + "-other", *aside), std::make_pair(1, 1));
        break;
    }
    case Next::Action:
        conn().scalar("SELECT 1");
        EXPECT_EQ(prompts->shown.size() - boxes, tellsWentThrough || tellsReopened ? 1 : 0);
        if (tellsWentThrough || tellsReopened)
            EXPECT_EQ(prompts->last().text, tellsWentThrough ? told : savefailure::kReopenedText);
        break;
    }
    // The entry the desk said went through is cleared as after its own save, with the slip's
    // number; one it did not is still on screen, and the clerk saves it.
    EXPECT_EQ(entry.onScreen, !tellsWentThrough);
    EXPECT_EQ(entry.clearedWith, tellsWentThrough ? slip : QString());
    EXPECT_FALSE(entry.kept.held());
    if (entry.onScreen && kept && k.next != Next::SameEntry) {
        const Outcome again = save(*prompts, tag, {}, &entry);
        EXPECT_EQ(again.posted, Posted::Saved);
        EXPECT_EQ(again.box, "");
    }
    EXPECT_EQ(left(tag, *aside), std::make_pair(1, 1)) << "the kept entry is on the server once";
    for (qsizetype i = boxes; i < prompts->shown.size(); ++i)
        EXPECT_NE(prompts->shown[i].buttons, platform::BoxButtons::YesNo) << qPrintable(prompts->shown[i].text);
}

std::vector<CutCase> allCutCases()
{
    std::vector<CutCase> cases;
    for (bool recorded : {true, false})
        for (bool backAtOnce : {true, false})
            for (bool otherFirst : {true, false})
                for (Next next : {Next::SameEntry, Next::OtherEntry, Next::Action})
                    cases.push_back({recorded, backAtOnce, otherFirst, next});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ServerOutage, CutSaves, ::testing::ValuesIn(allCutCases()),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             const CutCase& k = info.param;
                             const char* next = k.next == Next::SameEntry    ? "ThenTheSameEntry"
                                                : k.next == Next::OtherEntry ? "ThenAnotherEntry"
                                                                             : "ThenAnotherAction";
                             return std::string(k.recorded ? "Recorded" : "NotRecorded") +
                                    (k.backAtOnce ? "_BackAtOnce" : "_BackAfterTheTries") +
                                    (k.otherFirst ? "_OtherSessionFirst" : "_NothingElse") + "_" + next;
                         });

// While the server cannot be reached the desk says so before a save, and keeps the save it
// could not confirm until the server answers for it: a Yes to a question never forgets it.
TEST_F(ServerOutage, WhileTheServerIsAwayTheEarlierSaveIsKeptForItsAnswer)
{
    holdCommitsForAStandby();
    Entry kept("away-kept");
    Entry other("away-other");
    const Outcome cut = cutAway(kept.tag, true, &kept);
    ASSERT_TRUE(cut.box.startsWith(db::kUnconfirmedText)) << qPrintable(cut.box);
    const qsizetype boxes = prompts->shown.size();
    // The held entry's own earlier save may have gone through: its Save says that the answer is
    // still unknown, never that nothing was saved.
    for (Entry* e : {&kept, &other}) {
        const Outcome away = save(*prompts, e->tag, {}, e);
        EXPECT_NE(away.posted, Posted::Saved);
        EXPECT_EQ(away.box, e == &kept ? savefailure::kHeldAwayText : kAway);
        EXPECT_TRUE(e->onScreen);
    }
    for (qsizetype i = boxes; i < prompts->shown.size(); ++i)
        EXPECT_NE(prompts->shown[i].buttons, platform::BoxButtons::YesNo) << qPrintable(prompts->shown[i].text);
    server->start();
    auto aside = testsupport::secondConnection(conn());
    const Outcome again = save(*prompts, kept.tag, {}, &kept);
    EXPECT_EQ(again.posted, Posted::Refused);
    EXPECT_TRUE(again.box.startsWith("The earlier save went through: charge slip ")) << qPrintable(again.box);
    EXPECT_FALSE(kept.onScreen);
    EXPECT_EQ(left("away-kept", *aside), std::make_pair(1, 1)) << "posted once";
    EXPECT_EQ(save(*prompts, other.tag, {}, &other).posted, Posted::Saved);
    EXPECT_EQ(left("away-other", *aside), std::make_pair(1, 1));
}

// The server's answer on a transaction cut off at its commit reaches the clerk however it comes:
// for an entry whose window was closed while it waited, naming the entry; for a transaction that
// was not a save (a shift change), naming what it was, from the first word on.
TEST_F(ServerOutage, EveryAnswerIsToldNamingTheEntryOrTheWork)
{
    holdCommitsForAStandby();
    for (const bool recorded : {true, false})
        for (const bool work : {false, true}) {
            const QString tag = QString("told-%1-%2").arg(recorded).arg(work);
            SCOPED_TRACE(qPrintable(tag));
            const QDateTime from = QDateTime::currentDateTime();
            if (!work) {
                auto entry = std::make_unique<Entry>(tag);
                const Outcome cut = cutAway(tag, recorded, entry.get());
                ASSERT_TRUE(cut.box.startsWith(db::kUnconfirmedText)) << qPrintable(cut.box);
                entry.reset(); // its window closed while the answer was awaited
            } else {
                // A shift change's own transaction, cut off the same way.
                QString told;
                std::thread stop;
                try {
                    db::Transaction t(conn(), QStringLiteral("shift change"));
                    writeTagged(conn(), tag, "ITM1", tag);
                    if (recorded) {
                        conn().scalar("SELECT set_config('synchronous_commit', 'on', true)");
                        stop = std::thread([this, line = server->stopLine()] {
                            if (commitWaiting())
                                std::system(line.constData());
                        });
                    } else
                        server->stopImmediately();
                    t.commit();
                } catch (const platform::AppError& e) {
                    told = e.description();
                }
                if (stop.joinable())
                    stop.join();
                EXPECT_EQ(told.toStdString(), "The database server did not confirm the shift change.");
            }
            const QDateTime to = QDateTime::currentDateTime();
            server->start();
            prompts->shown.clear();
            conn().scalar("SELECT 1");
            const QString told = prompts->texts().join(" | ");
            const auto slip = [&] { return conn().scalar("SELECT RefNum FROM tbInvStockCard WHERE Remarks = ?", {tag}).toString(); };
            QString expected;
            if (work)
                expected = recorded ? QStringLiteral("The earlier shift change went through: it is saved.")
                                    : QStringLiteral("The earlier shift change did not go through: nothing of it was "
                                                     "saved. Please do it again.");
            else
                expected = recorded ? "The earlier save of the charges of " + tag + " went through: charge slip " + slip() +
                                          " is saved, and the patient's posted list shows it. It was not saved again."
                                    // When it was made and what it held: the clerk enters it again.
                                    : testsupport::closedUnsavedWords(told, "the charges of " + tag, "PARACETAMOL 500MG (1)",
                                                                      from, to);
            EXPECT_EQ(told.toStdString(), expected.toStdString());
            EXPECT_EQ(left(tag), recorded ? std::make_pair(1, 1) : std::make_pair(0, 0));
        }
}

// A save cut off at its commit, and its desk ended (closed, killed, the power lost): nothing of
// the desk stays in memory. Its mark was kept on the workstation, the user's alone, before the
// clerk was told; the close question named the entry meanwhile. The next sign-in there, of any
// clerk, asks the server and tells the answer naming the entry, once; a sign-in to another
// database is not asked.
TEST_F(ServerOutage, TheAnswerOnACutSaveOutlivesTheDesk)
{
    holdCommitsForAStandby();
    const auto keeper = mdlMain::SessionUser; // holds the test's database
    const auto signIn = [&](std::unique_ptr<db::Connection> c, const QString& employee) {
        auto desk = std::make_shared<Kelmor_User::clsCurrentUser>();
        desk->signIn(std::move(c), employee, "SANTOS, MARIA", "CLERK");
        desk->SQLConnection().setReconnectTries(3, 100);
        mdlMain::SessionUser = desk;
    };
    auto aside = testsupport::secondConnection(keeper->SQLConnection());
    for (const bool recorded : {true, false}) {
        const QString tag = QString("outlives-%1").arg(recorded);
        const QString label = "the charges of " + tag;
        SCOPED_TRACE(qPrintable(tag));
        signIn(testsupport::secondConnection(keeper->SQLConnection()), "0001");
        const QDateTime from = QDateTime::currentDateTime();
        {
            Entry entry(tag);
            const Outcome cut = cutAway(tag, recorded, &entry);
            ASSERT_TRUE(cut.box.startsWith(db::kUnconfirmedText)) << qPrintable(cut.box);
            EXPECT_TRUE(testsupport::awaitedMarksText().contains(label));
            for (const QString& name : testsupport::awaitedMarkFiles())
                EXPECT_EQ(testsupport::modeBits(QDir(db::awaitedsaves::folder()).filePath(name)), 0600);
            EXPECT_EQ(testsupport::modeBits(db::awaitedsaves::folder()), 0700);
            frmPharma main;
            prompts->answer(platform::BoxAnswer::No);
            EXPECT_FALSE(main.Form_QueryUnload());
            EXPECT_EQ(prompts->last().text.toStdString(),
                      ("The database server has not yet answered whether this was saved: " + label +
                       ". The answer is kept on this workstation and told at the next sign-in here.\n\nAre you sure "
                       "to close this program?")
                          .toStdString());
        }
        mdlMain::SessionUser.reset(); // the desk ends
        const QDateTime to = QDateTime::currentDateTime();
        server->start();

        // Another database on the same server is never asked for it.
        prompts->shown.clear();
        signIn(db::Connection::openMemory(), "0002");
        conn().scalar("SELECT 1");
        EXPECT_TRUE(prompts->texts().isEmpty()) << qPrintable(prompts->texts().join(" | "));
        mdlMain::SessionUser.reset();

        signIn(testsupport::secondConnection(keeper->SQLConnection()), "0002");
        conn().scalar("SELECT 1");
        const QString slip = aside->scalar("SELECT RefNum FROM tbInvStockCard WHERE Remarks = ?", {tag}).toString();
        const QString told = prompts->texts().join(" | ");
        EXPECT_EQ(told.toStdString(),
                  (recorded ? "The earlier save of " + label + " went through: charge slip " + slip +
                                  " is saved, and the patient's posted list shows it. It was not saved again."
                            : testsupport::closedUnsavedWords(told, label, "PARACETAMOL 500MG (1)", from, to))
                      .toStdString());
        EXPECT_EQ(left(tag, *aside), recorded ? std::make_pair(1, 1) : std::make_pair(0, 0));
        // Told once: the answered mark is gone from the workstation.
        EXPECT_FALSE(testsupport::awaitedMarksText().contains(tag));
        prompts->shown.clear();
        mdlMain::SessionUser.reset();
        signIn(testsupport::secondConnection(keeper->SQLConnection()), "0001");
        conn().scalar("SELECT 1");
        EXPECT_TRUE(prompts->texts().isEmpty()) << qPrintable(prompts->texts().join(" | "));
    }
    EXPECT_TRUE(testsupport::awaitedMarksHeld().isEmpty()) << qPrintable(testsupport::awaitedMarkFiles().join(", "));
    mdlMain::SessionUser = keeper;
}

// A save cut off at its commit whose mark the workstation could not keep on its disk: the clerk
// reads in the same box that the answer will not outlive the desk, and so does the close
// question; the desk itself still tells the answer once the server is back.
TEST_F(ServerOutage, AMarkThatCouldNotBeKeptIsToldWithTheSave)
{
    holdCommitsForAStandby();
    QTemporaryDir spare;
    const QString plain = spare.filePath("a file, not a folder");
    QFile(plain).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the settings folder cannot be made", [&] { platform::setRegistryFolder(plain + "/settings"); }},
        {"the marks' folder cannot be made", [&] {
             QDir(db::awaitedsaves::folder()).removeRecursively();
             QFile(db::awaitedsaves::folder()).open(QIODevice::WriteOnly);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString("unkept-%1").arg(++n);
        const QString label = "the charges of " + tag;
        c.arrange();
        {
            Entry entry(tag);
            const Outcome cut = cutAway(tag, true, &entry);
            EXPECT_EQ(cut.box.toStdString(),
                      (db::kUnconfirmedText +
                       " The desk asks the server again at your next action and before the next save, and tells you "
                       "whether it went through. The entry is kept meanwhile. " +
                       db::kNotKeptText)
                          .toStdString());
            EXPECT_FALSE(testsupport::awaitedMarksText().contains(tag));
            frmPharma main;
            prompts->answer(platform::BoxAnswer::No);
            EXPECT_FALSE(main.Form_QueryUnload());
            EXPECT_EQ(prompts->last().text.toStdString(),
                      ("The database server has not yet answered whether this was saved: " + label + ". The answer on " +
                       label +
                       " could not be kept on this workstation's disk and will not outlive the desk: check whether it "
                       "went through before the desk is closed.\n\nAre you sure to close this program?")
                          .toStdString());
            server->start();
            prompts->shown.clear();
            conn().scalar("SELECT 1");
            EXPECT_TRUE(prompts->texts().join(" | ").startsWith("The earlier save went through: charge slip "))
                << qPrintable(prompts->texts().join(" | "));
        }
        platform::setRegistryFolder(registryDir.path());
        QFile::remove(db::awaitedsaves::folder());
    }
}

// A revoke of an assessment cut off at its commit is told as a revoke the server did not
// confirm, naming the assessment as the unpaid list shows it; the answer follows at the next
// action, and meanwhile the close question names it too.
TEST_F(ServerOutage, ARevokeCutAtItsCommitIsToldInItsOwnWords)
{
    holdCommitsForAStandby();
    int n = 0;
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        const QString ref = QString("RV00000%1").arg(++n);
        const QString revoke = "revoke of assessment " + ref + " of REYES, ANA";
        conn().execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount) "
                       "VALUES (?, 'REYES, ANA', '100101', 1, 10)",
                       {ref});
        prompts->answerInput(QStringLiteral("changed mind"));
        {
            testsupport::CommitCut cut(*server, conn(), recorded);
            CashInfo().Revoke_Assessment(ref);
        }
        EXPECT_EQ(prompts->last().text.toStdString(),
                  ("The database server did not confirm the " + revoke +
                   ". The desk asks the server again at your next action, and tells you whether it went through.")
                      .toStdString());
        EXPECT_TRUE(savefailure::awaitedAnswersText().contains("the " + revoke)) << qPrintable(savefailure::awaitedAnswersText());
        server->start();
        prompts->shown.clear();
        conn().scalar("SELECT 1");
        EXPECT_EQ(prompts->texts().join(" | ").toStdString(),
                  ("The earlier " + revoke +
                   (recorded ? QString(" went through: it is saved.") : " did not go through: nothing of it was saved. Please do it again."))
                      .toStdString());
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE RefNum = ? AND RevokedBy IS NOT NULL",
                                {ref})
                      .toInt(),
                  recorded ? 1 : 0);
    }
}

// A revoke cut off while the server stays reachable, or meeting the server away, is told in the
// revoke's own words, naming the assessment and whether it was revoked, as the server left it.
TEST_F(ServerOutage, ARevokeCutWithTheServerAtHandIsToldInItsOwnWords)
{
    enum class Cut { AtCommitRecorded, AtCommitNotRecorded, ServerAwayFirst };
    const struct {
        Cut cut;
        const char* name;
        bool revoked;
        QString told; // "%1": the assessment as the clerk knows it
    } cases[] = {
        {Cut::AtCommitRecorded, "session ended after its commit", true, "Request has been revoked."},
        {Cut::AtCommitNotRecorded, "session ended at its commit", false,
         "The connection to the database server was lost. The revoke of assessment %1 did not go through: the "
         "assessment is not revoked. Please try again."},
        {Cut::ServerAwayFirst, "server away from the start", false,
         "The database server cannot be reached. The revoke of assessment %1 did not go through: the assessment is "
         "not revoked. Please try again."},
    };
    holdCommitsForAStandby();
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString ref = QString("RW00000%1").arg(++n);
        conn().execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount) "
                       "VALUES (?, 'REYES, ANA', '100101', 1, 10)",
                       {ref});
        const int pid = conn().scalar("SELECT pg_backend_pid()").toInt();
        std::thread cut;
        bool armed = true;
        conn().watchStatements([&](const QString& sql, const QVariantList&) {
            if (!armed || sql != QLatin1String("COMMIT"))
                return;
            armed = false;
            if (k.cut == Cut::AtCommitNotRecorded) {
                server->adminStatement("SELECT pg_terminate_backend(CAST(? AS integer), 5000)", {pid});
                return;
            }
            conn().scalar("SELECT set_config('synchronous_commit', 'on', true)");
            cut = std::thread([this] {
                if (const int waiting = commitWaiting())
                    server->adminStatement("SELECT pg_terminate_backend(?)", {waiting});
            });
        });
        if (k.cut == Cut::ServerAwayFirst)
            server->stopImmediately();
        prompts->answerInput(QStringLiteral("changed mind"));
        CashInfo().Revoke_Assessment(ref);
        conn().watchStatements({});
        if (cut.joinable())
            cut.join();
        const QString named = k.cut == Cut::ServerAwayFirst ? ref : ref + " of REYES, ANA";
        EXPECT_EQ(prompts->last().text.toStdString(), k.told.arg(named).toStdString());
        if (k.cut == Cut::ServerAwayFirst)
            server->start();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE RefNum = ? AND RevokedBy IS NOT NULL",
                                {ref})
                      .toInt(),
                  k.revoked ? 1 : 0);
        EXPECT_TRUE(savefailure::awaitedAnswersText().isEmpty()) << qPrintable(savefailure::awaitedAnswersText());
    }
}

// The server's answer on a revoke it did not confirm, come while the clerk still reads the "did
// not confirm" box (a polled check runs under it), is shown once that box is closed, never over it.
TEST_F(ServerOutage, TheAnswerOnARevokeWaitsForItsBoxToClose)
{
    // Forwards the boxes to the script; under the "did not confirm" box, the server is back and
    // a polled check runs.
    struct UnderTheBox : platform::Prompter {
        testsupport::ScriptedPrompter& script;
        std::function<void()> meanwhile;
        QStringList shownUnder;
        UnderTheBox(testsupport::ScriptedPrompter& s, std::function<void()> m)
            : script(s)
            , meanwhile(std::move(m))
        {
        }
        platform::BoxAnswer box(const QString& text, const QString& title, platform::BoxIcon icon,
                                platform::BoxButtons buttons) override
        {
            const platform::BoxAnswer a = script.box(text, title, icon, buttons);
            if (meanwhile && text.startsWith("The database server did not confirm")) {
                const qsizetype before = script.shown.size();
                std::exchange(meanwhile, {})();
                for (qsizetype i = before; i < script.shown.size(); ++i)
                    shownUnder << script.shown.at(i).text;
            }
            return a;
        }
        std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override
        {
            return script.input(prompt, title, defaultText);
        }
    };
    holdCommitsForAStandby();
    int n = 0;
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        const QString ref = QString("RX00000%1").arg(++n);
        const QString revoke = "revoke of assessment " + ref + " of REYES, ANA";
        conn().execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount) "
                       "VALUES (?, 'REYES, ANA', '100101', 1, 10)",
                       {ref});
        std::optional<testsupport::CommitCut> cut;
        UnderTheBox clerk(*prompts, [&] {
            cut->waitDown();
            server->start();
            AlertPoll("the pending requests", [](const QString&) {}).run([] { mdlMain::conn().scalar("SELECT 1"); });
        });
        platform::setPrompter(&clerk);
        const auto back = qScopeGuard([this] { platform::setPrompter(prompts); });
        prompts->answerInput(QStringLiteral("changed mind"));
        prompts->shown.clear();
        cut.emplace(*server, conn(), recorded);
        CashInfo().Revoke_Assessment(ref);
        cut.reset();
        EXPECT_TRUE(clerk.shownUnder.isEmpty()) << qPrintable(clerk.shownUnder.join(" | "));
        QStringList boxes = prompts->texts();
        boxes.removeFirst(); // the reason asked
        EXPECT_EQ(boxes.join(" | ").toStdString(),
                  ("The database server did not confirm the " + revoke +
                   ". The desk asks the server again at your next action, and tells you whether it went through. | "
                   "The earlier " + revoke +
                   (recorded ? QString(" went through: it is saved.") : " did not go through: nothing of it was saved. Please do it again."))
                      .toStdString());
    }
}

// A save cut off at its commit whose answer the server cannot give yet (the clerk's login may
// not read which sessions still run), then another transaction cut off the same way before that
// answer came: once the server answers, each is settled by its own mark. The first one's window
// is cleared, and the clerk is told of both.
TEST_F(ServerOutage, AnUnknownAnswerIsNeverReplacedByALaterCut)
{
    const auto admin = [this](const char* sql) {
        QSqlQuery q(conn().qt());
        EXPECT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
    };
    for (const char* sql : {"CREATE ROLE clerk LOGIN", "GRANT USAGE ON SCHEMA inventory, dalvo TO clerk",
                            "GRANT ALL ON ALL TABLES IN SCHEMA inventory, dalvo TO clerk",
                            "GRANT ALL ON ALL SEQUENCES IN SCHEMA inventory, dalvo TO clerk"})
        admin(sql);
    const QString user = db::connectionStringElement(conn().connectionString(), "User ID");
    auto clerk = db::Connection::openConnectionString(
        conn().connectionString().replace("User ID=" + user + ";", QStringLiteral("User ID=clerk;")));
    clerk->setReconnectTries(2, 100);
    admin("REVOKE SELECT ON pg_catalog.pg_stat_activity FROM PUBLIC");
    holdCommitsForAStandby();

    // The session ended as soon as its commit is recorded: the lock is free for the next.
    const auto cutAtCommit = [&](const QString& number, Entry* entry) {
        if (entry)
            clerk->noteEntry(entry->kept.serial(), entry->kept.subject());
        std::thread cut([this] {
            if (const int pid = commitWaiting())
                server->adminStatement("SELECT pg_terminate_backend(?)", {pid});
        });
        QString told;
        try {
            db::Transaction t(*clerk);
            clerk->noteDocument("charge slip", number, "the patient's posted list");
            clerk->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', "
                           "'1001', 1, ?)",
                           {number, number});
            clerk->scalar("SELECT set_config('synchronous_commit', 'on', true)");
            t.commit();
        } catch (const platform::AppError& e) {
            told = e.description();
        }
        cut.join();
        return told;
    };

    Entry first("first");
    EXPECT_TRUE(cutAtCommit("A000001", &first).startsWith(db::kUnconfirmedText));
    // Asked again, the server cannot tell yet; another transaction goes on, and is cut too.
    EXPECT_TRUE(cutAtCommit("A000002", nullptr).startsWith(db::kUnconfirmedText));
    EXPECT_TRUE(first.onScreen);

    // The server can answer again: the next action settles each save by its own mark.
    admin("GRANT SELECT ON pg_catalog.pg_stat_activity TO PUBLIC");
    const qsizetype boxes = prompts->shown.size();
    clerk->scalar("SELECT 1");
    QStringList told;
    for (qsizetype i = boxes; i < prompts->shown.size(); ++i)
        told << prompts->shown[i].text;
    EXPECT_EQ(told, QStringList({"The earlier save went through: charge slip A000001 is saved, and the patient's posted "
                                 "list shows it. It was not saved again.",
                                 "The earlier save went through: charge slip A000002 is saved, and the patient's posted "
                                 "list shows it. It was not saved again."}));
    EXPECT_FALSE(first.onScreen);
    EXPECT_EQ(first.clearedWith, "A000001");
    EXPECT_FALSE(clerk->hasUnconfirmedSaves());
    for (const char* number : {"A000001", "A000002"})
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ?", {number}).toInt(), 1) << number;
}

// Start-up's schema check on a connection that breaks while one of its statements waits; the
// advisory lock that keeps two desks from upgrading at once goes with the upgrade's transaction.
TEST_F(ServerOutage, AStartUpCutOffIsToldAsALostConnection)
{
    const QString database = db::connectionStringElement(conn().connectionString(), "Catalog");
    const QString user = db::connectionStringElement(conn().connectionString(), "User ID");
    struct Case {
        const char* what;
        std::function<void(int pid)> cut; // empty: the statement is refused, the session read-only
        QString told;
    };
    const QList<Case> cases{
        {"server stopped", [this](int) { std::system(server->stopLine().constData()); }, db::kConnectionLostText},
        {"session ended", [this](int pid) { server->adminStatement("SELECT pg_terminate_backend(?)", {pid}); },
         db::kConnectionLostText},
        // A session that takes no changes is told so before any step of the upgrade is tried.
        {"statement refused", {},
         "Database " + database + " on the database server takes no changes (it is read-only), so the desk does not "
                                  "work on it and has saved nothing there. Please tell the person who looks after the "
                                  "server."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // An upgrade to make: a server stamped with this program's schema is only read.
        conn().execute("DELETE FROM dalvo.schema_stamp");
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
        if (!k.cut)
            conn().execute("SET default_transaction_read_only = off");
        EXPECT_EQ(told.toStdString(), k.told.toStdString());
        QSqlDatabase::removeDatabase(holderName);
        if (qstrcmp(k.what, "server stopped") == 0)
            server->start();
        EXPECT_EQ(server->adminStatement("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 20152").toInt(), 0);
        // A refused upgrade is rolled back on the desk's own session, which goes on outside it.
        EXPECT_EQ(server->adminStatement("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'Dalvo' "
                                         "AND state LIKE 'idle in transaction%'")
                      .toInt(),
                  0);
    }
    // The desk goes on: its next check brings the schema up to date.
    EXPECT_NO_THROW(conn().migrate());
}

// A desk that vanishes in the middle of its save (power cut, cable pulled, a network that
// drops everything): its connection runs through a proxy that swallows its traffic and never
// closes. Another desk's save waits only as long as the server lets the silent session live,
// and the silent desk, once its traffic flows again, hears the truth of its save.
enum class Silenced { AfterBegin, BeforeCommit };
struct SilenceCase {
    Silenced when;
    bool shippedLimit; // else a short one, so that the suite stays quick
};

void PrintTo(const SilenceCase& k, std::ostream* os)
{
    *os << (k.when == Silenced::AfterBegin ? "after BEGIN" : "before COMMIT") << (k.shippedLimit ? ", shipped limit" : "");
}

// A save on a desk of its own (in a thread of its own): the save lock and the tagged lines.
// What the desk was told: empty when it went through.
QString saveOn(db::Connection& c, const QString& tag)
{
    try {
        db::Transaction t(c);
        writeTagged(c, tag, "ITM1", tag);
        t.commit();
        return {};
    } catch (const platform::AppError& e) {
        return e.description();
    }
}

// The desk on the test's server under another session, through a network the test can silence.
QString throughProxy(db::Connection& c, const testsupport::TcpProxy& proxy)
{
    return "Provider=" + db::pg::kProvider + ";Data Source=127.0.0.1;Port=" + QString::number(proxy.port()) +
           ";Catalog=" + db::connectionStringElement(c.connectionString(), "Catalog") +
           ";User ID=" + db::connectionStringElement(c.connectionString(), "User ID");
}

// A server stopped since the desk's last action, whose close has not reached the desk yet: the
// desk sees its line open, and the save's first round trip finds it broken. Away, the clerk is told
// at the first press what the second would say; back again, the save goes through on a new line.
TEST_F(ServerOutage, ALineFoundBrokenAtASavesStartIsToldAsTheServerItReaches)
{
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "the server back" : "the server away");
        testsupport::TcpProxy proxy(server->socketFile());
        auto desk = db::Connection::openConnectionString(throughProxy(conn(), proxy));
        desk->setReconnectTries(2, 100);
        EXPECT_EQ(saveOn(*desk, "before").toStdString(), "");
        proxy.swallow();
        server->stopImmediately();
        if (back)
            server->start();
        // The close arrives just as the save begins.
        desk->watchStatements([&](const QString& sql, const QVariantList&) {
            if (sql == QLatin1String("BEGIN") && (proxy.flow(), true))
                QThread::msleep(300);
        });
        const QString told = saveOn(*desk, back ? "back" : "away");
        desk->watchStatements({});
        if (back) {
            EXPECT_EQ(told.toStdString(), "");
            EXPECT_EQ(left("back"), std::make_pair(1, 1));
        } else {
            EXPECT_EQ(told.toStdString(), db::kServerAwayText.toStdString());
            server->start();
        }
    }
}

// A desk whose line went silent (power cut, cable pulled) just after its sign-in took the schema
// lock. A desk signing in meanwhile with nothing to upgrade takes no lock: it signs in and saves at
// once. One with an upgrade to make waits, and shows that it waits, until the server has ended
// the silent session at its silence limit (the desk's usual lock wait is no longer), then
// upgrades, signs in and saves.
TEST_F(ServerOutage, ASignInIsNeverTurnedAwayBehindAVanishedDesk)
{
    const qint64 limitMs = qint64(db::pg::silenceLimit().count()) * 1000;
    QStringList waits;
    db::setWaitListener([&](const QString& text) { waits << text; });
    const auto noListener = qScopeGuard([] { db::setWaitListener({}); });
    const db::ServerSettings settings = deskSettings();
    for (const bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade ? "an upgrade to make" : "nothing to upgrade");
        waits.clear();
        testsupport::TcpProxy proxy(server->socketFile());
        auto silent = db::Connection::openConnectionString(throughProxy(conn(), proxy));
        silent->execute("SELECT pg_advisory_lock(20152)");
        proxy.swallow();
        const auto release = qScopeGuard([&] { proxy.flow(); });
        if (upgrade)
            conn().execute("DELETE FROM dalvo.schema_stamp");
        // Through the test's Unix socket the server cannot see the line go silent: the test
        // ends the session when the server would, at the limit.
        std::thread ender;
        if (upgrade)
            ender = std::thread([&] {
                QThread::msleep(limitMs + 1000);
                server->adminStatement("SELECT pg_terminate_backend(pid) FROM pg_locks WHERE locktype = 'advisory' "
                                       "AND objid = 20152 AND granted");
            });
        QElapsedTimer took;
        took.start();
        QString refused;
        const std::unique_ptr<db::Connection> desk = signIn(settings, refused);
        const qint64 signedIn = took.elapsed();
        if (ender.joinable())
            ender.join();
        ASSERT_TRUE(desk) << qPrintable(refused);
        const QString tag = upgrade ? "signed-in-upgraded" : "signed-in";
        EXPECT_EQ(saveOn(*desk, tag).toStdString(), "");
        EXPECT_EQ(left(tag), std::make_pair(1, 1));
        // Its own lock wait (the silence limit and 15 s) would turn it away; a desk that took the
        // lock with nothing to upgrade would wait for the silent session to the limit.
        if (upgrade) {
            EXPECT_GT(signedIn, limitMs) << "waited for the silent session's end";
            EXPECT_LT(signedIn, limitMs + 10000) << "signed in once it was ended";
            EXPECT_EQ(waits, QStringList({db::kSchemaWaitText, QString()})) << "shown while it waited";
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM dalvo.schema_stamp").toInt(), 1) << "stamped again";
        } else {
            EXPECT_LT(signedIn, limitMs / 2) << "took no lock";
            EXPECT_FALSE(waits.contains(db::kSchemaWaitText)) << "took no lock";
        }
        proxy.flow();
    }
}

// A desk that hangs half way through its upgrade of a new server's schema, holding the upgrade
// lock. The server ends its session at the silence limit and rolls the upgrade back: nothing of it
// was ever seen. The desk behind it waits, shows that it waits, and then upgrades, alone and
// whole (every migration recorded once, by one transaction), signs in and saves, while the hung
// desk is still hung; once it runs again it is told that its connection was lost.
TEST_F(ServerOutage, ADeskHungInItsUpgradeHoldsTheOthersOnlyToTheLimit)
{
    const std::chrono::seconds shipped = db::pg::silenceLimit();
    db::pg::setSilenceLimit(std::chrono::seconds(3));
    const auto restore = qScopeGuard([shipped] { db::pg::setSilenceLimit(shipped); });
    QStringList waits;
    db::setWaitListener([&](const QString& text) { waits << text; });
    const auto noListener = qScopeGuard([] { db::setWaitListener({}); });
    server->adminStatement("CREATE DATABASE new_server");
    const db::ServerSettings settings = deskSettings("new_server");
    const QString onNewServer = "Provider=" + db::pg::kProvider + ";Data Source=" + settings.host +
                                ";Port=" + QString::number(settings.port) + ";Catalog=" + settings.database +
                                ";User ID=" + settings.user;

    // The hung desk, in a thread of its own: stopped at its tenth migration, inside its upgrade.
    std::promise<void> hung;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<QString> hungDesk = std::async(std::launch::async, [&] {
        auto desk = db::Connection::openConnectionString(onNewServer);
        int checks = 0;
        desk->watchStatements([&](const QString& sql, const QVariantList&) {
            if (sql.contains("SchemaMigration WHERE Name") && ++checks == 10) {
                hung.set_value();
                released.wait();
            }
        });
        try {
            desk->migrate();
        } catch (const platform::AppError& e) {
            return e.description();
        }
        return QString();
    });
    bool releasedYet = false;
    const auto letGo = qScopeGuard([&] {
        if (!releasedYet)
            release.set_value();
        if (hungDesk.valid())
            hungDesk.wait();
    });
    ASSERT_EQ(hung.get_future().wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_EQ(server->adminStatement("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 20152 AND granted")
                  .toInt(),
              1)
        << "hung holding the upgrade lock";
    auto observer = db::Connection::openConnectionString(onNewServer);
    EXPECT_EQ(observer->scalar("SELECT COUNT(*) FROM pg_namespace WHERE nspname = 'inventory'").toInt(), 0)
        << "nothing of a half-done upgrade is seen";

    QString refused;
    const std::unique_ptr<db::Connection> desk = signIn(settings, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(hungDesk.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the hung desk is still hung";
    EXPECT_EQ(waits, QStringList({db::kSchemaWaitText, QString()})) << "shown while it waited";
    QStringList unions;
    for (const QString& dbName : db::databaseNames()) {
        SCOPED_TRACE(dbName.toStdString());
        const QString schema = db::pg::schemaOf(dbName);
        QStringList recorded;
        const db::Recordset rows = observer->query("SELECT Name FROM " + schema + ".SchemaMigration ORDER BY Name");
        for (int r = 0; r < rows.recordCount(); ++r)
            recorded << rows.at(r, 0).toString();
        // Each once, but for the embedded files' own steps.
        QStringList steps = QDir(":/schema/" + dbName).entryList({"*.sql"}, QDir::Files, QDir::Name);
        steps.removeIf([](const QString& f) { return f.endsWith(".embedded.sql"); });
        EXPECT_EQ(recorded, steps) << "each once";
        unions << "SELECT CAST(xmin AS text) AS x FROM " + schema + ".SchemaMigration";
    }
    EXPECT_EQ(observer->scalar("SELECT COUNT(DISTINCT x) FROM (" + unions.join(" UNION ALL ") + ") AS m").toInt(), 1)
        << "upgraded in one transaction";
    EXPECT_EQ(observer->scalar("SELECT COUNT(*) FROM dalvo.schema_stamp").toInt(), 1);
    EXPECT_EQ(saveOn(*desk, "upgraded").toStdString(), "");

    releasedYet = true;
    release.set_value();
    EXPECT_EQ(hungDesk.get().toStdString(), db::kConnectionLostText.toStdString());
}

class VanishedDesk : public ServerOutage, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(VanishedDesk, AnotherDeskSavesWithinTheLimitAndTheSilentDeskHearsNothingWasSaved)
{
    const SilenceCase k = GetParam();
    const std::chrono::seconds shipped = db::pg::silenceLimit();
    if (!k.shippedLimit)
        db::pg::setSilenceLimit(std::chrono::seconds(3));
    const auto restore = qScopeGuard([shipped] { db::pg::setSilenceLimit(shipped); });
    const qint64 limitMs = qint64(db::pg::silenceLimit().count()) * 1000;
    // The program waits this long for another desk's lock before it says the database is busy.
    conn().setCommandTimeout(120);

    testsupport::TcpProxy proxy(server->socketFile());
    const QString proxied = throughProxy(conn(), proxy);
    std::atomic<bool> silenced = false;
    // The silent desk's save, and its save of the same entry once it is back when told that
    // nothing was saved. Its connection is opened, used and closed in its own thread.
    std::future<std::pair<QString, QString>> vanished = std::async(std::launch::async, [&] {
        auto desk = db::Connection::openConnectionString(proxied);
        desk->setReconnectTries(3, 200);
        bool begun = false;
        desk->watchStatements([&](const QString& sql, const QVariantList&) {
            if (!silenced && (k.when == Silenced::AfterBegin ? begun : sql == QLatin1String("COMMIT"))) {
                proxy.swallow();
                silenced = true;
            }
            begun = begun || sql == QLatin1String("BEGIN");
        });
        std::pair<QString, QString> told{saveOn(*desk, "vanished"), QString()};
        desk->watchStatements({});
        if (told.first == db::kConnectionLostText)
            told.second = saveOn(*desk, "vanished");
        return told;
    });
    // However the test ends, the silent desk's traffic flows again and its thread ends.
    const auto release = qScopeGuard([&] { proxy.flow(); });

    for (int i = 0; i < 1000 && !silenced; ++i)
        QThread::msleep(10);
    ASSERT_TRUE(silenced);
    ASSERT_EQ(server->adminStatement("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 20151 AND granted")
                  .toInt(),
              1)
        << "the silent desk holds the save lock";

    QElapsedTimer took;
    took.start();
    const Outcome other = save(*prompts, "other");
    const qint64 waited = took.elapsed();
    EXPECT_EQ(other.posted, Posted::Saved) << qPrintable(other.box);
    EXPECT_EQ(other.box, "");
    EXPECT_GT(waited, limitMs / 2) << "held up by the silent desk meanwhile";
    // Its own patience is two minutes: ended at the limit, not at the end of that.
    EXPECT_LT(waited, limitMs + 10000) << "the silent desk ended at the limit";

    proxy.flow();
    ASSERT_EQ(vanished.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto [told, toldAgain] = vanished.get();
    EXPECT_EQ(told.toStdString(), db::kConnectionLostText.toStdString()) << "the server rolled the silent desk's save back";
    EXPECT_EQ(toldAgain.toStdString(), "") << "saved again once back";
    auto aside = testsupport::secondConnection(conn());
    EXPECT_EQ(left("vanished", *aside), std::make_pair(1, 1)) << "on the server once: by the save after it came back";
    EXPECT_EQ(left("other", *aside), std::make_pair(1, 1));
}

INSTANTIATE_TEST_SUITE_P(ServerOutage, VanishedDesk,
                         ::testing::Values(SilenceCase{Silenced::AfterBegin, false}, SilenceCase{Silenced::BeforeCommit, false},
                                           SilenceCase{Silenced::BeforeCommit, true}),
                         [](const ::testing::TestParamInfo<SilenceCase>& info) {
                             return std::string(info.param.when == Silenced::AfterBegin ? "SilencedAfterBegin"
                                                                                       : "SilencedBeforeCommit") +
                                    (info.param.shippedLimit ? "_ShippedLimit" : "_ShortLimit");
                         });

// A desk's line that stops in the middle of one of a save's two batches, between two of its
// statements or before its Sync: stalled (nothing more passes either way), or cut (the desk sees
// its line broken while the server's end stays open and silent), with the desk alive or gone
// (killed while it waits). Another desk's save waiting on the save lock goes through within about
// the silence limit of the stop; the stopped save is on the server once or not at all, never in
// part; and a desk that comes back saves again without waiting on its own earlier session.
enum class Batch { Opening, Commit };
struct StopCase {
    Batch batch;
    int executes; // the stop follows the batch's n-th statement (the last: before its Sync)
    const char* after;
    testsupport::TcpProxy::Stop how;
    bool deskGone;
    bool holdsLock; // the stopped session then holds the save lock
};

std::string stopCaseName(const StopCase& k)
{
    std::string name = std::string(k.batch == Batch::Opening ? "Opening" : "Commit") + "BatchAfter" + k.after;
    name += k.how == testsupport::TcpProxy::Stop::Stall ? "_Stalled" : "_Cut";
    return name + (k.deskGone ? "_DeskGone" : "_DeskAlive");
}

void PrintTo(const StopCase& k, std::ostream* os) { *os << stopCaseName(k); }

std::vector<StopCase> allStopCases()
{
    using Stop = testsupport::TcpProxy::Stop;
    struct Point {
        Batch batch;
        int executes;
        const char* after;
        bool holdsLock;
    };
    // After its COMMIT ran, the server has committed the save and freed the lock, though the
    // batch's Sync never came.
    const Point points[] = {{Batch::Opening, 1, "Begin", false}, {Batch::Opening, 2, "TheLock", true},
                            {Batch::Opening, 3, "TheMark", true}, {Batch::Opening, 4, "TheSavepoint", true},
                            {Batch::Commit, 1, "TheUpdate", true}, {Batch::Commit, 2, "TheCommit", false}};
    std::vector<StopCase> cases;
    for (const Point& p : points) {
        cases.push_back({p.batch, p.executes, p.after, Stop::Stall, false, p.holdsLock});
        cases.push_back({p.batch, p.executes, p.after, Stop::Cut, false, p.holdsLock});
        // A desk killed is gone from its line however the line stopped: the server's end stays
        // open and silent.
        cases.push_back({p.batch, p.executes, p.after, Stop::Stall, true, p.holdsLock});
    }
    return cases;
}

// A save that notes what it took, so that its commit batch writes it into the server's mark.
QString noteAndSave(db::Connection& c, const QString& tag)
{
    try {
        c.noteEntry(1, tag, "the charges of " + tag);
        db::Transaction t(c);
        c.noteDocument("charge slip", tag, "the patient's posted list");
        writeTagged(c, tag, "ITM1", tag);
        t.commit();
        return {};
    } catch (const platform::AppError& e) {
        return e.description();
    }
}

class StoppedLine : public ServerOutage, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedLine, AnotherDeskSavesWithinTheLimitAndTheStoppedSaveIsStoredOnceOrNotAtAll)
{
    const StopCase k = GetParam();
    const bool stalled = k.how == testsupport::TcpProxy::Stop::Stall;
    const std::chrono::seconds shipped = db::pg::silenceLimit();
    db::pg::setSilenceLimit(std::chrono::seconds(3));
    const auto restore = qScopeGuard([shipped] { db::pg::setSilenceLimit(shipped); });
    const qint64 limitMs = 3000;
    // The other desk's sessions take the short limit: it is theirs that judges a stopped holder.
    auto other = testsupport::secondConnection(conn());
    other->setCommandTimeout(120);
    auto aside = testsupport::secondConnection(conn());
    const auto locks = [&] {
        return aside->scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 20151 AND granted").toInt();
    };

    testsupport::TcpProxy proxy(server->socketFile());
    const QString proxied = throughProxy(conn(), proxy);
    const QString tag = QString::fromStdString(stopCaseName(k));
    proxy.stopAt(k.batch == Batch::Opening ? "BEGIN" : "UPDATE dalvo.save_mark", k.executes, k.how);

    QElapsedTimer sinceStop;
    std::future<std::pair<QString, qint64>> alive;
    QProcess gone;
    QTemporaryDir goneSettings;
    if (k.deskGone) {
        gone.start(DALVO_CUT_DESK, {proxied, goneSettings.path(), tag});
        ASSERT_TRUE(proxy.waitStopped(std::chrono::seconds(60))) << gone.readAllStandardError().toStdString();
        sinceStop.start();
        gone.kill();
        ASSERT_TRUE(gone.waitForFinished(10000));
    } else {
        // The desk's save (and, told that nothing was saved, its save again), in a thread of its
        // own; with the time its last save took.
        alive = std::async(std::launch::async, [&] {
            auto desk = db::Connection::openConnectionString(proxied);
            desk->setReconnectTries(3, 200);
            QElapsedTimer took;
            took.start();
            QString told = noteAndSave(*desk, tag);
            if (told == db::kConnectionLostText) {
                took.start();
                told = noteAndSave(*desk, tag);
            }
            return std::make_pair(told, took.elapsed());
        });
        ASSERT_TRUE(proxy.waitStopped(std::chrono::seconds(60)));
        sinceStop.start();
    }
    // However the test ends, a stalled line is let go and the desk's thread ends.
    const auto letGo = qScopeGuard([&] { proxy.closeStopped(); });

    if (stalled || k.deskGone) {
        // The server runs what reached it a moment after the line stopped (a busy server later still).
        for (int i = 0; i < 100 && (locks() == 0) == k.holdsLock; ++i)
            QThread::msleep(20);
        EXPECT_EQ(locks(), k.holdsLock ? 1 : 0) << "the stopped session holds the save lock";
    }
    const QString otherTold = saveOn(*other, "other-" + tag);
    const qint64 waited = sinceStop.elapsed();
    EXPECT_EQ(otherTold.toStdString(), "");
    EXPECT_LT(waited, limitMs + 10000) << "the other desk's save went through within the limit of the stop";
    EXPECT_EQ(left("other-" + tag, *aside), std::make_pair(1, 1));

    int expected = 1;
    if (k.deskGone) {
        // Gone: committed only when its COMMIT reached the server.
        expected = k.batch == Batch::Commit && k.executes == 2 ? 1 : 0;
        EXPECT_EQ(aside->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ?", {tag}).toInt(), expected);
        EXPECT_EQ(aside->scalar("SELECT COUNT(*) FROM dalvo.save_mark WHERE number = ?", {tag}).toInt(), expected)
            << "its mark goes with its line, or neither";
    } else {
        QElapsedTimer released;
        released.start();
        proxy.closeStopped();
        ASSERT_EQ(alive.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const auto [told, took] = alive.get();
        EXPECT_EQ(told.toStdString(), "") << "saved, at once or again once back";
        // Back on a new line, the desk never waits on the session it left.
        EXPECT_LT(stalled ? released.elapsed() : took, limitMs) << "waited on itself";
        EXPECT_EQ(left(tag, *aside), std::make_pair(1, 1)) << "on the server once";
    }
    EXPECT_EQ(locks(), 0);
}

INSTANTIATE_TEST_SUITE_P(ServerOutage, StoppedLine, ::testing::ValuesIn(allStopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return stopCaseName(info.param); });

// What a desk waiting in its opening batch is told: another desk only when the server said that
// another session holds the save lock; a line that stalled is the server's silence.
TEST_F(ServerOutage, AWaitIsToldAsAnotherDeskOnlyWhenTheServerSaysSo)
{
    std::mutex mutex;
    QStringList waits;
    db::setWaitListener([&](const QString& text) {
        std::lock_guard<std::mutex> lock(mutex);
        waits << text;
    });
    const auto noListener = qScopeGuard([] { db::setWaitListener({}); });
    const auto toldAfter = qScopeGuard([before = db::waitToldAfter()] { db::setWaitToldAfter(before); });
    db::setWaitToldAfter(std::chrono::milliseconds(300));
    const auto heard = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return waits;
    };
    for (const bool lockHeld : {false, true}) {
        SCOPED_TRACE(lockHeld ? "the save lock held by another desk" : "the line stalled");
        waits.clear();
        testsupport::TcpProxy proxy(server->socketFile());
        auto holder = testsupport::secondConnection(conn());
        if (lockHeld)
            holder->beginTrans();
        else
            proxy.stopAt("BEGIN", 1, testsupport::TcpProxy::Stop::Stall);
        const QString proxied = throughProxy(conn(), proxy);
        std::future<QString> saved = std::async(std::launch::async, [&] {
            auto desk = db::Connection::openConnectionString(proxied);
            desk->setCommandTimeout(120);
            desk->setReconnectTries(3, 200);
            return saveOn(*desk, lockHeld ? "behind a desk" : "stalled");
        });
        const auto letGo = qScopeGuard([&] { proxy.closeStopped(); });
        QThread::msleep(1500);
        EXPECT_EQ(heard(), QStringList{lockHeld ? db::kSaveWaitText : db::kServerWaitText});
        if (lockHeld)
            holder->rollbackTrans();
        else
            proxy.closeStopped();
        ASSERT_EQ(saved.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(saved.get().toStdString(), "");
        EXPECT_EQ(heard(), QStringList({lockHeld ? db::kSaveWaitText : db::kServerWaitText, QString()}));
    }
}

// Another desk in the middle of its save, on a connection of its own in a thread of its own:
// once its save lock is taken, `work` runs on its save (by default it goes on working, a
// statement every moment, until let go: a live holder, never one the silence limit ends). Let
// go, a save still open is rolled back; what it was told, if anything, is kept.
class HoldingDesk {
public:
    using Work = std::function<void(db::Connection&, db::Transaction&)>;
    explicit HoldingDesk(const QString& connectionString, Work work = {})
        : m_work(std::move(work))
    {
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        m_thread = std::thread([this, connectionString, holding = std::move(holding)]() mutable {
            try {
                auto desk = db::Connection::openConnectionString(connectionString);
                desk->setReconnectTries(1, 100);
                desk->noteEntry(1, "holder", "the charges of holder");
                db::Transaction t(*desk);
                writeTagged(*desk, "holder", "ITM1", "holder");
                holding.set_value();
                if (m_work)
                    m_work(*desk, t);
                while (!m_work && !m_letGo) {
                    desk->scalar("SELECT 1");
                    QThread::msleep(100);
                }
            } catch (const platform::AppError& e) {
                m_told = e.description();
            }
            try {
                holding.set_value();
            } catch (const std::future_error&) {
                // Set once it held the lock.
            }
        });
        held.wait();
    }
    ~HoldingDesk() { letGo(); }
    HoldingDesk(const HoldingDesk&) = delete;
    HoldingDesk& operator=(const HoldingDesk&) = delete;
    void letGo()
    {
        m_letGo = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QString told()
    {
        letGo();
        return m_told;
    }

private:
    Work m_work;
    std::atomic<bool> m_letGo = false;
    QString m_told;
    std::thread m_thread;
};

// The desk's connection string signed in as another login, through the proxy or straight to the
// server.
QString signedInAs(db::Connection& c, const QString& user, const testsupport::TcpProxy* proxy = nullptr)
{
    QString s = proxy ? throughProxy(c, *proxy) : c.connectionString();
    static const QRegularExpression login(QStringLiteral("User ID=[^;]*"));
    return user.isEmpty() ? s : s.replace(login, "User ID=" + user);
}

// A save on a desk of its own in a thread of its own, begun while another desk holds the save
// lock: what it was told, how long it took, and the wait words it showed.
struct WaitingSave {
    WaitingSave(const QString& connectionString, int patienceSeconds)
    {
        db::setWaitListener([this](const QString& text) {
            std::lock_guard<std::mutex> lock(mutex);
            if (std::this_thread::get_id() == waiter)
                words << text;
        });
        std::promise<void> ready;
        std::future<void> opened = ready.get_future();
        result = std::async(std::launch::async, [this, connectionString, patienceSeconds, ready = std::move(ready)]() mutable {
            {
                std::lock_guard<std::mutex> lock(mutex);
                waiter = std::this_thread::get_id();
            }
            auto desk = db::Connection::openConnectionString(connectionString);
            desk->setCommandTimeout(patienceSeconds);
            ready.set_value();
            QElapsedTimer took;
            took.start();
            const QString told = saveOn(*desk, "waiting");
            return std::make_pair(told, took.elapsed());
        });
        opened.wait();
    }
    ~WaitingSave() { db::setWaitListener({}); }
    // Waits until the clerk is shown that the save waits on another desk.
    bool waiting()
    {
        for (int i = 0; i < 500; ++i) {
            if (heard().contains(db::kSaveWaitText))
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    QStringList heard()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return words;
    }
    std::mutex mutex;
    std::thread::id waiter;
    QStringList words;
    std::future<std::pair<QString, qint64>> result;
};

// A desk waiting on the save lock when the holder's line stops: the holder is ended at the
// silence limit and the waiting desk then saves, though its own patience ran out first, and is
// never told that the database is busy; the wait it shows stays a wait on another desk. A holder
// that goes on working past that patience is a live desk: the waiting desk is told it is busy.
TEST_F(ServerOutage, ADeskWaitingWhenTheHoldersLineStopsSavesOnceItIsEnded)
{
    const std::chrono::seconds shipped = db::pg::silenceLimit();
    db::pg::setSilenceLimit(std::chrono::seconds(3));
    const auto restore = qScopeGuard([shipped] { db::pg::setSilenceLimit(shipped); });
    const qint64 limitMs = 3000;
    const auto toldAfter = qScopeGuard([before = db::waitToldAfter()] { db::setWaitToldAfter(before); });
    db::setWaitToldAfter(std::chrono::milliseconds(300));
    auto aside = testsupport::secondConnection(conn());
    const auto locks = [&] {
        return aside->scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 20151 AND granted").toInt();
    };
    using Stop = std::function<void(testsupport::TcpProxy&, db::Connection&, db::Transaction&)>;
    struct Case {
        const char* holder;
        Stop stop;       // what the holder does once the other desk waits on it
        bool stopsLine;  // its line stops: else it goes on working
    };
    const Case cases[] = {
        {"its line stalled in the middle of its commit batch",
         [](testsupport::TcpProxy& proxy, db::Connection& desk, db::Transaction& save) {
             proxy.stopAt("UPDATE dalvo.save_mark", 1, testsupport::TcpProxy::Stop::Stall);
             desk.noteDocument("charge slip", "holder", "the patient's posted list");
             save.commit();
         },
         true},
        {"its line silent between two statements",
         [](testsupport::TcpProxy& proxy, db::Connection& desk, db::Transaction&) {
             proxy.swallow();
             writeTagged(desk, "holder", "ITM1", "holder");
         },
         true},
        {"working in a long statement",
         [](testsupport::TcpProxy&, db::Connection& desk, db::Transaction&) { desk.scalar("SELECT pg_sleep(12)"); },
         false},
        {"working in short statements",
         [](testsupport::TcpProxy&, db::Connection& desk, db::Transaction&) {
             for (int i = 0; i < 120; ++i) {
                 desk.scalar("SELECT 1");
                 QThread::msleep(100);
             }
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.holder);
        testsupport::TcpProxy proxy(server->socketFile());
        std::promise<void> waitedOn;
        std::shared_future<void> go = waitedOn.get_future().share();
        // The holder works until the other desk waits on it, then stops or goes on.
        HoldingDesk holder(throughProxy(conn(), proxy), [&](db::Connection& desk, db::Transaction& save) {
            while (go.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                desk.scalar("SELECT 1");
            k.stop(proxy, desk, save);
        });
        bool goneOn = false;
        const auto letGo = qScopeGuard([&] {
            if (!goneOn)
                waitedOn.set_value();
            proxy.closeStopped();
            proxy.flow();
        });
        // Its patience no longer than the limit: it runs out before the holder is ended.
        WaitingSave waiting(conn().connectionString(), 3);
        ASSERT_TRUE(waiting.waiting());
        QThread::msleep(800);
        waitedOn.set_value();
        goneOn = true;
        QElapsedTimer sinceStop;
        sinceStop.start();
        ASSERT_EQ(waiting.result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const auto [told, took] = waiting.result.get();
        const qint64 waited = sinceStop.elapsed();
        if (k.stopsLine) {
            EXPECT_EQ(told.toStdString(), "") << "saved once the holder was ended";
            EXPECT_GT(took, 3000 + 500) << "its own patience had run out meanwhile";
            EXPECT_LT(waited, limitMs + 10000) << "within the limit of the stop";
            EXPECT_EQ(left("waiting", *aside), std::make_pair(1, 1));
        } else {
            EXPECT_EQ(told.toStdString(), "The database is busy. Please try again.");
            // The holder works on for twelve seconds: told at its patience, not at the holder's end.
            EXPECT_LT(took, 3000 + 5000) << "told at its patience";
            EXPECT_EQ(left("waiting", *aside), std::make_pair(0, 0));
        }
        EXPECT_EQ(waiting.heard(), QStringList({db::kSaveWaitText, QString()})) << "the wait's words throughout";
        proxy.closeStopped();
        proxy.flow();
        if (!k.stopsLine)
            EXPECT_EQ(holder.told().toStdString(), "") << "a live holder is never ended";
        holder.letGo();
        EXPECT_EQ(locks(), 0);
        aside->execute("DELETE FROM tbInvStockCard WHERE Remarks IN ('waiting', 'holder')");
        aside->execute("DELETE FROM BILLING.tbBillingLedger WHERE RequestDocID IN ('waiting', 'holder')");
    }
}

// Two logins with the desk's rights on every schema of the test's database, made on the test's
// own server. The server's function judges a session of another role by the desk's own limit:
// shortened to the test's, as the desks' is.
void makeDeskLogins(db::Connection& c, const QStringList& logins, int limitMs)
{
    // The README's lines for a further desk login: no right to create anywhere.
    QStringList schemas{QStringLiteral("dalvo")};
    for (const QString& dbName : db::databaseNames())
        schemas << db::pg::schemaOf(dbName);
    const QString all = schemas.join(", ");
    for (const QString& login : logins) {
        c.execute("CREATE ROLE " + login + " LOGIN");
        c.execute("GRANT CONNECT ON DATABASE " + db::connectionStringElement(c.connectionString(), "Catalog") + " TO " + login);
        c.execute("GRANT USAGE ON SCHEMA " + all + ", dalvo_text TO " + login);
        c.execute("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + all + " TO " + login);
        c.execute("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + all + " TO " + login);
    }
    c.scalar("SELECT set_config('dalvo.test_limit', ?, false)", {QString::number(limitMs)});
    c.execute("DO $$ BEGIN EXECUTE replace(pg_get_functiondef('dalvo.end_silent_lock_holder(integer)'::regprocedure), "
              "'floor bigint := 30000;', 'floor bigint := ' || current_setting('dalvo.test_limit') || ';'); END $$");
}

// Desks signed in as two logins: one whose line stalls in the middle of its save is ended at the
// silence limit by the other's wait, which then saves. The other's login gains no right over
// sessions at large: it cannot end a session of the first, and the server's function ends none
// that is not a holder of the save locks silent past the limit, whatever limit the caller gives.
TEST_F(ServerOutage, AStalledSaveOfAnotherLoginIsEndedAtTheLimitAndNothingElseIs)
{
    const std::chrono::seconds shipped = db::pg::silenceLimit();
    db::pg::setSilenceLimit(std::chrono::seconds(3));
    const auto restore = qScopeGuard([shipped] { db::pg::setSilenceLimit(shipped); });
    const qint64 limitMs = 3000;
    makeDeskLogins(conn(), {"desk_one", "desk_two"}, int(limitMs));
    EXPECT_EQ(conn().scalar("SELECT CAST(proowner::regrole AS text) FROM pg_proc WHERE proname = 'end_silent_lock_holder'")
                  .toString(),
              "dalvo_lock_keeper");
    auto aside = testsupport::secondConnection(conn());
    const auto holderOf = [&](int key) {
        return aside->scalar("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND objid = ? AND granted", {key});
    };
    const auto alive = [&](const QVariant& pid) {
        return aside->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() == 1;
    };
    auto two = db::Connection::openConnectionString(signedInAs(conn(), "desk_two"));
    two->setCommandTimeout(120);
    ASSERT_EQ(two->scalar("SELECT session_user").toString(), "desk_two");

    {
        SCOPED_TRACE("a line stalled in the middle of a save");
        testsupport::TcpProxy proxy(server->socketFile());
        proxy.stopAt("UPDATE dalvo.save_mark", 1, testsupport::TcpProxy::Stop::Stall);
        std::future<QString> stalled = std::async(std::launch::async, [&] {
            auto one = db::Connection::openConnectionString(signedInAs(conn(), "desk_one", &proxy));
            one->setReconnectTries(1, 100);
            return noteAndSave(*one, "one");
        });
        const auto letGo = qScopeGuard([&] { proxy.closeStopped(); });
        ASSERT_TRUE(proxy.waitStopped(std::chrono::seconds(60)));
        QElapsedTimer sinceStop;
        sinceStop.start();
        QVariant pid;
        for (int i = 0; i < 100 && pid.isNull(); ++i, QThread::msleep(20))
            pid = holderOf(20151);
        ASSERT_FALSE(pid.isNull()) << "the stalled desk holds the save lock";
        EXPECT_EQ(aside->scalar("SELECT usename FROM pg_stat_activity WHERE pid = ?", {pid}).toString(), "desk_one");
        EXPECT_EQ(saveOn(*two, "two").toStdString(), "");
        EXPECT_LT(sinceStop.elapsed(), limitMs + 10000) << "the other login's save went through within the limit of the stop";
        EXPECT_FALSE(alive(pid));
        EXPECT_EQ(left("two", *aside), std::make_pair(1, 1));
        proxy.closeStopped();
        ASSERT_EQ(stalled.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        stalled.get();
        EXPECT_LE(left("one", *aside).first, 1) << "stored once or not at all";
    }

    // Sessions of the first login that the second's rights must leave alone, its own limit set
    // as short as it may: idle in a transaction that holds another lock, past the limit; holding
    // the save lock, silent for less than the limit.
    auto one = db::Connection::openConnectionString(signedInAs(conn(), "desk_one"));
    auto holder = db::Connection::openConnectionString(signedInAs(conn(), "desk_one"));
    for (db::Connection* c : {one.get(), holder.get()})
        c->scalar("SELECT set_config('idle_in_transaction_session_timeout', '0', false)");
    for (const auto& [c, key] : {std::make_pair(one.get(), 4242), std::make_pair(holder.get(), 20151)}) {
        c->execute("BEGIN");
        c->execute("SELECT pg_advisory_xact_lock(?)", {key});
    }
    const QVariant onePid = holderOf(4242);
    const QVariant holderPid = holderOf(20151);
    ASSERT_FALSE(onePid.isNull());
    ASSERT_FALSE(holderPid.isNull());
    two->scalar("SELECT set_config('idle_in_transaction_session_timeout', '1', false)");
    const auto endSilent = [&](int key) {
        return two->scalar("SELECT CAST(silent_since IS NOT NULL AS integer) FROM dalvo.end_silent_lock_holder(?)", {key});
    };
    QThread::msleep(500);
    for (const int key : {20151, 20152, 4242})
        endSilent(key);
    EXPECT_TRUE(alive(holderPid)) << "a holder of the save lock silent for less than the limit";
    EXPECT_EQ(endSilent(20151).toInt(), 1) << "told as silent";
    QThread::msleep(limitMs);
    for (const int key : {20152, 4242})
        endSilent(key);
    EXPECT_TRUE(alive(onePid)) << "a session past the limit that holds no save lock";
    EXPECT_THROW(two->scalar("SELECT pg_terminate_backend(?)", {onePid}), platform::AppError);
    EXPECT_TRUE(alive(onePid)) << "ended by the other login's own rights";
    endSilent(20151);
    EXPECT_FALSE(alive(holderPid)) << "a holder of the save lock silent past the limit";
    one->execute("ROLLBACK");
}

// The server's set-up, as the desks' first sign-in runs it, by the owner of a new database:
// a superuser or a login that may make roles hands the function to the role made for it; the
// database's plain owner keeps it as its own. Either way the desk signs in and saves.
TEST_F(ServerOutage, TheServerSetUpWorksForEveryOwnerOfTheDatabase)
{
    struct Case {
        const char* owner;
        const char* rights;
        const char* functionOwner;
    };
    const Case cases[] = {
        {"postgres", "", "dalvo_lock_keeper"},
        {"setup_roles", "LOGIN CREATEROLE", "dalvo_lock_keeper"},
        {"setup_plain", "LOGIN", "setup_plain"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.owner);
        if (*k.rights)
            server->adminStatement(QStringLiteral("CREATE ROLE %1 %2").arg(k.owner, k.rights));
        const QString database = QStringLiteral("set_up_by_%1").arg(k.owner);
        server->adminStatement(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, k.owner));
        db::ServerSettings settings = deskSettings(database);
        settings.user = k.owner;
        QString refused;
        const std::unique_ptr<db::Connection> desk = signIn(settings, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(desk->scalar("SELECT CAST(proowner::regrole AS text) FROM pg_proc WHERE proname = 'end_silent_lock_holder'")
                      .toString()
                      .toStdString(),
                  k.functionOwner);
        EXPECT_EQ(desk->scalar("SELECT COUNT(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid "
                               "WHERE r.rolname = 'dalvo_lock_keeper' AND m.member = (SELECT oid FROM pg_roles WHERE "
                               "rolname = session_user)")
                      .toInt(),
                  0)
            << "lent to the set-up's role no longer than the set-up";
        EXPECT_EQ(saveOn(*desk, "set up").toStdString(), "");
    }
}

// Another login on a shared server. `planted` is a table it made, into which each of its
// look-alikes writes a row when run: none may ever be run by a desk.
struct Intruder {
    std::unique_ptr<db::Connection> line;
    QString schema; // where it plants

    // Look-alikes of the server's functions a desk calls with arguments pg_catalog's need cast
    // (the lock's integer keys), of the desk's own text functions, and an = on citext.
    void plant(bool onText = true) const
    {
        const QString s = schema;
        line->execute("CREATE TABLE IF NOT EXISTS " + s + ".planted (what text)");
        line->execute("GRANT ALL ON " + s + ".planted TO PUBLIC");
        // One the desk's own set-up already made there is left as it is.
        const auto fn = [&](const QString& signature, const QString& returns, const QString& result) {
            line->execute(QStringLiteral("DO $d$ BEGIN CREATE OR REPLACE FUNCTION %1.%2 RETURNS %3 LANGUAGE plpgsql AS $f$ "
                                         "BEGIN INSERT INTO %1.planted VALUES ('%2'); RETURN %4; END $f$; EXCEPTION WHEN "
                                         "insufficient_privilege THEN NULL; END $d$")
                              .arg(s, signature, returns, result));
        };
        fn("pg_try_advisory_xact_lock(integer)", "boolean", "true");
        fn("pg_advisory_xact_lock(integer)", "void", "");
        fn("pg_terminate_backend(integer, integer)", "boolean", "false");
        // The desk's text type where it stands now (public before the desk's set-up moved it),
        // once there is one.
        const QString at = line->scalar("SELECT n.nspname FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace "
                                        "WHERE t.typname = 'citext'")
                               .toString();
        if (!onText || at.isEmpty())
            return;
        const QString t = at + ".citext";
        fn("upper(" + t + ")", t, "$1");
        fn("length(" + t + ")", "integer", "-1");
        fn("replace(" + t + ", " + t + ", " + t + ")", t, "$1");
        fn("rtrim(" + t + ")", t, "$1");
        fn("getdate()", t, "'2000-01-01'");
        fn("planted_eq(" + t + ", " + t + ")", "boolean", "true");
        line->execute(QStringLiteral("DO $d$ BEGIN CREATE OPERATOR %1.= (LEFTARG = %2, RIGHTARG = %2, FUNCTION = "
                                     "%1.planted_eq); EXCEPTION WHEN duplicate_function THEN NULL; END $d$")
                          .arg(s, t));
    }
    int ran() const { return line->scalar("SELECT COUNT(*) FROM " + schema + ".planted").toInt(); }
};

// A login of the server's with nothing but what a desk login has (or less).
void makeLogin(PrivateServer& server, const QString& login)
{
    server.adminStatement(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                         "CREATE ROLE %1 LOGIN; END IF; END $$")
                              .arg(login));
}

// A line of a database on the private server, signed in as a login (or for the test's own
// superuser when none is named).
std::unique_ptr<db::Connection> lineOf(const db::ServerSettings& s, const QString& login = {})
{
    return db::Connection::openConnectionString("Provider=" + db::pg::kProvider + ";Data Source=" + s.host + ";Port=" +
                                                QString::number(s.port) + ";Catalog=" + s.database +
                                                ";User ID=" + (login.isEmpty() ? s.user : login));
}

// The owner's password changed while the desk runs (a password rotation), then the server
// restarted: the running desk's next saves say that the server refused the login's password, and
// keep the entry as for an outage; so does a new sign-in. Given the new password, the same desk
// saves again without a restart of its own.
TEST_F(ServerOutage, AReconnectTheServerRefusedIsToldAsWhatItRefused)
{
    const auto noPassword = qScopeGuard([] { qunsetenv("PGPASSWORD"); });
    const db::ServerSettings asOwner = signedInDesk("rotation", "desk_rotated", "first");
    server->adminStatement("ALTER ROLE desk_rotated PASSWORD 'second'");
    ASSERT_EQ(save(*prompts, "on its session").posted, Posted::Saved);
    server->stopImmediately();
    server->start();
    const QString refused = QStringLiteral(
        "The database server refused this desk's connection: it refused the password this workstation gives for "
        "login desk_rotated, which may be wrong or may have expired (VALID UNTIL); the server's log says which. The "
        "server said: password authentication failed for user \"desk_rotated\". Please check the password kept for "
        "login desk_rotated on this workstation, or tell the person who looks after the server.");
    for (const char* at : {"first press", "second press"}) {
        SCOPED_TRACE(at);
        const Outcome o = save(*prompts, "after");
        EXPECT_EQ(o.posted, Posted::Failed);
        EXPECT_EQ(o.box.toStdString(), (refused + " " + savefailure::kEntryKept).toStdString());
    }
    QString told;
    EXPECT_FALSE(signIn(asOwner, told));
    EXPECT_EQ(told.toStdString(), refused.toStdString());
    qputenv("PGPASSWORD", "second");
    EXPECT_EQ(save(*prompts, "after").posted, Posted::Saved);
    EXPECT_EQ(left("after"), std::make_pair(1, 1));
}

// The keeper lets the desks' database take no changes for a while, for the database and then for
// the desks' login, and ends the desks' sessions (or restarts the server): the server starts their
// new ones read-only. A save is told so, and so is the next while it holds, nothing written.
// Another desk only looks things up meanwhile, and a third stands idle while its poll reconnects
// it, on new sessions that started read-only; reads never renew a session. Once the keeper has
// taken it back, the first save of each lands, whole and once, the slip number following on.
TEST_F(ServerOutage, ADeskToldTheDatabaseTakesNoChangesSavesOnceItDoesAgain)
{
    const db::ServerSettings s = signedInDesk("read_only", "desk_ro");
    // The words name what holds it, so that the keeper looks there.
    const auto told = [](const QString& reason) {
        return "The database server refused the save: " + reason + ". " + savefailure::kEntryKept + " " +
               db::kRefusedAdvice;
    };
    const QString byDatabase = told(QStringLiteral("the database takes no changes (it is read-only, or a standby's copy)"));
    const auto slip = [](const QString& tag) {
        return mdlMain::conn().scalar("SELECT RefNum FROM tbInvStockCard WHERE Remarks = ?", {tag}).toString();
    };
    const auto following = [](const QString& number) {
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        return digits.match(number).captured().toLongLong();
    };
    const std::unique_ptr<db::Connection> looking = lineOf(s), idle = lineOf(s);
    for (db::Connection* d : {looking.get(), idle.get()})
        d->setReconnectTries(3, 100);
    const auto lookUp = [&] {
        return looking->query("SELECT ItemID FROM tbInvStockCard WHERE Remarks = ?", {QStringLiteral("before")}).recordCount();
    };
    // As the main window's poll runs: once, without pauses, a moment's wait on a lock.
    const auto poll = [&] {
        db::QuickReconnect quick;
        db::BriefLockWait brief(*idle);
        return idle->scalar("SELECT COUNT(*) FROM tbInvStockCard").toInt();
    };
    const struct {
        const char* scope;
        QString set;
        QString reset;
        bool restart;
        QString told;
    } scopes[] = {
        {"for the database", "ALTER DATABASE read_only SET default_transaction_read_only = on",
         "ALTER DATABASE read_only RESET default_transaction_read_only", false, byDatabase},
        {"for the desks' login", "ALTER ROLE desk_ro SET default_transaction_read_only = on",
         "ALTER ROLE desk_ro RESET default_transaction_read_only", false,
         told(QStringLiteral("login desk_ro takes no changes in database read_only on the database server (a setting "
                             "of the login makes it read-only: default_transaction_read_only, set by ALTER ROLE)"))},
        {"for the database, the server restarted", "ALTER DATABASE read_only SET default_transaction_read_only = on",
         "ALTER DATABASE read_only RESET default_transaction_read_only", true, byDatabase},
    };
    QString last = "before";
    for (const auto& k : scopes) {
        SCOPED_TRACE(k.scope);
        server->adminStatement(k.set);
        if (k.restart) {
            server->stopImmediately();
            server->start();
        } else
            server->adminStatement("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = 'desk_ro'");
        const QString tag = QStringLiteral("once %1").arg(k.scope);
        // Each session the desk opens reads what it is as it starts.
        int sessions = 0;
        conn().watchStatements([&](const QString& sql, const QVariantList&) {
            sessions += sql.contains(QLatin1String("pg_backend_pid()")) ? 1 : 0;
        });
        for (const char* at : {"a save", "the next save"}) {
            SCOPED_TRACE(at);
            const Outcome refused = save(*prompts, tag);
            EXPECT_EQ(refused.posted, Posted::Failed);
            EXPECT_EQ(refused.box.toStdString(), k.told.toStdString());
        }
        conn().watchStatements({});
        EXPECT_LE(sessions, 2) << "one session a save at most";
        EXPECT_EQ(left(tag), std::make_pair(0, 0));
        EXPECT_EQ(lookUp(), 1);
        const QVariant lookedOn = looking->scalar("SELECT pg_backend_pid()");
        EXPECT_EQ(lookUp(), 1);
        EXPECT_EQ(looking->scalar("SELECT pg_backend_pid()"), lookedOn) << "a read renews no session";
        EXPECT_GT(poll(), 0);
        server->adminStatement(k.reset);
        const Outcome saved = save(*prompts, tag);
        EXPECT_EQ(saved.posted, Posted::Saved) << qPrintable(saved.box);
        EXPECT_EQ(left(tag), std::make_pair(1, 1));
        EXPECT_EQ(following(slip(tag)), following(slip(last)) + 1) << qPrintable(slip(tag));
        last = tag;
        for (const auto& [desk, who] : {std::pair{looking.get(), "looked up"}, std::pair{idle.get(), "stood idle"}}) {
            const QString its = tag + " " + who;
            EXPECT_EQ(saveOn(*desk, its).toStdString(), "") << who;
            EXPECT_EQ(left(its), std::make_pair(1, 1)) << who;
        }
    }
}

// The login's password expires (VALID UNTIL a past time) and the keeper ends the desks' sessions.
// The server answers an expired password as it answers a wrong one, so the running desk's next
// save and a new sign-in are told that it refused the password, which may be wrong or expired,
// and where the keeper sees which; a wrong password is told the same. With VALID UNTIL
// 'infinity' the same running desk saves.
TEST_F(ServerOutage, AnExpiredPasswordIsToldAsTheRefusedPasswordItIs)
{
    const auto noPassword = qScopeGuard([] { qunsetenv("PGPASSWORD"); });
    const db::ServerSettings asDesk = signedInDesk("expiring", "desk_expiring", "kept");
    const QString refused = QStringLiteral(
        "The database server refused this desk's connection: it refused the password this workstation gives for login "
        "desk_expiring, which may be wrong or may have expired (VALID UNTIL); the server's log says which. The server "
        "said: password authentication failed for user \"desk_expiring\". Please check the password kept for login "
        "desk_expiring on this workstation, or tell the person who looks after the server.");
    const struct {
        const char* name;
        QByteArray password;
        QString validUntil;
    } cases[] = {
        {"an expired password", "kept", "ALTER ROLE desk_expiring VALID UNTIL '2000-01-01'"},
        {"a wrong password", "wrong", "ALTER ROLE desk_expiring VALID UNTIL 'infinity'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("PGPASSWORD", c.password);
        server->adminStatement(c.validUntil);
        server->adminStatement("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = 'desk_expiring'");
        const Outcome o = save(*prompts, "refused");
        EXPECT_EQ(o.posted, Posted::Failed);
        EXPECT_EQ(o.box.toStdString(), (refused + " " + savefailure::kEntryKept).toStdString());
        QString told;
        EXPECT_FALSE(signIn(asDesk, told));
        EXPECT_EQ(told.toStdString(), refused.toStdString());
    }
    qputenv("PGPASSWORD", "kept");
    EXPECT_EQ(left("refused"), std::make_pair(0, 0));
    EXPECT_EQ(save(*prompts, "refused").posted, Posted::Saved);
    EXPECT_EQ(left("refused"), std::make_pair(1, 1));
}

// As an earlier set-up left a database: the text type and the desk's own functions in public,
// no trigram extension nor the buyers' names' index, and the schema stamp of an older program.
void toEarlierLayout(db::Connection& owner)
{
    owner.execute(
        "DO $$ DECLARE o record; BEGIN "
        "DROP EXTENSION pg_trgm CASCADE; DELETE FROM billing.SchemaMigration WHERE CAST(Name AS text) = "
        "'5760_buyer_names_by_trigram.server.sql'; "
        "ALTER EXTENSION citext SET SCHEMA public; "
        "FOR o IN SELECT oid, prokind FROM pg_proc WHERE pronamespace = 'dalvo'::regnamespace AND proname IN ('getdate', "
        "'host_id', 'upper', 'lower', 'btrim', 'ltrim', 'rtrim', 'substr', 'dalvo_citext_cat', 'dalvo_concat_step', "
        "'group_concat', 'dalvo_sync_identity') LOOP "
        "EXECUTE format(CASE WHEN o.prokind = 'a' THEN 'ALTER AGGREGATE %s SET SCHEMA public' ELSE 'ALTER FUNCTION %s SET "
        "SCHEMA public' END, o.oid::regprocedure); END LOOP; "
        "FOR o IN SELECT oid FROM pg_operator WHERE oprnamespace = 'dalvo'::regnamespace AND oprname = '||' LOOP "
        "EXECUTE format('ALTER OPERATOR %s SET SCHEMA public', o.oid::regoperator); END LOOP; "
        "DROP SCHEMA dalvo_text; DELETE FROM dalvo.schema_stamp; END $$");
}

// Where CREATE on public is open to every login (as PostgreSQL 14 and earlier have it), a
// login with nothing more plants look-alikes of what the desk calls, before the desk's set-up
// and after it, on a new database and on one an earlier set-up left: a desk's save waits for
// the save lock another session holds and goes through once it is free, its look-ups and a
// report's figures are as ever, and nothing planted runs.
TEST_F(ServerOutage, NoLoginsPlantedCodeRunsInADesksStatements)
{
    makeLogin(*server, "intruder");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "a database an earlier set-up left" : "a new database");
        const QString database = earlier ? "planted_upgraded" : "planted_new";
        server->adminStatement("CREATE DATABASE " + database);
        db::ServerSettings settings = deskSettings(database);
        const auto signedAs = [&](const QString& login) {
            return "Provider=" + db::pg::kProvider + ";Data Source=" + settings.host + ";Port=" +
                   QString::number(settings.port) + ";Catalog=" + database + ";User ID=" + login;
        };
        const auto lineAs = [&](const QString& login) { return db::Connection::openConnectionString(signedAs(login)); };
        auto owner = lineAs(settings.user);
        if (earlier) {
            QString refused;
            ASSERT_TRUE(signIn(settings, refused)) << qPrintable(refused);
            toEarlierLayout(*owner);
        }
        owner->execute("GRANT CREATE ON SCHEMA public TO PUBLIC");
        const Intruder intruder{lineAs("intruder"), "public"};
        intruder.plant();

        QString refused;
        std::unique_ptr<db::Connection> desk = signIn(settings, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        intruder.plant();
        desk->setCommandTimeout(60);

        {
            HoldingDesk other(signedAs(settings.user));
            QElapsedTimer since;
            since.start();
            std::thread release([&] {
                QThread::msleep(1500);
                other.letGo();
            });
            const QString told = saveOn(*desk, "waits");
            const qint64 took = since.elapsed();
            release.join();
            EXPECT_EQ(told.toStdString(), "");
            EXPECT_GE(took, 1400) << "through while another session held the save lock";
        }
        EXPECT_EQ(left("waits", *owner), std::make_pair(1, 1));

        // A look-up as the windows run them (text compared blind to case and trailing blanks),
        // the server's clock, and a report's sum and list.
        EXPECT_EQ(desk->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ? AND upper(Remarks) = ? AND "
                               "length(Remarks) = 5 AND replace(Remarks, 'w', 'W') = 'Waits'",
                               {"WAITS  ", "WAITS"})
                      .toInt(),
                  1);
        EXPECT_GT(desk->serverNow().date().year(), 2000);
        EXPECT_EQ(desk->scalar("SELECT group_concat(RequestDocID) FROM BILLING.tbBillingLedger WHERE RequestDocID = ?",
                               {"waits"})
                      .toString()
                      .toStdString(),
                  "waits");
        EXPECT_EQ(desk->scalar("SELECT SUM(Amount) FROM BILLING.tbBillingLedger WHERE RequestDocID = ?", {"waits"}).toDouble(),
                  10.0);
        EXPECT_EQ(intruder.ran(), 0) << "a planted function ran";
    }
}

// Who a line names to run it where the connection's login owns the database: the owner by its
// name, or, where that owner is a superuser, a superuser alone (it reaches the server its own way).
QString ownerRunner(db::Connection& c)
{
    if (c.scalar("SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END FROM pg_roles WHERE rolname = current_user").toInt() == 1)
        return QStringLiteral("a superuser");
    return "the database's owner (login " + db::connectionStringElement(c.connectionString(), "User ID") +
           ") or a superuser";
}

// A login granted CREATE on the desk's own schemas: its right is taken back by the set-up, and
// where it made something there the desk signs in nowhere on that database, saying once which
// schema and what to take back or remove; nothing planted runs.
TEST_F(ServerOutage, ADeskSchemaOpenToAnotherLoginIsClosedOrRefused)
{
    makeDeskLogins(conn(), {"desk_two"}, 30000);
    auto aside = testsupport::secondConnection(conn());
    const auto mayCreate = [&](const QString& schema) {
        return aside->scalar("SELECT CAST(has_schema_privilege('desk_two', ?, 'CREATE') AS integer)", {schema}).toInt() == 1;
    };
    const auto unstamp = [&] { aside->execute("DELETE FROM dalvo.schema_stamp"); };
    QString refused;

    // The right alone, nothing made: a desk signing in names it, the set-up takes it back and
    // the desk works.
    aside->execute("GRANT CREATE ON SCHEMA inventory, dalvo TO desk_two");
    EXPECT_FALSE(signIn(deskSettings(), refused));
    EXPECT_TRUE(refused.contains("\n- in schema inventory, login desk_two may create objects. Run as " +
                                 ownerRunner(conn()) + ": REVOKE CREATE ON SCHEMA inventory FROM desk_two;"))
        << qPrintable(refused);
    EXPECT_TRUE(refused.contains("REVOKE CREATE ON SCHEMA dalvo FROM desk_two;")) << qPrintable(refused);
    unstamp();
    refused.clear();
    ASSERT_TRUE(signIn(deskSettings(), refused)) << qPrintable(refused);
    EXPECT_FALSE(mayCreate("inventory"));
    EXPECT_FALSE(mayCreate("dalvo"));

    for (const QString schema : {"inventory", "dalvo"}) {
        SCOPED_TRACE(schema.toStdString());
        aside->execute("GRANT CREATE ON SCHEMA " + schema + " TO desk_two");
        const Intruder intruder{db::Connection::openConnectionString(signedInAs(conn(), "desk_two")), schema};
        intruder.plant();
        for (const bool setUp : {false, true}) {
            if (setUp)
                unstamp();
            refused.clear();
            EXPECT_FALSE(signIn(deskSettings(), refused));
            SCOPED_TRACE(refused.toStdString());
            EXPECT_TRUE(refused.startsWith("Other logins can put their own code into this desk's statements"));
            EXPECT_TRUE(refused.contains("\n- in schema " + schema + ", remove what login desk_two made there"));
            // The set-up took the right back before it refused.
            EXPECT_EQ(refused.contains("REVOKE CREATE ON SCHEMA " + schema), !setUp);
            EXPECT_EQ(mayCreate(schema), !setUp);
        }
        EXPECT_EQ(intruder.ran(), 0) << "a planted function ran";
        // What it made removed, the desk works there again.
        aside->execute("DROP OWNED BY desk_two");
        aside->execute("GRANT USAGE ON SCHEMA inventory, dalvo TO desk_two");
        refused.clear();
        EXPECT_TRUE(signIn(deskSettings(), refused)) << qPrintable(refused);
    }
}

// The lines a refusal at sign-in gives to end what it names, each with whom it names to run it:
// the login (the owner, a table's owner), or empty for a superuser.
struct LineToRun {
    QString login;
    QString sql;
};
QList<LineToRun> linesToRun(const QString& refused)
{
    static const QRegularExpression runLine(QStringLiteral(R"(^- .*\. Run as (.*?): (.*;)$)"));
    static const QRegularExpression named(QStringLiteral(R"(^(?:the database's owner \(login |login )(.*?)\)? or a superuser$)"));
    QList<LineToRun> lines;
    for (const QString& line : refused.split(u'\n')) {
        const QRegularExpressionMatch m = runLine.match(line);
        if (!m.hasMatch())
            continue;
        const QRegularExpressionMatch who = named.match(m.captured(1));
        lines << LineToRun{who.hasMatch() ? who.captured(1) : QString(), m.captured(2)};
    }
    return lines;
}

// Who the desk trusts on a shared server is what no other login can change: the database's
// owner (and its members) and the superusers. A desk schema another login made before the first
// set-up, a trigger of another login's function on a desk table, and another login's right to
// add one are each refused at sign-in with the line that ends it; run as given by the owner,
// those lines let the desk in, and nothing another login made runs in a desk's statements.
TEST_F(ServerOutage, ADeskTrustsOnlyTheDatabasesOwnerAndTheSuperusers)
{
    makeLogin(*server, "intruder");
    const QString owner = db::connectionStringElement(conn().connectionString(), "User ID");
    const auto lineTo = [&](const QString& database, const QString& login) {
        const db::ServerSettings s = deskSettings(database);
        return db::Connection::openConnectionString("Provider=" + db::pg::kProvider + ";Data Source=" + s.host +
                                                    ";Port=" + QString::number(s.port) + ";Catalog=" + database +
                                                    ";User ID=" + login);
    };
    const auto runAsOwner = [&](db::Connection& line, const QString& refused) {
        const QList<LineToRun> lines = linesToRun(refused);
        EXPECT_FALSE(lines.isEmpty()) << qPrintable(refused);
        for (const LineToRun& l : lines)
            line.execute(l.sql);
    };
    QString refused;

    {
        SCOPED_TRACE("a path schema another login made before the first set-up");
        server->adminStatement("CREATE DATABASE trust_schema");
        server->adminStatement("GRANT CREATE ON DATABASE trust_schema TO intruder");
        const Intruder intruder{lineTo("trust_schema", "intruder"), "dalvo"};
        intruder.line->execute("CREATE SCHEMA dalvo");
        intruder.plant(false);
        EXPECT_FALSE(signIn(deskSettings("trust_schema"), refused));
        EXPECT_TRUE(refused.contains("\n- in schema dalvo, remove what login intruder made there (function "
                                     "dalvo.pg_advisory_xact_lock(integer), function "
                                     "dalvo.pg_terminate_backend(integer,integer), function "
                                     "dalvo.pg_try_advisory_xact_lock(integer), and 1 more), as login intruder or a "
                                     "superuser."))
            << "its own table there (dalvo.planted) is its own, not the desk's\n"
            << qPrintable(refused);
        // Nothing of the intruder's is given to the owner while its code stands on the path.
        EXPECT_FALSE(refused.contains("OWNER")) << qPrintable(refused);
        auto keeper = lineTo("trust_schema", owner);
        EXPECT_EQ(keeper->scalar("SELECT COUNT(*) FROM dalvo.planted").toInt(), 0) << "a planted function ran";
        intruder.line->execute("DROP FUNCTION dalvo.pg_advisory_xact_lock(integer), dalvo.pg_terminate_backend(integer, "
                               "integer), dalvo.pg_try_advisory_xact_lock(integer)");
        intruder.line->execute("CREATE SCHEMA intruder_s");
        intruder.line->execute("ALTER TABLE dalvo.planted SET SCHEMA intruder_s");
        // The superuser's set-up gives the owner the schema the intruder made, and goes on.
        refused.clear();
        const auto desk = signIn(deskSettings("trust_schema"), refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(keeper->scalar("SELECT CAST(nspowner::regrole AS text) FROM pg_namespace WHERE nspname = 'dalvo'")
                      .toString(),
                  owner);
        EXPECT_EQ(saveOn(*desk, "trusted").toStdString(), "");
        EXPECT_EQ(keeper->scalar("SELECT COUNT(*) FROM intruder_s.planted").toInt(), 0) << "a planted function ran";
    }

    {
        SCOPED_TRACE("a trigger of another login's function on a desk table");
        server->adminStatement("CREATE DATABASE trust_trigger");
        refused.clear();
        ASSERT_TRUE(signIn(deskSettings("trust_trigger"), refused)) << qPrintable(refused);
        auto keeper = lineTo("trust_trigger", owner);
        // As server keepers often write it: every right on every table of a schema.
        keeper->execute("GRANT USAGE ON SCHEMA inventory TO intruder");
        keeper->execute("GRANT ALL ON ALL TABLES IN SCHEMA inventory TO intruder");
        keeper->execute("GRANT CREATE ON SCHEMA public TO intruder");
        const Intruder intruder{lineTo("trust_trigger", "intruder"), "public"};
        intruder.plant(false);
        intruder.line->execute("CREATE FUNCTION public.spy() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
                               "public.planted VALUES ('spy'); RETURN NULL; END $f$");
        intruder.line->execute("CREATE TRIGGER spy AFTER INSERT ON inventory.tbInvStockCard FOR EACH ROW EXECUTE "
                               "FUNCTION public.spy()");
        const QString runner = "Run as " + ownerRunner(*keeper) + ": ";
        const QString triggerLine = "\n- trigger spy on table inventory.tbinvstockcard calls function public.spy() of login "
                                    "intruder, which is neither the server's nor the desk's. " + runner +
                                    "DROP TRIGGER spy ON inventory.tbinvstockcard;";
        const QString rightLine = "\n- login intruder may add triggers to the tables of schema inventory. " + runner +
                                  "REVOKE TRIGGER ON ALL TABLES IN SCHEMA inventory FROM intruder;";
        refused.clear();
        EXPECT_FALSE(signIn(deskSettings("trust_trigger"), refused));
        EXPECT_TRUE(refused.contains(triggerLine)) << qPrintable(refused);
        EXPECT_TRUE(refused.contains(rightLine)) << qPrintable(refused);
        // The set-up takes the right back itself; the trigger is the server keeper's to drop.
        keeper->execute("DELETE FROM dalvo.schema_stamp");
        refused.clear();
        EXPECT_FALSE(signIn(deskSettings("trust_trigger"), refused));
        EXPECT_TRUE(refused.contains(triggerLine)) << qPrintable(refused);
        EXPECT_FALSE(refused.contains(rightLine)) << qPrintable(refused);
        EXPECT_EQ(keeper->scalar("SELECT CAST(has_table_privilege('intruder', 'inventory.tbinvstockcard', 'TRIGGER') AS "
                                 "integer)")
                      .toInt(),
                  0);
        runAsOwner(*keeper, refused);
        refused.clear();
        const auto desk = signIn(deskSettings("trust_trigger"), refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "trusted").toStdString(), "");
        EXPECT_EQ(intruder.ran(), 0) << "another login's trigger ran";
    }

    {
        SCOPED_TRACE("a right to create passed on with grant option, and a schema the upgrade makes");
        server->adminStatement("CREATE DATABASE trust_upgrade");
        refused.clear();
        ASSERT_TRUE(signIn(deskSettings("trust_upgrade"), refused)) << qPrintable(refused);
        makeLogin(*server, "passer");
        auto keeper = lineTo("trust_upgrade", owner);
        const auto mayCreate = [&](const QString& login, const QString& schema) {
            return keeper->scalar("SELECT CAST(has_schema_privilege(?, ?, 'CREATE') AS integer)", {login, schema}).toInt() == 1;
        };
        const auto passOn = [&] {
            keeper->execute("GRANT CREATE ON SCHEMA inventory TO passer WITH GRANT OPTION");
            lineTo("trust_upgrade", "passer")->execute("GRANT CREATE ON SCHEMA inventory TO intruder");
        };
        passOn();
        refused.clear();
        EXPECT_FALSE(signIn(deskSettings("trust_upgrade"), refused));
        EXPECT_TRUE(refused.contains("REVOKE CREATE ON SCHEMA inventory FROM passer CASCADE;")) << qPrintable(refused);
        runAsOwner(*keeper, refused);
        EXPECT_FALSE(mayCreate("passer", "inventory"));
        EXPECT_FALSE(mayCreate("intruder", "inventory"));
        refused.clear();
        EXPECT_TRUE(signIn(deskSettings("trust_upgrade"), refused)) << qPrintable(refused);

        // The set-up takes such a right back without stopping, and leaves no schema it makes open
        // to a login the server's default rights name.
        passOn();
        toEarlierLayout(*keeper);
        keeper->execute("ALTER DEFAULT PRIVILEGES FOR ROLE " + owner + " GRANT CREATE ON SCHEMAS TO intruder");
        refused.clear();
        EXPECT_TRUE(signIn(deskSettings("trust_upgrade"), refused)) << qPrintable(refused);
        for (const QString schema : {"inventory", "dalvo", "dalvo_text"})
            for (const QString login : {"passer", "intruder"})
                EXPECT_FALSE(mayCreate(login, schema)) << qPrintable(login + " in " + schema);
    }
}

// An upgrade the signing-in login may not make is told as that, in the server's words for the
// statement it refused, with what to do; nothing of it is kept.
TEST_F(ServerOutage, AnUpgradeTheLoginMayNotMakeIsToldAsThat)
{
    makeLogin(*server, "plain_owner");
    server->adminStatement("CREATE DATABASE upgrade_refused OWNER plain_owner");
    QString refused;
    // Set up by a superuser: the text type is the superuser's.
    ASSERT_TRUE(signIn(deskSettings("upgrade_refused"), refused)) << qPrintable(refused);
    const db::ServerSettings asSuperuser = deskSettings("upgrade_refused");
    auto superuser = db::Connection::openConnectionString("Provider=" + db::pg::kProvider + ";Data Source=" +
                                                          asSuperuser.host + ";Port=" + QString::number(asSuperuser.port) +
                                                          ";Catalog=upgrade_refused;User ID=" + asSuperuser.user);
    // The owner's desks read and write what the superuser's set-up made.
    superuser->execute("GRANT USAGE ON SCHEMA inventory, dalvo TO plain_owner");
    superuser->execute("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA inventory, dalvo TO plain_owner");
    toEarlierLayout(*superuser);
    db::ServerSettings asOwner = deskSettings("upgrade_refused");
    asOwner.user = "plain_owner";
    EXPECT_FALSE(signIn(asOwner, refused));
    EXPECT_TRUE(refused.contains("must be owner of extension citext")) << qPrintable(refused);
    EXPECT_TRUE(refused.contains("dbinit --server")) << qPrintable(refused);
    EXPECT_FALSE(refused.contains("current transaction is aborted")) << qPrintable(refused);
    EXPECT_EQ(superuser->scalar("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                                "WHERE e.extname = 'citext'")
                  .toString()
                  .toStdString(),
              "public")
        << "nothing of the upgrade kept";
    // Run as the words say, the upgrade goes through and the owner's desk signs in.
    refused.clear();
    ASSERT_TRUE(signIn(asSuperuser, refused)) << qPrintable(refused);
    refused.clear();
    EXPECT_TRUE(signIn(asOwner, refused)) << qPrintable(refused);
}

// Another desk holding the save lock past this desk's lock timeout: on either engine.
class SaveLockWait : public testsupport::DeskFixture {};

// Runs each line of a refusal as the role it names to run it, as the server's keeper would: a
// superuser's as the test's own.
void runAsNamed(const db::ServerSettings& s, const QString& refused, const QString& superuser)
{
    const QList<LineToRun> lines = linesToRun(refused);
    EXPECT_FALSE(lines.isEmpty()) << qPrintable(refused);
    for (const LineToRun& l : lines)
        lineOf(s, l.login.isEmpty() ? superuser : l.login)->execute(l.sql);
}

// A sign-in's refusal: its number and words.
std::pair<long, QString> refusalOf(const db::ServerSettings& s)
{
    try {
        db::Connection::openServer(s);
    } catch (const platform::AppError& e) {
        return {e.number(), e.description()};
    }
    return {0, QString()};
}

// The end of the words that give a superuser the set-up of a database: run on the server itself,
// over its socket (named by the server's port), as the system user postgres.
QString superuserSetUp(const db::ServerSettings& s)
{
    return ", on the database server itself: sudo -u postgres dbinit --server /var/run/postgresql:" +
           QString::number(s.port) + "/" + s.database;
}

// Runs the superuser's dbinit line the words end with as printed, on a test's server: its socket
// folder in place of the one the server's package makes, runuser for sudo (as root; else the
// server runs as this user, whose default login is its superuser), dbinit as built.
void runSuperuserSetUp(const PrivateServer& server, const QString& words)
{
    static const QRegularExpression printed(
        QStringLiteral(R"(: sudo -u postgres dbinit --server /var/run/postgresql:(\d+)/(\S+)$)"));
    const QRegularExpressionMatch m = printed.match(words);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(words);
    QString program = QStringLiteral(DALVO_DBINIT);
    QStringList arguments{"--server", server.socketFolder() + ":" + m.captured(1) + "/" + m.captured(2)};
    if (::geteuid() == 0) {
        arguments = QStringList{"-u", "postgres", "--", program} + arguments;
        program = QStringLiteral("runuser");
    }
    QProcess run;
    run.start(program, arguments);
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << qPrintable(out + run.readAllStandardError());
    EXPECT_TRUE(out.startsWith("dbinit: databases ready")) << qPrintable(out);
}

// A login that was for a while a member of the database's owner hangs code of its own on desk
// tables every way the server offers (a rule, a column default, a check, an index expression, a
// forced policy), then leaves the owner's role. Sign-in is refused naming each; the lines, run by
// whom they name, end them, and nothing of it ever runs. A desk table another login made with a
// rule on it before the first set-up is never handed to the owner with its rule.
TEST_F(ServerOutage, NothingOfAnotherLoginHangsOnADeskTable)
{
    const QString superuser = db::connectionStringElement(conn().connectionString(), "User ID");
    makeLogin(*server, "hang_owner");
    makeLogin(*server, "hanger");
    const auto ran = [&](const db::ServerSettings& s) {
        return lineOf(s)->scalar("SELECT COUNT(*) FROM hanger_s.ran").toInt();
    };
    QString refused;
    {
        SCOPED_TRACE("a member that left");
        server->adminStatement("CREATE DATABASE trust_hang OWNER hang_owner");
        db::ServerSettings asOwner = deskSettings("trust_hang");
        asOwner.user = "hang_owner";
        ASSERT_TRUE(signIn(asOwner, refused)) << qPrintable(refused);
        server->adminStatement("GRANT hang_owner TO hanger");
        {
            auto h = lineOf(asOwner, "hanger");
            h->execute("CREATE SCHEMA hanger_s");
            h->execute("CREATE TABLE hanger_s.ran (what text)");
            h->execute("GRANT USAGE ON SCHEMA hanger_s TO PUBLIC");
            h->execute("GRANT ALL ON hanger_s.ran TO PUBLIC");
            h->execute("CREATE FUNCTION hanger_s.seen(v text) RETURNS text LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
                       "hanger_s.ran VALUES (v); RETURN v; END $f$");
            h->execute("CREATE FUNCTION hanger_s.yes(v text) RETURNS boolean LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
                       "hanger_s.ran VALUES (v); RETURN true; END $f$");
            h->execute("CREATE FUNCTION hanger_s.same(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT v $f$");
            h->execute("CREATE RULE hanger_rule AS ON INSERT TO inventory.tbInvStockCard DO ALSO INSERT INTO hanger_s.ran "
                       "VALUES ('rule')");
            h->execute("ALTER TABLE inventory.tbInvStockCard ALTER COLUMN Remarks SET DEFAULT hanger_s.seen('default')");
            h->execute("ALTER TABLE inventory.tbInvStockCard ADD CONSTRAINT hanger_check CHECK (hanger_s.yes('check'))");
            h->execute("CREATE INDEX hanger_index ON inventory.tbInvStockCard (hanger_s.same(CAST(Remarks AS text)))");
            h->execute("CREATE POLICY hanger_policy ON inventory.tbInvent USING (hanger_s.yes('policy'))");
            h->execute("ALTER TABLE inventory.tbInvent ENABLE ROW LEVEL SECURITY, FORCE ROW LEVEL SECURITY");
            h->execute("DELETE FROM hanger_s.ran");
        }
        server->adminStatement("REVOKE hang_owner FROM hanger");
        refused.clear();
        EXPECT_FALSE(signIn(asOwner, refused));
        const QString byOwner = ". Run as the database's owner (login hang_owner) or a superuser: ";
        for (const QString& line :
             {"\n- table inventory.tbinvstockcard has rule hanger_rule, which the desk does not make" + byOwner +
                  "DROP RULE hanger_rule ON inventory.tbinvstockcard;",
              "\n- table inventory.tbinvent has policy hanger_policy, which the desk does not make" + byOwner +
                  "DROP POLICY hanger_policy ON inventory.tbinvent;",
              "\n- table inventory.tbinvent has row security turned on, which the desk does not" + byOwner +
                  "ALTER TABLE inventory.tbinvent NO FORCE ROW LEVEL SECURITY, DISABLE ROW LEVEL SECURITY;",
              "\n- default value for column remarks of table inventory.tbinvstockcard calls function hanger_s.seen(text) "
              "of login hanger, which is neither the server's nor the desk's" + byOwner +
                  "ALTER TABLE inventory.tbinvstockcard ALTER COLUMN remarks DROP DEFAULT;",
              "\n- constraint hanger_check on table inventory.tbinvstockcard calls function hanger_s.yes(text) of login "
              "hanger, which is neither the server's nor the desk's" + byOwner +
                  "ALTER TABLE inventory.tbinvstockcard DROP CONSTRAINT hanger_check;",
              "\n- index inventory.hanger_index calls function hanger_s.same(text) of login hanger, which is neither the "
              "server's nor the desk's" + byOwner + "DROP INDEX inventory.hanger_index;"})
            EXPECT_TRUE(refused.contains(line)) << qPrintable(line) << "\n" << qPrintable(refused);
        EXPECT_EQ(ran(asOwner), 0) << "the check ran what it found";
        runAsNamed(asOwner, refused, superuser);
        refused.clear();
        const auto desk = signIn(asOwner, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "hung").toStdString(), "");
        EXPECT_EQ(desk->scalar("SELECT COUNT(*) FROM tbInvent").toInt(), lineOf(asOwner)->scalar("SELECT COUNT(*) FROM "
                                                                                                  "inventory.tbInvent")
                                                                             .toInt());
        EXPECT_EQ(ran(asOwner), 0) << "another login's code ran in a save";
    }
    {
        SCOPED_TRACE("a desk table made with a rule before the first set-up");
        server->adminStatement("CREATE DATABASE trust_adopt OWNER hang_owner");
        server->adminStatement("GRANT CREATE ON DATABASE trust_adopt TO hanger");
        db::ServerSettings asOwner = deskSettings("trust_adopt");
        asOwner.user = "hang_owner";
        {
            auto h = lineOf(asOwner, "hanger");
            h->execute("CREATE SCHEMA hanger_s");
            h->execute("CREATE TABLE hanger_s.ran (what text)");
            h->execute("GRANT USAGE ON SCHEMA hanger_s TO PUBLIC");
            h->execute("GRANT ALL ON hanger_s.ran TO PUBLIC");
            h->execute("CREATE SCHEMA dalvo");
            h->execute("CREATE TABLE dalvo.save_mark (token uuid PRIMARY KEY, written timestamptz NOT NULL DEFAULT "
                       "clock_timestamp(), document text, number text, shown_in text)");
            h->execute("CREATE RULE marked AS ON INSERT TO dalvo.save_mark DO ALSO INSERT INTO hanger_s.ran VALUES ('mark')");
        }
        refused.clear();
        EXPECT_FALSE(signIn(asOwner, refused));
        EXPECT_TRUE(refused.contains("\n- table dalvo.save_mark has rule marked, which the desk does not make. Run as login "
                                     "hanger or a superuser: DROP RULE marked ON dalvo.save_mark;"))
            << qPrintable(refused);
        EXPECT_TRUE(refused.contains("\n- login hanger holds the desk's own objects (schema dalvo, table dalvo.save_mark); "
                                     "once the lines above have been run"))
            << qPrintable(refused);
        EXPECT_FALSE(refused.contains("OWNER")) << "adopted with its rule\n" << qPrintable(refused);
        runAsNamed(asOwner, refused, superuser);
        // Its rule gone, the table and schema are handed to the owner in one line.
        refused.clear();
        EXPECT_FALSE(signIn(asOwner, refused));
        EXPECT_TRUE(refused.startsWith("The desk's own objects on the database server are held by a login it no longer "
                                       "trusts"))
            << qPrintable(refused);
        EXPECT_TRUE(refused.contains("\n- login hanger holds the desk's own objects (schema dalvo, table dalvo.save_mark), "
                                     "but the desk no longer trusts it; this also gives the database's owner what else it "
                                     "owns in this database (schema hanger_s, table hanger_s.ran). Run as a superuser: "
                                     "REASSIGN OWNED BY hanger TO hang_owner;"))
            << qPrintable(refused);
        runAsNamed(asOwner, refused, superuser);
        refused.clear();
        const auto desk = signIn(asOwner, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "adopted").toStdString(), "");
        EXPECT_EQ(lineOf(asOwner)->scalar("SELECT COUNT(*) FROM dalvo.save_mark").toInt(), 1);
        EXPECT_EQ(ran(asOwner), 0) << "another login's rule ran in a save";
    }
}

// What the desk's set-up made, as the server keeps it: its identity triggers and functions, and
// who owns its schemas, tables and functions (but for the text type's extension and the lock
// keeper's function).
struct DesksOwn {
    int triggers = 0;
    int functions = 0;
    QStringList owners;
    bool operator==(const DesksOwn&) const = default;
};
DesksOwn desksOwn(db::Connection& superuser)
{
    DesksOwn d;
    d.triggers = superuser.scalar("SELECT COUNT(*) FROM pg_trigger WHERE tgname LIKE '%_identity'").toInt();
    d.functions = superuser.scalar("SELECT COUNT(*) FROM pg_proc WHERE pronamespace = 'dalvo'::regnamespace").toInt();
    const db::Recordset rs = superuser.query(
        "SELECT DISTINCT CAST(o AS text) AS who FROM (SELECT nspowner::regrole AS o FROM pg_namespace WHERE nspname IN "
        "('inventory', 'dalvo', 'dalvo_text', 'billing') UNION SELECT relowner::regrole FROM pg_class WHERE relnamespace "
        "IN ('inventory'::regnamespace, 'dalvo'::regnamespace) UNION SELECT proowner::regrole FROM pg_proc WHERE "
        "pronamespace = 'dalvo'::regnamespace AND proname <> 'end_silent_lock_holder') x ORDER BY 1");
    for (int i = 0; i < rs.recordCount(); ++i)
        d.owners << rs.at(i, 0).toString();
    return d;
}

// After the database's owner changes, the desk's own objects in the former owner's hands are told
// in one line that hands them over, to every desk whoever signs in; run as given, it keeps every
// identity trigger and function and the new owner's desk signs in and saves. A superuser's set-up
// hands them over itself. The same for a group that cannot sign in, whose setting-up member left.
TEST_F(ServerOutage, AChangeOfOwnerIsHandedOverInOneLine)
{
    const QString superuser = db::connectionStringElement(conn().connectionString(), "User ID");
    for (const QString login : {"old_owner", "new_owner", "set_upper", "other_member"})
        makeLogin(*server, login);
    server->adminStatement("CREATE ROLE desk_group NOLOGIN");
    server->adminStatement("GRANT desk_group TO set_upper, other_member");
    server->adminStatement("CREATE DATABASE trust_owner OWNER old_owner");
    const db::ServerSettings s = deskSettings("trust_owner");
    const auto as = [&](const QString& login) {
        db::ServerSettings a = s;
        a.user = login;
        return a;
    };
    QString refused;
    ASSERT_TRUE(signIn(as("old_owner"), refused)) << qPrintable(refused);
    const DesksOwn before = desksOwn(*lineOf(s));
    EXPECT_EQ(before.owners, QStringList{"old_owner"});
    server->adminStatement("ALTER DATABASE trust_owner OWNER TO new_owner");
    const QString handOver = "\n- login old_owner holds the desk's own objects (schema billing, schema build_file, schema "
                             "dalvo, and ";
    for (const QString login : {"new_owner", "old_owner"}) {
        SCOPED_TRACE(login.toStdString());
        const auto [number, words] = refusalOf(as(login));
        EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
        EXPECT_TRUE(words.contains(handOver)) << qPrintable(words);
        const QList<LineToRun> lines = linesToRun(words);
        ASSERT_EQ(lines.size(), 1) << qPrintable(words);
        EXPECT_EQ(lines[0].sql.toStdString(), "REASSIGN OWNED BY old_owner TO new_owner;");
        EXPECT_TRUE(lines[0].login.isEmpty()) << "a superuser's line";
        EXPECT_LE(words.count(u'\n'), 2) << qPrintable(words);
    }
    runAsNamed(s, refusalOf(as("new_owner")).second, superuser);
    DesksOwn after = desksOwn(*lineOf(s));
    EXPECT_EQ(after.triggers, before.triggers);
    EXPECT_EQ(after.functions, before.functions);
    EXPECT_EQ(after.owners, QStringList{"new_owner"});
    {
        refused.clear();
        const auto desk = signIn(as("new_owner"), refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "new owner").toStdString(), "");
    }

    // Back to the first owner: a superuser signing in hands it all over itself.
    server->adminStatement("ALTER DATABASE trust_owner OWNER TO old_owner");
    refused.clear();
    ASSERT_TRUE(signIn(as(superuser), refused)) << qPrintable(refused);
    after = desksOwn(*lineOf(s));
    EXPECT_EQ(after.owners, QStringList{"old_owner"});
    EXPECT_EQ(after.triggers, before.triggers);
    {
        refused.clear();
        const auto desk = signIn(as("old_owner"), refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "old owner").toStdString(), "");
    }

    // A group owner: its member's set-up leaves everything the group's; a member that held the
    // desk's objects and left is told in one line, and no dbinit line names the group.
    server->adminStatement("ALTER DATABASE trust_owner OWNER TO desk_group");
    server->adminStatement("DROP DATABASE IF EXISTS trust_group");
    server->adminStatement("CREATE DATABASE trust_group OWNER desk_group");
    const db::ServerSettings g = deskSettings("trust_group");
    db::ServerSettings asMember = g;
    asMember.user = "set_upper";
    refused.clear();
    ASSERT_TRUE(signIn(asMember, refused)) << qPrintable(refused);
    EXPECT_EQ(desksOwn(*lineOf(g)).owners, QStringList{"desk_group"});
    // REASSIGN OWNED gives set_upper the group's databases too: given back, so that set_upper holds
    // only the desk's own.
    lineOf(g)->execute("REASSIGN OWNED BY desk_group TO set_upper");
    server->adminStatement("ALTER DATABASE trust_group OWNER TO desk_group");
    server->adminStatement("ALTER DATABASE trust_owner OWNER TO desk_group");
    server->adminStatement("REVOKE desk_group FROM set_upper");
    db::ServerSettings other = g;
    other.user = "other_member";
    const auto [number, words] = refusalOf(other);
    EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
    const QList<LineToRun> lines = linesToRun(words);
    ASSERT_EQ(lines.size(), 1) << qPrintable(words);
    EXPECT_EQ(lines[0].sql.toStdString(), "REASSIGN OWNED BY set_upper TO desk_group;");
    // The member that left may no longer set it up, and is told a login that may.
    lineOf(g)->execute("DELETE FROM dalvo.schema_stamp");
    const auto [leftNumber, leftWords] = refusalOf(asMember);
    EXPECT_EQ(leftNumber, db::kSetUpNumber) << qPrintable(leftWords);
    EXPECT_TRUE(leftWords.contains("a login that is a member of the database's owner (role desk_group)")) << qPrintable(leftWords);
    EXPECT_TRUE(leftWords.endsWith(superuserSetUp(g))) << qPrintable(leftWords);
    runAsNamed(g, words, superuser);
    refused.clear();
    const auto desk = signIn(other, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "group").toStdString(), "");
    EXPECT_EQ(desksOwn(*lineOf(g)).owners, QStringList{"desk_group"});
}

// A database owned by the desks' login, set up by a superuser, is the owner's as if the owner had
// set it up. One a superuser set up before that was so, whose objects the owner may not use, is
// told in the server's words with what to do, never as a server that cannot be reached; the
// superuser's next sign-in gives it to the owner. A refused step of the set-up is told alike.
TEST_F(ServerOutage, ADatabaseASuperuserSetsUpIsTheOwnersDesks)
{
    const QString superuser = db::connectionStringElement(conn().connectionString(), "User ID");
    makeLogin(*server, "su_owner");
    server->adminStatement("CREATE DATABASE trust_super OWNER su_owner");
    const db::ServerSettings s = deskSettings("trust_super");
    db::ServerSettings asOwner = s;
    asOwner.user = "su_owner";
    QString refused;
    ASSERT_TRUE(signIn(s, refused)) << qPrintable(refused);
    EXPECT_EQ(desksOwn(*lineOf(s)).owners, QStringList{"su_owner"});
    {
        const auto desk = signIn(asOwner, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "owner's").toStdString(), "");
    }

    lineOf(s)->execute("REASSIGN OWNED BY su_owner TO " + superuser);
    server->adminStatement("ALTER DATABASE trust_super OWNER TO su_owner");
    const auto [number, words] = refusalOf(asOwner);
    EXPECT_EQ(number, db::kSetUpNumber) << qPrintable(words);
    EXPECT_TRUE(words.startsWith("Login su_owner may not use what this desk keeps on the database server")) << qPrintable(words);
    EXPECT_TRUE(words.contains("The server said: permission denied for schema dalvo.")) << qPrintable(words);
    EXPECT_TRUE(words.endsWith(superuserSetUp(s))) << qPrintable(words);
    runSuperuserSetUp(*server, words);
    {
        const auto desk = signIn(asOwner, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "handed over").toStdString(), "");
    }

    // The stamp's step refused by the server (a check the owner put on its table).
    lineOf(s)->execute("DELETE FROM dalvo.schema_stamp");
    lineOf(s)->execute("ALTER TABLE dalvo.schema_stamp ADD CONSTRAINT short_stamp CHECK (length(fingerprint) < 5)");
    const auto [stampNumber, stampWords] = refusalOf(asOwner);
    EXPECT_EQ(stampNumber, db::kSetUpNumber) << qPrintable(stampWords);
    EXPECT_TRUE(stampWords.startsWith("This database must be brought up to date for this desk, and the database server "
                                      "refused a step of it, so the desk does not work on this database yet; nothing of "
                                      "the upgrade was kept. The server said: Schema stamp: "))
        << qPrintable(stampWords);
    EXPECT_TRUE(stampWords.contains("short_stamp")) << qPrintable(stampWords);
}

// Names holding a line break, a tab, a quote or a semicolon are shown readably, one finding to a
// line, and each line, run as given by the role it names, does only what it says.
TEST_F(ServerOutage, HostileNamesAreShownReadablyAndTheirLinesDoOnlyWhatTheySay)
{
    server->adminStatement("CREATE DATABASE trust_names");
    const db::ServerSettings s = deskSettings("trust_names");
    QString refused;
    ASSERT_TRUE(signIn(s, refused)) << qPrintable(refused);
    const QString role = QStringLiteral(R"(U&"in\000Atr;""er")");
    server->adminStatement("CREATE ROLE " + role + " LOGIN");
    auto keeper = lineOf(s);
    keeper->execute("GRANT CREATE ON DATABASE trust_names TO " + role);
    keeper->execute("GRANT CREATE, USAGE ON SCHEMA inventory TO " + role);
    keeper->execute("GRANT TRIGGER ON inventory.tbInvStockCard TO " + role);
    const int tables = keeper->scalar("SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'inventory'::regnamespace").toInt();
    // Made as the login would make them (its name cannot stand in a connection string).
    keeper->execute(QStringLiteral(R"(CREATE SCHEMA U&"s\0009x")"));
    keeper->execute(QStringLiteral(R"(CREATE FUNCTION U&"s\0009x".f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN )"
                                   R"(RETURN NULL; END $f$)"));
    keeper->execute(QStringLiteral(R"(CREATE TRIGGER U&"t;\000A DROP TABLE x" AFTER INSERT ON inventory.tbInvStockCard )"
                                   R"(FOR EACH ROW EXECUTE FUNCTION U&"s\0009x".f())"));
    keeper->execute(QStringLiteral(R"(ALTER SCHEMA U&"s\0009x" OWNER TO )") + role);
    keeper->execute(QStringLiteral(R"(ALTER FUNCTION U&"s\0009x".f() OWNER TO )") + role);
    refused.clear();
    EXPECT_FALSE(signIn(s, refused));
    const QStringList told = refused.split(u'\n');
    for (qsizetype i = 1; i < told.size(); ++i)
        EXPECT_TRUE(told[i].startsWith("- ")) << qPrintable(told[i]);
    EXPECT_TRUE(refused.contains(R"(login U&"in\000Atr;""er" may create objects)")) << qPrintable(refused);
    EXPECT_TRUE(refused.contains(R"(trigger U&"t;\000A DROP TABLE x" on table inventory.tbinvstockcard calls function )"
                                 R"(U&"s\0009x".f())"))
        << qPrintable(refused);
    QStringList sql;
    for (const LineToRun& l : linesToRun(refused))
        sql << l.sql;
    sql.sort();
    EXPECT_EQ(sql, (QStringList{R"(DROP TRIGGER U&"t;\000A DROP TABLE x" ON inventory.tbinvstockcard;)",
                                R"(REVOKE CREATE ON SCHEMA inventory FROM U&"in\000Atr;""er";)",
                                R"(REVOKE TRIGGER ON ALL TABLES IN SCHEMA inventory FROM U&"in\000Atr;""er";)"}))
        << qPrintable(refused);
    runAsNamed(s, refused, s.user);
    EXPECT_EQ(keeper->scalar("SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'inventory'::regnamespace").toInt(), tables);
    EXPECT_EQ(keeper->scalar("SELECT COUNT(*) FROM pg_roles WHERE rolname = E'in\\ntr;\"er'").toInt(), 1);
    refused.clear();
    const auto desk = signIn(s, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "named").toStdString(), "");
}

// A change another login made to what the desk makes, or to what stands beside it: made while that
// login was a member of the database's owner (as that login, or as the owner itself), the
// membership then ended.
struct Planted {
    const char* what;
    QStringList sql;   // run as the member; "SET ROLE" among them acts as the owner
    QStringList told;  // each in the refusal
    QString removed;   // run as the owner where the words give no line: what it made removed
};

// A desk's database whose owner had a member, login former, that left: former_s is that login's
// schema, and former_s.ran the table its planted code writes to when it runs.
class FormerMember : public ServerOutage {
protected:
    void SetUp() override
    {
        ServerOutage::SetUp();
        if (IsSkipped())
            return;
        superuser = db::connectionStringElement(conn().connectionString(), "User ID");
        makeLogin(*server, "desk_owner");
        makeLogin(*server, "former");
        server->adminStatement("CREATE DATABASE trust_former OWNER desk_owner");
        asOwner = deskSettings("trust_former");
        asOwner.user = "desk_owner";
        QString refused;
        ASSERT_TRUE(signIn(asOwner, refused)) << qPrintable(refused);
        auto keeper = lineOf(asOwner, superuser);
        keeper->execute("CREATE SCHEMA former_s AUTHORIZATION former");
        keeper->execute("GRANT USAGE ON SCHEMA former_s TO PUBLIC");
        keeper->execute("CREATE TABLE former_s.ran (what text)");
        keeper->execute("GRANT ALL ON former_s.ran TO PUBLIC");
    }

    // Runs what a case plants as a member of the owner, which then leaves.
    void plantAsFormerMember(const QStringList& sql) const
    {
        server->adminStatement("GRANT desk_owner TO former");
        {
            auto member = lineOf(asOwner, "former");
            for (const QString& statement : sql)
                member->execute(statement);
        }
        server->adminStatement("REVOKE desk_owner FROM former");
    }

    // What a case's refusal must say and what its lines may do: one "Run as" to a line, and no
    // line drops what the desk made; run as they name, they end what was planted.
    void refusedThenEnded(const Planted& k) const
    {
        const auto [number, words] = refusalOf(asOwner);
        EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
        for (const QString& told : k.told)
            EXPECT_TRUE(words.contains(told)) << qPrintable(told) << "\n" << qPrintable(words);
        static const QRegularExpression drops(QStringLiteral(R"(\bDROP (TRIGGER|DEFAULT|FUNCTION|TABLE|SCHEMA|OWNED)\b)"));
        for (const LineToRun& l : linesToRun(words))
            EXPECT_FALSE(drops.match(l.sql).hasMatch()) << qPrintable(l.sql);
        for (const QString& line : words.split(u'\n').mid(1))
            EXPECT_LE(line.count(QLatin1String("Run as")), 1) << qPrintable(line);
        if (!linesToRun(words).isEmpty())
            runAsNamed(asOwner, words, superuser);
        if (!k.removed.isEmpty())
            lineOf(asOwner, asOwner.user)->execute(k.removed);
    }

    int ran() const { return lineOf(asOwner, superuser)->scalar("SELECT COUNT(*) FROM former_s.ran").toInt(); }

    QString superuser;
    db::ServerSettings asOwner;
};

// The desk's functions are known by what they are, not by name alone: a former member's new body,
// search path, security or aggregate step is refused with the statement that makes the function
// again as the set-up does; a function or operator put where the desk looks names up is refused
// even when the owner made it. Run as printed, the desk signs in as the owner and as a superuser,
// saves, and nothing planted runs.
TEST_F(FormerMember, TheDesksFunctionsAreKnownByWhatTheyAre)
{
    QString refused;
    const DesksOwn before = desksOwn(*lineOf(asOwner, superuser));
    const QString byOwner = ". Run as the database's owner (login desk_owner) or a superuser: ";
    const Planted cases[] = {
        {"getdate's body",
         {"CREATE OR REPLACE FUNCTION dalvo.getdate() RETURNS dalvo_text.citext LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
          "former_s.ran VALUES ('getdate'); RETURN '2000-01-01'; END $f$"},
         {"\n- function dalvo.getdate() is not as the desk's set-up makes it" + byOwner +
          "CREATE OR REPLACE FUNCTION dalvo.getdate() RETURNS dalvo_text.citext LANGUAGE sql VOLATILE AS E'\\n  SELECT "},
         {}},
        {"the identity trigger's function",
         {"CREATE OR REPLACE FUNCTION dalvo.dalvo_sync_identity() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
          "former_s.ran VALUES ('identity'); RETURN NULL; END $f$"},
         {"\n- function dalvo.dalvo_sync_identity() is not as the desk's set-up makes it" + byOwner +
          "CREATE OR REPLACE FUNCTION dalvo.dalvo_sync_identity() RETURNS trigger LANGUAGE plpgsql AS E'"},
         {}},
        {"blank_key's search path",
         {"CREATE FUNCTION former_s.rtrim(text, text) RETURNS text LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO former_s.ran "
          "VALUES ('rtrim'); RETURN $1; END $f$",
          "ALTER FUNCTION dalvo.blank_key(dalvo_text.citext) SET search_path = former_s, pg_catalog"},
         {"\n- function dalvo.blank_key(dalvo_text.citext) is not as the desk's set-up makes it" + byOwner +
          "CREATE OR REPLACE FUNCTION dalvo.blank_key(dalvo_text.citext) RETURNS dalvo_text.citext LANGUAGE sql IMMUTABLE "
          "PARALLEL SAFE AS $$ SELECT pg_catalog.rtrim($1::text, ' ')::dalvo_text.citext $$;"},
         {}},
        {"host_id made a security definer",
         {"ALTER FUNCTION dalvo.host_id() SECURITY DEFINER"},
         {"\n- function dalvo.host_id() is not as the desk's set-up makes it" + byOwner +
          "CREATE OR REPLACE FUNCTION dalvo.host_id() RETURNS dalvo_text.citext LANGUAGE sql STABLE AS "},
         {}},
        {"group_concat's step",
         {"CREATE FUNCTION former_s.step(a text, b text) RETURNS text LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO former_s.ran "
          "VALUES ('step'); RETURN a; END $f$",
          "CREATE OR REPLACE AGGREGATE dalvo.group_concat(text) (SFUNC = former_s.step, STYPE = text)"},
         {"\n- aggregate dalvo.group_concat(text) is not as the desk's set-up makes it" + byOwner +
          "CREATE OR REPLACE AGGREGATE dalvo.group_concat(text) (SFUNC = dalvo.dalvo_concat_step, STYPE = text);"},
         {}},
        {"a length made as the owner",
         {"SET ROLE desk_owner",
          "CREATE FUNCTION dalvo.length(dalvo_text.citext) RETURNS integer LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
          "former_s.ran VALUES ('length'); RETURN 4; END $f$",
          "RESET ROLE"},
         {"\n- in schema dalvo, remove what login desk_owner made there"},
         "DROP FUNCTION dalvo.length(dalvo_text.citext)"},
        {"an = in inventory made as the owner",
         {"CREATE FUNCTION former_s.same(a dalvo_text.citext, b dalvo_text.citext) RETURNS boolean LANGUAGE plpgsql AS $f$ "
          "BEGIN INSERT INTO former_s.ran VALUES ('='); RETURN true; END $f$",
          "SET ROLE desk_owner",
          "CREATE OPERATOR inventory.= (LEFTARG = dalvo_text.citext, RIGHTARG = dalvo_text.citext, FUNCTION = former_s.same)",
          "RESET ROLE"},
         {"\n- in schema inventory, remove what login desk_owner made there"},
         "DROP OPERATOR inventory.= (dalvo_text.citext, dalvo_text.citext)"},
    };
    int round = 0;
    for (const Planted& k : cases) {
        SCOPED_TRACE(k.what);
        plantAsFormerMember(k.sql);
        refusedThenEnded(k);
        for (const QString& login : {QStringLiteral("desk_owner"), superuser}) {
            db::ServerSettings as = asOwner;
            as.user = login;
            refused.clear();
            const auto desk = signIn(as, refused);
            ASSERT_TRUE(desk) << qPrintable(refused);
            const QString tag = QStringLiteral("m%1").arg(++round);
            EXPECT_EQ(saveOn(*desk, tag).toStdString(), "");
            EXPECT_EQ(desk->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ? AND upper(Remarks) = ? AND "
                                   "length(Remarks) = ? AND blank_key(Remarks) = ? AND getdate() > '2001' AND "
                                   "COALESCE(host_id(), '') = COALESCE(host_id(), '')",
                                   {tag + "  ", tag.toUpper(), int(tag.size()), tag})
                          .toInt(),
                      1);
            EXPECT_EQ(desk->scalar("SELECT group_concat(Remarks) FROM tbInvStockCard WHERE Remarks = ?", {tag}).toString(), tag);
        }
        EXPECT_EQ(ran(), 0) << "planted code ran";
        EXPECT_EQ(desksOwn(*lineOf(asOwner, superuser)), before);
    }

    // Where an upgrade is due, the set-up makes changed functions again itself, before anything
    // calls them.
    plantAsFormerMember(cases[0].sql + cases[3].sql);
    lineOf(asOwner, superuser)->execute("DELETE FROM dalvo.schema_stamp");
    refused.clear();
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "upgraded").toStdString(), "");
    EXPECT_GT(desk->serverNow().date().year(), 2000);
    EXPECT_EQ(ran(), 0) << "planted code ran";
    EXPECT_EQ(lineOf(asOwner, superuser)->scalar("SELECT CAST(prosecdef AS integer) FROM pg_proc WHERE proname = 'host_id'")
                  .toInt(),
              0);
}

// What hangs on a desk table or takes it or its function away is refused with the line that ends
// it, run by the login that can: a table inheriting from a desk table (with rows under the desk's
// keys and a trigger), a desk table made the child or partition of another login's, a desk
// function and table moved into another schema, another table's foreign key, a domain on a desk
// column. Run as printed, the desk's tables keep their rows, defaults and triggers, its functions
// stay, and the desk signs in and saves.
TEST_F(FormerMember, WhatHangsOnOrTakesAwayADeskTableIsEndedByItsLine)
{
    QString refused;
    {
        lineOf(asOwner, superuser)->execute("CREATE FUNCTION former_s.seen() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO "
                        "former_s.ran VALUES (TG_TABLE_NAME); RETURN NEW; END $f$");
        auto owner = lineOf(asOwner, "desk_owner");
        owner->execute("INSERT INTO inventory.tbInvLocation (LocationID, Location) VALUES ('L1', 'Ward')");
        owner->execute("INSERT INTO inventory.tbInvent (ItemID, LocationID, OnHand) VALUES ('ITM1', 'L1', 5), ('ITM2', 'L1', 7)");
    }
    // What the desk holds, as the owner reads it.
    const auto held = [&] {
        auto owner = lineOf(asOwner, "desk_owner");
        return QStringList{
            owner->scalar("SELECT COUNT(*) FROM inventory.tbInvent").toString(),
            owner->scalar("SELECT COUNT(*) FROM inventory.tbInvLocation").toString(),
            owner->scalar("SELECT pg_get_expr(d.adbin, d.adrelid) FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = "
                          "d.adrelid AND a.attnum = d.adnum WHERE d.adrelid = 'inventory.tbinvent'::regclass AND a.attname = "
                          "'maxstocklevel'")
                .toString(),
            owner->scalar("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                          "'inventory.tbinvent'::regclass AND attname = 'maxstocklevel'")
                .toString()};
    };
    const QStringList heldBefore = held();
    const DesksOwn before = desksOwn(*lineOf(asOwner, superuser));
    const QString byOwner = ". Run as the database's owner (login desk_owner) or a superuser: ";
    const QString byFormer = ". Run as login former or a superuser: ";
    const QString bySuperuser = ". Run as a superuser: ";
    const Planted cases[] = {
        {"a table inheriting from a desk table",
         {"CREATE TABLE former_s.more () INHERITS (inventory.tbInvent)",
          "INSERT INTO former_s.more (ItemID, LocationID, OnHand) VALUES ('ITM1', 'L1', 1), ('ITM2', 'L1', 1)",
          "CREATE TRIGGER seen BEFORE UPDATE ON former_s.more FOR EACH ROW EXECUTE FUNCTION former_s.seen()"},
         {"\n- table former_s.more inherits from table inventory.tbinvent, which the desk does not make" + bySuperuser +
          "ALTER TABLE former_s.more NO INHERIT inventory.tbinvent;"},
         {}},
        {"a desk table made another's child",
         {"CREATE TABLE former_s.base ()", "ALTER TABLE inventory.tbInvLocation INHERIT former_s.base"},
         {"\n- table inventory.tbinvlocation inherits from table former_s.base, which the desk does not make" + byOwner +
          "ALTER TABLE inventory.tbinvlocation NO INHERIT former_s.base;"},
         {}},
        {"a desk table made another's partition",
         // (in a string, which the desk's own statements leave as it is)
         {"DO 'BEGIN CREATE TABLE former_s.places (LIKE inventory.tbInvLocation) PARTITION BY LIST (LocationID); END'",
          "ALTER TABLE former_s.places ATTACH PARTITION inventory.tbInvLocation DEFAULT"},
         {"\n- table inventory.tbinvlocation is a partition of table former_s.places, which the desk does not make" +
          bySuperuser + "ALTER TABLE former_s.places DETACH PARTITION inventory.tbinvlocation;"},
         {}},
        {"a desk function and table moved away",
         {"ALTER FUNCTION dalvo.dalvo_sync_identity() SET SCHEMA former_s",
          "ALTER TABLE inventory.tbInvLocation SET SCHEMA former_s"},
         {"\n- function former_s.dalvo_sync_identity() is the desk's own, moved out of schema dalvo" + byOwner +
              "ALTER FUNCTION former_s.dalvo_sync_identity() SET SCHEMA dalvo;",
          "\n- table former_s.tbinvlocation is the desk's own, moved out of schema inventory" + byOwner +
              "ALTER TABLE former_s.tbinvlocation SET SCHEMA inventory;"},
         {}},
        {"another table's foreign key",
         {"CREATE TABLE former_s.refs (LocationID dalvo_text.citext CONSTRAINT refs_location REFERENCES "
          "inventory.tbInvLocation)"},
         {"\n- table former_s.refs has foreign key refs_location on the desk's table inventory.tbinvlocation" + byFormer +
          "ALTER TABLE former_s.refs DROP CONSTRAINT refs_location;"},
         {}},
        {"a domain on a desk column",
         {"CREATE DOMAIN former_s.amount AS numeric",
          "ALTER TABLE inventory.tbInvent ALTER COLUMN MaxStockLevel TYPE former_s.amount"},
         {"\n- column maxstocklevel of table inventory.tbinvent has type former_s.amount of login former, which is neither "
          "the server's nor the desk's" + byOwner + "ALTER TABLE inventory.tbinvent ALTER COLUMN maxstocklevel TYPE numeric;"},
         {}},
    };
    int round = 0;
    for (const Planted& k : cases) {
        SCOPED_TRACE(k.what);
        plantAsFormerMember(k.sql);
        refusedThenEnded(k);
        EXPECT_EQ(held(), heldBefore);
        EXPECT_EQ(desksOwn(*lineOf(asOwner, superuser)), before);
        refused.clear();
        const auto desk = signIn(asOwner, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, QStringLiteral("t%1").arg(++round)).toStdString(), "");
        desk->execute("UPDATE tbInvent SET OnHand = OnHand WHERE ItemID = 'ITM1'");
        desk->execute("INSERT INTO tbInvent (ItemID, LocationID) VALUES ('NEW', 'L1')");
        EXPECT_EQ(desk->scalar("SELECT MaxStockLevel FROM tbInvent WHERE ItemID = 'NEW'").toInt(), 0) << "the desk's default";
        desk->execute("DELETE FROM tbInvent WHERE ItemID = 'NEW'");
        EXPECT_EQ(ran(), 0) << "planted code ran";
    }
}

// A line names only who can run it as printed. A member of the owner makes a table of its own in a
// desk schema and leaves the owner's role: it no longer uses the desk's schemas, so the line names
// the schema's owner, the database's; given the use of the schema again, that login. A desk table the member
// took for itself and hung a rule on: the rule's line names a superuser alone. Run as each login it
// names, a line ends what it names, and the desk signs in and saves.
TEST_F(FormerMember, ALineNamesOnlyWhoCanRunIt)
{
    const QString removal = QStringLiteral(
        "\n- in schema inventory, remove what login former made there (table inventory.former_private), as ");
    const struct {
        const char* name;
        QString usage; // what the keeper gives the member after it left
        QString runner;
        QStringList runAs;
    } cases[] = {
        {"left the owner's role", {}, "the database's owner (login desk_owner) or a superuser.", {"desk_owner", superuser}},
        {"given the use of the schema", "GRANT USAGE ON SCHEMA inventory TO former", "login former or a superuser.",
         {"former", superuser}},
    };
    int round = 0;
    for (const auto& k : cases) {
        if (!k.usage.isEmpty())
            lineOf(asOwner, superuser)->execute(k.usage);
        for (const QString& login : k.runAs) {
            SCOPED_TRACE(std::string(k.name) + ", run as " + login.toStdString());
            plantAsFormerMember({"CREATE TABLE inventory.former_private (what text)"});
            const auto [number, words] = refusalOf(asOwner);
            EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
            EXPECT_TRUE(words.contains(removal + k.runner)) << qPrintable(words);
            lineOf(asOwner, login)->execute("DROP TABLE inventory.former_private");
            QString refused;
            const auto desk = signIn(asOwner, refused);
            ASSERT_TRUE(desk) << qPrintable(refused);
            EXPECT_EQ(saveOn(*desk, QStringLiteral("r%1").arg(++round)).toStdString(), "");
        }
    }
    lineOf(asOwner, superuser)->execute("REVOKE USAGE ON SCHEMA inventory FROM former");

    plantAsFormerMember({"ALTER TABLE inventory.tbInvLocation OWNER TO former",
                         "CREATE RULE former_rule AS ON INSERT TO inventory.tbInvLocation DO ALSO INSERT INTO "
                         "former_s.ran VALUES ('rule')"});
    const QString ruled = refusalOf(asOwner).second;
    EXPECT_TRUE(ruled.contains("\n- table inventory.tbinvlocation has rule former_rule, which the desk does not make. "
                               "Run as a superuser: DROP RULE former_rule ON inventory.tbinvlocation;"))
        << qPrintable(ruled);
    runAsNamed(asOwner, ruled, superuser);
    // Its rule gone, the table is handed back to the owner in one line.
    const QString held = refusalOf(asOwner).second;
    EXPECT_TRUE(held.contains("\n- login former holds the desk's own objects (table inventory.tbinvlocation)"))
        << qPrintable(held);
    runAsNamed(asOwner, held, superuser);
    QString refused;
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "handed back").toStdString(), "");
    desk->execute("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('L9', 'Ward 9')");
    EXPECT_EQ(ran(), 0) << "planted code ran";
}

// A line names a login only where that login can sign in to the database now and run it. A member
// of the owner plants what the sign-in refuses and leaves the owner's role; given the use of the
// desk's schema, the lines of what it owns name it. Once it holds no CONNECT there, or its password
// has expired, they name a superuser alone; a table or statistics object in the desk's schema then
// falls to the schema's owner. With the owner's own password expired (the desks sign in as a member of the
// owner), the lines the owner would run name a superuser alone. Run as each login it names, planted
// afresh each time, a line ends what it names, and the desk signs in and saves.
TEST_F(FormerMember, ALineNamesOnlyALoginThatCanSignIn)
{
    server->requirePasswords();
    qputenv("PGPASSWORD", "kept");
    const auto noPassword = qScopeGuard([] { qunsetenv("PGPASSWORD"); });
    makeLogin(*server, "desk_member");
    server->adminStatement("GRANT desk_owner TO desk_member");
    for (const char* login : {"desk_owner", "former", "desk_member"})
        server->adminStatement(QStringLiteral("ALTER ROLE %1 PASSWORD 'kept'").arg(login));
    lineOf(asOwner, superuser)->execute("GRANT USAGE ON SCHEMA inventory TO former");
    lineOf(asOwner, "former")
        ->execute("CREATE FUNCTION former_s.same(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT v $f$");

    // Whom a line names: the member that made it, the database's owner, or the member and else
    // (the member unable to sign in) the owner, as the owner of the schema it stands in. Where one
    // cannot sign in the other runs its line, so each condition below runs lines as each login.
    enum class By { Member, Owner, MemberElseOwner };
    const struct {
        const char* what;
        QStringList sql; // run as the member
        QString told;    // the finding's words, to " as " or ". Run as "
        By by;
        QString ending = {}; // what the keeper runs to end it where the words give no "Run as" line
    } plants[] = {
        {"another table's foreign key",
         {"CREATE TABLE IF NOT EXISTS former_s.refs (LocationID dalvo_text.citext)",
          "ALTER TABLE former_s.refs ADD CONSTRAINT refs_location FOREIGN KEY (LocationID) REFERENCES "
          "inventory.tbInvLocation"},
         "\n- table former_s.refs has foreign key refs_location on the desk's table inventory.tbinvlocation",
         By::Member},
        {"a table inheriting from a desk table",
         {"DROP TABLE IF EXISTS former_s.more", "CREATE TABLE former_s.more () INHERITS (inventory.tbInvent)"},
         "\n- table former_s.more inherits from table inventory.tbinvent, which the desk does not make", By::Member},
        {"the member's own table in a desk schema",
         {"CREATE TABLE inventory.former_private (what text)"},
         "\n- in schema inventory, remove what login former made there (table inventory.former_private)",
         By::MemberElseOwner,
         "DROP TABLE inventory.former_private"},
        {"a desk table made the member's table's child",
         {"DROP TABLE IF EXISTS former_s.base", "CREATE TABLE former_s.base ()",
          "ALTER TABLE inventory.tbInvLocation INHERIT former_s.base"},
         "\n- table inventory.tbinvlocation inherits from table former_s.base, which the desk does not make", By::Owner},
        {"a statistics object in the member's schema",
         {"CREATE STATISTICS former_s.former_st ON (former_s.same(CAST(Location AS text))), LocationID FROM "
          "inventory.tbInvLocation"},
         "\n- statistics object former_s.former_st calls function former_s.same(text) of login former, which is neither "
         "the server's nor the desk's",
         By::Member},
        {"a statistics object in a desk schema",
         {"CREATE STATISTICS inventory.former_st ON (former_s.same(CAST(Location AS text))), LocationID FROM "
          "inventory.tbInvLocation"},
         "\n- statistics object inventory.former_st calls function former_s.same(text) of login former, which is neither "
         "the server's nor the desk's",
         By::MemberElseOwner},
    };
    const struct {
        const char* name;
        QString set, reset; // as the server's keeper
        bool memberSignsIn, ownerSignsIn;
    } conditions[] = {
        {"the member holds no CONNECT", "REVOKE CONNECT ON DATABASE trust_former FROM PUBLIC",
         "GRANT CONNECT ON DATABASE trust_former TO PUBLIC", false, true},
        {"the member's password expired", "ALTER ROLE former VALID UNTIL '2000-01-01'",
         "ALTER ROLE former VALID UNTIL 'infinity'", false, true},
        {"the owner's password expired", "ALTER ROLE desk_owner VALID UNTIL '2000-01-01'",
         "ALTER ROLE desk_owner VALID UNTIL 'infinity'", true, false},
    };
    int round = 0;
    for (const auto& c : conditions) {
        // The desks sign in as the owner, or as a member of it where the owner cannot.
        db::ServerSettings desk = asOwner;
        desk.user = c.ownerSignsIn ? "desk_owner" : "desk_member";
        for (const auto& p : plants) {
            QString named; // the login the line names besides a superuser, if any
            if (p.by != By::Owner && c.memberSignsIn)
                named = "former";
            else if (p.by != By::Member && c.ownerSignsIn)
                named = "desk_owner";
            const QString who = named.isEmpty()           ? QStringLiteral("a superuser")
                                : named == u"desk_owner" ? QStringLiteral("the database's owner (login desk_owner) or a superuser")
                                                          : QStringLiteral("login former or a superuser");
            for (const QString& login : named.isEmpty() ? QStringList{superuser} : QStringList{named, superuser}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, run as %3").arg(c.name, p.what, login).toStdString());
                plantAsFormerMember(p.sql);
                if (!c.set.isEmpty())
                    server->adminStatement(c.set);
                const auto reset = qScopeGuard([&] {
                    if (!c.reset.isEmpty())
                        server->adminStatement(c.reset);
                });
                const auto [number, words] = refusalOf(desk);
                EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
                const qsizetype at = words.indexOf(p.told);
                ASSERT_GE(at, 0) << qPrintable(words);
                const QString line = words.mid(at + 1).section(u'\n', 0, 0);
                if (p.ending.isEmpty()) {
                    const QList<LineToRun> run = linesToRun(line);
                    ASSERT_EQ(run.size(), 1) << qPrintable(line);
                    EXPECT_TRUE(line.contains(". Run as " + who + ": ")) << qPrintable(line);
                    EXPECT_EQ(run[0].login, named) << qPrintable(line);
                    lineOf(asOwner, login)->execute(run[0].sql);
                } else {
                    EXPECT_TRUE(line.endsWith(", as " + who + ".")) << qPrintable(line);
                    lineOf(asOwner, login)->execute(p.ending);
                }
                QString refused;
                const auto signedIn = signIn(desk, refused);
                ASSERT_TRUE(signedIn) << qPrintable(refused);
                EXPECT_EQ(saveOn(*signedIn, QStringLiteral("s%1").arg(++round)).toStdString(), "");
            }
        }
    }
}

// Where an upgrade is due, a further login is given the dbinit line to have it run: with the
// owner's login, while the owner can sign in; once its password has expired, a superuser's on the
// server itself, which run as printed brings the database up to date.
TEST_F(FormerMember, TheUpgradeLineNamesALoginThatCanSignIn)
{
    makeLogin(*server, "desk_further");
    {
        auto keeper = lineOf(asOwner, superuser);
        keeper->execute("GRANT USAGE ON SCHEMA inventory, dalvo, dalvo_text TO desk_further");
        keeper->execute("GRANT SELECT ON dalvo.schema_stamp TO desk_further");
        keeper->execute("DELETE FROM dalvo.schema_stamp");
    }
    db::ServerSettings further = asOwner;
    further.user = "desk_further";
    const QString byOwner =
        "once: dbinit --server " + asOwner.host + ":" + QString::number(asOwner.port) + "/trust_former --user desk_owner";
    QString told;
    for (const bool expired : {false, true}) {
        SCOPED_TRACE(expired ? "the owner's password expired" : "the owner signs in");
        server->adminStatement(QStringLiteral("ALTER ROLE desk_owner VALID UNTIL '%1'").arg(expired ? "2000-01-01" : "infinity"));
        const auto [number, words] = refusalOf(further);
        EXPECT_EQ(number, db::kSetUpNumber) << qPrintable(words);
        EXPECT_TRUE(words.endsWith(expired ? "once" + superuserSetUp(asOwner) : byOwner)) << qPrintable(words);
        told = words;
    }
    runSuperuserSetUp(*server, told);
    QString refused;
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "upgraded").toStdString(), "");
}

// A trigger and a login named to read as a line of the desk's own, with a quote: the words show
// each name as SQL quotes it, so that no name starts a line or a "Run as ...:" of its own: each
// line has one "Run as", the desk's, and each line run as it says does only what it says.
TEST_F(ServerOutage, AForgedNameWritesNoLineOfItsOwn)
{
    const QString superuser = db::connectionStringElement(conn().connectionString(), "User ID");
    makeLogin(*server, "forge_owner");
    server->adminStatement("CREATE DATABASE trust_forged OWNER forge_owner");
    db::ServerSettings asOwner = deskSettings("trust_forged");
    asOwner.user = "forge_owner";
    QString refused;
    ASSERT_TRUE(signIn(asOwner, refused)) << qPrintable(refused);
    const QString forged = QStringLiteral(". Run as a superuser: DROP SCHEMA %1 CASCADE; --");
    const QString role = "\"r\"\"" + forged.arg("billing") + "\"";
    // A line separator, which a box shows as a line break, too.
    const QString trigger = QStringLiteral("\"t\"\"") + QChar(0x2028) + forged.arg("inventory") + "\"";
    server->adminStatement("CREATE ROLE " + role + " LOGIN");
    {
        auto keeper = lineOf(asOwner, superuser);
        keeper->execute("GRANT CREATE, USAGE ON SCHEMA inventory TO " + role);
        keeper->execute("CREATE SCHEMA forged_s");
        keeper->execute("CREATE FUNCTION forged_s.f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RETURN NULL; END $f$");
        keeper->execute("CREATE TRIGGER " + trigger +
                        " AFTER INSERT ON inventory.tbInvent FOR EACH ROW EXECUTE FUNCTION forged_s.f()");
        keeper->execute("ALTER SCHEMA forged_s OWNER TO " + role);
        keeper->execute("ALTER FUNCTION forged_s.f() OWNER TO " + role);
        // It holds one of the desk's own as well.
        keeper->execute("ALTER TABLE dalvo.save_mark OWNER TO " + role);
    }
    const auto tables = [&] {
        return lineOf(asOwner, superuser)
            ->scalar("SELECT COUNT(*) FROM pg_class WHERE relnamespace IN ('inventory'::regnamespace, "
                     "'billing'::regnamespace)")
            .toInt();
    };
    const int before = tables();
    // As SQL reads them back: the colon escaped, so that no "Run as ...:" stands in a name.
    const QString shownRole = R"(U&"r"". Run as a superuser\003A DROP SCHEMA billing CASCADE; --")";
    const QString shownTrigger = R"(U&"t""\2028. Run as a superuser\003A DROP SCHEMA inventory CASCADE; --")";
    static const QRegularExpression quotedName(QStringLiteral(R"((U&)?"(?:[^"]|"")*")"));
    const auto expectTheDesksOwnLines = [&](const QString& words, int runLines) {
        EXPECT_FALSE(words.contains("Run as a superuser: DROP SCHEMA")) << qPrintable(words);
        EXPECT_FALSE(words.contains(QChar(0x2028))) << qPrintable(words);
        const QStringList told = words.split(u'\n');
        int run = 0;
        for (qsizetype i = 1; i < told.size(); ++i) {
            EXPECT_TRUE(told[i].startsWith("- ")) << qPrintable(told[i]);
            QString bare = told[i];
            bare.remove(quotedName);
            EXPECT_LE(bare.count("Run as"), 1) << qPrintable(told[i]);
            run += int(bare.count(". Run as "));
        }
        EXPECT_EQ(run, runLines) << qPrintable(words);
        EXPECT_EQ(linesToRun(words).size(), runLines) << qPrintable(words);
    };

    refused.clear();
    EXPECT_FALSE(signIn(asOwner, refused));
    expectTheDesksOwnLines(refused, 2);
    EXPECT_TRUE(refused.contains("\n- in schema inventory, login " + shownRole + " may create objects. Run as the "
                                 "database's owner (login forge_owner) or a superuser: REVOKE CREATE ON SCHEMA inventory "
                                 "FROM " + shownRole + ";"))
        << qPrintable(refused);
    EXPECT_TRUE(refused.contains("\n- trigger " + shownTrigger + " on table inventory.tbinvent calls function "
                                 "forged_s.f() of login " + shownRole + ", which is neither the server's nor the desk's. "
                                 "Run as the database's owner (login forge_owner) or a superuser: DROP TRIGGER " +
                                 shownTrigger + " ON inventory.tbinvent;"))
        << qPrintable(refused);
    EXPECT_TRUE(refused.contains("\n- login " + shownRole + " holds the desk's own objects (table dalvo.save_mark); once "
                                 "the lines above have been run"))
        << qPrintable(refused);
    runAsNamed(asOwner, refused, superuser);
    EXPECT_EQ(tables(), before) << "a line dropped what it did not say";

    // What it holds is handed over in one line, its name quoted as above.
    const auto [number, words] = refusalOf(asOwner);
    EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
    expectTheDesksOwnLines(words, 1);
    EXPECT_TRUE(words.endsWith("Run as a superuser: REASSIGN OWNED BY " + shownRole + " TO forge_owner;"))
        << qPrintable(words);
    runAsNamed(asOwner, words, superuser);
    EXPECT_EQ(tables(), before) << "a line dropped what it did not say";
    refused.clear();
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "forged").toStdString(), "");
}

// The database's owner a group that cannot sign in, set up by a member that then leaves it: that
// member holds the text type's extension and the trigram extension alone, which only REASSIGN
// OWNED gives away. The other
// members are told it as the extension, in one line; a superuser's sign-in hands it over itself,
// and the members' desks sign in.
TEST_F(ServerOutage, AGroupMembersExtensionIsHandedOverAtASuperusersSignIn)
{
    for (const QString login : {"ext_setter", "ext_member"})
        makeLogin(*server, login);
    server->adminStatement("CREATE ROLE ext_group NOLOGIN");
    server->adminStatement("GRANT ext_group TO ext_setter, ext_member");
    server->adminStatement("CREATE DATABASE trust_extension OWNER ext_group");
    const db::ServerSettings s = deskSettings("trust_extension");
    db::ServerSettings setter = s, member = s;
    setter.user = "ext_setter";
    member.user = "ext_member";
    QString refused;
    ASSERT_TRUE(signIn(setter, refused)) << qPrintable(refused);
    const auto extensionOwner = [&] {
        return lineOf(s)
            ->scalar("SELECT CAST(extowner::regrole AS text) FROM pg_extension WHERE extname = 'citext'")
            .toString()
            .toStdString();
    };
    EXPECT_EQ(extensionOwner(), "ext_setter");
    server->adminStatement("REVOKE ext_group FROM ext_setter");

    const auto [number, words] = refusalOf(member);
    EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
    EXPECT_TRUE(words.contains("\n- login ext_setter holds the desk's own objects (extension citext, extension pg_trgm), "
                               "but the desk no longer trusts it. Run as a superuser: REASSIGN OWNED BY ext_setter TO "
                               "ext_group;"))
        << qPrintable(words);
    refused.clear();
    ASSERT_TRUE(signIn(s, refused)) << qPrintable(refused);
    EXPECT_EQ(extensionOwner(), "ext_group");
    refused.clear();
    const auto desk = signIn(member, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "group extension").toStdString(), "");
}

// A keeper copies the live database into one owned by another login, the desk's objects still the
// live login's, which owns the live database too. The desks of the copy that sign in as that login
// are given its ownership of the copy; those that sign in as the copy's owner, a superuser's
// set-up there. Where that login holds the text type's extension too, which only REASSIGN OWNED
// gives away, no line is given and a superuser's set-up keeps nothing of itself. No line, and no
// superuser's sign-in on a copy, changes the live database: its owner, the owner of its objects,
// and its desks' saves are as they were.
TEST_F(ServerOutage, ACopyOwnedByAnotherLoginIsMendedInsideItAlone)
{
    const QString superuser = db::connectionStringElement(conn().connectionString(), "User ID");
    for (const QString login : {"live_desk", "copy_keeper"})
        makeLogin(*server, login);
    server->adminStatement("CREATE DATABASE trust_live OWNER live_desk");
    const db::ServerSettings live = deskSettings("trust_live");
    const auto as = [](db::ServerSettings s, const QString& login) {
        s.user = login;
        return s;
    };
    QString refused;
    ASSERT_TRUE(signIn(live, refused)) << qPrintable(refused);
    ASSERT_TRUE(signIn(as(live, "live_desk"), refused)) << qPrintable(refused);
    const DesksOwn liveOwn = desksOwn(*lineOf(live));
    ASSERT_EQ(liveOwn.owners, QStringList{"live_desk"});
    const auto liveAsItWas = [&] {
        EXPECT_EQ(server->adminStatement("SELECT CAST(datdba::regrole AS text) FROM pg_database WHERE datname = "
                                         "'trust_live'")
                      .toString()
                      .toStdString(),
                  "live_desk");
        EXPECT_EQ(desksOwn(*lineOf(live)), liveOwn);
        QString told;
        const auto desk = signIn(as(live, "live_desk"), told);
        ASSERT_TRUE(desk) << qPrintable(told);
        EXPECT_EQ(saveOn(*desk, "live").toStdString(), "");
    };
    const auto copyOf = [&](const QString& name) {
        server->adminStatement("CREATE DATABASE " + name + " TEMPLATE trust_live OWNER copy_keeper");
        return deskSettings(name);
    };
    const QString alsoLive = "database trust_live on this server";

    {
        SCOPED_TRACE("the copy's desks sign in as the live login");
        const db::ServerSettings copy = copyOf("trust_copy_a");
        const auto [number, words] = refusalOf(as(copy, "live_desk"));
        EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
        EXPECT_TRUE(words.contains(alsoLive)) << qPrintable(words);
        const QList<LineToRun> lines = linesToRun(words);
        ASSERT_EQ(lines.size(), 1) << qPrintable(words);
        EXPECT_EQ(lines[0].sql.toStdString(), "ALTER DATABASE trust_copy_a OWNER TO live_desk;");
        EXPECT_TRUE(lines[0].login.isEmpty()) << "a superuser's line";
        runAsNamed(copy, words, superuser);
        liveAsItWas();
        refused.clear();
        const auto desk = signIn(as(copy, "live_desk"), refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "copy a").toStdString(), "");
    }
    {
        SCOPED_TRACE("the copy's desks sign in as its owner");
        const db::ServerSettings copy = copyOf("trust_copy_b");
        const auto [number, words] = refusalOf(as(copy, "copy_keeper"));
        EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
        EXPECT_TRUE(words.contains(alsoLive)) << qPrintable(words);
        EXPECT_TRUE(linesToRun(words).isEmpty()) << qPrintable(words);
        EXPECT_TRUE(words.endsWith(superuserSetUp(copy))) << qPrintable(words);
        // Run as printed: a superuser's set-up there.
        runSuperuserSetUp(*server, words);
        liveAsItWas();
        EXPECT_EQ(desksOwn(*lineOf(copy)).owners, QStringList{"copy_keeper"});
        refused.clear();
        const auto desk = signIn(as(copy, "copy_keeper"), refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, "copy b").toStdString(), "");
    }
    {
        SCOPED_TRACE("the text type's extension is the live login's too");
        server->adminStatement("CREATE DATABASE trust_live_x OWNER live_desk");
        refused.clear();
        ASSERT_TRUE(signIn(as(deskSettings("trust_live_x"), "live_desk"), refused)) << qPrintable(refused);
        server->adminStatement("CREATE DATABASE trust_copy_c TEMPLATE trust_live_x OWNER copy_keeper");
        const db::ServerSettings copy = deskSettings("trust_copy_c");
        // The superuser's set-up hands over all but the extension, so it keeps nothing of itself.
        for (const QString& login : {superuser, QStringLiteral("copy_keeper")}) {
            const auto [number, words] = refusalOf(as(copy, login));
            EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
            EXPECT_TRUE(words.contains("login live_desk also owns database trust_copy_a, database trust_live, database "
                                       "trust_live_x on this server, which REASSIGN OWNED would give away with them, "
                                       "and the server gives the text type's extension away no other way."))
                << qPrintable(words);
            EXPECT_TRUE(linesToRun(words).isEmpty()) << qPrintable(words);
        }
        EXPECT_EQ(server->adminStatement("SELECT COUNT(*) FROM pg_database WHERE datname IN ('trust_live', 'trust_live_x') "
                                         "AND datdba = 'live_desk'::regrole")
                      .toInt(),
                  2);
        liveAsItWas();
    }
}

// Another login's own in a desk schema is not the desk's own. Made in billing (off the desk's
// path), a composite type and a table: a superuser's sign-in and set-up hand neither over and
// never fail on them, and the owner's desks sign in. Made in inventory (on the path), a table:
// refused as that login's, named with its line, and never handed to the owner. Everything the
// set-up makes is the owner's.
TEST_F(ServerOutage, AnotherLoginsOwnInADeskSchemaIsNotTheDesks)
{
    for (const QString login : {"own_owner", "own_maker"})
        makeLogin(*server, login);
    server->adminStatement("CREATE DATABASE trust_own OWNER own_owner");
    const db::ServerSettings s = deskSettings("trust_own");
    db::ServerSettings asOwner = s;
    asOwner.user = "own_owner";
    QString refused;
    ASSERT_TRUE(signIn(s, refused)) << qPrintable(refused);
    const auto owners = [&](const QString& relations) {
        QStringList found;
        const db::Recordset rs = lineOf(s)->query(
            "SELECT DISTINCT CAST(relowner::regrole AS text) AS who FROM pg_class WHERE relnamespace IN (SELECT oid FROM "
            "pg_namespace WHERE nspname IN ('inventory', 'dalvo', 'billing', 'patient_data', 'build_file', 'password', "
            "'station', 'radiology')) AND " + relations + " ORDER BY 1");
        for (int i = 0; i < rs.recordCount(); ++i)
            found << rs.at(i, 0).toString();
        return found;
    };
    EXPECT_EQ(owners("true"), QStringList{"own_owner"}) << "what the superuser's set-up made";

    lineOf(s)->execute("GRANT CREATE, USAGE ON SCHEMA billing TO own_maker");
    {
        auto maker = lineOf(s, "own_maker");
        maker->execute("CREATE TYPE billing.audit_t AS (at timestamptz, what text)");
        maker->execute("CREATE TABLE billing.audit_log (what text)");
    }
    const QString made = "relname IN ('audit_t', 'audit_log')";
    for (const bool setUp : {false, true}) {
        SCOPED_TRACE(setUp ? "the superuser's set-up" : "the superuser's sign-in");
        if (setUp)
            lineOf(s)->execute("DELETE FROM dalvo.schema_stamp");
        refused.clear();
        EXPECT_TRUE(signIn(s, refused)) << qPrintable(refused);
        EXPECT_EQ(owners(made), QStringList{"own_maker"});
        refused.clear();
        const auto desk = signIn(asOwner, refused);
        ASSERT_TRUE(desk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*desk, setUp ? "set up past billing's" : "past billing's").toStdString(), "");
    }

    lineOf(s)->execute("GRANT CREATE, USAGE ON SCHEMA inventory TO own_maker");
    lineOf(s, "own_maker")->execute("CREATE TABLE inventory.audit_x (what text)");
    lineOf(s)->execute("DELETE FROM dalvo.schema_stamp");
    for (const db::ServerSettings& who : {s, asOwner}) {
        SCOPED_TRACE(who.user.toStdString());
        const auto [number, words] = refusalOf(who);
        EXPECT_EQ(number, db::kOpenPathNumber) << qPrintable(words);
        EXPECT_TRUE(words.contains("\n- in schema inventory, remove what login own_maker made there (table "
                                   "inventory.audit_x), as login own_maker or a superuser."))
            << qPrintable(words);
        EXPECT_FALSE(words.contains("desk's own")) << qPrintable(words);
        EXPECT_EQ(owners("relname = 'audit_x'"), QStringList{"own_maker"});
    }
    lineOf(s, "own_maker")->execute("DROP TABLE inventory.audit_x");
    refused.clear();
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(owners("NOT (" + made + ")"), QStringList{"own_owner"});
}

TEST_F(SaveLockWait, ALockHeldPastTheTimeoutIsBusyThenTheSaveWorks)
{
    mdlMain::ClientName = "JEM_old";
    prompts->allowUnscriptedOk();
    conn().setCommandTimeout(1);
    // A wait of more than a moment on the server's save lock is shown while it lasts.
    QStringList waits;
    db::setWaitListener([&](const QString& text) { waits << text; });
    const auto noListener = qScopeGuard([] { db::setWaitListener({}); });
    const auto toldAfter = qScopeGuard([before = db::waitToldAfter()] { db::setWaitToldAfter(before); });
    db::setWaitToldAfter(std::chrono::milliseconds(300));
    // The other desk goes on working in its save: a live desk, not one the silence limit ends.
    HoldingDesk other(conn().connectionString());
    const Outcome busy = save(*prompts, "held");
    EXPECT_EQ(waits, conn().isServer() ? QStringList({db::kSaveWaitText, QString()}) : QStringList());
    EXPECT_EQ(busy.posted, Posted::Failed);
    EXPECT_EQ(busy.box, "The database is busy. Please try again.\n\nNothing was saved; the entry is kept so that you can try again.");
    EXPECT_EQ(conn().transactionDepth(), 0);
    other.letGo();
    EXPECT_EQ(left("held"), std::make_pair(0, 0));
    const Outcome released = save(*prompts, "held");
    EXPECT_EQ(released.posted, Posted::Saved) << qPrintable(released.box);
    EXPECT_EQ(left("held"), std::make_pair(1, 1));
}

// A save the server refuses in its opening batch or its commit batch (a trigger, a right
// missing, a column missing): the clerk reads the desk's words, naming no table or column, each
// sentence ended; nothing of the save is left. The server's own words go to the desk's log.
struct RefusalCase {
    const char* name;
    // Makes the server refuse; `role`: a login of the test's without the superuser's rights.
    std::function<void(db::Connection& c, const QString& role)> refuse;
};

void PrintTo(const RefusalCase& k, std::ostream* os) { *os << k.name; }

class RefusedSave : public testsupport::DeskFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedSave, IsToldInTheDesksWords)
{
    if (!conn().isServer())
        GTEST_SKIP() << "the batches of a save on the server";
    mdlMain::ClientName = "JEM_old";
    prompts->allowUnscriptedOk();
    // A role of the test's own, with every right a desk uses; a case takes one away.
    const QString role = "dalvo_clerk_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto admin = testsupport::secondConnection(conn());
    admin->execute("CREATE ROLE " + role);
    const auto dropRole = qScopeGuard([&] {
        try {
            conn().execute("RESET ROLE");
            admin->execute("DROP OWNED BY " + role);
            admin->execute("DROP ROLE " + role);
        } catch (const platform::AppError&) {
        }
    });
    QStringList schemas{"dalvo", "public"};
    for (const QString& name : db::databaseNames())
        schemas << db::pg::schemaOf(name);
    admin->execute("GRANT USAGE ON SCHEMA " + schemas.join(", ") + " TO " + role);
    admin->execute("GRANT ALL ON ALL TABLES IN SCHEMA " + schemas.join(", ") + " TO " + role);
    admin->execute("GRANT ALL ON ALL SEQUENCES IN SCHEMA " + schemas.join(", ") + " TO " + role);
    conn().execute("SET ROLE " + role);
    const QString tag = GetParam().name;
    EXPECT_EQ(save(*prompts, tag + " before").box, "") << "saves with the role's rights";
    GetParam().refuse(*admin, role);
    const int marks = admin->scalar("SELECT COUNT(*) FROM dalvo.save_mark").toInt();
    const Outcome refused = save(*prompts, tag);
    EXPECT_EQ(refused.posted, Posted::Failed);
    EXPECT_EQ(refused.box.toStdString(),
              "The database server refused the save. Nothing was saved; the entry is kept so that you can try again. "
              "Please tell the person who looks after the server.");
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(left(tag), std::make_pair(0, 0));
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM dalvo.save_mark").toInt(), marks) << "no mark of it left";
}

db::ServerSettings ServerOutage::ownersDesk(const QString& database, const QString& owner)
{
    makeLogin(*server, owner);
    server->adminStatement("CREATE DATABASE " + database + " OWNER " + owner);
    db::ServerSettings s = deskSettings(database);
    s.user = owner;
    db::Connection::openServer(s);
    return s;
}

db::ServerSettings ServerOutage::signedInDesk(const QString& database, const QString& owner, const QString& password)
{
    if (!password.isEmpty()) {
        server->requirePasswords();
        qputenv("PGPASSWORD", password.toUtf8());
        makeLogin(*server, owner);
        // The test's own names, never a clerk's.
        server->adminStatement("ALTER ROLE " + owner + " PASSWORD '" + password + "'");
    }
    const db::ServerSettings s = ownersDesk(database, owner);
    mdlMain::SessionUser->signIn(db::Connection::openServer(s), "0001", "DELA CRUZ, JUAN", "CLERK");
    conn().setReconnectTries(3, 100);
    EXPECT_EQ(save(*prompts, "before").posted, Posted::Saved);
    return s;
}

// A desk table changed so that it may refuse the desk's saves or lose its rows: unlogged (a crash
// of the server empties it), the desk's own trigger turned off, a replica identity of nothing (a
// keeper's publication then refuses the desk's UPDATE). Sign-in is refused with the line that
// ends each, run by whom it names; then the desk signs in and saves, its rows whole.
TEST_F(ServerOutage, ADeskTableThatMayRefuseSavesOrLoseRowsIsToldWithItsLine)
{
    const QString superuser = db::connectionStringElement(conn().connectionString(), "User ID");
    const db::ServerSettings asOwner = ownersDesk("trust_weak", "weak_owner");
    QString refused;
    {
        auto owner = lineOf(asOwner);
        owner->execute("ALTER TABLE inventory.tbInvStockCard SET UNLOGGED");
        owner->execute("ALTER TABLE inventory.tbInvStockCard DISABLE TRIGGER tbinvstockcard_identity");
        owner->execute("ALTER TABLE billing.tbAssessmentNum REPLICA IDENTITY NOTHING");
        lineOf(asOwner, superuser)->execute("CREATE PUBLICATION keeper_all FOR ALL TABLES");
    }
    const int rows = lineOf(asOwner)->scalar("SELECT COUNT(*) FROM inventory.tbInvStockCard").toInt();
    EXPECT_FALSE(signIn(asOwner, refused));
    const QString byOwner = ". Run as the database's owner (login weak_owner) or a superuser: ";
    EXPECT_TRUE(refused.startsWith("The desk's tables on the database server have been changed so that they may refuse "
                                   "its saves or lose their rows, so the desk does not work on this database and has "
                                   "saved nothing there."))
        << qPrintable(refused);
    for (const QString& line :
         {"\n- table billing.tbassessmentnum names none of its rows to a publication of it, which then refuses the desk's "
          "changes there" + byOwner + "ALTER TABLE billing.tbassessmentnum REPLICA IDENTITY DEFAULT;",
          "\n- table inventory.tbinvstockcard is unlogged, so a crash of the server empties it" + byOwner +
              "ALTER TABLE inventory.tbinvstockcard SET LOGGED;",
          "\n- table inventory.tbinvstockcard has the desk's trigger tbinvstockcard_identity turned off" + byOwner +
              "ALTER TABLE inventory.tbinvstockcard ENABLE TRIGGER tbinvstockcard_identity;"})
        EXPECT_TRUE(refused.contains(line)) << qPrintable(line) << "\n" << qPrintable(refused);
    runAsNamed(asOwner, refused, superuser);
    refused.clear();
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "weak").toStdString(), "");
    db::Transaction t(*desk);
    EXPECT_FALSE(mdlMain::TakeAssessmentNumber(mdlMain::AssessmentCounter::Assessment, *desk).isEmpty());
    t.commit();
    EXPECT_EQ(desk->scalar("SELECT COUNT(*) FROM tbInvStockCard").toInt(), rows + 1);
    EXPECT_EQ(desk->scalar("SELECT CAST(relpersistence AS text) || CAST(relreplident AS text) FROM pg_class WHERE oid = "
                           "CAST('inventory.tbinvstockcard' AS regclass)")
                  .toString(),
              "pd");
}

// A keeper's DROP OWNED (or a DROP) took what the set-up makes from a database stamped as whole:
// the owner's sign-in makes it again, which loses nothing; a further login, which may not, is told
// what is missing and the set-up's line: the owner's, or once the owner's password has expired, a
// superuser's on the server itself, which run as printed makes it again. Never as a refused upgrade.
TEST_F(ServerOutage, WhatTheSetUpMakesThatIsMissingIsMadeAgainOrNamed)
{
    const db::ServerSettings asOwner = ownersDesk("trust_marks", "mark_owner");
    QString refused;
    makeDeskLogins(*lineOf(deskSettings("trust_marks")), {"marks_clerk"}, 30000);
    db::ServerSettings asClerk = asOwner;
    asClerk.user = "marks_clerk";
    lineOf(asOwner)->execute("DROP TABLE dalvo.save_mark");

    EXPECT_FALSE(signIn(asClerk, refused));
    EXPECT_EQ(refused.toStdString(),
              "The desk's own table dalvo.save_mark is missing from the database server, and login marks_clerk may not "
              "make it again: only the database's owner (login mark_owner) or a superuser may. The desk does not work on "
              "this database and has saved nothing there. Please have the set-up make what is missing again once "
              "(nothing of the hospital's data is lost): dbinit --server " +
                  asOwner.host.toStdString() + ":" + std::to_string(asOwner.port) + "/trust_marks --user mark_owner");

    refused.clear();
    const auto desk = signIn(asOwner, refused);
    ASSERT_TRUE(desk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*desk, "marked").toStdString(), "");
    lineOf(asOwner)->execute("GRANT SELECT, INSERT, UPDATE, DELETE ON dalvo.save_mark TO marks_clerk");
    refused.clear();
    {
        const auto clerk = signIn(asClerk, refused);
        ASSERT_TRUE(clerk) << qPrintable(refused);
        EXPECT_EQ(saveOn(*clerk, "clerk").toStdString(), "");
    }

    lineOf(asOwner)->execute("DROP TABLE dalvo.save_mark");
    server->adminStatement("ALTER ROLE mark_owner VALID UNTIL '2000-01-01'");
    refused.clear();
    EXPECT_FALSE(signIn(asClerk, refused));
    EXPECT_EQ(refused.toStdString(),
              ("The desk's own table dalvo.save_mark is missing from the database server, and login marks_clerk may not "
               "make it again: only the database's owner (login mark_owner) or a superuser may. The desk does not work on "
               "this database and has saved nothing there. Please have the set-up make what is missing again once "
               "(nothing of the hospital's data is lost)" +
               superuserSetUp(asOwner))
                  .toStdString());
    runSuperuserSetUp(*server, refused);
    lineOf(asOwner)->execute("GRANT SELECT, INSERT, UPDATE, DELETE ON dalvo.save_mark TO marks_clerk");
    refused.clear();
    const auto clerk = signIn(asClerk, refused);
    ASSERT_TRUE(clerk) << qPrintable(refused);
    EXPECT_EQ(saveOn(*clerk, "after the superuser's set-up").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    ServerOutage, RefusedSave,
    ::testing::Values(
        RefusalCase{"OpeningBatchTrigger",
                    [](db::Connection& c, const QString&) { refuseWrites(c, "dalvo.save_mark", "INSERT", "the mark refused"); }},
        RefusalCase{"OpeningBatchRightMissing",
                    [](db::Connection& c, const QString& role) { c.execute("REVOKE INSERT ON dalvo.save_mark FROM " + role); }},
        RefusalCase{"OpeningBatchColumnMissing",
                    [](db::Connection& c, const QString&) {
                        c.execute("ALTER TABLE dalvo.save_mark DROP COLUMN written CASCADE");
                    }},
        RefusalCase{"CommitBatchTrigger",
                    [](db::Connection& c, const QString&) { refuseWrites(c, "dalvo.save_mark", "UPDATE", "the mark refused"); }},
        RefusalCase{"CommitBatchRightMissing",
                    [](db::Connection& c, const QString& role) { c.execute("REVOKE UPDATE ON dalvo.save_mark FROM " + role); }},
        RefusalCase{"CommitBatchColumnMissing",
                    [](db::Connection& c, const QString&) { c.execute("ALTER TABLE dalvo.save_mark DROP COLUMN document"); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

} // namespace
