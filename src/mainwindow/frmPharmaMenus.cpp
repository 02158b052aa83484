// The main window's menus and toolbar, and the user's rights over them.
#include "app/Globals.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/PharmaImages.h"
#include "mainwindow/frmPharma.h"
#include "platform/AppError.h"
#include "shared/UserRights.h"
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {
// Dynamic property that holds the last on/off wish for a command, apart from QAction's own enabled
// flag. A command that is not available yet is disabled whatever the wish, so the enabled flag
// alone could not tell the two cases apart.
const char* const kWanted = "wantedEnabled";
const char* const kNotYet = "notAvailableYet";
const QString kNotYetText = QStringLiteral("Not available yet");

// Each right with the menu item and the toolbar button it governs (0: no button).
struct Governed {
    // The menu name is a key into m_items, so it has to match a name registered by buildMenus
    // exactly. The button number is the 1-based toolbar position from buildToolbar, where
    // separators count too: 3, 6, 13 and 17 are separators and do not appear here.
    Right right;
    const char* menu;
    int button;
};
// Both applyNoRights and LoadUserSettings walk this table, so a right added here is switched off
// and on without further code. Several names are submenus: turning off mnuReports, for instance,
// closes everything below it.
const Governed kGoverned[] = {
    {Right::CanProcessRequest, "mnuPending", 1},
    {Right::CanAutoDispense, "mnuAutoDispense", 2},
    {Right::CanManualPosting, "mnuManualPosting", 4},
    {Right::CanEmployeeMeds, "mnuEmployeesMeds", 5},
    {Right::CanPost, "mnuPostReturnedMedicines", 7},
    {Right::CanAdjust, "mnuAdjustment", 8},
    {Right::CanList, "mnuListOfMedicinesPosted", 10},
    {Right::CanDrugsInquiry, "mnuDrugsInquiry", 11},
    {Right::CanOxygenEntry, "mnuOxygenEntry", 12},
    {Right::CanAssess, "mnuAssessment", 14},
    {Right::CanProcessAssessment, "mnuProcessAssessment", 15},
    {Right::CanViewReport, "mnuReports", 0},
};
} // namespace

// An action without the property yields an invalid QVariant, which reads as false. Actions
// therefore have to get kWanted when they are created, or they count as off although Qt shows them
// enabled.
bool frmPharma::commandOn(const QAction* command) { return command->property(kWanted).toBool(); }

bool frmPharma::notAvailableYet(const QAction* command) { return command->property(kNotYet).toBool(); }

// The mark goes on first because setCommand reads it: passing the unchanged wish back through
// setCommand is what disables the action. The wish itself survives. The toolbar pointer is tested
// because buildMenus marks items too, and widgetForAction gives null for an action that is not on
// the toolbar.
void frmPharma::markNotAvailableYet(QAction* command)
{
    command->setProperty(kNotYet, true);
    command->setStatusTip(kNotYetText);
    setCommand(command, commandOn(command));
    if (QWidget* button = tbrPharma ? tbrPharma->widgetForAction(command) : nullptr)
        markNotAvailableYet(button);
}

void frmPharma::markNotAvailableYet(QWidget* control)
{
    // A disabled control gets no hover, but still its tool tip: that tells the status bar.
    control->setProperty(kNotYet, true);
    // The window itself is the filter, so its eventFilter sees the control's events. Marking the
    // same control twice is harmless, since Qt moves an already installed filter instead of adding
    // a second one.
    control->installEventFilter(this);
}

// Rights changes should go through here rather than a bare setEnabled, so that wish and state stay
// in step. With on = true for a marked command, kWanted becomes true while the action stays
// disabled.
void frmPharma::setCommand(QAction* command, bool on)
{
    command->setProperty(kWanted, on);
    command->setEnabled(on && !notAvailableYet(command));
}

// Switches a menu item and its toolbar button together. An empty name or a button of 0 leaves that
// half out, as for mnuReports, which has no button. A name that is given must already be in
// m_items, because the action found is dereferenced without a test.
void frmPharma::setCommand(const QString& menuName, int button, bool on)
{
    if (!menuName.isEmpty())
        setCommand(menuItem(menuName), on);
    if (button > 0)
        setCommand(Button(button), on);
}

// An unknown name gives a null pointer, and the lookup does not add an entry. Most callers here
// use the result directly, so the names they pass must be registered first.
QAction* frmPharma::menuItem(const QString& name) const { return m_items.value(name); }

