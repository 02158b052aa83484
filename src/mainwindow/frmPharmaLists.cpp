// The main window's category tree of work queues and the work lists it fills.
#include "app/Globals.h"
#include "components/AllComponents.h"
#include "components/ComponentFactory.h"
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "mainwindow/PharmaImages.h"
#include "mainwindow/WorkListLayout.h"
#include "mainwindow/WaitPointer.h"
#include "mainwindow/frmPharma.h"
#include "mainwindow/PendingAlerts.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/WriteBacks.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
// A component that was not set up becomes an error, not a null dereference. The list loaders run
// inside ClickTreeView's try, which shows the message over an emptied list.
Tobrin::Patient& patientComponent()
{
    if (!mdlMain::PatientComponent)
        throw platform::AppError(91, platform::kProjectName, "Object variable or With block variable not set");
    return *mdlMain::PatientComponent;
}
} // namespace

// A null node gives an empty key, so callers can ask for the parent of the root, or of no
// selection, without a test of their own.
QString frmPharma::nodeKey(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toString() : QString(); }

// Positions count from 1 in the order addNode was called, not in the order shown on screen. A
// position outside the range gives null.
QTreeWidgetItem* frmPharma::Node(int position) const
{
    return position >= 1 && position <= m_nodes.size() ? m_nodes[position - 1] : nullptr;
}

// A parent key that is empty or not yet known puts the node at the top level, so parents must be
// added before their children. Keys must be unique: a second node with the same key would replace
// the first in the lookup, though both keep their positions.
void frmPharma::addNode(const QString& parentKey, const QString& key, const QString& text, const QString& image)
{
    QTreeWidgetItem* parent = m_nodeByKey.value(parentKey);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treCategory);
    node->setText(0, text);
    node->setData(0, Qt::UserRole, key);
    node->setIcon(0, pharmaimages::treeImage(image));
    m_nodes << node;
    m_nodeByKey.insert(key, node);
}

void frmPharma::selectByCode(QTreeWidgetItem* node)
{
    // The flag is up only while setCurrentItem emits its signals, so a handler can tell this
    // selection from the user's. Callers that want the list loaded call treCategory_NodeClick
    // afterwards.
    m_selectingByCode = true;
    treCategory->setCurrentItem(node);
    m_selectingByCode = false;
}

