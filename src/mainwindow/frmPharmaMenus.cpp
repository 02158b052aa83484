// The main window's menus and toolbar, and the user's rights over them.
#include "app/Globals.h"
#include "mainwindow/PharmaImages.h"
#include "mainwindow/frmPharma.h"
#include "platform/AppError.h"
#include "printing/frmReportDateRange.h"
#include "printing/frmReportFilter.h"
#include "printing/frmReportOX.h"
#include "printing/frmReports.h"
#include "printing/frmReportsRange.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "shared/UserRights.h"
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {
const char* const kWanted = "wantedEnabled";
const char* const kNotYet = "notAvailableYet";
const QString kNotYetText = QStringLiteral("Not available yet");

// Each right with the menu item and the toolbar button it governs (0: no button).
struct Governed {
    Right right;
    const char* menu;
    int button;
};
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

bool frmPharma::commandOn(const QAction* command) { return command->property(kWanted).toBool(); }

bool frmPharma::notAvailableYet(const QAction* command) { return command->property(kNotYet).toBool(); }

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
    control->installEventFilter(this);
}

void frmPharma::setCommand(QAction* command, bool on)
{
    command->setProperty(kWanted, on);
    command->setEnabled(on && !notAvailableYet(command));
}

void frmPharma::setCommand(const QString& menuName, int button, bool on)
{
    if (!menuName.isEmpty())
        setCommand(menuItem(menuName), on);
    if (button > 0)
        setCommand(Button(button), on);
}

QAction* frmPharma::menuItem(const QString& name) const { return m_items.value(name); }

QAction* frmPharma::Button(int position) const
{
    return position >= 1 && position <= 18 ? m_buttons[size_t(position)] : nullptr;
}

void frmPharma::showMenuItem(const QString& name, bool visible) { menuItem(name)->setVisible(visible); }

QMenu* frmPharma::addMenu(QWidget* parent, const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption, this);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setProperty(kWanted, true);
    menu->installEventFilter(this);
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        bar->addMenu(menu);
    else if (auto* owner = qobject_cast<QMenu*>(parent))
        owner->addMenu(menu);
    m_items.insert(name, menu->menuAction());
    return menu;
}

QAction* frmPharma::addItem(QWidget* parent, const QString& name, const QString& caption, Availability availability,
                            void (frmPharma::*handler)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty(kWanted, true);
    parent->addAction(a);
    m_items.insert(name, a);
    if (availability == Availability::NotYet)
        markNotAvailableYet(a);
    else if (handler)
        connect(a, &QAction::triggered, this, handler);
    return a;
}

QAction* frmPharma::addItem(QWidget* parent, const QString& name, const QString& caption, std::function<void()> handler)
{
    QAction* a = addItem(parent, name, caption, Availability::Works);
    const QByteArray routine = (name + "_Click").toLatin1();
    connect(a, &QAction::triggered, this, [routine, handler] {
        platform::handlerGuard("frmPharma", routine.constData(), [&](platform::Line& line) {
            line = 100;
            handler();
        });
    });
    return a;
}

namespace {
// The two central-service income reports stay open beside the desk.
void centralServiceIncome(short reportType)
{
    frmReportsRange& d = frmReportsRange::defaultInstance();
    d.ReportType = reportType;
    d.ShowModeless();
}

// A report dialog of the Reports menu, told which entry it serves and shown modally.
template <class Dialog>
std::function<void()> reportDialog(short reportType)
{
    return [reportType] {
        Dialog& d = Dialog::defaultInstance();
        d.ReportType = reportType;
        d.Show();
    };
}
} // namespace

