#include "db/PaidReceipts.h"
#include "db/Connection.h"
#include "db/DateText.h"
#include "db/Procedures.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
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
QString cashLineItem()
{
    return QStringLiteral("CASE WHEN m.ItemID IS NOT NULL THEN TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) "
                          "ELSE COALESCE(ox.Description, a.ItemID) END");
}

const QString kPaidLineNet = QStringLiteral("COALESCE(a.NetAmount, a.Amount, 0) - COALESCE(a.CardDiscount, 0)");

namespace {

// The statement of the paid lines of the receipts `receipts` selects, the columns then the
// line's net named `paidField`, receipt by receipt.
QString paidLinesStatement(const QString& columns, const QString& receipts, const QString& paidField)
{
    return "SELECT " + columns + ", " + kPaidLineNet + " AS " + paidField + " "
           "FROM BILLING.tbCashCommunication k JOIN BILLING.tbCashAssessment a ON a.RefNum = k.AssessNum "
           "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID LEFT JOIN tbDalvoOxygenItem ox ON ox.Code = a.ItemID "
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
                      const std::function<void(Recordset&, int)>& each)
{
    Recordset rs = c.query(paidLinesStatement(columns, receipts, paidField), values);
    // One pass over the rows as read, each changed in place.
    const int paid = rs.fieldCount() - 1;
    PaidShares shares;
    for (int row = 0; row < rs.recordCount(); ++row) {
        rs.set(row, paid, shares.of(rs.at(row, receiptColumn), rs.at(row, paid).toDouble()));
        if (each)
            each(rs, row);
    }
    return rs;
}

namespace {

// The paid lines of the receipts `receipts` selects, with the fields the header names.
Recordset paidLines(Connection& c, const QString& receipts, const QVariantList& values)
{
    return paidLinesAs(c,
                       "k.TransDate, k.RefNum, k.AssessNum, a.Name, a.Shift, a.ItemID, a.RevenueID, " + cashLineItem() +
                           " AS Description, a.Quantity, "
                       "COALESCE(a.LineNum, 0) AS LineNum, COALESCE(a.Amount, 0) AS Gross",
                       1, receipts, values);
}

} // namespace

namespace {

// A receipt's lines, `more` narrowing them: its assessments' numbers are found first and named
// to the statement too. Given the receipt's number alone, a server without statistics (right
// after a restore) guesses that few assessments pass the lines' own tests and reads every one
// ever made; given the assessments' numbers, it reads them through their index.
Recordset receiptLines(Connection& c, const QString& receipt, const QString& more, const QVariantList& moreValues)
{
    const Recordset own = c.query("SELECT DISTINCT AssessNum FROM BILLING.tbCashCommunication WHERE RefNum = ? "
                                  "AND AssessNum IS NOT NULL",
                                  {receipt.trimmed()});
    QVariantList values = QVariantList{receipt.trimmed()} + moreValues;
    QStringList assessments;
    for (int i = 0; i < own.recordCount(); ++i) {
        assessments << "a.RefNum = ?";
        values << own.at(i, 0);
    }
    // No receipt of that number: no line.
    const QString theirs = assessments.isEmpty() ? QStringLiteral("0 = 1") : "(" + assessments.join(" OR ") + ")";
    return paidLines(c, "k.RefNum = ?" + more + " AND " + theirs, values);
}

} // namespace

Recordset paidReceiptLines(Connection& c, const QString& receipt, const QString& revenueId)
{
    return receiptLines(c, receipt, " AND a.RevenueID = ?", {revenueId});
}

Recordset paidReceiptLines(Connection& c, const QString& receipt) { return receiptLines(c, receipt, {}, {}); }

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

// Each paid line's figure, found by its line: its assessment, item and place, the texts compared
// as the server compares them. Lines of one item kept before their place was kept all stand at
// place 0 and take them in turn (a chain through `next`), in the order their receipt lists them.
// A month's lines are held in a few dozen bytes each: the keys' texts one after another, and a
// table of chains found by their hash.
class PaidFigures {
public:
    void reserve(qsizetype n)
    {
        m_figures.reserve(size_t(n));
        m_chains.reserve(size_t(n));
        rehash(size_t(n));
    }
    void add(const QVariant& assessment, const QVariant& item, const QVariant& place, double paid)
    {
        const qint32 at = qint32(m_figures.size());
        m_figures.push_back({paid, -1});
        const qint64 where = place.toLongLong();
        size_t slot = 0;
        if (Chain* chain = find(assessment, item, where, &slot)) {
            m_figures[size_t(chain->last)].next = at;
            chain->last = at;
            return;
        }
        const size_t text = m_texts.size();
        if (text > std::numeric_limits<quint32>::max() - size_t(m_key.size()))
            throw std::length_error("too many paid lines");
        m_texts.insert(m_texts.end(), m_key.constBegin(), m_key.constEnd());
        m_chains.push_back({quint32(text), quint32(m_key.size()), where, at, at});
        m_slots[slot] = quint32(m_chains.size());
        if (m_chains.size() * 2 > m_slots.size())
            rehash(m_chains.size() * 2);
    }
    // The listing with its paid lines' figures set.
    Recordset shownIn(Recordset lines, const QString& assessmentField);

private:
    struct Figure {
        double paid;
        qint32 next;
    };
    struct Chain {
        quint32 text, size; // the key's texts in m_texts
        qint64 place;
        qint32 first, last;
    };

