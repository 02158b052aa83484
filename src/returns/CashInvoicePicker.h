#pragma once
// The cash-invoice picker's logic: a day's cash invoices, the lines of the chosen one with their
// issues and returns, and the line handed back with what may still come back of it. Also the
// invoice's cancellation and reprint, which the window keeps hidden.
#include "shared/SaveFailure.h"
#include <QDate>
#include <QString>
#include <functional>

namespace platform {
class FlexGrid;
}

namespace returns {

// Where the clerk sees an invoice's returns and its cancellation.
inline const QString kCashInvoiceListing = QStringLiteral("the cash invoice listing");
// The buyers of cash invoices as their issue lines name them, for naming a save of them.
QString cashInvoiceBuyers(const QStringList& invoices);
// " of <buyers>", or nothing when the invoices name none.
QString ofBuyers(const QString& buyers);

class CashInvoicePicker {
public:
    CashInvoicePicker(platform::FlexGrid& invoices, platform::FlexGrid& details);

    QString ServerToday;
    QDate date;
    QString search; // upper case

    // The results the caller reads.
    bool TheresEntry = false;
    QString CINumber;
    QString SequenceNumber;
    QString ItemCode;
    double Quantity = 0;
    double Amount = 0;

    // OK is enabled only while a detail row that may still come back is current.
    bool okEnabled = false;
    bool listsEnabled = false;

    // Load: today, the results reset, the day's invoices listed. Both, and entering another
    // invoice, refuse while the current invoice's cancellation waits for the server's answer
    // (told).
    void load();
    void LoadCIList();
    void LoadCIDetails(const QString& invoice);
    // The lists emptied under their headings, their columns as wide as the window lays them out.
    void ClearCIList();
    void ClearCIDetails();
    // The item's quantity on the invoice shown less what came back of it, by this window or,
    // for a paid receipt, on a credit advise.
    double ItemQty(const QString& code) const;
    bool enterInvoice(int row);
    void enterDetail(int row);
    // OK: the results of the current rows; false when OK is disabled.
    bool ok();

    // Cancels the whole current invoice: what is left of each item comes back to the stock
    // card; an invoice with nothing left is refused. True when lines were posted.
    bool cancelInvoice();
    // Prints the invoice's receipt slip once.
    bool reprint();

    // The window's part while the cancellation waits for the server's answer (held): the
    // invoice list and the boxes that list others closed, and opened again once the answer
    // says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

private:
    QString currentInvoice() const;
    platform::FlexGrid& m_invoices;
    platform::FlexGrid& m_details;
    QString m_detailsInvoice; // the invoice whose lines the details list shows
    // The invoice being cancelled: the listing is loaded again, as after the cancellation, when
    // the server confirms it late.
    savefailure::KeptEntry m_kept{[this] { return currentInvoice(); }, [this](const QString&) { LoadCIList(); },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] { return "the cancellation of cash invoice " + currentInvoice() + ofBuyers(m_buyer); }};
    QString m_buyer; // the current invoice's buyer, read as its cancellation starts
};

} // namespace returns
