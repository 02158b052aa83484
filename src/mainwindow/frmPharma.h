#pragma once
#include "db/Recordset.h"
#include "shared/MainWindowLink.h"
#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class Assistants;
class IdleLock;
class PendingAlerts;
class ReturnsAlert;
class StockAlert;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class AlertPoll;
namespace mainwindow { struct WindowOpening; }
namespace platform { class FlexGrid; }
namespace db { class CashListPager; }

// The desk's one main window: the category tree of work queues, the work list, the menus and
// toolbar under the user's rights, and the desk commands. Start-up creates, loads and shows it;
// closing it ends the program.
class frmPharma : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    explicit frmPharma(QWidget* parent = nullptr);
    ~frmPharma() override;

    // Makes start-up create this window as the main window.
    static void registerAsMainWindow();

    QWidget* widget() override { return this; }
    // Form_Load: builds the window from the globals that start-up has filled.
    void Load() override;
    void tmrCriticalStocks_Timer() override;
    void tmrExpiringstocks_Timer() override;

    // Which pending list the next later activation reopens: 1 in-patient, 2 out-patient
    // (3, the E.R. list, reopens nothing).
    short intLastRequest = 0;

    // The pending-request checks of a department: true when requests wait. The in- and
    // out-patient checks refresh their count badges.
    bool CheckPendingRequest(const QString& department);
    bool CheckPendingRequest2(const QString& department);
    bool CheckPendingRequest3(const QString& department);
    // Opens the E.R. pending list.
    void SelectERList();
    // The list row to make current again after a reload.
    short intListRow = 1;
    // The last choice of each drop-down button (Manual Posting, Post Returned Supplies,
    // Correction Entry, List Posted Supplies, Oxygen Entry).
    std::array<int, 5> ToolbarMenuChoice{1, 1, 1, 1, 1};
    // The patient id of the first return the stations filed; empty until one is seen.
    QString PendingReturnIDNum;

    // Applies an employee's rights to the menus and toolbar.
    void LoadUserSettings(const QString& userID);
    void FitControls();
    // Column widths of the station-returns list.
    void adjustGrid();

    // Category tree and work lists.
    bool LoadTreeView();
    void ClickTreeView();
    // The list read again once a window opened from it has closed: with the server away, the
    // status bar says so and the next activation reads it.
    void refreshAfterWindow();
    bool LoadList(const QString& stationID, const QString& text, int option, int order, const QString& inOut);
    bool LoadListER(const QString& stationID, const QString& text, int option, int order, const QString& inOut);
    bool LoadListAssessment(int what, int type);
    void ClearGrid();
    // The list order passed with the patient lists: 1 first in, first out; 2 sorted.
    int Sorted() const;
    // Runs the search for the selected node: a cash list narrowed to the text, else an empty list.
    void LoadPatientSearch(const QString& text);
    // The first grid column whose heading is exactly the text; none when no column has it,
    // which the caller reports rather than acting on another column.
    std::optional<int> GetColumnNumber(const QString& heading) const;
    // Opens the window of a menu command through the window factory.
    void runCommand(const QString& item);
    // Shows the list's pop-up menu; tests replace it to read the menu instead.
    std::function<void(QMenu&, const QPoint&)> popUpMenu;

    // A menu item by its name (mnuPending, mnuReports, ...); null for a name the window lacks.
    QAction* menuItem(const QString& name) const;
    // The toolbar button at a position, 1 to 18, separators counted.
    QAction* Button(int position) const;
    // The state the rules (rights, list modes) gave a command. A command whose work window is
    // not in the desk yet shows disabled whatever that state is.
    static bool commandOn(const QAction* command);
    static bool notAvailableYet(const QAction* command);
    // The tree's nodes in the order they were added, from 1; and a node's key.
    QTreeWidgetItem* Node(int position) const;
    int NodeCount() const { return int(m_nodes.size()); }
    static QString nodeKey(const QTreeWidgetItem* node);
    // The caption for a chosen shift; a value other than 1, 2 or 3 keeps the current one.
    static QString captionForShift(int shift, const QString& current);

    QToolBar* tbrPharma = nullptr;
    QLabel* sbrUser = nullptr;   // panel 1
    QLabel* sbrServer = nullptr; // panel 2
    QLabel* sbrDate = nullptr;
    QLabel* sbrTime = nullptr;
    QWidget* workArea = nullptr;
    QGroupBox* fraCategory = nullptr;
    QTreeWidget* treCategory = nullptr;
    QGroupBox* fraList = nullptr;
    platform::FlexGrid* flexMSHList = nullptr;
    QLabel* imgSplitter = nullptr;
    QFrame* fraSplitter = nullptr;
    QFrame* pictSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QFrame* pctBlinks = nullptr;
    QLabel* lblCriticalStocks = nullptr;
    QLabel* lblExpiringstocks = nullptr;
    QFrame* Picture3 = nullptr;
    QFrame* picVurm = nullptr;
    QLabel* Label2 = nullptr;  // the quiet package label
    QLabel* lblVurm = nullptr; // the alerting one: a click opens the package requests
    QToolButton* cmdCommunication = nullptr;
    QLabel* pctGCS = nullptr;
    QLabel* pctORCS = nullptr;
    QLabel* lblDeliveryRoom = nullptr;
    QFrame* Frame1 = nullptr; // hidden: the idle seconds
    QLabel* Label1 = nullptr;
    QMenu* mnuPopUp = nullptr;
    QMenu* mnuCheckPending = nullptr;
    IdleLock* idleLock = nullptr;
    StockAlert* criticalStocks = nullptr;
    StockAlert* expiringStocks = nullptr;
    PendingAlerts* pendingAlerts = nullptr;
    ReturnsAlert* returnsAlert = nullptr;
    Assistants* assistants = nullptr;
    QTimer* tmrNotice = nullptr;     // every 60 seconds: the discharge-notice check
    QTimer* tmrDetectVurm = nullptr; // every 10 seconds: the package-request detector

    // True when a package request of the department waits for the day (MM/dd/yyyy).
    bool CheckVurm_Request(const QString& date);

