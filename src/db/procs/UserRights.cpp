// The employee list and the save of the rights editor.
#include "db/LikePattern.h"
#include "db/Procedures.h"

namespace db {

namespace {
const char* const kRightColumns[] = {"CanProcessRequest", "CanAutoDispense", "CanEmployeeMeds", "CanManualPosting",
                                     "CanPost",           "CanAdjust",       "CanList",         "CanDrugsInquiry",
                                     "CanOxygenEntry",    "CanAssess",       "CanProcessAssessment", "CanViewReport"};
}

void registerProcs_UserRights(ProcedureRegistry& r)
{
    // Employees of the password table whose code starts with, or whose name holds, the search
    // text (every employee for an empty text), by name. Wildcards typed match themselves.
    r.add("Pharma_SearchEmployee", {{"@SearchText", QMetaType::QString, 50}}, [](ProcCall& c) {
        const QString text = likeEscaped(c.text("@SearchText").trimmed());
        return c.conn.query(
            "SELECT EmployeeId AS \"Employee Code\", Name FROM ("
            " SELECT EmployeeId, TRIM(COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') || ' ' ||"
            " COALESCE(MiddleName, '')) AS Name FROM PASSWORD.tbpasswordmain) e"
            " WHERE EmployeeId LIKE ? ESCAPE '\\' OR Name LIKE ? ESCAPE '\\'"
            " ORDER BY Name, EmployeeId",
            {text + '%', '%' + text + '%'});
    });

    // Writes the twelve rights of an employee, adding the row when there is none.
    QList<ProcParam> params{{"@EmployeeID", QMetaType::QString, 20}};
    for (const char* col : kRightColumns)
        params.append({QStringLiteral("@") + col, QMetaType::Short, 2});
    r.add("Dalvo_SaveEmployeeSettings", params, [](ProcCall& c) {
        const QString code = c.text("@EmployeeID");
        QVariantList values;
        for (const char* col : kRightColumns)
            values << (c.number(QStringLiteral("@") + col) != 0 ? 1 : 0);
        if (c.conn.scalar("SELECT COUNT(*) FROM tbDalvoUserSettings WHERE EmployeeID = ?", {code}).toInt() == 0)
            c.conn.execute("INSERT INTO tbDalvoUserSettings (EmployeeID) VALUES (?)", {code});
        QStringList sets;
        for (const char* col : kRightColumns)
            sets << QString(col) + " = ?";
        c.conn.execute("UPDATE tbDalvoUserSettings SET " + sets.join(", ") + " WHERE EmployeeID = ?",
                       values + QVariantList{code});
        return Recordset();
    });
}

} // namespace db
