// Saving and printing the employee's supplies: the values each line posts, the header discount
// credited to billing once, a master patient's visit registered inside the save, the refusals
// and failures that post nothing, and the employee's slip.
#include "EmployeeFixture.h"
#include "PostingChecks.h"
#include "db/Procedures.h"
#include "lists/Reprints.h"
#include "shared/DefaultInstance.h"
#include "shared/Numbers.h"
#include "shared/frmShift.h"
#include "printing/frmView.h"
#include "support/HostileNumbers.h"
#include "support/ProgramFolder.h"
#include "support/RefusingTrigger.h"
#include <QPrinterInfo>
#include <cmath>

using platform::BoxIcon;
using Saved = posting::EmployeeEntry::Saved;

namespace {
using namespace posting_test;

class EmployeeSave : public EmployeePosting {
protected:
    void SetUp() override
    {
        EmployeePosting::SetUp();
        defaultInstance<frmShift>().setShift(2);
        side.start(entry);
        entry.accountBox = [this] { return accountBox; };
        entry.focusAccountBox = [this] { ++focusedAccount; };
        entry.percentBox = [this] { return percentBox; };
        entry.focusPercentBox = [this] { ++focusedPercent; };
    }

    // ELENA NAVARRO's visit charged to her account E001, with two lines.
    void enterTwo(const QString& box = "454B", Employee expected = Employee::Registered)
    {
        ASSERT_EQ(entry.chooseEmployee(box), expected) << prompts->texts().join(" | ").toStdString();
        ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
        accountBox = "E001";
        ASSERT_TRUE(commitLine(entry, cells, 1, "100103", "2"));
        ASSERT_TRUE(commitLine(entry, cells, 2, "100106", "5"));
    }
    double amountOf(int row) const { return cells.TextMatrix(row, 6).toDouble(); }
    QString counter() const { return mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(); }
    db::Recordset card(const QString& hospitalNumber)
    {
        return conn().query("SELECT * FROM tbInvStockCard WHERE HospNum = ? AND TransDate >= ? ORDER BY StockCardID",
                            {hospitalNumber, db::toDbDateTime(clock)});
    }
    db::Recordset credits(const QString& hospitalNumber)
    {
        return conn().query("SELECT * FROM BILLING.tbBillingLedger WHERE HospNum = ? AND RoomID = 'OPD'", {hospitalNumber});
    }

