// Company supplies: one line per posted item with its marked-up price.
#include "db/ServerFunctions.h"
#include "db/Procedures.h"

namespace db {

void registerProcs_CompanySupplies(ProcedureRegistry& r)
{
    // Records one company-supplies line, dated now; the desk passes status 0 for a posted line.
    r.add("sp_Pharma_Insert_CompanyMeds",
          {{"@RefNum", QMetaType::QString, 15},
           {"@HospNum", QMetaType::QString, 10},
           {"@IDNum", QMetaType::QString, 15},
           {"@ItemID", QMetaType::QString, 20},
           {"@UnitPrice", QMetaType::Double, 0},
           {"@Quantity", QMetaType::Double, 0},
           {"@Amount", QMetaType::Double, 0},
           {"@MarkUp", QMetaType::QString, 5},
           {"@Status", QMetaType::Int, 0}},
          [](ProcCall& c) {
              c.conn.execute("INSERT INTO tbPharmaCompanyMeds (RefNum, HospNum, IDNum, ItemID, UnitPrice, Quantity, "
                             "Amount, MarkUp, Status, TransDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {c.arg("@RefNum"), c.arg("@HospNum"), c.arg("@IDNum"), c.arg("@ItemID"),
                              c.arg("@UnitPrice"), c.arg("@Quantity"), c.arg("@Amount"), c.arg("@MarkUp"),
                              c.arg("@Status"), toDbDateTime(c.conn.serverNow())});
              return Recordset();
          });
}

} // namespace db
