// The work list's handlers and the main window's commands, against a recording window factory.
#include "DemoHospital.h"
#include "MainWindowFixture.h"
#include "components/clsListDrugs.h"
#include "db/DateText.h"
#include "db/Procedures.h"
#include "mainwindow/CashReprint.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/WindowFactory.h"
#include "platform/ModalDisplay.h"
#include "printing/frmReportOX.h"
#include "printing/frmReportsRange.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/clsCashInfo.h"
#include "support/ProgramFolder.h"
#include <QTemporaryDir>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using mainwindow::Display;
using mainwindow::WindowOpening;

namespace {

// Claims every window of the desk and records what is opened.
class RecordingFactory : public mainwindow::WindowFactory {
public:
    bool exists(const QString&) const override { return true; }
    // Nothing is shown and the call returns at once, so a command runs to its end and the test can
    // look at what it asked for.
    void open(const WindowOpening& o) override { opened.push_back(o); }
    // Kept in the order asked for; openedNow() empties it, so it holds what was opened since the
    // last look.
    std::vector<WindowOpening> opened;
};

// Turns an opening into one comparable line: the window, its properties in the order they are
// held, and a mark for a modeless one. For example "frmReturn(ReturnOrAdjustment=1)" or
// "frmStockCard() modeless". An empty value leaves the name standing before a bare equals sign, as
// in "frmListPosted(IDNum=)".
QString describe(const WindowOpening& o)
{
    QStringList props;
    for (const auto& [name, value] : o.properties)
        props << name + "=" + value.toString();
    return o.window + "(" + props.join(", ") + ")" + (o.display == Display::Modeless ? " modeless" : "");
}

class CommandsTest : public testsupport::MainWindowFixture {
protected:
    // The recording factory is put in after the common set-up and before a test opens the main
    // window, so no command of that window can reach a real one.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        mainwindow::setWindowFactory(&factory);
    }
    // The factory is a member of this fixture and dies with it, so the global pointer to it has to
    // be taken back before the next test. The common tear-down runs first, while the pointer is
    // still good.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        mainwindow::setWindowFactory(nullptr);
    }
    // The demo hospital, its clerk (who holds every right) signed in, the window open.
    void openDemo()
    {
        // The data and the signed-in user come before open(), because the window that opens is
        // checked against the rights stored for that user.
        demohospital::fill(conn(), {});
        mdlMain::CurrentUserID = "1001";
        open();
    }
    // Returns what was opened since the last call and forgets it. Each expectation therefore
    // covers just the steps before it, and a bare call throws away openings that are of no
    // interest.
    QStringList openedNow()
    {
        QStringList all;
        for (const WindowOpening& o : factory.opened)
            all << describe(o);
        factory.opened.clear();
        return all;
    }
    // column() starts with the first row under the headings, while the grid counts the heading row
    // as 0, hence the plus one. Text found at index 0 gives row 1; text not found gives -1 + 1 =
    // 0, which is why callers insist on a row of at least 1.
    int rowOf(int column, const QString& text) const { return int(this->column(column).indexOf(text)) + 1; }
    void makeCurrent(int row) { window->flexMSHList->setCurrentCell(row, 0); }
    // Calls the mouse handler directly with a point two pixels below the row's upper edge, so the
    // handler has to work out the row from the height alone.
    void rightClick(int row)
    {
        window->flexMSHList_MouseDown(Qt::RightButton, 5, window->flexMSHList->rowViewportPosition(row) + 2);
    }

    // Must outlive the main window's use of it; TearDown takes the global pointer back before this
    // member goes.
    RecordingFactory factory;
};

// An id ending in a digit opens the in-patient request form and one ending in a letter the
// out-patient form. A closed bill stops the in-patient only: "0012345" with CLOSED gives the
// message, while "2024-0001B" with CLOSED still opens. A blank id does nothing and says nothing.
TEST_F(CommandsTest, PendingDispatchByTheLastCharacterOfThePatientId)
{
    openDemo();
    // The closed-bill case raises a message box for which no answer is scripted.
    prompts->allowUnscriptedOk();
    click("_1.1");
    ASSERT_TRUE(window->menuItem("mnuPending")->isEnabled());
    const struct {
        const char* id;
        const char* bill;
        const char* opens; // empty: nothing
        const char* box;
    } cases[] = {
        {"0012345", "", "frmCommEntry(RequestedStationID=2A, PatientID=0012345)", nullptr},
        {"  0012345 ", " ", "frmCommEntry(RequestedStationID=2A, PatientID=0012345)", nullptr},
        {"0012345", "CLOSED", "", "Patient's bill has been closed.  Please verify with Billing section."},
        {"2024-0001B", "CLOSED", "frmCommEntryOP(StationName=Ward 2A, RequestedStationID=2A, PatientID=2024-0001B)", nullptr},
        {"   ", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        makeCurrent(1);
        // The row is rewritten in the grid alone: column 1 is the patient id, 4 the station's
        // name, 5 its code and 6 the state of the bill. The blanks around the texts must be gone
        // from the properties, so "2A " is expected as "2A".
        window->flexMSHList->setTextMatrix(1, 1, c.id);
        window->flexMSHList->setTextMatrix(1, 4, " Ward 2A ");
        window->flexMSHList->setTextMatrix(1, 5, "2A ");
        window->flexMSHList->setTextMatrix(1, 6, c.bill);
        // Cleared before each case, so that finding it true afterwards proves this very command
        // set it.
        mdlMain::RefreshListOnActivate = false;
        prompts->shown.clear();
        window->mnuPending_Click();
        const QStringList opened = openedNow();
        // An empty text has a zero first character, so the expectation turns into an empty list:
        // no window at all may have been asked for.
        EXPECT_EQ(opened, *c.opens ? QStringList{c.opens} : QStringList{});
        // The flag goes up exactly when a window was opened; a refused or blank row must not cause
        // a reload on the next activation.
        EXPECT_EQ(mdlMain::RefreshListOnActivate, *c.opens != 0);
        if (c.box) {
            ASSERT_EQ(prompts->shown.size(), 1);
            EXPECT_EQ(prompts->last().text, c.box);
            EXPECT_EQ(prompts->last().title, "MESSAGE");
        } else {
            EXPECT_TRUE(prompts->shown.isEmpty());
        }
        // No wait cursor may be left behind, and this holds for the refused and the blank row as
        // much as for those that open a window.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Without the right the command is off, and nothing opens whichever way it is asked for.
    exec("UPDATE tbDalvoUserSettings SET CanProcessRequest = 0 WHERE EmployeeID = '1001'");
    // Activation reads the rights again, so the changed setting reaches a window that is already
    // open.
    window->Form_Activate();
    click("_1.1");
    window->flexMSHList_DblClick();
    EXPECT_TRUE(openedNow().isEmpty());
}

// What a row opens depends on the node it is listed under: pending requests lead to the request
// form, returns to the posting of the return, and the cash lists to nothing. Double-click and
// Enter have to agree on every node.
TEST_F(CommandsTest, DoubleClickAndEnterPerNode)
{
    openDemo();
    const struct {
        const char* key;
        // Rows are found by their text and not by a fixed place, so the order in which the server
        // returns them does not matter here.
        const char* findColumn1; // the row to make current, by its column 1
        const char* opens;
    } cases[] = {
        {"_1.1", "26001202", "frmCommEntry(RequestedStationID=3B, PatientID=26001202)"},
        {"@2A", "26001201", "frmCommEntry(RequestedStationID=2A, PatientID=26001201)"},
        {"_2.1", "454B", "frmCommEntryOP(StationName=OUT-PATIENT DEPARTMENT, RequestedStationID=OPD, PatientID=454B)"},
        {"_3.1.1", "0048213", ""},
        {"_3.2.1", "REYES, JUAN", ""},
        {"_7.1.1", "26001201", "frmPostReturn(IDNum=26001201, HospNum=000451, CMSlip=2A-0031, PatientName=%name)"},
    };
    for (bool enter : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(c.key).arg(enter ? "Enter" : "double-click").toStdString());
            click(c.key);
            const int row = rowOf(1, c.findColumn1);
            ASSERT_GE(row, 1);
            makeCurrent(row);
            // Enter travels as a real key event through the grid, while the double-click calls its
            // slot directly; both must end in the same opening.
            if (enter)
                QTest::keyClick(window->flexMSHList, Qt::Key_Return);
            else
                window->flexMSHList_DblClick();
            // The returns window gets the row's texts as shown, the name included.
            QString expected = c.opens;
            // The name is taken from column 3 of the same row. The list from column() has no
            // heading row, so grid row 1 is its element 0.
            expected.replace("%name", column(3).at(row - 1));
            EXPECT_EQ(openedNow(), expected.isEmpty() ? QStringList{} : QStringList{expected});
        }
    }

    // The list is reloaded afterwards: a row changed behind the grid comes back as the server has it.
    click("_1.1");
    makeCurrent(1);
    // The edit lives in the grid only. If the list is read again from the server the text is lost,
    // which is how the reload is seen.
    window->flexMSHList->setTextMatrix(1, 2, "edited");
    window->flexMSHList_DblClick();
    // Drops the opening itself, which the loop above has already checked.
    openedNow();
    EXPECT_FALSE(column(2).contains("edited"));

    // The root, an empty list and the header row: nothing opens and nothing reloads.
    click("_0");
    // Under the root the row holds an id that would open a form elsewhere. Its text is still there
    // after the double-click, which shows that the list was not reloaded either.
    window->flexMSHList->setTextMatrix(1, 1, "26001201");
    window->flexMSHList_DblClick();
    EXPECT_TRUE(openedNow().isEmpty());
    EXPECT_EQ(window->flexMSHList->TextMatrix(1, 1), "26001201");
    click("_2.1");
    exec("DELETE FROM tbPharmaCommunication WHERE IDNum = '454B'");
    // The second click reads the list again after its row was deleted. An empty list still shows
    // one blank row, and the double-click must not take that row for a patient.
    click("_2.1");
    window->flexMSHList_DblClick();
    EXPECT_TRUE(openedNow().isEmpty());
}

