#pragma once
// What the buyer of a paid official receipt paid, line by line, and what came back of its
// items: the figures every window that shows a receipt's lines or credits its units reads.
#include "db/Recordset.h"
#include <QString>

namespace db {

class Connection;

// A money figure to the centavo, on its decimal value (halves away from zero).
double toCentavo(double value);

// The unit price of `quantity` units paid `amount` in all: cut to the centavo, never rounded
// up, so that units credited a few at a time never pass what was paid for them.
double paidUnitPrice(double amount, double quantity);

// The receipt's lines of a department, revoked lines left out, item by item in the order they
// were assessed: TransDate (paid), RefNum, ItemID, Description, Quantity and Paid, what the
// buyer paid for the line to the centavo. The lines' figures add up to what the cashier
// collected.
Recordset paidReceiptLines(Connection& c, const QString& receipt, const QString& revenueId);

// What came back of an item of a receipt (or cash invoice) by either road: every advise line
// against it, posted or not, and every cash return carded under its number. An advise's own
// card line, under its "CM" cash credit memo, is the unit its advise line counts already.
struct ItemReturned {
    double quantity = 0;
    double amount = 0; // what those returns credited
};
ItemReturned itemReturned(Connection& c, const QString& receipt, const QString& itemId);

} // namespace db
