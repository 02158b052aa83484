/*
 * Runs the cash entry: buyer, item lines, prices, discounts, VAT and totals, held in the form
 * state and in the grid passed to the constructor. An item code goes through commit and
 * cmdEntry_Click to setRow2, which fills the row from the drug record just searched. A quantity
 * goes to commitQuantity, which writes the gross; ComputeAllDiscounts then derives VAT, discount
 * and amount from it, and refreshTotals sums the lines. Prices depend on the buyer, so a change of
 * buyer category empties the grid. Handlers of the clerk's input ask m_kept.refuseChange() first
 * and change nothing when it refuses.
 */
#include "cash/CashEntry.h"
#include "cash/frmPatientList.h"
#include "components/Arg.h"
#include "components/Doctor.h"
#include "components/Patient.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "posting/frmOverStock.h"
#include "printing/PrintTables.h"
#include "printing/ReportFiles.h"
#include "printing/SlipCopies.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/AssessmentNumbering.h"
#include "shared/EntryChecks.h"
#include "shared/ItemFacts.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PriceRules.h"
#include "shared/WriteBacks.h"
#include "shared/clsAssessInfo.h"
#include "shared/clsPharmaSwitches.h"
#include "shared/frmChargeSlipNumber.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QToolTip>
#include <cmath>

