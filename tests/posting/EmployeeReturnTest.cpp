// An employee's discounted slip made through the employee's supplies, then some of its units
// brought back through Post Returned Supplies › Out-Patient: the memo, billing and every income
// report credit each unit at what the employee was charged for it, never at its undiscounted
// amount, and hold the employee at what was charged for the goods kept.
#include "EmployeeFixture.h"
#include "PostingChecks.h"
#include "components/clsIssuedMedicines.h"
#include "printing/frmView.h"
#include "returns/ReturnEntry.h"
#include "shared/DefaultInstance.h"
#include "shared/Numbers.h"
#include "shared/frmShift.h"
#include "db/ServerFunctions.h"
#include "db/SlipCharges.h"
#include "lists/frmStockCardSummary.h"
#include <QList>

namespace {
using namespace posting_test;
using Saved = posting::EmployeeEntry::Saved;

class EmployeeReturn : public EmployeePosting {
protected:
    void SetUp() override
    {
        EmployeePosting::SetUp();
        defaultInstance<frmShift>().setShift(2);
        side.start(entry);
        entry.accountBox = [] { return QStringLiteral("E001"); };
        entry.percentBox = [this] { return percentBox; };
        mdlMain::IssuedItemsComponent = connected<Pellory::clsIssuedMedicines>();
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM tbInvSwitch WHERE IDKey = '99'");
    }

    struct Line {
        const char* item;
        const char* quantity;
    };
    // ELENA NAVARRO's slip on visit 454B, charged to her account E001 at `percent`: its number
    // once its Net Amt. is `net`.
    QString employeeSlip(const QList<Line>& lines, const QString& percent, const QString& net)
    {
        EXPECT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
        EXPECT_EQ(entry.chooseAccount("E001"), Account::Chosen);
        double gross = 0;
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(commitLine(entry, cells, i + 1, lines[i].item, lines[i].quantity)) << lines[i].item;
            gross += cells.TextMatrix(i + 1, 6).toDouble();
        }
        EXPECT_EQ(entry.totals(numbers::plain(gross), percent).net, net);
        percentBox = percent;
        const QString slip = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
        EXPECT_EQ(entry.save("", ""), Saved::Posted) << prompts->texts().join(" | ").toStdString();
        return slip;
    }

    // `quantity` of `item` back from the slip through the out-patient return, its memo printed:
    // the credit the grid showed. With kCorrection, the quantity is added under the slip by a
    // correction entry instead, its adjustment slip printed: the amount the grid showed.
    static constexpr int kReturn = 1, kCorrection = 2;
    QString giveBack(const QString& slip, QString item, const QString& quantity, int kind = kReturn)
    {
        platform::FlexGrid grid;
        grid.setRows(31);
        grid.setCols(12);
        grid.setFixedCols(0);
        returns::ReturnEntry back(returns::Twin::OutPatient, kind, grid);
        back.clearAll = [] {};
        EXPECT_EQ(back.find("454B"), returns::ReturnEntry::Find::Accepted) << prompts->texts().join(" | ").toStdString();
        grid.setTextMatrix(1, returns::kSlip, slip);
        EXPECT_TRUE(back.lookupCode(1, item));
        grid.setTextMatrix(1, returns::kCode, item);
        EXPECT_TRUE(back.commitQuantity(1, quantity));
        grid.setTextMatrix(1, returns::kQuantity, quantity);
        const QString shown = grid.TextMatrix(1, returns::kAmount);
        reportengine::clearPrintJobs();
        EXPECT_TRUE(back.print("D031")) << prompts->texts().join(" | ").toStdString();
        memos << (reportengine::printJobs().isEmpty() ? QString() : reportengine::printJobs().first().text);
        return shown;
    }

    // What billing holds the employee at: her visit's charges on the stock card, less what came
    // back, less the credits billing holds for her.
    double billingBalance()
    {
        return conn()
                   .scalar("SELECT COALESCE(SUM(CASE WHEN SummaryCode = 'CC' THEN -Amount ELSE Amount END), 0) "
                           "FROM tbInvStockCard WHERE IdNum = '454B'")
                   .toDouble()
            - conn()
                  .scalar("SELECT COALESCE(SUM(Amount), 0) FROM BILLING.tbBillingLedger WHERE IDNum = '454B' AND DrCr = 'C'")
                  .toDouble();
    }

    // The report of that number over the day, of the employee's visit and the item given, every
    // page, as text.
    QString report(short number, const QString& item)
    {
        frmView& view = frmView::defaultInstance();
        view.ReportDate = view.StartDate = view.EndDate = "12/13/2026";
        view.LocationID = "21";
        view.IDnumber = "454B";
        view.DrugCode = view.ItemID = item;
        view.WhatReport = number;
        EXPECT_TRUE(view.Form_Load());
        QStringList pages;
        if (view.shownReport())
            for (const auto& page : view.shownReport()->render().pages)
                pages << page.plainText();
        view.Form_Unload();
        return pages.join('\n');
    }