bool frmPharma::LoadTreeView()
{
    bool built = false;
    platform::handlerGuard("frmPharma", "LoadTreeView", [&](platform::Line& line) {
        line = 100;
        // The cast gives null when the component could not be made or is of another type, and the
        // test below covers both.
        auto station = std::dynamic_pointer_cast<Torvane::clsStation>(components::CreateObject("Torvane.clsStation"));
        QString connection = mdlMain::SessionUser ? mdlMain::SessionUser->ConnectionStr() : QString();
        line = 102;
        if (!station || !station->InitConnection(connection)) {
            platform::msgBox("Important component(LoadTreeView.Station) was unable to connecto to server.;"
                             "Please contance EDP personell for assistance.",
                             platform::BoxIcon::Information, platform::BoxButtons::Ok, platform::kProgramTitle);
            return;
        }
        line = 104;
        // The order matters twice: a parent stands before its children, and openPendingList is
        // called with fixed positions, 2 for "_1", 3 for "_2" and 4 for "_5". A row inserted near
        // the top would send those commands to other nodes.
        const struct {
            const char* parent;
            const char* key;
            const char* text;
            const char* image;
            bool erOnly;
        } fixed[] = {
            {"", "_0", "Communication File", "CommOn", false},
            {"_0", "_1", "In-Patient", "AllPatients", false},
            {"_0", "_2", "Out-Patient", "AllPatients", false},
            {"_0", "_5", "E.R. Patient", "AllPatients", true},
            {"_0", "_3", "Cash", "AllPatients", false},
            {"_1", "_1.1", "All", "Patient", false},
            {"_1", "_1.2", "By Station", "AllStations", false},
            {"_2", "_2.1", "All", "Patient", false},
            {"_5", "_5.1", "All", "Patient", true},
            {"_3", "_3.1", "Paid Assessments", "Peso", false},
            {"_3", "_3.2", "Unpaid Assessments", "PesoCancelled", false},
            {"_3", "_3.3", "Revoked Assessments", "TrashEmpty", false},
            {"_3.1", "_3.1.1", "Current", "Patient", false},
            {"_3.1", "_3.1.2", "Previous", "Patient", false},
            {"_3.2", "_3.2.1", "Current", "Patient", false},
            {"_3.2", "_3.2.2", "Previous", "Patient", false},
            {"_3.3", "_3.3.1", "Current", "Patient", false},
            {"_3.3", "_3.3.2", "Previous", "Patient", false},
        };
        for (const auto& n : fixed) {
            // Without a separate E.R. both "_5" rows are skipped, and the nodes after them move
            // up: "_3" is then at position 4 where it was at 6.
            if (n.erOnly && !mdlMain::IsSeparateER)
                continue;
            addNode(n.parent, n.key, n.text, n.image);
            if (QString(n.key) == "_0")
                m_nodeByKey.value("_0")->setExpanded(true);
            // In-Patient is made current from the start. As it lies directly under the root,
            // ClickTreeView shows an empty grid for it until a list is chosen.
            if (QString(n.key) == "_1")
                selectByCode(m_nodeByKey.value("_1"));
        }
        line = 106;
        // cmdCommunication_Click finds its target by counting one or three nodes on from "_7", so
        // the order of these six calls must be kept.
        if (mdlMain::IsNoDirectReturnSupplies()) {
            addNode("_0", "_7", "Post Returns from Stations", "AllPatients");
            addNode("_7", "_7.1", "In-Patient", "Patient");
            addNode("_7.1", "_7.1.1", "Current", "Patient");
            addNode("_7", "_7.2", "Out-Patient", "Patient");
            addNode("_7.2", "_7.2.1", "Current", "Patient");
            addNode("_7.2", "_7.2.2", "Previous", "Patient");
        }
        line = 108;
        db::Recordset stations = station->List();
        // The stations come last, so that their number, which varies, does not move the positions
        // of the fixed nodes. The "@" sets their keys apart from the fixed ones, which begin with
        // "_", and ClickTreeView strips it again: "@12" loads station "12".
        if (stations.recordCount() > 0)
            for (stations.moveFirst(); !stations.eof(); stations.moveNext())
                addNode("_1.2", "@" + stations.text("StationID"), stations.text("Station"), "Station");
        // Reached only when the last station is in, so a failed connection leaves the result
        // false.
        built = true;
    });
    return built;
}

void frmPharma::treCategory_NodeClick(QTreeWidgetItem* node)
{
    platform::handlerGuard("frmPharma", "treCategory_NodeClick", [&](platform::Line& line) {
        line = 100;
        // Every node click acknowledges the pending-request alerts.
        pendingAlerts->Acknowledge();
        // c.process may hold no value, and the menu item then stays off, as set here.
        setCommand(menuItem("mnuProcessAssessment"), false);
        line = 102;
        const worklist::NodeCommands c = worklist::nodeClickCommands(nodeKey(node), nodeKey(node ? node->parent() : nullptr));
        // Processing commands need the right that governs them as well.
        setCommand("mnuPending", 1, c.pending && m_canProcessRequest);
        setCommand("mnuAutoDispense", 2, c.autoDispense && m_canAutoDispense);
        if (c.process)
            setCommand("mnuProcessAssessment", 15, *c.process && m_canProcessAssessment);
        setCommand(Button(16), c.revoke && m_canRevoke);
        // The mode must be set before the list is loaded, because ClearGrid takes the headings and
        // widths of the grid from it.
        mdlMain::ListMode = c.listMode;
        line = 104;
        // The list follows the tree's current item, which need not be the node passed in:
        // openPendingList passes a group and selects its first child.
        ClickTreeView();
    });
}

