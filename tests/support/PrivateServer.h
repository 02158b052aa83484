#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace db { class Connection; }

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
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    QString socketFolder() const { return m_dir.path(); }
    void stopImmediately();
    void start();
    // The shell lines of the same, for a thread that runs them with std::system while the
    // desk waits on the server.
    QByteArray stopLine() const;
    QByteArray restartLine() const;
    // Runs one statement on the server's maintenance database, as a session of its own (from
    // any thread), and returns the first field of its first row.
    QVariant adminStatement(const QString& sql, const QVariantList& values = {}) const;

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

} // namespace testsupport
