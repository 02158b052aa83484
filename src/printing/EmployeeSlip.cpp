/*
 * Spreads a credit over the print rows of an employee's slip and finds the account name a reprint
 * has to show, working directly on the connection the caller passes in.
 */
#include "printing/EmployeeSlip.h"
#include "db/Connection.h"
#include "db/SlipCharges.h"
#include <QList>

namespace mdlMain {

void ShareSlipDiscount(db::Connection& c, const QString& userID, const QString& idNum, const QString& refNum,
                       double discount)
{
    // The fixed order matters: amounts, shares and PrintIDs are matched by position from here on.
    const db::Recordset rows = c.query("SELECT PrintID, Amount FROM tbPharmaChargePrint "
                                       "WHERE UserID = ? AND IDNum = ? AND RefNum = ? ORDER BY PrintID",
                                       {userID, idNum, refNum});
    const int n = rows.recordCount();
    if (n == 0)
        return;
    QList<double> amounts;
    for (int i = 0; i < n; ++i)
        amounts << rows.at(i, "Amount").toDouble();
    const QList<double> shares = db::discountShares(amounts, discount);
    for (int i = 0; i < n; ++i) {
        const double d = shares[i];
        // Net is derived from the same share that is stored, so the two always add up to the
        // amount. Amounts 300 and 100 with a credit of 40 give discounts 30 and 10, nets 270 and
        // 90.
        c.execute("UPDATE tbPharmaChargePrint SET Discount = ?, NetAmount = ? WHERE PrintID = ?",
                  {d, amounts[i] - d, rows.at(i, "PrintID")});
    }
}

QString EmployeeSlipAccount(const QString& code, const QString& name)
{
    return "(" + code.trimmed() + ")" + name.trimmed();
}

std::optional<EmployeeSlip> EmployeeSlipOf(db::Connection& c, const QString& idNum, const QString& refNum)
{
    // The matching stock card with the lowest StockCardID decides the account for the whole slip.
    const db::Recordset card = c.query("SELECT EmployeeAccount FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ? "
                                       "AND EmployeeAccount <> ? ORDER BY StockCardID LIMIT 1",
                                       {idNum, refNum, QString("")});
    if (card.isEmpty())
        return std::nullopt;
    const QString code = card.text("EmployeeAccount").trimmed();
    const db::Recordset company = c.query("SELECT Company FROM Build_File.tbCoCompany WHERE AccountNum = ?", {code});
    // An account with no company row still gives a slip; its name is then just the code in
    // brackets.
    return EmployeeSlip{EmployeeSlipAccount(code, company.isEmpty() ? QString() : company.text("Company"))};
}

} // namespace mdlMain
