/*
 * Carries a nursing station's return request from the database into the grid and, on saving, from
 * the grid onto the stock card under a new credit memo. The opener sets the patient and memo
 * fields, then load() fills the header, the rows and a list of request keys that runs parallel to
 * the rows. Quantity corrections and removals change just the grid and that list, while cancelling
 * deletes from the database at once. PostStationReturn() checks the rows, builds a posting plan
 * whose callbacks write the lines, and hands it to the shared save. printSave() wraps that save
 * and prints from the header it leaves behind.
 */
#include "returns/StationReturn.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/Session.h"
#include "components/clsDrug.h"
#include "components/clsIssuedMedicines.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "printing/PrintTables.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "returns/GridRows.h"
#include "returns/MemoNumbers.h"
#include "returns/ReturnSlip.h"
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PostingSave.h"
#include "shared/StockCard.h"
#include "shared/WriteBacks.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"

namespace returns {
namespace {
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

// Without a session user the code is an empty string, so callers need no null check of their own.
QString employeeCode() { return mdlMain::SessionUser ? mdlMain::SessionUser->employeecode() : QString(); }

// The order must match the Column enum, because caption c is written to column c; the count is
// also the number of columns asked of the grid.
const QStringList kHeaders { "ChargeSlip", "ItemID", "Description", "Issued", "Returned", "OnHand", "Amount",
    "STATUS" };
} // namespace

StationReturn::StationReturn(platform::FlexGrid& cells)
    : m_cells(cells)
{
}

// Worked out from IDNum on each call, so it follows the id the opener set. The patient table, the
// header's source and the report layout all depend on it.
bool StationReturn::inPatient() const { return mdlMain::IsNumericText(IDNum); }

// The grid's text is the store of the figures: checks, total and posting read them back through
// here, so an amount is posted as it was formatted into its cell.
double StationReturn::cell(int row, int col) const { return numbers::numberAtStart(m_cells.TextMatrix(row, col)); }

// Row 0 holds the headings and is not counted: a grid of 3 rows has 2 lines.
int StationReturn::lines() const { return m_cells.Rows() - 1; }

qlonglong StationReturn::requestLine(int row) const
{
    // Grid row 1 is list index 0. A row outside the list gives 0, which the save refuses as having
    // no request line.
    return row >= 1 && row <= m_requestLines.size() ? m_requestLines.at(row - 1) : 0;
}

void StationReturn::load()
{
    using namespace mdlMain;
    // A reload would replace the rows while a save of them still waits for its answer.
    if (m_kept.refuseChange())
        return;
    // Start from an empty header, since the branches below fill just some of it: an outpatient
    // gets no station, and a patient not found gets neither doctor nor room.
    header = Header {};
    if (inPatient() && PatientComponent->LoadInfo(IDNum)) {
        const Tobrin::Patient& p = *PatientComponent;
        header.station = " " + p.StationID + " - " + p.Station;
        header.doctor = " " + p.Doctor;
        header.room = " " + p.RoomNumber + " - " + p.Room;
    } else if (!inPatient() && OutPatientComponent->Search(IDNum)) {
        header.doctor = " " + OutPatientComponent->Doctor;
        header.room = "OP";
    }
    // Sex and birth date hang on the hospital number, not on the visit, so one query serves
    // inpatients and outpatients.
    const db::Recordset person
        = conn().query("SELECT Sex, BirthDate FROM PATIENT_DATA.tbMaster WHERE HospNum = ?", { HospNum.trimmed() });
    if (!person.isEmpty()) {
        const QDate born = db::fromDbDateTime(person.value("BirthDate")).date();
        // The server's date is used, so the age does not depend on the desk's clock.
        const QDate today = db::serverNow().date();
        if (born.isValid()) {
            // The difference in years is one too many until this year's birthday. Born 20 August
            // 1990 and seen on 1 March 2024: 34 at first, but 1990 + 34 gives 20 August 2024,
            // still ahead, so the age is 33.
            int age = today.year() - born.year();
            if (today < born.addYears(age))
                --age;
            header.age = " " + QString::number(age);
        }
        header.sex = " " + person.text("Sex").left(1);
    }
    header.name = PatientName;
    header.memo = CMSlip;
    header.patientType = inPatient() ? "IN PATIENT" : "OUT PATIENT";
    LoadReturnRequestLines();
    // The left join keeps the remarks even when the user id matches no employee, and the CASE then
    // gives an empty name instead of a lone comma.
    const db::Recordset nurse = conn().query(
        "SELECT CASE WHEN b.EmployeeId IS NULL THEN '' ELSE COALESCE(b.LastName, '') || ', ' || "
        "COALESCE(b.FirstName, '') || COALESCE(' ' || b.MiddleName, '') END AS Nurse, "
        "a.Remarks FROM tbPharmaCommunication a LEFT JOIN PASSWORD.tbpasswordmain b ON a.UserID = b.EmployeeId "
        "WHERE a.CreditMemo = ? AND a.IDNum = ? LIMIT 1",
        { CMSlip, IDNum });
    if (!nurse.isEmpty()) {
        header.nurse = nurse.text("Nurse");
        remarks = nurse.text("Remarks");
    }
    // Comes after the lines are loaded, because it sums the grid's cells.
    ShowReturnTotal();
}

// Replaces the grid's rows and the key list together. Both follow the query's order, which
// RequestNum settles where descriptions are equal, so row r and key r - 1 belong to the same
// request line.
void StationReturn::LoadReturnRequestLines()
{
    // The request's lines still pending, each on its own row even where two read the same;
    // items without a stock record at "21" are left out.
    const db::Recordset rs = mdlMain::conn().query(
        "SELECT a.ChargeSlip, a.ItemID, COALESCE(b.ItemName, '') || ' ' || COALESCE(b.ItemDesc, '') AS "
        "Description, "
        "a.qtyi AS Issued, a.qtyr AS Returned, c.OnHand, a.Amount, a.RequestNum "
        "FROM tbPharmaCommunication a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID "
        "LEFT JOIN tbInvent c ON a.ItemID = c.ItemID "
        "WHERE a.HospNum = ? AND a.IDNum = ? AND a.RevenueID = 'CC' AND a.CreditMemo = ? AND c.LocationID = '21' "
        "AND COALESCE(a.isPosted, 0) = 0 ORDER BY Description, a.RequestNum",
        { HospNum, IDNum, CMSlip });
    showRows(m_cells, rs, int(kHeaders.size()));
    // With nothing pending just the heading row stays, so lines() is 0 and the loops over rows do
    // not run.
    if (rs.isEmpty())
        m_cells.setRows(1);
    // The line's key is kept beside the grid, not shown: its place is the status column's.
    m_requestLines.clear();
    // Records count from 0 and grid rows from 1, so record 0 gives the key of row 1.
    for (int r = 0; r < rs.recordCount(); ++r)
        m_requestLines.append(rs.at(r, "RequestNum").toLongLong());
    for (int r = 1; r < m_cells.Rows(); ++r) {
        // An empty status means no objection so far; PostStationReturn writes RETURNED here when a
        // line asks for more than is left.
        m_cells.setTextMatrix(r, kStatus, QString());
        // An empty amount stays empty instead of being formatted into a figure.
        if (!m_cells.TextMatrix(r, kAmount).isEmpty())
            m_cells.setTextMatrix(r, kAmount, amountText(cell(r, kAmount)));
    }
    // The field names as the design heads them, and the status column the window adds.
    for (int c = 0; c < kHeaders.size(); ++c)
        m_cells.setTextMatrix(0, c, kHeaders[c]);
    // The range relies on the figure columns standing together in the enum, 3 to 6.
    for (int c = kIssued; c <= kAmount; ++c)
        m_cells.setColAlignment(c, Qt::AlignRight);
}

void StationReturn::ShowReturnTotal()
{
    // Adds the amounts as shown in the cells, so the total agrees with the lines. It changes the
    // header's value alone; the window has to redraw to show it.
    double total = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        total += cell(r, kAmount);
    header.total = amountText(total);
}

bool StationReturn::commitQuantity(int row, const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    // Refuses the heading row, a row outside the grid, and the blanked row that removeItem leaves
    // when it takes the only line.
    if (row < 1 || row >= m_cells.Rows() || m_cells.TextMatrix(row, kItem).isEmpty())
        return false;
    const QString typed = text.trimmed();
    // The grid is not written until the checks have passed, so a refused entry leaves the old
    // quantity and amount standing.
    const std::optional<double> read = mdlMain::TypedQuantity(typed, 0, "Invalid Qty", true);
    if (!read)
        return false;
    const double quantity = *read;
    // With 10 issued, 10 is taken while 11 and 0 are refused. This compares with the line's own
    // issue alone; earlier returns are counted at the save.
    if (quantity > cell(row, kIssued) || !(quantity > 0)) {
        msgBox("Invalid Qty", BoxIcon::Information);
        return false;
    }
    m_cells.setTextMatrix(row, kReturned, numbers::plain(quantity));
    // The amount is worked out afresh from the unit amount of this slip and item, not scaled from
    // the old one: 3 at 12.50 gives 37.50.
    const double unit = numbers::numberAtStart(
        mdlMain::GetActualAmount(m_cells.TextMatrix(row, kSlip).trimmed(), m_cells.TextMatrix(row, kItem).trimmed()));
    m_cells.setTextMatrix(row, kAmount, amountText(quantity * unit));
    ShowReturnTotal();
    return true;
}

bool StationReturn::removeItem(int row)
{
    if (m_kept.refuseChange())
        return false;
    if (msgBox("Delete this item?", BoxIcon::None, BoxButtons::OkCancel) != BoxAnswer::Ok)
        return false;
    // A lone line is blanked so that row 1 stays in the grid. Its empty item keeps the editor shut
    // and CanPostReturnRow false, and its key becomes 0 so that it points to no request line.
    if (lines() == 1) {
        for (int c = 0; c < m_cells.Cols(); ++c)
            m_cells.setTextMatrix(1, c, QString());
        if (!m_requestLines.isEmpty())
            m_requestLines[0] = 0;
    } else if (row >= 1 && row < m_cells.Rows()) {
        // Grid and key list must shrink together. Removing row 2 of 3 drops key index 1, so the
        // old row 3 becomes row 2 and keeps its own key.
        m_cells.RemoveItem(row);
        if (row <= m_requestLines.size())
            m_requestLines.removeAt(row - 1);
    }
    ShowReturnTotal();
    return true;
}

bool StationReturn::cancelRequest()
{
    if (m_kept.refuseChange())
        return false;
    if (msgBox("Cancel whole request?", BoxIcon::None, BoxButtons::OkCancel) != BoxAnswer::Ok)
        return false;
    // Works on the database by memo and patient, not on the grid, so lines already taken off by
    // removeItem go too. A null isPosted counts as pending, as it does in the loading query.
    mdlMain::conn().execute(
        "DELETE FROM tbPharmaCommunication WHERE TRIM(CreditMemo) = ? AND IDNum = ? AND HospNum = ? "
        "AND COALESCE(isPosted, 0) = 0",
        { header.memo.trimmed(), IDNum, HospNum });
    return true;
}

bool StationReturn::IsOpenForLateCharges() const
{
    const db::Recordset rs = mdlMain::conn().query(inPatient()
            ? "SELECT LateCharges, DcrDate FROM PATIENT_DATA.tbPatient WHERE IDNum = ? LIMIT 1"
            : "SELECT LateCharges, DcrDate FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ? LIMIT 1",
        { IDNum });
    // An account that is not found, or has no discharge date, counts as open.
    if (rs.isEmpty() || rs.isNull("DcrDate") || rs.text("DcrDate").isEmpty())
        return true;
    // A discharged patient with no word on late charges is closed to them.
    return !rs.isNull("LateCharges") && rs.boolean("LateCharges");
}

// The window also asks this to tell whether closing would leave work behind.
bool StationReturn::CanPostReturnRow(int row) const
{
    return cell(row, kReturned) > 0 && cell(row, kAmount) > 0 && !m_cells.TextMatrix(row, kItem).trimmed().isEmpty()
        && !m_cells.TextMatrix(row, kSlip).trimmed().isEmpty();
}

// Each check returns false before the plan is built, so a refusal leaves the request as it was;
// the status column may change. The clerk's confirmation comes after the checks, and the approval,
// where required, after that.
bool StationReturn::PostStationReturn()
{
    using namespace mdlMain;
    // An earlier save still waiting for its answer is settled first, as going ahead could post the
    // same request twice.
    if (!savefailure::settleFirst(&m_kept))
        return false;
    if (!IsOpenForLateCharges()) {
        msgBox("Account is not available for late charges. Contact Vesk section!", BoxIcon::Information);
        return false;
    }
    // The remarks are stamped on the return and the print rows inside the save, so they must be
    // there before it starts.
    if (IsBlankText(remarks)) {
        msgBox("Input remarks!", BoxIcon::Information);
        if (focusRemarks)
            focusRemarks();
        return false;
    }
    // The remarks keep their line breaks and tabs, and hold nothing an engine cannot store.
    if (!TypedTextStorable({"The remarks", BoxName::Plural}, remarks, true)) {
        if (focusRemarks)
            focusRemarks();
        return false;
    }
    // Stops at the first line without a quantity and opens its editor, so the clerk corrects one
    // line at a time.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (cell(r, kReturned) == 0) {
            msgBox("Invalid quantity!", BoxIcon::Information);
            if (openEditorAt)
                openEditorAt(r);
            return false;
        }
    }
    // Nothing returned is left off the stock card: a line without an amount is corrected first.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (!CanPostReturnRow(r)) {
            msgBox("Line " + QString::number(r) + " (" + m_cells.TextMatrix(r, kItem).trimmed()
                    + ") has no amount. Please check its quantity. Nothing was saved.",
                BoxIcon::Information);
            return false;
        }
    }
    // What was returned before from the same slip counts against this return, and the lines of
    // one slip and item count together.
    Pellory::clsIssuedMedicines& issued = *IssuedItemsComponent;
    // One entry for each slip and item that asks too much, gathered so that a single message names
    // them together.
    QStringList over;
    QList<QList<int>> groups;
    for (int r = 1; r < m_cells.Rows(); ++r) {
        // Comparing with a group's first row is enough, since its members share the same trimmed
        // slip and item. If rows 1 and 3 match and row 2 differs, the groups are {1, 3} and {2}.
        const auto same = [&](const QList<int>& g) {
            return m_cells.TextMatrix(g.first(), kSlip).trimmed() == m_cells.TextMatrix(r, kSlip).trimmed()
                && m_cells.TextMatrix(g.first(), kItem).trimmed() == m_cells.TextMatrix(r, kItem).trimmed();
        };
        const auto g = std::find_if(groups.begin(), groups.end(), same);
        if (g == groups.end())
            groups.append(QList<int> { r });
        else
            g->append(r);
    }
    for (const QList<int>& g : groups) {
        // LoadIssued refills a shared component, so its quantities are read before the next group
        // is loaded.
        issued.LoadIssued(IDNum, m_cells.TextMatrix(g.first(), kSlip), m_cells.TextMatrix(g.first(), kItem));
        // With 10 issued and 4 returned before, 6 are left. Lines of 4 and 3 on the same slip and
        // item come to 7, so both are marked although each alone would fit.
        const double left = issued.IssuedQuantity - issued.ReturnedQuantity;
        double returned = 0;
        QStringList rows;
        for (int r : g) {
            returned += cell(r, kReturned);
            rows << QString::number(r);
        }
        // Writing the status either way also clears a RETURNED mark left by an earlier attempt
        // once the quantity is corrected.
        for (int r : g)
            m_cells.setTextMatrix(r, kStatus, left < returned ? QStringLiteral("RETURNED") : QString());
        if (left < returned)
            over << (g.size() == 1 ? "Line " : "Lines ") + rows.join(", ") + " ("
                    + m_cells.TextMatrix(g.first(), kItem).trimmed() + "): " + numbers::plain(std::max(0.0, left))
                    + " can still be returned.";
    }
    if (!over.isEmpty()) {
        msgBox("Some items are already returned.\n\n" + over.join('\n') + "\nNothing was saved.", BoxIcon::Information);
        return false;
    }
    if (msgBox("Save Entries?", BoxIcon::None, BoxButtons::OkCancel) != BoxAnswer::Ok)
        return false;
    // Stays empty when no validation is required, and the posting step then stamps no verifier.
    std::optional<QString> approval;
    if (IsHasValidation) {
        approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, "MESSAGE");
            return false;
        }
    }

    // Despite its name, this is the memo number of the request, not header.station. The final
    // delete needs it after the posted lines have moved to the new memo.
    const QString station = header.memo.trimmed();
    const QString employee = employeeCode();
    const QString remarksText = remarks;
    const QString doctor = header.doctor.trimmed();
    const QString room = header.room.trimmed();
    const int shift = defaultInstance<frmShift>().Shift();
    postingsave::PostingPlan plan;
    plan.patientId = IDNum;
    plan.printUser = employee;
    // Each plan line keeps its grid row, through which the callbacks find the slip, the issued
    // quantity and the request key.
    for (int r = 1; r < m_cells.Rows(); ++r)
        plan.lines.append({ r, m_cells.TextMatrix(r, kItem), m_cells.TextMatrix(r, kDescription), cell(r, kReturned),
            cell(r, kAmount) });
    plan.takeNumber = [station](db::Connection& c) { return takeMemoNumber(c, MemoKind::CreditMemo, station); };
    // Runs for one line under the memo number taken for the save. A line that can no longer be
    // posted leaves by an exception, not by a return value.
    plan.postLine = [&](const postingsave::PostingLine& line, const QString& memo) {
        using components::omitted;
        const QString slip = m_cells.TextMatrix(line.row, kSlip).trimmed();
        const QString item = line.itemId.trimmed();
        // Checked again inside the save: another desk may have returned the same line.
        issued.LoadIssued(IDNum, slip, item);
        // The small margin absorbs binary rounding: 0.3 issued less 0.1 returned comes out
        // slightly below 0.2, and a return of 0.2 must still pass.
        if (line.quantity > issued.IssuedQuantity - issued.ReturnedQuantity + 1e-9)
            throw platform::AppError(platform::kReraisedNumber,
                platform::kProjectName + ".frmPostReturn.PostStationReturn",
                "Line " + QString::number(line.row) + " (" + item + ") was returned meanwhile.");
        const QString now
            = db::fromDbDateTime(conn().scalar("SELECT GETDATE() AS Tdate")).toString("MM/dd/yyyy HH:mm:ss");
        QString host = employee;
        // The arguments go by position, with `omitted` holding the places not supplied, so a new
        // one must not shift the rest. Location 21 is the one the request's lines were listed for.
        DrugComponent->Drug.AppendStockCard(HospNum.trimmed(), IDNum.trimmed(), line.itemId, now, slip, line.quantity,
            cell(line.row, kIssued), line.amount, employee, QString(), doctor, QStringLiteral("21"), QString(), room,
            shift, "CC", "CC", omitted, "C", omitted, omitted, omitted, omitted, 2, memo, 0, omitted, host);
        // Exactly the request line this row credits is marked, and only while it is still pending.
        const qlonglong request = requestLine(line.row);
        // The update must change exactly one row; 0 means the line is no longer pending. Giving
        // the row the new memo and isPosted = 1 also keeps it out of the delete in finishRows.
        if (request == 0
            || conn().execute(
                   "UPDATE tbPharmaCommunication SET CreditMemo = ?, isPosted = 1, RecordStatus = 'C', ProcessDate = ?, "
                   "ProcessBy = ? WHERE RequestNum = ? AND COALESCE(isPosted, 0) = 0",
                   { memo, db::toDbDateTime(db::serverNow()), employee, request })
                != 1)
            throw postingsave::Refusal { postingsave::lineName(line.row, item)
                + "the return was posted or cancelled at another desk. Nothing was saved." };
        if (approval)
            stockcard::StampVerifier(*approval, slip, item, memo);
    };
    plan.finishRows = [&](db::Connection& c, const QString& memo) {
        // Print rows are cleared under both the request's number and the new memo, so that old
        // ones do not mix with those appended next.
        ClearCMPrint(employee, IDNum.trimmed(), station);
        ClearCMPrint(employee, IDNum.trimmed(), memo);
        // The cast to short drops any fraction of the issued quantity on the print row: 7.5
        // becomes 7.
        for (const postingsave::PostingLine& line : plan.lines)
            AppendCM(employee, memo, line.description.trimmed(), line.quantity, line.amount,
                m_cells.TextMatrix(line.row, kSlip).trimmed(), short(cell(line.row, kIssued)), IDNum.trimmed());
        stockcard::StampReturnRemarks(remarksText, memo);
        // Follows the appending, since an update reaches just the rows that exist by then.
        c.execute("UPDATE tbPharmaCMPrint SET Remarks = ? WHERE RefNum = ?", { remarksText, memo });
        // The lines the clerk took off the return go with it.
        c.execute("DELETE FROM tbPharmaCommunication WHERE TRIM(CreditMemo) = ? AND IDNum = ? AND HospNum = ? AND "
                  "isPosted = 0",
            { station, IDNum, HospNum });
    };

    // Ties the save to this request, so a late confirmation can still show the memo and close the
    // window through m_kept.
    plan.entry = &m_kept;
    QString memo;
    const postingsave::Posted outcome = postingsave::postAndReport(plan, &memo);
    SavingForPrint = false;
    if (outcome != postingsave::Posted::Saved)
        return false;
    // From here header.memo holds the new credit memo, which printSave prints as REFNUM.
    posted(memo);
    return true;
}

