/*
 * Checks the drug component against a small stock of two items: looking an item up, numbering
 * slips, posting stock cards and listing what was posted. A lookup fills the fields of one shared
 * Drug object, which the next lookup overwrites, so each result is read before the next call.
 * Posting writes a card and moves the stock at its location in the same call. The counters are
 * read and advanced by separate calls, and an advance made inside a transaction lasts only if that
 * is committed.
 */
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include <QTableView>
#include "platform/AppError.h"
#include "support/DeskFixture.h"
#include "support/ItemBuilders.h"

using components::omitted;
using testsupport::addItem;

namespace {

class DrugTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The last three figures are the stock on hand, the in-patient price and the out-patient
        // price. 100101 is stocked at 21 and 136 with different prices, 100110 at 21 only, so a
        // lookup that ignored the location would show.
        addItem(conn(), "100101", "GAUZE PAD", "21", 800, 5, 4.5);
        addItem(conn(), "100101", "GAUZE PAD", "136", 0, 5.5, 5);
        addItem(conn(), "100110", "FOLEY CATHETER", "21", 8, 98, 90);
        drug = testsupport::connectedDrug();
    }
    std::shared_ptr<Selvak::clsDrug> drug;
};

TEST_F(DrugTest, SearchDrugLoadsTheItemAtTheLocation)
{
    auto& d = drug->Drug;
    exec("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('S01', 'EASTPORT MEDICAL')");
    // The values come from three tables: the supplier's name, the master's cost and discount flag,
    // and the prices of the location's own row, changed for 21 alone.
    exec("UPDATE tbInvMaster SET SupplierID = 'S01', ListCost = 2.5, SeniorCitizenDiscounted = 1 WHERE ItemID = '100101'");
    exec("UPDATE tbInvent SET MarkupOut = 80, RateA = 2.5, OPRate = 4.75 WHERE ItemID = '100101' AND LocationID = '21'");

    ASSERT_TRUE(d.SearchDrug("100101", "21"));
    EXPECT_EQ(d.DrugCode, "100101");
    EXPECT_EQ(d.DrugName, "GAUZE PAD");
    EXPECT_EQ(d.Description, "GAUZE PAD DESC");
    EXPECT_EQ(d.Supplier.SupplierName, "EASTPORT MEDICAL");
    EXPECT_DOUBLE_EQ(d.ListCost, 2.5);
    EXPECT_TRUE(d.SeniorCitizenDiscounted);
    EXPECT_TRUE(d.Unrestricted);
    EXPECT_FALSE(db::toBool(d.Status));
    EXPECT_DOUBLE_EQ(d.Invent.StockOnHand, 800);
    EXPECT_DOUBLE_EQ(d.Invent.SellingPriceIn, 5);
    EXPECT_DOUBLE_EQ(d.Invent.SellingPriceOut, 4.5);
    EXPECT_DOUBLE_EQ(d.Invent.MarkupOut, 80);
    EXPECT_DOUBLE_EQ(d.Invent.OPRate, 4.75);

    // The four-argument form with the patient, and another location's own stock.
    ASSERT_TRUE(d.SearchDrug("100101", "136", omitted, "26001201"));
    EXPECT_DOUBLE_EQ(d.Invent.StockOnHand, 0);
    EXPECT_DOUBLE_EQ(d.Invent.SellingPriceIn, 5.5);

    // Not stocked at the location, unknown, or a code with SQL in it: not found, nothing left over.
    for (const QString& code : {QString("100110"), QString("999999"), QString("1' OR '1'='1")})
        EXPECT_FALSE(d.SearchDrug(code, "136")) << code.toStdString();
    EXPECT_EQ(d.DrugCode, "");
    EXPECT_DOUBLE_EQ(d.Invent.SellingPriceIn, 0);

    // Without a location the master alone answers.
    ASSERT_TRUE(d.SearchDrug("100110"));
    // 100110 has 8 on hand at location 21, but no location was given, so no stock is read and the
    // figure stays 0.
    EXPECT_DOUBLE_EQ(d.Invent.StockOnHand, 0);
}

