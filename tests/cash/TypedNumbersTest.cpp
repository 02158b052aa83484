// The cash assessment's number boxes tried with every hostile text: the quantity and the
// discount rates (the Others rate and the class panel's percent) give the window's message and
// change no line; a save with such a rate writes nothing. (The paid receipt's issue takes no
// typed number: its lines are the assessment's own.)
#include "CashFixture.h"
#include "support/HostileNumbers.h"

namespace {
using namespace cash_test;
using cash::DiscountOption;
using testsupport::hostileNumbers;

TEST_F(CashAssessment, EveryNumberBoxReadsTypedNumbersStrictly)
{
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100105")); // stock 25, out price 350
    for (const auto& h : hostileNumbers()) {
        SCOPED_TRACE(h.name.toStdString());
        prompts->shown.clear();
        EXPECT_FALSE(commitQuantity(1, h.text));
        EXPECT_EQ(prompts->texts(),
                  QStringList{h.decimal ? "Invalid quantity because of the decimal." : "Quantity is invalid."});
        EXPECT_EQ(at(1, cash::kQuantity), "");
        EXPECT_EQ(at(1, cash::kAmount), "");
    }
    ASSERT_TRUE(commitQuantity(1, "2"));
    ASSERT_EQ(at(1, cash::kAmount), "700.00");

    // The Others rate, then the class panel's percent: each read as a percent from 0 to 100.
    const struct Panel {
        const char* name;
        bool options;
    } panels[] = {{"Others rate", true}, {"class percent", false}};
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.name);
        mdlMain::isPharmaOptDiscountType = p.options;
        entry.form.option = DiscountOption::Others;
        entry.form.othersText = "CZ-CASH DISCOUNT";
        entry.form.typeA = !p.options;
        entry.form.classText = p.options ? QString() : QString("CZ-CASH DISCOUNT");
        for (const auto& h : hostileNumbers()) {
            SCOPED_TRACE(h.name.toStdString());
            entry.RemoveDiscounts();
            const QString discount = at(1, cash::kDiscount);
            (p.options ? entry.form.rateText : entry.form.percentText) = h.text;
            prompts->shown.clear();
            p.options ? entry.cmdComputeDisc_Click() : entry.cmdApplyA_Click();
            if (h.decimal) {
                EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
                EXPECT_EQ(at(1, cash::kDiscount), "10.50");
                EXPECT_EQ(at(1, cash::kAmount), "689.50");
                continue;
            }
            EXPECT_EQ(prompts->texts(), QStringList{"Invalid discount rate."});
            EXPECT_EQ(at(1, cash::kDiscount), discount);
            EXPECT_EQ(at(1, cash::kAmount), "700.00");
        }
    }

    // The save reads the same rate and refuses it before anything is written.
    mdlMain::isPharmaOptDiscountType = true;
    entry.form.typeA = false;
    entry.form.classText.clear();
    entry.form.patName = "WALK-IN";
    entry.form.rateText = "1e5";
    prompts->shown.clear();
    EXPECT_FALSE(entry.Save(false));
    EXPECT_EQ(prompts->texts(), QStringList{"Invalid discount rate."});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE Name = ?", {"WALK-IN"}).toInt(), 0);
    EXPECT_EQ(at(1, cash::kAmount), "700.00");
}

} // namespace
