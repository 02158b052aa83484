#include "db/ServerFunctions.h"
#include <QSysInfo>
#include <QVariant>
#include <sqlite3.h>

namespace db {
namespace {
std::optional<QDateTime> g_clock;
std::optional<QString> g_hostId;
int g_generation = 0;

// Text compares as the hospital's server compares it: case-insensitive, trailing blanks ignored.
int compareCi(void*, int la, const void* a, int lb, const void* b)
{
    QString sa = QString::fromUtf8(static_cast<const char*>(a), la);
    QString sb = QString::fromUtf8(static_cast<const char*>(b), lb);
    while (sa.endsWith(' '))
        sa.chop(1);
    while (sb.endsWith(' '))
        sb.chop(1);
    return sa.compare(sb, Qt::CaseInsensitive);
}

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray s = serverNow().toString("yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

void fnHostId(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QString id = hostId();
    if (id.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray s = id.toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}
}

QDateTime serverNow() { return g_clock ? *g_clock : QDateTime::currentDateTime(); }
void setServerClock(std::optional<QDateTime> fixed)
{
    g_clock = std::move(fixed);
    ++g_generation;
}
std::optional<QDateTime> fixedServerClock() { return g_clock; }
int serverSettingsGeneration() { return g_generation; }

QString toDbDateTime(const QDateTime& dt) { return dt.toString("yyyy-MM-dd HH:mm:ss"); }
QString toDbDate(const QDate& d) { return d.toString("yyyy-MM-dd"); }

QDateTime fromDbDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(s, f);
        if (dt.isValid())
            return dt;
    }
    return {};
}

QString hostId()
{
    if (g_hostId)
        return *g_hostId;
    return QSysInfo::machineHostName().left(10).toUpper();
}
void setHostId(std::optional<QString> id)
{
    g_hostId = std::move(id);
    ++g_generation;
}

void registerServerFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "CI", SQLITE_UTF8, nullptr, compareCi, nullptr);
    sqlite3_create_function_v2(db, "GETDATE", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "HOST_ID", 0, SQLITE_UTF8, nullptr, fnHostId, nullptr, nullptr, nullptr);
}

} // namespace db
