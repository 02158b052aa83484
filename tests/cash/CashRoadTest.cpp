// The cash road through the main window: an assessment saved in its window lands in the
// unpaid list; a paid receipt is processed from the paid list and leaves the unprocessed
// state. With DALVO_SCREENSHOTS set, each step is also saved as a picture.
#include "DemoHospital.h"
#include "cash/frmCashEntry.h"
#include "cash/frmProcessCashEntry.h"
#include "components/Doctor.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "mainwindow/CashReprint.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/WindowFactory.h"
#include "mainwindow/frmPharma.h"
#include "oxygen/OxygenEntry.h"
#include "db/Procedures.h"
#include "db/DateText.h"
#include "shared/Numbers.h"
#include "platform/FlexGrid.h"
#include "printing/ReportFiles.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/clsPharmaSwitches.h"
#include "support/ProgramFolder.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the clerk's steps on real windows over a filled demo hospital. Printed slips go to a
// temporary folder and are also kept as jobs whose text the tests read. Modal dialogs are answered
// by handlers, which a test must set before the click or menu action that opens the dialog.
class CashRoad : public testsupport::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The fill needs the connection that the base SetUp makes, and the components below are
        // shared globals of the program, so all of this has to be in place before a test builds a
        // window.
        demohospital::fill(conn(), {});
        mdlMain::CurrentUserID = "1001";
        mdlMain::CurrentUserName = "SANTOS, MARIA";
        mdlMain::DrugComponent = testsupport::connected<Selvak::clsDrug>();
        mdlMain::ItemListComponent = testsupport::connected<Marquel::clsListDrugs>();
        mdlMain::DoctorComponent = testsupport::connected<Castrel::Doctor>();
        mdlMain::DoctorListComponent = testsupport::connected<Nimbrow::clsDoctorList>();
        mdlMain::RuzoderoduLocationID = mdlMain::StockLocationID = "21";
        mainwindow::setWindowFactory(nullptr);
        reportengine::setPrintToFolder(printed.path());
        // The job list is shared by the whole process. Emptying it here lets a test count its own
        // prints from zero and read its first slip as job 0.
        reportengine::clearPrintJobs();
        prompts->allowUnscriptedOk();
        // Empty when the variable is not set, and then no picture is taken.
        shots = qEnvironmentVariable("DALVO_SCREENSHOTS");
    }
    void TearDown() override
    {
        // The print folder is a process-wide setting, and the temporary directory goes away with
        // the fixture, so the setting is dropped first.
        reportengine::setPrintToFolder({});
        MainWindowFixture::TearDown();
    }
    void shot(QWidget& w, const QString& name)
    {
        if (!shots.isEmpty())
            w.grab().save(QDir(shots).filePath(name));
    }
    // Gives a grid row, where row 0 is the heading. A text found at index 0 is on row 1, while a
    // missing text gives -1 + 1 = 0, which is why callers check that the row is above 0 before
    // they use it.
    int rowOf(int c, const QString& text) const { return int(column(c).indexOf(text)) + 1; }
    // The Process and reprint actions work on the grid's current row, so a test calls this just
    // before either of them.
    void makeCurrent(int row) { window->flexMSHList->setCurrentCell(row, 0); }
    static void settle()
    {
        // Handling one event can post another, such as a move of the focus, so a single pass may
        // leave work waiting.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The buyer and three lines typed into the window as a clerk does.
    void assessThreeLines(frmCashEntry& w)
    {
        // The keys below go to the application's focus widget, which is null while no window of
        // the program is active. The helper returns void because the ASSERT macros need that.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtPatName->setFocus();
        // Selecting the text first makes the typed name replace what the box already holds.
        w.txtPatName->selectAll();
        QTest::keyClicks(w.txtPatName, "REYES, ANA");
        QTest::keyClick(w.txtPatName, Qt::Key_Return);
        settle();
        // The lines are 10 x 4.50 = 45.00, 2 x 34.00 = 68.00 and 1 x 50.00, a gross of 163.00. The
        // totals checked by the tests follow from these, so a change here changes them too.
        for (const auto& [code, quantity] : {std::pair{"100101", "10"}, {"100104", "2"}, {"100102", "1"}}) {
            // The focus widget is asked for again before each entry because Return moves the
            // editor on from the code to the quantity.
            QTest::keyClicks(QApplication::focusWidget(), code);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            QTest::keyClicks(QApplication::focusWidget(), quantity);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            // Return on the quantity leaves the editor on the same line's amount. End takes it on,
            // so that the next code starts a new line.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            settle();
        }
    }
    // What a printed assessment slip lists: its lines under the column headings, through the total.
    static QStringList slipLines(const QString& printed)
    {
        const QStringList all = printed.split('\n');
        // A string list's indexOf takes a pattern as a match of the whole entry, so the trailing
        // ".*" is needed to accept the rest of the line.
        const qsizetype from = all.indexOf(QRegularExpression("^Description  Qty  Unit Price.*"));
        const qsizetype to = all.indexOf(QRegularExpression("^TOTAL DUE.*"));
        // With no heading or no total after it, the whole text comes back as one entry, so a
        // caller's size check fails and shows what was printed.
        if (from < 0 || to < from)
            return {printed};
        // Skips the heading and keeps the total. With the heading at 5 and the total at 9 it takes
        // four entries, 6 to 9: three items and the total.
        return all.mid(from + 1, to - from);
    }
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    QString shots;
};

