// The return window of each twin and mode: its caption and header, the find that opens the
// grid, and a line entered through the editor and saved from the window.
#include <QFontMetrics>
#include <QApplication>
#include "platform/FlexGrid.h"
#include "cash/frmPostedOR.h"
#include "returns/frmPostReturn.h"
#include "returns/frmReturn.h"
#include "returns/frmReturnCI.h"
#include "returns/frmReturnCash.h"
#include "returns/frmReturnCashEntry.h"
#include "printing/ReportFiles.h"
#include "components/PickList.h"
#include "ReturnFixture.h"
#include "reportengine/Rendering.h"
#include "returns/ReturnSlip.h"
#include "platform/CharacterLimit.h"
#include "support/CommasInAFigure.h"
#include "support/CostInStep.h"
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace returns_test {

TEST_F(Returns, EachTwinAndModeOpensWithItsCaptionAndHeader)
{
    struct Case {
        Twin twin;
        int mode;
        QString title, numberCaption, totalCaption;
        int labels;
    };
    const std::vector<Case> cases {
        { Twin::InPatient, 1, "Posted Returned Items ( IN-PATIENT )", "&Admission No.", "Total Charges", 7 },
        { Twin::InPatient, 2, "Adjust Posted Items ( IN-PATIENT )", "&Admission No.", "Total Charges", 7 },
        { Twin::OutPatient, 1, "Post Returned Items ( OUT-PATIENT )", "&OPD No.", "Total ", 5 },
        { Twin::OutPatient, 2, "Adjust Posted Items ( OUT-PATIENT )", "&OPD No.", "Total ", 5 },
        { Twin::InPatient, 0, "Dalvo Vuzerevoze", "&Admission No.", "Total Charges", 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        frmReturn window(c.twin, c.mode);
        EXPECT_EQ(window.objectName(), c.twin == Twin::InPatient ? "frmReturn" : "frmReturnOP");
        EXPECT_EQ(window.windowTitle(), c.title);
        QStringList captions;
        for (QLabel* l : window.fraPatInfo->findChildren<QLabel*>())
            captions << l->text();
        EXPECT_TRUE(captions.contains(c.numberCaption));
        EXPECT_TRUE(captions.contains(c.totalCaption));
        EXPECT_TRUE(captions.contains("Credit Memo")); // in both modes
        int labels = 0;
        for (int i = 0; i < 7; ++i)
            labels += window.findChild<QLabel*>(QString("lblPatInfo(%1)").arg(i)) ? 1 : 0;
        EXPECT_EQ(labels, c.labels);
        EXPECT_FALSE(window.grid->flexMSEntry->isEnabled());
        for (QWidget* w : { (QWidget*)window.cmdSave, (QWidget*)window.cmdPrintSave, (QWidget*)window.cmdClearRow })
            EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(window.grid->flexMSEntry->Cols(), 12);
        EXPECT_EQ(window.grid->flexMSEntry->TextMatrix(0, 3).trimmed(), "Qty. Issued");
    }
}

// Each return grid shows its Amount column whole, within the grid's view.
TEST_F(Returns, TheAmountColumnStaysInView)
{
    for (Twin twin : { Twin::InPatient, Twin::OutPatient }) {
        frmReturn window(twin, 1);
        window.show();
        QApplication::processEvents();
        const platform::FlexGrid& g = *window.grid->flexMSEntry;
        const int amount = 6;
        ASSERT_EQ(g.TextMatrix(0, amount), "Amount");
        EXPECT_LE(g.columnViewportPosition(amount) + g.columnWidth(amount), g.viewport()->width());
        EXPECT_GE(g.columnWidth(amount), QFontMetrics(g.font()).horizontalAdvance("Amount"));
    }
}

TEST_F(Returns, TheWindowFindsTheAdmissionAndSavesALine)
{
    frmReturn window(Twin::InPatient, 1);
    window.show();
    window.txtFind->setText("26001201");
    window.cmdFind_Click();
    EXPECT_TRUE(window.grid->flexMSEntry->isEnabled());
    EXPECT_FALSE(window.cmdFind->isEnabled());
    EXPECT_EQ(window.lblPatInfo[5]->text(), " 1");
    EXPECT_EQ(window.lblPatInfo[2]->text(), " DELA PAZ, ROBERTO GARCIA");

    platform::FlexGrid& grid = *window.grid->flexMSEntry;
    grid.setTextMatrix(1, returns::kSlip, "108");
    QString code = "100101";
    ASSERT_TRUE(window.entry().lookupCode(1, code));
    grid.setTextMatrix(1, returns::kCode, code);
    window.grid->refreshTotal();
    EXPECT_EQ(window.lblPatInfo[6]->text(), " " + grid.TextMatrix(1, returns::kAmount));
    ASSERT_TRUE(window.grid->CanSave());
    window.cmdSave_Click();
    EXPECT_EQ(memoRows("1").recordCount(), 1);
    // Cleared for the next patient.
    EXPECT_EQ(window.txtFind->text(), "");
    EXPECT_EQ(window.lblPatInfo[5]->text(), "");
    EXPECT_EQ(window.txtDocCode->text(), "");
    EXPECT_EQ(grid.TextMatrix(1, returns::kCode), "");
    EXPECT_TRUE(window.cmdFind->isEnabled());
    EXPECT_FALSE(window.cmdSave->isEnabled());
    window.hide();
}

// 100,000 characters pasted into the Charge Slip cell (a cell with no limit): the window answers
// at once (the paste costs no more than five times its share of 1,000 characters pasted alike),
// and the cell's editor holds what its line holds of them.
TEST_F(Returns, ALongPasteIntoTheChargeSlipCellAnswersAtOnce)
{
    frmReturn window(Twin::InPatient, 1);
    window.show();
    window.txtFind->setText("26001201");
    window.cmdFind_Click();
    ASSERT_TRUE(window.grid->flexMSEntry->isEnabled());
    window.grid->flexMSEntry->setCurrentCell(1, returns::kSlip);
    window.grid->flexMSEntry_Click();
    QLineEdit& editor = *window.grid->txtEntry;
    ASSERT_TRUE(editor.isVisible());
    ASSERT_EQ(platform::characterLimit(&editor), 0);
    EXPECT_TRUE(testsupport::costsInStep(
        [&](int length) {
            editor.clear();
            QApplication::clipboard()->setText(QString(length, QChar('7')));
            QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
        },
        1000, 100000, 5));
    EXPECT_EQ(editor.text(), QString(editor.maxLength(), QChar('7')));
    window.hide();
}

} // namespace returns_test

#include "lists/frmListPosted.h"
#include "posting/frmEntry.h"
#include <QApplication>
#include <QDir>
#include <QFile>

namespace returns_test {
namespace {
// Saves a picture of the window where DALVO_SHOTS names a folder (runs under xvfb-run).
void shot(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("DALVO_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QApplication::processEvents();
    w.grab().save(folder + "/" + name + ".png");
}

// The paid receipt's item list takes the line of that item.
void receiptPickerTakes(const QString& item)
{
    platform::setModalHandler("frmPostedOR", [item](QDialog& d) {
        auto& picker = static_cast<frmPostedOR&>(d);
        for (int r = 1; r < picker.flexORDetails->Rows(); ++r)
            if (picker.flexORDetails->TextMatrix(r, 2).trimmed() == item) {
                picker.flexORDetails->setRow(r);
                picker.cmdSelect_Click();
            }
        return d.result();
    });
}
} // namespace

// The return road through the windows: three lines charged in the in-patient posting, one of
// them returned in the return window and its credit memo printed, then the posted list.
TEST_F(Returns, TheReturnRoadThroughTheWindows)
{
    mdlMain::ItemListComponent = connected<Marquel::clsListDrugs>();
    frmEntry charge;
    charge.show();
    charge.txtFind->setText("26001203");
    charge.cmdFind_Click();
    platform::FlexGrid& lines = *charge.grid->flexMSEntry;
    int row = 1;
    for (const auto& [item, quantity] : { std::pair { "100103", "2" }, { "100106", "9" }, { "100101", "4" } }) {
        QString code = item;
        lines.setRow(row);
        ASSERT_TRUE(charge.entry().commitCode(row, code));
        lines.setTextMatrix(row, 1, code);
        ASSERT_TRUE(charge.entry().commitQuantity(row, quantity));
        lines.setTextMatrix(row, 4, quantity);
        ++row;
    }
    charge.grid->refreshTotal();
    shot(charge, "1-charged");
    const QString slip = charge.lblPatInfo[5]->text().trimmed();
    charge.cmdSave_Click();
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?", { slip }).toInt(), 3);
    charge.hide();

    frmReturn window(Twin::InPatient, 1);
    window.show();
    window.txtFind->setText("26001203");
    window.cmdFind_Click();
    window.txtDocCode->setText("D014");
    pickerChooses("Ganwick::frmChargeSlipList", slip);
    platform::FlexGrid& grid = *window.grid->flexMSEntry;
    QString text;
    ASSERT_TRUE(window.entry().lookupSlip(1, text));
    grid.setTextMatrix(1, returns::kSlip, text);
    QString code = "100106";
    ASSERT_TRUE(window.entry().lookupCode(1, code));
    grid.setTextMatrix(1, returns::kCode, code);
    ASSERT_TRUE(window.entry().commitQuantity(1, "3"));
    grid.setTextMatrix(1, returns::kQuantity, "3");
    window.grid->refreshTotal();
    window.grid->hideEditor();
    shot(window, "2-return");
    window.cmdPrintSave_Click();
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CMSlip.rpt");
    EXPECT_EQ(memoRows("1").recordCount(), 1);
    // The memo as it printed: its lines are read by the memo number and the admission.
    const QHash<QString, QString> values { { "REFNUM", "1" }, { "ADMNUM", "26001203" },
        { "NAME", "AQUINO, MIGUEL TORRES" } };
    const std::shared_ptr<reportengine::Report> memoReport = returns::openSlip("CMSlip.rpt", values);
    const reportengine::Rendering& memo = memoReport->render();
    ASSERT_GE(memo.pageCount(), 1);
    EXPECT_TRUE(memo.pages[0].plainText().contains("DISPOSABLE SYRINGE")) << memo.pages[0].plainText().toStdString();
    if (!qEnvironmentVariable("DALVO_SHOTS").isEmpty())
        memo.pageImage(0).save(qEnvironmentVariable("DALVO_SHOTS") + "/3-memo.png");
    window.hide();

    QStringList words;
    platform::setModalHandler("frmListPosted", [&](QDialog& d) {
        auto& list = static_cast<frmListPosted&>(d);
        shot(list, "4-posted-list");
        platform::FlexGrid* g = list.findChild<platform::FlexGrid*>();
        for (int c = 0; g && c < g->Cols(); ++c)
            if (g->TextMatrix(0, c).trimmed() == "Transaction")
                for (int r = 1; r < g->Rows(); ++r)
                    words << g->TextMatrix(r, c).trimmed();
        return 0;
    });
    frmListPosted list(lists::inPatientList());
    list.Show("26001203");
    EXPECT_EQ(words.count("Issued"), 3) << words.join(",").toStdString();
    EXPECT_EQ(words.count("Returned"), 1) << words.join(",").toStdString();
}


// The demo hospital's station return, reviewed and printed through its window.
TEST_F(Returns, TheStationReturnThroughItsWindow)
{
    frmPostReturn window;
    platform::setModalHandler("frmPostReturn", [&](QDialog&) {
        shot(window, "5-station-return");
        prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
        window.cmdPrintSave_Click();
        return window.result();
    });
    // The demo shows the memo first; then it is printed.
    int previewed = 0;
    platform::setModalHandler("frmView", [&](QDialog&) {
        ++previewed;
        return 0;
    });
    window.Show("26001201", "000451", "2A-0031", "DELA PAZ, ROBERTO");
    EXPECT_EQ(window.result(), QDialog::Accepted) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(previewed, 1);
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CMSlip.rpt");
    EXPECT_EQ(memoRows("2A-0031").recordCount(), 1);
    const auto memo = returns::openSlip("CMSlip.rpt", { { "REFNUM", "2A-0031" }, { "ADMNUM", "26001201" } });
    const reportengine::Rendering& pages = memo->render();
    EXPECT_TRUE(pages.pages[0].plainText().contains("Unused, seal intact"));
    if (!qEnvironmentVariable("DALVO_SHOTS").isEmpty())
        pages.pageImage(0).save(qEnvironmentVariable("DALVO_SHOTS") + "/6-station-memo.png");
}

// The station return's quantity box takes digits alone by every road: a key, a paste, an input
// method's or dead key's character refuses the typing in words and brings back the figure that
// stood before it, selected; a figure typed over the selected one replaces it, and a point typed
// refuses the typing in words.
TEST_F(Returns, TheStationReturnsQuantityTakesDigitsAlone)
{
    frmPostReturn window;
    QStringList shown;
    QStringList told;
    platform::setModalHandler("frmPostReturn", [&](QDialog&) {
        window.flexMSEntry->setRow(1);
        window.flexMSEntry_Click();
        QLineEdit& box = *window.txtEntry;
        const auto now = [&] { return box.text() + "|" + box.selectedText(); };
        shown << now(); // the cell's figure, selected
        prompts->allowUnscriptedOk();
        const std::function<void()> roads[] = {
            [&] { QTest::keyClicks(&box, "a"); },
            [&] { QTest::keyClicks(&box, "-"); },
            [&] { QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier); },
            [&] {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("\u00f1"));
                QApplication::sendEvent(&box, &commit);
            },
            [&] {
                QApplication::clipboard()->setText(QStringLiteral("1x"));
                QTest::keySequence(&box, QKeySequence::Paste);
            },
        };
        for (const auto& road : roads) {
            QTest::keyClicks(&box, "2");
            prompts->shown.clear();
            road();
            shown << now();
            told << prompts->texts().join(" | ");
        }
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, "3");
        shown << now();
        // A point refuses the typing whole, in words: 3.5 is never 35.
        prompts->shown.clear();
        QTest::keyClicks(&box, ".");
        shown << now();
        told << prompts->texts().join(" | ");
        return 0;
    });
    window.Show("26001201", "000451", "2A-0031", "DELA PAZ, ROBERTO");
    ASSERT_EQ(shown.size(), 8);
    const QString figure = shown[0].section('|', 0, 0);
    EXPECT_FALSE(figure.isEmpty());
    EXPECT_EQ(shown[0], figure + "|" + figure) << "the figure is selected as the box opens";
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(shown[i], figure + "|" + figure) << i;
    EXPECT_EQ(shown[6], "3|");
    EXPECT_EQ(shown[7], figure + "|" + figure);
    const QString digitsOnly = "The quantity typed holds a character the box does not take (only digits go in), so it was "
                               "not taken. The figure before it stands again, selected: type the quantity again.";
    EXPECT_EQ(told, QStringList(6, digitsOnly));
}

