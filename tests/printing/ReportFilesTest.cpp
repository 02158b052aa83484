/*
 * Follows a report from its file name to its printed page: finding the file, opening it, pointing
 * its tables at INVENTORY, filling its parameters, then rendering or showing it. The charge slip
 * tests put patient facts, a stock-card row and charge lines into the database through the
 * fixture's helpers, call SetChargeSlipReport and compare the page's plain text. Slip number
 * C0042C and clerk 0001 tie the values handed over to those rows. The viewer tests instead set
 * mdlMain::CurrentReport and call ShowReport, with a modal handler standing in for the person at
 * the window.
 */
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "printing/PrintTables.h"
#include "printing/ReportFiles.h"
#include "printing/frmReportViewer.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "support/DeskFixture.h"
#include "support/ProgramFolder.h"
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTreeWidget>

namespace {

using reportengine::Report;

// The helpers share one set of keys: patient H-0042, admission 1001, out-patient visit OP-77, room
// 301-B, doctor D-12 and slip C0042C. Changing a key in one helper breaks the joins the printed
// headers depend on, so change it in all of them and in the expected texts.
class ReportFilesTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because SessionUser is dereferenced below and has to exist by
        // then. The hospital name and address come back as the first two lines of the printed
        // slip, and the server name in the tables' log-on details.
        DeskFixture::SetUp();
        mdlMain::HospitalCompany = "St. Jude's Hospital";
        mdlMain::HospitalAddress1 = "12 Rizal Ave., Sta. Cruz";
        mdlMain::SessionUser->setServerName("DESKSERVER");
    }
    // The values a posting form hands over for its slip.
    static mdlMain::ChargeSlipValues slip()
    {
        // Several of these differ on purpose from what the rows hold: DOCTOR is "DR. SANTOS" while
        // doctor D-12 reads "SANTOS, JOSE", and TRANSDATE has no time while the stock card has
        // 14:05. The printed text therefore tells which source a slip used.
        mdlMain::ChargeSlipValues v;
        v.NAME = "DELA PAZ, MARIA";
        v.ADMNUM = "1001";
        v.HOSPNUM = "H-0042";
        v.ROOM = "301-B";
        v.ENCODER = "DELA CRUZ, JUAN";
        v.ISSUEDBY = "REYES, ANA";
        v.TRANSTYPE = "MP";
        v.INPUTUSERID = "0001";
        v.REFNUM = "C0042C";
        v.TRANSDATE = "12/13/2026";
        v.DOCTOR = "DR. SANTOS";
        v.STATION = "3RD FLOOR";
        v.AGE = "54";
        v.SEX = "F";
        return v;
    }
    // The patient, room, station, doctor and company a slip's rows lead to.
    void patientFacts()
    {
        // The master row carries account AC-9 while admission 1001 below carries AC-7. An
        // in-patient slip that prints PACIFIC SHIPPING CORP. has thus taken the company from the
        // admission, not from the master record.
        exec("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, Sex, BirthDate, AccountNum) "
             "VALUES ('H-0042', 'DELA PAZ', 'MARIA', 'F', '1972-03-04', 'AC-9')");
        exec("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, RoomID, AccountNum) VALUES ('1001', 'H-0042', '301-B', 'AC-7')");
        exec("INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum) VALUES ('OP-77', 'H-0042', 'AC-9')");
        exec("INSERT INTO Build_File.tbCoCompany (AccountNum, Company) VALUES ('AC-7', 'PACIFIC SHIPPING CORP.'), "
             "('AC-9', 'EMPLOYEES'' ADVANCES')");
        // Room 301-B leads to station 3F and so to "3RD FLOOR". DIALYSIS UNIT belongs to no room
        // here; a slip can reach it through a request's StationID.
        exec("INSERT INTO Build_File.tbCoRoom (RoomID, StationID) VALUES ('301-B', '3F')");
        exec("INSERT INTO Build_File.tbCoStation (StationID, Station) VALUES ('3F', '3RD FLOOR'), ('DI', 'DIALYSIS UNIT')");
        exec("INSERT INTO Build_File.tbCoDoctor (DoctorID, LastName, FirstName) VALUES ('D-12', 'SANTOS', 'JOSE')");
    }
    // One stock-card row of slip C0042C.
    void carded(const QString& id, const QString& room, const QString& doctor, const QVariant& request)
    {
        // The bound values follow the column list, where DoctorID comes before RoomID, and not the
        // order of this helper's own parameters. A null QVariant as request stores NULL, which
        // makes a row that was posted without a request.
        exec("INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, TransDate, DoctorID, RoomID, RequestNum, SummaryCode) "
             "VALUES ('C0042C', ?, 'H-0042', 'GZ-01', '2026-12-13 14:05:00', ?, ?, ?, 'CS')",
             {id, doctor, room, request});
    }
    void charge(const QString& user, const QString& id, const QString& item, const QString& desc, const QString& qty,
                double amount)
    {
        // The amount goes in twice, as the fifth argument and as the last. The slip number is
        // fixed, so lines charged in a row pile up on the same slip until tbPharmaChargePrint is
        // emptied.
        mdlMain::AppendCharge(user, "C0042C", desc, qty, amount, id, item, 0, 0, "", "", "", "", 0, false, 0, "", "", 0, 0, 0,
                              amount);
    }
};

