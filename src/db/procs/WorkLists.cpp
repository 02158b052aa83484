// The work queue's lists: patients with pending nursing requests, cash assessments and the
// returns that nursing stations filed. Each list comes back ready for a grid: the field names
// are the grid's headings and every value is the text the grid shows.
#include "db/CashListPages.h"
#include "db/LikePattern.h"
#include "db/Procedures.h"
#include "db/procs/SqlText.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include <QLocale>
#include <QScopeGuard>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace db {
namespace {

// Midnight of the server's day: what is on or after it is current, what is before it previous.
QString startOfToday() { return toDbDateTime(QDateTime(serverNow().date(), QTime(0, 0))); }

// "MM/dd/yyyy hh:mm AP", written digit by digit: a list shows thousands of dates, and the
// calendar's general formatter costs more than reading the row.
QString shownDate(const QVariant& v)
{
    const DbDateTime dt = readDbDateTime(v);
    if (!dt.isValid())
        return {};
    const int hour = dt.time.hour();
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    const int year = dt.date.year();
    const char16_t text[] = {char16_t(u'0' + dt.date.month() / 10), char16_t(u'0' + dt.date.month() % 10), u'/',
                             char16_t(u'0' + dt.date.day() / 10),   char16_t(u'0' + dt.date.day() % 10),   u'/',
                             char16_t(u'0' + year / 1000 % 10),     char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10),       char16_t(u'0' + year % 10),            u' ',
                             char16_t(u'0' + h12 / 10),             char16_t(u'0' + h12 % 10),             u':',
                             char16_t(u'0' + dt.time.minute() / 10), char16_t(u'0' + dt.time.minute() % 10), u' ',
                             hour < 12 ? u'A' : u'P',               u'M'};
    return QString(reinterpret_cast<const QChar*>(text), std::size(text));
}

QString shownAmount(const QVariant& v)
{
    static const QLocale english(QLocale::English);
    return english.toString(v.toDouble(), 'f', 2);
}

QString shownNumber(const QVariant& v) { return v.isNull() ? QString() : QLocale::c().toString(v.toDouble(), 'g', 15); }

// A value of a result row as text, null giving "": the lists read their rows by position,
// in the order of their statement's select list.
QString text(const QVector<QVariant>& row, int column)
{
    const QVariant& v = row.at(column);
    return v.isNull() ? QString() : v.toString();
}

#define SQL_EMPLOYEE_NAME(alias) "TRIM(COALESCE(" alias ".LastName, '') || ', ' || COALESCE(" alias ".FirstName, ''))"

enum class Visits { InPatients, OutPatients, OutPatientsButER, ER };

// The pending 'CS' requests grouped per patient and requesting station first, and only the
// groups named (patient, room, station): the queue's requests are many, its patients few.
#define SQL_PENDING_PATIENTS(patients, room, bill, visitFilter, stationFilter, order)                                   \
    "SELECT p.HospNum, p.IDNum, " SQL_PATIENT_NAME " AS PatientName, " room " AS Room, "                                 \
    "COALESCE(s.Station, g.StationID) AS Station, g.StationID, " bill " AS Bill "                                        \
    "FROM (SELECT p.IDNum, r.StationID, MIN(r.RequestDate) AS FirstRequest, MIN(r.RequestNum) AS FirstNumber "           \
    "FROM tbPharmaCommunication r JOIN PATIENT_DATA." patients " p ON p.IDNum = r.IDNum "                                \
    "WHERE r.RevenueID = ? AND " SQL_WAITING("r") visitFilter stationFilter " GROUP BY p.IDNum, r.StationID) g "         \
    "JOIN PATIENT_DATA." patients " p ON p.IDNum = g.IDNum "                                                             \
    "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "                                                        \
    "LEFT JOIN Build_File.tbCoStation s ON s.StationID = g.StationID ORDER BY " order
#define SQL_ADMISSIONS(stationFilter, order)                                                                             \
    SQL_PENDING_PATIENTS("tbPatient", "COALESCE(p.RoomID, '')",                                                          \
                         "CASE WHEN p.DcrDate IS NOT NULL AND p.DcrDate <> '' AND COALESCE(p.LateCharges, 0) = 0 "       \
                         "THEN 'CLOSED' ELSE '' END",                                                                    \
                         "", stationFilter, order)
#define SQL_VISITS(visitFilter, stationFilter, order)                                                                    \
    SQL_PENDING_PATIENTS("tbOutPatient", "'OP'", "''", visitFilter, stationFilter, order)
#define SQL_ONE_STATION " AND r.StationID = ?"
#define SQL_BY_WAIT "g.FirstRequest, g.FirstNumber"
#define SQL_BY_NAME "PatientName, p.IDNum, g.StationID"
#define SQL_NOT_ER " AND COALESCE(p.ERNum, 0) = 0"
#define SQL_ER " AND COALESCE(p.ERNum, 0) <> 0"

// Per visit kind, all stations or one, by waiting time or by name.
const char* const kPendingPatients[4][2][2] = {
    {{SQL_ADMISSIONS("", SQL_BY_WAIT), SQL_ADMISSIONS("", SQL_BY_NAME)},
     {SQL_ADMISSIONS(SQL_ONE_STATION, SQL_BY_WAIT), SQL_ADMISSIONS(SQL_ONE_STATION, SQL_BY_NAME)}},
    {{SQL_VISITS("", "", SQL_BY_WAIT), SQL_VISITS("", "", SQL_BY_NAME)},
     {SQL_VISITS("", SQL_ONE_STATION, SQL_BY_WAIT), SQL_VISITS("", SQL_ONE_STATION, SQL_BY_NAME)}},
    {{SQL_VISITS(SQL_NOT_ER, "", SQL_BY_WAIT), SQL_VISITS(SQL_NOT_ER, "", SQL_BY_NAME)},
     {SQL_VISITS(SQL_NOT_ER, SQL_ONE_STATION, SQL_BY_WAIT), SQL_VISITS(SQL_NOT_ER, SQL_ONE_STATION, SQL_BY_NAME)}},
    {{SQL_VISITS(SQL_ER, "", SQL_BY_WAIT), SQL_VISITS(SQL_ER, "", SQL_BY_NAME)},
     {SQL_VISITS(SQL_ER, SQL_ONE_STATION, SQL_BY_WAIT), SQL_VISITS(SQL_ER, SQL_ONE_STATION, SQL_BY_NAME)}},
};

// Patients with pending 'CS' requests, one row per patient and requesting station. Option 1
// keeps the one station's requests; order 1 lists the longest-waiting patient first, any
// other order by name. The last column is "CLOSED" for an admission that was discharged
// without late charges: its bill is closed.
Recordset pendingPatients(Connection& c, const QString& stationId, int option, int order, Visits visits)
{
    QVariantList values{QStringLiteral("CS")};
    if (option == 1)
        values << stationId.trimmed();
    const Recordset rs =
        c.query(QString::fromLatin1(kPendingPatients[int(visits)][option == 1 ? 1 : 0][order == 1 ? 0 : 1]), values);
    QVector<QVector<QVariant>> rows;
    rows.reserve(rs.recordCount());
    for (int at = 0; at < rs.recordCount(); ++at) {
        const QVector<QVariant> r = rs.row(at);
        rows.append({text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4), text(r, 5), text(r, 6)});
    }
    return Recordset({"Hospital #", "Admission #", "Patient Name", "Room", "Station", "Station ID", "Bill"}, rows);
}

