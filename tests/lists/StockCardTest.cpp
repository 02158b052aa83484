#include "ListsFixture.h"
#include "components/clsListDrugs.h"
#include "db/Procedures.h"
#include "db/StockCardList.h"
#include "lists/StockCardMonitor.h"
#include "lists/frmPostedDrugs.h"
#include "lists/frmStockCard.h"
#include "lists/frmStockCardSummary.h"
#include "platform/ModalDisplay.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "reportengine/Rendering.h"
#include "reportengine/ValueFormat.h"
#include "support/PrivateServer.h"
#include "support/ProgramFolder.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Cotton balls (100102) at the general central service, 50 on hand, moved five times:
//   12/01 issue 5 to 26001201, 12/03 return 2 of it, 12/05 correction giving 1 back,
//   12/10 cash sale 3, 12/12 issue 4 to visit 454B.
// The balance after each: 54, 56, 57, 54, 50.
class StockCardTest : public lists_test::ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        mdlMain::StockLocationID = "21";
        mdlMain::ItemListComponent = testsupport::connected<Marquel::clsListDrugs>();
        exec("DELETE FROM tbInvStockCard WHERE ItemID = '100102'");
        exec("UPDATE tbInvent SET OnHand = 50, AverageCost = 28, Packing = '100 PCS/PACK', LastInventoryCount = 48 "
             "WHERE ItemID = '100102' AND LocationID = '21'");
        const struct {
            const char* at;
            const char* id;
            const char* summary;
            double quantity;
            double amount;
            int entryType;
            const char* ref;
        } moves[] = {
            {"2026-12-01 10:00:00", "26001201", "CS", 5, 25, 0, "C000201C"},
            {"2026-12-03 11:00:00", "26001201", "CC", 2, 10, 0, "CM000201"},
            {"2026-12-05 12:00:00", "26001201", "CS", -1, -5, 3, "A201"},
            {"2026-12-10 09:00:00", "CASH", "CS", 3, 15, 0, "C000202C"},
            {"2026-12-12 08:00:00", "454B", "CS", 4, 20, 0, "C000203C"},
        };
        // A return and an adjustment stand under their memo, against the slip they came from.
        const auto memo = [](const auto& m) { return m.summary == QString("CC") || m.entryType == 3; };
        for (const auto& m : moves)
            exec("INSERT INTO tbInvStockCard (IdNum, ItemID, TransDate, EntryDate, RefNum, CreditMemoNum, Quantity, Amount, "
                 "UserID, LocationID, SummaryCode, EntryType) VALUES (?, '100102', ?, ?, ?, ?, ?, ?, '1001', '21', ?, ?)",
                 {m.id, m.at, m.at, memo(m) ? "C000201C" : m.ref, memo(m) ? QVariant(m.ref) : QVariant(), m.quantity, m.amount,
                  m.summary, m.entryType});
    }
    // The window on cotton balls from 12/01 to 12/12.
    static void showCottonBalls(frmStockCard& window)
    {
        window.txtProdCode->setText("100102");
        window.txtProdCode_Validate();
        window.txtStartDate->setDate(QDate(2026, 12, 1));
        window.txtEndDate->setDate(QDate(2026, 12, 12));
    }
    static QStringList column(const db::Recordset& rs, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.at(r, field).toString();
        return out;
    }
};

