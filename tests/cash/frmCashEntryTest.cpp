// The assessment window as a clerk drives it: the grid's editor, its moves and keys, the
// buyer boxes on the controls, the closing question, and a picture of a walk-in assessment.
#include "components/PickList.h"
#include "CashFixture.h"
#include "cash/frmCashEntry.h"
#include "platform/Prompter.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include "platform/FlexGrid.h"
#include "support/CapitalLetters.h"
#include "support/RoadsIntoABox.h"
#include "support/XServer.h"
#include "support/ProgramFolder.h"
#include "reportengine/Report.h"
#include "db/Connection.h"
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QFontMetrics>
#include <QTest>
#include <functional>

namespace {
using cash_test::CashAssessment;

class CashWindow : public CashAssessment {
protected:
    void show(frmCashEntry& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key k) { QTest::keyClick(focus(), k); }
    static void type(const QString& text) { QTest::keyClicks(focus(), text); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // "4. Discounts" ticked and its cash discount chosen, as the clerk chooses it.
    static void cashDiscountChosen(frmCashEntry& w)
    {
        w.chkTypeA->click();
        settle();
        const int cz = w.cboClass->findText("CZ", Qt::MatchStartsWith);
        ASSERT_GT(cz, 0);
        w.cboClass->setCurrentIndex(cz);
        emit w.cboClass->activated(cz);
        settle();
    }
    // A line typed into the grid's editor as the clerk types it: its code and its quantity.
    static void typeLine(const QString& code, const QString& quantity)
    {
        for (const QString& cell : {code, quantity}) {
            type(cell);
            key(Qt::Key_Return);
            settle();
        }
    }
};

// The prices and the cost show their two decimals in the grid while the cells keep the value
// the amounts are worked out from; the totals read the same way.
TEST_F(CashWindow, MoneyFiguresShowTheirTwoDecimals)
{
    frmCashEntry w;
    show(w);
    auto* g = w.grid->flexMSEntry;
    g->setFocus();
    settle();
    typeLine("100101", "3");
    ASSERT_EQ(g->TextMatrix(1, cash::kUnitPrice), "4.5") << "the cell keeps the price as the rules gave it";
    const struct {
        int col;
        QString shown;
    } cases[] = {
        {cash::kUnitPrice, "4.50"},
        {cash::kAtCost, numbers::money(mdlMain::ValD(g->TextMatrix(1, cash::kAtCost)))},
        {cash::kAmount, "13.50"},    // the window's own format, as it was
        {cash::kQuantity, "3"},      // not a money figure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(g->shownText(1, c.col), c.shown);
        EXPECT_GE(g->columnWidth(c.col), QFontMetrics(g->font()).horizontalAdvance(c.shown));
    }
    EXPECT_TRUE(g->shownText(1, cash::kAtCost).contains(QRegularExpression("\\.[0-9][0-9]$")));
    EXPECT_EQ(w.txtTotal->text(), "13.50");
    EXPECT_EQ(w.txtDiscount->text(), "0.00");
}

// The amount's editor opens with the line number and the code still in view: a long description,
// or the VAT columns a senior's discount brings out, do not scroll the grid sideways.
TEST_F(CashWindow, TheAmountsEditorOpensWithTheLineAndItsCodeInView)
{
    const struct {
        const char* what;
        bool vatOut;
    } cases[] = {{"a long description", false}, {"with the VAT columns", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mdlMain::isPharmaOptDiscountType = c.vatOut;
        mdlMain::VATExemptSwitch = c.vatOut;
        frmCashEntry w;
        show(w);
        auto* g = w.grid->flexMSEntry;
        if (c.vatOut) {
            w.optSeniorCitizen->click();
            settle();
            ASSERT_GT(g->ColWidth(cash::kVAT), 0);
        }
        g->setFocus();
        settle();
        type("100105"); // EXAMINATION GLOVES NON-STERILE, MEDIUM, 100S
        key(Qt::Key_Return);
        settle();
        type("2");
        key(Qt::Key_Return);
        settle();
        ASSERT_EQ(g->Col(), cash::kAmount);
        ASSERT_TRUE(w.grid->txtEntry->isVisible());
        EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(g->columnViewportPosition(0), 0) << "the line number in view";
        EXPECT_LE(g->columnViewportPosition(cash::kAmount) + g->columnWidth(cash::kAmount), g->viewport()->width());
        EXPECT_TRUE(g->geometry().contains(w.grid->txtEntry->geometry())) << "the editor over its cell";
        EXPECT_GE(g->columnWidth(cash::kCode), QFontMetrics(g->font()).horizontalAdvance("100105"));
        prompts->answer(platform::BoxAnswer::Yes);
        w.close();
    }
}

TEST_F(CashWindow, EndWalksCodeQuantityAmountAndTheNextLine)
{
    frmCashEntry w;
    show(w);
    auto* g = w.grid->flexMSEntry;
    g->setFocus();
    settle();
    ASSERT_EQ(focus(), w.grid->txtEntry) << "line 1 starts in its code cell";
    EXPECT_EQ(g->Col(), cash::kCode);
    EXPECT_TRUE(w.grid->cmdEntry->isVisible());
    type("100101");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(g->TextMatrix(1, cash::kCode), "100101");
    EXPECT_EQ(g->Col(), cash::kQuantity);
    EXPECT_FALSE(w.grid->cmdEntry->isVisible());
    prompts->allowUnscriptedOk();
    type("3x");
    EXPECT_EQ(w.grid->txtEntry->text(), "") << "a letter in the quantity refuses the typing in words";
    EXPECT_EQ(prompts->last().text, "The quantity typed holds a character the box does not take (only digits and one point go in), so it was not taken. Type the quantity again.");
    type("3");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(g->TextMatrix(1, cash::kAmount), "13.50");
    EXPECT_EQ(w.txtTotal->text(), "13.50");
    EXPECT_EQ(g->Col(), cash::kAmount);
    EXPECT_TRUE(w.grid->txtEntry->isReadOnly()) << "the amount cannot be typed";
    type("9");
    EXPECT_EQ(w.grid->txtEntry->text(), "13.50");
    key(Qt::Key_End);
    settle();
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), cash::kCode);
    // Home walks back from the code cell of line 2: nothing before it.
    key(Qt::Key_Up);
    settle();
    EXPECT_EQ(g->Row(), 1);
    // Nothing opens below an empty line; an empty line starts in its code cell.
    g->setCurrentCell(3, cash::kCode);
    settle();
    EXPECT_FALSE(w.grid->txtEntry->isVisible());
    g->setCurrentCell(2, cash::kQuantity);
    settle();
    EXPECT_FALSE(w.grid->txtEntry->isVisible());
    g->setCurrentCell(1, cash::kStock);
    settle();
    EXPECT_FALSE(w.grid->txtEntry->isVisible()) << "a closed column opens nothing";
    prompts->answer(platform::BoxAnswer::No);
    w.close();
    EXPECT_TRUE(w.isVisible()) << "No keeps the window with its lines";
    EXPECT_EQ(prompts->last().text, "You have unsaved entry.  Do you wish to exit?");
}

// A class chosen without Apply: Enter on a line's amount brings the discounts up to date, and
// the line shows the amount the total is made of, not the one it had before.
TEST_F(CashWindow, EnterOnTheAmountShowsTheAmountTheTotalIsMadeOf)
{
    frmCashEntry w;
    show(w);
    auto* g = w.grid->flexMSEntry;
    g->setFocus();
    settle();
    for (const auto& [row, code, quantity] : {std::tuple{1, "100101", "10"}, {2, "100102", "1"}}) {
        ASSERT_EQ(focus(), w.grid->txtEntry);
        type(code);
        key(Qt::Key_Return);
        settle();
        type(quantity);
        key(Qt::Key_Return);
        settle();
        ASSERT_EQ(g->Row(), row);
        ASSERT_EQ(g->Col(), cash::kAmount);
        key(Qt::Key_End);
        settle();
    }
    ASSERT_EQ(g->TextMatrix(1, cash::kAmount), "45.00"); // 10 at the walk-in's 4.50
    ASSERT_EQ(g->TextMatrix(2, cash::kAmount), "50.00");
    cashDiscountChosen(w);
    ASSERT_EQ(w.cmbA->currentText(), "10");
    ASSERT_EQ(g->TextMatrix(1, cash::kAmount), "45.00") << "nothing is taken off before a commit or Apply";

    g->setCurrentCell(1, cash::kAmount);
    g->setFocus();
    w.grid->flexMSEntry_Click();
    settle();
    ASSERT_EQ(focus(), w.grid->txtEntry);
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(g->TextMatrix(1, cash::kDiscount), "4.50");
    EXPECT_EQ(g->TextMatrix(1, cash::kAmount), "40.50");
    EXPECT_EQ(g->shownText(1, cash::kAmount), "40.50");
    EXPECT_EQ(g->TextMatrix(2, cash::kAmount), "45.00");
    EXPECT_EQ(w.txtTotal->text(), "85.50");
    EXPECT_EQ(w.txtDiscount->text(), "9.50");
    const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath("cash-amount-enter-with-class.png"));
}

