/*
 * Creates the stock card table only when it is absent, so repeated calls do nothing and an
 * existing table keeps its columns.
 */
#include "support/StockCardRows.h"

namespace testsupport {

void ensureStockCardTable(db::Connection& c)
{
    if (c.tableExists("tbInvStockCard"))
        return;
    c.execute("CREATE TABLE tbInvStockCard (RefNum TEXT COLLATE CI, ItemID TEXT COLLATE CI, IDNum TEXT COLLATE CI, "
              "SummaryCode TEXT COLLATE CI, Quantity NUMERIC, Amount NUMERIC, CashIDnum TEXT COLLATE CI, "
              "TransDate TEXT COLLATE CI)");
}

} // namespace testsupport
