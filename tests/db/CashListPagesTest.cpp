// The cash queue's lists before today read a page at a time: the pages together are the whole
// list, its rows and order, searched or not, whatever the page's size and where rows sharing a
// sort key fall.
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

using List = db::CashListPager::List;

QList<QStringList> rowsOf(const db::Recordset& rs)
{
    QList<QStringList> rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < rs.fieldCount(); ++c)
            row << rs.at(r, c).toString();
        rows << row;
    }
    return rows;
}

// The sort key's columns of each row, as the text rule compares them (case aside).
QList<QStringList> columns(const QList<QStringList>& rows, const QList<int>& which)
{
    QList<QStringList> out;
    for (const QStringList& row : rows) {
        QStringList picked;
        for (int c : which)
            picked << row.at(c).toUpper();
        out << picked;
    }
    return out;
}

QList<QStringList> sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

class CashListPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = db::Connection::openMemory();
        const QDateTime today(db::serverNow().date(), QTime(9, 0));
        const auto at = [&](int daysBack, int minutes) { return db::toDbDateTime(today.addDays(-daysBack).addSecs(minutes * 60)); };
        // Receipts over ten days, several a day and some at the same minute; two receipts share
        // an OR number and a time (the numbers a cashier typed twice), one differs only in case;
        // today's and one without assessment lines stay out of the list.
        int n = 0;
        for (int day = 10; day >= 0; --day)
            for (int k = 0; k < 4; ++k, ++n) {
                const QString assess = QStringLiteral("CS%1").arg(n, 6, 10, QChar('0'));
                const QString name = n % 3 == 0 ? "LIM, ROSA" : "CRUZ, ANA";
                const QString paid = at(day, k == 3 ? 2 : k * 2);
                receipt(QStringLiteral("00%1").arg(90 - n, 5, 10, QChar('0')), assess, name, at(day + 1, k), paid);
            }
        receipt("0077777", "CS800001", "LIM, ROSA", at(4, 1), at(3, 5));
        receipt("0077777", "CS800002", "CRUZ, ANA", at(4, 2), at(3, 5));
        receipt("0077777", "CS800003", "LIM, ROSA", at(4, 3), at(3, 5));
        receipt("0077777A", "CS800004", "LIM, ROSA", at(4, 3), at(3, 6));
        receipt("0077777a", "CS800005", "LIM, ROSA", at(4, 3), at(3, 6));
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, TransDate) VALUES ('0066666', 'CS899999', ?)",
             {at(2, 0)});
        // A receipt whose assessment number was typed in small letters and with a trailing blank.
        line("CS900001", "PARA500", "LIM, ROSA", at(6, 1));
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate, CashierID) "
             "VALUES ('0055555', 'CASH', 'CASH', 'cs900001 ', ?, 'CASHIER1')",
             {at(5, 9)});
        // Unpaid items: several a day and several an assessment, one item assessed twice on one
        // assessment. Revoked ones: revoked before today, on a day after their assessment or on
        // it (no revoked day), one item twice on one assessment; revoked today and assessed
        // before or today, which stay out of the list.
        for (int day = 9; day >= 0; --day)
            for (int k = 0; k < 3; ++k)
                for (const char* item : {"PARA500", "AMOX250"})
                    line(QStringLiteral("CU%1%2").arg(day).arg(k), item, day % 2 ? "LIM, ROSA" : "CRUZ, ANA", at(day, k / 2));
        line("CU77", "PARA500", "LIM, ROSA", at(5, 7));
        line("CU77", "PARA500", "LIM, ROSA", at(5, 7));
        exec("UPDATE BILLING.tbCashAssessment SET RecordStatus = 'R' WHERE RefNum = 'CU41'");
        line("CU66", "PARA500", "LIM, ROSA", at(6, 7));
        line("CU66", "PARA500", "LIM, ROSA", at(6, 7));
        const auto revoke = [&](const QStringList& assessments, const QString& when) {
            for (const QString& assess : assessments)
                exec("UPDATE BILLING.tbCashAssessment SET RecordStatus = 'R', DateRevoked = ? WHERE RefNum = ?", {when, assess});
        };
        revoke({"CU81", "CU82"}, at(1, 0));
        revoke({"CU50", "CU51", "CU66"}, at(2, 3));
        revoke({"CU71", "CU01"}, at(0, 1));
    }

    void exec(const QString& sql, const QVariantList& values = {}) { c->execute(sql, values); }
    void line(const QString& assess, const QString& item, const QString& name, const QString& when)
    {
        exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, TransDate) "
             "VALUES (?, ?, ?, 'CS', 2, 30.5, 'CLERK1', ?)",
             {assess, name, item, when});
    }
    void receipt(const QString& orNumber, const QString& assess, const QString& name, const QString& assessed,
                 const QString& paid)
    {
        line(assess, "PARA500", name, assessed);
        line(assess, "AMOX250", name, assessed);
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate, CashierID, RecordStatus) "
             "VALUES (?, 'CASH', 'CASH', ?, ?, 'CASHIER1', ?)",
             {orNumber, assess, paid, orNumber.endsWith('3') ? QVariant("Y") : QVariant()});
    }

    QList<QStringList> paged(List list, const std::optional<QString>& search, int pageRows)
    {
        db::CashListPager pager(list, search, pageRows);
        QList<QStringList> rows;
        while (!pager.atEnd()) {
            const db::Recordset page = pager.next(*c);
            EXPECT_EQ(page.fields(), whole(list, search).fields());
            // Every page but the last brings rows: the list is never left unread behind an empty one.
            if (!pager.atEnd())
                EXPECT_GT(page.recordCount(), 0);
            rows += rowsOf(page);
        }
        return rows;
    }
    db::Recordset whole(List list, const std::optional<QString>& search)
    {
        const bool paid = list == List::PaidBefore;
        const bool revoked = list == List::RevokedBefore;
        if (search)
            return db::openProcedure(*c, "sp_Inv_DalvoSearchCash", {paid ? "_3.1.2" : revoked ? "_3.3.2" : "_3.2.2", *search});
        return db::openProcedure(*c, paid ? "PharmaDalvo_LoadPaidAssessment" : "PharmaDalvo_LoadAssessment", {revoked ? 4 : 2});
    }

    std::unique_ptr<db::Connection> c;
};