TEST_F(CashRoad, AnAssessmentWithASeniorDiscountReachesTheUnpaidList)
{
    // The first switch goes with the discount option buttons used below, the second with taking
    // the VAT out of a senior's price.
    mdlMain::isPharmaOptDiscountType = true;
    mdlMain::VATExemptSwitch = true;
    open();
    {
        // The entry window lives in this block alone, so it is gone before the main window is
        // shown and read.
        frmCashEntry w;
        assessThreeLines(w);
        w.optSeniorCitizen->click();
        settle();
        // Each line is rounded by itself: 45.00 is 40.18 without its 12 % VAT, less 20 % (8.04)
        // gives 32.14; 68.00 gives 60.71 - 12.14 = 48.57; 50.00 gives 44.64 - 8.93 = 35.71. These
        // add up to 116.42, with 29.11 of discount. Working from the gross of 163.00 in one step
        // would give 116.43.
        EXPECT_EQ(w.txtTotal->text(), "116.42");
        EXPECT_EQ(w.txtDiscount->text(), "29.11");
        EXPECT_GT(w.grid->flexMSEntry->ColWidth(cash::kVAT), 0) << "VAT shown once it comes out";
        shot(w, "cash-senior-vat-out.png");
        // The save shows the new number in a modal dialog. The handler answers in its place with
        // 1, the value of QDialog::Accepted, so the test does not wait for a user.
        platform::setModalHandler("frmChargeSlipNumber", [](QDialog&) { return 1; });
        w.cmdPrintSave->click();
        settle();
        // The name box back at the walk-in's "CASH" shows that the save went through and the
        // window was reset.
        EXPECT_EQ(w.txtPatName->text(), "CASH");
    }
    // The slip of what was saved.
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs()[0].reportFile, "AssessSlip.rpt");
    if (!shots.isEmpty()) {
        auto slip = reportengine::Report::open(mdlMain::GetReportPath("AssessSlip.rpt"));
        // The tables have to be pointed at the database before the report is rendered, as the rows
        // are read then.
        mdlMain::repointReportTables(*slip, "INVENTORY");
        for (auto& f : slip->parameterFields()) {
            const QString n = f.name();
            // CS000102 is the number the save took, the next after the demo's CS000101. Parameters
            // not named here get an empty text, so that none is left without a value.
            f.setCurrentValue(n == "@REFNUM" || n == "REFNUM" ? QVariant("CS000102")
                              : n == "NAME"                    ? QVariant("REYES, ANA")
                              : n == "DISCOUNTNAME"            ? QVariant("Senior Citizen")
                              : n == "HOSPNUM"                 ? QVariant("CF")
                              : n == "ENCODER"                 ? QVariant("SANTOS, MARIA")
                                                               : QVariant(QString()));
        }
        slip->render().pageImage(0).save(QDir(shots).filePath("cash-assessment-slip.png"));
    }
    window->resize(1200, 700);
    window->show();
    settle();
    click("_3.2.1");
    settle();
    QStringList assessed;
    // The list has a row for each saved line, not for each assessment, so the buyer's name is
    // expected three times.
    for (int r = 1; r < window->flexMSHList->Rows(); ++r)
        if (window->flexMSHList->TextMatrix(r, 0) == "CS000102")
            assessed << window->flexMSHList->TextMatrix(r, 1);
    EXPECT_EQ(assessed, (QStringList{"REYES, ANA", "REYES, ANA", "REYES, ANA"}));
    shot(*window, "cash-unpaid-list.png");
}

