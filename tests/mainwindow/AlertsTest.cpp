/*
 * Drives the main window's alerts by hand and checks what each tick, click or activation leaves
 * behind: labels, badges, timers, lists, status bar text and the characters' requests. Plain tests
 * cover the statement choice, the colour cycles, the poll guard and the double-click routing
 * without a window. The rest share a fixture that installs recording characters, fills the demo
 * database and then leaves each test to adjust rows and settings before or after open(). Time
 * passes through tick() alone in these tests, so the order of ticks decides the outcome, and a
 * stopped timer counts as a state to be checked.
 */
#include "DemoHospital.h"
#include "MainWindowFixture.h"
#include "db/Procedures.h"
#include "mainwindow/AlertPoll.h"
#include "mainwindow/Assistants.h"
#include "mainwindow/frmClearPatient.h"
#include "mainwindow/frmDischargeNotice.h"
#include "mainwindow/PendingAlerts.h"
#include "mainwindow/ReturnsAlert.h"
#include "platform/AppError.h"
#include "platform/Assistant.h"
#include "support/ProcedureOverride.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>

namespace {

// The manual tick driver: a timer fires only while it is running, as on the desk.
bool tick(QTimer* t)
{
    // The result doubles as an assertion: false tells a test that the timer is stopped, so that
    // path cannot be reached on the desk either.
    if (!t->isActive())
        return false;
    // QTimer reacts to an event carrying its own id, so the id is taken from the timer itself.
    QTimerEvent e(t->timerId());
    // sendEvent delivers at once, without an event loop, so directly connected slots have finished
    // when tick() returns and their effects can be checked on the next line.
    QCoreApplication::sendEvent(t, &e);
    return true;
}

// Records every request made of the characters, as "peedy: Speak <text>".
class RecordedAssistant : public platform::Assistant {
public:
    // The log is kept by reference and must outlive the character. Several characters can write to
    // one log, which preserves the order of requests between them.
    RecordedAssistant(QString id, QStringList& log)
        : m_id(std::move(id))
        , m_log(log)
    {
    }
    void Show() override { m_log << m_id + ": Show"; }
    void Play(const QString& a) override { m_log << m_id + ": Play " + a; }
    void Speak(const QString& t) override { m_log << m_id + ": Speak " + t; }
    void Hide() override { m_log << m_id + ": Hide"; }
    void Stop() override { m_log << m_id + ": Stop"; }
    // Stands in for the user: raises the signal the owner of the character listens to, and logs
    // nothing itself.
    void doubleClick() { emit doubleClicked(); }

private:
    QString m_id;
    QStringList& m_log;
};

// One complete announcement, in order. Tests compare the whole list, so an added, missing or
// swapped request fails them.
const QStringList kPeedyAnnounces{"peedy: Show", "peedy: Play announce", "peedy: Speak Hi i'm Peedy. You have pending requests!",
                                  "peedy: Speak To process requests, double click me!", "peedy: Play idle1_1"};

using testsupport::ProcedureOverride;

// A main window over the demo hospital with recording characters. SetUp does not open the window,
// so a test can still change rows or mdlMain settings that must be in place when open() runs.
class Alerts : public testsupport::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base comes first because conn(), used below to fill the demo data, belongs to it.
        MainWindowFixture::SetUp();
        // Installed before a test calls open(), because the window's characters are made through
        // this function. It captures the fixture, so it must not stay installed once the fixture
        // is gone.
        platform::setAssistantMaker([this](const QString& id) -> std::unique_ptr<platform::Assistant> {
            auto a = std::make_unique<RecordedAssistant>(id, requests);
            // A plain pointer beside the owner's unique_ptr: it is good for as long as the window
            // keeps the character. Opening a second window replaces the entry under the same id.
            characters[id] = a.get();
            return a;
        });
        demohospital::fill(conn(), {});
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Drops the function that captured this fixture, so a later test cannot reach a destroyed
        // object through it.
        platform::setAssistantMaker({});
    }
    PendingAlerts& strip() { return *window->pendingAlerts; }
    // isHidden() tells whether the widget itself was hidden. isVisible() would also depend on its
    // parents being on screen, which is not what these tests ask.
    static bool shown(const QWidget* w) { return !w->isHidden(); }
    // Serves every pending request line of the kind given.
    void serve(const char* idNum) { exec("UPDATE tbPharmaCommunication SET RecordStatus = 'C' WHERE IDNum = ?", {idNum}); }
    // Limited to the 'CS' lines, so the returns, filed under 'CC', stay as they are.
    void serveAll() { exec("UPDATE tbPharmaCommunication SET RecordStatus = 'C' WHERE RevenueID = 'CS'"); }
    void addERVisitWithRequest()
    {
        // The ERNum marks the visit as an E.R. one. Whether its request counts with the
        // out-patients or apart from them then depends on the separate E.R. setting.
        exec("INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, ERNum) VALUES ('777E', '000455', 12)");
        exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Quantity) "
             "VALUES ('777E', '000455', 'ER', 'CS', '100101', 1)");
    }

    // The characters hold a reference to this list, so tests empty it in place between steps to
    // see only what the next step asks for.
    QStringList requests;
    std::map<QString, RecordedAssistant*> characters;
};

