// Every catalogue entry built by the report window: its file, the values its parameter fields
// receive (with their types), its title, group tree, automatic export and log-on database.
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "shared/clsCashInfo.h"
#include "support/DeskFixture.h"
#include "support/ProgramFolder.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// What one catalogue entry should produce. The order of params matters, because the probe file is
// written from it and the results are compared by position.
struct Expected {
    short number;
    QString title;
    QString file;
    Values params;
    // True when opening the report asks whether to export it.
    bool exports = true;
    bool treeOff = false;
    // The log-on database the report's table should end up with; entry 21 alone expects another
    // one.
    QString database = "INVENTORY";
};

// The three dates are written in different styles, so the expected values show which entries pass
// a date on as given and which rewrite it: entry 3 turns 3/1/2025 into 03/01/2025.
const QString RD = "3/1/2025";   // ReportDate as a caller might give it
const QString ED = "3/31/2025";  // EndDate
const QString SD = "2025-02-01"; // StartDate
const QString HN = "Riverside General Hospital";
const QString HA = "14 Harbour Road, Yelmont";
// A second name and address, held in mdlMain while the first pair is held in CashInfo. Entries 38
// and 39 fill their fields from this pair, and the differing texts reveal a mix-up.
const QString HN1 = "RIVERSIDE GENERAL (PROFILE)";
const QString HA1 = "HARBOUR ROAD (PROFILE)";
// Kept as a short because the type of each value is checked too; a plain 2 would be an int.
const QVariant shift2 = QVariant::fromValue<short>(2);

Values hosp() { return {{"HOSPITALNAME", HN}, {"HOSPITALADDRESS", HA}}; }
// The range starts at ReportDate, not at StartDate. Entries that do start at StartDate spell out
// their dates in the list.
Values range() { return {{"@STARTDATE", RD}, {"@ENDDATE", ED}}; }

