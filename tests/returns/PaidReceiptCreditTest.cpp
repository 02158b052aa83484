// A paid receipt's units come back at what the buyer paid for them, whatever discount or VAT
// rule made the receipt's total, by the credit advise and the cash-invoice return alike, and the
// receipt's lines show those paid figures.
#include "PaidReceiptFixture.h"
#include <QLabel>

namespace returns_test {
namespace {
using returns::CashInvoiceReturn;
using returns::CreditAdvise;

const QString kReceipt = QStringLiteral("0048300");

struct Step {
    Road road;
    int quantity;
};
struct Plan {
    const char* name;
    std::vector<Step> steps; // each item of the receipt comes back so, all 3 of it
};
const Plan kPlans[] = {
    {"all on one advise", {{Road::Advise, 3}}},
    {"one by one on advises", {{Road::Advise, 1}, {Road::Advise, 1}, {Road::Advise, 1}}},
    {"all on one cash-invoice return", {{Road::CashInvoice, 3}}},
    {"one by one on cash-invoice returns", {{Road::CashInvoice, 1}, {Road::CashInvoice, 1}, {Road::CashInvoice, 1}}},
    {"an advise, then a cash-invoice return", {{Road::Advise, 1}, {Road::CashInvoice, 2}}},
    {"by turns", {{Road::CashInvoice, 1}, {Road::Advise, 1}, {Road::CashInvoice, 1}}},
};

class PaidReceiptCredit : public PaidReceipts, public ::testing::WithParamInterface<Receipt> {
public:
    void sell(const Receipt& r) { PaidReceipts::sell(r, kReceipt); }

    // The receipt item picker as the advise opens it: its lines (unit price, balance, amount per
    // item) and its total.
    struct Shown {
        std::map<QString, std::vector<double>> unit, balance, amount;
        double total = 0;
    };
    Shown picker()
    {
        Shown shown;
        frmPostedOR form;
        form.ORNum = kReceipt;
        platform::setModalHandler("frmPostedOR", [&](QDialog& d) {
            auto* g = static_cast<frmPostedOR&>(d).flexORDetails;
            for (int r = 1; r < g->Rows(); ++r) {
                const QString code = g->TextMatrix(r, 2).trimmed();
                shown.unit[code].push_back(numbers::numberAtStart(g->shownText(r, 4)));
                shown.balance[code].push_back(numbers::numberAtStart(g->shownText(r, 6)));
                shown.amount[code].push_back(numbers::numberAtStart(g->shownText(r, 7)));
            }
            shown.total = numbers::numberAtStart(static_cast<frmPostedOR&>(d).lblTotal->text());
            return 0;
        });
        form.Show();
        return shown;
    }
    // What the cash invoice listing shows issued of each item.
    std::map<QString, double> listedIssued()
    {
        std::map<QString, double> out;
        const db::Recordset rs = db::openProcedure(conn(), "Pharma_CashDalvoCIDetails", {kReceipt});
        for (int i = 0; i < rs.recordCount(); ++i)
            if (rs.at(i, "Transaction").toString() == "Issued")
                out[rs.at(i, "Code").toString().trimmed()] += rs.at(i, "Amount").toDouble();
        return out;
    }
};
} // namespace

TEST_P(PaidReceiptCredit, EachUnitComesBackAtWhatWasPaidForItByEitherRoad)
{
    const Receipt& r = GetParam();
    sell(r);
    if (HasFailure())
        return;

    // The receipt's lines and the cash invoice listing show what was paid, adding up to what
    // the cashier collected.
    const Shown before = picker();
    for (const Sold& s : r.sold) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(before.unit.at(s.code), std::vector<double>{s.unit});
        EXPECT_EQ(before.amount.at(s.code), std::vector<double>{s.paid});
        EXPECT_EQ(before.balance.at(s.code), std::vector<double>{s.paid});
        EXPECT_DOUBLE_EQ(listedIssued().at(s.code), s.paid);
    }
    EXPECT_DOUBLE_EQ(before.total, r.collected);

