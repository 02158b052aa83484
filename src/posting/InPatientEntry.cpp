/*
 * Finds an in-patient admission, decides whether it may be charged and prices its lines, while the
 * base class runs the item, quantity, save and print steps. A find goes from the box text to the
 * loaded patient record, through the gates and into the header, and stores the accepted patient in
 * m_patient last. Pricing, line amounts, the verifier and the posting plan read that stored copy,
 * not the shared patient record. Pricing also reads the shared drug component, so the item must
 * have been searched beforehand. start() has to run before the first find, because the cash-basis
 * rule depends on its column flag.
 */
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


} // namespace

// The base just binds the reference here: header is a member and is constructed after the base, so
// the base constructor must not read or write it.
InPatientEntry::InPatientEntry(platform::FlexGrid& cells)
    : ManualPostingEntry(cells, header)
{
}

// Until this has run the flag is false, and findAdmission then refuses a cash-basis patient
// outright instead of limiting the items.
void InPatientEntry::start() { HasUnrestrictedColumn = mdlMain::ColumnExists("tbInvMaster", "Unrestricted"); }

InPatientEntry::Find InPatientEntry::find(const QString& boxText)
{
    // findAdmission may return from many places; findEnded does the common clean-up for a refused
    // or unknown admission and keeps the box text so the user sees what was asked for.
    return findEnded(findAdmission(boxText), header.admission);
}

InPatientEntry::Find InPatientEntry::findAdmission(const QString& boxText)
{
    using namespace mdlMain;
    QString id;
    // The current admission goes along so that the box can be put back to it when the user keeps
    // the lines already entered.
    if (const std::optional<Find> stop = readAdmissionBox(boxText, header.admission, m_patient ? m_patient->admission : QString(), id))
        return *stop;

    // From here on the earlier patient is gone, so a return on any of the refusals below leaves no
    // patient and the commits and the save turn the user away.
    m_patient.reset();
    header.markUp.clear();
    header.roomClass.clear();
    header.roomClassShown = false;
    header.clearBanners();
    // The patient before leaves the screen before any box tells why this one is refused.
    clearHeaderBut(header.admission);

    // This is a reference to the shared component, so it shows the new admission once
    // loadAdmission has filled it.
    Tobrin::Patient& record = *PatientComponent;
    if (const std::optional<Find> stop = loadAdmission(id))
        return *stop;

    // The new patient is built up in a local and reaches m_patient after the last gate, so a
    // refusal halfway never leaves a half-filled patient to charge.
    AcceptedPatient accepted;
    if (const std::optional<Find> stop = admissionGates(id, record.AdmissionNumber, record.Billed, accepted.overrideApprover))
        return *stop;
    if (!OkeyCharge(id)) {
        const QString who = record.PatientName + " ( with Admission # " + record.AdmissionNumber + " ) ";
        // Without the column no item can be told to be unrestricted, so the whole patient is
        // refused; with it the patient is accepted and ProceedCharge judges item by item.
        if (!HasUnrestrictedColumn) {
            msgBox(who + "is for cash basis only. Please verify with the billing section.", BoxIcon::Critical,
                   BoxButtons::Ok, "WARNING");
            return Find::Refused;
        }
        msgBox(who + "is for cash basis only. Only non-restricted items are available for charging.", BoxIcon::Information);
        accepted.cashBasisOnly = true;
    }

    header.showAdmission(record);
    // This number is a forecast for display; posted() overwrites it with the number the save
    // really used.
    header.chargeSlip = forecastSlip(id);

    if (isSocializePricing) {
        const db::Recordset rs = db::openProcedure(conn(), "Pharma_GetRoomClassAndMarkUp", {record.AdmissionNumber});
        if (!rs.isEmpty()) {
            // A null mark-up stays an empty text, so it does not show as a figure.
            header.markUp = rs.isNull("MarkUp") ? QString() : numbers::plain(rs.number("MarkUp"));
            header.roomClass = rs.text("RoomClass");
            header.roomClassShown = true;
        }
    }
    if (IsKorvata)
        header.korvata = IsKorvataPatient(id);

    accepted.takeAdmission(record);
    // The pricing figure is read back from the header text, so the header must be filled before
    // this line.
    accepted.markUp = numbers::numberAtStart(header.markUp);
    m_patient = accepted;
    // Both flags are lowered for the new patient; while they are up, save() skips and print()
    // returns at once.
    EntrySaved = false;
    SlipPrinted = false;
    return Find::Accepted;
}

// Reads the item last searched into the shared drug component, so checkItem calls it after
// searchItem. Patients who are not on cash basis pass whatever the item.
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