// Adds the file to one folder at a time, from the weakest place to the strongest, so that each new
// answer shows the later folder winning over those already filled.
TEST_F(ReportFilesTest, ReportPathPrefersTheClientFolderThenReportsThenTheProgramFolder)
{
    testsupport::ProgramFolder folder;
    const QDir program(folder.path());
    mdlMain::ClientName = "HORVI";
    // No Slip.rpt exists anywhere yet: the lookup still answers with the program folder's path and
    // does not fail. Finding out that the file is missing is left to CheckReportFile.
    EXPECT_EQ(mdlMain::GetReportPath("Slip.rpt"), program.filePath("Slip.rpt"));
    folder.write("Reports/Slip.rpt", "{}");
    EXPECT_EQ(mdlMain::GetReportPath("Slip.rpt"), program.filePath("Reports/Slip.rpt"));
    folder.write("Reports/HORVI/Slip.rpt", "{}");
    EXPECT_EQ(mdlMain::GetReportPath("Slip.rpt"), program.filePath("Reports/HORVI/Slip.rpt"));
    // This file has to exist for the next check to mean anything. From Reports, "../Reports/OTHER"
    // would lead straight to it, so getting Reports/Slip.rpt shows that the client name was
    // refused, not merely that nothing was found there.
    folder.write("Reports/OTHER/Slip.rpt", "{}");
    mdlMain::ClientName = "../Reports/OTHER"; // not a plain folder name: never a folder
    EXPECT_EQ(mdlMain::GetReportPath("Slip.rpt"), program.filePath("Reports/Slip.rpt"));

    // An existing file passes without an exception; a throw here would fail the test.
    mdlMain::CheckReportFile(program.filePath("Reports/Slip.rpt"));
    const QString missing = mdlMain::GetReportPath("Missing.rpt");
    EXPECT_EQ(missing, program.filePath("Missing.rpt"));
    try {
        mdlMain::CheckReportFile(missing);
        ADD_FAILURE();
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), platform::kObjectErrorBase + 1);
        EXPECT_EQ(e.source(), "Dalvo Vuzerevoze");
        EXPECT_EQ(e.description(), "File not found: " + missing);
    }
}

