#pragma once
#include "posting/EntryGrid.h"
#include "requests/RequestEntry.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace requests {
// The request grid's column table for the form.
posting::EntryTable requestTable(const RequestFormKind& kind, RequestEntry& entry);
} // namespace requests

// The nursing request forms: "Communication File Entry ( IN-PATIENT )" (frmCommEntry) and its
// out-patient twin (frmCommEntryOP), one window over RequestEntry with the form's kind as data.
// The main window sets the public properties and calls Show, which loads and shows it modally.
class frmCommEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmCommEntry(const requests::RequestFormKind& kind, QWidget* parent = nullptr);
    ~frmCommEntry() override;

    requests::RequestEntry& entry() { return *m_entry; }
    const requests::RequestFormKind& kind() const { return m_entry->kind(); }

    QString PatientID;
    QString RequestedStationID;
    QString StationName;

    // Loads the form for the properties and shows it modally.
    void Show();
    // The load alone (tests show nothing).
    void Form_Load();

    QLabel* lblVIP = nullptr;
    QLabel* lblTitle = nullptr;
    QPushButton* cmdPosted;
    QGroupBox* fraPatInfo;
    QLabel* lblPatInfo[9];
    QLineEdit* txtDocCode;
    QPushButton* cmdDocCode;
    QLabel* lblRoomClass;
    QLabel* lblMarkUp;
    QCheckBox* chkSenior;
    QLineEdit* txtDiscount;
    QLabel* lblPercent;
    QGroupBox* fralocation;
    QLineEdit* txtTargetLocationID;
    QPushButton* cmdSearchLocation;
    QLabel* lblLocation;
    QGroupBox* Frame1;
    EntryGrid* grid;
    QPushButton* cmdCancel;
    QPushButton* cmdDelay = nullptr;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QTimer* timerB = nullptr;

    void cmdDocCode_Click();
    void cmdCancel_Click();
    void cmdDelay_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdPosted_Click();
    void cmdClose_Click();
    void txtDiscount_DblClick();
    void timerB_Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeader();
    void layOutGrid();
    // Every way the form ends: the close question of the out-patient form, then the unload.
    void unload();
    // The in-patient form's question before it closes; true when the clerk lets it close.
    bool askToExit() const;
    std::unique_ptr<requests::RequestEntry> m_entry;
    bool m_unloading = false;
    // The controls closed while the requests wait for the server's answer on their save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
