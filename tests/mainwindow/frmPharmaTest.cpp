/*
 * Runs the pharmacy desk's main window, frmPharma, against a test database and checks what its
 * tree, list grid, menus, toolbar, prompts and caption show. A typical test fills tables and sets
 * mdlMain globals, calls open(), clicks a tree node by its key and reads the grid back with
 * column() and headings(). Hospital flags and the client name are set while no window exists, so
 * tests that change them call window.reset() before opening again. Changed rights and a changed
 * user are picked up by Form_Activate(). Message boxes and modal dialogs are answered by scripted
 * prompts and handlers, which must be in place before the action that raises them.
 */
#include "DemoHospital.h"
#include "MainWindowFixture.h"
#include "components/ComponentFactory.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "components/clsStation.h"
#include "platform/AppError.h"
#include "platform/AssistantWidget.h"
#include "mainwindow/Assistants.h"
#include "printing/frmReportDateRange.h"
#include "printing/frmReportOX.h"
#include "printing/frmReports.h"
#include "printing/frmReportsRange.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "mainwindow/StockAlert.h"
#include "shared/IdleLock.h"
#include "shared/frmLogOff.h"
#include "support/PasswordRows.h"
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using platform::BoxAnswer;
using platform::BoxIcon;

namespace {

// Adds to the shared window fixture the helpers that several tests here need. The window, the
// connection, the scripted prompts and calls such as open(), click() and column() are inherited.
class FrmPharmaTest : public testsupport::MainWindowFixture {
protected:
    // Tests that skip this call start without the demo hospital's rows and insert the few they
    // need themselves.
    void fillDemo() { demohospital::fill(conn(), {}); }
    // Whether a panel that sits on the toolbar is put up.
    bool onToolbar(QWidget* panel) const
    {
        // A widget placed on a QToolBar is shown or hidden through the QAction that holds it. The
        // action's own flag answers even when the window was never shown, where
        // QWidget::isVisible() would be false for the panel whatever its state.
        for (QAction* a : window->tbrPharma->actions())
            if (window->tbrPharma->widgetForAction(a) == panel)
                return a->isVisible();
        // Reached for a panel that has no action on this toolbar, which counts as not put up.
        return false;
    }
    // Scrolls the list to its end until it holds the given rows or brings no more.
    void scrollUntil(int rows)
    {
        // The grid's row 0 holds the headings, so Rows() - 1 is the number of list rows. Moving
        // the bar to its maximum is what makes the window fetch the next page.
        QScrollBar* bar = window->flexMSHList->verticalScrollBar();
        // The limit of 10 ends the loop when the list brings no more rows. A list of 251 rows read
        // in pages of 100 needs only two scrolls, so a test that runs into the limit fails on its
        // own comparison afterwards instead of hanging.
        for (int scrolls = 0; scrolls < 10 && window->flexMSHList->Rows() - 1 < rows; ++scrolls) {
            // Pending events run first, so that the layout and the bar's range take in the rows
            // added by the previous scroll. With the old range the bar would already stand at its
            // maximum, and setting it again would signal nothing.
            QCoreApplication::processEvents();
            bar->setValue(bar->maximum());
        }
    }
    // Gives the keys in the order of the window's node numbers, which count from 1. This is not
    // the order on screen: "_1.1" comes after "_3", because the top branches are numbered before
    // their children.
    QStringList nodeKeys() const
    {
        QStringList keys;
        for (int i = 1; i <= window->NodeCount(); ++i)
            keys << frmPharma::nodeKey(window->Node(i));
        return keys;
    }
};

TEST_F(FrmPharmaTest, TreeOrderWithAndWithoutTheEmergencyRoomApart)
{
    fillDemo();
    open();
    // Node numbers used below can be counted off this list: 2 is "_1", 6 is "_1.2" and 25 is
    // "@2A". The stations come last, and "@2A" has "_1.2" as its parent.
    EXPECT_EQ(nodeKeys(), (QStringList{"_0",     "_1",     "_2",     "_3",     "_1.1",   "_1.2",   "_2.1",
                                       "_3.1",   "_3.2",   "_3.3",   "_3.1.1", "_3.1.2", "_3.2.1", "_3.2.2",
                                       "_3.3.1", "_3.3.2", "_7",     "_7.1",   "_7.1.1", "_7.2",   "_7.2.1",
                                       "_7.2.2", "@ER",    "@OPD",   "@2A",    "@3B",    "@4C"}));
    EXPECT_EQ(window->Node(25)->text(0), "WARD 2A - MEDICAL");
    EXPECT_EQ(window->Node(25)->parent(), window->Node(6));
    EXPECT_TRUE(window->Node(1)->isExpanded());
    EXPECT_EQ(window->treCategory->currentItem(), window->Node(2));

    // The tree is built while the window opens, so the old window goes before the flag and the
    // setup rows change. The new one must then show "_5" between "_2" and "_3", with its child
    // "_5.1" in the matching place, and no "_7" branch once tbNurseSetup is empty.
    window.reset();
    mdlMain::IsSeparateER = true;
    exec("DELETE FROM STATION.tbNurseSetup");
    open();
    // Ten keys are enough here: five top branches and the first five children, which cover both
    // places where the separate emergency room enters the order.
    EXPECT_EQ(nodeKeys().mid(0, 10), (QStringList{"_0", "_1", "_2", "_5", "_3", "_1.1", "_1.2", "_2.1", "_5.1", "_3.1"}));
    EXPECT_EQ(window->Node(4)->text(0), "E.R. Patient");
    EXPECT_FALSE(nodeKeys().contains("_7"));
}

TEST_F(FrmPharmaTest, EachNodeFillsItsListOverTheDemoHospital)
{
    fillDemo();
    open();
    const QStringList patients{"Hospital #", "Admission #", "Patient Name", "Room", "Station", "Station ID", "Bill"};
    const QStringList emptyItems{"Assessment # ", "Patient ", "Item ", "Quantity ", "Amount ", "Assessed by", "Assessed", ""};
    // Each row gives a node key, the ListMode expected after the click, the grid column to compare
    // and that column's cells from top to bottom. A single empty string stands for an empty list,
    // since the grid then keeps one blank row under its headings.
    const struct {
        const char* key;
        int mode;
        int col;
        QStringList cells;
        QStringList headings; // checked when given
    } cases[] = {
        {"_1.1", 1, 1, {"26001203", "26001201", "26001202"}, patients},
        {"@2A", 1, 1, {"26001201"}, {}},
        {"_2.1", 1, 1, {"454B"}, {}},
        {"_3.1.1", 2, 1, {"0048213"}, {" ", "OR #", "Patient", "Cashier", "Assessed by", "Paid", "Assessed", "Assessment #"}},
        {"_3.1.2", 2, 0, {"*"}, {}},
        {"_3.2.1", 3, 0, {"CS000099", "CS000099", "CS000101"}, {}},
        {"_3.2.2", 3, 0, {""}, emptyItems},
        {"_3.3.1", 3, 0, {"CS000100"}, {}},
        {"_3.3.2", 3, 0, {""}, {}},
        {"_7.1.1", 1, 2, {"2A-0031"}, {}},
        {"_7.2.1", 1, 0, {""}, {"Hospital # ", "Admission # ", "Patient Name ", "Room    ", "Station", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        click(c.key);
        EXPECT_EQ(mdlMain::ListMode, c.mode);
        EXPECT_EQ(column(c.col), c.cells);
        if (!c.headings.isEmpty())
            EXPECT_EQ(headings(), c.headings);
        // An empty list must leave the grid disabled and a filled one enabled. For "_7.2.1" the
        // state is left unchecked, while its headings and its blank row are still compared.
        const bool empty = c.cells == QStringList{""};
        if (QString(c.key) != "_7.2.1")
            EXPECT_EQ(window->flexMSHList->isEnabled(), !empty);
    }
    // Column 7 is "Assessment #" and column 3 is "Cashier", as the headings expected for this node
    // above show. The click also leaves a filled list for the next step to start from.
    click("_3.1.1");
    EXPECT_EQ(window->flexMSHList->TextMatrix(1, 7), "CS000098");
    EXPECT_EQ(window->flexMSHList->TextMatrix(1, 3), "LIM, GRACE");

    // Nodes without a list of their own: "By Station" keeps the list; the cash branches empty it.
    click("_1.2");
    // This is still the OR # from "_3.1.1", which proves that clicking "_1.2" did not reload or
    // clear the grid.
    EXPECT_EQ(column(1), QStringList{"0048213"});
    click("_3");
    // The space at the end matters: "Hospital # " belongs to the headings of an empty list, while
    // a filled patient list has "Hospital #". The comparison therefore also tells that the list
    // was emptied.
    EXPECT_EQ(headings().first(), "Hospital # ");
    click("_3.1");
    EXPECT_EQ(headings().at(1), "OR # ");
    EXPECT_EQ(column(1), QStringList{""});
}

// The pending lists show each name whole, a station's too ("OUT-PATIENT DEPARTMENT"): the list
// scrolls sideways rather than cut one.
TEST_F(FrmPharmaTest, PendingListsShowTheirNamesWhole)
{
    fillDemo();
    open();
    const platform::FlexGrid& g = *window->flexMSHList;
    // Qt's item delegate keeps the focus frame margin plus one pixel free on each side of a cell's
    // text. With a frame margin of 2 this is 3, so a text 100.3 pixels wide needs a column of at
    // least 101 + 6 = 107.
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    for (const char* key : {"_1.1", "_2.1"}) {
        SCOPED_TRACE(key);
        click(key);
        // Without at least one list row the loops below would run over nothing and the test would
        // pass without checking a name.
        ASSERT_GT(g.Rows(), 1);
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c) {
                const QString text = g.TextMatrix(r, c);
                // A hidden column reports a width of 0 and would fail for each text it holds, so
                // it is passed over.
                if (!text.isEmpty() && !g.isColumnHidden(c))
                    EXPECT_GE(g.columnWidth(c), int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(text))) + 2 * margin)
                        << text.toStdString();
            }
    }
}