// The probe report mixes spellings to pin down the matching: " name " with blanks and in lower
// case takes NAME, "@IdNum" takes the admission number, and PROCESSDATE takes TRANSDATE.
TEST_F(ReportFilesTest, SlipSetUpFillsFieldsByNameAndRepointsTables)
{
    testsupport::ProgramFolder folder;
    folder.write("Reports/Probe.rpt", R"({
      "parameters": [{"name": " name "}, {"name": "ADMNUM"}, {"name": "@IdNum"}, {"name": "HOSPITALNAME"},
                     {"name": "HospitalAddress"}, {"name": "DISCOUNT", "default": "5"}, {"name": "PROCESSDATE"}],
      "tables": [{"name": "rows", "location": "BILLING.dbo.tbProbe"}]})");
    // The table is left without rows, but it must exist because render() at the end of the test
    // reads it.
    exec("CREATE TABLE tbProbe (Marker TEXT COLLATE CI)");
    std::shared_ptr<Report> report;
    mdlMain::ChargeSlipValues v = slip();
    // The address is handed over and the hospital name is not, so one call covers both rules: a
    // value given by the caller wins, and an empty one falls back to the profile.
    v.HOSPITALADDRESS = "Annex Bldg.";
    mdlMain::SetChargeSlipReport(report, "Probe.rpt", v);
    ASSERT_TRUE(report);
    const auto& f = report->parameterFields();
    EXPECT_EQ(f[0].currentValue().toString(), "DELA PAZ, MARIA");
    EXPECT_EQ(f[1].currentValue().toString(), "1001");
    EXPECT_EQ(f[2].currentValue().toString(), "1001");
    EXPECT_EQ(f[3].currentValue().toString(), "St. Jude's Hospital"); // empty: the profile's name
    EXPECT_EQ(f[4].currentValue().toString(), "Annex Bldg.");
    // The slip values have nothing for DISCOUNT, so the field stays without a current value; its
    // default of 5 is not copied into it.
    EXPECT_FALSE(f[5].hasCurrentValue());
    EXPECT_EQ(f[6].currentValue().toString(), "12/13/2026");
    EXPECT_EQ(report->reportTitle(), "St. Jude's Hospital");

    const reportengine::DatabaseTable& t = report->tables()[0];
    // Only the database part of the location changes: BILLING.dbo.tbProbe becomes
    // INVENTORY.dbo.tbProbe, with owner and table name kept.
    EXPECT_EQ(t.location(), "INVENTORY.dbo.tbProbe");
    EXPECT_EQ(t.logOnInfo().server, "DESKSERVER");
    EXPECT_EQ(t.logOnInfo().database, "INVENTORY");
    EXPECT_EQ(t.logOnInfo().user, mdlMain::SessionUser->UserID());
    EXPECT_EQ(report->render().pageCount(), 1); // read through the session's connection
}

TEST_F(ReportFilesTest, SlipSetUpFailuresAreRaisedAgain)
{
    testsupport::ProgramFolder folder;
    // A location without dots has no database part to replace, and the set-up fails on it instead
    // of guessing one.
    folder.write("Reports/NoDot.rpt", R"({"tables": [{"name": "rows", "location": "tbProbe"}]})");
    // Each case gives the file, the original error text, the line number quoted in the raised
    // text, and whether a report is still held afterwards. The missing file fails before a report
    // is opened, the other while its tables are being repointed. The wording "Report file not
    // found" differs from CheckReportFile's "File not found".
    const std::vector<std::tuple<QString, QString, int, bool>> cases{
        {"Missing.rpt", "Report file not found: " + QDir(folder.path()).filePath("Missing.rpt"), 100, false},
        {"NoDot.rpt", "Invalid procedure call or argument", 104, true},
    };
    for (const auto& [file, description, line, opened] : cases) {
        // Starts with a report already held, so that a null pointer after the missing file shows
        // the call itself let go of the earlier one.
        std::shared_ptr<Report> report = Report::fromJson("{}", "Earlier.rpt");
        try {
            mdlMain::SetChargeSlipReport(report, file, slip());
            ADD_FAILURE() << file.toStdString();
        } catch (const platform::AppError& e) {
            // The original number is replaced by kReraisedNumber. The original text survives as
            // the first line of the description, followed by the procedure and the line.
            EXPECT_EQ(e.number(), platform::kReraisedNumber);
            EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.SetChargeSlipReport");
            EXPECT_EQ(e.description(),
                      description + "\nin prjDalvoRuzoderodu.mdlMain.SetChargeSlipReport at line " + QString::number(line));
        }
        EXPECT_EQ(report != nullptr, opened) << file.toStdString();
    }
}