namespace cash {
namespace {
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

// A walk-in buyer has ASSESS in the id box and CASH as hospital number and name.
const QString kAssess = QStringLiteral("ASSESS");
const QString kCash = QStringLiteral("CASH");
const QString kSeniorEntry = QStringLiteral("CF-SENIOR CITIZENS DISCOUNT");

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// A currency value: four decimals.
double currency(double value) { return std::nearbyint(value * 10000.0) / 10000.0; }

double roundEven(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::nearbyint(value * scale) / scale;
}

// Governs two things at once: the number of decimals kept in the lines, and whether
// ComputeAllDiscounts takes VAT out for buyers who are neither senior nor PWD.
bool fiveDecimals() { return PharmaSwitches().ActivateCashierRegularVATDeduction(mdlMain::ClientName); }

QColor regularColour() { return QToolTip::palette().color(QPalette::ToolTipBase); }
} // namespace

CashEntry::CashEntry(platform::FlexGrid& cells)
    : m_cells(cells)
{
}

// The grid stores numbers as text, so each calculation reads them through here and writes them
// back formatted. Whatever rounding the text carries is therefore part of the next calculation.
double CashEntry::cell(int row, int col) const { return mdlMain::ValD(m_cells.TextMatrix(row, col)); }
QString CashEntry::text(int row, int col) const { return m_cells.TextMatrix(row, col); }
void CashEntry::setText(int row, int col, const QString& value) { m_cells.setTextMatrix(row, col, value); }

// ---- Opening -------------------------------------------------------------------------------

void CashEntry::Form_Load()
{
    using namespace mdlMain;
    // While this is set, ClearAll and ClearInfo neither move the focus nor call the cleared
    // callback.
    IsLoading = true;
    ClearAll(true);
    form.vatExemptLegendShown = VATExemptSwitch;
    form.optionsShown = isPharmaOptDiscountType;
    form.typeAShown = !isPharmaOptDiscountType;
    form.priceLegendShown = !isPharmaOptDiscountType;
    form.dialysisShown = ClientName == "VONT" || ClientName == "FASK";
    if (ClientName == "FASK")
        form.dialysisCaption = "In-Patient Price";

    form.percents.clear();
    db::Recordset percents = conn().query("SELECT DISTINCT Discount FROM tbPharmaDiscounts WHERE TypeA = 1");
    // Five characters hold percents up to "99.99"; 100 is cut from "100.00" to "100.0".
    for (; !percents.eof(); percents.moveNext())
        form.percents << numbers::format(percents.isNull("Discount") ? 0 : percents.number("Discount"), "0.00").left(5);

    db::Recordset classes = conn().query("SELECT RevenueID, ItemName FROM Build_File.tbCoRevenueCode "
                                         "WHERE LGRP = 'D' AND CashierActive = 'Y' ORDER BY ItemName");
    if (!classes.isEmpty()) {
        form.classes = QStringList{QString()};
        for (; !classes.eof(); classes.moveNext())
            form.classes << classes.text("RevenueID") + "-" + classes.text("ItemName");
    }
    if (isPharmaOptDiscountType) {
        // The list opens with an empty entry, and ClearAll goes back to that first entry, so the
        // blank has to stay in front.
        form.others = QStringList{QString()};
        if (ClientName == "ZUL") {
            db::Recordset rs = db::openProcedure(conn(), "Pharma_LoadDiscount", {});
            for (; !rs.eof(); rs.moveNext())
                form.others << rs.text("Revenue");
        } else {
            db::Recordset rs = conn().query("SELECT RevenueID, ItemName FROM Build_File.tbCoRevenueCode WHERE LGRP = 'D' "
                                            "AND PHActive = 'Y' AND RecordStatus = 'A' ORDER BY ItemName");
            for (; !rs.eof(); rs.moveNext())
                form.others << rs.text("RevenueID") + "-" + rs.text("ItemName");
        }
        form.othersEnabled = true;
    }
    // Has to follow the loading of the percents, because it preselects the first of them.
    resetClassPanel();
    if (isPharmaOptDiscountType) {
        form.option = DiscountOption::None;
        optNone_Click();
    }
    form.korvataShown = IsKorvata;
    IsLoading = false;
}

// ---- Buyer ---------------------------------------------------------------------------------

void CashEntry::resetBuyerForCategory()
{
    // The grid is emptied before the None option is applied, because optNone_Click gives up when a
    // line with a code has no quantity; an empty grid passes that check.
    ClearInfo();
    clearGrid();
    if (form.option != DiscountOption::None) {
        form.option = DiscountOption::None;
        optNone_Click();
    }
    resetClassPanel();
    form.total.clear();
}

// With no percents loaded, value(0) yields an empty text instead of failing, and typedRate reads
// that as 0.
void CashEntry::resetClassPanel()
{
    form.typeA = false;
    form.typeAPanelEnabled = false;
    form.classText.clear();
    form.percentText = form.percents.value(0);
    IsSeniorPWDDiscount = false;
    // This client's cash buyers start with the cash discount ticked.
    if (mdlMain::ClientName == "GERLU") {
        form.typeA = true;
        form.typeAPanelEnabled = true;
        form.classText = "CZ-CASH DISCOUNT";
        form.percentText = "10.00";
    }
}

// The category setters untick one another, and the equality test at the top ends that chain. The
// box's own flag is stored before the others are cleared, so ClearInfo, reached through them,
// already sees the new category.
void CashEntry::setInPatient(bool ticked)
{
    if (form.inPatient == ticked || m_kept.refuseChange())
        return;
    form.inPatient = ticked;
    // For ZUL a tick here leaves the out-patient box, the dialysis box and the caption as they
    // are.
    if (ticked && mdlMain::ClientName != "ZUL") {
        setOutPatient(false);
        form.caption = "IN-PATIENT";
        setDialysis(false);
    }
    // Hidden first and brought back by ClearInfo when neither in-patient nor out-patient is
    // ticked, so the box shows for walk-in buyers.
    if (mdlMain::IsKorvata)
        form.korvataShown = false;
    resetBuyerForCategory();
}

void CashEntry::setOutPatient(bool ticked)
{
    if (form.outPatient == ticked || m_kept.refuseChange())
        return;
    form.outPatient = ticked;
    if (ticked) {
        setInPatient(false);
        form.caption = "OUT-PATIENT";
        setDialysis(false);
    }
    if (mdlMain::IsKorvata)
        form.korvataShown = false;
    resetBuyerForCategory();
}

// Unlike the in-patient and out-patient setters, this one does not call ClearInfo itself. The
// buyer stays unless unticking one of those two clears him.
void CashEntry::setDialysis(bool ticked)
{
    if (form.dialysis == ticked || m_kept.refuseChange())
        return;
    form.dialysis = ticked;
    if (ticked) {
        setOutPatient(false);
        form.caption = mdlMain::ClientName == "VONT" ? "IN-PATIENT" : "WALK-IN";
        setInPatient(false);
    }
    ComputeDialysisPatient();
    clearGrid();
    if (form.option != DiscountOption::None) {
        form.option = DiscountOption::None;
        optNone_Click();
    }
    resetClassPanel();
    form.total.clear();
}

// The plan and the type A discount exclude each other: ticking the plan disables the type A box,
// unticking enables it again.
void CashEntry::setKorvata(bool ticked)
{
    if (form.korvata == ticked || m_kept.refuseChange())
        return;
    form.korvata = ticked;
    form.plan = ticked ? QStringLiteral("KORVATA PATIENT") : QString();
    form.planShown = ticked;
    form.typeAEnabled = !ticked;
}

void CashEntry::idChanged(const QString& text)
{
    // Setting the same number again must not wipe the name. A different number does, because name
    // and hospital number belong to the number they were found for.
    if (text == form.idNumber || m_kept.refuseChange())
        return;
    form.idNumber = text;
    form.patName.clear();
    form.hospNum.clear();
}

// An empty id means that no buyer is found. The branches are ranked: socialized pricing hides the
// plan rules, and Korvata hides the HMO rule, in the same order as SetRowSellingPrice. The mark-up
// comes from AssessInfo(), so the patient must have been looked up there first.
void CashEntry::showPlanOf(const QString& id)
{
    using namespace mdlMain;
    const bool found = !id.isEmpty();
    if (isSocializePricing) {
        form.markUpShown = found;
        form.markUp = found ? numbers::plain(AssessInfo().MarkUp()) : QString();
    } else if (IsKorvata && !found) {
        // Only the clerk's own tick is left to show.
        form.plan = form.korvata ? QStringLiteral("KORVATA PATIENT") : QString();
        form.planShown = form.korvata;
        form.typeAEnabled = !form.korvata;
    } else if (IsKorvata) {
        const QString plan = GetHospitalPlan(id);
        form.planShown = plan == "KORVATA";
        form.plan = form.planShown ? plan + " Patient" : QString();
        form.typeAEnabled = !form.planShown;
    } else if (IsHasHMOMarkup || HMOMarkupPriceSwitch) {
        form.planShown = found && GetHMOClass(id) == "HMO";
        form.plan = form.planShown ? QStringLiteral("HMO Patient") : QString();
    }
}

void CashEntry::cmdIdnum_Click()
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return;
    // Lines priced for one buyer are never saved under another: with lines on screen the clerk
    // is asked first, and a No keeps the buyer they were priced for.
    const auto clearLines = [this] {
        clearGrid();
        form.total.clear();
        form.discount.clear();
    };
    if (!LinesMayGo([this] { return hasLines(); }, clearLines)) {
        // m_found holds the last buyer that was really found, so a No undoes whatever has been
        // typed in the id box since.
        form.idNumber = m_found.idNumber;
        form.hospNum = m_found.hospNum;
        form.patName = m_found.patName;
        return;
    }
    QString roomClass;
    // Repeats until the lookup succeeds or the clerk cancels. A choice from the patient list is
    // put in the id box and looked up on the next pass, so it goes through the same steps as a
    // typed number.
    for (;;) {
        const int option = form.inPatient ? 3 : form.outPatient ? 4 : 0;
        const QString id = form.idNumber;
        // Emptied on each pass, so a cancelled search does not show the room of an earlier
        // patient.
        PatientRoomID.clear();
        roomClass.clear();
        // GetFinalSellingPrice reads the station from this same component when it prices an item.
        if (!id.trimmed().isEmpty() && PatientComponent)
            PatientComponent->LoadInfo(id);
        clsAssessInfo& info = AssessInfo();
        if (info.PatientInformationFound(option, 2, id)) {
            // The id box takes the number found first, so its change leaves the name found.
            form.idNumber = info.IDnumber();
            form.patName = info.LastName() + ", " + info.FirstName() + " " + info.MiddleName();
            form.hospNum = info.HospNumber();
            PatientRoomID = info.RoomID();
            roomClass = info.RoomClass();
            m_found = {form.idNumber, form.hospNum, form.patName};
            if (focus)
                focus(Focus::Grid);
            showPlanOf(info.IDnumber());
            break;
        }
        frmPatientList& list = posting::defaultInstance<frmPatientList>();
        list.ListOption = option;
        list.SearchString = id;
        list.Show();
        idChanged(list.HospNumber);
        if (list.isCancel) {
            form.hospNum.clear();
            form.idNumber.clear();
            form.patName.clear();
            m_found = {};
            // No mark-up or plan of the buyer found before prices or shows for none.
            showPlanOf(QString());
            break;
        }
    }
    form.room = PatientRoomID + " - " + roomClass;
}