public slots:
    void Form_Activate();
    // Asks before the window closes; false keeps it open.
    bool Form_QueryUnload();
    void Form_Unload();
    void treCategory_NodeClick(QTreeWidgetItem* node);
    void flexMSHList_EnterCell(int row, int col, int previousRow, int previousCol);

    void mnuChangeShift_Click();
    void mnuLogOff_Click();
    void mnuPrinterSetup_Click();
    void mnuRefresh_Click();
    void mnuExit_Click();
    void mnUserSetting_Click();
    void mnuSorted_Click();
    void mnuFIFO_Click();
    void mnuInpatient_Click();
    void mnuOutPatient_Click();
    void mnuPending_Click();
    void mnuDrugsInquiry_Click();
    void cmdCommunication_Click();
    void tbrPharma_ButtonClick(int button);
    void tbrPharma_ButtonMenuClick(int button, int position);
    void mnuSearch_Click();
    void txtSearch_KeyPress(int keyAscii);
    void txtSearch_LostFocus();
    void flexMSHList_DblClick();
    void flexMSHList_KeyPress(int keyAscii);
    void flexMSHList_KeyDown(int keyCode);
    void flexMSHList_LeaveCell(int row, int col);
    void flexMSHList_MouseDown(Qt::MouseButton button, int x, int y);
    void treCategory_KeyDown(int keyCode);

    // The cash lists: reprint, the two revokes and the processing of a paid assessment.
    void mnuProcess_Click();
    void mnuRevoke_Click();
    void Revoke_Assessment(const QString& id);
    void mnuProcessAssessment_Click();
    // The package-request detector, the discharge-notice check and Merlin's double-click.
    void tmrDetectVurm_Timer();
    void lblVurm_Click();
    void tmrNotice_Timer();
    void OpenDischargeNotices();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Availability { Works, NotYet, NoAction };
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    void buildWorkArea();
    void buildStatusBar();
    QMenu* addMenu(QWidget* parent, const QString& name, const QString& caption);
    QAction* addItem(QWidget* parent, const QString& name, const QString& caption, Availability availability,
                     void (frmPharma::*handler)() = nullptr);
    // An item whose handler runs as the window's handlers do.
    QAction* addItem(QWidget* parent, const QString& name, const QString& caption, std::function<void()> handler);
    // An item that opens the window its command names, disabled while that window is not in the desk.
    QAction* addCommand(QWidget* parent, const QString& name, const QString& caption);
    bool SearchCashList(const QString& key, const QString& text);
    // A grid row that shows nothing: the one row of an empty list.
    bool rowIsBlank(int row) const;
    void markNotAvailableYet(QAction* command);
    void markNotAvailableYet(QWidget* control);
    void setCommand(QAction* command, bool on);
    void setCommand(const QString& menuName, int button, bool on);
    void applyNoRights();
    void showMenuItem(const QString& name, bool visible);
    void ArrangePanes();
    void openPendingList(int position, bool focusTree);
    bool showList(const db::Recordset& rs, bool setsPending);
    void bindGrid(const db::Recordset& rs);
    void appendGridRows(const db::Recordset& rs);
    void fetchMoreListRows();
    void LoadPostReturnsList(const QString& key);
    void addNode(const QString& parentKey, const QString& key, const QString& text, const QString& image);
    void selectByCode(QTreeWidgetItem* node);
    void positionToolbarPanels();
    void updateStatusClock();
    // The report window over the desk's stock location (critical or expiring stocks).
    void showStockReport(short whatReport);
    // An alert's check failed (once until it works again); an empty message: it works again.
    void reportAlertFailure(const QString& message);
    // Whether the database server can be reached, tried once when it was lost; if not, the status
    // bar says so.
    bool serverReached();
    void buildAlerts();
    void buildPackagePanel();
    void RevokeAssessment(const QString& refNum);
    // Opens a window of another work area through the factory; false (and said in the status
    // bar) while that window is not in the desk.
    bool openThroughFactory(const mainwindow::WindowOpening& opening);
    // The current row of the work list when it shows something; nullopt otherwise.
    std::optional<int> currentListRow() const;

    QHash<QString, QAction*> m_items;
    std::array<QAction*, 19> m_buttons{};
    QAction* m_packagePanel = nullptr;
    QAction* m_returnsButton = nullptr;
    std::unique_ptr<AlertPoll> m_noticePoll;
    std::unique_ptr<AlertPoll> m_packagePoll;
    std::unique_ptr<AlertPoll> m_pendingPoll; // the pending requests checked at each activation
    QList<QTreeWidgetItem*> m_nodes;
    QHash<QString, QTreeWidgetItem*> m_nodeByKey;
    db::Recordset m_listRows; // the patient or assessment list the grid shows
    std::unique_ptr<db::CashListPager> m_listPages; // the rest of a list read a page at a time
    bool m_canProcessRequest = false;
    bool m_canAutoDispense = false;
    bool m_canProcessAssessment = false;
    bool m_canRevoke = false;
    bool m_built = false;
    bool m_loaded = false;
    bool m_listLoaded = false; // a node's list has been asked for
    bool m_activating = false;
    bool m_rightsLoaded = false;
    bool m_dragging = false;
    bool m_selectingByCode = false;
    bool m_treePressed = false;
    int m_categoryWidth = 4755;
};
