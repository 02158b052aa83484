// The main window's watches of the package requests and the discharge notices, and what a
// click on the package label or a double-click on Merlin opens.
#include "app/Globals.h"
#include "mainwindow/AlertPoll.h"
#include "mainwindow/Assistants.h"
#include "mainwindow/DischargeNotices.h"
#include "mainwindow/PackageRequests.h"
#include "mainwindow/WindowFactory.h"
#include "mainwindow/frmClearPatient.h"
#include "mainwindow/frmDischargeNotice.h"
#include "mainwindow/frmPharma.h"
#include "platform/AppError.h"
#include "shared/mdlMain.h"
#include <QAction>
#include <QLabel>
#include <QTimer>

// Keeps two background checks of the main window, one for package requests and one for discharge
// notices, and turns their answers into something to click. The package poll shows or hides its
// panel and picks one of the two labels on it; a click on the request label opens the request
// window through the factory. The notice poll starts or stops Merlin, and opening the notices
// pauses that timer until the list has been dealt with.
bool frmPharma::CheckVurm_Request(const QString& date) { return packages::CheckVurmRequest(date); }

void frmPharma::tmrDetectVurm_Timer()
{
    m_packagePoll->run([this] {
        const QString date = mdlMain::ServerNow().toString("MM/dd/yyyy");
        if (!mdlMain::IsDalvoPackageRequest) {
            m_packagePanel->setVisible(false);
            return;
        }
        const bool waiting = CheckVurm_Request(date);
        m_packagePanel->setVisible(true);
        lblVurm->setVisible(waiting);
        Label2->setVisible(!waiting);
    });
}

void frmPharma::lblVurm_Click()
{
    platform::handlerGuard("frmPharma", "lblVurm_Click", [&](platform::Line& line) {
        line = 100;
        // A label inside a hidden panel does not count as hidden itself, so the panel's visibility
        // is tested as well.
        if (lblVurm->isHidden() || !m_packagePanel->isVisible())
            return;
        openThroughFactory({"frmRequestVurm", {}});
    });
}

void frmPharma::tmrNotice_Timer()
{
    tmrNotice->stop();
    m_noticePoll->run([this] {
        if (notices::LoadDischargeNoticeCount() > 0)
            assistants->StartMerlin();
        else
            assistants->StopMerlin();
    });
    // A check that failed still leaves the next one a minute away.
    tmrNotice->start();
}

void frmPharma::OpenDischargeNotices()
{
    platform::handlerGuard("frmPharma", "OpenDischargeNotices", [&](platform::Line& line) {
        line = 100;
        tmrNotice->stop();
        frmDischargeNotice& list = frmDischargeNotice::defaultInstance();
        list.Show();
        line = 102;
        if (list.Valid()) {
            frmClearPatient& clearance = frmClearPatient::defaultInstance();
            clearance.IDNum = list.IDNum();
            clearance.Show();
        }
        line = 104;
        // Checks again at once, since the count may have changed while the list was open; this
        // call also restarts the timer stopped above.
        tmrNotice_Timer();
    });
}
