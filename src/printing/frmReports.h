#pragma once
#include "printing/ReportDialog.h"

// The dialog of the Reports menu's single-date and date-range reports: asks for one date or a
// range and opens the report the menu entry leads to.
class frmReports : public printing::ReportDialog {
    Q_OBJECT
public:
    explicit frmReports(QWidget* parent = nullptr);
    static frmReports& defaultInstance();

    // The menu entry, set before showing; kept between showings.
    short ReportType = 0;

    QLabel* lblReportDate;
    QLabel* lblStartDate;
    QDateEdit* dtpStartDate;
    QLabel* lblEndDate;
    QDateEdit* dtpEndDate;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

public slots:
    void cmdGenerate_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
};