TEST_F(CashListPages, PagesTogetherAreTheWholeListInItsOrder)
{
    const struct {
        List list;
        std::optional<QString> search;
        QList<int> key; // the columns of the list's order
    } cases[] = {
        {List::PaidBefore, std::nullopt, {5, 1}},
        {List::PaidBefore, QString("lim"), {5, 1}},
        {List::PaidBefore, QString("00777"), {5, 1}},
        {List::PaidBefore, QString("CS8000"), {5, 1}},
        {List::UnpaidBefore, std::nullopt, {6, 0, 2}},
        {List::UnpaidBefore, QString("rosa"), {6, 0, 2}},
        {List::UnpaidBefore, QString("CU7"), {6, 0, 2}},
        {List::RevokedBefore, std::nullopt, {6, 0, 2}},
        {List::RevokedBefore, QString("rosa"), {6, 0, 2}},
        {List::RevokedBefore, QString("cu8"), {6, 0, 2}},
    };
    for (const auto& k : cases) {
        const QList<QStringList> expected = rowsOf(whole(k.list, k.search));
        ASSERT_GE(expected.size(), 4) << k.search.value_or("").toStdString();
        for (const int pageRows : {1, 2, 3, 5, 8, 1000}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(int(k.list))
                             .arg(k.search.value_or("-"))
                             .arg(pageRows)
                             .toStdString());
            const QList<QStringList> rows = paged(k.list, k.search, pageRows);
            // The same rows, in the same order (rows sharing a sort key keep no order of their own).
            EXPECT_EQ(sorted(rows), sorted(expected));
            EXPECT_EQ(columns(rows, k.key), columns(expected, k.key));
        }
    }
}

TEST_F(CashListPages, AKeySharedByMoreReceiptsThanOneLookUpTakesShowsThemAll)
{
    // One OR number and minute on 600 receipts: the page that reaches it ends with all of them.
    const QString paid = db::toDbDateTime(QDateTime(db::serverNow().date().addDays(-7), QTime(12, 0)));
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) ";
    exec(numbers + "INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate, UserID) "
                   "SELECT 'CM' || i, 'DY, JO', 'PARA500', ?, 'CLERK1' FROM n",
         {paid});
    exec(numbers + "INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate, CashierID) "
                   "SELECT '0044444', 'CASH', 'CASH', 'CM' || i, ?, 'CASHIER1' FROM n",
         {paid});
    for (const std::optional<QString>& search :
         {std::optional<QString>(), std::optional<QString>("dy"), std::optional<QString>("dy, jo")}) {
        const QList<QStringList> expected = rowsOf(whole(List::PaidBefore, search));
        ASSERT_GE(expected.size(), 600);
        const QList<QStringList> rows = paged(List::PaidBefore, search, 2);
        EXPECT_EQ(sorted(rows), sorted(expected));
        EXPECT_EQ(columns(rows, {5, 1}), columns(expected, {5, 1}));
    }
}

