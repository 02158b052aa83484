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
#define SQL_CURRENT "(p.DcrDate IS NULL OR ? = 0)"
#define SQL_ADMISSION_FILTER                                                                                           \
    SQL_CURRENT " AND (UPPER(p.IDNum) LIKE ? ESCAPE '\\' OR UPPER(p.HospNum) LIKE ? ESCAPE '\\' "                      \
    "OR UPPER(m.LastName) LIKE ? ESCAPE '\\')"
#define SQL_FIRST_NAME "COALESCE(m.FirstName, '') COLLATE CI"

#define SQL_NAMED_ORDER " ORDER BY m.LastName, " SQL_FIRST_NAME ", p.IDNum LIMIT ?"
#define SQL_UNNAMED_ORDER " ORDER BY " SQL_FIRST_NAME ", p.IDNum LIMIT ?"
#define SQL_NAMED_FROM "FROM PATIENT_DATA.tbMaster m JOIN PATIENT_DATA.tbPatient p ON p.HospNum = m.HospNum "
#define SQL_UNNAMED_FROM "FROM PATIENT_DATA.tbPatient p LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "

const QString namedAfter = " AND m.LastName >= ? AND (m.LastName > ? OR (" SQL_FIRST_NAME " >= ? AND (" SQL_FIRST_NAME
                           " > ? OR p.IDNum > ?)))";
const QString unnamedAfter = " AND " SQL_FIRST_NAME " >= ? AND (" SQL_FIRST_NAME " > ? OR p.IDNum > ?)";
QVariantList namedKey(const QVector<QVariant>& r) { return {r[2], r[2], r[3], r[3], r[0]}; }
QVariantList unnamedKey(const QVector<QVariant>& r) { return {r[3], r[3], r[0]}; }

// The admissions in the list's order: by the patient's last name, first name and admission
// number; those of a patient without a last name (or without a master record) after all the
// others, on both engines. The named ones are read through the last name's index, a stretch of
// names at a time, so the first screen costs the same in the tenth year as in the first.
// ("LastName >= ''" holds every name, and leads the planner to that index from its start.)
// Without a text every admission is listed, and the filter is the current-only flag's alone: the
// text's tests, true of every row then, would make the server guess a stretch's patients hold
// few admissions, and hash every admission to find them.
QList<components::KeysetPart> admissionParts(bool searched)
{
    const QString filter = searched ? QStringLiteral(SQL_ADMISSION_FILTER) : QStringLiteral(SQL_CURRENT);
    return {{SQL_ADMISSION_COLUMNS SQL_NAMED_FROM "WHERE m.LastName >= '' AND " + filter + "%1%2" SQL_NAMED_ORDER,
             namedAfter, namedKey, 1, components::nameStretch()},
            {SQL_ADMISSION_COLUMNS SQL_UNNAMED_FROM "WHERE m.LastName IS NULL AND " + filter + "%1" SQL_UNNAMED_ORDER,
             unnamedAfter, unnamedKey}};
}

// The same for a search of letters and digits, its values the current-only flag, the text's
// pattern and the range's bounds: each of the ranges (of the last name, the admission number and
// the hospital number) is read through its own index and gives a page at most, so a page costs
// the same in the tenth year as in the first; a broad name, a stretch of its names at a time. The
// numbers' indexes do not keep the list's order: their ranges are read whole, and hold the few
// admissions whose numbers begin with the text.
// Each read keeps only the rows its own column matches (the other columns' matches come from
// their own reads): so the server expects few rows of the range and looks each one's other table
// up by its key, even before it has figures of the tables (after a restore), where it would
// otherwise read the other table whole.
QList<components::KeysetPart> rangedAdmissionParts(const db::Prefix& bounds)
{
    const auto read = [](const char* from, const char* named, const char* range, const char* order) {
        return QString(SQL_ADMISSION_COLUMNS) + from + "WHERE " + named + " AND " SQL_CURRENT " AND UPPER(" + range
            + ") LIKE ? ESCAPE '\\' AND " + range + " >= ? AND " + range + " < ?%1" + order;
    };
    const auto named = [&](const char* range) { return read(SQL_NAMED_FROM, "m.LastName IS NOT NULL", range, "%2" SQL_NAMED_ORDER); };
    const auto unnamed = [&](const char* range) { return read(SQL_UNNAMED_FROM, "m.LastName IS NULL", range, SQL_UNNAMED_ORDER); };
    return {components::mergedPart({named("m.LastName"), named("p.IDNum"), named("p.HospNum")},
                                   "u.\"Last Name\" COLLATE CI, u.\"First Name\" COLLATE CI, u.\"Admission No.\" COLLATE CI",
                                   namedAfter, namedKey, components::nameStretch({bounds.from, bounds.before})),
            components::mergedPart({unnamed("p.IDNum"), unnamed("p.HospNum")},
                                   "u.\"First Name\" COLLATE CI, u.\"Admission No.\" COLLATE CI", unnamedAfter, unnamedKey)};
}

} // namespace

frmPatientList::frmPatientList(db::Connection& conn, bool currentOnly, QWidget* parent)
    : components::PickList(
          "List of Admitted Patients", "Admission no., hospital no. or the beginning of the last name",
          [&conn, currentOnly](const QString& text, int pageRows) {
              const QString like = db::beginsWith(text);
              const int current = currentOnly ? 1 : 0;
              // A search of letters and digits reads only the admissions its text begins, never every admission on
              // record.
              if (const db::Prefix b = db::prefixBounds(text); b.usable())
                  return components::keysetPages(conn, rangedAdmissionParts(b), {current, like, b.from, b.before}, pageRows);
              if (text.isEmpty())
                  return components::keysetPages(conn, admissionParts(false), {current}, pageRows);
              return components::keysetPages(conn, admissionParts(true), {current, like, like, like}, pageRows);
          },
          parent)
{
    setObjectName("frmPatientList");
    setDateColumns({"Admitted"});
}

} // namespace Ostley
