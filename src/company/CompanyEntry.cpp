/*
 * Runs a manual posting in which items are sold at their selling price plus a mark-up typed by the
 * clerk, for in-patients and out-patients alike. The Twin given at construction picks the header,
 * where the patient is held and how the price is worked out. An in-patient is held in m_admission
 * once findAdmission has let it through, an out-patient in m_visits. unitPrice remembers the
 * mark-up used per item code, and completePlan, which needs an accepted patient, gives the save a
 * postLine callback that posts each line and records it with that mark-up.
 */
#include "company/CompanyEntry.h"
#include "components/Patient.h"
#include "components/clsDrug.h"
#include "components/patientlist.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/PatientGates.h"
#include "shared/PostingSave.h"
#include "shared/PriceRules.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QRegularExpression>

namespace company {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

const TwinFacts& factsOf(Twin twin)
{
    static const TwinFacts in{"frmEntryMarkUp", "Manual Posting ( IN-PATIENT )", "&List of Posted Medicines",
                              "ChargeSlip.rpt"};
    static const TwinFacts out{"frmEntryOPMarkUp", "Manual Posting ( OUT-PATIENT )", "&List of Posted Items",
                               "OPDChargeSlip.rpt"};
    return twin == Twin::InPatient ? in : out;
}

namespace {
// The casts give both branches the common base type; without them ?: could not pick between two
// different header classes.
posting::SlipHeader& headerOf(Twin twin, posting::PostingHeader& in, posting::OutPatientHeader& out)
{
    return twin == Twin::InPatient ? static_cast<posting::SlipHeader&>(in) : static_cast<posting::SlipHeader&>(out);
}
} // namespace

CompanyEntry::CompanyEntry(Twin twin, platform::FlexGrid& cells)
    : ManualPostingEntry(cells, headerOf(twin, admissionHeader, visitHeader))
    , m_twin(twin)
{
    m_visits.gate = mdlMain::ApproveVisitCharge;
    // The account is confirmed by the clerk, not looked up with the visit.
    m_visits.lookUpVisitAccount = false;
}

numbers::TypedField CompanyEntry::markUpField() { return {2, false, 0, 9999.99}; }

bool CompanyEntry::isMarkUp(const QString& text) { return numbers::readTyped(text, markUpField()).ok(); }

// The selling price is brought to two decimals first, then raised. Only the in-patient result is
// rounded to two decimals again: 10.50 at 12.5 % is 11.8125, so the in-patient price is 11.81 and
// the out-patient price stays 11.8125.
QString CompanyEntry::markedUpPrice(double sellingPrice, double markUp, bool inPatient)
{
    const double p = numbers::numberAtStart(numbers::format(sellingPrice, "#########0.00"));
    const double unit = (markUp / 100) * p + p;
    return inPatient ? numbers::format(unit, "#########0.00") : numbers::plain(unit);
}

bool CompanyEntry::itemEntryAllowed()
{
    if (markUpBox.isEmpty()) {
        msgBox("Please enter the mark-up percentage.", BoxIcon::Information, BoxButtons::Ok, kMarkUpTitle);
    } else if (!isMarkUp(markUpBox)) {
        // Text that is no number would price the item at 0 % without a word.
        msgBox("The mark-up percentage must be a number of zero or more.", BoxIcon::Information, BoxButtons::Ok,
               kMarkUpTitle);
    } else {
        return true;
    }
    if (focusMarkUp)
        focusMarkUp();
    return false;
}

CompanyEntry::Find CompanyEntry::find(const QString& boxText)
{
    return findEnded(findAdmission(boxText), admissionHeader.admission);
}

// Takes an admission in steps, several of which can stop the search. A stop while reading the box
// leaves the current patient in place; from the reset on, a refusal leaves no patient, so the one
// before is not kept by mistake.
CompanyEntry::Find CompanyEntry::findAdmission(const QString& boxText)
{
    using namespace mdlMain;
    posting::PostingHeader& header = admissionHeader;
    QString id;
    if (const std::optional<Find> stop = readAdmissionBox(boxText, header.admission, m_admission ? m_admission->admission : QString(), id))
        return *stop;
    m_admission.reset();
    header.clearBanners();

    Tobrin::Patient& record = *PatientComponent;
    if (const std::optional<Find> stop = loadAdmission(id))
        return *stop;
    // The approver found by the gates is collected in a local value and reaches m_admission only
    // after the last check has passed.
    posting::AcceptedPatient accepted;
    if (const std::optional<Find> stop = admissionGates(id, record.AdmissionNumber, record.Billed, accepted.overrideApprover))
        return *stop;
    if (!OkeyCharge(id)) {
        msgBox(record.PatientName + " ( with Admission # " + record.AdmissionNumber + " ) " +
                   "is for cash basis only. Please verify with the billing section.",
               BoxIcon::Critical, BoxButtons::Ok, "WARNING");
        return Find::Refused;
    }
    header.showAdmission(record);
    header.chargeSlip = " " + forecastSlip(id).trimmed();
    accepted.takeAdmission(record);
    m_admission = accepted;
    EntrySaved = false;
    SlipPrinted = false;
    return Find::Accepted;
}

bool CompanyEntry::hasPatient() const { return inPatient() ? m_admission.has_value() : m_visits.visit().has_value(); }

QString CompanyEntry::patientKey() const
{
    if (inPatient())
        return m_admission ? m_admission->admission : QString();
    return m_visits.visit() ? m_visits.visit()->visitId : QString();
}

QString CompanyEntry::unitPrice(const QString& code, bool)
{
    using namespace mdlMain;
    bool sellingPrice = true, inPatientPrice = inPatient();
    const double selling =
        inPatient() ? GetItemPrice(code, RuzoderoduLocationID, m_admission ? m_admission->roomNumber : QString(),
                                   QString(), sellingPrice, inPatientPrice)
                    : GetItemPrice(code, RuzoderoduLocationID, "OP", visitHeader.accountCode.trimmed(), sellingPrice,
                                   inPatientPrice);
    const QString markUp = markUpBox.trimmed();
    // The mark-up is kept with the price it produced, because the box may be changed before the
    // save. Pricing the same code again replaces it.
    m_markUps.insert(code.trimmed(), markUp);
    return markedUpPrice(selling, numbers::readTyped(markUp, markUpField()).value, inPatient());
}

bool CompanyEntry::doctorCheckForSave(const QString& doctorBox)
{
    return inPatient() ? doctorGiven(doctorBox) : doctorAskedFor(doctorBox);
}

QString CompanyEntry::verifierFor(const std::optional<QString>&) const
{
    // Only this patient's own approval is stamped, never one left from another patient.
    if (inPatient())
        return m_admission ? m_admission->overrideApprover : QString();
    return m_visits.approver();
}

void CompanyEntry::completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target)
{
    const int shift = defaultInstance<frmShift>().Shift();
    LinePosting posting{QString(), QString(), doctor, target, shift};
    QString room;
    if (inPatient()) {
        plan.patientId = m_admission->admission;
        posting.hospitalNumber = m_admission->hospitalNumber;
        room = m_admission->roomNumber;
    } else {
        m_visits.prepareSave(plan);
        posting.hospitalNumber = m_visits.visit()->hospitalNumber;
    }
    // Each line's mark-up is the one its price was worked out at.
    QHash<QString, QString> markUps;
    // An item with no remembered mark-up takes the one now in the box. Lines of the same item
    // share one mark-up, as the item code is the key.
    for (const postingsave::PostingLine& line : plan.lines)
        markUps.insert(line.itemId.trimmed(), m_markUps.value(line.itemId.trimmed(), markUpBox.trimmed()));
    // The callback holds the plan by reference, so the plan must outlive it, and a patient number
    // filled in before a line is posted is seen. The doctor, target, shift, room and mark-ups are
    // copies taken here.
    plan.postLine = [this, &plan, posting, room, markUps](const postingsave::PostingLine& line, const QString& slip) {
        LinePosting p = posting;
        p.patientId = plan.patientId; // a new visit's, once registered
        if (inPatient())
            postAdmissionLine(line, slip, p, room);
        else
            postVisitLine(line, slip, p);
        // This record carries the same slip number as the posting just made. The unit price is
        // read from the grid when the line is posted, so the rows must not move before then.
        db::callProcedure(mdlMain::conn(), "sp_Pharma_Insert_CompanyMeds",
                          QVariantMap{{"@RefNum", slip},
                                      {"@HospNum", p.hospitalNumber},
                                      {"@IDNum", p.patientId},
                                      {"@ItemID", line.itemId.trimmed()},
                                      {"@UnitPrice", cell(line.row, posting::kUnitPrice)},
                                      {"@Quantity", line.quantity},
                                      {"@Amount", line.amount},
                                      {"@MarkUp", markUps.value(line.itemId.trimmed())},
                                      {"@Status", 0}});
    };
}

// The fourth field is the room for an in-patient but the doctor's name for an out-patient; the
// account name is left empty for an in-patient.
CompanyEntry::SavedSlip CompanyEntry::savedSlip(const QString& patientId, const QString& slipNumber) const
{
    if (inPatient()) {
        const posting::PostingHeader& h = admissionHeader;
        return SavedSlip{patientId, h.hospitalNumber.trimmed(), h.name.trimmed(), h.room.trimmed(), QString(), slipNumber};
    }
    const posting::OutPatientHeader& h = visitHeader;
    return SavedSlip{patientId, h.hospitalNumber.trimmed(), h.name.trimmed(), h.doctorName.trimmed(),
                     h.accountName.trimmed(), slipNumber};
}

// Both holders are told to let go whichever twin this is; the header texts are left to
// clearHeader.
void CompanyEntry::forgetPatient()
{
    m_admission.reset();
    m_visits.forget();
}

void CompanyEntry::clearHeader()
{
    if (!inPatient()) {
        m_visits.clearHeader();
        return;
    }
    admissionHeader.clearAdmission();
}

} // namespace company
