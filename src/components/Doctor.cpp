/*
 * Looks a doctor up by exact code and leaves the result in the object's members, which are emptied
 * first so that a blank or unknown code never shows the previous doctor.
 */
#include "components/Doctor.h"
#include "db/Connection.h"

namespace Castrel {

bool Doctor::Search(const QString& code)
{
    DoctorCode.clear();
    DoctorName.clear();
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return false;
    const db::Recordset rs = connection().query(
        "SELECT DoctorID, LastName, FirstName, MiddleName FROM Build_File.tbCoDoctor WHERE DoctorID = ?", {wanted});
    if (rs.isEmpty())
        return false;
    DoctorCode = rs.text("DoctorID");
    DoctorName = (rs.text("LastName") + ", " + rs.text("FirstName") + " " + rs.text("MiddleName")).trimmed();
    return true;
}

} // namespace Castrel
