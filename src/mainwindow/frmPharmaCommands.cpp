// The main window's commands: the pending dispatch, the toolbar with its drop-down memories,
// the returns button, the supply inquiry and the menu items that open windows.
#include "app/Globals.h"
#include "components/clsListDrugs.h"
#include "db/Connection.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/WaitPointer.h"
#include "mainwindow/frmPharma.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/Numbers.h"
#include "shared/UserRights.h"
#include "shared/WriteBacks.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QStatusBar>
#include <QTreeWidget>

using mainwindow::WindowOpening;
using mainwindow::windowFactory;

namespace {
// The menu items behind the five drop-down buttons, by the position of the choice.
struct DropDown {
    int button;
    QStringList items;
};
// The place of a row here is also its slot in ToolbarMenuChoice, so reordering the rows would hand
// a remembered choice to another button. Button 8, for one, stands in slot 2, and its choice 1 is
// mnuAdjustmentInPatient.
const DropDown kDropDowns[] = {
    {4, {"mnuManualInPatient", "mnuManualOutPatient"}},
    {7, {"mnuPostInPatient", "mnuPostOutPatient"}},
    {8, {"mnuAdjustmentInPatient", "mnuAdjustmentOutPatient"}},
    {10, {"mnuListInPatient", "mnuListOutPatient"}},
    {12, {"mnuIPOxygenEntry", "mnuOPOxygenEntry", "mnuOXCash"}},
};

// The index of a drop-down button in ToolbarMenuChoice; -1 for any other button.
int dropDownIndex(int button)
{
    for (int i = 0; i < int(std::size(kDropDowns)); ++i)
        if (kDropDowns[i].button == button)
            return i;
    return -1;
}

// The item must be in the command table and its window known to the factory. The null test comes
// first because the window's name is read from the command.
bool windowExists(const QString& item)
{
    const mainwindow::Command* c = mainwindow::menuCommand(item);
    return c && windowFactory().exists(c->opening.window);
}
} // namespace

// Whether the window exists is asked once, as the item is built: an item without one is added as
// NotYet and left unconnected. The lambda takes a copy of the name, since it runs long after this
// call has returned.
QAction* frmPharma::addCommand(QWidget* parent, const QString& name, const QString& caption)
{
    const bool exists = windowExists(name);
    QAction* a = addItem(parent, name, caption, exists ? Availability::Works : Availability::NotYet);
    if (exists)
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    return a;
}

void frmPharma::runCommand(const QString& item)
{
    // The Latin-1 text is a temporary that lives until the whole guard call ends, so the pointer
    // into it holds while the handler runs.
    platform::handlerGuard("frmPharma", (item + "_Click").toLatin1().constData(), [&](platform::Line& line) {
        line = 100;
        const mainwindow::Command* c = mainwindow::menuCommand(item);
        if (!c)
            return;
        // Asked again although addCommand did so, because the toolbar comes here directly and not
        // through a connected menu item.
        if (!windowFactory().exists(c->opening.window)) {
            statusBar()->showMessage("Not available yet", 3000);
            return;
        }
        line = 102;
        windowFactory().open(c->opening);
    });
}

void frmPharma::mnuPending_Click()
{
    platform::handlerGuard("frmPharma", "mnuPending_Click", [&](platform::Line& line) {
        line = 100;
        // Every way in (menu, button, key, double-click) needs the command on: the list and the right.
        if (!commandOn(menuItem("mnuPending")))
            return;
        const int row = flexMSHList->Row();
        // Row 0 holds the headings, so the first row that can be dispatched is 1.
        if (row < 1 || row >= flexMSHList->Rows())
            return;
        const QString id = flexMSHList->TextMatrix(row, 1).trimmed();
        if (id.isEmpty())
            return;
        line = 102;
        WindowOpening opening;
        // The last character of the number picks the window: "1204" ends in a digit and opens
        // frmCommEntry, "1204A" opens frmCommEntryOP. The test for an empty number above must stay
        // ahead of this, as an empty string has no last character.
        const QChar last = id.back();
        if (last >= '0' && last <= '9') {
            // Any text in column 6 stops the dispatch, but only on this branch; the other window
            // opens without the test.
            if (!flexMSHList->TextMatrix(row, 6).trimmed().isEmpty()) {
                platform::msgBox("Patient's bill has been closed.  Please verify with Billing section.",
                                 platform::BoxIcon::Information, platform::BoxButtons::Ok, "MESSAGE");
                return;
            }
            opening = {"frmCommEntry",
                       {{"RequestedStationID", flexMSHList->TextMatrix(row, 5).trimmed()}, {"PatientID", id}}};
        } else {
            opening = {"frmCommEntryOP",
                       {{"StationName", flexMSHList->TextMatrix(row, 4).trimmed()},
                        {"RequestedStationID", flexMSHList->TextMatrix(row, 5).trimmed()},
                        {"PatientID", id}}};
        }
        if (!windowFactory().exists(opening.window)) {
            statusBar()->showMessage("Not available yet", 3000);
            return;
        }
        line = 104;
        // Raised only after the last early return, so a refused dispatch does not leave the flag
        // set, and before the window opens, so it is already up while the window runs.
        mdlMain::RefreshListOnActivate = true;
        WaitPointer wait;
        windowFactory().open(opening);
    });
}

