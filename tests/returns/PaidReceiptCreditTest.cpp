// A paid receipt's units come back at what the buyer paid for them, whatever discount or VAT
// rule made the receipt's total, by the credit advise and the cash-invoice return alike, and the
// receipt's lines show those paid figures.
#include "ReturnFixture.h"
#include "cash/CashEntry.h"
#include "cash/PaidAssessment.h"
#include "cash/frmPostedOR.h"
#include "db/Procedures.h"
#include "returns/CashInvoicePicker.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/frmReturnCI.h"
#include "shared/Numbers.h"
#include "shared/clsPharmaSwitches.h"
#include <QLabel>
#include <functional>

namespace returns_test {
namespace {
using returns::CashInvoiceReturn;
using returns::CreditAdvise;

const QString kReceipt = QStringLiteral("0048300");

struct Sold {
    const char* code;
    int quantity;
    double paid; // what the buyer paid for the line
    double unit; // the unit price the receipt's lines show
};

struct Receipt {
    const char* name;
    const char* client;   // VYL: the cashier's VAT deduction, figures to five decimals
    bool optionsPanel;    // the discount types as options, else the class panel
    std::function<void(cash::CashEntry&)> discount;
    double cardDiscount;  // the cashier's, on the first line
    std::vector<Sold> sold;
    double collected;     // what the cashier took
};
void PrintTo(const Receipt& r, std::ostream* os) { *os << r.name; }

const Receipt kReceipts[] = {
    // The slip says TOTAL DUE 729.00.
    {"ClassDiscount", "DEMO", false,
     [](cash::CashEntry& e) {
         e.form.typeA = true;
         e.cboClass_Click("CZ-CASH DISCOUNT");
         e.cmdApplyA_Click();
     },
     0, {{"100112", 3, 283.50, 94.50}, {"100113", 3, 445.50, 148.50}}, 729.00},
    // Sold at 810.00; the cashier's card takes 10.00 off the alcohol's line.
    {"CardDiscount", "DEMO", false, [](cash::CashEntry&) {}, 10.00,
     {{"100112", 3, 305.00, 101.66}, {"100113", 3, 495.00, 165.00}}, 800.00},
    // A senior: the masks' VAT out and 20% of the rest off (353.57); the VAT-exempt gloves 20%
    // off their price (81.60).
    {"SeniorWithAVATExemptLine", "DEMO", true,
     [](cash::CashEntry& e) {
         e.form.option = cash::DiscountOption::SeniorCitizen;
         e.optSeniorCitizen_Click();
     },
     0, {{"100104", 3, 81.60, 27.20}, {"100113", 3, 353.57, 117.85}}, 435.17},
    // Five-decimal lines 12.29464 and 450.80357 were collected as 463.10: the masks' line
    // carries the centavo the two lines' own roundings lose.
    {"FiveDecimalLines", "VYL", true,
     [](cash::CashEntry& e) {
         e.form.option = cash::DiscountOption::Others;
         e.cboOthers_Click("CZ-CASH DISCOUNT");
         e.cmdComputeDisc_Click();
     },
     0, {{"100101", 3, 12.29, 4.09}, {"100113", 3, 450.81, 150.27}}, 463.10},
};

enum class Road { Advise, CashInvoice };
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

class PaidReceiptCredit : public Returns, public ::testing::WithParamInterface<Receipt> {
public:
    // The assessment as the cash desk saves it, paid at the cashier and issued.
    void sell(const Receipt& r)
    {
        using namespace mdlMain;
        ClientName = r.client;
        VATExemptSwitch = true;
        SeniorCitizenRate = 20;
        isPharmaOptDiscountType = r.optionsPanel;
        PharmaSwitches().Load(conn(), ClientName);
        exec("UPDATE tbInvMaster SET isVATExempt = 1 WHERE ItemID = '100104'");
        platform::FlexGrid grid;
        grid.setRows(cash::kLines + 1);
        grid.setCols(cash::kColumns);
        grid.setFixedCols(1);
        cash::CashEntry entry(grid);
        entry.Form_Load();
        entry.form.patName = "DELA CRUZ, JUAN";
        int row = 1;
        for (const Sold& s : r.sold) {
            for (const auto& [col, typed] : {std::pair{cash::kCode, QString(s.code)}, {cash::kQuantity, QString::number(s.quantity)}}) {
                grid.setCurrentCell(row, col);
                QString text = typed;
                ASSERT_TRUE(entry.commit(row, col, text)) << prompts->texts().join(" | ").toStdString();
                grid.setTextMatrix(row, col, text);
            }
            ++row;
        }
        r.discount(entry);
        ASSERT_EQ(numbers::numberAtStart(entry.form.total) - r.cardDiscount, r.collected);
        platform::setModalHandler("frmChargeSlipNumber", [](QDialog&) { return 1; });
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        if (r.cardDiscount > 0)
            exec("UPDATE BILLING.tbCashAssessment SET CardDiscount = ? WHERE RefNum = ? AND ItemID = ?",
                 {r.cardDiscount, entry.AssessmentNumber, r.sold.front().code});
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate) "
             "VALUES (?, 'ASSESS', 'CASH', ?, '2001', ?)",
             {kReceipt, entry.AssessmentNumber, db::toDbDateTime(clock.addSecs(-60))});
        platform::FlexGrid paid;
        cash::PaidAssessment issue(paid);
        issue.ORNumber = kReceipt;
        issue.AssessNum = entry.AssessmentNumber;
        issue.CashName = "DELA CRUZ, JUAN";
        issue.Form_Load();
        ASSERT_EQ(issue.SavePrintOR(false), cash::PaidAssessment::Saved::Posted) << prompts->texts().join(" | ").toStdString();
        ClientName = "DEMO";
        isPharmaOptDiscountType = false;
        PharmaSwitches().Load(conn(), ClientName);
        prompts->shown.clear();
    }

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

