#pragma once
#include "posting/ManualPostingWindow.h"
#include "posting/OutPatientEntry.h"
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Manual Posting ( OUT-PATIENT )": the clerk chooses an out-patient visit, or a patient for a
// new visit, and charges supplies to it line by line. The window is the view of
// OutPatientEntry over the entry grid.
class frmEntryOP : public ManualPostingWindow {
    Q_OBJECT
public:
    explicit frmEntryOP(QWidget* parent = nullptr);
    ~frmEntryOP() override;

    posting::OutPatientEntry& entry() { return *m_entry; }

    QPushButton* cmdPosted;
    QGroupBox* fraPatInfo;
    QLineEdit* txtHospNum;
    QPushButton* cmdHospNum;
    QLabel* lblPatInfo[4];
    QLineEdit* txtAcctNum;
    QPushButton* cmdAcctNum;
    QLabel* lblAccount;
    QLabel* lblDoctor;
    QLabel* lblChargeSlip;
    QLabel* lblNet;
    QLineEdit* txtDiscount;
    QLabel* lblGross;
    QLabel* lblDiscount;

    // No window sets it: the window always opens without a visit.
    QString PatientID() const { return QString(); }

    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void cmdPosted_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showHeader() override;
    QWidget* patientBox() const override;

private:
    void Form_Load();
    void refreshTotals(bool afterClearRow);
    std::unique_ptr<posting::OutPatientEntry> m_entry;
};