// On the desk's screen, 1366 by 768, a pending list shows its station in view beside the whole
// names ("OUT-PATIENT DEPARTMENT" was cut at the list's edge).
TEST_F(FrmPharmaTest, PendingListsKeepTheirStationInViewOnTheDesksScreen)
{
    fillDemo();
    open();
    // A maximized or full-screen window takes its size from the screen, so the state is cleared
    // before the geometry is set.
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(0, 0, 1366, 768);
    window->show();
    QApplication::processEvents();
    // The check on the station column means something only at this exact width, so the test stops
    // here if the window did not take the size, for example because its minimum is larger.
    ASSERT_EQ(window->size(), QSize(1366, 768));
    const platform::FlexGrid& g = *window->flexMSHList;
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    // The column index is fixed here and confirmed against the heading inside the loop, so a moved
    // column stops the test instead of measuring the wrong one.
    const int station = 4;
    for (const char* key : {"_1.1", "_2.1"}) {
        SCOPED_TRACE(key);
        click(key);
        QApplication::processEvents();
        ASSERT_GT(g.Rows(), 1);
        ASSERT_EQ(g.TextMatrix(0, station), "Station");
        // A first column at viewport position 0 means the list is not scrolled sideways. Only then
        // does the next check, that the station's right edge lies within the viewport, show that
        // all five columns are in view together.
        EXPECT_EQ(g.columnViewportPosition(0), 0);
        EXPECT_LE(g.columnViewportPosition(station) + g.columnWidth(station), g.viewport()->width());
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 0; c <= station; ++c) {
                const QString text = g.TextMatrix(r, c);
                EXPECT_GE(g.columnWidth(c), int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(text))) + 2 * margin)
                    << text.toStdString();
            }
    }
    // The loop ends on "_2.1", so this reads the out-patient list. It makes sure that the long
    // station name was really among the texts measured.
    EXPECT_EQ(g.TextMatrix(1, station), "OUT-PATIENT DEPARTMENT");
}

