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

namespace {

// The statement of the paid lines of the receipts `receipts` selects, the columns then the
// line's net named `paidField`, receipt by receipt.
QString paidLinesStatement(const QString& columns, const QString& receipts, const QString& paidField)
{
    return "SELECT " + columns + ", " + kPaidLineNet + " AS " + paidField + " "
           "FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
           "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID "
           "WHERE COALESCE(a.RecordStatus, '') = '' AND " + receipts + " "
           "ORDER BY k.TransDate, k.RefNum, a.ItemID, COALESCE(a.LineNum, 0)";
}

// The cashier collected the lines' sum to the centavo: each line is given its share of that
// rounding, so that a receipt's lines add up to what was collected for it. The lines come
// receipt by receipt.
class PaidShares {
public:
    double of(const QVariant& receipt, double net)
    {
        if (!m_started || receipt != m_receipt) {
            m_running = 0;
            m_receipt = receipt;
            m_started = true;
        }
        const double before = toCentavo(m_running);
        m_running += std::max(0.0, net);
        return toCentavo(toCentavo(m_running) - before);
    }

private:
    QVariant m_receipt;
    double m_running = 0;
    bool m_started = false;
};

} // namespace

Recordset paidLinesAs(Connection& c, const QString& columns, int receiptColumn, const QString& receipts,
                      const QVariantList& values, const QString& paidField,
                      const std::function<void(QVector<QVariant>&)>& each)
{
    Recordset rs = c.query(paidLinesStatement(columns, receipts, paidField), values);
    // One pass over the rows as read, each changed in place.
    QVector<QVector<QVariant>> rows = rs.takeRows();
    const qsizetype paid = rs.fieldCount() - 1;
    PaidShares shares;
    for (QVector<QVariant>& row : rows) {
        row[paid] = shares.of(row.at(receiptColumn), row.at(paid).toDouble());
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

namespace {

// Each paid line's figure, found by its line: lines of one item kept before their place was
// kept all stand at place 0 and take them in turn (a chain through `next`), in the order their
// receipt lists them.
class PaidFigures {
public:
    void reserve(qsizetype n)
    {
        m_figures.reserve(size_t(n));
        m_chains.reserve(n);
    }
    void add(const QVariant& assessment, const QVariant& item, const QVariant& place, double paid)
    {
        const qsizetype at = qsizetype(m_figures.size());
        m_figures.push_back({paid, -1});
        LineKey key = lineKey(assessment, item, place);
        auto chain = m_chains.find(key);
        if (chain == m_chains.end()) {
            m_chains.insert(std::move(key), {at, at});
        } else {
            m_figures[size_t(chain->last)].next = at;
            chain->last = at;
        }
    }
    // The listing with its paid lines' figures set.
    Recordset shownIn(Recordset lines, const QString& assessmentField);

private:
    struct Figure {
        double paid;
        qsizetype next;
    };
    struct Chain {
        qsizetype first, last;
    };
    std::vector<Figure> m_figures;
    QHash<LineKey, Chain> m_chains;
};

Recordset PaidFigures::shownIn(Recordset lines, const QString& assessmentField)
{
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
        auto chain = assessment.isNull() ? m_chains.end() : m_chains.find(lineKey(assessment, row.at(item), row.at(place)));
        if (chain == m_chains.end() || chain->first < 0) {
            row[amountIs] = QString();
        } else {
            const Figure& f = m_figures[size_t(chain->first)];
            row[amount] = f.paid;
            chain->first = f.next;
            row[amountIs] = QStringLiteral("Amount Paid");
        }
    }
    return Recordset(fields, std::move(rows));
}

} // namespace

Recordset showingWhatWasPaid(Recordset lines, const QString& assessmentField, const Recordset& paid)
{
    PaidFigures figures;
    figures.reserve(paid.recordCount());
    const int paidAssessment = paid.fieldIndex(QStringLiteral("AssessNum")), paidItem = paid.fieldIndex(QStringLiteral("ItemID")),
              paidPlace = paid.fieldIndex(QStringLiteral("LineNum")), paidFigure = paid.fieldIndex(QStringLiteral("Paid"));
    for (const QVector<QVariant>& row : paid.rows())
        figures.add(row.at(paidAssessment), row.at(paidItem), row.at(paidPlace), row.at(paidFigure).toDouble());
    return figures.shownIn(std::move(lines), assessmentField);
}

Recordset showingWhatWasPaidBetween(Connection& c, Recordset lines, const QString& assessmentField, const QString& from,
                                    const QString& to)
{
    // Whole receipts, so that each line's share of the rounding is the one it has everywhere;
    // read as they come, none kept but its figure.
    PaidFigures figures;
    figures.reserve(lines.recordCount());
    PaidShares shares;
    c.forEachRow(paidLinesStatement("k.RefNum, k.AssessNum, a.ItemID, COALESCE(a.LineNum, 0) AS LineNum",
                                    "k.AssessNum IN (SELECT RefNum FROM BILLING.tbCashAssessment "
                                    "WHERE (RecordStatus IS NULL OR RecordStatus = '') AND TransDate BETWEEN ? AND ?)",
                                    QStringLiteral("Paid")),
                 {rangeStart(from), rangeEnd(to)}, [&](const QVector<QVariant>& row) {
                     figures.add(row.at(1), row.at(2), row.at(3), shares.of(row.at(0), row.at(4).toDouble()));
                 });
    return figures.shownIn(std::move(lines), assessmentField);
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