// Positions run from 1 to 18 and slot 0 is not used, so the index needs no shift. For the
// separator positions the result is the separator's action, not null; anything outside the range
// gives null.
QAction* frmPharma::Button(int position) const
{
    return position >= 1 && position <= 18 ? m_buttons[size_t(position)] : nullptr;
}

// Visibility is separate from the enabled state: showing an item does not switch it on, and
// setCommand does not bring a hidden one back.
void frmPharma::showMenuItem(const QString& name, bool visible) { menuItem(name)->setVisible(visible); }

// A submenu is registered through its menuAction, so setCommand and showMenuItem treat it like a
// plain item and act on the whole submenu. The parent must be a menu bar or a menu; with another
// widget the menu is registered but attached nowhere.
QMenu* frmPharma::addMenu(QWidget* parent, const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption, this);
    menu->menuAction()->setObjectName(name);
    // A new QAction is enabled, so the wish starts as true to match.
    menu->menuAction()->setProperty(kWanted, true);
    menu->installEventFilter(this);
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        bar->addMenu(menu);
    else if (auto* owner = qobject_cast<QMenu*>(parent))
        owner->addMenu(menu);
    m_items.insert(name, menu->menuAction());
    return menu;
}

// Creates an item, records it under its name and connects its handler. A NotYet item ignores any
// handler passed in. Names must be unique, as a second item with the same name would take over the
// entry in m_items.
QAction* frmPharma::addItem(QWidget* parent, const QString& name, const QString& caption, Availability availability,
                            void (frmPharma::*handler)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // Has to come before markNotAvailableYet below, which reads the wish back and would otherwise
    // store false.
    a->setProperty(kWanted, true);
    parent->addAction(a);
    m_items.insert(name, a);
    if (availability == Availability::NotYet)
        markNotAvailableYet(a);
    else if (handler)
        connect(a, &QAction::triggered, this, handler);
    return a;
}

// Variant for a callable instead of a member function. The first overload gets no handler and so
// connects nothing, which leaves the guarded lambda as the one connection made here.
QAction* frmPharma::addItem(QWidget* parent, const QString& name, const QString& caption, std::function<void()> handler)
{
    QAction* a = addItem(parent, name, caption, Availability::Works);
    // For mnuSV this gives "mnuSV_Click". The lambda keeps its own copy of the byte array, so the
    // pointer from constData is still valid each time the action fires, long after this method has
    // returned.
    const QByteArray routine = (name + "_Click").toLatin1();
    connect(a, &QAction::triggered, this, [routine, handler] {
        platform::handlerGuard("frmPharma", routine.constData(), [&](platform::Line& line) {
            line = 100;
            handler();
        });
    });
    return a;
}