    // The line of the report that ends with its grand total.
    static QString grandTotal(const QString& all)
    {
        for (const QString& l : all.split('\n'))
            if (l.startsWith("GRAND TOTAL"))
                return l;
        return {};
    }

    SaveSide side;
    QString percentBox;
    QStringList memos; // each memo's slip as printed
};

// Two slips of the employee's, Discount % 10 and 12.5, and what came back of each, memo by memo.
// Each unit is credited the line's net over its quantity, cut to the centavo; the units that
// bring back the last of a line credit what is still standing of it, so a line all back credits
// exactly what was charged for it.
TEST_F(EmployeeReturn, WhatComesBackIsCreditedAtWhatTheEmployeeWasCharged)
{
    struct Back {
        const char* quantity;
        QString credit; // the memo's, as its grid and slip show it
    };
    const struct Case {
        const char* name;
        QList<Line> lines;
        QString percent, net;
        const char* item; // what comes back
        QList<Back> backs;
        QString kept;     // what the employee was charged for the goods kept
        QString itemKept; // of them, for the item that came back
        QString credited; // every memo's credit together
        QString undiscounted; // the first memo's units at their undiscounted amount
    } cases[] = {
        // 2 ALCOHOL at 105.00 and 4 gloves at 34.00: 346.00 less 34.60; the ALCOHOL line's net is 189.00.
        {"alcohol", {{"100112", "2"}, {"100104", "4"}}, "10", "311.40", "100112", {{"1", "94.50"}}, "216.90", "94.50",
         "94.50", "105.00"},
        // 7 syringes at 8.00, 3 gauze pads at 4.50 and a pair of gloves: 103.50 less 10.35; the
        // syringes' net is 50.40.
        {"syringes", {{"100106", "7"}, {"100101", "3"}, {"100104", "1"}}, "10", "93.15", "100106", {{"2", "14.40"}},
         "78.75", "36.00", "14.40", "16.00"},
        // The same at 12.5 %: 103.50 less 12.94, the gauze pads' share 1.69 and their net 11.81,
        // 3.93 a pad; the last two pads back credit the 7.88 still standing.
        {"gauze one by one", {{"100106", "7"}, {"100101", "3"}, {"100104", "1"}}, "12.5", "90.56", "100101",
         {{"1", "3.93"}, {"2", "7.88"}}, "78.75", "0.00", "11.81", "4.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM BILLING.tbBillingLedger");
        memos.clear();
        const QString slip = employeeSlip(c.lines, c.percent, c.net);
        for (const Back& b : c.backs) {
            SCOPED_TRACE(b.quantity);
            EXPECT_EQ(giveBack(slip, c.item, b.quantity), b.credit);
            // The memo's slip, its print row and its stock-card line credit what was charged.
            EXPECT_TRUE(memos.last().contains(b.credit)) << memos.last().toStdString();
            EXPECT_DOUBLE_EQ(conn()
                                 .scalar("SELECT Amount FROM tbPharmaCMPrint WHERE ChargeSlip = ? "
                                         "ORDER BY RefNum DESC LIMIT 1",
                                         {slip})
                                 .toDouble(),
                             b.credit.toDouble());
        }
        EXPECT_FALSE(memos.first().contains(c.undiscounted)) << memos.first().toStdString();
        EXPECT_NEAR(conn().scalar("SELECT SUM(Amount) FROM tbInvStockCard WHERE SummaryCode = 'CC'").toDouble(),
                    c.credited.toDouble(), 0.001);
        // The slip's discount stays as it was credited; the employee owes for what she kept.
        EXPECT_NEAR(billingBalance(), c.kept.toDouble(), 0.001);

        enum Total { Kept, ItemKept, Credited, CreditedOff, None };
        const struct {
            short number;
            Total total;
            bool eachMemo; // lists each memo's credit
        } reports[] = {
            {1, None, false}, // the In-Patient entry holds none of it
            {41, Kept, true},  {24, Kept, true},          {27, Kept, true},        {28, Kept, true},
            {33, Kept, false}, {34, Kept, false},         {48, Kept, false},       {36, Credited, false},
            {39, ItemKept, true}, {46, CreditedOff, true}, {20, Kept, true},       {49, Kept, true},
        };
        for (const auto& r : reports) {
            SCOPED_TRACE(r.number);
            const QString all = report(r.number, c.item);
            EXPECT_FALSE(all.contains(c.undiscounted)) << all.toStdString();
            if (r.total == None) {
                EXPECT_FALSE(all.contains("NAVARRO")) << all.toStdString();
                continue;
            }
            if (r.eachMemo)
                for (const Back& b : c.backs)
                    EXPECT_TRUE(all.contains(b.credit)) << b.credit.toStdString() << "\n" << all.toStdString();
            const QString total = r.total == Kept       ? c.kept
                                  : r.total == ItemKept ? c.itemKept
                                  : r.total == Credited ? c.credited
                                                        : "-" + c.credited;
            const QString grand = grandTotal(all);
            ASSERT_FALSE(grand.isEmpty()) << all.toStdString();
            EXPECT_TRUE(grand.endsWith("  " + total)) << grand.toStdString() << "\n" << all.toStdString();
        }
    }
}

