// The work list's handlers: the current row, double-click and keys, the pop-up menu of the
// cash lists and the search panel over them.
#include "app/Globals.h"
#include "db/CashListPages.h"
#include "db/Procedures.h"
#include "mainwindow/WindowFactory.h"
#include "mainwindow/WorkListLayout.h"
#include "mainwindow/frmPharma.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shared/UserRights.h"
#include "shared/WriteBacks.h"
#include "shared/mdlMain.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
// These are the three lists that LoadPostReturnsList fills. Their group nodes "_7.1" and "_7.2"
// are left out, since they have no rows of their own to post.
bool isReturnsKey(const QString& key) { return key == "_7.1.1" || key == "_7.2.1" || key == "_7.2.2"; }
} // namespace

// ClearGrid leaves one blank row under the headings, so a row number of 1 does not prove that the
// list has an entry; this test does. Cells holding only spaces count as blank. The caller checks
// the row's bounds first.
bool frmPharma::rowIsBlank(int row) const
{
    for (int c = 0; c < flexMSHList->Cols(); ++c)
        if (!flexMSHList->TextMatrix(row, c).trimmed().isEmpty())
            return false;
    return true;
}

void frmPharma::flexMSHList_DblClick()
{
    platform::handlerGuard("frmPharma", "flexMSHList_DblClick", [&](platform::Line& line) {
        line = 100;
        QTreeWidgetItem* node = treCategory->currentItem();
        const int row = flexMSHList->Row();
        // The root, a header row or the one row of an empty list: nothing to open.
        if (!node || !node->parent() || row < 1 || row >= flexMSHList->Rows() || rowIsBlank(row))
            return;
        const QString key = nodeKey(node);
        const QString parentKey = nodeKey(node->parent());
        line = 102;
        // The prefix test takes in the station lists, whose parent is "_1.2". mnuPending_Click
        // then makes its own checks of the command and the row.
        if (parentKey == "_1" || parentKey == "_2" || parentKey == "_5" || parentKey.startsWith("_1"))
            mnuPending_Click();
        line = 104;
        // Posting a station's return needs the right over returned supplies.
        if (isReturnsKey(key) && mdlMain::IsNoDirectReturnSupplies() &&
            menuItem("mnuPostReturnedMedicines")->isEnabled() && mainwindow::windowFactory().exists("frmPostReturn")) {
            // The values are taken by column position, not by heading, so a change in the column
            // order of the returns list would pass the wrong values to the window.
            mainwindow::windowFactory().open({"frmPostReturn",
                                              {{"IDNum", flexMSHList->TextMatrix(row, 1)},
                                               {"HospNum", flexMSHList->TextMatrix(row, 0)},
                                               {"CMSlip", flexMSHList->TextMatrix(row, 2)},
                                               {"PatientName", flexMSHList->TextMatrix(row, 3)}},
                                              mainwindow::Display::Modal});
        }
        line = 106;
        // The list shows what the window did.
        refreshAfterWindow();
    });
}

void frmPharma::flexMSHList_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        flexMSHList_DblClick();
}

void frmPharma::flexMSHList_KeyDown(int keyCode)
{
    // This and treCategory_KeyDown pass the focus between list and tree, each only if the other
    // side is enabled.
    if (keyCode == 37 && treCategory->isEnabled())
        treCategory->setFocus();
}

void frmPharma::treCategory_KeyDown(int keyCode)
{
    // showList disables the grid when a list has no rows, and the focus then stays in the tree.
    if (keyCode == 39 && flexMSHList->isEnabled())
        flexMSHList->setFocus();
}

// flexMSHList_EnterCell passes the previous cell here, which may be -1 when there was none or lie
// outside a list that has since become shorter, hence the bounds test.
void frmPharma::flexMSHList_LeaveCell(int row, int col)
{
    if (row >= 0 && col >= 0 && row < flexMSHList->Rows() && col < flexMSHList->Cols())
        flexMSHList->setCellBackColorAt(row, col, flexMSHList->palette().color(QPalette::Base));
}

