#pragma once
// The slips of the return windows (credit memo, adjustment slip, station return, cash credit
// advise): one way to open the report file, point it at the desk's database and fill its
// parameter fields, and one way to print it.
#include <QHash>
#include <QString>
#include <memory>

namespace reportengine {
class Report;
}

namespace returns {

// Checks the report file (a missing one raises "File not found: " and the path).
QString slipPath(const QString& fileName);

// Opens the report file, points its tables at INVENTORY under the session's log-on and gives
// every parameter field whose trimmed, upper-cased name is a key of `values` that value; any
// other field keeps what the file holds.
std::shared_ptr<reportengine::Report> openSlip(const QString& fileName, const QHash<QString, QString>& values);

// Prints the slip once on the default printer, without the print dialog.
void printSlip(const QString& fileName, const QHash<QString, QString>& values);

} // namespace returns
