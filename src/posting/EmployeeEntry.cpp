#include "posting/EmployeeEntry.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/clsCompany.h"
#include "components/clsCompanyList.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "posting/frmEmployeeList.h"
#include "shared/MasterPatientInfo.h"
#include "shared/Numbers.h"
#include "shared/PriceRules.h"
#include "shared/clsCashInfo.h"
#include "shared/clsEmployeeReg.h"
#include "shared/mdlMain.h"

namespace posting {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

namespace {
const QString kNotTheEmployees = QStringLiteral("The account is not the employee's account.");
} // namespace

EmployeeEntry::EmployeeEntry(platform::FlexGrid& cells)
    : ManualPostingEntry(cells, header)
{
}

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
}

void EmployeeEntry::forgetPatient()
{
    m_employee.reset();
    clearAccount();
}

QString EmployeeEntry::employeesAccount() const
{
    if (!m_employee)
        return QString();
    MasterPatientInfo& master = MasterPatient();
    return master.Search(m_employee->hospitalNumber) ? master.MasterAccountCode().trimmed() : QString();
}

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
            master = PreviousVisitListComponent->MasterOrRegistered;
        }
    }
    id = id.trimmed();
    if (id.isEmpty())
        return EmployeeChoice::Nothing;

    MasterPatientInfo& record = MasterPatient();
    if (master && !record.Search(id))
        return EmployeeChoice::Nothing;
    if (!releaseLines())
        return EmployeeChoice::Kept;
    PrintInProgress = false;
    EntrySaved = false;
    SlipPrinted = false;
    // No account carries over from the employee before.
    m_employee.reset();
    clearAccount();

    if (master) {
        header.showNewVisit(record);
        header.chargeSlip = forecastSlip(header.visit);
        m_employee = ChosenVisit{header.visit, record.HospitalNumber().trimmed(), true};
        return EmployeeChoice::Master;
    }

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
    if (!company.Search(code)) {
        msgBox("Account code does not exist.", BoxIcon::Exclamation);
        return AccountChoice::NotFound;
    }
    header.accountCode = company.CompanyCode;
    // Supplies are charged only to the account of the employee who took them.
    if (!m_employee || company.CompanyCode.trimmed().compare(employeesAccount(), Qt::CaseInsensitive) != 0) {
        msgBox(kNotTheEmployees, BoxIcon::Exclamation);
        return AccountChoice::NotTheEmployees;
    }
    header.accountName = " " + company.CompanyName;
    header.dateEmployed = " " + company.DateEmployed;
    m_account = company.CompanyCode.trimmed();
    return AccountChoice::Chosen;
}

void EmployeeEntry::accountRetyped() { clearAccount(); }

bool EmployeeEntry::accountForSave(const QString& boxText)
{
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

QString EmployeeEntry::unitPrice(const QString& code, bool /*replacement*/)
{
    using namespace mdlMain;
    // The out-patient price of the account charged.
    bool sellingPrice = true, inPatientPrice = false;
    return numbers::format(GetItemPrice(code, RuzoderoduLocationID, "OP", m_account, sellingPrice, inPatientPrice),
                           "#########0.00");
}

void EmployeeEntry::completePlan(postingsave::PostingPlan&, const QString&, const QString&)
{
    // The window keeps Save and Print closed until the employee's save is built.
    throw platform::AppError(100, "EmployeeEntry", "Not available yet");
}

EmployeeEntry::SavedSlip EmployeeEntry::savedSlip(const QString& patientId, const QString& slipNumber) const
{
    return SavedSlip{patientId,
                     header.hospitalNumber.trimmed(),
                     header.name.trimmed(),
                     QString(),
                     "(" + m_account + ")" + header.accountName.trimmed(),
                     slipNumber};
}

} // namespace posting
