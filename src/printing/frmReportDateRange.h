#pragma once
#include "printing/ReportDialog.h"

// Asks for a date range: the admission list by date range and the revoked assessments.
class frmReportDateRange : public printing::ReportDialog {
    Q_OBJECT
public:
    explicit frmReportDateRange(QWidget* parent = nullptr);
    static frmReportDateRange& defaultInstance();

    // 1: admission list by date range; 45: revoked assessments.
    short ReportType = 0;

    QDateEdit* dtpStartingDate;
    QDateEdit* dtpEndingDate;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

public slots:
    void cmdGenerate_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
};
