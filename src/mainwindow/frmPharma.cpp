// The main window: loading, activation, layout, closing and the desk commands.
#include "mainwindow/frmPharma.h"
#include "shared/SaveFailure.h"
#include "app/Globals.h"
#include "components/AllComponents.h"
#include "mainwindow/PharmaImages.h"
#include "mainwindow/WorkListLayout.h"
#include "platform/AppError.h"
#include "platform/AssistantWidget.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "mainwindow/Assistants.h"
#include "mainwindow/NoticeTimers.h"
#include "mainwindow/PendingAlerts.h"
#include "mainwindow/ReturnsAlert.h"
#include "mainwindow/StockAlert.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/IdleLock.h"
#include "shared/UserRights.h"
#include "shared/DefaultInstance.h"
#include "shared/WriteBacks.h"
#include "shared/clsShift.h"
#include "shared/frmShift.h"
#include "shared/frmLogOff.h"
#include "shared/frmUserSetting.h"
#include "shared/mdlMain.h"
#include <QScrollBar>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using platform::BoxButtons;
using platform::BoxIcon;
using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {
// Converts the origin as well as the size, so rectangles from fitControls can go straight to
// setGeometry.
QRect pixels(const QRect& twips) { return platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()); }

const QString kNotYetText = QStringLiteral("Not available yet");

// Permanent panels sit at the right and stay visible under a temporary message; the others may be
// covered while one is shown.
QLabel* statusPanel(QStatusBar* bar, const QString& name, bool permanent, int stretch = 0)
{
    auto* l = new QLabel(bar);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMargin(1);
    if (permanent)
        bar->addPermanentWidget(l, stretch);
    else
        bar->addWidget(l, stretch);
    return l;
}

// A label of the toolbar's alert panels in its quiet colours.
QLabel* alertLabel(QWidget* parent, const QString& name, const QString& caption, int widthTwips)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet("QLabel { background: rgb(0, 0, 128); color: rgb(255, 255, 128); }"
                     "QLabel:disabled { background: rgb(70, 70, 110); color: rgb(200, 200, 170); }");
    l->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(375));
    // The alerts behind these labels are not in the desk yet.
    l->setEnabled(false);
    l->setToolTip(kNotYetText);
    // eventFilter looks for this property when a tool tip is due. A label that becomes usable must
    // have it set back to false, as buildWorkArea does for the two stock labels.
    l->setProperty("notAvailableYet", true);
    return l;
}
} // namespace

frmPharma::frmPharma(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmPharma");
    buildWindow();
}

frmPharma::~frmPharma()
{
    // Both sets of callbacks hold pointers into this window, its timers and its status bar. They
    // are emptied here so that a later timer switch or reconnect message does not call into a
    // destroyed window.
    notices::setMainTimers({});
    db::setReconnectListener({});
}

void frmPharma::registerAsMainWindow()
{
    // Registers a way to create the window rather than a window, so nothing is built until the
    // registered function is called.
    mdlMain::registerMainWindow([]() -> MainWindowLink* { return new frmPharma; });
}

// The order of the steps matters: the work area puts panels on the toolbar and therefore needs it,
// the idle lock's signal writes to Label1 from the work area, and the alerts use controls that the
// work area created.
void frmPharma::buildWindow()
{
    setWindowTitle(platform::kProgramTitle);
    setWindowIcon(pharmaimages::treeImage("CommOn"));
    setFont(QFont("Segoe UI", 9));
    buildMenus();
    buildToolbar();
    buildWorkArea();
    buildStatusBar();
    idleLock = new IdleLock(this);
    connect(idleLock, &IdleLock::idleTimeMeasured, this, [this](qint64 s) { Label1->setText(QString::number(s)); });
    buildAlerts();
    // Key preview: Esc anywhere in the window closes it.
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        // Goes through closeEvent, so Esc asks the same question as the menu's exit.
        close();
        return true;
    });
    // Opens eventFilter. Filters are installed while the window is still being built, and until
    // now the controls they compare against may not exist.
    m_built = true;
}