TEST_F(StockCardTest, TheListRunsEitherWayWithTheBalanceAfterEachMovement)
{
    const struct {
        bool ascending;
        QString start;
        QString end;
        QStringList refs;
        QStringList balances;
    } cases[] = {
        {false, "12/03/2026", "12/10/2026", {"C000202C", "A201", "CM000201"}, {"54", "57", "56"}},
        {true, "12/03/2026", "12/10/2026", {"CM000201", "A201", "C000202C"}, {"56", "57", "54"}},
        {true, "12/01/2026", "12/13/2026", {"C000201C", "CM000201", "A201", "C000202C", "C000203C"}, {"54", "56", "57", "54", "50"}},
        {false, "12/12/2026", "12/12/2026", {"C000203C"}, {"50"}}, // one day is a period
        {false, "12/13/2026", "12/13/2026", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.start + " " + c.end + (c.ascending ? " asc" : " desc")).toStdString());
        const db::Recordset rs = db::openProcedure(conn(), c.ascending ? "sp_Inv_StockCardList_ASC" : "sp_Inv_StockCardList",
                                                   {" 21 ", "100102", c.start, c.end});
        EXPECT_EQ(column(rs, "RefNum"), c.refs);
        EXPECT_EQ(column(rs, "Balance"), c.balances);
    }
    // One row in full: the return, its patient and poster.
    const db::Recordset rs = db::openProcedure(conn(), "sp_Inv_StockCardList_ASC", {"21", "100102", "12/03/2026", "12/03/2026"});
    ASSERT_EQ(rs.recordCount(), 1);
    QStringList row;
    for (int c = 0; c < rs.fieldCount(); ++c)
        row << rs.at(0, c).toString();
    EXPECT_EQ(row.join('|').toStdString(),
              "12/03/2026 11:00|CC|1001|26001201|DELA PAZ, ROBERTO|CM000201|RETURN|2||2|0|56|5|10|SANTOS, MARIA||12/03/2026 11:00");

    // Read a page at a time, the balance carries on from page to page.
    db::StockCardPages pages(conn(), {"21", "100102", "12/01/2026", "12/13/2026", false});
    QStringList balances;
    while (!pages.atEnd())
        balances << column(pages.next(2), "Balance");
    EXPECT_EQ(balances, (QStringList{"50", "54", "57", "56", "54"}));
}

TEST_F(StockCardTest, TheWindowShowsTheHeaderTheListAndItsHeadings)
{
    frmStockCard window;
    EXPECT_EQ(window.windowTitle(), "Stock Card");
    EXPECT_EQ(window.cboLocation->currentText(), "GENERAL CENTRAL SERVICE");
    EXPECT_EQ(window.locationTag, "21");
    EXPECT_FALSE(window.cmdOK->isEnabled());
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_FALSE(window.cmdSummary->isEnabled());
    EXPECT_EQ(window.txtEndDate->maximumDate(), clock.date());

    window.txtProdCode->setText("48100102"); // the bar code
    window.txtProdCode_Validate();
    EXPECT_EQ(window.txtProdCode->text(), "100102");
    EXPECT_EQ(window.txtProdName->text(), "COTTON BALLS 100 PCS PER PACK");
    EXPECT_EQ(window.txtOnHand->text(), "50");
    EXPECT_EQ(window.txtAveCons->text(), "100 PCS/PACK");
    EXPECT_EQ(window.txtLastInvCount->text(), "48");
    EXPECT_TRUE(window.cmdOK->isEnabled());

    window.txtStartDate->setDate(QDate(2026, 12, 1));
    window.cmdOK_Click();
    lists::StockCardModel& m = window.movements();
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.text(0, 5), "C000203C"); // newest first
    EXPECT_EQ(m.text(0, 11), "50");
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headings.mid(0, 9), (QStringList{"Date          ", "Account       ", "Emp.#         ", "ID #          ",
                                              "Patient Name   ", "Ref. #        ", "Transaction Description     ",
                                              "Quantity    ", "Clerk       "}));
    EXPECT_EQ(headings.mid(14), (QStringList{"User                       ", "RR #        ", "Posting Date           "}));
    EXPECT_TRUE(window.cmdPrint->isEnabled());
    EXPECT_TRUE(window.cmdSummary->isEnabled());
    window.optASC->click();
    EXPECT_EQ(m.text(0, 5), "C000201C");

    // A reversed period is refused; the list stays.
    window.txtStartDate->setDate(QDate(2026, 12, 13));
    window.txtEndDate->setDate(QDate(2026, 12, 12));
    window.cmdOK_Click();
    EXPECT_EQ(prompts->texts(), QStringList{"Invalid report period..."});
    EXPECT_EQ(m.rowCount(), 5);
    // A period without movements empties the list and switches the prints off.
    window.txtEndDate->setDate(QDate(2026, 12, 13));
    window.cmdOK_Click();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(window.cmdPrint->isEnabled());

    // A location the list does not offer is still accepted by its name; an unknown one is not.
    exec("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('77', 'PHARMACY ANNEX')");
    window.cboLocation->setCurrentText("PHARMACY ANNEX");
    EXPECT_TRUE(window.cboLocation_Validate());
    EXPECT_EQ(window.locationTag, "77");
    window.cboLocation->setCurrentText("NOWHERE");
    EXPECT_FALSE(window.cboLocation_Validate());
    EXPECT_EQ(window.locationTag, "");
    EXPECT_FALSE(window.cmdOK->isEnabled());
}