void frmPharma::mnuDrugsInquiry_Click()
{
    platform::handlerGuard("frmPharma", "mnuDrugsInquiry_Click", [&](platform::Line& line) {
        line = 100;
        if (!mdlMain::ItemListComponent)
            throw platform::AppError(91, platform::kProjectName, "Object variable or With block variable not set");
        // The list reads the server as it opens: with the server away it says so as a window
        // not opened, and nothing opens.
        if (!platform::windowLoads("frmListDrugs", [] { mdlMain::conn().reachServer(); }))
            return;
        // Browsing only: the code chosen is not used.
        mdlMain::ItemListComponent->ShowList(QString(), mdlMain::RuzoderoduLocationID);
    });
}

void frmPharma::cmdCommunication_Click()
{
    platform::handlerGuard("frmPharma", "cmdCommunication_Click", [&](platform::Line& line) {
        line = 100;
        // The same right decides in LoadTreeView whether the returns branch is built, so without
        // it there is no node to look for.
        if (!mdlMain::IsNoDirectReturnSupplies())
            return;
        line = 102;
        int returns = 0;
        // The branch is found by its caption because its position moves: it is node 19 with the
        // E.R. nodes in the tree and 17 without them.
        for (int i = 1; i <= NodeCount() && returns == 0; ++i)
            if (Node(i)->text(0) == "Post Returns from Stations")
                returns = i;
        if (returns == 0)
            return;
        line = 104;
        const QString id = PendingReturnIDNum.trimmed();
        // The offsets follow the order in which LoadTreeView adds the branch: one after the
        // heading is "_7.1", three after is "_7.2". With the heading at 17, a regional number
        // leads to node 18 and a blank or other number to node 20.
        QTreeWidgetItem* target = Node(returns + (!id.isEmpty() && numbers::isRegionalNumber(id) ? 1 : 3));
        if (!target || target->childCount() == 0)
            return;
        target->setExpanded(true);
        // The child becomes the current item while the click below is given its parent: the
        // commands are set for the parent, and ClickTreeView loads the list of the current child.
        selectByCode(target->child(0));
        treCategory->setFocus();
        treCategory_NodeClick(target);
    });
}

void frmPharma::tbrPharma_ButtonClick(int button)
{
    // Pressing a drop-down button itself repeats the choice last made from its menu. With choice 2
    // remembered for button 7, items[1] runs, mnuPostOutPatient; a choice outside the menu's
    // range, such as 0, does nothing.
    const int dropDown = dropDownIndex(button);
    if (dropDown >= 0) {
        const QStringList& items = kDropDowns[dropDown].items;
        const int choice = ToolbarMenuChoice[size_t(dropDown)];
        if (choice >= 1 && choice <= items.size())
            runCommand(items[choice - 1]);
        return;
    }
    switch (button) {
    case 1:
        mnuPending_Click();
        break;
    case 11:
        mnuDrugsInquiry_Click();
        break;
    case 14:
        runCommand("mnuAssessment");
        break;
    case 15:
        mnuProcessAssessment_Click();
        break;
    case 16:
        // The bounds are tested before the number is read from column 0. Whether that row may be
        // revoked at all is decided in Revoke_Assessment.
        if (flexMSHList->Row() >= 1 && flexMSHList->Row() < flexMSHList->Rows())
            Revoke_Assessment(flexMSHList->TextMatrix(flexMSHList->Row(), 0).trimmed());
        break;
    case 18:
        mnuLogOff_Click();
        break;
    default:
        break;
    }
}

void frmPharma::tbrPharma_ButtonMenuClick(int button, int position)
{
    const int dropDown = dropDownIndex(button);
    if (dropDown < 0)
        return;
    const QStringList& items = kDropDowns[dropDown].items;
    if (position < 1 || position > items.size())
        return;
    runCommand(items[position - 1]);
    // The position is kept counting from 1, as tbrPharma_ButtonClick reads it, and it is kept even
    // when runCommand found no window to open.
    ToolbarMenuChoice[size_t(dropDown)] = position;
}
