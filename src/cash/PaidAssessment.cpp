/*
 * Loads the paid lines of an official receipt into the grid and later issues them, posting stock
 * cards and slip rows and marking the receipt processed in one transaction. ORNumber, AssessNum
 * and CashName must be set before Form_Load, which fills the header boxes and sorts out oxygen
 * lines and lines that cannot be issued. SavePrintOR then works from the grid's cells and those
 * two lists rather than reading the lines again, so the rows must not move in between. Printing
 * follows the commit, and its failure leaves the receipt issued.
 */
#include "cash/PaidAssessment.h"
#include "components/Arg.h"
#include "components/Patient.h"
#include "components/clsDrug.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "shared/Numbers.h"
#include "shared/SaveFailure.h"
#include "shared/clsCashInfo.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"

namespace cash {
namespace {
using platform::BoxIcon;
using platform::msgBox;
// Another desk issued the receipt first: found inside the transaction.
struct ProcessedElsewhere {};
} // namespace

// Keeps a reference to the caller's grid, which must outlive this object.
PaidAssessment::PaidAssessment(platform::FlexGrid& cells)
    : m_cells(cells)
{
}

double PaidAssessment::value(int row, int col) const { return numbers::numberAtStart(m_cells.TextMatrix(row, col)); }

// Without a row for the receipt, AdmNumber is cleared so that the previous receipt's id does not
// linger, and false makes Form_Load show CASH.
bool PaidAssessment::GetAdmAssessment(const QString& orNumber)
{
    const db::Recordset rs =
        mdlMain::conn().query("SELECT IdNum, HospNum FROM BILLING.tbCashCommunication WHERE RefNum = ?", {orNumber});
    if (rs.isEmpty()) {
        AdmNumber.clear();
        return false;
    }
    AdmNumber = rs.text("IdNum");
    return true;
}

// Fills in a fixed order: header boxes, row lists, grid size, clearing, lines, total. While an
// earlier save is still unanswered it returns false before changing anything, so the receipt on
// screen stays intact.
bool PaidAssessment::Form_Load()
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return false;
    nameBox = " " + CashName.trimmed();
    orBox = " " + ORNumber.trimmed();
    assessBox = " " + AssessNum.trimmed();
    if (GetAdmAssessment(ORNumber.trimmed())) {
        // An id of "ASSESS", in any letter case, is shown as CASH. The choice reaches beyond the
        // screen: SavePrintOR trims this box and posts it as the patient on the stock card.
        admBox = AdmNumber.toUpper() == "ASSESS" ? QStringLiteral(" CASH") : " " + AdmNumber;
        hospBox = " CASH";
    } else {
        admBox = hospBox = "CASH";
    }
    // Both lists hold row numbers of the receipt loaded before. Left in place, they could block
    // this receipt or keep one of its lines off the stock card.
    m_unissuable.clear();
    m_oxygen.clear();
    db::Recordset lines = PatientComponent->LoadDalvoPaidAssessmentItems(ORNumber.trimmed());
    // The grid holds every line of the receipt, however many.
    m_cells.setRows(std::max(kPaidLines, lines.recordCount()) + 1);
    m_cells.setCols(kPaidColumns);
    // Has to follow the sizing, since it numbers and blanks the rows the grid has now: a receipt
    // of 12 lines gets 31 rows with the heading, one of 45 gets 46. It also empties the total,
    // which is worked out again at the end.
    ClearAll(true);
    Selvak::DrugItem& drug = DrugComponent->Drug;
    int row = 1;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext(), ++row) {
        const QString code = lines.text("ItemID").trimmed();
        // The quantity becomes a whole number, with ties going to the even one, so 2.5 is listed
        // and later issued as 2, and 0.5 as 0.
        const long long quantity = numbers::roundHalfEven(lines.number("Quantity"));
        // What the buyer paid for the line: shown under both money columns, carded and printed.
        const double amount = lines.number("Amount");
        m_cells.setTextMatrix(row, kPaidCode, code);
        m_cells.setTextMatrix(row, kPaidUnitPrice, numbers::format(amount, "######0.00"));
        m_cells.setTextMatrix(row, kPaidQuantity, QString::number(quantity));
        // A line whose quantity rounds to zero or less shows no amount. It stays out of the total,
        // and CanSaveRow passes it over.
        if (quantity > 0)
            m_cells.setTextMatrix(row, kPaidAmount, numbers::format(amount, "#########0.00"));
        QString location = RuzoderoduLocationID;
        if (lines.text("RevenueID").trimmed().compare(u"OX", Qt::CaseInsensitive) == 0) {
            // Oxygen, charged from its tank's readings: no stock of this location to issue.
            m_cells.setTextMatrix(row, kPaidDescription, lines.text("Description"));
            m_oxygen << row;
        } else if (!drug.SearchDrug(code, location)) {
            m_cells.setTextMatrix(row, kPaidDescription, "(not an item of this location)");
            // A single entry in this list makes SavePrintOR refuse the whole receipt. The inactive
            // case below is tested only after SearchDrug has succeeded, since it reads the item
            // that search loaded.
            m_unissuable << QString::number(row);
        } else if (drug.Status.toBool()) {
            m_cells.setTextMatrix(row, kPaidDescription, drug.DrugName + " " + drug.Description + " was set to inactive.");
            m_unissuable << QString::number(row);
        } else {
            m_cells.setTextMatrix(row, kPaidDescription, drug.DrugName + " " + drug.Description);
            m_cells.setTextMatrix(row, kPaidStock, numbers::plain(drug.Invent.StockOnHand));
        }
    }
    total = TotalCharges();
    return true;
}