void frmPharma::flexMSHList_MouseDown(Qt::MouseButton button, int x, int y)
{
    platform::handlerGuard("frmPharma", "flexMSHList_MouseDown", [&](platform::Line& line) {
        line = 100;
        const int row = flexMSHList->rowAt(y);
        // A click on the headings or below the last row ends here, before the current row is
        // touched.
        if (row < 1)
            return;
        flexMSHList->setUpdatesEnabled(false);
        // The clicked row is made current before the menu opens, because the menu's commands act
        // on the grid's current row. A click to the right of the last column gives -1 and is taken
        // as column 0.
        flexMSHList->setCurrentCell(row, std::max(flexMSHList->columnAt(x), 0));
        mdlMain::HighlightGridRow(*flexMSHList, true);
        flexMSHList->setUpdatesEnabled(true);
        line = 102;
        QTreeWidgetItem* node = treCategory->currentItem();
        if (button != Qt::RightButton || !node || !node->parent() || rowIsBlank(row))
            return;
        // Only one client asks for the right to revoke; for the others the item depends on the
        // list alone.
        bool revokeAllowed = true;
        if (mdlMain::ClientName == "MOVREL")
            revokeAllowed = mdlMain::CanRevokeCash();
        line = 104;
        const QString parentKey = nodeKey(node->parent());
        const bool assessments = parentKey == "_3.1" || parentKey == "_3.2";
        // One menu serves the three cash groups, so both items are set again at each right-click
        // on a filled row. Under "_3.3" the menu still opens, but without these two.
        menuItem("mnuProcess")->setVisible(assessments);
        menuItem("mnuRevoke")->setVisible(assessments && revokeAllowed);
        if (!assessments && parentKey != "_3.3")
            return;
        line = 106;
        // The point is moved from the grid to the work area by the frame's position, then 200
        // twips down, which is about 13 pixels at 96 to the inch.
        const QPoint at = fraList->pos() + QPoint(x, y + platform::twipsToPixels(200));
        const QPoint global = workArea->mapToGlobal(at);
        // When popUpMenu is set, it receives the menu and the position in place of the menu's own
        // exec.
        if (popUpMenu)
            popUpMenu(*mnuPopUp, global);
        else
            mnuPopUp->exec(global);
    });
}

void frmPharma::mnuSearch_Click()
{
    pictSearch->show();
    pictSearch->raise();
    txtSearch->clear();
    // The focus must go to the box, because the panel is hidden when the box loses it.
    txtSearch->setFocus();
}

void frmPharma::txtSearch_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        LoadPatientSearch(txtSearch->text());
}

void frmPharma::txtSearch_LostFocus() { pictSearch->hide(); }

void frmPharma::LoadPatientSearch(const QString& text)
{
    platform::handlerGuard("frmPharma", "LoadPatientSearch", [&](platform::Line& line) {
        line = 100;
        const QString key = nodeKey(treCategory->currentItem());
        // On a node that is not a cash list the search empties the grid and does not leave rows
        // that were not searched.
        if (worklist::isCashList(key)) {
            line = 102;
            if (!SearchCashList(key, text))
                ClearGrid();
        } else {
            ClearGrid();
        }
    });
}

bool frmPharma::SearchCashList(const QString& key, const QString& text)
{
    // The lists before today are searched a page at a time, as they are read.
    std::unique_ptr<db::CashListPager> pages;
    if (key == "_3.1.2" || key == "_3.2.2" || key == "_3.3.2")
        pages = std::make_unique<db::CashListPager>(key == "_3.1.2"   ? db::CashListPager::List::PaidBefore
                                                    : key == "_3.2.2" ? db::CashListPager::List::UnpaidBefore
                                                                      : db::CashListPager::List::RevokedBefore,
                                                    text);
    const db::Recordset rows =
        pages ? pages->next(mdlMain::conn()) : db::openProcedure(mdlMain::conn(), "sp_Inv_DalvoSearchCash", {key, text});
    // On false the former rows still stand in the grid; LoadPatientSearch clears them, and
    // ClearGrid drops their pager too.
    if (rows.isEmpty()) {
        m_listRows = db::Recordset();
        return false;
    }
    m_listRows = rows;
    // The search leaves the list's mode, state and remembered row as they were.
    const QSignalBlocker quiet(flexMSHList);
    bindGrid(rows);
    // bindGrid resets the pager, so the new one is handed over only after it; in the other order,
    // scrolling would bring no further matches.
    m_listPages = std::move(pages);
    // The remembered row is fitted to the matches: 12 with three matches gives row 3, and 0 gives
    // row 1. The result is not empty here, so the upper bound is at least 1, as clamp needs.
    flexMSHList->setCurrentCell(std::clamp<int>(intListRow, 1, flexMSHList->Rows() - 1), 0);
    mdlMain::HighlightGridRow(*flexMSHList, true);
    return true;
}

// The heading must match exactly, case and spaces included, and the first match wins. The result
// may be column 0, so callers test whether there is a value and not whether it is zero.
std::optional<int> frmPharma::GetColumnNumber(const QString& heading) const
{
    for (int c = 0; c < flexMSHList->Cols(); ++c)
        if (flexMSHList->TextMatrix(0, c) == heading)
            return c;
    return std::nullopt;
}
