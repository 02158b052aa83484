#include "shared/DefaultInstance.h"
#include "shared/MainWindowLink.h"
#include "shared/clsShift.h"
#include "shared/frmShift.h"
#include "support/DeskFixture.h"
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>

using platform::BoxAnswer;
using platform::BoxIcon;

namespace {

void pressKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text)
{
    for (QChar ch : text)
        pressKey(w, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_X, QString(ch));
}

// Records the stock checks the dialog runs, with the location they would read.
struct RecordingMainWindow : QWidget, MainWindowLink {
    QStringList calls;
    QWidget* widget() override { return this; }
    void Load() override {}
    void tmrCriticalStocks_Timer() override { calls << "critical " + mdlMain::StockLocationID; }
    void tmrExpiringstocks_Timer() override { calls << "expiring " + mdlMain::StockLocationID; }
};

class Shift : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        mdlMain::registerMainWindow([] { return new RecordingMainWindow; });
        mainWindow = static_cast<RecordingMainWindow*>(mdlMain::createMainWindow());
    }
    void TearDown() override
    {
        DeskFixture::TearDown();
        mdlMain::registerMainWindow({});
    }

    void setHours(const QVariant& first, const QVariant& second, const QVariant& third)
    {
        exec("DELETE FROM tbCSShift");
        exec("INSERT INTO tbCSShift (CSFirstHr, CSSecondHr, CSThirdHr) VALUES (?, ?, ?)", {first, second, third});
    }
    void setHour(int hour) { db::setServerClock(QDateTime(clock.date(), QTime(hour, 30))); }

    frmShift& dialog() { return defaultInstance<frmShift>(); }
    int checked()
    {
        int n = 0;
        for (int s = 1; s <= 3; ++s)
            if (option(s)->isChecked())
                n = s;
        return n;
    }
    QRadioButton* option(int s)
    {
        QRadioButton* opts[] = {dialog().optFirst, dialog().optSecond, dialog().optThird};
        return opts[s - 1];
    }

    // Shows the dialog as the main window does; the script runs once the dialog is active.
    int show(const std::function<void(frmShift&)>& script)
    {
        platform::setModalHandler("frmShift", [&](QDialog& d) {
            auto& f = static_cast<frmShift&>(d);
            f.show();
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&f, &activate);
            script(f);
            f.hide();
            return f.result();
        });
        return dialog().ShowModal();
    }
    // The first showing at start-up, then the main window clears the pending prompt.
    void firstShowing(int shift)
    {
        ASSERT_EQ(show([&](frmShift& f) {
                      option(shift)->setChecked(true);
                      f.cmdOK->click();
                  }),
                  QDialog::Accepted);
        mdlMain::ShiftPromptPending = false;
    }

    RecordingMainWindow* mainWindow = nullptr;
};

TEST_F(Shift, PreselectionOverTheHoursOfTheDay)
{
    struct Case {
        int first, second, third;
        QString expected; // by server hour 0..23
    };
    const Case cases[] = {
        {7, 15, 23, "333333311111111222222223"},
        {6, 14, 22, "333333111111112222222233"},
        {7, 7, 23, "333333322222222222222223"},  // same start hour: the later shift wins
        {7, 15, 0, "222222211111111222222222"},  // a shift without an hour is never chosen
        {0, 0, 0, "111111111111111111111111"},
    };
    for (const Case& c : cases)
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(PreselectedShift(h, c.first, c.second, c.third), c.expected.mid(h, 1).toInt())
                << c.first << "/" << c.second << "/" << c.third << " at " << h;

    // The dialog reads the hours and the server's clock.
    setHours(7, 15, 23);
    for (const auto& [hour, expected] : {std::pair{3, 3}, {7, 1}, {14, 1}, {15, 2}, {23, 3}}) {
        setHour(hour);
        dialog().Form_Load();
        EXPECT_EQ(checked(), expected) << hour;
    }
}

