// The work queue's lists: patients with pending nursing requests, cash assessments and the
// returns that nursing stations filed. Each list comes back ready for a grid: the field names
// are the grid's headings and every value is the text the grid shows.
#include "db/LikePattern.h"
#include "db/Procedures.h"
#include "db/procs/SqlText.h"
#include "db/ServerFunctions.h"
#include <QLocale>
#include <optional>

namespace db {
namespace {

const QString kPending = QStringLiteral("(r.RecordStatus IS NULL OR r.RecordStatus = '')");

// Midnight of the server's day: what is on or after it is current, what is before it previous.
QString startOfToday() { return toDbDateTime(QDateTime(serverNow().date(), QTime(0, 0))); }

QString shownDate(const QVariant& v)
{
    const DbDateTime dt = readDbDateTime(v);
    return dt.isValid() ? dt.date.toString(u"MM/dd/yyyy") + ' ' + dt.time.toString(u"hh:mm AP") : QString();
}

QString shownAmount(const QVariant& v) { return QLocale(QLocale::English).toString(v.toDouble(), 'f', 2); }

QString shownNumber(const QVariant& v) { return v.isNull() ? QString() : QLocale::c().toString(v.toDouble(), 'g', 15); }

QString employeeName(const QString& alias)
{
    return "TRIM(COALESCE(" + alias + ".LastName, '') || ', ' || COALESCE(" + alias + ".FirstName, ''))";
}

enum class Visits { InPatients, OutPatients, OutPatientsButER, ER };

// Patients with pending 'CS' requests, one row per patient and requesting station. Option 1
// keeps the one station's requests; order 1 lists the longest-waiting patient first, any
// other order by name. The last column is "CLOSED" for an admission that was discharged
// without late charges: its bill is closed.
Recordset pendingPatients(Connection& c, const QString& stationId, int option, int order, Visits visits)
{
    const bool inPatients = visits == Visits::InPatients;
    QString sql =
        "SELECT p.HospNum, p.IDNum, " SQL_PATIENT_NAME " AS PatientName, " +
        (inPatients ? QStringLiteral("COALESCE(p.RoomID, '')") : QStringLiteral("'OP'")) +
        " AS Room, COALESCE(s.Station, r.StationID) AS Station, r.StationID, " +
        (inPatients ? QStringLiteral("CASE WHEN p.DcrDate IS NOT NULL AND p.DcrDate <> '' AND COALESCE(p.LateCharges, 0) = 0 "
                                     "THEN 'CLOSED' ELSE '' END")
                    : QStringLiteral("''")) +
        " AS Bill, MIN(r.RequestDate) AS FirstRequest, MIN(r.RequestNum) AS FirstNumber "
        "FROM tbPharmaCommunication r JOIN " +
        (inPatients ? QStringLiteral("PATIENT_DATA.tbPatient") : QStringLiteral("PATIENT_DATA.tbOutPatient")) +
        " p ON p.IDNum = r.IDNum "
        "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
        "LEFT JOIN Build_File.tbCoStation s ON s.StationID = r.StationID "
        "WHERE r.RevenueID = ? AND " +
        kPending;
    QVariantList values{QStringLiteral("CS")};
    if (visits == Visits::ER)
        sql += " AND COALESCE(p.ERNum, 0) <> 0";
    if (visits == Visits::OutPatientsButER)
        sql += " AND COALESCE(p.ERNum, 0) = 0";
    if (option == 1) {
        sql += " AND r.StationID = ?";
        values << stationId.trimmed();
    }
    sql += " GROUP BY p.HospNum, p.IDNum, m.LastName, m.FirstName, m.MiddleName, " +
           (inPatients ? QStringLiteral("p.RoomID, p.DcrDate, p.LateCharges, ") : QString()) + "s.Station, r.StationID";
    sql += order == 1 ? " ORDER BY FirstRequest, FirstNumber" : " ORDER BY PatientName, p.IDNum, r.StationID";
    Recordset rs = c.query(sql, values);

    QVector<QVector<QVariant>> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.text("HospNum"), rs.text("IDNum"), rs.text("PatientName"), rs.text("Room"), rs.text("Station"),
                     rs.text("StationID"), rs.text("Bill")});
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

// Paid assessments, one row per official receipt: paid today or paid before. The first
// column is "*" once the receipt's items were issued. A search keeps the receipts whose
// buyer's name holds the text or whose OR or assessment number begins with it.
Recordset paidAssessments(Connection& c, bool current, const std::optional<QString>& search)
{
    QString sql =
        "SELECT k.RefNum, k.AssessNum, k.RecordStatus, k.TransDate AS PaidDate, a.Name, a.TransDate AS AssessDate, "
        "COALESCE(NULLIF(" + employeeName("pc") + ", ','), k.CashierID, '') AS Cashier, "
        "COALESCE(NULLIF(" + employeeName("pa") + ", ','), a.UserID, '') AS AssessedBy "
        "FROM BILLING.tbCashCommunication k "
        // Only the assessments of the receipts listed are grouped, not every assessment ever made.
        "JOIN (SELECT RefNum, MIN(Name) AS Name, MIN(UserID) AS UserID, MIN(TransDate) AS TransDate "
        "      FROM BILLING.tbCashAssessment WHERE RefNum IN (SELECT AssessNum FROM BILLING.tbCashCommunication "
        "      WHERE TransDate " + QString(current ? ">=" : "<") + " ?) GROUP BY RefNum) a ON a.RefNum = k.AssessNum "
        "LEFT JOIN PASSWORD.tbpasswordmain pc ON pc.EmployeeId = k.CashierID "
        "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = a.UserID "
        "WHERE k.TransDate " + QString(current ? ">=" : "<") + " ?";
    QVariantList values{startOfToday(), startOfToday()};
    if (search) {
        sql += " AND (UPPER(COALESCE(a.Name, '')) LIKE ? ESCAPE '\\' OR UPPER(k.RefNum) LIKE ? ESCAPE '\\' "
               "OR UPPER(k.AssessNum) LIKE ? ESCAPE '\\')";
        values << contains(*search) << beginsWith(*search) << beginsWith(*search);
    }
    Recordset rs = c.query(sql + " ORDER BY k.TransDate, k.RefNum", values);
    QVector<QVector<QVariant>> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.text("RecordStatus").trimmed().toUpper() == "Y" ? "*" : "", rs.text("RefNum"), rs.text("Name"),
                     rs.text("Cashier"), rs.text("AssessedBy"), shownDate(rs.value("PaidDate")),
                     shownDate(rs.value("AssessDate")), rs.text("AssessNum")});
    return Recordset({" ", "OR #", "Patient", "Cashier", "Assessed by", "Paid", "Assessed", "Assessment #"}, rows);
}

