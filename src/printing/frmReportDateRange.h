#pragma once
#include "printing/ReportDialog.h"

// Asks for a date range: the admission list by date range and the revoked assessments.
class frmReportDateRange : public printing::GenerateReportDialog {
    Q_OBJECT
public:
    explicit frmReportDateRange(QWidget* parent = nullptr);
    static frmReportDateRange& defaultInstance();

    QDateEdit* dtpStartingDate;
    QDateEdit* dtpEndingDate;

public slots:
    void cmdGenerate_Click() override;

protected:
    void Form_Load() override;
};
