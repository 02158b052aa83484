// The report files of the catalogue read the desk's tables: each renders over a small day of
// postings and totals what a supervisor would check.
#include "db/Procedures.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/clsCashInfo.h"
#include "support/DeskFixture.h"
#include "support/ItemBuilders.h"
#include "support/ProgramFolder.h"
#include "support/TableRows.h"

namespace {

// Fixture holding one small day of postings, 13 December 2026, whose sums can be worked out by
// hand. The rows are tied together: changing an amount, a date or a summary code in SetUp moves
// the expected totals of several reports at once.
class CatalogueReportsTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        using testsupport::insertRow;
        testsupport::addItem(conn(), "100101", "GAUZE PAD", "21", 5, 5);
        testsupport::addItem(conn(), "100106", "DISPOSABLE SYRINGE", "21", 500, 9);
        // With 5 in stock against a minimum of 10, the gauze is the one item the critical stocks
        // report counts, so that report's total is 1.
        exec("UPDATE tbInvent SET MinStockLevel = 10, MaxStockLevel = 100 WHERE ItemID = '100101'");
        // The syringe gets the date that the expiring stocks report prints as 01/20/2027; its
        // stock of 500 is that report's grand total.
        exec("UPDATE tbInvent SET ExpiryDate = '2027-01-20' WHERE ItemID = '100106'");
        exec("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('21', 'GENERAL CENTRAL SERVICE')");
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "000451"}, {"LastName", "DELA PAZ"}, {"FirstName", "ROBERTO"}});
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "000454"}, {"LastName", "NAVARRO"}, {"FirstName", "ELENA"}});
        // This stay has no discharge date, so it is the one the admission list counts. The next
        // stay ended on 13 December and is the one the discharge list counts. Each of the two
        // lists therefore totals 1.
        insertRow(conn(), "PATIENT_DATA.tbPatient",
                  {{"IDNum", "26001201"}, {"HospNum", "000451"}, {"AdmDate", "2026-12-12 08:15:00"}, {"RoomID", "301"}});
        insertRow(conn(), "PATIENT_DATA.tbPatient",
                  {{"IDNum", "26001195"}, {"HospNum", "000454"}, {"AdmDate", "2026-12-04 14:40:00"},
                   {"DcrDate", "2026-12-13 10:00:00"}});
        // The out-patient visit carries a hospital number and no name, so a report that prints
        // NAVARRO, ELENA for 454B has to reach tbMaster through 000454.
        insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", "454B"}, {"HospNum", "000454"}, {"AdmDate", "2026-12-13 09:00:00"}});
        // The in-patient's day comes to 50 + 18 - 10 = 58. The out-patient adds 8 and the cash
        // sale 5, which gives 71 for all classes together.
        card("26001201", "100101", "2026-12-13 08:00:00", "C1", 10, 50, "CS");
        card("26001201", "100106", "2026-12-13 08:00:00", "C1", 2, 18, "CS");
        // A return is stored with a positive quantity and amount; its CC code and memo number set
        // it apart from the charges. Income reports have to subtract it, the report of returns
        // shows it as 10.00 and the list of corrected items as -10.00.
        card("26001201", "100101", "2026-12-13 10:00:00", "C1", 2, 10, "CC", "CM1");
        card("454B", "100106", "2026-12-13 09:00:00", "C2", 1, 8, "CS");
        card("CASH", "100101", "2026-12-13 09:30:00", "C3", 1, 5, "CS");
        // Reports 20 and 49 follow the patient without a date range, so they do count this line:
        // 58 + 5 = 63.
        card("26001201", "100101", "2026-11-30 23:59:59", "C0", 1, 5, "CS"); // before every range
        CashInfo().setHospitalName("Riverside General Hospital");
        mdlMain::HospitalCompany = "Riverside General Hospital";
        // Both location settings name the location that card() writes, because some reports filter
        // by one and some by the other.
        mdlMain::StockLocationID = mdlMain::RuzoderoduLocationID = "21";
    }
    // Adds one stock card line in location 21, shift 1. The amount is passed in, not worked out
    // from the item's price, which is how the out-patient's syringe can cost 8 while the
    // in-patient pays 9 apiece. A charge leaves the memo number null.
    void card(const QString& idNum, const QString& item, const QString& at, const QString& ref, double qty, double amount,
              const QString& summary, const QVariant& memo = {})
    {
        testsupport::insertRow(conn(), "tbInvStockCard",
                               {{"IdNum", idNum}, {"ItemID", item}, {"TransDate", at}, {"RefNum", ref}, {"Quantity", qty},
                                {"Amount", amount}, {"SummaryCode", summary}, {"CreditMemoNum", memo},
                                {"LocationID", "21"}, {"Shift", 1}});
    }
};

