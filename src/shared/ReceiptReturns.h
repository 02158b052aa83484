#pragma once
// What of an item a paid receipt or cash invoice can still take back. A paid receipt's items
// come back by two roads: a credit advise against the receipt, and a cash-invoice return (its
// issue cards the lines under the receipt's number, so it is one of the day's cash invoices).
// Both roads hold to this one sum: the receipt pickers, both quantity editors and both saves.
#include <QString>

namespace db { class Connection; }

namespace mdlMain {

struct ReceiptItemReturns {
    double sold = 0;     // every line of the receipt (else of the cash invoice) that sold the item
    double returned = 0; // every advise, posted or not, and every cash return carded under the number
    double left() const { return sold - returned; }
};

ReceiptItemReturns receiptItemReturns(db::Connection& c, const QString& receipt, const QString& itemId);

} // namespace mdlMain
