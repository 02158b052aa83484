#pragma once
#include "printing/ReportDialog.h"
#include <array>

class QRadioButton;
class QWidget;

// Asks for one date and a shift: the daily income by shift, and the daily income of the two
// central-service locations.
class frmReportsRange : public printing::GenerateReportDialog {
    Q_OBJECT
public:
    explicit frmReportsRange(QWidget* parent = nullptr);
    static frmReportsRange& defaultInstance();

    // The shift of the last report produced by shift; set by the dialog.
    short Shift = 0;

    // Shows the dialog without waiting (the central-service entries).
    void ShowModeless();

    QDateEdit* dtpReportDate;
    QWidget* fraShift;
    std::array<QRadioButton*, 3> optShift{};

public slots:
    void cmdGenerate_Click() override;

protected:
    void Form_Load() override;
};