    SaveSide side;
    QString accountBox;
    int focusedAccount = 0;
    QString percentBox; // the header's percent box as it stands
    int focusedPercent = 0;
};

TEST_F(EmployeeSave, TheLinesArePostedToTheEmployeesAccountWithOneBillingCredit)
{
    enterTwo();
    const double a1 = amountOf(1), a2 = amountOf(2), gross = a1 + a2;
    ASSERT_GT(gross, 0);
    // 10 % of the gross, credited once for the slip with the Type A code.
    percentBox = "10";
    entry.discountCode = "EMP10";
    const QString slip = counter();
    ASSERT_EQ(entry.save("", " "), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    const db::Recordset rows = card("000454");
    ASSERT_EQ(rows.recordCount(), 2);
    const std::vector<CardValue> first{
        {1, "HospNum", "000454"},    {2, "IdNum", "454B"},        {3, "ItemID", "100103"},
        {5, "RefNum", slip},         {6, "Quantity", 2.0},         {8, "Amount", a1},
        {9, "UserID", "0001"},       {11, "DoctorID", "E001"},     {12, "LocationID", "21"},
        {14, "RoomID", "OPD"},       {15, "Shift", 2},             {16, "SummaryCode", "CS"},
        {17, "TransType", "CS"},     {22, "PatientType", "O"},     {28, "HostID", "WS01"},
    };
    expectCardValues(rows, 0, first);
    EXPECT_EQ(rows.at(0, "EmployeeAccount").toString(), "E001");
    EXPECT_EQ(rows.at(1, "RefNum").toString(), slip);
    EXPECT_DOUBLE_EQ(rows.at(1, "Amount").toDouble(), a2);
    EXPECT_EQ(rows.at(0, "VerifyID").toString(), ""); // only GASKOLM stamps

    const db::Recordset ledger = credits("000454");
    ASSERT_EQ(ledger.recordCount(), 1);
    EXPECT_EQ(ledger.text("IDNum"), "454B");
    EXPECT_EQ(ledger.text("RefNum"), slip);
    EXPECT_EQ(ledger.text("RevenueID"), "EMP10");
    EXPECT_EQ(ledger.text("DrCr"), "C");
    EXPECT_NEAR(ledger.at(0, "Amount").toDouble(), std::round(gross * 10) / 100, 0.005);
    EXPECT_EQ(counter().toLongLong(), slip.toLongLong() + 1);
    EXPECT_EQ(side.cleared, 1);
    EXPECT_FALSE(entry.employee());
    EXPECT_EQ(entry.headerDiscount, 0); // nothing carries over to the next employee
}

TEST_F(EmployeeSave, NoDiscountSendsNothingToBilling)
{
    enterTwo();
    entry.totals(numbers::plain(amountOf(1) + amountOf(2)), "");
    ASSERT_EQ(entry.save("", ""), Saved::Posted);
    EXPECT_EQ(card("000454").recordCount(), 2);
    EXPECT_TRUE(credits("000454").isEmpty());
}

TEST_F(EmployeeSave, RefusalsAndFailuresPostNothing)
{
    enterTwo();
    percentBox = "10";
    const QString slip = counter();

    // The account box no longer names the account checked.
    accountBox = "";
    EXPECT_EQ(entry.save("", ""), Saved::Refused);
    EXPECT_EQ(prompts->last().text, "Please provide employee's Account Number.");
    EXPECT_EQ(focusedAccount, 1);
    EXPECT_FALSE(entry.print("", ""));
    ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
    accountBox = "E001";

    // A zero amount.
    cells.setTextMatrix(2, 6, "0");
    EXPECT_EQ(entry.save("", ""), Saved::Refused);
    EXPECT_EQ(prompts->last().text,
              "Please check the quantity or amount of the entered items. Some entries have zero value!");
    cells.setTextMatrix(2, 6, numbers::plain(cells.TextMatrix(2, 4).toDouble() * cells.TextMatrix(2, 8).toDouble()));

    // The billing credit fails after the lines were written: all of it goes back.
    refuseWrites(conn(), "BILLING.tbBillingLedger", "INSERT", "The ledger is closed.");
    EXPECT_EQ(entry.save("", ""), Saved::Failed);
    EXPECT_EQ(prompts->last().text.toStdString(), testsupport::kRefusedSaveWords.toStdString());

    EXPECT_TRUE(card("000454").isEmpty());
    EXPECT_TRUE(credits("000454").isEmpty());
    EXPECT_EQ(counter(), slip);
    EXPECT_EQ(side.cleared, 0);
    EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
    EXPECT_TRUE(entry.employee());
    EXPECT_FALSE(entry.EntrySaved);
}

TEST_F(EmployeeSave, AMasterPatientsSlipCarriesTheRegisteredVisit)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '99'");
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) SELECT '99', 1, 'Preview the slip' "
         "WHERE NOT EXISTS (SELECT 1 FROM tbInvSwitch WHERE IDKey = '99')");
    Previewed seen;
    previewInto(seen);
    pickerChooses(kVisitPicker, "000452");
    pickerChooses(kCompanyPicker, "E001");
    enterTwo("VILL", Employee::Master);
    percentBox = "5";
    ASSERT_TRUE(entry.print("", "")) << prompts->texts().join(" | ").toStdString();

    const db::Recordset rows = card("000452");
    ASSERT_EQ(rows.recordCount(), 2);
    const QString visit = rows.at(0, "IdNum").toString();
    const QString slip = rows.at(0, "RefNum").toString();
    EXPECT_NE(visit, "NEW");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM PATIENT_DATA.tbOutPatient WHERE HospNum = '000452'").toInt(), 1);
    EXPECT_EQ(credits("000452").text("IDNum"), visit);

    // Switch 99: the preview, then the print, the clerk not having printed from the preview.
    ASSERT_EQ(seen.shown, 1);
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs()[0].reportFile, "OPDChargeSlip_Emp.rpt");
    const QHash<QString, QString> expected{
        {"NAME", "VILLANUEVA, CORAZON MENDOZA"}, {"ADMNUM", visit}, {"@IDNUM", visit}, {"HOSPNUM", "000452"},
        {"ROOM", ""}, {"ACCOUNT", "(E001)HOSPITAL EMPLOYEES"}, {"TRANSTYPE", "MP"}, {"ISSUEDBY", "0001"},
        {"SEX", "F"}, {"REFNUM", slip}, {"@REFNUMBER", slip}, {"INPUTUSERID", "WS01"}, {"STATION", ""},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(seen.parameters.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(seen.parameters.value("AGE").isEmpty());
    EXPECT_TRUE(seen.text.contains("100103")) << seen.text.toStdString();
    EXPECT_TRUE(entry.SlipPrinted);
    EXPECT_EQ(side.cleared, 1);
}

// The slip counts as printed only when it was: printed from the preview (switch 99) or put out
// on a printer. A workstation without a printer prints nothing, and the save stands.
TEST_F(EmployeeSave, TheSlipIsMarkedPrintedOnlyWhenItWasPrinted)
{
    const bool printerless = QPrinterInfo::availablePrinterNames().isEmpty();
    const struct {
        const char* what;
        bool preview, printedFromPreview, printer;
        bool printed;
        int jobs;
    } cases[] = {
        {"printed at once", false, false, true, true, 1},
        {"printed from the preview", true, true, true, true, 0},
        {"previewed, then printed", true, false, true, true, 1},
        {"no printer", false, false, false, false, 0},
        {"previewed, then no printer", true, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.printer && !printerless)
            continue; // this workstation has a printer
        exec("DELETE FROM tbInvSwitch WHERE IDKey = '99'");
        exec("INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) VALUES ('99', ?, 'Preview the slip')",
             {c.preview ? 1 : 0});
        int previews = 0;
        platform::setModalHandler("frmView", [&](QDialog& d) {
            ++previews;
            static_cast<frmView&>(d).clickedPrint = c.printedFromPreview;
            return 1;
        });
        reportengine::setPrintToFolder(c.printer ? side.printed.path() : QString());
        reportengine::clearPrintJobs();
        prompts->shown.clear();
        enterTwo();
        EXPECT_EQ(entry.print("", ""), c.printed) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(entry.SlipPrinted, c.printed);
        EXPECT_EQ(previews, c.preview ? 1 : 0);
        EXPECT_EQ(reportengine::printJobs().size(), c.jobs);
        EXPECT_EQ(prompts->texts().join("").startsWith("No printer is installed"), !c.printer);
        EXPECT_EQ(side.cleared, 1); // saved all the same
        side.cleared = 0;
    }
}

// The employee's slip shows what the account is charged: with a discount its gross, the
// discount credited to billing and the net, to the centavo as the window showed them (the header
// percent rounded on the gross, Type A line by line); without one its total, as it always read.
// A reprint from the posted list reads the same.
TEST_F(EmployeeSave, TheSlipShowsTheDiscountAndTheNetTheAccountIsCharged)
{
    exec("DELETE FROM tbInvSwitch WHERE IDKey = '99'");
    const QString gauze = "100101", tape = "100103", catheter = "100106";
    const struct {
        const char* what;
        QList<std::pair<QString, double>> lines; // item, fixed employee price; one of each
        QString box;
        QString typeA;                           // the Type A entry applied, by its code
        QString discount, net;                   // as the window shows them
        QStringList footer;                      // the slip's lines from its totals on
    } cases[] = {
        {"10 % of 45.00", {{tape, 45}}, "10", "", " 4.50", "40.50",
         {"No. of items:  1  Gross  45.00", "Discount  4.50", "Net Amt.  40.50"}},
        {"10 % rounded on the gross", {{gauze, 1.05}, {tape, 1.05}, {catheter, 1.05}}, "10", "", " .32", "2.83",
         {"No. of items:  3  Gross  3.15", "Discount  0.32", "Net Amt.  2.83"}},
        {"Type A 10 % line by line", {{gauze, 1.05}, {tape, 1.05}, {catheter, 1.05}}, "", "ED", " .33", "2.82",
         {"No. of items:  3  Gross  3.15", "Discount  0.33", "Net Amt.  2.82"}},
        {"no discount", {{tape, 45}}, "", "", " .00", "45.00", {"No. of items:  1  TOTAL  45.00"}},
        {"a percent of 0", {{tape, 45}}, "0", "", " .00", "45.00", {"No. of items:  1  TOTAL  45.00"}},
    };
    entry.InitDiscountsList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM BILLING.tbBillingLedger");
        reportengine::clearPrintJobs();
        ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
        ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
        accountBox = "E001";
        for (int r = 0; r < c.lines.size(); ++r) {
            exec("UPDATE tbInvMaster SET FixedEmp = ? WHERE ItemID = ?", {c.lines[r].second, c.lines[r].first});
            ASSERT_TRUE(commitLine(entry, cells, r + 1, c.lines[r].first, "1"));
        }
        if (!c.typeA.isEmpty()) {
            entry.setTypeA(true);
            for (const auto& e : entry.DiscountList)
                if (e.DiscountCode == c.typeA)
                    entry.applyTypeA(e.ID);
        }
        double total = 0;
        for (int r = 1; r <= c.lines.size(); ++r)
            total += amountOf(r);
        const auto shown = entry.totals(numbers::format(total, "###0.00"), c.box);
        EXPECT_EQ(shown.discount, c.discount);
        EXPECT_EQ(shown.net, c.net);
        percentBox = c.box;
        ASSERT_TRUE(entry.print("", "")) << prompts->texts().join(" | ").toStdString();
        ASSERT_EQ(reportengine::printJobs().size(), 1);
        const db::Recordset posted = card("000454");
        ASSERT_FALSE(posted.isEmpty());
        const QString slip = posted.at(posted.recordCount() - 1, "RefNum").toString();
        // The slip's discount is the one credited to billing.
        EXPECT_NEAR(conn().scalar("SELECT COALESCE(SUM(Amount), 0) FROM BILLING.tbBillingLedger WHERE RefNum = ?", {slip})
                        .toDouble(),
                    c.discount.trimmed().toDouble(), 1e-9);

        lists::GetChargeRecords(lists::postedOutPatient(), "454B", slip);
        ASSERT_EQ(reportengine::printJobs().size(), 2) << prompts->texts().join(" | ").toStdString();
        for (const reportengine::PrintJob& job : reportengine::printJobs()) {
            SCOPED_TRACE(&job == &reportengine::printJobs()[0] ? "printed" : "reprinted");
            EXPECT_EQ(job.reportFile, "OPDChargeSlip_Emp.rpt");
            const QStringList text = job.text.split('\n');
            const qsizetype from = text.indexOf(c.footer[0]);
            ASSERT_GE(from, 0) << job.text.toStdString();
            EXPECT_EQ(text.mid(from, c.footer.size()), c.footer) << job.text.toStdString();
            EXPECT_TRUE(text.value(from + c.footer.size()).startsWith("Encoded by:")) << job.text.toStdString();
            EXPECT_TRUE(job.text.contains("Account:  (E001)HOSPITAL EMPLOYEES")) << job.text.toStdString();
        }
    }
}