TEST_F(CommandsTest, ArrowKeysMoveBetweenTreeAndList)
{
    openDemo();
    click("_1.1");
    window->show();
    // A widget has the keyboard focus only inside the active window, so without this both
    // hasFocus() checks would fail whatever the arrow keys do.
    QApplication::setActiveWindow(window.get());
    window->flexMSHList->setFocus();
    QTest::keyClick(window->flexMSHList, Qt::Key_Left);
    EXPECT_TRUE(window->treCategory->hasFocus());
    QTest::keyClick(window->treCategory, Qt::Key_Right);
    EXPECT_TRUE(window->flexMSHList->hasFocus());
    window->hide();
}

// The cash lists give a pop-up and the patient and return lists give none. Released assessments
// can only be searched. The revoke right hides "&Revoke" for the client MOVREL alone: with the
// right off, the unnamed client still sees all three items and MOVREL sees two.
TEST_F(CommandsTest, PopUpPerListAndRight)
{
    demohospital::fill(conn(), {});
    exec("UPDATE tbDalvoUserSettings SET canRevokeCash = 0 WHERE EmployeeID = '1001'");
    mdlMain::CurrentUserID = "1001";
    QStringList shownItems;
    int popUps = 0;
    const struct {
        const char* client;
        bool revokeRight;
        const char* key;
        QStringList items; // empty: no pop-up
    } cases[] = {
        {"", false, "_3.1.1", {"&Search", "&Reprint", "&Revoke"}},
        {"", false, "_3.2.1", {"&Search", "&Reprint", "&Revoke"}},
        {"", false, "_3.3.1", {"&Search"}},
        {"", false, "_1.1", {}},
        {"", false, "_7.1.1", {}},
        {"MOVREL", false, "_3.2.1", {"&Search", "&Reprint"}},
        {"MOVREL", false, "_3.1.2", {"&Search", "&Reprint"}},
        {"MOVREL", true, "_3.2.1", {"&Search", "&Reprint", "&Revoke"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.client, c.key).arg(c.revokeRight).toStdString());
        mdlMain::ClientName = c.client;
        exec("UPDATE tbDalvoUserSettings SET canRevokeCash = ? WHERE EmployeeID = '1001'", {c.revokeRight ? 1 : 0});
        // The client and the right are set first, so the new window is built with both in force.
        open();
        // Stands in for the real pop-up, which would wait for a choice. It counts the calls and
        // notes the visible items, since hidden ones stay in the menu's action list.
        window->popUpMenu = [&](QMenu& menu, const QPoint&) {
            ++popUps;
            for (QAction* a : menu.actions())
                if (a->isVisible())
                    shownItems << a->text();
        };
        click(c.key);
        // Starts on the first row, so that in a list of several rows the right click on the last
        // one has to move the current row.
        makeCurrent(1);
        const int last = window->flexMSHList->Rows() - 1;
        // Counted from here, so that nothing the click on the node did can be taken for the right
        // click's pop-up.
        popUps = 0;
        shownItems.clear();
        rightClick(last);
        EXPECT_EQ(window->flexMSHList->Row(), last); // the row under the pointer becomes current
        EXPECT_EQ(window->intListRow, last);
        EXPECT_EQ(popUps, c.items.isEmpty() ? 0 : 1);
        EXPECT_EQ(shownItems, c.items);
    }

    // The header row and an empty list: no pop-up.
    mdlMain::ClientName.clear();
    open();
    window->popUpMenu = [&](QMenu&, const QPoint&) { ++popUps; };
    popUps = 0;
    click("_3.3.2");
    // This node lists nothing, so row 1 is the blank row an empty list shows.
    rightClick(1);
    // A height of 0 falls on the headings.
    window->flexMSHList_MouseDown(Qt::RightButton, 5, 0);
    EXPECT_EQ(popUps, 0);
}