// Both assistants speaking over a list of 30 in-patients, on the desk's screen and in a small
// main window: they stand beside the list, never over a row, a box or a button of the window,
// and every name in the list shows whole.
TEST_F(FrmPharmaTest, TheAssistantsStandBesideTheListAtEverySize)
{
    fillDemo();
    open();
    click("_1.1");
    platform::FlexGrid& g = *window->flexMSHList;
    const int name = 2;
    ASSERT_EQ(g.TextMatrix(0, name), "Patient Name");
    // One heading row and 30 list rows. The rows are written straight into the grid, so the test
    // needs no 30 admissions in the database, and the long names put pressure on the space beside
    // the list.
    g.setRows(31);
    for (int r = 1; r <= 30; ++r) {
        g.setTextMatrix(r, 0, QString("0%1").arg(500 + r));
        g.setTextMatrix(r, name, QString("DELA CRUZ-VILLANUEVA, MARIA %1").arg(r));
    }
    window->setWindowState(Qt::WindowNoState);
    window->show();
    // Both notices are announced with the window already shown, because the search below counts
    // only characters that are visible on screen.
    window->assistants->AnnounceDischargeNotice();
    window->assistants->AnnouncePendingRequests();
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    for (const QSize size : {QSize(1366, 768), QSize(1000, 480)}) {
        SCOPED_TRACE(size.width());
        window->setGeometry(QRect(QPoint(0, 0), size));
        // A resize can post layout requests whose handling posts further events. Several rounds
        // let the positions settle before they are measured.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        ASSERT_EQ(window->size(), size);
        QWidget* area = window->centralWidget();
        QList<QRect> characters;
        // The search also finds characters that are hidden, so these are filtered out. Exactly two
        // must remain, otherwise the overlap checks would pass with a character missing.
        for (auto* character : area->findChildren<platform::AssistantWidget*>())
            if (character->isVisible())
                characters << character->geometry();
        ASSERT_EQ(characters.size(), 2);
        for (const QRect& at : characters) {
            EXPECT_TRUE(area->rect().contains(at));
            // geometry() is relative to a widget's parent. Only direct children of the central
            // widget share its coordinates with the characters, so deeper widgets are left out;
            // they lie inside a direct child that is checked.
            for (QWidget* control : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (control->isVisible() && !qobject_cast<platform::AssistantWidget*>(control))
                    EXPECT_FALSE(control->geometry().intersects(at)) << control->objectName().toStdString();
        }
        // Making room for the characters must not be paid for by narrowing the name column, so
        // each name is measured again at both sizes.
        for (int r = 1; r <= 30; ++r)
            EXPECT_GE(g.columnWidth(name),
                      int(std::ceil(QFontMetricsF(g.font()).horizontalAdvance(g.TextMatrix(r, name)))) + 2 * margin);
    }
}

TEST_F(FrmPharmaTest, ViewMenuSetsTheListOrder)
{
    fillDemo();
    open();
    // Sorted() is 2 for the order by name, which a new window starts with, and 1 for first in,
    // first out.
    EXPECT_EQ(window->Sorted(), 2);
    click("_1.1");
    // No node is clicked after the trigger, so the changed order below also proves that the menu
    // item reloads the current list by itself.
    window->menuItem("mnuFIFO")->trigger();
    EXPECT_TRUE(window->menuItem("mnuFIFO")->isChecked());
    EXPECT_FALSE(window->menuItem("mnuSorted")->isChecked());
    EXPECT_EQ(window->Sorted(), 1);
    EXPECT_EQ(column(1), (QStringList{"26001201", "26001202", "26001203"})); // the longest waiting first
    // Choosing the checked item again switches back.
    window->menuItem("mnuFIFO")->trigger();
    EXPECT_EQ(window->Sorted(), 2);
    EXPECT_EQ(column(1), (QStringList{"26001203", "26001201", "26001202"}));
}

TEST_F(FrmPharmaTest, EmergencyRoomVisitsHaveTheirOwnListWhereKeptApart)
{
    fillDemo();
    // An ERNum marks this out-patient visit as an emergency one. With the request inserted next,
    // the visit belongs either to "_2.1" or to "_5.1", depending on whether the emergency room is
    // kept apart.
    exec("UPDATE PATIENT_DATA.tbOutPatient SET ERNum = 7 WHERE IDNum = '455B'");
    exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Quantity, RequestDate) "
         "VALUES ('455B', '000455', 'ER', 'CS', '100101', 4, '2026-12-13 09:12:00')");
    open();
    click("_2.1");
    EXPECT_EQ(column(1), (QStringList{"455B", "454B"})); // by name: MERCADO, NAVARRO
    window.reset();
    // The setting is switched both in the program's global and in the hospital's row, so that the
    // window and the database agree. The same two visits must then split, 454B staying under
    // "_2.1" and 455B moving to "_5.1".
    mdlMain::IsSeparateER = true;
    exec("UPDATE tbHospitalInfo SET IsSeparateER = 1");
    open();
    click("_2.1");
    EXPECT_EQ(column(1), QStringList{"454B"});
    click("_5.1");
    EXPECT_EQ(column(1), QStringList{"455B"});
    EXPECT_EQ(column(4), QStringList{"EMERGENCY ROOM"});
}

TEST_F(FrmPharmaTest, PendingAndProcessingNeedTheNodeAndTheRight)
{
    fillDemo(); // the demo clerk 1001 holds every right; the test's user 0001 none
    open();
    // The node itself allows the pending command, as the table below shows for the clerk. Here it
    // stays off because user 0001 lacks the right, so the node alone is not enough.
    click("_1.1");
    EXPECT_FALSE(on("mnuPending"));
    EXPECT_FALSE(buttonOn(1));

    mdlMain::CurrentUserID = "1001";
    // Activation reads the rights of the user who is now current. Without it the window would go
    // on with those of 0001.
    window->Form_Activate();
    const struct {
        const char* key;
        bool pending;
        bool process;
        bool revoke;
    } cases[] = {
        {"_1.1", true, false, false}, {"@2A", true, false, false},   {"@ER", false, false, false}, // no request
        {"_3.1.1", false, true, false}, {"_3.2.1", false, false, true}, {"_3.3.1", false, false, false},
        {"_7.1.1", false, false, false},
    };
    // The user holds every right throughout this loop, so differences between the rows come from
    // the node alone. The menu item and toolbar button 1 must agree for the pending command.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        click(c.key);
        EXPECT_EQ(on("mnuPending"), c.pending);
        EXPECT_EQ(buttonOn(1), c.pending);
        EXPECT_EQ(on("mnuProcessAssessment"), c.process);
    }
    click("_3.2.1");
    EXPECT_TRUE(buttonOn(16));
    click("_1.1"); // the toolbar's revoke acts on an unpaid list only
    EXPECT_FALSE(buttonOn(16));
    // The demo has no rows in this list, yet the button is on: the node decides, not what the list
    // holds.
    click("_3.2.2");
    EXPECT_TRUE(buttonOn(16));
    click("_3.3.1");
    EXPECT_FALSE(buttonOn(16));
    // The request forms are in the desk: on screen the command follows the node and the right.
    click("_1.1");
    EXPECT_TRUE(window->menuItem("mnuPending")->isEnabled());
    EXPECT_FALSE(frmPharma::notAvailableYet(window->menuItem("mnuPending")));

    // Without the assessment right nobody revokes from the toolbar.
    exec("UPDATE tbDalvoUserSettings SET CanAssess = 0 WHERE EmployeeID = '1001'");
    window->Form_Activate();
    click("_3.2.1");
    EXPECT_FALSE(buttonOn(16));
}

