// Returns, credit advises and cash-invoice returns whose save the server confirms only after the
// connection broke at its commit: the window that kept the entry is cleared as after its own
// save, nothing is printed, and the entry is on the server once. Until the server answers, the
// entry takes no change; one that was not saved is open again and nothing the clerk typed is lost.
#include "ReturnFixture.h"
#include "returns/CashInvoicePicker.h"
#include "returns/CashInvoiceReturn.h"
#include "returns/CreditAdvise.h"
#include "returns/StationReturn.h"
#include "returns/frmPostReturn.h"
#include "returns/frmReturn.h"
#include "returns/frmReturnCI.h"
#include "returns/frmReturnCash.h"
#include "returns/frmReturnCashEntry.h"
#include "shared/SaveFailure.h"
#include "support/PrivateServer.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace returns_test {
namespace {
using returns::CashInvoicePicker;
using returns::CashInvoiceReturn;
using returns::CreditAdvise;
using returns::StationReturn;

using testsupport::KeptWindow;

// The window says why nothing changes exactly while its entry is held, and those of its controls
// that change the entry are closed then.
void expectShownHeld(const QWidget& window, const QList<QWidget*>& closed, bool held)
{
    const auto* note = window.findChild<QLabel*>("lblHeld");
    EXPECT_EQ(note && !note->isHidden(), held) << qPrintable(window.objectName());
    for (const QWidget* w : closed)
        EXPECT_EQ(w->isEnabled(), !held) << qPrintable(window.objectName() + "." + w->objectName());
}

class ReturnsAcrossACut : public testsupport::AcrossACut<Returns> {
protected:
    int count(const QString& where, const QVariantList& values)
    {
        return conn().scalar("SELECT COUNT(*) FROM " + where, values).toInt();
    }
    QString text(const QString& sql, const QVariantList& values) { return conn().scalar(sql, values).toString(); }
    int rowOf(const QString& invoice) const
    {
        const platform::FlexGrid& invoices = *listing->flexMSHCIList;
        for (int r = 1; r < invoices.Rows(); ++r)
            if (invoices.TextMatrix(r, 0).trimmed() == invoice)
                return r;
        return -1;
    }

    // Each returns window, an entry a round (0 and 1); each change as the clerk makes it through
    // the window's logic, then the save of the changed entry.
    std::vector<KeptWindow> keptWindows();

