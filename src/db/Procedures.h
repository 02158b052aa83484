#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace db {

// A parameter of a stored procedure, as the server would describe it: the name with its
// "@", type, size and direction.
struct ProcParam {
    QString name;
    QMetaType::Type type = QMetaType::QString;
    int size = 0;
    bool output = false;
};

// What a procedure body sees: the connection and its arguments by name (upper-cased, "@" kept).
class ProcCall {
public:
    ProcCall(Connection& c, QVariantMap args)
        : conn(c)
        , m_args(std::move(args))
    {
    }
    Connection& conn;
    // The argument's value; null when the caller gave none.
    QVariant arg(const QString& name) const;
    QString text(const QString& name) const { return arg(name).isNull() ? QString() : arg(name).toString(); }
    double number(const QString& name) const { return arg(name).toDouble(); }
    void setOutput(const QString& name, const QVariant& v) { outputs.insert(name.toUpper(), v); }
    QVariantMap outputs;
    int returnValue = 0;

private:
    QVariantMap m_args;
};

struct ProcResult {
    Recordset rows;
    QVariantMap outputs; // by upper-cased parameter name
    int returnValue = 0;
};

using ProcBody = std::function<Recordset(ProcCall&)>;

struct Procedure {
    QString name;
    QList<ProcParam> params;
    ProcBody body;
};

// The server's stored procedures and functions, written in C++ and registered by name.
class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();
    void add(const QString& name, QList<ProcParam> params, ProcBody body);
    const Procedure* find(const QString& name) const; // case-insensitive; null when unknown
    QStringList names() const;

private:
    QHash<QString, Procedure> m_procs;
};

// Calls a procedure with its arguments matched by upper-cased parameter name ("@" optional in
// the caller's names); parameters the caller does not name are null.
ProcResult callProcedure(Connection& c, const QString& name, const QVariantMap& args);
// Calls a procedure with its arguments in the order of its parameters, as the text form
// "name 'a', 'b'" does.
ProcResult callProcedure(Connection& c, const QString& name, const QVariantList& args);
// Shorthand for the rows of a positional call.
Recordset openProcedure(Connection& c, const QString& name, const QVariantList& args);

// The parameters of a procedure, as the server's parameter refresh gives them.
QList<ProcParam> procedureParameters(const QString& name);

// Filled in by the generated index over db/procs.
void registerAllProcedures(ProcedureRegistry& r);

// The condition on a stock-card row (`table`, its name or alias) that a credit advise wrote for
// a unit it returned, under its "CM" cash credit memo: that unit counts by its advise line, so
// the row is never counted or listed again as a cash return.
inline QString adviseCardLine(const QString& table)
{
    return "(" + table + ".SummaryCode = 'CC' AND SUBSTR(COALESCE(" + table + ".CreditMemoNum, ''), 1, 2) = 'CM')";
}

} // namespace db