TEST_F(FrmPharmaTest, LoadConfigurationPerClientAndFlag)
{
    // A general grant leaves some client-only rights null, which counts as no. The two that
    // clients in the table depend on are therefore named, so that a hidden entry below is due to
    // the client and not to a missing right.
    rights("0001", true, {"canRevokeCash", "canViewListofCorectedReports"});
    // Each row names a client, menu entries that must show, entries that must not, whether the
    // idle lock runs and the location expected right after Load(). Entries in neither list are not
    // checked for that client.
    const struct {
        const char* client;
        QStringList shownItems;
        QStringList hiddenItems;
        bool idleLock;
        const char* location;
    } cases[] = {
        {"DEMO", {"mnuIR", "mnuAdmission", "mnuAdmissionByDateRange", "mnuO2Station", "mnuAssessmentReport"},
         {"mnuChargeSlip", "mnuDailIncomeReportTesk", "mnuCashInCome", "mnuRentalS", "mnuCompany", "mnuSDReport",
          "mnuListOfCorrectedItems", "mnuRevokedAssessments", "mnuConsumption", "mnuPackageRequest", "mnuPopUp"},
         true, "21"},
        {"HORVI", {"mnuChargeSlip"}, {}, false, "21"},
        {"MOVREL", {"mnuDailIncomeReportTesk", "mnuRevokedAssessments", "mnuReturnCash"},
         {"mnuIR", "mnuCashInCome", "mnuAdmissionByDateRange", "mnuO2Station", "mnuAssessmentReport"}, true, "136"},
        {"VONT", {"mnuListOfCorrectedItems"}, {"mnuRevokedAssessments"}, true, "21"},
        {"GASKOLM", {"mnuAdmissionByDateRange", "mnuConsumption", "mnuTotalDailyOutPut", "mnuSummReturns", "mnuPackageRequest"},
         {"mnuAdmission"}, true, "21"},
        {"TAV", {"mnuCompany"}, {"mnuSDReport"}, true, "21"},
        {"QO", {"mnuSDReport"}, {"mnuCompany"}, true, "21"},
        {"NOLTA", {"mnuCashInCome", "mnuMonthlyCashRep", "mnuShiftDetailed", "mnuRentalS"}, {}, true, "21"},
        {"FASK", {"mnuCashInCome", "mnuRentalDetails"}, {"mnuDailIncomeReportTesk"}, true, "21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        // The client's name shapes the menus while the window loads, so each row gets a new
        // window, built after the globals are set.
        window.reset();
        mdlMain::ClientName = c.client;
        // The desk starts at 136 for each client, so the "21" found at the end of the pass can
        // only come from the shift dialog. The value left by the previous pass would already be
        // "21" and prove nothing.
        mdlMain::StockLocationID = "136";
        // The first activation uses up this flag, so it is set again for each window; otherwise
        // only the first client would get the shift dialog.
        mdlMain::ShiftPromptPending = true;
        // The window is built and loaded by hand instead of with open(), because the location must
        // be read between Load() and the activation that brings up the shift dialog.
        window = std::make_unique<frmPharma>();
        window->Load();
        EXPECT_EQ(mdlMain::RuzoderoduLocationID, c.location);
        window->Form_Activate(); // the shift dialog: the general central service, first shift
        for (const QString& item : c.shownItems)
            EXPECT_TRUE(shown(item)) << item.toStdString();
        for (const QString& item : c.hiddenItems)
            EXPECT_FALSE(shown(item)) << item.toStdString();
        EXPECT_EQ(window->idleLock->TimerAutoLock->isActive(), c.idleLock);
        EXPECT_EQ(window->Button(12)->isVisible(), QString(c.client) != "MOVREL");
        EXPECT_EQ(window->windowTitle(), frmPharma::captionForShift(1, {}));
        EXPECT_EQ(mdlMain::StockLocationID, "21");
    }

    // Hospital flags and switches put up the toolbar's panels and the returns branch.
    window.reset();
    mdlMain::ClientName.clear();
    open();
    // isHidden() tells whether a widget was itself hidden, whatever the state of its window, so it
    // suits this label and panel. The two toolbar panels are asked through onToolbar() instead.
    EXPECT_TRUE(window->Picture3->isHidden());
    EXPECT_FALSE(onToolbar(window->picVurm));
    EXPECT_FALSE(onToolbar(window->cmdCommunication));
    EXPECT_TRUE(window->lblCriticalStocks->isHidden());
    window.reset();
    mdlMain::IsSeparateER = mdlMain::IsDalvoPackageRequest = true;
    // Key 10 governs the critical stock label and key 11 the expiring one. The values 1 and 0
    // differ on purpose, so that swapped keys would fail the two checks on the labels below.
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('10', 1), ('11', 0)");
    exec("INSERT INTO STATION.tbNurseSetup (FIELD, value) VALUES ('NoDirectReturnSupplies', '1')");
    open();
    EXPECT_FALSE(window->Picture3->isHidden());
    EXPECT_TRUE(onToolbar(window->picVurm));
    EXPECT_TRUE(onToolbar(window->cmdCommunication));
    EXPECT_FALSE(window->lblCriticalStocks->isHidden());
    EXPECT_TRUE(window->lblExpiringstocks->isHidden());
    // The server's name: the data folder is "(local)", the test server the machine's own.
    EXPECT_EQ(window->sbrServer->text(), mdlMain::SessionUser->SQLConnection().isServer() ? "localhost" : "(local)");
    EXPECT_EQ(window->sbrUser->text(), " DELA CRUZ, JUAN");
}

// For shifts 1 to 3 the caption is built from the shift and the application's version, and the
// second argument is ignored, as the "x" shows. For another number, such as 0 or 4, the second
// argument comes back unchanged.
TEST_F(FrmPharmaTest, CaptionPerShift)
{
    const QString v = QCoreApplication::applicationVersion();
    EXPECT_EQ(frmPharma::captionForShift(1, "x"), "Dalvo Vuzerevoze (First Shift) v." + v);
    EXPECT_EQ(frmPharma::captionForShift(2, "x"), "Dalvo Vuzerevoze (Second Shift) v." + v);
    EXPECT_EQ(frmPharma::captionForShift(3, "x"), "Dalvo Vuzerevoze (Third Shift) v." + v);
    EXPECT_EQ(frmPharma::captionForShift(0, "Dalvo Vuzerevoze"), "Dalvo Vuzerevoze");
    EXPECT_EQ(frmPharma::captionForShift(4, "Dalvo Vuzerevoze"), "Dalvo Vuzerevoze");
}

TEST_F(FrmPharmaTest, EachRightGovernsItsMenuAndButton)
{
    // Each row ties a column of tbDalvoUserSettings to its menu item and toolbar button. Button 0
    // means that the right has no button, and the loops then skip the button check. A new right
    // governing a command needs a row here.
    const struct {
        const char* column;
        const char* menu;
        int button;
    } governed[] = {
        {"CanProcessRequest", "mnuPending", 1},         {"CanAutoDispense", "mnuAutoDispense", 2},
        {"CanManualPosting", "mnuManualPosting", 4},    {"CanEmployeeMeds", "mnuEmployeesMeds", 5},
        {"CanPost", "mnuPostReturnedMedicines", 7},     {"CanAdjust", "mnuAdjustment", 8},
        {"CanList", "mnuListOfMedicinesPosted", 10},    {"CanDrugsInquiry", "mnuDrugsInquiry", 11},
        {"CanOxygenEntry", "mnuOxygenEntry", 12},       {"CanAssess", "mnuAssessment", 14},
        {"CanProcessAssessment", "mnuProcessAssessment", 15}, {"CanViewReport", "mnuReports", 0},
    };
    // No row: every governed command is off; the commands no right governs stay on.
    open();
    for (const auto& g : governed) {
        EXPECT_FALSE(on(g.menu)) << g.menu;
        if (g.button)
            EXPECT_FALSE(buttonOn(g.button)) << g.button;
    }
    for (const char* free : {"mnuCompany", "mnuSV", "mnuLogOff", "mnuRefresh", "mnuExit", "mnUserSetting"})
        EXPECT_TRUE(on(free)) << free;
    EXPECT_TRUE(buttonOn(18));

    // Twelve passes grant one right each, and each pass looks at all twelve commands. This catches
    // a right that fails to enable its own command as well as one that enables another's. No node
    // is clicked, so the node rules play no part.
    for (const auto& right : governed) {
        SCOPED_TRACE(right.column);
        // The previous pass's row is removed first, so that rights do not add up from pass to
        // pass.
        exec("DELETE FROM tbDalvoUserSettings");
        rights("0001", false, {right.column});
        window->Form_Activate();
        for (const auto& g : governed) {
            // Both loops run by reference over the same array, so equal addresses mean the same
            // row. A loop by value would compare the addresses of copies and never match.
            const bool mine = &g == &right;
            EXPECT_EQ(on(g.menu), mine) << g.menu;
            if (g.button)
                EXPECT_EQ(buttonOn(g.button), mine) << g.button;
        }
    }
    // The oxygen right enables the button only; its menu stays hidden.
    EXPECT_FALSE(shown("mnuOxygenEntry"));
}

TEST_F(FrmPharmaTest, ClientOnlyRightsShowOrHideTheirEntry)
{
    rights("0001", true);
    mdlMain::ClientName = "VONT";
    open();
    EXPECT_FALSE(shown("mnuListOfCorrectedItems")); // null counts as no
    // The column goes from null to 1 while the window stays open, so the entry must follow at the
    // next activation without a new window.
    exec("UPDATE tbDalvoUserSettings SET canViewListofCorectedReports = 1");
    window->Form_Activate();
    EXPECT_TRUE(shown("mnuListOfCorrectedItems"));

    window.reset();
    mdlMain::ClientName = "MOVREL";
    open();
    EXPECT_FALSE(shown("mnuReturnCash"));
    exec("UPDATE tbDalvoUserSettings SET canRevokeCash = 1");
    window->Form_Activate();
    EXPECT_TRUE(shown("mnuReturnCash"));
    // Without a row the client-only entries keep what they had.
    exec("DELETE FROM tbDalvoUserSettings");
    window->Form_Activate();
    EXPECT_TRUE(shown("mnuReturnCash"));
    // Contrast with the line before: a command governed by a general right goes off when the user
    // has no row, while the client-only entry keeps its last state.
    EXPECT_FALSE(on("mnuReports"));
}

TEST_F(FrmPharmaTest, RightsEditorOnlyForThoseAllowed)
{
    rights("0001", false);
    testsupport::addPasswordRow(conn(), {"0001", "x", "76", "", "", "DELA CRUZ", "JUAN"});
    open();
    int editors = 0;
    // The handler runs in place of the rights editor. It counts the calls and writes a right to
    // the table as the editor's user would, so the check on mnuReports can tell whether the window
    // reads the rights again after the dialog.
    platform::setModalHandler("frmUserSetting", [&](QDialog&) {
        ++editors;
        exec("UPDATE tbDalvoUserSettings SET CanViewReport = 1");
        return int(QDialog::Accepted);
    });
    window->mnUserSetting_Click();
    EXPECT_EQ(editors, 0);

    // Nothing activates the window between this update and the next click, so the permission to
    // edit rights must be read from the password table at the click itself.
    exec("UPDATE PASSWORD.tbpasswordmain SET Right_Code1 = 'A'");
    window->mnUserSetting_Click();
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(on("mnuReports")); // one's own edited rights apply at once
}

// A station list that cannot connect.
class DeadStations : public Torvane::clsStation {
public:
    // Failing at the connection makes the window take its error path before it asks for any
    // station.
    bool InitConnection(QString&) override { return false; }
};
// Replaces a single component and leaves the others to the base factory, so that the failure seen
// by the test can come from the station list alone.
class DeadStationsFactory : public components::ComponentFactory {
public:
    std::shared_ptr<components::Component> create(const QString& progId) override
    {
        if (progId == "Torvane.clsStation")
            return std::make_shared<DeadStations>();
        return ComponentFactory::create(progId);
    }
};

TEST_F(FrmPharmaTest, StationListThatCannotConnectLeavesTheTreeEmpty)
{
    // The factory lives on the test's stack and components keeps a plain pointer to it. The
    // pointer must therefore be taken back before the test returns, and before the first ASSERT,
    // since a failed one returns at once and would leave later tests with a dangling pointer.
    DeadStationsFactory factory;
    components::setFactory(&factory);
    // The error box comes up inside open(), so the permission to answer it with OK has to be given
    // before.
    prompts->allowUnscriptedOk();
    open();
    components::setFactory(nullptr);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "Important component(LoadTreeView.Station) was unable to connecto to server.;"
                                     "Please contance EDP personell for assistance.");
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Information);
    EXPECT_EQ(window->NodeCount(), 0);
    window->mnuRefresh_Click(); // no node, no list, no failure
    EXPECT_EQ(programEnds, 0);
}

