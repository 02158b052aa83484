/*
 * Takes back items of a paid official receipt and posts them as a credit advise. The grid's cells
 * hold the lines: lookupOR sets the receipt and empties them, pickItem fills a row, commitQuantity
 * checks and prices it, and save reads the cells back into a posting plan. Limit and amount are
 * worked out twice, at entry for the screen and again in the plan's postLine from the receipt's
 * returns at that moment; the second amount is the one posted. printSave goes through save, then
 * prints from the stored advise lines.
 */
#include "returns/CreditAdvise.h"
#include "returns/GridRows.h"
#include "shared/AssessmentNumbering.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "components/clsDrug.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "returns/ReturnEntry.h"
#include "returns/ReturnSlip.h"
#include "cash/frmPostedOR.h"
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PostingSave.h"
#include "shared/ReceiptReturns.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QMap>

namespace returns {
namespace {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

const QString kSlipFile = QStringLiteral("CashCM_Slip.rpt");

bool isMovrel() { return mdlMain::ClientName == "MOVREL"; }

} // namespace

// The columns must stand in the order of the Column enum, since cells are read and written by
// those numbers. The widths are fixed and ignore the width passed in.
posting::EntryTable CreditAdvise::table()
{
    using posting::EditorKind;
    using posting::Typing;
    auto fixed = [](int twips) { return [twips](int) { return twips; }; };
    posting::EntryTable t;
    t.columns = {
        { "OR Number", Qt::AlignLeft, fixed(1500), true },
        { "Code", Qt::AlignLeft, fixed(800), false, EditorKind::Lookup },
        { "Product Description", Qt::AlignLeft, fixed(3000), true },
        { "Qty. Issued", Qt::AlignRight, fixed(1100), true },
        { "Quantity", Qt::AlignRight, fixed(1000), false, EditorKind::Spinner, 5, Typing::Figure },
        { "Unit Price", Qt::AlignRight, fixed(1500), true },
        // The receipt line's balance, a money figure.
        { "Stock", Qt::AlignRight, fixed(1000), true, EditorKind::Plain, 0, Typing::Figure, false, true },
        { "Amount", Qt::AlignRight, fixed(1500), true },
        { "Returned Qty", Qt::AlignRight, fixed(1300), true },
    };
    // Entry starts at Code, as the OR Number is filled in by pickItem. A row can be saved once its
    // OR Number cell holds text.
    setLineColumns(t, kCode, kOR, kAmount, kUnitPrice, amountText);
    t.keepInView = kAmount;
    return t;
}

CreditAdvise::CreditAdvise(platform::FlexGrid& cells)
    : m_cells(cells)
{
}

double CreditAdvise::cell(int row, int col) const { return numbers::numberAtStart(m_cells.TextMatrix(row, col)); }

// Found or not, the lines are emptied and the print block is lifted; a number that is not found
// leaves orNumber, payee and orFixed as they were.
bool CreditAdvise::lookupOR(const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_GetProductToReplace", { text.trimmed() });
    const bool found = !rs.isEmpty();
    if (found) {
        // The number is kept as the procedure returns it, not as typed: the picker, the advise
        // slip and the subject of m_kept go by it.
        orNumber = rs.text("refnum");
        payee = rs.text("PaymentFrom");
        orFixed = true;
        double sum = 0;
        for (int r = 1; r < m_cells.Rows(); ++r)
            sum += cell(r, kStock);
        total = amountText(sum);
    } else {
        msgBox("Please Enter Valid OR Number.", BoxIcon::Information, BoxButtons::Ok, "Message");
    }
    for (int r = 1; r < m_cells.Rows(); ++r)
        for (int c = 0; c < m_cells.Cols(); ++c)
            m_cells.setTextMatrix(r, c, QString());
    // A new entry: the block of an earlier one does not hold it.
    printBlocked = false;
    return found;
}

// The picker's fields are read straight after Show(), so Show() has to return after the choice is
// made. An empty ItemID means nothing was chosen and leaves the row untouched.
bool CreditAdvise::pickItem(int row)
{
    if (m_kept.refuseChange())
        return false;
    frmPostedOR picker;
    picker.ORNum = orNumber;
    picker.Show();
    if (picker.ItemID.isEmpty())
        return false;
    m_cells.setTextMatrix(row, kOR, picker.ORNum);
    m_cells.setTextMatrix(row, kCode, picker.ItemID);
    m_cells.setTextMatrix(row, kDescription, picker.Description);
    m_cells.setTextMatrix(row, kIssued, QString::number(picker.Quantity));
    m_cells.setTextMatrix(row, kUnitPrice, amountText(picker.UnitPrice));
    m_cells.setTextMatrix(row, kStock, picker.Balance);
    m_cells.setTextMatrix(row, kReturnedQty, picker.ReturnedQuantity);
    return !m_cells.TextMatrix(row, kDescription).isEmpty();
}

// With 7 units left on the receipt and 2 of the same item on another row, the answer is 5. The
// row's own quantity is left out, so it can be typed again. The result is not held at zero.
double CreditAdvise::available(int row) const
{
    const QString receipt = m_cells.TextMatrix(row, kOR).trimmed();
    const QString item = m_cells.TextMatrix(row, kCode).trimmed();
    double left = mdlMain::receiptItemReturns(mdlMain::conn(), receipt, item).left();
    // The same receipt's item on other rows of this advise counts too.
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (r != row && m_cells.TextMatrix(r, kOR).trimmed() == receipt && m_cells.TextMatrix(r, kCode).trimmed() == item)
            left -= cell(r, kQuantity);
    return left;
}

bool CreditAdvise::commitQuantity(int row, const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    const QString typed = text.trimmed();
    const std::optional<double> read = mdlMain::TypedQuantity(typed, 0, "Invalid Quantity.", true);
    if (!read)
        return false;
    const double quantity = *read;
    const double left = available(row);
    if (quantity > left) {
        msgBox("Qty returned should be less than or equal to " + numbers::plain(left), BoxIcon::Information);
        return false;
    }
    if (quantity == 0) {
        msgBox("Quantity 0 is not allowed.", BoxIcon::Exclamation);
        return false;
    }
    // The quantity goes into the cell before creditRows runs, because creditRows takes the
    // quantities from the cells.
    m_cells.setTextMatrix(row, kQuantity, typed);
    creditRows(row);
    if (totalChanged)
        totalChanged();
    return true;
}

// If rows 2, 4 and 6 hold the same receipt item and row 4 changes, row 2 just feeds the running
// sums, while rows 4 and 6 get new amounts, since what they are credited depends on the rows
// above.
void CreditAdvise::creditRows(int row)
{
    const QString receipt = m_cells.TextMatrix(row, kOR).trimmed();
    const QString item = m_cells.TextMatrix(row, kCode).trimmed();
    // The rows of the receipt's item are credited top to bottom, as the save writes them: the
    // row that brings back its last units takes what is still standing of what was paid.
    mdlMain::ReceiptItemReturns sums = mdlMain::receiptItemReturns(mdlMain::conn(), receipt, item);
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kOR).trimmed() != receipt || m_cells.TextMatrix(r, kCode).trimmed() != item
            || !(cell(r, kQuantity) > 0))
            continue;
        const double amount = sums.credit(cell(r, kQuantity), cell(r, kUnitPrice));
        if (r >= row)
            m_cells.setTextMatrix(r, kAmount, amountText(amount));
        // The running sums treat this row as already returned, so the next row of the item is
        // credited from what remains.
        sums.returned += cell(r, kQuantity);
        sums.credited += amount;
    }
}

