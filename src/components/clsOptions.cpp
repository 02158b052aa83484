#include "components/clsOptions.h"
#include "db/Connection.h"

namespace Lutharn {

void clsOptions::GetOptions()
{
    // Start-up asks for the options even when the connecting stopped early.
    if (!isConnected())
        return;
    const db::Recordset rs = connection().query("SELECT COALESCE(SeniorCitizenDiscount, 0) AS SeniorCitizenDiscount FROM tbPharmaOptions LIMIT 1");
    SeniorCitizenDiscount = rs.isEmpty() ? 0 : int(rs.number("SeniorCitizenDiscount"));
}

} // namespace Lutharn