bool hospitalKeepsERApart(Connection& c)
{
    return toBool(c.scalar("SELECT COALESCE(IsSeparateER, 0) FROM tbHospitalInfo LIMIT 1"));
}

const QList<ProcParam> kPatientListParams{{"@StationID", QMetaType::QString, 10},
                                          {"@Text", QMetaType::QString, 50},
                                          {"@Option", QMetaType::Int, 0},
                                          {"@Order", QMetaType::Int, 0},
                                          {"@InOut", QMetaType::QString, 1}};

// Only the assessments of the receipts listed are grouped, not every assessment ever made.
#define SQL_PAID(cmp, search)                                                                                          \
    "SELECT k.RefNum, k.AssessNum, k.RecordStatus, k.TransDate AS PaidDate, a.Name, a.TransDate AS AssessDate, "       \
    "COALESCE(NULLIF(" SQL_EMPLOYEE_NAME("pc") ", ','), k.CashierID, '') AS Cashier, "                                  \
    "COALESCE(NULLIF(" SQL_EMPLOYEE_NAME("pa") ", ','), a.UserID, '') AS AssessedBy "                                   \
    "FROM BILLING.tbCashCommunication k "                                                                              \
    "JOIN (SELECT RefNum, MIN(Name) AS Name, MIN(UserID) AS UserID, MIN(TransDate) AS TransDate "                       \
    "      FROM BILLING.tbCashAssessment WHERE RefNum IN (SELECT AssessNum FROM BILLING.tbCashCommunication "           \
    "      WHERE TransDate " cmp " ?) GROUP BY RefNum) a ON a.RefNum = k.AssessNum "                                    \
    "LEFT JOIN PASSWORD.tbpasswordmain pc ON pc.EmployeeId = k.CashierID "                                             \
    "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = a.UserID "                                                \
    "WHERE k.TransDate " cmp " ?" search " ORDER BY k.TransDate, k.RefNum"
#define SQL_PAID_SEARCH                                                                                                \
    " AND (UPPER(COALESCE(a.Name, '')) LIKE ? ESCAPE '\\' OR UPPER(k.RefNum) LIKE ? ESCAPE '\\' "                       \
    "OR UPPER(k.AssessNum) LIKE ? ESCAPE '\\')"

// Each receipt's buyer, assessor and day are looked up for that receipt alone: the receipts of
// a day or of a page are few, the assessments of every day many. The day's least is taken of an
// expression, so that the server finds it among the receipt's lines rather than walk the index
// of every line by day until one of them is the receipt's.
#define SQL_ASSESSMENT_MIN(column) "(SELECT MIN(x." column ") FROM BILLING.tbCashAssessment x WHERE x.RefNum = k.AssessNum)"
#define SQL_PAID_ROWS(receipts, shown, where) SQL_PAID_ROWS_KEPT(receipts, "", shown, where)
#define SQL_PAID_ROWS_KEPT(receipts, kept, shown, where)                                                               \
    "SELECT r.RefNum, r.AssessNum, r.RecordStatus, r.TransDate AS PaidDate, r.Name, r.AssessDate, "                    \
    "COALESCE(NULLIF(" SQL_EMPLOYEE_NAME("pc") ", ','), r.CashierID, '') AS Cashier, "                                  \
    "COALESCE(NULLIF(" SQL_EMPLOYEE_NAME("pa") ", ','), r.UserID, '') AS AssessedBy" shown " "                          \
    "FROM (SELECT k.RefNum, k.AssessNum, k.RecordStatus, k.TransDate, k.CashierID" kept ", " SQL_ASSESSMENT_MIN("Name") \
    " AS Name, " SQL_ASSESSMENT_MIN("UserID") " AS UserID, " SQL_ASSESSMENT_MIN("TransDate || ''") " AS AssessDate, "   \
    "(SELECT 1 FROM BILLING.tbCashAssessment x WHERE x.RefNum = k.AssessNum LIMIT 1) AS Assessed "                     \
    "FROM " receipts ") r "                                                                                            \
    "LEFT JOIN PASSWORD.tbpasswordmain pc ON pc.EmployeeId = r.CashierID "                                             \
    "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = r.UserID" where " ORDER BY r.TransDate, r.RefNum"
#define SQL_PAID_ROWS_SEARCH                                                                                           \
    " AND (UPPER(COALESCE(r.Name, '')) LIKE ? ESCAPE '\\' "                                                          \
    "OR UPPER(r.RefNum) LIKE ? ESCAPE '\\' OR UPPER(r.AssessNum) LIKE ? ESCAPE '\\')"
// Today's receipts by a range with both its ends: before its first analysis the server takes a
// range open at one end for a third of the table and reads the table whole.
#define SQL_PAID_TODAY(search)                                                                                         \
    SQL_PAID_ROWS("BILLING.tbCashCommunication k WHERE k.TransDate >= ? AND k.TransDate <= ?", "",                     \
                  " WHERE r.Assessed IS NOT NULL" search)

// [paid today, on the server][searched]. SQLite, which plans by its index rather than by guesses,
// groups the few assessments of today's receipts faster than it looks each one up.
const char* const kPaid[3][2] = {{SQL_PAID("<", ""), SQL_PAID("<", SQL_PAID_SEARCH)},
                                 {SQL_PAID(">=", ""), SQL_PAID(">=", SQL_PAID_SEARCH)},
                                 {SQL_PAID_TODAY(""), SQL_PAID_TODAY(SQL_PAID_ROWS_SEARCH)}};

const QStringList kPaidFields{" ", "OR #", "Patient", "Cashier", "Assessed by", "Paid", "Assessed", "Assessment #"};

// A receipt as the list shows it, from a row of RefNum, AssessNum, RecordStatus, PaidDate,
// Name, AssessDate, Cashier, AssessedBy.
QVector<QVariant> paidRow(const QVector<QVariant>& r)
{
    return {text(r, 2).trimmed().compare(u"Y", Qt::CaseInsensitive) == 0 ? "*" : "", text(r, 0), text(r, 4),
            text(r, 6), text(r, 7), shownDate(r.at(3)), shownDate(r.at(5)), text(r, 1)};
}

