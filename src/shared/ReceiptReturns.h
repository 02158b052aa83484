#pragma once
// What of an item a paid receipt, a cash invoice or a patient's charge slip can still take back,
// and at what. A paid receipt's items come back by two roads: a credit advise against the
// receipt, and a cash-invoice return (its issue cards the lines under the receipt's number, so it
// is one of the day's cash invoices). Every road holds to this one sum: the receipt pickers, the
// quantity editors and the saves, the credit memo's too.
#include <QString>

namespace db { class Connection; }

namespace mdlMain {

struct ReceiptItemReturns {
    double sold = 0;     // every line of the receipt (else of the cash invoice, or the slip) that sold the item
    double returned = 0; // every advise, posted or not, and every return carded under the number
    double paid = 0;     // what the buyer paid for those lines (else what the invoice or slip charged)
    double credited = 0; // what those returns credited
    double left() const { return sold - returned; }
    // What is still standing of what was paid.
    double balance() const;
    // What `quantity` units coming back now are credited: the units at `unitPrice`, and the
    // units that bring back the last of the item whatever is still standing, so that all of it
    // back credits exactly what was paid; never more than is still standing.
    double credit(double quantity, double unitPrice) const;
};

ReceiptItemReturns receiptItemReturns(db::Connection& c, const QString& receipt, const QString& itemId);
// The same of an item of a charge slip of a patient (an admission or a visit): its issue lines,
// a correction's among them, at what was charged for them (an employee's less its share of the
// slip's discount), and the returns carded under the slip.
ReceiptItemReturns slipItemReturns(db::Connection& c, const QString& patientId, const QString& slip, const QString& itemId);

} // namespace mdlMain
