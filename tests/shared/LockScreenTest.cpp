/*
 * Exercises the lock screen's sign-in and the idle lock that raises it. A sign-in fills the two
 * entries and runs the OK picture's handler; success makes that employee the desk user in the
 * mdlMain globals and sets frmLogOff::Entered, while a confirmed exit clears Entered and sets
 * ExitConfirmed. The idle tests replace the clock with fixed tick counts and call the timer slot
 * themselves, so nothing waits for real time. Message boxes are answered by the scripted prompter,
 * and an answer has to be queued before the action that asks.
 */
#include "DemoHospital.h"
#include "components/Session.h"
#include "components/modEncryption.h"
#include "platform/IdleClock.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "shared/IdleLock.h"
#include "shared/UserRights.h"
#include "shared/frmLogOff.h"
#include "support/DeskFixture.h"
#include "support/PasswordRows.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using platform::BoxAnswer;
using platform::BoxIcon;
using testsupport::PasswordRow;

// Gives the desk four employees of department 76, one of them without a password, so that refusals
// and changes of user can be told apart.
class LockScreen : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::setTestScrambler();
        testsupport::addPasswordRow(conn(), {"0001", "clerk", "76", "", "", "DELA CRUZ", "JUAN", "CLERK"});
        testsupport::addPasswordRow(conn(), {"0002", "Night Shift", "76", "", "", "SANTOS", "MARIA", "PHARMACIST"});
        testsupport::addPasswordRow(conn(), {"AB12", "pw", "76", "", "", "LIM", "BEN", "AIDE"});
        // The null variant stores no password at all, which must be refused like a wrong one.
        testsupport::addPasswordRow(conn(), {"0003", QVariant(), "76"});
        // Only 0002 gets a settings row, so reading this right later proves that the rights are
        // those of the new employee.
        exec("INSERT INTO tbDalvoUserSettings (EmployeeID, CanManualPosting) VALUES ('0002', 1)");
    }
    void TearDown() override
    {
        // Drops the fixed tick count the idle tests set, so that it does not carry over into the
        // next test.
        platform::setTickCount(std::nullopt);
        DeskFixture::TearDown();
    }

    // Runs the sign-in with the two entries; returns whether the screen accepted.
    static bool signIn(frmLogOff& screen, const QString& employeeNo, const QString& password)
    {
        screen.txtEmplNo->setText(employeeNo);
        screen.txtPassword->setText(password);
        // Calls the OK picture's handler directly, so the screen need not be shown. A new dialog's
        // result is Rejected until it is accepted, which is why the callers use a fresh screen for
        // each attempt.
        screen.Image1_Click();
        return screen.result() == QDialog::Accepted;
    }
};

TEST_F(LockScreen, SignInChecks)
{
    // The entry checks come in order: a blank employee number, then a blank password, then the
    // look-up. An unknown number, a wrong password and a missing password share one message, so
    // the text does not tell which of them failed.
    struct Case {
        const char* employeeNo;
        const char* password;
        const char* message; // nullptr: signed in
        BoxIcon icon;
    } cases[] = {
        {"", "x", "You have not entered your Employee # yet.", BoxIcon::Information},
        {"   ", "x", "You have not entered your Employee # yet.", BoxIcon::Information},
        {"0002", "  ", "You have not entered your password.", BoxIcon::Information},
        {"9999", "x", "Invalid identification entry!", BoxIcon::Exclamation},
        {"0002", "wrong", "Invalid identification entry!", BoxIcon::Exclamation},
        {"0003", "x", "Invalid identification entry!", BoxIcon::Exclamation}, // no stored password
        {"x' OR 1=1 --", "x", "Invalid identification entry!", BoxIcon::Exclamation},
        {" 0002 ", " NIGHT shift ", nullptr, BoxIcon::None}, // blanks ignored, letter case too
    };
    for (const Case& c : cases) {
        frmLogOff screen;
        prompts->shown.clear();
        // An answer is queued only where a refusal is expected; the accepted case must show no
        // box.
        if (c.message)
            prompts->answer(BoxAnswer::Ok);
        EXPECT_EQ(signIn(screen, c.employeeNo, c.password), c.message == nullptr) << c.employeeNo;
        if (c.message) {
            ASSERT_EQ(prompts->shown.size(), 1) << c.employeeNo;
            EXPECT_EQ(prompts->last().text, c.message);
            EXPECT_EQ(prompts->last().title, "MESSAGE");
            EXPECT_EQ(prompts->last().icon, c.icon);
            EXPECT_EQ(screen.txtPassword->text(), c.password); // entries stay for another try
        }
    }
    // Seven refusals in a row do not end the program.
    EXPECT_EQ(programEnds, 0);
}