// Keeps the text of the slip the save printed, then reprints from the unpaid list and compares.
// The job count is checked at each stage, 1 after the save, then 2 and 3, so a slip printed twice
// or not at all is noticed.
TEST_F(CashRoad, AReprintFromTheQueuePrintsTheSlipTheSavePrinted)
{
    // Senior discount with the VAT taken out: price, discount, VAT and amount all differ from
    // what the cashier collects, so only the figures the save printed give the same slip.
    mdlMain::isPharmaOptDiscountType = true;
    mdlMain::VATExemptSwitch = true;
    exec("DELETE FROM tbPharmaSwitch WHERE IDKey = '16'");
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('16', 1)"); // the save previews its slip
    // The switches are held in memory, so the changed row counts only after they are loaded again.
    PharmaSwitches().Load(conn(), mdlMain::ClientName);
    QImage original;
    platform::setModalHandler("frmView", [&original](QDialog& d) {
        auto& view = static_cast<frmView&>(d);
        // The preview's shown report is preferred, with the one handed to the view as the fallback
        // when nothing is shown yet.
        const auto report = view.shownReport() ? view.shownReport() : view.pubReport();
        if (report)
            original = report->render().pageImage(0);
        // Closing the preview with 0 does not stop the print: one job is still expected after the
        // save.
        return 0;
    });
    open();
    {
        frmCashEntry w;
        assessThreeLines(w);
        w.optSeniorCitizen->click();
        settle();
        ASSERT_EQ(w.txtTotal->text(), "116.42");
        platform::setModalHandler("frmChargeSlipNumber", [](QDialog&) { return 1; });
        w.cmdPrintSave->click();
        settle();
    }
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    const QStringList saved = slipLines(reportengine::printJobs()[0].text);
    ASSERT_EQ(saved.size(), 4) << saved.join("\n").toStdString();
    EXPECT_TRUE(saved[0].startsWith("100101 - GAUZE PAD")) << saved[0].toStdString();
    EXPECT_TRUE(saved[3].startsWith("TOTAL DUE  116.42")) << saved[3].toStdString();

    // Reprinted from the unpaid list's context menu: the slip it prints.
    const auto reprint = [this](const QString& number) {
        // The list is opened afresh and the row looked up by number each time, so the reprint does
        // not depend on where an earlier one left the grid.
        click("_3.2.1");
        const int row = rowOf(0, number);
        // An EXPECT, since an ASSERT cannot stand in a lambda that returns a value.
        EXPECT_GT(row, 0) << number.toStdString();
        makeCurrent(row);
        window->mnuProcess_Click();
        return reportengine::printJobs().isEmpty() ? QString() : reportengine::printJobs().last().text;
    };
    // Reprinted by another clerk: the slip reads as the original, header and all (the senior
    // mark, the discount, who assessed it and their position).
    const QString originalText = reportengine::printJobs()[0].text;
    // The user changes only after the original text is kept. A reprint that took the current
    // clerk's name or position would then differ in the comparison of the full text.
    mdlMain::CurrentUserName = "REYES, ANTONIO";
    mdlMain::CurrentUserPosition = "SUPERVISOR";
    const QString again = reprint("CS000102");
    ASSERT_EQ(reportengine::printJobs().size(), 2);
    EXPECT_EQ(slipLines(again).join('\n'), saved.join('\n')) << again.toStdString();
    EXPECT_EQ(again.toStdString(), originalText.toStdString());

    if (!shots.isEmpty()) {
        // The reprint's slip as it printed, beside the original.
        auto slip = reportengine::Report::open(mdlMain::GetReportPath("AssessSlip.rpt"));
        cashqueue::FillAssessSlip(*slip, "REYES, ANA", "1001", "CS000102");
        mdlMain::repointReportTables(*slip, "INVENTORY");
        const QImage reprinted = slip->render().pageImage(0);
        // Wide enough for both slips with a gap of 20 pixels, and as high as the taller one.
        QImage both(original.width() + reprinted.width() + 20, std::max(original.height(), reprinted.height()),
                    QImage::Format_RGB32);
        both.fill(Qt::darkGray);
        QPainter p(&both);
        p.drawImage(0, 0, original);
        p.drawImage(original.width() + 20, 0, reprinted);
        // The painter has to let go of the image before it is saved.
        p.end();
        both.save(QDir(shots).filePath("assessment-slip-and-its-reprint.png"));
    }

    // An assessment saved before its lines kept the slip's figures reprints what it collected.
    const QStringList reprinted = slipLines(reprint("CS000099"));
    ASSERT_EQ(reportengine::printJobs().size(), 3);
    // Two lines and the total: 90.00 + 65.00 = 155.00.
    ASSERT_EQ(reprinted.size(), 3) << reprinted.join("\n").toStdString();
    EXPECT_TRUE(reprinted[0].endsWith("90.00")) << reprinted[0].toStdString();
    EXPECT_TRUE(reprinted[1].endsWith("65.00")) << reprinted[1].toStdString();
    EXPECT_TRUE(reprinted[2].startsWith("TOTAL DUE  155.00")) << reprinted[2].toStdString();
}