TEST_F(FrmPharmaTest, ListThatFailsShowsItsErrorAndTheDeskGoesOn)
{
    fillDemo();
    open();
    click("_1.1");
    // Dropping the table breaks the cash lists that read it and leaves "_1.1" working, so the same
    // window can show both the failure and the recovery after it.
    exec("DROP TABLE BILLING.tbCashCommunication");
    prompts->allowUnscriptedOk();
    click("_3.1.1");
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->texts().join("|").toStdString();
    EXPECT_TRUE(prompts->last().text.contains("tbCashCommunication")) << prompts->last().text.toStdString();
    EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
    EXPECT_EQ(programEnds, 0);
    // The failed load ends like an empty list: the grid is disabled and carries the empty headings
    // of the new node, so the rows of "_1.1" do not stay under it.
    EXPECT_FALSE(window->flexMSHList->isEnabled());
    EXPECT_EQ(headings().at(1), "OR # ");
    click("_1.1");
    EXPECT_EQ(column(1).size(), 3);
    EXPECT_TRUE(window->flexMSHList->isEnabled());
}

// "Paid before" over years of receipts opens with its first page; scrolling to its end brings
// the rest, until the grid holds the whole list in its order.
TEST_F(FrmPharmaTest, PaidBeforeOpensWithAPageAndScrollingBringsTheRest)
{
    fillDemo();
    // The receipts start 300 days before the server's date and follow hour by hour. The last, n =
    // 249, comes 10 days and 9 hours after the first, so all of them lie well before today and
    // belong to "paid before".
    const QDateTime start(db::serverNow().date().addDays(-300), QTime(8, 0));
    for (int n = 0; n < 250; ++n) {
        // The number is padded to five digits, so n = 7 gives "CS700007" here and the receipt
        // "0700007" below. The fixed length keeps the numbers unique and in the same order as text
        // and as numbers.
        const QString assess = QStringLiteral("CS7%1").arg(n, 5, 10, QChar('0'));
        const QString when = db::toDbDateTime(start.addSecs(n * 3600));
        exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate) VALUES (?, 'LIM, ROSA', 'PARA500', ?)",
             {assess, when});
        exec("INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, TransDate) VALUES (?, ?, ?)",
             {QStringLiteral("07%1").arg(n, 5, 10, QChar('0')), assess, when});
    }
    QStringList whole;
    // The procedure is run directly to get the whole list in its proper order. The grid is
    // compared with this result, so the test does not repeat the sorting rule.
    const db::Recordset all = db::openProcedure(conn(), "PharmaDalvo_LoadPaidAssessment", {2});
    for (int r = 0; r < all.recordCount(); ++r)
        whole << all.at(r, 1).toString();
    // The demo hospital has a paid receipt of its own in this list, so there must be more than the
    // 250 inserted ones.
    ASSERT_GT(whole.size(), 250);
    open();
    // The list is paged through its scroll bar, whose range depends on the laid-out viewport, so
    // the window has to be on screen.
    window->show();
    click("_3.1.2");
    // Exactly one page of 100 rows after the click: the rest must not be read until the list is
    // scrolled.
    EXPECT_EQ(column(1), whole.mid(0, 100));
    scrollUntil(whole.size());
    EXPECT_EQ(column(1), whole);
    // Grid row 1 is record 0, below the headings. Checking another column after the last page
    // shows that the loaded pages did not disturb the first row.
    EXPECT_EQ(window->flexMSHList->TextMatrix(1, 7), all.at(0, 7).toString());
}

