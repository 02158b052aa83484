/*
 * Asks a stored procedure for a tank's last reading of an item, keeping "no row" apart from a
 * reading of zero.
 */
#include "oxygen/TankInfo.h"
#include "db/Procedures.h"
#include "shared/mdlMain.h"

namespace oxygen {

std::optional<double> LastTankReading(const QString& tankNum, const QString& code)
{
    QString item = code;
    while (item.startsWith(' '))
        item.remove(0, 1);
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Dalvo_GetTankInfo", {tankNum, item});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.number("LastR");
}

} // namespace oxygen
