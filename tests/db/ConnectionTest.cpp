/*
 * Holds the database connection to its contract: values go in bound and come back unchanged, text
 * compares the same way everywhere, and a failure undoes no more than it should. Most tests open a
 * fresh in-memory database, while those that need a second connection or a reopening use a
 * temporary folder that goes away with the test. The same statements are meant to run on the
 * embedded engine and on the server, so a test asks isServer() where the two must be examined
 * differently. The clock, the host id and the procedure registry are set without a connection, so
 * what a test puts there outlives its database.
 */
#include "db/Connection.h"
#include "db/DataFolder.h"
#include "db/Dialect.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(Connection, ValuesAreBoundAndComeBackUnchanged)
{
    auto c = db::Connection::openMemory();
    // Spliced into the statement, the quote and parenthesis would close the literal and the VALUES
    // list, and the DROP would follow. Reading the text back whole shows both that it was bound
    // and that the table still stands.
    const QString nasty = "O'Brien'); DROP TABLE tbInvMaster; --";
    c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (?, ?)", {"00123", nasty});
    EXPECT_EQ(c->scalar("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = ?", {"00123"}).toString(), nasty);
    EXPECT_TRUE(c->query("SELECT * FROM tbInvMaster WHERE ItemID = ?", {"x' OR 1=1 --"}).isEmpty());
    // Codes stay text: "00123" is not 123.
    EXPECT_TRUE(c->query("SELECT * FROM tbInvMaster WHERE ItemID = ?", {"123"}).isEmpty());
}

// Every row of a result comes back alike, whether kept or handed on as it is read: each value
// in its column's kind, a text repeated from the row above as it is, a changed one as changed.
TEST(Connection, EveryRowComesBackAlikeKeptOrHandedOn)
{
    auto c = db::Connection::openMemory();
    // The descriptions cover a text repeated from the row above, one that differs from it only in
    // case, and an empty one. The second row's missing cost puts a null between two figures, so a
    // value carried over from the previous row would show.
    const QList<QVariantList> given{{"IT1", "Peña ü", 2, 1.25}, {"IT2", "Peña ü", 3, QVariant()},
                                    {"IT3", "PEÑA", 3, 7.5},      {"IT4", "", 4, 0.5}};
    for (const QVariantList& row : given)
        c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc, ItemName, AverageCost) VALUES (?, ?, ?, ?)",
                   {row[0], row[1], row[2].toString(), row[3]});
    const QString sql = "SELECT ItemID, ItemDesc, ItemName, AverageCost, NULL AS Missing FROM tbInvMaster ORDER BY ItemID";
    const db::Recordset kept = c->query(sql);
    QList<QVector<QVariant>> handed;
    c->forEachRow(sql, {}, [&](const QVector<QVariant>& row) { handed << row; });
    ASSERT_EQ(kept.recordCount(), given.size());
    ASSERT_EQ(handed.size(), given.size());
    for (int r = 0; r < given.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(kept.at(r, 1).toString(), given[r][1].toString());
        // The fourth row's description is empty, and it must come back as an empty text, not as a
        // null.
        EXPECT_FALSE(kept.at(r, 1).isNull());
        EXPECT_EQ(kept.at(r, 3).isNull(), given[r][3].isNull());
        if (!given[r][3].isNull())
            EXPECT_DOUBLE_EQ(kept.at(r, 3).toDouble(), given[r][3].toDouble());
        EXPECT_TRUE(kept.at(r, 4).isNull());
        for (int f = 0; f < kept.fieldCount(); ++f) {
            EXPECT_EQ(handed[r].at(f), kept.at(r, f)) << f;
            EXPECT_EQ(handed[r].at(f).isNull(), kept.at(r, f).isNull()) << f;
            // A column's kind is measured against the first row, and nulls are left out because a
            // null need not carry the column's kind. The cost column is therefore compared in rows
            // 0, 2 and 3, and Missing in none.
            if (!kept.at(r, f).isNull() && !kept.at(0, f).isNull())
                EXPECT_EQ(kept.at(r, f).typeId(), kept.at(0, f).typeId()) << f;
        }
    }
}

