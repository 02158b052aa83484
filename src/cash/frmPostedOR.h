#pragma once
// "Posted Medicines": the lines of one paid official receipt, from which the cash credit
// advise picks the line to return. A line is handed back only while some of its item is left to
// return on the receipt, no advise of it is pending and the receipt's total is above zero.
#include "shared/ReceiptReturns.h"
#include <QDialog>

class QLabel;
class QPushButton;
namespace platform { class FlexGrid; }

class frmPostedOR : public QDialog {
    Q_OBJECT
public:
    explicit frmPostedOR(QWidget* parent = nullptr);

    // In: the receipt to list. Out, on a choice: the chosen line's values.
    QString ORNum;
    QString ItemID;
    QString Description;
    double UnitPrice = 0;
    int Quantity = 0;
    QString Balance;
    double Amount = 0;
    QString transdate;
    QString ReturnedQuantity = QStringLiteral("0");

    // Lists the receipt's lines and shows the picker modally.
    int Show();
    QString TotalCharges() const;

    platform::FlexGrid* flexORDetails;
    QLabel* lblTotal;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;

    void cmdSelect_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void LoadORDetails(const QString& orNumber);
    // The receipt's sums for the item of the current line; ReturnedQuantity takes what came back.
    mdlMain::ReceiptItemReturns GetReturnedQuantity(const QString& itemId);
    bool HasPendingCreditAdvise();
    void showPending();
    void clearResults();
};
