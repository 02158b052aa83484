// Every work window as the desk opens it over the demo hospital: where the focus starts, what
// Enter does when no control takes it, and the question every way of closing asks while
// something could be saved.
#include "MainWindowFixture.h"
#include "cash/CashEntry.h"
#include "cash/PaidAssessment.h"
#include "mainwindow/WindowFactory.h"
#include "oxygen/OxygenReadings.h"
#include "platform/ModalDisplay.h"
#include "requests/RequestEntry.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/ReturnEntry.h"
#include "support/DemoDesk.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using mainwindow::WindowOpening;
using platform::BoxAnswer;

const QString kUnsaved = "You have unsaved entry.  Do you wish to exit?";

// Puts an item and a quantity (and, where the line needs one, its slip or receipt) on line 1
// of the window's grid.
std::function<void(QDialog&)> line(int codeColumn, int quantityColumn, const char* grid = "flexMSEntry",
                                   std::pair<int, const char*> reference = {-1, nullptr})
{
    return [=](QDialog& w) {
        auto* g = w.findChild<platform::FlexGrid*>(grid);
        ASSERT_NE(g, nullptr);
        g->setTextMatrix(1, codeColumn, "100101");
        g->setTextMatrix(1, quantityColumn, "2");
        if (reference.second)
            g->setTextMatrix(1, reference.first, reference.second);
    };
}

struct WorkWindowCase {
    WindowOpening opening;
    const char* firstBox; // the control that holds the focus once the window shows
    std::function<void(QDialog&)> fill; // leaves something that could be saved; none: it opens so
    QString question;
};

class WorkWindows : public testsupport::WorkWindowFixture {
protected:
    // A picture of the window where DALVO_SCREENSHOTS names a folder (runs under xvfb-run).
    static void shot(QWidget& w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("DALVO_SCREENSHOTS");
        if (!folder.isEmpty())
            w.grab().save(QDir(folder).filePath(name));
    }
    static void show(QDialog& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }

    // Opens the window through the desk's own opener; `check` runs while it is up.
    void whileOpen(const WindowOpening& opening, const std::function<void(QDialog&)>& check)
    {
        bool shown = false;
        const auto handler = [&](QDialog& d) {
            shown = true;
            check(d);
            d.hide();
            return 0;
        };
        for (const char* cls : {"frmEntry", "frmEntryOP", "frmEmployee", "frmEntryMarkUp", "frmCashEntry", "frmProcessCashEntry",
                                "frmCommEntry", "frmOxygenEntry", "frmReturn", "frmReturnCash", "frmReturnCashEntry",
                                "frmPostReturn"})
            platform::setModalHandler(cls, handler);
        mainwindow::windowFactory().open(opening);
        EXPECT_TRUE(shown);
    }

    std::vector<WorkWindowCase> cases() const
    {
        const auto request = [](const char* window, const char* patient, const char* station) {
            return WindowOpening{window, {{"StationName", "WARD"}, {"RequestedStationID", station}, {"PatientID", patient}}};
        };
        return {
            {{"frmEntry", {}}, "txtFind", line(1, 4), kUnsaved},
            {{"frmEntryOP", {}}, "txtHospNum", line(1, 4), kUnsaved},
            {{"frmEmployee", {}}, "txtHospNum", line(1, 4), kUnsaved},
            {{"frmEntryMarkUp", {}}, "txtFind", line(1, 4), kUnsaved},
            {{"frmEntryOPMarkUp", {}}, "txtHospNum", line(1, 4), kUnsaved},
            {{"frmCashEntry", {}}, "txtPatName", line(cash::kCode, cash::kQuantity, "grdItemList"), kUnsaved},
            {{"frmProcessCashEntry", {{"ORNumber", "0048213"}, {"AssessNum", "CS000098"}, {"CashName", "GARCIA, PEDRO"}}},
             "flexMSEntry", {}, kUnsaved},
            {request("frmCommEntry", "26001201", "2A"), "txtEntry", {}, kUnsaved},
            {request("frmCommEntryOP", "454B", "OPD"), "txtEntry", {}, "You have unsaved entry. Exit Transaction?"},
            {{"frmOxygenIP", {}}, "txtFind", oxygenCharge("26001201"), kUnsaved},
            {{"frmOxygenOP", {}}, "txtFind", oxygenCharge("454B"), kUnsaved},
            {{"frmOxygenCash", {}}, "txtFind", oxygenCharge(""), kUnsaved},
            {{"frmReturn", {{"ReturnOrAdjustment", 1}}}, "txtFind", line(returns::kCode, returns::kQuantity, "flexMSEntry", {returns::kSlip, "108"}), kUnsaved},
            {{"frmReturnOP", {{"ReturnOrAdjustment", 2}}}, "txtFind", line(returns::kCode, returns::kQuantity, "flexMSEntry", {returns::kSlip, "108"}), kUnsaved},
            {{"frmReturnCash", {}}, "txtORNumber", line(returns::CreditAdvise::kCode, returns::CreditAdvise::kQuantity, "flexMSEntry", {returns::CreditAdvise::kOR, "0048207"}), kUnsaved},
            {{"frmReturnCashEntry", {}}, "txtEntry", // the editor open on line 1's code
             line(returns::CashInvoiceReturn::kCode, returns::CashInvoiceReturn::kQuantity, "flexMSEntry",
                  {returns::CashInvoiceReturn::kInvoice, "115"}), kUnsaved},
            {{"frmPostReturn", {{"IDNum", "26001201"}, {"HospNum", "000451"}, {"CMSlip", "2A-0031"}, {"PatientName", "DELA PAZ"}}},
             "flexMSEntry", {}, kUnsaved},
        };
    }
    // Finds the patient (none for a cash buyer), takes the oxygen item and types an amount.
    static std::function<void(QDialog&)> oxygenCharge(const char* patient)
    {
        return [patient](QDialog& w) {
            const auto enter = [&](const char* box, const QString& text) {
                auto* b = w.findChild<QLineEdit*>(box);
                ASSERT_NE(b, nullptr) << box;
                b->setText(text);
                QTest::keyClick(b, Qt::Key_Return);
                settle();
            };
            if (*patient)
                enter("txtFind", patient);
            enter("txtCode", "900101");
            w.findChild<QLineEdit*>(QString("txtOxygen(%1)").arg(oxygen::Amount))->setText("120.00");
            settle();
            EXPECT_TRUE(w.findChild<QPushButton*>("cmdSave")->isEnabled());
        };
    }
};

