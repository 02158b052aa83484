// The return windows kept open for the next entry: each is ready for it at its first box, as when
// it opened, and the clerk's keys for two entries typed one after the other save both.
#include "ReturnFixture.h"
#include "cash/frmPostedOR.h"
#include "posting/Driving.h"
#include "returns/frmReturn.h"
#include "returns/frmReturnCI.h"
#include "returns/frmReturnCash.h"
#include "returns/frmReturnCashEntry.h"
#include <QPushButton>
#include <deque>
#include <memory>

namespace returns_test {
namespace {

void enter() { drive::key(Qt::Key_Return); }
void typeAndEnter(const QString& text)
{
    drive::type(text);
    enter();
}
void altS() { drive::key(Qt::Key_S, Qt::AltModifier); }

class NextEntry : public Returns {
protected:
    // The slip list's clerk chooses these slips, one a showing.
    void slipsChosen(std::deque<QString> chosen)
    {
        auto slips = std::make_shared<std::deque<QString>>(std::move(chosen));
        platform::setModalHandler("Ganwick::frmChargeSlipList", [slips](QDialog& d) {
            auto& list = static_cast<components::PickList&>(d);
            if (slips->empty())
                return 0;
            list.Chosen = slips->front();
            slips->pop_front();
            return 1;
        });
    }
    // The receipt's clerk takes the line of each item, one a showing.
    void receiptLinesTaken(std::deque<QString> taken)
    {
        auto items = std::make_shared<std::deque<QString>>(std::move(taken));
        platform::setModalHandler("frmPostedOR", [items](QDialog& d) {
            auto& picker = static_cast<frmPostedOR&>(d);
            for (int r = 1; !items->empty() && r < picker.flexORDetails->Rows(); ++r)
                if (picker.flexORDetails->TextMatrix(r, 2).trimmed() == items->front()) {
                    picker.flexORDetails->setRow(r);
                    picker.cmdSelect_Click();
                    break;
                }
            if (!items->empty())
                items->pop_front();
            return d.result();
        });
    }
    QStringList returned(const QString& summary)
    {
        QStringList out;
        const db::Recordset rows = conn().query(
            "SELECT IdNum, ItemID, Quantity FROM tbInvStockCard WHERE SummaryCode = ? AND StockCardID > ? ORDER BY StockCardID",
            {summary, since});
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.at(r, "IdNum").toString() + ":" + rows.at(r, "ItemID").toString() + " x"
                    + QString::number(rows.at(r, "Quantity").toDouble());
        return out;
    }
    void SetUp() override
    {
        Returns::SetUp();
        since = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard");
    }
    QVariant since;
};

// Post Returned Items ( OUT-PATIENT ): two visits' memos typed one after the other in the same
// window, each saved with Alt+S. The second starts on line 1's slip, as the first did, with the
// doctor box empty until its own visit is found.
TEST_F(NextEntry, PostReturnedItemsTakesTheNextMemoFromItsFirstLine)
{
    slipsChosen({"112", "113"});
    frmReturn w(Twin::OutPatient, 1);
    ASSERT_TRUE(drive::showActive(w));
    const platform::FlexGrid& g = *w.grid->flexMSEntry;
    const struct {
        const char* visit;
        const char* item;
    } memos[] = {{"454B", "100101"}, {"455B", "100106"}};
    for (const auto& m : memos) {
        SCOPED_TRACE(m.visit);
        ASSERT_EQ(drive::focus(), w.txtFind);
        typeAndEnter(m.visit);
        EXPECT_EQ(g.Row(), 1);
        enter(); // the slip, from its list
        typeAndEnter(m.item);
        typeAndEnter("1");
        ASSERT_FALSE(w.txtDocCode->text().isEmpty());
        altS();
        // Nothing of the memo saved is left: its doctor neither.
        EXPECT_EQ(w.txtDocCode->text(), "");
        EXPECT_EQ(g.TextMatrix(1, 1), "");
    }
    EXPECT_EQ(returned("CC").join(", ").toStdString(), "454B:100101 x1, 455B:100106 x1") << prompts->texts().join(" | ").toStdString();
    EXPECT_FALSE(prompts->texts().contains("That item was not posted to the patient."));
    EXPECT_EQ(programEnds, 0);
}

// Credit Advise: two receipts' advises typed one after the other in the same window, the first
// saved with Alt+S, the second printed with Alt+P. After each the keyboard is on the OR Number
// box and the grid starts again on line 1.
TEST_F(NextEntry, CreditAdviseTakesTheNextReceiptAtItsFirstBox)
{
    receiptLinesTaken({"100113", "100104"});
    frmReturnCash w;
    ASSERT_TRUE(drive::showActive(w));
    const platform::FlexGrid& g = *w.grid->flexMSEntry;
    const auto advised = [this] {
        return conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashCreditAdvise WHERE NOT AdviseNo = 'CS0'").toInt();
    };
    const struct {
        const char* receipt;
        Qt::Key button;
    } advises[] = {{"0048213", Qt::Key_S}, {"0048207", Qt::Key_P}};
    int n = 0;
    for (const auto& a : advises) {
        SCOPED_TRACE(a.receipt);
        ASSERT_EQ(drive::focus(), w.txtORNumber);
        typeAndEnter(a.receipt);
        EXPECT_EQ(g.Row(), 1);
        enter(); // the line, from the receipt
        typeAndEnter("1");
        drive::key(a.button, Qt::AltModifier);
        EXPECT_EQ(advised(), ++n) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(drive::focus(), w.txtORNumber);
        EXPECT_FALSE(g.isEnabled());
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(programEnds, 0);
}

// Entry of Cash Returns: the first Enter on the opened window opens the invoice listing; a
// quantity of 0 is told in words and leaves Save and Print greyed.
TEST_F(NextEntry, CashReturnsOpensTheListingAtTheFirstEnterAndTellsAZeroQuantity)
{
    int listings = 0;
    platform::setModalHandler("frmReturnCI", [&](QDialog& d) {
        ++listings;
        auto& listing = static_cast<frmReturnCI&>(d);
        listing.flexMSHDetails->setCurrentCell(1, 0);
        listing.cmdOK_Click();
        return 1;
    });
    frmReturnCashEntry w;
    ASSERT_TRUE(drive::showActive(w));
    enter();
    EXPECT_EQ(listings, 1);
    const platform::FlexGrid& g = *w.grid->flexMSEntry;
    EXPECT_EQ(g.TextMatrix(1, returns::CashInvoiceReturn::kInvoice), "115");
    prompts->shown.clear();
    typeAndEnter("0");
    EXPECT_EQ(prompts->texts(),
              QStringList{"The quantity returned is 0. This line cannot be saved until its quantity is above 0."});
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_FALSE(w.cmdPrintSave->isEnabled());
    EXPECT_EQ(programEnds, 0);
}

} // namespace
} // namespace returns_test
