// A paid receipt's items come back by two roads, the credit advise and the cash-invoice return
// (the receipt's issue makes it one of the day's cash invoices). Whatever came back by one
// road is gone for the other: the pickers, the editors and the saves hold both to one sum.
#include "ReturnFixture.h"
#include "cash/PaidAssessment.h"
#include "cash/frmPostedOR.h"
#include "db/Procedures.h"
#include "platform/Prompter.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/frmReturnCI.h"
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace returns_test {
namespace {
using returns::CashInvoiceReturn;
using returns::CreditAdvise;

enum class Road { Advise, CashInvoice };

struct Case {
    const char* name;
    Road first;
    int firstTakes;
    int left; // what the other road may still take of the 3 sold
};

const Case kCases[] = {
    { "AllBackOnTheCashInvoice", Road::CashInvoice, 3, 0 },
    { "AllBackOnAnAdvise", Road::Advise, 3, 0 },
    { "OneBackOnTheCashInvoice", Road::CashInvoice, 1, 2 },
    { "OneBackOnAnAdvise", Road::Advise, 1, 2 },
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Receipt 0048213 sells masks (100113) on two lines, 1 and 2, and has been issued.
class ReceiptReturns : public Returns, public ::testing::WithParamInterface<Case> {
public:
    void SetUp() override
    {
        Returns::SetUp();
        exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IdNum, "
             "HospNum, TransDate) VALUES ('CS000098', 'GARCIA, PEDRO', '100113', 'CS', 2, 360, '1001', 'ASSESS', "
             "'CASH', ?)",
            { db::toDbDateTime(clock.addSecs(-3600)) });
        platform::FlexGrid paid;
        cash::PaidAssessment issue(paid);
        issue.ORNumber = "0048213";
        issue.AssessNum = "CS000098";
        issue.CashName = "GARCIA, PEDRO";
        issue.Form_Load();
        ASSERT_EQ(issue.SavePrintOR(false), cash::PaidAssessment::Saved::Posted) << prompts->texts().join(" | ").toStdString();
        exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('23', 0)");
        advise = std::make_unique<CreditAdvise>(adviseCells);
        adviseCells.setRows(31);
        adviseCells.setCols(9);
        invoice = std::make_unique<CashInvoiceReturn>(cells);
        cells.setRows(31);
        cells.setCols(13);
        invoice->start();
        prompts->shown.clear();
    }
    void TearDown() override
    {
        advise.reset();
        invoice.reset();
        Returns::TearDown();
    }

    static void clear(platform::FlexGrid& grid)
    {
        for (int r = 1; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                grid.setTextMatrix(r, c, QString());
    }
    static int rowOf(const platform::FlexGrid& grid, const QString& text)
    {
        for (int r = 1; r < grid.Rows(); ++r)
            if (grid.TextMatrix(r, 0).trimmed() == text)
                return r;
        return -1;
    }
    // The receipt item picker's first line of masks made current.
    static void onTheMasks(frmPostedOR& picker)
    {
        for (int r = picker.flexORDetails->Rows() - 1; r >= 1; --r)
            if (picker.flexORDetails->TextMatrix(r, 2).trimmed() == "100113")
                picker.flexORDetails->setCurrentCell(r, 0);
    }

    // The road's picker on the receipt's masks: true when it hands the item back; `offered` is
    // the quantity it offers (the advise's Qty. Issued less Returned Qty, the invoice's Qty. Issued).
    bool picks(Road road, double* offered)
    {
        if (road == Road::Advise) {
            clear(adviseCells);
            EXPECT_TRUE(advise->lookupOR("0048213"));
            platform::setModalHandler("frmPostedOR", [](QDialog& d) {
                auto& picker = static_cast<frmPostedOR&>(d);
                onTheMasks(picker);
                picker.cmdSelect_Click();
                return d.result();
            });
            if (!advise->pickItem(1))
                return false;
            // The receipt's lines sold 3 in all, whichever line was picked.
            *offered = 3 - adviseCells.TextMatrix(1, CreditAdvise::kReturnedQty).toDouble();
            return true;
        }
        clear(cells);
        platform::setModalHandler("frmReturnCI", [](QDialog& d) {
            auto& listing = static_cast<frmReturnCI&>(d);
            const int row = rowOf(*listing.flexMSHCIList, "0048213");
            EXPECT_GE(row, 1);
            listing.flexMSHCIList->setCurrentCell(row, 0);
            listing.picker().enterInvoice(row);
            listing.flexMSHDetails->setCurrentCell(rowOf(*listing.flexMSHDetails, "100113"), 0);
            listing.cmdOK_Click();
            return 1;
        });
        QString code;
        if (!invoice->pick(1, code))
            return false;
        *offered = cells.TextMatrix(1, CashInvoiceReturn::kIssued).toDouble();
        return true;
    }
    // The quantity typed into the road's editor.
    bool commits(Road road, int quantity)
    {
        const QString typed = QString::number(quantity);
        if (road == Road::Advise) {
            if (!advise->commitQuantity(1, typed))
                return false;
            adviseCells.setTextMatrix(1, CreditAdvise::kQuantity, typed);
            return true;
        }
        if (!invoice->commitQuantity(1, typed))
            return false;
        cells.setTextMatrix(1, CashInvoiceReturn::kQuantity, typed);
        return true;
    }
    // The line as it stands past the editor, as a window holding an older figure would save it.
    void pastTheEditor(Road road, int quantity)
    {
        if (road == Road::Advise) {
            clear(adviseCells);
            advise->lookupOR("0048213");
            const QStringList line { "0048213", "100113", "FACE MASK", "1", QString::number(quantity), "180", "",
                QString::number(180 * quantity), "0" };
            for (int c = 0; c < line.size(); ++c)
                adviseCells.setTextMatrix(1, c, line[c]);
            return;
        }
        clear(cells);
        cells.setTextMatrix(1, CashInvoiceReturn::kInvoice, "0048213");
        cells.setTextMatrix(1, CashInvoiceReturn::kCode, "100113");
        cells.setTextMatrix(1, CashInvoiceReturn::kDescription, "FACE MASK");
        cells.setTextMatrix(1, CashInvoiceReturn::kIssued, "3");
        cells.setTextMatrix(1, CashInvoiceReturn::kQuantity, QString::number(quantity));
        cells.setTextMatrix(1, CashInvoiceReturn::kUnitAmount, "180.00");
        cells.setTextMatrix(1, CashInvoiceReturn::kAmount, QString::number(180 * quantity) + ".00");
    }
    bool saves(Road road)
    {
        if (road == Road::Advise)
            return advise->save() == CreditAdvise::Saved::Posted;
        return invoice->save() == CashInvoiceReturn::Saved::Posted;
    }
    // Every mask that came back, counted once by the road that took it.
    double returnedByEitherRoad()
    {
        return conn().scalar("SELECT SUM(Quantity) FROM BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213'").toDouble()
            + conn().scalar("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE RefNum = '0048213' "
                            "AND SummaryCode = 'CC' AND CreditMemoNum = '0048213'")
                  .toDouble();
    }
    QString said() const { return prompts->texts().join(" | "); }

    // With DALVO_SCREENSHOTS set: the listing after the return, and the receipt item picker's
    // refusal as the real message box shows it.
    void pictures()
    {
        const QString folder = qEnvironmentVariable("DALVO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        frmReturnCI listing;
        listing.show();
        const int row = rowOf(*listing.flexMSHCIList, "0048213");
        listing.flexMSHCIList->setCurrentCell(row, 0);
        listing.flexMSHDetails->setCurrentCell(rowOf(*listing.flexMSHDetails, "100113"), 0);
        QApplication::processEvents();
        listing.grab().save(QDir(folder).filePath("receipt-returned-on-the-cash-invoice.png"));
        listing.hide();

        platform::QtPrompter real;
        platform::setPrompter(&real);
        frmPostedOR picker;
        picker.ORNum = "0048213";
        platform::setModalHandler("frmPostedOR", [&](QDialog& d) {
            d.show();
            auto& p = static_cast<frmPostedOR&>(d);
            onTheMasks(p);
            QApplication::processEvents();
            QTimer::singleShot(200, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                d.grab().save(QDir(folder).filePath("receipt-item-picker.png"));
                box->grab().save(QDir(folder).filePath("receipt-item-picker-refusal.png"));
                box->accept();
            });
            p.cmdSelect_Click();
            return d.result();
        });
        picker.Show();
        platform::setPrompter(prompts);
    }

    // One round: the first road takes its masks, then the other road is held to what is left.
    void round(const Case& c, bool switch23)
    {
        const Road first = c.first;
        const Road other = first == Road::Advise ? Road::CashInvoice : Road::Advise;
        exec("UPDATE tbPharmaSwitch SET KeyValue = ? WHERE IDKey = '23'", { switch23 ? 1 : 0 });
        double offered = 0;

        // The first road takes its masks through its picker, editor and save.
        ASSERT_TRUE(picks(first, &offered)) << said().toStdString();
        EXPECT_EQ(offered, 3);
        ASSERT_TRUE(commits(first, c.firstTakes)) << said().toStdString();
        ASSERT_TRUE(saves(first)) << said().toStdString();
        prompts->shown.clear();
        // The receipt's two lines of masks show, between them, what still stands of the 540.00
        // paid for the three, whichever road took them: taken off once, none below zero.
        const db::Recordset lines = db::openProcedure(conn(), "Pharma_LoadORDetails", { "0048213", "CS" });
        double standing = 0;
        for (int i = 0; i < lines.recordCount(); ++i)
            if (lines.at(i, "Code").toString().trimmed() == "100113") {
                const double balance = lines.at(i, "Balance").toDouble();
                EXPECT_GE(balance, 0);
                EXPECT_LE(balance, lines.at(i, "Amount").toDouble());
                standing += balance;
            }
        EXPECT_DOUBLE_EQ(standing, 540.0 - 180.0 * c.firstTakes);
        // The cash invoice listing shows them returned, each once, whichever road took them.
        const db::Recordset details = db::openProcedure(conn(), "Pharma_CashDalvoCIDetails", { "0048213" });
        double listedBack = 0;
        for (int i = 0; i < details.recordCount(); ++i)
            if (details.at(i, "Code").toString().trimmed() == "100113"
                && details.at(i, "Transaction").toString().trimmed() == "Returned")
                listedBack += details.at(i, "Quantity").toDouble();
        EXPECT_EQ(listedBack, c.firstTakes);

        // The other road's picker offers what is left, or refuses the item.
        const bool picked = picks(other, &offered);
        EXPECT_EQ(picked, c.left > 0) << said().toStdString();
        if (other == Road::Advise && c.left == 0)
            EXPECT_EQ(prompts->texts(), QStringList { "All quantities have been returned!" });
        if (picked) {
            EXPECT_EQ(offered, c.left);
            // Its editor takes no more than that.
            prompts->shown.clear();
            EXPECT_FALSE(commits(other, c.left + 1));
            EXPECT_EQ(prompts->texts(),
                QStringList { other == Road::Advise ? "Qty returned should be less than or equal to " + QString::number(c.left)
                                                    : QString("Quantity returned is greater than quantity issued.") });
            EXPECT_TRUE(commits(other, c.left)) << said().toStdString();
        }

        // Past the editor, the save refuses one more and writes nothing.
        pastTheEditor(other, c.left + 1);
        prompts->shown.clear();
        EXPECT_FALSE(saves(other));
        EXPECT_TRUE(said().contains("only " + QString::number(c.left) + " of ")) << said().toStdString();
        EXPECT_EQ(returnedByEitherRoad(), c.firstTakes);

        // What is left it takes; then the receipt's 3 are back, each once.
        if (c.left > 0) {
            pastTheEditor(other, c.left);
            prompts->shown.clear();
            EXPECT_TRUE(saves(other)) << said().toStdString();
        }
        EXPECT_EQ(returnedByEitherRoad(), c.left > 0 ? 3 : c.firstTakes);

        if (first == Road::CashInvoice && c.firstTakes == 3 && !switch23)
            pictures();
        // The receipt as issued again for the next round.
        exec("DELETE FROM BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213'");
        exec("DELETE FROM tbInvStockCard WHERE RefNum = '0048213' AND SummaryCode = 'CC'");
    }

    platform::FlexGrid adviseCells;
    std::unique_ptr<CreditAdvise> advise;
    std::unique_ptr<CashInvoiceReturn> invoice;
};
} // namespace

TEST_P(ReceiptReturns, WhatCameBackByOneRoadIsGoneForTheOther)
{
    // Switch 23 decides whether an advise also cards its masks under the receipt.
    for (const bool switch23 : { false, true }) {
        SCOPED_TRACE(switch23 ? "switch 23 on" : "switch 23 off");
        round(GetParam(), switch23);
    }
}

INSTANTIATE_TEST_SUITE_P(BothRoads, ReceiptReturns, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace returns_test
