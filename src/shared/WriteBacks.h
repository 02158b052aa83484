#pragma once
// What the desk writes into data other hospital modules own (the billing ledger, the
// nursing stations' requests, the user-activity log), and two look-ups that go with them.
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace mdlMain {

// Posts one charge or discount into the billing ledger on the caller's connection (BILLING is
// attached there), so it joins the transaction of the save that calls it. A patient id
// "NEWOPD" is replaced, also in the caller's variable, by the patient id on the slip's
// stock-card rows. Refuses (throws, nothing posted) a "NEWOPD" slip without stock-card rows
// and a text longer than the ledger takes.
void SaveLateChargeToBilling(db::Connection& connection, QString& patientId, const QString& hospitalNumber,
                             const QString& slipNumber, const QString& revenueId, double amount, const QString& userId,
                             const QString& roomId);
// Cancels a pending request line of a nursing station; client "QO" also sends the number.
void CancelNursingRequest(const QString& admission, const QString& department, const QString& itemId,
                          const QString& employee, short number);
// A request number as the request table keeps it: digits, blanks around them allowed. Anything
// else gives nothing, never 0.
std::optional<qlonglong> requestNumberValue(const QString& text);
// Cancels the patient's pending request line with that number, whatever item the line shows
// now, on the save's connection; false when no pending line was changed.
bool CancelNursingRequestLine(db::Connection& connection, const QString& patientId, const QString& itemId,
                              const QString& employee, qlonglong requestNumber);
// Marks a pending request line served under the slip its issue was posted on; false when no
// pending line was changed (a request is processed once).
bool ServeNursingRequest(db::Connection& connection, qlonglong requestNumber, const QString& slipNumber,
                         const QString& employee);
// One line of the user-activity log under the signed-in user.
void Save_UserLog(const QString& text);
// The nursing stations may not return supplies directly; False also when the setting
// cannot be read.
bool IsNoDirectReturnSupplies();
// The unit amount of an item on a charge slip as text; "0" when the slip does not hold it.
QString GetActualAmount(const QString& slipNumber, const QString& itemId);

} // namespace mdlMain