// Gloves of the employee's at Discount % 10, some of them back: the Stock Card Summary's sales
// of the gloves are what was kept at what it was charged, issues and returns alike, so that
// what came back whole sold nothing.
TEST_F(EmployeeReturn, TheSummarySellsWhatWasKeptAtWhatItWasCharged)
{
    const struct {
        const char* back;
        QString credit, quantity, sales;
    } cases[] = {
        {"2", "61.20", "1", "30.6000"}, // one glove kept: 34.00 less its 3.40
        {"3", "91.80", "0", "0.0000"},  // all back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM BILLING.tbBillingLedger");
        const QString slip = employeeSlip({{"100104", "3"}}, "10", "91.80");
        EXPECT_EQ(giveBack(slip, "100104", c.back), c.credit);
        frmStockCardSummary summary;
        summary.ItemID = "100104";
        summary.LocationID = mdlMain::StockLocationID;
        summary.StartDate = summary.EndDate = "12/13/2026";
        ASSERT_TRUE(summary.Form_Activate()) << prompts->texts().join(" | ").toStdString();
        // Visit 454B is an out-patient's: Outpatient - Charge, and the total of sales.
        EXPECT_EQ(summary.txtQuantity[5]->text(), c.quantity);
        EXPECT_EQ(summary.txtSales[1]->text(), c.sales);
        EXPECT_EQ(summary.txtSales[3]->text(), c.sales);
    }
}

// Discount % 7.01 over two lines of 72.00: the lines are charged 66.95 and 66.96. A correction
// adds 2 gauze pads under the slip the next day at their full 9.00: the first day's reports
// keep what they showed, and syringes that come back after it are credited at what they were
// charged that first day.
TEST_F(EmployeeReturn, ALineAddedLaterUnderTheSlipMovesNoChargeOfIt)
{
    const QString slip = employeeSlip({{"100106", "9"}, {"100101", "16"}}, "7.01", "133.91");
    // The day's income reports.
    const short numbers[] = {41, 24, 27, 28, 33, 34, 48};
    QStringList before;
    for (short n : numbers) {
        const QString all = report(n, "100106");
        before << grandTotal(all);
        EXPECT_TRUE(before.last().endsWith("  133.91")) << n << ": " << all.toStdString();
    }
    db::setServerClock(clock.addDays(1));
    EXPECT_EQ(giveBack(slip, "100101", "2", kCorrection), "9.00");
    EXPECT_EQ(giveBack(slip, "100106", "4"), "29.72");
    EXPECT_TRUE(memos.last().contains("29.72")) << memos.last().toStdString();
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT Amount FROM tbInvStockCard WHERE SummaryCode = 'CC'").toDouble(), 29.72);
    EXPECT_DOUBLE_EQ(conn()
                         .scalar("SELECT Amount FROM tbPharmaCMPrint WHERE ChargeSlip = ? AND Quantity = 4", {slip})
                         .toDouble(),
                     29.72);
    // She owes the 133.91 and the correction's 9.00, less the syringes back: billing and her
    // list of posted supplies say so.
    EXPECT_NEAR(billingBalance(), 113.19, 0.001);
    const QString posted = report(20, "100106");
    EXPECT_TRUE(grandTotal(posted).endsWith("  113.19")) << posted.toStdString();
    for (int i = 0; i < int(std::size(numbers)); ++i) {
        SCOPED_TRACE(numbers[i]);
        const QString all = report(numbers[i], "100106");
        EXPECT_EQ(grandTotal(all), before[i]) << all.toStdString();
        if (numbers[i] == 41 || numbers[i] == 24)
            EXPECT_TRUE(all.contains("66.95") && all.contains("66.96")) << all.toStdString();
    }
}

