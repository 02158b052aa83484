// Every window built on the entry grid, as the desk opens it on its screen (1366 x 768): a
// line whose description is long keeps the columns the clerk checks in view.
#include "MainWindowFixture.h"
#include "cash/CashEntry.h"
#include "mainwindow/WindowFactory.h"
#include "platform/ModalDisplay.h"
#include "posting/EntryGrid.h"
#include "posting/ManualPostingEntry.h"
#include "requests/RequestEntry.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/ReturnEntry.h"
#include "support/ColumnsInView.h"
#include "support/DemoDesk.h"
#include <QApplication>
#include <QDialog>
#include <QDir>

namespace {

using mainwindow::WindowOpening;

class EntryGridInView : public testsupport::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        testsupport::openDemoDesk(conn());
        mdlMain::CurrentUserID = "1001";
    }
    void TearDown() override
    {
        platform::clearModalHandlers();
        MainWindowFixture::TearDown();
    }
};

// A description of 80 characters on line 1, with the code, quantity, stock and amount a line
// has: every column up to the amount is in view, with no horizontal scroll bar where the design
// places nothing past the view, and the description whole in its tooltip; so again once the
// grid has been emptied, as a save empties it.
TEST_F(EntryGridInView, ALongDescriptionKeepsEveryColumnInView)
{
    const QString description = "STERILE GAUZE PADS, TEN BY TEN CENTIMETRES, TWELVE PLY, BOX OF ONE HUNDRED, XXXL";
    ASSERT_EQ(description.size(), 80);
    struct Columns {
        int code, description, quantity, stock, amount;
    };
    const Columns posting{posting::kCode, posting::kDescription, posting::kQuantity, posting::kStock, posting::kAmount};
    const Columns requestLine{requests::kCode, requests::kDescription, requests::kIssued, requests::kStock, requests::kAmount};
    const Columns ret{returns::kCode, returns::kDescription, returns::kQuantity, returns::kStock, returns::kAmount};
    using Advise = returns::CreditAdvise;
    using Invoice = returns::CashInvoiceReturn;
    const auto request = [](const char* window, const char* patient, const char* station) {
        return WindowOpening{window, {{"StationName", "WARD"}, {"RequestedStationID", station}, {"PatientID", patient}}};
    };
    const struct {
        WindowOpening opening;
        const char* grid;
        Columns columns;
    } cases[] = {
        {{"frmEntry", {}}, "flexMSEntry", posting},
        {{"frmEntryOP", {}}, "flexMSEntry", posting},
        // Its Type A columns (discount mark, discount and gross) lie past the view by design.
        {{"frmEmployee", {}}, "flexMSEntry", posting},
        {{"frmEntryMarkUp", {}}, "flexMSEntry", posting},
        {{"frmEntryOPMarkUp", {}}, "flexMSEntry", posting},
        {{"frmCashEntry", {}}, "grdItemList", {cash::kCode, cash::kDescription, cash::kQuantity, cash::kStock, cash::kAmount}},
        // The remarks, the nurse and the request date lie past the view by design.
        {request("frmCommEntry", "26001201", "2A"), "flexMSEntry", requestLine},
        {request("frmCommEntryOP", "454B", "OPD"), "flexMSEntry", requestLine},
        {{"frmReturn", {{"ReturnOrAdjustment", 1}}}, "flexMSEntry", ret},
        {{"frmReturn", {{"ReturnOrAdjustment", 2}}}, "flexMSEntry", ret},
        {{"frmReturnOP", {{"ReturnOrAdjustment", 1}}}, "flexMSEntry", ret},
        {{"frmReturnOP", {{"ReturnOrAdjustment", 2}}}, "flexMSEntry", ret},
        {{"frmReturnCash", {}}, "flexMSEntry", {Advise::kCode, Advise::kDescription, Advise::kQuantity, Advise::kStock, Advise::kAmount}},
        {{"frmReturnCashEntry", {}}, "flexMSEntry",
         {Invoice::kCode, Invoice::kDescription, Invoice::kQuantity, Invoice::kStock, Invoice::kAmount}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening.window.toStdString() + " " + c.opening.property("ReturnOrAdjustment").toString().toStdString());
        bool shown = false;
        const auto check = [&](QDialog& w) {
            w.show();
            QApplication::processEvents();
            auto* g = w.findChild<platform::FlexGrid*>(c.grid);
            ASSERT_NE(g, nullptr);
            auto* entry = w.findChild<EntryGrid*>();
            ASSERT_NE(entry, nullptr);
            const Columns& col = c.columns;
            g->setTextMatrix(1, col.code, "SUP-100101");
            g->setTextMatrix(1, col.description, description);
            g->setTextMatrix(1, col.quantity, "1250");
            g->setTextMatrix(1, col.stock, "125000");
            g->setTextMatrix(1, col.amount, "1562500.00");
            QApplication::processEvents();
            {
                SCOPED_TRACE("with the line");
                testsupport::expectEveryColumnInView(*g, {col.description}, col.amount);
                // A picture of the window where DALVO_SCREENSHOTS names a folder (under xvfb-run).
                if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty())
                    w.grab().save(QDir(shots).filePath(c.opening.window + "-long-description.png"));
                EXPECT_LT(g->columnWidth(col.description), g->fontMetrics().horizontalAdvance(description)) << "cut";
            }
            entry->ClearAll();
            QApplication::processEvents();
            {
                SCOPED_TRACE("emptied");
                testsupport::expectEveryColumnInView(*g, {col.description}, col.amount);
            }
        };
        const auto handler = [&](QDialog& w) {
            shown = true;
            check(w);
            w.hide();
            return 0;
        };
        for (const char* cls : {"frmEntry", "frmEntryOP", "frmEmployee", "frmEntryMarkUp", "frmCashEntry", "frmCommEntry",
                                "frmReturn", "frmReturnCash", "frmReturnCashEntry"})
            platform::setModalHandler(cls, handler);
        mainwindow::windowFactory().open(c.opening);
        EXPECT_TRUE(shown);
    }
}

} // namespace