void frmPharma::buildWorkArea()
{
    workArea = new QWidget(this);
    workArea->setObjectName("workArea");
    setCentralWidget(workArea);
    // The panes have no layout of their own; the filter calls FitControls when this area changes
    // size.
    workArea->installEventFilter(this);

    fraCategory = new QGroupBox("&Category", workArea);
    fraCategory->setObjectName("fraCategory");
    treCategory = new QTreeWidget(fraCategory);
    treCategory->setObjectName("treCategory");
    treCategory->setHeaderHidden(true);
    treCategory->setIconSize(QSize(20, 20));
    treCategory->setRootIsDecorated(true);
    treCategory->viewport()->installEventFilter(this);
    connect(treCategory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { treCategory_NodeClick(node); });
    // Moving through the tree with the keys chooses nodes as a click does.
    connect(treCategory, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        // Each flag shuts out one kind of change: a selection made by code, a mouse press, which
        // itemClicked already handles, and changes before the load has finished. Without the mouse
        // flag one click would choose the node twice.
        if (node && !m_selectingByCode && !m_treePressed && m_loaded)
            treCategory_NodeClick(node);
    });
    // The frames' captions reach the tree (Alt+C) and the list (Alt+L).
    fraCategory->setFocusProxy(treCategory);

    fraList = new QGroupBox("Patient &List", workArea);
    fraList->setObjectName("fraList");
    flexMSHList = new platform::FlexGrid(fraList);
    flexMSHList->setObjectName("flexMSHList");
    flexMSHList->setSelectionBehavior(QAbstractItemView::SelectRows);
    flexMSHList->setWordWrap(false);
    QPalette pal = flexMSHList->palette();
    // The highlight is the same in all three states, so the chosen row stays plain to see while
    // the focus is in the tree or the grid is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Highlight, platform::FlexGrid::fromBgr(0x8080FF));
        pal.setColor(group, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::Text));
    }
    flexMSHList->setPalette(pal);
    connect(flexMSHList, &QTableWidget::currentCellChanged, this, &frmPharma::flexMSHList_EnterCell);
    // A list read a page at a time brings its next page as the clerk scrolls to its end.
    connect(flexMSHList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fetchMoreListRows(); });
    // Two filters are needed: key presses arrive at the grid itself, mouse events at its viewport.
    flexMSHList->installEventFilter(this);
    flexMSHList->viewport()->installEventFilter(this);
    treCategory->installEventFilter(this);
    fraList->setFocusProxy(flexMSHList);

    imgSplitter = new QLabel(workArea);
    imgSplitter->setObjectName("imgSplitter");
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    // The grip stays where it is during a drag; this bar is what follows the mouse, and it is
    // hidden the rest of the time.
    fraSplitter = new QFrame(workArea);
    fraSplitter->setObjectName("fraSplitter");
    fraSplitter->setAutoFillBackground(true);
    fraSplitter->setBackgroundRole(QPalette::Dark);
    fraSplitter->hide();

    pictSearch = new QFrame(workArea);
    pictSearch->setObjectName("pictSearch");
    pictSearch->setFrameShape(QFrame::StyledPanel);
    auto* searchLayout = new QHBoxLayout(pictSearch);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->addWidget(new QLabel("Patient / #:", pictSearch));
    txtSearch = new QLineEdit(pictSearch);
    txtSearch->setObjectName("txtSearch");
    txtSearch->installEventFilter(this);
    searchLayout->addWidget(txtSearch);
    pictSearch->resize(twipsToPixels(2625), twipsToPixels(405));
    pictSearch->hide();

    // Client MOVREL's banners of the desk's location.
    const QSize bannerSize(twipsToPixels(4500), twipsToPixels(495));
    pctGCS = new QLabel(workArea);
    pctGCS->setObjectName("pctGCS");
    pctGCS->setPixmap(pharmaimages::banner("GENERAL CENTRAL SERVICE", QColor(20, 90, 60), bannerSize));
    pctGCS->hide();
    pctORCS = new QLabel(workArea);
    pctORCS->setObjectName("pctORCS");
    pctORCS->setPixmap(pharmaimages::banner("O.R. CENTRAL SERVICE", QColor(30, 60, 140), bannerSize));
    pctORCS->resize(bannerSize);
    pctORCS->hide();
    lblDeliveryRoom = new QLabel("DELIVERY ROOM", workArea);
    lblDeliveryRoom->setObjectName("lblDeliveryRoom");
    QFont dr("Segoe UI", 26);
    dr.setItalic(true);
    lblDeliveryRoom->setFont(dr);
    lblDeliveryRoom->setStyleSheet("color: rgb(128, 0, 0);");
    lblDeliveryRoom->adjustSize();
    lblDeliveryRoom->hide();

    // The idle lock's tick count, kept out of sight.
    Frame1 = new QFrame(workArea);
    Frame1->setObjectName("Frame1");
    Label1 = new QLabel(Frame1);
    Label1->setObjectName("Label1");
    Frame1->hide();

    // The toolbar's panels: stock alerts on the right, the E.R. and package labels and the
    // station-returns button after the buttons.
    pctBlinks = new QFrame(tbrPharma);
    // This panel is a plain child of the toolbar and is not added to its layout, so
    // positionToolbarPanels has to place it whenever the toolbar changes size.
    pctBlinks->setObjectName("pctBlinks");
    auto* blinks = new QHBoxLayout(pctBlinks);
    blinks->setContentsMargins(0, 0, 0, 0);
    blinks->setSpacing(twipsToPixels(150));
    lblCriticalStocks = alertLabel(pctBlinks, "lblCriticalStocks", "Critical Stocks ", 1425);
    lblExpiringstocks = alertLabel(pctBlinks, "lblExpiringstocks", "Expiring Stocks", 1575);
    // Takes back the quiet state that alertLabel gives. Labels have no click signal, so their
    // clicks are caught in eventFilter.
    for (QLabel* l : {lblCriticalStocks, lblExpiringstocks}) {
        l->setEnabled(true);
        l->setToolTip({});
        l->setProperty("notAvailableYet", false);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    // The check answers yes as soon as one item is at or below its minimum: 10 on hand with a
    // minimum of 10 counts. One row is enough for that, hence the limit.
    criticalStocks = new StockAlert(lblCriticalStocks, "tmrCriticalStocks", "tmrBlinkCritical", [] {
        return !mdlMain::conn()
                    .query("SELECT ItemID FROM tbInvent WHERE LocationID = ? AND OnHand <= MinStockLevel AND ItemStatus = 0 "
                           "LIMIT 1",
                           {mdlMain::StockLocationID})
                    .isEmpty();
    }, [this](const QString& m) { reportAlertFailure(m); }, this);
    // Works like the critical alert, but the procedure does the choosing; one returned row is
    // enough to raise it.
    expiringStocks = new StockAlert(lblExpiringstocks, "tmrExpiringstocks", "tmrBlinkExpire", [] {
        return !db::openProcedure(mdlMain::conn(), "sp_inv_DalvoExpiringStocks", {mdlMain::StockLocationID}).isEmpty();
    }, [this](const QString& m) { reportAlertFailure(m); }, this);
    blinks->addWidget(lblCriticalStocks);
    blinks->addWidget(lblExpiringstocks);
    pctBlinks->resize(twipsToPixels(3435), twipsToPixels(375));
    tbrPharma->installEventFilter(this);

    // The pending-request strip follows the buttons.
    pendingAlerts = new PendingAlerts(tbrPharma, [this](const QString& m) { reportAlertFailure(m); }, this);
    // The order of the addWidget calls is the order on the toolbar: the request strip, the package
    // panel, then the returns button.
    tbrPharma->addWidget(pendingAlerts->strip);
    Picture3 = pendingAlerts->Picture3;
    buildPackagePanel();
    cmdCommunication = new QToolButton(tbrPharma);
    cmdCommunication->setObjectName("cmdCommunication");
    cmdCommunication->setIcon(pharmaimages::returnsImage());
    cmdCommunication->setIconSize(QSize(28, 28));
    cmdCommunication->setFixedSize(twipsToPixels(615), twipsToPixels(495));
    cmdCommunication->setToolTip("Returns from Stations");
    connect(cmdCommunication, &QToolButton::clicked, this, &frmPharma::cmdCommunication_Click);
    // The action returned by addWidget is kept because a widget on a toolbar is shown and hidden
    // through its action. Load makes it visible where returns are watched.
    m_returnsButton = tbrPharma->addWidget(cmdCommunication);
    m_returnsButton->setVisible(false);
}