TEST(EmployeePostedAmount, JemOldPostsTheInPatientPriceLessTheDiscountOffItsNet)
{
    const struct {
        const char* client;
        double quantity, unitPrice, lineAmount, sellingPriceIn, percent, posted;
    } cases[] = {
        {"JEM_old", 2, 100, 200, 112, 10, 204},  // 2 × (112 − 112 ÷ 1.12 × 10 %)
        {"JEM_old", 2, 100, 200, 112, 0, 224},
        {"JEM_old", 2, 0, 0, 112, 10, 0},        // an unpriced line keeps its amount
        {"DEMO", 2, 100, 200, 112, 10, 200},     // the line's amount
        {"GASKOLM", 1.5, 10, 15, 112, 10, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        EXPECT_NEAR(posting::EmployeeEntry::postedAmount(c.client, c.quantity, c.unitPrice, c.lineAmount,
                                                         c.sellingPriceIn, c.percent),
                    c.posted, 1e-9);
    }
}

// The header shows a discount only for a percent the box holds: one above 100, or a text that
// is no percent, is never read as 100 or as 0.
TEST_F(EmployeePosting, TheHeaderPercentSetsTheCreditOnlyForAPercent)
{
    const struct {
        QString box;
        QString discount, net;
        double credited;
    } cases[] = {
        {"10", " 25.00", "225.00", 25},
        {"12.5", " 31.25", "218.75", 31.25},
        {"100", " 250.00", ".00", 250},
        {"0", " .00", "250.00", 0},
        {"", " .00", "250.00", 0},
        {"150", "", "", 0},
        {"100113", "", "", 0},
        {"100.01", "", "", 0},
        {"1.555", "", "", 0},
        {"12.34.5", "", "", 0},
        {".", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        entry.totals("250.00", "10"); // a percent taken before
        const auto t = entry.totals("250.00", c.box);
        EXPECT_EQ(t.gross, " 250.00");
        EXPECT_EQ(t.discount, c.discount);
        EXPECT_EQ(t.net, c.net);
        EXPECT_DOUBLE_EQ(entry.headerDiscount, c.credited);
    }
}

// The percent box read by the save as it stands: a percent from 0 to 100 (two decimals at
// most) is credited as typed; anything else is refused with the window's message, the box
// gets the focus back and nothing is written, whatever the box held when it was last left.
TEST_F(EmployeeSave, TheSaveReadsThePercentBoxAsItStandsAndRefusesAnyOtherText)
{
    const QString refusal = "The discount must be from 0 to 100 %, with two decimals at most.";
    QList<testsupport::HostileNumber> refused = testsupport::hostileNumbers();
    refused.removeIf([](const testsupport::HostileNumber& h) { return h.decimal; });
    for (const char* text : {"150", "100113", "100.01", "1.555", "0.001", "12.34.5", ".", "10%", "ten"})
        refused.append(testsupport::HostileNumber{text, text});
    enterTwo();
    const double gross = amountOf(1) + amountOf(2);
    const QString slip = counter();
    for (const auto& h : refused) {
        SCOPED_TRACE(h.name.toStdString());
        entry.totals(numbers::plain(gross), "10"); // the box left at 10, then retyped
        percentBox = h.text;
        prompts->shown.clear();
        focusedPercent = 0;
        EXPECT_EQ(entry.save("", ""), Saved::Refused);
        EXPECT_EQ(prompts->texts(), QStringList{refusal});
        EXPECT_EQ(focusedPercent, 1);
        EXPECT_FALSE(entry.print("", ""));
        EXPECT_TRUE(card("000454").isEmpty());
        EXPECT_TRUE(credits("000454").isEmpty());
        EXPECT_EQ(counter(), slip);
        EXPECT_EQ(cells.TextMatrix(1, 1), "100103");
    }

    const struct {
        QString box;
        double percent;
    } taken[] = {{"0", 0}, {"", 0}, {"10", 10}, {"12.5", 12.5}, {" 7.25 ", 7.25}, {"100", 100}, {"1.50", 1.5}};
    for (const auto& t : taken) {
        SCOPED_TRACE(t.box.toStdString());
        if (!entry.employee())
            enterTwo();
        // The header last worked out at another percent: the save reads the box afresh.
        entry.totals(numbers::plain(gross), "50");
        percentBox = t.box;
        prompts->shown.clear();
        const QString next = counter();
        ASSERT_EQ(entry.save("", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?", {next}).toInt(), 2);
        const db::Recordset ledger =
            conn().query("SELECT Amount FROM BILLING.tbBillingLedger WHERE RefNum = ? AND DrCr = 'C'", {next});
        if (t.percent == 0) {
            EXPECT_TRUE(ledger.isEmpty());
            continue;
        }
        ASSERT_EQ(ledger.recordCount(), 1);
        EXPECT_NEAR(ledger.at(0, "Amount").toDouble(), std::round(gross * t.percent) / 100, 0.005);
    }
}

// An employee's slip with a 10 % discount, made and printed through the employee's supplies:
// every income report counts it at the slip's Net Amt. (its lines at their shares of the
// discount), never at the undiscounted amounts the stock card keeps; the In-Patient entry of
// the daily income holds none of it.
TEST_F(EmployeeSave, EveryIncomeReportCountsTheSlipAtItsNet)
{
    exec("DELETE FROM tbInvStockCard");
    exec("DELETE FROM tbInvSwitch WHERE IDKey = '99'");
    exec("UPDATE tbInvMaster SET FixedEmp = 180 WHERE ItemID = '100103'");
    exec("UPDATE tbInvMaster SET FixedEmp = 270 WHERE ItemID = '100106'");
    ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
    ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
    accountBox = "E001";
    ASSERT_TRUE(commitLine(entry, cells, 1, "100103", "1"));
    ASSERT_TRUE(commitLine(entry, cells, 2, "100106", "1"));
    ASSERT_EQ(entry.totals("450.00", "10").net, "405.00");
    percentBox = "10";
    ASSERT_TRUE(entry.print("", "")) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    ASSERT_TRUE(reportengine::printJobs()[0].text.contains("Net Amt.  405.00")) << reportengine::printJobs()[0].text.toStdString();
    // The stock card keeps the undiscounted amounts.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(Amount) FROM tbInvStockCard").toDouble(), 450);

    testsupport::ProgramFolder folder(true);
    frmView& view = frmView::defaultInstance();
    view.ReportDate = view.EndDate = "12/13/2026";
    view.LocationID = "21";
    const struct {
        short number;
        QStringList lines; // the slip's lines as the report lists them
        QString total;     // how its grand total line ends: the slip's Net Amt.
    } reports[] = {
        {1, {}, ""}, // the In-Patient entry
        {41, {"162.00", "243.00"}, "405.00"},
        {24, {"162.00", "243.00"}, "405.00"},
        {27, {"162.00", "243.00"}, "405.00"},
        {28, {"162.00", "243.00"}, "405.00"},
        {48, {}, "405.00"},
        {33, {"162.00", "243.00"}, "405.00"},
        {34, {}, "405.00"},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.number);
        view.WhatReport = r.number;
        ASSERT_TRUE(view.Form_Load());
        QStringList pages;
        for (const auto& page : view.shownReport()->render().pages)
            pages << page.plainText();
        view.Form_Unload();
        const QString all = pages.join('\n');
        for (const char* undiscounted : {"450.00", "180.00", "270.00"})
            EXPECT_FALSE(all.contains(undiscounted)) << undiscounted << "\n" << all.toStdString();
        for (const QString& l : r.lines)
            EXPECT_TRUE(all.contains(l)) << l.toStdString() << "\n" << all.toStdString();
        if (r.total.isEmpty()) {
            EXPECT_FALSE(all.contains("NAVARRO")) << all.toStdString();
            continue;
        }
        const QStringList lines = all.split('\n');
        const auto grand = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("GRAND TOTAL"); });
        ASSERT_NE(grand, lines.end()) << all.toStdString();
        EXPECT_TRUE(grand->endsWith("  " + r.total)) << grand->toStdString();
    }
}

} // namespace