void CashEntry::patNameLeft()
{
    // Leaving the box asks for no change: a held entry keeps its name in silence.
    if (form.patName.isEmpty() && !m_kept.held())
        form.patName = kCash;
}

// One setter serves any text box of CashForm, chosen by pointer to member. The result tells the
// caller whether the text was taken or the entry is held.
bool CashEntry::type(QString CashForm::*box, const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    form.*box = text;
    return true;
}

CashEntry::DoctorChoice CashEntry::cmdDocCode_Click()
{
    if (m_kept.refuseChange())
        return DoctorChoice::Cancelled;
    Castrel::Doctor& doctor = *mdlMain::DoctorComponent;
    const QString box = form.doctorId;
    // A typed code that is found is used as it stands; anything else opens the doctor list with
    // the typed text. An empty answer from the list counts as cancelled.
    const QString code = doctor.Search(box) ? box : mdlMain::DoctorListComponent->ShowList(box);
    if (code.trimmed().isEmpty()) {
        if (focus)
            focus(Focus::DoctorBox);
        return DoctorChoice::Cancelled;
    }
    // Searched again because the chosen code may come from the list, and the code and name below
    // are read from the doctor this search loads.
    if (!doctor.Search(code)) {
        msgBox("Doctor's code is not found.", BoxIcon::Exclamation);
        if (focus)
            focus(Focus::DoctorBox);
        return DoctorChoice::NotFound;
    }
    form.doctorId = doctor.DoctorCode;
    form.doctor = " DR. " + doctor.DoctorName;
    if (focus)
        focus(Focus::Grid);
    return DoctorChoice::Chosen;
}

// ---- Item entry ----------------------------------------------------------------------------

bool CashEntry::searchItem(const QString& code)
{
    // The result is left in the shared Drug record, which setRow, setRow2 and SetRowSellingPrice
    // then read. Another search between these calls would fill the row from the wrong item.
    Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    if (mdlMain::GetInvSwitch("89"))
        return drug.SearchDrug(code, mdlMain::RuzoderoduLocationID, components::omitted, form.idNumber.trimmed());
    return drug.SearchDrug(code, mdlMain::RuzoderoduLocationID);
}

// value goes both ways: it brings the typed text in and carries back what the cell should keep.
// Any column other than quantity and amount is treated as an item code.
bool CashEntry::commit(int row, int col, QString& value)
{
    if (m_kept.refuseChange())
        return false;
    if (m_cells.Row() != row)
        m_cells.setRow(row);
    if (col == kQuantity) {
        const bool accepted = commitQuantity(row, value);
        return accepted;
    }
    if (col == kAmount) {
        // The amount cannot be typed: its commit only brings the discounts up to date, and the
        // cell keeps the amount they leave, the one the total is made of.
        ComputeAllDiscounts();
        value = text(row, kAmount);
        return true;
    }
    return cmdEntry_Click(row, value);
}

bool CashEntry::cmdEntry_Click(int row, QString& value)
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return false;
    // In-patient and out-patient prices can depend on the patient's id, so no item is accepted
    // before there is one.
    if ((form.inPatient || form.outPatient) && form.idNumber.trimmed().isEmpty()) {
        InfoBox("Please enter patient's ID number.");
        if (focus)
            focus(Focus::IdBox);
        return false;
    }
    m_noStockRefusal = false;
    bool set = false;
    value = BarcodeToItemID(value.trimmed());
    // Text that is no number after the barcode conversion opens the item list; the code chosen
    // there replaces it and goes through the same checks.
    if (!isNumber(value)) {
        QString location = RuzoderoduLocationID;
        value = ItemListComponent->ShowList(value, location).trimmed();
    }
    if (IsDuplicateInGridColumn(m_cells, kCode, value, 1)) {
        // A cancelled list leaves an empty value, which gets no message about a repeated item.
        if (!value.isEmpty())
            msgBox("The same item was already requested", BoxIcon::Exclamation);
    } else if (searchItem(value)) {
        set = setRow(row, value);
    } else {
        InfoBox("Item code not found.");
    }
    // The row has already been taken out by clearFields, so the focus is not sent back to the
    // editor.
    if (m_noStockRefusal)
        return false;
    if (!set && focus)
        focus(Focus::Editor);
    return set && !value.isEmpty();
}

bool CashEntry::setRow(int row, const QString& code)
{
    const Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    // Tested before anything is written, so an inactive item leaves the row as it was.
    if (drug.Status.toBool()) {
        msgBox(drug.DrugName + " " + drug.Description + " was set to inactive.", BoxIcon::Information, BoxButtons::Ok,
               "Tarnwell Vuzerevoze");
        return false;
    }
    if (!setRow2(row, code))
        return false;
    // The colour follows the fixed-price, MDRP and VAT-exempt columns, so it is chosen after
    // setRow2 has written them.
    paintCode(row);
    return true;
}