TEST_F(CashListPages, ASearchFindsWhatTheWholeListsSearchFinds)
{
    // Buyers' names stored in small letters and with trailing blanks, and names holding the
    // LIKE wildcards typed as text.
    const QDateTime today(db::serverNow().date(), QTime(9, 0));
    const auto at = [&](int daysBack, int minutes) { return db::toDbDateTime(today.addDays(-daysBack).addSecs(minutes * 60)); };
    receipt("0033331", "CS700001", "reyes, nora   ", at(7, 1), at(6, 3));
    receipt("0033332", "CS700002", "REYES, NORA", at(7, 2), at(6, 3));
    receipt("0033333", "CS700003", "TAN_100% OFF", at(7, 3), at(6, 4));
    receipt("0033334", "CS700004", "TANX100 OFF", at(7, 4), at(6, 5));
    line("CV00001", "PARA500", "reyes, nora  ", at(3, 1));
    line("CV00002", "PARA500", "TAN_100% OFF", at(3, 2));
    line("CV00003", "PARA500", "TANX100 OFF", at(3, 3));
    const struct {
        List list;
        QString search;
        int rows; // what the whole list's search finds
    } cases[] = {
        {List::PaidBefore, "REYES, NORA", 2},   {List::PaidBefore, "nora ", 2},    {List::PaidBefore, "N_1", 1},
        {List::PaidBefore, "100%", 1},          {List::PaidBefore, "ZAMORA", 0},   {List::PaidBefore, "0033", 4},
        {List::PaidBefore, "cs70000", 4},       {List::PaidBefore, "%", 1},        {List::PaidBefore, "_", 1},
        {List::UnpaidBefore, "Reyes, Nora", 1}, {List::UnpaidBefore, "N_1", 1},    {List::UnpaidBefore, "100%", 1},
        {List::UnpaidBefore, "ZAMORA", 0},      {List::UnpaidBefore, "cv0000", 3}, {List::UnpaidBefore, "n_", 1},
        // The fixture's receipt typed with its assessment number in small letters and a trailing
        // blank pays that assessment's line: the name's search keeps it out of the unpaid list.
        {List::UnpaidBefore, "lim, rosa", 26},  {List::PaidBefore, "lim, rosa", 19},
    };
    for (const auto& k : cases) {
        const QList<QStringList> expected = rowsOf(whole(k.list, k.search));
        EXPECT_EQ(expected.size(), k.rows) << k.search.toStdString();
        for (const int pageRows : {1, 2, 1000}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(k.list)).arg(k.search).arg(pageRows).toStdString());
            const QList<QStringList> rows = paged(k.list, k.search, pageRows);
            EXPECT_EQ(sorted(rows), sorted(expected));
            EXPECT_EQ(columns(rows, k.list == List::PaidBefore ? QList<int>{5, 1} : QList<int>{6, 0, 2}),
                      columns(expected, k.list == List::PaidBefore ? QList<int>{5, 1} : QList<int>{6, 0, 2}));
        }
    }
}

TEST_F(CashListPages, AFirstPageHoldsItsRowsAndTheRestWaits)
{
    db::CashListPager pager(List::PaidBefore, std::nullopt, 4);
    const db::Recordset first = pager.next(*c);
    EXPECT_EQ(first.recordCount(), 4);
    EXPECT_FALSE(pager.atEnd());
    EXPECT_EQ(rowsOf(first), rowsOf(whole(List::PaidBefore, std::nullopt)).mid(0, 4));

    db::CashListPager none(List::PaidBefore, QString("NO SUCH BUYER"), 4);
    EXPECT_EQ(none.next(*c).recordCount(), 0);
    EXPECT_TRUE(none.atEnd());
    EXPECT_EQ(none.next(*c).recordCount(), 0);
}

// A buyer's name given to a line afterwards is searched by that name; and on the embedded files the
// lines written before the names were kept apart (a folder of an earlier desk) are found once the
// folder is opened by this one.
TEST_F(CashListPages, ANameGivenLaterOrWrittenByAnEarlierDeskIsFound)
{
    const QString day = db::toDbDateTime(QDateTime(db::serverNow().date().addDays(-3), QTime(10, 0)));
    line("CW00001", "PARA500", "ONG, BEN", day);
    exec("UPDATE BILLING.tbCashAssessment SET Name = 'QUIZON, LITA' WHERE RefNum = 'CW00001'");
    EXPECT_EQ(rowsOf(whole(List::UnpaidBefore, QString("quizon"))).size(), 1);
    EXPECT_EQ(paged(List::UnpaidBefore, QString("quizon"), 100), rowsOf(whole(List::UnpaidBefore, QString("quizon"))));

    QTemporaryDir dir;
    {
        auto earlier = db::Connection::openFolder(dir.path());
        for (const char* sql : {"DROP TRIGGER BILLING.trCashAssessmentBuyerAdded", "DROP TRIGGER BILLING.trCashAssessmentBuyerRenamed",
                                "DROP TABLE BILLING.tbCashBuyerNamePieces", "DROP TABLE BILLING.tbCashBuyerNames",
                                "CREATE TABLE BILLING.tbCashAssessmentNames (Name TEXT)"})
            earlier->execute(sql);
        for (const char* trigger : {"trCashAssessmentNamesAdded", "trCashAssessmentNamesRemoved", "trCashAssessmentNamesChanged"})
            earlier->execute(QStringLiteral("CREATE TRIGGER BILLING.%1 AFTER INSERT ON tbCashAssessment BEGIN SELECT 1; END").arg(trigger));
        earlier->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount, UserID, TransDate) "
                         "VALUES ('CW00002', 'quizon, lita  ', 'PARA500', 1, 30.5, 'CLERK1', ?)",
                         {day});
        earlier->execute("DELETE FROM BILLING.SchemaMigration WHERE Name = '5762_buyer_names_alone.embedded.sql'");
    }
    c = db::Connection::openFolder(dir.path());
    const QList<QStringList> rows = paged(List::UnpaidBefore, QString("QUIZON, LITA"), 100);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows, rowsOf(whole(List::UnpaidBefore, QString("QUIZON, LITA"))));
}

} // namespace
