// Saving and printing company supplies: the values each line posts (its stock-card row, its
// company-supplies line with the mark-up it was priced at, its verifier stamp) under one slip,
// a new visit registered inside the save, the slip printed once from what was saved, and
// nothing posted to a refused patient or after a failure.
#include "CompanyFixture.h"
#include "db/Procedures.h"
#include "posting/PostingChecks.h"
#include "reportengine/Report.h"
#include "shared/DefaultInstance.h"
#include "shared/frmShift.h"
#include "support/RefusingTrigger.h"
#include <QPrinterInfo>

using platform::BoxAnswer;
using Saved = company::CompanyEntry::Saved;

namespace {
using company_test::CompanyEntry;
using company_test::CompanyPosting;
using company_test::Find;
using company_test::Twin;
using company_test::Visit;
using posting_test::CardValue;
using posting_test::expectCardValues;

class CompanySave : public CompanyPosting {
protected:
    void SetUp() override
    {
        CompanyPosting::SetUp();
        defaultInstance<frmShift>().setShift(2);
        side.start(in);
        out.clearAll = in.clearAll;
    }

    // Three lines: 2 × 100.00 at 15 %, then at 20 % 1 × 70.00 and 4 × 5.00 (out-patients:
    // 63.00 and 4.50).
    void enterThree(CompanyEntry& e)
    {
        e.markUpBox = "15";
        ASSERT_TRUE(line(e, 1, "100112", "2"));
        e.markUpBox = "20";
        ASSERT_TRUE(line(e, 2, "100103", "1"));
        ASSERT_TRUE(line(e, 3, "100101", "4"));
    }
    QString counter() const { return mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(); }
    db::Recordset card(const QString& hospitalNumber)
    {
        return conn().query("SELECT * FROM tbInvStockCard WHERE HospNum = ? AND TransDate >= ? ORDER BY StockCardID",
                            {hospitalNumber, db::toDbDateTime(clock)});
    }
    db::Recordset companyLines(const QString& hospitalNumber)
    {
        return conn().query("SELECT * FROM tbPharmaCompanyMeds WHERE HospNum = ? ORDER BY CompanyMedsID", {hospitalNumber});
    }
    // Each company line: patient id, item, unit price, quantity, amount, mark-up.
    void expectCompanyLines(const QString& hospitalNumber, const QString& slip, const QString& patientId,
                            const QStringList& markUps)
    {
        const db::Recordset rows = companyLines(hospitalNumber);
        ASSERT_EQ(rows.recordCount(), 3);
        const bool inPatient = patientId.startsWith("26");
        const struct {
            const char* item;
            double price, quantity, amount;
        } expected[] = {{"100112", 115, 2, 230},
                        {"100103", inPatient ? 84 : 75.6, 1, inPatient ? 84 : 75.6},
                        {"100101", inPatient ? 6 : 5.4, 4, inPatient ? 24 : 21.6}};
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(rows.at(r, "RefNum").toString(), slip);
            EXPECT_EQ(rows.at(r, "IDNum").toString(), patientId);
            EXPECT_EQ(rows.at(r, "ItemID").toString(), expected[r].item);
            EXPECT_DOUBLE_EQ(rows.at(r, "UnitPrice").toDouble(), expected[r].price);
            EXPECT_DOUBLE_EQ(rows.at(r, "Quantity").toDouble(), expected[r].quantity);
            EXPECT_DOUBLE_EQ(rows.at(r, "Amount").toDouble(), expected[r].amount);
            EXPECT_EQ(rows.at(r, "MarkUp").toString(), markUps[r]);
            EXPECT_EQ(rows.at(r, "Status").toInt(), 0);
        }
    }

    posting_test::SaveSide side;
};