// "Revoked before" the same, and searched: each opens with a page and scrolling brings the rest.
TEST_F(FrmPharmaTest, RevokedBeforeOpensWithAPageAndScrollingBringsTheRest)
{
    fillDemo();
    const QDateTime start(db::serverNow().date().addDays(-300), QTime(8, 0));
    // Each fifth record goes to CRUZ, ANA and the others to LIM, ROSA, which gives 50 and 200. The
    // search below therefore finds 200 of the 250, still enough for two pages. Each record is
    // revoked ten minutes after its own time.
    for (int n = 0; n < 250; ++n)
        exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate, RecordStatus, DateRevoked) "
             "VALUES (?, ?, 'PARA500', ?, 'R', ?)",
             {QStringLiteral("CR7%1").arg(n, 5, 10, QChar('0')), n % 5 ? "LIM, ROSA" : "CRUZ, ANA",
              db::toDbDateTime(start.addSecs(n * 3600)), db::toDbDateTime(start.addSecs(n * 3600 + 600))});
    const auto numbers = [](const db::Recordset& rs) {
        QStringList cells;
        for (int r = 0; r < rs.recordCount(); ++r)
            cells << rs.at(r, 0).toString();
        return cells;
    };
    const QStringList whole = numbers(db::openProcedure(conn(), "PharmaDalvo_LoadAssessment", {4}));
    // The search procedure receives the node's key besides the text, so it searches the revoked
    // list alone. The lower-case "rosa" must find "LIM, ROSA", so letter case does not count.
    const QStringList found = numbers(db::openProcedure(conn(), "sp_Inv_DalvoSearchCash", {"_3.3.2", "rosa"}));
    ASSERT_GE(whole.size(), 250);
    ASSERT_EQ(found.size(), 200);
    open();
    window->show();
    click("_3.3.2");
    EXPECT_EQ(mdlMain::ListMode, 3);
    EXPECT_EQ(column(0), whole.mid(0, 100));
    scrollUntil(whole.size());
    EXPECT_EQ(column(0), whole);

    // Only the text is passed, so the window itself must add the current node, "_3.3.2". The list
    // also has to start over with a first page, although the one before was scrolled to its end.
    window->LoadPatientSearch("rosa");
    EXPECT_EQ(column(0), found.mid(0, 100));
    scrollUntil(found.size());
    EXPECT_EQ(column(0), found);
}