TEST_F(StockCardTest, BothLayoutsTheMasterListAndTheSummaryGetTheirValues)
{
    testsupport::ProgramFolder program{true};
    frmStockCard window;
    showCottonBalls(window);
    QList<QVariantList> shown;
    QStringList texts;
    platform::setModalHandler("frmReportViewer", [&](QDialog&) {
        QVariantList values;
        for (const reportengine::ParameterField& f : mdlMain::CurrentReport->parameterFields())
            values << f.currentValue();
        shown << values;
        return 0;
    });
    window.cmdPrint_Click();
    window.chkTabular->setChecked(false);
    window.cmdPrint_Click();
    window.cmdMasterInvList_Click();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], (QVariantList{"21", "100102", "12/01/2026", "12/12/2026"}));
    EXPECT_EQ(shown[1], (QVariantList{"21", QDate(2026, 12, 1), QDate(2026, 12, 12), "100102"}));
    EXPECT_EQ(shown[2], (QVariantList{"12/01/2026 to 12/12/2026", "GENERAL CENTRAL SERVICE"}));
    EXPECT_EQ(conn().scalar("SELECT QtyOut FROM tbInvMasterInvList WHERE ItemID = '100102'").toDouble(), 12);
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The summary gets the boxes as they stand: the printed period ends the day after.
    frmStockCardSummary* summary = nullptr;
    platform::setModalHandler("frmStockCardSummary", [&](QDialog& d) {
        summary = static_cast<frmStockCardSummary*>(&d);
        EXPECT_EQ(summary->windowTitle(), "COTTON BALLS 100 PCS PER PACK");
        EXPECT_EQ(summary->lblTitle->text(), "12/01/2026 to 12/12/2026");
        EXPECT_EQ(summary->ReportPeriod, "12/01/2026-12/13/2026");
        QStringList q, c, s;
        for (QLineEdit* b : summary->txtQuantity)
            q << b->text();
        for (int i = 0; i < 8; ++i)
            c << summary->txtCost[i]->text();
        for (QLineEdit* b : summary->txtSales)
            s << b->text();
        // The correction giving 1 back counts under the in-patient's charges, as the income
        // reports count it, not as an adjustment of the stock.
        EXPECT_EQ(q, (QStringList{"0", "0", "0", "0", "2", "4", "3", "0"}));
        EXPECT_EQ(c, (QStringList{"0.0000", "0.0000", "0.0000", "0.0000", "56.0000", "112.0000", "84.0000", "0.0000"}));
        EXPECT_EQ(s, (QStringList{"10.0000", "20.0000", "15.0000", "45.0000"})) << "the total reads as the sales it adds up";
        const QStringList values = summary->reportValues();
        EXPECT_EQ(values.size(), 28);
        EXPECT_EQ(values.mid(0, 8), (QStringList{"GENERAL CENTRAL SERVICE", "100102", "COTTON BALLS 100 PCS PER PACK",
                                                 "12/01/2026-12/13/2026", "50", "100 PCS/PACK", "28.00", "28.00"}));
        EXPECT_EQ(values.mid(8), (QStringList{"0", "0", "0", "2", "4", "3", "0.0000", "0.0000", "0.0000", "56.0000",
                                              "112.0000", "84.0000", "10.0000", "20.0000", "15.0000", "0", "0.0000", "0",
                                              "0.0000", "45.0000"}));
        // Esc prints: once to the printer, then in the viewer.
        QTest::keyClick(summary, Qt::Key_Escape);
        return 0;
    });
    QTemporaryDir printed;
    reportengine::setPrintToFolder(printed.path());
    reportengine::clearPrintJobs();
    window.cmdOK_Click();
    window.cmdSummary_Click();
    ASSERT_TRUE(summary);
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs()[0].reportFile, "StockCardSummary.rpt");
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[3].at(1), "100102");
    EXPECT_EQ(shown[3].at(14), ""); // a cost of 0.0000 prints as nothing
    EXPECT_EQ(shown[3].at(17), "56");
    reportengine::setPrintToFolder({});
}

