#pragma once
// "Chargeslip Number": shows a newly given number in large digits.
#include <QDialog>

class QLabel;
class QPushButton;

class frmChargeSlipNumber : public QDialog {
    Q_OBJECT
public:
    explicit frmChargeSlipNumber(QWidget* parent = nullptr);

    QString Chargeslip() const { return m_chargeslip; }
    void setChargeslip(const QString& number) { m_chargeslip = number; }

    // Loads the dialog with Chargeslip and shows it modally.
    int ShowModal();

    QLabel* lblChargeslip;
    QPushButton* cmdOK;

public slots:
    void Form_Load();
    void cmdOK_Click();

private:
    QString m_chargeslip;
};