// Rows() counts the header: at 4 there are three lines and one may go, at 3 the call is refused.
bool CreditAdvise::removeLine(int row)
{
    // At least two lines stay.
    if (m_kept.refuseChange() || m_cells.Rows() < 4)
        return false;
    // Row 0 is the header, so a row below 1 takes out the first line instead.
    m_cells.RemoveItem(std::max(1, row));
    return true;
}

bool CreditAdvise::hasReason()
{
    // Both failures, a blank reason and one that cannot be stored, fall through to the focus call
    // and false. The trimmed text is tested because save stores it trimmed.
    if (mdlMain::IsBlankText(remarks)) {
        mdlMain::InfoBox("Please provide reason.");
    } else if (mdlMain::TypedTextStorable({"The remarks", mdlMain::BoxName::Plural}, remarks.trimmed())) {
        // Stored as typed.
        return true;
    }
    if (focusRemarks)
        focusRemarks();
    return false;
}

CreditAdvise::Saved CreditAdvise::save()
{
    using namespace mdlMain;
    if (!savefailure::settleFirst(&m_kept))
        return Saved::Refused;
    if (isMovrel() && !hasReason())
        return Saved::Refused;
    // With validation on, the approver's name replaces the current user on the stock card and the
    // advise lines.
    QString recordedUser = CurrentUserID;
    if (IsHasValidation) {
        const std::optional<QString> approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, "MESSAGE");
            return Saved::Refused;
        }
        recordedUser = *approval;
    }
    int blank = 0;
    QStringList incomplete;
    bool canSave = false;
    // The blank test starts at column 1, so a row with nothing but an OR number counts as blank.
    // With row 1 whole, row 2 blank and row 3 lacking its quantity, blank is 1, canSave is true
    // and incomplete holds 3, which refuses the save.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        bool isBlank = true;
        for (int c = 1; c < m_cells.Cols(); ++c)
            isBlank = isBlank && m_cells.TextMatrix(r, c).trimmed().isEmpty();
        const bool saveable = !isBlank && cell(r, kQuantity) > 0 && !m_cells.TextMatrix(r, kCode).trimmed().isEmpty()
            && !m_cells.TextMatrix(r, kOR).trimmed().isEmpty();
        blank += isBlank ? 1 : 0;
        canSave = canSave || saveable;
        if (!isBlank && !saveable)
            incomplete << QString::number(r);
    }
    if (blank == m_cells.Rows() - 1) {
        msgBox("You have no entries yet.", BoxIcon::Exclamation, BoxButtons::Ok, "MESSAGE");
        if (focusGrid)
            focusGrid();
        return Saved::Refused;
    }
    // Only whole lines are written: a line without its quantity is finished or removed first.
    if (!canSave || !incomplete.isEmpty()) {
        msgBox("You have incomplete entry in line # " + incomplete.join(", "), BoxIcon::Critical, BoxButtons::Ok,
            "WARNING");
        if (focusGrid)
            focusGrid();
        return Saved::Refused;
    }

    postingsave::PostingPlan plan;
    plan.patientId = orNumber;
    // After the checks above, a row with a code is a whole line and blank rows drop out here. The
    // row number travels along so that postLine can reach the row's other cells.
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (!m_cells.TextMatrix(r, kCode).trimmed().isEmpty())
            plan.lines.append({ r, m_cells.TextMatrix(r, kCode), m_cells.TextMatrix(r, kDescription),
                cell(r, kQuantity), cell(r, kAmount) });
    plan.takeNumber = [](db::Connection& c) { return mdlMain::TakeAssessmentNumber(mdlMain::AssessmentCounter::CreditAdvise, c); };
    const QString payeeName = payee;
    const QString reason = remarks.trimmed();
    const int shift = defaultInstance<frmShift>().Shift();
    // The captures are references to locals of save, so the plan must not be run after this call
    // has returned.
    plan.postLine = [&](const postingsave::PostingLine& line, const QString& advise) {
        db::Connection& c = conn();
        const QString receipt = m_cells.TextMatrix(line.row, kOR);
        const QString item = line.itemId;
        // Checked inside the save against every line of the receipt that sold the item: all
        // advises of the receipt's item count, this one's earlier rows included, and so do its
        // cash-invoice returns.
        const mdlMain::ReceiptItemReturns sums = mdlMain::receiptItemReturns(c, receipt, item);
        const double left = sums.left();
        // The small tolerance absorbs rounding in doubles: 0.3 less 0.1 gives 0.19999999999999998,
        // and a return of 0.2 must still pass.
        if (line.quantity > left + 1e-9)
            throw platform::AppError(platform::kReraisedNumber,
                platform::kProjectName + ".frmReturnCash.SaveCashCreditAdvise",
                "Line " + QString::number(line.row) + " (" + item.trimmed() + "): only "
                    + numbers::plain(std::max(0.0, left)) + " of the receipt's quantity can still be returned.");
        // What the buyer paid for these units, as it stands now.
        const double amount = sums.credit(line.quantity, cell(line.row, kUnitPrice));
        if (GetPharmaSwitch("23")) {
            using components::omitted;
            // A memo number is taken per line, so an advise of three lines takes three when this
            // switch is on.
            const QString memo = mdlMain::TakeAssessmentNumber(mdlMain::AssessmentCounter::CreditMemo, c);
            const QString now = db::fromDbDateTime(c.scalar("SELECT GETDATE()")).toString("MM/dd/yyyy HH:mm:ss");
            DrugComponent->Drug.AppendStockCard(QString(), "CASH", item, now, receipt, line.quantity, 0, amount,
                recordedUser, QString(), QString(), RuzoderoduLocationID, QString(), "OPD", shift, "CC", "CC",
                QString(), "D", QString(), QString(), "O", 0, 2, memo);
        }
        db::callProcedure(c, "spCash_SaveCMAdvise",
            QVariantList { "CS", advise, receipt, payeeName, item, cell(line.row, kUnitPrice), line.quantity,
                amount, recordedUser });
        // This has to follow the procedure call, as it finds the rows by advise and receipt
        // number. Further lines of the same receipt write the same reason again.
        if (isMovrel())
            c.execute("UPDATE BILLING.tbCashCreditAdvise SET Remarks = ? WHERE RevenueID = 'CS' AND AdviseNo = ? "
                      "AND ORNumber = ?",
                { reason, advise, receipt });
    };
    // The advise writes no print rows: its slip reads the advise lines themselves.
    plan.finishRows = [](db::Connection&, const QString&) {};

    plan.entry = &m_kept;
    QString number;
    const postingsave::Posted posted = postingsave::postAndReport(plan, &number);
    if (posted != postingsave::Posted::Saved)
        return postingsave::outcomeAs<Saved>(posted);
    // printSave looks the advise up by this number next. The callback of m_kept sets the same
    // field when the server confirms a save late.
    lastAdvise = number;
    return Saved::Posted;
}

