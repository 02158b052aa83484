// What each report dialog hands to the report window, with the report window scripted.
#include "platform/ModalDisplay.h"
#include "posting/Driving.h"
#include "printing/frmReportDateRange.h"
#include "printing/frmReportFilter.h"
#include "printing/frmReportOX.h"
#include "printing/frmReports.h"
#include "printing/frmReportsRange.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "shared/Numbers.h"
#include "shared/frmItemLookup.h"
#include "support/DatesTyped.h"
#include "support/DeskFixture.h"
#include "support/EnterRows.h"
#include "support/ItemBuilders.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <QCalendarWidget>
#include <QClipboard>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// What the report window held when it was shown.
struct Handed {
    short what = 0;
    QString reportDate, endDate, startDate, locationId, revenueId, itemId, vlRefnum;
    short shift = 0;
};

class ReportDialogsTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        regional = numbers::regional();
        mdlMain::RuzoderoduLocationID = "21";
        platform::setModalHandler("frmView", [this](QDialog& d) {
            const auto& v = static_cast<frmView&>(d);
            handed << Handed{v.WhatReport, v.ReportDate, v.EndDate, v.StartDate, v.LocationID, v.RevenueID,
                             v.ItemID, v.vlRefnum, v.Shift};
            return 0;
        });
        // A value no dialog should touch unless it means to.
        view().EndDate = "untouched";
    }
    void TearDown() override
    {
        numbers::setRegional(regional);
        DeskFixture::TearDown();
    }
    static frmView& view() { return frmView::defaultInstance(); }
    // The report dialogs with date boxes.
    static auto dateDialogs()
    {
        return std::tie(frmReports::defaultInstance(), frmReportsRange::defaultInstance(), frmReportDateRange::defaultInstance(),
                        frmReportFilter::defaultInstance(), frmReportOX::defaultInstance());
    }
    // Closes and loads again, as the next showing does.
    template <class D>
    static void reopen(D& d)
    {
        d.done(QDialog::Rejected);
        d.Load();
    }
    // A date box of a report dialog, the button that generates the report, and what of the
    // report window it fills.
    struct DateBoxAt {
        const char* name;
        std::function<void()> open;
        QDialog& dialog;
        QDateEdit* box;
        QPushButton* button;
        QString Handed::*handedAs;
        QString after; // what the report's date carries after the date
        bool latestToday;
    };
    // Every report dialog's date box that a Generate reads.
    static std::vector<DateBoxAt> dateBoxes()
    {
        auto [reports, shift, range, filter, ox] = dateDialogs();
        // Loaded afresh for a menu entry.
        const auto ofType = [](auto& dialog, short type) {
            return [d = &dialog, type] {
                d->ReportType = type;
                reopen(*d);
            };
        };
        return {
            {"report 23 start", ofType(reports, 23), reports, reports.dtpStartDate, reports.cmdGenerate, &Handed::reportDate, "", true},
            {"report 23 end", ofType(reports, 23), reports, reports.dtpEndDate, reports.cmdGenerate, &Handed::endDate, "", true},
            {"cash monthly start", ofType(reports, 6), reports, reports.dtpStartDate, reports.cmdGenerate, &Handed::reportDate, "", true},
            {"cash monthly end", ofType(reports, 6), reports, reports.dtpEndDate, reports.cmdGenerate, &Handed::endDate, "", true},
            {"shift report", ofType(shift, 12), shift, shift.dtpReportDate, shift.cmdGenerate, &Handed::reportDate, "", true},
            {"date range start", ofType(range, 1), range, range.dtpStartingDate, range.cmdGenerate, &Handed::startDate, "", false},
            {"date range end", ofType(range, 1), range, range.dtpEndingDate, range.cmdGenerate, &Handed::endDate, "", false},
            {"daily income", ofType(reports, 1), reports, reports.dtpStartDate, reports.cmdGenerate, &Handed::reportDate, "", true},
            {"filter from", [f = &filter] { reopen(*f); }, filter, filter.dtpFrom, filter.cmdOK, &Handed::startDate, "", false},
            {"filter to", [f = &filter] { reopen(*f); }, filter, filter.dtpTo, filter.cmdOK, &Handed::endDate, " 23:59:59", false},
            {"oxygen start", ofType(ox, 1), ox, ox.dtpStartDate, ox.cmdGenerate, &Handed::reportDate, "", true},
            {"oxygen end", ofType(ox, 1), ox, ox.dtpEndDate, ox.cmdGenerate, &Handed::endDate, " 23:59:59.99", true},
        };
    }
    const QDate today{2026, 12, 13};
    QList<Handed> handed;
    QLocale regional;
};