namespace {
using namespace posting_test;

// The employee price and the over-quantity thresholds, on ELENA NAVARRO's account E001.
class EmployeePrices : public EmployeePosting {
protected:
    void SetUp() override
    {
        EmployeePosting::SetUp();
        ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
        ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
        platform::setModalHandler("frmOverQty", [this](QDialog& d) {
            ++overQtyShown;
            static_cast<frmOverQty&>(d).setChoice(2);
            return 1;
        });
    }
    int overQtyShown = 0;
};

TEST_F(EmployeePrices, TheUnitPriceByClientAndFixedEmployeePrice)
{
    const struct {
        const char* client;
        QVariant fixed;
        QString price;
    } cases[] = {
        {"DEMO", QVariant(), "4.50"},  // the out-patient price
        {"DEMO", 0, "4.50"},
        {"KORB", QVariant(), "5.00"},  // the in-patient price
        {"DEMO", 125.5, "125.5"},     // the fixed employee price, as a plain number
        {"KORB", 7, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " " + c.fixed.toString().toStdString());
        mdlMain::ClientName = c.client;
        exec("UPDATE tbInvMaster SET FixedEmp = ? WHERE ItemID = '100101'", {c.fixed});
        entry.clearLines();
        ASSERT_TRUE(commitLine(entry, cells, 1, "100101", ""));
        EXPECT_EQ(cells.TextMatrix(1, 8), c.price);
    }
}

TEST_F(EmployeePrices, TheOverQuantityThresholds)
{
    const struct {
        double fixed;
        QString quantity;
        bool asked;
    } cases[] = {
        {1, "100", false}, {1, "101", true}, {2500, "2", false}, {2500.01, "2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity.toStdString() + " at " + std::to_string(c.fixed));
        exec("UPDATE tbInvMaster SET FixedEmp = ? WHERE ItemID = '100106'", {c.fixed});
        entry.clearLines();
        overQtyShown = 0;
        EXPECT_EQ(commitLine(entry, cells, 1, "100106", c.quantity), !c.asked);
        EXPECT_EQ(overQtyShown, c.asked ? 1 : 0);
    }
}

// "Find another item": the substitute (FACE MASK, 40 in stock, 180.00) takes the line with no
// quantity, and the quantity typed for it is then held against its own stock.
TEST_F(EmployeePrices, ASubstituteWaitsForItsOwnQuantity)
{
    int overStockShown = 0;
    QString overStock = "2";
    platform::setModalHandler("frmOverStock", [&](QDialog& d) {
        ++overStockShown;
        static_cast<frmOverStock&>(d).setChoice(overStock);
        return 1;
    });
    pickerChooses("Marquel::frmListDrugs", "100113");
    int totals = 0;
    entry.totalChanged = [&] { ++totals; };
    ASSERT_TRUE(commitLine(entry, cells, 1, "100110", "")); // FOLEY CATHETER, 8 in stock

    QString cell;
    ASSERT_TRUE(entry.commitQuantity(1, "150", &cell)) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(overStockShown, 1);
    EXPECT_EQ(overQtyShown, 0); // 150 would be asked about for any item
    EXPECT_EQ(cell, "");
    EXPECT_EQ(cells.TextMatrix(1, 1), "100113");
    EXPECT_EQ(cells.TextMatrix(1, 5), "40");
    EXPECT_EQ(cells.TextMatrix(1, 6), "0.00");
    EXPECT_EQ(cells.TextMatrix(1, 11), "0.00");
    EXPECT_EQ(totals, 1);
    cells.setTextMatrix(1, 4, cell);

    const struct {
        QString typed;
        QString overStock; // the answer, empty when the question must not come
        bool accepted;
        QString amount;
    } retyped[] = {
        {"41", "X", false, "0.00"}, // above the substitute's stock: asked again
        {"27", "", true, "4860.00"},
    };
    for (const auto& r : retyped) {
        SCOPED_TRACE(r.typed.toStdString());
        overStockShown = 0;
        overStock = r.overStock;
        cell = "-";
        EXPECT_EQ(entry.commitQuantity(1, r.typed, &cell), r.accepted);
        EXPECT_EQ(overStockShown, r.overStock.isEmpty() ? 0 : 1);
        EXPECT_EQ(cell, r.accepted ? r.typed : "-");
        EXPECT_EQ(cells.TextMatrix(1, 6), r.amount);
    }
}

} // namespace

namespace {
using namespace posting_test;

// Type A on ELENA NAVARRO's account E001, over the demo's list (10 % EMPLOYEE "ED", 20 %
// MEDICAL STAFF "MS", 50 % MANAGEMENT "MG"; SUPPLIER is not Type A). Items are priced by their
// fixed employee price.
class EmployeeTypeA : public EmployeePosting {
protected:
    void SetUp() override
    {
        EmployeePosting::SetUp();
        defaultInstance<frmShift>().setShift(2);
        entry.accountBox = [] { return QStringLiteral("E001"); };
        ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
        ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
        entry.InitDiscountsList();
    }
    int idOf(const QString& code) const
    {
        for (const auto& e : entry.DiscountList)
            if (e.DiscountCode == code)
                return e.ID;
        ADD_FAILURE() << "no entry " << code.toStdString();
        return -1;
    }
    void priced(const QString& item, double price)
    {
        exec("UPDATE tbInvMaster SET FixedEmp = ? WHERE ItemID = ?", {price, item});
    }
    // Amount, mark, discount and undiscounted amount of a line.
    QStringList line(int r) const
    {
        return {cells.TextMatrix(r, 6), cells.TextMatrix(r, 9), cells.TextMatrix(r, 10), cells.TextMatrix(r, 11)};
    }
    // 100.00 and 50.00 on two lines, the 50.00 one entered after Apply at 10 %.
    void enterWithTenPercent()
    {
        priced("100101", 100);
        priced("100103", 50);
        ASSERT_TRUE(commitLine(entry, cells, 1, "100101", "1"));
        entry.setTypeA(true);
        ASSERT_EQ(entry.applyTypeA(idOf("ED")), "10");
        ASSERT_TRUE(commitLine(entry, cells, 2, "100103", "1"));
    }
    db::Recordset card()
    {
        return conn().query("SELECT ItemID, Amount FROM tbInvStockCard WHERE IdNum = '454B' AND TransDate >= ? "
                            "ORDER BY StockCardID",
                            {db::toDbDateTime(clock)});
    }
    db::Recordset credits()
    {
        return conn().query("SELECT * FROM BILLING.tbBillingLedger WHERE HospNum = '000454' AND RoomID = 'OPD'");
    }
};

TEST_F(EmployeeTypeA, TheListHasItsTypeAEntriesHighestFirstAndNone)
{
    QStringList shown;
    QList<int> ids;
    for (const auto& e : entry.DiscountList) {
        shown << e.DiscountRate;
        ids << e.ID;
    }
    EXPECT_EQ(shown, (QStringList{"50% MANAGEMENT - MG", "20% MEDICAL STAFF - MS", "10% EMPLOYEE - ED", "(NONE)"}));
    EXPECT_EQ(ids, (QList<int>{3, 2, 1, 0}));
    EXPECT_EQ(entry.discountEntry(2).Discount, 20);
    EXPECT_EQ(entry.discountEntry(2).DiscountCode, "MS");

    exec("DELETE FROM tbPharmaDiscounts");
    exec("INSERT INTO tbPharmaDiscounts (Discount, DiscountName, DiscountCode, TypeA) VALUES (NULL, NULL, NULL, 1)");
    entry.InitDiscountsList();
    ASSERT_EQ(entry.DiscountList.size(), 2);
    EXPECT_EQ(entry.DiscountList[0].DiscountRate, "0%  - ");
    exec("DELETE FROM tbPharmaDiscounts");
    entry.InitDiscountsList();
    ASSERT_EQ(entry.DiscountList.size(), 1);
    EXPECT_EQ(entry.DiscountList[0].DiscountRate, "(NONE)");
    EXPECT_EQ(entry.DiscountList[0].ID, 0);

    // A list that will not load is shown, and "(NONE)" stays offered.
    exec("DROP TABLE tbPharmaDiscounts");
    prompts->shown.clear();
    entry.InitDiscountsList();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
    ASSERT_EQ(entry.DiscountList.size(), 1);
    EXPECT_EQ(entry.DiscountList[0].DiscountRate, "(NONE)");
}

TEST_F(EmployeeTypeA, ApplyAndRemoveByClient)
{
    const struct {
        const char* client;
        QString code;
        QString box, amount, discount;
    } cases[] = {
        {"JEM_old", "ED", "10", "102.00", "10.00"}, // off the amount net of 12 % VAT
        {"DEMO", "ED", "10", "100.80", "11.20"},
        {"DEMO", "", "0", "112.00", "0.00"},        // "(NONE)": marked, nothing off
    };
    priced("100101", 112);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " " + c.code.toStdString());
        mdlMain::ClientName = c.client;
        entry.clearLines();
        ASSERT_TRUE(commitLine(entry, cells, 1, "100101", "1"));
        ASSERT_TRUE(commitLine(entry, cells, 2, "100103", "")); // no quantity: no amount to discount
        const int id = c.code.isEmpty() ? 0 : idOf(c.code);

