/*
 * Turns a parsed report, its parameter values and its tables' rows into a rendering that is kept
 * until something changes. render() drives the work: it fetches rows when none are held, then
 * hands them to layoutReport with the parameters and document texts. Parameter fields and tables
 * point back to their Report, and their setters drop both rows and pages, while a new title or
 * comment text drops the pages alone. The connection resolver is shared by all reports and must be
 * set before rows can be fetched.
 */
#include "reportengine/Report.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "reportengine/EngineError.h"
#include "reportengine/Layout.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace reportengine {

struct Report::Data {
    QList<db::Recordset> tables; // in the report's table order
};

namespace {
ConnectionResolver& resolver()
{
    static ConnectionResolver r;
    return r;
}

// Brings names to one form, so that " @id" and "@ID" meet in lookups, query binding and procedure
// arguments.
QString key(const QString& name) { return name.trimmed().toUpper(); }

// The database and object a location names ("INVENTORY.dbo.tbX", "BILLING..tbY",
// "INVENTORY.dbo.Pharma_X;1", or a bare object name in INVENTORY). Only the seven databases
// and plain identifiers pass, because the object's name is joined into the statement.
std::pair<QString, QString> splitLocation(const DatabaseTable& t)
{
    // Only the first and last parts count: "BILLING..tbY" gives BILLING and tbY, whatever stands
    // between them.
    const QStringList parts = t.location().split('.');
    QString database = parts.size() > 1 ? parts.first().trimmed() : QStringLiteral("INVENTORY");
    QString object = parts.last().trimmed();
    bool known = false;
    for (const QString& name : db::databaseNames())
        if (name.compare(database, Qt::CaseInsensitive) == 0) {
            // The list's own spelling replaces the file's, so fetch() can compare with "INVENTORY"
            // case-sensitively.
            database = name;
            known = true;
        }
    static const QRegularExpression identifier("^([A-Za-z_][A-Za-z0-9_]*)(;[0-9]+)?$");
    const QRegularExpressionMatch m = identifier.match(object);
    object = m.captured(1);
    if (!known || !m.hasMatch())
        throw engineError("The table " + t.name() + " is located at " + t.location() +
                          ", which is not a table or procedure of the desk's databases.");
    return {database, object};
}

// A number field's value as the query compares it: a text that is no number is no value
// (null matches nothing), where an engine would otherwise refuse to compare it with a number.
QVariant boundValue(const ParameterField& f)
{
    QVariant v = f.currentValue();
    if ((f.type() == "number" || f.type() == "currency") && v.typeId() == QMetaType::QString) {
        // The test trims but the value goes out as it came: " 12 " is bound with its blanks, "12a"
        // and an empty text as null.
        bool ok = false;
        v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return QVariant();
    }
    return v;
}

// Replaces each :NAME outside quoted literals with a bound value: the parameter field "@NAME",
// else the field "NAME".
QString bindQuery(const QString& sql, const std::vector<ParameterField>& fields, const QString& table,
                  QVariantList& values)
{
    QString out;
    out.reserve(sql.size());
    // A doubled quote inside a literal flips this twice and so leaves it unchanged.
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'')
            quoted = !quoted;
        // A name must begin with a letter or underscore, so the colon of "12:30" and both colons
        // of "::" are copied through.
        const bool starts = !quoted && c == ':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
                            (i == 0 || sql[i - 1] != ':');
        if (!starts) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_'))
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1).toUpper();
        const ParameterField* found = nullptr;
        // The "@" form is tried first whatever the field order; within one form the first field in
        // the list wins.
        for (const QString& candidate : {"@" + name, name})
            for (const ParameterField& f : fields)
                if (!found && key(f.name()) == candidate)
                    found = &f;
        if (!found)
            throw engineError("The query of table " + table + " uses :" + name + ", which is not a parameter field of the report.");
        // One value for each question mark, in the same order: "A = :x OR B = :x" becomes "A = ?
        // OR B = ?" with two values.
        values << boundValue(*found);
        out += '?';
        i = j - 1;
    }
    return out;
}
} // namespace

void setConnectionResolver(ConnectionResolver r) { resolver() = std::move(r); }

void ParameterField::setCurrentValue(const QVariant& value)
{
    m_value = value;
    m_hasValue = true;
    m_owner->changed();
}

void ParameterField::clearCurrentValueAndRange()
{
    // The default from the file does not come back: currentValue() is null after this.
    m_value = QVariant();
    m_hasValue = false;
    m_owner->changed();
}

void DatabaseTable::setLocation(const QString& location)
{
    m_def.location = location;
    m_owner->changed();
}

void DatabaseTable::setLogOnInfo(const QString& server, const QString& database, const QString& user)
{
    m_logOn = LogOnInfo{server, database, user};
    m_owner->changed();
}

