/*
 * Checks GetChargeRecords and GetCreditMemo, which copy the stock card lines of a slip or memo
 * into a print table and then print a report that reads them back. The ReprintMember passed in
 * stands for the calling window: it decides between in-patient and out-patient reports, whether
 * the rows stay afterwards, and the source named in an error. Print jobs go to a temporary folder
 * and are listed by printJobs(), which the tests clear before counting. The last tests reach the
 * same functions through frmListPosted and PostedList.
 */
#include "ListsFixture.h"
#include "lists/PostedList.h"
#include "lists/Reprints.h"
#include "lists/frmListPosted.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/RegistryStore.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "reportengine/Rendering.h"
#include "shared/clsCashInfo.h"
#include "support/ProgramFolder.h"
#include "support/ViewedReport.h"
#include <QPushButton>
#include <optional>

using namespace lists;

namespace {

// Over the demo hospital's stock card (ListsFixture) with slips 108 (26001201: 100101
// × 15, 100103 × 2, 100112 × 1) and 112 (visit 454B: 100103 × 1, 100101 × 5).
class ReprintTest : public lists_test::ListsFixture {
protected:
    // The base set-up has to come first, since the statements after it change the rows it
    // provides.
    void SetUp() override
    {
        ListsFixture::SetUp();
        CashInfo().setHospitalName("St. Jude's Hospital");
        CashInfo().setHospitalAddress("Annex Bldg.");
        // The memo's line as a return is stored: quantity and amount below zero.
        exec("UPDATE tbInvStockCard SET Quantity = -3, Amount = -150 WHERE CreditMemoNum = '13'");
        // Item texts: a generic name (100101), none (100103), one of blanks and a long
        // description (100112).
        exec("UPDATE tbInvMaster SET GenericName = 'GAUZE' WHERE ItemID = '100101'");
        exec("UPDATE tbInvMaster SET GenericName = '' WHERE ItemID = '100103'");
        exec("UPDATE tbInvMaster SET GenericName = '  ', ItemDesc = ? WHERE ItemID = '100112'", {QString(230, 'X')});
        exec("INSERT INTO Build_File.tbCoCompany (AccountNum, Company) VALUES ('ACME', 'ACME O''NEIL CORP.')");
        exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = 'ACME' WHERE IDNum = '454B'");
        // Without switch 99 a slip goes straight to the printer. The test of the report window
        // puts the switch back.
        exec("DELETE FROM tbInvSwitch WHERE IDKey = '99'");
        reportengine::setPrintToFolder(printed.path());
        // The job list belongs to the report engine and not to this fixture, so jobs of an earlier
        // test could still be in it.
        reportengine::clearPrintJobs();
    }
    void TearDown() override
    {
        // Printing is turned away from the folder before the fixture's members, and the temporary
        // folder with them, are destroyed.
        reportengine::setPrintToFolder({});
        platform::clearModalHandlers();
        DeskFixture::TearDown();
    }
    // The print rows of a table as "user|ref|description|quantity|amount|id|..." texts.
    QStringList rows(const QString& sql, const db::Params& params = {})
    {
        QStringList out;
        const db::Recordset rs = conn().query(sql, params);
        for (const auto& row : rs.rows()) {
            QStringList cells;
            for (const QVariant& v : row) {
                bool number = false;
                const double d = v.isNull() ? 0 : v.toDouble(&number);
                // Whatever reads as a number is written in its shortest form, so an amount stored
                // as 75.00 compares as "75", and a text such as "000451" would become "451". NULL
                // becomes an empty text.
                cells << (v.isNull() ? QString() : number ? QString::number(d, 'g', 15) : v.toString());
            }
            out << cells.join('|');
        }
        return out;
    }
    QStringList chargeRows()
    {
        // PrintID gives the order in which the rows were written, which the expected texts rely
        // on.
        return rows("SELECT UserID, RefNum, Description, Quantity, Amount, IDNum, ItemID, UnitPrice, NetAmount, isMDRP "
                    "FROM tbPharmaChargePrint WHERE NOT IDNum = 'CASH' ORDER BY PrintID"); // the demo's cash slips aside
    }
    QStringList memoRows()
    {
        return rows("SELECT UserID, RefNum, Description, Quantity, Amount, ChargeSlip, QtyIssued, IDNum "
                    "FROM tbPharmaCMPrint ORDER BY PrintID");
    }
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
};

// Longer than both cuts applied to descriptions, 200 for a charge slip and 90 for a memo.
const QString kLong = QString(230, 'X');

TEST_F(ReprintTest, AChargeSlipIsWrittenAgainUnderItsPosterAndPrinted)
{
    // Old rows of the poster are erased; another clerk's rows of the slip stay.
    exec("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IDNum, Description) VALUES "
         "('1001', '108', '26001201', 'old'), ('WS01', '108', '26001201', 'other clerk')");
    // One line of the slip was posted by another user: it is written, read and erased under the
    // first line's poster with the rest.
    exec("UPDATE tbInvStockCard SET UserID = '1002' WHERE RefNum = '108' AND ItemID = '100112'");
    // The blanks around both numbers must be trimmed for the lines to be found.
    GetChargeRecords(postedInPatient(), " 26001201 ", " 108 ");

    const QString alcohol = ("   " + kLong).trimmed(); // generic of blanks: " " + description + " (ALCOHOL)", cut at 200
    // The other clerk's row comes first because it was there before. The poster's old row is gone
    // and three new ones follow. In the last, one blank and 230 X's make 231 characters, so the
    // cut at 200 leaves the blank and 199 X's and nothing of "(ALCOHOL)".
    EXPECT_EQ(chargeRows().join('\n').toStdString(),
              (QStringList{"WS01|108|other clerk|||26001201||||0",
                           "1001|108|GAUZE 4 X 4 STERILE, 12 PLY (GAUZE PAD)|15|75|26001201|100101|0|0|0",
                           "1001|108|ADHESIVE TAPE 1 INCH X 10 YDS|2|140|26001201|100103|0|0|0",
                           "1001|108|" + (" " + kLong + " (ALCOHOL)").left(200) + "|1|115|26001201|100112|0|0|0"})
                  .join('\n')
                  .toStdString());
    // An ASSERT, because the next line reads the first job and must not run on an empty list.
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    const reportengine::PrintJob& job = reportengine::printJobs()[0];
    EXPECT_EQ(job.reportFile, "ChargeSlip.rpt");
    EXPECT_FALSE(job.withDialog);
    // The report reads the rows under the first line's poster: every line of the slip, no other clerk's row.
    EXPECT_TRUE(job.text.contains("GAUZE 4 X 4 STERILE, 12 PLY (GAUZE PAD)"));
    EXPECT_TRUE(job.text.contains(QString(20, 'X')));
    EXPECT_TRUE(job.text.contains("Reprint"));
    EXPECT_TRUE(job.text.contains("DELA PAZ, ROBERTO GARCIA"));
    EXPECT_FALSE(job.text.contains("other clerk"));

    // An out-patient slip of two posters prints both lines and leaves none of its rows behind.
    exec("UPDATE tbInvStockCard SET UserID = '1002' WHERE RefNum = '112' AND ItemID = '100101'");
    // Drops the in-patient job, so that index 0 below is the out-patient slip.
    reportengine::clearPrintJobs();
    GetChargeRecords(postedOutPatient(), "454B", "112");
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_TRUE(reportengine::printJobs()[0].text.contains("ADHESIVE TAPE 1 INCH X 10 YDS"));
    EXPECT_TRUE(reportengine::printJobs()[0].text.contains("GAUZE 4 X 4 STERILE, 12 PLY (GAUZE PAD)"));
    // Out-patient rows are erased once printed, while the in-patient rows were still there after
    // their print.
    EXPECT_TRUE(rows("SELECT UserID FROM tbPharmaChargePrint WHERE RefNum = '112'").isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(ReprintTest, EachMemberFillsTheSlipsParameters)
{
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('99', 1)");
    const struct {
        const ReprintMember& member;
        QString id;
        QString slip;
        // Only the names listed here are compared. On the out-patient slip ROOM carries the
        // doctor's name, and DOCTOR stays empty on both.
        QHash<QString, QString> expected;
        bool rowsKept;
    } cases[] = {
        {postedInPatient(), "26001201", "108",
         {{"NAME", "DELA PAZ, ROBERTO GARCIA"}, {"ADMNUM", "26001201"}, {"@IDNUM", "26001201"}, {"HOSPNUM", "000451"},
          {"ROOM", "301"}, {"DOCTOR", ""}, {"ACCOUNT", ""}, {"ENCODER", "SANTOS, MARIA"}, {"ISSUEDBY", "SANTOS, MARIA"},
          {"TRANSTYPE", "Reprint"}, {"INPUTUSERID", "1001"}, {"@VARUSERID", "1001"}, {"REFNUM", "108"},
          {"@REFNUMBER", "108"}, {"TRANSDATE", ""}, {"STATION", ""}, {"HOSPITALNAME", "St. Jude's Hospital"},
          {"HOSPITALADDRESS", "Annex Bldg."}},
         true},
        {postedOutPatient(), "454B", "112",
         {{"NAME", "NAVARRO, ELENA BAUTISTA"}, {"ADMNUM", "454B"}, {"HOSPNUM", "000454"}, {"ROOM", "BERNARDO, LUIS"},
          {"DOCTOR", ""}, {"ACCOUNT", "ACME O'NEIL CORP."}, {"TRANSTYPE", "Reprint"}, {"INPUTUSERID", "1001"},
          {"REFNUM", "112"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member.window);
        testsupport::Previewed seen;
        // seen lives for one case only, so the preview has to be directed to the new one each time
        // and its count starts at zero.
        testsupport::previewInto(seen, 0);
        reportengine::clearPrintJobs();
        GetChargeRecords(c.member, c.id, c.slip);
        // Switch 99: shown in the report window and printed only from there.
        EXPECT_EQ(seen.shown, 1);
        EXPECT_TRUE(reportengine::printJobs().isEmpty());
        // A parameter the report was not given reads as an empty text, so an expected "" is met by
        // an empty value and by an absent one.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(seen.parameters.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        EXPECT_EQ(!rows("SELECT RefNum FROM tbPharmaChargePrint WHERE IDNum = ?", {c.id}).isEmpty(), c.rowsKept);
        // The window forgets the slip when it closes: no catalogue number is left behind.
        EXPECT_EQ(frmView::defaultInstance().WhatReport, 0);
    }
    // Slip verification never opens the report window: one print, the same rows.
    testsupport::Previewed seen;
    // Directed anew, because the seen of the loop above no longer exists.
    testsupport::previewInto(seen, 0);
    // Switch 99 is still on here, yet both members print at once. Pointers are used because an
    // initializer list cannot hold references.
    for (const ReprintMember* m : {&verifiedInPatient(), &verifiedOutPatient()}) {
        reportengine::clearPrintJobs();
        GetChargeRecords(*m, m->inPatient ? "26001201" : "454B", m->inPatient ? "108" : "112");
        ASSERT_EQ(reportengine::printJobs().size(), 1);
        EXPECT_EQ(reportengine::printJobs()[0].reportFile, m->inPatient ? "ChargeSlip.rpt" : "OPDChargeSlip.rpt");
    }
    EXPECT_EQ(seen.shown, 0);
}

// For this client the number of copies comes from the workstation's ChargeSlipCopies setting: none
// stored prints one, "3" prints three, "0" prints none without an error, and a text that is no
// number raises a type mismatch.
TEST_F(ReprintTest, HorviPrintsTheWorkstationsCopiesFromThePostedListsOnly)
{
    mdlMain::ClientName = "HORVI";
    const struct {
        std::optional<QString> stored;
        int jobs;
        bool fails;
    } cases[] = {{std::nullopt, 1, false}, {"3", 3, false}, {"0", 0, false}, {"three", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)").toStdString());
        // A saved setting stays for the cases that follow, so the case with nothing stored must be
        // the first.
        if (c.stored)
            platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", *c.stored);
        // Charge slip and memo take their copies from the same setting, so each value is tried on
        // both.
        for (int memo = 0; memo < 2; ++memo) {
            reportengine::clearPrintJobs();
            try {
                if (memo)
                    GetCreditMemo(postedInPatient(), "26001201", "13", 1);
                else
                    GetChargeRecords(postedOutPatient(), "454B", "112");
                // Reached only if nothing was thrown, so it fails for a case that should have
                // failed.
                EXPECT_FALSE(c.fails);
            } catch (const platform::AppError& e) {
                EXPECT_TRUE(c.fails);
                // The error arrives raised again: the source names the window and its method, and
                // the description keeps the first message and adds the place on a new line.
                EXPECT_EQ(e.number(), platform::kReraisedNumber);
                EXPECT_EQ(e.source(), memo ? "prjDalvoRuzoderodu.frmListPosted.GetCreditMemo"
                                           : "prjDalvoRuzoderodu.frmListPostedOP.GetChargeRecords");
                EXPECT_TRUE(e.description().startsWith("Type mismatch\n")) << e.description().toStdString();
            }
            // With "three" the count is 0, so the failure comes before any copy is printed.
            EXPECT_EQ(reportengine::printJobs().size(), c.jobs);
        }
        // Slip verification prints once whatever is stored.
        reportengine::clearPrintJobs();
        GetChargeRecords(verifiedInPatient(), "26001201", "108");
        GetCreditMemo(verifiedInPatient(), "26001201", "13", 1);
        // One slip and one memo, also while "three" is stored: these members do not stumble over
        // the setting.
        EXPECT_EQ(reportengine::printJobs().size(), 2);
    }
}

// Only the quantity loses its sign: the stored -3 is written as 3, while the amount stays -150 and
// prints as -150.00.
TEST_F(ReprintTest, AMemoPrintsWhatCameBackWithoutItsSign)
{
    exec("INSERT INTO tbPharmaCMPrint (UserID, RefNum, IDNum, Description) VALUES ('1001', '13', '26001201', 'old')");
    // Gives the memo the item with the long description, to show the shorter cut: one blank and 89
    // X's make 90.
    exec("UPDATE tbInvStockCard SET ItemID = '100112' WHERE CreditMemoNum = '13'");
    const struct {
        const ReprintMember& member;
        QString id;
        QString memo;
        // Type 1 prints the credit memo. Type 2 prints the adjustment slip, and so does 7.
        int type;
        QString file;
        QStringList rows;
        QStringList printed;
    } cases[] = {
        {postedInPatient(), "26001201", "13", 1, "CMSlip_2.rpt",
         {"1001|13|" + (" " + kLong + " (ALCOHOL)").left(90) + "|3|-150|108|0|26001201"},
         {"CREDIT MEMO (REPRINT)", "DELA PAZ, ROBERTO GARCIA", "301", "000451", "SANTOS, MARIA", "-150.00"}},
        {postedInPatient(), "26001201", "A1", 2, "AdjustSlip_2.rpt",
         {"1002|A1|ADHESIVE TAPE 1 INCH X 10 YDS|1|-70|108|0|26001201"},
         {"ADJUSTMENT SLIP (REPRINT)", "A1", "-70.00"}},
        {verifiedInPatient(), "26001201", "A1", 7, "AdjustSlip_2.rpt",
         {"1002|A1|ADHESIVE TAPE 1 INCH X 10 YDS|1|-70|108|0|26001201"},
         {"ADJUSTMENT SLIP (REPRINT)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // In-patient memo rows stay after printing, so the rows of the case before are removed and
        // those read below can only come from this call.
        exec("DELETE FROM tbPharmaCMPrint WHERE RefNum = 'A1'");
        reportengine::clearPrintJobs();
        GetCreditMemo(c.member, c.id, c.memo, c.type);
        // Narrowed to the memo of the case, since the row of memo 13 stays in the table while the
        // A1 cases run.
        EXPECT_EQ(rows("SELECT UserID, RefNum, Description, Quantity, Amount, ChargeSlip, QtyIssued, IDNum "
                       "FROM tbPharmaCMPrint WHERE RefNum = ? ORDER BY PrintID",
                       {c.memo}),
                  c.rows);
        ASSERT_EQ(reportengine::printJobs().size(), 1);
        EXPECT_EQ(reportengine::printJobs()[0].reportFile, c.file);
        for (const QString& t : c.printed)
            EXPECT_TRUE(reportengine::printJobs()[0].text.contains(t)) << t.toStdString();
    }

    // An out-patient memo: no room on it, its rows erased after the print.
    exec("UPDATE tbInvStockCard SET IdNum = '454B' WHERE CreditMemoNum = '13'");
    // The loop's last job must not be taken for the out-patient memo.
    reportengine::clearPrintJobs();
    GetCreditMemo(postedOutPatient(), "454B", "13", 1);
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs()[0].reportFile, "OPDCMSlip_2.rpt");
    EXPECT_TRUE(reportengine::printJobs()[0].text.contains("NAVARRO, ELENA BAUTISTA"));
    EXPECT_TRUE(rows("SELECT RefNum FROM tbPharmaCMPrint WHERE IDNum = '454B'").isEmpty());
}

TEST_F(ReprintTest, NothingToPrintEndsQuietlyAndAnUnknownPatientAsDesigned)
{
    // The row as it is inserted below: columns left NULL read as empty texts, and the last one has
    // 0 by default.
    const QStringList stale{"1001|108|old|||26001201||||0"};
    exec("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IDNum, Description) VALUES ('1001', '108', '26001201', 'old')");
    // No lines: a slip of another patient, a memo number asked as a slip.
    GetChargeRecords(postedInPatient(), "26001201", "112");
    GetChargeRecords(postedInPatient(), "26001201", "13");
    GetCreditMemo(postedInPatient(), "26001201", "108", 1);
    // A call that finds no lines adds nothing and leaves the rows already there alone.
    EXPECT_EQ(chargeRows().join('\n').toStdString(), stale.join('\n').toStdString());
    EXPECT_TRUE(memoRows().isEmpty());
    EXPECT_TRUE(reportengine::printJobs().isEmpty());

    // An item the dispensing location does not carry is left out; the slip still prints.
    exec("DELETE FROM tbInvent WHERE ItemID = '100103' AND LocationID = '21'");
    GetChargeRecords(postedInPatient(), "26001201", "108");
    // Slip 108 has three lines, and the one for 100103 is dropped. A count of two also means the
    // stale row was erased before the new ones were written.
    EXPECT_EQ(chargeRows().size(), 2);
    EXPECT_EQ(reportengine::printJobs().size(), 1);

    // The patient not found: nothing prints; the in-patient rows stay, the out-patient ones go.
    reportengine::clearPrintJobs();
    // Only the patient records are deleted. The stock card lines are still found, so the calls get
    // as far as looking up the name.
    exec("DELETE FROM PATIENT_DATA.tbPatient WHERE IDNum = '26001201'");
    exec("DELETE FROM PATIENT_DATA.tbOutPatient WHERE IDNum = '454B'");
    GetChargeRecords(postedInPatient(), "26001201", "108");
    GetChargeRecords(postedOutPatient(), "454B", "112");
    GetCreditMemo(postedInPatient(), "26001201", "13", 1);
    EXPECT_EQ(rows("SELECT DISTINCT IDNum FROM tbPharmaChargePrint WHERE NOT IDNum = 'CASH'"), QStringList{"26001201"});
    // The memo table was empty above, so this row was written by the call that then found no
    // patient and printed nothing.
    EXPECT_EQ(memoRows().size(), 1);
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(ReprintTest, FailuresReachTheWindowWhichTellsThemAndGoesOn)
{
    // A null column of a found line fails after the lines before it were written.
    exec("UPDATE tbInvStockCard SET Amount = NULL WHERE RefNum = '108' AND ItemID = '100103'");
    try {
        GetChargeRecords(verifiedInPatient(), "26001201", "108");
        // Reached only when the call returns normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const platform::AppError& e) {
        // The source names the slip verification window here, since the member is
        // verifiedInPatient.
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.frmListChargeSlip.GetChargeRecords");
        EXPECT_EQ(e.description(), "Invalid use of Null\nin prjDalvoRuzoderodu.frmListChargeSlip.GetChargeRecords at line 110");
    }
    // The lines are written in the order 100101, 100103, 100112. The second fails, so only the
    // first is in the table: it is not taken back, and the third is never reached.
    EXPECT_EQ(chargeRows().size(), 1);

    // A missing memo report fails before the memo's lines are read; the window tells it.
    testsupport::ProgramFolder bare;
    frmListPosted window(inPatientList());
    window.list().find("26001201");
    // Puts the current row on the returned line, so that Print asks for a memo and not for a
    // charge slip.
    for (int r = 1; r < window.flexMSHList->Rows(); ++r)
        if (window.flexMSHList->TextMatrix(r, 5) == "Returned")
            window.flexMSHList->setRow(r);
    // The handler is called directly. It has to catch the error itself and show it as a prompt, or
    // the exception would end the test here.
    window.cmdPrint_Click();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.startsWith("File not found: ")) << prompts->last().text.toStdString();
    // After the failure the clerk can go on: the button is usable again and the program has not
    // been ended.
    EXPECT_TRUE(window.cmdPrint->isEnabled());
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(memoRows().isEmpty());
}

TEST_F(ReprintTest, AListReprintsForTheListedPatient)
{
    platform::FlexGrid grid;
    // No callbacks are set on this list, so reprint goes through to the real functions and leaves
    // a job.
    PostedList list(grid, inPatientList());
    ASSERT_EQ(list.find("26001201"), PostedList::Found::Listed);
    // Another number in the box, not yet found: the lines still belong to the listed patient.
    list.box = "99999999";
    grid.setRow(1);
    // The number comes from the patient last listed and not from the box, which already holds
    // another one.
    EXPECT_EQ(list.reprintOfCurrentRow().idNum, "26001201");
    list.reprint();
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs()[0].reportFile, "ChargeSlip.rpt");
    // A refused find leaves no line of that patient to reprint.
    EXPECT_EQ(list.find("99999999"), PostedList::Found::NotFound);
    // Row 1 still exists after a refused find, but it is the blank line.
    grid.setRow(1);
    EXPECT_EQ(list.reprintOfCurrentRow().document, lists::Document::None);
    list.reprint();
    // Still the one job from before; the second reprint has added none.
    EXPECT_EQ(reportengine::printJobs().size(), 1);
}

} // namespace