TEST_F(ReportFilesTest, ChargeSlipPrintsTheClerksLinesOfTheSlip)
{
    testsupport::ProgramFolder folder(true);
    charge("0001", "1001", "GZ-01", "GAUZE PAD 4X4 (STERILE)", "10", 85);
    charge("0001", "1001", "SY-05", "SYRINGE 5CC DISPOSABLE WITH NEEDLE, BOX OF ONE HUNDRED PIECES FOR THE WARD", "2.5",
           1250.5);
    // Same slip and same admission, but clerk 0002. The slip is asked for with INPUTUSERID 0001,
    // so this line must stay off; if it came through, the page would show 4 items and 2,346.75
    // instead of 3 items and 1,347.75.
    charge("0002", "1001", "XX-99", "ANOTHER CLERK'S LINE", "1", 999);
    charge("0001", "1001", "CT-02", "COTTON BALLS", "1", 12.25);
    patientFacts();
    carded("1001", "301-B", "D-12", QVariant());

    std::shared_ptr<Report> report;
    mdlMain::SetChargeSlipReport(report, "ChargeSlip.rpt", slip());
    const reportengine::Rendering& out = report->render();
    ASSERT_EQ(out.pageCount(), 1);
    const QStringList lines = out.pages[0].plainText().split('\n');
    // The total is 85.00 + 1,250.50 + 12.25 = 1,347.75. Amounts print with two decimals and a
    // thousands comma, quantities as they were given ("10", "2.5"). The time 02:05 PM comes from
    // the stock card's 14:05, since the date handed over has none.
    const QStringList expected{
        "St. Jude's Hospital",
        "12 Rizal Ave., Sta. Cruz",
        "CHARGE SLIP  MP",
        "Slip No.:  C0042C  Date:  12/13/2026 02:05 PM",
        "Patient:  DELA PAZ, MARIA  Adm. No.:  1001",
        "Hosp. No.:  H-0042  Age:  54  Sex:  F  Station:  3RD FLOOR",
        "Room:  301-B  Doctor:  SANTOS, JOSE  Company:  PACIFIC SHIPPING CORP.",
        "Code  Description  Qty  Amount",
        "GZ-01  GAUZE PAD 4X4 (STERILE)  10  85.00",
        "SY-05  SYRINGE 5CC DISPOSABLE WITH NEEDLE, BOX OF ONE HUNDRED PIECES FOR THE WARD  2.5  1,250.50",
        "CT-02  COTTON BALLS  1  12.25",
        "No. of items:  3  TOTAL  1,347.75",
        "Encoded by:  DELA CRUZ, JUAN  Issued by:  REYES, ANA",
        "Remarks:",
    };
    // Compares the first fourteen lines exactly, so their order counts too. The page number is
    // checked on its own as the last line, which leaves room for whatever stands between.
    EXPECT_EQ(lines.mid(0, expected.size()), expected) << out.pages[0].plainText().toStdString();
    EXPECT_TRUE(lines.last().endsWith("Page 1 of 1"));
    // Set this variable to a file path to get the page as a picture to look at; when it is unset
    // or empty nothing is written.
    const QString png = qEnvironmentVariable("DALVO_SLIP_PNG");
    if (!png.isEmpty())
        out.pageImage(0, 150).save(png);
}

