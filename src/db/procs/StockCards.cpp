// Procedures of the stock card window and its summary.
#include "db/DateText.h"
#include "db/Procedures.h"
#include "db/SlipCharges.h"
#include "db/StockCardList.h"

namespace db {
namespace {
const QList<ProcParam> kPeriodOfItem{{"@LocationID", QMetaType::QString, 10},
                                     {"@ItemID", QMetaType::QString, 20},
                                     {"@StartDate", QMetaType::QString, 30},
                                     {"@EndDate", QMetaType::QString, 30}};

StockCardPeriod periodOf(const ProcCall& c, bool ascending)
{
    return {c.text("@LocationID").trimmed(), c.text("@ItemID"), c.text("@StartDate"), c.text("@EndDate"), ascending};
}
} // namespace

void registerProcs_StockCards(ProcedureRegistry& r)
{
    // The movements of an item at a location over a period, newest first, with the balance
    // after each.
    r.add("sp_Inv_StockCardList", kPeriodOfItem,
          [](ProcCall& c) { return stockCardList(c.conn, periodOf(c, false)); });
    // The same, oldest first.
    r.add("sp_Inv_StockCardList_ASC", kPeriodOfItem,
          [](ProcCall& c) { return stockCardList(c.conn, periodOf(c, true)); });

    // The movements of the period totalled by kind. The desk's stock card holds patient
    // charges, returns, corrections and cash sales: transfers and supplier receipts and
    // returns are booked elsewhere and count 0 here. A charge counts net of its returns;
    // costs are quantities at the location's average cost, sales what was charged: an issue
    // at what it was charged (an employee's net of her discount), a return at what it credited,
    // so that what came back whole sells nothing. A correction is an issue under its slip, as
    // the income reports count it: its units and their return fall on the same row, and no
    // movement of this desk is an adjustment of the stock.
    r.add("sp_Inv_StockCardSummary", kPeriodOfItem, [](ProcCall& c) {
        fillMissingCharges(c.conn, "s.ItemID = ? AND s.LocationID = ? AND s.TransDate >= ? AND s.TransDate <= ?",
                           {c.text("@ItemID"), c.text("@LocationID").trimmed(), rangeStart(c.text("@StartDate")),
                            rangeEnd(c.text("@EndDate"))});
        const QString kind = "CASE WHEN S.IdNum = 'CASH' THEN 'CASH' WHEN A.IDNum IS NOT NULL THEN 'IN' ELSE 'OUT' END";
        const QString net = "CASE WHEN COALESCE(S.SummaryCode, '') = 'CC' THEN -COALESCE(S.%1, 0) ELSE COALESCE(S.%1, 0) END";
        const QString charged = "CASE WHEN COALESCE(S.SummaryCode, '') = 'CC' THEN -COALESCE(S.Amount, 0) ELSE " +
                                chargedAmount() + " END";
        const QString sold = "SUM(CASE WHEN K = '%1' THEN Qty ELSE 0 END) AS QtySold%2, "
                             "SUM(CASE WHEN K = '%1' THEN Qty ELSE 0 END) * MAX(Cost) AS CostSold%2, "
                             "SUM(CASE WHEN K = '%1' THEN Amt ELSE 0 END) AS SalesSold%2, ";
        return c.conn.query(
            "SELECT 0 AS QtyWithdrawn, 0 AS CostWithdrawn, 0 AS QtyInDept, 0 AS CostInDept, 0 AS QtyInSupplier, "
            "0 AS CostInSupplier, 0 AS QtyReturned, 0 AS costreturned, " +
                sold.arg("IN", "In") + sold.arg("OUT", "Out") + sold.arg("CASH", "Cash") +
                "0 AS QtyAdjust1, 0 AS CostAdjust1 "
                "FROM (SELECT " + kind + " AS K, " + net.arg("Quantity") + " AS Qty, " + charged + " AS Amt, "
                "COALESCE(I.AverageCost, 0) AS Cost "
                "FROM tbInvStockCard S "
                "LEFT JOIN tbInvent I ON I.ItemID = S.ItemID AND I.LocationID = S.LocationID "
                "LEFT JOIN PATIENT_DATA.tbPatient A ON A.IDNum = S.IdNum "
                "WHERE S.ItemID = ? AND S.LocationID = ? AND S.TransDate >= ? AND S.TransDate <= ?) M",
            {c.text("@ItemID"), c.text("@LocationID").trimmed(), rangeStart(c.text("@StartDate")),
             rangeEnd(c.text("@EndDate"))});
    });

    // Writes the master inventory list of a location: every item stocked there with what
    // came in and went out over the period and its stock now.
    r.add("sp_Inv_InsertMasterInventoryList",
          {{"@LocationID", QMetaType::QString, 10}, {"@StartDate", QMetaType::QString, 30}, {"@EndDate", QMetaType::QString, 30}},
          [](ProcCall& c) {
              const QString location = c.text("@LocationID").trimmed();
              c.conn.execute("DELETE FROM tbInvMasterInvList WHERE LocationID = ?", {location});
              const QString effect = "CASE WHEN COALESCE(S.SummaryCode, '') = 'CC' THEN COALESCE(S.Quantity, 0) "
                                     "ELSE -COALESCE(S.Quantity, 0) END";
              c.conn.execute(
                  "INSERT INTO tbInvMasterInvList (LocationID, ItemID, ItemName, Packing, QtyIn, QtyOut, OnHand, AverageCost) "
                  "SELECT I.LocationID, I.ItemID, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')), "
                  "COALESCE(I.Packing, M.Packing), "
                  "(SELECT COALESCE(SUM(CASE WHEN " + effect + " > 0 THEN " + effect + " ELSE 0 END), 0) FROM tbInvStockCard S "
                  " WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID AND S.TransDate >= ? AND S.TransDate <= ?), "
                  "(SELECT COALESCE(SUM(CASE WHEN " + effect + " < 0 THEN -(" + effect + ") ELSE 0 END), 0) FROM tbInvStockCard S "
                  " WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID AND S.TransDate >= ? AND S.TransDate <= ?), "
                  "I.OnHand, I.AverageCost "
                  "FROM tbInvent I LEFT JOIN tbInvMaster M ON M.ItemID = I.ItemID WHERE I.LocationID = ?",
                  {rangeStart(c.text("@StartDate")), rangeEnd(c.text("@EndDate")), rangeStart(c.text("@StartDate")),
                   rangeEnd(c.text("@EndDate")), location});
              return Recordset();
          });
}

} // namespace db