TEST_F(WorkWindows, OpenInTheBoxTheClerkFillsFirstAndEnterPressesNoButtonUnaimedAt)
{
    for (const WorkWindowCase& c : cases()) {
        SCOPED_TRACE(c.opening.window.toStdString());
        whileOpen(c.opening, [&](QDialog& w) {
            show(w);
            QWidget* focus = w.focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName(), c.firstBox);
            shot(w, c.opening.window + "-opened.png");
            // Enter that no control takes reaches the window: no button answers it.
            QStringList pressed;
            for (QPushButton* b : w.findChildren<QPushButton*>())
                QObject::connect(b, &QPushButton::clicked, &w, [&pressed, b] { pressed << b->objectName(); });
            QTest::keyClick(&w, Qt::Key_Return);
            settle();
            EXPECT_TRUE(pressed.isEmpty()) << pressed.join(", ").toStdString();
            EXPECT_TRUE(w.isVisible());
            // Enter on the button the clerk went to presses that one.
            auto* exit = w.findChild<QPushButton*>("cmdClose");
            exit->setFocus();
            if (!c.fill) // it opens with lines ready to save: the closing asks
                prompts->answer(BoxAnswer::Yes);
            QTest::keyClick(exit, Qt::Key_Return);
            settle();
            EXPECT_EQ(pressed, QStringList{"cmdClose"});
            EXPECT_FALSE(w.isVisible());
        });
    }
}

TEST_F(WorkWindows, EveryWayOfClosingAsksWhileSomethingCouldBeSaved)
{
    const struct {
        const char* way;
        std::function<void(QDialog&)> close;
    } ways[] = {
        {"Esc", [](QDialog& w) { QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape); }},
        {"Exit", [](QDialog& w) { w.findChild<QPushButton*>("cmdClose")->click(); }},
        {"close box", [](QDialog& w) { w.close(); }},
    };
    for (const WorkWindowCase& c : cases()) {
        SCOPED_TRACE(c.opening.window.toStdString());
        whileOpen(c.opening, [&](QDialog& w) {
            show(w);
            if (c.fill)
                c.fill(w);
            for (const auto& way : ways) {
                SCOPED_TRACE(way.way);
                if (!w.isVisible())
                    show(w);
                prompts->shown.clear();
                prompts->answer(BoxAnswer::No);
                way.close(w);
                settle();
                ASSERT_EQ(prompts->shown.size(), 1);
                EXPECT_EQ(prompts->last().text, c.question);
                EXPECT_TRUE(w.isVisible()) << "No keeps the window and its entry";
                if (QString(way.way) == "Esc")
                    shot(w, c.opening.window + "-esc-no.png");
                prompts->answer(BoxAnswer::Yes);
                way.close(w);
                settle();
                EXPECT_FALSE(w.isVisible());
                EXPECT_FALSE(prompts->unansweredLeft());
            }
        });
    }
}

} // namespace