TEST_F(DrugTest, StatusAndUnrestricted)
{
    auto& d = drug->Drug;
    // An item is flagged by its location's row or by its master row. The first flag counts at 136
    // only, so 100101 stays clear at 21; the second, on the master, shows for 100110 at 21, whose
    // own row was not changed.
    exec("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '100101' AND LocationID = '136'");
    exec("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '100110'");
    ASSERT_TRUE(d.SearchDrug("100101", "136"));
    EXPECT_TRUE(db::toBool(d.Status));
    ASSERT_TRUE(d.SearchDrug("100101", "21"));
    EXPECT_FALSE(db::toBool(d.Status));
    ASSERT_TRUE(d.SearchDrug("100110", "21"));
    EXPECT_TRUE(db::toBool(d.Status));

    // The table has no such column until here, and the lookup works without it, taking the item as
    // unrestricted. With the column there, only the stored 0 restricts; a null still counts as
    // unrestricted.
    exec("ALTER TABLE tbInvMaster ADD COLUMN Unrestricted INTEGER");
    exec("UPDATE tbInvMaster SET Unrestricted = 0 WHERE ItemID = '100101'");
    ASSERT_TRUE(d.SearchDrug("100101", "21"));
    EXPECT_FALSE(d.Unrestricted);
    ASSERT_TRUE(d.SearchDrug("100110", "21"));
    EXPECT_TRUE(d.Unrestricted); // null
}

TEST_F(DrugTest, CountersSharedAndPerAdmission)
{
    // Current reads the number without moving it, Update moves it on by one. Two updates therefore
    // take the shared counter from 1 to 3.
    auto& slips = drug->Drug.Chargeslip;
    EXPECT_EQ(slips.CurrentDalvoChargeSlip(), "1");
    slips.UpdateDalvoChargeSlip();
    slips.UpdateDalvoChargeSlip();
    EXPECT_EQ(slips.CurrentDalvoChargeSlip(), "3");

    // Each admission counts by itself from 1, with its number in front. Moving 26001201 on leaves
    // 26001202 at 1 and the shared counter at 3.
    EXPECT_EQ(slips.CurrentDalvoChargeSlip("26001201"), "26001201-1");
    slips.UpdateDalvoChargeSlip("26001201");
    EXPECT_EQ(slips.CurrentDalvoChargeSlip("26001201"), "26001201-2");
    EXPECT_EQ(slips.CurrentDalvoChargeSlip("26001202"), "26001202-1");
    EXPECT_EQ(slips.CurrentDalvoChargeSlip(), "3");

    slips.UpdateCreditMemo();
    EXPECT_EQ(slips.CurrentCreditMemo(), "2");
    // Adjustments carry an A before the number and are not moved by the credit memo's update just
    // above.
    EXPECT_EQ(slips.CurrentAdjustmentSlip(), "A1");
    slips.UpdateAdjustmentSlip();
    EXPECT_EQ(slips.CurrentAdjustmentSlip(), "A2");

    // Read and advanced inside a save's transaction: a failed save leaves the counter as it was.
    {
        // The transaction leaves its scope without a commit, so the advance to 4 is rolled back
        // with it.
        db::Transaction t(conn());
        EXPECT_EQ(slips.CurrentDalvoChargeSlip(), "3");
        slips.UpdateDalvoChargeSlip();
    }
    EXPECT_EQ(slips.CurrentDalvoChargeSlip(), "3");

    // Another desk sees the number the first one moved on to.
    auto other = testsupport::secondConnection(conn());
    {
        db::Transaction t(conn());
        slips.UpdateDalvoChargeSlip();
        t.commit();
    }
    // The shared counter is the row whose IdNum is empty; the admissions' counters have theirs
    // filled.
    EXPECT_EQ(other->scalar("SELECT NextNumber FROM tbInvDrugCounter WHERE CounterName = 'ChargeSlip' AND IdNum = ''").toInt(), 4);
}

