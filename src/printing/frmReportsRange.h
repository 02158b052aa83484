#pragma once
#include "printing/ReportDialog.h"
#include <array>

class QRadioButton;
class QWidget;

// Asks for one date and a shift: the daily income by shift, and the daily income of the two
// central-service locations.
class frmReportsRange : public printing::ReportDialog {
    Q_OBJECT
public:
    explicit frmReportsRange(QWidget* parent = nullptr);
    static frmReportsRange& defaultInstance();

    // 12, 13: income by shift (summarized, detailed); 41, 42: general and O.R. central service.
    short ReportType = 0;
    // The shift of the last report produced by shift; set by the dialog.
    short Shift = 0;

    // Shows the dialog without waiting (the central-service entries).
    void ShowModeless();

    QDateEdit* dtpReportDate;
    QWidget* fraShift;
    std::array<QRadioButton*, 3> optShift{};
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

public slots:
    void cmdGenerate_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
};
