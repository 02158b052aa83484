#pragma once
#include "posting/EntryGrid.h"
#include "returns/ReturnEntry.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Posted Returned Items ( IN-PATIENT )" and its twins: supplies charged to a patient come
// back under a credit memo (ReturnOrAdjustment 1) or a wrong charge is corrected under an
// adjustment slip (2). One window for the in-patient frmReturn and the out-patient
// frmReturnOP; it is the view of ReturnEntry over the entry grid.
class frmReturn : public QDialog {
    Q_OBJECT
public:
    frmReturn(returns::Twin twin, int returnOrAdjustment, QWidget* parent = nullptr);
    ~frmReturn() override;

    returns::ReturnEntry& entry() { return *m_entry; }

    QPushButton* cmdPosted;
    QGroupBox* fraPatInfo;
    QLineEdit* txtFind;
    QPushButton* cmdFind;
    // 0 hospital no., 1 station, 2 name, 3 doctor, 4 room, 5 document no., 6 total (in-patient);
    // 0 hospital no., 1 name, 2 doctor, 3 document no., 4 total (out-patient).
    QLabel* lblPatInfo[7];
    QLineEdit* txtDocCode;
    QPushButton* cmdDocCode;
    QGroupBox* Frame1;
    EntryGrid* grid;
    QPushButton* cmdClearRow;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void cmdFind_Click();
    void cmdDocCode_Click();
    void cmdPosted_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdClose_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label(int inPatient, int outPatient) const;
    QLabel* nameLabel() const;
    QLabel* doctorLabel() const;
    QLabel* documentLabel() const;
    QLabel* totalLabel() const;
    void showHeader();
    void documentChanged();
    void ClearAll();

    returns::Twin m_twin;
    std::unique_ptr<returns::ReturnEntry> m_entry;
    // The controls closed while the entry waits for the server's answer on its save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