TEST_F(ReportFilesTest, SlipHeadersShowWhatTheSlipsRowsHold)
{
    // The posting windows hand the date, station, age, sex, doctor and company over empty: every
    // slip shows them from its own stock-card rows and the patient they lead to.
    testsupport::ProgramFolder folder(true);
    patientFacts();
    // Request 5001 comes from station DI. A stock-card row that carries this number shows DIALYSIS
    // UNIT, even when its room, 301-B, belongs to the 3RD FLOOR.
    exec("INSERT INTO tbPharmaCommunication (RequestNum, IDNum, StationID, RevenueID, ItemID) VALUES (5001, '1001', 'DI', 'CS', 'GZ-01')");
    const struct {
        const char* file;
        QString id, room, doctor;
        QVariant request;
        QStringList shown;
    } cases[] = {
        {"ChargeSlip.rpt", "1001", "301-B", "D-12", QVariant(),
         {"Date:  12/13/2026 02:05 PM", "Age:  54  Sex:  F  Station:  3RD FLOOR", "Doctor:  SANTOS, JOSE  Company:  PACIFIC SHIPPING CORP."}},
        // A request's slip names the requesting station; a doctor the file does not know shows as posted.
        {"ChargeSlipHEMO.rpt", "1001", "301-B", "DR. REYES", "5001",
         {"Date:  12/13/2026 02:05 PM", "Age:  54  Sex:  F  Station:  DIALYSIS UNIT", "Doctor:  DR. REYES  Company:  PACIFIC SHIPPING CORP."}},
        {"OPDChargeSlip.rpt", "OP-77", "OPD", "D-12", QVariant(), {"Date:  12/13/2026 02:05 PM", "Age:  54  Sex:  F  Station:"}},
        {"OPDChargeSlipHEMO.rpt", "OP-77", "OPD", "", "5001", {"Date:  12/13/2026 02:05 PM", "Age:  54  Sex:  F  Station:  DIALYSIS UNIT"}},
        {"OPDChargeSlip_Emp.rpt", "OP-77", "OPD", "", QVariant(), {"Date:  12/13/2026 02:05 PM", "Age:  54  Sex:  F  Station:"}},
    };
    for (const auto& c : cases) {
        // All cases reuse slip C0042C, so rows left from the case before would mix their station,
        // doctor and lines into the next slip.
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM tbPharmaChargePrint");
        carded(c.id, c.room, c.doctor, c.request);
        charge("0001", c.id, "GZ-01", "GAUZE PAD 4X4 (STERILE)", "10", 85);
        // Filled by hand and not from slip(), whose ready age, sex, station and doctor could hide
        // a header that fails to read them from the rows.
        mdlMain::ChargeSlipValues v;
        v.NAME = "DELA PAZ, MARIA";
        v.ADMNUM = c.id;
        v.INPUTUSERID = "0001";
        v.REFNUM = "C0042C";
        std::shared_ptr<Report> report;
        mdlMain::SetChargeSlipReport(report, c.file, v);
        const QString text = report->render().pages[0].plainText();
        for (const QString& line : c.shown)
            EXPECT_TRUE(text.contains(line)) << c.file << ": " << line.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("GAUZE PAD 4X4 (STERILE)")) << c.file;
    }
}

