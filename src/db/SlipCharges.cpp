#include "db/SlipCharges.h"
#include "db/Connection.h"
#include "db/PaidReceipts.h"
#include <cmath>
#include <numeric>

namespace db {

QString chargedAmount() { return QStringLiteral("COALESCE(s.ChargedAmount, s.Amount, 0)"); }

QList<double> discountShares(const QList<double>& amounts, double discount)
{
    const int n = int(amounts.size());
    const double gross = std::accumulate(amounts.begin(), amounts.end(), 0.0);
    // Each line takes its share rounded down; the centavos left go to the lines that lost most
    // to the rounding, so the shares add up to the discount to the centavo.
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
    for (int k = 0; n > 0 && left > 0; k = (k + 1) % n, --left)
        ++share[order[k]];
    QList<double> shares;
    for (qint64 s : share)
        shares << double(s) / 100;
    return shares;
}

void fixSlipCharges(Connection& c, const QString& idNum, const QString& refNum, double discount)
{
    const Recordset lines = c.query("SELECT StockCardID, Amount FROM tbInvStockCard "
                                    "WHERE IdNum = ? AND RefNum = ? AND SummaryCode = ? ORDER BY StockCardID",
                                    {idNum, refNum, QStringLiteral("CS")});
    QList<double> amounts;
    for (int i = 0; i < lines.recordCount(); ++i)
        amounts << lines.at(i, "Amount").toDouble();
    const QList<double> shares = discountShares(amounts, discount);
    for (int i = 0; i < lines.recordCount(); ++i)
        c.execute("UPDATE tbInvStockCard SET ChargedAmount = ? WHERE StockCardID = ?",
                  {toCentavo(amounts[i] - shares[i]), lines.at(i, "StockCardID")});
}

} // namespace db