// Column 0 is left out because ClearAll writes the row number there; counting it would make every
// row look filled.
bool PaidAssessment::BlankRow(int row) const
{
    for (int c = 1; c < m_cells.Cols(); ++c)
        if (!m_cells.TextMatrix(row, c).trimmed().isEmpty())
            return false;
    return true;
}

// Needs a code and a quantity above zero. Whether the item can be issued is not tested here;
// SavePrintOR settles that first from the list made while loading.
bool PaidAssessment::CanSaveRow(int row) const
{
    return !BlankRow(row) && value(row, kPaidQuantity) > 0 && !m_cells.TextMatrix(row, kPaidCode).trimmed().isEmpty();
}

bool PaidAssessment::CanSave() const
{
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (CanSaveRow(r))
            return true;
    return false;
}

// Adds the amounts as the grid shows them, already at two decimals, so the total agrees with the
// lines on screen.
QString PaidAssessment::TotalCharges() const
{
    double sum = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        sum += value(r, kPaidAmount);
    return numbers::format(sum, "##,###,##0.00");
}

// Touches the grid and, if asked, the total. The receipt number, header boxes and row lists stay.
// The cursor moves only when there is a row below the heading.
void PaidAssessment::ClearAll(bool clearTotal)
{
    for (int r = 1; r < m_cells.Rows(); ++r) {
        m_cells.setTextMatrix(r, 0, " " + QString::number(r));
        for (int c = 1; c < m_cells.Cols(); ++c)
            m_cells.setTextMatrix(r, c, QString());
    }
    if (clearTotal)
        total.clear();
    if (m_cells.Rows() > 1)
        m_cells.setCurrentCell(1, 1);
}

