#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(Connection, ValuesAreBoundAndComeBackUnchanged)
{
    auto c = db::Connection::openMemory();
    const QString nasty = "O'Brien'); DROP TABLE tbInvMaster; --";
    c->execute("INSERT INTO tbInvMaster (ItemID, ItemDesc) VALUES (?, ?)", {"00123", nasty});
    EXPECT_EQ(c->scalar("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = ?", {"00123"}).toString(), nasty);
    EXPECT_TRUE(c->query("SELECT * FROM tbInvMaster WHERE ItemID = ?", {"x' OR 1=1 --"}).isEmpty());
    // Codes stay text: "00123" is not 123.
    EXPECT_TRUE(c->query("SELECT * FROM tbInvMaster WHERE ItemID = ?", {"123"}).isEmpty());
}

TEST(Connection, TextComparesCaseInsensitiveAndBlindToTrailingBlanks)
{
    auto c = db::Connection::openMemory();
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
        EXPECT_GT(c->scalar("SELECT COUNT(*) FROM information_schema.columns WHERE udt_name = 'citext'").toInt(), 100);
        return;
    }
    for (const QString& dbName : db::databaseNames()) {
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

TEST(Connection, SecondConnectionOnFilesSeesCommittedRowsAndSchemaIsRecorded)
{
    QTemporaryDir dir;
    auto first = db::Connection::openFolder(dir.path());
    first->execute("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (?, ?)", {"22", 1});
    auto second = db::Connection::openConnectionString(first->connectionString());
    EXPECT_EQ(second->scalar("SELECT KeyValue FROM tbPharmaSwitch WHERE IDKey = ?", {"22"}).toInt(), 1);
    const int applied = first->scalar("SELECT COUNT(*) FROM BILLING.SchemaMigration").toInt();
    EXPECT_GT(applied, 0);
    first.reset();
    // Reopening applies nothing twice.
    auto again = db::Connection::openFolder(dir.path());
    EXPECT_EQ(again->scalar("SELECT COUNT(*) FROM BILLING.SchemaMigration").toInt(), applied);
    EXPECT_EQ(db::connectionStringElement(again->connectionString(), "Database"), "INVENTORY");
}

TEST(Connection, TransactionRollsBackUnlessCommittedAndNests)
{
    auto c = db::Connection::openMemory();
    {
        db::Transaction t(*c);
        c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('1', 1)");
    }
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM tbInvSwitch").toInt(), 0);
    {
        db::Transaction outer(*c);
        c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('1', 1)");
        {
            db::Transaction inner(*c);
            c->execute("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('2', 1)");
        }
        outer.commit();
    }
    EXPECT_EQ(c->scalar("SELECT group_concat(IDKey) FROM tbInvSwitch").toString(), "1");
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
    db::setServerClock(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58)));
    db::setHostId(QString("WS07"));
    EXPECT_EQ(c->scalar("SELECT GETDATE()").toString(), "2026-12-13 23:59:58.000");
    EXPECT_EQ(c->scalar("SELECT HOST_ID() AS HostID").toString(), "WS07");
    db::setHostId(QString());
    EXPECT_TRUE(c->scalar("SELECT HOST_ID()").isNull());
    db::setServerClock(std::nullopt);
    db::setHostId(std::nullopt);
}

TEST(Procedures, CalledByUpperCasedNameOrPosition)
{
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
    db::Recordset byPos = db::openProcedure(*c, "test_Echo", {"B2"});
    EXPECT_EQ(byPos.text("ItemID"), "B2");
    EXPECT_TRUE(byPos.isNull("Location"));
    EXPECT_EQ(db::procedureParameters("test_echo").size(), 3);
    EXPECT_THROW(db::openProcedure(*c, "no_such_proc", {}), platform::AppError);
}