TEST_F(ReportDialogsTest, ReportsDialogAsksOneDateOrARangeByMenuEntry)
{
    const struct {
        short type;
        QString caption;
        bool range;
        short report;
    } cases[] = {
        {1, "Daily Income Report", false, 1},  {2, "Daily Discharges", false, 3},
        {3, "Patients for Discharge", false, 4}, {6, "Cash Monthly Report", true, 14},
        {9, "Reports", true, 19},              {10, "Cash Daily Report Summarized", true, 10},
        {11, "Cash Daily Report Detailed", true, 11}, {12, "Reports", false, 24},
        {13, "Reports", true, 26},             {14, "Reports", true, 27},
        {15, "Reports", true, 28},             {16, "Reports", true, 30},
        {17, "Reports", true, 31},             {18, "WOD / PHARMACY ISSUANCE REPORT", true, 33},
        {19, "WOD / PHARMACY TOTAL DAILY OUTPUT", true, 34}, {21, "Summary Report of Returns per Supply", true, 36},
        {22, "Package Request", true, 37},     {23, "Dalvo Inpatient Monthly Report - Summary", true, 47},
        {24, "Dalvo Outpatient Monthly Report - Summary", true, 48},
    };
    frmReports& d = frmReports::defaultInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        view().EndDate = "untouched";
        d.ReportType = c.type;
        reopen(d);
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(d.dtpEndDate->isHidden(), !c.range);
        EXPECT_EQ(d.lblEndDate->isHidden(), !c.range);
        for (QDateEdit* picker : {d.dtpStartDate, d.dtpEndDate}) {
            EXPECT_EQ(picker->date(), today);
            picker->setDate(today.addDays(1)); // no later date than today
            EXPECT_EQ(picker->date(), today);
        }
        d.dtpStartDate->setDate(QDate(2026, 12, 1));
        d.cmdGenerate->click();
        ASSERT_FALSE(handed.isEmpty());
        EXPECT_EQ(handed.last().what, c.report);
        EXPECT_EQ(handed.last().reportDate, "12/01/2026");
        EXPECT_EQ(handed.last().endDate, c.range ? "12/13/2026" : "untouched");
    }
    EXPECT_EQ(handed.size(), std::size(cases));
}

TEST_F(ReportDialogsTest, RangeAndOxygenDialogs)
{
    frmReportDateRange& range = frmReportDateRange::defaultInstance();
    for (short type : {1, 45}) {
        range.ReportType = type;
        reopen(range);
        EXPECT_EQ(range.windowTitle(), "Date Range");
        EXPECT_EQ(range.dtpStartingDate->date(), today);
        range.dtpEndingDate->setDate(QDate(2027, 1, 31)); // no upper limit here
        range.dtpStartingDate->setDate(QDate(2026, 11, 1));
        range.cmdGenerate->click();
        EXPECT_EQ(handed.last().what, type == 1 ? 38 : 45);
        EXPECT_EQ(handed.last().startDate, "11/01/2026");
        EXPECT_EQ(handed.last().endDate, "01/31/2027");
        EXPECT_EQ(handed.last().revenueId, type == 45 ? "CS" : "");
    }

    frmReportOX& ox = frmReportOX::defaultInstance();
    for (short type : {1, 2}) {
        ox.Summary = false;
        ox.ReportType = type;
        reopen(ox);
        EXPECT_EQ(ox.windowTitle(), "(Station) Oxygen Consumption");
        EXPECT_EQ(ox.dtpEndDate->maximumDate(), today);
        ox.dtpStartDate->setDate(QDate(2025, 3, 1));
        ox.dtpEndDate->setDate(QDate(2025, 3, 1));
        ox.cmdGenerate->click();
        EXPECT_EQ(handed.last().what, type == 1 ? 22 : 23);
        EXPECT_EQ(handed.last().reportDate, "03/01/2025");
        EXPECT_EQ(handed.last().endDate, "03/01/2025 23:59:59.99");
    }
    // The workstation's own date separator joins day, month and year.
    numbers::setRegional(QLocale(QLocale::German, QLocale::Germany));
    ox.cmdGenerate->click();
    EXPECT_EQ(handed.last().reportDate, "03.01.2025");
    EXPECT_EQ(handed.size(), 5);
}

TEST_F(ReportDialogsTest, ShiftDialogNamesTheLastShiftAndReachesTodayAfterMidnight)
{
    mdlMain::StartupServerDate = "12/12/2026"; // the desk started yesterday
    frmReportsRange& d = frmReportsRange::defaultInstance();
    d.ReportType = 12;
    reopen(d);
    EXPECT_EQ(d.windowTitle(), "Summarized Daily Income Report ()");
    EXPECT_FALSE(d.fraShift->isHidden());
    EXPECT_TRUE(d.optShift[0]->isChecked());
    EXPECT_EQ(d.dtpReportDate->date(), QDate(2026, 12, 12));
    d.dtpReportDate->setDate(today);
    EXPECT_EQ(d.dtpReportDate->date(), today);
    d.dtpReportDate->setDate(today.addDays(1));
    EXPECT_EQ(d.dtpReportDate->date(), today);
    d.optShift[1]->setChecked(true);
    d.cmdGenerate->click();
    EXPECT_EQ(handed.last().what, 12);
    EXPECT_EQ(handed.last().shift, 2);
    EXPECT_EQ(handed.last().reportDate, "12/13/2026");
    EXPECT_EQ(d.Shift, 2);

    d.ReportType = 13;
    reopen(d);
    EXPECT_EQ(d.windowTitle(), "Detailed Daily Income Report (Second Shift)");
    EXPECT_TRUE(d.optShift[0]->isChecked());
    d.cmdGenerate->click();
    EXPECT_EQ(handed.last().what, 13);
    EXPECT_EQ(handed.last().shift, 1);

    for (const auto& [type, caption, location] :
         {std::tuple{41, "General Central Service", "21"}, std::tuple{42, "O.R Central Service", "136"}}) {
        d.ReportType = short(type);
        reopen(d);
        EXPECT_EQ(d.windowTitle(), caption);
        EXPECT_TRUE(d.fraShift->isHidden());
        d.cmdGenerate->click();
        EXPECT_EQ(handed.last().what, type);
        EXPECT_EQ(handed.last().locationId, location);
        EXPECT_EQ(handed.last().reportDate, "12/12/2026");
    }
}

