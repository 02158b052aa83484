#pragma once
#include "posting/DecisionDialog.h"

class QLabel;
class QLineEdit;

// Replaces the unit price of one entered line. It has no cancel: it closes only on a valid
// new price. One shared instance; every property keeps its value until set again.
class frmPriceInOut : public posting::DecisionDialog {
    Q_OBJECT
public:
    explicit frmPriceInOut(QWidget* parent = nullptr);

    QString ItemDesc() const { return m_itemDesc; }
    void setItemDesc(const QString& v) { m_itemDesc = v; }
    int ItemQuantity() const { return m_itemQuantity; }
    void setItemQuantity(int v) { m_itemQuantity = v; }
    double ItemPrice() const { return m_itemPrice; }
    void setItemPrice(double v) { m_itemPrice = v; }
    double TotalAmount() const { return m_totalAmount; }
    void setTotalAmount(double v) { m_totalAmount = v; }
    double NewItemPrice() const { return m_newItemPrice; }
    void setNewItemPrice(double v) { m_newItemPrice = v; }

    QLabel* lblCaption;
    QLabel* lblDesc;
    QLabel* Label1[4];
    QLabel* lblQuantity;
    QLabel* lblOldPrice;
    QLineEdit* txtNewPrice;
    QLineEdit* txtTotalAmount;
    posting::OptionPictures* imgProceed;

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool txtNewPrice_Validate();
    void imgProceed_Click();
    bool newPriceValid(double* price) const;
    void refuseNewPrice();

    QString m_itemDesc;
    int m_itemQuantity = 0;
    double m_itemPrice = 0;
    double m_totalAmount = 0;
    double m_newItemPrice = 0;
};
