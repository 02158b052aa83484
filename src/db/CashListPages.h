#pragma once
// The cash queue's lists of everything before today, read a page at a time in the list's own
// order: a hospital's years of receipts open at once and cost the memory of what was scrolled to.
#include "db/Connection.h"
#include "db/Recordset.h"
#include <optional>

namespace db {

class CashListPager {
public:
    enum class List { PaidBefore, UnpaidBefore, RevokedBefore };

    // A search keeps what the whole list's search keeps (the buyer's name holding the text, a
    // number beginning with it).
    CashListPager(List list, std::optional<QString> search = std::nullopt, int pageRows = 100);

    // The list's next rows in the columns of the whole list; none once it was read to its end.
    Recordset next(Connection& c);
    bool atEnd() const { return m_atEnd; }

private:
    List m_list;
    std::optional<QString> m_search;
    int m_pageRows;
    QVariantList m_after; // the sort key of the last row given
    bool m_atEnd = false;
};

} // namespace db