TEST_F(ReportDialogsTest, CorrectedItemsDialogCoversWholeDaysAndTakesTheSearchedItem)
{
    testsupport::addItem(conn(), "100101", "GAUZE PAD", "21", 50, 5);
    testsupport::addItem(conn(), "100102", "GAUZE ROLL", "21", 50, 5);
    frmReportFilter& d = frmReportFilter::defaultInstance();
    d.Load();
    d.cmdOK->click();
    EXPECT_EQ(handed.last().what, 46);
    EXPECT_EQ(handed.last().itemId, "");
    EXPECT_EQ(handed.last().startDate, "12/13/2026");
    EXPECT_EQ(handed.last().endDate, "12/13/2026 23:59:59");

    // The product search: cancelled it leaves the typed code, chosen it fills code and name.
    QString searched, at;
    bool choose = false;
    platform::setModalHandler("frmItemLookup", [&](QDialog& dlg) {
        auto& lookup = static_cast<frmItemLookup&>(dlg);
        searched = lookup.txtSearch->text();
        at = lookup.LocationCode();
        if (choose)
            lookup.cmdOptions[1]->click();
        else
            lookup.cmdOptions[0]->click();
        return 0;
    });
    d.txtItemCode->setText("gauze");
    d.cmdLookup->click();
    EXPECT_EQ(searched, "gauze");
    EXPECT_EQ(at, "21");
    EXPECT_EQ(d.txtItemCode->text(), "gauze");
    EXPECT_EQ(d.txtItemName->text(), "");
    d.dtpFrom->setDate(QDate(2026, 12, 1));
    d.cmdOK->click();
    EXPECT_EQ(handed.last().itemId, "gauze");
    EXPECT_EQ(handed.last().startDate, "12/01/2026");

    choose = true;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d.txtItemCode, &enter);
    EXPECT_EQ(d.txtItemCode->text(), "100101");
    EXPECT_EQ(d.txtItemName->text(), "GAUZE PAD");
}

