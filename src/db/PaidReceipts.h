#pragma once
// What the buyer of a paid official receipt paid, line by line, and what came back of its
// items: the figures every window, slip, stock-card line and report that shows or counts a
// receipt's money reads.
#include "db/Recordset.h"
#include <QString>
#include <functional>
#include <utility>

namespace db {

class Connection;

// A money figure to the centavo, on its decimal value (halves away from zero).
double toCentavo(double value);

// The unit price of `quantity` units paid `amount` in all: cut to the centavo, never rounded
// up, so that units credited a few at a time never pass what was paid for them.
double paidUnitPrice(double amount, double quantity);

// A receipt's paid lines, revoked lines left out, item by item in the order they were assessed,
// with these fields: TransDate (paid), RefNum (the receipt), AssessNum, Name (the buyer), Shift
// (the assessment's), ItemID, RevenueID (OX for oxygen), Description, Quantity, LineNum (the
// line's place in its assessment, 0 for a line kept before places were), Gross (the line's
// stored amount) and Paid, what the buyer paid for the line to the centavo. A receipt's Paid
// figures add up to what the cashier collected for it.

// The receipt's lines of a department.
Recordset paidReceiptLines(Connection& c, const QString& receipt, const QString& revenueId);
// The receipt's lines of every department.
Recordset paidReceiptLines(Connection& c, const QString& receipt);
// The lines of every receipt paid between two dates as the report dialogs give them (a plain
// date stands for its whole day), of one shift (0: every shift): receipt by receipt, in the
// order they were paid.
Recordset paidLinesBetween(Connection& c, const QString& from, const QString& to, int shift = 0);
// The lines of the receipt that paid an assessment.
Recordset paidAssessmentLines(Connection& c, const QString& assessment);

// The paid lines of the receipts `receipts` selects (a condition on the receipt k and its lines
// a; m and ox are the line's item, as cashLineItem reads it), revoked lines left out, receipt
// by receipt in the order above, with the columns of the select list `columns` and then
// `paidField`, what the buyer paid for the line. `receiptColumn` is the place of k.RefNum among the columns. `each` sees every row once
// its figure is set, to change it in place.
Recordset paidLinesAs(Connection& c, const QString& columns, int receiptColumn, const QString& receipts,
                      const QVariantList& values, const QString& paidField = QStringLiteral("Paid"),
                      const std::function<void(Recordset&, int row)>& each = {});
// The condition on receipts paid between two dates (a plain date stands for its whole day), of
// one shift (0: every shift), and its values, for paidLinesAs.
std::pair<QString, QVariantList> receiptsPaidBetween(const QString& from, const QString& to, int shift = 0);
// What a cash assessment line (a) sold: its item's name and description from the item master
// (m), or for a walk-in's oxygen the oxygen item's description (ox); its code where neither
// knows it. A statement that reads it joins both on a.ItemID. (A function: statements kept in
// other files' constants are built from it at start-up.)
QString cashLineItem();
// A line's net as its slip summed it, less the cashier's card discount (over the line a): what
// the buyer's payment is shared by.
extern const QString kPaidLineNet;

// A listing of stored assessment lines (with the fields `assessmentField`, the assessment's
// number, ItemID, LineNum and Amount) as it shows their money: each line a receipt paid at what
// the buyer paid for it, read from its receipt's lines in `paid` (as the functions above give
// them), with a further field AmountIs that names that figure "Amount Paid". A line no receipt
// paid (unpaid, revoked) and a line of the listing with no assessment number keep their amount
// and an empty AmountIs. A listing that has an AmountIs field already (null) has it set in place.
Recordset showingWhatWasPaid(Recordset lines, const QString& assessmentField, const Recordset& paid);
// The same, read from the lines of the receipts that paid an assessment with a line assessed
// between two dates as the report dialogs give them.
Recordset showingWhatWasPaidBetween(Connection& c, Recordset lines, const QString& assessmentField, const QString& from,
                                    const QString& to);

// What came back of an item of a receipt (or cash invoice) by either road: every advise line
// against it, posted or not, and every cash return carded under its number. An advise's own
// card line, under its "CM" cash credit memo, is the unit its advise line counts already.
struct ItemReturned {
    double quantity = 0;
    double amount = 0; // what those returns credited
};
ItemReturned itemReturned(Connection& c, const QString& receipt, const QString& itemId);

} // namespace db
