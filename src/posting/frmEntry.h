#pragma once
#include "posting/EntryGrid.h"
#include "posting/InPatientEntry.h"
#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// "Manual Posting ( IN-PATIENT )": the clerk finds an admitted patient and charges supplies
// to it line by line. The window is the view of InPatientEntry over the entry grid.
class frmEntry : public QDialog {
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
    QLineEdit* txtDocCode;
    QPushButton* cmdDocCode;
    QLabel* lblRoomClass;
    QLabel* lblMarkUp;
    QGroupBox* fralocation;
    QLineEdit* txtTargetLocationID;
    QPushButton* cmdSearchLocation;
    QLabel* lblLocation;
    QGroupBox* Frame1;
    EntryGrid* grid;
    QPushButton* cmdClearRow;
    QLabel* lblKorvata;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QTimer* timerB;

    // Set by the location search button: the next validation lists every location.
    bool LocationSearchRequested = false;

    void cmdFind_Click();
    void cmdPosted_Click();
    void cmdDocCode_Click();
    void cmdSearchLocation_Click();
    void cmdClose_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void timerB_Timer();
    // Validates the target location box; false holds the focus in the box being left.
    bool validateTargetLocation();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void showHeader();
    // Empties the header, the boxes and the grid after a save; the grid waits for a new find.
    void ClearAll();
    std::unique_ptr<posting::InPatientEntry> m_entry;
};