// A button with a drop-down remembers the entry last chosen from it, and pressing its face runs
// that entry again. Each button remembers for itself, and the memory belongs to the window: a new
// one begins with the first entries.
TEST_F(CommandsTest, ToolbarFaceRepeatsTheLastDropDownChoice)
{
    openDemo();
    const auto face = [&](int button) { window->Button(button)->trigger(); };
    // Entries are found by object name, made of the button's number and the entry's place counted
    // from 1: the second entry of button 8 is "tbrPharma_8_2".
    const auto choose = [&](int button, int position) {
        window->findChild<QAction*>(QString("tbrPharma_%1_%2").arg(button).arg(position))->trigger();
    };
    face(8);
    face(10);
    // Nothing has been chosen yet, so both faces run their first entry.
    EXPECT_EQ(openedNow(), (QStringList{"frmReturn(ReturnOrAdjustment=2)", "frmListPosted(IDNum=)"}));
    choose(8, 2);
    face(8);
    face(8);
    face(10);
    // Three openings of the same window: one by the choice itself and two by the face. Button 10
    // still runs its first entry, since the choice on button 8 does not touch it.
    EXPECT_EQ(openedNow(), (QStringList{"frmReturnOP(ReturnOrAdjustment=2)", "frmReturnOP(ReturnOrAdjustment=2)",
                                        "frmReturnOP(ReturnOrAdjustment=2)", "frmListPosted(IDNum=)"}));
    choose(12, 3);
    face(12);
    choose(4, 2);
    face(4);
    face(7);
    choose(7, 2);
    choose(10, 2);
    EXPECT_EQ(openedNow(), (QStringList{"frmOxygenCash()", "frmOxygenCash()", "frmEntryOP()", "frmEntryOP()",
                                        "frmReturn(ReturnOrAdjustment=1)", "frmReturnOP(ReturnOrAdjustment=1)",
                                        "frmListPostedOP(IDNum=)"}));
    // One place for each of the five buttons with a drop-down: buttons 4, 7, 8 and 10 now stand on
    // their second entry and button 12, in the last place, on its third.
    EXPECT_EQ(window->ToolbarMenuChoice, (std::array<int, 5>{2, 2, 2, 2, 3}));
    face(14);
    EXPECT_EQ(openedNow(), QStringList{"frmCashEntry()"});

    // A new window starts again from the first entries.
    open();
    face(12);
    face(8);
    EXPECT_EQ(openedNow(), (QStringList{"frmOxygenIP()", "frmReturn(ReturnOrAdjustment=2)"}));
}

// The two ticks become one code in which sorting outranks first-in-first-out: sorted gives 2 with
// or without the other tick, FIFO alone gives 1 and neither gives 0.
TEST_F(CommandsTest, SortedOrderCode)
{
    open();
    const struct {
        bool sorted, fifo;
        int code;
    } cases[] = {{true, false, 2}, {false, true, 1}, {true, true, 2}, {false, false, 0}};
    for (const auto& c : cases) {
        window->menuItem("mnuSorted")->setChecked(c.sorted);
        window->menuItem("mnuFIFO")->setChecked(c.fifo);
        EXPECT_EQ(window->Sorted(), c.code) << c.sorted << c.fifo;
    }
}

// The menu items a clerk can reach: visible, under visible menus.
void reachable(QMenu* menu, QStringList& names)
{
    for (QAction* a : menu->actions()) {
        // A hidden item is passed over together with everything beneath it, so a visible item
        // inside a hidden submenu does not count as reachable.
        if (!a->isVisible())
            continue;
        // Only the ends of the tree are collected; an item that carries a submenu adds its
        // children and not itself.
        if (a->menu())
            reachable(a->menu(), names);
        else
            names << a->objectName();
    }
}

// For each client a new window is opened, the reachable menu items are gathered, a sample of them
// is checked for being there or not, and each reachable item that is in the table is triggered and
// must open exactly its window.
TEST_F(CommandsTest, MenuTableOpensEachWindowWithItsPropertiesPerClient)
{
    // item, what it opens (properties in order), modal or not.
    const std::map<QString, QString> expected{
        {"mnuManualInPatient", "frmEntry()"},
        {"mnuManualOutPatient", "frmEntryOP()"},
        {"mnuEmployeesMeds", "frmEmployee()"},
        {"mnuIPOxygenEntry", "frmOxygenIP()"},
        {"mnuOXCash", "frmOxygenCash()"},
        {"mnuAssessment", "frmCashEntry()"},
        {"mnuCompanyIn", "frmEntryMarkUp()"},
        {"mnuCompanyOut", "frmEntryOPMarkUp()"},
        {"mnuPostInPatient", "frmReturn(ReturnOrAdjustment=1)"},
        {"mnuPostOutPatient", "frmReturnOP(ReturnOrAdjustment=1)"},
        {"mnuReturnCash", "frmReturnCash()"},
        {"mnuAdjustmentInPatient", "frmReturn(ReturnOrAdjustment=2)"},
        {"mnuAdjustmentOutPatient", "frmReturnOP(ReturnOrAdjustment=2)"},
        {"mnuSV", "frmListChargeSlip()"},
        {"mnuListInPatient", "frmListPosted(IDNum=)"},
        {"mnuListOutPatient", "frmListPostedOP(IDNum=)"},
        {"mnuVerification", "frmVerification(ReportType=21)"},
        {"mnuChargeSlip", "frmChargeSlip()"},
        {"mnuStockCard", "frmStockCard() modeless"},
        {"mnuIRGCS", "frmReportsRange(ReportType=41) modeless"},
        {"mnuIRORCS", "frmReportsRange(ReportType=42) modeless"},
        {"mnuDailyIncome", "frmReports(ReportType=1)"},
        {"mnuIncomeOut", "frmReports(ReportType=12)"},
        {"mnuCashDailyDetailed", "frmReports(ReportType=11)"},
        {"mnuMonthlyInpatientSummary", "frmReports(ReportType=23)"},
        {"mnuMonthlyInpatientDetailed", "frmReports(ReportType=13)"},
        {"mnuMonthlyOutpatientSummary", "frmReports(ReportType=24)"},
        {"mnuMonthlyOutpatientDetailed", "frmReports(ReportType=14)"},
        {"mnuAll", "frmReports(ReportType=15)"},
        {"mnuAdmission", "frmView(WhatReport=2)"},
        {"mnuAdmissionByDateRange", "frmReportDateRange(ReportType=1)"},
        {"mnuDailyDischarges", "frmReports(ReportType=2)"},
        {"mnuDischOrder", "frmReports(ReportType=3)"},
        {"mnuO2Station", "frmReportOX(Summary=false, ReportType=1)"},
        {"mnuAssessmentReport", "frmReportOX(Summary=false, Caption=List Of Released Assessments, ReportType=2)"},
        {"mnuMonthlyCashRep", "frmReports(ReportType=6)"},
        {"mnuCashDailySumm", "frmReports(ReportType=10)"},
        {"mnuCashDailyDetailedIncomeReport", "frmReports(ReportType=11)"},
        {"mnuShiftSummary", "frmReportsRange(ReportType=12)"},
        {"mnuShiftDetailed", "frmReportsRange(ReportType=13)"},
        {"mnuRentalDetails", "frmReports(ReportType=16)"},
        {"mnuRentalSummary", "frmReports(ReportType=17)"},
        {"mnuRepClearance", "frmReports(ReportType=9)"},
        {"mnuSDReport", "frmPostedDrugs()"},
        {"mnuConsumption", "frmReports(ReportType=18)"},
        {"mnuTotalDailyOutPut", "frmReports(ReportType=19)"},
        {"mnuSummReturns", "frmReports(ReportType=21)"},
        {"mnuPackageRequest", "frmReports(ReportType=22)"},
        {"mnuRevokedAssessments", "frmReportDateRange(ReportType=45)"},
        {"mnuListOfCorrectedItems", "frmReportFilter()"},
    };
    // The two lists are samples and not the client's whole menu. An item in neither list is still
    // triggered below if it is reachable and in the table.
    const struct {
        const char* client;
        QStringList has;
        QStringList hasNot;
    } clients[] = {
        {"", {"mnuDailyIncome", "mnuAdmission", "mnuO2Station"},
         {"mnuIRGCS", "mnuChargeSlip", "mnuCompanyIn", "mnuSDReport", "mnuShiftSummary", "mnuConsumption",
          "mnuRevokedAssessments", "mnuListOfCorrectedItems"}},
        {"MOVREL", {"mnuIRGCS", "mnuIRORCS", "mnuRevokedAssessments", "mnuReturnCash"},
         {"mnuDailyIncome", "mnuAdmissionByDateRange", "mnuO2Station", "mnuAssessmentReport"}},
        {"NOLTA", {"mnuMonthlyCashRep", "mnuShiftSummary", "mnuRentalDetails"}, {"mnuIRGCS"}},
        {"GASKOLM", {"mnuConsumption", "mnuTotalDailyOutPut", "mnuSummReturns", "mnuPackageRequest", "mnuAdmissionByDateRange"},
         {"mnuAdmission"}},
        {"TAV", {"mnuCompanyIn", "mnuCompanyOut"}, {}},
        {"QO", {"mnuSDReport"}, {}},
        {"VONT", {"mnuListOfCorrectedItems"}, {}},
        {"HORVI", {"mnuChargeSlip"}, {}},
    };
    demohospital::fill(conn(), {});
    mdlMain::CurrentUserID = "1001";
    for (const auto& c : clients) {
        SCOPED_TRACE(c.client);
        mdlMain::ClientName = c.client;
        open();
        QStringList names;
        // Starts from the menus on the bar, leaving out hidden ones and entries without a submenu.
        for (QAction* top : window->menuBar()->actions())
            if (top->isVisible() && top->menu())
                reachable(top->menu(), names);
        for (const QString& has : c.has)
            EXPECT_TRUE(names.contains(has)) << has.toStdString();
        for (const QString& hasNot : c.hasNot)
            EXPECT_FALSE(names.contains(hasNot)) << hasNot.toStdString();
        for (const QString& name : names) {
            const auto it = expected.find(name);
            // Reachable items that have no entry in the table are not triggered.
            if (it == expected.end())
                continue;
            SCOPED_TRACE(name.toStdString());
            QAction* item = window->menuItem(name);
            // trigger() does nothing on a disabled action, so a disabled item is reported here as
            // such and not as a missing window.
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
            // A list of one: an item that opens a second window fails as well as one that opens
            // the wrong window.
            EXPECT_EQ(openedNow(), QStringList{it->second});
        }
    }
    // Every window of the table is one the menu reaches for some client.
    for (const auto& [item, opens] : expected)
        EXPECT_NE(mainwindow::menuCommand(item), nullptr) << item.toStdString();
}

