// What the charge gates ask of an admission or an out-patient visit.
#include "db/Procedures.h"
#include "db/ServerFunctions.h"

namespace db {

void registerProcs_Gates(ProcedureRegistry& r)
{
    const ProcParam id{"@IDNum", QMetaType::QString, 15};

    // The visit's registration date and the server's date, both as "yyyy-MM-dd".
    r.add("Pharma_GetOpdAdmissionDate", {id}, [](ProcCall& c) {
        Recordset visit = c.conn.query("SELECT AdmDate FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {c.text("@IDNum")});
        QVector<QVector<QVariant>> rows;
        if (!visit.isEmpty()) {
            const QDateTime adm = fromDbDateTime(visit.value("AdmDate"));
            rows.append({adm.isValid() ? QVariant(toDbDate(adm.date())) : QVariant(), toDbDate(c.conn.serverNow().date())});
        }
        return Recordset({"AdmDate", "DateToday"}, rows);
    });

    // The admission's charge flag: 0 means the admission is charged in cash only.
    r.add("Pharma_OkeyCharge", {id}, [](ProcCall& c) {
        return c.conn.query("SELECT OKDalvo FROM PATIENT_DATA.tbPatient WHERE IDNum = ?", {c.text("@IDNum")});
    });

    // The visit when it may be charged: registered and not yet closed.
    r.add("Pharma_OkeyChargeOPD", {id}, [](ProcCall& c) {
        return c.conn.query("SELECT IDNum FROM PATIENT_DATA.tbOutPatient "
                            "WHERE IDNum = ? AND (DcrDate IS NULL OR DcrDate = '')",
                            {c.text("@IDNum")});
    });

    // The company account the visit is charged to.
    r.add("Pharma_GetAccountCompany", {id}, [](ProcCall& c) {
        return c.conn.query("SELECT AccountNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {c.text("@IDNum")});
    });

    // The executive package the admission was taken under.
    r.add("sp_Build_GetExecutivePackage", {id}, [](ProcCall& c) {
        return c.conn.query("SELECT Package FROM Build_File.tbExecutivePackage WHERE IDNum = ?", {c.text("@IDNum")});
    });
}

} // namespace db