TEST_F(FrmPharmaTest, RememberedRowIsLoweredToTheLastRow)
{
    fillDemo();
    open();
    // Row 12 lies beyond the three rows of "_1.1". Loading must lower both the remembered row and
    // the grid's current row to 3.
    window->intListRow = 12;
    click("_1.1");
    EXPECT_EQ(window->intListRow, 3);
    EXPECT_EQ(window->flexMSHList->Row(), 3);
    // Moving the current cell updates the remembered row, and the refresh that follows must return
    // to row 2 although the list is filled anew.
    window->flexMSHList->setCurrentCell(2, 0);
    EXPECT_EQ(window->intListRow, 2);
    window->mnuRefresh_Click();
    EXPECT_EQ(window->flexMSHList->Row(), 2);
    click("_3.2.2"); // empty: row 1 is current
    EXPECT_EQ(window->intListRow, 1);
    EXPECT_EQ(window->flexMSHList->Row(), 1);
}

TEST_F(FrmPharmaTest, ActivationReopensTheLastPendingListAndRefreshes)
{
    fillDemo();
    open();
    click("_3.2.1");
    window->intLastRequest = 3; // the E.R. label: nothing reopens
    window->Form_Activate();
    EXPECT_EQ(mdlMain::ListMode, 3);

    // intLastRequest chooses the list that an activation reopens: 1 leads to "_1.1" and 2 to
    // "_2.1". The desk stands on "_3.2.1" here, so a change of node can only come from this value.
    window->intLastRequest = 1;
    window->Form_Activate();
    EXPECT_EQ(frmPharma::nodeKey(window->treCategory->currentItem()), "_1.1");
    EXPECT_EQ(column(1).size(), 3);
    EXPECT_EQ(window->intLastRequest, 1);
    window->intLastRequest = 2;
    window->Form_Activate();
    EXPECT_EQ(frmPharma::nodeKey(window->treCategory->currentItem()), "_2.1");
    EXPECT_EQ(column(1), QStringList{"454B"});

    // A request form opened with the refresh flag: the list is read again.
    window->intLastRequest = 0;
    exec("UPDATE tbPharmaCommunication SET RecordStatus = 'C' WHERE IDNum = '454B'");
    mdlMain::RefreshListOnActivate = true;
    window->Form_Activate();
    // The flag serves one activation only; if it stayed set, each return to the window would read
    // the list again.
    EXPECT_FALSE(mdlMain::RefreshListOnActivate);
    EXPECT_EQ(column(1), QStringList{""});

    // Another employee signed in at the lock screen: the status bar and the rights follow.
    mdlMain::CurrentUserID = "1001";
    mdlMain::CurrentUserName = "SANTOS, MARIA LOPEZ";
    window->Form_Activate();
    EXPECT_EQ(window->sbrUser->text(), " SANTOS, MARIA LOPEZ");
    EXPECT_TRUE(on("mnuReports"));
}

TEST_F(FrmPharmaTest, ClosingAsksFirstUnlessTheLockScreenConfirmedTheExit)
{
    frmPharma::registerAsMainWindow();
    MainWindowLink* link = mdlMain::createMainWindow();
    // The registration is cleared as soon as the window exists, so that it does not carry over to
    // other tests.
    mdlMain::registerMainWindow({});
    ASSERT_TRUE(link);
    EXPECT_EQ(mdlMain::MainWindow, link->widget());
    link->Load();
    // The link is the base through which mdlMain knows the main window. The cast relies on
    // registerAsMainWindow() having made it create a frmPharma, and is needed to reach the tree
    // and Form_Activate().
    auto* w = static_cast<frmPharma*>(link);

    // The answer is put in before the key press, because the question comes up and is answered
    // while the key is being handled.
    prompts->answer(BoxAnswer::No);
    QTest::keyClick(w->treCategory, Qt::Key_Escape);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "Are you sure to close this program?");
    EXPECT_EQ(prompts->last().title, "MESSAGE!");
    EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(programEnds, 0);
    // A refused close must leave the session alive, since the desk goes on working with it.
    EXPECT_TRUE(mdlMain::SessionUser);

    // The lock screen's exit: the next activation closes the window without the question.
    mdlMain::ExitConfirmed = true;
    frmLogOff::setEntered(false);
    w->Form_Activate();
    // The count is still the one from the refused close, so no second question was asked, while
    // programEnds shows that the window did close this time.
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(mdlMain::SessionUser);
    EXPECT_FALSE(mdlMain::PatientComponent);
}

} // namespace