// Builds the panel hidden and its timer stopped. Load shows the panel when package requests are in
// use and starts the timer.
void frmPharma::buildPackagePanel()
{
    picVurm = new QFrame(tbrPharma);
    picVurm->setObjectName("picVurm");
    picVurm->setFixedSize(twipsToPixels(2085), twipsToPixels(360));
    auto* stack = new QHBoxLayout(picVurm);
    stack->setContentsMargins(twipsToPixels(30), twipsToPixels(15), twipsToPixels(30), twipsToPixels(15));
    const auto packageLabel = [this](const char* name, const QColor& back) {
        auto* l = new QLabel("PACKAGE REQUEST", picVurm);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        // The background is the one style that differs between the two labels, so it is passed in.
        l->setStyleSheet(QString("QLabel { background: %1; color: rgb(255, 255, 128); }").arg(back.name()));
        l->setFixedSize(twipsToPixels(2025), twipsToPixels(330));
        return l;
    };
    // Both labels share one place: the quiet one shows while no request waits.
    Label2 = packageLabel("Label2", QColor(0, 0, 128));
    lblVurm = packageLabel("lblVurm", QColor(64, 0, 0));
    lblVurm->setCursor(Qt::PointingHandCursor);
    lblVurm->installEventFilter(this);
    lblVurm->hide();
    stack->addWidget(Label2);
    stack->addWidget(lblVurm);
    m_packagePanel = tbrPharma->addWidget(picVurm);
    m_packagePanel->setVisible(false);

    tmrDetectVurm = new QTimer(this);
    tmrDetectVurm->setObjectName("tmrDetectVurm");
    tmrDetectVurm->setInterval(10000);
    connect(tmrDetectVurm, &QTimer::timeout, this, &frmPharma::tmrDetectVurm_Timer);
}

// Creates the returns alert, the assistants and the polls, and joins them to this window's
// methods. Their timers are started later, in Load.
void frmPharma::buildAlerts()
{
    const auto report = [this](const QString& m) { reportAlertFailure(m); };
    connect(pendingAlerts, &PendingAlerts::alertClicked, this, [this](int which) {
        platform::handlerGuard("frmPharma", which == 1 ? "lblPendingBlackIn_Click"
                                            : which == 2 ? "lblPendingBlackOut_Click"
                                                         : "lblPendingBlackER_Click",
                               [&](platform::Line& line) {
                                   line = 100;
                                   // Kept so that Form_Activate can open the same list again when
                                   // the window comes back to the front; it does so for 1 and 2,
                                   // not for the E.R. list.
                                   intLastRequest = short(which);
                                   if (which == 1)
                                       mnuInpatient_Click();
                                   else if (which == 2)
                                       mnuOutPatient_Click();
                                   else
                                       SelectERList();
                               });
    });
    returnsAlert = new ReturnsAlert(cmdCommunication, PendingReturnIDNum, report, this);
    // The assistants get the window's checks and list openers as functions, so they need not know
    // the window itself.
    Assistants::Desk desk;
    desk.checkInPatients = [this] { return CheckPendingRequest("CS"); };
    desk.checkOutPatients = [this] { return CheckPendingRequest2("CS"); };
    desk.openInPatients = [this] { mnuInpatient_Click(); };
    desk.openOutPatients = [this] { mnuOutPatient_Click(); };
    assistants = new Assistants(desk, report, this);
    connect(assistants, &Assistants::merlinDoubleClicked, this, &frmPharma::OpenDischargeNotices);
    tmrNotice = new QTimer(this);
    tmrNotice->setObjectName("tmrNotice");
    tmrNotice->setInterval(60000);
    connect(tmrNotice, &QTimer::timeout, this, &frmPharma::tmrNotice_Timer);
    m_noticePoll = std::make_unique<AlertPoll>("the discharge notices", report);
    m_packagePoll = std::make_unique<AlertPoll>("the package requests", report);
    m_pendingPoll = std::make_unique<AlertPoll>("the pending requests", report);
    // Starting a timer that already runs begins its interval again, so the next tick comes a full
    // interval after the switch.
    const auto setTimer = [](QTimer* t, bool on) {
        if (on)
            t->start();
        else
            t->stop();
    };
    // Hands out the two switches that dialogs use to hold and resume the watches. The destructor
    // empties them, because both capture this window.
    notices::setMainTimers({[this, setTimer](bool on) { setTimer(tmrNotice, on); },
                            [this, setTimer](bool on) { setTimer(assistants->tmrMerlin, on); }});
}

