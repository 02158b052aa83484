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
    // A search reads the rows its text can find through the names' index, or, where none answers
    // it or the text is found on too many rows, walks the list; decided as its first page is read.
    enum class Path { Undecided, Found, Walked };
    Path m_path = Path::Undecided;
    QVariantList m_found; // the row keys of the rows the search may keep, in the list's order
    qsizetype m_foundAt = 0;
};

} // namespace db
