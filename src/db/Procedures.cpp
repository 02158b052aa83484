/*
 * Finds stored procedures written in C++ by name and runs them against a connection. Both forms of
 * callProcedure reduce their arguments to one map keyed by upper-cased "@" names; invoke then
 * wraps that map in a ProcCall, runs the body and gathers its rows, outputs and return value. The
 * registry fills itself on first use, and a lookup hands out pointers into its hash, so a later
 * add can leave one dangling.
 */
#include "db/Procedures.h"
#include "platform/AppError.h"

namespace db {

QVariant ProcCall::arg(const QString& name) const
{
    QString key = name.toUpper();
    if (!key.startsWith('@'))
        key.prepend('@');
    return m_args.value(key);
}

ProcedureRegistry& ProcedureRegistry::instance()
{
    // The procedures go into reg directly: calling instance() from within this initialiser would
    // enter it again before r is set.
    static ProcedureRegistry* r = [] {
        auto* reg = new ProcedureRegistry;
        registerAllProcedures(*reg);
        return reg;
    }();
    return *r;
}

void ProcedureRegistry::add(const QString& name, QList<ProcParam> params, ProcBody body)
{
    m_procs.insert(name.toUpper(), Procedure{name, std::move(params), std::move(body)});
}

const Procedure* ProcedureRegistry::find(const QString& name) const
{
    QString key = name.trimmed().toUpper();
    // "dbo.GetItem" becomes "DBO.GETITEM" and is looked up as "GETITEM", the form of key that
    // add() makes.
    if (key.startsWith("DBO."))
        key = key.mid(4);
    auto it = m_procs.find(key);
    return it == m_procs.end() ? nullptr : &it.value();
}

QStringList ProcedureRegistry::names() const
{
    QStringList n;
    for (const auto& p : m_procs)
        n << p.name;
    n.sort();
    return n;
}

static const Procedure& require(const QString& name)
{
    const Procedure* p = ProcedureRegistry::instance().find(name);
    if (!p)
        throw platform::AppError(-2147217900L, "Microsoft OLE DB Provider for SQL Server",
                                 "Could not find stored procedure '" + name + "'.");
    return *p;
}

static ProcResult invoke(Connection& c, const Procedure& p, QVariantMap byName)
{
    ProcCall call(c, std::move(byName));
    ProcResult r;
    r.rows = p.body(call);
    r.outputs = call.outputs;
    r.returnValue = call.returnValue;
    return r;
}

ProcResult callProcedure(Connection& c, const QString& name, const QVariantMap& args)
{
    const Procedure& p = require(name);
    QVariantMap byName;
    // "id" and "@ID" both end up as "@ID"; the one later in the map's order replaces the other.
    for (auto it = args.begin(); it != args.end(); ++it) {
        QString key = it.key().trimmed().toUpper();
        if (!key.startsWith('@'))
            key.prepend('@');
        byName.insert(key, it.value());
    }
    return invoke(c, p, byName);
}

ProcResult callProcedure(Connection& c, const QString& name, const QVariantList& args)
{
    const Procedure& p = require(name);
    // Too few arguments are accepted: the parameters left over get no key, and arg() answers null
    // for them.
    if (args.size() > p.params.size())
        throw platform::AppError(-2147217900L, "Microsoft OLE DB Provider for SQL Server",
                                 "Procedure or function " + p.name + " has too many arguments specified.");
    QVariantMap byName;
    for (int i = 0; i < args.size(); ++i)
        byName.insert(p.params[i].name.toUpper(), args[i]);
    return invoke(c, p, byName);
}

Recordset openProcedure(Connection& c, const QString& name, const QVariantList& args)
{
    return callProcedure(c, name, args).rows;
}

QList<ProcParam> procedureParameters(const QString& name) { return require(name).params; }

namespace {
QString likeLiteral(const QString& text)
{
    QString t = text.trimmed().toUpper();
    // Backslashes go first, or the ones added before % and _ would be doubled too: "5%_a" gives
    // "5\%\_A".
    return t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
}
} // namespace

QString likeBeginsWith(const QString& text) { return likeLiteral(text) + '%'; }

QString likeContains(const QString& text) { return '%' + likeLiteral(text) + '%'; }

} // namespace db