// Runs the reports one after another through the report window and checks a telling text and the
// grand total of each against the sums of the fixture's rows.
TEST_F(CatalogueReportsTest, EachReportTotalsTheDay)
{
    testsupport::ProgramFolder folder(true);
    // The window is a shared instance, so what is set here stays in force for all the cases;
    // inside the loop only the report number and the report date change.
    frmView& view = frmView::defaultInstance();
    view.ReportDate = "12/13/2026";
    view.StartDate = "12/01/2026";
    view.EndDate = "12/13/2026";
    view.IDnumber = "26001201";
    view.vlRefnum = "C1";
    // Report 39 follows this item over the range: 50 charged, 10 returned and 5 sold for cash make
    // its 45.00.
    view.DrugCode = "100101";
    view.ItemID = "100101";
    view.LocationID = "21";
    const struct {
        short number;
        QString shows; // a text the report must show
        QString total; // how its grand total line ends
        // Left empty where nothing is ruled out. The check is then skipped, because a text always
        // contains the empty string and the expectation would fail.
        QString never = {}; // a text the report must not show
    } cases[] = {
        {1, "In-Patient", "58.00", "CASH"}, // the In-Patient entry: its charges less the return
        {41, "NAVARRO, ELENA", "71.00"},    // a location's: every class
        {41, "All patient classes", "71.00"},
        {41, "Total  Cash  5.00", "71.00"},
        {24, "NAVARRO, ELENA", "8.00"},
        {47, "12/13/2026", "58.00"},
        {48, "12/13/2026", "8.00"},
        {33, "GENERAL CENTRAL SERVICE", "71.00"},
        {34, "Total for the day", "71.00"},
        {36, "GAUZE PAD", "10.00"},
        {46, "CM1", "-10.00"},
        {39, "DELA PAZ, ROBERTO", "45.00"},
        {20, "DELA PAZ, ROBERTO", "63.00"},
        {49, "Total for the day", "63.00"},
        {2, "26001201", "1"},
        {3, "26001195", "1"},
        {43, "GAUZE PAD", "1"},
        {44, "01/20/2027", "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        view.WhatReport = c.number;
        // These five reports use ReportDate as the first day of a range that ends at EndDate, so
        // they get the first of the month. The others that read it take it as the single day to
        // report.
        view.ReportDate = c.number == 47 || c.number == 48 || c.number == 33 || c.number == 34 || c.number == 36
                              ? "12/01/2026"
                              : "12/13/2026";
        ASSERT_TRUE(view.Form_Load());
        QStringList text;
        for (const auto& page : view.shownReport()->render().pages)
            text << page.plainText();
        // The pages are joined so that a text or a total is found on whichever page it falls.
        const QString all = text.join('\n');
        EXPECT_TRUE(all.contains(c.shows)) << all.toStdString();
        if (!c.never.isEmpty())
            EXPECT_FALSE(all.contains(c.never)) << all.toStdString();
        const QStringList lines = all.split('\n');
        const auto grand = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("GRAND TOTAL"); });
        // Stops here when no grand total was printed, since the next check dereferences the
        // iterator.
        ASSERT_NE(grand, lines.end()) << all.toStdString();
        // The two blanks before the figure keep a longer number from passing: a line ending in
        // 58.00 does not satisfy an expected 8.00.
        EXPECT_TRUE(grand->endsWith("  " + c.total)) << grand->toStdString();
        // Closes the report before the next number is loaded into the same window.
        view.Form_Unload();
    }
    EXPECT_EQ(programEnds, 0);
}

