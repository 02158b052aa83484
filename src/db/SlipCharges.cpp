#include "db/SlipCharges.h"

namespace db {

QString chargedAmount()
{
    // Only an employee's issue reads the slip again.
    const QString credit = "(SELECT SUM(g.Amount) FROM BILLING.tbBillingLedger g "
                           "WHERE g.IDNum = s.IdNum AND g.RefNum = s.RefNum AND g.DrCr = 'C')";
    const QString share =
        "(SELECT ROUND(ROUND(" + credit + " * 1.0 * SUM(CASE WHEN t.StockCardID <= s.StockCardID THEN t.Amount ELSE 0 END) "
        "/ NULLIF(SUM(t.Amount), 0), 6), 2) "
        "- ROUND(ROUND(" + credit + " * 1.0 * SUM(CASE WHEN t.StockCardID < s.StockCardID THEN t.Amount ELSE 0 END) "
        "/ NULLIF(SUM(t.Amount), 0), 6), 2) "
        "FROM tbInvStockCard t WHERE t.RefNum = s.RefNum AND t.IdNum = s.IdNum AND t.SummaryCode = 'CS')";
    return "CASE WHEN COALESCE(s.EmployeeAccount, '') = '' THEN COALESCE(s.Amount, 0) "
           "ELSE COALESCE(s.Amount, 0) - COALESCE(" + share + ", 0) END";
}

} // namespace db