bool CashEntry::setRow2(int row, const QString& code)
{
    using namespace mdlMain;
    const Selvak::DrugItem& drug = DrugComponent->Drug;
    // Fills the row from the Drug record, so searchItem must have loaded this same code. The row
    // is cleared first, which keeps amounts and flags of a replaced item from surviving.
    ClearRow(row);
    setText(row, kCode, code);
    setText(row, kDescription, drug.DrugName + " " + drug.Description);
    setText(row, kBrand, GetBrandName(code));
    setText(row, kUOM, GetUOM(code));
    // This column and the MDRP flag have to be written before SetRowSellingPrice is called,
    // because it reads both back from the row.
    setText(row, kFixedPrice, numbers::plain(GetFixedPrice(code)));
    setText(row, kMDRP, QString::number(isMDRP(code)));
    double inPrice = 0, outPrice = 0;
    const double price = SetRowSellingPrice(row, code, inPrice, outPrice);
    // Both prices start equal. Taking out VAT later lowers the working price alone, and the unit
    // price remains as the gross figure to return to.
    setText(row, kWorkingPrice, numbers::plain(price));
    setText(row, kUnitPrice, numbers::plain(price));
    // The dialysis repricing reads the row's own in- and out-patient prices.
    setText(row, kInPrice, numbers::plain(inPrice));
    setText(row, kOutPrice, numbers::plain(outPrice));
    // With this switch on, an item without stock is refused. clearFields moves the following lines
    // up over the row, and m_noStockRefusal tells the callers that the row they hold no longer
    // belongs to this item.
    if (AllowZeroOnHand && drug.Invent.StockOnHand <= 0) {
        InfoBox(drug.DrugName + " has no stocks left. The system can't process the specified item.");
        setText(row, kDescription, QString());
        clearFields(row);
        m_noStockRefusal = true;
        return false;
    }
    setText(row, kStock, numbers::plain(drug.Invent.StockOnHand));
    setText(row, kAtCost, numbers::plain(currency(drug.Invent.AverageCost)));
    setText(row, kSeniorFlag, drug.SeniorCitizenDiscounted ? "1" : "0");
    if (isMarkUpGroup) {
        GetMarkUp(code.trimmed());
        setText(row, 30, numbers::plain(MarkUpCash));
        setText(row, 31, numbers::plain(MarkUpEmployee));
        setText(row, 32, numbers::plain(MarkUpSeniorIn));
        setText(row, 33, numbers::plain(MarkUpSeniorOut));
        setText(row, kVAT, FormatNumber2(MarkUpVATRate));
    }
    if (VATExemptSwitch)
        setText(row, kVATExemptFlag, CheckVATExempt(code) ? "1" : "0");
    return true;
}

// One colour per code, by rank: MDRP comes before a fixed price, and a fixed price before VAT
// exemption.
void CashEntry::paintCode(int row)
{
    QColor colour = regularColour();
    if (text(row, kMDRP) == "1")
        colour = QColor(255, 128, 255);
    else if (cell(row, kFixedPrice) != 0)
        colour = QColor(192, 255, 192);
    else if (text(row, kVATExemptFlag) == "1")
        colour = QColor(192, 192, 255);
    m_cells.setCellBackColorAt(row, kCode, colour);
}

// The first rule that fits decides, so the order of the tests is the price policy. inPrice and
// outPrice are set ahead of the tests, so the caller gets both whichever rule wins.
double CashEntry::SetRowSellingPrice(int row, const QString& code, double& inPrice, double& outPrice)
{
    using namespace mdlMain;
    const Selvak::DrugItem& drug = DrugComponent->Drug;
    inPrice = drug.Invent.SellingPriceIn;
    outPrice = drug.Invent.SellingPriceOut;
    const QString id = form.idNumber.trimmed();
    if (cell(row, kFixedPrice) > 0)
        return cell(row, kFixedPrice);
    if (text(row, kMDRP) == "1")
        return GetMDRPPrice(code);
    // An in-patient price of 100 with a mark-up of 20 gives 120; KEB starts from the average cost
    // instead. GetFinalSellingPrice may then raise the result by station.
    const double markUp = ValD(form.markUp);
    if (markUp != 0 && isSocializePricing) {
        const double base = ClientName == "KEB" ? drug.Invent.AverageCost : inPrice;
        return GetFinalSellingPrice(base + base * markUp / 100);
    }
    // Returns in either case, so with Korvata on, the HMO, dialysis, mark-up group and in-patient
    // rules below are not reached.
    if (IsKorvata)
        return GetHospitalPlan(id) == "KORVATA" || form.korvata ? GetKorvataPrice(code, "20") : outPrice;
    if (IsHasHMOMarkup)
        return GetHMOClass(id) == "HMO" ? GetHMOPrice(id, code, "21") : outPrice;
    if (form.dialysis)
        return inPrice;
    // A RateA of 50 with a MarkupOut of 10 gives 55.
    if (isMarkUpGroup)
        return drug.Invent.RateA + drug.Invent.RateA * drug.Invent.MarkupOut / 100;
    if (form.inPatient)
        return inPrice;
    if (VATExemptSwitch && PharmaSwitches().Switch25() && CheckVATExempt(code))
        return inPrice;
    return outPrice;
}