TEST_F(DrugTest, AppendStockCardPostsOneRowAndMovesTheStock)
{
    testsupport::postIssue(*drug, "26001201", "100101", "C15", 10, 50);
    const db::Recordset rs = conn().query("SELECT * FROM tbInvStockCard");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("HostID"), "WS01");
    EXPECT_EQ(rs.text("IdNum"), "26001201");
    EXPECT_EQ(rs.text("HospNum"), "000451");
    EXPECT_EQ(rs.text("RefNum"), "C15");
    EXPECT_EQ(rs.text("TransDate"), "2026-12-13 09:30:00");
    EXPECT_EQ(rs.text("SummaryCode"), "CS");
    EXPECT_EQ(rs.text("LocationID"), "21");
    EXPECT_EQ(rs.text("UserID"), "0001");
    EXPECT_DOUBLE_EQ(rs.number("Quantity"), 10);
    EXPECT_DOUBLE_EQ(rs.number("Amount"), 50);
    EXPECT_TRUE(rs.isNull("CashIDnum"));
    // 800 on hand less the 10 issued leaves 790.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100101' AND LocationID = '21'").toDouble(), 790);

    // A return of 4 under memo 7, with no host id (25 arguments): the stock comes back.
    drug->Drug.AppendStockCard("000451", "26001201", "100101", "12/13/2026 10:00:00", "C15", 4, 10, 20, "0001", omitted,
                               omitted, "21", omitted, "301", 1, "CC", "CC", omitted, "C", "", omitted, omitted, omitted,
                               2, "7");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100101' AND LocationID = '21'").toDouble(), 794);
    EXPECT_EQ(conn().scalar("SELECT CreditMemoNum FROM tbInvStockCard WHERE SummaryCode = 'CC'").toString(), "7");
    EXPECT_TRUE(conn().scalar("SELECT HostID FROM tbInvStockCard WHERE SummaryCode = 'CC'").isNull());

    // A cash sale: carded under "CASH" with the buyer beside it.
    QString host = "WS01";
    // CASH is given where the hospital number goes and the buyer's number where the admission's
    // goes. The card then stores CASH as IdNum and moves the buyer's number to CashIDnum, which
    // stays null for an admitted patient.
    drug->Drug.AppendStockCard("CASH", "B0042", "100110", "12/13/2026 11:00:00", "OR901", 1, 0, 98, "0001", omitted,
                               omitted, "21", omitted, "OP", 1, "CS", "CS", omitted, omitted, "", omitted, "O", omitted,
                               omitted, omitted, omitted, "JUAN CRUZ", host);
    const db::Recordset sale =
        conn().query("SELECT IdNum, CashIDnum, CashName FROM tbInvStockCard WHERE RefNum = 'OR901'");
    EXPECT_EQ(sale.text("IdNum"), "CASH");
    EXPECT_EQ(sale.text("CashIDnum"), "B0042");
    EXPECT_EQ(sale.text("CashName"), "JUAN CRUZ");
}

TEST_F(DrugTest, ALineIsStampedWithTheServerClockAtPosting)
{
    // The desk read the date before midnight; the line is posted after it.
    db::setServerClock(QDateTime(QDate(2026, 12, 14), QTime(0, 5, 0)));
    testsupport::postIssue(*drug, "26001201", "100101", "C15", 1, 5);
    const db::Recordset rs = conn().query("SELECT TransDate, EntryDate FROM tbInvStockCard");
    EXPECT_EQ(rs.text("TransDate"), "2026-12-14 00:05:00");
    EXPECT_EQ(rs.text("EntryDate"), "2026-12-13 09:30:00");
}

