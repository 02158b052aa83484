// Returns, credit advises and cash-invoice returns whose save the server confirms only after the
// connection broke at its commit: the window that kept the entry is cleared as after its own
// save, nothing is printed, and the entry is on the server once.
#include "ReturnFixture.h"
#include "returns/CashInvoicePicker.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/StationReturn.h"
#include "shared/SaveFailure.h"
#include "support/PrivateServer.h"

namespace returns_test {
namespace {
using returns::CashInvoicePicker;
using returns::CashInvoiceReturn;
using returns::CreditAdvise;
using returns::StationReturn;
using ReturnsAcrossACut = testsupport::AcrossACut<Returns>;

using testsupport::KeptWindow;

TEST_F(ReturnsAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    const QString at = db::toDbDateTime(clock.addSecs(-600));
    // Cash invoices of today: CI9 to return from, CI7 and CI8 to cancel.
    for (const auto& [invoice, item, quantity] :
         { std::tuple { "CI9", "100101", 5.0 }, { "CI7", "100106", 2.0 }, { "CI8", "100106", 3.0 } })
        exec("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, UserID, "
             "LocationID, SummaryCode, TransType) VALUES ('CASH', 'CASH', ?, ?, ?, ?, ?, '1001', '21', 'CS', 'CS')",
            { item, at, invoice, quantity, quantity * 10 });
    const auto count = [this](const QString& where, const QVariantList& values) {
        return conn().scalar("SELECT COUNT(*) FROM " + where, values).toInt();
    };
    const auto text = [this](const QString& sql, const QVariantList& values) { return conn().scalar(sql, values).toString(); };
    // How often a window was cleared before its entry was saved.
    int baseline = 0;

    // An in-patient return of one item of slip 108, printed.
    const KeptWindow returnEntry { "return",
        [&](int) {
            use(Twin::InPatient, 1);
            accept("26001201");
            ASSERT_TRUE(line(1, "108", "100101", "1"));
            baseline = cleared;
        },
        [&](int, bool) { EXPECT_FALSE(entry->print(" D022 ")); },
        [&](int) { return count("tbInvStockCard WHERE IdNum = '26001201' AND RefNum = '108' AND SummaryCode = 'CC'", {}); },
        [&](int) {
            return "credit memo "
                + text("SELECT CreditMemoNum FROM tbInvStockCard WHERE IdNum = '26001201' AND SummaryCode = 'CC' "
                       "ORDER BY StockCardID DESC",
                    {});
        },
        savefailure::kPostedList,
        [&](int) { return cleared == baseline + 1 && entry->EntrySaved && !entry->patient(); } };

    // A credit advise of receipt 0048213: its mask, then its gauze.
    platform::FlexGrid adviseCells;
    adviseCells.setRows(31);
    adviseCells.setCols(9);
    CreditAdvise advise(adviseCells);
    int advisesCleared = 0;
    advise.clearAll = [&] { ++advisesCleared; };
    const QString adviseItems[] = { "100113", "100112" };
    const KeptWindow creditAdvise { "credit advise",
        [&](int round) {
            ASSERT_TRUE(advise.lookupOR("0048213"));
            const QList<std::pair<int, QString>> line { { CreditAdvise::kOR, "0048213" },
                { CreditAdvise::kCode, adviseItems[round] }, { CreditAdvise::kDescription, "RETURNED" },
                { CreditAdvise::kIssued, "1" }, { CreditAdvise::kQuantity, "1" }, { CreditAdvise::kUnitPrice, "9.00" },
                { CreditAdvise::kAmount, "9.00" } };
            for (const auto& [col, value] : line)
                adviseCells.setTextMatrix(1, col, value);
            advise.lastAdvise.clear();
            baseline = advisesCleared;
        },
        [&](int, bool) { EXPECT_FALSE(advise.printSave()); },
        [&](int round) {
            return count("BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213' AND ItemID = ?", { adviseItems[round] });
        },
        [&](int round) {
            return "credit advise "
                + text("SELECT AdviseNo FROM BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213' AND ItemID = ?",
                    { adviseItems[round] });
        },
        "the receipt's unposted credit advises",
        [&](int) { return advisesCleared == baseline + 1 && !advise.lastAdvise.isEmpty(); } };

    // A station's return request for 26001201, one a round, printed.
    platform::FlexGrid stationCells;
    StationReturn station(stationCells);
    int stationsClosed = 0;
    station.closeSaved = [&] { ++stationsClosed; };
    const auto memo = [](int round) { return QString("2A-004%1").arg(round + 1); };
    const KeptWindow stationReturn { "station return",
        [&](int round) {
            exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Amount, Remarks, "
                 "UserID, ChargeSlip, qtyi, qtyr, CreditMemo, isPosted) VALUES ('26001201', '000451', '2A', 'CC', "
                 "'100101', 10, 'Unused', 'N201', '108', 15, 1, ?, 0)",
                { memo(round) });
            station.IDNum = "26001201";
            station.HospNum = "000451";
            station.CMSlip = memo(round);
            station.PatientName = "DELA PAZ, ROBERTO";
            station.load();
            baseline = stationsClosed;
        },
        [&](int, bool again) {
            if (!again)
                prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
            EXPECT_FALSE(station.printSave());
        },
        [&](int round) { return count("tbInvStockCard WHERE CreditMemoNum = ?", { memo(round) }); },
        [&](int round) { return "credit memo " + memo(round); }, savefailure::kPostedList,
        [&](int round) { return stationsClosed == baseline + 1 && station.header.memo == " " + memo(round); } };

