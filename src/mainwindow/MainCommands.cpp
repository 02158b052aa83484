/*
 * Turns the menu into a fixed table searched by item name, so a new command is a new row and no
 * new code. Three small builders fill in the common shapes of a row; rows that need other
 * properties are written out in full. The table is built on the first lookup, is not changed
 * afterwards and lives until the program ends, which is why menuCommand can hand out a plain
 * pointer into it.
 */
#include "mainwindow/MainCommands.h"

namespace mainwindow {
namespace {

// A row for a window that takes no properties. To give a report number the display has to be
// spelled out first, as the mnuSDReport row does with Display::Modal and 39.
Command window(const char* item, const char* name, Display display = Display::Modal, short report = 0)
{
    return {item, {name, {}, display}, report};
}

// The two numbers go to different places: reportType is handed to the dialog as its ReportType
// property, while report stays in the row as Command::report. They need not agree: mnuIncomeOut
// gives the dialog 12 and records 24.
Command report(const char* item, const char* dialog, short reportType, short report, Display display = Display::Modal)
{
    return {item, {dialog, {{"ReportType", reportType}}, display}, report};
}

// One window serves two menu items, told apart by the number: mnuPostInPatient opens frmReturn
// with 1, mnuAdjustmentInPatient opens it with 2.
Command returns(const char* item, const char* name, int returnOrAdjustment)
{
    return {item, {name, {{"ReturnOrAdjustment", returnOrAdjustment}}, Display::Modal}, 0};
}

std::vector<Command> buildTable()
{
    const Display modeless = Display::Modeless;
    // Keep the item names unique, since the lookup stops at the first match. Windows and numbers
    // may repeat.
    return {
        // Post Items and Others.
        window("mnuManualInPatient", "frmEntry"),
        window("mnuManualOutPatient", "frmEntryOP"),
        window("mnuEmployeesMeds", "frmEmployee"),
        window("mnuIPOxygenEntry", "frmOxygenIP"),
        window("mnuOPOxygenEntry", "frmOxygenOP"),
        window("mnuOXCash", "frmOxygenCash"),
        window("mnuAssessment", "frmCashEntry"),
        window("mnuCompanyIn", "frmEntryMarkUp"),
        window("mnuCompanyOut", "frmEntryOPMarkUp"),
        returns("mnuPostInPatient", "frmReturn", 1),
        returns("mnuPostOutPatient", "frmReturnOP", 1),
        window("mnuReturnCash", "frmReturnCash"),
        window("mnuReturnCashInvoice", "frmReturnCashEntry"),
        returns("mnuAdjustmentInPatient", "frmReturn", 2),
        returns("mnuAdjustmentOutPatient", "frmReturnOP", 2),
        window("mnuSV", "frmListChargeSlip"),
        {"mnuListInPatient", {"frmListPosted", {{"IDNum", QString()}}, Display::Modal}, 0},
        {"mnuListOutPatient", {"frmListPostedOP", {{"IDNum", QString()}}, Display::Modal}, 0},
        report("mnuVerification", "frmVerification", 21, 21),
        // Options.
        window("mnuChargeSlip", "frmChargeSlip"),
        // Reports.
        window("mnuStockCard", "frmStockCard", modeless),
        report("mnuIRGCS", "frmReportsRange", 41, 41, modeless),
        report("mnuIRORCS", "frmReportsRange", 42, 42, modeless),
        report("mnuDailyIncome", "frmReports", 1, 1),
        report("mnuIncomeOut", "frmReports", 12, 24),
        report("mnuCashDailyDetailed", "frmReports", 11, 11),
        report("mnuMonthlyInpatientSummary", "frmReports", 23, 47),
        report("mnuMonthlyInpatientDetailed", "frmReports", 13, 26),
        report("mnuMonthlyOutpatientSummary", "frmReports", 24, 48),
        report("mnuMonthlyOutpatientDetailed", "frmReports", 14, 27),
        report("mnuAll", "frmReports", 15, 28),
        {"mnuAdmission", {"frmView", {{"WhatReport", 2}}, Display::Modal}, 2},
        report("mnuAdmissionByDateRange", "frmReportDateRange", 1, 38),
        report("mnuDailyDischarges", "frmReports", 2, 3),
        report("mnuDischOrder", "frmReports", 3, 4),
        report("mnuSalesReport", "frmReports", 4, 5),
        report("mnuSalesPackages", "frmReports", 5, 6),
        report("mnuHemoSales", "frmReports", 7, 15),
        report("mnuHemoSalesPack", "frmReports", 8, 16),
        // The report follows the type the dialog kept from its last use.
        {"mnuO2Summary", {"frmReportOX", {{"Summary", true}}, Display::Modal}, 0},
        {"mnuO2Station", {"frmReportOX", {{"Summary", false}, {"ReportType", 1}}, Display::Modal}, 22},
        {"mnuAssessmentReport",
         {"frmReportOX", {{"Summary", false}, {"Caption", QStringLiteral("List Of Released Assessments")}, {"ReportType", 2}},
          Display::Modal},
         23},
        report("mnuMonthlyCashRep", "frmReports", 6, 14),
        report("mnuCashDailySumm", "frmReports", 10, 10),
        report("mnuCashDailyDetailedIncomeReport", "frmReports", 11, 11),
        report("mnuShiftSummary", "frmReportsRange", 12, 12),
        report("mnuShiftDetailed", "frmReportsRange", 13, 13),
        report("mnuRentalDetails", "frmReports", 16, 30),
        report("mnuRentalSummary", "frmReports", 17, 31),
        report("mnuRepClearance", "frmReports", 9, 19),
        window("mnuSDReport", "frmPostedDrugs", Display::Modal, 39),
        report("mnuConsumption", "frmReports", 18, 33),
        report("mnuTotalDailyOutPut", "frmReports", 19, 34),
        report("mnuSummReturns", "frmReports", 21, 36),
        report("mnuPackageRequest", "frmReports", 22, 37),
        report("mnuRevokedAssessments", "frmReportDateRange", 45, 45),
        window("mnuListOfCorrectedItems", "frmReportFilter", Display::Modal, 46),
    };
}

} // namespace

const std::vector<Command>& menuCommands()
{
    // Initialised once and const from then on, so the addresses of its elements stay valid for
    // callers that keep them.
    static const std::vector<Command> table = buildTable();
    return table;
}

const Command* menuCommand(const QString& item)
{
    // A plain search from the top; the comparison is exact, case included.
    for (const Command& c : menuCommands())
        if (c.item == item)
            return &c;
    return nullptr;
}

} // namespace mainwindow