// Shows an alert's failure, or takes it down when the message is empty. The text shown is
// remembered on the status bar, so there is one slot for all callers and a later failure replaces
// an earlier one.
void frmPharma::reportAlertFailure(const QString& message)
{
    static const char* const kFailure = "alertFailure";
    // The remembered text is compared with what the bar shows now; a message put up since by
    // something else stays.
    if (message.isEmpty()) {
        // Only the failure this alert put up is taken down.
        if (statusBar()->property(kFailure).toString() == statusBar()->currentMessage())
            statusBar()->clearMessage();
        return;
    }
    // Shown without a time limit, so it stands until it is cleared or replaced.
    statusBar()->setProperty(kFailure, message);
    statusBar()->showMessage(message);
}

bool frmPharma::CheckPendingRequest(const QString& department) { return pendingAlerts->CheckPendingRequest(department); }
bool frmPharma::CheckPendingRequest2(const QString& department) { return pendingAlerts->CheckPendingRequest2(department); }
bool frmPharma::CheckPendingRequest3(const QString& department) { return pendingAlerts->CheckPendingRequest3(department); }

void frmPharma::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbrPharma");
    sbrUser = statusPanel(bar, "sbrUser", false, 3);
    sbrServer = statusPanel(bar, "sbrServer", true);
    sbrServer->setMinimumWidth(twipsToPixels(2400));
    sbrDate = statusPanel(bar, "sbrDate", true);
    sbrTime = statusPanel(bar, "sbrTime", true);
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &frmPharma::updateStatusClock);
    clock->start();
    // Called once directly, since the timer's first tick comes a second later and the panels would
    // be blank until then.
    updateStatusClock();
    // A lost server connection is re-opened while the clerk waits: the bar says so, drawn at
    // once since the event loop waits too.
    db::setReconnectListener([bar](const QString& text, bool settled) {
        // A time of 0 keeps the message until the next one. It fades after 10 seconds once the
        // matter is settled, unless the text still says that the server is away.
        bar->showMessage(text, settled && db::failureOf(text) != db::Failure::ServerAway ? 10000 : 0);
        bar->repaint();
    });
}

void frmPharma::updateStatusClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    sbrDate->setText(" " + now.toString("MM/dd/yyyy") + " ");
    sbrTime->setText(" " + now.toString("hh:mm AP") + " ");
}

// Adjusts the menus to the client, fills the tree, shows the empty list and starts the watches. It
// relies on everything buildWindow made. Most client differences are plain name tests, so a client
// not named takes the general branch of each.
void frmPharma::Load()
{
    platform::handlerGuard("frmPharma", "Form_Load", [&](platform::Line& line) {
        const QString& client = mdlMain::ClientName;
        line = 100;
        mnuPopUp->menuAction()->setVisible(false);
        // Hidden for everyone first; the MOVREL branch below shows it again.
        showMenuItem("mnuRevokedAssessments", false);
        line = 102;
        if (client == "MOVREL") {
            showMenuItem("mnuReturnCash", mdlMain::CanRevokeCash());
            showMenuItem("mnuReturnCashInvoice", mdlMain::CanRevokeCash());
            showMenuItem("mnuRevokedAssessments", true);
        }
        line = 104;
        showMenuItem("mnuListOfCorrectedItems", client == "VONT");
        line = 106;
        const bool critical = mdlMain::GetPharmaSwitchKey("10");
        if (critical) {
            // The first check runs at once, as the timer would leave the label silent for a whole
            // interval.
            tmrCriticalStocks_Timer();
            criticalStocks->checkTimer->start();
        } else {
            criticalStocks->checkTimer->stop();
        }
        lblCriticalStocks->setVisible(critical);
        line = 108;
        const bool expiring = mdlMain::GetPharmaSwitchKey("11");
        if (expiring) {
            tmrExpiringstocks_Timer();
            expiringStocks->checkTimer->start();
        } else {
            expiringStocks->checkTimer->stop();
        }
        lblExpiringstocks->setVisible(expiring);
        line = 110;
        showMenuItem("mnuChargeSlip", client == "HORVI");
        line = 112;
        showMenuItem("mnuDailIncomeReportTesk", client == "MOVREL");
        showMenuItem("mnuIR", client != "MOVREL");
        showMenuItem("mnuCashInCome", client != "MOVREL");
        line = 114;
        sbrServer->setText(mdlMain::SessionUser ? mdlMain::SessionUser->ServerName() : QString());
        line = 116;
        if (client == "MOVREL") {
            Button(12)->setVisible(false);
            showMenuItem("mnuAdmissionByDateRange", false);
            showMenuItem("mnuO2Station", false);
            showMenuItem("mnuAssessmentReport", false);
        }
        line = 118;
        // The idle limit is read and the idle lock started for every client but HORVI.
        idleLock->start();
        line = 119;
        assistants->Load();
        intListRow = 1;
        mdlMain::RefreshListOnActivate = false;
        ToolbarMenuChoice.fill(1);
        line = 120;
        // These commands start switched off because no node has been chosen; their state depends
        // on which list is open.
        setCommand("mnuPending", 1, false);
        setCommand("mnuAutoDispense", 2, false);
        menuItem("mnuFIFO")->setChecked(false);
        setCommand("mnuProcessAssessment", 15, false);
        setCommand(Button(16), false);
        line = 122;
        LoadTreeView();
        line = 124;
        frmLogOff::setEntered(true);
        mdlMain::ListMode = 1;
        // The empty list shows its patient headings until a node is chosen.
        ClearGrid();
        line = 126;
        showMenuItem("mnuCompany", client == "TAV");
        showMenuItem("mnuSDReport", client == "QO");
        line = 128;
        if (mdlMain::IsSeparateER)
            Picture3->setVisible(true);
        line = 130;
        if (client != "NOLTA" && client != "FASK") {
            // The separator is hidden together with the entries it belongs to, so no stray line
            // stays in the menu.
            for (const char* name : {"mnuCashInCome", "mnuMonthlyCashRep", "sep24", "mnuCashDailySumm",
                                     "mnuCashDailyDetailedIncomeReport", "mnuShiftSummary", "mnuShiftDetailed",
                                     "mnuRentalS", "mnuRentalDetails", "mnuRentalSummary"})
                showMenuItem(name, false);
        }
        line = 132;
        if (mdlMain::IsDalvoPackageRequest)
            m_packagePanel->setVisible(true);
        tmrDetectVurm->start();
        line = 134;
        if (client != "GASKOLM") {
            for (const char* name : {"mnuConsumption", "mnuTotalDailyOutPut", "mnuSummReturns", "mnuPackageRequest"})
                showMenuItem(name, false);
        } else {
            // Here the plain admission report gives way to the one by date range, the reverse of
            // what is done for the other entries in this step.
            showMenuItem("mnuAdmission", false);
            showMenuItem("mnuAdmissionByDateRange", true);
        }
        line = 136;
        mdlMain::RuzoderoduLocationID = client == "MOVREL" ? mdlMain::StockLocationID : QStringLiteral("21");
        line = 138;
        if (mdlMain::IsNoDirectReturnSupplies()) {
            m_returnsButton->setVisible(true);
            // The timer is started and its handler called once directly, so waiting returns show
            // up without the first delay.
            returnsAlert->tmrComm->start();
            returnsAlert->tmrComm_Timer();
        }
        // The watches, the pulse colour and the announcements run from here on.
        pendingAlerts->start();
        assistants->tmrPeedyNotice->start();
        tmrNotice->start();

        // The window at rest: maximised.
        platform::maximise(*this);
        // Set last: an exception earlier in the load leaves it false, and then activations and key
        // moves in the tree are ignored.
        m_loaded = true;
    });
}

