#pragma once
#include "oxygen/OxygenEntry.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace platform { class UpDown; }

// "Oxygen Entry ( IN-PATIENT )", "Oxygen Entry ( OUT-PATIENT )" and "Oxygen Cash Assessment
// Entry": one window over OxygenEntry, its kind saying which.
class frmOxygenEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmOxygenEntry(oxygen::OxygenEntry::Kind kind, QWidget* parent = nullptr);
    explicit frmOxygenEntry(bool inPatient, QWidget* parent = nullptr)
        : frmOxygenEntry(inPatient ? oxygen::OxygenEntry::Kind::InPatient : oxygen::OxygenEntry::Kind::OutPatient, parent)
    {
    }

    oxygen::OxygenEntry& entry() { return m_entry; }

    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QLabel* lblPatInfo[7];
    // Cash only (null elsewhere): the buyer kinds and the name box.
    QRadioButton* optIn = nullptr;
    QRadioButton* optOut = nullptr;
    QRadioButton* Option1 = nullptr;
    QLineEdit* txtPxName = nullptr;
    QGroupBox* Frame1;
    QLineEdit* txtCode;
    QPushButton* cmdCode;
    QLineEdit* txtOxygen[oxygen::BoxCount];
    platform::UpDown* udOxygen[oxygen::BoxCount];
    QCheckBox* chkPSI;
    QPushButton* cmdPosted;
    QPushButton* cmdTankForm;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void cmdFind_Click();
    void cmdCode_Click();
    void txtOxygen_Enter(int index);
    void cmdSave_Click();
    void cmdPrintSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Shows the entry's texts and states.
    void refresh();
    void chooseBuyer(oxygen::OxygenEntry::Buyer buyer);
    void spin(int index, bool up);
    void save(bool print);
    oxygen::OxygenEntry m_entry;
    // The controls closed while the entry waits for the server's answer on its save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
