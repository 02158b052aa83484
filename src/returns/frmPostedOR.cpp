/*
 * Lets the user pick one line of a receipt and checks that it can still come back on a credit
 * advise. Show runs the inherited pick list in a loop; take reads the receipt again, weighs the
 * chosen code against what tbCashCreditAdvise already holds, and either fills the public fields or
 * refuses, which brings the list back. The caller sets ORNum before Show and tests ItemID
 * afterwards.
 */
#include "returns/frmPostedOR.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "returns/frmUnpostedCreditAdvise.h"
#include "shared/Numbers.h"

namespace {
db::Recordset receiptLines(const QString& orNumber)
{
    return db::openProcedure(mdlMain::conn(), "Pharma_LoadORDetails", { orNumber, QStringLiteral("CS") });
}
} // namespace

frmPostedOR::frmPostedOR(QWidget* parent)
    : components::PickList(
        "Posted Medicines", "Item code", [this](const QString&) { return receiptLines(ORNum); }, parent)
{
    setObjectName("frmPostedOR");
}

void frmPostedOR::Show()
{
    for (;;) {
        const QString code = components::pick(*this, QString()).trimmed();
        // Closing the list blanks the line's fields, so a line taken in an earlier Show cannot
        // pass for a new choice. ORNum keeps its value.
        if (code.isEmpty()) {
            ItemID.clear();
            Description.clear();
            Quantity = 0;
            UnitPrice = 0;
            Balance.clear();
            ReturnedQuantity = "0";
            return;
        }
        if (take(code))
            return;
    }
}

bool frmPostedOR::take(const QString& code)
{
    using platform::BoxButtons;
    using platform::BoxIcon;
    const db::Recordset lines = receiptLines(ORNum);
    int row = -1;
    double total = 0;
    // Goes through all lines even after the code is found, because total needs the whole receipt;
    // row keeps the first match.
    for (int r = 0; r < int(lines.recordCount()); ++r) {
        total += lines.at(r, "Amount").toDouble();
        if (row < 0 && lines.at(r, "Code").toString().trimmed() == code)
            row = r;
    }
    if (row < 0 || lines.at(row, "Quantity").toDouble() < 0)
        return false;
    db::Connection& c = mdlMain::conn();
    const double returned
        = c.scalar("SELECT COALESCE(SUM(COALESCE(Quantity, 0)), 0) FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ? "
                   "AND ItemID = ?",
               { ORNum.trimmed(), code })
              .toDouble();
    // A null or blank RecordStatus counts as pending.
    const bool pending = !c.query("SELECT 1 FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ? AND ItemID = ? "
                                  "AND COALESCE(RecordStatus, '') = '' LIMIT 1",
                               { ORNum.trimmed(), code })
                              .isEmpty();
    // The sum covers advises of every status. With 10 sold and advises of 4 and 6, 10 >= 10
    // refuses the line, unless one is pending: then the pending list opens below first.
    if (returned >= lines.at(row, "Quantity").toDouble()) {
        platform::msgBox("All quantities have been returned!", BoxIcon::Information);
        if (!pending)
            return false;
    }
    if (pending) {
        platform::msgBox("There are pending Credit Advises.", BoxIcon::Information);
        frmUnpostedCreditAdvise list(this);
        list.ItemID = code;
        list.ORNumber = ORNum.trimmed();
        list.Show();
        return false;
    }
    if (total <= 0) {
        platform::msgBox("Can't Process credit advise for the selected item. Total OR Amount is already equal to 0.",
            BoxIcon::Critical, BoxButtons::Ok, "MESSAGE");
        return false;
    }
    // Filled after the last check, so a refused line leaves the fields and ORNum as they were.
    ORNum = lines.at(row, "Refnum").toString();
    ItemID = code;
    Description = lines.at(row, "Product Description").toString();
    Quantity = int(numbers::roundHalfEven(lines.at(row, "Quantity").toDouble()));
    UnitPrice = lines.at(row, "UniPrice").toDouble();
    Balance = numbers::plain(lines.at(row, "Balance").toDouble());
    ReturnedQuantity = numbers::plain(returned);
    return true;
}