namespace {

TEST_F(FrmPharmaTest, ShiftIsAskedAtTheFirstActivationAndOnChangeShift)
{
    shiftToChoose = 2;
    open();
    // A second activation must not ask again, so the count stays at one.
    window->Form_Activate();
    EXPECT_EQ(shiftDialogs, 1);
    EXPECT_EQ(window->windowTitle(), "Dalvo Vuzerevoze (Second Shift) v." + QCoreApplication::applicationVersion());
    // The shift chosen at the start does not count as a change by the user. Only the menu command
    // below sets this flag.
    EXPECT_FALSE(mdlMain::ShiftChangedByUser);

    shiftToChoose = 3;
    prompts->answer(BoxAnswer::Yes); // "Are you sure to change the shift?"
    window->menuItem("mnuChangeShift")->trigger();
    EXPECT_EQ(shiftDialogs, 2);
    EXPECT_EQ(window->windowTitle(), "Dalvo Vuzerevoze (Third Shift) v." + QCoreApplication::applicationVersion());
    EXPECT_TRUE(mdlMain::ShiftChangedByUser);
}

TEST_F(FrmPharmaTest, ReportsMenuOpensItsDialogs)
{
    rights("0001", true);
    open();
    QStringList opened;
    // A handler is set for each dialog that the menu may open. It records the class and the title
    // and returns Rejected at once, so the test does not wait for a user.
    for (const char* dialog : {"frmReports", "frmReportsRange", "frmReportDateRange", "frmReportOX", "frmReportFilter",
                               "frmVerification", "frmView"})
        platform::setModalHandler(dialog, [&opened](QDialog& d) {
            opened << QString("%1 %2").arg(d.metaObject()->className()).arg(d.windowTitle());
            return int(QDialog::Rejected);
        });
    // The expected text is only the beginning of what the handler records. Most rows need just the
    // class name, but two commands open frmReportOX, and there the title tells them apart.
    const struct {
        const char* menu;
        const char* opens;
    } cases[] = {
        {"mnuDailyIncome", "frmReports"},
        {"mnuShiftSummary", "frmReportsRange"},
        {"mnuRevokedAssessments", "frmReportDateRange"},
        {"mnuAssessmentReport", "frmReportOX List Of Released Assessments"},
        {"mnuO2Station", "frmReportOX (Station) Oxygen Consumption"},
        {"mnuListOfCorrectedItems", "frmReportFilter"},
        {"mnuVerification", "frmVerification"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        opened.clear();
        window->menuItem(c.menu)->trigger();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.first().startsWith(c.opens)) << opened.first().toStdString();
    }
    EXPECT_EQ(frmReports::defaultInstance().ReportType, 1);
    // The default instance is shared and keeps what its last user set. In the table above
    // mnuO2Station comes after mnuAssessmentReport, so these two values are those of the oxygen
    // report.
    EXPECT_EQ(frmReportOX::defaultInstance().ReportType, 1);
    EXPECT_FALSE(frmReportOX::defaultInstance().Summary);
    EXPECT_EQ(frmReportDateRange::defaultInstance().ReportType, 45);
    EXPECT_EQ(frmVerification::defaultInstance().ReportType, 21);

    // The central-service income stays open beside the desk.
    window->menuItem("mnuIRORCS")->trigger();
    EXPECT_TRUE(frmReportsRange::defaultInstance().isVisible());
    EXPECT_EQ(frmReportsRange::defaultInstance().ReportType, 42);
    frmReportsRange::defaultInstance().close();
    EXPECT_EQ(programEnds, 0);
}

} // namespace

namespace {

TEST_F(FrmPharmaTest, StockAlertsBlinkWhileTheirCheckFindsSomething)
{
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('10', 1), ('11', 1)");
    // A1 lies at location 21 with 10 on hand and a minimum of 10; A2 lies at 136 and expires much
    // sooner. At location 21 the critical check therefore finds A1, and the expiry check finds
    // nothing although A2 is in the same table.
    exec("INSERT INTO tbInvent (ItemID, LocationID, OnHand, MinStockLevel, ItemStatus, ExpiryDate) "
         "VALUES ('A1', '21', 10, 10, 0, '2027-12-31'), ('A2', '136', 0, 5, 0, '2026-12-20')");
    open(); // the shift dialog's OK puts the desk at location 21 and runs both checks
    // The timer handlers are called directly, so the test does not have to wait for the intervals
    // to pass.
    window->tmrCriticalStocks_Timer();
    window->tmrExpiringstocks_Timer();
    EXPECT_TRUE(window->criticalStocks->checkTimer->isActive());
    EXPECT_TRUE(window->criticalStocks->blinkTimer->isActive()); // on hand equal to the minimum
    EXPECT_FALSE(window->expiringStocks->blinkTimer->isActive());
    window->criticalStocks->Blink();
    EXPECT_EQ(window->criticalStocks->colour(), StockAlert::kAlert);
    window->criticalStocks->Blink();
    EXPECT_EQ(window->criticalStocks->colour(), StockAlert::kQuiet);

    exec("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = 'A1'");
    // This puts the label back into its alert colour first. The check that follows must then both
    // stop the blinking and restore the quiet colour, which would go unnoticed had the label been
    // quiet already.
    window->criticalStocks->Blink();
    window->tmrCriticalStocks_Timer();
    EXPECT_FALSE(window->criticalStocks->blinkTimer->isActive());
    EXPECT_EQ(window->criticalStocks->colour(), StockAlert::kQuiet);

    // The expiry check follows the desk's current location: at 136 it finds A2, which it passed
    // over at 21.
    mdlMain::StockLocationID = "136";
    window->tmrExpiringstocks_Timer();
    EXPECT_TRUE(window->expiringStocks->blinkTimer->isActive());

    // A click opens the report of the desk's location.
    short shown = 0;
    QString location;
    // The handler stands in for the report window and copies the report number and the location
    // before the dialog goes away.
    platform::setModalHandler("frmView", [&](QDialog& d) {
        shown = static_cast<frmView&>(d).WhatReport;
        location = static_cast<frmView&>(d).LocationID;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(window->lblExpiringstocks, Qt::LeftButton);
    EXPECT_EQ(shown, 44);
    EXPECT_EQ(location, "136");
    // The blinking of this label was stopped above, and a click must still open its report, number
    // 43 where the expiring label opens 44.
    QTest::mouseClick(window->lblCriticalStocks, Qt::LeftButton);
    EXPECT_EQ(shown, 43);
}

} // namespace
