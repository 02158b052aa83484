// Password look-ups of the hospital's password database.
#include "db/Procedures.h"

namespace db {

void registerProcs_EmployeePassword(ProcedureRegistry& r)
{
    // The stored (scrambled) password, name and position of an employee of the asking desk's
    // department; no row for an unknown employee or one of another department, so that the lock
    // screen admits exactly whom the start-up sign-in admits.
    r.add("Pharma_GetPassword", {{"@EmployeeID", QMetaType::QString, 20}, {"@DeptCode", QMetaType::QString, 5}},
          [](ProcCall& c) {
              return c.conn.query(
                  "SELECT Password, TRIM(COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') || ' ' ||"
                  " COALESCE(MiddleName, '')) AS Name, Position FROM PASSWORD.tbpasswordmain"
                  " WHERE EmployeeId = ? AND departmentid = ?",
                  {c.text("@EmployeeID"), c.text("@DeptCode")});
          });
}

} // namespace db