TEST_F(ReportFilesTest, ASlipShowsThePatientsAgeOnTheSlipsDateWhenEverItIsPrinted)
{
    // Born 1972-03-04: the age turns on the birthday of the slip's year, not of the day it prints.
    testsupport::ProgramFolder folder(true);
    patientFacts();
    // The second case is printed on a day when the patient is already 55 and the fourth when she
    // is 55 as well, yet they show 53 and 54. The first and third put the posting one day before
    // the 2026 birthday and on it, where the age goes from 53 to 54.
    const struct {
        const char* posted;
        QDateTime printed;
        const char* age;
    } cases[] = {
        {"2026-03-03 16:00:00", QDateTime(QDate(2026, 3, 3), QTime(16, 5)), "Age:  53"},
        {"2026-03-03 16:00:00", QDateTime(QDate(2027, 3, 4), QTime(9, 0)), "Age:  53"},
        {"2026-03-04 08:00:00", QDateTime(QDate(2026, 12, 13), QTime(9, 30)), "Age:  54"},
        {"2026-12-13 14:05:00", QDateTime(QDate(2028, 1, 2), QTime(10, 0)), "Age:  54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM tbPharmaChargePrint");
        carded("1001", "301-B", "D-12", QVariant());
        // carded() writes a fixed date, so it is moved here to the case's own. No WHERE is needed,
        // as the table was emptied just above and holds this one row.
        exec("UPDATE tbInvStockCard SET TransDate = ?", {QString(c.posted)});
        charge("0001", "1001", "GZ-01", "GAUZE PAD 4X4 (STERILE)", "10", 85);
        // Sets the database's idea of now to the printing day; without it the cases would not
        // differ in when they are printed.
        db::setServerClock(c.printed);
        for (const char* file : {"ChargeSlip.rpt", "OPDChargeSlip.rpt"}) {
            mdlMain::ChargeSlipValues v = slip();
            // slip() carries the age 54, which would satisfy the last two cases without any
            // reckoning from the birth date.
            v.AGE.clear();
            std::shared_ptr<Report> report;
            mdlMain::SetChargeSlipReport(report, file, v);
            const QString text = report->render().pages[0].plainText();
            EXPECT_TRUE(text.contains(QString(c.age) + "  Sex:  F")) << file << "\n" << text.toStdString();
        }
    }
}