// The clerk types a date into each report dialog's box, the whole box selected or one section of
// it, and leaves by clicking the dialog's button: the box holds the date typed and the report
// gets it; a date after the latest is held at the latest and told; one that is no date is told
// and the box keeps its date.
TEST_F(ReportDialogsTest, ADateTypedAsAClerkTypesItIsHeldAndReachesTheReport)
{
    const std::vector<DateBoxAt> boxes = dateBoxes();
    enum Selected { Whole, Month, Day, Year };
    const QDate before(2026, 11, 20); // the box's date before the clerk types
    const QDate future(2026, 12, 20);
    const struct {
        Selected selected;
        QString keys;
        QDate held; // a date after today: the latest date of a box that has one
        QString words;
    } ways[] = {
        {Whole, "10152026", {2026, 10, 15}, ""},
        {Whole, "10/15/2026", {2026, 10, 15}, ""},
        {Whole, "1/5/2026", {2026, 1, 5}, ""},
        {Whole, "10-15-2025", {2025, 10, 15}, ""},
        {Month, "09", {2026, 9, 20}, ""},
        {Month, "3", {2026, 3, 20}, ""},
        {Day, "5", {2026, 11, 5}, ""},
        {Day, "28", {2026, 11, 28}, ""},
        {Year, "2025", {2025, 11, 20}, ""},
        // Typed on from the month, passing 12/20/2026 on the way.
        {Month, "12152025", {2025, 12, 15}, ""},
        {Whole, "12202026", future, "12/20/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {Day, "31", before, "11/31/2026 is not a date."},
        // Typed on from the month into a day the month has not.
        {Month, "229", before, "2/29/2026 is not a date."},
        {Month, "231", before, "2/31/2026 is not a date."},
        {Month, "431", before, "4/31/2026 is not a date."},
        {Month, "1131", before, "11/31/2026 is not a date."},
        {Month, "230", before, "2/30/2026 is not a date."},
        {Whole, "02302026", before, "02/30/2026 is not a date."},
        {Month, "13", before, "13/20/2026 is not a date."},
        {Year, "26", before, "11/20/26 is not a date: the year takes four digits."},
    };
    for (const auto& b : boxes) {
        for (const auto& w : ways) {
            SCOPED_TRACE(QString("%1: %2").arg(b.name, w.keys).toStdString());
            b.open();
            ASSERT_TRUE(drive::showActive(b.dialog));
            b.box->setDate(before);
            b.box->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(drive::focus(), b.box);
            if (w.selected == Whole)
                drive::key(Qt::Key_A, Qt::ControlModifier);
            else
                b.box->setSelectedSection(w.selected == Month ? QDateTimeEdit::MonthSection
                                          : w.selected == Day ? QDateTimeEdit::DaySection
                                                              : QDateTimeEdit::YearSection);
            drive::typeEach(w.keys);
            const qsizetype shown = handed.size();
            QTest::mouseClick(b.button, Qt::LeftButton);
            QApplication::processEvents();
            const bool heldAtToday = w.held > today && b.latestToday;
            const QDate held = heldAtToday ? today : w.held;
            EXPECT_EQ(b.box->date(), held);
            EXPECT_EQ(b.box->findChild<QLineEdit*>()->text(), held.toString("MM/dd/yyyy"));
            ASSERT_EQ(handed.size(), shown + 1);
            EXPECT_EQ(handed.last().*b.handedAs, held.toString("MM/dd/yyyy") + b.after);
            const QString words = w.held > today && !b.latestToday ? QString() : w.words;
            const auto* told = b.box->findChild<QLabel*>("lblDateWords");
            EXPECT_EQ(told && told->isVisible() ? told->text() : QString(), words);
            b.dialog.done(QDialog::Rejected);
        }
    }
}

// A text typed over a report dialog's whole date box, then Tab and Generate: a date typed wrong
// (a day or month that is none, a letter among the digits) is told once, the box keeps its date
// and the report runs for it; a date whose parts are parted by slashes, dashes, dots or spaces
// is held and reaches the report (held at today, and told, in a box whose latest is today).
// Keys that move or edit within the typing (the arrows, Home, End, Ctrl+A, Ctrl+Z, Escape), a
// character an input method commits and a space after the date leave the report the date the
// box held or the date the clerk typed whole, never a third date, told at most once. A date
// mended as it is typed (Backspace right after its year, Delete at its end, a digit put back
// after the box's own slash, spaces typed around it after Ctrl+A or a move) is the date the box
// shows before Tab, and nothing is taken before it.
TEST_F(ReportDialogsTest, ATextTypedThenTabGivesTheReportTheDateTypedWholeOrTheDateTheBoxHeld)
{
    const QDate before(2026, 11, 20);
    const QDate typed(2026, 12, 16);
    const QString after = "12/16/2026 is after the latest date this box takes: it holds 12/13/2026.";
    struct Way {
        const char* keys;
        QDate held; // a date after today: held at today in a box whose latest is today
        QString words;
        QString shown = {}; // where given: the box shows it before Tab, the date held still
    };
    std::vector<Way> ways = {
        {"12/16/2026", typed, after}, {"12 16 2026", typed, after}, {"12-16-2026", typed, after},
        {"12.16.2026", typed, after}, {"1/5/2026", {2026, 1, 5}, ""},  {"5152026", {2026, 5, 15}, ""},
        {"12/1{Left}6/2026", before, "12/6/20261 is not a date."},
        {"12/1{Left}{Right}16/2026", before, "12/116/2026 is not a date."},
        {"12/1{Home}{End}6/2026", typed, after},
        {"12/1{Up}6/2026", typed, after},
        {"12/1{Undo}", before, ""},
        {"12/1{All}{Esc}", before, ""},
        {"12/{Commit:¹}6/2026", before, "12/¹6/2026 is not a date."},
        {"12/1{Commit:6}/2026", typed, after},
        {"12/16/2026 ", typed, after},
        {"{Commit: }12/16/2026{Commit: }", typed, after},
        {"12/16/2025{Backspace}6", typed, after, "12/16/2026"},
        {"12/17/2062{Backspace}{Backspace}26", {2026, 12, 17},
         "12/17/2026 is after the latest date this box takes: it holds 12/13/2026.", "12/17/2026"},
        {"12/17{Left}{Backspace}6{End}/2026", typed, after, "12/16//2026"},
        {"12/16{Delete}", {2026, 12, 16}, after, "12/16/"},
        {"12/1{All} 12/16/2026", typed, after, " 12/16/2026"},
        {"12/16{Left}{End}  ", typed, after, "12/16/  "},
        {"12/1o", before, "12/1o is not a date.", "12/1o"},
    };
    for (const auto& wrong : testsupport::datesTypedWrong)
        ways.push_back({wrong.keys, before, wrong.words});
    for (const auto& b : dateBoxes()) {
        for (const auto& w : ways) {
            SCOPED_TRACE(QString("%1: %2").arg(b.name, w.keys).toStdString());
            b.open();
            ASSERT_TRUE(drive::showActive(b.dialog));
            b.box->setDate(before);
            b.box->setFocus(Qt::OtherFocusReason);
            drive::key(Qt::Key_A, Qt::ControlModifier);
            testsupport::DateWordsShown told;
            testsupport::pressKeys(QString::fromUtf8(w.keys));
            ASSERT_TRUE(b.dialog.isVisible());
            if (!w.shown.isEmpty()) {
                EXPECT_EQ(b.box->findChild<QLineEdit*>()->text(), w.shown);
                EXPECT_EQ(b.box->date(), before);
            }
            drive::key(Qt::Key_Tab);
            // Tab goes on to the next control, or keeps the clerk in a box that refused the text.
            EXPECT_EQ(drive::focus() == b.box, w.words.contains("not a date"));
            const qsizetype shown = handed.size();
            QTest::mouseClick(b.button, Qt::LeftButton);
            QApplication::processEvents();
            const QDate held = w.held > today && b.latestToday ? today : w.held;
            const QString words = w.held > today && !b.latestToday ? QString() : w.words;
            EXPECT_EQ(b.box->date(), held);
            EXPECT_EQ(b.box->findChild<QLineEdit*>()->text(), held.toString("MM/dd/yyyy"));
            ASSERT_EQ(handed.size(), shown + 1);
            EXPECT_EQ(handed.last().*b.handedAs, held.toString("MM/dd/yyyy") + b.after);
            const auto* shownWords = b.box->findChild<QLabel*>("lblDateWords");
            EXPECT_EQ(shownWords && shownWords->isVisible() ? shownWords->text() : QString(), words);
            EXPECT_EQ(told.times, words.isEmpty() ? 0 : 1);
            b.dialog.done(QDialog::Rejected);
        }
    }
}

// A report dialog's date box left by Tab and reached again by Shift+Tab has its whole text
// selected: a date typed then, and Tab, hold that date and the report gets it, nothing told.
TEST_F(ReportDialogsTest, ADateBoxReachedByShiftTabTakesTheDateTypedWhole)
{
    const QDate before(2026, 11, 20);
    const QDate typed(2026, 12, 10);
    for (const auto& b : dateBoxes()) {
        SCOPED_TRACE(b.name);
        b.open();
        ASSERT_TRUE(drive::showActive(b.dialog));
        b.box->setDate(before);
        b.box->setFocus(Qt::OtherFocusReason);
        drive::key(Qt::Key_A, Qt::ControlModifier);
        drive::key(Qt::Key_Tab);
        ASSERT_NE(drive::focus(), b.box);
        drive::key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(drive::focus(), b.box);
        const auto* edit = b.box->findChild<QLineEdit*>();
        EXPECT_EQ(edit->selectedText(), edit->text());
        testsupport::DateWordsShown told;
        testsupport::pressKeys("12/10/2026{Tab}");
        EXPECT_EQ(b.box->date(), typed);
        EXPECT_EQ(told.times, 0);
        const qsizetype shown = handed.size();
        QTest::mouseClick(b.button, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(handed.size(), shown + 1);
        EXPECT_EQ(handed.last().*b.handedAs, typed.toString("MM/dd/yyyy") + b.after);
        b.dialog.done(QDialog::Rejected);
    }
}

// A text pasted over a report dialog's whole date box (Ctrl+A, then Ctrl+V or Shift+Insert) is
// read as the same text typed: a date in range is held, shown and reaches the report; a date
// that is no date, one before the box's earliest and a text that is no date are told and the box
// keeps its date; one after the latest is held at the latest and told, as typed.
TEST_F(ReportDialogsTest, APastedDateIsReadAsTheSameDateTyped)
{
    const std::vector<DateBoxAt> boxes = dateBoxes();
    const QDate before(2026, 11, 20);
    const struct {
        QString pasted;
        QDate held; // a date after today: held at today in a box whose latest is today
        QString words;
    } pastes[] = {
        {"10/15/2026", {2026, 10, 15}, ""},
        {" 2/1/2025\n", {2025, 2, 1}, ""},
        {"02/28/2026", {2026, 2, 28}, ""},
        {"02/29/2026", before, "02/29/2026 is not a date."},
        {"04/31/2026", before, "04/31/2026 is not a date."},
        {"01/01/1700", before, "01/01/1700 is before the earliest date this box takes, 09/14/1752."},
        {"12/20/2026", {2026, 12, 20}, "12/20/2026 is after the latest date this box takes: it holds 12/13/2026."},
        {"2/29/26", before, "02/29/26 is not a date: the year takes four digits."},
        {"Feb 28, 2026", before, "Feb 28, 2026 is not a date."},
        {"10/15/2026 10:00", before, "10/15/2026 10:00 is not a date."},
    };
    const QKeyCombination pasteKeys[] = {Qt::ControlModifier | Qt::Key_V, Qt::ShiftModifier | Qt::Key_Insert};
    for (const auto& b : boxes) {
        for (const auto& p : pastes) {
            for (const QKeyCombination keys : pasteKeys) {
                SCOPED_TRACE(QString("%1: %2 by %3").arg(b.name, p.pasted, QKeySequence(keys).toString()).toStdString());
                b.open();
                ASSERT_TRUE(drive::showActive(b.dialog));
                b.box->setDate(before);
                b.box->setFocus(Qt::OtherFocusReason);
                drive::key(Qt::Key_A, Qt::ControlModifier);
                QGuiApplication::clipboard()->setText(p.pasted);
                drive::key(keys.key(), keys.keyboardModifiers());
                const QDate held = p.held > today && b.latestToday ? today : p.held;
                const QString words = p.held > today && !b.latestToday ? QString() : p.words;
                EXPECT_EQ(b.box->date(), held);
                EXPECT_EQ(b.box->findChild<QLineEdit*>()->text(), held.toString("MM/dd/yyyy"));
                const qsizetype shown = handed.size();
                QTest::mouseClick(b.button, Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_EQ(b.box->date(), held);
                EXPECT_EQ(b.box->findChild<QLineEdit*>()->text(), held.toString("MM/dd/yyyy"));
                ASSERT_EQ(handed.size(), shown + 1);
                EXPECT_EQ(handed.last().*b.handedAs, held.toString("MM/dd/yyyy") + b.after);
                const auto* told = b.box->findChild<QLabel*>("lblDateWords");
                EXPECT_EQ(told && told->isVisible() ? told->text() : QString(), words);
                b.dialog.done(QDialog::Rejected);
            }
        }
    }
}

// A press anywhere on a report dialog's date box but its arrow is a click into its text: its
// frame's edges (which the spin box reads as its up button) never step the date, a press held
// there neither. The arrow opens the calendar, whose day chosen is the date. A click in the text
// while a date is being typed ends the typing as leaving the box does.
TEST_F(ReportDialogsTest, APressOnADateBoxChangesItsDateOnlyThroughTheArrowAndTheCalendar)
{
    auto [reports, shift, range, filter, ox] = dateDialogs();
    const auto report23 = [&] {
        reports.ReportType = 23;
        reopen(reports);
    };
    const struct {
        const char* name;
        std::function<void()> open;
        QDialog& dialog;
        QDateEdit* box;
    } boxes[] = {
        {"report 23 start", report23, reports, reports.dtpStartDate},
        {"report 23 end", report23, reports, reports.dtpEndDate},
        {"shift report", [&] { shift.ReportType = 12; reopen(shift); }, shift, shift.dtpReportDate},
        {"date range start", [&] { range.ReportType = 1; reopen(range); }, range, range.dtpStartingDate},
        {"date range end", [&] { range.ReportType = 1; reopen(range); }, range, range.dtpEndingDate},
        {"filter from", [&] { reopen(filter); }, filter, filter.dtpFrom},
        {"oxygen start", [&] { ox.ReportType = 1; reopen(ox); }, ox, ox.dtpStartDate},
        {"oxygen end", [&] { ox.ReportType = 1; reopen(ox); }, ox, ox.dtpEndDate},
    };
    const auto text = [](QDateEdit& box) { return box.findChild<QLineEdit*>(); };
    // Where a section's digits are in the box.
    const auto section = [&](QDateEdit& box, const QString& before) {
        const QLineEdit* t = text(box);
        return t->geometry().topLeft() + QPoint(4 + t->fontMetrics().horizontalAdvance(before), t->height() / 2);
    };
    const auto press = [](QDateEdit& box, QPoint at, int heldFor) {
        QWindow* window = box.window()->windowHandle();
        const QPoint p = box.mapTo(box.window(), at);
        QTest::mousePress(window, Qt::LeftButton, {}, p);
        if (heldFor > 0)
            QTest::qWait(heldFor);
        QTest::mouseRelease(window, Qt::LeftButton, {}, p);
        QApplication::processEvents();
    };
    enum Spot { Frame, Text };
    const struct {
        const char* spot;
        Spot kind;
        std::function<QPoint(QDateEdit&)> at;
        int heldFor = 0;
    } presses[] = {
        {"left edge", Frame, [](QDateEdit& b) { return QPoint(0, b.height() / 2); }},
        {"left edge, its second pixel", Frame, [](QDateEdit& b) { return QPoint(1, b.height() / 2); }},
        {"top edge", Frame, [](QDateEdit& b) { return QPoint(b.width() / 3, 0); }},
        {"bottom edge", Frame, [](QDateEdit& b) { return QPoint(b.width() / 3, b.height() - 1); }},
        {"left edge, held", Frame, [](QDateEdit& b) { return QPoint(0, b.height() / 2); }, 1000},
        {"the month", Text, [&](QDateEdit& b) { return section(b, ""); }},
        {"the year", Text, [&](QDateEdit& b) { return section(b, "10/20/2"); }},
    };
    const QDate before(2026, 10, 20);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        b.open();
        ASSERT_TRUE(drive::showActive(b.dialog));
        QDateEdit& box = *b.box;
        const QRect textAt = text(box)->geometry();
        for (const auto& p : presses) {
            if (p.heldFor > 0 && b.box != reports.dtpStartDate)
                continue; // held once: a held press steps, if at all, within the first second
            SCOPED_TRACE(p.spot);
            box.setDate(before);
            box.setFocus(Qt::OtherFocusReason);
            box.setSelectedSection(QDateTimeEdit::MonthSection);
            const QPoint at = p.at(box);
            ASSERT_EQ(textAt.contains(at), p.kind == Text) << "the press lands where the case says";
            press(box, at, p.heldFor);
            EXPECT_EQ(box.date(), before);
            EXPECT_EQ(text(box)->text(), "10/20/2026");
            EXPECT_FALSE(box.calendarWidget()->isVisible());
            EXPECT_EQ(drive::focus(), &box);
        }

        SCOPED_TRACE("a click on the year while the month is typed");
        box.setDate(before);
        box.setFocus(Qt::OtherFocusReason);
        box.setSelectedSection(QDateTimeEdit::MonthSection);
        drive::typeEach("1");
        press(box, section(box, "1/20/2"), 0);
        EXPECT_EQ(box.date(), QDate(2026, 1, 20));
        EXPECT_EQ(text(box)->text(), "01/20/2026");
        drive::typeEach("5");
        EXPECT_EQ(text(box)->text(), "01/20/5") << "the next typing starts where the click was";
        drive::key(Qt::Key_Escape);
        EXPECT_EQ(box.date(), QDate(2026, 1, 20));

        SCOPED_TRACE("the arrow and its calendar");
        box.setDate(before);
        const QPoint arrow((textAt.right() + box.width()) / 2, box.height() / 2);
        ASSERT_FALSE(textAt.contains(arrow));
        press(box, arrow, 0);
        ASSERT_TRUE(box.calendarWidget()->isVisible());
        EXPECT_EQ(box.date(), before);
        QWidget* calendar = QApplication::activePopupWidget();
        ASSERT_NE(calendar, nullptr);
        QWidget* days = calendar->focusWidget() ? calendar->focusWidget() : calendar;
        QTest::keyClick(days, Qt::Key_Left);
        QTest::keyClick(days, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(box.calendarWidget()->isVisible());
        EXPECT_EQ(box.date(), QDate(2026, 10, 19));
        EXPECT_EQ(text(box)->text(), "10/19/2026");
        b.dialog.done(QDialog::Rejected);
    }
}

// Enter takes a date half typed and presses no button, none being these dialogs' default; the
// dialog's shortcut takes it as well, and generates. Enter on a text that is no date stays in
// the box.
TEST_F(ReportDialogsTest, EnterAndTheShortcutTakeADateHalfTyped)
{
    frmReports& d = frmReports::defaultInstance();
    d.ReportType = 23;
    reopen(d);
    ASSERT_TRUE(drive::showActive(d));
    const auto typeMonth = [&](const QString& keys) {
        d.dtpStartDate->setDate(QDate(2026, 11, 20));
        d.dtpStartDate->setFocus(Qt::OtherFocusReason);
        d.dtpStartDate->setSelectedSection(QDateTimeEdit::MonthSection);
        drive::typeEach(keys);
    };
    typeMonth("1");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(d.dtpStartDate->date(), QDate(2026, 1, 20));
    EXPECT_EQ(drive::focus(), d.dtpStartDate);
    EXPECT_TRUE(handed.isEmpty());

    typeMonth("10");
    // Through the window, as the keyboard's keys come, so that the shortcut map sees it.
    QTest::keyClick(d.windowHandle(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(d.dtpStartDate->date(), QDate(2026, 10, 20));
    // A shortcut clicks its button a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.size() == 1; }));
    EXPECT_EQ(handed.last().reportDate, "10/20/2026");

    typeMonth("00");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(handed.size(), 1);
    EXPECT_EQ(drive::focus(), d.dtpStartDate);
    EXPECT_EQ(d.dtpStartDate->date(), QDate(2026, 11, 20));
    d.done(QDialog::Rejected);
}

// Each showing of a report dialog starts at its first box, its whole text selected, wherever
// the focus was when the dialog closed (the button, after a Generate): a date typed there,
// then Enter, is the date the next Generate hands on.
TEST_F(ReportDialogsTest, EachShowingStartsAtTheFirstBoxWithItsTextSelected)
{
    const QStringList firstDates{"report 23 start", "shift report", "date range start", "filter from", "oxygen start"};
    for (const DateBoxAt& b : dateBoxes()) {
        if (!firstDates.contains(b.name))
            continue;
        SCOPED_TRACE(b.name);
        // The item code comes before the corrected items' dates.
        const bool filter = &b.dialog == &frmReportFilter::defaultInstance();
        QWidget* first = filter ? static_cast<QWidget*>(frmReportFilter::defaultInstance().txtItemCode) : b.box;
        b.open();
        ASSERT_TRUE(drive::showActive(b.dialog));
        b.button->setFocus(Qt::TabFocusReason);
        b.button->click();
        b.dialog.done(QDialog::Rejected);
        QApplication::processEvents();

        b.open();
        ASSERT_TRUE(drive::showActive(b.dialog));
        QApplication::processEvents();
        EXPECT_EQ(drive::focus(), first);
        const QLineEdit* text = filter ? static_cast<QLineEdit*>(first) : b.box->findChild<QLineEdit*>();
        EXPECT_TRUE(filter || !text->text().isEmpty());
        EXPECT_EQ(text->selectedText(), text->text());

        if (filter) { // the item code first; the dates after it
            b.box->setFocus(Qt::TabFocusReason);
            b.box->selectAll();
        }
        drive::typeEach("1/5/2026");
        drive::key(Qt::Key_Return);
        EXPECT_EQ(b.box->date(), QDate(2026, 1, 5));
        EXPECT_EQ(drive::focus(), b.box) << "Enter takes the date and presses no button";
        const qsizetype before = handed.size();
        b.button->click();
        ASSERT_EQ(handed.size(), before + 1);
        EXPECT_EQ(handed.last().*b.handedAs, "01/05/2026" + b.after);
        b.dialog.done(QDialog::Rejected);
    }
}

// A report generated and its window closed: the dialog is at its first box again, its text
// selected, so the next date typed at once is the next report's.
TEST_F(ReportDialogsTest, AfterTheReportWindowClosesTheNextDateIsTypedAtOnce)
{
    const QStringList firstDates{"daily income", "shift report", "date range start", "oxygen start"};
    for (const DateBoxAt& b : dateBoxes()) {
        if (!firstDates.contains(b.name))
            continue;
        SCOPED_TRACE(b.name);
        b.open();
        ASSERT_TRUE(drive::showActive(b.dialog));
        for (const char* date : {"1/5/2026", "1/6/2026"}) {
            SCOPED_TRACE(date);
            ASSERT_EQ(drive::focus(), b.box);
            const QLineEdit* text = b.box->findChild<QLineEdit*>();
            EXPECT_EQ(text->selectedText(), text->text());
            drive::typeEach(date);
            drive::key(Qt::Key_Return);
            // The clerk's Generate: the focus on the button, as a click or its letter leaves it.
            b.button->setFocus(Qt::TabFocusReason);
            const qsizetype before = handed.size();
            b.button->click();
            ASSERT_EQ(handed.size(), before + 1);
            EXPECT_EQ(handed.last().*b.handedAs, QDate::fromString(date, "M/d/yyyy").toString("MM/dd/yyyy") + b.after);
            QApplication::processEvents();
        }
        b.dialog.done(QDialog::Rejected);
    }
}

// The report dialogs' boxes that act on Enter: the reference number moves on to OK, checking
// the document as it leaves; the item code opens the product search. Nothing is printed.
TEST_F(ReportDialogsTest, EnterInABoxRunsItsActionOnceAndPressesNoButton)
{
    exec("INSERT INTO tbInvStockCard (RefNum, ItemID, SummaryCode) VALUES ('C0042C', '100101', 'CS')");
    const auto verification = [] {
        auto d = std::make_shared<frmVerification>();
        d->ReportType = 21;
        return std::shared_ptr<QWidget>(d);
    };
    testsupport::expectEnterDoesOneThing(
        {
            {"verification, a document found", verification, "txtRefNum", "C0042C", {}, "",
             [](QWidget& w) { EXPECT_EQ(drive::focus(), static_cast<frmVerification&>(w).cmdOK); }},
            {"verification, a document of nothing", verification, "txtRefNum", "X999", {"Document doesn't exist!"}, "",
             [](QWidget& w) { EXPECT_EQ(drive::focus(), static_cast<frmVerification&>(w).txtRefNum); }},
            {"corrected items, an item code",
             [] {
                 frmReportFilter& f = frmReportFilter::defaultInstance();
                 f.Load();
                 f.txtItemCode->clear();
                 return testsupport::lent(f);
             },
             "txtItemCode", "GAUZE", {}, "frmItemLookup"},
        },
        *prompts);
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(ReportDialogsTest, VerificationChecksTheNumberAsTheFocusLeaves)
{
    exec("INSERT INTO tbInvStockCard (RefNum, ItemID, SummaryCode) VALUES ('C0042C', '100101', 'CS')");
    frmVerification& d = frmVerification::defaultInstance();
    d.ReportType = 21;
    EXPECT_EQ(d.cmdOK->text(), "&OK       ");
    EXPECT_EQ(d.cmdCancel->text(), "&Cancel  ");
    ASSERT_TRUE(drive::showActive(d));
    d.txtRefNum->setFocus();
    drive::type("c00'42c");
    EXPECT_EQ(d.txtRefNum->text(), "C0042C");
    drive::key(Qt::Key_Return); // known: the focus moves on without a word
    EXPECT_EQ(drive::focus(), d.cmdOK);
    EXPECT_TRUE(prompts->shown.isEmpty());

    d.txtRefNum->setFocus();
    d.txtRefNum->setText("X999");
    prompts->answer(platform::BoxAnswer::Ok);
    drive::key(Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "Document doesn't exist!");
    EXPECT_EQ(prompts->last().title, "Notification");
    EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Information);
    EXPECT_EQ(drive::focus(), d.txtRefNum);
    d.cmdOK->click(); // refused already: nothing printed, nothing asked again
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(prompts->shown.size(), 1);
    d.cmdCancel->setFocus(Qt::MouseFocusReason); // leaving for Cancel checks nothing
    EXPECT_EQ(prompts->shown.size(), 1);

    d.txtRefNum->setText("  C0042C ");
    d.cmdOK->click();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.last().what, 21);
    EXPECT_EQ(handed.last().vlRefnum, "C0042C");
    d.hide();
}

// Kept open for the next number: three numbers typed one after another, each with Enter to OK
// and Enter on OK, each sheet closed in turn: each sheet is its own number's.
TEST_F(ReportDialogsTest, VerificationIsReadyForTheNextNumberAfterEachSheet)
{
    const QStringList numbers{"C0042C", "C0043C", "C0044C"};
    for (const QString& n : numbers)
        exec("INSERT INTO tbInvStockCard (RefNum, ItemID, SummaryCode) VALUES (?, '100101', 'CS')", {n});
    frmVerification d;
    d.ReportType = 21;
    ASSERT_TRUE(drive::showActive(d));
    for (const QString& n : numbers) {
        drive::type(n);
        drive::key(Qt::Key_Return);
        drive::key(Qt::Key_Return);
    }
    QStringList shown;
    for (const Handed& h : handed)
        shown << h.vlRefnum;
    EXPECT_EQ(shown, numbers) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(drive::focus(), d.txtRefNum);
    d.hide();
}

} // namespace
