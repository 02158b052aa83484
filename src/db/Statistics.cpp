#include "db/Statistics.h"
#include "db/Connection.h"
#include <QByteArray>
#include <QStringList>
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>

namespace db::statistics {

bool optimizeEmbedded(sqlite3* handle, bool inTransaction)
{
    if (!handle || inTransaction || !sqlite3_get_autocommit(handle))
        return false;
    // A statement still stepping (a list being read as the clerk scrolls) is left alone.
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (sqlite3_stmt_busy(s))
            return false;
    const QByteArray sql = "PRAGMA analysis_limit=" + QByteArray::number(kAnalysisLimit) + "; PRAGMA optimize;";
    // A file another program holds just now is analysed at the next round.
    return sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString missingStatisticsQuery()
{
    // The desk's tables in its own schemas that hold rows (or were never counted) and that the
    // server has no figures for; those of another owner are not the desk's to analyse. The
    // largest first: the stock card's figures matter most.
    return QStringLiteral(
        "SELECT pg_catalog.quote_ident(n.nspname) OPERATOR(pg_catalog.||) '.' OPERATOR(pg_catalog.||) "
        "pg_catalog.quote_ident(c.relname) "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
        "WHERE c.relkind OPERATOR(pg_catalog.=) 'r' AND n.nspname OPERATOR(pg_catalog.=) ANY ($1::pg_catalog.text[]) "
        "AND c.reltuples OPERATOR(pg_catalog.<>) 0 AND pg_catalog.pg_has_role(c.relowner, 'USAGE') "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stats s WHERE s.schemaname OPERATOR(pg_catalog.=) n.nspname "
        "AND s.tablename OPERATOR(pg_catalog.=) c.relname) "
        "ORDER BY c.relpages DESC, 1");
}

namespace {
std::mutex g_cancelMutex;
}

ServerAnalysis::ServerAnalysis(const ServerSettings& server)
    : m_thread([this, server] { run(server); })
{
}

ServerAnalysis::~ServerAnalysis()
{
    m_stop = true;
    {
        std::lock_guard<std::mutex> lock(g_cancelMutex);
        if (void* cancel = m_cancel.load()) {
            char err[256];
            PQcancel(static_cast<PGcancel*>(cancel), err, sizeof err);
        }
    }
    wait();
}

void ServerAnalysis::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ServerAnalysis::run(ServerSettings server)
{
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port > 0 ? server.port : 5432),
                     name = server.database.toUtf8(), user = server.user.toUtf8();
    // Its statements name only the server's own catalog and the desk's tables, schema and all;
    // it never waits long on a lock (a desk's upgrade), and says nothing to the clerk.
    const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", "application_name", "options", nullptr};
    const char* values[] = {host.constData(),
                            port.constData(),
                            name.constData(),
                            user.constData(),
                            "5",
                            "Dalvo statistics",
                            "-c search_path=pg_catalog,pg_temp -c lock_timeout=1000 -c statement_timeout=0 "
                            "-c client_min_messages=error",
                            nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        PQfinish(c);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_cancelMutex);
        m_cancel = PQgetCancel(c);
    }
    QStringList schemas;
    for (const QString& db : databaseNames())
        schemas << pg::schemaOf(db);
    const QByteArray list = "{" + schemas.join(u',').toUtf8() + "}";
    const char* bound[] = {list.constData()};
    PGresult* r = PQexecParams(c, missingStatisticsQuery().toUtf8().constData(), 1, nullptr, bound, nullptr, nullptr, 0);
    QList<QByteArray> tables;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i)
            tables << QByteArray(PQgetvalue(r, i, 0));
    PQclear(r);
    for (const QByteArray& table : tables) {
        if (m_stop)
            break;
        // The name comes quoted from the server's own quote_ident.
        PGresult* a = PQexec(c, ("ANALYZE " + table).constData());
        if (PQresultStatus(a) == PGRES_COMMAND_OK)
            ++m_analysed;
        PQclear(a);
    }
    {
        std::lock_guard<std::mutex> lock(g_cancelMutex);
        PQfreeCancel(static_cast<PGcancel*>(m_cancel.exchange(nullptr)));
    }
    PQfinish(c);
}

} // namespace db::statistics
