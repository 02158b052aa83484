#include "components/Session.h"

namespace Kelmor_User {

clsCurrentUser::clsCurrentUser() = default;
clsCurrentUser::~clsCurrentUser() = default;

void clsCurrentUser::ShowMain() {}

bool clsCurrentUser::checkusersettings() const { return m_connected; }

void clsCurrentUser::signIn(std::unique_ptr<db::Connection> conn, const QString& employeeCode, const QString& name,
                            const QString& position)
{
    m_conn = std::move(conn);
    m_connected = bool(m_conn);
    m_employeeCode = employeeCode;
    m_employeeName = name;
    m_position = position;
    m_serverName = "(local)";
    m_userId = "dalvo";
}

} // namespace Kelmor_User