TEST(PendingStatements, MovrelAddsTheLocationToAllButTheERCheck)
{
    struct Case {
        PendingCheck check;
        const char* client;
        const char* procedure;
        QVariantList arguments;
    } cases[] = {
        {PendingCheck::In, "VONT", "PharmaDalvo_Check_Communication_In", {"CS"}},
        {PendingCheck::In, "MOVREL", "PharmaDalvo_Check_Communication_In", {"CS", "136"}},
        {PendingCheck::Out, "VONT", "PharmaDalvo_Check_Communication_Out", {"CS"}},
        {PendingCheck::Out, "MOVREL", "PharmaDalvo_Check_Communication_Out", {"CS", "136"}},
        {PendingCheck::OutER, "MOVREL", "PharmaDalvo_Check_Communication_Out_ER", {"CS"}},
        {PendingCheck::InCount, "MOVREL", "PharmaDalvo_Check_Communication_In_Count", {"CS", "136"}},
        {PendingCheck::OutCount, "", "PharmaDalvo_Check_Communication_Out_Count", {"CS"}},
        {PendingCheck::OutCount, "MOVREL", "PharmaDalvo_Check_Communication_Out_Count", {"CS", "136"}},
    };
    for (const Case& c : cases) {
        // The location "136" is passed in every case, also where the expected arguments lack it.
        // This shows that the client name and the kind of check decide: In for MOVREL gives {"CS",
        // "136"}, In for VONT and OutER for MOVREL give {"CS"}.
        const PendingCall call = pendingCall(c.check, "CS", c.client, "136");
        EXPECT_EQ(call.procedure, c.procedure);
        EXPECT_EQ(call.arguments, c.arguments) << c.procedure << " " << c.client;
    }
}

