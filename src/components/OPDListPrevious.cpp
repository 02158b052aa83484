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
    "COALESCE(m.FirstName, '') AS \"First Name\", o.AdmDate AS \"Registered\" "
#define SQL_VISIT_FROM "FROM PATIENT_DATA.tbMaster m LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.HospNum = m.HospNum "
#define SQL_VISIT_FILTER                                                                                               \
    "(UPPER(o.IDNum) LIKE ? ESCAPE '\\' OR UPPER(m.HospNum) LIKE ? ESCAPE '\\' OR UPPER(m.LastName) LIKE ? ESCAPE '\\')"
#define SQL_FIRST_NAME "COALESCE(m.FirstName, '') COLLATE CI"
#define SQL_VISIT_DAY "COALESCE(o.AdmDate, '') COLLATE CI"
#define SQL_VISIT_NO "COALESCE(o.IDNum, '') COLLATE CI"
// After a key of first name, day (newest first), hospital number and visit number.
#define SQL_AFTER_FIRST_NAME                                                                                           \
    SQL_FIRST_NAME " >= ? AND (" SQL_FIRST_NAME " > ? OR (" SQL_VISIT_DAY " <= ? AND (" SQL_VISIT_DAY                   \
    " < ? OR (m.HospNum >= ? AND (m.HospNum > ? OR " SQL_VISIT_NO " > ?)))))"

#define SQL_NAMED_ORDER                                                                                                \
    " ORDER BY m.LastName, " SQL_FIRST_NAME ", " SQL_VISIT_DAY " DESC, m.HospNum, " SQL_VISIT_NO " LIMIT ?"
#define SQL_UNNAMED_ORDER " ORDER BY " SQL_FIRST_NAME ", " SQL_VISIT_DAY " DESC, m.HospNum, " SQL_VISIT_NO " LIMIT ?"
#define SQL_ORDER_SHOWN                                                                                                \
    "u.\"First Name\" COLLATE CI, COALESCE(u.\"Registered\", '') COLLATE CI DESC, u.\"Hospital No.\" COLLATE CI, "       \
    "u.\"OPD No.\" COLLATE CI"

const QString namedAfter = " AND m.LastName >= ? AND (m.LastName > ? OR (" SQL_AFTER_FIRST_NAME "))";
const QString unnamedAfter = " AND " SQL_AFTER_FIRST_NAME;
QVariantList unnamedKey(const QVector<QVariant>& r)
{
    // A patient without a visit is keyed by the empty day the order reads, never by no value:
    // a null text is bound as NULL, which no row is after.
    const QString day = r[5].isNull() ? QString("") : r[5].toString();
    return {r[4], r[4], day, day, r[2], r[2], r[1]};
}
QVariantList namedKey(const QVector<QVariant>& r) { return QVariantList{r[3], r[3]} + unnamedKey(r); }

// The visits in the list's order: by the patient's last name and first name, newest first, and
// by hospital and visit number where these tie (a patient without a visit after the patient's
// visits); patients without a last name after all the others, on both engines. The named ones are
// read through the last name's index, a stretch of names at a time, so the first screen costs the
// same in the tenth year as in the first.
// ("LastName >= ''" holds every name, and leads the planner to that index from its start.)
// Without a text every patient is listed, and there is no filter: the text's tests, true of
// every row then (a hospital number begins with nothing), would make the server guess a stretch's
// patients hold few rows, and hash every visit to find them.
QList<components::KeysetPart> visitParts(bool searched)
{
    const QString filter = searched ? QStringLiteral(SQL_VISIT_FILTER " AND ") : QString();
    return {{SQL_VISIT_COLUMNS SQL_VISIT_FROM "WHERE " + filter + "m.LastName >= ''%1%2" SQL_NAMED_ORDER, namedAfter,
             namedKey, 1, components::nameStretch()},
            {SQL_VISIT_COLUMNS SQL_VISIT_FROM "WHERE " + filter + "m.LastName IS NULL%1" SQL_UNNAMED_ORDER,
             unnamedAfter, unnamedKey}};
}

// The same for a search of letters and digits, its values the text's pattern and the range's
// bounds: each of the ranges (of the last name, the hospital number and a visit's number) is read
// through its own index and gives a page at most, so a page costs the same in the tenth year as
// in the first; a broad name, a stretch of its names at a time. The numbers' indexes do not keep
// the list's order: their ranges are read whole, and hold the few patients and visits whose
// numbers begin with the text.
// Each read keeps only the rows its own column matches (the other columns' matches come from
// their own reads): so the server expects few rows of the range and looks each one's other table
// up by its key, even before it has figures of the tables (after a restore), where it would
// otherwise read the other table whole.
QList<components::KeysetPart> rangedVisitParts(const db::Prefix& bounds)
{
    // A visit's number is found among the visits, each then with its patient.
    const char* byVisit = "FROM PATIENT_DATA.tbOutPatient o JOIN PATIENT_DATA.tbMaster m ON m.HospNum = o.HospNum ";
    const auto read = [](const char* from, const char* named, const char* range, const char* order) {
        return QString(SQL_VISIT_COLUMNS) + from + "WHERE " + named + " AND UPPER(" + range + ") LIKE ? ESCAPE '\\' AND "
            + range + " >= ? AND " + range + " < ?%1" + order;
    };
    const char* isNamed = "m.LastName IS NOT NULL";
    const char* isUnnamed = "m.LastName IS NULL";
    const char* namedOrder = "%2" SQL_NAMED_ORDER;
    return {components::mergedPart({read(SQL_VISIT_FROM, isNamed, "m.LastName", namedOrder),
                                    read(SQL_VISIT_FROM, isNamed, "m.HospNum", namedOrder),
                                    read(byVisit, isNamed, "o.IDNum", namedOrder)},
                                   "u.\"Last Name\" COLLATE CI, " SQL_ORDER_SHOWN, namedAfter, namedKey,
                                   components::nameStretch({bounds.from, bounds.before})),
            components::mergedPart({read(SQL_VISIT_FROM, isUnnamed, "m.HospNum", SQL_UNNAMED_ORDER),
                                    read(byVisit, isUnnamed, "o.IDNum", SQL_UNNAMED_ORDER)},
                                   SQL_ORDER_SHOWN, unnamedAfter, unnamedKey)};
}

} // namespace

frmOPDListPrevious::frmOPDListPrevious(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Out-Patient Visits", "OPD no., hospital no. or the beginning of the last name",
          [&conn](const QString& text, int pageRows) {
              const QString like = db::beginsWith(text);
              // A patient without a visit yet is listed once under the hospital number, so a new
              // visit can be opened for the patient. A search of letters and digits reads only the
              // patients and visits its text begins, never every visit.
              if (const db::Prefix b = db::prefixBounds(text); b.usable())
                  return components::keysetPages(conn, rangedVisitParts(b), {like, b.from, b.before}, pageRows);
              if (text.isEmpty())
                  return components::keysetPages(conn, visitParts(false), {}, pageRows);
              return components::keysetPages(conn, visitParts(true), {like, like, like}, pageRows);
          },
          parent)
{
    setObjectName("frmOPDListPrevious");
    setDateColumns({"Registered"});
}

} // namespace Drummage
