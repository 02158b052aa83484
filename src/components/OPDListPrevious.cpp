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

namespace {

#define SQL_VISIT_COLUMNS                                                                                              \
    "SELECT COALESCE(o.IDNum, m.HospNum) AS \"No.\", COALESCE(o.IDNum, '') AS \"OPD No.\", "                           \
    "m.HospNum AS \"Hospital No.\", COALESCE(m.LastName, '') AS \"Last Name\", "                                       \
    "COALESCE(m.FirstName, '') AS \"First Name\", o.AdmDate AS \"Registered\" "                                        \
    "FROM PATIENT_DATA.tbMaster m LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.HospNum = m.HospNum "
#define SQL_VISIT_FILTER                                                                                               \
    "(UPPER(o.IDNum) LIKE ? ESCAPE '\\' OR UPPER(m.HospNum) LIKE ? ESCAPE '\\' OR UPPER(m.LastName) LIKE ? ESCAPE '\\')"
#define SQL_FIRST_NAME "COALESCE(m.FirstName, '') COLLATE CI"
#define SQL_VISIT_DAY "COALESCE(o.AdmDate, '') COLLATE CI"
#define SQL_VISIT_NO "COALESCE(o.IDNum, '') COLLATE CI"
// After a key of first name, day (newest first), hospital number and visit number.
#define SQL_AFTER_FIRST_NAME                                                                                           \
    SQL_FIRST_NAME " >= ? AND (" SQL_FIRST_NAME " > ? OR (" SQL_VISIT_DAY " <= ? AND (" SQL_VISIT_DAY                   \
    " < ? OR (m.HospNum >= ? AND (m.HospNum > ? OR " SQL_VISIT_NO " > ?)))))"

// The visits in the list's order: by the patient's last name and first name, newest first, and
// by hospital and visit number where these tie (a patient without a visit after the patient's
// visits); patients without a last name after all the others, on both engines. The named ones are
// read through the last name's index, so the first screen costs the same in the tenth year as
// in the first.
// ("LastName >= ''" holds every name, and leads the planner to that index from its start.)
QList<components::KeysetPart> visitParts(const QString& found)
{
    const auto key = [](const QVector<QVariant>& r) {
        const QString day = r[5].isNull() ? QString() : r[5].toString();
        return QVariantList{r[4], r[4], day, day, r[2], r[2], r[1]};
    };
    return {{SQL_VISIT_COLUMNS "WHERE m.LastName >= '' AND " SQL_VISIT_FILTER + found +
                 "%1 ORDER BY m.LastName, " SQL_FIRST_NAME ", " SQL_VISIT_DAY " DESC, m.HospNum, " SQL_VISIT_NO " LIMIT ?",
             " AND m.LastName >= ? AND (m.LastName > ? OR (" SQL_AFTER_FIRST_NAME "))",
             [key](const QVector<QVariant>& r) { return QVariantList{r[3], r[3]} + key(r); }},
            {SQL_VISIT_COLUMNS "WHERE m.LastName IS NULL AND " SQL_VISIT_FILTER + found +
                 "%1 ORDER BY " SQL_FIRST_NAME ", " SQL_VISIT_DAY " DESC, m.HospNum, " SQL_VISIT_NO " LIMIT ?",
             " AND " SQL_AFTER_FIRST_NAME, key}};
}

} // namespace

frmOPDListPrevious::frmOPDListPrevious(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Out-Patient Visits", "OPD no., hospital no. or the beginning of the last name",
          [&conn](const QString& text, int pageRows) {
              const QString like = db::beginsWith(text);
              QVariantList filter{like, like, like};
              // A search reads only the patients its text begins (by a visit's number, the
              // hospital number or the last name) through their indexes, never every visit.
              QString found;
              if (const db::Prefix b = db::prefixBounds(text); b.usable()) {
                  found = " AND m.HospNum IN (SELECT HospNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum >= ? AND IDNum < ? "
                          "UNION SELECT HospNum FROM PATIENT_DATA.tbMaster WHERE HospNum >= ? AND HospNum < ? "
                          "UNION SELECT HospNum FROM PATIENT_DATA.tbMaster WHERE LastName >= ? AND LastName < ?)";
                  filter << b.from << b.before << b.from << b.before << b.from << b.before;
              }
              // A patient without a visit yet is listed once under the hospital number, so a new
              // visit can be opened for the patient.
              return components::keysetPages(conn, visitParts(found), filter, pageRows);
          },
          parent)
{
    setObjectName("frmOPDListPrevious");
    setDateColumns({"Registered"});
}

} // namespace Drummage