// Rows whose Returned are 2 and 1: 1 and Enter on row 1 moves the editor to row 2, which shows
// its own 1. A point typed there is refused in words and brings back that 1, selected, never row
// 1's 2 from the typing before the move; Enter commits row 2 as 1, and the save credits 1 of each. The editor stays over
// row 2 while the box that tells is up.
TEST_F(Returns, ARefusalOnTheNextRowOfAStationReturnBringsBackThatRowsFigure)
{
    exec("UPDATE tbPharmaCommunication SET qtyr = 2 WHERE CreditMemo = '2A-0031' AND ItemID = '100103'");
    exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Amount, Remarks, UserID, "
         "ChargeSlip, qtyi, qtyr, CreditMemo, isPosted) VALUES ('26001201', '000451', '2A', 'CC', '100101', 5, "
         "'Unused', 'N201', '108', 15, 1, '2A-0031', 0)");
    frmPostReturn window;
    platform::setModalHandler("frmPostReturn", [&](QDialog&) {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        platform::FlexGrid& grid = *window.flexMSEntry;
        QLineEdit& box = *window.txtEntry;
        constexpr int kReturned = returns::StationReturn::kReturned;
        EXPECT_EQ(grid.TextMatrix(1, returns::StationReturn::kItem), "100103");
        EXPECT_EQ(grid.TextMatrix(1, kReturned), "2");
        EXPECT_EQ(grid.TextMatrix(2, kReturned), "1");
        grid.setRow(1);
        window.flexMSEntry_Click();
        EXPECT_EQ(box.selectedText(), "2");
        QTest::keyClicks(&box, "1");
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(grid.Row(), 2);
        EXPECT_EQ(box.text(), "1");
        prompts->shown.clear();
        // The box that tells takes the keyboard while it is up, and gives it back.
        QDialog told(&window);
        prompts->whileShown = [&](const testsupport::ScriptedPrompter::Shown&) {
            told.show();
            told.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&told));
            told.hide();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        };
        QTest::keyClicks(&box, "1.");
        prompts->whileShown = nullptr;
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &box);
        EXPECT_EQ(box.text(), "1");
        EXPECT_EQ(box.selectedText(), "1");
        EXPECT_EQ(prompts->texts(),
                  QStringList{"The quantity typed holds a character the box does not take (only digits go in), so it "
                              "was not taken. The figure before it stands again, selected: type the quantity again."});
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(grid.TextMatrix(1, kReturned), "1");
        EXPECT_EQ(grid.TextMatrix(2, kReturned), "1");
        prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
        window.cmdSave_Click();
        return window.result();
    });
    window.Show("26001201", "000451", "2A-0031", "DELA PAZ, ROBERTO");
    EXPECT_EQ(window.result(), QDialog::Accepted) << prompts->texts().join(" | ").toStdString();
    const db::Recordset rows = memoRows("2A-0031");
    ASSERT_EQ(rows.recordCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(rows.at(r, "Quantity").toDouble(), 1.0) << rows.at(r, "ItemID").toString().toStdString();
}

