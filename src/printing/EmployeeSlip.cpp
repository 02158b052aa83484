#include "printing/EmployeeSlip.h"
#include "db/Connection.h"
#include <QList>
#include <cmath>
#include <numeric>

namespace mdlMain {

void ShareSlipDiscount(db::Connection& c, const QString& userID, const QString& idNum, const QString& refNum,
                       double discount)
{
    const db::Recordset rows = c.query("SELECT PrintID, Amount FROM tbPharmaChargePrint "
                                       "WHERE UserID = ? AND IDNum = ? AND RefNum = ? ORDER BY PrintID",
                                       {userID, idNum, refNum});
    const int n = rows.recordCount();
    if (n == 0)
        return;
    QList<double> amounts;
    for (int i = 0; i < n; ++i)
        amounts << rows.at(i, "Amount").toDouble();
    const double gross = std::accumulate(amounts.begin(), amounts.end(), 0.0);
    // Each row takes its share rounded down; the centavos left go to the rows that lost most
    // to the rounding, so the rows add up to the credit to the centavo.
    const qint64 centavos = std::llround(discount * 100);
    QList<qint64> share(n, 0);
    QList<double> lost(n, 0);
    if (gross > 0) {
        for (int i = 0; i < n; ++i) {
            const double exact = double(centavos) * amounts[i] / gross;
            share[i] = qint64(std::floor(exact));
            lost[i] = exact - double(share[i]);
        }
    }
    qint64 left = centavos - std::accumulate(share.begin(), share.end(), qint64(0));
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&lost](int a, int b) { return lost[a] > lost[b]; });
    for (int k = 0; left > 0; k = (k + 1) % n, --left)
        ++share[order[k]];
    for (int i = 0; i < n; ++i) {
        const double d = double(share[i]) / 100;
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
    const db::Recordset card = c.query("SELECT EmployeeAccount FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ? "
                                       "AND EmployeeAccount <> ? ORDER BY StockCardID LIMIT 1",
                                       {idNum, refNum, QString("")});
    if (card.isEmpty())
        return std::nullopt;
    const QString code = card.text("EmployeeAccount").trimmed();
    const db::Recordset company = c.query("SELECT Company FROM Build_File.tbCoCompany WHERE AccountNum = ?", {code});
    const db::Recordset credit = c.query("SELECT SUM(Amount) AS Credit FROM BILLING.tbBillingLedger "
                                         "WHERE IDNum = ? AND RefNum = ? AND DrCr = ?",
                                         {idNum, refNum, QStringLiteral("C")});
    return EmployeeSlip{EmployeeSlipAccount(code, company.isEmpty() ? QString() : company.text("Company")),
                        credit.isEmpty() ? 0.0 : credit.at(0, "Credit").toDouble()};
}

} // namespace mdlMain
