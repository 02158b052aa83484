#pragma once
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Supply Consumption Report": one item found by code or picker, a range of dates, and the
// report window's consumption report of that item.
class frmPostedDrugs : public QDialog {
    Q_OBJECT
public:
    explicit frmPostedDrugs(QWidget* parent = nullptr);

    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QLabel* lblDrugName[4] = {};
    QDateEdit* dpStart;
    QDateEdit* dpEnd;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

    void cmdFind_Click();
    void cmdGenerate_Click();

private:
    // The item fields as the window opens ("0" on hand), and Generate off.
    void showNoDrug();
};
