#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

namespace db {

// The server's clock (GETDATE()) and the workstation id it reports (HOST_ID()).
// Tests fix both.
QDateTime serverNow();
void setServerClock(std::optional<QDateTime> fixed);
std::optional<QDateTime> fixedServerClock();
// Date and time as the database stores them: "yyyy-MM-dd HH:mm:ss".
QString toDbDateTime(const QDateTime& dt);
QString toDbDate(const QDate& d);
QDateTime fromDbDateTime(const QVariant& v);
// Whole years from a stored birth date to a day; null without a birth date.
QVariant ageOn(const QVariant& birthDate, const QDate& day);

// A stored date's day and time of day read straight from its text ("yyyy-MM-dd", optionally
// " HH:mm[:ss[.zzz]]" or "T..."), without the local-time conversion a QDateTime costs per
// value: what a list showing thousands of dates uses. Both invalid when the text is no date.
struct DbDateTime {
    QDate date;
    QTime time;
    bool isValid() const { return date.isValid(); }
};
DbDateTime readDbDateTime(const QVariant& v);

// Goes up whenever the clock or the host id is fixed or freed, so a server connection knows
// to pass them on to its session.
int serverSettingsGeneration();

QString hostId();
void setHostId(std::optional<QString> id); // nullopt: the machine's own name; "" : no host id

// Registers the collation CI and the server functions on a connection's handle; UPPER, LOWER
// and LIKE are replaced by ones that fold the case of every letter.
void registerServerFunctions(sqlite3* db);

} // namespace db
