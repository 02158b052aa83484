#include "db/SlipCharges.h"
#include "db/Connection.h"
#include "db/PaidReceipts.h"
#include "db/SchemaSteps.h"
#include <algorithm>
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

namespace {
// Each line's charge, its amount less its share of `discount`, on the lines not yet given one.
int shareOver(Connection& c, const Recordset& lines, double discount)
{
    QList<double> amounts;
    for (int i = 0; i < lines.recordCount(); ++i)
        amounts << lines.at(i, "Amount").toDouble();
    const QList<double> shares = discountShares(amounts, discount);
    int given = 0;
    for (int i = 0; i < lines.recordCount(); ++i)
        given += c.execute("UPDATE tbInvStockCard SET ChargedAmount = ? WHERE StockCardID = ? AND ChargedAmount IS NULL",
                           {toCentavo(amounts[i] - shares[i]), lines.at(i, "StockCardID")});
    return given;
}

const QString kEmployeeLine = QStringLiteral("s.SummaryCode = 'CS' AND COALESCE(s.EmployeeAccount, '') <> ''");
} // namespace

void fixSlipCharges(Connection& c, const QString& idNum, const QString& refNum, double discount)
{
    shareOver(c,
              c.query("SELECT StockCardID, Amount FROM tbInvStockCard "
                      "WHERE IdNum = ? AND RefNum = ? AND SummaryCode = ? ORDER BY StockCardID",
                      {idNum, refNum, QStringLiteral("CS")}),
              discount);
}

int fillMissingCharges(Connection& c, const QString& where, const QVariantList& values)
{
    // Only reads while nothing lacks its charge: a report takes no write lock for it.
    const Recordset slips = c.query("SELECT DISTINCT s.IdNum, s.RefNum FROM tbInvStockCard s WHERE " + kEmployeeLine +
                                        " AND s.ChargedAmount IS NULL" + (where.isEmpty() ? QString() : " AND " + where),
                                    values);
    int given = 0;
    for (int k = 0; k < slips.recordCount(); ++k) {
        const QVariant idNum = slips.at(k, "IdNum");
        const QVariant refNum = slips.at(k, "RefNum");
        Transaction t(c, "charge of the lines of slip " + refNum.toString().trimmed());
        const Recordset lines = c.query("SELECT s.StockCardID, COALESCE(s.Amount, 0) AS Amount, s.ChargedAmount "
                                        "FROM tbInvStockCard s WHERE s.IdNum = ? AND s.RefNum = ? AND " + kEmployeeLine +
                                            " ORDER BY s.StockCardID",
                                        {idNum, refNum});
        // The slip's discount is its credit in billing; what lines already charged took of it is
        // not shared again.
        double discount = c.query("SELECT COALESCE(SUM(Amount), 0) AS Credit FROM BILLING.tbBillingLedger "
                                  "WHERE IDNum = ? AND RefNum = ? AND DrCr = 'C'",
                                  {idNum, refNum})
                              .number("Credit");
        Recordset missing(lines.fields());
        for (int i = 0; i < lines.recordCount(); ++i) {
            if (lines.at(i, "ChargedAmount").isNull())
                missing.addRow(lines.row(i));
            else
                discount -= lines.at(i, "Amount").toDouble() - lines.at(i, "ChargedAmount").toDouble();
        }
        given += shareOver(c, missing, std::max(0.0, toCentavo(discount)));
        t.commit();
    }
    return given;
}

int giveMissingCharges(Connection& c)
{
    const int given = fillMissingCharges(c);
    // The step that first kept the charge gave every employee line saved before it its charge.
    if (stepsApplied().contains(QStringLiteral("5700_charged_amount_filled.sql")))
        return c.query("SELECT COUNT(*) AS Lines FROM tbInvStockCard s WHERE " + kEmployeeLine +
                       " AND s.ChargedAmount IS NOT NULL")
            .at(0, "Lines")
            .toInt();
    return given;
}

} // namespace db