TEST_F(ReportFilesTest, AnOutPatientSlipNamesTheDoctorOfItsOwnRowsWhateverTheWindowHandsOver)
{
    // The out-patient posting hands the doctor's name over as ROOM, the request form the room,
    // a reprint the visit's doctor: the slip names the doctor its lines were posted with.
    testsupport::ProgramFolder folder(true);
    patientFacts();
    // "D-12" is on file and prints as a name, "DR. WALK-IN" is not and prints as posted. In the
    // last case the row has no doctor, and the slip leaves the place blank rather than fall back
    // on the ROOM text.
    const struct {
        const char* file;
        QString handedRoom, postedDoctor, shown;
    } cases[] = {
        {"OPDChargeSlip.rpt", "OPD (OP)", "D-12", "Doctor:  SANTOS, JOSE  Account:"},
        {"OPDChargeSlipHEMO.rpt", "OPD (OP)", "D-12", "Doctor:  SANTOS, JOSE  Account:"},
        {"OPDChargeSlip.rpt", "SANTOS, JOSE", "D-12", "Doctor:  SANTOS, JOSE  Account:"},
        {"OPDChargeSlip.rpt", "DR. OLD NAME", "DR. WALK-IN", "Doctor:  DR. WALK-IN  Account:"},
        {"OPDChargeSlip.rpt", "OPD (OP)", "", "Doctor:  Account:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (" " + c.handedRoom).toStdString());
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM tbPharmaChargePrint");
        carded("OP-77", "OPD", c.postedDoctor, QVariant());
        charge("0001", "OP-77", "GZ-01", "GAUZE PAD 4X4 (STERILE)", "10", 85);
        mdlMain::ChargeSlipValues v = slip();
        v.ADMNUM = "OP-77";
        v.ROOM = c.handedRoom;
        // Cleared so that the doctor on the page can come from the rows or from ROOM, the two
        // sources being told apart here.
        v.DOCTOR.clear();
        std::shared_ptr<Report> report;
        mdlMain::SetChargeSlipReport(report, c.file, v);
        const QString text = report->render().pages[0].plainText();
        EXPECT_TRUE(text.contains(c.shown)) << text.toStdString();
    }
}

TEST_F(ReportFilesTest, MemoSlipsListTheMemosLines)
{
    testsupport::ProgramFolder folder(true);
    mdlMain::AppendCM("0001", "CM0007", "GAUZE PAD 4X4", 3, 25.5, "C0042C", 0, "1001");
    mdlMain::AppendCM("0001", "CM0007", "COTTON BALLS", 1, 12.25, "C0040C", 0, "1001");
    // A line of another memo for the same clerk and patient. REFNUM has to keep it out: the total
    // must be 25.50 + 12.25 = 37.75, not 42.75.
    mdlMain::AppendCM("0001", "CM0008", "OTHER MEMO", 1, 5, "C0040C", 0, "1001");
    // AppendCM is given no remark, so it is written afterwards to both lines of the memo; the slip
    // must show it once, after "Reason:".
    exec("UPDATE tbPharmaCMPrint SET Remarks = ? WHERE RefNum = ?", {"Wrong size", "CM0007"});
    for (const char* file : {"CMSlip.rpt", "AdjustSlip.rpt", "OPDCMSlip.rpt", "OPDAdjustSlip.rpt"}) {
        // Memo slips are set up step by step here, without SetChargeSlipReport. Repointing comes
        // before render(), because rendering reads the tables.
        const QString path = mdlMain::GetReportPath(file);
        mdlMain::CheckReportFile(path);
        std::shared_ptr<Report> report = Report::open(path);
        mdlMain::repointReportTables(*report, "INVENTORY");
        for (const auto& [name, value] : {std::pair<QString, QString>{"NAME", "DELA PAZ, MARIA"}, {"ADMNUM", "1001"},
                                          {"REFNUM", "CM0007"}, {"ENCODER", "DELA CRUZ, JUAN"}})
            report->setParameterValue(name, value);
        const QString text = report->render().pages[0].plainText();
        EXPECT_TRUE(text.contains("C0042C  GAUZE PAD 4X4  3  25.50\nC0040C  COTTON BALLS  1  12.25\n"
                                  "Reason:  Wrong size  TOTAL  37.75\nEncoded by:  DELA CRUZ, JUAN  Received by:"))
            << file << "\n" << text.toStdString();
    }
}

TEST_F(ReportFilesTest, PlainViewerShowsTheCurrentReportAndReleasesIt)
{
    mdlMain::CurrentReport = Report::fromJson(R"({"groups": [], "sections": [{"kind": "details", "height": 240,
        "objects": [{"type": "text", "text": "Stock card", "x": 0, "y": 0, "w": 2000, "h": 240}]}]})",
                                              "StockCard.rpt");
    // Proves that the handler ran. Its checks sit inside the lambda, and without this flag a
    // window that never opened would pass unnoticed.
    bool seen = false;
    platform::setModalHandler("frmReportViewer", [&](QDialog& d) {
        // Opened on the screen's whole working area, with or without a window manager to
        // maximise it, so that the page's width is read at a size that can be read.
        EXPECT_TRUE(d.screen());
        // EXPECT_TRUE reports a missing screen but does not stop the test, so the null case is
        // handled again here before the pointer is used.
        const QRect area = d.screen() ? d.screen()->availableGeometry() : QRect();
        // The size is checked before show() and again after it, so it must be set by the window
        // itself and must survive being shown.
        EXPECT_EQ(d.geometry(), area);
        d.show();
        EXPECT_EQ(d.size(), area.size());
        // The cast is unchecked and relies on the handler being registered under this window's
        // name.
        auto* v = static_cast<frmReportViewer&>(d).CRViewer1;
        EXPECT_EQ(d.windowTitle(), "Stockcard Summary");
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(v->pageCount(), 1);
        EXPECT_EQ(v->zoomLevel(), 1);
        EXPECT_TRUE(v->enableGroupTree());
        seen = true;
        return 0;
    });
    mdlMain::ShowReport(true, "Stockcard Summary", false, false);
    EXPECT_TRUE(seen);
    // ShowReport gives up the shared pointer when the window is done, so a caller has to set
    // CurrentReport anew before the next showing, as the second half does.
    EXPECT_FALSE(mdlMain::CurrentReport);

    platform::setModalHandler("frmReportViewer", [&](QDialog& d) {
        d.show();
        // The first argument of ShowReport decides the group tree: true gave one above, false must
        // give none.
        EXPECT_FALSE(static_cast<frmReportViewer&>(d).CRViewer1->enableGroupTree());
        return 0;
    });
    mdlMain::CurrentReport = Report::fromJson("{}", "StockCard.rpt");
    mdlMain::ShowReport(false, "Stock Card", false, false);
}

