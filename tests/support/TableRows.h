#pragma once
#include "db/Connection.h"
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace testsupport {

// Inserts one row into a table ("PATIENT_DATA.tbPatient"); the column names come from the
// test, the values are bound.
void insertRow(db::Connection& c, const QString& table, std::initializer_list<std::pair<QString, QVariant>> values);

} // namespace testsupport