// The captions "All", "Current" and "Previous" occur under several groups, so the keys settle
// which list is meant. A node that matches no branch, such as "_1.2", leaves the grid as it was.
void frmPharma::ClickTreeView()
{
    m_listLoaded = true;
    QTreeWidgetItem* node = treCategory->currentItem();
    if (!node) {
        // The tree could not be built: there is no list to show.
        ClearGrid();
        return;
    }
    const QString key = nodeKey(node);
    const QString text = node->text(0);
    const QString parentKey = nodeKey(node->parent());
    const QString parentText = node->parent() ? node->parent()->text(0) : QString();
    try {
        // The root and the groups directly under it have no list of their own.
        if (key == "_0" || parentKey == "_0") {
            ClearGrid();
        } else if (text == "All") {
            if (parentKey == "_1") {
                const bool rows = LoadList("", "", 2, Sorted(), "I");
                // LoadList has already set the menu item through showList; this call names toolbar
                // button 1 along with it.
                setCommand("mnuPending", 1, rows && m_canProcessRequest);
                if (!rows)
                    ClearGrid();
            } else if (parentKey == "_2") {
                if (!LoadList("", "", 2, Sorted(), "O"))
                    ClearGrid();
            } else if (parentKey == "_5") {
                if (!LoadListER("", "", 2, Sorted(), "O"))
                    ClearGrid();
            }
        } else if (parentText == "By Station" && parentKey == "_1.2") {
            // The key of a station is its ID behind one "@", which mid(1) takes off.
            const bool rows = LoadList(key.mid(1).trimmed(), "", 1, Sorted(), "I");
            setCommand("mnuPending", 1, rows && m_canProcessRequest);
            if (!rows)
                ClearGrid();
        } else if ((text == "Current" || text == "Previous") && worklist::isCashList(key)) {
            const bool paid = key.startsWith("_3.1");
            // Type 1 is the current list of paid or unpaid assessments and 2 the previous one; 3
            // and 4 are the current and previous revoked ones. The key "_3.3.2" is not paid, so it
            // loads with 2 and 4, and "_3.1.1" with 1 and 1.
            const int type = key == "_3.1.1" || key == "_3.2.1" ? 1 : key == "_3.3.1" ? 3 : key == "_3.3.2" ? 4 : 2;
            const bool rows = LoadListAssessment(paid ? 1 : 2, type);
            if (!rows)
                ClearGrid();
            // Only a row under "_3.1" can be processed, as mnuProcessAssessment_Click tests again
            // for itself.
            if (key == "_3.2.1" || key == "_3.2.2")
                setCommand("mnuProcessAssessment", 15, false);
            if (key == "_3.3.2" || (key == "_3.3.1" && !rows))
                setCommand(Button(15), false);
        }
        // The three cash groups below "_3" are not direct children of the root, so no branch above
        // has cleared the grid for them.
        if (key == "_3" || key == "_3.1" || key == "_3.2" || key == "_3.3")
            ClearGrid();
        if (mdlMain::IsNoDirectReturnSupplies() && (key == "_7.1.1" || key == "_7.2.1" || key == "_7.2.2"))
            LoadPostReturnsList(key);
    } catch (...) {
        // A list that cannot be read is shown empty; the desk goes on.
        const platform::AppError e = platform::currentError();
        // showList turns painting off while it works; an error thrown in between would otherwise
        // leave the grid frozen.
        flexMSHList->setUpdatesEnabled(true);
        ClearGrid();
        flexMSHList->setEnabled(false);
        platform::msgBox(e.description(), platform::BoxIcon::Critical, platform::BoxButtons::Ok, platform::kProgramTitle);
    }
}

// The result is the order argument of the pending lists: 2 when mnuSorted is checked, 1 for
// mnuFIFO, 0 for neither. If both were checked, mnuSorted would win.
int frmPharma::Sorted() const
{
    if (menuItem("mnuSorted")->isChecked())
        return 2;
    return menuItem("mnuFIFO")->isChecked() ? 1 : 0;
}

bool frmPharma::LoadList(const QString& stationID, const QString& text, int option, int order, const QString& inOut)
{
    WaitPointer wait;
    // Emptied before the read, so that a read that fails does not leave the rows of the former
    // list behind.
    m_listRows = db::Recordset();
    // The stock location is given for one client only; for the others the argument stays without a
    // value, which is not the same as an empty location.
    std::optional<QString> location;
    if (mdlMain::ClientName == "MOVREL")
        location = mdlMain::StockLocationID;
    m_listRows = patientComponent().LoadDalvoCommunication(stationID, text, option, order, inOut, location);
    return showList(m_listRows, true);
}

bool frmPharma::LoadListER(const QString& stationID, const QString& text, int option, int order, const QString& inOut)
{
    ClearGrid();
    const db::Recordset rows =
        db::openProcedure(mdlMain::conn(), "Dalvo_PatientListPending_ER", {stationID, text, option, order, inOut});
    return showList(rows, true);
}

