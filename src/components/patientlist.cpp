#include "components/patientlist.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Ostley {

QString patientlist::ShowList(const QString& searchText, bool currentOnly)
{
    frmPatientList list(connection(), currentOnly);
    return components::pick(list, searchText);
}

frmPatientList::frmPatientList(db::Connection& conn, bool currentOnly, QWidget* parent)
    : components::PickList(
          "List of Admitted Patients", "Admission no., hospital no. or the beginning of the last name",
          [&conn, currentOnly](const QString& text) {
              return conn.query(
                  "SELECT p.IDNum AS \"Admission No.\", p.HospNum AS \"Hospital No.\", "
                  "COALESCE(m.LastName, '') AS \"Last Name\", COALESCE(m.FirstName, '') AS \"First Name\", "
                  "COALESCE(p.RoomID, '') AS \"Room\", p.AdmDate AS \"Admitted\" "
                  "FROM PATIENT_DATA.tbPatient p LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
                  "WHERE (p.DcrDate IS NULL OR ? = 0) AND (UPPER(p.IDNum) LIKE ? ESCAPE '\\' OR UPPER(p.HospNum) LIKE ? ESCAPE '\\' "
                  "OR UPPER(m.LastName) LIKE ? ESCAPE '\\') "
                  "ORDER BY m.LastName, m.FirstName, p.IDNum",
                  {currentOnly ? 1 : 0, db::beginsWith(text), db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmPatientList");
    setDateColumns({"Admitted"});
}

} // namespace Ostley
