// The request forms on screen: the grid's editor, its keys and spinner, the closed lines, the
// closing questions; and the road of a request from the station to the printed slip.
#include "RequestFixture.h"
#include "../posting/Driving.h"
#include "mainwindow/WindowFactory.h"
#include "requests/frmCommEntry.h"
#include "components/Patient.h"
#include "db/Procedures.h"
#include "printing/frmView.h"
#include "platform/UpDown.h"
#include "posting/frmPriceInOut.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace requests;
using platform::BoxAnswer;

namespace requests_test {
namespace {

class RequestWindow : public RequestForms {
protected:
    void SetUp() override
    {
        RequestForms::SetUp();
        for (const char* item : {"100101", "100106", "100108"})
            request("26001202", "3B", item, 2, "remarks of " + QString(item));
    }
    void TearDown() override
    {
        window.reset();
        RequestForms::TearDown();
    }
    void show(const RequestFormKind& kind, const QString& id, const QString& station)
    {
        window = std::make_unique<frmCommEntry>(kind);
        window->PatientID = id;
        window->RequestedStationID = station;
        window->Form_Load();
        ASSERT_TRUE(drive::showActive(*window));
        QCoreApplication::processEvents();
        flex = window->grid->flexMSEntry;
    }
    // The clerk clicks the cell: the editor opens over it.
    void at(int row, int col)
    {
        flex->setFocus();
        flex->setCurrentCell(row, col);
        window->grid->flexMSEntry_Click();
        QCoreApplication::processEvents();
    }
    bool editorOpen() const { return window->grid->txtEntry->isVisible(); }

