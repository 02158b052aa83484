#include "printing/frmReportViewer.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "printing/ReportFiles.h"
#include "reportengine/ReportViewer.h"
#include <QTimer>
#include <QVBoxLayout>

frmReportViewer::frmReportViewer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmReportViewer");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Every report opens as large as the screen allows, a page's width in view.
    platform::maximise(*this);
    CRViewer1 = new reportengine::ReportViewer(this);
    CRViewer1->setObjectName("CRViewer1");
    // The viewer fills the window's whole inner area at any size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRViewer1);
}

frmReportViewer::~frmReportViewer() { mdlMain::CurrentReport.reset(); }

void frmReportViewer::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmReportViewer::Form_Load()
{
    try {
        CRViewer1->setReportSource(mdlMain::CurrentReport);
        CRViewer1->zoom(1);
        CRViewer1->setEnableGroupTree(m_showGroupTree);
        CRViewer1->setDisplayGroupTree(m_showGroupTree);
        CRViewer1->viewReport();
    } catch (const platform::AppError& e) {
        // A report that cannot read its rows while the server is away or another session holds
        // their lock says so once; the window closes and the same report can be asked again.
        platform::tellOutsideFailure(e);
        QTimer::singleShot(0, this, &QDialog::reject);
    } catch (...) {
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}