// Follows each report item through its real dialog to the viewer and compares the report number
// the viewer gets with the one the command table promises.
TEST_F(CommandsTest, ReportDialogsLeadToTheirReportNumbers)
{
    mainwindow::setWindowFactory(nullptr); // the desk's own windows
    demohospital::fill(conn(), {});
    mdlMain::CurrentUserID = "1001";
    mdlMain::ClientName = "NOLTA";
    open();
    short report = 0;
    // The end of each chain. The handler runs in place of the shown viewer, notes the number it
    // was given and closes it as rejected, so no report is produced.
    platform::setModalHandler("frmView", [&](QDialog& d) {
        report = static_cast<frmView&>(d).WhatReport;
        return int(QDialog::Rejected);
    });
    for (const char* dialog : {"frmReports", "frmReportsRange", "frmReportDateRange", "frmReportOX"})
        platform::setModalHandler(dialog, [](QDialog& d) {
            // Presses Generate as soon as the dialog would be shown, which opens the viewer and so
            // runs the handler above. The cast relies on the four dialogs listed sharing
            // GenerateReportDialog as their base.
            static_cast<printing::GenerateReportDialog&>(d).cmdGenerate_Click();
            return int(QDialog::Rejected);
        });
    // Guards against a loop that skips everything and passes without having checked a single
    // report.
    int checked = 0;
    for (const mainwindow::Command& c : mainwindow::menuCommands()) {
        const QString& w = c.opening.window;
        // Left out are commands without a report number, those that open some other window, the
        // two central-service reports that are checked separately below, and the two groups
        // recognised by the start of their names.
        if (c.report == 0 || c.item == "mnuIRGCS" || c.item == "mnuIRORCS" || c.item.startsWith("mnuSales") ||
            c.item.startsWith("mnuHemo") ||
            (w != "frmReports" && w != "frmReportsRange" && w != "frmReportDateRange" && w != "frmReportOX" && w != "frmView"))
            continue;
        SCOPED_TRACE(c.item.toStdString());
        // Without this, a command that never reaches the viewer could pass on the number left by
        // the one before it.
        report = 0;
        window->runCommand(c.item);
        EXPECT_EQ(report, c.report);
        ++checked;
    }
    EXPECT_GT(checked, 20);
    // The central-service reports stay open beside the desk, then lead to their reports.
    for (const auto& [item, number] : {std::pair{"mnuIRGCS", 41}, std::pair{"mnuIRORCS", 42}}) {
        // A modeless window is not handed to the modal handlers, so the command returns with the
        // window still open and Generate has to be pressed by hand.
        window->runCommand(item);
        EXPECT_TRUE(frmReportsRange::defaultInstance().isVisible());
        report = 0;
        frmReportsRange::defaultInstance().cmdGenerate_Click();
        EXPECT_EQ(report, number);
        // Both commands use the same shared instance, so it is closed before the second one shows
        // it with its own report type.
        frmReportsRange::defaultInstance().close();
    }
    // The summary item keeps the type of the last use: after the released list, report 23.
    frmReportOX::defaultInstance().ReportType = 2;
    report = 0;
    window->runCommand("mnuO2Summary");
    EXPECT_EQ(report, 23);
    // None of the reports may have ended the program on the way.
    EXPECT_EQ(programEnds, 0);
}

