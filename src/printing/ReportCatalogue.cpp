/*
 * Holds the table of printable reports: number, title, report file and the parameters to fill.
 * Titles and parameter values are stored as functions of ReportMembers, so the table is built once
 * while the values are read when a report is prepared. Small helpers make those functions, build
 * lists the entries, and reportCatalogue keeps the one shared copy. findCatalogueEntry looks an
 * entry up by its number.
 */
#include "printing/ReportCatalogue.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "printing/ReportDates.h"
#include "shared/clsCashInfo.h"

namespace printing {
namespace {

using Field = QString ReportMembers::*;

MemberValue member(Field f)
{
    // Captures which member to read, not its value, so the same entry serves later reports with
    // other members.
    return [f](const ReportMembers& m) { return QVariant(m.*f); };
}
MemberValue asMdy(Field f)
{
    return [f](const ReportMembers& m) { return QVariant(formatMdy(m.*f)); };
}
MemberValue text(const QString& t)
{
    return [t](const ReportMembers&) { return QVariant(t); };
}
MemberValue integer(short n)
{
    // Keeps the value a short inside the QVariant; a plain QVariant(n) would hold an int.
    return [n](const ReportMembers&) { return QVariant::fromValue<short>(n); };
}
// Takes a function that reads the global instead of the global's value; a copied value would stay
// as it was when the catalogue was built.
MemberValue global(const QString& (*read)())
{
    return [read](const ReportMembers&) { return QVariant(read()); };
}

const MemberValue HN = [](const ReportMembers&) { return QVariant(CashInfo().HospitalName()); };
const MemberValue HA = [](const ReportMembers&) { return QVariant(CashInfo().HospitalAddress()); };
// These two take the hospital's name and address from the mdlMain globals, where HN and HA ask
// CashInfo. Entries 38 and 39 use them.
const MemberValue HN1 = global([]() -> const QString& { return mdlMain::HospitalCompany; });
const MemberValue HA1 = global([]() -> const QString& { return mdlMain::HospitalAddress1; });
const MemberValue EMP = [](const ReportMembers&) {
    // Without a session user the name is empty, so a report can still be prepared.
    return QVariant(mdlMain::SessionUser ? mdlMain::SessionUser->EmployeeName() : QString());
};
const MemberValue StockLocation = global([]() -> const QString& { return mdlMain::StockLocationID; });
const MemberValue DispensingLocation = global([]() -> const QString& { return mdlMain::RuzoderoduLocationID; });
const MemberValue ShiftNumber = [](const ReportMembers& m) { return QVariant::fromValue<short>(m.Shift); };

std::function<QString(const ReportMembers&)> fixed(const QString& title)
{
    // A constant title is wrapped as a function too, so it fits the same field as the titles built
    // from dates and shift.
    return [title](const ReportMembers&) { return title; };
}
// "<title> (<ReportDate>-<EndDate>)"
std::function<QString(const ReportMembers&)> overRange(const QString& title)
{
    return [title](const ReportMembers& m) { return title + " (" + m.ReportDate + "-" + m.EndDate + ")"; };
}
// "<title> (<ReportDate>) <Shift>"
std::function<QString(const ReportMembers&)> byShift(const QString& title)
{
    // Shift 2 puts a 2 after the bracketed date.
    return [title](const ReportMembers& m) { return title + " (" + m.ReportDate + ") " + QString::number(m.Shift); };
}

QList<CatalogueParameter> hospital() { return {{"HOSPITALNAME", HN}, {"HOSPITALADDRESS", HA}}; }
QList<CatalogueParameter> reportRange()
{
    // The range starts at ReportDate, not StartDate. Entries that start from StartDate, such as
    // 38, 39, 45 and 46, spell out their own parameters.
    return {{"@STARTDATE", member(&ReportMembers::ReportDate)}, {"@ENDDATE", member(&ReportMembers::EndDate)}};
}

QList<CatalogueEntry> build()
{
    const MemberValue reportDate = member(&ReportMembers::ReportDate);
    const MemberValue endDate = member(&ReportMembers::EndDate);
    const MemberValue startDate = member(&ReportMembers::StartDate);
    const MemberValue chargeslip = member(&ReportMembers::Chargeslip);
    const MemberValue idNumber = member(&ReportMembers::IDnumber);
    const MemberValue locationId = member(&ReportMembers::LocationID);

    // Shared by entries 12 and 13.
    const auto byShiftParams = QList<CatalogueParameter>{{"@STRREPORTDATE", reportDate}, {"@INTSHIFT", ShiftNumber}} + hospital();
    // Shared by entries 41 and 42; the location comes from the members the caller fills.
    const auto incomeByLocation = hospital() + QList<CatalogueParameter>{{"@STRTRANSDATE", reportDate}, {"@LOCATIONID", locationId}};
    // Shared by entries 47 and 48; here the location is the desk's own dispensing location, read
    // from the global.
    const auto monthlySummary = reportRange() + hospital() + QList<CatalogueParameter>{{"@LOCATIONID", DispensingLocation}};

    QList<CatalogueEntry> c;
    // Returns a reference to the entry just added so that its options can be set in the same
    // statement. It must not be kept past the next add, because appending may move the list's
    // storage.
    auto add = [&](short number, std::function<QString(const ReportMembers&)> title, const QString& file,
                   QList<CatalogueParameter> parameters) -> CatalogueEntry& {
        c.append(CatalogueEntry{number, std::move(title), file, std::move(parameters)});
        return c.last();
    };
    // An empty function marks an entry that has no title, as in 18, 19 and 39; it must be tested
    // before it is called.
    const std::function<QString(const ReportMembers&)> none;

    // The In-Patient entry of the menu: the other classes have entries of their own.
    add(1, fixed("Daily Income Report"), "IncomeReportDalvo.rpt",
        QList<CatalogueParameter>{{"@STRTRANSDATE", reportDate}} + hospital()
            + QList<CatalogueParameter>{{"@LOCATIONID", StockLocation}, {"@PATIENTCLASS", text("In-Patient")}});
    add(2, fixed("Admission List Report"), "AdmissionList.rpt", hospital());
    // The report takes the same date under two parameter names, and both must be filled.
    add(3, fixed("Discharge List Report"), "DailyDischarge.rpt",
        QList<CatalogueParameter>{{"DCRDATE", asMdy(&ReportMembers::ReportDate)}, {"@STRDCRDATE", asMdy(&ReportMembers::ReportDate)}} + hospital());
    add(4, fixed("Patients with Discharge Order"), "ForDischarge.rpt",
        QList<CatalogueParameter>{{"@DATETODAY", asMdy(&ReportMembers::ReportDate)}} + hospital());
    add(7, fixed("Dalvo Oxygen Cost Center Slip"), "Chargeslip_OX.rpt", QList<CatalogueParameter>{{"@REFNUM", chargeslip}} + hospital());
    add(8, fixed("Charges On Oxygen Consumption"), "ChargePipeInReport_OX.rpt", hospital() + QList<CatalogueParameter>{{"@IDNUM", idNumber}});
    // Entries 10 and 11 cover a date range; 12 and 13 have the same wording but cover one date and
    // shift.
    add(10, overRange("Summarized Daily Income Report"), "CashDailyIncomeSumm.rpt", reportRange() + hospital());
    add(11, overRange("Detailed Daily Income Report"), "CashDailyIncome.rpt", reportRange() + hospital());
    add(12, byShift("Summarized Daily Income Report"), "CashDailyIncomeSummShift.rpt", byShiftParams);
    add(13, byShift("Detailed Daily Income Report"), "CashDailyIncomeShift.rpt", byShiftParams);
    add(14, overRange("Monthly Income Report"), "CashDailyIncomeSummRange.rpt",
        {{"@STRSTARTDATE", reportDate}, {"@STRENDDATE", endDate}, {"HOSPITALNAME", HN}});
    add(17, fixed("Dalvo Oxygen Cancel Slip"), "Chargeslip_OXCancelled.rpt", QList<CatalogueParameter>{{"@REFNUM", chargeslip}} + hospital());
    add(18, none, "PatientsWithDischargeNotice.rpt", {{"@DEPARTMENTID", text("CS")}}).groupTree = GroupTree::OffAfterParameters;
    add(19, none, "ReportClearance.rpt", QList<CatalogueParameter>{{"@DEPARTMENTID", text("CS")}} + reportRange() + hospital())
        .groupTree = GroupTree::OffAfterParameters;
    add(20, fixed("List of Posted (In-Patient)"), "PostedByIndividual.rpt", QList<CatalogueParameter>{{"@STRIDNUM", idNumber}} + hospital());
    {
        // The braces limit e to this entry, so the reference cannot be used after a later add.
        // This is the one entry that names a database to log on to.
        CatalogueEntry& e = add(21, fixed("Verification Reference Number"), "Verification.rpt",
                                {{"@REFNUM", member(&ReportMembers::vlRefnum)}, {"HOSPADD", text("Yelmont")}});
        e.groupTree = GroupTree::OffAfterParameters;
        e.logOnDatabase = "BILLING";
    }
    add(22, fixed("Summary Charges On Oxygen Consumption"), "OxygenIncomeReport.rpt",
        reportRange() + hospital() + QList<CatalogueParameter>{{"PREPAREDBY", EMP}, {"CERTIFIEDBY", text("")}});
    add(23, fixed("List of Released Assessments"), "ListOfAssessments_GroupbyStatus.rpt",
        reportRange() + QList<CatalogueParameter>{{"@REVENUEID", text("CS")}} + hospital() + QList<CatalogueParameter>{{"PREPAREDBY", EMP}});
    add(24, fixed("Daily Income Report"), "IncomeReportDalvoOPD.rpt", QList<CatalogueParameter>{{"@STRTRANSDATE", reportDate}} + hospital());
    // The group tree is turned off before opening here, whereas 18, 19 and 21 do it after the
    // parameters.
    add(25, fixed("Tank Tag Form"), "TankTagForm.rpt",
        {{"@TANKNUM", member(&ReportMembers::TankNum)}, {"@ITEMID", member(&ReportMembers::ItemID)}, {"HOSPITALNAME", HN}})
        .groupTree = GroupTree::OffBeforeOpening;
    // Entries 26 to 28 have the same title as 1 and 24, so a report must be picked by number,
    // never by title.
    add(26, fixed("Daily Income Report"), "MonthlyIncomeReportDalvo.rpt", reportRange() + hospital());
    add(27, fixed("Daily Income Report"), "MonthlyIncomeReportDalvoOPD.rpt", reportRange() + hospital());
    add(28, fixed("Daily Income Report"), "MonthlyIncomeReportDalvoALL.rpt", reportRange() + hospital());
    add(29, fixed("Dalvo Oxygen Cost Center Slip"), "ChargeSlip_OX_Assess.rpt", QList<CatalogueParameter>{{"@REFNUM", chargeslip}} + hospital());
    add(30, fixed("Dalvo Rental Income Report (Details)"), "Report_DalvoRentalsByRange.rpt", reportRange() + hospital());
    add(31, fixed("Dalvo Rental Income Report (Summary)"), "Report_DalvoRentalsByRange_Summary.rpt", reportRange() + hospital());
    // Prints the request of one charge slip; entry 37, with the same title, covers a date range.
    add(32, fixed("Package Request"), "PackageRequestChargeslip.rpt",
        hospital() + QList<CatalogueParameter>{{"@CHARGESLIP", chargeslip}, {"@REVENUEID", text("CS")}});
    add(33, fixed("WOD/Pharmacy Issuance"), "ReportConsumptionIssuance.rpt", hospital() + reportRange());
    add(34, fixed("WOD/Pharmacy Total Daily Output"), "ReportPharmacyTotalDailyOutput.rpt", hospital() + reportRange());
    add(36, fixed("Dalvo Summary Report of Return"), "ListOfMonthlyReturnedItems.rpt",
        hospital() + reportRange() + QList<CatalogueParameter>{{"@LOCATIONID", DispensingLocation}});
    add(37, fixed("Package Request"), "ReportPackageRequest.rpt",
        hospital() + QList<CatalogueParameter>{{"@REVENUEID", text("CS")}} + reportRange());
    // Both dates go through formatMdy here, while entries 39, 45 and 46 pass theirs as they stand.
    add(38, fixed("Admission List Report"), "AdmissionListDateRange.rpt",
        {{"@STARTDATE", asMdy(&ReportMembers::StartDate)}, {"@ENDDATE", asMdy(&ReportMembers::EndDate)},
         {"HOSPITALNAME", HN1}, {"HOSPITALADDRESS", HA1}});
    // The item comes from DrugCode, not from ItemID as in entries 25 and 46.
    add(39, none, "SuppliesConsumptionReport.rpt",
        {{"@ITEMID", member(&ReportMembers::DrugCode)}, {"@STARTDATE", startDate}, {"@ENDDATE", endDate},
         {"HOSPITALNAME", HN1}, {"HOSPITALADDRESS", HA1}});
    // This entry and the next differ only in number and title; what each covers depends on the
    // LocationID the caller sets. Export is switched off for 41 to 45.
    add(41, fixed("Daily Income Report General Central Service"), "IncomeReportDalvo.rpt", incomeByLocation).offersExport = false;
    add(42, fixed("Daily Income Report O.R. Central Service"), "IncomeReportDalvo.rpt", incomeByLocation).offersExport = false;
    add(43, fixed("Critical Stocks"), "DalvoCriticalStocks.rpt", {{"@LOCATIONID", locationId}}).offersExport = false;
    add(44, fixed("Expiring Stocks"), "DalvoExpiringStocks.rpt", {{"@LOCATIONID", locationId}, {"@ALERT", integer(2)}})
        .offersExport = false;
    add(45, fixed("Revoked Assessments"), "RevokedAssessments.rpt",
        {{"@REVENUEID", member(&ReportMembers::RevenueID)}, {"@STARTDATE", startDate}, {"@ENDDATE", endDate}})
        .offersExport = false;
    add(46, fixed("List of Corrected Items"), "ListOfCorrectedItems.rpt",
        {{"@REVENUEID", text("CC")}, {"@ITEMID", member(&ReportMembers::ItemID)}, {"@STARTDATE", startDate}, {"@ENDDATE", endDate}});
    add(47, fixed("Monthly Inpatient Income Report - Summary"), "rptInpatientMonthlySummary.rpt", monthlySummary);
    add(48, fixed("Monthly Outpatient Income Report - Summary"), "rptOutpatientMonthlySummary.rpt", monthlySummary);
    // The hospital parameters carry an @ in this report, so hospital() would not match their
    // names.
    add(49, fixed("Nursing Services Report"), "Dalvo_ListIndividualPosted_NURSESERVICES.rpt",
        {{"@IDNUM", idNumber}, {"@HOSPITALNAME", HN}, {"@HOSPITALADDRESS", HA}});
    return c;
}

} // namespace

const QList<CatalogueEntry>& reportCatalogue()
{
    // Built on the first call and never changed afterwards, so pointers to its entries stay valid
    // while the program runs. The value constants above are set up during start-up, so the first
    // call must not come from another file's static initialiser.
    static const QList<CatalogueEntry> catalogue = build();
    return catalogue;
}

const CatalogueEntry* findCatalogueEntry(int number)
{
    // The numbers have gaps, such as 5, 6 and 9, so a number is not a position in the list. An
    // unknown number gives a null pointer, which the caller must check; if a number were listed
    // twice, the earlier entry would win.
    for (const CatalogueEntry& e : reportCatalogue())
        if (e.number == number)
            return &e;
    return nullptr;
}

} // namespace printing
