#pragma once
#include "posting/InPatientEntry.h"
#include "posting/ManualPostingWindow.h"
#include <memory>

class QLabel;

// "Manual Posting ( IN-PATIENT )": the clerk finds an admitted patient and charges supplies
// to it line by line. The window is the view of InPatientEntry over the entry grid.
class frmEntry : public ManualPostingWindow, public AdmissionHeaderControls {
    Q_OBJECT
public:
    explicit frmEntry(QWidget* parent = nullptr);
    ~frmEntry() override;

    posting::InPatientEntry& entry() { return *m_entry; }

    QLabel* lblRoomClass;
    QLabel* lblMarkUp;

    void cmdFind_Click();

protected:
    void showHeader() override;
    QWidget* patientBox() const override;

private:
    void Form_Load();
    std::unique_ptr<posting::InPatientEntry> m_entry;
};