    // The chain of a line, or none with `slot` where it would go; the line's texts are left in m_key.
    Chain* find(const QVariant& assessment, const QVariant& item, qint64 place, size_t* slot)
    {
        m_key = (assessment.toString().trimmed().toUpper() + QChar(0x1f) + item.toString().trimmed().toUpper()).toUtf8();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hashOf(m_key.constData(), size_t(m_key.size()), place) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == 0) {
                *slot = i;
                return nullptr;
            }
            Chain& c = m_chains[m_slots[i] - 1];
            if (c.place == place && c.size == quint32(m_key.size())
                && std::memcmp(m_texts.data() + c.text, m_key.constData(), size_t(m_key.size())) == 0)
                return &c;
        }
    }
    static size_t hashOf(const char* key, size_t size, qint64 place) { return qHashBits(key, size, size_t(place)); }
    void rehash(size_t want)
    {
        size_t n = 16;
        while (n < want * 2)
            n *= 2;
        if (n <= m_slots.size())
            return;
        m_slots.assign(n, 0);
        for (size_t c = 0; c < m_chains.size(); ++c) {
            size_t i = hashOf(m_texts.data() + m_chains[c].text, m_chains[c].size, m_chains[c].place) & (n - 1);
            while (m_slots[i] != 0)
                i = (i + 1) & (n - 1);
            m_slots[i] = quint32(c + 1);
        }
    }

    std::vector<Figure> m_figures;
    std::vector<Chain> m_chains;
    std::vector<char> m_texts;
    std::vector<quint32> m_slots = std::vector<quint32>(16, 0); // a chain's place in m_chains + 1; 0 free
    QByteArray m_key;
};

Recordset PaidFigures::shownIn(Recordset lines, const QString& assessmentField)
{
    const int amount = lines.fieldIndex(QStringLiteral("Amount"));
    const int assessmentAt = lines.fieldIndex(assessmentField), item = lines.fieldIndex(QStringLiteral("ItemID")),
              place = lines.fieldIndex(QStringLiteral("LineNum"));
    // A listing that holds the field already has it set in place.
    if (!lines.hasField(QStringLiteral("AmountIs")))
        lines.addField(QStringLiteral("AmountIs"));
    const int amountIs = lines.fieldIndex(QStringLiteral("AmountIs"));
    for (int row = 0; row < lines.recordCount(); ++row) {
        const QVariant assessment = lines.at(row, assessmentAt);
        size_t slot = 0;
        Chain* chain = assessment.isNull() ? nullptr
                                           : find(assessment, lines.at(row, item), lines.at(row, place).toLongLong(), &slot);
        if (!chain || chain->first < 0) {
            lines.set(row, amountIs, QString());
        } else {
            const Figure& f = m_figures[size_t(chain->first)];
            lines.set(row, amount, f.paid);
            chain->first = f.next;
            lines.set(row, amountIs, QStringLiteral("Amount Paid"));
        }
    }
    return lines;
}

} // namespace

Recordset showingWhatWasPaid(Recordset lines, const QString& assessmentField, const Recordset& paid)
{
    PaidFigures figures;
    figures.reserve(paid.recordCount());
    const int paidAssessment = paid.fieldIndex(QStringLiteral("AssessNum")), paidItem = paid.fieldIndex(QStringLiteral("ItemID")),
              paidPlace = paid.fieldIndex(QStringLiteral("LineNum")), paidFigure = paid.fieldIndex(QStringLiteral("Paid"));
    for (int row = 0; row < paid.recordCount(); ++row)
        figures.add(paid.at(row, paidAssessment), paid.at(row, paidItem), paid.at(row, paidPlace), paid.at(row, paidFigure).toDouble());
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
