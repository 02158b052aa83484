#pragma once
#include "db/PgSession.h"
#include <QString>
#include <atomic>
#include <thread>

struct sqlite3;

// The planner's statistics kept current by the desk itself, as each engine advises, so that
// nobody has to run a keeper's step for them and no clerk waits on them.
namespace db::statistics {

// Each index is sampled at this many rows when the embedded files are analysed: enough for the
// planner's figures, and a few milliseconds a table however long its history.
constexpr int kAnalysisLimit = 1000;

// SQLite's advice: PRAGMA optimize, which analyses (sampling, see kAnalysisLimit) the tables
// whose figures the connection's statements would have used and which have none or have grown
// far past them; nothing when every figure holds. Skipped while a statement or transaction of
// the connection is open. False when it did not run.
bool optimizeEmbedded(sqlite3* handle, bool inTransaction);

// The desk's tables on the server that have no statistics (a restore or a bulk load that the
// server's autovacuum has not reached yet): their names, schema-qualified and quoted, in the
// statement that lists them.
QString missingStatisticsQuery();

// Analyses, on a connection of its own and on a thread of its own, every desk table on the
// server that has no statistics, once; the desk's own connection never waits for it. Analysing
// takes no lock a save waits on. Dropping it waits for the thread, which gives up its current
// table at once.
class ServerAnalysis {
public:
    explicit ServerAnalysis(const ServerSettings& server);
    ~ServerAnalysis();
    ServerAnalysis(const ServerAnalysis&) = delete;
    ServerAnalysis& operator=(const ServerAnalysis&) = delete;
    // Waits until the thread is done (tests and benchmarks).
    void wait();
    // The tables it analysed.
    int analysed() const { return m_analysed.load(); }

private:
    void run(ServerSettings server);
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_analysed{0};
    std::atomic<void*> m_cancel{nullptr};
    std::thread m_thread;
};

} // namespace db::statistics