// The Summary under another session's lock on the stock card: it says once that it was not
// opened, and nothing is shown or printed; once the lock is gone it opens filled.
TEST_F(StockCardTest, TheSummaryUnderALockIsNotOpenedAndOpensFilledOnceItIsGone)
{
    testsupport::ProgramFolder program{true};
    frmStockCard window;
    showCottonBalls(window);
    window.cmdOK_Click();
    conn().setCommandTimeout(1);
    QStringList opened; // each showing's quantities
    platform::setModalHandler("frmStockCardSummary", [&](QDialog& d) {
        QStringList q;
        for (QLineEdit* b : static_cast<frmStockCardSummary&>(d).txtQuantity)
            q << b->text();
        opened << q.join(' ');
        QTest::keyClick(&d, Qt::Key_Escape); // prints
        return 0;
    });
    QTemporaryDir printed;
    reportengine::setPrintToFolder(printed.path());
    reportengine::clearPrintJobs();
    prompts->shown.clear();
    {
        const auto holder = testsupport::secondConnection(conn());
        if (conn().isServer()) {
            holder->execute("BEGIN");
            holder->execute("LOCK TABLE inventory.tbinvstockcard IN ACCESS EXCLUSIVE MODE");
        } else {
            holder->execute("BEGIN EXCLUSIVE");
        }
        window.cmdSummary_Click();
        holder->execute("ROLLBACK");
    }
    EXPECT_EQ(prompts->texts(), QStringList{"The database is busy. The window was not opened; please try again in a moment."});
    EXPECT_TRUE(opened.isEmpty()) << "shown without its figures";
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    EXPECT_EQ(programEnds, 0);

    prompts->shown.clear();
    window.cmdSummary_Click();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(opened, QStringList{"0 0 0 0 2 4 3 0"});
    EXPECT_EQ(reportengine::printJobs().size(), 1);
    reportengine::setPrintToFolder({});
}

// The lines of a printed stock card that a reader could misread: a value shown cut at its box,
// and two neighbouring values with less than a blank's room between them.
QStringList cutOrCrowded(const reportengine::Rendering& out)
{
    using namespace reportengine;
    constexpr double kRoom = 120; // twips, about two blanks of the card's type
    QStringList faults;
    for (const Page& page : out.pages) {
        for (const QList<const PageItem*>& row : page.rows()) {
            QList<QPair<QRectF, const PageItem*>> shown;
            for (const PageItem* it : row) {
                if (it->band != SectionKind::Details || it->kind != PageItem::Kind::Text || it->text.isEmpty())
                    continue;
                if (it->text != formatValue(it->value, it->format))
                    faults << "\"" + formatValue(it->value, it->format) + "\" is cut to \"" + it->text + "\"";
                const double w = it->advance >= 0 ? it->advance : QFontMetricsF(twipFont(it->font)).horizontalAdvance(it->text);
                const QRectF& box = it->rect;
                const double left = it->align == Align::Right    ? box.right() - w
                                    : it->align == Align::Center ? box.center().x() - w / 2
                                                                 : box.left();
                shown.append({QRectF(left, box.top(), w, box.height()), it});
            }
            std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
            for (qsizetype i = 1; i < shown.size(); ++i)
                if (shown[i].first.left() - shown[i - 1].first.right() < kRoom)
                    faults << "\"" + shown[i - 1].second->text + "\" runs into \"" + shown[i].second->text + "\"";
        }
    }
    return faults;
}

