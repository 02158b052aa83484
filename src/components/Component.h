#pragma once
#include <QString>
#include <memory>

namespace db { class Connection; }

namespace components {

// Every object the ProgID factory creates.
class Component {
public:
    virtual ~Component() = default;
};

// A hospital-system component that works on the desk's databases. It is handed the
// session's connection string and then works on the session's one connection, so its
// statements join the transaction of the save that calls it.
class DatabaseComponent : public Component {
public:
    // Connects to the databases the connection string names; false when it cannot.
    virtual bool InitConnection(QString& connectionString);
    bool isConnected() const { return m_conn != nullptr; }

protected:
    // The connection; throws the provider's "closed connection" error before InitConnection.
    db::Connection& connection() const;

private:
    db::Connection* m_conn = nullptr;
};

// The session's open connection, which components bind to (the session sets it).
void setSessionConnection(db::Connection* connection);
db::Connection* sessionConnection();

} // namespace components