// Fills m_items, on which the rest depends: buildToolbar reads the availability of these items and
// LoadUserSettings switches them by name. It therefore has to run before both.
void frmPharma::buildMenus()
{
    using A = Availability;
    QMenuBar* bar = menuBar();

    QMenu* post = addMenu(bar, "mnuPostPrescriptions", "&Post Items");
    QAction* pending = addItem(post, "mnuPending", "P&rocess Pending Requests", A::Works, &frmPharma::mnuPending_Click);
    pending->setShortcut(QKeySequence("Ctrl+P"));
    // Either of the two windows is enough to keep the command; it is marked only when the factory
    // knows neither. buildToolbar later copies this result to button 1.
    if (!mainwindow::windowFactory().exists("frmCommEntry") && !mainwindow::windowFactory().exists("frmCommEntryOP"))
        markNotAvailableYet(pending);
    QAction* autoDispense = addItem(post, "mnuAutoDispense", "&Automatic Vuzerevoze", A::NoAction);
    autoDispense->setShortcut(QKeySequence("Ctrl+A"));
    // Hidden but still created and registered, because kGoverned names it and setCommand needs an
    // action to work on.
    autoDispense->setVisible(false);
    QMenu* manual = addMenu(post, "mnuManualPosting", "&Manual Posting");
    addCommand(manual, "mnuManualInPatient", "&In-Patient");
    addCommand(manual, "mnuManualOutPatient", "&Out-Patient");
    addCommand(post, "mnuEmployeesMeds", "&Employee's Supplies");
    QMenu* oxygen = addMenu(post, "mnuOxygenEntry", "&Oxygen Entry");
    addCommand(oxygen, "mnuIPOxygenEntry", "&In-Patient");
    addCommand(oxygen, "mnuOPOxygenEntry", "&Out-Patient")->setVisible(false);
    addCommand(oxygen, "mnuOXCash", "Cash Assessment");
    // Hidden and switched off are two separate states. CanOxygenEntry can later enable this
    // submenu along with button 12, but that does not make the submenu visible.
    oxygen->menuAction()->setVisible(false);
    setCommand(oxygen->menuAction(), false);
    addCommand(post, "mnuAssessment", "&Assessment Entry");
    QAction* process = addItem(post, "mnuProcessAssessment", "&Process Assessed Items", A::Works,
                               &frmPharma::mnuProcessAssessment_Click);
    if (!mainwindow::windowFactory().exists("frmProcessCashEntry"))
        markNotAvailableYet(process);
    // Stays off until LoadUserSettings finds the right. If the item was marked just above, a
    // granted right changes only the wish. Button 15 gets the same start at the end of
    // buildToolbar.
    setCommand(process, false);
    QMenu* company = addMenu(post, "mnuCompany", "Company Supplies");
    addCommand(company, "mnuCompanyIn", "In-Patient");
    addCommand(company, "mnuCompanyOut", "Out-Patient");
    post->addSeparator();
    addItem(post, "mnuExit", "E&xit", A::Works, &frmPharma::mnuExit_Click);

    QMenu* others = addMenu(bar, "mnuOthers", "&Others");
    QMenu* returned = addMenu(others, "mnuPostReturnedMedicines", "&Post Returned Supplies");
    addCommand(returned, "mnuPostInPatient", "&In-Patient");
    addCommand(returned, "mnuPostOutPatient", "&Out-Patient");
    addCommand(returned, "mnuReturnCash", "&Cash");
    // Cash-invoice returns have no command of their own in the design: beside the cash advise.
    addCommand(returned, "mnuReturnCashInvoice", "Cash &Invoice");
    QMenu* adjustment = addMenu(others, "mnuAdjustment", "&Correction Entry");
    addCommand(adjustment, "mnuAdjustmentInPatient", "&In-Patient");
    addCommand(adjustment, "mnuAdjustmentOutPatient", "&Out-Patient");
    addCommand(others, "mnuSV", "Slip Verification");
    QMenu* posted = addMenu(others, "mnuListOfMedicinesPosted", "&List of Supplies Posted");
    addCommand(posted, "mnuListInPatient", "&In-Patient");
    addCommand(posted, "mnuListOutPatient", "&Out-Patient");
    addItem(others, "mnuDrugsInquiry", "&Supplies Inquiry", A::Works, &frmPharma::mnuDrugsInquiry_Click);
    addCommand(others, "mnuVerification", "&Verification");
    addItem(others, "mnuOptions", "&Options", A::NotYet)->setVisible(false);

    QMenu* reports = addMenu(bar, "mnuReports", "&Reports");
    addCommand(reports, "mnuStockCard", "Stock Card Monitoring");
    QMenu* tesk = addMenu(reports, "mnuDailIncomeReportTesk", "Daily Income Report");
    addCommand(tesk, "mnuIRGCS", "General Central Service");
    addCommand(tesk, "mnuIRORCS", "O.R Central Service");
    QMenu* income = addMenu(reports, "mnuIR", "Daily Income Report");
    addCommand(income, "mnuDailyIncome", "In-Patient");
    addCommand(income, "mnuIncomeOut", "Out-Patient");
    addCommand(income, "mnuCashDailyDetailed", "Cash");
    QMenu* monthly = addMenu(reports, "mnuMonthlyIncome", "Monthly Income Report");
    QMenu* monthlyIn = addMenu(monthly, "mnuMonthlyInpatient", "In-Patient");
    addCommand(monthlyIn, "mnuMonthlyInpatientSummary", "Summary");
    addCommand(monthlyIn, "mnuMonthlyInpatientDetailed", "Detailed");
    QMenu* monthlyOut = addMenu(monthly, "mnuMonthlyOutpatient", "Out-Patient");
    addCommand(monthlyOut, "mnuMonthlyOutpatientSummary", "Summary");
    addCommand(monthlyOut, "mnuMonthlyOutpatientDetailed", "Detailed");
    addCommand(monthly, "mnuAll", "All (Including Cash)");
    addCommand(reports, "mnuAdmission", "&Admission List");
    addCommand(reports, "mnuAdmissionByDateRange", "&Admission List By Date Range");
    addCommand(reports, "mnuDailyDischarges", "&Daily Discharges");
    addCommand(reports, "mnuDischOrder", "&Patients with Discharge Order");
    // Hidden in the design, and no client shows them.
    for (const auto& [name, caption] : {std::pair{"mnuSalesReport", "&Dalvo Sales Report"},
                                        std::pair{"mnuSalesPackages", "Dalvo Sale &Packages"},
                                        std::pair{"mnuHemoSales", "&Hemo Sales Report"},
                                        std::pair{"mnuHemoSalesPack", "Hemo Sales Packages"}}) {
        QAction* hidden = addCommand(reports, name, caption);
        hidden->setVisible(false);
        setCommand(hidden, false);
    }
    QMenu* o2 = addMenu(reports, "mnuO2", "Oxygen Consumption");
    addCommand(o2, "mnuO2Summary", "&Summary of Oxygen Consumption");
    o2->menuAction()->setVisible(false);
    addCommand(reports, "mnuO2Station", "Oxygen Consumption Report");
    addCommand(reports, "mnuAssessmentReport", "List of Released Assessments");
    QMenu* cashIncome = addMenu(reports, "mnuCashInCome", "Cash Income Report");
    addCommand(cashIncome, "mnuMonthlyCashRep", "Monthly Income Report");
    QAction* sep24 = cashIncome->addSeparator();
    sep24->setObjectName("sep24");
    // Separators are not registered by default; this one is entered by hand so that it can be
    // found by name like an item.
    m_items.insert("sep24", sep24);
    addCommand(cashIncome, "mnuCashDailySumm", "Cash Daily Income Report Summarized");
    addCommand(cashIncome, "mnuCashDailyDetailedIncomeReport", "Cash Daily Income Report Detailed");
    addCommand(cashIncome, "mnuShiftSummary", "Cash Daily Income By Shift Summarize");
    addCommand(cashIncome, "mnuShiftDetailed", "Cash Daily Income By Shift Detailed");
    QMenu* rentals = addMenu(reports, "mnuRentalS", "Dalvo Rentals Income Report");
    addCommand(rentals, "mnuRentalDetails", "&Details");
    addCommand(rentals, "mnuRentalSummary", "&Summary");
    addCommand(reports, "mnuRepClearance", "Clearance Report");
    addCommand(reports, "mnuSDReport", "Supply Distribution Report");
    addCommand(reports, "mnuConsumption", "Dalvo Issuance Report");
    addCommand(reports, "mnuTotalDailyOutPut", "Dalvo Total Daily Output by Shift");
    addCommand(reports, "mnuSummReturns", "&Summary Report of Returns");
    addCommand(reports, "mnuPackageRequest", "Package Request Report");
    addCommand(reports, "mnuRevokedAssessments", "Revoked Assessments");
    addCommand(reports, "mnuListOfCorrectedItems", "List of Corrected Items");

    QMenu* view = addMenu(bar, "mnuView", "&View");
    QAction* sorted = addItem(view, "mnuSorted", "&Sorted", A::Works, &frmPharma::mnuSorted_Click);
    sorted->setCheckable(true);
    // setChecked emits toggled but not triggered, so the initial tick does not run mnuSorted_Click
    // while the window is still being built. No action group ties Sorted to FIFO, so Qt does not
    // make them exclude each other.
    sorted->setChecked(true);
    QAction* fifo = addItem(view, "mnuFIFO", "&FIFO", A::Works, &frmPharma::mnuFIFO_Click);
    fifo->setCheckable(true);
    view->addSeparator();
    addItem(view, "mnuRefresh", "&Refresh", A::Works, &frmPharma::mnuRefresh_Click);

    QMenu* options = addMenu(bar, "mnuSettings", "&Options");
    addItem(options, "mnuChangeShift", "&Change Shift", A::Works, &frmPharma::mnuChangeShift_Click);
    addItem(options, "mnuPrinterSetup", "&Printer Setup", A::Works, &frmPharma::mnuPrinterSetup_Click);
    addItem(options, "mnuLogOff", "&Log-off", A::Works, &frmPharma::mnuLogOff_Click)->setShortcut(QKeySequence("Ctrl+O"));
    options->addSeparator();
    addItem(options, "mnUserSetting", "User Settings", A::Works, &frmPharma::mnUserSetting_Click);
    addCommand(options, "mnuChargeSlip", "Charge Slip Copies");

    // The two context menus never show in the menu bar.
    mnuPopUp = new QMenu("PopUpMnu", this);
    mnuPopUp->menuAction()->setObjectName("mnuPopUp");
    m_items.insert("mnuPopUp", mnuPopUp->menuAction());
    addItem(mnuPopUp, "mnuSearch", "&Search", A::Works, &frmPharma::mnuSearch_Click);
    addItem(mnuPopUp, "mnuProcess", "&Reprint", A::Works, &frmPharma::mnuProcess_Click);
    addItem(mnuPopUp, "mnuRevoke", "&Revoke", A::Works, &frmPharma::mnuRevoke_Click);
    mnuCheckPending = new QMenu("CheckPending", this);
    mnuCheckPending->menuAction()->setObjectName("mnuCheckPending");
    m_items.insert("mnuCheckPending", mnuCheckPending->menuAction());
    addItem(mnuCheckPending, "mnuOutPatient", "OutPatient", A::Works, &frmPharma::mnuOutPatient_Click);
    addItem(mnuCheckPending, "mnuInpatient", "Inpatient", A::Works, &frmPharma::mnuInpatient_Click);
}