void frmPharma::tmrCriticalStocks_Timer() { criticalStocks->Check(); }
void frmPharma::tmrExpiringstocks_Timer() { expiringStocks->Check(); }

// Works on the shared view, so the location and the report number are written before Show; values
// from an earlier report would otherwise remain.
void frmPharma::showStockReport(short whatReport)
{
    frmView& view = frmView::defaultInstance();
    view.LocationID = mdlMain::StockLocationID;
    view.WhatReport = whatReport;
    view.Show();
}

void frmPharma::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The work area has its real size by the time it is shown, so the panes are fitted here and
    // not while building.
    FitControls();
    // The empty list put up at load takes its column widths from the grid's shown width.
    if (!m_listLoaded)
        ClearGrid();
    // A desktop without a window manager never activates the window by itself.
    activateWindow();
}

void frmPharma::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // This event comes both when the window gains and when it loses activation; the second test
    // lets the gain alone through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        Form_Activate();
}

// Shift 2 gives the program title, " (Second Shift) v." and the version. Any number outside 1 to 3
// returns the current title unchanged.
QString frmPharma::captionForShift(int shift, const QString& current)
{
    static const char* const names[] = {"First Shift", "Second Shift", "Third Shift"};
    if (shift < 1 || shift > 3)
        return current;
    return platform::kProgramTitle + " (" + names[shift - 1] + ") v." + QCoreApplication::applicationVersion();
}

// Brings the desk up to date each time the window comes to the front: shift prompt or server
// check, pending requests, list, notices and user rights. What needs the server is skipped when it
// cannot be reached, while the banners and the layout still follow.
void frmPharma::Form_Activate()
{
    // Windows opened during this work give the activation back when they close; without the flag
    // that would start the whole run again inside itself.
    if (m_activating)
        return;
    m_activating = true;
    platform::handlerGuard("frmPharma", "Form_Activate", [&](platform::Line& line) {
        line = 100;
        // What an activation asks of a server that cannot be reached waits for the next one: a
        // box here would activate the window again as it closes, over and over.
        bool reached = true;
        if (mdlMain::ShiftPromptPending) {
            // Painted now because the modal prompt follows at once and would otherwise stand
            // before an undrawn window.
            repaint();
            frmShift& shift = defaultInstance<frmShift>();
            shift.ShowModal();
            setWindowTitle(captionForShift(shift.Shift(), windowTitle()));
            mdlMain::ShiftPromptPending = false;
        } else {
            line = 102;
            // Asked just in this branch; after a shift prompt the server counts as reached and the
            // steps below go ahead.
            reached = serverReached();
            if (reached) {
                // A check as the timers' are: it gives up at once on another session's lock, in
                // silence, and the timers try again.
                m_pendingPoll->run([this] {
                    CheckPendingRequest("CS");
                    CheckPendingRequest2("CS");
                });
                // Opens again the list that was last reached through a pending alert; other values
                // of intLastRequest open nothing here.
                if (intLastRequest == 1)
                    mnuInpatient_Click();
                else if (intLastRequest == 2)
                    mnuOutPatient_Click();
            }
        }
        line = 104;
        // Tested after the prompts, since the lock screen may have been left in the meantime. The
        // return leaves the lambda, not the method.
        if (!frmLogOff::Entered()) {
            // The user chose to leave the program on the lock screen.
            m_activating = false;
            close();
            return;
        }
        // The flag is taken down before the refresh, so an activation caused by the refresh does
        // not repeat it. With the server away it stays up and the next activation does the work.
        if (reached && mdlMain::RefreshListOnActivate) {
            mdlMain::RefreshListOnActivate = false;
            ClickTreeView();
            if (flexMSHList->isEnabled())
                flexMSHList->setFocus();
        }
        sbrUser->setText(" " + mdlMain::CurrentUserName);
        line = 105;
        // The handlers are called directly, so a returning user need not wait for their next tick.
        if (reached) {
            tmrNotice_Timer();
            assistants->tmrPeedyNotice_Timer();
        }
        line = 106;
        try {
            if (reached) {
                // Read again at each activation, in the background: another session's lock does
                // not hold the clerk for it.
                const db::BriefLockWait brief(mdlMain::conn());
                LoadUserSettings(mdlMain::CurrentUserID);
                // Reached just when the read has succeeded. The handlers below use it to tell
                // rights worth keeping from rights that were never read.
                m_rightsLoaded = true;
            }
        } catch (...) {
            // Sorts the failure into three cases: a lock or a lost server keeps rights that were
            // read before, while a failed statement switches them off and is told in a box.
            const platform::AppError e = platform::currentError();
            const db::Failure failure = db::failureOf(e.description());
            if (failure == db::Failure::Busy) {
                // The rights read before hold; the next activation reads them again.
                if (!m_rightsLoaded)
                    applyNoRights();
            } else if (failure == db::Failure::Statement) {
                // Without the rights the governed commands stay off; the desk goes on.
                applyNoRights();
                platform::msgBox(e.description(), BoxIcon::Critical);
            } else {
                // The server went away meanwhile: the rights read before hold until it is back,
                // and what needs it says so when chosen.
                if (!m_rightsLoaded)
                    applyNoRights();
                // simplified() folds line breaks into spaces, so a message of several lines fits
                // the one-line status bar.
                reportAlertFailure(e.description().simplified());
            }
        }
        line = 108;
        const bool movrel = mdlMain::ClientName == "MOVREL";
        const QString& location = mdlMain::StockLocationID;
        // For MOVREL exactly one banner shows: location 21 has the first, 136 the second and any
        // other location the delivery room's. Other clients see none.
        pctGCS->setVisible(movrel && location == "21");
        pctORCS->setVisible(movrel && location == "136");
        lblDeliveryRoom->setVisible(movrel && location != "21" && location != "136");
        line = 110;
        FitControls();
    });
    // Stands outside the lambda, so the early return inside it still comes through here.
    m_activating = false;
}

