#pragma once
#include "returns/StationReturn.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace platform {
class FlexGrid;
}

// "Post Return": a return filed by a nursing station, reviewed and posted under a credit
// memo. The window is the view of StationReturn.
class frmPostReturn : public QDialog {
    Q_OBJECT
public:
    explicit frmPostReturn(QWidget* parent = nullptr);
    ~frmPostReturn() override;

    returns::StationReturn& station() { return *m_station; }
    // The opener's values, then the load.
    void Show(const QString& idNum, const QString& hospNum, const QString& cmSlip, const QString& patientName);
    void Form_Load();

    QLineEdit* txtIDNum;
    QLineEdit* txtHospnum;
    QLineEdit* txtPatientName;
    QLineEdit* txtCMSlip;
    QLineEdit* txtTotal;
    QLabel* lblPatInfo[9];
    QLabel* lblPatientType;
    platform::FlexGrid* flexMSEntry;
    QLineEdit* txtEntry;
    QPlainTextEdit* txtRemarks;
    QPushButton* cmdRemoveItem;
    QPushButton* cmdClearRow;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void flexMSEntry_Click();
    void txtEntry_Enter();
    void cmdRemoveItem_Click();
    void cmdClearRow_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeader();
    void openEditor(int row);
    std::unique_ptr<returns::StationReturn> m_station;
    // While the request's save waits for the server's answer: the controls closed, and the
    // note over the list (whose editor does not open meanwhile).
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
    savefailure::HeldNote* m_heldNote = nullptr;
};