// The oxygen summary's period as its dialog hands it over (the end of its last day) reads as two
// days, the released assessments' dates as mm/dd/yyyy, and a long item name shows whole.
TEST_F(CatalogueReportsTest, PeriodsDatesAndDescriptionsShowWholeAsTheDeskShowsThem)
{
    const QString longName = "STERILE GAUZE PADS TEN BY TEN CENTIMETRES TWELVE PLY";
    testsupport::addItem(conn(), "100107", longName, "21", 50, 3);
    // The assessment falls inside the period set below, and its long name with an apostrophe has
    // to come through both the query and the page unharmed.
    testsupport::insertRow(conn(), "BILLING.tbCashAssessment",
                           {{"RefNum", "CS000120"}, {"Name", "O'NEIL, TERESA MARGARITA DE LOS SANTOS"}, {"ItemID", "100107"},
                            {"RevenueID", "CS"}, {"Quantity", 2}, {"Amount", 6}, {"UserID", "1001"}, {"IdNum", "CASH"},
                            {"HospNum", "CASH"}, {"TransDate", "2026-12-13 08:45:00"}});
    testsupport::ProgramFolder folder(true);
    frmView& view = frmView::defaultInstance();
    view.ReportDate = "12/01/2026";
    // The time is part of the value handed over; report 22 must print 12/14/2026 without letting
    // 23:59 through.
    view.EndDate = "12/14/2026 23:59:59.99";
    const struct {
        short number;
        QStringList whole;
        QStringList never; // dates as stored, or the end of the period's day
    } cases[] = {
        {22, {"12/01/2026", "12/14/2026"}, {"23:59"}},
        {23, {longName, "O'NEIL, TERESA MARGARITA DE LOS SANTOS", "12/13/2026"}, {"2026-12-13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        view.WhatReport = c.number;
        ASSERT_TRUE(view.Form_Load());
        // Texts are gathered item by item instead of as page text, because a name cut in two by
        // neighbouring items would still look whole once the page is joined.
        QStringList texts;
        for (const auto& page : view.shownReport()->render().pages)
            for (const auto& item : page.items)
                texts << item.text;
        // Each text whole within one item of the page (a growing one wraps it).
        for (const QString& w : c.whole)
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(w); }))
                << w.toStdString() << "\n" << texts.join(" | ").toStdString();
        // Here the joined text is enough, as an unwanted date counts wherever it stands.
        for (const QString& n : c.never)
            EXPECT_FALSE(texts.join(" | ").contains(n)) << n.toStdString() << "\n" << texts.join(" | ").toStdString();
        view.Form_Unload();
    }
    EXPECT_EQ(programEnds, 0);
}

// Every line of the cash income lists names what was sold: a walk-in's oxygen by the oxygen
// item's description, an item nobody knows by its code.
TEST_F(CatalogueReportsTest, EveryCashLineNamesWhatWasSold)
{
    // The oxygen item is put in its own table and not among the stock items, so its description
    // can be found only there. Code 777777 is put in neither.
    testsupport::insertRow(conn(), "tbDalvoOxygenItem", {{"Code", "900101"}, {"Description", "OXYGEN, LARGE TANK (PER PSI)"}});
    // Records a cash sale as two rows: the assessment, and the payment that points to it through
    // AssessNum. The revenue code follows the item, OX for the oxygen and CS for the rest.
    const auto paid = [&](const QString& assessment, const QString& item, const QString& receipt) {
        testsupport::insertRow(conn(), "BILLING.tbCashAssessment",
                               {{"RefNum", assessment}, {"Name", "WALK-IN BUYER"}, {"ItemID", item},
                                {"RevenueID", item == "900101" ? "OX" : "CS"},
                                {"Quantity", 1}, {"Amount", 12}, {"UserID", "1001"}, {"IdNum", "CASH"}, {"HospNum", "CASH"},
                                {"Shift", "1"}, {"TransDate", "2026-12-13 08:45:00"}});
        testsupport::insertRow(conn(), "BILLING.tbCashCommunication",
                               {{"RefNum", receipt}, {"AssessNum", assessment}, {"TransDate", "2026-12-13 09:00:00"}});
    };
    paid("OX000001", "900101", "OR0001");
    paid("CS000002", "100101", "OR0002");
    paid("CS000003", "777777", "OR0003");
    testsupport::ProgramFolder folder(true);
    frmView& view = frmView::defaultInstance();
    // Report 11 covers ReportDate to EndDate and report 13 covers one date and shift; with both
    // dates on 13 December and shift 1, the same three sales qualify for each.
    view.ReportDate = view.StartDate = "12/13/2026";
    view.EndDate = "12/13/2026";
    view.Shift = 1;
    for (short number : {11, 13}) {
        SCOPED_TRACE(number);
        view.WhatReport = number;
        ASSERT_TRUE(view.Form_Load());
        QStringList texts;
        for (const auto& page : view.shownReport()->render().pages)
            texts << page.plainText();
        // The page text has been copied out by now, so the window can close before the checks.
        view.Form_Unload();
        const QString all = texts.join('\n');
        for (const char* sold : {"OXYGEN, LARGE TANK (PER PSI)", "GAUZE PAD", "777777"})
            EXPECT_TRUE(all.contains(sold)) << sold << "\n" << all.toStdString();
    }
}

