#pragma once
#include "company/CompanyEntry.h"
#include "posting/ManualPostingWindow.h"
#include <memory>

class QLabel;
class QLineEdit;

// The company-supplies windows, "Manual Posting ( IN-PATIENT )" (frmEntryMarkUp) and
// "Manual Posting ( OUT-PATIENT )" (frmEntryOPMarkUp): the manual posting's window with the
// header of its twin and the "COMPANY MARKUP:" box. The view of CompanyEntry.
class frmEntryMarkUp : public ManualPostingWindow {
    Q_OBJECT
public:
    explicit frmEntryMarkUp(company::Twin twin, QWidget* parent = nullptr);
    ~frmEntryMarkUp() override;

    company::CompanyEntry& entry() { return *m_entry; }

    // The twin's header; the other twin's controls stay null.
    AdmissionHeaderControls admission;
    VisitHeaderControls visit;
    QLineEdit* txtMarkUp;
    QLabel* lblMarkUpCaption;

    void cmdFind_Click();
    void cmdHospNum_Click();
    void cmdAcctNum_Click();

protected:
    void showHeader() override;
    QWidget* patientBox() const override;

private:
    static Placement placementOf(company::Twin twin);
    void Form_Load();
    // The mark-up belongs to the entry of one patient.
    void clearMarkUp();
    std::unique_ptr<company::CompanyEntry> m_entry;
};