// Tells whether the server answers, without opening a box. A false result has already been
// reported in the status bar.
bool frmPharma::serverReached()
{
    // With no session or connection there is nothing to probe, and the caller may go on.
    if (!mdlMain::SessionUser || !mdlMain::SessionUser->hasConnection())
        return true;
    try {
        // Once, without pauses: the clerk is not kept waiting for a server that is away.
        db::QuickReconnect quick;
        mdlMain::conn().reachServer();
    } catch (const platform::AppError& e) {
        // A failed statement means something other than an absent server, so it goes on to the
        // caller; other failures become a plain false.
        if (db::failureOf(e.description()) == db::Failure::Statement)
            throw;
        reportAlertFailure(e.description().simplified());
        return false;
    }
    return true;
}

void frmPharma::refreshAfterWindow()
{
    // When the server is away the refresh is not lost: the flag makes Form_Activate do it at the
    // next activation that reaches the server.
    if (serverReached())
        ClickTreeView();
    else
        mdlMain::RefreshListOnActivate = true;
}

// Measures the work area in twips, lets worklist::fitControls work out the places and applies them
// in pixels. It is called on showing, resizing, activation and after a splitter drag, so it must
// stand being repeated.
void frmPharma::FitControls()
{
    // A call can come before the work area has been built.
    if (!workArea)
        return;
    worklist::PaneInput in;
    // The assistants, while they speak, stand right of the panes: no row of the list is under them.
    in.width = pixelsToTwips(workArea->width() - platform::assistantsRoom(*workArea));
    in.height = pixelsToTwips(workArea->height());
    in.categoryWidth = m_categoryWidth;
    in.gripWidth = 75;
    in.movrel = mdlMain::ClientName == "MOVREL";
    in.bannerHeight = pixelsToTwips(pctORCS->height());
    // The tree and the grid lie inside their frames and go below zero first. With a category 4755
    // wide, the grid needs a work area wider than 4950 twips.
    const worklist::PaneRects r = worklist::fitControls(in);
    // A window too small to hold the panes keeps what was already placed.
    if (r.tree.width() <= 0 || r.tree.height() <= 0 || r.grid.width() <= 0 || r.grid.height() <= 0)
        return;
    fraCategory->setGeometry(pixels(r.category));
    treCategory->setGeometry(pixels(r.tree));
    fraList->setGeometry(pixels(r.list));
    // Painting is held back while the grid takes its new size, then allowed again at once.
    flexMSHList->setUpdatesEnabled(false);
    flexMSHList->setGeometry(pixels(r.grid));
    flexMSHList->setUpdatesEnabled(true);
    imgSplitter->setGeometry(pixels(r.grip));
    pictSearch->move(twipsToPixels(r.search.x()), twipsToPixels(r.search.y()));
    positionToolbarPanels();
    if (in.movrel) {
        const QPoint at(twipsToPixels(r.banner.x()), twipsToPixels(r.banner.y()));
        for (QWidget* banner : {static_cast<QWidget*>(pctGCS), static_cast<QWidget*>(pctORCS),
                                static_cast<QWidget*>(lblDeliveryRoom)}) {
            // The size is brought up to date before the move, so each banner has its full extent
            // at the place it shares with the other two.
            banner->adjustSize();
            banner->move(at);
        }
    }
}

void frmPharma::positionToolbarPanels()
{
    const int outer = pixelsToTwips(tbrPharma->width());
    const int left = worklist::blinksLeft(pixelsToTwips(pctBlinks->width()), outer);
    // The panel is centred in height: a toolbar of 40 pixels and a panel of 25 give a top of 7.
    // The left edge is drawn in by 4 pixels.
    pctBlinks->move(twipsToPixels(left) - 4, (tbrPharma->height() - pctBlinks->height()) / 2);
    // The toolbar's layout does not know this panel, so buttons may lie in the same place; raising
    // it keeps it on top.
    pctBlinks->raise();
}