// Paid assessments, one row per official receipt: paid today or paid before. The first
// column is "*" once the receipt's items were issued. A search keeps the receipts whose
// buyer's name holds the text or whose OR or assessment number begins with it.
Recordset paidAssessments(Connection& c, bool current, const std::optional<QString>& search)
{
    // Today's range ends at the last moment a date of the desk can name.
    static const QString latest = toDbDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    const int which = !current ? 0 : c.isServer() ? 2 : 1;
    QVariantList values{startOfToday(), which == 2 ? QVariant(latest) : QVariant(startOfToday())};
    if (search)
        values << contains(*search) << beginsWith(*search) << beginsWith(*search);
    const Recordset rs = c.query(QString::fromLatin1(kPaid[which][search ? 1 : 0]), values);
    QVector<QVector<QVariant>> rows;
    rows.reserve(rs.recordCount());
    for (int at = 0; at < rs.recordCount(); ++at)
        rows.append(paidRow(rs.row(at)));
    return Recordset(kPaidFields, rows);
}

#define SQL_ITEMS(which, day, cmp, search)                                                                             \
    "SELECT a.RefNum, a.Name, a.ItemID, TRIM(COALESCE(i.ItemName, '') || ' ' || COALESCE(i.ItemDesc, '')) AS Item, "   \
    "a.Quantity, a.Amount, a.TransDate, a.remarks, "                                                                   \
    "COALESCE(NULLIF(" SQL_EMPLOYEE_NAME("pa") ", ','), a.UserID, '') AS AssessedBy "                                   \
    "FROM BILLING.tbCashAssessment a "                                                                                 \
    "LEFT JOIN tbInvMaster i ON i.ItemID = a.ItemID "                                                                  \
    "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = a.UserID "                                                \
    "WHERE " which " AND " day " " cmp " ?" search " ORDER BY a.TransDate, a.RefNum, a.ItemID"
// Written out, not bound: the revoked lines' partial index is chosen by this very term.
#define SQL_REVOKED "a.RecordStatus = 'R'"
#define SQL_REVOKED_DAY "COALESCE(a.DateRevoked, a.TransDate)"
// "No receipt for it" as a value looked up per line, not as an anti-join: the server cannot
// tell how few lines a day holds and would hash every receipt ever made.
#define SQL_UNPAID                                                                                                     \
    "(a.RecordStatus IS NULL OR a.RecordStatus = '') "                                                                 \
    "AND (SELECT 1 FROM BILLING.tbCashCommunication k WHERE k.AssessNum = a.RefNum LIMIT 1) IS NULL"
#define SQL_ITEMS_SEARCH " AND (UPPER(COALESCE(a.Name, '')) LIKE ? ESCAPE '\\' OR UPPER(a.RefNum) LIKE ? ESCAPE '\\')"

// [revoked][today][searched]
const char* const kItems[2][2][2] = {
    {{SQL_ITEMS(SQL_UNPAID, "a.TransDate", "<", ""), SQL_ITEMS(SQL_UNPAID, "a.TransDate", "<", SQL_ITEMS_SEARCH)},
     {SQL_ITEMS(SQL_UNPAID, "a.TransDate", ">=", ""), SQL_ITEMS(SQL_UNPAID, "a.TransDate", ">=", SQL_ITEMS_SEARCH)}},
    {{SQL_ITEMS(SQL_REVOKED, SQL_REVOKED_DAY, "<", ""), SQL_ITEMS(SQL_REVOKED, SQL_REVOKED_DAY, "<", SQL_ITEMS_SEARCH)},
     {SQL_ITEMS(SQL_REVOKED, SQL_REVOKED_DAY, ">=", ""),
      SQL_ITEMS(SQL_REVOKED, SQL_REVOKED_DAY, ">=", SQL_ITEMS_SEARCH)}}};

const QStringList kItemFields{"Assessment #", "Patient", "Item", "Quantity", "Amount", "Assessed by", "Assessed", "Remarks"};

// An assessed item as the list shows it, from a row of the statement above.
QVector<QVariant> itemRow(const QVector<QVariant>& r)
{
    const QString item = text(r, 3).isEmpty() ? text(r, 2) : text(r, 3);
    return {text(r, 0), text(r, 1), item, shownNumber(r.at(4)), shownAmount(r.at(5)), text(r, 8), shownDate(r.at(6)),
            text(r, 7)};
}

// Assessments not paid, one row per assessed item: type 1 unpaid and assessed today, 2 unpaid
// and assessed before, 3 revoked today, 4 revoked before. A search keeps the items whose
// buyer's name holds the text or whose assessment number begins with it.
Recordset assessmentItems(Connection& c, int type, const std::optional<QString>& search)
{
    const bool revoked = type == 3 || type == 4;
    const bool current = type == 1 || type == 3;
    QVariantList values{startOfToday()};
    if (search)
        values << contains(*search) << beginsWith(*search);
    const Recordset rs = c.query(QString::fromLatin1(kItems[revoked ? 1 : 0][current ? 1 : 0][search ? 1 : 0]), values);
    QVector<QVector<QVariant>> rows;
    rows.reserve(rs.recordCount());
    for (int at = 0; at < rs.recordCount(); ++at)
        rows.append(itemRow(rs.row(at)));
    return Recordset(kItemFields, rows);
}

// A stretch of the paid or the unpaid list before today: the receipts or assessment lines after
// the last one given, in the list's order, read through the index of that order and stopping
// at the stretch's end, each with a column saying whether the list shows it. The walk is the
// subquery's alone: what the list keeps is decided on the stretch's rows, so that no guess of
// how few rows pass can make the server read the whole range and sort it. A receipt walked is
// given only what decides that, from one look-up of its assessment lines, and its row key: the
// columns shown are worked out afterwards for the receipts kept (paidRowsOf), so that a search
// keeping one receipt in fifty costs little for the other 49.
#define SQL_PAID_WALK(shown)                                                                                           \
    "SELECT w.RefNum, w.TransDate, CASE WHEN w.TransDate < ? THEN 1 ELSE 0 END AS Before, " shown " AS Shown, "       \
    "w.RowKey FROM (SELECT w.RowKey, w.RefNum, w.AssessNum, w.TransDate "                                              \
    "FROM BILLING.tbCashCommunication w WHERE %1 ORDER BY w.TransDate, w.RefNum%2) w ORDER BY w.TransDate, w.RefNum"
// An assessment number as the server's = compares it (trailing blanks dropped, case folded), spelt as
// the server's indexes of the numbers are, whose comparisons are of plain bytes.
#define SQL_FOLDED_NUMBER(column) "LOWER(RTRIM(CAST(" column " AS TEXT)))"
// The receipt's assessment lines by the number as = compares it.
#define SQL_PAID_WALK_LINES                                                                                            \
    "FROM BILLING.tbCashAssessment x WHERE " SQL_FOLDED_NUMBER("x.RefNum") " = " SQL_FOLDED_NUMBER("w.AssessNum")
#define SQL_PAID_WALK_ASSESSED "CASE WHEN (SELECT 1 " SQL_PAID_WALK_LINES " LIMIT 1) IS NOT NULL THEN 1 ELSE 0 END"
#define SQL_PAID_WALK_SEARCHED                                                                                         \
    "(SELECT CASE WHEN COUNT(*) > 0 AND (UPPER(COALESCE(MIN(x.Name), '')) LIKE ? ESCAPE '\\' "                        \
    "OR UPPER(w.RefNum) LIKE ? ESCAPE '\\' OR UPPER(w.AssessNum) LIKE ? ESCAPE '\\') THEN 1 ELSE 0 END "            \
    SQL_PAID_WALK_LINES ")"