TEST_F(CommandsTest, SearchPanelNarrowsTheCashListWithAnyText)
{
    openDemo();
    // The doubled apostrophe stores the name O'NEIL, so that a search text with an apostrophe has
    // something to find.
    exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, TransDate) "
         "VALUES ('CS000102', 'O''NEIL, ROSE', '100101', 'CS', 1, 5, '1001', ?)",
         {db::toDbDateTime(db::serverNow())});
    click("_3.2.1");
    const QStringList listHeadings = headings();
    // Searching must leave the remembered row as it was, so it is noted before the first search.
    const short row = window->intListRow;
    window->mnuSearch_Click();
    // isHidden() tells the panel's own state. isVisible() would also be false for as long as the
    // main window itself is not shown.
    EXPECT_FALSE(window->pictSearch->isHidden());
    EXPECT_TRUE(window->txtSearch->text().isEmpty());

    // The text is matched in the name and the number, whatever the case: "o'neil" finds O'NEIL,
    // and "CS00010" finds CS000101 and CS000102. REYES appears twice because each line of the
    // assessment is a row of its own. A text with an apostrophe or a percent sign is ordinary
    // input.
    const struct {
        const char* text;
        QStringList numbers; // column 0 of the rows found
    } cases[] = {
        {"o'neil", {"CS000102"}},
        {"REYES", {"CS000099", "CS000099"}},
        {"CS00010", {"CS000101", "CS000102"}},
        {"50%", {}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window->txtSearch->setText(c.text);
        QTest::keyClick(window->txtSearch, Qt::Key_Return);
        if (c.numbers.isEmpty()) {
            EXPECT_EQ(column(0), QStringList{""}); // the mode's headings over one empty row
        } else {
            EXPECT_EQ(headings(), listHeadings);
            EXPECT_EQ(column(0), c.numbers);
        }
        // The list keeps its mode through each search, including those that find nothing.
        EXPECT_EQ(mdlMain::ListMode, 3);
        EXPECT_EQ(window->intListRow, row);
    }
    // The paid list is searched in its own columns; a patient list is not searched.
    click("_3.1.1");
    window->LoadPatientSearch("garcia");
    EXPECT_EQ(column(1), QStringList{"0048213"});
    click("_1.1");
    // This id is in the pending list, and still the result is one blank row, because the search
    // has no columns to look in for this kind of list.
    window->LoadPatientSearch("26001201");
    EXPECT_EQ(column(1), QStringList{""});

    // The event is sent by hand, because the window is not shown here and the box cannot lose a
    // focus it never had.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window->txtSearch, &out);
    EXPECT_TRUE(window->pictSearch->isHidden());
}