// Returns true when the quantity stands. A quantity above the stock is refused outright when
// AllowZeroOnHand is on; otherwise the clerk decides in the over-stock dialog.
bool CashEntry::commitQuantity(int row, const QString& value)
{
    using namespace mdlMain;
    const std::optional<double> read = TypedQuantity(value, 0, "Quantity is invalid.");
    if (!read)
        return false;
    const double quantity = *read;
    if (quantity <= 0) {
        InfoBox("Quantity is invalid.");
        return false;
    }
    bool proceed = true;
    if (cell(row, kStock) < quantity) {
        if (AllowZeroOnHand) {
            InfoBox("Stock is not available to fill Prescription. Please enter quantity not greater than the stock on hand.");
            return false;
        }
        frmOverStock& dialog = posting::defaultInstance<frmOverStock>();
        // The dialog is a shared instance, so its previous answer is wiped before it is shown
        // again.
        dialog.setChoice(QString());
        platform::showModal(dialog);
        const QString choice = dialog.Choice();
        // "X" drops the quantity, "2" picks another item for this row, "1" goes on in spite of the
        // stock, and any other answer counts as a refusal.
        if (choice == "X") {
            proceed = false;
        } else if (choice == "2") {
            // The item found instead passes every check a typed code passes.
            QString location = RuzoderoduLocationID;
            const QString code = ItemListComponent->ShowList(QString(), location).trimmed();
            if (code.isEmpty()) {
                proceed = false;
            } else if (IsDuplicateInGridColumn(m_cells, kCode, code, 1)) {
                msgBox("The same item was already requested", BoxIcon::Exclamation);
                proceed = false;
            } else if (!searchItem(code)) {
                msgBox("Drug code not found!", BoxIcon::Exclamation);
                proceed = false;
            } else {
                m_noStockRefusal = false;
                proceed = setRow(row, code);
                // setRow2 has taken the row out of the grid; going on would write this quantity
                // into the line that moved up into its place.
                if (m_noStockRefusal)
                    return false;
            }
        } else if (choice != "1") {
            proceed = false;
        }
    }
    if (proceed) {
        // Priced from the gross unit price, so VAT is never taken out twice.
        const double price = cell(row, kFixedPrice) != 0 && !text(row, kCode).isEmpty() ? cell(row, kFixedPrice)
                                                                                         : cell(row, kUnitPrice);
        setText(row, kWorkingPrice, text(row, kUnitPrice));
        // 3 at 12.50 gives 37.50 as amount and gross. The gross keeps this figure, and
        // ComputeAllDiscounts starts from it on each run, so repeated runs do not take a discount
        // off twice.
        setText(row, kAmount, FormatNumber2(quantity * price));
        setText(row, kGross, FormatNumber2(cell(row, kAmount)));
        setText(row, kTaxable, text(row, kAmount));
        setText(row, kVAT, QString());
        setText(row, kQuantity, value);
        if ((isPharmaOptDiscountType || form.typeA) && ValidateQuantity())
            ComputeAllDiscounts();
    }
    ComputeAllDiscounts();
    return proceed;
}

void CashEntry::clearFields(int row)
{
    if (m_kept.refuseChange())
        return;
    const int last = m_cells.Rows() - 1;
    // Removes the row by copying each later row one up and emptying the last. With last = 5,
    // removing row 2 copies rows 3, 4 and 5 to 2, 3 and 4. The loop stops before last because it
    // reads r + 1.
    for (int r = row; r < last; ++r)
        for (int c = 1; c < m_cells.Cols(); ++c)
            setText(r, c, text(r + 1, c));
    for (int c = 1; c < m_cells.Cols(); ++c)
        setText(last, c, QString());
    refreshTotals();
    // Fixed-price and VAT-exempt colours come back with the lines that keep them.
    for (int r = 1; r <= last; ++r)
        paintCode(r);
    if (gridReset)
        gridReset();
}

// ---- Discounts and VAT ---------------------------------------------------------------------

void CashEntry::ComputeAllDiscounts()
{
    using namespace mdlMain;
    // First settles which kind of discount applies, then recalculates each line that has a code
    // and a quantity from its gross. Callers must therefore have written the gross before; the
    // other figures of the line are overwritten.
    IsSeniorPWDDiscount = false;
    bool noDiscount = false;
    if (isPharmaOptDiscountType) {
        if (form.option == DiscountOption::None)
            noDiscount = true;
        else if (form.option == DiscountOption::SeniorCitizen)
            IsSeniorPWDDiscount = true;
        else
            IsSeniorPWDDiscount = discountCode(form.othersText) == "PW" || discountCode(form.othersText) == "CF";
    } else if (form.typeA) {
        IsSeniorPWDDiscount = discountCode(form.classText) == "PW" || discountCode(form.classText) == "CF";
    } else {
        noDiscount = true;
    }
    // A rate that is no percent changes no line.
    if (!noDiscount && !IsSeniorPWDDiscount && discountRateRefused())
        return;
    // VAT is taken out for senior and PWD buyers, and for all buyers of a client that works with
    // five decimals.
    const bool vatOut = fiveDecimals() || IsSeniorPWDDiscount;
    // Without the switch the divisor is 1, so the taxable amount equals the gross and VAT comes
    // out as 0.
    const double divisor = VATExemptSwitch ? 1.12 : 1.0;
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (text(r, kCode).isEmpty())
            continue;
        const double quantity = cell(r, kQuantity);
        // A line without a quantity has no amount to take VAT or a discount from.
        if (quantity == 0)
            continue;
        const double gross = cell(r, kGross);
        const double costAmount = currency(cell(r, kAtCost) * quantity);
        double taxable = Round2(gross), vat = 0, discount = 0, amount = 0;
        if (vatOut) {
            // A gross of 112.00 for 2 pieces splits into 100.00 taxable and 12.00 VAT, with a
            // working price of 50. An exempt line keeps its gross as taxable amount and its unit
            // price.
            if (text(r, kVATExemptFlag) != "1") {
                taxable = Round2(gross / divisor);
                vat = Round2(gross - taxable);
                setText(r, kWorkingPrice, numbers::plain(currency(gross / quantity / divisor)));
            } else {
                setText(r, kWorkingPrice, text(r, kUnitPrice));
            }
            // Senior and PWD buyers pay the taxable amount less their share, so the VAT falls
            // away; items without the senior flag get no share but still lose the VAT. Other
            // buyers have the discount worked out on the taxable amount but taken from the gross:
            // 10 percent on 112.00 gives 10.00 and leaves 102.00.
            if (IsSeniorPWDDiscount) {
                discount = text(r, kSeniorFlag) == "1" ? Round2(taxable * kSeniorPWDShare) : 0;
                amount = Round2(taxable - discount);
            } else {
                discount = noDiscount ? 0 : Round2(ComputeDiscount(taxable, costAmount));
                amount = Round2(gross - discount);
            }
        } else {
            setText(r, kWorkingPrice, text(r, kUnitPrice));
            discount = noDiscount ? 0 : Round2(ComputeDiscount(gross, costAmount));
            amount = Round2(gross - discount);
        }
        setText(r, kVAT, FormatNumber2(vat));
        setText(r, kTaxable, FormatNumber2(taxable));
        setText(r, kAmount, FormatNumber2(amount));
        setText(r, kDiscount, FormatNumber2(discount));
    }
    form.vatColumnsShown = vatOut;
    refreshTotals();
}

