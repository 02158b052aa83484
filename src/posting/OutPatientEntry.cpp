#include "posting/OutPatientEntry.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/clsCompany.h"
#include "components/clsCompanyList.h"
#include "components/clsDrug.h"
#include "db/Connection.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "posting/DefaultInstance.h"
#include "shared/MasterPatientInfo.h"
#include "shared/Numbers.h"
#include "shared/PatientGates.h"
#include "shared/PriceRules.h"
#include "shared/clsEmployeeReg.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"

namespace posting {
using platform::BoxButtons;
using platform::BoxIcon;
using platform::msgBox;

OutPatientEntry::OutPatientEntry(platform::FlexGrid& cells)
    : ManualPostingEntry(cells, header)
{
}

// The patient's texts; the account and the slip forecast stay.
void OutPatientEntry::clearPatient()
{
    header.clearPatientTexts();
    header.doctorCode.clear();
    header.doctorName.clear();
}

void OutPatientEntry::clearHeader()
{
    clearPatient();
    for (QString* field : {&header.accountCode, &header.accountName, &header.chargeSlip})
        field->clear();
}

OutPatientEntry::VisitChoice OutPatientEntry::chooseVisit(const QString& boxText)
{
    using namespace mdlMain;
    Yarrick::OPDPatient& opd = *OutPatientComponent;
    const QString number =
        (opd.Search(boxText) ? boxText : PreviousVisitListComponent->ShowList(boxText)).trimmed();
    if (number.isEmpty())
        return VisitChoice::Nothing;
    if (!releaseLines())
        return VisitChoice::Kept;
    PrintInProgress = false;
    m_visit.reset();

    if (opd.Search(number)) {
        if (!IsOkeyChargeOPD(number) && !HasLateChargesOPD(number)) {
            msgBox("The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!",
                   BoxIcon::Information, BoxButtons::Ok, kMessage);
            clearPatient();
            if (focusPatientBox)
                focusPatientBox();
            return VisitChoice::LateCharges;
        }
        header.showVisit(opd);
        header.doctorCode = opd.DoctorCode;
        header.doctorName = " " + opd.Doctor;
        header.chargeSlip = forecastSlip(opd.OPDNumber.trimmed());
        m_visit = ChosenVisit{opd.OPDNumber.trimmed(), opd.HospitalNumber.trimmed(), false};
        header.accountCode = opd.AccountNumber;
        header.accountName.clear();
        if (!header.accountCode.isEmpty())
            chooseAccount(header.accountCode);
        header.korvata = IsKorvata && IsKorvataPatient(header.visit.trimmed());
        EntrySaved = false;
        SlipPrinted = false;
        return VisitChoice::Existing;
    }

    MasterPatientInfo& master = MasterPatient();
    if (!master.Search(number)) {
        clearPatient();
        return VisitChoice::NotFound;
    }
    if (IsCompanyClassS(master.MasterAccountCode().trimmed())) {
        msgBox("Pls. post medicine to employee`s entry.", BoxIcon::Information, BoxButtons::Ok, "Message");
        clearPatient();
        header.visit = number;
        if (focusPatientBox)
            focusPatientBox();
        return VisitChoice::Employee;
    }
    // The doctor box keeps the doctor chosen before.
    header.showNewVisit(master);
    header.chargeSlip = forecastSlip(header.visit);
    m_visit = ChosenVisit{header.visit, master.HospitalNumber().trimmed(), true};
    header.accountCode = " " + master.MasterAccountCode();
    header.accountName.clear();
    chooseAccount(header.accountCode);
    // No foundation banner carries over from the visit before.
    header.korvata = false;
    EntrySaved = false;
    SlipPrinted = false;
    return VisitChoice::New;
}

OutPatientEntry::AccountChoice OutPatientEntry::chooseAccount(const QString& boxText)
{
    using namespace mdlMain;
    if (header.hospitalNumber.trimmed() == boxText.trimmed()) {
        header.accountCode = boxText;
        header.accountName = QStringLiteral("PERSONAL");
        return AccountChoice::Personal;
    }
    Ilvert::clsCompany& company = *CompanyComponent;
    const QString code = (company.Search(boxText) ? boxText : CompanyListComponent->ShowList(boxText)).trimmed();
    if (code.isEmpty())
        return AccountChoice::Cancelled;
    if (!company.Search(code)) {
        msgBox("Account code does not exist.", BoxIcon::Exclamation);
        return AccountChoice::NotFound;
    }
    header.accountCode = company.CompanyCode;
    header.accountName = " " + company.CompanyName;
    return AccountChoice::Chosen;
}

QString OutPatientEntry::unitPrice(const QString& code, bool replacement)
{
    using namespace mdlMain;
    const Selvak::DrugItem& drug = DrugComponent->Drug;
    const QString visit = patientKey();
    QString price;
    if (ClientName == "KORB") {
        // An out-patient is priced for the out-patient room "OP".
        bool sellingPrice = IsCompanyCodeShort(visit), inPatientPrice = false;
        const double p = numbers::numberAtStart(numbers::format(
            GetItemPrice(code, RuzoderoduLocationID, "OP", QString(), sellingPrice, inPatientPrice), "#########0.00"));
        price = numbers::plain(p == 0 ? drug.Invent.OPRate : p);
    } else if (GetInvSwitch("89")) {
        price = numbers::plain(drug.Invent.SellingPriceOut);
    } else {
        bool sellingPrice = true, inPatientPrice = false;
        price = numbers::format(GetItemPrice(code, RuzoderoduLocationID, "OP", header.accountCode.trimmed(),
                                             sellingPrice, inPatientPrice),
                                "#########0.00");
    }
    if (!replacement && ClientName == "QELN") {
        // HMO and emergency-room out-patients are charged the in-patient price.
        const bool hmo = GetHMOClass(visit) == "HMO";
        const bool er = IsERPatient(visit);
        if (hmo || er)
            price = numbers::plain(drug.Invent.SellingPriceIn);
    }
    applyPlanPrices(price, code.trimmed(), visit, true);
    return price;
}

OutPatientEntry::NetTotals OutPatientEntry::netTotals(const QString& totalCharges, const QString& discountBox,
                                                      bool afterClearRow)
{
    const double percent = numbers::numberAtStart(discountBox.trimmed());
    return netTotalsWith(totalCharges, percent / 100 * numbers::numberAtStart(totalCharges), afterClearRow);
}

OutPatientEntry::NetTotals OutPatientEntry::netTotalsWith(const QString& totalCharges, double discount,
                                                          bool afterClearRow)
{
    const QString mask = afterClearRow ? QStringLiteral("##000.00") : QStringLiteral("#######.00");
    NetTotals t;
    const double gross = numbers::numberAtStart(totalCharges);
    t.gross = " " + (afterClearRow ? numbers::format(gross, mask) : totalCharges);
    t.discount = " " + numbers::format(discount, mask);
    const QString net = numbers::format(numbers::numberAtStart(t.gross) - numbers::numberAtStart(t.discount), mask);
    t.net = afterClearRow ? " " + net : net;
    return t;
}

void OutPatientEntry::updatePriceOnCommit(int row)
{
    QString price = m_cells.TextMatrix(row, kUnitPrice);
    applyPlanPrices(price, m_cells.TextMatrix(row, kCode).trimmed(), patientKey(), false);
    m_cells.setTextMatrix(row, kUnitPrice, price);
}

bool OutPatientEntry::doctorCheckForSave(const QString& doctorBox)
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

void OutPatientEntry::completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target)
{
    using namespace mdlMain;
    const ChosenVisit visit = *m_visit;
    // The forecast's counter: a new visit's is the one of "NEW".
    plan.patientId = visit.visitId;
    plan.counterKey = visit.visitId;
    const QString account = header.accountName.trimmed() == "PERSONAL" || header.accountCode.trimmed().isEmpty()
        ? QStringLiteral("PERSONAL")
        : header.accountCode.trimmed();
    plan.prepare = [&plan, visit, account](db::Connection& c) {
        if (visit.newVisit) {
            // Registered once, with the lines: a save that fails registers nothing.
            plan.patientId = EmployeeReg().RegisterVisit(c, visit.hospitalNumber, account);
        } else if (HasLateChargesOPD(visit.visitId)) {
            // The first posting closes the visit's late-charges allowance.
            c.execute("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 0 WHERE IDNum = ?", {visit.visitId});
        }
    };
    const int shift = defaultInstance<frmShift>().Shift();
    plan.postLine = [this, &plan, visit, doctor, target, shift](const postingsave::PostingLine& line, const QString& slip) {
        using components::omitted;
        DrugComponent->Drug.AppendStockCard(visit.hospitalNumber, plan.patientId, line.itemId, serverStamp(), slip,
                                            line.quantity, 0, line.amount, CurrentUserID,
                                            m_cells.TextMatrix(line.row, kDosage), doctor, StockLocationID, target,
                                            "OPD", shift, "CS", "CS", omitted, omitted, omitted, omitted, "O", omitted,
                                            omitted, omitted, omitted, omitted, HostID);
    };
}

OutPatientEntry::SavedSlip OutPatientEntry::savedSlip(const QString& patientId, const QString& slipNumber) const
{
    return SavedSlip{patientId, header.hospitalNumber.trimmed(), header.name.trimmed(), header.doctorName.trimmed(),
                     header.accountName.trimmed(), slipNumber};
}

} // namespace posting
