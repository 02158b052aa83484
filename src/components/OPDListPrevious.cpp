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
              const QString like = db::beginsWith(text);
              db::Params params{like, like, like};
              // A search reads only the patients its text begins (by a visit's number, the
              // hospital number or the last name) through their indexes, never every visit.
              QString found;
              if (const db::Prefix b = db::prefixBounds(text); b.usable()) {
                  found = " AND m.HospNum IN (SELECT HospNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum >= ? AND IDNum < ? "
                          "UNION SELECT HospNum FROM PATIENT_DATA.tbMaster WHERE HospNum >= ? AND HospNum < ? "
                          "UNION SELECT HospNum FROM PATIENT_DATA.tbMaster WHERE LastName >= ? AND LastName < ?)";
                  params << b.from << b.before << b.from << b.before << b.from << b.before;
              }
              // A patient without a visit yet is listed once under the hospital number, so a new
              // visit can be opened for the patient.
              return conn.query(
                  "SELECT COALESCE(o.IDNum, m.HospNum) AS \"No.\", COALESCE(o.IDNum, '') AS \"OPD No.\", "
                  "m.HospNum AS \"Hospital No.\", COALESCE(m.LastName, '') AS \"Last Name\", "
                  "COALESCE(m.FirstName, '') AS \"First Name\", o.AdmDate AS \"Registered\" "
                  "FROM PATIENT_DATA.tbMaster m LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.HospNum = m.HospNum "
                  "WHERE (UPPER(o.IDNum) LIKE ? ESCAPE '\\' OR UPPER(m.HospNum) LIKE ? ESCAPE '\\' "
                  "OR UPPER(m.LastName) LIKE ? ESCAPE '\\')" + found +
                  " ORDER BY m.LastName, m.FirstName, o.AdmDate DESC",
                  params);
          },
          parent)
{
    setObjectName("frmOPDListPrevious");
    setDateColumns({"Registered"});
}

} // namespace Drummage
