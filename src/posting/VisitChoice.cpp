/*
 * Turns the text of the visit box into the visit being charged, with its header texts and account,
 * and later adds that visit to the save plan. A number is tried as a registered visit, then as a
 * patient of the master record, who gets a visit marked "NEW" that only the save registers. The
 * chosen visit is set after the checks of its branch pass, so a refused choice leaves none. The
 * owner must supply the gate before a registered visit is chosen, and a visit must be chosen
 * before the save is prepared.
 */
#include "posting/VisitChoice.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/clsCompany.h"
#include "components/clsCompanyList.h"
#include "db/Connection.h"
#include "platform/Prompter.h"
#include "shared/MasterPatientInfo.h"
#include "shared/PatientGates.h"
#include "shared/PostingSave.h"
#include "shared/clsEmployeeReg.h"
#include "shared/mdlMain.h"

namespace posting {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

VisitChooser::VisitChooser(ManualPostingEntry& entry, OutPatientHeader& header)
    : m_entry(entry)
    , m_header(header)
{
}

void VisitChooser::clearHeader()
{
    m_header.clearPatientTexts();
    for (QString* field : {&m_header.doctorCode, &m_header.doctorName, &m_header.accountCode, &m_header.accountName,
                           &m_header.chargeSlip})
        field->clear();
}

VisitChoice VisitChooser::choose(const QString& boxText)
{
    using namespace mdlMain;
    Yarrick::OPDPatient& opd = *OutPatientComponent;
    // A text the component does not find goes to the picker, whose empty answer leaves the visit
    // and header as they were.
    const QString number =
        (opd.Search(boxText) ? boxText : PreviousVisitListComponent->ShowList(boxText)).trimmed();
    if (number.isEmpty())
        return VisitChoice::Nothing;
    // Asked before anything is reset, so a refusal keeps the present visit and header whole.
    if (!m_entry.releaseLines())
        return VisitChoice::Kept;
    m_entry.PrintInProgress = false;
    m_visit.reset();
    m_approver.clear();

    // Searched again because the picker may have returned another number; this loads the record
    // read below.
    if (opd.Search(number)) {
        const std::optional<QString> approval = gate(number);
        if (!approval) {
            clearHeader();
            if (m_entry.focusPatientBox)
                m_entry.focusPatientBox();
            return VisitChoice::LateCharges;
        }
        m_approver = *approval;
        m_header.showVisit(opd);
        m_header.doctorCode = opd.DoctorCode;
        m_header.doctorName = " " + opd.Doctor;
        m_header.chargeSlip = ManualPostingEntry::forecastSlip(opd.OPDNumber.trimmed());
        m_visit = ChosenVisit{opd.OPDNumber.trimmed(), opd.HospitalNumber.trimmed(), false};
        m_header.accountCode = opd.AccountNumber;
        m_header.accountName.clear();
        // Without this look-up the account shows its code with no name.
        if (lookUpVisitAccount && !m_header.accountCode.isEmpty())
            chooseAccount(m_header.accountCode);
        m_entry.EntrySaved = false;
        m_entry.SlipPrinted = false;
        return VisitChoice::Existing;
    }

    MasterPatientInfo& master = MasterPatient();
    if (!master.Search(number)) {
        clearHeader();
        return VisitChoice::NotFound;
    }
    if (IsCompanyClassS(master.MasterAccountCode().trimmed())) {
        msgBox("Pls. post medicine to employee`s entry.", BoxIcon::Information, BoxButtons::Ok, "Message");
        clearHeader();
        // The number goes back into the box although no visit is chosen.
        m_header.visit = number;
        if (m_entry.focusPatientBox)
            m_entry.focusPatientBox();
        return VisitChoice::Employee;
    }
    // The doctor box keeps the doctor chosen before.
    m_header.showNewVisit(master);
    m_header.chargeSlip = ManualPostingEntry::forecastSlip(m_header.visit);
    m_visit = ChosenVisit{m_header.visit, master.HospitalNumber().trimmed(), true};
    m_header.accountCode = " " + master.MasterAccountCode();
    m_header.accountName.clear();
    // The visit stands whatever this returns; a cancelled picker leaves the account name empty.
    chooseAccount(m_header.accountCode);
    m_entry.EntrySaved = false;
    m_entry.SlipPrinted = false;
    return VisitChoice::New;
}

AccountChoice VisitChooser::chooseAccount(const QString& boxText)
{
    using namespace mdlMain;
    if (m_header.hospitalNumber.trimmed() == boxText.trimmed()) {
        m_header.accountCode = boxText;
        m_header.accountName = QStringLiteral("PERSONAL");
        return AccountChoice::Personal;
    }
    Ilvert::clsCompany& company = *CompanyComponent;
    const QString code = (company.Search(boxText) ? boxText : CompanyListComponent->ShowList(boxText)).trimmed();
    if (code.isEmpty())
        return AccountChoice::Cancelled;
    // This search loads the company that was picked; a failure leaves the header's account as it
    // was.
    if (!company.Search(code)) {
        msgBox("Account code does not exist.", BoxIcon::Exclamation);
        return AccountChoice::NotFound;
    }
    m_header.accountCode = company.CompanyCode;
    m_header.accountName = " " + company.CompanyName;
    return AccountChoice::Chosen;
}

// With hospital number 1001, a personal account gives 1001; a company chosen under code C20 gives
// C20.
QString VisitChooser::accountForNewVisit() const
{
    // A personal visit is kept under the patient's own hospital number, as the visit choice
    // reads it back; a company visit under the company's code.
    if (m_header.accountName.trimmed() == "PERSONAL" || m_header.accountCode.trimmed().isEmpty())
        return m_visit ? m_visit->hospitalNumber : m_header.hospitalNumber.trimmed();
    return m_header.accountCode.trimmed();
}

void VisitChooser::prepareSave(postingsave::PostingPlan& plan) const
{
    const ChosenVisit visit = *m_visit;
    // The forecast's counter: a new visit's is the one of "NEW".
    plan.patientId = visit.visitId;
    // This key stays "NEW" even after registration replaces the patient number.
    plan.counterKey = visit.visitId;
    const QString account = accountForNewVisit();
    // Runs later, during the save, so the visit and account are captured as copies; the plan is
    // held by reference and must outlive this callback.
    plan.prepare = [&plan, visit, account](db::Connection& c) {
        if (visit.newVisit) {
            // Registered once, with the lines: a save that fails registers nothing.
            plan.patientId = EmployeeReg().RegisterVisit(c, visit.hospitalNumber, account);
        } else if (mdlMain::HasLateChargesOPD(visit.visitId)) {
            // The first posting closes the visit's late-charges allowance.
            c.execute("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 0 WHERE IDNum = ?", {visit.visitId});
        }
    };
}

} // namespace posting
