/*
 * Lets the clerk pick a doctor from a list whose query matches the typed text against the start of
 * either the code or the last name.
 */
#include "components/clsDoctorList.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Nimbrow {

QString clsDoctorList::ShowList(const QString& searchText)
{
    frmDoctorList list(connection());
    return components::pick(list, searchText);
}

frmDoctorList::frmDoctorList(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Doctors", "Doctor code or the beginning of the last name",
          [&conn](const QString& text) {
              // First name and specialty are shown but not searched. DoctorID ends the sort, so
              // doctors of the same name keep a fixed order between queries.
              return conn.query("SELECT DoctorID AS \"Code\", COALESCE(LastName, '') AS \"Last Name\", "
                                "COALESCE(FirstName, '') AS \"First Name\", COALESCE(Specialty, '') AS \"Specialty\" "
                                "FROM Build_File.tbCoDoctor "
                                "WHERE UPPER(DoctorID) LIKE ? ESCAPE '\\' OR UPPER(LastName) LIKE ? ESCAPE '\\' "
                                "ORDER BY LastName, FirstName, DoctorID",
                                {db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmDoctorList");
}

} // namespace Nimbrow
