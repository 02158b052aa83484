#pragma once
#include "posting/EntryGrid.h"
#include "returns/CreditAdvise.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// "Credit Advise": items of a paid official receipt come back under a cash credit advise. The
// window is the view of CreditAdvise over the entry grid.
class frmReturnCash : public QDialog {
    Q_OBJECT
public:
    explicit frmReturnCash(QWidget* parent = nullptr);
    ~frmReturnCash() override;

    returns::CreditAdvise& advise() { return *m_advise; }

    QLineEdit* txtORNumber;
    QPushButton* cmdORNumber;
    QLabel* lblPayee;
    QLabel* lblTotal;
    QLabel* lblRemarks;
    QLineEdit* txtRemarks;
    EntryGrid* grid;
    QPushButton* cmdRemoveLine;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void cmdORNumber_Click();
    void cmdRemoveLine_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void ClearAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showHeader();
    std::unique_ptr<returns::CreditAdvise> m_advise;
    // The controls closed while the advise waits for the server's answer on its save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