// Empty text means a rate of 0, while unreadable text gives no value, and discountRateRefused
// depends on that difference. "12.5%" reads as 12.5.
std::optional<double> CashEntry::typedRate(const QString& text)
{
    QString rate = text.trimmed();
    if (rate.isEmpty())
        return 0.0;
    // One "%" may close the percent; anywhere else it makes the text no number ("5%5" is not 55).
    if (rate.endsWith('%'))
        rate.chop(1);
    const numbers::TypedNumber n = numbers::readTyped(rate, numbers::percentField());
    return n.ok() ? std::optional<double>(n.value) : std::nullopt;
}

bool CashEntry::discountRateRefused() const
{
    // At cost the rate box holds the words "At Cost", which are no number, so this test has to
    // come before the text is read.
    if (IsChargeAtCost)
        return false;
    QString text;
    // Just the box that is in force is checked; a bad text left in the other one does not block
    // the calculation.
    if (mdlMain::isPharmaOptDiscountType) {
        if (form.option != DiscountOption::Others)
            return false;
        text = form.rateText;
    } else if (form.typeA && !form.classText.isEmpty()) {
        text = form.percentText;
    } else {
        return false;
    }
    if (typedRate(text))
        return false;
    mdlMain::InfoBox("Invalid discount rate.");
    return true;
}

double CashEntry::ComputeDiscount(double amount, double costAmount) const
{
    double rate = typedRate(form.classText.isEmpty() ? form.rateText : form.percentText).value_or(0);
    // At cost the discount is whatever lies above the cost: an amount of 150 against a cost of 120
    // gives 30, and an amount at or below the cost gives 0. No percent is involved.
    if (IsChargeAtCost)
        return amount > costAmount ? currency(amount) - costAmount : 0;
    // With no class chosen the rate was read from rateText, so a 0 there ends the calculation
    // before percentText is looked at.
    if (rate == 0)
        return 0;
    if (!mdlMain::isPharmaOptDiscountType)
        rate = typedRate(form.percentText).value_or(0);
    return rate / 100 * amount;
}

void CashEntry::RemoveDiscounts()
{
    for (int r = 1; r < m_cells.Rows(); ++r) {
        // Lines without a discount are passed over here. optNone_Click therefore calls
        // ComputeAllDiscounts afterwards, which brings those lines back to their gross as well.
        if (!(cell(r, kDiscount) > 0))
            continue;
        setText(r, kAmount, FormatNumber2(cell(r, kGross)));
        setText(r, kTaxable, text(r, kAmount));
        setText(r, kVAT, QString());
        setText(r, kWorkingPrice, text(r, kUnitPrice));
        setText(r, kDiscount, QString());
        setText(r, kDiscountMark, QString());
    }
    refreshTotals();
}

// Returns false when Others is chosen but no type is, and puts the clerk in that list.
bool CashEntry::checkDiscountType()
{
    if (form.option == DiscountOption::Others && form.othersText.trimmed().isEmpty()) {
        msgBox("Please select discount type!", BoxIcon::Information, BoxButtons::Ok, "Discount Type");
        if (focus)
            focus(Focus::Others);
        return false;
    }
    return true;
}

void CashEntry::chkTypeA_Click(bool ticked)
{
    if (m_kept.refuseChange())
        return;
    form.typeA = ticked;
    form.typeAPanelEnabled = ticked;
    if (!ticked)
        RemoveDiscounts();
    if (mdlMain::ClientName == "KEB") {
        // The lookup writes its own percent, or leaves the box empty, so the fixed 20.00 has to be
        // set after it.
        cboClass_Click(kSeniorEntry);
        form.percentText = "20.00";
    } else {
        form.percentText = "10.00";
    }
    if (ticked && ValidateQuantity())
        ComputeAllDiscounts();
}

void CashEntry::cboClass_Click(const QString& entry)
{
    if (m_kept.refuseChange())
        return;
    form.classText = entry;
    // Emptied before the lookup, so a class without a rate row does not keep the percent of the
    // class before; typedRate reads the empty box as 0.
    form.percentText.clear();
    const db::Recordset rs =
        mdlMain::conn().query("SELECT COALESCE(Rate, 0) AS Rate FROM Build_File.tbCoDiscountRates WHERE DiscountCode = ? "
                              "AND RevenueID IN ('PH','CS')",
                              {discountCode(entry)});
    if (!rs.isEmpty())
        form.percentText = numbers::plain(rs.number("Rate"));
}

void CashEntry::cmdApplyA_Click()
{
    if (m_kept.refuseChange())
        return;
    // Without a discount type no line takes the rate: say so rather than apply nothing in silence.
    if (form.classText.trimmed().isEmpty()) {
        msgBox("Please select discount type!", BoxIcon::Information, BoxButtons::Ok, "Discount Type");
        if (focus)
            focus(Focus::Class);
        return;
    }
    if (ValidateQuantity())
        ComputeAllDiscounts();
}

void CashEntry::chooseOption(DiscountOption option)
{
    if (m_kept.refuseChange())
        return;
    // Stored before the handler runs, because ComputeAllDiscounts and UpdateSCPPWDIDVisibility
    // read the option from the form.
    form.option = option;
    switch (option) {
    case DiscountOption::None: optNone_Click(); break;
    case DiscountOption::SeniorCitizen: optSeniorCitizen_Click(); break;
    case DiscountOption::Others: optManual_Click(); break;
    }
}

// Callers set the option to None before they call this. setDialysis below calls back here when
// another option is still set, so that order keeps the two from calling each other again.
void CashEntry::optNone_Click()
{
    if (m_kept.refuseChange() || !ValidateQuantity())
        return;
    if (mdlMain::ClientName == "FASK")
        setDialysis(false);
    form.othersEnabled = false;
    form.rateShown = false;
    form.scNumberLocked = true;
    form.scNumber.clear();
    RemoveDiscounts();
    if (mdlMain::ClientName == "ZUL")
        form.zulNumbersShown = false;
    ComputeAllDiscounts();
    UpdateSCPPWDIDVisibility();
}

