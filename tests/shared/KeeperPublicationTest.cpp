// A keeper who publishes every table of the desk's database for a reporting copy (logical
// replication) makes the server refuse an UPDATE or DELETE on a table that has no key to name its
// rows by. Every desk table has one, on a database set up new and on one brought up to date.
#include "components/clsOxygen.h"
#include "db/PgSession.h"
#include "db/Procedures.h"
#include "shared/AssessmentNumbering.h"
#include "shared/clsCashInfo.h"
#include "support/DeskFixture.h"
#include <gtest/gtest.h>

namespace {

class KeeperPublication : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        if (!db::pg::testServerConfigured())
            GTEST_SKIP() << "a publication is the server's";
    }

    // The desk tables the server holds without a primary key, by schema and name.
    QStringList unkeyed()
    {
        const db::Recordset rs = conn().query(
            "SELECT n.nspname || '.' || c.relname AS t FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind IN ('r', 'p') AND n.nspname IN ('inventory', 'dalvo', 'patient_data', 'billing', "
            "'build_file', 'password', 'station', 'radiology') "
            "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'p') "
            "ORDER BY 1");
        QStringList names;
        for (int i = 0; i < rs.recordCount(); ++i)
            names << rs.at(i, "t").toString();
        return names;
    }

    // Each kind of save that updates or deletes rows of a table that had no key, through the
    // desk's own code, on two desks: the cash assessment's and the oxygen cash desk's numbers and
    // the credit advise's, an assessment revoked, a paid issue's receipt marked, an oxygen charge
    // cancelled, an out-patient number, a stock-card list written again.
    void saveEachKind(int round)
    {
        auto other = testsupport::secondConnection(conn());
        for (db::Connection* desk : {&conn(), other.get()}) {
            SCOPED_TRACE(desk == &conn() ? "first desk" : "second desk");
            for (const auto counter : {mdlMain::AssessmentCounter::Assessment, mdlMain::AssessmentCounter::OxygenCash,
                                       mdlMain::AssessmentCounter::CreditAdvise}) {
                db::Transaction t(*desk);
                EXPECT_FALSE(mdlMain::TakeAssessmentNumber(counter, *desk).isEmpty());
                t.commit();
            }
            EXPECT_EQ(db::openProcedure(*desk, "Pharma_CashRevokeAssessment", {"CS000077"}).value("Revoked").toInt(), 1);
            EXPECT_FALSE(db::callProcedure(*desk, "sp_aopd_GetNewOPDID", QVariantList{QString()}).outputs.value("@IDNUM")
                             .toString()
                             .isEmpty());
            db::callProcedure(*desk, "sp_Inv_InsertMasterInventoryList",
                              QVariantList{"21", "12/01/2026", "12/31/2026"});
        }
        clsCashInfo().Update_CashCommunication("005000" + QString::number(round));
        EXPECT_EQ(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = ?",
                                {"005000" + QString::number(round)})
                      .toString(),
                  "Y");
        const auto oxygen = testsupport::connected<Haskerel::clsOxygen>();
        Haskerel::OxygenRecord reversal;
        reversal.IdNum = "1001";
        reversal.RefNum = "OX" + QString::number(round);
        reversal.Quantity = -1;
        EXPECT_TRUE(oxygen->CancelOxygenRecord(reversal));
    }

    // What those saves find: an unpaid assessment, a receipt, a posted oxygen charge.
    void arrange(int round)
    {
        exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RecordStatus) VALUES ('CS000077', 'LIM', "
             "'100101', '')");
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum) VALUES (?, 'CASH', 'CASH', "
             "'CS000099')",
             {"005000" + QString::number(round)});
        exec("INSERT INTO tbDalvoOxygen (IdNum, RefNum, ItemID, Quantity, Status) VALUES ('1001', ?, 'OXY1', 1, "
             "'Posted')",
             {"OX" + QString::number(round)});
        exec("INSERT INTO tbInvMasterInvList (LocationID, ItemID) VALUES ('21', 'OLD')");
    }
};

// Published whole by the server's keeper, every desk table still takes the desk's saves.
TEST_F(KeeperPublication, EveryDeskTableHasAKeyAndTheDeskSavesUnderAPublicationOfAll)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(unkeyed().join(", ").toStdString(), "");
    exec("CREATE PUBLICATION keeper_all FOR ALL TABLES");
    arrange(1);
    saveEachKind(1);
}

// A database set up before the keys were made gets them as it is brought up to date: its rows
// kept, each with a key of its own, and the desk saves under the publication after.
TEST_F(KeeperPublication, ADatabaseOfTheEarlierSchemaGetsItsKeysAsItIsBroughtUpToDate)
{
    if (IsSkipped())
        return;
    arrange(2);
    // The tables as the earlier schema made them: no key column, no upgrade step recorded, the
    // schema stamp of another version.
    const db::Recordset keyed = conn().query(
        "SELECT format('%I.%I', n.nspname, c.relname) AS t FROM pg_catalog.pg_attribute a "
        "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE a.attname = 'rowkey' AND NOT a.attisdropped AND c.relkind = 'r'");
    ASSERT_GT(keyed.recordCount(), 0);
    for (int i = 0; i < keyed.recordCount(); ++i)
        exec("ALTER TABLE " + keyed.at(i, "t").toString() + " DROP COLUMN RowKey");
    for (const char* schema : {"inventory", "billing", "build_file", "patient_data"})
        exec(QString("DELETE FROM ") + schema + ".SchemaMigration WHERE Name = ?", {"5500_row_keys.server.sql"});
    exec("UPDATE dalvo.schema_stamp SET fingerprint = 'earlier'");
    ASSERT_FALSE(unkeyed().isEmpty());
    const auto counted = [&] {
        return conn().scalar("SELECT (SELECT COUNT(*) FROM BILLING.tbCashAssessment) || '/' || "
                             "(SELECT COUNT(*) FROM PATIENT_DATA.tbOutPatientCounter) || '/' || "
                             "(SELECT COUNT(*) FROM tbDalvoOxygen) || '/' || (SELECT COUNT(*) FROM tbPharmaSwitch)")
            .toString();
    };
    const QString before = counted();
    exec("CREATE PUBLICATION keeper_all FOR ALL TABLES");

    // A desk signs in: the set-up brings the database up to date.
    const QString cs = conn().connectionString();
    db::ServerSettings server;
    server.host = db::connectionStringElement(cs, "Data Source");
    server.port = db::connectionStringElement(cs, "Port").toInt();
    server.database = db::connectionStringElement(cs, "Catalog");
    server.user = db::connectionStringElement(cs, "User ID");
    db::Connection::openServer(server);
    EXPECT_EQ(unkeyed().join(", ").toStdString(), "");
    EXPECT_EQ(counted(), before);
    saveEachKind(2);
}

} // namespace