TEST_F(LockScreen, AnotherEmployeeBecomesTheDeskUser)
{
    frmLogOff screen;
    // Constructing the screen is enough to raise this flag to -1; the idle tests find it back at 0
    // once the screen has closed.
    EXPECT_EQ(mdlMain::LockScreenShown, -1);
    ASSERT_TRUE(signIn(screen, "0002", "night shift"));
    EXPECT_TRUE(frmLogOff::Entered());
    EXPECT_EQ(mdlMain::CurrentUserID, "0002");
    EXPECT_EQ(mdlMain::CurrentUserName, "SANTOS, MARIA");
    EXPECT_EQ(mdlMain::CurrentUserPosition, "PHARMACIST");
    EXPECT_EQ(mdlMain::SessionUser->employeecode(), "0002");
    EXPECT_EQ(mdlMain::SessionUser->EmployeeName(), "SANTOS, MARIA");
    // The workstation stays the same when the employee changes.
    EXPECT_EQ(mdlMain::HostID, "WS01");
    // The rights now read are the new employee's.
    EXPECT_TRUE(CurrentUserRights().can(Right::CanManualPosting));
    EXPECT_TRUE(CurrentUserRights().hasRow);
}

// The lock screen admits exactly whom the start-up sign-in admits: employees of the desk's
// department, each with their own password. Anyone else taking over the desk could grant
// themselves every right.
TEST_F(LockScreen, AdmitsExactlyWhomTheStartUpSignInAdmits)
{
    // None of these five belongs to department 76. Department 760 begins with 76 and employee 7700
    // has an empty department, so a prefix comparison or a blank taken as a match would admit
    // them.
    testsupport::addPasswordRow(conn(), {"1500", "super", "15", "A", "S", "CRUZ", "ROSA", "SUPERVISOR"});
    testsupport::addPasswordRow(conn(), {"1200", "cash", "12", "", "", "TAN", "LEO", "CASHIER"});
    testsupport::addPasswordRow(conn(), {"0000", "root", "00", "A", "S", "GO", "ED", "EDP"});
    testsupport::addPasswordRow(conn(), {"7600", "nurse", "760", "", "", "UY", "AL", "NURSE"});
    testsupport::addPasswordRow(conn(), {"7700", "aide", "", "", "", "SY", "BO", "AIDE"});

    // Every employee with a stored password tries the desk with their own password.
    const auto admitted = [&](auto signInOne) {
        QStringList ids;
        // Leaves out 0003, whose password is null, since there is nothing to unscramble and try.
        db::Recordset rs =
            conn().query("SELECT EmployeeId, Password FROM PASSWORD.tbpasswordmain WHERE Password IS NOT NULL "
                         "ORDER BY EmployeeId");
        for (; !rs.eof(); rs.moveNext()) {
            const QString id = rs.text("EmployeeId");
            // The stored password is unscrambled with the test key, so each employee offers the
            // right one and only the department can cause a refusal.
            if (signInOne(id, modEncryption::ScrambleText("D", testsupport::kTestPasswordKey, rs.text("Password"))))
                ids << id;
        }
        return ids;
    };
    const auto atStartUp = [&](const QString& id, const QString& password) {
        return bool(Kelmor_User::checkSignIn(conn(), id, password, "76", testsupport::kTestPasswordKey));
    };
    const auto atLockScreen = [&](const QString& id, const QString& password) {
        // A fresh screen for each employee: an accepted result left from the one before would
        // count the next as admitted.
        frmLogOff screen;
        return signIn(screen, id, password);
    };
    // The number of refusals depends on the rows in the table, so their boxes are let through
    // without queued answers.
    prompts->allowUnscriptedOk(); // the refusals

    EXPECT_EQ(admitted(atStartUp), QStringList({"0001", "0002", "AB12"}));
    EXPECT_EQ(admitted(atLockScreen), admitted(atStartUp));

    // Over the demo hospital too: its supervisor (department 15) and cashier stay out.
    demohospital::fill(conn(), {});
    // Of the demo hospital's employees only 1001 is added to the list.
    EXPECT_EQ(admitted(atStartUp), QStringList({"0001", "0002", "1001", "AB12"}));
    EXPECT_EQ(admitted(atLockScreen), admitted(atStartUp));
    EXPECT_EQ(programEnds, 0);
}

