#include "components/Component.h"
#include "db/Connection.h"
#include "platform/AppError.h"

namespace components {
namespace {
db::Connection* g_session = nullptr;
}

void setSessionConnection(db::Connection* connection) { g_session = connection; }
db::Connection* sessionConnection() { return g_session; }

bool DatabaseComponent::InitConnection(QString& connectionString)
{
    // Only the session's databases are reachable: a string naming another data source, or
    // one given before anybody signed in, connects nothing.
    m_conn = nullptr;
    if (!g_session)
        return false;
    const QString source = db::connectionStringElement(connectionString, "Data Source");
    if (source.isEmpty() || source != db::connectionStringElement(g_session->connectionString(), "Data Source"))
        return false;
    m_conn = g_session;
    return true;
}

db::Connection& DatabaseComponent::connection() const
{
    if (!m_conn)
        throw platform::AppError(3709, "ADODB.Connection",
                                 "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    return *m_conn;
}

} // namespace components