// Builds 18 positions from a table and takes each button's availability from the menu items behind
// it. buildMenus must have run, since the looked-up items are dereferenced.
void frmPharma::buildToolbar()
{
    tbrPharma = addToolBar("tbrPharma");
    tbrPharma->setObjectName("tbrPharma");
    tbrPharma->setMovable(false);
    tbrPharma->setFloatable(false);
    tbrPharma->setIconSize(QSize(32, 32));
    tbrPharma->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Together with the context menu policy below, this removes Qt's built-in ways for the user to
    // hide the toolbar.
    tbrPharma->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    const struct {
        // A null tip marks a separator, which still takes up a position and so keeps the numbers
        // of the buttons after it.
        const char* tip;
        // Names and captions are paired by index, so both lists need the same length and order.
        QStringList dropDown; // the menu items behind a drop-down button's entries
        QStringList captions;
        bool hidden;
    } buttons[18] = {
        {"Process Pending Requests", {}, {}, false},
        {"Automatic Vuzerevoze", {}, {}, true},
        {nullptr, {}, {}, false},
        {"Manual Posting", {"mnuManualInPatient", "mnuManualOutPatient"}, {"In-Patient", "Out-Patient"}, false},
        {"Employee Medicines", {}, {}, true},
        {nullptr, {}, {}, false},
        {"Post Returned Supplies", {"mnuPostInPatient", "mnuPostOutPatient"}, {"InPatient", "OutPatient"}, false},
        {"Correction Entry", {"mnuAdjustmentInPatient", "mnuAdjustmentOutPatient"}, {"In-Patient", "Out-Patient"}, false},
        {"Patient's Supplies Profile", {}, {}, true},
        {"List Posted Supplies", {"mnuListInPatient", "mnuListOutPatient"}, {"In-Patient", "Out-Patient"}, false},
        {"Supplies Inquiry", {}, {}, false},
        {"Oxygen Entry", {"mnuIPOxygenEntry", "mnuOPOxygenEntry", "mnuOXCash"}, {"In-Patient", "Out-Patient", "Cash Assessment"},
         false},
        {nullptr, {}, {}, false},
        {"Assessment Entry", {}, {}, false},
        {"Process Assessed Items", {}, {}, false},
        {"Revoke request assessment ", {}, {}, false},
        {nullptr, {}, {}, false},
        {"Change User", {}, {}, false},
    };
    // Counts from 1 so that i is the number used in kGoverned, m_buttons and the click handlers;
    // only the table lookup subtracts one.
    for (int i = 1; i <= 18; ++i) {
        const auto& b = buttons[i - 1];
        QAction* a = nullptr;
        if (!b.tip) {
            a = tbrPharma->addSeparator();
        } else {
            a = tbrPharma->addAction(pharmaimages::toolbarImage(i), QString::fromUtf8(b.tip));
            a->setProperty(kWanted, true);
            a->setToolTip(QString::fromUtf8(b.tip));
            // Whether the window behind the button is in the desk yet.
            bool available = true;
            if (!b.dropDown.isEmpty()) {
                auto* menu = new QMenu(this);
                // Starts as false and is turned on by the first entry that exists. If only
                // mnuOXCash were available, button 12 would stay usable with its first two entries
                // disabled; with none available the whole button is marked.
                available = false;
                for (int position = 1; position <= b.dropDown.size(); ++position) {
                    QAction* e = menu->addAction(b.captions[position - 1]);
                    // The second entry of button 4 becomes tbrPharma_4_2. Both numbers count from
                    // 1, like the arguments passed to tbrPharma_ButtonMenuClick.
                    e->setObjectName(QString("tbrPharma_%1_%2").arg(i).arg(position));
                    e->setData(position);
                    // Read once, while building: marking the menu item later would not reach this
                    // entry. Rights do not touch the entries either; they disable the button that
                    // opens the menu.
                    const bool exists = menuItem(b.dropDown[position - 1])->property(kNotYet).toBool() == false;
                    available = available || exists;
                    e->setEnabled(exists);
                    if (!exists)
                        e->setStatusTip(kNotYetText);
                    // Button and position are captured by value because both loop variables are
                    // gone by the time the entry is clicked.
                    connect(e, &QAction::triggered, this, [this, i, position] { tbrPharma_ButtonMenuClick(i, position); });
                }
                a->setMenu(menu);
                // Splits the button: the arrow opens the menu, while the main part still triggers
                // the action and so reaches tbrPharma_ButtonClick.
                if (auto* tb = qobject_cast<QToolButton*>(tbrPharma->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            } else if (i == 1) {
                // Buttons 1, 14 and 15 follow their menu item. The other buttons without a
                // drop-down, such as 11 and 18, keep available = true.
                available = !notAvailableYet(menuItem("mnuPending"));
            } else if (i == 14) {
                available = !notAvailableYet(menuItem("mnuAssessment"));
            } else if (i == 15) {
                available = !notAvailableYet(menuItem("mnuProcessAssessment"));
            }
            // Positions 2, 5 and 9 are the ones hidden in the table, and they get no click
            // handler.
            if (i != 2 && i != 5 && i != 9)
                connect(a, &QAction::triggered, this, [this, i] { tbrPharma_ButtonClick(i); });
            // By now the action has its widget on the toolbar, so markNotAvailableYet also puts
            // the event filter on the button and its tool tip can reach the status bar.
            if (!available)
                markNotAvailableYet(a);
        }
        a->setObjectName(QString("tbrPharma_%1").arg(i));
        a->setVisible(!b.hidden);
        // Separators are stored as well, so every slot from 1 to 18 holds an action after the
        // loop.
        m_buttons[size_t(i)] = a;
    }
    // Needs the slot filled by the loop. Matches mnuProcessAssessment, which buildMenus also
    // leaves off until the rights are read.
    setCommand(Button(15), false);
}

// Switches off each governed menu item and button and clears the four flags kept for later.
// Commands outside the table, such as mnuExit and mnuLogOff, stay as they were, so the user can
// still leave or log off.
void frmPharma::applyNoRights()
{
    for (const Governed& g : kGoverned)
        setCommand(g.menu, g.button, false);
    m_canProcessRequest = m_canAutoDispense = m_canProcessAssessment = m_canRevoke = false;
}

// Applies one user's rights to the finished menus and toolbar, so both must be built before the
// call. It can run again for another user: each governed command is set to on or off, which leaves
// no right over from the user before.
void frmPharma::LoadUserSettings(const QString& userID)
{
    const UserRights rights = ReadUserRights(userID);
    if (!rights.hasRow) {
        // The client-only entries keep what loading gave them.
        applyNoRights();
        // Returns before the client-specific part, so the visibility set there by an earlier call
        // is left alone too.
        return;
    }
    // With CanPost granted, for example, mnuPostReturnedMedicines and button 7 go on together;
    // without it both go off. Commands marked as not available yet stay disabled in either case.
    for (const Governed& g : kGoverned)
        setCommand(g.menu, g.button, rights.can(g.right));
    if (mdlMain::ClientName == "MOVREL") {
        // Only visibility changes here. Whether the entries can be reached still depends on
        // CanPost, which governs the submenu they sit in.
        showMenuItem("mnuReturnCash", mdlMain::CanRevokeCash());
        showMenuItem("mnuReturnCashInvoice", mdlMain::CanRevokeCash());
    }
    if (mdlMain::ClientName == "VONT")
        showMenuItem("mnuListOfCorrectedItems", rights.canViewListofCorectedReports);

    // What the tree's nodes and lists may switch on later.
    m_canProcessRequest = rights.can(Right::CanProcessRequest);
    m_canAutoDispense = rights.can(Right::CanAutoDispense);
    m_canProcessAssessment = rights.can(Right::CanProcessAssessment);
    // One client takes this from its cash revoking right. For the others it follows CanAssess, the
    // same right that governs mnuAssessment and button 14.
    m_canRevoke = mdlMain::ClientName == "MOVREL" ? mdlMain::CanRevokeCash() : rights.can(Right::CanAssess);
}