// The expected catalogue, written out by hand and not derived from the real one, so that a change
// to an entry has to be made in both places.
QList<Expected> expectedCatalogue()
{
    // Titles carry the dates as given, for example " (3/1/2025-3/31/2025)".
    const QString overRange = " (" + RD + "-" + ED + ")";
    const QString byShift = " (" + RD + ") 2";
    const Values shiftParams = Values{{"@STRREPORTDATE", RD}, {"@INTSHIFT", shift2}} + hosp();
    // Entries 41 and 42 take the location set on the window, 136, whereas entry 1 takes the stock
    // location 21S.
    const Values income = hosp() + Values{{"@STRTRANSDATE", RD}, {"@LOCATIONID", "136"}};
    // The monthly summaries use the third location setting, 21R.
    const Values monthly = range() + hosp() + Values{{"@LOCATIONID", "21R"}};
    return {
        {1, "Daily Income Report", "IncomeReportDalvo.rpt",
         Values{{"@STRTRANSDATE", RD}} + hosp() + Values{{"@LOCATIONID", "21S"}, {"@PATIENTCLASS", "In-Patient"}}},
        {2, "Admission List Report", "AdmissionList.rpt", hosp()},
        {3, "Discharge List Report", "DailyDischarge.rpt", Values{{"DCRDATE", "03/01/2025"}, {"@STRDCRDATE", "03/01/2025"}} + hosp()},
        {4, "Patients with Discharge Order", "ForDischarge.rpt", Values{{"@DATETODAY", "03/01/2025"}} + hosp()},
        {7, "Dalvo Oxygen Cost Center Slip", "Chargeslip_OX.rpt", Values{{"@REFNUM", "C0042C"}} + hosp()},
        {8, "Charges On Oxygen Consumption", "ChargePipeInReport_OX.rpt", hosp() + Values{{"@IDNUM", "26001201"}}},
        {10, "Summarized Daily Income Report" + overRange, "CashDailyIncomeSumm.rpt", range() + hosp()},
        {11, "Detailed Daily Income Report" + overRange, "CashDailyIncome.rpt", range() + hosp()},
        {12, "Summarized Daily Income Report" + byShift, "CashDailyIncomeSummShift.rpt", shiftParams},
        {13, "Detailed Daily Income Report" + byShift, "CashDailyIncomeShift.rpt", shiftParams},
        {14, "Monthly Income Report" + overRange, "CashDailyIncomeSummRange.rpt",
         {{"@STRSTARTDATE", RD}, {"@STRENDDATE", ED}, {"HOSPITALNAME", HN}}},
        {17, "Dalvo Oxygen Cancel Slip", "Chargeslip_OXCancelled.rpt", Values{{"@REFNUM", "C0042C"}} + hosp()},
        {18, "Form1", "PatientsWithDischargeNotice.rpt", {{"@DEPARTMENTID", "CS"}}, true, true},
        {19, "Form1", "ReportClearance.rpt", Values{{"@DEPARTMENTID", "CS"}} + range() + hosp(), true, true},
        {20, "List of Posted (In-Patient)", "PostedByIndividual.rpt", Values{{"@STRIDNUM", "26001201"}} + hosp()},
        {21, "Verification Reference Number", "Verification.rpt", {{"@REFNUM", "11"}, {"HOSPADD", "Yelmont"}}, true,
         true, "BILLING"},
        {22, "Summary Charges On Oxygen Consumption", "OxygenIncomeReport.rpt",
         range() + hosp() + Values{{"PREPAREDBY", "DELA CRUZ, JUAN"}, {"CERTIFIEDBY", ""}}},
        {23, "List of Released Assessments", "ListOfAssessments_GroupbyStatus.rpt",
         range() + Values{{"@REVENUEID", "CS"}} + hosp() + Values{{"PREPAREDBY", "DELA CRUZ, JUAN"}}},
        {24, "Daily Income Report", "IncomeReportDalvoOPD.rpt", Values{{"@STRTRANSDATE", RD}} + hosp()},
        {25, "Tank Tag Form", "TankTagForm.rpt", {{"@TANKNUM", "T-07"}, {"@ITEMID", "100101"}, {"HOSPITALNAME", HN}}, true, true},
        {26, "Daily Income Report", "MonthlyIncomeReportDalvo.rpt", range() + hosp()},
        {27, "Daily Income Report", "MonthlyIncomeReportDalvoOPD.rpt", range() + hosp()},
        {28, "Daily Income Report", "MonthlyIncomeReportDalvoALL.rpt", range() + hosp()},
        {29, "Dalvo Oxygen Cost Center Slip", "ChargeSlip_OX_Assess.rpt", Values{{"@REFNUM", "C0042C"}} + hosp()},
        {30, "Dalvo Rental Income Report (Details)", "Report_DalvoRentalsByRange.rpt", range() + hosp()},
        {31, "Dalvo Rental Income Report (Summary)", "Report_DalvoRentalsByRange_Summary.rpt", range() + hosp()},
        {32, "Package Request", "PackageRequestChargeslip.rpt", hosp() + Values{{"@CHARGESLIP", "C0042C"}, {"@REVENUEID", "CS"}}},
        {33, "WOD/Pharmacy Issuance", "ReportConsumptionIssuance.rpt", hosp() + range()},
        {34, "WOD/Pharmacy Total Daily Output", "ReportPharmacyTotalDailyOutput.rpt", hosp() + range()},
        {36, "Dalvo Summary Report of Return", "ListOfMonthlyReturnedItems.rpt", hosp() + range() + Values{{"@LOCATIONID", "21R"}}},
        {37, "Package Request", "ReportPackageRequest.rpt", hosp() + Values{{"@REVENUEID", "CS"}} + range()},
        {38, "Admission List Report", "AdmissionListDateRange.rpt",
         {{"@STARTDATE", "02/01/2025"}, {"@ENDDATE", "03/31/2025"}, {"HOSPITALNAME", HN1}, {"HOSPITALADDRESS", HA1}}},
        {39, "Form1", "SuppliesConsumptionReport.rpt",
         {{"@ITEMID", "100108"}, {"@STARTDATE", SD}, {"@ENDDATE", ED}, {"HOSPITALNAME", HN1}, {"HOSPITALADDRESS", HA1}}},
        {41, "Daily Income Report General Central Service", "IncomeReportDalvo.rpt", income, false},
        {42, "Daily Income Report O.R. Central Service", "IncomeReportDalvo.rpt", income, false},
        {43, "Critical Stocks", "DalvoCriticalStocks.rpt", {{"@LOCATIONID", "136"}}, false},
        {44, "Expiring Stocks", "DalvoExpiringStocks.rpt", {{"@LOCATIONID", "136"}, {"@ALERT", QVariant::fromValue<short>(2)}}, false},
        {45, "Revoked Assessments", "RevokedAssessments.rpt", {{"@REVENUEID", "RV"}, {"@STARTDATE", SD}, {"@ENDDATE", ED}}, false},
        {46, "List of Corrected Items", "ListOfCorrectedItems.rpt",
         {{"@REVENUEID", "CC"}, {"@ITEMID", "100101"}, {"@STARTDATE", SD}, {"@ENDDATE", ED}}},
        {47, "Monthly Inpatient Income Report - Summary", "rptInpatientMonthlySummary.rpt", monthly},
        {48, "Monthly Outpatient Income Report - Summary", "rptOutpatientMonthlySummary.rpt", monthly},
        {49, "Nursing Services Report", "Dalvo_ListIndividualPosted_NURSESERVICES.rpt",
         {{"@IDNUM", "26001201"}, {"@HOSPITALNAME", HN}, {"@HOSPITALADDRESS", HA}}},
    };
}

// A report file with a parameter field for each name (written as a careless designer might:
// blanks around, lower case) and one more the catalogue never fills.
QByteArray probeFile(const Values& params)
{
    QJsonArray fields;
    // The fields keep the order of params, which lets the test compare them by index.
    for (const auto& [name, value] : params)
        fields.append(QJsonObject{{"name", " " + name.toLower() + " "}});
    // Comes last, so the test can find it at the back and see that its default survives.
    fields.append(QJsonObject{{"name", "UNTOUCHED"}, {"default", "as designed"}});
    // The table's location names INVENTORY, so an entry that should log on elsewhere has to change
    // it.
    const QJsonObject report{{"parameters", fields},
                             {"tables", QJsonArray{QJsonObject{{"name", "rows"}, {"location", "INVENTORY.dbo.tbProbe"}}}}};
    return QJsonDocument(report).toJson();
}