// A NUL never reaches either engine: the statement is refused in our own words before it runs,
// positional or named, and the transaction goes on. Every other character is kept as given.
TEST(Connection, ATextHoldingANulIsRefusedAlikeAndOtherTextsKeepEveryCharacter)
{
    auto c = db::Connection::openMemory();
    // The NUL is joined on as a QChar because a C string literal would end at it, leaving just
    // "PE".
    const QString nul = QString("PE") + QChar(0) + "NA";
    const QString kept = QString("TAB\tLINE\nRETURN\r") + QChar(1) + QChar(0x7f) + "END";
    // The transaction stays open across all three refusals. K1 goes in before them and K2 after,
    // so the final count of 2 shows that the refusals neither ended the transaction nor let N1 or
    // N2 in.
    db::Transaction t(*c);
    c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (?, ?)", {"K1", kept});
    const auto refused = [&](const char* what, const std::function<void()>& run) {
        SCOPED_TRACE(what);
        try {
            run();
            ADD_FAILURE() << "the statement ran";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.description(), db::kNulText);
        }
    };
    refused("positional", [&] { c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (?, ?)", {"N1", nul}); });
    refused("named", [&] {
        c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (:id, :d)", db::Named{{":id", "N2"}, {":d", nul}});
    });
    refused("a look-up", [&] { c->query("SELECT ItemID FROM tbInvMaster WHERE ItemDesc = ?", {nul}); });
    c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (?, ?)", {"K2", "O'NEIL"});
    t.commit();
    EXPECT_EQ(c->scalar("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = ?", {"K1"}).toString(), kept);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbInvMaster WHERE ItemID IN ('K1', 'K2', 'N1', 'N2')").toInt(), 2);
}

// A text stored is read back as it was given by every road, on both engines: a scalar, a
// listing's first row and the rows after it, rows handed on as they are read. A leading U+FEFF
// is the text's own, not a byte-order mark; U+FFFE is no mark either.
TEST(Connection, EveryTextIsReadBackAsStoredByEveryRoad)
{
    auto c = db::Connection::openMemory();
    const QChar bom(0xFEFF);
    const QChar reversed(0xFFFE);
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"a leading U+FEFF", QString(bom) + "ROW"},
        {"two leading U+FEFF", QString(bom) + bom + "ROW"},
        {"U+FEFF alone", QString(bom)},
        {"U+FEFF inside and last", QString("RO") + bom + "W" + bom},
        {"a leading U+FFFE", QString(reversed) + "A"},
        {"U+FFFE inside", QString("A") + reversed + "B"},
        {"U+FFFF", QString(QChar(0xFFFF)) + "A"},
        {"accents and a pair of surrogates", QString::fromUtf8("Peña \xF0\x9F\x98\x80 ü")},
    };
    // Rows are picked by description or by number, so a text that fails to match itself still
    // gives two rows here. The counting look-up inside the loop is the one that would catch such a
    // mismatch.
    const QString listing = "SELECT ItemID, ItemDesc FROM tbInvMaster WHERE ItemDesc = ? OR ItemID IN ('K1', 'K2') ORDER BY ItemID";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from an empty table, as K1 and K2 are used again and the counts of 2
        // must belong to this text alone.
        c->execute("DELETE FROM tbInvMaster");
        c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (?, ?)", {"K1", k.text});
        c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (:id, :desc)", db::Named{{":id", "K2"}, {":desc", k.text}});
        EXPECT_EQ(c->scalar("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = ?", {"K1"}).toString(), k.text);
        EXPECT_EQ(c->scalar("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = 'K2'").toString(), k.text);
        // Stored as given: found by itself, its length in characters as given.
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbInvMaster WHERE ItemDesc = ?", {k.text}).toInt(), 2);
        // LENGTH counts code points while QString::size() counts UTF-16 units, hence the
        // conversion. The last case is 9 units long but 8 characters, its surrogate pair being one
        // of them.
        EXPECT_EQ(c->scalar("SELECT LENGTH(ItemDesc) FROM tbInvMaster WHERE ItemID = 'K1'").toInt(),
                  int(k.text.toUcs4().size()));
        const db::Recordset rs = c->query(listing, {k.text});
        ASSERT_EQ(rs.recordCount(), 2);
        EXPECT_EQ(rs.at(0, 1).toString(), k.text);
        EXPECT_EQ(rs.at(1, 1).toString(), k.text);
        QStringList handed;
        c->forEachRow(listing, {k.text}, [&](const QVector<QVariant>& row) { handed << row[1].toString(); });
        EXPECT_EQ(handed, QStringList({k.text, k.text}));
        // Without values the statement takes another road on the server.
        handed.clear();
        c->forEachRow("SELECT ItemDesc FROM tbInvMaster ORDER BY ItemID", {},
                      [&](const QVector<QVariant>& row) { handed << row[0].toString(); });
        EXPECT_EQ(handed, QStringList({k.text, k.text}));
        EXPECT_EQ(c->query("SELECT ItemDesc FROM tbInvMaster ORDER BY ItemID").at(1, 0).toString(), k.text);
    }
}