// The Percent box holds what the clerk types over its text: 5, 1 and 2, each the start of a rate
// of its list (10.00, 20.00, 50.00), are 5, 1 and 2 %, left by Apply or by Tab; a pick from the
// opened list still works; and the saved slip names the percent the line took.
TEST_F(CashWindow, APercentTypedIsThePercentTaken)
{
    exec("DELETE FROM tbPharmaDiscounts");
    exec("INSERT INTO tbPharmaDiscounts (Discount, DiscountName, DiscountCode, TypeA) VALUES (10, 'TEN', 'T10', 1), "
         "(20, 'TWENTY', 'T20', 1), (50, 'FIFTY', 'T50', 1)");
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    reportengine::setPrintToFolder(printed.path());
    reportengine::clearPrintJobs();
    QString number;
    platform::setModalHandler("frmChargeSlipNumber", [&number](QDialog& d) {
        number = d.findChild<QLabel*>("lblChargeslip")->text();
        return 1;
    });
    frmCashEntry w;
    show(w);
    auto* g = w.grid->flexMSEntry;
    g->setFocus();
    settle();
    typeLine("100106", "10");
    ASSERT_EQ(g->TextMatrix(1, cash::kAmount), "80.00");
    cashDiscountChosen(w);
    QStringList offered;
    for (int i = 0; i < w.cmbA->count(); ++i)
        offered << w.cmbA->itemText(i);
    ASSERT_EQ(offered, (QStringList{"10.00", "20.00", "50.00"}));

    const auto apply = [&] {
        QTest::mouseClick(w.cmdApplyA, Qt::LeftButton);
        settle();
    };
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {{"Apply", apply}, {"Tab", [&] { key(Qt::Key_Tab); settle(); }}};
    for (const QString typed : {"5", "1", "2"}) {
        for (const auto& way : ways) {
            SCOPED_TRACE((typed + ", then " + way.name).toStdString());
            w.cmbA->setFocus();
            w.cmbA->lineEdit()->selectAll();
            settle();
            type(typed);
            way.leave();
            EXPECT_EQ(w.cmbA->currentText(), typed);
            apply();
            EXPECT_EQ(w.cmbA->currentText(), typed);
            EXPECT_EQ(g->TextMatrix(1, cash::kDiscount), numbers::money(80 * typed.toDouble() / 100));
            EXPECT_EQ(g->TextMatrix(1, cash::kAmount), numbers::money(80 - 80 * typed.toDouble() / 100));
        }
    }
    QStringList listed;
    for (int i = 0; i < w.cmbA->count(); ++i)
        listed << w.cmbA->itemText(i);
    EXPECT_EQ(listed, offered) << "what is typed is not added to the list";

    // Picked from the opened list.
    w.cmbA->setFocus();
    w.cmbA->showPopup();
    settle();
    QAbstractItemView* list = w.cmbA->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(w.cmbA->currentText(), "20.00");
    apply();
    EXPECT_EQ(g->TextMatrix(1, cash::kDiscount), "16.00");

    // Typed again and saved: the line, its stored rate and the slip are 5 %.
    w.cmbA->setFocus();
    w.cmbA->lineEdit()->selectAll();
    type("5");
    apply();
    ASSERT_EQ(w.txtTotal->text(), "76.00");
    QTest::mouseClick(w.cmdPrintSave, Qt::LeftButton);
    settle();
    const db::Recordset saved = conn().query(
        "SELECT Discount, DiscountRate, NetAmount, SlipDiscount FROM BILLING.tbCashAssessment WHERE RefNum = ?", {number});
    ASSERT_EQ(saved.recordCount(), 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(saved.number("Discount"), 4);
    EXPECT_DOUBLE_EQ(saved.number("DiscountRate"), 5);
    EXPECT_DOUBLE_EQ(saved.number("NetAmount"), 76);
    EXPECT_EQ(saved.text("SlipDiscount"), "CZ-CASH DISCOUNT 5%");
    ASSERT_FALSE(reportengine::printJobs().isEmpty());
    EXPECT_TRUE(reportengine::printJobs().last().text.contains(QRegularExpression(R"(Discount:\s+CZ-CASH DISCOUNT 5%)")))
        << reportengine::printJobs().last().text.toStdString();
}

TEST_F(CashWindow, PageKeysMoveNineLines)
{
    frmCashEntry w;
    show(w);
    auto* g = w.grid->flexMSEntry;
    for (int r = 1; r <= cash::kLines; ++r)
        g->setTextMatrix(r, cash::kCode, QString::number(200000 + r));
    const struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {{5, Qt::Key_PageUp, 1}, {20, Qt::Key_PageUp, 11}, {35, Qt::Key_PageDown, 39}, {3, Qt::Key_PageDown, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        g->setCurrentCell(c.from, cash::kCode);
        g->setFocus();
        w.grid->flexMSEntry_Click();
        settle();
        ASSERT_EQ(focus(), w.grid->txtEntry);
        key(c.key);
        settle();
        EXPECT_EQ(g->Row(), c.to);
    }
    // Lines with codes but no quantity above 0: the window closes without a question.
    prompts->shown.clear();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(CashWindow, BuyerBoxesOnTheControlsAndAWalkInPicture)
{
    frmCashEntry w;
    show(w);
    EXPECT_EQ(w.windowTitle(), "Assessment Entry");
    EXPECT_EQ(w.lblCaption->text(), "WALK-IN");
    EXPECT_EQ(w.txtIdNumber->text(), "ASSESS");
    EXPECT_EQ(w.txtPatName->text(), "CASH");
    EXPECT_FALSE(w.fraMasterInfo->isEnabled());
    EXPECT_FALSE(w.chkDialysis->isVisible());
    w.chkInPatient->click();
    settle();
    EXPECT_EQ(w.lblCaption->text(), "IN-PATIENT");
    EXPECT_TRUE(w.fraMasterInfo->isEnabled());
    EXPECT_FALSE(w.txtPatName->isEnabled());
    EXPECT_EQ(focus(), w.txtIdNumber);
    type("26001203");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(w.txtPatName->text(), "AQUINO, MIGUEL TORRES");
    EXPECT_EQ(w.txtHospNum->text(), "000453");
    EXPECT_EQ(focus(), w.grid->txtEntry);
    w.chkInPatient->click();
    settle();
    EXPECT_EQ(w.txtIdNumber->text(), "ASSESS");

    // A walk-in with three lines, as the clerk sees it.
    w.txtPatName->setFocus();
    w.txtPatName->selectAll();
    type("dela cruz, juan");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(w.txtPatName->text(), "DELA CRUZ, JUAN");
    const struct {
        const char* code;
        const char* quantity;
    } lines[] = {{"100101", "10"}, {"100104", "2"}, {"100102", "1"}};
    for (const auto& l : lines) {
        ASSERT_EQ(focus(), w.grid->txtEntry);
        type(l.code);
        key(Qt::Key_Return);
        settle();
        type(l.quantity);
        key(Qt::Key_Return);
        settle();
        key(Qt::Key_End);
        settle();
    }
    EXPECT_EQ(w.txtTotal->text(), "163.00");
    const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath("cash-walk-in.png"));
}

// The name and id boxes write in capitals: each lower-case letter goes in as its capital where
// it is typed, and the box keeps a plain box's cursor and undo.
TEST_F(CashWindow, TheNameAndIdBoxesTypeAsAPlainBoxFedCapitals)
{
    frmCashEntry w;
    show(w);
    {
        SCOPED_TRACE("walk-in's name");
        w.txtPatName->setFocus();
        settle(); // the name box selects its text once it has the focus
        testsupport::expectWritesAsAPlainBoxInCapitals(*w.txtPatName);
    }
    w.chkInPatient->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.txtIdNumber->isEnabled());
    {
        SCOPED_TRACE("in-patient's id number");
        w.txtIdNumber->setFocus();
        settle();
        testsupport::expectWritesAsAPlainBoxInCapitals(*w.txtIdNumber);
    }
}

// Letters typed without Caps Lock land where they are typed, the entry keeps what the box shows
// (the name on the slip, the id the window looks up), and the box is not set again under the
// clerk's cursor.
TEST_F(CashWindow, LettersTypedInTheMiddleStayWhereTheyAreTyped)
{
    const struct {
        bool inPatient;
        QLineEdit* frmCashEntry::*box;
        QString cash::CashForm::*kept;
        const char* keys;
        const char* shown;
        int cursor;
    } cases[] = {
        {false, &frmCashEntry::txtPatName, &cash::CashForm::patName, "Juan dela{Home}{Right}{Right}xy", "JUXYAN DELA", 4},
        {false, &frmCashEntry::txtPatName, &cash::CashForm::patName, "Juan dela{Home}{Right}{Right}{S-Right}{S-Right}xyz",
         "JUXYZ DELA", 5},
        {true, &frmCashEntry::txtIdNumber, &cash::CashForm::idNumber, "26001201{Home}x{End}b", "X26001201B", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        frmCashEntry w;
        show(w);
        if (c.inPatient)
            w.chkInPatient->click();
        QLineEdit* box = w.*c.box;
        box->setFocus();
        settle();
        box->setText(QString());
        for (const testsupport::ClerkKey& k : testsupport::clerkKeys(c.keys))
            testsupport::pressClerkKey(*box, k, false);
        settle();
        EXPECT_EQ(box->text().toStdString(), c.shown);
        EXPECT_EQ(box->cursorPosition(), c.cursor);
        EXPECT_EQ((w.entry().form.*c.kept).toStdString(), c.shown);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ((w.entry().form.*c.kept).toStdString(), box->text().toStdString()) << "after Ctrl+Z";
    }
}

// Every greyed box of the buyer's: the walk-in's ID Number, and the name of an out-patient and
// of an in-patient found. It takes nothing by any road (a middle click with text in the X
// selection, a drop, Ctrl+V, a key, ...: testsupport::expectTakesNothing), and the entry keeps
// its buyer: the id, the name and the hospital number.
TEST_F(CashWindow, AGreyedBoxTakesNothingAndTheEntryKeepsItsBuyer)
{
    const struct {
        const char* name;
        std::function<void(frmCashEntry&)> arrange;
        QLineEdit* frmCashEntry::*box;
    } cases[] = {
        {"walk-in's ID Number", [](frmCashEntry&) {}, &frmCashEntry::txtIdNumber},
        {"out-patient's name", [](frmCashEntry& w) { w.chkOutPatient->click(); }, &frmCashEntry::txtPatName},
        {"in-patient's name",
         [](frmCashEntry& w) {
             w.chkInPatient->click();
             settle();
             type("26001203");
             key(Qt::Key_Return);
             settle();
             ASSERT_EQ(w.txtPatName->text(), "AQUINO, MIGUEL TORRES");
         },
         &frmCashEntry::txtPatName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmCashEntry w;
        show(w);
        c.arrange(w);
        settle();
        QLineEdit* box = w.*c.box;
        ASSERT_FALSE(box->isEnabled());
        const cash::CashForm held = w.entry().form;
        testsupport::expectTakesNothing(*box, [&] {
            const cash::CashForm& now = w.entry().form;
            EXPECT_EQ(now.idNumber.toStdString(), held.idNumber.toStdString());
            EXPECT_EQ(now.patName.toStdString(), held.patName.toStdString());
            EXPECT_EQ(now.hospNum.toStdString(), held.hospNum.toStdString());
        });
    }
}

// A fresh window each time, on an X screen of the test's own: the item search opened by Enter on
// the empty Code cell, the code searched and taken, or the code typed straight into the cell, then
// the quantity, every key typed at once as a quick clerk or a barcode reader types them.
TEST_F(CashWindow, TheQuantityTypedAheadLandsOnTheLineOfItsItem)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (CashWindowOnAnXScreen)";
    const struct {
        const char* road;
        bool fromTheName; // the walk-in's name typed first, its Enter leading to the grid
        QStringList keys;
    } roads[] = {
        {"the item search", false, {"\n", "100101\n", "\n", "3\n"}},
        {"the code typed into the cell", false, {"100101\n", "3\n"}},
        {"the name, then the item search", true, {"JUAN\n", "\n", "100101\n", "\n", "3\n"}},
        {"the name, then the code", true, {"JUAN\n", "100101\n", "3\n"}},
    };
    for (const auto& road : roads)
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(std::string(road.road) + ", try " + std::to_string(attempt));
            prompts->shown.clear();
            frmCashEntry w;
            show(w);
            auto* g = w.grid->flexMSEntry;
            if (road.fromTheName)
                w.txtPatName->setFocus();
            else
                g->setFocus();
            settle();
            testsupport::typeStepsOnThisScreen(road.keys);
            EXPECT_EQ(g->TextMatrix(1, cash::kCode).toStdString(), "100101") << prompts->texts().join(" | ").toStdString();
            EXPECT_EQ(g->TextMatrix(1, cash::kQuantity).toStdString(), "3");
            EXPECT_EQ(g->TextMatrix(2, cash::kCode).toStdString(), "");
            EXPECT_FALSE(prompts->texts().contains("Item code not found.")) << prompts->texts().join(" | ").toStdString();
            if (road.fromTheName)
                EXPECT_EQ(w.txtPatName->text().toStdString(), "JUAN");
        }
}

// A walk-in's name and Enter, Enter on the empty Code cell for the item search, and once it is on
// the screen the code, Enter, the quantity and Enter as a quick clerk types them, 25 ms a key, or
// at once: the line holds that item and that quantity.
TEST_F(CashWindow, KeysTypedAtAQuickClerksPaceAfterTheItemSearchIsUpLand)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (CashWindowOnAnXScreen)";
    const auto searchUp = [] { return qobject_cast<components::PickList*>(QApplication::activeModalWidget()) != nullptr; };
    for (const int pause : {25, 0})
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(std::to_string(pause) + " ms a key, try " + std::to_string(attempt));
            prompts->shown.clear();
            frmCashEntry w;
            show(w);
            w.txtPatName->setFocus();
            settle();
            testsupport::typeStepsOnThisScreen({"JUAN\n"});
            testsupport::typeOnceUpOnThisScreen("\n", searchUp, "100101\n3\n", pause);
            auto* g = w.grid->flexMSEntry;
            EXPECT_EQ(g->TextMatrix(1, cash::kCode).toStdString(), "100101") << prompts->texts().join(" | ").toStdString();
            EXPECT_EQ(g->TextMatrix(1, cash::kQuantity).toStdString(), "3");
            EXPECT_EQ(g->TextMatrix(2, cash::kCode).toStdString(), "");
        }
}