void frmPharma::buildMenus()
{
    using A = Availability;
    QMenuBar* bar = menuBar();

    QMenu* post = addMenu(bar, "mnuPostPrescriptions", "&Post Items");
    addItem(post, "mnuPending", "P&rocess Pending Requests", A::NotYet)->setShortcut(QKeySequence("Ctrl+P"));
    QAction* autoDispense = addItem(post, "mnuAutoDispense", "&Automatic Vuzerevoze", A::NoAction);
    autoDispense->setShortcut(QKeySequence("Ctrl+A"));
    autoDispense->setVisible(false);
    QMenu* manual = addMenu(post, "mnuManualPosting", "&Manual Posting");
    addItem(manual, "mnuManualInPatient", "&In-Patient", A::NotYet);
    addItem(manual, "mnuManualOutPatient", "&Out-Patient", A::NotYet);
    addItem(post, "mnuEmployeesMeds", "&Employee's Supplies", A::NotYet);
    QMenu* oxygen = addMenu(post, "mnuOxygenEntry", "&Oxygen Entry");
    addItem(oxygen, "mnuIPOxygenEntry", "&In-Patient", A::NotYet);
    addItem(oxygen, "mnuOPOxygenEntry", "&Out-Patient", A::NotYet)->setVisible(false);
    addItem(oxygen, "mnuOXCash", "Cash Assessment", A::NotYet);
    oxygen->menuAction()->setVisible(false);
    setCommand(oxygen->menuAction(), false);
    addItem(post, "mnuAssessment", "&Assessment Entry", A::NotYet);
    QAction* process = addItem(post, "mnuProcessAssessment", "&Process Assessed Items", A::NotYet);
    process->setVisible(false);
    setCommand(process, false);
    QMenu* company = addMenu(post, "mnuCompany", "Company Supplies");
    addItem(company, "mnuCompanyIn", "In-Patient", A::NotYet);
    addItem(company, "mnuCompanyOut", "Out-Patient", A::NotYet);
    post->addSeparator();
    addItem(post, "mnuExit", "E&xit", A::Works, &frmPharma::mnuExit_Click);

    QMenu* others = addMenu(bar, "mnuOthers", "&Others");
    QMenu* returned = addMenu(others, "mnuPostReturnedMedicines", "&Post Returned Supplies");
    addItem(returned, "mnuPostInPatient", "&In-Patient", A::NotYet);
    addItem(returned, "mnuPostOutPatient", "&Out-Patient", A::NotYet);
    addItem(returned, "mnuReturnCash", "&Cash", A::NotYet);
    QMenu* adjustment = addMenu(others, "mnuAdjustment", "&Correction Entry");
    addItem(adjustment, "mnuAdjustmentInPatient", "&In-Patient", A::NotYet);
    addItem(adjustment, "mnuAdjustmentOutPatient", "&Out-Patient", A::NotYet);
    addItem(others, "mnuSV", "Slip Verification", A::NotYet);
    QMenu* posted = addMenu(others, "mnuListOfMedicinesPosted", "&List of Supplies Posted");
    addItem(posted, "mnuListInPatient", "&In-Patient", A::NotYet);
    addItem(posted, "mnuListOutPatient", "&Out-Patient", A::NotYet);
    addItem(others, "mnuDrugsInquiry", "&Supplies Inquiry", A::NotYet);
    addItem(others, "mnuVerification", "&Verification", [] {
        frmVerification& d = frmVerification::defaultInstance();
        d.ReportType = 21;
        d.Show();
    });
    addItem(others, "mnuOptions", "&Options", A::NotYet)->setVisible(false);

    QMenu* reports = addMenu(bar, "mnuReports", "&Reports");
    addItem(reports, "mnuStockCard", "Stock Card Monitoring", A::NotYet);
    QMenu* tesk = addMenu(reports, "mnuDailIncomeReportTesk", "Daily Income Report");
    addItem(tesk, "mnuIRGCS", "General Central Service", [] { centralServiceIncome(41); });
    addItem(tesk, "mnuIRORCS", "O.R Central Service", [] { centralServiceIncome(42); });
    QMenu* income = addMenu(reports, "mnuIR", "Daily Income Report");
    addItem(income, "mnuDailyIncome", "In-Patient", reportDialog<frmReports>(1));
    addItem(income, "mnuIncomeOut", "Out-Patient", reportDialog<frmReports>(12));
    addItem(income, "mnuCashDailyDetailed", "Cash", reportDialog<frmReports>(11));
    QMenu* monthly = addMenu(reports, "mnuMonthlyIncome", "Monthly Income Report");
    QMenu* monthlyIn = addMenu(monthly, "mnuMonthlyInpatient", "In-Patient");
    addItem(monthlyIn, "mnuMonthlyInpatientSummary", "Summary", reportDialog<frmReports>(23));
    addItem(monthlyIn, "mnuMonthlyInpatientDetailed", "Detailed", reportDialog<frmReports>(13));
    QMenu* monthlyOut = addMenu(monthly, "mnuMonthlyOutpatient", "Out-Patient");
    addItem(monthlyOut, "mnuMonthlyOutpatientSummary", "Summary", reportDialog<frmReports>(24));
    addItem(monthlyOut, "mnuMonthlyOutpatientDetailed", "Detailed", reportDialog<frmReports>(14));
    addItem(monthly, "mnuAll", "All (Including Cash)", reportDialog<frmReports>(15));
    addItem(reports, "mnuAdmission", "&Admission List", [] {
        frmView& view = frmView::defaultInstance();
        view.WhatReport = 2;
        view.Show();
    });
    addItem(reports, "mnuAdmissionByDateRange", "&Admission List By Date Range", reportDialog<frmReportDateRange>(1));
    addItem(reports, "mnuDailyDischarges", "&Daily Discharges", reportDialog<frmReports>(2));
    addItem(reports, "mnuDischOrder", "&Patients with Discharge Order", reportDialog<frmReports>(3));
    addItem(reports, "mnuO2Station", "Oxygen Consumption Report", [] {
        frmReportOX& d = frmReportOX::defaultInstance();
        d.Summary = false;
        d.ReportType = 1;
        d.Show();
    });
    addItem(reports, "mnuAssessmentReport", "List of Released Assessments", [] {
        frmReportOX& d = frmReportOX::defaultInstance();
        d.Summary = false;
        d.Load();
        d.setWindowTitle("List Of Released Assessments");
        d.ReportType = 2;
        d.Show();
    });
    QMenu* cashIncome = addMenu(reports, "mnuCashInCome", "Cash Income Report");
    addItem(cashIncome, "mnuMonthlyCashRep", "Monthly Income Report", reportDialog<frmReports>(6));
    QAction* sep24 = cashIncome->addSeparator();
    sep24->setObjectName("sep24");
    m_items.insert("sep24", sep24);
    addItem(cashIncome, "mnuCashDailySumm", "Cash Daily Income Report Summarized", reportDialog<frmReports>(10));
    addItem(cashIncome, "mnuCashDailyDetailedIncomeReport", "Cash Daily Income Report Detailed", reportDialog<frmReports>(11));
    addItem(cashIncome, "mnuShiftSummary", "Cash Daily Income By Shift Summarize", reportDialog<frmReportsRange>(12));
    addItem(cashIncome, "mnuShiftDetailed", "Cash Daily Income By Shift Detailed", reportDialog<frmReportsRange>(13));
    QMenu* rentals = addMenu(reports, "mnuRentalS", "Dalvo Rentals Income Report");
    addItem(rentals, "mnuRentalDetails", "&Details", reportDialog<frmReports>(16));
    addItem(rentals, "mnuRentalSummary", "&Summary", reportDialog<frmReports>(17));
    addItem(reports, "mnuRepClearance", "Clearance Report", reportDialog<frmReports>(9));
    addItem(reports, "mnuSDReport", "Supply Distribution Report", A::NotYet);
    addItem(reports, "mnuConsumption", "Dalvo Issuance Report", reportDialog<frmReports>(18));
    addItem(reports, "mnuTotalDailyOutPut", "Dalvo Total Daily Output by Shift", reportDialog<frmReports>(19));
    addItem(reports, "mnuSummReturns", "&Summary Report of Returns", reportDialog<frmReports>(21));
    addItem(reports, "mnuPackageRequest", "Package Request Report", reportDialog<frmReports>(22));
    addItem(reports, "mnuRevokedAssessments", "Revoked Assessments", reportDialog<frmReportDateRange>(45));
    addItem(reports, "mnuListOfCorrectedItems", "List of Corrected Items", [] { frmReportFilter::defaultInstance().Show(); });

    QMenu* view = addMenu(bar, "mnuView", "&View");
    QAction* sorted = addItem(view, "mnuSorted", "&Sorted", A::Works, &frmPharma::mnuSorted_Click);
    sorted->setCheckable(true);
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
    addItem(options, "mnuChargeSlip", "Charge Slip Copies", A::Works, &frmPharma::mnuChargeSlip_Click);

    // The two context menus never show in the menu bar.
    mnuPopUp = new QMenu("PopUpMnu", this);
    mnuPopUp->menuAction()->setObjectName("mnuPopUp");
    m_items.insert("mnuPopUp", mnuPopUp->menuAction());
    addItem(mnuPopUp, "mnuSearch", "&Search", A::NotYet);
    addItem(mnuPopUp, "mnuProcess", "&Reprint", A::NotYet);
    addItem(mnuPopUp, "mnuRevoke", "&Revoke", A::NotYet);
    mnuCheckPending = new QMenu("CheckPending", this);
    mnuCheckPending->menuAction()->setObjectName("mnuCheckPending");
    m_items.insert("mnuCheckPending", mnuCheckPending->menuAction());
    addItem(mnuCheckPending, "mnuOutPatient", "OutPatient", A::Works, &frmPharma::mnuOutPatient_Click);
    addItem(mnuCheckPending, "mnuInpatient", "Inpatient", A::Works, &frmPharma::mnuInpatient_Click);
}

