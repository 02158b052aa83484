#pragma once
// The package requests of department "CS" as the main window's detector and the package
// window read and process them. Dates are the day's text, MM/dd/yyyy.
#include "db/Recordset.h"
#include <QString>

namespace packages {

bool CheckVurmRequest(const QString& date);
db::Recordset LoadHeader(const QString& date, bool pendingsOnly);
db::Recordset LoadDetails(const QString& chargeSlip, bool pendingsOnly);
// Processes the request under the employee code and the desk's shift; throws the server's
// error when it is refused (not found, already processed, no lines, a line that cannot be
// issued) or fails.
void Process(const QString& chargeSlip, const QString& employeeCode, int shift);

} // namespace packages
