/*
 * Runs the posting of supplies to an employee's account. chooseEmployee() fixes the visit,
 * chooseAccount() accepts only the account in that employee's master record, and the grid's
 * amounts are then discounted either by a percent on the header or line by line through Type A.
 * totals() leaves the discount in fields that the save reads later. At the save,
 * doctorCheckForSave() checks account and percent again, and completePlan() hangs this window's
 * steps on the shared posting plan as callbacks, which run later with the save's connection and
 * slip number.
 */
#include "posting/EmployeeEntry.h"
#include "components/clsCompany.h"
#include "components/clsCompanyList.h"
#include "components/clsDrug.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "db/Connection.h"
#include "db/SlipCharges.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "posting/frmEmployeeList.h"
#include "printing/ChargeSlipOutput.h"
#include "printing/EmployeeSlip.h"
#include "shared/clsCashInfo.h"
#include "shared/clsEmployeeReg.h"
#include "shared/frmShift.h"
#include "shared/ItemFacts.h"
#include "shared/MasterPatientInfo.h"
#include "shared/mdlMain.h"
#include "shared/Numbers.h"
#include "shared/PriceRules.h"
#include "shared/WriteBacks.h"
#include <algorithm>

namespace posting {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

namespace {
const QString kNotTheEmployees = QStringLiteral("The account is not the employee's account.");
const QString kPercentRefused = QStringLiteral("The discount must be from 0 to 100 %, with two decimals at most.");
} // namespace

EntryTable employeePostingTable()
{
    EntryTable t = manualPostingTable();
    t.designWidth = kVisitGridWidth;
    t.columns[kRemarks].header = "Remarks ";
    // The Type A columns are shown, never edited.
    for (int c = kTypeAMark; c <= kUndiscounted; ++c)
        t.columns.append({"", Qt::AlignRight, [](int) { return 1000; }, true});
    return t;
}

EmployeeEntry::EmployeeEntry(platform::FlexGrid& cells)
    : ManualPostingEntry(cells, header)
{
}

// The account code on the header is left alone, so that a refused or retyped code stays in view;
// only clearHeader() empties it.
void EmployeeEntry::clearAccount()
{
    m_account.clear();
    header.accountName.clear();
    header.dateEmployed.clear();
}

void EmployeeEntry::clearHeader()
{
    header.clearPatientTexts();
    clearAccount();
    header.accountCode.clear();
    header.chargeSlip.clear();
    clearDiscounts();
}

// Touches no line of the grid. RemoveDiscounts() is what gives discounted lines their amounts
// back.
void EmployeeEntry::clearDiscounts()
{
    discountPercent = 0;
    headerDiscount = 0;
    m_typeATicked = false;
    m_applied.reset();
    discountCode.clear();
}

void EmployeeEntry::forgetPatient()
{
    m_employee.reset();
    clearAccount();
}

// Searches the master record at every call instead of keeping the result, so that a change made
// since the choice is noticed. The answer is empty without an employee or a record, and the
// callers take that as no match.
QString EmployeeEntry::employeesAccount() const
{
    if (!m_employee)
        return QString();
    MasterPatientInfo& master = MasterPatient();
    return master.Search(m_employee->hospitalNumber) ? master.MasterAccountCode().trimmed() : QString();
}

// The text is tried as a visit's number first, then in the list of previous visits, and last in
// the employee list. Until releaseLines() agrees, nothing of the entry is changed, so a cancelled
// list leaves the employee and account chosen before in place.
EmployeeEntry::EmployeeChoice EmployeeEntry::chooseEmployee(const QString& boxText)
{
    using namespace mdlMain;
    Yarrick::OPDPatient& opd = *OutPatientComponent;
    QString id;
    bool master = false;
    if (opd.Search(boxText)) {
        id = boxText;
    } else {
        id = PreviousVisitListComponent->ShowList(boxText);
        if (id.trimmed().isEmpty()) {
            frmEmployeeList list;
            list.Search = boxText;
            list.Show();
            id = EmployeeReg().OPD_ID();
        } else {
            // Read only when this list gave the id. An id from the box or the employee list is
            // looked up as a registered visit below.
            master = PreviousVisitListComponent->MasterOrRegistered;
        }
    }
    id = id.trimmed();
    if (id.isEmpty())
        return EmployeeChoice::Nothing;

    MasterPatientInfo& record = MasterPatient();
    // Checked before the lines are released, so that a missing master record costs the clerk
    // nothing already entered.
    if (master && !record.Search(id))
        return EmployeeChoice::Nothing;
    if (!releaseLines())
        return EmployeeChoice::Kept;
    PrintInProgress = false;
    EntrySaved = false;
    SlipPrinted = false;
    // No account or discount carries over from the employee before.
    m_employee.reset();
    clearAccount();
    clearDiscounts();

    if (master) {
        header.showNewVisit(record);
        header.chargeSlip = forecastSlip(header.visit);
        // The last value marks a visit not registered yet; completePlan() registers it during the
        // save. The slip number shown until then is a forecast.
        m_employee = ChosenVisit{header.visit, record.HospitalNumber().trimmed(), true};
        return EmployeeChoice::Master;
    }

    // Searched again because an id picked from a list is not the text the first search was made
    // with.
    if (!opd.Search(id)) {
        msgBox("Hospital Number not found.", BoxIcon::Exclamation);
        header.clearPatientTexts();
        header.chargeSlip.clear();
        if (focusPatientBox)
            focusPatientBox();
        return EmployeeChoice::NotFound;
    }
    header.showVisit(opd);
    header.chargeSlip = forecastSlip(opd.OPDNumber.trimmed());
    m_employee = ChosenVisit{opd.OPDNumber.trimmed(), opd.HospitalNumber.trimmed(), false};
    return EmployeeChoice::Registered;
}

// Takes the code typed if it exists, else the one picked from the list. The account before is
// dropped ahead of the checks, so every refusal leaves m_account empty and accountForSave() then
// stops the save.
EmployeeEntry::AccountChoice EmployeeEntry::chooseAccount(const QString& boxText)
{
    using namespace mdlMain;
    Ilvert::clsCompany& company = *CompanyComponent;
    const QString kind = CashInfo().ClientName() == "SOLK" ? QStringLiteral("EH") : QStringLiteral("Y");
    const QString code =
        (company.Search(boxText) ? boxText : CompanyListComponent->ShowList(boxText, kind)).trimmed();
    clearAccount();
    if (code.isEmpty()) {
        msgBox("Please select the employee's Account Number.", BoxIcon::Critical, BoxButtons::Ok, "MESSAGE");
        return AccountChoice::Cancelled;
    }
    // This search loads the company whose fields are read below; after a pick from the list the
    // first search had failed.
    if (!company.Search(code)) {
        msgBox("Account code does not exist.", BoxIcon::Exclamation);
        return AccountChoice::NotFound;
    }
    // Set before the ownership check, so the header holds the refused code while no account is
    // chosen.
    header.accountCode = company.CompanyCode;
    // Supplies are charged only to the account of the employee who took them.
    if (!m_employee || company.CompanyCode.trimmed().compare(employeesAccount(), Qt::CaseInsensitive) != 0) {
        msgBox(kNotTheEmployees, BoxIcon::Exclamation);
        return AccountChoice::NotTheEmployees;
    }
    header.accountName = " " + company.CompanyName;
    header.dateEmployed = " " + company.DateEmployed;
    // The trimmed code is what the checks, the price rule and the posting use; the header's texts
    // carry a leading blank.
    m_account = company.CompanyCode.trimmed();
    return AccountChoice::Chosen;
}

void EmployeeEntry::accountRetyped() { clearAccount(); }

bool EmployeeEntry::accountForSave(const QString& boxText)
{
    // Catches a box changed without a new choice: with "E100" chosen, " e100 " passes and "E101"
    // does not.
    const bool sameBox = !m_account.isEmpty() && boxText.trimmed().compare(m_account, Qt::CaseInsensitive) == 0;
    if (!sameBox || header.accountName.trimmed().isEmpty()) {
        msgBox("Please provide employee's Account Number.", BoxIcon::Critical, BoxButtons::Ok, "Message");
        clearAccount();
        return false;
    }
    // The employee's record may have moved to another account since the choice.
    if (m_account.compare(employeesAccount(), Qt::CaseInsensitive) != 0) {
        msgBox(kNotTheEmployees, BoxIcon::Exclamation);
        clearAccount();
        return false;
    }
    return true;
}

// The first rule that applies gives the price: the fixed employee price, then the substitute's,
// then the price rule for the account.
QString EmployeeEntry::unitPrice(const QString& code, bool replacement)
{
    using namespace mdlMain;
    // An item's fixed employee price stands over every other rule.
    const double fixed = GetFixedEmpPrice(code.trimmed());
    // Zero or less counts as no fixed price.
    if (fixed > 0)
        return numbers::plain(fixed);
    // A substitute is charged its in-patient price.
    if (replacement)
        return numbers::plain(DrugComponent->Drug.Invent.SellingPriceIn);
    // The out-patient price of the account charged (KORB's and DRASK's rules are the price
    // rule's own).
    bool sellingPrice = true, inPatientPrice = false;
    return numbers::format(GetItemPrice(code, RuzoderoduLocationID, "OP", m_account, sellingPrice, inPatientPrice),
                           "#########0.00");
}

// Uses the save's doctor check, whose argument it ignores, to check the account and the percent.
// The account comes first, and a refusal puts the focus on the box at fault where the window has
// given a way to do so.
bool EmployeeEntry::doctorCheckForSave(const QString&)
{
    if (!accountForSave(accountBox ? accountBox() : header.accountCode)) {
        if (focusAccountBox)
            focusAccountBox();
        return false;
    }
    // The credit is worked out from the percent the box holds now, not the one it held when it
    // was last left.
    if (!percentTaken())
        return false;
    // Called for the fields it sets, discountPercent and headerDiscount, which completePlan()
    // reads; the texts it returns are not needed here.
    totals(numbers::format(columnSum(kAmount), "###0.00"), percentBox ? percentBox() : QString());
    return true;
}

QString EmployeeEntry::verifierFor(const std::optional<QString>& approval) const
{
    // Only GASKOLM keeps who approved the save.
    return mdlMain::ClientName == "GASKOLM" ? approval.value_or(QString()) : QString();
}

// For JEM_old the percent is taken off the price without VAT: 2 pieces at 112.00 with 10 % give 2
// * (112 - 100 * 0.10) = 204.00. The unit price only decides whether this rule applies; a line
// priced at zero keeps its line amount, as do all lines of other clients.
double EmployeeEntry::postedAmount(const QString& client, double quantity, double unitPrice, double lineAmount,
                                   double sellingPriceIn, double discountPercent)
{
    if (client == "JEM_old" && unitPrice > 0)
        return quantity * (sellingPriceIn - sellingPriceIn / 1.12 * discountPercent / 100);
    return lineAmount;
}

// An empty box means 0 %, while a text that is no acceptable percent gives no value at all, so
// callers can tell the two apart.
std::optional<double> EmployeeEntry::typedPercent(const QString& box)
{
    const numbers::TypedNumber typed = numbers::readTyped(box, numbers::percentField());
    if (typed.fault == numbers::TypedFault::Empty)
        return 0.0;
    return typed.ok() ? std::optional<double>(typed.value) : std::nullopt;
}

bool EmployeeEntry::percentTaken()
{
    if (typedPercent(percentBox ? percentBox() : QString()))
        return true;
    msgBox(kPercentRefused, BoxIcon::Exclamation);
    if (focusPercentBox)
        focusPercentBox();
    return false;
}

// Works out the header's figures and also stores discountPercent and headerDiscount for the save,
// so it must run again after the lines or the percent change.
OutPatientEntry::NetTotals EmployeeEntry::totals(const QString& totalCharges, const QString& percentBox)
{
    const std::optional<double> percent = typedPercent(percentBox);
    discountPercent = percent.value_or(0);
    // With Type A applied the amounts are net of it: the header works from the undiscounted ones.
    if (m_applied) {
        const auto t =
            OutPatientEntry::netTotalsWith(numbers::format(columnSum(kUndiscounted), "###0.00"), columnSum(kTypeADiscount));
        // Read back from the text shown, so that the credit posted equals the discount on the
        // screen, rounding included.
        headerDiscount = numbers::numberAtStart(t.discount.trimmed());
        return t;
    }
    if (!percent) {
        // No figure is worked out from a percent the box does not hold; the box says why.
        headerDiscount = 0;
        // The other figures are still worked out, with a blank percent; only the discount and the
        // net are blanked.
        OutPatientEntry::NetTotals t = OutPatientEntry::netTotals(totalCharges, QString());
        t.discount.clear();
        t.net.clear();
        return t;
    }
    const auto t = OutPatientEntry::netTotals(totalCharges, numbers::plain(*percent));
    headerDiscount = numbers::numberAtStart(t.discount.trimmed());
    return t;
}

double EmployeeEntry::columnSum(int col) const
{
    double sum = 0;
    // Row 0 holds the headings.
    for (int r = 1; r < m_cells.Rows(); ++r)
        sum += cell(r, col);
    return sum;
}

void EmployeeEntry::InitDiscountsList()
{
    DiscountList.clear();
    db::Recordset rs;
    // A list that will not load is shown; the window opens with "(NONE)" alone. Without the
    // server the window cannot open at all: that is its load's failure.
    try {
        rs = mdlMain::conn().query(
            "SELECT Discount, DiscountName, DiscountCode FROM tbPharmaDiscounts WHERE TypeA = 1 ORDER BY ID");
    } catch (const platform::AppError& e) {
        if (db::failureOf(e.description()) != db::Failure::Statement)
            throw;
        msgBox(e.description(), BoxIcon::Critical);
    }
    for (; !rs.eof(); rs.moveNext()) {
        TypeAEntry e;
        e.Discount = rs.isNull("Discount") ? 0 : rs.number("Discount");
        e.DiscountCode = rs.text("DiscountCode");
        // The percent's text is cut to six characters, so 33.3333 is listed as 33.333.
        e.DiscountRate = numbers::plain(e.Discount).left(6) + "% " + rs.text("DiscountName") + " - " + e.DiscountCode;
        DiscountList << e;
    }
    // Numbered from the lowest percent; shown from the highest, "(NONE)" last.
    std::stable_sort(DiscountList.begin(), DiscountList.end(),
                     [](const TypeAEntry& a, const TypeAEntry& b) { return a.Discount < b.Discount; });
    // Percents of 5, 20 and 10 get the numbers 1, 3 and 2 and are listed as 20, 10, 5. The numbers
    // are positions in this list, not the table's ID, and "(NONE)" has 0, which none of the others
    // can get.
    for (int i = 0; i < DiscountList.size(); ++i)
        DiscountList[i].ID = i + 1;
    std::reverse(DiscountList.begin(), DiscountList.end());
    DiscountList << TypeAEntry{"(NONE)", 0, QString(), 0};
}

TypeAEntry EmployeeEntry::discountEntry(int id) const
{
    for (const TypeAEntry& e : DiscountList)
        if (e.ID == id)
            return e;
    // An unknown number counts as "(NONE)", a discount of 0 %.
    return TypeAEntry{"(NONE)", 0, QString(), 0};
}

// Unticking gives the lines their amounts back at once. Ticking changes no line until applyTypeA()
// is called with a choice.
void EmployeeEntry::setTypeA(bool ticked)
{
    if (!ticked)
        RemoveDiscounts();
    m_typeATicked = ticked;
}

// Discounts every line and returns the percent as text, or an empty text while Type A is not
// ticked. Choosing again is harmless to the amounts, since each line is worked out from its
// undiscounted amount and discounts never add up.
QString EmployeeEntry::applyTypeA(int id)
{
    if (!m_typeATicked)
        return QString();
    m_applied = discountEntry(id);
    discountCode = m_applied->DiscountCode;
    for (int r = 1; r < m_cells.Rows(); ++r)
        discountLine(r);
    discountPercent = m_applied->Discount;
    return numbers::plain(m_applied->Discount);
}

void EmployeeEntry::discountLine(int row)
{
    const double gross = cell(row, kUndiscounted);
    if (!m_applied || !(gross > 0))
        return;
    // JEM_old's discount is off the amount net of its 12 % VAT.
    const double base = mdlMain::ClientName == "JEM_old" ? gross / 1.12 : gross;
    // Rounded to two decimals before it is subtracted, so that amount and discount add up to the
    // undiscounted amount. At 20 %, a line of 112.00 gets 22.40 off and becomes 89.60; for JEM_old
    // it gets 20.00 off and becomes 92.00.
    const double discount = numbers::numberAtStart(numbers::format(m_applied->Discount / 100 * base, "#####0.00"));
    m_cells.setTextMatrix(row, kAmount, numbers::format(gross - discount, "########0.00"));
    m_cells.setTextMatrix(row, kTypeADiscount, numbers::format(discount, "########0.00"));
    m_cells.setTextMatrix(row, kTypeAMark, "*");
}

void EmployeeEntry::RemoveDiscounts()
{
    // Every marked line, a 0.00 discount too: no mark outlives the discount.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kTypeAMark).isEmpty())
            continue;
        m_cells.setTextMatrix(r, kAmount, m_cells.TextMatrix(r, kUndiscounted));
        m_cells.setTextMatrix(r, kTypeAMark, QString());
        m_cells.setTextMatrix(r, kTypeADiscount, QString());
    }
    // With this gone, amountWritten() no longer discounts new lines. The header's discount figures
    // stay as they were until totals() runs again.
    m_applied.reset();
    discountCode.clear();
}

