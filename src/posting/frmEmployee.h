#pragma once
#include "posting/EmployeeEntry.h"
#include "posting/ManualPostingWindow.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Employee Supplies": the clerk chooses an employee (a visit, one registered on the spot, or
// a patient whose visit the save opens) and the employee's account, and charges supplies to
// it line by line. The window is the view of EmployeeEntry over the entry grid.
class frmEmployee : public ManualPostingWindow {
    Q_OBJECT
public:
    explicit frmEmployee(QWidget* parent = nullptr);
    ~frmEmployee() override;

    posting::EmployeeEntry& entry() { return *m_entry; }
    bool NewVisitPending() const { return m_entry->NewVisitPending(); }

    QGroupBox* fraPatInfo;
    QLineEdit* txtHospNum;
    QPushButton* cmdHospNum;
    QLabel* lblPatInfo[4];
    QLineEdit* txtAcctNum;
    QPushButton* cmdAcctNum;
    QLabel* lblAccount[3];
    QLabel* lblNet;
    QLabel* lblGross;
    QLabel* lblDiscount;
    QLineEdit* txtDiscount;
    QCheckBox* chkTypeA;
    // The Type A list and its Apply button, open while Type A is ticked.
    QWidget* TypeA;
    QComboBox* cmbA;
    QPushButton* cmdApplyA;

    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void chkTypeA_Click();
    void cmdApplyA_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showHeader() override;
    QWidget* patientBox() const override;

private:
    void Form_Load();
    void InitDiscountsList();
    // The gross, discount and net labels from the grid and the percent box.
    void refreshTotals();
    std::unique_ptr<posting::EmployeeEntry> m_entry;
};