TEST_F(CashRoad, TheDemosDiscountTypesGiveTheirRateAndApplyWithoutATypeSaysSo)
{
    // The entry window stands alone here; this test does not open the main window.
    frmCashEntry w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList types;
    for (int i = 0; i < w.cboClass->count(); ++i)
        types << w.cboClass->itemText(i);
    EXPECT_EQ(types, (QStringList{"", "CZ-CASH DISCOUNT", "ED-EMPLOYEE DISCOUNT", "PW-PWD DISCOUNT",
                                  "CF-SENIOR CITIZENS DISCOUNT"}));
    QTest::keyClicks(w.txtPatName, "CRUZ, MARIO");
    QTest::keyClick(w.txtPatName, Qt::Key_Return);
    settle();
    QTest::keyClicks(QApplication::focusWidget(), "100101");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QTest::keyClicks(QApplication::focusWidget(), "10");
    // No End key follows, so the editor stays on the line's amount. The checks at the end of the
    // test rely on that.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    const QString gross = w.txtTotal->text();
    w.chkTypeA->click();
    settle();

    // A rate and no type: the clerk is told, and nothing changes.
    prompts->shown.clear();
    w.cmdApplyA->click();
    settle();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "Please select discount type!");
    EXPECT_EQ(prompts->last().title, "Discount Type");
    EXPECT_EQ(w.txtTotal->text(), gross);
    EXPECT_EQ(w.focusWidget(), w.cboClass);

    // The type brings its rate; Apply takes it off the line.
    w.cboClass->setCurrentIndex(1);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // the signal that brings the rate is sent by hand.
    emit w.cboClass->activated(1);
    settle();
    EXPECT_EQ(w.cmbA->currentText(), "10");
    prompts->shown.clear();
    w.cmdApplyA->click();
    settle();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(gross, "45.00"); // 10 at the walk-in's 4.50
    // 10 % of 45.00 is 4.50, which leaves 40.50.
    EXPECT_EQ(w.txtDiscount->text(), "4.50");
    EXPECT_EQ(w.txtTotal->text(), "40.50");
    // The editor still standing on the line's amount shows what the cell now holds.
    const auto* g = w.grid->flexMSEntry;
    ASSERT_EQ(g->Row(), 1);
    ASSERT_EQ(g->Col(), cash::kAmount);
    EXPECT_EQ(g->TextMatrix(1, cash::kAmount), "40.50");
    EXPECT_TRUE(w.grid->txtEntry->isVisible());
    EXPECT_EQ(w.grid->txtEntry->text(), "40.50");
    shot(w, "cash-discount-applied.png");
}