// A line walked is unpaid where no receipt has its assessment's number, looked up as = compares it:
// a walk looks up thousands a page.
#define SQL_UNPAID_WALK_TEST                                                                                           \
    "(a.RecordStatus IS NULL OR a.RecordStatus = '') AND (SELECT 1 FROM BILLING.tbCashCommunication k WHERE "         \
    SQL_FOLDED_NUMBER("k.AssessNum") " = " SQL_FOLDED_NUMBER("a.RefNum") " LIMIT 1) IS NULL"
// The item's and the assessor's names are looked up for the lines shown alone: a walk reads
// thousands of paid lines for each unpaid one.
#define SQL_UNPAID_WALK                                                                                                \
    "SELECT a.RefNum, a.Name, a.ItemID, CASE WHEN a.Shown = 1 THEN (SELECT TRIM(COALESCE(i.ItemName, '') || ' ' || "  \
    "COALESCE(i.ItemDesc, '')) FROM tbInvMaster i WHERE i.ItemID = a.ItemID) END AS Item, "                            \
    "a.Quantity, a.Amount, a.TransDate, a.remarks, CASE WHEN a.Shown = 1 THEN COALESCE(NULLIF((SELECT "                \
    SQL_EMPLOYEE_NAME("pa") " FROM PASSWORD.tbpasswordmain pa WHERE pa.EmployeeId = a.UserID), ','), a.UserID, '') "  \
    "END AS AssessedBy, a.Before, a.Shown "                                                                            \
    "FROM (SELECT a.RefNum, a.Name, a.ItemID, a.Quantity, a.Amount, a.TransDate, a.remarks, a.UserID, "                \
    "CASE WHEN a.TransDate < ? THEN 1 ELSE 0 END AS Before, CASE WHEN " SQL_UNPAID_WALK_TEST "%2 THEN 1 ELSE 0 END "   \
    "AS Shown FROM (SELECT w.RefNum, w.Name, w.ItemID, w.Quantity, w.Amount, w.TransDate, w.remarks, w.UserID, "       \
    "w.RecordStatus FROM BILLING.tbCashAssessment w WHERE %1 ORDER BY w.TransDate, w.RefNum, w.ItemID%3) a "          \
    "OFFSET 0) a ORDER BY a.TransDate, a.RefNum, a.ItemID"

// Rows after a key, or the rows of one key. The first column of the key is written as a range
// of its own, so that the index's range starts at the key rather than at the list's start; the
// rows of one key are those of its day's range from the key's day to itself, for the server's =
// of its text type (blind to trailing blanks) is no term of the index's, and a walk that reads
// the rows of its last key by it reads every line ever made (seconds a page, measured). A
// walk after a key reads on past today's start rather than name it: the server, without its
// figures, takes a range closed at both ends for a handful of rows, reads all of it and sorts
// it. Its rows of today come last in its order and end the list.
enum class Keyset { None, After, At };

// The walk's keyset terms, the list's own terms and the stretch's length, put in the walk.
QString walkSql(bool paid, Keyset keyset, bool searched)
{
    const char* const paidAfter = "w.TransDate >= ? AND (w.TransDate > ? OR w.RefNum > ?)";
    const char* const paidAt = "w.TransDate >= ? AND w.TransDate <= ? AND w.RefNum = ?";
    const char* const itemsAfter =
        "w.TransDate >= ? AND (w.TransDate > ? OR w.RefNum > ? OR (w.RefNum = ? AND w.ItemID > ?))";
    const char* const itemsAt = "w.TransDate >= ? AND w.TransDate <= ? AND w.RefNum = ? AND w.ItemID = ?";
    const char* const where = keyset == Keyset::After ? (paid ? paidAfter : itemsAfter)
                              : keyset == Keyset::At  ? (paid ? paidAt : itemsAt)
                                                      : "w.TransDate < ?";
    const QString limit = keyset == Keyset::At ? QString() : QStringLiteral(" LIMIT ?");
    if (paid) {
        static const QString assessed = QStringLiteral(SQL_PAID_WALK(SQL_PAID_WALK_ASSESSED));
        static const QString searchedWalk = QStringLiteral(SQL_PAID_WALK(SQL_PAID_WALK_SEARCHED));
        return (searched ? searchedWalk : assessed).arg(QLatin1String(where), limit);
    }
    static const QString unpaidWalk = QStringLiteral(SQL_UNPAID_WALK);
    return unpaidWalk.arg(QLatin1String(where), searched ? QStringLiteral(SQL_ITEMS_SEARCH) : QString(), limit);
}

// Rows looked up by their row keys: a few hundred keys to a statement, each a bound value.
constexpr qsizetype kKeysAStatement = 500;

// A walk's stretch, a read planned for its values each time (queryPlannedForValues), or another.
enum class ListRead { Walk, ForValues, Plain };

// A read of a list before today, on the server its settings put back after it. Before its first
// analysis the server guesses the costs of a read over the years far above what it reads, and
// compiles such a read (JIT) for a second and more: the list's reads are short and never
// compiled; nor is it handed to parallel workers, whose start costs more than such a read (a
// search's look-up of a name's receipts, 12 ms alone and 55 ms with two workers, measured). A
// walk's stretch is read from its index in the list's order: whether the server walks the index to
// the stretch's end or reads the whole table and sorts it hangs on its guess of how many rows lie
// after the key, which before its first analysis is a few thousand (a stretch of more than a tenth
// of them read the table, seconds a stretch, measured): a walk reads without sorting.
Recordset listRead(Connection& c, const QString& sql, const QVariantList& values, ListRead how)
{
    const bool walk = how == ListRead::Walk;
    if (!c.isServer())
        return how == ListRead::ForValues ? c.queryPlannedForValues(sql, values) : c.query(sql, values);
    const Recordset was = c.query(
        QStringLiteral("SELECT s.jit, s.sorts, s.workers, set_config('jit', 'off', false), set_config('enable_sort', ?, false), "
                       "set_config('max_parallel_workers_per_gather', '0', false) FROM (SELECT current_setting('jit') AS jit, "
                       "current_setting('enable_sort') AS sorts, current_setting('max_parallel_workers_per_gather') AS workers "
                       "OFFSET 0) s"),
        {walk ? QStringLiteral("off") : QStringLiteral("on")});
    const QVector<QVariant> settings = was.row(0);
    const auto back = qScopeGuard([&] {
        try {
            c.query(QStringLiteral("SELECT set_config('jit', ?, false), set_config('enable_sort', ?, false), "
                                   "set_config('max_parallel_workers_per_gather', ?, false)"),
                    {settings.at(0), settings.at(1), settings.at(2)});
        } catch (const platform::AppError&) {
            // A connection lost meanwhile: the server's next session has its own settings.
        }
    });
    return how == ListRead::ForValues ? c.queryPlannedForValues(sql, values) : c.query(sql, values);
}