// Ends a splitter drag. The order matters: the bar's place gives the category width, FitControls
// then resizes the grid, and the column widths are worked out from that new size.
void frmPharma::ArrangePanes()
{
    const int outer = pixelsToTwips(frameGeometry().width());
    const int bar = worklist::limitSplitter(pixelsToTwips(fraSplitter->x()), outer);
    // Kept in a member, so later resizes hold on to the width the user chose.
    m_categoryWidth = bar;
    FitControls();
    // The header a drag re-applies names only the first columns.
    const worklist::ListHeader h =
        worklist::dragHeader(mdlMain::ListMode, mdlMain::ClientName == "MEROVA", pixelsToTwips(flexMSHList->width()));
    flexMSHList->setUpdatesEnabled(false);
    // Stops at whichever is shorter, the headings or the grid's columns; headings beyond the drag
    // text are left as they are.
    for (int c = 0; c < h.format.headings.size() && c < flexMSHList->Cols(); ++c) {
        flexMSHList->setTextMatrix(0, c, h.format.headings[c]);
        flexMSHList->setColAlignment(c, h.format.alignments[c]);
    }
    // A loop of its own, because each mode has more widths than headings.
    for (int c = 0; c < h.widths.size() && c < flexMSHList->Cols(); ++c)
        flexMSHList->setColWidth(c, h.widths[c]);
    flexMSHList->setUpdatesEnabled(true);
}

void frmPharma::adjustGrid()
{
    const QList<int> widths = worklist::returnsListWidths(pixelsToTwips(flexMSHList->width()));
    // The returns list has its own widths and scrolls: no patient list's column gives here.
    flexMSHList->setGivingColumn(-1, -1);
    // The grid may have fewer columns than there are widths, so both ends are tested.
    for (int c = 0; c < widths.size() && c < flexMSHList->Cols(); ++c)
        flexMSHList->setColWidth(c, widths[c]);
}

// Gathers the events of controls that have no signal for them: resizes, label clicks, the splitter
// drag and special keys. Returning true swallows an event; the branches that do not return hand it
// on to the base class and so to the control.
bool frmPharma::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_built)
        return QMainWindow::eventFilter(watched, e);
    if (watched == workArea && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) {
        FitControls();
    } else if (watched == tbrPharma && e->type() == QEvent::Resize) {
        positionToolbarPanels();

    } else if (watched == lblVurm && e->type() == QEvent::MouseButtonRelease) {
        // Acts on the release, as a button does, not on the press.
        lblVurm_Click();
        return true;
    } else if ((watched == lblCriticalStocks || watched == lblExpiringstocks) && e->type() == QEvent::MouseButtonRelease) {
        const bool critical = watched == lblCriticalStocks;
        platform::handlerGuard("frmPharma", critical ? "lblCriticalStocks_Click" : "lblExpiringstocks_Click",
                               [&](platform::Line& line) {
                                   line = 100;
                                   showStockReport(critical ? 43 : 44);
                               });
        return true;
    } else if (watched == imgSplitter) {
        if (e->type() == QEvent::MouseButtonPress) {
            // Gives the bar a width of 90 twips whatever the grip's width: moving the right edge
            // by the wanted width less the present one does it. From 5 pixels to 6 the edge moves
            // by 1.
            fraSplitter->setGeometry(imgSplitter->geometry().adjusted(0, 0, twipsToPixels(90) - imgSplitter->width(), 0));
            fraSplitter->show();
            fraSplitter->raise();
            m_dragging = true;
            return true;
        }
        if (e->type() == QEvent::MouseMove && m_dragging) {
            const auto* me = static_cast<QMouseEvent*>(e);
            // The mouse position is relative to the grip, which stands still at the category's
            // right edge; adding that edge gives the place in the work area. The bar is shifted a
            // little left so that it lies under the pointer.
            fraSplitter->move(fraCategory->x() + fraCategory->width() + me->position().toPoint().x() -
                                  twipsToPixels(25),
                              fraSplitter->y());
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && m_dragging) {
            // Reads the bar's final place, so it comes before the drag is wound up.
            ArrangePanes();
            fraSplitter->hide();
            m_dragging = false;
            return true;
        }
    } else if (watched == flexMSHList->viewport() &&
               (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        if (e->type() == QEvent::MouseButtonPress) {
            // The press is not swallowed, so the grid still selects the row after this handler.
            flexMSHList_MouseDown(static_cast<QMouseEvent*>(e)->button(), at.x(), at.y());
        } else if (flexMSHList->rowAt(at.y()) >= 1) {
            // Reached for rows from 1 on: row 0 holds the headings, and rowAt gives -1 below the
            // last row.
            flexMSHList_DblClick();
            return true;
        }
    } else if (watched == flexMSHList && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Both Enter keys arrive as the one code 13, so the handler need not tell them apart.
            flexMSHList_KeyPress(13);
            return true;
        }
        if (ke->key() == Qt::Key_Left && treCategory->isEnabled()) {
            // Left in the grid and Right in the tree are paired. Each is passed on just while the
            // other pane is enabled; otherwise the control treats the key in its own way.
            flexMSHList_KeyDown(37);
            return true;
        }
    } else if (watched == treCategory && e->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(e)->key() == Qt::Key_Right && flexMSHList->isEnabled()) {
        treCategory_KeyDown(39);
        return true;
    } else if (watched == txtSearch && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            txtSearch_KeyPress(13);
            return true;
        }
    } else if (watched == txtSearch && e->type() == QEvent::FocusOut) {
        // A pop-up opening over the box does not take the focus from it for good.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            txtSearch_LostFocus();
    } else if (watched == treCategory->viewport()) {
        // The filter sees the release before the tree does, so the flag is taken down by a queued
        // call, after the tree has dealt with the click.
        if (e->type() == QEvent::MouseButtonPress)
            m_treePressed = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { m_treePressed = false; });
    } else if (qobject_cast<QMenu*>(watched) && e->type() == QEvent::MouseMove) {
        // A disabled menu item tells in the status bar why it is disabled, once the menu has
        // cleared the tip of the item left.
        auto* menu = static_cast<QMenu*>(watched);
        QAction* a = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        // The queued call lets the menu finish its own handling of the move first, since that can
        // clear the status bar.
        if (a && !a->isEnabled() && notAvailableYet(a))
            QTimer::singleShot(0, this, [this] { statusBar()->showMessage(kNotYetText, 3000); });
    } else if (e->type() == QEvent::ToolTip && watched->property("notAvailableYet").toBool()) {
        // The event goes on afterwards, so the control's own tip can appear as well as this
        // message.
        statusBar()->showMessage(kNotYetText, 3000);
    }
    return QMainWindow::eventFilter(watched, e);
}