    // How often a window was cleared before its entry was saved.
    int baseline = 0;
    std::unique_ptr<frmReturnCash> adviseWindow;
    int advisesCleared = 0;
    std::unique_ptr<frmPostReturn> stationWindow;
    int stationsClosed = 0;
    std::unique_ptr<frmReturnCashEntry> invoiceWindow;
    int invoiceReturnsCleared = 0;
    std::unique_ptr<frmReturnCI> listing;
};

std::vector<KeptWindow> ReturnsAcrossACut::keptWindows()
{
    const QString at = db::toDbDateTime(clock.addSecs(-600));
    // Cash invoices of today: CI9 to return from, CI7 and CI8 to cancel.
    for (const auto& [invoice, item, quantity, buyer] : { std::tuple { "CI9", "100101", 5.0, "REYES, ANA" },
             { "CI7", "100106", 2.0, "LIM, ROSA" }, { "CI8", "100106", 3.0, "SY, CARLO" } })
        exec("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, UserID, "
             "LocationID, SummaryCode, TransType, CashName) VALUES ('CASH', 'CASH', ?, ?, ?, ?, ?, '1001', '21', 'CS', "
             "'CS', ?)",
            { item, at, invoice, quantity, quantity * 10, buyer });

    // An in-patient return of one item of slip 108, printed; the change is its quantity.
    KeptWindow returnEntry { "return",
        [this](int) {
            use(Twin::InPatient, 1);
            accept("26001201");
            ASSERT_TRUE(line(1, "108", "100101", "1"));
            baseline = cleared;
        },
        [this](int, bool) { EXPECT_FALSE(entry->print(" D022 ")); },
        [this](int) {
            return count("tbInvStockCard WHERE IdNum = '26001201' AND RefNum = '108' AND SummaryCode = 'CC'", {});
        },
        [this](int) {
            return "credit memo "
                + text("SELECT CreditMemoNum FROM tbInvStockCard WHERE IdNum = '26001201' AND SummaryCode = 'CC' "
                       "ORDER BY StockCardID DESC",
                    {});
        },
        savefailure::kPostedList,
        [this](int) { return cleared == baseline + 1 && entry->EntrySaved && !entry->patient(); } };
    returnEntry.change = [this](int) {
        if (!entry->commitQuantity(1, "2"))
            return false;
        cells.setTextMatrix(1, returns::kQuantity, "2");
        return true;
    };
    returnEntry.saveChanged = [this](int) { EXPECT_EQ(entry->save(" D022 "), Saved::Posted); };
    returnEntry.named = [](int) { return QStringLiteral("DELA PAZ"); };

    // A credit advise of receipt 0048213 in its window: its mask, then its gauze; the change is
    // the quantity.
    adviseWindow = std::make_unique<frmReturnCash>();
    CreditAdvise& advise = adviseWindow->advise();
    platform::FlexGrid& adviseCells = *adviseWindow->grid->flexMSEntry;
    advise.clearAll = [this, own = advise.clearAll] {
        ++advisesCleared;
        own();
    };
    static const QString adviseItems[] = { "100113", "100112" };
    KeptWindow creditAdvise { "credit advise",
        [&advise, &adviseCells, this](int round) {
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
        [&advise](int, bool) { EXPECT_FALSE(advise.printSave()); },
        [this](int round) {
            return count("BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213' AND ItemID = ?", { adviseItems[round] });
        },
        [this](int round) {
            return "credit advise "
                + text("SELECT AdviseNo FROM BILLING.tbCashCreditAdvise WHERE ORNumber = '0048213' AND ItemID = ?",
                    { adviseItems[round] });
        },
        "the receipt's unposted credit advises",
        [&advise, this](int) { return advisesCleared == baseline + 1 && !advise.lastAdvise.isEmpty(); } };
    creditAdvise.change = [&advise, this](int) {
        expectShownHeld(*adviseWindow, { adviseWindow->cmdORNumber, adviseWindow->cmdRemoveLine }, advise.entryHeld());
        return advise.commitQuantity(1, "1");
    };
    creditAdvise.saveChanged = [&advise](int) { EXPECT_EQ(advise.save(), CreditAdvise::Saved::Posted); };
    creditAdvise.named = [](int) { return QStringLiteral("GARCIA, PEDRO"); };

    // A station's return request for 26001201 in its window, one a round, printed; the change is
    // the quantity.
    stationWindow = std::make_unique<frmPostReturn>();
    StationReturn& station = stationWindow->station();
    station.closeSaved = [this, own = station.closeSaved] {
        ++stationsClosed;
        own();
    };
    const auto memo = [](int round) { return QString("2A-004%1").arg(round + 1); };
    KeptWindow stationReturn { "station return",
        [&station, this, memo](int round) {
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
        [&station, this](int, bool again) {
            if (!again)
                prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
            EXPECT_FALSE(station.printSave());
        },
        [this, memo](int round) { return count("tbInvStockCard WHERE CreditMemoNum = ?", { memo(round) }); },
        [memo](int round) { return "credit memo " + memo(round); }, savefailure::kPostedList,
        [&station, this, memo](int round) {
            return stationsClosed == baseline + 1 && station.header.memo == " " + memo(round);
        } };
    stationReturn.change = [&station, this](int) {
        expectShownHeld(*stationWindow, { stationWindow->txtRemarks, stationWindow->cmdRemoveItem }, station.entryHeld());
        return station.commitQuantity(1, "1");
    };
    stationReturn.saveChanged = [&station, this](int) {
        prompts->answer(platform::BoxAnswer::Ok); // "Save Entries?"
        EXPECT_TRUE(station.PostStationReturn());
    };
    stationReturn.named = [](int) { return QStringLiteral("DELA PAZ, ROBERTO"); };

    // A return from cash invoice CI9 in its window, printed; the change is the quantity.
    invoiceWindow = std::make_unique<frmReturnCashEntry>();
    CashInvoiceReturn& invoiceReturn = invoiceWindow->entry();
    platform::FlexGrid& invoiceCells = *invoiceWindow->grid->flexMSEntry;
    invoiceReturn.clearAll = [this, own = invoiceReturn.clearAll] {
        ++invoiceReturnsCleared;
        own();
    };
    KeptWindow cashInvoiceReturn { "cash invoice return",
        [&invoiceCells, this](int) {
            const QList<std::pair<int, QString>> line { { CashInvoiceReturn::kInvoice, "CI9" },
                { CashInvoiceReturn::kCode, "100101" }, { CashInvoiceReturn::kDescription, "RETURNED" },
                { CashInvoiceReturn::kQuantity, "1" }, { CashInvoiceReturn::kAmount, "10.00" },
                { CashInvoiceReturn::kUnitAmount, "10.00" } };
            for (const auto& [col, value] : line)
                invoiceCells.setTextMatrix(1, col, value);
            baseline = invoiceReturnsCleared;
        },
        [&invoiceReturn](int, bool) { EXPECT_FALSE(invoiceReturn.print()); },
        [this](int) { return count("tbInvStockCard WHERE RefNum = 'CI9' AND SummaryCode = 'CC' AND EntryType = 2", {}); },
        [](int) { return QString("the return of cash invoice CI9"); }, returns::kCashInvoiceListing,
        [this](int) { return invoiceReturnsCleared == baseline + 1; } };
    cashInvoiceReturn.change = [&invoiceReturn, &invoiceCells, this](int) {
        expectShownHeld(*invoiceWindow, { invoiceWindow->grid->txtEntry }, invoiceReturn.entryHeld());
        if (!invoiceReturn.commitQuantity(1, "2"))
            return false;
        invoiceCells.setTextMatrix(1, CashInvoiceReturn::kQuantity, "2");
        return true;
    };
    cashInvoiceReturn.saveChanged
        = [&invoiceReturn](int) { EXPECT_EQ(invoiceReturn.save(), CashInvoiceReturn::Saved::Posted); };
    cashInvoiceReturn.named = [](int) { return QStringLiteral("REYES, ANA"); };

    // The listing's cancellation of CI7, then of CI8; the change is the invoice entered again.
    listing = std::make_unique<frmReturnCI>();
    CashInvoicePicker& picker = listing->picker();
    platform::FlexGrid& invoices = *listing->flexMSHCIList;
    static const QString cancelled[] = { "CI7", "CI8" };
    KeptWindow cancellation { "cash invoice cancellation",
        [&picker, &invoices, this](int round) {
            picker.load();
            const int row = rowOf(cancelled[round]);
            ASSERT_GT(row, 0);
            invoices.setCurrentCell(row, 0);
            picker.enterInvoice(row);
        },
        [&picker, &invoices, this](int round, bool again) {
            if (!again)
                prompts->answer(platform::BoxAnswer::Yes);
            EXPECT_FALSE(picker.cancelInvoice());
            // The listing as it stood when the save was cut off, until it is listed again.
            if (!again)
                invoices.setTextMatrix(rowOf(cancelled[round]), 1, "as cut off");
        },
        [this](int round) {
            return count("tbInvStockCard WHERE RefNum = ? AND SummaryCode = 'CC' AND EntryType = 3", { cancelled[round] });
        },
        [](int round) { return "the cancellation of cash invoice " + cancelled[round]; }, returns::kCashInvoiceListing,
        [&invoices, this](int round) { return invoices.TextMatrix(rowOf(cancelled[round]), 1) != "as cut off"; } };
    cancellation.change = [&picker, this](int round) {
        expectShownHeld(*listing, { listing->txtInvSearch, listing->flexMSHCIList }, picker.entryHeld());
        return picker.enterInvoice(rowOf(cancelled[round]));
    };
    cancellation.saveChanged = [&picker, this](int) {
        prompts->answer(platform::BoxAnswer::Yes);
        EXPECT_TRUE(picker.cancelInvoice());
    };
    cancellation.named = [](int round) { return QString(round == 0 ? "LIM, ROSA" : "SY, CARLO"); };

    return { returnEntry, creditAdvise, stationReturn, cashInvoiceReturn, cancellation };
}

TEST_F(ReturnsAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    expectEachClearedOnce(keptWindows());
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
}

TEST_F(ReturnsAcrossACut, EachEntryIsHeldUntilTheServerAnswersForItsSave)
{
    expectEachHeldUntilAnswered(keptWindows());
}

// The return window whose save the server has not answered for takes no change: a line added,
// a quantity changed and a line removed are each refused, with the reason on the grid, and the
// patient and doctor are closed. Once the server answers, the entry that went through is cleared
// with its lines posted once; the one that did not is open again, the clerk is told so, the
// change goes in, and Save posts every line on screen, once.
TEST_F(ReturnsAcrossACut, AReturnAwaitingItsAnswerTakesNoChangeAndNoLineIsLost)
{
    frmReturn w(Twin::InPatient, 1);
    auto& g = *w.grid->flexMSEntry;
    const auto enterLine = [&](int row, const QString& slip, const QString& item, const QString& quantity) {
        pickerChooses("Ganwick::frmChargeSlipList", slip);
        QString typed;
        if (!w.entry().lookupSlip(row, typed))
            return false;
        g.setTextMatrix(row, returns::kSlip, typed);
        QString code = item;
        if (!w.entry().lookupCode(row, code))
            return false;
        g.setTextMatrix(row, returns::kCode, code);
        if (!w.entry().commitQuantity(row, quantity))
            return false;
        g.setTextMatrix(row, returns::kQuantity, quantity);
        return true;
    };
    enum class Change { AddLine, ChangeQuantity, RemoveLine };
    struct Case {
        const char* name;
        Change change;
        QList<std::pair<QString, double>> postedAfterChange; // item, quantity
    };
    const QList<Case> cases {
        { "a line added", Change::AddLine, { { "100107", 1 }, { "100101", 1 }, { "100109", 1 } } },
        { "a quantity changed", Change::ChangeQuantity, { { "100107", 1 }, { "100101", 2 } } },
        { "a line removed", Change::RemoveLine, { { "100107", 1 } } },
    };
    const auto change = [&](Change c) {
        switch (c) {
        case Change::AddLine:
            return enterLine(3, "106", "100109", "1");
        case Change::ChangeQuantity: {
            g.setCurrentCell(2, returns::kQuantity);
            const bool ok = w.entry().commitQuantity(2, "2");
            if (ok)
                g.setTextMatrix(2, returns::kQuantity, "2");
            return ok;
        }
        case Change::RemoveLine:
            g.setCurrentCell(2, returns::kCode);
            if (!w.cmdClearRow->isEnabled())
                w.grid->cmdClearRow_Click(); // as its shortcut would
            else {
                prompts->answer(platform::BoxAnswer::Yes);
                w.cmdClearRow->click();
            }
            return g.TextMatrix(2, returns::kCode).isEmpty();
        }
        return false;
    };
    const auto posted = [&](qsizetype from) {
        QList<std::pair<QString, double>> lines;
        const db::Recordset rows = conn().query(
            "SELECT ItemID, Quantity FROM tbInvStockCard WHERE IdNum = '26001201' AND SummaryCode = 'CC' "
            "ORDER BY StockCardID");
        for (qsizetype r = from; r < rows.recordCount(); ++r)
            lines.append({ rows.at(r, "ItemID").toString(), rows.at(r, "Quantity").toDouble() });
        return lines;
    };
    const auto returnedRows = [&] {
        return qsizetype(count("tbInvStockCard WHERE IdNum = '26001201' AND SummaryCode = 'CC'", {}));
    };
    for (const bool recorded : { true, false })
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (recorded ? ", the save recorded" : ", the save not recorded"));
            const qsizetype before = returnedRows();
            w.txtFind->setText("26001201");
            w.cmdFind_Click();
            ASSERT_TRUE(enterLine(1, "106", "100107", "1"));
            ASSERT_TRUE(enterLine(2, "108", "100101", "1"));
            w.txtDocCode->setText("D022");
            w.cmdSave->setEnabled(true);
            {
                testsupport::CommitCut cut(server(), conn(), recorded);
                w.cmdSave->click();
            }
            ASSERT_TRUE(prompts->last().text.startsWith(db::kUnconfirmedText)) << qPrintable(prompts->last().text);

            // Held: the grid says why, the editor stays shut, the patient and doctor are closed;
            // Save and Print (which ask the server again), Exit and the posted list are not.
            const auto* note = w.findChild<QLabel*>("lblHeld");
            ASSERT_NE(note, nullptr);
            EXPECT_FALSE(note->isHidden());
            EXPECT_EQ(note->text(), savefailure::kHeldText);
            g.setCurrentCell(3, returns::kSlip);
            w.grid->flexMSEntry_Click();
            EXPECT_TRUE(w.grid->txtEntry->isHidden());
            EXPECT_FALSE(w.txtFind->isEnabled());
            EXPECT_FALSE(w.txtDocCode->isEnabled());
            EXPECT_FALSE(w.cmdDocCode->isEnabled());
            for (QWidget* open : std::initializer_list<QWidget*> { w.cmdSave, w.cmdPrintSave, w.cmdClose, w.cmdPosted })
                EXPECT_TRUE(open->isEnabled()) << qPrintable(open->objectName());
            prompts->shown.clear();
            EXPECT_FALSE(change(k.change));
            EXPECT_EQ(prompts->texts(), QStringList { savefailure::kHeldText });
            EXPECT_EQ(g.TextMatrix(2, returns::kCode), "100101");
            EXPECT_EQ(g.TextMatrix(2, returns::kQuantity), "1");
            EXPECT_EQ(g.TextMatrix(3, returns::kCode), "");

            server().start();
            conn().scalar("SELECT 1");
            EXPECT_TRUE(note->isHidden());
            if (recorded) {
                EXPECT_TRUE(prompts->last().text.startsWith("The earlier save went through: credit memo "))
                    << qPrintable(prompts->last().text);
                EXPECT_EQ(w.txtFind->text(), "");
                EXPECT_EQ(g.TextMatrix(1, returns::kCode), "");
                EXPECT_EQ(posted(before), (QList<std::pair<QString, double>> { { "100107", 1 }, { "100101", 1 } }));
                continue;
            }
            EXPECT_EQ(prompts->last().text, savefailure::kReopenedText);
            EXPECT_TRUE(w.txtFind->isEnabled());
            EXPECT_TRUE(w.txtDocCode->isEnabled());
            EXPECT_EQ(posted(before), (QList<std::pair<QString, double>> {})) << "nothing of it saved";
            EXPECT_TRUE(change(k.change));
            w.cmdSave->setEnabled(true);
            w.cmdSave->click();
            EXPECT_EQ(g.TextMatrix(1, returns::kCode), "") << qPrintable(prompts->texts().join(" | "));
            EXPECT_EQ(posted(before), k.postedAfterChange);
        }
}

} // namespace
} // namespace returns_test