// A report whose rows another session's lock keeps from it past the wait is told busy once,
// its window closes, the desk runs on, and the same report opens once the lock is gone.
TEST_F(ReportFilesTest, AReportUnderAnotherSessionsLockIsBusyOnceAndOpensOnceTheLockIsGone)
{
    // Builds a fresh report for each showing, since ShowReport lets go of the one it was given.
    const auto items = [] {
        auto report = Report::fromJson(R"({"tables": [{"name": "items", "location": "INVENTORY.dbo.tbInvent",
            "query": "SELECT ItemID FROM {table}"}], "sections": [{"kind": "details", "height": 240,
            "objects": [{"type": "field", "field": "ItemID", "x": 0, "y": 0, "w": 2000, "h": 240}]}]})",
                                       "Items.rpt");
        mdlMain::repointReportTables(*report, "INVENTORY");
        return report;
    };
    int pages = -1;
    platform::setModalHandler("frmReportViewer", [&](QDialog& d) {
        d.show();
        // The handler stands where the dialog's own event loop would run, so pending events are
        // worked off by hand, both before the page count is read and after it.
        QApplication::processEvents();
        pages = static_cast<frmReportViewer&>(d).CRViewer1->pageCount();
        QApplication::processEvents();
        return d.result();
    });
    // Keeps the wait for the lock short; the busy message is due once this limit has passed.
    conn().setCommandTimeout(1);
    prompts->allowUnscriptedOk();
    {
        auto holder = testsupport::secondConnection(conn());
        // SQLite takes its lock with BEGIN EXCLUSIVE alone. On the server BEGIN locks nothing yet,
        // so the table is locked by a second statement, in the one mode that also holds up a plain
        // SELECT.
        holder->execute(conn().isServer() ? "BEGIN" : "BEGIN EXCLUSIVE");
        if (conn().isServer())
            holder->execute("LOCK TABLE inventory.tbInvent IN ACCESS EXCLUSIVE MODE");
        mdlMain::CurrentReport = items();
        mdlMain::ShowReport(false, "Items", false, false);
        // Ends the lock before the second showing. Until then the holder must stay open, or the
        // report would find its rows free.
        holder->execute("ROLLBACK");
    }
    // The list must match exactly, so a second busy message for the same report would fail here.
    // programEnds at zero shows that the error did not shut the desk down.
    EXPECT_EQ(prompts->texts(), QStringList{db::kBusyText});
    EXPECT_EQ(programEnds, 0);
    // Forgets the busy message, so that the check after the second showing sees new prompts alone.
    prompts->shown.clear();
    mdlMain::CurrentReport = items();
    mdlMain::ShowReport(false, "Items", false, false);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
    // The handler overwrites pages at each showing, so this is the count from the second one,
    // after the lock was gone.
    EXPECT_GE(pages, 1);
}

// Reads the report files from the source tree, so DALVO_SOURCE_DIR must point at it. Files are
// opened but not rendered, which needs no tables or parameter values.
TEST_F(ReportFilesTest, EveryReportFileOpens)
{
    const QDir reports(QDir(qEnvironmentVariable("DALVO_SOURCE_DIR")).filePath("reports"));
    const QStringList files = reports.entryList({"*.rpt"}, QDir::Files);
    // Without this check a wrong or unset folder would give an empty list, and the loop below
    // would pass having opened nothing.
    EXPECT_FALSE(files.isEmpty());
    for (const QString& f : files)
        EXPECT_NO_THROW(Report::open(reports.filePath(f))) << f.toStdString();
}

} // namespace