TEST(Connection, TextComparesCaseInsensitiveAndBlindToTrailingBlanks)
{
    auto c = db::Connection::openMemory();
    // The trailing blank in the stored name is ignored when compared, but a leading one counts:
    // "ABC" finds "abc " and " abc" does not. The last look-up puts the blanks on the searched
    // side instead, with "h1  " finding "H1".
    c->execute("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName) VALUES (?, ?)", {"H1", "abc "});
    EXPECT_EQ(c->query("SELECT * FROM PATIENT_DATA.tbMaster WHERE LastName = ?", {"ABC"}).recordCount(), 1);
    EXPECT_EQ(c->query("SELECT * FROM PATIENT_DATA.tbMaster WHERE LastName = ?", {" abc"}).recordCount(), 0);
    EXPECT_EQ(c->query("SELECT * FROM PATIENT_DATA.tbMaster WHERE HospNum = ?", {"h1  "}).recordCount(), 1);
}

TEST(Connection, EveryTextColumnOfTheSchemaUsesTheServerCollation)
{
    auto c = db::Connection::openMemory();
    if (c->isServer()) {
        // On the server the rule is the column type itself (citext): no plain text column.
        db::Recordset plain = c->query(
            "SELECT table_schema || '.' || table_name || '.' || column_name AS name FROM information_schema.columns "
            "WHERE table_schema IN ('inventory', 'patient_data', 'billing', 'build_file', 'password', 'station', "
            "'radiology') AND data_type IN ('text', 'character varying', 'character')");
        for (; !plain.eof(); plain.moveNext())
            ADD_FAILURE() << qPrintable(plain.text("name"));
        // The list of plain text columns would also be empty if the schemas had not been created
        // at all, so this makes sure there really are citext columns to speak of.
        EXPECT_GT(c->scalar("SELECT COUNT(*) FROM information_schema.columns WHERE udt_name = 'citext'").toInt(), 100);
        return;
    }
    for (const QString& dbName : db::databaseNames()) {
        // The embedded engine attaches each database under its own name except INVENTORY, which is
        // the main one. Every schema has its own sqlite_master, so each is listed separately.
        const QString schema = dbName == "INVENTORY" ? "main" : dbName;
        db::Recordset tables = c->query("SELECT name FROM " + schema + ".sqlite_master WHERE type = 'table'");
        for (; !tables.eof(); tables.moveNext()) {
            const QString table = tables.text("name");
            db::Recordset cols = c->query("SELECT name, type FROM pragma_table_info(?, ?)", {table, schema});
            for (; !cols.eof(); cols.moveNext()) {
                const QString type = cols.text("type").toUpper();
                if (!type.contains("TEXT") && !type.contains("CHAR"))
                    continue;
                const char* collation = nullptr;
                sqlite3_table_column_metadata(c->handle(), schema.toUtf8().constData(), table.toUtf8().constData(),
                                              cols.text("name").toUtf8().constData(), nullptr, &collation, nullptr,
                                              nullptr, nullptr);
                EXPECT_STREQ(collation, "CI") << qPrintable(dbName + "." + table + "." + cols.text("name"));
            }
        }
    }
}

TEST(Connection, LockWaitThatRunsOutIsAClearMessageAndLosesNothing)
{
    QTemporaryDir dir;
    // Two connections must meet on the same files for one to block the other, so this uses a
    // folder and not a database in memory. Only desk gets the short timeout, since it is the one
    // that has to wait.
    auto desk = db::Connection::openFolder(dir.path());
    auto other = db::Connection::openConnectionString(desk->connectionString());
    desk->setCommandTimeout(1);
    const auto refusedAsBusy = [](const std::function<void()>& step) {
        try {
            step();
            ADD_FAILURE() << "no error raised";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.description(), "The database is busy. Please try again.");
        }
    };
    // The save writes one row in INVENTORY and one in BILLING, and this adds up both counts: 0
    // means nothing was kept, 2 the whole save, and 1 would be a save torn between the two
    // databases.
    const auto saved = [&] {
        return desk->scalar("SELECT COUNT(*) FROM tbInvSwitch").toInt() +
               desk->scalar("SELECT COUNT(*) FROM BILLING.tbBillingLedger").toInt();
    };
    // The transaction belongs to the caller. When the commit throws, the caller's object is still
    // there to roll back as it goes out of scope.
    const auto save = [&](db::Transaction& t) {
        desk->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('1', 1)");
        desk->execute("INSERT INTO BILLING.tbBillingLedger (RefNum, Amount) VALUES ('C1C', 5)");
        t.commit();
    };

    // Another desk is writing: the save cannot begin.
    other->beginTrans();
    // The transaction's constructor alone must raise the error: a save learns that another desk is
    // writing before any of its statements has run.
    refusedAsBusy([&] { db::Transaction t(*desk); });
    other->rollbackTrans();
    // Another desk is reading: the save cannot commit, and nothing of it stays.
    other->execute("BEGIN");
    // The plain BEGIN keeps the read lock after the rows are fetched, until the COMMIT further
    // down. Without it the lock would go with the SELECT and the save would succeed.
    other->query("SELECT * FROM BILLING.tbBillingLedger");
    refusedAsBusy([&] {
        db::Transaction t(*desk);
        save(t);
    });
    // A refused commit must not leave the transaction open. If the depth stayed above zero, the
    // second try would be nested in the failed one and its commit would not reach the files.
    EXPECT_EQ(desk->transactionDepth(), 0);
    other->execute("COMMIT");
    EXPECT_EQ(saved(), 0);
    // The clerk tries again.
    db::Transaction t(*desk);
    save(t);
    EXPECT_EQ(saved(), 2);
}

