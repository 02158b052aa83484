// Cash sales searched by the beginning of their number find, on both engines, exactly the
// numbers whose beginning matches case-blind, in the order they always came in, whatever the
// characters typed; the index range beside the match never loses one.
#include "db/CashInvoices.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include <gtest/gtest.h>

namespace {

// Stored as clerks and older desks wrote them: mixed case, a trailing blank, letters past
// the last "Z", punctuation, blanks and a non-ASCII letter after the typed part.
const QStringList kNumbers{"CI100", "ci105", "CI1Z", "CI19", "CI2", "CIZZ9", "CIZ",  "CIÉ1", "CI1_5", "CI1 ",
                           "CI9A",  "CJ1",   "C",    "DZ",   "Z9",  "ZZ",    "9",    "90A",  "CI1-5", "CI1 7",
                           "ci1 7b", "-CI1"};

TEST(CashSearch, ANumbersBeginningFindsEveryMatchAndNoOtherInItsOrder)
{
    auto c = db::Connection::openMemory();
    for (int i = 0; i < kNumbers.size(); ++i)
        c->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, TransDate) "
                   "VALUES (?, 'IT1', 'CASH', 'L1', 'CS', 1, ?)",
                   {kNumbers[i], QString("2026-11-%1 10:00:00").arg(i + 1, 2, 10, QChar('0'))});
    for (const QString typed : {"", "c", " ci1 ", "CI19", "CI1Z", "CIZ", "CIZZ", "CI9", "Z", "ZZ", "9", "CI1_", "cié",
                                "CI1%", "X", "CI1 7", "ci1-", "CI1 7B", "-", "-ci"}) {
        QStringList expected; // latest first: the lines' days go up with their place
        for (int i = kNumbers.size() - 1; i >= 0; --i)
            if (kNumbers[i].toUpper().startsWith(typed.trimmed().toUpper()))
                expected << kNumbers[i];
        QStringList invoices, sales;
        const db::Recordset found = db::cashInvoicesBeginningWith(*c, typed);
        for (int r = 0; r < found.recordCount(); ++r)
            invoices << found.at(r, "C.I. #").toString();
        const db::Recordset searched = db::openProcedure(*c, "Pharma_SearchCashTrans", {typed, QStringLiteral("CS")});
        for (int r = 0; r < searched.recordCount(); ++r)
            sales << searched.at(r, "ORNumber").toString();
        EXPECT_EQ(invoices, expected) << "invoices begun " << typed.toStdString();
        EXPECT_EQ(sales, expected) << "cash sales begun " << typed.toStdString();
    }
}

TEST(CashSearch, AReprintByNameTakesTheBuyersLatestAssessment)
{
    auto c = db::Connection::openMemory();
    const struct {
        const char* refNum;
        const char* name;
        const char* day;
        const char* user;
    } lines[]{{"A1", "Juan O'Neil", "2026-11-01 09:00:00", "U1"}, {"A3", "JUAN O'NEIL", "2026-11-03 09:00:00", "U3"},
              {"A2", "juan o'neil", "2026-11-03 09:00:00", "U2"}, {"A9", "Pedro", "2026-11-09 09:00:00", "U9"}};
    for (const auto& l : lines)
        c->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, TransDate, ItemID, Quantity, Amount, UserID) "
                   "VALUES (?, ?, ?, 'IT1', 1, 5, ?)",
                   {l.refNum, l.name, l.day, l.user});
    const db::Recordset rs = db::openProcedure(*c, "Pharma_GetCashReprint", {QStringLiteral("juan o'neil")});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.at(0, "UserID").toString(), "U3"); // the same day: the higher number
    EXPECT_EQ(db::openProcedure(*c, "Pharma_GetCashReprint", {QStringLiteral("Nobody")}).recordCount(), 0);
}

} // namespace