bool frmPharma::LoadListAssessment(int what, int type)
{
    WaitPointer wait;
    m_listRows = db::Recordset();
    // Only the two previous types are paged. For these, what is tested before type: 1 gives the
    // paid list, and otherwise 4 gives the revoked and 2 the unpaid one.
    if (type == 2 || type == 4) {
        // Everything before today: its first page now, the rest as the clerk scrolls to it.
        auto pages = std::make_unique<db::CashListPager>(what == 1   ? db::CashListPager::List::PaidBefore
                                                         : type == 4 ? db::CashListPager::List::RevokedBefore
                                                                     : db::CashListPager::List::UnpaidBefore);
        m_listRows = pages->next(mdlMain::conn());
        const bool result = showList(m_listRows, false);
        // showList drops any pager through ClearGrid and bindGrid, so the new one is stored only
        // after the first page is shown.
        m_listPages = std::move(pages);
        return result;
    }
    m_listRows = what == 1 ? patientComponent().LoadDalvoPaidAssessment(type) : patientComponent().LoadDalvoAssessment(type);
    return showList(m_listRows, false);
}

bool frmPharma::showList(const db::Recordset& rs, bool setsPending)
{
    flexMSHList->setUpdatesEnabled(false);
    bool result = false;
    {
        // Clearing and filling change the current cell, and those signals could reach
        // flexMSHList_EnterCell and overwrite intListRow before it is used below. The blocker ends
        // with this block, so the final setCurrentCell is signalled as usual.
        const QSignalBlocker quiet(flexMSHList);
        ClearGrid();
        result = rs.recordCount() > 0;
        if (result)
            bindGrid(rs);
        flexMSHList->setEnabled(result);
    }
    // The cash lists pass false, which leaves the pending command as the node click set it.
    if (setsPending)
        setCommand(menuItem("mnuPending"), result && m_canProcessRequest);
    // The remembered row is only ever lowered here: row 9 in a list of four entries becomes 4. An
    // empty list still has its one blank row, so the value becomes at most 1.
    if (flexMSHList->Rows() - 1 < intListRow)
        intListRow = short(flexMSHList->Rows() - 1);
    flexMSHList->setCurrentCell(intListRow, 0);
    flexMSHList->setUpdatesEnabled(true);
    mdlMain::HighlightGridRow(*flexMSHList, true);
    return result;
}

// The callers hold a signal blocker on the grid while this runs, and a new caller should do the
// same. The pager is dropped first, so that later pages of the former list cannot be added to this
// one.
void frmPharma::bindGrid(const db::Recordset& rs)
{
    m_listPages.reset();
    // Reducing to one row drops the old entries and keeps the heading row, which is written again
    // below.
    flexMSHList->setRows(1);
    flexMSHList->setCols(rs.fieldCount());
    // A name in a list shows whole (a station's, a patient's): the list scrolls instead.
    for (int c = 0; c < rs.fieldCount(); ++c) {
        flexMSHList->setTextMatrix(0, c, rs.fields().at(c));
        flexMSHList->setColWhole(c);
    }
    appendGridRows(rs);
}

// Rows go in after the last one: the first page starts at row 1, under the headings, and after 50
// entries the next page starts at 51. The records must have the columns bindGrid set up; a null
// field becomes an empty cell.
void frmPharma::appendGridRows(const db::Recordset& rs)
{
    const int first = flexMSHList->Rows();
    flexMSHList->setRows(first + rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < rs.fieldCount(); ++c)
            flexMSHList->setTextMatrix(first + r, c, rs.at(r, c).isNull() ? QString() : rs.at(r, c).toString());
}

void frmPharma::fetchMoreListRows()
{
    const QScrollBar* bar = flexMSHList->verticalScrollBar();
    // The next page is read once the bar is within one page step of its end: with a maximum of 200
    // and a step of 30, from 170 on. A list without a pager, or one read to its end, stops here.
    if (!m_listPages || m_listPages->atEnd() || bar->value() < bar->maximum() - bar->pageStep())
        return;
    try {
        const db::Recordset more = m_listPages->next(mdlMain::conn());
        const QSignalBlocker quiet(flexMSHList);
        appendGridRows(more);
    } catch (...) {
        // The rows already shown stay; the list brings no more.
        const platform::AppError e = platform::currentError();
        m_listPages.reset();
        platform::msgBox(e.description(), platform::BoxIcon::Critical, platform::BoxButtons::Ok, platform::kProgramTitle);
    }
}

