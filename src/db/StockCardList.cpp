/*
 * Lists one item's movements at one location over a period, each with the stock balance after it.
 * The first page works out a starting balance from the stock on hand, and each later page carries
 * that balance on from where the last one stopped. Pages follow one another by the date and id of
 * the last row read, so one pager reads in one direction, from start to end. The full list is the
 * same pager run until it reports its end.
 */
#include "db/StockCardList.h"
#include "db/DateText.h"
#include "db/ServerFunctions.h"

namespace db {
namespace {
// What a movement does to the stock: an issue takes its quantity out, a return brings it back
// (an adjustment is an issue of a negative quantity).
const QString kEffect = "(CASE WHEN COALESCE(S.SummaryCode, '') = 'CC' THEN COALESCE(S.Quantity, 0) "
                        "ELSE -COALESCE(S.Quantity, 0) END)";
// Both statements that use this bind the item first and the location second, ahead of their dates.
const QString kItemAt = "S.ItemID = ? AND S.LocationID = ? ";

const QString kRows =
    "SELECT S.StockCardID, S.TransDate, COALESCE(S.SummaryCode, '') AS SummaryCode, S.UserID, S.IdNum, "
    "CASE WHEN S.IdNum = 'CASH' THEN COALESCE(S.CashName, 'CASH') "
    "     ELSE COALESCE(M.LastName || ', ' || M.FirstName, '') END AS PatientName, "
    "COALESCE(S.CreditMemoNum, S.RefNum) AS RefNum, "
    "CASE WHEN COALESCE(S.EntryType, 0) = 3 THEN 'ADJUSTMENT' WHEN S.SummaryCode = 'CC' THEN 'RETURN' "
    "     WHEN S.IdNum = 'CASH' THEN 'CASH SALE' ELSE 'CHARGE' END AS Description, "
    "S.Quantity, COALESCE(S.VerifyID, '') AS Clerk, S.Amount, "
    "COALESCE(P.LastName || ', ' || P.FirstName, S.UserID) AS UserName, S.EntryDate, " + kEffect + " AS Effect "
    "FROM tbInvStockCard S "
    "LEFT JOIN PATIENT_DATA.tbPatient A ON A.IDNum = S.IdNum "
    "LEFT JOIN PATIENT_DATA.tbOutPatient O ON O.IDNum = S.IdNum "
    "LEFT JOIN PATIENT_DATA.tbMaster M ON M.HospNum = COALESCE(A.HospNum, O.HospNum) "
    "LEFT JOIN PASSWORD.tbpasswordmain P ON P.EmployeeId = S.UserID "
    "WHERE " + kItemAt + "AND S.TransDate >= ? AND S.TransDate <= ? ";

} // namespace

const QStringList& stockCardColumns()
{
    // Plain names: a report reads "a.b" as a column of another table.
    static const QStringList columns{"Date",    "Account", "EmpNo",    "IDNum",  "PatientName", "RefNum",
                                     "Description", "Quantity", "Clerk", "In",   "Out",         "Balance",
                                     "UnitCost", "Amount",  "User",     "RRNum",  "PostingDate"};
    return columns;
}

// The bounds are computed from m_period, not from the parameter, which has already been moved
// from; this relies on m_period being declared before them.
StockCardPages::StockCardPages(Connection& c, StockCardPeriod period)
    : m_conn(c)
    , m_period(std::move(period))
    , m_from(rangeStart(m_period.startDate))
    , m_to(rangeEnd(m_period.endDate))
{
    // If either bound comes out empty, the list is at its end from the start and no query is run.
    m_atEnd = m_from.isEmpty() || m_to.isEmpty();
}

Recordset StockCardPages::next(int rows)
{
    if (m_atEnd)
        return Recordset(stockCardColumns(), {});
    const QString item = m_period.itemId;
    const QString location = m_period.locationId.trimmed();
    if (!m_started) {
        m_started = true;
        // The balance before the first row listed: today's stock less what moved after it.
        const double onHand =
            m_conn.scalar("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = ?", {item, location}).toDouble();
        // Oldest first, everything from the start of the period on is taken back; newest first,
        // only what came after its end. With 50 on hand and issues of 10 then 5 in the period,
        // ascending starts at 50 + 15 = 65 and shows 55, 50; descending starts at 50 and shows 50,
        // 55, so each movement has the same balance either way.
        const QString after = m_period.ascending ? "S.TransDate >= ?" : "S.TransDate > ?";
        const double moved = m_conn.scalar("SELECT SUM(" + kEffect + ") FROM tbInvStockCard S WHERE " + kItemAt + "AND " + after,
                                           {item, location, m_period.ascending ? m_from : m_to})
                                 .toDouble();
        m_balance = onHand - moved;
    }
    QString sql = kRows;
    Params params{item, location, m_from, m_to};
    const char* order = m_period.ascending ? "ASC" : "DESC";
    // Movements can share a date, so the id breaks the tie; by date alone, a page ending among
    // them would skip or repeat some.
    if (m_lastDate.isValid()) {
        sql += m_period.ascending ? "AND (S.TransDate > ? OR (S.TransDate = ? AND S.StockCardID > ?)) "
                                  : "AND (S.TransDate < ? OR (S.TransDate = ? AND S.StockCardID < ?)) ";
        params << m_lastDate << m_lastDate << m_lastId;
    }
    sql += QString("ORDER BY S.TransDate %1, S.StockCardID %1 LIMIT ?").arg(order);
    params << rows;
    const Recordset page = m_conn.query(sql, params);
    QVector<QVector<QVariant>> out;
    out.reserve(page.recordCount());
    for (const auto& r : page.rows()) {
        const auto v = [&](const char* field) { return r.at(page.fieldIndex(field)); };
        const double effect = v("Effect").toDouble();
        double balance;
        if (m_period.ascending) {
            m_balance += effect;
            balance = m_balance;
        } else {
            balance = m_balance;
            m_balance -= effect;
        }
        const double quantity = v("Quantity").toDouble();
        const double amount = v("Amount").toDouble();
        // Values go in the order of stockCardColumns(). An issue of -4 has an effect of +4 and so
        // shows under In; a zero quantity gives a unit cost of 0 instead of a division by zero.
        out.append({shownDateTime(v("TransDate")), v("SummaryCode"), v("UserID"), v("IdNum"), v("PatientName"), v("RefNum"),
                    v("Description"), v("Quantity"), v("Clerk"), effect > 0 ? effect : 0.0, effect < 0 ? -effect : 0.0,
                    balance, quantity != 0 ? amount / quantity : 0.0, v("Amount"), v("UserName"), QString(),
                    shownDateTime(v("EntryDate"))});
        // The stored date is kept, not the shown one, because the next page compares it with the
        // column.
        m_lastDate = v("TransDate");
        m_lastId = v("StockCardID").toLongLong();
    }
    // A full last page does not end the list: 10 movements read 5 at a time take a third, empty
    // read.
    if (page.recordCount() < rows)
        m_atEnd = true;
    return Recordset(stockCardColumns(), out);
}

Recordset stockCardList(Connection& c, const StockCardPeriod& period)
{
    StockCardPages pages(c, period);
    Recordset all(stockCardColumns(), {});
    while (!pages.atEnd()) {
        const Recordset page = pages.next(5000);
        for (const auto& r : page.rows())
            all.addRow(r);
    }
    return all;
}

} // namespace db
