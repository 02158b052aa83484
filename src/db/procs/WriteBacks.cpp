// What the desk writes into data other hospital modules own: the billing ledger, the
// nursing stations' requests and the user-activity log; and the unit amount of a slip line.
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace db {

void registerProcs_WriteBacks(ProcedureRegistry& r)
{
    // Posts one charge or discount line into the billing ledger, dated now.
    r.add("sp_Vesk_SaveCharges_Discount",
          {{"@PatientType", QMetaType::QString, 1},
           {"@IDNum", QMetaType::QString, 15},
           {"@HospNum", QMetaType::QString, 10},
           {"@RefNum", QMetaType::QString, 15},
           {"@RevenueID", QMetaType::QString, 5},
           {"@ItemID", QMetaType::QString, 20},
           {"@Quantity", QMetaType::Short, 0},
           {"@Amount", QMetaType::Double, 0},
           {"@UserID", QMetaType::QString, 10},
           {"@RoomID", QMetaType::QString, 10},
           {"@DrCr", QMetaType::QString, 1},
           {"@ARCode", QMetaType::QString, 10},
           {"@RequestDocID", QMetaType::QString, 15}},
          [](ProcCall& c) {
              c.conn.execute("INSERT INTO BILLING.tbBillingLedger (PatientType, IDNum, HospNum, RefNum, RevenueID, ItemID, "
                             "Quantity, Amount, UserID, RoomID, DrCr, ARCode, RequestDocID, TransDate) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {c.arg("@PatientType"), c.arg("@IDNum"), c.arg("@HospNum"), c.arg("@RefNum"),
                              c.arg("@RevenueID"), c.arg("@ItemID"), c.arg("@Quantity"), c.arg("@Amount"),
                              c.arg("@UserID"), c.arg("@RoomID"), c.arg("@DrCr"), c.arg("@ARCode"),
                              c.arg("@RequestDocID"), toDbDateTime(c.conn.serverNow())});
              return Recordset();
          });

    // Cancels the patient's pending request lines of the item for the department, stamping
    // who cancelled them and when. A request number other than 0 cancels that line alone,
    // whatever its item; a number that is not one is refused. Returns the lines cancelled.
    r.add("Pharma_CancelNursingRequest",
          {{"@IDNum", QMetaType::QString, 15},
           {"@RevenueID", QMetaType::QString, 5},
           {"@ItemID", QMetaType::QString, 20},
           {"@EmployeeID", QMetaType::QString, 10},
           {"@RequestNum", QMetaType::QString, 10}},
          [](ProcCall& c) {
              QString sql = "UPDATE tbPharmaCommunication SET RecordStatus = ?, ProcessBy = ?, ProcessDate = ? "
                            "WHERE IDNum = ? AND RevenueID = ? AND (RecordStatus IS NULL OR RecordStatus = ?)";
              QVariantList values{QStringLiteral("X"), c.text("@EmployeeID"), toDbDateTime(c.conn.serverNow()),
                                  c.text("@IDNum"), c.text("@RevenueID"), QStringLiteral("")};
              const QString number = c.text("@RequestNum").trimmed();
              static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
              bool whole = number.isEmpty();
              const qlonglong n = !whole && digits.match(number).hasMatch() ? number.toLongLong(&whole) : 0;
              if (!whole)
                  throw platform::AppError(50000, "Pharma_CancelNursingRequest",
                                           "The request number \"" + number + "\" is not a number.");
              if (n != 0) {
                  sql += " AND RequestNum = ?";
                  values << n;
              } else {
                  sql += " AND ItemID = ?";
                  values << c.text("@ItemID");
              }
              c.returnValue = c.conn.execute(sql, values);
              return Recordset();
          });

    // Stores one line of the user-activity log with the workstation and the time.
    r.add("sp_Inv_SaveUserLog",
          {{"@UserID", QMetaType::QString, 10}, {"@Module", QMetaType::QString, 50}, {"@Activity", QMetaType::QString, 500}},
          [](ProcCall& c) {
              c.conn.execute("INSERT INTO tbInvUserLog (UserID, Module, Activity, HostID, LogDate) VALUES (?, ?, ?, ?, ?)",
                             {c.arg("@UserID"), c.arg("@Module"), c.arg("@Activity"), hostId(), toDbDateTime(c.conn.serverNow())});
              return Recordset();
          });

    // The unit amount at which the item was issued on the slip: the issued amount over the
    // issued quantity (null when the quantity is 0); no row when the slip holds no issue of it.
    r.add("Pharma_GetActualAmount", {{"@RefNum", QMetaType::QString, 15}, {"@ItemID", QMetaType::QString, 20}},
          [](ProcCall& c) {
              return c.conn.query("SELECT SUM(Amount) * 1.0 / NULLIF(SUM(Quantity), 0) AS Amount FROM tbInvStockCard "
                                  "WHERE RefNum = ? AND ItemID = ? AND SummaryCode = ? HAVING COUNT(*) > 0",
                                  {c.text("@RefNum"), c.text("@ItemID"), QStringLiteral("CS")});
          });
}

} // namespace db
