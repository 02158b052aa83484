#pragma once
// The movements of one item at one location over a period, as the stock card lists them, with
// the balance after each movement. Read page by page, so a window shows its first screen of
// an item with years of movements without reading them all.
#include "db/Connection.h"
#include "db/Recordset.h"
#include <QString>

namespace db {

struct StockCardPeriod {
    QString locationId;
    QString itemId;
    QString startDate; // as handed over ("12/13/2026"); a plain date covers its whole day
    QString endDate;
    bool ascending = false; // oldest first; else newest first
};

// The list's 17 columns, in order.
const QStringList& stockCardColumns();

class StockCardPages {
public:
    StockCardPages(Connection& c, StockCardPeriod period);
    // The next rows (at most `rows`); empty once every movement was read.
    Recordset next(int rows);
    bool atEnd() const { return m_atEnd; }

private:
    Connection& m_conn;
    StockCardPeriod m_period;
    QString m_from, m_to;
    bool m_started = false;
    bool m_atEnd = false;
    double m_balance = 0; // the balance the next row starts from
    QVariant m_lastDate;
    qlonglong m_lastId = 0;
};

// Every movement of the period (the stock-card procedures' result).
Recordset stockCardList(Connection& c, const StockCardPeriod& period);

} // namespace db
