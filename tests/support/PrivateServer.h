#pragma once
#include "db/Connection.h"
#include "shared/SaveFailure.h"
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace testsupport {

// A PostgreSQL cluster of a test's own, on a private socket folder, which the test may stop
// and start: the shared test server runs other tests beside it and is never stopped. Needs
// the server's programs (DALVO_PG_BIN, which test.sh sets); as root the server runs as the
// postgres user, since initdb refuses root.
class PrivateServer {
public:
    // On the server pass of the suite with the server's programs at hand.
    static bool available();
    PrivateServer(); // initialised and started
    // A hot standby of a running server, made from its base backup and following it (it takes
    // no changes), on a socket folder of its own; started.
    struct StandbyOf {
        const PrivateServer& primary;
    };
    explicit PrivateServer(StandbyOf of);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    QString socketFolder() const { return m_dir.path(); }
    // The socket itself, for a client that names it whole (a test's proxy).
    QString socketFile() const;
    void stopImmediately();
    void start();
    // The shell lines of the same, for a thread that runs them with std::system while the
    // desk waits on the server.
    QByteArray stopLine() const;
    QByteArray restartLine() const;
    // Runs one statement on the server's maintenance database, as a session of its own (from
    // any thread), and returns the first field of its first row.
    QVariant adminStatement(const QString& sql, const QVariantList& values = {}) const;
    // Every login but the test's own superuser signs in with its password from then on, as on
    // a hospital's server.
    void requirePasswords() const;

    // A standby that never answers holds a commit that asks for one after it is recorded: the
    // moment between the server's commit and the desk hearing of it. Commits that do not ask
    // (the default here) go on as before.
    void holdCommitsForAStandby() const;
    // Waits (from a thread of its own) until a commit waits for that standby: the commit is
    // recorded, and the desk has not heard so yet. Returns its session, 0 when none came.
    int commitWaiting() const;

private:
    void run(const QString& program, const QStringList& arguments) const;
    QStringList programLine(const QString& program, const QStringList& arguments) const;
    QStringList startArguments() const;
    QStringList stopArguments() const;
    QTemporaryDir m_dir;
};

// Runs one statement as the superuser postgres over the socket in socketFolder (at port, 0 for
// the default), as a session of its own, and returns the first field of its first row. A
// statement with no values runs as it is (ALTER SYSTEM cannot be prepared).
QVariant superuserStatement(const QString& socketFolder, int port, const QString& database, const QString& sql,
                            const QVariantList& values = {});

// The desks of a test on a private server: set up while it lives (before the desk fixture's
// own set-up), the shared test server named again once it is gone.
class OnPrivateServer {
public:
    OnPrivateServer();
    ~OnPrivateServer();
    PrivateServer& server() { return *m_server; }

private:
    std::unique_ptr<PrivateServer> m_server;
    QByteArray m_shared;
};

// A desk fixture whose desk works on a private server; skipped without one.
template <class DeskFixture>
class PrivateServerFixture : public DeskFixture {
protected:
    void SetUp() override
    {
        if (!PrivateServer::available())
            GTEST_SKIP() << "needs a server of its own to stop (the PostgreSQL pass of test.sh)";
        m_onPrivate = std::make_unique<OnPrivateServer>();
        DeskFixture::SetUp();
    }
    void TearDown() override
    {
        if (!m_onPrivate)
            return;
        DeskFixture::TearDown();
        m_onPrivate.reset();
    }
    PrivateServer& privateServer() { return m_onPrivate->server(); }

private:
    std::unique_ptr<OnPrivateServer> m_onPrivate;
};

// Cuts the connection's next commit off by stopping the server at once: after the server has
// recorded it (the commit waits for a standby, see holdCommitsForAStandby), or before the
// commit reaches it. The server stays stopped.
class CommitCut {
public:
    CommitCut(PrivateServer& server, db::Connection& c, bool recorded);
    ~CommitCut();
    // The server is down (after the cut commit).
    void waitDown();

private:
    PrivateServer& m_server;
    db::Connection& m_connection;
    bool m_recorded;
    bool m_armed = true;
    std::thread m_stop;
};

// A work window whose save a test cuts off, entered round by round: each round its own entry.
struct KeptWindow {
    const char* name;
    std::function<void(int round)> enter;
    // Save or Print as the clerk presses it; `again` for the same entry once the server is back.
    std::function<void(int round, bool again)> save;
    // The entry's rows on the server.
    std::function<int(int round)> rows;
    // What the save went through as, read back from the server, and where the clerk sees it.
    std::function<QString(int round)> document;
    QString where;
    // The window shows what it shows after its own save (read without the database).
    std::function<bool(int round)> cleared;
    // A change the clerk makes to the entry as the window offers it (a line added, a quantity
    // changed, a line removed): true when it took. Then the save of the changed entry, which goes
    // through, and the rows it puts on the server.
    std::function<bool(int round)> change = {};
    std::function<void(int round)> saveChanged = {};
    int changedRows = 1;
    // The patient or buyer as the clerk knows them (a surname will do): the entry awaiting the
    // server's answer is named by it.
    std::function<QString(int round)> named = {};
};


// A desk fixture on a private server that goes away at a save's commit; skipped where no
// such server can be had (the SQLite pass).
template <class Fixture>
class AcrossACut : public PrivateServerFixture<Fixture> {
protected:
    void SetUp() override
    {
        PrivateServerFixture<Fixture>::SetUp();
        if (!::testing::Test::IsSkipped())
            this->conn().setReconnectTries(2, 100);
    }
    PrivateServer& server() { return this->privateServer(); }

    // With the server stopped, Save says so at its first press and at the next, in the words every
    // window uses for a server that cannot be reached; then the server is started again.
    void expectAwayAtEachPress(const std::function<void()>& press)
    {
        server().stopImmediately();
        for (const char* at : {"first press", "second press"}) {
            SCOPED_TRACE(at);
            this->prompts->shown.clear();
            press();
            EXPECT_EQ(this->prompts->texts().join(" | ").toStdString(),
                      (db::kServerAwayText + " " + savefailure::kEntryKept).toStdString());
        }
        server().start();
    }

    // The entry a cut save keeps for the server's answer names the patient or buyer.
    void expectNamed(const KeptWindow& w, int round)
    {
        const QList<db::UnconfirmedSave> awaited = this->conn().unconfirmedSaves();
        ASSERT_FALSE(awaited.isEmpty());
        EXPECT_TRUE(w.named) << w.name << " names no patient or buyer to check";
        if (w.named)
            EXPECT_TRUE(awaited.last().label.contains(w.named(round))) << qPrintable(awaited.last().label);
    }

    // Runs the save with its commit cut off after the server recorded it, and starts the server
    // again: the clerk was told that the desk could not confirm it.
    void saveCutOff(const std::function<void()>& save)
    {
        {
            CommitCut cut(server(), this->conn(), true);
            save();
        }
        EXPECT_TRUE(this->prompts->last().text.startsWith(db::kUnconfirmedText)) << qPrintable(this->prompts->last().text);
        server().start();
    }
    // The clerk's next step once the server is back: any other action, or the same entry's save.
    void nextStep(bool atAction, const std::function<void()>& saveAgain)
    {
        if (atAction)
            this->conn().scalar("SELECT 1");
        else
            saveAgain();
    }
    // What the clerk is then told of the save that went through.
    static std::string wentThrough(const QString& document, const QString& where)
    {
        return ("The earlier save went through: " + document + " is saved, and " + where + " shows it. It was not saved again.")
            .toStdString();
    }

    // Each window's entry saved with its commit cut off after the server recorded it. Once the
    // server is back, the next action (round 0) or the same entry's save (round 1) tells the
    // clerk that it went through and clears the window as after its own save; the entry is on
    // the server once.
    void expectEachClearedOnce(const std::vector<KeptWindow>& windows)
    {
        for (const KeptWindow& w : windows)
            for (const int round : {0, 1}) {
                const bool atAction = round == 0;
                SCOPED_TRACE(std::string(w.name) + (atAction ? ", at the next action" : ", at the same entry's save"));
                w.enter(round);
                const int before = w.rows(round);
                saveCutOff([&] {
                    w.save(round, false);
                    expectNamed(w, round);
                });
                EXPECT_FALSE(w.cleared(round)) << "kept on screen meanwhile";
                nextStep(atAction, [&] { w.save(round, true); });
                const QString told = this->prompts->last().text;
                EXPECT_TRUE(w.cleared(round));
                EXPECT_EQ(told.toStdString(), wentThrough(w.document(round), w.where));
                EXPECT_EQ(w.rows(round), before + 1) << "on the server once";
            }
    }

    // Each window's entry saved with its commit cut off, after the server recorded it (round 0)
    // or before (round 1). Until the server answers, a change the clerk makes is refused, with
    // the reason. Once it has: the entry that went through is cleared and on the server once;
    // the one that did not is open again, the clerk is told so, the change goes in and its save
    // puts the changed entry on the server once.
    void expectEachHeldUntilAnswered(const std::vector<KeptWindow>& windows)
    {
        for (const KeptWindow& w : windows)
            for (const int round : {0, 1}) {
                const bool recorded = round == 0;
                SCOPED_TRACE(std::string(w.name) + (recorded ? ", recorded" : ", not recorded"));
                w.enter(round);
                const int before = w.rows(round);
                {
                    CommitCut cut(server(), this->conn(), recorded);
                    w.save(round, false);
                }
                EXPECT_TRUE(this->prompts->last().text.startsWith(db::kUnconfirmedText))
                    << qPrintable(this->prompts->last().text);
                expectNamed(w, round);
                EXPECT_FALSE(w.change(round)) << "changed while its save's answer was awaited";
                EXPECT_EQ(this->prompts->last().text, savefailure::kHeldText);
                server().start();
                this->conn().scalar("SELECT 1");
                const QString told = this->prompts->last().text;
                if (recorded) {
                    EXPECT_EQ(told.toStdString(), wentThrough(w.document(round), w.where));
                    EXPECT_TRUE(w.cleared(round));
                    EXPECT_EQ(w.rows(round), before + 1) << "on the server once";
                    continue;
                }
                EXPECT_EQ(told, savefailure::kReopenedText);
                EXPECT_FALSE(w.cleared(round));
                EXPECT_EQ(w.rows(round), before) << "nothing of it saved";
                EXPECT_TRUE(w.change(round)) << "open again";
                w.saveChanged(round);
                EXPECT_EQ(w.rows(round), before + w.changedRows) << "the changed entry on the server once";
            }
    }
};

} // namespace testsupport