TEST_F(Shift, DescriptionsAndHoursDecideWhatIsOffered)
{
    frmShift& f = dialog();
    // Without descriptions or hours: the designed captions, the first shift.
    setHour(18);
    f.Form_Load();
    EXPECT_EQ(f.lblFirst->text(), "( 7AM - 3PM )");
    EXPECT_EQ(f.lblThird->text(), "( 11PM to 7PM )");
    EXPECT_EQ(checked(), 1);
    EXPECT_EQ(f.windowTitle(), "Shift Entry");

    // An empty first description disables its option; the hours show it again, still disabled,
    // and it can be the preselected one. An hour of 0 hides a shift.
    exec("INSERT INTO tbCSShiftDesc (CSFirstShift, CSSecondShift, CSThirdShift) VALUES (NULL, 'Day', 'Night')");
    setHours(7, 15, 0);
    setHour(9);
    f.Form_Load();
    EXPECT_EQ(f.lblSecond->text(), "( Day )");
    EXPECT_FALSE(f.optFirst->isEnabled());
    EXPECT_FALSE(f.optFirst->isHidden());
    EXPECT_FALSE(f.lblFirst->isHidden());
    EXPECT_TRUE(f.optThird->isHidden());
    EXPECT_TRUE(f.lblThird->isHidden());
    EXPECT_EQ(checked(), 1);

    // An empty second description hides the shift when there are no hours.
    exec("UPDATE tbCSShiftDesc SET CSFirstShift = 'Morning', CSSecondShift = ''");
    exec("DELETE FROM tbCSShift");
    f.Form_Load();
    EXPECT_TRUE(f.optFirst->isEnabled());
    EXPECT_TRUE(f.optSecond->isHidden());
    EXPECT_FALSE(f.optThird->isHidden());
    EXPECT_EQ(checked(), 1);

    // An hour that is not set counts as 0.
    setHours(7, QVariant(), 23);
    EXPECT_TRUE(ShiftInfo().GetShiftTime());
    EXPECT_EQ(ShiftInfo().SecondHour(), 0);
}