void frmPharma::LoadPostReturnsList(const QString& key)
{
    // One procedure serves the three returns lists, told apart by the node's key.
    const db::Recordset rows = db::openProcedure(mdlMain::conn(), "sp_Pharma_LoadPostReturns", {QStringLiteral("CC"), key});
    const QSignalBlocker quiet(flexMSHList);
    if (rows.isEmpty()) {
        ClearGrid();
        return;
    }
    bindGrid(rows);
    // This comes after bindGrid, which has just reset the columns and their widths.
    adjustGrid();
    // An earlier list without rows may have left the grid disabled, and this path does not go
    // through showList, which would enable it again.
    flexMSHList->setEnabled(true);
}

// The headings, alignments and widths are rebuilt from the list mode and the grid's present width
// in twips, so the same call gives a different empty grid under another node. It also drops the
// pager, which stops further pages of the list being left.
void frmPharma::ClearGrid()
{
    const worklist::ListHeader h = worklist::clearGridHeader(mdlMain::ListMode, mdlMain::ClientName == "MEROVA",
                                                             platform::pixelsToTwips(flexMSHList->width()));
    // The grid keeps a current cell in its one empty row, as it had one before.
    const bool hadCurrent = flexMSHList->currentRow() >= 1;
    const QSignalBlocker quiet(flexMSHList);
    m_listPages.reset();
    flexMSHList->setRows(1);
    // The old headings are blanked because the new layout may name fewer columns than it has
    // widths, and a column that is kept would still show its former heading.
    for (int c = 0; c < flexMSHList->Cols(); ++c)
        flexMSHList->setTextMatrix(0, c, QString());
    // The larger of the two counts keeps both loops below in range: with 8 widths and 7 headings
    // there are 8 columns, the last without a heading.
    flexMSHList->setCols(std::max<int>(h.widths.size(), h.format.headings.size()));
    flexMSHList->setRows(2);
    for (int c = 0; c < h.format.headings.size(); ++c) {
        flexMSHList->setTextMatrix(0, c, h.format.headings[c]);
        flexMSHList->setColAlignment(c, h.format.alignments[c]);
    }
    flexMSHList->setGivingColumn(h.givingColumn, h.keptInView);
    for (int c = 0; c < h.widths.size(); ++c)
        flexMSHList->setColWidth(c, h.widths[c]);
    // Signals are still blocked here, so the move to row 1 does not reach flexMSHList_EnterCell
    // and the remembered row stays as it was.
    if (hadCurrent)
        flexMSHList->setCurrentCell(1, 0);
}

void frmPharma::flexMSHList_EnterCell(int row, int col, int previousRow, int previousCol)
{
    Q_UNUSED(col);
    // The cell being left is repainted before the new row is highlighted; in the other order, a
    // move within one row would wipe part of the highlight.
    flexMSHList_LeaveCell(previousRow, previousCol);
    if (row < 1)
        return;
    mdlMain::HighlightGridRow(*flexMSHList, true);
    // showList and SearchCashList return to this row after the next load. The headings, or no row
    // at all, leave the former value standing.
    intListRow = short(row);
}

void frmPharma::mnuSorted_Click()
{
    // The menu has already turned the item's check mark over.
    menuItem("mnuFIFO")->setChecked(!menuItem("mnuSorted")->isChecked());
    ClickTreeView();
}

// The two marks exclude each other: clearing one sets the other, so after either command Sorted
// gives 2 or 1 and no longer 0. Setting a mark from code does not emit the action's triggered
// signal.
void frmPharma::mnuFIFO_Click()
{
    menuItem("mnuSorted")->setChecked(!menuItem("mnuFIFO")->isChecked());
    ClickTreeView();
}

// The first child becomes the current item, but the click is made on the group: for position 2 the
// commands are those of "_1", and the list loaded is that of "_1.1".
void frmPharma::openPendingList(int position, bool focusTree)
{
    QTreeWidgetItem* node = Node(position);
    if (!node)
        return;
    node->setExpanded(true);
    selectByCode(node->child(0));
    if (focusTree)
        treCategory->setFocus();
    treCategory_NodeClick(node);
}

void frmPharma::mnuInpatient_Click() { openPendingList(2, false); }

void frmPharma::mnuOutPatient_Click() { openPendingList(3, true); }

// Position 4 is the E.R. group only while IsSeparateER is on, since its nodes are otherwise not in
// the tree.
void frmPharma::SelectERList() { openPendingList(4, true); }
