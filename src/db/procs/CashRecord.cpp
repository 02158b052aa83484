// Procedures of the hospital and cash record.
#include "db/Procedures.h"

namespace db {

void registerProcs_CashRecord(ProcedureRegistry& r)
{
    // Marks every line of one cash assessment revoked ('R'), so the cashier no longer
    // collects it.
    r.add("Pharma_CashRevokeAssessment", {{"@RefNum", QMetaType::QString, 20}}, [](ProcCall& c) {
        c.conn.execute("UPDATE BILLING.tbCashAssessment SET RecordStatus = 'R' WHERE RefNum = ?", {c.text("@RefNum")});
        return Recordset();
    });
}

} // namespace db
