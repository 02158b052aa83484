// Shift hours and the per-user charge-slip counter.
#include "db/Procedures.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace db {
namespace {

// The text as the server turns it into a whole number: blanks around it allowed, an empty
// text is 0, anything else that is not a whole number is refused.
qlonglong toWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qlonglong n = whole.match(t).hasMatch() ? t.toLongLong(&ok) : 0;
    if (!ok)
        throw platform::AppError(-2147217913L, "Microsoft OLE DB Provider for SQL Server",
                                 "Conversion failed when converting the varchar value '" + text + "' to data type int.");
    return n;
}

} // namespace

void registerProcs_ChargeSlips(ProcedureRegistry& r)
{
    // The start hours of the three shifts (first row of tbCSShift) with the server's clock;
    // no row when the shifts are not set up.
    r.add("Pharma_GetShift", {}, [](ProcCall& c) {
        return c.conn.query("SELECT CSFirstHr, CSSecondHr, CSThirdHr, GETDATE() AS ServerDate FROM tbCSShift LIMIT 1");
    });

    // Moves the user's counter on by one (a null counter counts as 1); a user without a row
    // gets one that already stands past the first number.
    r.add("UpdateChargeSlip_PerUser", {{"@UserID", QMetaType::QString, 10}}, [](ProcCall& c) {
        c.conn.execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 2) "
                       "ON CONFLICT (UserID) DO UPDATE SET ChargeSlip = COALESCE(tbChargeSlipTerminal.ChargeSlip, 1) + 1",
                       {c.text("@UserID")});
        return Recordset();
    });

    // Makes the given number the user's next one, creating the user's row when there is none.
    r.add("sp_SaveChargeSlipNumber", {{"@ChargeSlip", QMetaType::QString, 10}, {"@UserID", QMetaType::QString, 10}},
          [](ProcCall& c) {
              const qlonglong n = toWholeNumber(c.text("@ChargeSlip"));
              c.conn.execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, ?) "
                             "ON CONFLICT (UserID) DO UPDATE SET ChargeSlip = excluded.ChargeSlip",
                             {c.text("@UserID"), n});
              return Recordset();
          });

    // A row for every stock-card line posted under the slip number: any row means it is taken.
    r.add("sp_Pharma_Validate_Chargeslip", {{"@ChargeSlip", QMetaType::QString, 20}}, [](ProcCall& c) {
        return c.conn.query("SELECT RefNum, IDNum FROM tbInvStockCard WHERE RefNum = ?", {c.text("@ChargeSlip")});
    });
}

} // namespace db