    // A return from cash invoice CI9, printed.
    platform::FlexGrid invoiceCells;
    invoiceCells.setRows(31);
    invoiceCells.setCols(13);
    CashInvoiceReturn invoiceReturn(invoiceCells);
    invoiceReturn.start();
    int invoiceReturnsCleared = 0;
    invoiceReturn.clearAll = [&] { ++invoiceReturnsCleared; };
    const KeptWindow cashInvoiceReturn { "cash invoice return",
        [&](int) {
            const QList<std::pair<int, QString>> line { { CashInvoiceReturn::kInvoice, "CI9" },
                { CashInvoiceReturn::kCode, "100101" }, { CashInvoiceReturn::kDescription, "RETURNED" },
                { CashInvoiceReturn::kQuantity, "1" }, { CashInvoiceReturn::kAmount, "10.00" } };
            for (const auto& [col, value] : line)
                invoiceCells.setTextMatrix(1, col, value);
            baseline = invoiceReturnsCleared;
        },
        [&](int, bool) { EXPECT_FALSE(invoiceReturn.print()); },
        [&](int) { return count("tbInvStockCard WHERE RefNum = 'CI9' AND SummaryCode = 'CC' AND EntryType = 2", {}); },
        [&](int) { return QString("the return of cash invoice CI9"); }, returns::kCashInvoiceListing,
        [&](int) { return invoiceReturnsCleared == baseline + 1; } };

    // The listing's cancellation of CI7, then of CI8.
    platform::FlexGrid invoices, details;
    CashInvoicePicker picker(invoices, details);
    const QString cancelled[] = { "CI7", "CI8" };
    const auto rowOf = [&](const QString& invoice) {
        for (int r = 1; r < invoices.Rows(); ++r)
            if (invoices.TextMatrix(r, 0).trimmed() == invoice)
                return r;
        return -1;
    };
    const KeptWindow cancellation { "cash invoice cancellation",
        [&](int round) {
            picker.load();
            const int row = rowOf(cancelled[round]);
            ASSERT_GT(row, 0);
            invoices.setCurrentCell(row, 0);
            picker.enterInvoice(row);
        },
        [&](int round, bool again) {
            if (!again)
                prompts->answer(platform::BoxAnswer::Yes);
            EXPECT_FALSE(picker.cancelInvoice());
            // The listing as it stood when the save was cut off, until it is listed again.
            if (!again)
                invoices.setTextMatrix(rowOf(cancelled[round]), 1, "as cut off");
        },
        [&](int round) {
            return count("tbInvStockCard WHERE RefNum = ? AND SummaryCode = 'CC' AND EntryType = 3", { cancelled[round] });
        },
        [&](int round) { return "the cancellation of cash invoice " + cancelled[round]; }, returns::kCashInvoiceListing,
        [&](int round) { return invoices.TextMatrix(rowOf(cancelled[round]), 1) != "as cut off"; } };

    expectEachClearedOnce({ returnEntry, creditAdvise, stationReturn, cashInvoiceReturn, cancellation });
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
}

} // namespace
} // namespace returns_test