// The income lists take the day's slips in number order (2 before 108), as a clerk reads them.
TEST_F(CatalogueReportsTest, IncomeListsTakeTheSlipsInNumberOrder)
{
    // The fixture's own slips, such as C1, fall on the same day and would mix with the numbers
    // under test.
    exec("DELETE FROM tbInvStockCard");
    // The slips go in out of order, so neither the order of entry nor a sort as text, which would
    // put 0011 first and 108 before 2, gives the expected list.
    for (const char* slip : {"108", "2", "0011", "1", "111", "6"})
        card("26001201", "100101", "2026-12-13 08:00:00", slip, 1, 5, "CS");
    const struct {
        const char* procedure;
        QVariantList args;
    } lists[] = {
        {"sp_Dalvo_RptIncome", {"12/13/2026", "21", ""}},
        {"sp_Dalvo_RptIncomeRange", {"12/01/2026", "12/13/2026", "21", ""}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.procedure);
        // The procedures are opened directly, without a report, so the order tested is that of the
        // rows they return.
        const db::Recordset rs = db::openProcedure(conn(), l.procedure, l.args);
        QStringList slips;
        for (int r = 0; r < rs.recordCount(); ++r)
            slips << rs.at(r, "RefNum").toString();
        // 0011 sorts as eleven, between 6 and 108, yet keeps its leading zeros in the result.
        EXPECT_EQ(slips, (QStringList{"1", "2", "6", "0011", "108", "111"}));
    }
}

// Report 21 picks its lines by assessment number: CS000099 has 90 + 10 = 100 on two lines, while
// the 35 of CS000100 must stay out of both the list and the total.
TEST_F(CatalogueReportsTest, VerificationOfACashAssessmentListsItsLines)
{
    // Adds one line of an assessment; lines that share a reference number form one assessment. The
    // lines of this test leave the record status null.
    const auto assess = [&](const QString& ref, const QString& item, double qty, double amount, const QVariant& status) {
        testsupport::insertRow(conn(), "BILLING.tbCashAssessment",
                               {{"RefNum", ref}, {"Name", "O'NEIL, TERESA"}, {"ItemID", item}, {"RevenueID", "CS"},
                                {"Quantity", qty}, {"Amount", amount}, {"UserID", "1001"}, {"IdNum", "CASH"},
                                {"HospNum", "CASH"}, {"TransDate", "2026-12-13 08:45:00"}, {"RecordStatus", status}});
    };
    assess("CS000099", "100106", 10, 90, {});
    assess("CS000099", "100101", 2, 10, {});
    assess("CS000100", "100101", 7, 35, {}); // another assessment
    testsupport::ProgramFolder folder(true);
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 21;
    view.vlRefnum = "CS000099";
    ASSERT_TRUE(view.Form_Load());
    QStringList text;
    for (const auto& page : view.shownReport()->render().pages)
        text << page.plainText();
    const QString all = text.join('\n');
    view.Form_Unload();
    for (const char* shown : {"Cash Assessment", "DISPOSABLE SYRINGE", "GAUZE PAD", "O'NEIL, TERESA", "90.00", "Lines:  2"})
        EXPECT_TRUE(all.contains(shown)) << shown << "\n" << all.toStdString();
    EXPECT_FALSE(all.contains("35.00")) << all.toStdString();
    const QStringList lines = all.split('\n');
    // Takes the first line that begins with Total, which on this report carries the sum of the
    // amounts.
    const auto total = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Total"); });
    ASSERT_NE(total, lines.end());
    EXPECT_TRUE(total->endsWith("  100.00")) << total->toStdString();
    EXPECT_EQ(programEnds, 0);
}

} // namespace
