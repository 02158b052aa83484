/*
 * Runs the out-patient side of manual posting: choosing the visit, pricing its lines, working out
 * the totals and filling in the save plan. The visit chooser sets the visit and the header texts
 * that pricing and saving then read, so a visit must be chosen before a save. At the save the
 * chooser's part of the plan comes first, and the line callback added here picks up the patient
 * number that part settles. Prices and totals travel as formatted text and are turned back into
 * numbers for arithmetic.
 */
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
    // A visit is charged while it may be charged as an out-patient or is open for late charges.
    m_visits.gate = [](const QString& visitId) -> std::optional<QString> {
        // The late-charges allowance is asked about only when the ordinary check fails. No value
        // refuses the visit; the empty text below accepts it with no approver to record.
        if (!mdlMain::IsOkeyChargeOPD(visitId) && !mdlMain::HasLateChargesOPD(visitId)) {
            mdlMain::ShowNotOpenForLateCharges();
            return std::nullopt;
        }
        return QString();
    };
}

OutPatientEntry::VisitChoice OutPatientEntry::chooseVisit(const QString& boxText)
{
    const VisitChoice choice = m_visits.choose(boxText);
    if (choice == VisitChoice::Existing)
        header.korvata = mdlMain::IsKorvata && mdlMain::IsKorvataPatient(header.visit.trimmed());
    else if (choice != VisitChoice::Nothing && choice != VisitChoice::Kept)
        // No foundation banner carries over from the visit before.
        header.korvata = false;
    return choice;
}

// The drug component must already hold the item, since its rates are read here without a search.
// One base price is picked by client and switch, then the steps after it may replace that price.
QString OutPatientEntry::unitPrice(const QString& code, bool replacement)
{
    using namespace mdlMain;
    const Selvak::DrugItem& drug = DrugComponent->Drug;
    const QString visit = patientKey();
    QString price;
    if (ClientName == "KORB") {
        // An out-patient is priced for the out-patient room "OP".
        bool sellingPrice = IsCompanyCodeShort(visit), inPatientPrice = false;
        // The price is rounded before the zero test, so 0.004 becomes 0.00 and the drug's `OPRate`
        // is used instead.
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
    // Plan prices come last so that they can override whichever base was picked, the in-patient
    // one included.
    applyPlanPrices(price, code.trimmed(), visit, true);
    return price;
}

double OutPatientEntry::typedPercent(const QString& box)
{
    const numbers::TypedNumber n = numbers::readTyped(box, numbers::percentField());
    return n.ok() ? n.value : 0;
}

OutPatientEntry::NetTotals OutPatientEntry::netTotals(const QString& totalCharges, const QString& discountBox)
{
    // A total of 250.00 with 10 in the box gives 10 / 100 * 250 = 25, so the labels read 250.00,
    // 25.00 and 225.00.
    return netTotalsWith(totalCharges, typedPercent(discountBox) / 100 * numbers::numberAtStart(totalCharges));
}

OutPatientEntry::NetTotals OutPatientEntry::netTotalsWith(const QString& totalCharges, double discount)
{
    // One format per label, whether a line, Clear Row or the discount box changed it.
    const QString mask = QStringLiteral("#######.00");
    NetTotals t;
    t.gross = " " + numbers::format(numbers::numberAtStart(totalCharges), "###0.00");
    t.discount = " " + numbers::format(discount, mask);
    // The net is taken from the two rounded texts so that the labels add up: 10.01 less 1.25125
    // shows 1.25 and 8.76.
    t.net = numbers::format(numbers::numberAtStart(t.gross) - numbers::numberAtStart(t.discount), mask);
    return t;
}

void OutPatientEntry::updatePriceOnCommit(int row)
{
    // Starts from the price already in the row; no base price is looked up again.
    QString price = m_cells.TextMatrix(row, kUnitPrice);
    applyPlanPrices(price, m_cells.TextMatrix(row, kCode).trimmed(), patientKey(), false);
    m_cells.setTextMatrix(row, kUnitPrice, price);
}

void OutPatientEntry::completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target)
{
    using namespace mdlMain;
    const ChosenVisit visit = *this->visit();
    m_visits.prepareSave(plan);
    const LinePosting posting{visit.hospitalNumber, QString(), doctor, target, defaultInstance<frmShift>().Shift()};
    // The callback holds the plan by reference, so the plan must outlive it; the doctor, target
    // and shift are fixed here and shared by every line.
    plan.postLine = [this, &plan, posting](const postingsave::PostingLine& line, const QString& slip) {
        LinePosting p = posting;
        p.patientId = plan.patientId; // a new visit's, once registered
        postVisitLine(line, slip, p);
    };
}

OutPatientEntry::SavedSlip OutPatientEntry::savedSlip(const QString& patientId, const QString& slipNumber) const
{
    return SavedSlip{patientId, header.hospitalNumber.trimmed(), header.name.trimmed(), header.doctorName.trimmed(),
                     header.accountName.trimmed(), slipNumber};
}

} // namespace posting
