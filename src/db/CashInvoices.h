#pragma once
// The cash invoices of the stock card (the lines carded under "CASH").
#include "db/Recordset.h"
#include <QString>

namespace db {

class Connection;

// The cash invoices of every day whose number begins with the text (all for an empty text),
// latest first: "C.I. #" and "Trans. Date" (its first line's).
Recordset cashInvoicesBeginningWith(Connection& c, const QString& text);

} // namespace db
