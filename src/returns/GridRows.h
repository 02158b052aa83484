#pragma once
// A list bound to a record set, as the return windows' lists show one.
#include <QString>

namespace db {
class Recordset;
}
namespace platform {
class FlexGrid;
}

namespace returns {

// Puts the rows under a header of the record set's field names (numbers as plain text, nulls
// empty); an empty record set leaves one empty row. The grid takes the field count as columns
// unless `columns` asks for more. The amounts and unit prices show their two decimals.
void showRows(platform::FlexGrid& grid, const db::Recordset& rows, int columns = 0);

// An amount as every return window shows it, in cells and totals alike: two decimals, no
// grouping (18.00, 0.50).
QString amountText(double amount);

} // namespace returns
