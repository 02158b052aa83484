#include "mainwindow/frmPharma.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/DefaultInstance.h"
#include "shared/clsCashInfo.h"
#include "shared/clsShift.h"
#include "shared/frmShift.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

frmPharma::frmPharma(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmPharma");
}

void frmPharma::registerAsMainWindow()
{
    mdlMain::registerMainWindow([]() -> MainWindowLink* { return new frmPharma; });
}

void frmPharma::Load()
{
    platform::handlerGuard("frmPharma", "Form_Load", [&](platform::Line& line) {
        line = 100;
        setWindowTitle(platform::kProgramTitle);
        resize(platform::twipsToPixels(15360), platform::twipsToPixels(9300));

        line = 102;
        auto* centre = new QWidget(this);
        auto* layout = new QVBoxLayout(centre);
        lblHospital = new QLabel(centre);
        lblHospital->setObjectName("lblHospital");
        lblHospital->setAlignment(Qt::AlignCenter);
        lblHospital->setTextFormat(Qt::RichText);
        lblHospital->setText("<h1>" + CashInfo().HospitalName().toHtmlEscaped() + "</h1><p>" +
                             CashInfo().HospitalAddress().toHtmlEscaped() + "</p><p>Central Supply Room</p>");
        layout->addStretch();
        layout->addWidget(lblHospital);
        layout->addStretch();
        setCentralWidget(centre);

        line = 104;
        // Status bar: the signed-in employee, the database server, the start-up date.
        lblUser = new QLabel(mdlMain::CurrentUserName, this);
        lblUser->setObjectName("lblUser");
        lblServer = new QLabel(mdlMain::SessionUser ? mdlMain::SessionUser->ServerName() : QString(), this);
        lblServer->setObjectName("lblServer");
        lblDate = new QLabel(mdlMain::StartupServerDate, this);
        lblDate->setObjectName("lblDate");
        statusBar()->addWidget(lblUser, 2);
        statusBar()->addWidget(lblServer, 1);
        statusBar()->addPermanentWidget(lblDate);
    });
}

void frmPharma::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmPharma::Form_Activate()
{
    // The shift dialog closing activates this window again while it is still being asked.
    static bool askingShift = false;
    if (askingShift)
        return;
    platform::handlerGuard("frmPharma", "Form_Activate", [&](platform::Line& line) {
        line = 100;
        if (!mdlMain::ShiftPromptPending)
            return;
        line = 102;
        frmShift& shift = defaultInstance<frmShift>();
        askingShift = true;
        struct Done {
            ~Done() { askingShift = false; }
        } done;
        shift.ShowModal();
        line = 104;
        setWindowTitle(MainWindowTitle(shift.Shift()));
        mdlMain::ShiftPromptPending = false;
    });
}

// The stock alerts come with the main window's own work.
void frmPharma::tmrCriticalStocks_Timer() {}
void frmPharma::tmrExpiringstocks_Timer() {}

void frmPharma::closeEvent(QCloseEvent* e)
{
    e->accept();
    Form_Unload();
}

void frmPharma::Form_Unload()
{
    // Releases the session and the components, then ends the program.
    mdlMain::SessionUser.reset();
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
    platform::endProgram();
}
