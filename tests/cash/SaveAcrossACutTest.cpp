// A cash assessment and a paid receipt's issue whose save the server confirms only after the
// connection broke at its commit: the window that kept the entry is cleared as after its own
// save, nothing is printed, and the entry is on the server once.
#include "CashFixture.h"
#include "cash/PaidAssessment.h"
#include "reportengine/Report.h"
#include "support/PrivateServer.h"
#include "support/ProgramFolder.h"
#include <QTemporaryDir>

namespace {
using cash::PaidAssessment;
using testsupport::KeptWindow;

class CashAcrossACut : public testsupport::AcrossACut<cash_test::CashAssessment> {
protected:
    void SetUp() override
    {
        AcrossACut::SetUp();
        if (IsSkipped())
            return;
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
        platform::setModalHandler("frmChargeSlipNumber", [this](QDialog&) {
            ++numbersShown;
            return 1;
        });
    }
    void TearDown() override
    {
        reportengine::setPrintToFolder({});
        AcrossACut::TearDown();
    }
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    int numbersShown = 0;
};

TEST_F(CashAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    const auto text = [this](const QString& sql, const QVariant& value) { return conn().scalar(sql, {value}).toString(); };
    // How often a window was cleared before its entry was saved.
    int baseline = 0;

    // A walk-in's assessment of one line, saved with Save/Print.
    int formsShown = 0;
    entry.showForm = [&] { ++formsShown; };
    entry.Form_Load();
    const QString buyers[] = {"REYES, ANA", "LIM, ROSA"};
    const KeptWindow assessment{
        "cash assessment",
        [&](int round) {
            entry.form.patName = buyers[round];
            ASSERT_TRUE(line(1, "100101", "2"));
            entry.AssessmentNumber.clear();
            baseline = formsShown;
        },
        [&](int, bool) { EXPECT_FALSE(entry.Save(true)); },
        [&](int round) { return text("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE Name = ?", buyers[round]).toInt(); },
        [&](int round) {
            return "assessment " + text("SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ?", buyers[round]);
        },
        "the list of unpaid assessments",
        [&](int) {
            return formsShown == baseline + 1 && !entry.CanSave() && entry.form.patName == "CASH" &&
                   !entry.AssessmentNumber.isEmpty();
        }};

    // A paid receipt issued with Print.
    platform::FlexGrid receiptCells;
    PaidAssessment receipt(receiptCells);
    int receiptsClosed = 0;
    receipt.closeSaved = [&] { ++receiptsClosed; };
    const auto orNumber = [](int round) { return QString("005000%1").arg(round + 1); };
    const KeptWindow issue{
        "paid receipt",
        [&](int round) {
            const QString assessed = QString("CS90000%1").arg(round + 1);
            exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UnitPrice, "
                 "IdNum, TransDate) VALUES (?, 'LIM, ROSA', '100101', 'CS', 2, 9, 4.5, 'ASSESS', ?)",
                 {assessed, db::toDbDateTime(clock)});
            exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate) "
                 "VALUES (?, 'ASSESS', 'CASH', ?, ?)",
                 {orNumber(round), assessed, db::toDbDateTime(clock)});
            receipt.ORNumber = orNumber(round);
            receipt.AssessNum = assessed;
            receipt.CashName = "LIM, ROSA";
            receipt.Form_Load();
            baseline = receiptsClosed;
        },
        [&](int, bool) { EXPECT_NE(receipt.SavePrintOR(true), PaidAssessment::Saved::Posted); },
        [&](int round) { return text("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?", orNumber(round)).toInt(); },
        [&](int round) { return "official receipt " + orNumber(round); },
        "the stock card",
        [&](int) { return receiptsClosed == baseline + 1 && !receipt.CanSave(); }};

    expectEachClearedOnce({assessment, issue});
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
    EXPECT_EQ(numbersShown, 0);
}

} // namespace
