/*
 * Runs the return or correction of charge slip items for in-patients and out-patients, from
 * finding the patient to printing the slip. find puts the accepted patient into m_patient, which
 * the lookups and the save require. lookupSlip and lookupCode fill a grid line with its issued and
 * returnable quantities and unit amount, and commitQuantity checks against those cells. While
 * posting, save checks the lines again from the issue records, as the cells may be out of date.
 * ReturnOrAdjustment 1 makes a credit memo; other values take the adjustment slip's numbers and
 * file.
 */
#include "returns/ReturnEntry.h"
#include "returns/GridRows.h"
#include "components/Doctor.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/clsChargeSlip.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsIssuedMedicines.h"
#include "components/patientlist.h"
#include "db/Connection.h"
#include "db/PaidReceipts.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "printing/PrintTables.h"
#include "returns/MemoNumbers.h"
#include "returns/ReturnSlip.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PatientGates.h"
#include "shared/PostingSave.h"
#include "shared/PriceRules.h"
#include "shared/ReceiptReturns.h"
#include "shared/StockCard.h"
#include "shared/clsCashInfo.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <optional>

namespace returns {
namespace {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

const QString kMessage = QStringLiteral("MESSAGE");
// A Billed value equal to this date counts as not billed, the same as an empty one.
const QString kNotBilled = QStringLiteral("01/01/1900");
const QString kLateCharges
    = QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!");

double cellValue(const platform::FlexGrid& cells, int row, int col)
{
    return numbers::numberAtStart(cells.TextMatrix(row, col));
}

// What a line may still take back: issued under its slip less what was returned or corrected.
double returnable(const Pellory::clsIssuedMedicines& issued) { return issued.IssuedQuantity - issued.ReturnedQuantity; }
} // namespace

// The out-patient files are chosen by the window name, so that name in twinFacts must stay in step
// with this test. A value other than 1 gives the adjustment slip.
QString TwinFacts::slipFile(int returnOrAdjustment) const
{
    const bool memo = returnOrAdjustment == 1;
    if (windowName == "frmReturnOP")
        return memo ? "OPDCMSlip.rpt" : "OPDAdjustSlip.rpt";
    return memo ? "CMSlip.rpt" : "AdjustSlip.rpt";
}

const TwinFacts& twinFacts(Twin twin)
{
    static const TwinFacts in { "frmReturn", "Posted Returned Items ( IN-PATIENT )",
        "Adjust Posted Items ( IN-PATIENT )", "&Admission No.", "Total Charges", "frmListPosted", true, true };
    static const TwinFacts out { "frmReturnOP", "Post Returned Items ( OUT-PATIENT )",
        "Adjust Posted Items ( OUT-PATIENT )", "&OPD No.", "Total ", "frmListPostedOP", false, false };
    return twin == Twin::InPatient ? in : out;
}

// The columns must stand in the order of the column constants, since lines are read and written by
// number. Zero-width columns are out of sight but still hold text.
posting::EntryTable returnTable()
{
    using posting::EditorKind;
    using posting::Typing;
    // One unit is a sixteenth of the grid's width: at 16000 it is 1000, giving 2000 for the slip,
    // 1400 for the code and 5000 for the description.
    auto u = [](int width) { return int(numbers::roundHalfEven(width / 16.0)); };
    auto hidden = [](int) { return 0; };
    posting::EntryTable t;
    t.columns = {
        { "Charge Slip", Qt::AlignLeft, [u](int w) { return 2 * u(w); }, false, EditorKind::Lookup },
        { "Code", Qt::AlignLeft, [u](int w) { return u(w) + 400; }, false, EditorKind::Lookup, 10, Typing::Digits },
        { "Product Description", Qt::AlignLeft, [u](int w) { return 5 * u(w); }, true },
        { "Qty. Issued", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true },
        { "Quantity", Qt::AlignRight, [u](int w) { return 2 * u(w); }, false, EditorKind::Spinner, 5, Typing::Figure },
        { "Stock", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true },
        { "Amount", Qt::AlignRight, [u](int w) { return 2 * u(w); }, true, EditorKind::Plain, 0, Typing::Figure },
        { "Remarks", Qt::AlignLeft, hidden, true },
        { "", Qt::AlignLeft, hidden, true },
        { "", Qt::AlignLeft, hidden, true },
        { "", Qt::AlignLeft, hidden, true },
        { "", Qt::AlignLeft, hidden, true },
    };
    setLineColumns(t, kSlip, kSlip, kAmount, kUnitAmount, amountText);
    t.keepInView = kAmount;
    return t;
}

// Shared with CreditAdvise::table. Code, description and quantity are set from the constants used
// here rather than from parameters, so a table passed in must have those three columns at the same
// positions.
void setLineColumns(
    posting::EntryTable& t, int first, int reference, int amount, int unitPrice, std::function<QString(double)> total)
{
    t.lineNumbers = false;
    t.firstColumn = first;
    t.lastAdvanceColumn = kQuantity;
    t.codeColumn = kCode;
    t.descriptionColumn = kDescription;
    t.quantityColumn = kQuantity;
    t.amountColumn = amount;
    t.unitPriceColumn = unitPrice;
    t.canSaveRow = [reference](const platform::FlexGrid& cells, int row, bool own) {
        return own && !cells.TextMatrix(row, reference).trimmed().isEmpty();
    };
    t.totalText = std::move(total);
}

ReturnEntry::ReturnEntry(Twin twin, int returnOrAdjustment, platform::FlexGrid& cells)
    : twin(twin)
    , ReturnOrAdjustment(returnOrAdjustment)
    , m_cells(cells)
{
}

QString ReturnEntry::caption() const
{
    if (ReturnOrAdjustment == 1)
        return facts().returnCaption;
    if (ReturnOrAdjustment == 2)
        return facts().correctionCaption;
    return platform::kProgramTitle;
}

// A forecast for the header; the save takes its own number, and posted then replaces this one.
QString ReturnEntry::currentNumber() const
{
    return forecastMemoNumber(ReturnOrAdjustment == 1 ? MemoKind::CreditMemo : MemoKind::AdjustmentSlip);
}

// Lines entered for one patient are never returned for another.
bool ReturnEntry::keepLines() { return !mdlMain::LinesMayGo(hasLines, clearLines); }

// Accepts a patient for the entry. A refusal or an unknown number wipes the header but puts back
// what the box held at that point, so a refusal that has already emptied the box leaves it empty.
ReturnEntry::Find ReturnEntry::find(const QString& boxText)
{
    // The lines of a held entry stay with its patient.
    if (m_kept.refuseChange()) {
        header.patientBox = m_patient ? " " + m_patient->idNum : QString();
        return Find::Kept;
    }
    const Find outcome = twin == Twin::InPatient ? findAdmission(boxText) : findVisit(boxText);
    if (outcome == Find::NotFound || outcome == Find::Refused) {
        // No label of the patient shown before stays beside the number refused.
        const QString asked = header.patientBox;
        clearHeader();
        header.patientBox = asked;
    }
    return outcome;
}

ReturnEntry::Find ReturnEntry::findAdmission(const QString& boxText)
{
    using namespace mdlMain;
    QString box = boxText;
    // Numeric text is taken as the admission number itself; other text opens the admission list.
    if (!IsNumericText(box))
        box = AdmissionListComponent->ShowList(box);
    const QString id = box.trimmed();
    if (id.isEmpty())
        return Find::Nothing;
    // Asked after a number is known, so leaving the list without a choice disturbs nothing. If the
    // lines stay, the box goes back to the patient they belong to.
    if (keepLines()) {
        header.patientBox = m_patient ? " " + m_patient->idNum : QString();
        return Find::Kept;
    }
    header.patientBox = box;
    // Dropped before the checks and set again after the last of them, so a refusal on the way
    // leaves no accepted patient.
    m_patient.reset();

    Tobrin::Patient& record = *PatientComponent;
    if (!record.LoadInfo(id)) {
        InfoBox("Patient number not found!");
        if (focusPatientBox)
            focusPatientBox();
        return Find::NotFound;
    }
    if (!HasLateChargesIPD(id)) {
        msgBox(kLateCharges, BoxIcon::Information, BoxButtons::Ok, kMessage);
        return Find::Refused;
    }
    if (IsBillingDateToday(record.AdmissionNumber)) {
        msgBox("Patient's bill has been closed today.  Please verify with Billing section.", BoxIcon::Information,
            BoxButtons::Ok, kMessage);
        return Find::Refused;
    }
    AcceptedPatient accepted;
    // A billed account needs an approver. The approver's name stays with the patient, and save
    // stamps it as verifier when no approval was asked for at the save.
    if (!record.Billed.isEmpty() && record.Billed != kNotBilled) {
        // At full height: the note on discharged and billed accounts shows.
        const std::optional<QString> approver = frmDeletePassword::askApproval(false);
        if (!approver) {
            msgBox("Patient bill is closed.  You are not allowed to enter charges.", BoxIcon::Information,
                BoxButtons::Ok, kMessage);
            clearHeader();
            return Find::Refused;
        }
        accepted.overrideApprover = *approver;
    }
    header.patientBox = " " + record.AdmissionNumber;
    header.hospitalNumber = " " + record.HospitalNumber;
    header.station = " " + record.StationID + " - " + record.Station;
    header.name = " " + record.PatientName;
    header.doctorCode = record.DoctorID;
    header.doctorName = " " + record.Doctor;
    header.room = " " + record.RoomNumber + " - " + record.Room;
    header.documentNumber = " " + currentNumber();
    // The header texts carry a leading space for display, so lookups and posting use this trimmed
    // number instead.
    accepted.idNum = record.AdmissionNumber.trimmed();
    accepted.hospitalNumber = record.HospitalNumber;
    accepted.roomNumber = record.RoomNumber;
    m_patient = accepted;
    // A new find opens the entry for one more save and print.
    EntrySaved = false;
    EntryPrinted = false;
    return Find::Accepted;
}

ReturnEntry::Find ReturnEntry::findVisit(const QString& boxText)
{
    using namespace mdlMain;
    Yarrick::OPDPatient& visit = *OutPatientComponent;
    // The text is first tried as a visit number; if that fails, it goes to the list of earlier
    // visits.
    const QString number
        = visit.Search(boxText.trimmed()) ? boxText.trimmed() : PreviousVisitListComponent->ShowList(boxText).trimmed();
    if (number.isEmpty())
        return Find::Nothing;
    if (keepLines()) {
        header.patientBox = m_patient ? " " + m_patient->idNum : QString();
        return Find::Kept;
    }
    m_patient.reset();
    header.patientBox = number;
    // Searched again with the number settled on, which may have come from the list: the header
    // below is read from this component.
    if (!visit.Search(number)) {
        msgBox("Hospital Number not found.", BoxIcon::Exclamation);
        if (focusPatientBox)
            focusPatientBox();
        return Find::NotFound;
    }
    // One of the two permissions is enough; the visit is refused when neither holds.
    if (!IsOkeyChargeOPD(number) && !HasLateChargesOPD(number)) {
        msgBox(kLateCharges, BoxIcon::Information, BoxButtons::Ok, kMessage);
        for (QString* field :
            { &header.patientBox, &header.hospitalNumber, &header.name, &header.doctorCode, &header.doctorName })
            field->clear();
        if (focusPatientBox)
            focusPatientBox();
        return Find::Refused;
    }
    header.patientBox = " " + visit.OPDNumber;
    header.hospitalNumber = " " + visit.HospitalNumber;
    header.name = " " + visit.PatientName;
    header.doctorCode = visit.DoctorCode;
    header.doctorName = " " + visit.Doctor;
    header.documentNumber = " " + currentNumber();
    m_patient = AcceptedPatient { visit.OPDNumber.trimmed(), visit.HospitalNumber, "OPD", QString() };
    EntrySaved = false;
    EntryPrinted = false;
    return Find::Accepted;
}

// A refused sign-in empties the header but the total.
void ReturnEntry::clearHeader()
{
    for (QString* field : { &header.patientBox, &header.hospitalNumber, &header.station, &header.name,
             &header.doctorCode, &header.doctorName, &header.room, &header.documentNumber })
        field->clear();
}

ReturnEntry::DoctorChoice ReturnEntry::chooseDoctor(const QString& boxText)
{
    if (m_kept.refuseChange())
        return DoctorChoice::Cancelled;
    const mdlMain::DoctorChoice doctor = mdlMain::ChooseDoctor(boxText);
    // NotFound is passed on, and other outcomes short of a choice count as cancelled. The header's
    // doctor changes on a choice alone.
    if (doctor.outcome != mdlMain::DoctorChoice::Chosen)
        return doctor.outcome == mdlMain::DoctorChoice::NotFound ? DoctorChoice::NotFound : DoctorChoice::Cancelled;
    header.doctorCode = doctor.code;
    header.doctorName = " DR. " + doctor.name;
    return DoctorChoice::Chosen;
}

// Gives the first other line with the same slip and item, or 0 for none, which cannot be mistaken
// for a line because row 0 is the header. The same item under another slip is no duplicate.
int ReturnEntry::DrugPosition(const QString& itemId, const QString& refNum, int skipRow) const
{
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (r != skipRow && m_cells.TextMatrix(r, kSlip).trimmed() == refNum.trimmed()
            && m_cells.TextMatrix(r, kCode).trimmed() == itemId.trimmed())
            return r;
    return 0;
}

bool ReturnEntry::lookupSlip(int row, QString& text)
{
    if (m_kept.refuseChange() || !m_patient)
        return false;
    // The answer goes into the line even when it is blank; the row then ends up empty and the
    // result is false.
    text = mdlMain::ChargeSlipListComponent->ShowList(m_patient->idNum, patientName());
    // A new slip starts the line afresh.
    for (int c = kCode; c < m_cells.Cols(); ++c)
        m_cells.setTextMatrix(row, c, QString());
    m_cells.setTextMatrix(row, kSlip, text);
    if (totalChanged)
        totalChanged();
    return !text.trimmed().isEmpty();
}

// Settles which issued item the line returns, then fills the line from it. A code that was typed
// is accepted if it was issued to this patient under the line's slip; otherwise the list of issued
// items opens, and its choice replaces the text.
bool ReturnEntry::lookupCode(int row, QString& text)
{
    using namespace mdlMain;
    if (m_kept.refuseChange() || !m_patient)
        return false;
    const QString patient = m_patient->idNum;
    const QString slip = m_cells.TextMatrix(row, kSlip).trimmed();
    Pellory::clsIssuedMedicines& issued = *IssuedItemsComponent;
    Selvak::DrugItem& drug = DrugComponent->Drug;
    text = text.trimmed();
    // The line's issued values come from the issued line of this patient, slip and item.
    const bool wasIssued
        = !text.isEmpty() && drug.QuantityIssued(patient, text) != 0 && issued.LoadIssued(patient, slip, text);
    if (!wasIssued) {
        if (!text.isEmpty())
            InfoBox("That item was not posted to the patient.");
        text = issued.ShowList(patient, slip, patientName()).trimmed();
        if (text.isEmpty())
            return false;
        // A line without a slip takes that of the issue picked. This comes before the duplicate
        // check, which compares slip and item together.
        if (slip.isEmpty() && !issued.ChargeSlip.isEmpty())
            m_cells.setTextMatrix(row, kSlip, issued.ChargeSlip);
    }
    const int n = DrugPosition(text, m_cells.TextMatrix(row, kSlip), row);
    if (n >= 1) {
        msgBox("Item code is already in line  " + QString::number(n) + ".", BoxIcon::None);
        return false;
    }
    if (!drug.SearchDrug(text, RuzoderoduLocationID))
        return false;
    m_cells.setTextMatrix(row, kDescription, drug.DrugName + " " + drug.Description);
    m_cells.setTextMatrix(row, kStock, numbers::plain(drug.Invent.StockOnHand));
    bool isInPatient = true;
    bool useInPrice = twin == Twin::InPatient;
    const QString room = twin == Twin::InPatient ? m_patient->roomNumber : QStringLiteral("OP");
    m_cells.setTextMatrix(row, kSellPriceIn,
        numbers::plain(GetItemPrice(text, RuzoderoduLocationID, room, QString(), isInPatient, useInPrice)));
    // Kept so that the amount further down can use the same figures without a second query. It
    // stays empty for adjustments.
    std::optional<ReceiptItemReturns> sums;
    if (ReturnOrAdjustment == 1) {
        // What comes back is credited at what was charged for it: an employee's line net of its
        // share of the slip's discount.
        sums = slipItemReturns(conn(), patient, m_cells.TextMatrix(row, kSlip), text);
        m_cells.setTextMatrix(row, kUnitAmount, numbers::plain(db::paidUnitPrice(sums->paid, sums->sold)));
    } else if (issued.IssuedQuantity > 0) {
        // An adjustment uses the average charged: 90.00 for 12 issued gives 7.5 a unit. The test
        // above keeps a zero quantity out of the division.
        m_cells.setTextMatrix(row, kUnitAmount, numbers::plain(issued.Amount / issued.IssuedQuantity));
    }
    m_cells.setTextMatrix(row, kIssued, numbers::plain(issued.IssuedQuantity));
    m_cells.setTextMatrix(row, kReturnable, numbers::plain(returnable(issued)));
    if (facts().fillsQuantity) {
        // What is left to return, which is the whole issue when nothing came back yet.
        m_cells.setTextMatrix(row, kQuantity, numbers::plain(std::max(0.0, returnable(issued))));
        m_cells.setTextMatrix(row, kAmount,
            amountText(lineAmount(row, text, cellValue(m_cells, row, kQuantity), sums ? &*sums : nullptr)));
    } else {
        // Without a filled-in quantity there is nothing to price yet; commitQuantity sets the
        // amount.
        m_cells.setTextMatrix(row, kAmount, QString());
    }
    if (totalChanged)
        totalChanged();
    return true;
}

bool ReturnEntry::commitQuantity(int row, const QString& text)
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return false;
    const QString typed = text.trimmed();
    // An empty quantity is 0, which the rules below take as the window does.
    const std::optional<double> read = TypedQuantity(typed, 0, "Invalid Quantity.", true);
    if (!read)
        return false;
    const double quantity = *read;
    // With 10 issued and 4 already returned, 11 is refused here, 7 by the next check, and 6
    // passes.
    if (cellValue(m_cells, row, kIssued) < quantity) {
        msgBox("Quantity returned is greater than quantity issued.", BoxIcon::Exclamation);
        return false;
    }
    const double left = cellValue(m_cells, row, kReturnable);
    if (left < quantity) {
        msgBox("Only " + numbers::plain(std::max(0.0, left))
                + " of this item can still be returned: the rest of the quantity issued was returned already.",
            BoxIcon::Exclamation);
        return false;
    }
    if (facts().zeroRefused && quantity == 0) {
        msgBox("Quantity 0 is not allowed.", BoxIcon::Exclamation);
        return false;
    }
    // The amount is worked out from the quantity passed in, as the Quantity cell is not written by
    // this method.
    m_cells.setTextMatrix(row, kAmount, amountText(lineAmount(row, m_cells.TextMatrix(row, kCode), quantity)));
    if (totalChanged)
        totalChanged();
    return true;
}