void frmPharma::buildToolbar()
{
    tbrPharma = addToolBar("tbrPharma");
    tbrPharma->setObjectName("tbrPharma");
    tbrPharma->setMovable(false);
    tbrPharma->setFloatable(false);
    tbrPharma->setIconSize(QSize(32, 32));
    tbrPharma->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbrPharma->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    const struct {
        const char* tip;
        QStringList dropDown; // entries of a drop-down button
        bool hidden;
        void (frmPharma::*handler)();
    } buttons[18] = {
        {"Process Pending Requests", {}, false, nullptr},
        {"Automatic Vuzerevoze", {}, true, nullptr},
        {nullptr, {}, false, nullptr},
        {"Manual Posting", {"In-Patient", "Out-Patient"}, false, nullptr},
        {"Employee Medicines", {}, true, nullptr},
        {nullptr, {}, false, nullptr},
        {"Post Returned Supplies", {"InPatient", "OutPatient"}, false, nullptr},
        {"Correction Entry", {"In-Patient", "Out-Patient"}, false, nullptr},
        {"Patient's Supplies Profile", {}, true, nullptr},
        {"List Posted Supplies", {"In-Patient", "Out-Patient"}, false, nullptr},
        {"Supplies Inquiry", {}, false, nullptr},
        {"Oxygen Entry", {"In-Patient", "Out-Patient", "Cash Assessment"}, false, nullptr},
        {nullptr, {}, false, nullptr},
        {"Assessment Entry", {}, false, nullptr},
        {"Process Assessed Items", {}, true, nullptr},
        {"Revoke request assessment ", {}, false, nullptr},
        {nullptr, {}, false, nullptr},
        {"Change User", {}, false, &frmPharma::mnuLogOff_Click},
    };
    for (int i = 1; i <= 18; ++i) {
        const auto& b = buttons[i - 1];
        QAction* a = nullptr;
        if (!b.tip) {
            a = tbrPharma->addSeparator();
        } else {
            a = tbrPharma->addAction(pharmaimages::toolbarImage(i), QString::fromUtf8(b.tip));
            a->setProperty(kWanted, true);
            a->setToolTip(QString::fromUtf8(b.tip));
            if (!b.dropDown.isEmpty()) {
                auto* menu = new QMenu(this);
                int position = 0;
                for (const QString& entry : b.dropDown) {
                    QAction* e = menu->addAction(entry);
                    e->setData(++position);
                }
                a->setMenu(menu);
                if (auto* tb = qobject_cast<QToolButton*>(tbrPharma->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            }
            if (b.handler)
                connect(a, &QAction::triggered, this, b.handler);
            else if (i != 2 && i != 5 && i != 9)
                markNotAvailableYet(a);
        }
        a->setObjectName(QString("tbrPharma_%1").arg(i));
        a->setVisible(!b.hidden);
        m_buttons[size_t(i)] = a;
    }
    setCommand(Button(15), false);
}

void frmPharma::applyNoRights()
{
    for (const Governed& g : kGoverned)
        setCommand(g.menu, g.button, false);
    m_canProcessRequest = m_canAutoDispense = m_canProcessAssessment = m_canRevoke = false;
}

void frmPharma::LoadUserSettings(const QString& userID)
{
    const UserRights rights = ReadUserRights(userID);
    if (!rights.hasRow) {
        // The client-only entries keep what loading gave them.
        applyNoRights();
        return;
    }
    for (const Governed& g : kGoverned)
        setCommand(g.menu, g.button, rights.can(g.right));
    if (mdlMain::ClientName == "MOVREL")
        showMenuItem("mnuReturnCash", mdlMain::CanRevokeCash());
    if (mdlMain::ClientName == "VONT")
        showMenuItem("mnuListOfCorrectedItems", rights.canViewListofCorectedReports);

    // What the tree's nodes and lists may switch on later.
    m_canProcessRequest = rights.can(Right::CanProcessRequest);
    m_canAutoDispense = rights.can(Right::CanAutoDispense);
    m_canProcessAssessment = rights.can(Right::CanProcessAssessment);
    m_canRevoke = mdlMain::ClientName == "MOVREL" ? mdlMain::CanRevokeCash() : rights.can(Right::CanAssess);
}