// Assessments not paid, one row per assessed item: type 1 unpaid and assessed today, 2 unpaid
// and assessed before, 3 revoked today, 4 revoked before. A search keeps the items whose
// buyer's name holds the text or whose assessment number begins with it.
Recordset assessmentItems(Connection& c, int type, const std::optional<QString>& search)
{
    const bool revoked = type == 3 || type == 4;
    const bool current = type == 1 || type == 3;
    const QString day = revoked ? QStringLiteral("COALESCE(a.DateRevoked, a.TransDate)") : QStringLiteral("a.TransDate");
    QString sql =
        "SELECT a.RefNum, a.Name, a.ItemID, TRIM(COALESCE(i.ItemName, '') || ' ' || COALESCE(i.ItemDesc, '')) AS Item, "
        "a.Quantity, a.Amount, a.TransDate, a.remarks, "
        "COALESCE(NULLIF(" + employeeName("pa") + ", ','), a.UserID, '') AS AssessedBy "
        "FROM BILLING.tbCashAssessment a "
        "LEFT JOIN tbInvMaster i ON i.ItemID = a.ItemID "
        "LEFT JOIN PASSWORD.tbpasswordmain pa ON pa.EmployeeId = a.UserID WHERE ";
    QVariantList values;
    if (revoked) {
        // Written out, not bound: the revoked lines' partial index is chosen by this very term.
        sql += "a.RecordStatus = 'R'";
    } else {
        sql += "(a.RecordStatus IS NULL OR a.RecordStatus = '') "
               "AND NOT EXISTS (SELECT 1 FROM BILLING.tbCashCommunication k WHERE k.AssessNum = a.RefNum)";
    }
    sql += " AND " + day + (current ? " >= ?" : " < ?");
    values << startOfToday();
    if (search) {
        sql += " AND (UPPER(COALESCE(a.Name, '')) LIKE ? ESCAPE '\\' OR UPPER(a.RefNum) LIKE ? ESCAPE '\\')";
        values << contains(*search) << beginsWith(*search);
    }
    Recordset rs = c.query(sql + " ORDER BY a.TransDate, a.RefNum, a.ItemID", values);
    QVector<QVector<QVariant>> rows;
    for (; !rs.eof(); rs.moveNext()) {
        const QString item = rs.text("Item").isEmpty() ? rs.text("ItemID") : rs.text("Item");
        rows.append({rs.text("RefNum"), rs.text("Name"), item, shownNumber(rs.value("Quantity")),
                     shownAmount(rs.value("Amount")), rs.text("AssessedBy"), shownDate(rs.value("TransDate")),
                     rs.text("remarks")});
    }
    return Recordset({"Assessment #", "Patient", "Item", "Quantity", "Amount", "Assessed by", "Assessed", "Remarks"}, rows);
}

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
              const bool inPatients = key == "_7.1.1";
              QString sql =
                  "SELECT r.HospNum, r.IDNum, r.CreditMemo, " SQL_PATIENT_NAME " AS PatientName, "
                  "COALESCE(s.Station, r.StationID) AS Station, r.StationID, MIN(r.RequestDate) AS Filed, "
                  "MIN(r.UserID) AS FiledBy, MIN(r.Remarks) AS Remarks "
                  "FROM tbPharmaCommunication r JOIN " +
                  (inPatients ? QStringLiteral("PATIENT_DATA.tbPatient") : QStringLiteral("PATIENT_DATA.tbOutPatient")) +
                  " p ON p.IDNum = r.IDNum "
                  "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = r.HospNum "
                  "LEFT JOIN Build_File.tbCoStation s ON s.StationID = r.StationID "
                  "WHERE r.RevenueID = ? AND COALESCE(r.isPosted, 0) = 0 AND " +
                  kPending +
                  " GROUP BY r.HospNum, r.IDNum, r.CreditMemo, m.LastName, m.FirstName, m.MiddleName, s.Station, r.StationID";
              QVariantList values{c.text("@RevenueID")};
              if (!inPatients) {
                  sql += key == "_7.2.1" ? " HAVING MIN(r.RequestDate) >= ?" : " HAVING MIN(r.RequestDate) < ?";
                  values << startOfToday();
              }
              sql += " ORDER BY Filed, r.CreditMemo";
              Recordset rs = c.conn.query(sql, values);
              QVector<QVector<QVariant>> rows;
              for (; !rs.eof(); rs.moveNext())
                  rows.append({rs.text("HospNum"), rs.text("IDNum"), rs.text("CreditMemo"), rs.text("PatientName"),
                               rs.text("Station"), shownDate(rs.value("Filed")), rs.text("StationID"), rs.text("FiledBy"),
                               rs.text("Remarks")});
              return Recordset(fields, rows);
          });
}

} // namespace db