bool StationReturn::printSave()
{
    using namespace mdlMain;
    const QString file = inPatient() ? "CMSlip.rpt" : "OPDCMSlip.rpt";
    try {
        // The layout is looked up before anything is posted, so a failure here leaves the request
        // untouched.
        slipPath(file);
    } catch (const platform::AppError& e) {
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
        return false;
    }
    SavingForPrint = true;
    if (!PostStationReturn())
        return false;
    try {
        // Filled after the save, because REFNUM must be the memo just taken and not the request's
        // number.
        const QHash<QString, QString> values { { "NAME", header.name.trimmed() }, { "ADMNUM", IDNum.trimmed() },
            { "ROOM", header.room.trimmed() }, { "HOSPNUM", HospNum.trimmed() },
            { "RECEIVED", CurrentUserName.trimmed() }, { "ENCODER", CurrentUserName.trimmed() },
            { "INPUTUSERID", CurrentUserID.trimmed() }, { "REFNUM", header.memo.trimmed() },
            { "HOSPITALNAME", HospitalCompany }, { "HOSPITALADDRESS", HospitalAddress1 },
            { "POSITION", CurrentUserPosition }, { "@RETURNEDBY", header.nurse.trimmed() } };
        std::shared_ptr<reportengine::Report> report = openSlip(file, values);
        // The switch adds the viewer on screen; the report goes to the printer either way.
        if (GetInvSwitch("99")) {
            frmView& view = frmView::defaultInstance();
            view.setReport(report);
            view.Show();
        }
        report->printOut(false);
    } catch (const platform::AppError& e) {
        // Posted already: the memo can be printed again from the posted lists.
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
    }
    // True even when printing failed: the return is posted, so the window may close.
    return true;
}

} // namespace returns