// Printed either way, each line of the card shows its date and time, its figures and its names
// whole, every column apart from the next: a movement of six figures among them.
TEST_F(StockCardTest, ThePrintedCardShowsEveryValueWholeAndItsColumnsApart)
{
    exec("INSERT INTO tbInvStockCard (IdNum, ItemID, TransDate, EntryDate, RefNum, Quantity, Amount, UserID, LocationID, "
         "SummaryCode, EntryType) VALUES ('26001201', '100102', '2026-12-11 14:25:00', '2026-12-11 14:25:00', 'C000299C', "
         "1000, 123456.78, '1001', '21', 'CS', 0)");
    testsupport::ProgramFolder program{true};
    frmStockCard window;
    showCottonBalls(window);
    std::shared_ptr<reportengine::Report> shown;
    const QString shots = qEnvironmentVariable("DALVO_SHOTS");
    platform::setModalHandler("frmReportViewer", [&](QDialog& d) {
        shown = mdlMain::CurrentReport;
        if (!shots.isEmpty()) {
            d.show();
            QTest::qWait(200);
            d.grab().save(shots + "/stock-card-viewer-" + (window.chkTabular->isChecked() ? "tabular" : "card") + ".png");
            shown->exportTo(reportengine::ExportFormat::Pdf,
                            shots + "/stock-card-" + (window.chkTabular->isChecked() ? "tabular" : "card") + ".pdf");
        }
        return 0;
    });
    for (const bool tabular : {true, false}) {
        SCOPED_TRACE(tabular ? "tabular" : "card");
        shown.reset();
        window.chkTabular->setChecked(tabular);
        window.cmdPrint_Click();
        ASSERT_TRUE(shown);
        const reportengine::Rendering& out = shown->render();
        ASSERT_GE(out.pageCount(), 1);
        const QString text = out.pages[0].plainText();
        EXPECT_TRUE(text.contains("12/11/2026 14:25")) << text.toStdString();
        EXPECT_TRUE(text.contains("123,456.78") || !tabular) << text.toStdString();
        const QStringList faults = cutOrCrowded(out);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

TEST_F(StockCardTest, AMissingReportFileIsToldAndTheWindowsGoOn)
{
    testsupport::ProgramFolder bare;
    frmStockCard window;
    window.txtProdCode->setText("100102");
    window.txtProdCode_Validate();
    window.cmdPrint_Click();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.startsWith("File not found: "));
    EXPECT_TRUE(prompts->last().text.endsWith("\nin prjDalvoRuzoderodu.frmStockCard.cmdPrint_Click at line 102"))
        << prompts->last().text.toStdString();
    EXPECT_EQ(prompts->last().title, "Application Error");
    // The summary's Print ends nothing either.
    frmStockCardSummary summary;
    summary.cmdPrint->click();
    EXPECT_EQ(prompts->shown.size(), 2);
    EXPECT_TRUE(prompts->last().text.contains("frmStockCardSummary.cmdPrint_Click"));
    EXPECT_EQ(programEnds, 0);
}

TEST_F(StockCardTest, SummaryFiguresPrintAsWholeNumbersAndCodesAsTyped)
{
    QStringList values(28, "0.0000");
    values[1] = "00123";
    values[3] = "12/01/2026-12/13/2026";
    values[6] = "12.3456";
    values[14] = "1,234.5000";
    values[15] = "0.4";
    values[16] = "";
    values[8] = "0";
    const QVariantList out = lists::summaryReportValues(values);
    EXPECT_EQ(out[1], "00123");
    EXPECT_EQ(out[3], "12/01/2026-12/13/2026");
    EXPECT_EQ(out[6], "12");
    EXPECT_EQ(out[14], "1235");
    EXPECT_EQ(out[15], "");
    EXPECT_EQ(out[16], "");
    EXPECT_EQ(out[8], "");
}

TEST_F(StockCardTest, TheConsumptionReportTakesItsItemAndDates)
{
    frmPostedDrugs window;
    EXPECT_FALSE(window.cmdGenerate->isEnabled());
    // A number not found: no picker.
    window.txtFind->setText("999999");
    window.cmdFind_Click();
    EXPECT_EQ(prompts->last().text, "Drug code not found!");
    EXPECT_EQ(prompts->last().title, "MESSAGE");
    // A text: the picker; closed, or a chosen code that is no longer found.
    int picked = 0;
    QString choice;
    platform::setModalHandler("Marquel::frmListDrugs", [&](QDialog& d) {
        ++picked;
        auto& list = static_cast<components::PickList&>(d);
        list.Chosen = choice;
        return choice.isEmpty() ? 0 : 1;
    });
    for (const QString& c : {QString(), QString("NOSUCH")}) {
        choice = c;
        prompts->shown.clear();
        window.txtFind->setText("COTTON");
        window.cmdFind_Click();
        EXPECT_EQ(prompts->texts(), QStringList{"Drug code not found!"});
        EXPECT_FALSE(window.cmdGenerate->isEnabled());
    }
    EXPECT_EQ(picked, 2);
    choice = "100102";
    window.cmdFind_Click();
    EXPECT_EQ(window.txtFind->text(), "100102");
    EXPECT_EQ(window.lblDrugName[0]->text(), "COTTON BALLS");
    EXPECT_EQ(window.lblDrugName[3]->text(), "50");
    ASSERT_TRUE(window.cmdGenerate->isEnabled());

    window.dpStart->setDate(QDate(2026, 12, 1));
    window.dpEnd->setDate(QDate(2026, 12, 9));
    frmView& view = frmView::defaultInstance();
    short report = 0;
    QString code, start, end;
    platform::setModalHandler("frmView", [&](QDialog&) {
        report = view.WhatReport;
        code = view.DrugCode;
        start = view.StartDate;
        end = view.EndDate;
        return 0;
    });
    window.cmdGenerate_Click();
    EXPECT_EQ(report, 39);
    EXPECT_EQ(code, "100102");
    EXPECT_EQ(start, "12/01/2026");
    EXPECT_EQ(end, "12/09/2026");
}

} // namespace

