#pragma once
// The issue of a paid cash assessment, apart from its window: the receipt's paid lines as the
// grid shows them, and the save that posts them to the stock card under the official receipt
// and marks the receipt processed, in one transaction.
#include "shared/SaveFailure.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace platform { class FlexGrid; }

namespace cash {

// The paid-assessments grid: # , Code, Product Description, Unit Price, Quantity, Stock,
// Amount, and hidden columns 7 to 15.
enum PaidCol { kPaidCode = 1, kPaidDescription = 2, kPaidUnitPrice = 3, kPaidQuantity = 4, kPaidStock = 5, kPaidAmount = 6 };
constexpr int kPaidColumns = 16;
constexpr int kPaidLines = 30;

class PaidAssessment {
public:
    explicit PaidAssessment(platform::FlexGrid& cells);

    // Set by the caller before loading.
    QString ORNumber;
    QString AssessNum;
    QString CashName;
    // The receipt's patient id from its header row; "" without one.
    QString AdmNumber;

    // The header boxes as the window shows them.
    QString nameBox, orBox, assessBox, admBox, hospBox;
    QString total;

    bool GetAdmAssessment(const QString& orNumber);
    // Lays the grid out and fills it with the receipt's paid lines. Lines that cannot be issued
    // (item not at the location, inactive) are listed with what is wrong in place of their
    // description, and keep the receipt from being issued. An oxygen line (revenue OX) is listed
    // by its description, without stock: it is released with the receipt, not carded. Refused
    // (false, told) while the receipt on screen waits for the server's answer on its save.
    bool Form_Load();
    QStringList unissuable() const { return m_unissuable; }

    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool CanSave() const;
    QString TotalCharges() const;
    void ClearAll(bool clearTotal);

    enum class Saved { Refused, Failed, Posted };
    // Posts every saveable line under the receipt (an oxygen line to the slip alone), writes the
    // receipt slip's rows and marks the receipt processed; then prints the slip when asked.
    // Nothing is posted for a receipt already processed or with lines that cannot be issued.
    Saved SavePrintOR(bool print);
    void PrintCashSlip();

    // Closes the window after a save the server confirmed only later.
    std::function<void()> closeSaved;
    // The window's part while the receipt waits for the server's answer on its save (held).
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

private:
    double value(int row, int col) const;
    platform::FlexGrid& m_cells;
    QStringList m_unissuable;
    QList<int> m_oxygen; // the rows of oxygen lines
    // The receipt on screen: issued, and the window closed, when the server confirms its save late.
    savefailure::KeptEntry m_kept{[this] { return ORNumber.trimmed(); },
                                  [this](const QString&) {
                                      ClearAll(true);
                                      if (closeSaved)
                                          closeSaved();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] {
            return "the issue of official receipt " + ORNumber.trimmed() +
                   (CashName.trimmed().isEmpty() ? QString() : " of " + CashName.simplified());
        }};
};

} // namespace cash
