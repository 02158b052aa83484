#include "components/OPDListPrevious.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Drummage {

QString OPDListPrevious::ShowList(const QString& searchText)
{
    frmOPDListPrevious list(connection());
    return components::pick(list, searchText);
}

frmOPDListPrevious::frmOPDListPrevious(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Out-Patient Visits", "Visit no., hospital no. or the beginning of the last name",
          [&conn](const QString& text) {
              return conn.query(
                  "SELECT o.IDNum AS \"OPD No.\", o.HospNum AS \"Hospital No.\", "
                  "COALESCE(m.LastName, '') AS \"Last Name\", COALESCE(m.FirstName, '') AS \"First Name\", "
                  "o.AdmDate AS \"Visit\" "
                  "FROM PATIENT_DATA.tbOutPatient o LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = o.HospNum "
                  "WHERE UPPER(o.IDNum) LIKE ? ESCAPE '\\' OR UPPER(o.HospNum) LIKE ? ESCAPE '\\' "
                  "OR UPPER(m.LastName) LIKE ? ESCAPE '\\' "
                  "ORDER BY o.AdmDate DESC, o.IDNum",
                  {db::beginsWith(text), db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmOPDListPrevious");
}

} // namespace Drummage
