#pragma once
// The package requests of department "CS" as the main window's detector and the package
// window read and process them. Dates are the day's text, MM/dd/yyyy.
#include "db/Recordset.h"
#include <QString>

namespace packages {

bool CheckVurmRequest(const QString& date);
db::Recordset LoadHeader(const QString& date, bool pendingsOnly);
db::Recordset LoadDetails(const QString& chargeSlip, bool pendingsOnly);
// Processes the request under the employee code; throws the server's error when it is
// refused (already processed, not found) or fails.
void Process(const QString& chargeSlip, const QString& employeeCode);

} // namespace packages