TEST(Connection, DataFolderOnANetworkFileSystemIsRefused)
{
    struct Case {
        qint64 type;
        const char* name;
    };
    const Case cases[] = {{0x6969, "NFS"},     {0x517B, "SMB"},      {0xFF534D42, "CIFS"}, {0xFE534D42, "SMB2"},
                          {0xEF53, ""},        {0x01021994, ""},     {0x9123683E, ""},     {0x58465342, ""}};
    // File system types are told apart by number. An empty name means the type does not count as a
    // network one, so a folder on it is accepted.
    for (const Case& c : cases)
        EXPECT_EQ(db::networkFileSystemName(c.type), c.name) << std::hex << c.type;
    QTemporaryDir dir;
    // This expects the machine's temporary folder to be on a local disk; with that folder on a
    // network share the check fails.
    EXPECT_EQ(db::networkFileSystem(dir.path()), "");
}

TEST(Connection, SecondConnectionOnFilesSeesCommittedRowsAndSchemaIsRecorded)
{
    QTemporaryDir dir;
    auto first = db::Connection::openFolder(dir.path());
    first->execute("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (?, ?)", {"22", 1});
    auto second = db::Connection::openConnectionString(first->connectionString());
    EXPECT_EQ(second->scalar("SELECT KeyValue FROM tbPharmaSwitch WHERE IDKey = ?", {"22"}).toInt(), 1);
    // The count is taken before the folder is reopened. Were a migration applied again and
    // recorded twice, the later count would be higher than this one.
    const int applied = first->scalar("SELECT COUNT(*) FROM BILLING.SchemaMigration").toInt();
    EXPECT_GT(applied, 0);
    first.reset();
    // Reopening applies nothing twice.
    auto again = db::Connection::openFolder(dir.path());
    EXPECT_EQ(again->scalar("SELECT COUNT(*) FROM BILLING.SchemaMigration").toInt(), applied);
    EXPECT_EQ(db::connectionStringElement(again->connectionString(), "Database"), "INVENTORY");
}

// An employee's slip saved before what its lines were charged was kept on them: the data folder
// brought up to date keeps on each of her lines the share of the slip's credit the reports gave
// it, a correction added later under the slip taking none and moving none of it.
TEST(Connection, AnEarlierEmployeesSlipIsBroughtUpToDateAtWhatItsLinesWereCharged)
{
    QTemporaryDir dir;
    {
        auto c = db::Connection::openFolder(dir.path());
        const QString line = "INSERT INTO tbInvStockCard (IdNum, RefNum, ItemID, SummaryCode, EntryType, Quantity, Amount, "
                             "EmployeeAccount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        // These two lines of 72 share the slip's credit of 10.09. Were the correction of 9 counted
        // in, the base would be 153 instead of 144 and each line would take about 4.75 instead of
        // about 5.05.
        c->execute(line, {"454B", "C1", "100106", "CS", 0, 9, 72, "E001"});
        c->execute(line, {"454B", "C1", "100101", "CS", 0, 16, 72, "E001"});
        c->execute(line, {"454B", "C1", "100101", "CS", 3, 2, 9, ""});     // the correction
        c->execute(line, {"454B", "C1", "100106", "CC", 2, 4, 29.72, ""}); // a return
        c->execute(line, {"455B", "C2", "100101", "CS", 0, 1, 4.5, ""});   // another patient's slip
        c->execute("INSERT INTO BILLING.tbBillingLedger (IDNum, RefNum, Amount, DrCr) VALUES (?, ?, ?, ?)",
                   {"454B", "C1", 10.09, "C"});
        // The first opening ran this migration on an empty table. Forgetting that it ran makes the
        // next opening apply it again, now with the rows in place, as for a folder from before it
        // existed.
        c->execute("DELETE FROM BILLING.SchemaMigration WHERE Name LIKE ?", {"%charged_amount_filled%"});
    }
    auto c = db::Connection::openFolder(dir.path());
    const db::Recordset rs = c->query("SELECT ChargedAmount FROM tbInvStockCard ORDER BY StockCardID");
    ASSERT_EQ(rs.recordCount(), 5);
    // The charges must add up to 144 - 10.09 = 133.91. An even split is 66.955 each, so the odd
    // hundredth falls on one line: the first takes 5.05 of the credit and the second 5.04.
    EXPECT_DOUBLE_EQ(rs.at(0, "ChargedAmount").toDouble(), 66.95);
    EXPECT_DOUBLE_EQ(rs.at(1, "ChargedAmount").toDouble(), 66.96);
    // The correction, the return and the other patient's slip keep a null, which says that no
    // charge was worked out for them and is not the same as a charge of zero.
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(rs.at(i, "ChargedAmount").isNull()) << i;
}