TEST(AlertColours, PulseCycleFromDarkRedAndReturnButtonSteps)
{
    // The values are packed colours with red in the lowest byte: 12632319 is 0xC0C0FF, a pale red,
    // and 64 is 0x000040, the darkest. From 64 the cycle jumps to the palest shade and darkens
    // through 8421631, 255, 192 and 128 back to 64, so six steps close it.
    QList<int> cycle{64};
    for (int i = 0; i < 6; ++i)
        cycle << nextPulseColour(cycle.last());
    EXPECT_EQ(cycle, (QList<int>{64, 12632319, 8421631, 255, 192, 128, 64}));
    EXPECT_EQ(nextPulseColour(0x800000), 0x800000); // off the cycle: unchanged

    // Six shades serve twelve steps: 0 to 5 darken and 6 to 11 go back. Step 6 maps to 11 - 6 = 5
    // and step 11 to 0, so the darkest shade is held for two steps, and so is the brightest when
    // the count wraps.
    const QColor shades[] = {{255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {192, 192, 0}, {128, 128, 0}, {64, 64, 0}};
    for (int step = 0; step < 12; ++step)
        EXPECT_EQ(returnPulseColour(step), shades[step < 6 ? step : 11 - step]) << step;
}

TEST(AlertPolling, AFailureIsToldOnceAndATickNeverReenters)
{
    QStringList told;
    // The callback receives the text to show. An empty text means the trouble is over, so the
    // receiver can clear its message with the same call.
    AlertPoll poll("the in-patient requests", [&](const QString& m) { told << m; });
    bool fail = true;
    int runs = 0;
    const auto check = [&] {
        // Counted before the throw, so failed runs are included and the test can tell a silent
        // retry from a skipped one.
        ++runs;
        if (fail)
            throw platform::AppError(3704, "db", "The server cannot be reached.");
    };
    // run() turns the exception into false. Only the first of the three failures reaches told,
    // because the poll remembers that it is already failing.
    EXPECT_FALSE(poll.run(check));
    EXPECT_FALSE(poll.run(check));
    EXPECT_FALSE(poll.run(check));
    EXPECT_EQ(runs, 3); // every tick tries again
    EXPECT_EQ(told, QStringList{"Could not check the in-patient requests: The server cannot be reached."});
    fail = false;
    EXPECT_TRUE(poll.run(check));
    // The first success after a failure adds one entry, the empty one. The success after that adds
    // none, so the size stays at 2.
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(told.last().isEmpty()); // working again
    EXPECT_TRUE(poll.run(check));
    EXPECT_EQ(told.size(), 2);

    // A tick still open (a window shown from it, say) keeps the next one out.
    int inner = 0;
    // The outer run is still open when the inner one is tried, so the inner returns false without
    // calling its check, while the outer completes and returns true.
    EXPECT_TRUE(poll.run([&] { EXPECT_FALSE(poll.run([&] { ++inner; })); }));
    EXPECT_EQ(inner, 0);
}

TEST_F(Alerts, WatchStatesOfTheInPatientRequests)
{
    open();
    PendingAlerts& s = strip();
    // At load every watch is watching.
    EXPECT_TRUE(s.timerDetect->isActive());
    // The in-patient pulse timer rests until something is found, while the blink timers of the
    // other two watches already run at load.
    EXPECT_FALSE(s.timerB->isActive());
    EXPECT_TRUE(s.TimerOutB->isActive());
    EXPECT_TRUE(s.TimerERB->isActive());
    EXPECT_TRUE(s.TimerColor->isActive());
    EXPECT_EQ(s.timerDetect->interval(), 10000);
    EXPECT_EQ(s.timerB->interval(), 250);
    EXPECT_TRUE(shown(s.lblPendingBlueIn));
    EXPECT_FALSE(shown(s.lblPendingBlackIn));
    EXPECT_FALSE(shown(s.lblPendingRed));

    // Watching to alerting.
    EXPECT_TRUE(tick(s.timerDetect));
    EXPECT_TRUE(shown(s.lblPendingBlackIn));
    EXPECT_FALSE(shown(s.lblPendingBlueIn));
    // Detecting and pulsing exclude each other: finding a request stops timerDetect and starts
    // timerB.
    EXPECT_FALSE(s.timerDetect->isActive());
    EXPECT_TRUE(s.timerB->isActive());
    // The pulse copies the colour the colour timer steps.
    tick(s.TimerColor);
    // The order matters. TimerColor moves the shared colour on from 64 to 12632319, and timerB
    // then copies it to the label. Ticked the other way round, the label would get the colour from
    // before the step.
    tick(s.timerB);
    EXPECT_EQ(PendingAlerts::background(s.lblPendingBlackIn), 12632319);
    tick(s.TimerColor);
    tick(s.timerB);
    EXPECT_EQ(PendingAlerts::background(s.lblPendingBlackIn), 8421631);

    // A request form acknowledges: the label stays, still, until the next tick decides.
    s.AcknowledgeInPatient();
    // Acknowledging swaps the two timers back but leaves the black label up, because no check has
    // been made yet.
    EXPECT_FALSE(s.timerB->isActive());
    EXPECT_TRUE(s.timerDetect->isActive());
    // The shared colour moves on, but with timerB stopped nothing copies it, so the label keeps
    // 8421631.
    tick(s.TimerColor);
    EXPECT_EQ(PendingAlerts::background(s.lblPendingBlackIn), 8421631);
    EXPECT_TRUE(shown(s.lblPendingBlackIn));
    tick(s.timerDetect);
    EXPECT_TRUE(s.timerB->isActive()); // requests still wait: pulsing again

    // Requests served elsewhere keep it pulsing until a node click.
    serveAll();
    // The detecting timer is stopped while the label pulses, so no check runs that could notice
    // the requests are gone.
    EXPECT_FALSE(tick(s.timerDetect));
    EXPECT_TRUE(shown(s.lblPendingBlackIn));
    click("_0");
    EXPECT_FALSE(shown(s.lblPendingBlackIn));
    EXPECT_TRUE(shown(s.lblPendingBlueIn));
    EXPECT_TRUE(s.timerDetect->isActive());
    EXPECT_FALSE(s.timerB->isActive());
    // The node click acknowledges the other watches too, which stops the out-patient blink timer
    // that has been running since load.
    EXPECT_FALSE(s.TimerOutB->isActive());
    tick(s.timerDetect);
    EXPECT_TRUE(shown(s.lblPendingBlueIn)); // nothing waits: stays watching
    EXPECT_TRUE(s.timerDetect->isActive());
}

TEST_F(Alerts, OutPatientAndERWatches)
{
    addERVisitWithRequest();
    open();
    PendingAlerts& s = strip();
    // Without a separate E.R. the E.R. box stays hidden and its tick keeps the quiet label.
    EXPECT_TRUE(s.Picture3->isHidden());
    tick(s.TimerER);
    EXPECT_TRUE(shown(s.lblPendingBlueER));
    EXPECT_TRUE(s.TimerER->isActive());
    tick(s.TimerOut);
    EXPECT_TRUE(shown(s.lblPendingBlackOut));
    EXPECT_EQ(s.lblCountOutReq->text(), "2"); // 454B and the E.R. visit

    // The old window goes before the new one opens, and its strip with it. The reference s is dead
    // from here on, hence the new reference er below.
    window.reset();
    mdlMain::IsSeparateER = true;
    exec("UPDATE tbHospitalInfo SET IsSeparateER = 1");
    open();
    PendingAlerts& er = strip();
    EXPECT_FALSE(er.Picture3->isHidden());
    tick(er.TimerOut);
    EXPECT_EQ(er.lblCountOutReq->text(), "1"); // the E.R. visit is counted apart
    tick(er.TimerER);
    EXPECT_TRUE(shown(er.lblPendingBlackER));
    EXPECT_FALSE(er.TimerER->isActive());
    EXPECT_TRUE(er.TimerERB->isActive());

    // Its click opens the E.R. list and is remembered as 3, which an activation does not reopen.
    QTest::mouseClick(er.lblPendingBlackER, Qt::LeftButton);
    // As these tests use it, intLastRequest holds 1 after the in-patient label, 2 after the
    // out-patient label, 3 after the E.R. label, and 0 while none has been clicked.
    EXPECT_EQ(window->intLastRequest, 3);
    EXPECT_EQ(frmPharma::nodeKey(window->treCategory->currentItem()->parent()), frmPharma::nodeKey(window->Node(4)));
    EXPECT_EQ(column(1), QStringList{"777E"});
    EXPECT_FALSE(shown(er.lblPendingBlackER)); // acknowledged by the node click
    click("_0");
    // With 3 remembered, the activation leaves the list as the click on "_0" left it. With 1 it
    // would open the in-patient list again.
    window->Form_Activate();
    EXPECT_TRUE(column(0).join("").isEmpty());
}

TEST_F(Alerts, LabelClicksOpenTheirListsAndAreRemembered)
{
    open();
    PendingAlerts& s = strip();
    tick(s.timerDetect);
    tick(s.TimerOut);
    QTest::mouseClick(s.lblPendingBlackOut, Qt::LeftButton);
    EXPECT_EQ(window->intLastRequest, 2);
    EXPECT_EQ(column(1), QStringList{"454B"});
    EXPECT_FALSE(shown(s.lblPendingBlackIn)); // one click acknowledges all three
    EXPECT_FALSE(shown(s.lblPendingBlackOut));

    // The out-patient click hid this label and set its watch detecting again, so a tick has to
    // bring it back before it can be clicked.
    tick(s.timerDetect);
    QTest::mouseClick(s.lblPendingBlackIn, Qt::LeftButton);
    EXPECT_EQ(window->intLastRequest, 1);
    QStringList admissions = column(1);
    // Sorted here so that the comparison does not depend on the order in which the list shows the
    // admissions.
    admissions.sort();
    EXPECT_EQ(admissions, (QStringList{"26001201", "26001202", "26001203"}));
    click("_0");
    window->Form_Activate(); // the next activation reopens the in-patient list
    EXPECT_EQ(column(1).size(), 3);
}

TEST_F(Alerts, BadgesShowTheCountHideAtZeroAndKeepWithoutARow)
{
    open();
    PendingAlerts& s = strip();
    tick(s.timerDetect);
    EXPECT_FALSE(s.Picture4->isHidden());
    EXPECT_EQ(s.lblCountInReq->text(), "3");
    {
        // A result without a row differs from a count of zero: the check returns false and the
        // badge keeps its last number, here 3. The override ends with its block.
        ProcedureOverride none("PharmaDalvo_Check_Communication_In_Count", [](db::ProcCall&) { return db::Recordset(); });
        EXPECT_FALSE(s.CheckPendingRequestCount("CS"));
        EXPECT_EQ(s.lblCountInReq->text(), "3");
        EXPECT_FALSE(s.Picture4->isHidden());
    }
    {
        ProcedureOverride twelve("PharmaDalvo_Check_Communication_In_Count",
                                 [](db::ProcCall&) { return db::Recordset({"reqCount"}, {{12}}); });
        s.CheckPendingRequestCount("CS");
        EXPECT_EQ(s.lblCountInReq->text(), "12");
    }
    serve("26001201");
    serve("26001202");
    serve("26001203");
    // All three in-patients are served, so the real procedure counts zero, and both the box and
    // its number are hidden.
    s.CheckPendingRequestCount("CS");
    EXPECT_TRUE(s.Picture4->isHidden());
    EXPECT_TRUE(s.lblCountInReq->isHidden());
    // The in-patient check counts only when requests wait; finding none takes its badge down
    // (which the count would otherwise leave at its last number).
    ProcedureOverride three("PharmaDalvo_Check_Communication_In_Count",
                            [](db::ProcCall&) { return db::Recordset({"reqCount"}, {{3}}); });
    // The override reports 3 although nothing waits, which puts the badge back up.
    // CheckPendingRequest then has to take it down because it found no request, not because of a
    // count.
    s.CheckPendingRequestCount("CS");
    ASSERT_FALSE(s.Picture4->isHidden());
    EXPECT_FALSE(window->CheckPendingRequest("CS"));
    EXPECT_TRUE(s.Picture4->isHidden());
    // The out-patient check keeps its own badge and still finds 454B, so hiding the in-patient
    // badge leaves Picture5 alone.
    EXPECT_TRUE(window->CheckPendingRequest2("CS"));
    EXPECT_EQ(s.lblCountOutReq->text(), "1");
    EXPECT_FALSE(s.Picture5->isHidden());
}

TEST_F(Alerts, MovrelChecksNameTheDeskLocation)
{
    mdlMain::ClientName = "MOVREL";
    open();
    QList<QVariantList> calls;
    const auto record = [&](db::ProcCall& c) {
        calls << QVariantList{c.arg("@RevenueID"), c.arg("@LocationID")};
        // A single row is enough for the check to find a request waiting, and that is what makes
        // it go on to the count.
        return db::Recordset({"IDNum"}, {{"1"}});
    };
    // Set after open(), so the checks made while the window loads are not among the recorded
    // calls.
    ProcedureOverride in("PharmaDalvo_Check_Communication_In", record);
    ProcedureOverride count("PharmaDalvo_Check_Communication_In_Count", [&](db::ProcCall& c) {
        record(c);
        return db::Recordset({"reqCount"}, {{1}});
    });
    // Changed after the window is open, which shows that the location is read at the time of the
    // call.
    mdlMain::StockLocationID = "136";
    EXPECT_TRUE(window->CheckPendingRequest("CS"));
    // Two calls are expected, the check and then the count, and both carry the location.
    EXPECT_EQ(calls, (QList<QVariantList>{{"CS", "136"}, {"CS", "136"}}));
}

TEST_F(Alerts, AFailingCheckIsToldOnceAndPollingGoesOn)
{
    open();
    PendingAlerts& s = strip();
    int fails = 0;
    {
        ProcedureOverride broken("PharmaDalvo_Check_Communication_In", [&](db::ProcCall&) -> db::Recordset {
            ++fails;
            throw platform::AppError(3704, "db", "The server cannot be reached.");
        });
        // The first failure leaves timerDetect running, so the second tick reaches the database
        // again. That is why fails must be 2 while the status bar holds one message.
        tick(s.timerDetect);
        tick(s.timerDetect);
        EXPECT_EQ(fails, 2);
        EXPECT_EQ(window->statusBar()->currentMessage(),
                  "Could not check the in-patient requests: The server cannot be reached.");
        EXPECT_TRUE(s.timerDetect->isActive());
        // A failing poll must not raise a prompt or end the program, because it would do so again
        // at each tick for as long as the server is away.
        EXPECT_TRUE(prompts->shown.isEmpty());
        EXPECT_EQ(programEnds, 0);
    }
    // The override is gone, so this tick succeeds. It clears the status bar and, since requests do
    // wait, raises the alert in the same pass.
    tick(s.timerDetect);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(shown(s.lblPendingBlackIn));
}

TEST_F(Alerts, PendingReturnIDNumIsTheLongestWaitingReturn)
{
    open(); // the demo's stations file their returns with the desk
    ReturnsAlert& r = *window->returnsAlert;
    EXPECT_TRUE(r.tmrComm->isActive());
    EXPECT_EQ(r.tmrComm->interval(), 60000);
    EXPECT_EQ(window->PendingReturnIDNum, "26001201");
    EXPECT_TRUE(r.tmrBlinkComm->isActive());
    for (int i = 0; i < 13; ++i)
        tick(r.tmrBlinkComm);
    // Twelve ticks take the step from 0 through 11 and back to 0, and the thirteenth leaves it at
    // 1. The colour is set before the step moves on, so the button shows the colour of step 0.
    EXPECT_EQ(r.CommBlinkStep, 1); // 0 to 11, then 0 again
    EXPECT_EQ(r.colour(), returnPulseColour(0));

    // An unposted 'CC' line counts as a waiting return. Its request time puts it ahead of the
    // demo's returns, so 454B replaces 26001201 at the next check.
    exec("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, CreditMemo, isPosted, RequestDate) "
         "VALUES ('454B', '000454', 'OPD', 'CC', '100102', 'OPD-0007', 0, '2026-12-13 06:00:00')");
    tick(r.tmrComm);
    EXPECT_EQ(window->PendingReturnIDNum, "454B");

    // Every return posted: the pulse stops on the button face and resumes from where it was.
    exec("UPDATE tbPharmaCommunication SET isPosted = 1 WHERE RevenueID = 'CC'");
    tick(r.tmrComm);
    EXPECT_FALSE(r.tmrBlinkComm->isActive());
    // An invalid QColor stands for no pulse colour, which gives the button its normal face.
    EXPECT_FALSE(r.colour().isValid());
    // The last ID number is kept when no return waits, so a value here does not prove that one is
    // still open.
    EXPECT_EQ(window->PendingReturnIDNum, "454B");
    exec("UPDATE tbPharmaCommunication SET isPosted = 0 WHERE RevenueID = 'CC'");
    tick(r.tmrComm);
    tick(r.tmrBlinkComm);
    // The step stayed at 1 while the pulse was stopped, so the first tick after resuming paints
    // step 1, not step 0.
    EXPECT_EQ(r.colour(), returnPulseColour(1));
}

TEST_F(Alerts, PeedyAnnouncesWhileRequestsWaitAndHidesAfterwards)
{
    exec("DELETE FROM PATIENT_DATA.tbDischargeNotice"); // Merlin stays quiet here
    open(); // the activation runs the Peedy check once
    Assistants& a = *window->assistants;
    // The full log is compared, so this also fixes the order at activation: the Merlin check,
    // which finds no notice and hides him, runs before the Peedy check.
    EXPECT_EQ(requests, (QStringList{"merlin: Hide"} + kPeedyAnnounces));
    EXPECT_TRUE(a.tmrPeedy->isActive());
    EXPECT_TRUE(a.tmrPeedyNotice->isActive());
    EXPECT_EQ(a.tmrPeedyNotice->interval(), 10000);

    requests.clear();
    // tmrPeedy repeats the announcement, while tmrPeedyNotice, ticked below, looks again whether
    // requests still wait.
    tick(a.tmrPeedy);
    EXPECT_EQ(requests, kPeedyAnnounces);

    requests.clear();
    serveAll();
    // With nothing waiting, the check hides Peedy and stops the repeating timer but keeps running
    // itself. Otherwise a later request would not be announced.
    tick(a.tmrPeedyNotice);
    EXPECT_EQ(requests, (QStringList{"peedy: Hide", "peedy: Stop"}));
    EXPECT_FALSE(a.tmrPeedy->isActive());
    EXPECT_TRUE(a.tmrPeedyNotice->isActive());

    requests.clear();
    // Called directly with no notice in the table, StartMerlin still announces: the decision
    // whether to call it lies with the notice check.
    a.StartMerlin();
    EXPECT_EQ(requests, (QStringList{"merlin: Show", "merlin: Play announce", "merlin: Speak You have a discharge notice!",
                                     "merlin: Speak Double Click on the wizard.", "merlin: Play idle1_1"}));
    EXPECT_TRUE(a.tmrMerlin->isActive());
    EXPECT_EQ(a.tmrMerlin->interval(), 20000);
    requests.clear();
    a.StopMerlin();
    EXPECT_EQ(requests, QStringList{"merlin: Hide"});
    EXPECT_FALSE(a.tmrMerlin->isActive());
}

TEST(PeedyDoubleClick, OpensTheListOfWhatWaits)
{
    platform::setAssistantMaker([](const QString& id) -> std::unique_ptr<platform::Assistant> {
        // Static because the characters keep a reference to the log after this function has
        // returned. The cases share it, and nothing here reads it.
        static QStringList log;
        return std::make_unique<RecordedAssistant>(id, log);
    });
    struct Case {
        bool in, out;
        const char* opens;
    } cases[] = {{true, true, "in"}, {true, false, "in"}, {false, true, "out"}, {false, false, ""}};
    for (const Case& c : cases) {
        QString opened;
        int checks = 0;
        Assistants::Desk desk;
        // These functions refer to locals of the loop body. The Assistants object is declared
        // after them and so is destroyed before them.
        desk.checkInPatients = [&] { ++checks; return c.in; };
        desk.checkOutPatients = [&] { return c.out; };
        // The names are appended, not assigned, so opening both lists would show as "inout" and
        // fail.
        desk.openInPatients = [&] { opened += "in"; };
        desk.openOutPatients = [&] { opened += "out"; };
        Assistants a(desk, {}, nullptr);
        a.Load();
        // The cast holds because the maker set above creates nothing but RecordedAssistant.
        static_cast<RecordedAssistant*>(a.agtPeedy.get())->doubleClick();
        EXPECT_EQ(opened, c.opens) << c.in << c.out;
        EXPECT_EQ(a.tmrPeedy->isActive(), c.in || c.out); // the Peedy check ran at once
        EXPECT_TRUE(a.tmrPeedyNotice->isActive());
        // Once from Load and once from the double-click. The lower bound leaves room for further
        // checks.
        EXPECT_GE(checks, 2);
    }
    // Without the fixture there is no TearDown to take the maker away, so the test does it itself.
    platform::setAssistantMaker({});
}

TEST_F(Alerts, DoubleClickOnPeedyOpensTheOutPatientListWhenOnlyThoseWait)
{
    // The three in-patients are served before open(), which leaves 454B of the out-patients as the
    // one request waiting.
    serve("26001201");
    serve("26001202");
    serve("26001203");
    open();
    characters["peedy"]->doubleClick();
    EXPECT_EQ(column(1), QStringList{"454B"});
    EXPECT_EQ(window->intLastRequest, 0); // the double-click does not change it
}

TEST_F(Alerts, ANewRequestFromAnotherConnectionIsSeenAtTheNextTick)
{
    serveAll();
    open();
    PendingAlerts& s = strip();
    tick(s.timerDetect);
    EXPECT_FALSE(shown(s.lblPendingBlackIn));
    requests.clear();
    // Activation already found nothing waiting, and the check still asks for Hide and Stop again:
    // it does not track whether Peedy is out.
    tick(window->assistants->tmrPeedyNotice);
    EXPECT_EQ(requests, (QStringList{"peedy: Hide", "peedy: Stop"}));

    // The row is written past the window's own connection, so it can be noticed only because each
    // tick asks the database anew.
    auto other = testsupport::secondConnection(conn());
    other->execute("INSERT INTO tbPharmaCommunication (IDNum, HospNum, StationID, RevenueID, ItemID, Quantity) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {"26001202", "000452", "3B", "CS", "100101", 4});
    tick(s.timerDetect);
    EXPECT_TRUE(shown(s.lblPendingBlackIn));
    // The demo's requests were served at the start, so the new line for 26001202 is the one
    // counted.
    EXPECT_EQ(s.lblCountInReq->text(), "1");
    requests.clear();
    tick(window->assistants->tmrPeedyNotice);
    EXPECT_EQ(requests, kPeedyAnnounces);
}


const QStringList kMerlinAnnounces{"merlin: Show", "merlin: Play announce", "merlin: Speak You have a discharge notice!",
                                   "merlin: Speak Double Click on the wizard.", "merlin: Play idle1_1"};

// Keeps one character's requests in their order. Both characters write to one log, so Merlin's can
// be checked without fixing what Peedy does in between.
QStringList of(const QString& character, const QStringList& log)
{
    QStringList mine;
    for (const QString& r : log)
        if (r.startsWith(character + ":"))
            mine << r;
    return mine;
}

TEST_F(Alerts, MerlinAnnouncesWhileNoticesWaitFromTheMinuteCheckAndEachActivation)
{
    open(); // the demo's two notices wait
    QTimer* notice = window->tmrNotice;
    QTimer* merlin = window->assistants->tmrMerlin;
    EXPECT_EQ(of("merlin", requests), kMerlinAnnounces);
    EXPECT_TRUE(merlin->isActive());
    EXPECT_TRUE(notice->isActive());
    EXPECT_EQ(notice->interval(), 60000);
    requests.clear();
    tick(merlin);
    EXPECT_EQ(of("merlin", requests), kMerlinAnnounces);

    // The steps build on each other. Clearing 26001204 leaves the notice of 26001201, so Merlin
    // still announces; clearing that one too leaves none, so he hides and his repeating timer
    // stops.
    const struct {
        const char* cleared; // admissions cleared before the check, beside the ones before
        bool announces;
    } steps[] = {{"26001204", true}, {"26001201", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.cleared);
        exec("INSERT INTO PATIENT_DATA.tbDischargeClearance (IDNum, DepartmentID, UserID, ClearDate) "
             "VALUES (?, 'CS', '1001', '2026-12-13 09:00:00')",
             {step.cleared});
        requests.clear();
        tick(notice);
        EXPECT_EQ(of("merlin", requests), step.announces ? kMerlinAnnounces : QStringList{"merlin: Hide"});
        EXPECT_EQ(merlin->isActive(), step.announces);
        EXPECT_TRUE(notice->isActive());
    }
    // Another department's clearance leaves the notice waiting for the supply room.
    exec("UPDATE PATIENT_DATA.tbDischargeClearance SET DepartmentID = 'RX' WHERE IDNum = '26001201'");
    requests.clear();
    window->Form_Activate();
    EXPECT_EQ(of("merlin", requests), kMerlinAnnounces);
}

TEST_F(Alerts, DoubleClickOnMerlinOpensTheNoticesAndTheClearance)
{
    open();
    QTimer* notice = window->tmrNotice;
    QTimer* merlin = window->assistants->tmrMerlin;
    QStringList seen;
    // Picks the row by the ID number in its third column. An ID that is not listed leaves the
    // selection as it was.
    const auto choose = [](frmDischargeNotice& d, const QString& idNum) {
        for (int i = 0; i < d.lvwRequest->topLevelItemCount(); ++i)
            if (d.lvwRequest->topLevelItem(i)->text(2) == idNum) {
                d.lvwRequest->setCurrentItem(d.lvwRequest->topLevelItem(i));
                d.lvwRequest->topLevelItem(i)->setSelected(true);
            }
    };
    // The patient with requests waiting is refused; the one without goes on to the clearance.
    platform::setModalHandler("frmDischargeNotice", [&](QDialog& d) {
        auto& list = static_cast<frmDischargeNotice&>(d);
        // Both timers must be stopped while the list is open, so that neither a check nor an
        // announcement comes up over it. A bool is written as 0 or 1 here.
        seen << QString("list timers %1 %2").arg(notice->isActive()).arg(merlin->isActive());
        list.cmdSelect_Click(); // nothing chosen: nothing happens
        choose(list, "26001201");
        list.cmdSelect_Click();
        // A refusal leaves the ID number filled in but Valid false, so the number alone does not
        // mean that a patient was accepted.
        seen << QString("refused %1 %2").arg(list.IDNum()).arg(list.Valid());
        choose(list, "26001204");
        list.cmdSelect_Click();
        return list.result();
    });
    platform::setModalHandler("frmClearPatient", [&](QDialog& d) {
        auto& form = static_cast<frmClearPatient&>(d);
        // The notice timer is still stopped during the second window, so the pause spans both.
        // Until the save, the date field shows "For clearing".
        seen << QString("form %1 %2 %3").arg(form.txtAdmNo->text(), form.txtClearDate->text()).arg(notice->isActive());
        form.txtClearRemarks->setPlainText("Kin's copy of the bill given");
        form.cmdSave->click();
        return form.result();
    });
    prompts->allowUnscriptedOk();
    characters["merlin"]->doubleClick();
    EXPECT_EQ(seen, (QStringList{"list timers 0 0", "refused 26001201 0", "form 26001204 For clearing 0"}));
    EXPECT_EQ(prompts->texts(), (QStringList{"Sorry, but you cannot clear patient with pending requests.\n"
                                             "Please process the request/s first.",
                                             "Patient has been cleared for discharge."}));
    EXPECT_EQ(prompts->shown.at(0).title, "With Pending");
    EXPECT_EQ(prompts->shown.at(1).title, "Dalvo Vuzerevoze");
    db::Recordset rs = conn().query("SELECT UserID, ClearRemarks FROM PATIENT_DATA.tbDischargeClearance WHERE IDNum = '26001204' "
                                    "AND DepartmentID = 'CS'");
    EXPECT_EQ(rs.text("UserID"), "0001");
    // The apostrophe typed in the form is stored as a backquote, so the saved text differs from
    // the entered one by that character.
    EXPECT_EQ(rs.text("ClearRemarks"), "Kin`s copy of the bill given");
    // One notice still waits: the check after the windows keeps Merlin announcing.
    EXPECT_TRUE(notice->isActive());
    EXPECT_TRUE(merlin->isActive());

    // Closing the list chooses nobody: no clearance form.
    seen.clear();
    // Replaces the list's handler only. The one for frmClearPatient stays set and would add a
    // "form" entry to seen if the clearance were opened.
    platform::setModalHandler("frmDischargeNotice", [&](QDialog& d) {
        auto& list = static_cast<frmDischargeNotice&>(d);
        choose(list, "26001201");
        list.cmdSelect_Click();
        list.cmdClose->click();
        // Closing empties the ID number that the refused choice had filled in, so the caller finds
        // neither a number nor Valid.
        seen << QString("closed '%1' %2").arg(list.IDNum()).arg(list.Valid());
        return list.result();
    });
    characters["merlin"]->doubleClick();
    EXPECT_EQ(seen, QStringList{"closed '' 0"});
}

TEST_F(Alerts, PackageDetectorShowsTheAlertingLabelWhileARequestOfTheDayWaits)
{
    int opened = 0;
    platform::setModalHandler("frmRequestVurm", [&](QDialog&) { ++opened; return 0; });
    // A widget placed on a toolbar is shown and hidden through the action that wraps it, so that
    // action is looked up and asked. False also covers a picture that is not on the toolbar.
    const auto onToolbar = [this] {
        for (QAction* a : window->tbrPharma->actions())
            if (window->tbrPharma->widgetForAction(a) == window->picVurm)
                return a->isVisible();
        return false;
    };
    mdlMain::IsDalvoPackageRequest = false;
    open();
    ASSERT_TRUE(window->tmrDetectVurm->isActive());
    EXPECT_EQ(window->tmrDetectVurm->interval(), 10000);
    // The detecting timer runs even with the setting off, so the tick has to be tried to show that
    // it does not bring the picture up.
    tick(window->tmrDetectVurm);
    EXPECT_FALSE(onToolbar());
    window.reset();

    mdlMain::IsDalvoPackageRequest = true;
    open();
    EXPECT_TRUE(onToolbar());
    EXPECT_TRUE(shown(window->Label2)); // quiet until the first tick
    tick(window->tmrDetectVurm);
    EXPECT_TRUE(shown(window->lblVurm));
    EXPECT_FALSE(shown(window->Label2));
    QTest::mouseClick(window->lblVurm, Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // Processed, or filed another day: the quiet label, whose click opens nothing.
    for (const char* change : {"UPDATE tbDalvoPackageRequest SET RecordStatus = 'P'",
                               "UPDATE tbDalvoPackageRequest SET RecordStatus = NULL, RequestDate = '2026-12-12 08:20:00'"}) {
        SCOPED_TRACE(change);
        exec(change);
        tick(window->tmrDetectVurm);
        EXPECT_FALSE(shown(window->lblVurm));
        EXPECT_TRUE(shown(window->Label2));
        // Called directly because the label is hidden and a user could not click it. The handler
        // must still open nothing, so the count stays at 1.
        window->lblVurm_Click();
        EXPECT_EQ(opened, 1);
    }
}

} // namespace
