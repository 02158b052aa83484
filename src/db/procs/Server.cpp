// Server-level procedures every area may call.
#include "db/Procedures.h"

namespace db {

void registerProcs_Server(ProcedureRegistry& r)
{
    // The server's clock as one row, for statements that ask "Select getdate()".
    r.add("sp_GetDate", {}, [](ProcCall& c) { return c.conn.query("SELECT GETDATE() AS date"); });
}

} // namespace db