// Adjustments are plain quantity times unit. A credit memo goes through credit() on what was paid
// and returned for the slip's item; without figures in `known` they are read from the database at
// each call, so the same line can come out differently later.
double ReturnEntry::lineAmount(int row, const QString& item, double quantity, const mdlMain::ReceiptItemReturns* known) const
{
    const double unit = cellValue(m_cells, row, kUnitAmount);
    if (ReturnOrAdjustment != 1 || !m_patient)
        return quantity * unit;
    if (known)
        return known->credit(quantity, unit);
    return mdlMain::slipItemReturns(mdlMain::conn(), m_patient->idNum, m_cells.TextMatrix(row, kSlip), item)
        .credit(quantity, unit);
}

bool ReturnEntry::doctorGiven(const QString& doctorBox)
{
    if (mdlMain::RequestingDoctorGiven(doctorBox))
        return true;
    if (focusDoctorBox)
        focusDoctorBox();
    return false;
}

// Checks the whole entry, posts it as one plan under one document number, and keeps the facts the
// slip needs. A refusal returns before the plan is built, so nothing has been written by then.
ReturnEntry::Saved ReturnEntry::save(const QString& doctorBox)
{
    using namespace mdlMain;
    if (!savefailure::settleFirst(&m_kept))
        return Saved::Refused;
    std::optional<QString> approval;
    if (IsHasValidation) {
        approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, kMessage);
            return Saved::Refused;
        }
    }
    if (!doctorGiven(doctorBox))
        return Saved::Refused;
    // The doctor is stored as typed.
    if (!TypedTextStorable("The doctor's code", doctorBox.trimmed())) {
        if (focusDoctorBox)
            focusDoctorBox();
        return Saved::Refused;
    }
    // What was charged nothing comes back on a memo crediting nothing.
    const auto chargedNothing = [this](int row) {
        return ReturnOrAdjustment == 1 && m_patient
            && lineAmount(row, m_cells.TextMatrix(row, kCode), cellValue(m_cells, row, kQuantity)) < 0.005;
    };
    if (HasZeroEntries(m_cells, kCode, kQuantity, kAmount, chargedNothing))
        return Saved::Refused;
    if (!IsGridColumnWhole(m_cells, kQuantity)) {
        InfoBox("Some of the quantities entered have decimals in it. Please check quantities.");
        return Saved::Refused;
    }
    // Stands before the patient check because posted drops m_patient: a second save is skipped
    // quietly instead of asking for a patient number.
    if (EntrySaved)
        return Saved::Skipped;
    if (!m_patient) {
        InfoBox("Please enter patient's ID number.");
        if (focusPatientBox)
            focusPatientBox();
        return Saved::Refused;
    }
    // The copy serves the posting steps and the saved slip. lineAmount still reads m_patient,
    // which therefore has to stay set until posting is over; without it a memo would fall back to
    // quantity times unit.
    const AcceptedPatient patient = *m_patient;
    // The approval given for this save goes first, then the one given for a closed bill in
    // findAdmission. If both are missing the text is empty and no verifier is stamped.
    const QString verifier = approval.value_or(patient.overrideApprover);
    const bool memo = ReturnOrAdjustment == 1;

    postingsave::PostingPlan plan;
    plan.patientId = patient.idNum;
    plan.printUser = CurrentUserID;
    // Lines lacking a code or a slip are passed over, so the empty line at the end does no harm.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kCode).trimmed().isEmpty() || m_cells.TextMatrix(r, kSlip).trimmed().isEmpty())
            continue;
        plan.lines.append({ r, m_cells.TextMatrix(r, kCode), m_cells.TextMatrix(r, kDescription),
            cellValue(m_cells, r, kQuantity), cellValue(m_cells, r, kAmount) });
    }
    plan.findItem = [](postingsave::PostingLine& line) {
        return DrugComponent->Drug.SearchDrug(line.itemId.trimmed(), RuzoderoduLocationID);
    };
    plan.takeNumber = [memo](db::Connection& c) {
        return takeMemoNumber(c, memo ? MemoKind::CreditMemo : MemoKind::AdjustmentSlip);
    };
    const QString doctor = doctorBox.trimmed();
    const int shift = defaultInstance<frmShift>().Shift();
    bool lateChargesOpen = twin == Twin::OutPatient;
    // postLine leaves the amount it posted here and finishRows prints from it, so the slip and the
    // stock card show the same figure even where the grid's amount differs.
    QHash<int, double> credited; // per row
    plan.postLine = [&](const postingsave::PostingLine& line, const QString& number) {
        using components::omitted;
        const int row = line.row;
        const QString slip = m_cells.TextMatrix(row, kSlip).trimmed();
        const QString item = line.itemId.trimmed();
        // Checked inside the save: what another desk returned meanwhile counts too.
        Pellory::clsIssuedMedicines& issued = *IssuedItemsComponent;
        issued.LoadIssued(patient.idNum, slip, item);
        // Thrown before anything of this line is written. If 6 could be returned at entry and
        // another desk has since taken back 2, a line of 6 stops here with 4 in its message.
        if (line.quantity > returnable(issued) + 1e-9)
            throw platform::AppError(platform::kReraisedNumber, platform::kProjectName + ".ReturnEntry.save",
                "Line " + QString::number(row) + " (" + item + "): only "
                    + numbers::plain(std::max(0.0, returnable(issued)))
                    + " can still be returned of what was issued under " + slip + ".");
        // A memo credits what was charged for the units as it stands now, as its slip prints it.
        const double amount = memo ? lineAmount(row, item, line.quantity) : line.amount;
        credited.insert(row, amount);
        QString location = GetStockCardLocation(slip, item, patient.idNum);
        const QString now = db::fromDbDateTime(conn().scalar("SELECT GETDATE()")).toString("MM/dd/yyyy HH:mm:ss");
        QString host = HostID;
        DrugComponent->Drug.AppendStockCard(patient.hospitalNumber, patient.idNum, item, now, slip, line.quantity,
            memo ? components::Arg(cellValue(m_cells, row, kIssued)) : components::Arg(0), amount, CurrentUserID,
            QString(), doctor, location, QString(), patient.roomNumber, shift, memo ? "CC" : "CS", memo ? "CC" : "CS",
            omitted, memo ? components::Arg(QStringLiteral("C")) : omitted, omitted, omitted, omitted, omitted,
            memo ? 2 : 3, number, omitted, omitted, host);
        // Applies to out-patients: the permission for late charges is used up by the return. After
        // the update the flag spares the remaining lines the question.
        if (lateChargesOpen && HasLateChargesOPD(patient.idNum)) {
            conn().execute("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 0 WHERE IDNum = ?", { patient.idNum });
            lateChargesOpen = false;
        }
        if (!verifier.isEmpty())
            stockcard::StampVerifier(verifier, slip, item, number);
    };
    // Rows already standing under this user, patient and number go first, so the slip does not
    // print them along with the new ones.
    plan.finishRows = [&](db::Connection&, const QString& number) {
        ClearCMPrint(CurrentUserID, patient.idNum, number);
        for (const postingsave::PostingLine& line : plan.lines)
            AppendCM(CurrentUserID, number, line.description.trimmed(), line.quantity, credited.value(line.row),
                m_cells.TextMatrix(line.row, kSlip).trimmed(), short(cellValue(m_cells, line.row, kIssued)),
                patient.idNum);
    };

    plan.entry = &m_kept;
    QString number;
    const postingsave::Posted outcome = postingsave::postAndReport(plan, &number);
    if (outcome != postingsave::Posted::Saved)
        return postingsave::outcomeAs<Saved>(outcome);
    // Taken before posted and cleared run, because cleared empties the header these texts come
    // from.
    m_saved = SavedSlip { patient.idNum, header.hospitalNumber.trimmed(), header.name.trimmed(), header.room.trimmed(),
        number };
    posted(number);
    // When print called, it clears the entry itself once the slip has been tried.
    if (!SavingForPrint)
        cleared();
    return Saved::Posted;
}