// Despite the name this reads the advise table, not the stock card; one row for the receipt and
// advise is enough for true.
bool CreditAdvise::isSaveInStockcard(const QString& orNumber, const QString& adviseNo)
{
    return !mdlMain::conn()
                .query("SELECT Amount FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ? AND AdviseNo = ?",
                    { orNumber, adviseNo })
                .isEmpty();
}

void CreditAdvise::printAdviseSlip(const QString& orNumber, const QString& adviseNo)
{
    const std::shared_ptr<reportengine::Report> report = reportengine::Report::open(slipPath(kSlipFile));
    // Parameters are matched by name, so their order in the report file does not matter and others
    // keep their values.
    for (reportengine::ParameterField& field : report->parameterFields()) {
        if (field.name() == "@ORNumber")
            field.setCurrentValue(orNumber);
        else if (field.name() == "@AdviseNo")
            field.setCurrentValue(adviseNo);
        else if (field.name() == "HOSPNAME")
            field.setCurrentValue(mdlMain::HospitalCompany);
    }
    // The tables stay in the billing database the file names, logged on as the desk.
    mdlMain::repointReportTables(*report, "BILLING");
    report->printOut(false);
}

bool CreditAdvise::printSave()
{
    // The path is asked for just to see whether it throws: a slip file that cannot be had stops
    // the work before anything is posted.
    try {
        slipPath(kSlipFile);
    } catch (const platform::AppError& e) {
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
        return false;
    }
    if (isMovrel() && !hasReason())
        return false;
    if (printBlocked)
        return false;
    // Only what was saved is printed.
    if (save() != Saved::Posted)
        return false;
    if (!isSaveInStockcard(orNumber.trimmed(), lastAdvise.trimmed())) {
        msgBox("Not successfully saved. pls check the encoded data.", BoxIcon::Critical, BoxButtons::Ok, "Message");
        // Another Print/Save would post the same lines again under a new advise number, so the
        // entry stays blocked until lookupOR starts a new one.
        printBlocked = true;
        return false;
    }
    try {
        printAdviseSlip(orNumber.trimmed(), lastAdvise.trimmed());
    } catch (const platform::AppError& e) {
        // Saved: the slip can be printed again from the list of unposted advises.
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
    }
    // Reached after a failed print too: the advise is saved by then, so the entry is cleared and
    // the result is true.
    if (clearAll)
        clearAll();
    return true;
}

} // namespace returns