TEST_F(Shift, FirstShowingTakesTheShiftWithoutAQuestion)
{
    EXPECT_EQ(dialog().Shift(), 0);
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('10', 1), ('11', 0)");
    setHours(7, 15, 23);
    setHour(16);
    show([&](frmShift& f) {
        EXPECT_EQ(checked(), 2);
        EXPECT_TRUE(f.Frame3->isHidden());
        EXPECT_TRUE(f.frameLocation->isHidden());
        f.cmdOK->click();
    });
    EXPECT_EQ(dialog().Shift(), 2);
    EXPECT_EQ(mdlMain::StockLocationID, "21");
    EXPECT_EQ(mdlMain::RuzoderoduLocationID, "21");
    EXPECT_EQ(mainWindow->calls, QStringList{"critical 21"});
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(Shift, ChangeShiftAsksOnlyWhenTheShiftChanges)
{
    exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('10', 1), ('11', 1)");
    setHours(7, 15, 23);
    setHour(9);
    firstShowing(1);
    mainWindow->calls.clear();

    // Same shift: no question, the locations and the checks again.
    mdlMain::StockLocationID.clear();
    show([&](frmShift& f) { f.cmdOK->click(); });
    EXPECT_EQ(dialog().Shift(), 1);
    EXPECT_FALSE(mdlMain::ShiftChangedByUser);
    EXPECT_EQ(mdlMain::StockLocationID, "21");
    EXPECT_EQ(mainWindow->calls, (QStringList{"critical 21", "expiring 21"}));
    EXPECT_TRUE(prompts->shown.isEmpty());

    // Another shift, No: the dialog closes with the shift kept.
    prompts->answer(BoxAnswer::No);
    EXPECT_EQ(show([&](frmShift& f) {
                  f.optThird->setChecked(true);
                  f.cmdOK->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(dialog().Shift(), 1);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "Are you sure to change the shift?");
    EXPECT_EQ(prompts->last().title, "Dalvo Vuzerevoze");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Question);
    EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::YesNo);

    // Yes: the new shift, and from now on the dialog preselects the chosen shift.
    prompts->answer(BoxAnswer::Yes);
    show([&](frmShift& f) {
        f.optThird->setChecked(true);
        f.cmdOK->click();
    });
    EXPECT_EQ(dialog().Shift(), 3);
    EXPECT_TRUE(mdlMain::ShiftChangedByUser);
    show([&](frmShift& f) {
        EXPECT_EQ(checked(), 3);
        f.cmdOK->click();
    });
}

TEST_F(Shift, ActivationAfterTheFirstShowing)
{
    setHours(7, 15, 23);
    setHour(9);
    firstShowing(1);
    setHour(16); // the clock has passed the second shift's start

    // Without auto-detection the current shift is selected again.
    show([&](frmShift& f) {
        EXPECT_EQ(checked(), 1);
        EXPECT_TRUE(f.optSecond->isEnabled());
        f.cmdOK->click();
    });

    // With it, the time-based choice stays but only the current shift can be clicked; OK with
    // the disabled choice proposes the change.
    mdlMain::IsHasAutoDetectShift = true;
    prompts->answer(BoxAnswer::No);
    show([&](frmShift& f) {
        EXPECT_EQ(checked(), 2);
        EXPECT_FALSE(f.optSecond->isEnabled());
        EXPECT_FALSE(f.optThird->isEnabled());
        EXPECT_TRUE(f.optFirst->isEnabled());
        f.cmdOK->click();
    });
    EXPECT_EQ(prompts->shown.size(), 1);
    show([&](frmShift& f) {
        f.optFirst->click();
        f.cmdOK->click();
    });
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(dialog().Shift(), 1);
}

TEST_F(Shift, MovrelShowsTheLocationFrame)
{
    mdlMain::ClientName = "MOVREL";
    show([&](frmShift& f) {
        EXPECT_FALSE(f.frameLocation->isHidden());
        EXPECT_TRUE(f.optLocation[0]->isChecked());
        // The OK button stays below the frame.
        EXPECT_GT(f.cmdOK->geometry().top(), f.frameLocation->geometry().bottom());
        f.optLocation[2]->setChecked(true);
        f.cmdOK->click();
    });
    EXPECT_EQ(mdlMain::StockLocationID, "21");
    EXPECT_EQ(mdlMain::RuzoderoduLocationID, "21");
}

TEST_F(Shift, PerUserClientConfirmsTheStartingSlipNumber)
{
    mdlMain::ClientName = "JEM_old";
    exec("INSERT INTO tbDalvoOxygen (IdNum, RefNum) VALUES ('1001', 'C000001C'), ('1002', 'C41C')");

    // No counter row: 000001 is offered and tested as C000001C, which is taken; the clerk
    // types another number and Enter moves on to OK.
    prompts->answer(BoxAnswer::Ok);
    int result = show([&](frmShift& f) {
        EXPECT_FALSE(f.Frame3->isHidden());
        EXPECT_EQ(f.txtChargeslip->text(), "000001");
        f.cmdOK->click();
        EXPECT_EQ(f.result(), QDialog::Rejected); // still open
        EXPECT_EQ(prompts->texts(), QStringList{"Chargeslip already exists."});
        EXPECT_EQ(prompts->last().title, "MESSAGE");
        EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
        EXPECT_EQ(dialog().Shift(), 1); // the shift is taken all the same
        f.txtChargeslip->clear();
        typeText(f.txtChargeslip, "x40");
        EXPECT_EQ(f.txtChargeslip->text(), "40"); // only digits
        f.txtChargeslip->setFocus();
        pressKey(f.txtChargeslip, Qt::Key_Return, "\r");
        f.cmdOK->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(conn().scalar("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = '0001'").toInt(), 40);

    // The next showing offers the stored counter.
    mdlMain::ShiftPromptPending = false;
    show([&](frmShift& f) {
        EXPECT_EQ(f.txtChargeslip->text(), "40");
        f.cmdOK->click();
    });
    EXPECT_EQ(prompts->shown.size(), 1);
}

TEST_F(Shift, FailureInLoadingEndsTheProgram)
{
    exec("DROP TABLE tbCSShiftDesc");
    prompts->answer(BoxAnswer::Ok);
    dialog().Form_Load();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(prompts->last().title, "Application Error");
    EXPECT_TRUE(prompts->last().text.endsWith("\nin prjDalvoRuzoderodu.frmShift.Form_Load at line 106"))
        << prompts->last().text.toStdString();
}

TEST(MainWindowTitle, NamesTheShift)
{
    QCoreApplication::setApplicationVersion("1.0.0");
    EXPECT_EQ(MainWindowTitle(1), "Dalvo Vuzerevoze (First Shift) v.1.0.0");
    EXPECT_EQ(MainWindowTitle(3), "Dalvo Vuzerevoze (Third Shift) v.1.0.0");
}

} // namespace