// Processes a paid receipt from its dialog, then tries the same receipt again and expects a
// message in place of the dialog.
TEST_F(CashRoad, ProcessOnThePaidListIssuesTheReceiptOnce)
{
    open();
    window->resize(1200, 700);
    window->show();
    settle();
    click("_3.1.1");
    // The paid list has the receipt number in column 1; the unpaid list has the assessment number
    // in column 0.
    const int row = rowOf(1, "0048213");
    ASSERT_GT(row, 0);
    makeCurrent(row);
    bool shown = false;
    // Runs while the menu action below is being handled, in place of the dialog's own loop, so the
    // receipt is already saved when trigger returns.
    platform::setModalHandler("frmProcessCashEntry", [&](QDialog& d) {
        auto& w = static_cast<frmProcessCashEntry&>(d);
        shown = true;
        EXPECT_EQ(w.txtOR->text(), " 0048213");
        EXPECT_EQ(w.txtAssess->text(), " CS000098");
        EXPECT_EQ(w.lblTotal->text(), "295.00");
        w.show();
        settle();
        shot(w, "cash-process-receipt.png");
        w.cmdSave->click();
        return 1;
    });
    window->menuItem("mnuProcessAssessment")->trigger();
    EXPECT_TRUE(shown);
    // One stock card line for each of the receipt's two items.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0048213'").toInt(), 2);
    // The list was reloaded: the receipt is marked processed, and Process refuses it.
    const int again = rowOf(1, "0048213");
    ASSERT_GT(again, 0);
    EXPECT_EQ(window->flexMSHList->TextMatrix(again, 0), "*");
    settle();
    shot(*window, "cash-paid-list-processed.png");
    makeCurrent(again);
    prompts->shown.clear();
    // Reset so that a value still false after the second try proves the dialog was not opened
    // again.
    shown = false;
    window->menuItem("mnuProcessAssessment")->trigger();
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0].text, "Transaction already processed...");
    EXPECT_EQ(prompts->shown[0].title, "Message!");
}