TEST_F(DrugTest, PostedListAndQuantityIssued)
{
    exec("INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, LastName, FirstName) VALUES ('0001', 'DELA CRUZ', 'JUAN')");
    testsupport::postIssue(*drug, "26001201", "100101", "C15", 10, 50);
    // Another patient's issue, which must appear neither in the list nor in the quantities of
    // 26001201.
    testsupport::postIssue(*drug, "26001202", "100110", "C16", 1, 98);
    drug->Drug.AppendStockCard("000451", "26001201", "100101", "12/13/2026 10:00:00", "C15", 4, 10, 20, "0001", omitted,
                               omitted, "21", omitted, "301", 1, "CC", "CC", omitted, "C", "", omitted, omitted, omitted,
                               2, "7");
    // An adjustment is carded under CS just as an issue is; the closing pair, 3 and A1, marks it
    // and gives its number.
    drug->Drug.AppendStockCard("000451", "26001201", "100101", "12/13/2026 11:00:00", "C15", 1, 0, 5, "0001", omitted,
                               omitted, "21", omitted, "301", 1, "CS", "CS", omitted, omitted, "", omitted, omitted,
                               omitted, 3, "A1");

    db::Recordset rs = drug->Drug.ListPostedDalvo("26001201", 2);
    ASSERT_EQ(rs.recordCount(), 3);
    // Only the first eight headings are pinned; columns after them may change without failing
    // this.
    EXPECT_EQ(rs.fields().mid(0, 8), QStringList({"Trans. Date", "Ref. #", "Issued by", "Drug Name", "Drug Code",
                                                  "Transaction", "Quantity", "Encoder"}));
    // All three cards were posted under C15, but the list shows for each the number of its own
    // paper: the slip for the issue, the memo for the return, the adjustment's number for the
    // last.
    const QStringList refs{"C15", "7", "A1"}, words{"Issued", "Returned", "Adjusted"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rs.at(r, 1).toString(), refs[r]);
        EXPECT_EQ(rs.at(r, 5).toString(), words[r]);
    }
    EXPECT_EQ(rs.at(0, 0).toString(), "12/13/2026 09:30");
    EXPECT_EQ(rs.at(0, 2).toString(), "DELA CRUZ, JUAN");
    EXPECT_EQ(rs.at(0, 3).toString(), "GAUZE PAD GAUZE PAD DESC");
    EXPECT_EQ(drug->Drug.ListPostedDalvo("99999999", 2).recordCount(), 0);

    // The issue of 10 and the adjustment of 1 make 11; the return of 4 is not taken off here.
    EXPECT_DOUBLE_EQ(drug->Drug.QuantityIssued("26001201", "100101"), 11);
    EXPECT_DOUBLE_EQ(drug->Drug.QuantityIssued("26001201", "100110"), 0);
}

TEST_F(DrugTest, ConnectsOnlyToTheSessionsDatabases)
{
    Selvak::clsDrug other;
    QString elsewhere = "Provider=Dalvo.SQLite;Data Source=/nowhere;Database=INVENTORY";
    // A data source other than the session's is refused with false. A search on the unconnected
    // object then throws, so it cannot be mistaken for an item that was not found.
    EXPECT_FALSE(other.InitConnect(elsewhere));
    EXPECT_THROW(other.Drug.SearchDrug("100101", "21"), platform::AppError);
}
}

TEST_F(DrugTest, TheListOfItemsShowsItsPricesWithTwoDecimals)
{
    QString location = "21";
    Marquel::frmListDrugs list(conn(), location);
    ASSERT_TRUE(list.Search(""));
    const QAbstractItemModel& rows = *list.grdItems->model();
    // Finds the cell by its column's heading. A missing heading gives a text that names it, so the
    // failed comparison says which column is gone.
    auto shown = [&](int row, const QString& heading) {
        for (int c = 0; c < rows.columnCount(); ++c)
            if (rows.headerData(c, Qt::Horizontal).toString() == heading)
                return rows.data(rows.index(row, c)).toString();
        return QString("(no column %1)").arg(heading);
    };
    // Ordered by name: the catheter, then the gauze pad.
    EXPECT_EQ(shown(0, "In-Patient Price"), "98.00");
    EXPECT_EQ(shown(0, "Out-Patient Price"), "90.00");
    EXPECT_EQ(shown(1, "In-Patient Price"), "5.00");
    EXPECT_EQ(shown(1, "Out-Patient Price"), "4.50");
    EXPECT_EQ(shown(1, "Code"), "100101");
    // Quantities stand without decimals, unlike the prices. The row is that of location 21; at 136
    // the same item has none on hand.
    EXPECT_EQ(shown(1, "On Hand"), "800");
}