    for (const Plan& plan : kPlans) {
        SCOPED_TRACE(plan.name);
        double credited = 0;
        for (const Sold& s : r.sold) {
            SCOPED_TRACE(s.code);
            double ofItem = 0;
            int left = s.quantity;
            for (const Step& step : plan.steps) {
                const auto [shown, saved] = back(step.road, kReceipt, s.code, step.quantity);
                left -= step.quantity;
                // The units at the unit price shown; the last of them whatever of the line is left.
                EXPECT_DOUBLE_EQ(saved, left == 0 ? numbers::roundDecimal(s.paid - ofItem, 2) : step.quantity * s.unit);
                EXPECT_DOUBLE_EQ(shown, saved);
                ofItem = numbers::roundDecimal(ofItem + saved, 2);
                credited = numbers::roundDecimal(credited + saved, 2);
                // The picker's balances stand at what is not yet credited.
                const Shown now = picker();
                double standing = 0;
                for (const auto& [code, balances] : now.balance)
                    for (double b : balances)
                        standing += b;
                EXPECT_DOUBLE_EQ(numbers::roundDecimal(standing, 2), numbers::roundDecimal(r.collected - credited, 2));
            }
            EXPECT_DOUBLE_EQ(ofItem, s.paid);
        }
        // All of it back: exactly what the cashier collected.
        EXPECT_DOUBLE_EQ(credited, r.collected);
        exec("DELETE FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ?", {kReceipt});
        exec("DELETE FROM tbInvStockCard WHERE RefNum = ? AND SummaryCode = 'CC'", {kReceipt});
    }

    // One advise brings an item back on two rows: they are credited top down, as the save writes
    // them, and the row with the last units takes the rest, whichever row was typed first.
    const Sold& item = r.sold.back();
    platform::FlexGrid rows;
    rows.setRows(31);
    rows.setCols(9);
    CreditAdvise advise(rows);
    ASSERT_TRUE(advise.lookupOR(kReceipt));
    pickerSelects(item.code);
    ASSERT_TRUE(advise.pickItem(1)) << said();
    ASSERT_TRUE(advise.pickItem(2)) << said();
    for (const auto& [row, typed] : {std::pair{2, "2"}, {1, "1"}}) {
        ASSERT_TRUE(advise.commitQuantity(row, typed)) << said();
        rows.setTextMatrix(row, CreditAdvise::kQuantity, typed);
    }
    const std::vector<double> credits{item.unit, numbers::roundDecimal(item.paid - item.unit, 2)};
    EXPECT_EQ((std::vector<double>{numbers::numberAtStart(rows.TextMatrix(1, CreditAdvise::kAmount)),
                                   numbers::numberAtStart(rows.TextMatrix(2, CreditAdvise::kAmount))}),
              credits);
    ASSERT_EQ(advise.save(), CreditAdvise::Saved::Posted) << said();
    const db::Recordset written = conn().query(
        "SELECT Amount FROM BILLING.tbCashCreditAdvise WHERE AdviseNo = ? ORDER BY AdviseLineID", {advise.lastAdvise});
    ASSERT_EQ(written.recordCount(), 2);
    EXPECT_EQ((std::vector<double>{written.at(0, 0).toDouble(), written.at(1, 0).toDouble()}), credits);
    exec("DELETE FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ?", {kReceipt});

    // The listing's cancellation takes back what is left of each item at the rest of what was paid.
    for (const Sold& sold : r.sold)
        back(Road::Advise, kReceipt, sold.code, 1);
    platform::FlexGrid invoices, details;
    returns::CashInvoicePicker listing(invoices, details);
    listing.load();
    for (int row = 1; row < invoices.Rows(); ++row)
        if (invoices.TextMatrix(row, 0).trimmed() == kReceipt) {
            invoices.setCurrentCell(row, 0);
            listing.enterInvoice(row);
        }
    prompts->answer(platform::BoxAnswer::Yes);
    ASSERT_TRUE(listing.cancelInvoice()) << said();
    for (const Sold& sold : r.sold) {
        SCOPED_TRACE(sold.code);
        const double advised =
            conn().scalar("SELECT SUM(Amount) FROM BILLING.tbCashCreditAdvise WHERE ORNumber = ? AND ItemID = ?",
                          {kReceipt, sold.code}).toDouble();
        const double cancelled = conn().scalar("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? "
                                               "AND SummaryCode = 'CC'",
                                               {kReceipt, sold.code}).toDouble();
        EXPECT_DOUBLE_EQ(numbers::roundDecimal(advised + cancelled, 2), sold.paid);
    }
}

INSTANTIATE_TEST_SUITE_P(Receipts, PaidReceiptCredit, ::testing::ValuesIn(kReceipts),
                         [](const ::testing::TestParamInfo<Receipt>& info) { return std::string(info.param.name); });

} // namespace returns_test
