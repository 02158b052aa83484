#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The number of slip copies this workstation prints.
class frmChargeSlip : public QDialog {
    Q_OBJECT
public:
    explicit frmChargeSlip(QWidget* parent = nullptr);

    QLabel* lblCopies;
    QLineEdit* txtCopies;
    QPushButton* cmdOK;

public slots:
    void cmdOK_Click();
};
