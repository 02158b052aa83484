#pragma once
#include "returns/CashInvoicePicker.h"
#include "shared/SaveFailure.h"
#include <QDialog>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
namespace platform {
class FlexGrid;
}

// "Cash Invoice Listing": the picker of the cash-invoice return window. The window is the view
// of CashInvoicePicker; the caller reads the results from picker() after it closed.
class frmReturnCI : public QDialog {
    Q_OBJECT
public:
    explicit frmReturnCI(QWidget* parent = nullptr);
    ~frmReturnCI() override;

    returns::CashInvoicePicker& picker() { return *m_picker; }

    QLineEdit* txtInvSearch;
    QPushButton* cmdFindName;
    platform::FlexGrid* flexMSHCIList;
    platform::FlexGrid* flexMSHDetails;
    QPushButton* cmdSave; // "C&ancel C.I.", kept hidden
    QPushButton* cmdReprint; // kept hidden
    QDateEdit* dpDate;
    QPushButton* cmdOK;
    QPushButton* cmdClose;

    void Form_Load();
    void cmdOK_Click();
    void cmdFindName_Click();

private:
    void showState();
    std::unique_ptr<returns::CashInvoicePicker> m_picker;
    // While a cancellation waits for the server's answer: the controls closed, and the note
    // over the invoice list (closed too: its current row is the invoice cancelled).
    std::unique_ptr<savefailure::HeldControls> m_heldControls;
    savefailure::HeldNote* m_heldNote = nullptr;
};
