/*
 * Carries the steps manual posting windows share: choosing a doctor, putting items and quantities
 * on grid rows, saving the rows as one slip and printing it. A code or quantity is checked first
 * and then written to the grid, and save() reads the grid back into a posting plan. Searching an
 * item loads it into the shared drug component, which the checks, the display and the prices read
 * afterwards, so the search has to come first. Derived classes supply the patient, the price rule,
 * the doctor checks and the rest of the plan. EntrySaved, SlipPrinted and PrintInProgress steer
 * saving and printing, and m_kept holds back changes while an earlier save is unsettled.
 */
#include "posting/ManualPostingEntry.h"
#include "shared/EntryChecks.h"
#include "shared/PatientGates.h"
#include "posting/QuantityText.h"
#include "components/Doctor.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "components/Patient.h"
#include "components/patientlist.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "posting/frmOverQty.h"
#include "posting/frmOverStock.h"
#include "printing/ChargeSlipOutput.h"
#include "reportengine/Report.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/ItemFacts.h"
#include "shared/Numbers.h"
#include "shared/PriceRules.h"
#include "shared/clsCashInfo.h"
#include "shared/frmDeletePassword.h"
#include "shared/mdlMain.h"

namespace posting {
namespace {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

} // namespace

// Outer blanks are ignored, and the whole remaining text must convert: " 12.5 " is a number, while
// "12a" and an empty text are not.
bool ManualPostingEntry::isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Grid and header are held by reference, so both must outlive this object.
ManualPostingEntry::ManualPostingEntry(platform::FlexGrid& cells, SlipHeader& header)
    : m_cells(cells)
    , m_header(header)
{
}

// Reads the number a cell's text begins with; the grid holds texts, and every calculation here
// goes through this.
double ManualPostingEntry::cell(int row, int col) const { return numbers::numberAtStart(m_cells.TextMatrix(row, col)); }

// The kept save is asked first: while it refuses changes, the user is not asked about dropping the
// lines at all.
bool ManualPostingEntry::releaseLines() { return !m_kept.refuseChange() && mdlMain::LinesMayGo(hasLines, clearLines); }

QString ManualPostingEntry::forecastSlip(const QString& patientKey)
{
    using namespace mdlMain;
    if (ClientName == "JEM_old")
        return " " + GetNextChargeSlipNo();
    // With switch 22 on, the forecast is made for this patient; otherwise the patient plays no
    // part in it.
    if (GetPharmaSwitch("22"))
        return DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(patientKey);
    return DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
}

// A typed code that is found is taken directly; anything else opens the list with the typed text.
// The header changes only when a doctor is chosen, so cancelling keeps the earlier one.
ManualPostingEntry::DoctorChoice ManualPostingEntry::chooseDoctor(const QString& boxText)
{
    Castrel::Doctor& doctor = *mdlMain::DoctorComponent;
    const QString code = doctor.Search(boxText) ? boxText : mdlMain::DoctorListComponent->ShowList(boxText);
    if (code.trimmed().isEmpty())
        return DoctorChoice::Cancelled;
    // A code picked from the list has not been loaded yet, and the header lines below read the
    // loaded doctor.
    if (!doctor.Search(code)) {
        msgBox("Doctor's code is not found.", BoxIcon::Exclamation);
        return DoctorChoice::NotFound;
    }
    m_header.doctorCode = doctor.DoctorCode;
    m_header.doctorName = " " + doctor.DoctorName;
    return DoctorChoice::Chosen;
}

// Success leaves the item in the shared drug component, where later steps read it. Another search
// replaces it, so nothing may search between the check and the display.
bool ManualPostingEntry::searchItem(const QString& code)
{
    using components::omitted;
    Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    if (mdlMain::GetInvSwitch("89"))
        return drug.SearchDrug(code, mdlMain::RuzoderoduLocationID, omitted, patientKey());
    return drug.SearchDrug(code, mdlMain::RuzoderoduLocationID);
}

// The checks every item put on a row passes: on no other row, found, chargeable, active.
bool ManualPostingEntry::checkItem(const QString& code, bool substitute)
{
    // This runs before the search so that a repeated item is refused without loading it. An empty
    // code that counts as a duplicate is turned away without a box.
    if (mdlMain::IsDuplicateInGridColumn(m_cells, kCode, code, 1)) {
        if (!code.isEmpty())
            msgBox("The same item was already requested", BoxIcon::Exclamation);
        return false;
    }
    if (!searchItem(code)) {
        if (substitute)
            msgBox("Item code not found!", BoxIcon::Exclamation);
        else
            mdlMain::InfoBox("Item code not found.");
        return false;
    }
    // The charge rule looks at the item loaded by the search just above, so the two must stay in
    // this order.
    if (!ProceedCharge())
        return false;
    const QVariant status = mdlMain::DrugComponent->Drug.Status;
    // A true status means inactive here, and a missing one is treated the same way.
    if (status.isNull() || status.toBool()) {
        msgBox("Item was set to inactive.", BoxIcon::Information, BoxButtons::Ok, kMessage);
        return false;
    }
    return true;
}

// The text is changed in place: the caller gets back the item code that a barcode or the list led
// to, even when a later check refuses it.
bool ManualPostingEntry::commitCode(int row, QString& text)
{
    if (m_kept.refuseChange() || !itemEntryAllowed())
        return false;
    if (!hasPatient()) {
        mdlMain::InfoBox("Please enter patient's ID number.");
        if (focusPatientBox)
            focusPatientBox();
        return false;
    }
    text = mdlMain::BarcodeToItemID(text.trimmed());
    // The letter P is taken out of a copy before the test, so P1023 counts as a code and goes
    // straight to the check, while ASPIRIN opens the list.
    if (!isNumber(QString(text).remove('P'))) {
        QString location = mdlMain::RuzoderoduLocationID;
        text = mdlMain::ItemListComponent->ShowList(text, location).trimmed();
    }
    if (!checkItem(text, false))
        return false;
    // checkItem has already loaded the item that DisplayItem writes, and the empty test keeps a
    // blank code from counting as committed.
    return DisplayItem(row, text) && !text.isEmpty();
}

// Later rules overwrite earlier ones: with a fixed charge of 80, an HMO price of 75 and a VA price
// of 70 all applying, the result is 70. If none applies, the price passed in stays. The formatted
// flag affects the two plan prices, not the fixed charge.
void ManualPostingEntry::applyPlanPrices(QString& price, const QString& item, const QString& patientKey, bool formatted)
{
    using namespace mdlMain;
    const auto text = [formatted](double value) {
        return formatted ? numbers::format(value, "#########0.00") : numbers::plain(value);
    };
    const double fixedCharge = GetFixedCharge(item);
    if (fixedCharge > 0)
        price = numbers::plain(fixedCharge);
    if (HMOMarkupPriceSwitch && GetHMOClass(patientKey) == "HMO")
        price = text(GetHMOPrice(patientKey, item, "21"));
    if (VAPriceSwitch && IsVAAccount(patientKey))
        price = text(GetVAPrice(patientKey, item, "21"));
}

// Takes the time from the database server, so a workstation's wrong clock cannot date a posting.
// Each call is a query of its own.
QString ManualPostingEntry::serverStamp()
{
    return db::fromDbDateTime(mdlMain::conn().scalar("SELECT GETDATE()")).toString("MM/dd/yyyy HH:mm:ss");
}

// The default passes no station; a derived entry that knows the patient's station overrides it.
QString ManualPostingEntry::lineAmount(double quantity, double unitPrice) const
{
    return mdlMain::LineAmount(quantity, unitPrice, QString());
}

void ManualPostingEntry::placeAmount(int row)
{
    const double quantity = cell(row, kQuantity);
    // A row whose quantity is not yet typed has nothing to multiply, so its amount is left alone
    // until commitQuantity.
    if (quantity <= 0)
        return;
    m_cells.setTextMatrix(row, kAmount, lineAmount(quantity, cell(row, kUnitPrice)));
    amountWritten(row);
    if (totalChanged)
        totalChanged();
}

bool ManualPostingEntry::DisplayItem(int row, const QString& code)
{
    const Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    m_cells.setTextMatrix(row, kDescription, drug.DrugName + " " + drug.Description);
    // Despite its name, this switch when on refuses an item whose stock is zero or less. The
    // description just written is taken back, and stock and price have not been touched yet.
    if (mdlMain::AllowZeroOnHand && drug.Invent.StockOnHand <= 0) {
        mdlMain::InfoBox(drug.DrugName + " has no stocks left. The system can't process the specified item.");
        m_cells.setTextMatrix(row, kDescription, QString());
        return false;
    }
    m_cells.setTextMatrix(row, kStock, numbers::plain(drug.Invent.StockOnHand));
    m_cells.setTextMatrix(row, kUnitPrice, unitPrice(code, false));
    // Must follow the price: if the row already has a quantity, its amount is worked out again
    // from the new item's price.
    placeAmount(row);
    return true;
}

// Writes the code cell too, because the substitute was picked from a list and not typed. It leaves
// the amount to commitQuantity, and passes true so that plan prices apply even to a final price.
void ManualPostingEntry::DisplayReplacementItem(int row, const QString& code)
{
    const Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    m_cells.setTextMatrix(row, kCode, drug.DrugCode);
    m_cells.setTextMatrix(row, kDescription, drug.DrugName + " " + drug.Description);
    m_cells.setTextMatrix(row, kStock, numbers::plain(drug.Invent.StockOnHand));
    m_cells.setTextMatrix(row, kUnitPrice, unitPrice(code, true));
}

// "Find another item": the substitute passes every check a typed code passes.
bool ManualPostingEntry::substitute(int row)
{
    if (!itemEntryAllowed())
        return false;
    QString location = mdlMain::RuzoderoduLocationID;
    const QString code = mdlMain::ItemListComponent->ShowList(QString(), location).trimmed();
    if (code.isEmpty())
        return false;
    if (!checkItem(code, true))
        return false;
    DisplayReplacementItem(row, code);
    return true;
}

// Returning false refuses the typed text. When cellText is given, it receives what the quantity
// cell should hold: the text as typed, or nothing when a substitute needs a quantity of its own.
bool ManualPostingEntry::commitQuantity(int row, const QString& text, QString* cellText)
{
    if (m_kept.refuseChange())
        return false;
    const std::optional<double> typed = posting::typedQuantity(text, quantityDecimals());
    if (!typed)
        return false;
    const double quantity = *typed;
    // Only this commit's answer counts: an answer from an earlier line decides nothing here.
    QString overStock;
    // With 5 in stock, typing 5 passes and typing 8 comes in here.
    if (cell(row, kStock) < quantity) {
        if (mdlMain::AllowZeroOnHand) {
            msgBox("Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
                   BoxIcon::Information, BoxButtons::Ok, kMessage);
            return false;
        }
        frmOverStock& dialog = defaultInstance<frmOverStock>();
        platform::showModal(dialog);
        overStock = dialog.Choice();
        // X gives up the quantity and 2 asks for another item; any other answer keeps this item
        // with the quantity typed.
        if (overStock == "X")
            return false;
        if (overStock == "2") {
            if (!substitute(row))
                return false;
            if (substituteQuantityRetyped()) {
                // The typed quantity was meant for the other item: the line waits for its own.
                m_cells.setTextMatrix(row, kAmount, "0.00");
                amountWritten(row);
                if (totalChanged)
                    totalChanged();
                if (cellText)
                    cellText->clear();
                return true;
            }
        }
    }
    // Read after the stock question, so a substitute is judged by its own price.
    const double price = cell(row, kUnitPrice);
    // Both limits are exclusive: 100 pieces at 50.00 make exactly 5000 and pass, while 101 pieces
    // at any price or 10 at 501.00 ask for confirmation.
    if (quantity > 100 || quantity * price > 5000) {
        frmOverQty& dialog = defaultInstance<frmOverQty>();
        dialog.setDrugName(m_cells.TextMatrix(row, kDescription));
        dialog.setQuantity(quantity);
        dialog.setUnitPrice(price);
        platform::showModal(dialog);
        if (dialog.Choice() == 2)
            return false;
    }
    // This hook may rewrite the unit price cell, which is why the amount below reads the cell
    // again instead of using the price from above.
    updatePriceOnCommit(row);
    m_cells.setTextMatrix(row, kAmount, lineAmount(quantity, cell(row, kUnitPrice)));
    amountWritten(row);
    if (totalChanged)
        totalChanged();
    if (cellText)
        *cellText = text;
    return true;
}

// The strict doctor check: an empty box always refuses. doctorAskedFor is the milder one, which
// lets the user go on without a doctor.
bool ManualPostingEntry::doctorGiven(const QString& doctorBox)
{
    if (!doctorBox.trimmed().isEmpty())
        return true;
    msgBox("pls add requesting doctor..", BoxIcon::Information, BoxButtons::Ok, "Message");
    if (focusDoctorBox)
        focusDoctorBox();
    return false;
}

// An empty optional means the find may go on with id; a value ends it with that outcome. Text that
// is not numeric goes through the admission list first.
std::optional<ManualPostingEntry::Find> ManualPostingEntry::readAdmissionBox(const QString& boxText, QString& headerBox,
                                                                          const QString& current, QString& id)
{
    QString box = boxText;
    if (!mdlMain::IsNumericText(box))
        box = mdlMain::AdmissionListComponent->ShowList(box);
    headerBox = box;
    id = box.trimmed();
    // A cancelled list or blank box ends here, before the lines are released, so the current
    // patient and lines stay.
    if (id.isEmpty())
        return Find::Nothing;
    PrintInProgress = false;
    if (!releaseLines()) {
        // The lines stay, so the box must again show the patient they belong to, behind its usual
        // leading blank.
        headerBox = current.isEmpty() ? QString() : " " + current;
        return Find::Kept;
    }
    return std::nullopt;
}

bool ManualPostingEntry::doctorAskedFor(const QString& doctorBox)
{
    if (!doctorBox.trimmed().isEmpty())
        return true;
    if (msgBox("There is no requesting doctor provided. Do you want to proceed?", BoxIcon::None, BoxButtons::YesNo,
               "Message")
        == platform::BoxAnswer::Yes)
        return true;
    if (focusDoctorBox)
        focusDoctorBox();
    return false;
}

bool ManualPostingEntry::asksValidation() const { return mdlMain::IsHasValidation; }

// Dosage and remarks are read from the grid at this moment by row number, so rows must not move
// between building the plan and posting it. The arguments are positional, and the omitted ones
// hold places that must be kept.
void ManualPostingEntry::postAdmissionLine(const postingsave::PostingLine& line, const QString& slip,
                                           const LinePosting& p, const QString& roomNumber)
{
    using namespace mdlMain;
    using components::omitted;
    DrugComponent->Drug.AppendStockCard(p.hospitalNumber, p.patientId, line.itemId, serverStamp(), slip, line.quantity, 0,
                                        line.amount, CurrentUserID, m_cells.TextMatrix(line.row, kDosage), p.doctor,
                                        StockLocationID, p.target, roomNumber, p.shift, "CS", "CS", omitted, omitted,
                                        m_cells.TextMatrix(line.row, kRemarks), omitted, omitted, omitted, omitted,
                                        omitted, omitted, omitted, HostID);
}

// A visit has no room, so OPD stands in its place, and the remarks column is not passed on.
void ManualPostingEntry::postVisitLine(const postingsave::PostingLine& line, const QString& slip, const LinePosting& p)
{
    using namespace mdlMain;
    using components::omitted;
    DrugComponent->Drug.AppendStockCard(p.hospitalNumber, p.patientId, line.itemId, serverStamp(), slip, line.quantity, 0,
                                        line.amount, CurrentUserID, m_cells.TextMatrix(line.row, kDosage), p.doctor,
                                        StockLocationID, p.target, "OPD", p.shift, "CS", "CS", omitted, omitted, omitted,
                                        omitted, "O", omitted, omitted, omitted, omitted, omitted, HostID);
}

// Checks run first and change no entry data; posting starts once they have all passed. Outcomes
// other than Posted leave the patient, the header and the grid as they are, so the user can
// correct and try again.
ManualPostingEntry::Saved ManualPostingEntry::save(const QString& doctorBox, const QString& targetLocationBox)
{
    using namespace mdlMain;
    // An earlier save the server has not confirmed is settled before the checks read anything.
    if (!savefailure::settleFirst(&m_kept))
        return Saved::Refused;
    if (!doctorCheckForSave(doctorBox))
        return Saved::Refused;
    // The doctor and target location are stored as typed.
    if (!TypedTextStorable("The doctor's code", doctorBox.trimmed())) {
        if (focusDoctorBox)
            focusDoctorBox();
        return Saved::Refused;
    }
    if (!TypedTextStorable("The target location", targetLocationBox.trimmed()))
        return Saved::Refused;
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kCode).isEmpty())
            continue;
        const QString amount = m_cells.TextMatrix(r, kAmount);
        // A row with a code needs both figures: quantity 2 with amount 0.00 stops the whole save,
        // not just that row.
        if (cell(r, kQuantity) == 0 || amount.isEmpty() || numbers::numberAtStart(amount) == 0) {
            msgBox("Please check the quantity or amount of the entered items. Some entries have zero value!",
                   BoxIcon::Critical, BoxButtons::Ok, "WARNING");
            return Saved::Refused;
        }
    }
    if (quantityDecimals() == 0 && !IsGridColumnWhole(m_cells, kQuantity)) {
        msgBox("Some of the quantities entered have decimals in it. Please check quantities.", BoxIcon::Information);
        return Saved::Refused;
    }
    std::optional<QString> approval;
    if (asksValidation()) {
        approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, kMessage);
            return Saved::Refused;
        }
    }
    // Must come before the patient test: a posted entry has already forgotten its patient, and a
    // second save should end as skipped without asking for one.
    if (EntrySaved)
        return Saved::Skipped;
    if (!hasPatient()) {
        InfoBox("Please enter patient's ID number.");
        if (focusPatientBox)
            focusPatientBox();
        return Saved::Refused;
    }

    postingsave::PostingPlan plan;
    plan.printUser = HostID;
    plan.verifier = verifierFor(approval);
    // Starts at row 1 as the check above does, and keeps the grid row in the line because the
    // posting call reads further cells from it.
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kCode).trimmed().isEmpty())
            continue;
        plan.lines.append({r, m_cells.TextMatrix(r, kCode), m_cells.TextMatrix(r, kDescription), cell(r, kQuantity),
                           cell(r, kAmount)});
    }
    // Searching again loads this line's item into the shared component; by now that holds
    // whichever item was searched last.
    plan.findItem = [this](postingsave::PostingLine& line) {
        if (!searchItem(line.itemId))
            return false;
        // An amount that is not above zero is replaced by the selling price times the quantity:
        // 12.50 for 4 pieces gives 50.00.
        if (!(line.amount > 0))
            line.amount = DrugComponent->Drug.Invent.SellingPriceIn * line.quantity;
        return true;
    };
    // Comes after the common fields, so a derived entry can rely on them; save() itself leaves the
    // patient and the posting call to it.
    completePlan(plan, doctorBox.trimmed(), targetLocationBox.trimmed());

    plan.entry = &m_kept;
    QString slip;
    const Saved outcome = postingsave::outcomeAs<Saved>(postingsave::postAndReport(plan, &slip));
    if (outcome != Saved::Posted)
        return outcome;

    // The slip's texts are copied before posted() forgets the patient and before the header is
    // cleared, because print() needs them afterwards.
    m_saved = savedSlip(plan.patientId.trimmed(), slip);
    posted(slip);
    // When print() started this save, it clears the screen itself once the slip has been output.
    if (!PrintInProgress) {
        clearHeader();
        if (clearAll)
            clearAll();
    }
    return Saved::Posted;
}