TEST_F(LockScreen, TypedEntriesTurnUpperCaseAndEnterMovesOnAndSignsIn)
{
    frmLogOff screen;
    screen.show();
    QTest::keyClicks(screen.txtEmplNo, "ab12");
    EXPECT_EQ(screen.txtEmplNo->text(), "AB12");
    QTest::keyClick(screen.txtEmplNo, Qt::Key_Return);
    // focusWidget() gives the child that would hold the focus if the window were active, so this
    // check does not depend on window activation.
    EXPECT_EQ(screen.focusWidget(), screen.txtPassword);
    QTest::keyClicks(screen.txtPassword, "pw");
    EXPECT_EQ(screen.txtPassword->text(), "PW");
    QTest::keyClick(screen.txtPassword, Qt::Key_Return);
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_EQ(mdlMain::CurrentUserID, "AB12");
}

TEST_F(LockScreen, EscAsksBeforeLeavingTheProgram)
{
    // Starts as signed in, so that No can be seen to leave the flag alone and Yes to clear it.
    frmLogOff::setEntered(true);
    frmLogOff screen;
    screen.show();
    screen.txtEmplNo->setText("0002");
    prompts->answer(BoxAnswer::No);
    QTest::keyClick(screen.txtEmplNo, Qt::Key_Escape);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.txtEmplNo->text(), "0002");
    EXPECT_TRUE(frmLogOff::Entered());
    EXPECT_FALSE(mdlMain::ExitConfirmed);

    prompts->answer(BoxAnswer::Yes);
    // Clicking the animation asks the same question as Esc.
    QTest::mouseClick(screen.Animation1, Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(frmLogOff::Entered());
    EXPECT_TRUE(mdlMain::ExitConfirmed);
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_EQ(prompts->last().text, "Are you sure to exit this program?");
    EXPECT_EQ(prompts->last().title, "MESSAGE");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Question);
    EXPECT_EQ(programEnds, 0); // the main window ends the program when it sees Entered false
}

TEST_F(LockScreen, AFailingLookUpOrAMissingKeyOnlyRefuses)
{
    // With the table gone the look-up itself fails, and the clerk still sees the ordinary refusal.
    exec("DROP TABLE PASSWORD.tbpasswordmain");
    prompts->answer(BoxAnswer::Ok);
    {
        frmLogOff screen;
        EXPECT_FALSE(signIn(screen, "0002", "night shift"));
    }
    EXPECT_EQ(prompts->last().text, "Invalid identification entry!");

    // The table is still missing here, yet the message speaks of the key, so an empty key is
    // reported ahead of the failed look-up.
    platform::SaveSetting("Dalvo Module", "Security", "PasswordKey", "");
    prompts->answer(BoxAnswer::Ok);
    frmLogOff screen;
    EXPECT_FALSE(signIn(screen, "0002", "night shift"));
    EXPECT_TRUE(prompts->last().text.contains("password key"));
    EXPECT_EQ(programEnds, 0);
    // Neither refusal changes the desk user.
    EXPECT_EQ(mdlMain::CurrentUserID, "0001");
}

TEST_F(LockScreen, OkPictureHighlightsUnderTheMouse)
{
    frmLogOff screen;
    screen.show();
    EXPECT_TRUE(screen.Image1[0]->isVisible());
    EXPECT_FALSE(screen.Image1[1]->isVisible());
    // The two pictures lie exactly on top of each other, so swapping their visibility highlights
    // the button in place.
    EXPECT_EQ(screen.Image1[1]->geometry(), screen.Image1[0]->geometry());
    // The enter event is sent by hand to the plain picture; moving over the screen itself, outside
    // the picture, brings the plain one back.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(screen.Image1[0], &enter);
    EXPECT_TRUE(screen.Image1[1]->isVisible());
    EXPECT_FALSE(screen.Image1[0]->isVisible());
    QTest::mouseMove(&screen, QPoint(5, 5));
    EXPECT_TRUE(screen.Image1[0]->isVisible());
    EXPECT_FALSE(screen.Image1[1]->isVisible());
}

// Adds a controlled clock and a hospital record to the lock screen fixture, and counts how often
// the lock screen is shown.
class IdleLocking : public LockScreen {
protected:
    void SetUp() override
    {
        LockScreen::SetUp();
        // The idle time is left null so that the built-in limit of 59 seconds applies unless a
        // test sets another.
        exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (ClientName, PHDalvoIdleTime) VALUES ('X', NULL)");
        frmLogOff::setEntered(true); // as the main window's load sets it
        // Equal ticks mean no idle time at the start.
        platform::setTickCount(100000);
        platform::setLastInputTick(100000);
    }
    // Each showing of the lock screen runs the script on the shown screen.
    void onLockScreen(std::function<void(frmLogOff&)> script)
    {
        // Stands in for the modal run: shows the screen, lets the script act on it and returns the
        // result the script left. The script is copied into the handler and serves each showing
        // until another is set.
        platform::setModalHandler("frmLogOff", [this, script](QDialog& d) {
            ++showings;
            auto& screen = static_cast<frmLogOff&>(d);
            screen.show();
            script(screen);
            return screen.result();
        });
    }
    // Counts from the last input, not from the present tick: with the input at 100000,
    // idleFor(60000) sets the clock to 160000.
    void idleFor(int ms) { platform::setTickCount(platform::lastInputTick() + quint32(ms)); }
    int showings = 0;
};

