#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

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

private:
    void run(const QString& program, const QStringList& arguments) const;
    QStringList programLine(const QString& program, const QStringList& arguments) const;
    QStringList startArguments() const;
    QStringList stopArguments() const;
    QTemporaryDir m_dir;
};

} // namespace testsupport
