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
              const QString like = db::beginsWith(text);
              db::Params params{currentOnly ? 1 : 0, like, like, like};
              // A search of letters and digits reads only the admissions its text begins, through the number's, the
              // hospital number's and the last name's indexes, never every admission on record.
              QString found;
              if (const db::Prefix b = db::prefixBounds(text); b.usable()) {
                  found = " AND p.IDNum IN (SELECT IDNum FROM PATIENT_DATA.tbPatient WHERE IDNum >= ? AND IDNum < ? "
                          "UNION SELECT IDNum FROM PATIENT_DATA.tbPatient WHERE HospNum >= ? AND HospNum < ? "
                          "UNION SELECT a.IDNum FROM PATIENT_DATA.tbMaster n JOIN PATIENT_DATA.tbPatient a ON a.HospNum = n.HospNum "
                          "WHERE n.LastName >= ? AND n.LastName < ?)";
                  params << b.from << b.before << b.from << b.before << b.from << b.before;
              }
              return conn.query(
                  "SELECT p.IDNum AS \"Admission No.\", p.HospNum AS \"Hospital No.\", "
                  "COALESCE(m.LastName, '') AS \"Last Name\", COALESCE(m.FirstName, '') AS \"First Name\", "
                  "COALESCE(p.RoomID, '') AS \"Room\", p.AdmDate AS \"Admitted\" "
                  "FROM PATIENT_DATA.tbPatient p LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
                  "WHERE (p.DcrDate IS NULL OR ? = 0) AND (UPPER(p.IDNum) LIKE ? ESCAPE '\\' OR UPPER(p.HospNum) LIKE ? ESCAPE '\\' "
                  "OR UPPER(m.LastName) LIKE ? ESCAPE '\\')" + found +
                  " ORDER BY m.LastName, m.FirstName, p.IDNum",
                  params);
          },
          parent)
{
    setObjectName("frmPatientList");
    setDateColumns({"Admitted"});
}

} // namespace Ostley