// A numbered key takes a number given explicitly too, and the next row numbered by the
// database comes after it, as SQLite's row ids do.
TEST(Connection, ANumberGivenToANumberedKeyIsPassedByTheNextOne)
{
    auto c = db::Connection::openMemory();
    c->execute("INSERT INTO BILLING.tbBillingLedger (LedgerID, RefNum) VALUES (?, ?)", {500, "given"});
    c->execute("INSERT INTO BILLING.tbBillingLedger (RefNum) VALUES (?)", {"next"});
    EXPECT_EQ(c->scalar("SELECT LedgerID FROM BILLING.tbBillingLedger WHERE RefNum = ?", {"next"}).toInt(), 501);
}

TEST(Connection, TransactionRollsBackUnlessCommittedAndNests)
{
    auto c = db::Connection::openMemory();
    {
        // No commit follows, so leaving the block is what rolls the row back.
        db::Transaction t(*c);
        c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('1', 1)");
    }
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbInvSwitch").toInt(), 0);
    {
        db::Transaction outer(*c);
        c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('1', 1)");
        {
            // The inner transaction ends uncommitted and takes back key 2 alone. Key 1, written by
            // the outer one before it, survives to be committed, which is why the list at the end
            // reads "1".
            db::Transaction inner(*c);
            c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('2', 1)");
        }
        outer.commit();
    }
    EXPECT_EQ(c->scalar("SELECT group_concat(IDKey) FROM tbInvSwitch").toString(), "1");
}

TEST(Connection, AFailedStatementUndoesOnlyItselfAtEveryDepth)
{
    auto c = db::Connection::openMemory();
    const auto insert = [&](const QString& key) { c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1)", {key}); };
    // The first ('9', 1) is acceptable by itself and the second breaks the key. User 9 must never
    // appear in the later lists, or half of a failed statement was kept.
    const auto fails = [&] {
        // The same user twice: refused by the table's key, after the first row of the statement.
        EXPECT_THROW(c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('9', 1), ('9', 1)"),
                     platform::AppError);
    };
    {
        db::Transaction outer(*c);
        fails(); // the transaction's first statement
        insert("1");
        fails();
        insert("2");
        {
            db::Transaction inner(*c);
            insert("3");
            fails();
            insert("4");
            inner.commit();
        }
        {
            db::Transaction dropped(*c);
            insert("5");
            fails();
        }
        {
            // A nested transaction whose sole statement failed must still commit, leaving the
            // outer one fit for the statements after it.
            db::Transaction inner(*c);
            fails();
            inner.commit();
        }
        fails();
        insert("6");
        outer.commit();
    }
    const QString rows = c->scalar("SELECT group_concat(UserID) FROM (SELECT UserID FROM tbChargeSlipTerminal ORDER BY UserID) AS t").toString();
    // User 5 is missing because its transaction was dropped without a commit. All the others
    // outlived the failures before and after them, at both depths.
    EXPECT_EQ(rows, "1,2,3,4,6");
    // The connection goes on as before after the transaction.
    fails();
    insert("7");
    // The five users from the transaction and user 7 make 6. A leftover row for user 9 would make
    // it 7.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbChargeSlipTerminal").toInt(), 6);
}