void ManualPostingEntry::posted(const QString& slip)
{
    m_header.chargeSlip = " " + slip;
    EntrySaved = true;
    // Saved once: the lines cannot be posted again without a new patient.
    forgetPatient();
}

bool ManualPostingEntry::outputSlip(const std::shared_ptr<reportengine::Report>& report)
{
    return mdlMain::OutputChargeSlip(report);
}

// Saves and prints in one go. The return value tells whether a slip came out, not whether the
// lines were posted: a failed print-out returns false with the lines already saved.
bool ManualPostingEntry::print(const QString& doctorBox, const QString& targetLocationBox)
{
    using namespace mdlMain;
    if (!doctorCheckForPrint(doctorBox))
        return false;
    if (SlipPrinted)
        return false;
    // Set before the save, which reads it to decide who clears the screen, and lowered again on
    // the way out.
    PrintInProgress = true;
    // Only what was saved is printed: a refused or failed save prints nothing and keeps the entry.
    if (save(doctorBox, targetLocationBox) != Saved::Posted || !m_saved) {
        PrintInProgress = false;
        return false;
    }
    // The values come from the saved copy because the patient has been forgotten by now.
    const SavedSlip slip = *m_saved;
    ChargeSlipValues v;
    v.NAME = slip.name;
    v.ADMNUM = slip.patientId;
    v.HOSPNUM = slip.hospitalNumber;
    v.ROOM = slip.room;
    v.ENCODER = CurrentUserName.trimmed();
    v.TRANSTYPE = "MP";
    v.INPUTUSERID = HostID;
    v.REFNUM = slip.slipNumber;
    v.ACCOUNT = slip.account;
    v.HOSPITALNAME = CashInfo().HospitalName();
    v.HOSPITALADDRESS = CashInfo().HospitalAddress();
    addSlipValues(v);
    bool printed = false;
    try {
        std::shared_ptr<reportengine::Report> report;
        SetChargeSlipReport(report, reportFile(), v);
        // Marked printed only after a real print-out (or the preview shown).
        printed = outputSlip(report);
    } catch (const platform::AppError& e) {
        // The lines are saved; the slip can be printed again from the posted lists.
        msgBox(e.description(), BoxIcon::Critical);
    }
    // The screen is cleared even when printing failed, since the lines are posted and must not
    // look like an open entry.
    clearHeader();
    if (clearAll)
        clearAll();
    PrintInProgress = false;
    SlipPrinted = printed;
    return printed;
}

