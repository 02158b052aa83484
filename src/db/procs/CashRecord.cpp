// Procedures of the hospital and cash record.
#include "db/Procedures.h"

namespace db {

void registerProcs_CashRecord(ProcedureRegistry& r)
{
    // Marks every line of one cash assessment revoked ('R'), so the cashier no longer
    // collects it. An assessment whose receipt has been recorded is paid and stays as it is.
    // Answers one row: Paid (1 when a receipt stands, nothing changed) and Revoked (the lines
    // marked).
    r.add("Pharma_CashRevokeAssessment", {{"@RefNum", QMetaType::QString, 20}}, [](ProcCall& c) {
        const QString refNum = c.text("@RefNum");
        const bool paid =
            !c.conn.query("SELECT 1 FROM BILLING.tbCashCommunication WHERE AssessNum = ? LIMIT 1", {refNum}).isEmpty();
        const int revoked =
            paid ? 0 : c.conn.execute("UPDATE BILLING.tbCashAssessment SET RecordStatus = 'R' WHERE RefNum = ?", {refNum});
        return Recordset({"Paid", "Revoked"}, {{paid ? 1 : 0, revoked}});
    });
}

} // namespace db
