#pragma once
#include "printing/ReportDialog.h"

// Asks for a date range: the oxygen consumption report and the list of released assessments.
class frmReportOX : public printing::ReportDialog {
    Q_OBJECT
public:
    explicit frmReportOX(QWidget* parent = nullptr);
    static frmReportOX& defaultInstance();

    // 1: oxygen consumption; 2: released assessments.
    short ReportType = 0;
    bool Summary = false;

    QDateEdit* dtpStartDate;
    QDateEdit* dtpEndDate;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

public slots:
    void cmdGenerate_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
};