void CashEntry::optSeniorCitizen_Click()
{
    if (m_kept.refuseChange() || !ValidateQuantity())
        return;
    UpdateSCPPWDIDVisibility();
    form.othersEnabled = false;
    form.rateShown = false;
    form.scNumberLocked = false;
    ComputeAllDiscounts();
    UpdateSCPPWDIDVisibility();
}

void CashEntry::optManual_Click()
{
    if (m_kept.refuseChange())
        return;
    // Nothing is calculated yet, since the type and its rate are still to be chosen;
    // cmdComputeDisc_Click applies them.
    form.rateShown = true;
    form.othersEnabled = true;
    UpdateSCPPWDIDVisibility();
}

void CashEntry::cboOthers_Click(const QString& entry)
{
    if (m_kept.refuseChange())
        return;
    form.othersText = entry;
    // A blank reads as a rate of 0, so an entry without a rate row gives no discount.
    form.rateText = " ";
    // Only this entry's rate row says whether it charges at cost.
    IsChargeAtCost = false;
    const db::Recordset rs = mdlMain::conn().query(
        "SELECT COALESCE(Rate, 0) AS Rate, COALESCE(ChargeAtCost, 0) AS ChargeAtCost FROM Build_File.tbCoDiscountRates "
        "WHERE DiscountCode = ? AND RevenueID IN ('PH','CS')",
        {discountCode(entry)});
    if (rs.isEmpty())
        return;
    form.rateText = numbers::plain(rs.number("Rate"));
    IsChargeAtCost = rs.boolean("ChargeAtCost");
    if (IsChargeAtCost)
        form.rateText = "At Cost";
}

void CashEntry::cmdComputeDisc_Click()
{
    if (!m_kept.refuseChange() && ValidateQuantity())
        ComputeAllDiscounts();
}

void CashEntry::UpdateSCPPWDIDVisibility()
{
    // With the switch off, the id field keeps whatever visibility it had.
    if (PharmaSwitches().Switch200())
        form.scpwdIdShown = form.option == DiscountOption::SeniorCitizen;
}

// ---- Rounding and totals -------------------------------------------------------------------

double CashEntry::Round2(double value) const { return roundEven(value, fiveDecimals() ? 5 : 2); }

// Rounds before formatting, so the text in the cell equals the rounded figure that later sums
// read: 0.125 becomes "0.12", or "0.12500" with five decimals.
QString CashEntry::FormatNumber2(double value) const
{
    return numbers::format(Round2(value), fiveDecimals() ? "0.00000" : "0.00");
}

double CashEntry::GetTotalCharges() const
{
    double total = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        total += cell(r, kAmount);
    // The sum is rounded once to two places, even when the lines carry five: 10.00400 and 5.00400
    // make 15.01, although each line alone would round down.
    return roundEven(total, 2);
}

double CashEntry::GetTotalDiscount() const
{
    // With the None option the answer is 0 whatever the discount column still holds.
    if (mdlMain::isPharmaOptDiscountType && form.option == DiscountOption::None)
        return 0;
    double total = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        total += cell(r, kDiscount);
    return roundEven(total, 2);
}

void CashEntry::refreshTotals()
{
    form.total = numbers::money(GetTotalCharges());
    form.discount = numbers::money(GetTotalDiscount());
}

// Raises the price for VONT in-patients at two stations, so 100 becomes 135. Any other buyer, or a
// missing patient component, leaves the price unchanged.
double CashEntry::GetFinalSellingPrice(double price) const
{
    if (mdlMain::ClientName != "VONT" || !form.inPatient || !mdlMain::PatientComponent)
        return price;
    const QString station = mdlMain::PatientComponent->StationID;
    return station == "3D" || station == "3E" ? price * 1.35 : price;
}

// ---- Buyer plans and mark-ups --------------------------------------------------------------

QString CashEntry::GetHospitalPlan(const QString& id)
{
    // No row, a null and a false flag all give the same empty plan; callers compare the result
    // with "KORVATA".
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "sp_Bui_GetKorvataPatient", {id});
    return !rs.isEmpty() && !rs.isNull("Korvata") && rs.boolean("Korvata") ? QStringLiteral("KORVATA") : QString();
}

void CashEntry::GetMarkUp(const QString& item)
{
    // Zeroed first, because these members outlive the call: an item without a mark-up row would
    // otherwise take over the figures of the item before it.
    MarkUpCash = MarkUpEmployee = MarkUpSeniorIn = MarkUpSeniorOut = MarkUpVATRate = 0;
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_GetMarkUp", {item});
    if (rs.isEmpty())
        return;
    MarkUpCash = rs.number("CASH");
    MarkUpEmployee = rs.number("Employee");
    MarkUpSeniorIn = rs.number("SeniorCitizenIn");
    MarkUpSeniorOut = rs.number("SeniorCitizenOut");
    MarkUpVATRate = rs.number("VAT");
}

void CashEntry::ComputeDialysisPatient()
{
    if (!ValidateQuantity())
        return;
    // Dialysis buyers pay the in-patient price, as do VONT in-patients. Both prices come from the
    // row itself, where setRow2 stored them, so no item has to be searched again.
    const bool inPrice = form.dialysis || (mdlMain::ClientName == "VONT" && form.inPatient);
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (text(r, kCode).isEmpty())
            continue;
        const QString price = numbers::plain(cell(r, inPrice ? kInPrice : kOutPrice));
        setText(r, kWorkingPrice, price);
        setText(r, kUnitPrice, price);
        // Uses the working price written just above. The gross follows the new amount, since the
        // discounts are then worked out from the gross.
        setText(r, kAmount, FormatNumber2(cell(r, kQuantity) * cell(r, kWorkingPrice)));
        setText(r, kGross, FormatNumber2(cell(r, kAmount)));
    }
    if (form.typeA)
        ComputeAllDiscounts();
    else
        RemoveDiscounts();
    refreshTotals();
}