        // Nothing is applied while Type A is not ticked.
        EXPECT_EQ(entry.applyTypeA(id), "");
        EXPECT_EQ(line(1), (QStringList{"112.00", "", "", "112.00"}));

        entry.setTypeA(true);
        EXPECT_EQ(entry.applyTypeA(id), c.box);
        EXPECT_EQ(line(1), (QStringList{c.amount, "*", c.discount, "112.00"}));
        EXPECT_EQ(line(2), (QStringList{"", "", "", ""}));
        EXPECT_EQ(entry.discountCode, c.code);

        entry.setTypeA(false);
        EXPECT_EQ(line(1), (QStringList{"112.00", "", "", "112.00"}));
        EXPECT_EQ(entry.discountCode, "");
        EXPECT_FALSE(entry.appliedTypeA());
    }
}

TEST_F(EmployeeTypeA, LinesAfterApplyCarryItAndTheHeaderWorksFromTheUndiscountedAmounts)
{
    enterWithTenPercent();
    EXPECT_EQ(line(1), (QStringList{"90.00", "*", "10.00", "100.00"}));
    EXPECT_EQ(line(2), (QStringList{"45.00", "*", "5.00", "50.00"}));
    // A percent typed in the box does not change the lines' own discounts.
    for (const QString box : {"10", "25"}) {
        SCOPED_TRACE(box.toStdString());
        const auto t = entry.totals("135.00", box);
        EXPECT_EQ(t.gross, " 150.00");
        EXPECT_EQ(t.discount, " 15.00");
        EXPECT_EQ(t.net, "135.00");
        EXPECT_DOUBLE_EQ(entry.headerDiscount, 15);
    }
    // A line priced again is discounted again from its new amount.
    ASSERT_TRUE(entry.commitQuantity(2, "3"));
    EXPECT_EQ(line(2), (QStringList{"135.00", "*", "15.00", "150.00"}));
    const auto t = entry.totals("225.00", "10");
    EXPECT_EQ(t.gross, " 250.00");
    EXPECT_EQ(t.discount, " 25.00");
    EXPECT_EQ(t.net, "225.00");

    // Removed: the header is the box's percent of the gross again.
    entry.setTypeA(false);
    EXPECT_EQ(entry.totals("250.00", "10").discount, " 25.00");
    EXPECT_EQ(line(1), (QStringList{"100.00", "", "", "100.00"}));
}