TEST_F(StockCardTest, AWindowClosedWhileEditingTheLocationLeavesTheDefaultAlone)
{
    // Torn down while shown, with the focus in the location box: the box loses the focus only
    // after the window's own values are gone, and must not validate into them. The window's
    // two copies of the default location must be all it gives back.
    mdlMain::StockLocationID = QString("2") + "1"; // a value of its own, shared with the window
    const auto holders = [] { return mdlMain::StockLocationID.data_ptr().d_ptr()->ref_.loadRelaxed(); };
    auto window = std::make_unique<frmStockCard>();
    window->show();
    window->activateWindow();
    window->cboLocation->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->cboLocation->lineEdit()->hasFocus());
    window->cboLocation->setCurrentText("NOWHERE");
    const int withWindow = holders();
    window.reset();
    EXPECT_EQ(holders(), withWindow - 2);
    EXPECT_EQ(mdlMain::StockLocationID, "21");
    EXPECT_TRUE(prompts->texts().isEmpty());
}

namespace {

// The stock card on a server of the test's own, which the test stops.
class StockCardServerAway : public testsupport::PrivateServerFixture<StockCardTest> {
protected:
    void TearDown() override
    {
        db::setReconnectListener({});
        PrivateServerFixture::TearDown();
    }
};

// The server stopped, the clerk's OK tries it with the reconnect's pauses and tells the outage
// once. Every box that closes over the window activates it again: its refresh then tries the
// server once, without pauses, and tells nothing, so the window is not held again.
TEST_F(StockCardServerAway, AfterTheOutageIsToldAnActivationDoesNotHoldTheWindowAgain)
{
    if (IsSkipped())
        return;
    conn().setReconnectTries(3, 500);
    // A reconnect with pauses tells each of its tries; any reconnect tells how it ended.
    int withPauses = 0;
    int reconnects = 0;
    db::setReconnectListener([&](const QString& text, bool settled) {
        if (!settled && text.contains("try 1 of"))
            ++withPauses;
        if (settled)
            ++reconnects;
    });
    frmStockCard window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    showCottonBalls(window);
    ASSERT_TRUE(window.isActiveWindow());
    ASSERT_TRUE(window.cmdOK->isEnabled());
    prompts->shown.clear();
    privateServer().stopImmediately();

    window.cmdOK->click();
    EXPECT_EQ(withPauses, 1) << "the clerk's own command waits out the reconnect";
    EXPECT_EQ(prompts->shown.size(), 1) << "the outage told once";

    withPauses = 0;
    reconnects = 0;
    prompts->shown.clear();
    for (int closed = 0; closed < 2; ++closed) {
        QEvent activated(QEvent::ActivationChange);
        QApplication::sendEvent(&window, &activated);
    }
    EXPECT_EQ(withPauses, 0) << "at once, without the reconnect's pauses";
    EXPECT_LE(reconnects, 2) << "each refresh tried the server once";
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
    privateServer().start();
}

} // namespace
