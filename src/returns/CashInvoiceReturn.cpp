#include "returns/CashInvoiceReturn.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "components/clsDrug.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "returns/ReturnEntry.h"
#include "returns/ReturnSlip.h"
#include "returns/frmReturnCI.h"
#include <optional>
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PostingSave.h"
#include "shared/ReceiptReturns.h"
#include "shared/StockCard.h"
#include "shared/clsCashInfo.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QHash>
#include <QUuid>

namespace returns {
namespace {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;
} // namespace

posting::EntryTable CashInvoiceReturn::table()
{
    using posting::EditorKind;
    using posting::Typing;
    auto u = [](int width) { return int(numbers::roundHalfEven(width / 16.0)); };
    auto hidden = [](int) { return 0; };
    posting::EntryTable t;
    t.columns = {
        { "C.I. #", Qt::AlignLeft, [u](int w) { return 2 * u(w); }, true },
        { "Code", Qt::AlignLeft, [u](int w) { return u(w) + 400; }, false, EditorKind::Lookup, 10 },
        { "Product Description", Qt::AlignLeft, [u](int w) { return 5 * u(w); }, true },
        { "Qty. Issued", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true },
        { "Quantity", Qt::AlignRight, [u](int w) { return 2 * u(w); }, false, EditorKind::Spinner, 5, Typing::Figure },
        { "Stock", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true },
        { "Amount", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true, EditorKind::Plain, 0, Typing::Figure },
        { "Remarks", Qt::AlignLeft, hidden, true },
    };
    for (int c = 8; c <= 12; ++c)
        t.columns.append({ "", Qt::AlignLeft, hidden, true });
    setLineColumns(
        t, kCode, kInvoice, kAmount, kUnitAmount, [](double total) { return numbers::format(total, "#######0.00"); });
    t.keepInView = kAmount;
    return t;
}

CashInvoiceReturn::CashInvoiceReturn(platform::FlexGrid& cells)
    : m_cells(cells)
{
}

double CashInvoiceReturn::cell(int row, int col) const { return numbers::numberAtStart(m_cells.TextMatrix(row, col)); }

QStringList CashInvoiceReturn::invoices() const
{
    QStringList out;
    for (int r = 1; r < m_cells.Rows(); ++r) {
        const QString invoice = m_cells.TextMatrix(r, kInvoice).trimmed();
        if (!invoice.isEmpty() && !m_cells.TextMatrix(r, kCode).trimmed().isEmpty() && !out.contains(invoice))
            out << invoice;
    }
    return out;
}

void CashInvoiceReturn::start()
{
    PostingDate = db::toDbDateTime(db::serverNow());
    SavingForPrint = false;
}

bool CashInvoiceReturn::pick(int row, QString& text)
{
    if (m_kept.refuseChange())
        return false;
    // The listing that could not load what it needs has said so and is not shown.
    std::optional<frmReturnCI> listing;
    if (!platform::windowLoads("frmReturnCI", [&] { listing.emplace(); }))
        return false;
    platform::showModal(*listing);
    const CashInvoicePicker& chosen = listing->picker();
    if (!chosen.TheresEntry)
        return false;
    text = chosen.ItemCode;
    int found = 0;
    for (int r = 1; r < m_cells.Rows() && !found; ++r)
        if (m_cells.TextMatrix(r, kInvoice).trimmed() == chosen.CINumber.trimmed()
            && m_cells.TextMatrix(r, kCode).trimmed() == text.trimmed())
            found = r;
    if (found && found != row) {
        msgBox("Drug code is already in line  " + QString::number(found) + ".", BoxIcon::None);
        m_cells.setTextMatrix(row, kInvoice, QString());
        m_cells.setTextMatrix(row, kCode, QString());
        return false;
    }
    if (!found) {
        Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
        if (!drug.SearchDrug(text, mdlMain::RuzoderoduLocationID)) {
            m_cells.setTextMatrix(row, kInvoice, QString());
            m_cells.setTextMatrix(row, kCode, QString());
            return false;
        }
        m_cells.setTextMatrix(row, kDescription, drug.DrugName + " " + drug.Description);
        m_cells.setTextMatrix(row, kStock, numbers::plain(drug.Invent.StockOnHand));
        m_cells.setTextMatrix(row, kSellPriceIn, numbers::plain(drug.Invent.SellingPriceOut));
        if (chosen.Quantity > 0)
            m_cells.setTextMatrix(row, kUnitAmount, numbers::format(chosen.Amount, "#######0.00"));
        m_cells.setTextMatrix(row, kIssued, numbers::plain(chosen.Quantity));
        m_cells.setTextMatrix(row, kSequence, chosen.SequenceNumber);
    }
    m_cells.setTextMatrix(row, kInvoice, chosen.CINumber);
    m_cells.setTextMatrix(row, kCode, text);
    return true;
}

bool CashInvoiceReturn::commitQuantity(int row, const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    const QString typed = text.trimmed();
    const std::optional<double> read = mdlMain::TypedQuantity(typed, 0, "Invalid Quantity.", true);
    if (!read)
        return false;
    const double quantity = *read;
    // Held to what is left now, not to the figure picked: an advise may have taken some since.
    const mdlMain::ReceiptItemReturns sums = mdlMain::receiptItemReturns(mdlMain::conn(), m_cells.TextMatrix(row, kInvoice),
        m_cells.TextMatrix(row, kCode));
    if (quantity > sums.left()) {
        msgBox("Quantity returned is greater than quantity issued.", BoxIcon::Exclamation);
        return false;
    }
    m_cells.setTextMatrix(row, kAmount, numbers::format(sums.credit(quantity, cell(row, kUnitAmount)), "######.00"));
    // Taken as typed, but a line returning nothing cannot be saved: the clerk is told why.
    if (quantity == 0 && !typed.isEmpty())
        msgBox("The quantity returned is 0. This line cannot be saved until its quantity is above 0.",
               BoxIcon::Information);
    return true;
}

QString CashInvoiceReturn::totalText() const
{
    double total = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        total += cell(r, kAmount);
    return total > 0 ? numbers::format(total, "###,###,##0.00") : QString();
}

CashInvoiceReturn::Saved CashInvoiceReturn::save()
{
    using namespace mdlMain;
    if (!savefailure::settleFirst(&m_kept))
        return Saved::Refused;
    m_buyers = cashInvoiceBuyers(invoices());
    CashInfo().GetHospitalInfo();
    // Only this save's approval is stamped on its lines.
    QString verifier;
    if (IsHasValidation) {
        const std::optional<QString> approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, "MESSAGE");
            return Saved::Refused;
        }
        verifier = *approval;
    }
    postingsave::PostingPlan plan;
    // Every picked line goes to the save, so that one left at quantity 0 refuses the entry
    // with its line named instead of being passed over.
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (!m_cells.TextMatrix(r, kCode).trimmed().isEmpty() && !m_cells.TextMatrix(r, kInvoice).trimmed().isEmpty())
            plan.lines.append({ r, m_cells.TextMatrix(r, kCode), m_cells.TextMatrix(r, kDescription),
                cell(r, kQuantity), cell(r, kAmount) });
    plan.findItem = [](postingsave::PostingLine& line) {
        return DrugComponent->Drug.SearchDrug(line.itemId.trimmed(), RuzoderoduLocationID);
    };
    // Each line posts under its own invoice's number; the save takes none.
    plan.takeNumber = [returned = invoices().join(", ")](db::Connection& c) {
        c.noteDocument("the return of cash invoice", returned, kCashInvoiceListing);
        return QString();
    };
    const int shift = defaultInstance<frmShift>().Shift();
    // The save's own key: its slip prints these lines and no other save's.
    const QString saveKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QHash<int, double> credited; // per row
    plan.postLine = [&](const postingsave::PostingLine& line, const QString&) {
        using components::omitted;
        db::Connection& c = conn();
        const QString invoice = m_cells.TextMatrix(line.row, kInvoice).trimmed();
        const QString item = line.itemId.trimmed();
        // Checked inside the save: what came back of the invoice's item meanwhile, by either
        // road, counts too.
        const mdlMain::ReceiptItemReturns sums = mdlMain::receiptItemReturns(c, invoice, item);
        const double left = sums.left();
        if (line.quantity > left + 1e-9)
            throw platform::AppError(platform::kReraisedNumber,
                platform::kProjectName + ".frmReturnCashEntry.cmdSave_Click",
                "Line " + QString::number(line.row) + " (" + item + "): only " + numbers::plain(std::max(0.0, left))
                    + " of invoice " + invoice + " can still be returned.");
        // What the buyer paid for these units, as it stands now; the slip prints the same.
        const double amount = sums.credit(line.quantity, cell(line.row, kUnitAmount));
        credited.insert(line.row, amount);
        const QString cashId = stockcard::SlipCashBuyer(invoice);
        QString host = HostID;
        // The line is dated, in the card's one form, with the server's time of this save.
        PostingDate = db::toDbDateTime(c.serverNow());
        DrugComponent->Drug.AppendStockCard("CASH", cashId, line.itemId, PostingDate, invoice, line.quantity, 0, amount,
            CurrentUserID, QString(), QString(), StockLocationID, QString(), "OP", shift, "CC", "CC", omitted, "C",
            omitted, omitted, "O", omitted, 2, invoice, 0, "CASH", host, PostingDate, shift);
        // The row just written (saves queue up on the write lock, so it is the newest of its
        // invoice and item): earlier issues and returns of the invoice keep their own stamp.
        if (!verifier.isEmpty())
            c.execute("UPDATE tbInvStockCard SET VerifyID = ? WHERE StockCardID = (SELECT MAX(StockCardID) "
                      "FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? AND SummaryCode = 'CC')",
                { verifier, invoice, line.itemId });
    };
    plan.finishRows = [&](db::Connection& c, const QString&) {
        if (!SavingForPrint)
            return;
        // The workstation's memo print rows go before its slip prints; the slip reads this
        // save's rows by its key.
        c.execute("DELETE FROM tbPharmaCMPrint WHERE UserID = ?", { HostID });
        for (const postingsave::PostingLine& line : plan.lines)
            c.execute("INSERT INTO tbPharmaCMPrint (UserID, RefNum, IDNum, ChargeSlip, Description, Quantity, Amount) "
                      "VALUES (?, ?, 'CASH', ?, ?, ?, ?)",
                { HostID, saveKey, m_cells.TextMatrix(line.row, kInvoice).trimmed(), line.description.trimmed(),
                    line.quantity, credited.value(line.row) });
    };
    plan.entry = &m_kept;
    const postingsave::Posted posted = postingsave::postAndReport(plan);
    if (posted != postingsave::Posted::Saved)
        return postingsave::outcomeAs<Saved>(posted);
    SaveKey = saveKey;
    if (!SavingForPrint && clearAll)
        clearAll();
    return Saved::Posted;
}

bool CashInvoiceReturn::print()
{
    using namespace mdlMain;
    try {
        slipPath("CashCMSlip.rpt");
    } catch (const platform::AppError& e) {
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
        return false;
    }
    SavingForPrint = true;
    if (save() != Saved::Posted) {
        SavingForPrint = false;
        return false;
    }
    bool printed = false;
    try {
        printSlip("CashCMSlip.rpt",
            { { "ENCODER", CurrentUserName.trimmed() }, { "INPUTUSERID", HostID },
                { "HOSPITALNAME", CashInfo().HospitalName() }, { "HOSPITALADDRESS", CashInfo().HospitalAddress() },
                { "SAVEKEY", SaveKey } });
        printed = true;
    } catch (const platform::AppError& e) {
        // Posted already: the lines are not posted again, the window is cleared.
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
    }
    if (clearAll)
        clearAll();
    SavingForPrint = false;
    return printed;
}

} // namespace returns