// The whole heading must match, letter case included; a part of it, another case or an empty text
// gives no column. "Assessment #" stands in column 7 of the paid list and column 0 of the unpaid
// one, so code that serves both has to look it up and not assume a place.
TEST_F(CommandsTest, ColumnByItsExactHeading)
{
    openDemo();
    click("_3.1.1");
    const struct {
        const char* heading;
        std::optional<int> column;
    } cases[] = {{"Assessment #", 7}, {"OR #", 1}, {"Patient", 2}, {"assessment #", std::nullopt},
                 {"Assessment", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(window->GetColumnNumber(c.heading), c.column) << c.heading;
    click("_3.2.1");
    EXPECT_EQ(window->GetColumnNumber("Assessment #"), 0);
}

// The button goes to the returns of the patient waiting: an id ending in a digit selects _7.1.1,
// one ending in a letter _7.2.1, and no id at all _7.2.1 too.
TEST_F(CommandsTest, ReturnsButtonOpensTheReturnsBranch)
{
    openDemo();
    const struct {
        const char* pending;
        const char* selected;
    } cases[] = {{"", "_7.2.1"}, {"26001201", "_7.1.1"}, {"454B", "_7.2.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending);
        // Leaves the returns branch first, so that each case has to select its node anew.
        click("_1.1");
        window->PendingReturnIDNum = c.pending;
        window->cmdCommunication->click();
        EXPECT_EQ(frmPharma::nodeKey(window->treCategory->currentItem()), c.selected);
        // The selected node has to be in sight, so the branch above it must be open.
        EXPECT_TRUE(window->treCategory->currentItem()->parent()->isExpanded());
    }
    click("_7.1.1");
    EXPECT_EQ(column(2), QStringList{"2A-0031"});
}

TEST_F(CommandsTest, SuppliesInquiryBrowsesTheDesksLocation)
{
    openDemo();
    auto drugs = std::make_shared<Marquel::clsListDrugs>();
    QString cs = conn().connectionString();
    drugs->InitConnection(cs);
    // The inquiry uses this shared component, set up on the test's own connection. It is global
    // and is released at the end, so that it does not carry that connection into the next test.
    mdlMain::ItemListComponent = drugs;
    click("_3.2.1");
    const QStringList before = column(0);
    QStringList codes;
    platform::setModalHandler("Marquel::frmListDrugs", [&](QDialog& d) {
        auto& list = static_cast<Marquel::frmListDrugs&>(d);
        // Reads the codes before any search narrows the list, so they show what the window offers
        // when it opens.
        for (int r = 0; r < list.grdItems->model()->rowCount(); ++r)
            codes << list.grdItems->model()->index(r, 0).data().toString();
        // Goes on to choose an item as a clerk could. The choice must have no effect on the main
        // window: the list and its mode are compared afterwards.
        list.Search("gauze");
        EXPECT_TRUE(list.cmdSelect->isEnabled());
        list.cmdSelect->click();
        return list.result();
    });
    window->Button(11)->trigger();
    EXPECT_GT(codes.size(), 5);
    EXPECT_TRUE(codes.contains("100101"));
    EXPECT_EQ(column(0), before);
    EXPECT_EQ(mdlMain::ListMode, 3);
    mdlMain::ItemListComponent.reset();
}

TEST_F(CommandsTest, CommandsWaitForTheirWindows)
{
    // The desk's own factory: the report dialogs, both manual postings, the employee's supplies,
    // the request forms, the oxygen choices, the return windows, the posted lists and the stock
    // card are there.
    mainwindow::setWindowFactory(nullptr);
    openDemo();
    EXPECT_TRUE(window->Button(1)->isEnabled()); // the pending requests
    for (int button : {7, 8}) // returns and corrections
        EXPECT_TRUE(window->Button(button)->isEnabled()) << button;
    EXPECT_TRUE(window->Button(12)->isEnabled()); // oxygen: its three choices
    EXPECT_TRUE(window->menuItem("mnuOXCash")->isEnabled());
    EXPECT_FALSE(frmPharma::notAvailableYet(window->menuItem("mnuOXCash")));
    EXPECT_TRUE(window->menuItem("mnuAssessment")->isEnabled());
    EXPECT_TRUE(window->Button(14)->isEnabled()); // the assessment entry
    EXPECT_FALSE(frmPharma::notAvailableYet(window->menuItem("mnuPending")));
    EXPECT_TRUE(window->menuItem("mnuDailyIncome")->isEnabled());
    EXPECT_TRUE(window->menuItem("mnuManualInPatient")->isEnabled());
    // Manual Posting › Out-Patient opens the out-patient posting window.
    QStringList opened;
    // Runs in place of the posting window and notes its title, which tells the out-patient window
    // from the in-patient one.
    platform::setModalHandler("frmEntryOP", [&opened](QDialog& d) {
        opened << d.windowTitle();
        return 0;
    });
    ASSERT_TRUE(window->menuItem("mnuManualOutPatient")->isEnabled());
    window->menuItem("mnuManualOutPatient")->trigger();
    EXPECT_EQ(opened, QStringList{"Manual Posting ( OUT-PATIENT )"});
    EXPECT_TRUE(window->menuItem("mnuStockCard")->isEnabled());
    // Employee's Supplies opens the employee's window.
    platform::setModalHandler("frmEmployee", [&opened](QDialog& d) {
        opened << d.windowTitle();
        return 0;
    });
    ASSERT_TRUE(window->menuItem("mnuEmployeesMeds")->isEnabled());
    window->menuItem("mnuEmployeesMeds")->trigger();
    EXPECT_EQ(opened, (QStringList{"Manual Posting ( OUT-PATIENT )", "Employee Supplies"}));
    // Company Supplies opens its two windows.
    QStringList company;
    // Both company windows are of one class and so arrive at one handler; the object name tells
    // which of the two was asked for.
    platform::setModalHandler("frmEntryMarkUp", [&company](QDialog& d) {
        company << d.objectName() + " " + d.windowTitle();
        return 0;
    });
    for (const char* item : {"mnuCompanyIn", "mnuCompanyOut"}) {
        ASSERT_TRUE(window->menuItem(item)->isEnabled()) << item;
        EXPECT_FALSE(frmPharma::notAvailableYet(window->menuItem(item))) << item;
        window->menuItem(item)->trigger();
    }
    EXPECT_EQ(company, (QStringList{"frmEntryMarkUp Manual Posting ( IN-PATIENT )",
                                    "frmEntryOPMarkUp Manual Posting ( OUT-PATIENT )"}));
    EXPECT_TRUE(window->menuItem("mnuDrugsInquiry")->isEnabled());
    EXPECT_TRUE(window->Button(4)->isEnabled()); // manual posting: its in-patient choice is there
    EXPECT_TRUE(window->Button(11)->isEnabled());
    for (const char* listed : {"mnuSV", "mnuListInPatient", "mnuListOutPatient", "mnuPostInPatient", "mnuPostOutPatient",
                               "mnuAdjustmentInPatient", "mnuAdjustmentOutPatient", "mnuReturnCash"})
        EXPECT_TRUE(window->menuItem(listed)->isEnabled()) << listed;
    EXPECT_TRUE(window->Button(10)->isEnabled()); // the posted lists
}


// The assessment slip as the reprint finds it: the parameters it is filled with and a field
// the reprint does not fill, which keeps the file's value.
const QByteArray kAssessSlip = R"({
  "title": "Assessment Slip",
  "paper": {"size": "HalfLetter", "orientation": "landscape", "margins": {"left": 360, "top": 360, "right": 360, "bottom": 360}},
  "parameters": [
    {"name": " name ", "type": "string"}, {"name": "ADMNUM", "type": "string"}, {"name": "hospnum", "type": "string"},
    {"name": "ROOM", "type": "string"}, {"name": "ENCODER", "type": "string"}, {"name": "ISSUEDBY", "type": "string"},
    {"name": "TRANSTYPE", "type": "string"}, {"name": "INPUTUSERID", "type": "string"}, {"name": "REFNUM", "type": "string"},
    {"name": "HOSPITALNAME", "type": "string"}, {"name": "HOSPITALADDRESS", "type": "string"},
    {"name": "COPYTEXT", "type": "string", "default": "Customer's copy"}
  ],
  "tables": [{"name": "lines", "location": "INVENTORY.dbo.tbPharmaChargePrint"}],
  "sections": [{"kind": "details", "height": 250, "objects": [
    {"type": "field", "field": "Description", "x": 0, "y": 0, "w": 6000, "h": 240}]}]
})";

class CashQueue : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Print jobs go to a temporary folder, so no printer is needed. The list of jobs outlives
        // a test and is emptied, because the tests count from zero.
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
        prompts->allowUnscriptedOk();
        openDemo();
    }
    void TearDown() override
    {
        // The folder is removed along with this fixture, so printing must stop pointing at it
        // first.
        reportengine::setPrintToFolder({});
        CommandsTest::TearDown();
    }
    // The print rows of one assessment: user, description, quantity, amount, item.
    QStringList printRows(const QString& refNum)
    {
        QStringList rows;
        // Sorted by PrintID, so the rows come back in the order in which they were written. The
        // unit price follows the item as a sixth part, so a row may end in "|10|90|100106|0".
        db::Recordset rs = conn().query("SELECT UserID, Description, Quantity, Amount, ItemID, UnitPrice FROM tbPharmaChargePrint "
                                        "WHERE IDNum = 'CASH' AND RefNum = ? ORDER BY PrintID",
                                        {refNum});
        for (; !rs.eof(); rs.moveNext())
            rows << QString("%1|%2|%3|%4|%5|%6")
                        .arg(rs.text("UserID"), rs.text("Description"))
                        .arg(rs.number("Quantity"))
                        .arg(rs.number("Amount"))
                        .arg(rs.text("ItemID"))
                        .arg(rs.number("UnitPrice"));
        return rows;
    }
    // Clicking the node loads its list afresh, then the row with this text is made current, as the
    // commands act on the current row. A row that is not found ends this helper and not the test
    // that called it.
    void choose(const QString& key, int column, const QString& text)
    {
        click(key);
        const int row = rowOf(column, text);
        ASSERT_GE(row, 1) << text.toStdString();
        makeCurrent(row);
    }
    // The revoke state of an assessment's first line as one text. "|||" is an untouched line; a
    // revoked one reads like "R|Changed his mind|0001|dated". The date shows only as present or
    // not, since its value depends on the clock.
    QString revoked(const QString& refNum)
    {
        db::Recordset rs = conn().query("SELECT RecordStatus, remarks, RevokedBy, DateRevoked FROM BILLING.tbCashAssessment "
                                        "WHERE RefNum = ? ORDER BY ItemID LIMIT 1",
                                        {refNum});
        return rs.text("RecordStatus") + "|" + rs.text("remarks") + "|" + rs.text("RevokedBy") + "|" +
               (rs.isNull("DateRevoked") ? "" : "dated");
    }

    QTemporaryDir printed;
    // The reprint looks for Reports/AssessSlip.rpt here. A test that writes no such file gets the
    // missing-file error.
    testsupport::ProgramFolder folder;
};