// An empty optional means the shared patient component now holds this admission and the find may
// go on.
std::optional<ManualPostingEntry::Find> ManualPostingEntry::loadAdmission(const QString& id)
{
    if (mdlMain::PatientComponent->LoadInfo(id))
        return std::nullopt;
    mdlMain::InfoBox("Patient number not found!");
    if (focusPatientBox)
        focusPatientBox();
    return Find::NotFound;
}

// Nothing and Kept pass through untouched because the earlier patient is still valid then;
// Accepted needs no clean-up.
ManualPostingEntry::Find ManualPostingEntry::findEnded(Find outcome, QString& headerBox)
{
    if (outcome != Find::NotFound && outcome != Find::Refused)
        return outcome;
    forgetPatient();
    clearHeaderBut(headerBox);
    return outcome;
}

// The box is one of the texts clearHeader() empties, so its content is set aside and put back. The
// window is told last, when the header is complete again.
void ManualPostingEntry::clearHeaderBut(QString& headerBox)
{
    const QString asked = headerBox;
    clearHeader();
    headerBox = asked;
    if (headerChanged)
        headerChanged();
}

std::optional<ManualPostingEntry::Find> ManualPostingEntry::admissionGates(const QString& id, const QString& admissionNumber,
                                                                         const QString& billed, QString& approver)
{
    switch (mdlMain::PassAdmissionGates(id, admissionNumber, billed, approver)) {
    case mdlMain::AdmissionGate::Passed:
        return std::nullopt;
    case mdlMain::AdmissionGate::OverrideRefused:
        // This empties the patient box as well, so findEnded then has no text to keep. After a
        // plain refusal the box still shows the number asked for.
        clearHeader();
        return Find::Refused;
    case mdlMain::AdmissionGate::Refused:
        break;
    }
    return Find::Refused;
}

} // namespace posting
