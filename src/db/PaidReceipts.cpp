#include "db/PaidReceipts.h"
#include "db/Connection.h"
#include "db/DateText.h"
#include "db/Procedures.h"
#include <algorithm>
#include <cmath>

namespace db {

double toCentavo(double value)
{
    // Taken to the millionth first, so that a binary 1.00499999... counts as the 1.005 it stands for.
    const double hundredths = std::round(value * 1e6) / 1e4;
    return std::round(hundredths) / 100;
}

double paidUnitPrice(double amount, double quantity)
{
    if (!(quantity > 0))
        return 0;
    const double hundredths = std::round(amount / quantity * 1e6) / 1e4;
    return std::floor(hundredths) / 100;
}

namespace {

// The paid lines of the receipts `receipts` selects (a condition on the receipt `k` and its
// lines `a`), receipt by receipt.
Recordset paidLines(Connection& c, const QString& receipts, const QVariantList& values)
{
    // A line's net is what the total of its slip summed: its amount after the assessment's
    // discount (a senior's line also without the VAT it is exempt from). A line kept before its
    // net was kept counts its Amount, as its reprint does. The cashier's card discount comes off.
    const Recordset rs = c.query(
        "SELECT k.TransDate, k.RefNum, k.AssessNum, a.Name, a.Shift, a.ItemID, "
        "TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS Description, a.Quantity, "
        "COALESCE(a.LineNum, 0) AS LineNum, COALESCE(a.Amount, 0) AS Gross, "
        "COALESCE(a.NetAmount, a.Amount, 0) - COALESCE(a.CardDiscount, 0) AS Net "
        "FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
        "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID "
        "WHERE COALESCE(a.RecordStatus, '') = '' AND " + receipts + " "
        "ORDER BY k.TransDate, k.RefNum, a.ItemID, COALESCE(a.LineNum, 0)",
        values);
    // The cashier collected the lines' sum to the centavo: each line is given its share of that
    // rounding, so that a receipt's lines add up to what was collected for it.
    QVector<QVector<QVariant>> rows;
    rows.reserve(rs.recordCount());
    QVariant receipt;
    double running = 0;
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (i == 0 || rs.at(i, "RefNum") != receipt) {
            receipt = rs.at(i, "RefNum");
            running = 0;
        }
        const double before = toCentavo(running);
        running += std::max(0.0, rs.at(i, "Net").toDouble());
        QVector<QVariant> row = rs.rows().at(i);
        row.last() = toCentavo(toCentavo(running) - before);
        rows.append(row);
    }
    QStringList fields = rs.fields();
    fields.last() = QStringLiteral("Paid");
    return Recordset(fields, rows);
}

} // namespace

Recordset paidReceiptLines(Connection& c, const QString& receipt, const QString& revenueId)
{
    return paidLines(c, "k.RefNum = ? AND a.RevenueID = ?", {receipt.trimmed(), revenueId});
}

Recordset paidReceiptLines(Connection& c, const QString& receipt)
{
    return paidLines(c, "k.RefNum = ?", {receipt.trimmed()});
}

Recordset paidLinesBetween(Connection& c, const QString& from, const QString& to, int shift)
{
    QString receipts = "k.TransDate BETWEEN ? AND ?";
    QVariantList values{rangeStart(from), rangeEnd(to)};
    if (shift > 0) {
        receipts += " AND a.Shift = ?";
        values << QString::number(shift);
    }
    return paidLines(c, receipts, values);
}

Recordset paidAssessmentLines(Connection& c, const QString& assessment)
{
    return paidLines(c, "k.AssessNum = ?", {assessment.trimmed()});
}

Recordset paidLinesAssessedBetween(Connection& c, const QString& from, const QString& to)
{
    // Whole receipts, so that each line's share of the rounding is the one it has everywhere.
    return paidLines(c,
                     "k.AssessNum IN (SELECT RefNum FROM BILLING.tbCashAssessment "
                     "WHERE (RecordStatus IS NULL OR RecordStatus = '') AND TransDate BETWEEN ? AND ?)",
                     {rangeStart(from), rangeEnd(to)});
}

Recordset showingWhatWasPaid(const Recordset& lines, const QString& assessmentField, const Recordset& paid)
{
    const auto key = [](const QVariant& assessment, const QVariant& item, const QVariant& place) {
        return assessment.toString().trimmed().toUpper() + '\n' + item.toString().trimmed().toUpper() + '\n' +
               QString::number(place.toLongLong());
    };
    // A line's figures, in the order its receipt lists them: lines of one item kept before their
    // place was kept all stand at place 0 and take them in turn.
    QHash<QString, QList<double>> figures;
    for (int i = 0; i < paid.recordCount(); ++i)
        figures[key(paid.at(i, "AssessNum"), paid.at(i, "ItemID"), paid.at(i, "LineNum"))].append(
            paid.at(i, "Paid").toDouble());
    const int amount = lines.fieldIndex(QStringLiteral("Amount"));
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.recordCount());
    for (int i = 0; i < lines.recordCount(); ++i) {
        QVector<QVariant> row = lines.rows().at(i);
        const QVariant assessment = lines.at(i, assessmentField);
        QList<double>* left =
            assessment.isNull() ? nullptr : &figures[key(assessment, lines.at(i, "ItemID"), lines.at(i, "LineNum"))];
        if (!left || left->isEmpty()) {
            row.append(QString());
        } else {
            row[amount] = left->takeFirst();
            row.append(QStringLiteral("Amount Paid"));
        }
        rows.append(row);
    }
    QStringList fields = lines.fields();
    fields.append(QStringLiteral("AmountIs"));
    return Recordset(fields, rows);
}

ItemReturned itemReturned(Connection& c, const QString& receipt, const QString& itemId)
{
    const QVariantList key{receipt.trimmed(), itemId.trimmed()};
    const Recordset advised = c.query("SELECT COALESCE(SUM(COALESCE(Quantity, 0)), 0) AS Quantity, "
                                      "COALESCE(SUM(COALESCE(Amount, 0)), 0) AS Amount "
                                      "FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ? AND ItemID = ?",
                                      key);
    const Recordset carded = c.query("SELECT COALESCE(SUM(COALESCE(Quantity, 0)), 0) AS Quantity, "
                                     "COALESCE(SUM(COALESCE(Amount, 0)), 0) AS Amount FROM tbInvStockCard "
                                     "WHERE RefNum = ? AND ItemID = ? AND IdNum = 'CASH' AND SummaryCode = 'CC' AND NOT " +
                                         adviseCardLine("tbInvStockCard"),
                                     key);
    return {advised.number("Quantity") + carded.number("Quantity"),
            toCentavo(advised.number("Amount") + carded.number("Amount"))};
}

} // namespace db