TEST_F(CompanySave, ThreeLinesOfABilledAdmissionUnderOneSlip)
{
    exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'", {db::toDbDateTime(clock.addDays(-1))});
    supervisorApproves(true);
    ASSERT_EQ(in.find("26001202"), Find::Accepted);
    const QString room = mdlMain::PatientComponent->RoomNumber;
    enterThree(in);
    in.markUpBox = "99"; // typed after the lines: it prices nothing, and no line records it
    cells.setTextMatrix(1, 7, "O'Neil's kit");
    const QString slip = counter();
    ASSERT_EQ(in.save(" D014 ", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    const db::Recordset rows = card("000452");
    ASSERT_EQ(rows.recordCount(), 3);
    expectCardValues(rows, 0,
                     std::vector<CardValue>{{1, "HospNum", "000452"},
                                            {2, "IdNum", "26001202"},
                                            {3, "ItemID", "100112"},
                                            {4, "EntryDate", db::toDbDateTime(clock)},
                                            {5, "RefNum", slip},
                                            {6, "Quantity", 2.0},
                                            {7, "IssuedQuantity", 0.0},
                                            {8, "Amount", 230.0},
                                            {9, "UserID", "0001"},
                                            {11, "DoctorID", "D014"},
                                            {12, "LocationID", "21"},
                                            {13, "TargetLocationID", ""},
                                            {14, "RoomID", room},
                                            {15, "Shift", 2},
                                            {16, "SummaryCode", "CS"},
                                            {17, "TransType", "CS"},
                                            {20, "Remarks", "O'Neil's kit"},
                                            {22, "PatientType", QVariant()},
                                            {28, "HostID", "WS01"}});
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.at(r, "RefNum").toString(), slip);
        // The supervisor who let the billed account be charged.
        EXPECT_EQ(rows.at(r, "VerifyID").toString(), "9001");
    }
    expectCompanyLines("000452", slip, "26001202", {"15", "20", "20"});
    // The counter moved once; the window was cleared; the entry is not posted again.
    EXPECT_EQ(counter().toLongLong(), slip.toLongLong() + 1);
    EXPECT_EQ(side.cleared, 1);
    EXPECT_FALSE(in.hasAcceptedPatient());
    EXPECT_EQ(in.save("D014", ""), Saved::Skipped);
    EXPECT_EQ(card("000452").recordCount(), 3);
}

TEST_F(CompanySave, ANewVisitIsRegisteredOnceAndItsSlipPrintedOnce)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '97'"); // straight to the printer
    exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C200' WHERE HospNum = '000453'");
    pickerChooses("Drummage::frmOPDListPrevious", "000453");
    ASSERT_EQ(out.chooseVisit("000453"), Visit::New);
    ASSERT_EQ(out.chooseDoctor("D022"), CompanyEntry::DoctorChoice::Chosen);
    enterThree(out);
    ASSERT_TRUE(out.print("D022", "")) << prompts->texts().join(" | ").toStdString();

    const db::Recordset visits = conn().query("SELECT IDNum, AccountNum FROM PATIENT_DATA.tbOutPatient WHERE HospNum = '000453'");
    ASSERT_EQ(visits.recordCount(), 1);
    const QString visit = visits.text("IDNum");
    EXPECT_EQ(visits.text("AccountNum"), "C200");
    const db::Recordset rows = card("000453");
    ASSERT_EQ(rows.recordCount(), 3);
    const QString slip = rows.at(0, "RefNum").toString();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.at(r, "IdNum").toString(), visit);
        EXPECT_EQ(rows.at(r, "RefNum").toString(), slip);
        EXPECT_EQ(rows.at(r, "RoomID").toString(), "OPD");
        EXPECT_EQ(rows.at(r, "PatientType").toString(), "O");
        EXPECT_TRUE(rows.at(r, "VerifyID").toString().isEmpty()); // no approval was asked
    }
    expectCompanyLines("000453", slip, visit, {"15", "20", "20"});

    // Printed once, straight to the printer, under the number used and the registered visit.
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    const reportengine::PrintJob& job = reportengine::printJobs()[0];
    EXPECT_EQ(job.reportFile, "OPDChargeSlip.rpt");
    EXPECT_FALSE(job.withDialog);
    EXPECT_TRUE(job.text.contains(slip)) << job.text.toStdString();
    EXPECT_TRUE(job.text.contains("AQUINO, MIGUEL TORRES")) << job.text.toStdString();
    EXPECT_TRUE(job.text.contains("100112  ALCOHOL 70% ISOPROPYL, 500 ML  2  230.00")) << job.text.toStdString();
    EXPECT_TRUE(job.text.contains("TOTAL  327.20")) << job.text.toStdString();
    EXPECT_EQ(db::openProcedure(conn(), "Pharma_ChargeSlipPrint", {visit, "WS01", slip}).recordCount(), 3);
    EXPECT_TRUE(out.SlipPrinted);
    EXPECT_FALSE(out.print("D022", ""));
    EXPECT_EQ(reportengine::printJobs().size(), 1);
}

// The slip goes where the manual postings' slips go: the report window while the desk previews
// charge slips; a print-out that could not be made is not counted as printed.
TEST_F(CompanySave, TheSlipIsPreviewedOrMarkedPrintedOnlyWhenPrinted)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '97'");
    posting_test::Previewed seen;
    posting_test::previewInto(seen);
    acceptPatient(Twin::InPatient);
    enterThree(in);
    ASSERT_TRUE(in.print("D014", ""));
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.parameters.value("ADMNUM"), "26001203");
    EXPECT_EQ(seen.parameters.value("ROOM"), "412 - PRIVATE ROOM");
    EXPECT_EQ(seen.parameters.value("TRANSTYPE"), "MP");
    EXPECT_TRUE(seen.text.contains("TOTAL  338.00")) << seen.text.toStdString();
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    EXPECT_TRUE(in.SlipPrinted);

    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this workstation has a printer";
    exec("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '97'");
    reportengine::setPrintToFolder({});
    acceptPatient(Twin::InPatient);
    enterThree(in);
    prompts->shown.clear();
    EXPECT_FALSE(in.print("D014", ""));
    EXPECT_TRUE(prompts->last().text.startsWith("No printer is installed on this workstation")) << prompts->last().text.toStdString();
    EXPECT_FALSE(in.SlipPrinted);
    EXPECT_EQ(card("000453").recordCount(), 6); // saved all the same
}