// The quantity cells of the return windows (both twins, the credit advise and the cash-invoice
// return) take a figure as every number box does: "1,5" and "1,500" are refused in words, and the
// quantity before them stands.
TEST_F(Returns, ACommaInAReturnsQuantityCellIsRefusedInWords)
{
    // The line's quantity cell under the editor, as a click on it opens it.
    const auto tryQuantity = [this](QDialog& window, EntryGrid& grid, int quantity) {
        platform::FlexGrid& cells = *grid.flexMSEntry;
        const QString figure = cells.TextMatrix(1, quantity);
        ASSERT_FALSE(figure.isEmpty());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        cells.setFocus();
        cells.setCurrentCell(1, quantity);
        if (QApplication::focusWidget() != grid.txtEntry)
            grid.flexMSEntry_Click();
        ASSERT_EQ(QApplication::focusWidget(), grid.txtEntry);
        ASSERT_EQ(grid.txtEntry->text(), figure);
        testsupport::expectCommasRefused(*grid.txtEntry, "quantity", *prompts);
        EXPECT_EQ(cells.TextMatrix(1, quantity), figure);
    };
    for (const Twin twin : {Twin::InPatient, Twin::OutPatient}) {
        SCOPED_TRACE(twin == Twin::InPatient ? "in-patient return" : "out-patient return");
        exec("UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = NULL, LateCharges = 0 WHERE IDNum = '454B'");
        frmReturn window(twin, 1);
        window.show();
        window.txtFind->setText(twin == Twin::InPatient ? "26001201" : "454B");
        window.cmdFind_Click();
        ASSERT_TRUE(window.grid->flexMSEntry->isEnabled()) << prompts->texts().join(" | ").toStdString();
        platform::FlexGrid& grid = *window.grid->flexMSEntry;
        grid.setTextMatrix(1, returns::kSlip, twin == Twin::InPatient ? "108" : "112");
        QString code = "100101";
        ASSERT_TRUE(window.entry().lookupCode(1, code)) << prompts->texts().join(" | ").toStdString();
        grid.setTextMatrix(1, returns::kCode, code);
        ASSERT_TRUE(window.entry().commitQuantity(1, "2"));
        grid.setTextMatrix(1, returns::kQuantity, "2");
        tryQuantity(window, *window.grid, returns::kQuantity);
    }
    {
        SCOPED_TRACE("credit advise");
        frmReturnCash window;
        window.show();
        window.txtORNumber->setText("0048213");
        window.cmdORNumber_Click();
        receiptPickerTakes("100113");
        ASSERT_TRUE(window.advise().pickItem(1));
        ASSERT_TRUE(window.advise().commitQuantity(1, "1"));
        window.grid->flexMSEntry->setTextMatrix(1, returns::CreditAdvise::kQuantity, "1");
        tryQuantity(window, *window.grid, returns::CreditAdvise::kQuantity);
    }
    {
        SCOPED_TRACE("cash-invoice return");
        frmReturnCashEntry window;
        window.show();
        platform::setModalHandler("frmReturnCI", [](QDialog& d) {
            auto& listing = static_cast<frmReturnCI&>(d);
            listing.flexMSHDetails->setCurrentCell(1, 0);
            listing.cmdOK_Click();
            return 1;
        });
        QString code;
        ASSERT_TRUE(window.entry().pick(1, code));
        ASSERT_TRUE(window.entry().commitQuantity(1, "1"));
        window.grid->flexMSEntry->setTextMatrix(1, returns::CashInvoiceReturn::kQuantity, "1");
        tryQuantity(window, *window.grid, returns::CashInvoiceReturn::kQuantity);
    }
}

