#include "db/PaidReceipts.h"
#include "db/Connection.h"
#include "db/DateText.h"
#include "db/Procedures.h"
#include <algorithm>
#include <cmath>
#include <vector>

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

// A line's net is what the total of its slip summed: its amount after the assessment's discount
// (a senior's line also without the VAT it is exempt from). A line kept before its net was kept
// counts its Amount, as its reprint does. The cashier's card discount comes off.
const QString kPaidLineNet = QStringLiteral("COALESCE(a.NetAmount, a.Amount, 0) - COALESCE(a.CardDiscount, 0)");

Recordset paidLinesAs(Connection& c, const QString& columns, int receiptColumn, const QString& receipts,
                      const QVariantList& values, const QString& paidField,
                      const std::function<void(QVector<QVariant>&)>& each)
{
    Recordset rs = c.query("SELECT " + columns + ", " + kPaidLineNet + " AS " + paidField + " "
                           "FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
                           "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID "
                           "WHERE COALESCE(a.RecordStatus, '') = '' AND " + receipts + " "
                           "ORDER BY k.TransDate, k.RefNum, a.ItemID, COALESCE(a.LineNum, 0)",
                           values);
    // The cashier collected the lines' sum to the centavo: each line is given its share of that
    // rounding, so that a receipt's lines add up to what was collected for it. One pass over the
    // rows as read, each changed in place.
    QVector<QVector<QVariant>> rows = rs.takeRows();
    const qsizetype paid = rs.fieldCount() - 1;
    const QVariant* receipt = nullptr;
    double running = 0;
    for (QVector<QVariant>& row : rows) {
        if (!receipt || row.at(receiptColumn) != *receipt)
            running = 0;
        receipt = &row.at(receiptColumn);
        const double before = toCentavo(running);
        running += std::max(0.0, row.at(paid).toDouble());
        row[paid] = toCentavo(toCentavo(running) - before);
        if (each)
            each(row);
    }
    return Recordset(rs.fields(), std::move(rows));
}

namespace {

// The paid lines of the receipts `receipts` selects, with the fields the header names.
Recordset paidLines(Connection& c, const QString& receipts, const QVariantList& values)
{
    return paidLinesAs(c,
                       "k.TransDate, k.RefNum, k.AssessNum, a.Name, a.Shift, a.ItemID, "
                       "TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS Description, a.Quantity, "
                       "COALESCE(a.LineNum, 0) AS LineNum, COALESCE(a.Amount, 0) AS Gross",
                       1, receipts, values);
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

std::pair<QString, QVariantList> receiptsPaidBetween(const QString& from, const QString& to, int shift)
{
    QString receipts = "k.TransDate BETWEEN ? AND ?";
    QVariantList values{rangeStart(from), rangeEnd(to)};
    if (shift > 0) {
        receipts += " AND a.Shift = ?";
        values << QString::number(shift);
    }
    return {receipts, values};
}

Recordset paidLinesBetween(Connection& c, const QString& from, const QString& to, int shift)
{
    const auto [receipts, values] = receiptsPaidBetween(from, to, shift);
    return paidLines(c, receipts, values);
}

Recordset paidAssessmentLines(Connection& c, const QString& assessment)
{
    return paidLines(c, "k.AssessNum = ?", {assessment.trimmed()});
}

Recordset paidLinesAssessedBetween(Connection& c, const QString& from, const QString& to)
{
    // Whole receipts, so that each line's share of the rounding is the one it has everywhere.
    // Only what showingWhatWasPaid reads.
    return paidLinesAs(c, "k.RefNum, k.AssessNum, a.ItemID, COALESCE(a.LineNum, 0) AS LineNum", 0,
                     "k.AssessNum IN (SELECT RefNum FROM BILLING.tbCashAssessment "
                     "WHERE (RecordStatus IS NULL OR RecordStatus = '') AND TransDate BETWEEN ? AND ?)",
                     {rangeStart(from), rangeEnd(to)});
}

namespace {
// A line as its assessment, item and place name it, compared as the server compares texts.
struct LineKey {
    QString assessment;
    QString item;
    qint64 place = 0;
    bool operator==(const LineKey& o) const = default;
};
size_t qHash(const LineKey& k, size_t seed = 0) { return qHashMulti(seed, k.assessment, k.item, k.place); }
LineKey lineKey(const QVariant& assessment, const QVariant& item, const QVariant& place)
{
    return {assessment.toString().trimmed().toUpper(), item.toString().trimmed().toUpper(), place.toLongLong()};
}
} // namespace

Recordset showingWhatWasPaid(Recordset lines, const QString& assessmentField, const Recordset& paid)
{
    // A line's figures, in the order its receipt lists them: lines of one item kept before their
    // place was kept all stand at place 0 and take them in turn (a chain through `next`).
    struct Figure {
        double paid;
        qsizetype next;
    };
    std::vector<Figure> figures;
    figures.reserve(size_t(paid.recordCount()));
    struct Chain {
        qsizetype first, last;
    };
    QHash<LineKey, Chain> chains;
    chains.reserve(paid.recordCount());
    const int paidAssessment = paid.fieldIndex(QStringLiteral("AssessNum")), paidItem = paid.fieldIndex(QStringLiteral("ItemID")),
              paidPlace = paid.fieldIndex(QStringLiteral("LineNum")), paidFigure = paid.fieldIndex(QStringLiteral("Paid"));
    for (const QVector<QVariant>& row : paid.rows()) {
        const qsizetype at = qsizetype(figures.size());
        figures.push_back({row.at(paidFigure).toDouble(), -1});
        auto chain = chains.find(lineKey(row.at(paidAssessment), row.at(paidItem), row.at(paidPlace)));
        if (chain == chains.end()) {
            chains.insert(lineKey(row.at(paidAssessment), row.at(paidItem), row.at(paidPlace)), {at, at});
        } else {
            figures[size_t(chain->last)].next = at;
            chain->last = at;
        }
    }
    const int amount = lines.fieldIndex(QStringLiteral("Amount"));
    const int assessmentAt = lines.fieldIndex(assessmentField), item = lines.fieldIndex(QStringLiteral("ItemID")),
              place = lines.fieldIndex(QStringLiteral("LineNum"));
    // A listing that holds the field already has it set in place: a row made longer is a row
    // copied.
    QStringList fields = lines.fields();
    int amountIs = lines.fieldIndex(QStringLiteral("AmountIs"));
    const bool appended = amountIs < 0;
    if (appended) {
        amountIs = int(fields.size());
        fields.append(QStringLiteral("AmountIs"));
    }
    QVector<QVector<QVariant>> rows = lines.takeRows();
    for (QVector<QVariant>& row : rows) {
        if (appended)
            row.append(QVariant());
        const QVariant& assessment = row.at(assessmentAt);
        auto chain = assessment.isNull() ? chains.end() : chains.find(lineKey(assessment, row.at(item), row.at(place)));
        if (chain == chains.end() || chain->first < 0) {
            row[amountIs] = QString();
        } else {
            const Figure& f = figures[size_t(chain->first)];
            row[amount] = f.paid;
            chain->first = f.next;
            row[amountIs] = QStringLiteral("Amount Paid");
        }
    }
    return Recordset(fields, std::move(rows));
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