// Expects the amount column to hold a fresh, undiscounted amount, which becomes the line's new
// base; an amount already discounted would be discounted twice.
void EmployeeEntry::amountWritten(int row)
{
    m_cells.setTextMatrix(row, kUndiscounted, m_cells.TextMatrix(row, kAmount));
    m_cells.setTextMatrix(row, kTypeAMark, QString());
    m_cells.setTextMatrix(row, kTypeADiscount, QString());
    discountLine(row);
}

// Adds this window's steps to the plan. An employee must have been chosen, and the plan must stay
// where it is until its callbacks have run, as they refer to it.
void EmployeeEntry::completePlan(postingsave::PostingPlan& plan, const QString&, const QString& target)
{
    using namespace mdlMain;
    const ChosenVisit visit = *m_employee;
    // For a new visit this id holds only until prepare registers the visit and puts the real one
    // in its place. The later callbacks therefore read plan.patientId, not visit.visitId.
    plan.patientId = visit.visitId;
    plan.counterKey = visit.visitId;
    const QString account = m_account;
    plan.prepare = [&plan, visit, account](db::Connection& c) {
        // Registered once, with the lines: a save that fails registers nothing.
        if (visit.newVisit)
            plan.patientId = EmployeeReg().RegisterVisit(c, visit.hospitalNumber, account);
    };
    // The amount is fixed while the line's own item is loaded: the undiscounted one, since the
    // discount goes to billing as a credit.
    const double percent = m_applied ? m_applied->Discount : discountPercent;
    // The finder already in the plan is copied into the new one and called first; it must succeed
    // before the item's price is read. Calling plan.findItem inside instead would make the new
    // finder call itself.
    plan.findItem = [this, find = plan.findItem, percent](postingsave::PostingLine& line) {
        if (!find(line))
            return false;
        const double undiscounted =
            m_cells.TextMatrix(line.row, kUndiscounted).isEmpty() ? line.amount : cell(line.row, kUndiscounted);
        line.amount = postedAmount(ClientName, line.quantity, cell(line.row, kUnitPrice), undiscounted,
                                   DrugComponent->Drug.Invent.SellingPriceIn, percent);
        return true;
    };
    // Read once here, so that all lines of the slip are posted under the same shift.
    const int shift = defaultInstance<frmShift>().Shift();
    plan.postLine = [this, &plan, visit, account, target, shift](const postingsave::PostingLine& line,
                                                                 const QString& slip) {
        using components::omitted;
        DrugComponent->Drug.AppendStockCard(visit.hospitalNumber, plan.patientId, line.itemId, serverStamp(), slip,
                                            line.quantity, 0, line.amount, CurrentUserID,
                                            m_cells.TextMatrix(line.row, kDosage), account, StockLocationID, target,
                                            "OPD", shift, "CS", "CS", omitted, omitted, omitted, omitted, "O", omitted,
                                            omitted, 0, 0, omitted, HostID, omitted, omitted, account);
    };
    // The header discount is credited to billing once for the slip, in the same transaction.
    const double discount = m_applied ? columnSum(kTypeADiscount) : headerDiscount;
    // The slip's print rows carry the credit: the slip shows it and the net the account is charged.
    // Each line keeps that net as what it was charged, which nothing saved later under the slip
    // (a correction, a return) moves.
    plan.finishRows = [&plan, discount](db::Connection& c, const QString& slip) {
        const QString patient = plan.patientId.trimmed();
        // The rows are written first, because the credit is then put on them and the charges are
        // fixed last, with the discount known.
        postingsave::writePrintRows(c, plan.printUser, patient, slip, plan.lines);
        mdlMain::ShareSlipDiscount(c, plan.printUser, patient, slip, discount);
        db::fixSlipCharges(c, patient, slip, discount);
    };
    // Code and hospital number are copied now, so the credit does not depend on what the header
    // holds when the callback runs.
    const QString code = discountCode;
    const QString hospitalNumber = header.hospitalNumber.trimmed();
    // Without a discount the plan's write-backs stay as they were.
    if (discount != 0) {
        plan.writeBacks = [&plan, discount, code, hospitalNumber](db::Connection& c, const QString& slip) {
            if (slip.isEmpty())
                return false;
            // The call gets a copy, so that plan.patientId stays unchanged whatever is done with
            // the id.
            QString id = plan.patientId;
            SaveLateChargeToBilling(c, id, hospitalNumber, slip, code, discount, CurrentUserID, "OPD");
            return true;
        };
    }
}

bool EmployeeEntry::outputSlip(const std::shared_ptr<reportengine::Report>& report)
{
    return mdlMain::OutputRequestSlip(report);
}

void EmployeeEntry::addSlipValues(mdlMain::ChargeSlipValues& v) const
{
    v.ISSUEDBY = mdlMain::CurrentUserID.trimmed();
    v.AGE = header.age.trimmed();
    v.SEX = header.sex.trimmed();
}

// The visit's id and the slip number come from the caller, since a new visit gets its id during
// the save. The rest is read from the header and the chosen account, so it must be called before
// those are cleared.
EmployeeEntry::SavedSlip EmployeeEntry::savedSlip(const QString& patientId, const QString& slipNumber) const
{
    return SavedSlip{patientId,
                     header.hospitalNumber.trimmed(),
                     header.name.trimmed(),
                     QString(),
                     mdlMain::EmployeeSlipAccount(m_account, header.accountName),
                     slipNumber};
}

} // namespace posting