// A paid receipt of the demo hospital revoked into a credit advise and printed.
TEST_F(Returns, APaidReceiptBecomesACreditAdvise)
{
    frmReturnCash window;
    window.show();
    window.txtORNumber->setText("0048213");
    window.cmdORNumber_Click();
    EXPECT_FALSE(window.txtORNumber->isEnabled());
    receiptPickerTakes("100113");
    returns::CreditAdvise& advise = window.advise();
    platform::FlexGrid& grid = *window.grid->flexMSEntry;
    ASSERT_TRUE(advise.pickItem(1));
    ASSERT_TRUE(advise.commitQuantity(1, "1"));
    grid.setTextMatrix(1, returns::CreditAdvise::kQuantity, "1");
    window.grid->hideEditor();
    shot(window, "7-credit-advise");
    window.cmdPrintSave_Click();
    ASSERT_EQ(reportengine::printJobs().size(), 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CashCM_Slip.rpt");
    EXPECT_TRUE(window.txtORNumber->text().isEmpty()); // cleared for the next advise
    const auto slip = reportengine::Report::open(returns::slipPath("CashCM_Slip.rpt"));
    slip->setParameterValue("@ORNumber", "0048213");
    slip->setParameterValue("@AdviseNo", "CS1");
    mdlMain::repointReportTables(*slip, "BILLING");
    const reportengine::Rendering& pages = slip->render();
    EXPECT_TRUE(pages.pages[0].plainText().contains("100113"));
    if (!qEnvironmentVariable("DALVO_SHOTS").isEmpty())
        pages.pageImage(0).save(qEnvironmentVariable("DALVO_SHOTS") + "/8-advise-slip.png");
    window.hide();
}

// The demo hospital's walk-in cash invoice returned through the cash-invoice window.
TEST_F(Returns, ACashInvoiceReturnedThroughItsWindow)
{
    frmReturnCashEntry window;
    window.show();
    platform::setModalHandler("frmReturnCI", [](QDialog& d) {
        auto& listing = static_cast<frmReturnCI&>(d);
        shot(listing, "9-invoice-listing");
        listing.flexMSHDetails->setCurrentCell(1, 0);
        listing.cmdOK_Click();
        return 1;
    });
    platform::FlexGrid& grid = *window.grid->flexMSEntry;
    QString code;
    ASSERT_TRUE(window.entry().pick(1, code));
    EXPECT_EQ(grid.TextMatrix(1, returns::CashInvoiceReturn::kInvoice), "115");
    ASSERT_TRUE(window.entry().commitQuantity(1, "1"));
    grid.setTextMatrix(1, returns::CashInvoiceReturn::kQuantity, "1");
    window.lblTotal->setText(window.entry().totalText());
    window.grid->hideEditor();
    shot(window, "10-cash-invoice-return");
    window.cmdPrintSave_Click();
    ASSERT_EQ(reportengine::printJobs().size(), 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '115' AND SummaryCode = 'CC'").toInt(), 2); // the demo's own and this one
    window.hide();
}

} // namespace returns_test
