#pragma once
// Items cash buyers bring back from a cash invoice, apart from their window: each line names
// an invoice and an item picked from the invoice listing and the quantity returned; the save
// posts the lines to the stock card as returns under the invoice's number, and Print prints
// the cash credit-memo slip. Tests drive it over the grid's cells.
#include "posting/EntryGrid.h"
#include "returns/CashInvoicePicker.h"
#include "shared/SaveFailure.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class FlexGrid;
}

namespace returns {

class CashInvoiceReturn {
public:
    enum Column {
        kInvoice = 0,
        kCode = 1,
        kDescription = 2,
        kIssued = 3,
        kQuantity = 4,
        kStock = 5,
        kAmount = 6,
        kSellPriceIn = 8,
        kUnitAmount = 10,
        kSequence = 12
    };
    static posting::EntryTable table();

    explicit CashInvoiceReturn(platform::FlexGrid& cells);

    QString PostingDate;
    bool SavingForPrint = false;
    // The key of the last save that posted: its slip's print rows are written under it.
    QString SaveKey;

    // At the window's load: the posting date from the server.
    void start();
    // The pick of the Code cell through the invoice listing; true when the line holds the pick.
    bool pick(int row, QString& text);
    bool commitQuantity(int row, const QString& text);
    // Both refuse held lines (told).
    // The total as the window shows it: "###,###,##0.00" above 0, else empty.
    QString totalText() const;

    enum class Saved { Refused, Failed, Posted };
    Saved save();
    bool print();

    std::function<void()> clearAll;
    // The window's part while the lines wait for the server's answer on their save (held): its
    // controls closed, and opened again once the answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

private:
    double cell(int row, int col) const;
    // The invoices of the lines on screen, each once.
    QStringList invoices() const;
    platform::FlexGrid& m_cells;
    // The lines on screen, their subject the invoices they return: cleared, as after their
    // own save, when the server confirms their save late.
    savefailure::KeptEntry m_kept{[this] { return invoices().join(", "); },
                                  [this](const QString&) {
                                      if (clearAll)
                                          clearAll();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] { return "the return of cash invoice " + invoices().join(", ") + ofBuyers(m_buyers); }};
    QString m_buyers; // the invoices' buyers, read as the save starts
};

} // namespace returns
