/*
 * Carries an oxygen entry from finding the patient to saving it, for the charge windows and the
 * cash window. find() runs the checks of the entry's kind and, when they pass, fills the labels
 * and keeps the accepted patient; the readings then supply code, quantity and amount; save()
 * checks these and branches to an assessment line or to an oxygen record under a charge slip. The
 * clerk's edits first ask m_kept, which refuses them while a save awaits its answer. A successful
 * save ends in clearAll(), while a failed one returns before it.
 */
#include "oxygen/OxygenEntry.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/Session.h"
#include "components/clsOxygen.h"
#include "components/patientlist.h"
#include "oxygen/frmListPostedOxygen.h"
#include "platform/Prompter.h"
#include "printing/frmView.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/DefaultInstance.h"
#include "shared/Numbers.h"
#include "shared/PatientGates.h"
#include "shared/PostingSave.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "shared/AssessmentNumbering.h"
#include "shared/SaveFailure.h"
#include "shared/clsCashInfo.h"
#include "shared/frmShift.h"
#include "shared/EntryChecks.h"
#include "shared/mdlMain.h"

namespace oxygen {
namespace {
const QString kMessage = QStringLiteral("MESSAGE");
using platform::BoxButtons;
using platform::BoxIcon;

// Removes spaces at the front and keeps those at the end: "  Name " becomes "Name ". The labels
// filled by find() start with such a blank.
QString withoutLeadingBlanks(QString text)
{
    while (text.startsWith(' '))
        text.remove(0, 1);
    return text;
}
// An empty box is sent as an empty text, never a null.
QVariant textValue(const QString& v) { return v.isNull() ? QString("") : v; }
} // namespace

OxygenEntry::OxygenEntry(Kind kind)
    : m_kind(kind)
{
    // The cash window's entry details are never closed: nothing there needs a buyer.
    detailsEnabled = cash();
}

// The old buyer's patient, labels and readings are cleared before the new kind is set, so nothing
// found for one kind is saved under another. clearAll() leaves buyer and nameOpen alone, so both
// are set here.
bool OxygenEntry::chooseBuyer(Buyer chosen)
{
    if (m_kept.refuseChange())
        return false;
    clearAll();
    buyer = chosen;
    nameOpen = chosen == Buyer::WalkIn;
    return true;
}

OxygenEntry::Find OxygenEntry::refuse(Find outcome)
{
    clearAll();
    return outcome;
}

// Works through the number, the look-up and the gates of the kind, and fills the window once they
// have passed. The text is copied before anything is cleared, so a caller may pass box itself.
OxygenEntry::Find OxygenEntry::find(const QString& boxText)
{
    if (m_kept.refuseChange())
        return Find::Refused;
    QString text = boxText;
    if (!numbers::isRegionalNumber(text.trimmed()))
        text = inPatient() ? mdlMain::AdmissionListComponent->ShowList(text.trimmed())
                           : mdlMain::PreviousVisitListComponent->ShowList(text.trimmed());
    const QString id = text.trimmed();
    // The former patient is dropped before the look-up, so a look-up that throws cannot leave a
    // later save pointing at someone else.
    m_patient.reset();
    if (id.isEmpty()) {
        if (!inPatient())
            mdlMain::InfoBox("Patient number not found!");
        // An in-patient search without a number ends silently as Nothing, whereas the out-patient
        // one has shown its message and counts as NotFound.
        return refuse(inPatient() ? Find::Nothing : Find::NotFound);
    }

    Accepted accepted;
    if (inPatient()) {
        Tobrin::Patient& p = *mdlMain::PatientComponent;
        if (!p.LoadInfo(id)) {
            mdlMain::InfoBox("Patient number not found!");
            return refuse(Find::NotFound);
        }
        // A cash buyer pays first, so only the cash-basis refusal below applies to it.
        if (!cash()) {
            QString approver;
            if (mdlMain::PassAdmissionGates(id, p.AdmissionNumber, p.Billed, approver) != mdlMain::AdmissionGate::Passed)
                return refuse(Find::Refused);
            if (!mdlMain::OkeyCharge(id)) {
                platform::msgBox(p.PatientName + " ( with Admission # " + p.AdmissionNumber + " ) " +
                                     "is for cash basis only. Please verify with the billing section. Do you wish to proceed?",
                                 BoxIcon::Critical, BoxButtons::Ok, "WARNING");
                return refuse(Find::Refused);
            }
        }
        if (p.CashBasis) {
            mdlMain::InfoBox("Patient is for cash basis only. Please refer to credit and collection staff.");
            // clearAll() does not touch the profile button's state, so it has to be closed here.
            profileEnabled = false;
            return refuse(Find::Refused);
        }
        clearAll();
        box = " " + p.AdmissionNumber;
        label[0] = " " + p.HospitalNumber;
        label[1] = " " + p.StationID + " - " + p.Station;
        label[2] = " " + p.PatientName;
        label[3] = " " + p.Doctor;
        label[4] = " " + p.RoomNumber + " - " + p.Room;
        // The second part is what the charge stores as its room: room "301" named "Ward A" shows
        // as " 301 - Ward A" and is kept without the leading blank.
        accepted = {p.AdmissionNumber, label[4].trimmed()};
    } else {
        Yarrick::OPDPatient& v = *mdlMain::OutPatientComponent;
        if (!v.Search(id)) {
            profileEnabled = false;
            return refuse(Find::NotFound);
        }
        // One of the two checks passing is enough for a charge; a cash buyer needs neither.
        if (!cash() && !mdlMain::HasLateChargesOPD(id) && !mdlMain::IsOPDAdmittedToday(id)) {
            platform::msgBox("The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!",
                             BoxIcon::Information, BoxButtons::Ok, kMessage);
            return refuse(Find::Refused);
        }
        clearAll();
        box = " " + v.OPDNumber;
        label[0] = " " + v.HospitalNumber;
        label[1] = " " + v.AccountName;
        label[2] = " " + v.PatientName;
        label[3] = " " + v.Doctor;
        label[4] = " " + v.AccountNumber;
        accepted = {v.OPDNumber, v.AccountNumber.trimmed()};
    }
    // A forecast: the save takes the first number still free.
    if (!cash())
        label[5] = mdlMain::DrugChargeSlipCounter(accepted.id).current();
    // Set after the slip number forecast, so an error there leaves no accepted patient and Save
    // stays closed in the charge windows.
    m_patient = accepted;
    detailsEnabled = true;
    profileEnabled = true;
    return Find::Accepted;
}

bool OxygenEntry::save(bool print)
{
    if (!savefailure::settleFirst(&m_kept))
        return false;
    // A cash entry needs no patient. typeCode() turns readings.enabled off, so a code changed
    // after its look-up stops here.
    if ((!m_patient && !cash()) || !readings.enabled)
        return false;
    if (!readings.amountPayable()) {
        platform::msgBox("Please provide the amount to be paid.", BoxIcon::Critical, BoxButtons::Ok, kMessage);
        return false;
    }
    if (readings.typedNumbersRefused())
        return false;
    // A walk-in's typed name is kept as typed on every engine, or nothing is saved.
    if (cash() && nameOpen && !mdlMain::TypedTextStorable("The name", label[2]))
        return false;
    // The charge keeps the tank number as typed (an assessment does not store it).
    if (!cash() && !mdlMain::TypedTextStorable("The tank number", readings.box[Tank]))
        return false;
    return cash() ? saveAssessment(print) : saveCharge(print);
}

bool OxygenEntry::saveAssessment(bool print)
{
    // A negative consumption stays on screen as computed; the cashier is never sent it.
    if (readings.value(Quantity) < 0) {
        platform::msgBox("The quantity is below zero: the last reading is above the initial reading.", BoxIcon::Critical,
                         BoxButtons::Ok, kMessage);
        return false;
    }
    const mdlMain::AssessmentCounter counter = CashInfo().ClientName() == "SOLK" ? mdlMain::AssessmentCounter::OxygenCashSOLK
                                                                                 : mdlMain::AssessmentCounter::OxygenCash;
    if (!savefailure::mayRepeat(&m_kept))
        return false;
    db::Connection& c = mdlMain::conn();
    QString number;
    c.noteContents(savefailure::linesHeld({{readings.description.trimmed().isEmpty() ? readings.code : readings.description,
                                            numbers::numberAtStart(readings.box[Quantity])}}),
                   QStringLiteral("the list of unpaid assessments"));
    try {
        // The counter and the line are one: a line that fails gives its number back.
        db::Transaction t(c);
        // Passing c matters: a number taken on another connection would not be given back when the
        // line fails.
        number = mdlMain::TakeAssessmentNumber(counter, c);
        // The first fifteen values by position; the server reads an empty price or discount as 0.
        const QVariantList values{number,
                                  textValue(withoutLeadingBlanks(label[2])),
                                  readings.code.trimmed(),
                                  QStringLiteral("OX"),
                                  QVariant(numbers::numberAtStart(readings.box[Quantity])),
                                  QVariant(numbers::numberAtStart(readings.box[Amount])),
                                  QStringLiteral("OX"),
                                  mdlMain::CurrentUserID,
                                  textValue(box.trimmed()),
                                  QStringLiteral("CASH"),
                                  QString(""),
                                  QVariant(0.0),
                                  QVariant(0.0),
                                  QString(""),
                                  QString("")};
        db::callProcedure(c, "Pharma_GlobalAssess", values);
        t.commit();
    } catch (const platform::AppError& e) {
        savefailure::tell(e);
        return false;
    }
    if (print) {
        frmView& view = frmView::defaultInstance();
        view.WhatReport = 29;
        view.Chargeslip = number;
        view.Show();
    }
    clearAll();
    return true;
}

// Fills one oxygen record and posts it as a plan with a single line. The patient is read without a
// check because save() lets no charge through without one. The plan's functions refer to the local
// r, so the plan must not be kept beyond this call.
bool OxygenEntry::saveCharge(bool print)
{
    Haskerel::OxygenRecord r;
    r.IdNum = m_patient->id;
    r.ItemID = readings.code.trimmed();
    r.InitialReading = readings.box[Initial];
    r.LastReading = readings.box[Last];
    r.Consumed = readings.box[Consumed];
    r.Quantity = numbers::numberAtStart(readings.box[Quantity]);
    r.Amount = numbers::numberAtStart(readings.box[Amount]);
    r.TankNum = readings.box[Tank];
    r.UserID = mdlMain::SessionUser->employeecode();
    r.Shift = short(defaultInstance<frmShift>().Shift());
    // For an out-patient this holds the account number, as find() put it there.
    r.Room = m_patient->room;
    r.ChargeCode = "OX";

    postingsave::PostingPlan plan;
    plan.patientId = r.IdNum;
    plan.lines = {postingsave::PostingLine{1, r.ItemID, readings.description.trimmed(), r.Quantity, r.Amount}};
    plan.counter = [&](db::Connection& c) { return mdlMain::DrugChargeSlipCounter(r.IdNum, c); };
    plan.printRows = false;
    plan.shownIn = QStringLiteral("the patient's oxygen profile");
    plan.postLine = [&](const postingsave::PostingLine& line, const QString& slip) {
        // The slip number is not known until the posting hands it over, so the record gets it
        // here, just before it is written.
        r.RefNum = slip;
        // A record the component refuses takes the slip number back with it.
        if (!mdlMain::OxygenComponent->AddOxygenRecord(r))
            throw platform::AppError(platform::kReraisedNumber, platform::kProjectName + ".OxygenEntry.save",
                                     "Line " + QString::number(line.row) + " (" + r.ItemID +
                                         "): the oxygen record was not written.");
    };
    if (!savefailure::mayRepeat(&m_kept))
        return false;
    postingsave::SaveResult result;
    try {
        result = postingsave::postUnderChargeSlip(plan);
    } catch (const platform::AppError& e) {
        savefailure::tell(e);
        return false;
    }
    // Failure arrives in two ways: an exception, told above, or a result that is not saved and
    // carries its own reason. Both return before the entry is cleared.
    if (!result.saved) {
        platform::msgBox(result.refusal, BoxIcon::Critical, BoxButtons::Ok, kMessage);
        return false;
    }
    if (print) {
        frmView& view = frmView::defaultInstance();
        view.WhatReport = 7;
        // The number really used, which can differ from the forecast in label[5] when another desk
        // has saved in between.
        view.Chargeslip = result.slipNumber;
        view.Show();
    }
    clearAll();
    return true;
}

bool OxygenEntry::typeName(const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    label[2] = text;
    return true;
}

bool OxygenEntry::typeCode(const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    // A code changed after its look-up must be looked up again before anything is charged.
    readings.code = text;
    readings.enabled = false;
    return true;
}

bool OxygenEntry::lookUpCode(const QString& typed) { return !m_kept.refuseChange() && readings.lookUpCode(typed); }

// The index must be that of an existing reading box, since it is not checked here. Just the text
// is stored; the amount is not recomputed as it is in tickPsi().
bool OxygenEntry::type(int index, const QString& text)
{
    if (m_kept.refuseChange())
        return false;
    readings.box[index] = text;
    return true;
}

bool OxygenEntry::spin(int index, bool up)
{
    if (m_kept.refuseChange())
        return false;
    readings.box[index] = up ? spinUp(readings.box[index]) : spinDown(readings.box[index]);
    return true;
}

bool OxygenEntry::tickPsi(bool ticked)
{
    if (m_kept.refuseChange())
        return false;
    readings.psi = ticked;
    readings.computeAmount();
    return true;
}

// A held entry returns the same index, which keeps the focus in place. saveEnabled() is evaluated
// before the readings handle the Enter, so it reflects the amount as it stood until then.
int OxygenEntry::enter(int index) { return m_kept.refuseChange() ? index : readings.enter(index, saveEnabled()); }

void OxygenEntry::amountLeft()
{
    // Asks held() instead of refuseChange(), so leaving the box during a wait does not bring up
    // the refusal's reason.
    if (!m_kept.held())
        readings.tidyAmount();
}

void OxygenEntry::tankTag() const
{
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 25;
    view.TankNum = withoutLeadingBlanks(readings.box[Tank]);
    view.ItemID = withoutLeadingBlanks(readings.code);
    view.Show();
}

void OxygenEntry::openProfile() const
{
    // The window is a local object and is destroyed when this method returns. The box is trimmed
    // because find() fills it with a leading blank.
    frmListPostedOxygen list(inPatient(), mdlMain::MainWindow);
    list.Show(box.trimmed());
}

// Runs on a refused find, before an accepted patient is filled in, on a change of buyer, after a
// save and when a late confirmation arrives, so it must work with or without a patient. It leaves
// buyer, nameOpen and profileEnabled as they are.
void OxygenEntry::clearAll()
{
    m_patient.reset();
    box.clear();
    for (QString& l : label)
        l.clear();
    readings.clear();
    if (cash()) {
        // The description stays until the next look-up, and the details stay open.
        return;
    }
    readings.description.clear();
    detailsEnabled = false;
}

} // namespace oxygen