// ---- Rows ----------------------------------------------------------------------------------

bool CashEntry::BlankRow(int row) const
{
    // Column 0 is not looked at, and a cell that holds nothing but spaces counts as empty.
    for (int c = 1; c < m_cells.Cols(); ++c)
        if (!text(row, c).trimmed().isEmpty())
            return false;
    return true;
}

int CashEntry::BlankRows() const
{
    int blank = 0;
    for (int r = 1; r < m_cells.Rows(); ++r)
        blank += BlankRow(r) ? 1 : 0;
    return blank;
}

// A line can be saved when it has a code and a quantity above 0.
bool CashEntry::CanSaveRow(int row) const
{
    return !BlankRow(row) && cell(row, kQuantity) > 0 && !text(row, kCode).trimmed().isEmpty();
}

// One such line is enough. NoSaveRows names the filled lines that do not qualify, for example "2,
// 4", so the two are meant to be read together.
bool CashEntry::CanSave() const
{
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (CanSaveRow(r))
            return true;
    return false;
}

QString CashEntry::NoSaveRows() const
{
    QStringList rows;
    for (int r = 1; r < m_cells.Rows(); ++r)
        if (!BlankRow(r) && !CanSaveRow(r))
            rows << QString::number(r);
    return rows.join(", ");
}

// Stops at the first line with a code but no quantity and names its item to the clerk. A grid
// without codes passes, which is why the option handlers can run on an empty one.
bool CashEntry::ValidateQuantity()
{
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (text(r, kCode).isEmpty())
            continue;
        if (cell(r, kQuantity) == 0) {
            mdlMain::InfoBox("Enter quantity for " + text(r, kDescription) + ".");
            return false;
        }
    }
    return true;
}

// The answer is the reverse of ValidateQuantity: true means that some line lacks a quantity or an
// amount. It shows no message, so telling the clerk is left to the caller.
bool CashEntry::ValidateZeroQuantity() const
{
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (text(r, kCode).isEmpty())
            continue;
        if (cell(r, kQuantity) == 0 || text(r, kAmount).trimmed().isEmpty() || cell(r, kAmount) == 0)
            return true;
    }
    return false;
}

void CashEntry::ClearRow(int row)
{
    // Starts at column 2, so the first two columns keep their text; setRow2 writes the code and
    // the other fields right after.
    for (int c = 2; c < m_cells.Cols(); ++c)
        setText(row, c, QString());
}

// Does not ask m_kept itself; its callers have done so before. The totals are not touched either,
// so each caller clears or recalculates them.
void CashEntry::clearGrid()
{
    for (int r = 1; r < m_cells.Rows(); ++r) {
        for (int c = 1; c < m_cells.Cols(); ++c)
            setText(r, c, QString());
        m_cells.setCellBackColorAt(r, kCode, regularColour());
    }
    if (gridReset)
        gridReset();
}

// Rows() counts the heading row, so one is taken off; fewer blank rows than that means at least
// one line has content.
bool CashEntry::hasLines() const { return BlankRows() < m_cells.Rows() - 1; }

void CashEntry::ClearAll(bool clearTotals)
{
    using namespace mdlMain;
    if (m_kept.refuseChange())
        return;
    clearGrid();
    if (clearTotals) {
        form.total.clear();
        form.discount.clear();
    }
    if (m_cells.Rows() > 1)
        m_cells.setCurrentCell(1, kCode);
    form.idNumber = kAssess;
    form.hospNum = kCash;
    form.patName = kCash;
    // Each call returns at once when its box is already off; otherwise it resets the buyer and
    // grid again on the way. ClearInfo below then finds both boxes off and sets the walk-in buyer.
    setInPatient(false);
    setOutPatient(false);
    form.scNumber.clear();
    form.markUp.clear();
    form.markUpShown = false;
    if (ClientName == "ZUL") {
        form.scNumber.clear();
        form.gsisNumber.clear();
        form.zulNumbersShown = false;
    }
    ClearInfo();
    if (!isPharmaOptDiscountType)
        form.scNumberLocked = false;
    if (!form.others.isEmpty())
        cboOthers_Click(form.others.first());
    // Comes after cboOthers_Click, which writes its own rate text and at-cost flag for the first
    // entry.
    form.rateText = "0";
    IsChargeAtCost = false;
    if (form.option != DiscountOption::None) {
        form.option = DiscountOption::None;
        optNone_Click();
    }
    resetClassPanel();
    // The buyer boxes and the None option recompute the totals on the way: a cleared window
    // shows none.
    if (clearTotals) {
        form.total.clear();
        form.discount.clear();
    }
    if (cleared && !IsLoading)
        cleared();
}

void CashEntry::ClearInfo()
{
    form.printSaveEnabled = true;
    form.idNumber.clear();
    form.hospNum.clear();
    // The room and its mark-up belong to the patient found; a new buyer starts without them.
    form.room.clear();
    form.markUp.clear();
    form.markUpShown = false;
    m_found = {};
    // An in-patient or out-patient has to be looked up, so the name is emptied and locked and the
    // focus goes to the id box. A walk-in gets the fixed ASSESS and CASH values, and the name can
    // be typed.
    if (form.inPatient || form.outPatient) {
        form.patName.clear();
        form.masterInfoEnabled = true;
        form.patNameEnabled = false;
        if (focus && !IsLoading)
            focus(Focus::IdBox);
        return;
    }
    form.caption = "WALK-IN";
    form.idNumber = kAssess;
    form.hospNum = kCash;
    form.patName = kCash;
    form.doctorId.clear();
    form.doctor.clear();
    form.masterInfoEnabled = false;
    form.patNameEnabled = true;
    if (mdlMain::IsKorvata) {
        // setKorvata(false) returns at once when the box is already off, so the plan of a patient
        // found before is hidden here separately.
        form.planShown = false;
        setKorvata(false);
        form.korvataShown = true;
        if (focus && !IsLoading)
            focus(Focus::NameBox);
    }
}

} // namespace cash