TEST_F(EmployeeTypeA, NothingOfItCarriesOverToTheNextEmployee)
{
    enterWithTenPercent();
    prompts->answer(platform::BoxAnswer::Yes); // the lines on screen may go
    ASSERT_EQ(entry.chooseEmployee("455B"), Employee::Registered);
    EXPECT_FALSE(entry.typeATicked());
    EXPECT_FALSE(entry.appliedTypeA());
    EXPECT_EQ(entry.discountCode, "");
    priced("100106", 80);
    ASSERT_TRUE(commitLine(entry, cells, 1, "100106", "1"));
    EXPECT_EQ(line(1), (QStringList{"80.00", "", "", "80.00"}));
}

TEST_F(EmployeeTypeA, TheSavePostsTheUndiscountedAmountsAndCreditsTheDiscountUnderItsCode)
{
    enterWithTenPercent();
    entry.totals("135.00", "10");
    const QString slip = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
    ASSERT_EQ(entry.save("", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    const db::Recordset rows = card();
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_DOUBLE_EQ(rows.at(0, "Amount").toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows.at(1, "Amount").toDouble(), 50);
    const db::Recordset ledger = credits();
    ASSERT_EQ(ledger.recordCount(), 1);
    EXPECT_EQ(ledger.text("RevenueID"), "ED");
    EXPECT_EQ(ledger.text("RefNum"), slip);
    EXPECT_DOUBLE_EQ(ledger.at(0, "Amount").toDouble(), 15);
    // Nothing of it carries over to the next entry.
    EXPECT_FALSE(entry.typeATicked());
    EXPECT_FALSE(entry.appliedTypeA());
    EXPECT_EQ(entry.discountCode, "");
}

TEST_F(EmployeeTypeA, AFailedSavePostsNothingAndKeepsTheDiscounts)
{
    enterWithTenPercent();
    entry.totals("135.00", "10");
    refuseWrites(conn(), "BILLING.tbBillingLedger", "INSERT", "The ledger is closed.");
    EXPECT_EQ(entry.save("", ""), Saved::Failed);
    EXPECT_TRUE(card().isEmpty());
    EXPECT_TRUE(credits().isEmpty());
    EXPECT_EQ(line(2), (QStringList{"45.00", "*", "5.00", "50.00"}));
    ASSERT_TRUE(entry.appliedTypeA());
    EXPECT_EQ(entry.discountCode, "ED");
}

} // namespace
