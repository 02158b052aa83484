#include "components/patientlist.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Ostley {

QString patientlist::ShowList(const QString& searchText, bool currentOnly)
{
    frmPatientList list(connection(), currentOnly);
    return components::pick(list, searchText);
}

namespace {

#define SQL_ADMISSION_COLUMNS                                                                                          \
    "SELECT p.IDNum AS \"Admission No.\", p.HospNum AS \"Hospital No.\", COALESCE(m.LastName, '') AS \"Last Name\", "  \
    "COALESCE(m.FirstName, '') AS \"First Name\", COALESCE(p.RoomID, '') AS \"Room\", p.AdmDate AS \"Admitted\" "
#define SQL_ADMISSION_FILTER                                                                                           \
    "(p.DcrDate IS NULL OR ? = 0) AND (UPPER(p.IDNum) LIKE ? ESCAPE '\\' OR UPPER(p.HospNum) LIKE ? ESCAPE '\\' "      \
    "OR UPPER(m.LastName) LIKE ? ESCAPE '\\')"
#define SQL_FIRST_NAME "COALESCE(m.FirstName, '') COLLATE CI"

// The admissions in the list's order: by the patient's last name, first name and admission
// number; those of a patient without a last name (or without a master record) after all the
// others, on both engines. The named ones are read through the last name's index, so the first
// screen costs the same in the tenth year as in the first.
// ("LastName >= ''" holds every name, and leads the planner to that index from its start.)
QList<components::KeysetPart> admissionParts(const QString& found)
{
    return {{SQL_ADMISSION_COLUMNS
             "FROM PATIENT_DATA.tbMaster m JOIN PATIENT_DATA.tbPatient p ON p.HospNum = m.HospNum "
             "WHERE m.LastName >= '' AND " SQL_ADMISSION_FILTER + found +
                 "%1 ORDER BY m.LastName, " SQL_FIRST_NAME ", p.IDNum LIMIT ?",
             " AND m.LastName >= ? AND (m.LastName > ? OR (" SQL_FIRST_NAME " >= ? AND (" SQL_FIRST_NAME
             " > ? OR p.IDNum > ?)))",
             [](const QVector<QVariant>& r) { return QVariantList{r[2], r[2], r[3], r[3], r[0]}; }},
            {SQL_ADMISSION_COLUMNS
             "FROM PATIENT_DATA.tbPatient p LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
             "WHERE m.LastName IS NULL AND " SQL_ADMISSION_FILTER + found +
                 "%1 ORDER BY " SQL_FIRST_NAME ", p.IDNum LIMIT ?",
             " AND " SQL_FIRST_NAME " >= ? AND (" SQL_FIRST_NAME " > ? OR p.IDNum > ?)",
             [](const QVector<QVariant>& r) { return QVariantList{r[3], r[3], r[0]}; }}};
}

} // namespace

frmPatientList::frmPatientList(db::Connection& conn, bool currentOnly, QWidget* parent)
    : components::PickList(
          "List of Admitted Patients", "Admission no., hospital no. or the beginning of the last name",
          [&conn, currentOnly](const QString& text, int pageRows) {
              const QString like = db::beginsWith(text);
              QVariantList filter{currentOnly ? 1 : 0, like, like, like};
              // A search of letters and digits reads only the admissions its text begins, through the number's, the
              // hospital number's and the last name's indexes, never every admission on record.
              QString found;
              if (const db::Prefix b = db::prefixBounds(text); b.usable()) {
                  found = " AND p.IDNum IN (SELECT IDNum FROM PATIENT_DATA.tbPatient WHERE IDNum >= ? AND IDNum < ? "
                          "UNION SELECT IDNum FROM PATIENT_DATA.tbPatient WHERE HospNum >= ? AND HospNum < ? "
                          "UNION SELECT a.IDNum FROM PATIENT_DATA.tbMaster n JOIN PATIENT_DATA.tbPatient a ON a.HospNum = n.HospNum "
                          "WHERE n.LastName >= ? AND n.LastName < ?)";
                  filter << b.from << b.before << b.from << b.before << b.from << b.before;
              }
              return components::keysetPages(conn, admissionParts(found), filter, pageRows);
          },
          parent)
{
    setObjectName("frmPatientList");
    setDateColumns({"Admitted"});
}

} // namespace Ostley