// A desk of the previous version saves her slip at Discount % 7 (3 syringes, 7 gauze pads and a
// pair of gloves, Net Amt. 83.23) as it saves every slip: its lines without what they were
// charged. Whether the lines are first read by a report or given their charge by dbinit or a
// sign-in, they carry the slip's printed shares, the day's income reports and her account read
// 83.23, and the gloves come back credited at what was charged for them.
TEST_F(EmployeeReturn, ALineSavedByAnEarlierDeskIsReadAtWhatItsSlipCharged)
{
    for (const bool givenFirst : {false, true}) {
        SCOPED_TRACE(givenFirst ? "given at dbinit or sign-in" : "first read by a report");
        exec("DELETE FROM tbInvStockCard");
        exec("DELETE FROM BILLING.tbBillingLedger");
        memos.clear();
        const QString slip = employeeSlip({{"100106", "3"}, {"100101", "7"}, {"100104", "1"}}, "7", "83.23");
        exec("UPDATE tbInvStockCard SET ChargedAmount = NULL");
        if (givenFirst) {
            EXPECT_EQ(db::fillMissingCharges(conn()), 3);
            EXPECT_EQ(db::fillMissingCharges(conn()), 0);
        }
        for (const short n : {41, 24, 20}) {
            SCOPED_TRACE(n);
            const QString all = report(n, "100106");
            EXPECT_TRUE(grandTotal(all).endsWith("  83.23")) << all.toStdString();
            EXPECT_FALSE(all.contains("89.50")) << all.toStdString();
        }
        const db::Recordset lines =
            conn().query("SELECT ChargedAmount FROM tbInvStockCard WHERE RefNum = ? ORDER BY StockCardID", {slip});
        ASSERT_EQ(lines.recordCount(), 3);
        const double charged[] = {22.32, 29.29, 31.62};
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(lines.at(i, "ChargedAmount").toDouble(), charged[i]) << i;
        EXPECT_EQ(giveBack(slip, "100104", "1"), "31.62");
        EXPECT_TRUE(memos.last().contains("31.62")) << memos.last().toStdString();
    }
}

// One of her slips has a line charged something and a line the earlier desk left without: only
// what the first line did not take of the slip's discount is shared over the other.
TEST_F(EmployeeReturn, ALineMissingItsChargeTakesWhatIsLeftOfTheDiscount)
{
    const QString slip = employeeSlip({{"100106", "3"}, {"100104", "1"}}, "10", "52.20");
    exec("UPDATE tbInvStockCard SET ChargedAmount = NULL WHERE ItemID = '100104'");
    EXPECT_EQ(db::fillMissingCharges(conn()), 1);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT ChargedAmount FROM tbInvStockCard WHERE ItemID = '100104'").toDouble(), 30.60);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(ChargedAmount) FROM tbInvStockCard WHERE RefNum = ?", {slip}).toDouble(),
                     52.20);
}

// 2 IV cannulas at Discount % 10, a correction of 1 more under the slip the next day, then all 3
// back: the Stock Card Summary shows the cannulas came back whole, selling nothing, with no
// adjustment.
TEST_F(EmployeeReturn, TheSummaryCountsACorrectionAndItsReturnAlike)
{
    const QString slip = employeeSlip({{"100108", "2"}}, "10", "79.20");
    db::setServerClock(clock.addDays(1));
    EXPECT_EQ(giveBack(slip, "100108", "1", kCorrection), "44.00");
    EXPECT_EQ(giveBack(slip, "100108", "3"), "123.20");
    frmStockCardSummary summary;
    summary.ItemID = "100108";
    summary.LocationID = mdlMain::StockLocationID;
    summary.StartDate = "12/13/2026";
    summary.EndDate = "12/14/2026";
    ASSERT_TRUE(summary.Form_Activate()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(summary.txtQuantity[5]->text(), "0");
    EXPECT_EQ(summary.txtQuantity[7]->text(), "0");
    EXPECT_EQ(summary.txtSales[1]->text(), "0.0000");
    EXPECT_EQ(summary.txtSales[3]->text(), "0.0000");
}

// Slips at Discount % 100 and 99.99 (its syringes charged 0.00, its gloves 0.01): a syringe of
// each comes back on a memo crediting 0.00, and the stock has it again.
TEST_F(EmployeeReturn, AUnitChargedNothingComesBack)
{
    const auto onHand = [this] {
        return conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100106' AND LocationID = '21'").toDouble();
    };
    for (const char* percent : {"100", "99.99"}) {
        SCOPED_TRACE(percent);
        const QString slip = employeeSlip({{"100106", "3"}, {"100101", "7"}, {"100104", "1"}}, percent,
                                          QString(percent) == "100" ? ".00" : ".01");
        const double stock = onHand();
        prompts->shown.clear();
        EXPECT_EQ(giveBack(slip, "100106", "1"), "0.00");
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(" | ").toStdString();
        EXPECT_TRUE(memos.last().contains("0.00")) << memos.last().toStdString();
        EXPECT_DOUBLE_EQ(onHand(), stock + 1);
        EXPECT_DOUBLE_EQ(conn()
                             .scalar("SELECT Amount FROM tbInvStockCard WHERE SummaryCode = 'CC' AND RefNum = ?", {slip})
                             .toDouble(),
                         0);
    }
}

} // namespace
