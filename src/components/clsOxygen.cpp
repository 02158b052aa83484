/*
 * Keeps the oxygen charges of patients in tbDalvoOxygen and looks up the oxygen items they refer
 * to. Charging and cancelling share one insert routine and differ in the status they pass it. A
 * cancelled charge stays in the table beside its reversing record, so ListPosted shows both.
 */
#include "components/clsOxygen.h"
#include "db/Connection.h"
#include "db/DateText.h"
#include "db/ServerFunctions.h"
#include <QLocale>

namespace Haskerel {
namespace {
// The C locale leaves out thousands separators unless its number options are reset: 1234.5 comes
// out as "1,234.50".
QString grouped(double value)
{
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', 2);
}

// Takes the connection from the caller so that a cancel's insert joins its open transaction. The
// quantity is not checked here, because a reversing record carries a negative one.
void writeRecord(db::Connection& c, const OxygenRecord& r, const QString& status)
{
    c.execute("INSERT INTO tbDalvoOxygen (IdNum, RefNum, ItemID, InitialReading, LastReading, Consumed, Quantity, Amount, "
              "TankNum, Spare, UserID, Shift, Room, ChargeCode, TransDate, Status) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {r.IdNum, r.RefNum, r.ItemID, r.InitialReading, r.LastReading, r.Consumed, r.Quantity, r.Amount, r.TankNum,
               r.Spare, r.UserID.toString(), int(r.Shift), r.Room, r.ChargeCode, db::toDbDateTime(c.serverNow()), status});
}
} // namespace

bool clsOxygen::Search(const QString& code)
{
    const db::Recordset rs =
        connection().query("SELECT Code, Description, RateA FROM tbDalvoOxygenItem WHERE Code = ?", {code.trimmed()});
    // A miss returns before the fields are touched, so the item found earlier stays the current
    // one.
    if (rs.isEmpty())
        return false;
    Code = rs.text("Code");
    Description = rs.text("Description");
    RateA = rs.number("RateA");
    return true;
}

bool clsOxygen::AddOxygenRecord(const OxygenRecord& r)
{
    if (r.Quantity < 0)
        return false;
    writeRecord(connection(), r, QStringLiteral("Posted"));
    return true;
}

bool clsOxygen::CancelOxygenRecord(const OxygenRecord& reversal)
{
    auto& c = connection();
    db::Transaction t(c, "cancellation of oxygen charge " + reversal.RefNum.trimmed());
    // The UPDATE both checks and claims the charge: a second desk cancelling the same charge
    // waits here and then finds it no longer "Posted".
    const int claimed =
        c.execute("UPDATE tbDalvoOxygen SET Status = 'Cancelled' WHERE IdNum = ? AND RefNum = ? AND Status = 'Posted'",
                  {reversal.IdNum, reversal.RefNum});
    // Leaving without a commit ends the transaction with nothing claimed and no reversing record
    // written.
    if (claimed == 0)
        return false;
    writeRecord(c, reversal, QStringLiteral("Adjusted"));
    t.commit();
    return true;
}

db::Recordset clsOxygen::ListPosted(const QString& idNum)
{
    // Names fall back to the stored codes when a join finds nothing, so no record drops out of the
    // list. Quantity descending puts a charge before its negative reversal when time and slip are
    // equal.
    db::Recordset rs = connection().query(
        "SELECT X.TransDate AS \"Trans. Date\", X.RefNum AS \"Ref. #\", "
        "COALESCE(P.LastName || ', ' || P.FirstName, X.UserID) AS \"Posted by\", "
        "COALESCE(I.Description, X.ItemID) AS \"Description\", X.ItemID AS \"Code\", X.Status AS \"Status\", "
        "X.Quantity AS \"Quantity\", X.Amount AS \"Amount\", X.Room AS \"Room\", X.InitialReading AS \"Initial\", "
        "X.LastReading AS \"Last\", X.Consumed AS \"Consumed\", X.TankNum AS \"Tank #\" "
        "FROM tbDalvoOxygen X "
        "LEFT JOIN tbDalvoOxygenItem I ON I.Code = X.ItemID "
        "LEFT JOIN PASSWORD.tbpasswordmain P ON P.EmployeeId = X.UserID "
        "WHERE X.IdNum = ? ORDER BY X.TransDate, X.RefNum, X.Quantity DESC",
        {idNum.trimmed()});
    // Formatting comes after the query, so the sorting above works on the stored values; from here
    // on both figures are display text.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        rs.setValue("Trans. Date", db::shownDateTime(rs.value("Trans. Date")));
        rs.setValue("Quantity", grouped(rs.number("Quantity")));
        rs.setValue("Amount", grouped(rs.number("Amount")));
    }
    // The loop ends past the last row, so the caller gets the set rewound to its first.
    rs.moveFirst();
    return rs;
}

} // namespace Haskerel
