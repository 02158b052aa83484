// The return windows' quantity boxes (both returns, the station return, the credit advise and
// the cash-invoice return) tried with every hostile text: the window's message, and the line's
// quantity and amount as they were.
#include "ReturnFixture.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/StationReturn.h"
#include "support/HostileNumbers.h"
#include <functional>

namespace {
using namespace returns_test;
using returns::CashInvoiceReturn;
using returns::CreditAdvise;
using returns::StationReturn;
using testsupport::hostileNumbers;

// Puts one line in front of each return window's quantity check and feeds it the same list of
// hostile texts. A table describes every window by its columns, a function that builds its object
// and fills its own cells, and one that commits a quantity. The loop shares the fixture's grid
// among them: it blanks the line, arranges it, then expects each text to be refused with one
// message and the line left as it was.
TEST_F(Returns, EveryQuantityBoxReadsTypedNumbersStrictly)
{
    // The line every window holds: item 100101, 5 issued at 10.00 each, nothing returned yet.
    struct Window {
        const char* name;
        int columns, code, issued, quantity, amount;
        // Runs before commit, which needs the object that arrange builds or selects.
        std::function<void()> arrange; // the window's own cells of the line
        std::function<bool(const QString&)> commit;
        QString invalid;
    };
    // Empty until their window's turn. The table's functions hold them by reference, so they are
    // declared outside it and live through the loop.
    std::unique_ptr<StationReturn> station;
    std::unique_ptr<CreditAdvise> advise;
    std::unique_ptr<CashInvoiceReturn> invoice;
    // The inner function copies twin, a parameter that is gone once the row is returned. The
    // commit looks up entry when called, so it uses the one in place after arrange.
    const auto returnWindow = [&](Twin twin) {
        return Window{twin == Twin::InPatient ? "in-patient return" : "out-patient return", 12, returns::kCode,
                      returns::kIssued, returns::kQuantity, returns::kAmount,
                      [this, twin] {
                          use(twin, 1);
                          cells.setTextMatrix(1, returns::kSlip, "S1");
                          // Nothing returned yet, so all 5 issued can still come back.
                          cells.setTextMatrix(1, returns::kReturnable, "5");
                          cells.setTextMatrix(1, returns::kUnitAmount, "10.00");
                      },
                      [this](const QString& t) { return entry->commitQuantity(1, t); }, "Invalid Quantity."};
    };
    const Window windows[] = {
        returnWindow(Twin::InPatient),
        returnWindow(Twin::OutPatient),
        {"station return", 8, StationReturn::kItem, StationReturn::kIssued, StationReturn::kReturned,
         StationReturn::kAmount, [&] { station = std::make_unique<StationReturn>(cells); },
         [&](const QString& t) { return station->commitQuantity(1, t); }, "Invalid Qty"},
        {"credit advise", 9, CreditAdvise::kCode, CreditAdvise::kIssued, CreditAdvise::kQuantity,
         CreditAdvise::kAmount,
         [&] {
             advise = std::make_unique<CreditAdvise>(cells);
             cells.setTextMatrix(1, CreditAdvise::kOR, "0048213");
             cells.setTextMatrix(1, CreditAdvise::kUnitPrice, "10.00");
         },
         [&](const QString& t) { return advise->commitQuantity(1, t); }, "Invalid Quantity."},
        {"cash-invoice return", 13, CashInvoiceReturn::kCode, CashInvoiceReturn::kIssued, CashInvoiceReturn::kQuantity,
         CashInvoiceReturn::kAmount,
         [&] {
             invoice = std::make_unique<CashInvoiceReturn>(cells);
             cells.setTextMatrix(1, CashInvoiceReturn::kInvoice, "CI9");
             cells.setTextMatrix(1, CashInvoiceReturn::kUnitAmount, "10.00");
         },
         [&](const QString& t) { return invoice->commitQuantity(1, t); }, "Invalid Quantity."},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        cells.setRows(31);
        cells.setCols(w.columns);
        // The grid still holds the window before, whose columns mean other things, so its cells
        // are cleared first.
        for (int c = 0; c < w.columns; ++c)
            cells.setTextMatrix(1, c, QString());
        w.arrange();
        cells.setTextMatrix(1, w.code, "100101");
        cells.setTextMatrix(1, w.issued, "5");
        for (const auto& h : hostileNumbers()) {
            SCOPED_TRACE(h.name.toStdString());
            prompts->shown.clear();
            EXPECT_FALSE(w.commit(h.text));
            // A text flagged as decimal gets the decimal message in every window; for the others
            // the wording is the window's own, "Invalid Qty" for the station return.
            EXPECT_EQ(prompts->texts(), QStringList{h.decimal ? "Invalid quantity because of the decimal." : w.invalid});
            // Still blank from the clearing above. As no refusal may write here, the line needs no
            // reset between texts.
            EXPECT_EQ(cells.TextMatrix(1, w.quantity), "");
            EXPECT_EQ(cells.TextMatrix(1, w.amount), "");
        }
    }
}

} // namespace
