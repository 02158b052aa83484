#include "components/OPDListPrevious.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Drummage {

QString OPDListPrevious::ShowList(const QString& searchText)
{
    frmOPDListPrevious list(connection());
    const QString chosen = components::pick(list, searchText);
    MasterOrRegistered = !chosen.trimmed().isEmpty()
        && connection().query("SELECT IDNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {chosen.trimmed()}).isEmpty();
    return chosen;
}

frmOPDListPrevious::frmOPDListPrevious(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Out-Patient Visits", "OPD no., hospital no. or the beginning of the last name",
          [&conn](const QString& text) {
              // A patient without a visit yet is listed once under the hospital number, so a new
              // visit can be opened for the patient.
              return conn.query(
                  "SELECT COALESCE(o.IDNum, m.HospNum) AS \"No.\", COALESCE(o.IDNum, '') AS \"OPD No.\", "
                  "m.HospNum AS \"Hospital No.\", COALESCE(m.LastName, '') AS \"Last Name\", "
                  "COALESCE(m.FirstName, '') AS \"First Name\", o.AdmDate AS \"Registered\" "
                  "FROM PATIENT_DATA.tbMaster m LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.HospNum = m.HospNum "
                  "WHERE UPPER(o.IDNum) LIKE ? ESCAPE '\\' OR UPPER(m.HospNum) LIKE ? ESCAPE '\\' "
                  "OR UPPER(m.LastName) LIKE ? ESCAPE '\\' "
                  "ORDER BY m.LastName, m.FirstName, o.AdmDate DESC",
                  {db::beginsWith(text), db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmOPDListPrevious");
    setDateColumns({"Registered"});
}

} // namespace Drummage
