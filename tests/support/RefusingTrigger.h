#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

// Makes the server refuse a write with a message, on whichever engine the tests run on.
// `event` is the trigger's event ("INSERT", "UPDATE OF col"); `table` may name its database
// (PATIENT_DATA.tbOutPatient).
void refuseWrites(db::Connection& c, const QString& table, const QString& event, const QString& message);
// Takes that refusal away again.
void allowWrites(db::Connection& c, const QString& table);

namespace testsupport {

// What the clerk reads of a save the server refused, whatever it refused.
inline const QString kRefusedSaveWords = QStringLiteral(
    "The database server refused the save. Nothing was saved; the entry is kept so that you can try again. Please "
    "tell the person who looks after the server.");

// A way the server refuses a statement in the middle of a save, set on a table and taken away
// again. `condition` is what a CHECK asks of every row (the save's rows break it).
struct StatementRefusal {
    const char* name;
    bool serverOnly;   // SQLite has no such thing
    QString logged;    // a part of the server's own words, which go to the desk's log
    std::function<void(db::Connection& c, const QString& table, const QString& condition)> set;
    std::function<void(db::Connection& c, const QString& table, const QString& condition)> remove;
};
// A CHECK the save's row breaks, a trigger that raises, a statement time limit run out.
const QList<StatementRefusal>& statementRefusals();

} // namespace testsupport
