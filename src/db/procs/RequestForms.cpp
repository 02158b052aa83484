// What the request forms ask of the server besides the stock card and the request lines.
#include "db/Procedures.h"

namespace db {

void registerProcs_RequestForms(ProcedureRegistry& r)
{
    // Tags the slip's stock-card rows of the item as issued to the dialysis station.
    r.add("Dalvo_UpdateHemoRequestTag", {{"@RefNum", QMetaType::QString, 15}, {"@ItemID", QMetaType::QString, 20}},
          [](ProcCall& c) {
              c.conn.execute("UPDATE tbInvStockCard SET HemoTag = 1 WHERE RefNum = ? AND ItemID = ?",
                             {c.text("@RefNum").trimmed(), c.text("@ItemID").trimmed()});
              return Recordset();
          });
}

} // namespace db
