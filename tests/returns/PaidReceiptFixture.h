#pragma once
// Paid receipts as the desk makes them: assessed and saved by the cash window, paid at the
// cashier (who may take a card discount off a line), issued by the paid-assessments window;
// and their units brought back by either road, through its picker, editor and save.
#include "ReturnFixture.h"
#include "cash/CashEntry.h"
#include "cash/PaidAssessment.h"
#include "db/Procedures.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/frmReturnCI.h"
#include "cash/frmPostedOR.h"
#include "shared/Numbers.h"
#include "shared/clsPharmaSwitches.h"
#include "shared/mdlMain.h"
#include <functional>

namespace returns_test {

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
inline void PrintTo(const Receipt& r, std::ostream* os) { *os << r.name; }

// The figures with VAT exemption (inventory switch 106) on, the demo's setting.
inline const Receipt kReceipts[] = {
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

class PaidReceipts : public Returns {
public:
    // The assessment as the cash window saves it, paid at the cashier under `receipt` a minute
    // ago; the window's total due less the card discount is `collected`. Gives the assessment
    // number.
    QString pay(const Receipt& r, const QString& receipt, double collected)
    {
        using namespace mdlMain;
        ClientName = r.client;
        VATExemptSwitch = GetInvSwitch("106");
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
            for (const auto& [col, typed] :
                 {std::pair{cash::kCode, QString(s.code)}, {cash::kQuantity, QString::number(s.quantity)}}) {
                grid.setCurrentCell(row, col);
                QString text = typed;
                EXPECT_TRUE(entry.commit(row, col, text)) << said();
                grid.setTextMatrix(row, col, text);
            }
            ++row;
        }
        r.discount(entry);
        EXPECT_DOUBLE_EQ(numbers::roundDecimal(numbers::numberAtStart(entry.form.total) - r.cardDiscount, 2), collected);
        platform::setModalHandler("frmChargeSlipNumber", [](QDialog&) { return 1; });
        EXPECT_TRUE(entry.Save(false)) << said();
        if (r.cardDiscount > 0)
            exec("UPDATE BILLING.tbCashAssessment SET CardDiscount = ? WHERE RefNum = ? AND ItemID = ?",
                 {r.cardDiscount, entry.AssessmentNumber, r.sold.front().code});
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate) "
             "VALUES (?, 'ASSESS', 'CASH', ?, '2001', ?)",
             {receipt, entry.AssessmentNumber, db::toDbDateTime(clock.addSecs(-60))});
        ClientName = "DEMO";
        isPharmaOptDiscountType = false;
        PharmaSwitches().Load(conn(), ClientName);
        prompts->shown.clear();
        return entry.AssessmentNumber;
    }

    // The paid-assessments window opened on the receipt.
    void open(cash::PaidAssessment& issue, const QString& receipt, const QString& assessment)
    {
        issue.ORNumber = receipt;
        issue.AssessNum = assessment;
        issue.CashName = "DELA CRUZ, JUAN";
        issue.Form_Load();
    }

    // Assessed, paid and issued.
    void sell(const Receipt& r, const QString& receipt)
    {
        const QString assessment = pay(r, receipt, r.collected);
        if (::testing::Test::HasFailure())
            return;
        mdlMain::ClientName = r.client;
        platform::FlexGrid paid;
        cash::PaidAssessment issue(paid);
        open(issue, receipt, assessment);
        EXPECT_EQ(issue.SavePrintOR(false), cash::PaidAssessment::Saved::Posted) << said();
        mdlMain::ClientName = "DEMO";
        prompts->shown.clear();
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

    // Units of the receipt's item back by a road, through its picker, editor and save: the
    // amount the editor showed and the amount the save wrote.
    std::pair<double, double> back(Road road, const QString& receipt, const QString& code, int quantity)
    {
        using returns::CashInvoiceReturn;
        using returns::CreditAdvise;
        const QString typed = QString::number(quantity);
        platform::FlexGrid grid;
        grid.setRows(31);
        if (road == Road::Advise) {
            grid.setCols(9);
            CreditAdvise advise(grid);
            EXPECT_TRUE(advise.lookupOR(receipt));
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
        platform::setModalHandler("frmReturnCI", [code, receipt](QDialog& d) {
            auto& listing = static_cast<frmReturnCI&>(d);
            for (int r = 1; r < listing.flexMSHCIList->Rows(); ++r)
                if (listing.flexMSHCIList->TextMatrix(r, 0).trimmed() == receipt) {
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
                                     {receipt}).toDouble()};
    }
    std::string said() const { return prompts->texts().join(" | ").toStdString(); }
};

} // namespace returns_test