void ReturnEntry::posted(const QString& number)
{
    header.documentNumber = " " + number;
    EntrySaved = true;
    // Saved once: the lines cannot be posted again without a new find.
    m_patient.reset();
}

void ReturnEntry::cleared()
{
    clearHeader();
    if (clearAll)
        clearAll();
}

// Saves the entry and prints its slip. True means the slip was printed; false can also follow a
// save that went through, when just the printing failed.
bool ReturnEntry::print(const QString& doctorBox)
{
    using namespace mdlMain;
    const QString file = facts().slipFile(ReturnOrAdjustment);
    try {
        // Called for its exception alone: a missing slip file is reported before the save, while
        // the entry can still be kept.
        slipPath(file);
    } catch (const platform::AppError& e) {
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
        return false;
    }
    if (!doctorGiven(doctorBox))
        return false;
    if (EntryPrinted)
        return false;
    // Tells save to leave the clearing to this method, so it has to be set back on both ways out
    // below.
    SavingForPrint = true;
    // Only what was saved is printed: a refused or failed save prints nothing and keeps the entry.
    if (save(doctorBox) != Saved::Posted || !m_saved) {
        SavingForPrint = false;
        return false;
    }
    const SavedSlip slip = *m_saved;
    QHash<QString, QString> values { { "NAME", slip.name }, { "ADMNUM", slip.idNum },
        { "HOSPNUM", slip.hospitalNumber }, { "RECEIVED", QString() }, { "ENCODER", CurrentUserName.trimmed() },
        { "INPUTUSERID", HostID }, { "REFNUM", slip.number }, { "HOSPITALNAME", CashInfo().HospitalName() },
        { "HOSPITALADDRESS", CashInfo().HospitalAddress() } };
    if (twin == Twin::InPatient)
        values.insert("ROOM", slip.room);
    bool printed = false;
    try {
        printSlip(file, values);
        printed = true;
    } catch (const platform::AppError& e) {
        // The lines are saved; the slip can be printed again from the posted lists.
        msgBox(e.description(), BoxIcon::Exclamation, BoxButtons::Ok, "Application Error");
    }
    // The entry goes even after a failed print, since its lines are posted.
    cleared();
    SavingForPrint = false;
    EntryPrinted = printed;
    return printed;
}

} // namespace returns