// A listing that fails part way, kept or handed on, undoes only itself: the transaction it ran
// in goes on and commits, and outside one the connection is usable at once. The last row's
// figure overflows on both engines, after the rows before it were sent (nothing sorts them).
TEST(Connection, AReadFailingPartWayUndoesOnlyItself)
{
    auto c = db::Connection::openMemory();
    // The lowest 64-bit integer has no positive counterpart, so ABS of it overflows. It is written
    // as -9223372036854775807 - 1 because 9223372036854775808 does not fit the type before the
    // minus sign is applied.
    const QString sql = "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 3000) "
                        "SELECT k, ABS(CASE WHEN k = 3000 THEN -9223372036854775807 - 1 ELSE k END) AS Figure FROM n";
    const struct {
        const char* road;
        std::function<void()> read;
    } roads[] = {
        {"kept", [&] { c->query(sql); }},
        {"handed on", [&] { c->forEachRow(sql, {}, [](const QVector<QVariant>&) {}); }},
    };
    // The counter gives each insert a user of its own, as the table refuses repeats. Each road
    // inserts three times, once before the failed read, once after it and once in a later
    // transaction, which makes the 6 counted at the end.
    int key = 0;
    const auto insert = [&] { c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1)", {QString::number(++key)}); };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        {
            db::Transaction t(*c);
            insert();
            try {
                road.read();
                ADD_FAILURE() << "the read went through";
            } catch (const platform::AppError& e) {
                // The failure must be classed as the statement's own, so that callers do not take
                // it for a lost connection or a busy database.
                EXPECT_EQ(db::failureOf(e.description()), db::Failure::Statement) << e.description().toStdString();
            }
            insert();
            t.commit();
        }
        EXPECT_THROW(road.read(), platform::AppError);
        db::Transaction t(*c);
        insert();
        t.commit();
    }
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbChargeSlipTerminal").toInt(), 6);
    // With the condition changed to k = 0 no row overflows, since k starts at 1, and the same
    // listing gives all 3000 rows. The limit "k < 3000" is untouched by the replacement.
    EXPECT_EQ(c->query(QString(sql).replace("k = 3000", "k = 0")).recordCount(), 3000);
}

// A value of every column type comes back from a listing, kept or handed on, as the driver
// gives it for one value read alone: the same kind, the same value, a null as a null.
TEST(Connection, EveryColumnTypeReadsAsTheDriverGivesIt)
{
    auto c = db::Connection::openMemory();
    const QStringList columns{
        "CAST(7 AS SMALLINT)", "CAST(-7 AS INTEGER)", "CAST(9000000000 AS BIGINT)", "CAST(-9000000000 AS BIGINT)",
        "CAST(12 AS NUMERIC)", "CAST(12.34567 AS NUMERIC)", "CAST(0.1 AS DOUBLE PRECISION)", "CAST(2.5 AS REAL)",
        "CAST(1 AS BOOLEAN)", "CAST(0 AS BOOLEAN)", "'Peña ü'", "CAST('O''NEIL  ' AS VARCHAR(20))", "''",
        "CAST(NULL AS INTEGER)", "CAST(NULL AS BIGINT)", "CAST(NULL AS NUMERIC)", "CAST(NULL AS VARCHAR(5))",
        "CAST(NULL AS BOOLEAN)", "CAST('2026-02-03' AS DATE)", "CAST('2026-02-03 14:05:06.5' AS TIMESTAMP)",
        "CAST('14:05:06' AS TIME)", "CAST(? AS BYTEA)", "CAST(? AS TEXT)", "COUNT(*)", "SUM(1.5)",
    };
    QStringList fields;
    for (int i = 0; i < columns.size(); ++i)
        fields << columns[i] + " AS V" + QString::number(i);
    // COUNT and SUM without a GROUP BY make the result a single row, which is why one row is
    // enough to hold what is handed on. The aliases V0, V1 and so on tie each field to its place
    // in the list.
    const QString sql = "SELECT " + fields.join(", ") + " FROM tbChargeSlipTerminal";
    c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('1', 1)");
    // The length is given because the bytes begin with a NUL, at which a plain C string would end.
    // The two values fill the question marks in order, the bytes for BYTEA and the text for TEXT.
    const QVariantList values{QByteArray("\x00\x01'\xff", 4), "x'y"};
    const db::Recordset kept = c->query(sql, values);
    QVector<QVariant> handed;
    c->forEachRow(sql, values, [&](const QVector<QVariant>& row) { handed = row; });
    // The driver's own read of the single row.
    QSqlQuery q(c->qt());
    // This query goes straight to the driver, past the connection, so the statement has to be put
    // into the server's dialect here.
    ASSERT_TRUE(q.prepare(c->isServer() ? db::dialect::toPostgresStatement(sql) : sql));
    q.addBindValue(values[0]);
    q.addBindValue(values[1]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    ASSERT_EQ(kept.recordCount(), 1);
    ASSERT_EQ(handed.size(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        const QVariant driver = c->isServer() ? db::pg::fromField(q.value(i), q.record().field(i).typeID()) : q.value(i);
        EXPECT_EQ(kept.fields().value(i), "V" + QString::number(i));
        for (const QVariant& v : {kept.at(0, i), handed[i]}) {
            // The kind is compared separately because QVariant's equality converts between
            // numbers: an int 7 equals a 64-bit 7, and the last check alone would miss the
            // difference.
            EXPECT_EQ(v.typeId(), driver.typeId());
            EXPECT_EQ(v.isNull(), driver.isNull());
            EXPECT_EQ(v, driver);
        }
    }
}

TEST(Connection, FailedStatementRaisesWithTheServerText)
{
    auto c = db::Connection::openMemory();
    try {
        c->query("SELECT * FROM tbNoSuchTable");
        FAIL();
    } catch (const platform::AppError& e) {
        EXPECT_TRUE(e.description().contains("tbNoSuchTable"));
    }
}

TEST(ServerFunctions, ClockAndHostId)
{
    auto c = db::Connection::openMemory();
    // The clock and the host id hold for the whole process, not for this connection. Both are
    // given up at the end with std::nullopt, or later tests would run on a fixed date.
    db::setServerClock(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58)));
    db::setHostId(QString("WS07"));
    EXPECT_EQ(c->scalar("SELECT GETDATE()").toString(), "2026-12-13 23:59:58.000");
    EXPECT_EQ(c->scalar("SELECT HOST_ID() AS HostID").toString(), "WS07");
    // A null string is still a setting and makes HOST_ID() null. std::nullopt, used at the end,
    // withdraws the setting altogether.
    db::setHostId(QString());
    EXPECT_TRUE(c->scalar("SELECT HOST_ID()").isNull());
    db::setServerClock(std::nullopt);
    db::setHostId(std::nullopt);
}

