#pragma once
#include "oxygen/OxygenProfile.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform { class FlexGrid; }

// The oxygen profile, "Oxygen Profile ( IN-PATIENT )" or "( OUT-PATIENT )": one patient's
// oxygen records with cancel and reprint, over OxygenProfile.
class frmListPostedOxygen : public QDialog {
    Q_OBJECT
public:
    explicit frmListPostedOxygen(bool inPatient, QWidget* parent = nullptr);
    ~frmListPostedOxygen() override;

    oxygen::OxygenProfile& profile() { return *m_profile; }

    // Set by the opener before the window is shown: the patient ("" for a free search) and
    // the mode.
    QString IDNum;
    bool InorOut() const { return m_profile->inPatient(); }
    // Sets IDNum and shows the window modally.
    void Show(const QString& idNum);

    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QLabel* lblPatInfo[5];
    QLabel* lblStation;
    platform::FlexGrid* flexMSHList;
    QPushButton* cmdCancel;
    QPushButton* cmdPrintAll;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    void cmdFind_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdPrintAll_Click();
    void cmdClose_Click();

private:
    void Form_Load();
    // The box and the patient's fields as the profile holds them; the fields alone.
    void showHeader();
    void showFields();
    // "&Cancel Transation" and "&Reprint" follow the current row.
    void followRow();
    std::unique_ptr<oxygen::OxygenProfile> m_profile;
};