Report::Report(ReportDefinition def, QString fileName)
    : m_def(std::move(def))
    , m_fileName(std::move(fileName))
    , m_reportTitle(m_def.reportTitle)
    , m_reportComments(m_def.reportComments)
{
    m_params.reserve(m_def.parameters.size());
    for (const ParameterDef& p : m_def.parameters) {
        ParameterField f;
        // A Report can be neither copied nor moved, so this back pointer holds as long as the
        // Report lives.
        f.m_owner = this;
        f.m_def = p;
        f.m_hasValue = p.defaultValue.isValid();
        f.m_value = p.defaultValue;
        m_params.push_back(std::move(f));
    }
    m_tables.reserve(m_def.tables.size());
    for (const TableDef& t : m_def.tables) {
        DatabaseTable d;
        d.m_owner = this;
        d.m_def = t;
        m_tables.push_back(std::move(d));
    }
}

// Defaulted here, where Data is complete: the header only declares it, and a unique_ptr cannot
// destroy an incomplete type.
Report::~Report() = default;

std::shared_ptr<Report> Report::open(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw engineError("Report file not found: " + path, kFileError);
    if (!f.open(QIODevice::ReadOnly))
        throw engineError("The report file " + path + " cannot be read: " + f.errorString(), kFileError);
    return fromJson(f.readAll(), path);
}

std::shared_ptr<Report> Report::fromJson(const QByteArray& json, const QString& fileName)
{
    return std::shared_ptr<Report>(new Report(ReportDefinition::parse(json, fileName), fileName));
}

void Report::setReportTitle(const QString& text)
{
    m_reportTitle = text;
    m_rendering.reset();
}

void Report::setReportComments(const QString& text)
{
    m_reportComments = text;
    m_rendering.reset();
}

ParameterField* Report::parameterField(const QString& name)
{
    for (ParameterField& f : m_params)
        if (key(f.name()) == key(name))
            return &f;
    return nullptr;
}

bool Report::setParameterValue(const QString& name, const QVariant& value)
{
    bool found = false;
    // The loop does not stop at the first match: where names repeat, each such field gets the
    // value, whereas parameterField() returns the first alone.
    for (ParameterField& f : m_params)
        if (key(f.name()) == key(name)) {
            f.setCurrentValue(value);
            found = true;
        }
    return found;
}

// Any change may alter what the data source returns, so the saved rows go with the pages.
void Report::changed()
{
    m_data.reset();
    m_rendering.reset();
}

void Report::discardSavedData() { changed(); }

void Report::fetch()
{
    // Filled aside and moved into m_data at the end, so a failure at a later table leaves no
    // partial set that render() would take for saved rows.
    auto data = std::make_unique<Data>();
    for (const DatabaseTable& t : m_tables) {
        db::Connection* conn = resolver() ? resolver()(t.logOnInfo()) : nullptr;
        if (!conn)
            throw engineError("Logon failed for table " + t.name() + ": it is not logged on to the desk's database.");
        const auto [database, object] = splitLocation(t);
        if (t.isProcedure()) {
            QVariantMap args;
            for (const ParameterField& f : m_params)
                if (f.feedsDataSource())
                    args.insert(key(f.name()), f.currentValue());
            data->tables << db::callProcedure(*conn, object, args).rows;
            continue;
        }
        const QString qualified = database == "INVENTORY" ? object : database + "." + object;
        QString sql = t.m_def.query.isEmpty() ? QStringLiteral("SELECT * FROM {table}") : t.m_def.query;
        // Filled in before binding: the checked object name holds no colon that bindQuery() could
        // take for a parameter.
        sql.replace("{table}", qualified);
        QVariantList values;
        sql = bindQuery(sql, m_params, t.name(), values);
        data->tables << conn->query(sql, values);
    }
    m_data = std::move(data);
}

const Rendering& Report::render()
{
    // The reference handed out lasts only until the next change resets m_rendering.
    if (m_rendering)
        return *m_rendering;
    if (!m_data)
        fetch();
    LayoutInput in;
    in.def = &m_def;
    for (int i = 0; i < m_data->tables.size(); ++i) {
        // The first table supplies the records, later ones are lookups under their upper-cased
        // names. The layout input holds pointers into m_data, not copies.
        if (i == 0) {
            in.records = &m_data->tables[0];
            in.recordsTable = m_tables[0].name().toUpper();
        } else {
            in.lookups.insert(m_tables[i].name().toUpper(), &m_data->tables[i]);
        }
    }
    for (const ParameterField& f : m_params)
        in.parameters.insert(key(f.name()), f.currentValue());
    in.reportTitle = m_reportTitle;
    in.reportComments = m_reportComments;
    in.printedAt = QDateTime::currentDateTime();
    // If this throws, m_data stays, so the next call can lay out the same rows without another
    // fetch.
    m_rendering = layoutReport(in);
    return *m_rendering;
}

} // namespace reportengine