    // The receipt item picker's clerk selects the item's line.
    static void pickerSelects(const QString& code)
    {
        platform::setModalHandler("frmPostedOR", [code](QDialog& d) {
            auto& p = static_cast<frmPostedOR&>(d);
            for (int r = 1; r < p.flexORDetails->Rows(); ++r)
                if (p.flexORDetails->TextMatrix(r, 2).trimmed() == code) {
                    p.flexORDetails->setRow(r);
                    p.cmdSelect_Click();
                    break;
                }
            return d.result();
        });
    }
    // Units of the item back by a road, through its picker, editor and save: the amount the
    // editor showed and the amount the save wrote.
    std::pair<double, double> back(Road road, const QString& code, int quantity)
    {
        const QString typed = QString::number(quantity);
        platform::FlexGrid grid;
        grid.setRows(31);
        if (road == Road::Advise) {
            grid.setCols(9);
            CreditAdvise advise(grid);
            EXPECT_TRUE(advise.lookupOR(kReceipt));
            pickerSelects(code);
            EXPECT_TRUE(advise.pickItem(1)) << said();
            EXPECT_TRUE(advise.commitQuantity(1, typed)) << said();
            grid.setTextMatrix(1, CreditAdvise::kQuantity, typed);
            const double shown = numbers::numberAtStart(grid.TextMatrix(1, CreditAdvise::kAmount));
            EXPECT_EQ(advise.save(), CreditAdvise::Saved::Posted) << said();
            // The cashier posts it before the item's next advise.
            exec("UPDATE BILLING.tbCashCreditAdvise SET RecordStatus = 'P' WHERE AdviseNo = ?", {advise.lastAdvise});
            return {shown, conn().scalar("SELECT Amount FROM BILLING.tbCashCreditAdvise WHERE AdviseNo = ?",
                                         {advise.lastAdvise}).toDouble()};
        }
        grid.setCols(13);
        CashInvoiceReturn entry(grid);
        entry.start();
        platform::setModalHandler("frmReturnCI", [code](QDialog& d) {
            auto& listing = static_cast<frmReturnCI&>(d);
            for (int r = 1; r < listing.flexMSHCIList->Rows(); ++r)
                if (listing.flexMSHCIList->TextMatrix(r, 0).trimmed() == kReceipt) {
                    listing.flexMSHCIList->setCurrentCell(r, 0);
                    listing.picker().enterInvoice(r);
                }
            for (int r = 1; r < listing.flexMSHDetails->Rows(); ++r)
                if (listing.flexMSHDetails->TextMatrix(r, 0).trimmed() == code
                    && listing.flexMSHDetails->TextMatrix(r, 4).trimmed() == "Issued") {
                    listing.flexMSHDetails->setCurrentCell(r, 0);
                    break;
                }
            listing.cmdOK_Click();
            return 1;
        });
        QString text;
        EXPECT_TRUE(entry.pick(1, text)) << said();
        EXPECT_TRUE(entry.commitQuantity(1, typed)) << said();
        grid.setTextMatrix(1, CashInvoiceReturn::kQuantity, typed);
        const double shown = numbers::numberAtStart(grid.TextMatrix(1, CashInvoiceReturn::kAmount));
        EXPECT_EQ(entry.save(), CashInvoiceReturn::Saved::Posted) << said();
        return {shown, conn().scalar("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND SummaryCode = 'CC' "
                                     "ORDER BY StockCardID DESC LIMIT 1",
                                     {kReceipt}).toDouble()};
    }
    std::string said() const { return prompts->texts().join(" | ").toStdString(); }
};
} // namespace

TEST_P(PaidReceiptCredit, EachUnitComesBackAtWhatWasPaidForItByEitherRoad)
{
    const Receipt& r = GetParam();
    sell(r);
    if (HasFatalFailure())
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
                const auto [shown, saved] = back(step.road, s.code, step.quantity);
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
        back(Road::Advise, sold.code, 1);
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
