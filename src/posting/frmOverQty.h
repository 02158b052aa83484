#pragma once
#include "posting/DecisionDialog.h"

class QLabel;

// Asked when a quantity or an amount is unusually large: are the entries correct? Choice 1
// yes, 2 no. One shared instance; the inputs and Choice outlive each showing.
class frmOverQty : public posting::DecisionDialog {
    Q_OBJECT
public:
    explicit frmOverQty(QWidget* parent = nullptr);

    QString DrugName() const { return m_drugName; }
    void setDrugName(const QString& v) { m_drugName = v; }
    double Quantity() const { return m_quantity; }
    void setQuantity(double v) { m_quantity = v; }
    double UnitPrice() const { return m_unitPrice; }
    void setUnitPrice(double v) { m_unitPrice = v; }
    short Choice() const { return m_choice; }
    void setChoice(short v) { m_choice = v; }

    QLabel* lblLabel[7];
    posting::OptionPictures* imgYes;
    posting::OptionPictures* imgNo;

protected:
    void Form_Load() override;
    bool event(QEvent* e) override;

private:
    void choose(short choice);

    QString m_drugName;
    double m_quantity = 0;
    double m_unitPrice = 0;
    short m_choice = 0;
};