// The receipts a paid walk kept, in its order, each with the columns the list shows, looked up by
// their row keys.
QVector<QVector<QVariant>> paidRowsOf(Connection& c, const QVector<QVector<QVariant>>& kept)
{
    constexpr int kRowKey = 4, kShownRowKey = 8;
    static const QString sql =
        QStringLiteral(SQL_PAID_ROWS_KEPT("BILLING.tbCashCommunication k WHERE k.RowKey IN (%1)", ", k.RowKey", ", r.RowKey", ""));
    QHash<qlonglong, QVector<QVariant>> byKey;
    for (qsizetype from = 0; from < kept.size(); from += kKeysAStatement) {
        QVariantList keys;
        QStringList marks;
        for (qsizetype at = from; at < std::min(kept.size(), from + kKeysAStatement); ++at) {
            keys << kept.at(at).at(kRowKey);
            marks << QStringLiteral("?");
        }
        const Recordset rs = listRead(c, sql.arg(marks.join(QStringLiteral(", "))), keys, ListRead::Plain);
        for (int at = 0; at < rs.recordCount(); ++at) {
            const QVector<QVariant> r = rs.row(at);
            byKey.insert(r.at(kShownRowKey).toLongLong(), r);
        }
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(kept.size());
    // A receipt taken away since the walk read it is left out.
    for (const QVector<QVariant>& k : kept)
        if (const auto found = byKey.constFind(k.at(kRowKey).toLongLong()); found != byKey.constEnd())
            rows.append(*found);
    return rows;
}

// A page of a list in one statement, the list's own terms in it: the revoked items before today
// on either engine, and on SQLite the paid and the unpaid too, which it walks in their index's
// order all the same and hands back what it shows alone. The revoked list counts a line under the
// day it was revoked, which is never before the day it was assessed: the assessed day bounds the
// range the list's index is read over, where the revoked day alone would leave it open.
#define SQL_PAID_PAGE_SEARCH                                                                                           \
    " AND (UPPER(COALESCE(" SQL_ASSESSMENT_MIN("Name") ", '')) LIKE ? ESCAPE '\\' "                                 \
    "OR UPPER(k.RefNum) LIKE ? ESCAPE '\\' OR UPPER(k.AssessNum) LIKE ? ESCAPE '\\')"
QString pageSql(CashListPager::List list, Keyset keyset, bool searched)
{
    if (list == CashListPager::List::PaidBefore) {
        const char* const where = keyset == Keyset::After ? " AND k.TransDate >= ? AND (k.TransDate > ? OR k.RefNum > ?)"
                                  : keyset == Keyset::At  ? " AND k.TransDate = ? AND k.RefNum = ?"
                                                          : "";
        static const QString paid = QStringLiteral(SQL_PAID_ROWS(
            "BILLING.tbCashCommunication k WHERE k.TransDate < ?%1 "
            "AND EXISTS (SELECT 1 FROM BILLING.tbCashAssessment x WHERE x.RefNum = k.AssessNum)%2 "
            "ORDER BY k.TransDate, k.RefNum%3",
            "", ""));
        return paid.arg(QLatin1String(where), searched ? QStringLiteral(SQL_PAID_PAGE_SEARCH) : QString(),
                        keyset == Keyset::At ? QString() : QStringLiteral(" LIMIT ?"));
    }
    const bool revoked = list == CashListPager::List::RevokedBefore;
    const char* const where =
        keyset == Keyset::After
            ? " AND a.TransDate >= ? AND (a.TransDate > ? OR a.RefNum > ? OR (a.RefNum = ? AND a.ItemID > ?))"
        : keyset == Keyset::At ? " AND a.TransDate = ? AND a.RefNum = ? AND a.ItemID = ?"
                               : "";
    static const QString unpaid = QStringLiteral(SQL_ITEMS(SQL_UNPAID, "a.TransDate", "<", "%1"));
    static const QString revokedBefore =
        QStringLiteral(SQL_ITEMS(SQL_REVOKED, SQL_REVOKED_DAY, "<", " AND a.TransDate < ?%1"));
    return (revoked ? revokedBefore : unpaid).arg(QLatin1String(where) + (searched ? QStringLiteral(SQL_ITEMS_SEARCH) : QString())) +
           (keyset == Keyset::At ? QString() : QStringLiteral(" LIMIT ?"));
}

// Two keys the statement's text rule holds equal: case and trailing blanks aside.
bool sameKey(const QVariantList& a, const QVariantList& b)
{
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).toString().remove(trailing).compare(b.at(i).toString().remove(trailing), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// A search's text found on at most this many rows is read by those rows; one found on more is
// common enough that a walk of the list fills its pages soon.
constexpr qsizetype kFoundAtMost = 20000;

// The lines a search of the paid list finds by its text before it walks the list instead. A page
// found costs the lines the text is found on; a page walked, the receipts read until a page of them
// holds the text: as many as a page times the receipts before today over those found. The two are
// alike where the lines found are about the root of a page times the lines there are (a name on one
// receipt in fifty: 6,300 receipts, 90 ms on the server at 317,000 receipts, measured, and 240 ms at
// three times as many, where a walk reads 5,000 receipts whatever the years). The unpaid list keeps
// kFoundAtMost: its walk reads the paid lines too, ninety-nine in a hundred.
qsizetype paidLinesFoundAtMost(Connection& c, int pageRows)
{
    const double lines = c.scalar(c.isServer() ? QStringLiteral("SELECT MAX(RowKey) FROM BILLING.tbCashAssessment")
                                               : QStringLiteral("SELECT MAX(rowid) FROM BILLING.tbCashAssessment"))
                             .toDouble();
    return std::clamp<qsizetype>(qsizetype(std::sqrt(double(pageRows) * std::max(0.0, lines))), 2 * qsizetype(pageRows),
                                 kFoundAtMost);
}

// Whether the buyers' names are indexed by their three-letter pieces: always on the embedded files;
// on the server where its set-up could make the index (with the server's trigram extension).
bool namesIndexed(Connection& c)
{
    return !c.isServer() ||
           !c.query("SELECT 1 FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class x ON x.oid = i.indexrelid "
                    "JOIN pg_catalog.pg_namespace n ON n.oid = x.relnamespace WHERE n.nspname = 'billing' "
                    "AND x.relname = 'ixcashassessmentnametrigrams' AND i.indisvalid")
                .isEmpty();
}

// The row keys of the paid (or unpaid) list's rows before today that a search may keep, in the
// list's order: the receipts (lines) of the lines whose buyer's name holds the text, found through
// the names' index, and those whose numbers begin with it, found through the numbers' indexes.
// None where these cannot answer the text, or where they find more than kFoundAtMost rows (the paid
// list: its name on more lines than paidLinesFoundAtMost, counted up to there first): a text
// shorter than the index's three-letter pieces, one with no range of numbers (see
// beginsWithRange), a server without the names' index.
std::optional<QVariantList> foundKeys(Connection& c, bool paid, const QString& search, const QString& today,
                                     int pageRows)
{
    const QString typed = search.trimmed();
    if (typed.toUcs4().size() < 3 || !namesIndexed(c))
        return std::nullopt;
    const bool server = c.isServer();
    const QString key = server ? QStringLiteral("RowKey") : QStringLiteral("rowid");
    // The index finds the names holding the text, case folded; the list's own test decides on the
    // rows read (foundRows).
    const auto holdsText = [&](const QString& alias, QVariantList& values) {
        if (server) {
            values << contains(typed);
            return "CAST(" + alias + ".Name AS TEXT) LIKE ?";
        }
        values << QString('"' + QString(typed).replace('"', QStringLiteral("\"\"")) + '"');
        // The buyers' names holding the text, each once, then their lines by the index of the lines
        // by buyer.
        return alias + ".Name IN (SELECT n.Name FROM BILLING.tbCashBuyerNames n WHERE n.rowid IN "
                       "(SELECT rowid FROM BILLING.tbCashBuyerNamePieces WHERE Name MATCH ?))";
    };
    // An unpaid line is told as it is found (the list's own test, by the receipts' index), so that
    // the list reads only the lines it shows: most lines of a name were paid.
    static const QString unpaid[2] = {QStringLiteral("CASE WHEN " SQL_UNPAID " THEN 1 ELSE 0 END"),
                                      QStringLiteral("CASE WHEN " SQL_UNPAID_WALK_TEST " THEN 1 ELSE 0 END")};
    const QString columns = paid ? "k." + key + " AS RowKey, k.TransDate, k.RefNum"
                                 : "a." + key + " AS RowKey, a.TransDate, a.RefNum, a.ItemID, " + unpaid[server ? 1 : 0] +
                                       " AS Shown";
    const QString from = paid ? QStringLiteral(" FROM BILLING.tbCashCommunication k WHERE k.TransDate < ?")
                              : QStringLiteral(" FROM BILLING.tbCashAssessment a WHERE a.TransDate < ?");
    if (paid) {
        QVariantList counted;
        const qsizetype atMost = paidLinesFoundAtMost(c, pageRows);
        const QString names = holdsText("x", counted);
        counted << atMost + 1;
        if (listRead(c, "SELECT COUNT(*) FROM (SELECT 1 FROM BILLING.tbCashAssessment x WHERE " + names + " LIMIT ?) n",
                     counted, ListRead::ForValues)
                .row(0)
                .at(0)
                .toLongLong() > atMost)
            return std::nullopt;
    }
    QVariantList values;
    QStringList parts;
    if (paid && server) {
        // The receipts of the assessments named looked up one by one: without its figures the
        // server guesses the names found many and reads every receipt to join them.
        const QString names = holdsText("x", values);
        values << today;
        // The number as the desk's = compares it, by the index of it as plain text, whose steps
        // compare bytes rather than fold both numbers at each.
        parts << "SELECT k.RowKey, k.TransDate, k.RefNum FROM (SELECT DISTINCT " SQL_FOLDED_NUMBER("x.RefNum")
                 " AS RefNum FROM BILLING.tbCashAssessment x WHERE " + names + " OFFSET 0) n CROSS JOIN LATERAL (SELECT "
                 "k.RowKey, k.TransDate, k.RefNum FROM BILLING.tbCashCommunication k WHERE "
                 SQL_FOLDED_NUMBER("k.AssessNum") " = n.RefNum AND k.TransDate < ? OFFSET 0) k";
    } else {
        values << today;
        parts << "SELECT " + columns + from + " AND " +
                     (paid ? "k.AssessNum IN (SELECT x.RefNum FROM BILLING.tbCashAssessment x WHERE " +
                                 holdsText("x", values) + ")"
                           : holdsText("a", values));
    }
    for (const QString& number : paid ? QStringList{"k.RefNum", "k.AssessNum"} : QStringList{"a.RefNum"}) {
        values << today;
        const QString range = beginsWithRange(number, typed, values, server);
        if (range.isEmpty())
            return std::nullopt;
        parts << "SELECT " + columns + from + range;
    }
    values << kFoundAtMost + 1;
    const QString sortColumns = paid ? QStringLiteral("f.TransDate, f.RefNum") : QStringLiteral("f.TransDate, f.RefNum, f.ItemID");
    // The list's order. The server sorts its text type by folding the case of both values at each
    // step; the values folded once each, as plain text of the same collation, sort the same.
    static const QString folded[2] = {
        QStringLiteral("LOWER(CAST(f.TransDate AS TEXT)), LOWER(CAST(f.RefNum AS TEXT)), f.RowKey"),
        QStringLiteral("LOWER(CAST(f.TransDate AS TEXT)), LOWER(CAST(f.RefNum AS TEXT)), LOWER(CAST(f.ItemID AS TEXT)), "
                       "f.RowKey")};
    const QString order = server ? folded[paid ? 0 : 1] : sortColumns;
    // Planned for the text each time: by a plan kept for any text, the server reads every name.
    const Recordset rs = listRead(c, (server ? "SELECT DISTINCT ON (" + order + ") f.RowKey, " : QString("SELECT DISTINCT f.RowKey, ")) +
                                         sortColumns + (paid ? "" : ", f.Shown") + " FROM (" + parts.join(" UNION ALL ") +
                                         " LIMIT ?) f ORDER BY " + order,
                                  values, ListRead::ForValues);
    if (rs.recordCount() > kFoundAtMost)
        return std::nullopt;
    QVariantList keys;
    keys.reserve(rs.recordCount());
    for (int at = 0; at < rs.recordCount(); ++at) {
        const QVector<QVariant> r = rs.row(at);
        if (paid || r.at(4).toInt() == 1)
            keys << r.at(0);
    }
    return keys;
}

// The rows of the keys found that the list shows, in its order, by the list's own terms and test.
// On the server the receipts are read by their keys alone and the list's day tested on those: before
// its first analysis the server would read its index of the days for every receipt before today to
// meet the keys.
#define SQL_FOUND_RECEIPTS(receipts)                                                                                   \
    SQL_PAID_ROWS(receipts " k.TransDate < ?", "",                                                                     \
                  " WHERE r.Assessed IS NOT NULL" SQL_PAID_ROWS_SEARCH)
#define SQL_FOUND_ITEMS(key) SQL_ITEMS(SQL_UNPAID, "a.TransDate", "<", " AND a." key " IN (%1)" SQL_ITEMS_SEARCH)
QVector<QVector<QVariant>> foundRows(Connection& c, bool paid, const QVariantList& keys, const QString& search,
                                     const QString& today)
{
    static const QString receipts[2] = {
        QStringLiteral(SQL_FOUND_RECEIPTS("BILLING.tbCashCommunication k WHERE k.rowid IN (%1) AND")),
        QStringLiteral(SQL_FOUND_RECEIPTS("(SELECT * FROM BILLING.tbCashCommunication k WHERE k.RowKey IN (%1) OFFSET 0) k WHERE"))};
    static const QString items[2] = {QStringLiteral(SQL_FOUND_ITEMS("rowid")), QStringLiteral(SQL_FOUND_ITEMS("RowKey"))};
    QStringList marks;
    for (qsizetype at = 0; at < keys.size(); ++at)
        marks << QStringLiteral("?");
    QVariantList values;
    if (!paid)
        values << today;
    values << keys;
    if (paid)
        values << today;
    values << contains(search) << beginsWith(search);
    if (paid)
        values << beginsWith(search);
    const Recordset rs =
        listRead(c, (paid ? receipts : items)[c.isServer() ? 1 : 0].arg(marks.join(QStringLiteral(", "))), values, ListRead::Plain);
    QVector<QVector<QVariant>> rows;
    rows.reserve(rs.recordCount());
    for (int at = 0; at < rs.recordCount(); ++at)
        rows.append(rs.row(at));
    return rows;
}

} // namespace

CashListPager::CashListPager(List list, std::optional<QString> search, int pageRows)
    : m_list(list), m_search(std::move(search)), m_pageRows(std::max(1, pageRows))
{
}

Recordset CashListPager::next(Connection& c)
{
    const bool paid = m_list == List::PaidBefore;
    const bool revoked = m_list == List::RevokedBefore;
    // The lists a page statement reads whole, the others walked.
    const bool single = revoked || !c.isServer();
    const QStringList& fields = paid ? kPaidFields : kItemFields;
    if (m_atEnd)
        return Recordset(fields, {});
    if (m_search && !revoked && m_path == Path::Undecided) {
        std::optional<QVariantList> keys = foundKeys(c, paid, *m_search, startOfToday(), m_pageRows);
        m_path = keys ? Path::Found : Path::Walked;
        if (keys)
            m_found = std::move(*keys);
    }
    if (m_path == Path::Found) {
        // The keys found, a page's worth at a time: a key the list's test does not keep (a line
        // paid, a name that only holds the text in another case fold, a receipt without lines)
        // leaves room for the next, and where fewer than half were kept, twice as many keys go to
        // the next statement.
        QVector<QVector<QVariant>> shown;
        const QString today = startOfToday();
        qsizetype take = 0, kept = 0;
        while (shown.size() < m_pageRows && m_foundAt < m_found.size()) {
            const qsizetype needed = m_pageRows - shown.size();
            take = std::min({m_found.size() - m_foundAt, kept * 2 < take ? std::max(needed, take * 2) : needed,
                             kKeysAStatement});
            const QVector<QVector<QVariant>> rows = foundRows(c, paid, m_found.mid(m_foundAt, take), *m_search, today);
            for (const QVector<QVariant>& r : rows)
                shown.append(paid ? paidRow(r) : itemRow(r));
            kept = rows.size();
            m_foundAt += take;
        }
        m_atEnd = m_foundAt >= m_found.size();
        return Recordset(fields, shown);
    }
    // The sort key's columns in a row of the statement: paid day and OR number; assessed day,
    // assessment number and item.
    const auto keyOf = [paid, single](const QVector<QVariant>& r) {
        return !paid ? QVariantList{r.at(6), r.at(0), r.at(2)}
               : single ? QVariantList{r.at(3), r.at(0)}
                        : QVariantList{r.at(1), r.at(0)};
    };
    const auto read = [&](Keyset keyset, const QVariantList& key, int limit) {
        const QString today = startOfToday();
        QVariantList values;
        // The paid and unpaid walks test the search on the rows read, ahead of the range.
        const auto searchValues = [&] {
            if (!m_search)
                return;
            values << contains(*m_search) << beginsWith(*m_search);
            if (paid)
                values << beginsWith(*m_search);
        };
        if (!single) {
            values << today;
            searchValues();
        }
        if (single || keyset == Keyset::None)
            values << today;
        if (revoked)
            values << today;
        if (keyset == Keyset::After)
            values << key.at(0) << key.at(0) << key.at(1) << (paid ? QVariantList{} : QVariantList{key.at(1), key.at(2)});
        else if (keyset == Keyset::At)
            values << (single ? QVariantList{} : QVariantList{key.at(0)}) << key;
        if (single)
            searchValues();
        if (keyset != Keyset::At)
            values << limit;
        const Recordset rs = single ? c.query(pageSql(m_list, keyset, bool(m_search)), values)
                                    : listRead(c, walkSql(paid, keyset, bool(m_search)), values, ListRead::Walk);
        QVector<QVector<QVariant>> rows;
        rows.reserve(rs.recordCount());
        for (int at = 0; at < rs.recordCount(); ++at)
            rows.append(rs.row(at));
        return rows;
    };
    // Reads rows after the last key given; when as many came as asked for, rows sharing the last
    // key may go on past them: those are read whole, so that the next read can start after it.
    const auto readWhole = [&](int limit, bool& more) {
        QVector<QVector<QVariant>> rows = read(m_after.isEmpty() ? Keyset::None : Keyset::After, m_after, limit);
        more = rows.size() >= limit;
        if (more) {
            const QVariantList last = keyOf(rows.constLast());
            while (!rows.isEmpty() && sameKey(keyOf(rows.constLast()), last))
                rows.removeLast();
            rows += read(Keyset::At, last, 0);
        }
        return rows;
    };

    const auto pageOf = [&](const QVector<QVector<QVariant>>& rows) {
        QVector<QVector<QVariant>> shown;
        shown.reserve(rows.size());
        for (const QVector<QVariant>& r : paid && !single ? paidRowsOf(c, rows) : rows)
            shown.append(paid ? paidRow(r) : itemRow(r));
        return Recordset(fields, shown);
    };

    QVector<QVector<QVariant>> rows;
    if (single) {
        bool more = false;
        rows = readWhole(m_pageRows, more);
        m_atEnd = !more;
        if (!rows.isEmpty())
            m_after = keyOf(rows.constLast());
    } else {
        // The walk goes on until the page is full, and ends it with the last key's rows.
        // A stretch of a page's length first, for a list that shows most of what it reads; longer
        // ones after it, for a search that keeps few: four times the last, or on the paid list as
        // many receipts as the share kept so far says the page still needs and a quarter more, so
        // that little is walked past the page's end. The unpaid walk's stretches, four times the
        // last, stop growing at sixteen pages, so that what a page's last stretch reads past the
        // page's end stays a few thousand lines.
        const int before = paid ? 2 : 9;
        bool more = true;
        qint64 walked = 0;
        for (int length = m_pageRows; more;) {
            const QVector<QVector<QVariant>> stretch = readWhole(length, more);
            walked += stretch.size();
            for (const QVector<QVariant>& r : stretch) {
                if (r.at(before).toInt() != 1) {
                    more = false;
                    break;
                }
                if (rows.size() >= m_pageRows && !sameKey(keyOf(r), m_after))
                    return pageOf(rows);
                m_after = keyOf(r);
                if (r.at(before + 1).toInt() == 1)
                    rows.append(r);
            }
            // A stretch ends with all of its last key's rows: a full page may end with it too.
            if (more && rows.size() >= m_pageRows)
                return pageOf(rows);
            const qint64 wanted = !paid || rows.isEmpty() ? qint64(length) * 4
                                                 : (m_pageRows - rows.size()) * walked / rows.size() * 5 / 4 + 1;
            length = int(std::clamp<qint64>(wanted, 1, qint64(m_pageRows) * (paid ? 64 : 16)));
        }
        m_atEnd = true;
    }
    return pageOf(rows);
}

namespace {

// The pending returns grouped per patient, memo and station first, then named.
#define SQL_RETURNS(patients, having)                                                                                    \
    "SELECT g.HospNum, g.IDNum, g.CreditMemo, " SQL_PATIENT_NAME " AS PatientName, "                                     \
    "COALESCE(s.Station, g.StationID) AS Station, g.StationID, g.Filed, g.FiledBy, g.Remarks "                           \
    "FROM (SELECT r.HospNum, r.IDNum, r.CreditMemo, r.StationID, MIN(r.RequestDate) AS Filed, MIN(r.UserID) AS FiledBy, " \
    "MIN(r.Remarks) AS Remarks FROM tbPharmaCommunication r JOIN PATIENT_DATA." patients " p ON p.IDNum = r.IDNum "      \
    "WHERE r.RevenueID = ? AND COALESCE(r.isPosted, 0) = 0 AND " SQL_WAITING("r")                                        \
    " GROUP BY r.HospNum, r.IDNum, r.CreditMemo, r.StationID" having ") g "                                              \
    "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = g.HospNum "                                                        \
    "LEFT JOIN Build_File.tbCoStation s ON s.StationID = g.StationID ORDER BY g.Filed, g.CreditMemo"

} // namespace

void registerProcs_WorkLists(ProcedureRegistry& r)
{
    // Patients with pending requests: @InOut "I" admissions, "O" out-patient visits (without
    // the E.R. visits where the hospital keeps its emergency room apart). The search text is
    // kept for the callers, who always pass it empty; the requests carry no stock location,
    // so @LocationID narrows nothing.
    QList<ProcParam> communication = kPatientListParams;
    communication << ProcParam{"@LocationID", QMetaType::QString, 10};
    r.add("PharmaDalvo_LoadCommunication", communication, [](ProcCall& c) {
        Visits visits = Visits::InPatients;
        if (c.text("@InOut").trimmed().toUpper() != "I")
            visits = hospitalKeepsERApart(c.conn) ? Visits::OutPatientsButER : Visits::OutPatients;
        return pendingPatients(c.conn, c.text("@StationID"), c.arg("@Option").toInt(), c.arg("@Order").toInt(), visits);
    });

    // Patients of the emergency room (out-patient visits with an E.R. number) with pending
    // requests, in the same columns as the other patient lists.
    r.add("Dalvo_PatientListPending_ER", kPatientListParams, [](ProcCall& c) {
        return pendingPatients(c.conn, c.text("@StationID"), c.arg("@Option").toInt(), c.arg("@Order").toInt(), Visits::ER);
    });

    // Paid assessments, one row per official receipt: @Type 1 paid today, 2 paid before.
    r.add("PharmaDalvo_LoadPaidAssessment", {{"@Type", QMetaType::Int, 0}},
          [](ProcCall& c) { return paidAssessments(c.conn, c.arg("@Type").toInt() == 1, std::nullopt); });

    // Assessments not paid, one row per assessed item: @Type 1 unpaid and assessed today,
    // 2 unpaid and assessed before, 3 revoked today, 4 revoked before.
    r.add("PharmaDalvo_LoadAssessment", {{"@Type", QMetaType::Int, 0}},
          [](ProcCall& c) { return assessmentItems(c.conn, c.arg("@Type").toInt(), std::nullopt); });

    // The cash list a node's key names, narrowed to a patient's name or a number: "_3.1.1"
    // and "_3.1.2" the paid receipts of today and before, "_3.2.x" the unpaid items and
    // "_3.3.x" the revoked ones, in the columns of that list. Any other key finds nothing.
    r.add("sp_Inv_DalvoSearchCash", {{"@Key", QMetaType::QString, 10}, {"@SearchText", QMetaType::QString, 100}},
          [](ProcCall& c) {
              const QString key = c.text("@Key").trimmed();
              const QString text = c.text("@SearchText");
              if (key == "_3.1.1" || key == "_3.1.2")
                  return paidAssessments(c.conn, key == "_3.1.1", text);
              const int type = key == "_3.2.1" ? 1 : key == "_3.2.2" ? 2 : key == "_3.3.1" ? 3 : key == "_3.3.2" ? 4 : 0;
              if (type == 0)
                  return Recordset();
              return assessmentItems(c.conn, type, text);
          });

    // Returns filed by nursing stations and not yet posted, one row per patient and station
    // credit memo. @Key "_7.1.1": every admission's returns; "_7.2.1" the out-patients'
    // returns filed today, "_7.2.2" those filed before; any other key lists nothing.
    r.add("sp_Pharma_LoadPostReturns", {{"@RevenueID", QMetaType::QString, 5}, {"@Key", QMetaType::QString, 10}},
          [](ProcCall& c) {
              const QStringList fields{"Hospital #", "Patient ID", "Credit Memo", "Patient Name", "Station",
                                       "Date Filed", "Station ID", "Filed by", "Remarks"};
              const QString key = c.text("@Key").trimmed();
              if (key != "_7.1.1" && key != "_7.2.1" && key != "_7.2.2")
                  return Recordset(fields, {});
              static const QString admissions = QStringLiteral(SQL_RETURNS("tbPatient", ""));
              static const QString visitsToday = QStringLiteral(SQL_RETURNS("tbOutPatient", " HAVING MIN(r.RequestDate) >= ?"));
              static const QString visitsBefore = QStringLiteral(SQL_RETURNS("tbOutPatient", " HAVING MIN(r.RequestDate) < ?"));
              QVariantList values{c.text("@RevenueID")};
              if (key != "_7.1.1")
                  values << startOfToday();
              const Recordset rs =
                  c.conn.query(key == "_7.1.1" ? admissions : key == "_7.2.1" ? visitsToday : visitsBefore, values);
              QVector<QVector<QVariant>> rows;
              rows.reserve(rs.recordCount());
              for (int at = 0; at < rs.recordCount(); ++at) {
                  const QVector<QVariant> r = rs.row(at);
                  rows.append({text(r, 0), text(r, 1), text(r, 2), text(r, 3), text(r, 4), shownDate(r.at(6)), text(r, 5),
                               text(r, 7), text(r, 8)});
              }
              return Recordset(fields, rows);
          });
}

} // namespace db
