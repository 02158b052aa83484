#pragma once
#include "printing/ReportDialog.h"

// The dialog of the Reports menu's single-date and date-range reports: asks for one date or a
// range and opens the report the menu entry leads to.
class frmReports : public printing::GenerateReportDialog {
    Q_OBJECT
public:
    explicit frmReports(QWidget* parent = nullptr);
    static frmReports& defaultInstance();

    QLabel* lblReportDate;
    QLabel* lblStartDate;
    QDateEdit* dtpStartDate;
    QLabel* lblEndDate;
    QDateEdit* dtpEndDate;

public slots:
    void cmdGenerate_Click() override;

protected:
    void Form_Load() override;
};