// True means that the window may close. The question is skipped when leaving has been confirmed
// elsewhere.
bool frmPharma::Form_QueryUnload()
{
    if (mdlMain::ExitConfirmed)
        return true;
    // A save the server has not answered for is named: its answer comes at the next sign-in.
    const QString awaited = savefailure::awaitedAnswersText();
    // Anything but a clear Yes keeps the program open, and so does closing the box without an
    // answer.
    return platform::msgBox((awaited.isEmpty() ? QString() : awaited + "\n\n") + "Are you sure to close this program?",
                            BoxIcon::Information, BoxButtons::YesNo, "MESSAGE!") == platform::BoxAnswer::Yes;
}

void frmPharma::closeEvent(QCloseEvent* e)
{
    // A refused close ends here with nothing stopped or released, so the desk goes on as before.
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    Form_Unload();
}

void frmPharma::Form_Unload()
{
    // Releases the session, the lists and the components, then ends the program.
    idleLock->TimerAutoLock->stop();
    // The timers are stopped before the session is let go, so no check is started by a tick after
    // its connection has gone.
    pendingAlerts->stop();
    returnsAlert->tmrComm->stop();
    returnsAlert->tmrBlinkComm->stop();
    criticalStocks->checkTimer->stop();
    expiringStocks->checkTimer->stop();
    assistants->stop();
    tmrNotice->stop();
    tmrDetectVurm->stop();
    mdlMain::SessionUser.reset();
    // The list's rows and page reader are dropped along with the session they were read through.
    m_listRows = db::Recordset();
    m_listPages.reset();
    mdlMain::PatientComponent.reset();
    mdlMain::DrugComponent.reset();
    mdlMain::AdmissionListComponent.reset();
    mdlMain::DosageComponent.reset();
    mdlMain::ItemListComponent.reset();
    mdlMain::DosageListComponent.reset();
    mdlMain::CompanyComponent.reset();
    mdlMain::CompanyListComponent.reset();
    mdlMain::DoctorComponent.reset();
    mdlMain::DoctorListComponent.reset();
    mdlMain::OutPatientComponent.reset();
    mdlMain::PreviousVisitListComponent.reset();
    mdlMain::IssuedItemsComponent.reset();
    mdlMain::ChargeSlipListComponent.reset();
    mdlMain::OptionsComponent.reset();
    mdlMain::OxygenComponent.reset();
    mdlMain::OxygenListComponent.reset();
    ReleaseShiftInfo();
    // Comes last, as nothing after it can be counted on to run.
    platform::endProgram();
}

// Takes the same way out as the close box, with its question and its clearing up.
void frmPharma::mnuExit_Click() { close(); }

void frmPharma::mnuChangeShift_Click()
{
    platform::handlerGuard("frmPharma", "mnuChangeShift_Click", [&](platform::Line& line) {
        line = 100;
        frmShift& shift = defaultInstance<frmShift>();
        // The old shift is kept for the comparison below: opening the dialog and leaving the shift
        // as it was does not count as a change.
        const int before = shift.Shift();
        line = 102;
        shift.ShowModal();
        line = 104;
        setWindowTitle(captionForShift(shift.Shift(), windowTitle()));
        if (shift.Shift() != before)
            mdlMain::ShiftChangedByUser = true;
    });
}

void frmPharma::mnuLogOff_Click()
{
    platform::handlerGuard("frmPharma", "mnuLogOff_Click", [&](platform::Line& line) {
        line = 100;
        idleLock->LogOff();
    });
}

void frmPharma::mnuPrinterSetup_Click()
{
    platform::handlerGuard("frmPharma", "mnuPrinterSetup_Click", [&](platform::Line& line) {
        line = 100;
        QPrinter printer;
        // Starts the dialog on the printer chosen earlier; with none set, the system's default
        // stands.
        if (!reportengine::workstationPrinter().isEmpty())
            printer.setPrinterName(reportengine::workstationPrinter());
        QPrintDialog cd(&printer, this);
        cd.setObjectName("cd");
        cd.setWindowTitle("Printer Setup");
        line = 102;
        // Just a real printer is remembered. Choosing output to a PDF file changes the format, and
        // the stored printer then stays as it was.
        if (platform::showModal(cd) == QDialog::Accepted && printer.outputFormat() == QPrinter::NativeFormat)
            reportengine::setWorkstationPrinter(printer.printerName());
    });
}

void frmPharma::mnuRefresh_Click() { ClickTreeView(); }

void frmPharma::mnUserSetting_Click()
{
    platform::handlerGuard("frmPharma", "mnUserSetting_Click", [&](platform::Line& line) {
        line = 100;
        // The session is tested first, so the rights are not asked of a null pointer. A user
        // without the right gets no message.
        if (!mdlMain::SessionUser || !mdlMain::SessionUser->checkusersettings())
            return;
        line = 102;
        frmUserSetting editor(this);
        platform::showModal(editor);
        line = 104;
        // Read again however the editor was closed, because the signed-in user's own rights may be
        // among those changed.
        LoadUserSettings(mdlMain::CurrentUserID);
    });
}