// Refused means a check stopped the issue, Failed that an error ended the transaction, and Posted
// that the commit went through, even if the slip then failed to print.
PaidAssessment::Saved PaidAssessment::SavePrintOR(bool print)
{
    using namespace mdlMain;
    if (!savefailure::settleFirst(&m_kept))
        return Saved::Refused;
    // The receipt is issued whole or not at all, so one bad line stops the others too.
    if (!m_unissuable.isEmpty()) {
        msgBox("The receipt cannot be issued: line # " + m_unissuable.join(", ") +
                   " cannot be issued from this location. Nothing was posted.",
               BoxIcon::Exclamation);
        return Saved::Refused;
    }
    db::Connection& c = conn();
    const QString orNumber = ORNumber.trimmed();
    const QString patient = admBox.trimmed();
    const QString name = CashName.trimmed();
    const int shift = posting::defaultInstance<frmShift>().Shift();
    if (!savefailure::mayRepeat(&m_kept))
        return Saved::Refused;
    // Lists the rows that the posting loop below will accept, and is noted before the transaction
    // opens.
    QList<std::pair<QString, double>> held;
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (!BlankRow(r) && CanSaveRow(r))
            held.append({m_cells.TextMatrix(r, kPaidDescription), value(r, kPaidQuantity)});
    c.noteContents(savefailure::linesHeld(held), QStringLiteral("the stock card"));
    try {
        db::Transaction t(c);
        // Another desk may have issued the receipt since this one opened it.
        const db::Recordset mark = c.query("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = ?", {ORNumber});
        // A receipt with no row in this table counts as not processed and goes on.
        if (!mark.isEmpty() && mark.text("RecordStatus").trimmed().toUpper() == "Y")
            throw ProcessedElsewhere{};
        // The slip's rows are keyed by HostID here, in the inserts below and in PrintCashSlip's
        // @STRUSERID. All three must agree, or the slip would show other rows than those just
        // written.
        db::openProcedure(c, "Pharma_DeleteDalvoCashPrint", {HostID});
        // The server's time is read once, so all lines of the receipt carry the same moment
        // whatever this machine's clock says.
        const QString now = db::toDbDateTime(c.serverNow());
        QString noHost;
        using components::omitted;
        for (int r = 1; r < m_cells.Rows(); ++r) {
            if (BlankRow(r) || !CanSaveRow(r))
                continue;
            const QString code = m_cells.TextMatrix(r, kPaidCode).trimmed();
            // The oxygen road cards nothing: its line is released with the receipt.
            if (!m_oxygen.contains(r))
                DrugComponent->Drug.AppendStockCard(
                    "CASH", patient, code, now, orNumber, value(r, kPaidQuantity), short(0), value(r, kPaidAmount),
                    CurrentUserID, QString(""), QString(""), StockLocationID, QString(""), QString(""), short(shift), "CS",
                    "CS", omitted, omitted, omitted, omitted, "O", omitted, omitted, omitted, omitted, name, noHost, now);
            // The receipt slip lists what was released.
            c.execute("INSERT INTO tbPharmaCashPrint (UserID, RefNum, ItemID, Description, Quantity, Amount) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      {HostID, orNumber, code, m_cells.TextMatrix(r, kPaidDescription), value(r, kPaidQuantity),
                       value(r, kPaidAmount)});
        }
        // Marked inside the same transaction as the stock cards, so that a failure cannot leave
        // goods posted under a receipt still open to be issued again.
        CashInfo().Update_CashCommunication(ORNumber);
        // Noted ahead of the commit, so the receipt number is on hand if the commit itself fails.
        c.noteDocument("official receipt", orNumber, QStringLiteral("the stock card"));
        t.commit();
    } catch (const ProcessedElsewhere&) {
        // Told once the transaction has rolled back: the save lock never waits on the clerk.
        msgBox("This receipt has already been processed. Nothing was posted.", BoxIcon::Information,
               platform::BoxButtons::Ok, "MESSAGE");
        return Saved::Refused;
    } catch (...) {
        // Whatever failed, the transaction is gone with it.
        savefailure::tell(platform::currentError());
        return Saved::Failed;
    }
    if (print) {
        // The receipt is issued: a slip that cannot be printed does not undo that.
        try {
            PrintCashSlip();
        } catch (const platform::AppError& e) {
            msgBox(e.description(), BoxIcon::Critical);
        }
    }
    // Runs after printing, and also when printing failed, because the receipt is finished either
    // way.
    ClearAll(true);
    return Saved::Posted;
}

// Prints from the rows SavePrintOR stored for this host, so it depends on that commit. The line
// value is set before each step, and if one fails it tells which was under way.
void PaidAssessment::PrintCashSlip()
{
    using namespace mdlMain;
    platform::sharedRoutine("frmProcessCashEntry", "PrintCashSlip", [&](platform::Line& line) {
        line = 100;
        const QString path = GetReportPath("ORPrintCSCash.rpt");
        CheckReportFile(path);
        line = 102;
        std::shared_ptr<reportengine::Report> report = reportengine::Report::open(path);
        repointReportTables(*report, "INVENTORY");
        line = 104;
        const QHash<QString, QString> values{{"@STRUSERID", HostID.trimmed()},
                                             {"REMARKS", QString("")},
                                             {"HOSPITALNAME", CashInfo().HospitalName()},
                                             {"HOSPITALADDRESS", CashInfo().HospitalAddress()}};
        // Parameter names are trimmed and upper-cased before the lookup, so the keys above must be
        // upper case. Parameters without an entry are left alone.
        for (reportengine::ParameterField& field : report->parameterFields()) {
            const auto it = values.find(field.name().trimmed().toUpper());
            if (it != values.end())
                field.setCurrentValue(it.value());
        }
        line = 106;
        report->printOut(false);
    });
}

} // namespace cash
