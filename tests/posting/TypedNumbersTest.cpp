// The number boxes of the in-patient, out-patient and employee postings over the demo hospital,
// each tried with every hostile text: the window's message and nothing written, or the number
// where the box takes it (1.5 in the employee's quantity, which keeps decimals).
#include "EmployeeFixture.h"
#include "OutPatientFixture.h"
#include "PostingChecks.h"
#include "shared/DefaultInstance.h"
#include "shared/Numbers.h"
#include "shared/frmShift.h"
#include "support/HostileNumbers.h"

namespace {
using namespace posting_test;
using testsupport::hostileNumbers;
constexpr int kQuantityColumn = posting::kQuantity;
constexpr int kAmountColumn = posting::kAmount;

// Line 1 holds an item of quantity 2; each hostile text is committed as its quantity.
void triesQuantityBox(posting::ManualPostingEntry& entry, platform::FlexGrid& cells,
                      testsupport::ScriptedPrompter& prompts, bool keepsDecimals)
{
    const QString quantity = cells.TextMatrix(1, kQuantityColumn), amount = cells.TextMatrix(1, kAmountColumn);
    ASSERT_EQ(quantity, "2");
    const double unitPrice = numbers::numberAtStart(cells.TextMatrix(1, 8));
    for (const auto& h : hostileNumbers()) {
        SCOPED_TRACE(h.name.toStdString());
        prompts.shown.clear();
        if (keepsDecimals && h.decimal) {
            EXPECT_TRUE(entry.commitQuantity(1, h.text)) << prompts.texts().join(" | ").toStdString();
            EXPECT_EQ(cells.TextMatrix(1, kAmountColumn), entry.lineAmount(1.5, unitPrice));
            cells.setTextMatrix(1, kAmountColumn, amount);
            continue;
        }
        EXPECT_FALSE(entry.commitQuantity(1, h.text));
        EXPECT_EQ(prompts.texts(),
                  QStringList{h.decimal ? "Invalid quantity because of the decimal." : "Invalid Quantity."});
        EXPECT_EQ(cells.TextMatrix(1, kQuantityColumn), quantity);
        EXPECT_EQ(cells.TextMatrix(1, kAmountColumn), amount);
    }
}

// A header discount percent that is no percent from 0 to 100 discounts nothing: the header
// shows `refused` for it.
void triesDiscountBox(const std::function<QString(const QString&)>& discountOf, const QString& refused)
{
    for (const auto& h : hostileNumbers()) {
        SCOPED_TRACE(h.name.toStdString());
        EXPECT_EQ(discountOf(h.text), h.decimal ? discountOf("1.5") : refused);
    }
}

TEST_F(InPatientPosting, EveryNumberBoxReadsTypedNumbersStrictly)
{
    accept("26001203");
    ASSERT_TRUE(line(1, "100101", "2")) << prompts->texts().join(" | ").toStdString();
    triesQuantityBox(entry, cells, *prompts, false);
}

TEST_F(OutPatientPosting, EveryNumberBoxReadsTypedNumbersStrictly)
{
    choose("454B");
    ASSERT_TRUE(line(1, "100103", "2")) << prompts->texts().join(" | ").toStdString();
    triesQuantityBox(entry, cells, *prompts, false);
    const auto discountOf = [](const QString& box) { return OutPatientEntry::netTotals("100.00", box).discount; };
    // The out-patient's box is hidden and never filled: nothing in it discounts anything.
    triesDiscountBox(discountOf, discountOf("0"));
    EXPECT_NE(discountOf("100"), discountOf("0"));
    EXPECT_EQ(discountOf("100.5"), discountOf("0"));
}

TEST_F(EmployeePosting, EveryNumberBoxReadsTypedNumbersStrictly)
{
    ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
    ASSERT_TRUE(commitLine(entry, cells, 1, "100103", "2")) << prompts->texts().join(" | ").toStdString();
    triesQuantityBox(entry, cells, *prompts, true);
    // The employee's box shows no discount for a text it refuses (the save refuses it too).
    triesDiscountBox([this](const QString& box) { return entry.totals("100.00", box).discount; }, "");
}

// The employee's quantity keeps its decimals through the save: 1.5 is priced and posted as 1.5;
// the in-patient posting still refuses it at the save.
TEST_F(EmployeePosting, AQuantityWithDecimalsIsPricedAndPostedAsTyped)
{
    defaultInstance<frmShift>().setShift(2);
    SaveSide side;
    side.start(entry);
    entry.accountBox = [] { return QString("E001"); };
    ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
    ASSERT_TRUE(commitLine(entry, cells, 1, "100103", "1.5")) << prompts->texts().join(" | ").toStdString();
    const double unitPrice = numbers::numberAtStart(cells.TextMatrix(1, 8));
    ASSERT_GT(unitPrice, 0);
    EXPECT_EQ(cells.TextMatrix(1, kAmountColumn), numbers::format(1.5 * unitPrice, "###0.00"));
    entry.totals(cells.TextMatrix(1, kAmountColumn), "");
    ASSERT_EQ(entry.save("", ""), posting::EmployeeEntry::Saved::Posted) << prompts->texts().join(" | ").toStdString();
    const db::Recordset rows = conn().query(
        "SELECT Quantity, Amount FROM tbInvStockCard WHERE HospNum = ? AND ItemID = ? AND TransDate >= ?",
        {"000454", "100103", db::toDbDateTime(clock)});
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_DOUBLE_EQ(rows.at(0, "Quantity").toDouble(), 1.5);
    EXPECT_NEAR(rows.at(0, "Amount").toDouble(), 1.5 * unitPrice, 0.005);
}

} // namespace