// A sale saved by Save or Save/Print, or the window cleared by Clear All: the window is ready for
// the next buyer as when it opened, the keyboard in the buyer's name. The next name and its Enter,
// typed at 100 ms a key, are the name's: no item search opens with it.
TEST_F(CashWindow, AfterASaveAPrintOrAClearTheNextBuyerIsNamedFirst)
{
    int searches = 0;
    platform::setModalHandler("Marquel::frmListDrugs", [&](QDialog&) { return ++searches, 0; });
    platform::setModalHandler("frmChargeSlipNumber", [](QDialog&) { return 1; });
    // Each key to whatever holds the keyboard as it comes, 100 ms after the one before: through the
    // X server where there is one.
    const auto typeAtAClerksPace = [](const QString& keys) {
        if (QGuiApplication::platformName() == "xcb") {
            testsupport::Typist typist(testsupport::Typist::eachKey(keys, 100));
            EXPECT_TRUE(QTest::qWaitFor([&] { return typist.done(); }, 30000));
            QTest::qWait(1500);
            return;
        }
        for (const QChar c : keys) {
            QTest::keyClick(focus(), c == '\n' ? Qt::Key_Return : Qt::Key(c.toUpper().unicode()));
            QTest::qWait(100);
        }
    };
    const struct {
        const char* way;
        QPushButton* frmCashEntry::*button;
        bool saves;
    } ways[] = {
        {"Save", &frmCashEntry::cmdSave, true},
        {"Save/Print", &frmCashEntry::cmdPrintSave, true},
        {"Clear All", &frmCashEntry::cmdClearAll, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        prompts->shown.clear();
        searches = 0;
        const int before = conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment").toInt();
        frmCashEntry w;
        show(w);
        EXPECT_EQ(focus(), w.txtPatName) << "as it opens";
        typeAtAClerksPace("LIM, TERESA\n100101\n3\n");
        auto* g = w.grid->flexMSEntry;
        ASSERT_EQ(g->TextMatrix(1, cash::kQuantity).toStdString(), "3") << prompts->texts().join(" | ").toStdString();
        QTest::mouseClick(w.*way.button, Qt::LeftButton);
        settle();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment").toInt(), before + (way.saves ? 1 : 0))
            << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(g->TextMatrix(1, cash::kCode).toStdString(), "") << "cleared";
        EXPECT_EQ(focus(), w.txtPatName) << "ready for the next buyer";
        typeAtAClerksPace("CRUZ, ANA\n");
        EXPECT_EQ(w.txtPatName->text().toStdString(), "CRUZ, ANA");
        EXPECT_EQ(searches, 0) << "no item search opened with the name";
        EXPECT_EQ(g->TextMatrix(1, cash::kCode).toStdString(), "");
        w.hide();
    }
}

// The same on an X screen, where the middle button pastes the X selection and the X server
// addresses each key as it is typed.
TEST(CashWindowOnAnXScreen, AGreyedBoxTakesNothingAndTheEntryKeepsItsBuyer)
{
    testsupport::expectPassOnAnXScreen({"CashWindow.AGreyedBoxTakesNothingAndTheEntryKeepsItsBuyer",
                                        "CashWindow.TheQuantityTypedAheadLandsOnTheLineOfItsItem",
                                        "CashWindow.KeysTypedAtAQuickClerksPaceAfterTheItemSearchIsUpLand",
                                        "CashWindow.AfterASaveAPrintOrAClearTheNextBuyerIsNamedFirst"});
}

} // namespace
