#pragma once
#include "cash/CashEntry.h"
#include "posting/EntryGrid.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Assessment Entry": a cash buyer's items priced under the cash rules, with discounts and VAT,
// saved for the cashier under a new assessment number. The window is the view of CashEntry
// over the entry grid.
class frmCashEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmCashEntry(QWidget* parent = nullptr);
    ~frmCashEntry() override;

    cash::CashEntry& entry() { return *m_entry; }

    QGroupBox* fraBuyer;
    QCheckBox* chkInPatient;
    QCheckBox* chkOutPatient;
    QCheckBox* chkDialysis;
    QCheckBox* chkKorvata;
    QLabel* lblCaption;
    QGroupBox* fraMasterInfo;
    QLineEdit* txtIdNumber;
    QPushButton* cmdIdnum;
    QLineEdit* txtHospNum;
    QLineEdit* txtRoom;
    QLineEdit* txtPatName;
    QLineEdit* txtDoctorID;
    QPushButton* cmdDocCode;
    QLineEdit* txtDoctor;
    QLabel* lblMarkUp;
    QLabel* lblHospitalPlan;
    QLabel* Label2_0;
    QLineEdit* txtSCNumber;
    QLabel* lblGSISNumber_5;
    QLineEdit* txtGSISNumber;
    QLabel* lblSCPWDID;
    QLineEdit* txtSCPWDID;
    QGroupBox* fraItems;
    EntryGrid* grid;
    QLabel* lblLegend[5];
    QGroupBox* fraAmount;
    QLineEdit* txtDiscount;
    QLineEdit* txtTotal;
    QCheckBox* chkTypeA;
    QGroupBox* TypeA;
    QComboBox* cboClass;
    QComboBox* cmbA;
    QPushButton* cmdApplyA;
    QGroupBox* TypeB;
    QRadioButton* optNone;
    QRadioButton* optSeniorCitizen;
    QRadioButton* optManual;
    QWidget* fraOthers;
    QComboBox* cboOthers;
    QComboBox* cboPercent;
    QLineEdit* txtDscRate;
    QPushButton* cmdComputeDisc;
    QPushButton* cmdClearRow;
    QPushButton* cmdClearAll;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdPrintPreview;
    QPushButton* cmdClose;

    // Puts the form's values on the controls.
    void showForm();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void setFocusTo(cash::CashEntry::Focus where);
    // Runs a handler of the window inside its error guard and shows the form afterwards.
    template <class F>
    void handler(const char* routine, F&& body);
    std::unique_ptr<cash::CashEntry> m_entry;
    bool m_showing = false;
    // The controls closed while the assessment waits for the server's answer on its save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