    std::unique_ptr<frmCommEntry> window;
    platform::FlexGrid* flex = nullptr;
};

TEST_F(RequestWindow, EditorMovesBetweenCodeAndQuantity)
{
    show(inPatientForm(), "26001202", "3B");
    ASSERT_EQ(flex->Rows(), 4);
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(flex->Row(), 1);
    EXPECT_EQ(flex->Col(), kCode);
    const struct {
        int row, col;
        Qt::Key key;
        int toRow, toCol;
        bool open;
    } cases[] = {
        {1, kCode, Qt::Key_End, 1, kIssued, true},   {1, kIssued, Qt::Key_End, 2, kCode, true},
        {2, kIssued, Qt::Key_End, 3, kCode, true},   {3, kIssued, Qt::Key_End, 3, kCode, true}, // the last line
        {2, kIssued, Qt::Key_Home, 2, kCode, true},  {2, kCode, Qt::Key_Home, 2, kCode, true},
        {1, kCode, Qt::Key_Up, 1, kCode, false},     {2, kCode, Qt::Key_Up, 1, kCode, true},
        {2, kIssued, Qt::Key_Down, 3, kIssued, true}, {3, kCode, Qt::Key_Down, 3, kCode, false},
        {1, kCode, Qt::Key_PageDown, 3, kCode, true}, {3, kIssued, Qt::Key_PageUp, 1, kIssued, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("(%1,%2) key %3").arg(c.row).arg(c.col).arg(int(c.key)).toStdString());
        at(c.row, c.col);
        ASSERT_TRUE(editorOpen());
        drive::key(c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(flex->Row(), c.toRow);
        EXPECT_EQ(flex->Col(), c.toCol);
        EXPECT_EQ(editorOpen(), c.open);
    }
}

// Amount stays in view on opening and while the code cell is edited.
TEST_F(RequestWindow, TheAmountStaysInView)
{
    show(inPatientForm(), "26001202", "3B");
    const int amount = 8;
    ASSERT_EQ(flex->TextMatrix(0, amount).trimmed(), "Amount");
    const auto inView = [&] { return flex->columnViewportPosition(amount) + flex->columnWidth(amount) <= flex->viewport()->width(); };
    EXPECT_TRUE(inView()) << "on opening";
    at(1, 1);
    ASSERT_TRUE(editorOpen());
    drive::type("1001010");
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView()) << "while the code is edited";
}

TEST_F(RequestWindow, KeyFiltersAndTheSpinner)
{
    show(inPatientForm(), "26001202", "3B");
    QLineEdit* editor = window->grid->txtEntry;
    at(1, kCode);
    editor->clear();
    drive::type("ab-12345678901");
    EXPECT_EQ(editor->text(), "AB-1234567");
    at(1, kIssued);
    editor->clear();
    prompts->allowUnscriptedOk();
    drive::type("1a"); // a letter refuses the typing in words, never leaving 12.5 of 1a2 .5x
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(prompts->last().text, "The quantity typed holds a character the box does not take (only digits and one point go in), so it was not taken. Type the quantity again.");
    drive::type("12.5");
    EXPECT_EQ(editor->text(), "12.5");
    const struct {
        const char* text;
        bool up;
        const char* after;
    } spins[] = {{"2", true, "3"},    {"2.5", true, "3"},   {"3.5", true, "5"},  {"ABC", true, "ABC"},
                 {"2.5", false, "1.5"}, {"0", false, "0"}, {"0.6", false, "0"}, {"ABC", false, "ABC"}};
    for (const auto& s : spins) {
        SCOPED_TRACE(std::string(s.text) + (s.up ? " up" : " down"));
        editor->setText(s.text);
        if (s.up)
            emit window->grid->UpDown->UpClick();
        else
            emit window->grid->UpDown->DownClick();
        EXPECT_EQ(editor->text(), s.after);
    }
}

TEST_F(RequestWindow, ACancelledLineOpensNoEditorAndKeepsCancelDisabled)
{
    show(inPatientForm(), "26001202", "3B");
    at(2, kCode);
    prompts->answer(BoxAnswer::Yes);
    window->cmdCancel->click();
    EXPECT_EQ(flex->TextMatrix(2, kDosage), "CANCELLED");
    at(1, kIssued);
    EXPECT_TRUE(window->cmdCancel->isEnabled());
    at(2, kIssued);
    EXPECT_FALSE(editorOpen());
    EXPECT_FALSE(window->cmdCancel->isEnabled());
    // A delayed line still takes an item and a quantity.
    at(3, kCode);
    prompts->answer(BoxAnswer::Yes);
    window->cmdDelay->click();
    at(3, kIssued);
    EXPECT_TRUE(editorOpen());
    EXPECT_TRUE(window->cmdCancel->isEnabled());
    EXPECT_EQ(window->lblPatInfo[6]->text(), " 10.00");
}

// A five-digit quantity has its price changed; a discounted line keeps its discount.
TEST_F(RequestWindow, PriceChangeOfALargeQuantityKeepsTheDiscount)
{
    mdlMain::AllowPriceChange = true;
    request("26001201", "2A", "100101", 40000);
    show(inPatientForm(), "26001201", "2A");
    platform::setModalHandler("frmPriceInOut", [](QDialog& d) {
        auto& dialog = static_cast<frmPriceInOut&>(d);
        d.show();
        dialog.txtNewPrice->setText("2");
        QTest::keyClick(dialog.txtNewPrice, Qt::Key_Return);
        QTest::keyClick(dialog.txtTotalAmount, Qt::Key_Return);
        return d.result();
    });
    const auto doubleClick = [&](int row, int col) {
        const QPoint at = flex->cellRect(row, col).center();
        QTest::mouseClick(flex->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(flex->viewport(), Qt::LeftButton, {}, at);
    };
    flex->setColWidth(kDiscount, 600); // scrolled into view for the pointer
    flex->scrollToItem(flex->item(1, kDiscount));
    doubleClick(1, kDiscount);
    ASSERT_EQ(flex->TextMatrix(1, kMark), "*");
    flex->scrollToItem(flex->item(1, kAmount));
    doubleClick(1, kAmount);
    EXPECT_EQ(flex->TextMatrix(1, kUnitPrice), "2.00");
    EXPECT_EQ(flex->TextMatrix(1, kOldAmount), "80000.00");
    EXPECT_EQ(flex->TextMatrix(1, kAmount), "64000.00");
    EXPECT_EQ(flex->TextMatrix(1, kMark), "*");
    mdlMain::AllowPriceChange = false;
}

TEST_F(RequestWindow, ClosingQuestions)
{
    // In-patient: Exit always asks; No keeps the form.
    show(inPatientForm(), "26001202", "3B");
    prompts->answer(BoxAnswer::No);
    window->cmdClose->click();
    EXPECT_EQ(prompts->last().text, "You have unsaved entry.  Do you wish to exit?");
    EXPECT_TRUE(window->isVisible());
    prompts->answer(BoxAnswer::Yes);
    window->cmdClose->click();
    EXPECT_FALSE(window->isVisible());

    // Out-patient: the close box asks only while a line can be saved.
    request("454B", "OPD", "100102", 1);
    show(outPatientForm(), "454B", "OPD");
    EXPECT_TRUE(window->cmdSave->isEnabled()); // the grid found a line to save
    prompts->answer(BoxAnswer::No);
    window->close();
    EXPECT_EQ(prompts->last().text, "You have unsaved entry. Exit Transaction?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(flex->TextMatrix(1, kCode), "100102");

    // An out-patient senior citizen confirms the discount first; the grid opens after.
    request("455B", "OPD", "100102", 1);
    show(outPatientForm(), "455B", "OPD");
    EXPECT_FALSE(flex->isEnabled());
    EXPECT_FALSE(window->cmdSave->isEnabled());
    EXPECT_TRUE(window->txtDiscount->isVisible());
    window->txtDiscount->setFocus();
    drive::key(Qt::Key_Return);
    EXPECT_TRUE(flex->isEnabled());
    EXPECT_TRUE(window->cmdCancel->isEnabled());
    EXPECT_FALSE(window->txtDiscount->isEnabled());
}

// The out-patient form's Cancel and Print / Save have no Alt-letter: Alt+C and Alt+P in the Code
// cell's editor leave the code as it was and press nothing.
TEST_F(RequestWindow, AnAltLetterOfNoButtonLeavesTheCodeCellAsItWas)
{
    request("454B", "OPD", "100102", 1);
    show(outPatientForm(), "454B", "OPD");
    at(1, kCode);
    ASSERT_TRUE(editorOpen());
    const QString before = window->grid->txtEntry->text();
    for (const Qt::Key letter : {Qt::Key_C, Qt::Key_P}) {
        drive::key(letter, Qt::AltModifier);
        EXPECT_EQ(window->grid->txtEntry->text(), before);
    }
    EXPECT_EQ(flex->TextMatrix(1, kCode), "100102");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
}

// The out-patient senior citizen's discount box: a percentage above 100 is told, the box goes
// back to the last one accepted and the grid stays closed until one is; a point typed is refused.
TEST_F(RequestWindow, TheDiscountBoxKeepsItsLastGoodValue)
{
    request("455B", "OPD", "100102", 1);
    show(outPatientForm(), "455B", "OPD");
    QLineEdit* box = window->txtDiscount;
    ASSERT_EQ(box->text(), "20");
    box->setFocus();
    box->clear();
    drive::type("150");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(prompts->texts(), QStringList{"The discount must be from 0 to 100 %."});
    EXPECT_EQ(box->text(), "20");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(flex->isEnabled());
    // A point refuses the typing whole, in words: 1.5 is never 15, 20 stands selected, and the
    // advice, followed as written here (where a double-click confirms the discount), takes the
    // discount typed next.
    box->end(false);
    prompts->shown.clear();
    prompts->allowUnscriptedOk();
    drive::type("1.");
    EXPECT_EQ(box->text(), "20");
    EXPECT_EQ(box->selectedText(), "20");
    EXPECT_EQ(prompts->texts(), QStringList{"The discount typed holds a character the box does not take (only digits go "
                                            "in), so it was not taken. The figure before it stands again, selected: type "
                                            "the discount again."});
    prompts->allowUnscriptedOk(false);
    drive::type("15");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(window->entry().header.discount, "15");
    EXPECT_TRUE(flex->isEnabled());
    EXPECT_FALSE(box->isEnabled());
}

// A code refused over a line's code (told or, on the out-patient form, not) gives way to the
// line's own in its cell: what the cell shows is what the save and the slip charge.
TEST_F(RequestWindow, ARefusedCodeGivesWayToTheLinesOwn)
{
    request("454B", "OPD", "100102", 1);
    const struct {
        bool outPatient;
        const char* typed;
        const char* picked; // the picker's answer when it opens
        const char* own;
        const char* message;
    } cases[] = {
        {true, "999999", nullptr, "100102", nullptr},
        {true, "COTT", "", "100102", nullptr},
        {false, "999999", nullptr, "100101", "Item code not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.outPatient ? "OP " : "IP ") + c.typed);
        if (c.outPatient)
            show(outPatientForm(), "454B", "OPD");
        else
            show(inPatientForm(), "26001202", "3B");
        if (c.picked)
            pickerChooses(c.picked);
        at(1, kCode);
        QLineEdit* editor = window->grid->txtEntry;
        ASSERT_EQ(editor->text(), c.own);
        const QString description = flex->TextMatrix(1, kDescription);
        const int boxes = prompts->shown.size();
        editor->selectAll();
        drive::type(c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (c.message)
            EXPECT_EQ(prompts->last().text, c.message);
        else
            EXPECT_EQ(prompts->shown.size(), boxes);
        EXPECT_TRUE(editorOpen());
        EXPECT_EQ(editor->text(), c.own);
        EXPECT_EQ(flex->TextMatrix(1, kCode), c.own);
        EXPECT_EQ(flex->TextMatrix(1, kDescription), description);
    }

    // The out-patient line, saved and printed after the refusal, charges its own item.
    show(outPatientForm(), "454B", "OPD");
    at(1, kCode);
    window->grid->txtEntry->selectAll();
    drive::type("999999");
    QTest::keyClick(window->grid->txtEntry, Qt::Key_Return);
    platform::setModalHandler("frmView", [](QDialog&) { return 0; });
    window->txtDocCode->setText("D031");
    window->cmdPrintSave->click();
    const db::Recordset card = posted("454B");
    ASSERT_EQ(card.recordCount(), 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(card.text("ItemID"), "100102");
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_TRUE(reportengine::printJobs().last().text.contains("100102")) << reportengine::printJobs().last().text.toStdString();
    EXPECT_FALSE(reportengine::printJobs().last().text.contains("999999"));
}

// A station's request from the alert to the printed slip, through the main window's opener.
TEST_F(RequestWindow, TheRequestRoad)
{
    const auto pending = [&] {
        return db::openProcedure(conn(), "PharmaDalvo_Check_Communication_In", {QStringLiteral("CS")}).recordCount();
    };
    const auto onWorkList = [&] {
        db::Recordset rs = mdlMain::PatientComponent->LoadDalvoCommunication("", "", 2, 1, "I");
        QStringList ids;
        for (; !rs.eof(); rs.moveNext())
            ids << rs.text("Admission #");
        return ids;
    };
    EXPECT_EQ(pending(), 1);
    ASSERT_TRUE(onWorkList().contains("26001202"));

    int shown = 0;
    platform::setModalHandler("frmCommEntry", [&](QDialog& d) {
        auto& form = static_cast<frmCommEntry&>(d);
        ++shown;
        EXPECT_TRUE(drive::showActive(form));
        auto* g = form.grid->flexMSEntry;
        EXPECT_EQ(g->Rows(), 4);
        // Line 1 issued as requested, line 2 issued at 5, line 3 cancelled.
        g->setFocus();
        g->setCurrentCell(2, kIssued);
        QCoreApplication::processEvents();
        form.grid->txtEntry->setText("5");
        QTest::keyClick(form.grid->txtEntry, Qt::Key_Return);
        g->setCurrentCell(3, kCode);
        prompts->answer(BoxAnswer::Yes);
        form.cmdCancel->click();
        form.cmdPrintSave->click();
        return 1;
    });
    // The demo shows the slip first; closed without Print, the form prints it.
    int previewed = 0;
    platform::setModalHandler("frmView", [&](QDialog&) {
        ++previewed;
        return 0;
    });
    mainwindow::windowFactory().open(
        {"frmCommEntry", {{"RequestedStationID", "3B"}, {"PatientID", "26001202"}}, mainwindow::Display::Modal});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(reportengine::printJobs().size(), 1) << prompts->texts().join(" | ").toStdString();

    const db::Recordset card = posted("26001202");
    ASSERT_EQ(card.recordCount(), 2);
    EXPECT_EQ(card.at(0, "ItemID").toString(), "100101");
    EXPECT_DOUBLE_EQ(card.at(1, "Quantity").toDouble(), 5);
    EXPECT_DOUBLE_EQ(card.at(1, "Amount").toDouble(), 45);
    const db::Recordset requests =
        conn().query("SELECT ItemID, RecordStatus FROM tbPharmaCommunication WHERE IDNum = '26001202' ORDER BY RequestNum");
    ASSERT_EQ(requests.recordCount(), 3);
    EXPECT_EQ(requests.at(0, "RecordStatus").toString(), "C");
    EXPECT_EQ(requests.at(1, "RecordStatus").toString(), "C");
    EXPECT_EQ(requests.at(2, "RecordStatus").toString(), "X");
    // The request has left the pending list and the alert.
    EXPECT_FALSE(onWorkList().contains("26001202"));
    EXPECT_EQ(pending(), 0);
}

} // namespace
} // namespace requests_test