// A walk-in's oxygen, assessed at the oxygen window and paid at the cashier, is opened from the
// paid list as oxygen (its own description, no stock to issue), issued once without a stock-card
// line (the oxygen road writes none) and marked processed; its money is counted once in the
// cash income, before the issue and after it, and on its receipt's print of what was released.
TEST_F(CashRoad, AWalkInsPaidOxygenIsIssuedOnceAndWaitsNoMore)
{
    testsupport::connectOxygenDesk();
    oxygen::OxygenEntry oxygenSale(oxygen::OxygenEntry::Kind::Cash);
    oxygenSale.chooseBuyer(oxygen::OxygenEntry::Buyer::WalkIn);
    oxygenSale.label[2] = "JUAN O'DAY";
    // The order counts: the code is looked up first, then the quantity is set and the amount
    // computed from both. 12.5 comes to 100.00, which is 8.00 a unit.
    ASSERT_TRUE(oxygenSale.readings.lookUpCode("900101"));
    oxygenSale.readings.box[oxygen::Quantity] = "12.5";
    oxygenSale.readings.computeAmount();
    ASSERT_EQ(oxygenSale.readings.box[oxygen::Amount], "100.00");
    ASSERT_TRUE(oxygenSale.save(false)) << prompts->texts().join(" | ").toStdString();
    const QString assessment =
        conn().scalar("SELECT RefNum FROM BILLING.tbCashAssessment WHERE RevenueID = 'OX' AND Name = ?", {"JUAN O'DAY"}).toString();
    ASSERT_FALSE(assessment.isEmpty());
    // Stands in for the cashier's payment by tying receipt 0050107 to the assessment. The date
    // comes from the test's clock, so the receipt falls within today's income.
    exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate) VALUES "
         "('0050107', '', 'CASH', ?, ?)",
         {assessment, db::toDbDateTime(clock)});
    const QString today = clock.date().toString("MM/dd/yyyy");
    // Runs the report anew at each call and keeps this receipt's amounts as a list, so money
    // counted twice would show as two entries and not pass as one.
    const auto income = [&] {
        const db::Recordset lines = db::openProcedure(conn(), "sp_Dalvo_RptCashIncome", {today, today});
        QStringList amounts;
        for (int r = 0; r < lines.recordCount(); ++r)
            if (lines.at(r, "ORNumber").toString() == "0050107")
                amounts << numbers::money(lines.at(r, "Amount").toDouble());
        return amounts;
    };
    ASSERT_EQ(income(), QStringList{"100.00"});

    open();
    click("_3.1.1");
    const int row = rowOf(1, "0050107");
    ASSERT_GT(row, 0);
    EXPECT_EQ(window->flexMSHList->TextMatrix(row, 0), "");
    makeCurrent(row);
    // A count and not a flag: it must still be 1 after the second try, which shows that the dialog
    // was opened a single time in the whole test.
    int shown = 0;
    platform::setModalHandler("frmProcessCashEntry", [&](QDialog& d) {
        auto& w = static_cast<frmProcessCashEntry&>(d);
        ++shown;
        EXPECT_EQ(w.flexMSEntry->TextMatrix(1, cash::kPaidCode), "900101");
        EXPECT_EQ(w.flexMSEntry->TextMatrix(1, cash::kPaidDescription), "OXYGEN, LARGE TANK (PER PSI)");
        EXPECT_EQ(w.flexMSEntry->TextMatrix(1, cash::kPaidStock), "");
        EXPECT_EQ(w.flexMSEntry->TextMatrix(1, cash::kPaidAmount), "100.00");
        EXPECT_EQ(w.lblTotal->text(), "100.00");
        // Cleared inside the handler, so that the check after the click sees just the messages of
        // this save.
        prompts->shown.clear();
        w.cmdPrintSave->click();
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
        return 1;
    });
    window->menuItem("mnuProcessAssessment")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(conn().scalar("SELECT RecordStatus FROM BILLING.tbCashCommunication WHERE RefNum = '0050107'").toString(), "Y");
    // No stock card line is expected for oxygen, unlike the two that the receipt with stock items
    // leaves.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '0050107'").toInt(), 0);
    const db::Recordset released =
        conn().query("SELECT ItemID, Description, Amount FROM tbPharmaCashPrint WHERE RefNum = '0050107'");
    ASSERT_EQ(released.recordCount(), 1);
    EXPECT_EQ(released.text("Description"), "OXYGEN, LARGE TANK (PER PSI)");
    EXPECT_DOUBLE_EQ(released.number("Amount"), 100);
    // Same figure as before the issue: processing the receipt must not add its money to the income
    // again.
    EXPECT_EQ(income(), QStringList{"100.00"});

    // The reloaded list marks it processed, and Process opens it no more.
    const int again = rowOf(1, "0050107");
    ASSERT_GT(again, 0);
    EXPECT_EQ(window->flexMSHList->TextMatrix(again, 0), "*");
    makeCurrent(again);
    prompts->shown.clear();
    window->menuItem("mnuProcessAssessment")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompts->texts(), QStringList{"Transaction already processed..."});
}

} // namespace
