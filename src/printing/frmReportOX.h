#pragma once
#include "printing/ReportDialog.h"

// Asks for a date range: the oxygen consumption report and the list of released assessments.
class frmReportOX : public printing::GenerateReportDialog {
    Q_OBJECT
public:
    explicit frmReportOX(QWidget* parent = nullptr);
    static frmReportOX& defaultInstance();

    bool Summary = false;

    QDateEdit* dtpStartDate;
    QDateEdit* dtpEndDate;

public slots:
    void cmdGenerate_Click() override;

protected:
    void Form_Load() override;
};