TEST_F(IdleLocking, LimitFromTheHospitalRecord)
{
    EXPECT_EQ(IdleLock::GetIdleTimeLimit(), 59);
    exec("UPDATE PATIENT_DATA.tbHospitalInfo SET PHDalvoIdleTime = ?", {300});
    EXPECT_EQ(IdleLock::GetIdleTimeLimit(), 300);

    // The limit is read for both clients, but for the first one the timer is not started, so its
    // desks do not lock by themselves.
    for (const char* client : {"HORVI", "MOVREL"}) {
        mdlMain::ClientName = client;
        IdleLock lock;
        lock.start();
        EXPECT_EQ(lock.IdleTimeLimit, 300);
        EXPECT_EQ(lock.TimerAutoLock->isActive(), QString(client) != "HORVI") << client;
        EXPECT_EQ(lock.TimerAutoLock->interval(), 1000);
    }
}

TEST_F(IdleLocking, LocksOnceAboveTheLimitAndAgainAfterTheScreenClosed)
{
    IdleLock lock;
    lock.start();
    qint64 shown = -1;
    QObject::connect(&lock, &IdleLock::idleTimeMeasured, [&](qint64 s) { shown = s; });
    onLockScreen([&](frmLogOff& screen) {
        EXPECT_EQ(mdlMain::LockScreenShown, -1);
        // The idle time is now far above the limit, so only the mark that a screen is already up
        // keeps the second expiry from opening another; showings would count it.
        idleFor(200000);
        lock.TimerAutoLock_Timer(); // a second expiry while the screen is up opens nothing
        EXPECT_TRUE(signIn(screen, "0002", "NIGHT SHIFT"));
    });

    // 59000 ms measure as 59 seconds, which equals the limit and does not lock; 60000 ms measure
    // as 60 and do.
    idleFor(59000);
    lock.TimerAutoLock_Timer();
    EXPECT_EQ(shown, 59);
    EXPECT_EQ(showings, 0); // strictly greater than the limit

    idleFor(60000);
    lock.TimerAutoLock_Timer();
    EXPECT_EQ(showings, 1);
    EXPECT_EQ(mdlMain::LockScreenShown, 0);
    EXPECT_TRUE(frmLogOff::Entered()); // the program goes on
    EXPECT_EQ(mdlMain::CurrentUserID, "0002");

    // Noting an input begins a new idle period. One second into it nothing opens; at 61 seconds
    // the screen comes up a second time.
    platform::noteInput();
    idleFor(1000);
    lock.TimerAutoLock_Timer();
    EXPECT_EQ(showings, 1);
    idleFor(61000);
    lock.TimerAutoLock_Timer();
    EXPECT_EQ(showings, 2);
}

TEST_F(IdleLocking, LogOffEndsWithASignInOrAConfirmedExit)
{
    IdleLock lock;
    onLockScreen([&](frmLogOff& screen) {
        // Log-off clears the flag before the screen appears, so only a completed sign-in sets it
        // again.
        EXPECT_FALSE(frmLogOff::Entered());
        EXPECT_TRUE(signIn(screen, "0001", "clerk"));
    });
    lock.LogOff();
    EXPECT_TRUE(frmLogOff::Entered());
    EXPECT_FALSE(mdlMain::ExitConfirmed);
    EXPECT_EQ(mdlMain::LockScreenShown, 0);

    // Replaces the first script; this one leaves by Esc and a confirmed exit.
    onLockScreen([&](frmLogOff& screen) {
        prompts->answer(BoxAnswer::Yes);
        QTest::keyClick(screen.txtPassword, Qt::Key_Escape);
    });
    lock.LogOff();
    EXPECT_FALSE(frmLogOff::Entered());
    EXPECT_TRUE(mdlMain::ExitConfirmed);
    EXPECT_EQ(mdlMain::LockScreenShown, 0);

    // After a Log-off the idle lock still works.
    lock.start();
    idleFor(60000);
    lock.TimerAutoLock_Timer();
    // Two log-offs and this idle lock make three. The exit script is still in place and closes the
    // third screen too.
    EXPECT_EQ(showings, 3);
}