TEST_F(CompanySave, AnOldVisitsAllowanceIsClosedAndItsApprovalStamped)
{
    exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 1, AdmDate = ? WHERE IDNum = '454B'",
         {db::toDbDateTime(clock.addDays(-3))});
    supervisorApproves(true);
    ASSERT_EQ(out.chooseVisit("454B"), Visit::Existing);
    enterThree(out);
    // The number forecast is already on the stock card: it is passed over and consumed.
    const QString forecast = counter();
    exec("INSERT INTO tbInvStockCard (RefNum, ItemID) VALUES (?, '100101')", {forecast});
    // No doctor: the out-patient save asks, and goes on with Yes.
    prompts->answer(BoxAnswer::Yes);
    ASSERT_EQ(out.save("", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(prompts->texts(), QStringList{"There is no requesting doctor provided. Do you want to proceed?"});
    const db::Recordset rows = card("000454");
    ASSERT_EQ(rows.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.at(r, "IdNum").toString(), "454B");
        EXPECT_EQ(rows.at(r, "VerifyID").toString(), "9001");
        EXPECT_EQ(rows.at(r, "DoctorID").toString(), "");
    }
    const QString slip = rows.at(0, "RefNum").toString();
    EXPECT_EQ(slip.toLongLong(), forecast.toLongLong() + 1);
    EXPECT_EQ(counter().toLongLong(), forecast.toLongLong() + 2);
    expectCompanyLines("000454", slip, "454B", {"15", "20", "20"});
    EXPECT_EQ(conn().scalar("SELECT LateCharges FROM PATIENT_DATA.tbOutPatient WHERE IDNum = '454B'").toInt(), 0);
}

TEST_F(CompanySave, NothingIsPostedToARefusedPatientOrAfterAFailure)
{
    const QString slip = counter();
    const auto nothingPosted = [&] {
        EXPECT_TRUE(card("000452").isEmpty());
        EXPECT_TRUE(card("000453").isEmpty());
        EXPECT_TRUE(companyLines("000452").isEmpty());
        EXPECT_TRUE(companyLines("000453").isEmpty());
        EXPECT_EQ(counter(), slip);
        EXPECT_TRUE(reportengine::printJobs().isEmpty());
    };
    // Lines entered for one admission; the next find is refused: they are not posted to it.
    acceptPatient(Twin::InPatient);
    enterThree(in);
    exec("UPDATE PATIENT_DATA.tbPatient SET OKDalvo = 0 WHERE IDNum = '26001202'");
    prompts->answer(BoxAnswer::Yes); // the lines go for the new patient
    EXPECT_EQ(in.find("26001202"), Find::Refused);
    cells.setTextMatrix(1, 1, "100112"); // a line left on screen all the same
    cells.setTextMatrix(1, 4, "1");
    cells.setTextMatrix(1, 6, "115.00");
    EXPECT_NE(in.save("D014", ""), Saved::Posted);
    EXPECT_FALSE(in.print("D014", ""));
    nothingPosted();
    in.clearLines();

    // A zero amount refuses the whole save; an empty doctor stops Print.
    acceptPatient(Twin::InPatient);
    enterThree(in);
    cells.setTextMatrix(2, 6, "0");
    prompts->shown.clear();
    EXPECT_FALSE(in.print("D014", ""));
    EXPECT_EQ(prompts->texts(),
              QStringList{"Please check the quantity or amount of the entered items. Some entries have zero value!"});
    cells.setTextMatrix(2, 6, "84.00");
    EXPECT_FALSE(in.print("", ""));
    EXPECT_EQ(prompts->last().text, "pls add requesting doctor..");
    nothingPosted();

    // The company line fails after the stock-card rows were written: all of it goes back, and
    // the entry stays for another try.
    refuseWrites(conn(), "tbPharmaCompanyMeds", "INSERT", "The company table is full.");
    EXPECT_FALSE(in.print("D014", ""));
    EXPECT_EQ(prompts->last().text.toStdString(), testsupport::kRefusedSaveWords.toStdString());
    EXPECT_TRUE(card("000453").isEmpty());
    nothingPosted();
    EXPECT_TRUE(in.hasAcceptedPatient());
    EXPECT_FALSE(in.EntrySaved);
    EXPECT_EQ(cells.TextMatrix(3, 1), "100101");
    EXPECT_EQ(side.cleared, 0);
}

} // namespace