class ReportCatalogueTest : public testsupport::DeskFixture {};

// Builds each entry from a probe file made for it and compares what the window did with the
// expected record. Nothing here depends on the layout of the real report files.
TEST_F(ReportCatalogueTest, EveryEntryBuildsItsReport)
{
    testsupport::ProgramFolder folder;
    // The probe table exists in both databases, since entry 21 logs on to BILLING and the others
    // to INVENTORY.
    exec("CREATE TABLE tbProbe (Marker TEXT COLLATE CI)");
    exec("CREATE TABLE BILLING.tbProbe (Marker TEXT COLLATE CI)");
    mdlMain::ClientName = "QO";
    // The three locations, 21S, 21R and the window's 136, differ on purpose of the comparison: a
    // field filled from the wrong setting shows at once.
    mdlMain::StockLocationID = "21S";
    mdlMain::RuzoderoduLocationID = "21R";
    mdlMain::HospitalCompany = HN1;
    mdlMain::HospitalAddress1 = HA1;
    CashInfo().setHospitalName(HN);
    CashInfo().setHospitalAddress(HA);
    frmView& view = frmView::defaultInstance();
    // The window's values are set once before the loop. An entry that altered one of them would
    // therefore upset the entries after it.
    view.ReportDate = RD;
    view.EndDate = ED;
    view.StartDate = SD;
    view.IDnumber = "26001201";
    view.Chargeslip = "C0042C";
    // Entry 21 looks up this number, while the slips of entries 7, 17 and 29 take theirs from
    // Chargeslip under the same parameter name.
    view.vlRefnum = "11";
    view.TankNum = "T-07";
    view.ItemID = "100101";
    // Entry 39 fills @ITEMID from DrugCode, entries 25 and 46 from ItemID; the two codes differ so
    // that a swap is caught.
    view.DrugCode = "100108";
    view.LocationID = "136";
    // Entry 45 is the one that receives this code; the other revenue parameters expect CS or CC
    // whatever the window holds.
    view.RevenueID = "RV";
    view.Shift = 2;

    const QList<Expected> expected = expectedCatalogue();
    // An entry added to the catalogue without a record in the list above fails here, before the
    // loop could pass over it.
    ASSERT_EQ(expected.size(), printing::reportCatalogue().size());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.number);
        // The file has to be written anew for each entry and before loading: 1, 41 and 42 share
        // one file name, but entry 1 expects other parameters than the other two.
        folder.write("Reports/" + e.file, probeFile(e.params));
        // The answer is queued beforehand because the question comes up while the form loads. No
        // keeps the test from exporting.
        if (e.exports)
            prompts->answer(platform::BoxAnswer::No);
        // Boxes from earlier entries stay in the list, so the count before loading is needed to
        // tell how many this entry showed.
        const qsizetype boxes = prompts->shown.size();

        view.WhatReport = e.number;
        ASSERT_TRUE(view.Form_Load());
        const auto report = view.shownReport();
        ASSERT_TRUE(report);
        EXPECT_EQ(QFileInfo(report->fileName()).fileName(), e.file);
        EXPECT_EQ(view.windowTitle(), e.title);
        EXPECT_EQ(view.CRViewer1->displayGroupTree(), !e.treeOff);
        EXPECT_EQ(report->tables()[0].logOnInfo().database, e.database);
        // Title and comments come from the CashInfo pair for all entries, even for 38 and 39,
        // whose parameter fields carry the other pair.
        EXPECT_EQ(report->reportTitle(), HN);
        EXPECT_EQ(report->reportComments(), HA);
        // The question of the automatic export is the only box: every entry but 41 to 45 asks it.
        EXPECT_EQ(prompts->shown.size() - boxes, e.exports ? 1 : 0);
        if (e.exports)
            EXPECT_EQ(prompts->last().text, "Do you want to export the file?");

        const auto& fields = report->parameterFields();
        // One more than expected for the untouched field. A mismatch stops the test before the
        // indexing below could run past the end.
        ASSERT_EQ(fields.size(), size_t(e.params.size() + 1));
        for (qsizetype i = 0; i < e.params.size(); ++i) {
            SCOPED_TRACE(e.params[i].first.toStdString());
            // The fields were named in lower case with blanks around them, so a value arrives only
            // if names are matched trimmed and without regard to case.
            EXPECT_EQ(fields[i].currentValue(), e.params[i].second);
            // Variants holding a short and an int can compare equal, so the type needs a check of
            // its own.
            EXPECT_EQ(fields[i].currentValue().typeId(), e.params[i].second.typeId());
        }
        EXPECT_EQ(fields.back().currentValue().toString(), "as designed");
        // The form is closed before the next pass rewrites the report file and loads again.
        view.Form_Unload();
    }
    EXPECT_EQ(programEnds, 0);
}

} // namespace
