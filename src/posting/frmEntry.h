#pragma once
#include "posting/InPatientEntry.h"
#include "posting/ManualPostingWindow.h"
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// "Manual Posting ( IN-PATIENT )": the clerk finds an admitted patient and charges supplies
// to it line by line. The window is the view of InPatientEntry over the entry grid.
class frmEntry : public ManualPostingWindow {
    Q_OBJECT
public:
    explicit frmEntry(QWidget* parent = nullptr);
    ~frmEntry() override;

    posting::InPatientEntry& entry() { return *m_entry; }

    QLabel* lblVIP;
    QLabel* lblExecPackage;
    QPushButton* cmdPosted;
    QGroupBox* fraPatInfo;
    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QLabel* lblPatInfo[7];
    QLabel* lblRoomClass;
    QLabel* lblMarkUp;
    QTimer* timerB;

    void cmdFind_Click();
    void cmdPosted_Click();
    void timerB_Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showHeader() override;
    QWidget* patientBox() const override;

private:
    void Form_Load();
    std::unique_ptr<posting::InPatientEntry> m_entry;
};