TEST_F(CashQueue, ReprintRewritesTheDocumentsRowsAndPrintsTheSlipOnce)
{
    folder.write("Reports/AssessSlip.rpt", kAssessSlip);
    // Another clerk's line on the same assessment, stale rows of the document from two clerks,
    // and another document's row that must stay.
    exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, TransDate) "
         "SELECT RefNum, Name, '100101', RevenueID, 3, 15, '9001', TransDate FROM BILLING.tbCashAssessment "
         "WHERE RefNum = 'CS000099' AND ItemID = '100106'");
    // Two clerks' stale rows, so clearing by the signed-in user alone would leave one behind; the
    // whole document has to be cleared.
    for (const char* user : {"1001", "2001"})
        exec("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IDNum, ItemID, Description, Quantity, Amount) "
             "VALUES (?, 'CS000099', 'CASH', '100106', 'stale', 1, 1)",
             {user});
    exec("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IDNum, ItemID, Description, Quantity, Amount) "
         "VALUES ('1001', 'CS000101', 'CASH', '100101', 'other slip', 1, 1)");

    choose("_3.2.1", 0, "CS000099");
    window->mnuProcess_Click();
    const QStringList rows = printRows("CS000099");
    // The assessment's own two lines and the one added above; both stale rows are gone.
    ASSERT_EQ(rows.size(), 3) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.at(0).startsWith("9001|GAUZE PAD")) << rows.at(0).toStdString(); // each line under its own user
    EXPECT_TRUE(rows.at(1).startsWith("1001|DISPOSABLE SYRINGE")) << rows.at(1).toStdString();
    // Quantity 10, amount 90, the item and a unit price of 0.
    EXPECT_TRUE(rows.at(1).endsWith("|10|90|100106|0")) << rows.at(1).toStdString();
    EXPECT_EQ(printRows("CS000101").size(), 1);
    // One slip for the whole assessment, however many rows and users it has.
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs().at(0).reportFile, "AssessSlip.rpt");
    EXPECT_EQ(reportengine::printJobs().at(0).copies, 1);
    EXPECT_FALSE(reportengine::printJobs().at(0).withDialog);

    // The paid list finds the assessment by its heading, not its place.
    choose("_3.1.1", 1, "0048213");
    window->mnuProcess_Click();
    EXPECT_EQ(printRows("CS000098").size(), 2);
    EXPECT_EQ(reportengine::printJobs().size(), 2);

    // Without an assessment number the buyer's name is the key; without either nothing happens.
    choose("_3.2.1", 0, "CS000101");
    window->flexMSHList->setTextMatrix(window->flexMSHList->Row(), 0, "");
    window->mnuProcess_Click();
    // The line found by the buyer's name is written with the empty number as it stands, so it is
    // looked up under an empty number.
    EXPECT_EQ(printRows("").size(), 1);
    window->flexMSHList->setTextMatrix(window->flexMSHList->Row(), 1, "  ");
    window->mnuProcess_Click();
    // The third job is the reprint by name. The call with a name of blanks added none, as blanks
    // count as no name.
    EXPECT_EQ(reportengine::printJobs().size(), 3);
    // A key that finds no line touches no row and still prints the slip.
    window->flexMSHList->setTextMatrix(window->flexMSHList->Row(), 0, "CS999999");
    window->mnuProcess_Click();
    EXPECT_TRUE(printRows("CS999999").isEmpty());
    EXPECT_EQ(reportengine::printJobs().size(), 4);
    EXPECT_EQ(programEnds, 0);
}

// First the slip is filled directly, without a window or a file; then the whole command runs with
// no report file in the program folder.
TEST_F(CashQueue, TheSlipsParametersByNameAndAMissingFileIsTold)
{
    mdlMain::CurrentUserName = "SANTOS, MARIA";
    CashInfo().setHospitalName("Riverside General Hospital");
    CashInfo().setHospitalAddress("14 Harbour Road");
    auto report = reportengine::Report::fromJson(kAssessSlip, "AssessSlip.rpt");
    // The parameters are found by name whatever their case and the blanks around them, as with "
    // name " and "hospnum" in the file. The buyer's name is trimmed before it goes in.
    cashqueue::FillAssessSlip(*report, "  REYES, JUAN ", "1001", "CS000099");
    QStringList filled;
    for (auto& f : report->parameterFields())
        filled << f.name().trimmed().toUpper() + "=" + f.currentValue().toString();
    EXPECT_EQ(filled, (QStringList{"NAME=REYES, JUAN", "ADMNUM=CASH", "HOSPNUM=", "ROOM=", "ENCODER=SANTOS, MARIA", "ISSUEDBY=",
                                   "TRANSTYPE=", "INPUTUSERID=1001", "REFNUM=CS000099",
                                   "HOSPITALNAME=Riverside General Hospital", "HOSPITALADDRESS=14 Harbour Road",
                                   "COPYTEXT=Customer's copy"}));

    // No report file: the error is shown and the desk goes on; the rows were written first.
    choose("_3.2.1", 0, "CS000099");
    // The rows are written before the slip is loaded, so the failure leaves them in place and
    // prints nothing.
    window->mnuProcess_Click();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.startsWith("File not found: ")) << prompts->last().text.toStdString();
    EXPECT_TRUE(prompts->last().text.contains("in prjDalvoRuzoderodu.frmPharma.ReprintPrintAssessSlip "));
    EXPECT_EQ(prompts->last().title, "Application Error");
    EXPECT_EQ(printRows("CS000099").size(), 2);
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    EXPECT_EQ(programEnds, 0);
}

// Nothing is written unless the clerk both confirms and gives a reason. The list is reloaded in
// each case, and the assessment leaves it only when it was really revoked.
TEST_F(CashQueue, RevokeFromTheMenuAndFromTheToolbarRecordTheReason)
{
    const struct {
        const char* how;
        std::optional<platform::BoxAnswer> answer; // none: no question
        std::optional<QString> reason;
        const char* after;
    } cases[] = {
        {"menu", platform::BoxAnswer::No, {}, "|||"},
        {"menu", platform::BoxAnswer::Yes, std::nullopt, "|||"}, // the reason box cancelled
        {"toolbar", platform::BoxAnswer::No, {}, "|||"},
        {"menu", platform::BoxAnswer::Yes, QString("Buyer's cash short"), "R|Buyer's cash short|0001|dated"},
        {"toolbar", platform::BoxAnswer::Yes, QString("Changed his mind"), "R|Changed his mind|0001|dated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Takes back the revoke of an earlier case, so that the assessment is on the unpaid list
        // again.
        exec("UPDATE BILLING.tbCashAssessment SET RecordStatus = NULL, remarks = NULL, RevokedBy = NULL, DateRevoked = NULL "
             "WHERE RefNum = 'CS000099'");
        choose("_3.2.1", 0, "CS000099");
        ASSERT_TRUE(buttonOn(16));
        prompts->shown.clear();
        prompts->answer(*c.answer);
        // The reason is asked for only after a Yes. An answer prepared for a No would be left over
        // and fail the check at the end of the case.
        if (*c.answer == platform::BoxAnswer::Yes)
            prompts->answerInput(c.reason);
        // A mark that exists in the grid alone; it disappears when the list is read again.
        window->flexMSHList->setTextMatrix(window->flexMSHList->Row(), 2, "edited");
        if (QString(c.how) == "menu")
            window->menuItem("mnuRevoke")->trigger();
        else
            window->Button(16)->trigger();
        EXPECT_EQ(revoked("CS000099"), c.after);
        ASSERT_FALSE(prompts->shown.isEmpty());
        EXPECT_EQ(prompts->shown.first().text, "Are you sure to revoke this request?");
        EXPECT_EQ(prompts->shown.first().title, "Message");
        EXPECT_EQ(prompts->shown.first().icon, platform::BoxIcon::Question);
        if (c.reason)
            EXPECT_EQ(prompts->last().text, "Request has been revoked.");
        EXPECT_FALSE(column(2).contains("edited")); // reloaded
        // Gone from the unpaid list after a finished revoke, still there after a No or a cancelled
        // reason.
        EXPECT_EQ(column(0).contains("CS000099"), !c.reason.has_value());
        EXPECT_FALSE(prompts->unansweredLeft());
    }

    // The toolbar's revoke acts on an unpaid list only: elsewhere it asks nothing.
    choose("_1.1", 1, "26001201");
    EXPECT_FALSE(buttonOn(16));
    prompts->shown.clear();
    // Called past the disabled button, to show that the method itself looks at the kind of list
    // and does not rely on the button being off.
    window->Revoke_Assessment("26001201");
    window->tbrPharma_ButtonClick(16);
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_TRUE(openedNow().isEmpty());
}

// The unpaid list can be out of date, so the payment is checked again when the revoke is carried
// out. A receipt recorded in between wins: the clerk is told, the assessment stays as it was and
// the list is reloaded.
TEST_F(CashQueue, ARevokeAfterTheReceiptWasRecordedChangesNothing)
{
    for (const char* how : {"menu", "toolbar"}) {
        SCOPED_TRACE(how);
        // Removes the receipt the previous round recorded, so that the assessment is unpaid again
        // when the list loads.
        exec("DELETE FROM BILLING.tbCashCommunication WHERE AssessNum = 'CS000099'");
        choose("_3.2.1", 0, "CS000099");
        ASSERT_TRUE(buttonOn(16));
        // Another desk records the receipt while the unpaid list still shows the assessment.
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate) "
             "VALUES ('0048299', 'CASH', 'CASH', 'CS000099', '2001', ?)",
             {db::toDbDateTime(clock)});
        prompts->shown.clear();
        // Both answers are used up, so the refusal comes after the question and the reason and not
        // in place of them.
        prompts->answer(platform::BoxAnswer::Yes).answerInput(QString("Changed his mind"));
        if (QString(how) == "menu")
            window->menuItem("mnuRevoke")->trigger();
        else
            window->Button(16)->trigger();
        EXPECT_EQ(prompts->last().text, "This assessment has been paid and can no longer be revoked.");
        EXPECT_EQ(revoked("CS000099"), "|||");
        EXPECT_FALSE(column(0).contains("CS000099")); // reloaded: no longer unpaid
        EXPECT_FALSE(prompts->unansweredLeft());
    }
}

