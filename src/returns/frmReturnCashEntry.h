#pragma once
#include "posting/EntryGrid.h"
#include "returns/CashInvoiceReturn.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

// "Entry of Cash Returns": items brought back from cash invoices, picked from the invoice
// listing. The window is the view of CashInvoiceReturn over the entry grid.
class frmReturnCashEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmReturnCashEntry(QWidget* parent = nullptr);
    ~frmReturnCashEntry() override;

    returns::CashInvoiceReturn& entry() { return *m_entry; }

    EntryGrid* grid;
    QLabel* lblTotal;
    QPushButton* cmdClearRow;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void cmdSave_Click();
    void cmdPrintSave_Click();
    void ClearAll();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<returns::CashInvoiceReturn> m_entry;
    // The controls closed while the lines wait for the server's answer on their save.
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
};
