#pragma once
#include <QString>

namespace db {
class Connection;
}

// Makes the server refuse a write with a message, on whichever engine the tests run on.
// `event` is the trigger's event ("INSERT", "UPDATE OF col"); `table` may name its database
// (PATIENT_DATA.tbOutPatient).
void refuseWrites(db::Connection& c, const QString& table, const QString& event, const QString& message);