TEST(ServerFunctions, CaseFoldingCoversEveryLetter)
{
    auto c = db::Connection::openMemory();
    struct Case {
        const char* sql;
        QVariantList values;
        const char* expected;
    };
    // Matching "abcbc" with "a%bc" needs the wildcard to back up: the first "bc" leaves text over,
    // so % must stretch to take "bc" and let the last two letters match. With the escape cases, an
    // escaped wildcard stands for itself, and a pattern ending in a lone escape matches nothing.
    const Case cases[] = {
        {"SELECT UPPER(?)", {"peña gauze, Nuñez ł"}, "PEÑA GAUZE, NUÑEZ Ł"},
        {"SELECT LOWER(?)", {"NUÑEZ ÆRØ Ω"}, "nuñez ærø ω"},
        {"SELECT UPPER(?) IS NULL", {QVariant()}, "1"},
        {"SELECT ? LIKE ?", {"PEÑA GAUZE", "peña%"}, "1"},
        {"SELECT ? LIKE ?", {"Nuñez", "NUÑ_Z"}, "1"},
        {"SELECT ? LIKE ?", {"Nunez", "NUÑEZ"}, "0"}, // an accent is not a case
        {"SELECT ? LIKE ?", {"Ωmega Łódź", "%ŁÓDŹ"}, "1"},
        {"SELECT ? LIKE ?", {"abcbc", "a%bc"}, "1"},
        {"SELECT ? LIKE ?", {"abcbd", "a%bc"}, "0"},
        {"SELECT ? LIKE ?", {"", "%"}, "1"},
        {"SELECT ? LIKE ?", {"ab", "a_b"}, "0"},
        {"SELECT (? LIKE ?) IS NULL", {"a", QVariant()}, "1"},
        {"SELECT ? LIKE ? ESCAPE '\\'", {"100%", "100\\%"}, "1"},
        {"SELECT ? LIKE ? ESCAPE '\\'", {"1000", "100\\%"}, "0"},
        {"SELECT ? LIKE ? ESCAPE '\\'", {"ÑA_B", "ña\\_b"}, "1"},
        {"SELECT ? LIKE ? ESCAPE '\\'", {"ÑAxB", "ña\\_b"}, "0"},
        {"SELECT ? LIKE ? ESCAPE '\\'", {"a\\b", "a\\\\%"}, "1"},
        {"SELECT ? LIKE ? ESCAPE '\\'", {"a", "a\\"}, "0"},
        {"SELECT ? LIKE ? ESCAPE 'ñ'", {"50%", "50ñ%"}, "1"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c->scalar(k.sql, k.values).toString().toStdString(), k.expected)
            << k.sql << " " << qPrintable(k.values.value(0).toString());
    // An escape must be a single character; "ab" is an error and not a failed match.
    EXPECT_THROW(c->scalar("SELECT 'a' LIKE 'a' ESCAPE 'ab'"), platform::AppError);
    // The collation of stored text folds every letter too.
    c->execute("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('n1', 'ñandu'), ('n2', 'Peña ')");
    EXPECT_EQ(c->scalar("SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure = ?", {"PEÑA"}).toString(), "n2");
    // Both rows sort before "ÑANDÚ": "Peña" by its first letter, "ñandu" by its last, u coming
    // before ú. Without folding, the small ñ would sort after the capital Ñ and only one row would
    // be counted.
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID IN ('n1', 'n2') AND UnitOfMeasure < ?", {"ÑANDÚ"}).toInt(), 2);

    // The patient search finds a name however it was typed and stored.
    c->execute("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName) VALUES ('H1', 'Nuñez', 'Peña')");
    c->execute("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum) VALUES ('1001', 'H1')");
    // The names typed are the last name in two casings, just its beginning, and the first name,
    // and each must lead to the same patient.
    for (const char* typed : {"nuñez", "NUÑEZ", "NuÑ", "peña"})
        EXPECT_EQ(db::openProcedure(*c, "Pharma_CashAssessmentInfo", {3, 1, typed}).text("IDNum"), "1001") << typed;
    EXPECT_EQ(c->query("SELECT * FROM PATIENT_DATA.tbMaster WHERE LastName = ?", {"NUÑEZ"}).recordCount(), 1);
}

TEST(Procedures, CalledByUpperCasedNameOrPosition)
{
    // The registry is shared by the whole process, so the procedure stays registered after this
    // test. Its name, its parameters and its output are then each asked for in another casing, and
    // one argument is given without its "@".
    db::ProcedureRegistry::instance().add(
        "test_Echo", {{"@ItemID", QMetaType::QString, 10}, {"@Location", QMetaType::QString, 5}, {"@Out", QMetaType::Int, 0, true}},
        [](db::ProcCall& c) {
            c.setOutput("@Out", 7);
            return c.conn.query("SELECT ? AS ItemID, ? AS Location", {c.arg("@ITEMID"), c.arg("@location")});
        });
    auto c = db::Connection::openMemory();
    db::ProcResult byName = db::callProcedure(*c, "TEST_ECHO", QVariantMap{{"itemid", "A'1"}, {"@LOCATION", "21"}});
    EXPECT_EQ(byName.rows.text("ItemID"), "A'1");
    EXPECT_EQ(byName.rows.text("Location"), "21");
    EXPECT_EQ(byName.outputs.value("@OUT").toInt(), 7);
    // Arguments given by position may stop early. The location left out reaches the procedure as a
    // null, not as an empty text.
    db::Recordset byPos = db::openProcedure(*c, "test_Echo", {"B2"});
    EXPECT_EQ(byPos.text("ItemID"), "B2");
    EXPECT_TRUE(byPos.isNull("Location"));
    EXPECT_EQ(db::procedureParameters("test_echo").size(), 3);
    EXPECT_THROW(db::openProcedure(*c, "no_such_proc", {}), platform::AppError);
}

TEST(Connection, EmbeddedCollationOrdersPlainAndAccentedTextAlike)
{
    auto c = db::Connection::openMemory();
    if (c->isServer())
        GTEST_SKIP() << "the server's citext orders text itself";
    // Plain ASCII text takes a quicker path than accented text: both must keep one order,
    // or an index built by one would not be found by the other.
    const QStringList texts{"abc", "ABD", "ab", "ab  ", "a_c", "A_C", "aZ", "a[", "Zz", "zZ ", "é", "É1", "e", "", " a"};
    // Every text is compared with every other in both directions and with itself. The texts with
    // "_" and "[" matter because those characters lie between the capitals and the small letters:
    // "a_c" comes before "aZ" when folded to small letters but after it when folded to capitals.
    for (const QString& a : texts)
        for (const QString& b : texts) {
            QString ta = a, tb = b;
            while (ta.endsWith(' '))
                ta.chop(1);
            while (tb.endsWith(' '))
                tb.chop(1);
            // Qt's own case-blind comparison is the yardstick. It counts trailing blanks, which
            // the collation ignores, so they are cut from both texts first.
            const int expected = ta.compare(tb, Qt::CaseInsensitive);
            const int got = c->scalar("SELECT CASE WHEN ? < ? COLLATE CI THEN -1 WHEN ? = ? COLLATE CI THEN 0 ELSE 1 END",
                                      {a, b, a, b})
                                .toInt();
            // The comparison promises no more than a sign, so it is brought down to -1, 0 or 1 to
            // match what the SQL gives.
            EXPECT_EQ(got, expected < 0 ? -1 : expected > 0 ? 1 : 0) << a.toStdString() << " / " << b.toStdString();
        }
}
