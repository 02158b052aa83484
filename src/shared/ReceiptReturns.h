#pragma once
// What of an item a paid receipt can still take back on a cash credit advise. The receipt may
// have sold the item on several lines; the advises are kept per receipt and item, so the two
// are held against each other as sums. The receipt picker, the advise's quantity editor and
// its save all ask this one place.
#include <QString>

namespace db { class Connection; }

namespace mdlMain {

struct ReceiptItemReturns {
    double sold = 0;     // every line of the receipt that sold the item
    double returned = 0; // every advise of the receipt and item, posted or not
    double left() const { return sold - returned; }
};

ReceiptItemReturns receiptItemReturns(db::Connection& c, const QString& receipt, const QString& itemId);

} // namespace mdlMain
