/*
 * Fills two grids from the server, a day's cash invoices and the chosen invoice's lines, and works
 * out which line can still be handed back and at what unit price. Control runs from load() through
 * LoadCIList() and LoadCIDetails() to enterDetail(), so a fresh list already has its first invoice
 * and first line current. ok() then copies the current rows into the public result fields.
 * cancelInvoice() builds a posting plan from the same details grid, so the lines must be loaded
 * before it runs. It shares m_kept with the loading methods, which decline to change the list
 * while a save is unanswered.
 */
#include "returns/CashInvoicePicker.h"
#include "app/Globals.h"
#include "components/clsDrug.h"
#include "db/Connection.h"
#include "db/PaidReceipts.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "returns/GridRows.h"
#include "returns/ReturnSlip.h"
#include "shared/DefaultInstance.h"
#include "shared/Numbers.h"
#include "shared/PostingSave.h"
#include "shared/ReceiptReturns.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <cmath>

namespace returns {
namespace {
// Columns of the details grid, except kInvoiceDate, which belongs to the invoice grid; that is why
// the value 2 appears twice. They must keep the order of the headings in ClearCIDetails().
constexpr int kCode = 0;
constexpr int kQuantity = 2;
constexpr int kAmount = 3;
constexpr int kTransaction = 4;
constexpr int kTransDate = 5;
constexpr int kInvoiceDate = 2; // the invoice list's column after its two designed ones

// The match is case-sensitive on the Transaction text the procedure returns. Rows it accepts are
// neither offered for return nor posted by a cancellation.
bool returnedRow(const platform::FlexGrid& details, int row)
{
    return details.TextMatrix(row, kTransaction).trimmed() == "Returned";
}

// A date shows whole, from the width the column has on.
void keepWhole(platform::FlexGrid& grid, int col)
{
    if (col >= grid.Cols())
        return;
    grid.setColWidth(col, grid.ColWidth(col));
    grid.setColWhole(col);
}

void setHeadings(platform::FlexGrid& grid, const QStringList& headings)
{
    // Shrinking to the heading row first drops the old data rows. One blank row is then put back,
    // so code walking from row 1 must expect an empty code.
    grid.setRows(1);
    grid.setCols(int(headings.size()));
    grid.setRows(2);
    for (int c = 0; c < headings.size(); ++c)
        grid.setTextMatrix(0, c, headings[c]);
}
} // namespace

QString cashInvoiceBuyers(const QStringList& invoices)
{
    QStringList names;
    for (const QString& invoice : invoices) {
        // MAX yields one row even when nothing matches; its NULL becomes an empty string and is
        // skipped. simplified() evens out spacing, so "ANA  CRUZ" and "ANA CRUZ" count as one
        // buyer.
        const QString name = mdlMain::conn()
                                 .scalar("SELECT MAX(CashName) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = 'CASH' "
                                         "AND SummaryCode = 'CS'",
                                         {invoice.trimmed()})
                                 .toString()
                                 .simplified();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names.join(", ");
}

QString ofBuyers(const QString& buyers) { return buyers.isEmpty() ? QString() : " of " + buyers; }

CashInvoicePicker::CashInvoicePicker(platform::FlexGrid& invoices, platform::FlexGrid& details)
    : m_invoices(invoices)
    , m_details(details)
{
}

void CashInvoicePicker::load()
{
    if (m_kept.refuseChange())
        return;
    // The day comes from the server, so a wrong workstation clock does not list another day's
    // invoices.
    date = mdlMain::conn().serverNow().date();
    ServerToday = date.toString("MM/dd/yyyy");
    TheresEntry = false;
    CINumber.clear();
    SequenceNumber.clear();
    ItemCode.clear();
    Quantity = 0;
    Amount = 0;
    okEnabled = false;
    LoadCIList();
}

void CashInvoicePicker::LoadCIList()
{
    // The cancellation's invoice stays current until the server answers for it.
    if (m_kept.refuseChange())
        return;
    if (!date.isValid())
        date = mdlMain::conn().serverNow().date();
    ClearCIList();
    const db::Recordset rs = db::openProcedure(
        mdlMain::conn(), "Pharma_CashDalvoInvoiceList", { date.toString("MM/dd/yyyy"), search.trimmed() });
    showRows(m_invoices, rs);
    keepWhole(m_invoices, kInvoiceDate);
    listsEnabled = !rs.isEmpty();
    // A day without invoices leaves nothing to hand back.
    if (rs.isEmpty()) {
        okEnabled = false;
        return;
    }
    m_invoices.setCurrentCell(1, 0);
    LoadCIDetails(m_invoices.TextMatrix(1, 0).trimmed());
}

void CashInvoicePicker::LoadCIDetails(const QString& invoice)
{
    ClearCIDetails();
    // Must be set before enterDetail() below, because ItemQty() looks up returns under this
    // invoice, not under the invoice grid's current row.
    m_detailsInvoice = invoice;
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_CashDalvoCIDetails", { invoice });
    // The 7 matches the number of headings set by ClearCIDetails().
    showRows(m_details, rs, 7);
    for (const int c : { kQuantity, kAmount })
        m_details.setColAlignment(c, Qt::AlignRight);
    if (rs.isEmpty()) {
        okEnabled = false;
        return;
    }
    m_details.setCurrentCell(1, 0);
    enterDetail(1);
}

void CashInvoicePicker::ClearCIList()
{
    setHeadings(m_invoices, { "C.I. #", "Sequence #" });
    // Half the grid's width in twips less 300: a grid 6000 twips wide gives two columns of 2700.
    const int half = int(std::lround(platform::pixelsToTwips(m_invoices.width()) / 2.0 - 300));
    m_invoices.setColWidth(0, half);
    m_invoices.setColWidth(1, half);
    // The date after the two designed columns stays in view: the sequence number, which repeats
    // the invoice number, gives up the room it needs.
    m_invoices.setGivingColumn(1, kInvoiceDate);
}

void CashInvoicePicker::ClearCIDetails()
{
    setHeadings(m_details, { "Code", "Drug Name", "Quantity", "Amount", "Transaction", "Trans. Date", "Issued By" });
    // The widths are built from an eighth of the grid: at 8000 twips v is 1000, and columns 1 and
    // 6 get 3600 each.
    const int v = int(std::lround(platform::pixelsToTwips(m_details.width()) / 8.0));
    m_details.setColWidth(kCode, v);
    m_details.setColWidth(1, 4 * v - 400);
    m_details.setColWidth(kQuantity, v);
    m_details.setColWidth(kAmount, v);
    m_details.setColWidth(6, 4 * v - 400);
    keepWhole(m_details, kTransDate);
}

double CashInvoicePicker::ItemQty(const QString& code) const
{
    // Not the listed rows alone: a paid receipt's advises come back outside the stock card.
    return mdlMain::receiptItemReturns(mdlMain::conn(), m_detailsInvoice, code).left();
}

bool CashInvoicePicker::enterInvoice(int row)
{
    // Row 0 holds the headings, so it is turned away like a row past the end.
    if (m_kept.refuseChange() || row < 1 || row >= m_invoices.Rows())
        return false;
    LoadCIDetails(m_invoices.TextMatrix(row, 0).trimmed());
    return true;
}

void CashInvoicePicker::enterDetail(int row)
{
    // The order matters: the row bounds guard the cell reads, and the ItemQty() lookup on the
    // server runs last, once the cheaper tests have passed.
    okEnabled = row >= 1 && row < m_details.Rows() && !m_details.TextMatrix(row, kCode).trimmed().isEmpty()
        && !returnedRow(m_details, row) && ItemQty(m_details.TextMatrix(row, kCode)) > 0;
}

bool CashInvoicePicker::ok()
{
    // Tested again at the moment of OK, since another return may have used up the item after the
    // row was entered.
    enterDetail(m_details.Row());
    if (!okEnabled)
        return false;
    const int row = m_details.Row();
    CINumber = m_invoices.TextMatrix(std::max(1, m_invoices.Row()), 0).trimmed();
    SequenceNumber = CINumber;
    ItemCode = m_details.TextMatrix(row, kCode).trimmed();
    Quantity = ItemQty(ItemCode);
    // Amount is a price per unit, taken from the row's amount and its issued quantity;
    // CashInvoiceReturn::pick() stores it as the unit amount. With no positive issued quantity the
    // division is skipped and Amount keeps its earlier value, 0 after load().
    const double issued = numbers::numberAtStart(m_details.TextMatrix(row, kQuantity));
    if (issued > 0)
        Amount = db::paidUnitPrice(numbers::numberAtStart(m_details.TextMatrix(row, kAmount)), issued);
    // Set last, as CashInvoiceReturn::pick() reads the other results only when this is true.
    TheresEntry = true;
    return true;
}

QString CashInvoicePicker::currentInvoice() const
{
    // The max keeps a current row of 0 from returning the heading text as an invoice number.
    return m_invoices.TextMatrix(std::max(1, m_invoices.Row()), 0).trimmed();
}

bool CashInvoicePicker::cancelInvoice()
{
    using namespace mdlMain;
    using platform::BoxButtons;
    using platform::BoxIcon;
    if (!savefailure::settleFirst(&m_kept))
        return false;
    if (platform::msgBox(
            "Are you sure to cancel the selected cash invoice?", BoxIcon::Question, BoxButtons::YesNo, "MESSAGE")
        != platform::BoxAnswer::Yes)
        return false;
    // Read once and used throughout the save, so the check, the posted lines and the messages
    // refer to the same invoice.
    const QString invoice = currentInvoice();
    // Filled before posting because the description held in m_kept names the buyer from this
    // field.
    m_buyer = cashInvoiceBuyers({invoice});
    // What is left of each item, once: the returned rows are netted, not posted again.
    postingsave::PostingPlan plan;
    plan.patientId = invoice;
    QStringList seen;
    for (int r = 1; r < m_details.Rows(); ++r) {
        const QString code = m_details.TextMatrix(r, kCode).trimmed();
        // ItemQty() answers for the item on the whole invoice, not for one row. An item issued as
        // 5 and 3 with 2 returned has 6 left, and must give one line of 6, not two.
        if (code.isEmpty() || returnedRow(m_details, r) || seen.contains(code))
            continue;
        seen << code;
        const double left = ItemQty(code);
        if (left <= 0)
            continue;
        // The amount stays 0 here; postLine works it out from the balance when the line is
        // written.
        plan.lines.append({ r, code, m_details.TextMatrix(r, 1), left, 0 });
    }
    if (plan.lines.isEmpty()) {
        platform::msgBox(
            "The cash invoice " + invoice + " was cancelled already.", BoxIcon::Information, BoxButtons::Ok, "MESSAGE");
        return false;
    }
    // No new number is drawn: the cancellation posts under the invoice's own number.
    plan.takeNumber = [invoice](db::Connection& c) {
        c.noteDocument("the cancellation of cash invoice", invoice, kCashInvoiceListing);
        return invoice;
    };
    const int shift = defaultInstance<frmShift>().Shift();
    // Captures locals by reference, which holds because postAndReport() is called below while they
    // are still alive.
    plan.postLine = [&](const postingsave::PostingLine& line, const QString&) {
        using components::omitted;
        QString host;
        // What is left of the item takes the rest of what was paid for it.
        const double rest = receiptItemReturns(conn(), invoice, line.itemId).balance();
        // Dated, in the card's one form, with the server's time of this save.
        const QString now = db::toDbDateTime(conn().serverNow());
        DrugComponent->Drug.AppendStockCard("CASH", "CASH", line.itemId, now, invoice, line.quantity, 0, rest,
            CurrentUserID, QString(), QString(), StockLocationID, QString(), "OP", shift, "CC", "CC", omitted, "C",
            omitted, omitted, "O", omitted, 3, invoice, omitted, QString(), host, now);
    };
    plan.finishRows = [](db::Connection&, const QString&) {};
    // Ties the save to m_kept, so that one left unanswered blocks list changes and can still
    // reload the listing if confirmed late.
    plan.entry = &m_kept;
    // False therefore also covers a save whose outcome is not yet known, not just one that failed.
    if (postingsave::postAndReport(plan) != postingsave::Posted::Saved)
        return false;
    LoadCIList();
    return true;
}

bool CashInvoicePicker::reprint()
{
    using namespace mdlMain;
    try {
        const QString invoice = m_invoices.TextMatrix(std::max(1, m_invoices.Row()), 0).trimmed();
        // The result is dropped; the call is made for the AppError it can raise, which ends the
        // reprint before the procedure runs.
        slipPath("ORPrint.rpt");
        db::openProcedure(conn(), "Pharma_CashGetSlipInfo", { invoice, CurrentUserID });
        // The discount rate the slip's remark names is never set: it reads 0.
        printSlip("ORPrint.rpt", { { "USERID", CurrentUserID }, { "REMARKS", "Senior Citizen Discount ( 0%)" } });
        return true;
    } catch (const platform::AppError& e) {
        platform::msgBox(
            e.description(), platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, "Application Error");
        return false;
    }
}

} // namespace returns
