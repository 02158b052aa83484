// Password look-ups of the hospital's password database.
#include "db/Procedures.h"

namespace db {

void registerProcs_EmployeePassword(ProcedureRegistry& r)
{
    // The stored (scrambled) password, name and position of an employee; no row for an unknown
    // one. The department code names the asking desk: every employee of the password table may
    // sign in at it, as at start-up.
    r.add("Pharma_GetPassword", {{"@EmployeeID", QMetaType::QString, 20}, {"@DeptCode", QMetaType::QString, 5}},
          [](ProcCall& c) {
              return c.conn.query(
                  "SELECT Password, TRIM(COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') || ' ' ||"
                  " COALESCE(MiddleName, '')) AS Name, Position FROM PASSWORD.tbpasswordmain WHERE EmployeeId = ?",
                  {c.text("@EmployeeID")});
          });
}

} // namespace db
