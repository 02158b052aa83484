#pragma once
#include <QDialog>

namespace reportengine { class ReportViewer; }

// The plain, maximised viewer of the report prepared in CurrentReport.
class frmReportViewer : public QDialog {
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget* parent = nullptr);
    ~frmReportViewer() override;

    void setShowGroupTree(bool show) { m_showGroupTree = show; }
    reportengine::ReportViewer* CRViewer1 = nullptr;

    // Runs when the window is shown: hands CurrentReport to the viewer. A report that cannot
    // be shown closes the window without a message.
    void Form_Load();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_showGroupTree = false;
    bool m_loaded = false;
};