// The first rule that fits sets the price: room-class mark-up, then the IsKorvata rules, then
// switch 89, then the general item price. The first two mark it final, which keeps the plan prices
// from replacing it unless the item is a substitute.
QString InPatientEntry::unitPrice(const QString& code, bool replacement)
{
    using namespace mdlMain;
    const Selvak::DrugItem& drug = DrugComponent->Drug;
    const QString id = m_patient ? m_patient->admission : QString();
    const double markUp = m_patient ? m_patient->markUp : 0;
    QString price;
    bool final = false;
    // The mark-up is a percentage added to the base: a base of 50 with a mark-up of 20 gives 50 *
    // 20 / 100 + 50 = 60. A mark-up of zero falls through to the other rules.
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
        // Here the room number takes the place that holds OP in the branch above, and the
        // selling-price flag depends on the patient's company code.
        bool sellingPrice = IsCompanyCodeShort(id), inPatientPrice = true;
        price = numbers::format(GetItemPrice(code, RuzoderoduLocationID, m_patient ? m_patient->roomNumber : QString(),
                                             QString(), sellingPrice, inPatientPrice),
                                "#########0.00");
    }
    // A substitute takes the fixed charge and the plan prices whatever rule priced it.
    if (final && !replacement)
        return price;
    // The price is passed by reference and stays as it is when no fixed charge or plan applies.
    applyPlanPrices(price, code.trimmed(), id, true);
    return price;
}

// The station comes from the accepted patient, so the same quantity and price can give another
// amount for another patient; without a patient the station is empty.
QString InPatientEntry::lineAmount(double quantity, double unitPrice) const
{
    return mdlMain::LineAmount(quantity, unitPrice, m_patient ? m_patient->stationId : QString());
}

// The texts of the header; the banners stay until the next patient sets them.
void InPatientEntry::clearHeader()
{
    header.clearAdmission();
    header.roomClass.clear();
    header.markUp.clear();
    header.roomClassShown = false;
}

// For GASKOLM an approval wins over the override, which is the fallback when no approval was
// given. For other clients a password approval lets the save go on but is not stamped.
QString InPatientEntry::verifierFor(const std::optional<QString>& approval) const
{
    // Only an approval given for this save (GASKOLM asks who validated it) or this patient's
    // override is stamped, never one left over from another patient.
    const QString override = m_patient ? m_patient->overrideApprover : QString();
    return mdlMain::ClientName == "GASKOLM" ? approval.value_or(override) : override;
}

// Needs an accepted patient, since m_patient is dereferenced unchecked; save() tests hasPatient()
// before it calls this.
void InPatientEntry::completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target)
{
    using namespace mdlMain;
    const AcceptedPatient patient = *m_patient;
    plan.patientId = patient.admission;
    const LinePosting posting{patient.hospitalNumber, patient.admission, doctor, target, defaultInstance<frmShift>().Shift()};
    // The patient, doctor, target and shift are captured by value, so the lines of one slip are
    // posted with the same values whatever happens to m_patient. The entry itself is captured by
    // pointer and must outlive the plan's calls.
    plan.postLine = [this, posting, room = patient.roomNumber](const postingsave::PostingLine& line, const QString& slip) {
        postAdmissionLine(line, slip, posting, room);
    };
}

// Trimming takes off the leading blank the header texts carry. It must run before clearHeader(),
// which empties those texts.
InPatientEntry::SavedSlip InPatientEntry::savedSlip(const QString& patientId, const QString& slipNumber) const
{
    return SavedSlip{patientId, header.hospitalNumber.trimmed(), header.name.trimmed(), header.room.trimmed(), QString(),
                     slipNumber};
}

void PostingHeader::showAdmission(const Tobrin::Patient& record)
{
    using namespace mdlMain;
    const db::Recordset rs = conn().query("SELECT PatientsMed, VIP FROM PATIENT_DATA.tbPatient2 WHERE IDNum = ?",
                                          {record.AdmissionNumber.trimmed()});
    // An admission without a row in this table counts as not VIP.
    vip = !rs.isEmpty() && rs.boolean("VIP");
    admission = " " + record.AdmissionNumber;
    hospitalNumber = " " + record.HospitalNumber;
    station = " " + record.StationID + " - " + record.Station;
    name = " " + record.PatientName;
    doctorCode = record.DoctorID;
    doctorName = " " + record.Doctor;
    room = " " + record.RoomNumber + " - " + record.Room;
    execPackage = GetExecutivePackage(record.AdmissionNumber);
}

// Room class and mark-up are not emptied here; clearHeader() does that on top.
void PostingHeader::clearAdmission()
{
    for (QString* field : {&admission, &hospitalNumber, &station, &name, &doctorCode, &doctorName, &room, &chargeSlip})
        field->clear();
}

void PostingHeader::clearBanners()
{
    vip = false;
    korvata = false;
    execPackage.clear();
}

// Copies the plain values without the header's leading blank. Mark-up, cash basis and override
// approver are left alone because findAdmission sets them itself.
void AcceptedPatient::takeAdmission(const Tobrin::Patient& record)
{
    admission = record.AdmissionNumber;
    hospitalNumber = record.HospitalNumber;
    stationId = record.StationID;
    roomNumber = record.RoomNumber;
}

// Steps through four reds from pale to dark and back to pale. Any colour outside the cycle also
// leads to the pale one, so the banner can start from any background.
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
