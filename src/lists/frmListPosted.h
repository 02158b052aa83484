#pragma once
#include "lists/PostedList.h"
#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform { class FlexGrid; }

// The posted lists ("List Posted Items ( IN-PATIENT )", "List of Posted Items ( OUT-PATIENT )")
// and the slip verification: one window over PostedList, its kind saying which.
class frmListPosted : public QDialog {
    Q_OBJECT
public:
    explicit frmListPosted(const lists::ListKind& kind, QWidget* parent = nullptr);
    ~frmListPosted() override;

    lists::PostedList& list() { return *m_list; }

    // The patient handed in before the window is shown; "" is a free search.
    QString IDNum;
    // Sets IDNum and shows the window modally.
    void Show(const QString& idNum);

    QLineEdit* txtChargeSlip = nullptr;
    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QLabel* lblPatInfo[5];
    platform::FlexGrid* flexMSHList;
    QCheckBox* chkAllPatients = nullptr;
    QPushButton* cmdPrintNurse = nullptr;
    QPushButton* cdmPrintPosted = nullptr;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    void cmdFind_Click();
    void cmdPrint_Click();
    void cdmPrintPosted_Click();
    void cmdPrintNurse_Click();
    void cmdClose_Click();
    // Enter in the slip box: the slip's owner listed on the slip's first line.
    void txtChargeSlip_Enter();

private:
    void Form_Load();
    // The box and the patient's fields as the list holds them; the fields alone.
    void showHeader();
    void showFields();
    void printReport(short report);
    std::unique_ptr<lists::PostedList> m_list;
};
