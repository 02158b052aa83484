#pragma once
#include "posting/ManualPostingWindow.h"
#include "posting/OutPatientEntry.h"
#include <memory>

// "Manual Posting ( OUT-PATIENT )": the clerk chooses an out-patient visit, or a patient for a
// new visit, and charges supplies to it line by line. The window is the view of
// OutPatientEntry over the entry grid.
class frmEntryOP : public ManualPostingWindow, public VisitHeaderControls {
    Q_OBJECT
public:
    explicit frmEntryOP(QWidget* parent = nullptr);
    ~frmEntryOP() override;

    posting::OutPatientEntry& entry() { return *m_entry; }

    // No window sets it: the window always opens without a visit.
    QString PatientID() const { return QString(); }

    void cmdHospNum_Click();
    void cmdAcctNum_Click();

protected:
    void showHeader() override;
    QWidget* patientBox() const override;

private:
    std::unique_ptr<posting::OutPatientEntry> m_entry;
};
