#pragma once
#include "components/PickList.h"

// "Posted Medicines": the lines of a paid receipt, one of which comes back on a credit advise.
// A line fully returned, one with an advise still pending or a receipt with nothing left is
// refused and the list stays open.
class frmPostedOR : public components::PickList {
    Q_OBJECT
public:
    explicit frmPostedOR(QWidget* parent = nullptr);

    // In: the receipt to list; out: the chosen line's receipt.
    QString ORNum;
    // The chosen line; ItemID is empty when the list was closed without one.
    QString ItemID;
    QString Description;
    int Quantity = 0;
    double UnitPrice = 0;
    QString Balance;
    QString ReturnedQuantity = "0";

    // Shows the receipt's lines until a line is taken or the list is closed.
    void Show();

private:
    // True when the chosen line is taken (the list closes).
    bool take(const QString& code);
};
