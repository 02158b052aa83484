/*
 * Reads the nursing stations sorted by name, with StationID settling equal names.
 */
#include "components/clsStation.h"
#include "db/Connection.h"

namespace Torvane {

db::Recordset clsStation::List()
{
    return connection().query("SELECT StationID, Station FROM Build_File.tbCoStation ORDER BY Station, StationID");
}

} // namespace Torvane
