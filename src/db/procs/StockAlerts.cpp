// The checks behind the desk's stock alerts.
#include "db/Procedures.h"

namespace db {

void registerProcs_StockAlerts(ProcedureRegistry& r)
{
    // The location's items that the expiring-stocks report lists (expired, or expiring within
    // two months): a row means there is something to report.
    r.add("sp_inv_DalvoExpiringStocks", {{"@LocationID", QMetaType::QString, 10}}, [](ProcCall& c) {
        return callProcedure(c.conn, "sp_Dalvo_RptExpiringStocks", QVariantList{c.text("@LocationID"), 2}).rows;
    });
}

} // namespace db
