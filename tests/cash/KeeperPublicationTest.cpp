// A keeper who publishes every table of the desk's database (logical replication for a
// reporting copy): a cash assessment saved in its window and its paid receipt issued still go
// through, their numbers and marks updated in tables that had no key before.
#include "CashFixture.h"
#include "cash/PaidAssessment.h"
#include "db/PgSession.h"
#include "platform/FlexGrid.h"
#include "reportengine/Report.h"
#include "support/ProgramFolder.h"
#include <QTemporaryDir>

using cash::PaidAssessment;

namespace {

class CashUnderAPublication : public cash_test::CashAssessment {
protected:
    void SetUp() override
    {
        CashAssessment::SetUp();
        if (!db::pg::testServerConfigured())
            GTEST_SKIP() << "a publication is the server's";
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
        platform::setModalHandler("frmChargeSlipNumber", [](QDialog&) { return 1; });
        exec("CREATE PUBLICATION keeper_all FOR ALL TABLES");
    }
    void TearDown() override
    {
        reportengine::setPrintToFolder({});
        CashAssessment::TearDown();
    }
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    platform::FlexGrid grid;
};

TEST_F(CashUnderAPublication, AnAssessmentAndItsPaidReceiptAreSaved)
{
    mdlMain::CurrentUserID = "1001";
    entry.Form_Load();
    entry.form.patName = "REYES, ANA";
    ASSERT_TRUE(line(1, "100102", "2"));
    ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
    const QString assessed =
        conn().scalar("SELECT MAX(RefNum) FROM BILLING.tbCashAssessment WHERE Name = 'REYES, ANA'").toString();
    ASSERT_FALSE(assessed.isEmpty());

    // The cashier's receipt of it, then its issue.
    exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate) "
         "VALUES ('0050001', 'ASSESS', 'CASH', ?, ?)",
         {assessed, db::toDbDateTime(clock)});
    PaidAssessment receipt(grid);
    receipt.ORNumber = "0050001";
    receipt.AssessNum = assessed;
    receipt.CashName = "REYES, ANA";
    receipt.Form_Load();
    ASSERT_EQ(receipt.SavePrintOR(false), PaidAssessment::Saved::Posted) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = '0050001'").toString(),
              "Y");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050001'").toInt(), 1);
}

} // namespace
