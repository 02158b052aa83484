#include "posting/InPatientEntry.h"
#include "posting/QuantityText.h"
#include "components/Doctor.h"
#include "components/Patient.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "components/patientlist.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "posting/frmOverQty.h"
#include "posting/frmOverStock.h"
#include "printing/ChargeSlipOutput.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include "shared/ItemFacts.h"
#include "shared/Numbers.h"
#include "shared/PatientGates.h"
#include "shared/PostingSave.h"
#include "shared/PriceRules.h"
#include "shared/clsCashInfo.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QDateTime>

namespace posting {
namespace {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

constexpr int kCode = 1;
constexpr int kDescription = 2;
constexpr int kDosage = 3;
constexpr int kQuantity = 4;
constexpr int kStock = 5;
constexpr int kAmount = 6;
constexpr int kRemarks = 7;
constexpr int kUnitPrice = 8;

const QString kMessage = QStringLiteral("MESSAGE");
const QString kNotBilled = QStringLiteral("01/01/1900");

double cellValue(const platform::FlexGrid& cells, int row, int col)
{
    return numbers::numberAtStart(cells.TextMatrix(row, col));
}
} // namespace

InPatientEntry::InPatientEntry(platform::FlexGrid& cells)
    : m_cells(cells)
{
}

void InPatientEntry::start() { HasUnrestrictedColumn = mdlMain::ColumnExists("tbInvMaster", "Unrestricted"); }

InPatientEntry::Find InPatientEntry::find(const QString& boxText)
{
    using namespace mdlMain;
    QString box = boxText;
    if (!IsNumericText(box))
        box = AdmissionListComponent->ShowList(box);
    header.admission = box;
    const QString id = box.trimmed();
    if (id.isEmpty())
        return Find::Nothing;
    PrintInProgress = false;
    // Lines priced for one patient are never posted to another.
    if (hasLines && hasLines()) {
        if (msgBox("The lines entered will be cleared for the new patient. Continue?", BoxIcon::Question,
                   BoxButtons::YesNo) != platform::BoxAnswer::Yes) {
            header.admission = m_patient ? " " + m_patient->admission : QString();
            return Find::Kept;
        }
        if (clearLines)
            clearLines();
    }

    m_patient.reset();
    header.markUp.clear();
    header.roomClass.clear();
    header.roomClassShown = false;
    header.vip = false;
    header.korvata = false;

    Tobrin::Patient& record = *PatientComponent;
    if (!record.LoadInfo(id)) {
        InfoBox("Patient number not found!");
        if (focusPatientBox)
            focusPatientBox();
        return Find::NotFound;
    }

    AcceptedPatient accepted;
    if (IsBillingDateToday(record.AdmissionNumber)) {
        msgBox("Patient's bill has been closed today.  Please verify with Billing section.", BoxIcon::Information,
               BoxButtons::Ok, kMessage);
        return Find::Refused;
    }
    if (!HasLateChargesIPD(id)) {
        msgBox("The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!",
               BoxIcon::Information, BoxButtons::Ok, kMessage);
        return Find::Refused;
    }
    if (!record.Billed.isEmpty() && record.Billed != kNotBilled) {
        const std::optional<QString> approver = frmDeletePassword::askApproval(false);
        if (!approver) {
            msgBox("Patient bill is closed.  You are not allowed to enter charges.", BoxIcon::Information, BoxButtons::Ok,
                   kMessage);
            clearHeader();
            return Find::Refused;
        }
        accepted.overrideApprover = *approver;
    }
    if (!OkeyCharge(id)) {
        const QString who = record.PatientName + " ( with Admission # " + record.AdmissionNumber + " ) ";
        if (!HasUnrestrictedColumn) {
            msgBox(who + "is for cash basis only. Please verify with the billing section.", BoxIcon::Critical,
                   BoxButtons::Ok, "WARNING");
            return Find::Refused;
        }
        msgBox(who + "is for cash basis only. Only non-restricted items are available for charging.", BoxIcon::Information);
        accepted.cashBasisOnly = true;
    }

    const db::Recordset vip = conn().query("SELECT PatientsMed, VIP FROM PATIENT_DATA.tbPatient2 WHERE IDNum = ?",
                                           {record.AdmissionNumber.trimmed()});
    header.vip = !vip.isEmpty() && vip.boolean("VIP");

    header.admission = " " + record.AdmissionNumber;
    header.hospitalNumber = " " + record.HospitalNumber;
    header.station = " " + record.StationID + " - " + record.Station;
    header.name = " " + record.PatientName;
    header.doctorCode = record.DoctorID;
    header.doctorName = " " + record.Doctor;
    header.room = " " + record.RoomNumber + " - " + record.Room;
    if (ClientName == "JEM_old")
        header.chargeSlip = " " + GetNextChargeSlipNo();
    else if (GetPharmaSwitch("22"))
        header.chargeSlip = DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(id);
    else
        header.chargeSlip = DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
    header.execPackage = GetExecutivePackage(record.AdmissionNumber);

    if (isSocializePricing) {
        const db::Recordset rs = db::openProcedure(conn(), "Pharma_GetRoomClassAndMarkUp", {record.AdmissionNumber});
        if (!rs.isEmpty()) {
            header.markUp = rs.isNull("MarkUp") ? QString() : numbers::plain(rs.number("MarkUp"));
            header.roomClass = rs.text("RoomClass");
            header.roomClassShown = true;
        }
    }
    if (IsKorvata)
        header.korvata = IsKorvataPatient(id);

    accepted.admission = record.AdmissionNumber;
    accepted.hospitalNumber = record.HospitalNumber;
    accepted.stationId = record.StationID;
    accepted.roomNumber = record.RoomNumber;
    accepted.markUp = numbers::numberAtStart(header.markUp);
    m_patient = accepted;
    EntrySaved = false;
    SlipPrinted = false;
    return Find::Accepted;
}

InPatientEntry::DoctorChoice InPatientEntry::chooseDoctor(const QString& boxText)
{
    const mdlMain::DoctorChoice doctor = mdlMain::ChooseDoctor(boxText);
    if (doctor.outcome != mdlMain::DoctorChoice::Chosen)
        return doctor.outcome == mdlMain::DoctorChoice::NotFound ? DoctorChoice::NotFound : DoctorChoice::Cancelled;
    header.doctorCode = doctor.code;
    header.doctorName = " " + doctor.name;
    return DoctorChoice::Chosen;
}

bool InPatientEntry::searchItem(const QString& code)
{
    using components::omitted;
    Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    if (mdlMain::GetInvSwitch("89"))
        return drug.SearchDrug(code, mdlMain::RuzoderoduLocationID, omitted, m_patient ? m_patient->admission : QString());
    return drug.SearchDrug(code, mdlMain::RuzoderoduLocationID);
}

bool InPatientEntry::ProceedCharge()
{
    const Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    if (CashBasisOnly() && HasUnrestrictedColumn && !drug.Unrestricted) {
        msgBox("Charging " + drug.DrugName + " (" + drug.DrugCode + ") is not allowed for cash-basis patients.",
               BoxIcon::Exclamation);
        return false;
    }
    return true;
}

// The checks every item put on a row passes: on no other row, found, chargeable, active.
bool InPatientEntry::checkItem(const QString& code, bool substitute)
{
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
    if (!ProceedCharge())
        return false;
    const QVariant status = mdlMain::DrugComponent->Drug.Status;
    if (status.isNull() || status.toBool()) {
        msgBox("Item was set to inactive.", BoxIcon::Information, BoxButtons::Ok, kMessage);
        return false;
    }
    return true;
}

bool InPatientEntry::commitCode(int row, QString& text)
{
    if (!m_patient) {
        mdlMain::InfoBox("Please enter patient's ID number.");
        if (focusPatientBox)
            focusPatientBox();
        return false;
    }
    text = mdlMain::BarcodeToItemID(text.trimmed());
    if (!mdlMain::IsNumericText(QString(text).remove('P'))) {
        QString location = mdlMain::RuzoderoduLocationID;
        text = mdlMain::ItemListComponent->ShowList(text, location).trimmed();
    }
    if (!checkItem(text, false))
        return false;
    return DisplayItem(row, text) && !text.isEmpty();
}

QString InPatientEntry::unitPrice(const QString& code, bool replacement)
{
    using namespace mdlMain;
    const Selvak::DrugItem& drug = DrugComponent->Drug;
    const QString id = m_patient ? m_patient->admission : QString();
    const double markUp = m_patient ? m_patient->markUp : 0;
    QString price;
    bool final = false;
    if (markUp != 0 && isSocializePricing) {
        const double base = ClientName == "KEB" ? drug.Invent.AverageCost : drug.Invent.SellingPriceIn;
        price = numbers::format(base * markUp / 100 + base, "#####0.00");
        final = true;
    } else if (IsKorvata) {
        if (IsKorvataPatient(id)) {
            price = numbers::plain(GetKorvataPriceOld(drug.DrugCode, RuzoderoduLocationID));
        } else if (GetInvSwitch("89")) {
            price = numbers::plain(drug.Invent.SellingPriceIn);
        } else {
            bool sellingPrice = true, inPatientPrice = true;
            const QString room = m_patient ? m_patient->roomNumber.trimmed() : QString();
            price = numbers::format(GetItemPrice(code, RuzoderoduLocationID, "OP", room, sellingPrice, inPatientPrice),
                                    "#########0.00");
        }
        final = true;
    } else if (GetInvSwitch("89")) {
        price = numbers::plain(drug.Invent.SellingPriceIn);
    } else {
        bool sellingPrice = IsCompanyCodeShort(id), inPatientPrice = true;
        price = numbers::format(GetItemPrice(code, RuzoderoduLocationID, m_patient ? m_patient->roomNumber : QString(),
                                             QString(), sellingPrice, inPatientPrice),
                                "#########0.00");
    }
    // A substitute takes the fixed charge and the plan prices whatever rule priced it.
    if (final && !replacement)
        return price;
    const QString item = code.trimmed();
    const double fixedCharge = GetFixedCharge(item);
    if (fixedCharge > 0)
        price = numbers::plain(fixedCharge);
    if (HMOMarkupPriceSwitch && GetHMOClass(id) == "HMO")
        price = numbers::format(GetHMOPrice(id, item, "21"), "#########0.00");
    if (VAPriceSwitch && IsVAAccount(id))
        price = numbers::format(GetVAPrice(id, item, "21"), "#########0.00");
    return price;
}

QString InPatientEntry::lineAmount(double quantity, double unitPrice) const
{
    return mdlMain::LineAmount(quantity, unitPrice, m_patient ? m_patient->stationId : QString());
}

void InPatientEntry::placeAmount(int row)
{
    const double quantity = cellValue(m_cells, row, kQuantity);
    if (quantity <= 0)
        return;
    m_cells.setTextMatrix(row, kAmount, lineAmount(quantity, cellValue(m_cells, row, kUnitPrice)));
    if (totalChanged)
        totalChanged();
}

bool InPatientEntry::DisplayItem(int row, const QString& code)
{
    const Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    m_cells.setTextMatrix(row, kDescription, drug.DrugName + " " + drug.Description);
    if (mdlMain::AllowZeroOnHand && drug.Invent.StockOnHand <= 0) {
        mdlMain::InfoBox(drug.DrugName + " has no stocks left. The system can't process the specified item.");
        m_cells.setTextMatrix(row, kDescription, QString());
        return false;
    }
    m_cells.setTextMatrix(row, kStock, numbers::plain(drug.Invent.StockOnHand));
    m_cells.setTextMatrix(row, kUnitPrice, unitPrice(code, false));
    placeAmount(row);
    return true;
}

void InPatientEntry::DisplayReplacementItem(int row, const QString& code)
{
    const Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    m_cells.setTextMatrix(row, kCode, drug.DrugCode);
    m_cells.setTextMatrix(row, kDescription, drug.DrugName + " " + drug.Description);
    m_cells.setTextMatrix(row, kStock, numbers::plain(drug.Invent.StockOnHand));
    m_cells.setTextMatrix(row, kUnitPrice, unitPrice(code, true));
}

// "Find another item": the substitute passes every check a typed code passes.
bool InPatientEntry::substitute(int row)
{
    QString location = mdlMain::RuzoderoduLocationID;
    const QString code = mdlMain::ItemListComponent->ShowList(QString(), location).trimmed();
    if (code.isEmpty())
        return false;
    if (!checkItem(code, true))
        return false;
    DisplayReplacementItem(row, code);
    return true;
}

bool InPatientEntry::commitQuantity(int row, const QString& text)
{
    if (!posting::quantityTextAccepted(text))
        return false;
    const double quantity = numbers::numberAtStart(text);
    // Only this commit's answer counts: an answer from an earlier line decides nothing here.
    QString overStock;
    if (cellValue(m_cells, row, kStock) < quantity) {
        if (mdlMain::AllowZeroOnHand) {
            msgBox("Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
                   BoxIcon::Information, BoxButtons::Ok, kMessage);
            return false;
        }
        frmOverStock& dialog = defaultInstance<frmOverStock>();
        platform::showModal(dialog);
        overStock = dialog.Choice();
        if (overStock == "X")
            return false;
        if (overStock == "2" && !substitute(row))
            return false;
    }
    const double price = cellValue(m_cells, row, kUnitPrice);
    if (quantity > 100 || quantity * price > 5000) {
        frmOverQty& dialog = defaultInstance<frmOverQty>();
        dialog.setDrugName(m_cells.TextMatrix(row, kDescription));
        dialog.setQuantity(quantity);
        dialog.setUnitPrice(price);
        platform::showModal(dialog);
        if (dialog.Choice() == 2)
            return false;
    }
    m_cells.setTextMatrix(row, kAmount, lineAmount(quantity, price));
    if (totalChanged)
        totalChanged();
    return true;
}

// The texts of the header; the banners stay until the next patient sets them.
void InPatientEntry::clearHeader()
{
    for (QString* field : {&header.admission, &header.hospitalNumber, &header.station, &header.name, &header.doctorCode,
                           &header.doctorName, &header.room, &header.chargeSlip, &header.roomClass, &header.markUp})
        field->clear();
    header.roomClassShown = false;
}

// Neither Save nor Print goes on without the requesting doctor.
bool InPatientEntry::doctorGiven(const QString& doctorBox)
{
    if (mdlMain::RequestingDoctorGiven(doctorBox))
        return true;
    if (focusDoctorBox)
        focusDoctorBox();
    return false;
}

InPatientEntry::Saved InPatientEntry::save(const QString& doctorBox, const QString& targetLocationBox)
{
    using namespace mdlMain;
    if (!doctorGiven(doctorBox))
        return Saved::Refused;
    if (HasZeroEntries(m_cells, kCode, kQuantity, kAmount))
        return Saved::Refused;
    if (!IsGridColumnWhole(m_cells, kQuantity)) {
        msgBox("Some of the quantities entered have decimals in it. Please check quantities.", BoxIcon::Information);
        return Saved::Refused;
    }
    std::optional<QString> approval;
    if (IsHasValidation) {
        approval = frmDeletePassword::askApproval(true);
        if (!approval) {
            msgBox("Invalid Password.", BoxIcon::Information, BoxButtons::Ok, kMessage);
            return Saved::Refused;
        }
    }
    if (EntrySaved)
        return Saved::Skipped;
    if (!m_patient) {
        InfoBox("Please enter patient's ID number.");
        if (focusPatientBox)
            focusPatientBox();
        return Saved::Refused;
    }
    const AcceptedPatient patient = *m_patient;
    // Only an approval given for this save (GASKOLM asks who validated it) or this patient's
    // override is stamped, never one left over from another patient.
    const QString override = patient.overrideApprover;
    const QString verifier = ClientName == "GASKOLM" ? approval.value_or(override) : override;

    postingsave::PostingPlan plan;
    plan.patientId = patient.admission;
    plan.printUser = HostID;
    plan.verifier = verifier;
    for (int r = 1; r < m_cells.Rows(); ++r) {
        if (m_cells.TextMatrix(r, kCode).trimmed().isEmpty())
            continue;
        plan.lines.append({r, m_cells.TextMatrix(r, kCode), m_cells.TextMatrix(r, kDescription),
                           cellValue(m_cells, r, kQuantity), cellValue(m_cells, r, kAmount)});
    }
    plan.findItem = [this](postingsave::PostingLine& line) {
        if (!searchItem(line.itemId))
            return false;
        if (!(line.amount > 0))
            line.amount = DrugComponent->Drug.Invent.SellingPriceIn * line.quantity;
        return true;
    };
    const QString doctor = doctorBox.trimmed();
    const QString target = targetLocationBox.trimmed();
    const int shift = defaultInstance<frmShift>().Shift();
    plan.postLine = [&](const postingsave::PostingLine& line, const QString& slip) {
        using components::omitted;
        const QString now = db::fromDbDateTime(conn().scalar("SELECT GETDATE()")).toString("MM/dd/yyyy HH:mm:ss");
        DrugComponent->Drug.AppendStockCard(
            patient.hospitalNumber, patient.admission, line.itemId, now, slip, line.quantity, 0, line.amount,
            CurrentUserID, m_cells.TextMatrix(line.row, kDosage), doctor, StockLocationID, target, patient.roomNumber,
            shift, "CS", "CS", omitted, omitted, m_cells.TextMatrix(line.row, kRemarks), omitted, omitted, omitted,
            omitted, omitted, omitted, omitted, HostID);
    };

    QString slipNumber;
    const postingsave::Posted posted = postingsave::postAndReport(plan, &slipNumber);
    if (posted != postingsave::Posted::Saved)
        return postingsave::outcomeAs<Saved>(posted);

    m_saved = SavedSlip{patient.admission.trimmed(), header.hospitalNumber.trimmed(), header.name.trimmed(),
                        header.room.trimmed(), slipNumber};
    header.chargeSlip = " " + slipNumber;
    EntrySaved = true;
    // Saved once: the lines cannot be posted again without a new find.
    m_patient.reset();
    if (!PrintInProgress) {
        clearHeader();
        if (clearAll)
            clearAll();
    }
    return Saved::Posted;
}

bool InPatientEntry::print(const QString& doctorBox, const QString& targetLocationBox)
{
    using namespace mdlMain;
    if (!doctorGiven(doctorBox))
        return false;
    if (SlipPrinted)
        return false;
    PrintInProgress = true;
    // Only what was saved is printed: a refused or failed save prints nothing and keeps the entry.
    if (save(doctorBox, targetLocationBox) != Saved::Posted || !m_saved) {
        PrintInProgress = false;
        return false;
    }
    const SavedSlip slip = *m_saved;
    ChargeSlipValues v;
    v.NAME = slip.name;
    v.ADMNUM = slip.admission;
    v.HOSPNUM = slip.hospitalNumber;
    v.ROOM = slip.room;
    v.ENCODER = CurrentUserName.trimmed();
    v.TRANSTYPE = "MP";
    v.INPUTUSERID = HostID;
    v.REFNUM = slip.slipNumber;
    v.HOSPITALNAME = CashInfo().HospitalName();
    v.HOSPITALADDRESS = CashInfo().HospitalAddress();
    bool printed = false;
    try {
        std::shared_ptr<reportengine::Report> report;
        SetChargeSlipReport(report, "ChargeSlip.rpt", v);
        OutputChargeSlip(report);
        printed = true;
    } catch (const platform::AppError& e) {
        // The lines are saved; the slip can be printed again from the posted lists.
        msgBox(e.description(), BoxIcon::Critical);
    }
    clearHeader();
    if (clearAll)
        clearAll();
    PrintInProgress = false;
    SlipPrinted = printed;
    return printed;
}

QColor InPatientEntry::nextVipColour(const QColor& current)
{
    if (current == QColor(255, 192, 192))
        return QColor(255, 0, 0);
    if (current == QColor(255, 0, 0))
        return QColor(192, 0, 0);
    if (current == QColor(192, 0, 0))
        return QColor(128, 0, 0);
    return QColor(255, 192, 192);
}

} // namespace posting