TEST_F(CashQueue, AReprintListsTheLinesInTheOrderAssessed)
{
    // The items are deliberately not in the order of their codes, so a reprint sorted by item
    // would be noticed.
    for (const char* item : {"100111", "100101", "100106"})
        db::callProcedure(conn(), "Pharma_GlobalAssess",
                          QVariantMap{{"@REFNUM", "CS000120"}, {"@NAME", "LIM, ROSA"}, {"@ITEMID", item},
                                      {"@REVENUEID", "CS"}, {"@QUANTITY", 1.0}, {"@AMOUNT", 5.0}, {"@USERID", "1001"}});
    cashqueue::RewriteAssessmentPrintRows("CS000120", "LIM, ROSA");
    QStringList items;
    // Parts are counted from 0, so part 4 is the item.
    for (const QString& row : printRows("CS000120"))
        items << row.section('|', 4, 4);
    EXPECT_EQ(items, (QStringList{"100111", "100101", "100106"}));
}

TEST_F(CashQueue, RevokeOfAPaidAssessmentOpensTheCreditAdviseAndProcessHasItsGate)
{
    choose("_3.1.1", 1, "0048213");
    window->flexMSHList->setTextMatrix(window->flexMSHList->Row(), 3, "edited");
    // A paid assessment is not revoked on the spot: the credit window opens with the receipt
    // number, and the assessment's own lines stay untouched.
    window->mnuRevoke_Click();
    EXPECT_EQ(openedNow(), QStringList{"frmReturnCash(ORNumber=0048213)"});
    EXPECT_EQ(revoked("CS000098"), "|||");
    EXPECT_FALSE(column(3).contains("edited"));

    // Process: a receipt already issued is refused; another opens its processing.
    prompts->shown.clear();
    choose("_3.1.2", 1, "0048207");
    // The star in column 0 marks a receipt whose items were already issued, and that is what the
    // refusal goes by.
    ASSERT_EQ(window->flexMSHList->TextMatrix(window->flexMSHList->Row(), 0), "*");
    window->tbrPharma_ButtonClick(15);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "Transaction already processed...");
    EXPECT_EQ(prompts->last().title, "Message!");
    EXPECT_TRUE(openedNow().isEmpty());
    choose("_3.1.1", 1, "0048213");
    window->mnuProcessAssessment_Click();
    // The receipt number, the assessment number and the buyer's name all come from the current row
    // of the paid list.
    EXPECT_EQ(openedNow(), QStringList{"frmProcessCashEntry(ORNumber=0048213, AssessNum=CS000098, CashName=GARCIA, PEDRO)"});
    // Not under an unpaid list, and not without the right.
    choose("_3.2.1", 0, "CS000099");
    window->mnuProcessAssessment_Click();
    exec("UPDATE tbDalvoUserSettings SET CanProcessAssessment = 0 WHERE EmployeeID = '1001'");
    // Makes the open window take up the right just withdrawn; the paid row that opened a window a
    // moment ago now opens none.
    window->Form_Activate();
    choose("_3.1.1", 1, "0048213");
    window->mnuProcessAssessment_Click();
    EXPECT_TRUE(openedNow().isEmpty());
}

TEST_F(CashQueue, ProcessAssessedItemsShowsAndFollowsTheListAndTheRight)
{
    // On screen in the menu and the toolbar, enabled where the node and the right allow it.
    EXPECT_TRUE(window->menuItem("mnuProcessAssessment")->isVisible());
    EXPECT_TRUE(window->Button(15)->isVisible());
    const struct {
        const char* key;
        int column;
        const char* row;
        // The state follows the list and the right and not the row: under _3.1.2 the item is
        // enabled, although the row is refused once it is run.
        bool enabled;
        const char* opens; // through toolbar button 15; empty: nothing
    } cases[] = {
        {"_3.1.1", 1, "0048213", true, "frmProcessCashEntry(ORNumber=0048213, AssessNum=CS000098, CashName=GARCIA, PEDRO)"},
        {"_3.1.2", 1, "0048207", true, ""}, // already issued: "Transaction already processed..."
        {"_3.2.1", 0, "CS000099", false, ""},
        {"_3.3.1", 0, "CS000100", false, ""},
        {"_1.1", 1, "26001201", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        choose(c.key, c.column, c.row);
        EXPECT_EQ(window->menuItem("mnuProcessAssessment")->isEnabled(), c.enabled);
        // Calls the handler directly, which works even when the button is off, so the check inside
        // the command is tested as well.
        window->tbrPharma_ButtonClick(15);
        EXPECT_EQ(openedNow(), *c.opens ? QStringList{c.opens} : QStringList{});
    }

    // Activation applies the rights again under any list; only a paid list's row is processed.
    for (const char* key : {"_3.2.1", "_1.1"}) {
        SCOPED_TRACE(key);
        click(key);
        makeCurrent(1);
        window->Form_Activate();
        // After activation the item is on even under these lists. This has to be certain before
        // the trigger below, since a disabled action would do nothing and prove nothing.
        ASSERT_TRUE(on("mnuProcessAssessment"));
        window->menuItem("mnuProcessAssessment")->trigger();
        window->tbrPharma_ButtonClick(15);
        EXPECT_TRUE(openedNow().isEmpty());
    }
}

} // namespace
