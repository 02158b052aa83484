#pragma once
#include "printing/ReportDialog.h"

class QLineEdit;

// The list of corrected items: asks for an item (typed or found with the product search) and
// a date range.
class frmReportFilter : public printing::ReportDialog {
    Q_OBJECT
public:
    explicit frmReportFilter(QWidget* parent = nullptr);
    static frmReportFilter& defaultInstance();

    QLineEdit* txtItemCode;
    QPushButton* cmdLookup;
    QLineEdit* txtItemName;
    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdLookup_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
