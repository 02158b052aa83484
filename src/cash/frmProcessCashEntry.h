#pragma once
#include "cash/PaidAssessment.h"
#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
namespace platform { class FlexGrid; }

// "Paid Assessments Entry": the paid lines of an official receipt, issued to the stock card
// under the receipt on Save or Print. The window is the view of PaidAssessment.
class frmProcessCashEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmProcessCashEntry(QWidget* parent = nullptr);
    ~frmProcessCashEntry() override;

    cash::PaidAssessment& entry() { return *m_entry; }
    // Set before Show, untrimmed, as the paid list gives them.
    void setORNumber(const QString& v) { m_entry->ORNumber = v; }
    void setAssessNum(const QString& v) { m_entry->AssessNum = v; }
    void setCashName(const QString& v) { m_entry->CashName = v; }
    // Loads the receipt and shows the window modally.
    int Show();

    QLineEdit* txtName;
    QLineEdit* txtOR;
    QLineEdit* txtAssess;
    QLineEdit* txtAdm;
    QLineEdit* txtHosp;
    platform::FlexGrid* flexMSEntry;
    QLineEdit* lblTotal;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void cmdSave_Click();
    void cmdPrintSave_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void save(bool print);
    // After the receipt was issued: the window closes.
    void saved();
    std::unique_ptr<cash::PaidAssessment> m_entry;
    bool m_saved = false;
};
